// The stand-in host's viewports: three orthographic views and one perspective camera, the tool
// events a mouse makes in them, and what a tool draws into them.
//
// Views (pixel coordinates: x to the right, y downwards, (width/2, height/2) the view's centre):
//   Right        axis index 0, seen from +X: screen right +Z, screen up +Y, view vector +X;
//   Top          axis index 1, seen from +Y: screen right +X, screen up +Z, view vector +Y;
//   Front        axis index 2, seen from -Z: screen right +X, screen up +Y, view vector -Z;
//   Perspective  axis index -1, a camera at Eye() looking at Target(), world +Y up.
// The frame a module derives from an event (i = screenX normalised, j = -screenY normalised,
// k = j x i) is therefore the module's left-handed view frame of the principal axis of the view
// vector: Right and Top are the frames of +X and +Y, Front that of -Z (the world's front is at
// -Z, and a user expects +X to the right there). The draw access gives Front the axis index 2,
// since the index names the axis only.
//
// Events (see hostsdk/ToolInterface.h for the field meanings): the raw position is the pixel's
// point on the plane through the view's centre (orthographic) or the camera's target
// (perspective), perpendicular to the view vector; the screen vectors are one pixel long there,
// so their length is PixelSize(). The snapped position moves the two in-plane coordinates of an
// orthographic view to multiples of GridStep() (0: no grid); the perspective view has no grid.
// Event() leaves the press deltas zero; the tool driver fills them.
//
// Drawing: BeginDraw() clears the view's drawing and answers the wire-draw access of one draw
// call. A move starts a new polyline that the following lines extend; the pen type of the move
// (0 solid, 1 dashed) is the polyline's. Circles and texts are placed at the pen position;
// the radius is in world units and the mode is kept as the module passed it.
#pragma once

#include "hostsdk/ToolInterface.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

using SimVec3 = std::array<double, 3>;

// What a tool drew into one viewport in its last draw call.
struct SimDrawing {
    struct Polyline {
        std::vector<SimVec3> points;
        int pen = 0;
    };
    struct Circle {
        SimVec3 center{};
        double radius = 0;
        int mode = 0;
        int pen = 0;
    };
    struct Text {
        SimVec3 position{};
        std::string text;
        int mode = 0;
        int pen = 0;
    };
    std::vector<Polyline> polylines;
    std::vector<Circle> circles;
    std::vector<Text> texts;

    bool Empty() const { return polylines.empty() && circles.empty() && texts.empty(); }
    void Clear() { *this = SimDrawing(); }
};

enum class SimViewKind { Right, Top, Front, Perspective };

class SimView {
public:
    static constexpr int c_defaultWidth = 800;
    static constexpr int c_defaultHeight = 600;
    static constexpr double c_defaultPixelSize = 0.01; // an 8 m wide view
    static constexpr double c_defaultGridStep = 0.1;   // ten pixels

    explicit SimView(SimViewKind kind, int width = c_defaultWidth, int height = c_defaultHeight);

    SimViewKind Kind() const { return m_kind; }
    char const* Name() const;
    int AxisIndex() const; // 0, 1, 2, or -1 for the perspective view
    bool IsPerspective() const { return m_kind == SimViewKind::Perspective; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The world point at the view's centre (the perspective camera's target); the size of one
    // pixel of an orthographic view.
    void SetCenter(SimVec3 const& center);
    SimVec3 Center() const { return m_center; }
    void SetPixelSize(double size);
    // World units per pixel on the view plane (the perspective view's target plane).
    double PixelSize() const;
    void SetGridStep(double step) { m_grid = step > 0 ? step : 0; }
    double GridStep() const { return m_grid; }

    // Perspective: the camera, looking from eye at target with a vertical field of view.
    // False (nothing changed) for an orthographic view, eye equal to target, a line of sight
    // along world Y, or a field of view outside (0, 180) degrees.
    bool SetCamera(SimVec3 const& eye, SimVec3 const& target, double fieldOfViewDegrees);
    SimVec3 Eye() const { return m_eye; }
    double FieldOfView() const { return m_fov; }
    SimVec3 Target() const { return m_center; }

    // The view's geometry.
    SimVec3 ScreenX() const { return m_screenX; }
    SimVec3 ScreenY() const { return m_screenY; }
    SimVec3 ViewVector() const { return m_view; }
    SimVec3 PixelToWorld(double px, double py) const;
    // False for a point at or behind the perspective camera.
    bool WorldToPixel(SimVec3 const& p, double& px, double& py) const;
    SimVec3 RayDirection(double px, double py) const;
    SimVec3 Snap(SimVec3 const& raw) const;

    st_LWToolEvent Event(double px, double py, int flags, int modifiers) const;

    st_LWWireDrawAccess* BeginDraw();
    SimDrawing const& Drawing() const { return m_drawing; }

private:
    void Update();
    static SimView* Self(void* data) { return static_cast<SimView*>(data); }
    static void MovePen(void* data, float const position[3], int penType);
    static void DrawLine(void* data, float const position[3], int penType);
    static void DrawCircle(void* data, double radius, int mode);
    static void DrawText(void* data, char const* text, int mode);

    SimViewKind m_kind;
    int m_width, m_height;
    SimVec3 m_center{}; // the orthographic centre, or the camera's target
    SimVec3 m_eye{};    // perspective only
    double m_pixel = c_defaultPixelSize;
    double m_fov = 50.0; // degrees, perspective only
    double m_grid = c_defaultGridStep;
    SimVec3 m_right{}, m_up{}; // unit screen directions
    SimVec3 m_screenX{}, m_screenY{}, m_view{};

    st_LWWireDrawAccess m_access{};
    SimDrawing m_drawing;
    SimVec3 m_pen{};
    int m_penType = 0;
    bool m_lineOpen = false;
};

// The four views of the host's window.
class SimViews {
public:
    explicit SimViews(int width = SimView::c_defaultWidth, int height = SimView::c_defaultHeight);
    std::array<SimView, 4>& All() { return m_views; }
    std::array<SimView, 4> const& All() const { return m_views; }
    SimView& Get(SimViewKind kind) { return m_views[std::size_t(kind)]; }
    // By name ("Right", "Top", "Front", "Perspective"); null for any other.
    SimView* Find(std::string_view name);

private:
    std::array<SimView, 4> m_views;
};

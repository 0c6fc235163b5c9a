#pragma once

// LwViewport: the host's form of the core viewport. It is loaded in two ways: at a mouse press
// from the host tool event (RefreshDown: view frame, pixel size and, in the perspective view,
// the camera ray) and at a draw call from the host's wire-draw access (RefreshDraw), after which
// the core draws through the primitives below, which forward to the host's move-to, line-to,
// circle and text operations. Everything else the core draws (dimensions, crosses, grids,
// handles) is built by Viewport out of these primitives.
//
// The host tells no camera position. Two presses in an unchanged perspective view whose cursor
// rays differ enough give the camera point as the crossing of the two rays; its distance from
// the view plane, in pixels, is kept in the legacy option block and saved with the options. A
// calibration that cannot be computed (coincident presses, parallel rays) keeps the previous
// distance, so nothing non-finite reaches the options file.
//
// Each press-handling server keeps one function-local static LwViewport, so its press history
// accumulates across presses; draw calls use a fresh one. Host user-interface thread only.

#include "base/BRay.h"
#include "base/Vec3.h"
#include "hostsdk/ToolInterface.h"
#include "scene/Viewport.h"

class BEvent;
class CSnap;

class LwViewport : public Viewport {
public:
    // The pixel size of a view the host gave no scale for.
    static constexpr double c_default_pix_size = 1.0 / 6300.0;
    // The least angle (radians) between two cursor rays that gives a usable camera crossing.
    static constexpr double c_calib_min_angle = 0.1;
    // Radius of a drawn point per brush size (brush size 1 is never drawn).
    static constexpr double c_pnt_radius[5] = {0.05, 0.05, 0.1, 0.2, 0.4};
    // Host drawing modes.
    static constexpr int c_circle_mode = 101;
    static constexpr int c_text_mode = 1;
    // Offset of the perspective camera distance (a double, in pixels) in the legacy block, and
    // its default.
    static constexpr std::size_t c_off_persp_cam_dist = 456;
    static constexpr double c_persp_cam_dist_default = 997.6312;

    // One press of the perspective history: raw position, screen x and y vectors, view vector
    // and host direction vector.
    struct PressSample {
        Vec3<double> pos{0, 0, 0};
        Vec3<double> screenX{0, 0, 0};
        Vec3<double> screenY{0, 0, 0};
        Vec3<double> view{0, 0, 0};
        Vec3<double> dir{0, 0, 0};
    };

    LwViewport();
    ~LwViewport() override;

    // Loads the view at a press.
    void RefreshDown(st_LWToolEvent const& ev);
    // Loads the view for a draw call; with a snap engine the engine's snap result is drawn and,
    // in the perspective view, the press viewport's frame is taken over.
    void RefreshDraw(st_LWWireDrawAccess* access, CSnap const* snap);

    // ---- Primitives --------------------------------------------------------------------------
    Vec2<double> CalcPntWorldToPix(Vec3<double> const& p) const override;
    void DRAW_LINE(Vec3<double> const& a, Vec3<double> const& b, e_Col c) override;
    void DRAW_LINE_BOLD(Vec3<double> const& a, Vec3<double> const& b, e_Col c) override;
    void DRAW_LINE_PIX(Vec2<double> const& a, Vec2<double> const& b, e_Col c) override;
    void DRAW_PNT(Vec3<double> const& p, e_BrushSize s, e_Col c) override;
    void DRAW_PNT_PIX(Vec2<double> const& p, e_BrushSize s, e_Col c) override;
    void DRAW_TEXT(Vec3<double> const& p, char const* text, e_Col c) override;
    void DRAW_TEXT_PIX(Vec2<double> const& p, char const* text, e_Col c, e_Cage9 cage) override;
    void DRAW_BITMAP_PIX(Corn4<Vec2<double>> const& corners, e_BitmapId id) override;
    void DRAW_TEXT_UP(Vec3<double> const& p, int px, char const* text, e_Col c) override;
    void DRAW_TEXT_RIGHT(Vec3<double> const& p, int px, char const* text, e_Col c) override;
    int NurbsDiv() const override;
    int WghtDigits() const override;
    int KnotDigits() const override;
    bool CalcObjPixScale(double& out, Vec3<double> const& p) const override;

    // ---- Host helpers that no server calls yet -------------------------------------------------

    // The index of the first of count positions within the grip size of the event; -1 for none.
    int viewportSnapHandle(Vec3<double> const* positions, int count, BEvent const& event) const;
    // The distance (in the global units) or the text, 20 pixels from the corner b away from the
    // bisector of the corner a-b-c; nothing for a distance of 0.
    static void drawDistanceToCorner(st_LWWireDrawAccess const& access, Vec3<double> const& a,
                                     Vec3<double> const& b, Vec3<double> const& c, double d);
    static void drawTextToCorner(st_LWWireDrawAccess const& access, Vec3<double> const& a,
                                 Vec3<double> const& b, Vec3<double> const& c, char const* text);

    // ---- State
    // -----------------------------------------------------------------------------------
    st_LWWireDrawAccess* DrawAccess() const { return m_access; }
    PressSample const& Sample(int k) const { return m_samples[k]; }
    int NextSample() const { return m_nextSample; }

    // The legacy block's perspective camera distance in pixels; the default without a block or
    // for a stored value that is not a positive finite number.
    static double PerspCamDist();
    // The camera distance (pixels) that two presses give, or false when they give none: the
    // presses coincide, their rays are parallel, or the camera lies on the view plane.
    static bool CalcPerspCamDist(double& out, PressSample const& s0, PressSample const& s1,
                                 double pixSize);

private:
    // Pen type of a move-to: 1 for the helper and guide colours, else 0.
    static int PenType(e_Col c) { return (c == e_ColHelper || c == e_ColGuide) ? 1 : 0; }
    void MoveTo(Vec3<double> const& p, int pen) const;
    void LineTo(Vec3<double> const& p) const;
    void Text(Vec3<double> const& p, char const* text, e_Col c) const;
    // The text px pixels from p: along the world axis the table names for an axis view, else
    // along perspDir.
    void TextOffset(Vec3<double> const& p, int px, Vec3<double> const& perspDir,
                    int const (&axisComp)[6], char const* text, e_Col c) const;
    void Calibrate(double h);

    st_LWWireDrawAccess* m_access = nullptr; // of the current draw call; not owned
    PressSample m_samples[2];
    int m_nextSample = 0;
};

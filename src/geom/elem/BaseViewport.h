#pragma once

// BaseViewport<T>: the drawing interface through which tools, handles, zones, buttons, objects
// and geometric elements put lines, points and labels into a view, and through which they ask
// the view questions that depend on the viewport (view axis, pixel size, camera ray, view
// frame, view box).
//
// A host supplies the primitives; every helper below is built only on those primitives and the
// view queries, so it behaves the same whatever host draws it. A host that offers no
// pixel-space drawing leaves the pixel primitives at their defaults, which draw nothing: the
// pixel helpers then produce nothing either. The members are instantiated once for double and
// float in BaseViewport.cpp; the float form serves the single-precision NURBS kernel.
//
// Pixel positions are Vec2<T> with y growing downward (moving up by n pixels reduces y by n).
// View-plane coordinates are the (x, y) of a point in the view frame.

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicString.h"
#include "base/Vec2.h"
#include "base/Vec3.h"

#include <string>

// Colours. A host maps them to its own colours and line styles; the host of this system draws
// every colour in its wire colour, 1 and 7 dashed, the others solid.
enum e_Col : int {
    e_ColGesture = 0, // rubber-band rectangle and lasso, buttons that are on, preview points
    e_ColHelper = 1,  // helper and construction graphics, drag previews (dashed)
    e_ColTool = 2,    // standard tool drawings, picked edges, dimensions, axis and distance labels
    e_ColLabel = 3,   // work-plane axis labels, snap and pick status texts, picked outlines
    e_ColPressed = 6, // pressed buttons, crosses of snap candidates, helper lines
    e_ColGuide = 7,   // work-plane grid, event guide rays and points, buttons that are off (dashed)
    e_ColProfile = 9, // profile and engraver grid lines and arrows
};

// Sizes of a point marker. Any other value draws nothing in the host of this system.
enum e_BrushSize : int {
    e_BrushDot = 0,    // dots of dotted lines and curves, grid nodes
    e_BrushNone = 1,   // the host draws nothing for it
    e_BrushSmall = 2,  // ordinary points: control points, curve ends, box corners
    e_BrushMedium = 3, // handles and highlighted picks
    e_BrushLarge = 4,  // emphasised points of the edit tools
};

// A bitmap of the module's on-screen buttons, by number; 0 names none.
enum e_BitmapId : int { e_BitmapNone = 0 };

// Four corners of a quadrilateral, anticlockwise from the lower left.
template <class P>
struct Corn4 {
    P c[4]{};
    P& operator[](int k) { return c[k]; }
    P const& operator[](int k) const { return c[k]; }
};

template <class T>
class BaseViewport {
public:
    BaseViewport() = default;
    BaseViewport(BaseViewport const&) = delete;
    BaseViewport& operator=(BaseViewport const&) = delete;
    virtual ~BaseViewport() = default;

    // ---- Primitives, text operations and view queries, in slot order ---------------------------

    // Pixel position of a world point. A host without pixel space computes none: the default
    // answers the zero position.
    virtual Vec2<T> CalcPntWorldToPix(Vec3<T> const& p) const;
    // The ray flattened into the view: in an axis view the view's world axis dropped from
    // origin and direction; in perspective (6) both points carried from the eye onto the view
    // plane; in a parallel view (7) both projected perpendicularly onto it; any other view
    // axis (-1 before the first refresh) leaves out unchanged. The direction is normalised.
    virtual void ProjectRayWorldToView(BRay<T>& out, BRay<T> const& in) const;
    // A distance as text. The default writes the plain number with four decimals; the
    // scene's viewport uses the global units.
    virtual void CalcDistString(DynamicString<char>& out, double d) const;
    // A world line.
    virtual void DRAW_LINE(Vec3<T> const& a, Vec3<T> const& b, e_Col c) = 0;
    // A world line drawn heavier; a host without heavy lines draws it as DRAW_LINE.
    virtual void DRAW_LINE_BOLD(Vec3<T> const& a, Vec3<T> const& b, e_Col c) { DRAW_LINE(a, b, c); }
    // A line between two pixel positions (nothing without pixel space).
    virtual void DRAW_LINE_PIX(Vec2<T> const& /*a*/, Vec2<T> const& /*b*/, e_Col /*c*/) {}
    // A point marker at a world point.
    virtual void DRAW_PNT(Vec3<T> const& p, e_BrushSize s, e_Col c) = 0;
    // A point marker at a pixel position (nothing without pixel space).
    virtual void DRAW_PNT_PIX(Vec2<T> const& /*p*/, e_BrushSize /*s*/, e_Col /*c*/) {}
    // Text centred on a world point.
    virtual void DRAW_TEXT(Vec3<T> const& p, char const* text, e_Col c) = 0;
    // A text held in a standard string is not drawn.
    virtual void DRAW_TEXT(Vec3<T> const& /*p*/, std::string const& /*text*/, e_Col /*c*/) {}
    // Text at a pixel position, the given cage point of its box placed on it (nothing without
    // pixel space).
    virtual void DRAW_TEXT_PIX(Vec2<T> const& /*p*/, char const* /*text*/, e_Col /*c*/,
                               e_Cage9 /*cage*/) {}
    // Text at a world point as DRAW_TEXT; the cage is not used.
    virtual void DRAW_TEXT_SCR(Vec3<T> const& p, char const* text, e_Col c, e_Cage9 cage);
    // Text at the view-plane point (v.x, v.y, 0) as DRAW_TEXT; the cage is not used.
    virtual void DRAW_TEXT_VPT(Vec2<T> const& v, char const* text, e_Col c, e_Cage9 cage);
    // A bitmap into a pixel quadrilateral (nothing without pixel space).
    virtual void DRAW_BITMAP_PIX(Corn4<Vec2<T>> const& /*corners*/, e_BitmapId /*id*/) {}
    // Text centred px pixels above, or right of, the pixel position of a world point. A host
    // that places texts in world space replaces both.
    virtual void DRAW_TEXT_UP(Vec3<T> const& p, int px, char const* text, e_Col c);
    virtual void DRAW_TEXT_RIGHT(Vec3<T> const& p, int px, char const* text, e_Col c);
    // Two lines through p along the frame's unit i and unit j, px pixels to each side.
    virtual void DRAW_CROSS(Vec3<T> const& p, int px, CSys<T> const& cs, e_Col c);
    // The geometric tolerance of the view: a hundredth of a pixel.
    virtual T Thresh() const { return PixSize() * T(0.01); }
    // The grip radius of handles: 15 pixels.
    virtual T GripSize() const { return PixSize() * T(15); }
    // The snap radius in world units (pixel size times the snap radius in pixels).
    virtual T SnapSize() const = 0;
    // The eye point and viewing direction.
    virtual BRay<T> const& CamRay() const = 0;
    // World length that one pixel covers on the view plane.
    virtual T PixSize() const = 0;
    // The view axis: -1 before the first refresh, 0 to 5 axis views, 6 perspective, 7 parallel.
    virtual e_PAxis PAxis() const = 0;
    // The view frame: i screen right, j screen up, origin on the view plane.
    virtual CSys<T> const& RCSysC() const = 0;
    // The visible area in view-plane coordinates; meaningful only while IsBox() answers true.
    virtual BBox2D<T> const& Box() const;
    // Straight pieces per knot span when curves are drawn.
    virtual int NurbsDiv() const = 0;
    // Decimals of weight labels and of knot labels.
    virtual int WghtDigits() const = 0;
    virtual int KnotDigits() const = 0;
    // Pixel scale at a world point; the default leaves out as preset and answers true.
    virtual bool CalcObjPixScale(T& /*out*/, Vec3<T> const& /*p*/) const { return true; }
    // Whether the host filled the pixel box and the view box. Everything gated on them (grids,
    // screen-box axes) is skipped otherwise.
    virtual bool IsBoxPix() const { return false; }
    virtual bool IsBox() const { return false; }

    // ---- View questions
    // --------------------------------------------------------------------------

    // The view looks straight onto the plane of cs (angle between cs.k and the view's world
    // axis within 0.001 radians of 0 or pi). False in views 6 and 7. The view axis is reduced
    // modulo 3 to a non-negative axis, so -1 (not refreshed) counts as Z.
    bool IsUcsTop(CSys<T> const& cs) const;
    // The view looks along the plane of cs (that angle strictly within 0.001 radians of pi/2).
    // False in views 6 and 7.
    bool IsUcsSide(CSys<T> const& cs) const;
    // The pixel position of the view-plane point (v.x, v.y, 0).
    Vec2<T> CalcPntVptToPix(Vec2<T> const& v) const;
    // The 2-D box of the view-plane coordinates, or of the pixel positions, of the eight
    // corners of a world box. Invalid for an invalid box.
    BBox2D<T> CalcBoxVpt(BBox<T> const& b) const;
    BBox2D<T> CalcBoxPix(BBox<T> const& b) const;
    void CalcBoxPix(BBox2D<T>& out, BBox<T> const& b) const { out = CalcBoxPix(b); }
    // A half axis in pixels: a at the pixel position of the ray's origin, b from a towards the
    // pixel position of origin + direction, as far as the view box's width plus height in
    // pixels (so it leaves the screen).
    void CalcHalfAxisPix(Vec2<T>& a, Vec2<T>& b, BRay<T> const& r) const;
    // Where a label beside an edge goes: in an axis view, the flattened edge origin moved px
    // pixels to the side of the flattened edge within the view plane; in any other view (and
    // before the first refresh, view axis -1) the edge's origin.
    void CalcEdgSidePos(Vec3<T>& out, BRay<T> const& edge, int px) const;

    // ---- Drawing helpers -----------------------------------------------------------------------

    // A line between two view-plane points.
    void DRAW_LINE_VPT(Vec2<T> const& a, Vec2<T> const& b, e_Col c);
    // Dotted and dashed lines between pixel positions, between the pixel positions of two
    // world points, and (dashed) between those of two view-plane points. A spacing of 0 or
    // below, and a line of more than 10000 spacings or periods, draws nothing.
    void DRAW_LINE_DOT_PIX(Vec2<T> a, Vec2<T> b, int spacing, e_BrushSize s, e_Col c);
    void DRAW_LINE_DOT(Vec3<T> const& a, Vec3<T> const& b, int spacing, e_BrushSize s, e_Col c);
    void DRAW_LINE_DASH_PIX(Vec2<T> a, Vec2<T> b, int gap, int dash, e_Col c);
    void DRAW_LINE_DASH(Vec3<T> const& a, Vec3<T> const& b, int gap, int dash, e_Col c);
    void DRAW_LINE_DASH_VPT(Vec2<T> const& a, Vec2<T> const& b, int gap, int dash, e_Col c);

    // Three lines through p along the world axes, each from p - px pixels to p + px pixels.
    void DRAW_CROSS(Vec3<T> const& p, unsigned px, e_Col c);
    // A marker of size s at the ray's origin and the line to origin + direction * px pixels
    // (the direction as stored).
    void DRAW_RAY(BRay<T> const& r, e_BrushSize s, int px, e_Col c);
    // An arrow from the ray's origin to origin + direction: the shaft when head is 2 or more,
    // the head (head pixels long, width pixels wide, in the plane of the direction and side)
    // when width is 3 or more.
    void DRAW_ARROW(BRay<T> const& r, Vec3<T> const& side, unsigned head, unsigned width, e_Col c);
    // Two crossed arrows along the ray, their heads in the two world planes that contain the
    // ray's main axis.
    void DRAW_ARROW3D(BRay<T> const& r, unsigned head, unsigned width, e_Col c);
    // The three axes of a frame, px pixels long, labelled "x", "y", "z".
    void DRAW_CSYS(CSys<T> const& cs, e_Col c, unsigned px);
    // The i and j axes of a frame as arrows px pixels long, labelled "x" and "y".
    void DRAW_CSYS_XY(CSys<T> const& cs, e_Col c, unsigned px);
    // A box given in a frame: markers at its eight corners and the outline of its min-z face.
    void DRAW_CSYS_BOXCS(CSys<T> const& cs, BBox<T> const& b, e_Col c);
    // The view-plane rectangle enclosing a world box, grown by px pixels in axis views, drawn
    // with DRAW_FRAME_SCR; answers the rectangle.
    BBox2D<T> DRAW_FRAME(BBox<T> const& b, e_Col c, int px);
    // A view-plane rectangle as four heavy lines.
    void DRAW_FRAME_SCR(BBox2D<T> const& r, e_Col c);

    // The absolute value of a knot value, with the weight decimals, at p; the same behind a
    // plus sign.
    void DrawKnotVal(Vec3<T> const& p, double v, e_Col c);
    void DrawKnotValPlus(Vec3<T> const& p, double v, e_Col c);
    // The absolute value of a weight, with the knot decimals, 20 pixels right of p.
    void DrawWghtRight(Vec3<T> const& p, double w, e_Col c);
    // An id, 8 pixels above p.
    void DrawIdUp(Vec3<T> const& p, int id, e_Col c);

protected:
    // Maps the view-plane point (v.x, v.y, 0) to world.
    Vec3<T> VptToWorld(Vec2<T> const& v) const;

    // Scratch text of the label helpers, reused by every call (so they are not reentrant).
    DynamicString<char> m_scratch;

    // Room of the scratch text, without the NUL.
    static constexpr int c_scratch_room = 127;
};

extern template class BaseViewport<double>;
extern template class BaseViewport<float>;

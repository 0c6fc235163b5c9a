#pragma once

// BaseViewport<T>: the drawing interface through which tools, handles, objects and geometric
// elements put lines, points and labels into a view, and through which they ask the view
// questions that depend on the viewport (view axis, pixel size, camera ray, view frame).
//
// The host supplies the primitives (pure here); the helpers below are built only on those
// primitives and the view queries, so they behave the same whatever host draws them. The
// helpers are defined in this header (not instantiated in a library) because the geometry
// libraries, which sit below the tool framework, draw through them.
//
// Pixel positions are Vec2<T> with y growing downward.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicString.h"
#include "base/Vec2.h"
#include "base/Vec3.h"

#include <algorithm>
#include <cmath>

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

// Sizes of a point marker.
enum e_BrushSize : int {
    e_BrushDot = 0,    // dots of dotted lines and curves, grid nodes
    e_BrushNone = 1,   // the host draws nothing for it
    e_BrushSmall = 2,  // ordinary points: control points, curve ends, box corners
    e_BrushMedium = 3, // handles and highlighted picks
    e_BrushLarge = 4,  // emphasised points of the edit tools
};

template <class T>
class BaseViewport {
public:
    BaseViewport() = default;
    BaseViewport(BaseViewport const&) = delete;
    BaseViewport& operator=(BaseViewport const&) = delete;
    virtual ~BaseViewport() = default;

    // ---- Host primitives and view queries (in the order of their slots) ------------------------

    // Pixel position of a world point.
    virtual Vec2<T> CalcPntWorldToPix(Vec3<T> const& p) const = 0;
    // The ray flattened into the view (see the body below). Written here from the view queries
    // so that every viewport flattens the same way.
    virtual void ProjectRayWorldToView(BRay<T>& out, BRay<T> const& in) const;
    // A world line.
    virtual void DRAW_LINE(Vec3<T> const& a, Vec3<T> const& b, e_Col c) = 0;
    // A line between two pixel positions.
    virtual void DRAW_LINE_PIX(Vec2<T> const& a, Vec2<T> const& b, e_Col c) = 0;
    // A point marker at a world point.
    virtual void DRAW_PNT(Vec3<T> const& p, e_BrushSize s, e_Col c) = 0;
    // A point marker at a pixel position.
    virtual void DRAW_PNT_PIX(Vec2<T> const& p, e_BrushSize s, e_Col c) = 0;
    // Text centred on a world point.
    virtual void DRAW_TEXT(Vec3<T> const& p, char const* text, e_Col c) = 0;
    // Text centred px pixels to the right of a world point.
    virtual void DRAW_TEXT_RIGHT(Vec3<T> const& p, int px, char const* text, e_Col c) = 0;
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
    // Straight pieces per knot span when curves are drawn.
    virtual int NurbsDiv() const = 0;
    // Decimals of weight labels and of knot labels.
    virtual int WghtDigits() const = 0;
    virtual int KnotDigits() const = 0;

    // ---- Helpers
    // ---------------------------------------------------------------------------------

    // Where a label beside an edge goes: in an axis view, the flattened edge origin moved px
    // pixels to the side of the flattened edge within the view plane; in any other view (and
    // before the first refresh, view axis -1) the edge's origin.
    void CalcEdgSidePos(Vec3<T>& out, BRay<T> const& edge, int px) const;

    // Dotted and dashed lines between pixel positions, and between the pixel positions of two
    // world points.
    void DRAW_LINE_DOT_PIX(Vec2<T> a, Vec2<T> b, int spacing, e_BrushSize s, e_Col c);
    void DRAW_LINE_DOT(Vec3<T> const& a, Vec3<T> const& b, int spacing, e_BrushSize s, e_Col c);
    void DRAW_LINE_DASH_PIX(Vec2<T> a, Vec2<T> b, int gap, int dash, e_Col c);
    void DRAW_LINE_DASH(Vec3<T> const& a, Vec3<T> const& b, int gap, int dash, e_Col c);

    // Three lines through p along the world axes, each from p - px pixels to p + px pixels.
    void DRAW_CROSS(Vec3<T> const& p, unsigned px, e_Col c);

    // The view looks straight down cs's z axis: its viewing direction is -k (within about
    // 1e-4 radians).
    bool IsUcsTop(CSys<T> const& cs) const {
        Vec3<T> d = CamRay().direction;
        Vec3<T> z = cs.k;
        if (!d.Normalize() || !z.Normalize()) return false;
        T const tol = sizeof(T) < sizeof(double) ? T(1e-6) : T(5e-9);
        return d.Dot(z) < T(-1) + tol;
    }

    // The absolute value of a knot value, with the weight decimals, at p.
    void DrawKnotVal(Vec3<T> const& p, double v, e_Col c);
    // The same behind a plus sign.
    void DrawKnotValPlus(Vec3<T> const& p, double v, e_Col c);
    // The absolute value of a weight, with the knot decimals, 20 pixels right of p.
    void DrawWghtRight(Vec3<T> const& p, double w, e_Col c);

protected:
    // Scratch text of the label helpers, reused by every call.
    DynamicString<char> m_scratch;

private:
    // Below this length a direction of a dotted or dashed line counts as zero.
    static constexpr T c_dir_tol = sizeof(T) < sizeof(double) ? T(1e-5) : T(1e-10);
    // Room of the scratch text, without the NUL.
    static constexpr int c_scratch_room = 127;
};

template <class T>
void BaseViewport<T>::ProjectRayWorldToView(BRay<T>& out, BRay<T> const& in) const {
    int const axis = PAxis();
    if (axis >= 0 && axis <= 5) {
        int const w = axis % 3;
        out = in;
        out.origin[w] = T(0);
        out.direction[w] = T(0);
        out.direction.Normalize();
        return;
    }
    if (axis != 6 && axis != 7) return;
    CSys<T> const& cs = RCSysC();
    Vec3<T> const end = in.origin + in.direction;
    Vec3<T> a;
    Vec3<T> b;
    if (axis == 6) {
        Vec3<T> const& cam = CamRay().origin;
        cs.IntersectEventCSys(a, BRay<T>(cam, in.origin - cam));
        cs.IntersectEventCSys(b, BRay<T>(cam, end - cam));
    } else {
        Vec3<T> const k = cs.k.Unit();
        a = in.origin - k * (in.origin - cs.origin).Dot(k);
        b = end - k * (end - cs.origin).Dot(k);
    }
    out.origin = a;
    out.direction = (b - a).Unit();
}

template <class T>
void BaseViewport<T>::CalcEdgSidePos(Vec3<T>& out, BRay<T> const& edge, int px) const {
    int const axis = PAxis();
    if (axis < 0 || axis > 5) {
        out = edge.origin;
        return;
    }
    BRay<T> flat = edge;
    ProjectRayWorldToView(flat, edge);
    Vec3<T> const d = flat.direction.Unit();
    Vec3<T> const s = RCSysC().k.Cross(d).Unit();
    out = flat.origin + s * (T(px) * PixSize());
}

template <class T>
void BaseViewport<T>::DRAW_LINE_DOT_PIX(Vec2<T> a, Vec2<T> b, int spacing, e_BrushSize s, e_Col c) {
    T const len = (b - a).Length();
    Vec2<T> const d = len > c_dir_tol ? (b - a) / len : Vec2<T>(T(0), T(0));
    // A spacing of 0 or below gives no dots (the count is not a number or negative). Like the
    // dashed line, a line of more than 10000 steps draws nothing: it bounds the work of one call
    // (a point near the camera plane can lie millions of pixels away).
    if (spacing <= 0) return;
    double const count = double(len) / spacing + 0.5;
    if (!(count >= 0.0) || count >= 10001.0) return;
    int const n = static_cast<int>(count);
    if (n == 0) {
        DRAW_PNT_PIX(a, s, c);
        return;
    }
    T const step = len / T(n);
    for (int k = 0; k <= n; ++k) DRAW_PNT_PIX(a + d * (T(k) * step), s, c);
}

template <class T>
void BaseViewport<T>::DRAW_LINE_DOT(Vec3<T> const& a, Vec3<T> const& b, int spacing, e_BrushSize s,
                                    e_Col c) {
    DRAW_LINE_DOT_PIX(CalcPntWorldToPix(a), CalcPntWorldToPix(b), spacing, s, c);
}

template <class T>
void BaseViewport<T>::DRAW_LINE_DASH_PIX(Vec2<T> a, Vec2<T> b, int gap, int dash, e_Col c) {
    T const len = (b - a).Length();
    Vec2<T> const d = len > c_dir_tol ? (b - a) / len : Vec2<T>(T(0), T(0));
    T const period = T(gap) + T(dash);
    if (!(len > T(0)) || len > period * T(10000)) return;
    // A period of 0 or below would never advance.
    if (!(period > T(0))) return;
    for (T t = T(0); t < len; t += period)
        DRAW_LINE_PIX(a + d * t, a + d * std::min(len, t + T(dash)), c);
}

template <class T>
void BaseViewport<T>::DRAW_LINE_DASH(Vec3<T> const& a, Vec3<T> const& b, int gap, int dash,
                                     e_Col c) {
    DRAW_LINE_DASH_PIX(CalcPntWorldToPix(a), CalcPntWorldToPix(b), gap, dash, c);
}

template <class T>
void BaseViewport<T>::DRAW_CROSS(Vec3<T> const& p, unsigned px, e_Col c) {
    T const h = T(px) * PixSize();
    DRAW_LINE(p - Vec3<T>(h, T(0), T(0)), p + Vec3<T>(h, T(0), T(0)), c);
    DRAW_LINE(p - Vec3<T>(T(0), h, T(0)), p + Vec3<T>(T(0), h, T(0)), c);
    DRAW_LINE(p - Vec3<T>(T(0), T(0), h), p + Vec3<T>(T(0), T(0), h), c);
}

template <class T>
void BaseViewport<T>::DrawKnotVal(Vec3<T> const& p, double v, e_Col c) {
    if (m_scratch.Printf(c_scratch_room, "%.*f", WghtDigits(), std::fabs(v)) < 0)
        m_scratch.SetString("");
    DRAW_TEXT(p, m_scratch.Str(), c);
}

template <class T>
void BaseViewport<T>::DrawKnotValPlus(Vec3<T> const& p, double v, e_Col c) {
    if (m_scratch.Printf(c_scratch_room, "+%.*f", WghtDigits(), std::fabs(v)) < 0)
        m_scratch.SetString("");
    DRAW_TEXT(p, m_scratch.Str(), c);
}

template <class T>
void BaseViewport<T>::DrawWghtRight(Vec3<T> const& p, double w, e_Col c) {
    if (m_scratch.Printf(c_scratch_room, "%.*f", KnotDigits(), std::fabs(w)) < 0)
        m_scratch.SetString("");
    DRAW_TEXT_RIGHT(p, 20, m_scratch.Str(), c);
}

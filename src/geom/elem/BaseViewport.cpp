/*
 * Turns world, view-plane and pixel positions into one another and builds composite drawings from
 * the few primitives and view queries a host overrides. Crosses, arrows and frames are laid out in
 * world units, their pixel sizes multiplied by PixSize(), while dotted and dashed lines go through
 * CalcPntWorldToPix to the pixel primitives. View-plane points reach the world through VptToWorld
 * and the frame RCSysC(). PAxis() decides how rays are flattened and whether an angle to a world
 * axis has a meaning. The number labels format into the shared m_scratch and draw from it at once,
 * because the next label overwrites it.
 */
#include "geom/elem/BaseViewport.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this length a direction of a dotted or dashed line counts as zero.
template <class T>
constexpr T BaseViewportDirTol() {
    // Float gets the coarser limit because its rounding noise is larger.
    return sizeof(T) < sizeof(double) ? T(1e-5) : T(1e-10);
}

// The angle between a frame's normal and the world axis of a view axis (reduced modulo 3 to a
// non-negative index); atan2 keeps it accurate near 0 and pi.
template <class T>
double BaseViewportAxisAngle(CSys<T> const& cs, int axis) {
    // Views 0 to 5 fold onto x, y and z, so 4 gives 1. In C++ -1 % 3 is -1, and adding 3 before
    // the second modulo turns it into 2 instead of a negative index.
    int const w = ((axis % 3) + 3) % 3;
    Vec3<double> const k(double(cs.k.x), double(cs.k.y), double(cs.k.z));
    Vec3<double> e(0.0, 0.0, 0.0);
    e[w] = 1.0;
    // The cross product's length is |k| sin and the dot product |k| cos, so the length of cs.k
    // cancels out and the angle lies between 0 and pi.
    return std::atan2(k.Cross(e).Length(), k.Dot(e));
}

// Corner k (0 .. 7) of a box: bit 0 picks the maximum x, bit 1 y, bit 2 z.
template <class T>
Vec3<T> BaseViewportBoxCorner(BBox<T> const& b, int k) {
    // For example k = 5 (binary 101) picks the maximum x, the minimum y and the maximum z.
    return Vec3<T>((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                   (k & 4) ? b.max.z : b.min.z);
}

// The 2-D box of a box's eight corners as project maps them; invalid for an invalid box.
template <class T, class Project>
BBox2D<T> BaseViewportBoxOfCorners(BBox<T> const& b, Project const& project) {
    BBox2D<T> out;
    if (!b.valid) return out;
    for (int k = 0; k < 8; ++k) {
        Vec2<T> const v = project(BaseViewportBoxCorner(b, k));
        // The first corner seeds the box, so that the following AddPnt calls extend a real point
        // and not the default contents.
        if (k == 0)
            out.Set2Pnt(v, v);
        else
            out.AddPnt(v);
    }
    return out;
}

} // namespace

template <class T>
Vec2<T> BaseViewport<T>::CalcPntWorldToPix(Vec3<T> const& /*p*/) const {
    return Vec2<T>(T(0), T(0));
}

template <class T>
void BaseViewport<T>::ProjectRayWorldToView(BRay<T>& out, BRay<T> const& in) const {
    int const axis = PAxis();
    if (axis >= 0 && axis <= 5) {
        int const w = axis % 3;
        out = in;
        // Zeroing the coordinate puts the result in the world plane through 0, wherever the view
        // frame's origin lies: view 4 drops y, so an origin of (3, 7, 2) becomes (3, 0, 2).
        out.origin[w] = T(0);
        out.direction[w] = T(0);
        out.direction.Normalize();
        return;
    }
    if (axis != 6 && axis != 7) return;
    CSys<T> const& cs = RCSysC();
    // The ray is carried over as two points and its direction rebuilt from their difference,
    // because in perspective a direction has no projection independent of its position. out is
    // written only after both points are known.
    Vec3<T> const end = in.origin + in.direction;
    Vec3<T> a;
    Vec3<T> b;
    if (axis == 6) {
        Vec3<T> const& cam = CamRay().origin;
        cs.IntersectEventCSys(a, BRay<T>(cam, in.origin - cam));
        cs.IntersectEventCSys(b, BRay<T>(cam, end - cam));
    } else {
        Vec3<T> const k = cs.k.Unit();
        // Subtracts the part of the offset that runs along the unit normal: a point 5 units in
        // front of the plane moves back by 5 and keeps its place within the plane.
        a = in.origin - k * (in.origin - cs.origin).Dot(k);
        b = end - k * (end - cs.origin).Dot(k);
    }
    out.origin = a;
    out.direction = (b - a).Unit();
}

template <class T>
void BaseViewport<T>::CalcDistString(DynamicString<char>& out, double d) const {
    if (out.Printf(c_scratch_room, "%.4f", d) < 0) out.SetString("");
}

template <class T>
void BaseViewport<T>::DRAW_TEXT_SCR(Vec3<T> const& p, char const* text, e_Col c, e_Cage9) {
    DRAW_TEXT(p, text, c);
}

template <class T>
void BaseViewport<T>::DRAW_TEXT_VPT(Vec2<T> const& v, char const* text, e_Col c, e_Cage9) {
    DRAW_TEXT(VptToWorld(v), text, c);
}

template <class T>
void BaseViewport<T>::DRAW_TEXT_UP(Vec3<T> const& p, int px, char const* text, e_Col c) {
    // Pixel y grows downward, so moving up subtracts.
    DRAW_TEXT_PIX(CalcPntWorldToPix(p) - Vec2<T>(T(0), T(px)), text, c, e_Cage9Centre);
}

template <class T>
void BaseViewport<T>::DRAW_TEXT_RIGHT(Vec3<T> const& p, int px, char const* text, e_Col c) {
    DRAW_TEXT_PIX(CalcPntWorldToPix(p) + Vec2<T>(T(px), T(0)), text, c, e_Cage9Centre);
}

template <class T>
void BaseViewport<T>::DRAW_CROSS(Vec3<T> const& p, int px, CSys<T> const& cs, e_Col c) {
    // Half the length of each line: 10 pixels at 0.2 units per pixel reach 2 units to each side of
    // p.
    T const h = T(px) * PixSize();
    Vec3<T> const i = cs.i.Unit() * h;
    Vec3<T> const j = cs.j.Unit() * h;
    DRAW_LINE(p - i, p + i, c);
    DRAW_LINE(p - j, p + j, c);
}

template <class T>
BBox2D<T> const& BaseViewport<T>::Box() const {
    // The box is returned by reference, so it has to outlive the call.
    static BBox2D<T> const none;
    return none;
}

template <class T>
bool BaseViewport<T>::IsUcsTop(CSys<T> const& cs) const {
    int const axis = PAxis();
    // Without this exit the modulo would treat view 6 as x and view 7 as y.
    if (axis == 6 || axis == 7) return false;
    double const a = BaseViewportAxisAngle(cs, axis);
    // The second limit is pi - 0.001, so a frame whose normal points the opposite way along the
    // axis matches too.
    return a < 0.001 || a > 3.1405926535897932;
}

template <class T>
bool BaseViewport<T>::IsUcsSide(CSys<T> const& cs) const {
    int const axis = PAxis();
    if (axis == 6 || axis == 7) return false;
    double const a = BaseViewportAxisAngle(cs, axis);
    // The limits are pi/2 minus and plus 0.001.
    return a > 1.5697963267948967 && a < 1.5717963267948964;
}

template <class T>
Vec3<T> BaseViewport<T>::VptToWorld(Vec2<T> const& v) const {
    Vec3<T> out;
    RCSysC().CalcPntCsToWorld(out, Vec3<T>(v.x, v.y, T(0)));
    return out;
}

template <class T>
Vec2<T> BaseViewport<T>::CalcPntVptToPix(Vec2<T> const& v) const {
    return CalcPntWorldToPix(VptToWorld(v));
}

template <class T>
BBox2D<T> BaseViewport<T>::CalcBoxVpt(BBox<T> const& b) const {
    CSys<T> const& cs = RCSysC();
    return BaseViewportBoxOfCorners(b, [&cs](Vec3<T> const& p) {
        Vec2<T> v;
        cs.CalcPntWorldToCs(v, p);
        return v;
    });
}

template <class T>
BBox2D<T> BaseViewport<T>::CalcBoxPix(BBox<T> const& b) const {
    return BaseViewportBoxOfCorners(b, [this](Vec3<T> const& p) { return CalcPntWorldToPix(p); });
}

template <class T>
void BaseViewport<T>::CalcHalfAxisPix(Vec2<T>& a, Vec2<T>& b, BRay<T> const& r) const {
    a = CalcPntWorldToPix(r.origin);
    Vec2<T> d = CalcPntWorldToPix(r.origin + r.direction) - a;
    T const len = d.Length();
    // An axis pointing straight into the view maps both points to the same pixel; its direction
    // becomes zero and b ends up equal to a.
    d = len > BaseViewportDirTol<T>() ? d / len : Vec2<T>(T(0), T(0));
    // The view box is in view-plane units; the reach is taken to pixels so that it always
    // leaves the screen.
    BBox2D<T> const& box = Box();
    T const pix = PixSize();
    T reach = T(0);
    // Width plus height is never less than the diagonal: a box of 40 by 30 units at 0.1 units per
    // pixel gives 700 pixels against a diagonal of 500. Without a valid box the reach stays 0 and
    // b equals a.
    if (box.valid && pix > T(0)) reach = ((box.max.x - box.min.x) + (box.max.y - box.min.y)) / pix;
    b = a + d * reach;
}

template <class T>
void BaseViewport<T>::CalcEdgSidePos(Vec3<T>& out, BRay<T> const& edge, int px) const {
    int const axis = PAxis();
    if (axis < 0 || axis > 5) {
        out = edge.origin;
        return;
    }
    // Preset with the edge, because ProjectRayWorldToView may leave its output unwritten.
    BRay<T> flat = edge;
    ProjectRayWorldToView(flat, edge);
    Vec3<T> const d = flat.direction.Unit();
    // The cross product with the view normal lies in the view plane, at right angles to the edge.
    // Reversing the edge therefore puts the label on the other side.
    Vec3<T> const s = RCSysC().k.Cross(d).Unit();
    out = flat.origin + s * (T(px) * PixSize());
}

// ---- Drawing helpers ---------------------------------------------------------------------------

template <class T>
void BaseViewport<T>::DRAW_LINE_VPT(Vec2<T> const& a, Vec2<T> const& b, e_Col c) {
    DRAW_LINE(VptToWorld(a), VptToWorld(b), c);
}

template <class T>
void BaseViewport<T>::DRAW_LINE_DOT_PIX(Vec2<T> a, Vec2<T> b, int spacing, e_BrushSize s, e_Col c) {
    T const len = (b - a).Length();
    Vec2<T> const d = len > BaseViewportDirTol<T>() ? (b - a) / len : Vec2<T>(T(0), T(0));
    // A spacing of 0 would make the count infinite before its conversion to int: such a line,
    // like one of negative spacing, has no dots. Like the dashed line, a line of more than
    // 10000 steps draws nothing: it bounds the work of one call (a point near the camera plane
    // can lie millions of pixels away).
    if (spacing <= 0) return;
    double const count = double(len) / spacing + 0.5;
    // The negated test also rejects a NaN count. Both tests must precede the cast, since
    // converting a double that int cannot hold is undefined.
    if (!(count >= 0.0) || count >= 10001.0) return;
    int const n = static_cast<int>(count);
    if (n == 0) {
        DRAW_PNT_PIX(a, s, c);
        return;
    }
    // The spacing is adjusted so that the last dot falls on b: 100 pixels at spacing 30 give n =
    // 3, a step of 33.3 and four dots. A line of 10 pixels rounds to n = 0 and gets the single dot
    // at a.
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
    Vec2<T> const d = len > BaseViewportDirTol<T>() ? (b - a) / len : Vec2<T>(T(0), T(0));
    T const period = T(gap) + T(dash);
    if (!(len > T(0)) || len > period * T(10000)) return;
    // A period of 0 or below would never advance.
    if (!(period > T(0))) return;
    // Each period starts with its dash, and std::min clips the last one at b: a length of 25 with
    // dash 6 and gap 4 draws 0 to 6, 10 to 16 and 20 to 25.
    for (T t = T(0); t < len; t += period)
        DRAW_LINE_PIX(a + d * t, a + d * std::min(len, t + T(dash)), c);
}

template <class T>
void BaseViewport<T>::DRAW_LINE_DASH(Vec3<T> const& a, Vec3<T> const& b, int gap, int dash,
                                     e_Col c) {
    DRAW_LINE_DASH_PIX(CalcPntWorldToPix(a), CalcPntWorldToPix(b), gap, dash, c);
}

template <class T>
void BaseViewport<T>::DRAW_LINE_DASH_VPT(Vec2<T> const& a, Vec2<T> const& b, int gap, int dash,
                                         e_Col c) {
    DRAW_LINE_DASH_PIX(CalcPntVptToPix(a), CalcPntVptToPix(b), gap, dash, c);
}

template <class T>
void BaseViewport<T>::DRAW_CROSS(Vec3<T> const& p, unsigned px, e_Col c) {
    T const h = T(px) * PixSize();
    DRAW_LINE(p - Vec3<T>(h, T(0), T(0)), p + Vec3<T>(h, T(0), T(0)), c);
    DRAW_LINE(p - Vec3<T>(T(0), h, T(0)), p + Vec3<T>(T(0), h, T(0)), c);
    DRAW_LINE(p - Vec3<T>(T(0), T(0), h), p + Vec3<T>(T(0), T(0), h), c);
}

template <class T>
void BaseViewport<T>::DRAW_RAY(BRay<T> const& r, e_BrushSize s, int px, e_Col c) {
    DRAW_PNT(r.origin, s, c);
    // The direction's own length scales the line: a length of 2 with px = 10 gives 20 pixels.
    DRAW_LINE(r.origin, r.origin + r.direction * (T(px) * PixSize()), c);
}

template <class T>
void BaseViewport<T>::DRAW_ARROW(BRay<T> const& r, Vec3<T> const& side, unsigned head,
                                 unsigned width, e_Col c) {
    T const pix = PixSize();
    Vec3<T> const d = r.direction.Unit();
    Vec3<T> const tip = r.origin + r.direction;
    Vec3<T> const base = tip - d * (T(head) * pix);
    // The shaft ends at the base of the head, not at the tip.
    if (head >= 2) DRAW_LINE(r.origin, base, c);
    if (width >= 3) {
        // The head spreads along d cross side, so side acts as the normal of the head's plane.
        // Dividing as T keeps odd widths exact: 5 gives 2.5 pixels to each side.
        Vec3<T> const w = d.Cross(side).Unit() * (T(width) / T(2) * pix);
        Vec3<T> const p1 = base - w;
        Vec3<T> const p2 = base + w;
        DRAW_LINE(p1, p2, c);
        DRAW_LINE(tip, p1, c);
        DRAW_LINE(tip, p2, c);
    }
}

template <class T>
void BaseViewport<T>::DRAW_ARROW3D(BRay<T> const& r, unsigned head, unsigned width, e_Col c) {
    Vec3<T> const& d = r.direction;
    // Finds the axis with the largest absolute component; on a tie the lower index stays. The
    // sides are the other two axes, so neither can be parallel to a nonzero direction: (1, -5, 2)
    // gives m = 1 and the sides z and x.
    int m = 0;
    if (std::fabs(d.y) > std::fabs(d[m])) m = 1;
    if (std::fabs(d.z) > std::fabs(d[m])) m = 2;
    for (int k = 1; k <= 2; ++k) {
        Vec3<T> side(T(0), T(0), T(0));
        side[(m + k) % 3] = T(1);
        DRAW_ARROW(r, side, head, width, c);
    }
}

template <class T>
void BaseViewport<T>::DRAW_CSYS(CSys<T> const& cs, e_Col c, unsigned px) {
    static char const* const names[3] = {"x", "y", "z"};
    Vec3<T> const* axes[3] = {&cs.i, &cs.j, &cs.k};
    T const len = T(px) * PixSize();
    for (int a = 0; a < 3; ++a) {
        // Normalising each axis makes the drawn length independent of any scale in the frame.
        Vec3<T> const end = cs.origin + axes[a]->Unit() * len;
        DRAW_TEXT_SCR(end, names[a], e_ColTool, e_Cage9MidMinY);
        DRAW_LINE(cs.origin, end, c);
    }
}

template <class T>
void BaseViewport<T>::DRAW_CSYS_XY(CSys<T> const& cs, e_Col c, unsigned px) {
    T const pix = PixSize();
    // With unit axes the labels sit 6 pixels beyond the arrow tips.
    T const label = (T(px) + T(6)) * pix;
    DRAW_TEXT_SCR(cs.origin + cs.i.Unit() * label, "x", e_ColTool, e_Cage9MidMinY);
    DRAW_TEXT_SCR(cs.origin + cs.j.Unit() * label, "y", e_ColTool, e_Cage9MidMinY);
    T const len = T(px) * pix;
    // Passing cs.k as the side lays both heads flat in the frame's own xy plane.
    DRAW_ARROW(BRay<T>(cs.origin, cs.i * len), cs.k, 6, 6, c);
    DRAW_ARROW(BRay<T>(cs.origin, cs.j * len), cs.k, 6, 6, c);
}

template <class T>
void BaseViewport<T>::DRAW_CSYS_BOXCS(CSys<T> const& cs, BBox<T> const& b, e_Col c) {
    Vec3<T> corners[8];
    for (int k = 0; k < 8; ++k) {
        // The box is in frame coordinates, so each corner is taken to world before drawing.
        cs.CalcPntCsToWorld(corners[k], BaseViewportBoxCorner(b, k));
        DRAW_PNT(corners[k], e_BrushSmall, c);
    }
    // The min-z face, around: 0 (min, min), 1 (max, min), 3 (max, max), 2 (min, max).
    static int const face[4] = {0, 1, 3, 2};
    for (int k = 0; k < 4; ++k) DRAW_LINE(corners[face[k]], corners[face[(k + 1) % 4]], c);
}

template <class T>
BBox2D<T> BaseViewport<T>::DRAW_FRAME(BBox<T> const& b, e_Col c, int px) {
    BBox2D<T> r = CalcBoxVpt(b);
    int const axis = PAxis();
    if (r.valid && axis >= 0 && axis <= 5) {
        // The margin is converted to view-plane units, the units of r, before it is added on all
        // four sides.
        T const g = T(px) * PixSize();
        r.min = r.min - Vec2<T>(g, g);
        r.max = r.max + Vec2<T>(g, g);
    }
    DRAW_FRAME_SCR(r, c);
    return r;
}

template <class T>
void BaseViewport<T>::DRAW_FRAME_SCR(BBox2D<T> const& r, e_Col c) {
    Vec3<T> const p0 = VptToWorld(Vec2<T>(r.min.x, r.min.y));
    Vec3<T> const p1 = VptToWorld(Vec2<T>(r.max.x, r.min.y));
    Vec3<T> const p2 = VptToWorld(Vec2<T>(r.max.x, r.max.y));
    Vec3<T> const p3 = VptToWorld(Vec2<T>(r.min.x, r.max.y));
    DRAW_LINE_BOLD(p0, p1, c);
    DRAW_LINE_BOLD(p1, p2, c);
    DRAW_LINE_BOLD(p2, p3, c);
    DRAW_LINE_BOLD(p3, p0, c);
}

template <class T>
void BaseViewport<T>::DrawKnotVal(Vec3<T> const& p, double v, e_Col c) {
    // The precision comes from the host through the * in the format. On failure the text is
    // replaced, since m_scratch may still hold the previous label.
    if (m_scratch.Printf(c_scratch_room, "%.*f", WghtDigits(), std::fabs(v)) < 0)
        m_scratch.SetString("");
    DRAW_TEXT(p, m_scratch.Str(), c);
}

template <class T>
void BaseViewport<T>::DrawKnotValPlus(Vec3<T> const& p, double v, e_Col c) {
    // The plus sign is part of the format and the value's own sign is dropped: -2.5 with two
    // decimals reads +2.50.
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

template <class T>
void BaseViewport<T>::DrawIdUp(Vec3<T> const& p, int id, e_Col c) {
    if (m_scratch.Printf(c_scratch_room, "%d", id) < 0) m_scratch.SetString("");
    DRAW_TEXT_UP(p, 8, m_scratch.Str(), c);
}

// The member bodies are visible only here and the header declares both instances extern, so these
// lines supply the code that other sources link against.
template class BaseViewport<double>;
template class BaseViewport<float>;

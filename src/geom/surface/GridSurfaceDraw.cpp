// Drawing of grid surfaces through the viewport: boundary, control net, iso points and iso
// curves, labelled edges, knot marks and values, normal whiskers and the control legs across
// an edge.

#include "geom/elem/BaseViewport.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/SegDraw.h"
#include "geom/surface/GridSurface.h"

#include <algorithm>

namespace {

// Pixels between a curve and its label, and between a knot tick's foot and its label.
constexpr int c_grid_label_px = 20;

// A knot vector that has a valid range.
template <class T>
bool HasRange(BKnot<T> const& k) {
    return k.m_p >= 0 && k.Count() >= 2 * k.m_p + 2;
}

// The distinct count of a direction, kept within the grid whatever the knot vector says.
inline int Distinct(int count, bool closed, int p) {
    int const n = closed ? count - std::max(p, 0) : count;
    return std::clamp(n, 0, std::max(count, 0));
}

// A surface that can be evaluated: a grid, knot vectors with valid ranges, and as many rows
// (columns) as each knot vector has control points. Anything else draws nothing.
template <class S>
bool CanEval(S const& s) {
    return s.CountU() > 0 && s.CountV() > 0 && HasRange(s.m_knot_u) && HasRange(s.m_knot_v) &&
           s.m_knot_u.CpCount() == s.CountU() && s.m_knot_v.CpCount() == s.CountV();
}

// Edge number reduced to 0 .. 3.
inline int Edg4(int e) {
    return ((e % 4) + 4) % 4;
}

} // namespace

template <class T>
void GridSurface<T>::Draw(BaseViewport<T>& vpt, e_Col col, CSys<T> const* cs) const {
    int const n = std::min(m_edge_segs.Length(), 4);
    for (int e = 0; e < n; ++e) {
        BaseSegment<T> const* s = m_edge_segs[e];
        if (s != nullptr) s->Draw(vpt, col, nullptr, cs);
    }
}

template <class T>
void GridSurface<T>::DrawCp(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                            CSys<T> const* /*cs*/) const {
    int const nU = Distinct(CountU(), m_closed_u, DegU());
    int const nV = Distinct(CountV(), m_closed_v, DegV());
    Vec3<T> p;
    Vec3<T> prev;
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j < nV; ++j) {
            Cp(p, GP{i, j});
            vpt.DRAW_PNT(p, brush, col);
            if (j > 0) vpt.DRAW_LINE(prev, p, col);
            prev = p;
        }
    for (int j = 0; j < nV; ++j)
        for (int i = 0; i < nU; ++i) {
            Cp(p, GP{i, j});
            if (i > 0) vpt.DRAW_LINE(prev, p, col);
            prev = p;
        }
}

template <class T>
void GridSurface<T>::DrawIso(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                             CSys<T> const* /*cs*/) const {
    if (!CanEval(*this)) return;
    // The lists may be longer than the distinct counts (divided intervals) or, on a surface
    // whose lists were not built, empty.
    int const nU = std::min(Distinct(CountU(), m_closed_u, DegU()), m_iso_u.m_length);
    int const nV = std::min(Distinct(CountV(), m_closed_v, DegV()), m_iso_v.m_length);
    Vec3<T> p;
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j < nV; ++j) {
            CalcPnt(p, m_iso_u[i], m_iso_v[j]);
            vpt.DRAW_PNT(p, brush, col);
        }
}

template <class T>
void GridSurface<T>::DrawIso(BaseViewport<T>& vpt, e_Col col) const {
    for (int j = 0; j < m_iso_v.m_length; ++j) DrawSegU(vpt, j, col, nullptr, nullptr);
    for (int i = 0; i < m_iso_u.m_length; ++i) DrawSegV(vpt, i, col, nullptr, nullptr);
}

namespace {

// One iso curve of a grid surface: the curve runs along the direction of knot `run` (iso list
// `iso`, closed flag `closed`) at the fixed parameter `fixed` of the other direction; eval
// takes (running parameter, fixed parameter) and gives the surface point, der gives the
// derivative ray along the running direction at the middle of its range.
template <class T, class Eval, class Der>
void DrawIsoCurve(BaseViewport<T>& vpt, BKnot<T> const& run, KnotIso<T> const& iso, bool closed,
                  e_Col col, char const* label, Eval const& eval, Der const& der) {
    int const m = run.Count();
    int const p = run.m_p;
    int const L = iso.m_length;
    // The interval count of the knot vector (as many as the iso allocation makes), kept within
    // the list so that a list of another length never reads past its end.
    int c = closed ? m - 2 * p - 1 : m - p - 2;
    c = std::min(c, closed ? L : L - 1);
    int const d = vpt.NurbsDiv();
    Vec3<T> cur;
    Vec3<T> next;
    Vec2<T> r;
    for (int b = 0; b < c; ++b) {
        eval(cur, iso[b]);
        run.CalcIsoRange(r, iso, b);
        for (int s = 1; s <= d; ++s) {
            T const t = run.CalcValidT(r.x + T(s) * (r.y - r.x) / T(d), closed);
            eval(next, t);
            vpt.DRAW_LINE(cur, next, col);
            cur = next;
        }
    }
    if (label == nullptr) return;
    BRay<T> ray(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    if (!der(ray, (run.StartT() + run.EndT()) / T(2))) return;
    ray.direction.Normalize();
    Vec3<T> pos;
    vpt.CalcEdgSidePos(pos, ray, c_grid_label_px);
    vpt.DRAW_TEXT(pos, label, col);
}

} // namespace

template <class T>
void GridSurface<T>::DrawSegU(BaseViewport<T>& vpt, int j, e_Col col, char const* label,
                              CSys<T> const* /*cs*/) const {
    if (!CanEval(*this)) return;
    if (j < 0 || j >= m_iso_v.m_length) return;
    T const v = m_iso_v[j];
    DrawIsoCurve(
        vpt, m_knot_u, m_iso_u, m_closed_u, col, label,
        [&](Vec3<T>& out, T u) { CalcPnt(out, u, v); },
        [&](BRay<T>& out, T u) {
            BRay<T> dv;
            if (!CalcDer(out, dv, u, v)) return false;
            return true;
        });
}

template <class T>
void GridSurface<T>::DrawSegV(BaseViewport<T>& vpt, int i, e_Col col, char const* label,
                              CSys<T> const* /*cs*/) const {
    if (!CanEval(*this)) return;
    if (i < 0 || i >= m_iso_u.m_length) return;
    T const u = m_iso_u[i];
    DrawIsoCurve(
        vpt, m_knot_v, m_iso_v, m_closed_v, col, label,
        [&](Vec3<T>& out, T v) { CalcPnt(out, u, v); },
        [&](BRay<T>& out, T v) {
            BRay<T> du;
            if (!CalcDer(du, out, u, v)) return false;
            return true;
        });
}

template <class T>
void GridSurface<T>::DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                             CSys<T> const* cs) const {
    switch (e.m_edg) {
    case 1:
        DrawSegV(vpt, m_iso_u.m_length - 1, col, label, cs);
        break;
    case 3:
        DrawSegV(vpt, 0, col, label, cs);
        break;
    case 2:
        DrawSegU(vpt, m_iso_v.m_length - 1, col, label, cs);
        break;
    default:
        if (e.m_edg % 2 == 0)
            DrawSegU(vpt, 0, col, label, cs);
        else
            DrawSegV(vpt, 0, col, label, cs);
        break;
    }
}

template <class T>
void GridSurface<T>::DrawEdgCp(BaseViewport<T>& vpt, EdgTopo const& e, e_BrushSize brush,
                               e_Col col) const {
    BaseSegment<T> const* s = EdgSeg(e);
    if (s != nullptr) s->DrawCp(vpt, brush, col, nullptr);
}

namespace {

// The label of a knot mark in the modes that label.
template <class T>
void KnotLabel(BaseViewport<T>& vpt, e_KnotDraw mode, Vec3<T> const& p, T value, e_Col col) {
    if (mode == e_KnotDrawVal)
        vpt.DrawKnotVal(p, double(value), col);
    else if (mode == e_KnotDrawValPlus)
        vpt.DrawKnotValPlus(p, double(value), col);
}

} // namespace

template <class T>
void GridSurface<T>::DrawKnot(BaseViewport<T>& vpt, KnotTopo<T> const& k, e_KnotDraw const& mode,
                              unsigned int len, e_Col col, CSys<T> const* /*cs*/) const {
    if (!CanEval(*this)) return;
    T const l = T(len) * vpt.PixSize();
    T const d = T(c_grid_label_px) * vpt.PixSize();
    if (k.m_aux == -1) {
        if (k.m_edg < 0) return;
        BRay<T> ray;
        if (!CalcEdgTPerpIn(ray, k, k.m_t)) return;
        vpt.DRAW_LINE(ray.origin, ray.origin + ray.direction * l, col);
        KnotLabel(vpt, mode, ray.origin + ray.direction * d, k.m_t, col);
        return;
    }
    if (k.m_aux != 0 && k.m_aux != 1) return;
    // The knot's iso line meets the boundary on the two edges across it; the ticks point into
    // the surface along that line. The ticks are drawn whatever the tangents answer.
    BRay<T> a(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    BRay<T> b = a;
    BRay<T> other = a;
    T value;
    if (k.m_aux == 1) {
        // A knot index outside the vector falls back on the value.
        value = (k.m_knot >= 0 && k.m_knot < m_knot_v.Count()) ? m_knot_v[k.m_knot] : k.m_t;
        CalcTan(a, other, m_knot_u.StartT(), value);
        CalcTan(b, other, m_knot_u.EndT(), value);
    } else {
        value = (k.m_knot >= 0 && k.m_knot < m_knot_u.Count()) ? m_knot_u[k.m_knot] : k.m_t;
        CalcTan(other, a, value, m_knot_v.StartT());
        CalcTan(other, b, value, m_knot_v.EndT());
    }
    vpt.DRAW_LINE(a.origin, a.origin + a.direction * l, col);
    vpt.DRAW_LINE(b.origin, b.origin - b.direction * l, col);
    KnotLabel(vpt, mode, a.origin + a.direction * d, value, col);
    KnotLabel(vpt, mode, b.origin - b.direction * d, value, col);
}

namespace {

// The walk of the knot ticks and knot values along an edge: f(T origin, unit inward direction,
// knot value) for every knot of the segment's valid range (the last one of a closed segment
// only when withLast), until the surface has no normal.
template <class T, class S, class F>
void WalkEdgKnots(S const& surf, EdgTopo const& e, bool skipClosedLast, F const& f) {
    BaseSegment<T> const* seg = surf.EdgSeg(e);
    if (seg == nullptr) return;
    BKnot<T> const* K = seg->Knot();
    if (K == nullptr) return;
    int const p = K->m_p;
    int const m = K->Count();
    if (p < 0 || m - 1 - p < p) return;
    int last = m - 1 - p;
    if (skipClosedLast && seg->m_closed) {
        if (p == last) return;
        --last;
    }
    BRay<T> n;
    BRay<T> tan(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    for (int i = p; i <= last; ++i) {
        T const t = (*K)[i];
        T u = T(0);
        T v = T(0);
        surf.CalcEdgTtUV(u, v, Edg4(e.m_edg), t);
        if (!surf.CalcRayNorm(n, u, v)) return;
        seg->CalcTan(tan, t);
        f(tan.origin, tan.direction.Cross(n.direction).Unit(), t);
    }
}

} // namespace

template <class T>
void GridSurface<T>::DrawEdgKnots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int len,
                                  e_Col col, CSys<T> const* /*cs*/) const {
    if (!CanEval(*this)) return;
    T const l = T(len) * vpt.PixSize();
    WalkEdgKnots<T>(*this, e, false, [&](Vec3<T> const& o, Vec3<T> const& d, T) {
        vpt.DRAW_LINE(o, o + d * l, col);
    });
}

template <class T>
void GridSurface<T>::DrawEdgKnotsVal(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int dist,
                                     e_Col col, CSys<T> const* /*cs*/) const {
    if (!CanEval(*this)) return;
    T const l = T(dist) * vpt.PixSize();
    WalkEdgKnots<T>(*this, e, true, [&](Vec3<T> const& o, Vec3<T> const& d, T t) {
        vpt.DrawKnotVal(o + d * l, double(t), col);
    });
}

template <class T>
void GridSurface<T>::DrawNorm(BaseViewport<T>& vpt, unsigned int len, e_Col col) const {
    if (!CanEval(*this)) return;
    int const nU = Distinct(CountU(), m_closed_u, DegU());
    int const nV = Distinct(CountV(), m_closed_v, DegV());
    T const l = T(len) * vpt.PixSize();
    BRay<T> n;
    for (int i = 0; i < nU; ++i) {
        T const u = m_knot_u.CalcFastIsoT(i, m_closed_u);
        for (int j = 0; j < nV; ++j) {
            T const v = m_knot_v.CalcFastIsoT(j, m_closed_v);
            if (CalcRayNorm(n, u, v)) vpt.DRAW_LINE(n.origin, n.origin + n.direction * l, col);
        }
    }
}

template <class T>
void GridSurface<T>::DrawEdgTan(BaseViewport<T>& vpt, EdgTopo const& edge, bool withPnts,
                                e_Col col) const {
    int const nU = Distinct(CountU(), m_closed_u, DegU());
    int const nV = Distinct(CountV(), m_closed_v, DegV());
    // Every leg needs a grid line inside the edge.
    if (nU < 2 || nV < 2) return;
    int const e = Edg4(edge.m_edg);
    int const count = (e % 2 == 1) ? nV : nU;
    Vec3<T> p;
    Vec3<T> q;
    for (int k = 0; k < count; ++k) {
        GP a;
        GP b;
        switch (e) {
        case 0:
            a = GP{k, 0};
            b = GP{k, 1};
            break;
        case 1:
            a = GP{nU - 1, k};
            b = GP{nU - 2, k};
            break;
        case 2:
            a = GP{nU - 1 - k, nV - 1};
            b = GP{nU - 1 - k, nV - 2};
            break;
        default:
            a = GP{0, nV - 1 - k};
            b = GP{1, nV - 1 - k};
            break;
        }
        Cp(p, a);
        Cp(q, b);
        if (withPnts) {
            vpt.DRAW_PNT(p, e_BrushSmall, col);
            vpt.DRAW_PNT(q, e_BrushSmall, col);
        }
        vpt.DRAW_LINE(p, q, col);
    }
}

#define GRID_SURFACE_DRAW_INSTANCE(T)                                                              \
    template void GridSurface<T>::Draw(BaseViewport<T>&, e_Col, CSys<T> const*) const;             \
    template void GridSurface<T>::DrawCp(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*)     \
        const;                                                                                     \
    template void GridSurface<T>::DrawIso(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*)    \
        const;                                                                                     \
    template void GridSurface<T>::DrawIso(BaseViewport<T>&, e_Col) const;                          \
    template void GridSurface<T>::DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,    \
                                          CSys<T> const*) const;                                   \
    template void GridSurface<T>::DrawEdgCp(BaseViewport<T>&, EdgTopo const&, e_BrushSize, e_Col)  \
        const;                                                                                     \
    template void GridSurface<T>::DrawKnot(BaseViewport<T>&, KnotTopo<T> const&,                   \
                                           e_KnotDraw const&, unsigned int, e_Col, CSys<T> const*) \
        const;                                                                                     \
    template void GridSurface<T>::DrawEdgKnots(BaseViewport<T>&, EdgTopo const&, unsigned int,     \
                                               e_Col, CSys<T> const*) const;                       \
    template void GridSurface<T>::DrawEdgKnotsVal(BaseViewport<T>&, EdgTopo const&, unsigned int,  \
                                                  e_Col, CSys<T> const*) const;                    \
    template void GridSurface<T>::DrawNorm(BaseViewport<T>&, unsigned int, e_Col) const;           \
    template void GridSurface<T>::DrawSegU(BaseViewport<T>&, int, e_Col, char const*,              \
                                           CSys<T> const*) const;                                  \
    template void GridSurface<T>::DrawSegV(BaseViewport<T>&, int, e_Col, char const*,              \
                                           CSys<T> const*) const;                                  \
    template void GridSurface<T>::DrawEdgTan(BaseViewport<T>&, EdgTopo const&, bool, e_Col) const;

GRID_SURFACE_DRAW_INSTANCE(double)
GRID_SURFACE_DRAW_INSTANCE(float)

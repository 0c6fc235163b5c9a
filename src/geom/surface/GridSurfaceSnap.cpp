// Snapping, picking, normals, frames, foot searches and UV interpolation of the grid surface.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/Range.h"
#include "base/Vec2.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/Event.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/GridSurface.h"
#include "geom/surface/SurFoot.h"
#include "geom/surface/SurPick.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// The snap bits read here that the mask enumeration does not name.
constexpr unsigned c_snap_point = 0x80u;
constexpr unsigned c_snap_edge = 0x40u;
constexpr unsigned c_snap_surface = 0x08u | 0x10u;

template <class T>
constexpr T Big() {
    return std::numeric_limits<T>::max();
}

template <class T>
constexpr T SearchTol() {
    return std::is_same_v<T, float> ? T(1e-5) : T(1e-10);
}

template <class T>
bool SnapHasRange(BKnot<T> const& k) {
    return k.m_p >= 0 && k.Count() >= 2 * k.m_p + 2;
}

// Appends a candidate to the caller's container, growing it by step slots when full.
template <class T>
void GridSnapAddPick(Container<EventPick<T>>& picks, EventPick<T>* p, int step) {
    picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity, p, step);
}

// The cell boundaries of one direction for the nearest-point search: the iso parameters,
// and on a closed direction also the ends of the valid range, so that the stretch between the
// last iso parameter and the first one (across the seam) is searched as two cells that meet
// at the seam instead of being left out.
template <class T>
void IsoCellBounds(DynamicArray<T>& out, KnotIso<T> const& iso, BKnot<T> const& knot, bool closed) {
    out.Reset();
    int const n = iso.Length();
    out.ReAllocMem(n + 2);
    bool const wrap = closed && n > 0 && SnapHasRange(knot);
    if (wrap && knot.StartT() < iso[0]) out.Add(knot.StartT(), 1);
    for (int k = 0; k < n; ++k) out.Add(iso[k], 1);
    if (wrap && iso[n - 1] < knot.EndT()) out.Add(knot.EndT(), 1);
}

} // namespace

// ---- Snap candidates -------------------------------------------------------------------------

template <class T>
void GridSurface<T>::CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask,
                              int elem, T threshold) const {
    int const nU = CountU();
    int const nV = CountV();
    if (nU < 1 || nV < 1) return;
    int const step = CalcPRefCount() > 0 ? CalcPRefCount() : 1;
    Vec3<T> const zero(T(0), T(0), T(0));
    int found = 0;

    // Boundary control points: the walk visits every control point of the non-seam edges once;
    // its length is bounded by the boundary of the grid.
    if ((mask & c_snap_point) != 0) {
        Vec2<T> const cursor = ev.EventVpt();
        T const thr2 = threshold * threshold;
        PntTopo p;
        p.m_elem = elem;
        p.m_ih = 0;
        p.m_edg = 0;
        p.m_pt = 0;
        p.m_u = 0;
        p.m_v = 0;
        p.m_pnt = -1;
        int const bound = 2 * (nU + nV) + 8;
        for (int guard = 0; guard < bound; ++guard) {
            if (p.m_u >= 0 && p.m_u < nU && p.m_v >= 0 && p.m_v < nV) {
                Vec3<T> pos;
                Cp(pos, GP{p.m_u, p.m_v});
                Vec2<T> pv;
                ev.CalcPntVpt(pv, pos);
                if (pv.DistSq(cursor) <= thr2) {
                    auto* pick = new GSurPick<T>(elem, -1, -1, -1, Big<T>(), p.m_u, p.m_v, -1, -1,
                                                 Big<T>(), Big<T>());
                    GridSnapAddPick(
                        picks,
                        static_cast<EventPick<T>*>(ev.CalcGeomEventPick(pick, mask, pos, pv, zero)),
                        step);
                    ++found;
                }
            }
            if (!IterElemLpEdgPnt(p)) break;
        }
    }
    if (found > 0) return;

    int const axis = static_cast<int>(ev.PAxis());
    bool const ortho = axis >= 0 && axis <= 5;
    bool const persp = axis == 6 || axis == 7;

    // One nearest point per boundary edge that is neither a seam nor collapsed.
    if ((mask & c_snap_edge) != 0 && (ortho || persp)) {
        BRay<T> const& ray = ev.EventRay();
        for (int j = 0; j < 4; ++j) {
            EdgTopo const et{-1, 0, j};
            if (IsEdgNone(et)) continue;
            BaseSegment<T> const* seg = EdgSeg(et);
            if (seg == nullptr) continue;
            SegCutLeg<T> rec;
            if (persp) {
                Vec3<T> centre;
                if (seg->m_box.valid)
                    centre = (seg->m_box.min + seg->m_box.max) * T(0.5);
                else
                    seg->CalcPnt(centre, seg->MidT());
                T const thr = ev.CalcScenePointThresh(threshold, centre);
                seg->IterateRayLeg(rec, ray, thr, T(0));
            } else {
                seg->IteratePntAxis(rec, ray.origin, static_cast<e_PAxis>(axis), threshold, T(0));
            }
            if (rec.pos.m_obj == nullptr) continue;
            Vec3<T> const pos = *rec.pos.m_obj;
            T u = T(0);
            T v = T(0);
            CalcEdgTtUV(u, v, j, rec.t);
            BRay<T> nr;
            Vec3<T> const n = CalcRayNorm(nr, u, v) ? nr.direction : zero;
            Vec2<T> pv;
            ev.CalcPntVpt(pv, pos);
            auto* pick = new ESurPick<T>(elem, 0, j, -1, rec.t);
            GridSnapAddPick(
                picks, static_cast<EventPick<T>*>(ev.CalcGeomEventPick(pick, mask, pos, pv, n)),
                step);
            ++found;
        }
    }
    if (found > 0) return;

    // Surface points: every hit of the event ray, in perspective views only.
    if ((mask & c_snap_surface) != 0 && persp) {
        DynamicArray<SurFoot<T, Vec3<T>>> hits;
        if (!IterateRay(hits, ev.EventRay(), SearchTol<T>())) return;
        for (int k = 0; k < hits.Length(); ++k) {
            SurFoot<T, Vec3<T>> const& h = hits[k];
            BRay<T> nr;
            Vec3<T> const n = CalcRayNorm(nr, h.m_u, h.m_v) ? nr.direction : zero;
            Vec2<T> pv;
            ev.CalcPntVpt(pv, h.m_pnt);
            auto* pick = new GSurPick<T>(elem, -1, -1, -1, Big<T>(), -1, -1, -1, -1, h.m_u, h.m_v);
            GridSnapAddPick(
                picks, static_cast<EventPick<T>*>(ev.CalcGeomEventPick(pick, mask, h.m_pnt, pv, n)),
                step);
        }
    }
}

// ---- Pick records and overlap points ------------------------------------------------------------

template <class T>
GeomPick<T>* GridSurface<T>::CalcElemPick(int elem) const {
    return new ESurPick<T>(elem, -1, -1, -1, Big<T>());
}

template <class T>
GeomPick<T>* GridSurface<T>::CalcElemEdgPick(EdgTopo const& e) const {
    return new ESurPick<T>(e.m_elem, e.m_ih, e.m_edg, -1, Big<T>());
}

template <class T>
bool GridSurface<T>::IsPtOverlap(PntTopo const& pt) const {
    return pt.m_u >= DistinctCountU() || pt.m_v >= DistinctCountV();
}

// ---- Normals, reference ray and tangents ----------------------------------------------------

template <class T>
bool GridSurface<T>::CalcSurfNorm(Vec3<T>& n) const {
    if (!SnapHasRange(m_knot_u) || !SnapHasRange(m_knot_v)) return false;
    T const u = (m_knot_u.StartT() + m_knot_u.EndT()) / T(2);
    T const v = (m_knot_v.StartT() + m_knot_v.EndT()) / T(2);
    BRay<T> r;
    bool const ok = CalcRayNorm(r, u, v);
    n = r.direction;
    return ok;
}

template <class T>
bool GridSurface<T>::CalcSurfRayI(BRay<T>& r) const {
    if (CountU() < 2 || CountV() < 1) return false;
    Vec3<T> p0;
    Vec3<T> p1;
    Cp(p0, GP{0, 0});
    Cp(p1, GP{1, 0});
    Vec3<T> d = p1 - p0;
    if (!d.Normalize()) return false;
    r.origin = p0;
    r.direction = d;
    return true;
}

// The grid-level part of the normal: on an open surface, exactly on a collapsed edge, the
// derivative normal vanishes; the first control legs leaving the pole at the edge's two ends
// span the tangent plane there. The cross products are ordered so that the result agrees with
// dS/dv x dS/du next to the pole.
template <class T>
bool GridSurface<T>::CalcRayNorm(BRay<T>& out, T u, T v) const {
    if (m_closed_u || m_closed_v) return false;
    if (!SnapHasRange(m_knot_u) || !SnapHasRange(m_knot_v)) return false;
    int const nU = CountU();
    int const nV = CountV();
    if (nU < 2 || nV < 2) return false;
    auto cp = [this](int i, int j) {
        Vec3<T> p;
        Cp(p, GP{i, j});
        return p;
    };
    Vec3<T> origin;
    Vec3<T> dir;
    if (u == m_knot_u.StartT() && IsPGridEdgSingularFnc(*this, e_AcwEdgLeft)) {
        Vec3<T> const d1 = cp(1, 0) - cp(0, 0);
        Vec3<T> const d2 = cp(1, nV - 1) - cp(0, nV - 1);
        origin = cp(0, 0);
        dir = d2.Cross(d1);
    } else if (u == m_knot_u.EndT() && IsPGridEdgSingularFnc(*this, e_AcwEdgRight)) {
        Vec3<T> const d1 = cp(nU - 1, 0) - cp(nU - 2, 0);
        Vec3<T> const d2 = cp(nU - 1, nV - 1) - cp(nU - 2, nV - 1);
        origin = cp(nU - 1, 0);
        dir = d1.Cross(d2);
    } else if (v == m_knot_v.StartT() && IsPGridEdgSingularFnc(*this, e_AcwEdgBottom)) {
        Vec3<T> const d1 = cp(nU - 1, 1) - cp(nU - 1, 0);
        Vec3<T> const d2 = cp(0, 1) - cp(0, 0);
        origin = cp(0, 0);
        dir = d2.Cross(d1);
    } else if (v == m_knot_v.EndT() && IsPGridEdgSingularFnc(*this, e_AcwEdgTop)) {
        Vec3<T> const d1 = cp(nU - 1, nV - 1) - cp(nU - 1, nV - 2);
        Vec3<T> const d2 = cp(0, nV - 1) - cp(0, nV - 2);
        origin = cp(0, nV - 1);
        dir = d1.Cross(d2);
    } else {
        return false;
    }
    // Parallel legs (a flat fold at the pole) span no plane: the caller's derivative normal
    // decides then.
    if (!dir.Normalize()) return false;
    out.origin = origin;
    out.direction = dir;
    return true;
}

template <class T>
bool GridSurface<T>::CalcTan(BRay<T>& ru, BRay<T>& rv, T u, T v) const {
    bool const ok = CalcDer(ru, rv, u, v);
    if (ok) {
        ru.direction.Normalize();
        rv.direction.Normalize();
    }
    return ok;
}

template <class T>
void GridSurface<T>::CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const {
    BaseSegment<T> const* seg = EdgSeg(e);
    if (seg != nullptr) seg->CalcTan(out, pos);
}

// ---- Edge parameters and inward rays ------------------------------------------------------------

template <class T>
void GridSurface<T>::CalcEdgTtUV(T& u, T& v, int edge, T t) const {
    T const uA = m_knot_u.Count() > 0 ? m_knot_u.StartT() : T(0);
    T const uB = m_knot_u.Count() > 0 ? m_knot_u.EndT() : T(0);
    T const vA = m_knot_v.Count() > 0 ? m_knot_v.StartT() : T(0);
    T const vB = m_knot_v.Count() > 0 ? m_knot_v.EndT() : T(0);
    switch (edge) {
    case 0:
        u = t;
        v = vA;
        break;
    case 1:
        u = uB;
        v = t;
        break;
    case 2:
        u = uB - (t - uA);
        v = vB;
        break;
    case 3:
        u = uA;
        v = vB - (t - vA);
        break;
    default:
        break;
    }
}

template <class T>
bool GridSurface<T>::CalcEdgTPerpIn(BRay<T>& out, EdgTopo const& e, T t) const {
    if (e.m_edg < 0 || e.m_edg > 3) return false;
    if (!SnapHasRange(m_knot_u) || !SnapHasRange(m_knot_v)) return false;
    T u = T(0);
    T v = T(0);
    CalcEdgTtUV(u, v, e.m_edg, t);
    BRay<T> su;
    BRay<T> sv;
    if (!CalcDer(su, sv, u, v)) return false;
    Vec3<T> d;
    switch (e.m_edg) {
    case 0:
        d = sv.direction;
        break;
    case 1:
        d = -su.direction;
        break;
    case 2:
        d = -sv.direction;
        break;
    default:
        d = su.direction;
        break;
    }
    // A vanishing derivative (a pole on the crossing iso line) has no direction to give.
    if (!d.Normalize()) return false;
    out.origin = su.origin;
    out.direction = d;
    return true;
}

template <class T>
bool GridSurface<T>::CalcEdgMidPerpIn(BRay<T>& out, EdgTopo const& e) const {
    if (e.m_edg < 0 || e.m_edg > 3) return false;
    BaseSegment<T> const* seg = EdgSeg(e);
    if (seg == nullptr) return false;
    return CalcEdgTPerpIn(out, e, seg->MidT());
}

// ---- Foot searches
// -------------------------------------------------------------------------------

template <class T>
bool GridSurface<T>::IteratePnt(SurFoot<T, Vec3<T>>& foot, Vec3<T> const& p,
                                Range<T> const& range) const {
    foot.m_dist = Big<T>();
    if (m_iso_u.Length() < 2) return false;
    DynamicArray<T> bu;
    DynamicArray<T> bv;
    IsoCellBounds(bu, m_iso_u, m_knot_u, m_closed_u);
    IsoCellBounds(bv, m_iso_v, m_knot_v, m_closed_v);
    Range<T> r = range;
    for (int j = 1; j < bu.Length(); ++j) {
        for (int k = 1; k < bv.Length(); ++k) {
            SurFoot<T, Vec3<T>> rec;
            rec.m_dist = Big<T>();
            Vec2<T> const lo(bu[j - 1], bv[k - 1]);
            Vec2<T> const hi(bu[j], bv[k]);
            if (!IterateSurfPntFnc<T, GridSurface<T>>(rec, p, *this, lo, hi, r)) continue;
            if (rec.m_dist < foot.m_dist) foot = rec;
            if (rec.m_dist < r.max) r.max = rec.m_dist;
        }
    }
    return foot.m_dist != Big<T>();
}

namespace {

// The ray search cells of a grid surface: every knot span of the valid range divided into
// degree steps, then the end. False when a direction has no valid range.
template <class T>
bool RayCells(GridSurface<T> const& s, DynamicArray<T>& tu, DynamicArray<T>& tv) {
    if (!SnapHasRange(s.m_knot_u) || !SnapHasRange(s.m_knot_v)) return false;
    s.m_knot_u.CalcSpanDivT(tu, s.DegU() > 0 ? s.DegU() : 1, false);
    s.m_knot_v.CalcSpanDivT(tv, s.DegV() > 0 ? s.DegV() : 1, false);
    return tu.Length() >= 2 && tv.Length() >= 2;
}

// The ray parameter of p: its projection onto the ray's direction, 0 without a direction.
template <class T>
T RayParam(BRay<T> const& ray, Vec3<T> const& p) {
    T const dd = ray.direction.Dot(ray.direction);
    if (!(dd > T(0))) return T(0);
    return (p - ray.origin).Dot(ray.direction) / dd;
}

// Whether a hit at ray parameter s lies behind the ray's origin. The search measures the
// distance to the ray's whole line, so it also meets the surface behind the eye; a hit there
// is no hit. A hit at the origin itself (the eye on the surface) is kept.
template <class T>
bool IsBehindRay(T s) {
    return s < T(0);
}

} // namespace

template <class T>
bool GridSurface<T>::IterateRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol) const {
    foot.m_dist = Big<T>();
    DynamicArray<T>& tu = KnotTUBuffM_Reset();
    DynamicArray<T>& tv = KnotTVBuffM_Reset();
    if (!RayCells(*this, tu, tv)) return false;
    for (int j = 0; j + 1 < tu.Length(); ++j) {
        for (int k = 0; k + 1 < tv.Length(); ++k) {
            SurFoot<T, Vec3<T>> rec;
            rec.m_dist = Big<T>();
            Vec2<T> const lo(tu[j], tv[k]);
            Vec2<T> const hi(tu[j + 1], tv[k + 1]);
            if (!IterateSurfRayFnc<T, GridSurface<T>>(rec, ray, *this, lo, hi, tol)) continue;
            rec.m_dist = RayParam(ray, rec.m_pnt);
            if (IsBehindRay(rec.m_dist)) continue;
            if (rec.m_dist < foot.m_dist) foot = rec;
        }
    }
    return foot.m_dist != Big<T>();
}

template <class T>
bool GridSurface<T>::IterateRay(DynamicArray<SurFoot<T, Vec3<T>>>& out, BRay<T> const& ray,
                                T tol) const {
    DynamicArray<T>& tu = KnotTUBuffM_Reset();
    DynamicArray<T>& tv = KnotTVBuffM_Reset();
    if (RayCells(*this, tu, tv)) {
        for (int j = 0; j + 1 < tu.Length(); ++j) {
            for (int k = 0; k + 1 < tv.Length(); ++k) {
                SurFoot<T, Vec3<T>> rec;
                rec.m_dist = Big<T>();
                Vec2<T> const lo(tu[j], tv[k]);
                Vec2<T> const hi(tu[j + 1], tv[k + 1]);
                if (IterateSurfRayFnc<T, GridSurface<T>>(rec, ray, *this, lo, hi, tol) &&
                    !IsBehindRay(RayParam(ray, rec.m_pnt)))
                    out.Add(rec, 4);
            }
        }
    }
    return out.Length() > 0;
}

// ---- UV interpolation
// ----------------------------------------------------------------------------

template <class T>
PntUv<T> GridSurface<T>::CalcInterpPntUv(Vec3<T> const& p, int map) const {
    PntUv<T> res;
    res.m_map = map;
    res.m_uv = Vec2<T>(T(0), T(0));
    int const nU = CountU();
    int const nV = CountV();
    if (nU < 2 || nV < 2 || !SnapHasRange(m_knot_u) || !SnapHasRange(m_knot_v)) return res;

    // The tolerance follows the size of the surface: its box, or the control points' when the
    // box has not been made.
    BBox<T> box = this->m_box;
    if (!box.valid) {
        box.SetEmpty();
        for (int i = 0; i < nU; ++i)
            for (int j = 0; j < nV; ++j) {
                Vec3<T> c;
                Cp(c, GP{i, j});
                box.AddPnt(c);
            }
    }
    T const tol = box.max.Dist(box.min) / T(1000);

    thread_local SurFoot<T, Vec3<T>> fp = [] {
        SurFoot<T, Vec3<T>> f;
        f.m_dist = Big<T>();
        return f;
    }();
    if (!IteratePnt(fp, p, Range<T>(T(0), tol))) return res;

    PntUv<T> none;
    none.m_map = -1;
    none.m_uv = Vec2<T>(T(0), T(0));

    // The iso interval of each parameter. Exactly at the end of an open direction no interval
    // [iso[g], iso[g+1]) holds the parameter; the last interval is used, whose far corner is
    // that end.
    auto span = [](BKnot<T> const& knot, KnotIso<T> const& iso, bool closed, T t) {
        int g = knot.CalcIsoSpan(iso, closed, t);
        if (g < 0 && !closed && iso.Length() >= 2 && t >= iso[iso.Length() - 1])
            g = iso.Length() - 2;
        return g;
    };
    int const g = span(m_knot_u, m_iso_u, m_closed_u, fp.m_u);
    int const h = span(m_knot_v, m_iso_v, m_closed_v, fp.m_v);
    if (g < 0 || h < 0 || g + 1 >= nU || h + 1 >= nV) return none;
    if (this->m_points == nullptr) return none;

    PntUv<T> c00, c01, c10, c11;
    Points<T> const& store = *this->m_points;
    if (!c00.Alloc(store, GridPC(g, h), map) || !c01.Alloc(store, GridPC(g, h + 1), map) ||
        !c10.Alloc(store, GridPC(g + 1, h), map) || !c11.Alloc(store, GridPC(g + 1, h + 1), map))
        return none;

    // The interval ends; a wrapping interval starts one period back, which names the same
    // place on the closed surface: it is evaluated inside the valid range.
    auto inRange = [](BKnot<T> const& knot, bool closed, T t) {
        T const a = knot.StartT();
        T const b = knot.EndT();
        if (closed && t < a) t += b - a;
        if (closed && t > b) t -= b - a;
        return t;
    };
    Vec2<T> ru;
    Vec2<T> rv;
    m_knot_u.CalcIsoRange(ru, m_iso_u, g);
    m_knot_v.CalcIsoRange(rv, m_iso_v, h);
    Vec3<T> sLoU, sHiU, sLoV, sHiV;
    CalcPnt(sLoU, inRange(m_knot_u, m_closed_u, ru.x), fp.m_v);
    CalcPnt(sHiU, inRange(m_knot_u, m_closed_u, ru.y), fp.m_v);
    CalcPnt(sLoV, fp.m_u, inRange(m_knot_v, m_closed_v, rv.x));
    CalcPnt(sHiV, fp.m_u, inRange(m_knot_v, m_closed_v, rv.y));
    T const dLoU = sLoU.Dist(p);
    T const dHiU = sHiU.Dist(p);
    T const dLoV = sLoV.Dist(p);
    T const dHiV = sHiV.Dist(p);
    // Both ends at the point (a collapsed interval) leave the weight at the low corner.
    T s = dLoU + dHiU > T(0) ? dLoU / (dLoU + dHiU) : T(0);
    T r = dLoV + dHiV > T(0) ? dLoV / (dLoV + dHiV) : T(0);
    if (s > T(1)) s = T(1);
    if (r > T(1)) r = T(1);
    res.m_uv = c00.m_uv * ((T(1) - s) * (T(1) - r)) + c01.m_uv * ((T(1) - s) * r) +
               c10.m_uv * (s * (T(1) - r)) + c11.m_uv * (s * r);
    return res;
}

#define GRID_SURFACE_SNAP_INSTANCE(T)                                                              \
    template void GridSurface<T>::CalcSnap(Container<EventPick<T>>&, Event<T> const&, f_SnapMask,  \
                                           int, T) const;                                          \
    template GeomPick<T>* GridSurface<T>::CalcElemPick(int) const;                                 \
    template GeomPick<T>* GridSurface<T>::CalcElemEdgPick(EdgTopo const&) const;                   \
    template bool GridSurface<T>::IsPtOverlap(PntTopo const&) const;                               \
    template bool GridSurface<T>::CalcSurfNorm(Vec3<T>&) const;                                    \
    template bool GridSurface<T>::CalcSurfRayI(BRay<T>&) const;                                    \
    template bool GridSurface<T>::CalcRayNorm(BRay<T>&, T, T) const;                               \
    template bool GridSurface<T>::CalcTan(BRay<T>&, BRay<T>&, T, T) const;                         \
    template void GridSurface<T>::CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const;            \
    template void GridSurface<T>::CalcEdgTtUV(T&, T&, int, T) const;                               \
    template bool GridSurface<T>::CalcEdgTPerpIn(BRay<T>&, EdgTopo const&, T) const;               \
    template bool GridSurface<T>::CalcEdgMidPerpIn(BRay<T>&, EdgTopo const&) const;                \
    template bool GridSurface<T>::IteratePnt(SurFoot<T, Vec3<T>>&, Vec3<T> const&,                 \
                                             Range<T> const&) const;                               \
    template bool GridSurface<T>::IterateRay(SurFoot<T, Vec3<T>>&, BRay<T> const&, T) const;       \
    template bool GridSurface<T>::IterateRay(DynamicArray<SurFoot<T, Vec3<T>>>&, BRay<T> const&,   \
                                             T) const;                                             \
    template PntUv<T> GridSurface<T>::CalcInterpPntUv(Vec3<T> const&, int) const;

GRID_SURFACE_SNAP_INSTANCE(double)
GRID_SURFACE_SNAP_INSTANCE(float)

// Foot points and ray hits on grid surfaces: the two distance functors of the grid minimiser,
// the window searches that drive them, the iso-curve searches, the border classification of a
// grid position and the point-in-loops test.

#include "base/BRay.h"
#include "base/Range.h"
#include "base/Vec2.h"
#include "geom/curve/CutCurve.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/IterPntExt.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurFoot.h"
#include "geom/surface/NSurfIsoDistF.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Centre and half diagonal of the box of four points.
template <class T>
void CornerSphere(Vec3<T>& c, T& r, Vec3<T> const& a, Vec3<T> const& b, Vec3<T> const& d,
                  Vec3<T> const& e) {
    Vec3<T> lo = a;
    Vec3<T> hi = a;
    for (Vec3<T> const* q : {&b, &d, &e})
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], (*q)[k]);
            hi[k] = std::max(hi[k], (*q)[k]);
        }
    c = (lo + hi) * T(0.5);
    r = hi.Dist(lo) * T(0.5);
}

// Writes position, parameter and distance into a cut record, allocating its position when it
// has none.
template <class T>
void PutCut(SegCutLeg<T>& out, Vec3<T> const& p, T t, T dist) {
    if (out.pos.m_obj)
        *out.pos.m_obj = p;
    else
        out.pos.m_obj = new Vec3<T>(p);
    out.t = t;
    out.dist = dist;
}

template <class T>
void PutFoot(SurFoot<T, Vec3<T>>& out, IterPosDistFunctor2<T> const& f) {
    out.m_u = f.u;
    out.m_v = f.v;
    out.m_dist = f.dist;
    out.m_pnt = f.pos;
}

// One sample of a distance functor: the surface point at (u, v), and its distance from the
// functor's target as dist measures it. Both functors differ only in that measure.
template <class T, class S, class Dist>
void Sample(IterPosDistFunctor2<T>& f, S const& surface, T u, T v, Dist const& dist) {
    surface.CalcPnt(f.pos, u, v);
    f.u = u;
    f.v = v;
    f.dist = dist(f.pos);
}

// The window search of both foot kinds: 25 distance functors of kind F, each given its
// problem by pose, driven over the window [lo, hi] by the grid minimiser; the foot takes the
// centre sample whatever the result.
template <class F, class T, class Pose>
bool IterateSurfWindow(SurFoot<T, Vec3<T>>& out, Vec2<T> const& lo, Vec2<T> const& hi,
                       Pose const& pose) {
    F f[25];
    for (auto& g : f) pose(g);
    bool const ok = IterPnt<T>::IterateGrid25PntMin(f, lo, hi);
    PutFoot(out, f[12]);
    return ok;
}

} // namespace

// ---- Point functor ------------------------------------------------------------------------

template <class T, class S>
void NSurfPntDistF<T, S>::Calculate(T u_, T v_) {
    Sample(*this, *surface, u_, v_, [this](Vec3<T> const& q) { return target->Dist(q); });
}

template <class T, class S>
T NSurfPntDistF<T, S>::CalculateEdgDist(IterPosDistFunctor2<T> const& other) const {
    return target->DistEdg(this->pos, other.pos);
}

template <class T, class S>
bool NSurfPntDistF<T, S>::IsInRange(IterPosDistFunctor2<T> const& c00,
                                    IterPosDistFunctor2<T> const& c40,
                                    IterPosDistFunctor2<T> const& c04,
                                    IterPosDistFunctor2<T> const& c44) const {
    Vec3<T> c;
    T r;
    CornerSphere(c, r, c00.pos, c40.pos, c04.pos, c44.pos);
    T const e = c.Dist(*target);
    return e + r >= range->min && e - r <= range->max;
}

// ---- Ray functor --------------------------------------------------------------------------

template <class T, class S>
void NSurfRayDistF<T, S>::Calculate(T u_, T v_) {
    Sample(*this, *surface, u_, v_, [this](Vec3<T> const& q) { return ray->Dist(q); });
}

template <class T, class S>
T NSurfRayDistF<T, S>::CalculateEdgDist(IterPosDistFunctor2<T> const& other) const {
    return ray->DistEdge(this->pos, other.pos);
}

template <class T, class S>
bool NSurfRayDistF<T, S>::IsInRange(IterPosDistFunctor2<T> const& c00,
                                    IterPosDistFunctor2<T> const& c40,
                                    IterPosDistFunctor2<T> const& c04,
                                    IterPosDistFunctor2<T> const& c44) const {
    Vec3<T> c;
    T r;
    CornerSphere(c, r, c00.pos, c40.pos, c04.pos, c44.pos);
    return ray->Dist(c) - r <= tol;
}

// ---- Window searches ----------------------------------------------------------------------

template <class T, class S>
bool IterateSurfPntFnc(SurFoot<T, Vec3<T>>& out, Vec3<T> const& p, S const& surface,
                       Vec2<T> const& lo, Vec2<T> const& hi, Range<T> const& range) {
    using F = NSurfPntDistF<T, S>;
    return IterateSurfWindow<F>(out, lo, hi, [&](F& g) {
        g.surface = &surface;
        g.target = &p;
        g.range = &range;
    });
}

template <class T, class S>
bool IterateSurfRayFnc(SurFoot<T, Vec3<T>>& out, BRay<T> const& ray, S const& surface,
                       Vec2<T> const& lo, Vec2<T> const& hi, T tol) {
    using F = NSurfRayDistF<T, S>;
    return IterateSurfWindow<F>(out, lo, hi, [&](F& g) {
        g.surface = &surface;
        g.ray = &ray;
        g.tol = tol;
    });
}

// ---- Iso-curve searches -------------------------------------------------------------------

namespace {

// The running parameter and position of the point at fraction t of the straight iso segment
// p0 (at a) - p1 (at b). The fraction is clamped to [0, 1], so that the point stays on the
// segment and the parameter in [a, b]; a fraction that is not a number (degenerate data) falls
// to the end b, as a ray parallel to the segment does.
template <class T>
T StraightPoint(Vec3<T>& q, Vec3<T> const& p0, Vec3<T> const& p1, T a, T b, T t) {
    if (!(t == t)) t = T(1);
    t = std::max(T(0), std::min(T(1), t));
    q = p0 + (p1 - p0) * t;
    if (t == T(1)) return b;
    return a + (b - a) * t;
}

// The shared body of the four searches. F is the iso functor with its problem fields set by
// prep; straight tells whether the running direction has exactly two control points; frac
// gives the fraction along p0-p1 for the straight shortcut and dist the functor's distance of
// a point.
template <class T, class F, class Prep, class Frac>
bool IterateIso(SegCutLeg<T>& out, GridSurface<T> const& s, bool isoU, bool straight, T a, T b,
                T fixed, Prep const& prep, Frac const& frac) {
    F f[5];
    for (auto& g : f) {
        g.surface = &s;
        g.fixed = fixed;
        prep(g);
    }
    if (straight) {
        Vec3<T> p0;
        Vec3<T> p1;
        if (isoU) {
            s.CalcPnt(p0, fixed, a);
            s.CalcPnt(p1, fixed, b);
        } else {
            s.CalcPnt(p0, a, fixed);
            s.CalcPnt(p1, b, fixed);
        }
        Vec3<T> q;
        T const t = StraightPoint(q, p0, p1, a, b, frac(f[0], p0, p1));
        f[0].pos = q;
        T const d = f[0].Dist(q);
        PutCut(out, q, t, d);
        return d <= f[0].tol;
    }
    if (!IterPnt<T>::Iterate5PntMin(f, a, b)) return false;
    PutCut(out, f[2].pos, f[2].t, f[2].value);
    return true;
}

// The fraction along p0-p1 of the point nearest to p in the view-plane coordinates ix and iy:
// the cursor point of an orthographic view has no meaningful depth, so projecting it in three
// dimensions (ProjectionPntToLine2PntORTHO) would slide the foot along a segment that runs in
// depth and miss a point that lies on the segment as seen. 0 when the segment is a point in
// the view plane.
template <class T>
T ViewPlaneFraction(Vec3<T> const& p, Vec3<T> const& p0, Vec3<T> const& p1, int ix, int iy) {
    T const dx = p1[ix] - p0[ix];
    T const dy = p1[iy] - p0[iy];
    T const len2 = dx * dx + dy * dy;
    if (!(len2 > T(0))) return T(0);
    return ((p[ix] - p0[ix]) * dx + (p[iy] - p0[iy]) * dy) / len2;
}

// The ray functor with its distance of a point.
template <class T, bool U>
struct IsoRayF : NSurfIsoRayDistF<T, U> {
    T Dist(Vec3<T> const& q) const { return this->ray->Dist(q); }
};

template <class T, bool U>
struct IsoAxisF : NSurfIsoPntDistAxisF<T, U> {
    T Dist(Vec3<T> const& q) const { return this->PlaneDist(q); }
};

} // namespace

template <class T>
bool GridSurface<T>::IterateFootPntIsoU(SegCutLeg<T>& out, BRay<T> const& ray, T a, T b, T u,
                                        T tol) const {
    return IterateIso<T, IsoRayF<T, true>>(
        out, *this, true, CountV() == 2, a, b, u,
        [&](IsoRayF<T, true>& g) {
            g.ray = &ray;
            g.tol = tol;
        },
        [&](IsoRayF<T, true> const&, Vec3<T> const& p0, Vec3<T> const& p1) {
            return ray.ProjectRayToEdge(p0, p1);
        });
}

template <class T>
bool GridSurface<T>::IterateFootPntIsoV(SegCutLeg<T>& out, BRay<T> const& ray, T a, T b, T v,
                                        T tol) const {
    return IterateIso<T, IsoRayF<T, false>>(
        out, *this, false, CountU() == 2, a, b, v,
        [&](IsoRayF<T, false>& g) {
            g.ray = &ray;
            g.tol = tol;
        },
        [&](IsoRayF<T, false> const&, Vec3<T> const& p0, Vec3<T> const& p1) {
            return ray.ProjectRayToEdge(p0, p1);
        });
}

template <class T>
bool GridSurface<T>::IterateFootPntAxisIsoU(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T a,
                                            T b, T u, T tol) const {
    return IterateIso<T, IsoAxisF<T, true>>(
        out, *this, true, CountV() == 2, a, b, u,
        [&](IsoAxisF<T, true>& g) {
            g.point = &p;
            g.SetAxis(axis);
            g.tol = tol;
        },
        [&](IsoAxisF<T, true> const& g, Vec3<T> const& p0, Vec3<T> const& p1) {
            return ViewPlaneFraction(p, p0, p1, g.ix, g.iy);
        });
}

template <class T>
bool GridSurface<T>::IterateFootPntAxisIsoV(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T a,
                                            T b, T v, T tol) const {
    return IterateIso<T, IsoAxisF<T, false>>(
        out, *this, false, CountU() == 2, a, b, v,
        [&](IsoAxisF<T, false>& g) {
            g.point = &p;
            g.SetAxis(axis);
            g.tol = tol;
        },
        [&](IsoAxisF<T, false> const& g, Vec3<T> const& p0, Vec3<T> const& p1) {
            return ViewPlaneFraction(p, p0, p1, g.ix, g.iy);
        });
}

// ---- Border classification ----------------------------------------------------------------

template <class T>
void GridSurface<T>::CalcPnt_SurfPntI(SIEP& out, int i, int j, int elem) const {
    int const nU = CountU();
    int const nV = CountV();
    out.m_elem = elem;
    out.m_zero = 0;
    int border = -1;
    int pos = -1;
    if (i == 0 && j == 0) {
        border = 0;
        pos = 0;
    } else if (i == 0 && j > 0) {
        border = 3;
        pos = nV - 1 - j;
    } else if (i > 0 && i == nU - 1) {
        if (j == nV - 1) {
            border = 2;
            pos = 0;
        } else {
            border = 1;
            pos = j;
        }
    } else if (i > 0 && i < nU - 1 && j == 0) {
        border = 0;
        pos = i;
    } else if (i > 0 && i < nU - 1 && j == nV - 1) {
        border = 2;
        pos = nU - 1 - i;
    }
    out.m_border = border;
    out.m_pos = pos;
}

// ---- Point inside loops -------------------------------------------------------------------

template <class T, class C>
bool IsPntInsideCurLoopsFnc(Vec3<T> const& p, Container<C> const& loops, e_PAxis axis, T tol) {
    if (loops.Length() == 0) return false;
    C const* outline = loops[0];
    if (!outline) return false;
    if (!outline->m_box.IsPntInside(p, tol)) return false;
    for (int k = 0; k < loops.Length(); ++k) {
        C const* loop = loops[k];
        if (!loop) continue; // a missing hole cuts nothing away
        CutCurveLeg<T> cut(*loop);
        bool const inside = cut.IsPntInsideBB(p, axis, tol);
        if (k == 0 ? !inside : inside) return false;
    }
    return true;
}

// ---- Instances ----------------------------------------------------------------------------

#define VEMRO_FOOT_INSTANCES(T, S)                                                                 \
    template bool IterateSurfPntFnc<T, S>(SurFoot<T, Vec3<T>>&, Vec3<T> const&, S const&,          \
                                          Vec2<T> const&, Vec2<T> const&, Range<T> const&);        \
    template bool IterateSurfRayFnc<T, S>(SurFoot<T, Vec3<T>>&, BRay<T> const&, S const&,          \
                                          Vec2<T> const&, Vec2<T> const&, T);
VEMRO_FOOT_INSTANCES(double, GridSurface<double>)
VEMRO_FOOT_INSTANCES(float, GridSurface<float>)
VEMRO_FOOT_INSTANCES(double, NurbsSurface<double>)
VEMRO_FOOT_INSTANCES(float, NurbsSurface<float>)
#undef VEMRO_FOOT_INSTANCES

#define VEMRO_FOOT_MEMBERS(T)                                                                      \
    template bool GridSurface<T>::IterateFootPntIsoU(SegCutLeg<T>&, BRay<T> const&, T, T, T, T)    \
        const;                                                                                     \
    template bool GridSurface<T>::IterateFootPntIsoV(SegCutLeg<T>&, BRay<T> const&, T, T, T, T)    \
        const;                                                                                     \
    template bool GridSurface<T>::IterateFootPntAxisIsoU(SegCutLeg<T>&, Vec3<T> const&, e_PAxis,   \
                                                         T, T, T, T) const;                        \
    template bool GridSurface<T>::IterateFootPntAxisIsoV(SegCutLeg<T>&, Vec3<T> const&, e_PAxis,   \
                                                         T, T, T, T) const;                        \
    template void GridSurface<T>::CalcPnt_SurfPntI(SIEP&, int, int, int) const;                    \
    template bool IsPntInsideCurLoopsFnc<T, NurbsCurve<T>>(                                        \
        Vec3<T> const&, Container<NurbsCurve<T>> const&, e_PAxis, T);                              \
    template bool IsPntInsideCurLoopsFnc<T, BaseCurve<T>>(                                         \
        Vec3<T> const&, Container<BaseCurve<T>> const&, e_PAxis, T);
VEMRO_FOOT_MEMBERS(double)
VEMRO_FOOT_MEMBERS(float)
#undef VEMRO_FOOT_MEMBERS

template class NSurfPntDistF<double, GridSurface<double>>;
template class NSurfPntDistF<float, GridSurface<float>>;
template class NSurfPntDistF<double, NurbsSurface<double>>;
template class NSurfPntDistF<float, NurbsSurface<float>>;
template class NSurfRayDistF<double, GridSurface<double>>;
template class NSurfRayDistF<float, GridSurface<float>>;
template class NSurfRayDistF<double, NurbsSurface<double>>;
template class NSurfRayDistF<float, NurbsSurface<float>>;

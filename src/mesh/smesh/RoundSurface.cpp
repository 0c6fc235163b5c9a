#include "mesh/smesh/RoundSurface.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "base/Range.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/IterPnt.h"
#include "geom/segment/IterPntExt.h"
#include "geom/segment/LenArc.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurFoot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

template <class T>
T MidKnot(BKnot<T> const& k) {
    return (k.StartT() + k.EndT()) * T(0.5);
}

// The knot vector across edge e: U for edges 1 and 3, V for edges 0 and 2.
template <class T>
BKnot<T> const& AcrossKnot(NurbsSurface<T> const& s, int e) {
    return (e == 1 || e == 3) ? s.m_knot_u : s.m_knot_v;
}

// The knot vector along edge e.
template <class T>
BKnot<T> const& AlongKnot(NurbsSurface<T> const& s, int e) {
    return (e == 1 || e == 3) ? s.m_knot_v : s.m_knot_u;
}

template <class T>
Vec3<T> UnitOrZero(Vec3<T> const& v) {
    T const l = v.Length();
    return l > T(0) ? v * (T(1) / l) : Vec3<T>(T(0), T(0), T(0));
}

// The iso parameters of one direction of the other surface: every span boundary, the last one
// left out where the direction is closed.
template <class T>
void SpanIso(DynamicArray<T>& out, BKnot<T> const& k, bool closed) {
    k.Calc5IsoT(out, 1, closed, e_IsoRangeOpenEnd);
}

// Three functors of one kind made alike: the low end, middle and high end of a bisection.
template <class F, class... A>
void MakeThree(Container<F>& w, A const&... args) {
    for (int k = 0; k < 3; ++k)
        w.m_items = MoveItemToCont(w.m_items, w.m_count, w.m_capacity, new F(args...), 3);
}

// Whether the NURBS face lies in front of the plane next to edge e (its across axis at the
// middle of the edge points along the plane's normal): with the normals taken on one side of
// the faces, both then face into the fold.
template <class T>
bool NormalsIntoFold(CSys<T> const& edgeFrame, BRay<T> const& plane) {
    return plane.direction.Dot(edgeFrame.j) > T(0);
}

template <class T>
bool IsValidEdge(NurbsSurface<T> const& s, int e) {
    (void)s;
    return e >= 0 && e <= 3;
}

} // namespace

// ---- Functors -------------------------------------------------------------------------------

template <class T>
Vec2<T> IterCrossF<T>::CrossUV(T t) const {
    if (edge == 1 || edge == 3) return Vec2<T>(t, MidKnot(surface.m_knot_v));
    return Vec2<T>(MidKnot(surface.m_knot_u), t);
}

template <class T>
void IterCrossF<T>::Copy(IterVal<T> const& other) {
    IterVal<T>::Copy(other);
    lastUV = static_cast<IterCrossF const&>(other).lastUV;
}

template <class T>
IterChamFlatF<T>::IterChamFlatF(NurbsSurface<T> const& s, int e, BRay<T> const& p, T d)
    : IterCrossF<T>(s, e), plane(p), dist(d) {
    CSys<T> cs;
    s.CalcEdgCSys(cs, e, MidKnot(AlongKnot(s, e)));
    D = UnitOrZero(p.direction - cs.k);
    // On a fold the normals face into, the chord runs the other way.
    if (NormalsIntoFold(cs, p)) D = D * T(-1);
}

template <class T>
std::pair<bool, T> IterChamFlatF<T>::CalcVal(T t) {
    this->lastUV = this->CrossUV(t);
    Vec3<T> P;
    this->surface.CalcPnt(P, this->lastUV.x, this->lastUV.y);
    // A ray parallel to the plane gives 0, which never matches a chamfer length.
    return {true, BRay<T>(P, D).IntersectRayPlane(plane)};
}

template <class T>
IterFilletFlatF<T>::IterFilletFlatF(NurbsSurface<T> const& s, int e, BRay<T> const& p, T r)
    : IterCrossF<T>(s, e), plane(p), radius(r), side(T(-1)) {
    CSys<T> cs;
    s.CalcEdgCSys(cs, e, MidKnot(AlongKnot(s, e)));
    if (NormalsIntoFold(cs, p)) side = T(1);
}

template <class T>
void IterFilletFlatF<T>::Copy(IterVal<T> const& other) {
    IterCrossF<T>::Copy(other);
    C = static_cast<IterFilletFlatF const&>(other).C;
}

template <class T>
std::pair<bool, T> IterFilletFlatF<T>::CalcVal(T t) {
    this->lastUV = this->CrossUV(t);
    BRay<T> pn;
    this->surface.CalcRayNorm(pn, this->lastUV.x, this->lastUV.y);
    C = pn.origin + pn.direction * (radius * side);
    Vec3<T> const& n = plane.direction;
    T const nn = n.Dot(n);
    if (!(nn > T(0))) return {true, std::numeric_limits<T>::max()};
    return {true, std::abs((C - plane.origin).Dot(n) / nn)};
}

template <class T>
IterFilletUVF<T>::IterFilletUVF(NurbsSurface<T> const& s, NurbsSurface<T> const& o, int e, T r,
                                T tol_, T side_)
    : IterCrossF<T>(s, e), other(o), radius(r), tol(tol_), side(side_) {
    SpanIso(isoU, o.m_knot_u, o.m_closed_u);
    SpanIso(isoV, o.m_knot_v, o.m_closed_v);
}

template <class T>
void IterFilletUVF<T>::Copy(IterVal<T> const& o) {
    IterCrossF<T>::Copy(o);
    auto const& f = static_cast<IterFilletUVF const&>(o);
    C = f.C;
    footUV = f.footUV;
}

template <class T>
std::pair<bool, T> IterFilletUVF<T>::CalcVal(T t) {
    this->lastUV = this->CrossUV(t);
    BRay<T> pn;
    this->surface.CalcRayNorm(pn, this->lastUV.x, this->lastUV.y);
    C = pn.origin + pn.direction * (radius * side);
    // The distance range prunes the cells of the other surface that cannot hold the foot.
    // Its lower end is 0, not the radius less the tolerance: a sample is then valid wherever
    // the ball centre lies within the radius of the other surface, the bisection trims its
    // interval to that valid part, and the last valid sample next to the boundary is the
    // cross-section. The upper end lies half the tolerance above the radius, so that this
    // sample lies within the tolerance of the radius. Bounded to the radius plus or minus the
    // tolerance, almost every sample was invalid and a fillet was found only by chance.
    Range<T> const range(T(0), radius + tol * T(0.5));
    for (int i = 1; i < isoU.Length(); ++i)
        for (int j = 1; j < isoV.Length(); ++j) {
            SurFoot<T, Vec3<T>> foot;
            if (!IterateSurfPntFnc<T, NurbsSurface<T>>(foot, C, other,
                                                       Vec2<T>(isoU[i - 1], isoV[j - 1]),
                                                       Vec2<T>(isoU[i], isoV[j]), range))
                continue;
            footUV = Vec2<T>(foot.m_u, foot.m_v);
            return {true, foot.m_pnt.Dist(C)};
        }
    return {false, std::numeric_limits<T>::max()};
}

template <class T>
IterChamUVF<T>::IterChamUVF(NurbsSurface<T> const& s, NurbsSurface<T> const& o, int e, int otherE,
                            T d, T tol_)
    : IterCrossF<T>(s, e), other(o), dist(d), tol(tol_) {
    CSys<T> a;
    CSys<T> b;
    s.CalcEdgCSys(a, e, MidKnot(AlongKnot(s, e)));
    if (otherE >= 0 && otherE <= 3) o.CalcEdgCSys(b, otherE, MidKnot(AlongKnot(o, otherE)));
    D = UnitOrZero(b.j - a.j);
    SpanIso(isoU, o.m_knot_u, o.m_closed_u);
    SpanIso(isoV, o.m_knot_v, o.m_closed_v);
}

template <class T>
void IterChamUVF<T>::Copy(IterVal<T> const& o) {
    IterCrossF<T>::Copy(o);
    footUV = static_cast<IterChamUVF const&>(o).footUV;
}

template <class T>
std::pair<bool, T> IterChamUVF<T>::CalcVal(T t) {
    this->lastUV = this->CrossUV(t);
    Vec3<T> P;
    this->surface.CalcPnt(P, this->lastUV.x, this->lastUV.y);
    BRay<T> const ray(P, D);
    for (int i = 1; i < isoU.Length(); ++i)
        for (int j = 1; j < isoV.Length(); ++j) {
            SurFoot<T, Vec3<T>> foot;
            if (!IterateSurfRayFnc<T, NurbsSurface<T>>(foot, ray, other,
                                                       Vec2<T>(isoU[i - 1], isoV[j - 1]),
                                                       Vec2<T>(isoU[i], isoV[j]), tol))
                continue;
            footUV = Vec2<T>(foot.m_u, foot.m_v);
            return {true, foot.m_pnt.Dist(P)};
        }
    return {false, std::numeric_limits<T>::max()};
}

// ---- RoundSurface ---------------------------------------------------------------------------

namespace {

// The intervals between the Greville parameters across edge e; reversed for the flat-face
// searches from edges 1 and 2, so that every search starts next to the edge.
template <class T>
void CrossIntervals(DynamicArray<Range<T>>& out, NurbsSurface<T> const& s, int e, bool fromEdge) {
    AcrossKnot(s, e).LegacyIsoRangesT(out, fromEdge && (e == 1 || e == 2));
}

// The distance from x to the edge curve; false when no foot is found.
template <class T>
bool DistToEdge(T& out, BaseSegment<T> const& edgeCur, Vec3<T> const& x) {
    SegCutLeg<T> cut;
    T const big = std::numeric_limits<T>::max();
    if (!edgeCur.IteratePnt(cut, x, big, T(0))) return false;
    out = cut.dist;
    return true;
}

// Whether the ball of radius r about centre c meets the surface at uv along the surface's
// normal there: the part of (c - foot) across the normal is at most the larger of the
// tolerance and a thousandth of the radius (the foot is searched to a sampled accuracy).
template <class T>
bool TouchesAlongNormal(NurbsSurface<T> const& s, Vec2<T> const& uv, Vec3<T> const& c, T r, T tol) {
    BRay<T> n;
    if (!s.CalcRayNorm(n, uv.x, uv.y)) return false;
    Vec3<T> const v = c - n.origin;
    Vec3<T> const across = v - n.direction * v.Dot(n.direction);
    return across.Length() <= std::max(tol, r * T(1e-3));
}

} // namespace

template <class T>
T RoundSurface<T>::CalculateFilletFlat(Vec3<T> const& n1, Vec3<T> const& n2, T r) {
    T const a = n1.Angle(n2);
    // Faces folded back onto each other (normals opposed) would need an infinite setback: they
    // are left unrounded, as nearly flat joints are.
    if (a < T(0.001) || a > T(std::numbers::pi) - T(0.001)) return T(0);
    return r / std::tan(T(std::numbers::pi / 2) - a / T(2));
}

template <class T>
bool RoundSurface<T>::CalculateChamferIsoFlat(Vec2<T>& uv, T& setback, NurbsSurface<T> const& s,
                                              int e, BRay<T> const& plane,
                                              BaseSegment<T> const& edgeCur, T d, T tol) {
    if (tol > d || !IsValidEdge(s, e)) return false;
    DynamicArray<Range<T>> ranges;
    CrossIntervals(ranges, s, e, true);
    if (ranges.Length() == 0) return false;
    Container<IterChamFlatF<T>> w;
    MakeThree(w, s, e, plane, d);
    for (int k = 0; k < ranges.Length(); ++k) {
        auto const& f = IterPnt<T>::Iterate3Value(w, ranges[k].min, ranges[k].max, d, tol, T(0));
        if (!f.valid) continue;
        uv = f.lastUV;
        if (!(std::abs(f.value - d) < tol)) continue;
        Vec3<T> P;
        s.CalcPnt(P, f.lastUV.x, f.lastUV.y);
        Vec3<T> X;
        if (!BRay<T>(P, f.D).IntersectRayPlane(X, plane.origin, plane.direction)) continue;
        if (DistToEdge(setback, edgeCur, X)) return true;
    }
    return false;
}

template <class T>
bool RoundSurface<T>::CalculateFilletIsoFlat(Vec3<T>& centre, Vec2<T>& uv, T& setback,
                                             NurbsSurface<T> const& s, int e, BRay<T> const& plane,
                                             BaseSegment<T> const& edgeCur, T r, T tol) {
    if (tol > r || !IsValidEdge(s, e)) return false;
    DynamicArray<Range<T>> ranges;
    CrossIntervals(ranges, s, e, true);
    if (ranges.Length() == 0) return false;
    Container<IterFilletFlatF<T>> w;
    MakeThree(w, s, e, plane, r);
    Vec3<T> const& n = plane.direction;
    T const nn = n.Dot(n);
    if (!(nn > T(0))) return false;
    for (int k = 0; k < ranges.Length(); ++k) {
        auto const& f = IterPnt<T>::Iterate3Value(w, ranges[k].min, ranges[k].max, r, tol, T(0));
        if (!f.valid) continue;
        uv = f.lastUV;
        centre = f.C;
        if (!(std::abs(f.value - r) < tol)) continue;
        // Where the ball touches the flat face.
        Vec3<T> const X = f.C - n * ((f.C - plane.origin).Dot(n) / nn);
        if (DistToEdge(setback, edgeCur, X)) return true;
    }
    return false;
}

template <class T>
bool RoundSurface<T>::CalculateFilletIsoNurbs(Vec3<T>& /*pnt*/, Vec2<T>& uv,
                                              NurbsSurface<T> const& s, int e,
                                              NurbsSurface<T> const& other, T r, T tol) {
    if (tol > r || !IsValidEdge(s, e)) return false;
    DynamicArray<Range<T>> ranges;
    CrossIntervals(ranges, s, e, false);
    if (ranges.Length() == 0) return false;
    // The ball behind the surface first; on a fold concave for the surface's normal that ball
    // lies outside the fold and never touches the other face, and the ball in front of the
    // surface is the one inside the fold.
    for (T const side : {T(-1), T(1)}) {
        Container<IterFilletUVF<T>> w;
        MakeThree(w, s, other, e, r, tol, side);
        for (int k = 0; k < ranges.Length(); ++k) {
            auto const& f =
                IterPnt<T>::Iterate3Value(w, ranges[k].min, ranges[k].max, r, tol, T(0));
            // The bisection hands back its best sample even where no sample reached the
            // radius: only a sample that did is a cross-section.
            if (!f.valid || !(std::abs(f.value - r) < tol)) continue;
            // The foot search keeps to the other surface, so its nearest point may be a
            // border point that the ball does not touch: on a fold concave for the normals,
            // the ball behind the surface keeps the radius from the other surface at the
            // shared edge itself, its foot being that edge. Only a ball that meets the other
            // surface along that surface's normal touches it.
            if (!TouchesAlongNormal(other, f.footUV, f.C, r, tol)) continue;
            uv = f.lastUV;
            return true;
        }
    }
    return false;
}

template <class T>
bool RoundSurface<T>::CalculateChamferIsoNurbs(Vec2<T>& uv, Vec2<T>& otherUv,
                                               NurbsSurface<T> const& s,
                                               NurbsSurface<T> const& other, int e, int otherE, T d,
                                               T tol) {
    if (tol > d || !IsValidEdge(s, e)) return false;
    DynamicArray<Range<T>> ranges;
    CrossIntervals(ranges, s, e, false);
    if (ranges.Length() == 0) return false;
    Container<IterChamUVF<T>> w;
    MakeThree(w, s, other, e, otherE, d, tol);
    for (int k = 0; k < ranges.Length(); ++k) {
        auto const& f = IterPnt<T>::Iterate3Value(w, ranges[k].min, ranges[k].max, d, tol, T(0));
        if (!f.valid || !(std::abs(f.value - d) < tol)) continue;
        uv = f.lastUV;
        otherUv = f.footUV;
        return true;
    }
    return false;
}

template <class T>
T RoundSurface<T>::CalculateBlend(NurbsSurface<T> const& s, int e, T d) {
    if (e < 0 || e > 3 || e >= s.m_edge_segs.Length() || s.m_edge_segs[e] == nullptr) return T(0);
    T const t = s.m_edge_segs[e]->MidT();
    NurbsSegment<T> iso;
    if (s.CalcIsoSeg(iso, e, t) < 0) return T(0);
    Container<LenArc<T, BaseSegment<T>>> cache;
    LenArc<T, BaseSegment<T>>::AllocLen(cache, iso, iso.m_knot, T(1e-10));
    if (e == 0 || e == 3) return LenArc<T, BaseSegment<T>>::CalcLengthT(cache, iso, d);
    T const L = LenArc<T, BaseSegment<T>>::CalcLength(cache, iso);
    T const x = LenArc<T, BaseSegment<T>>::CalcLengthT(cache, iso, L - d);
    return iso.EndT() - (x - iso.StartT());
}

template class IterCrossF<double>;
template class IterChamFlatF<double>;
template class IterFilletFlatF<double>;
template class IterFilletUVF<double>;
template class IterChamUVF<double>;
template class RoundSurface<double>;

// The frame and query members of BaseSegment<T>: tangent rays at named ends, perpendiculars and
// offset points (optionally in a local frame), parameter clamping, arc centres, the plane
// normal of a chain, edge spots for rounding rails, pick moves to the segment ends, and
// comparisons of control points. Written once for every kind on top of the virtual interface.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Line.h"
#include "base/LinePlaneNorm.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/EdgSpot.h"

#include <cmath>
#include <numbers>

namespace {

// The tolerance (radians) of the plane normals of chains, in both instances.
constexpr double c_surfNormTol = 0.001;

template <class T>
Vec3<T> Zero3() {
    return Vec3<T>(T(0), T(0), T(0));
}

// Position of control point i.
template <class T>
Vec3<T> Cp(BaseSegment<T> const& s, int i) {
    Vec3<T> p;
    s.CalcCp(p, i);
    return p;
}

// Whether every coordinate that counts differs by strictly less than tol (NaN never matches):
// for the view axes 0 to 5 the two view-plane coordinates, otherwise all three.
template <class T>
bool IsCloseCoords(Vec3<T> const& a, Vec3<T> const& b, int axis, T tol) {
    if (axis >= 0 && axis <= 5) {
        int const u = s_xpaxis[axis];
        int const v = s_ypaxis[axis];
        return std::fabs(a[u] - b[u]) < tol && std::fabs(a[v] - b[v]) < tol;
    }
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Whether control points a(j) and b(map(j)) agree for every j: the two end positions of
// two-point segments, the homogeneous points of any other.
template <class T, class Map>
bool IsEqualCp(BaseSegment<T> const& a, BaseSegment<T> const& b, T tol, Map map) {
    int const n = a.Count();
    if (n != b.Count()) return false;
    if (n == 2) {
        // Ends only, each coordinate strictly closer than tol.
        return IsCloseCoords(Cp(a, 0), Cp(b, map(0)), -1, tol) &&
               IsCloseCoords(Cp(a, 1), Cp(b, map(1)), -1, tol);
    }
    for (int j = 0; j < n; ++j) {
        Vec4<T> pa;
        Vec4<T> pb;
        a.CalcPw4(pa, j);
        b.CalcPw4(pb, map(j));
        // A difference equal to tol passes; one that is not a number does not.
        if (!(std::fabs(pa.x - pb.x) <= tol) || !(std::fabs(pa.y - pb.y) <= tol) ||
            !(std::fabs(pa.z - pb.z) <= tol) || !(std::fabs(pa.w - pb.w) <= tol))
            return false;
    }
    return true;
}

} // namespace

template <class T>
void BaseSegment<T>::CalcTan(BRay<T>& out, e_TanPos pos) const {
    switch (pos) {
    case e_TanStart:
    case e_TanStartFwd:
    case e_TanStartRev:
        CalcTan(out, StartT());
        break;
    case e_TanMid:
        CalcTan(out, MidT());
        break;
    case e_TanEnd:
    case e_TanEndRev:
    case e_TanEndFwd:
        CalcTan(out, EndT());
        break;
    default:
        return;
    }
    if (pos == e_TanStartRev || pos == e_TanEndRev) out.direction = -out.direction;
}

template <class T>
void BaseSegment<T>::CalcPerp(BRay<T>& out, T t, Vec3<T> const& normal, e_CwAcw const& side) const {
    CalcTan(out, t);
    out.direction = out.direction.Cross(normal).Unit();
    if (side == e_CwAcw::c_cw) out.direction = -out.direction;
}

template <class T>
void BaseSegment<T>::CalcPerpTanCS(BRay<T>& out, Vec3<T>& tan, T t, e_CwAcw const& side,
                                   CSys<T> const* cs) const {
    BRay<T> ray(Zero3<T>(), Zero3<T>());
    CalcTan(ray, t);
    if (cs != nullptr) {
        cs->CalcPntWorldToCs(out.origin, ray.origin);
        cs->CalcVectorWorldToCs(tan, ray.direction);
    } else {
        out.origin = ray.origin;
        tan = ray.direction;
    }
    bool set = true;
    if (side == e_CwAcw::c_cw)
        out.direction = Vec3<T>(tan.y, -tan.x, T(0));
    else if (side == e_CwAcw::c_acw)
        out.direction = Vec3<T>(-tan.y, tan.x, T(0));
    else
        set = false;
    // Callers pass 0 or 1; another side keeps the direction the caller set, unscaled.
    if (set && cs != nullptr) out.direction.Normalize();
}

template <class T>
void BaseSegment<T>::CalcPerpOffsetCS(BRay<T>& out, T t, T dist, e_CwAcw const& side,
                                      CSys<T> const* cs) const {
    Vec3<T> tan;
    CalcPerpTanCS(out, tan, t, side, cs);
    out.origin = out.origin + out.direction * dist;
    out.direction = tan;
}

template <class T>
void BaseSegment<T>::CalcPerpOffsetCS(Vec3<T>& out, T t, T dist, e_CwAcw const& side,
                                      CSys<T> const* cs) const {
    // The zero perpendicular stands for a side that is neither 0 nor 1: the point stays.
    BRay<T> ray(Zero3<T>(), Zero3<T>());
    Vec3<T> tan;
    CalcPerpTanCS(ray, tan, t, side, cs);
    out = ray.origin + ray.direction * dist;
}

template <class T>
void BaseSegment<T>::CalcPntCS(Vec3<T>& out, T t, CSys<T> const* cs) const {
    Vec3<T> p;
    CalcPnt(p, t);
    if (cs != nullptr)
        cs->CalcPntWorldToCs(out, p);
    else
        out = p;
}

template <class T>
T BaseSegment<T>::CalcLimitT(T t) const {
    T const a = StartT();
    T const b = EndT();
    if (t < a) return a;
    if (t > b) return b;
    return t;
}

template <class T>
T BaseSegment<T>::CalcValidT(T t) const {
    BKnot<T> const* K = Knot();
    // A vector without a degree or a whole span has no range to read.
    if (K == nullptr || K->m_p < 0 || K->Count() < 2 * K->m_p + 2) return CalcLimitT(t);
    return K->CalcValidT(t, m_closed);
}

template <class T>
void BaseSegment<T>::CalcCenter(Vec3<T>& out, Points<T> const& store, T tol) const {
    if (IsArc(tol)) {
        // The stored positions of control points 0, 1 and 2; a reference that names no stored
        // point leaves the centre unknown.
        if (Count() < 3) return;
        Vec3<T> P[3];
        for (int i = 0; i < 3; ++i) {
            int const k = Pnt(i);
            if (k < 0 || k >= store.Length()) return;
            P[i] = store.m_pnts[k].m_pos;
        }
        // The line through P2 at a right angle to P1P2 (towards the foot of P0 on it) meets the
        // plane through P0 at a right angle to P0P1 in the centre.
        Vec3<T> const V = P[1] - P[2];
        T const vv = V.Dot(V);
        T const g = vv == T(0) ? T(0) : (P[0] - P[2]).Dot(V) / vv;
        Vec3<T> const d = P[2] + V * g - P[0];
        intersectLinePlaneNorm(out, P[2], d, P[0], P[1] - P[0]);
        return;
    }
    BBox<T> box = m_box;
    if (!box.valid) {
        // A box not built yet: the one of the control points.
        if (Count() < 1) return;
        box.Set2Pnt(Cp(*this, 0), Cp(*this, 0));
        for (int i = 1; i < Count(); ++i) box.AddPnt(Cp(*this, i));
    }
    out = (box.min + box.max) * T(0.5);
}

template <class T>
bool BaseSegment<T>::CalcSurfNorm(Vec3<T>& out, Container<BaseSegment> const& chain) {
    T const tol = static_cast<T>(c_surfNormTol);
    int const segs = chain.Length();
    if (segs < 1 || chain[0] == nullptr || chain[segs - 1] == nullptr) return false;
    if (segs == 1 && chain[0]->m_closed) {
        // The mean of the normals at every topological point of a closed segment: points j + 2,
        // j and j + 1, the indexes beyond the distinct points wrapping to their copies.
        BaseSegment const& s = *chain[0];
        int const n = s.TpCount();
        if (n < 1 || n > s.Count()) return false;
        Vec3<T> sum = Zero3<T>();
        for (int j = 0; j < n; ++j) {
            Vec3<T> nj = Zero3<T>();
            if (!CalcSurfNormFnc(nj, Cp(s, (j + 2) % n), Cp(s, j), Cp(s, (j + 1) % n), tol))
                nj = Zero3<T>();
            sum += nj;
        }
        // Every triple degenerate (or cancelling out): there is no plane to report.
        if (!sum.Normalize()) return false;
        out = sum;
        return true;
    }
    BaseSegment const& first = *chain[0];
    BaseSegment const& last = *chain[segs - 1];
    if (last.Count() < 2 || first.Count() < 1) return false;
    Vec3<T> const P0 = Cp(first, 0);
    for (int c = 1; c < last.Count(); ++c) {
        Vec3<T> const B = Cp(last, last.Count() - 1 - c);
        for (int j = 1; j < first.Count(); ++j) {
            Vec3<T> const A = Cp(first, j);
            // The turning angle at P0 (AngleFwd), taken only when it may be near 0 or pi.
            T const c = Vec3<T>::AngleCos((P0 - B).Unit(), (A - P0).Unit());
            if (!(tol < T(0.1) && Vec3<T>::CosClearOfEnds(c))) {
                T const turn = std::acos(c);
                // B, P0 and A in a straight line, going on or turning back (a leg of no length
                // counts as turning back): no plane from this pair.
                if (!(turn >= tol) || static_cast<double>(turn) > std::numbers::pi - c_surfNormTol)
                    continue;
            }
            return CalcSurfNormFnc(out, P0, A, B, tol);
        }
    }
    return false;
}

template <class T>
void BaseSegment<T>::CalcEdgSpots(Container<EdgSpot<T>>& out, Vec3<T> const& norm) const {
    auto ref = KnotTBuffScopeSL();
    DynamicArray<T>& ts = ref.GetObj()->m_value;
    CalcNewtonIsoDivT(ts, 1, false);
    int const n = ts.Length();
    for (int k = 0; k < n; ++k) {
        T const t = ts[k];
        EdgSpot<T>& s = out.AddEmptyM(n);
        CalcPnt(s.origin, t);
        CalcTan(s.i, t);
        s.k = norm;
        s.j = s.i.Cross(norm).Unit();
    }
}

template <class T>
void BaseSegment<T>::CalcPickFlipEnd(GeomPick<T>& pick) const {
    pick.SetEdgPntI(pick.EdgPntI() != 0 ? 0 : Count() - 1);
}

template <class T>
void BaseSegment<T>::CalcPickAlignToEnd(GeomPick<T>& pick) const {
    pick.SetEdgPntI(pick.IsEdgT() && !(pick.EdgT() < MidT()) ? Count() - 1 : 0);
}

template <class T>
bool BaseSegment<T>::IsEqualCpFwd(BaseSegment const& a, BaseSegment const& b, T tol) {
    return IsEqualCp(a, b, tol, [](int j) { return j; });
}

template <class T>
bool BaseSegment<T>::IsEqualCpRev(BaseSegment const& a, BaseSegment const& b, T tol) {
    int const last = b.Count() - 1;
    return IsEqualCp(a, b, tol, [last](int j) { return last - j; });
}

template <class T>
int BaseSegment<T>::IsEqualEndCP(Vec3<T> const& p, Vec3<T> const& q, e_PAxis axis, T tol) const {
    // Only the axes 0 to 7 are defined; a segment without points has no ends.
    if (static_cast<unsigned>(axis) > 7u || Count() < 1) return -1;
    Vec3<T> const S = Cp(*this, 0);
    Vec3<T> const E = Cp(*this, Count() - 1);
    if (IsCloseCoords(S, p, axis, tol) && IsCloseCoords(E, q, axis, tol)) return 0;
    if (IsCloseCoords(S, q, axis, tol) && IsCloseCoords(E, p, axis, tol)) return 1;
    return -1;
}

template <class T>
T BaseSegment<T>::CalcMaxCpCSysDist(CSys<T> const& cs) const {
    T const kk = cs.k.Dot(cs.k);
    if (kk == T(0)) return T(0);
    T best = T(0);
    int const n = TpCount();
    for (int i = 0; i < n && i < Count(); ++i) {
        T const d = std::fabs((Cp(*this, i) - cs.origin).Dot(cs.k)) / kk;
        if (d > best) best = d;
    }
    return best;
}

#define VEMRO_SEG_FRAME_INST(T)                                                                    \
    template void BaseSegment<T>::CalcTan(BRay<T>&, e_TanPos) const;                               \
    template void BaseSegment<T>::CalcPerp(BRay<T>&, T, Vec3<T> const&, e_CwAcw const&) const;     \
    template void BaseSegment<T>::CalcPerpTanCS(BRay<T>&, Vec3<T>&, T, e_CwAcw const&,             \
                                                CSys<T> const*) const;                             \
    template void BaseSegment<T>::CalcPerpOffsetCS(BRay<T>&, T, T, e_CwAcw const&, CSys<T> const*) \
        const;                                                                                     \
    template void BaseSegment<T>::CalcPerpOffsetCS(Vec3<T>&, T, T, e_CwAcw const&, CSys<T> const*) \
        const;                                                                                     \
    template void BaseSegment<T>::CalcPntCS(Vec3<T>&, T, CSys<T> const*) const;                    \
    template T BaseSegment<T>::CalcLimitT(T) const;                                                \
    template T BaseSegment<T>::CalcValidT(T) const;                                                \
    template void BaseSegment<T>::CalcCenter(Vec3<T>&, Points<T> const&, T) const;                 \
    template bool BaseSegment<T>::CalcSurfNorm(Vec3<T>&, Container<BaseSegment<T>> const&);        \
    template void BaseSegment<T>::CalcEdgSpots(Container<EdgSpot<T>>&, Vec3<T> const&) const;      \
    template void BaseSegment<T>::CalcPickFlipEnd(GeomPick<T>&) const;                             \
    template void BaseSegment<T>::CalcPickAlignToEnd(GeomPick<T>&) const;                          \
    template bool BaseSegment<T>::IsEqualCpFwd(BaseSegment<T> const&, BaseSegment<T> const&, T);   \
    template bool BaseSegment<T>::IsEqualCpRev(BaseSegment<T> const&, BaseSegment<T> const&, T);   \
    template int BaseSegment<T>::IsEqualEndCP(Vec3<T> const&, Vec3<T> const&, e_PAxis, T) const;   \
    template T BaseSegment<T>::CalcMaxCpCSysDist(CSys<T> const&) const;

VEMRO_SEG_FRAME_INST(double)
VEMRO_SEG_FRAME_INST(float)

#undef VEMRO_SEG_FRAME_INST

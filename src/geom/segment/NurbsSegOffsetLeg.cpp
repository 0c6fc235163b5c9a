// The legacy offset evaluation of the NURBS segment: the velocity of the offset curve, which
// parameters give an offset that runs the same way as the base curve, the valid runs of a
// parameter list, and the rebuilding of a segment as the offset of another at its iso points.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/CwAcw.h"
#include "base/StaticArray.h"
#include "base/VectorArray.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/CurveAprox.h"
#include "geom/segment/NurbsSegment.h"

#include <type_traits>

namespace {

// Below this length a direction counts as zero (the float instance cannot resolve less).
template <class T>
constexpr T OffsetDirEps() {
    return std::is_same_v<T, float> ? T(1e-5) : T(1e-10);
}

// The plane coordinates of a vector: (i.v, j.v) with a frame, world (x, y) without.
template <class T>
Vec2<T> PlaneVec(Vec3<T> const& v, CSys<T> const* cs) {
    if (cs) return Vec2<T>(cs->i.Dot(v), cs->j.Dot(v));
    return Vec2<T>(v.x, v.y);
}

// v normalised, or (0, 0) when its length is not above eps (or not a number).
template <class T>
Vec2<T> OffLegUnitOrZero(Vec2<T> const& v) {
    T const len = v.Length();
    if (len > OffsetDirEps<T>()) return Vec2<T>(v.x / len, v.y / len);
    return Vec2<T>(T(0), T(0));
}

} // namespace

template <class T>
void NurbsSegment<T>::CalcDerCsLeg(Vec2<T>& out, T t, CSys<T> const* cs) const {
    if (!IsEvaluable()) {
        out = Vec2<T>(T(0), T(0));
        return;
    }
    Vec3<T> A[2];
    T w[2];
    Vec3<T> C[2];
    CurveDerivsAlg1(m_knot, m_cp, t, 1, A, w);
    RatCurveDerivs(A, w, 1, C);
    out = PlaneVec(C[1], cs);
}

template <class T>
void NurbsSegment<T>::CalculatePw_CS(Vec4<T>& out, int i, CSys<T> const& cs) const {
    if (i < 0 || i >= Count()) {
        out = Vec4<T>(T(0), T(0), T(0), T(0));
        return;
    }
    T const w = m_cp[i].Weight();
    Vec4<T> const& pw = m_cp[i].m_pw;
    Vec3<T> const P(pw.x / w, pw.y / w, pw.z / w);
    Vec3<T> L;
    cs.CalcPntWorldToCs(L, P);
    out = Vec4<T>(L.x * w, L.y * w, L.z * w, w);
}

template <class T>
T NurbsSegment<T>::CalcOPntVelocityLeg(Vec2<T>& out, T t, T dist, e_CwAcw const& sense,
                                       CSys<T> const* cs) const {
    StaticArray<Vec3<T>, 3, 3> D;
    D.m_count = 3;
    CalcDer3(D, t);
    Vec2<T> const v = PlaneVec(D[1], cs);
    Vec2<T> const a = PlaneVec(D[2], cs);
    T const s = v.Length();
    T const sd = v.Dot(a) / s;
    T const s2 = s * s;
    // Derivative of the left unit normal (-v.y, v.x) / s; the right one's is its negative.
    Vec2<T> const dn((sd * v.y - s * a.y) / s2, (s * a.x - sd * v.x) / s2);
    if (sense.m_value == e_CwAcw::c_acw)
        out = Vec2<T>(v.x + dist * dn.x, v.y + dist * dn.y);
    else
        out = Vec2<T>(v.x - dist * dn.x, v.y - dist * dn.y);
    return out.Length();
}

template <class T>
bool NurbsSegment<T>::CalcOParamValidLeg(T t, T dist, e_CwAcw const& sense,
                                         CSys<T> const* cs) const {
    Vec2<T> vo;
    CalcOPntVelocityLeg(vo, t, dist, sense, cs);
    Vec2<T> vc;
    CalcDerCsLeg(vc, t, cs);
    vo = OffLegUnitOrZero(vo);
    vc = OffLegUnitOrZero(vc);
    // -1 (a zero vector) counts as valid: a stationary offset cannot be told reversed.
    return static_cast<double>(vo.Angle(vc)) < 0.001;
}

template <class T>
bool NurbsSegment<T>::CalcOSubSegValidLeg(DynamicArray<bool>& valid, DynamicArray<T>& params,
                                          T dist, e_CwAcw const& sense, CSys<T> const* cs) const {
    int const n = params.Length();
    valid.Reset();
    valid.ReAlloc(n);
    bool all = true;
    for (int j = 0; j < n; ++j) {
        valid[j] = CalcOParamValidLeg(params[j], dist, sense, cs);
        all = all && valid[j];
    }
    return all;
}

template <class T>
void NurbsSegment<T>::CalcValidOSubIntrLeg(Container<DynamicArray<T>>& out,
                                           DynamicArray<T> const& params,
                                           DynamicArray<bool> const& valid, T dist,
                                           e_CwAcw const& sense, CSys<T> const* cs) const {
    int const n = params.Length();
    // A list that does not pair with its flags has no runs to give.
    if (n < 1 || valid.Length() != n) return;
    DynamicArray<T> refT;
    DynamicArray<bool> refV;
    refT.Add(params[0], n);
    refV.Add(valid[0], n);
    for (int j = 1; j < n; ++j) {
        bool const was = valid[j - 1];
        if (was != valid[j]) {
            T lo = params[j - 1];
            T hi = params[j];
            for (int k = 0; k < 64 && hi - lo > T(1e-10); ++k) {
                T const mid = (lo + hi) * T(0.5);
                if (CalcOParamValidLeg(mid, dist, sense, cs) == was)
                    lo = mid;
                else
                    hi = mid;
            }
            T const b = was ? lo : hi;
            if (b > params[j - 1] && b < params[j]) {
                refT.Add(b, n);
                refV.Add(true, n);
            }
        }
        refT.Add(params[j], n);
        refV.Add(valid[j], n);
    }
    DynamicArray<T>* run = new DynamicArray<T>();
    for (int k = 0; k < refT.Length(); ++k) {
        if (refV[k]) {
            run->Add(refT[k], 8);
        } else if (run->Length() > 0) {
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, run, 4);
            run = new DynamicArray<T>();
        }
    }
    if (run->Length() > 0)
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, run, 4);
    else
        delete run;
}

template <class T>
void NurbsSegment<T>::AllocOffsetIsoSegCsLeg(DynamicArray<T>& /*params*/, T dist,
                                             e_CwAcw const& sense, Base const& base,
                                             CSys<T> const* cs) {
    // Only a NURBS base has the homogeneous points and knots this rebuild reads, and only the
    // two sides define a normal; anything else leaves the segment as it was.
    if (!base.IsNSEG() || &base == this) return;
    if (sense.m_value != e_CwAcw::c_cw && sense.m_value != e_CwAcw::c_acw) return;
    auto const& b = static_cast<NurbsSegment const&>(base);
    if (!b.IsEvaluable() || b.Count() < 2) return;

    this->m_closed = b.m_closed;
    m_knot = b.m_knot;

    DynamicArray<IdxItem<T>> items;
    m_knot.LegacyIsoIdxT(items, this->m_closed, true);
    int const m = items.Length();
    if (m < 1) return;

    VectorArray<Vec3<T>, T> normals;
    DynamicArray<T> dists;
    normals.ReAllocMem(m);
    dists.ReAllocMem(m);
    for (int j = 0; j < m; ++j) {
        BRay<T> ray;
        Vec3<T> tan;
        b.CalcPerpTanCS(ray, tan, items[j].m_t, sense, cs);
        normals.Add(ray.direction, m);
        dists.Add(dist, m);
    }

    VectorArray<Vec4<T>, T> pw;
    pw.ReAllocMem(b.Count());
    for (int k = 0; k < b.Count(); ++k) {
        Vec4<T> h = b.m_cp[k].m_pw;
        if (cs) b.CalculatePw_CS(h, k, *cs);
        pw.Add(h, b.Count());
    }

    GlobalCurveAproxVn(normals, items, m_knot, dists, pw, m_cp);

    if (Count() >= 3 && !IsLocked() && !this->m_closed) {
        BRay<T> R;
        BRay<T> S;
        b.CalcTan(R, items[0].m_t);
        b.CalcTan(S, items[m - 1].m_t);
        R.origin = m_cp[0].CalcCp();
        S.origin = m_cp[Count() - 1].CalcCp();
        if (cs) {
            Vec3<T> d;
            cs->CalcVectorWorldToCs(d, R.direction);
            R.direction = d;
            cs->CalcVectorWorldToCs(d, S.direction);
            S.direction = d;
        }
        this->FixEndNormals(R, S);
    }
    RefreshBox();
}

#define VEMRO_NURBS_OFFSET_LEG(T)                                                                  \
    template void NurbsSegment<T>::CalcDerCsLeg(Vec2<T>&, T, CSys<T> const*) const;                \
    template void NurbsSegment<T>::CalculatePw_CS(Vec4<T>&, int, CSys<T> const&) const;            \
    template T NurbsSegment<T>::CalcOPntVelocityLeg(Vec2<T>&, T, T, e_CwAcw const&,                \
                                                    CSys<T> const*) const;                         \
    template bool NurbsSegment<T>::CalcOParamValidLeg(T, T, e_CwAcw const&, CSys<T> const*) const; \
    template bool NurbsSegment<T>::CalcOSubSegValidLeg(DynamicArray<bool>&, DynamicArray<T>&, T,   \
                                                       e_CwAcw const&, CSys<T> const*) const;      \
    template void NurbsSegment<T>::CalcValidOSubIntrLeg(                                           \
        Container<DynamicArray<T>>&, DynamicArray<T> const&, DynamicArray<bool> const&, T,         \
        e_CwAcw const&, CSys<T> const*) const;                                                     \
    template void NurbsSegment<T>::AllocOffsetIsoSegCsLeg(DynamicArray<T>&, T, e_CwAcw const&,     \
                                                          BaseSegment<T> const&, CSys<T> const*);

VEMRO_NURBS_OFFSET_LEG(double)
VEMRO_NURBS_OFFSET_LEG(float)

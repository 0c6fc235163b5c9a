#include "geom/knot/NetworkPatch.h"

#include "geom/knot/DegreeElevate.h"
#include "geom/knot/KnotInsert.h"
#include "geom/knot/KnotRefine.h"
#include "geom/knot/Param.h"
#include "geom/knot/SurfInterpolate.h"

namespace {

template <class T>
bool IsPeriodic(BKnot<T> const& K) {
    return K[0] != K[K.m_p];
}

// One of the three surfaces of the combination: control grid and knot vectors.
template <class T, class V>
struct NetSurf {
    DynamicGrid<V> g;
    BKnot<T> ku;
    BKnot<T> kv;
};

// The parameters across one family and the cross knot vector: the iso parameters of the other
// family's knot vector K when that family has one topological control point per curve (the
// cross knot vector is K itself), otherwise averaged chord-length parameters over the lines of
// control points and knots by averaging. alongV: the parameters run along the second index of A.
template <class T, class V, bool alongV>
bool CrossParams(DynamicArray<T>& par, BKnot<T>& Kc, BKnot<T> const& K, DynamicGrid<V> const& A,
                 int curves, int m, bool closed) {
    if (m == curves) {
        KnotIso<T> iso;
        iso.AllocQuantize(K, closed, e_IsoRangeOpenEnd);
        par = iso;
        Kc = K;
        return true;
    }
    if constexpr (alongV)
        CalcParamAverageVkEq95<T, V>(par, A, closed);
    else
        CalcParamAverageUkEq95<T, V>(par, A, closed);
    // No line of the family could be parametrised: every curve coincides with the next.
    if (par.m_length != (closed ? curves + 1 : curves)) return false;
    Kc.AllocKnotEq98(par, curves, K.m_p, closed, false, false);
    return true;
}

// Brings one direction (Dir: GP for U, GPR for V) of the three surfaces to one degree, the
// highest of the three, and one knot vector, the union of theirs. A periodic knot vector whose
// degree would have to be raised is refused: degree elevation clamps its ends.
template <class T, class V, class Dir>
bool Unify(NetSurf<T, V>* s[3]) {
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    auto knot = [](NetSurf<T, V>& x) -> BKnot<T>& { return alongU ? x.ku : x.kv; };
    int D = 0;
    for (int k = 0; k < 3; ++k)
        if (knot(*s[k]).m_p > D) D = knot(*s[k]).m_p;
    for (int k = 0; k < 3; ++k) {
        BKnot<T>& K = knot(*s[k]);
        if (K.m_p >= D) continue;
        if (IsPeriodic(K)) return false;
        DynamicGrid<V> out;
        BKnot<T> Kh;
        if constexpr (alongU)
            DegreeElevateSurfaceU<T, V, V>(out, Kh, s[k]->g, K, D);
        else
            DegreeElevateSurfaceV<T, V, V>(out, Kh, s[k]->g, K, D);
        s[k]->g = out;
        K = Kh;
    }
    KnotInsert<T> lists[3];
    for (int k = 0; k < 3; ++k)
        for (int o = 0; o < 3; ++o)
            if (o != k) lists[k].AddKnot(knot(*s[k]), knot(*s[o]));
    for (int k = 0; k < 3; ++k) {
        if (lists[k].m_length == 0) continue;
        DynamicGrid<V> out;
        BKnot<T> Kr;
        bool ok;
        if constexpr (alongU)
            ok = RefineSurKnotU_Legacy<T, V, V>(out, Kr, s[k]->g, knot(*s[k]), lists[k]);
        else
            ok = RefineSurKnotV_Legacy<T, V, V>(out, Kr, s[k]->g, knot(*s[k]), lists[k]);
        if (!ok) return false;
        s[k]->g = out;
        knot(*s[k]) = Kr;
    }
    // The three must now share degree and knots (the valid range of periodic vectors, whose
    // outer knots follow their own spacing), or their control points cannot be combined.
    BKnot<T> const& K0 = knot(*s[0]);
    int const lines0 = alongU ? s[0]->g.m_count_u : s[0]->g.m_count_v;
    for (int k = 1; k < 3; ++k) {
        BKnot<T> const& K = knot(*s[k]);
        int const lines = alongU ? s[k]->g.m_count_u : s[k]->g.m_count_v;
        if (K.m_p != K0.m_p || K.m_length != K0.m_length || lines != lines0) return false;
        int const p = K.m_p;
        bool const whole = !IsPeriodic(K) && !IsPeriodic(K0);
        for (int i = whole ? 0 : p; i < (whole ? K.m_length : K.m_length - p); ++i)
            if (!(K[i] == K0[i])) return false;
    }
    return true;
}

template <class V>
void Combine(DynamicGrid<V>& S, DynamicGrid<V> const& UL, DynamicGrid<V> const& VL,
             DynamicGrid<V> const& PS) {
    DynamicGrid<V> out;
    AllocGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                 PS.m_count_u, PS.m_count_v);
    for (int i = 0; i < PS.m_count_u; ++i)
        for (int j = 0; j < PS.m_count_v; ++j) out[i][j] = UL[i][j] + VL[i][j] - PS[i][j];
    S = out;
}

template <class V>
bool SameSize(DynamicGrid<V> const& a, DynamicGrid<V> const& b) {
    return a.m_count_u == b.m_count_u && a.m_count_v == b.m_count_v;
}

} // namespace

template <class T, class V>
bool PatchRefineNet(DynamicGrid<V>& S, BKnot<T>& KUo, BKnot<T>& KVo, BKnot<T> const& KU0,
                    BKnot<T> const& KV0, DynamicGrid<V> const& AU, DynamicGrid<V> const& AV,
                    DynamicGrid<Vec3<T>> const& Q, T tol) {
    int const nU = AU.m_count_v;
    int const mU = AU.m_count_u;
    int const nV = AV.m_count_u;
    int const mV = AV.m_count_v;
    if (nU < 2 || nV < 2 || mU < 1 || mV < 1 || Q.m_count_u != nV || Q.m_count_v != nU)
        return false;
    if (!IsUsableKnot(KU0) || !IsUsableKnot(KV0)) return false;
    BKnot<T> KU(KU0);
    BKnot<T> KV(KV0);
    bool const cU = IsPeriodic(KU);
    bool const cV = IsPeriodic(KV);

    // The loft across the U curves, with the cross parameters and knots in V.
    DynamicArray<T> vpar;
    BKnot<T> KV1;
    if (!CrossParams<T, V, true>(vpar, KV1, KV, AU, nU, mV, cV)) return false;
    NetSurf<T, V> ul;
    if (!InterpolatePwFromRu<T, V>(ul.g, vpar, KU, KV1, AU, nullptr, nullptr)) return false;
    // The loft across the V curves.
    DynamicArray<T> upar;
    BKnot<T> KU2;
    if (!CrossParams<T, V, false>(upar, KU2, KU, AV, nV, mU, cU)) return false;
    NetSurf<T, V> vl;
    if (!InterpolatePwFromRv<T, V>(vl.g, upar, KU2, KV, AV, nullptr, nullptr)) return false;
    // The interpolant of the intersection points; a singular one is a failure too.
    NetSurf<T, V> ps;
    DynamicGrid<V> R;
    if (!InterpolateRu<T, V>(R, upar, KU2, cU ? 1 : 0, Q)) return false;
    if (!InterpolatePwFromRu<T, V>(ps.g, vpar, KU2, KV1, R, nullptr, nullptr)) return false;

    // Curve knots within tol of a cross knot move onto it; the control points stay.
    if (tol > T(0)) {
        KU.RoundNumErr(KU2, tol);
        KV.RoundNumErr(KV1, tol);
        // Snapping two neighbours past each other would leave a descending vector.
        if (!IsUsableKnot(KU) || !IsUsableKnot(KV)) return false;
    }
    ul.ku = KU;
    ul.kv = KV1;
    vl.ku = KU2;
    vl.kv = KV;
    ps.ku = KU2;
    ps.kv = KV1;
    NetSurf<T, V>* all[3] = {&ps, &ul, &vl};
    if (!Unify<T, V, GP>(all) || !Unify<T, V, GPR>(all)) return false;
    if (!SameSize(ps.g, ul.g) || !SameSize(ps.g, vl.g)) return false;
    Combine(S, ul.g, vl.g, ps.g);
    KUo = ps.ku;
    KVo = ps.kv;
    return true;
}

template <class T, class V>
bool PatchIsoNet(DynamicGrid<V>& S, BKnot<T> const& KU, BKnot<T> const& KV,
                 DynamicGrid<V> const& AU, DynamicGrid<V> const& AV,
                 DynamicGrid<Vec3<T>> const& Q) {
    int const nU = AU.m_count_v;
    int const mU = AU.m_count_u;
    int const nV = AV.m_count_u;
    int const mV = AV.m_count_v;
    if (nU < 2 || nV < 2 || nU != mV || nV != mU || Q.m_count_u != nV || Q.m_count_v != nU)
        return false;
    if (!IsUsableKnot(KU) || !IsUsableKnot(KV)) return false;
    bool const cU = IsPeriodic(KU);
    bool const cV = IsPeriodic(KV);
    DynamicArray<T> upar;
    DynamicArray<T> vpar;
    KU.Calc5IsoT(upar, 1, cU, e_IsoRangeOpenEnd);
    KV.Calc5IsoT(vpar, 1, cV, e_IsoRangeOpenEnd);
    DynamicGrid<V> UL;
    DynamicGrid<V> VL;
    DynamicGrid<V> R;
    DynamicGrid<V> PS;
    if (!InterpolatePwFromRu<T, V>(UL, vpar, KU, KV, AU, nullptr, nullptr)) return false;
    if (!InterpolatePwFromRv<T, V>(VL, upar, KU, KV, AV, nullptr, nullptr)) return false;
    if (!InterpolateRu<T, V>(R, upar, KU, cU ? 1 : 0, Q)) return false;
    if (!InterpolatePwFromRu<T, V>(PS, vpar, KU, KV, R, nullptr, nullptr)) return false;
    if (!SameSize(PS, UL) || !SameSize(PS, VL)) return false;
    Combine(S, UL, VL, PS);
    return true;
}

VEMRO_NETWORK_PATCH_INSTANCES(, double, Vec3<double>)
VEMRO_NETWORK_PATCH_INSTANCES(, double, Vec4<double>)
VEMRO_NETWORK_PATCH_INSTANCES(, float, Vec3<float>)
VEMRO_NETWORK_PATCH_INSTANCES(, float, Vec4<float>)

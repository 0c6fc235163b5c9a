// Moving control points of a NURBS surface so that the surface follows a dragged control
// point, a dragged surface point (the foot point) or a construction target at a control
// point's Greville parameters. The two point drags serve the interactive drag tool; the
// repositioning serves the extrusion builder, which repeats it until the surface fits.

#include "geom/elem/Points.h"
#include "geom/knot/BasisFuns.h"
#include "geom/surface/NurbsSurface.h"

#include <cmath>

namespace {

// Basis values of both directions at (u, v) and the rational denominator there.
template <class T>
struct LocalBasis {
    int su = 0;   // U span
    int sv = 0;   // V span
    T Nu[4] = {}; // p + 1 U basis values
    T Nv[4] = {}; // q + 1 V basis values
    int ku = 0;   // position of the largest U basis value (first of equal values)
    int kv = 0;   // likewise in V
    T W = T(0);   // sum of basis products times weights
};

template <class T>
int LargestAt(T const* N, int n) {
    int k = 0;
    for (int i = 1; i < n; ++i)
        if (N[i] > N[k]) k = i;
    return k;
}

// Whether the knot vectors and the grid agree well enough to evaluate the local basis (degree
// 0 to 3, count + degree + 1 knots, a non-empty grid).
template <class T>
bool IsEvaluable(NurbsSurface<T> const& s) {
    int const p = s.DegU();
    int const q = s.DegV();
    if (p < 0 || q < 0 || p > 3 || q > 3) return false;
    if (s.CountU() < p + 1 || s.CountV() < q + 1) return false;
    return s.m_knot_u.Length() == s.CountU() + p + 1 && s.m_knot_v.Length() == s.CountV() + q + 1;
}

template <class T>
void CalcLocalBasis(LocalBasis<T>& b, NurbsSurface<T> const& s, T u, T v) {
    int const p = s.DegU();
    int const q = s.DegV();
    b.su = s.m_knot_u.FindSpan(u);
    b.sv = s.m_knot_v.FindSpan(v);
    BasisFuns(b.Nu, b.su, u, s.m_knot_u);
    BasisFuns(b.Nv, b.sv, v, s.m_knot_v);
    b.ku = LargestAt(b.Nu, p + 1);
    b.kv = LargestAt(b.Nv, q + 1);
    b.W = T(0);
    for (int j = 0; j <= p; ++j)
        for (int k = 0; k <= q; ++k)
            b.W += b.Nu[j] * b.Nv[k] * s.m_cp_grid[b.su - p + j][b.sv - q + k].Weight();
}

template <class T>
bool IsFiniteVec(Vec3<T> const& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The direction and length of target - from; a zero direction for a zero distance.
template <class T>
T DirTo(Vec3<T>& dir, Vec3<T> const& from, Vec3<T> const& target) {
    Vec3<T> const d = target - from;
    T const dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    dir = dist > T(0) ? d * (T(1) / dist) : Vec3<T>(T(0), T(0), T(0));
    return dist;
}

// The foot drag's pair must lie within the span's p + 1 control points. Where the row rule
// names a partner outside them (largest value at position 0, or at position 1 of a degree-1
// span), the other neighbour is taken, so that the pair sits at positions 0 and 1 (or p - 1
// and p).
void KeepPairInSpan(int& I, int& k, int& I2, int& k2, int p) {
    if (I2 == I) return;
    int const lo = k < k2 ? k : k2;
    int const hi = k < k2 ? k2 : k;
    if (lo >= 0 && hi <= p) return;
    // The original most influential row is the one whose position is inside the span.
    int const Ib = (k >= 0 && k <= p) ? I : I2;
    int const kb = (k >= 0 && k <= p) ? k : k2;
    if (kb + 1 <= p) {
        I = Ib;
        k = kb;
        I2 = Ib + 1;
        k2 = kb + 1;
    } else if (kb - 1 >= 0) {
        I = Ib - 1;
        k = kb - 1;
        I2 = Ib;
        k2 = kb;
    } else {
        I = I2 = Ib;
        k = k2 = kb;
    }
}

} // namespace

template <class T>
void NurbsSurface<T>::FindRepositionP12bestIndexes_legacy(int& I, int& k, int& I2, int& k2, int n,
                                                          bool single) {
    if (single) {
        I2 = I;
        k2 = k;
        return;
    }
    if (n == 2) {
        if (I == 1) {
            I = 0;
            k = k - 1;
        }
        I2 = I + 1;
        k2 = k + 1;
        return;
    }
    // The border rows never move.
    if (I == 0) {
        I = 1;
        k = k + 1;
        I2 = I;
        k2 = k;
    } else if (I == n - 1) {
        I = n - 2;
        k = k - 1;
        I2 = I;
        k2 = k;
    } else if (I == 1 || I == n - 2) {
        I2 = I;
        k2 = k;
    } else if (k == 1) {
        I2 = I + 1;
        k2 = 2;
        k = 1;
    } else {
        I2 = I;
        k2 = k;
        I = I - 1;
        k = k - 1;
    }
}

template <class T>
bool NurbsSurface<T>::DragCP(Points<T>& store, GP const& gp, Vec3<T> const& pos, e_PAxis axis) {
    if (gp.m_u < 0 || gp.m_u >= CountU() || gp.m_v < 0 || gp.m_v >= CountV()) return false;
    PntPw<T>& cp = m_cp_grid[gp.m_u][gp.m_v];
    int const idx = cp.m_pnt;
    if (idx < 0 || idx >= store.m_pnts.Length()) return false;
    ::Pnt<T>& sp = store.m_pnts[idx];
    // Only a point as read from the host or a new one moves; a point modified earlier in this
    // drag (through another control point sharing it) stays.
    if (sp.m_status != ::Pnt<T>::c_elem && sp.m_status != ::Pnt<T>::c_new) return false;
    sp.Drag(pos, axis);
    cp.ChangeCp(sp.m_pos);
    return true;
}

template <class T>
void NurbsSurface<T>::DragFootPnt(DynamicArray<GP>& out, Vec3<T> const& target, T u, T v,
                                  bool singleU, bool singleV) {
    if (!IsEvaluable(*this) || !std::isfinite(u) || !std::isfinite(v)) return;
    int const p = this->DegU();
    int const q = this->DegV();
    LocalBasis<T> b;
    CalcLocalBasis(b, *this, u, v);

    int I = b.su - p + b.ku;
    int ku = b.ku;
    int I2 = I;
    int ku2 = ku;
    FindRepositionP12bestIndexes_legacy(I, ku, I2, ku2, CountU(), singleU);
    KeepPairInSpan(I, ku, I2, ku2, p);
    int J = b.sv - q + b.kv;
    int kv = b.kv;
    int J2 = J;
    int kv2 = kv;
    FindRepositionP12bestIndexes_legacy(J, kv, J2, kv2, CountV(), singleV);
    KeepPairInSpan(J, kv, J2, kv2, q);

    GP const g00{I, J};
    GP const g10{I2, J};
    GP const g01{I, J2};
    GP const g11{I2, J2};

    Vec3<T> S;
    CalcPnt(S, u, v);
    Vec3<T> dir;
    T const dist = DirTo(dir, S, target);

    auto R = [&](int kU, int kV, GP const& g) {
        return b.Nu[kU] * b.Nv[kV] * m_cp_grid[g.m_u][g.m_v].Weight() / b.W;
    };
    T const& U0 = this->m_knot_u[b.su];
    T const& U1 = this->m_knot_u[b.su + 1];
    T const& V0 = this->m_knot_v[b.sv];
    T const& V1 = this->m_knot_v[b.sv + 1];
    T const s = (u - U0) / (U1 - U0);
    T const t = (v - V0) / (V1 - V0);
    T const c00 = (T(1) - s) * (T(1) - t);
    T const c10 = s * (T(1) - t);
    T const c01 = (T(1) - s) * t;
    T const c11 = s * t;

    if (dist > T(0) && IsFiniteVec(S) && b.W != T(0)) {
        T const E = R(ku, kv, g00) * c00 + R(ku2, kv, g10) * c10 + R(ku, kv2, g01) * c01 +
                    R(ku2, kv2, g11) * c11;
        T const m = dist / E;
        // A point that no chosen control point can reach (E zero) moves nothing rather than
        // sending the control points to infinity.
        if (std::isfinite(m)) {
            m_cp_grid[g00.m_u][g00.m_v].MoveCpLegacy(dir * (c00 * m));
            m_cp_grid[g10.m_u][g10.m_v].MoveCpLegacy(dir * (c10 * m));
            m_cp_grid[g01.m_u][g01.m_v].MoveCpLegacy(dir * (c01 * m));
            m_cp_grid[g11.m_u][g11.m_v].MoveCpLegacy(dir * (c11 * m));
        }
    }
    out.Add(g00, 4);
    out.Add(g10, 4);
    out.Add(g01, 4);
    out.Add(g11, 4);
}

template <class T>
T NurbsSurface<T>::ReposCP(Vec3<T> const& target, IdxItem<T> const& iu, IdxItem<T> const& iv,
                           Vec2<int> const& cnt) {
    int const nU = cnt.x;
    int const nV = cnt.y;
    if (!IsEvaluable(*this) || nU <= 0 || nV <= 0 || nU > CountU() || nV > CountV() ||
        iu.m_idx < 0 || iv.m_idx < 0 || !std::isfinite(iu.m_t) || !std::isfinite(iv.m_t))
        return T(0);
    int const p = this->DegU();
    int const q = this->DegV();
    LocalBasis<T> b;
    CalcLocalBasis(b, *this, iu.m_t, iv.m_t);

    int const a = iu.m_idx % nU;
    int const bb = iv.m_idx % nV;
    Vec3<T> S;
    CalcPnt(S, iu.m_t, iv.m_t);
    Vec3<T> const C = m_cp_grid[a][bb].CalcCp();
    T const R =
        b.Nu[b.ku] * b.Nv[b.kv] * m_cp_grid[b.su - p + b.ku][b.sv - q + b.kv].Weight() / b.W;
    Vec3<T> dir;
    T const dist = DirTo(dir, S, target);
    Vec3<T> pos = C;
    if (dist > T(0)) {
        Vec3<T> const moved = C + dir * (dist / R);
        // A control point without influence at its Greville point cannot be placed: it
        // stays rather than taking a non-finite position.
        if (IsFiniteVec(moved)) pos = moved;
    }
    m_cp_grid[a][bb].ChangeCp(pos);
    if (a < p && nU != CountU()) m_cp_grid[a + nU][bb].ChangeCp(pos);
    if (bb < q && nV != CountV()) m_cp_grid[a][bb + nV].ChangeCp(pos);
    return dist;
}

template bool NurbsSurface<double>::DragCP(Points<double>&, GP const&, Vec3<double> const&,
                                           e_PAxis);
template bool NurbsSurface<float>::DragCP(Points<float>&, GP const&, Vec3<float> const&, e_PAxis);
template void NurbsSurface<double>::DragFootPnt(DynamicArray<GP>&, Vec3<double> const&, double,
                                                double, bool, bool);
template void NurbsSurface<float>::DragFootPnt(DynamicArray<GP>&, Vec3<float> const&, float, float,
                                               bool, bool);
template double NurbsSurface<double>::ReposCP(Vec3<double> const&, IdxItem<double> const&,
                                              IdxItem<double> const&, Vec2<int> const&);
template float NurbsSurface<float>::ReposCP(Vec3<float> const&, IdxItem<float> const&,
                                            IdxItem<float> const&, Vec2<int> const&);
template void NurbsSurface<double>::FindRepositionP12bestIndexes_legacy(int&, int&, int&, int&, int,
                                                                        bool);
template void NurbsSurface<float>::FindRepositionP12bestIndexes_legacy(int&, int&, int&, int&, int,
                                                                       bool);

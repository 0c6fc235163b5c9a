#include "geom/knot/SurfInterpolate.h"

#include "base/LinearEqSolver.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/NurbsPnt.h"
#include "geom/knot/Param.h"

#include <cmath>
#include <type_traits>

namespace {

// The coordinates a point kind is solved for: three for Vec3<T>, four for Vec4<T>.
template <class V>
struct Coords;

template <class T>
struct Coords<Vec3<T>> {
    static constexpr int n = 3;
    static void Get(Vec3<T> const& v, T* c) {
        c[0] = v.x;
        c[1] = v.y;
        c[2] = v.z;
    }
    static Vec3<T> Make(T const* c) { return Vec3<T>(c[0], c[1], c[2]); }
};

template <class T>
struct Coords<Vec4<T>> {
    static constexpr int n = 4;
    static void Get(Vec4<T> const& v, T* c) {
        c[0] = v.x;
        c[1] = v.y;
        c[2] = v.z;
        c[3] = v.w;
    }
    static Vec4<T> Make(T const* c) { return Vec4<T>(c[0], c[1], c[2], c[3]); }
};

template <class T>
bool AllFinite(T const* c, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(c[i])) return false;
    return true;
}

// How closely a solution must reproduce its right-hand side, and how far it may exceed the
// data, both relative to the larger of 1 and the largest right-hand side of its column.
template <class T>
constexpr T ResidualTol() {
    return std::is_same_v<T, double> ? T(1e-8) : T(1e-4);
}
template <class T>
constexpr T GrowthLimit() {
    return std::is_same_v<T, double> ? T(1e8) : T(1e4);
}

template <class T>
void AllocZero(DynamicGrid<T>& g, int nU, int nV) {
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    g.Set(T(0));
}

template <class T>
bool SurfInterpIsPeriodic(BKnot<T> const& K) {
    return K[0] != K[K.m_p];
}

// One interpolation matrix of n rows and n + p columns with any number of right-hand sides.
template <class T>
class InterpSystem {
public:
    InterpSystem(int n, int p, int rhs) : m_n(n), m_p(p) {
        AllocZero(m_A, n, n + p);
        AllocZero(m_B, n, rhs);
    }

    // Row k: the p + 1 basis values of t from column span - p on.
    void SetBasisRow(int k, BKnot<T> const& K, T t) {
        T N[4];
        int const s = K.FindSpan(t);
        BasisFuns(N, s, t, K);
        for (int j = 0; j <= m_p; ++j) m_A[k][s - m_p + j] = N[j];
    }
    // Row k: the difference of control points c + 1 and c.
    void SetDiffRow(int k, int c) {
        m_A[k][c] = T(-1);
        m_A[k][c + 1] = T(1);
    }
    T* Rhs(int k) { return m_B[k]; }

    // X (n rows, one column per right-hand side); fold adds the last p columns onto the first
    // p (a periodic knot vector, whose last p control points are the first p).
    bool Solve(DynamicGrid<T>& X, bool fold) {
        int const n = m_n;
        int const rhs = m_B.m_count_v;
        if (fold)
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < m_p; ++c) m_A[r][c] += m_A[r][c + n];
        DynamicGrid<T> const A0(m_A);
        DynamicGrid<T> const B0(m_B);
        DynamicGrid<T> L;
        AllocZero(L, n, n);
        if (!CalculateLUDecomposition(m_A, L, &m_B, static_cast<DynamicArray<T>*>(nullptr)))
            return false;
        AllocZero(X, n, rhs);
        DynamicArray<T> b(n);
        DynamicArray<T> y;
        DynamicArray<T> x;
        for (int c = 0; c < rhs; ++c) {
            for (int r = 0; r < n; ++r) b[r] = m_B[r][c];
            if (!ForwardSolver(L, y, b) || !BackwardSolver(m_A, x, y)) return false;
            T scale = T(1);
            for (int r = 0; r < n; ++r) scale = std::fmax(scale, std::fabs(B0[r][c]));
            for (int r = 0; r < n; ++r) {
                if (!(std::fabs(x[r]) <= GrowthLimit<T>() * scale)) return false;
                T sum = T(0);
                for (int j = 0; j < n; ++j) sum += A0[r][j] * x[j];
                if (!(std::fabs(sum - B0[r][c]) <= ResidualTol<T>() * scale)) return false;
                X[r][c] = x[r];
            }
        }
        return true;
    }

private:
    int m_n;
    int m_p;
    DynamicGrid<T> m_A;
    DynamicGrid<T> m_B;
};

// Solves the N-row interpolation system of K for `lines` lines of D coordinates each: rows 1
// and N - 2 are difference rows where S0 and S1 are given, every other row the basis row of the
// next parameter, whose right-hand sides data(line, d, coords) gives (false: not finite).
// X gets N rows of lines x D values.
template <class T, int D, class Data>
bool SolveLines(DynamicGrid<T>& X, BKnot<T> const& K, bool fold, int N, DynamicArray<T> const& t,
                VectorArray<Vec3<T>, T> const* S0, VectorArray<Vec3<T>, T> const* S1, int lines,
                Data data) {
    InterpSystem<T> sys(N, K.m_p, lines * D);
    int d = 0;
    for (int k = 0; k < N; ++k) {
        T* const rhs = sys.Rhs(k);
        VectorArray<Vec3<T>, T> const* S = (S0 && k == 1) ? S0 : (S1 && k == N - 2 ? S1 : nullptr);
        if (S) {
            sys.SetDiffRow(k, (S0 && k == 1) ? 0 : N - 2);
            for (int l = 0; l < lines; ++l) {
                T* const c = rhs + l * D;
                c[0] = (*S)[l].x;
                c[1] = (*S)[l].y;
                c[2] = (*S)[l].z;
                if (D == 4) c[3] = T(0);
                if (!AllFinite(c, D)) return false;
            }
            continue;
        }
        if (!std::isfinite(t[d])) return false;
        sys.SetBasisRow(k, K, t[d]);
        for (int l = 0; l < lines; ++l)
            if (!data(l, d, rhs + l * D)) return false;
        ++d;
    }
    return sys.Solve(X, fold);
}

// InterpolatePwFromRu (alongV) and InterpolatePwFromRv.
template <class T, class V, bool alongV>
bool InterpolatePw(DynamicGrid<V>& P, DynamicArray<T> const& t, BKnot<T> const& KU,
                   BKnot<T> const& KV, DynamicGrid<V> const& R, VectorArray<Vec3<T>, T> const* S0,
                   VectorArray<Vec3<T>, T> const* S1) {
    constexpr int D = Coords<V>::n;
    if (!IsUsableKnot(KU) || !IsUsableKnot(KV)) return false;
    BKnot<T> const& K = alongV ? KV : KU; // the direction interpolated
    BKnot<T> const& KO = alongV ? KU : KV;
    int const lines = alongV ? R.m_count_u : R.m_count_v;
    int const values = alongV ? R.m_count_v : R.m_count_u;
    int const q = K.m_p;
    int const qo = KO.m_p;
    bool const periodic = SurfInterpIsPeriodic(K);
    bool const periodicO = SurfInterpIsPeriodic(KO);
    int const N = periodic ? values : K.CpCount();
    int const nd = (S0 ? 1 : 0) + (S1 ? 1 : 0);
    if (nd + t.m_length < N) return false;
    // Beyond the count of parameters: the knot vectors must describe R, and the difference
    // rows must not meet or leave no data row, or the system reads and writes past its arrays.
    if (lines < 1 || N < 1 || N - nd > values || N - nd < 1) return false;
    if (nd == 2 && N < 4) return false;
    if (periodic && K.CpCount() != N + q) return false;
    if (KO.CpCount() != (periodicO ? lines + qo : lines)) return false;
    if ((S0 && S0->m_length < lines) || (S1 && S1->m_length < lines)) return false;

    DynamicGrid<T> X;
    auto data = [&R](int l, int d, T* c) {
        Coords<V>::Get(alongV ? R[l][d] : R[d][l], c);
        return AllFinite(c, D);
    };
    if (!SolveLines<T, D>(X, K, periodic, N, t, S0, S1, lines, data)) return false;

    DynamicGrid<V> out;
    AllocGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                 KU.CpCount(), KV.CpCount());
    auto at = [&out](int l, int i) -> V& { return alongV ? out[l][i] : out[i][l]; };
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < N; ++i) at(l, i) = Coords<V>::Make(X[i] + l * D);
        if (periodic)
            for (int c = 0; c < q; ++c) at(l, N + c) = at(l, c);
    }
    if (periodicO)
        for (int c = 0; c < qo; ++c)
            for (int i = 0; i < K.CpCount(); ++i) at(lines + c, i) = at(c, i);
    P = out;
    return true;
}

} // namespace

template <class T>
bool IsUsableKnot(BKnot<T> const& K) {
    int const p = K.m_p;
    if (p < 0 || p > 3 || K.m_length < 2 * p + 2) return false;
    for (int i = 0; i < K.m_length; ++i) {
        if (!std::isfinite(K[i])) return false;
        if (i > 0 && K[i] < K[i - 1]) return false;
    }
    return K.StartT() < K.EndT();
}

template <class T, class V>
bool InterpolateRu(DynamicGrid<V>& R, DynamicArray<T> const& u, BKnot<T> const& K, int closed,
                   DynamicGrid<Vec3<T>> const& Q) {
    int const U = Q.m_count_u;
    int const nV = Q.m_count_v;
    if (U < 1 || nV < 1 || !IsUsableKnot(K) || u.m_length < U) return false;
    bool const fold = closed != 0;
    if (K.CpCount() != (fold ? U + K.m_p : U)) return false;
    DynamicGrid<T> X;
    auto data = [&Q](int l, int d, T* c) {
        Coords<Vec3<T>>::Get(Q[d][l], c);
        return AllFinite(c, 3);
    };
    if (!SolveLines<T, 3>(X, K, fold, U, u, nullptr, nullptr, nV, data)) return false;
    DynamicGrid<V> out;
    AllocGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v, U,
                 nV);
    for (int i = 0; i < U; ++i)
        for (int j = 0; j < nV; ++j) {
            T const* c = X[i] + 3 * j;
            if constexpr (std::is_same_v<V, Vec4<T>>)
                out[i][j] = Vec4<T>(c[0], c[1], c[2], T(1));
            else
                out[i][j] = Vec3<T>(c[0], c[1], c[2]);
        }
    R = out;
    return true;
}

template <class T, class V>
bool InterpolatePwFromRu(DynamicGrid<V>& P, DynamicArray<T> const& v, BKnot<T> const& KU,
                         BKnot<T> const& KV, DynamicGrid<V> const& R,
                         VectorArray<Vec3<T>, T> const* S0, VectorArray<Vec3<T>, T> const* S1) {
    return InterpolatePw<T, V, true>(P, v, KU, KV, R, S0, S1);
}

template <class T, class V>
bool InterpolatePwFromRv(DynamicGrid<V>& P, DynamicArray<T> const& u, BKnot<T> const& KU,
                         BKnot<T> const& KV, DynamicGrid<V> const& R,
                         VectorArray<Vec3<T>, T> const* S0, VectorArray<Vec3<T>, T> const* S1) {
    return InterpolatePw<T, V, false>(P, u, KU, KV, R, S0, S1);
}

template <class T, class P>
bool GlobalSurfInterp(DynamicGrid<Vec3<T>> const& Q, int dU, int dV, bool cU, bool cV, BKnot<T>& KU,
                      BKnot<T>& KV, ObjectGrid<P>& out) {
    int const U = Q.m_count_u;
    int const nV = Q.m_count_v;
    DynamicArray<T> u;
    DynamicArray<T> v;
    CalcParamAverageUkEq95<T, Vec3<T>>(u, Q, cU);
    CalcParamAverageVkEq95<T, Vec3<T>>(v, Q, cV);
    // No line with two distinct points in a direction: no parameters to build knots from.
    if (U < 2 || nV < 2 || u.m_length != (cU ? U + 1 : U) || v.m_length != (cV ? nV + 1 : nV))
        return false;
    BKnot<T> ku;
    BKnot<T> kv;
    ku.AllocKnotEq98(u, U, dU, cU, false, false);
    kv.AllocKnotEq98(v, nV, dV, cV, false, false);
    DynamicGrid<Vec4<T>> R;
    DynamicGrid<Vec4<T>> Pw;
    if (!InterpolateRu(R, u, ku, cU ? 1 : 0, Q)) return false;
    if (!InterpolatePwFromRu<T, Vec4<T>>(Pw, v, ku, kv, R, nullptr, nullptr)) return false;
    ObjectGrid<P> grid;
    ReAllocObjGridV(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, Pw.m_count_v);
    ReAllocObjGridU(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, Pw.m_count_u);
    for (int i = 0; i < Pw.m_count_u; ++i)
        for (int j = 0; j < Pw.m_count_v; ++j) NurbsPnt<P>::SetFree(grid[i][j], Pw[i][j]);
    out = grid;
    KU = ku;
    KV = kv;
    return true;
}

VEMRO_SURF_INTERP_INSTANCES(, double, Vec3<double>)
VEMRO_SURF_INTERP_INSTANCES(, double, Vec4<double>)
VEMRO_SURF_INTERP_INSTANCES(, float, Vec3<float>)
VEMRO_SURF_INTERP_INSTANCES(, float, Vec4<float>)
template bool IsUsableKnot<double>(BKnot<double> const&);
template bool IsUsableKnot<float>(BKnot<float> const&);
template bool GlobalSurfInterp<double, PntPw<double>>(DynamicGrid<Vec3<double>> const&, int, int,
                                                      bool, bool, BKnot<double>&, BKnot<double>&,
                                                      ObjectGrid<PntPw<double>>&);

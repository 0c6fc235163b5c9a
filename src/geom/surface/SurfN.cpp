/*
 * Evaluates points and derivatives of a tensor-product surface at one fixed (u, v), and moves
 * control points to bring the surface to a target. The basis values of both directions are
 * tabulated first, by Alloc or the SurfDerN constructor, and the const methods then combine them
 * with a grid. Plain and weighted grids share the same homogeneous sums, and only the weighted
 * paths divide by w. A support check comes before the grid is read, so a table that does not fit
 * the grid gives zeros. The closing sweep repeats the correction of a list of records until their
 * average distance stops improving.
 */
#include "geom/surface/SurfN.h"

#include "base/ObjectGrid.h"
#include "base/Vec4.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/PRef.h"
#include "geom/surface/GridSurface.h"

#include <cmath>
#include <limits>

namespace {

// Whether an evaluator of one direction has a support [first, first + p] inside n entries.
bool SupportIn(int p, int first, int n) {
    // With p = 3 and first = 2 the support is entries 2 to 5, so n = 6 passes and n = 5 fails.
    return p >= 0 && first >= 0 && first + p < n;
}

// The homogeneous form of a grid entry: (x, y, z, 1) for a plain one.
template <class T>
Vec4<T> Hom(PntPos<T> const& r) {
    return Vec4<T>(r.m_cp.x, r.m_cp.y, r.m_cp.z, T(1));
}
template <class T>
Vec4<T> Hom(PntPw<T> const& r) {
    // The stored value already carries the weight in x, y and z, so it enters the sum unscaled.
    return r.m_pw;
}

// The tensor sum over the support of a U row table a and a V row table b (each p + 1 and
// q + 1 values) of the homogeneous entries; the caller checked the support.
template <class T, class P>
Vec4<T> SumHom(ObjectGrid<P> const& grid, T const* a, int fu, int p, T const* b, int fv, int q) {
    Vec4<T> s(T(0), T(0), T(0), T(0));
    // Along U first for every column of the support, then along V (four rows at most).
    for (int l = 0; l <= q; ++l) {
        Vec4<T> temp(T(0), T(0), T(0), T(0));
        for (int k = 0; k <= p; ++k) temp = temp + Hom(grid[fu + k][fv + l]) * a[k];
        s = s + temp * b[l];
    }
    return s;
}

// Distance below which CalcReposFP treats the target as reached and leaves the grid alone.
constexpr double c_repos_tol = 1e-10;

} // namespace

// ---- SurfN --------------------------------------------------------------------------------------

template <class T>
void SurfN<T>::Alloc(BKnot<T> const& knotU, T u, bool closedU, BKnot<T> const& knotV, T v,
                     bool closedV) {
    // Four basis values per direction are enough for degree 3, the highest these tables serve.
    m_u.m_n.m_count = 4;
    m_v.m_n.m_count = 4;
    m_u.Alloc(knotU, u, closedU);
    m_v.Alloc(knotV, v, closedV);
}

template <class T>
bool SurfN<T>::IsSupportIn(int nU, int nV) const {
    // The support ends at the span index: span 5 with degree 3 uses entries 2 to 5.
    return SupportIn(m_u.m_p, m_u.m_span - m_u.m_p, nU) &&
           SupportIn(m_v.m_p, m_v.m_span - m_v.m_p, nV);
}

template <class T>
void SurfN<T>::CalcPnt(Vec3<T>& out, ObjectGrid<PntPos<T>> const& grid) const {
    out = Vec3<T>(T(0), T(0), T(0));
    if (!IsSupportIn(grid.CountU(), grid.CountV())) return;
    Vec4<T> const s = SumHom(grid, &m_u.m_n.m_items[0], m_u.m_span - m_u.m_p, m_u.m_p,
                             &m_v.m_n.m_items[0], m_v.m_span - m_v.m_p, m_v.m_p);
    // The basis values sum to 1, so with unit weights s.w is 1 up to rounding and no division is
    // needed.
    out = Vec3<T>(s.x, s.y, s.z);
}

template <class T>
void SurfN<T>::CalcPnt(Vec3<T>& out, ObjectGrid<PntPw<T>> const& grid) const {
    out = Vec3<T>(T(0), T(0), T(0));
    if (!IsSupportIn(grid.CountU(), grid.CountV())) return;
    Vec4<T> const s = SumHom(grid, &m_u.m_n.m_items[0], m_u.m_span - m_u.m_p, m_u.m_p,
                             &m_v.m_n.m_items[0], m_v.m_span - m_v.m_p, m_v.m_p);
    // Projects back from homogeneous space; the weights over the support must not sum to zero
    // here.
    out = Vec3<T>(s.x / s.w, s.y / s.w, s.z / s.w);
}

// Spreads the correction over the whole support in proportion to each basis product b. On a plain
// grid the point moves by the sum of b * share, which is exactly dist. With products 0.75 and
// 0.25, sigma is 0.625, the shares are 1.2 and 0.4 times dist, and 0.75 * 1.2 + 0.25 * 0.4 = 1.
// The result is the distance before the move, or 0 when the target is already reached or the
// support does not fit.
template <class T>
template <class P>
T SurfN<T>::CalcReposFP(ObjectGrid<P>& grid, Vec3<T> const& target) const {
    if (!IsSupportIn(grid.CountU(), grid.CountV())) return T(0);
    Vec3<T> S;
    CalcPnt(S, grid);
    Vec3<T> const D = target - S;
    T const dist = D.Length();
    // The negated test also stops on NaN, and it keeps the division below away from a zero length.
    if (!(dist >= T(c_repos_tol))) return T(0);
    Vec3<T> const dir = D / dist;
    int const p = m_u.m_p;
    int const q = m_v.m_p;
    int const fu = m_u.m_span - p;
    int const fv = m_v.m_span - q;
    T sigma = T(0);
    for (int j = 0; j <= p; ++j)
        for (int k = 0; k <= q; ++k) {
            T const b = m_u.m_n[j] * m_v.m_n[k];
            sigma += b * b;
        }
    if (!(sigma > T(0))) return dist;
    for (int j = 0; j <= p; ++j)
        for (int k = 0; k <= q; ++k) {
            P& r = grid[fu + j][fv + k];
            T const share = m_u.m_n[j] * m_v.m_n[k] * dist / sigma;
            // Direction, distance and sigma were fixed before this loop, so points already moved
            // do not affect the shares of the rest.
            r.ChangeCp(r.CalcCp() + dir * share);
        }
    return dist;
}

// Moves the single control point gp and leaves the others. Its basis product f scales its effect,
// so on a plain grid a step of dist / f shifts the surface point by dist: f = 0.25 and dist = 2
// give a step of 8. The distance before the move is returned even when a guard leaves the grid
// unchanged.
template <class T>
template <class P>
T SurfN<T>::CalcReposIsoPnt(ObjectGrid<P>& grid, Vec3<T> const& target, GP const& gp) const {
    if (!IsSupportIn(grid.CountU(), grid.CountV())) return T(0);
    Vec3<T> S;
    CalcPnt(S, grid);
    Vec3<T> const D = target - S;
    T const dist = D.Length();
    if (gp.m_u < 0 || gp.m_v < 0 || gp.m_u >= grid.CountU() || gp.m_v >= grid.CountV()) return dist;
    int const p = m_u.m_p;
    int const q = m_v.m_p;
    int const nu = m_u.m_cnt;
    int const nv = m_v.m_cnt;
    if (nu <= 0 || nv <= 0) return dist;
    // The place of the control point in the support, through the wrap of a closed direction.
    int const ku = (((gp.m_u - m_u.m_span + p) % nu) + nu) % nu;
    // In C++ the remainder of a negative number is not positive, hence the added nv. For q = 3,
    // span 8 and nv = 6, control point 0 gives -5, then 1: it is the second entry of the support 5
    // to 8, where 6 wraps to 0.
    int const kv = (((gp.m_v - m_v.m_span + q) % nv) + nv) % nv;
    // A control point outside the support has no influence at this parameter.
    if (ku > p || kv > q) return dist;
    T const f = m_u.m_n[ku] * m_v.m_n[kv];
    // A zero basis product means no step of this point could move the surface, and dist / f would
    // be undefined.
    if (!(f > T(0))) return dist;
    Vec3<T> const dir = dist > T(0) ? D / dist : Vec3<T>(T(0), T(0), T(0));
    P& r = grid[gp.m_u][gp.m_v];
    r.ChangeCp(r.CalcCp() + dir * (dist / f));
    return dist;
}

// ---- SurfDerN -----------------------------------------------------------------------------------

template <class T, int N>
SurfDerN<T, N>::SurfDerN(BKnot<T> const& knotU, BKnot<T> const& knotV, T u, T v) {
    // The tables belong to this one (u, v); another parameter pair needs a new object.
    m_u.Alloc(knotU, u);
    m_v.Alloc(knotV, v);
}

template <class T, int N>
bool SurfDerN<T, N>::IsSupportIn(int nU, int nV) const {
    return SupportIn(m_u.m_p, m_u.m_first, nU) && SupportIn(m_v.m_p, m_v.m_first, nV);
}

namespace {

// The homogeneous derivative table A[k][l] (k <= du, l <= dv; others 0) of a grid.
template <class T, int N, class P>
void HomDerivs(StaticGrid<Vec4<T>, N, N>& A, SegDerN<T, N> const& su, SegDerN<T, N> const& sv,
               ObjectGrid<P> const& grid) {
    // Derivatives above the degree vanish and the loops below skip them, so they must be cleared
    // here. With N = 3 and p = 1, row 2 stays zero.
    for (int k = 0; k < N; ++k)
        for (int l = 0; l < N; ++l) A[k][l] = Vec4<T>(T(0), T(0), T(0), T(0));
    int const p = su.m_p;
    int const q = sv.m_p;
    int const du = p < N - 1 ? p : N - 1;
    int const dv = q < N - 1 ? q : N - 1;
    for (int k = 0; k <= du; ++k) {
        // Holds one U sum per support column, q + 1 in all, so q may be at most 3. The sums are
        // reused for every V order l.
        Vec4<T> temp[4];
        for (int s = 0; s <= q; ++s) {
            temp[s] = Vec4<T>(T(0), T(0), T(0), T(0));
            for (int r = 0; r <= p; ++r)
                temp[s] = temp[s] + Hom(grid[su.m_first + r][sv.m_first + s]) * su.m_d[k][r];
        }
        for (int l = 0; l <= dv; ++l) {
            Vec4<T> sum(T(0), T(0), T(0), T(0));
            for (int s = 0; s <= q; ++s) sum = sum + temp[s] * sv.m_d[l][s];
            A[k][l] = sum;
        }
    }
}

template <class T, int N>
void ZeroTable(StaticGrid<Vec3<T>, N, N>& out) {
    for (int k = 0; k < N; ++k)
        for (int l = 0; l < N; ++l) out[k][l] = Vec3<T>(T(0), T(0), T(0));
}

} // namespace

template <class T, int N>
void SurfDerN<T, N>::CalcDerivP(StaticGrid<Vec3<T>, N, N>& out,
                                ObjectGrid<PntPos<T>> const& grid) const {
    // Clearing first means a support that does not fit leaves zeros, not stale values.
    ZeroTable(out);
    if (!IsSupportIn(grid.CountU(), grid.CountV())) return;
    StaticGrid<Vec4<T>, N, N> A;
    HomDerivs(A, m_u, m_v, grid);
    for (int k = 0; k < N; ++k)
        for (int l = 0; l < N; ++l) out[k][l] = Vec3<T>(A[k][l].x, A[k][l].y, A[k][l].z);
}

// Applies the quotient rule to the homogeneous derivatives. Only entries with k + l <= N - 1 are
// computed and the others stay zero, so N = 2 leaves out[1][1] at zero. Each entry uses lower ones
// already divided by the weight, so k and l must ascend. For k = l = 1 the result is (A11 - out10
// * w01 - out01 * w10 - out00 * w11) / w00.
template <class T, int N>
void SurfDerN<T, N>::CalcDerivPw(StaticGrid<Vec3<T>, N, N>& out,
                                 ObjectGrid<PntPw<T>> const& grid) const {
    ZeroTable(out);
    if (!IsSupportIn(grid.CountU(), grid.CountV())) return;
    StaticGrid<Vec4<T>, N, N> A;
    HomDerivs(A, m_u, m_v, grid);
    int const d = N - 1;
    T const w00 = A[0][0].w;
    for (int k = 0; k <= d; ++k)
        for (int l = 0; l <= d - k; ++l) {
            Vec3<T> v(A[k][l].x, A[k][l].y, A[k][l].z);
            for (int j = 1; j <= l; ++j) v -= out[k][l - j] * (T(Bin[l][j]) * A[0][j].w);
            for (int i = 1; i <= k; ++i) {
                v -= out[k - i][l] * (T(Bin[k][i]) * A[i][0].w);
                Vec3<T> v2(T(0), T(0), T(0));
                for (int j = 1; j <= l; ++j) v2 += out[k - i][l - j] * (T(Bin[l][j]) * A[i][j].w);
                v -= v2 * T(Bin[k][i]);
            }
            out[k][l] = v / w00;
        }
}

// ---- The iso-point sweep of a grid surface ----------------------------------------------------

template <class T>
T GridSurface<T>::ReposIsoPnt(DynamicArray<ReposSurfN<T>> const& recs, T tol) {
    int const n = recs.Length();
    // An empty list would otherwise divide by zero in the average.
    if (n == 0) return T(0);
    T best = std::numeric_limits<T>::max();
    T avg = T(0);
    for (int sweep = 0; sweep < 64; ++sweep) {
        T sum = T(0);
        for (int k = 0; k < n; ++k) sum += ReposIsoPnt(recs[k]);
        avg = sum / T(n);
        // Reaching tol does not end the loop; from then on it runs while the average still falls,
        // within the 64 sweeps. With tol = 0.01 and averages 0.1, 0.02, 0.005, 0.003, 0.004, it
        // stops at the fifth sweep and returns 0.004, the last average and not the best.
        if (!(avg < tol)) continue;
        if (!(avg < best)) break;
        best = avg;
    }
    return avg;
}

template double GridSurface<double>::ReposIsoPnt(DynamicArray<ReposSurfN<double>> const&, double);
template float GridSurface<float>::ReposIsoPnt(DynamicArray<ReposSurfN<float>> const&, float);

// ---- Instances ----------------------------------------------------------------------------------

template class SurfN<double>;
template class SurfN<float>;
template class ReposSurfN<double>;
template class ReposSurfN<float>;
template class SurfDerN<double, 2>;
template class SurfDerN<double, 3>;
template class SurfDerN<float, 2>;
template class SurfDerN<float, 3>;

// Instantiating the class does not instantiate its member templates, so the two repositioning
// methods are listed for each grid entry type.
#define VEMRO_SURFN_REPOS(T)                                                                       \
    template T SurfN<T>::CalcReposFP<PntPos<T>>(ObjectGrid<PntPos<T>>&, Vec3<T> const&) const;     \
    template T SurfN<T>::CalcReposFP<PntPw<T>>(ObjectGrid<PntPw<T>>&, Vec3<T> const&) const;       \
    template T SurfN<T>::CalcReposIsoPnt<PntPos<T>>(ObjectGrid<PntPos<T>>&, Vec3<T> const&,        \
                                                    GP const&) const;                              \
    template T SurfN<T>::CalcReposIsoPnt<PntPw<T>>(ObjectGrid<PntPw<T>>&, Vec3<T> const&,          \
                                                   GP const&) const;
VEMRO_SURFN_REPOS(double)
VEMRO_SURFN_REPOS(float)
#undef VEMRO_SURFN_REPOS

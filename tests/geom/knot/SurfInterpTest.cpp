// Surface interpolation: the three building blocks (columns along U, rows along V from an
// intermediate grid, and the mirror image) and global surface interpolation. Every result is
// checked by evaluating the interpolating curves or surface with the independent reference at
// the data parameters; failures must leave their outputs untouched.

#include "SurfRef.h"
#include "geom/knot/SurfInterpolate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using SurfInterpPts = std::vector<std::vector<std::array<LD, 3>>>;

// Data points of nu rows and nv columns, Cartesian.
SurfInterpPts DataPoints(int nu, int nv) {
    SurfInterpPts q(nu);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            q[i].push_back({i * 1.1L + 0.3L * std::sin(1.3L * j), j * 0.9L + 0.2L * std::cos(i),
                            0.7L * std::sin(0.8L * i + 0.5L * j)});
    return q;
}

template <class T>
DynamicArray<T> Params(std::vector<LD> const& u) {
    DynamicArray<T> a(static_cast<int>(u.size()));
    for (std::size_t k = 0; k < u.size(); ++k) a[static_cast<int>(k)] = static_cast<T>(u[k]);
    return a;
}

// Averaging-rule knots for n points at u (n + 1 values when closed).
template <class T>
BKnot<T> AveragingKnot(std::vector<LD> const& u, int n, int p, bool closed, bool s = false,
                       bool e = false) {
    BKnot<T> k;
    k.AllocKnotEq98(Params<T>(u), n, p, closed, s, e);
    return k;
}

// Homogeneous points of a column (or a row) of a value grid, wrapped by p for a periodic
// knot vector whose grid holds only the distinct points.
template <class V>
HPnt ToH(V const& v) {
    auto const pw = NurbsPnt<V>::Pw(v);
    return {pw.x, pw.y, pw.z, pw.w};
}

template <class T>
constexpr double InterpTol() {
    return sizeof(T) == sizeof(double) ? 1e-12 : 2e-5;
}

template <class T>
class SurfInterpTyped : public ::testing::Test {};
TYPED_TEST_SUITE(SurfInterpTyped, RealTypes);

template <class T, class V>
void CheckInterpolateRu(bool closed, int U, int p, std::vector<LD> const& u) {
    SCOPED_TRACE(testing::Message() << (closed ? "closed" : "open") << " U " << U << " p " << p);
    int const nV = 4;
    SurfInterpPts const q = DataPoints(U, nV);
    DynamicGrid<Vec3<T>> const Q = MakeQ<T>(q);
    BKnot<T> const K = AveragingKnot<T>(u, U, p, closed);
    DynamicGrid<V> R;
    ASSERT_TRUE((InterpolateRu<T, V>(R, Params<T>(u), K, closed ? 1 : 0, Q)));
    ASSERT_EQ(R.m_count_u, U);
    ASSERT_EQ(R.m_count_v, nV);
    RefSpline const s = MakeRef(K);
    for (int j = 0; j < nV; ++j) {
        std::vector<HPnt> P;
        for (int i = 0; i < U; ++i) P.push_back(ToH(R[i][j]));
        if (closed) P = WrapPoints(P, K.m_p);
        ASSERT_EQ(static_cast<int>(P.size()), K.CpCount());
        for (int i = 0; i < U; ++i) {
            auto const c = Cart(s.Point(P, static_cast<T>(u[i])));
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(c[a], q[i][j][a], InterpTol<T>()) << "column " << j << " point " << i;
        }
        if constexpr (std::is_same_v<V, Vec4<T>>) {
            for (int i = 0; i < U; ++i) EXPECT_EQ(R[i][j].w, T(1));
        }
    }
}

TYPED_TEST(SurfInterpTyped, InterpolateRuPassesThroughEveryColumn) {
    using T = TypeParam;
    struct Case {
        bool closed;
        int U;
        int p;
        std::vector<LD> u;
    };
    std::vector<Case> const cases = {
        {false, 5, 3, {0, 0.13L, 0.4L, 0.55L, 1}},
        {false, 3, 2, {0, 0.35L, 1}},
        {false, 2, 1, {0, 1}},
        {false, 7, 3, {0, 0.1L, 0.2L, 0.45L, 0.5L, 0.8L, 1}},
        {true, 5, 3, {0, 0.13L, 0.4L, 0.55L, 0.81L, 1}},
        {true, 5, 2, {0, 0.1L, 0.3L, 0.42L, 0.6L, 1}},
        {true, 4, 3, {0, 0.2L, 0.5L, 0.7L, 1}},
    };
    for (Case const& c : cases) {
        CheckInterpolateRu<T, Vec3<T>>(c.closed, c.U, c.p, c.u);
        CheckInterpolateRu<T, Vec4<T>>(c.closed, c.U, c.p, c.u);
    }
}

// A grid that a failed call must leave as it was.
template <class V>
DynamicGrid<V> Sentinel() {
    DynamicGrid<V> g = AllocValueGrid<V>(1, 2);
    g[0][0] = g[0][1] = PntZero<V>();
    return g;
}
template <class V>
bool IsSentinel(DynamicGrid<V> const& g) {
    return g.m_count_u == 1 && g.m_count_v == 2 && g[0][0] == PntZero<V>();
}

TYPED_TEST(SurfInterpTyped, InterpolateRuRefusesWhatItCannotSolve) {
    using T = TypeParam;
    std::vector<LD> const u{0, 0.3L, 0.6L, 1};
    DynamicGrid<Vec3<T>> const Q = MakeQ<T>(DataPoints(4, 3));
    BKnot<T> const K = AveragingKnot<T>(u, 4, 3, false);

    DynamicGrid<Vec4<T>> R = Sentinel<Vec4<T>>();
    // A knot vector for five points.
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>({0, 0.2L, 0.4L, 0.7L, 1}),
                                   AveragingKnot<T>({0, 0.2L, 0.4L, 0.7L, 1}, 5, 3, false), 0, Q)));
    // Closed flag with a knot vector for an open list: the folded columns would not fit.
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>(u), K, 1, Q)));
    // Too few parameters.
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>({0, 0.3L, 1}), K, 0, Q)));
    // Two equal parameters: two equal rows, no unique solution.
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>({0, 0.3L, 0.3L, 1}), K, 0, Q)));
    // A non-finite parameter and a non-finite point.
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>({0, std::numeric_limits<LD>::quiet_NaN(), 0.6L, 1}),
                                   K, 0, Q)));
    DynamicGrid<Vec3<T>> bad(Q);
    bad[2][1].y = std::numeric_limits<T>::infinity();
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>(u), K, 0, bad)));
    // An empty grid and a knot vector that cannot carry a curve.
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>(u), K, 0, DynamicGrid<Vec3<T>>())));
    BKnot<T> descending(K);
    descending[4] = T(0.9);
    descending[5] = T(0.1);
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>(u), descending, 0, Q)));
    // A periodic quadratic through an even number of points at its knots: the matrix is
    // singular whatever the spacing (the products of the two basis values around the loop are
    // equal).
    std::vector<LD> const u6{0, 0.1L, 0.3L, 0.42L, 0.6L, 0.77L, 1};
    EXPECT_FALSE((InterpolateRu<T>(R, Params<T>(u6), AveragingKnot<T>(u6, 6, 2, true), 1,
                                   MakeQ<T>(DataPoints(6, 3)))));
    EXPECT_TRUE(IsSentinel(R));
}

// R (U x V) of the point kind V from homogeneous reference points.
template <class T, class V>
DynamicGrid<V> ValueGrid(HGrid const& h) {
    DynamicGrid<V> g = AllocValueGrid<V>(static_cast<int>(h.size()), static_cast<int>(h[0].size()));
    for (int i = 0; i < g.m_count_u; ++i)
        for (int j = 0; j < g.m_count_v; ++j) {
            Vec4<T> const w = ToVec4<T>(h[i][j]);
            if constexpr (std::is_same_v<V, Vec4<T>>)
                g[i][j] = w;
            else
                g[i][j] = Vec3<T>(w.x, w.y, w.z);
        }
    return g;
}

template <class T>
VectorArray<Vec3<T>, T> SurfInterpDiffs(int n, LD scale) {
    VectorArray<Vec3<T>, T> d(n);
    for (int j = 0; j < n; ++j)
        d[j] = Vec3<T>(static_cast<T>(scale * (0.3L + 0.1L * j)), static_cast<T>(-scale * 0.2L),
                       static_cast<T>(scale * 0.05L * j));
    return d;
}

// Every row of P, with knot KV, passes through the row of R at the parameters v (the data rows
// skipping the difference rows).
template <class T, class V>
void ExpectRowsThrough(DynamicGrid<V> const& P, BKnot<T> const& KV, DynamicGrid<V> const& R,
                       std::vector<LD> const& v) {
    RefSpline const s = MakeRef(KV);
    for (int j = 0; j < R.m_count_u; ++j) {
        std::vector<HPnt> row;
        for (int i = 0; i < P.m_count_v; ++i) row.push_back(ToH(P[j][i]));
        for (std::size_t d = 0; d < v.size() && static_cast<int>(d) < R.m_count_v; ++d) {
            HPnt const got = s.Point(row, static_cast<T>(v[d]));
            HPnt const want = ToH(R[j][static_cast<int>(d)]);
            int const coords = std::is_same_v<V, Vec4<T>> ? 4 : 3;
            for (int c = 0; c < coords; ++c)
                EXPECT_NEAR(got[c], want[c], InterpTol<T>()) << "row " << j << " value " << d;
        }
    }
}

template <class T, class V>
void CheckEndDifferences() {
    // A clamped cubic of 6 control points: 4 parameters and both difference lists.
    std::vector<LD> const v{0, 0.3L, 0.65L, 1};
    BKnot<T> const KV = AveragingKnot<T>(v, 4, 3, false, true, true);
    ASSERT_EQ(KV.CpCount(), 6);
    BKnot<T> const KU = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    DynamicGrid<V> const R = ValueGrid<T, V>(TestGrid(3, 4, true));
    VectorArray<Vec3<T>, T> const S0 = SurfInterpDiffs<T>(3, 1);
    VectorArray<Vec3<T>, T> const S1 = SurfInterpDiffs<T>(3, -2);
    DynamicGrid<V> P;
    ASSERT_TRUE((InterpolatePwFromRu<T, V>(P, Params<T>(v), KU, KV, R, &S0, &S1)));
    ASSERT_EQ(P.m_count_u, 3);
    ASSERT_EQ(P.m_count_v, 6);
    for (int j = 0; j < 3; ++j) {
        HPnt const a = ToH(P[j][0]);
        HPnt const b = ToH(P[j][1]);
        HPnt const c = ToH(P[j][4]);
        HPnt const d = ToH(P[j][5]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b[k] - a[k], S0[j][k], InterpTol<T>()) << "row " << j;
            EXPECT_NEAR(d[k] - c[k], S1[j][k], InterpTol<T>()) << "row " << j;
        }
        // The differences carry weight 0: the weights of the end pairs agree.
        if constexpr (std::is_same_v<V, Vec4<T>>) {
            EXPECT_NEAR(b[3], a[3], InterpTol<T>());
            EXPECT_NEAR(d[3], c[3], InterpTol<T>());
        }
    }
    ExpectRowsThrough(P, KV, R, v);
}

TYPED_TEST(SurfInterpTyped, EndDifferencesFixTheSecondAndSecondLastPoints) {
    CheckEndDifferences<TypeParam, Vec3<TypeParam>>();
    CheckEndDifferences<TypeParam, Vec4<TypeParam>>();
}

TYPED_TEST(SurfInterpTyped, OneDifferenceList) {
    using T = TypeParam;
    std::vector<LD> const v{0, 0.4L, 1};
    BKnot<T> const KU = MakeKnot<T>({0, 0, 1, 1}, 1);
    DynamicGrid<Vec4<T>> const R = ValueGrid<T, Vec4<T>>(TestGrid(2, 3, true));
    VectorArray<Vec3<T>, T> const S = SurfInterpDiffs<T>(2, 0.5L);
    for (bool start : {true, false}) {
        BKnot<T> const KV = AveragingKnot<T>(v, 3, 3, false, start, !start);
        ASSERT_EQ(KV.CpCount(), 4);
        DynamicGrid<Vec4<T>> P;
        ASSERT_TRUE((InterpolatePwFromRu<T, Vec4<T>>(P, Params<T>(v), KU, KV, R,
                                                     start ? &S : nullptr, start ? nullptr : &S)));
        for (int j = 0; j < 2; ++j) {
            Vec4<T> const d = start ? P[j][1] - P[j][0] : P[j][3] - P[j][2];
            EXPECT_NEAR(d.x, S[j].x, InterpTol<T>());
            EXPECT_NEAR(d.y, S[j].y, InterpTol<T>());
            EXPECT_NEAR(d.z, S[j].z, InterpTol<T>());
            EXPECT_NEAR(d.w, 0, InterpTol<T>());
        }
        ExpectRowsThrough(P, KV, R, v);
    }
}

TYPED_TEST(SurfInterpTyped, PeriodicDirectionsRepeatTheirFirstPoints) {
    using T = TypeParam;
    // Periodic V of degree 3 over 5 values: 8 control points per row, the last 3 the first 3.
    std::vector<LD> const v{0, 0.15L, 0.4L, 0.6L, 0.85L, 1};
    BKnot<T> const KV = AveragingKnot<T>(v, 5, 3, true);
    ASSERT_EQ(KV.CpCount(), 8);
    // Periodic U of degree 2 over 4 rows: 6 rows out, rows 4 and 5 repeat rows 0 and 1.
    BKnot<T> const KU = AveragingKnot<T>({0, 0.2L, 0.55L, 0.7L, 1}, 4, 2, true);
    ASSERT_EQ(KU.CpCount(), 6);
    DynamicGrid<Vec4<T>> const R = ValueGrid<T, Vec4<T>>(TestGrid(4, 5, true));
    DynamicGrid<Vec4<T>> P;
    ASSERT_TRUE((InterpolatePwFromRu<T, Vec4<T>>(P, Params<T>(v), KU, KV, R, nullptr, nullptr)));
    ASSERT_EQ(P.m_count_u, 6);
    ASSERT_EQ(P.m_count_v, 8);
    for (int j = 0; j < 6; ++j)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(P[j][5 + c], P[j][c]) << j << " " << c;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i) EXPECT_EQ(P[4 + c][i], P[c][i]);
    ExpectRowsThrough(P, KV, R, std::vector<LD>(v.begin(), v.end() - 1));

    // The mirror image with the transposed grid gives the transposed result.
    DynamicGrid<Vec4<T>> RT = AllocValueGrid<Vec4<T>>(R.m_count_v, R.m_count_u);
    for (int i = 0; i < R.m_count_u; ++i)
        for (int j = 0; j < R.m_count_v; ++j) RT[j][i] = R[i][j];
    DynamicGrid<Vec4<T>> PT;
    ASSERT_TRUE((InterpolatePwFromRv<T, Vec4<T>>(PT, Params<T>(v), KV, KU, RT, nullptr, nullptr)));
    ASSERT_EQ(PT.m_count_u, 8);
    ASSERT_EQ(PT.m_count_v, 6);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(PT[i][j], P[j][i]);
}

TYPED_TEST(SurfInterpTyped, MirrorFormTakesDifferencesPerColumn) {
    using T = TypeParam;
    std::vector<LD> const u{0, 0.3L, 0.65L, 1};
    BKnot<T> const KU = AveragingKnot<T>(u, 4, 3, false, true, true);
    BKnot<T> const KV = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    DynamicGrid<Vec3<T>> const R = ValueGrid<T, Vec3<T>>(TestGrid(4, 3, false));
    VectorArray<Vec3<T>, T> const S0 = SurfInterpDiffs<T>(3, 1);
    VectorArray<Vec3<T>, T> const S1 = SurfInterpDiffs<T>(3, 2);
    DynamicGrid<Vec3<T>> P;
    ASSERT_TRUE((InterpolatePwFromRv<T, Vec3<T>>(P, Params<T>(u), KU, KV, R, &S0, &S1)));
    ASSERT_EQ(P.m_count_u, 6);
    ASSERT_EQ(P.m_count_v, 3);
    RefSpline const s = MakeRef(KU);
    for (int j = 0; j < 3; ++j) {
        Vec3<T> const d0 = P[1][j] - P[0][j];
        Vec3<T> const d1 = P[5][j] - P[4][j];
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(d0[c], S0[j][c], InterpTol<T>());
            EXPECT_NEAR(d1[c], S1[j][c], InterpTol<T>());
        }
        std::vector<HPnt> col;
        for (int i = 0; i < 6; ++i) col.push_back(ToH(P[i][j]));
        for (int d = 0; d < 4; ++d) {
            auto const c = Cart(s.Point(col, static_cast<T>(u[d])));
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(c[a], R[d][j][a], InterpTol<T>());
        }
    }
}

TYPED_TEST(SurfInterpTyped, RowInterpolationRefusesWhatDoesNotFit) {
    using T = TypeParam;
    std::vector<LD> const v4{0, 0.3L, 0.65L, 1};
    BKnot<T> const KV6 = AveragingKnot<T>(v4, 4, 3, false, true, true); // 6 control points
    BKnot<T> const KU = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);             // 3 rows
    DynamicGrid<Vec3<T>> const R = ValueGrid<T, Vec3<T>>(TestGrid(3, 4, false));
    VectorArray<Vec3<T>, T> const S = SurfInterpDiffs<T>(3, 1);
    VectorArray<Vec3<T>, T> const Short = SurfInterpDiffs<T>(2, 1);
    DynamicGrid<Vec3<T>> P = Sentinel<Vec3<T>>();
    // 6 control points from 4 parameters and no differences: refused by the parameter count rule.
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>(v4), KU, KV6, R, nullptr, nullptr)));
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>(v4), KU, KV6, R, &S, nullptr)));
    // Enough parameters, but R has fewer values per row than data rows.
    DynamicGrid<Vec3<T>> const narrow = ValueGrid<T, Vec3<T>>(TestGrid(3, 2, false));
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>(v4), KU, KV6, narrow, &S, &S)));
    // A difference list shorter than the rows of R.
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>(v4), KU, KV6, R, &Short, &S)));
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>(v4), KU, KV6, R, &S, &Short)));
    // KU describing 4 rows for a grid of 3.
    BKnot<T> const KU4 = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>(v4), KU4, KV6, R, &S, &S)));
    EXPECT_FALSE((InterpolatePwFromRv<T, Vec3<T>>(P, Params<T>(v4), KV6, KU4, R, &S, &S)));
    // Both lists on a system of 3 rows would meet in row 1.
    BKnot<T> const KV3 = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>({0, 1}), KU, KV3, R, &S, &S)));
    // A difference that is not finite.
    VectorArray<Vec3<T>, T> nan = SurfInterpDiffs<T>(3, 1);
    nan[1].z = std::numeric_limits<T>::quiet_NaN();
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>(v4), KU, KV6, R, &nan, &S)));
    // Equal parameters.
    EXPECT_FALSE((InterpolatePwFromRu<T, Vec3<T>>(P, Params<T>({0, 0.5L, 0.5L, 1}), KU,
                                                  AveragingKnot<T>({0, 0.4L, 0.6L, 1}, 4, 3, false),
                                                  R, nullptr, nullptr)));
    EXPECT_TRUE(IsSentinel(P));
}

// ---- Global surface interpolation ------------------------------------------------------------

// Averaged chord-length parameters along U (over the columns) or along V (over the rows),
// computed here from the data.
std::vector<LD> AveragedParams(SurfInterpPts const& q, bool alongU, bool closed) {
    int const n = alongU ? static_cast<int>(q.size()) : static_cast<int>(q[0].size());
    int const lines = alongU ? static_cast<int>(q[0].size()) : static_cast<int>(q.size());
    int const L = closed ? n + 1 : n;
    std::vector<LD> sum(L, 0);
    int used = 0;
    for (int l = 0; l < lines; ++l) {
        auto pt = [&](int k) { return alongU ? q[k % n][l] : q[l][k % n]; };
        std::vector<LD> chord(L, 0);
        LD total = 0;
        for (int k = 1; k < L; ++k) total += chord[k] = Dist3(pt(k), pt(k - 1));
        if (total <= 0) continue;
        LD acc = 0;
        for (int k = 1; k < L; ++k) {
            acc += chord[k];
            sum[k] += acc / total;
        }
        ++used;
    }
    for (LD& s : sum) s /= used;
    return sum;
}

void ExpectThroughData(RefSurf const& s, SurfInterpPts const& q, std::vector<LD> const& u,
                       std::vector<LD> const& v, double tol) {
    for (std::size_t i = 0; i < q.size(); ++i)
        for (std::size_t j = 0; j < q[0].size(); ++j)
            EXPECT_LT(Dist3(s.CartAt(u[i], v[j]), q[i][j]), tol) << i << " " << j;
}

struct GlobalCase {
    int nu;
    int nv;
    int dU;
    int dV;
    bool cU;
    bool cV;
};

TEST(GlobalSurfInterp, PassesThroughEveryDataPoint) {
    std::vector<GlobalCase> const cases = {
        {5, 6, 3, 3, false, false}, {4, 3, 3, 2, false, false}, {3, 7, 2, 3, false, false},
        {5, 6, 3, 3, true, false},  {5, 5, 3, 3, false, true},  {7, 5, 3, 2, true, true},
        {2, 4, 1, 3, false, false},
    };
    for (GlobalCase const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nu << "x" << c.nv << " closed " << c.cU << c.cV);
        SurfInterpPts const q = DataPoints(c.nu, c.nv);
        BKnot<double> KU;
        BKnot<double> KV;
        ObjectGrid<PntPw<double>> cp;
        ASSERT_TRUE(
            (GlobalSurfInterp<double>(MakeQ<double>(q), c.dU, c.dV, c.cU, c.cV, KU, KV, cp)));
        ASSERT_EQ(cp.m_count_u, KU.CpCount());
        ASSERT_EQ(cp.m_count_v, KV.CpCount());
        EXPECT_EQ(KU[0] != KU[KU.m_p], c.cU);
        EXPECT_EQ(KV[0] != KV[KV.m_p], c.cV);
        for (int i = 0; i < cp.m_count_u; ++i)
            for (int j = 0; j < cp.m_count_v; ++j) {
                EXPECT_NEAR(cp[i][j].m_pw.w, 1.0, 1e-12);
                EXPECT_EQ(cp[i][j].m_pnt, -1);
                EXPECT_EQ(cp[i][j].m_refresh, -1);
            }
        ExpectThroughData(MakeSurf(KU, KV, cp), q, AveragedParams(q, true, c.cU),
                          AveragedParams(q, false, c.cV), 1e-12);
    }
}

TEST(GlobalSurfInterp, BilinearGridIsItsOwnControlGrid) {
    SurfInterpPts const q = {{{0, 0, 0}, {0, 1, 0.5L}}, {{1, 0, 0.2L}, {1.2L, 1.1L, 0}}};
    BKnot<double> KU;
    BKnot<double> KV;
    ObjectGrid<PntPw<double>> cp;
    ASSERT_TRUE((GlobalSurfInterp<double>(MakeQ<double>(q), 1, 1, false, false, KU, KV, cp)));
    ExpectValues(KU, {0, 0, 1, 1});
    ExpectValues(KV, {0, 0, 1, 1});
    ASSERT_EQ(cp.m_count_u, 2);
    ASSERT_EQ(cp.m_count_v, 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            Vec4<double> const& p = cp[i][j].m_pw;
            EXPECT_NEAR(p.x, q[i][j][0], 1e-15);
            EXPECT_NEAR(p.y, q[i][j][1], 1e-15);
            EXPECT_NEAR(p.z, q[i][j][2], 1e-15);
        }
}

TEST(GlobalSurfInterp, PlanarPointsGiveAPlanarControlGrid) {
    SurfInterpPts q(4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            LD const x = i * i * 0.4L + 0.1L * j;
            LD const y = j + 0.3L * std::sin(LD(i));
            q[i].push_back({x, y, 0.3L * x - 0.2L * y + 1});
        }
    BKnot<double> KU;
    BKnot<double> KV;
    ObjectGrid<PntPw<double>> cp;
    ASSERT_TRUE((GlobalSurfInterp<double>(MakeQ<double>(q), 3, 3, false, false, KU, KV, cp)));
    EXPECT_EQ(KU.m_p, 3);
    EXPECT_EQ(KV.m_p, 3);
    for (int i = 0; i < cp.m_count_u; ++i)
        for (int j = 0; j < cp.m_count_v; ++j) {
            Vec4<double> const& p = cp[i][j].m_pw;
            EXPECT_NEAR(p.z, 0.3 * p.x - 0.2 * p.y + 1, 1e-12) << i << " " << j;
        }
}

TEST(GlobalSurfInterp, RefusesDegenerateGridsAndKeepsItsOutputs) {
    SurfInterpPts const good = DataPoints(4, 4);
    SurfInterpPts repeatedRow = good;
    repeatedRow[2] = repeatedRow[1]; // two equal averaged U parameters
    SurfInterpPts allSame(3, std::vector<std::array<LD, 3>>(3, {1, 2, 3}));
    SurfInterpPts oneRow(1, good[0]);
    SurfInterpPts nan = good;
    nan[1][2][0] = std::numeric_limits<LD>::quiet_NaN();
    SurfInterpPts inf = good;
    for (auto& row : inf) row[3][1] = std::numeric_limits<LD>::infinity();
    for (SurfInterpPts const* q : {&repeatedRow, &allSame, &oneRow, &nan, &inf}) {
        BKnot<double> KU = MakeKnot<double>({0, 0, 1, 1}, 1);
        BKnot<double> KV = MakeKnot<double>({0, 0, 1, 1}, 1);
        ObjectGrid<PntPw<double>> cp;
        EXPECT_FALSE((GlobalSurfInterp<double>(MakeQ<double>(*q), 3, 3, false, false, KU, KV, cp)));
        ExpectValues(KU, {0, 0, 1, 1});
        ExpectValues(KV, {0, 0, 1, 1});
        EXPECT_EQ(cp.m_count_u, 0);
    }
}

} // namespace

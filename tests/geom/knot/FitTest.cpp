// Parametrisation, curve interpolation and least-squares approximation.

#include "geom/knot/CurveAprox.h"
#include "geom/knot/Interpolate.h"
#include "geom/knot/Param.h"

#include "KnotCases.h"
#include "NurbsRef.h"
#include "base/DynamicGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

template <class T>
class ParamT : public ::testing::Test {};
TYPED_TEST_SUITE(ParamT, RealTypes);

namespace {

// Coordinates are written as doubles and converted to T here, so one literal list serves every
// tested type.
template <class T>
DynamicArray<Vec3<T>> Pts(std::vector<std::array<double, 3>> const& v) {
    DynamicArray<Vec3<T>> a;
    for (auto const& p : v) a.Add(Vec3<T>(T(p[0]), T(p[1]), T(p[2])), 8);
    return a;
}

template <class G>
void Alloc(G& g, int nU, int nV) {
    // Works for any grid with these five fields. The first count belongs to the first index:
    // Alloc(g, 2, 1) gives g[0][0] and g[1][0].
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
}

// Evaluates the curve of a knot vector and plain control points at u.
std::array<LD, 3> CurveAt(BKnot<double> const& k, VectorArray<Vec3<double>, double> const& cp,
                          LD u) {
    DynamicArray<Vec3<double>> plain;
    for (int i = 0; i < cp.m_length; ++i) plain.Add(cp[i], 8);
    return MakeCurve(k, plain).At(u);
}

void ExpectPoint(std::array<LD, 3> const& a, Vec3<double> const& b, double tol) {
    EXPECT_NEAR(static_cast<double>(a[0]), b.x, tol);
    EXPECT_NEAR(static_cast<double>(a[1]), b.y, tol);
    EXPECT_NEAR(static_cast<double>(a[2]), b.z, tol);
}

// The least a curve segment offers the interpolation.
struct TestSegment {
    BKnot<double> knot;
    ObjectArray<PntPos<double>> cp;
    // KnotM, AllocP and PM are all the segment form of InterpolateBSpline can use here: the knot
    // vector to write, a request for n points, then access by index. The tests read knot and cp
    // directly.
    BKnot<double>& KnotM() { return knot; }
    void AllocP(int n) { cp.Alloc(n); }
    PntPos<double>& PM(int i) { return cp[i]; }
};

} // namespace

// ---- Parametrisation --------------------------------------------------------------------------

TYPED_TEST(ParamT, ChordLength) {
    using T = TypeParam;
    DynamicArray<T> u;
    auto const three = Pts<T>({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    // The chords are 1 and 2 of a total of 3, so the middle point gets 1/3.
    EXPECT_TRUE(CalcParamUkEq95(u, three, false));
    ExpectValues(u, {0, 1. / 3, 1});
    // Closing adds the chord of length 3 back to the first point, which makes the total 6 and
    // gives one value more than there are points. The extra value is the parameter at which the
    // curve returns to its start.
    EXPECT_TRUE(CalcParamUkEq95(u, three, true));
    ExpectValues(u, {0, 1. / 6, 0.5, 1});
    EXPECT_EQ(u[3], T(1));
    // The last value is exactly 1 even where the running sum falls short.
    auto const odd = Pts<T>({{0, 0, 0}, {0.1, 0, 0}, {0.3, 0, 0}, {0.6, 0, 0}, {0.7, 0.1, 0}});
    EXPECT_TRUE(CalcParamUkEq95(u, odd, false));
    EXPECT_EQ(u[4], T(1));
    // Failures: two coincident points, one point, non-finite coordinates.
    auto const same = Pts<T>({{1, 1, 1}, {1, 1, 1}});
    // A total length of zero cannot be divided by. The list still gets one entry per point, all
    // zero, so the return value and not the length tells a caller that the parameters are
    // unusable.
    EXPECT_FALSE(CalcParamUkEq95(u, same, false));
    ExpectValues(u, {0, 0});
    auto const one = Pts<T>({{1, 1, 1}});
    EXPECT_FALSE(CalcParamUkEq95(u, one, false));
    auto bad = Pts<T>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // A NaN coordinate makes the total NaN, and comparisons such as total <= 0 are false for NaN.
    // Non-finite totals therefore need their own rejection, which the infinity below checks too.
    bad[1].y = std::numeric_limits<T>::quiet_NaN();
    EXPECT_FALSE(CalcParamUkEq95(u, bad, false));
    bad[1].y = std::numeric_limits<T>::infinity();
    EXPECT_FALSE(CalcParamUkEq95(u, bad, false));
}

TYPED_TEST(ParamT, HomogeneousChordsCountTheWeight) {
    using T = TypeParam;
    DynamicGrid<Vec4<T>> g;
    Alloc(g, 2, 1);
    g[0][0] = Vec4<T>(1, 2, 3, 1);
    // Same xyz as the first point but a different weight. The four-dimensional distance is 1,
    // where a distance on xyz alone would be 0 and make the call fail.
    g[1][0] = Vec4<T>(1, 2, 3, 2);
    DynamicArray<T> u;
    // The adapter presents column 0 of the grid as a list running along the first index.
    EXPECT_TRUE(CalcParamUkEq95(u, GridArrayU<Vec4<T>, DynamicGrid<Vec4<T>>>{g, 0}, false));
    ExpectValues(u, {0, 1});
}

TYPED_TEST(ParamT, ListFormWithChords) {
    using T = TypeParam;
    DynamicArray<T> u;
    DynamicArray<T> chord;
    auto const same = Pts<T>({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    // Unlike the form that returns bool, this one falls back to even spacing when all points
    // coincide: four points give steps of 1/3.
    CalcParamUkEq95(u, chord, same, 0, false);
    ExpectValues(u, {0, 1. / 3, 2. / 3, 1});
    auto const three = Pts<T>({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    CalcParamUkEq95(u, chord, three, 0, false);
    // chord[i] is the distance from point i - 1 to point i, with a leading 0, so the list is as
    // long as the point list.
    ExpectValues(chord, {0, 1, 2});
    ExpectValues(u, {0, 1. / 3, 1});
    // Closed: the closing chord is there even without extra chords.
    CalcParamUkEq95(u, chord, three, 0, true);
    ExpectValues(u, {0, 1. / 6, 0.5, 1});
    // Two extra chords wrap around: 3 is the closing chord from the last point to the first, and 1
    // repeats the first chord. They do not enter the total, so u is the same as without them.
    CalcParamUkEq95(u, chord, three, 2, true);
    ExpectValues(chord, {0, 1, 2, 3, 1});
    ExpectValues(u, {0, 1. / 6, 0.5, 1});
}

TYPED_TEST(ParamT, GridAverages) {
    using T = TypeParam;
    DynamicGrid<Vec3<T>> g;
    Alloc(g, 3, 3);
    // Column 0: chords 1, 1; column 1: chords 1, 3; column 2: all points equal.
    double const x[3][3] = {{0, 0, 5}, {1, 1, 5}, {2, 4, 5}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g[i][j] = Vec3<T>(T(x[i][j]), T(j), T(0));
    DynamicArray<T> u;
    u.Add(T(9), 1); // emptied first
    // Columns give middle values 1/2 and 1/4. The third has no length and is left out of the
    // average as well as the sum; dividing by 3 would give 0.25 instead of 0.375.
    CalcParamAverageUkEq95<T, Vec3<T>>(u, g, false);
    ExpectValues(u, {0, (0.5 + 0.25) / 2, 1});
    DynamicArray<T> v;
    CalcParamAverageVkEq95<T, Vec3<T>>(v, g, false);
    ASSERT_EQ(v.m_length, 3);
    // All rows degenerate: the list stays empty.
    DynamicGrid<Vec3<T>> d;
    Alloc(d, 2, 2);
    d.Set(Vec3<T>(1, 1, 1));
    DynamicArray<T> e;
    CalcParamAverageUkEq95<T, Vec3<T>>(e, d, false);
    EXPECT_EQ(e.m_length, 0);
    DynamicGrid<Vec4<T>> h;
    Alloc(h, 2, 2);
    h.Set(Vec4<T>(1, 1, 1, 1));
    h[1][1] = Vec4<T>(2, 1, 1, 1);
    // Row 0 has no length and is skipped. Row 1 has a chord of 1 and a closing chord of 1, hence
    // the middle value 0.5. The list e is reused, so it also has to be filled from empty.
    CalcParamAverageVkEq95<T, Vec4<T>>(e, h, true);
    ExpectValues(e, {0, 0.5, 1});
}

// ---- Interpolation ----------------------------------------------------------------------------

TEST(Interpolate, PassesThroughItsDataOpenAndClosed) {
    std::vector<std::vector<std::array<double, 3>>> const lists = {
        {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}},
        {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}},
        {{0, 0, 0}, {1, 2, 0}, {3, 2.5, 1}, {4, 0, 0}, {5, -1, 2}, {7, 0, 0}, {8, 3, 1}},
        {{0, 0, 0}, {10, 0, 0}, {10.1, 0.1, 0}, {10, 5, 0}, {0, 5, 3}},
    };
    for (auto const& list : lists) {
        for (bool closed : {false, true}) {
            // The requested degree is an upper wish, not a promise: the result may have a lower
            // one, so the checks below read p from the knot vector.
            for (int d : {1, 2, 3}) {
                SCOPED_TRACE(std::to_string(list.size()) + " points, degree " + std::to_string(d) +
                             (closed ? " closed" : ""));
                auto const Q = Pts<double>(list);
                DynamicArray<double> u;
                ASSERT_TRUE(CalcParamUkEq95(u, Q, closed));
                BKnot<double> k;
                VectorArray<Vec3<double>, double> cp;
                int const n = Q.m_length;
                bool const ok = InterpolateBSpline(k, cp, Q, u, d, closed);
                if (closed && d == 2 && n % 2 == 0) {
                    // Even degree through an even number of points at the knots of a periodic
                    // vector: the system is singular whatever the spacing.
                    EXPECT_FALSE(ok);
                    continue;
                }
                ASSERT_TRUE(ok);
                int const p = k.m_p;
                // A degree below 2 may be raised to 3, and n points support at most degree n - 1.
                // So d = 1 with 7 points is bounded by 3, and d = 3 with 3 points by 2.
                EXPECT_LE(p, std::min(d < 2 ? 3 : d, n - 1));
                // A closed curve repeats its first p control points at the end: 5 points and
                // degree 3 give 8 control points and 8 + 3 + 1 = 12 knots.
                EXPECT_EQ(cp.m_length, closed ? n + p : n);
                EXPECT_EQ(k.m_length, cp.m_length + p + 1);
                for (int i = 0; i < n; ++i) ExpectPoint(CurveAt(k, cp, u[i]), Q[i], 1e-12);
                if (closed) {
                    // The repeated points must be exact copies, because any difference between
                    // them would break the join of the periodic curve.
                    for (int i = 0; i < p; ++i) EXPECT_EQ(cp[n + i], cp[i]);
                    ExpectPeriodic(k, ToHPnts(static_cast<DynamicArray<Vec3<double>>&>(cp)), 1e-12);
                    // For a closed curve u holds n + 1 values. The loop above covers the first n,
                    // and the last one, 1, has to lead back to the first point.
                    ExpectPoint(CurveAt(k, cp, 1.0), Q[0], 1e-12);
                } else {
                    // An open curve has clamped ends, so its first and last control points are the
                    // end data points themselves.
                    EXPECT_NEAR(cp[0].Dist(Q[0]), 0, 1e-12);
                    EXPECT_NEAR(cp[n - 1].Dist(Q[n - 1]), 0, 1e-12);
                }
            }
        }
    }
}

TEST(Interpolate, ThreePointsGiveAQuadraticBezier) {
    auto const Q = Pts<double>({{0, 0, 0}, {1, 1, 0}, {3, 0, 0}});
    DynamicArray<double> u;
    ASSERT_TRUE(CalcParamUkEq95(u, Q, false));
    TestSegment seg;
    // Degree 3 is asked for, but three points allow only 2. The knot vector then has no interior
    // knots, which makes the curve a single Bezier piece.
    ASSERT_TRUE(InterpolateBSpline<double>(seg, Q, u, 3, false));
    EXPECT_EQ(seg.knot.m_p, 2);
    ExpectValues(seg.knot, {0, 0, 0, 1, 1, 1});
    ASSERT_EQ(seg.cp.m_length, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seg.cp[i].m_pnt, -1);
    EXPECT_EQ(seg.cp[0].m_cp, Q[0]);
    auto const four = Pts<double>({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
    ASSERT_TRUE(CalcParamUkEq95(u, four, false));
    // The segment still holds the quadratic result, so this also checks that a second call
    // replaces the knots and the degree.
    ASSERT_TRUE(InterpolateBSpline<double>(seg, four, u, 3, false));
    ExpectValues(seg.knot, {0, 0, 0, 0, 1, 1, 1, 1});
}

// Repeated points and bad input fail with a result; nothing is written.
TEST(Interpolate, SingularSystemsFail) {
    // Known contents for both outputs. Every call below has to fail, and the checks at the end
    // compare k and cp with these values to show that none of them wrote anything.
    BKnot<double> k = MakeKnot<double>({0, 0, 1, 1}, 1);
    VectorArray<Vec3<double>, double> cp;
    cp.Add(Vec3<double>(7, 7, 7), 1);
    auto const rep = Pts<double>({{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {3, 0, 0}});
    DynamicArray<double> u;
    // The chords are about 1.414, 0 and 2.236, so u is about 0, 0.387, 0.387, 1. Two equal
    // parameters produce two equal rows in the interpolation matrix, which then has no inverse.
    CalcParamUkEq95(u, rep, false); // equal parameters at the repeated point
    EXPECT_FALSE(InterpolateBSpline(k, cp, rep, u, 3, false));
    // Parameters given by the caller that repeat.
    auto const four = Pts<double>({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}});
    DynamicArray<double> same;
    for (double v : {0.0, 0.5, 0.5, 1.0}) same.Add(v, 4);
    EXPECT_FALSE(InterpolateBSpline(k, cp, four, same, 3, false));
    // One parameter for four points: the counts have to be compared before the list is indexed.
    DynamicArray<double> shortList;
    shortList.Add(0.0, 1);
    EXPECT_FALSE(InterpolateBSpline(k, cp, four, shortList, 3, false));
    auto const one = Pts<double>({{0, 0, 0}});
    EXPECT_FALSE(InterpolateBSpline(k, cp, one, shortList, 3, false));
    auto nan = four;
    nan[2].z = std::numeric_limits<double>::quiet_NaN();
    // The parameters come from the clean points, so the NaN reaches the solver through the
    // right-hand side alone and cannot be noticed from u.
    ASSERT_TRUE(CalcParamUkEq95(u, four, false));
    EXPECT_FALSE(InterpolateBSpline(k, cp, nan, u, 3, false));
    ExpectValues(k, {0, 0, 1, 1});
    ASSERT_EQ(cp.m_length, 1);
    EXPECT_EQ(cp[0], Vec3<double>(7, 7, 7));
    TestSegment seg;
    // u was overwritten for the four distinct points, so it is computed again to bring back the
    // repeated parameter.
    CalcParamUkEq95(u, rep, false);
    EXPECT_FALSE(InterpolateBSpline<double>(seg, rep, u, 3, false));
    EXPECT_EQ(seg.cp.m_length, 0);
}

TEST(Interpolate, EndTangentPoints) {
    auto P = Pts<double>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // One point is inserted next to each end, a tenth of the way along the end chord. The list is
    // changed in place and grows from 4 to 6 points.
    InterpolateEndTangents(P);
    ASSERT_EQ(P.m_length, 6);
    double const want[6] = {0, 0.1, 1, 2, 2.9, 3};
    for (int i = 0; i < 6; ++i) ExpectPoint({want[i], 0, 0}, P[i], 1e-15);
    auto bend = Pts<double>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    InterpolateEndTangents(bend);
    ASSERT_EQ(bend.m_length, 5);
    // The end chords have length sqrt(2), so the inserted points lie 0.1 * sqrt(2) from the ends.
    // This shows that the distance scales with the end chord and is not a fixed 0.1.
    EXPECT_NEAR(bend[1].Dist(bend[0]), 0.1 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(bend[3].Dist(bend[4]), 0.1 * std::sqrt(2.0), 1e-12);
    // With two points both ends would share the same chord; the list is left as it is.
    auto two = Pts<double>({{0, 0, 0}, {1, 0, 0}});
    InterpolateEndTangents(two);
    EXPECT_EQ(two.m_length, 2);
}

// ---- Least squares ----------------------------------------------------------------------------

TEST(CurveAprox, StraightLine) {
    DynamicArray<Vec3<double>> Q;
    for (int i = 0; i <= 20; ++i) Q.Add(Vec3<double>(i * 0.5, i * 0.25, 1), 21);
    BKnot<double> k;
    ObjectArray<PntPw<double>> cp;
    DynamicArray<double> params;
    ASSERT_TRUE(GlobalCurveAprox(Q, 3, 3, k, cp, params));
    ASSERT_EQ(cp.m_length, 4);
    // The end control points are taken over from the data and not solved for, so they can be
    // compared exactly.
    EXPECT_EQ(cp[0].m_pw, Vec4<double>(0, 0, 1, 1));
    EXPECT_EQ(cp[3].m_pw, Vec4<double>(10, 5, 1, 1));
    for (int i = 0; i < 4; ++i) {
        // x, y and z can be used without dividing by the weight, since every weight is 1, as
        // checked below.
        Vec3<double> const c(cp[i].m_pw.x, cp[i].m_pw.y, cp[i].m_pw.z);
        EXPECT_NEAR(c.DistLine(Q[0], Q[20]), 0, 1e-12);
        EXPECT_EQ(cp[i].m_pnt, -1);
        EXPECT_EQ(cp[i].m_pw.w, 1.0);
    }
    ASSERT_EQ(params.m_length, 21);
    // The fit passes through the points (they lie on the curve).
    RefCurve const curve = MakeCurve(k, cp);
    for (int i = 0; i <= 20; ++i) ExpectPoint(curve.At(params[i]), Q[i], 1e-12);
}

// The fit minimises the squared distances: the residual is orthogonal to every interior basis
// function, and the fitted curve is close to a smooth source.
TEST(CurveAprox, LeastSquaresOptimality) {
    DynamicArray<Vec3<double>> Q;
    for (int i = 0; i <= 40; ++i) {
        double const t = i / 40.0;
        Q.Add(Vec3<double>(std::cos(3 * t), std::sin(3 * t), t * t), 41);
    }
    for (int n : {1, 2, 5, 9}) {
        SCOPED_TRACE(n);
        BKnot<double> k;
        ObjectArray<PntPw<double>> cp;
        DynamicArray<double> params;
        ASSERT_TRUE(GlobalCurveAprox(Q, 3, n, k, cp, params));
        // n is the index of the last control point, so there are n + 1 of them, and the degree
        // drops to n when n is below 3.
        EXPECT_EQ(k.m_p, std::min(3, n));
        EXPECT_EQ(cp.m_length, n + 1);
        RefCurve const curve = MakeCurve(k, cp);
        RefSpline const& s = curve.s;
        // The end control points are fixed, so the normal equations exist for functions 1 to n -
        // 1. For n = 1 there are none and the loop does not run.
        for (int j = 1; j < n; ++j) {
            for (int q = 0; q < 3; ++q) {
                LD sum = 0;
                for (int i = 1; i < 40; ++i) {
                    auto const c = curve.At(params[i]);
                    // At the minimum, the sum of N_j(u_i) * (Q_i - C(u_i)) over the samples is
                    // zero for each free control point. This holds however poor the fit is, so it
                    // tests the solver separately from closeness.
                    sum += s.Basis(j, params[i]) * (Q[i][q] - c[q]);
                }
                EXPECT_NEAR(static_cast<double>(sum), 0, 1e-11);
            }
        }
        // Closeness is expected just for the largest n; a curve with 2 or 3 control points cannot
        // follow this arc to 1e-3.
        if (n == 9)
            for (int i = 0; i <= 40; ++i) ExpectPoint(curve.At(params[i]), Q[i], 1e-3);
    }
}

TEST(CurveAprox, DegenerateInput) {
    DynamicArray<Vec3<double>> same;
    for (int i = 0; i < 6; ++i) same.Add(Vec3<double>(2, 3, 4), 6);
    BKnot<double> k;
    ObjectArray<PntPw<double>> cp;
    DynamicArray<double> params;
    ASSERT_TRUE(GlobalCurveAprox(same, 3, 3, k, cp, params));
    // Without any length the parameters are spaced evenly, i / 5 for six points. The system stays
    // solvable, and every control point falls on the common point.
    ExpectValues(params, {0, 0.2, 0.4, 0.6, 0.8, 1.0});
    for (int i = 0; i < cp.m_length; ++i) {
        EXPECT_NEAR(cp[i].m_pw.x, 2, 1e-12);
        EXPECT_NEAR(cp[i].m_pw.y, 3, 1e-12);
        EXPECT_NEAR(cp[i].m_pw.z, 4, 1e-12);
    }
    // Too few points, too few control points, a NaN, a singular system: false, nothing written.
    DynamicArray<Vec3<double>> few;
    for (int i = 0; i < 3; ++i) few.Add(Vec3<double>(i, i * i, 0), 3);
    BKnot<double> k2 = MakeKnot<double>({0, 0, 1, 1}, 1);
    ObjectArray<PntPw<double>> cp2;
    DynamicArray<double> p2;
    // n = 5 means 6 control points, more than the 3 data points can determine. The next call, n =
    // 0, leaves no room for two separate end points.
    EXPECT_FALSE(GlobalCurveAprox(few, 3, 5, k2, cp2, p2));
    EXPECT_FALSE(GlobalCurveAprox(few, 3, 0, k2, cp2, p2));
    auto nan = few;
    nan[1].x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(GlobalCurveAprox(nan, 2, 2, k2, cp2, p2));
    // A point repeated four times: two interior control points get no data at all.
    DynamicArray<Vec3<double>> gap;
    // The chord lengths are 1, 0, 0, 0 and 1, so all four middle points share the parameter 0.5.
    for (double x : {0.0, 1.0, 1.0, 1.0, 1.0, 2.0}) gap.Add(Vec3<double>(x, 0, 0), 6);
    EXPECT_FALSE(GlobalCurveAprox(gap, 1, 4, k2, cp2, p2));
    ExpectValues(k2, {0, 0, 1, 1});
    EXPECT_EQ(cp2.m_length, 0);
    EXPECT_EQ(p2.m_length, 0);
    // n = 1: the straight segment between the end points.
    ASSERT_TRUE(GlobalCurveAprox(few, 3, 1, k2, cp2, p2));
    EXPECT_EQ(k2.m_p, 1);
    ASSERT_EQ(cp2.m_length, 2);
    EXPECT_EQ(cp2[1].m_pw, Vec4<double>(2, 4, 0, 1));
}

template <class T>
class AproxVnT : public ::testing::Test {};
TYPED_TEST_SUITE(AproxVnT, RealTypes);

// Moving control points so that the curve moves by given distances at the samples: checked by
// evaluating the moved curve.
TYPED_TEST(AproxVnT, DisplacesTheCurveAtTheSamples) {
    using T = TypeParam;
    for (bool periodic : {false, true}) {
        SCOPED_TRACE(periodic ? "periodic" : "open");
        KnotCase const c = periodic ? PeriodicUniform(3, 6)
                                    : KnotCase{"", {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}, 3, false};
        BKnot<T> const k = MakeKnot<T>(c.U, c.p);
        std::vector<HPnt> P = CasePoints(c, true);
        // The displacement directions below lie in the xy plane too, so curve and movement share
        // one plane.
        for (HPnt& h : P) h[2] = 0; // a planar curve
        VectorArray<Vec4<T>, T> Pw;
        for (HPnt const& h : P) Pw.Add(ToVec4<T>(h), 16);
        int const cnum = Pw.m_length;
        // In the periodic case the last p control points repeat the first p, so cnum - p are free.
        // With one sample per free point the system is square.
        int const s = periodic ? cnum - c.p : cnum;
        DynamicArray<IdxItem<T>> samples;
        VectorArray<Vec3<T>, T> D;
        DynamicArray<T> dist;
        for (int j = 0; j < s; ++j) {
            samples.Add(IdxItem<T>{j, k.CalcFastIsoT(j, periodic)}, s);
            // The directions turn by 0.7 radians per sample and have unit length, so the distance
            // is exactly the movement wanted along them: 0.1 for j = 0, 0.2 for j = 2.
            T const a = T(0.7) * T(j);
            D.Add(Vec3<T>(std::cos(a), std::sin(a), 0), s);
            dist.Add(T(0.1) + T(0.05) * T(j), s);
        }
        ObjectArray<PntPw<T>> out;
        // The result tells the periodic form from the open one. The open call returns false
        // although its points are moved, as the checks below confirm, so false by itself does not
        // mean that nothing was done.
        EXPECT_EQ(GlobalCurveAproxVn(D, samples, k, dist, Pw, out), periodic);
        ASSERT_EQ(out.m_length, cnum);
        RefCurve const before = MakeCurve(k, [&] {
            ObjectArray<PntPw<T>> a;
            FillPw(a, P);
            return a;
        }());
        RefCurve const after = MakeCurve(k, out);
        for (int j = 0; j < s; ++j) {
            auto const b = before.At(samples[j].m_t);
            auto const a = after.At(samples[j].m_t);
            LD moved = 0;
            // Just the component of the movement along D[j] is prescribed, hence the dot product;
            // a sideways shift is not counted as an error.
            for (int q = 0; q < 3; ++q) moved += (a[q] - b[q]) * D[j][q];
            EXPECT_NEAR(static_cast<double>(moved), dist[j], 1e4 * Tol<T>()) << j;
            // The curve is moved through xyz alone. The weights must stay identical, otherwise its
            // rational shape would change as well.
            EXPECT_EQ(out[j].m_pw.w, Pw[j].w);
            EXPECT_EQ(out[j].m_pnt, -1);
        }
        if (periodic) {
            for (int i = 0; i < c.p; ++i) EXPECT_EQ(out[cnum - c.p + i].m_pw, out[i].m_pw);
        }
    }
    // A zero direction or a sample count that fits neither form: false, the points unmoved.
    BKnot<T> const k = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    VectorArray<Vec4<T>, T> Pw;
    for (int i = 0; i < 3; ++i) Pw.Add(Vec4<T>(T(i), T(i * i), 0, 1), 3);
    DynamicArray<IdxItem<T>> samples;
    VectorArray<Vec3<T>, T> D;
    DynamicArray<T> dist;
    for (int j = 0; j < 3; ++j) {
        samples.Add(IdxItem<T>{j, T(j) / 2}, 3);
        D.Add(Vec3<T>(0, 1, 0), 3);
        dist.Add(T(1), 3);
    }
    // A zero vector gives no direction to move the curve in, so the sample cannot be met.
    D[1] = Vec3<T>(0, 0, 0);
    ObjectArray<PntPw<T>> out;
    EXPECT_FALSE(GlobalCurveAproxVn(D, samples, k, dist, Pw, out));
    // Even on failure out is filled with a copy of the input points, so a caller finds a usable
    // list there.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].m_pw, Pw[i]);
    // Three control points of degree 2 accept 3 samples in the open form or 3 - 2 = 1 in the
    // periodic form; 2 matches neither.
    samples.m_length = 2;
    EXPECT_FALSE(GlobalCurveAproxVn(D, samples, k, dist, Pw, out));
}

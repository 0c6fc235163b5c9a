#include "geom/segment/LenArc.h"

#include "SegRef.h"
#include "base/Container.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

template <class T>
class LenArcT : public ::testing::Test {};
TYPED_TEST_SUITE(LenArcT, RealTypes);

namespace {

LD const c_pi = 3.14159265358979323846264338327950288L;

// The length of the reference curve between a and b: five-point Gauss-Legendre on many pieces
// of every knot span.
LD RefLength(RefCurve const& r, LD a, LD b) {
    static LD const x[5] = {0, -0.538469310105683091L, 0.538469310105683091L,
                            -0.906179845938663993L, 0.906179845938663993L};
    static LD const w[5] = {0.568888888888888889L, 0.478628670499366468L, 0.478628670499366468L,
                            0.236926885056189088L, 0.236926885056189088L};
    std::vector<LD> cuts = {a};
    for (LD u : r.u)
        if (u > a && u < b) cuts.push_back(u);
    cuts.push_back(b);
    LD len = 0;
    for (size_t s = 0; s + 1 < cuts.size(); ++s) {
        int const n = 64;
        LD const h = (cuts[s + 1] - cuts[s]) / n;
        for (int i = 0; i < n; ++i) {
            LD const m = cuts[s] + (i + 0.5L) * h;
            for (int g = 0; g < 5; ++g) {
                auto const d = r.Derivs(m + x[g] * h / 2, 1)[1];
                len += w[g] * h / 2 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            }
        }
    }
    return len;
}

template <class T>
NurbsSegment<T> Circle(int quarters) {
    // The rational quadratic circle of radius 1 through the given number of quarters, with a
    // double knot between quarters.
    static double const h = std::sqrt(0.5);
    std::vector<std::array<double, 3>> const all = {{1, 0, 0},  {1, 1, 0},  {0, 1, 0},
                                                    {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0},
                                                    {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    std::vector<std::array<double, 3>> pts(all.begin(), all.begin() + 2 * quarters + 1);
    std::vector<double> w;
    for (int i = 0; i <= 2 * quarters; ++i) w.push_back(i % 2 ? h : 1);
    std::vector<double> u = {0, 0, 0};
    for (int q = 1; q < quarters; ++q) {
        u.push_back(double(q) / quarters);
        u.push_back(double(q) / quarters);
    }
    u.insert(u.end(), {1, 1, 1});
    return NurbsSegment<T>(MakePw<T>(MakeHom(pts, w)), MakeKnot<T>(u, 2), -1, e_SegIdTag);
}

template <class T>
T Angle(BaseSegment<T> const& s, T t) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    T a = std::atan2(p.y, p.x);
    if (a < T(-1e-6)) a += T(2 * c_pi);
    return a;
}

} // namespace

TYPED_TEST(LenArcT, QuarterCircleIsHalfPi) {
    using T = TypeParam;
    NurbsSegment<T> s = Circle<T>(1);
    T const tol = std::is_same_v<T, double> ? T(1e-8) : T(1e-4);
    T const total = s.AllocLength(tol);
    EXPECT_TRUE(s.IsLength());
    EXPECT_LT(s.m_len.Length(), 2 * 16 * 2);
    EXPECT_NEAR(total, T(c_pi / 2), tol);
    EXPECT_NEAR(s.CalcLength(), T(c_pi / 2), tol);
    // The length up to a parameter is the angle swept, and the parameter at a length inverts it.
    for (T t : {T(0.1), T(0.25), T(0.5), T(0.77), T(1)}) {
        EXPECT_NEAR(s.CalcLength(t), Angle(s, t), T(10) * tol) << t;
        T const back = s.CalcLengthT(s.CalcLength(t));
        EXPECT_NEAR(back, t, T(100) * tol) << t;
    }
    EXPECT_EQ(s.CalcLength(T(0)), T(0));
    EXPECT_EQ(s.CalcLengthT(T(0)), T(0));
    EXPECT_EQ(s.CalcLengthT(T(-1)), T(0));
    // Beyond the total, the end of the knot range.
    EXPECT_NEAR(s.CalcLengthT(T(5)), T(1), T(1e-6));
}

TYPED_TEST(LenArcT, FullCircleWithDoubleKnots) {
    using T = TypeParam;
    NurbsSegment<T> s = Circle<T>(4);
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-4);
    s.AllocLength(tol);
    EXPECT_NEAR(s.CalcLength(), T(2 * c_pi), T(10) * tol);
    // The empty spans of the double knots give entries of length 0; a parameter at such a knot
    // finds the first entry that starts there.
    int const k = LenArc<T, BaseSegment<T>>::FindArcSpanT(s.m_len, T(0.25));
    ASSERT_GT(k, 0);
    EXPECT_EQ(s.m_len[k]->m_t0, T(0.25));
    EXPECT_LT(s.m_len[k - 1]->m_t0, T(0.25));
    bool zero = false;
    for (int i = 0; i < s.m_len.Length(); ++i) zero = zero || s.m_len[i]->m_len == T(0);
    EXPECT_TRUE(zero);
    EXPECT_NEAR(s.CalcLength(T(0.25)), T(c_pi / 2), T(10) * tol);
    EXPECT_NEAR(s.CalcLength(T(0.6)), Angle(s, T(0.6)), T(10) * tol);
    T const t = s.CalcLengthT(T(c_pi));
    EXPECT_NEAR(Angle(s, t), T(c_pi), T(100) * tol);
}

TYPED_TEST(LenArcT, CacheIsOrderedAndCumulative) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[1];
    NurbsSegment<T> s(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag);
    T const tol = std::is_same_v<T, double> ? T(1e-6) : T(1e-3);
    T const total = s.AllocLength(tol);
    auto const& cache = s.m_len;
    ASSERT_GT(cache.Length(), 0);
    int const limit = 16 * 3 * 3;
    EXPECT_LT(cache.Length(), 2 * limit);
    EXPECT_EQ(cache[0]->m_t0, s.StartT());
    EXPECT_EQ(cache[cache.Length() - 1]->m_t1, s.EndT());
    EXPECT_EQ(cache[0]->m_cum, T(0));
    for (int i = 1; i < cache.Length(); ++i) {
        EXPECT_EQ(cache[i]->m_t0, cache[i - 1]->m_t1);
        EXPECT_EQ(cache[i]->m_cum, cache[i - 1]->m_cum + cache[i - 1]->m_len);
        EXPECT_EQ(cache[i]->m_tm, (cache[i]->m_t0 + cache[i]->m_t1) * T(0.5));
    }
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    LD const want = RefLength(ref, c.Start(), c.End());
    EXPECT_NEAR(total, T(want), T(want) * (std::is_same_v<T, double> ? T(1e-6) : T(1e-3)));
    for (double t : {0.3, 1.0, 2.5, 3.9}) {
        LD const part = RefLength(ref, c.Start(), t);
        EXPECT_NEAR(s.CalcLength(T(t)), T(part), T(part) * T(2e-3) + tol) << t;
        EXPECT_NEAR(s.CalcLengthT(T(part)), T(t), T(2e-3)) << t;
    }
    // Building again starts from an empty cache.
    s.AllocLength(tol);
    EXPECT_EQ(s.m_len.Length(), cache.Length());
    EXPECT_EQ(s.CalcLength(), total);
}

TYPED_TEST(LenArcT, PeriodicSegmentMeasuresAcrossItsSeam) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[4];
    NurbsSegment<T> s(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag);
    ASSERT_TRUE(s.m_closed);
    T const tol = std::is_same_v<T, double> ? T(1e-7) : T(1e-3);
    T const total = s.AllocLength(tol);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    LD const want = RefLength(ref, c.Start(), c.End());
    EXPECT_NEAR(total, T(want), T(want) * T(2e-3));
    // Lengths grow along the whole periodic range, and the parameter at each length comes back.
    T prev = T(0);
    for (int k = 1; k <= 20; ++k) {
        T const t = s.StartT() + (s.EndT() - s.StartT()) * T(k) / T(20);
        T const len = s.CalcLength(t);
        EXPECT_GT(len, prev);
        prev = len;
        EXPECT_NEAR(s.CalcLengthT(len), t, T(1e-3)) << t;
    }
    EXPECT_NEAR(prev, total, T(1e-3) * total);
}

TYPED_TEST(LenArcT, StraightAndDegenerateSegments) {
    using T = TypeParam;
    NurbsSegment<T> two(Vec3<T>(0, 0, 0), Vec3<T>(3, 4, 0));
    two.AllocLength(T(1e-6));
    EXPECT_EQ(two.m_len.Length(), 0);
    EXPECT_EQ(two.CalcLength(), T(5));
    EXPECT_NEAR(two.CalcLength(T(0.5)), T(2.5), Tol<T>(5));
    EXPECT_NEAR(two.CalcLengthT(T(1)), T(0.2), Tol<T>(1));
    EXPECT_NEAR(two.CalcLengthT(T(4)), T(0.8), Tol<T>(1));

    NurbsSegment<T> zero(Vec3<T>(1, 1, 1), Vec3<T>(1, 1, 1));
    EXPECT_EQ(zero.CalcLengthT(T(1)), T(0));

    // All points within the tolerance: one converged entry of length 0.
    BKnot<T> const k = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    NurbsSegment<T> dot(Vec3<T>(2, 3, 4), -1, k, -1);
    dot.m_cp[2].m_pw.x += T(1e-7);
    dot.AllocLength(T(1e-3));
    ASSERT_EQ(dot.m_len.Length(), 1);
    EXPECT_TRUE(dot.m_len[0]->m_conv);
    EXPECT_EQ(dot.m_len[0]->m_p0, Vec3<T>(2, 3, 4));
    EXPECT_EQ(dot.CalcLength(), T(0));
    EXPECT_EQ(dot.CalcLengthT(T(3)), T(0));

    // A B-spline segment uses the same cache.
    CurveCase const& c = CurveCases()[0];
    BSplineSegment<T> b(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag);
    T const len = b.AllocLength(T(1e-4));
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    EXPECT_NEAR(len, T(RefLength(ref, 0, 1)), T(2e-3) * len);
}

// A segment collapsed to one point has length 0 everywhere in its own range, and every length
// maps back into that range: to its start, as a line of no length does.
TYPED_TEST(LenArcT, CollapsedSegmentKeepsItsParameterRange) {
    using T = TypeParam;
    struct Case {
        std::vector<double> knots;
        int p;
    };
    std::vector<Case> const cases = {
        {{2, 2, 2, 2, 3, 3, 3, 3}, 3},
        {{2, 2, 2, 2.5, 3, 3, 3}, 2},
        {{-4, -4, -2, -1, -1}, 1},
    };
    for (Case const& c : cases) {
        BKnot<T> const k = MakeKnot<T>(c.knots, c.p);
        NurbsSegment<T> dot(Vec3<T>(2, 3, 4), -1, k, -1);
        T const t0 = dot.StartT();
        T const t1 = dot.EndT();
        SCOPED_TRACE(testing::Message() << "range " << t0 << " .. " << t1);
        EXPECT_EQ(dot.AllocLength(T(1e-3)), T(0));
        ASSERT_EQ(dot.m_len.Length(), 1);
        EXPECT_EQ(dot.m_len[0]->m_t0, t0);
        EXPECT_EQ(dot.m_len[0]->m_t1, t1);
        for (T s : {T(0), T(0.5), T(1), T(7)}) {
            T const t = dot.CalcLengthT(s);
            EXPECT_EQ(t, t0) << "length " << s;
        }
        for (T f : {T(0), T(0.25), T(1)}) EXPECT_EQ(dot.CalcLength(t0 + (t1 - t0) * f), T(0));
    }
}

TYPED_TEST(LenArcT, SpanSearches) {
    using T = TypeParam;
    using L = LenArc<T, BaseSegment<T>>;
    Container<L> cache;
    EXPECT_EQ(L::FindArcSpanT(cache, T(0)), -1);
    // A cache with unusual keys: starts 0, 1, 1, 2, 3; lengths 1, 0, 1, 1, 1.
    T const t0[5] = {0, 1, 1, 2, 3};
    T const len[5] = {1, 0, 1, 1, 1};
    T cum = 0;
    for (int i = 0; i < 5; ++i) {
        L& e = cache.AddEmptyM(5);
        e.m_t0 = t0[i];
        e.m_t1 = i < 4 ? t0[i + 1] : T(4);
        e.m_len = len[i];
        e.m_cum = cum;
        cum += len[i];
    }
    EXPECT_EQ(L::FindArcSpanT(cache, T(-0.5)), -1);
    EXPECT_EQ(L::FindArcSpanT(cache, T(0)), 0);
    EXPECT_EQ(L::FindArcSpanT(cache, T(0.5)), 0);
    EXPECT_EQ(L::FindArcSpanT(cache, T(1)), 1); // the first of the entries starting there
    EXPECT_EQ(L::FindArcSpanT(cache, T(1.5)), 2);
    EXPECT_EQ(L::FindArcSpanT(cache, T(2)), 3);
    EXPECT_EQ(L::FindArcSpanT(cache, T(3)), 3); // the last start itself: the one before
    EXPECT_EQ(L::FindArcSpanT(cache, T(3.5)), 4);
    EXPECT_EQ(L::FindArcSpanLength(cache, T(1.5)), 2);
    EXPECT_EQ(L::FindArcSpanLength(cache, T(9)), 4);
    EXPECT_EQ(L::FindArcSpanLength(cache, T(-1)), -1);
    // An empty cache of a curved segment has no parameter for a length.
    NurbsSegment<T> const arc = Circle<T>(1);
    EXPECT_EQ(arc.CalcLengthT(T(1)), T(-1));
    EXPECT_EQ(arc.CalcLength(T(0.5)), T(0));
}

namespace {

// The rational quadratic arc of radius r about c in the XY plane from angle a0 to a1 (less than
// a half turn), its end weights w0 and w2: the middle weight cos(half sweep) sqrt(w0 w2) keeps it
// on the circle, while uneven end weights move the point at the middle parameter off the arc's
// middle.
NurbsSegment<double> ArcPiece(Vec3<double> c, double r, double a0, double a1, double w0,
                              double w2) {
    double const half = (a1 - a0) / 2;
    double const mid = a0 + half;
    double const d = r / std::cos(half);
    std::vector<std::array<double, 3>> const pts = {
        {c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z},
        {c.x + d * std::cos(mid), c.y + d * std::sin(mid), c.z},
        {c.x + r * std::cos(a1), c.y + r * std::sin(a1), c.z}};
    std::vector<double> const w = {w0, std::cos(half) * std::sqrt(w0 * w2), w2};
    return NurbsSegment<double>(MakePw<double>(MakeHom(pts, w)),
                                MakeKnot<double>({0, 0, 0, 1, 1, 1}, 2), -1, e_SegIdTag);
}

// The full circle of radius r about c: four quarters over double knots.
NurbsSegment<double> FullCircle(Vec3<double> c, double r) {
    double const h = std::sqrt(0.5);
    std::vector<std::array<double, 3>> pts;
    std::vector<double> w;
    for (int i = 0; i <= 8; ++i) {
        double const a = c_pi / 4 * i;
        double const d = i % 2 ? r / h : r;
        pts.push_back({c.x + d * std::cos(a), c.y + d * std::sin(a), c.z});
        w.push_back(i % 2 ? h : 1);
    }
    return NurbsSegment<double>(
        MakePw<double>(MakeHom(pts, w)),
        MakeKnot<double>({0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, 2), -1, e_SegIdTag);
}

// The angle of the point at t about c, unwrapped from a0.
double AngleAbout(BaseSegment<double> const& s, Vec3<double> c, double t, double a0) {
    Vec3<double> p;
    s.CalcPnt(p, t);
    double a = std::atan2(p.y - c.y, p.x - c.x);
    while (a < a0 - 1e-9) a += 2 * c_pi;
    return a;
}

} // namespace

// The cache of a circular arc reads its length to rounding: every piece is the circle through
// its three points, wherever the middle parameter puts the middle one.
TEST(LenArcCircle, CircularArcsToRounding) {
    struct Case {
        char const* what;
        double r, a0, a1, w0, w2;
    };
    Case const cases[] = {
        {"quarter, radius 0.5", 0.5, 0, c_pi / 2, 1, 1},
        {"quarter, radius 2", 2, 0, c_pi / 2, 1, 1},
        {"quarter, radius 1000", 1000, c_pi / 2, c_pi, 1, 1},
        {"quarter, radius 2, uneven weights", 2, 0, c_pi / 2, 1, 4},
        {"120 degrees, radius 3, uneven weights", 3, 0.3, 0.3 + 2 * c_pi / 3, 0.2, 1.5},
        {"10 degrees, radius 7", 7, 1, 1 + c_pi / 18, 1, 1},
    };
    Vec3<double> const c(1.5, -2, 0.25);
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        NurbsSegment<double> s = ArcPiece(c, k.r, k.a0, k.a1, k.w0, k.w2);
        double const want = k.r * (k.a1 - k.a0);
        double const total = s.AllocLength(1e-10);
        EXPECT_NEAR(total, want, 1e-12 * want);
        EXPECT_NEAR(SegArcLength<double>(s), want, 1e-12 * want);
        for (double t : {0.1, 0.3, 0.5, 0.77, 0.95}) {
            double const swept = k.r * (AngleAbout(s, c, t, k.a0) - k.a0);
            EXPECT_NEAR(s.CalcLength(t), swept, 1e-12 * want) << t;
            EXPECT_NEAR(s.CalcLengthT(swept), t, 1e-9) << t;
        }
    }
}

TEST(LenArcCircle, FullCirclesOfSeveralRadii) {
    for (double r : {0.01, 1.0, 2.0, 37.5, 1e4}) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        Vec3<double> const c(-3, 4, 1);
        NurbsSegment<double> s = FullCircle(c, r);
        double const want = 2 * c_pi * r;
        EXPECT_NEAR(s.AllocLength(1e-10 * r), want, 1e-12 * want);
        EXPECT_NEAR(s.CalcLength(0.25), want / 4, 1e-12 * want);
        EXPECT_NEAR(s.CalcLength(0.6), r * AngleAbout(s, c, 0.6, 0), 1e-12 * want);
        double const t = s.CalcLengthT(want / 2);
        EXPECT_NEAR(AngleAbout(s, c, t, 0), c_pi, 1e-9);
    }
}

// Conics of uneven weights that are not circles: the cache against quadrature of its speed. The
// circle through three points is not exact here, and the entry limit (32 entries for one
// quadratic span) bounds the accuracy before the tolerance does.
TEST(LenArcCircle, UnevenConicsAgainstQuadrature) {
    std::vector<std::array<double, 3>> const pts = {{0, 0, 0}, {2, 3, 0.5}, {5, 0.5, 1}};
    for (std::vector<double> const& w :
         std::vector<std::vector<double>>{{1, 2, 0.3}, {0.4, 1, 3}, {1, 0.2, 1}}) {
        SCOPED_TRACE(testing::Message() << "weights " << w[0] << " " << w[1] << " " << w[2]);
        NurbsSegment<double> s(MakePw<double>(MakeHom(pts, w)),
                               MakeKnot<double>({0, 0, 0, 1, 1, 1}, 2), -1, e_SegIdTag);
        double const want = SegArcLength<double>(s);
        EXPECT_NEAR(s.AllocLength(1e-10), want, 1e-6 * want);
        EXPECT_LT(s.m_len.Length(), 2 * 16 * 2);
    }
}

#include "geom/knot/BKnot.h"

#include "NurbsRef.h"
#include "base/MemBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

template <class T>
class BKnotT : public ::testing::Test {};
TYPED_TEST_SUITE(BKnotT, RealTypes);

// ---- Stored form ------------------------------------------------------------------------------

namespace {

// count: the stored count, or the number of values when left out.
template <class T>
void WriteRecord(MemBlock& s, int degree, std::vector<T> const& values,
                 int count = std::numeric_limits<int>::min()) {
    MemBlockW w(s);
    w.WriteNextRaw(&degree, 4);
    int const n =
        count != std::numeric_limits<int>::min() ? count : static_cast<int>(values.size());
    w.WriteNextRaw(&n, 4);
    if (!values.empty()) w.WriteNextRaw(values.data(), values.size() * sizeof(T));
}

} // namespace

TYPED_TEST(BKnotT, ExportWritesDegreeCountAndRawValues) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0.25, 1, 1}, 1);
    MemBlock s;
    MemBlockW w(s);
    ASSERT_TRUE(k.Export(w));
    ASSERT_EQ(s.DataSize(), 8 + 5 * sizeof(T));
    MemBlockR r(s);
    int deg = 0;
    int cnt = 0;
    T v[5];
    ASSERT_TRUE(r.ReadNext(deg));
    ASSERT_TRUE(r.ReadNext(cnt));
    ASSERT_TRUE(r.ReadNextRaw(v, sizeof(v)));
    EXPECT_EQ(deg, 1);
    EXPECT_EQ(cnt, 5);
    EXPECT_EQ(v[2], T(0.25));

    BKnot<T> back;
    MemBlockR r2(s);
    ASSERT_TRUE(back.Import(r2, 2020.0));
    EXPECT_TRUE(back.IsEqualKnot(k));
}

// The stored degree comes back within 0 .. 3 for every value, also far below -4.
TYPED_TEST(BKnotT, ImportNormalisesTheDegree) {
    using T = TypeParam;
    struct Case {
        int stored;
        int want;
    };
    for (Case c : {Case{-1, 3}, Case{5, 1}, Case{4, 0}, Case{-4, 0}, Case{-5, 3}, Case{-8, 0},
                   Case{-11, 1}, Case{std::numeric_limits<int>::min(), 0}, Case{2, 2}}) {
        MemBlock s;
        WriteRecord<T>(s, c.stored, {});
        MemBlockR r(s);
        BKnot<T> k;
        ASSERT_TRUE(k.Import(r, 0.0)) << c.stored;
        EXPECT_EQ(k.m_p, c.want) << c.stored;
        EXPECT_EQ(k.m_length, 0);
    }
}

TYPED_TEST(BKnotT, ImportFailures) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 1, 1}, 1);
    {
        MemBlock s; // nothing at all: the degree cannot be read, the vector stays
        MemBlockW w(s);
        w.WriteNextRaw(nullptr, 0);
        MemBlockR r(s);
        EXPECT_FALSE(k.Import(r, 0.0));
        EXPECT_EQ(k.m_length, 4);
        EXPECT_EQ(k.m_p, 1);
    }
    {
        MemBlock s; // count larger than the bytes left
        WriteRecord<T>(s, 2, {0, 1}, 3);
        MemBlockR r(s);
        EXPECT_FALSE(k.Import(r, 0.0));
        EXPECT_EQ(k.m_p, 1); // the degree is applied only on success
    }
    {
        MemBlock s; // negative count
        WriteRecord<T>(s, 2, {}, -2);
        MemBlockR r(s);
        EXPECT_FALSE(k.Import(r, 0.0));
    }
    {
        MemBlock s; // a cubic needs at least 8 knots: 6 would send the span search astray
        WriteRecord<T>(s, 3, {0, 0, 0, 1, 1, 1});
        MemBlockR r(s);
        EXPECT_FALSE(k.Import(r, 0.0));
        EXPECT_EQ(k.m_length, 0);
    }
    // A vector that does not ascend, or holds a value that is no number: knot insertion would
    // index outside the control points.
    T const nan = std::numeric_limits<T>::quiet_NaN();
    T const inf = std::numeric_limits<T>::infinity();
    for (std::vector<T> const& bad :
         {std::vector<T>{0, 0, 0, 1, T(0.0586), 1}, std::vector<T>{0, 0, 0, nan, 1, 1, 1},
          std::vector<T>{nan, 0, 0, 1, 1, 1}, std::vector<T>{0, 0, 0, 1, 1, inf}}) {
        MemBlock s;
        WriteRecord<T>(s, 2, bad);
        MemBlockR r(s);
        EXPECT_FALSE(k.Import(r, 0.0)) << bad.size();
        EXPECT_EQ(k.m_length, 0);
    }
    {
        MemBlock s; // repeated values ascend
        WriteRecord<T>(s, 2, {0, 0, 0, T(0.5), T(0.5), 1, 1, 1});
        MemBlockR r(s);
        EXPECT_TRUE(k.Import(r, 0.0));
        EXPECT_EQ(k.m_length, 8);
    }
}

// ---- Builders ---------------------------------------------------------------------------------

TYPED_TEST(BKnotT, AllocDefKnotOpen) {
    using T = TypeParam;
    BKnot<T> k;
    k.AllocDefKnot(e_p3, false, 4);
    EXPECT_EQ(k.m_p, 3);
    ExpectValues(k, {0, 0, 0, 0, 1, 1, 1, 1});
    k.AllocDefKnot(e_p3, false, 6);
    ExpectValues(k, {0, 0, 0, 0, 1. / 3, 2. / 3, 1, 1, 1, 1});
    k.AllocDefKnot(e_p3, false, 2);
    EXPECT_EQ(k.m_p, 1);
    ExpectValues(k, {0, 0, 1, 1});
    k.AllocDefKnot(e_p2, false, 1);
    EXPECT_EQ(k.m_p, 0);
    ExpectValues(k, {0, 1});
}

TYPED_TEST(BKnotT, AllocDefKnotClosed) {
    using T = TypeParam;
    BKnot<T> k;
    k.AllocDefKnot(e_p2, true, 5);
    EXPECT_EQ(k.m_p, 2);
    ExpectValues(k, {-2. / 3, -1. / 3, 0, 1. / 3, 2. / 3, 1, 4. / 3, 5. / 3});
    k.AllocDefKnot(e_p3, true, 5);
    EXPECT_EQ(k.m_p, 2);
    ExpectValues(k, {-2. / 3, -1. / 3, 0, 1. / 3, 2. / 3, 1, 4. / 3, 5. / 3});
    k.AllocDefKnot(e_p3, true, 7);
    EXPECT_EQ(k.m_p, 3);
    EXPECT_EQ(k.SpanCount(), 4);
}

// A closed vector of very few points keeps a non-negative span count and a usable range.
TYPED_TEST(BKnotT, AllocEmptyClosedFewPointsKeepsSpansNonNegative) {
    using T = TypeParam;
    for (int n = 0; n <= 6; ++n) {
        for (int p = 0; p <= 3; ++p) {
            BKnot<T> k;
            int const q = k.AllocEmpty(static_cast<e_p>(p), true, n);
            EXPECT_GE(q, 0);
            EXPECT_LE(q, p);
            EXPECT_EQ(k.m_length, n + q + 1);
            EXPECT_GE(k.SpanCount(), 0) << "n " << n << " p " << p;
            BKnot<T> o;
            int const qo = o.AllocEmpty(static_cast<e_p>(p), false, n);
            EXPECT_GE(o.SpanCount(), 0) << "open n " << n << " p " << p;
            EXPECT_LE(qo, p);
        }
    }
    BKnot<T> k;
    EXPECT_EQ(k.AllocEmpty(e_p3, true, 3), 0);
    EXPECT_EQ(k.AllocEmpty(e_p3, true, 4), 1);
    EXPECT_EQ(k.AllocEmpty(e_p3, true, 5), 2);
    EXPECT_EQ(k.AllocEmpty(e_p3, true, 2), 0);
    k.AllocDefKnot(e_p3, true, 2);
    ExpectValues(k, {0, 0.5, 1});
    for (int i = 0; i < k.m_length; ++i) EXPECT_TRUE(std::isfinite(k[i]));
}

TYPED_TEST(BKnotT, AllocKnotEq98) {
    using T = TypeParam;
    DynamicArray<T> u;
    for (double v : {0.0, 0.1, 0.35, 0.5, 0.8, 1.0}) u.Add(T(v), 8);
    DynamicArray<T> two;
    two.Add(T(0), 2);
    two.Add(T(1), 2);
    BKnot<T> k;
    k.AllocKnotEq98(two, 2, 3, false, false, false);
    EXPECT_EQ(k.m_p, 1);
    ExpectValues(k, {0, 0, 1, 1});
    DynamicArray<T> three;
    for (double v : {0.0, 0.4, 1.0}) three.Add(T(v), 3);
    k.AllocKnotEq98(three, 3, 3, false, false, false);
    EXPECT_EQ(k.m_p, 2);
    ExpectValues(k, {0, 0, 0, 1, 1, 1});
    // A requested degree 1 is not honoured.
    DynamicArray<T> five;
    for (double v : {0.0, 0.1, 0.35, 0.5, 1.0}) five.Add(T(v), 5);
    k.AllocKnotEq98(five, 5, 1, false, false, false);
    EXPECT_EQ(k.m_p, 3);
    ExpectValues(k, {0, 0, 0, 0, (0.1 + 0.35 + 0.5) / 3, 1, 1, 1, 1});
    k.AllocKnotEq98(u, 6, 2, false, false, false);
    EXPECT_EQ(k.m_p, 2);
    ExpectValues(k, {0, 0, 0, 0.225, 0.425, 0.65, 1, 1, 1});
    // Periodic: the parameters themselves, continued by the spacing at the other end.
    k.AllocKnotEq98(u, 5, 3, true, false, false);
    EXPECT_EQ(k.m_p, 3);
    ExpectValues(k, {-0.65, -0.5, -0.2, 0, 0.1, 0.35, 0.5, 0.8, 1, 1.1, 1.35, 1.5}, 1e-6);
}

TYPED_TEST(BKnotT, AllocKnotEq969) {
    using T = TypeParam;
    DynamicArray<T> u;
    for (int i = 0; i < 10; ++i) u.Add(T(i * i) / T(81), 10);
    BKnot<T> k;
    k.AllocKnotEq969(u, 5, 3);
    EXPECT_EQ(k.m_p, 3);
    ASSERT_EQ(k.m_length, 10);
    EXPECT_NEAR(k[4], (2. / 3) * u[2] + (1. / 3) * u[3], Tol<T>());
    EXPECT_NEAR(k[5], (1. / 3) * u[5] + (2. / 3) * u[6], 1e-6);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(k[i], T(0));
    for (int i = 6; i <= 9; ++i) EXPECT_EQ(k[i], T(1));
    // A negative degree far below -4 still lands in 0 .. 3.
    k.AllocKnotEq969(u, 5, -7);
    EXPECT_EQ(k.m_p, 1);
    // Too few parameters for the rule: the knots stay inside the parameter list, ascending.
    DynamicArray<T> few;
    few.Add(T(0), 2);
    few.Add(T(1), 2);
    k.AllocKnotEq969(few, 6, 2);
    for (int i = 1; i < k.m_length; ++i) EXPECT_LE(k[i - 1], k[i]);
    for (int i = 0; i < k.m_length; ++i) EXPECT_TRUE(k[i] >= T(0) && k[i] <= T(1));
}

// ---- Search and range -------------------------------------------------------------------------

TYPED_TEST(BKnotT, FindSpanAgreesWithALinearScan) {
    using T = TypeParam;
    std::vector<std::pair<Knots, int>> cases = {
        {{0, 0, 0, 0, 1, 1, 1, 1}, 3},
        {{0, 0, 0, 0, 0.2, 0.5, 0.5, 0.7, 1, 1, 1, 1}, 3},
        {{0, 0, 0, 0.3, 0.3, 0.6, 1, 1, 1}, 2},
        {{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 3},
        {{0, 0.5, 1}, 0},
        {{0, 0, 0.5, 0.5, 1, 1}, 1},
    };
    for (auto const& [U, p] : cases) {
        BKnot<T> k = MakeKnot<T>(U, p);
        RefSpline ref = MakeRef(k);
        for (LD t : TestParams(ref)) EXPECT_EQ(k.FindSpan(T(t)), ref.Span(T(t))) << t;
        EXPECT_EQ(k.FindSpan(T(ref.Start() - 5)), p);
        EXPECT_EQ(k.FindSpan(T(ref.End() + 5)), k.m_length - p - 2);
        EXPECT_EQ(k.FindSpan(T(ref.End())), k.m_length - p - 2);
        int const s = k.FindSpan(std::numeric_limits<T>::quiet_NaN()); // terminates
        EXPECT_TRUE(s >= p && s <= k.m_length - p - 2);
    }
}

// The hint only saves work: whatever span it names, in range or not, stale or from another
// vector, the answer is the linear scan's. Repeated knots (empty spans) and periodic ends are
// where a hint that merely bounds the parameter would be wrong.
TYPED_TEST(BKnotT, FindSpanNearAgreesWithALinearScanForAnyHint) {
    using T = TypeParam;
    std::vector<std::pair<Knots, int>> cases = {
        {{0, 0, 0, 0, 0.2, 0.5, 0.5, 0.7, 1, 1, 1, 1}, 3},
        {{0, 0, 0, 0.3, 0.3, 0.6, 1, 1, 1}, 2},
        {{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 3},
        {{-0.2, 0, 0, 0.5, 1, 1, 1.5}, 2},
        {{0, 0.5, 1}, 0},
        {{0, 0, 0.5, 0.5, 1, 1}, 1},
    };
    for (auto const& [U, p] : cases) {
        BKnot<T> k = MakeKnot<T>(U, p);
        RefSpline ref = MakeRef(k);
        std::vector<T> ts;
        for (LD t : TestParams(ref)) ts.push_back(T(t));
        ts.push_back(T(ref.Start() - 5));
        ts.push_back(T(ref.End() + 5));
        ts.push_back(T(ref.End()));
        for (T t : ts)
            for (int hint = -3; hint < k.m_length + 3; ++hint)
                EXPECT_EQ(k.FindSpanNear(t, hint), k.FindSpan(t)) << t << " hint " << hint;
        for (LD t : TestParams(ref)) EXPECT_EQ(k.FindSpanNear(T(t), p), ref.Span(T(t))) << t;
        T const nan = std::numeric_limits<T>::quiet_NaN();
        EXPECT_EQ(k.FindSpanNear(nan, p), k.FindSpan(nan));
    }
}

// A stored hint reads back; a copy starts afresh and an assignment keeps the target's own,
// as neither knows whether the knot vectors match.
TEST(SpanHint, KeepsTheLastSpanAndCopiesStartEmpty) {
    SpanHint h;
    EXPECT_EQ(h.Get(), 0);
    h.Set(7);
    EXPECT_EQ(h.Get(), 7);
    SpanHint const c(h);
    EXPECT_EQ(c.Get(), 0);
    SpanHint d;
    d.Set(3);
    d = h;
    EXPECT_EQ(d.Get(), 3);
}

TYPED_TEST(BKnotT, CalcValidT) {
    using T = TypeParam;
    BKnot<T> k;
    k.AllocDefKnot(e_p3, true, 7); // valid range [0, 1]
    EXPECT_NEAR(k.CalcValidT(T(-0.25), true), 0.75, Tol<T>());
    EXPECT_NEAR(k.CalcValidT(T(1.25), true), 0.25, Tol<T>());
    EXPECT_NEAR(k.CalcValidT(T(-1.5), true), -0.5, Tol<T>()); // one wrap only
    EXPECT_EQ(k.CalcValidT(T(-0.25), false), T(0));
    EXPECT_EQ(k.CalcValidT(T(1.25), false), T(1));
    EXPECT_EQ(k.CalcValidT(T(0.4), true), T(0.4));
}

TYPED_TEST(BKnotT, ScaleParamRange) {
    using T = TypeParam;
    BKnot<T> k;
    k.AllocDefKnot(e_p3, false, 6);
    BKnot<T> const before(k);
    k.ScaleParamRange(T(0), T(1), false);
    EXPECT_TRUE(k.IsEqualKnot(before));
    k.ScaleParamRange(T(2), T(5), false);
    ExpectValues(k, {2, 2, 2, 2, 3, 4, 5, 5, 5, 5}, 1e-5);
    // Closed: the outer knots repeat the spacing at the other end.
    BKnot<T> c = MakeKnot<T>({-0.8, -0.3, 0, 0.2, 0.7, 1, 1.2, 1.7}, 2);
    c.ScaleParamRange(T(0), T(10), true);
    ExpectValues(c, {-8, -3, 0, 2, 7, 10, 12, 17}, 1e-5);
    // An empty valid range has no map: nothing changes, nothing becomes NaN.
    BKnot<T> e = MakeKnot<T>({1, 1, 1, 1}, 1);
    e.ScaleParamRange(T(0), T(1), false);
    ExpectValues(e, {1, 1, 1, 1});
}

TYPED_TEST(BKnotT, Reverse) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.25, 1, 1, 1, 1}, 3);
    k.Reverse();
    ExpectValues(k, {0, 0, 0, 0, 0.75, 1, 1, 1, 1});
    EXPECT_EQ(k.m_p, 3);
    BKnot<T> c = MakeKnot<T>({-0.8, -0.3, 0, 0.2, 0.7, 1, 1.2, 1.7}, 2);
    BKnot<T> r(c, true);
    ExpectValues(r, {-0.7, -0.2, 0, 0.3, 0.8, 1, 1.3, 1.8}, 1e-6);
    BKnot<T> rr(r, true);
    ExpectValues(rr, {-0.8, -0.3, 0, 0.2, 0.7, 1, 1.2, 1.7}, 1e-6);
}

TYPED_TEST(BKnotT, CalcOverlapTAndShiftClosed) {
    using T = TypeParam;
    BKnot<T> k;
    k.AllocDefKnot(e_p3, true, 8); // spacing 0.2, U[j] = (j - 3) / 5
    for (int i = 0; i < 30; ++i) EXPECT_NEAR(k.CalcOverlapT(i), (i - 3) / 5.0, 1e-5) << i;
    BKnot<T> s(k);
    s.ShiftClosed(1);
    for (int i = 0; i < k.m_length; ++i) EXPECT_NEAR(s[i], k[i] + 0.2, 1e-5);
    s = k;
    s.ShiftClosed(0);
    EXPECT_TRUE(s.IsEqualKnot(k));
    // A non-uniform periodic vector continues with its own spacing.
    BKnot<T> n = MakeKnot<T>({-0.8, -0.3, 0, 0.2, 0.7, 1, 1.2, 1.7}, 2);
    n.ShiftClosed(2);
    ExpectValues(n, {0, 0.2, 0.7, 1, 1.2, 1.7, 2, 2.2}, 1e-6);
}

TYPED_TEST(BKnotT, RoundNumErr) {
    using T = TypeParam;
    if constexpr (sizeof(T) == sizeof(double)) {
        BKnot<T> ref = MakeKnot<T>({0, 0, 0, 0, 1.0 / 3, 1, 1, 1, 1}, 3);
        BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.33333333333, 1, 1, 1, 1}, 3);
        EXPECT_FALSE(k.RoundNumErr(ref, 1e-12));
        EXPECT_TRUE(k.RoundNumErr(ref, 1e-10));
        EXPECT_EQ(k[4], 1.0 / 3);
        EXPECT_FALSE(k.RoundNumErr(ref, 1e-10)); // nothing left to move
    }
    // A NaN knot is skipped; the walk still ends.
    BKnot<T> ref = MakeKnot<T>({0, 0, 0.5, 1, 1}, 1);
    BKnot<T> k = MakeKnot<T>({0, 0, 0.5, 1, 1}, 1);
    k[2] = std::numeric_limits<T>::quiet_NaN();
    k[3] = T(1) + T(1e-3);
    EXPECT_TRUE(k.RoundNumErr(ref, T(0.01)));
    EXPECT_EQ(k[3], T(1));
}

TYPED_TEST(BKnotT, IsEqualKnot) {
    using T = TypeParam;
    BKnot<T> a = MakeKnot<T>({0, 0, 1, 1}, 1);
    BKnot<T> b = a;
    EXPECT_TRUE(a.IsEqualKnot(b));
    b.m_p = e_p2;
    EXPECT_FALSE(a.IsEqualKnot(b));
    b = a;
    b[2] = T(0.5);
    EXPECT_FALSE(a.IsEqualKnot(b));
    b = MakeKnot<T>({0, 0, 1}, 1);
    EXPECT_FALSE(a.IsEqualKnot(b));
    a[1] = std::numeric_limits<T>::quiet_NaN();
    EXPECT_FALSE(a.IsEqualKnot(a));
}

TYPED_TEST(BKnotT, AssignmentCarriesTheDegree) {
    using T = TypeParam;
    BKnot<T> a = MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    BKnot<T> b;
    DynamicArray<T>& base = b;
    base = a;
    EXPECT_EQ(b.m_p, 2);
    EXPECT_TRUE(b.IsEqualKnot(a));
    b.Reset();
    EXPECT_EQ(b.m_p, 0);
    EXPECT_EQ(b.m_length, 0);
    BKnot<T> c;
    EXPECT_EQ(c.m_p, -1);
}

TYPED_TEST(BKnotT, CalcKinksKnots) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1, 1}, 3);
    DynamicArray<T> params;
    params.Add(T(0.25), 4); // simple knot: 3 more
    params.Add(T(0.4), 4);  // no knot: 4
    params.Add(T(0.5), 4);  // double knot: 2 more
    DynamicArray<T> out;
    out.Add(T(9), 1); // emptied first
    k.CalcKinksKnots(out, params);
    ExpectValues(out, {0.25, 0.25, 0.25, 0.4, 0.4, 0.4, 0.4, 0.5, 0.5});
    k.CalcKinksKnots(out, Vec2<T>(T(0.5), T(0)));
    ExpectValues(out, {0.5, 0.5});
}

TYPED_TEST(BKnotT, CalcCpSpans) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}, 3);
    StaticArray<int, 4, 4> out;
    k.CalcCpSpans(out, 0);
    ASSERT_EQ(out.m_count, 1);
    EXPECT_EQ(out[0], 3);
    k.CalcCpSpans(out, 3);
    ASSERT_EQ(out.m_count, 4);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(out[j], 3 + j);
    // Periodic: spans outside the valid range map back into it.
    BKnot<T> c;
    c.AllocDefKnot(e_p3, true, 8); // S = 5, valid spans 3 .. 7
    c.CalcCpSpans(out, 0);
    ASSERT_EQ(out.m_count, 4);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[3], 3);
    c.CalcCpSpans(out, 7); // the copy of point 2
    ASSERT_EQ(out.m_count, 4);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(out[2], 4);
    EXPECT_EQ(out[3], 5);
}

TYPED_TEST(BKnotT, CalcReverseRemKnotI) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.2, 0.4, 0.6, 1, 1, 1, 1}, 3);
    DynamicArray<int> list;
    list.Add(4, 3);
    list.Add(6, 3);
    k.CalcReverseRemKnotI(list);
    ASSERT_EQ(list.m_length, 2);
    EXPECT_EQ(list[0], 4);
    EXPECT_EQ(list[1], 6);
    // The knot at index 4 (0.2) of the reversed vector is 1 - 0.6, the old index 6.
    BKnot<T> r(k, true);
    EXPECT_NEAR(r[4], 1 - k[6], Tol<T>());
}

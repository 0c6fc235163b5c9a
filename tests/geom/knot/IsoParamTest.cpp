/*
 * Checks the parameters a knot vector assigns to its control points: the peak of a basis function,
 * found by two searches, and the Greville average, the mean of the p knots after the function's
 * first one. Single values come first, then lists of them, snapping of such lists to knots, and
 * lookup of spans between parameters. Later tests divide knot spans and even out parameters inside
 * them. Expected values come from hand calculation, from sampling a reference spline or from a
 * plain scan.
 */
#include "geom/knot/BKnot.h"

#include "KnotCases.h"
#include "NurbsRef.h"
#include "base/Range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

template <class T>
class IsoT : public ::testing::Test {};
TYPED_TEST_SUITE(IsoT, RealTypes);

TYPED_TEST(IsoT, BezierIsoParameters) {
    using T = TypeParam;
    // On a Bezier vector the peak and the Greville average coincide, so one table serves all three
    // methods: function 1 averages 0, 0, 1 to 1/3, where 3t(1 - t)^2 also peaks.
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    double const want[4] = {0, 1. / 3, 2. / 3, 1};
    // Near its flat peak a function changes below single precision over about 1e-4.
    double const tol = sizeof(T) == sizeof(double) ? 1e-6 : 1e-3;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(k.Iter5IsoT(i, false), want[i], tol) << i;
        EXPECT_NEAR(k.IterNewtonIsoT(i, false), want[i], tol) << i;
        EXPECT_NEAR(k.CalcFastIsoT(i, false), want[i], Tol<T>()) << i;
    }
}

// Both searches find the peak of the basis function, checked against a dense sampling of the
// reference, on open and periodic vectors.
TYPED_TEST(IsoT, SearchesFindThePeakOfTheBasisFunction) {
    using T = TypeParam;
    for (KnotCase const& c : KnotCases()) {
        if (c.p < 2) continue;
        SCOPED_TRACE(c.name);
        BKnot<T> const k = MakeKnot<T>(c.U, c.p);
        RefSpline const ref = MakeRef(k);
        // The first and last functions are left out: on a clamped vector they peak at an end of
        // the range, and on the uniform periodic cubic with 6 spans at -1/6 and 7/6, outside it.
        for (int i = 1; i < CpCount(c) - 1; ++i) {
            LD const a = c.U[i];
            LD const b = c.U[i + c.p + 1];
            LD best = a;
            LD fbest = -1;
            for (int s = 0; s <= 20000; ++s) {
                LD const t = a + (b - a) * s / 20000;
                LD const f = ref.N(-1, i, c.p, t);
                if (f > fbest) {
                    fbest = f;
                    best = t;
                }
            }
            double const tol =
                (sizeof(T) == sizeof(double) ? 2e-4 : 2e-3) * static_cast<double>(b - a);
            T const t5 = k.Iter5IsoT(i, c.closed);
            T const tn = k.IterNewtonIsoT(i, c.closed);
            // Height has a tighter limit than position because near a flat peak a small shift in t
            // hardly changes the value.
            EXPECT_NEAR(ref.N(-1, i, c.p, t5), static_cast<double>(fbest), 1e-6) << i;
            EXPECT_NEAR(static_cast<double>(t5), static_cast<double>(best), tol) << i;
            // Newton never ends below its start, the Greville average; where the function is
            // smooth at its peak it reaches the peak. At a knot of multiplicity p the function
            // has a kink there (and the Greville average is that knot).
            LD const g = k.CalcFastIsoT(i, false);
            EXPECT_GE(ref.N(-1, i, c.p, tn), ref.N(-1, i, c.p, g) - 1e-9) << i;
            // Counts the knots at the sampled peak. In the triple-knot case function 3 averages
            // 0.3, 0.3, 0.3 to 0.3, which is its kink.
            int mult = 0;
            for (LD v : c.U) mult += v == best ? 1 : 0;
            if (mult < c.p) {
                EXPECT_NEAR(ref.N(-1, i, c.p, tn), static_cast<double>(fbest), 1e-6) << i;
            }
        }
    }
}

TYPED_TEST(IsoT, DegreeOneGivesTheKnot) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0.3, 0.7, 1, 1}, 1);
    // Hat function i peaks at knot i + 1, so 1 gives 0.3 and 2 gives 0.7; exact equality leaves no
    // room for rounding in a search.
    EXPECT_EQ(k.Iter5IsoT(1, false), T(0.3));
    EXPECT_EQ(k.IterNewtonIsoT(2, false), T(0.7));
}

TYPED_TEST(IsoT, ClosedGrevilleOfPointZeroLiesOnePeriodLater) {
    using T = TypeParam;
    BKnot<T> k;
    k.AllocDefKnot(e_p3, true, 8); // U[j] = (j - 3) / 5
    // Knots 1 to 3 are -0.4, -0.2 and 0, averaging -0.2; the closed form adds the period 1 to get
    // back into the range.
    EXPECT_NEAR(k.CalcFastIsoT(0, false), -0.2, Tol<T>());
    EXPECT_NEAR(k.CalcFastIsoT(0, true), 0.8, Tol<T>());
    EXPECT_NEAR(k.CalcFastIsoClosedT(2), 0.2, Tol<T>());
}

TYPED_TEST(IsoT, Calc5IsoTLists) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3); // C = 5
    DynamicArray<T> out;
    k.Calc5IsoT(out, 1, false, e_IsoRangeOpenEnd);
    EXPECT_EQ(out.m_length, 5);
    EXPECT_EQ(out[0], T(0));
    EXPECT_EQ(out[4], T(1));
    k.Calc5IsoT(out, 1, false, e_IsoRangeNoEnd);
    EXPECT_EQ(out.m_length, 4);
    k.Calc5IsoT(out, 0, false, e_IsoRangeAll); // n = 0 acts like 1
    EXPECT_EQ(out.m_length, 5);
    DynamicArray<T> fine;
    // Each of the 4 gaps is cut into 3 equal steps, so there are 4 * 3 + 1 = 13 values, and the
    // coarse ones stay unchanged at every third index.
    k.Calc5IsoT(fine, 3, false, e_IsoRangeAll);
    ASSERT_EQ(fine.m_length, 13);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(fine[3 * j], out[j]);
        T const step = (out[j + 1] - out[j]) / 3;
        EXPECT_NEAR(fine[3 * j + 1], out[j] + step, 1e-6);
        EXPECT_NEAR(fine[3 * j + 2], out[j] + 2 * step, 1e-6);
    }
    DynamicArray<T> newton;
    k.CalcNewtonIsoT(newton, 1, false, e_IsoRangeAll);
    ASSERT_EQ(newton.m_length, 5);
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(newton[j], out[j], 1e-4);
    // Periodic: S values, each inside the valid range; the end is appended only for range 0.
    BKnot<T> c;
    c.AllocDefKnot(e_p3, true, 8);
    c.Calc5IsoT(out, 1, true, e_IsoRangeOpenEnd);
    ASSERT_EQ(out.m_length, 5);
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(out[j] >= c.StartT() && out[j] <= c.EndT());
    EXPECT_NEAR(out[0], 0.8, sizeof(T) == sizeof(double) ? 1e-6 : 1e-3); // -0.2, wrapped
    c.Calc5IsoT(out, 1, true, e_IsoRangeAll);
    EXPECT_EQ(out.m_length, 6);
}

TYPED_TEST(IsoT, KnotIsoQuantize) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1}, 2);
    KnotIso<T> iso;
    EXPECT_EQ(iso.m_range, -1);
    // 0.49999 is 1e-5 from the knot 0.5 and snaps to it; 0.4998 is 2e-4 away, beyond the
    // tolerance, and stays.
    iso.Add(T(0.49999), 4);
    iso.Add(T(0.4998), 4);
    iso.Add(T(1), 4);
    iso.QuantizeIso(k, false, T(1e-4));
    EXPECT_EQ(iso[0], T(0.5));
    EXPECT_EQ(iso[1], T(0.4998));
    EXPECT_EQ(iso[2], T(1));
    EXPECT_TRUE(iso.m_quantized);
    iso.QuantizeIso(k, true, T(1e-4)); // closed: the end of the range is its start
    EXPECT_EQ(iso[2], T(0));
    iso.Reset();
    EXPECT_EQ(iso.m_length, 0);
    EXPECT_EQ(iso.m_range, -1);
    EXPECT_FALSE(iso.m_quantized);

    iso.Add(T(7), 1); // Alloc appends
    // Four control points (7 - 2 - 1) add four parameters after the 7 already stored, which no
    // knot is near enough to snap.
    iso.AllocQuantize(k, false, e_IsoRangeOpenEnd);
    EXPECT_EQ(iso.m_range, e_IsoRangeOpenEnd);
    ASSERT_EQ(iso.m_length, 1 + 4);
    EXPECT_EQ(iso[0], T(7));
    EXPECT_EQ(iso[1], T(0));
    EXPECT_EQ(iso[4], T(1));
}

// Snapping finds, on long vectors, knots with repeats and a vector out of order, the knot a
// scan of every knot finds: the first one strictly within the tolerance, none at exactly it.
TYPED_TEST(IsoT, KnotIsoQuantizeSnapsAsAScanDoes) {
    using T = TypeParam;
    // A power of two keeps knot plus or minus tol exact at the knots that are multiples of 1/8, so
    // the strict comparison is tested right at its edge.
    T const tol = T(1) / T(64);
    auto scan = [tol](BKnot<T> const& k, T q) {
        for (int i = 0; i < k.m_length; ++i)
            if (k[i] - tol < q && q < k[i] + tol) return k[i];
        return q;
    };
    Knots open{0, 0, 0};
    // Gaps of about 0.125 exceed the largest offset used below, 2 / 64 = 0.03125, so an offset
    // knot never comes within tol of a neighbour.
    for (int i = 0; i <= 400; ++i) open.push_back(i % 50 == 0 ? i / 8.0 : i / 8.0 + 0.001);
    open.push_back(open.back());
    open.push_back(open.back());
    Knots repeated = open;
    repeated.insert(repeated.begin() + 200, 3, repeated[200]);
    Knots disordered = open;
    // The swap breaks ascending order, so a search that relies on order alone could miss knots
    // here.
    std::swap(disordered[100], disordered[300]);
    for (Knots const* U : {&open, &repeated, &disordered}) {
        BKnot<T> const k = MakeKnot<T>(*U, 2);
        KnotIso<T> iso;
        DynamicArray<T> want;
        for (int i = 0; i < k.m_length; ++i)
            for (T d : {-tol * T(1.5), -tol, -tol / T(2), T(0), tol / T(3), tol, tol * T(2)}) {
                iso.Add(k[i] + d, 64);
                want.Add(scan(k, k[i] + d), 64);
            }
        iso.QuantizeIso(k, false, tol);
        for (int j = 0; j < iso.m_length; ++j) EXPECT_EQ(iso[j], want[j]) << j;
    }
}

TYPED_TEST(IsoT, IsoRangeAndSpan) {
    using T = TypeParam;
    BKnot<T> k;
    k.AllocDefKnot(e_p2, true, 5);
    DynamicArray<T> iso;
    for (double v : {0.1, 0.5, 0.9}) iso.Add(T(v), 3);
    Vec2<T> r;
    k.CalcIsoRange(r, iso, 0);
    EXPECT_EQ(r.x, T(0.1));
    EXPECT_EQ(r.y, T(0.5));
    k.CalcIsoRange(r, iso, 2); // wraps: the start moves back one period
    EXPECT_NEAR(r.x, -0.1, Tol<T>());
    EXPECT_EQ(r.y, T(0.1));
    // The last span runs from 0.9 over the end to 1.1, so 0.95 and 0.05 both fall in span 2; a
    // value equal to a parameter belongs to the span that starts there.
    EXPECT_EQ(k.CalcIsoSpan(iso, true, T(0.95)), 2);
    EXPECT_EQ(k.CalcIsoSpan(iso, true, T(0.05)), 2);
    EXPECT_EQ(k.CalcIsoSpan(iso, true, T(0.5)), 1);
    DynamicArray<T> open;
    for (double v : {0.0, 0.5, 1.0}) open.Add(T(v), 3);
    EXPECT_EQ(k.CalcIsoSpan(open, false, T(0.2)), 0);
    EXPECT_EQ(k.CalcIsoSpan(open, false, T(0.5)), 1);
    EXPECT_EQ(k.CalcIsoSpan(open, false, T(1)), -1);
    DynamicArray<T> one;
    one.Add(T(0), 1);
    EXPECT_EQ(k.CalcIsoSpan(one, false, T(0)), -1);
}

TYPED_TEST(IsoT, SpanDivision) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1}, 2);
    DynamicArray<T> out;
    k.CalcSpanDivT(out, 2, false);
    ExpectValues(out, {0, 0.25, 0.5, 0.75, 1});
    k.CalcSpanDivT(out, 2, true);
    ExpectValues(out, {0, 0.25, 0.5, 0.75});
    k.CalcSpanDivT(out, 1, false);
    ExpectValues(out, {0, 0.5, 1});
    // Both ends of the given range are kept, with the division points strictly between them: 0.25
    // and 0.5 here, none for 0.3 to 0.4.
    k.CalcSpanDivT(out, T(0.1), T(0.6), 2);
    ExpectValues(out, {0.1, 0.25, 0.5, 0.6});
    k.CalcSpanDivT(out, T(0.3), T(0.4), 2);
    ExpectValues(out, {0.3, 0.4});
    // An empty span contributes repeated values.
    BKnot<T> d = MakeKnot<T>({0, 0, 0.5, 0.5, 1, 1}, 1);
    // Three spans of 2 parts give 3 * 2 + 1 = 7 values, the middle span from 0.5 to 0.5 adding 0.5
    // twice.
    d.CalcSpanDivT(out, 2, false);
    ExpectValues(out, {0, 0.25, 0.5, 0.5, 0.5, 0.75, 1});
}

TYPED_TEST(IsoT, UniformRangeRefine) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1}, 2);
    DynamicArray<T> params;
    for (double v : {0.1, 0.15, 0.6}) params.Add(T(v), 3);
    DynamicArray<T> same(params);
    k.CalcUniformRangeRefineT(same, T(0));
    ExpectValues(same, {0.1, 0.15, 0.6});
    // A factor of 1 spaces the parameters evenly within their knot span: the two in [0, 0.5] go to
    // its thirds and the one in [0.5, 1] to its middle, 0.75.
    k.CalcUniformRangeRefineT(params, T(1));
    ExpectValues(params, {1. / 6, 1. / 3, 0.75});
    DynamicArray<T> half;
    for (double v : {0.1, 0.15}) half.Add(T(v), 2);
    k.CalcUniformRangeRefineT(half, T(5)); // clamped to 1
    ExpectValues(half, {1. / 6, 1. / 3});
}

TYPED_TEST(IsoT, LegacyLists) {
    using T = TypeParam;
    BKnot<T> k = MakeKnot<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3);
    DynamicArray<IdxItem<T>> idx;
    k.LegacyIsoIdxT(idx, false, true);
    ASSERT_EQ(idx.m_length, 5);
    double const g[5] = {0, 1. / 6, 0.5, 5. / 6, 1};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(idx[j].m_idx, j);
        EXPECT_NEAR(idx[j].m_t, g[j], Tol<T>());
    }
    DynamicArray<Range<T>> ranges;
    k.LegacyIsoRangesT(ranges, false);
    ASSERT_EQ(ranges.m_length, 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(ranges[j].min, g[j], Tol<T>());
        EXPECT_NEAR(ranges[j].max, g[j + 1], Tol<T>());
    }
    // The flag reverses the order of the ranges but not their direction, so min stays below max.
    k.LegacyIsoRangesT(ranges, true);
    ASSERT_EQ(ranges.m_length, 4);
    EXPECT_NEAR(ranges[0].min, g[3], Tol<T>());
    EXPECT_NEAR(ranges[0].max, g[4], Tol<T>());
    EXPECT_NEAR(ranges[3].min, g[0], Tol<T>());

    BKnot<T> c;
    c.AllocDefKnot(e_p3, true, 8); // S = 5
    c.LegacyIsoIdxT(idx, true, false);
    ASSERT_EQ(idx.m_length, 5);
    EXPECT_NEAR(idx[0].m_t, 0.8, Tol<T>());
    EXPECT_NEAR(idx[1].m_t, 0.0, Tol<T>());
    c.LegacyIsoRangesT(ranges, false);
    ASSERT_EQ(ranges.m_length, 5);
    EXPECT_NEAR(ranges[0].min, 0.0, Tol<T>());
    EXPECT_NEAR(ranges[0].max, 0.2, Tol<T>());
    // Too few knots: the output is left as it was.
    BKnot<T> tiny = MakeKnot<T>({0, 1}, 0);
    tiny.LegacyIsoRangesT(ranges, false);
    EXPECT_EQ(ranges.m_length, 5);
}

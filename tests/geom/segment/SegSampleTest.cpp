/*
 * Checks how curve segments are sampled: at control-point parameters, at equal steps of the knot
 * spans, at equal arc lengths and along chains of segments. Tests build their segments from the
 * shared curve cases, from literal knots or as plain lines, call a sampler and compare its output
 * in two ways. Positions are compared for equality with a single evaluation at the same parameter,
 * and within a tolerance with a reference curve or a value worked out by hand. No state passes
 * between tests, but many fill an output array beforehand or reuse it, because some samplers
 * append to it and others replace its content.
 */
#include "geom/segment/SegSample.h"

#include "SegRef.h"
#include "base/Range.h"
#include "base/Vec5.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "ntools/edit/EngrLoftSeg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

template <class T>
class SegSampleT : public ::testing::Test {};
// Each test body below is compiled and run once for every type in RealTypes, so literals go
// through T and tolerances come in pairs.
TYPED_TEST_SUITE(SegSampleT, RealTypes);

namespace {

// Owns what the factory returns as a raw pointer. A segment that goes into a chain has to be
// released from it first, since the container then owns it.
template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

// A segment of the case: NURBS when weighted, B-spline otherwise.
template <class T>
SegPtr<T> SegSampleMakeSeg(CurveCase const& c) {
    // The check is EXPECT because the fatal ASSERT forms of gtest only compile in functions that
    // return void. The case name tells which entry of the table failed.
    SegPtr<T> s(CreateBNSegFnc(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag));
    EXPECT_NE(s, nullptr) << c.name;
    return s;
}

// For shapes that the shared cases don't hold. The knot count has to be points + p + 1: two points
// with p = 1 need four knots, as in {0, 0, 2, 2}, and five points with p = 3 need nine.
template <class T>
SegPtr<T> SegSampleMakeCurve(std::vector<double> const& u, int p,
                             std::vector<std::array<double, 3>> const& pts,
                             std::vector<double> const& w = {}) {
    return SegPtr<T>(CreateBNSegFnc(MakePw<T>(MakeHom(pts, w)), MakeKnot<T>(u, p), -1, e_SegIdTag));
}

// The coordinates are rounded to T here in one place, so 0.1 given to a segment and 0.1 expected
// from it are the same number and can be compared with EXPECT_EQ, in float too.
template <class T>
Vec3<T> SegSampleV3(double x, double y, double z) {
    return Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
}

// The yardstick for the exact comparisons: a sampler has to return the very value that CalcPnt
// gives for that parameter, with no tolerance for a different order of evaluation.
template <class T>
Vec3<T> SegSamplePntAt(BaseSegment<T> const& s, T t) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    return p;
}

template <class T>
Vec3<T> CpAt(BaseSegment<T> const& s, int i) {
    Vec3<T> p;
    s.CalcCp(p, i);
    return p;
}

// The span-division parameters of the knots, computed here: every span [u(j), u(j+1)] of the
// valid range in n equal steps, then the end unless it is left out.
std::vector<LD> SpanDivRef(std::vector<LD> const& u, int p, int n, bool omitEnd) {
    // With knots 0 0 0 0 1 2 4 4 4 4, p = 3 and n = 2 this gives 0, 0.5, 1, 1.5, 2, 3 and then the
    // end 4. The step follows the width of each span, so it grows from 0.5 to 1 after the knot 2.
    std::vector<LD> t;
    int const K = static_cast<int>(u.size());
    // The valid range runs from u[p] to u[K - p - 1], so the last span starts at K - p - 2. For K
    // = 10 and p = 3 these are the spans 3, 4 and 5. Each span gives its start but not its end,
    // which the next span supplies.
    for (int j = p; j <= K - p - 2; ++j)
        for (int k = 0; k < n; ++k) t.push_back(u[j] + (u[j + 1] - u[j]) * k / n);
    if (!omitEnd) t.push_back(u[K - p - 1]);
    return t;
}

// N(i, p) at t by the reference recursion, on the knot interval that holds t anywhere in the
// vector (outside the valid range too); 0 outside the vector.
LD BasisAt(RefCurve const& r, int i, LD t) {
    // The intervals are half open, so repeated knots, whose interval is empty, never match and at
    // most one interval holds t. The price is that the very last knot lies in no interval and
    // gives 0, even where a clamped curve has a basis value of 1.
    int const K = static_cast<int>(r.u.size());
    for (int s = 0; s + 1 < K; ++s)
        if (r.u[s] <= t && t < r.u[s + 1]) return r.N(i, r.p, 0, s, t);
    return 0;
}

// Largest value of N(i, p) over its support by dense sampling.
LD PeakValue(RefCurve const& r, int i) {
    // N(i, p) is zero outside u[i] to u[i + p + 1], so no other stretch needs sampling.
    LD const a = r.u[i];
    LD const b = r.u[i + r.p + 1];
    LD best = 0;
    // Samples can only fall short of the true maximum. At a smooth peak the shortfall goes with
    // the square of the step, and (1/4000)^2 is about 6e-8, which fits under the 1e-6 that the
    // double test allows.
    for (int k = 0; k <= 4000; ++k) best = std::max(best, BasisAt(r, i, a + (b - a) * k / 4000));
    return best;
}

// Appends an item that the container then owns.
template <class S>
void SegSamplePush(Container<S>& c, S* item) {
    // The length is read before the array grows, so n is the index of the new last slot.
    int const n = c.Length();
    c.ReAllocNull(n + 1);
    c[n] = item;
}

// Picks the first tolerance for double and the second for any other type.
template <class T>
T SegSampleEps(double d, double f) {
    return static_cast<T>(std::is_same_v<T, double> ? d : f);
}

} // namespace

// ---- Parameters of single control points -------------------------------------------------------

TYPED_TEST(SegSampleT, FastIsoIsTheMeanOfTheKnotsAfterThePoint) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SegPtr<T> s = SegSampleMakeSeg<T>(c);
        int const K = static_cast<int>(c.u.size());
        // Number of spans in the valid range, which for a closed segment is also the number of
        // distinct control points. Index S is therefore the first overlap copy, the one that
        // repeats point 0.
        int const S = K - 2 * c.p - 1;
        for (int i = 0; i < s->Count(); ++i) {
            // A closed segment's first point takes the parameter of its copy one period on.
            int const j = c.closed && i == 0 ? S : i;
            LD want = 0;
            // Averages the p knots after u[j]. For knots 0 0 0 0 1 2 4 4 4 4 and p = 3, point 1
            // gives (0 + 0 + 1) / 3 = 1/3 and point 3 gives (1 + 2 + 4) / 3 = 7/3. Each knot is
            // rounded to T first, as in the segment, while the sum runs in LD so that it adds next
            // to no error of its own.
            for (int k = j + 1; k <= j + c.p; ++k) want += static_cast<T>(c.u[k]);
            want /= c.p;
            EXPECT_NEAR(s->FastIsoT(i), T(want), Tol<T>(want)) << c.name << " " << i;
        }
        // An index that names no control point answers 0 and reads nothing.
        EXPECT_EQ(s->FastIsoT(-1), T(0));
        EXPECT_EQ(s->FastIsoT(s->Count()), T(0));
        EXPECT_EQ(s->Calc5IsoT(s->Count() + 3), T(0));
        EXPECT_EQ(s->CalcNewtonIsoT(-2), T(0));
    }
    // A line has no knots to average and returns the index itself as the parameter. The last check
    // pins that it makes no range check either: 5 comes back as 5, where a spline answers 0.
    LineSegment<T> line(SegSampleV3<T>(0, 0, 0), SegSampleV3<T>(4, 0, 0));
    EXPECT_EQ(line.FastIsoT(0), T(0));
    EXPECT_EQ(line.FastIsoT(1), T(1));
    EXPECT_EQ(line.FastIsoT(5), T(5));
}

TYPED_TEST(SegSampleT, TwoPointSegmentsHaveFixedIsoParameters) {
    using T = TypeParam;
    // The knots run from 0 to 2 on purpose, so that a fixed answer of 1 for the second point can
    // be told from one read from the knots, which is 2.
    SegPtr<T> s = SegSampleMakeCurve<T>({0, 0, 2, 2}, 1, {{0, 0, 0}, {4, 0, 0}});
    ASSERT_EQ(s->Count(), 2);
    EXPECT_EQ(s->Calc5IsoT(0), T(0));
    EXPECT_EQ(s->Calc5IsoT(1), T(1));
    EXPECT_EQ(s->CalcNewtonIsoT(1), T(1));
    // The control-point parameter is read from the knots.
    EXPECT_EQ(s->FastIsoT(1), T(2));
    EXPECT_EQ(s->FastIsoT(0), T(0));
}

TYPED_TEST(SegSampleT, IsoParametersSitAtThePeakOfTheBasisFunction) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SegPtr<T> s = SegSampleMakeSeg<T>(c);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        // On a closed segment the control points from n on are overlap copies of the first ones.
        // They are left out here and come in again below, together with the point they repeat.
        int const n = c.closed ? static_cast<int>(c.u.size()) - 2 * c.p - 1 : s->Count();
        for (int i = 0; i < n; ++i) {
            // Both methods are held to the same peak, so they may differ from each other only
            // within the tolerance.
            for (int form = 0; form < 2; ++form) {
                T const t = form == 0 ? s->Calc5IsoT(i) : s->CalcNewtonIsoT(i);
                EXPECT_GE(t, s->StartT()) << c.name << " " << i;
                EXPECT_LE(t, s->EndT()) << c.name << " " << i;
                // The end points of an open segment must give the exact ends of the range. They
                // also skip the peak comparison because BasisAt answers 0 on the last knot of the
                // vector.
                if (!c.closed && i == 0) {
                    EXPECT_EQ(t, s->StartT());
                    continue;
                }
                if (!c.closed && i == n - 1) {
                    EXPECT_EQ(t, s->EndT());
                    continue;
                }
                // The basis function of point i (or, wrapped into the range, of its overlap
                // copy) is as large there as anywhere.
                LD best = 0;
                LD got = 0;
                // The basis functions of a point and its copy have the same shape one period
                // apart, and the wrapped parameter may fall under either. Taking the maximum over
                // both accepts whichever one holds t.
                for (int j = i; j < s->Count(); j += n) {
                    best = std::max(best, PeakValue(ref, j));
                    got = std::max(got, BasisAt(ref, j, t));
                }
                // The height of the basis function is compared, not the parameter. Near a smooth
                // peak the curve is flat, so a small error in t hardly shows in the height, and
                // the exact place of the peak need not be known.
                EXPECT_NEAR(static_cast<double>(got), static_cast<double>(best),
                            (std::is_same_v<T, double> ? 1e-6 : 1e-3))
                    << c.name << " form " << form << " point " << i;
            }
        }
    }
}

// ---- Iso divisions -----------------------------------------------------------------------------

TYPED_TEST(SegSampleT, IsoDivisionOfAClampedCubic) {
    using T = TypeParam;
    SegPtr<T> s = SegSampleMakeCurve<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3,
                                        {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
    DynamicArray<SegIsoDivFootPos<T>> out;
    e_IsoRange const all = e_IsoRangeAll;
    s->Calc5IsoDivPoints(out, 7, 3, all, 1);
    // Four control points leave three intervals; three divisions of each make nine points, and the
    // end is the tenth.
    ASSERT_EQ(out.Length(), 10);
    EXPECT_EQ(out[0].m_t, T(0));
    EXPECT_EQ(out[9].m_t, T(1));
    T iso[4];
    // With these knots the basis functions peak at 0, 1/3, 2/3 and 1, so dividing by three steps t
    // by 1/9. For example out[4], with j = 1 and k = 1, lies at 1/3 + 1/9 = 4/9.
    for (int i = 0; i < 4; ++i) iso[i] = s->Calc5IsoT(i);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            SegIsoDivFootPos<T> const& f = out[3 * j + k];
            EXPECT_EQ(f.m_seg, 7);
            EXPECT_NEAR(f.m_t, iso[j] + (iso[j + 1] - iso[j]) * T(k) / T(3),
                        SegSampleEps<T>(1e-14, 1e-6));
        }
    RefCurve const ref = MakeRefT<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3,
                                     MakeHom({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}}, {}));
    for (int i = 0; i < out.Length(); ++i) {
        // The first comparison ties the sampler to the segment's own evaluation, the second ties
        // that evaluation to the reference. Without the second, an error shared by both would
        // pass.
        EXPECT_EQ(out[i].m_pos, SegSamplePntAt(*s, out[i].m_t)) << i;
        ExpectNear3(out[i].m_pos, ref.Pnt(out[i].m_t), "iso point", out[i].m_t);
    }
    // Positions alone, appended after what the array held, the end left out.
    DynamicArray<Vec3<T>> pos;
    pos.Add(SegSampleV3<T>(9, 9, 9), 1);
    e_IsoRange const noEnd = e_IsoRangeNoEnd;
    s->Calc5IsoDivPoints(pos, 0, 3, noEnd, 4);
    ASSERT_EQ(pos.Length(), 10);
    EXPECT_EQ(pos[0], SegSampleV3<T>(9, 9, 9));
    // Leaving out the end must not shift the other parameters: the nine points are those of the
    // full division, one place later because of the entry put in first.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(pos[i + 1], out[i].m_pos);
    // Fewer than one division counts as one: the iso points themselves.
    out.Reset();
    // The array was reset because this function appends. One division on three intervals gives
    // three starts and the end.
    s->Calc5IsoDivPoints(out, 0, 0, all, 1);
    ASSERT_EQ(out.Length(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i].m_t, iso[i]);
}

TYPED_TEST(SegSampleT, IsoDivisionEndFollowsTheRangeAndTheClosedFlag) {
    using T = TypeParam;
    e_IsoRange const openEnd = e_IsoRangeOpenEnd;
    for (CurveCase const& c : CurveCases()) {
        SegPtr<T> s = SegSampleMakeSeg<T>(c);
        // Tested first because the end rule checked below turns on this flag. A wrong flag would
        // otherwise show up only as a wrong count.
        ASSERT_EQ(s->m_closed, c.closed) << c.name;
        DynamicArray<T> want;
        // The parameters are asked for with the end included, so they serve both cases: an open
        // segment must match the whole list, a closed one everything but its last entry.
        s->Knot()->Calc5IsoT(want, 2, c.closed, e_IsoRangeAll);
        DynamicArray<SegIsoDivFootPos<T>> out;
        s->Calc5IsoDivPoints(out, 1, 2, openEnd, 1);
        // A closed segment does not repeat its start; an open one gives its end.
        ASSERT_EQ(out.Length(), c.closed ? want.Length() - 1 : want.Length()) << c.name;
        for (int i = 0; i < out.Length(); ++i) {
            EXPECT_EQ(out[i].m_t, want[i]);
            EXPECT_EQ(out[i].m_pos, SegSamplePntAt(*s, want[i]));
        }
        if (!c.closed) {
            EXPECT_EQ(out[out.Length() - 1].m_t, s->EndT());
        }
    }
}

TYPED_TEST(SegSampleT, TwoPointIsoDivisionGivesTheControlPoints) {
    using T = TypeParam;
    // A weighted two-point segment: its own parameterisation plays no part.
    SegPtr<T> s = SegSampleMakeCurve<T>({0, 0, 2, 2}, 1, {{1, 2, 3}, {5, 2, 0}});
    // Goes through the range values by number; only 1 drops the end. The six divisions asked for
    // have no effect, and the parameters are 0 and 1 although the knots run to 2.
    for (int r = 0; r < 3; ++r) {
        e_IsoRange const range = static_cast<e_IsoRange>(r);
        DynamicArray<SegIsoDivFootPos<T>> out;
        s->Calc5IsoDivPoints(out, 4, 6, range, 1);
        ASSERT_EQ(out.Length(), r == 1 ? 1 : 2);
        EXPECT_EQ(out[0].m_seg, 4);
        EXPECT_EQ(out[0].m_t, T(0));
        EXPECT_EQ(out[0].m_pos, SegSampleV3<T>(1, 2, 3));
        if (r != 1) {
            EXPECT_EQ(out[1].m_t, T(1));
            EXPECT_EQ(out[1].m_pos, SegSampleV3<T>(5, 2, 0));
        }
    }
}

TYPED_TEST(SegSampleT, NewtonDivisionPositionsAreTheCurveAtTheNewtonParameters) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SegPtr<T> s = SegSampleMakeSeg<T>(c);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        for (bool omit : {false, true}) {
            DynamicArray<T> ts;
            // Both calls get the same arguments, so entry i of one has to belong to entry i of the
            // other. The reference curve then checks the position without relying on the segment.
            s->CalcNewtonIsoDivT(ts, 3, omit);
            DynamicArray<Vec3<T>> out;
            out.Add(SegSampleV3<T>(7, 7, 7), 1); // replaced, not appended to
            s->CalcNewtonDivPos(out, 3, omit);
            ASSERT_EQ(out.Length(), ts.Length()) << c.name;
            for (int i = 0; i < ts.Length(); ++i) {
                EXPECT_EQ(out[i], SegSamplePntAt(*s, ts[i]));
                ExpectNear3(out[i], ref.Pnt(ts[i]), c.name, ts[i]);
            }
        }
    }
    // A line ignores the division count and gives just its two ends, or its start alone when the
    // end is left out.
    LineSegment<T> line(SegSampleV3<T>(0.1, 0.2, 0.3), SegSampleV3<T>(1.7, -3, 2));
    DynamicArray<Vec3<T>> out;
    out.Add(SegSampleV3<T>(7, 7, 7), 1);
    line.CalcNewtonDivPos(out, 5, false);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0], SegSampleV3<T>(0.1, 0.2, 0.3));
    EXPECT_EQ(out[1], SegSampleV3<T>(1.7, -3, 2));
    // The array still holds the two points of the call before. A length of 1 afterwards shows that
    // a line replaces the content too.
    line.CalcNewtonDivPos(out, 5, true);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(out[0], SegSampleV3<T>(0.1, 0.2, 0.3));
}

// ---- Span divisions ----------------------------------------------------------------------------

TYPED_TEST(SegSampleT, LinesAreNeverSubdividedBySpanDivision) {
    using T = TypeParam;
    LineSegment<T> line(SegSampleV3<T>(0.1, 0.2, 0.3), SegSampleV3<T>(1.7, -3, 2));
    DynamicArray<Vec3<T>> out;
    // The eight divisions asked for are ignored, since the points between would add nothing to a
    // straight line.
    line.CalcSpanDivPoints(out, 8, false);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0], SegSampleV3<T>(0.1, 0.2, 0.3));
    EXPECT_EQ(out[1], SegSampleV3<T>(1.7, -3, 2));
    // Unlike the Newton positions, span divisions are appended: the start alone goes behind the
    // two points already there, which makes three.
    line.CalcSpanDivPoints(out, 8, true);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[2], SegSampleV3<T>(0.1, 0.2, 0.3));
    out.Reset();
    // A piece of a line likewise gives only its two ends, here at 0.25 and 0.5.
    line.CalcSpanDivPoints(out, T(0.25), T(0.5), 8);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0], SegSamplePntAt(line, T(0.25)));
    EXPECT_EQ(out[1], SegSamplePntAt(line, T(0.5)));
}

TYPED_TEST(SegSampleT, SpanDivisionMatchesTheKnotsAndTheReferenceCurve) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        SegPtr<T> s = SegSampleMakeSeg<T>(c);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        // One division gives just the knots that bound the spans; three also tests the points
        // inside them.
        for (int n : {1, 3}) {
            for (bool omit : {false, true}) {
                // Taken from the knots of the reference, so the expected parameters don't depend
                // on the code under test. This sampler returns positions only, so a wrong
                // parameter shows as a point in the wrong place.
                std::vector<LD> const want = SpanDivRef(ref.u, c.p, n, omit);
                DynamicArray<Vec3<T>> out;
                out.Add(SegSampleV3<T>(9, 9, 9), 1);
                s->CalcSpanDivPoints(out, n, omit);
                ASSERT_EQ(out.Length(), static_cast<int>(want.size()) + 1) << c.name;
                EXPECT_EQ(out[0], SegSampleV3<T>(9, 9, 9));
                for (size_t i = 0; i < want.size(); ++i)
                    ExpectNear3(out[static_cast<int>(i) + 1], ref.Pnt(want[i]), c.name, want[i]);
            }
        }
    }
}

TYPED_TEST(SegSampleT, SpanDivisionOfAPieceKeepsOnlyTheDivisionsInside) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[1]; // knots 0 0 0 0 1 2 4 4 4 4
    SegPtr<T> s = SegSampleMakeSeg<T>(c);
    DynamicArray<Vec3<T>> out;
    // The division points stay tied to the knots and are not counted from 0.6. Over the whole
    // range they are 0, 0.5, 1, 1.5, 2, 3 and 4; the piece keeps those strictly inside and adds
    // its own two ends.
    s->CalcSpanDivPoints(out, T(0.6), T(2.75), 2);
    // 0.6, then 1, 1.5, 2, 3 ... of which 1, 1.5, 2 lie inside, then 2.75.
    T const want[] = {T(0.6), T(1), T(1.5), T(2), T(2.75)};
    ASSERT_EQ(out.Length(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], SegSamplePntAt(*s, want[i])) << i;
    // Both ends inside one division interval: just the two points.
    out.Reset();
    // The neighbouring division points are 2 and 3, and neither lies between 2.1 and 2.9.
    s->CalcSpanDivPoints(out, T(2.1), T(2.9), 2);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0], SegSamplePntAt(*s, T(2.1)));
    EXPECT_EQ(out[1], SegSamplePntAt(*s, T(2.9)));
}

// ---- Chains ------------------------------------------------------------------------------------

namespace {

// Three open segments joined end to end: a line, a clamped quadratic and a weighted cubic.
template <class T>
void MakeChain(Container<BaseSegment<T>>& chain) {
    // The template argument is spelled out because deduction would get BaseSegment from the
    // container and LineSegment from the pointer, and fail on the conflict.
    SegSamplePush<BaseSegment<T>>(
        chain, new LineSegment<T>(SegSampleV3<T>(0, 0, 0), SegSampleV3<T>(2, 0, 0)));
    // release() hands the segment to the chain. Without it the unique_ptr would delete an object
    // that the chain still owns.
    SegSamplePush<BaseSegment<T>>(
        chain,
        SegSampleMakeCurve<T>({0, 0, 0, 1, 1, 1}, 2, {{2, 0, 0}, {3, 1, 0}, {4, 0, 0}}).release());
    // The inner knot 0.5 gives this segment two spans, so in the chain tests it yields more points
    // than the quadratic, which has one.
    SegSamplePush<BaseSegment<T>>(
        chain, SegSampleMakeCurve<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3,
                                     {{4, 0, 0}, {5, -1, 1}, {6, 0, 2}, {7, 1, 1}, {8, 0, 0}},
                                     {1, 2, 1, 0.5, 1})
                   .release());
}

} // namespace

TYPED_TEST(SegSampleT, ChainSpanDivisionEmitsEachJointAsAsked) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    MakeChain(chain);
    int const n = 2;
    // Points per segment with and without its end.
    int with[3];
    int without[3];
    for (int k = 0; k < 3; ++k) {
        DynamicArray<Vec3<T>> a;
        chain[k]->CalcSpanDivPoints(a, n, false);
        with[k] = a.Length();
        a.Reset();
        chain[k]->CalcSpanDivPoints(a, n, true);
        without[k] = a.Length();
        EXPECT_EQ(with[k], without[k] + 1);
    }
    // With n = 2 the line gives 2 points with its end and 1 without, the quadratic 3 and 2, the
    // cubic 5 and 4. Joints given once make 1 + 2 + 5 = 8 for an open chain and 1 + 2 + 4 = 7 for
    // a closed one. Joints given twice make 2 + 3 + 5 = 10, whatever the closed flag says.
    struct Case {
        bool closed, joinsOnce;
        int count;
    } const cases[] = {
        {false, true, without[0] + without[1] + with[2]},
        {true, true, without[0] + without[1] + without[2]},
        {false, false, with[0] + with[1] + with[2]},
        {true, false, with[0] + with[1] + with[2]},
    };
    Vec3<T> const joint1 = SegSampleV3<T>(2, 0, 0);
    Vec3<T> const joint2 = SegSampleV3<T>(4, 0, 0);
    Vec3<T> const last = SegSampleV3<T>(8, 0, 0);
    for (Case const& cs : cases) {
        DynamicArray<Vec3<T>> out;
        BaseSegment<T>::CalcSpanDivPoints(out, chain, n, cs.closed, cs.joinsOnce);
        ASSERT_EQ(out.Length(), cs.count);
        int j1 = 0;
        int j2 = 0;
        for (int i = 0; i < out.Length(); ++i) {
            // Joints are found by distance, because the end of one segment and the start of the
            // next come from different evaluations and may differ in the last digits.
            j1 += (out[i] - joint1).Length() < SegSampleEps<T>(1e-12, 1e-5) ? 1 : 0;
            j2 += (out[i] - joint2).Length() < SegSampleEps<T>(1e-12, 1e-5) ? 1 : 0;
        }
        EXPECT_EQ(j1, cs.joinsOnce ? 1 : 2);
        EXPECT_EQ(j2, cs.joinsOnce ? 1 : 2);
        // The chain runs from x = 0 to x = 8 and does not really close, so its last point can't be
        // mistaken for its first. It also shows that the closed argument alone decides whether the
        // end is dropped.
        bool const endGiven =
            (out[out.Length() - 1] - last).Length() < SegSampleEps<T>(1e-12, 1e-5);
        EXPECT_EQ(endGiven, !(cs.closed && cs.joinsOnce));
        EXPECT_EQ(out[0], SegSampleV3<T>(0, 0, 0));
    }
    Container<BaseSegment<T>> empty;
    DynamicArray<Vec3<T>> out;
    BaseSegment<T>::CalcSpanDivPoints(out, empty, n, false, true);
    EXPECT_EQ(out.Length(), 0);
}

TYPED_TEST(SegSampleT, ChainIsoDivisionCountsAndNamesTheSegments) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    MakeChain(chain);
    for (int closed = 0; closed < 2; ++closed)
        for (int joins = 0; joins < 2; ++joins) {
            DynamicArray<SegIsoDivFootPos<T>> out;
            // One entry is put in first: the function must append behind it, and the count it
            // returns covers only what it added.
            out.Add(SegIsoDivFootPos<T>(), 1);
            int const got = BaseSegment<T>::Calc5IsoDivPoints(out, chain, 2, closed, joins);
            EXPECT_EQ(got, out.Length() - 1);
            // The same as the segments one by one with their end given or left out.
            DynamicArray<SegIsoDivFootPos<T>> want;
            for (int k = 0; k < 3; ++k) {
                // When joints are given once, a segment leaves its end to its successor. The last
                // one has a successor only in a closed chain, so an open chain uses no end, no
                // end, all. Otherwise every segment gives both of its ends.
                e_IsoRange const r = joins && (k != 2 || closed) ? e_IsoRangeNoEnd : e_IsoRangeAll;
                chain[k]->Calc5IsoDivPoints(want, k, 2, r, 1);
            }
            ASSERT_EQ(got, want.Length());
            for (int i = 0; i < got; ++i) {
                EXPECT_EQ(out[i + 1].m_seg, want[i].m_seg);
                EXPECT_EQ(out[i + 1].m_t, want[i].m_t);
                EXPECT_EQ(out[i + 1].m_pos, want[i].m_pos);
                // m_seg has to be the index in the chain, because the parameter has a meaning only
                // together with its segment.
                EXPECT_EQ(out[i + 1].m_pos, SegSamplePntAt(*chain[want[i].m_seg], want[i].m_t));
            }
        }
    // Without divisions (n below 1 counts as 1) and as positions.
    DynamicArray<Vec3<T>> pos;
    int const got = BaseSegment<T>::Calc5IsoDivPoints(pos, chain, -3, false, true);
    // Line 1 + quadratic 2 + cubic 5 distinct points.
    EXPECT_EQ(got, 1 + 2 + 5);
    // The line gives only its start, so entry 1 is already the start of the quadratic. The last
    // segment keeps its end, since the chain is open.
    EXPECT_EQ(pos[0], SegSampleV3<T>(0, 0, 0));
    EXPECT_EQ(pos[1], SegSampleV3<T>(2, 0, 0));
    EXPECT_EQ(pos[got - 1], SegSamplePntAt(*chain[2], T(1)));
    // An empty chain adds nothing and also leaves the earlier positions in place.
    Container<BaseSegment<T>> empty;
    EXPECT_EQ(BaseSegment<T>::Calc5IsoDivPoints(pos, empty, 2, false, true), 0);
    EXPECT_EQ(pos.Length(), got);
}

// ---- Iso ranges and five points ----------------------------------------------------------------

TYPED_TEST(SegSampleT, IsoRangesRunBetweenControlPointParameters) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[1];
    SegPtr<T> s = SegSampleMakeSeg<T>(c);
    DynamicArray<Range<T>> fwd;
    // This entry must be gone afterwards: a spline replaces the content of the array.
    fwd.Add(Range<T>(T(-5), T(-4)), 1);
    s->CalcIsoRangesT(fwd, false);
    int const m = s->Count() - 1;
    ASSERT_EQ(fwd.Length(), m);
    // Neighbouring ranges share a bound, so together they cover the stretch without a gap. For
    // this case the bounds are 0, 1/3, 1, 7/3, 10/3 and 4, which makes five ranges for six control
    // points.
    for (int j = 0; j < m; ++j) {
        EXPECT_EQ(fwd[j].min, s->FastIsoT(j));
        EXPECT_EQ(fwd[j].max, s->FastIsoT(j + 1));
    }
    DynamicArray<Range<T>> rev;
    s->CalcIsoRangesT(rev, true);
    ASSERT_EQ(rev.Length(), m);
    // Reversing changes only the order of the ranges; min and max inside each one stay as they
    // are.
    for (int j = 0; j < m; ++j) EXPECT_EQ(rev[j], fwd[m - 1 - j]);

    LineSegment<T> line(SegSampleV3<T>(0, 0, 0), SegSampleV3<T>(1, 1, 1));
    // A line appends its single range behind the m already there, where a spline would have
    // replaced them.
    line.CalcIsoRangesT(rev, false);
    ASSERT_EQ(rev.Length(), m + 1);
    EXPECT_EQ(rev[m], Range<T>(T(0), T(1)));

    // A segment without a readable knot vector has no ranges.
    BSplineSegment<T> empty;
    // The array comes in filled and goes out empty, so old ranges can't be taken for a result.
    empty.CalcIsoRangesT(rev, false);
    EXPECT_EQ(rev.Length(), 0);
}

TYPED_TEST(SegSampleT, FivePointsAreTheCurveAtTheFiveParameters) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[3];
    SegPtr<T> s = SegSampleMakeSeg<T>(c);
    // The steps between the parameters are uneven (0.5, 0.75, 0.75 and 1), so five points at one
    // fixed step would not match.
    Vec5<T> const t(T(2), T(2.5), T(3.25), T(4), T(5));
    Vec3<T> out[5];
    s->Calc5Pnt(out, t);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(out[j], SegSamplePntAt(*s, t[j])) << j;
}

// ---- Equal arc length --------------------------------------------------------------------------

TYPED_TEST(SegSampleT, EqualLengthParametersCutEqualArcs) {
    using T = TypeParam;
    for (int ci : {1, 2, 4}) {
        CurveCase const& c = CurveCases()[ci];
        SegPtr<T> s = SegSampleMakeSeg<T>(c);
        T const tol = SegSampleEps<T>(1e-9, 1e-4);
        // The tolerance is handed over before any length is asked for. The comparisons below allow
        // more than it does, because finding a parameter from a length adds an error of its own.
        s->AllocLength(tol);
        T const total = s->CalcLength();
        // A length of zero would take the other path, equal parameter steps, which has a test of
        // its own.
        ASSERT_GT(total, T(0));
        DynamicArray<T> out;
        // n parts need n - 1 cuts, as neither end of the segment counts as one. One part therefore
        // adds nothing, and four parts add three parameters behind the entry put in first.
        s->CalcSegLengthSubDivT(out, 1);
        EXPECT_EQ(out.Length(), 0);
        out.Add(T(-7), 1);
        s->CalcSegLengthSubDivT(out, 4);
        ASSERT_EQ(out.Length(), 4);
        EXPECT_EQ(out[0], T(-7));
        for (int j = 1; j < 4; ++j) {
            // The target length is formed as total * j / 4 in this order, because the comparison
            // is exact and another order may round differently.
            EXPECT_EQ(out[j], s->CalcLengthT(total * T(j) / T(4)));
            // Goes the other way, from the parameter back to the length, so it also catches an
            // error in CalcLengthT that the line before would share.
            EXPECT_NEAR(s->CalcLength(out[j]), total * T(j) / T(4),
                        total * SegSampleEps<T>(1e-7, 1e-3))
                << c.name << " " << j;
            // Cuts have to rise strictly from the start, and the check after the loop keeps the
            // last one short of the end.
            EXPECT_GT(out[j], j == 1 ? s->StartT() : out[j - 1]);
        }
        EXPECT_LT(out[3], s->EndT());
    }
    // On a quarter circle equal arcs are equal angles: an independent check.
    SegPtr<T> q = SegSampleMakeSeg<T>(CurveCases()[2]);
    q->AllocLength(SegSampleEps<T>(1e-9, 1e-4));
    DynamicArray<T> out;
    q->CalcSegLengthSubDivT(out, 3);
    ASSERT_EQ(out.Length(), 2);
    // Three equal parts of 90 degrees put the cuts at 30 and 60 degrees, that is (j + 1) * pi / 6.
    // A NURBS circle does not turn at an even rate in its parameter, so equal parameter steps
    // would miss these angles.
    for (int j = 0; j < 2; ++j) {
        Vec3<T> const p = SegSamplePntAt(*q, out[j]);
        double const angle = std::atan2(static_cast<double>(p.y), static_cast<double>(p.x));
        EXPECT_NEAR(angle, (j + 1) * 3.14159265358979323846 / 6, SegSampleEps<T>(1e-6, 1e-3)) << j;
    }
}

TYPED_TEST(SegSampleT, EqualLengthCutRecords) {
    using T = TypeParam;
    SegPtr<T> s = SegSampleMakeSeg<T>(CurveCases()[1]);
    s->AllocLength(SegSampleEps<T>(1e-9, 1e-4));
    T const total = s->CalcLength();
    // The cuts are delivered in two forms, as records held by value and as leg objects reached
    // through pointers. Both have to carry the same parameters and positions.
    ObjectArray<SegCut<T, Vec3<T>>> cuts;
    s->CalcSegLengthSubDivCut(cuts, 1);
    EXPECT_EQ(cuts.Length(), 0);
    s->CalcSegLengthSubDivCut(cuts, 5);
    ASSERT_EQ(cuts.Length(), 4);
    Container<SegCutLeg<T>> leg;
    s->CalcSegLengthSubDivCut(leg, 5);
    ASSERT_EQ(leg.Length(), 4);
    for (int j = 0; j < 4; ++j) {
        // Here the total is divided first and multiplied afterwards, unlike in the parameter-only
        // function. The exact comparison depends on keeping this order.
        T const t = s->CalcLengthT(total / T(5) * T(j + 1));
        EXPECT_EQ(cuts[j].t, t);
        EXPECT_EQ(cuts[j].pos, SegSamplePntAt(*s, t));
        // Only the parameter and the position are results of the division. The other fields must
        // hold these fixed values, whatever the cut.
        EXPECT_EQ(cuts[j].side, -1);
        EXPECT_EQ(cuts[j].dist, std::numeric_limits<T>::max());
        EXPECT_EQ(cuts[j].newPnt, -1);
        EXPECT_EQ(cuts[j].hits, 1);
        EXPECT_EQ(leg[j]->t, t);
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(leg[j]->pos.m_obj, nullptr);
        EXPECT_EQ(*leg[j]->pos.m_obj, SegSamplePntAt(*s, t));
        EXPECT_EQ(leg[j]->dist, std::numeric_limits<T>::max());
    }
}

TYPED_TEST(SegSampleT, ZeroLengthSegmentIsCutAtEqualParameterSteps) {
    using T = TypeParam;
    // Both control points coincide, so the segment has no length while its parameter still runs
    // from 2 to 3.
    SegPtr<T> s = SegSampleMakeCurve<T>({2, 2, 3, 3}, 1, {{1, 1, 1}, {1, 1, 1}});
    ASSERT_EQ(s->CalcLength(), T(0));
    ObjectArray<SegCut<T, Vec3<T>>> cuts;
    s->CalcSegLengthSubDivCut(cuts, 4);
    Container<SegCutLeg<T>> leg;
    s->CalcSegLengthSubDivCut(leg, 4);
    // With a length of zero no cut can be told from another by arc length, so the parameter range
    // is divided instead: 2 + j / 4. These values are exact in binary, which allows EXPECT_EQ in
    // both types.
    T const want[] = {T(2.25), T(2.5), T(2.75)};
    ASSERT_EQ(cuts.Length(), 3);
    ASSERT_EQ(leg.Length(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(cuts[j].t, want[j]);
        EXPECT_EQ(cuts[j].pos, SegSampleV3<T>(1, 1, 1));
        EXPECT_EQ(leg[j]->t, want[j]);
        EXPECT_EQ(*leg[j]->pos.m_obj, SegSampleV3<T>(1, 1, 1));
    }
}

// ---- Lengths along chains ----------------------------------------------------------------------

namespace {

// Lines of lengths 1, 2 and 3 along the x axis.
template <class T>
void MakeLineChain(Container<BaseSegment<T>>& chain) {
    // The joints lie at the lengths 1 and 3 and the total is 6. On each line the parameter runs
    // from 0 to 1 in proportion to the length, so the expected values can be worked out by hand.
    SegSamplePush<BaseSegment<T>>(
        chain, new LineSegment<T>(SegSampleV3<T>(0, 0, 0), SegSampleV3<T>(1, 0, 0)));
    SegSamplePush<BaseSegment<T>>(
        chain, new LineSegment<T>(SegSampleV3<T>(1, 0, 0), SegSampleV3<T>(3, 0, 0)));
    SegSamplePush<BaseSegment<T>>(
        chain, new LineSegment<T>(SegSampleV3<T>(3, 0, 0), SegSampleV3<T>(6, 0, 0)));
}

} // namespace

TYPED_TEST(SegSampleT, ChainLengthUpToAParameter) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    MakeLineChain(chain);
    // The full lengths of the earlier segments are added to the part of the named one. Segment 2
    // at 0.5 gives 1 + 2 + 1.5 = 4.5.
    EXPECT_EQ(BaseSegment<T>::CalcLength(chain, 0, T(0.5)), T(0.5));
    EXPECT_EQ(BaseSegment<T>::CalcLength(chain, 2, T(0.5)), T(4.5));
    EXPECT_EQ(BaseSegment<T>::CalcLength(chain, 1, T(1)), T(3));
    // An index that names no segment measures nothing.
    EXPECT_EQ(BaseSegment<T>::CalcLength(chain, 3, T(0.5)), T(0));
    EXPECT_EQ(BaseSegment<T>::CalcLength(chain, -1, T(0.5)), T(0));
}

TYPED_TEST(SegSampleT, ArcLengthToSegmentAndParameter) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    MakeLineChain(chain);
    DynamicArray<T> table;
    // The table holds the length at the start of each segment and then the total, so three
    // segments need four entries.
    for (double v : {0.0, 1.0, 3.0, 6.0}) table.Add(T(v), 4);
    // A length of 2 leaves 1 after the first line, half of the second, hence segment 1 at 0.5. The
    // two ways agree inside a segment and at or past the total; they differ on a joint, where a
    // change between them would move the result to the neighbouring segment.
    struct Case {
        double len;
        bool useTable;
        int seg;
        double t;
    } const cases[] = {
        {0.5, false, 0, 0.5}, {0.5, true, 0, 0.5},  {2.0, false, 1, 0.5},
        {2.0, true, 1, 0.5},  {4.5, false, 2, 0.5}, {4.5, true, 2, 0.5},
        {6.0, false, 2, 1.0}, {6.0, true, 2, 1.0}, // the total: the last segment's end
        {3.0, false, 1, 1.0},                      // on a joint without a table: the end before
        {3.0, true, 2, 0.0},                       // with a table: the start after
        {1.0, true, 1, 0.0},  {9.0, false, 2, 1.0}, {9.0, true, 2, 1.0},
        {-1.0, true, 0, 0.0}, // with a table: the first segment's start
    };
    for (Case const& c : cases) {
        // Neither value is a possible answer, so an output that was not written shows up.
        int seg = -5;
        T t = T(-5);
        BaseSegment<T>::CalcLengthSegISegT(chain, seg, t, T(c.len), c.useTable ? &table : nullptr);
        EXPECT_EQ(seg, c.seg) << c.len << " " << c.useTable;
        EXPECT_NEAR(t, T(c.t), SegSampleEps<T>(1e-15, 1e-7)) << c.len << " " << c.useTable;
    }
    // Without a table a negative length goes to the first segment as it is.
    int seg = -5;
    T t = T(-5);
    BaseSegment<T>::CalcLengthSegISegT(chain, seg, t, T(-1), nullptr);
    EXPECT_EQ(seg, 0);
    EXPECT_EQ(t, chain[0]->CalcLengthT(T(-1)));
    // A table that does not fit the chain is not used.
    DynamicArray<T> bad;
    // Two entries can't describe three segments. The length 3 lies on a joint and so tells the
    // ways apart: segment 1 at its end is the answer without a table, where a table in use would
    // give the start of a segment.
    bad.Add(T(0), 2);
    bad.Add(T(100), 2);
    BaseSegment<T>::CalcLengthSegISegT(chain, seg, t, T(3), &bad);
    EXPECT_EQ(seg, 1);
    EXPECT_EQ(t, T(1));
    Container<BaseSegment<T>> empty;
    // With no segment to name, the index is set to -1. The parameter is not checked in this case.
    BaseSegment<T>::CalcLengthSegISegT(empty, seg, t, T(3), nullptr);
    EXPECT_EQ(seg, -1);
}

TYPED_TEST(SegSampleT, ArcLengthAlongCurvedChainUsesTheCache) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    MakeChain(chain);
    T total = T(0);
    for (int k = 0; k < 3; ++k) {
        chain[k]->AllocLength(SegSampleEps<T>(1e-9, 1e-4));
        total += chain[k]->CalcLength();
    }
    T const l0 = chain[0]->CalcLength();
    T const l1 = chain[1]->CalcLength();
    // The target lies 40 percent into the third segment by length. Its parameter there is not 0.4,
    // as a weighted cubic is not traversed at an even rate, so the test measures back to the
    // length instead of expecting a fixed t.
    T const want = l0 + l1 + T(0.4) * chain[2]->CalcLength();
    int seg = -1;
    T t = T(0);
    BaseSegment<T>::CalcLengthSegISegT(chain, seg, t, want, nullptr);
    EXPECT_EQ(seg, 2);
    EXPECT_NEAR(BaseSegment<T>::CalcLength(chain, seg, t), want,
                total * SegSampleEps<T>(1e-9, 1e-4));
}

TYPED_TEST(SegSampleT, ArcLengthAlongLoftSegmentsCountsTheScale) {
    using T = TypeParam;
    Container<EngrLoftSeg<T>> loft;
    // The lines have the lengths 1, 2 and 3, and the scales turn them into 2, 1 and 3. The first
    // two swap, so a search that ignored the scale would name the wrong segment or parameter.
    double const ends[][2] = {{0, 1}, {1, 3}, {3, 6}};
    double const scales[] = {2, 0.5, 1};
    for (int k = 0; k < 3; ++k) {
        EngrLoftSeg<T>* e = new EngrLoftSeg<T>();
        e->m_seg.m_obj =
            new LineSegment<T>(SegSampleV3<T>(ends[k][0], 0, 0), SegSampleV3<T>(ends[k][1], 0, 0));
        // m_len takes the plain length of the segment, without the scale, so the segment has to be
        // in place first.
        e->m_len = e->m_seg.m_obj->CalcLength();
        e->m_scale = T(scales[k]);
        SegSamplePush(loft, e);
    }
    // Lengths along the chain: 2, 1 and 3.
    struct Case {
        double len;
        int seg;
        double t;
    } const cases[] = {{1.0, 0, 0.5}, {2.0, 0, 1.0}, {2.5, 1, 0.5}, {4.5, 2, 0.5}, {7.0, 2, 1.0}};
    // A length of 2.5 leaves 0.5 after the first segment, half of the second one's scaled length
    // of 1. The joint at 2 goes to the end before it, and 7 lies past the total of 6 and stops at
    // the last end.
    for (Case const& c : cases) {
        int seg = -1;
        T t = T(-1);
        BaseSegment<T>::CalcLengthSegISegT(loft, seg, t, T(c.len), nullptr);
        EXPECT_EQ(seg, c.seg) << c.len;
        EXPECT_NEAR(t, T(c.t), SegSampleEps<T>(1e-15, 1e-7)) << c.len;
    }
    DynamicArray<T> table;
    // The entries are sums of scaled lengths. With this table the joint at 2 belongs to the start
    // of the segment after it, as for plain chains.
    for (double v : {0.0, 2.0, 3.0, 6.0}) table.Add(T(v), 4);
    int seg = -1;
    T t = T(-1);
    BaseSegment<T>::CalcLengthSegISegT(loft, seg, t, T(2), &table);
    EXPECT_EQ(seg, 1);
    EXPECT_EQ(t, T(0));
    BaseSegment<T>::CalcLengthSegISegT(loft, seg, t, T(2.5), &table);
    EXPECT_EQ(seg, 1);
    EXPECT_NEAR(t, T(0.5), SegSampleEps<T>(1e-15, 1e-7));
}

// ---- Segments that cannot be sampled -----------------------------------------------------------

TYPED_TEST(SegSampleT, SegmentsWithoutKnotsGiveNothing) {
    using T = TypeParam;
    BSplineSegment<T> b;
    NurbsSegment<T> n;
    // The casts give the list one common element type, which the addresses of two different
    // classes would not.
    for (BaseSegment<T>* s : {static_cast<BaseSegment<T>*>(&b), static_cast<BaseSegment<T>*>(&n)}) {
        DynamicArray<Vec3<T>> pts;
        // These three samplers append to one array, so a single check after them shows that none
        // of them added a point.
        s->CalcSpanDivPoints(pts, 4, false);
        s->CalcSpanDivPoints(pts, T(0), T(1), 4);
        e_IsoRange const all = e_IsoRangeAll;
        s->Calc5IsoDivPoints(pts, 0, 4, all, 1);
        EXPECT_EQ(pts.Length(), 0);
        s->CalcNewtonDivPos(pts, 4, false);
        EXPECT_EQ(pts.Length(), 0);
        // Index 0 names no control point here, so the answer is the same 0 as for an index out of
        // range.
        EXPECT_EQ(s->FastIsoT(0), T(0));
        EXPECT_EQ(s->Calc5IsoT(0), T(0));
        EXPECT_EQ(s->CalcNewtonIsoT(0), T(0));
    }
}

// Division at parameters and into pieces of equal length, with the joints numbered as new points
// from a counter.

#include "SegDivideFixture.h"

#include "geom/knot/NewPntCnt.h"

#include <limits>
#include <memory>

using namespace segdiv;

// Divides segments with CloneDivTDirtyPnt and CloneDivCntDirtyPnt, in double and float, and checks
// the pieces that land in the container. The returned Interval gives the first piece and the
// number of pieces, and the counter's m_next shows how many new point numbers were drawn. The
// fixture numbers control point j as 10 + j with state -1, so a reference tells its origin: state
// 3 with a number from the counter is a new joint, state 0 with a number from 10 up is a source
// point made dirty.
template <class T>
class SegDivDirtyT : public ::testing::Test {};
TYPED_TEST_SUITE(SegDivDirtyT, RealTypes);

namespace {

template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

// The cast from double is the one that T(0.2) makes in the expectations, so piece ends can be
// compared exactly, in float too.
template <class T>
DynamicArray<T> SegDivideDirtyParams(std::vector<double> const& v) {
    DynamicArray<T> a;
    for (double x : v) a.Add(static_cast<T>(x), 4);
    return a;
}

// Length of a piece by a fine polyline, independent of any arc-length cache.
template <class T>
double PolyLength(BaseSegment<T> const& s) {
    // The sum is kept in double even for float segments, so that adding 2000 short chords loses no
    // further precision.
    double len = 0;
    int const n = 2000;
    Vec3<T> prev = At(s, s.StartT());
    for (int j = 1; j <= n; ++j) {
        Vec3<T> const p = At(s, s.StartT() + (s.EndT() - s.StartT()) * static_cast<T>(j) / n);
        double const dx = p.x - prev.x;
        double const dy = p.y - prev.y;
        double const dz = p.z - prev.z;
        len += std::sqrt(dx * dx + dy * dy + dz * dz);
        prev = p;
    }
    return len;
}

} // namespace

TYPED_TEST(SegDivDirtyT, ParametersNumberTheJoints) {
    using T = TypeParam;
    for (bool nurbs : {false, true}) {
        // The two makers return different pointer types, so one arm is cast to the base for the
        // conditional to compile.
        SegPtr<T> seg(nurbs ? static_cast<BaseSegment<T>*>(MakeOpenNurbs<T>())
                            : MakeOpenBSpline<T>());
        // Starting at 100 keeps new numbers apart from the source's 10 .. 15; three joints take
        // 100, 101 and 102.
        NewPntCnt cnt(100);
        Container<BaseSegment<T>> out;
        Interval const iv =
            seg->CloneDivTDirtyPnt(out, cnt, SegDivideDirtyParams<T>({.2, .5, .9}), 4);
        EXPECT_EQ(iv.start, 0);
        ASSERT_EQ(iv.count, 4);
        EXPECT_EQ(cnt.m_next, 103);
        T const ends[] = {T(0), T(0.2), T(0.5), T(0.9), T(1)};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(out[k]->StartT(), ends[k]);
            EXPECT_EQ(out[k]->EndT(), ends[k + 1]);
            ExpectSameShape(*seg, *out[k]);
        }
        ExpectJoined(out, iv);
        // Joint k is new point 100 + k on both sides.
        for (int k = 0; k < 3; ++k) {
            ExpectRef(out[k]->PC(out[k]->Count() - 1), 3, 100 + k);
            ExpectRef(out[k + 1]->PC(0), 3, 100 + k);
        }
        // The source's own ends are linked points: they become dirty (state 0).
        ExpectRef(out[0]->PC(0), 0, 10);
        ExpectRef(out[3]->PC(out[3]->Count() - 1), 0, 15);
    }
}

TYPED_TEST(SegDivDirtyT, EqualLengthOpen) {
    using T = TypeParam;
    SegPtr<T> seg(MakeOpenNurbs<T>());
    seg->AllocLength(T(1e-7));
    NewPntCnt cnt;
    Container<BaseSegment<T>> out;
    Interval const iv = seg->CloneDivCntDirtyPnt(out, cnt, 4, 4);
    ASSERT_EQ(iv.count, 4);
    // A default counter starts at 0, and four open pieces have three inner joints.
    EXPECT_EQ(cnt.m_next, 3);
    double const total = PolyLength(*seg);
    for (int k = 0; k < 4; ++k) {
        // The tolerance is a share of the total length, so in float a piece may miss its quarter
        // by 0.2 percent of the whole.
        EXPECT_NEAR(PolyLength(*out[k]), total / 4,
                    total * (std::is_same_v<T, float> ? 2e-3 : 1e-4));
        ExpectSameShape(*seg, *out[k]);
    }
    ExpectJoined(out, iv);
    for (int k = 0; k < 3; ++k) ExpectRef(out[k + 1]->PC(0), 3, k);

    // Fewer than two pieces: the segment whole.
    for (unsigned n : {0u, 1u}) {
        Container<BaseSegment<T>> one;
        NewPntCnt c2;
        Interval const i1 = seg->CloneDivCntDirtyPnt(one, c2, n, 1);
        ASSERT_EQ(i1.count, 1);
        EXPECT_EQ(c2.m_next, 0);
        EXPECT_EQ(one[0]->Count(), seg->Count());
        // Even the undivided copy has its linked points made dirty: the number 10 stays and the
        // state goes from -1 to 0.
        ExpectRef(one[0]->PC(0), 0, 10);
    }
}

TYPED_TEST(SegDivDirtyT, EqualLengthClosedSharesTheClosingJoint) {
    using T = TypeParam;
    for (bool nurbs : {false, true}) {
        SegPtr<T> seg(MakeClosed<T>(nurbs));
        seg->AllocLength(T(1e-7));
        NewPntCnt cnt(7);
        Container<BaseSegment<T>> out;
        Interval const iv = seg->CloneDivCntDirtyPnt(out, cnt, 4, 4);
        ASSERT_EQ(iv.count, 4);
        // A closed segment cut into four has four joints, not three, because its start is a cut as
        // well.
        EXPECT_EQ(cnt.m_next, 7 + 4);
        EXPECT_EQ(out[0]->StartT(), seg->StartT());
        for (int k = 0; k < 4; ++k) {
            EXPECT_FALSE(out[k]->m_closed);
            ExpectSameShape(*seg, *out[k]);
        }
        ExpectJoined(out, iv);
        for (int k = 0; k < 3; ++k) ExpectRef(out[k + 1]->PC(0), 3, 7 + k);
        // The inner joints take 7, 8 and 9, and the closing joint is numbered last. Its 10 is also
        // the source's first number, so state 3 is what marks it as new.
        ExpectRef(out[3]->PC(out[3]->Count() - 1), 3, 10);
        ExpectRef(out[0]->PC(0), 3, 10);
        // ExpectJoined compares neighbours in the container only, so the last piece is matched
        // with the first here.
        ExpectNear(Cp(*out[3], out[3]->Count() - 1), Cp(*out[0], 0), Tol<T>() * T(10));
    }
}

TYPED_TEST(SegDivDirtyT, EqualParametersWithoutLength) {
    using T = TypeParam;
    // Every control point at one place, parameters 2 .. 3.
    DynamicArray<Vec3<T>> pts;
    for (int j = 0; j < 5; ++j) pts.Add(Vec3<T>(1, 2, 3), 5);
    NurbsSegment<T> seg(pts, nullptr, e_p3, false);
    BKnot<T> k;
    // Five control points of a cubic need 5 + 4 = 9 knots. These replace the constructor's knots
    // to move the range to 2 .. 3.
    for (double x : {2., 2., 2., 2., 2.5, 3., 3., 3., 3.}) k.Add(static_cast<T>(x), 9);
    k.m_p = e_p3;
    seg.m_knot = k;
    seg.m_knot.m_p = e_p3;
    seg.AllocLength(T(1e-7));
    NewPntCnt cnt;
    Container<BaseSegment<T>> out;
    Interval const iv = seg.CloneDivCntDirtyPnt(out, cnt, 4, 4);
    ASSERT_EQ(iv.count, 4);
    // With no length to share out, the range is split evenly: 2 + j / 4. Quarters are exact in
    // float and double, so equality holds.
    T const ends[] = {T(2), T(2.25), T(2.5), T(2.75), T(3)};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(out[j]->StartT(), ends[j]);
        EXPECT_EQ(out[j]->EndT(), ends[j + 1]);
    }
}

TYPED_TEST(SegDivDirtyT, TwoPointSegmentGivesLines) {
    using T = TypeParam;
    DynamicArray<Vec3<T>> pts;
    pts.Add(Vec3<T>(0, 0, 0), 2);
    pts.Add(Vec3<T>(4, 2, 0), 2);
    DynamicArray<T> w;
    // Unequal weights make the speed uneven. At t = 0.25 the weighted shares 0.75 * 1 and 0.25 * 3
    // are equal, so the joint is the midpoint (2, 1, 0); t = 0.5 gives (3, 1.5, 0). Joints
    // interpolated linearly in t would fail here.
    w.Add(T(1), 2);
    w.Add(T(3), 2);
    NurbsSegment<T> seg(pts, &w, e_p1, false);
    NumberPoints<T>(seg);
    ASSERT_EQ(seg.Count(), 2);
    NewPntCnt cnt(50);
    Container<BaseSegment<T>> out;
    Interval const iv = seg.CloneDivTDirtyPnt(out, cnt, SegDivideDirtyParams<T>({.25, .5}), 3);
    ASSERT_EQ(iv.count, 3);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(out[k]->IsLSEG()) << k;
    ExpectNear(Cp(*out[0], 0), Vec3<T>(0, 0, 0), Tol<T>());
    ExpectNear(Cp(*out[0], 1), At<T>(seg, T(0.25)), Tol<T>());
    ExpectNear(Cp(*out[1], 0), At<T>(seg, T(0.25)), Tol<T>());
    ExpectNear(Cp(*out[1], 1), At<T>(seg, T(0.5)), Tol<T>());
    ExpectNear(Cp(*out[2], 1), Vec3<T>(4, 2, 0), Tol<T>());
    ExpectRef(out[0]->PC(0), 0, 10);
    ExpectRef(out[0]->PC(1), 3, 50);
    ExpectRef(out[1]->PC(0), 3, 50);
    ExpectRef(out[1]->PC(1), 3, 51);
    ExpectRef(out[2]->PC(0), 3, 51);
    ExpectRef(out[2]->PC(1), 0, 11);
    // The joint does not keep a UV range of the source, whose points start theirs at 0 and 1.
    EXPECT_EQ(out[1]->PC(0).m_uv.start, -1);
}

TYPED_TEST(SegDivDirtyT, NoParametersClonesDirty) {
    using T = TypeParam;
    SegPtr<T> seg(MakeOpenBSpline<T>());
    seg->PM(2).m_pnt = -1; // a free point stays free
    NewPntCnt cnt;
    Container<BaseSegment<T>> out;
    Interval const iv = seg->CloneDivTDirtyPnt(out, cnt, DynamicArray<T>(), 2);
    EXPECT_EQ(iv.start, 0);
    ASSERT_EQ(iv.count, 1);
    EXPECT_EQ(cnt.m_next, 0);
    // Without a cut the piece has the source's control points one to one, so index 2 is still the
    // free point.
    for (int j = 0; j < seg->Count(); ++j) EXPECT_EQ(out[0]->PC(j).m_refresh, j == 2 ? -1 : 0) << j;
    ExpectSameShape(*seg, *out[0]);
}

TYPED_TEST(SegDivDirtyT, BadParametersFail) {
    using T = TypeParam;
    SegPtr<T> seg(MakeOpenBSpline<T>());
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // In turn: descending, not a number, past the end, before the start. The list {.2, 1.5} begins
    // with a usable parameter, so it also checks that a failure leaves no piece behind and draws
    // no number.
    for (std::vector<double> const& bad :
         {std::vector<double>{.6, .4}, std::vector<double>{nan}, std::vector<double>{.2, 1.5},
          std::vector<double>{-.1}}) {
        NewPntCnt cnt;
        Container<BaseSegment<T>> out;
        Interval const iv = seg->CloneDivTDirtyPnt(out, cnt, SegDivideDirtyParams<T>(bad), 2);
        EXPECT_EQ(iv.start, -1);
        EXPECT_EQ(iv.count, 0);
        EXPECT_EQ(out.Length(), 0);
        EXPECT_EQ(cnt.m_next, 0);
    }
}

TYPED_TEST(SegDivDirtyT, LockedAndNegativeNumbers) {
    using T = TypeParam;
    SegPtr<T> seg(MakeOpenNurbs<T>());
    // First and last point joined: the segment closes on itself.
    seg->PM(seg->Count() - 1).m_pnt = 10;
    ASSERT_TRUE(seg->IsLocked());
    NewPntCnt cnt;
    Container<BaseSegment<T>> out;
    Interval const iv = seg->CloneDivTDirtyPnt(out, cnt, SegDivideDirtyParams<T>({.5}), 2);
    ASSERT_EQ(iv.count, 2);
    // One cut draws two numbers: 0 for the joint at 0.5 and 1 for the shared end point, which both
    // outer ends must carry.
    EXPECT_EQ(cnt.m_next, 2);
    ExpectRef(out[1]->PC(out[1]->Count() - 1), 3, 1);
    ExpectRef(out[0]->PC(0), 3, 1);

    // A counter handing out negative numbers stores them and leaves the states alone.
    SegPtr<T> open(MakeOpenNurbs<T>());
    NewPntCnt neg(-5);
    Container<BaseSegment<T>> out2;
    ASSERT_EQ(open->CloneDivTDirtyPnt(out2, neg, SegDivideDirtyParams<T>({.5}), 2).count, 2);
    EXPECT_EQ(out2[0]->PC(out2[0]->Count() - 1).m_pnt, -5);
    EXPECT_EQ(out2[0]->PC(out2[0]->Count() - 1).m_refresh, -1);
    EXPECT_EQ(out2[1]->PC(0).m_pnt, -5);
}

TYPED_TEST(SegDivDirtyT, ParametersAtKnotsAndEnds) {
    using T = TypeParam;
    SegPtr<T> seg(MakeOpenBSpline<T>());
    // Read from the knot vector (index 4, after the four zeros) rather than computed as 1/3,
    // because the ends below are compared exactly.
    T const knot = (*seg->Knot())[4]; // an existing single knot
    DynamicArray<T> ts;
    ts.Add(T(0), 3);
    ts.Add(knot, 3);
    ts.Add(T(1), 3);
    NewPntCnt cnt;
    Container<BaseSegment<T>> out;
    Interval const iv = seg->CloneDivTDirtyPnt(out, cnt, ts, 3);
    // The ends are kinks already: pieces only between the kinks, one joint.
    ASSERT_EQ(iv.count, 2);
    EXPECT_EQ(cnt.m_next, 1);
    EXPECT_EQ(out[0]->StartT(), T(0));
    EXPECT_EQ(out[0]->EndT(), knot);
    EXPECT_EQ(out[1]->StartT(), knot);
    EXPECT_EQ(out[1]->EndT(), T(1));
    for (int k = 0; k < 2; ++k) ExpectSameShape(*seg, *out[k]);
    ExpectJoined(out, iv);
    ExpectRef(out[0]->PC(0), 0, 10);
    ExpectRef(out[1]->PC(0), 3, 0);
}

// The legacy division at legacy cut records: exact pieces, cubic pieces, straight pieces and the
// division into pieces of equal length.

#include "SegDivideFixture.h"

#include "cell/Index.h"
#include "geom/curve/SegCutLeg.h"

#include <limits>
#include <memory>

using namespace segdiv;

template <class T>
class SegDivLegacyT : public ::testing::Test {};
TYPED_TEST_SUITE(SegDivLegacyT, RealTypes);

namespace {

// Owns the raw pointers that the makers and new return, so a failing ASSERT, which leaves the test
// early, still frees the segment.
template <class T>
using SegPtr = std::unique_ptr<BaseSegment<T>>;

// Cut j at parameter ts[j], sharing idx[j] when it is given.
template <class T>
void FillCuts(Container<SegCutLeg<T>>& cuts, std::vector<double> const& ts,
              std::vector<Index*> const& idx) {
    // idx may be shorter than ts or hold null entries; such a cut keeps the index of a fresh
    // record, which the joint checks expect to read as -1.
    for (size_t j = 0; j < ts.size(); ++j) {
        SegCutLeg<T>& c = cuts.AddEmptyM(4);
        c.t = static_cast<T>(ts[j]);
        if (j < idx.size() && idx[j] != nullptr) c.index = *idx[j];
    }
}

// Checks the last control point of a and the first of b: both must name the same point idx, with
// m_refresh and the uv start at -1. Passing one piece as both a and b checks that it closes on
// itself.
template <class T>
void ExpectLegacyJoint(BaseSegment<T> const& a, BaseSegment<T> const& b, int idx) {
    PRef<T> const& e = a.PC(a.Count() - 1);
    PRef<T> const& s = b.PC(0);
    EXPECT_EQ(e.m_refresh, -1);
    EXPECT_EQ(e.m_pnt, idx);
    EXPECT_EQ(e.m_uv.start, -1);
    EXPECT_EQ(e.m_uv.count, 0);
    EXPECT_EQ(s.m_refresh, -1);
    EXPECT_EQ(s.m_pnt, idx);
    EXPECT_EQ(s.m_uv.start, -1);
}

} // namespace

TYPED_TEST(SegDivLegacyT, ExactPiecesCarryTheCutIndexes) {
    using T = TypeParam;
    Index i50(50);
    Index low(-7);
    for (bool nurbs : {false, true}) {
        SegPtr<T> seg(nurbs ? static_cast<BaseSegment<T>*>(MakeOpenNurbs<T>())
                            : MakeOpenBSpline<T>());
        Container<SegCutLeg<T>> cuts;
        // Three cuts give four pieces. The cuts go through the same conversion to T as ends[], so
        // the ranges can be compared without a tolerance.
        FillCuts<T>(cuts, {.3, .6, .8}, {&i50, nullptr, &low});
        Container<BaseSegment<T>> out;
        seg->DivideLegacy(out, cuts, e_SegDivLegExact);
        ASSERT_EQ(out.Length(), 4);
        T const ends[] = {T(0), T(0.3), T(0.6), T(0.8), T(1)};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(out[k]->StartT(), ends[k]);
            EXPECT_EQ(out[k]->EndT(), ends[k + 1]);
            ExpectSameShape(*seg, *out[k]);
        }
        ExpectJoined(out, Interval{0, 4});
        ExpectLegacyJoint(*out[0], *out[1], 50);
        ExpectLegacyJoint(*out[1], *out[2], -1); // no shared record
        ExpectLegacyJoint(*out[2], *out[3], -1); // below -1 reads as -1
        // The outer ends are not cuts: they keep the source's own point indexes, 10 at the start
        // and 15 at the end.
        ExpectRef(out[0]->PC(0), -1, 10);
        ExpectRef(out[3]->PC(out[3]->Count() - 1), -1, 15);
    }
}

TYPED_TEST(SegDivLegacyT, CubicPieces) {
    using T = TypeParam;
    Index i50(50);
    Index i51(51);
    SegPtr<T> seg(MakeOpenNurbs<T>());
    Container<SegCutLeg<T>> cuts;
    FillCuts<T>(cuts, {.4, .7}, {&i50, &i51});
    Container<BaseSegment<T>> out;
    seg->DivideCurve(out, cuts, e_SegDivLegCubic);
    ASSERT_EQ(out.Length(), 3);
    T const q[] = {T(0), T(0.4), T(0.7), T(1)};
    for (int k = 0; k < 3; ++k) {
        // Each piece runs from the source's point at q(k) to that at q(k + 1).
        ExpectNear(At(*out[k], out[k]->StartT()), At(*seg, q[k]), T(1e-3));
        ExpectNear(At(*out[k], out[k]->EndT()), At(*seg, q[k + 1]), T(1e-3));
        // In double a piece is a cubic that is held to the source only at its two ends, in
        // position and in tangent direction. The dot products near 1 rely on CalcTan giving unit
        // vectors.
        if constexpr (std::is_same_v<T, double>) {
            EXPECT_EQ(out[k]->Degree(), 3);
            // ... leaving and arriving along the source's tangents.
            Vec3<T> ts;
            Vec3<T> tp;
            seg->CalcTan(ts, q[k]);
            out[k]->CalcTan(tp, out[k]->StartT());
            EXPECT_NEAR(ts.Dot(tp), 1.0, 1e-6);
            seg->CalcTan(ts, q[k + 1]);
            out[k]->CalcTan(tp, out[k]->EndT());
            EXPECT_NEAR(ts.Dot(tp), 1.0, 1e-6);
        } else {
            // The float form divides exactly.
            ExpectSameShape(*seg, *out[k]);
        }
    }
    ExpectLegacyJoint(*out[0], *out[1], 50);
    ExpectLegacyJoint(*out[1], *out[2], 51);
}

TYPED_TEST(SegDivLegacyT, ModesAndEmptyLists) {
    using T = TypeParam;
    SegPtr<T> seg(MakeOpenBSpline<T>());
    Container<SegCutLeg<T>> none;
    Container<SegCutLeg<T>> cuts;
    FillCuts<T>(cuts, {.5}, {});
    // Without cuts both valid modes give one piece with the shape of the whole source.
    for (e_SegDivLeg mode : {e_SegDivLegExact, e_SegDivLegCubic}) {
        Container<BaseSegment<T>> out;
        seg->DivideLegacy(out, none, mode);
        ASSERT_EQ(out.Length(), 1);
        ExpectSameShape(*seg, *out[0]);
    }
    // A mode that is neither gives no piece.
    Container<BaseSegment<T>> out;
    seg->DivideCurve(out, cuts, static_cast<e_SegDivLeg>(2));
    EXPECT_EQ(out.Length(), 0);
    // With a bad mode even the empty list gives nothing, where the valid modes above give the
    // whole segment.
    seg->DivideCurve(out, none, static_cast<e_SegDivLeg>(-1));
    EXPECT_EQ(out.Length(), 0);
    // Damaged lists (out of order, not a number, an empty slot) give none either.
    Container<SegCutLeg<T>> bad;
    FillCuts<T>(bad, {.6, .3}, {});
    seg->DivideLegacy(out, bad, e_SegDivLegExact);
    EXPECT_EQ(out.Length(), 0);
    Container<SegCutLeg<T>> nan;
    // A single not-a-number cut has no neighbour to be out of order with, so it has to be caught
    // by itself.
    FillCuts<T>(nan, {std::numeric_limits<double>::quiet_NaN()}, {});
    seg->DivideLegacy(out, nan, e_SegDivLegExact);
    EXPECT_EQ(out.Length(), 0);
    Container<SegCutLeg<T>> hole;
    FillCuts<T>(hole, {.3, .6}, {});
    // Only slot 0 is emptied. The cut at .6 stays usable, yet the whole list is turned down
    // instead of being divided at what is left.
    hole.Replace(nullptr, 0);
    seg->DivideLegacy(out, hole, e_SegDivLegExact);
    EXPECT_EQ(out.Length(), 0);
}

TYPED_TEST(SegDivLegacyT, ClosedOneCutJoinsItself) {
    using T = TypeParam;
    Index i9(9);
    SegPtr<T> seg(MakeClosed<T>(false));
    T const t = seg->StartT() + (seg->EndT() - seg->StartT()) * T(0.4);
    Container<SegCutLeg<T>> cuts;
    // One cut opens the closed curve into a single piece that starts at the cut and runs through
    // the seam back to it. Widening t to double and narrowing it again loses nothing, so the start
    // can be compared exactly.
    FillCuts<T>(cuts, {static_cast<double>(t)}, {&i9});
    Container<BaseSegment<T>> out;
    seg->DivideLegacy(out, cuts, e_SegDivLegExact);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_FALSE(out[0]->m_closed);
    EXPECT_EQ(out[0]->StartT(), t);
    ExpectSameShape(*seg, *out[0]);
    ExpectLegacyJoint(*out[0], *out[0], 9);
}

TYPED_TEST(SegDivLegacyT, StraightPieces) {
    using T = TypeParam;
    Index i60(60);
    Index i61(61);
    // A two-point B-spline over [0, 1] and a line.
    PntPos<T> a;
    a.AllocCpPnt(Vec3<T>(0, 0, 0), 3);
    PntPos<T> b;
    b.AllocCpPnt(Vec3<T>(8, 4, 0), 4);
    std::vector<SegPtr<T>> segs;
    segs.emplace_back(new BSplineSegment<T>(a, b));
    segs.emplace_back(new LineSegment<T>(a, b));
    for (auto& seg : segs) {
        seg->m_id = 12;
        Container<SegCutLeg<T>> cuts;
        // Four cuts but three pieces: the cut at 0 and the repeated cut at .25 bound empty
        // stretches, which give no piece. The joint at .25 carries 60, the index of the first of
        // the two equal cuts. From (0, 0, 0) to (8, 4, 0) the cuts land on (2, 1, 0) and (6, 3,
        // 0).
        FillCuts<T>(cuts, {0, .25, .25, .75}, {nullptr, &i60, nullptr, &i61});
        Container<BaseSegment<T>> out;
        seg->DivideLegacy(out, cuts, e_SegDivLegCubic); // the mode is not used for two points
        ASSERT_EQ(out.Length(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out[k]->SegType(), seg->SegType());
            EXPECT_EQ(out[k]->m_id, 12);
            EXPECT_EQ(out[k]->Count(), 2);
        }
        ExpectNear(Cp(*out[0], 0), Vec3<T>(0, 0, 0), Tol<T>());
        ExpectNear(Cp(*out[0], 1), Vec3<T>(2, 1, 0), Tol<T>());
        ExpectNear(Cp(*out[1], 1), Vec3<T>(6, 3, 0), Tol<T>());
        ExpectNear(Cp(*out[2], 1), Vec3<T>(8, 4, 0), Tol<T>());
        ExpectRef(out[0]->PC(0), -1, 3); // the cut at the start is the segment's own point
        ExpectLegacyJoint(*out[0], *out[1], 60);
        ExpectLegacyJoint(*out[1], *out[2], 61);
        ExpectRef(out[2]->PC(1), -1, 4);
        if (!seg->IsLSEG()) {
            EXPECT_EQ(out[1]->StartT(), T(0.25));
            EXPECT_EQ(out[1]->EndT(), T(0.75));
        }
    }
}

TYPED_TEST(SegDivLegacyT, SubDivideEqualLength) {
    using T = TypeParam;
    SegPtr<T> seg(MakeOpenNurbs<T>());
    seg->AllocLength(T(1e-7));
    T const total = seg->CalcLength();
    Container<BaseSegment<T>> out;
    seg->SubDivide(out, 3, e_SegDivLegExact);
    ASSERT_EQ(out.Length(), 3);
    for (int k = 0; k < 3; ++k) {
        ExpectSameShape(*seg, *out[k]);
        // The cuts are placed by arc length and not by parameter, so each piece is measured on the
        // source as the difference of the lengths up to its two ends. It must be a third of the
        // total, within a thousandth of that total.
        T const len = seg->CalcLength(out[k]->EndT()) - seg->CalcLength(out[k]->StartT());
        EXPECT_NEAR(len, total / 3, total * T(1e-3));
    }
    ExpectJoined(out, Interval{0, 3});
    // A count of one or less means no division: one piece comes back with the source's number of
    // control points.
    for (int n : {1, 0, -2}) {
        Container<BaseSegment<T>> one;
        seg->SubDivide(one, n, e_SegDivLegExact);
        ASSERT_EQ(one.Length(), 1);
        EXPECT_EQ(one[0]->Count(), seg->Count());
    }
}

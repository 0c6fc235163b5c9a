#include "geom/segment/BaseSegment.h"

#include "SegRef.h"
#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "cell/PntTopo.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

template <class T>
class SegReduceT : public ::testing::Test {};
TYPED_TEST_SUITE(SegReduceT, RealTypes);

namespace {

using SegReduceP3 = std::array<double, 3>;

template <class T>
Vec3<T> SegReduceV(SegReduceP3 const& p) {
    return Vec3<T>(T(p[0]), T(p[1]), T(p[2]));
}

// Appends a line from a (stored point ia) to b (stored point ib), refresh state 0.
template <class T>
LineSegment<T>* AddLine(Container<BaseSegment<T>>& chain, SegReduceP3 const& a,
                        SegReduceP3 const& b, int ia, int ib) {
    auto* s = new LineSegment<T>(SegReduceV<T>(a), SegReduceV<T>(b), ia, ib, -1);
    s->m_a.m_refresh = 0;
    s->m_b.m_refresh = 0;
    chain.m_items = MoveItemToCont(chain.m_items, chain.m_count, chain.m_capacity,
                                   static_cast<BaseSegment<T>*>(s), 4);
    return s;
}

// A polyline chain through the points, stored point i at point i; the closing line back to
// point 0 when closed.
template <class T>
void PolyChain(Container<BaseSegment<T>>& chain, std::vector<SegReduceP3> const& pts, bool closed) {
    int const n = static_cast<int>(pts.size());
    for (int i = 1; i < n; ++i) AddLine<T>(chain, pts[i - 1], pts[i], i - 1, i);
    if (closed) AddLine<T>(chain, pts[n - 1], pts[0], n - 1, 0);
}

template <class T>
void ExpectAt(Vec3<T> const& got, SegReduceP3 const& want) {
    T const tol = std::is_same_v<T, double> ? T(1e-12) : T(1e-5);
    EXPECT_NEAR(got.x, T(want[0]), tol);
    EXPECT_NEAR(got.y, T(want[1]), tol);
    EXPECT_NEAR(got.z, T(want[2]), tol);
}

template <class T>
Vec3<T> SegReduceCp(BaseSegment<T> const& s, int i) {
    Vec3<T> p;
    s.CalcCp(p, i);
    return p;
}

// A NURBS segment over the points and knots; stored points first + i, refresh state 0.
template <class T>
std::unique_ptr<NurbsSegment<T>> SegReduceMakeCurve(std::vector<SegReduceP3> const& pts,
                                                    std::vector<double> const& u, int p, int first,
                                                    std::vector<double> const& w = {}) {
    auto s = std::make_unique<NurbsSegment<T>>(MakePw<T>(MakeHom(pts, w)), MakeKnot<T>(u, p), -1,
                                               e_SegIdTag);
    for (int i = 0; i < s->Count(); ++i) {
        s->m_cp[i].m_pnt = first + i % s->TpCount();
        s->m_cp[i].m_refresh = 0;
    }
    return s;
}

// The cubic Bezier through 4 control points, evaluated independently.
inline SegReduceP3 SegReduceBez(std::vector<SegReduceP3> const& c, double t) {
    double const b[4] = {(1 - t) * (1 - t) * (1 - t), 3 * t * (1 - t) * (1 - t),
                         3 * t * t * (1 - t), t * t * t};
    SegReduceP3 r{0, 0, 0};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) r[k] += b[i] * c[i][k];
    return r;
}

template <class T>
DynamicArray<bool> Flags(int n, std::vector<int> const& on) {
    DynamicArray<bool> f;
    for (int i = 0; i < n; ++i) f.Add(false, n);
    for (int i : on) f[i] = true;
    return f;
}

} // namespace

// ---- ReduceLines ---------------------------------------------------------------------------

TYPED_TEST(SegReduceT, ReduceLinesMergesAnOpenCollinearRunIntoItsLastSegment) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    PolyChain<T>(chain, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
    BaseSegment<T>* third = chain[2];
    third->PM(0).m_refresh = 2;
    EXPECT_TRUE(BaseSegment<T>::CheckReduceLines(chain, nullptr, false, T(0.01)));
    EXPECT_EQ(BaseSegment<T>::ReduceLines(chain, nullptr, false, T(0.01)), 2);
    ASSERT_EQ(chain.Length(), 1);
    EXPECT_EQ(chain[0], third);
    ExpectAt(SegReduceCp(*chain[0], 0), {0, 0, 0});
    ExpectAt(SegReduceCp(*chain[0], 1), {3, 0, 0});
    EXPECT_EQ(chain[0]->Pnt(0), 0);
    // The refresh state of the reaching reference stays as it was.
    EXPECT_EQ(chain[0]->PC(0).m_refresh, 2);
    // The box follows the new extent.
    EXPECT_TRUE(chain[0]->m_box.valid);
    EXPECT_EQ(chain[0]->m_box.min.x, T(0));
    EXPECT_EQ(chain[0]->m_box.max.x, T(3));
    EXPECT_FALSE(BaseSegment<T>::CheckReduceLines(chain, nullptr, false, T(0.01)));
    EXPECT_EQ(BaseSegment<T>::ReduceLines(chain, nullptr, false, T(0.01)), 0);
}

TYPED_TEST(SegReduceT, ReduceLinesKeepsFlaggedJoints) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    PolyChain<T>(chain, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false);
    DynamicArray<bool> keep = Flags<T>(4, {2});
    EXPECT_EQ(BaseSegment<T>::ReduceLines(chain, &keep, false, T(0.01)), 1);
    ASSERT_EQ(chain.Length(), 2);
    ExpectAt(SegReduceCp(*chain[0], 0), {0, 0, 0});
    ExpectAt(SegReduceCp(*chain[0], 1), {2, 0, 0});
    ExpectAt(SegReduceCp(*chain[1], 0), {2, 0, 0});
    ExpectAt(SegReduceCp(*chain[1], 1), {3, 0, 0});
    EXPECT_EQ(chain[0]->Pnt(1), 2);
    EXPECT_EQ(chain[1]->Pnt(0), 2);
    // Only the flagged joint is left, so nothing more qualifies.
    EXPECT_FALSE(BaseSegment<T>::CheckReduceLines(chain, &keep, false, T(0.01)));
}

TYPED_TEST(SegReduceT, ReduceLinesOnAClosedChainNeverCrossesACorner) {
    using T = TypeParam;
    // A square with its bottom side split; in the second case the split lies across the
    // chain's wrap (the last and first segments are the collinear pair).
    std::vector<std::vector<SegReduceP3>> cases = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
        {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}},
    };
    for (auto const& pts : cases) {
        Container<BaseSegment<T>> chain;
        PolyChain<T>(chain, pts, true);
        EXPECT_TRUE(BaseSegment<T>::CheckReduceLines(chain, nullptr, true, T(0.01)));
        EXPECT_EQ(BaseSegment<T>::ReduceLines(chain, nullptr, true, T(0.01)), 1);
        ASSERT_EQ(chain.Length(), 4);
        // Every joint is a right-angle corner at one of the square's corners.
        for (int i = 0; i < 4; ++i) {
            Vec3<T> const a = SegReduceCp(*chain[i], 1);
            Vec3<T> const b = SegReduceCp(*chain[(i + 1) % 4], 0);
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_TRUE((a.x == T(0) || a.x == T(2)) && (a.y == T(0) || a.y == T(2)));
        }
        EXPECT_FALSE(BaseSegment<T>::CheckReduceLines(chain, nullptr, true, T(0.01)));
    }
}

TYPED_TEST(SegReduceT, ReduceLinesDropsDegenerateSegmentsAndEmptySlotsUncounted) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    AddLine<T>(chain, {0, 0, 0}, {1, 0, 0}, 0, 1);
    AddLine<T>(chain, {1, 0, 0}, {1, 0, 0}, 1, 1); // of no length
    AddLine<T>(chain, {1, 0, 0}, {2, 0, 0}, 1, 2);
    AddLine<T>(chain, {2, 0, 0}, {2, 1, 0}, 2, 3);
    chain.m_items =
        MoveItemToCont<BaseSegment<T>>(chain.m_items, chain.m_count, chain.m_capacity, nullptr, 4);
    EXPECT_EQ(BaseSegment<T>::ReduceLines(chain, nullptr, false, T(0.01)), 1);
    ASSERT_EQ(chain.Length(), 2);
    ExpectAt(SegReduceCp(*chain[0], 0), {0, 0, 0});
    ExpectAt(SegReduceCp(*chain[0], 1), {2, 0, 0});
    ExpectAt(SegReduceCp(*chain[1], 1), {2, 1, 0});

    // Only degenerate segments: they go, no merge is counted.
    Container<BaseSegment<T>> dots;
    AddLine<T>(dots, {1, 1, 1}, {1, 1, 1}, 4, 4);
    AddLine<T>(dots, {1, 1, 1}, {1, 1, 1}, 4, 4);
    EXPECT_EQ(BaseSegment<T>::ReduceLines(dots, nullptr, true, T(0.01)), 0);
    EXPECT_EQ(dots.Length(), 0);
}

TYPED_TEST(SegReduceT, ReduceLinesLeavesCurvesAndBendsAlone) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    AddLine<T>(chain, {0, 0, 0}, {1, 0, 0}, 0, 1);
    // A straight but three-point curve continuing the line: not "straight" for the merge.
    auto c = SegReduceMakeCurve<T>({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 0, 1, 1, 1}, 2, 1);
    chain.m_items = MoveItemToCont<BaseSegment<T>>(chain.m_items, chain.m_count, chain.m_capacity,
                                                   c.release(), 4);
    AddLine<T>(chain, {3, 0, 0}, {4, 0.1, 0}, 3, 4); // bends by about 0.1 rad
    AddLine<T>(chain, {4, 0.1, 0}, {5, 0.2, 0}, 4, 5);
    EXPECT_EQ(BaseSegment<T>::ReduceLines(chain, nullptr, false, T(0.01)), 1);
    EXPECT_EQ(chain.Length(), 3);
    // The joint angle must lie below the tolerance.
    Container<BaseSegment<T>> bend;
    AddLine<T>(bend, {0, 0, 0}, {1, 0, 0}, 0, 1);
    AddLine<T>(bend, {1, 0, 0}, {2, 1, 0}, 1, 2);
    T const angle = T(0.7853981633974483); // pi / 4
    EXPECT_FALSE(BaseSegment<T>::CheckReduceLines(bend, nullptr, false, angle * T(0.99)));
    EXPECT_EQ(BaseSegment<T>::ReduceLines(bend, nullptr, false, angle * T(0.99)), 0);
    EXPECT_EQ(bend.Length(), 2);
    EXPECT_TRUE(BaseSegment<T>::CheckReduceLines(bend, nullptr, false, angle * T(1.01)));
    EXPECT_EQ(BaseSegment<T>::ReduceLines(bend, nullptr, false, angle * T(1.01)), 1);
    EXPECT_EQ(bend.Length(), 1);
}

TYPED_TEST(SegReduceT, CheckReduceLinesTestsTheClosingJointOnlyWhenClosed) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    // Last segment (-1,0)->(0,0) and first segment (0,0)->(1,0) are collinear; the others bend.
    AddLine<T>(chain, {0, 0, 0}, {1, 0, 0}, 0, 1);
    AddLine<T>(chain, {1, 0, 0}, {1, 1, 0}, 1, 2);
    AddLine<T>(chain, {1, 1, 0}, {-1, 0, 0}, 2, 3);
    AddLine<T>(chain, {-1, 0, 0}, {0, 0, 0}, 3, 0);
    EXPECT_FALSE(BaseSegment<T>::CheckReduceLines(chain, nullptr, false, T(0.01)));
    EXPECT_TRUE(BaseSegment<T>::CheckReduceLines(chain, nullptr, true, T(0.01)));
    DynamicArray<bool> keep = Flags<T>(4, {0});
    EXPECT_FALSE(BaseSegment<T>::CheckReduceLines(chain, &keep, true, T(0.01)));
    // A joint with a segment of no length has no direction to agree with.
    Container<BaseSegment<T>> dot;
    AddLine<T>(dot, {0, 0, 0}, {1, 0, 0}, 0, 1);
    AddLine<T>(dot, {1, 0, 0}, {1, 0, 0}, 1, 1);
    EXPECT_FALSE(BaseSegment<T>::CheckReduceLines(dot, nullptr, false, T(0.01)));
    Container<BaseSegment<T>> empty;
    EXPECT_FALSE(BaseSegment<T>::CheckReduceLines(empty, nullptr, true, T(0.01)));
}

// ---- CloneReduceCorn -----------------------------------------------------------------------

TYPED_TEST(SegReduceT, ReduceCornMergesRunsAndFlagsTheLostJoints) {
    using T = TypeParam;
    Container<BaseSegment<T>> chain;
    PolyChain<T>(chain, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
    DynamicArray<f_RemPnt> flags;
    for (int i = 0; i < 3; ++i) flags.Add(f_RemPntNone, 3);
    flags[1] = static_cast<f_RemPnt>(4); // another bit, left alone
    Container<BaseSegment<T>> out;
    BaseSegment<T>::CloneReduceCorn(out, flags, chain, false, T(0.01));
    ASSERT_EQ(out.Length(), 1);
    EXPECT_TRUE(out[0]->IsLSEG());
    ExpectAt(SegReduceCp(*out[0], 0), {0, 0, 0});
    ExpectAt(SegReduceCp(*out[0], 1), {2, 0, 0});
    EXPECT_EQ(out[0]->Pnt(0), 0);
    EXPECT_EQ(out[0]->Pnt(1), 2);
    EXPECT_EQ(out[0]->PC(1).m_refresh, 0);
    EXPECT_EQ(static_cast<unsigned>(flags[1]), 5u);
    EXPECT_EQ(static_cast<unsigned>(flags[0]), 0u);
    EXPECT_EQ(static_cast<unsigned>(flags[2]), 0u);
    // The source chain is untouched.
    EXPECT_EQ(chain.Length(), 2);

    // A joint that must stay: two clones, nothing flagged.
    flags[1] = f_RemPntKeep;
    Container<BaseSegment<T>> out2;
    BaseSegment<T>::CloneReduceCorn(out2, flags, chain, false, T(0.01));
    ASSERT_EQ(out2.Length(), 2);
    EXPECT_NE(out2[0], chain[0]);
    ExpectAt(SegReduceCp(*out2[0], 1), {1, 0, 0});
    EXPECT_EQ(static_cast<unsigned>(flags[1]), 2u);

    // Nothing from nothing.
    Container<BaseSegment<T>> none;
    Container<BaseSegment<T>> out3;
    BaseSegment<T>::CloneReduceCorn(out3, flags, none, true, T(0.01));
    EXPECT_EQ(out3.Length(), 0);
}

TYPED_TEST(SegReduceT, ReduceCornJoinsTheLastRunInFrontOfTheFirstOnAClosedChain) {
    using T = TypeParam;
    // Square with its bottom side split at (1,0) across the chain's wrap.
    Container<BaseSegment<T>> chain;
    PolyChain<T>(chain, {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, true);
    DynamicArray<f_RemPnt> flags;
    for (int i = 0; i < 5; ++i) flags.Add(f_RemPntNone, 5);
    Container<BaseSegment<T>> out;
    BaseSegment<T>::CloneReduceCorn(out, flags, chain, true, T(0.01));
    ASSERT_EQ(out.Length(), 4);
    // The joined run comes first: from (0,0) (the last segment's start) to (2,0).
    ExpectAt(SegReduceCp(*out[0], 0), {0, 0, 0});
    ExpectAt(SegReduceCp(*out[0], 1), {2, 0, 0});
    EXPECT_EQ(static_cast<unsigned>(flags[0]), 1u); // the joint at (1,0) disappeared
    for (int i = 1; i < 5; ++i) EXPECT_EQ(static_cast<unsigned>(flags[i]), 0u) << i;
    ExpectAt(SegReduceCp(*out[3], 1), {0, 0, 0});
    // Open, the same chain keeps the wrap joint.
    Container<BaseSegment<T>> open;
    for (int i = 0; i < 5; ++i) flags[i] = f_RemPntNone;
    BaseSegment<T>::CloneReduceCorn(open, flags, chain, false, T(0.01));
    EXPECT_EQ(open.Length(), 5);
}

// ---- CloneDelPnt ---------------------------------------------------------------------------

TYPED_TEST(SegReduceT, DeletePointsLowersTheDegreeToFit) {
    using T = TypeParam;
    auto cub = SegReduceMakeCurve<T>({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}},
                                     {0, 0, 0, 0, 1, 1, 1, 1}, 3, 20, {1, 2, 1, 1});
    DynamicArray<bool> del = Flags<T>(24, {21, 22});
    std::unique_ptr<BaseSegment<T>> two(cub->CloneDelPnt(del));
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->IsNSEG());
    EXPECT_EQ(two->Degree(), 1);
    ASSERT_EQ(two->Count(), 2);
    EXPECT_EQ(two->Pnt(0), 20);
    EXPECT_EQ(two->Pnt(1), 23);
    EXPECT_EQ(two->PC(1).m_refresh, 0);
    Vec3<T> p;
    two->CalcPnt(p, two->MidT());
    ExpectAt(p, {2, 0, 0});
    EXPECT_TRUE(two->m_box.valid);
    // Three deleted: one point is not a segment.
    DynamicArray<bool> del3 = Flags<T>(24, {20, 21, 22});
    EXPECT_EQ(cub->CloneDelPnt(del3), nullptr);
    // One deleted: a quadratic over the default knot vector through the kept points' ends.
    DynamicArray<bool> del1 = Flags<T>(24, {22});
    std::unique_ptr<BaseSegment<T>> q(cub->CloneDelPnt(del1));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Degree(), 2);
    ASSERT_EQ(q->Count(), 3);
    EXPECT_EQ(q->Weight(1), T(2));
    BKnot<T> const& k = *q->Knot();
    ASSERT_EQ(k.Count(), 6);
    EXPECT_EQ(k[0], T(0));
    EXPECT_EQ(k[2], T(0));
    EXPECT_EQ(k[3], T(1));
    EXPECT_EQ(k[5], T(1));
    // Nothing deleted: the same points over the default knots (a Bezier already has them).
    std::unique_ptr<BaseSegment<T>> all(cub->CloneDelPnt(DynamicArray<bool>()));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->IsEqual(*cub));
}

TYPED_TEST(SegReduceT, DeletePointsOfClosedAndLockedSegments) {
    using T = TypeParam;
    CurveCase const cq{
        "closed quadratic",
        {-0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4},
        2,
        {{0, 0, 0}, {3, 0, 0}, {4, 2, 1}, {1, 3, 0}, {-1, 1, 1}, {0, 0, 0}, {3, 0, 0}},
        {},
        true};
    auto seg = SegReduceMakeCurve<T>(cq.pts, cq.u, 2, 30);
    ASSERT_TRUE(seg->m_closed);
    ASSERT_EQ(seg->TpCount(), 5);
    DynamicArray<bool> del = Flags<T>(40, {32});
    std::unique_ptr<BaseSegment<T>> c(seg->CloneDelPnt(del));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->m_closed);
    EXPECT_EQ(c->Degree(), 2);
    ASSERT_EQ(c->Count(), 6);
    int const want[6] = {30, 31, 33, 34, 30, 31};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c->Pnt(i), want[i]) << i;
    // A periodic default knot vector: uniform, unclamped.
    BKnot<T> const& k = *c->Knot();
    ASSERT_EQ(k.Count(), 9);
    EXPECT_NE(k[0], k[2]);
    T const step = k[1] - k[0];
    for (int i = 1; i < 9; ++i) EXPECT_NEAR(k[i] - k[i - 1], step, T(1e-6));
    // The closed curve closes on itself.
    Vec3<T> a;
    Vec3<T> b;
    c->CalcPnt(a, c->StartT());
    c->CalcPnt(b, c->EndT());
    EXPECT_NEAR((a - b).Length(), T(0), T(1e-5));
    // Two points cannot make a closed segment.
    DynamicArray<bool> del3 = Flags<T>(40, {30, 32, 34});
    EXPECT_EQ(seg->CloneDelPnt(del3), nullptr);

    // An open segment locked onto itself (first and last the same stored point) is refused.
    auto locked = SegReduceMakeCurve<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}},
                                        {0, 0, 0, 0, 1, 1, 1, 1}, 3, 50);
    locked->m_cp[3].m_pnt = 50;
    ASSERT_TRUE(locked->IsLocked());
    EXPECT_EQ(locked->CloneDelPnt(Flags<T>(60, {51})), nullptr);

    // A line: nothing deleted gives a copy; one end deleted gives none.
    LineSegment<T> line(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0), 3, 4, -1);
    std::unique_ptr<BaseSegment<T>> lc(line.CloneDelPnt(Flags<T>(5, {})));
    ASSERT_NE(lc, nullptr);
    EXPECT_TRUE(lc->IsLSEG());
    EXPECT_EQ(lc->Pnt(0), 3);
    EXPECT_EQ(lc->Pnt(1), 4);
    EXPECT_EQ(line.CloneDelPnt(Flags<T>(5, {4})), nullptr);

    // The B-spline kind gets its own kind back.
    DynamicArray<Vec3<T>> bp;
    bp.Add(Vec3<T>(0, 0, 0), 3);
    bp.Add(Vec3<T>(1, 1, 0), 3);
    bp.Add(Vec3<T>(2, 0, 0), 3);
    BSplineSegment<T> bs(bp, e_p2, false);
    ASSERT_EQ(bs.Degree(), 2);
    for (int i = 0; i < 3; ++i) bs.m_cp[i].m_pnt = i;
    std::unique_ptr<BaseSegment<T>> bc(bs.CloneDelPnt(Flags<T>(3, {1})));
    ASSERT_NE(bc, nullptr);
    EXPECT_TRUE(bc->IsBSEG());
    EXPECT_EQ(bc->Degree(), 1);
}

// ---- EditEdg -------------------------------------------------------------------------------

TYPED_TEST(SegReduceT, EditEdgRemovesAndStretches) {
    using T = TypeParam;
    std::vector<SegReduceP3> const pts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    auto make = [&](Container<BaseSegment<T>>& c, bool closed) { PolyChain<T>(c, pts, closed); };
    RemEdgTopo e;
    {
        // Kind 0: the entry is cleared, nothing else changes.
        Container<BaseSegment<T>> c;
        make(c, false);
        e.m_edg = 1;
        e.m_mode = 0;
        EXPECT_TRUE(BaseSegment<T>::EditEdg(c, false, e));
        EXPECT_EQ(c.Length(), 3);
        EXPECT_EQ(c[1], nullptr);
        ExpectAt(SegReduceCp(*c[2], 0), {1, 1, 0});
    }
    {
        // Kind 1 on a middle segment: the next one reaches back over the gap.
        Container<BaseSegment<T>> c;
        make(c, false);
        e.m_edg = 1;
        e.m_mode = 1;
        EXPECT_TRUE(BaseSegment<T>::EditEdg(c, false, e));
        EXPECT_EQ(c[1], nullptr);
        ExpectAt(SegReduceCp(*c[2], 0), {1, 0, 0});
        EXPECT_EQ(c[2]->Pnt(0), 1);
        EXPECT_EQ(c[2]->m_box.min.y, T(0));
    }
    {
        // Kind 1 on the last segment of an open chain only deletes it.
        Container<BaseSegment<T>> c;
        make(c, false);
        e.m_edg = 2;
        e.m_mode = 1;
        EXPECT_TRUE(BaseSegment<T>::EditEdg(c, false, e));
        EXPECT_EQ(c[2], nullptr);
        ExpectAt(SegReduceCp(*c[0], 0), {0, 0, 0});
        EXPECT_EQ(c[0]->Pnt(0), 0);
    }
    {
        // On a closed chain the first segment stretches back over the last.
        Container<BaseSegment<T>> c;
        make(c, true);
        e.m_edg = 3;
        e.m_mode = 1;
        EXPECT_TRUE(BaseSegment<T>::EditEdg(c, true, e));
        EXPECT_EQ(c[3], nullptr);
        ExpectAt(SegReduceCp(*c[0], 0), {0, 1, 0});
        EXPECT_EQ(c[0]->Pnt(0), 3);
    }
    {
        // Kind 2: the previous segment reaches forward; the first of an open chain only goes.
        Container<BaseSegment<T>> c;
        make(c, false);
        e.m_edg = 1;
        e.m_mode = 2;
        EXPECT_TRUE(BaseSegment<T>::EditEdg(c, false, e));
        ExpectAt(SegReduceCp(*c[0], 1), {1, 1, 0});
        EXPECT_EQ(c[0]->Pnt(1), 2);
        e.m_edg = 0;
        EXPECT_TRUE(BaseSegment<T>::EditEdg(c, false, e));
        EXPECT_EQ(c[0], nullptr);
        ExpectAt(SegReduceCp(*c[2], 0), {1, 1, 0});
    }
    {
        // Kind 2 on the first segment of a closed chain: the last one reaches forward.
        Container<BaseSegment<T>> c;
        make(c, true);
        e.m_edg = 0;
        e.m_mode = 2;
        EXPECT_TRUE(BaseSegment<T>::EditEdg(c, true, e));
        ExpectAt(SegReduceCp(*c[3], 1), {1, 0, 0});
    }
    {
        // Other kinds and edges the chain does not hold change nothing.
        Container<BaseSegment<T>> c;
        make(c, false);
        e.m_edg = 1;
        e.m_mode = 3;
        EXPECT_FALSE(BaseSegment<T>::EditEdg(c, false, e));
        e.m_mode = -1;
        EXPECT_FALSE(BaseSegment<T>::EditEdg(c, false, e));
        e.m_mode = 0;
        e.m_edg = 7;
        EXPECT_FALSE(BaseSegment<T>::EditEdg(c, false, e));
        e.m_edg = -1;
        EXPECT_FALSE(BaseSegment<T>::EditEdg(c, false, e));
        for (int i = 0; i < 3; ++i) EXPECT_NE(c[i], nullptr);
    }
}

// ---- Freezing ------------------------------------------------------------------------------

TYPED_TEST(SegReduceT, FreezeIntoLinesThroughTheIsoPoints) {
    using T = TypeParam;
    std::vector<SegReduceP3> const c = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
    auto cub = SegReduceMakeCurve<T>(c, {0, 0, 0, 0, 1, 1, 1, 1}, 3, 40);
    Container<BaseSegment<T>> out;
    AddLine<T>(out, {9, 9, 9}, {8, 8, 8}, -1, -1); // what was there stays
    cub->FreezeFixed(out, 1);
    ASSERT_EQ(out.Length(), 4);
    // The basis functions of a cubic Bezier peak at 0, 1/3, 2/3 and 1.
    double const ts[4] = {0, 1.0 / 3, 2.0 / 3, 1};
    for (int j = 0; j < 3; ++j) {
        BaseSegment<T> const& s = *out[1 + j];
        EXPECT_TRUE(s.IsLSEG());
        T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-4);
        SegReduceP3 const a = SegReduceBez(c, ts[j]);
        SegReduceP3 const b = SegReduceBez(c, ts[j + 1]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(SegReduceCp(s, 0)[k], T(a[k]), tol) << j;
            EXPECT_NEAR(SegReduceCp(s, 1)[k], T(b[k]), tol) << j;
        }
    }
    EXPECT_EQ(out[1]->Pnt(0), 40);
    EXPECT_EQ(out[1]->PC(0).m_refresh, 0);
    EXPECT_EQ(out[1]->Pnt(1), -1);
    EXPECT_EQ(out[2]->Pnt(0), -1);
    EXPECT_EQ(out[3]->Pnt(1), 43);
    EXPECT_EQ(out[3]->PC(1).m_refresh, 0);
    // n steps per iso interval; n below 1 counts as 1.
    Container<BaseSegment<T>> out2;
    cub->FreezeFixed(out2, 2);
    EXPECT_EQ(out2.Length(), 6);
    Container<BaseSegment<T>> out0;
    cub->FreezeFixed(out0, -5);
    EXPECT_EQ(out0.Length(), 3);
}

TYPED_TEST(SegReduceT, FreezeLinesDegenerateAndClosedSegments) {
    using T = TypeParam;
    // A line appends a copy whatever n, its stored points marked for reloading.
    LineSegment<T> line(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0), 3, 4, -1);
    line.m_a.m_refresh = 2;
    Container<BaseSegment<T>> out;
    line.FreezeFixed(out, 7);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(out[0]->Pnt(0), 3);
    EXPECT_EQ(out[0]->PC(0).m_refresh, 0);
    EXPECT_EQ(out[0]->PC(1).m_refresh, 0);
    // A segment collapsed onto one stored point appends nothing.
    auto dot = SegReduceMakeCurve<T>({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 0, 0, 1, 1, 1}, 2, 5);
    for (int i = 0; i < 3; ++i) dot->m_cp[i].m_pnt = 5;
    Container<BaseSegment<T>> none;
    dot->FreezeFixed(none, 2);
    EXPECT_EQ(none.Length(), 0);
    ObjectArray<PntPos<T>> pts;
    Interval const iv = dot->FreezeFixed(pts, 2, false);
    EXPECT_EQ(iv.start, 0);
    EXPECT_EQ(iv.count, 0);
    // A closed segment's pieces stay detached at both ends, and form a closed polyline.
    auto cl = SegReduceMakeCurve<T>(
        {{0, 0, 0}, {3, 0, 0}, {4, 2, 1}, {1, 3, 0}, {-1, 1, 1}, {0, 0, 0}, {3, 0, 0}},
        {-0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4}, 2, 10);
    ASSERT_TRUE(cl->m_closed);
    Container<BaseSegment<T>> loop;
    cl->FreezeFixed(loop, 1);
    ASSERT_GE(loop.Length(), 3);
    EXPECT_EQ(loop[0]->Pnt(0), -1);
    EXPECT_EQ(loop[loop.Length() - 1]->Pnt(1), -1);
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-4);
    EXPECT_LT((SegReduceCp(*loop[0], 0) - SegReduceCp(*loop[loop.Length() - 1], 1)).Length(), tol);
    // Every frozen point lies on the curve: its distance to a dense sampling of an independent
    // evaluation is below the sampling step.
    RefCurve const ref = MakeRef(
        {-0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4}, 2,
        MakeHom({{0, 0, 0}, {3, 0, 0}, {4, 2, 1}, {1, 3, 0}, {-1, 1, 1}, {0, 0, 0}, {3, 0, 0}},
                {}));
    std::vector<std::array<LD, 3>> dense;
    for (int k = 0; k <= 4000; ++k) dense.push_back(ref.Pnt(LD(k) / 4000));
    for (int i = 0; i < loop.Length(); ++i) {
        Vec3<T> const p = SegReduceCp(*loop[i], 0);
        LD best = 1e30L;
        for (auto const& q : dense) {
            LD const d = std::hypot(std::hypot(p.x - q[0], p.y - q[1]), p.z - q[2]);
            if (d < best) best = d;
        }
        EXPECT_LT(best, 5e-3L) << i;
    }
}

TYPED_TEST(SegReduceT, FreezeIntoPointsOnTheCurve) {
    using T = TypeParam;
    std::vector<SegReduceP3> const c = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
    auto cub = SegReduceMakeCurve<T>(c, {0, 0, 0, 0, 1, 1, 1, 1}, 3, 40);
    ObjectArray<PntPos<T>> pts;
    pts.AddEmptyM(2); // one point there before
    Interval const iv = cub->FreezeFixed(pts, 2, false);
    EXPECT_EQ(iv.start, 1);
    ASSERT_EQ(iv.count, 7);
    ASSERT_EQ(pts.Length(), 8);
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-4);
    // Iso points 0, 1/3, 2/3, 1, each interval halved.
    for (int j = 0; j < 7; ++j) {
        SegReduceP3 const w = SegReduceBez(c, j / 6.0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(pts[1 + j].m_cp[k], T(w[k]), tol) << j;
    }
    EXPECT_EQ(pts[1].m_pnt, 40);
    EXPECT_EQ(pts[1].m_refresh, 0);
    for (int j = 2; j < 7; ++j) EXPECT_EQ(pts[j].m_pnt, -1) << j;
    EXPECT_EQ(pts[7].m_pnt, 43);
    EXPECT_EQ(pts[7].m_refresh, 0);
    // Without the end: the last point is an interior one and detached.
    ObjectArray<PntPos<T>> open;
    Interval const iv2 = cub->FreezeFixed(open, 1, true);
    EXPECT_EQ(iv2.start, 0);
    ASSERT_EQ(iv2.count, 3);
    EXPECT_EQ(open[0].m_pnt, 40);
    EXPECT_EQ(open[2].m_pnt, -1);
    SegReduceP3 const w = SegReduceBez(c, 2.0 / 3);
    EXPECT_NEAR(open[2].m_cp.x, T(w[0]), tol);
    // A line gives its end references, the last one unless left out.
    LineSegment<T> line(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0), 3, -1, -1);
    ObjectArray<PntPos<T>> lp;
    Interval const iv3 = line.FreezeFixed(lp, 5, false);
    ASSERT_EQ(iv3.count, 2);
    EXPECT_EQ(lp[0].m_pnt, 3);
    EXPECT_EQ(lp[0].m_refresh, 0);
    EXPECT_EQ(lp[1].m_pnt, -1);
    EXPECT_EQ(lp[1].m_refresh, -1);
    EXPECT_EQ(line.FreezeFixed(lp, 5, true).count, 1);
}

// ---- Base knot operations ------------------------------------------------------------------

TYPED_TEST(SegReduceT, StraightKindHasNoKnotToRemove) {
    using T = TypeParam;
    LineSegment<T> line(Vec3<T>(0, 0, 0), Vec3<T>(1, 2, 3), 1, 2, -1);
    T err = T(0);
    EXPECT_EQ(line.CloneRemoveKnot(Interval{0, 1}, &err), nullptr);
    DynamicArray<int> list;
    list.Add(1, 1);
    EXPECT_EQ(line.CloneRemoveKnots(list), nullptr);
    DynamicArray<KnotTopo<T>> recs;
    std::unique_ptr<BaseSegment<T>> c(line.CloneReduceKnot(recs, EdgTopo{}, T(1)));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsEqual(line));
    EXPECT_EQ(recs.Length(), 0);
}

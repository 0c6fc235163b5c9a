// Topology of the geometry model: point topology, edge counts and lists, shared and open edges,
// walks, connectivity and box searches.

#include "NurbsTestElem.h"

#include "geom/elem/Nurbs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Points: 0 (0,0) 1 (1,0) 2 (1,1) 3 (0,1) of a unit square, split into triangles A (0,1,2) and
// B (0,2,3) whose shared edge runs 2 -> 0 in A (edge 2) and 0 -> 2 in B (edge 0); a separate
// triangle C (4,5,6) at x 5..6 lifted to z 100; a curve D over (6,7) with x 6..7; a curve E over
// (7,8) with x 7..8.
template <class T>
void FillSquare(Nurbs<T>& m) {
    T const xy[9][3] = {{0, 0, 0},   {1, 0, 0},   {1, 1, 0},   {0, 1, 0},  {5, 0, 100},
                        {6, 0, 100}, {6, 1, 100}, {7, 0, 100}, {8, 0, 100}};
    for (auto const& p : xy) m.m_points.AddPoint(Vec3<T>(p[0], p[1], p[2]), 9);
    AddRecElem(m, {{0, 1, 2}});
    AddRecElem(m, {{0, 2, 3}});
    AddRecElem(m, {{4, 5, 6}});
    AddRecElem(m, {{6, 7}}, e_ElemCurve);
    AddRecElem(m, {{7, 8}}, e_ElemCurve);
}

EdgTopo E(int elem, int edg) {
    return EdgTopo{elem, 0, edg};
}

SurfEtp SE(int elem, int edg, int orient) {
    SurfEtp s;
    s.m_elem = elem;
    s.m_ih = 0;
    s.m_edg = edg;
    s.m_orient = e_CwAcw(orient);
    return s;
}

struct FakePick {
    int item;
    int ih;
    int edg;
    int ItemI() const { return item; }
    int Ih() const { return ih; }
    int EdgI() const { return edg; }
};

template <class T>
class NurbsTopoTest : public ::testing::Test {
protected:
    Nurbs<T> m;
    void SetUp() override {
        FillSquare(m);
        m.AllocPntTopo();
    }
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(NurbsTopoTest, Reals);

} // namespace

TYPED_TEST(NurbsTopoTest, PointTopologyGroupsRecordsByPointInElementOrder) {
    using T = TypeParam;
    Points<T> const& s = this->m.m_points;
    // Every element position is one record: 3 + 3 + 3 triangle corners twice (two per edge),
    // and the curves' 2 edges of 2 points.
    EXPECT_EQ(s.m_topo.Length(), 6 + 6 + 6 + 4 + 4);
    int expectStart = 0;
    for (int j = 0; j < s.Length(); ++j) {
        Interval const r = s.m_pnts[j].m_topo;
        EXPECT_EQ(r.start, expectStart) << j;
        expectStart += r.count;
        int lastElem = -1;
        for (int k = r.start; k < r.start + r.count; ++k) {
            PntTopo const& rec = s.m_topo[k];
            EXPECT_EQ(rec.m_pnt, j);
            EXPECT_GE(rec.m_elem, lastElem);
            lastElem = rec.m_elem;
            EXPECT_EQ(this->m.m_elems[rec.m_elem]->Pnt(rec), j);
        }
    }
    // Point 0: A at edges 0 (start) and 2 (end), then B likewise.
    Interval const r0 = s.m_pnts[0].m_topo;
    ASSERT_EQ(r0.count, 4);
    EXPECT_EQ(s.m_topo[r0.start].m_elem, 0);
    EXPECT_EQ(s.m_topo[r0.start + 1].m_elem, 0);
    EXPECT_EQ(s.m_topo[r0.start + 2].m_elem, 1);
    EXPECT_EQ(s.m_topo[r0.start + 3].m_elem, 1);
    EXPECT_EQ(s.m_pnts[6].m_topo.count, 4); // C twice, D twice
    EXPECT_TRUE(s.IsValid(this->m.m_elems));
}

TEST(NurbsTopo, ModelWithoutElementsHasEmptyRanges) {
    Nurbs<double> m;
    for (int j = 0; j < 3; ++j) m.m_points.AddPoint(Vec3<double>(j, 0, 0), 3);
    m.AllocPntTopo();
    EXPECT_EQ(m.m_points.m_topo.Length(), 0);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(m.m_points.m_pnts[j].m_topo.start, 0);
        EXPECT_EQ(m.m_points.m_pnts[j].m_topo.count, 0);
    }
}

TYPED_TEST(NurbsTopoTest, AllocBuffBuildsTopologyOnlyWhenThereIsNone) {
    using T = TypeParam;
    int const records = this->m.m_points.m_topo.Length();
    AddRecElem(this->m, {{0, 1, 3}});
    this->m.AllocBuff(f_NurbsBuffPntTopo);
    EXPECT_EQ(this->m.m_points.m_topo.Length(), records);
    Nurbs<T> fresh;
    FillSquare(fresh);
    fresh.AllocBuff(f_NurbsBuffPntTopo | f_NurbsBuffIso | f_NurbsBuffEdg);
    EXPECT_EQ(fresh.m_points.m_topo.Length(), records);
}

TYPED_TEST(NurbsTopoTest, EdgeCountsAndLists) {
    Nurbs<TypeParam> const& m = this->m;
    EXPECT_EQ(m.CalcAllEtpCount(), 13);
    EXPECT_EQ(m.CalcSurEdgCount(), 9);
    DynamicArray<int> list;
    list.Add(3, 3);
    list.Add(0, 3);
    list.Add(3, 3);
    EXPECT_EQ(m.CalcElemEtpCount(list), 7);
    DynamicArray<int> first;
    EXPECT_EQ(m.CalcEtpCount(first), 13);
    ASSERT_EQ(first.Length(), 5);
    int const expectFirst[5] = {0, 3, 6, 9, 11};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(first[k], expectFirst[k]);

    DynamicArray<SurfEtp> all;
    m.CalcSEtp(all);
    ASSERT_EQ(all.Length(), 13);
    EXPECT_EQ(all[4].m_elem, 1);
    EXPECT_EQ(all[4].m_edg, 1);
    EXPECT_EQ(all[4].m_orient, e_CwAcw(-1));
    DynamicArray<SurfEtp> some;
    m.CalcSEtp(some, list);
    ASSERT_EQ(some.Length(), 7);
    EXPECT_EQ(some[0].m_elem, 3);
    EXPECT_EQ(some[2].m_elem, 0);
    EXPECT_EQ(some[5].m_elem, 3);

    DynamicArray<int> pnts;
    for (int p : {0, 1, 2}) pnts.Add(p, 3);
    DynamicArray<SurfEtp> both;
    m.CalcPntsSEtp(both, pnts);
    ASSERT_EQ(both.Length(), 4); // A's three edges and B's 0 -> 2
    EXPECT_EQ(both[3].m_elem, 1);
    EXPECT_EQ(both[3].m_edg, 0);
    DynamicArray<int> three;
    three.Add(3, 1);
    DynamicArray<SurfEtp> incid;
    m.CalcPntsIncidSEtp(incid, three);
    ASSERT_EQ(incid.Length(), 2);
    EXPECT_EQ(incid[0].m_edg, 1);
    EXPECT_EQ(incid[1].m_edg, 2);

    this->m.m_elems[1]->m_host_pol = reinterpret_cast<st_GCorePolygon*>(&this->m);
    DynamicArray<EdgTopo> platf;
    DynamicArray<EdgTopo> other;
    m.CalcPlatfElemEtp(platf, other);
    EXPECT_EQ(platf.Length(), 3);
    EXPECT_EQ(platf[0].m_elem, 1);
    EXPECT_EQ(other.Length(), 10);
}

TYPED_TEST(NurbsTopoTest, EdgeEnds) {
    using T = TypeParam;
    Nurbs<T> const& m = this->m;
    EXPECT_EQ(m.EdgStartPnt(E(0, 2)), 2);
    EXPECT_EQ(m.EdgEndPnt(E(0, 2)), 0);
    EXPECT_EQ(m.CalcOppositeEtpPnt(E(0, 2), 2), 0);
    EXPECT_EQ(m.CalcOppositeEtpPnt(E(0, 2), 0), 2);
    EXPECT_EQ(m.CalcOppositeEtpPnt(E(0, 2), 1), -1);

    struct Case {
        int pnt;
        e_InOut dir;
        T dx;
    };
    // Edge 0 of A runs from point 0 to point 1 along +x.
    Case const cases[] = {
        {0, e_InOutIn, T(1)},  {0, e_InOutOut, T(-1)}, {0, static_cast<e_InOut>(2), T(1)},
        {1, e_InOutIn, T(-1)}, {1, e_InOutOut, T(1)},  {1, static_cast<e_InOut>(-1), T(1)},
    };
    for (Case const& c : cases) {
        BRay<T> ray(Vec3<T>(T(9), T(9), T(9)), Vec3<T>(T(0), T(0), T(0)));
        ASSERT_TRUE(m.CalcEdgEndPntTan(ray, E(0, 0), c.dir, c.pnt));
        EXPECT_NEAR(ray.direction.x, c.dx, 1e-6) << c.pnt << " " << int(c.dir);
        EXPECT_NEAR(ray.direction.y, T(0), 1e-6);
    }
    BRay<T> ray(Vec3<T>(T(9), T(9), T(9)), Vec3<T>(T(0), T(0), T(0)));
    EXPECT_FALSE(m.CalcEdgEndPntTan(ray, E(0, 0), e_InOutIn, 2));
    EXPECT_EQ(ray.origin, Vec3<T>(T(9), T(9), T(9)));
}

TYPED_TEST(NurbsTopoTest, SharedEdges) {
    using T = TypeParam;
    Nurbs<T> const& m = this->m;
    EXPECT_TRUE(m.IsSharedEdg(E(0, 2), E(0, 2)));
    EXPECT_FALSE(m.IsSharedEdg(E(0, 1), E(0, 2)));
    EXPECT_TRUE(m.IsSharedEdg(E(0, 2), E(1, 0)));
    EXPECT_TRUE(m.IsSharedEdg(E(1, 0), E(0, 2)));
    EXPECT_FALSE(m.IsSharedEdg(E(0, 0), E(1, 0)));
    // First points agree but the second do not: not shared (no reverse try).
    EXPECT_FALSE(m.IsSharedEdg(E(0, 2), E(1, 1)));
    EXPECT_TRUE(m.IsSharedEdg(FakePick{0, 0, 2}, FakePick{1, 0, 0}));
    EXPECT_FALSE(m.IsSharedEdg(FakePick{0, 0, 0}, FakePick{1, 0, 0}));

    Vec2<EdgTopo> two;
    EXPECT_EQ(m.CalcEdgShaEtpsMax2(two, E(0, 2)), 2);
    EXPECT_TRUE(two.x.IsEqualEdg(E(0, 2)));
    EXPECT_TRUE(two.y.IsEqualEdg(E(1, 0)));
    EXPECT_EQ(m.CalcEdgShaEtpsMax2(two, E(0, 0)), 1);

    SurfEtp out = SE(-5, -5, -5);
    ASSERT_TRUE(m.CalcEdgIncidSEtp(out, SE(0, 2, -1)));
    EXPECT_TRUE(out.IsEqualEdg(E(1, 0)));
    EXPECT_EQ(out.m_orient, e_CwAcw(-1));
    // With a direction: the point is at index 1 of B's edge, so B's orientation (0) negated.
    ASSERT_TRUE(m.CalcEdgIncidSEtp(out, SE(0, 2, 0)));
    EXPECT_EQ(out.m_orient, e_CwAcw(1));
    ASSERT_TRUE(m.CalcEdgIncidSEtp(out, SE(1, 0, 1)));
    EXPECT_TRUE(out.IsEqualEdg(E(0, 2)));
    EXPECT_EQ(out.m_orient, e_CwAcw(1)); // point 0 is at index 1 of A's edge 2
    {
        // An edge run the same way by both elements: the point is at index 0 of the other
        // element's edge, which takes that element's own orientation.
        Nurbs<T> same;
        FillSquare(same);
        AddRecElem(same, {{0, 1, 5}});
        static_cast<RecElem<T>*>(same.m_elems[5])->m_orient = 1;
        same.AllocPntTopo();
        SurfEtp o;
        ASSERT_TRUE(same.CalcEdgIncidSEtp(o, SE(0, 0, 0)));
        EXPECT_TRUE(o.IsEqualEdg(E(5, 0)));
        EXPECT_EQ(o.m_orient, e_CwAcw(1));
        ASSERT_TRUE(same.CalcEdgIncidSEtp(o, SE(0, 0, -1)));
        EXPECT_EQ(o.m_orient, e_CwAcw(-1));
    }
    SurfEtp keep = SE(-5, -5, -5);
    EXPECT_FALSE(m.CalcEdgIncidSEtp(keep, SE(0, 0, -1)));
    EXPECT_EQ(keep.m_elem, -5);
    // Curves are not surface elements: D and E share point 7 but no surface edge.
    EXPECT_FALSE(m.CalcEdgIncidSEtp(keep, SE(3, 0, -1)));

    struct Open {
        EdgTopo e;
        bool open;
    };
    Open const opens[] = {{E(0, 0), true}, {E(0, 1), true}, {E(0, 2), false}, {E(1, 0), false},
                          {E(1, 1), true}, {E(1, 2), true}, {E(2, 0), true}};
    for (Open const& o : opens)
        EXPECT_EQ(m.IsOpenEdg(o.e.m_elem, o.e.m_ih, o.e.m_edg), o.open) << o.e.m_elem << o.e.m_edg;
}

TEST(NurbsTopo, EdgeOfPointWithoutRecordsIsNotOpen) {
    Nurbs<double> m;
    FillSquare(m);
    // No topology built: no point has records.
    EXPECT_FALSE(m.IsOpenEdg(0, 0, 0));
    SurfEtp out;
    EXPECT_FALSE(m.CalcEdgIncidSEtp(out, SE(0, 2, -1)));
    Vec2<EdgTopo> two;
    EXPECT_EQ(m.CalcEdgShaEtpsMax2(two, EdgTopo{0, 0, 2}), 0);
}

TYPED_TEST(NurbsTopoTest, LoopWalkFollowsTheOpenBorder) {
    Nurbs<TypeParam> const& m = this->m;
    DynamicArray<int> first;
    int const total = m.CalcEtpCount(first);
    DynamicArray<bool> visited;
    visited.ReAlloc(total);
    for (int k = 0; k < total; ++k) visited[k] = false;
    DynamicArray<EdgTopo> loop;
    m.CalcSurEtpLoop(loop, visited, first, f_ElemPolIsland, E(0, 0));
    std::vector<std::pair<int, int>> got;
    for (int k = 0; k < loop.Length(); ++k) got.emplace_back(loop[k].m_elem, loop[k].m_edg);
    std::vector<std::pair<int, int>> const want = {{0, 0}, {0, 1}, {1, 1}, {1, 2}};
    EXPECT_EQ(got, want);
    int set = 0;
    for (int k = 0; k < total; ++k) set += visited[k] ? 1 : 0;
    EXPECT_EQ(set, 4);
    EXPECT_TRUE(visited[first[1] + 2]);
    // A second walk from a visited edge's neighbour stops at the visited edge.
    DynamicArray<EdgTopo> again;
    m.CalcSurEtpLoop(again, visited, first, f_ElemPolIsland, E(0, 2));
    ASSERT_GE(again.Length(), 1);
    EXPECT_TRUE(again[0].IsEqualEdg(E(0, 2)));
    for (int k = 1; k < again.Length(); ++k)
        for (int j = 0; j < loop.Length(); ++j) EXPECT_FALSE(again[k].IsEqualEdg(loop[j]));
}

TYPED_TEST(NurbsTopoTest, ConnectedThroughSharedPoints) {
    Nurbs<TypeParam> const& m = this->m;
    struct Case {
        int start;
        unsigned mask;
        std::vector<int> want;
    };
    Case const cases[] = {
        {0, f_ElemPolIsland, {0, 1}},
        {2, f_ElemPolIsland, {2}},
        {2, f_ElemPolIsland | f_ElemCurve, {2, 3, 4}},
        // The start is listed whatever its kind; the mask filters the neighbours.
        {3, f_ElemPolIsland, {3, 2}},
        {4, f_ElemCurve, {4, 3}},
    };
    for (Case const& c : cases) {
        DynamicArray<int> out;
        DynamicArray<bool> flags;
        flags.ReAlloc(m.m_elems.Length());
        for (int k = 0; k < m.m_elems.Length(); ++k) flags[k] = false;
        m.CalcConnected(out, flags, static_cast<f_Elem>(c.mask), c.start);
        std::vector<int> got(out.Length());
        for (int k = 0; k < out.Length(); ++k) got[k] = out[k];
        EXPECT_EQ(got, c.want) << c.start;
        for (int k : c.want) EXPECT_TRUE(flags[k]);
    }
}

TYPED_TEST(NurbsTopoTest, BoxSearches) {
    Nurbs<TypeParam> const& m = this->m;
    auto run = [&](bool touched, e_PAxis view, BBox<double> const& box, f_Elem mask) {
        DynamicArray<int> out;
        if (touched)
            m.CalcPntTouched(out, mask, view, box, 1e-6);
        else
            m.CalcOverlapped(out, mask, view, box, 1e-6);
        std::vector<int> got(out.Length());
        for (int k = 0; k < out.Length(); ++k) got[k] = out[k];
        return got;
    };
    BBox<double> nearD;
    nearD.Set2Pnt(Vec3<double>(6.8, -0.5, 100), Vec3<double>(6.9, 0.5, 100));
    // Only D reaches x 6.8 .. 6.9; curves are listed whatever the mask.
    EXPECT_EQ(run(false, e_PAxisNone, nearD, f_ElemPolIsland), std::vector<int>({3}));
    // D touches C (point 6) and E (point 7): both follow.
    EXPECT_EQ(run(true, e_PAxisNone, nearD, f_ElemPolIsland), std::vector<int>({3, 2, 4}));
    BBox<double> square;
    square.Set2Pnt(Vec3<double>(0.2, 0.2, 50), Vec3<double>(0.4, 0.4, 60));
    // In the top view (x, y) the z range does not count; in 3-D it does.
    EXPECT_EQ(run(false, e_PAxisPosZ, square, f_ElemPolIsland), std::vector<int>({0, 1}));
    EXPECT_EQ(run(false, e_PAxisNone, square, f_ElemPolIsland), std::vector<int>());
    // The side view along x shows (z, y): z 50 .. 60 misses everything.
    EXPECT_EQ(run(false, e_PAxisPosX, square, f_ElemPolIsland), std::vector<int>());
    // With a caller's flags, flagged elements are skipped.
    DynamicArray<int> out;
    DynamicArray<bool> flags;
    flags.ReAlloc(m.m_elems.Length());
    for (int k = 0; k < m.m_elems.Length(); ++k) flags[k] = k == 1;
    m.CalcOverlapped(out, flags, f_ElemPolIsland, e_PAxisPosZ, square, 1e-6);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(out[0], 0);
}

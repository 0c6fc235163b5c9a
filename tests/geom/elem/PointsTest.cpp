#include "LoopElem.h"

#include "ElemTestMakers.h"
#include "base/DynamicGrid.h"
#include "base/MemBlock.h"
#include "base/ObjectGrid.h"
#include "base/VectorArray.h"
#include "geom/elem/SurfPntTopo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

template <class T>
class PointsTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(PointsTest, Reals);

template <class A>
std::vector<int> Ints(A const& a) {
    std::vector<int> v;
    for (int k = 0; k < a.Length(); ++k) v.push_back(static_cast<int>(a[k]));
    return v;
}

template <class T>
DynamicArray<int> Arr(std::vector<int> const& v) {
    DynamicArray<int> a;
    for (int x : v) a.Add(x, 4);
    return a;
}

TYPED_TEST(PointsTest, AppendingPoints) {
    using T = TypeParam;
    Points<T> s;
    EXPECT_EQ(s.AddPoint(V<T>(1, 2, 3), 0), 0); // a zero step still makes room
    EXPECT_EQ(s.m_pnts[0].m_status, 2);
    EXPECT_EQ(s.m_pnts[0].m_tag, -1);
    EXPECT_EQ(s.m_pnts[0].m_host, 0u);
    EXPECT_EQ(s.m_pnts[0].m_topo, Interval{});
    EXPECT_EQ(s.m_pnts[0].m_uv, Interval{});

    EXPECT_EQ(s.AddElemPoint(V<T>(4, 5, 6), 17, 10), 1);
    EXPECT_EQ(s.m_pnts[1].m_status, 0);
    EXPECT_EQ(s.m_pnts[1].m_tag, 17);
    EXPECT_EQ(s.m_pnts.Capacity(), 11);

    Pnt<T> rec = s.m_pnts[1];
    rec.m_status = 3;
    rec.m_host = 99;
    rec.m_uv = Interval{0, 1};
    EXPECT_EQ(s.AddPoint(rec, 1), 2);
    EXPECT_EQ(s.m_pnts[2].m_host, 99u);
    EXPECT_EQ(s.m_pnts[2].m_uv, (Interval{0, 1}));

    VectorArray<Vec3<T>, T> pos;
    for (int k = 0; k < 3; ++k) pos.Add(V<T>(k, 0, 0), 3);
    s.AddPntPos(pos);
    EXPECT_EQ(s.Length(), 6);
    EXPECT_EQ(s.m_pnts[5].m_pos, V<T>(2, 0, 0));
    s.AddPntPos(pos, Arr<T>({2, 0}));
    EXPECT_EQ(s.Length(), 8);
    EXPECT_EQ(s.m_pnts[6].m_pos, V<T>(2, 0, 0));
    EXPECT_EQ(s.m_pnts[7].m_pos, V<T>(0, 0, 0));

    // Appended as new: every copy status 2 and tag -1, ranges kept.
    Points<T> t;
    t.AddPoint(V<T>(0, 0, 0), 1);
    t.AddPntsAsNew(s);
    ASSERT_EQ(t.Length(), 9);
    for (int k = 1; k < 9; ++k) {
        EXPECT_EQ(t.m_pnts[k].m_status, 2);
        EXPECT_EQ(t.m_pnts[k].m_tag, -1);
    }
    EXPECT_EQ(t.m_pnts[3].m_uv, (Interval{0, 1}));
    EXPECT_EQ(t.m_pnts[3].m_host, 99u);

    s.ClearElemPnt(Interval{1, 1});
    EXPECT_EQ(s.m_pnts[1].m_status, 2);
    EXPECT_EQ(s.m_pnts[1].m_tag, -1);
    EXPECT_EQ(s.m_pnts[2].m_status, 3);
    s.ClearElemPnt(Interval{7, 5}); // the part beyond the store is ignored
    EXPECT_EQ(s.Length(), 8);

    Points<T> c;
    c.AddPoint(V<T>(9, 9, 9), 1);
    c.Copy(s);
    EXPECT_EQ(c.Length(), s.Length());
    EXPECT_EQ(c.m_pnts[2].m_host, 99u);
    c.ReAllocMem(100);
    EXPECT_GE(c.m_pnts.Capacity(), 100);
    EXPECT_EQ(c.Length(), s.Length());
}

TYPED_TEST(PointsTest, FreePointsCarriedIntoWorld) {
    using T = TypeParam;
    Points<T> src;
    for (int k = 0; k < 5; ++k) src.AddPoint(V<T>(k, 0, 0), 5);
    Container<Element<T>> elems;
    // An empty slot is skipped.
    elems.m_items = MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity,
                                   static_cast<Element<T>*>(nullptr), 2);
    elems.m_items = MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity,
                                   static_cast<Element<T>*>(new LoopElem<T>(src, {{0, 2, 3}})), 2);
    CSys<T> cs(V<T>(1, 0, 0), V<T>(0, 1, 0), V<T>(0, 0, 1), V<T>(0, 10, 0));
    Points<T> dst;
    dst.AddPoint(V<T>(0, 0, 0), 1);
    dst.AddPntsNoElemTransf(src, elems, cs);
    ASSERT_EQ(dst.Length(), 3);
    EXPECT_EQ(dst.m_pnts[1].m_pos, V<T>(1, 10, 0));
    EXPECT_EQ(dst.m_pnts[1].m_tag, 1);
    EXPECT_EQ(dst.m_pnts[1].m_status, 4);
    EXPECT_EQ(dst.m_pnts[2].m_tag, 4);
}

TYPED_TEST(PointsTest, PositionArithmetic) {
    using T = TypeParam;
    Points<T> s;
    for (int k = 0; k < 3; ++k) s.AddPoint(V<T>(1, 2, 3), 3);
    s.m_pnts[1].m_status = 0;
    s.AritmeticMul(V<T>(2, 3, 4), Interval{1, 1});
    EXPECT_EQ(s.m_pnts[0].m_pos, V<T>(1, 2, 3));
    EXPECT_EQ(s.m_pnts[1].m_pos, V<T>(2, 6, 12));
    EXPECT_EQ(s.m_pnts[1].m_status, 0); // positions only
    s.Mul(V<T>(1, 1, -1));
    EXPECT_EQ(s.m_pnts[2].m_pos, V<T>(1, 2, -3));
    s.AritmeticSub(V<T>(1, 1, 1), Interval{2, 1});
    EXPECT_EQ(s.m_pnts[2].m_pos, V<T>(0, 1, -4));
    s.AritmeticSub(V<T>(1, 0, 0));
    EXPECT_EQ(s.m_pnts[0].m_pos, V<T>(0, 2, -3));
}

TYPED_TEST(PointsTest, PositionSearchAndMerging) {
    using T = TypeParam;
    Points<T> s;
    // 0 and 2 lie close together, 1 is far, 3 is close to 2 only within the wide tolerance.
    s.AddPoint(V<T>(0, 0, 0), 4);
    s.AddPoint(V<T>(5, 0, 0), 4);
    s.AddPoint(V<T>(0.01, 0, 0), 4);
    s.AddPoint(V<T>(0.1, 0, 0), 4);
    T const tol = T(0.05);
    EXPECT_EQ(s.FindPntPos(V<T>(0.02, 0, 0), tol), 0);
    EXPECT_EQ(s.FindPntPos(V<T>(0, 0, 0), T(0)), -1); // strict: tolerance 0 finds nothing
    EXPECT_EQ(s.FindPntPos(V<T>(2, 0, 0), tol), -1);

    DynamicArray<int> list = Arr<T>({0, 1, 2});
    EXPECT_TRUE(s.MergeArr(list, tol));
    EXPECT_EQ(Ints(list), (std::vector<int>{0, 1, 0}));
    DynamicArray<int> same = Arr<T>({2, 2, -1});
    EXPECT_FALSE(s.MergeArr(same, tol));
    EXPECT_EQ(Ints(same), (std::vector<int>{2, 2, -1}));

    DynamicArray<int> dst = Arr<T>({2, 1, -1});
    EXPECT_FALSE(s.Merge(DynamicArray<int>(), dst, tol));
    // 2 is close to 0, and 0 to 3 (wide tolerance): the entry ends with the later source.
    EXPECT_TRUE(s.Merge(Arr<T>({0, 3}), dst, T(0.2)));
    EXPECT_EQ(Ints(dst), (std::vector<int>{3, 1, -1}));

    DynamicGrid<int> grid;
    AllocGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u, grid.m_capacity_v,
                 1, 2);
    grid[0][0] = 1;
    grid[0][1] = 0;
    DynamicArray<int> g = Arr<T>({2, 1});
    EXPECT_TRUE(s.Merge(grid, g, tol));
    EXPECT_EQ(Ints(g), (std::vector<int>{0, 1}));
}

TYPED_TEST(PointsTest, DragByStatusAndAxis) {
    using T = TypeParam;
    struct Case {
        int status;
        int axis;
        int statusAfter;
        Vec3<double> want;
    };
    Vec3<double> const from(1, 1, 1);
    Case const cases[] = {
        {0, 2, 1, {5, 6, 1}}, // top view: x and y, and the host point becomes moved
        {0, 0, 1, {1, 6, 7}}, // z and y
        {2, 4, 2, {5, 1, 7}}, // a new point stays new: x and z
        {2, 6, 2, {5, 6, 7}}, // no axis: all three
        {1, 2, 1, {1, 1, 1}}, // a moved point does not move again
        {-1, 2, -1, {1, 1, 1}}, {3, 2, 3, {1, 1, 1}}, {4, 2, 4, {1, 1, 1}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.status << " " << c.axis);
        Pnt<T> p;
        p.m_pos = V<T>(from.x, from.y, from.z);
        p.m_status = c.status;
        p.Drag(V<T>(5, 6, 7), static_cast<e_PAxis>(c.axis));
        EXPECT_EQ(p.m_status, c.statusAfter);
        EXPECT_EQ(p.m_pos, V<T>(c.want.x, c.want.y, c.want.z));
    }
    Pnt<T> twice;
    twice.m_pos = V<T>(0, 0, 0);
    twice.m_status = 0;
    twice.Drag(V<T>(1, 1, 1), e_PAxisPosZ);
    twice.Drag(V<T>(2, 2, 2), e_PAxisPosZ);
    EXPECT_EQ(twice.m_pos, V<T>(1, 1, 0));
}

// A store of 4 points with a hand-made topology list: point 0 is used by elements 0, 1 and 2,
// point 1 by element 0 only, point 2 by nothing, point 3 has a range past the list.
template <class T>
void MakeTopo(Points<T>& s) {
    for (int k = 0; k < 4; ++k) s.AddPoint(V<T>(k, 0, 0), 4);
    auto rec = [](int elem, int ih, int edg, int pt, int pnt) {
        PntTopo t;
        t.m_elem = elem;
        t.m_ih = ih;
        t.m_edg = edg;
        t.m_pt = pt;
        t.m_pnt = pnt;
        return t;
    };
    s.m_topo.Add(rec(0, 0, 0, 0, 0), 8);
    s.m_topo.Add(rec(1, 0, 2, 1, 0), 8);
    s.m_topo.Add(rec(2, 1, 0, 0, 0), 8);
    s.m_topo.Add(rec(0, 0, 0, 1, 1), 8);
    s.m_pnts[0].m_topo = Interval{0, 3};
    s.m_pnts[1].m_topo = Interval{3, 1};
    s.m_pnts[3].m_topo = Interval{3, 5};
}

TYPED_TEST(PointsTest, TopologyQueries) {
    using T = TypeParam;
    Points<T> s;
    MakeTopo(s);
    EXPECT_TRUE(s.IsPntElemIncid(0, 2));
    EXPECT_FALSE(s.IsPntElemIncid(1, 2));
    EXPECT_FALSE(s.IsPntElemIncid(2, 0)); // no records
    EXPECT_FALSE(s.IsPntElemIncid(-1, 0));
    EXPECT_TRUE(s.IsPntElemIhEdgIncid(0, 1, 0, 2));
    EXPECT_FALSE(s.IsPntElemIhEdgIncid(0, 1, 0, 1));

    PntTopo want;
    want.m_elem = 1;
    want.m_edg = 2;
    want.m_pt = 1;
    EXPECT_EQ(s.FindPntPtI(0, want), 1);
    want.m_pt = 0;
    EXPECT_EQ(s.FindPntPtI(0, want), -1);
    EXPECT_EQ(s.FindPntPtI(2, want), -1);

    EXPECT_EQ(s.FindPntElemPt(0, 2).m_ih, 1);
    EXPECT_EQ(s.FindPntElemPt(0, 7).m_elem, -1); // not asked for; a default record

    // A range past the list reads only the records that exist.
    EXPECT_TRUE(s.IsPntElemIncid(3, 0));
    EXPECT_FALSE(s.IsPntElemIncid(3, 1));
}

TYPED_TEST(PointsTest, IncidentGroupsCountedToThree) {
    using T = TypeParam;
    Points<T> s;
    MakeTopo(s);
    struct Case {
        std::vector<int> groups; // per element index
        unsigned count;
        int g0, g1;
    };
    Case const cases[] = {
        {{-1, -1, -1}, 0, -9, -9}, {{4, 4, -1}, 1, 4, -9}, {{4, -1, 6}, 2, 4, 6},
        {{4, 5, 6}, 3, 4, 5},      {{4, 5}, 2, 4, 5}, // element 2 has no group entry
    };
    for (Case const& c : cases) {
        Vec2<int> grp(-9, -9);
        EXPECT_EQ(s.CalcIncidGrpCntMax3(grp, Arr<T>(c.groups), 0), c.count);
        EXPECT_EQ(grp.x, c.g0);
        EXPECT_EQ(grp.y, c.g1);
    }
    Vec2<int> grp(0, 0);
    EXPECT_EQ(s.CalcIncidGrpCntMax3(grp, Arr<T>({1}), 2), 0u);
}

TYPED_TEST(PointsTest, EdgesHoldingAFlatSurfaceEdge) {
    using T = TypeParam;
    Points<T> s;
    for (int k = 0; k < 6; ++k) s.AddPoint(V<T>(k, 0, 0), 6);
    // Two quads sharing the stored points 1 and 2; element 2 shares only point 2.
    LoopElem<T> a(s, {{0, 1, 2, 3}});
    LoopElem<T> b(s, {{2, 1, 4, 5}});
    LoopElem<T> c(s, {{2, 5, 4}});
    a.m_elem_i = 0;
    b.m_elem_i = 1;
    c.m_elem_i = 2;
    // The topology list, point by point.
    for (int p = 0; p < s.Length(); ++p) {
        s.m_pnts[p].m_topo.start = s.m_topo.Length();
        for (LoopElem<T> const* e : {&a, &b, &c}) {
            PntTopo t;
            t.m_elem = e->m_elem_i;
            do
                if (e->Pnt(t) == p) {
                    PntTopo r = t;
                    r.m_pnt = p;
                    s.m_topo.Add(r, 16);
                }
            while (e->IterElemEdgPnt(t));
        }
        s.m_pnts[p].m_topo.count = s.m_topo.Length() - s.m_pnts[p].m_topo.start;
    }
    DynamicArray<EdgTopo> out;
    EXPECT_EQ(s.CalcElemEdgPnt_ShaEtp(out, Arr<T>({0, 1, 2}), a, EdgTopo{0, 0, 1}), 2u);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_TRUE(out[0].IsEqualEdg(EdgTopo{0, 0, 1}) || out[1].IsEqualEdg(EdgTopo{0, 0, 1}));
    EXPECT_TRUE(out[0].IsEqualEdg(EdgTopo{1, 0, 0}) || out[1].IsEqualEdg(EdgTopo{1, 0, 0}));

    out.Reset();
    EXPECT_EQ(s.CalcElemEdgPnt_ShaEtp(out, Arr<T>({0}), a, EdgTopo{0, 0, 1}), 1u);

    // A point without records empties the list.
    s.m_pnts[2].m_topo = Interval{};
    out.Reset();
    EXPECT_EQ(s.CalcElemEdgPnt_ShaEtp(out, Arr<T>({0, 1, 2}), a, EdgTopo{0, 0, 1}), 0u);
    EXPECT_EQ(out.Length(), 0);

    // The store's own consistency check counts one record per edge point of every element.
    Container<Element<T>> elems;
    for (LoopElem<T> const* e : {&a, &b, &c})
        elems.m_items =
            MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity, e->Clone(s), 3);
    s.m_pnts[2].m_topo = Interval{};
    EXPECT_TRUE(s.IsValid(elems)); // 4 + 4 + 3 corners, two records each: 22
    s.m_topo.DeleteFast(0);
    EXPECT_FALSE(s.IsValid(elems));
}

TYPED_TEST(PointsTest, UvRangesGrowByCopying) {
    using T = TypeParam;
    Points<T> s;
    s.AddPoint(V<T>(0, 0, 0), 1);
    Interval r;
    s.AddOrChange_PntUv(r, Vec2<T>(T(0.5), T(0.5)), 3, 4);
    EXPECT_EQ(r, (Interval{0, 1}));
    EXPECT_EQ(s.m_uvs.Length(), 1);
    EXPECT_EQ(s.m_uvs.Capacity(), 4); // room for growth × (entries + 1)

    s.AddOrChange_PntUv(r, Vec2<T>(T(1), T(2)), 3, 4); // changes in place
    EXPECT_EQ(s.m_uvs.Length(), 1);
    EXPECT_EQ(s.m_uvs[0].m_uv, Vec2<T>(T(1), T(2)));

    Interval other = r; // a second range naming the same entry
    s.AddOrChange_PntUv(r, Vec2<T>(T(3), T(4)), 5, 0);
    EXPECT_EQ(r, (Interval{1, 2}));
    EXPECT_EQ(s.m_uvs.Length(), 3);
    EXPECT_EQ(s.m_uvs[1].m_map, 3);
    EXPECT_EQ(s.m_uvs[2].m_map, 5);
    EXPECT_EQ(s.m_uvs[other.start].m_uv, Vec2<T>(T(1), T(2))); // other ranges stay valid

    EXPECT_TRUE(s.IsUvIntrUniqueMapI(r));
    EXPECT_TRUE(s.IsUvIntrUniqueMapI(Interval{}));
    EXPECT_FALSE(s.IsUvIntrUniqueMapI(Interval{2, 5})); // leaves the list

    s.RemoveUvFromUvIntr(r, 3); // the last entry moves into its place
    EXPECT_EQ(r, (Interval{1, 1}));
    EXPECT_EQ(s.m_uvs[1].m_map, 5);
    EXPECT_EQ(s.m_uvs.Length(), 3);
    s.RemoveUvFromUvIntr(r, 8);
    EXPECT_EQ(r, (Interval{1, 1}));
    s.RemoveUvFromUvIntr(r, 5);
    EXPECT_EQ(r.count, 0);
    Interval none;
    s.RemoveUvFromUvIntr(none, 5);
    EXPECT_EQ(none, Interval{});

    s.m_uvs[2].m_map = 5;
    EXPECT_FALSE(s.IsUvIntrUniqueMapI(Interval{1, 2}));
    s.m_uvs[1].m_map = -1; // entries without a map name none
    s.m_uvs[2].m_map = -1;
    EXPECT_TRUE(s.IsUvIntrUniqueMapI(Interval{1, 2}));
}

// A store with one point whose own UV entries are maps 1 and 2, and a reference to it with own
// entries for maps 2, -1 (no UV) and 4.
template <class T>
struct UvFixture {
    Points<T> s;
    PntPos<T> ref;
    UvFixture() {
        s.AddPoint(V<T>(0, 0, 0), 1);
        s.AddOrChange_PntUv(s.m_pnts[0].m_uv, Vec2<T>(T(1), T(1)), 1, 8);
        s.AddOrChange_PntUv(s.m_pnts[0].m_uv, Vec2<T>(T(2), T(2)), 2, 8);
        ref.AllocCpPnt(V<T>(0, 0, 0), 0);
        s.AddOrChange_PntUv(ref.m_uv, Vec2<T>(T(20), T(20)), 2, 8);
        s.AddOrChange_PntUv(ref.m_uv, Vec2<T>(T(0), T(0)), -1, 8);
        s.AddOrChange_PntUv(ref.m_uv, Vec2<T>(T(40), T(40)), 4, 8);
    }
};

TYPED_TEST(PointsTest, UvMapsOfAReference) {
    using T = TypeParam;
    UvFixture<T> f;
    DynamicArray<unsigned int> maps;
    f.s.CalcUniqueUvMapI(maps, f.ref, 0);
    EXPECT_EQ(Ints(maps), (std::vector<int>{2, 4, 1}));
    EXPECT_GE(maps.Capacity(), 5);

    EXPECT_EQ(f.s.CalcUniqueUvMapCnt(f.ref.m_uv, 0), 4); // three own, plus map 1
    EXPECT_EQ(f.s.CalcUniqueUvMapCnt(Interval{}, 0), 2);
    EXPECT_EQ(f.s.CalcUniqueUvMapCnt(f.ref.m_uv, -1), 3);

    PntPos<T> free;
    free.AllocCp(V<T>(0, 0, 0));
    free.m_uv = f.ref.m_uv;
    DynamicArray<unsigned int> own;
    f.s.CalcUniqueUvMapI(own, free, 0);
    EXPECT_EQ(Ints(own), (std::vector<int>{2, 4}));

    PntUv<T> e;
    EXPECT_TRUE(e.Alloc(f.s, f.ref, 2)); // the reference's own entry comes first
    EXPECT_EQ(e.m_uv, Vec2<T>(T(20), T(20)));
    EXPECT_TRUE(e.Alloc(f.s, f.ref, 1)); // then its stored point's
    EXPECT_EQ(e.m_uv, Vec2<T>(T(1), T(1)));
    EXPECT_FALSE(e.Alloc(f.s, f.ref, 9));
    EXPECT_EQ(e.m_map, -1);
    EXPECT_FALSE(e.Alloc(f.s, free, 1)); // no stored point to ask
}

TYPED_TEST(PointsTest, UvInterpolatedInATriangle) {
    using T = TypeParam;
    PntUv<T> a;
    PntUv<T> b;
    PntUv<T> c;
    a.m_map = 7;
    a.m_uv = Vec2<T>(T(0), T(0));
    b.m_map = 7;
    b.m_uv = Vec2<T>(T(1), T(0));
    c.m_map = 7;
    c.m_uv = Vec2<T>(T(0), T(1));
    Vec3<T> const pa = V<T>(0, 0, 0);
    Vec3<T> const pb = V<T>(2, 0, 0);
    Vec3<T> const pc = V<T>(0, 2, 0);

    PntUv<T> out;
    EXPECT_TRUE(out.AllocInTriangle(a, b, c, pa, pb, pc, V<T>(1, 0.5, 3), true));
    EXPECT_EQ(out.m_map, 7);
    EXPECT_NEAR(out.m_uv.x, 0.5, 1e-6);
    EXPECT_NEAR(out.m_uv.y, 0.25, 1e-6);

    // Outside: refused when inside is asked for, extrapolated otherwise.
    EXPECT_FALSE(out.AllocInTriangle(a, b, c, pa, pb, pc, V<T>(3, 0, 0), true));
    EXPECT_EQ(out.m_map, -1);
    EXPECT_TRUE(out.AllocInTriangle(a, b, c, pa, pb, pc, V<T>(3, 0, 0), false));
    EXPECT_NEAR(out.m_uv.x, 1.5, 1e-6);

    // Just outside edge pa-pb the third weight is negative, which is not tested.
    EXPECT_TRUE(out.AllocInTriangle(a, b, c, pa, pb, pc, V<T>(1, -0.1, 0), true));

    // The slack: 1e-10 for double, 1e-5 for float. A point 2e-6 beyond corner pb (weight of
    // pb 1 + 1e-6) passes in float and fails in double.
    bool const inSlack = out.AllocInTriangle(a, b, c, pa, pb, pc, V<T>(2.000002, 0, 0), true);
    EXPECT_EQ(inSlack, (std::is_same_v<T, float>));
    bool const beyond = out.AllocInTriangle(a, b, c, pa, pb, pc, V<T>(2.0002, 0, 0), true);
    EXPECT_FALSE(beyond);

    // A degenerate triangle has no weights: refused.
    EXPECT_FALSE(out.AllocInTriangle(a, b, c, pa, pa, pa, pa, true));
}

TYPED_TEST(PointsTest, ReferencesGetStoredPoints) {
    using T = TypeParam;
    Points<T> s;
    PntPw<T> one;
    one.AllocCp(V<T>(1, 0, 0));
    one.ChangeWeight(T(2));
    one.m_refresh = 3;
    s.RefreshNoPnt(one, 4);
    EXPECT_EQ(one.m_pnt, 0);
    EXPECT_EQ(one.m_refresh, 3); // the refresh state stays
    EXPECT_EQ(s.m_pnts[0].m_pos, V<T>(1, 0, 0));
    s.RefreshNoPnt(one, 4); // already has a point
    EXPECT_EQ(s.Length(), 1);

    // A closed array of 5 references with wrap 2.
    ObjectArray<PntPos<T>> refs;
    refs.Alloc(5);
    for (int k = 0; k < 5; ++k) refs[k].AllocCp(V<T>(k, 1, 0));
    refs[1].m_pnt = 0;
    refs[4].m_pnt = 0; // a wrapped entry that has an index keeps it
    s.RefreshNoPnt(refs, 2);
    EXPECT_EQ(s.Length(), 3);
    std::vector<int> const idx = {refs[0].m_pnt, refs[1].m_pnt, refs[2].m_pnt, refs[3].m_pnt,
                                  refs[4].m_pnt};
    EXPECT_EQ(idx, (std::vector<int>{1, 0, 2, 1, 0}));
    EXPECT_EQ(s.m_pnts[2].m_pos, V<T>(2, 1, 0));
    s.RefreshNoPnt(refs, 5); // nothing distinct: nothing to do
    EXPECT_EQ(s.Length(), 3);

    // A 3 × 3 grid whose last row and last column repeat the first ones.
    ObjectGrid<PntPos<T>> g;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 3, 3);
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) g[u][v].AllocCp(V<T>(u, v, 0));
    g[0][0].m_refresh = 0;
    Points<T> gs;
    gs.RefreshNoPnt(g, 1, 1);
    EXPECT_EQ(gs.Length(), 4);
    EXPECT_TRUE(g[0][2].IsEqual(g[0][0])); // whole copies
    EXPECT_TRUE(g[2][1].IsEqual(g[0][1]));
    EXPECT_TRUE(g[2][2].IsEqual(g[0][0]));
    EXPECT_EQ(g[2][2].m_refresh, 0);
}

TYPED_TEST(PointsTest, StoreValidity) {
    using T = TypeParam;
    UvFixture<T> f;
    Container<Element<T>> none;
    EXPECT_TRUE(f.s.IsValid(none)); // no topology: no record count
    f.s.m_pnts[0].m_topo = Interval{0, 1};
    EXPECT_FALSE(f.s.IsValid(none)); // a topology range past the (empty) list
    f.s.m_pnts[0].m_topo = Interval{};
    f.s.m_pnts[0].m_uv.count = 40;
    EXPECT_FALSE(f.s.IsValid(none));
    f.s.m_pnts[0].m_uv.count = 2;
    f.s.m_uvs[f.s.m_pnts[0].m_uv.start].m_map = 2; // two entries of map 2
    EXPECT_FALSE(f.s.IsValid(none));
}

// ---- The record -------------------------------------------------------------------------------

template <class T>
void WriteStore(MemBlock& block, Points<T> const& s) {
    MemBlockW w(block);
    ASSERT_TRUE(s.Export(w));
}

// The bytes of a written stream.
std::vector<unsigned char> PointsBytes(MemBlock const& block) {
    std::vector<unsigned char> b(block.DataSize());
    MemBlockR r(block);
    if (!b.empty()) r.ReadNextRaw(b.data(), b.size());
    return b;
}

void PointsFill(MemBlock& block, std::vector<unsigned char> const& b, std::size_t n) {
    MemBlockW w(block);
    w.WriteNextRaw(b.data(), n);
}

TYPED_TEST(PointsTest, RecordRoundTrip) {
    using T = TypeParam;
    UvFixture<T> f;
    f.s.AddPoint(V<T>(1.25, -2, 3), 2);
    f.s.m_pnts[0].m_status = 0;
    f.s.m_pnts[0].m_host = 5;
    f.s.m_pnts[0].m_tag = 8;
    MemBlock block(7);
    WriteStore(block, f.s);
    // N, 2 points of 3 reals and 2 ints, M, the 9 entries of 2 reals and 1 int.
    ASSERT_EQ(f.s.m_uvs.Length(), 9);
    EXPECT_EQ(block.DataSize(), 4 + 2 * (3 * sizeof(T) + 8) + 4 + 9 * (2 * sizeof(T) + 4));

    Points<T> back;
    MemBlockR r(block);
    ASSERT_TRUE(back.Import(r, 2020));
    EXPECT_EQ(r.BytesLeft(), 0u);
    ASSERT_EQ(back.Length(), 2);
    EXPECT_EQ(back.m_pnts[1].m_pos, V<T>(1.25, -2, 3));
    EXPECT_EQ(back.m_pnts[0].m_uv, f.s.m_pnts[0].m_uv);
    EXPECT_EQ(back.m_pnts[0].m_status, 2); // not stored: a new point
    EXPECT_EQ(back.m_pnts[0].m_host, 0u);
    EXPECT_EQ(back.m_pnts[0].m_tag, -1);
    EXPECT_EQ(back.m_pnts[0].m_topo, Interval{});
    ASSERT_EQ(back.m_uvs.Length(), 9);
    EXPECT_EQ(back.m_uvs.Capacity(), 9);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(back.m_uvs[k].m_map, f.s.m_uvs[k].m_map);
        EXPECT_EQ(back.m_uvs[k].m_uv, f.s.m_uvs[k].m_uv);
    }
    // The reference's own range stays valid because the list is written whole.
    PntUv<T> e;
    EXPECT_TRUE(e.Alloc(back, f.ref, 4));
    EXPECT_EQ(e.m_uv, Vec2<T>(T(40), T(40)));

    // An entry is written uv first, then the map.
    std::vector<unsigned char> const b = PointsBytes(block);
    int map = 0;
    std::size_t const lastMap = b.size() - 4;
    std::memcpy(&map, b.data() + lastMap, 4);
    EXPECT_EQ(map, 4);
}

TYPED_TEST(PointsTest, RecordWithoutUvEntries) {
    using T = TypeParam;
    Points<T> s;
    s.AddPoint(V<T>(1, 2, 3), 1);
    MemBlock block;
    WriteStore(block, s);
    Points<T> back;
    MemBlockR r(block);
    ASSERT_TRUE(back.Import(r, 2020));
    EXPECT_EQ(back.Length(), 1);
    EXPECT_EQ(back.m_uvs.Length(), 0);

    // A negative UV count reads as none.
    std::vector<unsigned char> b = PointsBytes(block);
    int const minus = -3;
    std::memcpy(b.data() + b.size() - 4, &minus, 4);
    MemBlock neg;
    PointsFill(neg, b, b.size());
    Points<T> n;
    MemBlockR rn(neg);
    EXPECT_TRUE(n.Import(rn, 2020));
    EXPECT_EQ(n.m_uvs.Length(), 0);
}

TYPED_TEST(PointsTest, TruncatedRecordsFail) {
    using T = TypeParam;
    UvFixture<T> f;
    for (int k = 0; k < 3; ++k) f.s.AddPoint(V<T>(k, k, k), 4);
    MemBlock block;
    WriteStore(block, f.s);
    std::vector<unsigned char> const b = PointsBytes(block);
    std::size_t const pntBytes = 3 * sizeof(T) + 8;
    for (std::size_t cut = 0; cut < b.size(); ++cut) {
        SCOPED_TRACE(cut);
        MemBlock part(5);
        PointsFill(part, b, cut);
        Points<T> s;
        MemBlockR r(part);
        EXPECT_FALSE(s.Import(r, 2020));
        // Points read before the cut stay, and so does the one being read.
        std::size_t const kept = cut < 4 ? 0 : std::min<std::size_t>(4, (cut - 4) / pntBytes + 1);
        EXPECT_EQ(static_cast<std::size_t>(s.Length()), kept);
    }
}

// A point whose range names one UV map twice is no point of a valid model, and the operations
// would hand the range on to the points they make: the record is refused. Long ranges are
// checked as short ones are.
TYPED_TEST(PointsTest, APointNamingAMapTwiceFails) {
    using T = TypeParam;
    for (int n : {2, 20}) {
        for (bool twice : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << (twice ? " twice" : " once"));
            Points<T> s;
            s.AddPoint(V<T>(0, 0, 0), 1);
            s.m_uvs.ReAlloc(n);
            for (int k = 0; k < n; ++k) s.m_uvs[k].m_map = k;
            if (twice) s.m_uvs[n - 1].m_map = 0;
            s.m_pnts[0].m_uv = Interval{0, n};
            MemBlock block;
            WriteStore(block, s);
            Points<T> back;
            MemBlockR r(block);
            EXPECT_EQ(back.Import(r, 2020), !twice);
        }
    }
    // Entries without a map (-1) name none: two of them are no map named twice.
    Points<T> s;
    s.AddPoint(V<T>(0, 0, 0), 1);
    s.m_uvs.ReAlloc(3);
    s.m_uvs[0].m_map = -1;
    s.m_uvs[1].m_map = 0;
    s.m_uvs[2].m_map = -1;
    s.m_pnts[0].m_uv = Interval{0, 3};
    MemBlock block;
    WriteStore(block, s);
    Points<T> back;
    MemBlockR r(block);
    EXPECT_TRUE(back.Import(r, 2020));
}

TYPED_TEST(PointsTest, DamagedCountsAndRangesFail) {
    using T = TypeParam;
    UvFixture<T> f;
    MemBlock block;
    WriteStore(block, f.s);
    std::vector<unsigned char> const good = PointsBytes(block);
    std::size_t const mAt = 4 + (3 * sizeof(T) + 8);
    auto damaged = [&good](std::size_t at, int value) {
        std::vector<unsigned char> b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    struct Case {
        char const* what;
        std::size_t at;
        int value;
    };
    Case const cases[] = {
        {"huge point count", 0, 0x7fffffff},
        {"point count one too many", 0, 2},
        {"huge UV count", mAt, 0x7fffffff},
        {"UV count one too many", mAt, 10},
        {"UV range past the list", 4 + 3 * sizeof(T), 8},           // first 8, count 2 of 9
        {"UV range count past the list", 4 + 3 * sizeof(T) + 4, 9}, // first 1, count 9
        {"UV range start past the list", 4 + 3 * sizeof(T), 100},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> const b = damaged(c.at, c.value);
        MemBlock part;
        PointsFill(part, b, b.size());
        Points<T> s;
        MemBlockR r(part);
        EXPECT_FALSE(s.Import(r, 2020));
        // Nothing was reserved beyond what the record's bytes could hold.
        EXPECT_LE(static_cast<std::size_t>(s.m_pnts.Capacity()), good.size() / (3 * sizeof(T)));
        EXPECT_LE(s.m_uvs.Capacity(), 9);
    }
    // A range that names no entry (start -1) is fine.
    std::vector<unsigned char> const none = damaged(4 + 3 * sizeof(T), -1);
    MemBlock part;
    PointsFill(part, none, none.size());
    Points<T> s;
    MemBlockR r(part);
    EXPECT_TRUE(s.Import(r, 2020));
}

TYPED_TEST(PointsTest, SurfaceTopologyScratch) {
    using T = TypeParam;
    ObjectArray<SurfPntTopo>& a = Pnt<T>::SurfPtM_Reset();
    a.AddEmptyM(4).m_self = 3;
    EXPECT_EQ(Pnt<T>::SurfPtM().Length(), 1);
    EXPECT_EQ(&Pnt<T>::SurfPtM_Reset(), &a);
    EXPECT_EQ(a.Length(), 0);
}

} // namespace

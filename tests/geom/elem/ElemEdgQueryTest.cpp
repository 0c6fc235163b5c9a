#include "LoopElem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class T>
class ElemEdgQueryTest : public ::testing::Test {
protected:
    Points<T> m_store;

    void SetUp() override {
        // A unit square (0 to 3), then points 4 and 5 off to the side.
        Vec3<T> const p[] = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0),
                             V(0, 1, 0), V(5, 5, 0), V(6, 5, 0)};
        for (Vec3<T> const& q : p) m_store.AddPoint(q, 6);
    }
    static Vec3<T> V(double x, double y, double z) { return Vec3<T>(T(x), T(y), T(z)); }
    static SurfEtp Used(int edg, int orient) {
        SurfEtp e;
        e.m_edg = edg;
        e.m_orient = e_CwAcw(orient);
        return e;
    }
};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(ElemEdgQueryTest, Reals);

template <class A>
std::vector<double> Values(A const& a) {
    std::vector<double> v;
    for (int k = 0; k < a.Length(); ++k) v.push_back(static_cast<double>(a[k]));
    return v;
}

TYPED_TEST(ElemEdgQueryTest, DivisionOfStraightAndSegmentEdges) {
    using T = TypeParam;
    LoopElem<T> q(this->m_store, {{0, 1, 2, 3}});
    DynamicArray<T> t;
    q.CalcNewtonIsoDivT(t, EdgTopo{}, 4, false);
    EXPECT_EQ(Values(t), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    q.CalcNewtonIsoDivT(t, EdgTopo{}, 4, true);
    EXPECT_EQ(Values(t), (std::vector<double>{0, 0.25, 0.5, 0.75}));
    q.CalcNewtonIsoDivT(t, EdgTopo{}, 0, false); // no division counts as one
    EXPECT_EQ(Values(t), (std::vector<double>{0, 1}));

    FixedLengthSeg<T> seg;
    q.m_seg = &seg;
    q.CalcNewtonIsoDivT(t, EdgTopo{}, 7, true); // the segment answers
    EXPECT_EQ(Values(t), (std::vector<double>{7}));
}

TYPED_TEST(ElemEdgQueryTest, PointOnAnOrientedEdge) {
    using T = TypeParam;
    LoopElem<T> q(this->m_store, {{0, 1, 2, 3}}); // clockwise, as triangles and quads are
    Vec3<T> p;
    q.CalcEdgPnt(p, this->Used(0, 0), T(0.25)); // the element's own sense: point 0 to point 1
    EXPECT_EQ(p, this->V(0.25, 0, 0));
    q.CalcEdgPnt(p, this->Used(0, 1), T(0.25)); // the other sense: point 1 to point 0
    EXPECT_EQ(p, this->V(0.75, 0, 0));
    q.CalcEdgPnt(p, this->Used(1, -1), T(0.25)); // -1: along the stored direction
    EXPECT_EQ(p, this->V(1, 0.25, 0));

    // An edge with a segment: the parameter is mirrored within the segment's range [1, 3].
    FixedLengthSeg<T> seg;
    seg.m_a = this->V(0, 0, 0);
    seg.m_b = this->V(0, 0, 4);
    q.m_seg = &seg;
    q.CalcEdgPnt(p, this->Used(0, 0), T(1.5));
    EXPECT_EQ(p, this->V(0, 0, 1));
    q.CalcEdgPnt(p, this->Used(0, 1), T(1.5));
    EXPECT_EQ(p, this->V(0, 0, 3));
    q.CalcEdgPnt(p, this->Used(0, -1), T(1.5));
    EXPECT_EQ(p, this->V(0, 0, 1));
}

TYPED_TEST(ElemEdgQueryTest, EdgeEndsAndDirections) {
    using T = TypeParam;
    LoopElem<T> q(this->m_store, {{0, 1, 2, 3}});
    EXPECT_EQ(q.EdgEndPnt(EdgTopo{-1, 0, 1}), 2);
    EXPECT_EQ(&q.EtpEndP(EdgTopo{-1, 0, 3}), &q.m_cps[0]);
    EXPECT_EQ(&q.SEtpStartP(this->Used(1, -1)), &q.m_cps[1]);
    EXPECT_EQ(&q.SEtpStartP(this->Used(1, 0)), &q.m_cps[1]);
    EXPECT_EQ(&q.SEtpStartP(this->Used(1, 1)), &q.m_cps[2]); // a clockwise edge used anticlockwise
    EXPECT_EQ(&q.SEtpEndP(this->Used(1, 1)), &q.m_cps[1]);
    EXPECT_EQ(&q.SEtpEndP(this->Used(1, -1)), &q.m_cps[2]);
    q.m_oriented = false; // no orientation: always the stored direction
    EXPECT_EQ(&q.SEtpStartP(this->Used(1, 1)), &q.m_cps[1]);

    DynamicArray<int> idx;
    idx.Add(9, 1);
    q.CalcEdgPnt(idx, EdgTopo{-1, 0, 3});
    EXPECT_EQ(Values(idx), (std::vector<double>{3, 0}));
}

TYPED_TEST(ElemEdgQueryTest, EdgeEndTangentsFromStoredPositions) {
    using T = TypeParam;
    LoopElem<T> q(this->m_store, {{0, 1, 2, 3}});
    q.m_cps[1].m_cp = this->V(9, 9, 9); // the cache is not read for a stored point
    Vec3<T> d;
    EXPECT_TRUE(q.CalcEdgLevTan(d, EdgTopo{-1, 0, 0}, e_Start, 0));
    EXPECT_EQ(d, this->V(1, 0, 0));
    EXPECT_TRUE(q.CalcEdgLevTan(d, EdgTopo{-1, 0, 1}, e_End, 0));
    EXPECT_EQ(d, this->V(0, 1, 0));
    EXPECT_TRUE(q.CalcEdgLevTan(d, EdgTopo{-1, 0, 1}, e_Start, 40)); // clamped to the far end
    EXPECT_EQ(d, this->V(0, 1, 0));
    EXPECT_TRUE(q.CalcEdgLevTan(d, EdgTopo{-1, 0, 1}, e_End, 40));
    EXPECT_EQ(d, this->V(0, 1, 0));

    LoopElem<T> flat(this->m_store, {{4, 4, 5}});
    EXPECT_FALSE(flat.CalcEdgLevTan(d, EdgTopo{-1, 0, 0}, e_Start, 0));
    EXPECT_EQ(d, this->V(0, 0, 0));

    // A reference without a stored point gives its own position.
    LoopElem<T> free(this->m_store, {{-1, 5, 4}});
    free.m_cps[0].m_cp = this->V(6, 4, 0);
    EXPECT_TRUE(free.CalcEdgLevTan(d, EdgTopo{-1, 0, 0}, e_Start, 0));
    EXPECT_EQ(d, this->V(0, 1, 0));
}

TYPED_TEST(ElemEdgQueryTest, FindTheEdgeJoiningTwoReferences) {
    using T = TypeParam;
    LoopElem<T> q(this->m_store, {{0, 1, 2, 3}});
    q.m_elem_i = 6;
    PntPos<T> a;
    PntPos<T> b;
    a.AllocCpPnt(this->V(0, 0, 0), 2);
    b.AllocCpPnt(this->V(0, 0, 0), 3);
    EdgTopo e;
    e_FwdRev dir = e_Rev;
    ASSERT_TRUE(q.FindEdge(e, dir, a, b));
    EXPECT_TRUE(e.IsEqualEdg(EdgTopo{6, 0, 2}));
    EXPECT_EQ(dir, e_Fwd);
    ASSERT_TRUE(q.FindEdge(e, dir, b, a));
    EXPECT_EQ(dir, e_Rev);
    EXPECT_EQ(e.m_edg, 2);

    b.m_refresh = 0; // another refresh state: another point
    EXPECT_FALSE(q.FindEdge(e, dir, a, b));
    EXPECT_TRUE(e.IsEqualEdg(EdgTopo{6, 0, 0}));
    PntPos<T> free;
    free.AllocCp(this->V(1, 1, 0));
    EXPECT_FALSE(q.FindEdge(e, dir, a, free));
}

TYPED_TEST(ElemEdgQueryTest, ArcLengthCachesBuiltOnce) {
    using T = TypeParam;
    LoopElem<T> q(this->m_store, {{0, 1, 2}});
    q.AllocLength(); // straight edges: nothing to build
    FixedLengthSeg<T> seg;
    q.m_seg = &seg;
    q.AllocLength();
    EXPECT_EQ(seg.m_alloc_calls, 1); // the first edge builds it, the others find it built
    EXPECT_TRUE(seg.m_has_len);
}

TYPED_TEST(ElemEdgQueryTest, PointMembership) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    LoopElem<T> q(s, {{0, 1, 2, 3}});
    LoopElem<T> side(s, {{2, 4, 5}});
    DynamicArray<bool> flags(6);
    for (int k = 0; k < 6; ++k) flags[k] = k == 4;
    EXPECT_FALSE(q.IsPntBool(flags));
    EXPECT_TRUE(side.IsPntBool(flags));
    DynamicArray<bool> shortFlags(2);
    shortFlags[0] = shortFlags[1] = false;
    EXPECT_FALSE(side.IsPntBool(shortFlags)); // points beyond the array are not flagged

    // Point 2 is used by elements 0 (q) and 1 (side).
    s.m_topo.Add(PntTopo{{0, 0, 2}, 0}, 2);
    s.m_topo.Add(PntTopo{{1, 0, 0}, 0}, 2);
    s.m_pnts[2].m_topo = Interval{0, 2};
    EXPECT_TRUE(q.IsConnected(1));
    EXPECT_FALSE(q.IsConnected(3));

    // UV maps of the first control point: its own, then its stored point's.
    s.AddOrChange_PntUv(s.m_pnts[0].m_uv, Vec2<T>(T(0), T(0)), 3, 2);
    s.AddOrChange_PntUv(q.m_cps[0].m_uv, Vec2<T>(T(0), T(0)), 5, 2);
    DynamicArray<unsigned int> maps;
    q.CalcElemUvMapI(maps);
    EXPECT_EQ(Values(maps), (std::vector<double>{5, 3}));
}

TYPED_TEST(ElemEdgQueryTest, CornerOrderAcrossElements) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    // Two clockwise squares sharing the edge between stored points 1 and 2.
    Container<Element<T>> elems;
    auto add = [&elems](Element<T>* e) {
        e->m_elem_i = elems.Length();
        elems.m_items = MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity, e, 2);
    };
    add(new LoopElem<T>(s, {{0, 1, 2, 3}}));
    add(new LoopElem<T>(s, {{1, 4, 5, 2}}));
    PntTopo a{{0, 0, 1}, 0}; // element 0 at stored point 1
    PntTopo b{{0, 0, 1}, 1}; // element 0, edge 1 end: stored point 2
    EXPECT_TRUE(Element<T>::IsPtCornAcw(elems, a, b));
    EXPECT_FALSE(Element<T>::IsPtCornAcw(elems, b, a));
    PntTopo other{{1, 0, 0}, 0};
    EXPECT_FALSE(Element<T>::IsPtCornAcw(elems, a, other)); // different elements
    PntTopo missing{{5, 0, 0}, 0};
    EXPECT_FALSE(Element<T>::IsPtCornAcw(elems, missing, missing));

    // From point 1: a step in element 0 reaches point 2; in element 1, stepped backward from
    // its edge 3 end (point 1), it reaches point 2 as well.
    PntTopo c{{1, 0, 3}, 1};
    EXPECT_EQ(elems[1]->Pnt(c), 1);
    EXPECT_TRUE(Element<T>::IsPtCornShaEdgAcw(elems, a, c));
    PntTopo d{{1, 0, 1}, 0}; // element 1 at point 4: its backward step stays at point 4
    EXPECT_FALSE(Element<T>::IsPtCornShaEdgAcw(elems, a, d));
    EXPECT_FALSE(Element<T>::IsPtCornShaEdgAcw(elems, a, missing));
}

} // namespace

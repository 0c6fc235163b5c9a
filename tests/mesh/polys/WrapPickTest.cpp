#include "tests/scene/SceneKit.h"

#include "geom/elem/PolPick.h"

#include <gtest/gtest.h>

namespace {

class WrapPickFixture : public ::testing::Test {
protected:
    void SetUp() override { SceneKitRegisterKitClasses(); }
};

double const c_wp_big = std::numeric_limits<double>::max();

PolPick<double> WrapPickPol(int item, int edg = -1) {
    return PolPick<double>(item, edg == -1 ? -1 : 0, edg, -1, c_wp_big,
                           V3(c_wp_big, c_wp_big, c_wp_big));
}

// Two unit squares sharing the edge from (1, 0) to (1, 1): polygon 0 on the left, 1 on the
// right, over shared points.
struct WrapPickTwoSquares {
    KitScene s;
    KitGObj obj;
    KitWrap node{s, &obj};
    WrapPickTwoSquares() {
        Points<double>& p = obj.m_polys.m_pnts;
        for (V3 const& v :
             {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)})
            p.AddPoint(v, 8);
        obj.AddPolIdx({0, 1, 2, 3});
        obj.AddPolIdx({1, 4, 5, 2});
    }
    SSlave<Wrap> Ref() { return SSlave<Wrap>(node); }
};

} // namespace

TEST_F(WrapPickFixture, PickOnAPolygonLapsesWhenItsPointListChanges) {
    WrapPickTwoSquares t;
    WrapPick pick(WrapPickPol(0), t.Ref());
    EXPECT_EQ(pick.m_wrap.GetObj(), &t.node);
    EXPECT_NE(pick.m_crc, 0u);
    EXPECT_TRUE(pick.IsValidSnap());
    // Moving a point keeps the indices: still the same geometry.
    t.obj.m_polys.m_pnts.m_pnts[2].m_pos = V3(1.5, 1.5, 0);
    EXPECT_TRUE(pick.IsValidSnap());
    // Another point list: the pick no longer denotes it.
    t.obj.m_polys.m_pols[0]->m_polPnt[3] = 5;
    EXPECT_FALSE(pick.IsValidSnap());
    t.obj.m_polys.m_pols[0]->m_polPnt[3] = 3;
    EXPECT_TRUE(pick.IsValidSnap());
    // The node going invalid or away ends the pick's validity too.
    t.node.m_valid = false;
    EXPECT_FALSE(pick.IsValidSnap());
}

TEST_F(WrapPickFixture, CheckValueIsTheCrcOfIndexAndPointList) {
    WrapPickTwoSquares t;
    WrapPick pick(WrapPickPol(1), t.Ref());
    // Polygon 1: index 1, then points 1, 4, 5, 2, each as four little-endian bytes.
    unsigned char const bytes[] = {1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(pick.m_crc, Crc64(reinterpret_cast<char const*>(bytes), sizeof(bytes)));
    // An index outside the polygons hashes nothing.
    WrapPick out(WrapPickPol(9), t.Ref());
    EXPECT_EQ(out.m_crc, 0u);
    EXPECT_FALSE(out.IsValidSnap());
}

TEST_F(WrapPickFixture, PickOnANodeWithoutGeometryHasNoNode) {
    KitScene s;
    KitWrap bare(s, static_cast<Choice*>(nullptr));
    WrapPick pick(WrapPickPol(0), SSlave<Wrap>(bare));
    EXPECT_EQ(pick.m_wrap.GetObj(), nullptr);
    EXPECT_EQ(pick.m_crc, 0u);
    EXPECT_FALSE(pick.IsValidSnap());
    WrapPick other(WrapPickPol(3), SSlave<Wrap>());
    EXPECT_TRUE(pick.IsEqualWrapPick(other)); // both without node
}

TEST_F(WrapPickFixture, SharedPolygonOfTwoPicks) {
    WrapPickTwoSquares t;
    // Edges on the shared edge from either side: edge 1 of polygon 0, edge 3 of polygon 1.
    WrapPick a(WrapPickPol(0, 1), t.Ref());
    WrapPick b(WrapPickPol(1, 3), t.Ref());
    std::unique_ptr<WrapPick> shared(WrapPick::CalcSharedPol(a, b));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GPick()->ItemI(), 0);
    EXPECT_FALSE(shared->GPick()->IsPolEdgI());
    EXPECT_TRUE(shared->IsValidSnap());
    // Two picks on the same polygon give that polygon.
    WrapPick c(WrapPickPol(1), t.Ref());
    WrapPick d(WrapPickPol(1, 0), t.Ref());
    shared.reset(WrapPick::CalcSharedPol(c, d));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GPick()->ItemI(), 1);
    // Polygon 0's edge 3 (x = 0) and polygon 1's interior share nothing.
    WrapPick e(WrapPickPol(0, 3), t.Ref());
    EXPECT_EQ(WrapPick::CalcSharedPol(e, c), nullptr);
    // Different nodes, or a pick that is no polygon pick, give nothing.
    WrapPickTwoSquares u;
    WrapPick f(WrapPickPol(0), u.Ref());
    EXPECT_EQ(WrapPick::CalcSharedPol(a, f), nullptr);
    WrapPick g(PntPick<double>(0), t.Ref());
    EXPECT_EQ(WrapPick::CalcSharedPol(a, g), nullptr);
}

TEST_F(WrapPickFixture, CopiesCarryNodeFramePickAndCheckValue) {
    WrapPickTwoSquares t;
    WrapPick framed(WrapPickPol(0), t.Ref());
    framed.m_cs.m_obj = new CSys<double>(Wrap::AxisSwapCSys());
    WrapPick plain(WrapPickPol(1), t.Ref());
    std::unique_ptr<WrapPick> copy(framed.Clone());
    ASSERT_NE(copy->m_cs.m_obj, nullptr);
    EXPECT_NE(copy->m_cs.m_obj, framed.m_cs.m_obj);
    EXPECT_EQ(copy->m_crc, framed.m_crc);
    EXPECT_TRUE(copy->IsEqualWrap(t.Ref()));
    // Copying a frameless pick into a framed one leaves no frame.
    copy->Copy(plain);
    EXPECT_EQ(copy->m_cs.m_obj, nullptr);
    EXPECT_EQ(copy->GPick()->ItemI(), 1);
    EXPECT_EQ(copy->m_crc, plain.m_crc);
    // The picked polygon of a valid pick.
    EXPECT_EQ(plain.PolC(), t.obj.m_polys.m_pols[1]);
}

TEST_F(WrapPickFixture, NurbsPicksLapseWithTheElementBoxButPointPicksDoNot) {
    KitScene s;
    auto* w = new KitWrap(s, static_cast<Choice*>(nullptr));
    std::unique_ptr<KitWrap> own(w);
    w->m_kind = 3; // a platform NURBS node
    w->m_platfModel.m_obj = SceneKitTriangles(3);
    auto* sb = static_cast<NurbsSnapBuff*>(w->SnapBuffDefer());
    sb->RefreshSnapNurbs();
    ASSERT_NE(sb->SnapCopyC(), nullptr);
    WrapPick elem(WrapPickPol(1), SSlave<Wrap>(*w));
    WrapPick pnt(PntPick<double>(1), SSlave<Wrap>(*w));
    EXPECT_TRUE(elem.IsValidSnap());
    EXPECT_TRUE(pnt.IsValidSnap());
    // The platform's data changes: element 1 moves.
    w->m_platfModel.ResetObj();
    w->m_platfModel.m_obj = SceneKitTriangles(3, 1);
    w->m_dataCnt = 1;
    sb->RefreshSnapNurbs();
    EXPECT_FALSE(elem.IsValidSnap());
    EXPECT_TRUE(pnt.IsValidSnap());
    WrapPick out(PntPick<double>(7), SSlave<Wrap>(*w));
    EXPECT_FALSE(out.IsValidSnap());
}

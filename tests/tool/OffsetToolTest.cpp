// The offset edit tool: one zone per accepted edge with a value handle at the edge's middle; a
// shared surface edge is one zone whichever side is picked (and removed from either side);
// the angle threshold refuses flat and open edges and drops zones when raised; the exported
// parameter selection; the value range of the handles; the tags and the cell identities.

#include "EditToolKit.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/PolPick.h"
#include "scene/HVal.h"
#include "tool/OffsetTool.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <numbers>

namespace {

class OffsetToolTest : public ::testing::Test {
protected:
    void SetUp() override { EditKitRegister(); }
    void TearDown() override { Cell::FreeCellTable(); }
};

constexpr f_SnapMask c_ot_mask = f_SnapMask(0x2440);
constexpr f_SnapMask c_ot_ctrl = f_SnapMask(0x108);

// Element 0: a two-segment polyline along z = -2; element 1: the unit quad in z = 0; element 2
// its flat neighbour along x = 1 (Q1 edge 1 is Q2 edge 3); element 3 a wall standing on Q1's
// edge 2 (y = 1), Q3 edge 0.
std::unique_ptr<Nurbs<double>> OtModel() {
    auto m = std::make_unique<Nurbs<double>>();
    DynamicArray<int> c;
    for (EV3 const& p : {EV3(0, 0, -2), EV3(1, 0, -2), EV3(3, 0, -2)})
        c.Add(m->m_points.AddPoint(p, 8), 4);
    EditAddElem(*m, new NurbsCurve<double>(m->m_points, c, false));
    auto pt = [&m](EV3 const& p) {
        for (int k = 0; k < m->m_points.Length(); ++k)
            if (m->m_points.m_pnts[k].m_pos.Dist(p) < 1e-12) return k;
        return m->m_points.AddPoint(p, 8);
    };
    auto quad = [&](EV3 a, EV3 b, EV3 cc, EV3 d) {
        EditAddElem(*m,
                    new Quad<double>(m->m_points, nullptr, Vec4<int>(pt(a), pt(b), pt(cc), pt(d))));
    };
    quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    quad({1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0});
    quad({0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1});
    m->AllocPntTopo();
    return m;
}

GeomPick<double>* OtEdg(int quad, int edg) {
    return new PolPick<double>(quad, 0, edg, -1, 0.5, EV3());
}
GeomPick<double>* OtSeg(int seg) {
    return new CurPick<double>(0, seg, -1, 0.5);
}

OffsetZone const& OtZone(OffsetTool const& t, int j) {
    return static_cast<OffsetZone const&>(*t.ZonesC(0)[j]);
}

// The live handles the tool lists.
int OtHnds(OffsetTool const& t) {
    int n = 0;
    for (int k = 0; k < t.m_hnds.Length(); ++k)
        if (t.m_hnds[k]->GetObj() != nullptr) ++n;
    return n;
}

int OtZoneCount(OffsetTool const& t) {
    return t.ZoneListCount() == 0 ? 0 : t.ZonesC(0).Length();
}

// An option cell holding the angle threshold the tool is bound to.
struct OtThresh {
    HCell cell;
    explicit OtThresh(double v) { cell.AddTag("AngleThresh", new DblCell(v)); }
    Tag& TagM() { return static_cast<Tag&>(cell.TagM(0)); }
    void Set(double v) { static_cast<DblCell*>(cell.TagM(0).GetDirt())->Ini(v); }
};

// The members of an edge parameter selection that the export fills (the operations' selection
// lives above the tools; the servers' tests export into it).
struct OtSel {
    struct Intr {
        int m_edge = 0;
        int m_reserved = 0;
        int m_start = 0;
        int m_count = 0;
    };
    DynamicArray<SurfEtp> m_edges;
    DynamicArray<Intr> m_intrs;
    DynamicArray<double> m_values;
    int allocs = 0;
    void AllocEtpMem(int, int, int) { ++allocs; }
};

} // namespace

TEST_F(OffsetToolTest, IdentitiesAndTags) {
    EXPECT_EQ(OffsetTool::BaseCellSKeyStat(), EditTool::c_skey);
    EXPECT_EQ(OffsetZone::BaseCellSKeyStat(), Zone::c_skey);
    // Made by key they are bare tagged cells: a tool needs its model, a zone its tool.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(OffsetTool::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->CellSKey(), HCell::c_skey);
    EXPECT_TRUE(Cell::IsSKeyInherited(OffsetZone::c_skey, Zone::c_skey));

    auto m = OtModel();
    OffsetTool t(*m, c_ot_mask, c_ot_ctrl, ValType::e_RngPositive);
    ASSERT_EQ(t.TagCount(), 7);
    EXPECT_STREQ(t.TagC(6).m_name.Str(), "DistValType");
    t.AllocTags();
    EXPECT_EQ(t.TagCount(), 7);
    ValType* vt = t.DistValTypeM();
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt->Type(), ValType::e_KindDist);
    EXPECT_EQ(vt->Adjust(), ValType::e_AdjAlways);
    EXPECT_EQ(vt->Range(), ValType::e_RngPositive);
    EXPECT_EQ(t.PickMask(), c_ot_mask);
    EXPECT_EQ(t.PickMaskCtrl(), c_ot_ctrl);
}

TEST_F(OffsetToolTest, EveryEdgeIsOneZoneWithItsHandleAtTheMiddle) {
    auto m = OtModel();
    OffsetTool t(*m, c_ot_mask, c_ot_ctrl, ValType::e_RngNone);
    EditFeed(t, {OtSeg(1), OtEdg(1, 1)});
    ASSERT_EQ(OtZoneCount(t), 2);

    OffsetZone const& cur = OtZone(t, 0);
    EXPECT_EQ(cur.m_edge.m_elem, 0);
    EXPECT_EQ(cur.m_edge.m_edg, 1);
    EXPECT_EQ(cur.m_sha.m_elem, -1) << "a curve edge has no twin";
    EXPECT_EQ(cur.m_angle.x, DBL_MAX);
    EXPECT_EQ(cur.m_angle.y, -DBL_MAX);
    ASSERT_EQ(cur.m_hnds.Length(), 1);
    EXPECT_LT(cur.m_hnds[0]->GetObj()->m_pos.Dist(EV3(2, 0, -2)), 1e-12);

    OffsetZone const& sur = OtZone(t, 1);
    EXPECT_EQ(sur.m_sha.m_elem, 2);
    EXPECT_EQ(sur.m_sha.m_edg, 3);
    EXPECT_NEAR(sur.m_angle.y, 0.0, 1e-12) << "coplanar neighbours";
    EXPECT_LT(sur.m_hnds[0]->GetObj()->m_pos.Dist(EV3(1, 0.5, 0)), 1e-12);
    EXPECT_EQ(OtHnds(t), 2);

    // The twin is the same edge: it is held ...
    e_Bool flag = -1;
    std::unique_ptr<GeomPick<double>> twin(OtEdg(2, 3));
    EXPECT_EQ(sur.CalcPickUsability(*twin, flag), e_PickUseHeld);
    EXPECT_EQ(const_cast<OffsetZone&>(sur).RemPick(*twin), 0);
    // ... so a click on it removes the zone,
    EditFeed(t, {OtEdg(2, 3)});
    t.CleanUpPickHnd();
    ASSERT_EQ(OtZoneCount(t), 1);
    EXPECT_EQ(OtZone(t, 0).m_edge.m_elem, 0);
    EXPECT_EQ(OtHnds(t), 1);
    // ... and a gesture over both sides makes one zone.
    EditFeed(t, {OtEdg(2, 3), OtEdg(1, 1)});
    ASSERT_EQ(OtZoneCount(t), 2);
    EXPECT_EQ(OtZone(t, 1).m_edge.m_elem, 2);
    EXPECT_EQ(OtZone(t, 1).m_sha.m_elem, 1);
}

TEST_F(OffsetToolTest, PicksOfNoEdgeAreRefused) {
    auto m = OtModel();
    OffsetTool t(*m, c_ot_mask, c_ot_ctrl, ValType::e_RngNone);
    e_Bool flag = -1;
    PolPick<double> face(1, -1, -1, -1, 0.5, EV3());
    EXPECT_EQ(t.AddPickToZones(0, face, flag, 4), -1);
    EXPECT_EQ(flag, 1);
    flag = -1;
    PolPick<double> none(1, 0, 7, -1, 0.5, EV3());
    EXPECT_EQ(t.AddPickToZones(0, none, flag, 4), -1);
    EXPECT_EQ(OtZoneCount(t), 0);
    // A zone built from such a pick by another caller stays empty.
    OffsetZone z(t, 0, face, static_cast<Tag&>(t.TagM(OffsetTool::c_tag_dist_val_type)));
    EXPECT_TRUE(z.IsEmpty());
    EXPECT_EQ(z.SegC(), nullptr);
    EXPECT_EQ(z.m_hnds.Length(), 0);
}

TEST_F(OffsetToolTest, TheThresholdRefusesFlatAndOpenEdgesAndDropsZonesWhenRaised) {
    auto m = OtModel();
    OffsetTool t(*m, c_ot_mask, c_ot_ctrl, ValType::e_RngPositive);
    OtThresh th(std::numbers::pi / 180.0);
    t.SetAngleThresh(th.TagM());
    EXPECT_TRUE(t.IsAngleThresh());
    // Flat neighbours, an open edge and a curve segment are refused; the fold is taken.
    EditFeed(t, {OtEdg(1, 1), OtEdg(1, 0), OtSeg(0), OtEdg(1, 2)});
    ASSERT_EQ(OtZoneCount(t), 1);
    EXPECT_EQ(OtZone(t, 0).m_edge.m_edg, 2);
    EXPECT_EQ(OtZone(t, 0).m_sha.m_elem, 3);
    EXPECT_NEAR(OtZone(t, 0).m_angle.y, std::numbers::pi / 2, 1e-9);
    EXPECT_TRUE(OffsetZone::IsShaEdgPickUsable(*m, 1.5, PolPick<double>(3, 0, 0, -1, 0.5, EV3())));
    EXPECT_FALSE(OffsetZone::IsShaEdgPickUsable(*m, 1.6, PolPick<double>(3, 0, 0, -1, 0.5, EV3())));

    t.Refresh();
    EXPECT_EQ(OtZoneCount(t), 1) << "an unchanged threshold drops nothing";
    th.Set(2.0);
    t.Refresh();
    EXPECT_EQ(OtZoneCount(t), 0);
    EXPECT_EQ(OtHnds(t), 0);
}

TEST_F(OffsetToolTest, TheSelectionCarriesEachZonesValueOncePerSamplingPoint) {
    auto m = OtModel();
    OffsetTool t(*m, c_ot_mask, c_ot_ctrl, ValType::e_RngNone);
    EditFeed(t, {OtSeg(0), OtEdg(1, 1)});
    ASSERT_EQ(OtZoneCount(t), 2);
    t.ZonesM(0)[0]->SetValues(0.2);
    t.ZonesM(0)[1]->SetValues(-0.5);
    OtSel sel;
    t.ExportParamSel(0, sel);
    EXPECT_EQ(sel.allocs, 1);
    ASSERT_EQ(sel.m_edges.Length(), 2);
    EXPECT_EQ(sel.m_edges[0].m_elem, 0);
    EXPECT_EQ(sel.m_edges[1].m_elem, 1);
    EXPECT_EQ(sel.m_edges[1].m_edg, 1);
    ASSERT_EQ(sel.m_intrs.Length(), 2);
    EXPECT_EQ(sel.m_intrs[0].m_edge, 0);
    EXPECT_EQ(sel.m_intrs[0].m_reserved, -1);
    EXPECT_EQ(sel.m_intrs[0].m_start, 0);
    EXPECT_EQ(sel.m_intrs[0].m_count, 2);
    EXPECT_EQ(sel.m_intrs[1].m_start, 2);
    EXPECT_EQ(sel.m_intrs[1].m_count, 2);
    ASSERT_EQ(sel.m_values.Length(), 4);
    EXPECT_EQ(sel.m_values[0], 0.2);
    EXPECT_EQ(sel.m_values[1], 0.2);
    EXPECT_EQ(sel.m_values[2], -0.5);
    EXPECT_EQ(sel.m_values[3], -0.5);
}

TEST_F(OffsetToolTest, TheRangeLimitsTheValues) {
    auto m = OtModel();
    for (int range : {ValType::e_RngNone, ValType::e_RngPositive}) {
        OffsetTool t(*m, c_ot_mask, c_ot_ctrl, range);
        EditFeed(t, {OtSeg(0)});
        ASSERT_EQ(OtZoneCount(t), 1);
        t.SetValues(-3.0);
        EXPECT_EQ(OtZone(t, 0).Offset(), range == ValType::e_RngNone ? -3.0 : 0.0) << range;
        // A copy keeps the edge and the value, with a handle of its own.
        std::unique_ptr<Zone> copy(OtZone(t, 0).Clone());
        auto const& c = static_cast<OffsetZone const&>(*copy);
        EXPECT_EQ(c.m_edge.m_elem, 0);
        EXPECT_EQ(c.Offset(), OtZone(t, 0).Offset());
        ASSERT_EQ(c.m_hnds.Length(), 1);
        EXPECT_NE(c.m_hnds[0]->GetObj(), OtZone(t, 0).m_hnds[0]->GetObj());
    }
}

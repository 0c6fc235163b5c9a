// Selection zones and the segment, surface and quad edit tools on small models with known
// answers: zones copy themselves for gestures, answer foreign picks with -1, merge connected
// surfaces into one zone (the answered index pointing at the zone that holds the pick), export
// offsets with their threshold, and quad zones grow only to full rectangles.

#include "EditToolKit.h"

#include "../mesh/polys/NSurfKit.h"
#include "../snap/SnapCoreKit.h"
#include "cell/Tag.h"
#include "geom/curve/BaseCurve.h"
#include "geom/elem/PolPick.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/NSurf.h"
#include "scene/HVal.h"
#include "snap/CSnap.h"
#include "tool/QuadZone.h"

#include <gtest/gtest.h>

namespace {

class EditZones : public ::testing::Test {
protected:
    void SetUp() override { EditKitRegister(); }
    void TearDown() override { Cell::FreeCellTable(); }
};

V3 const c_unset(c_pick_unset<double>, c_pick_unset<double>, c_pick_unset<double>);

// A whole-polygon pick of element (or polygon) i.
PolPick<double> EditPolPick(int i) {
    return PolPick<double>(i, -1, -1, -1, c_pick_unset<double>, c_unset);
}

// A snapping engine over curves: curve 0 (0,0)-(1,0)-(1,1), curve 1 (5,0)-(6,0); and a row of
// unit four-sided surfaces along x (three unless told), each sharing an edge with the next,
// with their topology.
struct EditEngine {
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;

    explicit EditEngine(int surfaces = 3) {
        mem.AddCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, false);
        mem.AddCurve({{5, 0, 0}, {6, 0, 0}}, false);
        mem.Load();
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
        Polys& ps = snap->m_polys;
        DynamicGrid<int> const pts = nsk::AddGridPoints(ps.m_pnts, surfaces + 1, 2);
        for (int x = 0; x < surfaces; ++x) {
            DynamicGrid<int> const ids =
                nsk::Ids({{pts[x][0], pts[x][1]}, {pts[x + 1][0], pts[x + 1][1]}});
            ZoneContAdd(ps.m_surfs, static_cast<Surf*>(nsk::MakeNSurf(ps.m_pnts, ids)));
        }
        ps.m_surfTopo.Reset();
        ps.m_surfTopo.AllocPntSurfI();
        ps.m_surfTopo.AllocEdges();
    }
};

} // namespace

// ---- Zones -------------------------------------------------------------------------------------

TEST_F(EditZones, SegmentZoneAnswersForeignPicksWithMinusOne) {
    auto m = EditCurveRow(2);
    EditTool tool(*m);
    CurPick<double> const p(0, 0, 0, 0.5);
    SegZone z(tool, 0, p);
    EXPECT_EQ(z.RemPick(CurPick<double>(1, 0, 0, 0.5)), -1) << "another curve";
    EXPECT_EQ(z.RemPick(CurPick<double>(0, 1, 0, 0.5)), -1) << "another segment";
    EXPECT_EQ(z.RemPick(EditPolPick(0)), -1) << "another kind";
    e_Bool flag = -1;
    EXPECT_EQ(z.CalcPickUsability(CurPick<double>(0, 0, 1, 0.9), flag), e_PickUseHeld);
    EXPECT_EQ(z.CalcPickUsability(CurPick<double>(1, 0, 1, 0.9), flag), e_PickUseNone);
    EXPECT_EQ(z.RemPick(CurPick<double>(0, 0, 1, 0.2)), 0) << "the same segment empties it";
    // The zone's control points are its segment's ends.
    VectorArray<Vec3<double>, double> cps;
    EXPECT_TRUE(z.ExportCP(cps));
    ASSERT_EQ(cps.Length(), 2);
    EXPECT_EQ(cps[0], EV3(0, 0.5, 0));
    EXPECT_EQ(cps[1], EV3(0.8, 0.5, 0));
    Vec3<double> end;
    ASSERT_TRUE(z.CalcEndCp(end));
    EXPECT_EQ(end, EV3(0, 0.5, 0));
}

TEST_F(EditZones, RemovingAForeignPickChangesNoZone) {
    // A removal gesture whose picks lie in no zone leaves every zone and reports no change.
    auto m = EditCurveRow(3);
    EditTool tool(*m);
    tool.AddZone(0, new SegZone(tool, 0, CurPick<double>(0, 0, 0, 0.5)));
    tool.AddZone(0, new SegZone(tool, 0, CurPick<double>(1, 0, 0, 0.5)));
    Container<GeomPick<double>> picks;
    ZoneContAdd(picks, static_cast<GeomPick<double>*>(new CurPick<double>(1, 0, 0, 0.5)));
    DynamicArray<int> pickZone(1);
    pickZone[0] = 1;
    EXPECT_TRUE(tool.RemPicksFromZones(0, pickZone, picks, Interval{0, 1}));
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0}));
    // Curve 1 is gone: removing it again touches nothing.
    EXPECT_FALSE(tool.RemPicksFromZones(0, pickZone, picks, Interval{0, 1}));
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0}));
}

TEST_F(EditZones, EveryZoneKindClonesItself) {
    auto m = EditQuadGrid(3, 1);
    ExtrSurfTool tool(*m, ValType::e_KindDist);
    Tag& type = static_cast<Tag&>(tool.TagM(ExtrSurfTool::e_TagHndValType));

    SurfZone surf(tool, 0, EditPolPick(0), type);
    surf.AddPick(EditPolPick(1));
    surf.SetValues(0.75);
    std::unique_ptr<Zone> sc(surf.Clone());
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(sc->CellSKey(), SurfZone::c_skey);
    auto& s2 = static_cast<SurfZone&>(*sc);
    EXPECT_EQ(s2.PickCount(), 2);
    EXPECT_DOUBLE_EQ(s2.Value(), 0.75);
    ASSERT_EQ(s2.m_hnds.Length(), 1);
    EXPECT_NE(s2.m_hnds[0]->GetObj(), surf.m_hnds[0]->GetObj()) << "a handle of its own";
    EXPECT_EQ(s2.m_hnds[0]->GetObj()->m_pos, EV3(0.5, 0.5, 0));
    // The copy's value is its own.
    s2.SetValues(2.0);
    EXPECT_DOUBLE_EQ(surf.Value(), 0.75);

    SegZone seg(tool, 0, CurPick<double>(0, 0, 1, 0.5));
    std::unique_ptr<Zone> gc(seg.Clone());
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(static_cast<SegZone&>(*gc).PickC()->EdgPntI(), 1);

    QuadSurfTool qt(*m);
    QuadZone quad(qt, 0, EditPolPick(0));
    quad.AddPick(EditPolPick(2));
    ASSERT_EQ(quad.m_grid.CountU(), 3);
    std::unique_ptr<Zone> qc(quad.Clone());
    ASSERT_NE(qc, nullptr);
    auto const& q2 = static_cast<QuadZone const&>(*qc);
    ASSERT_EQ(q2.m_grid.CountU(), 3);
    ASSERT_EQ(q2.m_grid.CountV(), 1);
    // The grid's first coordinate counts the kernel's anticlockwise steps, which run against
    // world x here: its rows hold quads 2, 1, 0.
    for (int u = 0; u < 3; ++u) EXPECT_EQ(q2.m_grid[u][0].m_down.m_elem, 2 - u);
    // A clone's handles stay out of the tool's list until the tool puts the clone back.
    int const listed = tool.m_hnds.Length();
    std::unique_ptr<Zone> again(surf.Clone());
    EXPECT_EQ(tool.m_hnds.Length(), listed);
}

TEST_F(EditZones, SurfaceZoneMovesItsHandleAndEmpties) {
    auto m = EditQuadGrid(3, 1);
    ExtrSurfTool tool(*m, ValType::e_KindDist);
    Tag& type = static_cast<Tag&>(tool.TagM(ExtrSurfTool::e_TagHndValType));
    SurfZone z(tool, 0, EditPolPick(0), type);
    EXPECT_EQ(z.AddPick(EditPolPick(2)), -1) << "quad 2 does not touch quad 0";
    EXPECT_EQ(z.AddPick(EditPolPick(1)), 1);
    EXPECT_EQ(z.AddPick(EditPolPick(2)), 2);
    EXPECT_EQ(z.RemPick(EditPolPick(7)), -1);
    EXPECT_EQ(z.RemPick(EditPolPick(0)), 2);
    // The last pick took the removed one's place: the handle sits at quad 2's centre now.
    EXPECT_EQ(z.m_hnds[0]->GetObj()->m_pos, EV3(2.5, 0.5, 0));
    EXPECT_EQ(z.RemPick(EditPolPick(2)), 1);
    EXPECT_EQ(z.m_hnds[0]->GetObj()->m_pos, EV3(1.5, 0.5, 0));
    EXPECT_EQ(z.RemPick(EditPolPick(1)), 0);
    // Control points: the model's elements.
    SurfZone w(tool, 0, EditPolPick(1));
    VectorArray<Vec3<double>, double> cps;
    w.ExportCP(cps);
    EXPECT_EQ(cps.Length(), 4);
    BBox<double> box;
    w.CalcBox(box);
    EXPECT_EQ(box.min, EV3(1, 0, 0));
    EXPECT_EQ(box.max, EV3(2, 1, 0));
}

// ---- Surface tools -----------------------------------------------------------------------------

TEST_F(EditZones, GroupingMergesZonesAndAnswersTheIndexAfterTheRemoval) {
    // Quads 0, 1, 2 in a row: A = 0, C = 2 (apart), then B = 1 touching both.
    auto m = EditQuadGrid(3, 1);
    ExtrSurfTool tool(*m, ValType::e_KindDist);
    e_Bool flag = -1;
    EXPECT_EQ(tool.AddPickToZones(0, EditPolPick(0), flag, 1), 0);
    EXPECT_EQ(tool.AddPickToZones(0, EditPolPick(2), flag, 1), 1);
    ASSERT_EQ(tool.ZonesC(0).Length(), 2);
    // B joins A's zone (0), which C's zone (1) then absorbs: one zone is left, at index 0.
    int const z = tool.AddPickToZones(0, EditPolPick(1), flag, 1);
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(z, 0) << "the index of the zone holding B after A's zone left the list";
    std::vector<int> items = EditZoneItems(tool)[0];
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tool.ResetEmptyHnds(), 1) << "the merged zone's handle is gone";

    // Through the tool's distribution, B's pick is recorded in a zone that exists.
    ExtrSurfTool t2(*m, ValType::e_KindDist);
    EditFeed(t2, {new PolPick<double>(EditPolPick(0)), new PolPick<double>(EditPolPick(2)),
                  new PolPick<double>(EditPolPick(1))});
    ASSERT_EQ(t2.ZonesC(0).Length(), 1);
    EXPECT_EQ(EditSelected(t2), (std::vector<int>{0, 1, 2}));
}

TEST_F(EditZones, WithoutGroupingEveryPickHasItsZoneUntilRegrouped) {
    auto m = EditQuadGrid(3, 1);
    ExtrSurfTool tool(*m, ValType::e_KindDist);
    *tool.TagM(ExtrSurfTool::e_TagGrouping).IntDirt() = 0;
    EditFeed(tool, {new PolPick<double>(EditPolPick(0)), new PolPick<double>(EditPolPick(1)),
                    new PolPick<double>(EditPolPick(2))});
    EXPECT_EQ(tool.ZonesC(0).Length(), 3);
    EXPECT_EQ(tool.m_hnds.Length(), 3);
    *tool.TagM(ExtrSurfTool::e_TagGrouping).IntDirt() = 1;
    tool.RefreshGrouping();
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tool.ResetEmptyHnds(), 1);
    // Other kinds of picks are not taken.
    e_Bool flag = -1;
    EXPECT_EQ(tool.AddPickToZones(0, CurPick<double>(0, 0, 0, 0.5), flag, 1), -1);
}

TEST_F(EditZones, ValueTypeMinusOneMakesZonesWithoutHandles) {
    auto m = EditQuadGrid(2, 1);
    ExtrSurfTool tool(*m, -1);
    EditFeed(tool, {new PolPick<double>(EditPolPick(0))});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(tool.ZonesC(0)[0]->m_hnds.Length(), 0);
    tool.SetValues(3.0);
    EXPECT_DOUBLE_EQ(static_cast<SurfZone const*>(tool.ZonesC(0)[0])->Value(), 0.0);
    EXPECT_EQ(tool.PickMask(), f_SnapMask(0x108));
    EXPECT_EQ(tool.PickMaskCtrl(), f_SnapMask(0x548));
}

TEST_F(EditZones, PickSurfaceToolKeepsTheLastPickOrGroups) {
    EditEngine e;
    for (int mode : {1, 0}) {
        PickSurfTool tool(*e.snap);
        *tool.TagM(PickSurfTool::c_tag_pick_mode).IntDirt() = mode;
        EditFeed(tool, {new ESurPick<double>(0, -1, -1, -1, 0.0)});
        EditFeed(tool, {new ESurPick<double>(1, -1, -1, -1, 0.0)});
        if (mode == 1) {
            ASSERT_EQ(tool.ZonesC(0).Length(), 1);
            EXPECT_EQ(EditSelected(tool), (std::vector<int>{1})) << "only the last pick";
        } else {
            ASSERT_EQ(tool.ZonesC(0).Length(), 1) << "connected surfaces share a zone";
            EXPECT_EQ(EditSelected(tool), (std::vector<int>{0, 1}));
        }
        EXPECT_EQ(tool.m_hnds.Length(), 0);
    }
}

TEST_F(EditZones, ExtrudeToolOnAnEngineExportsSurfacesAndPoints) {
    EditEngine e;
    ExtrSurfTool tool(*e.snap, ValType::e_KindDist);
    EditFeed(tool,
             {new ESurPick<double>(0, -1, -1, -1, 0.0), new ESurPick<double>(2, -1, -1, -1, 0.0)});
    ASSERT_EQ(tool.ZonesC(0).Length(), 2) << "surfaces 0 and 2 do not touch";
    DynamicArray<int> surfs;
    static_cast<SurfZone const*>(tool.ZonesC(0)[1])->ExportSurfI(surfs);
    ASSERT_EQ(surfs.Length(), 1);
    EXPECT_EQ(surfs[0], 2);
    BBox<double> const& box = tool.ZonesBoxDefer();
    ASSERT_TRUE(box.valid);
    EXPECT_NEAR(box.max.x - box.min.x, 3.0, 1e-12) << "the two surfaces span x 0 to 3";
}

// ---- Segment tool ------------------------------------------------------------------------------

TEST_F(EditZones, SegmentToolKeepsOneZonePerSegmentAndExportsOffsets) {
    EditEngine e;
    SegTool tool(*e.snap);
    ValType const* vt = tool.DistValTypeM();
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt->Type(), ValType::e_KindDist);
    EXPECT_EQ(tool.PickMask(), f_SnapMask(0x2040));
    // Two picks on segment 1 of curve 0 (its two halves), one on segment 0: two zones.
    EditFeed(tool, {new CurPick<double>(0, 1, -1, 0.2), new CurPick<double>(0, 1, -1, 0.8),
                    new CurPick<double>(0, 0, -1, 0.5)});
    ASSERT_EQ(tool.ZonesC(0).Length(), 2);
    EXPECT_EQ(tool.m_hnds.Length(), 2);
    // The offset handle sits at the middle of its segment; the pick marks the nearer end.
    auto const& z0 = static_cast<SegValZone const&>(*tool.ZonesC(0)[0]);
    EXPECT_EQ(z0.m_hnds[0]->GetObj()->m_pos, EV3(1, 0.5, 0));
    // A picked surface edge becomes a zone too.
    EditFeed(tool, {new ESurPick<double>(1, 0, 0, -1, 0.5)});
    ASSERT_EQ(tool.ZonesC(0).Length(), 3);
    // Offsets: inside the threshold a curve offset is 0, a surface edge keeps its value.
    Container<Zone>& zs = tool.ZonesM(0);
    zs[0]->SetValues(0.05);
    zs[1]->SetValues(0.5);
    zs[2]->SetValues(0.05);
    DynamicArray<int> starts;
    DynamicArray<double> offsets;
    Container<HndParam> edges;
    ASSERT_TRUE(tool.ExportOffsetParam(starts, offsets, edges, 0.1));
    ASSERT_EQ(offsets.Length(), 3) << "three segments in all";
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[2], 1);
    EXPECT_DOUBLE_EQ(offsets[0], 0.5);
    EXPECT_DOUBLE_EQ(offsets[1], 0.0) << "0.05 lies inside the threshold";
    EXPECT_DOUBLE_EQ(offsets[2], 0.0);
    ASSERT_EQ(edges.Length(), 1);
    EXPECT_DOUBLE_EQ(edges[0]->value, 0.05);
    EXPECT_EQ(edges[0]->pick.m_obj->ItemI(), 1);
    // Removing a picked segment deletes its zone and its handle.
    EditFeed(tool, {new CurPick<double>(0, 1, -1, 0.5)});
    EXPECT_EQ(tool.ZonesC(0).Length(), 2);
    EXPECT_EQ(tool.m_hnds.Length(), 2);
}

TEST_F(EditZones, SegmentZonesDrawTheirIndexAndArrow) {
    auto m = EditCurveRow(2);
    EditTool tool(*m);
    SegZone z(tool, 0, CurPick<double>(1, 0, 0, 0.5));
    EditVp vp;
    vp.m_axis = static_cast<e_PAxis>(5);
    vp.m_pixSize = 0.01;
    z.Draw(vp, f_DrawZoneIndex | f_DrawZoneArrow, 7);
    std::vector<std::string> const t = vp.Texts();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], "7");
    auto const texts = vp.CallsOf(EditVp::Text);
    ASSERT_EQ(texts.size(), 1u);
    // 20 pixels behind the marked start, against the tangent.
    EXPECT_NEAR(texts[0].a.x, 1.0 - 0.2, 1e-9);
    EXPECT_NEAR(texts[0].a.y, 0.5, 1e-9);
    EXPECT_GE(vp.Count(EditVp::Line, e_ColTool), 2) << "the segment and the arrow";
    EditVp plain;
    plain.m_axis = static_cast<e_PAxis>(5);
    z.Draw(plain, 0, 7);
    EXPECT_TRUE(plain.Texts().empty());
}

// The first quad of the 3 x 3 grid: below and to its left there is nothing, to its right quad
// 3, above quad 1.
void Cell4Check(QuadZone::Cell4 const& c) {
    EXPECT_EQ(c.m_down.m_elem, 0);
    EXPECT_EQ(c.m_incid[0].m_elem, -1);
    EXPECT_EQ(c.m_incid[2].m_elem, 1);
    std::vector<int> sides = {c.m_incid[1].m_elem, c.m_incid[3].m_elem};
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{-1, 3}));
}

// ---- Quad tool ---------------------------------------------------------------------------------

TEST_F(EditZones, QuadZoneGrowsToFullRectanglesOnly) {
    auto m = EditQuadGrid(3, 3);
    QuadSurfTool tool(*m);
    e_Bool flag = -1;
    // Quad index x * 3 + y. Grid positions are relative to the first quad; the first one
    // counts the steps to the side one anticlockwise step from the down edge (the kernel's
    // anticlockwise runs towards -x on these quads), the second the steps up.
    EXPECT_EQ(tool.AddPickToZones(0, EditPolPick(0), flag, 1), 0);
    EXPECT_EQ(tool.AddPickToZones(0, EditPolPick(2 * 3 + 1), flag, 1), 0);
    ASSERT_EQ(tool.ZonesC(0).Length(), 1) << "never more than one zone";
    auto const& z = static_cast<QuadZone const&>(*tool.ZonesC(0)[0]);
    ASSERT_EQ(z.m_grid.CountU(), 3);
    ASSERT_EQ(z.m_grid.CountV(), 2);
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 2; ++v) {
            EXPECT_EQ(z.m_grid[u][v].m_down.m_elem, (2 - u) * 3 + v) << u << "," << v;
            EXPECT_EQ(z.m_grid[u][v].m_pos, Vec2<int>(u - 2, v));
            // Every cell's down edge is its bottom edge, and its neighbours are the quads
            // around it in the world.
            EXPECT_EQ(z.m_grid[u][v].m_down.m_edg, 0);
            EXPECT_EQ(z.m_grid[u][v].m_incid[2].m_elem, (2 - u) * 3 + v + 1);
        }
    Cell4Check(z.m_grid[2][0]);
    Container<GeomPick<double>> picks;
    z.ExportPicks(picks);
    EXPECT_EQ(picks.Length(), 6);
    VectorArray<Vec3<double>, double> cps;
    z.ExportCP(cps);
    EXPECT_EQ(cps.Length(), 24);

    // Removing any quad empties the grid and the zone goes.
    EditFeed(tool, {new PolPick<double>(EditPolPick(4))});
    EXPECT_EQ(tool.ZonesC(0).Length(), 0);
}

TEST_F(EditZones, QuadZoneRefusesAPickAcrossAHole) {
    // Quad 4 (the centre) is a triangle: the rectangle from 0 to 8 would hold it.
    auto m = EditQuadGrid(3, 3, {4});
    QuadSurfTool tool(*m);
    e_Bool flag = -1;
    EXPECT_EQ(tool.AddPickToZones(0, EditPolPick(0), flag, 1), 0);
    EXPECT_EQ(tool.AddPickToZones(0, EditPolPick(8), flag, 1), -1);
    auto const& z = static_cast<QuadZone const&>(*tool.ZonesC(0)[0]);
    EXPECT_EQ(z.m_grid.CountU(), 1);
    EXPECT_EQ(z.m_grid.CountV(), 1) << "the grid stays as it was";
    // The edge column can still be taken, and the triangle never.
    EXPECT_EQ(tool.AddPickToZones(0, EditPolPick(2), flag, 1), 0);
    EXPECT_EQ(z.m_grid.CountV(), 3);
    EXPECT_EQ(tool.AddPickToZones(0, EditPolPick(4), flag, 1), -1);
    QuadSurfTool other(*m);
    EXPECT_EQ(other.AddPickToZones(0, EditPolPick(4), flag, 1), -1) << "a triangle makes no zone";
    EXPECT_EQ(other.ZonesC(0).Length(), 0);
}

TEST_F(EditZones, QuadToolLockKindFollowsTheFirstQuad) {
    auto m = EditQuadGrid(2, 1);
    QuadSurfTool tool(*m);
    EXPECT_EQ(tool.PickMask(), f_SnapMask(0x210));
    tool.m_lockKind = true;
    e_Bool flag = -1;
    tool.AddPickToZones(0, EditPolPick(0), flag, 1);
    EXPECT_EQ(tool.PickMask(), f_SnapMask(0x200)) << "quad polygons only from now on";
    // By mouse: select-all takes every quad into one rectangle.
    QuadSurfTool all(*m);
    all.ProcessingAll();
    ASSERT_EQ(all.ZonesC(0).Length(), 1);
    auto const& z = static_cast<QuadZone const&>(*all.ZonesC(0)[0]);
    EXPECT_EQ(z.m_grid.CountU() * z.m_grid.CountV(), 2);
}

TEST_F(EditZones, QuadDownEdgeFollowsTheScreenInPerspective) {
    // A perspective event whose screen y runs against world y: the lowest edge on the screen
    // is each quad's top edge (edge 2).
    struct FlippedEvent : EditEvent {
        void CalcPerspPntVpt(Vec2<double>& out, EV3 const& p) const override {
            out = Vec2<double>(p.x, -p.y);
        }
    };
    auto m = EditQuadGrid(2, 2);
    for (int axis : {5, 6, 7}) {
        QuadSurfTool tool(*m);
        FlippedEvent ev;
        ev.m_geom.m_axis = static_cast<e_PAxis>(axis);
        tool.m_event = SSlave<BEvent>(ev);
        e_Bool flag = -1;
        ASSERT_EQ(tool.AddPickToZones(0, EditPolPick(0), flag, 1), 0);
        auto const& z = static_cast<QuadZone const&>(*tool.ZonesC(0)[0]);
        EXPECT_EQ(z.m_grid[0][0].m_down.m_edg, axis == 5 ? 0 : 2) << axis;
        // The rows follow the screen: the quad above in the world lies below on the screen.
        ASSERT_EQ(tool.AddPickToZones(0, EditPolPick(1), flag, 1), 0);
        EXPECT_EQ(z.m_grid.CountU() * z.m_grid.CountV(), 2);
        ASSERT_EQ(z.m_grid.CountV(), 2);
        EXPECT_EQ(z.m_grid[0][0].m_down.m_elem, axis == 5 ? 0 : 1) << axis;
        EXPECT_EQ(z.m_grid[0][1].m_down.m_elem, axis == 5 ? 1 : 0) << axis;
        tool.m_event = SSlave<BEvent>();
    }
}

// Surfaces 0, 1, 2 in a row: 0 and 2 touch only through 1. Whatever the order, a pick joins
// the zone of a surface it touches, and a pick touching two zones merges them.
TEST_F(EditZones, PickedSurfacesJoinTheZonesTheyTouch) {
    struct Case {
        std::vector<int> picks;
        std::vector<std::vector<int>> zones; // each zone's items sorted, zones sorted
    };
    Case const cases[] = {
        {{0, 2}, {{0}, {2}}},     {{0, 1}, {{0, 1}}},       {{0, 2, 1}, {{0, 1, 2}}},
        {{2, 0, 1}, {{0, 1, 2}}}, {{1, 2, 0}, {{0, 1, 2}}}, {{2, 1}, {{1, 2}}},
    };
    for (Case const& c : cases) {
        EditEngine e;
        PickSurfTool tool(*e.snap);
        *tool.TagM(PickSurfTool::c_tag_pick_mode).IntDirt() = 0;
        for (int i : c.picks) EditFeed(tool, {new ESurPick<double>(i, -1, -1, -1, 0.0)});
        std::vector<std::vector<int>> zones = EditZoneItems(tool);
        for (std::vector<int>& z : zones) std::sort(z.begin(), z.end());
        std::sort(zones.begin(), zones.end());
        EXPECT_EQ(zones, c.zones) << "picks " << ::testing::PrintToString(c.picks);
    }
}

// A surface zone on a scene object answers from the items its picks hold: after removals
// (the last pick taking the removed one's place), after a join that moved another zone's
// picks into it, with two picks of one surface, and for a polygon pick of the same number.
TEST_F(EditZones, SurfaceZoneHoldsWhatItsPicksHoldThroughRemovalsAndJoins) {
    EditEngine e;
    PickSurfTool tool(*e.snap);
    auto surf = [](int i) { return ESurPick<double>(i, -1, -1, -1, 0.0); };
    auto held = [&surf](SurfZone const& z) {
        std::vector<int> out;
        e_Bool flag = -1;
        for (int i = 0; i < 3; ++i) {
            bool const h = z.CalcPickUsability(surf(i), flag) == e_PickUseHeld;
            EXPECT_EQ(h, z.IsItemHeld(surf(i))) << "surface " << i;
            if (h) out.push_back(i);
        }
        return out;
    };
    auto picks = [](SurfZone const& z) {
        Container<GeomPick<double>> c;
        z.ExportPicks(c);
        std::vector<int> out;
        for (int k = 0; k < c.Length(); ++k) out.push_back(c[k]->ItemI());
        return out;
    };

    SurfZone a(tool, 0, surf(0));
    SurfZone c(tool, 0, surf(2));
    EXPECT_EQ(held(a), (std::vector<int>{0}));
    EXPECT_FALSE(a.IsItemHeld(EditPolPick(0))) << "a polygon pick names another item";
    EXPECT_FALSE(a.AddZone(c)) << "surfaces 0 and 2 do not touch";
    EXPECT_EQ(a.AddPick(surf(2)), -1);
    EXPECT_EQ(held(c), (std::vector<int>{2}));

    EXPECT_EQ(a.AddPick(surf(1)), 1);
    ASSERT_TRUE(c.AddZone(a)) << "surface 1 touches surface 2";
    EXPECT_EQ(picks(c), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(held(c), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a.PickCount(), 0);
    EXPECT_EQ(held(a), (std::vector<int>{})) << "the joined zone gave up its picks";

    // Surface 2 goes; surface 1, the last, takes its place.
    EXPECT_EQ(c.RemPick(surf(2)), 2);
    EXPECT_EQ(picks(c), (std::vector<int>{1, 0}));
    EXPECT_EQ(held(c), (std::vector<int>{0, 1}));
    EXPECT_EQ(c.RemPick(surf(2)), -1);
    EXPECT_EQ(c.AddPick(surf(2)), 2) << "2 touches 1 again";
    EXPECT_EQ(held(c), (std::vector<int>{0, 1, 2}));

    // A second pick of surface 0: one removal leaves the other.
    EXPECT_EQ(c.AddPick(surf(0)), 3);
    EXPECT_EQ(c.RemPick(surf(0)), 3);
    EXPECT_EQ(picks(c), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(held(c), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(c.RemPick(surf(0)), 2);
    EXPECT_EQ(held(c), (std::vector<int>{1, 2}));

    // A copy answers as its original.
    std::unique_ptr<Zone> copy(c.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(held(static_cast<SurfZone const&>(*copy)), (std::vector<int>{1, 2}));
    EXPECT_EQ(static_cast<SurfZone&>(*copy).RemPick(surf(2)), 1);
    EXPECT_EQ(held(static_cast<SurfZone const&>(*copy)), (std::vector<int>{1}));
    EXPECT_EQ(held(c), (std::vector<int>{1, 2})) << "the original keeps its own";
    // Surface 2 moved to the first removal's place; surface 1's removal finds it where it is.
    EXPECT_EQ(c.RemPick(surf(1)), 1);
    EXPECT_EQ(picks(c), (std::vector<int>{2}));
    EXPECT_EQ(held(c), (std::vector<int>{2}));
}

// A drag over a row of 48 surfaces, every other one first: the picks arrive one per mouse
// event, and the zones are those of the same picks given at once (which the tool looks up
// through its index of the zones, as the zone grows past the size at which the index asks it
// instead of reading its items). Picking a held surface again in the drag adds nothing; a
// drag that starts on a held surface removes what it crosses.
TEST_F(EditZones, ADragOfOnePickPerEventMakesTheZonesOfOneBatch) {
    int const n = 48;
    static_assert(n > ZoneIndex::c_own_keys_min, "the zone outgrows the index");
    std::vector<int> order;
    for (int i = 0; i < n; i += 2) order.push_back(i);
    for (int i = 1; i < n; i += 2) order.push_back(i);
    auto sortedZones = [](EditTool const& tool) {
        std::vector<std::vector<int>> zones = EditZoneItems(tool);
        for (std::vector<int>& z : zones) std::sort(z.begin(), z.end());
        std::sort(zones.begin(), zones.end());
        return zones;
    };
    auto pick = [](int i) { return new ESurPick<double>(i, -1, -1, -1, 0.0); };
    // One drag: the gesture's mode is decided by its first event only.
    auto drag = [&pick](EditTool& tool, std::vector<int> const& items) {
        ObjectArray<Interval> ranges;
        ranges.Alloc(1);
        ranges.m_buffer[0] = Interval{0, 1};
        tool.SetPickMode(EditTool::e_PickUndecided);
        for (int i : items) {
            Container<GeomPick<double>> c;
            ZoneContAdd<GeomPick<double>>(c, pick(i));
            tool.ProcessingPicksToZones(c, ranges, 0, true);
        }
    };
    std::vector<int> all(n);
    for (int i = 0; i < n; ++i) all[i] = i;

    EditEngine e(n);
    PickSurfTool dragged(*e.snap);
    *dragged.TagM(PickSurfTool::c_tag_pick_mode).IntDirt() = 0;
    drag(dragged, std::vector<int>(order.begin(), order.begin() + n / 2));
    EXPECT_EQ(dragged.ZonesC(0).Length(), n / 2) << "every other surface touches none";
    drag(dragged, std::vector<int>(order.begin() + n / 2, order.end()));

    PickSurfTool batch(*e.snap);
    *batch.TagM(PickSurfTool::c_tag_pick_mode).IntDirt() = 0;
    std::vector<GeomPick<double>*> given;
    for (int i : order) given.push_back(pick(i));
    EditFeed(batch, given);
    EXPECT_EQ(sortedZones(dragged), (std::vector<std::vector<int>>{all}));
    EXPECT_EQ(sortedZones(batch), sortedZones(dragged));

    // Surfaces 5 and 40 again, in a drag that began on a free one: held, so not added twice.
    dragged.Reset();
    std::vector<int> again = all;
    again.insert(again.end(), {5, 40, 39, 5});
    drag(dragged, again);
    ASSERT_EQ(dragged.ZonesC(0).Length(), 1);
    EXPECT_EQ(static_cast<SurfZone const*>(dragged.ZonesC(0)[0])->PickCount(), n);
    // A drag from held surface 45 over 44 and 43 removes them; 46, which it does not cross,
    // stays.
    drag(dragged, {45, 44, 43});
    std::vector<int> left;
    for (int i = 0; i < n; ++i)
        if (i < 43 || i > 45) left.push_back(i);
    EXPECT_EQ(EditSelected(dragged), left);
    e_Bool flag = -1;
    Zone const& z = *dragged.ZonesC(0)[0];
    EXPECT_EQ(z.CalcPickUsability(ESurPick<double>(44, -1, -1, -1, 0.0), flag), e_PickUseNone);
    EXPECT_EQ(z.CalcPickUsability(ESurPick<double>(46, -1, -1, -1, 0.0), flag), e_PickUseHeld);
    // Surface 44 picked again touches nothing held (43 and 45 are gone): a zone of its own.
    drag(dragged, {44});
    EXPECT_EQ(sortedZones(dragged), (std::vector<std::vector<int>>{left, {44}}));
}

// The index names the zones holding an item alike for a small zone, whose items it reads,
// and for a large surface zone, which it asks at each lookup: the large zone's answers follow
// its picks as they change, and a zone of an item no index takes leaves the index invalid.
TEST_F(EditZones, TheIndexAsksALargeSurfaceZoneForItsItems) {
    int const n = ZoneIndex::c_own_keys_min + 8;
    EditEngine e(n + 2);
    PickSurfTool tool(*e.snap);
    auto surf = [](int i) { return ESurPick<double>(i, -1, -1, -1, 0.0); };
    Container<Zone> zones;
    auto* large = new SurfZone(tool, 0, surf(0));
    for (int i = 1; i < n; ++i) ASSERT_EQ(large->AddPick(surf(i)), i);
    ZoneContAdd<Zone>(zones, large);
    ZoneContAdd<Zone>(zones, new SurfZone(tool, 0, surf(n + 1)));
    ZoneIndex idx;
    ASSERT_TRUE(idx.Build(zones));
    EXPECT_EQ(idx.Candidates(surf(3), nullptr), std::vector<int>{0});
    EXPECT_EQ(idx.Candidates(surf(n + 1), nullptr), std::vector<int>{1});
    EXPECT_EQ(idx.Candidates(surf(n), nullptr), std::vector<int>{});
    // A polygon pick of the same number is another item, but the same key.
    EXPECT_EQ(idx.Candidates(EditPolPick(3), nullptr), std::vector<int>{0});
    ASSERT_EQ(large->RemPick(surf(3)), n - 1);
    EXPECT_EQ(idx.Candidates(surf(3), nullptr), std::vector<int>{}) << "asked, not read";
    ASSERT_EQ(large->AddPick(surf(n)), n - 1);
    idx.AddZone(zones, 0);
    EXPECT_EQ(idx.Candidates(surf(n), nullptr), std::vector<int>{0});
    ASSERT_EQ(large->AddPick(ESurPick<double>(-1, -1, -1, -1, 0.0)), -1);
    auto* stray = new SurfZone(tool, 0, ESurPick<double>(-1, -1, -1, -1, 0.0));
    ZoneContAdd<Zone>(zones, stray);
    EXPECT_FALSE(idx.Build(zones)) << "item -1 is no key";
}

TEST_F(EditZones, SharedSurfaceEdgeIsOneZoneFromEitherSurface) {
    // Surfaces 0 and 1 share the edge x = 1. A segment zone on a scene object names that edge
    // from either side: it is looked up by its surface and by the edge's key, which the same
    // edge picked from the other surface shares.
    EditEngine e;
    auto sharedEdge = [&e](int surf) {
        Surf const& s = *e.snap->m_polys.m_surfs[surf];
        for (int k = 0; k < s.EdgCount(0); ++k) {
            BaseSegment<double> const& seg = *s[0][k];
            if (seg.PC(0).CalcCp().x == 1.0 && seg.PC(seg.Count() - 1).CalcCp().x == 1.0) return k;
        }
        return -1;
    };
    int const e0 = sharedEdge(0);
    int const e1 = sharedEdge(1);
    ASSERT_GE(e0, 0);
    ASSERT_GE(e1, 0);
    SegTool tool(*e.snap);
    EditFeed(tool, {new ESurPick<double>(0, 0, e0, -1, 0.5)});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    DynamicArray<int> keys;
    ASSERT_TRUE(tool.ZonesC(0)[0]->ExportItemKeys(keys));
    ESurPick<double> const other(1, 0, e1, -1, 0.5);
    int const key = ZoneIndex::EdgeKey(*e.snap, other);
    ASSERT_GE(key, 0);
    EXPECT_EQ(key, ZoneIndex::EdgeKey(*e.snap, ESurPick<double>(0, 0, e0, -1, 0.5)));
    ASSERT_EQ(keys.Length(), 2);
    EXPECT_EQ(keys[0], 0);
    EXPECT_EQ(keys[1], key);
    ZoneIndex idx;
    ASSERT_TRUE(idx.Build(tool.ZonesC(0)));
    EXPECT_EQ(idx.Candidates(other, e.snap.get()), std::vector<int>{0});
    // The same edge picked on surface 1 lies in the zone: the gesture removes it.
    EditFeed(tool, {new ESurPick<double>(1, 0, e1, -1, 0.5)});
    EXPECT_EQ(tool.PickMode(), EditTool::e_PickRemove);
    EXPECT_EQ(tool.ZonesC(0).Length(), 0) << "removed like any selected pick";
    // Curve zones are looked up by their curve.
    EditFeed(tool, {new CurPick<double>(1, 0, -1, 0.5)});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    keys.Reset();
    EXPECT_TRUE(tool.ZonesC(0)[0]->ExportItemKeys(keys));
    ASSERT_EQ(keys.Length(), 1);
    EXPECT_EQ(keys[0], 1);
}

TEST_F(EditZones, EdgeValueZoneStartsAtHalfTheEdgeAndClones) {
    EditEngine e;
    SegTool tool(*e.snap);
    Tag& type = static_cast<Tag&>(tool.TagM(SegTool::c_tag_dist_val_type));
    ESurPick<double> const edge(0, 0, 0, -1, 0.5);
    EdgValZone z(tool, 0, edge, type);
    BaseSegment<double> const* seg = e.snap->PickSeg(edge);
    ASSERT_NE(seg, nullptr);
    EXPECT_DOUBLE_EQ(z.RayVal(), 0.5 * seg->CalcLengthRaw());
    ASSERT_EQ(z.m_hnds.Length(), 1);
    EXPECT_TRUE(z.m_hnds[0]->GetObj()->IsRayHnd());
    VectorArray<Vec3<double>, double> cps;
    EXPECT_FALSE(z.ExportCP(cps)) << "an edge-value zone exports no control points";
    e_Bool flag = -1;
    EXPECT_EQ(z.CalcPickUsability(edge, flag), e_PickUseHeld);
    EXPECT_EQ(z.RemPick(ESurPick<double>(2, 0, 0, -1, 0.5)), -1);
    z.SetValues(0.25);
    std::unique_ptr<Zone> c(z.Clone());
    ASSERT_NE(c, nullptr);
    auto const& c2 = static_cast<EdgValZone const&>(*c);
    EXPECT_DOUBLE_EQ(c2.RayVal(), 0.25);
    ASSERT_EQ(c2.m_hnds.Length(), 1);
    // The copy's handle sits where the original's does, at the copied value along the ray.
    EXPECT_NEAR(c2.m_hnds[0]->GetObj()->m_pos.Dist(z.m_hnds[0]->GetObj()->m_pos), 0.0, 1e-12);
    EXPECT_EQ(z.RemPick(edge), 0);
}

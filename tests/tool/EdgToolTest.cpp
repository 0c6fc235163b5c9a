// The edge-picking edit tool: the pick masks from its two switches, picks into edge zones (one
// entry an edge, removal by the last entry), a switch turned off dropping its kind at the next
// refresh, the selection edits on curve runs (grow and shrink across the closing point, invert
// and connect), the zone count query, the exported control points and the cell identities.

#include "EditToolKit.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/PolPick.h"
#include "geom/surface/SurPick.h"
#include "tool/EdgTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

class EdgToolTest : public ::testing::Test {
protected:
    void SetUp() override { EditKitRegister(); }
    void TearDown() override { Cell::FreeCellTable(); }
};

// A polyline curve through the points (closed back to the first when closed).
void EdgAddPolyline(Nurbs<double>& m, std::vector<EV3> const& pts, bool closed) {
    DynamicArray<int> idx;
    for (EV3 const& p : pts) idx.Add(m.m_points.AddPoint(p, 8), 8);
    EditAddElem(m, new NurbsCurve<double>(m.m_points, idx, closed));
}

// Curve 0: open, four segments along y = 0; curve 1: a closed square of four; then a 2 x 1
// grid of quads above them (elements 2 and 3).
std::unique_ptr<Nurbs<double>> EdgModel() {
    auto m = std::make_unique<Nurbs<double>>();
    EdgAddPolyline(*m, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, false);
    EdgAddPolyline(*m, {{0, 2, 0}, {1, 2, 0}, {1, 3, 0}, {0, 3, 0}}, true);
    int const base = m->m_points.Length();
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 1; ++y) m->m_points.AddPoint(EV3(x, 5 + y, 0), 8);
    auto id = [base](int x, int y) { return base + x * 2 + y; };
    for (int x = 0; x < 2; ++x)
        EditAddElem(*m,
                    new Quad<double>(m->m_points, nullptr,
                                     Vec4<int>(id(x, 0), id(x + 1, 0), id(x + 1, 1), id(x, 1))));
    m->AllocPntTopo();
    return m;
}

using EdgKey = std::tuple<int, int, int>;

std::vector<EdgKey> EdgKeys(DynamicArray<SurfEtp> const& l) {
    std::vector<EdgKey> out;
    for (int j = 0; j < l.Length(); ++j) out.emplace_back(l[j].m_elem, l[j].m_ih, l[j].m_edg);
    return out;
}

std::vector<EdgKey> EdgSorted(DynamicArray<SurfEtp> const& l) {
    std::vector<EdgKey> out = EdgKeys(l);
    std::sort(out.begin(), out.end());
    return out;
}

// A zone of the tool holding the curve segments listed, in order.
EdgZone& EdgZoneOf(EdgTool& tool, std::vector<std::pair<int, int>> const& segs) {
    auto* z = new EdgZone(tool, 0, false);
    for (auto const& [c, s] : segs) z->AddPick(CurPick<double>(c, s, -1, 0.5));
    tool.AddZone(0, z);
    return *z;
}

} // namespace

TEST_F(EdgToolTest, CellIdentitiesAndTags) {
    EXPECT_EQ(EdgSelect::c_skey, 0xfa9093efe7770419ull);
    EXPECT_EQ(EdgTool::c_skey, 0x85fb7b5b73959e3eull);
    EXPECT_EQ(EdgZone::c_skey, 0x800036217fadbc74ull);
    EXPECT_EQ(EdgSelect::BaseCellSKeyStat(), HCell::c_skey);
    EXPECT_EQ(EdgTool::BaseCellSKeyStat(), EditTool::c_skey);
    EXPECT_EQ(EdgZone::BaseCellSKeyStat(), Zone::c_skey);
    auto m = EdgModel();
    EdgTool tool(*m);
    ASSERT_EQ(tool.TagCount(), 7);
    EXPECT_STREQ(tool.TagC(6).m_name.Str(), "Select");
    ASSERT_NE(tool.SelectM(), nullptr);
    EXPECT_EQ(tool.SelectM()->TagCount(), 2);
    EXPECT_STREQ(tool.SelectM()->TagC(0).m_name.Str(), "CurEdg");
    EXPECT_STREQ(tool.SelectM()->TagC(1).m_name.Str(), "SurEdg");
    // A second allocation adds nothing; the registry makes a tool of seven tags.
    tool.AllocTags();
    EXPECT_EQ(tool.TagCount(), 7);
    std::unique_ptr<Cell> made(Cell::CreateBySKey(EdgTool::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HCell*>(made.get())->TagCount(), 7);
    tool.DefaultTags();
    EXPECT_EQ(tool.TagCount(), 7);
}

TEST_F(EdgToolTest, PickMasksFollowTheSwitches) {
    auto m = EdgModel();
    struct Case {
        int cur, sur; // -1 unbound
        unsigned mask, ctrl;
    } const cases[] = {
        {-1, -1, 9280, 264}, {0, -1, 1088, 264}, {1, 0, 8192, 0},
        {0, 0, 0, 0},        {1, 1, 9280, 264},  {-1, 0, 8192, 0},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.cur * 10 + k.sur);
        EdgTool tool(*m);
        HCell opts;
        Tag& cur = opts.AddTag("Cur", new IntCell(k.cur));
        Tag& sur = opts.AddTag("Sur", new IntCell(k.sur));
        if (k.cur >= 0) tool.SelectM()->SetCurEdg(cur);
        if (k.sur >= 0) tool.SelectM()->SetSurEdg(sur);
        EXPECT_EQ(unsigned(tool.PickMask()), k.mask);
        EXPECT_EQ(unsigned(tool.PickMaskCtrl()), k.ctrl);
    }
}

TEST_F(EdgToolTest, PicksGoIntoOneZoneOnceEachAndRemovalMovesTheLastEntry) {
    auto m = EdgModel();
    EdgTool tool(*m);
    // Not an edge pick: refused, no zone.
    e_Bool flag = -1;
    EXPECT_EQ(tool.AddPickToZones(0, CurPick<double>(0, -1, -1, 0.5), flag, 4), -1);
    EXPECT_EQ(tool.ZonesC(0).Length(), 0);
    EditFeed(tool, {new CurPick<double>(0, 1, -1, 0.5), new ESurPick<double>(2, 0, 3, -1, 0.5),
                    new ESurPick<double>(2, 0, 3, -1, 0.25), new CurPick<double>(1, 2, -1, 0.5)});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    auto& z = static_cast<EdgZone&>(*tool.ZonesM(0)[0]);
    EXPECT_EQ(EdgKeys(z.Edges()), (std::vector<EdgKey>{{0, 0, 1}, {2, 0, 3}, {1, 0, 2}}));
    // Curve edges carry no orientation; a quad edge carries its quad's.
    EXPECT_EQ(z.Edges()[0].m_orient, e_CwAcw::c_undecided);
    EXPECT_EQ(z.Edges()[1].m_orient, m->m_elems[2]->Orient());
    EXPECT_TRUE(tool.IsEdgZoneCnt(0));
    ASSERT_NE(tool.ZoneEdges(0), nullptr);
    // The usability of listed and unlisted edges, polygon edges included.
    EXPECT_EQ(z.CalcPickUsability(ESurPick<double>(2, 0, 3, -1, 0.5), flag), e_PickUseHeld);
    EXPECT_EQ(z.CalcPickUsability(PolPick<double>(2, 0, 3, -1, 0.5, EV3()), flag), e_PickUseHeld);
    EXPECT_EQ(z.CalcPickUsability(CurPick<double>(0, 2, -1, 0.5), flag), e_PickUseNone);
    EXPECT_EQ(z.CalcPickUsability(CurPick<double>(0, -1, -1, 0.5), flag), e_PickUseNone);
    // Removing the first of three moves the third into its place.
    EXPECT_EQ(z.RemPick(CurPick<double>(0, 1, -1, 0.5)), 2);
    EXPECT_EQ(EdgKeys(z.Edges()), (std::vector<EdgKey>{{1, 0, 2}, {2, 0, 3}}));
    EXPECT_EQ(z.RemPick(CurPick<double>(0, 1, -1, 0.5)), -1);
    EXPECT_EQ(z.AddPick(CurPick<double>(1, 2, -1, 0.1)), -1);
    // A second zone in the list: the count query fails although both hold edges.
    EdgZoneOf(tool, {{0, 0}});
    EXPECT_FALSE(tool.IsEdgZoneCnt(0));
    EXPECT_FALSE(tool.IsEdgZoneCnt(1));
}

TEST_F(EdgToolTest, ClickingAListedEdgeAgainRemovesIt) {
    auto m = EdgModel();
    EdgTool tool(*m);
    EditFeed(tool, {new CurPick<double>(0, 1, -1, 0.5)});
    EditFeed(tool, {new CurPick<double>(0, 2, -1, 0.5)});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(static_cast<EdgZone const&>(*tool.ZonesC(0)[0]).Edges().Length(), 2);
    EditFeed(tool, {new CurPick<double>(0, 1, -1, 0.5)});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(EdgKeys(static_cast<EdgZone const&>(*tool.ZonesC(0)[0]).Edges()),
              (std::vector<EdgKey>{{0, 0, 2}}));
    // The last edge gone, the zone goes with it.
    EditFeed(tool, {new CurPick<double>(0, 2, -1, 0.5)});
    EXPECT_EQ(tool.ZonesC(0).Length(), 0);
    EXPECT_FALSE(tool.IsEdgZoneCnt(0));
}

TEST_F(EdgToolTest, ASwitchTurnedOffDropsItsKindFromEveryZoneAtTheRefresh) {
    auto m = EdgModel();
    EdgTool tool(*m);
    HCell opts;
    Tag& cur = opts.AddTag("Cur", new IntCell(1));
    Tag& sur = opts.AddTag("Sur", new IntCell(1));
    tool.SelectM()->SetCurEdg(cur);
    tool.SelectM()->SetSurEdg(sur);
    EdgZone& a = EdgZoneOf(tool, {{0, 0}, {1, 3}});
    a.AddPick(ESurPick<double>(3, 0, 1, -1, 0.5));
    EdgZone& b = EdgZoneOf(tool, {{0, 2}});
    tool.Refresh();
    ASSERT_FALSE(tool.IsDirty());
    EXPECT_EQ(a.Edges().Length(), 3);
    *cur.IntDirt() = 0;
    EXPECT_TRUE(tool.IsDirty()) << "the bound option marks the switches and the tool";
    EXPECT_EQ(unsigned(tool.PickMask()), 1088u);
    tool.Refresh();
    EXPECT_EQ(EdgKeys(a.Edges()), (std::vector<EdgKey>{{3, 0, 1}}));
    EXPECT_EQ(b.Edges().Length(), 0);
    // Turning it back on brings nothing back; turning the surfaces off drops the quad edge.
    *cur.IntDirt() = 1;
    tool.Refresh();
    EXPECT_EQ(a.Edges().Length(), 1);
    a.AddPick(CurPick<double>(0, 3, -1, 0.5));
    *sur.IntDirt() = 0;
    tool.Refresh();
    EXPECT_EQ(EdgKeys(a.Edges()), (std::vector<EdgKey>{{0, 0, 3}}));
}

TEST_F(EdgToolTest, GrowAndShrinkMoveTheEndsOfCurveRuns) {
    auto m = EdgModel();
    struct Case {
        char const* what;
        std::vector<std::pair<int, int>> sel;
        bool grow;
        std::vector<EdgKey> want;
    } const cases[] = {
        {"closed 0,1 grows over the closing point",
         {{1, 0}, {1, 1}},
         true,
         {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}}},
        {"closed 3 grows to 2 and 0", {{1, 3}}, true, {{1, 0, 0}, {1, 0, 2}, {1, 0, 3}}},
        {"open 1 grows to 0 and 2", {{0, 1}}, true, {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}},
        {"open end 3 grows inwards only", {{0, 3}}, true, {{0, 0, 2}, {0, 0, 3}}},
        {"open 0,1,2 shrinks to 1", {{0, 0}, {0, 1}, {0, 2}}, false, {{0, 0, 1}}},
        {"open 1,2,3 shrinks to 2", {{0, 1}, {0, 2}, {0, 3}}, false, {{0, 0, 2}}},
        {"closed 3,0,1 shrinks to 0", {{1, 3}, {1, 0}, {1, 1}}, false, {{1, 0, 0}}},
        {"closed all stays",
         {{1, 0}, {1, 1}, {1, 2}, {1, 3}},
         false,
         {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}}},
    };
    EditNoWraps wraps;
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        EdgTool tool(*m);
        EdgZone& z = EdgZoneOf(tool, k.sel);
        if (k.grow)
            z.Grow();
        else
            z.Shrink();
        EXPECT_EQ(z.Edges().Length(), int(k.sel.size())) << "nothing without wraps";
        tool.IniExWraps(SSlave<Wraps>(wraps));
        if (k.grow)
            tool.GrowZones();
        else
            tool.ShrinkZones();
        EXPECT_EQ(EdgSorted(z.Edges()), k.want);
    }
    // Surface edges never grow.
    EdgTool tool(*m);
    tool.IniExWraps(SSlave<Wraps>(wraps));
    auto* z = new EdgZone(tool, 0, false);
    z->AddPick(ESurPick<double>(2, 0, 1, -1, 0.5));
    tool.AddZone(0, z);
    tool.GrowZones();
    EXPECT_EQ(EdgKeys(z->Edges()), (std::vector<EdgKey>{{2, 0, 1}}));
}

TEST_F(EdgToolTest, InvertAndConnectWorkOnWholeElements) {
    auto m = EdgModel();
    EditNoWraps wraps;
    EdgTool tool(*m);
    tool.IniExWraps(SSlave<Wraps>(wraps));
    EdgZone& z = EdgZoneOf(tool, {{0, 1}, {1, 0}});
    z.AddPick(ESurPick<double>(3, 0, 2, -1, 0.5));
    z.Invert();
    // 4 + 4 + 4 + 4 edges, 3 of them were listed.
    EXPECT_EQ(z.Edges().Length(), 13);
    for (EdgKey const& k : EdgKeys(z.Edges()))
        EXPECT_TRUE(k != EdgKey(0, 0, 1) && k != EdgKey(1, 0, 0) && k != EdgKey(3, 0, 2));
    for (int j = 0; j < z.Edges().Length(); ++j)
        EXPECT_EQ(z.Edges()[j].m_orient, e_CwAcw::c_undecided);
    z.Invert();
    EXPECT_EQ(EdgSorted(z.Edges()), (std::vector<EdgKey>{{0, 0, 1}, {1, 0, 0}, {3, 0, 2}}));
    // Connect: every edge of each touched element, elements in index order.
    z.Connect();
    std::vector<EdgKey> want;
    for (int e : {0, 1, 3})
        for (int g = 0; g < 4; ++g) want.emplace_back(e, 0, g);
    EXPECT_EQ(EdgKeys(z.Edges()), want);
}

TEST_F(EdgToolTest, ExportedControlPointsRunAlongTheListedEdges) {
    auto m = EdgModel();
    EdgTool tool(*m);
    EdgZone& z = EdgZoneOf(tool, {{0, 2}});
    z.AddPick(ESurPick<double>(3, 0, 0, -1, 0.5));
    VectorArray<Vec3<double>, double> cps;
    ASSERT_TRUE(z.ExportCP(cps));
    ASSERT_EQ(cps.Length(), 4);
    EXPECT_EQ(cps[0], EV3(2, 0, 0));
    EXPECT_EQ(cps[1], EV3(3, 0, 0));
    // Quad 3's first edge runs along its bottom, from x = 1 to x = 2 at y = 5.
    EXPECT_EQ(cps[2], EV3(1, 5, 0));
    EXPECT_EQ(cps[3], EV3(2, 5, 0));
    // The zone box spans them; a clone holds its own copy of the list.
    BBox<double> box;
    z.CalcBox(box);
    EXPECT_EQ(box.min, EV3(1, 0, 0));
    EXPECT_EQ(box.max, EV3(3, 5, 0));
    std::unique_ptr<Zone> c(z.Clone());
    z.RemPick(CurPick<double>(0, 2, -1, 0.5));
    EXPECT_EQ(static_cast<EdgZone&>(*c).Edges().Length(), 2);
    EXPECT_TRUE(c->IsSel());
    // Drawing draws each listed edge.
    EditVp vp;
    c->Draw(vp, 0, 0);
    EXPECT_FALSE(vp.m_calls.empty());
    // A select-all gathers every edge of the model into the one zone, the edge the two quads
    // share once from each side.
    EdgTool all(*m);
    all.ProcessingAll();
    ASSERT_EQ(all.ZonesC(0).Length(), 1);
    EXPECT_EQ(static_cast<EdgZone const&>(*all.ZonesC(0)[0]).Edges().Length(), 16);
}

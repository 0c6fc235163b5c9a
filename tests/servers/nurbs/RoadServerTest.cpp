// The Road server driven end to end through the stand-in host: a picked straight path of width
// 6 in the top view gives its outline at 3 on each side, joined at the ends, and replaces the
// picked curve; lane lines divide the road into equal lanes and side-lane lines lie at the side
// width inside the edge; the lines of each sketch colour follow that colour's lane settings
// and carry the colour; a filled road is a flat surface of the road's area; the unpicked
// pieces of a picked curve stay exactly once; and the panel stores by its rules.

#include "NurbsServerTestKit.h"

#include "geom/curve/BaseCurve.h"
#include "geom/surface/FlatSurface.h"
#include "ntools/edit/RoadNurbs.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"
#include "servers/nurbs/RoadServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

RoadOpt* RdOptions() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<RoadOpt>(Opt::e_Road) : nullptr;
}

// A polyline written as the drawing tools write it, with a sketch colour (-1: none).
void RdAddPath(ServerHost& h, std::vector<SrvVec> const& corners, int colour) {
    SimEdit edit(h.Mesh());
    LwElements w;
    w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    w.BuildBegin();
    VectorArray<Vec3<double>, double> pts;
    for (SrvVec const& c : corners) pts.Add(Vec3<double>(c[0], c[1], c[2]), 8);
    Curs curs;
    curs.AddPolyLine(pts, false, colour, 1);
    w.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
    w.BuildEnd();
    edit.Commit();
}

// The path: 10 along x on the ground.
std::vector<SrvVec> const c_rd_path{{0, 0, 0}, {10, 0, 0}};

// The side offsets (z) of the curves that run along the path from x = 0 to 10 at one z, sorted.
std::vector<double> RdLines(ServerHost& h) {
    std::vector<double> out;
    for (SrvCurve const& c : h.Curves()) {
        bool flat = true;
        for (SrvVec const& p : c.samples) flat = flat && std::abs(p[2] - c.samples[0][2]) < 1e-9;
        if (!flat || std::abs(std::abs(c.end[0] - c.start[0]) - 10) > 1e-9) continue;
        for (SrvVec const& p : c.samples) EXPECT_NEAR(p[1], 0.0, 1e-12) << "on the ground";
        out.push_back(c.samples[0][2]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void RdExpectLines(std::vector<double> const& got, std::vector<double> want) {
    std::sort(want.begin(), want.end());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
}

std::string RdPick(SrvVec const& at = {5, 0, 0}) {
    return NurbsClick("top", at);
}

} // namespace

TEST(RoadServer, AFreshSetWritesTheOutlineAtHalfTheWidthAndReplacesThePath) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RdAddPath(h, c_rd_path, -1);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\n" + RdPick() + "set \"Width <shift>\" 6\naccept\n"));
    // The two sides at +-3 and the joins across the open ends; the path itself is gone.
    RdExpectLines(RdLines(h), {-3, 3});
    double length = 0;
    for (SrvCurve const& c : h.Curves()) {
        length += c.length;
        for (SrvVec const& p : c.samples) {
            bool const side =
                std::abs(std::abs(p[2]) - 3) < 1e-9 && p[0] > -1e-9 && p[0] < 10 + 1e-9;
            bool const end =
                (std::abs(p[0]) < 1e-9 || std::abs(p[0] - 10) < 1e-9) && std::abs(p[2]) < 3 + 1e-9;
            EXPECT_TRUE(side || end) << p[0] << " " << p[2];
        }
    }
    EXPECT_NEAR(length, 2 * 10 + 2 * 6, 1e-9);
    EXPECT_TRUE(h.FreePoints().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(RoadServer, APickedPolygonEdgeKeepsItsPolygon) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{0, 0, 0}, {10, 0, 0}, {10, 0, -4}, {0, 0, -4}}, {{0, 1, 2, 3}});
    ASSERT_TRUE(h.Run("activate \"Road TR\"\n" + RdPick() + "set \"Width <shift>\" 2\naccept\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
    RdExpectLines(RdLines(h), {-1, 1});
}

TEST(RoadServer, LaneLinesDivideTheRoadIntoEqualLanes) {
    // Width 6 (half width 3), no outline; the centre line of an odd count is a copy of the
    // path, which stays.
    struct Case {
        int count;
        bool sides;
        double side;
        std::vector<double> lines;
    } const cases[] = {
        {1, false, 0.2, {0, 0}},
        {2, false, 0.2, {-1, 0, 1}},
        {3, false, 0.2, {-1.5, 0, 0, 1.5}},
        {4, false, 0.2, {-1.8, -0.6, 0, 0.6, 1.8}},
        // Side lanes 0.5 inside the edge: the lanes divide what is left between them.
        {2, true, 0.5, {-2.5, -2.5 / 3, 0, 2.5 / 3, 2.5}},
        {3, true, 0.5, {-2.5, -1.25, 0, 0, 1.25, 2.5}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.sides ? " with side lanes" : ""));
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RdAddPath(h, c_rd_path, -1);
        ASSERT_TRUE(h.Run("activate \"Road TR\"\nset \"Road Geometry\" 0\nset \"Road Lanes\" 1\n"
                          "set \"Road Side Lane\" " +
                          std::to_string(c.sides ? 1 : 0) + "\n" + RdPick() +
                          "set \"Width <shift>\" 6\nset \"Count\" " + std::to_string(c.count) +
                          "\nset \"Width\" " + std::to_string(c.side) + "\naccept\n"));
        RdExpectLines(RdLines(h), c.lines);
    }
}

TEST(RoadServer, ASideWidthPastTheHalfWidthPutsTheLinesOnThePath) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RdAddPath(h, c_rd_path, -1);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\nset \"Road Lanes\" 1\nset \"Road Side Lane\" 1\n" +
                      RdPick() + "set \"Width <shift>\" 2\nset \"Count\" 2\nset \"Width\" 4\n"));
    auto const* road = dynamic_cast<RoadNurbs<double> const*>(RoadTR_lw_plugin.m_result.m_obj);
    ASSERT_NE(road, nullptr);
    DynamicArray<SurfEtp> centre;
    RoadNurbs<double>::PerColour<Container<EtpParamSel<double>>> lanes;
    RoadNurbs<double>::PerColour<EtpParamSel<double>> sides;
    road->CalcLaneSel(centre, lanes, sides);
    EXPECT_EQ(centre.Length(), 0);
    ASSERT_EQ(lanes[0].Length(), 1);
    ASSERT_EQ(sides[0].m_edges.Length(), 1);
    for (int k = 0; k < lanes[0][0]->m_values.Length(); ++k)
        EXPECT_EQ(lanes[0][0]->m_values[k], 0.0);
    for (int k = 0; k < sides[0].m_values.Length(); ++k) EXPECT_EQ(sides[0].m_values[k], 0.0);
    ASSERT_TRUE(h.Run("accept\n"));
    // Whatever the lines at no distance give, everything stays within the road.
    for (SrvCurve const& c : h.Curves())
        for (SrvVec const& p : c.samples) EXPECT_LE(std::abs(p[2]), 1 + 1e-9);
}

TEST(RoadServer, EachSketchColourHasItsOwnLanes) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A Dark Green path (2) along z = 0 and a Red one (9) along z = 20.
    RdAddPath(h, c_rd_path, 2);
    RdAddPath(h, {{0, 0, 20}, {10, 0, 20}}, 9);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\nset \"Road Geometry\" 0\nset \"Road Lanes\" 1\n" +
                      RdPick() + RdPick({5, 0, 20}) +
                      "set \"Width <shift>\" 6\nset \"Edit Mode\" 1\n"));
    ASSERT_NE(RoadTR_lw_plugin.m_tool.m_obj, nullptr);
    // The pop-up lists the two colours in colour order.
    EXPECT_EQ(RoadTR_SketchColorCount(nullptr), 2);
    EXPECT_STREQ(RoadTR_SketchColorName(nullptr, 0), "Dark Green");
    EXPECT_STREQ(RoadTR_SketchColorName(nullptr, 1), "Red");
    EXPECT_EQ(RoadTR_SketchColorName(nullptr, 2), nullptr);
    EXPECT_EQ(RoadTR_SketchColorName(nullptr, -1), nullptr);
    // Count 2 for Dark Green, then 4 for Red.
    ASSERT_TRUE(h.Run("set \"\" 0\nset \"Count\" 2\nset \"\" 1\nset \"Count\" 4\naccept\n"));
    RoadLanesCell const* table = RdOptions()->LanesC();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Val()[2]->m_count, 2);
    EXPECT_EQ(table->Val()[9]->m_count, 4);
    EXPECT_EQ(table->Val()[0]->m_count, 1) << "the other colours keep theirs";
    // Each line carries the colour of its path.
    std::map<std::string, std::vector<double>> byColour;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_CUR2)) {
        std::string colour;
        for (auto const& [id, text] : p.tags)
            if (id == VH_TAG_COLR) colour = text;
        double const base = p.corners[0][2] > 10 ? 20 : 0;
        for (SrvVec const& c : p.corners)
            EXPECT_NEAR(c[2], p.corners[0][2], 1e-9) << "a straight line along x";
        byColour[colour].push_back(p.corners[0][2] - base);
    }
    // (The host names the colours by its short names.)
    std::vector<double> green = byColour["DkGrn"], red = byColour["Red"];
    std::sort(green.begin(), green.end());
    std::sort(red.begin(), red.end());
    RdExpectLines(green, {-1, 0, 1});
    RdExpectLines(red, {-1.8, -0.6, 0, 0.6, 1.8});
    EXPECT_EQ(byColour.size(), 2u);
}

TEST(RoadServer, AFilledRoadIsOneFlatSurfaceAndKeepsTheUnpickedPieces) {
    std::vector<SrvVec> const chain{{-4, 0, 0}, {0, 0, 0}, {10, 0, 0}, {14, 0, 0}};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RdAddPath(h, chain, -1);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\nset \"Road Geometry\" 2\n" + RdPick() +
                      "set \"Width <shift>\" 6\naccept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    FlatSurface<double> const* s = nullptr;
    int surfaces = 0;
    for (int k = 0; k < m->m_elems.Length(); ++k)
        if (auto const* f = dynamic_cast<FlatSurface<double> const*>(m->m_elems[k])) {
            s = f;
            ++surfaces;
        }
    ASSERT_EQ(surfaces, 1);
    ASSERT_EQ(s->m_loops.Length(), 1);
    // The loop runs round the rectangle 10 by 6 about the picked segment.
    BaseCurve<double> const& loop = *s->m_loops[0];
    double area = 0;
    for (int k = 0; k < loop.SegCount(); ++k) {
        Vec3<double> p, q;
        loop.Seg()[k]->CalcPnt(p, loop.Seg()[k]->StartT());
        loop.Seg()[k]->CalcPnt(q, loop.Seg()[k]->EndT());
        EXPECT_NEAR(p.y, 0.0, 1e-12);
        EXPECT_TRUE(p.x > -1e-9 && p.x < 10 + 1e-9 && std::abs(p.z) < 3 + 1e-9);
        area += p.x * q.z - q.x * p.z;
    }
    EXPECT_NEAR(std::abs(area) / 2, 60.0, 1e-9);
    // The path's two unpicked segments stay, once each, and nothing else is a curve.
    std::vector<SrvCurve> const cs = h.Curves();
    ASSERT_EQ(cs.size(), 2u);
    for (SrvCurve const& c : cs) {
        EXPECT_NEAR(c.length, 4.0, 1e-9);
        for (SrvVec const& p : c.samples) EXPECT_NEAR(p[2], 0.0, 1e-12);
    }
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(RoadServer, LinesDoNotBringThePiecesOfThePathAgain) {
    std::vector<SrvVec> const chain{{-4, 0, 0}, {0, 0, 0}, {10, 0, 0}, {14, 0, 0}};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RdAddPath(h, chain, -1);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\nset \"Road Lanes\" 1\nset \"Road Side Lane\" 1\n" +
                      RdPick() +
                      "set \"Width <shift>\" 6\nset \"Count\" 2\nset \"Width\" 0.5\n"
                      "accept\n"));
    // The outline at +-3, side lanes at +-2.5, lanes at +-2.5/3.
    RdExpectLines(RdLines(h), {-3, -2.5, -2.5 / 3, 2.5 / 3, 2.5, 3});
    int pieces = 0;
    for (SrvCurve const& c : h.Curves())
        if (std::abs(c.length - 4) < 1e-9 && std::abs(c.samples[0][2]) < 1e-12) ++pieces;
    EXPECT_EQ(pieces, 2) << "each unpicked piece once";
}

TEST(RoadServer, WithoutZonesNothingIsWrittenAndCancelKeepsTheMesh) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RdAddPath(h, c_rd_path, -1);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\naccept\n"));
    EXPECT_EQ(NurbsText(h), before);
    EXPECT_EQ(RoadTR_lw_plugin.m_result.m_obj, nullptr);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\n" + RdPick() + "set \"Width <shift>\" 2\ncancel\n"));
    EXPECT_EQ(NurbsText(h), before);
}

TEST(RoadServer, PanelStoresByItsRules) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RdAddPath(h, c_rd_path, 2);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\n"));
    RoadOpt* o = RdOptions();
    ASSERT_NE(o, nullptr);
    auto setInt = [](unsigned long id, int v) { return SetRoadTR(nullptr, id, &v); };
    auto setDbl = [](unsigned long id, double v) { return SetRoadTR(nullptr, id, &v); };
    auto lanes = [o] {
        std::vector<int> out;
        for (int k = 0; k < 13; ++k) out.push_back(o->LanesC()->Val()[k]->m_count);
        return out;
    };
    // The geometry choice wraps; the select-all button stores nothing.
    EXPECT_EQ(setInt(e_RoadTRCtlGeom, 4), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, RoadOpt::e_GeomType, -1), 1);
    setInt(e_RoadTRCtlGeom, -1);
    EXPECT_EQ(OptSetInt(*o, RoadOpt::e_GeomType, -1), 2);
    EXPECT_EQ(setInt(e_RoadTRCtlSelectAll, 1), VH_XPSET_IGNORED);
    EXPECT_EQ(SetRoadTR(nullptr, 0x800d, nullptr), VH_XPSET_IGNORED);
    EXPECT_EQ(GetRoadTR(nullptr, 0x800d), nullptr);
    // Before a pick there is no tool to take a width or a count.
    EXPECT_EQ(GetRoadTR(nullptr, e_RoadTRCtlCount), nullptr);
    ASSERT_TRUE(h.Run(RdPick()));
    ASSERT_NE(RoadTR_lw_plugin.m_tool.m_obj, nullptr);
    // The count shows only while lanes are on.
    EXPECT_EQ(GetRoadTR(nullptr, e_RoadTRCtlCount), nullptr);
    setInt(e_RoadTRCtlLanes, 3);
    EXPECT_EQ(OptSetInt(*o, RoadOpt::e_LanesBool, -1), 1);
    // "All": every colour takes the count; a negative one is stored as 0.
    setInt(e_RoadTRCtlEditMode, 0);
    EXPECT_EQ(setInt(e_RoadTRCtlCount, 5), VH_XPSET_REFRESH);
    EXPECT_EQ(lanes(), std::vector<int>(13, 5));
    int v = -2;
    SetRoadTR(nullptr, e_RoadTRCtlCount, &v);
    EXPECT_EQ(v, 0) << "the panel shows what was stored";
    EXPECT_EQ(lanes(), std::vector<int>(13, 0));
    // "Sketch Color": only the current colour's entry (the path's Dark Green).
    setInt(e_RoadTRCtlEditMode, 3);
    EXPECT_EQ(OptSetInt(*o, RoadOpt::e_EditAllSketch, -1), 1);
    setInt(e_RoadTRCtlCount, 3);
    std::vector<int> want(13, 0);
    want[2] = 3;
    EXPECT_EQ(lanes(), want);
    void* shown = GetRoadTR(nullptr, e_RoadTRCtlCount);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*static_cast<int*>(shown), 3);
    // The side width: never below 0, not a number not taken.
    setInt(e_RoadTRCtlSLanes, 1);
    EXPECT_EQ(setDbl(e_RoadTRCtlSWidth, -1.0), VH_XPSET_REFRESH);
    EXPECT_EQ(o->LanesC()->Val()[2]->m_side, 0.0);
    EXPECT_EQ(setDbl(e_RoadTRCtlSWidth, std::nan("")), VH_XPSET_IGNORED);
    // The width: the zones' value, never below 0.
    setDbl(e_RoadTRCtlWidth, -4.0);
    void* w = GetRoadTR(nullptr, e_RoadTRCtlWidth);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(*static_cast<double*>(w), 0.0);
    // Show Dimension is hidden while the handles are not shown.
    setInt(e_RoadTRCtlShowHnd, 0);
    EXPECT_EQ(GetRoadTR(nullptr, e_RoadTRCtlShowDim), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(RoadServer, APathWithoutASketchColourTakesTheFirstColoursLanes) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RdAddPath(h, c_rd_path, -1);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\nset \"Road Geometry\" 0\nset \"Road Lanes\" 1\n"
                      "set \"Edit Mode\" 1\n" +
                      RdPick() + "set \"Width <shift>\" 6\nset \"Count\" 2\naccept\n"));
    EXPECT_EQ(RdOptions()->LanesC()->Val()[0]->m_count, 2);
    RdExpectLines(RdLines(h), {-1, 0, 1});
}

TEST(RoadServer, AClosedPathGivesARingRoad) {
    std::vector<SrvVec> const square{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    // As curves: two closed outlines, 0.5 outside and inside the square.
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(square, true);
    ASSERT_TRUE(h.Run("activate \"Road TR\"\nbutton \"Select All <ctrl-LMB>\"\n"
                      "set \"Width <shift>\" 1\naccept\n"));
    std::vector<SrvCurve> const cs = h.Curves();
    ASSERT_EQ(cs.size(), 2u);
    std::vector<double> halves;
    for (SrvCurve const& c : cs) {
        EXPECT_TRUE(c.closed);
        double const half = std::max(std::abs(c.samples[0][0] - 2), std::abs(c.samples[0][2] - 2));
        for (SrvVec const& p : c.samples)
            EXPECT_NEAR(std::max(std::abs(p[0] - 2), std::abs(p[2] - 2)), half, 1e-9);
        halves.push_back(half);
    }
    std::sort(halves.begin(), halves.end());
    EXPECT_NEAR(halves[0], 1.5, 1e-9);
    EXPECT_NEAR(halves[1], 2.5, 1e-9);
    // Filled: one flat surface, the inner outline its hole.
    ServerHost g;
    ASSERT_TRUE(g.Run("new\nlayers 1\n"));
    g.AddPolyLine(square, true);
    ASSERT_TRUE(g.Run("activate \"Road TR\"\nset \"Road Geometry\" 2\n"
                      "button \"Select All <ctrl-LMB>\"\nset \"Width <shift>\" 1\naccept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(g);
    ASSERT_EQ(m->m_elems.Length(), 1);
    auto const* s = dynamic_cast<FlatSurface<double> const*>(m->m_elems[0]);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->m_loops.Length(), 2);
    double area = 0;
    for (int l = 0; l < 2; ++l) {
        BaseCurve<double> const& loop = *s->m_loops[l];
        double a = 0;
        for (int k = 0; k < loop.SegCount(); ++k) {
            Vec3<double> p, q;
            loop.Seg()[k]->CalcPnt(p, loop.Seg()[k]->StartT());
            loop.Seg()[k]->CalcPnt(q, loop.Seg()[k]->EndT());
            a += p.x * q.z - q.x * p.z;
        }
        area += (l == 0 ? 1 : -1) * std::abs(a) / 2;
    }
    EXPECT_NEAR(area, 5 * 5 - 3 * 3, 1e-9);
    EXPECT_TRUE(g.FreePoints().empty());
}

// The Offset Edge server driven end to end through the stand-in host on a unit box of quads:
// a picked edge is moved across its two faces by the typed distance, the rebuilt faces stay in
// the planes of the faces they replace and the box stays closed; faces away from the edge keep
// their polygons and points; a picked curve segment is not taken; the panel's stored values.

#include "NurbsServerTestKit.h"

#include "options/OEdgOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/OffsetEdgeServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

std::vector<SrvVec> const c_oe_box{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
std::vector<std::vector<int>> const c_oe_faces{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// Whether p lies on the surface of the unit box.
bool OeOnBox(SrvVec const& p) {
    bool on = false;
    for (double c : p) {
        if (c < -1e-9 || c > 1 + 1e-9) return false;
        on = on || std::abs(c) < 1e-9 || std::abs(c - 1) < 1e-9;
    }
    return on;
}

using OeKey = std::tuple<long, long, long>;
OeKey OeKeyOf(SrvVec const& p) {
    return {std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6)};
}

// Every polygon side used by exactly two polygons: no crack, no flap.
bool OeClosed(std::vector<SrvPolygon> const& pols) {
    std::map<std::pair<OeKey, OeKey>, int> uses;
    for (SrvPolygon const& q : pols)
        for (std::size_t k = 0; k < q.corners.size(); ++k) {
            OeKey a = OeKeyOf(q.corners[k]);
            OeKey b = OeKeyOf(q.corners[(k + 1) % q.corners.size()]);
            if (b < a) std::swap(a, b);
            ++uses[{a, b}];
        }
    for (auto const& [e, n] : uses)
        if (n != 2) return false;
    return !uses.empty();
}

} // namespace

TEST(OffsetEdgeServer, APickedBoxEdgeMovesAcrossItsFacesAndTheBoxStaysClosed) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_oe_box, c_oe_faces);
    std::vector<SrvPolygon> const before = h.Polygons();
    // The top view looks along y: the click takes both edges along z = 0 that it sees, those
    // of the faces y = 0 and y = 1 (each shared with the face z = 0).
    ASSERT_TRUE(h.Run("activate \"Offset Edge TR\"\n" + NurbsClick("top", {0.5, 1, 0})));
    ASSERT_NE(OffsetEdgeTR_lw_plugin.m_tool.m_obj, nullptr);
    EXPECT_EQ(OffsetEdgeTR_lw_plugin.m_tool.m_obj->ZonesC(0).Length(), 2);
    ASSERT_TRUE(h.Run("set \"Offset <shift>\" 0.25\naccept\n"));
    std::vector<SrvPolygon> const after = h.Polygons();
    EXPECT_GT(after.size(), before.size());
    bool moved = false;
    for (SrvPolygon const& q : after)
        for (SrvVec const& p : q.corners) {
            EXPECT_TRUE(OeOnBox(p)) << p[0] << " " << p[1] << " " << p[2];
            // A corner of the moved boundary, a quarter away from the edge on its face.
            if (std::abs(p[2] - 0.25) < 1e-9) moved = true;
        }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(OeClosed(after));

    // The faces z = 0 and z = 1 are left as they were.
    for (int f : {0, 1}) {
        bool kept = false;
        for (SrvPolygon const& q : after) kept = kept || q.corners == before[f].corners;
        EXPECT_TRUE(kept) << f;
    }
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(OffsetEdgeServer, CurveSegmentsAreNotPickedAndNothingIsWrittenWithoutZones) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {4, 0, 0}});
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Offset Edge TR\"\n" + NurbsClick("top", {2, 0, 0}) +
                      "set \"Offset <shift>\" 0.5\naccept\n"));
    EXPECT_EQ(NurbsText(h), before);
    EXPECT_EQ(OffsetEdgeTR_lw_plugin.m_result.m_obj, nullptr);
}

TEST(OffsetEdgeServer, PanelStoresByItsRules) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ASSERT_TRUE(h.Run("activate \"Offset Edge TR\"\n"));
    OEdgOpt* o = g_opt.m_obj->TagAs<OEdgOpt>(Opt::e_OffsetEdg);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(OptSetInt(*o, OEdgOpt::e_Side, -1), 0);
    EXPECT_EQ(OptSetInt(*o, OEdgOpt::e_NurbTopo, -1), 1);
    auto setInt = [](unsigned long id, int v) { return SetOffsetEdgeTR(nullptr, id, &v); };
    EXPECT_EQ(setInt(e_OffsetEdgeTRCtlMode, 2), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, OEdgOpt::e_Side, -1), 0);
    setInt(e_OffsetEdgeTRCtlShowHnd, 0);
    EXPECT_EQ(GetOffsetEdgeTR(nullptr, e_OffsetEdgeTRCtlShowDim), nullptr);
    setInt(e_OffsetEdgeTRCtlShowHnd, 1);
    EXPECT_NE(GetOffsetEdgeTR(nullptr, e_OffsetEdgeTRCtlShowDim), nullptr);
    // Without zones there is no distance to show.
    double d = -0.5;
    SetOffsetEdgeTR(nullptr, e_OffsetEdgeTRCtlOffset, &d);
    EXPECT_EQ(GetOffsetEdgeTR(nullptr, e_OffsetEdgeTRCtlOffset), nullptr);
    EXPECT_EQ(setInt(0x8000, 1), VH_XPSET_IGNORED);
    EXPECT_EQ(GetOffsetEdgeTR(nullptr, 0x8000), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
}

// The Offset Edge server driven end to end through the stand-in host on a unit box of quads:
// a picked edge is moved across its two faces by the typed distance, the rebuilt faces stay in
// the planes of the faces they replace and the box stays closed; faces away from the edge keep
// their polygons and points; a picked curve segment is not taken; the panel's stored values.
// Two picked edges moved towards each other across the face between them: up to meeting, the
// box stays closed with the moved corners where the distance puts them; past each other, the
// offset is refused, naming the control, and nothing is written; so is one deeper than the
// faces beside the edges, which would change nothing.

#include "NurbsServerTestKit.h"

#include "RefusalKit.h"

#include "options/OEdgOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/OffsetEdgeServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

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

// The unit box with the two edges along z = 0 of the faces y = 0 and y = 1 picked (the top view
// looks along y and sees both; each is shared with the face z = 0).
void OePickFootEdges(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_oe_box, c_oe_faces);
    ASSERT_TRUE(h.Run("activate \"Offset Edge TR\"\n" + NurbsClick("top", {0.5, 1, 0})));
}

// The box closed, of volume 1, its corners the box's own and exactly the moved ones.
void OeExpectBox(ServerHost& h, std::vector<SrvVec> const& moved) {
    RefusedExpectSolid(h, 1, 1e-9);
    std::set<OeKey> want, got;
    for (SrvVec const& p : c_oe_box) want.insert(OeKeyOf(p));
    for (SrvVec const& p : moved) want.insert(OeKeyOf(p));
    for (SrvPolygon const& q : h.Polygons())
        for (SrvVec const& p : q.corners) {
            EXPECT_TRUE(OeOnBox(p)) << p[0] << " " << p[1] << " " << p[2];
            got.insert(OeKeyOf(p));
        }
    EXPECT_EQ(got, want);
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

// A negative distance moves both picked edges across the face z = 0 towards each other. Up to
// half its width each they meet at most, and the face is cut where they land on the faces
// x = 0 and x = 1 (meeting, on one line: the face keeps the two corners there); beyond, they
// would cross, which leaves no strip for one of them and a hole in the box: refused. A distance
// deeper than the faces beside the edges, either way, would change nothing: refused too (1e9
// first brought to the range's end of 1e6, said).
TEST(OffsetEdgeServer, EdgesMovedTowardsEachOtherAcrossAFaceMeetAtMostAndNeverCross) {
    struct Case {
        char const* value;
        char const* told;          // the refusal, or null: built
        std::vector<SrvVec> moved; // the corners the offset adds, when built
        bool ended = false;        // brought to the range's end first
    };
    char const* const crossed = "\"Offset <shift>\" moves picked edges past each other";
    char const* const ranOff = "\"Offset <shift>\" is larger than a face beside the picked edges";
    std::vector<Case> const cases{
        {"0.5", nullptr, {{0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, {1, 1, 0.5}}},
        {"-0.25", nullptr, {{0, 0.25, 0}, {1, 0.25, 0}, {0, 0.75, 0}, {1, 0.75, 0}}},
        {"-0.4999", nullptr, {{0, 0.4999, 0}, {1, 0.4999, 0}, {0, 0.5001, 0}, {1, 0.5001, 0}}},
        {"-0.5", nullptr, {{0, 0.5, 0}, {1, 0.5, 0}}},
        {"-0.5001", crossed, {}},
        {"-0.6", crossed, {}},
        {"-0.999", crossed, {}},
        {"-1", crossed, {}},
        {"2", ranOff, {}},
        {"-2", ranOff, {}},
        {"1e9", ranOff, {}, true},
        {"-1e9", ranOff, {}, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        ServerHost h;
        OePickFootEdges(h);
        std::string const picked = SimDumpText(h.Mesh(), h.Object());
        std::size_t const reported = h.host.Reports().size();
        ASSERT_TRUE(h.Run(std::string("set \"Offset <shift>\" ") + c.value + "\n"));
        if (c.told == nullptr) {
            EXPECT_EQ(h.host.Reports().size(), reported);
            ASSERT_TRUE(h.Run("accept\n"));
            OeExpectBox(h, c.moved);
            continue;
        }
        EXPECT_EQ(RefusedTold(h, reported, c.told), 1);
        EXPECT_EQ(h.host.Reports().size(), reported + (c.ended ? 2 : 1));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), picked);
        // The picks are kept: a distance that fits builds from them.
        ASSERT_TRUE(h.Run("set \"Offset <shift>\" -0.25\naccept\n"));
        OeExpectBox(h, {{0, 0.25, 0}, {1, 0.25, 0}, {0, 0.75, 0}, {1, 0.75, 0}});
    }
}

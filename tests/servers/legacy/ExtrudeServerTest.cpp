// The extrude tool driven end to end through the stand-in host: the top face of a box extruded
// without an opposite face leaves a closed solid taller by the distance; a lone face extruded
// with its opposite face becomes a closed slab of its area times the distance, either way; a
// zone at distance 0 changes nothing; grouping joins adjacent faces into one zone and a change
// regroups at once; the panel's folds and hidden values.

#include "LegacyTestKit.h"

#include "servers/legacy/ExtrudeServer.h"
#include "tool/Zone.h"

namespace {

bool ExTop(std::vector<SrvVec> const& c) {
    return std::all_of(c.begin(), c.end(), [](SrvVec const& p) { return p[1] == 1; });
}

void ExBox(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_leg_box_points, c_leg_box_faces);
    LegSelect(h, ExTop);
}

int ExZones(ServerHost& h) {
    auto* d = static_cast<st_ExtrudeData*>(LegInstance(h));
    if (d->tool->ZoneListCount() == 0) return 0;
    Container<Zone> const& zones = d->tool->ZonesC(0);
    int n = 0;
    for (int j = 0; j < zones.Length(); ++j) n += zones[j] != nullptr;
    return n;
}

} // namespace

TEST(ExtrudeServer, TheTopFaceOfABoxExtrudesIntoATallerClosedSolid) {
    ServerHost h;
    ExBox(h);
    ASSERT_TRUE(h.Run("activate Extrude\nset Thickness 2\nset Offset 0.5\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    std::vector<SrvPolygon> const faces = LegFaces(h);
    EXPECT_EQ(faces.size(), 10u);
    EXPECT_TRUE(LegClosed(faces));
    EXPECT_NEAR(LegVolume(faces), 1.5, 1e-9);
    double top = 0;
    for (SrvPolygon const& f : faces)
        for (SrvVec const& p : f.corners) top = std::max(top, p[1]);
    EXPECT_NEAR(top, 1.5, 1e-12);
}

TEST(ExtrudeServer, ALoneFaceWithItsOppositeFaceBecomesAClosedSlab) {
    for (double dist : {0.5, -0.25}) {
        SCOPED_TRACE(dist);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        // A 2 by 1 face facing up, and a face far away that stays unselected.
        h.AddMesh({{0, 0, 0}, {0, 0, 1}, {2, 0, 1}, {2, 0, 0}}, {{0, 1, 2, 3}});
        h.AddMesh({{10, 0, 0}, {10, 0, 1}, {11, 0, 1}, {11, 0, 0}}, {{0, 1, 2, 3}});
        LegSelect(h, [](std::vector<SrvVec> const& c) { return c[0][0] < 5; });
        ASSERT_TRUE(
            h.Run("activate Extrude\nset Thickness 1\nset Offset " + std::to_string(dist) + "\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> slab;
        for (SrvPolygon const& f : LegFaces(h))
            if (f.corners[0][0] < 5) slab.push_back(f);
        EXPECT_EQ(slab.size(), 6u);
        EXPECT_TRUE(LegClosed(slab));
        EXPECT_NEAR(std::abs(LegVolume(slab)), 2 * std::abs(dist), 1e-9);
        // The slab lies on the side the sign picks.
        double lo = 1e9, hi = -1e9;
        for (SrvPolygon const& f : slab)
            for (SrvVec const& p : f.corners) {
                lo = std::min(lo, p[1]);
                hi = std::max(hi, p[1]);
            }
        EXPECT_NEAR(lo, std::min(0.0, dist), 1e-12);
        EXPECT_NEAR(hi, std::max(0.0, dist), 1e-12);
    }
}

TEST(ExtrudeServer, AZoneAtDistanceZeroChangesNothing) {
    ServerHost h;
    ExBox(h);
    ASSERT_TRUE(h.Run("activate Extrude\nset Offset 0\n"));
    std::vector<SrvPolygon> const faces = LegFaces(h);
    EXPECT_EQ(faces.size(), 6u);
    EXPECT_NEAR(LegVolume(faces), 1.0, 1e-12);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(ExtrudeServer, GroupingJoinsAdjacentFacesAndRegroupsAtOnce) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_leg_box_points, c_leg_box_faces);
    // The top and one side: adjacent faces.
    LegSelect(h, [](std::vector<SrvVec> const& c) {
        return ExTop(c) ||
               std::all_of(c.begin(), c.end(), [](SrvVec const& p) { return p[0] == 0.5; });
    });
    ASSERT_TRUE(h.Run("activate Extrude\nset Grouping 1\n"));
    EXPECT_EQ(ExZones(h), 1);
    ASSERT_TRUE(h.Run("set Grouping 0\n"));
    EXPECT_EQ(ExZones(h), 2);
    ASSERT_TRUE(h.Run("set Grouping 1\n"));
    EXPECT_EQ(ExZones(h), 1);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(ExtrudeServer, ThePanelFoldsItsValuesAndHidesWhatDoesNotApply) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Extrude\n"));
    void* inst = LegInstance(h);
    for (auto [typed, stored] : {std::pair{4, 1}, {-1, 2}, {2, 2}, {0, 0}}) {
        SCOPED_TRACE(typed);
        int v = typed;
        ASSERT_EQ(SetMassExtrude(inst, e_ExtrudeCtlThickness, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(LegInt(GetMassExtrude(inst, e_ExtrudeCtlThickness)), stored);
    }
    int off = 0, on = 1;
    ASSERT_EQ(SetMassExtrude(inst, e_ExtrudeCtlShowHnd, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetMassExtrude(inst, e_ExtrudeCtlShowDim), nullptr);
    ASSERT_EQ(SetMassExtrude(inst, e_ExtrudeCtlShowHnd, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetMassExtrude(inst, e_ExtrudeCtlShowDim)), 1);
    EXPECT_EQ(GetMassExtrude(inst, e_ExtrudeCtlValue), nullptr);
    EXPECT_EQ(SetMassExtrude(inst, 0x8777, &on), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

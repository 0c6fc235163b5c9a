// The extrude tool driven end to end through the stand-in host: the top face of a box extruded
// without an opposite face leaves a closed solid taller by the distance; a lone face extruded
// with its opposite face becomes a closed slab of its area times the distance, either way; a
// face of a solid pushed in as deep as the solid is behind it, or deeper, is refused, naming
// the Offset, and any shallower push leaves a closed solid turned outwards; a zone at distance
// 0 changes nothing; grouping joins adjacent faces into one zone and a change regroups at once;
// the panel's folds and hidden values.

#include "LegacyTestKit.h"

#include "RefusalKit.h"

#include "servers/legacy/ExtrudeServer.h"
#include "tool/Zone.h"

#include <cstdio>
#include <functional>

namespace {

bool ExTop(std::vector<SrvVec> const& c) {
    return std::all_of(c.begin(), c.end(), [](SrvVec const& p) { return p[1] == 1; });
}

// The unit box on the ground, its top selected.
void ExBoxTop(ServerHost& h) {
    h.AddBox();
    LegSelect(h, ExTop);
}

void ExBox(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ExBoxTop(h);
}

// The box 2 wide, 2 high and 1 deep on the ground, its top split in two at x = 0 and the half
// at x > 0 selected: 2 deep behind a face of area 1, of volume 4.
void ExHalfTop(ServerHost& h) {
    h.AddMesh({{-1, 0, -0.5},
               {1, 0, -0.5},
               {1, 2, -0.5},
               {-1, 2, -0.5},
               {-1, 0, 0.5},
               {1, 0, 0.5},
               {1, 2, 0.5},
               {-1, 2, 0.5},
               {0, 2, -0.5},
               {0, 2, 0.5}},
              {{0, 3, 8, 2, 1},
               {4, 5, 6, 9, 7},
               {0, 1, 5, 4},
               {0, 4, 7, 3},
               {1, 2, 6, 5},
               {3, 7, 9, 8},
               {8, 9, 6, 2}});
    LegSelect(h, [](std::vector<SrvVec> const& c) {
        return std::all_of(c.begin(), c.end(),
                           [](SrvVec const& p) { return p[0] >= 0 && p[1] == 2; });
    });
}

// A 2 by 1 face facing up, selected, and a face far away that stays unselected.
void ExLoneFace(ServerHost& h) {
    h.AddMesh({{0, 0, 0}, {0, 0, 1}, {2, 0, 1}, {2, 0, 0}}, {{0, 1, 2, 3}});
    h.AddMesh({{10, 0, 0}, {10, 0, 1}, {11, 0, 1}, {11, 0, 0}}, {{0, 1, 2, 3}});
    LegSelect(h, [](std::vector<SrvVec> const& c) { return c[0][0] < 5; });
}

// The faces other than the far one close a solid of the volume, turned outwards.
void ExSolid(ServerHost& h, double volume) {
    std::vector<SrvPolygon> near;
    for (SrvPolygon const& f : LegFaces(h))
        if (f.corners[0][0] < 5) near.push_back(f);
    EXPECT_TRUE(LegClosed(near, 1e-7 * std::max(1.0, std::abs(volume))));
    EXPECT_NEAR(LegVolume(near), volume, 1e-9 * std::max(1.0, std::abs(volume)));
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

TEST(ExtrudeServer, EveryOffsetAndThicknessGivesAnOutwardSolidOrIsRefused) {
    using namespace std::placeholders;
    struct Case {
        char const* scene;
        std::function<void(ServerHost&)> make;
        char const* thickness;
        char const* offset;
        // Refused at the build, the push reaching the far side of the solid behind the face.
        bool refused;
        // The closed solid's volume, turned outwards; for a refused value, the one that the
        // push of -0.5 typed after it builds.
        double volume;
        char const* ended = ""; // the warning of a value brought to its range's end
    };
    Case const cases[] = {
        // Without the opposite face the box top takes its place in the box: 1 deep behind it.
        {"box top", &ExBoxTop, "2", "0.5", false, 1.5},
        {"box top", &ExBoxTop, "2", "1e6", false, 1e6 + 1},
        {"box top", &ExBoxTop, "2", "-0.5", false, 0.5},
        {"box top", &ExBoxTop, "2", "-0.999", false, 0.001},
        {"box top", &ExBoxTop, "2", "-1", true, 0.5},
        {"box top", &ExBoxTop, "2", "-2", true, 0.5},
        {"box top", &ExBoxTop, "2", "-1e6", true, 0.5},
        {"box top", &ExBoxTop, "2", "-1e9", true, 0.5, "Offset takes at least -1000000 m"},
        // Auto: a face of a solid has no opposite face either.
        {"box top", &ExBoxTop, "0", "-0.5", false, 0.5},
        {"box top", &ExBoxTop, "0", "1e6", false, 1e6 + 1},
        {"box top", &ExBoxTop, "0", "-1e6", true, 0.5},
        // Half a top, 2 deep: the push must stop short of the floor.
        {"half top", &ExHalfTop, "2", "-1.5", false, 2.5},
        {"half top", &ExHalfTop, "2", "-2", true, 3.5},
        {"half top", &ExHalfTop, "2", "-3", true, 3.5},
        // A lone face with its opposite face: a slab on either side, however thick.
        {"lone face", &ExLoneFace, "0", "-1e6", false, 2e6},
        {"lone face", &ExLoneFace, "1", "-1e6", false, 2e6},
        {"lone face", &ExLoneFace, "1", "1e6", false, 2e6},
        {"lone face", &ExLoneFace, "1", "-0.25", false, 0.5},
    };
    for (Case const& c : cases) {
        std::string const start =
            std::string("activate Extrude\nset Thickness ") + c.thickness + "\n";
        if (c.refused) {
            RefusedExpect({c.scene, c.make, start, "Offset", c.offset,
                           "\"Offset\" reaches the far side of the solid behind them", true, "-0.5",
                           std::bind(&ExSolid, _1, c.volume), c.ended});
            continue;
        }
        SCOPED_TRACE(std::string(c.scene) + ", Thickness " + c.thickness + ", Offset " + c.offset);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        c.make(h);
        ASSERT_TRUE(h.Run(start + "set Offset " + c.offset + "\naccept\n"));
        EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
        ExSolid(h, c.volume);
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
    h.AddBox();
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

// Every face of the unit box selected (a face far away not): the faces close the solid, with no
// open edge to raise walls from. With "Thickness" "no" they move out (or in) by the offset and
// the solid grows (or shrinks) into the closed box of side 1 + 2 d, turned outwards; taken in
// by half its side or more it would be flat or inside out, and is refused naming the Offset.
// With "auto" or "yes" the old faces would stay inside as a second shell turned inwards:
// refused, saying why without blaming the Offset. A refused build leaves the box as it was.
TEST(ExtrudeServer, EveryFaceOfASolidGrowsItOrIsRefusedSayingWhy) {
    struct Case {
        int thickness;
        double offset;
        char const* told; // null: built
    };
    char const* const closed = "error: Build Error! / The faces close a solid: there is no open "
                               "edge to extrude from";
    char const* const shrunk = "\"Offset\" at -0.5 cannot be used. The solid cannot be shrunk";
    char const* const inverted = "\"Offset\" at -1 cannot be used. The solid cannot be shrunk";
    Case const cases[] = {{2, 1, nullptr},     {2, 1000, nullptr}, {2, 1e6, nullptr},
                          {2, -0.25, nullptr}, {2, -0.5, shrunk},  {2, -1, inverted},
                          {0, 1, closed},      {1, 1, closed},     {1, 1e6, closed},
                          {1, -0.25, closed}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.thickness) + " " + std::to_string(c.offset));
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddBox();
        h.AddMesh({{10, 0, 0}, {10, 0, 1}, {11, 0, 1}, {11, 0, 0}}, {{0, 1, 2, 3}});
        LegSelect(h, [](std::vector<SrvVec> const& q) { return q[0][0] < 5; });
        char offset[32];
        std::snprintf(offset, sizeof offset, "%g", c.offset);
        h.Run("activate Extrude\nset Thickness " + std::to_string(c.thickness) + "\nset Offset " +
              offset + "\n");
        std::vector<SrvPolygon> box;
        int far = 0;
        for (SrvPolygon const& f : LegFaces(h)) {
            bool const isFar = f.corners.size() == 4 && f.corners[0][0] == 10 &&
                               f.corners[2][0] == 11 && f.corners[0][1] == 0;
            if (isFar)
                ++far;
            else
                box.push_back(f);
        }
        EXPECT_EQ(far, 1);
        EXPECT_EQ(box.size(), 6u);
        EXPECT_TRUE(LegClosed(box, 1e-7 * std::max(1.0, std::abs(c.offset))));
        double const side = c.told != nullptr ? 1 : 1 + 2 * c.offset;
        EXPECT_NEAR(LegVolume(box), side * side * side, 1e-9 * side * side * side);
        int told = 0;
        for (std::string const& r : h.host.Reports())
            told += c.told != nullptr && r.find(c.told) != std::string::npos;
        EXPECT_EQ(told, c.told != nullptr ? 1 : 0);
        EXPECT_EQ(h.host.Reports().size(), c.told != nullptr ? 1u : 0u);
    }
}

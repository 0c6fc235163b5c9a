// The profile tool driven end to end through the stand-in host: a square library profile swept
// as polygons along a selected straight rail makes a closed bar of the profile's size along the
// whole rail, the rail kept or removed by "Keep Curves"; swept as NURBS it makes surfaces; with
// no shape in the library nothing is written and the rail stays; the ground view tables, the
// aspect of a shape of no width, and the panel's folds and hidden values.

#include "LegacyTestKit.h"

#include "LibShapeKit.h"

#include "servers/legacy/ProfileServer.h"

namespace {

std::vector<SrvVec> const c_prof_rail = {{0, 0, 0}, {4, 0, 0}};

// How many of the host's reports so far hold text.
int ProfTold(ServerHost& h, char const* text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find(text) != std::string::npos) ++n;
    return n;
}

void ProfScene(ServerHost& h, LibShapeRoot const& lib, bool withShape) {
    if (withShape)
        lib.Put("ShapeLib2D", "square.s2d", LibShape2D({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_prof_rail);
    h.AddPolyLine({{10, 0, 5}, {12, 0, 5}});
    LegSelect(h, [](std::vector<SrvVec> const& c) { return c.front()[0] < 5; });
}

} // namespace

TEST(ProfileServer, ASquareProfileSweptAlongARailMakesAClosedBar) {
    for (int keep : {1, 0}) {
        SCOPED_TRACE(keep);
        ServerHost h;
        LibShapeRoot lib;
        ProfScene(h, lib, true);
        ASSERT_TRUE(
            h.Run("activate ProfileTool\nset \"Geometry Type\" 0\nset \"Rail Divisions\" 1\n"
                  "set \"Keep Curves\" " +
                  std::to_string(keep) + "\nset \"Diameter <shift>\" 0.2\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const faces = LegFaces(h);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(LegClosed(faces));
        EXPECT_NEAR(std::abs(LegVolume(faces)), 0.2 * 0.2 * 4, 1e-9);
        // The bar runs the rail's length, within the profile's half diagonal of it.
        double lo = 1e9, hi = -1e9;
        for (SrvPolygon const& f : faces)
            for (SrvVec const& p : f.corners) {
                lo = std::min(lo, p[0]);
                hi = std::max(hi, p[0]);
                EXPECT_LT(LegPolylineDist(p, c_prof_rail), 0.2 * std::sqrt(0.5) + 1e-9);
            }
        EXPECT_NEAR(lo, 0, 1e-9);
        EXPECT_NEAR(hi, 4, 1e-9);
        EXPECT_EQ(h.Curves().size(), keep != 0 ? 2u : 1u);
        ASSERT_TRUE(h.Run("accept\n"));
    }
}

TEST(ProfileServer, AsNurbsTheProfileIsLoftedIntoSurfaces) {
    ServerHost h;
    LibShapeRoot lib;
    ProfScene(h, lib, true);
    ASSERT_TRUE(
        h.Run("activate ProfileTool\nset \"Geometry Type\" 1\nset \"Diameter <shift>\" 0.2\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    EXPECT_FALSE(h.Polygons(VH_TYPE_WSUR).empty() && LegFaces(h).empty());
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(ProfileServer, WithoutAShapeNothingIsWrittenAndTheRailStays) {
    ServerHost h;
    LibShapeRoot lib;
    ProfScene(h, lib, false);
    ASSERT_TRUE(
        h.Run("activate ProfileTool\nset \"Keep Curves\" 0\nset \"Diameter <shift>\" 0.2\n"));
    EXPECT_TRUE(LegFaces(h).empty());
    EXPECT_EQ(h.Curves().size(), 2u);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(ProfileServer, GroundViewsAndAspects) {
    // A stored view of any sign lands in the tables; 6 and 7 name no view.
    EXPECT_EQ(ProfileGroundIndex(-1), 7);
    EXPECT_EQ(ProfileGroundIndex(-9), 7);
    EXPECT_EQ(ProfileGroundIndex(10), 2);
    Vec3<double> n, x;
    ProfileGroundAxes(2, n, x); // Front
    EXPECT_EQ(n, Vec3<double>(0, 0, 1));
    EXPECT_EQ(x, Vec3<double>(-1, 0, 0));
    ProfileGroundAxes(5, n, x); // Back
    EXPECT_EQ(n, Vec3<double>(0, 0, -1));
    EXPECT_EQ(x, Vec3<double>(1, 0, 0));
    ProfileGroundAxes(-2, n, x); // none
    EXPECT_EQ(n, Vec3<double>(0, 0, 0));
    EXPECT_EQ(ProfileAspect(2, 1), 0.5);
    EXPECT_EQ(ProfileAspect(0, 1), 1.0);
    EXPECT_EQ(ProfileAspect(-1, 1), 1.0);
}

TEST(ProfileServer, ThePanelFoldsItsValuesAndHidesWhatDoesNotApply) {
    ServerHost h;
    LibShapeRoot lib;
    ProfScene(h, lib, true);
    ASSERT_TRUE(h.Run("activate ProfileTool\nset \"Geometry Type\" 0\n"));
    void* inst = LegInstance(h);
    int v = 0;
    ASSERT_EQ(SetProfile(inst, e_ProfileCtlRailDiv, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetProfile(inst, e_ProfileCtlRailDiv)), 1);
    v = -5;
    ASSERT_EQ(SetProfile(inst, e_ProfileCtlHndMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetProfile(inst, e_ProfileCtlHndMode)), 1);
    v = 0;
    ASSERT_EQ(SetProfile(inst, e_ProfileCtlPlacement, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(GetProfile(inst, e_ProfileCtlEndMode), nullptr);
    v = 5;
    ASSERT_EQ(SetProfile(inst, e_ProfileCtlPlacement, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetProfile(inst, e_ProfileCtlPlacement)), 2);
    EXPECT_NE(GetProfile(inst, e_ProfileCtlEndMode), nullptr);
    int off = 0, on = 1;
    ASSERT_EQ(SetProfile(inst, e_ProfileCtlShowHnd, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetProfile(inst, e_ProfileCtlShowDim), nullptr);
    ASSERT_EQ(SetProfile(inst, e_ProfileCtlShowHnd, &on), VH_XPSET_REFRESH);
    // The UV block: only for polygons, a size only with both switches, never below 0.
    ASSERT_EQ(SetProfile(inst, e_CtlMakeUV, &on), VH_XPSET_REFRESH);
    ASSERT_EQ(SetProfile(inst, e_CtlRealWorld, &on), VH_XPSET_REFRESH);
    double u = -3;
    ASSERT_EQ(SetProfile(inst, e_CtlUSize, &u), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetProfile(inst, e_CtlUSize)), 0.0);
    int nurbs = 1;
    ASSERT_EQ(SetProfile(inst, e_CtlGeometryType, &nurbs), VH_XPSET_REFRESH);
    EXPECT_EQ(GetProfile(inst, e_CtlMakeUV), nullptr);
    EXPECT_EQ(GetProfile(inst, e_ProfileCtlFreezeErr), nullptr);
    ASSERT_EQ(SetProfile(inst, e_ProfileCtlFlipH, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetProfile(inst, e_ProfileCtlFlipH)), 1);
    EXPECT_EQ(SetProfile(inst, 0x8777, &on), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

// A square profile swept along a rail bent at a right angle, 4 to each side of the bend: a
// diameter within the bend's turn makes a closed bar of the profile's area times the rail's
// length; one wider than the bend takes (half of it beyond a side's length) would fold the sweep
// on the inner side of the bend, and one too thin beside the rail would sweep faces of no area.
// Those are refused: nothing is written, the rail stays, and the user is told once, naming the
// value typed and which way to change it; a diameter that fits sweeps again in the same edit.
TEST(ProfileServer, ADiameterThatWouldFoldOrVanishIsRefusedAndSaidOnce) {
    struct Case {
        char const* diameter;
        char const* told; // empty: swept
    } const cases[] = {
        {"1", ""},
        {"10", "\"Diameter <shift>\" at 10 cannot be used. The profile is wider than the rail "
               "turns: its sweep folds on the inner side of a corner, and nothing is swept. Lower "
               "\"Diameter <shift>\"."},
        {"1e-300", "\"Diameter <shift>\" at 1e-300 cannot be used. The profile, 1e-300 wide, is "
                   "too thin beside its rail, 8 long: nothing is swept. Raise \"Diameter "
                   "<shift>\"."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.diameter);
        ServerHost h;
        LibShapeRoot lib;
        lib.Put("ShapeLib2D", "square.s2d", LibShape2D({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}));
        lib.Use();
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate ProfileTool\nset \"Geometry Type\" 0\nset \"Rail Divisions\" "
                          "1\nset \"Keep Curves\" 0\nset \"Diameter <shift>\" " +
                          std::string(c.diameter) + "\n"));
        if (c.told[0] == '\0') {
            EXPECT_TRUE(h.host.Reports().empty()) << ::testing::PrintToString(h.host.Reports());
        } else {
            EXPECT_TRUE(LegFaces(h).empty());
            EXPECT_EQ(h.Curves().size(), 1u);
            // Said once, however often the tool builds again.
            ASSERT_TRUE(h.Run("set \"Pivot X\" 0.5\n"));
            EXPECT_EQ(ProfTold(h, c.told), 1) << ::testing::PrintToString(h.host.Reports());
            EXPECT_EQ(ProfTold(h, "nothing is swept"), 1);
            ASSERT_TRUE(h.Run("set \"Diameter <shift>\" 1\n"));
        }
        std::vector<SrvPolygon> const faces = LegFaces(h);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(LegClosed(faces));
        EXPECT_NEAR(std::abs(LegVolume(faces)), 1 * 1 * 8, 1e-9);
        EXPECT_EQ(h.Curves().size(), 0u);
        ASSERT_TRUE(h.Run("accept\n"));
    }
}

// Builds whose controls each lie within their ranges but whose product with the scene is more
// than one build writes (base/BuildBudget.h), through the stand-in host: a spiral stair with its
// railing frozen at "Sides per Seg" 512; a railing, drawn or laid along picked edges, of a
// thousand round sub-posts on each of two segments, which the host shows at a NURBS display
// division of 64. Each is refused before anything is allocated with one
// error naming the control, the scene is left as it was, and a sound value typed next builds.

#include "ServerHostKit.h"

#include "../../support/MemElements.h"
#include "ArchTestKit.h"
#include "RefusalKit.h"
#include "StairTestKit.h"

#include "host/NurbsPolRead.h"
#include "mesh/boolean/CVolumes.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WindowObj.h"
#include "objects/arch/WindowOpt.h"
#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/ArchServerKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

std::string const c_bba_spiral = "activate SpiralStairTool\nset \"Railing\" 3\n" +
                                 ArchClicks("top", {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}}) +
                                 "set \"Inner Radius\" 0.5\n";

// Round sub-posts counted per segment and the display division 64, stored before the tool
// starts (its activation reads the options files).
void BbaRailingOptions(ServerHost&) {
    auto set = [](int tag, int v) {
        if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Railing, tag))) *p = v;
    };
    set(RailingOpt::e_RailProfile, 2);
    set(RailingOpt::e_Post, 0);
    set(RailingOpt::e_SubRailProfile, 0);
    set(RailingOpt::e_SubPost, 3);
    set(RailingOpt::e_SubPostDivide, 1);
    set(RailingOpt::e_SubPostPlace, 0);
    set(RailingOpt::e_Fill, 0);
    if (int* p = ServerTagInt(ArchPortAxisTag())) *p = 1;
    options.m_obj->SetNurbsDiv(64);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The railing of ten sub-posts on each segment: its top rail along the chain, every sub-post a
// round column standing between the ground and the rail, the ends of each segment left free.
void BbaTenSubPosts(ServerHost& h) {
    std::vector<SrvPolygon> const polys = h.Polygons(VH_TYPE_WSUR);
    ASSERT_FALSE(polys.empty());
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_NEAR(b.lo[1], 0, 1e-9);
    EXPECT_NEAR(b.hi[1], 0.92, 1e-9);
    EXPECT_LT(b.lo[0], -1);
    EXPECT_GT(b.hi[2], 1.5);
    // Twenty columns, far fewer patches than a thousand on each segment would be.
    EXPECT_GT(polys.size(), 20u);
    EXPECT_LT(polys.size(), 2000u);
}

// How many of the host's reports are warnings holding text.
int BbaWarned(ServerHost& h, char const* text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        n += r.find("warning:") != std::string::npos && r.find(text) != std::string::npos;
    return n;
}

std::vector<SrvVec> const c_bba_chain{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1.5}};

} // namespace

TEST(BuildBudgetArch, ASpiralStairsRailingFrozenPastTheBudgetIsRefused) {
    auto options = [](ServerHost&) {
        StairSettings s;
        s.rail = e_StairRailPreset;
        StairOptions(s);
    };
    RefusedExpectUnbuilt(
        {"spiral stair", options, c_bba_spiral, "Sides per Seg", "512",
         "\"Sides per Seg\" and the spans of the stair's and railing's surfaces is too "
         "large",
         true, "8", [](ServerHost& h) {
             // The quarter turn of steps between the radii 1.5 and 3, and its railing
             // standing above the top step.
             std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
             ASSERT_FALSE(faces.empty());
             std::vector<SrvVec> const pts = h.Points();
             double const top = StairOptDbl(StairStairsTag(StairsOpt::e_Height));
             EXPECT_GT(top, 5 * 0.15);
             EXPECT_GT(ArchBounds(pts).hi[1], top + 0.5);
             for (SrvVec const& p : pts) {
                 double const r = std::hypot(p[0], p[2]);
                 EXPECT_GT(r, 1.3);
                 EXPECT_LT(r, 3.2);
             }
         }});
}

TEST(BuildBudgetArch, ARailingOfAThousandSubPostsASegmentShownFinelyIsRefused) {
    RefusedExpectUnbuilt({"railing", &BbaRailingOptions,
                          "activate Railing\nset \"Count#2\" 10\n" + ArchClicks("top", c_bba_chain),
                          "Count#2", "1000",
                          "The product of \"Count#2\" (1000), the path's segments and the display "
                          "division (\"Nurbs Divisions\" of the \"VEMRO Options\" command) is too "
                          "large",
                          true, "10", &BbaTenSubPosts});
}

TEST(BuildBudgetArch, AnEdgeRailingOfAThousandSubPostsASegmentShownFinelyIsRefused) {
    RefusedExpectUnbuilt({"edge to railing",
                          [](ServerHost& h) {
                              BbaRailingOptions(h);
                              h.AddPolyLine(c_bba_chain);
                          },
                          "activate EdgToRailing\nset \"Count#2\" 10\n" +
                              ArchClicks("top", {{0, 0, 0}, {1, 0, 0.75}}),
                          "Count#2", "1000",
                          "The product of \"Count#2\" (1000), the path's segments and the display "
                          "division (\"Nurbs Divisions\" of the \"VEMRO Options\" command) is too "
                          "large",
                          true, "10", &BbaTenSubPosts});
}

namespace {

// The railing options as a railing of fifty round sub-posts a segment left them, which a stair's
// "Railing" "Preset" builds along its rails, shown at a NURBS display division of 128.
void BbaFiftySubPosts(ServerHost& h) {
    BbaRailingOptions(h);
    if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Railing, RailingOpt::e_SubPostCount))) *p = 50;
    options.m_obj->SetNurbsDiv(128);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The line stair's flights along its chain, without a railing: every point between the ground
// and the stair's height within the chain's reach, and faces, none of them surfaces.
void BbaStairWithoutRailing(ServerHost& h) {
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_GT(faces.size(), 20u);
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_GT(b.lo[0], -1.5);
    EXPECT_LT(b.hi[0], 4.5);
    EXPECT_GT(b.lo[1], -1e-9);
    EXPECT_GT(b.hi[1], 0.5);
    EXPECT_GT(b.lo[2], -1.5);
    EXPECT_LT(b.hi[2], 4.5);
}

} // namespace

// A line stair is written as surfaces, shown at the NURBS display division: its preset railing of
// fifty round sub-posts on each rail segment, shown at 128, would be millions of faces.
// Nothing is written, the user is told once naming "Railing", and the stair without its railing
// is built next.
TEST(BuildBudgetArch, ALineStairsPresetRailingShownPastTheBudgetIsRefused) {
    RefusedExpectUnbuilt(
        {"line stair", &BbaFiftySubPosts,
         "activate LineStairTool\nset \"Railing\" 0\n" +
             ArchClicks("top", {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}}),
         "Railing", "3",
         "The product of \"Railing\", the parts of the railing options along the "
         "stair's rail segments and the NURBS display division (\"Nurbs Divisions\" of the "
         "\"VEMRO Options\" command) is too large",
         true, "0", &BbaStairWithoutRailing});
}

// A sub-post distance of 1e-5 along a segment of 2 would ask for 200 000 sub-posts; the builder
// makes its ceiling of 1000 a segment, and says so once a run naming "Distance (aprox)". A
// distance of 0.5 then builds the railing that three sub-posts counted build, without a word.
TEST(BuildBudgetArch, ASubPostDistanceHeldToTheCeilingIsToldOnce) {
    char const* told = "\"Distance (aprox)\" gives at most 1000 sub-posts a segment";
    std::string const start = "new\nlayers 1\nactivate Railing\nset \"Posts\" 0\n"
                              "set \"Sub-Posts\" 2\n";
    std::vector<SrvVec> const chain{{-1, 0, 0}, {1, 0, 0}};
    ServerHost counted;
    ASSERT_TRUE(counted.Run(start + "set \"Divide\" 1\nset \"Count#2\" 3\n" +
                            ArchClicks("top", chain) + "accept\n"));
    std::vector<SrvPolygon> const three = counted.Polygons(VH_TYPE_WSUR);
    ServerHost h;
    ASSERT_TRUE(h.Run(start + "set \"Divide\" 0\nset \"Distance (aprox)\" 1e-5\n" +
                      ArchClicks("top", chain)));
    EXPECT_EQ(BbaWarned(h, told), 1);
    std::size_t const many = h.Polygons(VH_TYPE_WSUR).size();
    // A thousand sub-posts: far more patches than three, every point finite and under the rail.
    EXPECT_GT(many, three.size() * 100);
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_NEAR(b.lo[1], 0, 1e-9);
    EXPECT_NEAR(b.hi[1], 0.9, 0.05);
    // Another build in the same run says nothing more.
    ASSERT_TRUE(h.Run("set \"High\" 0.9\n"));
    EXPECT_EQ(BbaWarned(h, told), 1);
    ASSERT_TRUE(h.Run("set \"Distance (aprox)\" 0.5\naccept\n"));
    EXPECT_EQ(BbaWarned(h, told), 1);
    std::vector<SrvPolygon> const spaced = h.Polygons(VH_TYPE_WSUR);
    ASSERT_EQ(spaced.size(), three.size());
    for (std::size_t k = 0; k < spaced.size(); ++k)
        for (std::size_t c = 0; c < spaced[k].corners.size() && c < three[k].corners.size(); ++c)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(spaced[k].corners[c][a], three[k].corners[c][a], 1e-9);
}

namespace {

// A line stair of a hundred steps drawn with its round railing, then one Edge To Railing click
// on its edges in the top view with every part of the railing on (round posts, sub-rail and
// sub-posts, the filling) at their starting counts.
void BbaStairAndEdgeRailing(ServerHost& h, int displayDiv) {
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineStairTool\nset \"Railing\" 3\n" +
                      ArchClicks("top", {{0, 0, 0}, {30, 0, 0}}) + "accept\n"));
    options.m_obj->SetNurbsDiv(displayDiv);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::string const c_bba_edge_railing = "activate EdgToRailing\nset \"Posts\" 3\nset \"Sub-Rail\" "
                                       "3\nset \"Sub-Posts\" 3\nset \"Filling\" 1\n" +
                                       ArchClicks("top", {{15, 0, 0}});

// Every point of the railing finite and within the stair's run prolonged by the rails' ends,
// from the ground to the stair's height of 15 and no more than two railings of 0.9 above it
// (the picked edges include the stair's own railing).
void BbaRailingAlongTheStair(ServerHost& h, std::size_t stairSurfaces) {
    EXPECT_EQ(RefusedTold(h, 0, "is too large"), 0);
    EXPECT_GT(h.Polygons(VH_TYPE_WSUR).size(), stairSurfaces + 100);
    ArchBox const b = ArchBounds(h.Points());
    for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isfinite(b.lo[a]) && std::isfinite(b.hi[a]));
    EXPECT_GT(b.lo[0], -1);
    EXPECT_LT(b.hi[0], 31);
    EXPECT_GT(b.lo[1], -1e-9);
    EXPECT_LT(b.hi[1], 15 + 2 * 0.9 + 0.3);
}

} // namespace

// At the NURBS display division the options start with, the railing the click builds is shown
// as about half a million points and faces: within the budget, it is built.
TEST(BuildBudgetArch, AnEdgeRailingClickedOnALineStairsEdgesIsBuiltWithinTheBudget) {
    ServerHost h;
    BbaStairAndEdgeRailing(h, c_nurbsDisplayDivDefault);
    std::size_t const stair = h.Polygons(VH_TYPE_WSUR).size();
    ASSERT_TRUE(h.Run(c_bba_edge_railing + "accept\n"));
    BbaRailingAlongTheStair(h, stair);
}

// Shown at a display division of 128 the same click would write several million faces: nothing
// is written, the user is told once naming the counts, the stair is left as it was; the
// sub-posts and the filling turned off then build the railing.
TEST(BuildBudgetArch, AnEdgeRailingClickedOnALineStairsEdgesShownFinelyIsRefused) {
    ServerHost h;
    BbaStairAndEdgeRailing(h, 128);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    std::size_t const stair = h.Polygons(VH_TYPE_WSUR).size();
    ASSERT_TRUE(h.Run(c_bba_edge_railing));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    std::string const told = "The product of \"Count#1\" (1), \"Count#2\" (3), the path's "
                             "segments and the display division (\"Nurbs Divisions\" of the "
                             "\"VEMRO Options\" command) is too large";
    EXPECT_EQ(RefusedTold(h, 0, told), 1);
    ASSERT_TRUE(h.Run(
        "set \"Sub-Posts\" 0\nset \"Filling\" 0\nset \"Sub-Rail\" 0\nset \"Posts\" 0\naccept\n"));
    EXPECT_EQ(RefusedTold(h, 0, "is too large"), 1);
    EXPECT_GT(h.Polygons(VH_TYPE_WSUR).size(), stair + 100);
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_GT(b.lo[0], -1);
    EXPECT_LT(b.hi[0], 31);
}

namespace {

// A wall 4 wide, 3 high and 0.3 thick facing the front view, selected.
void BbaWall(ServerHost& h) {
    ArchAddBox(h, {-2, 0, 0}, {2, 3, 0.3});
    h.SelectAll();
}

// The wall shown at a NURBS display division of 512.
void BbaWallShownFinely(ServerHost& h) {
    BbaWall(h);
    options.m_obj->SetNurbsDiv(512);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// A window of n by n panes under an arch, of the geometry type, dragged on the wall's front face:
// its inner frame thin enough for fifty panes each way.
std::string BbaWindow(int geom, int n) {
    return "activate WindowTool\nset \"Drill Mode\" 1\nset \"Geometry Type\" " +
           std::to_string(geom) +
           "\nset \"Top\" 2\nset \"Glass-Frame Surfaces\" 1\nset \"H Count\" " + std::to_string(n) +
           "\nset \"V Count\" " + std::to_string(n) +
           "\nset \"Outer Frame\" 0\nset \"Sill\" 0\nset \"Size#1\" 0.005\ndrag front at -0.5 1 0 "
           "to at 0.5 2.2 0 steps "
           "4\n";
}

// The wall drilled through where the window stands, still closed: less the opening's volume, the
// rectangle and at most a half circle of arch above it.
void BbaWallDrilled(std::vector<SrvPolygon> const& wall) {
    EXPECT_TRUE(ArchClosed(wall));
    double const opening = 4 * 3 * 0.3 - ArchVolume(wall);
    EXPECT_GT(opening, 1 * 1.2 * 0.3 - 1e-9);
    EXPECT_LT(opening, (1 * 1.2 + 0.5 * 0.5 * 3.1416 / 2) * 0.3);
}

// Each part within the rectangle's width and the wall's thickness, from the rectangle's bottom to
// no higher than its arch, its sides no further in than inset (the glass lies within the inner
// frame).
void BbaWithinTheOpening(std::vector<SrvPolygon> const& part, char const* name, double inset = 0) {
    ArchBox const b = ArchBounds(part);
    EXPECT_NEAR(b.lo[0], -0.5 + inset / 2, inset / 2 + 1e-9) << name;
    EXPECT_NEAR(b.hi[0], 0.5 - inset / 2, inset / 2 + 1e-9) << name;
    EXPECT_GT(b.lo[1], 1 - 1e-9) << name;
    EXPECT_LT(b.hi[1], 2.2 + 0.5 + 1e-9) << name;
    EXPECT_GT(b.lo[2], -1e-9) << name;
    EXPECT_LT(b.hi[2], 0.3 + 1e-9) << name;
}

// The window of polygons in the wall's opening, the glass of its panes 0.004 thick.
void BbaWindowInItsWall(ServerHost& h) {
    std::map<std::string, std::vector<SrvPolygon>> parts;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) parts[f.surface].push_back(f);
    ASSERT_EQ(parts.size(), 3u);
    BbaWallDrilled(parts.at("Default"));
    BbaWithinTheOpening(parts.at("frame"), "frame");
    BbaWithinTheOpening(parts.at("glass"), "glass", 0.005);
    double const glass = std::fabs(ArchVolume(parts.at("glass")));
    EXPECT_GT(glass, 0.004 * 0.5);
    EXPECT_LT(glass, 0.004 * 1.5);
}

// The window of surfaces in the wall's opening; the wall alone is polygons.
void BbaWindowSurfacesInItsWall(ServerHost& h) {
    std::vector<SrvPolygon> const wall = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(wall.empty());
    BbaWallDrilled(wall);
    std::vector<SrvPolygon> const surfaces = h.Polygons(VH_TYPE_WSUR);
    ASSERT_GT(surfaces.size(), 20u);
    BbaWithinTheOpening(surfaces, "surfaces");
}

// What the window is counted as before it is frozen: its parts built from the tool's option
// set into a window of its own (no wall), counted as the freeze that decides the build counts.
long double BbaWindowCount(int sides) {
    auto* set = static_cast<WindowObjOpt*>(ServerOptTag(Opt::e_Window)->GetM());
    auto const* preset = dynamic_cast<PopupWindowOpt const*>(set->Preset());
    RectToolSize const* size = set->Size();
    if (preset == nullptr || size == nullptr) return -1;
    MemElements elems;
    CVolumes none(elems, false, false);
    WallDepthEdge const measure(none, CSys<double>(), *set, *size, 1e-6);
    WindowObj window;
    window.AllocWindow(*preset, *size, set->Offset(), measure, 1e-6);
    return window.m_polys.FrozenCount(OptLeg::ClampDivisions(sides));
}

} // namespace

// A window of polygons under an arch at several pane counts and "Sides per Seg", up to the
// ceilings of both (50 by 50 panes, the freeze's 512 divisions, typed as a million): each
// builds in its drilled wall, and the count that decides it is at least the points and faces
// the build leaves in the host (the window's parts, counted there) and at most three times
// them. Before, the straight edges were counted as divided, a thousand times too many, and a
// window of 50 by 50 panes at 128 was refused.
TEST(BuildBudgetArch, AWindowsCountIsWhatItsFreezeWritesUpToItsCeilings) {
    struct Case {
        int panes;
        int sides;
    } const cases[] = {{1, 2}, {2, 8}, {10, 8}, {10, 512}, {10, 1000000}, {50, 512}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.panes) + " panes, sides " + std::to_string(c.sides));
        ServerHost h;
        BbaWall(h);
        ASSERT_TRUE(h.Run(BbaWindow(1, c.panes) + "set \"Sides per Seg\" " +
                          std::to_string(c.sides) + "\naccept\n"));
        EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
        BbaWindowInItsWall(h);
        std::set<SrvVec> points;
        std::size_t faces = 0;
        for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) {
            if (f.surface != "glass" && f.surface != "frame") continue;
            ++faces;
            points.insert(f.corners.begin(), f.corners.end());
        }
        long double const written = std::max(points.size(), faces);
        long double const count = BbaWindowCount(c.sides);
        EXPECT_GE(count, written);
        EXPECT_LE(count, 3 * written);
    }
}

// Kept as surfaces of 50 by 50 panes, shown at the greatest NURBS display division, the window
// is within the budget too, and builds in its wall.
TEST(BuildBudgetArch, AWindowOfSurfacesAtItsCeilingsShownFinelyBuilds) {
    ServerHost h;
    BbaWallShownFinely(h);
    ASSERT_TRUE(h.Run(BbaWindow(2, 50) + "accept\n"));
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
    BbaWindowSurfacesInItsWall(h);
}

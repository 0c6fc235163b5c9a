// The window tool server driven end to end through the stand-in host: a window rectangle drawn
// on a selected wall in the front view, and on a selected slab in the top and the perspective
// view, built as closed window parts while the wall, with the opening drilled through it at the
// rectangle's size, stays a closed solid; the drill modes, the geometry types, rebuilds that read
// the layer once, cancel, keep-and-new and a second edit; an outer frame and a sill that leave
// no window, told once; and its panel values.

#include "ServerHostKit.h"

#include "SimGlobals.h"
#include "SimTool.h"

#include "ArchTestKit.h"

#include "cell/Tag.h"
#include "objects/arch/WallObj.h"
#include "objects/arch/WindowOpt.h"
#include "objects/arch/WindowShape.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/OptSetTags.h"
#include "options/PrimOpt.h"
#include "servers/arch/WindowServer.h"
#include "tool/construct/NetTool.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace {

constexpr double c_win_depth = 0.3; // the wall's thickness
constexpr double c_win_w = 1.0;
constexpr double c_win_h = 1.2;

struct WindowSettings {
    int geom = 1;      // polygons
    int drill = 1;     // the measured wall depth
    double user = 0.1; // the user depth of drill mode 2
    int materials = 1; // the parts on "glass" and "frame"
};

WindowObjOpt& WindowTestSet() {
    return *static_cast<WindowObjOpt*>(ServerOptTag(Opt::e_Window)->GetM());
}
WindowOpt& WindowTestPreset() {
    return *static_cast<WindowOpt*>(WindowTestSet().TagM(WindowObjOpt::e_Preset).GetM());
}

void WindowOptions(WindowSettings const& s) {
    WindowObjOpt& set = WindowTestSet();
    WindowOpt& p = WindowTestPreset();
    OptSetSetInt(set, WindowObjOpt::e_DrillMode, s.drill);
    OptSetSetDbl(set, WindowObjOpt::e_DrillDepth, s.user);
    OptSetSetDbl(set, WindowObjOpt::e_Offset, 0.0);
    OptSetSetInt(p, WindowOpt::e_GeomType, s.geom);
    OptSetSetInt(p, WindowOpt::e_Materials, s.materials);
    OptSetSetInt(p, WindowOpt::e_OutFrame, 0);
    OptSetSetInt(p, WindowOpt::e_Sill, 0);
    *ServerTagInt(ServerOptTag(Opt::e_Fix)) = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The faces of the current object split by surface.
std::map<std::string, std::vector<SrvPolygon>> WindowBySurface(ServerHost& h) {
    std::map<std::string, std::vector<SrvPolygon>> out;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) out[f.surface].push_back(f);
    return out;
}

// Where a window is drawn: the wall, the view and the rectangle's corners, and the axis the
// wall is thick along (the opening runs through it).
struct WindowPlace {
    char const* view;
    SrvVec wallLo, wallHi;
    SrvVec from, to;
    int through;
};

// A wall facing the front view (its front face z = 0), and a slab under the top and the
// perspective views (its top face y = 0).
WindowPlace const c_win_front{"front",      {-2, 0, 0},    {2, 3, c_win_depth},
                              {-0.5, 1, 0}, {0.5, 2.2, 0}, 2};
WindowPlace const c_win_top{
    "top", {-2, -c_win_depth, -1.5}, {2, 0, 1.5}, {-0.5, 0, -0.6}, {0.5, 0, 0.6}, 1};
WindowPlace const c_win_persp{"perspective",  c_win_top.wallLo, c_win_top.wallHi,
                              c_win_top.from, c_win_top.to,     1};

double WindowWallVolume(WindowPlace const& p) {
    return (p.wallHi[0] - p.wallLo[0]) * (p.wallHi[1] - p.wallLo[1]) * (p.wallHi[2] - p.wallLo[2]);
}

std::string WindowDrag(WindowPlace const& p) {
    return "drag " + std::string(p.view) + " " + SrvAt(p.from) + " to " + SrvAt(p.to) +
           " steps 4\n";
}

void WindowRun(ServerHost& h, WindowPlace const& p, WindowSettings const& s,
               std::string const& end) {
    WindowOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ArchAddBox(h, p.wallLo, p.wallHi);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate WindowTool\n" + c_srv_calibrate + WindowDrag(p) + end));
}

// Whether p lies strictly inside the rectangle across the axis the opening runs along.
bool WindowInsideOpening(WindowPlace const& p, SrvVec const& q) {
    for (int k = 0; k < 3; ++k) {
        if (k == p.through) continue;
        double const lo = std::min(p.from[k], p.to[k]), hi = std::max(p.from[k], p.to[k]);
        if (!(q[k] > lo + 1e-9 && q[k] < hi - 1e-9)) return false;
    }
    return true;
}

// The wall after the build: closed, its volume less the opening's, and the hole's sides on the
// rectangle (its corners points of the wall on both faces, no wall point inside it).
void WindowCheckWall(std::vector<SrvPolygon> const& wall, WindowPlace const& p, double cut) {
    ASSERT_FALSE(wall.empty());
    EXPECT_TRUE(ArchClosed(wall));
    EXPECT_NEAR(ArchVolume(wall), WindowWallVolume(p) - c_win_w * c_win_h * cut, 1e-6);
    std::vector<SrvVec> pts;
    for (SrvPolygon const& f : wall) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
    for (SrvVec const& q : pts) EXPECT_FALSE(cut >= c_win_depth && WindowInsideOpening(p, q));
    if (cut < c_win_depth) return;
    int found = 0;
    for (double a : {p.from[0], p.to[0]})
        for (double b : {p.from[p.through == 1 ? 2 : 1], p.to[p.through == 1 ? 2 : 1]})
            for (double c : {p.wallLo[p.through], p.wallHi[p.through]}) {
                SrvVec corner{a, 0, 0};
                corner[p.through == 1 ? 2 : 1] = b;
                corner[p.through] = c;
                for (SrvVec const& q : pts)
                    if (SrvDist(q, corner) < 1e-9) {
                        ++found;
                        break;
                    }
            }
    EXPECT_EQ(found, 8);
}

} // namespace

TEST(WindowServer, AWindowDrawnOnAWallInEachViewDrillsItAndIsBuiltInTheOpening) {
    for (WindowPlace const* p : {&c_win_front, &c_win_top, &c_win_persp}) {
        SCOPED_TRACE(p->view);
        ServerHost h;
        WindowRun(h, *p, {}, "accept\n");
        auto const parts = WindowBySurface(h);
        ASSERT_EQ(parts.size(), 3u);
        WindowCheckWall(parts.at("Default"), *p, c_win_depth);
        // The inner frame (0.08 wide and deep) round the rectangle and the glass (0.004 thick)
        // inside it, each closed, within the wall's thickness and the rectangle.
        double const inner = (c_win_w - 0.16) * (c_win_h - 0.16);
        std::vector<SrvPolygon> const& frame = parts.at("frame");
        std::vector<SrvPolygon> const& glass = parts.at("glass");
        EXPECT_TRUE(ArchClosed(frame));
        EXPECT_TRUE(ArchClosed(glass));
        EXPECT_NEAR(ArchVolume(frame), (c_win_w * c_win_h - inner) * 0.08, 1e-9);
        EXPECT_NEAR(ArchVolume(glass), inner * 0.004, 1e-9);
        std::vector<SrvVec> pts;
        for (SrvPolygon const& f : frame) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
        ArchBox const b = ArchBounds(pts);
        for (int k = 0; k < 3; ++k) {
            double const lo = k == p->through ? p->wallLo[k] : std::min(p->from[k], p->to[k]);
            double const hi = k == p->through ? p->wallHi[k] : std::max(p->from[k], p->to[k]);
            EXPECT_GE(b.lo[k], lo - 1e-9) << k;
            EXPECT_LE(b.hi[k], hi + 1e-9) << k;
            if (k != p->through) {
                EXPECT_NEAR(b.lo[k], lo, 1e-9) << k;
                EXPECT_NEAR(b.hi[k], hi, 1e-9) << k;
            }
        }
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(WindowServer, DrillModesAndGeometryTypes) {
    struct Case {
        char const* name;
        WindowSettings s;
        double cut;              // the depth drilled
        std::size_t windowFaces; // FACE polygons of the window
        bool nurbs;              // the window's parts as NURBS surfaces
        bool curves;             // the window as curves
    } const cases[] = {
        {"polygons", {1, 1, 0.1, 1}, c_win_depth, 16, false, false},
        {"nurbs", {2, 1, 0.1, 1}, c_win_depth, 0, true, false},
        {"curves", {0, 1, 0.1, 1}, c_win_depth, 0, false, true},
        {"drill off", {1, 0, 0.1, 1}, 0, 16, false, false},
        // A user depth below the wall's: a recess (the body reaches a tenth further in).
        {"user recess", {1, 2, 0.1, 1}, 0.11, 16, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        WindowRun(h, c_win_front, c.s, "accept\n");
        auto const parts = WindowBySurface(h);
        if (c.cut == 0) {
            ASSERT_EQ(parts.at("Default").size(), 6u);
            EXPECT_NEAR(ArchVolume(parts.at("Default")), WindowWallVolume(c_win_front), 1e-12);
        } else {
            WindowCheckWall(parts.at("Default"), c_win_front, c.cut);
        }
        std::size_t faces = 0;
        for (auto const& [name, f] : parts)
            if (name != "Default") faces += f.size();
        EXPECT_EQ(faces, c.windowFaces);
        std::size_t other = 0;
        for (SrvPolygon const& p : h.Polygons())
            if (p.type != VH_TYPE_FACE) ++other;
        EXPECT_EQ(other > 0, c.nurbs || c.curves);
        EXPECT_EQ(h.Curves().size() > 0, c.curves);
        EXPECT_TRUE(SrvReportsButDisplayNote(h).empty());
    }
}

TEST(WindowServer, NoWallBehindTheRectangleOrATooSmallOneLeavesTheWall) {
    {
        // Beside the wall: the window is written, the wall stays as it was.
        ServerHost h;
        WindowPlace p = c_win_front;
        p.from = {2.5, 1, 0};
        p.to = {3.5, 2.2, 0};
        WindowRun(h, p, {}, "accept\n");
        auto const parts = WindowBySurface(h);
        EXPECT_EQ(parts.at("Default").size(), 6u);
        EXPECT_EQ(parts.count("frame"), 1u);
    }
    {
        // A rectangle of no height builds nothing.
        ServerHost h;
        WindowPlace p = c_win_front;
        p.to = {0.5, 1, 0};
        WindowRun(h, p, {}, "accept\n");
        auto const parts = WindowBySurface(h);
        EXPECT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts.at("Default").size(), 6u);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(WindowServer, RebuildsReadTheLayerOnceAndCancelKeepAndNewAndASecondEditWork) {
    ServerHost h;
    WindowOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ArchAddBox(h, c_win_front.wallLo, c_win_front.wallHi);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate WindowTool\n"));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(WindowDrag(c_win_front)));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 5u);
    // The layers were read by the build at the activation; the drag's builds work on that read.
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    // Every build undid the one before: one window, one opening.
    WindowCheckWall(WindowBySurface(h).at("Default"), c_win_front, c_win_depth);
    EXPECT_EQ(WindowBySurface(h).at("frame").size(), 10u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(WindowBySurface(h).size(), 1u);
    EXPECT_EQ(h.Polygons().size(), 6u);
    // A second edit, in the perspective view; then, the tool started again with the cut wall
    // selected, a window beside it drills a second opening.
    ASSERT_TRUE(h.Run(c_srv_calibrate + WindowDrag(c_win_front) + "accept\n"));
    WindowCheckWall(WindowBySurface(h).at("Default"), c_win_front, c_win_depth);
    h.Mesh().ForEachPolygon([&](SimPolygon& p) {
        h.Mesh().Select(p, p.info.surfaceName != nullptr &&
                               std::string(p.info.surfaceName) == "Default");
    });
    WindowPlace beside = c_win_front;
    beside.from = {0.8, 1, 0};
    beside.to = {1.8, 2.2, 0};
    ASSERT_TRUE(h.Run("activate WindowTool\n" + WindowDrag(beside) + "accept\n"));
    std::vector<SrvPolygon> const wall = WindowBySurface(h).at("Default");
    EXPECT_TRUE(ArchClosed(wall));
    EXPECT_NEAR(ArchVolume(wall),
                WindowWallVolume(c_win_front) - 2 * c_win_w * c_win_h * c_win_depth, 1e-6);
    EXPECT_EQ(WindowBySurface(h).at("frame").size(), 20u);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(WindowServer, TheAlternateButtonKeepsTheWindowAndBuildsItAgainIntoANewEdit) {
    ServerHost h;
    WindowSettings s;
    s.drill = 0;
    WindowRun(h, c_win_front, s, "click front " + SrvAt({0, 1.5, 0}) + " alternate\naccept\n");
    auto const parts = WindowBySurface(h);
    EXPECT_EQ(parts.at("Default").size(), 6u);
    EXPECT_EQ(parts.at("frame").size(), 20u);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(WindowServer, PanelValues) {
    ServerHost h;
    WindowOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WindowTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_WindowTool(VH_TOOL_VERSION, &SimGlobals::Access, &r, nullptr),
              VH_ACTIVATE_OK);
    void* inst = r.instance;
    int top = 2;
    ASSERT_EQ(SetWindow(inst, e_WindowCtlTop, &top), VH_XPSET_REFRESH);
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_WindowCtlSides, 1, 2},
                       {e_WindowCtlSides, 12, 12},
                       {e_WindowCtlHCount, 0, 1},
                       {e_WindowCtlHCount, 2, 2},
                       {e_WindowCtlVCount, -3, 1},
                       {e_WindowCtlDrillMode, -1, 2},
                       {e_WindowCtlDrillMode, 4, 1},
                       {e_WindowCtlTop, -1, 6},
                       {e_WindowCtlTop, 9, 2},
                       {e_WindowCtlGeomType, 4, 1},
                       {e_WindowCtlOutFrameDepthFrom, -1, 1},
                       {e_WindowCtlFix, 3, 1},
                       {e_WindowCtlShowDim, 1, 1}};
    int on = 1;
    SetWindow(inst, e_WindowCtlOutFrame, &on);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetWindow(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetWindow(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetWindow(inst, c.id)), c.want);
    }
    // "Top Slope" is kept within a quarter turn.
    double slope = 120 * std::numbers::pi / 180;
    EXPECT_EQ(SetWindow(inst, e_WindowCtlTopSlope, &slope), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetWindow(inst, e_WindowCtlTopSlope)),
                     std::numbers::pi / 2);
    // Sizes: a negative one, which would leave a frame of no width, is refused and the size
    // kept; the drill depth only in drill mode "User".
    double neg = -0.5;
    EXPECT_EQ(SetWindow(inst, e_WindowCtlInFrameSize, &neg), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetWindow(inst, e_WindowCtlInFrameSize)), 0.08);
    int user = 2;
    SetWindow(inst, e_WindowCtlDrillMode, &user);
    double depth = 0.2;
    EXPECT_EQ(SetWindow(inst, e_WindowCtlDrillDepth, &depth), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetWindow(inst, e_WindowCtlDrillDepth)), 0.2);
    int wall = 1;
    SetWindow(inst, e_WindowCtlDrillMode, &wall);
    EXPECT_EQ(GetWindow(inst, e_WindowCtlDrillDepth), nullptr);
    // Width and height reach the tool's size.
    double w = 1.4;
    EXPECT_EQ(SetWindow(inst, e_WindowCtlWidth, &w), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetWindow(inst, e_WindowCtlWidth)), 1.4);
    // The preset pop-ups show no entry as chosen.
    EXPECT_EQ(*static_cast<int*>(GetWindow(inst, e_WindowCtlPreset)), -1);
    EXPECT_EQ(*static_cast<int*>(GetWindow(inst, e_CtlSizePreset)), -1);
    // The "Sides per Seg" control applies to polygons with an arched top only.
    int flat = 0;
    SetWindow(inst, e_WindowCtlTop, &flat);
    EXPECT_EQ(GetWindow(inst, e_WindowCtlSides), nullptr);
    EXPECT_EQ(GetWindow(inst, e_WindowCtlTopSlope), nullptr);
    // With curves the depths, the glass and the colours show nothing; on this host's build
    // (above 2847) the colours never show.
    int materials = 1;
    SetWindow(inst, e_WindowCtlMaterials, &materials);
    EXPECT_EQ(GetWindow(inst, e_WindowCtlGlassColor), nullptr);
    int curves = 0;
    SetWindow(inst, e_WindowCtlGeomType, &curves);
    for (unsigned long id : {e_WindowCtlGlass, e_WindowCtlGlassThick, e_WindowCtlInFrameDepth,
                             e_WindowCtlOutFrameDepth, e_WindowCtlMaterials, e_WindowCtlGlassColor,
                             e_WindowCtlFrameColor})
        EXPECT_EQ(GetWindow(inst, id), nullptr) << id;
    EXPECT_EQ(SetWindow(inst, 0x80ff, &on), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

TEST(WindowServer, WindowsInTheSegmentsOfAWallBuiltByTheWallToolEachDrillTheirOpening) {
    // A wall drawn with the wall tool along x and then along z, on the left of its chain (the
    // first segment's front face on the chain, z = 0), 0.2 thick and 2.5 high; then two windows
    // in its first segment, the wall selected again before each.
    ServerHost h;
    WindowOptions({});
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Side)))
        *v = NetTool::e_SideLeft;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = 1;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Height))) *v = 2.5;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n" +
                      ArchClicks("top", {{-2, 0, 0}, {2, 0, 0}, {2, 0, 1}}) + "accept\n"));
    std::vector<SrvPolygon> const before = h.Polygons(VH_TYPE_FACE);
    ASSERT_TRUE(ArchClosed(before));
    double const wallVolume = ArchVolume(before);
    ASSERT_GT(wallVolume, 0);
    for (double x : {-1.0, 0.5}) {
        h.SelectAll();
        WindowPlace p = c_win_front;
        p.from = {x - 0.4, 0.8, 0};
        p.to = {x + 0.4, 2.0, 0};
        ASSERT_TRUE(h.Run("activate WindowTool\n" + WindowDrag(p) + "accept\n"));
    }
    std::vector<SrvPolygon> wall;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.surface != "glass" && f.surface != "frame") wall.push_back(f);
    EXPECT_TRUE(ArchClosed(wall));
    EXPECT_NEAR(ArchVolume(wall), wallVolume - 2 * 0.8 * 1.2 * 0.2, 1e-6);
    EXPECT_EQ(WindowBySurface(h).at("frame").size(), 20u);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(WindowServer, AnOuterFrameAndSillThatTakeAllOfTheRectangleBuildNothingAndSaySoOnce) {
    // The frame's sides and the sill lie inside the 2.2 by 1.7 rectangle: a frame of 1.1 on
    // each side takes all of its width, one of 0.85 above and below all of its height, and so
    // does a sill as high as the rectangle less the frame. A second value as bad is not told
    // again; a sound one builds the window in the rectangle.
    struct Case {
        char const* control;
        char const* bad;
        char const* worse;
        char const* told;
        char const* sound;
    } const cases[] = {
        {"Size#2", "2", "3", "leaves the window no width", "0.1"},
        {"Size#2", "1", "0.9", "leave the window no height", "0.1"},
        {"Height#2", "2", "1.65", "the sill's \"Height\"", "0.3"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.bad);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WindowTool\nset \"Geometry Type\" 1\n"
                          "set \"Outer Frame\" 1\nset \"Sill\" 1\nset \"Top\" 1\n"
                          "set \"Drill Mode\" 2\nset \"Size#2\" 0.1\nset \"Height#2\" 0.1\n"
                          "drag top at -0.8 0 -0.6 to at 1.4 0 1.1 steps 4\n"));
        ASSERT_FALSE(h.Polygons(VH_TYPE_FACE).empty());
        std::size_t const before = h.host.Reports().size();
        ASSERT_TRUE(h.Run(std::string("set \"") + c.control + "\" " + c.bad + "\nset \"" +
                          c.control + "\" " + c.worse + "\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        std::vector<std::string> const& r = h.host.Reports();
        ASSERT_EQ(r.size(), before + 1);
        EXPECT_NE(r.back().find("error:"), std::string::npos) << r.back();
        EXPECT_NE(r.back().find(c.told), std::string::npos) << r.back();
        EXPECT_NE(r.back().find("nothing is built"), std::string::npos) << r.back();
        ASSERT_TRUE(h.Run(std::string("set \"") + c.control + "\" " + c.sound + "\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        for (SrvPolygon const& f : faces) {
            SrvVec const n = SrvNewell(f.corners);
            EXPECT_GT(std::hypot(n[0], n[1], n[2]), 1e-12);
        }
        ArchBox const b = ArchBounds(faces);
        EXPECT_NEAR(b.lo[0], -0.8, 1e-9);
        EXPECT_NEAR(b.hi[0], 1.4, 1e-9);
        EXPECT_EQ(h.host.Reports().size(), before + 1);
    }
}

namespace {

// The current preset's shape: its row and column counts and its top.
WindowShapeOpt& WindowTestShape() {
    return *static_cast<WindowShapeOpt*>(WindowTestPreset().TagM(WindowOpt::e_WindowShape).GetM());
}

// How many of the reports from first on warn that a value was out of range, naming the control.
int WindowRangeWarned(ServerHost& h, std::size_t first, char const* control) {
    int n = 0;
    std::vector<std::string> const& r = h.host.Reports();
    for (std::size_t i = first; i < r.size(); ++i)
        n += r[i].find("warning: Value out of range!") != std::string::npos &&
             r[i].find(control) != std::string::npos;
    return n;
}

// The faces of a flat-topped window of polygons drawn on the front wall with the counts typed
// after the tool starts, as comparable records. Its inner frame is narrow enough to leave each of
// 50 rows or columns a pane.
std::vector<SrvPolygon> WindowWithCounts(ServerHost& h, std::string const& typed) {
    WindowSettings s;
    s.materials = 0;
    WindowOptions(s);
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    ArchAddBox(h, c_win_front.wallLo, c_win_front.wallHi);
    h.SelectAll();
    EXPECT_TRUE(h.Run("activate WindowTool\n" + c_srv_calibrate +
                      "set \"Top\" 0\nset \"Size#1\" 0.005\n" + typed + WindowDrag(c_win_front) +
                      "accept\n"));
    return h.Polygons(VH_TYPE_FACE);
}

struct WindowCountRow {
    char const* control;
    int tag;
    char const* other; // the other count, kept at 2
};
WindowCountRow const c_window_count_rows[] = {
    {"H Count", WindowShapeOpt::e_HCount, "V Count"},
    {"V Count", WindowShapeOpt::e_VCount, "H Count"},
};

} // namespace

// The row and column counts are what the window's builder takes: 1 to 50. A larger count typed
// is stored as 50 with one warning naming the control, and builds the window 50 typed builds:
// panes of a fiftieth of the rectangle, no more; 50 typed is taken without a word.
TEST(WindowServer, TheRowAndColumnCountsAreTakenUpToWhatTheBuilderUses) {
    for (WindowCountRow const& row : c_window_count_rows) {
        SCOPED_TRACE(row.control);
        std::string const other = "set \"" + std::string(row.other) + "\" 2\n";
        ServerHost fifty;
        std::vector<SrvPolygon> const built =
            WindowWithCounts(fifty, other + "set \"" + row.control + "\" 50\n");
        EXPECT_EQ(WindowRangeWarned(fifty, 0, row.control), 0);
        ASSERT_GT(built.size(), 100u);
        ServerHost h;
        std::vector<SrvPolygon> const typed =
            WindowWithCounts(h, other + "set \"" + row.control + "\" 1000\n");
        EXPECT_EQ(OptSetInt(WindowTestShape(), row.tag, 0), WindowShape::c_maxDivisions);
        EXPECT_EQ(WindowRangeWarned(h, 0, row.control), 1);
        ASSERT_EQ(typed.size(), built.size());
        for (std::size_t k = 0; k < typed.size(); ++k) {
            ASSERT_EQ(typed[k].corners.size(), built[k].corners.size());
            for (std::size_t c = 0; c < typed[k].corners.size(); ++c)
                EXPECT_LT(SrvDist(typed[k].corners[c], built[k].corners[c]), 1e-9);
        }
        // Every point within the wall's box: the window stands in its opening.
        for (SrvVec const& p : h.Points())
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(p[a], c_win_front.wallLo[a] - 1e-9);
                EXPECT_LE(p[a], c_win_front.wallHi[a] + 1e-9);
            }
    }
}

// A count past 50 left in the options by an older version or a hand-edited file is brought to 50
// when the tool starts: the panel shows the count the window is built with, the options keep it,
// and the other count is left as it was.
TEST(WindowServer, AStoredRowOrColumnCountPastTheBuildersIsShownAsTheOneBuilt) {
    for (WindowCountRow const& row : c_window_count_rows) {
        SCOPED_TRACE(row.control);
        ServerHost h;
        WindowOptions({});
        WindowShapeOpt& shape = WindowTestShape();
        OptSetSetInt(shape, WindowShapeOpt::e_TopType, 0);
        OptSetSetInt(shape, WindowShapeOpt::e_HCount, 2);
        OptSetSetInt(shape, WindowShapeOpt::e_VCount, 2);
        OptSetSetInt(shape, row.tag, 1000000);
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WindowTool\n"));
        void* inst = h.host.Tool().Record().instance;
        unsigned long const id =
            row.tag == WindowShapeOpt::e_HCount ? e_WindowCtlHCount : e_WindowCtlVCount;
        unsigned long const otherId =
            row.tag == WindowShapeOpt::e_HCount ? e_WindowCtlVCount : e_WindowCtlHCount;
        ASSERT_NE(GetWindow(inst, id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetWindow(inst, id)), WindowShape::c_maxDivisions);
        ASSERT_NE(GetWindow(inst, otherId), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetWindow(inst, otherId)), 2);
        EXPECT_EQ(OptSetInt(WindowTestShape(), row.tag, 0), WindowShape::c_maxDivisions);
    }
}

namespace {

// The window of polygons, drilling nothing, with its inner frame's "Size#1" and "Depth#1" and
// the glass's "Thickness" all at size, under the top, of panes by panes, dragged from
// (x - 0.8, 0, -0.6) to (x + 1.4, 0, 1.1): its faces.
std::vector<SrvPolygon> WindowThin(int top, int panes, char const* size, double x) {
    ServerHost h;
    std::string const n = std::to_string(panes);
    EXPECT_TRUE(h.Run("new\nlayers 1\nactivate WindowTool\nset \"Geometry Type\" 1\n"
                      "set \"Drill Mode\" 0\nset \"Outer Frame\" 0\nset \"Sill\" 0\nset \"Top\" " +
                      std::to_string(top) + "\nset \"H Count\" " + n + "\nset \"V Count\" " + n +
                      "\nset \"Size#1\" " + size + "\nset \"Depth#1\" " + size +
                      "\nset \"Thickness\" " + size + "\ndrag top at " + std::to_string(x - 0.8) +
                      " 0 -0.6 to at " + std::to_string(x + 1.4) + " 0 1.1 steps 1\naccept\n"));
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
    return h.Polygons(VH_TYPE_FACE);
}

} // namespace

// An inner frame as narrow as the least size its row takes (1e-5, below the view's threshold)
// is built as a wider one is, at the origin and far from it, with a flat and an arched top and
// with bars: as many faces, none of them smaller than the frame's size squared. Before, the
// frame's offset was taken to the view's threshold: a face of 8.5e-22 m2 among doubled ones.
TEST(WindowServer, AnInnerFrameAsNarrowAsItsRowTakesIsBuiltSound) {
    for (int const top : {0, 2})
        for (int const panes : {1, 3})
            for (double const x : {0.0, 500.0}) {
                SCOPED_TRACE(std::to_string(top) + " " + std::to_string(panes) + " " +
                             std::to_string(x));
                std::vector<SrvPolygon> const wide = WindowThin(top, panes, "0.01", x);
                ASSERT_FALSE(wide.empty());
                for (char const* size : {"1e-5", "2e-5", "1e-4"}) {
                    SCOPED_TRACE(size);
                    std::vector<SrvPolygon> const thin = WindowThin(top, panes, size, x);
                    EXPECT_EQ(thin.size(), wide.size());
                    double const s = std::stod(size);
                    for (SrvPolygon const& f : thin) {
                        SrvVec const a = SrvNewell(f.corners);
                        EXPECT_GT(std::hypot(a[0], a[1], a[2]) / 2, s * s);
                    }
                }
            }
}

namespace {

// A window of polygons, drilling nothing, 2.2 m wide and 1.7 m high, dragged in the top view with
// its lower left corner at (x - 0.8, 0, -0.6), its inner frame of "Size#1" size and 0.1 m deep
// and its glass 0.01 m thick, of rows by columns panes under the top.
struct WindowFilledCase {
    int top;
    int rows, cols;
    double size;
};

// A pane is open where its height and its width are more than the frame takes from them: the whole
// size from the window's sides, half of it from a bar.
double WindowOpenArea(WindowFilledCase const& c, double w, double h) {
    int const n = c.top == 0 ? c.rows : c.rows - 1;
    double area = 0.0;
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < c.cols; ++k) {
            double const rh = h / n - (r == 0 ? c.size : c.size / 2) -
                              (r == n - 1 && c.top == 0 ? c.size : c.size / 2);
            double const cw = w / c.cols - (k == 0 ? c.size : c.size / 2) -
                              (k == c.cols - 1 ? c.size : c.size / 2);
            if (rh > 0 && cw > 0) area += rh * cw;
        }
    return area;
}

std::map<std::string, std::vector<SrvPolygon>> WindowFilled(WindowFilledCase const& c, double x) {
    ServerHost h;
    EXPECT_TRUE(h.Run(
        "new\nlayers 1\nactivate WindowTool\nset \"Geometry Type\" 1\nset \"Drill Mode\" 0\n"
        "set \"Glass-Frame Surfaces\" 1\nset \"Outer Frame\" 0\nset \"Sill\" 0\nset \"Top\" " +
        std::to_string(c.top) + "\nset \"H Count\" " + std::to_string(c.rows) +
        "\nset \"V Count\" " + std::to_string(c.cols) + "\nset \"Size#1\" " +
        std::to_string(c.size) + "\nset \"Depth#1\" 0.1\nset \"Thickness\" 0.01\ndrag top at " +
        std::to_string(x - 0.8) + " 0 -0.6 to at " + std::to_string(x + 1.4) +
        " 0 1.1 steps 1\naccept\n"));
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
    return WindowBySurface(h);
}

WindowFilledCase const c_window_filled_cases[] = {
    // Every row lower than the frame takes: the frame fills the window.
    {0, 50, 1, 0.08},
    {2, 50, 1, 0.08},
    {0, 50, 50, 0.08},
    {0, 1, 50, 0.08},
    // The rows along the sides are filled, the middle ones keep their panes.
    {0, 4, 1, 0.3},
    {2, 5, 1, 0.3},
    // Every pane open, as before.
    {0, 3, 2, 0.08},
    {2, 3, 2, 0.08},
};

} // namespace

// An inner frame wider than a pane leaves it has that pane filled: the frame is one closed solid,
// its volume the window's less the open panes', and the glass only in the open panes (and under
// an arched top), at the origin and far from it. Before, the pane's opening was turned inside
// out and the frame's faces folded across the window.
TEST(WindowServer, AnInnerFrameWiderThanAPaneLeavesFillsThePane) {
    double const w = 2.2, h = 1.7, depth = 0.1, glass = 0.01;
    for (WindowFilledCase const& c : c_window_filled_cases)
        for (double const x : {0.0, 500.0}) {
            SCOPED_TRACE(std::to_string(c.top) + " " + std::to_string(c.rows) + "x" +
                         std::to_string(c.cols) + " " + std::to_string(c.size) + " at " +
                         std::to_string(x));
            auto const parts = WindowFilled(c, x);
            ASSERT_EQ(parts.count("frame"), 1u);
            std::vector<SrvPolygon> const& frame = parts.at("frame");
            EXPECT_TRUE(ArchClosed(frame));
            double const open = WindowOpenArea(c, w, h);
            double const glassVolume =
                parts.count("glass") != 0 ? std::fabs(ArchVolume(parts.at("glass"))) : 0.0;
            if (c.top == 0) {
                EXPECT_NEAR(std::fabs(ArchVolume(frame)), depth * (w * h - open), 1e-6);
                EXPECT_NEAR(glassVolume, glass * open, 1e-7);
            } else {
                // The rows below the arch as on a flat top; the arch's own pane is open, within
                // the arch.
                double const arch = std::numbers::pi * (w / 2) * (w / 2) / 2;
                double const volume = std::fabs(ArchVolume(frame));
                EXPECT_GT(volume, depth * (w * h - open));
                EXPECT_LT(volume, depth * (w * h + arch - open));
                EXPECT_GT(glassVolume, glass * open);
                EXPECT_LT(glassVolume, glass * (open + arch));
            }
        }
}

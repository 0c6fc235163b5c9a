// Every tool that writes NURBS surfaces says, once an activation, when the host cannot draw them
// as they are so far from the origin: the host takes a surface polygon's display in single
// precision, whose step at the farthest control point (9.8e-4 m at 1e4 m, 7.8e-3 m at 1e5 m)
// is then more than 1e-3 of the smallest surface's breadth. Driven through the stand-in host:
// the box tool in NURBS mode, the terrain patch and Round Edge, each at the origin, moved to
// (1e4, 0, 1e4) and to (1e5, 0, -1e5), and scaled by 0.005 at the origin. The note comes
// exactly once where the rule says and never otherwise: not at the origin, not at 5 mm, not
// for a tool that writes polygons or curves only, however far out.

#include "tests/servers/draw/ServerHostKit.h"

#include "host/LwBuild.h"
#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/frame/ToolServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct SdnPlace {
    char const* name;
    SrvVec move;
    double scale;
    // The float step at the scene's farthest coordinate, as the note names it; empty where
    // nothing is to be said.
    char const* step;
};

SdnPlace const c_sdn_places[] = {
    {"at the origin", {0, 0, 0}, 1, ""},
    {"moved to (1e4, 0, 1e4)", {1e4, 0, 1e4}, 1, "steps of 0.000976562 m"},
    {"moved to (1e5, 0, -1e5)", {1e5, 0, -1e5}, 1, "steps of 0.0078125 m"},
    {"scaled by 0.005", {0, 0, 0}, 0.005, ""},
};

SrvVec SdnPlaced(SdnPlace const& at, SrvVec const& p) {
    return {p[0] * at.scale + at.move[0], p[1] * at.scale + at.move[1],
            p[2] * at.scale + at.move[2]};
}

std::string SdnNumber(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The notes among what the host was told, all of them infos.
std::vector<std::string> SdnNotes(ServerHost& h) {
    std::vector<std::string> notes;
    for (std::string const& t : h.host.Reports())
        if (t.find(c_srv_display_note) != std::string::npos) notes.push_back(t);
    return notes;
}

// The box tool's options before its activation: a box of depth, as polygons or NURBS.
void SdnBoxOptions(double depth, bool nurbs) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = 1;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = depth;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Prim))) *v = 0;
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = nurbs ? 1 : 0;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))) *v = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// A box 2 by 1 by 0.5 drawn about the placed centre of its base: dragged at the origin in the
// centre mode, then placed and sized exactly by typing (the centre in the ground plane's
// coordinates x, z, y).
void SdnBox(ServerHost& h, SdnPlace const& at, bool nurbs) {
    SdnBoxOptions(0.5, nurbs);
    SrvVec const c = SdnPlaced(at, {0, 0, 1});
    ASSERT_TRUE(h.Run("activate BoxTool\nset \"Base Mode\" 0\ndrag top " + SrvAt({0, 0, 0}) +
                      " to " + SrvAt({1, 0, 0.5}) + " steps 4\nset \"Center\" " + SdnNumber(c[0]) +
                      " " + SdnNumber(c[2]) + " " + SdnNumber(c[1]) + "\nset \"Width\" " +
                      SdnNumber(2 * at.scale) + "\nset \"Height\" " + SdnNumber(at.scale) +
                      "\nset \"Depth\" " + SdnNumber(0.5 * at.scale) + "\naccept\n"));
}

// The unit box as polygons, placed.
void SdnMeshBox(ServerHost& h, SdnPlace const& at) {
    std::vector<SrvVec> pts;
    for (SrvVec const& p : c_srv_box_points) pts.push_back(SdnPlaced(at, p));
    h.AddMesh(pts, c_srv_box_faces);
}

// At 5 mm the grid (0.1) and the snapping to what lies near (10 pixels, 0.1 m) would move a
// drag's ends: while the tool runs both are off there, so the drag lands where it is placed.
// The drags' ends at 1 m lie on the grid. The switches are put back when the run ends.
class SdnUnsnapped {
public:
    explicit SdnUnsnapped(SdnPlace const& at) : m_on(at.scale != 1) {}
    ~SdnUnsnapped() {
        if (!m_set) return;
        options.m_obj->Snap().snap = m_snap;
        options.m_obj->Snap().snap_grid_mode = m_grid;
    }
    // After the activation, which reads the options files.
    void Apply() {
        if (!m_on || m_set) return;
        m_set = true;
        m_snap = options.m_obj->Snap().snap;
        m_grid = options.m_obj->Snap().snap_grid_mode;
        options.m_obj->Snap().snap = 0;
        options.m_obj->Snap().snap_grid_mode = 0;
    }

private:
    bool m_on;
    bool m_set = false;
    int m_snap = 0, m_grid = 0;
};

// The terrain patch at its start values dragged over the placed unit box in the top view.
void SdnTerrain(ServerHost& h, SdnPlace const& at) {
    SdnMeshBox(h, at);
    h.SelectAll();
    SdnUnsnapped unsnapped(at);
    ASSERT_TRUE(h.Run("activate \"Terrain Patch\"\n"));
    unsnapped.Apply();
    ASSERT_TRUE(h.Run("drag top " + SrvAt(SdnPlaced(at, {-0.8, 0, -0.5})) + " to " +
                      SrvAt(SdnPlaced(at, {1.5, 0, 1.2})) + " steps 4\naccept\n"));
}

// Round Edge on every edge of the placed unit box, by 0.1 scaled alike.
void SdnRoundEdge(ServerHost& h, SdnPlace const& at) {
    SdnMeshBox(h, at);
    ASSERT_TRUE(h.Run("activate \"Round Edge TR\"\nbutton \"Select All <ctrl-LMB>\"\nset "
                      "\"Radius-Distance <shift>\" " +
                      SdnNumber(0.1 * at.scale) + "\naccept\n"));
}

// A circle of radius 0.3 about the placed point (0, 0, 1): a curve, whose display is a line.
void SdnCircle(ServerHost& h, SdnPlace const& at) {
    SdnUnsnapped unsnapped(at);
    ASSERT_TRUE(h.Run("activate CircleTool\n"));
    unsnapped.Apply();
    ASSERT_TRUE(h.Run("drag top " + SrvAt(SdnPlaced(at, {0, 0, 1})) + " to " +
                      SrvAt(SdnPlaced(at, {0.3, 0, 1})) + " steps 4\naccept\n"));
}

struct SdnTool {
    char const* name;
    bool surfaces; // writes NURBS surfaces
    // Told 1e4 m out too, where the step is 9.8e-4 m: the box's half-metre side and the rounds
    // of 0.1 m are too small for it, the terrain patch's metre over the box is not.
    bool toldAt1e4;
    std::function<void(ServerHost&, SdnPlace const&)> run;
};

std::vector<SdnTool> const c_sdn_tools{
    {"Box, NURBS", true, true, [](ServerHost& h, SdnPlace const& at) { SdnBox(h, at, true); }},
    {"Terrain Patch", true, false, &SdnTerrain},
    {"Round Edge TR", true, true, &SdnRoundEdge},
    {"Box, polygons", false, false,
     [](ServerHost& h, SdnPlace const& at) { SdnBox(h, at, false); }},
    {"Circle", false, false, &SdnCircle},
};

// The written extent, moved back to the origin and brought to 1 m: what the tool wrote is the
// same wherever it lies, whatever is said.
double SdnWrittenSize(ServerHost& h, SdnPlace const& at) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (SrvVec const& p : h.Points())
        for (int k = 0; k < 3; ++k) {
            double const q = (p[k] - at.move[k]) / at.scale;
            lo[k] = std::min(lo[k], q);
            hi[k] = std::max(hi[k], q);
        }
    return std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

} // namespace

TEST(SurfaceDisplayNote, EveryToolWritingSurfacesSaysOnceWhenTheHostCannotDrawThemSoFarOut) {
    for (SdnTool const& tool : c_sdn_tools) {
        double originSize = 0;
        for (SdnPlace const& at : c_sdn_places) {
            SCOPED_TRACE(std::string(tool.name) + ", " + at.name);
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            tool.run(h, at);
            std::size_t const surfaces = h.Polygons(VH_TYPE_WSUR).size();
            EXPECT_EQ(surfaces > 0, tool.surfaces);
            // Moved out, the tool writes what it writes at the origin, said or not. Only the
            // moved scenes are compared here: the terrain patch's heights over the box at 5 mm
            // differ from those at 1 m by 6e-3 relative, a matter of its fit, not of the note.
            double const size = SdnWrittenSize(h, at);
            if (originSize == 0) originSize = size;
            ASSERT_GT(originSize, 0);
            if (at.scale == 1) {
                EXPECT_NEAR(size, originSize, 1e-6 * originSize);
            }
            std::vector<std::string> const notes = SdnNotes(h);
            bool const told =
                tool.surfaces && at.step[0] != '\0' && (at.move[0] != 1e4 || tool.toldAt1e4);
            EXPECT_EQ(notes.size(), told ? 1u : 0u);
            if (!told || notes.empty()) continue;
            // Its words: stored exactly, the step, folds and faces of no area, what to do.
            EXPECT_NE(notes[0].find(at.step), std::string::npos) << notes[0];
            EXPECT_NE(notes[0].find("stored exactly"), std::string::npos) << notes[0];
            EXPECT_NE(notes[0].find("folds and faces of no area"), std::string::npos) << notes[0];
            EXPECT_NE(notes[0].find("nearer to the origin"), std::string::npos) << notes[0];
            EXPECT_NE(notes[0].find("info: "), std::string::npos) << notes[0];
        }
    }
}

// Once an activation, not once a build: a drag and four typed values rebuild the box many
// times and say it once; the tool activated again says it once more.
TEST(SurfaceDisplayNote, IsSaidOnceAnActivationHoweverOftenTheToolBuilds) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SdnPlace const& far = c_sdn_places[2];
    SdnBox(h, far, true);
    EXPECT_EQ(SdnNotes(h).size(), 1u);
    SdnBox(h, far, true);
    EXPECT_EQ(SdnNotes(h).size(), 2u);
    EXPECT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 12u);
}

// The rule on its own: the step at the farthest point against 1e-3 of the least breadth.
TEST(SurfaceDisplayNote, TheStepAtTheFarthestPointIsMeasuredAgainstTheSmallestSurface) {
    auto reach = [](double far, double breadth) {
        LwSurfaceReach r;
        r.Add({far, breadth});
        return r;
    };
    EXPECT_TRUE(ServerSurfaceDisplayNote(LwSurfaceReach{}).empty()) << "no surface";
    EXPECT_TRUE(ServerSurfaceDisplayNote(reach(1, 1)).empty());
    // 1e4 m out the step is 2^-10 m: too coarse below 0.977 m across, fine above.
    EXPECT_FALSE(ServerSurfaceDisplayNote(reach(1e4, 0.97)).empty());
    EXPECT_TRUE(ServerSurfaceDisplayNote(reach(1e4, 0.98)).empty());
    // A part of 1 mm 1.4 m out, and one of 5 mm 50 m out, are drawn well.
    EXPECT_TRUE(ServerSurfaceDisplayNote(reach(1.4, 1e-3)).empty());
    EXPECT_TRUE(ServerSurfaceDisplayNote(reach(50, 5e-3)).empty());
    // At 5 mm from the origin a surface 1e-5 m across is drawn well (a step of 4.7e-10 m).
    EXPECT_TRUE(ServerSurfaceDisplayNote(reach(0.005, 1e-5)).empty());
    // The smallest surface decides, wherever it lies; one of no breadth is not counted.
    LwSurfaceReach r = reach(1e5, 1000);
    EXPECT_TRUE(ServerSurfaceDisplayNote(r).empty());
    r.Add({1, 0.5});
    r.Add({1e5, 0});
    EXPECT_NE(ServerSurfaceDisplayNote(r).find("surfaces 0.5 m across"), std::string::npos);
}

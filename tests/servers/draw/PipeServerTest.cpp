// The pipe tool server driven end to end through the stand-in host: rails clicked in the top and
// the perspective view swept into square and circular pipes, open and closed, along polylines,
// curves and rounded polylines, as polygons and as NURBS surfaces, closed and of the volume of
// their polygon form; the automatic polygon boolean with a selected box; and its panel values.

#include "RefusalKit.h"
#include "ServerHostKit.h"
#include "SolidCheck.h"

#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/PrimPipe.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "scene/HVal.h"
#include "scene/UcsBut.h"
#include "servers/draw/PipeServer.h"

#include "SimEdit.h"
#include "SimTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct PipeOptions {
    int shape = 0;
    double width = 0.2;
    int sides = 4;
    int mode = 0;
    int railDiv = 4;
    int ofsMode = 0;
    double offset = 0.0;
    int geometry = 0;
    int boolMode = 0;
    double radius = 0.0;
};

// Stores option values before the tool is activated (the activation reads the options files).
void PipeSetOptions(PipeOptions const& o) {
    auto const seti = [](int tag, int v) {
        if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Pipe, tag))) *p = v;
    };
    auto const setd = [](int tag, double v) {
        if (double* p = ServerTagDouble(ServerOptSetTag(Opt::e_Pipe, tag))) *p = v;
    };
    seti(PipeObjOpt::e_ShapeType, o.shape);
    setd(PipeObjOpt::e_Width, o.width);
    seti(PipeObjOpt::e_Sides, o.sides);
    seti(PipeObjOpt::e_Mode, o.mode);
    seti(PipeObjOpt::e_OfsMode, o.ofsMode);
    setd(PipeObjOpt::e_Offset, o.offset);
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = o.geometry;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)))
        *v = o.boolMode;
    if (double* v = ServerTagDouble(ServerOptTag(Opt::e_PipeRadius))) *v = o.radius;
    ServerPipeSetRailDiv(o.railDiv);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// Clicks for every rail point in the view.
std::string PipeClicks(std::string const& view, std::vector<SrvVec> const& pts) {
    std::string s;
    for (SrvVec const& p : pts) s += "click " + view + " " + SrvAt(p) + "\n";
    return s;
}

} // namespace

TEST(PipeServer, ARailClickedInEachViewBecomesAClosedSquarePipeOfItsVolume) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        PipeSetOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" + c_srv_calibrate +
                          PipeClicks(v.name, {{0, 0, 0}, {2, 0, 0}}) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(SrvClosed(faces));
        EXPECT_NEAR(SrvVolume(faces), 0.2 * 0.2 * 2, 1e-9);
        // The square stands centred on the rail.
        auto const [lo, hi] = SrvBounds(h.Points());
        EXPECT_NEAR(lo[0], 0, 1e-9);
        EXPECT_NEAR(hi[0], 2, 1e-9);
        for (int k : {1, 2}) {
            EXPECT_NEAR(lo[k], -0.1, 1e-9);
            EXPECT_NEAR(hi[k], 0.1, 1e-9);
        }
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

namespace {

// The area of the regular polygon of n sides inscribed in the circle of radius r.
double PipeNgonArea(int n, double r) {
    return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n);
}

} // namespace

TEST(PipeServer, ShapesRailsAndClosedChainsSweepTheirSections) {
    double const sq = 0.2 * 0.2;
    struct Case {
        char const* name;
        PipeOptions opt;
        std::vector<SrvVec> rail;
        std::string after; // panel steps after the clicks
        double lo, hi;     // bounds of the volume
    } const cases[] = {
        // A mitred bend keeps the section's area times the rail's length.
        {"polyline bend", {}, {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}}, "", sq * 3, sq * 3},
        {"circle",
         {1, 0.2, 2},
         {{0, 0, 0}, {2, 0, 0}},
         "",
         PipeNgonArea(8, 0.1) * 2,
         PipeNgonArea(8, 0.1) * 2},
        {"closed loop",
         {},
         {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}},
         "button \"Close\"\n",
         sq * 8,
         sq * 8},
        // A corner rounded with radius 0.5: shorter than the sharp bend, longer than its chord.
        {"rounded corner",
         {0, 0.2, 4, 2, 8, 0, 0.0, 0, 0, 0.5},
         {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}},
         "",
         sq * (3 + 0.5 * std::sqrt(2.0)),
         sq * (3 + 0.25 * std::numbers::pi)},
        // A cubic curve through weighted control points stays within its control polygon.
        {"curve",
         {0, 0.2, 4, 1, 8},
         {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}},
         "",
         sq * 2,
         sq * 2 * std::sqrt(2.0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        PipeSetOptions(c.opt);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" + PipeClicks("top", c.rail) +
                          c.after + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(SrvClosed(faces));
        double const v = SrvVolume(faces);
        EXPECT_GE(v, c.lo - 1e-9);
        EXPECT_LE(v, c.hi + 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(PipeServer, RailDivisionsNurbsAndWhatBuildsNothing) {
    auto const faceCount = [](int railDiv) {
        ServerHost h;
        PipeSetOptions({0, 0.2, 4, 1, railDiv});
        EXPECT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" +
                          PipeClicks("top", {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}}) + "accept\n"));
        return h.Polygons(VH_TYPE_FACE).size();
    };
    // Every span of the curve is cut into the rail divisions: twice the divisions, twice the
    // side faces (the two caps aside).
    std::size_t const four = faceCount(4), eight = faceCount(8);
    EXPECT_EQ(eight - 2, 2 * (four - 2));
    {
        SCOPED_TRACE("nurbs");
        ServerHost h;
        PipeSetOptions({1, 0.2, 4, 0, 4, 0, 0.0, 1});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" +
                          PipeClicks("top", {{0, 0, 0}, {2, 0, 0}}) + "accept\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        EXPECT_FALSE(h.Polygons(VH_TYPE_WSUR).empty());
    }
    {
        SCOPED_TRACE("one point, then no width");
        ServerHost h;
        PipeSetOptions({0, 0.0});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" + PipeClicks("top", {{0, 0, 0}})));
        EXPECT_TRUE(h.Polygons().empty());
        ASSERT_TRUE(h.Run(PipeClicks("top", {{2, 0, 0}})));
        EXPECT_TRUE(h.Polygons().empty());
        // A width typed in builds the pipe.
        ASSERT_TRUE(h.Run("set \"Width/Diameter\" 0.2\naccept\n"));
        EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), 0.2 * 0.2 * 2, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(PipeServer, RebuildsReplaceThePipeAndCancelTheAlternateButtonAndASecondEditWork) {
    ServerHost h;
    PipeSetOptions({});
    double const sq = 0.2 * 0.2;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" +
                      PipeClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 1}})));
    // Every click rebuilt the pipe: only the last one stays.
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), sq * 3, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    // The alternate button keeps the pipe and goes on in a new edit; cancel drops that one.
    ASSERT_TRUE(h.Run(PipeClicks("top", {{0, 0, 0}, {2, 0, 0}}) + "click top " + SrvAt({2, 0, 1}) +
                      " alternate\n"));
    double const kept = SrvVolume(h.Polygons(VH_TYPE_FACE));
    EXPECT_GT(kept, sq * 2 - 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), sq * 2, 1e-9);
    // A second edit in the perspective view.
    ASSERT_TRUE(h.Run("key escape\n" + c_srv_calibrate +
                      PipeClicks("perspective", {{-4, 0, -3}, {-2, 0, -3}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), sq * 4, 1e-9);
}

TEST(PipeServer, TheLayerIsReadAgainOnlyWhenItChanged) {
    ServerHost h;
    PipeSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" +
                      PipeClicks("top", {{0, 0, 0}, {2, 0, 0}}) + "accept\n"));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(PipeClicks("top", {{0, 0, 3}, {2, 0, 3}})));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 2u);
    EXPECT_LE(h.host.Log().Matching("pointScan").size(), 2u);
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(PipeClicks("top", {{2, 0, 4}, {3, 0, 4}})));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 2u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
}

TEST(PipeServer, TheBooleanModesCombineThePipeWithASelectedBox) {
    double const sq = 0.2 * 0.2;
    struct Case {
        char const* name;
        int boolMode;
        double volume;
    } const cases[] = {
        // The rail crosses the box 4 wide: that length of the pipe lies inside it.
        {"off", 0, 8.0 + sq * 6},
        {"add", 1, 8.0 + sq * 2},
        {"sub", 2, 8.0 - sq * 4},
        {"int", 3, sq * 4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        PipeSetOptions({0, 0.2, 4, 0, 4, 0, 0.0, 0, c.boolMode});
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        SrvAddSelectedBox(h, {-2, -0.25, -2}, {2, 0.25, 2});
        ASSERT_TRUE(
            h.Run("activate PipeTool\n" + PipeClicks("top", {{-3, 0, 0}, {3, 0, 0}}) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_NEAR(SrvVolume(faces), c.volume, 1e-6);
        if (c.boolMode != 0) {
            EXPECT_TRUE(SrvClosed(faces));
        }
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(PipeServer, AnOffsetLiftsTheRailOffTheFacesItWasClickedOn) {
    double const sq = 0.2 * 0.2;
    struct Case {
        char const* name;
        int ofsMode;
        double volume;
        double low; // the pipe's lowest point
    } const cases[] = {
        {"off", 0, sq * 2, -0.1},
        // The rail runs 0.5 above the face.
        {"offset", 1, sq * 2, 0.4},
        // The ends stay on the face, the rail rises to the offset between them, and the end
        // caps lie in the face.
        {"handle", 2, sq * 3, 0.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        PipeSetOptions({0, 0.2, 4, 0, 4, c.ofsMode, 0.5});
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        // A box whose top face lies in the ground plane, not selected: only snapped to.
        h.AddMesh(
            {{-2, -1, -2},
             {2, -1, -2},
             {2, 0, -2},
             {-2, 0, -2},
             {-2, -1, 2},
             {2, -1, 2},
             {2, 0, 2},
             {-2, 0, 2}},
            {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
        std::size_t const boxFaces = h.Polygons(VH_TYPE_FACE).size();
        ASSERT_TRUE(
            h.Run("activate PipeTool\n" + PipeClicks("top", {{-1, 0, 0}, {1, 0, 0}}) + "accept\n"));
        std::vector<SrvPolygon> const all = h.Polygons(VH_TYPE_FACE);
        ASSERT_GT(all.size(), boxFaces);
        std::vector<SrvPolygon> const pipe(all.begin() + std::ptrdiff_t(boxFaces), all.end());
        EXPECT_TRUE(SrvClosed(pipe));
        EXPECT_NEAR(SrvVolume(pipe), c.volume, 1e-9);
        std::vector<SrvVec> pts;
        for (SrvPolygon const& f : pipe) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
        auto const [lo, hi] = SrvBounds(pts);
        EXPECT_NEAR(lo[1], c.low, 1e-9);
        EXPECT_NEAR(hi[1], c.ofsMode == 0 ? 0.1 : 0.6, 1e-9);
    }
}

TEST(PipeServer, LockCloseAndDeleteChangeTheRail) {
    double const sq = 0.2 * 0.2;
    ServerHost h;
    PipeSetOptions({});
    // Without the automatic lock a chain whose ends meet stays open until "Locked" is set; the
    // value passed does not matter, every set toggles. The last point is dragged onto the first.
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\nset \"Auto Lock\" 0\n" +
                      PipeClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 1}}) +
                      "drag top " + SrvAt({0, 0, 1}) + " to " + SrvAt({0, 0, 0}) + "\n"));
    double const loop = 4 + 2 * std::sqrt(2.0);
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), sq * loop, 1e-9);
    ASSERT_TRUE(h.Run("set \"Locked\" 0\n"));
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), sq * loop, 1e-9);
    // A ring has no caps: four faces per leg only.
    EXPECT_EQ(faces.size(), 12u);
    // Unlocked again the closing point is gone: the two legs, capped.
    ASSERT_TRUE(h.Run("set \"Locked\" 1\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_EQ(faces.size(), 10u);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), sq * 4, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    // "Close" on two points leaves the chain open; on three it closes it.
    ASSERT_TRUE(h.Run(PipeClicks("top", {{0, 0, 0}, {2, 0, 0}}) + "button \"Close\"\n"));
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), sq * 2, 1e-9);
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 6u);
    ASSERT_TRUE(h.Run(PipeClicks("top", {{2, 0, 2}}) + "button \"Close\"\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_EQ(faces.size(), 12u);
    EXPECT_NEAR(SrvVolume(faces), sq * loop, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    // "Delete" takes the last point when none is hovered.
    ASSERT_TRUE(h.Run(PipeClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}) +
                      "button \"Delete\"\naccept\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), sq * 2, 1e-9);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(PipeServer, TheBooleanButtonsOfferASliceWhileTheOffsetIsZero) {
    ServerHost h;
    PipeSetOptions({0, 0.2, 4, 0, 4, 0, 0.0, 0, 2});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SrvAddSelectedBox(h, {-2, -0.25, -2}, {2, 0.25, 2});
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_PipeTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    auto* d = static_cast<st_PipeData*>(r.instance);
    auto const shown = [&](int b) {
        UcsBut const* but = d->autobool.m_buttons[b].GetObj();
        return but != nullptr && but->m_shown;
    };
    auto const build = [&] {
        SimEdit edit(h.Mesh());
        EXPECT_EQ(BuildPipe(r.instance, edit.Op()), nullptr);
        EXPECT_EQ(d->codes.test, VH_TEST_NONE);
    };
    build();
    EXPECT_TRUE(shown(AutoBool_pol::e_ButSlc));
    EXPECT_FALSE(shown(AutoBool_pol::e_ButAdd));
    EXPECT_TRUE(shown(AutoBool_pol::e_ButSub));
    int mode = 1;
    double offset = 0.25;
    SetPipe(r.instance, e_PipeCtlOfsMode, &mode);
    SetPipe(r.instance, e_PipeCtlOffset, &offset);
    build();
    EXPECT_FALSE(shown(AutoBool_pol::e_ButSlc));
    EXPECT_TRUE(shown(AutoBool_pol::e_ButAdd));
    r.callbacks->done(r.instance);
}

TEST(PipeServer, PanelValuesWrapClampAndShowWhereTheyApply) {
    ServerHost h;
    PipeSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_PipeTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    auto* d = static_cast<st_PipeData*>(r.instance);
    auto const geti = [&](unsigned long id) {
        int const* v = static_cast<int*>(GetPipe(r.instance, id));
        return v != nullptr ? *v : -100;
    };
    auto const getd = [&](unsigned long id) {
        double const* v = static_cast<double*>(GetPipe(r.instance, id));
        return v != nullptr ? *v : -100.0;
    };
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {
        {e_CtlBoolMode, 7, 2},      {e_CtlBoolMode, -1, 4},    {e_CtlReduce, 5, 1},
        {e_PipeCtlShape, 3, 1},     {e_PipeCtlShape, -2, 0},   {e_PipeCtlRailMode, 4, 1},
        {e_PipeCtlRailMode, -1, 2}, {e_PipeCtlRailDiv, 0, 1},  {e_PipeCtlRailDiv, -5, 1},
        {e_PipeCtlRailDiv, 9, 9},   {e_PipeCtlOfsMode, 5, 2},  {e_PipeCtlOfsMode, -1, 2},
        {e_PipeCtlShowId, 3, 1},    {e_PipeCtlShowDist, 1, 1}, {e_PipeCtlShowAng, 1, 1},
        {e_PipeCtlShowRad, 1, 1},   {e_CtlGeometryType, 3, 1}, {e_CtlGeometryType, 0, 0},
        {e_CtlChainAutoLock, 4, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.value);
        int v = c.value;
        EXPECT_EQ(SetPipe(r.instance, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(geti(c.id), c.want);
        EXPECT_EQ(d->codes.test, VH_TEST_REBUILD);
        EXPECT_EQ(d->codes.dirty, 1);
        if (c.id == e_PipeCtlRailDiv) {
            EXPECT_EQ(v, c.want);
            EXPECT_EQ(ServerPipeRailDiv(), c.want);
        }
        d->codes.Set(VH_TEST_NONE, 0);
    }
    // Negative lengths are stored as 0 and the panel's value is corrected; a width below the
    // builder's least size (which would build nothing) is refused, and the panel shows the
    // stored width again (what the user is told is checked through the host's messages with
    // the other refused values).
    struct Length {
        unsigned long id;
        double value, want;
    } const lengths[] = {{e_PipeCtlWidth, 0.4, 0.4},  {e_PipeCtlWidth, -0.3, 0.4},
                         {e_PipeCtlWidth, 0.0, 0.4},  {e_PipeCtlOffset, -1.0, 0.0},
                         {e_PipeCtlOffset, 0.3, 0.3}, {e_PipeCtlRadius, -2.0, 0.0},
                         {e_PipeCtlRadius, 0.6, 0.6}};
    for (Length const& c : lengths) {
        SCOPED_TRACE(c.id);
        double v = c.value;
        EXPECT_EQ(SetPipe(r.instance, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(v, c.want);
        EXPECT_EQ(getd(c.id), c.want);
    }

    EXPECT_EQ(d->tool->RadiusVal(), 0.6);
    EXPECT_EQ(*ServerTagDouble(ServerOptTag(Opt::e_PipeRadius)), 0.6);
    // "Sides per Seg" only for a circle of some width built as polygons; raised to 1.
    int shape = 1, sides = 0;
    SetPipe(r.instance, e_PipeCtlShape, &shape);
    EXPECT_EQ(SetPipe(r.instance, e_PipeCtlSides, &sides), VH_XPSET_REFRESH);
    EXPECT_EQ(sides, 1);
    EXPECT_EQ(geti(e_PipeCtlSides), 1);
    // A width of 0 can only come from the stored options.
    *ServerTagDouble(ServerOptSetTag(Opt::e_Pipe, PipeObjOpt::e_Width)) = 0.0;
    EXPECT_EQ(GetPipe(r.instance, e_PipeCtlSides), nullptr);
    double width = 0.2;
    SetPipe(r.instance, e_PipeCtlWidth, &width);
    EXPECT_NE(GetPipe(r.instance, e_PipeCtlSides), nullptr);
    shape = 0;
    SetPipe(r.instance, e_PipeCtlShape, &shape);
    EXPECT_EQ(GetPipe(r.instance, e_PipeCtlSides), nullptr);
    // The rail mode decides what shows: weights for a curve, radii for a rounded polyline.
    struct Shown {
        int mode;
        bool weight, radius, divisions;
    } const shownCases[] = {
        {0, false, false, false}, {1, true, false, true}, {2, false, true, true}};
    for (Shown const& c : shownCases) {
        SCOPED_TRACE(c.mode);
        int m = c.mode;
        SetPipe(r.instance, e_PipeCtlRailMode, &m);
        EXPECT_EQ(GetPipe(r.instance, e_PipeCtlShowWght) != nullptr, c.weight);
        EXPECT_EQ(GetPipe(r.instance, e_PipeCtlShowRad) != nullptr, c.radius);
        EXPECT_EQ(GetPipe(r.instance, e_PipeCtlRadius) != nullptr, c.radius);
        EXPECT_EQ(GetPipe(r.instance, e_PipeCtlRailDiv) != nullptr, c.divisions);
        // What the points' handles edit follows: nothing, a weight, a radius.
        auto const* vt = dynamic_cast<ValType const*>(d->tool->ToolValTypeTag().Get());
        ASSERT_NE(vt, nullptr);
        EXPECT_EQ(vt->Type(), c.mode - 1);
        // No chain point yet: no point value, no distance, no angle, no position.
        EXPECT_EQ(GetPipe(r.instance, e_CtlChainWeight), nullptr);
        EXPECT_EQ(GetPipe(r.instance, e_CtlChainRadius), nullptr);
    }
    EXPECT_EQ(GetPipe(r.instance, e_CtlChainDist), nullptr);
    EXPECT_EQ(GetPipe(r.instance, e_CtlChainAngle), nullptr);
    EXPECT_EQ(GetPipe(r.instance, e_CtlChainPos), nullptr);
    EXPECT_EQ(GetPipe(r.instance, e_CtlChainIndex), nullptr);
    // "Offset" only with an offset mode; "Reduce" only with a boolean; NURBS: no boolean.
    int none = 0;
    SetPipe(r.instance, e_PipeCtlOfsMode, &none);
    EXPECT_EQ(GetPipe(r.instance, e_PipeCtlOffset), nullptr);
    SetPipe(r.instance, e_CtlBoolMode, &none);
    EXPECT_EQ(GetPipe(r.instance, e_CtlReduce), nullptr);
    int nurbs = 1;
    SetPipe(r.instance, e_CtlGeometryType, &nurbs);
    EXPECT_EQ(GetPipe(r.instance, e_CtlBoolMode), nullptr);
    // The buttons act through their functions; ids the panel does not serve change nothing.
    d->codes.Set(VH_TEST_NONE, 0);
    for (unsigned long id : {0x8005ul, 0x8000ul, 0x8025ul, 0x8405ul, 0x8802ul, 0x8803ul}) {
        EXPECT_EQ(SetPipe(r.instance, id, &none), VH_XPSET_IGNORED) << id;
        EXPECT_EQ(GetPipe(r.instance, id), nullptr) << id;
    }
    EXPECT_EQ(d->codes.test, VH_TEST_NONE);
    r.callbacks->done(r.instance);
}

TEST(PipeServer, TheRailModeButtonsAndTypedPointValuesShapeTheRail) {
    double const sq = 0.2 * 0.2;
    ServerHost h;
    PipeSetOptions({0, 0.2, 4, 2, 8});
    // A rounded polyline whose middle point gets the corner radius typed for it.
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" +
                      PipeClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}})));
    // Sharp: no radius on any point yet.
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), sq * 4, 1e-9);
    // The second "Radius" is the chosen point's.
    ASSERT_TRUE(h.Run("set \"Point Index\" 1\nset \"Radius#2\" 0.5\n"));
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    double const rounded = SrvVolume(faces);
    EXPECT_GT(rounded, sq * (3 + 0.5 * std::sqrt(2.0)) - 1e-9);
    EXPECT_LT(rounded, sq * (3 + 0.25 * std::numbers::pi) + 1e-9);
    // The arc of the corner is cut into the rail divisions.
    EXPECT_GT(faces.size(), 14u);
    // A polyline ignores the radius; a curve through the points as control points runs inside
    // the bend.
    ASSERT_TRUE(h.Run("set \"Rail Mode\" 0\n"));
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), sq * 4, 1e-9);
    ASSERT_TRUE(h.Run("set \"Rail Mode\" 1\naccept\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_GT(SrvVolume(faces), sq * 2 * std::sqrt(2.0));
    EXPECT_LT(SrvVolume(faces), sq * 4);
    EXPECT_TRUE(h.host.Reports().empty());
}

// A round pipe along a curved rail of three points: 4 x 1024 profile points times 256 rings per
// iso interval of the rail is more than one build writes. The pipe is refused before its rail
// is frozen, told once naming both controls, nothing written; 8 sides then build the closed
// tube, of the section's area times a length between the chord and the control polygon's.
TEST(PipeServer, APipePastTheBuildBudgetIsRefusedNamingItsControls) {
    RefusedExpectUnbuilt(
        {"pipe",
         [](ServerHost&) {
             PipeOptions o;
             o.shape = 1;
             o.sides = 8;
             o.mode = 1;
             o.railDiv = 256;
             PipeSetOptions(o);
         },
         "activate PipeTool\n" + PipeClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}),
         "Sides per Seg", "1024",
         "The product of \"Sides per Seg\", \"Rail Divisions\" and the rail's pieces "
         "is too large",
         true, "8",
         [](ServerHost& h) {
             std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
             ASSERT_FALSE(faces.empty());
             EXPECT_TRUE(SrvClosed(faces));
             double const section = PipeNgonArea(32, 0.1);
             double const v = std::fabs(SrvVolume(faces));
             EXPECT_GT(v, section * std::hypot(2.0, 2.0));
             EXPECT_LT(v, section * 4);
         }});
}

// The rail's divisions are what the builder takes: 1 to 256, a larger count brought to 256
// with the warning that names the control.
TEST(PipeServer, RailDivisionsAreTakenUpToWhatTheBuilderUses) {
    ServerHost h;
    PipeOptions o;
    o.mode = 1;
    PipeSetOptions(o);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n"));
    std::size_t const reported = h.host.Reports().size();
    ASSERT_TRUE(h.Run("set \"Rail Divisions\" 1000\n"));
    EXPECT_EQ(ServerPipeRailDiv(), 256);
    int warned = 0;
    std::vector<std::string> const& r = h.host.Reports();
    for (std::size_t i = reported; i < r.size(); ++i)
        warned += r[i].find("warning: Value out of range!") != std::string::npos &&
                  r[i].find("Rail Divisions") != std::string::npos;
    EXPECT_EQ(warned, 1);
    ASSERT_TRUE(h.Run("set \"Rail Divisions\" 256\n"));
    EXPECT_EQ(ServerPipeRailDiv(), 256);
}

// A count past 256 left in an options file by an older version is brought to 256 when the tool
// starts: the panel shows what the pipe is built with, and the options keep it.
TEST(PipeServer, AStoredRailDivisionCountPastTheBuildersIsShownAsTheOneBuilt) {
    ServerHost h;
    PipeOptions o;
    o.mode = 1;
    PipeSetOptions(o);
    options.m_obj->SetInt32(c_pipe_rail_div, 1000000);
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n"));
    void* inst = h.host.Tool().Record().instance;
    int const* shown = static_cast<int*>(GetPipe(inst, e_PipeCtlRailDiv));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(*shown, c_primMaxRailDiv);
    EXPECT_EQ(options.m_obj->Int32(c_pipe_rail_div), c_primMaxRailDiv);
    EXPECT_EQ(ServerPipeRailDiv(), c_primMaxRailDiv);
    // The curve then builds a closed square pipe within its control polygon.
    ASSERT_TRUE(h.Run(PipeClicks("top", {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    double const sq = 0.2 * 0.2;
    EXPECT_GE(SrvVolume(faces), sq * 2 - 1e-9);
    EXPECT_LE(SrvVolume(faces), sq * 2 * std::sqrt(2.0) + 1e-9);
}

namespace {

// Whether two edges of the face's outline that share no corner cross, seen along the face's
// normal: a side of the pipe that runs back over itself.
bool PipeFaceFolds(SrvPolygon const& f) {
    std::vector<SrvVec> const& c = f.corners;
    std::size_t const n = c.size();
    if (n < 4) return false;
    SrvVec nrm{0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        SrvVec const& a = c[i];
        SrvVec const& b = c[(i + 1) % n];
        nrm[0] += (a[1] - b[1]) * (a[2] + b[2]);
        nrm[1] += (a[2] - b[2]) * (a[0] + b[0]);
        nrm[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    int drop = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(nrm[k]) > std::fabs(nrm[drop])) drop = k;
    int const u = (drop + 1) % 3, v = (drop + 2) % 3;
    auto const side = [&](SrvVec const& p, SrvVec const& q, SrvVec const& r) {
        return (q[u] - p[u]) * (r[v] - p[v]) - (q[v] - p[v]) * (r[u] - p[u]);
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            SrvVec const &a = c[i], &b = c[(i + 1) % n], &p = c[j], &q = c[(j + 1) % n];
            if (side(a, b, p) * side(a, b, q) < 0 && side(p, q, a) * side(p, q, b) < 0) return true;
        }
    return false;
}

// A square pipe's faces: closed, none folded, and of the section times the rail's length (a
// mitred sweep keeps the volume of its centre line).
void PipeExpectSoundSquare(std::vector<SrvPolygon> const& faces, double width, double length) {
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    for (SrvPolygon const& f : faces)
        EXPECT_FALSE(PipeFaceFolds(f)) << SrvAt(f.corners[0]) << " " << SrvAt(f.corners[1]);
    EXPECT_NEAR(SrvVolume(faces), width * width * length, 1e-5);
}

} // namespace

// A chain point typed onto the one before it (closer than the view tells points apart) leaves a
// leg with no direction to speak of: it is swept as the bend check sees it, without that leg,
// rather than mitred at both its ends into a side that crosses itself.
TEST(PipeServer, APointTypedOntoTheOneBeforeItIsNotSweptAsALeg) {
    ServerHost h;
    PipeOptions o;
    o.width = 0.1;
    PipeSetOptions(o);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" +
                      PipeClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}) +
                      "set \"Distance\" 0.00001\naccept\n"));
    PipeExpectSoundSquare(h.Polygons(VH_TYPE_FACE), 0.1, 2.0);
}

// A rounded corner divided finely turns by a small fraction of a degree from one piece to the
// next: each ring still stands on its corner's bisector, so no side runs back along a piece.
TEST(PipeServer, ARoundedCornerDividedFinelyIsSweptWithoutAFold) {
    for (int railDiv : {4, 64, 256}) {
        SCOPED_TRACE(railDiv);
        ServerHost h;
        PipeOptions o;
        o.width = 0.1;
        o.mode = 2;
        o.radius = 0.2;
        o.railDiv = railDiv;
        PipeSetOptions(o);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate PipeTool\n" +
                          PipeClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}) + "accept\n"));
        // Two straight legs of 1.8 and the quarter circle between them; the divided arc is
        // shorter by its chords' sag, far below the tolerance at these counts but the first.
        double const arc = 0.2 * std::numbers::pi / 2;
        double const length =
            railDiv == 4 ? 3.6 + 0.2 * 16 * std::sin(std::numbers::pi / 32) : 3.6 + arc;
        PipeExpectSoundSquare(h.Polygons(VH_TYPE_FACE), 0.1, length);
    }
}

// The count the pipe's build is decided by, from the rail the tool was clicked along, beside
// what the build leaves in the host (its points and faces, counted there): at least those and at
// most three times them, for square and round profiles on straight and curved rails, up to the
// ceilings of "Sides per Seg" (1024) and "Rail Divisions" (256). The same count refuses a pipe
// past the budget in the builder, and the server tells what the builder refused.
TEST(PipeServer, APipesCountIsWhatItsBuildWrites) {
    struct Case {
        int shape;
        int sides;
        int mode;
        int railDiv;
    } const cases[] = {
        {0, 4, 0, 1}, {0, 4, 1, 1},   {0, 4, 1, 16},   {0, 4, 1, 256},  {1, 2, 0, 1},
        {1, 8, 1, 4}, {1, 64, 1, 16}, {1, 1024, 0, 1}, {1, 1024, 1, 1}, {1, 4, 1, 256},
    };
    std::vector<SrvVec> const rail{{1, 0, 1}, {3, 0, 1}, {3, 0, 3}, {5, 0, 4}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.shape) + " " + std::to_string(c.sides) + " " +
                     std::to_string(c.mode) + " " + std::to_string(c.railDiv));
        ServerHost h;
        PipeOptions o;
        o.shape = c.shape;
        o.sides = c.sides;
        o.mode = c.mode;
        o.railDiv = c.railDiv;
        PipeSetOptions(o);
        ASSERT_TRUE(
            h.Run("new\nlayers 1\nactivate PipeTool\n" + PipeClicks("top", rail) + "accept\n"));
        EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(SrvClosed(faces));
        long double const written = std::max(h.Points().size(), faces.size());
        VectorArray<Vec3<double>, double> pts;
        DynamicArray<double> weights;
        for (SrvVec const& p : rail) {
            pts.Add(Vec3<double>(p[0], p[1], p[2]), 4);
            weights.Add(1.0, 4);
        }
        long double const count =
            PrimPipePolysCount(c.shape, c.sides, c.mode, c.railDiv, pts, weights, false, 1e-6);
        EXPECT_GE(count, written);
        EXPECT_LE(count, 3 * written);
    }
}

// The auto roof tool server driven end to end through the stand-in host: a selected building
// outline clicked in the top and the perspective view roofed by a hip roof over its footprint,
// closed, with every face at the slope from its eave and the ridge at the height the span gives;
// the view axis of the first click and of the panel; inactive until the first click; the
// alternate button; reads only after a change; rebuilds, cancel, a second edit; and its panel.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/RectObjOpt.h"
#include "servers/arch/AutoRoofServer.h"
#include "servers/edit/CursToSurfServer.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The footprint of most tests: the rectangle x 0 .. 4, z 0 .. 3 on the ground plane, its face
// turned up.
std::vector<SrvVec> const c_auto_roof_outline{{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}};

// The faces a build added: those that are not the outline.
std::vector<SrvPolygon> AutoRoofFaces(ServerHost& h) {
    std::vector<SrvPolygon> out;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.corners != c_auto_roof_outline) out.push_back(f);
    return out;
}

void AutoRoofSetUp(ServerHost& h) {
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, c_auto_roof_outline);
    h.SelectAll();
}

} // namespace

TEST(AutoRoofServer, AClickInEachViewRoofsTheFootprintWithAHipRoof) {
    // Over a = 4 by b = 3 at pi/4 the ridge rises b/2 = 1.5 and runs a - b = 1; every face rises
    // at the slope from its eave: (b h / 2)(a - b) + b^2 h / 3.
    double const a = 4, b = 3, h = 1.5;
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost hh;
        AutoRoofSetUp(hh);
        ASSERT_TRUE(hh.Run("activate AutoRoof\n" + c_srv_calibrate + "click " +
                           std::string(v.name) + " 300 300\naccept\n"));
        std::vector<SrvPolygon> const faces = AutoRoofFaces(hh);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), (b * h / 2) * (a - b) + b * b * h / 3, 1e-6);
        int sloped = 0;
        for (SrvPolygon const& f : faces) {
            if (ArchSlope(f) < 1e-9) continue;
            ++sloped;
            EXPECT_NEAR(ArchSlope(f), std::numbers::pi / 4, 1e-6);
            EXPECT_NEAR(ArchHeights(f).first, 0, 1e-9);
            EXPECT_NEAR(ArchHeights(f).second, h, 1e-6);
        }
        EXPECT_EQ(sloped, 4);
        ArchBox const box = ArchBounds(hh.Points());
        EXPECT_NEAR(box.lo[0], 0, 1e-9);
        EXPECT_NEAR(box.hi[0], 4, 1e-9);
        EXPECT_NEAR(box.hi[1], h, 1e-6);
        EXPECT_TRUE(hh.host.Reports().empty()) << hh.host.Reports().front();
    }
}

TEST(AutoRoofServer, NothingIsBuiltBeforeTheFirstClickOrWithoutASelection) {
    ServerHost h;
    AutoRoofSetUp(h);
    ASSERT_TRUE(h.Run("activate AutoRoof\n"));
    EXPECT_TRUE(AutoRoofFaces(h).empty());
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
    ASSERT_TRUE(h.Run("cancel\nnew\nlayers 1\nactivate AutoRoof\nclick top 300 300\naccept\n"));
    EXPECT_TRUE(h.Polygons().empty());
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
}

TEST(AutoRoofServer, TheGroundViewportTurnsTheRoofOntoItsAxis) {
    // The outline standing in the plane z = 0 (x 0 .. 4, y 0 .. 3), seen from the front: the
    // roof rises along z, once the panel names the front view after a click in the top view.
    ServerHost h;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> const wall{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    h.AddPolygon(VH_TYPE_FACE, wall);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate AutoRoof\nclick top 300 300\nset \"Ground Viewport\" 2\n"));
    std::vector<SrvPolygon> faces;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.corners != wall) faces.push_back(f);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 2.25 + 4.5, 1e-6);
    ArchBox const box = ArchBounds(h.Points());
    EXPECT_NEAR(box.hi[2] - box.lo[2], 1.5, 1e-6);
    EXPECT_NEAR(box.hi[1], 3, 1e-9);
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(AutoRoofServer, TheAlternateButtonKeepsTheRoofAndBuildsANewOne) {
    ServerHost h;
    AutoRoofSetUp(h);
    ASSERT_TRUE(h.Run("activate AutoRoof\nclick top 300 300\n"));
    std::size_t const one = AutoRoofFaces(h).size();
    ASSERT_GT(one, 0u);
    ASSERT_TRUE(h.Run("click top 300 300 alternate\n"));
    EXPECT_EQ(AutoRoofFaces(h).size(), 2 * one);
    // Cancelling drops only the new edit.
    ASSERT_TRUE(h.Run("cancel\n"));
    std::vector<SrvPolygon> const faces = AutoRoofFaces(h);
    EXPECT_EQ(faces.size(), one);
    EXPECT_TRUE(ArchClosed(faces));
}

TEST(AutoRoofServer, ReadsOnlyAfterAChangeAndEachActivationStartsFromTheDefaults) {
    ServerHost h;
    AutoRoofSetUp(h);
    ASSERT_TRUE(h.Run("activate AutoRoof\nclick top 300 300\n"));
    h.host.Log().Clear();
    // A flatter slope from the panel: the roof is built again over the layer read before.
    ASSERT_TRUE(h.Run("set \"Slope\" 0.4\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 1u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 1.5 * std::tan(0.4), 1e-6);
    ASSERT_TRUE(h.Run("accept\n"));
    // The next activation is back at pi/4; the first roof stays.
    ASSERT_TRUE(h.Run("activate AutoRoof\nclick top 300 300\naccept\n"));
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 1.5, 1e-6);
    EXPECT_EQ(AutoRoofFaces(h).size(), 10u);
}

TEST(AutoRoofServer, PanelValues) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_AutoRoof(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    double const shared = *ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_SideSlope));
    // The view axis is one of the six whatever is typed; (v + 8) mod 8 would let 6 and 7 in.
    struct IntCase {
        unsigned long id;
        int value, want;
    } const ints[] = {{e_CtlViewport, 2, 2},         {e_CtlViewport, 6, 0},
                      {e_CtlViewport, 7, 1},         {e_CtlViewport, -1, 5},
                      {e_CtlViewport, -20, 4},       {e_AutoRoofCtlMaxIter, 0, 1},
                      {e_AutoRoofCtlMaxIter, -5, 1}, {e_AutoRoofCtlMaxIter, 50, 50}};
    for (IntCase const& c : ints) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.value));
        int v = c.value;
        EXPECT_EQ(SetAutoRoof(inst, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(*static_cast<int*>(GetAutoRoof(inst, c.id)), c.want);
    }
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetAutoRoof(inst, e_AutoRoofCtlSlope)),
                     std::numbers::pi / 4);
    for (double s : {3.0, -1.0}) {
        EXPECT_EQ(SetAutoRoof(inst, e_AutoRoofCtlSlope, &s), VH_XPSET_REFRESH);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetAutoRoof(inst, e_AutoRoofCtlSlope)),
                         s > 0 ? std::numbers::pi / 2 : 0.0);
    }
    // The slope is the object's own, not the roof tools' shared one.
    EXPECT_DOUBLE_EQ(*ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_SideSlope)), shared);
    int on = 1;
    EXPECT_EQ(SetAutoRoof(inst, 0x8099, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetAutoRoof(inst, 0x8099), nullptr);
    r.callbacks->done(r.instance);
}

// A side slope no roof can have (vertical, past vertical, below flat) builds nothing in any of
// the roof tools and says so once an edit however often the edit builds; the next edit tells
// it again, and a steep slope a roof can have still builds. The auto roof takes its own slope
// from its panel, which keeps it within 0 .. pi/2; the others read the shared roof options.
TEST(AutoRoofServer, EveryRoofToolRefusesASlopeARoofCannotTakeAndSaysSoOnceAnEdit) {
    struct Tool {
        char const* name;
        std::string draw; // the presses that build, after the slope step
        bool panelSlope;  // the slope is typed into the panel before the presses
    } const tools[] = {
        {"RoofRectangleTool",
         "drag top " + SrvAt({-1, 0, 0.5}) + " to " + SrvAt({1, 0, 1.5}) + " steps 3\n", false},
        {"RoofLineTool", ArchClicks("top", {{-2, 0, 5}, {2, 0, 5}}), false},
        {"RoofCircleTool",
         "drag top " + SrvAt({0, 0, 8}) + " to " + SrvAt({1, 0, 8}) + " steps 3\n", false},
        {"AutoRoof", "click top 300 300\nmove top 310 300\n", true},
    };
    auto messages = [](ServerHost& h) {
        std::size_t n = 0;
        for (std::string const& r : h.host.Reports())
            n += r.find("The side slope must be at least 0 and below 90 degrees!") !=
                 std::string::npos;
        return n;
    };
    for (Tool const& t : tools)
        for (double slope : {std::numbers::pi / 2, 2.0, -0.1, 1.5}) {
            if (t.panelSlope && slope < 0) continue; // the panel stores it as 0: a flat roof
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", slope);
            SCOPED_TRACE(std::string(t.name) + " " + text);
            ServerHost h;
            if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_SideSlope)))
                *v = t.panelSlope ? std::numbers::pi / 4 : slope;
            if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_CustFrontBack)))
                *v = 0;
            AutoRoofSetUp(h);
            std::string const draw =
                (t.panelSlope ? "set \"Slope\" " + std::string(text) + "\n" : "") + t.draw;
            std::size_t const before = h.Polygons(VH_TYPE_FACE).size();
            ASSERT_TRUE(h.Run("activate " + std::string(t.name) + "\n" + draw));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            if (slope == 1.5) {
                // 1.5 rad (about 86 degrees) is a steep roof, closed and of finite height.
                ASSERT_GT(faces.size(), before);
                std::vector<SrvPolygon> const roof(faces.begin() + long(before), faces.end());
                EXPECT_TRUE(ArchClosed(roof));
                EXPECT_GT(ArchVolume(roof), 0.0);
                EXPECT_EQ(messages(h), 0u);
                continue;
            }
            EXPECT_EQ(faces.size(), before);
            EXPECT_EQ(messages(h), 1u);
            ASSERT_TRUE(h.Run("accept\n"));
            EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), before);
            EXPECT_EQ(messages(h), 1u);
            ASSERT_TRUE(h.Run(draw + "accept\n"));
            EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), before);
            EXPECT_EQ(messages(h), 2u);
        }
}

namespace {

// The faces an auto roof added after the first n of the layer.
std::vector<SrvPolygon> AutoRoofAfter(ServerHost& h, std::size_t n) {
    std::vector<SrvPolygon> const all = h.Polygons(VH_TYPE_FACE);
    return {all.begin() + long(std::min(n, all.size())), all.end()};
}

// The auto roof clicked over the selected layer.
std::vector<SrvPolygon> AutoRoofOverLayer(ServerHost& h) {
    std::size_t const n = h.Polygons(VH_TYPE_FACE).size();
    h.SelectAll();
    EXPECT_TRUE(h.Run("activate AutoRoof\nclick top 300 300\naccept\n"));
    return AutoRoofAfter(h, n);
}

// The loop turned by a about the y axis through (2, 0, 1.5), starting at its vertex first.
std::vector<SrvVec> AutoRoofTurned(std::vector<SrvVec> const& loop, double a, std::size_t first) {
    std::vector<SrvVec> out;
    for (std::size_t k = 0; k < loop.size(); ++k) {
        SrvVec const& p = loop[(first + k) % loop.size()];
        double const x = p[0] - 2, z = p[2] - 1.5;
        out.push_back(
            {2 + x * std::cos(a) - z * std::sin(a), 0, 1.5 + x * std::sin(a) + z * std::cos(a)});
    }
    return out;
}

} // namespace

// A closed ring of walls leaves a hole in the footprint at their top: the roof covers the whole
// outline and so does its bottom, a closed shell of the hip roof's volume, for a rectangle and an
// L of walls; the L's roof is that over its outer outline drawn as one polygon, turned and
// started at any corner.
TEST(AutoRoofServer, TheRoofOverARingOfWallsIsClosedOverTheWholeOutline) {
    struct Ring {
        char const* name;
        std::vector<SrvVec> chain; // the walls' centre line, closed; 0.2 wide
        std::vector<SrvVec> outer; // the walls' outer outline
    } const rings[] = {
        {"rectangle",
         {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}},
         {{-0.1, 0, -0.1}, {4.1, 0, -0.1}, {4.1, 0, 3.1}, {-0.1, 0, 3.1}}},
        {"L",
         {{0, 0, 0}, {4, 0, 0}, {4, 0, 1.5}, {2, 0, 1.5}, {2, 0, 3}, {0, 0, 3}},
         {{-0.1, 0, -0.1},
          {4.1, 0, -0.1},
          {4.1, 0, 1.6},
          {2.1, 0, 1.6},
          {2.1, 0, 3.1},
          {-0.1, 0, 3.1}}},
    };
    for (Ring const& r : rings) {
        SCOPED_TRACE(r.name);
        ServerHost h;
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n" + ArchClicks("top", r.chain) +
                          "button \"Close\"\naccept\n"));
        std::vector<SrvPolygon> const roof = AutoRoofOverLayer(h);
        ASSERT_FALSE(roof.empty());
        EXPECT_TRUE(ArchClosed(roof));
        double const v = ArchVolume(roof);
        if (std::string(r.name) == "rectangle") {
            // A hip roof over a = 4.2 by b = 3.2 at pi/4: (b h / 2)(a - b) + b^2 h / 3, h = b / 2.
            double const a = 4.2, b = 3.2, hh = 1.6;
            EXPECT_NEAR(v, (b * hh / 2) * (a - b) + b * b * hh / 3, 1e-6);
        }
        // The outer outline as one polygon, turned and started at each corner: the same roof.
        for (double turn : {0.0, std::numbers::pi / 2, 0.5})
            for (std::size_t first = 0; first < r.outer.size(); first += 2) {
                SCOPED_TRACE(std::to_string(turn) + " from " + std::to_string(first));
                ServerHost p;
                ASSERT_TRUE(SaveOptions(options, g_opt));
                ASSERT_TRUE(p.Run("new\nlayers 1\n"));
                p.AddPolygon(VH_TYPE_FACE, AutoRoofTurned(r.outer, turn, first));
                std::vector<SrvPolygon> const other = AutoRoofOverLayer(p);
                EXPECT_TRUE(ArchClosed(other));
                EXPECT_NEAR(ArchVolume(other), v, 1e-6);
            }
    }
}

namespace {

// Draws the rectangle between two corners on the ground as a closed curve (no curve boolean).
std::string AutoRoofCurveRect(SrvVec const& from, SrvVec const& to) {
    return "activate RectangleTool\ndrag top " + SrvAt(from) + " to " + SrvAt(to) +
           " steps 4\naccept\n";
}

} // namespace

// A closed curve inside another is a courtyard: the roof goes round it, every edge of both
// outlines rising at the slope to the ridge half-way across the ring, closed over a bottom that
// keeps the courtyard, with the volume of the ring's roof; a cycle limit too low for it builds
// nothing and says so once an edit.
TEST(AutoRoofServer, ACurveInsideACurveIsACourtyardTheRoofGoesRound) {
    // The ring between the squares 5 and 2 at height h lies between 5 - 2h and 2 + 2h up to the
    // ridge at h = 0.75: the integral of 21 - 28 h.
    double const ridge = 0.75, volume = 21 * ridge - 14 * ridge * ridge;
    auto yard = [](ServerHost& h) {
        ASSERT_TRUE(SaveOptions(options, g_opt));
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode))) *v = 1;
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *v = 0;
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run("new\nlayers 1\n" + AutoRoofCurveRect({0, 0, 0}, {5, 0, 5}) +
                          AutoRoofCurveRect({1.5, 0, 1.5}, {3.5, 0, 3.5})));
        ASSERT_EQ(h.Curves().size(), 2u);
        h.SelectAll();
    };
    ServerHost h;
    yard(h);
    std::vector<SrvPolygon> const roof = AutoRoofOverLayer(h);
    ASSERT_FALSE(roof.empty());
    EXPECT_TRUE(ArchClosed(roof));
    EXPECT_NEAR(ArchVolume(roof), volume, 1e-6);
    int sloped = 0;
    for (SrvPolygon const& f : roof) {
        if (ArchSlope(f) < 1e-9) continue;
        ++sloped;
        EXPECT_NEAR(ArchSlope(f), std::numbers::pi / 4, 1e-6);
        EXPECT_NEAR(ArchHeights(f).first, 0, 1e-9);
        EXPECT_NEAR(ArchHeights(f).second, ridge, 1e-6);
    }
    EXPECT_EQ(sloped, 8);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], ridge, 1e-6);
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();

    // Two cycles cannot close the ring: nothing, and one message an edit however often it builds.
    ServerHost few;
    yard(few);
    auto told = [&few] {
        std::size_t n = 0;
        for (std::string const& r : few.host.Reports())
            n += r.find("The roof around a courtyard does not close") != std::string::npos;
        return n;
    };
    ASSERT_TRUE(few.Run("activate AutoRoof\nset \"Max. Cycles\" 2\nclick top 300 300\n"
                        "move top 310 300\n"));
    EXPECT_TRUE(few.Polygons(VH_TYPE_FACE).empty());
    EXPECT_EQ(told(), 1u);
    ASSERT_TRUE(few.Run("accept\n"));
    EXPECT_TRUE(few.Polygons(VH_TYPE_FACE).empty());
    ASSERT_TRUE(few.Run("activate AutoRoof\nset \"Max. Cycles\" 2\nclick top 300 300\naccept\n"));
    EXPECT_EQ(told(), 2u);
}

// The same courtyard as the hole of a trimmed flat face (the two curves turned into one NURBS
// face with a hole by the curves-to-surface tool): the roof goes round it as well.
TEST(AutoRoofServer, AFlatFacesHoleIsACourtyardTheRoofGoesRound) {
    double const ridge = 0.75, volume = 21 * ridge - 14 * ridge * ridge;
    ServerHost h;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode))) *v = 1;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *v = 0;
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = 1;
    ASSERT_NE(options.m_obj, nullptr);
    options.m_obj->SetInt32(CursToSurfLeg::c_convex, 0);
    options.m_obj->SetInt32(CursToSurfLeg::c_holes, 1);
    options.m_obj->SetInt32(CursToSurfLeg::c_remove, 1);
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\n" + AutoRoofCurveRect({0, 0, 0}, {5, 0, 5}) +
                      AutoRoofCurveRect({1.5, 0, 1.5}, {3.5, 0, 3.5})));
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CursToSurfTool\naccept\n"));
    ASSERT_TRUE(h.Curves().empty());
    ASSERT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 1u);
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    std::vector<SrvPolygon> const roof = AutoRoofOverLayer(h);
    ASSERT_FALSE(roof.empty());
    EXPECT_TRUE(ArchClosed(roof));
    EXPECT_NEAR(ArchVolume(roof), volume, 1e-6);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], ridge, 1e-6);
    EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
}

namespace {

// The faces the roof over the square of 2 wrote: all but the footprint as it was given.
std::vector<SrvPolygon> AutoRoofSquareRoof(ServerHost& h) {
    std::vector<SrvVec> const given{{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}};
    std::vector<SrvPolygon> out;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.corners != given) out.push_back(f);
    return out;
}

} // namespace

// One cycle over a square of 2 meets only the first two hips: the floor and one slope, open
// along the rest. The limit keeps what it reached, and the build says once an edit, however
// often it rebuilds, that Max. Cycles ran out; enough cycles close the same roof without a word.
TEST(AutoRoofServer, CyclesThatRunOutBeforeTheRoofClosesAreToldOnceNamingMaxCycles) {
    auto square = [](ServerHost& h) {
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}});
        h.SelectAll();
    };
    auto told = [](ServerHost& h) {
        std::size_t n = 0;
        for (std::string const& r : h.host.Reports())
            n += r.find("warning: Roof Warning! / Max. Cycles ran out before the roof closed") !=
                 std::string::npos;
        return n;
    };
    ServerHost few;
    square(few);
    ASSERT_TRUE(few.Run("activate AutoRoof\nset \"Max. Cycles\" 1\nclick top 300 300\n"
                        "move top 310 300\naccept\n"));
    EXPECT_EQ(told(few), 1u);
    EXPECT_EQ(few.host.Reports().size(), 1u);
    std::vector<SrvPolygon> const open = AutoRoofSquareRoof(few);
    EXPECT_FALSE(open.empty());
    EXPECT_FALSE(ArchClosed(open));
    ASSERT_TRUE(few.Run("activate AutoRoof\nset \"Max. Cycles\" 1\nclick top 300 300\naccept\n"));
    EXPECT_EQ(told(few), 2u);

    // The pyramid of four triangles over the square, rising 1 at 45 degrees: 4 / 3.
    ServerHost enough;
    square(enough);
    ASSERT_TRUE(enough.Run("activate AutoRoof\nset \"Max. Cycles\" 100\nclick top 300 300\n"
                           "accept\n"));
    std::vector<SrvPolygon> const faces = AutoRoofSquareRoof(enough);
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 4.0 / 3, 1e-6);
    EXPECT_TRUE(enough.host.Reports().empty());
}

// The rectangle tool server driven end to end through the stand-in host: rectangles dragged in
// the top and the perspective view, written as one closed polyline through their corners,
// rebuilt on every step, accepted, cancelled and drawn again; the automatic curve boolean with
// selected curves and polygons; rectangles that build nothing; and its panel values.

#include "ServerHostKit.h"

#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/RectObjOpt.h"
#include "options/SnapOpt.h"
#include "servers/draw/RectangleServer.h"

#include <algorithm>

namespace {

std::string RectDrag(char const* view, SrvVec const& from, SrvVec const& to) {
    return "drag " + std::string(view) + " " + SrvAt(from) + " to " + SrvAt(to) + " steps 4\n";
}

int RectOpt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : -1;
}

// Stores the base mode (0 centre, 1 corner) and the primitive before the tool is activated
// (the activation reads the options files); the boolean off.
void RectOptions(int mode, int prim) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode))) *v = mode;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Prim))) *v = prim;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *v = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The smallest distance from p to a sample of the curve.
double RectDistToSamples(SrvCurve const& c, SrvVec const& p) {
    double best = 1e300;
    for (SrvVec const& s : c.samples) best = std::min(best, SrvDist(s, p));
    return best;
}

// Checks that the curve is the closed outline through exactly these four corners.
void ExpectRectangle(SrvCurve const& c, std::vector<SrvVec> const& corners) {
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.segments, 4);
    double perimeter = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_LT(RectDistToSamples(c, corners[i]), 1e-9) << "corner " << i;
        perimeter += SrvDist(corners[i], corners[(i + 1) % corners.size()]);
    }
    // The samples are closed back onto the start.
    EXPECT_NEAR(c.length, perimeter, 1e-9);
    EXPECT_LT(SrvDist(c.start, c.end), 1e-9);
    EXPECT_NEAR(std::fabs(SrvGroundArea(c.samples)), std::fabs(SrvGroundArea(corners)), 1e-9);
}

// The rectangle dragged corner to corner in most tests: 2 by 1 on the ground plane.
SrvVec const c_rect_from{-1, 0, 0.5};
SrvVec const c_rect_to{1, 0, 1.5};
std::vector<SrvVec> const c_rect_corners{{-1, 0, 0.5}, {1, 0, 0.5}, {1, 0, 1.5}, {-1, 0, 1.5}};

} // namespace

TEST(RectangleServer, ARectangleDraggedInEachViewIsOneClosedPolylineThroughItsCorners) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        RectOptions(1, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" + c_srv_calibrate +
                          RectDrag(v.name, c_rect_from, c_rect_to) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        ExpectRectangle(curves[0], c_rect_corners);
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(RectangleServer, InCentreModeTheFirstPointIsTheCentre) {
    ServerHost h;
    RectOptions(0, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                      RectDrag("top", {0, 0, 0}, {1.5, 0, 0.5}) + "accept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectRectangle(curves[0], {{-1.5, 0, -0.5}, {1.5, 0, -0.5}, {1.5, 0, 0.5}, {-1.5, 0, 0.5}});
}

TEST(RectangleServer, RebuildsReplaceTheRectangleAndCancelAndASecondEditWork) {
    ServerHost h;
    RectOptions(1, 0);
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate RectangleTool\n" + RectDrag("top", c_rect_from, c_rect_to)));
    // Every step of the drag rebuilt the one rectangle.
    ASSERT_EQ(h.Curves().size(), 1u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Curves().empty());
    ASSERT_TRUE(h.Run(RectDrag("top", c_rect_from, c_rect_to) + "accept\n" +
                      RectDrag("top", {-3, 0, -2}, {-2, 0, -1}) + "accept\n"));
    std::vector<SrvCurve> curves = h.Curves();
    ASSERT_EQ(curves.size(), 2u);
    std::sort(curves.begin(), curves.end(),
              [](SrvCurve const& a, SrvCurve const& b) { return a.length < b.length; });
    ExpectRectangle(curves[0], {{-3, 0, -2}, {-2, 0, -2}, {-2, 0, -1}, {-3, 0, -1}});
    ExpectRectangle(curves[1], c_rect_corners);
}

TEST(RectangleServer, ARectangleWithoutWidthAndALibraryShapeWriteNothing) {
    {
        ServerHost h;
        RectOptions(1, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                          RectDrag("top", {-1, 0, 0.5}, {-1, 0, 1.5}) + "accept\n"));
        EXPECT_TRUE(h.Curves().empty());
        EXPECT_TRUE(h.Polygons().empty());
    }
    {
        // No shape library is set up: the library primitive has nothing to place.
        ServerHost h;
        RectOptions(1, 2);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                          RectDrag("top", c_rect_from, c_rect_to) + "accept\n"));
        EXPECT_TRUE(h.Curves().empty());
        EXPECT_TRUE(h.Polygons().empty());
    }
}

TEST(RectangleServer, AddOrSubtractARectangleWithASelectedSquare) {
    // The selected square spans 0 to 2, the rectangle 1 to 3 both ways. The pieces that
    // remain bound the union (perimeter 12) or the square less the overlap, an L of perimeter 8.
    struct Case {
        int mode;
        double perimeter;
    } const cases[] = {{1, 12.0}, {2, 8.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        ServerHost h;
        RectOptions(1, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate RectangleTool\nset \"Boolean Mode\" " + std::to_string(c.mode) +
                          "\n" + RectDrag("top", {1, 0, 1}, {3, 0, 3})));
        // The selection holds curves: the boolean stays with curves in the chosen mode.
        EXPECT_EQ(RectOpt(Opt::e_Prim, PrimOpt::e_CurPolBoolean), 0);
        EXPECT_EQ(RectOpt(Opt::e_Prim, PrimOpt::e_CurBoolean), c.mode);
        ASSERT_TRUE(h.Run("accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_FALSE(curves.empty());
        double length = 0;
        for (SrvCurve const& k : curves) length += k.length;
        EXPECT_NEAR(length, c.perimeter, 1e-6);
    }
}

TEST(RectangleServer, WithPolygonsSelectedARectangleSlicesThemWithoutLosingArea) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    h.SelectAll();
    if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode))) *m = 1;
    if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_SnapData, SnapOpt::e_Mode))) *m = 0;
    // A freeze error far below the default: the plain rectangle does not use it.
    if (double* e = ServerTagDouble(ServerOptTag(Opt::e_FreezeErr))) *e = 1e-4;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("activate RectangleTool\nset \"Boolean Mode\" 1\n" +
                      RectDrag("top", {1, 0, -1}, {3, 0, 3}) + "accept\n"));
    EXPECT_EQ(RectOpt(Opt::e_Prim, PrimOpt::e_CurPolBoolean), 1);
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2u);
    double area = 0;
    for (SrvPolygon const& f : faces) {
        double const a = std::fabs(SrvGroundArea(f.corners));
        EXPECT_NEAR(a, 2.0, 1e-6);
        area += a;
    }
    EXPECT_NEAR(area, 4.0, 1e-6);
}

TEST(RectangleServer, PanelValuesAreBroughtIntoTheirRangesAndSizeTheRectangle) {
    ServerHost h;
    RectOptions(1, 0);
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate RectangleTool\n" + RectDrag("top", c_rect_from, c_rect_to)));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_Rectangle(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {{e_RectangleCtlPrimitive, 4, 1}, {e_RectangleCtlPrimitive, -1, 2},
                       {e_RectangleCtlPrimitive, 0, 0}, {e_RectangleCtlBaseMode, 5, 2},
                       {e_RectangleCtlBaseMode, 1, 1},  {e_RectangleCtlShowDim, 7, 1},
                       {e_CtlBoolMode, 7, 2},           {e_CtlBoolMode, 0, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetRectangle(r.instance, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetRectangle(r.instance, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetRectangle(r.instance, c.id)), c.want);
        EXPECT_EQ(r.test(r.instance), VH_TEST_REBUILD);
    }
    // A side is a length: stored as typed; a negative one, which would leave a rectangle of no
    // area, refused with the panel's value put back to the side kept, as a non-finite one.
    double w = 3.5;
    EXPECT_EQ(SetRectangle(r.instance, e_RectangleCtlWidth, &w), VH_XPSET_REFRESH);
    ASSERT_NE(GetRectangle(r.instance, e_RectangleCtlWidth), nullptr);
    EXPECT_EQ(*static_cast<double*>(GetRectangle(r.instance, e_RectangleCtlWidth)), 3.5);
    double bad = std::nan("");
    EXPECT_EQ(SetRectangle(r.instance, e_RectangleCtlWidth, &bad), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetRectangle(r.instance, e_RectangleCtlWidth)), 3.5);
    bad = -2;
    EXPECT_EQ(SetRectangle(r.instance, e_RectangleCtlWidth, &bad), VH_XPSET_REFRESH);
    EXPECT_EQ(bad, 3.5);
    EXPECT_EQ(*static_cast<double*>(GetRectangle(r.instance, e_RectangleCtlWidth)), 3.5);
    bad = std::nan("");
    EXPECT_EQ(SetRectangle(r.instance, e_RectangleCtlHeight, &bad), VH_XPSET_REFRESH);
    ASSERT_NE(GetRectangle(r.instance, e_RectangleCtlHeight), nullptr);
    EXPECT_TRUE(
        std::isfinite(*static_cast<double*>(GetRectangle(r.instance, e_RectangleCtlHeight))));
    // A rectangle not begun has no pivot to show.
    EXPECT_EQ(GetRectangle(r.instance, e_RectangleCtlCenter), nullptr);
    // The plain rectangle has no freeze error; unserved ids change nothing.
    EXPECT_EQ(GetRectangle(r.instance, e_CtlFreezeErr), nullptr);
    int one = 1;
    EXPECT_EQ(SetRectangle(r.instance, 0x8099, &one), VH_XPSET_IGNORED);
    EXPECT_EQ(GetRectangle(r.instance, 0x8099), nullptr);
    r.callbacks->done(r.instance);
}

TEST(RectangleServer, ATypedWidthOrHeightResizesTheDrawnRectangle) {
    // Corner mode: the rectangle keeps the corner it was started from and takes the typed side.
    ServerHost h;
    RectOptions(1, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" +
                      RectDrag("top", c_rect_from, c_rect_to) + "set \"Width\" 4\naccept\n"));
    std::vector<SrvCurve> curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectRectangle(curves[0], {{-1, 0, 0.5}, {3, 0, 0.5}, {3, 0, 1.5}, {-1, 0, 1.5}});
    ASSERT_TRUE(h.Run(RectDrag("top", c_rect_from, c_rect_to) + "set \"Height\" 3\naccept\n"));
    curves = h.Curves();
    ASSERT_EQ(curves.size(), 2u);
    ExpectRectangle(curves[1], {{-1, 0, 0.5}, {1, 0, 0.5}, {1, 0, 3.5}, {-1, 0, 3.5}});
}

// A second drag before the accept, away from the first rectangle's handles, draws a second
// rectangle; the first stays where it was drawn.
TEST(RectangleServer, ASecondDragAwayFromTheHandlesDrawsASecondRectangleAndKeepsTheFirst) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        RectOptions(1, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" + c_srv_calibrate +
                          RectDrag(v.name, c_rect_from, c_rect_to) +
                          RectDrag(v.name, {2.5, 0, -2}, {3.5, 0, -1}) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 2u);
        ExpectRectangle(curves[0], c_rect_corners);
        ExpectRectangle(curves[1], {{2.5, 0, -2}, {3.5, 0, -2}, {3.5, 0, -1}, {2.5, 0, -1}});
    }
}

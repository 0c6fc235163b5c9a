// Typed values the drawing and primitive tools refuse, through the stand-in host: a radius of
// a sphere, a cylinder or a circle below what builds anything (an ellipse of a second radius 0
// has no area), a pipe's width below the builder's least size or too large for a bend of its
// rail (a side mitred past a leg's end folds back behind the rail's start) and a weight so light
// that the curve cannot be carried or so heavy that it pulls the rail onto its point. Each is
// told, naming the control; what was built stays, and a sound value typed next builds the solid
// or curve of its size.

#include "ServerHostKit.h"

#include "RefusalKit.h"
#include "SolidCheck.h"

#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/frame/ToolServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Bands per quarter meridian of the sphere, segments per quarter of the cylinder.
constexpr int c_rfd_sides = 2;

// The primitives' options before the tool starts: polygons, no boolean, a depth of 0.5 in 3D
// (the cylinder's height).
void RfdPrimOptions(ServerHost&) {
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = 0;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))) *v = 0;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = 1;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = 0.5;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_Sides))) *v = c_rfd_sides;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Sides))) *v = c_rfd_sides;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Prim))) *v = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// An ellipse of radii 1 (along x) and 0.5 about (0, 0, 1) on the ground, in elliptic mode.
std::string RfdEllipse(char const* tool) {
    return std::string("activate ") + tool +
           "\nset \"Base Mode\" 3\ndrag top at 0 0 1 to at 1 0 1 steps 4\n"
           "set \"Radius B\" 0.5\n";
}

// The sphere's tool keeps a depth of its own (0): its third semi-axis is the second.
void RfdSphere(ServerHost& h, double a, double b) {
    RefusedExpectSolid(h, LatLongSphereVolume(c_rfd_sides, a, b, b), 1e-9);
}

void RfdCylinder(ServerHost& h, double a, double b) {
    RefusedExpectSolid(h, RefusedNgonArea(4 * c_rfd_sides, a, b) * 0.5, 1e-9);
}

// One closed curve on the ellipse of radii a (along x) and b about (0, 0, 1).
void RfdCurveOnEllipse(ServerHost& h, double a, double b) {
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(curves[0].closed);
    for (SrvVec const& p : curves[0].samples) {
        double const u = p[0] / a, v = (p[2] - 1) / b;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-9);
        EXPECT_NEAR(p[1], 0.0, 1e-12);
    }
}

// A straight square pipe of side 0.2 and length 2.
void RfdStraightPipe(ServerHost& h) {
    RefusedExpectSolid(h, 0.2 * 0.2 * 2, 1e-9);
}

// The square pipe of side 0.1 along a curve from (0, 0, 0) by (2, 0, 0) to (2, 0, 2): its
// length lies between the chord and the control polygon's.
void RfdCurvedPipe(ServerHost& h) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(SrvClosed(faces));
    double const v = std::fabs(SrvVolume(faces));
    EXPECT_GT(v, 0.01 * 2 * std::numbers::sqrt2 * 0.95);
    EXPECT_LT(v, 0.01 * 4 * 1.05);
}

// The square pipe of the side along the polyline (0, 0, 0), (2, 0, 0), (2, 0, 2): mitred at
// its right-angled corner, it gains outside what it loses inside, the side squared times the
// rail's length.
// A triangle far from the rail, there before the tool (the scene a refused build leaves as it
// was: the surface the tool's first build wrote stays with it).
void RfdFarTriangle(ServerHost& h) {
    RfdPrimOptions(h);
    h.AddPolygon(VH_TYPE_FACE, {{100, 0, 100}, {101, 0, 100}, {100, 0, 101}});
}

// The faces of the pipe beside the far triangle, which is still there: closed.
std::vector<SrvPolygon> RfdPipeBeside(ServerHost& h) {
    std::vector<SrvPolygon> pipe;
    int far = 0;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.corners[0][0] >= 50)
            ++far;
        else
            pipe.push_back(f);
    EXPECT_EQ(far, 1);
    EXPECT_FALSE(pipe.empty());
    EXPECT_TRUE(SrvClosed(pipe));
    return pipe;
}

void RfdBentPipe(ServerHost& h, double side) {
    EXPECT_NEAR(std::fabs(SrvVolume(RfdPipeBeside(h))), side * side * 4, 1e-9);
}

// The square pipe of side 0.1 along the curve or the rounded polyline of (0, 0, 0), (2, 0, 0),
// (2, 0, 2): its length lies between the chord's and the control polygon's.
void RfdSmoothPipe(ServerHost& h) {
    double const v = std::fabs(SrvVolume(RfdPipeBeside(h)));
    EXPECT_GT(v, 0.01 * 2 * std::numbers::sqrt2 * 0.95);
    EXPECT_LT(v, 0.01 * 4 * 1.05);
}

std::string const c_rfd_bent_pipe =
    "activate PipeTool\nset \"Shape Type\" 0\nset \"Rail Mode\" 0\n"
    "set \"Width/Diameter\" 0.1\nclick top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";

std::string const c_rfd_curved_pipe =
    "activate PipeTool\nset \"Shape Type\" 0\n"
    "set \"Width/Diameter\" 0.1\nset \"Rail Mode\" 1\n"
    "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";

std::string const c_rfd_round_pipe = "activate PipeTool\nset \"Shape Type\" 0\n"
                                     "set \"Width/Diameter\" 0.1\nset \"Rail Mode\" 2\n"
                                     "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";

// A curve of the line tool through the control points (0, 0, 0), (2, 0, 0), (2, 0, 2), the last
// point active.
std::string const c_rfd_curve = "activate LineTool\nset \"Mode\" 1\n"
                                "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";

// The curve keeps its ends, and its length lies between the chord's and the control polygon's.
void RfdCurveNearItsChain(ServerHost& h) {
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    for (SrvVec const& p : curves[0].samples)
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    EXPECT_LT(SrvDist(curves[0].start, {0, 0, 0}), 1e-9);
    EXPECT_LT(SrvDist(curves[0].end, {2, 0, 2}), 1e-9);
    EXPECT_GT(curves[0].length, 2 * std::numbers::sqrt2 - 1e-9);
    EXPECT_LT(curves[0].length, 4 + 1e-9);
}

} // namespace

TEST(RefusedValuesDraw, ARadiusWidthOrWeightThatBuildsNoSoundSolidIsRefused) {
    using namespace std::placeholders;
    std::string const sphere = RfdEllipse("SphereTool");
    std::string const cylinder = RfdEllipse("CylinderTool");
    std::string const circle = RfdEllipse("CircleTool");
    RefusedCase const cases[] = {
        {"sphere", &RfdPrimOptions, sphere, "Radius B", "0", "Radius B must be at least 1e-05",
         false, "0.25", std::bind(&RfdSphere, _1, 1.0, 0.25)},
        {"sphere", &RfdPrimOptions, sphere, "Radius B", "-1", "Radius B must be at least 1e-05",
         false, "0.25", std::bind(&RfdSphere, _1, 1.0, 0.25)},
        {"sphere", &RfdPrimOptions, sphere, "Radius A", "0", "Radius A must be at least 1e-05",
         false, "2", std::bind(&RfdSphere, _1, 2.0, 0.5)},
        {"cylinder", &RfdPrimOptions, cylinder, "Radius B", "0", "Radius B must be at least 1e-05",
         false, "0.25", std::bind(&RfdCylinder, _1, 1.0, 0.25)},
        {"cylinder", &RfdPrimOptions, cylinder, "Radius B", "-1", "Radius B must be at least 1e-05",
         false, "0.25", std::bind(&RfdCylinder, _1, 1.0, 0.25)},
        {"cylinder", &RfdPrimOptions, cylinder, "Radius A", "0.000001",
         "Radius A must be at least 1e-05: 1e-06 is not taken", false, "2",
         std::bind(&RfdCylinder, _1, 2.0, 0.5)},
        {"circle", nullptr, circle, "Radius B", "0", "Radius B must be more than 0", false, "0.25",
         std::bind(&RfdCurveOnEllipse, _1, 1.0, 0.25)},
        {"circle", nullptr, circle, "Radius A", "-1", "Radius A must be more than 0: -1", false,
         "2", std::bind(&RfdCurveOnEllipse, _1, 2.0, 0.5)},
        {"pipe", &RfdPrimOptions,
         "activate PipeTool\nset \"Shape Type\" 0\nset \"Rail Mode\" 0\n"
         "set \"Width/Diameter\" 0.1\nclick top at 0 0 0\nclick top at 2 0 0\n",
         "Width/Diameter", "0", "Width/Diameter must be at least 1e-05", false, "0.2",
         &RfdStraightPipe},
        // Half the side as long as a leg: the inner sides have no length. Beyond, they would
        // fold back behind the rail's start.
        {"pipe", &RfdFarTriangle, c_rfd_bent_pipe, "Width/Diameter", "4",
         "The pipe is wider than a bend of its rail allows (\"Width/Diameter\"", true, "1.5",
         std::bind(&RfdBentPipe, _1, 1.5)},
        {"pipe", &RfdFarTriangle, c_rfd_bent_pipe, "Width/Diameter", "5",
         "The pipe is wider than a bend of its rail allows", true, "3.9",
         std::bind(&RfdBentPipe, _1, 3.9)},
        {"pipe", &RfdFarTriangle, c_rfd_bent_pipe, "Width/Diameter", "100",
         "The pipe is wider than a bend of its rail allows", true, "0.5",
         std::bind(&RfdBentPipe, _1, 0.5)},
        // A curved or rounded rail is swept along the lines it is divided into: a profile
        // wider than its tightest bend allows folds there too.
        {"pipe", &RfdFarTriangle, c_rfd_curved_pipe, "Width/Diameter", "3",
         "The pipe is wider than a bend of its rail allows", true, "0.1", &RfdSmoothPipe},
        {"pipe", &RfdFarTriangle, c_rfd_round_pipe, "Width/Diameter", "1",
         "The pipe is wider than a bend of its rail allows", true, "0.1", &RfdSmoothPipe},
        {"pipe", &RfdPrimOptions, c_rfd_curved_pipe, "Weight", "1e308",
         "Weight must be at least 0.0001 and at most 10000: 1e+308 is not taken", false, "2",
         &RfdCurvedPipe},
        {"pipe", &RfdPrimOptions, c_rfd_curved_pipe, "Weight", "1e12",
         "Weight must be at least 0.0001 and at most 10000", false, "0.5", &RfdCurvedPipe},
        {"pipe", &RfdPrimOptions, c_rfd_curved_pipe, "Weight", "0",
         "Weight must be at least 0.0001", false, "2", &RfdCurvedPipe},
        {"pipe", &RfdPrimOptions, c_rfd_curved_pipe, "Weight", "-1",
         "Weight must be at least 0.0001", false, "2", &RfdCurvedPipe},
        {"pipe", &RfdPrimOptions, c_rfd_curved_pipe, "Weight", "0.00001",
         "Weight must be at least 0.0001", false, "0.5", &RfdCurvedPipe},
        {"line", nullptr, c_rfd_curve, "Weight", "1e-300",
         "Weight must be at least 0.0001 and at most 10000: 1e-300 is not taken", false, "0.0001",
         &RfdCurveNearItsChain},
        {"line", nullptr, c_rfd_curve, "Weight", "-0", "Weight must be at least 0.0001", false,
         "10000", &RfdCurveNearItsChain},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// Sizes more than 0 but below what the builders build: a pipe's offset and an arc section's
// inverted radius of 1e-300 would write faces of no area.
TEST(RefusedValuesDraw, ASizeJustAboveZeroIsRefused) {
    std::string const chain = "click top at 0 0 0\nclick top at 2 0 0\nclick top at 2 0 2\n";
    std::string const arc = "drag top at 0 0 0 to at 2 0 0 steps 4\nclick top at 0 0 2\n";
    RefusedCase const cases[] = {
        {"pipe", nullptr, "activate PipeTool\nset \"Rail Mode\" 2\nset \"Offset Mode\" 1\n" + chain,
         "Offset", "1e-300", "Offset must be at least 1e-05: 1e-300 is not taken", false, "0.25",
         nullptr},
        {"arc section", nullptr, "activate ArcSectionTool\nset \"Inverted Mode\" 1\n" + arc,
         "Inverted Radius", "1e-300", "Inverted Radius must be at least 1e-05: 1e-300 is not taken",
         false, "0.25", nullptr},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

namespace {

// The box tool's 2D rectangle dragged from (x, 0, 1) to (x + 1, 0, 2).
std::string RfdFlatBox(double x) {
    return "activate BoxTool\ndrag top at " + std::to_string(x) + " 0 1 to at " +
           std::to_string(x + 1) + " 0 2 steps 1\n";
}

// One face, the rectangle from (x, 0, 1), width along x and 1 along z.
void RfdFlatRectangle(ServerHost& h, double x, double width) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0].corners.size(), 4u);
    SrvVec const n = SrvNewell(faces[0].corners);
    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]) / 2, width, width * 1e-6);
    double lo = faces[0].corners[0][0], hi = lo;
    for (SrvVec const& p : faces[0].corners) {
        lo = std::min(lo, p[0]);
        hi = std::max(hi, p[0]);
        EXPECT_NEAR(p[1], 0, 1e-12);
        EXPECT_TRUE(std::fabs(p[2] - 1) < 1e-9 || std::fabs(p[2] - 2) < 1e-9) << p[2];
    }
    EXPECT_NEAR(lo, x, 1e-9);
    EXPECT_NEAR(hi - lo, width, width * 1e-6);
}

} // namespace

// A size typed below 0 is refused quoting it as typed, not as the host raised it to a hint's
// least of 0: a sound size then builds the box's rectangle.
TEST(RefusedValuesDraw, ANegativeSizeIsQuotedAsTyped) {
    using namespace std::placeholders;
    RefusedCase const cases[] = {
        {"box", nullptr, RfdFlatBox(0), "Width", "-2",
         "Width must be at least 1e-05: -2 is not taken", false, "0.5",
         std::bind(&RfdFlatRectangle, _1, 0.0, 0.5)},
        {"box", nullptr, RfdFlatBox(0), "Height", "-0.5",
         "Height must be at least 1e-05: -0.5 is not taken", false, "1", nullptr},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// From the least width the row takes up to the view's threshold, at the origin and far from
// it, the box's 2D rectangle is built as typed, with the area it has: before, a side below the
// view's threshold (1e-4) built nothing and said nothing.
TEST(RefusedValuesDraw, AFlatBoxAsNarrowAsItsWidthTakesIsBuilt) {
    for (double const x : {0.0, 1000.0})
        for (double const width : {1e-5, 2e-5, 5e-5, 9.9e-5, 1e-3}) {
            SCOPED_TRACE(std::to_string(x) + " " + std::to_string(width));
            ServerHost h;
            char typed[32];
            std::snprintf(typed, sizeof typed, "%.17g", width);
            ASSERT_TRUE(
                h.Run("new\nlayers 1\n" + RfdFlatBox(x) + "set \"Width\" " + typed + "\naccept\n"));
            EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
            RfdFlatRectangle(h, x, width);
        }
}

// The line tool server driven end to end through the stand-in host: chains clicked in the top
// and the perspective view, written as polylines, NURBS curves and splines, open and closed,
// rebuilt on every step, accepted, cancelled and drawn again; its panel values; and the
// automatic curve boolean with the selected curves.

#include "ServerHostKit.h"

#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/SnapOpt.h"
#include "servers/draw/LineServer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <numeric>
#include <sstream>
#include <variant>

namespace {

std::string LineClicks(char const* view, std::vector<SrvVec> const& pts) {
    std::string s;
    for (SrvVec const& p : pts) s += "click " + std::string(view) + " " + SrvAt(p) + "\n";
    return s;
}

double LinePolyLength(std::vector<SrvVec> const& pts, bool closed) {
    double l = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) l += SrvDist(pts[i - 1], pts[i]);
    if (closed && pts.size() > 2) l += SrvDist(pts.back(), pts.front());
    return l;
}

// The smallest distance from p to the polyline through the curve's samples.
double LineDistToSamples(SrvCurve const& c, SrvVec const& p) {
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < c.samples.size(); ++i) {
        SrvVec const& a = c.samples[i];
        SrvVec const& b = c.samples[i + 1];
        SrvVec const ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        double const len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
        double t =
            len2 > 0
                ? ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1] + (p[2] - a[2]) * ab[2]) / len2
                : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, SrvDist(p, {a[0] + ab[0] * t, a[1] + ab[1] * t, a[2] + ab[2] * t}));
    }
    return best;
}

int LineOpt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : -1;
}

// A chain on the ground plane that every view shows.
std::vector<SrvVec> const c_chain{{-1, 0, 0}, {1, 0, 0}, {1, 0, 1.5}, {-0.5, 0, 2}};

} // namespace

TEST(LineServer, AChainClickedInEachViewIsWrittenAsOnePolylineThroughItsPoints) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        ASSERT_TRUE(
            h.Run("new\nlayers 1\nactivate LineTool\n" + LineClicks(v.name, c_chain) + "accept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        SrvCurve const& c = curves[0];
        EXPECT_FALSE(c.closed);
        EXPECT_EQ(c.segments, 3);
        EXPECT_NEAR(c.length, LinePolyLength(c_chain, false), 1e-9);
        EXPECT_LT(SrvDist(c.start, c_chain.front()), 1e-9);
        EXPECT_LT(SrvDist(c.end, c_chain.back()), 1e-9);
        for (SrvVec const& p : c_chain) EXPECT_LT(LineDistToSamples(c, p), 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(LineServer, CloseMakesALoopAndEveryStepReplacesTheBuildBefore) {
    ServerHost h;
    std::vector<SrvVec> const tri{{0, 0, 0}, {2, 0, 0}, {0, 0, 1}};
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineTool\n" + LineClicks("top", tri)));
    // Every click rebuilt the edit: one curve, never the earlier partial chains.
    ASSERT_EQ(h.Curves().size(), 1u);
    ASSERT_TRUE(h.Run("button \"Close\"\naccept\n"));
    std::vector<SrvCurve> curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(curves[0].closed);
    EXPECT_EQ(curves[0].segments, 3);
    EXPECT_NEAR(curves[0].length, LinePolyLength(tri, true), 1e-9);
    EXPECT_NEAR(std::fabs(SrvGroundArea(curves[0].samples)), 1.0, 1e-9);
    // A second edit adds its own curve; cancelling it leaves the first.
    ASSERT_TRUE(h.Run(LineClicks("perspective", {{-1, 0, 2}, {-2, 0, 2}})));
    EXPECT_EQ(h.Curves().size(), 2u);
    ASSERT_TRUE(h.Run("cancel\n"));
    curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(curves[0].closed);
}

TEST(LineServer, DeleteTakesTheLastPointBackAndOnePointBuildsNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineTool\n" + LineClicks("top", c_chain)));
    ASSERT_TRUE(h.Run("button \"Delete\"\n"));
    std::vector<SrvCurve> curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].segments, 2);
    EXPECT_NEAR(curves[0].length, LinePolyLength({c_chain[0], c_chain[1], c_chain[2]}, false),
                1e-9);
    ASSERT_TRUE(h.Run("button \"Delete\"\nbutton \"Delete\"\n"));
    EXPECT_TRUE(h.Curves().empty());
    EXPECT_TRUE(h.Points().empty());
    // Escape drops the chain: nothing is written.
    ASSERT_TRUE(h.Run(LineClicks("top", c_chain) + "key escape\naccept\n"));
    EXPECT_TRUE(h.Curves().empty());
}

TEST(LineServer, ACurveThroughControlPointsAndASplineThroughThePoints) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineTool\nset \"Mode\" 1\n" +
                          LineClicks(v.name, c_chain) + "accept\n"));
        std::vector<SrvCurve> curves = h.Curves(64);
        ASSERT_EQ(curves.size(), 1u);
        // One NURBS segment, clamped at the first and last control point, shorter than its
        // control polygon.
        EXPECT_EQ(curves[0].segments, 1);
        EXPECT_LT(SrvDist(curves[0].start, c_chain.front()), 1e-9);
        EXPECT_LT(SrvDist(curves[0].end, c_chain.back()), 1e-9);
        EXPECT_LT(curves[0].length, LinePolyLength(c_chain, false));
        EXPECT_GT(LineDistToSamples(curves[0], c_chain[1]), 1e-3);

        ASSERT_TRUE(h.Run("set \"Mode\" 2\n" + LineClicks(v.name, c_chain) + "accept\n"));
        curves = h.Curves(200);
        ASSERT_EQ(curves.size(), 2u);
        // The spline passes through every clicked point and is longer than the chords.
        SrvCurve const& s = curves[1];
        EXPECT_LT(SrvDist(s.start, c_chain.front()), 1e-9);
        EXPECT_LT(SrvDist(s.end, c_chain.back()), 1e-9);
        for (SrvVec const& p : c_chain) EXPECT_LT(LineDistToSamples(s, p), 1e-4);
        EXPECT_GT(s.length, LinePolyLength(c_chain, false) - 1e-9);
    }
}

TEST(LineServer, PanelValuesAreBroughtIntoTheirRanges) {
    ServerHost h;
    struct Case {
        char const* control;
        int value;
        int set, tag;
        int want;
    } const cases[] = {
        {"Mode", 4, Opt::e_Line, LineObjOpt::e_LineType, 1},
        {"Mode", -1, Opt::e_Line, LineObjOpt::e_LineType, 2},
        {"max curve degree", 5, Opt::e_Line, LineObjOpt::e_Degree, 3},
        {"max curve degree", 0, Opt::e_Line, LineObjOpt::e_Degree, 2},
        {"Show Distance", 1, Opt::e_Line, LineObjOpt::e_ShowDist, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.value));
        int const v = c.value;
        st_HostEditTool record{};
        ASSERT_EQ(Activate_w_Line(VH_TOOL_VERSION, nullptr, &record, nullptr), VH_ACTIVATE_OK);
        int value = v;
        unsigned long id = std::string(c.control) == "Mode"               ? e_LineCtlMode
                           : std::string(c.control) == "max curve degree" ? e_LineCtlDegree
                                                                          : e_LineCtlShowDist;
        EXPECT_EQ(SetLine(record.instance, id, &value), VH_XPSET_REFRESH);
        EXPECT_EQ(LineOpt(c.set, c.tag), c.want);
        EXPECT_EQ(record.test(record.instance), VH_TEST_REBUILD);
        record.callbacks->done(record.instance);
    }
}

TEST(LineServer, WeightAndPositionOfTheActivePointAndUnservedControls) {
    ServerHost h;
    st_HostEditTool record{};
    ASSERT_EQ(Activate_w_Line(VH_TOOL_VERSION, nullptr, &record, nullptr), VH_ACTIVATE_OK);
    void* inst = record.instance;
    // No point: the weight answers null, setting it changes nothing and still answers 2.
    int type = 1;
    ASSERT_EQ(SetLine(inst, e_LineCtlMode, &type), VH_XPSET_REFRESH);
    EXPECT_EQ(GetLine(inst, e_CtlChainWeight), nullptr);
    double w = 2.5;
    EXPECT_EQ(SetLine(inst, e_CtlChainWeight, &w), VH_XPSET_REFRESH);
    EXPECT_EQ(GetLine(inst, e_CtlChainPos), nullptr);
    // A control the panel does not have.
    auto* d = static_cast<st_LineData*>(inst);
    d->codes.Set(0, 0);
    EXPECT_EQ(SetLine(inst, 0x8050, &type), VH_XPSET_IGNORED);
    EXPECT_EQ(GetLine(inst, 0x8050), nullptr);
    EXPECT_EQ(d->codes.test, 0);
    // Smooth ends apply to splines only; the degree to curves only.
    EXPECT_EQ(GetLine(inst, e_LineCtlSmoothEnds), nullptr);
    EXPECT_NE(GetLine(inst, e_LineCtlDegree), nullptr);
    record.callbacks->done(inst);
}

TEST(LineServer, WithoutASelectionTheBooleanIsOffAndTheChainStaysAsDrawn) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineTool\nset \"Boolean Mode\" 2\n" +
                      LineClicks("top", c_chain) + "accept\n"));
    EXPECT_EQ(LineOpt(Opt::e_Prim, PrimOpt::e_CurBoolean), 0);
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_FALSE(curves[0].closed);
}

TEST(LineServer, AddOrSubtractASquareWithASelectedSquare) {
    // The selected square spans 0 to 2, the drawn one 1 to 3 (four clicks, closed into an
    // outline by the boolean). The pieces that remain bound the union (perimeter 12) or the
    // selected square less the overlap, an L of perimeter 8.
    struct Case {
        int mode;
        double perimeter;
    } const cases[] = {{1, 12.0}, {2, 8.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate LineTool\nset \"Boolean Mode\" " + std::to_string(c.mode) +
                          "\n" + LineClicks("top", {{1, 0, 1}, {3, 0, 1}})));
        EXPECT_EQ(LineOpt(Opt::e_Prim, PrimOpt::e_CurPolBoolean), 0);
        EXPECT_EQ(LineOpt(Opt::e_Prim, PrimOpt::e_CurBoolean), c.mode);
        // Two points are not closed automatically: the new chain is an open curve.
        std::vector<SrvCurve> curves = h.Curves();
        EXPECT_TRUE(
            std::any_of(curves.begin(), curves.end(), [](SrvCurve const& k) { return !k.closed; }));
        ASSERT_TRUE(h.Run(LineClicks("top", {{3, 0, 3}, {1, 0, 3}}) + "accept\n"));
        curves = h.Curves();
        ASSERT_FALSE(curves.empty());
        double length = 0;
        for (SrvCurve const& k : curves) length += k.length;
        EXPECT_NEAR(length, c.perimeter, 1e-6);
    }
}

TEST(LineServer, WithPolygonsSelectedTheBooleanTurnsToPolygonsAndSlicesThem) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}});
    h.SelectAll();
    // No work plane, and a stored intersect: without a work plane only off and slice apply.
    if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *m = 3;
    if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_SnapData, SnapOpt::e_Mode))) *m = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("activate LineTool\n"));
    EXPECT_EQ(LineOpt(Opt::e_Prim, PrimOpt::e_CurPolBoolean), 1);
    // A line across the square slices it into two faces of the same total area.
    EXPECT_EQ(LineOpt(Opt::e_Prim, PrimOpt::e_CurBoolean), 1);
    ASSERT_TRUE(h.Run("set \"Boolean Mode\" 1\n" + LineClicks("top", {{1, 0, -1}, {1, 0, 3}}) +
                      "accept\n"));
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

TEST(LineServer, ThePointIndexSetRightAfterTheClicksChoosesThePointThatIsMovedOrDeleted) {
    // The chain lies on the ground work plane: a typed position (x, y, 0) is world (x, 0, y).
    SrvVec const typed{0.25, 0, 0.75};
    for (SrvView const& v : c_srv_views) {
        for (int i = 0; i < int(c_chain.size()); ++i) {
            SCOPED_TRACE(std::string(v.name) + " point " + std::to_string(i));
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineTool\n" + LineClicks(v.name, c_chain)));
            // Choosing a point changes no point: the last segment keeps its length.
            ASSERT_TRUE(h.Run("set \"Point Index\" " + std::to_string(i) + "\n"));
            std::vector<SrvCurve> curves = h.Curves(1);
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_NEAR(curves[0].length, LinePolyLength(c_chain, false), 1e-9);
            ASSERT_TRUE(h.Run("set \"Position\" 0.25 0.75 0\n"));
            std::vector<SrvVec> want = c_chain;
            want[std::size_t(i)] = typed;
            curves = h.Curves(1);
            ASSERT_EQ(curves.size(), 1u);
            ASSERT_EQ(curves[0].samples.size(), want.size());
            for (std::size_t k = 0; k < want.size(); ++k)
                EXPECT_LT(SrvDist(curves[0].samples[k], want[k]), 1e-9) << "corner " << k;
            // Delete takes the chosen point out, not the last one.
            ASSERT_TRUE(h.Run("button \"Delete\"\n"));
            want.erase(want.begin() + i);
            curves = h.Curves(1);
            ASSERT_EQ(curves.size(), 1u);
            EXPECT_NEAR(curves[0].length, LinePolyLength(want, false), 1e-9);
            for (SrvVec const& p : want) EXPECT_LT(LineDistToSamples(curves[0], p), 1e-9);
        }
    }
}

TEST(LineServer, ATypedDistanceAndATypedAngleBothHoldInEitherOrder) {
    // Clicked at (0, 0), (3, 0) and (3, 2) of the ground plane; the last segment then gets a
    // length of 2.5 and a corner of 2 radians at (3, 0), on the side it was clicked on.
    std::vector<SrvVec> const clicks{{0, 0, 0}, {3, 0, 0}, {3, 0, 2}};
    double const dist = 2.5, angle = 2.0;
    SrvVec const want{3 - dist * std::cos(angle), 0, dist * std::sin(angle)};
    struct Case {
        char const* name;
        char const* typed;
    } const cases[] = {
        {"angle then distance", "set \"Angle\" 2\nset \"Distance\" 2.5\n"},
        {"distance then angle", "set \"Distance\" 2.5\nset \"Angle\" 2\n"},
    };
    for (SrvView const& v : c_srv_views) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " " + c.name);
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineTool\n" + LineClicks(v.name, clicks) +
                              c.typed + "accept\n"));
            std::vector<SrvCurve> const curves = h.Curves(1);
            ASSERT_EQ(curves.size(), 1u);
            ASSERT_EQ(curves[0].samples.size(), 3u);
            EXPECT_LT(SrvDist(curves[0].samples[1], clicks[1]), 1e-9);
            EXPECT_LT(SrvDist(curves[0].end, want), 1e-9);
            EXPECT_NEAR(curves[0].length, 3 + dist, 1e-9);
            EXPECT_TRUE(h.host.Reports().empty());
        }
    }
}

// A curve point's weight at the ends of what its row takes, and between: the curve the line
// tool writes keeps its wire in the saved OBJ, and a DXF export read back by the DXF import is
// the same curve.
TEST(LineServer, TheWeightsARowTakesRoundTripThroughDxf) {
    for (char const* w : {"0.0001", "0.5", "10000"}) {
        SCOPED_TRACE(w);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineTool\nset \"Mode\" 1\n" +
                          LineClicks("top", c_chain) + "set \"Weight\" " + w + "\naccept\n"));
        std::vector<SrvCurve> const drawn = h.Curves();
        ASSERT_EQ(drawn.size(), 1u);
        for (SrvVec const& p : drawn[0].samples)
            ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        EXPECT_LT(SrvDist(drawn[0].end, c_chain.back()), 1e-9);
        ASSERT_TRUE(h.Run("save drawn\n"));
        std::ifstream obj(std::filesystem::path(h.out.Path()) / "drawn.obj");
        std::string line;
        int wires = 0;
        while (std::getline(obj, line)) wires += line.rfind("l ", 0) == 0 ? 1 : 0;
        EXPECT_GE(wires, 1) << "the curve is drawn in the OBJ";
        ASSERT_TRUE(h.Run("answer file \"w.dxf\"\nactivate DXFexport\n"));
        // The import makes a layer of each drawing layer after the drawing's own layer 0: the
        // curve's layer is the second.
        ASSERT_TRUE(h.Run("new\nanswer file \"w.dxf\"\nactivate DXFimport\nlayers 2\n"));
        std::vector<SrvCurve> const back = h.Curves();
        ASSERT_EQ(back.size(), 1u) << "the import reads the spline back";
        ASSERT_EQ(back[0].samples.size(), drawn[0].samples.size());
        for (std::size_t k = 0; k < back[0].samples.size(); ++k)
            EXPECT_LT(SrvDist(back[0].samples[k], drawn[0].samples[k]), 1e-9) << k;
        for (std::string const& r : h.host.Reports())
            EXPECT_EQ(r.find("skipped"), std::string::npos) << r;
    }
}

// A typed angle or position that lays the last segment back onto the one before it folds the
// chain onto itself: it is refused, told once naming the control and quoting the value, the
// chain keeps its points and the panel shows what it holds. A corner of any other size, a point
// carried straight on beyond the corner, is taken. The chain is clicked at o, o + (2s, 0, 0)
// and o + (2s, 0, 2s) of the ground plane (a typed position (x, y, 0) is world (x, 0, y)), at
// the origin and far from it, small and large.
TEST(LineServer, ATypedValueThatFoldsTheLastSegmentBackIsRefusedAndTheChainKept) {
    struct Place {
        SrvVec o;
        double s;
    } const places[] = {{{0, 0, 0}, 1}, {{40000, 0, -30000}, 1000}, {{-3, 0, 7}, 0.5}};
    struct Case {
        char const* control;
        // The value typed, in the chain's own measure: an angle in radians; a position as a
        // point of the ground plane in units of s from o.
        std::vector<double> value;
        bool folds;
        SrvVec end; // where the last point stands after it, in units of s from o
    } const cases[] = {
        {"Angle", {0}, true, {2, 0, 2}},
        {"Angle", {1e-300}, true, {2, 0, 2}},
        {"Angle", {-1}, true, {2, 0, 2}},
        {"Angle", {-1e308}, true, {2, 0, 2}},
        // Onto the first point, and onto the first leg short of it.
        {"Position", {0, 0}, true, {2, 0, 2}},
        {"Position", {1, 0}, true, {2, 0, 2}},
        {"Position", {-1, 0}, true, {2, 0, 2}},
        // A corner of 30 degrees, and straight on.
        {"Angle",
         {std::numbers::pi / 6},
         false,
         {2 - 2 * std::cos(std::numbers::pi / 6), 0, 2 * std::sin(std::numbers::pi / 6)}},
        {"Angle", {std::numbers::pi}, false, {4, 0, 0}},
        {"Position", {3, 0}, false, {3, 0, 0}},
    };
    for (Place const& at : places) {
        auto world = [&at](SrvVec const& p) {
            return SrvVec{at.o[0] + at.s * p[0], at.o[1] + at.s * p[1], at.o[2] + at.s * p[2]};
        };
        std::vector<SrvVec> const clicks{world({0, 0, 0}), world({2, 0, 0}), world({2, 0, 2})};
        for (Case const& c : cases) {
            std::ostringstream typed;
            typed.precision(17);
            if (c.value.size() == 1)
                typed << c.value[0];
            else
                typed << at.o[0] + at.s * c.value[0] << " " << at.o[2] + at.s * c.value[1] << " 0";
            SCOPED_TRACE(std::string(c.control) + " " + typed.str() + " at scale " +
                         std::to_string(at.s));
            // A failed assertion ends its own case only.
            [&] {
                ServerHost h;
                ASSERT_TRUE(
                    h.Run("new\nlayers 1\nactivate LineTool\n" + LineClicks("top", clicks)));
                std::size_t const reported = h.host.Reports().size();
                ASSERT_TRUE(h.Run("set \"" + std::string(c.control) + "\" " + typed.str() + "\n"));
                // One error, and only for the value that folds (a value beyond the row's range is
                // also warned of as it is brought to its end).
                std::vector<std::string> const& reports = h.host.Reports();
                int errors = 0, told = 0;
                for (std::size_t r = reported; r < reports.size(); ++r) {
                    if (reports[r].find("error:") == std::string::npos) continue;
                    ++errors;
                    told +=
                        reports[r].find("\"" + std::string(c.control) + "\" at ") !=
                            std::string::npos &&
                        reports[r].find("cannot be used. A segment of the chain would fold back "
                                        "onto the one before it") != std::string::npos;
                }
                EXPECT_EQ(errors, c.folds ? 1 : 0);
                EXPECT_EQ(told, c.folds ? 1 : 0);
                // The angle as the user typed it, not the corner it would have made.
                if (c.folds && c.value.size() == 1 && c.value[0] == 0 && !reports.empty()) {
                    EXPECT_NE(reports.back().find("\"Angle\" at 0 degrees cannot"),
                              std::string::npos)
                        << reports.back();
                }
                // The chain's points: the first two as clicked, the last where the value put it.
                std::vector<SrvCurve> const curves = h.Curves(1);
                ASSERT_EQ(curves.size(), 1u);
                ASSERT_EQ(curves[0].samples.size(), 3u);
                EXPECT_FALSE(curves[0].closed);
                double const tol = 1e-9 * at.s;
                EXPECT_LT(SrvDist(curves[0].samples[0], clicks[0]), tol);
                EXPECT_LT(SrvDist(curves[0].samples[1], clicks[1]), tol);
                EXPECT_LT(SrvDist(curves[0].samples[2], world(c.end)), tol);
                // The panel shows the corner the chain has and the last point where it stands.
                SrvVec const end = world(c.end);
                SimPanelValue const angle = h.host.ShownValue("Angle");
                ASSERT_TRUE(std::holds_alternative<double>(angle)) << PanelValueText(angle);
                double const corner =
                    std::atan2(std::abs(c.end[2]), 2 - c.end[0]); // at o + (2s, 0, 0), towards o
                EXPECT_NEAR(std::get<double>(angle), corner, 1e-9);
                SimPanelValue const pos = h.host.ShownValue("Position");
                ASSERT_TRUE((std::holds_alternative<std::array<double, 3>>(pos)))
                    << PanelValueText(pos);
                std::array<double, 3> const shown = std::get<std::array<double, 3>>(pos);
                EXPECT_NEAR(shown[0], end[0], tol);
                EXPECT_NEAR(shown[1], end[2], tol);
                EXPECT_NEAR(shown[2], 0.0, tol);
            }();
        }
    }
}

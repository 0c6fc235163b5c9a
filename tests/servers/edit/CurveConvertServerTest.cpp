// The curve convert tool server driven end to end through the stand-in host: host curves and
// polyline curves become smooth NURBS curves through their samples or corners (a two-point
// host curve a straight one), smooth NURBS curves stay; NURBS curves become host curves through
// their samples; host and NURBS curves become chains of two-point polygons, closed for a closed
// curve; sketch colours carried; the samples shown; the panel's rules, and a change of mode
// from the panel converting again.

#include "ServerHostKit.h"

#include "ConvertTestKit.h"

#include "geom/curve/SegCut.h"
#include "host/LwPol.h"
#include "servers/edit/CurveConvertServer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::vector<SrvVec> const c_cc_corners{{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {3, 0, 3}};

// The distance of p from the nearest curve of the layer (as the module reads it back).
double CcCurveDistance(ServerHost& h, SrvVec const& p) {
    SimEdit edit(h.Mesh());
    LwElements r;
    r.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    Curs curs;
    curs.AllocCurs(r);
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < curs.CurCount(); ++i)
        for (int s = 0; s < curs.m_curs[i]->SegCount(); ++s) {
            SegCut<double, Vec3<double>> cut;
            if (curs.m_curs[i]->Seg()[s]->IteratePnt(cut, Vec3<double>(p[0], p[1], p[2]), 1e9,
                                                     1e-12))
                best = std::min(best, cut.dist);
        }
    return best;
}

void CcOptions(int mode, int divisions) {
    ConvLegInt(CurveConvertLeg::c_mode, mode);
    ConvLegInt(CurveConvertLeg::c_divisions, divisions);
}

std::string CcColour(SrvPolygon const& p) {
    for (auto const& t : p.tags)
        if (t.first == VH_TAG_COLR) return t.second;
    return "";
}

void CcColourAll(ServerHost& h, int colour) {
    h.Mesh().ForEachPolygon([&](SimPolygon& p) {
        if (p.object == h.Object()) p.tags.push_back({VH_TAG_COLR, SketchColorName(colour)});
    });
}

// The two-point polygons of the layer, joined into one chain from its free end (or anywhere on
// a closed chain): the points in order, and whether it closes.
struct CcChain {
    std::vector<SrvVec> points;
    bool closed = false;
};
CcChain CcChainOf(std::vector<SrvPolygon> pairs) {
    CcChain c;
    if (pairs.empty()) return c;
    // Start at an end that only one pair has, when there is one.
    auto count = [&](SrvVec const& p) {
        int n = 0;
        for (SrvPolygon const& q : pairs)
            for (SrvVec const& v : q.corners) n += SrvDist(v, p) < 1e-12 ? 1 : 0;
        return n;
    };
    SrvVec start = pairs[0].corners[0];
    for (SrvPolygon const& q : pairs)
        for (SrvVec const& v : q.corners)
            if (count(v) == 1) start = v;
    c.points.push_back(start);
    while (!pairs.empty()) {
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](SrvPolygon const& q) {
            return SrvDist(q.corners[0], c.points.back()) < 1e-12 ||
                   SrvDist(q.corners[1], c.points.back()) < 1e-12;
        });
        if (it == pairs.end()) break;
        SrvVec const next =
            SrvDist(it->corners[0], c.points.back()) < 1e-12 ? it->corners[1] : it->corners[0];
        pairs.erase(it);
        c.points.push_back(next);
    }
    if (pairs.empty() && c.points.size() > 2 &&
        SrvDist(c.points.front(), c.points.back()) < 1e-12) {
        c.closed = true;
        c.points.pop_back();
    }
    return c;
}

} // namespace

TEST(CurveConvertServer, ATwoPointHostCurveBecomesAStraightNurbsCurve) {
    ServerHost h;
    CcOptions(0, 4);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_CURV, {{0, 0, 0}, {3, 0, 4}});
    CcColourAll(h, 4);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CurveConvert\naccept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    EXPECT_TRUE(h.Polygons(VH_TYPE_CURV).empty());
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_FALSE(curves[0].closed);
    EXPECT_LT(SrvDist(curves[0].start, {0, 0, 0}), 1e-12);
    EXPECT_LT(SrvDist(curves[0].end, {3, 0, 4}), 1e-12);
    EXPECT_NEAR(curves[0].length, 5.0, 1e-12);
    for (SrvVec const& p : curves[0].samples)
        EXPECT_LT(SrvDistToLine(p, {0, 0, 0}, {3, 0, 4}), 1e-12);
    ASSERT_EQ(h.Polygons(VH_TYPE_CUR2).size(), 1u);
    EXPECT_EQ(CcColour(h.Polygons(VH_TYPE_CUR2)[0]), SketchColorName(4));
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(CurveConvertServer, AHostCurveOfSeveralPointsBecomesACurveThroughItsSamples) {
    ServerHost h;
    CcOptions(0, 3);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_CURV, c_cc_corners);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CurveConvert\n"));
    // The samples shown: three per span of the host curve and its last point.
    std::size_t const samples = (c_cc_corners.size() - 1) * 3 + 1;
    EXPECT_EQ(std::size_t(draw_cur_points.Length()), samples);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_CURV).empty());
    ASSERT_EQ(h.Curves().size(), 1u);
    for (SrvVec const& p : c_cc_corners) EXPECT_LT(CcCurveDistance(h, p), 1e-9);
}

TEST(CurveConvertServer, PolylinesBecomeSmoothCurvesThroughTheirCornersAndSmoothCurvesStay) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        ServerHost h;
        CcOptions(0, 1);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ConvWriteCurs(h, [&](Curs& s) {
            ConvPolyLine(s, c_cc_corners, closed);
            ConvCircle(s, 10, 0, 1);
        });
        std::vector<SrvPolygon> const before = h.Polygons(VH_TYPE_CUR2);
        ASSERT_EQ(before.size(), 2u);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate CurveConvert\naccept\n"));
        std::vector<SrvPolygon> const after = h.Polygons(VH_TYPE_CUR2);
        ASSERT_EQ(after.size(), 2u);
        // The circle is the same polygon, tags and all.
        int same = 0;
        for (SrvPolygon const& p : after)
            if (p.corners == before[1].corners && p.tags == before[1].tags) ++same;
        EXPECT_EQ(same, 1);
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 2u);
        SrvCurve const& smooth = std::fabs(curves[0].start[0] - 10) < 2 ? curves[1] : curves[0];
        EXPECT_EQ(smooth.closed, closed);
        EXPECT_EQ(smooth.segments, 1);
        for (SrvVec const& p : c_cc_corners) EXPECT_LT(CcCurveDistance(h, p), 1e-9);
        // A smooth curve: off the polyline's legs between the corners.
        EXPECT_GT(smooth.length, 2 + 1 + std::hypot(1.0, 2.0));
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

// The samples the tool showed for its last conversion.
std::vector<SrvVec> CcShown() {
    std::vector<SrvVec> out;
    for (int i = 0; i < draw_cur_points.Length(); ++i)
        out.push_back({draw_cur_points[i].x, draw_cur_points[i].y, draw_cur_points[i].z});
    return out;
}

TEST(CurveConvertServer, NurbsCurvesBecomeHostCurvesThroughTheirSamples) {
    for (int divisions : {1, 3}) {
        SCOPED_TRACE(divisions);
        ServerHost h;
        CcOptions(1, divisions);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ConvWriteCurs(h, [](Curs& s) { ConvCircle(s, 1, 2, 1.5); });
        CcColourAll(h, 6);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate CurveConvert\n"));
        std::vector<SrvVec> const shown = CcShown();
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_CUR2).empty());
        std::vector<SrvPolygon> const host = h.Polygons(VH_TYPE_CURV);
        ASSERT_EQ(host.size(), 1u);
        // The host curve runs through the samples shown, and they lie on the circle.
        EXPECT_EQ(host[0].corners, shown);
        EXPECT_GT(shown.size(), std::size_t(4 * divisions));
        for (SrvVec const& p : host[0].corners)
            EXPECT_NEAR(std::hypot(p[0] - 1, p[2] - 2), 1.5, 1e-12);
        EXPECT_EQ(CcColour(host[0]), SketchColorName(6));
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

TEST(CurveConvertServer, PolygonLinesChainTheSamplesClosedForAClosedCurve) {
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        ServerHost h;
        CcOptions(2, 3);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ConvWriteCurs(h, [&](Curs& s) {
            if (closed)
                ConvCircle(s, 0, 0, 2);
            else
                ConvPolyLine(s, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}}, false);
        });
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate CurveConvert\n"));
        std::vector<SrvVec> const shown = CcShown();
        std::size_t const k = shown.size();
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_TRUE(h.Curves().empty());
        std::vector<SrvPolygon> const pairs = h.Polygons(VH_TYPE_FACE);
        EXPECT_EQ(pairs.size(), closed ? k : k - 1);
        for (SrvPolygon const& p : pairs) EXPECT_EQ(p.corners.size(), 2u);
        CcChain const chain = CcChainOf(pairs);
        EXPECT_EQ(chain.closed, closed);
        ASSERT_EQ(chain.points.size(), k);
        for (SrvVec const& p : chain.points)
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [&](SrvVec const& q) { return SrvDist(p, q) < 1e-12; }));
        if (closed) {
            EXPECT_GT(k, 4u);
            for (SrvVec const& p : chain.points) EXPECT_NEAR(std::hypot(p[0], p[2]), 2.0, 1e-12);
        } else {
            // A polyline's samples are its corners.
            EXPECT_EQ(k, 4u);
        }
        EXPECT_EQ(h.Points().size(), k);
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

TEST(CurveConvertServer, AHostCurveBecomesAnOpenChainOfItsSamples) {
    ServerHost h;
    CcOptions(2, 2);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_CURV, c_cc_corners);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CurveConvert\naccept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_CURV).empty());
    std::vector<SrvPolygon> const pairs = h.Polygons(VH_TYPE_FACE);
    std::size_t const k = (c_cc_corners.size() - 1) * 2 + 1;
    EXPECT_EQ(pairs.size(), k - 1);
    CcChain const chain = CcChainOf(pairs);
    EXPECT_FALSE(chain.closed);
    ASSERT_EQ(chain.points.size(), k);
    // Every corner of the host curve is a sample, in order.
    for (std::size_t i = 0; i < c_cc_corners.size(); ++i) {
        bool const forward = SrvDist(chain.points.front(), c_cc_corners.front()) < 1e-12;
        SrvVec const& got = chain.points[forward ? 2 * i : k - 1 - 2 * i];
        EXPECT_LT(SrvDist(got, c_cc_corners[i]), 1e-12);
    }
}

TEST(CurveConvertServer, ThePanelFoldsItsValuesAndAModeChangeConvertsAgain) {
    ServerHost h;
    CcOptions(0, 1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ConvWriteCurs(h, [](Curs& s) { ConvCircle(s, 0, 0, 1); });
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CurveConvert\n"));
    // A smooth curve stays a curve while converting to NURBS curves.
    EXPECT_EQ(h.Polygons(VH_TYPE_CUR2).size(), 1u);
    void* inst = h.host.Tool().Record().instance;
    struct Case {
        unsigned long id;
        int value, want;
    } const cases[] = {{e_CurveConvertCtlDivisions, 0, 1}, {e_CurveConvertCtlDivisions, -3, 1},
                       {e_CurveConvertCtlDivisions, 5, 5}, {e_CurveConvertCtlMode, 3, 0},
                       {e_CurveConvertCtlMode, -1, 2},     {e_CurveConvertCtlMode, 0, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id * 100 + unsigned(c.value));
        int v = c.value;
        EXPECT_EQ(SetCurveToLWCurve(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetCurveToLWCurve(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetCurveToLWCurve(inst, c.id)), c.want);
        EXPECT_EQ(TestCurveToLWCurve(inst), VH_TEST_REBUILD);
    }
    int v = 1;
    EXPECT_EQ(SetCurveToLWCurve(inst, 0x8002, &v), VH_XPSET_IGNORED);
    // From the panel: "Polygon Line" at five divisions chains the circle's samples.
    ASSERT_TRUE(h.Run("set \"Conversion Mode\" 2\n"));
    std::size_t const k = CcShown().size();
    EXPECT_GT(k, 20u);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_CUR2).empty());
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), k);
    EXPECT_EQ(draw_cur_points.Length(), 0); // End emptied the preview
}

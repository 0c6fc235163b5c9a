// The Patch tool driven end to end through the stand-in host: curves drawn as cubic NURBS
// curves, picked in the top view, lofted (the surface passes through every curve) or patched
// as a network (the surface runs along its boundary curves and through their crossings); the
// zone's sorting of U and V curves; removing the picked curves; two builds commit the same and
// cancel leaves the mesh as it was; the panel's values.

#include "NurbsServerTestKit.h"

#include "geom/surface/NurbsSurface.h"
#include "options/Opt.h"
#include "options/PatchOpt.h"
#include "servers/nurbs/PatchServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Cubic = std::array<SrvVec, 4>;

// A cubic Bezier curve over new points.
void PatchAddCubic(ServerHost& h, Cubic const& c) {
    SimMesh& m = h.Mesh();
    std::vector<HostPointId> ids;
    for (SrvVec const& p : c) ids.push_back(m.NewPoint(h.Object(), 0, p.data()));
    HostPolygonId pol = m.NewPolygon(h.Object(), 0, VH_TYPE_CUR2, ids, nullptr);
    NurbsPolSeg s;
    s.degree = 3;
    s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
    for (SrvVec const& p : c) s.pts.push_back(p);
    NurbsPolWriteTexts(m, pol, NurbsPolCurveTexts({s}), 4);
}

SrvVec PatchBezier(Cubic const& c, double t) {
    double const s = 1 - t;
    double const b[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
    SrvVec out{0, 0, 0};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i) out[i] += b[k] * c[k][i];
    return out;
}

// A row of curves across x from 0 to 4 at height z, waved in y (so that the loft is curved).
Cubic PatchRow(double z, double wave) {
    return {SrvVec{0, 0, z}, SrvVec{4.0 / 3, wave, z}, SrvVec{8.0 / 3, -wave, z}, SrvVec{4, 0, z}};
}

GridSurface<double> const* PatchSurface(Nurbs<double> const& m) {
    GridSurface<double> const* found = nullptr;
    for (int k = 0; k < m.m_elems.Length(); ++k)
        if (auto const* s = dynamic_cast<GridSurface<double> const*>(m.m_elems[k])) found = s;
    return found;
}

SrvVec PatchAt(GridSurface<double> const& s, double u, double v) {
    Vec3<double> p;
    s.CalcPnt(p, u, v);
    return NurbsVec(p);
}

// The largest distance of the curve's points to the surface, the curve lying along U at some
// V the search finds from the curve's start.
double PatchCurveOffU(GridSurface<double> const& s, Cubic const& c) {
    double const u0 = s.m_knot_u.StartT(), u1 = s.m_knot_u.EndT();
    double const v0 = s.m_knot_v.StartT(), v1 = s.m_knot_v.EndT();
    double lo = v0, hi = v1, best = v0;
    for (int round = 0; round < 6; ++round) {
        double bestD = 1e300;
        for (int i = 0; i <= 200; ++i) {
            double const v = lo + (hi - lo) * i / 200;
            double const d = SrvDist(PatchAt(s, u0, v), c[0]) + SrvDist(PatchAt(s, u1, v), c[3]);
            if (d < bestD) {
                bestD = d;
                best = v;
            }
        }
        double const step = (hi - lo) / 200;
        lo = std::max(v0, best - step);
        hi = std::min(v1, best + step);
    }
    double off = 0;
    for (int i = 0; i <= 50; ++i) {
        double const t = i / 50.0;
        off = std::max(off, SrvDist(PatchAt(s, u0 + (u1 - u0) * t, best), PatchBezier(c, t)));
    }
    return off;
}

PatchOpt* PatchOptions() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<PatchOpt>(Opt::e_Patch) : nullptr;
}

} // namespace

TEST(PatchServer, ALoftPassesThroughEveryPickedCurve) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<Cubic> const rows{PatchRow(0, 1), PatchRow(2, -0.5), PatchRow(4, 1.5)};
    for (Cubic const& c : rows) PatchAddCubic(h, c);
    std::string picks = "activate Patch\n";
    for (Cubic const& c : rows) picks += NurbsClick("top", {1, 0, c[0][2]});
    ASSERT_TRUE(h.Run(picks));
    PatchTool const* tool = Patch_lw_plugin.m_tool.m_obj;
    ASSERT_NE(tool, nullptr);
    PatchZone const* zone = tool->ZoneM(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->CountU(), 3);
    EXPECT_EQ(zone->CountV(), 0);
    ASSERT_TRUE(h.Run("accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    GridSurface<double> const* s = PatchSurface(*m);
    ASSERT_NE(s, nullptr);
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_LT(PatchCurveOffU(*s, rows[k]), 1e-9 * 4) << "curve " << k;
    // The curves stay ("Remove Curves" is off).
    EXPECT_EQ(NurbsCurves(*m).size(), 3u);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(PatchServer, OneCurveBuildsNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    PatchAddCubic(h, PatchRow(0, 1));
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate Patch\n" + NurbsClick("top", {1, 0, 0}) + "accept\n"));
    EXPECT_EQ(NurbsText(h), before);
}

TEST(PatchServer, AutomaticModeSortsANetworkAndPatchesThroughIt) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A closed network of four curves: bottom and top along x, left and right along z, each
    // pair meeting at the corners.
    Cubic const bottom{SrvVec{0, 0, 0}, SrvVec{4.0 / 3, 1, 0}, SrvVec{8.0 / 3, 1, 0},
                       SrvVec{4, 0, 0}};
    Cubic const top{SrvVec{0, 0, 4}, SrvVec{4.0 / 3, -1, 4}, SrvVec{8.0 / 3, 0.5, 4},
                    SrvVec{4, 0, 4}};
    Cubic const left{SrvVec{0, 0, 0}, SrvVec{0, 0.7, 4.0 / 3}, SrvVec{0, 0.7, 8.0 / 3},
                     SrvVec{0, 0, 4}};
    Cubic const right{SrvVec{4, 0, 0}, SrvVec{4, -0.7, 4.0 / 3}, SrvVec{4, 0.2, 8.0 / 3},
                      SrvVec{4, 0, 4}};
    for (Cubic const& c : {bottom, top, left, right}) PatchAddCubic(h, c);
    ASSERT_TRUE(h.Run("activate Patch\nset \"UV Selection\" 1\n" + NurbsClick("top", {1, 0, 0}) +
                      NurbsClick("top", {1, 0, 4}) + NurbsClick("top", {0, 0, 1}) +
                      NurbsClick("top", {4, 0, 1})));
    PatchZone const* zone = Patch_lw_plugin.m_tool.m_obj->ZoneM(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->CountU(), 2);
    EXPECT_EQ(zone->CountV(), 2);
    ASSERT_TRUE(h.Run("accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    GridSurface<double> const* s = PatchSurface(*m);
    ASSERT_NE(s, nullptr);
    double const u0 = s->m_knot_u.StartT(), u1 = s->m_knot_u.EndT();
    double const v0 = s->m_knot_v.StartT(), v1 = s->m_knot_v.EndT();
    // The crossings are the surface's corners, and the boundary runs along the curves.
    EXPECT_LT(SrvDist(PatchAt(*s, u0, v0), bottom[0]), 1e-9);
    EXPECT_LT(SrvDist(PatchAt(*s, u1, v0), bottom[3]), 1e-9);
    EXPECT_LT(SrvDist(PatchAt(*s, u0, v1), top[0]), 1e-9);
    EXPECT_LT(SrvDist(PatchAt(*s, u1, v1), top[3]), 1e-9);
    for (int i = 0; i <= 40; ++i) {
        double const t = i / 40.0;
        EXPECT_LT(SrvDist(PatchAt(*s, u0 + (u1 - u0) * t, v0), PatchBezier(bottom, t)), 1e-9) << t;
        EXPECT_LT(SrvDist(PatchAt(*s, u0 + (u1 - u0) * t, v1), PatchBezier(top, t)), 1e-9) << t;
        EXPECT_LT(SrvDist(PatchAt(*s, u0, v0 + (v1 - v0) * t), PatchBezier(left, t)), 1e-9) << t;
        EXPECT_LT(SrvDist(PatchAt(*s, u1, v0 + (v1 - v0) * t), PatchBezier(right, t)), 1e-9) << t;
    }
}

namespace {

// The area of the surface and whether it folds: the Jacobian's component along the normal n of
// the plane it lies in, summed over a grid of cells by the midpoint rule (exact for the
// bilinear patch of a rectangle), and whether that component changes sign anywhere.
struct PatchSpan {
    double area = 0;
    bool folded = false;
};

PatchSpan PatchMeasure(GridSurface<double> const& s, SrvVec const& n) {
    double const u0 = s.m_knot_u.StartT(), u1 = s.m_knot_u.EndT();
    double const v0 = s.m_knot_v.StartT(), v1 = s.m_knot_v.EndT();
    int const cells = 40;
    double const du = (u1 - u0) / cells, dv = (v1 - v0) / cells;
    PatchSpan out;
    int positive = 0, negative = 0;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            double const u = u0 + (i + 0.5) * du, v = v0 + (j + 0.5) * dv;
            SrvVec const a = PatchAt(s, u - du / 2, v), b = PatchAt(s, u + du / 2, v);
            SrvVec const c = PatchAt(s, u, v - dv / 2), d = PatchAt(s, u, v + dv / 2);
            SrvVec const su{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            SrvVec const sv{d[0] - c[0], d[1] - c[1], d[2] - c[2]};
            SrvVec const x{su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2],
                           su[0] * sv[1] - su[1] * sv[0]};
            double const along = x[0] * n[0] + x[1] * n[1] + x[2] * n[2];
            out.area += std::fabs(along);
            positive += along > 1e-12;
            negative += along < -1e-12;
        }
    out.folded = positive > 0 && negative > 0;
    return out;
}

} // namespace

// The four sides of a 4 by 3 rectangle drawn one by one round it, as the example draws them,
// picked bottom, top, left, right in Automatic mode: at each side's middle, near the end each
// side was drawn from, near the end it was drawn to, and as the example picks them. The
// network's connectivity orients the sides, whatever end a pick lies nearer: every way the
// same flat patch of area 12 without a fold, its corners on the rectangle's.
TEST(PatchServer, TheSidesOfARectangleMakeOneSoundPatchWhereverThePicksLie) {
    // Each side from its drawn start to its drawn end.
    SrvVec const corner[4] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}};
    // bottom, top, left, right: the sides (from corner k to k + 1) in the order picked.
    int const side[4] = {0, 2, 3, 1};
    // Where along each side, from its drawn start, the picks lie.
    struct Picks {
        char const* name;
        double at[4];
    };
    Picks const cases[] = {{"middles", {0.5, 0.5, 0.5, 0.5}},
                           {"near the drawn starts", {0.25, 0.25, 0.25, 0.25}},
                           {"near the drawn ends", {0.75, 0.75, 0.75, 0.75}},
                           {"as the example", {0.25, 0.75, 2.0 / 3, 1.0 / 3}},
                           {"against the example", {0.75, 0.25, 1.0 / 3, 2.0 / 3}}};
    for (Picks const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        std::string draw = "new\nlayers 1\n";
        for (int k = 0; k < 4; ++k)
            draw += "activate LineTool\n" + NurbsClick("top", corner[k]) +
                    NurbsClick("top", corner[(k + 1) % 4]) + "accept\n";
        ASSERT_TRUE(h.Run(draw));
        std::string picks = "activate Patch\nset \"UV Selection\" 1\n";
        for (int k = 0; k < 4; ++k) {
            SrvVec const& a = corner[side[k]];
            SrvVec const& b = corner[(side[k] + 1) % 4];
            double const t = c.at[k];
            picks += NurbsClick("top", {a[0] + (b[0] - a[0]) * t, 0, a[2] + (b[2] - a[2]) * t});
        }
        ASSERT_TRUE(h.Run(picks));
        PatchZone const* zone = Patch_lw_plugin.m_tool.m_obj->ZoneM(0);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->CountU(), 2);
        EXPECT_EQ(zone->CountV(), 2);
        ASSERT_TRUE(h.Run("accept\n"));
        std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
        GridSurface<double> const* s = PatchSurface(*m);
        ASSERT_NE(s, nullptr);
        PatchSpan const span = PatchMeasure(*s, {0, 1, 0});
        EXPECT_FALSE(span.folded);
        EXPECT_NEAR(span.area, 12, 1e-9);
        double const u0 = s->m_knot_u.StartT(), u1 = s->m_knot_u.EndT();
        double const v0 = s->m_knot_v.StartT(), v1 = s->m_knot_v.EndT();
        for (SrvVec const& at :
             {PatchAt(*s, u0, v0), PatchAt(*s, u1, v0), PatchAt(*s, u0, v1), PatchAt(*s, u1, v1)}) {
            double nearest = 1e300;
            for (SrvVec const& q : corner) nearest = std::min(nearest, SrvDist(at, q));
            EXPECT_LT(nearest, 1e-9);
        }
        // Only the note of the builds before the second pick, that there is nothing to patch.
        for (std::string const& r : h.host.Reports())
            EXPECT_NE(r.find("info: No patch"), std::string::npos) << r;
    }
}

// The rectangle with its right side drawn a unit away from the others: it crosses neither the
// bottom nor the top, and closes no loop with them. The pick is refused, told once naming it by
// its place among the picks, and the patch runs through the three sides that do meet.
TEST(PatchServer, ASideThatClosesNoLoopIsRefusedNamingIt) {
    ServerHost h;
    std::string draw = "new\nlayers 1\n";
    std::vector<std::pair<SrvVec, SrvVec>> const sides{{{0, 0, 0}, {4, 0, 0}},
                                                       {{4, 0, 3}, {0, 0, 3}},
                                                       {{0, 0, 3}, {0, 0, 0}},
                                                       {{5, 0, 0}, {5, 0, 3}}};
    for (auto const& [a, b] : sides)
        draw += "activate LineTool\n" + NurbsClick("top", a) + NurbsClick("top", b) + "accept\n";
    ASSERT_TRUE(h.Run(draw));
    ASSERT_TRUE(h.Run("activate Patch\nset \"UV Selection\" 1\n" + NurbsClick("top", {2, 0, 0}) +
                      NurbsClick("top", {2, 0, 3}) + NurbsClick("top", {0, 0, 1.5}) +
                      NurbsClick("top", {5, 0, 1.5}) + "move top 310 300\n"));
    PatchZone const* zone = Patch_lw_plugin.m_tool.m_obj->ZoneM(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->CountU(), 2);
    EXPECT_EQ(zone->CountV(), 1);
    int told = 0;
    for (std::string const& r : h.host.Reports())
        told += r.find("warning: Patch Warning! / The 4th curve picked closes no loop") !=
                std::string::npos;
    EXPECT_EQ(told, 1);
    ASSERT_TRUE(h.Run("accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    GridSurface<double> const* s = PatchSurface(*m);
    ASSERT_NE(s, nullptr);
    PatchSpan const span = PatchMeasure(*s, {0, 1, 0});
    EXPECT_FALSE(span.folded);
    EXPECT_NEAR(span.area, 12, 1e-9);
}

TEST(PatchServer, OneUCurveAndOneCrossingVCurveArePatchedWithTheMissingBoundaries) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    Cubic const bottom = PatchRow(0, 1);
    Cubic const left{SrvVec{0, 0, 0}, SrvVec{0, 0.5, 1}, SrvVec{0, 0.5, 2}, SrvVec{0, 0, 3}};
    PatchAddCubic(h, bottom);
    PatchAddCubic(h, left);
    ASSERT_TRUE(h.Run("activate Patch\n" + NurbsClick("top", {1, 0, 0}) + "set \"Direction\" 1\n" +
                      NurbsClick("top", {0, 0, 1}) + "accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    GridSurface<double> const* s = PatchSurface(*m);
    ASSERT_NE(s, nullptr);
    double const u0 = s->m_knot_u.StartT(), u1 = s->m_knot_u.EndT();
    double const v0 = s->m_knot_v.StartT(), v1 = s->m_knot_v.EndT();
    for (int i = 0; i <= 40; ++i) {
        double const t = i / 40.0;
        EXPECT_LT(SrvDist(PatchAt(*s, u0 + (u1 - u0) * t, v0), PatchBezier(bottom, t)), 1e-9) << t;
        EXPECT_LT(SrvDist(PatchAt(*s, u0, v0 + (v1 - v0) * t), PatchBezier(left, t)), 1e-9) << t;
    }
    // The far corner: the bottom curve carried to the left curve's end.
    EXPECT_LT(SrvDist(PatchAt(*s, u1, v1), {4, 0, 3}), 1e-6);
}

TEST(PatchServer, TheSameEdgeIsRefusedAndAPickOfAPickedEdgeRemovesIt) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    PatchAddCubic(h, PatchRow(0, 1));
    PatchAddCubic(h, PatchRow(2, 1));
    ASSERT_TRUE(
        h.Run("activate Patch\n" + NurbsClick("top", {1, 0, 0}) + NurbsClick("top", {1, 0, 2})));
    PatchZone const* zone = Patch_lw_plugin.m_tool.m_obj->ZoneM(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->CountU(), 2);
    // Picked again: the edge leaves the zone.
    ASSERT_TRUE(h.Run(NurbsClick("top", {3, 0, 2})));
    zone = Patch_lw_plugin.m_tool.m_obj->ZoneM(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->CountU(), 1);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(PatchServer, RemoveCurvesTakesThePickedCurvesOut) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    PatchAddCubic(h, PatchRow(0, 1));
    PatchAddCubic(h, PatchRow(2, 1));
    PatchAddCubic(h, PatchRow(6, 1)); // not picked
    ASSERT_TRUE(h.Run("activate Patch\nset \"Remove Curves\" 1\n" + NurbsClick("top", {1, 0, 0}) +
                      NurbsClick("top", {1, 0, 2}) + "accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    EXPECT_NE(PatchSurface(*m), nullptr);
    std::vector<NurbsCurveRead> const cs = NurbsCurves(*m);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_NEAR(cs[0].cps[0][2], 6.0, 1e-12);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(PatchServer, TwoBuildsCommitTheSameAndCancelLeavesTheMeshAsItWas) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    PatchAddCubic(h, PatchRow(0, 1));
    PatchAddCubic(h, PatchRow(2, 1));
    std::string const before = NurbsText(h);
    ASSERT_TRUE(
        h.Run("activate Patch\n" + NurbsClick("top", {1, 0, 0}) + NurbsClick("top", {1, 0, 2})));
    std::string const first = NurbsText(h);
    EXPECT_NE(first, before);
    ASSERT_TRUE(h.Run("set \"Show Index\" 1\n"));
    EXPECT_EQ(NurbsText(h), first);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(NurbsText(h), before);
}

TEST(PatchServer, PanelValuesFollowTheirRules) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Before the tool exists "UV Selection" and "Direction" show nothing.
    EXPECT_EQ(GetPatch(nullptr, e_PatchCtlMode), nullptr);
    for (int k : {0, 1, 2}) PatchAddCubic(h, PatchRow(2.0 * k, 1));
    ASSERT_TRUE(h.Run("activate Patch\n"));
    PatchOpt* o = PatchOptions();
    ASSERT_NE(o, nullptr);
    ASSERT_NE(GetPatch(nullptr, e_PatchCtlMode), nullptr);
    // No zone yet: no direction, no closing.
    EXPECT_EQ(GetPatch(nullptr, e_PatchCtlDir), nullptr);
    EXPECT_EQ(GetPatch(nullptr, e_PatchCtlClosed), nullptr);
    int v = -1;
    EXPECT_EQ(SetPatch(nullptr, e_PatchCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, PatchOpt::e_Mode, -9), 1) << "a choice wraps into its range";
    ASSERT_TRUE(h.Run(NurbsClick("top", {1, 0, 0})));
    EXPECT_EQ(GetPatch(nullptr, e_PatchCtlDir), nullptr) << "no direction in Automatic mode";
    v = 0;
    SetPatch(nullptr, e_PatchCtlMode, &v);
    EXPECT_NE(GetPatch(nullptr, e_PatchCtlDir), nullptr);
    ASSERT_TRUE(h.Run(NurbsClick("top", {1, 0, 2}) + NurbsClick("top", {1, 0, 4})));
    EXPECT_NE(GetPatch(nullptr, e_PatchCtlClosed), nullptr) << "three U curves may close";
    // Without surface edges there is no open-edge filter to show.
    v = 0;
    SetPatch(nullptr, e_PatchCtlSurfEdg, &v);
    EXPECT_EQ(GetPatch(nullptr, e_PatchCtlOpenEdg), nullptr);
    EXPECT_EQ(SetPatch(nullptr, 0x8999, &v), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
}

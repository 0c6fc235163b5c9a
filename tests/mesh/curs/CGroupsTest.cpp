// Curve groups: drawn curves become groups with an outline (the outer boundary) and hole loops
// (one closed curve per bounded region). Checked with independent geometry: the signed area of
// every loop sampled in its plane (anticlockwise positive), its segment count, its shape
// against the drawn curves, in each principal plane and with a perspective axis value; and the
// bounds of the walks on networks that would otherwise loop.

#include "CursJoinKit.h"

#include "mesh/curs/CGroups.h"
#include "mesh/curs/Val.h"

#include "geom/knot/BKnot.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace cursjoin_test;

constexpr double c_cGroupsTol = 1e-3;
constexpr e_PAxis c_axisOf[3] = {e_PAxisPosZ, e_PAxisPosY, e_PAxisPosX};

// Signed area of a closed curve in the plane (u, v): shoelace over dense samples.
double Area(Cur const& c, Plane const& pl) {
    std::vector<V3> pts;
    SampleCur(c, 64, pts);
    double a = 0;
    for (size_t k = 0; k + 1 < pts.size(); ++k)
        a += pts[k][pl.u] * pts[k + 1][pl.v] - pts[k + 1][pl.u] * pts[k][pl.v];
    if (!pts.empty()) a += pts.back()[pl.u] * pts[0][pl.v] - pts[0][pl.u] * pts.back()[pl.v];
    return 0.5 * a;
}

// Every stored point of the set mapped from its (x, y) into the plane.
void ToPlane(Curs& set, Plane const& pl) {
    for (int k = 0; k < set.m_pnts.Length(); ++k) {
        V3& p = set.m_pnts.m_pnts[k].m_pos;
        p = pl(p.x, p.y);
    }
    set.RefreshP();
}

void Line(Curs& set, double x0, double y0, double x1, double y1) {
    set.AddLine(V3(x0, y0, 0), V3(x1, y1, 0), -1, 4);
}

// A one-curve set holding curve c of another set, for shape comparisons.
std::unique_ptr<Curs> One(Curs const& set, int c) {
    auto out = std::make_unique<Curs>();
    out->AddCurEx(out->m_pnts, *set.m_curs[c], 1);
    return out;
}

int TotalLoops(CGroups const& g) {
    int n = 0;
    for (int i = 0; i < g.groups.Length(); ++i) n += g.groups[i]->innerLoops.CurCount();
    return n;
}

TEST(CGroups, SquareWithCircularHoleInEveryPlane) {
    for (int k = 0; k < 3; ++k) {
        for (int persp = 0; persp < 3; ++persp) {
            Plane const& pl = c_planes[k];
            Curs set;
            Poly(set, {V3(-2, -2, 0), V3(2, -2, 0), V3(2, 2, 0), V3(-2, 2, 0)}, true);
            set.AddCircle(1.0, -1, 4);
            ToPlane(set, pl);
            e_PAxis const axis = persp == 0 ? c_axisOf[k] : persp == 1 ? e_PAxisNone : e_PAxisPersp;
            CGroups g(set, axis, c_cGroupsTol);
            ASSERT_EQ(g.groups.Length(), 2) << k;
            CurGroup const& sq = *g.groups[0];
            CurGroup const& ci = *g.groups[1];
            EXPECT_TRUE(sq.allocated);
            EXPECT_EQ(sq.axis, c_axisOf[k]);
            EXPECT_EQ(ci.axis, c_axisOf[k]);
            ASSERT_EQ(sq.outline.CurCount(), 1);
            ASSERT_EQ(sq.innerLoops.CurCount(), 1);
            EXPECT_EQ(sq.openCurs.CurCount(), 0);
            EXPECT_EQ(sq.outline.m_curs[0]->SegCount(), 4);
            EXPECT_TRUE(sq.outline.m_curs[0]->m_closed);
            EXPECT_TRUE(Chained(*sq.outline.m_curs[0]));
            EXPECT_NEAR(Area(*sq.outline.m_curs[0], pl), 16.0, 1e-9);
            EXPECT_NEAR(Area(*sq.innerLoops.m_curs[0], pl), 16.0, 1e-9);
            ASSERT_EQ(ci.outline.CurCount(), 1);
            ASSERT_EQ(ci.innerLoops.CurCount(), 1);
            double const disc = std::numbers::pi;
            EXPECT_NEAR(std::abs(Area(*ci.outline.m_curs[0], pl)), disc, 1e-3);
            EXPECT_NEAR(std::abs(Area(*ci.innerLoops.m_curs[0], pl)), disc, 1e-3);
            EXPECT_TRUE(ci.innerLoops.m_curs[0]->m_closed);
            EXPECT_LT(ShapeGap(*One(set, 1), ci.innerLoops), 1e-9);
            EXPECT_LT(ShapeGap(*One(set, 0), sq.outline), 1e-9);
        }
    }
}

TEST(CGroups, NestedSquaresAreThreeGroups) {
    Curs set;
    Poly(set, {V3(-3, -3, 0), V3(3, -3, 0), V3(3, 3, 0), V3(-3, 3, 0)}, true);
    Poly(set, {V3(-2, -2, 0), V3(2, -2, 0), V3(2, 2, 0), V3(-2, 2, 0)}, true);
    // The island, drawn clockwise.
    Poly(set, {V3(-1, -1, 0), V3(-1, 1, 0), V3(1, 1, 0), V3(1, -1, 0)}, true);
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 3);
    std::vector<double> outlines;
    std::vector<double> holes;
    for (int i = 0; i < 3; ++i) {
        CurGroup const& grp = *g.groups[i];
        ASSERT_EQ(grp.outline.CurCount(), 1);
        ASSERT_EQ(grp.innerLoops.CurCount(), 1);
        // Whatever the drawing direction, the loops run anticlockwise.
        outlines.push_back(Area(*grp.outline.m_curs[0], c_planes[0]));
        holes.push_back(Area(*grp.innerLoops.m_curs[0], c_planes[0]));
        // Outline and hole loop start at the same segment end, in the same sense.
        EXPECT_TRUE(Near(Start(*grp.outline.m_curs[0]), Start(*grp.innerLoops.m_curs[0])));
        EXPECT_TRUE(Near(End(*grp.outline.m_curs[0]), End(*grp.innerLoops.m_curs[0])));
    }
    std::sort(outlines.begin(), outlines.end());
    std::sort(holes.begin(), holes.end());
    double const areas[3] = {4, 16, 36};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(outlines[i], areas[i], 1e-9);
        EXPECT_NEAR(holes[i], areas[i], 1e-9);
    }
    Curs loops;
    g.ExportIloops(loops);
    EXPECT_EQ(loops.CurCount(), 3);
}

TEST(CGroups, TwoRectanglesSharingAnEdgeGiveTwoRegions) {
    for (int k = 0; k < 3; ++k) {
        for (int order = 0; order < 2; ++order) {
            Plane const& pl = c_planes[k];
            Curs set;
            // Seven lines, drawn in two orders and mixed directions.
            if (order == 0) {
                Line(set, 0, 0, 1, 0);
                Line(set, 1, 0, 2, 0);
                Line(set, 2, 0, 2, 1);
                Line(set, 2, 1, 1, 1);
                Line(set, 1, 1, 0, 1);
                Line(set, 0, 1, 0, 0);
                Line(set, 1, 0, 1, 1);
            } else {
                Line(set, 1, 1, 1, 0);
                Line(set, 0, 1, 1, 1);
                Line(set, 2, 1, 2, 0);
                Line(set, 0, 0, 0, 1);
                Line(set, 2, 0, 1, 0);
                Line(set, 1, 1, 2, 1);
                Line(set, 0, 0, 1, 0);
            }
            ToPlane(set, pl);
            CGroups g(set, c_axisOf[k], c_cGroupsTol);
            ASSERT_EQ(g.groups.Length(), 1);
            CurGroup const& grp = *g.groups[0];
            ASSERT_EQ(grp.outline.CurCount(), 1);
            EXPECT_EQ(grp.outline.m_curs[0]->SegCount(), 6);
            EXPECT_NEAR(Area(*grp.outline.m_curs[0], pl), 2.0, 1e-9) << k << order;
            EXPECT_TRUE(grp.outline.m_curs[0]->m_closed);
            ASSERT_EQ(grp.innerLoops.CurCount(), 2) << k << order;
            for (int l = 0; l < 2; ++l) {
                Cur const& loop = *grp.innerLoops.m_curs[l];
                EXPECT_EQ(loop.SegCount(), 4);
                EXPECT_TRUE(loop.m_closed);
                EXPECT_TRUE(Chained(loop));
                EXPECT_NEAR(Area(loop, pl), 1.0, 1e-9);
            }
            // The two regions lie on either side of the shared edge.
            auto centre = [&](Cur const& c) {
                std::vector<V3> pts;
                SampleCur(c, 4, pts);
                double s = 0;
                for (V3 const& p : pts) s += p[pl.u];
                return s / pts.size();
            };
            double const a = centre(*grp.innerLoops.m_curs[0]);
            double const b = centre(*grp.innerLoops.m_curs[1]);
            EXPECT_NEAR(std::min(a, b), 0.5, 1e-9);
            EXPECT_NEAR(std::max(a, b), 1.5, 1e-9);
            // The outline covers the boundary only: the shared edge is not on it.
            EXPECT_GT(DistToSet(pl(1, 0.5), grp.outline), 0.4);
            EXPECT_LT(DistToSet(pl(1, 0.5), grp.innerLoops), 1e-9);
        }
    }
}

TEST(CGroups, TreeOfLinesWalksEverySegmentTwiceWithoutRegion) {
    Curs set;
    Line(set, 0, 0, 1, 0);
    Line(set, 0, 0, -1, 0.5);
    Line(set, -1, -1, 0, 0);
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 1);
    CurGroup const& grp = *g.groups[0];
    ASSERT_EQ(grp.outline.CurCount(), 1);
    EXPECT_EQ(grp.outline.m_curs[0]->SegCount(), 6);
    EXPECT_NEAR(Area(*grp.outline.m_curs[0], c_planes[0]), 0.0, 1e-9);
    EXPECT_EQ(grp.innerLoops.CurCount(), 0);
    for (int i = 0; i < grp.SegCount(); ++i) EXPECT_NE(grp.segs[i]->flags & f_CGCurOutline2, 0);
}

TEST(CGroups, TJunctionsAndDanglingLines) {
    // A square with a line dangling out of one corner and a stem from the middle of its top
    // into the square, ending inside (a T-junction): one region; the outline runs the outer
    // dangling line there and back.
    Curs set;
    Line(set, 0, 0, 2, 0);
    Line(set, 2, 0, 2, 2);
    Line(set, 2, 2, 1, 2);
    Line(set, 1, 2, 0, 2);
    Line(set, 0, 2, 0, 0);
    Line(set, 1, 2, 1, 1); // the stem
    Line(set, 2, 2, 3, 3); // dangling outside
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 1);
    CurGroup const& grp = *g.groups[0];
    ASSERT_EQ(grp.outline.CurCount(), 1);
    EXPECT_NEAR(Area(*grp.outline.m_curs[0], c_planes[0]), 4.0, 1e-9);
    EXPECT_EQ(grp.outline.m_curs[0]->SegCount(), 7); // 5 sides + the dangling line twice
    ASSERT_EQ(grp.innerLoops.CurCount(), 1);
    Cur const& region = *grp.innerLoops.m_curs[0];
    EXPECT_NEAR(Area(region, c_planes[0]), 4.0, 1e-9);
    EXPECT_EQ(region.SegCount(), 7); // 5 sides + the stem twice
    EXPECT_LT(DistToSet(V3(1, 1.5, 0), grp.innerLoops), 1e-9);
    EXPECT_GT(DistToSet(V3(2.5, 2.5, 0), grp.innerLoops), 0.1);
}

TEST(CGroups, CurvedRegionsShareAnArcEdge) {
    // A half-disc split by a quarter... two regions bounded by a line and two arcs: the lower
    // half of the unit circle closed by the diameter, and a bulge above the diameter. Inner
    // directions tell the arcs apart at the diameter's ends.
    Curs set;
    set.AddArc(V3(-1, 0, 0), V3(-1, -1, 0), V3(0, -1, 0), -1, 4);
    set.AddArcSeg(0, V3(0, -1, 0), V3(1, -1, 0), V3(1, 0, 0), 4);
    Line(set, -1, 0, 1, 0);
    set.AddArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), -1, 4);
    set.AddArcSeg(2, V3(0, 1, 0), V3(-1, 1, 0), V3(-1, 0, 0), 4);
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 1);
    CurGroup const& grp = *g.groups[0];
    ASSERT_EQ(grp.outline.CurCount(), 1);
    double const pi = std::numbers::pi;
    EXPECT_NEAR(Area(*grp.outline.m_curs[0], c_planes[0]), pi, 1e-3);
    EXPECT_EQ(grp.outline.m_curs[0]->SegCount(), 4);
    ASSERT_EQ(grp.innerLoops.CurCount(), 2);
    EXPECT_NEAR(Area(*grp.innerLoops.m_curs[0], c_planes[0]), pi / 2, 1e-3);
    EXPECT_NEAR(Area(*grp.innerLoops.m_curs[1], c_planes[0]), pi / 2, 1e-3);
}

TEST(CGroups, OpenCurvesMixedIn) {
    Curs set;
    // An open polyline drawn in two pieces: one group, its joined curve in openCurs.
    Poly(set, {V3(10, 0, 0), V3(11, 0, 0), V3(11, 1, 0)}, false);
    Poly(set, {V3(11, 1, 0), V3(12, 2, 0)}, false);
    // A closed square and an open line touching its corner: separate groups.
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true);
    Line(set, 1, 1, 2, 2);
    // Two lines crossing in their middles only: separate groups.
    Line(set, 20, 0, 22, 2);
    Line(set, 20, 2, 22, 0);
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 5);
    int open = 0;
    int closed = 0;
    for (int i = 0; i < g.groups.Length(); ++i) {
        CurGroup const& grp = *g.groups[i];
        EXPECT_TRUE(grp.allocated);
        if (grp.openCurs.CurCount() == 1) {
            ++open;
            EXPECT_EQ(grp.outline.CurCount(), 0);
            EXPECT_EQ(grp.innerLoops.CurCount(), 0);
        } else {
            ++closed;
            EXPECT_EQ(grp.innerLoops.CurCount(), 1);
            EXPECT_NEAR(Area(*grp.innerLoops.m_curs[0], c_planes[0]), 1.0, 1e-9);
        }
    }
    EXPECT_EQ(open, 4);
    EXPECT_EQ(closed, 1);
    // The group of the two pieces holds them as one three-segment curve.
    CurGroup const& first = *g.groups[0];
    ASSERT_EQ(first.openCurs.CurCount(), 1);
    EXPECT_EQ(first.openCurs.m_curs[0]->SegCount(), 3);
}

TEST(CGroups, TouchingAndOverlappingClosedCurvesStayApart) {
    Curs set;
    // Two closed squares sharing an edge and a closed triangle overlapping the second one:
    // closed curves always form groups of their own.
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true);
    Poly(set, {V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0)}, true);
    Poly(set, {V3(1.5, 0.5, 0), V3(3, 0.5, 0), V3(3, 2, 0)}, true);
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 3);
    std::vector<double> areas;
    for (int i = 0; i < 3; ++i) {
        CurGroup const& grp = *g.groups[i];
        ASSERT_EQ(grp.innerLoops.CurCount(), 1);
        ASSERT_EQ(grp.outline.CurCount(), 1);
        areas.push_back(Area(*grp.innerLoops.m_curs[0], c_planes[0]));
    }
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 1.0, 1e-9);
    EXPECT_NEAR(areas[1], 1.0, 1e-9);
    EXPECT_NEAR(areas[2], 1.125, 1e-9);
}

TEST(CGroups, SingleClosedOneSegmentCurve) {
    Curs set;
    set.AddNCur2(Pts({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)}), nullptr, e_p(2), true,
                 -1, 4);
    ASSERT_EQ(set.m_curs[0]->SegCount(), 1);
    ASSERT_TRUE(set.m_curs[0]->IsIhClosedLocked());
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 1);
    CurGroup const& grp = *g.groups[0];
    ASSERT_EQ(grp.outline.CurCount(), 1);
    ASSERT_EQ(grp.innerLoops.CurCount(), 1);
    EXPECT_LT(ShapeGap(set, grp.outline), 1e-9);
    EXPECT_LT(ShapeGap(set, grp.innerLoops), 1e-9);
    EXPECT_EQ(grp.work.CurCount(), 1);
    EXPECT_EQ(grp.SegCount(), 0); // no loop search was needed
}

TEST(CGroups, AxisResolutionAndEmptyInput) {
    Curs set;
    Poly(set, {V3(0, 5, 0), V3(1, 5, 0), V3(1, 5, 1)}, true); // in the plane y = 5
    CGroups g(set, e_PAxisPersp, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 1);
    EXPECT_EQ(g.groups[0]->axis, e_PAxisPosY);
    EXPECT_NEAR(std::abs(Area(*g.groups[0]->innerLoops.m_curs[0], c_planes[1])), 0.5, 1e-9);

    Curs empty;
    CGroups none(empty, e_PAxisNone, c_cGroupsTol);
    EXPECT_EQ(none.groups.Length(), 0);
    CGroups unset(set, static_cast<e_PAxis>(-1), c_cGroupsTol);
    EXPECT_EQ(unset.groups.Length(), 0);
    CGroups bad(set, static_cast<e_PAxis>(9), c_cGroupsTol);
    EXPECT_EQ(bad.groups.Length(), 0);
    // Alloc again appends; earlier groups stay.
    g.Alloc(e_PAxisPosY, c_cGroupsTol);
    EXPECT_EQ(g.groups.Length(), 2);
}

TEST(CGroups, DegenerateCurvesFailCleanly) {
    Curs set;
    set.AddEmptyCur(-1, -1, 4); // no segment: an empty group
    int const p = set.m_pnts.AddPoint(V3(1, 1, 0), 4);
    set.AddEmptyCur(-1, -1, 4); // collapsed onto one point: joined away, an empty group
    set.m_curs[1]->MoveSegBB(new LineSegment<double>(set.m_pnts, p, p), 1);
    Line(set, 0, 0, 1, 0);
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 3);
    int empty = 0;
    for (int i = 0; i < 3; ++i) {
        CurGroup const& grp = *g.groups[i];
        EXPECT_TRUE(grp.allocated);
        if (grp.openCurs.CurCount() + grp.outline.CurCount() + grp.innerLoops.CurCount() == 0)
            ++empty;
    }
    EXPECT_EQ(empty, 2);

    // Tolerance 0 matches no ends: every line of a square stays a group of its own.
    Curs sq;
    Line(sq, 0, 0, 1, 0);
    Line(sq, 1, 0, 1, 1);
    Line(sq, 1, 1, 0, 1);
    Line(sq, 0, 1, 0, 0);
    CGroups g0(sq, e_PAxisPosZ, 0.0);
    ASSERT_EQ(g0.groups.Length(), 4);
    EXPECT_EQ(TotalLoops(g0), 0);
}

TEST(CGroups, HoleLoopPicksTraceBackToSourceSegments) {
    Curs set;
    Line(set, 0, 0, 1, 0);
    Line(set, 1, 0, 2, 0);
    Line(set, 2, 0, 2, 1);
    Line(set, 2, 1, 1, 1);
    Line(set, 1, 1, 0, 1);
    Line(set, 0, 1, 0, 0);
    Line(set, 1, 0, 1, 1); // the shared edge, curve 6
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(TotalLoops(g), 2);
    Container<GeomPick<double>> picks;
    CurPick<double> shared(6, 0, -1, c_pick_unset<double>);
    EXPECT_TRUE(g.CalculateHoleLoop(picks, &shared));
    ASSERT_EQ(picks.Length(), 8);
    int sharedHits = 0;
    for (int i = 0; i < picks.Length(); ++i) {
        auto const& p = static_cast<CurPick<double> const&>(*picks[i]);
        EXPECT_EQ(p.m_edg, 0);
        EXPECT_EQ(p.m_edgPnt, 0);
        EXPECT_FALSE(p.IsEdgT());
        ASSERT_GE(p.m_item, 0);
        ASSERT_LT(p.m_item, 7);
        if (p.m_item == 6) ++sharedHits;
    }
    EXPECT_EQ(sharedHits, 2);
    Container<GeomPick<double>> one;
    CurPick<double> side(0, 0, -1, c_pick_unset<double>);
    EXPECT_TRUE(g.CalculateHoleLoop(one, &side));
    EXPECT_EQ(one.Length(), 4);
    EXPECT_FALSE(g.CalculateHoleLoop(one, nullptr));
    CurPick<double> noSeg(0, -1, -1, c_pick_unset<double>);
    EXPECT_FALSE(g.CalculateHoleLoop(one, &noSeg));
    EXPECT_EQ(one.Length(), 4);
}

// A polygon whose radii are jittered (about half its corners reflex: its sides stand across the
// ring, each side's box overlapping those of many others), drawn as lines with a chord between
// two opposite corners. In every principal plane, turned, moved and with the lines listed from
// another corner (every third one drawn backwards), the group's outline walks every side once
// and encloses the polygon's area, and the chord cuts it into the two regions on either side.
struct JitteredRegionsCase {
    int plane;
    double turn;
    double moveU;
    double moveV;
    int start;
};

TEST(CGroups, JitteredPolygonWithChordTheSameTurnedMovedAndStartedElsewhere) {
    int const n = 1200;
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    std::vector<double> radius(static_cast<std::size_t>(n));
    for (double& r : radius) r = 5 * (1 + jitter(rng));
    JitteredRegionsCase const cases[] = {
        {0, 0.0, 0.0, 0.0, 0},       {1, 0.0, 0.0, 0.0, 0},        {2, 0.0, 0.0, 0.0, 0},
        {0, 0.9, 0.0, 0.0, 0},       {0, 0.0, -321.5, 77.25, 0},   {0, 0.0, 0.0, 0.0, 451},
        {1, -1.7, 60.0, -8.5, 1199}, {2, 2.6, 4.0e3, -4.0e3, 600},
    };
    for (JitteredRegionsCase const& tc : cases) {
        SCOPED_TRACE(testing::Message()
                     << "plane " << tc.plane << " turn " << tc.turn << " start " << tc.start);
        Plane const& pl = c_planes[tc.plane];
        auto corner = [&](int i) {
            i %= n;
            double const a = 2 * std::numbers::pi * i / n + tc.turn;
            double const r = radius[std::size_t(i)];
            return V3(tc.moveU + r * std::cos(a), tc.moveV + r * std::sin(a), 0);
        };
        // The shoelace areas of the polygon and of the part from corner 0 to corner n / 2.
        auto area = [&](int from, int to) {
            double a2 = 0;
            for (int k = from; k < to; ++k)
                a2 += corner(k).x * corner(k + 1).y - corner(k + 1).x * corner(k).y;
            a2 += corner(to).x * corner(from).y - corner(from).x * corner(to).y;
            return a2 / 2;
        };
        double const whole = area(0, n);
        double const half = area(0, n / 2);
        // The sampled areas round in the products of coordinates that far from the origin.
        double const scale = std::fabs(tc.moveU) + std::fabs(tc.moveV) + 6;
        double const tolA = 1e-9 * std::fabs(whole) + 1e-15 * n * scale * scale;
        Curs set;
        for (int m = 0; m < n; ++m) {
            int const k = (tc.start + m) % n;
            V3 const a = corner(k);
            V3 const b = corner(k + 1);
            if (m % 3 == 2)
                set.AddLine(b, a, -1, n + 1);
            else
                set.AddLine(a, b, -1, n + 1);
        }
        set.AddLine(corner(0), corner(n / 2), -1, n + 1);
        ToPlane(set, pl);
        CGroups g(set, c_axisOf[tc.plane], c_cGroupsTol);
        ASSERT_EQ(g.groups.Length(), 1);
        CurGroup const& grp = *g.groups[0];
        ASSERT_EQ(grp.outline.CurCount(), 1);
        Cur const& outline = *grp.outline.m_curs[0];
        EXPECT_EQ(outline.SegCount(), n);
        EXPECT_TRUE(outline.m_closed);
        EXPECT_NEAR(std::fabs(Area(outline, pl)), std::fabs(whole), tolA);
        ASSERT_EQ(grp.innerLoops.CurCount(), 2);
        double const a0 = std::fabs(Area(*grp.innerLoops.m_curs[0], pl));
        double const a1 = std::fabs(Area(*grp.innerLoops.m_curs[1], pl));
        double const other = std::fabs(whole) - std::fabs(half);
        EXPECT_NEAR(std::min(a0, a1), std::min(std::fabs(half), other), tolA);
        EXPECT_NEAR(std::max(a0, a1), std::max(std::fabs(half), other), tolA);
        for (int l = 0; l < 2; ++l) {
            Cur const& loop = *grp.innerLoops.m_curs[l];
            EXPECT_EQ(loop.SegCount(), n / 2 + 1);
            EXPECT_TRUE(loop.m_closed);
            EXPECT_TRUE(Chained(loop));
        }
    }
}

TEST(CGroups, CopyKeepsResultsOnly) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, true);
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 1);
    CurGroup copy(*g.groups[0]);
    EXPECT_TRUE(copy.allocated);
    EXPECT_EQ(copy.axis, e_PAxisPosZ);
    EXPECT_EQ(copy.outline.CurCount(), 1);
    EXPECT_EQ(copy.innerLoops.CurCount(), 1);
    EXPECT_EQ(copy.work.CurCount(), 0);
    EXPECT_LT(ShapeGap(copy.innerLoops, g.groups[0]->innerLoops), 1e-12);
    copy.Reset();
    EXPECT_FALSE(copy.allocated);
    EXPECT_EQ(copy.innerLoops.CurCount(), 0);
}

TEST(CGroups, ValEqualityOnACircle) {
    double const loop = 6.283185307179586;
    double const deg = 0.017453292519943295;
    struct Case {
        double d;
        double c;
        bool equal;
    } const cases[] = {
        {1.0, 1.0 + 0.5 * deg, true}, {1.0, 1.0 + 2 * deg, false},  {0.001, loop - 0.001, true},
        {loop - 0.001, 0.001, true},  {0.0, loop - 2 * deg, false}, {3.0, 3.0 - deg, true},
    };
    for (Case const& k : cases) {
        Val<double> const a(k.d);
        Val<double> const b(k.c);
        EXPECT_EQ(a.IsEqualThreshLoop(b, loop, deg), k.equal) << k.d << " " << k.c;
    }
}

// ---- Bounds of the walks
// ---------------------------------------------------------------------------

TEST(CGroups, QueueGrowsLinearlyOnALargeComb) {
    // A comb: a long spine with n teeth, every tooth a dangling line. The queue of loop starts
    // must stay linear in the segment count (storage included).
    Curs set;
    int const teeth = 300;
    for (int i = 0; i < teeth; ++i) {
        Line(set, i, 0, i + 1, 0);
        Line(set, i + 1, 0, i + 1, 1);
    }
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 1);
    CurGroup const& grp = *g.groups[0];
    int const n = grp.SegCount();
    EXPECT_EQ(n, 2 * teeth);
    EXPECT_LE(grp.startSeg.queue.Length(), 3 * n + 1);
    EXPECT_LE(grp.startSeg.queue.Capacity(), 4 * n + 16);
    ASSERT_EQ(grp.outline.CurCount(), 1);
    EXPECT_EQ(grp.outline.m_curs[0]->SegCount(), 2 * n); // every segment there and back
    EXPECT_EQ(grp.innerLoops.CurCount(), 0);
}

TEST(CGroups, GridOfCellsGivesOneLoopPerCell) {
    // A k x k grid of unit cells drawn as full-length lines split at every crossing.
    int const k = 6;
    Curs set;
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j < k; ++j) {
            Line(set, j, i, j + 1, i);
            Line(set, i, j, i, j + 1);
        }
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    ASSERT_EQ(g.groups.Length(), 1);
    CurGroup const& grp = *g.groups[0];
    ASSERT_EQ(grp.outline.CurCount(), 1);
    EXPECT_NEAR(Area(*grp.outline.m_curs[0], c_planes[0]), k * k, 1e-9);
    ASSERT_EQ(grp.innerLoops.CurCount(), k * k);
    for (int l = 0; l < k * k; ++l) {
        EXPECT_EQ(grp.innerLoops.m_curs[l]->SegCount(), 4);
        EXPECT_NEAR(Area(*grp.innerLoops.m_curs[l], c_planes[0]), 1.0, 1e-9);
    }
}

TEST(CGroups, MalformedNetworksEnd) {
    // Overlapping duplicates that Join cannot remove (two different arcs over the same ends),
    // a star of many lines at one point, and a self-touching loop: every walk stays bounded.
    Curs set;
    set.AddArc(V3(0, 0, 0), V3(0.5, 0.5, 0), V3(1, 0, 0), -1, 4);
    set.AddArc(V3(0, 0, 0), V3(0.5, 0.5 + 1e-9, 0), V3(1, 0, 0), -1, 4);
    Line(set, 0, 0, 1, 0);
    Line(set, 1, 0, 1, 0);
    for (int s = 0; s < 12; ++s) {
        double const a = 2 * std::numbers::pi * s / 12;
        Line(set, 1, 0, 1 + std::cos(a), std::sin(a));
    }
    Poly(set, {V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0), V3(5, 0, 0), V3(4, 1, 0), V3(4, 0, 0)},
         false);
    CGroups g(set, e_PAxisPosZ, c_cGroupsTol);
    EXPECT_GE(g.groups.Length(), 1);
    for (int i = 0; i < g.groups.Length(); ++i) {
        CurGroup const& grp = *g.groups[i];
        int const n = grp.SegCount();
        if (grp.outline.CurCount() > 0) {
            EXPECT_LE(grp.outline.m_curs[0]->SegCount(), 2 * n);
        }
        EXPECT_LE(grp.innerLoops.CurCount(), 2 * n);
        for (int l = 0; l < grp.innerLoops.CurCount(); ++l)
            EXPECT_LE(grp.innerLoops.m_curs[l]->SegCount(), 2 * n + 1);
    }
}

// ---- Gathering: the same groups as a plain scan ------------------------------------------------

// The groups as a scan of the pending list gathers them, starting again at the list's start
// after every curve it takes (taken entries replaced by the list's last): per group, the
// curves in the order they entered it; an empty group for an invalid first curve.
std::vector<std::vector<int>> ScanGroups(Curs const& set, double tol) {
    std::vector<int> pending;
    for (int i = 0; i < set.CurCount(); ++i) pending.push_back(i);
    std::vector<std::vector<int>> groups;
    while (!pending.empty()) {
        std::vector<int> group;
        auto const take = [&pending, &group](size_t j, bool keep) {
            if (keep) group.push_back(pending[j]);
            pending[j] = pending.back();
            pending.pop_back();
        };
        Cur const* f = set.m_curs[pending[0]];
        if (f == nullptr || !f->IsValidCount()) {
            take(0, false);
            groups.push_back(group);
            continue;
        }
        take(0, true);
        BBox<double> box = f->m_box;
        for (size_t j = 0; j < pending.size();) {
            Cur const* c = set.m_curs[pending[j]];
            bool joined = false;
            if (c != nullptr && c->IsValidCount() && box.IsBoxOverlap(c->m_box, tol))
                for (size_t k = 0; k < group.size() && !joined; ++k)
                    joined = c->IsCurSegEndsConnectBB(*set.m_curs[group[k]], tol);
            if (!joined) {
                ++j;
                continue;
            }
            box.AddBox(c->m_box);
            take(j, true);
            j = 0;
        }
        groups.push_back(group);
    }
    return groups;
}

// Every curve of a set: closed flag, and per segment its id and sampled points.
std::vector<double> Signature(Curs const& set) {
    std::vector<double> out;
    for (int i = 0; i < set.CurCount(); ++i) {
        Cur const& c = *set.m_curs[i];
        out.push_back(c.IsIhClosedLocked());
        for (int j = 0; j < c.SegCount(); ++j) out.push_back(c.Seg()[j]->m_id);
        std::vector<V3> pts;
        SampleCur(c, 4, pts);
        for (V3 const& p : pts) out.insert(out.end(), {p.x, p.y, p.z});
        out.push_back(-1e300); // curve separator
    }
    return out;
}

// The groups of set, built, against the scan's groups, each given its curves in the scan's
// order and left to find its loops.
// With a tolerance of 0 no two points coincide and no loop is found.
void ExpectGroupsAsScanned(Curs& set, e_PAxis axis, double tol, char const* what) {
    CGroups g(set, axis, tol);
    auto const scanned = ScanGroups(set, tol);
    ASSERT_EQ(g.groups.Length(), static_cast<int>(scanned.size())) << what;
    int loops = 0;
    for (size_t i = 0; i < scanned.size(); ++i) {
        CurGroup ref;
        ref.axis = axis;
        for (int c : scanned[i]) ref.work.AddCurEx(ref.work.m_pnts, *set.m_curs[c], 4);
        ref.AllocLoops(tol);
        CurGroup const& got = *g.groups[static_cast<int>(i)];
        EXPECT_EQ(Signature(got.openCurs), Signature(ref.openCurs)) << what << " group " << i;
        EXPECT_EQ(Signature(got.outline), Signature(ref.outline)) << what << " group " << i;
        EXPECT_EQ(Signature(got.innerLoops), Signature(ref.innerLoops)) << what << " group " << i;
        loops += got.innerLoops.CurCount();
    }
    EXPECT_EQ(loops > 0, tol > 0) << what;
}

TEST(CGroups, ManyCurvesGroupAsAPlainScanGroupsThem) {
    std::mt19937 rng(2024);
    // A grid of cells drawn as single lines, squares of four lines apart from it, closed
    // squares with a hole, and zigzag polylines with lines hanging from their inner joints;
    // all in shuffled order.
    auto const build = [&rng](Curs& set, Plane const& pl) {
        std::vector<std::function<void()>> adds;
        int const cells = 8;
        for (int i = 0; i <= cells; ++i)
            for (int j = 0; j < cells; ++j) {
                adds.push_back([&set, i, j] { Line(set, i, j, i, j + 1); });
                adds.push_back([&set, i, j] { Line(set, j, i, j + 1, i); });
            }
        for (int k = 0; k < 30; ++k) {
            double const x = 20 + 3 * (k % 6);
            double const y = 3 * (k / 6);
            adds.push_back([&set, x, y] { Line(set, x, y, x + 2, y); });
            adds.push_back([&set, x, y] { Line(set, x + 2, y, x + 2, y + 2); });
            adds.push_back([&set, x, y] { Line(set, x + 2, y + 2, x, y + 2); });
            adds.push_back([&set, x, y] { Line(set, x, y + 2, x, y); });
        }
        for (int k = 0; k < 20; ++k) {
            double const x = 3 * (k % 5);
            double const y = -20 + 3 * (k / 5);
            adds.push_back([&set, x, y] {
                Poly(set, {V3(x, y, 0), V3(x + 2, y, 0), V3(x + 2, y + 2, 0), V3(x, y + 2, 0)},
                     true);
            });
            adds.push_back([&set, x, y] {
                Poly(set,
                     {V3(x + 0.5, y + 0.5, 0), V3(x + 1.5, y + 0.5, 0), V3(x + 1.5, y + 1.5, 0),
                      V3(x + 0.5, y + 1.5, 0)},
                     true);
            });
        }
        for (int k = 0; k < 10; ++k) {
            double const y = 30 + 4 * k;
            adds.push_back([&set, y] {
                Poly(set, {V3(0, y, 0), V3(1, y + 1, 0), V3(2, y, 0), V3(3, y + 1, 0)}, false);
            });
            adds.push_back([&set, y] { Line(set, 1, y + 1, 1, y + 3); });
            adds.push_back([&set, y] { Line(set, 2, y, 2, y + 2); });
            adds.push_back([&set, y] { Line(set, 1, y + 3, 2, y + 2); });
        }
        std::shuffle(adds.begin(), adds.end(), rng);
        for (auto const& add : adds) add();
        ToPlane(set, pl);
    };
    for (int k = 0; k < 3; ++k) {
        Curs set;
        build(set, c_planes[k]);
        ASSERT_GT(set.CurCount(), 300);
        ExpectGroupsAsScanned(set, c_axisOf[k], c_cGroupsTol, "shuffled drawing");
    }
    // Ends that meet only within a looser tolerance; and none that meet with none at all.
    Curs loose;
    build(loose, c_planes[0]);
    for (int p = 0; p < loose.m_pnts.Length(); ++p)
        loose.m_pnts.m_pnts[p].m_pos.x += 0.01 * ((p * 7919) % 5) / 5.0;
    loose.RefreshP();
    ExpectGroupsAsScanned(loose, e_PAxisPosZ, 0.02, "loose ends");
    Curs tight;
    build(tight, c_planes[0]);
    ExpectGroupsAsScanned(tight, e_PAxisPosZ, 0.0, "no tolerance");
}

} // namespace

// ---- The direct walk round one simple closed curve ----------------------------------------------

namespace {

// Two sets equal exactly: their stores point by point, their curves segment by segment (kind,
// control points with their stored indices and positions), closed flags and colours.
void ExpectSameSet(Curs const& a, Curs const& b, char const* what) {
    ASSERT_EQ(a.m_pnts.Length(), b.m_pnts.Length()) << what;
    for (int k = 0; k < a.m_pnts.Length(); ++k)
        EXPECT_EQ(a.m_pnts.m_pnts[k].m_pos, b.m_pnts.m_pnts[k].m_pos) << what << " point " << k;
    ASSERT_EQ(a.CurCount(), b.CurCount()) << what;
    for (int c = 0; c < a.CurCount(); ++c) {
        Cur const& x = *a.m_curs[c];
        Cur const& y = *b.m_curs[c];
        EXPECT_EQ(x.m_closed, y.m_closed) << what;
        EXPECT_EQ(x.SketchColor(), y.SketchColor()) << what;
        ASSERT_EQ(x.SegCount(), y.SegCount()) << what;
        for (int s = 0; s < x.SegCount(); ++s) {
            BaseSegment<double> const& p = *x.Seg()[s];
            BaseSegment<double> const& q = *y.Seg()[s];
            ASSERT_EQ(p.SegType(), q.SegType()) << what << " segment " << s;
            ASSERT_EQ(p.Count(), q.Count()) << what << " segment " << s;
            for (int j = 0; j < p.Count(); ++j) {
                EXPECT_EQ(p.Pnt(j), q.Pnt(j)) << what << " segment " << s << " cp " << j;
                EXPECT_EQ(p.PC(j).CalcCp(), q.PC(j).CalcCp()) << what << " segment " << s;
            }
        }
    }
}

// The one group of set's curves, the simple closed curve walked directly or searched as any
// other group.
void OneGroup(Curs& set, e_PAxis axis, bool walkAlways, CurGroup& g) {
    DynamicArray<int> pending(set.CurCount());
    for (int i = 0; i < set.CurCount(); ++i) pending[i] = i;
    PendingCurs index(pending, set.m_curs, c_cGroupsTol);
    g.walkAlways = walkAlways;
    g.Alloc(index, axis, c_cGroupsTol);
}

// A closed outline of n corners about (cx, cy), radii jittered by a seeded generator, from the
// corner first, anticlockwise or not, turned by angle; with arc, one side is an arc bulging
// out; with doubled, corner 1 is drawn twice (a line of no length, which the join drops); with
// pinched, corner n / 2 moves to within a third of the tolerance of corner 0 (the join welds
// them: no simple curve).
struct SimpleLoopCase {
    char const* name;
    int n;
    double jitter;
    int first;
    bool acw;
    double angle;
    double cx;
    double cy;
    bool arc;
    bool doubled = false;
    bool pinched = false;
};

void BuildLoop(Curs& set, SimpleLoopCase const& tc, Plane const& pl) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-tc.jitter, tc.jitter);
    std::vector<V3> corners;
    for (int k = 0; k < tc.n; ++k) {
        double const a = 2 * std::numbers::pi * k / tc.n * (tc.acw ? 1 : -1) + tc.angle;
        double const r = 2 * (1 + d(rng));
        corners.push_back(V3(tc.cx + r * std::cos(a), tc.cy + r * std::sin(a), 0));
    }
    if (tc.pinched) corners[tc.n / 2] = corners[0] + V3(c_cGroupsTol / 3, 0, 0);
    if (tc.doubled) corners.insert(corners.begin() + 1, corners[1]);
    std::rotate(corners.begin(), corners.begin() + tc.first % tc.n, corners.end());
    if (!tc.arc) {
        Poly(set, corners, true);
    } else {
        // The open pieces join into one closed curve within the group.
        V3 const a = corners.back();
        V3 const b = corners.front();
        V3 const mid = (a + b) * 0.5;
        // Outwards: right of the side from a to b for an anticlockwise outline.
        V3 const d = b - a;
        V3 const out = (tc.acw ? V3(d.y, -d.x, 0) : V3(-d.y, d.x, 0)) * 0.2;
        Poly(set, corners, false);
        set.AddArc(a, mid + out, b, -1, 4);
    }
    ToPlane(set, pl);
}

// The one group of the case's loop in plane k, walked directly where it can be (direct) and
// searched as any other group (searched); the groups keep copies of the curves they use.
void BothWays(SimpleLoopCase const& tc, int k, CurGroup& direct, CurGroup& searched) {
    Curs a;
    Curs b;
    BuildLoop(a, tc, c_planes[k]);
    BuildLoop(b, tc, c_planes[k]);
    OneGroup(a, c_axisOf[k], false, direct);
    OneGroup(b, c_axisOf[k], true, searched);
}

} // namespace

TEST(CGroups, SimpleClosedCurveWalkedDirectlyEqualsTheSearch) {
    SimpleLoopCase const cases[] = {
        {"triangle", 3, 0.0, 0, true, 0.0, 0.0, 0.0, false},
        {"square turned", 4, 0.0, 1, true, 0.3, 1.0, -2.0, false},
        {"jittered", 200, 0.05, 0, true, 0.0, 0.0, 0.0, false},
        {"jittered clockwise", 200, 0.05, 0, false, 0.0, 0.0, 0.0, false},
        {"jittered from corner 77", 200, 0.05, 77, true, 0.0, 0.0, 0.0, false},
        {"jittered turned and moved", 200, 0.05, 13, true, 1.1, 40.0, -7.0, false},
        {"strongly jittered", 300, 0.4, 5, true, 0.2, 0.0, 0.0, false},
        {"arc side", 12, 0.05, 3, true, 0.0, 0.0, 0.0, true},
        {"arc side clockwise", 12, 0.05, 3, false, 0.5, 3.0, 3.0, true},
        {"two pieces", 2, 0.0, 0, true, 0.0, 0.0, 0.0, true},
        {"corner doubled", 40, 0.05, 3, true, 0.0, 0.0, 0.0, false, true},
        {"corner doubled, arc side", 40, 0.05, 3, false, 0.0, 0.0, 0.0, true, true},
    };
    for (SimpleLoopCase const& tc : cases) {
        for (int k = 0; k < 3; ++k) {
            CurGroup direct;
            CurGroup searched;
            BothWays(tc, k, direct, searched);
            // The direct walk was taken (no working segments), the search was not.
            EXPECT_EQ(direct.SegCount(), 0) << tc.name;
            EXPECT_GT(searched.SegCount(), 0) << tc.name;
            ASSERT_EQ(searched.outline.CurCount(), 1) << tc.name;
            ASSERT_EQ(searched.innerLoops.CurCount(), 1) << tc.name;
            ExpectSameSet(direct.outline, searched.outline, tc.name);
            ExpectSameSet(direct.innerLoops, searched.innerLoops, tc.name);
            ExpectSameSet(direct.openCurs, searched.openCurs, tc.name);
            // Both walks run anticlockwise in the plane, whichever way the curve was drawn.
            EXPECT_GT(Area(*direct.innerLoops.m_curs[0], c_planes[k]), 0) << tc.name;
            EXPECT_GT(Area(*direct.outline.m_curs[0], c_planes[k]), 0) << tc.name;
        }
    }
}

TEST(CGroups, CurveThatTouchesItselfIsSearched) {
    // Two corners of the outline within tol: the join welds them, and the search finds the two
    // lobes, as it does without the direct walk.
    SimpleLoopCase const tc{"pinched", 40, 0.05, 3, true, 0.0, 0.0, 0.0, false, false, true};
    for (int k = 0; k < 3; ++k) {
        CurGroup direct;
        CurGroup searched;
        BothWays(tc, k, direct, searched);
        EXPECT_GT(direct.SegCount(), 0);
        EXPECT_EQ(direct.innerLoops.CurCount(), 2);
        ExpectSameSet(direct.outline, searched.outline, tc.name);
        ExpectSameSet(direct.innerLoops, searched.innerLoops, tc.name);
        double lobes = 0;
        for (int l = 0; l < direct.innerLoops.CurCount(); ++l)
            lobes += Area(*direct.innerLoops.m_curs[l], c_planes[k]);
        EXPECT_NEAR(lobes, Area(*direct.outline.m_curs[0], c_planes[k]), 1e-9);
    }
}

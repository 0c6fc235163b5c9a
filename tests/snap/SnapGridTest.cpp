// The geometry of the grid, ruler, projection and constraint snaps: step rounding (halves away
// from zero, no overflow, zero steps off), grid nodes in a work plane, the cut axis and the
// crossings seen along it, ruler parameters in both modes, ruler positions on projection rays,
// the constraint fall-back with and without the grid, and the segments and directions that
// picks name in an engine's model.

#include "../support/MemElements.h"

#include "geom/elem/GeomPick.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"
#include "snap/SnapGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double c_snap_grid_tol = 1e-9;

void SnapGridExpectNear3(Vec3<double> const& a, Vec3<double> const& b,
                         double tol = c_snap_grid_tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

CSys<double> GridTestFrame() {
    return CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0)};
}

} // namespace

TEST(SnapGrid, StepRoundTable) {
    struct Case {
        double x;
        double step;
        double want;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    Case const cases[] = {
        {0.5, 1.0, 1.0},    {-0.5, 1.0, -1.0}, {2.4, 1.0, 2.0},    {2.6, 1.0, 3.0},
        {-2.6, 1.0, -3.0},  {0.0, 1.0, 0.0},   {0.26, 0.1, 0.3},   {-0.26, 0.1, -0.3},
        {0.74, 0.25, 0.75}, {7.3, 0.0, 7.3},   {7.3, -2.0, 7.3},   {7.3, nan, 7.3},
        {1.49, 0.5, 1.5},   {0.24, 0.5, 0.0},  {-0.25, 0.5, -0.5},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(SnapGrid::StepRound(c.x, c.step), c.want, 1e-12) << c.x << " / " << c.step;
}

TEST(SnapGrid, StepRoundFarFromTheOriginDoesNotOverflow) {
    // 1e12 over a step of 0.05 is 2e13 steps: far beyond a 32-bit count.
    double const x = 1e12 + 0.41;
    double const r = SnapGrid::StepRound(x, 0.05);
    EXPECT_NEAR(r, x, 0.025 + 1e-3);
    EXPECT_NEAR(std::remainder(r, 0.05), 0.0, 1e-3);
    EXPECT_NEAR(SnapGrid::StepRound(-x, 0.05), -r, 1e-3);
    // A value that is not finite passes through.
    EXPECT_TRUE(std::isinf(SnapGrid::StepRound(std::numeric_limits<double>::infinity(), 1.0)));
}

TEST(SnapGrid, GridNodeRoundsAllThreeCoordinatesInThePlane) {
    CSys<double> const cs = GridTestFrame();
    SnapGridExpectNear3(SnapGrid::GridNode(cs, Vec3<double>(0.5, -0.5, 2.4), 1.0),
                        Vec3<double>(1, -1, 2));
    // The first two only: the height stays.
    SnapGridExpectNear3(SnapGrid::GridNodeXY(cs, Vec3<double>(0.5, -0.5, 2.4), 1.0),
                        Vec3<double>(1, -1, 2.4));
    // A moved and turned plane: i = +Y, j = +Z, k = +X, origin (10, 20, 30).
    CSys<double> const turned{Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), Vec3<double>(1, 0, 0),
                              Vec3<double>(10, 20, 30)};
    SnapGridExpectNear3(SnapGrid::GridNode(turned, Vec3<double>(10.3, 20.6, 29.2), 0.5),
                        Vec3<double>(10.5, 20.5, 29.0));
    // A zero grid value leaves the point where it is.
    SnapGridExpectNear3(SnapGrid::GridNode(cs, Vec3<double>(0.3, 0.7, 0.1), 0.0),
                        Vec3<double>(0.3, 0.7, 0.1));
}

TEST(SnapGrid, CutAxisTable) {
    struct Case {
        int pAxis;
        Vec3<double> k;
        int want;
    };
    Case const cases[] = {
        {0, Vec3<double>(0, 0, 1), 0},        {4, Vec3<double>(0, 0, 1), 4},
        {6, Vec3<double>(0, 0, 1), 2},        {7, Vec3<double>(0.9, 0.1, 0.1), 0},
        {6, Vec3<double>(0.2, -0.9, 0.1), 1}, {6, Vec3<double>(1, 1, 0), 1},
        {6, Vec3<double>(1, 1, -1), 2},       {6, Vec3<double>(0, 0, 0), 2},
    };
    for (Case const& c : cases) EXPECT_EQ(SnapGrid::CutAxis(c.pAxis, c.k), c.want) << c.pAxis;
    int u = -1;
    int v = -1;
    SnapGrid::CutCoords(u, v, 3);
    EXPECT_EQ(u, 2);
    EXPECT_EQ(v, 1);
    SnapGrid::CutCoords(u, v, 1);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 2);
    SnapGrid::CutCoords(u, v, 5);
    EXPECT_EQ(u, 0);
    EXPECT_EQ(v, 1);
}

TEST(SnapGrid, CrossLinesIgnoresTheCutAxis) {
    // Two lines that miss each other in space but cross as seen along z.
    BRay<double> const a(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));
    BRay<double> const b(Vec3<double>(3, -2, 5), Vec3<double>(0, 1, 0));
    Vec3<double> out(0, 0, 0);
    ASSERT_TRUE(SnapGrid::CrossLines(out, a, b, 2, 1e-10));
    SnapGridExpectNear3(out, Vec3<double>(3, 0, 0)); // the point on the first line
    // Seen along y the two are parallel.
    EXPECT_FALSE(SnapGrid::CrossLines(out, a, b, 1, 1e-10));
    // A nearly parallel pair within the tolerance is refused.
    BRay<double> const c(Vec3<double>(0, 1, 0), Vec3<double>(1, 1e-12, 0));
    EXPECT_FALSE(SnapGrid::CrossLines(out, a, c, 2, 1e-10));
}

TEST(SnapGrid, ViewComparisonAndMoves) {
    Vec3<double> const a(1, 2, 3);
    Vec3<double> const b(1, 2, 9);
    EXPECT_TRUE(SnapGrid::IsSameInView(a, b, 2));  // the depth is z
    EXPECT_FALSE(SnapGrid::IsSameInView(a, b, 0)); // the depth is x, z differs
    EXPECT_FALSE(SnapGrid::IsSameInView(a, b, 6));
    EXPECT_TRUE(SnapGrid::IsSameInView(a, a, 6));
    Vec3<double> pos(0, 0, 7);
    SnapGrid::MovePos(pos, Vec3<double>(4, 5, 6), 5);
    SnapGridExpectNear3(pos, Vec3<double>(4, 5, 7));
    SnapGrid::MovePos(pos, Vec3<double>(4, 5, 6), 7);
    SnapGridExpectNear3(pos, Vec3<double>(4, 5, 6));
}

TEST(SnapGrid, RulerParametersOnASegment) {
    LineSegment<double> const unit(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));
    // Absolute 0.1 from the start: a pick at 0.26 of the length lands at 0.3.
    EXPECT_NEAR(SnapGrid::RulerAbsT(unit, 0.26, false, 0.1), 0.3, 1e-9);
    // Step 0.3: from the start 0.4 gives 0.3, from the end (0.6 away) it stays at 0.4.
    EXPECT_NEAR(SnapGrid::RulerAbsT(unit, 0.4, false, 0.3), 0.3, 1e-9);
    EXPECT_NEAR(SnapGrid::RulerAbsT(unit, 0.4, true, 0.3), 0.4, 1e-9);
    // A step that would pass the end stays on the segment.
    EXPECT_NEAR(SnapGrid::RulerAbsT(unit, 0.95, false, 0.3), 0.9, 1e-9);
    // An off step leaves the parameter.
    EXPECT_NEAR(SnapGrid::RulerAbsT(unit, 0.26, false, 0.0), 0.26, 1e-12);
    // Relative on a segment of length 2 with 4 divisions: length 0.6 rounds to 0.5.
    LineSegment<double> const two(Vec3<double>(0, 0, 0), Vec3<double>(0, 2, 0));
    EXPECT_NEAR(SnapGrid::RulerRelSegT(two, 0.3, 4), 0.25, 1e-9);
    EXPECT_NEAR(SnapGrid::RulerRelSegT(two, 0.3, 0), 0.3, 1e-12);
}

TEST(SnapGrid, RulerRelativeOnAnEdgeTable) {
    struct Case {
        double t;
        int n;
        double want;
    };
    Case const cases[] = {
        {0.13, 4, 0.25}, {0.12, 4, 0.0}, {0.99, 4, 1.0},  {0.125, 4, 0.25},
        {0.5, 1, 1.0},   {0.49, 1, 0.0}, {0.37, 0, 0.37}, {0.37, -3, 0.37},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(SnapGrid::RulerRelEdgeT(c.t, c.n), c.want, 1e-12) << c.t << " n " << c.n;
}

TEST(SnapGrid, ProjectionRulerFlattensInAxisViews) {
    BRay<double> const ray(Vec3<double>(0, 0, 5), Vec3<double>(1, 0, 0));
    Vec3<double> out(0, 0, 0);
    ASSERT_TRUE(SnapGrid::ProjRulerPos(out, ray, Vec3<double>(0.26, 3, 7), 2, 0.1));
    SnapGridExpectNear3(out, Vec3<double>(0.3, 0, 5));
    // Perspective measures in space.
    ASSERT_TRUE(SnapGrid::ProjRulerPos(out, ray, Vec3<double>(0.44, 3, 7), 6, 0.2));
    SnapGridExpectNear3(out, Vec3<double>(0.4, 0, 5));
    // A ray along the view direction vanishes in the view.
    BRay<double> const deep(Vec3<double>(1, 1, 0), Vec3<double>(0, 0, 1));
    EXPECT_FALSE(SnapGrid::ProjRulerPos(out, deep, Vec3<double>(1, 1, 3), 2, 0.1));
    EXPECT_FALSE(SnapGrid::ProjRulerPos(out, ray, Vec3<double>(1, 1, 3), 2, 0.0));
}

TEST(SnapGrid, ConstraintPointAndItsGrid) {
    BRay<double> const alongX(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0));
    BRay<double> const eventRay(Vec3<double>(2, 1, 10), Vec3<double>(0, 0, -1));
    SnapGridExpectNear3(SnapGrid::ConstraintPoint(alongX, eventRay, Vec3<double>(0, 0, 0)),
                        Vec3<double>(2, 0, 0));
    // A parallel event ray: the foot of the event point.
    BRay<double> const parallel(Vec3<double>(0, 3, 0), Vec3<double>(1, 0, 0));
    SnapGridExpectNear3(SnapGrid::ConstraintPoint(alongX, parallel, Vec3<double>(4.5, 3, 0)),
                        Vec3<double>(4.5, 0, 0));
    // An event ray all but parallel meets the line some 1e16 along it: the foot of the event
    // point instead, and the line's origin where that foot lies out of range as well.
    BRay<double> const grazing(Vec3<double>(0, 3, 0), Vec3<double>(1, -3e-16, 0));
    Vec3<double> const near = SnapGrid::ConstraintPoint(alongX, grazing, Vec3<double>(4.5, 3, 0));
    SnapGridExpectNear3(near, Vec3<double>(4.5, 0, 0));
    SnapGridExpectNear3(SnapGrid::ConstraintPoint(alongX, grazing, Vec3<double>(4e16, 3, 0)),
                        Vec3<double>(0, 0, 0));

    CSys<double> const cs = GridTestFrame();
    // A ray of slope 1/2; the event point (3, 1.5) has the node (3, 2): the i line y = 2 meets
    // the ray at (4, 2), the j line x = 3 at (3, 1.5), which is nearer.
    BRay<double> const slope(Vec3<double>(0, 0, 0), Vec3<double>(2, 1, 0));
    SnapGridExpectNear3(SnapGrid::ConstraintGridPoint(slope, Vec3<double>(3, 1.5, 0), cs, 1.0, 2),
                        Vec3<double>(3, 1.5, 0));
    SnapGridExpectNear3(SnapGrid::ConstraintGridPoint(slope, Vec3<double>(3.8, 1.9, 0), cs, 1.0, 2),
                        Vec3<double>(4, 2, 0));
    // Along i only the j line is met.
    SnapGridExpectNear3(SnapGrid::ConstraintGridPoint(alongX, Vec3<double>(2.4, 0, 0), cs, 1.0, 2),
                        Vec3<double>(2, 0, 0));
    // A ray along the cut axis meets neither: the point stays.
    BRay<double> const deep(Vec3<double>(0.3, 0.3, 0), Vec3<double>(0, 0, 1));
    SnapGridExpectNear3(SnapGrid::ConstraintGridPoint(deep, Vec3<double>(0.3, 0.3, 4), cs, 1.0, 2),
                        Vec3<double>(0.3, 0.3, 4));
}

TEST(SnapGrid, ProjectionRayOnTheGrid) {
    CSys<double> const cs = GridTestFrame();
    BRay<double> const ray(Vec3<double>(0, 0.5, 0), Vec3<double>(1, 1, 0));
    Vec3<double> out(0, 0, 0);
    // Node (2, 2): i line y = 2 at (1.5, 2), j line x = 2 at (2, 2.5).
    ASSERT_TRUE(
        SnapGrid::ProjGridPos(out, ray, Vec3<double>(2, 2, 0), cs, Vec3<double>(1.6, 2.0, 0), 2));
    SnapGridExpectNear3(out, Vec3<double>(1.5, 2, 0));
    ASSERT_TRUE(
        SnapGrid::ProjGridPos(out, ray, Vec3<double>(2, 2, 0), cs, Vec3<double>(2.1, 2.6, 0), 2));
    SnapGridExpectNear3(out, Vec3<double>(2, 2.5, 0));
    BRay<double> const deep(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 1));
    EXPECT_FALSE(
        SnapGrid::ProjGridPos(out, deep, Vec3<double>(2, 2, 0), cs, Vec3<double>(0, 0, 0), 2));
}

namespace {

// A working object with a closed square curve (0,0)-(2,0)-(2,2)-(0,2) and a triangle polygon.
class SnapGridScene : public ::testing::Test {
protected:
    MemElements m_elems;
    GObj m_obj{m_elems};

    void SetUp() override {
        VectorArray<Vec3<double>, double> sq;
        sq.Add(Vec3<double>(0, 0, 0), 4);
        sq.Add(Vec3<double>(2, 0, 0), 4);
        sq.Add(Vec3<double>(2, 2, 0), 4);
        sq.Add(Vec3<double>(0, 2, 0), 4);
        ASSERT_EQ(m_obj.m_curs.AddPolyLine(sq, true, -1, 4), 0);
        int const a = m_obj.m_polys.m_pnts.AddPoint(Vec3<double>(5, 0, 0), 4);
        int const b = m_obj.m_polys.m_pnts.AddPoint(Vec3<double>(9, 0, 0), 4);
        int const c = m_obj.m_polys.m_pnts.AddPoint(Vec3<double>(5, 3, 0), 4);
        int const idx[3] = {a, b, c};
        ASSERT_TRUE(m_obj.m_polys.AddPol(idx, 3, 4));
    }
};

} // namespace

TEST_F(SnapGridScene, PickSegmentResolvesCurvesAndPolygonEdges) {
    CurPick<double> const onCurve(0, 1, -1, 0.5);
    auto seg = SnapGrid::PickSegment(m_obj, onCurve);
    ASSERT_NE(seg, nullptr);
    Vec3<double> p;
    seg->CalcPnt(p, seg->StartT());
    SnapGridExpectNear3(p, Vec3<double>(2, 0, 0));
    EXPECT_NEAR(seg->CalcLength(), 2.0, 1e-9);

    // Edge 2 of the triangle runs back from the last vertex to the first.
    PolPick<double> const onEdge(0, 0, 2, -1, 0.5, Vec3<double>(0, 0, 0));
    seg = SnapGrid::PickSegment(m_obj, onEdge);
    ASSERT_NE(seg, nullptr);
    seg->CalcPnt(p, seg->StartT());
    SnapGridExpectNear3(p, Vec3<double>(5, 3, 0));
    seg->CalcPnt(p, seg->EndT());
    SnapGridExpectNear3(p, Vec3<double>(5, 0, 0));

    // Indexes that name nothing give nothing.
    EXPECT_EQ(SnapGrid::PickSegment(m_obj, CurPick<double>(3, 0, -1, 0.0)), nullptr);
    EXPECT_EQ(SnapGrid::PickSegment(m_obj, CurPick<double>(0, 9, -1, 0.0)), nullptr);
    EXPECT_EQ(SnapGrid::PickSegment(m_obj, PolPick<double>(0, 0, 7, -1, 0.5, Vec3<double>())),
              nullptr);
    EXPECT_EQ(SnapGrid::PickSegment(m_obj, PntPick<double>(0)), nullptr);
}

TEST_F(SnapGridScene, PickDirectionsFollowTheGeometry) {
    DynamicArray<Vec3<double>> dirs;
    // Inside segment 0 (along +x): one tangent.
    Cur const& cur = *m_obj.m_curs.m_curs[0];
    BaseSegment<double> const& s0 = *cur.Seg()[0];
    SnapGrid::PickDirections(dirs, m_obj, CurPick<double>(0, 0, -1, s0.MidT()),
                             Vec3<double>(1, 0, 0), 6);
    ASSERT_EQ(dirs.Length(), 1);
    SnapGridExpectNear3(dirs[0], Vec3<double>(1, 0, 0));

    // At the start of segment 0 of the closed square: its own start tangent and the end tangent
    // of the last segment (running down -y).
    dirs.Reset();
    SnapGrid::PickDirections(dirs, m_obj, CurPick<double>(0, 0, 0, s0.StartT()),
                             Vec3<double>(0, 0, 0), 6);
    ASSERT_EQ(dirs.Length(), 2);
    SnapGridExpectNear3(dirs[0], Vec3<double>(1, 0, 0));
    SnapGridExpectNear3(dirs[1], Vec3<double>(0, -1, 0));

    // On a triangle edge: towards both of its ends.
    dirs.Reset();
    SnapGrid::PickDirections(dirs, m_obj, PolPick<double>(0, 0, 0, -1, 0.25, Vec3<double>()),
                             Vec3<double>(6, 0, 0), 6);
    ASSERT_EQ(dirs.Length(), 2);
    SnapGridExpectNear3(dirs[0], Vec3<double>(-1, 0, 0));
    SnapGridExpectNear3(dirs[1], Vec3<double>(1, 0, 0));

    // On a vertex: towards its two neighbours; in a side view (along y) the depth is dropped.
    dirs.Reset();
    SnapGrid::PickDirections(dirs, m_obj,
                             PolPick<double>(0, 0, 0, 0, c_pick_unset<double>, Vec3<double>()),
                             Vec3<double>(5, 0, 0), 1);
    ASSERT_EQ(dirs.Length(), 2);
    SnapGridExpectNear3(dirs[0],
                        Vec3<double>(0, 0, 0)); // (5, 3) - (5, 0) flattened along y is zero
    SnapGridExpectNear3(dirs[1], Vec3<double>(1, 0, 0));
}

TEST_F(SnapGridScene, CutLineSegFindsCrossingsOnCurvedAndStraightSegments) {
    // A half circle of radius 1 about the origin from (1, 0) through (0, 1) to (-1, 0).
    int const arc = m_obj.m_curs.AddArc(1.0, 3.14159265358979323846, -1, 4);
    ASSERT_GE(arc, 0);
    Cur const& cur = *m_obj.m_curs.m_curs[arc];
    DynamicArray<Vec3<double>> onSeg;
    DynamicArray<Vec3<double>> onLine;
    // The piece y = 0.5, lifted to z = 3: seen along z it crosses the arc twice.
    for (int s = 0; s < cur.SegCount(); ++s)
        SnapGrid::CutLineSeg(onSeg, onLine, Vec3<double>(-2, 0.5, 3), Vec3<double>(2, 0.5, 3),
                             *cur.Seg()[s], 2, 1e-9);
    ASSERT_EQ(onSeg.Length(), 2);
    double const x = std::sqrt(0.75);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(onSeg[k].y, 0.5, 1e-9);
        EXPECT_NEAR(std::fabs(onSeg[k].x), x, 1e-9);
        EXPECT_NEAR(onSeg[k].z, 0.0, 1e-12); // the point on the arc keeps the arc's depth
        EXPECT_NEAR(onLine[k].z, 3.0, 1e-12);
        EXPECT_NEAR(onLine[k].x, onSeg[k].x, 1e-9);
    }
    // A piece that stops short of the arc finds nothing; seen along y, nothing either.
    onSeg.Reset();
    onLine.Reset();
    for (int s = 0; s < cur.SegCount(); ++s)
        SnapGrid::CutLineSeg(onSeg, onLine, Vec3<double>(-0.5, 0.5, 0), Vec3<double>(0.5, 0.5, 0),
                             *cur.Seg()[s], 2, 1e-9);
    EXPECT_EQ(onSeg.Length(), 0);
    // A straight edge crossed once, and a touch at its end within the tolerance.
    LineSegment<double> const edge(Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0));
    SnapGrid::CutLineSeg(onSeg, onLine, Vec3<double>(1, -1, 0), Vec3<double>(3, 1, 0), edge, 2,
                         1e-9);
    ASSERT_EQ(onSeg.Length(), 1);
    SnapGridExpectNear3(onSeg[0], Vec3<double>(2, 0, 0));
    onSeg.Reset();
    onLine.Reset();
    SnapGrid::CutLineSeg(onSeg, onLine, Vec3<double>(4, 0, 0), Vec3<double>(4, 2, 0), edge, 2,
                         1e-9);
    ASSERT_EQ(onSeg.Length(), 1);
    SnapGridExpectNear3(onSeg[0], Vec3<double>(4, 0, 0));
    // A piece of no length in the cut coordinates gives nothing.
    onSeg.Reset();
    onLine.Reset();
    SnapGrid::CutLineSeg(onSeg, onLine, Vec3<double>(2, 0, 0), Vec3<double>(2, 0, 5), edge, 2,
                         1e-9);
    EXPECT_EQ(onSeg.Length(), 0);
}

TEST_F(SnapGridScene, PickElementSegmentsTakesTheWholeElement) {
    std::vector<std::unique_ptr<BaseSegment<double>>> segs;
    SnapGrid::PickElementSegments(segs, m_obj, CurPick<double>(0, 2, -1, 0.5));
    EXPECT_EQ(segs.size(), 4u);
    double total = 0.0;
    for (auto const& s : segs) total += s->CalcLength();
    EXPECT_NEAR(total, 8.0, 1e-9); // the square's perimeter
    segs.clear();
    SnapGrid::PickElementSegments(segs, m_obj, PolPick<double>(0, 0, 1, -1, 0.5, Vec3<double>()));
    ASSERT_EQ(segs.size(), 3u);
    total = 0.0;
    for (auto const& s : segs) total += s->CalcLength();
    EXPECT_NEAR(total, 4.0 + 5.0 + 3.0, 1e-9);
    segs.clear();
    SnapGrid::PickElementSegments(segs, m_obj, PolPick<double>(4, 0, 1, -1, 0.5, Vec3<double>()));
    EXPECT_TRUE(segs.empty());
}

/*
 * Builds small polygons from a point store and an index list, then checks what the Polygon2D
 * constructor makes of them and what its queries answer. The constructor projects the indexed
 * points into a frame, boxes each edge, and may reverse the caller's index list, so the tests read
 * that list back after construction. The crossing count needs both the points and the edge boxes;
 * the inside test goes by whether such a count is odd, and the inner angles must come out alike
 * for either direction of the outline. The flags before the frame pointer are, in order, record,
 * orient and align; the last argument asks for a clockwise result.
 */
#include "geom/elem/Polygon2D.h"
#include "base/PlanarPolygon.h"
#include "geom/elem/Points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using P3 = Vec3<double>;
using P2 = Vec2<double>;
using Polygon2DPoly = Polygon2D<Points<double>, double>;
using Pts2 = VectorArray<Vec2<double>, double>;
constexpr double kPolygon2DPi = std::numbers::pi;

// A point store holding the given points, and the list 0 .. n-1 over them.
struct Polygon2DFixture {
    Points<double> pts;
    // A polygon made from this list keeps a pointer to it and may reorder it, so the fixture has
    // to outlive the polygon, and a test that needs the original order needs a fresh fixture.
    DynamicArray<int> idx;

    explicit Polygon2DFixture(std::vector<P3> const& ps) {
        // AddPoint returns the index of the new point. The store starts empty, so the indexes run
        // up from 0; the 8 is the growth step of both arrays.
        for (P3 const& p : ps) idx.Add(pts.AddPoint(p, 8), 8);
    }
    std::vector<int> Indexes() const {
        return std::vector<int>(idx.m_buffer, idx.m_buffer + idx.m_length);
    }
};

// The x and y axes leave the coordinates as they are, but k points down although i × j points up.
// An outline that is anticlockwise in x and y therefore has a normal against k, which the align
// test relies on.
CSys<double> const kPolygon2DXY(P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, -1), P3(0, 0, 0));

// Anticlockwise in x and y, starting at the origin. The expected index lists below depend on this
// order.
std::vector<P3> const kPolygon2DSquare = {P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)};

std::vector<P2> Polygon2DPoints2(Polygon2DPoly const& poly) {
    return std::vector<P2>(poly.points.m_buffer, poly.points.m_buffer + poly.points.m_length);
}

void ExpectPolygon2DEdgeBoxes(Polygon2DPoly const& poly) {
    // Edge k runs from point k to point (k + 1) % n, so the last box belongs to the closing edge.
    // For the unit square, edge 3 goes from (0, 1) to (0, 0) and its box is (0, 0) to (0, 1).
    int const n = poly.points.Length();
    ASSERT_EQ(poly.edgeBoxes.Length(), n);
    for (int k = 0; k < n; ++k) {
        P2 const a = poly.points[k], b = poly.points[(k + 1) % n];
        EXPECT_TRUE(poly.edgeBoxes[k].valid);
        EXPECT_EQ(poly.edgeBoxes[k].min, P2(std::min(a.x, b.x), std::min(a.y, b.y))) << k;
        EXPECT_EQ(poly.edgeBoxes[k].max, P2(std::max(a.x, b.x), std::max(a.y, b.y))) << k;
    }
}

// ---- Construction ------------------------------------------------------------------------------

TEST(Polygon2D, TooFewIndexesGiveAnEmptyPolygon) {
    Polygon2DFixture f({P3(0, 0, 0), P3(2, 0, 0)});
    // Two points do not fix a plane, so without a frame there is nothing to project into. The
    // result is empty throughout, with no pointer to the index list either.
    Polygon2DPoly const noFrame(f.pts, f.idx, true, true, false, nullptr, false);
    EXPECT_EQ(noFrame.points.Length(), 0);
    EXPECT_EQ(noFrame.edgeBoxes.Length(), 0);
    EXPECT_FALSE(noFrame.box.valid);
    EXPECT_FALSE(noFrame.orientRecorded);
    EXPECT_EQ(noFrame.indexes, nullptr);
    EXPECT_FALSE(noFrame.IsPntInsidePolygon2D(P2(1, 0), 0.1));
    // An angle of -1 means that there is none. It cannot be mistaken for a real inner angle, which
    // is not negative.
    EXPECT_EQ(noFrame.CalculateInnerAngle(0), -1);

    // With a frame, two points make a polygon of two edges along the same segment.
    Polygon2DPoly const two(f.pts, f.idx, false, false, false, &kPolygon2DXY, false);
    EXPECT_EQ(Polygon2DPoints2(two), (std::vector<P2>{P2(0, 0), P2(2, 0)}));
    ExpectPolygon2DEdgeBoxes(two);
    EXPECT_TRUE(two.edgeBoxes[0].IsBoxOverlap(two.edgeBoxes[1], 0));
    EXPECT_EQ(two.edgeBoxes[0].min, two.edgeBoxes[1].min);
    EXPECT_EQ(two.edgeBoxes[0].max, two.edgeBoxes[1].max);
    // The polygon refers to the caller's own list and holds no copy of it.
    EXPECT_EQ(two.indexes, &f.idx);
    EXPECT_FALSE(two.IsPntInsidePolygon2D(P2(1, 0), 0.001)) << "two edges cross twice";

    // A frame lowers the least number of points from three to two; a single point still gives an
    // empty polygon.
    Polygon2DFixture one({P3(1, 1, 1)});
    Polygon2DPoly const single(one.pts, one.idx, false, false, false, &kPolygon2DXY, false);
    EXPECT_EQ(single.points.Length(), 0);
}

TEST(Polygon2D, ProjectsIntoTheFrame) {
    Polygon2DFixture f(kPolygon2DSquare);
    // With record set and align clear, the direction is only noted in acw; the index list stays as
    // the caller gave it.
    Polygon2DPoly const sq(f.pts, f.idx, true, true, false, &kPolygon2DXY, false);
    EXPECT_EQ(Polygon2DPoints2(sq), (std::vector<P2>{P2(0, 0), P2(1, 0), P2(1, 1), P2(0, 1)}));
    EXPECT_TRUE(sq.orientRecorded);
    EXPECT_TRUE(sq.acw);
    EXPECT_TRUE(sq.box.valid);
    EXPECT_EQ(sq.box.min, P2(0, 0));
    EXPECT_EQ(sq.box.max, P2(1, 1));
    ExpectPolygon2DEdgeBoxes(sq);
    EXPECT_EQ(f.Indexes(), (std::vector<int>{0, 1, 2, 3}));

    // A moved and turned frame: x = (P - o)·i, y = (P - o)·j.
    CSys<double> const turned(P3(0, 1, 0), P3(-1, 0, 0), P3(0, 0, 1), P3(1, 2, 3));
    // For the last point, P - o is (3, 5, 0). Its product with i = (0, 1, 0) is 5 and with j =
    // (-1, 0, 0) is -3, which gives (5, -3).
    Polygon2DFixture g({P3(1, 2, 3), P3(4, 2, 3), P3(4, 7, 3)});
    Polygon2DPoly const tri(g.pts, g.idx, false, false, false, &turned, false);
    EXPECT_EQ(Polygon2DPoints2(tri), (std::vector<P2>{P2(0, 0), P2(0, -3), P2(5, -3)}));
    EXPECT_FALSE(tri.orientRecorded);
}

TEST(Polygon2D, WithoutFrameThePlaneComesFromThePoints) {
    // A triangle in a tilted plane: the projection keeps its edge lengths.
    Polygon2DFixture f({P3(1, 0, 0), P3(1, 3, 4), P3(1, -4, 3)});
    // The constructor picks the axes here, so the test compares edge lengths, not coordinates.
    // They are 5, √50 and 5, and the tolerance allows for rounding in the derived axes.
    Polygon2DPoly const tri(f.pts, f.idx, true, true, false, nullptr, false);
    ASSERT_EQ(tri.points.Length(), 3);
    for (int k = 0; k < 3; ++k) {
        P3 const a = f.pts.m_pnts[k].m_pos, b = f.pts.m_pnts[(k + 1) % 3].m_pos;
        EXPECT_NEAR(tri.points[k].Dist(tri.points[(k + 1) % 3]), a.Dist(b), 1e-12) << k;
    }
    EXPECT_NEAR(tri.points[0].Length(), 0, 1e-12) << "the first point is the origin";
    EXPECT_TRUE(tri.orientRecorded);
}

TEST(Polygon2D, OrientWithoutRecordBringsTheWantedOrientation) {
    {
        Polygon2DFixture f(kPolygon2DSquare);
        Polygon2DPoly const cw(f.pts, f.idx, false, true, true, &kPolygon2DXY, true);
        // The square is anticlockwise and clockwise is asked for, so the whole list is reversed
        // and starts with the former last index. Align, in contrast, keeps the first index in
        // place.
        EXPECT_EQ(f.Indexes(), (std::vector<int>{3, 2, 1, 0}));
        EXPECT_EQ(Polygon2DPoints2(cw), (std::vector<P2>{P2(0, 1), P2(1, 1), P2(1, 0), P2(0, 0)}));
        EXPECT_FALSE(CalcAcwOrient2dFnc<double>(cw.points));
        // Bringing the outline to a direction does not record it, so acw must not be relied on
        // here.
        EXPECT_FALSE(cw.orientRecorded);
        ExpectPolygon2DEdgeBoxes(cw);
    }
    {
        Polygon2DFixture f(kPolygon2DSquare);
        Polygon2DPoly const acw(f.pts, f.idx, false, true, true, &kPolygon2DXY, false);
        // The square already runs the wanted way, so nothing moves. The align flag is set too, but
        // has no effect without record; otherwise this frame would give 0, 3, 2, 1.
        EXPECT_EQ(f.Indexes(), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_TRUE(CalcAcwOrient2dFnc<double>(acw.points));
    }
    {
        // A clockwise square brought to anticlockwise.
        Polygon2DFixture f({P3(0, 0, 0), P3(0, 1, 0), P3(1, 1, 0), P3(1, 0, 0)});
        Polygon2DPoly const acw(f.pts, f.idx, false, true, false, &kPolygon2DXY, false);
        EXPECT_EQ(f.Indexes(), (std::vector<int>{3, 2, 1, 0}));
        EXPECT_TRUE(CalcAcwOrient2dFnc<double>(acw.points));
    }
}

TEST(Polygon2D, AlignTurnsTheListToTheFrameNormal) {
    // The square's normal (first, second and last point) is +Z.
    CSys<double> const up(P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1), P3(0, 0, 0));
    Polygon2DFixture keep(kPolygon2DSquare);
    // The normal is (1, 0, 0) × (0, 1, 0) = (0, 0, 1), the same way as this frame's k, so the list
    // stays.
    Polygon2DPoly const a(keep.pts, keep.idx, true, true, true, &up, false);
    EXPECT_EQ(keep.Indexes(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(a.acw);

    // Against the frame's k axis: reversed, the first index kept, then projected clockwise.
    Polygon2DFixture rev(kPolygon2DSquare);
    Polygon2DPoly const b(rev.pts, rev.idx, true, true, true, &kPolygon2DXY, false);
    EXPECT_EQ(rev.Indexes(), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(Polygon2DPoints2(b), (std::vector<P2>{P2(0, 0), P2(0, 1), P2(1, 1), P2(1, 0)}));
    EXPECT_TRUE(b.orientRecorded);
    // The flag describes the list after the turn: the projected points now run clockwise.
    EXPECT_FALSE(b.acw);

    // Without record, align has no effect.
    Polygon2DFixture none(kPolygon2DSquare);
    // This is the frame that reversed the list just above, so an unchanged list shows that align
    // was ignored.
    Polygon2DPoly const c(none.pts, none.idx, false, false, true, &kPolygon2DXY, false);
    EXPECT_EQ(none.Indexes(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(Polygon2D, FloatInstanceOverPositions) {
    VectorArray<Vec3<float>, float> pos;
    // A plain array of positions can serve as the point source in place of a store. All points lie
    // at height 5, like the frame's origin, and the height drops out of the projection.
    for (P3 const& p : kPolygon2DSquare) pos.Add(Vec3<float>(float(p.x), float(p.y), 5.0f), 4);
    DynamicArray<int> idx;
    for (int k = 0; k < 4; ++k) idx.Add(k, 4);
    CSys<float> const frame(Vec3<float>(1, 0, 0), Vec3<float>(0, 1, 0), Vec3<float>(0, 0, -1),
                            Vec3<float>(0, 0, 5));
    Polygon2D<VectorArray<Vec3<float>, float>, float> const poly(pos, idx, false, true, true,
                                                                 &frame, true);
    ASSERT_EQ(poly.points.Length(), 4);
    EXPECT_EQ(poly.points[0], Vec2<float>(0, 1));
    EXPECT_EQ(poly.points[3], Vec2<float>(0, 0));
    EXPECT_EQ(idx[0], 3);
    EXPECT_EQ(poly.edgeBoxes.Length(), 4);
    EXPECT_EQ(poly.box.max, Vec2<float>(1, 1));

    // The first polygon reversed idx, so the second one gets a list of its own in the original
    // order.
    DynamicArray<int> idx2;
    for (int k = 0; k < 4; ++k) idx2.Add(k, 4);
    Polygon2D<VectorArray<Vec3<float>, float>, float> const rec(pos, idx2, true, true, true,
                                                                nullptr, false);
    EXPECT_TRUE(rec.orientRecorded);
    EXPECT_EQ(rec.points.Length(), 4);
}

TEST(Polygon2D, CopiesCarryNoIndexList) {
    Polygon2DFixture f(kPolygon2DSquare);
    Polygon2DPoly sq(f.pts, f.idx, true, true, false, &kPolygon2DXY, false);
    Polygon2DPoly const copy(sq);
    // A copy owns its points and boxes but gives up the link to the caller's list, so it can
    // outlive that list.
    EXPECT_EQ(copy.indexes, nullptr);
    EXPECT_EQ(Polygon2DPoints2(copy), Polygon2DPoints2(sq));
    EXPECT_TRUE(copy.orientRecorded && copy.acw);
    EXPECT_EQ(copy.box.max, sq.box.max);
    EXPECT_EQ(copy.edgeBoxes.Length(), 4);
    EXPECT_EQ(copy.frame.origin, sq.frame.origin);
    sq.points[0] = P2(-5, -5);
    EXPECT_EQ(copy.points[0], P2(0, 0)) << "independent";

    // Clone returns a heap object that belongs to the caller, hence the delete below.
    Polygon2DPoly* clone = copy.Clone();
    EXPECT_EQ(clone->indexes, nullptr);
    EXPECT_EQ(Polygon2DPoints2(*clone), Polygon2DPoints2(copy));
    // The inside test works on a clone because it needs the points and boxes, not the index list.
    EXPECT_TRUE(clone->IsPntInsidePolygon2D(P2(0.5, 0.5), 0.001));
    delete clone;
}

// ---- Crossing count ----------------------------------------------------------------------------

TEST(Polygon2D, CrossingsAtASharedVertexCountOnce) {
    // A diamond; vertex 0 is shared by the last edge and the first.
    Polygon2DFixture f({P3(0, -1, 0), P3(1, 0, 0), P3(0, 1, 0), P3(-1, 0, 0)});
    Polygon2DPoly const d(f.pts, f.idx, false, false, false, &kPolygon2DXY, false);
    struct Case {
        P2 p, q;
        int count;
        char const* what;
    } const cases[] = {
        {P2(0, -2), P2(0, 0.5), 1, "through vertex 0"},
        {P2(0, 0.5), P2(0, 2), 1, "through vertex 2"},
        {P2(-2, 0.1), P2(2, 0.1), 2, "across two edges"},
        {P2(0.2, 0.1), P2(0.3, 0.2), 0, "inside only"},
        {P2(2, 2), P2(3, 3), 0, "outside only"},
    };
    // Both tolerances must give the same counts, because every crossing in the table is much
    // farther than 0.01 from the ends of its segment.
    for (double tol : {0.0, 0.01})
        for (auto const& c : cases)
            EXPECT_EQ(IntersectPolygonOpenEdge2D(d.points, d.edgeBoxes, c.p, c.q, tol), c.count)
                << c.what << " tol " << tol;

    // Crossings within tol of the segment's ends are not counted.
    EXPECT_EQ(IntersectPolygonOpenEdge2D(d.points, d.edgeBoxes, P2(0.5, 0.5), P2(3, 0.5), 0.01), 0);
    // The start (0.5, 0.5) lies on the edge from (1, 0) to (0, 1). With tolerance 0 that crossing
    // counts; with 0.01 it is dropped, and the segment meets no other edge.
    EXPECT_EQ(IntersectPolygonOpenEdge2D(d.points, d.edgeBoxes, P2(0.5, 0.5), P2(3, 0.5), 0.0), 1);

    // Edges whose boxes miss the segment are not tested.
    DynamicArray<BBox2D<double>> far;
    // These boxes deliberately do not belong to the diamond. The same segment gave 2 with the real
    // boxes, so the 0 below shows that a box can rule out its edge. Code that changes the points
    // must bring the boxes up to date as well.
    for (int k = 0; k < 4; ++k) {
        BBox2D<double> b;
        b.Set2Pnt(P2(50, 50), P2(51, 51));
        far.Add(b, 4);
    }
    EXPECT_EQ(IntersectPolygonOpenEdge2D(d.points, far, P2(-2, 0.1), P2(2, 0.1), 0.0), 0);
}

// ---- Inside test -------------------------------------------------------------------------------

TEST(Polygon2D, InsideTheUnitSquare) {
    Polygon2DFixture f(kPolygon2DSquare);
    Polygon2DPoly const sq(f.pts, f.idx, true, true, false, &kPolygon2DXY, false);
    struct Case {
        P2 p;
        bool in;
    } const cases[] = {
        {P2(0.5, 0.5), true},  {P2(0.01, 0.99), true}, {P2(0.99, 0.01), true},
        {P2(1.5, 0.5), false}, {P2(0.5, 1.01), false}, {P2(-0.01, 0.5), false},
        {P2(-3, -3), false},   {P2(30, 30), false},    {P2(0.5, -7), false},
        {P2(0, 0), false},     {P2(1, 0), false},      {P2(1, 1), false},
        {P2(0, 1), false},
    };
    // tol 0 included: the far point would otherwise be the corner (1, 1), a vertex.
    for (double tol : {0.0, 0.001, 1e-9})
        for (auto const& c : cases)
            EXPECT_EQ(sq.IsPntInsidePolygon2D(c.p, tol), c.in)
                << c.p.x << " " << c.p.y << " tol " << tol;

    // On an edge, with tol 0.001: the crossing at the point itself is not counted, so the
    // edges the segment leaves through (right, top: towards the far point) give outside and
    // the others inside.
    EXPECT_TRUE(sq.IsPntInsidePolygon2D(P2(0, 0.5), 0.001));
    // The crossing at the start is dropped, which leaves one where the segment goes out through
    // the right or top side. One is odd, so the point is inside.
    EXPECT_TRUE(sq.IsPntInsidePolygon2D(P2(0.5, 0), 0.001));
    // Here the dropped crossing was the only one. Zero is even, so the point is outside.
    EXPECT_FALSE(sq.IsPntInsidePolygon2D(P2(1, 0.5), 0.001));
    EXPECT_FALSE(sq.IsPntInsidePolygon2D(P2(0.5, 1), 0.001));
}

// A rectangle ten times longer than wide, as a boolean leaves of a face cut a tenth of the way
// across, at every size from the least length the module takes and far from the origin: a
// point near a short edge lies inside and one beyond it outside, also where the segment to the
// far point leaves through that short edge, whose cross product with the segment is then far
// below 1e-10 m^2 at the least size.
TEST(Polygon2D, InsideAThinRectangleAtEverySizeAndPlace) {
    for (double const size : {1e-5, 5e-3, 1.0, 500.0})
        for (P2 const shift : {P2(0, 0), P2(1e4, 1e4), P2(1e5, -1e5)}) {
            SCOPED_TRACE(::testing::Message() << size << " at " << shift.x << " " << shift.y);
            // Places a point given in units of the rectangle. The closest probes are 0.01 · size
            // from an edge, which is 1e-7 at the least size. Doubles near 1e5 are about 1.5e-11
            // apart, so even there the probes stay on their side of the edge.
            auto at = [&](double x, double y) {
                return P2(shift.x + x * size, shift.y + y * size);
            };
            std::vector<P3> corners;
            for (P2 const& c : {at(0, 0), at(1, 0), at(1, 0.1), at(0, 0.1)})
                corners.push_back(P3(c.x, c.y, 0));
            Polygon2DFixture f(corners);
            Polygon2DPoly const r(f.pts, f.idx, true, true, false, &kPolygon2DXY, false);
            // The tolerance scales with the size. A fixed 0.001 would be larger than the whole
            // rectangle at size 1e-5 and would drop real crossings.
            for (double const tol : {0.0, 1e-6 * size}) {
                EXPECT_TRUE(r.IsPntInsidePolygon2D(at(0.99, 0.05), tol)) << tol;
                EXPECT_TRUE(r.IsPntInsidePolygon2D(at(0.5, 0.05), tol)) << tol;
                EXPECT_FALSE(r.IsPntInsidePolygon2D(at(1.01, 0.05), tol)) << tol;
                EXPECT_FALSE(r.IsPntInsidePolygon2D(at(0.99, 0.11), tol)) << tol;
            }
        }
}

TEST(Polygon2D, SelfOverlapIsOutsideByParity) {
    // A pentagram: its centre pentagon is covered twice.
    std::vector<P3> star;
    for (int k = 0; k < 5; ++k) {
        // Each step turns by 144°, so five steps go round twice and the edges cross. The first tip
        // is at (0, 1).
        double const a = kPolygon2DPi / 2 + k * 4 * kPolygon2DPi / 5;
        star.push_back(P3(std::cos(a), std::sin(a), 0));
    }
    Polygon2DFixture f(star);
    Polygon2DPoly const s(f.pts, f.idx, false, false, false, &kPolygon2DXY, false);
    // A way out from the centre crosses two edges, an even number. The winding test below sees two
    // turns and says inside, so the two tests agree only where an outline does not overlap itself.
    EXPECT_FALSE(s.IsPntInsidePolygon2D(P2(0, 0), 0.0));
    EXPECT_FALSE(s.IsPntInsidePolygon2D(P2(0, 0), 1e-6));
    EXPECT_EQ(IsPntInPolygonFnc(P2(0, 0), s.points, 1e-6), e_InOutEdgeIn) << "non-zero winding";
    EXPECT_TRUE(s.IsPntInsidePolygon2D(P2(0, 0.8), 0.0)) << "a tip";
    EXPECT_TRUE(s.IsPntInsidePolygon2D(P2(0, 0.8), 1e-6));
}

// Simple polygons, star-shaped about a centre, against the winding test, for points clear of
// the boundary: real-valued ones and ones on an integer lattice, where segments through
// vertices are likely.
TEST(Polygon2D, InsideMatchesTheWindingTestOnSimplePolygons) {
    std::mt19937 rng(77);
    auto const U = [&rng](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    int checked = 0;
    for (int round = 0; round < 120; ++round) {
        bool const lattice = round % 2 == 1;
        // The lattice centre has fractional coordinates, so no lattice point can coincide with it
        // and every point has a defined angle about it.
        P2 const c = lattice ? P2(0.37, 0.21) : P2(U(-5, 5), U(-5, 5));
        std::vector<P3> ps;
        int const n = 3 + round % 18;
        for (int k = 0; k < n; ++k) {
            if (lattice) {
                ps.push_back(P3(std::round(U(-8, 8)), std::round(U(-8, 8)), 0));
            } else {
                double const r = U(0.3, 3);
                double const a = U(0, 2 * kPolygon2DPi);
                ps.push_back(P3(c.x + r * std::cos(a), c.y + r * std::sin(a), 0));
            }
        }
        auto const ang = [&c](P3 const& p) { return std::atan2(p.y - c.y, p.x - c.x); };
        // Joining the points in order of their angle about c gives an outline that does not cross
        // itself, provided the gap checks below hold.
        std::sort(ps.begin(), ps.end(), [&](P3 const& a, P3 const& b) { return ang(a) < ang(b); });
        ps.erase(std::unique(ps.begin(), ps.end()), ps.end());
        bool simple = ps.size() >= 3;
        for (size_t k = 0; simple && k < ps.size(); ++k) {
            // The step from the last point back to the first comes out negative and gets a full
            // turn added. Angles -3, 0 and 3 give gaps of 3, 3 and about 0.28, all below π, so the
            // outline is kept. A gap of π or more would mean that c is not strictly inside; two
            // points at one angle would leave their order open.
            double gap = ang(ps[(k + 1) % ps.size()]) - ang(ps[k]);
            if (gap <= 0) gap += 2 * kPolygon2DPi;
            if (gap >= kPolygon2DPi || (k + 1 < ps.size() && ang(ps[k + 1]) == ang(ps[k])))
                simple = false;
        }
        if (!simple) continue;
        Polygon2DFixture f(ps);
        Polygon2DPoly const poly(f.pts, f.idx, true, true, false, &kPolygon2DXY, false);
        for (int t = 0; t < 150; ++t) {
            // Whole coordinates put many probes level with vertices. Every second probe is moved
            // by half a unit in x, so that points between the lattice columns are tried too.
            P2 const p = lattice ? P2(std::round(U(-9, 9)) + (t % 2) * 0.5, std::round(U(-9, 9)))
                                 : P2(U(-9, 9), U(-9, 9));
            // On the boundary the parity answer depends on which edge the point lies on, so such
            // points cannot be compared with the winding test.
            if (IsPntInPolygonFnc(p, poly.points, 1e-9) == e_InOutEdgeEdge) continue;
            bool const in = IsPntInPolygonFnc(p, poly.points, 1e-9) == e_InOutEdgeIn;
            for (double tol : {0.0, 1e-9}) {
                EXPECT_EQ(poly.IsPntInsidePolygon2D(p, tol), in)
                    << "round " << round << " point " << p.x << " " << p.y << " tol " << tol;
            }
            ++checked;
        }
    }
    // Rounds without a simple outline and probes on the boundary are skipped. Of at most 120 · 150
    // = 18000 points, this many must remain, or the test could pass having compared almost
    // nothing.
    EXPECT_GT(checked, 3000);
}

// ---- Inner angles ------------------------------------------------------------------------------

TEST(Polygon2D, InnerAngles) {
    std::vector<P3> const L = {P3(0, 0, 0), P3(2, 0, 0), P3(2, 1, 0),
                               P3(1, 1, 0), P3(1, 2, 0), P3(0, 2, 0)};
    Polygon2DFixture f(L);
    Polygon2DPoly const acw(f.pts, f.idx, true, true, false, &kPolygon2DXY, false);
    ASSERT_TRUE(acw.acw);
    // Vertex 3 is (1, 1), the notch of the L. Its edges lead to (2, 1) and (1, 2), a quarter turn
    // apart, and the inside is the other three quarters.
    EXPECT_NEAR(acw.CalculateInnerAngle(3), 3 * kPolygon2DPi / 2, 1e-12);
    EXPECT_NEAR(acw.CalculateInnerAngle(0), kPolygon2DPi / 2, 1e-12);

    // The array starts out larger than needed to show that the call replaces its buffer and does
    // not reuse it.
    DynamicArray<double> out(50);
    acw.CalculateInnerAngles(out);
    ASSERT_EQ(out.Length(), 6);
    EXPECT_EQ(out.Capacity(), 6) << "a fresh buffer of exactly n";
    // The six angles add up to 4π, as they must for a simple outline of six corners: (6 - 2) · π.
    double const want[] = {kPolygon2DPi / 2,     kPolygon2DPi / 2, kPolygon2DPi / 2,
                           3 * kPolygon2DPi / 2, kPolygon2DPi / 2, kPolygon2DPi / 2};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(out[k], want[k], 1e-12) << k;

    // The same outline clockwise: the reflex corner is still 3·kPolygon2DPi/2.
    std::vector<P3> R(L.rbegin(), L.rend());
    // Reversing moves vertex k to 5 - k, so the notch goes from 3 to 2 and the origin from 0 to 5.
    Polygon2DFixture g(R);
    Polygon2DPoly const cw(g.pts, g.idx, true, true, false, &kPolygon2DXY, false);
    // Recording leaves the outline clockwise, although the last argument does not ask for that.
    // The angles below are thus really taken on a clockwise polygon.
    ASSERT_FALSE(cw.acw);
    EXPECT_NEAR(cw.CalculateInnerAngle(2), 3 * kPolygon2DPi / 2, 1e-12); // (1, 1)
    EXPECT_NEAR(cw.CalculateInnerAngle(5), kPolygon2DPi / 2, 1e-12);     // (0, 0)

    Polygon2DFixture sq(kPolygon2DSquare);
    Polygon2DPoly const s(sq.pts, sq.idx, true, true, false, &kPolygon2DXY, false);
    DynamicArray<double> a4;
    s.CalculateInnerAngles(a4);
    ASSERT_EQ(a4.Length(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a4[k], kPolygon2DPi / 2, 1e-12);

    // A straight vertex is kPolygon2DPi either way; a neighbour on the vertex leaves it undefined.
    Polygon2DFixture st({P3(0, 0, 0), P3(1, 0, 0), P3(2, 0, 0), P3(2, 0, 0), P3(0, 2, 0)});
    Polygon2DPoly const t(st.pts, st.idx, true, true, false, &kPolygon2DXY, false);
    EXPECT_NEAR(t.CalculateInnerAngle(1), kPolygon2DPi, 1e-12);
    // Points 2 and 3 are both (2, 0). Each has the other as a neighbour, so one side of the angle
    // has no length and no direction.
    EXPECT_EQ(t.CalculateInnerAngle(2), -1);
    EXPECT_EQ(t.CalculateInnerAngle(3), -1);

    // An empty polygon gives no angles.
    Polygon2DFixture two({P3(0, 0, 0), P3(1, 0, 0)});
    Polygon2DPoly const e(two.pts, two.idx, true, true, false, nullptr, false);
    DynamicArray<double> none(3);
    e.CalculateInnerAngles(none);
    // The buffer the array came with is given up, so a caller finds no old values after asking an
    // empty polygon.
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(none.Capacity(), 0);
}

} // namespace

// The legacy 2-D helpers: the 1e-4 parameter bands of the segment tests, vertex crossings
// counted by the marker rule, parity inside tests and polygon containment.

#include "base/LegacyGeometry2D.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

using V = Vec2<double>;

// Points: the unit square 0-3, a small square 4-7 inside it, a far square 8-11, a U 12-19.
std::vector<V> const c_pts = {
    {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.4, 0.4}, {0.6, 0.4}, {0.6, 0.6}, {0.4, 0.6}, {5, 5}, {6, 5},
    {6, 6}, {5, 6}, {0, 0}, {3, 0}, {3, 2},     {2, 2},     {2, 1},     {1, 1},     {1, 2}, {0, 2},
};
int const c_square[] = {0, 1, 2, 3};
int const c_small[] = {4, 5, 6, 7};
int const c_far[] = {8, 9, 10, 11};
int const c_u[] = {12, 13, 14, 15, 16, 17, 18, 19};

} // namespace

TEST(LegacyGeometry2D, ProjectionParameter) {
    struct Case {
        V p, a, b;
        double t;
    };
    Case const cases[] = {
        {{2, 5}, {0, 0}, {4, 0}, 0.5},   {{8, 1}, {0, 0}, {4, 0}, 2.0},
        {{-4, 3}, {0, 0}, {4, 0}, -1.0}, {{1, 1}, {0, 0}, {2, 2}, 0.5},
        {{3, 3}, {1, 1}, {1, 1}, 0.0},
    };
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(projectionPntToLineParam2D(c.p, c.a, c.b), c.t) << c.p.x << ", " << c.p.y;
}

TEST(LegacyGeometry2D, AnticlockwiseAngleInView) {
    double const pi = std::numbers::pi;
    using P = Vec3<double>;
    struct Case {
        P p0, p1, p2;
        int axis;
        double angle;
    };
    Case const cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 2, pi / 2},      // left turn
        {{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, 2, 3 * pi / 2}, // right turn
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2, 0},           // straight on
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 2, pi},          // back
        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, 2, pi / 4},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, 2, -1},     // first leg has no length in XY
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 5}, 2, -1},     // second leg neither
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, 0, pi / 2}, // the +X view shows (z, y)
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, 1, pi / 2}, // the +Y view shows (x, z)
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 5, pi / 2}, // -Z shows the same components
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, 6, -1},     // no orthographic view
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, -1, -1},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(angle3pntACWportAxis(c.p0, c.p1, c.p2, c.axis), c.angle, 1e-12)
            << c.axis << " " << c.p2.x << " " << c.p2.y << " " << c.p2.z;
}

TEST(LegacyGeometry2D, SegmentIntersections) {
    struct Case {
        char const* name;
        V a0, a1, b0, b1;
        bool closed, open;
    };
    Case const cases[] = {
        {"cross in the middle", {0, 0}, {1, 0}, {0.5, -1}, {0.5, 1}, true, true},
        {"miss above", {0, 0}, {1, 0}, {0.5, 0.5}, {0.5, 1}, false, false},
        {"T at the other's end", {0, 0}, {1, 0}, {0.5, 0}, {0.5, 1}, true, false},
        {"end snaps within the band", {0, 0}, {1, 0}, {1.00005, -1}, {1.00005, 1}, true, false},
        {"end beyond the band", {0, 0}, {1, 0}, {1.0002, -1}, {1.0002, 1}, false, false},
        {"start snaps within the band", {0, 0}, {1, 0}, {-0.00005, -1}, {-0.00005, 1}, true, false},
        {"just inside the band's edge", {0, 0}, {1, 0}, {0.9998, -1}, {0.9998, 1}, true, true},
        {"shared end point", {0, 0}, {1, 0}, {1, 0}, {2, 1}, true, false},
        {"parallel", {0, 0}, {1, 0}, {0, 1e-3}, {1, 1e-3}, false, false},
        {"collinear overlap", {0, 0}, {1, 0}, {0.5, 0}, {2, 0}, false, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(intersectClosedEdges(c.a0, c.a1, c.b0, c.b1), c.closed) << c.name;
        EXPECT_EQ(intersectClosedEdges(c.b0, c.b1, c.a0, c.a1), c.closed) << c.name;
        EXPECT_EQ(intersectOpenEdges(c.a0, c.a1, c.b0, c.b1), c.open) << c.name;
        EXPECT_EQ(intersectOpenEdges(c.b0, c.b1, c.a0, c.a1), c.open) << c.name;
    }
}

TEST(LegacyGeometry2D, CrossingsWithPolygon) {
    double const d = 0.00002;
    struct Case {
        char const* name;
        V p, q;
        int count;
    };
    Case const cases[] = {
        {"straight through", {-1, 0.5}, {2, 0.5}, 2},
        {"into the inside", {-1, 0.5}, {0.5, 0.5}, 1},
        {"wholly inside", {0.2, 0.5}, {0.8, 0.5}, 0},
        {"wholly outside", {2, 0}, {3, 3}, 0},
        // touching the corner (1, 0) at exactly the bottom edge's end: counted for both edges
        {"touch at exact vertex", {0.5, -0.5}, {1.5, 0.5}, 2},
        // the same just before the corner: the bottom edge's crossing near its end marks the
        // crossing at the start of the right edge as already counted
        {"touch near vertex", {0.5 - d, -0.5}, {1.5 - d, 0.5}, 1},
        // through two corners: each is found at the end of one edge and the start of the next
        {"diagonal through corners", {-1, -1}, {2, 2}, 4},
        {"along an edge", {-1, 0}, {2, 0}, 2},
    };
    for (Case const& c : cases)
        EXPECT_EQ(intersectEdgePoly2D(c.p, c.q, c_pts.data(), c_square, 4), c.count) << c.name;
    EXPECT_EQ(intersectEdgePoly2D({-1, 0.5}, {2, 0.5}, c_pts.data(), c_square, 0), 0);
}

TEST(LegacyGeometry2D, PointInsideByParity) {
    struct Case {
        V p;
        int const* idx;
        int n;
        bool inside;
    };
    Case const cases[] = {
        {{0.5, 0.5}, c_square, 4, true}, {{1.5, 0.5}, c_square, 4, false},
        {{0, 0}, c_square, 4, false},    {{1, 1}, c_square, 4, false}, // vertices
        {{-3, 0.5}, c_square, 4, false}, {{0.5, 0.5}, c_square, 0, false},
        {{0.5, 1.5}, c_u, 8, true},      {{1.5, 1.5}, c_u, 8, false}, // left arm, notch
        {{1.5, 0.5}, c_u, 8, true},      {{2.5, 1.8}, c_u, 8, true},
        {{5.5, 5.5}, c_far, 4, true},    {{0.5, 0.5}, c_far, 4, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(isPntInsidePoly2D(c.p, c_pts.data(), c.idx, c.n), c.inside)
            << c.p.x << ", " << c.p.y;
}

TEST(LegacyGeometry2D, SegmentConnectsThroughPolygon) {
    struct Case {
        char const* name;
        V p, q;
        bool crosses;
    };
    Case const cases[] = {
        {"diagonal vertex to vertex", {0, 0}, {1, 1}, false},
        {"inside to outside", {0.5, 0.5}, {2, 0.5}, true},
        {"outside to outside through", {-1, 0.5}, {2, 0.5}, true},
        {"wholly inside", {0.2, 0.5}, {0.8, 0.5}, false},
        {"ends on an edge", {0.5, 0.5}, {0.5, 0}, false},
        {"starts on an edge", {0.5, 0}, {0.5, -1}, false},
        {"along an edge", {0.2, 0}, {0.8, 0}, false},
        // parallel to the bottom edge, but through the corners at the ends of the side edges
        {"along an edge and beyond", {-1, 0}, {2, 0}, true},
        {"through a vertex", {-0.5, 0.5}, {0.5, -0.5}, true},
        {"wholly outside", {2, 2}, {3, 0}, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(isConectionEdgePoly2D(c.p, c.q, c_pts.data(), c_square, 4), c.crosses) << c.name;
    EXPECT_FALSE(isConectionEdgePoly2D({-1, 0.5}, {2, 0.5}, c_pts.data(), c_square, 0));
}

TEST(LegacyGeometry2D, WhichPolygonIsInside) {
    EXPECT_EQ(whichPolyInsidePoly2D(c_pts.data(), c_small, c_square, 4, 4), 0);
    EXPECT_EQ(whichPolyInsidePoly2D(c_pts.data(), c_square, c_small, 4, 4), 1);
    EXPECT_EQ(whichPolyInsidePoly2D(c_pts.data(), c_square, c_far, 4, 4), 2);
    EXPECT_EQ(whichPolyInsidePoly2D(c_pts.data(), c_far, c_square, 4, 4), 2);
    // a quadrilateral that starts in the bottom of the U and has a corner in the notch
    int const straddle[] = {4, 5, 6, 7};
    std::vector<V> pts = c_pts;
    pts[6] = {1.6, 1.6}; // corner of the small square now in the notch
    pts[7] = {0.4, 1.6};
    EXPECT_EQ(whichPolyInsidePoly2D(pts.data(), straddle, c_u, 4, 8), 2);
    // an empty list has no first point to test
    EXPECT_EQ(whichPolyInsidePoly2D(c_pts.data(), c_small, c_square, 0, 4), 2);
    EXPECT_EQ(whichPolyInsidePoly2D(c_pts.data(), c_small, c_square, 4, 0), 2);
}

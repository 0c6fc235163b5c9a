/*
 * Checks the geometric queries of Pol (nearest point and edge, centre, edge tangents and outward
 * rays, inside tests, line and segment crossings) on small shapes whose answers can be worked out
 * by hand. The builders in the anonymous namespace fill a point store, lay an index chain over it
 * and build the 2-D projection before a test asks anything. Edge k runs from chain position k to
 * the next one, and the last edge closes back to position 0. Outputs are often preset to odd
 * values, so that a test can tell a written result from one left alone.
 */
#include "base/BRay.h"
#include "base/CSys.h"
#include "geom/elem/Points.h"
#include "mesh/polys/Pol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

using V3 = Vec3<double>;
using V2 = Vec2<double>;

// A polygon over its own store; positions given in chain order, or points plus a chain.
struct PolQueryShape {
    // Declared before pol so that it is destroyed after it: a Pol reaches its points through a
    // pointer (m_points) and must not outlive the store.
    Points<double> pts;
    std::unique_ptr<Pol> pol;

    PolQueryShape(std::initializer_list<V3> pos, std::initializer_list<int> chain = {}) {
        for (V3 const& p : pos) pts.AddPoint(p, 8);
        DynamicArray<int> idx;
        // With no chain given, the points are joined in stored order, so chain positions and point
        // indices are the same number in most shapes here. Only an explicit chain, as in
        // PolQueryHoled, tells the two apart.
        if (chain.size() == 0)
            for (int k = 0; k < pts.Length(); ++k) idx.Add(k, 8);
        else
            for (int k : chain) idx.Add(k, 8);
        pol = std::make_unique<Pol>(pts, idx);
        // The inside tests depend on the projection: once m_pol2d is reset, IsPntInsidePolygon
        // answers false even for the middle of the square.
        pol->Alloc2d();
    }
    Pol& operator*() { return *pol; }
    Pol* operator->() { return pol.get(); }
};

// Counter-clockwise seen from +z. The edges are 0 bottom (y = 0), 1 right (x = 2), 2 top (y = 2)
// and 3 left (x = 0); the expected edge numbers below rely on this order.
PolQueryShape PolQuerySquare() {
    return PolQueryShape({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
}

// An L: the notch is the square (1, 1)-(4, 4). Starting at the reflex corner (1, 1) when
// reflexFirst is set, so that the projection's frame comes from a concave corner.
PolQueryShape PolQueryLShape(bool reflexFirst) {
    // Both forms run the same way round and differ only in the starting point: (1, 1) is position
    // 0 here and position 3 in the other form.
    if (reflexFirst)
        return PolQueryShape(
            {V3(1, 1, 0), V3(1, 4, 0), V3(0, 4, 0), V3(0, 0, 0), V3(4, 0, 0), V3(4, 1, 0)});
    return PolQueryShape(
        {V3(0, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(1, 1, 0), V3(1, 4, 0), V3(0, 4, 0)});
}

// Outline (0, 0)-(6, 6) with the hole (2, 2)-(4, 4), bridged from outline point 0 to hole
// point 4; the hole runs opposite to the outline.
PolQueryShape PolQueryHoled() {
    // The chain has ten entries over eight points, since 0 and 4 are each listed twice. Edge 4 (0
    // to 4) and the closing edge 9 (4 to 0) are the two runs of the bridge.
    return PolQueryShape({V3(0, 0, 0), V3(6, 0, 0), V3(6, 6, 0), V3(0, 6, 0), V3(2, 2, 0),
                          V3(4, 2, 0), V3(4, 4, 0), V3(2, 4, 0)},
                         {0, 1, 2, 3, 0, 4, 7, 6, 5, 4});
}

// A square of side 2 in a tilted plane: local (x, y) -> origin + x·u + y·v.
struct Tilted {
    V3 o{1, -2, 3};
    // (1, 1, 0) and (-1, 1, 2) have dot product 0, so u, v and n are orthonormal and local
    // coordinates are true lengths: At(2, 0) and At(2, 2) are 2 apart.
    V3 u = V3(1, 1, 0).Unit();
    V3 v = V3(-1, 1, 2).Unit();
    // Member initializers run in declaration order, so n has to stay below u and v.
    V3 n = u.Cross(v).Unit();
    V3 At(double x, double y, double z = 0) const { return o + u * x + v * y + n * z; }
};

PolQueryShape TiltedSquare() {
    Tilted t;
    return PolQueryShape({t.At(0, 0), t.At(2, 0), t.At(2, 2), t.At(0, 2)});
}

// The tolerance applies to each coordinate separately, not to the distance between the points.
void PolQueryExpectNear(V3 const& a, V3 const& b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(PolQuery, NearestPoint) {
    Points<double> pts;
    for (V3 p : {V3(0, 0, 0), V3(3, 0, 0), V3(1, 0, 0), V3(1, 0, 0)}) pts.AddPoint(p, 4);
    DynamicArray<int> idx;
    // Positions and point indices differ here on purpose: position 2 holds point 3, so an answer
    // of 2 shows that the position in idx is returned and not the stored index.
    for (int i : {0, 1, 3, 2}) idx.Add(i, 4);
    // Points 3 and 2 are at the same place: the first listed (position 2) wins.
    EXPECT_EQ(Pol::CalculateNearestPnt3D(pts, idx, V3(1.2, 0.5, 0)), 2);
    EXPECT_EQ(Pol::CalculateNearestPnt3D(pts, idx, V3(2.9, 0, 0)), 1);
    DynamicArray<int> empty;
    EXPECT_EQ(Pol::CalculateNearestPnt3D(pts, empty, V3(0, 0, 0)), -1);
    DynamicArray<int> bad;
    // The store has four points, so 99 names none of them. The entry is skipped but keeps its
    // place, which makes the answer position 1.
    bad.Add(99, 2);
    bad.Add(1, 2);
    EXPECT_EQ(Pol::CalculateNearestPnt3D(pts, bad, V3(0, 0, 0)), 1);

    PolQueryShape sq = PolQuerySquare();
    V3 p(2.1, 1.9, 0.3);
    EXPECT_EQ(sq->CalcNearestPntI(p), 2);
    Pol none;
    EXPECT_EQ(none.CalcNearestPntI(p), -1);
}

TEST(PolQuery, NearestEdge) {
    PolQueryShape sq = PolQuerySquare();
    struct Case {
        V3 p;
        int edge;
    };
    // The distance is measured in space to the segment: (2.5, 1, 1) is about 1.12 from edge 1 and
    // 1.5 from edges 0 and 2. On a tie the lowest edge index is expected.
    Case const cases[] = {{V3(1, -0.5, 0), 0}, {V3(2.5, 1, 1), 1}, {V3(1, 1.9, 0), 2},
                          {V3(-3, 1, 0), 3},   {V3(1, 1, 0), 0}, // all four at distance 1
                          {V3(-1, -1, 0), 0}};                   // edges 0 and 3 tie at the corner
    for (Case c : cases) EXPECT_EQ(sq->calculateNearestEdgIndex(c.p), c.edge) << c.p.x;
    Pol empty;
    V3 p(0, 0, 0);
    EXPECT_EQ(empty.calculateNearestEdgIndex(p), -1);
    // The edges of the concave L: the point in the notch is nearest to the inner edges.
    PolQueryShape l = PolQueryLShape(false);
    // Edge 3, from (1, 1) to (1, 4), is 0.5 away; the other notch edge, y = 1, is 2 away.
    V3 q(1.5, 3, 0);
    EXPECT_EQ(l->calculateNearestEdgIndex(q), 3);
}

TEST(PolQuery, CentreCountsBridgePointsTwice) {
    PolQueryShape sq = PolQuerySquare();
    V3 c(9, 9, 9);
    sq->CalculatePolCenter(c);
    PolQueryExpectNear(c, V3(1, 1, 0));

    PolQueryShape h = PolQueryHoled();
    // The sum runs over chain positions, so points 0 and 4 enter twice. In x that gives 26 / 10 =
    // 2.6, where the eight stored points alone would average 3.
    V3 sum(0, 0, 0);
    for (int k = 0; k < h->Length(); ++k) sum += h->Pos(k);
    h->CalculatePolCenter(c);
    PolQueryExpectNear(c, sum / double(h->Length()));
    EXPECT_EQ(h->Length(), 10);

    Pol empty;
    // An empty polygon has no centre to report, and the caller's value must survive the call.
    c = V3(9, 9, 9);
    empty.CalculatePolCenter(c);
    EXPECT_TRUE(c == V3(9, 9, 9));
}

TEST(PolQuery, Corner) {
    PolQueryShape sq = PolQuerySquare();
    V3 out;
    CSys<double> world(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    ASSERT_TRUE(sq->CalculatePolCorner(out, world));
    EXPECT_TRUE(out == V3(0, 0, 0));
    // The corner is the point lying lowest along i + j. Here i + j is (-1, 1, 0), which gives 0,
    // -2, 0 and 2 in chain order, so point 1 at (2, 0, 0) wins. The origin (5, 5, 5) does not
    // change the choice.
    CSys<double> mirrored(V3(-1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(5, 5, 5));
    ASSERT_TRUE(sq->CalculatePolCorner(out, mirrored));
    EXPECT_TRUE(out == V3(2, 0, 0));
    CSys<double> down(V3(-1, 0, 0), V3(0, -1, 0), V3(0, 0, 1), V3(0, 0, 0));
    ASSERT_TRUE(sq->CalculatePolCorner(out, down));
    EXPECT_TRUE(out == V3(2, 2, 0));
    // i + j zero: every parameter 0, the first point.
    CSys<double> zero(V3(1, 0, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(0, 0, 0));
    ASSERT_TRUE(sq->CalculatePolCorner(out, zero));
    EXPECT_TRUE(out == V3(0, 0, 0));

    Pol empty;
    out = V3(7, 7, 7);
    EXPECT_FALSE(empty.CalculatePolCorner(out, world));
    EXPECT_TRUE(out == V3(7, 7, 7));

    Points<double> pts;
    pts.AddPoint(V3(3, 4, 5), 1);
    Pol one;
    // Filled by hand without Alloc2d: this query needs only the store and the chain, and a single
    // point is enough for it.
    one.m_points = &pts;
    one.m_polPnt.Add(0, 1);
    ASSERT_TRUE(one.CalculatePolCorner(out, world));
    EXPECT_TRUE(out == V3(3, 4, 5));
}

TEST(PolQuery, PlanarDist) {
    EXPECT_EQ(PolQuerySquare()->CalcPlanarDist(), 0.0);
    EXPECT_NEAR(TiltedSquare()->CalcPlanarDist(), 0.0, 1e-12);
    // The first, second and last points span the plane z = 0, and the remaining point lies 0.5
    // above it.
    PolQueryShape warped({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0.5), V3(0, 2, 0)});
    EXPECT_NEAR(warped->CalcPlanarDist(), 0.5, 1e-12);
    // Entries 2 .. n-2 only: the last point defines the normal.
    PolQueryShape five({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, -0.25), V3(2, 2, 0.75), V3(0, 2, 0)});
    EXPECT_NEAR(five->CalcPlanarDist(), 0.75, 1e-12);
    // With n = 3 the range 2 .. n-2 is empty, so a triangle gives exactly 0 wherever its points
    // lie.
    PolQueryShape tri({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 5)});
    EXPECT_EQ(tri->CalcPlanarDist(), 0.0);
    // No normal at the first corner (collinear first, second and last points): 0.
    PolQueryShape flatCorner({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 3), V3(-1, 0, 0)});
    EXPECT_EQ(flatCorner->CalcPlanarDist(), 0.0);
}

TEST(PolQuery, RoundPntToEdgePoints) {
    PolQueryShape sq = PolQuerySquare();
    int pnt = -7, pos = -7;
    // Off point 1, the end of edge 0, by 0.05 in x and y, which is inside the box of half-width
    // 0.1.
    V3 p(2.05, 0.05, 0);
    EXPECT_TRUE(sq->roundPntToEdgePoints(pnt, pos, nullptr, p, 0, 0.1));
    EXPECT_EQ(pnt, 1);
    EXPECT_EQ(pos, 1);
    p = V3(0.05, 1.95, 0);
    EXPECT_TRUE(sq->roundPntToEdgePoints(pnt, pos, nullptr, p, 3, 0.1)); // start of edge 3
    EXPECT_EQ(pos, 3);
    p = V3(0.05, 0.05, 0.05);
    EXPECT_TRUE(sq->roundPntToEdgePoints(pnt, pos, nullptr, p, 3, 0.1)); // end wraps to 0
    EXPECT_EQ(pnt, 0);
    EXPECT_EQ(pos, 0);
    // Preset again because a miss must leave both outputs as they were.
    pnt = pos = -7;
    p = V3(1, 0, 0);
    EXPECT_FALSE(sq->roundPntToEdgePoints(pnt, pos, nullptr, p, 0, 0.1));
    EXPECT_EQ(pnt, -7);
    EXPECT_EQ(pos, -7);
    p = V3(0.1, 0, 0); // a box test with a strict bound
    EXPECT_FALSE(sq->roundPntToEdgePoints(pnt, pos, nullptr, p, 0, 0.1));
    // The square has edges 0 to 3, so 4 and -1 name no edge and are refused.
    EXPECT_FALSE(sq->roundPntToEdgePoints(pnt, pos, nullptr, p, 4, 0.1));
    EXPECT_FALSE(sq->roundPntToEdgePoints(pnt, pos, nullptr, p, -1, 0.1));
}

TEST(PolQuery, EdgeTangentCentreAndParameter) {
    PolQueryShape t = TiltedSquare();
    Tilted f;
    V3 tan;
    ASSERT_TRUE(t->CalcEdgTan(tan, 0));
    PolQueryExpectNear(tan, f.u);
    ASSERT_TRUE(t->CalcEdgTan(tan, 3)); // the closing edge
    PolQueryExpectNear(tan, -f.v);
    V3 c;
    t->CalcEdgCent(1, c);
    PolQueryExpectNear(c, f.At(2, 1));
    // Only the part along the edge counts: 0.5 of a length of 2 is 0.25, whatever the offsets of 3
    // and 1 across it. The next two calls would give -0.5 and 1.5 and are clamped to the ends,
    // hence the exact comparisons.
    EXPECT_NEAR(t->CalculateEdg_t(0, f.At(0.5, 3, 1)), 0.25, 1e-12);
    EXPECT_EQ(t->CalculateEdg_t(0, f.At(-1, 0)), 0.0);
    EXPECT_EQ(t->CalculateEdg_t(0, f.At(3, 0)), 1.0);

    // Two stored points at one place: a zero-length edge.
    PolQueryShape z({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    // Preset to show that a zero-length edge does write the output, as a zero vector, besides
    // answering false.
    tan = V3(5, 5, 5);
    EXPECT_FALSE(z->CalcEdgTan(tan, 1));
    EXPECT_TRUE(tan == V3(0, 0, 0));
    EXPECT_EQ(z->CalculateEdg_t(1, V3(3, 3, 3)), 0.0);
    EXPECT_FALSE(z->CalcEdgTan(tan, 9));
}

TEST(PolQuery, PerpendicularPointsOut) {
    // For every edge of every shape, a step along the ray from the edge's middle leaves the
    // polygon and a step against it enters it.
    PolQueryShape shapes[] = {PolQuerySquare(), PolQueryLShape(false), PolQueryLShape(true),
                              TiltedSquare(),
                              PolQueryShape({V3(0, 2, 0), V3(2, 2, 0), V3(2, 0, 0), V3(0, 0, 0)})};
    int s = 0;
    for (PolQueryShape& sh : shapes) {
        for (int k = 0; k < sh->Length(); ++k) {
            BRay<double> ray;
            sh->CalcEdgPerpOut(ray, k, 0.5);
            V3 mid;
            sh->CalcEdgCent(k, mid);
            PolQueryExpectNear(ray.origin, mid);
            EXPECT_NEAR(ray.direction.Length(), 1.0, 1e-12);
            V3 tan;
            sh->CalcEdgTan(tan, k);
            EXPECT_NEAR(ray.direction.Dot(tan), 0.0, 1e-12);
            // The step of 0.01 is far above the tolerance of 1e-9 and far below the shortest side,
            // 1, so it crosses the tested edge and no other.
            EXPECT_FALSE(sh->IsPntInsidePolygon(mid + ray.direction * 0.01, 1e-9)) << s << k;
            EXPECT_TRUE(sh->IsPntInsidePolygon(mid - ray.direction * 0.01, 1e-9)) << s << k;
        }
        ++s;
    }
    PolQueryShape sq = PolQuerySquare();
    BRay<double> ray;
    // The parameter is a fraction of the edge: 0.25 of a length of 2 puts the origin at x = 0.5.
    sq->CalcEdgPerpOut(ray, 0, 0.25);
    PolQueryExpectNear(ray.origin, V3(0.5, 0, 0));
    PolQueryExpectNear(ray.direction, V3(0, -1, 0));
}

TEST(PolQuery, MultiEdgesOfBridges) {
    PolQueryShape h = PolQueryHoled();
    DynamicArray<int> out;
    h->GetEdgMultiEdg(out, 4); // the bridge 0 -> 4
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 9);
    out.Reset();
    h->GetEdgMultiEdg(out, 1);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(out[0], 1);
    // The chain has edges 0 to 9. An index past them adds nothing, and the entry from the previous
    // call stays, so the list is not cleared on this path.
    h->GetEdgMultiEdg(out, 10);
    EXPECT_EQ(out.Length(), 1);
}

TEST(PolQuery, PlaneDistances) {
    PolQueryShape t = TiltedSquare();
    Tilted f;
    double da = -1, db = -1;
    // Distances are taken to the unbounded plane and without sign: (7, -3) is far outside the
    // square and still gives 0.75, and the height -2.5 gives 2.5.
    t->CalculatePnt2PolDist(da, db, f.At(7, -3, 0.75), f.At(1, 1, -2.5));
    EXPECT_NEAR(da, 0.75, 1e-12);
    EXPECT_NEAR(db, 2.5, 1e-12);
    Pol empty;
    empty.CalculatePnt2PolDist(da, db, V3(1, 1, 1), V3(2, 2, 2));
    EXPECT_EQ(da, 0.0);
    EXPECT_EQ(db, 0.0);

    // (5, 5) is outside the outline, so despite the name this asks only about the plane, on either
    // side of it.
    EXPECT_TRUE(t->IsPntOnPolygonCS(f.At(5, 5, 0.009), 0.01));
    EXPECT_TRUE(t->IsPntOnPolygonCS(f.At(5, 5, -0.009), 0.01));
    EXPECT_FALSE(t->IsPntOnPolygonCS(f.At(0, 0, 0.011), 0.01));

    // The frame is lifted 0.05 along the normal, so the four corners are each 0.05 from its plane,
    // between the two tolerances tried.
    CSys<double> frame(f.u, f.v, f.n, f.o + f.n * 0.05);
    EXPECT_TRUE(t->IsPolOnCS(frame, 0.06));
    EXPECT_FALSE(t->IsPolOnCS(frame, 0.04));
    PolQueryShape warped({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0.5), V3(0, 2, 0)});
    CSys<double> world(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    // The farthest corner decides: it is 0.5 above z = 0, so 0.4 fails, and 0.5 passes because the
    // bound is inclusive.
    EXPECT_FALSE(warped->IsPolOnCS(world, 0.4));
    EXPECT_TRUE(warped->IsPolOnCS(world, 0.5));
    CSys<double> none;
    EXPECT_FALSE(warped->IsPolOnCS(none, 1.0));
}

TEST(PolQuery, EdgeOnLine) {
    PolQueryShape sq = PolQuerySquare();
    // The two points only define a line that runs on without end; they need not lie near the edge,
    // which here spans x = 0 to 2.
    EXPECT_TRUE(sq->IsPolEdgOnLine(0, V3(-5, 0.001, 0), V3(-4, 0.001, 0), 0.01));
    // The line rises 0.01 per unit, so it is 0.05 above the edge at x = 0 and 0.07 at x = 2, both
    // beyond the tolerance.
    EXPECT_FALSE(sq->IsPolEdgOnLine(0, V3(-5, 0, 0), V3(-4, 0.01, 0), 0.01)); // tilted line
    EXPECT_TRUE(sq->IsPolEdgOnLine(3, V3(0, 7, 0), V3(0, 8, 0), 1e-9));
    EXPECT_FALSE(sq->IsPolEdgOnLine(1, V3(0, 7, 0), V3(0, 8, 0), 1e-9));
    EXPECT_FALSE(sq->IsPolEdgOnLine(7, V3(0, 7, 0), V3(0, 8, 0), 1e-9));
}

TEST(PolQuery, InsideConvexConcaveHoled) {
    struct Case {
        int shape; // 0 square, 1 L, 2 holed, 3 tilted
        V3 p;
        bool in;
    };
    Tilted f;
    Case const cases[] = {
        {0, V3(1, 1, 0), true},     {0, V3(1, 1, 5), true},  // projected into the plane
        {0, V3(3, 1, 0), false},    {0, V3(2, 2, 0), false}, // a vertex is outside
        {0, V3(1.999, 1, 0), true}, {1, V3(0.5, 3, 0), true},
        {1, V3(3, 0.5, 0), true},   {1, V3(2, 2, 0), false}, // in the notch
        {1, V3(1, 1, 0), false},    {2, V3(1, 1, 0), true},
        {2, V3(3, 3, 0), false},    {2, V3(5, 3, 0), true}, // in the hole; in the ring
        {2, V3(3, 1, 0), true},     {2, V3(7, 3, 0), false},
        {3, f.At(1, 1, 0.3), true}, {3, f.At(2.5, 1, 0), false},
    };
    // The order must match the numbering of Case::shape, which indexes this array.
    PolQueryShape shapes[] = {PolQuerySquare(), PolQueryLShape(false), PolQueryHoled(),
                              TiltedSquare()};
    for (Case const& c : cases)
        EXPECT_EQ(shapes[c.shape]->IsPntInsidePolygon(c.p, 1e-9), c.in)
            << c.shape << " " << c.p.x << "," << c.p.y;
    // Without a projection: no answer.
    PolQueryShape sq = PolQuerySquare();
    sq->m_pol2d.ResetObj();
    EXPECT_FALSE(sq->IsPntInsidePolygon(V3(1, 1, 0), 1e-9));
    EXPECT_FALSE(sq->IsPntOnPolygonCS(V3(1, 1, 0), 1e-9));
}

TEST(PolQuery, PointOnEdge) {
    PolQueryShape sq = PolQuerySquare();
    int edge = 5;
    double t = 5;
    // Edge 0 is 2 long, so x = 1.5 gives t = 0.75; the height of 0.001 is within the tolerance.
    EXPECT_TRUE(sq->IsPntOnEdgePolygon(V3(1.5, 0.001, 0), edge, t, 0.01));
    EXPECT_EQ(edge, 0);
    EXPECT_NEAR(t, 0.75, 1e-12);
    // Within tol of the end of edge 1 (also of the start of edge 2): edge 1 first, t = 1.
    EXPECT_TRUE(sq->IsPntOnEdgePolygon(V3(2.005, 1.995, 0), edge, t, 0.01));
    EXPECT_EQ(edge, 1);
    EXPECT_EQ(t, 1.0);
    // Within tol of vertex 0: edge 0 is first, at its start.
    EXPECT_TRUE(sq->IsPntOnEdgePolygon(V3(-0.005, 0.005, 0), edge, t, 0.01));
    EXPECT_EQ(edge, 0);
    EXPECT_EQ(t, 0.0);
    // A miss overwrites both outputs with -1, so a result from an earlier call cannot be mistaken
    // for a new one.
    EXPECT_FALSE(sq->IsPntOnEdgePolygon(V3(1, 1, 0), edge, t, 0.01));
    EXPECT_EQ(edge, -1);
    EXPECT_EQ(t, -1.0);
    EXPECT_TRUE(sq->IsPntOnEdgePolygon(V3(1, 2.009, 0), 0.01));
    EXPECT_FALSE(sq->IsPntOnEdgePolygon(V3(1, 2.011, 0), 0.01));
    PolQueryShape h = PolQueryHoled();
    EXPECT_TRUE(h->IsPntOnEdgePolygon(V3(3, 4, 0), edge, t, 1e-9)); // hole edge 7 -> 6
    // The edge number is a chain position, not a point index: position 6 holds point 7.
    EXPECT_EQ(edge, 6);
    EXPECT_NEAR(t, 0.5, 1e-12);
}

TEST(PolQuery, LineThroughPolygon) {
    PolQueryShape sq = PolQuerySquare();
    V3 hit(9, 9, 9);
    EXPECT_TRUE(sq->IntersectPolygonAxis(hit, V3(1, 1, 5), V3(0, 0, 1), 1e-9));
    PolQueryExpectNear(hit, V3(1, 1, 0));
    // The line, not a ray: the direction points away from the plane.
    EXPECT_TRUE(sq->IntersectPolygonAxis(hit, V3(0.5, 0.5, 5), V3(0.1, 0.1, 2), 1e-9));
    PolQueryExpectNear(hit, V3(0.25, 0.25, 0));
    // The line meets the plane outside the square; the crossing is still written, so hit alone
    // does not tell whether the polygon was met.
    EXPECT_FALSE(sq->IntersectPolygonAxis(hit, V3(3, 1, 5), V3(0, 0, 1), 1e-9));
    PolQueryExpectNear(hit, V3(3, 1, 0));
    hit = V3(9, 9, 9);
    // Parallel, and within 0.001 rad of parallel.
    EXPECT_FALSE(sq->IntersectPolygonAxis(hit, V3(1, 1, 5), V3(1, 0, 0), 1e-9));
    // This line would meet the plane near x = 1.56, inside the square, so only the angle limit can
    // refuse it. In that case hit is left alone.
    EXPECT_FALSE(sq->IntersectPolygonAxis(hit, V3(1, 1, 0.0005), V3(1, 0, -0.0009), 1e-9));
    EXPECT_TRUE(hit == V3(9, 9, 9));
    EXPECT_TRUE(sq->IntersectPolygonAxis(hit, V3(-1, 1, 0.0011), V3(1, 0, -0.0011), 1e-9));
    EXPECT_FALSE(sq->IntersectPolygonAxis(hit, V3(1, 1, 5), V3(0, 0, 0), 1e-9));
    PolQueryShape h = PolQueryHoled();
    EXPECT_FALSE(h->IntersectPolygonAxis(hit, V3(3, 3, 1), V3(0, 0, 1), 1e-9));
    EXPECT_TRUE(h->IntersectPolygonAxis(hit, V3(1, 3, 1), V3(0, 0, 1), 1e-9));
}

TEST(PolQuery, SegmentThroughPolygon) {
    PolQueryShape sq = PolQuerySquare();
    V3 hit;
    EXPECT_TRUE(sq->intersectPolygonAbscissa(hit, V3(1, 1, 2), V3(1, 1, -2), 1e-9));
    PolQueryExpectNear(hit, V3(1, 1, 0));
    // Ending exactly on the plane meets it; starting on it does not.
    EXPECT_TRUE(sq->intersectPolygonAbscissa(hit, V3(1, 1, 2), V3(1, 1, 0), 1e-9));
    EXPECT_FALSE(sq->intersectPolygonAbscissa(hit, V3(1, 1, 0), V3(1, 1, 2), 1e-9));
    // Together with the line above, this shows that a start on the plane is refused whichever way
    // the segment leaves.
    EXPECT_FALSE(sq->intersectPolygonAbscissa(hit, V3(1, 1, 0), V3(1, 1, -2), 1e-9));
    // Short of the plane: the crossing is written, the answer is no.
    EXPECT_FALSE(sq->intersectPolygonAbscissa(hit, V3(1, 1, 2), V3(1, 1, 1), 1e-9));
    PolQueryExpectNear(hit, V3(1, 1, 0));
    EXPECT_FALSE(sq->intersectPolygonAbscissa(hit, V3(5, 1, 2), V3(5, 1, -1), 1e-9));
    EXPECT_FALSE(sq->intersectPolygonAbscissa(hit, V3(-1, 1, 0), V3(3, 1, 0), 1e-9)); // in plane
    EXPECT_FALSE(sq->intersectPolygonAbscissa(hit, V3(-1, 1, 1), V3(3, 1, 1), 1e-9));
    EXPECT_FALSE(sq->intersectPolygonAbscissa(hit, V3(1, 1, 1), V3(1, 1, 1), 1e-9));
    PolQueryShape t = TiltedSquare();
    Tilted f;
    // Runs along the normal, while the first segment of this test runs against it; both directions
    // count.
    EXPECT_TRUE(t->intersectPolygonAbscissa(hit, f.At(0.5, 1.5, -1), f.At(0.5, 1.5, 3), 1e-9));
    PolQueryExpectNear(hit, f.At(0.5, 1.5, 0));
}

TEST(PolQuery, OpenSegmentCrossings) {
    PolQueryShape sq = PolQuerySquare();
    double const tol = 1e-9;
    struct Case {
        V3 a, b;
        int count;
        char const* what;
    };
    // A vertex belongs to two edges but is counted once, so the diagonal through vertices 0 and 2
    // gives 2 and not 4.
    Case const cases[] = {
        {V3(-1, 1, 0), V3(3, 1, 0), 2, "across"},
        {V3(-1, 1, 0), V3(1, 1, 0), 1, "into"},
        {V3(0.5, 0.5, 0), V3(1.5, 1.5, 0), 0, "inside"},
        {V3(-1, -1, 0), V3(3, 3, 0), 2, "through vertices 0 and 2"},
        {V3(-1, 3, 0), V3(3, -1, 0), 2, "through vertices 3 and 1"},
        {V3(1, 3, 0), V3(3, 1, 0), 1, "touching vertex 2"},
        {V3(-1, 0, 0), V3(3, 0, 0), 2, "along edge 0: its ends cross edges 3 and 1"},
        {V3(2, 1, 0), V3(3, 1, 0), 0, "starting on an edge (open segment)"},
        {V3(-1, 1, 0), V3(0, 1, 0), 0, "ending on an edge"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(sq->intersectPolygonOpenEdge(c.a, c.b, tol), c.count) << c.what;
    EXPECT_EQ(sq->intersectPolygonOpenEdge(V3(1, 1, 0), V3(1, 1, 0), tol), 0);

    PolQueryShape l = PolQueryLShape(false);
    EXPECT_EQ(l->intersectPolygonOpenEdge(V3(-1, 2, 0), V3(5, 2, 0), tol), 2);
    EXPECT_EQ(l->intersectPolygonOpenEdge(V3(-1, 0.5, 0), V3(5, 0.5, 0), tol), 2);
    EXPECT_EQ(l->intersectPolygonOpenEdge(V3(0.5, 0.5, 0), V3(3, 3, 0), tol), 1);
    EXPECT_EQ(l->intersectPolygonOpenEdge(V3(0, 0.5, 0), V3(0, 0.5, 0), tol), 0);
    // Through the reflex vertex (1, 1): counted once.
    EXPECT_EQ(l->intersectPolygonOpenEdge(V3(0.5, 0.5, 0), V3(1.5, 1.5, 0), tol), 1);

    PolQueryShape h = PolQueryHoled();
    // Across outline and hole, away from the bridge: 4.
    EXPECT_EQ(h->intersectPolygonOpenEdge(V3(-1, 3, 0), V3(7, 3, 0), tol), 4);
    // Across the bridge (0,0)-(2,2): its two edges are both crossed.
    EXPECT_EQ(h->intersectPolygonOpenEdge(V3(1, 0.5, 0), V3(0.5, 1, 0), tol), 2);

    // The 2-D form with its own relative tolerance.
    Pol::Pol2D const& p2 = *sq->m_pol2d.m_obj;
    V2 a, b;
    // The 2-D form takes coordinates in the polygon's own frame, so the ends must go through that
    // same frame first.
    p2.frame._TRANSF_XY(a, V3(-1, 1, 0));
    p2.frame._TRANSF_XY(b, V3(0, 1, 0));
    EXPECT_EQ(sq->intersectPolygonOpenEdge2D(a, b, 0.0, tol), 1); // the end counts at rt 0
    // The crossing is at the very end of the segment, parameter 1. A relative tolerance of 0.01
    // cuts it off, matching the 0 of the 3-D form for the same segment.
    EXPECT_EQ(sq->intersectPolygonOpenEdge2D(a, b, 0.01, tol), 0);
}

TEST(PolQuery, DamagedChainAnswersNo) {
    // A chain entry that names no stored point: every query answers without reading it.
    PolQueryShape sq = PolQuerySquare();
    // The chain is damaged after Alloc2d, so a projection of the intact square is still there; the
    // queries have to notice the bad entry all the same.
    sq->m_polPnt[2] = 99;
    V3 p(1, 1, 0);
    V3 out(7, 7, 7);
    EXPECT_EQ(sq->calculateNearestEdgIndex(p), -1);
    // Points 0, 1 and 3 are equally far from (1, 1, 0), so the first position wins. The edge query
    // gives up instead, because an edge needs both its ends.
    EXPECT_EQ(sq->CalcNearestPntI(p), 0); // the named points still count
    sq->CalculatePolCenter(out);
    EXPECT_TRUE(out == V3(7, 7, 7));
    CSys<double> world(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    EXPECT_FALSE(sq->CalculatePolCorner(out, world));
    EXPECT_EQ(sq->CalcPlanarDist(), 0.0);
    EXPECT_FALSE(sq->CalcEdgTan(out, 1));
    // A tolerance of 10 would accept any edge of the square, so the refusal can come only from the
    // damaged chain.
    EXPECT_FALSE(sq->IsPntOnEdgePolygon(p, 10.0));
    EXPECT_FALSE(sq->IsPolOnCS(world, 10.0));
    EXPECT_FALSE(sq->IntersectPolygonAxis(out, p, V3(0, 0, 1), 1e-9));
    EXPECT_FALSE(sq->intersectPolygonAbscissa(out, V3(1, 1, 1), V3(1, 1, -1), 1e-9));
    // The same segment gives 2 on the intact square.
    EXPECT_EQ(sq->intersectPolygonOpenEdge(V3(-1, 1, 0), V3(3, 1, 0), 1e-9), 0);
    // Preset to 5 to show that the failing call writes zeros, as it does for an empty polygon.
    double da = 5, db = 5;
    sq->CalculatePnt2PolDist(da, db, p, p);
    EXPECT_EQ(da, 0.0);
    EXPECT_EQ(db, 0.0);
}

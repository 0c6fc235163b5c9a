#include "mesh/polys/PolCut.h"

#include "base/CSys.h"
#include "base/Sort.h"
#include "geom/elem/Points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {

using V3 = Vec3<double>;
using Cut = PNTEDGPARAMPARAM;
using Cuts = DynamicArray<PNTEDGPARAMPARAM>;

struct Shape {
    Points<double> pts;
    std::unique_ptr<Pol> pol;

    Shape(std::initializer_list<V3> pos, std::initializer_list<int> chain = {}) {
        for (V3 const& p : pos) pts.AddPoint(p, 8);
        DynamicArray<int> idx;
        if (chain.size() == 0)
            for (int k = 0; k < pts.Length(); ++k) idx.Add(k, 8);
        else
            for (int k : chain) idx.Add(k, 8);
        pol = std::make_unique<Pol>(pts, idx);
        pol->Alloc2d();
    }
    Pol* operator->() { return pol.get(); }
};

Shape Square() {
    return Shape({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});
}
Shape SquareCw() {
    return Shape({V3(0, 0, 0), V3(0, 2, 0), V3(2, 2, 0), V3(2, 0, 0)});
}
Shape LShape() {
    return Shape({V3(0, 0, 0), V3(4, 0, 0), V3(4, 1, 0), V3(1, 1, 0), V3(1, 4, 0), V3(0, 4, 0)});
}
Shape Holed() {
    return Shape({V3(0, 0, 0), V3(6, 0, 0), V3(6, 6, 0), V3(0, 6, 0), V3(2, 2, 0), V3(4, 2, 0),
                  V3(4, 4, 0), V3(2, 4, 0)},
                 {0, 1, 2, 3, 0, 4, 7, 6, 5, 4});
}

void PolCutExpectNear(V3 const& a, V3 const& b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A cut at chain position pos of the polygon, found on edge edg.
Cut VertexCut(Pol const& pol, int pos, int edg) {
    Cut c;
    c.pnt = pol.m_polPnt[pos];
    c.polPos = pos;
    c.pos = pol.Pos(pos);
    c.edg = edg;
    return c;
}

// A cut inside edge edg at position p.
Cut EdgeCut(V3 p, int edg) {
    Cut c;
    c.pos = p;
    c.edg = edg;
    return c;
}

// A cut that names nothing of the polygon.
Cut Foreign(V3 p) {
    Cut c;
    c.pos = p;
    return c;
}

void SortCuts(Cuts& cuts) {
    if (cuts.Length() > 1) SortArray(cuts.m_buffer, 0, cuts.Length() - 1);
}

} // namespace

TEST(PolCut, SegmentAcross) {
    Shape sq = Square();
    Cuts cuts;
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(-1, 1, 0), V3(3, 1, 0), 1e-6));
    ASSERT_EQ(cuts.Length(), 2);
    SortCuts(cuts);
    EXPECT_EQ(cuts[0].edg, 3);
    EXPECT_EQ(cuts[0].pnt, -1);
    EXPECT_EQ(cuts[0].polPos, -1);
    PolCutExpectNear(cuts[0].pos, V3(0, 1, 0));
    EXPECT_NEAR(cuts[0].edgT, 0.5, 1e-12);
    EXPECT_NEAR(cuts[0].segT, 0.25, 1e-12);
    EXPECT_EQ(cuts[1].edg, 1);
    PolCutExpectNear(cuts[1].pos, V3(2, 1, 0));
    EXPECT_NEAR(cuts[1].edgT, 0.5, 1e-12);
    EXPECT_NEAR(cuts[1].segT, 0.75, 1e-12);

    // The clockwise twin gives the same places.
    Shape cw = SquareCw();
    ASSERT_TRUE(cw->intersectPolygonEdge(cuts, V3(-1, 1, 0), V3(3, 1, 0), 1e-6));
    ASSERT_EQ(cuts.Length(), 2);
    SortCuts(cuts);
    PolCutExpectNear(cuts[0].pos, V3(0, 1, 0));
    PolCutExpectNear(cuts[1].pos, V3(2, 1, 0));
}

TEST(PolCut, SegmentAlongEdgeBeyondBothEnds) {
    Shape sq = Square();
    Cuts cuts;
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(-1, 0, 0), V3(3, 0, 0), 1e-6));
    ASSERT_EQ(cuts.Length(), 2);
    SortCuts(cuts);
    EXPECT_EQ(cuts[0].polPos, 0);
    EXPECT_EQ(cuts[0].pnt, 0);
    EXPECT_EQ(cuts[0].edg, 0);
    EXPECT_EQ(cuts[0].edgT, 0.0);
    EXPECT_NEAR(cuts[0].segT, 0.25, 1e-12);
    EXPECT_TRUE(cuts[0].pos == V3(0, 0, 0));
    EXPECT_EQ(cuts[1].polPos, 1);
    EXPECT_EQ(cuts[1].edg, 0);
    EXPECT_EQ(cuts[1].edgT, 1.0);
    EXPECT_NEAR(cuts[1].segT, 0.75, 1e-12);
}

TEST(PolCut, SegmentAlongEdgePartly) {
    Shape sq = Square();
    Cuts cuts;
    // Inside the edge at both ends.
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(0.5, 0, 0), V3(1.5, 0, 0), 1e-6));
    SortCuts(cuts);
    ASSERT_EQ(cuts.Length(), 2);
    EXPECT_EQ(cuts[0].polPos, -1);
    EXPECT_EQ(cuts[0].segT, 0.0);
    EXPECT_NEAR(cuts[0].edgT, 0.25, 1e-12);
    EXPECT_EQ(cuts[1].segT, 1.0);
    EXPECT_NEAR(cuts[1].edgT, 0.75, 1e-12);
    // From inside the edge beyond its end: the inner end and the edge's end vertex.
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(1, 0, 0), V3(3, 0, 0), 1e-6));
    SortCuts(cuts);
    ASSERT_EQ(cuts.Length(), 2);
    EXPECT_EQ(cuts[0].segT, 0.0);
    EXPECT_EQ(cuts[0].polPos, -1);
    EXPECT_EQ(cuts[1].polPos, 1);
    EXPECT_NEAR(cuts[1].segT, 0.5, 1e-12);
    // From before the edge's start to inside it.
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(-2, 0, 0), V3(1, 0, 0), 1e-6));
    SortCuts(cuts);
    ASSERT_EQ(cuts.Length(), 2);
    EXPECT_EQ(cuts[0].polPos, 0);
    EXPECT_NEAR(cuts[0].segT, 2.0 / 3.0, 1e-12);
    EXPECT_EQ(cuts[1].segT, 1.0);
    EXPECT_NEAR(cuts[1].edgT, 0.5, 1e-12);
}

TEST(PolCut, SegmentThroughVertexCutOnce) {
    Shape sq = Square();
    Cuts cuts;
    // Crosses edge 0 within et of its end (x = 2 + 1e-7) and edge 1 near its start.
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(1, -1, 0), V3(3 + 2e-7, 1, 0), 1e-6));
    ASSERT_EQ(cuts.Length(), 1);
    EXPECT_EQ(cuts[0].polPos, 1);
    EXPECT_EQ(cuts[0].pnt, 1);
    EXPECT_EQ(cuts[0].edg, 0);
    EXPECT_TRUE(cuts[0].pos == V3(2, 0, 0));
    EXPECT_GT(cuts[0].edgT, 1.0); // unrounded
    EXPECT_NEAR(cuts[0].edgT, 1.0, 1e-6);
    // Exactly through vertices 0 and 2.
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(-1, -1, 0), V3(3, 3, 0), 1e-6));
    SortCuts(cuts);
    ASSERT_EQ(cuts.Length(), 2);
    EXPECT_EQ(cuts[0].polPos, 0);
    EXPECT_EQ(cuts[1].polPos, 2);
    EXPECT_NEAR(cuts[0].segT, 0.25, 1e-12);
    EXPECT_NEAR(cuts[1].segT, 0.75, 1e-12);
}

TEST(PolCut, SegmentEndsOnBoundary) {
    Shape sq = Square();
    Cuts cuts;
    // Starting on edge 3 inside the polygon.
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(0, 1, 0), V3(1, 1, 0), 1e-6));
    ASSERT_EQ(cuts.Length(), 1);
    EXPECT_EQ(cuts[0].edg, 3);
    EXPECT_EQ(cuts[0].segT, 0.0);
    EXPECT_NEAR(cuts[0].edgT, 0.5, 1e-12);
    // Ending on vertex 2.
    ASSERT_TRUE(sq->intersectPolygonEdge(cuts, V3(1, 1, 0), V3(2, 2, 0), 1e-6));
    ASSERT_EQ(cuts.Length(), 1);
    EXPECT_EQ(cuts[0].polPos, 2);
    EXPECT_EQ(cuts[0].segT, 1.0);
    // Inside, touching nothing; outside, touching nothing.
    EXPECT_FALSE(sq->intersectPolygonEdge(cuts, V3(0.5, 0.5, 0), V3(1.5, 1.5, 0), 1e-6));
    EXPECT_EQ(cuts.Length(), 0);
    EXPECT_FALSE(sq->intersectPolygonEdge(cuts, V3(3, 0, 0), V3(3, 2, 0), 1e-6));
}

TEST(PolCut, SegmentConcaveAndHoled) {
    Shape l = LShape();
    Cuts cuts;
    // Across both arms through the notch: in at x = 0, out at x = 1, notch, in... only the
    // upper arm is crossed at y = 2.
    ASSERT_TRUE(l->intersectPolygonEdge(cuts, V3(-1, 2, 0), V3(5, 2, 0), 1e-6));
    SortCuts(cuts);
    ASSERT_EQ(cuts.Length(), 2);
    PolCutExpectNear(cuts[0].pos, V3(0, 2, 0));
    PolCutExpectNear(cuts[1].pos, V3(1, 2, 0));
    EXPECT_EQ(cuts[1].edg, 3);

    Shape h = Holed();
    ASSERT_TRUE(h->intersectPolygonEdge(cuts, V3(-1, 3, 0), V3(7, 3, 0), 1e-6));
    SortCuts(cuts);
    ASSERT_EQ(cuts.Length(), 4);
    double const xs[4] = {0, 2, 4, 6};
    for (int m = 0; m < 4; ++m) {
        PolCutExpectNear(cuts[m].pos, V3(xs[m], 3, 0));
        EXPECT_NEAR(cuts[m].segT, (xs[m] + 1) / 8, 1e-12);
    }
    EXPECT_EQ(cuts[1].edg, 5); // hole edge 4 -> 7 (2,2)-(2,4)
}

TEST(PolCut, SegmentWithoutProjectionOrLength) {
    Shape sq = Square();
    Cuts cuts;
    cuts.Add(Cut(), 1);
    EXPECT_FALSE(sq->intersectPolygonEdge(cuts, V3(1, 1, 0), V3(1, 1, 0), 1e-6));
    EXPECT_EQ(cuts.Length(), 0);
    sq->m_pol2d.ResetObj();
    cuts.Add(Cut(), 1);
    EXPECT_FALSE(sq->intersectPolygonEdge(cuts, V3(-1, 1, 0), V3(3, 1, 0), 1e-6));
    EXPECT_EQ(cuts.Length(), 0);
    CSys<double> plane(V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 0), V3(1, 0, 0));
    EXPECT_FALSE(sq->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
}

TEST(PolCut, PlaneAcrossOppositeEdges) {
    Shape sq = Square();
    Cuts cuts;
    CSys<double> plane(V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 0), V3(1, 0, 0)); // x = 1
    ASSERT_TRUE(sq->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
    ASSERT_EQ(cuts.Length(), 2);
    EXPECT_EQ(cuts[0].edg, 0);
    EXPECT_EQ(cuts[0].polPos, -1);
    PolCutExpectNear(cuts[0].pos, V3(1, 0, 0));
    EXPECT_NEAR(cuts[0].edgT, 0.5, 1e-12);
    EXPECT_EQ(cuts[0].segT, 0.0);
    EXPECT_EQ(cuts[1].edg, 2);
    PolCutExpectNear(cuts[1].pos, V3(1, 2, 0));
    // Signed distance from the first cut along the line k x normal.
    V3 const line = V3(1, 0, 0).Cross(sq->m_pol2d.m_obj->frame.k).Unit();
    EXPECT_NEAR(cuts[1].segT, (V3(1, 2, 0) - V3(1, 0, 0)).Dot(line), 1e-12);
    EXPECT_NEAR(std::abs(cuts[1].segT), 2.0, 1e-12);
}

TEST(PolCut, PlaneTouchingAVertex) {
    Shape sq = Square();
    Cuts cuts;
    CSys<double> plane;
    plane.k = V3(1, 1, 0).Unit();
    ASSERT_TRUE(sq->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
    ASSERT_EQ(cuts.Length(), 1);
    EXPECT_EQ(cuts[0].polPos, 0);
    EXPECT_EQ(cuts[0].pnt, 0);
    EXPECT_EQ(cuts[0].edg, 0);
    EXPECT_EQ(cuts[0].edgT, 0.0);
    EXPECT_EQ(cuts[0].segT, 0.0);
    // The diagonal: vertices 0 and 2.
    plane.k = V3(1, -1, 0).Unit();
    ASSERT_TRUE(sq->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
    ASSERT_EQ(cuts.Length(), 2);
    EXPECT_EQ(cuts[0].polPos, 0);
    EXPECT_EQ(cuts[1].polPos, 2);
    EXPECT_NEAR(std::abs(cuts[1].segT), std::sqrt(8.0), 1e-12);
    // Missing the polygon.
    plane.origin = V3(5, 0, 0);
    EXPECT_FALSE(sq->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
    EXPECT_EQ(cuts.Length(), 0);
    // Without a normal every distance is 0: every vertex is a cut, all at parameter 0.
    CSys<double> none;
    ASSERT_TRUE(sq->intersectPolygonPlanePrecise(cuts, none, 1e-6));
    ASSERT_EQ(cuts.Length(), 4);
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(cuts[m].polPos, m);
        EXPECT_EQ(cuts[m].segT, 0.0);
    }
}

TEST(PolCut, PlaneAcrossHoledPolygon) {
    Shape h = Holed();
    Cuts cuts;
    CSys<double> plane(V3(1, 0, 0), V3(0, 0, 1), V3(0, 1, 0), V3(0, 3, 0)); // y = 3
    ASSERT_TRUE(h->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
    ASSERT_EQ(cuts.Length(), 4);
    SortCuts(cuts);
    double const xs[4] = {0, 2, 4, 6};
    V3 const line = V3(0, 1, 0).Cross(h->m_pol2d.m_obj->frame.k).Unit();
    bool const up = line.x > 0;
    for (int m = 0; m < 4; ++m) PolCutExpectNear(cuts[m].pos, V3(xs[up ? m : 3 - m], 3, 0));
}

TEST(PolCut, ChordInsideConvex) {
    Shape shapes[] = {Square(), SquareCw()};
    int const bottomEdge[] = {0, 3}; // the edge along y = 0 of each
    for (int si = 0; si < 2; ++si) {
        Shape& sh = shapes[si];
        Pol const& p = *sh.pol;
        int const n = p.Length();
        // Every diagonal and every side of a convex polygon runs inside (or along it).
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                if (a == b) continue;
                EXPECT_TRUE(p.IsCutEdgInsidePolygon(VertexCut(p, a, a), VertexCut(p, b, b), 1e-9))
                    << a << " " << b;
            }
        // A chord from an edge's middle to outside the polygon.
        Cut mid = EdgeCut(V3(1, 0, 0), bottomEdge[si]);
        EXPECT_TRUE(p.IsCutEdgInsidePolygon(mid, Foreign(V3(1, 1, 0)), 1e-9));
        EXPECT_FALSE(p.IsCutEdgInsidePolygon(mid, Foreign(V3(1, -1, 0)), 1e-9));
        EXPECT_FALSE(p.IsCutEdgInsidePolygon(Foreign(V3(1, -1, 0)), mid, 1e-9));
    }
}

// A square of every size from the least length the module takes, at the origin and far from
// it: a chord from a corner to a point just inside, a millionth of the side away, runs inside,
// and one to a point as near outside does not. At the least size the chord is shorter than
// 1e-10 m and still has a direction.
TEST(PolCut, ShortChordInsideAtEverySizeAndPlace) {
    for (double const size : {1e-5, 1.0, 500.0})
        for (double const shift : {0.0, 1e4}) {
            SCOPED_TRACE(::testing::Message() << size << " at " << shift);
            auto at = [&](double x, double y) { return V3(shift + x * size, shift + y * size, 0); };
            Shape sq({at(0, 0), at(2, 0), at(2, 2), at(0, 2)});
            Pol const& p = *sq.pol;
            double const d = 5e-6;
            EXPECT_TRUE(
                p.IsCutEdgInsidePolygon(VertexCut(p, 0, 0), Foreign(at(d, d)), 1e-9 * size));
            EXPECT_FALSE(
                p.IsCutEdgInsidePolygon(VertexCut(p, 0, 0), Foreign(at(-d, d)), 1e-9 * size));
            EXPECT_TRUE(p.IsCutEdgInsidePolygon(VertexCut(p, 2, 2), Foreign(at(2 - d, 2 - d)),
                                                1e-9 * size));
        }
}

TEST(PolCut, ChordInsideConcave) {
    Shape l = LShape();
    Pol const& p = *l.pol;
    // (4, 1) -> (1, 4) runs through the notch; (0, 0) -> (1, 1) into the corner.
    EXPECT_FALSE(p.IsCutEdgInsidePolygon(VertexCut(p, 2, 2), VertexCut(p, 4, 4), 1e-9));
    EXPECT_FALSE(p.IsCutEdgInsidePolygon(VertexCut(p, 4, 4), VertexCut(p, 2, 2), 1e-9));
    EXPECT_TRUE(p.IsCutEdgInsidePolygon(VertexCut(p, 0, 0), VertexCut(p, 3, 3), 1e-9));
    EXPECT_TRUE(p.IsCutEdgInsidePolygon(VertexCut(p, 3, 3), VertexCut(p, 0, 0), 1e-9));
    // From the reflex vertex (1, 1) into the notch: out.
    EXPECT_FALSE(p.IsCutEdgInsidePolygon(VertexCut(p, 3, 3), Foreign(V3(2, 2, 0)), 1e-9));
    // A chord along the previous edge's direction has angle 0: inside.
    Cut onEdge0 = EdgeCut(V3(1, 0, 0), 0);
    EXPECT_TRUE(p.IsCutEdgInsidePolygon(VertexCut(p, 1, 1), onEdge0, 1e-9));
}

TEST(PolCut, ChordAtSpikesBridgesAndForeignCuts) {
    // A square with a spike to the inner point 4: at the spike's tip both neighbours are point 0.
    Shape spike({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(1, 1, 0)},
                {0, 1, 2, 3, 0, 4});
    Pol const& s = *spike.pol;
    EXPECT_TRUE(s.IsCutEdgInsidePolygon(VertexCut(s, 5, 5), Foreign(V3(9, 9, 0)), 1e-9));

    Shape h = Holed();
    Pol const& p = *h.pol;
    Cut onBridge = EdgeCut(V3(1, 1, 0), 4);
    EXPECT_TRUE(p.IsCutEdgInsidePolygon(Foreign(V3(-5, 0, 0)), onBridge, 1e-9));
    EXPECT_TRUE(p.IsCutEdgInsidePolygon(onBridge, Foreign(V3(-5, 0, 0)), 1e-9));
    EXPECT_FALSE(p.IsCutEdgInsidePolygon(Foreign(V3(1, 1, 0)), Foreign(V3(2, 1, 0)), 1e-9));
    // From the hole's edge into the hole: out; into the ring: in.
    Cut holeEdge = EdgeCut(V3(3, 2, 0), 8); // 5 -> 4: (4, 2) -> (2, 2)
    EXPECT_FALSE(p.IsCutEdgInsidePolygon(holeEdge, Foreign(V3(3, 3, 0)), 1e-9));
    EXPECT_TRUE(p.IsCutEdgInsidePolygon(holeEdge, Foreign(V3(3, 1, 0)), 1e-9));
    // A foreign cut whose point is in the chain is no foreign cut: it counts as that vertex.
    Cut byPoint;
    byPoint.pnt = 2;
    byPoint.pos = V3(6, 6, 0);
    EXPECT_TRUE(p.IsCutEdgInsidePolygon(byPoint, Foreign(V3(5, 5, 0)), 1e-9));
    EXPECT_FALSE(p.IsCutEdgInsidePolygon(byPoint, Foreign(V3(7, 7, 0)), 1e-9));
}

TEST(PolCut, CheckPointsEdge) {
    Shape sq = Square();
    Pol const& p = *sq.pol;
    struct Case {
        Cut a, b;
        int edge;
        char const* what;
    };
    Case cases[] = {
        {VertexCut(p, 1, 1), VertexCut(p, 2, 2), 1, "consecutive vertices"},
        {VertexCut(p, 2, 2), VertexCut(p, 1, 1), 1, "consecutive vertices, reversed"},
        {VertexCut(p, 3, 3), VertexCut(p, 0, 0), 3, "wrapping"},
        {VertexCut(p, 0, 0), VertexCut(p, 3, 3), 3, "wrapping, reversed"},
        {VertexCut(p, 0, 0), VertexCut(p, 2, 2), -1, "opposite vertices"},
        {EdgeCut(V3(1, 0, 0), 0), EdgeCut(V3(2, 1, 0), 1), -1, "inside different edges"},
        {EdgeCut(V3(1, 0, 0), 0), EdgeCut(V3(1.5, 0, 0), 0), 0, "inside one edge"},
        {VertexCut(p, 2, 2), EdgeCut(V3(2, 1, 0), 1), 1, "vertex and the edge before it"},
        {VertexCut(p, 2, 2), EdgeCut(V3(1, 2, 0), 2), 2, "vertex and the edge after it"},
        {EdgeCut(V3(2, 1, 0), 1), VertexCut(p, 2, 2), 1, "edge and its end vertex"},
        {EdgeCut(V3(2, 1, 0), 1), VertexCut(p, 1, 1), 1, "edge and its start vertex"},
        {EdgeCut(V3(2, 1, 0), 1), VertexCut(p, 3, 3), -1, "edge and a far vertex"},
    };
    for (Case& c : cases) EXPECT_EQ(p.checkPointsEdge(c.a, c.b), c.edge) << c.what;
    Pol empty;
    Cut a = VertexCut(p, 0, 0), b = VertexCut(p, 1, 1);
    EXPECT_EQ(empty.checkPointsEdge(a, b), -1);
}

TEST(PolCut, AddCutRules) {
    Shape sq = Square();
    Pol const& p = *sq.pol;
    Cuts cuts;
    double const st = 0.01, et = 0.01;
    EXPECT_FALSE(intersectPolygonEdge_template_addCut(cuts, p, 0, 0.5, 1.02, st, et));
    EXPECT_FALSE(intersectPolygonEdge_template_addCut(cuts, p, 0, -0.02, 0.5, st, et));
    EXPECT_FALSE(intersectPolygonEdge_template_addCut(cuts, p, 4, 0.5, 0.5, st, et));
    EXPECT_TRUE(intersectPolygonEdge_template_addCut(cuts, p, 3, 0.995, 0.2, st, et));
    ASSERT_EQ(cuts.Length(), 1);
    EXPECT_EQ(cuts[0].polPos, 0); // the end of edge 3 wraps to vertex 0
    EXPECT_EQ(cuts[0].edg, 3);
    EXPECT_EQ(cuts[0].edgT, 0.995);
    EXPECT_FALSE(intersectPolygonEdge_template_addCut(cuts, p, 0, 0.005, 0.3, st, et));
    EXPECT_TRUE(intersectPolygonEdge_template_addCut(cuts, p, 0, 0.25, -0.005, st, et));
    ASSERT_EQ(cuts.Length(), 2);
    EXPECT_EQ(cuts[1].polPos, -1);
    EXPECT_EQ(cuts[1].pnt, -1);
    PolCutExpectNear(cuts[1].pos, V3(0.5, 0, 0));

    double s = 0, t = 0;
    EXPECT_TRUE(intersectLines2D_inside(s, t, Vec2<double>(0, 0), Vec2<double>(2, 0),
                                        Vec2<double>(1, -1), Vec2<double>(1, 1), 0, 0));
    EXPECT_NEAR(s, 0.5, 1e-15);
    EXPECT_NEAR(t, 0.5, 1e-15);
    EXPECT_FALSE(intersectLines2D_inside(s, t, Vec2<double>(0, 0), Vec2<double>(2, 0),
                                         Vec2<double>(3, -1), Vec2<double>(3, 1), 0.4, 0));
    EXPECT_NEAR(s, 1.5, 1e-15);
    EXPECT_TRUE(intersectLines2D_inside(s, t, Vec2<double>(0, 0), Vec2<double>(2, 0),
                                        Vec2<double>(3, -1), Vec2<double>(3, 1), 0.5, 0));
    EXPECT_FALSE(intersectLines2D_inside(s, t, Vec2<double>(0, 0), Vec2<double>(2, 0),
                                         Vec2<double>(0, 1), Vec2<double>(2, 1), 1, 1));
}

TEST(PolCut, DamagedChainFindsNothing) {
    Shape sq = Square();
    sq->m_polPnt[2] = 99;
    Cuts cuts;
    EXPECT_FALSE(sq->intersectPolygonEdge(cuts, V3(-1, 1, 0), V3(3, 1, 0), 1e-6));
    CSys<double> plane(V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 0), V3(1, 0, 0));
    EXPECT_FALSE(sq->intersectPolygonPlanePrecise(cuts, plane, 1e-6));
    Cut a = EdgeCut(V3(1, 0, 0), 0);
    EXPECT_FALSE(sq->IsCutEdgInsidePolygon(a, Foreign(V3(1, 1, 0)), 1e-9));
    // An anchor that names neither a vertex nor an edge of the polygon.
    Shape ok = Square();
    Cut lost = EdgeCut(V3(1, 0, 0), 17);
    EXPECT_FALSE(ok->IsCutEdgInsidePolygon(lost, Foreign(V3(1, 1, 0)), 1e-9));
}

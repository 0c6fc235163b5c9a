// The offset vectors an edge measures along a segment against another (BEdge::CalculateD).

#include "base/BRay.h"
#include "geom/elem/Points.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/BEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;

// An edge along a segment whose ray at t starts on the segment and points along (0, slope t, 1).
class LineEdge : public BEdge {
public:
    std::unique_ptr<Seg> seg;
    double slope = 0.0;
    explicit LineEdge(Seg* s) : seg(s) {}
    Seg const& EdgSeg() const override { return *seg; }
    void EdgRayT(BRay<double>& out, double t) const override {
        seg->CalcPnt(out.origin, t);
        out.direction = V3(0, slope * t, 1);
    }
    bool IsDetach() const override { return true; }
    void SetSurfEdg(Seg const&) override {}
};

bool Parallel(V3 const& a, V3 const& b) {
    V3 const c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    return c.Length() < 1e-12 && a.Dot(b) > 0.0;
}

TEST(BEdge, VectorsScaledSoThatTheMiddleMeasuresD) {
    LineEdge e(new LineSegment<double>(V3(0, 0, 0), V3(4, 0, 0)));
    LineSegment<double> a(V3(0, 0, 0), V3(4, 0, 0));
    LineSegment<double> b(V3(0, 0, 2), V3(4, 0, 6));
    VectorArray<Vec3<double>, double> out;
    out.Add(V3(9, 9, 9), 4); // replaced
    e.CalculateD(out, a, b, 8.0);
    ASSERT_EQ(out.Length(), 2);
    // Distances 2 and 6; at the middle 4, so every vector is scaled by 8 / 4.
    EXPECT_NEAR((out[0] - V3(0, 0, 4)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((out[1] - V3(0, 0, 12)).Length(), 0.0, 1e-12);
}

TEST(BEdge, SegmentRunningAgainstTheEdgeReadsItBackwards) {
    LineEdge e(new LineSegment<double>(V3(0, 0, 0), V3(4, 0, 0)));
    e.slope = 1.0;
    LineSegment<double> a(V3(4, 0, 0), V3(0, 0, 0));
    LineSegment<double> b(V3(4, 0, 1), V3(0, 0, 1));
    VectorArray<Vec3<double>, double> out;
    e.CalculateD(out, a, b, 1.0);
    ASSERT_EQ(out.Length(), 2);
    // a's first point sits at the edge's end: the ray there is the one at t = 1.
    EXPECT_TRUE(Parallel(out[0], V3(0, 1, 1)));
    EXPECT_TRUE(Parallel(out[1], V3(0, 0, 1)));
    // Forwards the rays swap.
    LineSegment<double> f(V3(0, 0, 0), V3(4, 0, 0));
    LineSegment<double> g(V3(0, 0, 1), V3(4, 0, 1));
    e.CalculateD(out, f, g, 1.0);
    EXPECT_TRUE(Parallel(out[0], V3(0, 0, 1)));
    EXPECT_TRUE(Parallel(out[1], V3(0, 1, 1)));
}

TEST(BEdge, CurvedSegmentUsesItsControlPointParameters) {
    Points<double> s;
    DynamicArray<int> ids;
    for (V3 const& p : {V3(0, 0, 0), V3(2, 0, 0), V3(4, 0, 0)}) ids.Add(s.AddPoint(p, 4), 4);
    NurbsSegment<double> a(s, ids, nullptr, e_p2, false);
    LineEdge e(a.Clone());
    LineSegment<double> b(V3(0, 0, 3), V3(4, 0, 3));
    VectorArray<Vec3<double>, double> out;
    e.CalculateD(out, a, b, 6.0);
    ASSERT_EQ(out.Length(), 3);
    // Every distance is 3 and the middle one is 3: scale 2, vectors (0, 0, 6).
    for (int j = 0; j < 3; ++j) EXPECT_NEAR((out[j] - V3(0, 0, 6)).Length(), 0.0, 1e-9) << j;
}

TEST(BEdge, ZeroDistanceAtTheMiddleKeepsTheVectors) {
    LineEdge e(new LineSegment<double>(V3(0, 0, 0), V3(4, 0, 0)));
    LineSegment<double> a(V3(0, 0, 0), V3(4, 0, 0));
    VectorArray<Vec3<double>, double> out;
    e.CalculateD(out, a, a, 5.0);
    ASSERT_EQ(out.Length(), 2);
    for (int j = 0; j < 2; ++j) {
        EXPECT_TRUE(std::isfinite(out[j].z));
        EXPECT_EQ(out[j].Length(), 0.0);
    }
}

} // namespace

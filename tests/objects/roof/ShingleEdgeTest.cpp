// Ridge, hip, barge and connector pieces: where they lie, how far they reach and how many.

#include "ShingleKit.h"

#include "objects/roof/ShingleEdge.h"
#include "objects/roof/ShingleFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace shinglekit;

namespace {

struct Box3 {
    V3 lo{1e300, 1e300, 1e300};
    V3 hi{-1e300, -1e300, -1e300};
    void Add(V3 const& p) {
        lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
};

// The world box of the polygons added to out by the pieces of one kind: the run keeps only
// that kind's shape in its set.
Box3 BoxOf(Polys const& out) {
    Box3 b;
    for (int i = 0; i < out.m_pols.Length(); ++i)
        for (int k = 0; k < out.m_pols[i]->Length(); ++k) b.Add(out.m_pols[i]->Pos(k));
    return b;
}

} // namespace

TEST(ShingleEdges, AGableRidgeRunsPastBothGablesByItsOverhang) {
    for (bool ends : {false, true}) {
        SCOPED_TRACE(ends ? "with end pieces" : "top pieces only");
        ShingleRun r;
        r.Gable(4, 4, 2);
        r.shapes.Take(r.Shape(e_PartTop, V3(0.3, 0.5, 0.05)));
        if (ends) {
            r.shapes.Take(r.Shape(e_PartTopStart, V3(0.3, 0.6, 0.05)));
            r.shapes.Take(r.Shape(e_PartTopEnd, V3(0.3, 0.6, 0.05)));
        }
        r.Val(e_ValOverhangTop) = 0.25;
        r.Val(e_ValOverlayTop) = 0.1;
        r.Val(e_ValOffsetTop) = 0.03;
        r.Build();
        Box3 const b = BoxOf(r.out);
        // Along the ridge from -0.25 to 4.25, centred on it, lifted by the offset.
        EXPECT_NEAR(b.lo.x, -0.25, 1e-9);
        EXPECT_NEAR(b.hi.x, 4.25, 1e-9);
        EXPECT_NEAR(b.lo.y + b.hi.y, 4.0, 1e-9);
        EXPECT_NEAR(b.hi.y - b.lo.y, 0.3, 1e-9);
        EXPECT_NEAR(b.lo.z, 2.03, 1e-9);
        EXPECT_NEAR(b.hi.z, 2.08, 1e-9);
        int const pieces = r.stat.m_counts[e_PartTop];
        if (ends) {
            EXPECT_EQ(r.stat.m_counts[e_PartTopStart], 1);
            EXPECT_EQ(r.stat.m_counts[e_PartTopEnd], 1);
            // Between the end pieces 4.5 - 2 * (0.6 - 0.1) = 3.5 is left: ceil(3.4 / 0.4) = 9.
            EXPECT_EQ(pieces, 9);
        } else {
            EXPECT_EQ(pieces, int(std::ceil((4.5 - 0.1) / 0.4)));
        }
        EXPECT_EQ(r.out.m_pols.Length(), 6 * (pieces + (ends ? 2 : 0)));
        EXPECT_EQ(r.stat.m_counts[e_PartConnect], 0);
    }
}

TEST(ShingleEdges, BargePiecesLieOnTheFaceSideAndReachTheEaveOverhang) {
    for (int kind : {e_PartBargeLeft, e_PartBargeRight}) {
        SCOPED_TRACE(kind);
        ShingleRun r;
        r.Gable(4, 4, 2);
        r.shapes.Take(r.Shape(kind, V3(0.2, 0.5, 0.04)));
        r.Val(e_ValOverhangY) = 0.3;
        r.Val(e_ValOverlayBarge) = 0.05;
        r.Build();
        // One barge edge of each kind on each face.
        int const perEdge = int(std::ceil((std::hypot(2.0, 2.0) + 0.3 - 0.05) / 0.45));
        EXPECT_EQ(r.stat.m_counts[kind], 2 * perEdge);
        Box3 const b = BoxOf(r.out);
        // Inside the gable span with OverhangBarge 0: on the faces' side of the gable ends.
        EXPECT_GE(b.lo.x, -1e-9);
        EXPECT_LE(b.hi.x, 4 + 1e-9);
        // Down the slope past the eaves by OverhangY (0.3 along a 45 degree edge).
        double const reach = 0.3 / std::sqrt(2.0);
        EXPECT_NEAR(b.lo.y, -reach, 0.05);
        EXPECT_NEAR(b.hi.y, 4 + reach, 0.05);
        for (int i = 0; i < r.out.m_pols.Length(); ++i)
            for (int k = 0; k < r.out.m_pols[i]->Length(); ++k) {
                double const x = r.out.m_pols[i]->Pos(k).x;
                EXPECT_TRUE(x <= 0.2 + 1e-9 || x >= 3.8 - 1e-9) << x;
            }
    }
    // Pushed out across the edge by OverhangBarge.
    ShingleRun r;
    r.Gable(4, 4, 2);
    r.shapes.Take(r.Shape(e_PartBargeLeft, V3(0.2, 0.5, 0.04)));
    r.shapes.Take(r.Shape(e_PartBargeRight, V3(0.2, 0.5, 0.04)));
    r.Val(e_ValOverhangBarge) = 0.07;
    r.Build();
    Box3 const b = BoxOf(r.out);
    EXPECT_NEAR(b.lo.x, -0.07, 1e-9);
    EXPECT_NEAR(b.hi.x, 4.07, 1e-9);
}

TEST(ShingleEdges, HipRoofsGetConnectorsAtTheRidgeEndsAndSlopeEndsAtTheCorners) {
    ShingleRun r;
    r.Hip(6, 4);
    r.shapes.Take(r.Shape(e_PartSlope, V3(0.3, 0.5, 0.05)));
    r.shapes.Take(r.Shape(e_PartSlopeEnd, V3(0.3, 0.6, 0.05)));
    r.shapes.Take(r.Shape(e_PartTop, V3(0.3, 0.5, 0.05)));
    // Connectors of 3, 4 and 5 pivots: where a ridge meets two hips only the 4-pivot one fits.
    int const pivotCounts[] = {3, 4, 5};
    Shape3D* four = nullptr;
    for (int n : pivotCounts) {
        Shape3D* c = r.Shape(e_PartConnect, V3(0.4, 0.4, 0.1));
        c->pivots.Add(V3(0.5, 0.5, 0.0), 8);
        for (int m = 1; m < n; ++m) {
            double const a = 2.0 * 3.141592653589793 * (m - 1) / (n - 1);
            c->pivots.Add(V3(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a), -0.5), 8);
        }
        r.shapes.Take(c);
        if (n == 4) four = c;
    }
    ASSERT_NE(four, nullptr);
    r.Val(e_ValOverhangY) = 0.2;
    r.Val(e_ValOffsetTop) = 0.02;
    r.Build();
    EXPECT_EQ(r.stat.m_counts[e_PartConnect], 2);
    EXPECT_EQ(r.stat.m_counts[e_PartSlopeEnd], 4);
    EXPECT_GT(r.stat.m_counts[e_PartSlope], 0);
    EXPECT_GT(r.stat.m_counts[e_PartTop], 0);
    // The hips reach below the eave: their lower ends move 0.2 / cos(angle to the fall line)
    // = 0.245 down a hip falling at 1 / sqrt(3), to z = -0.141.
    Box3 const b = BoxOf(r.out);
    EXPECT_LT(b.lo.z, -0.1);
    EXPECT_GT(b.lo.z, -0.3);
    EXPECT_LT(b.lo.x, 0.0);
    EXPECT_GT(b.hi.x, 6.0);
}

TEST(ShingleEdges, ARisingHipIsFlippedToFall) {
    ShingleRun r;
    r.Hip(6, 4);
    r.elems.Load();
    ShingleRoof roof(r.elems);
    roof.AllocVolumesUV(false, false);
    ASSERT_EQ(roof.m_volumes.objects.Length(), 1);
    Polys& obj = *roof.m_volumes.objects[0];
    obj.ResetTopo();
    obj.m_polTopo.AllocPntPolI();
    DynamicArray<int> roofFaces;
    obj.ExportOrientedPoly(roofFaces, V3(0, 0, 1), 1.5697963267948967, 0.001);
    ASSERT_EQ(roofFaces.Length(), 4);
    DynamicArray<bool> isRoof(obj.m_pols.Length());
    DynamicArray<int> map(obj.m_pols.Length());
    for (int i = 0; i < obj.m_pols.Length(); ++i) {
        isRoof[i] = true;
        map[i] = i;
    }
    Container<RoofPolygon> faces;
    // Points: corners 0 to 3 at height 0, ridge 4 and 5 at height 2.
    int corner = -1, top = -1;
    for (int p = 0; p < obj.m_pnts.Length(); ++p) {
        V3 const& q = obj.m_pnts.m_pnts[p].m_pos;
        if (q.Dist(V3(0, 0, 0)) < 1e-12) corner = p;
        if (q.Dist(V3(2, 2, 2)) < 1e-12) top = p;
    }
    ASSERT_GE(corner, 0);
    ASSERT_GE(top, 0);
    RoofEdge rising(&obj, isRoof, faces, map, corner, top, UpZ());
    EXPECT_EQ(rising.m_kind, e_EdgHip);
    EXPECT_EQ(rising.m_startId, top);
    EXPECT_EQ(rising.m_endId, corner);
    EXPECT_LT(rising.m_dir.z, 0.0);
}

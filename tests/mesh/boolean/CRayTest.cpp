// Rays through polygon sets and volume sets: which faces they hit, where, and in what order.
#include "mesh/boolean/CRay.h"

#include "MemElements.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using V3 = Vec3<double>;
double const c_tol = 1e-9;

// The unit cube as six outward faces over eight points (corner k: bit 0 x, bit 1 y, bit 2 z).
// Face order: bottom, top, front (y = 0), back (y = 1), left (x = 0), right (x = 1).
struct Cube {
    MemElements host;
    Polys polys{host};
    explicit Cube(int skipFace = -1) {
        for (int k = 0; k < 8; ++k)
            polys.m_pnts.AddPoint(V3((k & 1) ? 1 : 0, (k & 2) ? 1 : 0, (k & 4) ? 1 : 0), 8);
        std::vector<std::vector<int>> const faces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (int f = 0; f < 6; ++f) {
            if (f == skipFace) continue;
            DynamicArray<int> a;
            for (int i : faces[f]) a.Add(i, 4);
            EXPECT_TRUE(polys.AddPol(a, 8));
            polys.m_pols[polys.m_pols.Length() - 1]->m_elemI = 100 + f;
        }
        polys.m_polTopo.AllocPntPolI();
    }
};

std::vector<double> Sorted(CRay& r) {
    if (r.cuts.Length() > 1) SortArray(r.cuts.m_buffer, 0, r.cuts.Length() - 1);
    std::vector<double> t;
    for (int k = 0; k < r.cuts.Length(); ++k) t.push_back(r.cuts[k].t);
    return t;
}

TEST(CRay, HitsInOrderWithElementsAndNormals) {
    Cube c;
    CRay r(V3(0.3, 0.6, -1), V3(0, 0, 2));
    EXPECT_EQ(r.CutRay(4, c.polys, c_tol), 2);
    std::vector<double> const t = Sorted(r);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0], 0.5, 1e-12) << "t counts in multiples of the unnormalised direction";
    EXPECT_NEAR(t[1], 1.0, 1e-12);
    EXPECT_EQ(r.cuts[0].elemId, 100);
    EXPECT_EQ(r.cuts[1].elemId, 101);
    EXPECT_EQ(r.cuts[0].obj, 4);
    EXPECT_EQ(r.cuts[0].edge, -1);
    EXPECT_EQ(r.cuts[0].edgeT, -1.0);
    EXPECT_NEAR(std::abs(r.cuts[0].normal.z), 1.0, 1e-12);
    // Hits accumulate over casts.
    EXPECT_EQ(r.CutRay(5, c.polys, c_tol), 4);
}

TEST(CRay, OriginOnAFaceAndFacesBehind) {
    Cube c;
    CRay on(V3(0.5, 0.5, 0), V3(0, 0, 1));
    on.CutRay(0, c.polys, c_tol);
    EXPECT_EQ(Sorted(on), (std::vector<double>{0.0, 1.0}));
    CRay behind(V3(0.5, 0.5, 2), V3(0, 0, 1));
    EXPECT_EQ(behind.CutRay(0, c.polys, c_tol), 0);
    EXPECT_EQ(behind.CutAxis(c.polys, c_tol), 2);
    EXPECT_EQ(Sorted(behind), (std::vector<double>{-2.0, -1.0}));
    EXPECT_EQ(behind.cuts[0].obj, -1);
}

TEST(CRay, EdgesCornersAndParallelFaces) {
    Cube c;
    // Through the edge shared by the top and the right face, then the opposite edge.
    CRay r(V3(2, 0.25, 2), V3(-1, 0, -1));
    r.CutRay(0, c.polys, c_tol);
    ASSERT_EQ(r.cuts.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NE(r.cuts[k].edge, -1);
        EXPECT_NEAR(std::min(r.cuts[k].edgeT, 1.0 - r.cuts[k].edgeT), 0.25, 1e-9);
    }
    // Through the corner (1, 1, 1): edge parameters exactly 0 or 1.
    CRay corner(V3(2, 2, 2), V3(-1, -1, -1));
    corner.CutRay(0, c.polys, c_tol);
    ASSERT_GE(corner.cuts.Length(), 3);
    for (int k = 0; k < corner.cuts.Length(); ++k) {
        ASSERT_NE(corner.cuts[k].edge, -1);
        EXPECT_TRUE(corner.cuts[k].edgeT == 0.0 || corner.cuts[k].edgeT == 1.0);
    }
    // Along x at mid height: the four faces parallel to the ray give nothing.
    CRay par(V3(-1, 0.5, 0.5), V3(1, 0, 0));
    par.CutRay(0, c.polys, c_tol);
    ASSERT_EQ(par.cuts.Length(), 2);
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(par.cuts[k].elemId == 104 || par.cuts[k].elemId == 105);
    CRay parAxis(V3(-1, 0.5, 0.5), V3(1, 0, 0));
    EXPECT_EQ(parAxis.CutAxis(c.polys, c_tol), 2);
}

TEST(CRay, FindPolEdgeAndEdgeNormals) {
    Cube c;
    CRay r(V3(2, 0.25, 2), V3(-1, 0, -1));
    r.CutRay(0, c.polys, c_tol);
    CRay inside(V3(0.5, 0.5, 2), V3(0, 0, -1));
    inside.CutRay(0, c.polys, c_tol);
    TEdgI<double> e;
    EXPECT_FALSE(inside.FindPolEdge(e, 0, 1)) << "hits inside a polygon carry no edge";
    EXPECT_FALSE(r.FindPolEdge(e, -1, 1));
    ASSERT_TRUE(r.FindPolEdge(e, 0, 1)); // the top face
    EXPECT_GE(e.edge, 0);

    MemElements host;
    CVolumes set(host, false, false);
    set.AddObject(c.polys, false, 2, nullptr);
    Cube open(5); // no right face: the top's edge there borders one polygon
    set.AddObject(open.polys, false, 2, nullptr);
    CRay none(V3(0, 0, 0), V3(1, 0, 0));
    V3 n(9, 9, 9);
    EXPECT_FALSE(CRay::CalcEdgeNorm(n, set, -1, 1, -1, none, r, none));
    EXPECT_TRUE(CRay::CalcEdgeNorm(n, set, 0, 1, 5, none, r, none));
    EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.z));
    EXPECT_GT(n.Length(), 0.0);
    CRay r2(V3(2, 0.25, 2), V3(-1, 0, -1));
    r2.CutRay(1, *set.objects[1], c_tol);
    EXPECT_FALSE(CRay::CalcEdgeNorm(n, set, 1, 1, -1, none, r2, none));
    // Casting through the whole set gathers every object's hits.
    CRay all(V3(0.5, 0.5, -1), V3(0, 0, 1));
    all.CutRay(set, c_tol);
    EXPECT_EQ(all.cuts.Length(), 4);
}

} // namespace

// Point welding of control points onto coincident stored points.

#include "NSurfKit.h"
#include "base/ObjectGrid.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/Merge.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using M = Merge<double>;

PntPw<double> MergeRef(Points<double> const& store, int p, double w) {
    PntPw<double> r;
    Vec3<double> const& q = store.m_pnts[p].m_pos;
    r.m_pnt = p;
    r.m_refresh = -1;
    r.m_uv = Interval{3, 2};
    r.m_pw = Vec4<double>(q.x * w, q.y * w, q.z * w, w);
    return r;
}

TEST(Merge, PwToPwTakesTheTargetPointAndKeepsTheWeight) {
    Points<double> store;
    int const a = store.AddPoint(Vec3<double>(1, 2, 3), 4);
    int const b = store.AddPoint(Vec3<double>(1 + 0.5e-4, 2 - 0.5e-4, 3 + 0.5e-4), 4);
    PntPw<double> const ra = MergeRef(store, a, 1.0);
    PntPw<double> rb = MergeRef(store, b, 2.0);
    rb.m_refresh = 2;
    EXPECT_EQ(M::PwToPw(store, ra, rb, 1e-4), 1);
    EXPECT_EQ(rb.m_pnt, a);
    EXPECT_EQ(rb.m_refresh, -1);
    EXPECT_EQ(rb.m_uv.start, -1);
    EXPECT_EQ(rb.m_uv.count, 0);
    EXPECT_DOUBLE_EQ(rb.m_pw.w, 2.0);
    // The cached position is a's stored position times b's weight.
    EXPECT_DOUBLE_EQ(rb.m_pw.x, 2.0);
    EXPECT_DOUBLE_EQ(rb.m_pw.y, 4.0);
    EXPECT_DOUBLE_EQ(rb.m_pw.z, 6.0);
    // Already on the same point: nothing to do.
    EXPECT_EQ(M::PwToPw(store, ra, rb, 1e-4), 0);
}

// Coincidence is a strict box test per axis, not a distance.
TEST(Merge, CoincidenceIsAStrictPerAxisBoxTest) {
    struct Case {
        Vec3<double> d;
        bool merged;
    };
    Case const cases[] = {
        {Vec3<double>(2e-4, 0, 0), false},            // one axis beyond the tolerance
        {Vec3<double>(0, 0, 1e-4), false},            // exactly the tolerance is not below it
        {Vec3<double>(0.9e-4, 0.9e-4, 0.9e-4), true}, // distance above tol, every axis below
        {Vec3<double>(0, 0, 0), true},
    };
    for (Case const& c : cases) {
        Points<double> store;
        int const a = store.AddPoint(Vec3<double>(0, 0, 0), 4);
        int const b = store.AddPoint(c.d, 4);
        PntPw<double> rb = MergeRef(store, b, 1.0);
        EXPECT_EQ(M::PntIToPw(store, a, rb, 1e-4), c.merged ? 1 : 0);
        EXPECT_EQ(rb.m_pnt, c.merged ? a : b);
    }
}

TEST(Merge, IndexesOutsideTheStoreAreNeverWelded) {
    Points<double> store;
    int const a = store.AddPoint(Vec3<double>(0, 0, 0), 4);
    PntPw<double> free;
    free.AllocCp(Vec3<double>(0, 0, 0)); // detached: index -1
    EXPECT_EQ(M::PntIToPw(store, a, free, 1.0), 0);
    EXPECT_EQ(free.m_pnt, -1);
    PntPw<double> ra = MergeRef(store, a, 1.0);
    EXPECT_EQ(M::PntIToPw(store, 7, ra, 1.0), 0);
    EXPECT_EQ(M::PntIToPw(store, -1, ra, 1.0), 0);
    EXPECT_EQ(ra.m_pnt, a);
}

// A grid whose cells [0][0] and [1][1] name different points 0.5e-4 apart on every axis:
// [1][1] takes [0][0]'s point and keeps its weight; the earliest cell of a group wins.
TEST(Merge, GPwSelfWeldsOntoTheEarliestCell) {
    Points<double> store;
    DynamicGrid<int> ids = nsk::AddGridPoints(store, 2, 2);
    int const near = store.AddPoint(Vec3<double>(0.5e-4, 0.5e-4, 0.5e-4), 4);
    ids[1][1] = near;
    ObjectGrid<PntPw<double>> g;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 2);
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v)
            g[u][v] = MergeRef(store, ids[u][v], u == 1 && v == 1 ? 3.0 : 1.0);
    EXPECT_EQ(M::GPwSelf(store, g, 1e-4), 1);
    EXPECT_EQ(g[1][1].m_pnt, ids[0][0]);
    EXPECT_DOUBLE_EQ(g[1][1].m_pw.w, 3.0);
    EXPECT_EQ(g[0][1].m_pnt, ids[0][1]);
    EXPECT_EQ(g[1][0].m_pnt, ids[1][0]);
    EXPECT_EQ(M::GPwSelf(store, g, 1e-4), 0);

    // Three coincident cells, the group's first cell in row order is [0][1].
    Points<double> s2;
    int const p0 = s2.AddPoint(Vec3<double>(0, 0, 0), 4);
    int const p1 = s2.AddPoint(Vec3<double>(9, 9, 9), 4);
    int const p2 = s2.AddPoint(Vec3<double>(9, 9, 9), 4);
    int const p3 = s2.AddPoint(Vec3<double>(9, 9, 9), 4);
    g[0][0] = MergeRef(s2, p0, 1);
    g[0][1] = MergeRef(s2, p1, 1);
    g[1][0] = MergeRef(s2, p2, 1);
    g[1][1] = MergeRef(s2, p3, 1);
    EXPECT_EQ(M::GPwSelf(s2, g, 1e-6), 2);
    EXPECT_EQ(g[1][0].m_pnt, p1);
    EXPECT_EQ(g[1][1].m_pnt, p1);
    EXPECT_EQ(g[0][0].m_pnt, p0);
}

TEST(Merge, GridToGridListAndSegmentOnlyChangeTheTarget) {
    Points<double> store;
    DynamicGrid<int> ia = nsk::AddGridPoints(store, 2, 2);           // (0..1, 0..1)
    DynamicGrid<int> ib = nsk::AddGridPoints(store, 2, 2, 1.0, 0.0); // (1..2, 0..1)
    auto makeGrid = [&](DynamicGrid<int> const& ids) {
        ObjectGrid<PntPw<double>> g;
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 2);
        for (int u = 0; u < 2; ++u)
            for (int v = 0; v < 2; ++v) g[u][v] = MergeRef(store, ids[u][v], 1.0);
        return g;
    };
    ObjectGrid<PntPw<double>> a = makeGrid(ia);
    ObjectGrid<PntPw<double>> b = makeGrid(ib);
    // b's column u = 0 lies on a's column u = 1.
    EXPECT_EQ(M::GPwToGPw(store, a, b, 1e-6), 2);
    EXPECT_EQ(b[0][0].m_pnt, ia[1][0]);
    EXPECT_EQ(b[0][1].m_pnt, ia[1][1]);
    EXPECT_EQ(b[1][0].m_pnt, ib[1][0]);
    EXPECT_EQ(a[1][0].m_pnt, ia[1][0]);

    ObjectGrid<PntPw<double>> c = makeGrid(ib);
    DynamicArray<int> list;
    list.Add(ia[1][1], 2);
    list.Add(ia[0][0], 2); // coincides with nothing of c
    EXPECT_EQ(M::DAiToGPw(store, list, c, 1e-6), 1);
    EXPECT_EQ(c[0][1].m_pnt, ia[1][1]);

    ObjectGrid<PntPw<double>> d = makeGrid(ib);
    NurbsSegment<double> seg(store, ia[1][0], ia[1][1]);
    EXPECT_EQ(M::SegToGPw(store, seg, d, 1e-6), 2);
    EXPECT_EQ(d[0][0].m_pnt, ia[1][0]);
    EXPECT_EQ(d[0][1].m_pnt, ia[1][1]);
    EXPECT_EQ(seg.Pnt(0), ia[1][0]);
}

TEST(Merge, SegmentPointsTakeTheSurfacePoints) {
    Points<double> store;
    DynamicGrid<int> ids = nsk::AddGridPoints(store, 2, 2);
    std::unique_ptr<NSurf> s(nsk::MakeNSurf(store, ids));
    int const q0 = store.AddPoint(Vec3<double>(1, 0, 0), 4); // on [1][0]
    int const q1 = store.AddPoint(Vec3<double>(3, 3, 3), 4); // on nothing
    NurbsSegment<double> seg(store, q0, q1);
    seg.PM(0).ChangeWeight(2.0);
    EXPECT_EQ(M::NSurToSeg(store, s->Nurbs(), seg, 1e-6), 1);
    EXPECT_EQ(seg.Pnt(0), ids[1][0]);
    EXPECT_EQ(seg.Pnt(1), q1);
    Vec3<double> p;
    seg.CalcCp(p, 0);
    EXPECT_NEAR(p.x, 1.0, 1e-12);

    // Control point index out of the segment: nothing.
    EXPECT_EQ(M::PntIToSegPntI(store, ids[0][0], seg, 5, 1.0), 0);
    EXPECT_EQ(M::PntIToSegPntI(store, ids[0][0], seg, -1, 1.0), 0);
}

} // namespace

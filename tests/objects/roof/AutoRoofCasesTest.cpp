// Worked cases of the automatic roof (square, rectangle, iteration limits, a courtyard, several and
// curved footprints) and the bounded walks of the roof model.

#include "RoofKit.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace roofkit;

namespace {

constexpr double kPi4 = std::numbers::pi / 4.0;

struct Split {
    std::vector<Face> roofs;
    std::vector<Face> bottoms;
};

Split SplitFaces(RoofRun const& run) {
    Split out;
    for (Face const& f : Faces(run)) (FacesUp(f) ? out.roofs : out.bottoms).push_back(f);
    return out;
}

int CountPoints(std::vector<Face> const& faces, size_t n) {
    int c = 0;
    for (Face const& f : faces) c += f.pts.size() == n ? 1 : 0;
    return c;
}

bool HasPoint(std::vector<Face> const& faces, V3 p) {
    for (Face const& f : faces)
        for (V3 const& q : f.pts)
            if (std::abs(q.x - p.x) < 1e-9 && std::abs(q.y - p.y) < 1e-9 &&
                std::abs(q.z - p.z) < 1e-9)
                return true;
    return false;
}

TEST(AutoRoofCases, SquareGivesFourTrianglesMeetingAtTheCentre) {
    RoofRun run;
    run.AddFootprint(Rect(1, 1));
    run.Build(kPi4, 10000, 1e-4);
    // The second step reuses the centre; the third finds nothing.
    EXPECT_EQ(run.steps, 2);
    run.polys.FSurfToPolys();
    Split const s = SplitFaces(run);
    ASSERT_EQ(s.roofs.size(), 4u);
    EXPECT_EQ(CountPoints(s.roofs, 3), 4);
    EXPECT_TRUE(HasPoint(s.roofs, {0.5, 0.5, 0.5}));
    EXPECT_EQ(s.bottoms.size(), 1u);
}

TEST(AutoRoofCases, RectangleGivesTwoTrapezoidsTwoTrianglesAndARidge) {
    RoofRun run;
    run.AddFootprint(Rect(2, 1));
    run.Build(kPi4, 10000, 1e-4);
    EXPECT_EQ(run.steps, 2);
    run.polys.FSurfToPolys();
    Split const s = SplitFaces(run);
    ASSERT_EQ(s.roofs.size(), 4u);
    EXPECT_EQ(CountPoints(s.roofs, 4), 2);
    EXPECT_EQ(CountPoints(s.roofs, 3), 2);
    // The ridge runs 0.5 above the outline between the two hip meetings.
    EXPECT_TRUE(HasPoint(s.roofs, {0.5, 0.5, 0.5}));
    EXPECT_TRUE(HasPoint(s.roofs, {1.5, 0.5, 0.5}));
    EXPECT_TRUE(IsClosedSurface(Faces(run)));
}

TEST(AutoRoofCases, IterationLimitsOfZeroAndOne) {
    struct Case {
        int maxIter;
        size_t roofs;
    };
    for (Case const c : {Case{0, 0}, Case{-3, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.maxIter);
        RoofRun run;
        run.AddFootprint(Rect(2, 1));
        run.Build(kPi4, c.maxIter, 1e-4);
        EXPECT_EQ(run.steps, std::max(0, std::min(c.maxIter, 1)));
        run.polys.FSurfToPolys();
        Split const s = SplitFaces(run);
        EXPECT_EQ(s.bottoms.size(), 1u);
        ASSERT_EQ(s.roofs.size(), c.roofs);
        // One step closes the two hips of one short end: that end's triangle.
        if (c.roofs == 1) {
            EXPECT_EQ(s.roofs[0].pts.size(), 3u);
            EXPECT_TRUE(HasPoint(s.roofs, {1.5, 0.5, 0.5}));
        }
    }
}

// A regular outline shrinks to its centre in one instant: every face is a triangle up to the
// apex, the events counted are the n - 2 collapses that take n corners down to two, and a limit
// short of them still stops the roof part way.
TEST(AutoRoofCases, RegularOutlineMeetsAtItsCentre) {
    for (int n : {7, 64, 2000}) {
        SCOPED_TRACE(n);
        double const r = 5.0;
        double const apex = r * std::cos(std::numbers::pi / n); // tan(45 degrees) = 1
        RoofRun run;
        run.AddFootprint(RegularPolygon(n, r));
        run.Build(kPi4, 100000, 1e-4);
        EXPECT_EQ(run.steps, n - 2);
        run.polys.FSurfToPolys();
        Split const s = SplitFaces(run);
        ASSERT_EQ(s.roofs.size(), static_cast<size_t>(n));
        EXPECT_EQ(CountPoints(s.roofs, 3), n);
        for (Face const& f : s.roofs) {
            double top = 0.0;
            for (V3 const& q : f.pts) top = std::max(top, q.z);
            EXPECT_NEAR(top, apex, 1e-9);
        }
        EXPECT_TRUE(HasPoint(s.roofs, {0.0, 0.0, apex}));
        RoofRun part;
        part.AddFootprint(RegularPolygon(n, r));
        part.Build(kPi4, n - 3, 1e-4);
        EXPECT_EQ(part.steps, n - 3);
    }
}

TEST(AutoRoofCases, AHoleIsACourtyardTheRoofGoesRoundAndTheBottomKeepsIt) {
    RoofRun run;
    Loop const yard = Reversed({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
    run.AddFootprint(Rect(4, 4), {yard});
    run.Build(kPi4, 10000, 1e-4);
    run.polys.FSurfToPolys();
    Split const s = SplitFaces(run);
    ASSERT_EQ(s.bottoms.size(), 1u);
    EXPECT_NEAR(std::abs(ProjectedArea(s.bottoms[0])), 12.0, 1e-9);
    // A face on every edge of both loops, over the ring between them up to its ridge 0.5 high.
    ASSERT_EQ(s.roofs.size(), 8u);
    double area = 0.0;
    for (Face const& f : s.roofs) {
        area += std::abs(ProjectedArea(f));
        for (V3 const& p : f.pts)
            EXPECT_NEAR(p.z,
                        std::min(OrthoDepth(Rect(4, 4), {p.x, p.y}), OrthoDepth(yard, {p.x, p.y})),
                        1e-9);
    }
    EXPECT_NEAR(area, 12.0, 1e-9);
    EXPECT_TRUE(HasPoint(s.roofs, {0.5, 0.5, 0.5}));
    EXPECT_FALSE(HasPoint(s.roofs, {2, 2, 2}));
    EXPECT_TRUE(IsClosedSurface(Faces(run)));
}

TEST(AutoRoofCases, TwoFootprintsGetARoofEach) {
    RoofRun run;
    run.AddFootprint(Rect(2, 1));
    Loop far = Rect(1, 1);
    for (V2& p : far) p.x += 5.0;
    run.AddFootprint(far);
    run.Build(kPi4, 10000, 1e-4);
    run.polys.FSurfToPolys();
    Split const s = SplitFaces(run);
    EXPECT_EQ(s.bottoms.size(), 2u);
    EXPECT_EQ(s.roofs.size(), 8u);
    EXPECT_TRUE(IsClosedSurface(Faces(run)));
    EXPECT_TRUE(HasPoint(s.roofs, {5.5, 0.5, 0.5}));
}

TEST(AutoRoofCases, CurvedEdgeEndsWithAFaceOverEveryEdge) {
    RoofRun run;
    Points<double>& store = run.polys.m_pnts;
    auto add = [&](double x, double y) {
        V3 w;
        run.cs.CalcPntCsToWorld(w, x, y, 0.0);
        return store.AddPoint(w, 8);
    };
    int const a = add(0, 0), b = add(4, 0), c = add(4, 2), m = add(2, 3), d = add(0, 2);
    auto* foot = new FSurf(store);
    NurbsCurve<double>* loop = foot->AddEmptyCurM(1);
    loop->MoveSegBB(new LineSegment<double>(store, a, b), 4);
    loop->MoveSegBB(new LineSegment<double>(store, b, c), 4);
    DynamicArray<int> arc;
    arc.Add(c, 3);
    arc.Add(m, 3);
    arc.Add(d, 3);
    loop->MoveSegBB(new NurbsSegment<double>(store, arc, nullptr, e_p2, false), 4);
    loop->MoveSegBB(new LineSegment<double>(store, d, a), 4);
    loop->RefreshClosed();
    run.polys.m_surfs.m_items =
        MoveItemToCont(run.polys.m_surfs.m_items, run.polys.m_surfs.m_count,
                       run.polys.m_surfs.m_capacity, static_cast<Surf*>(foot), 4);
    run.Build(kPi4, 10000, 1e-4);
    // Before conversion: the bottom and one face per outline edge.
    int faces = 0;
    for (int k = 0; k < run.polys.m_surfs.Length(); ++k) faces += run.polys.m_surfs[k] ? 1 : 0;
    EXPECT_EQ(faces, 5);
    run.polys.FSurfToPolys();
    // The faces with a curved boundary (bottom and the face over the arc) stay flat faces.
    EXPECT_EQ(run.polys.m_surfs.Length(), 2);
    for (Face const& f : SplitFaces(run).roofs)
        for (V3 const& p : f.pts) EXPECT_GE(p.z, -1e-9);
}

// ---- The model's walks ------------------------------------------------------------------------

// Four faces over the unit square and their outline slopes, each with its own point.
struct Skeleton {
    RoofRun run;
    FSurf* foot = nullptr;
    Container<RoofSurf> faces;
    Container<RoofSlope> slopes;
    Container<RoofPnt> pnts;

    explicit Skeleton(Loop const& outline = Rect(1, 1)) {
        foot = &run.AddFootprint(outline);
        Container<BaseSegment<double>> const& edges = (*foot)[0];
        int const n = edges.Length();
        for (int j = 0; j < n; ++j)
            faces.m_items =
                MoveItemToCont(faces.m_items, faces.m_count, faces.m_capacity,
                               new RoofSurf(j, *edges[j], kPi4, e_CwAcw(1), run.cs.k), 4);
        for (int j = 0; j < n; ++j)
            slopes.m_items =
                MoveItemToCont(slopes.m_items, slopes.m_count, slopes.m_capacity,
                               new RoofSlope(j, pnts, *faces[j], *faces[(j + 1) % n], run.cs), 4);
    }
};

TEST(AutoRoofModel, RhoShapedPathIsCutWithoutLoopingAndBranchWalksStop) {
    Skeleton k;
    // s0 -> P1, s1 -> P2, s2 -> P3, s3 -> P1: a tail and a ring.
    RoofPnt* p[4];
    for (int j = 0; j < 4; ++j) p[j] = k.pnts[j];
    p[1]->ConnectEndPntSlope(*k.slopes[0]);
    p[2]->ConnectEndPntSlope(*k.slopes[1]);
    p[3]->ConnectEndPntSlope(*k.slopes[2]);
    p[1]->ConnectEndPntSlope(*k.slopes[3]);
    EXPECT_EQ(k.slopes[0]->FindLastSlopeFwd(), k.slopes[3]);
    EXPECT_TRUE(k.slopes[0]->IsInBranchFwd(k.slopes[2]));
    EXPECT_FALSE(k.slopes[1]->IsInBranchFwd(k.slopes[0]));

    RoofPnt::DestroyPathFwd(*p[0], false, k.slopes, k.pnts);
    EXPECT_NE(k.pnts[0], nullptr);
    for (int j = 1; j < 4; ++j) EXPECT_EQ(k.pnts[j], nullptr) << j;
    for (int j = 0; j < 4; ++j) EXPECT_EQ(k.slopes[j], nullptr) << j;
    EXPECT_TRUE(k.pnts[0]->fan.empty());
    for (int j = 0; j < 4; ++j) {
        EXPECT_TRUE(k.faces[j]->left.empty());
        EXPECT_TRUE(k.faces[j]->right.empty());
    }
}

TEST(AutoRoofModel, FaceLinkWalksEndOnRingsAndChainsIntoRings) {
    Skeleton k({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
    RoofSurf* f[5];
    for (int j = 0; j < 5; ++j) f[j] = k.faces[j];
    // A ring f0 -> f1 -> f2 -> f0; f3 leads into it; f4 stays apart.
    auto link = [&](RoofSurf* a, RoofSurf* b) {
        RoofPnt* owner = k.pnts[0];
        auto* c = new RoofConnect(SSlave<RoofSurf>(a), SSlave<RoofSurf>(b));
        owner->connections.m_items =
            MoveItemToCont(owner->connections.m_items, owner->connections.m_count,
                           owner->connections.m_capacity, c, 4);
        a->fwd = c;
        b->back = c;
    };
    link(f[0], f[1]);
    link(f[1], f[2]);
    link(f[2], f[0]);
    f[3]->fwd = f[0]->back;
    EXPECT_TRUE(RoofSurf::RoofSurfIsEqual(f[0], f[2]));
    EXPECT_TRUE(RoofSurf::RoofSurfIsEqual(f[3], f[1]));
    EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(f[0], f[4]));
    EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(f[3], f[4]));
    EXPECT_FALSE(RoofSurf::RoofSurfIsEqual(f[0], nullptr));

    // Every slope closed at a centre point: no open slope on either side of the ring.
    V3 centre;
    k.run.cs.CalcPntCsToWorld(centre, 1.0, 0.5, 0.5);
    auto* c = new RoofPnt(centre, {1.0, 0.5}, k.run.polys.m_pnts.AddPoint(centre, 4), nullptr);
    c->slot = k.pnts.m_count;
    k.pnts.m_items = MoveItemToCont(k.pnts.m_items, k.pnts.m_count, k.pnts.m_capacity, c, 4);
    for (int j = 0; j < 5; ++j) c->ConnectEndPntSlope(*k.slopes[j]);
    EXPECT_EQ(f[0]->CalcLeftOpenSlope(), nullptr);
    EXPECT_EQ(f[1]->CalcRightOpenSlope(), nullptr);

    // Exporting a face of the ring writes the whole group once, whichever face is asked.
    int const before = k.run.polys.m_surfs.Length();
    f[1]->ExportSurface(k.run.polys, k.run.cs.k);
    f[1]->ExportSurface(k.run.polys, k.run.cs.k);
    f[0]->ExportSurface(k.run.polys, k.run.cs.k);
    EXPECT_EQ(k.run.polys.m_surfs.Length(), before + 1);
    EXPECT_TRUE(f[0]->exported && f[1]->exported && f[2]->exported);
    EXPECT_FALSE(f[4]->exported);
}

TEST(AutoRoofModel, EventSlopeBetweenParallelFacesGetsNoDirection) {
    // Two edges running the same way: their planes are parallel and the three-plane
    // intersection has no point.
    Skeleton k({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}});
    RoofPnt& p = *k.pnts[0]; // the vertex between faces 0 and 1
    RoofSlope const& a = *k.slopes[1];
    RoofSlope const& b = *k.slopes[4];
    RoofSlope s(k.slopes.m_count, p, a, b, *k.faces[1], *k.faces[0], k.run.cs, 1e-4);
    EXPECT_EQ(s.direction, Vec2<double>(0.0, 0.0));
    EXPECT_TRUE(std::isfinite(s.origin.x) && std::isfinite(s.origin.y));
    // A slope without direction meets nothing.
    SSlave<RoofPnt> out;
    EXPECT_FALSE(
        RoofSlope::EliminateLeftRight(out, s, *k.slopes[2], k.slopes, k.pnts, k.run.cs, 1e-4));
}

TEST(AutoRoofModel, FanEditsWithAnAbsentReferenceChangeNothing) {
    Skeleton k;
    RoofPnt& p = *k.pnts[2];
    size_t const before = p.fan.size();
    p.ConnectEndPntSlopeAcw(*k.slopes[0], *k.slopes[1]);
    p.ConnectEndPntSlopeCw(*k.slopes[0], *k.slopes[1]);
    EXPECT_EQ(p.fan.size(), before);
    EXPECT_FALSE(k.slopes[1]->IsClosed());
    p.RefreshParallel(1e-4); // a single slope: nothing to link
    EXPECT_EQ(p.connections.Length(), 0);
}

} // namespace

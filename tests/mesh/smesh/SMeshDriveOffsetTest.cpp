// The offset driver end to end: faces around a picked edge pulled back by its handle value,
// on one side or on both, drawn into an empty output set.

#include "SMeshDriveKit.h"
#include "mesh/smesh/OFlat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace drivekit;

namespace {

constexpr double kSMeshDriveOffsetEps = 1e-7;

// Two unit quads side by side, A = [0,1] x [0,1] and B = [1,2] x [0,1], with the edge between
// them picked through A (A is the edge's forward polygon).
struct TwoQuads : Grid {
    TwoQuads() : Grid(2, 1) {}
    ESurPick<double> Shared() const { return opolkit::Edge(0, 1); }
};

// The output faces whose box lies within [x0, x1] across the quads (within kSMeshDriveOffsetEps),
// with their total area.
struct Tally {
    int count = 0;
    double area = 0.0;
};
Tally FacesIn(Polys& out, double x0, double x1) {
    Tally b;
    for (int k = 0; k < out.m_surfs.Length(); ++k) {
        Surf* s = out.m_surfs[k];
        if (s == nullptr) continue;
        BBox<double> const box = BoxOf(*s);
        if (box.min.x > x0 - kSMeshDriveOffsetEps && box.max.x < x1 + kSMeshDriveOffsetEps) {
            ++b.count;
            b.area += Area(*s);
        }
    }
    return b;
}

// Every output surface is flat, lies in z = 0 and inside the quads; their areas add up to the
// two quads' area; and nothing is left open except the outline of the two quads.
void ExpectTilesTheQuads(Build& run) {
    double total = 0.0;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k) {
        Surf* s = run.out.m_surfs[k];
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->IsFSurf());
        BBox<double> const box = BoxOf(*s);
        EXPECT_NEAR(box.min.z, 0.0, kSMeshDriveOffsetEps);
        EXPECT_NEAR(box.max.z, 0.0, kSMeshDriveOffsetEps);
        EXPECT_GT(box.min.x, -kSMeshDriveOffsetEps);
        EXPECT_LT(box.max.x, 2.0 + kSMeshDriveOffsetEps);
        total += Area(*s);
    }
    EXPECT_NEAR(total, 2.0, 1e-6);
    for (Open const& o : OpenBoundary(run.Model())) {
        bool const outline = std::fabs(o.at.x) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.x - 2.0) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.y) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.y - 1.0) < kSMeshDriveOffsetEps;
        EXPECT_TRUE(outline) << "open at " << o.at.x << ", " << o.at.y << ", " << o.at.z;
    }
}

struct SideCase {
    char const* name;
    int mode;
    double value;
    double aLine; // where A's pulled-back boundary lies (1: not moved)
    double bLine; // where B's lies (1: not moved)
};

} // namespace

TEST(SMeshDriveOffset, SingleAndDoubleModeMoveTheRightSides) {
    double const d = 0.25;
    SideCase const cases[] = {
        {"single +d moves A only", 0, d, 1.0 - d, 1.0},
        {"single -d moves B only", 0, -d, 1.0, 1.0 + d},
        {"double +d moves both", 1, d, 1.0 - d, 1.0 + d},
        {"double -d moves both", 1, -d, 1.0 - d, 1.0 + d},
        {"mode 7 counts as double", 7, d, 1.0 - d, 1.0 + d},
    };
    for (SideCase const& c : cases) {
        SCOPED_TRACE(c.name);
        TwoQuads g;
        Build run(g, {{g.Shared(), c.value}});
        ASSERT_EQ(run.mesh.spols.Length(), 2);
        run.Offset(c.mode);

        // A's remaining face is [0, aLine] and B's [bLine, 2]; each moved side adds a strip
        // between the old edge and the pulled-back boundary.
        Tally const aFace = FacesIn(run.out, 0.0, c.aLine);
        Tally const bFace = FacesIn(run.out, c.bLine, 2.0);
        EXPECT_EQ(aFace.count, 1);
        EXPECT_NEAR(aFace.area, c.aLine, 1e-6);
        EXPECT_EQ(bFace.count, 1);
        EXPECT_NEAR(bFace.area, 2.0 - c.bLine, 1e-6);
        int const strips = (c.aLine < 1.0) + (c.bLine > 1.0);
        EXPECT_EQ(run.out.m_surfs.Length(), 2 + strips);
        if (c.aLine < 1.0) {
            Tally const s = FacesIn(run.out, c.aLine, 1.0);
            EXPECT_EQ(s.count, 1);
            EXPECT_NEAR(s.area, 1.0 - c.aLine, 1e-6);
        }
        if (c.bLine > 1.0) {
            Tally const s = FacesIn(run.out, 1.0, c.bLine);
            EXPECT_EQ(s.count, 1);
            EXPECT_NEAR(s.area, c.bLine - 1.0, 1e-6);
        }
        ExpectTilesTheQuads(run);
        // Each source point went to the output once, and the pieces share their new points.
        EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
    }
}

TEST(SMeshDriveOffset, OffsetParametersFollowTheLoopFlags) {
    double const d = 0.3;
    struct C {
        int mode;
        double value;
        double fwd; // distance given to the forward polygon's point
        double rev;
    } const cases[] = {{0, d, d, 0.0}, {0, -d, 0.0, d}, {1, d, d, d}, {1, -d, d, d}};
    for (C const& c : cases) {
        SCOPED_TRACE(c.mode * 10 + (c.value > 0));
        TwoQuads g;
        Build run(g, {{g.Shared(), c.value}});
        run.Offset(c.mode);
        SEdg* e = run.mesh.sedgs[0];
        ASSERT_TRUE(e->selected);
        SPnt* s = e->startPnt.GetObj();
        SPnt* r = e->endPnt.GetObj();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(s->param.m_obj, nullptr);
        ASSERT_NE(r->param.m_obj, nullptr);
        EXPECT_NEAR(s->param.m_obj->dist, c.fwd, 1e-12);
        EXPECT_NEAR(r->param.m_obj->dist, c.rev, 1e-12);
        // Every polygon kept its offset polygon; every edge of them has its record.
        for (int k = 0; k < run.mesh.spols.Length(); ++k)
            EXPECT_NE(run.mesh.spols[k]->opol.m_obj, nullptr);
        for (int k = 0; k < run.mesh.sedgs.Length(); ++k)
            EXPECT_NE(run.mesh.sedgs[k]->shaEdgLeg.m_obj, nullptr);
    }
}

TEST(SMeshDriveOffset, ApproximationToleranceReachesFlatParameters) {
    TwoQuads g;
    Build run(g, {{g.Shared(), 0.2}});
    run.Offset(1, 0.01);
    SEdg* e = run.mesh.sedgs[0];
    ASSERT_NE(e->startPnt.GetObj(), nullptr);
    ASSERT_NE(e->startPnt.GetObj()->param.m_obj, nullptr);
    EXPECT_EQ(e->startPnt.GetObj()->param.m_obj->tol, 0.01);
}

TEST(SMeshDriveOffset, ZeroValueLeavesTheFacesWhole) {
    TwoQuads g;
    Build run(g, {{g.Shared(), 0.0}});
    run.Offset(1);
    EXPECT_EQ(run.out.m_surfs.Length(), 2);
    EXPECT_NEAR(FacesIn(run.out, 0.0, 1.0).area, 1.0, 1e-6);
    EXPECT_NEAR(FacesIn(run.out, 1.0, 2.0).area, 1.0, 1e-6);
    EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
}

TEST(SMeshDriveOffset, DamagedValueMovesNothing) {
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(v);
        TwoQuads g;
        Build run(g, {{g.Shared(), v}});
        run.Offset(1);
        EXPECT_EQ(run.out.m_surfs.Length(), 2);
        EXPECT_NEAR(FacesIn(run.out, 0.0, 1.0).area, 1.0, 1e-6);
        EXPECT_NEAR(FacesIn(run.out, 1.0, 2.0).area, 1.0, 1e-6);
    }
}

TEST(SMeshDriveOffset, NothingPickedDrawsNothing) {
    TwoQuads g;
    Build run(g, {});
    EXPECT_EQ(run.mesh.spols.Length(), 0);
    run.Offset(0);
    EXPECT_EQ(run.out.m_surfs.Length(), 0);
    EXPECT_EQ(run.out.m_pnts.Length(), 0);
}

TEST(SMeshDriveOffset, WithoutSourceSetDoesNothing) {
    MemElements elems;
    Polys out(elems);
    SMesh mesh;
    mesh.Offset(out, 0, 0.0, 1e-6);
    EXPECT_EQ(out.m_surfs.Length(), 0);
}

// A picked edge in the middle of a 3 x 3 grid: the neighbouring quads along the edge's ends
// are divided where the offset line meets their edges, so the model stays closed.
TEST(SMeshDriveOffset, NeighboursAreDividedAtTheOffsetLine) {
    Grid g(3, 3);
    // Quad (1, 1) is surface 4; its edge 2 runs from (2, 2) to (1, 2).
    Build run(g, {{opolkit::Edge(4, 2), 0.25}});
    run.Offset(1);
    ASSERT_GT(run.out.m_surfs.Length(), 0);
    double total = 0.0;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k) total += Area(*run.out.m_surfs[k]);
    // The replaced quads' area, no more and no less.
    EXPECT_NEAR(total, static_cast<double>(run.replaced.Length()), 1e-6);
    for (Open const& o : OpenBoundary(run.Model())) {
        bool const outline = std::fabs(o.at.x) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.x - 3.0) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.y) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.y - 3.0) < kSMeshDriveOffsetEps;
        EXPECT_TRUE(outline) << "open at " << o.at.x << ", " << o.at.y;
    }
    EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
}

namespace {

// A band of n bilinear NURBS patches in the XY plane, patch k over [k, k+1] x [0, 1], with u
// along x and v along y (normal +z); neighbours share their boundary points. Stored point
// (x, y) is y * (n + 1) + x.
struct PatchBand : Faces {
    int n;
    explicit PatchBand(int count) : n(count) {
        for (int y = 0; y <= 1; ++y)
            for (int x = 0; x <= n; ++x) Pnt(V3(x, y, 0));
        for (int k = 0; k < n; ++k) Patch({{P(k, 0), P(k, 1)}, {P(k + 1, 0), P(k + 1, 1)}});
        Topo();
    }
    int P(int x, int y) const { return y * (n + 1) + x; }
};

} // namespace

// An offset line along the bottom edge of the middle patch crosses the whole band: every
// patch is divided along it, and the pieces still tile the band without cracks.
TEST(SMeshDriveOffset, NurbsBandDividedAlongTheOffsetLine) {
    double const d = 0.25;
    PatchBand band(3);
    Build run(band, {{PickEdge(band.polys, 1, band.P(1, 0), band.P(2, 0)), d}});
    ASSERT_EQ(run.mesh.spols.Length(), 3);
    run.Offset(0, 1e-6);

    // Two pieces a patch: below and above the line y = d.
    ASSERT_EQ(run.out.m_surfs.Length(), 6);
    int below = 0;
    double area = 0.0;
    for (int k = 0; k < run.out.m_surfs.Length(); ++k) {
        Surf* s = run.out.m_surfs[k];
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->IsNSurf());
        BBox<double> const b = BoxOf(*s);
        if (b.max.y < d + 1e-6) {
            ++below;
            EXPECT_NEAR(b.min.y, 0.0, 1e-9);
        } else {
            EXPECT_NEAR(b.min.y, d, 1e-6);
            EXPECT_NEAR(b.max.y, 1.0, 1e-9);
        }
        area += Area(*s);
    }
    EXPECT_EQ(below, 3);
    EXPECT_NEAR(area, 3.0, 1e-6);
    for (Open const& o : OpenBoundary(run.Model())) {
        bool const outline = std::fabs(o.at.x) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.x - 3.0) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.y) < kSMeshDriveOffsetEps ||
                             std::fabs(o.at.y - 1.0) < kSMeshDriveOffsetEps;
        EXPECT_TRUE(outline) << "open at " << o.at.x << ", " << o.at.y;
    }
    EXPECT_EQ(DuplicateUsedPoints(run.out), 0);
}

// All four edges of the middle quad of a 3 x 3 grid: the closed loop inside the quad and the
// one around it lie on opposite sides, so in single mode +d and -d move different sides and
// double mode moves both; the grid stays tiled either way.
TEST(SMeshDriveOffset, ClosedLoopSidesInSingleMode) {
    double const d = 0.2;
    auto centre = [](Build& run) {
        // The face left inside the middle quad, [1 + a, 2 - a]^2: returns a (-1 when none).
        for (int k = 0; k < run.out.m_surfs.Length(); ++k) {
            BBox<double> const b = BoxOf(*run.out.m_surfs[k]);
            if (b.min.x > 1.0 - kSMeshDriveOffsetEps && b.max.x < 2.0 + kSMeshDriveOffsetEps &&
                b.min.y > 1.0 - kSMeshDriveOffsetEps && b.max.y < 2.0 + kSMeshDriveOffsetEps &&
                std::fabs(Area(*run.out.m_surfs[k]) - (b.max.x - b.min.x) * (b.max.y - b.min.y)) <
                    1e-9 &&
                std::fabs(b.min.x - 1.0 - (2.0 - b.max.x)) < 1e-9)
                return b.min.x - 1.0;
        }
        return -1.0;
    };
    double moved[3] = {0, 0, 0};
    int const modes[3] = {0, 0, 1};
    double const signs[3] = {1.0, -1.0, 1.0};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        Grid g(3, 3);
        Picks p;
        for (int e = 0; e < 4; ++e) p.push_back({opolkit::Edge(4, e), signs[c] * d});
        Build run(g, p);
        run.Offset(modes[c]);
        double total = 0.0;
        for (int k = 0; k < run.out.m_surfs.Length(); ++k) total += Area(*run.out.m_surfs[k]);
        EXPECT_NEAR(total, static_cast<double>(run.replaced.Length()), 1e-6);
        moved[c] = centre(run);
        for (Open const& o : OpenBoundary(run.Model())) {
            bool const outline = std::fabs(o.at.x) < kSMeshDriveOffsetEps ||
                                 std::fabs(o.at.x - 3.0) < kSMeshDriveOffsetEps ||
                                 std::fabs(o.at.y) < kSMeshDriveOffsetEps ||
                                 std::fabs(o.at.y - 3.0) < kSMeshDriveOffsetEps;
            EXPECT_TRUE(outline) << "open at " << o.at.x << ", " << o.at.y;
        }
    }
    // Single mode: one sign shrinks the middle quad by d, the other leaves it whole.
    EXPECT_NEAR(std::min(moved[0], moved[1]), 0.0, 1e-9);
    EXPECT_NEAR(std::max(moved[0], moved[1]), d, 1e-9);
    // Double mode shrinks it.
    EXPECT_NEAR(moved[2], d, 1e-9);
}

// The older triangulators, the convex merge, the chord split and the whole-layer passes.

#include "LegacyFixture.h"

#include "mesh/legacy/LegacyMesh.h"
#include "mesh/legacy/LegacyPolygon.h"

#include <numbers>
#include <set>

namespace {

double PartArea(std::vector<Vec3<double>> const& pts, int const* idx, int n) {
    std::vector<P3> f;
    for (int i = 0; i < n; ++i) {
        auto const& p = pts[std::size_t(idx[i])];
        f.push_back({p.x, p.y, p.z});
    }
    return Area(f);
}

double MeshArea(std::vector<Vec3<double>> const& pts, st_MESH const* m) {
    double a = 0;
    for (int k = 0; k < m->count; ++k) a += PartArea(pts, m->pol[k], m->pntCount[k]);
    return a;
}

// No reflex corner, in the polygon's own plane (z = 0 here), for either winding.
bool IsConvex(std::vector<Vec3<double>> const& pts, int const* idx, int n) {
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        auto const &u = pts[std::size_t(idx[(i + n - 1) % n])], &v = pts[std::size_t(idx[i])],
                   &w = pts[std::size_t(idx[(i + 1) % n])];
        double const k = (v.x - u.x) * (w.y - v.y) - (v.y - u.y) * (w.x - v.x);
        if (std::fabs(k) < 1e-12) continue;
        int const s = k > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

std::vector<Vec3<double>> const c_square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// An L of area 3, first corner convex; and started at its reflex corner.
std::vector<Vec3<double>> const c_L = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0},
                                       {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};

TEST(LegacyTriangulate, EarClippingKeepsArea) {
    struct Case {
        char const* name;
        std::vector<Vec3<double>> pts;
        int start; // first list entry
        int triangles;
        double area;
    };
    std::vector<Case> const cases = {
        {"square", c_square, 0, 2, 1.0},
        {"L", c_L, 0, 4, 3.0},
        {"L from its reflex corner", c_L, 3, 4, 3.0},
    };
    for (auto const& c : cases) {
        for (auto clip : {triplePolygon, triplePolygonMaxEdg}) {
            int const n = int(c.pts.size());
            std::vector<int> idx;
            for (int i = 0; i < n; ++i) idx.push_back((c.start + i) % n);
            std::vector<Vec2<double>> plane(static_cast<std::size_t>(n));
            st_MESH* m = allocmesh(n);
            EXPECT_EQ(clip(c.pts.data(), plane.data(), idx.data(), n, m), c.triangles) << c.name;
            EXPECT_NEAR(MeshArea(c.pts, m), c.area, 1e-12) << c.name;
            // All triangles wind alike.
            std::set<int> signs;
            for (int k = 0; k < m->count; ++k) {
                Vec3<double> nrm;
                ASSERT_EQ(checkPolygonNormal(c.pts[std::size_t(m->pol[k][2])],
                                             c.pts[std::size_t(m->pol[k][0])],
                                             c.pts[std::size_t(m->pol[k][1])], nrm)
                              .first,
                          1);
                signs.insert(nrm.z > 0 ? 1 : -1);
            }
            EXPECT_EQ(signs.size(), 1u) << c.name;
            makePolyConvex(c.pts.data(), plane.data(), m);
            EXPECT_NEAR(MeshArea(c.pts, m), c.area, 1e-12) << c.name;
            for (int k = 0; k < m->count; ++k)
                EXPECT_TRUE(IsConvex(c.pts, m->pol[k], m->pntCount[k])) << c.name;
            if (c.pts.size() == 4) {
                EXPECT_EQ(m->count, 1) << "the square merges back whole";
            }
            freemesh(m);
        }
    }
}

TEST(LegacyTriangulate, ReflexFirstCornerIsReversed) {
    // Started at the reflex corner the ring is reversed, so the triangles run opposite to it.
    std::vector<int> idx = {3, 4, 5, 0, 1, 2};
    std::vector<Vec2<double>> plane(6);
    st_MESH* m = allocmesh(6);
    triplePolygon(c_L.data(), plane.data(), idx.data(), 6, m);
    ASSERT_GT(m->count, 0);
    Vec3<double> nrm;
    checkPolygonNormal(c_L[std::size_t(m->pol[0][2])], c_L[std::size_t(m->pol[0][0])],
                       c_L[std::size_t(m->pol[0][1])], nrm);
    EXPECT_LT(nrm.z, 0); // the L itself runs anticlockwise (+z)
    freemesh(m);
}

TEST(LegacyTriangulate, LargePolygonIsWrittenInPartsOfAtMost1024) {
    SimMesh mesh;
    MeshBuilder b(mesh);
    int const n = 1500;
    std::vector<Vec3<double>> pts;
    for (int i = 0; i < n; ++i) {
        double const a = 2 * std::numbers::pi * i / n;
        pts.push_back({std::cos(a), std::sin(a), 0});
        b.Point({pts.back().x, pts.back().y, 0});
    }
    std::vector<int> idx;
    for (int i = 0; i < n; ++i) idx.push_back(i);
    std::vector<Vec2<double>> plane(static_cast<std::size_t>(n));
    LegacyEdit e(mesh);
    int const written =
        addFace1024(b.pts.data(), pts.data(), plane.data(), idx.data(), n, {0, 0, 1}, "Default");
    EXPECT_GE(written, 2);
    double area = 0;
    for (auto const& f : LiveFaces(mesh)) {
        EXPECT_LE(f.size(), 1024u);
        area += Area(f);
    }
    double const oracle = 0.5 * n * std::sin(2 * std::numbers::pi / n); // regular n-gon
    EXPECT_NEAR(area, oracle, 1e-9);
}

TEST(LegacyTriangulate, WholeLayerPasses) {
    SimMesh mesh;
    MeshBuilder b(mesh);
    for (auto const& p : c_L) b.Point({p.x, p.y, p.z});
    int const extra = b.Point({5, 5, 0});
    b.Face({0, 1, 2, 3, 4, 5});
    b.Face({extra, 0}); // two points
    {
        LegacyEdit e(mesh);
        allocElements(0, 0, 0, 1, 0);
        EXPECT_EQ(rem2PntPolygons(), 1);
        EXPECT_EQ(rem0PntPolygons(), 0);
        EXPECT_EQ(makeConvex(), 1);
        e.Commit();
    }
    double area = 0;
    for (auto const& f : LiveFaces(mesh)) {
        area += Area(f);
        // Every part faces up like the L did.
        double nz = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            auto const &a = f[i], &c = f[(i + 1) % f.size()];
            nz += a[0] * c[1] - a[1] * c[0];
        }
        EXPECT_GT(nz, 0);
    }
    EXPECT_NEAR(area, 3.0, 1e-12);
    EXPECT_GE(LiveCount(mesh), 2);
    // The L's points are still there (its parts use them); the lone point of the 2-point polygon
    // went with it.
    EXPECT_EQ(mesh.LivePoint(b.pts[std::size_t(extra)]), nullptr);
}

TEST(LegacyTriangulate, PassesReadPointsANeighbourRemoved) {
    // A flat sliver on the L's bottom edge cannot be triangulated and goes first, with its points;
    // the L, which shares two of them, must still be cut at their true positions.
    SimMesh mesh;
    MeshBuilder b(mesh);
    for (auto const& p : c_L) b.Point({p.x, p.y, p.z});
    int const m0 = b.Point({0.5, 0, 0}), m1 = b.Point({1.5, 0, 0});
    b.Face({0, m0, 1, m1});
    b.Face({0, 1, 2, 3, 4, 5});
    {
        LegacyEdit e(mesh);
        allocElements(0, 0, 0, 0, 0);
        EXPECT_EQ(makeConvex(), 2);
        e.Commit();
    }
    double area = 0;
    for (auto const& f : LiveFaces(mesh)) {
        double nz = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            auto const &a = f[i], &c = f[(i + 1) % f.size()];
            nz += a[0] * c[1] - a[1] * c[0];
        }
        EXPECT_GT(nz, 0);
        area += Area(f);
    }
    EXPECT_NEAR(area, 3.0, 1e-12);
    EXPECT_GE(LiveCount(mesh), 2);
    for (int k = 0; k < 6; ++k) EXPECT_NE(mesh.LivePoint(b.pts[std::size_t(k)]), nullptr);
}

// ---- Self-intersection pass

int SelfIntersectLivePoints(SimMesh const& m) {
    int n = 0;
    m.ForEachPoint([&](SimPoint const&) { ++n; });
    return n;
}

// The live points at a position, however many ids stand there.
int SelfIntersectPointsAt(SimMesh const& m, P3 const& q) {
    int n = 0;
    m.ForEachPoint([&](SimPoint const& p) {
        double const* x = p.info.position;
        if (std::fabs(x[0] - q[0]) < 1e-12 && std::fabs(x[1] - q[1]) < 1e-12 &&
            std::fabs(x[2] - q[2]) < 1e-12)
            ++n;
    });
    return n;
}

// Whether two segments of a face loop cross away from their ends (in z = 0).
bool SelfIntersectLoopCrosses(std::vector<P3> const& f) {
    std::size_t const n = f.size();
    auto cross = [](P3 const& o, P3 const& a, P3 const& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            P3 const &a = f[i], &b = f[(i + 1) % n], &c = f[j], &d = f[(j + 1) % n];
            double const d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a),
                         d4 = cross(c, d, b);
            if (((d1 > 1e-12 && d2 < -1e-12) || (d1 < -1e-12 && d2 > 1e-12)) &&
                ((d3 > 1e-12 && d4 < -1e-12) || (d3 < -1e-12 && d4 > 1e-12)))
                return true;
        }
    return false;
}

struct SelfIntersectCase {
    char const* name;
    std::vector<P3> points;
    std::vector<int> face; // the polygon the pass works on
    int newPoints;         // host points the pass adds
    int parts;             // faces written for it
    double area;           // their total area
    P3 crossing;           // where the cut lies (one point expected there afterwards)
};

class LegacySelfIntersect : public ::testing::TestWithParam<SelfIntersectCase> {};

TEST_P(LegacySelfIntersect, CrossingIsInsertedAndPolygonCut) {
    auto const& c = GetParam();
    SimMesh mesh;
    MeshBuilder b(mesh);
    for (auto const& p : c.points) b.Point(p);
    HostPolygonId const bad = b.Face(c.face, "Cut");
    // A neighbour sharing the face's edge 1-2, on its far side.
    int const s0 = c.face[1], s1 = c.face[2];
    P3 const q0 = c.points[std::size_t(s0)], q1 = c.points[std::size_t(s1)];
    int const e = b.Point({q0[0] + 2, q0[1], 0}), f = b.Point({q1[0] + 2, q1[1], 0});
    b.Face({s1, s0, e, f}, "Side");
    std::set<HostPointId> const nbPts = {b.pts[std::size_t(s1)], b.pts[std::size_t(s0)],
                                         b.pts[std::size_t(e)], b.pts[std::size_t(f)]};
    int const before = SelfIntersectLivePoints(mesh);
    {
        LegacyEdit ed(mesh);
        allocElements(0, 0, 0, 0, 0);
        EXPECT_EQ(fixPolygonsSelfIntersect(), 1);
        ed.Commit();
    }
    EXPECT_EQ(SelfIntersectLivePoints(mesh), before + c.newPoints);
    EXPECT_EQ(SelfIntersectPointsAt(mesh, c.crossing), 1);
    EXPECT_EQ(mesh.LivePolygon(bad), nullptr);
    // Every original point is still there: the parts and the neighbour use them all.
    for (HostPointId id : b.pts) EXPECT_NE(mesh.LivePoint(id), nullptr);
    int parts = 0, sides = 0;
    double area = 0;
    mesh.ForEachPolygon([&](SimPolygon const& p) {
        std::vector<P3> loop;
        for (HostPointId id : p.points) {
            double const* x = mesh.FindPoint(id)->info.position;
            loop.push_back({x[0], x[1], x[2]});
        }
        EXPECT_FALSE(SelfIntersectLoopCrosses(loop));
        if (std::string(mesh.SurfaceName(p)) == "Side") {
            ++sides;
            // Written again (every polygon is), but on the same points and the same area.
            EXPECT_EQ(std::set<HostPointId>(p.points.begin(), p.points.end()), nbPts);
            EXPECT_EQ(p.points.size(), 4u);
            EXPECT_NEAR(Area(loop), 4.0, 1e-12);
            return;
        }
        EXPECT_STREQ(mesh.SurfaceName(p), "Cut");
        EXPECT_EQ(p.points.size(), 3u);
        ++parts;
        area += Area(loop);
    });
    EXPECT_EQ(sides, 1);
    EXPECT_EQ(parts, c.parts);
    EXPECT_NEAR(area, c.area, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacySelfIntersect,
    ::testing::Values(
        // A bow-tie: edges 0-1 and 2-3 cross at (1, 1), a point of neither; two triangles.
        SelfIntersectCase{"BowTie",
                          {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}},
                          {0, 1, 2, 3},
                          1,
                          2,
                          2.0,
                          {1, 1, 0}},
        // Corner 3 lies inside edge 0-1: the touch reuses it and the polygon splits there.
        SelfIntersectCase{"TouchAtCorner",
                          {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 0, 0}, {0, 2, 0}},
                          {0, 1, 2, 3, 4},
                          0,
                          2,
                          4.0,
                          {2, 0, 0}}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(LegacySelfIntersect, StraightFirstCornerStillFindsTheCrossing) {
    // The bow-tie again, started at a point in the middle of its left side.
    SimMesh mesh;
    MeshBuilder b(mesh);
    std::vector<Vec3<double>> const pts = {{0, 1, 0}, {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
    for (auto const& p : pts) b.Point({p.x, p.y, p.z});
    LegacyEdit ed(mesh);
    EXPECT_EQ(addFaceFix(b.pts.data(), nullptr, pts.data(), nullptr, 5, {0, 0, 1}), 2);
    ed.Commit();
    EXPECT_EQ(SelfIntersectLivePoints(mesh), 6);
    EXPECT_EQ(SelfIntersectPointsAt(mesh, {1, 1, 0}), 1);
    EXPECT_EQ(LiveCount(mesh), 2);
    for (auto const& f : LiveFaces(mesh)) {
        EXPECT_FALSE(SelfIntersectLoopCrosses(f));
        EXPECT_NEAR(Area(f), 1.0, 1e-12);
    }
}

TEST(LegacySelfIntersect, CleanLayerCountsNothingAndKeepsItsShape) {
    SimMesh mesh;
    MeshBuilder b(mesh);
    Plate(b, 2, 2);
    int const before = SelfIntersectLivePoints(mesh);
    {
        LegacyEdit ed(mesh);
        allocElements(0, 0, 0, 0, 0);
        EXPECT_EQ(fixPolygonsSelfIntersect(), 0);
        ed.Commit();
    }
    EXPECT_EQ(SelfIntersectLivePoints(mesh), before);
    EXPECT_EQ(LiveCount(mesh), 4);
    double area = 0;
    for (auto const& f : LiveFaces(mesh)) {
        EXPECT_EQ(f.size(), 4u);
        area += Area(f);
    }
    EXPECT_NEAR(area, 4.0, 1e-12);
    // Still one connected plate: the 4 inner edges are shared by two quads each.
    int shared = 0;
    for (auto const& [edge, use] : EdgeUse(mesh)) shared += use == 2;
    EXPECT_EQ(shared, 4);
}

TEST(LegacySelfIntersect, AddFaceFixPlacesTheNewPointAtTheCrossing) {
    // A tilted bow-tie (plane z = y): the new point must be on both edges in 3-D.
    SimMesh mesh;
    MeshBuilder b(mesh);
    std::vector<Vec3<double>> const pts = {{0, 0, 0}, {2, 2, 2}, {2, 0, 0}, {0, 2, 2}};
    for (auto const& p : pts) b.Point({p.x, p.y, p.z});
    LegacyEdit ed(mesh);
    int const r = addFaceFix(b.pts.data(), nullptr, pts.data(), nullptr, 4, {0, -1, 1});
    EXPECT_EQ(r, 2); // points inserted, and the polygon split
    ed.Commit();
    EXPECT_EQ(SelfIntersectLivePoints(mesh), 5);
    EXPECT_EQ(SelfIntersectPointsAt(mesh, {1, 1, 1}), 1);
    EXPECT_EQ(LiveCount(mesh), 2);
    for (auto const& f : LiveFaces(mesh)) {
        EXPECT_EQ(f.size(), 3u);
        EXPECT_NEAR(Area(f), std::sqrt(2.0), 1e-12);
    }
}

} // namespace

// Legacy polygon tests, clean-ups and writes, and the split of self-touching polygons.

#include "LegacyFixture.h"

#include "mesh/legacy/LegacyPolygon.h"
#include "mesh/legacy/PolygonSplit.h"

#include <numbers>
#include <set>

namespace {

HostPointId Id(int i) {
    return reinterpret_cast<HostPointId>(std::uintptr_t(0x1000 + 8 * i));
}

// Ids equal to the indexes, so that index lists name points one to one.
std::vector<HostPointId> Ids(int n) {
    std::vector<HostPointId> v;
    for (int i = 0; i < n; ++i) v.push_back(Id(i));
    return v;
}

double AreaOf(std::vector<Vec3<double>> const& pts, int const* idx, int n) {
    std::vector<P3> f;
    for (int i = 0; i < n; ++i)
        f.push_back(
            {pts[std::size_t(idx[i])].x, pts[std::size_t(idx[i])].y, pts[std::size_t(idx[i])].z});
    return Area(f);
}

TEST(LegacyPolygon, CornerNormalAndOrientation) {
    Vec3<double> out{9, 9, 9};
    // Anticlockwise seen from +z: the corner normal points up.
    EXPECT_EQ(checkPolygonNormal({0, 1, 0}, {0, 0, 0}, {1, 0, 0}, out).first, 1);
    EXPECT_EQ(out, (Vec3<double>{0, 0, 1}));
    out = {9, 9, 9};
    EXPECT_EQ(checkPolygonNormal({-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, out).first, 0);
    EXPECT_EQ(out, (Vec3<double>{9, 9, 9}));

    // An L whose first corner is the reflex one, then the same started at a convex corner.
    std::vector<Vec3<double>> L = {{1, 1, 0}, {1, 2, 0}, {0, 2, 0},
                                   {0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    std::vector<int> idx = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(check_ORIENTAION_POLY_in3D(L.data(), idx.data(), 6), 0);
    shiftArrayInt(idx.data(), 6, -1);
    EXPECT_EQ(check_ORIENTAION_POLY_in3D(L.data(), idx.data(), 6), 1);
    // Orientation in the plane: clockwise gives 1.
    Vec2<double> sq[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(check_ORIENTAION_POLY_in2D(sq, nullptr, 4), 1);
    std::swap(sq[1], sq[3]);
    EXPECT_EQ(check_ORIENTAION_POLY_in2D(sq, nullptr, 4), 0);
}

TEST(LegacyPolygon, Planarity) {
    std::vector<Vec3<double>> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.05}, {0, 1, 0}};
    int idx[4] = {0, 1, 2, 3};
    double const deg = std::numbers::pi / 180;
    EXPECT_EQ(isplanar(p.data(), idx, 4, 5 * deg), 1);
    EXPECT_EQ(isplanar(p.data(), idx, 4, 1 * deg), 0);
    p[2].z = 0;
    EXPECT_EQ(isplanar(p.data(), idx, 4, 1e-9), 1);
}

TEST(LegacyPolygon, CleanUps) {
    std::vector<HostPointId> ids = Ids(8);
    struct Case {
        char const* name;
        std::vector<int> in, out;
    };
    std::vector<Case> const cases = {
        {"spur A B A", {0, 1, 0, 2, 3}, {0, 2, 3}},
        {"wide spur A B C B A", {0, 1, 2, 1, 0, 3, 4}, {0, 3, 4}},
        {"first equals last", {0, 1, 2, 3, 0}, {0, 1, 2, 3}},
        {"repeated neighbours", {0, 1, 1, 2, 3}, {0, 1, 2, 3}},
        {"clean square", {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"collapses to two", {0, 1, 0}, {}},
    };
    for (auto c : cases) {
        int n = int(c.in.size());
        fixPolygonCracks(ids.data(), c.in.data(), n);
        c.in.resize(static_cast<std::size_t>(n));
        EXPECT_EQ(c.in, c.out) << c.name;
    }
    // Coincident points merge below 1e-10 per axis only.
    std::vector<Vec3<double>> p = {
        {0, 0, 0}, {1, 0, 0}, {5e-11, 5e-11, 5e-11}, {2e-10, 2e-10, 2e-10}};
    int idx[4] = {0, 1, 2, 3};
    mergePolyPoints(p.data(), idx, 4);
    EXPECT_EQ(idx[2], 0);
    EXPECT_EQ(idx[3], 3);

    // Three collinear points: no corner has a normal.
    std::vector<Vec3<double>> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    int li[3] = {0, 1, 2};
    EXPECT_EQ(fixDegeneratePoly(li, line.data(), 3), 0);
    // A square with a doubled first point is rotated to a valid corner.
    std::vector<Vec3<double>> sq = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    int si[5] = {1, 2, 3, 4, 0};
    EXPECT_EQ(fixDegeneratePoly(si, sq.data(), 5), 1);
    Vec3<double> nrm;
    EXPECT_EQ(checkPolygonNormal(sq[std::size_t(si[4])], sq[std::size_t(si[0])],
                                 sq[std::size_t(si[1])], nrm)
                  .first,
              1);
}

// Points on one line whose coordinates are not exact give their corners a normal out of
// rounding: the list lies on one line and has no corner, at the origin, moved far, small and large;
// a thin but real triangle and a square keep theirs.
TEST(LegacyPolygon, PointsOnOneLineHaveNoCornerWhateverRoundingGives) {
    struct Case {
        char const* name;
        std::vector<Vec3<double>> pts;
        int area; // 1 when off one line
    };
    std::vector<Case> cases;
    for (double scale : {1e-3, 1.0, 1e3})
        for (Vec3<double> const at : {Vec3<double>{0, 0, 0}, Vec3<double>{3e5, -7e4, 1e5}}) {
            auto put = [&](std::vector<Vec3<double>> pts) {
                for (Vec3<double>& p : pts) p = at + p * scale;
                return pts;
            };
            cases.push_back({"a slit", put({{2, 0, 0}, {2, 0.75, 0}, {2, 0.9, 0}}), 0});
            cases.push_back(
                {"a slanted slit", put({{0.1, 0.2, 0.3}, {0.7, 1.4, 2.1}, {0.3, 0.6, 0.9}}), 0});
            cases.push_back({"a thin triangle", put({{0, 0, 0}, {1, 0, 0}, {0.5, 1e-4, 0}}), 1});
            cases.push_back({"a square", put({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 1});
            cases.push_back({"a bow-tie", put({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}), 1});
        }
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        int const n = int(c.pts.size());
        std::vector<int> idx(c.pts.size());
        for (int k = 0; k < n; ++k) idx[std::size_t(k)] = k;
        EXPECT_EQ(pointsOnOneLine(c.pts.data(), idx.data(), n), 1 - c.area);
        EXPECT_EQ(fixDegeneratePoly(idx.data(), c.pts.data(), n), c.area);
    }
}

TEST(LegacyPolygon, AlignToNormal) {
    std::vector<Vec3<double>> sq = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (double dir : {1.0, -1.0}) {
        int idx[4] = {0, 1, 2, 3};
        ASSERT_EQ(alignPolyToNormal(sq.data(), idx, 4, {0, 0, dir}), 1);
        Vec3<double> n;
        checkPolygonNormal(sq[std::size_t(idx[3])], sq[std::size_t(idx[0])],
                           sq[std::size_t(idx[1])], n);
        EXPECT_GT(n.z * dir, 0.99) << dir;
        std::set<int> kept(idx, idx + 4);
        EXPECT_EQ(kept.size(), 4u);
    }
    int idx[4] = {0, 1, 2, 3};
    EXPECT_EQ(alignPolyToNormal(sq.data(), idx, 4, {0, 0, 0}), 0);
    EXPECT_EQ(alignPolyToNormal(sq.data(), idx, 2, {0, 0, 1}), 0);
}

struct SplitCase {
    char const* name;
    std::vector<Vec3<double>> pts;
    std::vector<int> list;
    int parts;
    double area; // total area of the parts
};

TEST(PolygonSplit, SimplePartsOfSelfTouchingPolygons) {
    std::vector<SplitCase> const cases = {
        {"figure eight",
         {{0, 0, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}},
         {0, 1, 2, 0, 4, 3},
         2,
         2.0},
        {"square with a bridged hole",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}},
         {0, 1, 2, 3, 0, 4, 5, 6, 7, 4},
         2,
         12.0},
        {"three loops at one point",
         {{0, 0, 0}, {2, -1, 0}, {2, 1, 0}, {-1, 2, 0}, {-2, 1, 0}, {-1, -2, 0}, {0, -2, 0}},
         {0, 1, 2, 0, 3, 4, 0, 5, 6},
         3,
         2.0 + 1.5 + 1.0}, // triangle areas by the shoelace formula
    };
    for (auto const& c : cases) {
        std::vector<HostPointId> ids = Ids(int(c.pts.size()));
        st_MESH* m = allocmesh(2);
        m->normal = {0, 0, 1};
        ASSERT_EQ(fixPolygonH_I(ids.data(), c.list.data(), c.pts.data(), int(c.list.size()),
                                int(c.pts.size()), m),
                  1)
            << c.name;
        int live = 0;
        double area = 0;
        for (int k = 0; k < m->count; ++k) {
            int const n = m->pntCount[k];
            if (n == 0) continue;
            ++live;
            std::set<int> seen(m->pol[k], m->pol[k] + n);
            EXPECT_EQ(int(seen.size()), n) << c.name << ": a part passes twice through a point";
            Vec3<double> nrm;
            ASSERT_EQ(checkPolygonNormal(c.pts[std::size_t(m->pol[k][n - 1])],
                                         c.pts[std::size_t(m->pol[k][0])],
                                         c.pts[std::size_t(m->pol[k][1])], nrm)
                          .first,
                      1);
            EXPECT_GT(nrm.z, 0) << c.name << ": part not aligned to the normal";
            area += AreaOf(c.pts, m->pol[k], n);
        }
        EXPECT_EQ(live, c.parts) << c.name;
        EXPECT_NEAR(area, c.area, 1e-9) << c.name;
        freemesh(m);
    }
    // Without a repeated id nothing happens.
    std::vector<Vec3<double>> sq = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<HostPointId> ids = Ids(4);
    int idx[4] = {0, 1, 2, 3};
    st_MESH* m = allocmesh(2);
    EXPECT_EQ(fixPolygonH_I(ids.data(), idx, sq.data(), 4, 4, m), 0);
    EXPECT_EQ(m->count, 0);
    freemesh(m);
}

TEST(LegacyPolygon, WritesIntoTheHost) {
    SimMesh mesh;
    MeshBuilder b(mesh);
    std::vector<Vec3<double>> pos = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    for (auto const& p : pos) b.Point({p.x, p.y, p.z});
    LegacyEdit e(mesh);
    // Written against a downward normal: the host sees it facing down, with its colour.
    int idx[4] = {0, 1, 2, 3};
    EXPECT_EQ(addFaceNonIntersectFix(b.pts.data(), idx, pos.data(), nullptr, 4, 5, 11, {0, 0, -1}),
              0);
    ASSERT_EQ(LiveCount(mesh), 1);
    SimPolygon const* written = nullptr;
    mesh.ForEachPolygon([&](SimPolygon const& p) { written = &p; });
    double n[3];
    ASSERT_TRUE(mesh.Normal(*written, n));
    EXPECT_LT(n[2], -0.99);
    ASSERT_NE(written->Tag(VH_TAG_COLR), nullptr);
    EXPECT_EQ(*written->Tag(VH_TAG_COLR), "Orang");

    // Three collinear points are still written; a colour outside the table writes no tag.
    int line[3] = {0, 1, 4};
    addFaceNonIntersectFix(b.pts.data(), line, pos.data(), nullptr, 3, 5, 13, {0, 0, 1});
    EXPECT_EQ(LiveCount(mesh), 2);
    mesh.ForEachPolygon([&](SimPolygon const& p) {
        if (p.points.size() == 3) {
            EXPECT_EQ(p.Tag(VH_TAG_COLR), nullptr);
        }
    });
    // Fewer than 3 points: nothing.
    EXPECT_EQ(addFace(b.pts.data(), nullptr, "Default", 2), nullptr);
    EXPECT_NE(addFaceLite(pos.data(), nullptr, 3), nullptr);
    EXPECT_EQ(LiveCount(mesh), 3);
}

} // namespace

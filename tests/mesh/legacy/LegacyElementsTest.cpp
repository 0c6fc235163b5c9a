// The snapshot of a host layer: points and polygons as the host holds them, incidence tables,
// selection modes, and the plane helpers.

#include "LegacyFixture.h"

#include <cstdlib>

namespace {

// Two unit squares side by side: points 0..5, faces (0 1 4 3) and (1 2 5 4).
struct TwoSquares {
    SimMesh mesh;
    MeshBuilder b{mesh};
    TwoSquares() {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) b.Point({double(x), double(y), 0});
        b.Face({0, 1, 4, 3});
        b.Face({1, 2, 5, 4});
    }
};

TEST(LegacyElements, SnapshotHoldsPointsPolygonsAndIncidence) {
    TwoSquares t;
    LegacyEdit e(t.mesh);
    ASSERT_EQ(allocElements(0, 0, 0, 1, 0), 1);
    ASSERT_EQ(elements.pntCount, 6);
    ASSERT_EQ(elements.polCount, 2);
    EXPECT_EQ(elements.pntPos[5], (Vec3<double>{2, 1, 0}));
    EXPECT_EQ(elements.polPntCount[1], 4);
    EXPECT_EQ(elements.polPntID[1][0], t.b.pts[1]);
    // Incidence: the middle points belong to both squares, the corners to one.
    int const expectCount[6] = {1, 2, 1, 1, 2, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(elements.pntPolCount[i], expectCount[i]) << i;
    EXPECT_EQ(elements.polPnt[1][3], 4);
    EXPECT_EQ(elements.polTypes[0], VH_TYPE_FACE);

    // A second read while allocated changes nothing, the incidence flag included.
    int* before = elements.pntPolCount;
    EXPECT_EQ(allocElements(0, 1, 1, 0, VH_TYPE_CURV), 1);
    EXPECT_EQ(elements.pntPolCount, before);
    EXPECT_EQ(elements.incidence, 1);
    EXPECT_EQ(elements.polCount, 2);
    freeElements();
    EXPECT_EQ(elements.allocated, 0);
    EXPECT_EQ(elements.pntCount, 0);
    freeElements(); // nothing allocated: nothing happens
}

TEST(LegacyElements, SelectedPointsAndTypeFilter) {
    TwoSquares t;
    t.mesh.SetFlags(*t.mesh.FindPoint(t.b.pts[0]), VH_FLAG_SELECTED);
    t.mesh.SetFlags(*t.mesh.FindPoint(t.b.pts[1]), VH_FLAG_SELECTED);
    t.mesh.SetFlags(*t.mesh.FindPolygon(t.b.pols[1]), VH_FLAG_SELECTED);
    LegacyEdit e(t.mesh);
    allocElements(0, 1, 1, 1, 0);
    ASSERT_EQ(elements.pntCount, 2);
    ASSERT_EQ(elements.polCount, 1);
    EXPECT_EQ(elements.polID[0], t.b.pols[1]);
    // Of the selected square (1 2 5 4) only point 1 is in the snapshot.
    EXPECT_EQ(elements.polPnt[0][0], 1);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(elements.polPnt[0][k], -1);
    EXPECT_EQ(elements.pntPolCount[0], 0);
    EXPECT_EQ(elements.pntPolCount[1], 1);
    freeElements();

    allocElements(0, 0, 0, 0, VH_TYPE_CURV);
    EXPECT_EQ(elements.polCount, 0);
    freeElements();
    allocElements(0, 0, 0, 0, VH_TYPE_FACE);
    EXPECT_EQ(elements.polCount, 2);
}

TEST(LegacyElements, LayerWithoutPolygons) {
    SimMesh m;
    MeshBuilder b(m);
    b.Point({0, 0, 0});
    b.Point({1, 0, 0});
    LegacyEdit e(m);
    allocElements(0, 0, 0, 1, 0);
    EXPECT_EQ(elements.polCount, 0);
    EXPECT_EQ(elements.pntPolCount[0], 0);
    EXPECT_EQ(elements.pntPolCount[1], 0);
}

TEST(LegacyElements, CheckScanComparesWithSnapshot) {
    TwoSquares t;
    for (HostPolygonId p : t.b.pols) t.mesh.SetFlags(*t.mesh.FindPolygon(p), VH_FLAG_SELECTED);
    LegacyEdit e(t.mesh);
    allocElements(0, 1, 0, 0, 0);
    polnum = 0;
    EXPECT_EQ(editm->ScanPolygons(CheckSelPolAllType_legacy, nullptr, 0), 0);
    EXPECT_EQ(polnum, 2);
    // A polygon the snapshot does not know stops the scan.
    std::vector<HostPointId> tri = {t.b.pts[0], t.b.pts[1], t.b.pts[2]};
    HostPolygonId extra = t.mesh.NewPolygon(0, 0, VH_TYPE_FACE, tri, "Default");
    t.mesh.SetFlags(*t.mesh.FindPolygon(extra), VH_FLAG_SELECTED);
    polnum = 0;
    EXPECT_EQ(editm->ScanPolygons(CheckSelPolAllType_legacy, nullptr, 0), 5);
}

TEST(LegacyElements, PlaneCoordinatesKeepLengths) {
    // A tilted square: plane coordinates keep every edge length and the first axis runs to the
    // last point.
    Vec3<double> p[4] = {{0, 0, 0}, {0, 1, 1}, {2, 1, 1}, {2, 0, 0}};
    Vec3<double>* q = createArrayPos2D(p, 4);
    for (int i = 0; i < 4; ++i) {
        int const j = (i + 1) % 4;
        EXPECT_NEAR((q[i] - q[j]).Length(), (p[i] - p[j]).Length(), 1e-12);
        EXPECT_EQ(q[i].z, 0.0);
    }
    EXPECT_NEAR(q[3].x - q[0].x, 2.0, 1e-12);
    EXPECT_NEAR(q[3].y - q[0].y, 0.0, 1e-12);
    freeArray(q);
}

TEST(LegacyElements, EdgeIntersection) {
    SimMesh m;
    LegacyEdit e(m);
    auto* p2 = static_cast<Vec3<double>*>(std::malloc(sizeof(Vec3<double>) * 4));
    auto* p3 = static_cast<Vec3<double>*>(std::malloc(sizeof(Vec3<double>) * 4));
    auto* ids = static_cast<HostPointId*>(std::calloc(4, sizeof(HostPointId)));
    int n = 4;
    // A from (0,0) to (1,0); B from (0.99995, -1) to (0.99995, 1): meets at A's end.
    Vec3<double> const q[4] = {{0, 0, 0}, {1, 0, 0}, {0.99995, -1, 0}, {0.99995, 1, 0}};
    for (int i = 0; i < 4; ++i) p2[i] = p3[i] = q[i];
    int const A[2] = {0, 1}, B[2] = {2, 3};
    EXPECT_EQ(intersectEdgesPnt2D3D(p2, p3, ids, n, A, B), 1);
    EXPECT_EQ(n, 4);
    // Crossing in the middle of both: a new host point at the crossing.
    p2[2] = p3[2] = {0.5, -1, 0};
    p2[3] = p3[3] = {0.5, 1, 0};
    EXPECT_EQ(intersectEdgesPnt2D3D(p2, p3, ids, n, A, B), 4);
    EXPECT_EQ(n, 5);
    EXPECT_NEAR(p3[4].x, 0.5, 1e-12);
    LegacyPointInfo crossing;
    ASSERT_TRUE(editm->DescribePoint(ids[4], crossing));
    EXPECT_NEAR(crossing.position[0], 0.5, 1e-12);
    // Parallel and overlapping: no meeting.
    p2[2] = {0.2, 0, 0};
    p2[3] = {0.8, 0, 0};
    EXPECT_EQ(intersectEdgesPnt2D3D(p2, p3, ids, n, A, B), -1);
    freeArray(p2);
    freeArray(p3);
    freeArray(ids);
}

} // namespace

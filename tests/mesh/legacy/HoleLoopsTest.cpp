// Border edges and the search for a closed hole loop.

#include "LegacyFixture.h"

#include "mesh/legacy/HoleLoops.h"

#include <algorithm>

namespace {

struct HoleEdit : LegacyEdit {
    explicit HoleEdit(SimMesh& m) : LegacyEdit(m) { allocElements(0, 0, 0, 1, 0); }
    ~HoleEdit() { freeEdges(); }
};

std::vector<int> Loop(int const* l, int n) {
    return std::vector<int>(l, l + n);
}

TEST(HoleLoops, SingleQuadIsOneLoopInItsWinding) {
    SimMesh m;
    MeshBuilder b(m);
    Plate(b, 1, 1);
    HoleEdit e(m);
    int n = 0;
    int* loop = findHole(n);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(edges.count, 4);
    // The quad is 0 1 3 2; the loop follows it from its first border edge.
    EXPECT_EQ(Loop(loop, n), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_DOUBLE_EQ(findLongestEdge(loop, n), 1.0);
    freeArray(loop);
}

TEST(HoleLoops, ClosedBoxHasNoHoleAndNoBorder) {
    SimMesh m;
    MeshBuilder b(m);
    Box(b, {1, 2, 3});
    HoleEdit e(m);
    int n = -1;
    EXPECT_EQ(findHole(n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(edges.count, 0);
    EXPECT_EQ(checkPolygonsOKforFindHole(), 1);
    EXPECT_EQ(checkMergePnt(), 0);
}

TEST(HoleLoops, InnerHoleOfAPlate) {
    // A 3 x 3 plate without its middle quad: the outer border (12 edges) and the hole (4 edges).
    SimMesh m;
    MeshBuilder b(m);
    Plate(b, 3, 3, {{1, 1}});
    HoleEdit e(m);
    int n = 0;
    int* loop = findHole(n);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(edges.count, 16);
    // The first border edge is on the outer border: that loop is the one found.
    EXPECT_EQ(n, 12);
    double perimeter = 0;
    for (int i = 0; i < n; ++i)
        perimeter += elements.pntPos[loop[i]].Dist(elements.pntPos[loop[(i + 1) % n]]);
    EXPECT_DOUBLE_EQ(perimeter, 12.0);
    freeArray(loop);
}

TEST(HoleLoops, FigureEightBorderGivesOneLobe) {
    // Two quads touching at one corner: the border passes twice through it.
    SimMesh m;
    MeshBuilder b(m);
    for (P3 p : {P3{0, 0, 0}, P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}, P3{2, 1, 0}, P3{2, 2, 0},
                 P3{1, 2, 0}})
        b.Point(p);
    b.Face({0, 1, 2, 3});
    b.Face({2, 4, 5, 6});
    HoleEdit e(m);
    int n = 0;
    int* loop = findHole(n);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(n, 4);
    std::vector<int> l = Loop(loop, n);
    std::sort(l.begin(), l.end());
    EXPECT_TRUE(l == (std::vector<int>{0, 1, 2, 3}) || l == (std::vector<int>{2, 4, 5, 6}));
    freeArray(loop);
}

TEST(HoleLoops, ChecksBeforeTheSearch) {
    SimMesh m;
    MeshBuilder b(m);
    Plate(b, 1, 1);
    b.Point({1, 1, 0}); // a second point on a corner
    b.Point({5, 0, 0});
    b.Point({6, 0, 0});
    b.Point({7, 0, 0});
    b.Face({5, 6, 7}); // collinear: no normal
    HoleEdit e(m);
    EXPECT_EQ(checkMergePnt(), 1);
    EXPECT_EQ(checkPolygonsOKforFindHole(), 0);
    HostPolygonId* ids = nullptr;
    int const count = clearNotVolumePoly(ids, 0);
    EXPECT_EQ(count, 2);
    freeArray(ids);
}

} // namespace

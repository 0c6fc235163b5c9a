// The boxes, frame conversions, mirroring and normals over a whole point store.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/ObjectGrid.h"
#include "base/StaticArray.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "geom/knot/PRef.h"

#include "CSysCheck.h"
#include "VecCheck.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <vector>

namespace {

// Corners are given as doubles, so one set of literals serves each real type under test.
template <class T>
BBox<T> PointsBoxOf(double x0, double y0, double z0, double x1, double y1, double z1) {
    BBox<T> b;
    b.Set2Pnt(V3<T>(x0, y0, z0), V3<T>(x1, y1, z1));
    return b;
}

// Compares without a tolerance: a box corner is made of coordinates copied from its points, so no
// rounding is expected.
template <class T>
void ExpectPointsBoxCorners(BBox<T> const& b, Vec3<T> const& min, Vec3<T> const& max) {
    EXPECT_EQ(b.min, min);
    EXPECT_EQ(b.max, max);
}

// In the empty extent min lies above max on each axis. The first point added therefore replaces
// both corners, and adding the extent to another box cannot enlarge it.
template <class T>
bool IsPointsBoxEmptyExtent(BBox<T> const& b) {
    T const big = std::numeric_limits<T>::max();
    return b.min == Vec3<T>(big, big, big) && b.max == Vec3<T>(-big, -big, -big);
}

DynamicArray<int> PointsFrameInts(std::initializer_list<int> v) {
    DynamicArray<int> a;
    for (int i : v) a.Add(i, 4);
    return a;
}

// The fixture holds no state; it exists so that each typed test runs once for each type in
// RealTypes.
template <class T>
class PointsBoxFrame : public ::testing::Test {};
TYPED_TEST_SUITE(PointsBoxFrame, RealTypes);

// ---- Boxes ---------------------------------------------------------------------------------

TYPED_TEST(PointsBoxFrame, SetFromStoredPoints) {
    using T = TypeParam;
    Points<T> pts;
    BBox<T> b;
    SetBox(b, pts);
    EXPECT_FALSE(b.valid) << "an empty store changes nothing";
    pts.AddPoint(V3<T>(0, 0, 0), 4);
    pts.AddPoint(V3<T>(5, -1, 2), 4);
    pts.AddPoint(V3<T>(-2, 3, 1), 4);
    pts.AddPoint(V3<T>(1, 1, 9), 4);
    // The corners mix coordinates of different points: min takes x from point 2, y from point 1
    // and z from point 0, while the z of max comes from point 3.
    SetBox(b, pts);
    EXPECT_TRUE(b.valid);
    ExpectPointsBoxCorners(b, V3<T>(-2, -1, 0), V3<T>(5, 3, 9));

    DynamicArray<int> idx;
    BBox<T> c;
    SetBox(c, pts, idx);
    EXPECT_FALSE(c.valid) << "an empty list changes nothing";
    // Points 0 and 3 are left out, so z spans 1 to 2 instead of 0 to 9. The indices need not be in
    // ascending order.
    idx.Add(2, 4);
    idx.Add(1, 4);
    SetBox(c, pts, idx);
    EXPECT_TRUE(c.valid);
    ExpectPointsBoxCorners(c, V3<T>(-2, -1, 1), V3<T>(5, 3, 2));

    // AddPnt extends the box it is given, here a valid box of zero size at the origin, so the
    // origin stays as the min corner.
    BBox<T> d = PointsBoxOf<T>(0, 0, 0, 0, 0, 0);
    AddPnt(d, pts.m_pnts[3]);
    ExpectPointsBoxCorners(d, V3<T>(0, 0, 0), V3<T>(1, 1, 9));
}

TYPED_TEST(PointsBoxFrame, SetFromNetOfWeightedReferences) {
    using T = TypeParam;
    Points<T> pts;
    pts.AddPoint(V3<T>(1, 1, 1), 4);
    pts.AddPoint(V3<T>(-4, 2, 0), 4);
    pts.AddPoint(V3<T>(100, 100, 100), 4); // named by no reference
    pts.AddPoint(V3<T>(3, -5, 6), 4);
    ObjectGrid<PntPw<T>> grid;

    // An empty net leaves the empty extent, valid: nothing inside, and adding it changes
    // nothing.
    BBox<T> b = PointsBoxOf<T>(0, 0, 0, 1, 1, 1);
    // The box starts as a valid unit cube to show that its old content is dropped. This differs
    // from the two forms above, which leave the box alone when there is nothing to add.
    SetBox(b, pts, grid);
    EXPECT_TRUE(b.valid);
    EXPECT_TRUE(IsPointsBoxEmptyExtent(b));
    // The extent is so far inverted that even a tolerance of a million does not let a point in.
    EXPECT_FALSE(b.IsPntInside(V3<T>(0, 0, 0), T(1e6)));
    BBox<T> other = PointsBoxOf<T>(0, 0, 0, 1, 1, 1);
    other.AddBox(b);
    ExpectPointsBoxCorners(other, V3<T>(0, 0, 0), V3<T>(1, 1, 1));

    // The net needs its 2 x 2 size before any grid[u][v] below can be written.
    ReAllocObjGridU(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, 2);
    ReAllocObjGridV(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, 2);
    // The cached positions are not used: the stored points are.
    grid[0][0].AllocCpPnt(V3<T>(50, 50, 50), 0);
    grid[0][1].AllocCpPnt(V3<T>(50, 50, 50), 1);
    grid[1][0].AllocCpPnt(V3<T>(50, 50, 50), 3);
    grid[1][1].AllocCp(V3<T>(-50, -50, -50)); // a free reference names no stored point
    // Only points 0, 1 and 3 count. A corner at 50, -50 or 100 would show that a cached position,
    // the free reference or the unreferenced point had been used.
    SetBox(b, pts, grid);
    EXPECT_TRUE(b.valid);
    ExpectPointsBoxCorners(b, V3<T>(-4, -5, 0), V3<T>(3, 2, 6));
}

// ---- Frame conversions ---------------------------------------------------------------------

TYPED_TEST(PointsBoxFrame, StoresConvertPositionsOnly) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    std::vector<Vec3<T>> const world = {V3<T>(1, 2, 3), V3<T>(-4, 0.5, 9), V3<T>(0, 0, -2)};
    int const n = static_cast<int>(world.size());
    // Expected values come from the frame's own single-point conversion, so the store versions can
    // be compared exactly.
    auto local = [&f](Vec3<T> const& p) {
        Vec3<T> l;
        f.CalcPntWorldToCs(l, p);
        return l;
    };

    // In place: positions converted, the other fields untouched.
    Points<T> store;
    for (auto const& p : world) store.AddPoint(p, 4);
    store.m_pnts[1].m_tag = 42;
    CalcPntsWorldToCs(f, store);
    for (int m = 0; m < n; ++m) EXPECT_EQ(store.m_pnts[m].m_pos, local(world[m]));
    EXPECT_EQ(store.m_pnts[1].m_tag, 42);
    CalcPntsCsToWorld(f, store);
    for (int m = 0; m < n; ++m) {
        Vec3<T> const& p = store.m_pnts[m].m_pos;
        // Going to the frame and back rounds twice, so the result is compared with a tolerance
        // rather than exactly.
        ExpectVec(p, world[m].x, world[m].y, world[m].z, 1e2 * Tol<T>());
    }

    // Into another store: existing records keep their fields, new ones are fresh records.
    Points<T> target;
    target.AddPoint(V3<T>(0, 0, 0), 1);
    // Tag 7 and status 0 differ from the -1 and 2 of a fresh record, so a conversion that rebuilt
    // record 0 would be noticed.
    target.m_pnts[0].m_tag = 7;
    target.m_pnts[0].m_status = 0;
    // The target has one record and the source three, so record 0 is overwritten in position only
    // and records 1 and 2 are appended.
    CalcPntsWorldToCs(f, target, store);
    ASSERT_EQ(target.m_pnts.Length(), n);
    EXPECT_EQ(target.m_pnts[0].m_tag, 7);
    EXPECT_EQ(target.m_pnts[0].m_status, 0);
    for (int m = 1; m < n; ++m) {
        EXPECT_EQ(target.m_pnts[m].m_tag, -1);
        EXPECT_EQ(target.m_pnts[m].m_status, 2);
        EXPECT_EQ(target.m_pnts[m].m_host, 0u);
    }
    // The source holds positions that went through a round trip, so the expected values are
    // computed from it and not from the original world points.
    for (int m = 0; m < n; ++m) EXPECT_EQ(target.m_pnts[m].m_pos, local(store.m_pnts[m].m_pos));

    // By index list: entry m is stored point idx[m].
    DynamicArray<int> idx;
    // Index 2 appears twice and out of order: the output has one entry per list entry, with no
    // sorting or merging.
    for (int v : {2, 0, 2}) idx.Add(v, 4);
    VectorArray<Vec2<T>, T> picked;
    CalcPntsWorldToCs(f, picked, store, idx);
    ASSERT_EQ(picked.Length(), 3);
    for (int m = 0; m < 3; ++m) {
        Vec2<T> want;
        f.CalcPntWorldToCs(want, store.m_pnts[idx[m]].m_pos);
        EXPECT_EQ(picked[m], want);
    }
}

TYPED_TEST(PointsBoxFrame, BoxOfAStoreInAFrameAgreesWithTheArrayForm) {
    using T = TypeParam;
    CSys<T> f;
    f.AllocRCSysInLeft(2); // i = -X, j = +Y, k = +Z
    f.origin = V3<T>(1, 1, 1);
    std::vector<Vec3<T>> const world = {V3<T>(3, 2, 1), V3<T>(-1, 5, 4), V3<T>(0, 0, 0)};
    VectorArray<Vec3<T>, T> arr;
    Points<T> store;
    for (auto const& p : world) {
        arr.Add(p, 4);
        store.AddPoint(p, 4);
    }
    // Local x = -(wx - 1), y = wy - 1, z = wz - 1.
    BBox<T> box;
    // The points become (-2, 1, 0), (2, 4, 3) and (1, -1, -1). Because the x axis is reversed, the
    // largest world x gives the smallest local x, so min and max must be taken after the
    // conversion.
    CalcBoxWorldToCs(f, box, store);
    EXPECT_TRUE(box.valid);
    ExpectVec(box.min, -2, -1, -1, 0);
    ExpectVec(box.max, 2, 4, 3, 0);
    // The array form on the frame must give identical corners, so the two versions have to be
    // changed together.
    BBox<T> fromArray;
    f.CalcBoxWorldToCs(fromArray, arr);
    EXPECT_EQ(box.min, fromArray.min);
    EXPECT_EQ(box.max, fromArray.max);

    // No points: the empty extent, marked valid.
    Points<T> none;
    // Starts as a valid unit cube, so the check fails if an empty store leaves the old box in
    // place.
    BBox<T> empty = PointsBoxOf<T>(0, 0, 0, 1, 1, 1);
    CalcBoxWorldToCs(f, empty, none);
    EXPECT_TRUE(empty.valid);
    EXPECT_TRUE(IsPointsBoxEmptyExtent(empty));
}

TYPED_TEST(PointsBoxFrame, MirrorPoints) {
    using T = TypeParam;
    CSys<T> const w = World<T>();
    Points<T> store;
    store.AddPoint(V3<T>(3, 5, 7), 4);
    store.AddPoint(V3<T>(1, -2, 0), 4);
    store.m_pnts[0].m_tag = 9;
    // The plane x = 1 (through (1, 0, 0), along +Y and k).
    MirrorPnts(w, store, V3<T>(1, 0, 0), V3<T>(1, 4, 0));
    ExpectVec(store.m_pnts[0].m_pos, -1, 5, 7, Tol<T>());
    ExpectVec(store.m_pnts[1].m_pos, 1, -2, 0, Tol<T>());
    EXPECT_EQ(store.m_pnts[0].m_tag, 9);
    // A diagonal plane swaps x and y about the line y = x.
    MirrorPnts(w, store, V3<T>(0, 0, 0), V3<T>(2, 2, 5));
    ExpectVec(store.m_pnts[0].m_pos, 5, -1, 7, 10 * Tol<T>());
    // p1 - p0 along k, or p0 = p1: nothing moves.
    Vec3<T> const before = store.m_pnts[0].m_pos;
    // The plane is spanned by k and p1 - p0. When that difference is zero or parallel to k there
    // is no unique plane, so the points must stay exactly as they are.
    MirrorPnts(w, store, V3<T>(1, 1, 0), V3<T>(1, 1, 3));
    EXPECT_EQ(store.m_pnts[0].m_pos, before);
    MirrorPnts(w, store, V3<T>(1, 1, 0), V3<T>(1, 1, 0));
    EXPECT_EQ(store.m_pnts[0].m_pos, before);
}

// ---- Normals and areas ---------------------------------------------------------------------

TEST(PointsNormalArea, CalcSurfNormFncOverAPointStore) {
    Points<double> store;
    for (Vec3<double> const& p : {Vec3<double>(0, 0, 0), Vec3<double>(0, 2, 0),
                                  Vec3<double>(9, 9, 9), Vec3<double>(0, 0, 2)})
        store.AddPoint(p, 4);
    // The start value is neither the expected normal nor zero, so each later value of n must have
    // been written by a call.
    Vec3<double> n(7, 7, 7);
    // The expected normal is the direction of (0, 2, 0) x (0, 0, 2), the steps from point 0 to
    // points 1 and 3. Point 2 at (9, 9, 9) is off that plane and would tilt the result if it took
    // part.
    EXPECT_TRUE(CalcSurfNormFnc(store, PointsFrameInts({0, 1, 2, 3}), n, 0.001));
    ExpectVec(n, 1, 0, 0);
    EXPECT_FALSE(CalcSurfNormFnc(store, PointsFrameInts({3, 3, 3}), n, 0.001)); // coincident
    EXPECT_EQ(n, Vec3<double>(1, 0, 0));
    // The two failures treat n differently: coincident points leave the previous normal, while a
    // list of fewer than three indices sets it to zero. A caller must check the return value
    // before using n.
    EXPECT_FALSE(CalcSurfNormFnc(store, PointsFrameInts({2, 1}), n, 0.001));
    EXPECT_EQ(n, Vec3<double>(0, 0, 0));
}

TEST(PointsNormalArea, AreaTriangle) {
    Points<double> store;
    for (Vec3<double> const& p : {Vec3<double>(1, 1, 1), Vec3<double>(4, 1, 1),
                                  Vec3<double>(4, 1, 5), Vec3<double>(7, 1, 1)})
        store.AddPoint(p, 4);
    // The legs are 3 along x and 4 along z with a right angle at point 1, so the area is 3 * 4 / 2
    // = 6. Starting from another corner must not change it.
    EXPECT_NEAR(AreaTriangle(store, Vec3<int>(0, 1, 2)), 6, 1e-12);
    EXPECT_NEAR(AreaTriangle(store, Vec3<int>(2, 0, 1)), 6, 1e-12);
    EXPECT_NEAR(AreaTriangle(store, Vec3<int>(0, 1, 3)), 0, 1e-12); // collinear
    // A repeated index collapses the triangle to a segment, which gives area 0 rather than an
    // error.
    EXPECT_NEAR(AreaTriangle(store, Vec3<int>(0, 0, 2)), 0, 1e-12);
}

} // namespace

/*
 * Checks the 3D box, the 2D box and the bounding sphere over several element types, covering
 * growth, overlap, cage points, rounding and collision. Box and Box2 build boxes from two corners,
 * and ExpectCorners compares corners exactly without looking at the valid flag. Much depends on
 * how that flag and the corners relate: some calls read the flag, some set it, and others work on
 * the corners alone. Coordinates are mostly whole numbers or binary fractions, so exact comparison
 * holds for float as well as double. Where a square root is rounded, a tolerance may be used
 * instead.
 */
#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/DynamicArray.h"
#include "base/StaticArray.h"

#include "VecCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Takes doubles so that one set of literals serves every element type. The result is a valid box,
// which the += tests rely on.
template <class T>
BBox<T> Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    BBox<T> b;
    b.Set2Pnt(V3<T>(x0, y0, z0), V3<T>(x1, y1, z1));
    return b;
}

// The conversion to T drops fractions for int, so the typed tests pass whole numbers here.
template <class T>
BBox2D<T> Box2(double x0, double y0, double x1, double y1) {
    BBox2D<T> b;
    b.Set2Pnt(Vec2<T>(T(x0), T(y0)), Vec2<T>(T(x1), T(y1)));
    return b;
}

template <class T>
void ExpectCorners(BBox<T> const& b, Vec3<T> const& min, Vec3<T> const& max) {
    EXPECT_EQ(b.min, min);
    EXPECT_EQ(b.max, max);
}

template <class T>
void ExpectCorners(BBox2D<T> const& b, double x0, double y0, double x1, double y1) {
    EXPECT_EQ(b.min, Vec2<T>(T(x0), T(y0)));
    EXPECT_EQ(b.max, Vec2<T>(T(x1), T(y1)));
}

// The empty extent has its min at the largest value and its max at the negative of it. The first
// point added then replaces both corners, without a special case.
template <class T>
bool IsEmptyExtent(BBox<T> const& b) {
    T const big = std::numeric_limits<T>::max();
    return b.min == Vec3<T>(big, big, big) && b.max == Vec3<T>(-big, -big, -big);
}

template <class T>
class BoxTest : public ::testing::Test {};
TYPED_TEST_SUITE(BoxTest, RealTypes);

using Box2Types = ::testing::Types<double, float, int>;
// These tests also run with int, so bodies shared by all three types must stay on values that int
// can hold.
template <class T>
class Box2Test : public ::testing::Test {};
TYPED_TEST_SUITE(Box2Test, Box2Types);

template <class T>
class BubbleTest : public ::testing::Test {};
TYPED_TEST_SUITE(BubbleTest, RealTypes);

// ---- BBox: setting and growing -----------------------------------------------------------------

TYPED_TEST(BoxTest, NewBoxIsInvalidWithEmptyExtentCorners) {
    using T = TypeParam;
    BBox<T> b;
    EXPECT_FALSE(b.valid);
    EXPECT_TRUE(IsEmptyExtent(b));
    // Adding a new box to a valid one changes nothing, and no point lies inside it.
    BBox<T> a = Box<T>(0, 0, 0, 1, 1, 1);
    // The corners of b lose every minimum and maximum comparison, so a keeps its own although b is
    // added.
    a += b;
    ExpectCorners(a, V3<T>(0, 0, 0), V3<T>(1, 1, 1));
    // Not even a tolerance of 1000 closes the gap between the empty corners.
    EXPECT_FALSE(b.IsPntInside(V3<T>(0, 0, 0), T(1000)));
}

TYPED_TEST(BoxTest, SetFromPointsGrowsFromTheFirst) {
    using T = TypeParam;
    Vec3<T> const p[] = {V3<T>(1, 5, -2), V3<T>(-3, 6, 0), V3<T>(2, -1, 4)};
    BBox<T> b;
    b.Set(p, 0);
    EXPECT_FALSE(b.valid) << "no points: the flag stays";
    EXPECT_TRUE(IsEmptyExtent(b));
    // One point gives a valid box of zero size, with both corners on that point.
    b.Set(p, 1);
    EXPECT_TRUE(b.valid);
    ExpectCorners(b, p[0], p[0]);
    b.Set(p, 3);
    ExpectCorners(b, V3<T>(-3, -1, -2), V3<T>(2, 6, 4));
    // A valid box given no points keeps its corners.
    b.Set(p, 0);
    ExpectCorners(b, V3<T>(-3, -1, -2), V3<T>(2, 6, 4));

    DynamicArray<Vec3<T>> arr;
    // An empty array acts like a count of 0 and leaves the box as it was.
    b.Set(arr);
    ExpectCorners(b, V3<T>(-3, -1, -2), V3<T>(2, 6, 4));
    arr.Add(V3<T>(7, 7, 7), 4);
    arr.Add(V3<T>(8, 6, 9), 4);
    // Set starts over from the first point instead of growing the old box; otherwise the min would
    // still be (-3, -1, -2).
    b.Set(arr);
    ExpectCorners(b, V3<T>(7, 6, 7), V3<T>(8, 7, 9));
}

TYPED_TEST(BoxTest, AddingBoxesAndTheValidFlag) {
    using T = TypeParam;
    BBox<T> inv = Box<T>(5, 5, 5, 6, 6, 6);
    inv.valid = false;

    // Onto a valid box: the other's corners are added even when its flag is false.
    BBox<T> a = Box<T>(0, 0, 0, 1, 1, 1);
    // The left flag chooses between adding and copying, and the right flag plays no part in that
    // choice. Here the max corner grows from 1 to 6.
    a += inv;
    EXPECT_TRUE(a.valid);
    ExpectCorners(a, V3<T>(0, 0, 0), V3<T>(6, 6, 6));

    // Onto an invalid box: a copy, flag included.
    BBox<T> c;
    c += inv;
    EXPECT_FALSE(c.valid);
    ExpectCorners(c, V3<T>(5, 5, 5), V3<T>(6, 6, 6));
    BBox<T> d = inv;
    // The old corners of d are dropped, not merged: merging would have left the max at 6 instead
    // of 0.
    d += Box<T>(-1, -2, -3, 0, 0, 0);
    EXPECT_TRUE(d.valid);
    ExpectCorners(d, V3<T>(-1, -2, -3), V3<T>(0, 0, 0));

    // AddBox and AddPnt never touch the flags.
    BBox<T> e;
    // Works on a new box because it starts with the empty extent, so the result is exactly the
    // added box.
    e.AddBox(Box<T>(1, 2, 3, 4, 5, 6));
    EXPECT_FALSE(e.valid);
    ExpectCorners(e, V3<T>(1, 2, 3), V3<T>(4, 5, 6));
    e.AddPnt(V3<T>(0, 9, 4));
    EXPECT_FALSE(e.valid);
    ExpectCorners(e, V3<T>(0, 2, 3), V3<T>(4, 9, 6));

    // The empty extent grown by one point is that point.
    BBox<T> f;
    // AddPnt leaves the flag alone, so the true seen below comes from SetEmpty. A newly
    // constructed box has the same corners but a false flag.
    f.SetEmpty();
    f.AddPnt(V3<T>(2, -3, 4));
    EXPECT_TRUE(f.valid);
    ExpectCorners(f, V3<T>(2, -3, 4), V3<T>(2, -3, 4));
}

// ---- BBox: tests -------------------------------------------------------------------------------

TYPED_TEST(BoxTest, PointInside) {
    using T = TypeParam;
    BBox<T> const b = Box<T>(0, 0, 0, 2, 3, 4);
    // The limits are inclusive: x 2.5 with tolerance 0.5 meets 2 + 0.5 exactly and counts as
    // inside.
    struct Case {
        double x, y, z, tol;
        bool in;
    } const cases[] = {
        {1, 1, 1, 0, true},        {0, 1.5, 2, 0, true},   // on a face, tol 0
        {2, 3, 4, 0, true},        {0, 0, 0, 0, true},     // corners
        {2.5, 1, 1, 0, false},     {2.5, 1, 1, 0.5, true}, // tolerance widens every face
        {1, -0.5, 1, 0.25, false}, {1, 1, 4.5, 0.5, true}, {1, 1, 4.5, 0.25, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(b.IsPntInside(V3<T>(c.x, c.y, c.z), T(c.tol)), c.in)
            << c.x << " " << c.y << " " << c.z << " tol " << c.tol;
    // A zero-size box holds its own point only.
    BBox<T> const p = Box<T>(1, 1, 1, 1, 1, 1);
    EXPECT_TRUE(p.IsPntInside(V3<T>(1, 1, 1), T(0)));
    EXPECT_FALSE(p.IsPntInside(V3<T>(1, 1, 1.5), T(0)));
    T const nan = std::numeric_limits<T>::quiet_NaN();
    // Every ordered comparison with NaN is false, so the point must come out as outside whatever
    // the tolerance.
    EXPECT_FALSE(b.IsPntInside(Vec3<T>(nan, T(1), T(1)), T(1)));
}

TYPED_TEST(BoxTest, BoxOverlap) {
    using T = TypeParam;
    BBox<T> const a = Box<T>(0, 0, 0, 1, 1, 1);
    // A gap equal to the tolerance still overlaps: 2 <= 1 + 1 holds, while 2 <= 1 + 0.999 does
    // not.
    struct Case {
        BBox<T> b;
        double tol;
        bool overlap;
        char const* what;
    } const cases[] = {
        {Box<T>(2, 0, 0, 3, 1, 1), 1, true, "1 apart on x, tol 1"},
        {Box<T>(2, 0, 0, 3, 1, 1), 0.999, false, "1 apart on x, tol 0.999"},
        {Box<T>(-3, 0, 0, -1, 1, 1), 1, true, "1 apart below on x, tol 1"},
        {Box<T>(1, 1, 1, 2, 2, 2), 0, true, "touching at a corner"},
        {Box<T>(0, 1, 0, 1, 2, 1), 0, true, "touching at a face"},
        {Box<T>(0.25, 0.25, 0.25, 0.5, 0.5, 0.5), 0, true, "contained"},
        {Box<T>(-1, -1, -1, 2, 2, 2), 0, true, "containing"},
        {Box<T>(0, 0, 1.5, 1, 1, 2), 0, false, "apart on z only"},
        {Box<T>(0.5, 0.5, 0.5, 0.5, 0.5, 0.5), 0, true, "zero-size inside"},
        {Box<T>(1, 0.5, 0.5, 1, 0.5, 0.5), 0, true, "zero-size on a face"},
        {Box<T>(1.5, 0.5, 0.5, 1.5, 0.5, 0.5), 0.25, false, "zero-size outside"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(a.IsBoxOverlap(c.b, T(c.tol)), c.overlap) << c.what;
        // Swapping the boxes must not change the answer, which catches a tolerance applied to one
        // side only.
        EXPECT_EQ(c.b.IsBoxOverlap(a, T(c.tol)), c.overlap) << c.what << " (swapped)";
    }
    // The empty extent, and an inverted box, overlap nothing.
    BBox<T> empty;
    empty.SetEmpty();
    EXPECT_FALSE(a.IsBoxOverlap(empty, T(1)));
    EXPECT_FALSE(empty.IsBoxOverlap(empty, T(1)));
    // On x the box runs from 1 down to 0. The other box sits at 0.5, between the two values, and
    // still must not overlap.
    BBox<T> inverted = a;
    inverted.min.x = T(1);
    inverted.max.x = T(0);
    EXPECT_FALSE(inverted.IsBoxOverlap(Box<T>(0.5, 0, 0, 0.5, 1, 1), T(0)));

    // On two axes only: a separation on the third is ignored.
    BBox<T> const farZ = Box<T>(0, 0, 10, 1, 1, 11);
    EXPECT_FALSE(a.IsBoxOverlap(farZ, T(0)));
    // Axes 0 and 1 are x and y, where the boxes coincide. Any pair that includes axis 2 sees the
    // gap from 1 to 10.
    EXPECT_TRUE(a.IsBoxOverlap(farZ, 0, 1, T(0)));
    EXPECT_FALSE(a.IsBoxOverlap(farZ, 0, 2, T(0)));
    EXPECT_FALSE(a.IsBoxOverlap(farZ, 2, 1, T(0)));
}

TYPED_TEST(BoxTest, BoxEqualityIgnoresTheFlag) {
    using T = TypeParam;
    BBox<T> a = Box<T>(0, 1, 2, 3, 4, 5);
    BBox<T> b = a;
    b.valid = false;
    EXPECT_TRUE(a.IsBoxEqual(b));
    b.min.z = T(2.5);
    EXPECT_FALSE(a.IsBoxEqual(b));
    b = a;
    b.max.x = std::numeric_limits<T>::quiet_NaN();
    EXPECT_FALSE(b.IsBoxEqual(b)) << "a NaN compares unequal";
}

TYPED_TEST(BoxTest, OrientedBoxCollision) {
    using T = TypeParam;
    Vec3<T> const aMin = V3<T>(0, 0, 0);
    Vec3<T> const aMax = V3<T>(1, 1, 1);
    Vec3<T> const X = V3<T>(1, 0, 0), Y = V3<T>(0, 1, 0), Z = V3<T>(0, 0, 1);
    Vec3<T> const bMin = V3<T>(-0.5, -0.5, -0.5);
    Vec3<T> const bMax = V3<T>(0.5, 0.5, 0.5);

    // Axis-aligned frames: overlapping, touching and apart.
    EXPECT_TRUE(BBox<T>::IsBoxColl(aMin, aMax, V3<T>(1.25, 0.5, 0.5), X, Y, Z, bMin, bMax));
    // B begins at x = 1, exactly on A's face, and touching counts as a collision.
    EXPECT_TRUE(BBox<T>::IsBoxColl(aMin, aMax, V3<T>(1.5, 0.5, 0.5), X, Y, Z, bMin, bMax));
    EXPECT_FALSE(BBox<T>::IsBoxColl(aMin, aMax, V3<T>(1.75, 0.5, 0.5), X, Y, Z, bMin, bMax));
    EXPECT_FALSE(BBox<T>::IsBoxColl(aMin, aMax, V3<T>(0.5, 0.5, -0.75), X, Y, Z, bMin, bMax));

    // B turned 45 degrees about z near A's corner (1, 1): its box in A's frame reaches into
    // A, but A's corners lie beyond B's face in B's frame, so the second test separates.
    T const h = T(std::sqrt(0.5));
    Vec3<T> const i = Vec3<T>(h, h, T(0)), j = Vec3<T>(-h, h, T(0));
    // B reaches down to about 1.6 - 0.707 = 0.893 on x and y, so A's axes find no gap. Along i,
    // A's corner lies at -1.2 * 0.707 = -0.849, beyond B's face at -0.5.
    EXPECT_FALSE(BBox<T>::IsBoxColl(aMin, aMax, V3<T>(1.6, 1.6, 0.5), i, j, Z, bMin, bMax));
    // Moved closer, its corner enters A.
    EXPECT_TRUE(BBox<T>::IsBoxColl(aMin, aMax, V3<T>(1.3, 1.3, 0.5), i, j, Z, bMin, bMax));
}

// ---- BBox2D ------------------------------------------------------------------------------------

TYPED_TEST(Box2Test, SettingAndGrowing) {
    using T = TypeParam;
    BBox2D<T> b;
    EXPECT_FALSE(b.valid);
    Vec2<T> const p[] = {Vec2<T>(T(3), T(-1)), Vec2<T>(T(-2), T(4)), Vec2<T>(T(1), T(7))};
    // Unlike BBox::Set, this makes the box valid even without points, so a true flag does not
    // prove that the corners hold anything.
    b.SetPntArray(p, 0);
    EXPECT_TRUE(b.valid) << "the flag is set even for no points";
    T const big = std::numeric_limits<T>::max();
    EXPECT_EQ(b.min, Vec2<T>(big, big)) << "the corners stay";
    // For int this is -2147483647, one above the smallest int, because the largest value is
    // negated.
    EXPECT_EQ(b.max, Vec2<T>(-big, -big));
    b.SetPntArray(p, 3);
    ExpectCorners(b, -2, -1, 3, 7);
    // A changed corner shows that the next call with no points neither resets nor recomputes
    // anything.
    b.min = Vec2<T>(T(10), T(10));
    b.SetPntArray(p, 0);
    EXPECT_EQ(b.min, Vec2<T>(T(10), T(10)));

    BBox2D<T> c = Box2<T>(0, 0, 1, 1);
    c.AddPnt(Vec2<T>(T(-1), T(2)));
    ExpectCorners(c, -1, 0, 1, 2);
    BBox2D<T> d = Box2<T>(5, 5, 6, 6);
    d.valid = false;
    // AddBBox reads the corners of d whatever its flag says, and changes neither flag.
    c.AddBBox(d);
    ExpectCorners(c, -1, 0, 6, 6);
    EXPECT_TRUE(c.valid);
    EXPECT_FALSE(d.valid);

    // operator+=: add onto a valid box, copy onto an invalid one.
    BBox2D<T> e = Box2<T>(0, 0, 1, 1);
    e += d;
    ExpectCorners(e, 0, 0, 6, 6);
    EXPECT_TRUE(e.valid);
    BBox2D<T> f;
    // f is invalid, so it becomes a copy of d and takes over the false flag as well.
    f += d;
    ExpectCorners(f, 5, 5, 6, 6);
    EXPECT_FALSE(f.valid);
}

TYPED_TEST(Box2Test, FromFixedArrays) {
    using T = TypeParam;
    StaticArray<Vec2<T>, 5, 5> five;
    // The y values fall from 10 to -2, so the last point sets min.y and max.x while the first sets
    // the other two.
    for (int k = 0; k < 5; ++k) five[k] = Vec2<T>(T(k), T(10 - 3 * k));
    BBox2D<T> const b(five);
    EXPECT_TRUE(b.valid);
    ExpectCorners(b, 0, -2, 4, 10);
    StaticArray<Vec2<T>, 8, 8> eight;
    for (int k = 0; k < 8; ++k) eight[k] = Vec2<T>(T(k % 3), T(-k));
    BBox2D<T> const c(eight);
    ExpectCorners(c, 0, -7, 2, 0);
}

TYPED_TEST(Box2Test, Overlap) {
    using T = TypeParam;
    BBox2D<T> const a = Box2<T>(0, 0, 2, 2);
    // Again the limit is inclusive: with tolerance 2, a box starting at y 4 meets 2 + 2, and one
    // starting at 5 does not.
    struct Case {
        BBox2D<T> b;
        T tol;
        bool overlap;
    } const cases[] = {
        {Box2<T>(3, 0, 4, 2), T(1), true}, {Box2<T>(3, 0, 4, 2), T(0), false},
        {Box2<T>(2, 2, 3, 3), T(0), true}, {Box2<T>(0, -3, 2, -1), T(0), false},
        {Box2<T>(1, 1, 1, 1), T(0), true}, {Box2<T>(-5, -5, 5, 5), T(0), true},
        {Box2<T>(0, 4, 2, 5), T(2), true}, {Box2<T>(0, 5, 2, 6), T(2), false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(a.IsBoxOverlap(c.b, c.tol), c.overlap);
        EXPECT_EQ(c.b.IsBoxOverlap(a, c.tol), c.overlap);
    }
    BBox2D<T> inverted = a;
    inverted.min.x = T(2);
    inverted.max.x = T(0);
    EXPECT_FALSE(inverted.IsBoxOverlap(Box2<T>(1, 0, 1, 2), T(0)));
}

TYPED_TEST(Box2Test, FindIsland) {
    using T = TypeParam;
    DynamicArray<BBox2D<T>> boxes;
    // An empty list also gives 0, so a caller must check the length before using the result as an
    // index.
    EXPECT_EQ(BBox2D<T>::FindIsland(boxes), 0);
    boxes.Add(Box2<T>(0, 0, 1, 1), 8);
    EXPECT_EQ(BBox2D<T>::FindIsland(boxes), 0);
    boxes.Add(Box2<T>(0, 0, 1, 1), 8);
    EXPECT_EQ(BBox2D<T>::FindIsland(boxes), 1) << "the last of equal boxes";

    // An outline among its holes.
    boxes.Reset();
    boxes.Add(Box2<T>(1, 1, 2, 2), 8);
    boxes.Add(Box2<T>(5, 5, 7, 6), 8);
    boxes.Add(Box2<T>(0, 0, 10, 10), 8);
    boxes.Add(Box2<T>(3, 3, 4, 4), 8);
    // Its max y is 9 against 10, so it does not take over from index 2, although a later equal box
    // would have.
    boxes.Add(Box2<T>(0, 0, 10, 9), 8); // shares three sides but does not enclose
    EXPECT_EQ(BBox2D<T>::FindIsland(boxes), 2);
}

TYPED_TEST(Box2Test, CagePoints) {
    using T = TypeParam;
    BBox2D<T> const b = Box2<T>(0, 0, 4, 2);
    // Codes 0 to 3 are the corners, going round from the min corner. Codes 4 to 7 are the middles
    // of the sides in the same order, and 8 is the centre.
    double const want[9][2] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {2, 0},
                               {4, 1}, {2, 2}, {0, 1}, {2, 1}};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(b.CalcCagePnt(static_cast<e_Cage9>(c)), Vec2<T>(T(want[c][0]), T(want[c][1])))
            << c;
    // A code outside the nine falls back to the min corner.
    EXPECT_EQ(b.CalcCagePnt(static_cast<e_Cage9>(9)), b.min);
    // The valid flag is not consulted.
    BBox2D<T> inv = b;
    inv.valid = false;
    EXPECT_EQ(inv.CalcCagePnt(e_Cage9Centre), Vec2<T>(T(2), T(1)));
}

TYPED_TEST(Box2Test, ExpandPivotKeepsTheCagePoint) {
    using T = TypeParam;
    BBox2D<T> const b = Box2<T>(0, 0, 4, 2);
    Vec2<T> const s(T(2), T(2));
    // Stops before the centre, whose growth follows a different rule and is checked on its own
    // below.
    for (int c = 0; c < 8; ++c) {
        BBox2D<T> e = b;
        e.ExpandPivot(s, static_cast<e_Cage9>(c));
        EXPECT_EQ(e.CalcCagePnt(static_cast<e_Cage9>(c)), b.CalcCagePnt(static_cast<e_Cage9>(c)))
            << c;
        // Whichever point is held, the size grows by s in total; the code just decides how that is
        // shared between the sides.
        EXPECT_EQ(e.max - e.min, b.max - b.min + s) << c;
    }
    // The centre moves every side by the full size.
    BBox2D<T> e = b;
    // The 4 by 2 box becomes 8 by 6: the size grows by twice s, while the centre stays at (2, 1).
    e.ExpandPivot(s, e_Cage9Centre);
    ExpectCorners(e, -2, -2, 6, 4);
    BBox2D<T> f = b;
    // Codes past the end or below zero leave the box unchanged.
    f.ExpandPivot(s, static_cast<e_Cage9>(9));
    ExpectCorners(f, 0, 0, 4, 2);
    f.ExpandPivot(s, static_cast<e_Cage9>(-1));
    ExpectCorners(f, 0, 0, 4, 2);
}

TEST(Box2Int, HalvesAreTruncatedTowardZero) {
    BBox2D<int> const b = Box2<int>(0, 0, 3, 5);
    EXPECT_EQ(b.CalcCagePnt(e_Cage9Centre), Vec2<int>(1, 2));
    BBox2D<int> n = Box2<int>(-3, -5, 0, 0);
    // -1.5 and -2.5 become -1 and -2. Rounding down would give -2 and -3 instead.
    EXPECT_EQ(n.CalcCagePnt(e_Cage9Centre), Vec2<int>(-1, -2));
    // Midpoints of the extreme corners do not overflow.
    BBox2D<int> big = Box2<int>(2147483600, 0, 2147483646, 0);
    EXPECT_EQ(big.CalcCagePnt(e_Cage9MidMinY).x, 2147483623);
    // Growth by an odd size about the middle of the min-y side.
    BBox2D<int> e = Box2<int>(5, 0, 5, 0);
    // The odd growth of 3 cannot be halved in int: the min side takes 2, from 5 to 3, and the max
    // side takes 1, from 5 to 6. On y the held side stays at 0.
    e.ExpandPivot(Vec2<int>(3, 3), e_Cage9MidMinY);
    ExpectCorners(e, 3, 0, 6, 3);
}

TYPED_TEST(Box2Test, QuantizeToNearestMultiple) {
    using T = TypeParam;
    // Chosen at compile time: int checks the end of its range, and the real types check fractional
    // steps and NaN.
    if constexpr (std::is_integral_v<T>) {
        BBox2D<T> b; // sides given one by one, an inverted box
        b.min = Vec2<T>(T(25), T(-25));
        b.max = Vec2<T>(T(14), T(16));
        // Halves go away from zero, so 25 becomes 30 and -25 becomes -30, while 14 and 16 go to 10
        // and 20. Each side is rounded by itself, so the box stays inverted.
        b.Quantize(T(10));
        ExpectCorners(b, 30, -30, 10, 20);
        // The nearest multiple beyond the int range gives the one inside it.
        BBox2D<T> m = Box2<T>(0, 0, 2147483647, 0);
        // The nearest multiple of 10 would be 2147483650, which int cannot hold.
        m.Quantize(T(10));
        EXPECT_EQ(m.max.x, 2147483640);
        m.Quantize(T(0));
        EXPECT_EQ(m.max.x, 2147483640);
    } else {
        BBox2D<T> b;
        b.min = Vec2<T>(T(0.26), T(-0.26));
        b.max = Vec2<T>(T(1.24), T(1.25));
        BBox2D<T> const orig = b;
        // Steps of zero, below zero or NaN must leave every corner as it was.
        b.Quantize(T(0));
        b.Quantize(T(-1));
        b.Quantize(std::numeric_limits<T>::quiet_NaN());
        EXPECT_EQ(b.min, orig.min);
        EXPECT_EQ(b.max, orig.max);
        // In steps of 0.5, 0.26 is 0.52 and goes up to 0.5, 1.24 is 2.48 and goes down to 1, and
        // 1.25 is 2.5 and goes up to 1.5.
        b.Quantize(T(0.5));
        ExpectCorners(b, 0.5, -0.5, 1, 1.5);
        // Halves go away from zero; -0 counts as negative and stays 0.
        BBox2D<T> h;
        h.min = Vec2<T>(T(2.5), T(-2.5));
        h.max = Vec2<T>(T(-0.0), T(0.49));
        h.valid = false;
        h.Quantize(T(1));
        ExpectCorners(h, 3, -3, 0, 0);
        EXPECT_FALSE(h.valid) << "the flag is unchanged";
    }
}

// ---- BBubble -----------------------------------------------------------------------------------

TYPED_TEST(BubbleTest, BoxBubbles) {
    using T = TypeParam;
    BBubble<T> b;
    EXPECT_EQ(b.axis, -1);
    BBox<T> const box = Box<T>(0, 0, 0, 2, 2, 10);

    // Viewed along z, only the half sizes 1 and 1 count, so the squared radius is 1 + 1 = 2.
    b.SetBox(box, e_PAxisPosZ); // x and y
    EXPECT_EQ(b.axis, e_PAxisPosZ);
    EXPECT_EQ(b.centre, V3<T>(1, 1, 5));
    EXPECT_NEAR(b.radius, std::sqrt(2.0), Tol<T>());
    EXPECT_EQ(b.radiusSq, T(2));

    // Viewed along x, the half sizes 5 and 1 count, giving 25 + 1 = 26.
    b.SetBoxORTHO(box, e_PAxisNegX); // z and y
    EXPECT_EQ(b.axis, e_PAxisNegX);
    EXPECT_EQ(b.radiusSq, T(26));
    EXPECT_EQ(b.radius, std::sqrt(T(26)));

    for (int a : {6, 7}) {
        BBubble<T> p;
        p.SetBox(box, static_cast<e_PAxis>(a));
        EXPECT_EQ(p.axis, e_PAxisNone) << "axis 7 is stored as 6";
        EXPECT_EQ(p.centre, V3<T>(1, 1, 5));
        // Without a view axis all three half sizes count: 1 + 1 + 25 = 27.
        EXPECT_EQ(p.radiusSq, T(27));
    }
    // A value that names no view gets the perspective bubble rather than reading past the
    // view tables.
    BBubble<T> q;
    q.SetBoxORTHO(box, static_cast<e_PAxis>(-1));
    EXPECT_EQ(q.axis, e_PAxisNone);
    EXPECT_EQ(q.radiusSq, T(27));
    q.SetBox(box, static_cast<e_PAxis>(9));
    EXPECT_EQ(q.axis, e_PAxisNone);
}

TYPED_TEST(BubbleTest, TwoPointBubbles) {
    using T = TypeParam;
    Vec3<T> const a = V3<T>(0, 0, 0), b = V3<T>(6, 8, 24);
    BBubble<T> u;
    u.Set2Pnt(a, b, e_PAxisPosY); // x and z
    EXPECT_EQ(u.axis, e_PAxisPosY);
    EXPECT_EQ(u.centre, V3<T>(3, 4, 12));
    EXPECT_NEAR(u.radius, std::sqrt(36.0 + 576.0) * 0.5, Tol<T>() * 20);
    // Here the square is taken from the already rounded radius, so the two fields agree exactly
    // with each other.
    EXPECT_EQ(u.radiusSq, u.radius * u.radius);
    u.Set2Pnt(a, b, e_PAxisPersp);
    EXPECT_EQ(u.axis, e_PAxisNone);
    // The half differences are 3, 4 and 12, and 9 + 16 + 144 = 169 has the exact root 13.
    EXPECT_EQ(u.radius, T(13));
    EXPECT_EQ(u.radiusSq, T(169));
    u.Set2PntAxis(a, b, static_cast<e_PAxis>(12));
    EXPECT_EQ(u.axis, e_PAxisNone);
    EXPECT_EQ(u.radius, T(13));
}

TYPED_TEST(BubbleTest, SphereAgainstBox) {
    using T = TypeParam;
    Vec3<T> const lo = V3<T>(0, 0, 0), hi = V3<T>(1, 1, 1);
    // From (4, 5, 0.5) the nearest edge is 3 and 4 away, so the distance is 5. Radius 4.99 misses,
    // although the box widened by 4.99 contains the centre. From (3, 4, 7) the corner is 2, 3 and
    // 6 away, at distance 7.
    struct Case {
        double x, y, z, r;
        bool hit;
        char const* what;
    } const cases[] = {
        {0.5, 0.5, 0.5, 0, true, "centre inside"},
        {0.5, 0.5, 3, 2, true, "face region, exactly touching"},
        {0.5, 0.5, 3, 1.99, false, "face region, short"},
        {4, 5, 0.5, 5, true, "edge region at distance 5"},
        {4, 5, 0.5, 4.99, false, "edge region, short but inside the widened box"},
        {3, 4, 7, 7, true, "corner region at distance 7"},
        {3, 4, 7, 6.99, false, "corner region, short but inside the widened box"},
        {-2, -3, -6, 7, true, "corner region below at distance 7"},
        {10, 0.5, 0.5, 8, false, "outside the widened box"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(BBubble<T>::IsBoxColl(V3<T>(c.x, c.y, c.z), T(c.r), lo, hi), c.hit) << c.what;
}

} // namespace

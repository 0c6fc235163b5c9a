#include "geom/elem/AlignPolNorm.h"

#include "ElemTestMakers.h"
#include "geom/elem/Points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <vector>

namespace {

template <class T>
Points<T> Store(std::initializer_list<Vec3<double>> pts) {
    Points<T> s;
    for (auto const& p : pts) s.AddPoint(V<T>(p.x, p.y, p.z), 8);
    return s;
}

template <class T>
VectorArray<Vec3<T>, T> Array(std::initializer_list<Vec3<double>> pts) {
    VectorArray<Vec3<T>, T> a;
    for (auto const& p : pts) a.Add(V<T>(p.x, p.y, p.z), 8);
    return a;
}

DynamicArray<int> Ids(std::initializer_list<int> v) {
    DynamicArray<int> a;
    for (int i : v) a.Add(i, 8);
    return a;
}

std::vector<int> Vec(DynamicArray<int> const& a) {
    return std::vector<int>(a.m_buffer, a.m_buffer + a.Length());
}

template <class T>
void ExpectNear(Vec3<T> const& a, Vec3<T> const& b) {
    double const tol = sizeof(T) == 4 ? 1e-5 : 1e-12;
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

std::initializer_list<Vec3<double>> const kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

template <class T>
class AlignPolNormTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(AlignPolNormTest, Reals);

// ---- Reversal keeping the first entry -----------------------------------------------------------

TEST(FlipPolNorm, KeepsFirstEntry) {
    struct Case {
        std::vector<int> in;
        std::vector<int> out;
    };
    Case const cases[] = {
        {{}, {}},
        {{7}, {7}},
        {{1, 2}, {1, 2}},
        {{0, 1, 2}, {0, 2, 1}},
        {{0, 1, 2, 3}, {0, 3, 2, 1}},
        {{0, 1, 2, 3, 4}, {0, 4, 3, 2, 1}},
        {{5, 1, 9, 3, 4, 8}, {5, 8, 4, 3, 9, 1}},
    };
    for (auto const& c : cases) {
        DynamicArray<int> ids;
        for (int i : c.in) ids.Add(i, 8);
        FlipPolNorm(ids);
        EXPECT_EQ(Vec(ids), c.out);
        // The raw-array and item forms do the same; flipping twice restores the list.
        std::vector<int> raw = c.in;
        FlipPolNorm<int>(raw.data(), int(raw.size()));
        EXPECT_EQ(raw, c.out);
        std::vector<int> items = c.in;
        FlipNormArray(items.data(), int(items.size()));
        EXPECT_EQ(items, c.out);
        FlipPolNorm<double>(ids);
        EXPECT_EQ(Vec(ids), c.in);
    }
}

TEST(FlipPolNorm, ArrayOfHandles) {
    int a = 0, b = 0, c = 0, d = 0;
    int* items[] = {&a, &b, &c, &d};
    FlipNormArray(items, 4);
    EXPECT_EQ(items[0], &a);
    EXPECT_EQ(items[1], &d);
    EXPECT_EQ(items[2], &c);
    EXPECT_EQ(items[3], &b);
    FlipNormArray(items, 2); // too short: unchanged
    EXPECT_EQ(items[1], &d);
}

// ---- Normal at the first usable corner ----------------------------------------------------------

TYPED_TEST(AlignPolNormTest, ShiftNormalOfSquare) {
    using T = TypeParam;
    Points<T> const pts = Store<T>(kSquare);
    Vec3<T> n;
    DynamicArray<int> ids = Ids({0, 1, 2, 3});
    ASSERT_TRUE(CalcPolNormShiftFnc(pts, ids, n));
    ExpectNear(n, V<T>(0, 0, 1));
    ids = Ids({0, 3, 2, 1});
    ASSERT_TRUE(CalcPolNormShiftFnc(pts, ids, n));
    ExpectNear(n, V<T>(0, 0, -1));
}

TYPED_TEST(AlignPolNormTest, ShiftNormalSkipsDegenerateCorners) {
    using T = TypeParam;
    // Corner 0 is straight, corner 1 repeats its neighbour (zero leg), corner 2 is the first
    // usable one: (2,0,0) with next (2,1,0) and previous (1,0,0) gives +z.
    Points<T> const pts = Store<T>({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    DynamicArray<int> ids = Ids({0, 1, 1, 2, 3, 4});
    Vec3<T> n = V<T>(9, 9, 9);
    // Corner 0 (1,0,0): legs to (2,0,0) and (0,0,0) are opposite; corner 1: zero leg to the
    // repeated point; corner 2: the same; corner 3 (2,1,0) turns left: +z.
    ASSERT_TRUE(CalcPolNormShiftFnc(pts, ids, n));
    ExpectNear(n, V<T>(0, 0, 1));
    EXPECT_EQ(Vec(ids), (std::vector<int>{0, 1, 1, 2, 3, 4})); // the list is not changed
}

TYPED_TEST(AlignPolNormTest, ShiftNormalFailures) {
    using T = TypeParam;
    Points<T> const pts = Store<T>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    Vec3<T> n = V<T>(9, 9, 9);
    DynamicArray<int> empty;
    EXPECT_FALSE(CalcPolNormShiftFnc(pts, empty, n));
    DynamicArray<int> line = Ids({0, 1, 2, 3});
    EXPECT_FALSE(CalcPolNormShiftFnc(pts, line, n));
    DynamicArray<int> same = Ids({1, 1, 1});
    EXPECT_FALSE(CalcPolNormShiftFnc(pts, same, n));
    DynamicArray<int> two = Ids({0, 1});
    EXPECT_FALSE(CalcPolNormShiftFnc(pts, two, n));
}

TYPED_TEST(AlignPolNormTest, ReflexFirstCornerGivesOppositeNormal) {
    using T = TypeParam;
    // Anticlockwise L shape starting at its reflex corner (1,1).
    Points<T> const pts =
        Store<T>({{1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    DynamicArray<int> ids = Ids({0, 1, 2, 3, 4, 5});
    Vec3<T> n;
    ASSERT_TRUE(CalcPolNormShiftFnc(pts, ids, n));
    ExpectNear(n, V<T>(0, 0, -1));
    // _AlignPolNorm towards +z therefore flips this anticlockwise list.
    int shift = 7;
    EXPECT_TRUE(_AlignPolNorm(
        shift, Array<T>({{1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}, {2, 1, 0}}), ids,
        V<T>(0, 0, 1)));
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(Vec(ids), (std::vector<int>{0, 5, 4, 3, 2, 1}));
}

// ---- Alignment with shift report ----------------------------------------------------------------

TYPED_TEST(AlignPolNormTest, AlignWithShiftOnSquare) {
    using T = TypeParam;
    auto const pts = Array<T>(kSquare);
    DynamicArray<int> ids = Ids({0, 1, 2, 3});
    int shift = 7;
    EXPECT_TRUE(_AlignPolNorm(shift, pts, ids, V<T>(0, 0, -1)));
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(Vec(ids), (std::vector<int>{0, 3, 2, 1}));

    ids = Ids({0, 1, 2, 3});
    shift = 7;
    EXPECT_FALSE(_AlignPolNorm(shift, pts, ids, V<T>(0, 0, 1)));
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(Vec(ids), (std::vector<int>{0, 1, 2, 3}));
}

TEST(AlignPolNorm, AlignWithShiftOnPointStore) {
    Points<double> const pts = Store<double>(kSquare);
    DynamicArray<int> ids = Ids({0, 1, 2, 3});
    int shift = 7;
    EXPECT_TRUE(_AlignPolNorm(shift, pts, ids, V<double>(0.2, 0.1, -1)));
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(Vec(ids), (std::vector<int>{0, 3, 2, 1}));
}

TYPED_TEST(AlignPolNormTest, AlignWithShiftRotatesPastStraightCorner) {
    using T = TypeParam;
    auto const pts = Array<T>({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    DynamicArray<int> ids = Ids({0, 1, 2, 3, 4});
    int shift = 7;
    EXPECT_FALSE(_AlignPolNorm(shift, pts, ids, V<T>(0, 0, 1)));
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(Vec(ids), (std::vector<int>{4, 0, 1, 2, 3}));

    // Towards -z the rotated list is flipped about its new first entry.
    ids = Ids({0, 1, 2, 3, 4});
    EXPECT_TRUE(_AlignPolNorm(shift, pts, ids, V<T>(0, 0, -1)));
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(Vec(ids), (std::vector<int>{4, 3, 2, 1, 0}));
}

TYPED_TEST(AlignPolNormTest, AlignWithShiftCollinearAndShortLists) {
    using T = TypeParam;
    auto const pts = Array<T>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    for (auto const& list : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{2, 0, 3},
                             std::vector<int>{0, 1}, std::vector<int>{1}, std::vector<int>{}}) {
        DynamicArray<int> ids;
        for (int i : list) ids.Add(i, 8);
        int shift = 7;
        EXPECT_FALSE(_AlignPolNorm(shift, pts, ids, V<T>(0, 0, 1)));
        EXPECT_EQ(shift, -1);
        EXPECT_EQ(Vec(ids), list); // back in its first order
    }
}

// ---- The two alignments compared by the angle to the reference ---------------------------------

// Both flip exactly when the normal points away from the reference (more than a right angle);
// a normal 45 to 90 degrees from the reference already agrees with it and is kept.
TYPED_TEST(AlignPolNormTest, FlipOnlyWhenFacingAway) {
    using T = TypeParam;
    auto const arr = Array<T>(kSquare);
    Points<T> const store = Store<T>(kSquare);
    struct Case {
        double degrees; // angle of ref from the square's normal +z
        bool flips;
    };
    Case const cases[] = {{0, false},  {30, false}, {45, false}, {60, false},
                          {89, false}, {90, false}, {91, true},  {120, true},
                          {135, true}, {150, true}, {180, true}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.degrees);
        double const a = c.degrees * std::numbers::pi / 180.0;
        Vec3<T> const ref = V<T>(std::sin(a) * 0.6, std::sin(a) * 0.8, std::cos(a));
        std::vector<int> const want =
            c.flips ? std::vector<int>{0, 3, 2, 1} : std::vector<int>{0, 1, 2, 3};

        DynamicArray<int> ids = Ids({0, 1, 2, 3});
        int shift = 7;
        EXPECT_EQ(_AlignPolNorm(shift, arr, ids, ref), c.flips);
        EXPECT_EQ(Vec(ids), want);

        ids = Ids({0, 1, 2, 3});
        AlignPolNormFnc(arr, ids, ref);
        EXPECT_EQ(Vec(ids), want);

        DynamicArray<PntIhPntI> items;
        for (int k = 0; k < 4; ++k) items.Add(PntIhPntI{k, 0, k}, 4);
        AlignPolNormFnc(store, items, ref);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(items[k].point, want[k]);
            EXPECT_EQ(items[k].position, want[k]); // whole records move
        }
    }
}

TYPED_TEST(AlignPolNormTest, ZeroReferenceNeverFlips) {
    using T = TypeParam;
    auto const arr = Array<T>(kSquare);
    DynamicArray<int> ids = Ids({0, 1, 2, 3});
    int shift = 7;
    EXPECT_FALSE(_AlignPolNorm(shift, arr, ids, V<T>(0, 0, 0)));
    EXPECT_EQ(shift, 0);
    AlignPolNormFnc(arr, ids, V<T>(0, 0, 0));
    EXPECT_EQ(Vec(ids), (std::vector<int>{0, 1, 2, 3}));
}

TYPED_TEST(AlignPolNormTest, AlignFncKeepsRotations) {
    using T = TypeParam;
    // Point 0 is a straight corner: one rotation brings (0,0,0) first.
    Points<T> const store = Store<T>({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    auto const arr = Array<T>({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    DynamicArray<int> ids = Ids({0, 1, 2, 3, 4});
    AlignPolNormFnc(arr, ids, V<T>(0, 0, 1));
    EXPECT_EQ(Vec(ids), (std::vector<int>{4, 0, 1, 2, 3}));
    ids = Ids({0, 1, 2, 3, 4});
    AlignPolNormFnc(arr, ids, V<T>(0, 0, -1));
    EXPECT_EQ(Vec(ids), (std::vector<int>{4, 3, 2, 1, 0}));

    DynamicArray<PntIhPntI> items;
    for (int k = 0; k < 5; ++k) items.Add(PntIhPntI{k, 0, k}, 8);
    AlignPolNormFnc(store, items, V<T>(0, 0, -1));
    int const want[] = {4, 3, 2, 1, 0};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(items[k].point, want[k]);

    // Only collinear points: a full round of rotations leaves the list as it was.
    auto const line = Array<T>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ids = Ids({0, 1, 2});
    AlignPolNormFnc(line, ids, V<T>(0, 0, -1));
    EXPECT_EQ(Vec(ids), (std::vector<int>{0, 1, 2}));
    // Short lists are left alone.
    ids = Ids({1, 0});
    AlignPolNormFnc(line, ids, V<T>(0, 0, -1));
    EXPECT_EQ(Vec(ids), (std::vector<int>{1, 0}));
}

// The quick test is a promise: whenever it calls a corner clearly turning, the exact test gives
// that corner a normal, at every scale and angle, and it never answers for a zero, a
// non-finite or a vanishingly short leg.
TYPED_TEST(AlignPolNormTest, ClearTurnAlwaysGivesANormal) {
    using T = TypeParam;
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const* name;
        Vec3<double> a, b;
        bool clear;
    } const cases[] = {
        {"a right angle", {1, 0, 0}, {0, 1, 0}, true},
        {"a sharp spike", {1, 0, 0}, {1, 0.2, 0}, true},
        {"nearly straight on", {1, 0, 0}, {-1, 0.1, 0}, false},
        {"nearly folded back", {1, 0, 0}, {1, 0.1, 0}, false},
        {"a zero leg", {0, 0, 0}, {0, 1, 0}, false},
        {"an infinite leg", {inf, 0, 0}, {0, 1, 0}, false},
        {"a leg that is not a number", {std::nan(""), 0, 0}, {0, 1, 0}, false},
        {"legs too short to square", {1e-200, 0, 0}, {0, 1e-200, 0}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3<T> const a = V<T>(c.a.x, c.a.y, c.a.z), b = V<T>(c.b.x, c.b.y, c.b.z);
        EXPECT_EQ(PolCornerClearlyTurns(a, b), c.clear);
    }
    // A sweep of angles across the bound, on legs from tiny to huge and of unequal length.
    int clear = 0, unclear = 0;
    for (double scale : {1e-12, 1e-3, 1.0, 1e3, 1e12})
        for (double ratio : {1.0, 7.0, 1e-4})
            for (int k = 0; k <= 400; ++k) {
                double const angle = 0.001 + k * (std::numbers::pi - 0.002) / 400;
                Vec3<T> const o = V<T>(3 * scale, -2 * scale, scale);
                // The legs meet at angle `angle`: b leans out of a's plane.
                Vec3<T> const p = o + V<T>(scale, 0, 0);
                double const r = ratio * scale;
                Vec3<T> const q = o + V<T>(r * std::cos(angle), 0.6 * r * std::sin(angle),
                                           0.8 * r * std::sin(angle));
                if (!PolCornerClearlyTurns(p - o, q - o)) {
                    ++unclear;
                    continue;
                }
                ++clear;
                Vec3<T> n;
                EXPECT_TRUE(CalcSurfNormFnc(n, o, p, q, T(s_polNormTol)))
                    << "scale " << scale << " ratio " << ratio << " angle " << angle;
            }
    EXPECT_GT(clear, 0);
    EXPECT_GT(unclear, 0);
}

} // namespace

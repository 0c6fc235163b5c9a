#include "geom/segment/T01Bubble.h"

#include "base/Container.h"
#include "base/DynamicArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

template <class T>
class T01BubbleTest : public ::testing::Test {};

using BubbleTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(T01BubbleTest, BubbleTypes);

template <class T>
Vec3<T> T01BubbleV(double x, double y, double z) {
    return Vec3<T>(T(x), T(y), T(z));
}

// An independent bubble radius: half the distance in space (axis 6 or 7, and values that name
// no view) or in the two coordinates an orthographic view shows.
double RefRadius(Vec3<double> a, Vec3<double> b, int axis) {
    double const d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
    if (axis < 0 || axis > 5) return 0.5 * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Views along x show (z, y), along y show (x, z), along z show (x, y).
    static int const hx[6] = {2, 0, 0, 2, 0, 0};
    static int const hy[6] = {1, 2, 1, 1, 2, 1};
    return 0.5 * std::hypot(d[hx[axis]], d[hy[axis]]);
}

template <class T>
Vec3<double> D(Vec3<T> const& p) {
    return Vec3<double>(double(p.x), double(p.y), double(p.z));
}

template <class T>
void ExpectBuiltFrom(T01Bubble<T> const& b, int axis, double tol) {
    Vec3<double> const p0 = D(b.P0);
    Vec3<double> const p1 = D(b.P1);
    int const stored = (axis >= 0 && axis <= 5) ? axis : 6;
    EXPECT_EQ(static_cast<int>(b.axis), stored);
    EXPECT_NEAR(double(b.centre.x), 0.5 * (p0.x + p1.x), tol);
    EXPECT_NEAR(double(b.centre.y), 0.5 * (p0.y + p1.y), tol);
    EXPECT_NEAR(double(b.centre.z), 0.5 * (p0.z + p1.z), tol);
    double const r = RefRadius(p0, p1, axis);
    EXPECT_NEAR(double(b.radius), r, tol * (1.0 + r));
    EXPECT_NEAR(double(b.radiusSq), r * r, tol * (1.0 + r * r));
}

// The array never constructs its elements; a bubble carries a virtual table, so it is placed
// into a live slot before it is used.
template <class T>
void Place(DynamicArray<T01Bubble<T>>& list, T01Bubble<T> const& b) {
    AddItemToObjArray(list.m_buffer, list.m_length, list.m_capacity, b, 4);
}

template <class T>
double T01BubbleTol() {
    return sizeof(T) == sizeof(double) ? 1e-12 : 1e-5;
}

TYPED_TEST(T01BubbleTest, BuildsFromEndPointsForEveryAxis) {
    using T = TypeParam;
    Vec3<T> const a = T01BubbleV<T>(1, -2, 3);
    Vec3<T> const b = T01BubbleV<T>(4, 2, 15);
    for (int axis : {-1, 0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(axis);
        T01Bubble<T> bub(T(0.25), T(0.75), a, b, static_cast<e_PAxis>(axis));
        EXPECT_EQ(bub.t0, T(0.25));
        EXPECT_EQ(bub.t1, T(0.75));
        EXPECT_EQ(bub.P0, a);
        EXPECT_EQ(bub.P1, b);
        ExpectBuiltFrom(bub, axis, T01BubbleTol<T>());
    }
    // A fresh bubble is unset.
    T01Bubble<T> fresh;
    EXPECT_EQ(static_cast<int>(fresh.axis), -1);
}

TYPED_TEST(T01BubbleTest, PerspectiveSevenIsStoredAsSix) {
    using T = TypeParam;
    T01Bubble<T> b(T(0), T(1), T01BubbleV<T>(0, 0, 0), T01BubbleV<T>(3, 4, 12), e_PAxisPersp);
    EXPECT_EQ(b.axis, e_PAxisNone);
    EXPECT_NEAR(double(b.radius), 6.5, T01BubbleTol<T>());
    // Rebuilding keeps it.
    b.Set(T(0), T(1), T01BubbleV<T>(0, 0, 0), T01BubbleV<T>(3, 4, 12), b.axis);
    EXPECT_EQ(b.axis, e_PAxisNone);
}

// Both forms of Divide on the same split, on every view axis: the halves share the split point
// and parameter, each is built from its own end points for the split bubble's axis, and size
// becomes the smaller of its old value and the two radii.
TYPED_TEST(T01BubbleTest, DivideBothFormsAgree) {
    using T = TypeParam;
    Vec3<T> const a = T01BubbleV<T>(0, 0, 0);
    Vec3<T> const b = T01BubbleV<T>(10, 2, -4);
    Vec3<T> const p =
        T01BubbleV<T>(3, 7, 1); // the segment's point at t: off the chord, as on a curve
    T const t = T(0.375);
    for (int axis : {0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(axis);
        // Form 1: the upper half is written into an empty slot.
        T01Bubble<T> lower(T(0.125), T(0.875), a, b, static_cast<e_PAxis>(axis));
        T01Bubble<T> upper;
        T size1 = std::numeric_limits<T>::max();
        upper.Divide(lower, p, t, size1);
        // Form 2: the upper half comes back on the heap.
        T01Bubble<T> self(T(0.125), T(0.875), a, b, static_cast<e_PAxis>(axis));
        T size2 = std::numeric_limits<T>::max();
        std::unique_ptr<T01Bubble<T>> up(self.Divide(p, t, size2));
        ASSERT_NE(up, nullptr);

        for (T01Bubble<T> const* lo : {&lower, &self}) {
            EXPECT_EQ(lo->t0, T(0.125));
            EXPECT_EQ(lo->t1, t);
            EXPECT_EQ(lo->P0, a);
            EXPECT_EQ(lo->P1, p);
            ExpectBuiltFrom(*lo, axis, T01BubbleTol<T>());
        }
        for (T01Bubble<T> const* hi : {&upper, up.get()}) {
            EXPECT_EQ(hi->t0, t);
            EXPECT_EQ(hi->t1, T(0.875));
            EXPECT_EQ(hi->P0, p);
            EXPECT_EQ(hi->P1, b);
            ExpectBuiltFrom(*hi, axis, T01BubbleTol<T>());
        }
        // Shared split point.
        EXPECT_EQ(lower.P1, upper.P0);
        EXPECT_EQ(lower.t1, upper.t0);
        EXPECT_EQ(self.P1, up->P0);
        EXPECT_EQ(self.t1, up->t0);

        T const smaller = std::min(lower.radius, upper.radius);
        EXPECT_EQ(size1, smaller);
        EXPECT_EQ(size2, smaller);
    }
}

TYPED_TEST(T01BubbleTest, SizeNeverGrows) {
    using T = TypeParam;
    T01Bubble<T> lower(T(0), T(1), T01BubbleV<T>(0, 0, 0), T01BubbleV<T>(8, 0, 0), e_PAxisNone);
    T01Bubble<T> upper;
    T size = T(0.5); // below both new radii (2 and 2)
    upper.Divide(lower, T01BubbleV<T>(4, 0, 0), T(0.5), size);
    EXPECT_EQ(size, T(0.5));
    EXPECT_EQ(lower.radius, T(2));
    EXPECT_EQ(upper.radius, T(2));

    // Again with the heap form: size 1 stays below the radii 1 and 1? Equal: it stays 1.
    T size2 = T(1);
    std::unique_ptr<T01Bubble<T>> hi(lower.Divide(T01BubbleV<T>(2, 0, 0), T(0.25), size2));
    EXPECT_EQ(size2, T(1));
    T size3 = T(1);
    std::unique_ptr<T01Bubble<T>> hi2(hi->Divide(T01BubbleV<T>(2.5, 0, 0), T(0.3), size3));
    EXPECT_EQ(size3, T(0.25)); // [2, 2.5] has radius 0.25
}

TYPED_TEST(T01BubbleTest, CoincidentEndsGiveZeroRadiusAndZeroSize) {
    using T = TypeParam;
    Vec3<T> const p = T01BubbleV<T>(5, -1, 2);
    for (int axis : {0, 4, 6}) {
        SCOPED_TRACE(axis);
        T01Bubble<T> lower(T(0), T(1), p, p, static_cast<e_PAxis>(axis));
        T01Bubble<T> upper;
        T size = T(3);
        upper.Divide(lower, p, T(0.5), size);
        EXPECT_EQ(lower.radius, T(0));
        EXPECT_EQ(upper.radius, T(0));
        EXPECT_EQ(lower.radiusSq, T(0));
        EXPECT_EQ(upper.centre, p);
        EXPECT_EQ(size, T(0));

        T01Bubble<T> self(T(0), T(1), p, p, static_cast<e_PAxis>(axis));
        T size2 = T(3);
        std::unique_ptr<T01Bubble<T>> up(self.Divide(p, T(0.5), size2));
        EXPECT_EQ(up->radius, T(0));
        EXPECT_EQ(self.radius, T(0));
        EXPECT_EQ(size2, T(0));
    }
}

// An orthographic radius ignores the view's depth coordinate: along z, points that differ only
// in z give radius 0.
TYPED_TEST(T01BubbleTest, OrthographicRadiusIgnoresDepth) {
    using T = TypeParam;
    T01Bubble<T> b(T(0), T(1), T01BubbleV<T>(1, 1, 0), T01BubbleV<T>(1, 1, 100), e_PAxisPosZ);
    EXPECT_EQ(b.radius, T(0));
    T01Bubble<T> up;
    T size = T(10);
    up.Divide(b, T01BubbleV<T>(4, 5, 50), T(0.5), size);
    EXPECT_NEAR(double(b.radius), 2.5, T01BubbleTol<T>()); // (1,1) to (4,5) in x, y
    EXPECT_NEAR(double(up.radius), 2.5, T01BubbleTol<T>());
    EXPECT_EQ(b.axis, e_PAxisPosZ);
    EXPECT_EQ(up.axis, e_PAxisPosZ);
}

// A bubble marked as merged (axis -1) is rebuilt as a perspective bubble when split.
TYPED_TEST(T01BubbleTest, DivideOfUnsetAxisBuildsPerspective) {
    using T = TypeParam;
    T01Bubble<T> b(T(0), T(1), T01BubbleV<T>(0, 0, 0), T01BubbleV<T>(0, 0, 4), e_PAxisPosZ);
    b.axis = static_cast<e_PAxis>(-1);
    T size = T(100);
    std::unique_ptr<T01Bubble<T>> up(b.Divide(T01BubbleV<T>(0, 0, 2), T(0.5), size));
    EXPECT_EQ(b.axis, e_PAxisNone);
    EXPECT_EQ(up->axis, e_PAxisNone);
    EXPECT_EQ(size, T(1));
}

// Repeated halving at the middle parameter, as the cutters do, keeps the list a partition of
// the original range with matching end points.
TYPED_TEST(T01BubbleTest, RepeatedHalvingPartitionsTheRange) {
    using T = TypeParam;
    auto curve = [](double t) { return Vec3<T>(T(t), T(t * t), T(0)); };
    DynamicArray<T01Bubble<T>> list;
    Place(list, T01Bubble<T>(T(0), T(1), curve(0), curve(1), e_PAxisNone));
    T size = list[0].radius;
    for (int round = 0; round < 4; ++round) {
        int const n = list.Length();
        for (int k = 0; k < n; ++k) {
            T const m = (list[k].t0 + list[k].t1) * T(0.5);
            T01Bubble<T> upper;
            upper.Divide(list[k], curve(double(m)), m, size);
            Place(list, upper);
        }
    }
    ASSERT_EQ(list.Length(), 16);
    SortArray(list.m_buffer, 0, list.Length() - 1);
    T smallest = std::numeric_limits<T>::max();
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(list[k].t0, T(k) / T(16));
        EXPECT_EQ(list[k].t1, T(k + 1) / T(16));
        EXPECT_EQ(list[k].P0, curve(double(list[k].t0)));
        EXPECT_EQ(list[k].P1, curve(double(list[k].t1)));
        if (k > 0) {
            EXPECT_EQ(list[k].P0, list[k - 1].P1);
        }
        smallest = std::min(smallest, list[k].radius);
    }
    EXPECT_EQ(size, smallest);
}

// Lists sort by t0 alone, as values (network and smoothsort sizes) and as pointers.
TYPED_TEST(T01BubbleTest, SortsByStartParameter) {
    using T = TypeParam;
    for (int n : {2, 7, 15, 16, 40}) {
        SCOPED_TRACE(n);
        DynamicArray<T01Bubble<T>> list;
        Container<T01Bubble<T>> owned;
        for (int k = 0; k < n; ++k) {
            int const key = (k * 17 + 5) % n; // a permutation of 0 .. n-1
            // t1 runs against t0 so that sorting by it would give another order.
            T01Bubble<T> b(T(key), T(n - key), T01BubbleV<T>(key, 0, 0), T01BubbleV<T>(key, 1, 0),
                           e_PAxisNone);
            Place(list, b);
            owned.AddEmptyM(n) = b;
        }
        SortArray(list.m_buffer, 0, n - 1);
        SortCont(owned.m_items, 0, n - 1);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(list[k].t0, T(k));
            EXPECT_EQ(list[k].t1, T(n - k));
            EXPECT_EQ(list[k].P0.x, T(k)); // the whole record moved with its key
            EXPECT_EQ(owned[k]->t0, T(k));
            EXPECT_EQ(owned[k]->P0.x, T(k));
        }
    }
}

} // namespace

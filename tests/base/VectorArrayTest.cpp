#include "base/VectorArray.h"
#include "base/MemBlock.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <numbers>
#include <vector>

namespace {

using P3 = Vec3<double>;
using P2 = Vec2<double>;
using Arr3 = VectorArray<P3, double>;
using Arr2 = VectorArray<P2, double>;

template <class A, class V>
A Make(std::initializer_list<V> pts) {
    A a;
    for (V const& p : pts) a.Add(p, 4);
    return a;
}

Arr3 Make3(std::initializer_list<P3> pts) {
    return Make<Arr3>(pts);
}
Arr2 Make2(std::initializer_list<P2> pts) {
    return Make<Arr2>(pts);
}

DynamicArray<int> VectorArrayInts(std::initializer_list<int> v) {
    DynamicArray<int> a;
    for (int i : v) a.Add(i, 4);
    return a;
}

std::vector<int> VectorArrayToVector(DynamicArray<int> const& a) {
    return std::vector<int>(a.m_buffer, a.m_buffer + a.m_length);
}

TEST(VectorArray, IsAnArrayOfVectorsWithTheArraysStoredForm) {
    static_assert(sizeof(Arr3) == sizeof(DynamicArray<P3>), "no data of its own");
    Arr3 a = Make3({{1, 2, 3}, {4, 5, 6}});
    Arr3 copy(a);
    EXPECT_EQ(copy.Length(), 2);
    EXPECT_EQ(copy[1], P3(4, 5, 6));

    MemBlock stream;
    MemBlockW w(stream);
    ASSERT_TRUE(a.Export(w));
    EXPECT_EQ(stream.DataSize(), 4u + 2 * 24);
    MemBlockR r(stream);
    Arr3 back;
    DynamicArray<P3>& asBase = back; // the virtual Import of the array
    ASSERT_TRUE(asBase.Import(r, 0));
    ASSERT_EQ(back.Length(), 2);
    EXPECT_EQ(back[0], P3(1, 2, 3));
    EXPECT_EQ(back[1], P3(4, 5, 6));
}

TEST(VectorArray, IsClosed) {
    EXPECT_TRUE(Make3({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}).IsClosed());
    EXPECT_FALSE(Make3({{0, 0, 0}, {0, 0, 0}}).IsClosed()); // fewer than three
    EXPECT_FALSE(Make3({{0, 0, 0}, {1, 0, 0}, {0, 0, 1e-300}}).IsClosed());
    EXPECT_TRUE(Make3({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}).IsClosed());
    EXPECT_FALSE(Make3({}).IsClosed());
}

TEST(VectorArray, IsFlatness) {
    struct Case {
        char const* what;
        Arr3 pts;
        double tol;
        int expect;
    } const cases[] = {
        {"unit square", Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 0.01, 0},
        {"lifted corner", Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.1}, {0, 1, 0}}), 0.01, 1},
        {"lift within tol", Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.005}, {0, 1, 0}}), 0.01, 0},
        {"collinear", Make3({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), 0.01, -1},
        {"two points", Make3({{0, 0, 0}, {1, 0, 0}}), 0.01, -1},
        {"all near the first", Make3({{0, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0.001}}), 0.01, -1},
        {"near one line", Make3({{0, 0, 0}, {5, 0, 0}, {2, 0.001, 0}, {3, 0, 0.001}}), 0.01, -1},
        {"tilted plane", Make3({{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}, {2, 3, 5}}), 1e-9, 0},
        {"tilted, one off", Make3({{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2.1}}), 0.01, 1},
        // Exact tolerance 0 on exactly collinear or coincident points: no plane is found.
        {"collinear, tol 0", Make3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-3, 0, 0}}), 0.0, -1},
        {"coincident, tol 0", Make3({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}), 0.0, -1},
        {"square, tol 0", Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 0.0, 0},
        {"lifted, tol 0", Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 1e-9}, {0, 1, 0}}), 0.0, 1},
    };
    for (Case const& c : cases) EXPECT_EQ(c.pts.IsFlatness(c.tol), c.expect) << c.what;
}

TEST(VectorArray, Find3DifferentNormals) {
    struct Case {
        char const* what;
        Arr3 dirs;
        int count;
        std::vector<int> idx;
    } const cases[] = {
        {"worked example", Make3({{0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}}), 3, {0, 2, 3}},
        {"opposite directions differ", Make3({{0, 0, 1}, {0, 0, -1}}), 2, {0, 1}},
        {"all alike", Make3({{1, 0, 0}, {2, 0, 0}, {1, 1e-4, 0}}), 1, {0}},
        {"one vector", Make3({{1, 0, 0}}), 1, {0}},
        {"empty", Make3({}), 1, {0}},
        {"third must differ from both",
         Make3({{1, 0, 0}, {0, 1, 0}, {0, 3, 0}, {3, 0, 0}}),
         2,
         {0, 1}},
        {"zero vector never chosen",
         Make3({{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}}),
         2,
         {0, 2}},
        {"zero first vector", Make3({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), 1, {0}},
    };
    for (Case const& c : cases) {
        DynamicArray<int> idx = VectorArrayInts({7, 7, 7, 7, 7});
        EXPECT_EQ(c.dirs.Find3DifferentNormals(idx), c.count) << c.what;
        EXPECT_EQ(VectorArrayToVector(idx), c.idx) << c.what;
    }
}

TEST(VectorArray, FindNearestPnt) {
    EXPECT_EQ(Make3({}).FindNearestPnt(P3(0, 0, 0)), -1);
    EXPECT_EQ(Make3({{9, 9, 9}}).FindNearestPnt(P3(0, 0, 0)), 0);
    EXPECT_EQ(Make3({{1, 0, 0}, {-1, 0, 0}}).FindNearestPnt(P3(0, 0, 0)), 0); // tie: lower
    EXPECT_EQ(Make3({{5, 0, 0}, {1, 0, 0}, {-1, 0, 0}}).FindNearestPnt(P3(0, 0, 0)), 1);
    EXPECT_EQ(Make3({{0, 0, 3}, {0, 0, 2}, {0, 0, 4}}).FindNearestPnt(P3(0, 0, 2.4)), 1);
    EXPECT_EQ(Make2({}).FindNearestPnt(P2(0, 0)), -1);
    EXPECT_EQ(Make2({{3, 3}, {1, 1}, {1, 1}}).FindNearestPnt(P2(0, 0)), 1);
}

TEST(VectorArray, FindCornerPoint2D) {
    Arr2 const tri = Make2({{0, 0}, {2, 0}, {1, 3}});
    struct Case {
        int corner;
        int expect;
    } const cases[] = {
        {e_AcwCornLowLeft, 0},
        {e_AcwCornLowRight, 1},
        {e_AcwCornHighRight, 2},
        {e_AcwCornHighLeft, 2}, // (0, 3) is nearest to (1, 3)
        {4, 0},                 // unknown corner: the first element
        {-1, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(tri.FindCornerPoint2D(static_cast<e_AcwCorn4>(c.corner)), c.expect) << c.corner;
    // The corner is built from x and y independently, not from one element.
    Arr2 const diamond = Make2({{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0.9, 0.9}});
    EXPECT_EQ(diamond.FindCornerPoint2D(e_AcwCornHighRight), 4);
    EXPECT_EQ(diamond.FindCornerPoint2D(e_AcwCornLowLeft), 0); // (0,-1) and (-1,0) tie: lower
    EXPECT_EQ(Make2({}).FindCornerPoint2D(e_AcwCornLowLeft), -1);
}

TEST(VectorArray, FixScratchRemovesDoubledBackPoints) {
    struct Case {
        char const* what;
        Arr3 in;
        double limit;
        Arr3 out;
    } const cases[] = {
        {"spike", Make3({{0, 0, 0}, {10, 0, 0}, {0, 0, 0.01}, {20, 0, 0}}), 0.1,
         Make3({{0, 0, 0}, {0, 0, 0.01}, {20, 0, 0}})},
        {"straight stays", Make3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 0.1,
         Make3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}})},
        {"repeated point stays", Make3({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 0.1,
         Make3({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}})},
        // After the removal at 1, the point moved into place 1 is not tested again; place 2
        // (the old third point) is tested with its new neighbours.
        {"zigzag", Make3({{0, 0, 0}, {10, 0, 0}, {0, 0.1, 0}, {10, 0.2, 0}, {0, 0.3, 0}}), 0.1,
         Make3({{0, 0, 0}, {0, 0.1, 0}, {0, 0.3, 0}})},
        {"right angle stays", Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 0.1,
         Make3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})},
        {"two points", Make3({{0, 0, 0}, {1, 0, 0}}), 4.0, Make3({{0, 0, 0}, {1, 0, 0}})},
    };
    for (Case const& c : cases) {
        Arr3 a(c.in);
        a.FixScratch(c.limit);
        ASSERT_EQ(a.Length(), c.out.Length()) << c.what;
        for (int k = 0; k < a.Length(); ++k) EXPECT_EQ(a[k], c.out[k]) << c.what << " " << k;
    }
}

TEST(VectorArray, AritmeticRotAcw) {
    Arr2 a = Make2({{1, 0}, {0, 2}, {3, 4}});
    a.AritmeticRotAcw(std::numbers::pi / 2, VectorArrayInts({0}));
    EXPECT_NEAR(a[0].x, 0, 1e-15);
    EXPECT_NEAR(a[0].y, 1, 1e-15);
    EXPECT_EQ(a[1], P2(0, 2)); // not listed: untouched
    // Listed twice: rotated twice.
    a.AritmeticRotAcw(std::numbers::pi / 2, VectorArrayInts({2, 2}));
    EXPECT_NEAR(a[2].x, -3, 1e-14);
    EXPECT_NEAR(a[2].y, -4, 1e-14);
    a.AritmeticRotAcw(-std::numbers::pi / 4, VectorArrayInts({1}));
    EXPECT_NEAR(a[1].x, std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(a[1].y, std::sqrt(2.0), 1e-14);
    a.AritmeticRotAcw(1.0, VectorArrayInts({}));
    EXPECT_NEAR(a[1].x, std::sqrt(2.0), 1e-14);
}

} // namespace

#include "geom/elem/TriQuadPntFnc.h"

#include "ElemTestMakers.h"
#include "base/StaticArray.h"
#include "geom/knot/PRef.h"

#include <gtest/gtest.h>

namespace {

template <class T>
class TriQuadPntFncTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(TriQuadPntFncTest, Reals);

template <class T>
Vec2<T> P(double x, double y) {
    return Vec2<T>(T(x), T(y));
}

TYPED_TEST(TriQuadPntFncTest, CentreOfCorners) {
    using T = TypeParam;
    StaticArray<PntPos<T>, 3, 3> corners;
    corners[0].AllocCp(V<T>(0, 0, 0));
    corners[1].AllocCp(V<T>(3, 0, 0));
    corners[2].AllocCp(V<T>(0, 3, 0));
    Vec3<T> c;
    CalcSurfCentFnc(c, corners);
    EXPECT_EQ(c, V<T>(1, 1, 0));
}

TYPED_TEST(TriQuadPntFncTest, BarycentricWeights) {
    using T = TypeParam;
    Vec3<T> const p0 = V<T>(0, 0, 0);
    Vec3<T> const p1 = V<T>(4, 0, 0);
    Vec3<T> const p2 = V<T>(0, 2, 1);
    struct Case {
        Vec3<T> x;
        double w0, w1;
    };
    Vec3<T> const centroid = (p0 + p1 + p2) / T(3);
    Vec3<T> const n = (p1 - p0).Cross(p2 - p0).Unit();
    Case const cases[] = {
        {p0, 1, 0},
        {p1, 0, 1},
        {p2, 0, 0},
        {centroid, 1.0 / 3, 1.0 / 3},
        {centroid + n * T(5), 1.0 / 3, 1.0 / 3}, // above the plane: the weights of its foot
        {p1 * T(2) - p0, -1, 2},                 // outside: extrapolated
    };
    for (Case const& c : cases) {
        Vec2<T> w;
        CalcTriangleBarycentric_Pos3dToParam(w, p0, p1, p2, c.x);
        EXPECT_NEAR(w.x, c.w0, 1e-5);
        EXPECT_NEAR(w.y, c.w1, 1e-5);
    }
}

TYPED_TEST(TriQuadPntFncTest, PointOnTriangleEdges) {
    using T = TypeParam;
    Vec2<T> const a = P<T>(0, 0);
    Vec2<T> const b = P<T>(100, 0);
    Vec2<T> const c = P<T>(0, 100);
    T const tol = T(0.5);
    EXPECT_TRUE(IsPntOnTriangleEdgFnc(a, a, b, c, T(0)));             // a corner itself
    EXPECT_TRUE(IsPntOnTriangleEdgFnc(P<T>(50, -0.5), a, b, c, tol)); // exactly at tol
    EXPECT_TRUE(IsPntOnTriangleEdgFnc(P<T>(50, 50.2), a, b, c, tol)); // near the slanted edge
    EXPECT_FALSE(IsPntOnTriangleEdgFnc(P<T>(50, -0.6), a, b, c, tol));
    EXPECT_FALSE(IsPntOnTriangleEdgFnc(P<T>(33, 33), a, b, c, tol)); // the centroid
}

template <class T>
Vec4<Vec2<T>> Quad(Vec2<T> a, Vec2<T> b, Vec2<T> c, Vec2<T> d) {
    return Vec4<Vec2<T>>(a, b, c, d);
}

TYPED_TEST(TriQuadPntFncTest, OriginInQuad) {
    using T = TypeParam;
    T const tol = T(1e-6);
    struct Case {
        char const* what;
        Vec4<Vec2<T>> q;
        bool result;
        int index;
    };
    Vec4<Vec2<T>> const square = Quad(P<T>(-1, -1), P<T>(1, -1), P<T>(1, 1), P<T>(-1, 1));
    auto shifted = [&square](double dx, double dy) {
        Vec2<T> const d = P<T>(dx, dy);
        return Quad(square.x - d, square.y - d, square.z - d, square.w - d);
    };
    Case const cases[] = {
        {"inside", square, true, -1},
        {"at corner 0", shifted(-1, -1), true, 0},
        {"at corner 2", shifted(1, 1), true, 2},
        {"on edge 1 (corner 1 to 2)", shifted(1, 0), true, 1},
        {"on edge 3 (corner 3 to 0)", shifted(-1, 0.5), true, 3},
        {"outside", shifted(5, 0), false, -1},
        {"outside to the right", shifted(-5, 0.3), false, -1},
        // A corner on the +x ray where the boundary crosses it: counted once.
        {"crossing at a corner", Quad(P<T>(2, 0), P<T>(0, 2), P<T>(-2, 0), P<T>(0, -2)), true, -1},
        // The ray enters at one corner and leaves at another: two crossings.
        {"entering and leaving at corners", Quad(P<T>(1, 0), P<T>(3, 1), P<T>(4, 0), P<T>(3, -1)),
         false, -1},
        {"crossing at corner 2", Quad(P<T>(-1, -1), P<T>(1, -1), P<T>(2, 0), P<T>(-1, 2)), true,
         -1},
        // Corners on the +x ray that the boundary only touches count no crossing.
        {"touching corner, origin outside", Quad(P<T>(1, 0), P<T>(3, 1), P<T>(3, 2), P<T>(2, 3)),
         false, -1},
        {"touching reflex corner, origin inside",
         Quad(P<T>(-1, -1), P<T>(1, 0), P<T>(3, -1), P<T>(0, 2)), true, -1},
        {"edge along the ray, crossing", Quad(P<T>(1, 0), P<T>(3, 0), P<T>(2, 3), P<T>(-1, -1)),
         true, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        int index = 7;
        int flag = 7;
        EXPECT_EQ(IsZeroPntInPol2dFnc(index, flag, c.q, tol), c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(flag, c.index >= 0 ? 0 : -1);
    }
}

TYPED_TEST(TriQuadPntFncTest, QuadRunAlongTheRay) {
    using T = TypeParam;
    // Corners 1 and 2 lie on the +x ray; the boundary comes from below and leaves upward, so
    // the origin (left of the run) is inside.
    Vec4<Vec2<T>> const crossing = Quad(P<T>(-1, -2), P<T>(1, 0), P<T>(3, 0), P<T>(-1, 2));
    int index = 0;
    int flag = 0;
    EXPECT_TRUE(IsZeroPntInPol2dFnc(index, flag, crossing, T(1e-6)));
    // Both neighbours of the run below the ray: the origin is outside.
    Vec4<Vec2<T>> const touching = Quad(P<T>(-1, -2), P<T>(1, 0), P<T>(3, 0), P<T>(4, -2));
    EXPECT_FALSE(IsZeroPntInPol2dFnc(index, flag, touching, T(1e-6)));
    // With tolerance 0 a corner exactly on the ray still counts once.
    Vec4<Vec2<T>> const diamond = Quad(P<T>(2, 0), P<T>(0, 2), P<T>(-2, 0), P<T>(0, -2));
    EXPECT_TRUE(IsZeroPntInPol2dFnc(index, flag, diamond, T(0)));
}

} // namespace

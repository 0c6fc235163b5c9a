// The point and the ray window searches are one search driven by two distances: on a flat
// patch a point above the surface and the ray dropped from it straight down find the same
// surface parameters and foot point; both keep the foot inside the window they are given, and
// both leave a sample of the window, measured by their own distance, in the foot when the
// window cannot hold an answer.

#include "NurbsSurfaceKit.h"
#include "base/BRay.h"
#include "base/Range.h"
#include "base/Vec2.h"
#include "geom/surface/SurFoot.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace sref;
using namespace kit;

namespace {

template <class T>
class SurfaceFootWindowTyped : public ::testing::Test {
protected:
    Points<T> store;
    KitNurbs<T> s{store};

    static T Tol() { return sizeof(T) == 8 ? T(1e-7) : T(2e-3); }

    // A flat, non-rational 3 x 3 patch of degree 2 in z = 1 whose mapping is one to one but
    // not linear, so that the parameters of a foot are not its coordinates.
    void SetUp() override {
        Surf ref;
        ref.p = 2;
        ref.q = 2;
        ref.U = Clamped(3, 2);
        ref.V = Clamped(3, 2);
        ref.P.assign(3, std::vector<H>(3));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) ref.P[i][j] = {i + 0.1L * j * j, j + 0.1L * i * i, 1, 1};
        Fill(s, ref, false, false);
    }
    Vec3<T> At(T u, T v) const {
        Vec3<T> p;
        s.CalcPnt(p, u, v);
        return p;
    }
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(SurfaceFootWindowTyped, Reals);

} // namespace

TYPED_TEST(SurfaceFootWindowTyped, PointAboveAndRayDownFindTheSameFoot) {
    using T = TypeParam;
    Range<T> const any(T(0), std::numeric_limits<T>::max());
    struct Win {
        T lo[2];
        T hi[2];
    };
    // The whole patch, and a window holding the foot.
    Win const wins[] = {{{0, 0}, {1, 1}}, {{0.2, 0.5}, {0.6, 0.9}}};
    T const uvs[][2] = {{0.3, 0.7}, {0.45, 0.55}, {0.25, 0.85}};
    for (Win const& w : wins)
        for (auto const& uv : uvs) {
            SCOPED_TRACE(::testing::Message()
                         << uv[0] << ", " << uv[1] << " in " << w.lo[0] << ".." << w.hi[0]);
            Vec2<T> const lo(w.lo[0], w.lo[1]);
            Vec2<T> const hi(w.hi[0], w.hi[1]);
            Vec3<T> const below = this->At(uv[0], uv[1]);
            Vec3<T> const p = below + Vec3<T>(T(0), T(0), T(2));
            BRay<T> ray;
            ray.origin = p;
            ray.direction = Vec3<T>(T(0), T(0), T(-1));
            SurFoot<T, Vec3<T>> fp;
            SurFoot<T, Vec3<T>> fr;
            ASSERT_TRUE((IterateSurfPntFnc<T, GridSurface<T>>(fp, p, this->s, lo, hi, any)));
            ASSERT_TRUE((IterateSurfRayFnc<T, GridSurface<T>>(fr, ray, this->s, lo, hi, T(0.1))));
            EXPECT_NEAR(fp.m_u, uv[0], this->Tol());
            EXPECT_NEAR(fp.m_v, uv[1], this->Tol());
            EXPECT_NEAR(fr.m_u, fp.m_u, this->Tol());
            EXPECT_NEAR(fr.m_v, fp.m_v, this->Tol());
            EXPECT_NEAR(fp.m_pnt.Dist(below), T(0), this->Tol());
            EXPECT_NEAR(fr.m_pnt.Dist(below), T(0), this->Tol());
            // Each search measures its own distance: the point's is the height above the
            // patch, the ray passes through the foot.
            EXPECT_NEAR(fp.m_dist, T(2), this->Tol());
            EXPECT_NEAR(fr.m_dist, T(0), this->Tol());
        }
}

TYPED_TEST(SurfaceFootWindowTyped, FeetStayInsideTheirWindow) {
    using T = TypeParam;
    // The point and the ray aim at (0.8, 0.8), outside the window: both feet end on the
    // window's border nearest to it.
    Vec2<T> const lo(T(0.1), T(0.1));
    Vec2<T> const hi(T(0.5), T(0.5));
    Vec3<T> const p = this->At(T(0.8), T(0.8)) + Vec3<T>(T(0), T(0), T(1));
    BRay<T> ray;
    ray.origin = p;
    ray.direction = Vec3<T>(T(0), T(0), T(-1));
    SurFoot<T, Vec3<T>> fp;
    SurFoot<T, Vec3<T>> fr;
    ASSERT_TRUE((IterateSurfPntFnc<T, GridSurface<T>>(
        fp, p, this->s, lo, hi, Range<T>(T(0), std::numeric_limits<T>::max()))));
    ASSERT_TRUE((IterateSurfRayFnc<T, GridSurface<T>>(fr, ray, this->s, lo, hi,
                                                      std::numeric_limits<T>::max())));
    // The minimiser ends on the border within its own resolution.
    T const tol = sizeof(T) == 8 ? T(1e-5) : T(2e-3);
    for (SurFoot<T, Vec3<T>> const* f : {&fp, &fr}) {
        EXPECT_GE(f->m_u, lo.x);
        EXPECT_LE(f->m_u, hi.x);
        EXPECT_GE(f->m_v, lo.y);
        EXPECT_LE(f->m_v, hi.y);
        EXPECT_NEAR(f->m_u, T(0.5), tol);
        EXPECT_NEAR(f->m_v, T(0.5), tol);
    }
}

TYPED_TEST(SurfaceFootWindowTyped, WindowWithoutAnswerLeavesOneOfItsSamples) {
    using T = TypeParam;
    Vec2<T> const lo(T(0.2), T(0.4));
    Vec2<T> const hi(T(0.6), T(1.0));
    Vec3<T> const centre = this->At(T(0.4), T(0.7));
    // A point 50 above the patch with a range that ends at 10, and a ray 50 beside the patch
    // with a tolerance of 1: neither window can hold an answer. Each foot is the centre
    // sample of the first narrowed window, measured by its own search.
    Vec3<T> const p = centre + Vec3<T>(T(0), T(0), T(50));
    BRay<T> ray;
    ray.origin = centre + Vec3<T>(T(50), T(0), T(0));
    ray.direction = Vec3<T>(T(0), T(0), T(1));
    SurFoot<T, Vec3<T>> fp;
    SurFoot<T, Vec3<T>> fr;
    EXPECT_FALSE(
        (IterateSurfPntFnc<T, GridSurface<T>>(fp, p, this->s, lo, hi, Range<T>(T(0), T(10)))));
    EXPECT_FALSE((IterateSurfRayFnc<T, GridSurface<T>>(fr, ray, this->s, lo, hi, T(1))));
    for (SurFoot<T, Vec3<T>> const* f : {&fp, &fr}) {
        EXPECT_GT(f->m_u, lo.x);
        EXPECT_LT(f->m_u, hi.x);
        EXPECT_GT(f->m_v, lo.y);
        EXPECT_LT(f->m_v, hi.y);
        EXPECT_NEAR(f->m_pnt.Dist(this->At(f->m_u, f->m_v)), T(0), this->Tol());
    }
    EXPECT_NEAR(fp.m_dist, p.Dist(fp.m_pnt), this->Tol() * 100);
    EXPECT_GE(fp.m_dist, T(50) - this->Tol());
    EXPECT_NEAR(fr.m_dist, ray.Dist(fr.m_pnt), this->Tol() * 100);
    EXPECT_GT(fr.m_dist, T(40));
}

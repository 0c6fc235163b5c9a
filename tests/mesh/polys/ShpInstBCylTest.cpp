// The cylinder collision tests that shape instances use, against brute-force sampling.
#include "mesh/polys/BCyl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using V3 = Vec3<double>;

// A small generator with a fixed seed, so that each run on a given build tests the same shapes.
// Each call gives a coordinate between -2 and 2, both included. The tests scale these values where
// they need lengths instead.
struct Lcg {
    unsigned s = 777;
    double operator()() {
        // Unsigned arithmetic wraps round by definition, so the overflow is intended.
        s = s * 1103515245u + 12345u;
        // Takes 16 bits above the lowest 8 and maps 0..65535 to -2..2.
        return static_cast<double>((s >> 8) & 0xFFFF) / 65535.0 * 4.0 - 2.0;
    }
};

// Steps along the first segment and takes the exact distance to the second at each step. The
// result is never below the true distance beyond rounding, and a segment of no length works too.
double BruteSegSeg(V3 a0, V3 a1, V3 b0, V3 b1) {
    double best = 1e300;
    int const n = 400;
    // Both ends are sampled, since the closest point is often an end point.
    for (int i = 0; i <= n; ++i) {
        V3 const p = a0 + (a1 - a0) * (double(i) / n);
        // Exact distance from p to the other segment.
        V3 const q = BCyl<double>::NearestOnSeg(p, b0, b1);
        best = std::min(best, p.Dist(q));
    }
    return best;
}

// The same approach for a box, with ten times as many steps, because the result is compared with a
// radius to get a yes or no answer.
double BruteSegBox(V3 a0, V3 a1, V3 mn, V3 mx) {
    double best = 1e300;
    int const n = 4000;
    for (int i = 0; i <= n; ++i)
        best = std::min(best, BCyl<double>::DistPntBox(a0 + (a1 - a0) * (double(i) / n), mn, mx));
    return best;
}

} // namespace

TEST(ShpInstBCyl, SegmentDistanceMatchesSampling) {
    Lcg r;
    for (int n = 0; n < 200; ++n) {
        // The order in which constructor arguments are evaluated is up to the compiler, so the
        // shapes may differ between builds. The checks must hold for any values.
        V3 const a0(r(), r(), r()), a1(r(), r(), r()), b0(r(), r(), r()), b1(r(), r(), r());
        double const d = BCyl<double>::DistSegSeg(a0, a1, b0, b1);
        double const brute = BruteSegSeg(a0, a1, b0, b1);
        // Sampling one segment only over-estimates, by at most the sample spacing.
        EXPECT_LE(d, brute + 1e-12) << n;
        // The longest possible segment is the diagonal of a cube of side 4, about 6.93, which
        // makes the spacing at most about 0.017. The allowance here is 0.035.
        EXPECT_GE(d, brute - 4.0 * 3.5 / 400) << n;
    }
    // Parallel, overlapping and degenerate segments.
    EXPECT_NEAR(BCyl<double>::DistSegSeg(V3(0, 0, 0), V3(2, 0, 0), V3(1, 1, 0), V3(3, 1, 0)), 1.0,
                1e-15);
    // Both segments lie on one line with a gap from x = 2 to x = 3.
    EXPECT_NEAR(BCyl<double>::DistSegSeg(V3(0, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(5, 0, 0)), 1.0,
                1e-15);
    EXPECT_NEAR(BCyl<double>::DistSegSeg(V3(0, 0, 0), V3(0, 0, 0), V3(3, 4, 0), V3(3, 4, 0)), 5.0,
                1e-15);
    // A single point against a segment: the nearest point is (1, 0, 0), which leaves 1 in y and 1
    // in z.
    EXPECT_NEAR(BCyl<double>::DistSegSeg(V3(1, 1, 1), V3(1, 1, 1), V3(0, 0, 0), V3(2, 0, 0)),
                std::sqrt(2.0), 1e-15);
}

TEST(ShpInstBCyl, BoxTestMatchesSampling) {
    Lcg r;
    V3 const mn(-0.5, -0.25, 0), mx(0.5, 0.75, 1);
    int hits = 0;
    for (int n = 0; n < 300; ++n) {
        V3 const base(r(), r(), r());
        V3 const axis = V3(r(), r(), r()).Unit();
        // Shifts the -2..2 values to 0..4 first, so the height lies in 0..2 and the radius in
        // 0..0.8; neither is negative.
        double const h = (r() + 2.0) * 0.5;
        double const rad = (r() + 2.0) * 0.2;
        double const brute = BruteSegBox(base, base + axis * h, mn, mx);
        // The axis is at most 2 long, so 4000 steps are at most 0.0005 apart and the sampling
        // error stays well below this margin.
        if (std::abs(brute - rad) < 1e-3) continue; // too close to call by sampling
        bool const hit = BCyl<double>::IsBoxColl(base, axis, h, rad, mn, mx);
        // The cylinder counts as all points within rad of its axis segment, which gives it rounded
        // ends.
        EXPECT_EQ(hit, brute <= rad) << n;
        hits += hit ? 1 : 0;
    }
    // Makes sure the random shapes produced both outcomes; a test that always answered the same
    // would fail here.
    EXPECT_GT(hits, 10);
    EXPECT_LT(hits, 290);
}

TEST(ShpInstBCyl, SphereAndCylinderTests) {
    V3 const z(0, 0, 1);
    // The sphere's centre is 1.5 from the axis, exactly the sum of the radii: touching counts as a
    // collision, and 0.01 more does not.
    EXPECT_TRUE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, 2.0, 1.0, V3(1.5, 0, 1), 0.5));
    EXPECT_FALSE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, 2.0, 1.0, V3(1.51, 0, 1), 0.5));
    // The axis ends at z = 2, so the centre lies 1.5 beyond it. This hits only because the radius
    // also reaches past the end.
    EXPECT_TRUE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, 2.0, 1.0, V3(0, 0, 3.5), 0.5));
    // A height of zero or less never collides, not even with a sphere centred on the base.
    EXPECT_FALSE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, 0.0, 1.0, V3(0, 0, 0), 0.5));
    EXPECT_FALSE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, -1.0, 1.0, V3(0, 0, 0), 0.5));
    // Crossed cylinders: axes 3 apart at their closest.
    V3 const x(1, 0, 0);
    // The radii sum to 3.0 here, which equals the distance of the axes; in the next line they sum
    // to 2.9.
    EXPECT_TRUE(BCyl<double>::IsCylColl(V3(0, 0, -1), z, 2.0, 1.5, V3(-1, 3, 0), x, 2.0, 1.5));
    EXPECT_FALSE(BCyl<double>::IsCylColl(V3(0, 0, -1), z, 2.0, 1.4, V3(-1, 3, 0), x, 2.0, 1.5));
}

// The cases a user placing shapes expects, for both precisions: a cylinder through the middle of
// a box, or wholly inside it, collides with it; coaxial cylinders collide exactly when their
// capsules overlap, whatever the distance between their base points.
template <class T>
class BCylCases : public ::testing::Test {};
using BCylPrecisions = ::testing::Types<float, double>;
// Runs each typed test below once with float and once with double.
TYPED_TEST_SUITE(BCylCases, BCylPrecisions);

TYPED_TEST(BCylCases, BoxCollisions) {
    using T = TypeParam;
    using V = Vec3<T>;
    V const mn(T(-1), T(-1), T(-1));
    V const mx(T(1), T(1), T(1));
    V const z(T(0), T(0), T(1));
    V const x(T(1), T(0), T(0));
    struct Case {
        char const* what;
        V base;
        V axis;
        T height;
        T radius;
        bool hit;
    };
    // The edge cases are measured diagonally: at (1.1, 1.1) the axis is 0.1 in x and in y from the
    // edge, about 0.141 in all and within 0.2. At (1.2, 1.2) it is about 0.283 and outside.
    Case const cases[] = {
        {"through the centre", V(T(0), T(0), T(-3)), z, T(6), T(0.1), true},
        {"wholly inside", V(T(0), T(0), T(-0.5)), z, T(1), T(0.1), true},
        {"standing on the top face", V(T(0), T(0), T(1)), z, T(2), T(0.2), true},
        {"lifted beyond its radius", V(T(0), T(0), T(1.3)), z, T(2), T(0.2), false},
        {"across the max-x plane within the face", V(T(0.5), T(0.2), T(0.3)), x, T(2), T(0.1),
         true},
        {"across that plane far outside the face", V(T(0.5), T(5), T(0.3)), x, T(2), T(0.1), false},
        {"beside an edge within the radius", V(T(1.1), T(1.1), T(-3)), z, T(6), T(0.2), true},
        {"beside an edge beyond the radius", V(T(1.2), T(1.2), T(-3)), z, T(6), T(0.2), false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(BCyl<T>::IsBoxColl(c.base, c.axis, c.height, c.radius, mn, mx), c.hit) << c.what;
}

TYPED_TEST(BCylCases, CylinderCollisions) {
    using T = TypeParam;
    using V = Vec3<T>;
    V const z(T(0), T(0), T(1));
    V const down(T(0), T(0), T(-1));
    V const x(T(1), T(0), T(0));
    // Heights count from the base along the axis. With the opposite axis, a base at z = 3 and
    // height 2 cover z from 1 to 3, which overlaps the first cylinder's 0 to 2.
    struct Case {
        char const* what;
        V base1;
        V axis1;
        T height1;
        V base2;
        V axis2;
        T height2;
        bool hit;
    };
    // Every radius is 0.25, so the radii sum is 0.5.
    Case const cases[] = {
        {"coaxial, overlapping, bases far apart", V(T(0), T(0), T(0)), z, T(4), V(T(0), T(0), T(3)),
         z, T(4), true},
        {"coaxial, one inside the other", V(T(0), T(0), T(0)), z, T(4), V(T(0), T(0), T(1)), z,
         T(1), true},
        {"coaxial, stacked end to end", V(T(0), T(0), T(0)), z, T(2), V(T(0), T(0), T(2)), z, T(2),
         true},
        {"coaxial, gap beyond the radii sum", V(T(0), T(0), T(0)), z, T(2), V(T(0), T(0), T(2.6)),
         z, T(2), false},
        {"coaxial, opposite axes, overlapping", V(T(0), T(0), T(0)), z, T(2), V(T(0), T(0), T(3)),
         down, T(2), true},
        {"side by side within the radii sum", V(T(0), T(0), T(0)), z, T(2), V(T(0.4), T(0), T(1)),
         z, T(2), true},
        {"side by side beyond the radii sum", V(T(0), T(0), T(0)), z, T(2), V(T(0.6), T(0), T(1)),
         z, T(2), false},
        {"crossing axes farther apart than the radii sum", V(T(0), T(0), T(-1)), z, T(2),
         V(T(-1), T(0.6), T(0)), x, T(2), false},
        {"crossing axes within the radii sum", V(T(0), T(0), T(-1)), z, T(2),
         V(T(-1), T(0.4), T(0)), x, T(2), true},
    };
    // The distances in the table, such as 0.4 and 0.6, keep clear of the sum 0.5, so rounding in
    // float cannot change an answer.
    T const r = T(0.25);
    for (Case const& c : cases) {
        EXPECT_EQ(
            BCyl<T>::IsCylColl(c.base1, c.axis1, c.height1, r, c.base2, c.axis2, c.height2, r),
            c.hit)
            << c.what;
        // Collision is symmetric.
        EXPECT_EQ(
            BCyl<T>::IsCylColl(c.base2, c.axis2, c.height2, r, c.base1, c.axis1, c.height1, r),
            c.hit)
            << c.what << " (swapped)";
    }
}

// The cylinder collision tests that shape instances use, against brute-force sampling.
#include "mesh/boolean/BCyl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using V3 = Vec3<double>;

// A linear congruential generator with a fixed seed, so every run tests the same numbers. The
// recurrence relies on unsigned wrap-around. Sixteen bits of the state are mapped to [-2, 2]: 0
// gives -2 and 65535 gives 2.
struct Lcg {
    unsigned s = 777;
    double operator()() {
        s = s * 1103515245u + 12345u;
        return static_cast<double>((s >> 8) & 0xFFFF) / 65535.0 * 4.0 - 2.0;
    }
};

// Only the first segment is sampled, at 401 points, so the result errs upwards, never below the
// true distance beyond rounding. NearestOnSeg is part of the reference, so a mistake there would
// show up in both values.
double BruteSegSeg(V3 a0, V3 a1, V3 b0, V3 b1) {
    double best = 1e300;
    int const n = 400;
    for (int i = 0; i <= n; ++i) {
        V3 const p = a0 + (a1 - a0) * (double(i) / n);
        // Exact distance from p to the other segment.
        V3 const q = BCyl<double>::NearestOnSeg(p, b0, b1);
        best = std::min(best, p.Dist(q));
    }
    return best;
}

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
        V3 const a0(r(), r(), r()), a1(r(), r(), r()), b0(r(), r(), r()), b1(r(), r(), r());
        double const d = BCyl<double>::DistSegSeg(a0, a1, b0, b1);
        double const brute = BruteSegSeg(a0, a1, b0, b1);
        // Sampling one segment only over-estimates, by at most the sample spacing.
        EXPECT_LE(d, brute + 1e-12) << n;
        // The coordinates span 4, so a segment is at most 6.93 long and its samples at most 0.0174
        // apart; the allowance of 0.035 covers that.
        EXPECT_GE(d, brute - 4.0 * 3.5 / 400) << n;
    }
    // Parallel, overlapping and degenerate segments.
    EXPECT_NEAR(BCyl<double>::DistSegSeg(V3(0, 0, 0), V3(2, 0, 0), V3(1, 1, 0), V3(3, 1, 0)), 1.0,
                1e-15);
    EXPECT_NEAR(BCyl<double>::DistSegSeg(V3(0, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(5, 0, 0)), 1.0,
                1e-15);
    EXPECT_NEAR(BCyl<double>::DistSegSeg(V3(0, 0, 0), V3(0, 0, 0), V3(3, 4, 0), V3(3, 4, 0)), 5.0,
                1e-15);
    // The point projects onto (1, 0, 0), inside the segment, hence sqrt(2).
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
        double const h = (r() + 2.0) * 0.5;
        double const rad = (r() + 2.0) * 0.2;
        double const brute = BruteSegBox(base, base + axis * h, mn, mx);
        // The axis is at most 2 long, so 4001 samples lie at most 0.0005 apart and the sampling
        // error stays inside this band.
        if (std::abs(brute - rad) < 1e-3) continue; // too close to call by sampling
        bool const hit = BCyl<double>::IsBoxColl(base, axis, h, rad, mn, mx);
        EXPECT_EQ(hit, brute <= rad) << n;
        hits += hit ? 1 : 0;
    }
    // Both bounds guard against a test that always gives the same answer.
    EXPECT_GT(hits, 10);
    EXPECT_LT(hits, 290);
}

TEST(ShpInstBCyl, SphereAndCylinderTests) {
    V3 const z(0, 0, 1);
    EXPECT_TRUE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, 2.0, 1.0, V3(1.5, 0, 1), 0.5));
    EXPECT_FALSE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, 2.0, 1.0, V3(1.51, 0, 1), 0.5));
    // The ends are rounded: the centre is 1.5 above the axis end at z = 2, exactly the sum of the
    // radii.
    EXPECT_TRUE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, 2.0, 1.0, V3(0, 0, 3.5), 0.5));
    // A height of zero or less never hits, even with the sphere centred on the base.
    EXPECT_FALSE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, 0.0, 1.0, V3(0, 0, 0), 0.5));
    EXPECT_FALSE(BCyl<double>::IsBubColl(V3(0, 0, 0), z, -1.0, 1.0, V3(0, 0, 0), 0.5));
    // Crossed cylinders: axes 3 apart at their closest.
    V3 const x(1, 0, 0);
    // The closest axis points are (0, 0, 0) and (0, 3, 0), so radii summing to 3 touch and 2.9 do
    // not.
    EXPECT_TRUE(BCyl<double>::IsCylColl(V3(0, 0, -1), z, 2.0, 1.5, V3(-1, 3, 0), x, 2.0, 1.5));
    EXPECT_FALSE(BCyl<double>::IsCylColl(V3(0, 0, -1), z, 2.0, 1.4, V3(-1, 3, 0), x, 2.0, 1.5));
}

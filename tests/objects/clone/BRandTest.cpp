#include "objects/clone/BRand.h"

#include "base/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Seeds the module generator for the life of the fixture and restores the previous state, so
// that no other test sees a changed sequence.
class BRandTest : public ::testing::Test {
protected:
    BRandTest() : m_saved(Rand::m_lcr_value) { Rand::m_lcr_value = 12345; }
    ~BRandTest() override { Rand::m_lcr_value = m_saved; }

    // The number of generator steps taken since the seed of the fixture.
    static int StepsSince(std::uint64_t start) {
        std::uint64_t v = start;
        for (int n = 0; n < 1000; ++n) {
            if (v == Rand::m_lcr_value) return n;
            v = v * Rand::c_mul + Rand::c_add;
        }
        return -1;
    }

private:
    std::uint64_t m_saved;
};

TEST_F(BRandTest, DrawsCoverZeroToTwoToTheThirtyOneMinusOneAndRepeatFromASeed) {
    // The draw is the generator's high 31 bits: same seed, same numbers on every platform.
    std::uint64_t v = 12345;
    for (int n = 0; n < 1000; ++n) {
        v = v * Rand::c_mul + Rand::c_add;
        int const expected = static_cast<int>(v >> 33);
        int const d = BRand<double>::Draw();
        ASSERT_EQ(d, expected);
        ASSERT_GE(d, 0);
        ASSERT_LE(d, BRand<double>::c_max);
    }
    // Unit takes exactly one step and scales it into 0 to 1.
    std::uint64_t const before = Rand::m_lcr_value;
    double const u = BRand<double>::Unit();
    EXPECT_GE(u, 0.0);
    EXPECT_LE(u, 1.0);
    EXPECT_EQ(StepsSince(before), 1);
}

TEST_F(BRandTest, UnitIsUniformOverZeroToOne) {
    int const n = 200000;
    int bins[10] = {};
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        double const u = BRand<double>::Unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LE(u, 1.0);
        sum += u;
        ++bins[u >= 1.0 ? 9 : static_cast<int>(u * 10)];
    }
    EXPECT_NEAR(sum / n, 0.5, 0.005);
    for (int b : bins) EXPECT_NEAR(b, n / 10, n / 100);
}

TEST_F(BRandTest, CirclePointsFillTheDiscEvenlyWithTwoDrawsEach) {
    double const r = 3.0;
    int const n = 40000;
    int inner = 0;
    int left = 0;
    for (int i = 0; i < n; ++i) {
        std::uint64_t const before = Rand::m_lcr_value;
        Vec3<double> p(9, 9, 9);
        BRand<double>::RandCirclePnt(p, r);
        ASSERT_EQ(StepsSince(before), 2);
        double const d = std::hypot(p.x, p.y);
        ASSERT_LE(d, r + 1e-12);
        ASSERT_EQ(p.z, 0.0);
        if (d < r / std::sqrt(2.0)) ++inner; // half the disc's area
        if (p.x < 0) ++left;
    }
    EXPECT_NEAR(inner, n / 2, n / 50);
    EXPECT_NEAR(left, n / 2, n / 50);

    Vec3<double> p(1, 1, 1);
    BRand<double>::RandCirclePnt(p, 0.0);
    EXPECT_EQ(p, Vec3<double>(0, 0, 0));
}

TEST_F(BRandTest, TriangleIndexFollowsTheAreas) {
    DynamicArray<double> empty;
    std::uint64_t const before = Rand::m_lcr_value;
    EXPECT_EQ(BRand<double>::RandTriIndex(empty), -1);
    EXPECT_EQ(StepsSince(before), 0); // no draw for nothing to choose from

    // Areas 1 and 3: running sums 1 and 4; index 0 for about a quarter of the draws.
    DynamicArray<double> sums;
    sums.Add(1.0, 2);
    sums.Add(4.0, 2);
    int const n = 40000;
    int zeros = 0;
    for (int i = 0; i < n; ++i) {
        int const t = BRand<double>::RandTriIndex(sums);
        ASSERT_TRUE(t == 0 || t == 1) << t;
        if (t == 0) ++zeros;
    }
    EXPECT_NEAR(zeros, n / 4, n / 50);
}

TEST_F(BRandTest, TrianglePointsStayInsideAndTakeDrawsInPairs) {
    Points<double> pts;
    pts.AddPoint(Vec3<double>(0, 0, 1), 4);
    pts.AddPoint(Vec3<double>(4, 0, 1), 4);
    pts.AddPoint(Vec3<double>(0, 2, 1), 4);
    Vec3<int> tri(0, 1, 2);
    int const n = 20000;
    double sx = 0.0;
    double sy = 0.0;
    for (int i = 0; i < n; ++i) {
        std::uint64_t const before = Rand::m_lcr_value;
        Vec3<double> p;
        BRand<double>::RandTrianglePnt(p, pts, tri);
        int const steps = StepsSince(before);
        ASSERT_GE(steps, 2);
        ASSERT_EQ(steps % 2, 0);
        // Inside: x, y >= 0 and x / 4 + y / 2 <= 1, in the triangle's plane z = 1.
        ASSERT_GE(p.x, -1e-12);
        ASSERT_GE(p.y, -1e-12);
        ASSERT_LE(p.x / 4 + p.y / 2, 1 + 1e-12);
        ASSERT_DOUBLE_EQ(p.z, 1.0);
        sx += p.x;
        sy += p.y;
    }
    // Uniform over the triangle: the mean is its centroid (4/3, 2/3).
    EXPECT_NEAR(sx / n, 4.0 / 3.0, 0.03);
    EXPECT_NEAR(sy / n, 2.0 / 3.0, 0.02);

    // A corner index outside the store leaves the point and the generator alone.
    Vec3<int> bad(0, 1, 7);
    Vec3<double> p(5, 5, 5);
    std::uint64_t const before = Rand::m_lcr_value;
    BRand<double>::RandTrianglePnt(p, pts, bad);
    EXPECT_EQ(p, Vec3<double>(5, 5, 5));
    EXPECT_EQ(StepsSince(before), 0);
}

} // namespace

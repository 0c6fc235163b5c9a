/*
 * Tests the random shift, turn and scale given to copies: CloneJitterFrame changes a copy's frame
 * in place and CloneJitterScale returns a size factor, both steered by a CloneRandOpt. Both draw
 * from the one global state Rand::m_lcr_value, so results depend on the seed and on the order of
 * calls; the tests call frame first, then scale, for each copy. The fixture registers the cells
 * the options are made of and fixes the seed before each test.
 */
#include "objects/clone/CloneJitter.h"

#include "base/Rand.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// The cell registry and a seeded module generator, both restored afterwards.
class CloneJitterTest : public ::testing::Test {
protected:
    // The state is saved in the initializer list, before the body overwrites it, so each test
    // starts from the same seed and leaves the generator as it found it.
    CloneJitterTest() : m_saved(Rand::m_lcr_value) {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterCloneOptCells();
        Rand::m_lcr_value = 987654321;
    }
    // The options are locals of the test bodies, so they are gone before the cell table is freed
    // here.
    ~CloneJitterTest() override {
        Rand::m_lcr_value = m_saved;
        Cell::FreeCellTable();
    }

    static void SetJitter(CloneRandOpt& o, Vec3<double> pos, double rot, double scale) {
        // The casts are unchecked: each tag must hold a cell of exactly the type named here.
        static_cast<IntCell*>(o.TagM(CloneRandOpt::e_Enabled).GetM())->Ini(1);
        static_cast<Vec3DCell*>(o.TagM(CloneRandOpt::e_Pos).GetM())->Ini(pos);
        static_cast<DblCell*>(o.TagM(CloneRandOpt::e_Rot).GetM())->Ini(rot);
        static_cast<DblCell*>(o.TagM(CloneRandOpt::e_Scale).GetM())->Ini(scale);
    }

    // Generator steps from start to the current state.
    static int StepsSince(std::uint64_t start) {
        // Replays the generator's recurrence in wrapping 64-bit arithmetic and counts steps until
        // the states match; 0 means nothing was drawn.
        std::uint64_t v = start;
        for (int n = 0; n < 100; ++n) {
            if (v == Rand::m_lcr_value) return n;
            v = v * Rand::c_mul + Rand::c_add;
        }
        // Not reached within 99 steps.
        return -1;
    }

    // A turned frame at (10, 20, 30): i along (0.6, 0.8, 0).
    static CSys<double> CopyFrame() {
        // The axes are unit and orthogonal but off the world axes, so a shift of 1 along i moves
        // the origin by (0.6, 0.8, 0) and can't be mistaken for a world x shift.
        CSys<double> f;
        f.i = Vec3<double>(0.6, 0.8, 0);
        f.j = Vec3<double>(-0.8, 0.6, 0);
        f.k = Vec3<double>(0, 0, 1);
        f.origin = Vec3<double>(10, 20, 30);
        return f;
    }

private:
    std::uint64_t m_saved;
};

double Dot(Vec3<double> const& a, Vec3<double> const& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TEST_F(CloneJitterTest, EnabledOnlyWithOptionsThatSwitchItOn) {
    CloneRandOpt o;
    EXPECT_FALSE(CloneJitterOn(nullptr));
    EXPECT_FALSE(CloneJitterOn(&o));
    // Zero ranges still count as on: the switch decides, not the amounts.
    SetJitter(o, {0, 0, 0}, 0, 0);
    EXPECT_TRUE(CloneJitterOn(&o));
}

TEST_F(CloneJitterTest, ZeroRangesStillTakeTheFixedDrawsAndChangeNothing) {
    struct Case {
        double rot;
        int draws; // per copy: frame and scale together
    };
    // A nonzero turn range costs one draw more; zero shift and scale ranges save none.
    Case const cases[] = {{0.0, 4}, {0.5, 5}};
    for (Case const& c : cases) {
        CloneRandOpt o;
        SetJitter(o, {0, 0, 0}, c.rot, 0.0);
        CSys<double> f = CopyFrame();
        std::uint64_t const before = Rand::m_lcr_value;
        CloneJitterFrame(o, f);
        double const s = CloneJitterScale(o);
        EXPECT_EQ(StepsSince(before), c.draws) << c.rot;
        EXPECT_EQ(f.origin, CopyFrame().origin);
        EXPECT_EQ(s, 1.0);
        // With a range of 0.5 the axes really turn, so they are compared only for zero.
        if (c.rot == 0.0) {
            EXPECT_EQ(f.i, CopyFrame().i);
            EXPECT_EQ(f.j, CopyFrame().j);
        }
    }
}

TEST_F(CloneJitterTest, ShiftTurnAndScaleAreUniformOverTheAskedRange) {
    CloneRandOpt o;
    Vec3<double> const pos(1.0, 2.0, 0.5);
    double const rot = 0.8;
    double const scale = 0.25;
    SetJitter(o, pos, rot, scale);
    int const n = 20000;
    Vec3<double> sum(0, 0, 0);
    double sumAngle = 0.0;
    double sumScale = 0.0;
    double minAngle = 10.0, maxAngle = -10.0, minScale = 10.0, maxScale = -10.0;
    for (int t = 0; t < n; ++t) {
        CSys<double> const f0 = CopyFrame();
        CSys<double> f = f0;
        CloneJitterFrame(o, f);
        double const s = CloneJitterScale(o);
        // The shift measured along the original copy frame's axes stays within +-Pos.
        Vec3<double> const d = f.origin - f0.origin;
        // Projected on f0, since the axes of f are already turned.
        Vec3<double> const local(Dot(d, f0.i), Dot(d, f0.j), Dot(d, f0.k));
        for (int a = 0; a < 3; ++a) ASSERT_LE(std::abs(local[a]), pos[a] + 1e-12);
        sum += local;
        // The turn keeps i and j unit, at right angles and in the plane of k.
        ASSERT_NEAR(Dot(f.i, f.i), 1.0, 1e-12);
        ASSERT_NEAR(Dot(f.i, f.j), 0.0, 1e-12);
        ASSERT_NEAR(Dot(f.i, f.k), 0.0, 1e-12);
        ASSERT_EQ(f.k, f0.k);
        // The turned i is cos(angle) * f0.i + sin(angle) * f0.j, so the two dot products give the
        // signed angle.
        double const angle = std::atan2(Dot(f.i, f0.j), Dot(f.i, f0.i));
        ASSERT_LE(std::abs(angle), rot + 1e-12);
        sumAngle += angle;
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
        ASSERT_GE(s, 1.0 - scale - 1e-12);
        ASSERT_LE(s, 1.0 + scale + 1e-12);
        sumScale += s;
        minScale = std::min(minScale, s);
        maxScale = std::max(maxScale, s);
    }
    // Means at the middle of each range, and the ranges nearly reached at both ends.
    EXPECT_NEAR(sum.x / n, 0.0, 0.03);
    // A uniform value in +-2 has deviation 2 / sqrt(3) = 1.155, and its mean over 20000 draws
    // about 0.008, so 0.06 is some seven deviations wide.
    EXPECT_NEAR(sum.y / n, 0.0, 0.06);
    EXPECT_NEAR(sum.z / n, 0.0, 0.015);
    EXPECT_NEAR(sumAngle / n, 0.0, 0.02);
    EXPECT_NEAR(sumScale / n, 1.0, 0.01);
    // The last 0.01 of a range 1.6 wide gets about 125 of the 20000 draws.
    EXPECT_LT(minAngle, -0.79);
    EXPECT_GT(maxAngle, 0.79);
    EXPECT_LT(minScale, 0.755);
    EXPECT_GT(maxScale, 1.245);
}

TEST_F(CloneJitterTest, TheSameSeedGivesTheSameCopies) {
    CloneRandOpt o;
    SetJitter(o, {1, 1, 1}, std::numbers::pi, 0.5);
    CSys<double> first[8];
    double firstScale[8];
    Rand::m_lcr_value = 42;
    for (int t = 0; t < 8; ++t) {
        first[t] = CopyFrame();
        CloneJitterFrame(o, first[t]);
        firstScale[t] = CloneJitterScale(o);
    }
    // Going back to the same seed only repeats the copies if the calls below keep the order of the
    // first loop.
    Rand::m_lcr_value = 42;
    for (int t = 0; t < 8; ++t) {
        CSys<double> f = CopyFrame();
        CloneJitterFrame(o, f);
        EXPECT_EQ(f.origin, first[t].origin);
        EXPECT_EQ(f.i, first[t].i);
        // This call also advances the generator, so the next copy's frame depends on it.
        EXPECT_EQ(CloneJitterScale(o), firstScale[t]);
    }
}

} // namespace

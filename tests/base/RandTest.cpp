#include "base/Rand.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Every test seeds the shared state itself and restores it, so test order does not matter.
class RandTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = Rand::m_lcr_value; }
    void TearDown() override { Rand::m_lcr_value = m_saved; }
    std::uint64_t m_saved = 0;
};

// How callers seed the generator: a 32-bit signed seed widened with its sign.
void Seed(std::int32_t seed) {
    Rand::m_lcr_value = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed));
}

struct RandExpected {
    std::uint64_t state;
    std::uint32_t out;
};

} // namespace

TEST_F(RandTest, StepFromZero) {
    Rand::m_lcr_value = 0;
    EXPECT_EQ(Rand::Step(), 335903614u);
    EXPECT_EQ(Rand::m_lcr_value, 1442695040888963407ull);
}

// The exact sequence for a seed: any change of constants or of the output bits shows here.
TEST_F(RandTest, SequenceForSeed42) {
    Rand::m_lcr_value = 42;
    RandExpected const seq[] = {{10481999410520546993ull, 2440530669u},
                                {4159066171780167020ull, 968358053u},
                                {7615522811268512075ull, 1773127077u},
                                {11628791489956661374ull, 2707539007u}};
    for (RandExpected const& e : seq) {
        EXPECT_EQ(Rand::Step(), e.out);
        EXPECT_EQ(Rand::m_lcr_value, e.state);
    }
}

// The first four states for seeds across the 32-bit range, the extremes included.
TEST_F(RandTest, SequencesForSeveralSeeds) {
    struct Case {
        std::int32_t seed;
        RandExpected seq[4];
    };
    Case const cases[] = {
        {0,
         {{1442695040888963407ull, 335903614u},
          {1876011003808476466ull, 436792849u},
          {11166244414315200793ull, 2599843874u},
          {7401132627792533940ull, 1723210473u}}},
        {1,
         {{7806831264735756412ull, 1817669548u},
          {9396908728118811419ull, 2187888307u},
          {11960119808228829710ull, 2784682393u},
          {7062582979898595269ull, 1644385741u}}},
        {12345,
         {{2021368500568277588ull, 470636529u},
          {4895494634720187923ull, 1139821166u},
          {16336879138292273062ull, 3803726085u},
          {15416634109187857277ull, 3589464842u}}},
        {INT32_MIN,
         {{7906838702912405839ull, 1840954344u},
          {1819761137835207986ull, 423696157u},
          {2442045732290724121ull, 568583079u},
          {11348151736094202292ull, 2642197472u}}},
        {INT32_MAX,
         {{7061159228728279586ull, 1644054248u},
          {12858107219180961609ull, 2993761380u},
          {649823628716496932ull, 151298853u},
          {3792663167384804259ull, 883048206u}}},
    };
    for (Case const& c : cases) {
        Seed(c.seed);
        for (RandExpected const& e : c.seq) {
            EXPECT_EQ(Rand::Step(), e.out) << "seed " << c.seed;
            EXPECT_EQ(Rand::m_lcr_value, e.state) << "seed " << c.seed;
        }
    }
}

// A negative 32-bit seed is widened with its sign; the step wraps modulo 2^64.
TEST_F(RandTest, NegativeSeedWrapsModulo64Bits) {
    Seed(-1);
    EXPECT_EQ(Rand::m_lcr_value, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(Rand::Step(), 3149104977u);
    EXPECT_EQ(Rand::m_lcr_value, 13525302890751722018ull);
}

TEST_F(RandTest, ValTDoubleDividesByAllOnes) {
    Rand::m_lcr_value = 0;
    EXPECT_EQ(Rand::ValT<double>(), 335903614.0 / 4294967295.0);
    EXPECT_EQ(Rand::m_lcr_value, 1442695040888963407ull); // exactly one step
    EXPECT_EQ(Rand::ValT<double>(), 436792849.0 / 4294967295.0);
}

// Both ends of [0, 1] are reached. Each state below is the one whose next step has the named
// high 32 bits.
TEST_F(RandTest, ValTReachesBothEnds) {
    struct Case {
        std::uint64_t before;
        std::uint32_t high; // output of the step, for the record
        double d;
        float f;
    };
    Case const cases[] = {
        {11066951453180645397ull, 0u, 0.0, 0.0f},
        {7419554015829250069ull, 4294967295u, 1.0, 1.0f},
        {1843579416325869589ull, 2147483648u, 2147483648.0 / 4294967295.0, 0.5f},
        // single precision rounds the output to 24 bits: from 4294967168 up it is 2^32
        {5368681314940833813ull, 4294967168u, 4294967168.0 / 4294967295.0, 1.0f},
        {1721283877589438485ull, 4294967167u, 4294967167.0 / 4294967295.0, 1.0f - 0x1p-24f},
    };
    for (Case const& c : cases) {
        Rand::m_lcr_value = c.before;
        EXPECT_EQ(Rand::ValT<double>(), c.d) << c.high;
        Rand::m_lcr_value = c.before;
        EXPECT_EQ(Rand::ValT<float>(), c.f) << c.high;
        Rand::m_lcr_value = c.before;
        EXPECT_EQ(Rand::Step(), c.high);
    }
}

// Range<T> and the orientation value e_CwAcw.

#include "base/Range.h"
#include "base/CwAcw.h"
#include "base/DynamicArray.h"
#include "base/MemBlock.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <vector>

template <class T>
class RangeT : public ::testing::Test {};
using RangeTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(RangeT, RangeTypes);

// One row per case of the split, in the order the split tests them, plus the boundaries
// between cases.
TYPED_TEST(RangeT, PivotsIntervalsSplitsLength) {
    using T = TypeParam;
    struct Case {
        double a, b, inside, outside;
    };
    Case const cases[] = {
        {2, 5, 3, 7},    // window inside the range
        {10, 20, 0, 10}, // touching the upper end: no overlap
        {-5, 0, 0, 10},  // touching the lower end: no overlap
        {12, 20, 0, 10}, // beyond
        {-5, 20, 10, 0}, // window covers the range
        {5, 20, 5, 5},   // window covers the upper end
        {0, 10, 10, 0},  // window equal to the range (lo <= a, hi <= b)
        {0, 4, 4, 6},    // window from the lower end, inside
        {-3, 4, 4, 6},   // window covers the lower end
        {6, 10, 4, 6},   // window ends at the upper end
        {3, 3, 0, 10},   // empty window inside: nothing inside
    };
    Range<T> const r(T(0), T(10));
    for (Case const& c : cases) {
        T inside = T(1);
        T outside = T(2); // accumulators are only added to
        r.CalculatePivotsIntervals(inside, outside, T(c.a), T(c.b));
        EXPECT_EQ(inside, T(1 + c.inside)) << c.a << " " << c.b;
        EXPECT_EQ(outside, T(2 + c.outside)) << c.a << " " << c.b;
    }
}

// A window given the wrong way round is the same window: no negative share appears.
TYPED_TEST(RangeT, PivotsIntervalsReversedWindow) {
    using T = TypeParam;
    Range<T> const r(T(0), T(10));
    T in1 = 0, out1 = 0, in2 = 0, out2 = 0;
    r.CalculatePivotsIntervals(in1, out1, T(5), T(2));
    r.CalculatePivotsIntervals(in2, out2, T(2), T(5));
    EXPECT_EQ(in1, T(3));
    EXPECT_EQ(out1, T(7));
    EXPECT_EQ(in1, in2);
    EXPECT_EQ(out1, out2);
}

// Arrays of ranges sort by the lower end; the upper end plays no part.
TEST(Range, SortsByLowerEndOnly) {
    DynamicArray<Range<double>> a;
    double const lows[] = {5, 1, 3, 1, 4, 0, 2, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 10, 12};
    for (double lo : lows) a.Add(Range<double>(lo, -lo), 4);
    SortArray<Range<double>>(a.m_buffer, 0, a.m_length - 1);
    ASSERT_EQ(a.Length(), 20);
    for (int k = 0; k < a.Length(); ++k) {
        EXPECT_EQ(a[k].max, -a[k].min); // every pair stayed together
        if (k > 0) {
            EXPECT_LE(a[k - 1].min, a[k].min);
        }
    }
}

TEST(CwAcw, ValuesAndDefault) {
    EXPECT_EQ(e_CwAcw().m_value, -1);
    EXPECT_EQ(e_CwAcw::c_acw, 1);
    EXPECT_EQ(e_CwAcw::c_cw, 0);
    EXPECT_EQ(e_CwAcw::c_undecided, -1);
    EXPECT_TRUE(e_CwAcw(1) == e_CwAcw::c_acw);
    EXPECT_FALSE(e_CwAcw(0) == e_CwAcw(1));
}

TEST(CwAcw, StoredFormIsOneInt32AcrossBlocks) {
    MemBlock s(3); // the 4 bytes of each value span two blocks
    MemBlockW w(s);
    EXPECT_TRUE(e_CwAcw(1).Export(w));
    EXPECT_TRUE(e_CwAcw(-1).Export(w));
    EXPECT_TRUE(e_CwAcw(0).Export(w));
    EXPECT_EQ(StreamBytes(s),
              (std::vector<unsigned char>{1, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0}));

    MemBlockR r(s);
    for (int expected : {1, -1, 0}) {
        e_CwAcw v(7);
        EXPECT_TRUE(v.Import(r, 0.0));
        EXPECT_EQ(v.m_value, expected);
    }
}

TEST(CwAcw, ImportWithThreeBytesLeftFails) {
    MemBlock s(2);
    MemBlockW w(s);
    unsigned char const raw[7] = {0, 0, 0, 0, 1, 0, 0};
    w.WriteNextRaw(raw, sizeof(raw));
    MemBlockR r(s);
    e_CwAcw v(5);
    EXPECT_TRUE(v.Import(r, 1.0));
    EXPECT_EQ(v.m_value, 0);
    EXPECT_FALSE(v.Import(r, 1.0));
    EXPECT_EQ(v.m_value, 0); // unchanged by the failed read
    EXPECT_EQ(r.BytesLeft(), 0u);
}

#include "base/Interval.h"

#include "base/MemBlock.h"

#include "StreamBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(Interval, DefaultIsNoStretch) {
    Interval iv;
    EXPECT_EQ(iv.start, -1);
    EXPECT_EQ(iv.count, 0);
}

TEST(Interval, IsEqualComparesBothFields) {
    Interval const a{3, 4};
    EXPECT_TRUE(a.IsEqual(Interval{3, 4}));
    EXPECT_FALSE(a.IsEqual(Interval{3, 5}));
    EXPECT_FALSE(a.IsEqual(Interval{2, 4}));
    EXPECT_TRUE(Interval{}.IsEqual(Interval{-1, 0}));
}

// Arrays of intervals are stored and copied as bytes: the layout is the start, then the count.
TEST(Interval, LayoutIsStartThenCount) {
    Interval const iv{5, 3};
    int raw[2] = {0, 0};
    static_assert(sizeof(iv) == sizeof(raw));
    std::memcpy(raw, &iv, sizeof(raw));
    EXPECT_EQ(raw[0], 5);
    EXPECT_EQ(raw[1], 3);
}

TEST(Interval, ExportWritesStartThenCountLittleEndian) {
    MemBlock s(3); // blocks smaller than one field: the writes span block boundaries
    MemBlockW w(s);
    EXPECT_TRUE((Interval{5, 3}.Export(w)));
    EXPECT_TRUE((Interval{-1, 0x01020304}.Export(w)));
    std::vector<unsigned char> const expected = {5,    0,    0,    0,    3,    0,    0,    0,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(StreamBytes(s), expected);
}

TEST(Interval, ImportReadsBackWhatExportWrote) {
    MemBlock s(5);
    MemBlockW w(s);
    Interval const in[] = {{5, 3}, {-1, 0}, {0x7FFFFFFF, -7}};
    for (Interval const& iv : in) EXPECT_TRUE(iv.Export(w));
    MemBlockR r(s);
    for (Interval const& iv : in) {
        Interval out{42, 42};
        EXPECT_TRUE(out.Import(r, 1.0));
        EXPECT_EQ(out, iv);
    }
    EXPECT_EQ(r.BytesLeft(), 0u);
}

// A stream that ends inside the record is a failure and must not leave a half-read interval.
TEST(Interval, ImportOfShortStreamFailsAndKeepsValue) {
    for (unsigned long long len : {0ull, 3ull, 4ull, 7ull}) {
        MemBlock s(4);
        MemBlockW w(s);
        unsigned char const raw[8] = {9, 0, 0, 0, 8, 0, 0, 0};
        w.WriteNextRaw(raw, len);
        MemBlockR r(s);
        Interval iv{1, 2};
        EXPECT_FALSE(iv.Import(r, 1.0)) << len;
        EXPECT_EQ(iv, (Interval{1, 2})) << len;
    }
}

/*
 * Pins down the default content of an OptLeg block by writing it to a flat byte image and reading
 * typed values back at fixed offsets. Tables of offsets and expected values drive most tests, so a
 * field that moves or a default that changes is reported by its offset. Later tests alter a block,
 * through a stored image or the raw setters, then run DefaultOptions or Sanitize and check what
 * was restored, mended or left alone. Each test builds its own OptLeg, so no state passes between
 * them.
 */
#include "cell/EnumICell.h"
#include "options/OptLeg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

namespace {

// The vector is a snapshot: changes made to leg afterwards do not show in an image taken earlier.
std::vector<unsigned char> LegDefImage(OptLeg const& leg) {
    unsigned char img[OptLeg::c_size];
    leg.WriteImage(img);
    return std::vector<unsigned char>(img, img + OptLeg::c_size);
}

template <class T>
T LegDefAt(std::vector<unsigned char> const& img, std::size_t off) {
    // Copying the bytes avoids any demand that off be aligned for T. The caller keeps off +
    // sizeof(T) within the image.
    T v{};
    std::memcpy(&v, img.data() + off, sizeof(T));
    return v;
}

struct LegDefInt {
    std::size_t off;
    int value;
};
struct LegDefDbl {
    std::size_t off;
    double value;
};

// A spread of the tools' fields, one or more per owner, with the values a fresh block holds.
constexpr LegDefInt c_legdef_ints[] = {
    {464, 5},  {468, 16}, {472, 0},     {500, 1},  {504, 0},  {508, 1},  {512, 0},  {528, 1},
    {552, 1},  {976, 0},  {1204, 1},    {1212, 0}, {1220, 1}, {1228, 0}, {1236, 1}, {1276, 0},
    {1292, 1}, {1300, 0}, {1312, 2},    {1328, 4}, {1372, 1}, {1388, 1}, {1400, 8}, {1408, 1},
    {1416, 4}, {1424, 2}, {1556, 1234}, {1560, 2}, {1576, 1}, {1580, 2}, {1704, 1}, {1832, 2},
    {2040, 0}, {2052, 1}, {2056, 0},    {2060, 0}, {2316, 1}, {2340, 1}, {2344, 1}, {2484, 1},
    {2536, 1}, {2548, 1}, {2556, 1},    {2672, 1}, {2676, 1}, {2736, 1}, {2752, 1}, {2812, 2},
    {2872, 1}, {2876, 4}, {2888, 1},    {2960, 0}, {2972, 1}, {2996, 1},
};
// These are compared exactly, so an entry must be the very double the block holds, not a rounded
// form of it.
constexpr LegDefDbl c_legdef_dbls[] = {
    {304, 0.0},
    {312, 0.1},
    {320, std::numbers::pi / 4.0},
    {456, 997.6312},
    {480, 0.05},
    {520, 2.5307274153917776},
    {536, 0.08726646259971647},
    {544, 5.0},
    {1280, 0.5},
    {1360, 0.01},
    {1568, 0.1},
    {1584, 1.0},
    {1592, 0.0},
    {1616, 1.0},
    {1648, 1.0},
    {1656, 0.5},
    {1664, 0.5},
    {1688, 0.5},
    {1696, 0.5},
    {1808, 1.0},
    {1816, 1.0},
    {2320, 0.5},
    {2352, 1.0},
    {2360, 1.2},
    {2496, 0.05},
    {2744, 0.13},
    {2768, 1.0},
    {2792, 0.26},
    {2816, 4.0},
    {2864, 0.3},
    {2880, 0.05},
    {2896, 0.0},
};

// Reserved ranges: nothing writes them, so a new block holds zeros there.
struct LegDefRange {
    std::size_t off;
    std::size_t size;
};
// A range covers off up to, but not including, off + size. {8, 24} ends at byte 31, just before
// the host value at 32, and {300, 4} follows the 260-byte DXF path that starts at 40.
constexpr LegDefRange c_legdef_reserved[] = {
    {8, 24},    {300, 4},  {452, 4},  {476, 4},  {488, 12}, {516, 4},  {532, 4},  {652, 4},
    {1316, 12}, {1564, 4}, {2076, 4}, {2348, 4}, {2492, 4}, {2684, 4}, {2964, 8},
};

} // namespace

TEST(OptLegDefaults, FreshBlockHoldsEveryToolDefault) {
    OptLeg leg;
    std::vector<unsigned char> const img = LegDefImage(leg);
    for (LegDefInt const& f : c_legdef_ints)
        EXPECT_EQ(LegDefAt<int>(img, f.off), f.value) << "offset " << f.off;
    for (LegDefDbl const& f : c_legdef_dbls)
        EXPECT_EQ(LegDefAt<double>(img, f.off), f.value) << "offset " << f.off;
    for (LegDefRange const& r : c_legdef_reserved)
        for (std::size_t k = 0; k < r.size; ++k) EXPECT_EQ(img[r.off + k], 0) << r.off + k;
    // The constructor's snap switch, and the header.
    EXPECT_EQ(LegDefAt<int>(img, 328), 1);
    EXPECT_EQ(LegDefAt<double>(img, 0), 0.0);
    EXPECT_EQ(LegDefAt<int>(img, 36), 1033);
}

// A record is eight consecutive ints, so field k lies at off + 4 * k and the record at 556 ends
// where the one at 588 begins. For the record at 1172, k = 1 reads byte 1176 and expects type 9.
TEST(OptLegDefaults, LibraryRecordsFollowTheirPages) {
    OptLeg leg;
    std::vector<unsigned char> const img = LegDefImage(leg);
    // offset, marker, type, shape type, primitive, folder, file, rows, last field
    struct {
        std::size_t off;
        int f[8];
    } const cases[] = {
        // The rectangle tool's primitive page: marker, type, primitive and rows only.
        {556, {1, -1, 0, 1, 0, 0, 1, 256}},
        {588, {1, 0, 0, -1, 0, 0, 2, 256}},
        {736, {1, -1, 0, 3, 0, 0, 1, 256}},
        {1172, {1, 9, 0, -1, 0, 0, 2, 256}},
        // The clone tools' primitive page: no marker, the constructor's primitive.
        {1428, {0, -1, 0, -1, 0, 0, 1, 256}},
        {2008, {1, 10, 0, -1, 0, 0, 2, 256}},
        {2276, {1, 4, 0, -1, 0, 0, 2, 256}},
        // Read by nothing: the constructor's values only.
        {2452, {0, -1, 0, -1, 0, 0, 0, 256}},
        {2592, {1, 1, 0, -1, 0, 0, 2, 256}},
    };
    for (auto const& c : cases)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(LegDefAt<int>(img, c.off + 4 * static_cast<std::size_t>(k)), c.f[k])
                << "record " << c.off << " field " << k * 4;
}

TEST(OptLegDefaults, UvRecordsHoldTheirDefaultsAndOnlyTheUvToolsMapByDefault) {
    OptLeg leg;
    std::vector<unsigned char> const img = LegDefImage(leg);
    // A record spans 48 bytes: two ints, a 16-byte cell slot at +8 with its value at +16, and
    // three doubles from +24. That is why 1840, 1888 and 1936 lie 48 apart. Only the record at 832
    // starts with its first int at 1.
    for (std::size_t rec : {656u, 832u, 1840u, 1888u, 1936u, 2624u, 2688u}) {
        EXPECT_EQ(LegDefAt<int>(img, rec), rec == 832u ? 1 : 0) << rec;
        EXPECT_EQ(LegDefAt<int>(img, rec + 4), 0) << rec;
        for (std::size_t k = 8; k < 16; ++k) EXPECT_EQ(img[rec + k], 0) << rec; // cell header
        EXPECT_EQ(LegDefAt<int>(img, rec + 16), 0) << rec;
        EXPECT_EQ(LegDefAt<int>(img, rec + 20), 0) << rec;
        EXPECT_EQ(LegDefAt<double>(img, rec + 24), 1.0) << rec;
        EXPECT_EQ(LegDefAt<double>(img, rec + 32), 1.0) << rec;
        EXPECT_EQ(LegDefAt<double>(img, rec + 40), 1.0) << rec;
    }
}

TEST(OptLegDefaults, DefaultOptionsLeavesReservedAndConstructorOnlyBytes) {
    OptLeg leg;
    unsigned char img[OptLeg::c_size];
    leg.WriteImage(img);
    // A stored block whose reserved bytes and constructor-only fields hold other values.
    std::memset(img + 300, 0x5A, 4);
    std::memset(img + 2964, 0x5A, 8);
    int const odd = 77;
    std::memcpy(img + 2452 + 8, &odd, 4);  // the unread record
    std::memcpy(img + 556 + 28, &odd, 4);  // a record's last field
    std::memcpy(img + 556 + 16, &odd, 4);  // a primitive page's unset folder
    std::memcpy(img + 1428 + 12, &odd, 4); // the clone page's primitive
    // The counterpart to the fields above: DefaultOptions must bring this one back to 1234 while
    // the others stay at 77.
    std::memcpy(img + 1556, &odd, 4);      // a setting
    // The altered bytes have to be in the block before the reset, or there would be nothing for
    // DefaultOptions to keep.
    leg.ReadImage(img, OptLeg::c_size);
    leg.DefaultOptions();
    std::vector<unsigned char> const after = LegDefImage(leg);
    EXPECT_EQ(after[300], 0x5A);
    EXPECT_EQ(after[2971], 0x5A);
    EXPECT_EQ(LegDefAt<int>(after, 2452 + 8), odd);
    EXPECT_EQ(LegDefAt<int>(after, 556 + 28), odd);
    EXPECT_EQ(LegDefAt<int>(after, 556 + 16), odd);
    EXPECT_EQ(LegDefAt<int>(after, 1428 + 12), odd);
    EXPECT_EQ(LegDefAt<int>(after, 1556), 1234);
}

TEST(OptLegDefaults, SanitizeBringsIndicesAndAmountsIntoTheirRanges) {
    // Out-of-range values are not all treated alike. At 1580 a stored 9 is cut to the upper limit
    // 5, but -4 becomes the default 2; the ratio at 1568 is cut to 0.0 or 1.0. The last two rows
    // are in range and must pass unchanged.
    struct {
        std::size_t off;
        bool dbl;
        double stored;
        double mended;
    } const cases[] = {
        {2048, false, 3, 0},  {2048, false, -1, 0}, {2104, false, 5, 1},    {2108, false, -1, 3},
        {1580, false, 9, 5},  {1580, false, -4, 2}, {1568, true, 2.5, 1.0}, {1568, true, -1, 0.0},
        {1556, false, -7, 0}, {2048, false, 2, 2},  {1580, false, 4, 4},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.off);
        OptLeg leg;
        if (c.dbl)
            leg.SetDouble(c.off, c.stored);
        else
            leg.SetInt32(c.off, static_cast<int>(c.stored));
        bool const changed = leg.Sanitize();
        // This also shows that the rest of a fresh block needs no mending: otherwise the in-range
        // rows would report a change.
        EXPECT_EQ(changed, c.stored != c.mended);
        EXPECT_EQ(c.dbl ? leg.Double(c.off) : leg.Int32(c.off), c.mended);
    }
    // A ratio that is not a number takes the default.
    OptLeg leg;
    // NaN compares false with both limits, so tests for below 0 or above 1 would not catch it.
    leg.SetDouble(1568, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(leg.Sanitize());
    EXPECT_EQ(leg.Double(1568), 0.1);
}

TEST(OptLegDefaults, UnterminatedDxfPathReadFromAFileBecomesEmpty) {
    OptLeg leg;
    unsigned char img[OptLeg::c_size];
    leg.WriteImage(img);
    // Fills all 260 path bytes, leaving no terminator inside the field.
    std::memset(img + 40, 'x', 260);
    leg.ReadImage(img, OptLeg::c_size);
    EXPECT_TRUE(leg.Sanitize());
    EXPECT_EQ(leg.DxfFolder()[0], '\0');
    EXPECT_EQ(leg.DxfFolder()[259], '\0');
}

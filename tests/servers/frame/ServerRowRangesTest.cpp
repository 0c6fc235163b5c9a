// The ranges of the numeric rows: each kind's own where a row names none, a row's own where it
// names one (an open end taking the kind's), a typed value beyond the range brought to its end
// with the panel's value corrected, and a warning naming the control and the end when the end
// is one of size; the same for a value handed to a row's own code.

#include "cell/HCell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "servers/frame/ToolServer.h"

#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

enum e_RangesTestTag : int { e_RgInt = 0, e_RgDbl = 1 };

HCell* RangesTool() {
    HCell* c = HCell::Create();
    c->AddTag("Int", new IntCell(5));
    c->AddTag("Dbl", new DblCell(0.5));
    c->Refresh();
    return c;
}

// The warnings the module gives, with their texts.
class RangesSysIO : public ScriptedSysIO {
public:
    std::vector<std::string> warnings;
    void MessageWarning(const char* text, const char* detail) override {
        warnings.push_back(std::string(text) + " / " + (detail != nullptr ? detail : ""));
    }
};

// Installs it as the module's services for the life of the object.
class RangesServices {
public:
    RangesServices() : m_saved(sys.m_obj) { sys.m_obj = &io; }
    ~RangesServices() { sys.m_obj = m_saved; }
    RangesServices(RangesServices const&) = delete;
    RangesServices& operator=(RangesServices const&) = delete;
    RangesSysIO io;

private:
    SysIO* m_saved;
};

constexpr double c_rg_pi = std::numbers::pi;
constexpr double c_rg_inf = std::numeric_limits<double>::infinity();
constexpr double c_rg_max = std::numeric_limits<double>::max();

ServerRow const c_rg_length = RowLength(1, "Width", AtTool(e_RgDbl));
ServerRow const c_rg_signed =
    RowLength(2, "Offset <shift>", AtTool(e_RgDbl)).Fold(ServerFold::Signed);
ServerRow const c_rg_abs = RowLength(3, "Size", AtTool(e_RgDbl)).Fold(ServerFold::Abs);
ServerRow const c_rg_share = RowPercent(4, "Ratio", AtTool(e_RgDbl));
ServerRow const c_rg_factor = RowPercent(5, "Factor", AtTool(e_RgDbl)).Fold(ServerFold::Signed);
ServerRow const c_rg_number = RowNumber(6, "Weight", AtTool(e_RgDbl));
ServerRow const c_rg_angle = RowAngle(7, "Angle", AtTool(e_RgDbl));
ServerRow const c_rg_slope = RowAngle(8, "Slope", AtTool(e_RgDbl)).Clamp(0.0, c_rg_pi / 2);
ServerRow const c_rg_open = RowAngle(9, "Threshold", AtTool(e_RgDbl)).Clamp(0.0, c_rg_inf);
ServerRow const c_rg_least = RowLength(10, "Tolerance", AtTool(e_RgDbl)).Clamp(0.001, c_rg_max);
ServerRow const c_rg_count = RowCount(11, "Count", AtTool(e_RgInt));
ServerRow const c_rg_ranged = RowCount(12, "Sides per Seg", AtTool(e_RgInt)).Range(2, 512);
ServerRow const c_rg_least_count = RowCount(13, "Edges", AtTool(e_RgInt)).Range(3);
ServerRow const c_rg_seed = RowCount(14, "Seed", AtTool(e_RgInt)).Range(0, c_row_any_seed);
ServerRow const c_rg_copies =
    RowCount(15, "Clone Count", AtTool(e_RgInt)).Range(1, c_row_copies_as_typed);

} // namespace

// Each kind's range where a row names none; a row's own where it names one, an open end of it
// (not finite, or the largest double) taking the kind's.
TEST(ServerRowRanges, EveryNumericKindHasARangeAndARowNamesItsOwn) {
    struct Case {
        ServerRow const* row;
        double lo, hi;
    } const cases[] = {
        {&c_rg_length, 0, 1e6},
        {&c_rg_signed, -1e6, 1e6},
        {&c_rg_abs, 0, 1e6},
        {&c_rg_share, 0, 1e6},
        {&c_rg_factor, -1e6, 1e6},
        {&c_rg_number, -1e6, 1e6},
        {&c_rg_angle, -20 * c_rg_pi, 20 * c_rg_pi},
        {&c_rg_slope, 0, c_rg_pi / 2},
        {&c_rg_open, 0, 20 * c_rg_pi},
        {&c_rg_least, 0.001, 1e6},
        {&c_rg_count, 0, 1e6},
        {&c_rg_ranged, 2, 512},
        {&c_rg_least_count, 3, 1e6},
        {&c_rg_seed, 0, INT_MAX},
        {&c_rg_copies, 1, INT_MAX},
    };
    for (Case const& c : cases) {
        ServerRowRange const r = ServerRowRangeOf(*c.row);
        EXPECT_DOUBLE_EQ(r.lo, c.lo) << c.row->label;
        EXPECT_DOUBLE_EQ(r.hi, c.hi) << c.row->label;
    }
    // Kinds without a number have no range.
    ServerRowRange const flag = ServerRowRangeOf(RowFlag(16, "Flag"));
    EXPECT_EQ(flag.lo, 0.0);
    EXPECT_EQ(flag.hi, 0.0);
    // The folds a server's own code calls keep to the kinds' ranges too.
    EXPECT_EQ(ServerFoldCount(INT_MAX, 1, 0), c_row_count_ceiling);
    EXPECT_EQ(ServerFoldCount(INT_MAX, 2, 512), 512);
    EXPECT_EQ(ServerFoldCount(-4, 1, 0), 1);
    double v = 1e308;
    EXPECT_TRUE(ServerFoldLength(v, ServerFold::Kind));
    EXPECT_EQ(v, c_typedLengthMax);
    v = -1e308;
    EXPECT_TRUE(ServerFoldLength(v, ServerFold::Signed));
    EXPECT_EQ(v, -c_typedLengthMax);
    v = -1e308;
    EXPECT_TRUE(ServerFoldLength(v, ServerFold::Abs));
    EXPECT_EQ(v, c_typedLengthMax);
}

// A typed value beyond its row's range is stored as the range's end and the panel shows it; the
// user is told once, by a warning naming the control and the end, where the end is one of size
// (the top, or a bottom below 0); a value raised to a floor of 0 or more is corrected without a
// word.
TEST(ServerRowRanges, AValueBeyondItsRangeIsStoredAtItsEndAndToldOnce) {
    struct Case {
        ServerRow const* row;
        double typed, stored;
        char const* told; // null: no warning
    } const cases[] = {
        {&c_rg_length, 1e308, 1e6, "Width takes at most 1000000 m: 1000000 m is set."},
        {&c_rg_length, 1e9, 1e6, "Width takes at most 1000000 m: 1000000 m is set."},
        {&c_rg_length, 1e6, 1e6, nullptr},
        {&c_rg_length, -1e308, 0, nullptr},
        {&c_rg_length, -1, 0, nullptr},
        {&c_rg_signed, -1e308, -1e6,
         "Offset <shift> takes at least -1000000 m: -1000000 m is set."},
        {&c_rg_signed, 1e9, 1e6, "Offset <shift> takes at most 1000000 m: 1000000 m is set."},
        {&c_rg_signed, -2.5, -2.5, nullptr},
        {&c_rg_abs, -1e9, 1e6, "Size takes at most 1000000 m: 1000000 m is set."},
        {&c_rg_abs, -3, 3, nullptr},
        {&c_rg_share, 1e308, 1e6, "Ratio takes at most 100000000 %: 100000000 % is set."},
        {&c_rg_share, -0.5, 0, nullptr},
        {&c_rg_factor, -1e9, -1e6, "Factor takes at least -100000000 %: -100000000 % is set."},
        {&c_rg_number, 1e308, 1e6, "Weight takes at most 1000000: 1000000 is set."},
        {&c_rg_angle, 1e9, 20 * c_rg_pi, "Angle takes at most 3600 degrees: 3600 degrees is set."},
        {&c_rg_angle, -1e308, -20 * c_rg_pi,
         "Angle takes at least -3600 degrees: -3600 degrees is set."},
        {&c_rg_angle, 7, 7, nullptr},
        {&c_rg_slope, 2, c_rg_pi / 2, "Slope takes at most 90 degrees: 90 degrees is set."},
        {&c_rg_slope, -1, 0, nullptr},
        {&c_rg_open, 1e308, 20 * c_rg_pi,
         "Threshold takes at most 3600 degrees: 3600 degrees is set."},
        {&c_rg_least, 0, 0.001, nullptr},
        {&c_rg_least, 1e308, 1e6, "Tolerance takes at most 1000000 m: 1000000 m is set."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.row->label) + " " + std::to_string(c.typed));
        RangesServices services;
        HCell* tool = RangesTool();
        double v = c.typed;
        EXPECT_TRUE(ServerRowSet(*c.row, tool, &v));
        EXPECT_DOUBLE_EQ(*static_cast<double*>(ServerRowGet(*c.row, tool)), c.stored);
        EXPECT_DOUBLE_EQ(v, c.stored);
        if (c.told == nullptr) {
            EXPECT_TRUE(services.io.warnings.empty());
        } else {
            ASSERT_EQ(services.io.warnings.size(), 1u);
            EXPECT_EQ(services.io.warnings[0], std::string("Value out of range! / ") + c.told);
        }
        // Storing what was stored again says nothing more.
        EXPECT_TRUE(ServerRowSet(*c.row, tool, &v));
        EXPECT_EQ(services.io.warnings.size(), c.told == nullptr ? 0u : 1u);
        delete tool;
    }
}

TEST(ServerRowRanges, ACountBeyondItsRangeIsStoredAtItsEndAndToldOnce) {
    struct Case {
        ServerRow const* row;
        int typed, stored;
        char const* told;
    } const cases[] = {
        {&c_rg_count, INT_MAX, 1000000, "Count takes at most 1000000: 1000000 is set."},
        {&c_rg_count, 1000000, 1000000, nullptr},
        {&c_rg_count, INT_MIN, 0, nullptr},
        {&c_rg_ranged, 600, 512, "Sides per Seg takes at most 512: 512 is set."},
        {&c_rg_ranged, 1, 2, nullptr},
        {&c_rg_least_count, 2000000, 1000000, "Edges takes at most 1000000: 1000000 is set."},
        {&c_rg_least_count, -1, 3, nullptr},
        {&c_rg_seed, INT_MAX, INT_MAX, nullptr},
        {&c_rg_seed, -1, 0, nullptr},
        {&c_rg_copies, INT_MAX, INT_MAX, nullptr},
        {&c_rg_copies, 0, 1, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.row->label) + " " + std::to_string(c.typed));
        RangesServices services;
        HCell* tool = RangesTool();
        int v = c.typed;
        EXPECT_TRUE(ServerRowSet(*c.row, tool, &v));
        EXPECT_EQ(*static_cast<int*>(ServerRowGet(*c.row, tool)), c.stored);
        EXPECT_EQ(v, c.stored);
        if (c.told == nullptr) {
            EXPECT_TRUE(services.io.warnings.empty());
        } else {
            ASSERT_EQ(services.io.warnings.size(), 1u);
            EXPECT_EQ(services.io.warnings[0], std::string("Value out of range! / ") + c.told);
        }
        delete tool;
    }
}

namespace {

// A record whose numbers its own code stores: it keeps what its set was handed.
struct st_RangesOwnData {
    HCell* tool = nullptr;
    st_ServerCodes codes;
    double length = 0;
    int count = 0;
    std::array<double, 3> position{};
};

bool RangesOwnSet(st_RangesOwnData& d, unsigned long id, void* value) {
    if (id == 0x8001) d.length = *static_cast<double*>(value);
    if (id == 0x8002) d.count = *static_cast<int*>(value);
    if (id == 0x8003)
        for (int i = 0; i < 3; ++i) d.position[std::size_t(i)] = static_cast<double*>(value)[i];
    return true;
}

constexpr auto c_ranges_own_rows =
    ServerRowsOf(RowLength(0x8001, "Radius").Fold(ServerFold::Signed),
                 RowCount(0x8002, "Point").Range(1), RowPosition(0x8003, "Center"));
constexpr ServerForm<st_RangesOwnData> c_ranges_own_form{c_ranges_own_rows, nullptr, &RangesOwnSet};

} // namespace

// A number, a count or a position that the server's own code stores is handed folded into its
// row's range, the panel's value corrected and the cut told, once for a position's three.
TEST(ServerRowRanges, OwnCodeIsHandedTheValueWithinItsRange) {
    RangesServices services;
    st_RangesOwnData d;
    double len = -1e308;
    EXPECT_EQ(c_ranges_own_form.Set(&d, 0x8001, &len), VH_XPSET_REFRESH);
    EXPECT_EQ(d.length, -1e6);
    EXPECT_EQ(len, -1e6);
    int count = INT_MAX;
    EXPECT_EQ(c_ranges_own_form.Set(&d, 0x8002, &count), VH_XPSET_REFRESH);
    EXPECT_EQ(d.count, 1000000);
    EXPECT_EQ(count, 1000000);
    double pos[3] = {1e308, 2.5, -1e9};
    EXPECT_EQ(c_ranges_own_form.Set(&d, 0x8003, pos), VH_XPSET_REFRESH);
    EXPECT_EQ(d.position, (std::array<double, 3>{1e6, 2.5, -1e6}));
    ASSERT_EQ(services.io.warnings.size(), 3u);
    EXPECT_EQ(services.io.warnings[0],
              "Value out of range! / Radius takes at least -1000000 m: -1000000 m is set.");
    EXPECT_EQ(services.io.warnings[1],
              "Value out of range! / Point takes at most 1000000: 1000000 is set.");
    EXPECT_EQ(services.io.warnings[2],
              "Value out of range! / Center takes at most 1000000 m: 1000000 m is set.");
    // A value within the range is handed as typed, without a word; one that is not finite is
    // left to the code, which refuses it.
    double inside = 3.25;
    EXPECT_EQ(c_ranges_own_form.Set(&d, 0x8001, &inside), VH_XPSET_REFRESH);
    EXPECT_EQ(d.length, 3.25);
    double nan = std::numeric_limits<double>::quiet_NaN();
    c_ranges_own_form.Set(&d, 0x8001, &nan);
    EXPECT_TRUE(std::isnan(d.length));
    EXPECT_EQ(services.io.warnings.size(), 3u);
}

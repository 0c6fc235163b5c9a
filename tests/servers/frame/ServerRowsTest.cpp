// The panel rows of the tool servers: each kind of typed value folded by its one rule (flags,
// choices, counts, lengths with their two exceptions, angles), stored through the tag's dirtying
// access, and the panel tables and the Get and Set a form makes from the rows.

#include "cell/HCell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "servers/frame/ToolServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

namespace {

// A stand-in core tool: one integer and one double tag per row kind under test.
enum e_RowsTestTag : int { e_TInt = 0, e_TDbl = 1 };

HCell* RowsTool(int i, double d) {
    HCell* c = HCell::Create();
    c->AddTag("Int", new IntCell(i));
    c->AddTag("Dbl", new DblCell(d));
    c->Refresh();
    return c;
}

char const* const c_rows_test_names[] = {"a", "b", "c", nullptr};

int RowsSetInt(ServerRow const& r, int typed, int start, int* echo = nullptr) {
    HCell* tool = RowsTool(start, 0.0);
    int v = typed;
    EXPECT_TRUE(ServerRowSet(r, tool, &v));
    EXPECT_TRUE(tool->TagM(e_TInt).GetM()->IsDirty() || tool->IsDirty());
    int const out = *static_cast<int*>(ServerRowGet(r, tool));
    if (echo != nullptr) *echo = v;
    delete tool;
    return out;
}

} // namespace

TEST(ServerRows, FlagsChoicesAndCountsFoldByTheirKind) {
    ServerRow const flag{1, "f", ServerKind::Flag, AtTool(e_TInt)};
    ServerRow const choice =
        ServerRow{2, "c", ServerKind::Choice, AtTool(e_TInt)}.Names(c_rows_test_names);
    ServerRow const stored = choice.Stores(5); // more values stored than named
    ServerRow const count = ServerRow{3, "n", ServerKind::Count, AtTool(e_TInt)}.Range(2, 512);
    ServerRow const open = ServerRow{4, "m", ServerKind::Count, AtTool(e_TInt)}.Range(1);
    struct Case {
        ServerRow const* row;
        int typed, want, echo;
    } const cases[] = {
        {&flag, 0, 0, 0},        {&flag, 7, 1, 7},
        {&flag, -3, 1, -3},      {&choice, 2, 2, 2},
        {&choice, 3, 0, 3},      {&choice, -1, 2, -1},
        {&choice, -7, 2, -7},    {&stored, 4, 4, 4},
        {&stored, -1, 4, -1},    {&count, 1, 2, 2},
        {&count, 600, 512, 512}, {&count, 40, 40, 40},
        {&open, -5, 1, 1},       {&open, 100000, 100000, 100000},
    };
    for (Case const& c : cases) {
        int echo = 0;
        EXPECT_EQ(RowsSetInt(*c.row, c.typed, 9, &echo), c.want) << c.row->label << " " << c.typed;
        // Only a count corrects the panel's value.
        EXPECT_EQ(echo, c.echo) << c.row->label << " " << c.typed;
    }
    EXPECT_EQ(ServerWrapChoice(5, 0), 0);
}

TEST(ServerRows, LengthsSharesAnglesAndNumbersFoldByTheirKind) {
    ServerRow const length{1, "l", ServerKind::Length, AtTool(e_TDbl)};
    ServerRow const signedLength = length.Fold(ServerFold::Signed);
    ServerRow const absLength = length.Fold(ServerFold::Abs);
    ServerRow const angle{2, "a", ServerKind::Angle, AtTool(e_TDbl)};
    ServerRow const share{3, "p", ServerKind::Percent, AtTool(e_TDbl)};
    ServerRow const number{4, "n", ServerKind::Number, AtTool(e_TDbl)};
    // A row's clamp follows its kind's rule: a clamped length is first at least 0.
    ServerRow const slope = angle.Clamp(0.0, 1.5);
    ServerRow const ratio = share.Clamp(0.0, 1.0);
    ServerRow const tolerance = length.Clamp(0.5, 10.0);
    ServerRow const wide = absLength.Clamp(1.0, 2.0);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        ServerRow const* row;
        double typed;
        bool taken;
        double want; // stored, and the panel's value afterwards
    } const cases[] = {
        {&length, 2.5, true, 2.5},         {&length, -1.0, true, 0.0},
        {&length, nan, false, 7.0},        {&length, inf, false, 7.0},
        {&signedLength, -1.5, true, -1.5}, {&absLength, -0.3, true, 0.3},
        {&angle, -2.0, true, -2.0},        {&angle, nan, false, 7.0},
        {&share, 0.4, true, 0.4},          {&share, -0.2, true, 0.0},
        {&number, -3.0, true, -3.0},       {&number, inf, false, 7.0},
        {&slope, 2.0, true, 1.5},          {&slope, -0.5, true, 0.0},
        {&slope, 0.7, true, 0.7},          {&slope, nan, false, 7.0},
        {&slope, -inf, false, 7.0},        {&ratio, 1.25, true, 1.0},
        {&ratio, -0.2, true, 0.0},         {&tolerance, 0.2, true, 0.5},
        {&tolerance, -4.0, true, 0.5},     {&tolerance, 12.0, true, 10.0},
        {&wide, -1.5, true, 1.5},          {&wide, -0.1, true, 1.0},
    };
    for (Case const& c : cases) {
        HCell* tool = RowsTool(0, 7.0);
        double v = c.typed;
        EXPECT_EQ(ServerRowSet(*c.row, tool, &v), c.taken) << c.row->label << " " << c.typed;
        EXPECT_EQ(*static_cast<double*>(ServerRowGet(*c.row, tool)), c.want) << c.typed;
        if (c.taken) {
            EXPECT_EQ(v, c.want);
        }
        delete tool;
    }
    // Nothing is stored without a value or a tag.
    HCell* tool = RowsTool(0, 7.0);
    EXPECT_FALSE(ServerRowSet(length, tool, nullptr));
    ServerRow const missing{5, "x", ServerKind::Length, AtTool(9)};
    double v = 1.0;
    EXPECT_FALSE(ServerRowSet(missing, tool, &v));
    EXPECT_EQ(ServerRowGet(missing, tool), nullptr);
    EXPECT_EQ(ServerRowGet(length, nullptr), nullptr);
    delete tool;
}

namespace {

struct st_RowsTestData {
    HCell* tool;
    st_ServerCodes codes;
    int own = 0;
    int refreshed = 0;
    bool shown = true;
};

bool RowsTestShown(void* inst) {
    return static_cast<st_RowsTestData*>(inst)->shown;
}
void RowsTestTaken(void* inst) {
    ++static_cast<st_RowsTestData*>(inst)->refreshed;
}
void* RowsTestGetOwn(st_RowsTestData& d, unsigned long id) {
    return id == 0x8003 ? &d.own : nullptr;
}
bool RowsTestSetOwn(st_RowsTestData& d, unsigned long id, void* value) {
    if (id != 0x8003) return false;
    d.own = *static_cast<int*>(value);
    return true;
}

constexpr auto c_rows_test_rows = ServerRowsOf(
    ServerRow{0x8001, "Choice", ServerKind::Choice, AtTool(e_TInt)}
        .Names(c_rows_test_names)
        .Then(&RowsTestTaken),
    ServerRow{0x8002, "Length", ServerKind::Length, AtTool(e_TDbl)}.When(&RowsTestShown),
    ServerRow{0x8003, "Own", ServerKind::Count}, c_server_chain_tail_rows);
constexpr ServerForm<st_RowsTestData> c_rows_test_form{c_rows_test_rows, &RowsTestGetOwn,
                                                       &RowsTestSetOwn};
// The same length, stored only while shown.
constexpr auto c_rows_shown_rows = ServerRowsOf(
    RowLength(0x8002, "Length", AtTool(e_TDbl)).When(&RowsTestShown).StoresWhenShown());
constexpr ServerForm<st_RowsTestData> c_rows_shown_form{c_rows_shown_rows};

} // namespace

TEST(ServerRows, TheFormServesTheRowsAndHandsOnTheRest) {
    st_RowsTestData d{RowsTool(0, 1.0), {}};
    int c = -1;
    EXPECT_EQ(c_rows_test_form.Set(&d, 0x8001, &c), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(c_rows_test_form.Get(&d, 0x8001)), 2);
    EXPECT_EQ(d.refreshed, 1);
    EXPECT_EQ(d.codes.test, VH_TEST_REBUILD);
    // A hidden row shows nothing but still stores; one that stores only while shown takes
    // nothing.
    d.shown = false;
    double len = 4.0;
    EXPECT_EQ(c_rows_test_form.Set(&d, 0x8002, &len), VH_XPSET_REFRESH);
    EXPECT_EQ(c_rows_test_form.Get(&d, 0x8002), nullptr);
    d.codes.test = 0;
    double other = 6.0;
    EXPECT_EQ(c_rows_shown_form.Set(&d, 0x8002, &other), VH_XPSET_IGNORED);
    EXPECT_EQ(d.codes.test, 0);
    d.shown = true;
    EXPECT_EQ(*static_cast<double*>(c_rows_test_form.Get(&d, 0x8002)), 4.0);
    // A stored row handed no value takes nothing and asks for no build.
    d.codes.test = 0;
    EXPECT_EQ(c_rows_test_form.Set(&d, 0x8002, nullptr), VH_XPSET_IGNORED);
    EXPECT_EQ(d.codes.test, 0);
    EXPECT_EQ(*static_cast<double*>(c_rows_test_form.Get(&d, 0x8002)), 4.0);
    int own = 12;
    EXPECT_EQ(c_rows_test_form.Set(&d, 0x8003, &own), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(c_rows_test_form.Get(&d, 0x8003)), 12);
    // An id nobody serves changes nothing.
    d.codes.test = 0;
    EXPECT_EQ(c_rows_test_form.Set(&d, 0x8099, &own), VH_XPSET_IGNORED);
    EXPECT_EQ(d.codes.test, 0);
    EXPECT_EQ(c_rows_test_form.Get(&d, 0x8099), nullptr);
    EXPECT_EQ(c_rows_test_form.Get(nullptr, 0x8001), nullptr);
    EXPECT_EQ(c_rows_test_form.Set(nullptr, 0x8001, &c), VH_XPSET_IGNORED);
    delete d.tool;
}

namespace {

// A record whose choices its own code stores: it keeps what its set was handed.
struct st_RowsOwnData {
    HCell* tool = nullptr;
    st_ServerCodes codes;
    int handed = 0;
    int entries = 4; // the entries the pop-up's count function lists for this instance
};

int RowsOwnCount(void* inst) {
    return static_cast<st_RowsOwnData*>(inst)->entries;
}
char const* RowsOwnName(void*, int) {
    return "";
}
bool RowsOwnSet(st_RowsOwnData& d, unsigned long, void* value) {
    d.handed = *static_cast<int*>(value);
    return true;
}

constexpr auto c_rows_own_rows = ServerRowsOf(
    RowChoice(0x8001, "Named").Names(c_rows_test_names), RowChoice(0x8002, "Stored").Stores(5),
    RowPop(0x8003, "Listed").Popup(&RowsOwnCount, &RowsOwnName),
    RowPop(0x8004, "Preset").Popup(&RowsOwnCount, &RowsOwnName).Fold(ServerFold::Entry),
    RowFlag(0x8005, "Switch"));
constexpr ServerForm<st_RowsOwnData> c_rows_own_form{c_rows_own_rows, nullptr, &RowsOwnSet};

} // namespace

// A choice that the server's own code stores is handed its entry folded by its row, as a stored
// choice is: wrapped into its names, its Stores or the entries its pop-up's function lists now;
// a row that passes the entry on (a preset manager checks it) hands it as chosen. A flag is
// handed 0 or 1.
TEST(ServerRows, AChoiceServedByCodeIsHandedItsEntryByItsRule) {
    struct Case {
        unsigned long id;
        int entries, typed, handed;
    } const cases[] = {
        {0x8001, 4, 1, 1},  {0x8001, 4, 3, 0},   {0x8001, 4, -1, 2}, {0x8002, 4, 7, 2},
        {0x8002, 4, -1, 4}, {0x8003, 4, 5, 1},   {0x8003, 4, -1, 3}, {0x8003, 2, 5, 1},
        {0x8003, 0, 5, 0},  {0x8004, 4, -7, -7}, {0x8004, 4, 9, 9},  {0x8005, 4, 2, 1},
        {0x8005, 4, -7, 1}, {0x8005, 4, 0, 0},
    };
    for (Case const& c : cases) {
        st_RowsOwnData d;
        d.entries = c.entries;
        int v = c.typed;
        EXPECT_EQ(c_rows_own_form.Set(&d, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(d.handed, c.handed) << std::hex << c.id << std::dec << " " << c.typed;
        // The panel's own value is left as entered.
        EXPECT_EQ(v, c.typed);
    }
    // The same fold for code that stores a choice it was handed elsewhere; without the instance
    // a pop-up counted by its function keeps the entry.
    EXPECT_EQ(ServerRowEntry(c_rows_own_rows[0], 5), 2);
    EXPECT_EQ(ServerRowEntry(c_rows_own_rows[2], 6), 6);
    st_RowsOwnData d;
    EXPECT_EQ(ServerRowEntry(c_rows_own_rows[2], 6, &d), 2);
}

TEST(ServerRows, TheTablesAreMadeFromTheRows) {
    static char const* const title = "Rows";
    ServerRowTables const t(c_rows_test_rows, {title, nullptr});
    ASSERT_EQ(t.ctl.size(), c_rows_test_rows.size() + 1);
    EXPECT_EQ(t.ctl[0].id, 0x8001u);
    EXPECT_EQ(std::string_view(t.ctl[0].controlClass), "iChoice");
    EXPECT_EQ(std::string_view(t.ctl[1].controlClass), "distance");
    EXPECT_EQ(std::string_view(t.ctl[3].label), "Distance");
    EXPECT_EQ(std::string_view(t.ctl[4].controlClass), "angle");
    EXPECT_EQ(t.ctl.back().id, 0u);
    // The data table carries integers for the choice and the count.
    EXPECT_EQ(std::string_view(t.cdata[0].dataType), "integer");
    EXPECT_EQ(std::string_view(t.cdata[2].dataType), "integer");
    // The names of the choice, the divider the chain block puts after its angle, then the
    // panel's title, then the end.
    ASSERT_EQ(t.hints.size(), 4u + 3u + 2u + 1u);
    EXPECT_EQ(t.hints[0], ServerHintWord(VH_XPHINT_NAMES));
    EXPECT_EQ(t.hints[1], ServerHintWord(0x8001));
    EXPECT_EQ(t.hints[2], ServerHintPtr(c_rows_test_names));
    EXPECT_EQ(t.hints[3], nullptr);
    EXPECT_EQ(t.hints[4], ServerHintWord(VH_XPHINT_GROUP_END));
    EXPECT_EQ(t.hints[5], ServerHintWord(e_CtlChainAngle));
    EXPECT_EQ(t.hints[6], nullptr);
    EXPECT_EQ(t.hints[7], ServerHintWord(VH_XPHINT_TITLE));
    EXPECT_EQ(t.hints[8], ServerHintPtr(title));
    EXPECT_EQ(t.hints.back(), nullptr);
}

int RowsPopCount(void*) {
    return 2;
}
char const* RowsPopName(void*, int index) {
    return index == 0 ? "x" : "y";
}
void RowsClick(XPanelId, int) {}
void RowsChange(XPanelId, unsigned long, unsigned long, int) {}

// Every hint of a control is on its row: pop-up and button functions, a choice as a row of
// buttons, a least value, and a divider after it; the dividers of all rows are one list, ahead
// of the panel's own hints (its title, its change function).
TEST(ServerRows, TheHintsOfAControlAreOnItsRow) {
    constexpr auto rows =
        ServerRowsOf(RowPop(0x8001, "Pop").Popup(&RowsPopCount, &RowsPopName).EndsGroup(),
                     RowChoice(0x8002, "Mode").Names(c_rows_test_names).Buttons(),
                     RowButton(0x8003, "Go").Click(&RowsClick).EndsGroup(),
                     RowCount(0x8004, "Count").Range(2).Least(2));
    static char const* const title = "T";
    std::vector<void*> const h = ServerRowHints(rows, {title, &RowsChange});
    std::vector<void*> const want = {ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                     ServerHintWord(0x8001),
                                     ServerHintFunc(&RowsPopCount),
                                     ServerHintFunc(&RowsPopName),
                                     ServerHintWord(VH_XPHINT_NAMES),
                                     ServerHintWord(0x8002),
                                     ServerHintPtr(c_rows_test_names),
                                     nullptr,
                                     ServerHintWord(VH_XPHINT_CHOICE_STYLE),
                                     ServerHintWord(0x8002),
                                     ServerHintWord(1),
                                     ServerHintWord(VH_XPHINT_BUTTON),
                                     ServerHintWord(0x8003),
                                     ServerHintFunc(&RowsClick),
                                     ServerHintWord(VH_XPHINT_MINIMUM),
                                     ServerHintWord(0x8004),
                                     ServerHintWord(2),
                                     ServerHintWord(VH_XPHINT_GROUP_END),
                                     ServerHintWord(0x8001),
                                     ServerHintWord(0x8003),
                                     nullptr,
                                     ServerHintWord(VH_XPHINT_TITLE),
                                     ServerHintPtr(title),
                                     ServerHintWord(VH_XPHINT_CHANGE_FUNC),
                                     ServerHintFunc(&RowsChange),
                                     nullptr};
    EXPECT_EQ(h, want);
}

// A path is a file-name control whose row hands its file dialog: the kind and the title.
TEST(ServerRows, APathRowHandsItsFileDialog) {
    static constexpr char const* title = "Pick a folder";
    constexpr auto rows =
        ServerRowsOf(RowOf(ServerKind::FileName, 0x8001, "Path", {}).FileRequest(2, title));
    std::vector<st_XPanelControl> const ctl = ServerRowControls(rows);
    ASSERT_EQ(ctl.size(), 2u);
    EXPECT_EQ(std::string_view(ctl[0].controlClass), "sFileName");
    std::vector<void*> const want = {ServerHintWord(VH_XPHINT_FILE_REQUEST),
                                     ServerHintWord(0x8001),
                                     ServerHintWord(2),
                                     ServerHintPtr(title),
                                     nullptr,
                                     nullptr,
                                     nullptr};
    EXPECT_EQ(ServerRowHints(rows), want);
}

void RowsDraw(XPanelId, unsigned long, XPanelDrawAreaId, int, int) {}
void RowsAreaClick(XPanelId, unsigned long, int, int, XPanelDrawAreaId, int) {}

// A block of rows as a kit hands it out, which panels include and add their own hints to.
constexpr std::array<ServerRow, 3> c_rows_test_block{{
    RowButton(0x8010, "Close"),
    RowButton(0x8011, "Delete").EndsGroup(),
    RowCount(0x8012, "Rows").Range(1),
}};

// A panel names a row of a kit's block by its id and adds hints to it; the row keeps its own,
// and the hints land on that row only, so that its control has all of them in one place.
TEST(ServerRows, APanelAddsItsHintsToARowOfAKitBlock) {
    constexpr auto rows = ServerRowsOf(RowFlag(0x8001, "On"), c_rows_test_block,
                                       OnRow(0x8010).Click(&RowsClick).EndsGroup(),
                                       OnRow(0x8011).Click(&RowsClick), OnRow(0x8012).Least(1));
    static_assert(rows.size() == 4, "an added hint is no row of its own");
    EXPECT_EQ(rows[1].click, &RowsClick);
    EXPECT_TRUE(rows[1].endsGroup);
    // The block's divider stays; the label, kind and range are the block's.
    EXPECT_EQ(rows[2].click, &RowsClick);
    EXPECT_TRUE(rows[2].endsGroup);
    EXPECT_EQ(std::string_view(rows[2].label), "Delete");
    EXPECT_TRUE(rows[3].hasLeast);
    EXPECT_EQ(rows[3].least, 1);
    EXPECT_EQ(rows[3].lo, 1);
    // The block itself is not changed for the other panels that include it.
    EXPECT_EQ(c_rows_test_block[0].click, nullptr);
    EXPECT_FALSE(c_rows_test_block[0].endsGroup);
    EXPECT_FALSE(rows[0].endsGroup);
    EXPECT_EQ(rows[0].click, nullptr);
}

// A drawn area's hints: its draw and click functions, then its style, which a style of 0 (the
// host's own) leaves out.
TEST(ServerRows, ADrawnAreaGivesItsFunctionsAndItsStyle) {
    constexpr auto rows = ServerRowsOf(
        RowOf(ServerKind::Thumbnail, 0x8510, "dThumbnail", {}).Area(&RowsDraw, &RowsAreaClick, -8),
        RowOf(ServerKind::Thumbnail, 0x8511, "dThumbnail", {}).Area(&RowsDraw, &RowsAreaClick, 0));
    std::vector<void*> const h = ServerRowHints(rows);
    std::vector<void*> const want = {ServerHintWord(VH_XPHINT_DRAW_FUNC),
                                     ServerHintWord(0x8510),
                                     ServerHintFunc(&RowsDraw),
                                     ServerHintWord(VH_XPHINT_CLICK_FUNC),
                                     ServerHintWord(0x8510),
                                     ServerHintFunc(&RowsAreaClick),
                                     nullptr,
                                     ServerHintWord(VH_XPHINT_AREA_STYLE),
                                     ServerHintWord(0x8510),
                                     nullptr,
                                     ServerHintWord(static_cast<unsigned long>(-8L)),
                                     ServerHintWord(VH_XPHINT_DRAW_FUNC),
                                     ServerHintWord(0x8511),
                                     ServerHintFunc(&RowsDraw),
                                     ServerHintWord(VH_XPHINT_CLICK_FUNC),
                                     ServerHintWord(0x8511),
                                     ServerHintFunc(&RowsAreaClick),
                                     nullptr,
                                     nullptr};
    EXPECT_EQ(h, want);
}

TEST(ServerRows, ANumberOutsideItsSoundRangeIsRefusedNotFolded) {
    ServerRow const radius = RowLength(1, "Radius", AtTool(e_TDbl)).MoreThan(0.0);
    ServerRow const least = RowLength(2, "Size", AtTool(e_TDbl)).AtLeast(1e-5);
    ServerRow const weight = RowNumber(3, "Weight", AtTool(e_TDbl)).MoreThan(0.0).AtMost(1e4);
    ServerRow const spread = RowPercent(4, "Spread", AtTool(e_TDbl)).LessThan(1.0);
    ServerRow const thick =
        RowLength(5, "Thickness", AtTool(e_TDbl)).Fold(ServerFold::Signed).NotZero();
    ServerRow const width =
        RowLength(6, "Width", AtTool(e_TDbl)).Fold(ServerFold::Abs).MoreThan(0.0);
    ServerRow const slope =
        RowAngle(7, "Slope", AtTool(e_TDbl)).Clamp(0.0, std::numbers::pi / 2).MoreThan(0.0);
    ServerRow const side = RowLength(9, "Side", AtTool(e_TDbl)).Sized();
    ServerRow const scale = RowPercent(10, "Scale", AtTool(e_TDbl)).Sized();
    ServerRow const high =
        RowLength(11, "High", AtTool(e_TDbl)).Fold(ServerFold::Signed).SizedEitherWay();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        ServerRow const* row;
        double typed;
        bool taken;
        double want;      // stored, and the panel's value afterwards (7: the stored one kept)
        char const* told; // the refusal's text ("" for none)
    } const cases[] = {
        {&radius, 0.5, true, 0.5, ""},
        {&radius, 0.0, false, 7.0, "Radius must be more than 0: 0 is not taken."},
        // By the kind's rule -1 would be stored as 0, which the row refuses.
        {&radius, -1.0, false, 7.0, "Radius must be more than 0: -1 is not taken."},
        {&radius, nan, false, 7.0, ""},
        {&least, 1e-5, true, 1e-5, ""},
        {&least, 9e-6, false, 7.0, "Size must be at least 1e-05: 9e-06 is not taken."},
        {&weight, 1e4, true, 1e4, ""},
        {&weight, 1e308, false, 7.0,
         "Weight must be more than 0 and at most 10000: 1e+308 is not taken."},
        {&weight, -2.0, false, 7.0,
         "Weight must be more than 0 and at most 10000: -2 is not taken."},
        {&spread, 0.99, true, 0.99, ""},
        {&spread, 1.5, false, 7.0, "Spread must be less than 100%: 150% is not taken."},
        {&thick, -0.1, true, -0.1, ""},
        {&thick, 0.0, false, 7.0, "Thickness must not be 0: 0 is not taken."},
        {&width, -2.0, true, 2.0, ""},
        {&width, 0.0, false, 7.0, "Width must be more than 0: 0 is not taken."},
        {&slope, 2.0, true, std::numbers::pi / 2, ""},
        {&slope, -0.5, false, 7.0,
         "Slope must be more than 0 degrees: -28.6479 degrees is not taken."},
        // A size: the builders' least size and more; a negative value, which the kind's rule
        // would bring to 0, refused with the rule as typed, and so are 1e-300 and 0.
        {&side, 1e-5, true, 1e-5, ""},
        {&side, 2.5, true, 2.5, ""},
        {&side, 1e-300, false, 7.0, "Side must be at least 1e-05: 1e-300 is not taken."},
        {&side, 0.0, false, 7.0, "Side must be at least 1e-05: 0 is not taken."},
        {&side, -0.02, false, 7.0, "Side must be at least 1e-05: -0.02 is not taken."},
        {&scale, 1e-5, true, 1e-5, ""},
        {&scale, 1e-10, false, 7.0, "Scale must be at least 0.001%: 1e-08% is not taken."},
        // A signed size keeps its sign, but not a size nearer 0 than the least.
        {&high, -0.5, true, -0.5, ""},
        {&high, 1e-5, true, 1e-5, ""},
        {&high, -1e-300, false, 7.0,
         "High must be at least 1e-05 or at most -1e-05: -1e-300 is not taken."},
        {&high, 0.0, false, 7.0, "High must be at least 1e-05 or at most -1e-05: 0 is not taken."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.row->label) + " " + std::to_string(c.typed));
        HCell* tool = RowsTool(0, 7.0);
        double v = c.typed;
        EXPECT_EQ(ServerRowSet(*c.row, tool, &v), c.taken);
        EXPECT_EQ(*static_cast<double*>(ServerRowGet(*c.row, tool)), c.want);
        // A refused value shows the stored one again; one that is not finite stays as typed.
        if (std::isfinite(c.typed)) {
            EXPECT_EQ(v, c.want);
        }
        if (*c.told != 0) {
            EXPECT_EQ(ServerRowRefusal(*c.row, c.typed), c.told);
        }
        double folded = c.typed;
        EXPECT_EQ(ServerRowFold(*c.row, folded), c.taken);
        delete tool;
    }
    // A row that refuses nothing has nothing to tell.
    EXPECT_EQ(ServerRowRefusal(RowLength(8, "Any"), 0.0), "");
}

// A message names a control as its panel shows it and a script sets it: the full label, key
// hint and all, and the place among the panel's rows of the same label where it repeats, while
// the frame serves those rows.
TEST(ServerRows, AMessageNamesTheControlAsAScriptSetsIt) {
    constexpr auto rows = ServerRowsOf(
        RowCount(1, "Count", AtTool(e_TInt)), RowLength(2, "Width <shift>", AtTool(e_TDbl)),
        RowLength(3, "Width", AtTool(e_TDbl)).Sized(), RowCount(4, "Count", AtTool(e_TInt)),
        RowLength(5, "", AtTool(e_TDbl)).Sized());
    // Outside a panel's service only the label is known.
    EXPECT_EQ(ServerRowName(rows[3]), "Count");
    {
        ServerRowsServed const served(rows);
        EXPECT_EQ(ServerRowName(rows[0]), "Count#1");
        EXPECT_EQ(ServerRowName(rows[3]), "Count#2");
        EXPECT_EQ(ServerRowName(rows[1]), "Width <shift>");
        EXPECT_EQ(ServerRowName(rows[2]), "Width");
        EXPECT_EQ(ServerRowQuoted(rows[3]), "\"Count#2\"");
        EXPECT_EQ(ServerRowRefusal(rows[2], -1), "Width must be at least 1e-05: -1 is not taken.");
        EXPECT_EQ(ServerRowRefusal(rows[4], 0),
                  "The value must be at least 1e-05: 0 is not taken.");
        // A copy of a row (a kit's) is found by its id.
        ServerRow const copy = rows[3];
        EXPECT_EQ(ServerRowName(copy), "Count#2");
    }
    EXPECT_EQ(ServerRowName(rows[0]), "Count");
}

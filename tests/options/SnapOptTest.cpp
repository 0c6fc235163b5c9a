/*
 * Exercises the snap option set both as a table of tags and as a live object: its defaults and
 * name lookup, the values Refresh links together, the buttons it informs, and its reset and stored
 * form. The tests write through TagM with IntDirt or GetDirt, call Refresh to let the set react,
 * then read the outcome with IntAt, DblAt or a recording button. The cell table is shared by the
 * whole process, so the fixture builds it before each test and frees it after the test's local
 * sets and buttons are gone.
 */
#include "options/SnapOpt.h"
#include "base/MemBlock.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/OptionCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// The table has to be allocated before the two registrations can fill it.
class SnapOptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// A button that records what the snap option set told it.
class SnapOptTestButton : public HCell {
public:
    int m_calls = 0;
    bool m_enabled = false;
    // The key is compared before the cast because static_cast checks nothing. Repeats of the same
    // state are counted too, so m_calls can tell a button told "off" from one never told, which
    // m_enabled, starting as false, cannot.
    SSlave<Cell> Processing(Cell const& message) override {
        if (message.CellSKey() == SnapOpt_ButtonEnable::c_skey) {
            ++m_calls;
            m_enabled = static_cast<SnapOpt_ButtonEnable const&>(message).m_enabled;
        }
        return SSlave<Cell>();
    }
};

// The pointer from IntDirt is used unchecked, so the tag must hold an integer value; the grid unit
// and the angle are written through GetDirt instead.
void SnapOptSetInt(SnapOpt& o, int tag, int value) {
    *o.TagM(tag).IntDirt() = value;
}

} // namespace

TEST_F(SnapOptTest, HoldsTheTwentySevenTagsInOrderWithTheirDefaults) {
    // Made through the registry rather than with a constructor, which also shows that the class is
    // registered under its key.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(SnapOpt::c_skey));
    ASSERT_NE(made, nullptr);
    SnapOpt& o = static_cast<SnapOpt&>(*made);
    ASSERT_EQ(o.TagCount(), 27);
    // A row's position is its tag index, so reordering rows or tags breaks the test. The zeros in
    // the DistCell and AngleCell rows are not compared; those two defaults are checked as doubles
    // after the loop.
    struct {
        char const* name;
        unsigned long long key;
        int value;
    } const ints[] = {{"SnapPix", IntCell::c_skey, 8},
                      {"GripPix", IntCell::c_skey, 10},
                      {"SelPix", IntCell::c_skey, 5},
                      {"DeltaSens", IntCell::c_skey, 1},
                      {"DeltaWeightPrec", IntCell::c_skey, 2},
                      {"DeltaAnglePrec", IntCell::c_skey, 0},
                      {"Hover", IntCell::c_skey, 1},
                      {"Mode", ec_UcsMode::c_skey, 1},
                      {"Corner", ec_Corn4::c_skey, 0},
                      {"UcsRul", IntCell::c_skey, 0},
                      {"Grid", IntCell::c_skey, 0},
                      {"GridUnit", DistCell::c_skey, 0},
                      {"ShowGrid", IntCell::c_skey, 0},
                      {"AngleCtrl", IntCell::c_skey, 0},
                      {"AngleVal", AngleCell::c_skey, 0},
                      {"AngleMode", ec_SnapAngle::c_skey, 1},
                      {"Surf", IntCell::c_skey, 1},
                      {"Edg", IntCell::c_skey, 1},
                      {"Pnt", IntCell::c_skey, 1},
                      {"Perp", IntCell::c_skey, 0},
                      {"Tan", IntCell::c_skey, 0},
                      {"Int", IntCell::c_skey, 0},
                      {"Pivot", IntCell::c_skey, 0},
                      {"Cent", IntCell::c_skey, 0},
                      {"Rul", IntCell::c_skey, 0},
                      {"RulDiv", IntCell::c_skey, 2},
                      {"OGLButt", IntCell::c_skey, 1}};
    for (int i = 0; i < 27; ++i) {
        SCOPED_TRACE(ints[i].name);
        EXPECT_STREQ(o.TagC(i).m_name.Str(), ints[i].name);
        ASSERT_NE(o.TagC(i).Get(), nullptr);
        EXPECT_EQ(o.TagC(i).Get()->CellSKey(), ints[i].key);
        if (ints[i].key != DistCell::c_skey && ints[i].key != AngleCell::c_skey) {
            EXPECT_EQ(o.IntAt(i), ints[i].value);
        }
        // Looking the name up must lead back to the same index.
        EXPECT_EQ(SnapOpt::FindTagName(ints[i].name), i);
    }
    EXPECT_EQ(o.DblAt(SnapOpt::e_GridUnit), 0.2);
    EXPECT_EQ(o.DblAt(SnapOpt::e_AngleVal), std::numbers::pi / 4.0);
    EXPECT_EQ(SnapOpt::FindTagName("Nope"), -1);
    EXPECT_EQ(SnapOpt::FindTagName(nullptr), -1);
    // Only the corner carries the option flag.
    EXPECT_TRUE(static_cast<Tag const&>(o.TagC(SnapOpt::e_Corner)).IsOptTag());
    EXPECT_FALSE(static_cast<Tag const&>(o.TagC(SnapOpt::e_Mode)).IsOptTag());
    // The blanks belong to the label. Index 2 is also the mode that sets the angle to pi/6, which
    // is 30 degrees.
    EXPECT_STREQ(SnapOpt::s_snap_angle_mode[2], " 30 ");
    EXPECT_STREQ(SnapOpt::s_ucs_mode[1], "Auto<A>");
}

TEST_F(SnapOptTest, AngleModeSetsTheAngleAndATypedAngleMakesTheModeUser) {
    SnapOpt o;
    // Settles the new set, so that the mode is the only change made before the next Refresh.
    o.Refresh();
    SnapOptSetInt(o, SnapOpt::e_AngleMode, 2);
    o.Refresh();
    EXPECT_DOUBLE_EQ(o.DblAt(SnapOpt::e_AngleVal), std::numbers::pi / 6.0);
    // A dirty angle is what turns the mode to user further down, so an angle derived from the mode
    // has to end up clean.
    EXPECT_FALSE(o.TagC(SnapOpt::e_AngleVal).IsDirty());

    // Acts as a typed angle: GetDirt marks the tag and Ini stores the value. Refresh then moves
    // the mode from 2 to 4 and keeps 0.3.
    static_cast<AngleCell*>(o.TagM(SnapOpt::e_AngleVal).GetDirt())->Ini(0.3);
    o.Refresh();
    EXPECT_EQ(o.IntAt(SnapOpt::e_AngleMode), 4);
    EXPECT_EQ(o.DblAt(SnapOpt::e_AngleVal), 0.3);

    // "user" leaves the angle.
    SnapOptSetInt(o, SnapOpt::e_AngleMode, 4);
    o.Refresh();
    EXPECT_EQ(o.DblAt(SnapOpt::e_AngleVal), 0.3);
    // Leaving user mode overwrites the typed angle: mode 3 gives pi/18, which is 10 degrees.
    SnapOptSetInt(o, SnapOpt::e_AngleMode, 3);
    o.Refresh();
    EXPECT_DOUBLE_EQ(o.DblAt(SnapOpt::e_AngleVal), std::numbers::pi / 18.0);
}

TEST_F(SnapOptTest, ButtonsFollowTheEdgeAndSurfaceSwitches) {
    SnapOpt o;
    SnapOptTestButton perp, inter, cent, edg;
    // The set links to the buttons and does not copy them, so the messages arrive in the locals
    // read below.
    o.m_buttons[SnapOpt::e_PerpBut] = perp;
    o.m_buttons[SnapOpt::e_IntBut] = inter;
    o.m_buttons[SnapOpt::e_CentBut] = cent;
    o.m_buttons[SnapOpt::e_EdgBut] = edg;

    // Both switches default to 1, so each has to be turned off to see all four buttons disabled.
    SnapOptSetInt(o, SnapOpt::e_Edg, 0);
    SnapOptSetInt(o, SnapOpt::e_Surf, 0);
    o.Refresh();
    EXPECT_FALSE(perp.m_enabled);
    EXPECT_FALSE(inter.m_enabled);
    EXPECT_FALSE(cent.m_enabled);
    EXPECT_FALSE(edg.m_enabled);

    // The surface switch alone is enough for perp, inter and cent, while edg stays off with the
    // edge switch still at 0.
    SnapOptSetInt(o, SnapOpt::e_Surf, 1);
    o.Refresh();
    EXPECT_TRUE(perp.m_enabled);
    EXPECT_TRUE(inter.m_enabled);
    EXPECT_TRUE(cent.m_enabled);
    EXPECT_FALSE(edg.m_enabled);
    // One message for each Refresh that had a change to report: the first with both switches off,
    // the second with the surface on.
    EXPECT_EQ(perp.m_calls, 2);

    // A clean set tells nothing; empty links are fine.
    o.Refresh();
    EXPECT_EQ(perp.m_calls, 2);
    SnapOpt bare;
    bare.Refresh();
    EXPECT_TRUE(bare.IsUcs());
}

TEST_F(SnapOptTest, DefaultTagsRestoresEveryValueAndStreamRoundTrips) {
    SnapOpt o;
    // IntDirt answers null for a tag without an integer, hence the test before writing. 77 differs
    // from every integer default, so a value that was not restored shows up.
    for (int i = 0; i < SnapOpt::e_TagCount; ++i)
        if (int* slot = o.TagM(i).IntDirt()) *slot = 77;
    static_cast<DistCell*>(o.TagM(SnapOpt::e_GridUnit).GetDirt())->Ini(9.0);
    o.Refresh();

    MemBlock stream;
    MemBlockW w(stream);
    ASSERT_TRUE(o.Export(w));
    SnapOpt back;
    MemBlockR r(stream);
    ASSERT_TRUE(back.Import(r, 2023.0));
    // Compared with what o holds rather than with 77, since Refresh may have adjusted linked
    // values before the export.
    for (int i = 0; i < SnapOpt::e_TagCount; ++i) EXPECT_EQ(back.IntAt(i), o.IntAt(i)) << i;
    EXPECT_EQ(back.DblAt(SnapOpt::e_GridUnit), 9.0);

    SnapOpt fresh;
    o.DefaultTags();
    for (int i = 0; i < SnapOpt::e_TagCount; ++i) {
        EXPECT_EQ(o.IntAt(i), fresh.IntAt(i)) << i;
        // The reset marks each tag, so the next Refresh treats the whole set as changed.
        EXPECT_TRUE(o.TagC(i).IsDirty()) << i;
    }
    EXPECT_EQ(o.DblAt(SnapOpt::e_GridUnit), 0.2);
}

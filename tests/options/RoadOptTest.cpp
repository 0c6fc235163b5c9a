// The road option set's lane table and its accessors.

#include "options/RoadOpt.h"
#include "base/MemBlock.h"
#include "cell/RegisterAllCells.h"
#include "options/OptionSetCells.h"
#include "options/RoadLanesCell.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Builds the cell table anew for each test. Only the option set cells are registered on top of the
// common ones, as no options tree is made here.
class RoadOptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionSetCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// A road tool as the accessors see it.
class RoadOptTool : public RoadLaneEditor {
public:
    // Public and changeable, so that a test can switch consent and colour between two calls on the
    // same tool. The initial state allows editing and selects lane entry 0.
    bool edit = true;
    int colour = 0;
    bool IsLaneEdit() const override { return edit; }
    int SketchColor() const override { return colour; }
};

// Dereferences the lane cell unchecked, so the set must have its RoadLanes tag. The reference
// points into the set and must not outlive it.
Container<RoadLane> const& RoadOptLanes(RoadOpt const& opt) {
    return opt.LanesC()->Val();
}

TEST_F(RoadOptTest, ThirteenLanesOfOneLaneAndAFifthWide) {
    RoadOpt opt;
    ASSERT_NE(opt.LanesC(), nullptr);
    Container<RoadLane> const& lanes = RoadOptLanes(opt);
    ASSERT_EQ(lanes.Length(), 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(lanes[i]->m_count, 1);
        // Compared exactly: the entry has to hold the same double as the literal 0.2.
        EXPECT_EQ(lanes[i]->m_side, 0.2);
    }
    // The container's Reset leaves no lane at all.
    RoadLanesCell cell;
    // Resetting the cell empties it instead of restoring the 13 lanes, which is why the set's own
    // reset has to leave this tag alone.
    cell.Reset();
    EXPECT_EQ(cell.Val().Length(), 0);
}

TEST_F(RoadOptTest, ReadsNeedTheSwitchAndTheToolsConsent) {
    RoadOpt opt;
    RoadOptTool tool;
    tool.colour = 5;
    // Both switches start off.
    EXPECT_EQ(opt.GetLaneMP(tool), nullptr);
    EXPECT_EQ(opt.GetSLaneMP(tool), nullptr);
    ASSERT_TRUE(OptSetSetInt(opt, RoadOpt::e_LanesBool, 1));
    int* count = opt.GetLaneMP(tool);
    ASSERT_NE(count, nullptr);
    // Compares addresses, not values: the accessor hands out a pointer into the set's own table,
    // at the index given by the tool's colour, so writing through it changes the set.
    EXPECT_EQ(count, &opt.LanesM()->ValM()[5]->m_count);
    // The two switches are independent; turning on the lane counts does not open the side widths.
    EXPECT_EQ(opt.GetSLaneMP(tool), nullptr);
    ASSERT_TRUE(OptSetSetInt(opt, RoadOpt::e_SLanesBool, 1));
    EXPECT_EQ(opt.GetSLaneMP(tool), &opt.LanesM()->ValM()[5]->m_side);
    tool.edit = false;
    // Both switches are still on, so the null can only come from the tool's refusal.
    EXPECT_EQ(opt.GetLaneMP(tool), nullptr);
    EXPECT_EQ(opt.GetSLaneMP(tool), nullptr);
    // The sketch colour "none" and colours beyond the table have no entry.
    tool.edit = true;
    // Consent is back on, so only the colour can cause the null. Valid indices run from 0 to 12,
    // which makes 13 the first one past the end.
    for (int colour : {13, -1, 1000}) {
        tool.colour = colour;
        EXPECT_EQ(opt.GetLaneMP(tool), nullptr) << colour;
        EXPECT_EQ(opt.GetSLaneMP(tool), nullptr) << colour;
    }
}

TEST_F(RoadOptTest, WritesGoToOneColourOrToAll) {
    struct Case {
        int editAllSketch;
        int count;
        double width;
        int wantCount;
        double wantWidth;
        // True when only the entry of the tool's colour may change, false when all 13 must.
        bool onlyColour;
    };
    // A 0 in the first column writes all lanes, a 1 only the lane of the tool's colour. In the
    // second row entry 7 becomes 3 and 0.5 while the others keep 1 and 0.2. Negative counts and
    // widths are stored as 0, and so is a width that is not a number.
    Case const cases[] = {
        {0, 3, 0.5, 3, 0.5, false},
        {1, 3, 0.5, 3, 0.5, true},
        {0, -2, -0.5, 0, 0.0, false},
        {1, -2, std::numeric_limits<double>::quiet_NaN(), 0, 0.0, true},
    };
    for (Case const& c : cases) {
        RoadOpt opt;
        RoadOptTool tool;
        tool.colour = 7;
        ASSERT_TRUE(OptSetSetInt(opt, RoadOpt::e_EditAllSketch, c.editAllSketch));
        // Clears the dirty marks left by setting the switch, so that the marks checked below come
        // from SetLane.
        opt.Refresh();
        // LanesBool is still off here: writing does not depend on the switch that GetLaneMP needs.
        opt.SetLane(tool, c.count);
        EXPECT_TRUE(opt.IsDirty());
        EXPECT_TRUE(opt.TagC(RoadOpt::e_RoadLanes).IsDirty());
        opt.SetSLane(tool, c.width);
        Container<RoadLane> const& lanes = RoadOptLanes(opt);
        for (int i = 0; i < lanes.Length(); ++i) {
            bool const written = !c.onlyColour || i == 7;
            // Entries that were not to be written must still hold the initial 1, and 0.2 for the
            // width.
            EXPECT_EQ(lanes[i]->m_count, written ? c.wantCount : 1) << i;
            EXPECT_EQ(lanes[i]->m_side, written ? c.wantWidth : 0.2) << i;
        }
    }
    // With one colour to write and the colour "none", nothing is written.
    RoadOpt opt;
    RoadOptTool tool;
    tool.colour = 13;
    ASSERT_TRUE(OptSetSetInt(opt, RoadOpt::e_EditAllSketch, 1));
    opt.SetLane(tool, 9);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(RoadOptLanes(opt)[i]->m_count, 1);
}

TEST_F(RoadOptTest, LaneValuesSurviveTheStoredFormAndTheReset) {
    RoadOpt opt;
    RoadOptTool tool;
    tool.colour = 2;
    // EditAllSketch is initially 0, so this writes all lanes although the colour is 2. That is why
    // entries 12 and 0 can be checked for the same values below.
    opt.SetLane(tool, 4);
    opt.SetSLane(tool, 0.75);
    // Differs from the initial 1, so the later check can tell that the reset really ran on this
    // tag.
    ASSERT_TRUE(OptSetSetInt(opt, RoadOpt::e_Axis, 3));
    MemBlock stream(16);
    MemBlockW out(stream);
    ASSERT_TRUE(opt.Export(out));
    RoadOpt read;
    MemBlockR in(stream);
    ASSERT_TRUE(read.Import(in, c_cell_data_version));
    EXPECT_TRUE(read.LanesC()->IsEqual(*opt.LanesC()));
    EXPECT_EQ(RoadOptLanes(read)[12]->m_count, 4);
    EXPECT_EQ(RoadOptLanes(read)[12]->m_side, 0.75);
    // The reset brings the other tags back and leaves the lanes as the user set them.
    read.DefaultTags();
    // The -1 passed in is neither the stored 3 nor the expected 1, so it cannot pass for the reset
    // value.
    EXPECT_EQ(OptSetInt(read, RoadOpt::e_Axis, -1), 1);
    EXPECT_EQ(RoadOptLanes(read)[0]->m_count, 4);
    EXPECT_EQ(RoadOptLanes(read)[0]->m_side, 0.75);
    EXPECT_EQ(read.DataVer(), 2020.0);
}

TEST_F(RoadOptTest, DamagedLaneTablesLeaveNoEntryToIndex) {
    RoadLanesCell lanes;
    MemBlock stream(16);
    MemBlockW out(stream);
    ASSERT_TRUE(lanes.Export(out));
    // The slot count claims more lanes than the bytes can hold.
    MemBlock bad(16);
    MemBlockW w(bad);
    // Claims 1073741824 slots, while only a single byte follows the count.
    int const count = 1 << 30;
    w.WriteNextRaw(&count, sizeof(count));
    unsigned char const present = 1;
    w.WriteNextRaw(&present, 1);
    RoadLanesCell read;
    MemBlockR in(bad);
    EXPECT_FALSE(read.Import(in, c_cell_data_version));
    // After the refused import the table is empty, with no partly read lanes left to index.
    EXPECT_EQ(read.Val().Length(), 0);
    // The accessors find no entry in an empty table and write nothing.
    RoadOpt opt;
    opt.LanesM()->Reset();
    RoadOptTool tool;
    // With the switch on and the tool willing, the null below can only be due to the empty table.
    ASSERT_TRUE(OptSetSetInt(opt, RoadOpt::e_LanesBool, 1));
    EXPECT_EQ(opt.GetLaneMP(tool), nullptr);
    opt.SetLane(tool, 3);
    // A write changes existing entries only; it does not grow the table.
    EXPECT_EQ(opt.LanesC()->Val().Length(), 0);
}

} // namespace

// The own operations of the NURBS edit, offset and round option sets and the resets the tools
// rely on: the join threshold, the refine constructor, the freeze presets, the side-dependent
// offset switches, the nested round set and the tags a reset keeps.

#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/FreezeOpt.h"
#include "options/JoinOpt.h"
#include "options/OCurOpt.h"
#include "options/OptionSetCells.h"
#include "options/RCornOpt.h"
#include "options/REdgOpt.h"
#include "options/RefineOpt.h"
#include "options/RoundObjOpt.h"
#include "options/RoundOptCell.h"
#include "options/TerPatchOpt.h"
#include "options/TopologyOpt.h"
#include "options/VaultOpt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Gives each test its own cell table. The option sets are locals of the test bodies, so they are
// destroyed before TearDown() frees the table.
class EditToolOptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to exist before the two registrations fill it.
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionSetCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// The default is a float constant widened to double, which is not the same number as the double
// 1e-5; the exact comparisons need this form.
double const c_editToolThresh = static_cast<double>(1e-5f);

TEST_F(EditToolOptTest, JoinThresholdFallsBackToTheDefault) {
    struct Case {
        int type;
        double value;
        double want;
    };
    // NaN compares false with everything, so it falls back only if the check asks for a value
    // above zero rather than rejecting values at or below it.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // The entered value counts only with type 1 and when it is positive: {1, 0.002} gives 0.002,
    // while {0, 0.002} and {1, 0.0} give the default.
    Case const cases[] = {
        {0, 0.002, c_editToolThresh}, {1, 0.002, 0.002},          {1, 0.0, c_editToolThresh},
        {1, -3.0, c_editToolThresh},  {1, nan, c_editToolThresh}, {0, -1.0, c_editToolThresh},
    };
    EXPECT_EQ(JoinOpt::c_thresh_default, c_editToolThresh);
    EXPECT_EQ(JoinOpt().CalcThresh(), c_editToolThresh);
    for (Case const& c : cases) {
        JoinOpt opt;
        ASSERT_TRUE(OptSetSetInt(opt, JoinOpt::e_ThreshType, c.type));
        ASSERT_TRUE(OptSetSetDbl(opt, JoinOpt::e_ThreshVal, c.value));
        EXPECT_EQ(opt.CalcThresh(), c.want) << c.type << " " << c.value;
    }
}

TEST_F(EditToolOptTest, RefineConstructorTakesModeAngleAndRatio) {
    RefineOpt opt(ec_RefMode(0), 0.5, 0.25);
    ASSERT_EQ(opt.TagCount(), RefineOpt::c_tagCount);
    // The last argument differs from the expected value, so a read that merely handed it back
    // would fail.
    EXPECT_EQ(OptSetInt(opt, RefineOpt::e_Mode, -1), 0);
    EXPECT_EQ(OptSetDbl(opt, RefineOpt::e_Angle, 0.0), 0.5);
    EXPECT_EQ(OptSetDbl(opt, RefineOpt::e_Ratio, 0.0), 0.25);
    // The rest keep their initial values, and a reset restores the adaptive mode.
    EXPECT_EQ(OptSetInt(opt, RefineOpt::e_ShowKnots, -1), 1);
    opt.DefaultTags();
    EXPECT_EQ(OptSetInt(opt, RefineOpt::e_Mode, -1), 1);
    EXPECT_EQ(OptSetDbl(opt, RefineOpt::e_Angle, 0.0), std::numbers::pi / 12.0);
}

TEST_F(EditToolOptTest, FreezePresetsSetTheAngleOrTheDivisions) {
    struct Case {
        int mode;
        void (FreezeOpt::*preset)();
        double angle;
        int div;
    };
    // This is pi / 12, the angle a new set starts with. In mode 0 the presets must leave it alone
    // and change only the divisions.
    double const a0 = 0.2617993877991494;
    Case const cases[] = {
        {1, &FreezeOpt::SetLow, std::numbers::pi / 4.0, 8},
        {1, &FreezeOpt::SetMedium, std::numbers::pi / 12.0, 8},
        {1, &FreezeOpt::SetHigh, std::numbers::pi / 18.0, 8},
        {0, &FreezeOpt::SetLow, a0, 4},
        {0, &FreezeOpt::SetMedium, a0, 8},
        {0, &FreezeOpt::SetHigh, a0, 16},
    };
    for (Case const& c : cases) {
        FreezeOpt opt;
        ASSERT_TRUE(OptSetSetInt(opt, FreezeOpt::e_Mode, c.mode));
        // Clears the marks left by setting the mode; otherwise the dirty checks below would pass
        // even if the preset marked nothing.
        opt.Refresh();
        (opt.*c.preset)();
        EXPECT_DOUBLE_EQ(OptSetDbl(opt, FreezeOpt::e_Angle, 0.0), c.angle);
        EXPECT_EQ(OptSetInt(opt, FreezeOpt::e_Div, 0), c.div);
        // A nonzero mode makes the preset write the angle and mode 0 the divisions, so only that
        // tag is expected to be marked.
        int const written = c.mode != 0 ? FreezeOpt::e_Angle : FreezeOpt::e_Div;
        EXPECT_TRUE(opt.TagC(written).IsDirty());
        EXPECT_TRUE(opt.IsDirty());
    }
}

TEST_F(EditToolOptTest, OffsetSwitchesFollowTheSide) {
    OCurOpt opt;
    EXPECT_FALSE(opt.IsConnect());
    EXPECT_FALSE(opt.IsDelete());
    // Side 1 reads the Double pair of switches and side 0 the Single pair, so changing the side
    // alone turns both answers from false to true.
    ASSERT_TRUE(OptSetSetInt(opt, OCurOpt::e_Side, 1));
    EXPECT_TRUE(opt.IsConnect());
    EXPECT_TRUE(opt.IsDelete());
    // Each side keeps its own value.
    ASSERT_TRUE(OptSetSetInt(opt, OCurOpt::e_ConnectDouble, 0));
    EXPECT_FALSE(opt.IsConnect());
    EXPECT_TRUE(opt.IsDelete());
    ASSERT_TRUE(OptSetSetInt(opt, OCurOpt::e_Side, 0));
    ASSERT_TRUE(OptSetSetInt(opt, OCurOpt::e_DeleteSingle, 1));
    EXPECT_FALSE(opt.IsConnect());
    // Delete is now true through the Single tag set just above, while connect is false again
    // because its Single tag was never changed.
    EXPECT_TRUE(opt.IsDelete());
}

TEST_F(EditToolOptTest, NestedRoundSetsResetWithTheirOwner) {
    // Round edges and round corners start from a blend; the older round tool from a fillet.
    EXPECT_EQ(RoundObjOpt().TagC(RoundObjOpt::e_Mode).Int(), 0);
    REdgOpt edg;
    RCornOpt corn;
    for (HCell* owner : {static_cast<HCell*>(&edg), static_cast<HCell*>(&corn)}) {
        // The loop sees both owners as plain HCells, so the address decides which class's accessor
        // to call.
        RoundOptCell* round = owner == &edg ? edg.RoundM() : corn.RoundM();
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(round->Mode(), 2);
        EXPECT_EQ(round->BlendScale(), 0.7);
        EXPECT_EQ(round->Limits(), 1);
        EXPECT_EQ(round->Val(), 0.0);
        // The nested set hangs below its owner's tag: a change in it marks the owner.
        owner->Refresh();
        ASSERT_TRUE(OptSetSetInt(*round, RoundOptCell::e_Mode, 0));
        EXPECT_TRUE(owner->IsDirty());
        ASSERT_TRUE(OptSetSetDbl(*round, RoundOptCell::e_BlendScale, 0.25));
        ASSERT_TRUE(OptSetSetDbl(*owner, 0, 0.5)); // AngleThresh
        // Undoes all three changes at once: the nested mode 0 goes back to 2, the blend scale 0.25
        // to 0.7 and the owner's angle 0.5 to one degree.
        owner->DefaultTags();
        // The pointer was taken before the reset, so the nested set has to be reset in place and
        // not replaced by a new one.
        EXPECT_EQ(round->Mode(), 2);
        EXPECT_EQ(round->BlendScale(), 0.7);
        EXPECT_EQ(OptSetDbl(*owner, 0, 0.0), std::numbers::pi / 180.0);
    }
    EXPECT_EQ(edg.RoundC(), edg.RoundM());
    EXPECT_NE(corn.RoundC(), nullptr);
}

TEST_F(EditToolOptTest, ResetsKeepTopologySwitchesAndTheVault) {
    TopologyOpt topo;
    // Moves the mode off its default, so that the reset has something to undo while the display
    // switches stay.
    ASSERT_TRUE(OptSetSetInt(topo, TopologyOpt::e_Mode, 3));
    for (int t = TopologyOpt::e_ShowElemI; t <= TopologyOpt::e_ShowCuv; ++t)
        ASSERT_TRUE(OptSetSetInt(topo, t, 1));
    topo.DefaultTags();
    EXPECT_EQ(OptSetInt(topo, TopologyOpt::e_Mode, -1), 0);
    for (int t = TopologyOpt::e_ShowElemI; t <= TopologyOpt::e_ShowCuv; ++t)
        EXPECT_EQ(OptSetInt(topo, t, -1), 1) << t;

    VaultOpt vault;
    static_cast<StringCell*>(vault.TagM(VaultOpt::e_Path).GetM())->ValM().SetString("/cases");
    ASSERT_TRUE(OptSetSetInt(vault, VaultOpt::e_DrawTestObj, 1));
    // Clears the marks of the two edits, so the final check shows that the reset itself touched
    // nothing.
    vault.Refresh();
    vault.DefaultTags();
    EXPECT_STREQ(static_cast<StringCell const*>(vault.TagC(VaultOpt::e_Path).Get())->Val().Str(),
                 "/cases");
    EXPECT_EQ(OptSetInt(vault, VaultOpt::e_DrawTestObj, -1), 1);
    EXPECT_FALSE(vault.IsDirty());

    // A terrain patch returns to fitting objects.
    TerPatchOpt ter;
    // The default is 1, so the mode is set to 0 first to make the reset visible.
    ASSERT_TRUE(OptSetSetInt(ter, TerPatchOpt::e_Mode, 0));
    ter.DefaultTags();
    EXPECT_EQ(OptSetInt(ter, TerPatchOpt::e_Mode, -1), 1);
}

} // namespace

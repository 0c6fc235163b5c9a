// The option commands: restoring defaults from the options panel, the confirmation of the reset
// command, and the action cells the options tree answers.

#include "options/OptCommands.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptTagTable.h"
#include "options/OptionCells.h"

#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class OptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// Services whose OK/Cancel question is answered with Cancel.
class OptCommandsCancelIO : public ScriptedSysIO {
public:
    int MessageOkCancel(const char* text, const char*) override {
        messages.push_back(text);
        return 0;
    }
};

} // namespace

TEST_F(OptCommandsTest, PanelDefaultRestoresTheBlockThenTheTree) {
    SysScriptedServices services;
    OptLeg leg;
    Opt tree;
    leg.SetInt32(1556, 99);
    leg.Snap().snap_pixels = 40;
    OptSetTagNumber(tree.TagM(Opt::e_SketchColor), 2);
    RestoreDefaultOptions(leg, tree);
    EXPECT_EQ(leg.Int32(1556), 1234);
    EXPECT_EQ(leg.Snap().snap_pixels, 10);
    EXPECT_EQ(tree.Number(Opt::e_SketchColor), 12);
    std::vector<std::string> const& m = services.Services().messages;
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], "Default options loaded!");
    EXPECT_EQ(m[1], "Default (legacy) options loaded!");
}

TEST_F(OptCommandsTest, ConfirmedResetRestoresTheTreeOnlyAndCancelChangesNothing) {
    OptLeg leg;
    leg.SetInt32(1556, 99);
    Opt tree;
    OptSetTagNumber(tree.TagM(Opt::e_SketchColor), 2);
    {
        OptCommandsCancelIO io;
        SysIO* const saved = sys.m_obj;
        sys.m_obj = &io;
        EXPECT_FALSE(ResetOptionsAsked(tree));
        sys.m_obj = saved;
        ASSERT_EQ(io.messages.size(), 1u); // the question, and nothing else
        EXPECT_EQ(io.messages[0], "Reset Options to default?");
        EXPECT_EQ(tree.Number(Opt::e_SketchColor), 2);
    }
    SysScriptedServices services;
    EXPECT_TRUE(ResetOptionsAsked(tree));
    EXPECT_EQ(tree.Number(Opt::e_SketchColor), 12);
    EXPECT_EQ(leg.Int32(1556), 99); // the legacy block is not the command's
}

TEST_F(OptCommandsTest, TheTreeAnswersOnlyItsTwoActionCells) {
    SysScriptedServices services;
    Opt tree;
    OptSetTagNumber(tree.TagM(Opt::e_SketchColor), 2);
    // Any other cell: nothing changes, nothing is shown.
    IntCell other(5);
    EXPECT_EQ(tree.Processing(other).GetObj(), nullptr);
    EXPECT_EQ(tree.Number(Opt::e_SketchColor), 2);
    EXPECT_TRUE(services.Services().messages.empty());
    // The action cells are made by class key.
    std::unique_ptr<Cell> reset(Cell::CreateBySKey(Crc64("Opt_SetDefault")));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->BaseCellSKey(), Cell::c_skey);
    EXPECT_EQ(tree.Processing(*reset).GetObj(), nullptr);
    EXPECT_EQ(tree.Number(Opt::e_SketchColor), 12);
    std::unique_ptr<Cell> path(Cell::CreateBySKey(Crc64("Opt_SetPresetPathUser")));
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path->CellName(), "Opt_SetPresetPathUser");
}

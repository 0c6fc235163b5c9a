/*
 * Creates the reset command by its key and runs it twice on a scene, first with no options tree
 * and then with one holding a changed value, reading the outcome from the tree and from the
 * messages the scripted services record.
 */
#include "scene/ResetOptCmd.h"
#include "options/Opt.h"
#include "options/OptTagTable.h"

#include "SceneKit.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ResetOptCmd, IsACommandMadeByKeyThatResetsTheGlobalOptionsOnOk) {
    Cell::AllocCellTable();
    RegisterCellClass<ResetOptCmd>();
    std::unique_ptr<Cell> made(Cell::CreateBySKey(Crc64("ResetOptCmd")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->BaseCellSKey(), Cmd::c_skey);
    ResetOptCmd& cmd = static_cast<ResetOptCmd&>(*made);
    EXPECT_TRUE(cmd.IsEnabled());
    EXPECT_FALSE(cmd.IsActive());

    KitScene scene;
    SysScriptedServices services;
    // Without an options tree there is nothing to reset and nothing to ask.
    cmd.ExecuteCmd(scene);
    EXPECT_TRUE(services.Services().messages.empty());

    g_opt.m_obj = new Opt();
    // A value other than the default of 12, so that the reset shows.
    OptSetTagNumber(g_opt.m_obj->TagM(Opt::e_SketchColor), 3);
    cmd.ExecuteCmd(scene);
    EXPECT_EQ(g_opt.m_obj->Number(Opt::e_SketchColor), 12);
    ASSERT_EQ(services.Services().messages.size(), 2u);
    EXPECT_EQ(services.Services().messages[0], "Reset Options to default?");
    EXPECT_EQ(services.Services().messages[1], "Default options loaded!");
    delete g_opt.m_obj;
    // Nulled so that later tests do not reach the deleted tree.
    g_opt.m_obj = nullptr;
    Cell::FreeCellTable();
}

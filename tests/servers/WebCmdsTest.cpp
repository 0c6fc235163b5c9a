// The support and forum commands: their servers and their registered command cells open the
// maker's pages (recorded here instead of starting a browser).

#include "tests/module/ModuleHostKit.h"

#include "cell/Cell.h"
#include "host/LwScene.h"

#include <memory>

// Both tests go through a table of cases and compare the pages recorded in g_module_web_pages with
// the one expected. The first enters through the module's servers, the second creates the command
// cells by key and executes them. The record is a global that keeps growing, so it is cleared
// before each command under test.
TEST(WebCmds, ServersOpenTheirPagesWithTheCommandVersionOnly) {
    ModuleHost host;
    struct Case {
        char const* server;
        char const* page;
    };
    Case const cases[] = {{"MENU_VEMRO2023_VEMROForum", c_web_forum_page},
                          {"MENU_VEMRO2023_VEMROSupport", c_web_support_page}};
    for (Case const& c : cases) {
        g_module_web_pages.clear();
        // Cleared so that the check after the refused call can show that a wrong version leaves
        // localm unset.
        localm = nullptr;
        EXPECT_EQ(
            host.module.ActivateWithVersion(c.server, 4, host.command.Local(), &SimGlobals::Access),
            VH_ACTIVATE_WRONG_VERSION);
        EXPECT_TRUE(g_module_web_pages.empty());
        EXPECT_EQ(localm, nullptr);
        EXPECT_EQ(host.module.Activate(c.server, host.command.Local(), &SimGlobals::Access),
                  VH_ACTIVATE_OK);
        EXPECT_EQ(g_module_web_pages, std::vector<std::string>{c.page});
        EXPECT_EQ(localm, host.command.Local());
        EXPECT_TRUE(host.globals.messages.empty());
    }
}

TEST(WebCmds, RegisteredCellsAreEnabledNeverActiveAndOpenTheirPages) {
    ModuleHost host;
    struct Case {
        unsigned long long key;
        char const* name;
        char const* page;
    };
    Case const cases[] = {{WebForumCmd::c_skey, "WebForumCmd", c_web_forum_page},
                          {WebSupportCmd::c_skey, "WebSupportCmd", c_web_support_page}};
    for (Case const& c : cases) {
        // The created cell belongs to the caller, and the unique_ptr frees it at the end of each
        // case.
        std::unique_ptr<Cell> cell(Cell::CreateBySKey(c.key));
        auto* cmd = dynamic_cast<Cmd*>(cell.get());
        // A key that is not registered, or a cell that is not a Cmd, stops here before cmd is
        // dereferenced.
        ASSERT_NE(cmd, nullptr) << c.name;
        EXPECT_STREQ(cmd->CellName(), c.name);
        EXPECT_EQ(cmd->BaseCellSKey(), Cmd::c_skey);
        EXPECT_TRUE(cmd->IsEnabled());
        EXPECT_FALSE(cmd->IsActive());
        g_module_web_pages.clear();
        cmd->ExecuteCmd(*lw_scene.m_obj);
        EXPECT_EQ(g_module_web_pages, std::vector<std::string>{c.page});
    }
}

// The table the host receives at a tool's activation: it serves the very functions the names
// of the server's header stand for, each in its own slot.

#include "ModuleHostKit.h"

#include "servers/arch/RectStairServer.h"
#include "servers/draw/PointServer.h"
#include "servers/edit/ArrayCloneServer.h"

namespace {

// A tool and the table its activation must install, written out slot by slot.
struct ToolNamesCase {
    char const* server;
    st_HostToolCallbacks table;
    int (*test)(void*);
    char const* (*build)(void*, st_MeshEditOp*);
    void (*end)(void*, int);
};

ToolNamesCase const c_tool_names_cases[] = {
    {"MENU_VEMRO2023_RectangleStairTool",
     {&DoneRectangleStair, &DrawRectangleStair, &HelpRectangleStair, &DirtyRectangleStair,
      &CountRectangleStair, &HandleRectangleStair, nullptr, &AdjustRectangleStair,
      &DownRectangleStair, nullptr, nullptr, &EventRectangleStair, &PanelRectangleStair},
     &TestRectangleStair,
     &BuildRectangleStair,
     &EndRectangleStair},
    {"MENU_VEMRO2023_PointTool",
     {&DonePoint, &DrawPoint, &HelpPoint, &DirtyPoint, &CountPoint, &HandlePoint, nullptr,
      &AdjustPoint, &DownPoint, nullptr, nullptr, &EventPoint, &PanelPoint},
     &TestPoint,
     &BuildPoint,
     &EndPoint},
    {"MENU_VEMRO2023_ArrayClone",
     {&DoneArrayClone, &DrawArrayClone, &HelpArrayClone, &DirtyArrayClone, &CountArrayClone,
      &HandleArrayClone, nullptr, &AdjustArrayClone, &DownArrayClone, nullptr, &UpArrayClone,
      &EventArrayClone, &PanelArrayClone},
     &TestArrayClone,
     &BuildArrayClone,
     &EndArrayClone},
};

} // namespace

TEST(ModuleToolNames, ActivationInstallsTheFunctionsTheNamesStandFor) {
    ModuleHost host;
    for (ToolNamesCase const& c : c_tool_names_cases) {
        SCOPED_TRACE(c.server);
        st_HostEditTool record{};
        ASSERT_EQ(host.module.Activate(c.server, &record, &SimGlobals::Access), VH_ACTIVATE_OK);
        ASSERT_NE(record.callbacks, nullptr);
        st_HostToolCallbacks const& got = *record.callbacks;
        st_HostToolCallbacks const& want = c.table;
        EXPECT_EQ(got.done, want.done);
        EXPECT_EQ(got.draw, want.draw);
        EXPECT_EQ(got.help, want.help);
        EXPECT_EQ(got.dirty, want.dirty);
        EXPECT_EQ(got.count, want.count);
        EXPECT_EQ(got.handle, want.handle);
        EXPECT_EQ(got.start, want.start);
        EXPECT_EQ(got.adjust, want.adjust);
        EXPECT_EQ(got.down, want.down);
        EXPECT_EQ(got.move, want.move);
        EXPECT_EQ(got.up, want.up);
        EXPECT_EQ(got.event, want.event);
        EXPECT_EQ(got.panel, want.panel);
        EXPECT_EQ(record.test, c.test);
        // The host calls the frame's build, which begins the build and calls the server's.
        EXPECT_NE(record.build, nullptr);
        EXPECT_EQ(ServerToolBuild(record.instance), c.build);
        EXPECT_EQ(record.end, c.end);
        if (record.instance != nullptr) got.done(record.instance);
    }
}

TEST(ModuleToolNames, AServersOwnDownIsNotTheFramesDown) {
    EXPECT_NE(&DownPoint, &ServerCalls<st_PointData>::Down);
    EXPECT_NE(&DownArrayClone, &ServerCalls<st_ArrayCloneData>::Down);
}

// The names a tool server's header gives its callbacks (written through the declaring macros of
// servers/frame/ToolServer.h), and the table the host receives at activation: every name is
// declared with its callback's type, the shared ones bind the frame's functions, and the table
// serves the very functions the names stand for, each in its own slot.

#include "ModuleHostKit.h"

#include "servers/arch/RectStairServer.h"
#include "servers/draw/PointServer.h"
#include "servers/edit/ArrayCloneServer.h"
#include "servers/edit/CloneToLineServer.h"
#include "servers/edit/CloneToSurfaceServer.h"
#include "servers/edit/CursToSurfServer.h"
#include "servers/edit/DragServer.h"
#include "servers/edit/LibAddServer.h"

#include <string>
#include <type_traits>

// The names the shared macro binds to the frame.
static_assert(&HelpRectangleStair == &ServerCalls<st_RectangleStairData>::Help);
static_assert(&DirtyRectangleStair == &ServerCalls<st_RectangleStairData>::Dirty);
static_assert(&CountRectangleStair == &ServerCalls<st_RectangleStairData>::Count);
static_assert(&HandleRectangleStair == &ServerCalls<st_RectangleStairData>::Handle);
static_assert(&AdjustRectangleStair == &ServerCalls<st_RectangleStairData>::Adjust);
static_assert(&EventRectangleStair == &ServerCalls<st_RectangleStairData>::Event);
static_assert(&TestRectangleStair == &ServerCalls<st_RectangleStairData>::Test);
static_assert(&DownRectangleStair == &ServerCalls<st_RectangleStairData>::Down);
// A server that writes its own Down keeps the other shared names bound.
static_assert(&HelpPoint == &ServerCalls<st_PointData>::Help);
static_assert(&TestPoint == &ServerCalls<st_PointData>::Test);
static_assert(&AdjustArrayClone == &ServerCalls<st_ArrayCloneData>::Adjust);
// A server that binds a few of the frame's calls, or a kit's.
static_assert(&HelpDrag == &ServerCalls<st_DragData>::Help);
static_assert(&HandleDrag == &ServerCalls<st_DragData>::Handle);
static_assert(&AdjustDrag == &ServerCalls<st_DragData>::Adjust);
static_assert(&TestDrag == &ServerCalls<st_DragData>::Test);
static_assert(&DoneCursToSurf == &ConvertCalls<st_CursToSurfData>::Done);
static_assert(&EndCursToSurf == &ConvertCalls<st_CursToSurfData>::End);
static_assert(&DoneCloneToLine == &CloneToDone);
static_assert(&UpCloneToLine == &CloneToUp);
static_assert(&EndCloneToLine == &CloneToEnd);
static_assert(&EventCloneToSurface == &CloneToEventUpTo3);
static_assert(&EndCloneToSurface == &CloneToEndNoUcs);
static_assert(&DrawCloneToSurface == &CloneToDraw);
// A server that serves another one's calls.
static_assert(&Donelib2d == &Donelib1d);
static_assert(&Helplib3d == &ServerCalls<st_LIB1D>::Help);
static_assert(&Endlib2d == &Endlib1d);

// The names the own-calls macro declares, with the host's callback types.
static_assert(std::is_same_v<decltype(DoneRectangleStair), void(void*)>);
static_assert(std::is_same_v<decltype(DrawRectangleStair), void(void*, st_LWWireDrawAccess*)>);
static_assert(std::is_same_v<decltype(PanelRectangleStair), void*(void*)>);
static_assert(std::is_same_v<decltype(BuildRectangleStair), char const*(void*, st_MeshEditOp*)>);
static_assert(std::is_same_v<decltype(EndRectangleStair), void(void*, int)>);
static_assert(std::is_same_v<decltype(GetRectangleStair), void*(void*, unsigned long)>);
static_assert(std::is_same_v<decltype(SetRectangleStair), int(void*, unsigned long, void*)>);
static_assert(std::is_same_v<decltype(GetArrayClone), void*(void*, unsigned long)>);
static_assert(std::is_same_v<decltype(BuildCloneToLine), char const*(void*, st_MeshEditOp*)>);
static_assert(std::is_same_v<decltype(SetCloneToSurface), int(void*, unsigned long, void*)>);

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
        EXPECT_EQ(record.build, c.build);
        EXPECT_EQ(record.end, c.end);
        if (record.instance != nullptr) got.done(record.instance);
    }
}

TEST(ModuleToolNames, AServersOwnDownIsNotTheFramesDown) {
    EXPECT_NE(&DownPoint, &ServerCalls<st_PointData>::Down);
    EXPECT_NE(&DownArrayClone, &ServerCalls<st_ArrayCloneData>::Down);
}

// The tool adapter driven as the host drives a tool: through the stand-in host's tool driver and
// through its callbacks one by one, with the core edit tool of the tool framework.

#include "tests/module/ModuleHostKit.h"

#include "servers/frame/LwPlugin.h"
#include "tool/EditTool.h"

#include "SimHistory.h"
#include "SimTool.h"
#include "SimView.h"

#include <filesystem>

namespace {

// The smallest adapter tool: the layer's model and an edit tool over it, made at the first
// build; a panel the host is never shown.
class TestEditLwPlugin : public LwPlugin<EditTool> {
public:
    int panels = 0;
    int updates = 0;
    void* Panel() override {
        ++panels;
        return nullptr;
    }
    void UpdateMesh(st_MeshEditOp* op) override {
        ++updates;
        if (m_model.m_obj == nullptr)
            m_model.m_obj = new LwNurbs(op, m_global, VH_LAYERS_PRIMARY, false);
        if (m_tool.m_obj == nullptr) m_tool.m_obj = new EditTool(*m_model.m_obj);
    }
};

TestEditLwPlugin g_testEdit_lw_plugin;
using TestEditHost = LwPluginHost<TestEditLwPlugin, &g_testEdit_lw_plugin>;

struct PluginHost : ModuleHost {
    SimViews views;
    SimHistory history{mesh};
    TestEditLwPlugin& plugin = g_testEdit_lw_plugin;
    PluginHost() {
        plugin.Reset();
        plugin.panels = plugin.updates = 0;
        plugin.m_testCode = 0;
        plugin.m_redraw = 0;
        plugin.m_ended = false;
    }
    ~PluginHost() { plugin.Reset(); }
    st_LWToolEvent Event(double px, double py, int flags = 0) {
        return views.Get(SimViewKind::Top).Event(px, py, flags, 0);
    }
};

} // namespace

TEST(LwPlugin, HostDriverActivatesBuildsAndDrivesTheTool) {
    PluginHost h;
    SimTool tool(h.history, h.views);
    ASSERT_EQ(tool.Activate(&TestEditHost::Activate, &SimGlobals::Access), VH_ACTIVATE_OK);
    ASSERT_TRUE(tool.IsActive());
    EXPECT_EQ(tool.Record().instance, &h.plugin);
    EXPECT_EQ(tool.Record().callbacks->start, nullptr);
    EXPECT_EQ(tool.Record().callbacks->move, nullptr);
    EXPECT_EQ(h.plugin.panels, 1);
    // The pending test code made the first build, which made the model and the tool.
    EXPECT_GE(h.plugin.updates, 1);
    ASSERT_NE(h.plugin.m_model.m_obj, nullptr);
    ASSERT_NE(h.plugin.m_tool.m_obj, nullptr);
    EXPECT_TRUE(tool.reports.empty()) << tool.reports.front();

    // A press reaches the tool through the scene's event, loaded at the cursor.
    SimView& top = h.views.Get(SimViewKind::Top);
    tool.Down(top, 120, 80);
    SimVec3 const at = top.PixelToWorld(120, 80);
    BRay<double> const& ray = lw_scene.m_obj->EventM()->EventRay();
    EXPECT_NEAR(ray.origin.x, at[0], 1e-9);
    EXPECT_NEAR(ray.origin.z, at[2], 1e-9);
    EXPECT_EQ(lw_scene.m_obj->EventM()->Phase(), int(BEvent::e_PhaseDown));
    EXPECT_TRUE(h.plugin.m_engaged);
    tool.Drag(140, 80);
    SimVec3 const to = top.PixelToWorld(140, 80);
    EXPECT_NEAR(lw_scene.m_obj->EventM()->EventRay().origin.x, to[0], 1e-9);
    EXPECT_EQ(lw_scene.m_obj->EventM()->Phase(), int(BEvent::e_PhaseDrag));
    tool.Up(140, 80);
    EXPECT_EQ(h.plugin.m_redraw, 0); // the driver redrew after the release

    // Ending the tool resets it and saves the options; the adapter asks for no build until the
    // user engages the tool again, so that an edit just accepted or cancelled is not made anew.
    tool.Accept();
    EXPECT_FALSE(h.plugin.m_engaged);
    EXPECT_EQ(h.plugin.m_testCode, 0);
    EXPECT_EQ(h.plugin.m_model.m_obj, nullptr);
    EXPECT_EQ(TestEditHost::Test(nullptr), VH_TEST_NONE);
    int const updates = h.plugin.updates;
    // The next press builds a fresh model and tool over the mesh as the end left it.
    tool.Down(top, 100, 80);
    tool.Up(100, 80);
    EXPECT_GT(h.plugin.updates, updates);
    ASSERT_NE(h.plugin.m_model.m_obj, nullptr);
    ASSERT_NE(h.plugin.m_tool.m_obj, nullptr);
    tool.Cancel();
    EXPECT_EQ(h.plugin.m_model.m_obj, nullptr);
    Path<char> cfg;
    ASSERT_TRUE(OptionsBlockPath(cfg, false));
    EXPECT_TRUE(std::filesystem::exists(cfg.Str()));
    EXPECT_TRUE(std::filesystem::exists(std::string(cfg.Str()) + "g"));
}

TEST(LwPlugin, WrongVersionIsRefusedWithTheAccessorStoredAndNoInstance) {
    PluginHost h;
    st_HostEditTool record{};
    // What a host left in its record from before is no instance either.
    record.instance = &record;
    lwGlobalFunc = nullptr;
    EXPECT_EQ(TestEditHost::Activate(3, &SimGlobals::Access, &record, nullptr),
              VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(globalm, &SimGlobals::Access);
    EXPECT_EQ(h.plugin.m_global, &SimGlobals::Access);
    EXPECT_EQ(record.instance, nullptr);
    EXPECT_EQ(record.callbacks, nullptr);
    EXPECT_EQ(TestEditHost::Activate(4, &SimGlobals::Access, &record, nullptr), VH_ACTIVATE_OK);
    EXPECT_EQ(record.instance, &h.plugin);
    ASSERT_NE(record.callbacks, nullptr);
    EXPECT_NE(record.test, nullptr);
    EXPECT_NE(record.build, nullptr);
    EXPECT_NE(record.end, nullptr);
    EXPECT_EQ(TestEditHost::Activate(4, &SimGlobals::Access, nullptr, nullptr), VH_ACTIVATE_OK);
}

TEST(LwPlugin, TestAsksForABuildUntilThereIsAModelAndATool) {
    PluginHost h;
    ASSERT_EQ(TestEditHost::Activate(4, &SimGlobals::Access, nullptr, nullptr), VH_ACTIVATE_OK);
    EXPECT_EQ(TestEditHost::Test(nullptr), VH_TEST_REBUILD);
    h.plugin.m_testCode = 0; // as if built, but nothing made
    EXPECT_EQ(TestEditHost::Test(nullptr), VH_TEST_REBUILD);
    EXPECT_EQ(h.plugin.m_redraw, 1);
    // A build without the host's edit state does nothing and keeps the code.
    st_MeshEditOp op{};
    EXPECT_EQ(TestEditHost::Build(nullptr, &op), nullptr);
    EXPECT_EQ(h.plugin.updates, 0);
    EXPECT_EQ(TestEditHost::Test(nullptr), VH_TEST_REBUILD);
}

TEST(LwPlugin, AlternateButtonKeepsTheEditAndLeavesTheTool) {
    PluginHost h;
    ASSERT_EQ(TestEditHost::Activate(4, &SimGlobals::Access, nullptr, nullptr), VH_ACTIVATE_OK);
    h.plugin.m_testCode = 0;
    st_LWToolEvent press = h.Event(100, 100);
    EXPECT_EQ(TestEditHost::Down(nullptr, &press), 1);
    Vec3<double> const origin = lw_scene.m_obj->EventM()->EventRay().origin;
    h.plugin.m_testCode = 0;
    st_LWToolEvent alt = h.Event(150, 60, VH_EVENT_ALT_BUTTON);
    EXPECT_EQ(TestEditHost::Down(nullptr, &alt), 1);
    EXPECT_EQ(TestEditHost::Test(nullptr), VH_TEST_KEEP_AND_NEW);
    // A drag with the alternate button answers the index and changes nothing.
    h.plugin.m_redraw = 0;
    Vec3<double> const pressAt = lw_scene.m_obj->EventM()->EventRay().origin;
    st_LWToolEvent drag = h.Event(10, 10, VH_EVENT_ALT_BUTTON);
    EXPECT_EQ(TestEditHost::Adjust(nullptr, &drag, 7), 7);
    EXPECT_EQ(lw_scene.m_obj->EventM()->EventRay().origin, pressAt);
    EXPECT_EQ(h.plugin.m_redraw, 0);
    EXPECT_NE(pressAt, origin);
}

TEST(LwPlugin, EventsEngageOrReset) {
    PluginHost h;
    SimTool tool(h.history, h.views);
    ASSERT_EQ(tool.Activate(&TestEditHost::Activate, &SimGlobals::Access), VH_ACTIVATE_OK);
    ASSERT_NE(h.plugin.m_tool.m_obj, nullptr);
    for (int code : {0, 1, 3}) {
        TestEditHost::Event(nullptr, code);
        EXPECT_EQ(h.plugin.m_tool.m_obj, nullptr) << code;
        EXPECT_EQ(h.plugin.m_model.m_obj, nullptr) << code;
        EXPECT_FALSE(h.plugin.m_engaged);
        EXPECT_EQ(h.plugin.m_redraw, 1);
        // The next settle builds them again.
        tool.Settle("event");
        ASSERT_NE(h.plugin.m_tool.m_obj, nullptr);
    }
    h.plugin.m_testCode = 0;
    TestEditHost::Event(nullptr, VH_TOOL_ACTIVATE);
    EXPECT_TRUE(h.plugin.m_engaged);
    EXPECT_EQ(TestEditHost::Test(nullptr), VH_TEST_REBUILD);
}

TEST(LwPlugin, WithoutAToolTheCallbacksAnswerNothing) {
    PluginHost h;
    double pos[3] = {1, 2, 3};
    st_LWToolEvent ev = h.Event(10, 10);
    EXPECT_EQ(TestEditHost::Count(nullptr, &ev), 0);
    EXPECT_EQ(TestEditHost::Handle(nullptr, &ev, 0, pos), 0);
    EXPECT_EQ(pos[0], 1.0);
    EXPECT_EQ(TestEditHost::Help(nullptr, &ev), nullptr);
    TestEditHost::Up(nullptr, &ev);
    EXPECT_EQ(TestEditHost::Dirty(nullptr), 1);
    // Drawing always leaves the tool clean.
    TestEditHost::Draw(nullptr, h.views.Get(SimViewKind::Top).BeginDraw());
    EXPECT_EQ(TestEditHost::Dirty(nullptr), 0);
}

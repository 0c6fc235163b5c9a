// Scripts that reach a module's panels: a tool whose view panel the script sets and presses, and
// a command that posts a form panel modally, answered by the script's modal block. The module is
// a few lines written here, linked in, reaching the panels only through "LWXPanel".

#include "SimHost.h"
#include "SimScript.h"
#include "hostsdk/Globals.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/ToolInterface.h"
#include "hostsdk/XPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned long c_ptWidth = 0x8001, c_ptReset = 0x8002;
constexpr unsigned long c_ptName = 0x8001;

void* PtWord(std::uintptr_t v) {
    return reinterpret_cast<void*>(v);
}
template <class F>
void* PtFn(F* f) {
    return reinterpret_cast<void*>(f);
}

// ---- The tool: one point at (width, 0, 0); "Width" on its panel, "Reset" sets it to 0.25 ----

struct PtTool {
    st_XPanelFuncs* panels = nullptr;
    XPanelId panel = nullptr;
    double width = 1;
    int test = VH_TEST_REBUILD;
};
PtTool g_ptTool;

void* PtGet(void* instance, unsigned long id) {
    return id == c_ptWidth ? &static_cast<PtTool*>(instance)->width : nullptr;
}
int PtSet(void* instance, unsigned long id, void* value) {
    if (id != c_ptWidth || !value) return VH_XPSET_IGNORED;
    PtTool* t = static_cast<PtTool*>(instance);
    t->width = *static_cast<double*>(value);
    t->test = VH_TEST_REBUILD;
    return VH_XPSET_REFRESH;
}
void PtReset(XPanelId, int) {
    g_ptTool.width = 0.25;
    g_ptTool.test = VH_TEST_REBUILD;
}

st_XPanelControl const c_ptControls[] = {
    {c_ptWidth, "Width", "distance"}, {c_ptReset, "Reset", "vButton"}, {0, nullptr, nullptr}};
st_XPanelData const c_ptData[] = {
    {c_ptWidth, "Width", "distance"}, {c_ptReset, "Reset", "integer"}, {0, nullptr, nullptr}};

void* PtPanel(void* instance) {
    PtTool* t = static_cast<PtTool*>(instance);
    if (!t->panels) return nullptr;
    t->panel = t->panels->create(VH_XPANEL_VIEW, c_ptControls);
    if (!t->panel) return nullptr;
    t->panels->describe(t->panel, c_ptData, PtGet, PtSet);
    void* hints[] = {PtWord(VH_XPHINT_BUTTON), PtWord(c_ptReset), PtFn(PtReset),
                     PtWord(VH_XPHINT_END)};
    t->panels->hint(t->panel, 0, hints);
    return t->panel;
}
void PtDone(void* instance) {
    PtTool* t = static_cast<PtTool*>(instance);
    if (t->panels && t->panel) t->panels->destroy(t->panel);
    t->panel = nullptr;
}
int PtDirty(void*) {
    return 0;
}
int PtTest(void* instance) {
    return static_cast<PtTool*>(instance)->test;
}
char const* PtBuild(void* instance, st_MeshEditOp* op) {
    PtTool* t = static_cast<PtTool*>(instance);
    t->test = VH_TEST_NONE;
    double const at[3] = {t->width, 0, 0};
    if (op->editState) op->newPoint(op->editState, at);
    return nullptr;
}
void PtEnd(void* instance, int) {
    static_cast<PtTool*>(instance)->test = VH_TEST_NONE;
}

st_HostToolCallbacks g_ptCallbacks = {PtDone,  nullptr, nullptr, PtDirty, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, PtPanel};

int PtActivateTool(int version, HostGlobalFunc* global, void* local, void*) {
    if (version != VH_TOOL_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    g_ptTool = PtTool{};
    g_ptTool.panels = static_cast<st_XPanelFuncs*>(global(VH_GLOBAL_FORM_PANELS, 0));
    auto* record = static_cast<st_HostEditTool*>(local);
    record->instance = &g_ptTool;
    record->callbacks = &g_ptCallbacks;
    record->test = PtTest;
    record->build = PtBuild;
    record->end = PtEnd;
    return VH_ACTIVATE_OK;
}

// ---- The command: asks for a layer name in a modal form panel and names the layer ----

st_XPanelControl const c_ptNameControls[] = {{c_ptName, "Name", "string"}, {0, nullptr, nullptr}};
st_XPanelData const c_ptNameData[] = {{c_ptName, "Name", "string"}, {0, nullptr, nullptr}};

int PtActivateCommand(int version, HostGlobalFunc* global, void* local, void*) {
    if (version != VH_COMMAND_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    auto* panels = static_cast<st_XPanelFuncs*>(global(VH_GLOBAL_FORM_PANELS, 0));
    auto* command = static_cast<st_HostCommand*>(local);
    if (!panels || !command) return VH_ACTIVATE_NO_SERVICE;
    XPanelId p = panels->create(VH_XPANEL_FORM, c_ptNameControls);
    panels->describe(p, c_ptNameData, nullptr, nullptr);
    void* hints[] = {PtWord(VH_XPHINT_TITLE), (void*)"Layer Name", PtWord(VH_XPHINT_END)};
    panels->hint(p, 0, hints);
    panels->writeValue(p, c_ptName, (void*)"unnamed");
    if (panels->post(p)) {
        char text[300];
        std::snprintf(text, sizeof text, "SETLAYERNAME \"%s\"",
                      static_cast<char const*>(panels->readValue(p, c_ptName)));
        command->runCommand(command->hostData, text);
    }
    panels->destroy(p);
    return VH_ACTIVATE_OK;
}

st_HostServerTag g_ptToolTags[] = {{"Width Point", VH_SERVER_USER_NAME}, {"", 0}};
st_HostServerTag g_ptCommandTags[] = {{"Layer Name", VH_SERVER_USER_NAME}, {"", 0}};
st_HostServer g_ptServers[] = {
    {VH_CLASS_TOOL, "MENU_PanelTest_WidthPoint", PtActivateTool, g_ptToolTags},
    {VH_CLASS_COMMAND, "MENU_PanelTest_LayerName", PtActivateCommand, g_ptCommandTags},
    {nullptr, nullptr, nullptr, nullptr}};

void* PtStartup() {
    return PtWord(1);
}
void PtShutdown(void*) {}

st_HostModuleDescriptor const g_ptDescriptor = {
    VH_MODULE_SYNC, VH_MODULE_VERSION, VH_MACHINE_LINUX, 0, PtStartup, PtShutdown, g_ptServers};

struct PtHost {
    fs::path out = fs::temp_directory_path() / ("simhost_panel_" + std::to_string(::getpid()));
    SimHost host{Settings(out)};

    PtHost() { EXPECT_TRUE(host.Attach(&g_ptDescriptor)) << host.Error(); }
    ~PtHost() { fs::remove_all(out); }
    static SimHostSettings Settings(fs::path const& out) {
        SimHostSettings s;
        s.outDir = out;
        return s;
    }
    bool Run(std::string const& text) {
        SimScript const script = SimReadScript(text);
        EXPECT_TRUE(script.ok) << script.message;
        return host.Run(script);
    }
    // The x of every live point of the current object, in creation order.
    std::vector<double> PointXs() {
        std::vector<double> xs;
        SimMesh& m = host.Mesh();
        m.ForEachPoint([&](SimPoint const& p) {
            if (p.object == m.CurrentObject()) xs.push_back(p.info.position[0]);
        });
        return xs;
    }
};

TEST(SimHostPanels, SetAndButtonReachTheToolAndItRebuilds) {
    PtHost h;
    ASSERT_TRUE(h.Run("activate WidthPoint\n")) << h.host.Error();
    EXPECT_EQ(h.PointXs(), (std::vector<double>{1.0}));
    ASSERT_TRUE(h.Run("set Width 2.5\n")) << h.host.Error();
    EXPECT_EQ(h.PointXs(), (std::vector<double>{2.5})) << "the rebuild replaces the point";
    ASSERT_TRUE(h.Run("accept\nbutton Reset\n")) << h.host.Error();
    EXPECT_EQ(h.PointXs(), (std::vector<double>{2.5, 0.25})) << "a new edit after the accept";
    ASSERT_TRUE(h.Run("cancel\n")) << h.host.Error();
    EXPECT_EQ(h.PointXs(), (std::vector<double>{2.5}));
}

TEST(SimHostPanels, PanelStepsThatCannotBeDoneNameTheirLine) {
    PtHost h;
    EXPECT_FALSE(h.Run("activate WidthPoint\nset Width 1\nset Depth 3\n"));
    EXPECT_EQ(h.host.Error().rfind("line 3: ", 0), 0u) << h.host.Error();
    EXPECT_NE(h.host.Error().find("Depth"), std::string::npos) << h.host.Error();
    EXPECT_FALSE(h.Run("set Width \"wide\"\n"));
    EXPECT_EQ(h.host.Error().rfind("line 1: ", 0), 0u) << h.host.Error();
    EXPECT_FALSE(h.Run("button Width\n")); // not a button
    EXPECT_EQ(h.host.Error().rfind("line 1: ", 0), 0u) << h.host.Error();
}

TEST(SimHostPanels, ModalBlocksAnswerAPostedFormPanel) {
    PtHost h;
    ASSERT_TRUE(h.Run("modal \"Layer Name\"\n"
                      "  set Name \"walls\"\n"
                      "end ok\n"
                      "activate LayerName\n"))
        << h.host.Error();
    SimObject const& o = h.host.Mesh().Current();
    ASSERT_EQ(o.layerNames.count(o.PrimaryLayer()), 1u);
    EXPECT_EQ(o.layerNames.at(o.PrimaryLayer()), "walls");

    // Cancelled: the name stays.
    ASSERT_TRUE(h.Run("modal\n  set Name \"roof\"\nend cancel\nactivate LayerName\n"))
        << h.host.Error();
    EXPECT_EQ(h.host.Mesh().Current().layerNames.at(o.PrimaryLayer()), "walls");

    // No answer queued: the host cancels the post and says so; the script goes on.
    std::size_t const reports = h.host.Reports().size();
    ASSERT_TRUE(h.Run("activate LayerName\n")) << h.host.Error();
    EXPECT_EQ(h.host.Mesh().Current().layerNames.at(o.PrimaryLayer()), "walls");
    ASSERT_GT(h.host.Reports().size(), reports);
    EXPECT_EQ(
        h.host.Reports().back().rfind("line 1: error: post panel \"Layer Name\": no answer", 0), 0u)
        << h.host.Reports().back();

    // A step of the answer that cannot be done: the message names the panel once.
    ASSERT_TRUE(h.Run("modal\n  set Nmae \"roof\"\nend ok\nactivate LayerName\n"))
        << h.host.Error();
    std::string const& r = h.host.Reports().back();
    EXPECT_EQ(r, "line 4: error: post panel \"Layer Name\": step 1: no control labelled \"Nmae\" "
                 "(the nearest is \"Name\"); cancelled")
        << r;
}

} // namespace

// A tool with a panel, run by the stand-in host's tool driver: the panel the tool's panel
// callback answers is shown for the tool instance, and a value the user enters reaches the tool
// through set and is built at once through the driver's hook.

#include "SimCallLog.h"
#include "SimGlobals.h"
#include "SimHistory.h"
#include "SimTool.h"
#include "SimXPanel.h"

#include "hostsdk/ToolInterface.h"
#include "hostsdk/XPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The tool: a square of side "Size" about the origin in the XY plane, rebuilt on every change.
struct SptSquareTool {
    HostGlobalFunc* global = nullptr;
    double size = 1;
    int test = VH_TEST_REBUILD;
    int setCalls = 0;
};

constexpr unsigned long kSptSize = 0x8000;

void* PanelToolGet(void* inst, unsigned long id) {
    return id == kSptSize ? &static_cast<SptSquareTool*>(inst)->size : nullptr;
}

int PanelToolSet(void* inst, unsigned long id, void* value) {
    auto* t = static_cast<SptSquareTool*>(inst);
    if (id != kSptSize) return VH_XPSET_IGNORED;
    ++t->setCalls;
    t->size = *static_cast<double*>(value);
    t->test = VH_TEST_REBUILD;
    return VH_XPSET_REFRESH;
}

void* SptPanel(void* inst) {
    auto* t = static_cast<SptSquareTool*>(inst);
    auto* xp = static_cast<st_XPanelFuncs*>(t->global(VH_GLOBAL_FORM_PANELS, 0));
    if (!xp) return nullptr;
    static st_XPanelControl const controls[] = {{kSptSize, "Size", "distance"},
                                                {0, nullptr, nullptr}};
    static st_XPanelData const data[] = {{kSptSize, "Size", "distance"}, {0, nullptr, nullptr}};
    XPanelId p = xp->create(VH_XPANEL_VIEW, controls);
    if (!p) return nullptr;
    xp->describe(p, data, PanelToolGet, PanelToolSet);
    void* hints[] = {reinterpret_cast<void*>(std::uintptr_t(VH_XPHINT_MINIMUM)),
                     reinterpret_cast<void*>(std::uintptr_t(kSptSize)),
                     reinterpret_cast<void*>(std::uintptr_t(1)), nullptr};
    xp->hint(p, 0, hints);
    return p;
}

int SptTest(void* inst) {
    return static_cast<SptSquareTool*>(inst)->test;
}

char const* SptBuild(void* inst, st_MeshEditOp* op) {
    auto* t = static_cast<SptSquareTool*>(inst);
    double const h = t->size / 2;
    double const corners[4][3] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    HostPointId ids[4];
    for (int i = 0; i < 4; ++i) ids[i] = op->newPoint(op->editState, corners[i]);
    op->newFace(op->editState, "Square", 4, ids);
    t->test = VH_TEST_NONE;
    return nullptr;
}

void SptDone(void* inst) {
    delete static_cast<SptSquareTool*>(inst);
}

st_HostToolCallbacks g_ptCalls = {};

int SptActivate(int version, HostGlobalFunc* global, void* local, void*) {
    if (version != VH_TOOL_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    auto* rec = static_cast<st_HostEditTool*>(local);
    auto* t = new SptSquareTool;
    t->global = global;
    g_ptCalls.done = SptDone;
    g_ptCalls.panel = SptPanel;
    rec->instance = t;
    rec->callbacks = &g_ptCalls;
    rec->test = SptTest;
    rec->build = SptBuild;
    return VH_ACTIVATE_OK;
}

// The live square's corners.
std::vector<std::array<double, 3>> SptSquare(SimMesh const& m) {
    std::vector<SimPolygon const*> faces;
    m.ForEachPolygon([&](SimPolygon const& p) { faces.push_back(&p); });
    std::vector<std::array<double, 3>> out;
    if (faces.size() != 1) return out;
    for (HostPointId id : faces[0]->points) {
        double const* p = m.FindPoint(id)->info.position;
        out.push_back({p[0], p[1], p[2]});
    }
    return out;
}

double SptEdge(std::array<double, 3> const& a, std::array<double, 3> const& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

TEST(SimPanelTool, AnEnteredValueIsBuiltAtOnce) {
    SimMesh mesh;
    SimCallLog log;
    SimGlobals globals{mesh, &log};
    globals.Install();
    SimXPanels panels{&log};
    panels.Install(&globals);
    SimHistory history{mesh, &log};
    SimViews views;
    SimTool tool{history, views, &log};
    panels.afterUserAction = [&](SimXPanel&) { tool.Settle("panel"); };

    ASSERT_EQ(tool.Activate(SptActivate, &SimGlobals::Access), VH_ACTIVATE_OK);
    SimXPanel* p = panels.Show(static_cast<XPanelId>(tool.PanelId()), tool.Record().instance);
    ASSERT_NE(p, nullptr) << (panels.errors.empty() ? "" : panels.errors.front());
    EXPECT_EQ(p->Value(kSptSize), SimPanelValue(1.0));
    ASSERT_EQ(SptSquare(mesh).size(), 4u) << "the fresh tool built its square";

    std::string why;
    ASSERT_TRUE(p->EnterText("Size", "2.5", &why)) << why;
    std::vector<std::array<double, 3>> sq = SptSquare(mesh);
    ASSERT_EQ(sq.size(), 4u) << "the rebuild replaced the square";
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(SptEdge(sq[i], sq[(i + 1) % 4]), 2.5, 1e-12) << "edge " << i;
    EXPECT_NEAR(SptEdge(sq[0], sq[2]), 2.5 * std::sqrt(2.0), 1e-12) << "a square, not a rhombus";
    EXPECT_EQ(p->Control(kSptSize)->value, SimPanelValue(2.5)) << "shown again after set";

    ASSERT_TRUE(p->EnterText("Size", "0.25", &why)) << why;
    sq = SptSquare(mesh);
    ASSERT_EQ(sq.size(), 4u);
    EXPECT_NEAR(SptEdge(sq[0], sq[1]), 1.0, 1e-12) << "raised to the minimum hint";
    tool.Accept();
    EXPECT_EQ(history.UndoableCount(), 1);
    EXPECT_EQ(SptSquare(mesh).size(), 4u) << "accept keeps the last build";
    EXPECT_TRUE(tool.reports.empty());
    EXPECT_TRUE(panels.errors.empty());
    tool.Drop();
}

} // namespace

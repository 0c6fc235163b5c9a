#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "ControlsKit.h"
#include "CreateToolKit.h"
#include "NToolKit.h"
#include "ntools/EditNTool.h"

namespace {

class ToolWalkTest : public ::testing::Test {
protected:
    // The options tree is there, as in the module: the creation tools keep their settings in it.
    void SetUp() override {
        OptTreeUp(&CKitRegister);
        g_clipboard.Clear();
    }
    void TearDown() override {
        g_clipboard.Clear();
        OptTreeDown();
    }
};

// The class keys of the registered NURBS tools the walk drives.
std::vector<unsigned long long> WalkKeys() {
    return {EditNTool::c_skey,    LassoSelNTool::c_skey, PntSelNTool::c_skey,
            RectSelNTool::c_skey, LineNTool::c_skey,     ArcNTool::c_skey,
            CircleNTool::c_skey,  RectNTool::c_skey,     PointNTool::c_skey};
}

// Every control the choice describes, shown, enabled and typed with values a panel can hand
// over: the extremes of the integers, numbers that are none or out of every range.
void WalkPanel(Choice& c) {
    KitControls ui;
    c.GetDescription(ui);
    double const nan = std::nan("");
    double const inf = std::numeric_limits<double>::infinity();
    for (KitControls::Row const& r : ui.m_rows) {
        c.EnablingParameter(r.id);
        c.GetParameter(ui, r.id);
        for (int v : {INT_MIN, -1, 0, 1, 7, INT_MAX}) {
            ui.m_typedInts[r.id] = v;
            c.SetParameter(ui, r.id);
        }
        for (double v : {nan, inf, -inf, -1e300, 1e300, 0.25}) {
            ui.m_typedNumbers[r.id] = v;
            c.SetParameter(ui, r.id);
        }
        c.GetParameter(ui, r.id);
    }
    // Whatever was typed, every number shown is one.
    for (auto const& [id, v] : ui.m_numbers) EXPECT_TRUE(std::isfinite(v)) << id;
}

// Every registered tool, made by key and focused on an empty scene, on a selected box and on
// curves, in every selection mode: clicked, dragged, drawn, built, keyed, cancelled and made
// again. Nothing may crash, leak or ask for builds without end.
struct WalkScene {
    char const* name;
    bool box, curves;
};

TEST_F(ToolWalkTest, EveryToolWalksThroughClicksDragsBuildsAndCancels) {
    std::vector<unsigned long long> const keys = WalkKeys();
    for (WalkScene ws : {WalkScene{"empty", false, false}, WalkScene{"box", true, false},
                         WalkScene{"curves", false, true}}) {
        for (unsigned long long key : keys)
            for (int mode = -1; mode <= 3; ++mode) {
                SCOPED_TRACE(std::string(ws.name) + " mode " + std::to_string(mode));
                NKitScene s;
                if (ws.box) s.Add(NKitBox(), true);
                if (ws.curves) {
                    NKitWrap& c = s.Add(NKitCurves(), true);
                    c.Cache().m_selElems.ValM().Add(0, 1);
                }
                s.m_mode = mode;
                for (int round = 0; round < 2; ++round) {
                    s.FocusM().AllocFocusKey(key);
                    Choice* c = s.FocusM().KeyChoiceM();
                    ASSERT_NE(c, nullptr);
                    c->IniScene(SSlave<Scene>(*s.ThisSL()));
                    s.AllocFocusChoice(SSlave<Choice>(*c));
                    SceneEvent& ev = s.Ev();
                    auto mouse = [&](int phase, double x, double y) {
                        ev.m_phase = phase;
                        ev.SetCursor(x, y);
                        s.FocusM().Mouse(s);
                    };
                    mouse(3, 0.5, 0.5);
                    mouse(0, 0.5, 0.0);
                    for (int k = 1; k <= 4; ++k) mouse(2, 0.5 + 0.3 * k, 0.2 * k);
                    mouse(1, 1.7, 0.8);
                    s.FocusM().Draw(s.Vp(), s);
                    c->Draw(s.Vp(), nullptr);
                    c->Build();
                    c->Refresh();
                    c->Build();
                    // A build with nothing new to do leaves nothing to rebuild.
                    EXPECT_FALSE(c->IsDirty());
                    for (int k : {6, 2, 4, 3, 1, 0, 9}) c->KeyCallback(static_cast<e_KeyCode>(k));
                    for (int id = 1000; id <= 1010; ++id) c->ButtonCallback(id);
                    for (int id = 2001; id <= 2004; ++id) c->ButtonCallback(id);
                    for (int id = 3000; id <= 3020; ++id) c->ButtonCallback(id);
                    WalkPanel(*c);
                    mouse(0, 0.1, 0.1);
                    mouse(1, 0.1, 0.1);
                    c->Build();
                    c->Draw(s.Vp(), nullptr);
                    s.ReleaseFocusChoice();
                    // Every undo step a tool opened is closed once it has ended.
                    EXPECT_EQ(s.m_undoDepth, 0);
                    s.FocusM().ReleaseFocusKey();
                }
            }
    }
}

} // namespace

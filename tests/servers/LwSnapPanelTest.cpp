// The snap command through the stand-in host's classic panels: the panel is built from the
// model's table and placed as the table says, the command toggles it, what a user changes reaches
// the snap record and both options files, and a version or a missing panel service is refused.

#include "servers/LwSnapPanel.h"

#include "cell/RegisterAllCells.h"
#include "host/LwGlobal.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"
#include "snap/SnapPanel.h"

#include "SimClassicPanel.h"
#include "SimGlobals.h"
#include "SimMesh.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace {

class LwSnapPanelTest : public ::testing::Test {
protected:
    SysTempFolder m_home;
    SysEnvGuard m_env{"HOME", m_home.Path().c_str()};
    SysScriptedServices m_services;
    SimMesh m_mesh;
    SimGlobals m_globals{m_mesh};
    SimClassicPanels m_panels;

    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
        options.m_obj = new OptLeg();
        g_opt.m_obj = new Opt();
        // As the module's start-up does: the stores carry the data version from then on.
        LoadOptions(options, g_opt);
        m_globals.Install();
        m_panels.Install(&m_globals);
    }
    void TearDown() override {
        SnapPanelRelease();
        lwGlobalFunc = nullptr;
        options.ResetObj();
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }

    int Run(int version = 3) {
        return Activate_w_SNAP(version, &SimGlobals::Access, nullptr, nullptr);
    }
    SNAP_OPTIONS& Snap() { return options.m_obj->Snap(); }
    SimClassicPanel* Panel() {
        SimClassicPanel* p = m_panels.Newest();
        return p && p->IsOpen() ? p : nullptr;
    }
    SimClassicControl& Ctl(std::string const& name) {
        std::string why;
        SimClassicControl* c = Panel()->ControlNamed(name, &why);
        EXPECT_NE(c, nullptr) << name << ": " << why;
        static SimClassicControl none;
        return c ? *c : none;
    }
    void Enter(std::string const& name, std::string const& text) {
        std::string why;
        EXPECT_TRUE(Panel()->EnterText(name, text, &why)) << name << ": " << why;
    }
    int Int(std::string const& name) { return std::get<int>(Ctl(name).value); }
};

TEST_F(LwSnapPanelTest, BuildsTheTableInOrderAndPlacesTheAnchoredControls) {
    ASSERT_EQ(Run(), 0);
    SimClassicPanel* p = Panel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Title(), "Snap Panel");
    EXPECT_NE(p->OpenFlags() & VH_CPANEL_NOBLOCK, 0);

    // Every table control once, in order, with one canvas before each group it opens.
    int separators = 0;
    int k = 0;
    for (auto const& c : p->Controls()) {
        if (c->kind == VH_CCTL_CANVAS) {
            EXPECT_EQ(c->width, SnapPanel::c_separator_width);
            EXPECT_TRUE(c->label.empty());
            ++separators;
            continue;
        }
        ASSERT_LT(k, e_SnapCtlCount);
        char const* label = SnapPanel::s_ctls[k].label;
        EXPECT_EQ(c->label, label ? label : "") << "control " << k;
        ++k;
    }
    EXPECT_EQ(k, e_SnapCtlCount);
    int expected = 0;
    for (SnapCtlDesc const& d : SnapPanel::s_ctls) expected += d.separatorBefore ? 1 : 0;
    EXPECT_EQ(separators, expected);

    // Rows and columns: END and PNT on NEAR's row, PERP one row below at the left edge.
    SimClassicControl& nearC = Ctl("NEAR");
    EXPECT_EQ(Ctl("END").y, nearC.y);
    EXPECT_EQ(Ctl("END").x, 55);
    EXPECT_EQ(Ctl("PNT").x, 106);
    EXPECT_EQ(Ctl("PERP#1").y, nearC.y + 21);
    EXPECT_EQ(Ctl("PERP#1").x, 4);
    EXPECT_EQ(Ctl("INT").y, nearC.y + 42);
    EXPECT_EQ(Ctl("BG LAYERS").y, Ctl("SNAP").y);
    EXPECT_EQ(Ctl("BG LAYERS").x, 82);
}

TEST_F(LwSnapPanelTest, TheCommandTogglesThePanelAndReopensWithCurrentValues) {
    ASSERT_EQ(Run(), 0);
    ASSERT_NE(Panel(), nullptr);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(m_panels.Panels().empty()) << "the closed panel is destroyed";

    Snap().snap = 1;
    Snap().snap_end = 1;
    ASSERT_TRUE(SaveOptions(options, g_opt)); // the command loads the files
    ASSERT_EQ(Run(), 0);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Int("SNAP"), 1);
    EXPECT_EQ(Int("END"), 1);

    // Another command's reopening pair: an open panel comes back open, a closed one stays shut.
    showSNAPpanel(true);
    showSNAPpanel(true);
    EXPECT_NE(Panel(), nullptr);
    ASSERT_EQ(Run(), 0);
    showSNAPpanel(true);
    showSNAPpanel(true);
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(LwSnapPanelTest, UserChangesReachTheRecordAndBothFiles) {
    Snap().snap = 1;
    Snap().snap_near = 1;
    Snap().snap_proj = 0;
    Snap().snap_ruler = 1;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_EQ(Run(), 0);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Ctl("RULER SNAP").enabled);

    // NEAR off with projection off: the ruler switch goes off and grey.
    Enter("NEAR", "0");
    EXPECT_EQ(Snap().snap_near, 0);
    EXPECT_EQ(Snap().snap_ruler, 0);
    EXPECT_FALSE(Ctl("RULER SNAP").enabled);

    // The angle choice writes the angle; a typed angle puts the choice back to "na".
    Enter("ANGLE SNAP <ctrl>", "1");
    Ctl("angle"); // exists
    std::string why;
    SimClassicPanel* p = Panel();
    SimClassicControl* choice = nullptr;
    for (auto const& c : p->Controls())
        if (c->kind == VH_CCTL_CHOICE && c->label.empty()) choice = c.get();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(p->Enter(*choice, SimPanelValue(2), &why)) << why;
    EXPECT_NEAR(Snap().snap_angle_value, std::numbers::pi / 4, 1e-15);
    Enter("angle", "10deg");
    EXPECT_NEAR(Snap().snap_angle_value, 10 * std::numbers::pi / 180, 1e-12);
    EXPECT_EQ(std::get<int>(choice->value), 0);

    // Saved at once: a fresh load sees the changes.
    SObject<OptLeg> leg;
    SObject<Opt> tree;
    leg.m_obj = new OptLeg();
    tree.m_obj = new Opt();
    LoadOptions(leg, tree);
    EXPECT_EQ(leg.m_obj->Snap().snap_near, 0);
    EXPECT_EQ(leg.m_obj->Snap().snap_ruler, 0);
    EXPECT_NEAR(leg.m_obj->Snap().snap_angle_value, 10 * std::numbers::pi / 180, 1e-12);
}

TEST_F(LwSnapPanelTest, BackgroundLayersAskForARestartAndClearAllKeepsTheMasterSwitches) {
    Snap().snap = 1;
    Snap().snap_end = 1;
    Snap().snap_grid_mode = 2;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_EQ(Run(), 0);
    Enter("BG LAYERS", "1");
    ASSERT_FALSE(m_globals.messages.empty());
    EXPECT_EQ(m_globals.messages.back().kind, SimMessage::Kind::Info);
    EXPECT_EQ(m_globals.messages.back().text, "Tool must be restarted for taking the effect!");

    std::string why;
    ASSERT_TRUE(Panel()->Press("clear all", &why)) << why;
    EXPECT_EQ(Snap().snap_end, 0);
    EXPECT_EQ(Int("END"), 0);
    EXPECT_EQ(Snap().snap, 1);
    EXPECT_EQ(Snap().snap_bg, 1);
    EXPECT_EQ(Snap().snap_grid_mode, 2);
    EXPECT_TRUE(Ctl("Value#2").enabled) << "the grid value is live in UCS grid mode";
}

TEST_F(LwSnapPanelTest, AUserCloseIsNoticedAndTheNextCommandOpensAgain) {
    ASSERT_EQ(Run(), 0);
    std::string why;
    ASSERT_TRUE(Panel()->UserClose(&why)) << why;
    ASSERT_NE(SnapPanelModel(), nullptr);
    EXPECT_FALSE(SnapPanelModel()->IsOpen());
    ASSERT_EQ(Run(), 0);
    EXPECT_NE(Panel(), nullptr);
}

TEST_F(LwSnapPanelTest, WrongVersionAndMissingServiceOpenNothing) {
    EXPECT_EQ(Run(2), 1);
    EXPECT_EQ(Panel(), nullptr);

    m_globals.classicPanels = nullptr; // a host without classic panels
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Panel(), nullptr);
    ASSERT_NE(SnapPanelModel(), nullptr);
    EXPECT_FALSE(SnapPanelModel()->IsOpen());
    EXPECT_TRUE(m_panels.errors.empty());
}

} // namespace

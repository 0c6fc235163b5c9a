// The snap panel model: the command toggles the panel, the enabled states and shown values
// follow the option stores, and every control writes its field, refreshes and saves.

#include "snap/SnapPanel.h"
#include "cell/RegisterAllCells.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"
#include "options/SnapOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Stands in for the user interface behind the panel. Calls are counted or their text kept, and no
// window is made, so a test reads from the host what the panel asked for.
class SnapPanelRecHost : public SnapPanelHost {
public:
    int opened = 0;
    int destroyed = 0;
    int shown = 0;
    int loads = 0;
    int saves = 0;
    bool canOpen = true;
    std::vector<std::string> infos;
    std::string title;

    bool OpenPanel(char const* t, SnapPanel&) override {
        // A refused open returns before the counter and the title change, so opened counts
        // successful opens only.
        if (!canOpen) return false;
        ++opened;
        title = t;
        return true;
    }
    void DestroyPanel() override { ++destroyed; }
    void ShowValues(SnapPanel const&) override { ++shown; }
    void Info(char const* text) override { infos.emplace_back(text); }
    void LoadOptions() override { ++loads; }
    bool SaveOptions() override {
        ++saves;
        return true;
    }
};

// The enumeration cells of the work-plane tags come from the class registry.
struct SnapPanelRegistry {
    SnapPanelRegistry() {
        // The table has to exist before the two registrations that follow can fill it; the
        // destructor frees it, so each test starts with a new one.
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
    }
    ~SnapPanelRegistry() { Cell::FreeCellTable(); }
};

class SnapPanelFixture : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The registry comes first so that
    // the class table outlives m_data, and m_panel comes last because it works on the three
    // members before it.
    SnapPanelRegistry m_registry;
    SNAP_OPTIONS m_opts{};
    SnapOpt m_data;
    SnapPanelRecHost m_host;
    SnapPanel m_panel{m_opts, &m_data, m_host};

    // The panel already refers to m_opts here, so the record is refilled in place. Test bodies
    // therefore start from the default options, not from the zeros the panel was constructed over.
    void SetUp() override {
        std::memset(&m_opts, 0, sizeof m_opts);
        SnapOptionsDefault(m_opts);
    }
};

} // namespace

TEST_F(SnapPanelFixture, CommandTogglesThePanel) {
    // An argument of 2 returns 1 and leaves the panel alone: no options are loaded and nothing
    // opens. The argument 3 below returns 0 and toggles.
    EXPECT_EQ(m_panel.Activate(2), 1);
    EXPECT_EQ(m_host.loads, 0);
    EXPECT_FALSE(m_panel.IsOpen());
    EXPECT_EQ(m_panel.Activate(3), 0);
    EXPECT_TRUE(m_panel.IsOpen());
    EXPECT_EQ(m_host.title, "Snap Panel");
    EXPECT_EQ(m_host.loads, 1);
    EXPECT_EQ(m_panel.Activate(3), 0); // a second run closes it
    EXPECT_FALSE(m_panel.IsOpen());
    EXPECT_EQ(m_host.destroyed, 1);
    EXPECT_EQ(m_panel.Activate(3), 0); // a third opens it again
    EXPECT_TRUE(m_panel.IsOpen());
    EXPECT_EQ(m_host.opened, 2);
    // The reopening pair of the work-plane commands refreshes an open panel...
    m_panel.Show(true);
    // The panel was open, so the call before closed it and this one opens it anew, taking opened
    // from 2 to 3.
    m_panel.Show(true);
    EXPECT_TRUE(m_panel.IsOpen());
    EXPECT_EQ(m_host.opened, 3);
    // ...and leaves a closed one closed.
    m_panel.Closed();
    m_panel.Show(true);
    // From a closed panel the same pair runs the other way round: the first call opens, this one
    // closes.
    m_panel.Show(true);
    EXPECT_FALSE(m_panel.IsOpen());
    // Show(false) never closes.
    m_panel.Show(true);
    m_panel.Show(false);
    EXPECT_TRUE(m_panel.IsOpen());
    // A host that cannot open leaves it closed.
    m_panel.Closed();
    // IsOpen follows the host's answer, not the request: OpenPanel now returns false.
    m_host.canOpen = false;
    m_panel.Show(true);
    EXPECT_FALSE(m_panel.IsOpen());
}

TEST_F(SnapPanelFixture, SnapOffDisablesAndHidesTheModesButKeepsThem) {
    m_opts.snap_pnt = 1;
    m_panel.Refresh();
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlNear));
    EXPECT_EQ(m_panel.Value(e_SnapCtlPnt), 1.0);
    m_panel.Event(e_SnapCtlSnap, 0);
    EXPECT_EQ(m_opts.snap, 0);
    for (int c : {e_SnapCtlSnapBg, e_SnapCtlNear, e_SnapCtlEnd, e_SnapCtlPnt, e_SnapCtlInst,
                  e_SnapCtlRuler, e_SnapCtlProj, e_SnapCtlAngleBool}) {
        EXPECT_FALSE(m_panel.Enabled(c)) << c;
        // The shown value is masked while snapping is off; the record still holds 1 for snap_pnt.
        // Copying shown values back into the record would lose the user's switches.
        EXPECT_EQ(m_panel.Value(c), 0.0) << c;
    }
    EXPECT_EQ(m_opts.snap_pnt, 1); // the record keeps the switches
    m_panel.Event(e_SnapCtlSnap, 1);
    EXPECT_EQ(m_panel.Value(e_SnapCtlPnt), 1.0);
    // NEAR was not set by this test; it is on from the defaults.
    EXPECT_EQ(m_panel.Value(e_SnapCtlNear), 1.0);
    // One save for each of the two Event calls. The direct write to the record and the Refresh
    // after it saved nothing.
    EXPECT_EQ(m_host.saves, 2);
}

TEST_F(SnapPanelFixture, RulerNeedsNearOrProjection) {
    m_panel.Event(e_SnapCtlRuler, 1);
    EXPECT_EQ(m_opts.snap_ruler, 1);
    // Ruler mode 0 enables the absolute step and mode 1 the relative one, so one of the two fields
    // is open at a time.
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlRulerMode));
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlRulerAbs));
    EXPECT_FALSE(m_panel.Enabled(e_SnapCtlRulerRel));
    m_panel.Event(e_SnapCtlRulerMode, 1);
    EXPECT_FALSE(m_panel.Enabled(e_SnapCtlRulerAbs));
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlRulerRel));
    // NEAR off with projection off: the ruler goes off and is disabled.
    m_panel.Event(e_SnapCtlNear, 0);
    // Unlike switching snap off, which only hides the modes, losing both NEAR and projection
    // writes 0 into the record.
    EXPECT_EQ(m_opts.snap_ruler, 0);
    EXPECT_FALSE(m_panel.Enabled(e_SnapCtlRuler));
    EXPECT_FALSE(m_panel.Enabled(e_SnapCtlRulerMode));
    // Projection on enables it again and its sub-switches.
    m_panel.Event(e_SnapCtlProj, 1);
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlRuler));
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlProjCount));
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlProjOrtho));
}

TEST_F(SnapPanelFixture, AngleChoiceAndTypedAngle) {
    m_panel.Event(e_SnapCtlAngleChoice, 2); // "45"
    EXPECT_NEAR(m_opts.snap_angle_value, std::numbers::pi / 4.0, 1e-15);
    EXPECT_EQ(m_panel.Value(e_SnapCtlAngleChoice), 2.0);
    m_panel.Event(e_SnapCtlAngle, 0.3);
    EXPECT_DOUBLE_EQ(m_opts.snap_angle_value, 0.3);
    // 0.3 radians is about 17.2 degrees, between the 15 and 30 degree entries, so no listed choice
    // fits.
    EXPECT_EQ(m_panel.Value(e_SnapCtlAngleChoice), 0.0); // back to "na"
    m_panel.Event(e_SnapCtlAngleChoice, 0);              // "na" changes nothing
    EXPECT_DOUBLE_EQ(m_opts.snap_angle_value, 0.3);
    struct Case {
        int choice;
        double want;
    };
    // In degrees these are 90, 30, 15 and 5. Choice 2 was checked above and choice 0 sets no
    // angle, which accounts for the six items of the list.
    Case const cases[] = {{1, std::numbers::pi / 2},
                          {3, std::numbers::pi / 6},
                          {4, std::numbers::pi / 12},
                          {5, std::numbers::pi / 36}};
    for (Case const& c : cases) {
        m_panel.Event(e_SnapCtlAngleChoice, c.choice);
        EXPECT_NEAR(m_opts.snap_angle_value, c.want, 1e-15);
    }
    // A negative angle is shown and stored as 0.
    m_opts.snap_angle_value = -1.0;
    // Refresh is not read-only: it writes the corrected angle back to the record.
    m_panel.Refresh();
    EXPECT_EQ(m_opts.snap_angle_value, 0.0);
    EXPECT_EQ(m_panel.Value(e_SnapCtlAngle), 0.0);
}

TEST_F(SnapPanelFixture, ClearAllKeepsSnapGridAndWorkPlane) {
    m_panel.Event(e_SnapCtlUcsMode, 2);
    m_panel.Event(e_SnapCtlGridMode, 2);
    m_panel.Event(e_SnapCtlGridValue, 0.25);
    m_opts.snap_proj_tan = 1;
    m_opts.snap_cent = 1;
    m_opts.snap_angle = 1;
    m_panel.Event(e_SnapCtlClear, 0);
    for (int c : {e_SnapCtlNear, e_SnapCtlEnd, e_SnapCtlPnt, e_SnapCtlPerp, e_SnapCtlTan,
                  e_SnapCtlCent, e_SnapCtlInt, e_SnapCtlAxis, e_SnapCtlInst, e_SnapCtlRuler,
                  e_SnapCtlProj, e_SnapCtlAngleBool})
        EXPECT_EQ(m_panel.Value(c), 0.0) << c;
    EXPECT_EQ(m_opts.snap_angle, 0);
    // With snap still on, the zeros read above cannot come from the masking that snap off causes.
    EXPECT_EQ(m_opts.snap, 1);
    EXPECT_EQ(m_opts.snap_bg, 1);
    // Clearing switches projection off but leaves its sub-switch as it was.
    EXPECT_EQ(m_opts.snap_proj_tan, 1);
    EXPECT_EQ(m_opts.snap_grid_mode, 2);
    EXPECT_DOUBLE_EQ(m_opts.snap_grid_value, 0.25);
    // The work-plane settings live in m_data, a separate store from the options record.
    EXPECT_EQ(m_data.IntAt(SnapOpt::e_Mode), 2);
}

TEST_F(SnapPanelFixture, WorkPlaneControlsAndGridValue) {
    m_panel.Event(e_SnapCtlUcsMode, 1);
    EXPECT_EQ(m_data.IntAt(SnapOpt::e_Mode), 1);
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlUcsCorn));
    m_panel.Event(e_SnapCtlUcsCorn, 6); // taken modulo the four corners
    EXPECT_EQ(m_data.IntAt(SnapOpt::e_Corner), 2);
    m_panel.Event(e_SnapCtlUcsRuler, 1);
    EXPECT_EQ(m_data.IntAt(SnapOpt::e_UcsRul), 1);
    m_panel.Event(e_SnapCtlUcsMode, 2);
    EXPECT_FALSE(m_panel.Enabled(e_SnapCtlUcsCorn));
    // The grid value is enabled only for the work-plane grid.
    m_panel.Event(e_SnapCtlGridMode, 1);
    EXPECT_FALSE(m_panel.Enabled(e_SnapCtlGridValue));
    m_panel.Event(e_SnapCtlGridMode, 2);
    EXPECT_TRUE(m_panel.Enabled(e_SnapCtlGridValue));
    // A value that is not a number is not stored.
    m_panel.Event(e_SnapCtlGridValue, std::nan(""));
    // 0.05 is the default, as this test stored no other grid value.
    EXPECT_DOUBLE_EQ(m_opts.snap_grid_value, 0.05);
    // BG LAYERS asks for a restart.
    m_panel.Event(e_SnapCtlSnapBg, 0);
    EXPECT_EQ(m_opts.snap_bg, 0);
    // An assertion that stops the test, since indexing an empty vector on the next line would be
    // undefined. A size of one also shows that the earlier events sent no message.
    ASSERT_EQ(m_host.infos.size(), 1u);
    EXPECT_EQ(m_host.infos[0], "Tool must be restarted for taking the effect!");
}

// The table is static, so no fixture is needed. Its rows are indexed by the control constants: a
// control added to one must take the same place in the other, or lookups land on the wrong row.
TEST(SnapPanelTable, ControlsInCreationOrder) {
    EXPECT_STREQ(SnapPanel::s_ctls[e_SnapCtlUcsMode].label, "UCS");
    EXPECT_STREQ(SnapPanel::s_ctls[e_SnapCtlClear].label, "clear all");
    EXPECT_EQ(SnapPanel::s_ctls[e_SnapCtlClear].width, 154);
    EXPECT_EQ(SnapPanel::s_ctls[e_SnapCtlPnt].anchor, e_SnapCtlNear);
    EXPECT_EQ(SnapPanel::s_ctls[e_SnapCtlPnt].x, 106);
    EXPECT_TRUE(SnapPanel::s_ctls[e_SnapCtlInt].below);
    EXPECT_EQ(SnapPanel::s_ctls[e_SnapCtlRulerRel].max, 100);
    EXPECT_EQ(SnapPanel::s_ctls[e_SnapCtlAngleChoice].itemCount, 6);
    EXPECT_STREQ(SnapPanel::s_ctls[e_SnapCtlGridMode].items[2], "UCS");
}

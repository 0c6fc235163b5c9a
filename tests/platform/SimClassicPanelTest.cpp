// The stand-in host's "LWPanelServices" service, driven as the snap panel drives it: controls
// added and placed, events on change, values read and written, a floating open that returns at
// once, and blocking opens answered from a queue; and the module's mistakes answered with
// errors.

#include "SimClassicPanel.h"
#include "SimCallLog.h"
#include "SimGlobals.h"

#include "hostsdk/ClassicPanel.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The host's function table, shared by all helpers below. It is a global because the event
// callback receives only a control and a data pointer, yet has to call back into the host. SetUp
// fills it before each test, and the helpers use it without a null check.
st_ClassicPanelFuncs* g_cp = nullptr;

// A small snap panel: the module's state and its controls.
struct CptSnap {
    // The starting values matter to the tests: with near at 1 the first refresh leaves RULER SNAP
    // and division enabled, and the first toggle press on NEAR turns it off.
    int snap = 1;
    int near = 1;
    int proj = 0;
    int ruler = 1;
    int division = 5;
    double angle = 0;
    int events = 0;
    int closes = 0;
    // CptClosed resets this to null, so a test that needs the handle after a user close has to
    // copy it first.
    ClassicPanelId panel = nullptr;
    ClassicControlId ctlSnap = nullptr, ctlNear = nullptr, ctlProj = nullptr, ctlRuler = nullptr,
                     ctlDivision = nullptr, ctlAngle = nullptr, ctlAngleChoice = nullptr,
                     ctlClear = nullptr, ctlBg = nullptr;
};
// CptAdd hands this to the host as event data, so it must point at the live state before any
// control is added.
CptSnap* g_snap = nullptr;

// As the snap panel refreshes: "RULER SNAP" only while NEAR or PROJECTION SNAP is on.
void CptRefresh(CptSnap& s) {
    // CptEvent ends by calling this function, so it depends on the host's setters not running the
    // event function; otherwise each refresh would start another one without end.
    g_cp->setInt(s.ctlSnap, s.snap);
    g_cp->setInt(s.ctlNear, s.near);
    g_cp->setInt(s.ctlProj, s.proj);
    bool const rulerOk = s.near || s.proj;
    // The ruler is cleared before its control and division are updated, so both see the new value.
    // With near and proj at 0, a ruler of 1 becomes 0 and division is disabled too. Turning NEAR
    // on again enables the ruler control but does not restore its old value.
    if (!rulerOk) s.ruler = 0;
    g_cp->enable(s.ctlRuler, rulerOk);
    g_cp->setInt(s.ctlRuler, s.ruler);
    g_cp->enable(s.ctlDivision, rulerOk && s.ruler);
    g_cp->setInt(s.ctlDivision, s.division);
    g_cp->setFloat(s.ctlAngle, s.angle);
}

// One handler serves every control that CptAdd creates. It reads back just the control that
// changed, then refreshes the rest from the state. A control that matches no branch, such as BG
// LAYERS, still counts as an event and causes a refresh.
void CptEvent(ClassicControlId c, void* data) {
    auto& s = *static_cast<CptSnap*>(data);
    ++s.events;
    if (c == s.ctlSnap) s.snap = g_cp->getInt(c);
    if (c == s.ctlNear) s.near = g_cp->getInt(c);
    if (c == s.ctlProj) s.proj = g_cp->getInt(c);
    if (c == s.ctlRuler) s.ruler = g_cp->getInt(c);
    if (c == s.ctlDivision) s.division = g_cp->getInt(c);
    if (c == s.ctlAngle) s.angle = g_cp->getFloat(c);
    if (c == s.ctlAngleChoice) {
        int const i = g_cp->getInt(c);
        // Entry 0, "na", leaves the angle alone. Entry 1 gives pi / 2 for "90" and entry 2 gives
        // pi / 4 for "45", since the state holds radians.
        if (i > 0) s.angle = std::numbers::pi / (i == 1 ? 2 : 4);
    }
    if (c == s.ctlClear) s.near = s.proj = s.ruler = 0;
    CptRefresh(s);
}

void CptClosed(ClassicPanelId, void* data) {
    auto& s = *static_cast<CptSnap*>(data);
    ++s.closes;
    s.panel = nullptr;
}

// The closing null marks the end of the list, as no count is passed along with it.
char const* const kAngles[] = {"na", "90", "45", nullptr};

ClassicControlId CptAdd(ClassicPanelId p, int kind, char const* label, int width = 0,
                        char const* const* items = nullptr, int lo = 0, int hi = 0) {
    // The fields are filled by position, and items comes before width here although the parameters
    // have them the other way round. The descriptor is a local that ends with this call, so its
    // address must not be kept.
    st_ClassicControlDesc d{kind, label, items, width, 0, lo, hi};
    ClassicControlId c = g_cp->addControl(p, &d);
    g_cp->setEventFunc(c, CptEvent, g_snap);
    return c;
}

// The order of the adds fixes the indexes the tests use in Controls(): SNAP is 0, the canvas 2,
// NEAR 3, RULER SNAP 5, division 6, the unlabelled choice 7 and "clear all" 9. Inserting a control
// shifts all that follow.
void CptOpen(CptSnap& s) {
    s.panel = g_cp->create("Snap Panel");
    s.ctlSnap = CptAdd(s.panel, VH_CCTL_TOGGLE, "SNAP", 72);
    s.ctlBg = CptAdd(s.panel, VH_CCTL_TOGGLE, "BG LAYERS", 72);
    // This has to come before the canvas is added: an unplaced control goes below the one before
    // it, so the canvas lands one row under SNAP rather than under the old position of BG LAYERS.
    g_cp->place(s.ctlBg, 82, g_cp->getY(s.ctlSnap));
    CptAdd(s.panel, VH_CCTL_CANVAS, nullptr, 149);
    s.ctlNear = CptAdd(s.panel, VH_CCTL_TOGGLE, "NEAR", 48);
    s.ctlProj = CptAdd(s.panel, VH_CCTL_TOGGLE, "PROJECTION SNAP", 154);
    s.ctlRuler = CptAdd(s.panel, VH_CCTL_TOGGLE, "RULER SNAP", 154);
    s.ctlDivision = CptAdd(s.panel, VH_CCTL_SLIDER, "division", 0, nullptr, 1, 100);
    g_cp->place(s.ctlDivision, 4, g_cp->getY(s.ctlRuler) + 21);
    s.ctlAngleChoice = CptAdd(s.panel, VH_CCTL_CHOICE, nullptr, 0, kAngles);
    s.ctlAngle = CptAdd(s.panel, VH_CCTL_ANGLE, "angle");
    s.ctlClear = CptAdd(s.panel, VH_CCTL_BUTTON, "clear all", 154);
    g_cp->setCloseFunc(s.panel, CptClosed, &s);
    g_cp->open(s.panel, VH_CPANEL_NOBLOCK | VH_CPANEL_FLOATING);
    // The controls get their values only here, after the open. That works because a non-blocking
    // open returns at once; a blocking one would be answered before the state was shown.
    CptRefresh(s);
}

class SimClassicPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals go in first, because the panels install themselves into them and the lookup
        // below then finds the panel service there.
        globals.Install();
        panels.Install(&globals);
        g_cp = static_cast<st_ClassicPanelFuncs*>(SimGlobals::Access(VH_GLOBAL_CLASSIC_PANELS, 0));
        g_snap = &snap;
    }
    void TearDown() override {
        g_cp = nullptr;
        g_snap = nullptr;
    }

    // Declaration order counts: the log and the mesh are built before the objects that are given
    // them, and destroyed after them.
    SimCallLog log;
    SimMesh mesh;
    SimGlobals globals{mesh, &log};
    SimClassicPanels panels{&log};
    CptSnap snap;
};

TEST_F(SimClassicPanelTest, ControlsAreRecordedInOrderWithTheirPlaces) {
    ASSERT_NE(g_cp, nullptr);
    CptOpen(snap);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(panels.errors.empty()) << panels.errors.front();
    SimClassicPanel* p = panels.Find(snap.panel);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Title(), "Snap Panel");
    EXPECT_TRUE(p->IsOpen()) << "a non-blocking open returns with the panel up";
    // Pins the combined number of the two flags that CptOpen passes, so a change to either
    // constant shows up here.
    EXPECT_EQ(p->OpenFlags(), 192);
    auto const& c = p->Controls();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(c[0]->label, "SNAP");
    EXPECT_EQ(c[0]->x, SimClassicPanels::kLeft);
    EXPECT_EQ(c[1]->x, 82) << "BG LAYERS on the row of SNAP";
    EXPECT_EQ(c[1]->y, c[0]->y);
    EXPECT_EQ(c[2]->kind, VH_CCTL_CANVAS);
    EXPECT_EQ(c[2]->width, 149);
    EXPECT_EQ(c[2]->y, c[0]->y + SimClassicPanels::kRowStep)
        << "the separator right below the row that BG LAYERS was moved into";
    EXPECT_EQ(c[3]->y - c[2]->y, SimClassicPanels::kRowStep) << "unplaced controls flow down";
    EXPECT_EQ(c[6]->y, c[5]->y + 21) << "division below RULER SNAP";
    EXPECT_EQ(c[7]->items, (std::vector<std::string>{"na", "90", "45"}));
    EXPECT_EQ(c[4]->value, SimPanelValue(0));
    EXPECT_EQ(c[6]->value, SimPanelValue(5));
    EXPECT_TRUE(c[5]->enabled);
    EXPECT_EQ(g_cp->getX(snap.ctlBg), 82);
}

TEST_F(SimClassicPanelTest, UserChangesRunTheEventFunction) {
    CptOpen(snap);
    SimClassicPanel* p = panels.Find(snap.panel);
    std::string why;
    ASSERT_TRUE(p->Press("NEAR", &why)) << why;
    EXPECT_EQ(snap.near, 0) << "pressing a toggle flips it";
    EXPECT_EQ(snap.ruler, 0) << "the module's rule: no ruler without NEAR or projection";
    EXPECT_FALSE(p->ControlNamed("RULER SNAP", &why)->enabled);
    EXPECT_FALSE(p->EnterText("RULER SNAP", "1", &why)) << "a disabled control";
    EXPECT_NE(why.find("is disabled"), std::string::npos) << why;
    // The order is needed: projection has to be on before RULER SNAP accepts input, and the ruler
    // has to be on before division does.
    ASSERT_TRUE(p->EnterText("PROJECTION SNAP", "1", &why)) << why;
    ASSERT_TRUE(p->EnterText("RULER SNAP", "1", &why)) << why;
    ASSERT_TRUE(p->EnterText("division", "250", &why)) << why;
    EXPECT_EQ(snap.division, 100) << "the slider keeps its range";
    ASSERT_TRUE(p->EnterText("angle", "30deg", &why)) << why;
    EXPECT_DOUBLE_EQ(snap.angle, std::numbers::pi / 6);
    // An angle past a full turn is held at 360 degrees, not wrapped round to 40.
    ASSERT_TRUE(p->EnterText("angle", "400deg", &why)) << why;
    EXPECT_DOUBLE_EQ(snap.angle, 2 * std::numbers::pi);
    ASSERT_TRUE(p->Press("clear all", &why)) << why;
    EXPECT_EQ(snap.near + snap.proj + snap.ruler, 0);
    EXPECT_EQ(snap.snap, 1) << "clear all leaves SNAP";

    int const events = snap.events;
    for (auto [name, text, says] :
         {std::tuple{"division", "many", "not a whole number"},
          std::tuple{"clear all", "1", "takes no value"},
          std::tuple{"GRID", "1", "no control labelled"}, std::tuple{"", "1", "has to be named"}}) {
        // Cleared each time so that text left by an earlier refusal cannot satisfy the search
        // below.
        why.clear();
        EXPECT_FALSE(p->EnterText(name, text, &why)) << name;
        EXPECT_NE(why.find(says), std::string::npos) << why;
    }
    EXPECT_FALSE(p->Press("angle", &why));
    EXPECT_NE(why.find("cannot be pressed"), std::string::npos);
    EXPECT_EQ(snap.events, events) << "refused entries run no event";

    // The choice has no label: the user reaches it through the control itself.
    SimClassicControl* choice = p->Controls()[7].get();
    ASSERT_TRUE(p->Enter(*choice, 2, &why)) << why;
    EXPECT_DOUBLE_EQ(snap.angle, std::numbers::pi / 4);
    // Three entries have the indexes 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(p->Enter(*choice, 3, &why));
    EXPECT_NE(why.find("3 entries"), std::string::npos) << why;
    EXPECT_TRUE(panels.errors.empty()) << panels.errors.front();
}

TEST_F(SimClassicPanelTest, ClosingByTheUserRunsTheCloseFunction) {
    CptOpen(snap);
    SimClassicPanel* p = panels.Find(snap.panel);
    ClassicPanelId id = snap.panel;
    std::string why;
    ASSERT_TRUE(p->UserClose(&why)) << why;
    EXPECT_EQ(snap.closes, 1);
    EXPECT_EQ(snap.panel, nullptr);
    EXPECT_FALSE(p->IsOpen());
    EXPECT_FALSE(p->Press("SNAP", &why)) << "a closed panel takes no input";
    EXPECT_FALSE(p->UserClose(&why));
    g_cp->destroy(id);
    EXPECT_EQ(panels.Find(id), nullptr);
    // Reopened by the module, closed by the module: no close function.
    CptOpen(snap);
    // The close function does not run here, so snap.panel still holds the handle that destroy
    // needs next.
    g_cp->close(snap.panel);
    g_cp->destroy(snap.panel);
    EXPECT_EQ(snap.closes, 1);
    EXPECT_TRUE(panels.errors.empty()) << panels.errors.front();
}

TEST_F(SimClassicPanelTest, BlockingOpensAreAnsweredFromTheQueue) {
    ClassicPanelId id = g_cp->create("Ask");
    // All six controls that CptRefresh writes to must exist, even though the answers use only two.
    // The choice and clear handles stay null and so match no event.
    snap.ctlDivision = CptAdd(id, VH_CCTL_SLIDER, "division", 0, nullptr, 1, 100);
    snap.ctlSnap = CptAdd(id, VH_CCTL_TOGGLE, "SNAP");
    snap.ctlNear = CptAdd(id, VH_CCTL_TOGGLE, "NEAR");
    snap.ctlProj = CptAdd(id, VH_CCTL_TOGGLE, "PROJECTION SNAP");
    snap.ctlRuler = CptAdd(id, VH_CCTL_TOGGLE, "RULER SNAP");
    snap.ctlAngle = CptAdd(id, VH_CCTL_ANGLE, "angle");
    CptRefresh(snap); // SNAP shows 1
    using A = SimClassicAnswer::Step::Action;
    // The steps run through CptEvent as user input does: division becomes 7, and the press flips
    // SNAP from 1 to 0. The final true accepts the panel, which makes open return 1.
    panels.answers.push_back({"Ask", {{A::Enter, "division", "7"}, {A::Press, "SNAP", ""}}, true});
    EXPECT_EQ(g_cp->open(id, 0), 1);
    EXPECT_EQ(snap.division, 7);
    EXPECT_EQ(snap.snap, 0);
    EXPECT_FALSE(panels.Find(id)->IsOpen()) << "a blocking open returns with the panel down";

    struct Case {
        std::vector<SimClassicAnswer> queued;
        char const* says;
    };
    std::vector<Case> const cases = {
        {{}, "no answer is queued"},
        {{{"Snap Panel", {}, true}}, "is for the panel \"Snap Panel\""},
        {{{"", {{A::Enter, "division", "x"}}, true}}, "step 1"},
        {{{"", {{A::Press, "division", ""}}, true}}, "cannot be pressed"},
    };
    for (Case const& c : cases) {
        panels.errors.clear();
        // Replaces the whole queue, so an answer left unused by one case cannot reach the next.
        panels.answers.assign(c.queued.begin(), c.queued.end());
        EXPECT_EQ(g_cp->open(id, 0), 0) << c.says;
        ASSERT_EQ(panels.errors.size(), 1u) << c.says;
        EXPECT_NE(panels.errors[0].find(c.says), std::string::npos) << panels.errors[0];
        EXPECT_NE(panels.errors[0].find("\"Ask\""), std::string::npos) << "names the panel";
    }
    panels.errors.clear();
    panels.answers.push_back({"", {}, false});
    // A cancel and a failed answer both return 0; only the empty error list tells them apart.
    EXPECT_EQ(g_cp->open(id, 0), 0) << "cancelled by the answer";
    EXPECT_TRUE(panels.errors.empty());

    // An empty panel asks nothing: opened, closed and destroyed at once, as a redraw nudge.
    ClassicPanelId empty = g_cp->create("");
    EXPECT_EQ(g_cp->open(empty, 0), 1);
    g_cp->close(empty);
    g_cp->destroy(empty);
    EXPECT_TRUE(panels.errors.empty()) << panels.errors.front();
}

TEST_F(SimClassicPanelTest, MalformedCallsAreRefusedWithErrors) {
    ClassicPanelId id = g_cp->create(nullptr);
    ASSERT_NE(id, nullptr);
    // A list holding just its terminator has no entries, and is refused like a null list.
    char const* const none[] = {nullptr};
    struct Case {
        st_ClassicControlDesc desc;
        char const* says;
    };
    for (Case const& c : {Case{{0, "zero", nullptr, 0, 0, 0, 0}, "unknown control kind 0"},
                          Case{{12, "x", nullptr, 0, 0, 0, 0}, "unknown control kind 12"},
                          Case{{VH_CCTL_CHOICE, "c", nullptr, 0, 0, 0, 0}, "entries"},
                          Case{{VH_CCTL_POPUP, "p", none, 0, 0, 0, 0}, "entries"},
                          Case{{VH_CCTL_SLIDER, "s", nullptr, 0, 0, 5, 1}, "range 5 to 1"},
                          Case{{VH_CCTL_BUTTON, "b", nullptr, -3, 0, 0, 0}, "negative size"}}) {
        panels.errors.clear();
        EXPECT_EQ(g_cp->addControl(id, &c.desc), nullptr) << c.says;
        ASSERT_EQ(panels.errors.size(), 1u) << c.says;
        EXPECT_NE(panels.errors[0].find(c.says), std::string::npos) << panels.errors[0];
        EXPECT_NE(panels.errors[0].find("classic panel 1"), std::string::npos) << "untitled";
    }
    panels.errors.clear();
    // The first of the ten errors counted at the end; the list is not cleared again from here on.
    EXPECT_EQ(g_cp->addControl(id, nullptr), nullptr);

    st_ClassicControlDesc fl{VH_CCTL_FLOAT, "Value", nullptr, 0, 0, 0, 0};
    ClassicControlId value = g_cp->addControl(id, &fl);
    ASSERT_NE(value, nullptr);
    g_cp->setInt(value, 3); // an integer into a number field
    EXPECT_EQ(g_cp->getInt(value), 0);
    g_cp->setFloat(value, 2.5);
    EXPECT_EQ(g_cp->getFloat(value), 2.5);

    // The address of a local serves as a handle the host never gave out.
    int dummy = 0;
    auto strangeCtl = reinterpret_cast<ClassicControlId>(&dummy);
    auto strangePanel = reinterpret_cast<ClassicPanelId>(&dummy);
    g_cp->setInt(strangeCtl, 1);
    EXPECT_EQ(g_cp->getFloat(strangeCtl), 0);
    EXPECT_EQ(g_cp->getY(strangeCtl), 0);
    EXPECT_EQ(g_cp->open(strangePanel, 0), 0);
    EXPECT_EQ(g_cp->addControl(strangePanel, &fl), nullptr);
    g_cp->destroy(id);
    g_cp->enable(value, 0); // the control went with its panel
    g_cp->destroy(id);
    // One for the null description, two for integer access to the float field, five for the
    // strange handles, and two for using the control and the panel after destroy. The float calls
    // and the first destroy add none.
    ASSERT_EQ(panels.errors.size(), 10u);
    EXPECT_NE(panels.errors[0].find("description is null"), std::string::npos);
    EXPECT_NE(panels.errors[1].find("holds no integer"), std::string::npos);
    EXPECT_NE(panels.errors[2].find("holds no integer"), std::string::npos);
    for (std::size_t i = 3; i < 10; ++i)
        EXPECT_NE(panels.errors[i].find("of this host"), std::string::npos) << panels.errors[i];
}

TEST_F(SimClassicPanelTest, AnEventThatDestroysItsPanelIsSafe) {
    ClassicPanelId id = g_cp->create("Once");
    st_ClassicControlDesc b{VH_CCTL_BUTTON, "Done", nullptr, 0, 0, 0, 0};
    ClassicControlId done = g_cp->addControl(id, &b);
    // A lambda converts to a plain function pointer only without captures, so the panel handle
    // travels as the data pointer.
    g_cp->setEventFunc(
        done, [](ClassicControlId, void* p) { g_cp->destroy(static_cast<ClassicPanelId>(p)); }, id);
    g_cp->open(id, VH_CPANEL_NOBLOCK);
    std::string why;
    // The panel is destroyed while its own Press is still running, and Press must nevertheless
    // return true. The panel is looked up afresh afterwards, as a pointer kept from before would
    // dangle.
    EXPECT_TRUE(panels.Find(id)->Press("Done", &why)) << why;
    EXPECT_EQ(panels.Find(id), nullptr);
    EXPECT_EQ(panels.FindControl(done), nullptr);
    EXPECT_TRUE(panels.Panels().empty());
}

} // namespace

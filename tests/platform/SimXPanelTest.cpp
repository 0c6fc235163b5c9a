// The stand-in host's "LWXPanel" service, driven as a module drives it: tables, hints, get and
// set on a tool instance, form values, modal posts answered from a queue, draw areas; and the
// module's mistakes answered with errors.

#include "SimXPanel.h"
#include "SimCallLog.h"
#include "SimGlobals.h"

#include "hostsdk/XPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

// A tool instance as a module keeps it, with the get and set a view panel calls.
struct XpTool {
    // Set through the panel in two ways: the choice control stores 0 or 1, while a click on the
    // draw area stores 100 plus the written value, so a test can tell which path was taken.
    int mode = 0;
    double radius = 1.5;
    double position[3] = {1, 2, 3};
    int count = 4;
    // Counts each call of set, including those answered as ignored, so tests can prove that a
    // refused entry never got this far.
    int sets = 0;
    unsigned long lastSetId = 0;
    int selfWrites = 0; // set writes its own value back this many times
};

// The callbacks are plain functions without access to the fixture, so they reach the host through
// this pointer. SetUp fills it and TearDown clears it; it is valid only while a test runs.
st_XPanelFuncs* g_funcs = nullptr; // the table the "module" fetched
XPanelId MakeFormPanel();          // the options command's form panel, below

// The id is the key that joins a control row, its data row, its hints and the calls of get and
// set, so the same value must be used in all of them.
enum : unsigned long {
    kMode = 0x8000,
    kRadius = 0x8001,
    kPosition = 0x8002,
    kCount = 0x8003,
    kClose = 0x8004,
    kSurface = 0x8402,
    kThumb = 0x8510,
    kDelete1 = 0x8632,
    kDelete2 = 0x8635,
};

// Answers a pointer into the instance, whose pointed-to type must agree with the type named for
// that id in kToolData: an int for the mode and count, one double for the radius, three for the
// position. Ids without a value, such as kClose and kSurface, answer null.
void* XptGet(void* inst, unsigned long id) {
    auto* t = static_cast<XpTool*>(inst);
    switch (id) {
    case kMode:
        return &t->mode;
    case kRadius:
        return &t->radius;
    case kPosition:
        return t->position;
    case kCount:
        return &t->count;
    default:
        return nullptr;
    }
}

// The call is counted and its id stored before the switch, so even an id that is then ignored
// leaves a trace. The surface entry relies on this: kSurface has no case here, yet lastSetId shows
// that it arrived.
int XptSet(void* inst, unsigned long id, void* value) {
    auto* t = static_cast<XpTool*>(inst);
    ++t->sets;
    t->lastSetId = id;
    switch (id) {
    case kMode:
        t->mode = *static_cast<int*>(value);
        break;
    case kRadius:
        t->radius = *static_cast<double*>(value);
        break;
    case kPosition:
        for (int i = 0; i < 3; ++i) t->position[i] = static_cast<double*>(value)[i];
        break;
    case kCount:
        t->count = *static_cast<int*>(value);
        break;
    case kThumb:
        t->mode = 100 + *static_cast<int*>(value);
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    // Asks the host to read the values again through get, which shows in the panel's refresh
    // count.
    return VH_XPSET_REFRESH;
}

// A set that enters its value again through the host: the host must stop the loop.
int XptSetLoops(void* inst, unsigned long id, void* value) {
    auto* t = static_cast<XpTool*>(inst);
    ++t->sets;
    // Only the count loops. The write enters set again for the same id, which writes again, and
    // nothing here ends the recursion; the host's nesting limit has to.
    if (g_funcs && id == kCount) {
        // A set function is given the instance but not the panel, so the panel is looked up as the
        // newest one. This holds only while the test creates no other panel after it.
        XPanelId panel = SimXPanels::Installed()->Newest()->Id();
        g_funcs->writeValue(panel, kCount, value);
    }
    return VH_XPSET_IGNORED;
}

struct XptButtonCall {
    XPanelId panel = nullptr;
    int control = 0;
    void* data = nullptr;
};
// Outlives a single test because it is global, so SetUp empties it.
std::vector<XptButtonCall> g_buttonCalls;

void XptClose(XPanelId panel, int control) {
    // Looks up the data under the button's own id, so it finds the tool only because MakeToolPanel
    // attached it to kClose with setData.
    g_buttonCalls.push_back({panel, control, g_funcs->getData(panel, unsigned(control))});
}

void XptDestroyMe(XPanelId panel, int) {
    g_funcs->destroy(panel);
}

char const* const kSurfaces[] = {"Default", "Glass", "Wood"};
// The count depends on the instance on purpose: without it only one entry is offered. Seeing all
// three surfaces therefore proves that the host passed the instance to the pop-up functions.
int XptSurfCount(void* data) {
    return data ? 3 : 1;
}
char const* XptSurfName(void*, int i) {
    return i >= 0 && i < 3 ? kSurfaces[i] : nullptr;
}

// Makes one call of each drawing kind in a fixed order, which the draw test checks by index. The
// line ends at w - 1 and h - 1, the last pixel inside the area: for a width of 300 that is 299.
void XptDraw(XPanelId, unsigned long, XPanelDrawAreaId area, int w, int h) {
    g_funcs->drawFuncs->fill(area, 130, 130, 130, 0, 0, w, h);
    g_funcs->drawFuncs->border(area, 0, 4, 4, 73, 74);
    g_funcs->drawFuncs->line(area, 2, 0, 0, w - 1, h - 1);
    g_funcs->drawFuncs->text(area, "shape", 7, 10, 20);
}

// Starts at -1, a position no click inside an area has, so a click that never arrived cannot be
// mistaken for one at the corner.
struct XptClick {
    int x = -1, y = -1, count = 0;
};
XptClick g_lastClick;
void XptClickArea(XPanelId panel, unsigned long id, int x, int y, XPanelDrawAreaId, int count) {
    g_lastClick = {x, y, count};
    int one = 1;
    g_funcs->writeValue(panel, id, &one); // as the thumbnail click does: the tool hears of it
}

// The position in the list is the value of the choice, so "polygons" is 0 and "nurbs" is 1. The
// null pointer ends the list and is not an entry.
char const* const kModes[] = {"polygons", "nurbs", nullptr};

// The row with id 0 ends the table. The two rows labelled "Delete" are intended: they make the
// plain label ambiguous, so that the numbered form "Delete#2" can be tested.
st_XPanelControl const kToolControls[] = {
    {kMode, "Geometry Type", "iChoice"},  {kRadius, "Radius", "distance"},
    {kPosition, "Position", "distance3"}, {kCount, "Count", "integer"},
    {kClose, "Close", "vButton"},         {kSurface, "Surface", "iPopChoice"},
    {kThumb, "dThumbnail", "dThumbnail"}, {kDelete1, "Delete", "vButton"},
    {kDelete2, "Delete", "vButton"},      {0, nullptr, nullptr}};
// The ids and labels repeat those of kToolControls, but the third column names the type of the
// value and not the class of the control. A choice and a button both carry an integer.
st_XPanelData const kToolData[] = {
    {kMode, "Geometry Type", "integer"},  {kRadius, "Radius", "distance"},
    {kPosition, "Position", "distance3"}, {kCount, "Count", "integer"},
    {kClose, "Close", "integer"},         {kSurface, "Surface", "iPopChoice"},
    {kThumb, "dThumbnail", "dThumbnail"}, {kDelete1, "Delete", "integer"},
    {kDelete2, "Delete", "integer"},      {0, nullptr, nullptr}};

// A hint list is an array of pointer-sized words, so tags, ids and numbers are cast to fill one
// word each.
void* W(std::uintptr_t v) {
    return reinterpret_cast<void*>(v);
}
template <class F>
void* Fn(F* f) {
    return reinterpret_cast<void*>(f);
}

class SimXPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the panel service registers itself with the installed globals, and
        // only then can the table be fetched from them by name, as a module would do it.
        globals.Install();
        panels.Install(&globals);
        g_funcs = static_cast<st_XPanelFuncs*>(SimGlobals::Access(VH_GLOBAL_FORM_PANELS, 0));
        g_buttonCalls.clear();
        g_lastClick = {};
    }
    void TearDown() override { g_funcs = nullptr; }

    // The tool panel as a server builds it: create, attach the instance to a button,
    // describe, hint.
    XPanelId MakeToolPanel(XPanelSetFunc* set = XptSet) {
        // The instance is attached, the values described and the hints given only after create has
        // returned an id, because each of these calls names the panel by it.
        XPanelId p = g_funcs->create(VH_XPANEL_VIEW, kToolControls);
        if (!p) return nullptr;
        g_funcs->setData(p, kClose, &tool);
        g_funcs->describe(p, kToolData, XptGet, set);
        // The words are read in sequence, and the tag decides how many arguments follow: a minimum
        // takes an id and a number, names take three words, and a group end takes ids up to a
        // zero. A missing or extra word would make the host read an argument as a tag.
        void* hints[] = {W(VH_XPHINT_NAMES),
                         W(kMode),
                         (void*)kModes,
                         W(0),
                         W(VH_XPHINT_MINIMUM),
                         W(kCount),
                         W(1), //
                         W(VH_XPHINT_BUTTON),
                         W(kClose),
                         Fn(XptClose), //
                         W(VH_XPHINT_POPUP_FUNCS),
                         W(kSurface),
                         Fn(XptSurfCount),
                         Fn(XptSurfName), //
                         W(VH_XPHINT_DRAW_FUNC),
                         W(kThumb),
                         Fn(XptDraw), //
                         W(VH_XPHINT_CLICK_FUNC),
                         W(kThumb),
                         Fn(XptClickArea),
                         W(0),
                         W(VH_XPHINT_AREA_STYLE),
                         W(kThumb),
                         W(0),
                         W(std::uintptr_t(std::intptr_t(std::int32_t(0x80000008u)))),
                         W(VH_XPHINT_GROUP_END),
                         W(kRadius),
                         W(0), //
                         W(VH_XPHINT_END)};
        g_funcs->hint(p, 0, hints);
        return p;
    }

    // The order of these members counts, because they are destroyed in reverse: the log and the
    // mesh outlive the globals and panels that were handed references to them. The test framework
    // builds a new fixture for each test, so the tool also starts with its default values.
    SimCallLog log;
    SimMesh mesh;
    SimGlobals globals{mesh, &log};
    SimXPanels panels{&log};
    XpTool tool;
};

TEST_F(SimXPanelTest, ViewPanelRecordsTablesAndHints) {
    ASSERT_NE(g_funcs, nullptr);
    XPanelId id = MakeToolPanel();
    ASSERT_NE(id, nullptr);
    SimXPanel* p = panels.Show(id, &tool);
    ASSERT_NE(p, nullptr);
    // The message is evaluated only when the expectation fails, so front() is not reached while
    // the list is empty.
    EXPECT_TRUE(panels.errors.empty()) << panels.errors.front();
    EXPECT_EQ(p->Kind(), VH_XPANEL_VIEW);
    ASSERT_EQ(p->Controls().size(), 9u);
    SimXControl const* mode = p->Control(kMode);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->label, "Geometry Type");
    EXPECT_EQ(mode->names, (std::vector<std::string>{"polygons", "nurbs"}));
    EXPECT_TRUE(p->Control(kRadius)->groupEnd);
    EXPECT_FALSE(p->Control(kPosition)->groupEnd);
    EXPECT_EQ(p->Control(kCount)->minimum, 1);
    // 0x80000008 read as a signed 32-bit number is -2147483640. The list widens it with its sign
    // to pointer size, so on a 64-bit build a host that dropped the sign would store 2147483656.
    EXPECT_EQ(p->Control(kThumb)->areaStyle[1], -2147483640LL) << "the word keeps its sign";
    EXPECT_EQ(p->Entries(kSurface), (std::vector<std::string>{"Default", "Glass", "Wood"}))
        << "entries come from the pop-up functions, given the instance";
    // Show read every value through get.
    EXPECT_EQ(p->Control(kRadius)->value, SimPanelValue(1.5));
    EXPECT_EQ(p->Value(kPosition), SimPanelValue(std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(p->Value(kClose), SimPanelValue()) << "get answers null: shown empty";
    EXPECT_EQ(panels.Shown(), p);
}

TEST_F(SimXPanelTest, EntriesReachTheToolThroughSet) {
    SimXPanel* p = panels.Show(MakeToolPanel(), &tool);
    ASSERT_NE(p, nullptr);
    // Show has already read the values, so the count is compared with this starting point and not
    // with zero.
    int const refreshes = p->RefreshCount();
    std::string why;
    ASSERT_TRUE(p->EnterText("Geometry Type", "nurbs", &why)) << why;
    EXPECT_EQ(tool.mode, 1) << "a choice entry by its name";
    EXPECT_EQ(p->LastSetResult(), VH_XPSET_REFRESH);
    EXPECT_EQ(p->RefreshCount(), refreshes + 1) << "set asked the host to read the values again";
    ASSERT_TRUE(p->EnterText("Radius", "0.25", &why)) << why;
    EXPECT_DOUBLE_EQ(tool.radius, 0.25);
    ASSERT_TRUE(p->EnterText("Position", " 4 -5 6.5 ", &why)) << why;
    EXPECT_EQ(tool.position[1], -5);
    EXPECT_EQ(tool.position[2], 6.5);
    // An entry below the minimum is accepted and corrected, unlike the refused ones further down:
    // 0 becomes 1 before set sees it.
    ASSERT_TRUE(p->EnterText("Count", "0", &why)) << why;
    EXPECT_EQ(tool.count, 1) << "raised to the minimum hint";
    ASSERT_TRUE(p->EnterText("Surface", "Wood", &why)) << why;
    EXPECT_EQ(tool.lastSetId, kSurface);

    // Taken after the accepted entries, so any later increase could come only from an entry that
    // should have been refused.
    int const sets = tool.sets;
    struct Refused {
        char const* control;
        char const* text;
        char const* says;
    };
    // Two entries appear twice because each row checks one part of the message: first why the text
    // is refused, then that the valid choices are listed. "Delete" is refused for its label, which
    // two controls share, before its text matters.
    for (Refused const& r :
         {Refused{"Geometry Type", "2", "outside 0 to 1"},
          Refused{"Geometry Type", "mesh", "not a whole number"},
          // A wrong choice lists the ones there are.
          Refused{"Geometry Type", "mesh", "the entries are 0 \"polygons\", 1 \"nurbs\""},
          Refused{"Geometry Type", "2", "the entries are 0 \"polygons\", 1 \"nurbs\""},
          Refused{"Radius", "fast", "not a number"}, Refused{"Radius", "nan", "not a number"},
          Refused{"Position", "1 2", "three numbers"}, Refused{"Surface", "Stone", "entries"},
          Refused{"Close", "1", "press it"}, Refused{"No Such", "1", "no control labelled"},
          Refused{"Delete", "1", "2 controls are labelled"}}) {
        // Emptied for each row, so that a reason left over from the row before cannot satisfy the
        // search.
        why.clear();
        EXPECT_FALSE(p->EnterText(r.control, r.text, &why)) << r.control << " " << r.text;
        EXPECT_NE(why.find(r.says), std::string::npos) << why;
    }
    EXPECT_EQ(tool.sets, sets) << "refused entries never reach the tool";
    EXPECT_TRUE(panels.errors.empty()) << "user mistakes are not the module's";
}

TEST_F(SimXPanelTest, ButtonsFindTheirDataAndRepeatedLabelsAreNumbered) {
    XPanelId id = MakeToolPanel();
    SimXPanel* p = panels.Show(id, &tool);
    ASSERT_NE(p, nullptr);
    std::string why;
    ASSERT_TRUE(p->Press(kClose, &why)) << why;
    ASSERT_EQ(g_buttonCalls.size(), 1u);
    EXPECT_EQ(g_buttonCalls[0].panel, id);
    EXPECT_EQ(g_buttonCalls[0].control, int(kClose));
    EXPECT_EQ(g_buttonCalls[0].data, &tool) << "setData on the button, getData in its function";
    // kDelete1 got no button hint in MakeToolPanel, so the press has nothing to call and must say
    // so.
    EXPECT_FALSE(p->Press(kDelete1, &why)) << "a button without a function";
    EXPECT_NE(why.find("no button function"), std::string::npos);
    std::string why2;
    // The number counts the controls with the same label in table order, starting at 1, so
    // "Delete#2" is kDelete2 and "Delete#3" is beyond the last.
    SimXControl const* second = p->ControlNamed("Delete#2", &why2);
    ASSERT_NE(second, nullptr) << why2;
    EXPECT_EQ(second->id, kDelete2);
    EXPECT_EQ(p->ControlNamed("Delete#3", &why2), nullptr);
    EXPECT_NE(why2.find("2 controls have the label"), std::string::npos) << why2;
}

TEST_F(SimXPanelTest, TheDriverHearsOfUserActionsOutsideModalPosts) {
    std::vector<unsigned long> heard;
    // What is stored is of no interest here; the length of the list counts how often the driver
    // was told.
    panels.afterUserAction = [&](SimXPanel& p) { heard.push_back(p.Kind()); };
    SimXPanel* p = panels.Show(MakeToolPanel(), &tool);
    ASSERT_NE(p, nullptr);
    std::string why;
    ASSERT_TRUE(p->EnterText("Radius", "2", &why)) << why;
    ASSERT_TRUE(p->Press(kClose, &why)) << why;
    ASSERT_TRUE(p->ClickArea(kThumb, 1, 1, 2, &why)) << why;
    EXPECT_FALSE(p->EnterText("Radius", "x", &why));
    EXPECT_EQ(heard.size(), 3u) << "one per action taken, none for a refused one";

    XPanelId form = MakeFormPanel();
    // An answer holds the panel title it is meant for, the steps to carry out and whether the
    // panel is confirmed. An empty title fits any panel.
    panels.answers.push_back(
        {"", {{SimXPanelAnswer::Step::Action::Enter, "Snap Threshold [pix]", "5"}}, true});
    EXPECT_EQ(g_funcs->post(form), 1);
    EXPECT_EQ(heard.size(), 3u) << "a modal answer's steps are not user actions on the tool";
    // The same kind of entry on the same form does count here, because no post is running. What
    // matters is the modal post, not the kind of panel.
    ASSERT_TRUE(panels.Find(form)->EnterText("Snap Threshold [pix]", "6", &why)) << why;
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(SimXPanelTest, DrawAreaCallsAreRecordedAndClicksReachTheTool) {
    SimXPanel* p = panels.Show(MakeToolPanel(), &tool);
    ASSERT_NE(p, nullptr);
    std::string why;
    ASSERT_TRUE(p->Draw(kThumb, 300, 146, &why)) << why;
    std::vector<SimDrawCall> const& d = p->Control(kThumb)->drawing;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].kind, SimDrawCall::Kind::Fill);
    EXPECT_EQ(d[0].r, 130);
    EXPECT_EQ(d[0].width, 300);
    EXPECT_EQ(d[0].height, 146);
    EXPECT_EQ(d[1].kind, SimDrawCall::Kind::Border);
    EXPECT_EQ(d[1].height, 74);
    EXPECT_EQ(d[2].kind, SimDrawCall::Kind::Line);
    EXPECT_EQ(d[2].x2, 299);
    EXPECT_EQ(d[2].colour, 2);
    EXPECT_EQ(d[3].text, "shape");
    // A second draw event must replace the recorded calls. If they were added to the earlier ones,
    // the list would hold eight.
    ASSERT_TRUE(p->Draw(kThumb, 100, 50, &why));
    EXPECT_EQ(p->Control(kThumb)->drawing.size(), 4u) << "each draw event starts afresh";
    // An area without width cannot be drawn, and kRadius is not a draw area at all; both are
    // refused before the draw function runs.
    EXPECT_FALSE(p->Draw(kThumb, 0, 50, &why));
    EXPECT_FALSE(p->Draw(kRadius, 10, 10, &why));

    ASSERT_TRUE(p->ClickArea(kThumb, 80, 12, 1, &why)) << why;
    EXPECT_EQ(g_lastClick.x, 80);
    EXPECT_EQ(g_lastClick.y, 12);
    EXPECT_EQ(g_lastClick.count, 1);
    // The whole path is covered here: the click function writes 1 to the area, the host passes it
    // on to set, and set stores 100 + 1.
    EXPECT_EQ(tool.mode, 101) << "the click wrote 1 to the area, which reached set";

    // Drawing with an area outside any draw event is refused, not followed.
    g_funcs->drawFuncs->fill(reinterpret_cast<XPanelDrawAreaId>(&tool), 1, 2, 3, 0, 0, 1, 1);
    ASSERT_EQ(panels.errors.size(), 1u);
    EXPECT_NE(panels.errors[0].find("not in a draw or click event"), std::string::npos);
}

// A form panel as the options command builds it: values kept by the host, clamped by the
// change function, read back after a confirmed post.
constexpr unsigned long kPath = 0x8010, kUnits = 0x8012, kSnap = 0x8020, kInfo = 0x8002;
// The info control has an empty label, so it cannot be addressed by name when an answer is played.
// The post test uses this as one of its failing steps.
st_XPanelControl const kFormControls[] = {{kInfo, "", "sInfo"},
                                          {kPath, "preset path", "sFileName"},
                                          {kUnits, "Dimension Unit", "iChoice"},
                                          {kSnap, "Snap Threshold [pix]", "integer"},
                                          {0, nullptr, nullptr}};
st_XPanelData const kFormData[] = {{kInfo, "", "sInfo"},
                                   {kPath, "preset path", "string"},
                                   {kUnits, "Dimension Unit", "integer"},
                                   {kSnap, "Snap Threshold [pix]", "integer"},
                                   {0, nullptr, nullptr}};
char const* const kUnitNames[] = {"SI", "English", nullptr};

struct XptChange {
    unsigned long control;
    int event;
};
// SetUp does not empty this list, so a test that counts changes must clear it first.
std::vector<XptChange> g_changes;

void XptClampSnap(XPanelId panel, unsigned long control, unsigned long, int event) {
    // Recorded before the filter below, so changes to other controls are counted as well and the
    // test sees one record for each announced change.
    g_changes.push_back({control, event});
    if (control != kSnap || (event != VH_XPEVENT_TRACK && event != VH_XPEVENT_VALUE)) return;
    // Copies the number out of the host's storage, clamps the copy and writes it back: 45 becomes
    // 30. The write must not be announced as another change, or this function would be called
    // again for its own correction.
    int v = *static_cast<int*>(g_funcs->readValue(panel, kSnap));
    v = std::clamp(v, 1, 30);
    g_funcs->writeValue(panel, kSnap, &v);
}

XPanelId MakeFormPanel() {
    XPanelId p = g_funcs->create(VH_XPANEL_FORM, kFormControls);
    if (!p) return nullptr;
    // Without get and set the host itself has to store the values, which is what separates this
    // form from the tool panel.
    g_funcs->describe(p, kFormData, nullptr, nullptr);
    void* hints[] = {W(VH_XPHINT_TITLE),
                     (void*)"VEMRO Options",
                     W(VH_XPHINT_FILE_REQUEST),
                     W(kPath),
                     W(2),
                     (void*)"Choose preset directory.",
                     W(0),
                     W(0),
                     W(VH_XPHINT_NAMES),
                     W(kUnits),
                     (void*)kUnitNames,
                     W(0),
                     W(VH_XPHINT_CHANGE_FUNC),
                     Fn(XptClampSnap),
                     W(VH_XPHINT_GROUP_END),
                     W(kInfo),
                     W(kPath),
                     W(0),
                     W(VH_XPHINT_END)};
    g_funcs->hint(p, 0, hints);
    // Written after the change function is in place, so an empty g_changes afterwards shows that a
    // module's own writes are not reported to it. An integer is passed by its address, while the
    // text below is passed as the character pointer itself.
    int snap = 10;
    g_funcs->writeValue(p, kSnap, &snap);
    g_funcs->writeValue(p, kInfo, (void*)"2023.00 lw");
    return p;
}

TEST_F(SimXPanelTest, FormPanelPostIsAnsweredFromTheQueue) {
    g_changes.clear();
    XPanelId id = MakeFormPanel();
    ASSERT_NE(id, nullptr);
    EXPECT_TRUE(panels.errors.empty()) << panels.errors.front();
    EXPECT_TRUE(g_changes.empty()) << "the module's own writes are not announced to it";
    SimXPanel* p = panels.Find(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Title(), "VEMRO Options");
    EXPECT_EQ(p->Control(kPath)->fileRequestKind, 2);
    EXPECT_EQ(p->Control(kPath)->fileRequestTitle, "Choose preset directory.");
    // One group end hint names both controls: its ids run on until the zero word.
    EXPECT_TRUE(p->Control(kInfo)->groupEnd && p->Control(kPath)->groupEnd);
    EXPECT_STREQ(static_cast<char const*>(g_funcs->readValue(id, kInfo)), "2023.00 lw");
    EXPECT_EQ(*static_cast<int*>(g_funcs->readValue(id, kUnits)), 0) << "form values start at 0";

    // The steps are played in this order. The first asks for more than the allowed 30 to trigger
    // the clamp, the second picks a choice by its name, and the third enters text. The final true
    // confirms the panel.
    panels.answers.push_back({"VEMRO Options",
                              {{SimXPanelAnswer::Step::Action::Enter, "Snap Threshold [pix]", "45"},
                               {SimXPanelAnswer::Step::Action::Enter, "Dimension Unit", "English"},
                               {SimXPanelAnswer::Step::Action::Enter, "preset path", "/tmp/p"}},
                              true});
    EXPECT_EQ(g_funcs->post(id), 1);
    // A post uses up its answer, so each later post needs one of its own.
    EXPECT_TRUE(panels.answers.empty());
    EXPECT_EQ(*static_cast<int*>(g_funcs->readValue(id, kSnap)), 30) << "clamped on change";
    EXPECT_EQ(*static_cast<int*>(g_funcs->readValue(id, kUnits)), 1);
    EXPECT_STREQ(static_cast<char const*>(g_funcs->readValue(id, kPath)), "/tmp/p");
    // Three entries and one write-back happened, so a fourth record would mean that the clamp had
    // been announced to itself.
    ASSERT_EQ(g_changes.size(), 3u) << "one change per entry, none for the clamp's write-back";
    EXPECT_EQ(g_changes[0].control, kSnap);
    EXPECT_EQ(g_changes[0].event, VH_XPEVENT_VALUE);

    // The final false cancels the panel, and post then answers 0. This is a regular outcome, so it
    // adds no error, as the last check of this test confirms.
    panels.answers.push_back({"", {}, false});
    EXPECT_EQ(g_funcs->post(id), 0) << "cancelled";
    EXPECT_EQ(panels.postedTitles.size(), 2u);
    g_funcs->destroy(id);
    EXPECT_EQ(panels.Find(id), nullptr);
    EXPECT_TRUE(panels.errors.empty()) << panels.errors.front();
}

TEST_F(SimXPanelTest, PostsThatCannotBeAnsweredFailClearly) {
    XPanelId id = MakeFormPanel();
    ASSERT_NE(id, nullptr);
    struct Case {
        std::vector<SimXPanelAnswer> queued;
        char const* says;
    };
    using A = SimXPanelAnswer::Step::Action;
    // Steps are counted from 1 in the messages. In the fourth case entering 3 works and pressing a
    // choice control does not, so step 2 is blamed. In the second case the answer names another
    // panel, so it must not be used on this one.
    std::vector<Case> const cases = {
        {{}, "no answer is queued"},
        {{{"Snap Panel", {}, true}}, "is for the panel \"Snap Panel\""},
        {{{"", {{A::Enter, "Snap Threshold [pix]", "many"}}, true}}, "step 1"},
        {{{"", {{A::Enter, "Snap Threshold [pix]", "3"}, {A::Press, "Dimension Unit", ""}}, true}},
         "step 2"},
        {{{"", {{A::Enter, "", "x"}}, true}}, "step 1"}, // the sInfo control has an empty label
    };
    for (Case const& c : cases) {
        // Both lists are reset for each case, because a failed post may leave an answer in the
        // queue that the next case would otherwise pick up.
        panels.errors.clear();
        panels.answers.assign(c.queued.begin(), c.queued.end());
        EXPECT_EQ(g_funcs->post(id), 0) << c.says;
        ASSERT_EQ(panels.errors.size(), 1u) << c.says;
        EXPECT_NE(panels.errors[0].find(c.says), std::string::npos) << panels.errors[0];
        EXPECT_NE(panels.errors[0].find("VEMRO Options"), std::string::npos) << "names the panel";
    }
}

// What a module may get wrong in its panel description, and what the host keeps of it.
char const* const* const kNoNames = nullptr;
// The first row is valid, so the error has to come from the second. This shows that one bad row is
// enough to refuse the whole table.
st_XPanelControl const kUnknownClass[] = {
    {1, "a", "integer"}, {2, "b", "slider3d"}, {0, nullptr, nullptr}};
st_XPanelControl const kNullClass[] = {{1, "a", nullptr}, {0, nullptr, nullptr}};
// Two rows share id 7 with different classes. Since the id is the key for values and hints, the
// host could not tell which control is meant.
st_XPanelControl const kTwice[] = {{7, "a", "integer"}, {7, "b", "float"}, {0, nullptr, nullptr}};
st_XPanelControl const kGood[] = {
    {1, "Count", "integer"}, {2, "Mode", "iChoice"}, {0, nullptr, nullptr}};

TEST_F(SimXPanelTest, MalformedControlTablesAreRefused) {
    struct Case {
        int kind;
        st_XPanelControl const* table;
        char const* says;
    };
    for (Case const& c : {Case{VH_XPANEL_VIEW, kUnknownClass, "unknown control class \"slider3d\""},
                          Case{VH_XPANEL_VIEW, kNullClass, "unknown control class null"},
                          Case{VH_XPANEL_FORM, kTwice, "used twice"},
                          Case{VH_XPANEL_VIEW, nullptr, "control table is null"},
                          Case{3, kGood, "neither view (1) nor form (2)"}}) {
        panels.errors.clear();
        EXPECT_EQ(g_funcs->create(c.kind, c.table), nullptr) << c.says;
        ASSERT_EQ(panels.errors.size(), 1u);
        EXPECT_NE(panels.errors[0].find(c.says), std::string::npos) << panels.errors[0];
    }
    // A refused table must leave no half-built panel behind in the host.
    EXPECT_TRUE(panels.Panels().empty());
}

TEST_F(SimXPanelTest, MalformedDataTablesAndHintListsLeaveThePanelUsable) {
    XPanelId id = g_funcs->create(VH_XPANEL_FORM, kGood);
    ASSERT_NE(id, nullptr);
    // One good row is followed by three bad ones: a type that does not suit its control, an id
    // without a control, and a repeated id. The errors come in row order, which the checks by
    // index rely on.
    st_XPanelData const data[] = {{1, "Count", "integer"},
                                  {2, "Mode", "distance"}, // does not fit "iChoice"
                                  {9, "Ghost", "integer"},
                                  {1, "Count", "integer"},
                                  {0, nullptr, nullptr}};
    g_funcs->describe(id, data, nullptr, nullptr);
    ASSERT_EQ(panels.errors.size(), 3u);
    EXPECT_NE(panels.errors[0].find("does not fit the control class \"iChoice\""),
              std::string::npos);
    EXPECT_NE(panels.errors[1].find("no control has the id"), std::string::npos);
    EXPECT_NE(panels.errors[2].find("described twice"), std::string::npos);
    SimXPanel* p = panels.Find(id);
    // The later duplicate does not undo the first description of control 1, while control 2 stays
    // undescribed because its only row was refused.
    EXPECT_TRUE(p->Control(1)->described);
    EXPECT_FALSE(p->Control(2)->described);

    // A list with an unknown tag is refused whole: the names before it are not applied.
    char const* const names[] = {"one", "two", nullptr};
    panels.errors.clear();
    // Words are counted from 0: the names tag and its three arguments fill words 0 to 3, so the
    // unknown tag is word 4. Its length cannot be known, so the host has no way to find the next
    // hint after it.
    void* unknown[] = {W(VH_XPHINT_NAMES), W(2), (void*)names, W(0), W(0x3D099902), W(2), W(0)};
    g_funcs->hint(id, 0, unknown);
    ASSERT_EQ(panels.errors.size(), 1u);
    EXPECT_NE(panels.errors[0].find("unknown hint tag 0x3D099902 at word 4"), std::string::npos)
        << panels.errors[0];
    EXPECT_TRUE(p->Control(2)->names.empty());

    // Per-hint mistakes skip that hint only; a hint for a control the panel lacks is a note.
    panels.errors.clear();
    // This list mixes three kinds of result. The null name list, the pop-up hint with only one
    // function and the null title are errors; the ids 0x8504 and 0x8888 give notes; the group end
    // for control 1 and its minimum of 2 take effect.
    void* mixed[] = {W(VH_XPHINT_NAMES),
                     W(2),
                     (void*)kNoNames,
                     W(0),
                     W(VH_XPHINT_POPUP_FUNCS),
                     W(2),
                     Fn(XptSurfCount),
                     W(0),
                     W(VH_XPHINT_GROUP_END),
                     W(0x8504),
                     W(1),
                     W(0),
                     W(VH_XPHINT_MINIMUM),
                     W(0x8888),
                     W(3),
                     W(VH_XPHINT_TITLE),
                     W(0),
                     W(VH_XPHINT_MINIMUM),
                     W(1),
                     W(2),
                     W(VH_XPHINT_END)};
    g_funcs->hint(id, 0, mixed);
    ASSERT_EQ(panels.errors.size(), 3u);
    EXPECT_NE(panels.errors[0].find("name list is null"), std::string::npos);
    EXPECT_NE(panels.errors[1].find("both a count and a name function"), std::string::npos);
    EXPECT_NE(panels.errors[2].find("title is null"), std::string::npos);
    ASSERT_EQ(panels.notes.size(), 2u);
    EXPECT_NE(panels.notes[0].find("0x8504"), std::string::npos);
    EXPECT_NE(panels.notes[1].find("0x8888"), std::string::npos);
    EXPECT_TRUE(p->Control(1)->groupEnd) << "the group end's known id still applies";
    // This hint comes after all the faulty ones, so its value shows that the host skipped each of
    // them by the right number of words.
    EXPECT_EQ(p->Control(1)->minimum, 2);
    // The count function was given but the name function was not, and neither is kept; half a pair
    // would leave a list whose entries have no names.
    EXPECT_EQ(p->Control(2)->popCount, nullptr);

    panels.errors.clear();
    g_funcs->hint(id, 0, nullptr);
    g_funcs->describe(id, nullptr, nullptr, nullptr);
    EXPECT_EQ(panels.errors.size(), 2u);
}

TEST_F(SimXPanelTest, UnknownIdsAnswerNullWithAnError) {
    XPanelId id = g_funcs->create(VH_XPANEL_FORM, kGood);
    ASSERT_NE(id, nullptr);
    // None of the ids in kFormData exists in this panel, so each row adds an error. The list is
    // then cleared so that the count below covers only the calls that follow.
    g_funcs->describe(id, kFormData, nullptr, nullptr); // ids of another panel: all refused
    panels.errors.clear();
    // The address of an ordinary object, so it is no panel. The host has to compare the id with
    // those it knows and must not read through it.
    auto stranger = reinterpret_cast<XPanelId>(&tool);
    int v = 3;
    EXPECT_EQ(g_funcs->readValue(id, 0x9999), nullptr);
    g_funcs->writeValue(id, 0x9999, &v);
    EXPECT_EQ(g_funcs->getData(id, 0x9999), nullptr);
    g_funcs->setData(id, 0x9999, &v);
    EXPECT_EQ(g_funcs->readValue(stranger, 1), nullptr);
    g_funcs->writeValue(stranger, 1, &v);
    g_funcs->refresh(stranger);
    EXPECT_EQ(g_funcs->post(stranger), 0);
    g_funcs->destroy(id);
    g_funcs->destroy(id); // a destroyed panel is unknown from then on
    EXPECT_EQ(g_funcs->post(id), 0);
    // Four calls name the unknown control, four use the stranger, and the second destroy and the
    // post after it use the dead panel. The first destroy is valid and adds nothing.
    ASSERT_EQ(panels.errors.size(), 10u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(panels.errors[i].find("0x9999"), std::string::npos) << panels.errors[i];
    for (std::size_t i = 4; i < 10; ++i)
        EXPECT_NE(panels.errors[i].find("is no panel of this host"), std::string::npos)
            << panels.errors[i];
    EXPECT_EQ(panels.Show(stranger, &tool), nullptr);
    // Panel-wide data under control id 0 is allowed.
    XPanelId q = g_funcs->create(VH_XPANEL_VIEW, kGood);
    // Id 0 ends a control table and so can never belong to a control, which leaves it free to
    // stand for the panel as a whole.
    g_funcs->setData(q, 0, &tool);
    EXPECT_EQ(g_funcs->getData(q, 0), &tool);
}

TEST_F(SimXPanelTest, CallbacksThatDestroyOrLoopDoNotHangOrCrash) {
    // A button that destroys its own panel: the host frees it after the function returns.
    XPanelId id = g_funcs->create(VH_XPANEL_VIEW, kToolControls);
    g_funcs->describe(id, kToolData, XptGet, XptSetLoops);
    void* hints[] = {W(VH_XPHINT_BUTTON), W(kClose), Fn(XptDestroyMe), W(0)};
    g_funcs->hint(id, 0, hints);
    SimXPanel* p = panels.Show(id, &tool);
    ASSERT_NE(p, nullptr);
    std::string why;
    ASSERT_TRUE(p->EnterText("Count", "5", &why)) << why;
    // The tool's counter starts at 0 and rises with each nested call, so it shows exactly how deep
    // the host let the loop go. Only one error is reported, not one for each level on the way
    // back.
    EXPECT_EQ(tool.sets, SimXPanel::kMaxNesting) << "the looping set is cut off";
    ASSERT_EQ(panels.errors.size(), 1u);
    EXPECT_NE(panels.errors[0].find("nest deeper"), std::string::npos);
    EXPECT_TRUE(p->Press(kClose, &why)) << why;
    // The press has destroyed the panel, so p must not be used from here on; the checks go through
    // the host's own lookups.
    EXPECT_EQ(panels.Find(id), nullptr);
    EXPECT_EQ(panels.Shown(), nullptr);
}

TEST(SimPanelValue, EntriesAreReadAsAUserTypesThem) {
    // The two flags after the kind allow a percent sign and an angle unit. The names are the
    // choices, and the last three fields say whether there is a range and give its lowest and
    // highest value.
    SimEntryRules percent{SimValueKind::Double, true, false, {}, false, 0, 0};
    SimEntryRules angle{SimValueKind::Double, false, true, {}, false, 0, 0};
    SimEntryRules choice{SimValueKind::Int, false, false, {"off", "add", "sub"}, true, 0, 2};
    SimEntryRules triple{SimValueKind::Double3, false, false, {}, false, 0, 0};
    SimEntryRules text{SimValueKind::Text, false, false, {}, false, 0, 0};
    struct Case {
        SimEntryRules const* rules;
        char const* text;
        // No value means that the text must be refused, and the loop then also demands a reason.
        std::optional<SimPanelValue> want;
    };
    using T3 = std::array<double, 3>;
    for (Case const& c :
         {Case{&percent, "50%", SimPanelValue(0.5)}, Case{&percent, "0.25", SimPanelValue(0.25)},
          Case{&percent, "%", std::nullopt}, Case{&percent, "50 %", SimPanelValue(0.5)},
          Case{&angle, "180deg", SimPanelValue(180 * (std::numbers::pi / 180))},
          Case{&angle, "1e400", std::nullopt}, Case{&choice, "sub", SimPanelValue(2)},
          Case{&choice, "+1", SimPanelValue(1)}, Case{&choice, "3", std::nullopt},
          Case{&choice, "-1", std::nullopt}, Case{&choice, "1.5", std::nullopt},
          Case{&triple, "1 2\t3", SimPanelValue(T3{1, 2, 3})},
          Case{&triple, "1 2 3 4", std::nullopt},
          Case{&text, "  a b ", SimPanelValue(std::string("a b"))}}) {
        std::string why;
        // A percent sign divides by 100, so "50%" gives 0.5 while a plain "0.25" stays as it is.
        // Degrees become radians. "1e400" is refused because a double cannot hold it, and "3"
        // because the choices end at 2.
        std::optional<SimPanelValue> got = ParsePanelEntry(*c.rules, c.text, &why);
        EXPECT_EQ(got, c.want) << c.text;
        if (!c.want) {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
    EXPECT_EQ(PanelValueText(SimPanelValue(T3{1, 0.5, -2})), "1 0.5 -2");
    EXPECT_EQ(PanelValueText(SimPanelValue()), "(none)");
    std::string why;
    // The whole label is compared before "#2" is taken as a number, or a control really named
    // "a#2" could not be reached.
    EXPECT_EQ(FindPanelLabel({"a#2", "b"}, "a#2", &why), 0) << "a label with # is found whole";
}

TEST(SimPanelValue, AMisspeltNameFindsTheNearestOneOnly) {
    // The typed names below cover swapped letters, a different case and a missing last letter.
    // "Colour" and "x" resemble no label closely enough, and an empty name must not match the
    // shortest one.
    std::vector<std::string> const labels = {"Width", "Height", "Side", "Shape Instances"};
    struct Case {
        char const* typed;
        char const* nearest; // "" for none near enough
    } const cases[] = {
        {"Widht", "Width"},
        {"width", "Width"},
        {"Heigth", "Height"},
        {"shape instance", "Shape Instances"},
        {"Sid", "Side"},
        {"Colour", ""},
        {"", ""},
        {"x", ""},
    };
    for (Case const& c : cases) EXPECT_EQ(SimNearestName(labels, c.typed), c.nearest) << c.typed;
    EXPECT_EQ(SimNearestName({}, "Width"), "");
    std::string why;
    // The nearest name is only suggested in the message. The lookup itself still fails with -1, so
    // a typing mistake never changes a control that the user did not name.
    EXPECT_EQ(FindPanelLabel(labels, "Widht", &why), -1);
    EXPECT_EQ(why, "no control labelled \"Widht\" (the nearest is \"Width\")");
}

} // namespace

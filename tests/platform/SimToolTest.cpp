// The stand-in host's tool driver with the test module's tools and a few tools of the tests' own:
// the mesh after accept, cancel, rebuilds, clones and a stopped rebuild loop, the events a tool
// receives, and what it draws.

#include "SimTool.h"
#include "SimCallLog.h"
#include "SimGlobals.h"
#include "SimHistory.h"
#include "SimModule.h"
#include "SimTestPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A snapshot of pointers into the mesh, not copies. It does not follow later changes, so take a
// new one with Live after each tool action that may rebuild or undo.
struct LiveMesh {
    std::vector<SimPoint const*> points;
    std::vector<SimPolygon const*> faces;
};

// Polygons of any type land in faces, since the type is not filtered; the tests count on the mesh
// holding nothing but what the tool built.
LiveMesh Live(SimMesh const& m) {
    LiveMesh out;
    m.ForEachPoint([&](SimPoint const& p) { out.points.push_back(&p); });
    m.ForEachPolygon([&](SimPolygon const& p) { out.faces.push_back(&p); });
    return out;
}

// The id must belong to a point the mesh can find, as the result of the lookup is used directly.
SimVec3 Position(SimMesh const& m, HostPointId id) {
    double const* p = m.FindPoint(id)->info.position;
    return {p[0], p[1], p[2]};
}

double Distance(SimVec3 const& a, SimVec3 const& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Area of a planar polygon by the cross products of its fan (Newell's vector length).
double PolyArea(std::vector<SimVec3> const& p) {
    // Each edge adds its share to the three axes, and the modulo joins the last corner back to the
    // first. For the square (0,0) (1,0) (1,1) (0,1) at z = 0 the third edge alone gives n[2] = (1
    // - 0) * (1 + 1) = 2, and half of that is the area 1.
    double n[3] = {0, 0, 0};
    for (std::size_t i = 0; i < p.size(); ++i) {
        SimVec3 const& a = p[i];
        SimVec3 const& b = p[(i + 1) % p.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Keeps the polygon's own point order, which ExpectQuad relies on when it takes corners 0 and 2 as
// opposite ones.
std::vector<SimVec3> Corners(SimMesh const& m, SimPolygon const& f) {
    std::vector<SimVec3> out;
    for (HostPointId id : f.points) out.push_back(Position(m, id));
    return out;
}

// A complete host around one mesh: the globals and the history work on it, and the tool is given
// the history and the views. The order of the members matters, because each is built from ones
// declared above it and C++ destroys them in reverse, so the tool goes first.
class SimToolTest : public ::testing::Test {
protected:
    SimMesh mesh;
    SimCallLog log;
    SimGlobals globals{mesh, &log};
    SimHistory history{mesh, &log};
    SimViews views;
    SimModule module;
    SimTool tool{history, views, &log};
    // Counters kept by the test module itself. Tests compare them with a value read beforehand
    // instead of assuming that they start at zero.
    st_SimTestPluginStats* stats = SimTestPluginStatistics();

    void SetUp() override {
        globals.Install();
        // A fatal failure here makes gtest skip the test body, so no test runs without the module.
        ASSERT_TRUE(module.Attach(SimTestPluginDescriptor())) << module.Error();
    }
    // Ends the tool while the module, the history and the mesh still exist. Some tests have
    // dropped it already, so Drop has to accept a host without an active tool.
    void TearDown() override { tool.Drop(); }

    // Finds the server by name in the attached module and activates it. A failed ASSERT leaves
    // this helper but not the test that called it.
    void Start(char const* name) {
        SimServerInfo const* s = module.Find(name);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(tool.Activate(s->activate, &SimGlobals::Access, module.ServerData()),
                  VH_ACTIVATE_OK);
        ASSERT_TRUE(tool.IsActive());
    }
    SimView& Top() { return views.Get(SimViewKind::Top); }

    // Drags a rectangle in a view from one pixel to another.
    void DragQuad(SimView& v, double x0, double y0, double x1, double y1, int flags = 0) {
        // The extra drag to the middle gives the tool two motions between press and release, and
        // the release repeats the pixel of the last drag.
        tool.Down(v, x0, y0, flags);
        tool.Drag((x0 + x1) / 2, (y0 + y1) / 2, flags);
        tool.Drag(x1, y1, flags);
        tool.Up(x1, y1, flags);
    }

    // The one quad of the mesh spans the two pixels' points: closed, in the view plane, with
    // the area of the pixel rectangle.
    void ExpectQuad(SimPolygon const& f, SimView& v, double x0, double y0, double x1, double y1) {
        std::vector<SimVec3> const c = Corners(mesh, f);
        ASSERT_EQ(c.size(), 4u);
        EXPECT_STREQ(mesh.SurfaceName(f), "SimQuad");
        // The polygon has to begin at the pressed corner, which puts the released corner opposite
        // it at index 2.
        EXPECT_LT(Distance(c[0], v.PixelToWorld(x0, y0)), 1e-12);
        EXPECT_LT(Distance(c[2], v.PixelToWorld(x1, y1)), 1e-12);
        double const pix = v.PixelSize();
        // Area and perimeter together fix the side lengths. For 120 by 80 pixels the area is 9600
        // squared pixel sizes and the perimeter 400 pixel sizes; a crossed or skewed quad would
        // miss one of them.
        EXPECT_NEAR(PolyArea(c), std::abs(x1 - x0) * pix * std::abs(y1 - y0) * pix, 1e-12);
        double const perimeter = Distance(c[0], c[1]) + Distance(c[1], c[2]) +
                                 Distance(c[2], c[3]) + Distance(c[3], c[0]);
        EXPECT_NEAR(perimeter, 2 * (std::abs(x1 - x0) + std::abs(y1 - y0)) * pix, 1e-12);
        // The dot product of the view vector with the offset from the view's centre is zero for a
        // point in the plane.
        SimVec3 const view = v.ViewVector();
        for (SimVec3 const& p : c) // all on the plane through the view's centre
            EXPECT_NEAR((p[0] - v.Center()[0]) * view[0] + (p[1] - v.Center()[1]) * view[1] +
                            (p[2] - v.Center()[2]) * view[2],
                        0, 1e-12);
    }
};

TEST_F(SimToolTest, QuadIsBuiltOnReleaseAndKeptByAccept) {
    Start("MENU_SimTest_QuadTool");
    EXPECT_EQ(tool.builds, 1) << "a fresh tool asks for one build";
    // The build asked for at activation has no rectangle to work from yet, so it must leave the
    // mesh empty.
    EXPECT_TRUE(Live(mesh).faces.empty());
    DragQuad(Top(), 300, 200, 420, 280);
    LiveMesh live = Live(mesh);
    ASSERT_EQ(live.faces.size(), 1u);
    EXPECT_EQ(live.points.size(), 4u);
    ExpectQuad(*live.faces[0], Top(), 300, 200, 420, 280);
    ASSERT_NE(tool.CurrentEdit(), nullptr) << "the result is still the tool's";
    tool.Accept();
    // Accepting closes the edit and hands it to the history as one undoable step. The later Drop
    // has no open edit to take back, so the quad must survive it.
    EXPECT_EQ(tool.CurrentEdit(), nullptr);
    EXPECT_EQ(Live(mesh).faces.size(), 1u);
    EXPECT_EQ(history.UndoableCount(), 1);
    EXPECT_TRUE(tool.reports.empty());
    tool.Drop();
    EXPECT_FALSE(tool.IsActive());
    EXPECT_EQ(Live(mesh).faces.size(), 1u);
}

TEST_F(SimToolTest, CancelTakesBackOnlyTheOpenEdit) {
    Start("MENU_SimTest_QuadTool");
    DragQuad(Top(), 100, 100, 200, 150);
    // The accept closes the first quad's edit, so the second drag builds into a new one, and that
    // is all the cancel can reach.
    tool.Accept();
    DragQuad(Top(), 400, 300, 500, 500);
    EXPECT_EQ(Live(mesh).faces.size(), 2u);
    tool.Cancel();
    LiveMesh const live = Live(mesh);
    ASSERT_EQ(live.faces.size(), 1u);
    EXPECT_EQ(live.points.size(), 4u);
    ExpectQuad(*live.faces[0], Top(), 100, 100, 200, 150);
    EXPECT_TRUE(tool.IsActive()) << "cancel leaves the tool";
}

TEST_F(SimToolTest, RebuildReplacesThePreviousBuild) {
    Start("MENU_SimTest_QuadTool");
    DragQuad(Top(), 100, 100, 200, 150);
    DragQuad(views.Get(SimViewKind::Front), 600, 100, 650, 300);
    LiveMesh const live = Live(mesh);
    ASSERT_EQ(live.faces.size(), 1u) << "the second drag rebuilt the same edit";
    // Four points, not eight: undoing the earlier build has to remove its corners along with its
    // face.
    EXPECT_EQ(live.points.size(), 4u);
    ExpectQuad(*live.faces[0], views.Get(SimViewKind::Front), 600, 100, 650, 300);
}

TEST_F(SimToolTest, AlternateButtonKeepsTheResultAndBuildsACopy) {
    Start("MENU_SimTest_QuadTool");
    DragQuad(Top(), 100, 100, 200, 150);
    // The alternate press keeps the first quad and makes the tool build again into a new edit. The
    // shape was not dragged, so the copy lies exactly on the original although the press is far
    // away from it.
    tool.Down(Top(), 700, 500, VH_EVENT_ALT_BUTTON);
    tool.Up(700, 500, VH_EVENT_ALT_BUTTON);
    LiveMesh live = Live(mesh);
    ASSERT_EQ(live.faces.size(), 2u);
    for (SimPolygon const* f : live.faces) ExpectQuad(*f, Top(), 100, 100, 200, 150);
    EXPECT_EQ(history.UndoableCount(), 1) << "the first quad was committed";
    tool.Cancel();
    EXPECT_EQ(Live(mesh).faces.size(), 1u) << "cancel takes back the copy only";
}

TEST_F(SimToolTest, PressPicksTheHandleUnderTheCursor) {
    Start("MENU_SimTest_QuadTool");
    DragQuad(Top(), 100, 100, 200, 150);
    // Handles: index 0 at the first corner (answer 1), index 1 at the second (answer 2).
    struct Case {
        double x, y;
        int index;
    };
    // The first press is 3 and 4 pixels from the second corner at (200, 150), so 5 pixels away,
    // and picks index 1. The last is 9 pixels from the same corner and no longer picks it. The
    // press in the middle of the quad also gives index 0, so 0 does not by itself prove that a
    // handle was hit.
    Case const cases[] = {{203, 146, 1}, {100, 105, 0}, {150, 125, 0}, {209, 150, 0}};
    for (Case const& c : cases) {
        // The quad is taken back and drawn afresh for each case, because the drag of the case
        // before has moved its corners and with them the handles.
        tool.Cancel();
        DragQuad(Top(), 100, 100, 200, 150);
        tool.Down(Top(), c.x, c.y);
        tool.Drag(c.x + 20, c.y + 20);
        EXPECT_EQ(stats->lastAdjustIndex, c.index) << c.x << " " << c.y;
        tool.Up(c.x + 20, c.y + 20);
    }
}

TEST_F(SimToolTest, DrawingAndHelpFollowTheDirtyBits) {
    Start("MENU_SimTest_QuadTool");
    int const draws = stats->draws;
    tool.Down(Top(), 300, 200);
    // The counter runs on across tests, so it is compared with the value read before the press.
    EXPECT_EQ(stats->draws, draws + 4) << "one draw call per view";
    tool.Drag(420, 280);
    tool.Up(420, 280);
    EXPECT_EQ(tool.helpText, "Drag a rectangle");
    for (SimView const& v : views.All()) {
        // The rectangle is dragged in the top view but drawn in world coordinates, so each view
        // must hold the same outline.
        SimDrawing const& d = v.Drawing();
        ASSERT_EQ(d.polylines.size(), 1u) << v.Name();
        std::vector<SimVec3> const& line = d.polylines[0].points;
        ASSERT_EQ(line.size(), 5u);
        EXPECT_EQ(line.front(), line.back()) << "closed outline";
        // The outline repeats its first point at the end. That point is left out here because
        // PolyArea closes the polygon itself. The drag covers 120 by 80 pixels, which is 1.2 by
        // 0.8 at a pixel size of 0.01.
        EXPECT_NEAR(PolyArea({line.begin(), line.end() - 1}), 1.2 * 0.8, 1e-6);
        ASSERT_EQ(d.circles.size(), 1u);
        // The handle is 4 pixels wide in radius on screen, so its world radius has to follow the
        // pixel size of the view that it is drawn in.
        EXPECT_NEAR(d.circles[0].radius, 4 * v.PixelSize(), 1e-12);
        EXPECT_LT(Distance(d.circles[0].center, Top().PixelToWorld(300, 200)), 1e-6);
        EXPECT_EQ(d.circles[0].pen, 1);
        ASSERT_EQ(d.texts.size(), 1u);
        EXPECT_EQ(d.texts[0].text, "quad");
    }
    int const after = stats->draws;
    tool.Move(Top(), 10, 10);
    EXPECT_EQ(stats->draws, after) << "no dirty bit, no draw";
    // Dropping the tool must also clear what it drew, in the other views as well as the one last
    // used.
    tool.Drop();
    for (SimView const& v : views.All()) EXPECT_TRUE(v.Drawing().Empty());
}

TEST_F(SimToolTest, TrailRebuildsOnEveryDragAndAcceptsOnRelease) {
    Start("MENU_SimTest_TrailTool");
    SimView& front = views.Get(SimViewKind::Front);
    tool.Down(front, 100, 100);
    for (int k = 1; k <= 5; ++k) {
        // The pixels run from (130, 110) to (250, 150), the place of the release below. The mesh
        // must hold one point after each drag, at the pixel just reached.
        tool.Drag(100 + 30 * k, 100 + 10 * k);
        LiveMesh const live = Live(mesh);
        ASSERT_EQ(live.points.size(), 1u) << "each build replaces the last";
        EXPECT_LT(Distance(Position(mesh, live.points[0]->info.id),
                           front.PixelToWorld(100 + 30 * k, 100 + 10 * k)),
                  1e-12);
    }
    tool.Up(250, 150);
    EXPECT_EQ(tool.CurrentEdit(), nullptr) << "test code 2 accepted the edit";
    tool.Down(front, 600, 400);
    EXPECT_EQ(Live(mesh).points.size(), 2u) << "the next press builds into a new edit";
    // The first point was accepted on release, so cancelling takes back the point of the second
    // press alone.
    tool.Cancel();
    EXPECT_EQ(Live(mesh).points.size(), 1u);
    EXPECT_TRUE(tool.reports.empty());
}

TEST_F(SimToolTest, RebuildCapStopsAToolThatNeverSettles) {
    Start("MENU_SimTest_StubbornTool");
    // Activation alone is enough to reach the cap: the tool asks for another build after each one,
    // and the driver stops it at 16 and reports once.
    EXPECT_EQ(tool.builds, SimTool::c_defaultRebuildCap);
    ASSERT_EQ(tool.reports.size(), 1u);
    EXPECT_NE(tool.reports[0].find("rebuild cap of 16 reached after activate"), std::string::npos);
    EXPECT_EQ(Live(mesh).points.size(), 1u) << "the last build stays, the others were undone";
    // A lower cap applies from the next event on: the press adds 3 builds to the 16 and a second
    // report.
    tool.rebuildCap = 3;
    tool.Down(Top(), 500, 250);
    EXPECT_EQ(tool.builds, SimTool::c_defaultRebuildCap + 3);
    EXPECT_EQ(tool.reports.size(), 2u);
    LiveMesh live = Live(mesh);
    ASSERT_EQ(live.points.size(), 1u);
    EXPECT_LT(Distance(Position(mesh, live.points[0]->info.id), Top().PixelToWorld(500, 250)),
              1e-12);
    tool.Accept();
    EXPECT_EQ(history.UndoableCount(), 1);
    // Still asking after its end, it builds once more into a new edit, up to the cap; cancelling
    // that edit leaves the accepted point alone.
    EXPECT_EQ(tool.builds, SimTool::c_defaultRebuildCap + 6);
    EXPECT_EQ(Live(mesh).points.size(), 2u);
    // With a cap of 0 the tool gets no further build after the cancel, although it still asks for
    // one. Otherwise a new point would appear and the count below would be 2.
    tool.rebuildCap = 0;
    tool.Cancel();
    EXPECT_EQ(Live(mesh).points.size(), 1u);
    EXPECT_EQ(history.UndoableCount(), 1);
}

// ---- A tool of the tests' own that records what it is given -----------------------------------

struct Recorder {
    // Events are stored by value, so they can be checked after the callback that received them has
    // returned.
    std::vector<st_LWToolEvent> downs, adjusts, ups, moves;
    std::vector<int> adjustIndexes, events, ends;
    std::vector<int> tests; // answers of test, first to last; then 0
    // Null means that the build succeeded; a text is the error that RecBuild answers after adding
    // its point.
    char const* buildError = nullptr;
    bool endOperation = false; // the build ends the operation itself
    int done = 0;
};
// The callbacks are plain functions and reach the running test's recorder through this pointer,
// not through their instance argument. It must be set before the tool is activated and stay set
// until the tool has been dropped.
Recorder* g_rec = nullptr;

// The answer is one more than the handle's index, so 1 makes the first adjust receive index 0.
int RecDown(void*, st_LWToolEvent* e) {
    g_rec->downs.push_back(*e);
    return 1;
}
// Answers a different index from the one it was given, so a test can see whether the driver passes
// the answer on to the next adjust: 0 first, then 10.
int RecAdjust(void*, st_LWToolEvent* e, int index) {
    g_rec->adjusts.push_back(*e);
    g_rec->adjustIndexes.push_back(index);
    return index + 10;
}
void RecUp(void*, st_LWToolEvent* e) {
    g_rec->ups.push_back(*e);
}
void RecMove(void*, st_LWToolEvent* e) {
    g_rec->moves.push_back(*e);
}
void RecEvent(void*, int code) {
    g_rec->events.push_back(code);
}
void RecDone(void*) {
    ++g_rec->done;
}
// Hands out the prepared answers one by one and then says that nothing is to be done. That last
// answer ends the driver's rebuild loop, which would otherwise run up to its cap.
int RecTest(void*) {
    if (g_rec->tests.empty()) return VH_TEST_NONE;
    int const t = g_rec->tests.front();
    g_rec->tests.erase(g_rec->tests.begin());
    return t;
}
// The point is added even when an error follows, so that a test can tell whether the driver takes
// a failed build back.
char const* RecBuild(void*, st_MeshEditOp* op) {
    double const p[3] = {1, 2, 3};
    op->newPoint(op->editState, p);
    // Closes the edit from inside the build, after which the driver must start a new operation for
    // the next one.
    if (g_rec->endOperation) op->done(op->editState, VH_OK, 0);
    return g_rec->buildError;
}
void RecEnd(void*, int keep) {
    g_rec->ends.push_back(keep);
}
// Filled by position, so the order must match the members of the struct. A null entry is a
// callback that this tool does not offer.
st_HostToolCallbacks g_recCalls = {RecDone,   nullptr, nullptr, nullptr, nullptr,  nullptr, nullptr,
                                   RecAdjust, RecDown, RecMove, RecUp,   RecEvent, nullptr};
// Checks the version before it writes anything, then fills in the tool structure that the host
// passes as local.
int RecActivate(int version, HostGlobalFunc*, void* local, void*) {
    if (version != VH_TOOL_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    auto* t = static_cast<st_HostEditTool*>(local);
    t->instance = g_rec;
    t->callbacks = &g_recCalls;
    t->test = RecTest;
    t->build = RecBuild;
    t->end = RecEnd;
    return VH_ACTIVATE_OK;
}
int RefusingActivate(int, HostGlobalFunc*, void*, void*) {
    return VH_ACTIVATE_WRONG_VERSION;
}

// Adds the recorder to the host of the base fixture. Tests put their answers into rec before
// calling StartRecorder, because activation already asks the tool's test.
class SimToolRecorderTest : public SimToolTest {
protected:
    Recorder rec;
    void SetUp() override {
        SimToolTest::SetUp();
        g_rec = &rec;
    }
    void TearDown() override {
        // The drop must come first: it still calls end, test and done, and these use g_rec.
        tool.Drop();
        g_rec = nullptr;
    }
    void StartRecorder() { ASSERT_EQ(tool.Activate(RecActivate, nullptr), VH_ACTIVATE_OK); }
};

TEST_F(SimToolRecorderTest, EventsCarryMotionSinceThePressFlagsAndKeys) {
    StartRecorder();
    SimView& right = views.Get(SimViewKind::Right);
    // A move before the press must not count in the motion, which is measured from the press at
    // (400, 300): the first drag gives 50 and -20, and the release at x = 470 gives 70.
    tool.Move(right, 10, 20);
    tool.Down(right, 400, 300, VH_EVENT_CONSTRAIN, VH_KEY_SHIFT);
    tool.Drag(450, 280, VH_EVENT_CONSTRAIN | VH_EVENT_CONSTRAIN_X, VH_KEY_SHIFT | VH_KEY_CONTROL);
    tool.Drag(470, 260);
    tool.Up(470, 260, 0, VH_KEY_ALT);
    ASSERT_EQ(rec.moves.size(), 1u);
    ASSERT_EQ(rec.downs.size(), 1u);
    ASSERT_EQ(rec.adjusts.size(), 2u);
    ASSERT_EQ(rec.ups.size(), 1u);
    st_LWToolEvent const& d = rec.downs[0];
    EXPECT_EQ(d.flags, VH_EVENT_CONSTRAIN);
    EXPECT_EQ(d.modifiers, VH_KEY_SHIFT);
    EXPECT_EQ(d.pixelDx, 0);
    st_LWToolEvent const& a = rec.adjusts[0];
    EXPECT_EQ(a.flags, VH_EVENT_CONSTRAIN | VH_EVENT_CONSTRAIN_X);
    EXPECT_EQ(a.modifiers, VH_KEY_SHIFT | VH_KEY_CONTROL);
    EXPECT_EQ(a.pixelDx, 50);
    EXPECT_EQ(a.pixelDy, -20);
    // Right view: screen right is +Z, screen up is +Y.
    EXPECT_NEAR(a.rawDelta[2], 50 * right.PixelSize(), 1e-12);
    // Pixel y grows downwards, so a motion of -20 pixels is 20 pixels up, along +Y.
    EXPECT_NEAR(a.rawDelta[1], 20 * right.PixelSize(), 1e-12);
    EXPECT_EQ(a.rawDelta[0], 0);
    // 50 pixels at a pixel size of 0.01 make 0.5.
    EXPECT_NEAR(a.snappedDelta[2], 0.5, 1e-12);
    EXPECT_EQ(rec.adjustIndexes, (std::vector<int>{0, 10})) << "adjust's answer is passed on";
    EXPECT_EQ(rec.ups[0].pixelDx, 70);
    EXPECT_EQ(rec.ups[0].modifiers, VH_KEY_ALT);
    EXPECT_EQ(log.Matching("tool.down"), (std::vector<std::string>{"tool.down Right 400 300"}));
}

TEST_F(SimToolRecorderTest, CallOrderOfOneUse) {
    rec.tests = {VH_TEST_REBUILD};
    StartRecorder();
    tool.Event(VH_TOOL_RESET);
    tool.Drop();
    std::vector<std::string> calls;
    // The log is shared with the globals and the history, so their lines are left out before the
    // order is compared.
    for (std::string const& c : log.calls)
        if (c.rfind("tool.", 0) == 0) calls.push_back(c);
    // The tool is asked again after each action until it answers 0: after the build, after the
    // event and after the end. Its end comes with the keep flag at 1, and done is the last call.
    EXPECT_EQ(calls, (std::vector<std::string>{"tool.activate", "tool.test 1", "tool.build",
                                               "tool.test 0", "tool.event 1", "tool.test 0",
                                               "tool.end 1", "tool.test 0", "tool.done"}));
    EXPECT_EQ(rec.events, (std::vector<int>{VH_TOOL_RESET}));
    EXPECT_EQ(rec.ends, (std::vector<int>{1}));
    EXPECT_EQ(rec.done, 1);
    EXPECT_EQ(Live(mesh).points.size(), 1u) << "dropping keeps the last result";
}

TEST_F(SimToolRecorderTest, FailedBuildIsReportedAndTakenBack) {
    rec.tests = {VH_TEST_REBUILD};
    rec.buildError = "no room";
    StartRecorder();
    ASSERT_EQ(tool.reports.size(), 1u);
    EXPECT_EQ(tool.reports[0], "build error: no room");
    // RecBuild had already added its point when it answered the error, so an empty mesh shows that
    // the edit was undone.
    EXPECT_TRUE(Live(mesh).points.empty());
}

TEST_F(SimToolRecorderTest, ABuildThatEndsItsOperationGetsANewOneNextTime) {
    rec.tests = {VH_TEST_REBUILD, VH_TEST_REBUILD};
    rec.endOperation = true;
    StartRecorder();
    // A rebuild normally undoes the build before it. Here each edit was already closed by the
    // tool, so both points stay, at the same position, and each is an undoable step of its own.
    EXPECT_EQ(Live(mesh).points.size(), 2u) << "each build's edit was kept by the module";
    EXPECT_EQ(tool.CurrentEdit(), nullptr);
    EXPECT_EQ(history.UndoableCount(), 2);
}

TEST_F(SimToolRecorderTest, UnknownTestCodeIsReportedOnce) {
    // Code 3 is followed by the recorder's answer of 0, so there is one report, and the unknown
    // code must not lead to a build.
    rec.tests = {3};
    StartRecorder();
    ASSERT_EQ(tool.reports.size(), 1u);
    EXPECT_EQ(tool.reports[0], "unknown test code 3 after activate");
    EXPECT_EQ(tool.builds, 0);
}

TEST_F(SimToolRecorderTest, RefusedActivationLeavesNoTool) {
    EXPECT_EQ(tool.Activate(RefusingActivate, nullptr), VH_ACTIVATE_WRONG_VERSION);
    EXPECT_FALSE(tool.IsActive());
    ASSERT_EQ(tool.reports.size(), 1u);
    // A press after the refusal has no tool to go to and must be ignored.
    tool.Down(Top(), 1, 1);
    EXPECT_TRUE(rec.downs.empty());
}

} // namespace

// The stand-in host run from scripts with the test plug-in: in process through SimHost, and as
// the `simhost` program on the example script, whose OBJ must hold the quad the tool drew.

#include "SimHost.h"
#include "SimEdit.h"
#include "SimMeshText.h"
#include "SimProgramKit.h"
#include "SimScript.h"
#include "SimTestPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The example's quad: dragged in the Top view (0.01 world units a pixel, the origin at pixel
// (400, 300), +X right and +Z up) from pixel (200, 150) to (300, 250): the square with x from
// -2 to -1 and z from 0.5 to 1.5 in the ground plane, area 1.
void ExpectExampleQuad(std::vector<std::vector<HostVec>> const& faces) {
    // A failed ASSERT here returns from this helper alone, not from the test that called it. It
    // must come before `front()`, which has no element to give on an empty list.
    ASSERT_EQ(faces.size(), 1u);
    std::vector<HostVec> const& q = faces.front();
    // The corner count must hold before the loop, which indexes all four corners directly.
    ASSERT_EQ(q.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(q[i][1], 0.0, 1e-12);                                // in the ground plane
        EXPECT_NEAR(HostDistance(q[i], q[(i + 1) % 4]), 1.0, 1e-9) << i; // closed, sides of 1
        // Sides of 1 alone would also fit a slanted rhombus; diagonals of sqrt 2 leave only the
        // square. The index wraps, so i = 3 compares corners 3 and 1, and both diagonals are
        // measured from each of their ends.
        EXPECT_NEAR(HostDistance(q[i], q[(i + 2) % 4]), std::sqrt(2.0), 1e-9) << i;
    }
    // The length of this vector is taken as the area of the face: 1 for this square, 0.5 for the
    // right triangle in the command server test.
    HostVec const n = HostAreaVector(q);
    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1.0, 1e-9);
    // The absolute value accepts either winding, so the quad may face up or down.
    EXPECT_NEAR(std::fabs(n[1]), 1.0, 1e-9); // facing along Y
    // The bounds start inverted, so the first corner replaces both ends on every axis.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (HostVec const& p : q)
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
    // The square's size and plane are settled above; these four bounds settle its place. From the
    // pixels: x is (200 - 400) * 0.01 = -2 to (300 - 400) * 0.01 = -1, and z is (300 - 250) * 0.01
    // = 0.5 to (300 - 150) * 0.01 = 1.5, as pixel rows grow downwards while Z grows upwards.
    EXPECT_NEAR(lo[0], -2.0, 1e-9);
    EXPECT_NEAR(hi[0], -1.0, 1e-9);
    EXPECT_NEAR(lo[2], 0.5, 1e-9);
    EXPECT_NEAR(hi[2], 1.5, 1e-9);
}

struct HostRun {
    bool ok = false;
    std::string error;
    std::vector<std::string> reports;
    std::string trace;
    int faces = 0;
};

// Runs a script in a host with the test plug-in attached.
struct HostFixture {
    // The order of these members matters. They are built from top to bottom and `host` takes its
    // settings from both others, so it has to stay last. Being last it is also destroyed first,
    // while the stream it was given still exists.
    fs::path out;
    std::ostringstream trace;
    SimHost host;

    // The trace stream is handed to the host only when `traced` is set; otherwise the host gets a
    // null pointer.
    explicit HostFixture(std::string const& name, bool traced = false)
        : out(HostTempDir(name)), host(Settings(out, traced ? &trace : nullptr)) {
        // An ASSERT cannot stand in a constructor, because it returns. A plug-in that fails to
        // attach is therefore recorded as a failure and the test body still runs.
        EXPECT_TRUE(host.Attach(SimTestPluginDescriptor())) << host.Error();
    }
    // Static because it is called in the initializer list before `host` exists; all it needs comes
    // in as arguments.
    static SimHostSettings Settings(fs::path const& out, std::ostream* trace) {
        SimHostSettings s;
        s.outDir = out;
        // Scripts reach the fixture as text and bring no folder of their own, so the examples
        // folder is set here. The `load "add-quad.sim"` case of the failing steps names a file
        // that lies in it.
        s.scriptDir = VEMRO_EXAMPLES_DIR;
        s.trace = trace;
        return s;
    }
    // Reads the text, then runs it. Text that does not read fails the test through the EXPECT, so
    // a test that wants false from here needs a script that reads well and fails while running. A
    // fixture may run several scripts in turn: the host and its active tool carry over from one to
    // the next.
    bool Run(std::string const& text) {
        SimScript const script = SimReadScript(text);
        EXPECT_TRUE(script.ok) << script.message;
        return host.Run(script);
    }
    // Reads the object that is current at the time of the call, so the answer changes when a
    // script step or a command makes another object current.
    std::vector<std::vector<HostVec>> Faces() {
        return HostFaces(host.Mesh(), host.Mesh().CurrentObject());
    }
};

TEST(SimHost, TheExampleDrawsAQuadAndSavesItInEveryForm) {
    HostFixture f("example");
    std::string const script = HostReadAll(fs::path(VEMRO_EXAMPLES_DIR) / "add-quad.sim");
    ASSERT_TRUE(f.Run(script)) << f.host.Error();
    ExpectExampleQuad(f.Faces());

    std::vector<std::string> names;
    // The names below drop the folder, so each path's folder is checked here first.
    for (fs::path const& p : f.host.Written()) {
        EXPECT_EQ(p.parent_path(), f.out);
        names.push_back(p.filename().string());
    }
    // The whole list is compared, so an additional file, a missing one or a different order of
    // writing fails.
    EXPECT_EQ(names, (std::vector<std::string>{"add-quad.obj", "add-quad.txt", "add-quad-right.svg",
                                               "add-quad-top.svg", "add-quad-front.svg",
                                               "add-quad-perspective.svg"}));

    // The OBJ and the text form read back into the same quad.
    SimMesh obj;
    SimLoadResult const r = SimLoadObj(obj, HostReadAll(f.out / "add-quad.obj"));
    ASSERT_TRUE(r.ok) << r.message;
    // The loader tells which object it filled, and the faces are read from that one rather than
    // from whichever object is current in the fresh mesh.
    ExpectExampleQuad(HostFaces(obj, r.object));
    SimMesh text;
    SimLoadResult const t = SimLoadText(text, HostReadAll(f.out / "add-quad.txt"));
    ASSERT_TRUE(t.ok) << t.message;
    ExpectExampleQuad(HostFaces(text, t.object));

    // The Top picture fits the quad, a square, between the top and bottom margins and centres
    // it; it is filled and edged, and after the accept the tool's handles are not drawn.
    std::string const top = HostReadAll(f.out / "add-quad-top.svg");
    EXPECT_NE(top.find("<polygon fill=\"#"), std::string::npos) << top;
    // These are opposite corners of the drawn square: 660 - 140 and 560 - 40 are both 520, and the
    // middle is (400, 300).
    EXPECT_NE(top.find("140.00,40.00"), std::string::npos) << top;
    EXPECT_NE(top.find("660.00,560.00"), std::string::npos) << top;
    EXPECT_EQ(top.find("#1f5fd0"), std::string::npos) << top;
    // A failed ASSERT returns before this line, so the output folder then stays on disk.
    fs::remove_all(f.out);
}

TEST(SimHost, CancelDropsTheToolsResultAndAcceptKeepsIt) {
    HostFixture f("cancel");
    ASSERT_TRUE(f.Run("activate QuadTool\n"
                      "drag top 200 150 to 300 250\n"
                      "cancel\n"))
        << f.host.Error();
    EXPECT_TRUE(f.Faces().empty());
    // There is no `activate` here: the tool is still active after the cancel and across the two
    // runs. World (-2, 0, 1.5) is pixel (400 - 200, 300 - 150) = (200, 150), and (-1, 0, 0.5) is
    // pixel (300, 250), the same drag as before.
    ASSERT_TRUE(f.Run("drag top at -2 0 1.5 to at -1 0 0.5 steps 2\n"
                      "accept\n"))
        << f.host.Error();
    ExpectExampleQuad(f.Faces()); // world positions land on the same pixels
    fs::remove_all(f.out);
}

TEST(SimHost, ARebuildingToolIsStoppedAndReported) {
    HostFixture f("stubborn");
    // This script gives the server's full name, where others give a short one such as `QuadTool`,
    // listed in full as `MENU_SimTest_QuadTool`. The run itself must succeed: the tool's
    // misbehaviour is looked for in the reports, not in the error.
    ASSERT_TRUE(f.Run("activate MENU_SimTest_StubbornTool\n"
                      "click top 400 300\n"
                      "accept\n"))
        << f.host.Error();
    // A report counts when it begins with "line " and holds "tool: " somewhere. `rfind` with
    // position 0 can match at the very start only, which makes it a prefix test; the error checks
    // further down use it the same way.
    bool reported = false;
    for (std::string const& r : f.host.Reports())
        if (r.rfind("line ", 0) == 0 && r.find("tool: ") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
    fs::remove_all(f.out);
}

TEST(SimHost, ACommandServerRunsAndSavesIntoTheOutputFolder) {
    HostFixture f("command");
    // The count is taken before the run because the check is on the growth by one, whatever number
    // of objects the host starts with.
    int const before = f.host.Mesh().ObjectCount();
    ASSERT_TRUE(f.Run("activate NewSave\n")) << f.host.Error();
    EXPECT_EQ(f.host.Mesh().ObjectCount(), before + 1); // the command's "NEW"
    std::vector<std::vector<HostVec>> const faces = f.Faces();
    ASSERT_EQ(faces.size(), 1u);
    HostVec const n = HostAreaVector(faces.front());
    EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 0.5, 1e-12); // the unit right triangle
    EXPECT_TRUE(fs::is_regular_file(f.out / "newsave.obj"));
    fs::remove_all(f.out);
}

// A command that returns with the edit it opened still open fails its own step, naming the
// command: what it wrote is never kept, and the edit would stay under every later one.
TEST(SimHost, ACommandThatLeavesItsEditOpenFailsItsStep) {
    HostFixture f("open-edit");
    ASSERT_FALSE(f.Run("new\nactivate OpenEdit\nsave after\n"));
    std::string const error = f.host.Error();
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    EXPECT_NE(error.find("the command MENU_SimTest_OpenEdit returned with 1 edit it opened still "
                         "open"),
              std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(f.out / "after.obj")) << "the run stops at the command";
    fs::remove_all(f.out);
}

// A face over a point the mesh no longer keeps is the module's fault: the save says so, naming
// the polygon, and writes no file, instead of dying on the lookup.
TEST(SimHost, ASaveOfAFaceOverAPointThatIsGoneFailsNamingIt) {
    HostFixture f("gone-point");
    ASSERT_TRUE(f.Run("new\n")) << f.host.Error();
    SimMesh& mesh = f.host.Mesh();
    HostPointId p[3]{};
    {
        // The face is made directly in the host's mesh, between two scripts. `done` with VH_OK
        // commits it; without that, leaving the block would take the edit back.
        SimEdit e(mesh);
        auto* op = e.Op();
        double const c[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        for (int i = 0; i < 3; ++i) p[i] = op->newPoint(op->editState, c[i]);
        // A refused face comes back as null. Going on without one would leave the later save no
        // polygon to complain about.
        ASSERT_NE(op->newFace(op->editState, "Wood", 3, p), nullptr);
        op->done(op->editState, VH_OK, 0);
    }
    // The state is set on the record itself because the edit operations do not lead here: a point
    // removed while a polygon still uses it is kept at commit.
    mesh.SetState(*mesh.FindPoint(p[1]), SimItemState::Gone);
    EXPECT_FALSE(f.Run("save gone\n"));
    EXPECT_NE(f.host.Error().find("cannot save: polygon 0 (FACE) uses a point that is not kept"),
              std::string::npos)
        << f.host.Error();
    EXPECT_FALSE(fs::exists(f.out / "gone.obj"));
    fs::remove_all(f.out);
}

TEST(SimHost, LayersAndCommandsChangeTheCurrentObject) {
    HostFixture f("layers");
    ASSERT_TRUE(f.Run("new\n"
                      "layers 3 2 background 5\n"
                      "command SETLAYERNAME \"walls\"\n"))
        << f.host.Error();
    SimObject const& o = f.host.Mesh().Current();
    // Scripts count layers from 1 and the mesh from 0, so `layers 3 2` becomes {1, 2}, in
    // ascending order, and background 5 becomes 4.
    EXPECT_EQ(o.foreground, (std::vector<int>{1, 2}));
    EXPECT_EQ(o.background, (std::vector<int>{4}));
    // The name lands on index 1, the lowest foreground layer, although the script names layer 3
    // first. `at` throws if that layer has no name, which fails the test.
    EXPECT_EQ(o.layerNames.at(1), "walls");
    fs::remove_all(f.out);
}

TEST(SimHost, TheTraceListsEveryHostCallUnderItsStep) {
    HostFixture f("trace", true);
    ASSERT_TRUE(f.Run("activate QuadTool\nclick top 10 10\naccept\n")) << f.host.Error();
    std::string const t = f.trace.str();
    std::size_t const step1 = t.find("# line 1: activate\n");
    std::size_t const activate = t.find("tool.activate\n");
    std::size_t const step2 = t.find("# line 2: click\n");
    std::size_t const down = t.find("tool.down");
    std::size_t const step3 = t.find("# line 3: accept\n");
    std::size_t const end = t.find("tool.end 1\n");
    // All positions must be found before they are compared: `npos` is the largest value, so a
    // missing text would pass as the later one in EXPECT_LT.
    for (std::size_t at : {step1, activate, step2, down, step3, end})
        ASSERT_NE(at, std::string::npos) << t;
    EXPECT_LT(step1, activate);
    EXPECT_LT(activate, step2);
    EXPECT_LT(step2, down);
    EXPECT_LT(down, step3);
    EXPECT_LT(step3, end);
    fs::remove_all(f.out);
}

// Steps the host cannot carry out stop the run at their line.
TEST(SimHost, FailedStepsNameTheirLine) {
    // A script, the line of the step that must fail, counted from 1, and a piece of the message
    // expected.
    struct Case {
        char const* script;
        int line;
        char const* says;
    };
    // These scripts all read without error and fail while running. The cases cover a missing
    // server, a server of a kind that cannot be activated, steps that need a tool or a panel, a
    // button pressed or released out of turn, files that do not load and refused commands.
    Case const cases[] = {
        {"new\nactivate NoSuchTool\n", 2, "no server \"NoSuchTool\""},
        {"activate SimTestType\n", 1, "PolygonHandler"},
        {"click top 1 2\n", 1, "no tool is active"},
        {"accept\n", 1, "no tool is active"},
        {"key enter\n", 1, "no tool is active"},
        {"activate QuadTool\nup top 1 2\n", 2, "not down"},
        {"activate QuadTool\ndown top 1 2\ndown top 1 2\n", 3, "already down"},
        {"activate QuadTool\nset Size 2\n", 2, "no panel is shown"},
        {"load \"no-such-file.txt\"\n", 1, "cannot load"},
        {"load \"add-quad.sim\"\n", 1, "cannot load"}, // not an object file
        {"command FLY\n", 1, "refused"},
        {"command SAVE\"../outside.obj\"\n", 1, "refused"},
    };
    for (Case const& c : cases) {
        // Each case gets a new host, so a tool or a pressed button left by one script cannot
        // change the outcome of the next.
        HostFixture f("fail");
        EXPECT_FALSE(f.Run(c.script)) << c.script;
        std::string const prefix = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(f.host.Error().rfind(prefix, 0), 0u) << c.script << " -> " << f.host.Error();
        EXPECT_NE(f.host.Error().find(c.says), std::string::npos)
            << c.script << " -> " << f.host.Error();
        // Relative to the output folder, "../outside.obj" lies in its parent, so that is where a
        // SAVE that got through would show.
        EXPECT_FALSE(fs::exists(f.out.parent_path() / "outside.obj"));
        fs::remove_all(f.out);
    }
}

TEST(SimHost, SavingNeverWritesThroughALinkOrAFolder) {
    HostFixture f("links");
    fs::path const target = f.out / "elsewhere.txt";
    { std::ofstream(target) << "keep"; }
    // `save x` aims at x.obj and `save y` at y.obj, so the link and the folder have to hold those
    // names before the scripts run.
    fs::create_symlink(target, f.out / "x.obj");
    fs::create_directory(f.out / "y.obj");
    EXPECT_FALSE(f.Run("save x\n"));
    EXPECT_NE(f.host.Error().find("folder or a link"), std::string::npos) << f.host.Error();
    EXPECT_FALSE(f.Run("save y\n"));
    // The refusal alone does not prove the link was left alone; the file it points to must still
    // have its text.
    EXPECT_EQ(HostReadAll(target), "keep");
    fs::remove_all(f.out);
}

TEST(SimHost, ListsServersByGroup) {
    HostFixture f("list");
    std::ostringstream out;
    f.host.ListServers(out);
    std::string const s = out.str();
    std::size_t const commands = s.find("SimTest_Commands\n");
    std::size_t const draw = s.find("SimTest_Draw\n");
    // The entries are matched literally, with the indent of two spaces and the two spaces between
    // columns, so a change to the listing's layout has to be made here as well.
    std::size_t const quad =
        s.find("  MENU_SimTest_QuadTool  MeshEditTool  \"Quad\"  button \"Quad\"\n");
    std::size_t const newSave = s.find("  MENU_SimTest_NewSave  CommandSequence");
    ASSERT_NE(commands, std::string::npos) << s;
    ASSERT_NE(draw, std::string::npos) << s;
    // A server belongs to the heading above it, so lying after one heading and before the next
    // shows its group.
    EXPECT_LT(commands, newSave);
    EXPECT_LT(newSave, draw); // groups in name order
    EXPECT_LT(draw, quad);
    // A server without a group is listed under a heading of its own, directly below it.
    EXPECT_NE(s.find("(no group)\n  MENU_SimTest_SimTestType"), std::string::npos) << s;
    // The button name and an enable condition (even an empty one) are listed as well.
    EXPECT_NE(s.find("  MENU_SimTest_NewSave  CommandSequence  \"New Save\""), std::string::npos);
    EXPECT_NE(s.find("enable \"\"\n"), std::string::npos) << s;
    fs::remove_all(f.out);
}

// The `simhost` program itself, as a user runs it.

TEST(SimHostProgram, RunsTheExampleWithTheBuiltPlugin) {
    fs::path const out = HostTempDir("program_out");
    std::string output;
    // The arguments travel as one command line, so each path is put in quotes to survive blanks.
    int const status =
        HostRunProgram(std::string("--module \"") + SIM_TEST_PLUGIN_PATH + "\" --out \"" +
                           out.string() + "\" \"" + VEMRO_EXAMPLES_DIR + "/add-quad.sim\"",
                       output);
    ASSERT_EQ(status, 0) << output;
    // The program prints "wrote" and the path for a saved file; the bad input test relies on the
    // same word being absent.
    EXPECT_NE(output.find("wrote " + (out / "add-quad.obj").string()), std::string::npos) << output;
    EXPECT_NE(output.find("add-quad-top.svg"), std::string::npos) << output;
    EXPECT_EQ(output.find("tool.activate"), std::string::npos) << "no trace without --trace";
    SimMesh mesh;
    // The file written by the other process is loaded in this one and held to the same checks as
    // the quad drawn in process.
    SimLoadResult const r = SimLoadObj(mesh, HostReadAll(out / "add-quad.obj"));
    ASSERT_TRUE(r.ok) << r.message;
    ExpectExampleQuad(HostFaces(mesh, r.object));
    fs::remove_all(out);
}

TEST(SimHostProgram, ReportsErrorsWithTheLineAndAnExitStatus) {
    fs::path const dir = HostTempDir("program_bad");
    { std::ofstream(dir / "bad.sim") << "new\nactivate QuadTool\nclick top 1 2 sideways\n"; }
    { std::ofstream(dir / "late.sim") << "new\nclick top 1 2\n"; }
    std::string const module = std::string("--module \"") + SIM_TEST_PLUGIN_PATH + "\" ";
    std::string output;
    EXPECT_EQ(HostRunProgram(module + "\"" + (dir / "bad.sim").string() + "\"", output), 1);
    EXPECT_NE(output.find("bad.sim: line 3: unknown modifier \"sideways\""), std::string::npos)
        << output;
    // late.sim reads well and fails when its second line runs, a click without a tool. The message
    // still carries the script's name and line, and the status is 1.
    EXPECT_EQ(HostRunProgram(module + "--out \"" + dir.string() + "\" \"" +
                                 (dir / "late.sim").string() + "\"",
                             output),
              1);
    EXPECT_NE(output.find("late.sim: line 2: no tool is active"), std::string::npos) << output;
    // The trace: the module's load first, each step's calls under it, the unload last.
    ASSERT_EQ(HostRunProgram(module + "--trace --out \"" + dir.string() + "\" \"" +
                                 VEMRO_EXAMPLES_DIR + "/add-quad.sim\"",
                             output),
              0)
        << output;
    std::size_t const open = output.find("module.open ");
    // The text spans two lines, so the tool's call must come directly below its step with nothing
    // between them. The 6 is the line of the `activate` step in the example script: an edit above
    // it there changes this number.
    std::size_t const activate = output.find("# line 6: activate\ntool.activate\n");
    std::size_t const unload = output.find("module.unload\n");
    // The trace has to open the output, with nothing printed before it.
    EXPECT_EQ(open, 0u) << output;
    EXPECT_LT(open, activate);
    EXPECT_NE(activate, std::string::npos) << output;
    EXPECT_LT(activate, unload);
    EXPECT_NE(unload, std::string::npos) << output;
    // Listing needs a module but no script; the same arguments without `--list` are an error
    // below.
    EXPECT_EQ(HostRunProgram(module + "--list", output), 0);
    EXPECT_NE(output.find("MENU_SimTest_QuadTool"), std::string::npos) << output;
    EXPECT_EQ(HostRunProgram(
                  "--module \"" + std::string(SIM_TEST_PLUGIN_BADSYNC_PATH) + "\" --list", output),
              1);
    EXPECT_NE(output.find("simhost: "), std::string::npos) << output;
    // Status 2 is for a command line that cannot be used, as opposed to 1 for a module or script
    // that fails.
    EXPECT_EQ(HostRunProgram(module, output), 2); // no script
    EXPECT_EQ(HostRunProgram("--bogus", output), 2);
    fs::remove_all(dir);
}

// Bad input of every kind: one message naming what is wrong (and the line, for a script), a
// failing exit status, and no file written.
TEST(SimHostProgram, BadInputFailsCleanlyWithoutWritingAnything) {
    fs::path const dir = HostTempDir("program_input");
    // The folder is named here but not created, so if it exists after a run, the program made it.
    fs::path const out = dir / "out";
    {
        // This script is valid and saves a file, so if the program ran it in spite of the bad
        // module, folder or option beside it, there would be output to notice.
        std::ofstream(dir / "good.sim")
            << "new\nactivate QuadTool\ndrag top 1 1 to 50 50\naccept\nsave q\n";
    }
    { std::ofstream(dir / "notmodule.so") << "this is no module\n"; }
    { std::ofstream(dir / "afile") << "x"; }
    std::string const plugin = SIM_TEST_PLUGIN_PATH;
    struct Case {
        char const* what;
        // Used as it stands when `script` is empty; otherwise the loop replaces it with a command
        // line for the test plug-in and script.sim.
        std::string arguments;
        std::string script; // written to script.sim when not empty
        int status;
        char const* says;
    };
    std::string const good = std::string("\"") + (dir / "good.sim").string() + "\"";
    // The blanks at both ends let this be joined between other arguments.
    std::string const outArg = " --out \"" + out.string() + "\" ";
    std::vector<Case> const cases = {
        {"a missing script",
         "--module \"" + plugin + "\"" + outArg + "\"" + (dir / "none.sim").string() + "\"", "", 1,
         "cannot read the script"},
        {"a missing module", "--module \"" + (dir / "none.so").string() + "\"" + outArg + good, "",
         1, "simhost: "},
        {"a file that is no module",
         "--module \"" + (dir / "notmodule.so").string() + "\"" + outArg + good, "", 1,
         "simhost: "},
        {"an output folder that is a file",
         "--module \"" + plugin + "\" --out \"" + (dir / "afile").string() + "\" " + good, "", 1,
         "cannot make the output folder"},
        {"a settings folder that is a file",
         "--module \"" + plugin + "\" --settings \"" + (dir / "afile").string() + "\"" + outArg +
             good,
         "", 1, "cannot use the settings folder"},
        {"an option without its value", "--module \"" + plugin + "\" " + good + " --out", "", 2,
         "needs a value"},
        {"an unknown step", "", "new\nfly\n", 1, "script.sim: line 2: unknown step \"fly\""},
        {"an unclosed modal block", "", "new\nmodal\nset a 1\n", 1,
         "script.sim: line 2: the modal block has no end"},
        {"a save name that leaves the folder", "", "save ../up\n", 1,
         "script.sim: line 1: output name \"../up\" must be a plain file name"},
        {"a control character", "", "new\x01\n", 1, "script.sim: line 1: control character"},
        {"an unknown server", "", "activate Nothing\n", 1,
         "script.sim: line 1: the module has no server \"Nothing\""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case, so files found afterwards can only come from this run.
        fs::remove_all(out);
        std::string arguments = c.arguments;
        if (!c.script.empty()) {
            { std::ofstream(dir / "script.sim") << c.script; }
            arguments = "--module \"" + plugin + "\"" + outArg + "\"" +
                        (dir / "script.sim").string() + "\"";
        }
        std::string output;
        EXPECT_EQ(HostRunProgram(arguments, output), c.status) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(output.find("wrote"), std::string::npos) << output;
        // The program may create the folder before it fails; what it may not do is leave something
        // in it.
        EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out)) << "a failed run left files";
    }
    fs::remove_all(dir);
}

TEST(SimHostProgram, TheTraceSaysWhereEachClickLanded) {
    fs::path const dir = HostTempDir("program_trace");
    // In the top view the height is lost and the two other coordinates go onto the grid.
    {
        std::ofstream(dir / "click.sim")
            << "new\nactivate QuadTool\ndrag top at 0.53 7 -1.26 to at 1 0 1 steps 1\n";
    }
    std::string output;
    ASSERT_EQ(HostRunProgram(std::string("--module \"") + SIM_TEST_PLUGIN_PATH +
                                 "\" --trace --out \"" + dir.string() + "\" \"" +
                                 (dir / "click.sim").string() + "\"",
                             output),
              0)
        << output;
    // World (0.53, 7, -1.26) becomes pixel (400 + 53, 300 + 126) = (453, 426). The height 7 comes
    // back as 0, and the grid gives the nearest tenth: 0.53 goes to 0.5 and -1.26 to -1.3. The end
    // (1, 0, 1) is pixel (500, 200) and already on the grid.
    EXPECT_NE(
        output.find("# line 3: drag\n#   from Top 453.00 426.00 lands at 0.53 0 -1.26, on the "
                    "grid 0.5 0 -1.3\n#   to Top 500.00 200.00 lands at 1 0 1, on the grid 1 "
                    "0 1\n"),
        std::string::npos)
        << output;
    fs::remove_all(dir);
}

// After the release the trace shows the point the tool itself took, asked of the tool once the
// release is done: a click beside a box corner gives the corner the module snapped to, not the
// point the click landed on.
TEST(SimHostProgram, TheTraceSaysWhichPointTheToolTookAtTheRelease) {
    fs::path const dir = HostTempDir("program_trace_release");
    {
        // The box has to be accepted before the point tool starts, so that its corner (1, 0, 1) is
        // in the mesh to snap to. The click lies 3 pixels to the side of that corner and 2 above
        // it.
        std::ofstream(dir / "snap.sim") << "new\nlayers 1\nactivate BoxTool\n"
                                           "drag top at 0 0 0 to at 1 0 1\naccept\n"
                                           "activate PointTool\nclick top at 1.03 0 1.02\n"
                                           "accept\n";
    }
    std::string output;
    // This run loads the module at VEMRO_MODULE_PATH instead of the test plug-in, since the script
    // uses its BoxTool and PointTool.
    ASSERT_EQ(HostRunProgram(std::string("--module \"") + VEMRO_MODULE_PATH +
                                 "\" --trace --out \"" + dir.string() + "\" \"" +
                                 (dir / "snap.sim").string() + "\"",
                             output),
              0)
        << output;
    std::size_t const click = output.find("# line 7: click\n");
    ASSERT_NE(click, std::string::npos) << output;
    EXPECT_NE(output.find("lands at 1.03 0 1.02", click), std::string::npos) << output;
    std::size_t const after = output.find("#   the tool's point after the release: 1 0 1,", click);
    EXPECT_NE(after, std::string::npos) << output;
    // Coming before the next step's heading ties the tool's answer to the click and not to the
    // accept.
    EXPECT_LT(after, output.find("# line 8: accept", click)) << output;
    fs::remove_all(dir);
}

} // namespace

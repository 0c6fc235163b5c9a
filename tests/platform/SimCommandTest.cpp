// The stand-in host's command record: the commands a module evaluates, the undo of committed
// edits, saving into the output folder only, and the selection modes of editBegin.

#include "SimCommand.h"
#include "SimEdit.h"
#include "SimHistory.h"
#include "SimMeshText.h"
#include "SimModule.h"
#include "SimTestPlugin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
class CommandFolder {
public:
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // tests within one process apart. current_test_info() is null outside a running test, so a
    // CommandFolder must be made inside a test body.
    CommandFolder() {
        auto const* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() /
               ("sim_command_" + std::to_string(::getpid()) + "_" + info->name());
        // A run that ended without its destructor may have left a folder of the same name, whose
        // files would make the later exists() checks pass wrongly.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~CommandFolder() { fs::remove_all(path); }
    fs::path path;
};

// Reads in binary so that the loader gets the bytes exactly as they were written. A file that
// cannot be opened gives an empty string and no error here.
std::string ReadFile(fs::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each visited point adds 1 or 0, as the comparison turns out. The undo tests expect 0 after an
// undo, so this relies on the visit passing over points that were taken back.
int LivePoints(SimMesh const& m, int object) {
    int n = 0;
    m.ForEachPoint([&](SimPoint const& p) { n += p.object == object; });
    return n;
}
int LivePolygons(SimMesh const& m, int object) {
    int n = 0;
    m.ForEachPolygon([&](SimPolygon const& p) { n += p.object == object; });
    return n;
}

// Makes three new points on each call, so two triangles never share corners. The triangle lies in
// the plane at z, so its normal runs along the z axis. The edit stays open: the caller must end it
// with done.
HostPolygonId AddTriangle(st_MeshEditOp* op, double z = 0) {
    double const c[3][3] = {{0, 0, z}, {1, 0, z}, {0, 1, z}};
    HostPointId p[3];
    for (int k = 0; k < 3; ++k) p[k] = op->newPoint(op->editState, c[k]);
    return op->newFace(op->editState, nullptr, 3, p);
}

TEST(SimCommand, NewSaveCommandWritesTheNewObjectIntoTheOutputFolder) {
    CommandFolder folder;
    SimModule module;
    ASSERT_TRUE(module.Attach(SimTestPluginDescriptor()));
    SimMesh mesh;
    SimHistory history(mesh);
    SimCommand command(mesh, history);
    command.outputFolder = folder.path;
    command.Local()->argument = "tri.obj";
    ASSERT_EQ(module.Activate("MENU_SimTest_NewSave", command.Local(), nullptr), 0);
    // Both spellings are accepted: the module sends SAVE with no blank before the quote, while the
    // folder test below sends one with a blank.
    EXPECT_EQ(command.commands, (std::vector<std::string>{"NEW", "SAVE\"tri.obj\""}));
    EXPECT_TRUE(command.refused.empty()) << command.messages.front();
    // The mesh starts with object 0, so NEW adds object 1 and makes it current. The default name
    // carries the index plus one: object 1 is "Unnamed 2", object 2 is "Unnamed 3".
    EXPECT_EQ(mesh.CurrentObject(), 1);
    // The new object is named apart from the first, as the host finds objects by name.
    EXPECT_EQ(mesh.Object(1).name, "Unnamed 2");
    EXPECT_EQ(command.Run("NEW"), 0);
    EXPECT_EQ(mesh.Object(2).name, "Unnamed 3");
    mesh.SetCurrentObject(1);
    ASSERT_EQ(command.saved.size(), 1u);
    EXPECT_EQ(command.saved[0], folder.path / "tri.obj");
    // The file holds the triangle: read it back and measure it.
    SimMesh back;
    SimLoadResult const r = SimLoadObj(back, ReadFile(folder.path / "tri.obj"));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(LivePoints(back, r.object), 3);
    // Must hold before the visit below: with no polygon the lambda would not run and its checks
    // would pass unseen.
    ASSERT_EQ(LivePolygons(back, r.object), 1);
    back.ForEachPolygon([&](SimPolygon const& p) {
        double n[3];
        ASSERT_TRUE(back.Normal(p, n));
        // The absolute value accepts either winding, so the test fixes the plane of the triangle
        // but not the side it faces.
        EXPECT_NEAR(std::abs(n[2]), 1, 1e-12);
    });
    // Without an argument the name is the module's default; any other ending saves the text
    // form, which reads back whole.
    command.Local()->argument = nullptr;
    ASSERT_EQ(module.Activate("MENU_SimTest_NewSave", command.Local(), nullptr), 0);
    EXPECT_TRUE(fs::exists(folder.path / "newsave.obj"));
    command.Local()->argument = "tri.txt";
    ASSERT_EQ(module.Activate("MENU_SimTest_NewSave", command.Local(), nullptr), 0);
    // Loads into the mesh that already holds the OBJ triangle, so the count below goes by t.object
    // and not by the whole mesh.
    SimLoadResult const t = SimLoadText(back, ReadFile(folder.path / "tri.txt"));
    ASSERT_TRUE(t.ok) << t.message;
    EXPECT_EQ(LivePolygons(back, t.object), 1);
}

TEST(SimCommand, SaveWritesOnlyIntoTheOutputFolder) {
    CommandFolder folder;
    SimMesh mesh;
    SimCommand command(mesh);
    EXPECT_EQ(command.Run("SAVE\"a.obj\""), 1);
    EXPECT_NE(command.messages.back().find("no output folder"), std::string::npos);
    command.outputFolder = folder.path;
    fs::create_directories(folder.path / "sub");
    // The link's own name lies directly in the folder, but writing through it would land outside.
    fs::create_symlink("/tmp", folder.path / "link.obj");
    std::string const inside = (folder.path / "ok.obj").string();
    // This absolute path begins with the folder's own text yet resolves to its parent, so
    // comparing prefixes alone would accept it.
    std::string const up = (folder.path / ".." / "up.obj").string();
    struct Case {
        std::string name;
        bool saved;
    };
    // Accepted are a bare file name and an absolute path directly inside the folder. "a/../b.obj"
    // is refused although it would collapse to a name inside, and "sub" because it is a directory.
    Case const cases[] = {
        {"plain.obj", true},
        {inside, true},
        {"../escape.obj", false},
        {"sub/deeper.obj", false},
        {"/etc/passwd", false},
        {up, false},
        {"", false},
        {"/", false},
        {"sub", false},
        {"link.obj", false},
        {"a/../b.obj", false},
    };
    for (Case const& c : cases) {
        // Taken anew for each case, so that one failing case does not upset the counts of those
        // after it.
        std::size_t const before = command.saved.size();
        int const r = command.Run(("SAVE \"" + c.name + "\"").c_str());
        EXPECT_EQ(r, c.saved ? 0 : 1) << c.name;
        EXPECT_EQ(command.saved.size(), before + (c.saved ? 1 : 0)) << c.name;
    }
    EXPECT_TRUE(fs::exists(folder.path / "plain.obj"));
    EXPECT_TRUE(fs::exists(folder.path / "ok.obj"));
    EXPECT_FALSE(fs::exists(folder.path.parent_path() / "escape.obj"));
    EXPECT_FALSE(fs::exists(folder.path.parent_path() / "up.obj"));
    EXPECT_TRUE(fs::is_symlink(folder.path / "link.obj")) << "the link was not written over";
    // rfind with position 0 tests for a prefix. As each message must be a refusal, this also shows
    // that the successful saves left none.
    for (std::string const& m : command.messages) EXPECT_EQ(m.rfind("refused \"SAVE", 0), 0u) << m;
}

TEST(SimCommand, SelectionCommandsTouchTheCurrentObjectOnly) {
    SimMesh mesh;
    double const p[3] = {0, 0, 0};
    for (int object : {0, 1}) {
        if (object == 1) mesh.AddObject("Other");
        std::vector<HostPointId> pts;
        for (int k = 0; k < 3; ++k) pts.push_back(mesh.NewPoint(object, 0, p));
        mesh.NewPolygon(object, 0, VH_TYPE_FACE, pts, nullptr);
    }
    // Both objects start fully selected, so a clear that reached object 1 would show. Object 0 is
    // still the current one, as AddObject does not change that.
    for (SimPoint& q : mesh.Points()) mesh.SetFlags(q, VH_FLAG_SELECTED);
    for (SimPolygon& q : mesh.Polygons()) mesh.SetFlags(q, VH_FLAG_SELECTED);
    SimCommand command(mesh);
    EXPECT_EQ(command.Run("SEL_POINT CLEAR"), 0);
    for (SimPoint const& q : mesh.Points())
        EXPECT_EQ(q.info.flags & VH_FLAG_SELECTED, q.object == 0 ? 0 : VH_FLAG_SELECTED);
    // Compares the whole flags word: clearing points must leave the polygons of both objects
    // untouched.
    for (SimPolygon const& q : mesh.Polygons()) EXPECT_EQ(q.info.flags, VH_FLAG_SELECTED);
    EXPECT_EQ(command.Run("SEL_POLYGON CLEAR"), 0);
    for (SimPolygon const& q : mesh.Polygons())
        EXPECT_EQ(q.info.flags & VH_FLAG_SELECTED, q.object == 0 ? 0 : VH_FLAG_SELECTED);
    // Select-all marks the current object's items again and leaves the other object alone.
    for (SimPolygon& q : mesh.Polygons())
        if (q.object == 1) mesh.SetFlags(q, 0);
    EXPECT_EQ(command.Run("SEL_POLYGON ALL"), 0);
    EXPECT_EQ(command.Run("SEL_POINT ALL"), 0);
    for (SimPolygon const& q : mesh.Polygons())
        EXPECT_EQ(q.info.flags & VH_FLAG_SELECTED, q.object == 0 ? VH_FLAG_SELECTED : 0);
    // Object 1's points were never cleared, unlike its polygons, so here points of both objects
    // are selected.
    for (SimPoint const& q : mesh.Points())
        EXPECT_EQ(q.info.flags & VH_FLAG_SELECTED, VH_FLAG_SELECTED);
}

TEST(SimCommand, UndoTakesBackCommittedEditsNewestFirst) {
    SimMesh mesh;
    SimCommand command(mesh);
    st_HostCommand* local = command.Local();
    st_MeshEditOp* op = local->editBegin(0, 0, 1);
    HostPolygonId tri = AddTriangle(op);
    op->done(op->editState, VH_OK, 0);
    // A second edit moves a point; a third ends with an error and is no undo step.
    op = local->editBegin(0, 0, 1);
    // This corner was made at (0, 0, 0), so its x reads 0, then 5 after the move, and 0 again once
    // the move is undone.
    HostPointId const first = mesh.FindPolygon(tri)->points[0];
    double const moved[3] = {5, 5, 5};
    op->movePoint(op->editState, first, moved);
    op->done(op->editState, VH_OK, 0);
    op = local->editBegin(0, 0, 0);
    AddTriangle(op, 9);
    // Ending with an error takes the triangle at z = 9 back at once, so the polygon count below
    // stays 1.
    op->done(op->editState, VH_ERR_CANCELLED, 0);
    EXPECT_EQ(LivePolygons(mesh, 0), 1);
    EXPECT_EQ(mesh.FindPoint(first)->info.position[0], 5);

    EXPECT_EQ(command.Run("UNDO"), 0);
    EXPECT_EQ(mesh.FindPoint(first)->info.position[0], 0) << "the move is taken back first";
    EXPECT_EQ(LivePolygons(mesh, 0), 1);
    EXPECT_EQ(command.Run("UNDO"), 0);
    EXPECT_EQ(LivePolygons(mesh, 0), 0);
    EXPECT_EQ(LivePoints(mesh, 0), 0);
    // Two undos emptied the history of three edits, which shows that the cancelled one left no
    // step.
    EXPECT_EQ(command.Run("UNDO"), 1);
    EXPECT_EQ(command.messages.back(), "refused \"UNDO\": nothing to undo");

    op = local->editBegin(0, 0, 1);
    AddTriangle(op);
    // The refusal leaves the open edit usable: it commits below, and the same command then
    // succeeds.
    EXPECT_EQ(command.Run("UNDO"), 1) << "not under an open edit";
    EXPECT_EQ(command.messages.back(), "refused \"UNDO\": an edit is still open");
    op->done(op->editState, VH_OK, 0);
    EXPECT_EQ(command.Run("UNDO"), 0);
    EXPECT_EQ(LivePolygons(mesh, 0), 0);
}

// Apply, undo, apply again: the pattern of a command whose panel re-applies it on each change.
TEST(SimCommand, UndoRestoresSurfacesForAReapplication) {
    SimMesh mesh;
    SimCommand command(mesh);
    st_MeshEditOp* op = command.Local()->editBegin(0, 0, 1);
    HostPolygonId const tri = AddTriangle(op);
    op->done(op->editState, VH_OK, 0);
    for (char const* name : {"new surface 1", "new surface 2"}) {
        // The second pass must start from "Default" again, so a surface left over from the first
        // would show here.
        op = command.Local()->editBegin(0, 0, 1);
        ASSERT_EQ(op->setSurface(op->editState, tri, name), VH_OK);
        op->done(op->editState, VH_OK, 0);
        EXPECT_STREQ(mesh.SurfaceName(*mesh.FindPolygon(tri)), name);
        EXPECT_EQ(command.Run("UNDO"), 0);
        EXPECT_STREQ(mesh.SurfaceName(*mesh.FindPolygon(tri)), "Default");
    }
    EXPECT_EQ(LivePolygons(mesh, 0), 1) << "the triangle's own edit stays";
}

TEST(SimCommand, EditBeginKnowsTheModulesSelectionModes) {
    SimMesh mesh;
    SimCommand command(mesh);
    for (int mode : {0, 1, 0x8002}) {
        st_MeshEditOp* op = command.Local()->editBegin(0, 0, mode);
        ASSERT_NE(op->editState, nullptr) << mode;
        EXPECT_EQ(command.LastEdit()->selectionMode, mode);
        op->done(op->editState, VH_OK, 0);
    }
    EXPECT_EQ(command.editCount, 3);
    // An unknown mode still returns a table of functions, with a null editState. Calls through it
    // answer null or 0, so a module that does not check the state gets nothing instead of a crash,
    // and editCount stays at 3.
    st_MeshEditOp* op = command.Local()->editBegin(0, 0, 7);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->editState, nullptr) << "nothing to edit";
    double const p[3] = {1, 2, 3};
    EXPECT_EQ(op->newPoint(op->editState, p), nullptr);
    EXPECT_EQ(op->countPoints(op->editState, VH_LAYERS_ALL, VH_COUNT_ALL), 0);
    op->done(op->editState, VH_OK, 0);
    EXPECT_EQ(command.editCount, 3);
    EXPECT_NE(command.messages.back().find("selection mode 7"), std::string::npos);
}

TEST(SimCommand, RefusesWhatItDoesNotKnowWithAReason) {
    SimMesh mesh;
    SimCommand command(mesh);
    struct Case {
        char const* text;
        char const* why;
    };
    // "new" shows that command names are case-sensitive, and "SEL_POINT" that the name without its
    // argument is no command.
    Case const cases[] = {
        {"DELETE", "not a command this host carries out"},
        {"SEL_POINT", "not a command this host carries out"},
        {"new", "not a command this host carries out"},
        {"SAVE x.obj", "double-quoted"},
        {"SETALAYER \"2000\"", "layer numbers run from 1 to 1024"},
        {"SETLAYERNAME \"a\"b\"", "double-quoted"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(command.Run(c.text), 1) << c.text;
        EXPECT_NE(command.messages.back().find(c.why), std::string::npos)
            << command.messages.back();
    }
    EXPECT_EQ(command.refused.size(), std::size(cases));
    EXPECT_EQ(command.Run("SETALAYER\"2 1\""), 0) << "the blank before the quote may be left out";
    // The command counts layers from 1 and the mesh from 0, and the list comes out ascending: "2
    // 1" becomes {0, 1}.
    EXPECT_EQ(mesh.Current().foreground, (std::vector<int>{0, 1}));
}

// Edits committed in another order than opened are taken back in the order of their commits.
TEST(SimHistory, UndoFollowsTheOrderOfCommits) {
    SimMesh mesh;
    SimHistory history(mesh);
    SimEdit& early = history.Open();
    SimEdit& late = history.Open();
    st_MeshEditOp* a = early.Op();
    st_MeshEditOp* b = late.Op();
    double const pa[3] = {1, 0, 0}, pb[3] = {2, 0, 0};
    HostPointId const ia = a->newPoint(a->editState, pa);
    HostPointId const ib = b->newPoint(b->editState, pb);
    EXPECT_EQ(history.OpenCount(), 2);
    // Committing in reverse of the opening order makes early the newest step, so the first undo
    // removes ia and the second ib.
    late.Commit();
    early.Commit();
    EXPECT_EQ(history.UndoableCount(), 2);
    EXPECT_EQ(history.Undo(), SimHistory::UndoResult::Undone);
    EXPECT_EQ(mesh.LivePoint(ia), nullptr) << "the edit committed last goes first";
    EXPECT_NE(mesh.LivePoint(ib), nullptr);
    EXPECT_EQ(history.Undo(), SimHistory::UndoResult::Undone);
    EXPECT_EQ(mesh.LivePoint(ib), nullptr);
    EXPECT_EQ(history.Undo(), SimHistory::UndoResult::NothingToUndo);
    // The reference is still used after its undo, so the history must keep an edit that was taken
    // back.
    EXPECT_FALSE(early.TakeBack()) << "only once";
}

TEST(SimHistory, OpenEditsAreRevertedWhenTheHistoryGoes) {
    SimMesh mesh;
    {
        // The inner scope ends the history before the mesh, which its destructor still needs to
        // revert the edit left open here.
        SimHistory history(mesh);
        st_MeshEditOp* op = history.Open().Op();
        double const p[3] = {1, 2, 3};
        op->newPoint(op->editState, p);
        EXPECT_EQ(LivePoints(mesh, 0), 1);
    }
    EXPECT_EQ(LivePoints(mesh, 0), 0);
}

} // namespace

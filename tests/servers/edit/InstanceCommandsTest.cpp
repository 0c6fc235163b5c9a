// The instance commands driven end to end through the stand-in host: selected instances frozen
// into the polygons of their shapes at their own placements (an instance whose shape file is
// missing kept and named, other polygons untouched, two foreground layers refused); the instance
// data file listing each distinct shape with its placements, the object files saved for them,
// and the names stored in instances kept from leaving the chosen folder or breaking the host's
// save command, which never exceeds the host's limit and whose refusal is reported.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "LibInstTestKit.h"

#include "servers/edit/InstanceCommands.h"

#include <fstream>
#include <sstream>

namespace {

// The stand-in host with an output folder of the test's own: the only place the host's save
// command writes, and where relative file answers point.
struct InstHost {
    SysTempFolder home;
    SysEnvGuard env{"HOME", home.Path().c_str()};
    SysTempFolder out;
    SimHost host{Settings(out)};

    static SimHostSettings Settings(SysTempFolder const& folder) {
        SimHostSettings s;
        s.outDir = folder.Path();
        return s;
    }
    InstHost() { EXPECT_TRUE(host.Attach(&_mod_descrip)) << host.Error(); }
    bool Run(std::string const& text) {
        SimScript const script = SimReadScript(text);
        EXPECT_TRUE(script.ok) << script.message;
        bool const ok = script.ok && host.Run(script);
        EXPECT_TRUE(ok) << host.Error();
        return ok;
    }
    SimMesh& Mesh() { return host.Mesh(); }
    int Object() { return Mesh().CurrentObject(); }
    void SelectAll() {
        int const obj = Object();
        Mesh().ForEachPolygon([&](SimPolygon& p) {
            if (p.object == obj) Mesh().Select(p, true);
        });
    }
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        for (auto const& e : std::filesystem::directory_iterator(out.Path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Folder() const { return out.Path() + "/"; }
};

std::string InstText(std::filesystem::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool InstReported(SimHost const& h, std::string const& text) {
    for (std::string const& r : h.Reports())
        if (r.find(text) != std::string::npos) return true;
    return false;
}
int InstReportCount(SimHost const& h, std::string const& text) {
    int n = 0;
    for (std::string const& r : h.Reports())
        if (r.find(text) != std::string::npos) ++n;
    return n;
}

LibInst InstOf(std::string const& file, SrvVec origin, SrvVec size, std::string folder = "F") {
    LibInst in;
    in.file = file;
    in.folder = folder;
    in.origin = origin;
    in.size = size;
    return in;
}

} // namespace

TEST(InstanceCommands, FreezeReplacesEachInstanceByItsShapeAtItsPlacement) {
    ServerHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibFurniture/F/cube.s3d", LibInstBox({1, 1, 1}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(
        h, {InstOf("cube.s3d", {0, 0, 0}, {2, 1, 1}), InstOf("cube.s3d", {5, 0, 5}, {1, 1, 3})});
    h.AddPolygon(VH_TYPE_FACE, {{10, 0, 10}, {11, 0, 10}, {11, 0, 11}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate FreezeInst\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_SHP3).empty());
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 13u);
    // Each box where its instance stood, of the instance's size.
    std::vector<SrvPolygon> near, far, other;
    for (SrvPolygon const& f : faces) {
        ArchBox const b = ArchBounds(f.corners);
        (b.lo[0] >= 9.5 ? other : b.lo[0] >= 4.5 ? far : near).push_back(f);
    }
    ASSERT_EQ(near.size(), 6u);
    ASSERT_EQ(far.size(), 6u);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_TRUE(ArchClosed(near));
    EXPECT_TRUE(ArchClosed(far));
    EXPECT_NEAR(std::fabs(ArchVolume(near)), 2, 1e-9);
    EXPECT_NEAR(std::fabs(ArchVolume(far)), 3, 1e-9);
    std::vector<SrvVec> nearPts, farPts;
    for (SrvPolygon const& f : near)
        nearPts.insert(nearPts.end(), f.corners.begin(), f.corners.end());
    for (SrvPolygon const& f : far) farPts.insert(farPts.end(), f.corners.begin(), f.corners.end());
    ArchBox const a = ArchBounds(nearPts), b = ArchBounds(farPts);
    LibInstExpectNear({a.lo[0], a.lo[1], a.lo[2]}, {0, 0, 0});
    LibInstExpectNear({a.hi[0], a.hi[1], a.hi[2]}, {2, 1, 1});
    LibInstExpectNear({b.lo[0], b.lo[1], b.lo[2]}, {5, 0, 5});
    LibInstExpectNear({b.hi[0], b.hi[1], b.hi[2]}, {6, 3, 6});
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(InstanceCommands, FreezeKeepsAnInstanceWhoseShapeIsMissingAndSaysWhich) {
    ServerHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibFurniture/F/cube.s3d", LibInstBox({1, 1, 1}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(h, {InstOf("gone.s3d", {0, 0, 0}, {2, 1, 1}),
                     InstOf("cube.s3d", {5, 0, 5}, {1, 1, 1}),
                     InstOf("../cube.s3d", {8, 0, 0}, {1, 1, 1})});
    ASSERT_TRUE(h.Run("activate FreezeInst\n"));
    std::vector<LibInst> const kept = LibInstRead(h);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].file, "gone.s3d");
    LibInstExpectNear(kept[0].size, {2, 1, 1});
    EXPECT_EQ(kept[1].file, "../cube.s3d");
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 6u);
    ASSERT_TRUE(LibInstReported(h, "Shape file not found!"));
    EXPECT_TRUE(LibInstReported(h, "F/gone.s3d"));
}

TEST(InstanceCommands, FreezeWithTwoForegroundLayersChangesNothing) {
    ServerHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibFurniture/F/cube.s3d", LibInstBox({1, 1, 1}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(h, {InstOf("cube.s3d", {0, 0, 0}, {1, 1, 1})});
    ASSERT_TRUE(h.Run("layers 1 2\nactivate FreezeInst\n"));
    EXPECT_TRUE(LibInstReported(h, "Select only one foreground layer!"));
    ASSERT_TRUE(h.Run("layers 1\n"));
    EXPECT_EQ(LibInstRead(h).size(), 1u);
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
}

TEST(InstanceCommands, TheDataFileListsEachShapeWithItsPlacements) {
    InstHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibFurniture/F/chair.s3d", LibInstBox({2, 3, 4}));
    lib.lib.Write("ShapeLibFurniture/F/table.s3d", LibInstBox({1, 1, 1}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Three chairs (one unrotated at its own size, one twice as long along j, one turned a
    // quarter about the vertical) and a table.
    LibInst turned = InstOf("chair.s3d", {1, 2, 3}, {2, 3, 4});
    turned.i = {0, 0, 1};
    turned.j = {-1, 0, 0};
    LibInstWrite(h, {InstOf("chair.s3d", {0, 0, 0}, {2, 3, 4}),
                     InstOf("table.s3d", {4, 0, 0}, {1, 1, 1}),
                     InstOf("chair.s3d", {0, 0, 5}, {2, 6, 4}), turned});
    ASSERT_TRUE(h.Run("answer file \"inst.txt\"\nactivate ExportInstData\n"));
    std::string const text = InstText(std::filesystem::path(h.out.Path()) / "inst.txt");
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 8u) << text;
    EXPECT_EQ(lines[0], "\"" + h.Folder() + "chair.s3d.lwo\"");
    EXPECT_EQ(lines[1], "3");
    EXPECT_EQ(lines[2], "0.000000, 0.000000, 0.000000; -0.000000, -0.000000, 0.000000; "
                        "1.000000, 1.000000, 1.000000 ");
    // The scale along k is written before the one along j.
    EXPECT_EQ(lines[3], "0.000000, 0.000000, 5.000000; -0.000000, -0.000000, 0.000000; "
                        "1.000000, 1.000000, 2.000000 ");
    // A quarter turn is a heading of a quarter circle, in either sense, and no pitch or bank.
    double x, y, z, head, pitch, bank, s1, s2, s3;
    ASSERT_EQ(std::sscanf(lines[4].c_str(), "%lf, %lf, %lf; %lf, %lf, %lf; %lf, %lf, %lf", &x, &y,
                          &z, &head, &pitch, &bank, &s1, &s2, &s3),
              9);
    LibInstExpectNear({x, y, z}, {1, 2, 3});
    EXPECT_NEAR(std::fmod(std::fabs(head), 180.0), 90, 1e-6);
    EXPECT_NEAR(std::fmod(pitch + 720.0, 360.0), 0, 1e-6);
    EXPECT_NEAR(std::fmod(bank + 720.0, 360.0), 0, 1e-6);
    LibInstExpectNear({s1, s2, s3}, {1, 1, 1}, 1e-6);
    EXPECT_EQ(lines[5], "\"" + h.Folder() + "table.s3d.lwo\"");
    EXPECT_EQ(lines[6], "1");
    EXPECT_EQ(lines[7], "4.000000, 0.000000, 0.000000; -0.000000, -0.000000, 0.000000; "
                        "1.000000, 1.000000, 1.000000 ");
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(InstanceCommands, StoredNamesCannotLeaveTheFolderNorCollide) {
    InstHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibFurniture/F/chair.s3d", LibInstBox({1, 1, 1}));
    lib.lib.Write("ShapeLibFurniture/G/chair.s3d", LibInstBox({2, 2, 2}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(
        h,
        {InstOf("chair.s3d", {0, 0, 0}, {1, 1, 1}), InstOf("chair.s3d", {3, 0, 0}, {2, 2, 2}, "G"),
         InstOf("../../escape", {0, 0, 3}, {1, 1, 1}), InstOf("q\"uote", {0, 0, 6}, {1, 1, 1}),
         InstOf("tab\tname", {0, 0, 9}, {1, 1, 1}), InstOf("sub/name", {0, 0, 12}, {1, 1, 1})});
    ASSERT_TRUE(h.Run("answer file \"inst.txt\"\nactivate ExportInstData\n"));
    EXPECT_EQ(InstReportCount(h.host, "Invalid file name!"), 4);
    std::string const text = InstText(std::filesystem::path(h.out.Path()) / "inst.txt");
    // Two blocks: the chairs of the two folders under two names of the chosen folder.
    EXPECT_EQ(text, "\"" + h.Folder() + "chair.s3d.lwo\"\n1\n" +
                        "0.000000, 0.000000, 0.000000; -0.000000, -0.000000, 0.000000; "
                        "1.000000, 1.000000, 1.000000 \n\"" +
                        h.Folder() + "chair.s3d_2.lwo\"\n1\n" +
                        "3.000000, 0.000000, 0.000000; -0.000000, -0.000000, 0.000000; "
                        "1.000000, 1.000000, 1.000000 \n");
    // The objects go to the same names, and nowhere else.
    ASSERT_TRUE(h.Run("answer file \"" + h.out.Path() + "\"\nactivate ExportInstLwo\n"));
    EXPECT_EQ(h.OutFiles(),
              (std::vector<std::string>{"chair.s3d.lwo", "chair.s3d_2.lwo", "inst.txt"}));
    EXPECT_EQ(InstReportCount(h.host, "Invalid file name!"), 8);
}

TEST(InstanceCommands, ObjectFilesHoldEachShapeAtTheOriginInItsOwnSize) {
    InstHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibFurniture/F/chair.s3d", LibInstBox({2, 3, 4}));
    lib.lib.Write("ShapeLibFurniture/F/table.s3d", LibInstBox({1, 1, 1}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    int const source = h.Object();
    LibInstWrite(h, {InstOf("chair.s3d", {5, 0, 5}, {1, 1, 1}),
                     InstOf("chair.s3d", {8, 0, 5}, {1, 1, 1}),
                     InstOf("table.s3d", {4, 0, 0}, {7, 7, 7})});
    ASSERT_TRUE(h.Run("answer file \"" + h.out.Path() + "\"\nactivate ExportInstLwo\n"));
    EXPECT_EQ(h.OutFiles(), (std::vector<std::string>{"chair.s3d.lwo", "table.s3d.lwo"}));
    EXPECT_TRUE(h.host.Reports().empty());
    // The last object made holds the table: six faces over the unit box at the origin.
    int const last = h.Object();
    EXPECT_NE(last, source);
    std::vector<SrvVec> pts;
    int faces = 0;
    h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != last || p.info.typeId != VH_TYPE_FACE) return;
        ++faces;
        for (HostPointId id : p.points) {
            SimPoint const* s = h.Mesh().FindPoint(id);
            pts.push_back({s->info.position[0], s->info.position[1], s->info.position[2]});
        }
    });
    EXPECT_EQ(faces, 6);
    ArchBox const b = ArchBounds(pts);
    LibInstExpectNear({b.lo[0], b.lo[1], b.lo[2]}, {0, 0, 0});
    LibInstExpectNear({b.hi[0], b.hi[1], b.hi[2]}, {1, 1, 1});
}

TEST(InstanceCommands, ASaveTheHostRefusesOrThatIsTooLongIsReported) {
    InstHost h;
    LibShapeRoot lib;
    lib.lib.Write("ShapeLibFurniture/F/chair.s3d", LibInstBox({1, 1, 1}));
    lib.Use();
    // A stored name that makes the command longer than the host takes: nothing is sent for it;
    // the other shape is saved.
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(h, {InstOf("chair.s3d", {0, 0, 0}, {1, 1, 1}),
                     InstOf(std::string(500, 'n') + ".s3d", {4, 0, 0}, {1, 1, 1})});
    ASSERT_TRUE(h.Run("answer file \"" + h.out.Path() + "\"\nactivate ExportInstLwo\n"));
    EXPECT_TRUE(InstReported(h.host, "Export path too long!"));
    EXPECT_EQ(h.OutFiles(), std::vector<std::string>{"chair.s3d.lwo"});
    EXPECT_FALSE(InstReported(h.host, "Cannot save the object!"));
    // A folder the host does not write into: its refusal is told.
    SysTempFolder elsewhere;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(h, {InstOf("chair.s3d", {0, 0, 0}, {1, 1, 1})});
    ASSERT_TRUE(h.Run("answer file \"" + elsewhere.Path() + "\"\nactivate ExportInstLwo\n"));
    EXPECT_TRUE(InstReported(h.host, "Cannot save the object!"));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    // A data file that cannot be written (a folder of that name is there) says so.
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(h, {InstOf("chair.s3d", {0, 0, 0}, {1, 1, 1})});
    std::filesystem::create_directories(std::filesystem::path(h.out.Path()) / "taken.txt");
    ASSERT_TRUE(h.Run("answer file \"taken.txt\"\nactivate ExportInstData\n"));
    EXPECT_TRUE(InstReported(h.host, "Cannot write the instance data file!"));
}

TEST(InstanceCommands, WithoutInstancesNothingIsAskedOrWritten) {
    InstHost h;
    LibShapeRoot lib;
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ExportInstData\n"));
    EXPECT_TRUE(h.OutFiles().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(InstanceCommands, PlainNames) {
    for (char const* ok : {"chair.s3d", "a b", "x..y"}) EXPECT_TRUE(InstExportPlainName(ok)) << ok;
    for (char const* bad : {"", ".", "..", "a/b", "a\\b", "c:x", "q\"", "t\tx", "n\nx"})
        EXPECT_FALSE(InstExportPlainName(bad)) << bad;
    EXPECT_FALSE(InstExportPlainName(nullptr));
}

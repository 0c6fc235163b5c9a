// The DXF commands through the stand-in host: the file request, the host commands (new object,
// layer numbers and names), the mesh edits and the messages; and the round trip of a drawing
// with every supported kind of entity, imported into the host, exported again, read back by the
// import and by an independent reader (ezdxf under the system Python).

#include "servers/DxfCommands.h"

#include "cell/Cell.h"
#include "cell/RegisterAllCells.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "library/dxf/CdxfBObj.h"
#include "library/dxf/DxfImport.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"

#include "DxfTestKit.h"
#include "MemElements.h"
#include "NurbsPolHost.h"
#include "SimCommand.h"
#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimMesh.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A host for one test: the mesh comes first because the globals and the command are built on it
// and must be destroyed before it. Installing the globals sets a process-wide pointer, so two of
// these hosts should not be alive at once.
struct DxfHost {
    SimMesh mesh;
    SimGlobals globals{mesh};
    SimCommand command{mesh};
    DxfHost() { globals.Install(); }
    // Clears the process-wide pointer, so that nothing later calls into a host that is gone.
    ~DxfHost() { lwGlobalFunc = nullptr; }

    // Queues the answer to the file request and then runs the command, since the request is
    // answered during the call; nullopt stands for a cancel. The result is the activation status
    // and not the outcome of the import: a file that cannot be read also returns 0 and is reported
    // through a message.
    int Import(std::optional<std::string> path) {
        globals.fileAnswers.push_back(std::move(path));
        return Activate_w_DXFimport(3, &SimGlobals::Access, command.Local(), nullptr);
    }
    int Export(std::optional<std::string> path) {
        globals.fileAnswers.push_back(std::move(path));
        return Activate_w_DXFexport(3, &SimGlobals::Access, command.Local(), nullptr);
    }
    // Looks at the current object alone, with the layer as a zero-based index. The pointers refer
    // to polygons inside the mesh, so they are for use while the mesh stands unchanged.
    std::vector<SimPolygon const*> Polys(int layer, HostId type) const {
        std::vector<SimPolygon const*> out;
        mesh.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object == mesh.CurrentObject() && p.info.layerIndex == layer &&
                p.info.typeId == type)
                out.push_back(&p);
        });
        return out;
    }
};

// The process id in the folder name keeps test runs side by side from overwriting each other's
// files; within one run the same name gives the same file again.
fs::path Temp(std::string const& name) {
    fs::path const dir = fs::temp_directory_path() / ("vemro_dxfcmd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

// Binary mode writes the bytes as given, zeros and line ends included. The stream is a temporary
// that closes at the end of its statement, so the file is complete on return.
fs::path WriteFile(std::string const& name, std::string const& text) {
    fs::path const p = Temp(name);
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// A drawing with every kind the exchange carries: lines, arcs, circles, a closed polyline, a
// polyline with bulges, splines with knots and with fit points, a block with inserts, 3D faces,
// and layers with colours.
std::string FullDrawing() {
    DxfText d;
    d.Layers({{"0", 7}, {"WALLS", 1}, {"Curves", 5}, {"Green", 3}});
    d.Section("BLOCKS");
    d.G(0, "BLOCK").G(8, "0").G(2, "DOOR").G(70, 0).G(10, 0.0).G(20, 0.0).G(30, 0.0).G(3, "DOOR");
    d.Line("Green", 0, 0, 0, 1, 0, 0).Arc("Green", 0, 0, 1, 0, 90);
    d.G(0, "ENDBLK").G(8, "0");
    d.EndSec();
    d.Section("ENTITIES");
    d.Line("WALLS", 0, 0, 0, 10, 0, 0);
    d.Line("WALLS", 10, 0, 0, 10, 5, 2);
    d.Arc("Curves", 3, 4, 2, 30, 200);
    d.Circle("Curves", -5, -5, 1.5);
    // Flag 1 in group 70 closes the polyline: three vertices give three segments, the last from
    // (2, 2) back to (0, 0), all at height 1.
    d.G(0, "POLYLINE").G(8, "0").G(66, 1).G(70, 1);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}})
        d.G(0, "VERTEX").G(8, "0").G(10, x).G(20, y).G(30, 1.0);
    d.G(0, "SEQEND");
    // The third number of each vertex is its bulge, the tangent of a quarter of the arc's angle:
    // 0.5 gives an arc of about 106 degrees, -1 a clockwise half circle, and 0 a straight segment.
    d.LwPoly("WALLS", 0, {{0, 10, 0.5}, {4, 10, -1}, {8, 10, 0}, {8, 14, 0}});
    // Degree 3 with 6 control points needs 6 + 3 + 1 = 10 knots, the count in group 72. The single
    // weight of 1.5 makes the curve rational, so a loss of weights in the round trip would move
    // its samples.
    d.G(0, "SPLINE").G(8, "Curves").G(70, 8).G(71, 3).G(72, 10).G(73, 6).G(74, 0);
    // Four equal knots at each end pin the curve to its first and last control point; 0.3 and 0.6
    // divide it into three spans.
    for (double k : {0.0, 0.0, 0.0, 0.0, 0.3, 0.6, 1.0, 1.0, 1.0, 1.0}) d.G(40, k);
    for (int i = 0; i < 6; ++i)
        d.G(10, double(i)).G(20, double(i % 3)).G(30, 0.5 * i).G(41, i == 3 ? 1.5 : 1.0);
    // This spline has no knots or control points, just 4 fit points, so the reader has to work out
    // the curve through them.
    d.G(0, "SPLINE").G(8, "Curves").G(70, 8).G(71, 3).G(72, 0).G(73, 0).G(74, 4);
    for (auto [x, y] : {std::pair{20.0, 0.0}, {21.0, 2.0}, {23.0, 1.0}, {25.0, 3.0}})
        d.G(11, x).G(21, y).G(31, 0.0);
    // Scaled by 2 and turned by 90 degrees, the block's line from (0, 0) to (1, 0) lands at (30,
    // 0) to (30, 2).
    d.G(0, "INSERT")
        .G(8, "Green")
        .G(2, "DOOR")
        .G(10, 30.0)
        .G(20, 0.0)
        .G(30, 0.0)
        .G(41, 2.0)
        .G(42, 2.0)
        .G(43, 2.0)
        .G(50, 90.0);
    // Scale and angle are left out, so the defaults of 1 and 0 apply and the same line runs from
    // (40, 0) to (41, 0).
    d.G(0, "INSERT").G(8, "Green").G(2, "DOOR").G(10, 40.0).G(20, 0.0).G(30, 0.0);
    d.G(0, "3DFACE")
        .G(8, "0")
        .G(10, 0.0)
        .G(20, 0.0)
        .G(30, 3.0)
        .G(11, 1.0)
        .G(21, 0.0)
        .G(31, 3.0)
        .G(12, 1.0)
        .G(22, 1.0)
        .G(32, 3.0)
        .G(13, 0.0)
        .G(23, 1.0)
        .G(33, 3.0);
    d.EndSec().Eof();
    return d.Str();
}

// Every segment of a layer group, in order, as sampled points.
std::vector<std::vector<Vec3<double>>> Samples(GObj const& g) {
    std::vector<std::vector<Vec3<double>>> out;
    for (int c = 0; c < g.m_curs.m_curs.Length(); ++c) {
        Cur const& cur = *g.m_curs.m_curs[c];
        for (int s = 0; s < cur.SegCount(); ++s) {
            BaseSegment<double> const& seg = *cur.Seg()[s];
            std::vector<Vec3<double>> pts;
            // Eleven points, both ends included, spread evenly over the segment's own parameter
            // range. Two segments therefore agree when they have the same direction and
            // parametrisation as well as the same shape.
            for (int k = 0; k <= 10; ++k) {
                Vec3<double> p;
                seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * k / 10.0);
                pts.push_back(p);
            }
            out.push_back(pts);
        }
    }
    return out;
}

// Reads a drawing straight into layer groups, without a host, to serve as the reference for what
// went through one. The elements must be declared before the record that is built on them. Groups
// and layers share their index, so the result of Layer also selects the group.
struct Read {
    MemElements elems;
    CdxfBObj rec{elems};
    Container<GObj> groups;
    explicit Read(fs::path const& p) {
        // A fatal assertion cannot be used in a constructor, so a failed read is recorded here and
        // the test runs on with whatever was read.
        EXPECT_TRUE(DxfReadFile(p.c_str(), rec));
        DxfBuildGroups(rec, elems, groups);
    }
    int Layer(std::string const& name) const {
        for (int i = 0; i < rec.m_lyrs.Length(); ++i)
            if (rec.m_lyrs[i]->m_name == name) return i;
        return -1;
    }
};

} // namespace

TEST(DxfCommandsTest, VersionFileRequestAndCancel) {
    // Any version but 3 is tried here with no local data at all: the version is answered with 1
    // before the host is needed.
    EXPECT_EQ(Activate_w_DXFimport(2, &SimGlobals::Access, nullptr, nullptr), 1);
    EXPECT_EQ(Activate_w_DXFexport(4, &SimGlobals::Access, nullptr, nullptr), 1);
    {
        // No host answers "File Request 2".
        SimMesh mesh;
        SimCommand cmd(mesh);
        EXPECT_EQ(Activate_w_DXFimport(3, &SimGlobals::Access, cmd.Local(), nullptr), 2);
        EXPECT_EQ(Activate_w_DXFexport(3, &SimGlobals::Access, cmd.Local(), nullptr), 2);
    }
    DxfHost h;
    // A cancel is not a failure: the status is 0, no message appears, and the mesh keeps the one
    // object it started with.
    EXPECT_EQ(h.Import(std::nullopt), 0);
    EXPECT_EQ(h.Export(std::nullopt), 0);
    EXPECT_TRUE(h.command.commands.empty());
    EXPECT_EQ(h.command.editCount, 0);
    EXPECT_EQ(h.mesh.ObjectCount(), 1);
    EXPECT_TRUE(h.globals.messages.empty());
}

TEST(DxfCommandsTest, ImportMakesOneNamedLayerPerDxfLayer) {
    DxfHost h;
    DxfText b;
    b.Layers({{"0", 7}, {"WALLS", 1}}).Section("ENTITIES");
    // WALLS is drawn on first, yet the layers are numbered by their table: "0" becomes layer 1 and
    // WALLS layer 2.
    b.Line("WALLS", 0, 0, 0, 1, 0, 0).Line("0", 0, 0, 0, 0, 1, 0).Circle("WALLS", 0, 0, 1);
    b.EndSec().Eof();
    fs::path const f = WriteFile("two.dxf", b.Str());
    ASSERT_EQ(h.Import(f.string()), 0);
    // Host commands count layers from 1, while the mesh below counts names and foreground layers
    // from 0. The last command brings both layers to the foreground together.
    EXPECT_EQ(
        h.command.commands,
        (std::vector<std::string>{"NEW", "SETALAYER \"1\"", "SETLAYERNAME \"0\"", "SETALAYER \"2\"",
                                  "SETLAYERNAME \"WALLS\"", "SETALAYER \"1 2 \""}));
    EXPECT_TRUE(h.command.refused.empty());
    EXPECT_EQ(h.mesh.ObjectCount(), 2);
    SimObject const& o = h.mesh.Current();
    EXPECT_EQ(o.layerNames.at(0), "0");
    EXPECT_EQ(o.layerNames.at(1), "WALLS");
    EXPECT_EQ(o.foreground, (std::vector<int>{0, 1}));
    auto walls = h.Polys(1, VH_TYPE_CUR2);
    ASSERT_EQ(walls.size(), 2u);
    for (auto const* p : walls) {
        // The tag is checked for null before it is read. Colour 1 of the drawing arrives as the
        // host's "DkRed" and colour 7 as "White".
        ASSERT_NE(p->Tag(VH_TAG_COLR), nullptr);
        EXPECT_EQ(*p->Tag(VH_TAG_COLR), "DkRed");
    }
    EXPECT_EQ(h.Polys(0, VH_TYPE_CUR2).size(), 1u);
    EXPECT_EQ(*h.Polys(0, VH_TYPE_CUR2)[0]->Tag(VH_TAG_COLR), "White");
    EXPECT_TRUE(h.globals.messages.empty());
    // Every edit was ended and kept.
    EXPECT_EQ(h.command.editCount, 3);
}

TEST(DxfCommandsTest, UnreadableFileShowsTheFailure) {
    DxfHost h;
    // The status stays 0 on failure, so the message list is what tells a failed import from a good
    // one: the first text says what failed, the second why.
    ASSERT_EQ(h.Import(std::string("/nonexistent/none.dxf")), 0);
    ASSERT_EQ(h.globals.messages.size(), 1u);
    EXPECT_EQ(h.globals.messages[0].kind, SimMessage::Kind::Error);
    EXPECT_EQ(h.globals.messages[0].text, "DXF import failed!");
    EXPECT_EQ(h.globals.messages[0].second, "The file cannot be read.");
    // Nothing was made: no new object.
    EXPECT_TRUE(h.command.commands.empty());

    // A file that cannot be created.
    EXPECT_EQ(h.Export(std::string("/nonexistent/out.dxf")), 0);
    ASSERT_EQ(h.globals.messages.size(), 2u);
    EXPECT_EQ(h.globals.messages[1].text, "DXF export failed!");
}

TEST(DxfCommandsTest, MalformedDrawingImportsWhatItCanAndSaysWhatItSkipped) {
    DxfHost h;
    DxfText d;
    // The first layer has two defects: a quote in its name, and a colour past the 255 that DXF
    // numbers.
    d.Layers({{"We\"ird", 300}, {"ok", 3}});
    d.Section("BLOCKS");
    d.G(0, "BLOCK").G(8, "0").G(2, "SELF").G(70, 0).G(10, 0.0).G(20, 0.0).G(30, 0.0);
    d.Line("ok", 0, 0, 0, 1, 0, 0);
    // The block inserts itself, so following it blindly would not end. The inner insert is
    // skipped, and the block's line comes in once, through the insert among the entities.
    d.G(0, "INSERT").G(8, "ok").G(2, "SELF").G(10, 1.0).G(20, 0.0).G(30, 0.0);
    d.G(0, "ENDBLK").G(8, "0").EndSec();
    d.Section("ENTITIES");
    d.G(0, "INSERT").G(8, "ok").G(2, "SELF").G(10, 0.0).G(20, 0.0).G(30, 0.0);
    // Degree 3 with 4 control points needs 8 knots, and 2 are given. The curve is still made,
    // which is why two curves are counted on the layer "ok".
    d.G(0, "SPLINE").G(8, "ok").G(70, 8).G(71, 3).G(72, 2).G(73, 4).G(74, 0).G(40, 0.0).G(40, 1.0);
    for (int i = 0; i < 4; ++i) d.G(10, double(i)).G(20, 1.0).G(30, 0.0);
    d.Line("We\"ird", 0, 0, 0, 0, 0, 1);
    d.EndSec().Eof();
    ASSERT_EQ(h.Import(WriteFile("bad.dxf", d.Str()).string()), 0);
    // The quote never reaches the command: the host refused nothing.
    EXPECT_TRUE(h.command.refused.empty());
    EXPECT_NE(
        std::find(h.command.commands.begin(), h.command.commands.end(), "SETLAYERNAME \"We'ird\""),
        h.command.commands.end());
    EXPECT_EQ(h.mesh.Current().layerNames.at(0), "We'ird");
    EXPECT_EQ(h.Polys(1, VH_TYPE_CUR2).size(), 2u); // the block's line and the spline
    EXPECT_EQ(h.Polys(0, VH_TYPE_CUR2).size(), 1u);
    // The skipped and altered items are gathered into a single information message, which has to
    // mention all four defects.
    ASSERT_EQ(h.globals.messages.size(), 1u);
    SimMessage const& m = h.globals.messages[0];
    EXPECT_EQ(m.kind, SimMessage::Kind::Info);
    for (char const* part :
         {"inserts itself", "SPLINE knots unusable", "colour 300", "quotes or control characters"})
        EXPECT_NE(m.second.find(part), std::string::npos) << part << " in\n" << m.second;
}

TEST(DxfCommandsTest, CommandLayerNamesCannotBreakTheQuotes) {
    // Double quotes become apostrophes, backslashes become slashes, and a control character
    // becomes a space, so a line feed followed by a tab gives two spaces.
    EXPECT_EQ(DxfCommandLayerName("WALLS"), "WALLS");
    EXPECT_EQ(DxfCommandLayerName("a\"b"), "a'b");
    EXPECT_EQ(DxfCommandLayerName("x\" ; NEW \"y"), "x' ; NEW 'y");
    EXPECT_EQ(DxfCommandLayerName("back\\slash\n\ttab"), "back/slash  tab");
    // The stand-in host refuses the raw forms, so the test above is meaningful.
    SimMesh mesh;
    SimCommand cmd(mesh);
    // Run answers 1 for a command it refuses and 0 for one it carries out.
    EXPECT_EQ(cmd.Run("SETLAYERNAME \"a\"b\""), 1);
    EXPECT_EQ(cmd.Run("SETLAYERNAME \"a\nb\""), 1);
    EXPECT_EQ(cmd.Run("SETLAYERNAME \"a'b\""), 0);
    // Layers count from 1 in commands, so 0 is refused. The list "3 1 " is accepted with its
    // trailing space and comes out as the zero-based layers 0 and 2.
    EXPECT_EQ(cmd.Run("SETALAYER \"0\""), 1);
    EXPECT_EQ(cmd.Run("SETALAYER \"3 1 \""), 0);
    EXPECT_EQ(mesh.Current().foreground, (std::vector<int>{0, 2}));
}

TEST(DxfCommandsTest, RoundTripThroughTheHostKeepsLayersColoursAndGeometry) {
    fs::path const src = WriteFile("full.dxf", FullDrawing());
    // The source is read directly as the reference. Its report must be empty, as an entity skipped
    // here would be missing on both sides and the comparison would still pass.
    Read const original(src);
    ASSERT_TRUE(original.rec.m_report.Empty()) << original.rec.m_report.Text();

    DxfHost h;
    ASSERT_EQ(h.Import(src.string()), 0);
    EXPECT_TRUE(h.globals.messages.empty());
    fs::path const out = Temp("full_out.dxf");
    ASSERT_EQ(h.Export(out.string()), 0);
    ASSERT_TRUE(h.globals.messages.empty()) << h.globals.messages[0].text;

    Read const back(out);
    std::size_t total = 0;
    for (int l = 0; l < original.groups.Length(); ++l) total += Samples(*original.groups[l]).size();
    EXPECT_GE(total, 20u); // every kind came in: the comparison below covers them
    for (int l = 0; l < original.rec.m_lyrs.Length(); ++l) {
        std::string const name = original.rec.m_lyrs[l]->m_name;
        // The layer is found by name because the export need not keep the numbering. A missing one
        // stops the test, since -1 cannot serve as an index.
        int const b = back.Layer(name);
        ASSERT_GE(b, 0) << name;
        EXPECT_EQ(back.rec.m_lyrs[b]->m_sketch, original.rec.m_lyrs[l]->m_sketch) << name;
        auto const a = Samples(*original.groups[l]);
        auto const c = Samples(*back.groups[b]);
        // The segments are compared pair by pair, so the export has to keep their order as well as
        // their number.
        ASSERT_EQ(a.size(), c.size()) << name;
        for (std::size_t s = 0; s < a.size(); ++s)
            for (std::size_t k = 0; k < a[s].size(); ++k)
                EXPECT_LT((a[s][k] - c[s][k]).Length(), 1e-6) << name << " segment " << s;
        // The curves have to carry the same m_sketch as their layer, in addition to the layer's
        // own value checked above.
        for (int c2 = 0; c2 < back.groups[b]->m_curs.CurCount(); ++c2)
            EXPECT_EQ(back.groups[b]->m_curs.m_curs[c2]->m_sketch,
                      original.rec.m_lyrs[l]->m_sketch);
    }
    // The quad comes back as two triangles covering it.
    int const zero = back.Layer("0");
    ASSERT_GE(zero, 0);
    EXPECT_EQ(back.groups[zero]->m_polys.m_pols.Length(), 2);

    // The independent reader: entity counts per layer and kind, and coordinates of the lines.
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    // Without Python the comparisons above have already run, and the rest is skipped.
    fs::path const py = Temp("count.py");
    // The raw string leaves the \t sequences for Python to read. Tabs separate the fields, so a
    // layer name with spaces stays in one piece.
    std::ofstream(py) << R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
audit = doc.audit()
print("AUDIT", len(audit.fixes), len(audit.errors), sep="\t")
for f in audit.fixes + audit.errors:
    print("REPAIR", f.message, sep="\t")
for l in doc.layers:
    print("LAYER", l.dxf.name, l.dxf.color, sep="\t")
for e in doc.modelspace():
    t = e.dxftype()
    if t == "LINE":
        print(t, e.dxf.layer, *["%.6f" % c for p in (e.dxf.start, e.dxf.end) for c in p], sep="\t")
    elif t == "SPLINE":
        print(t, e.dxf.layer, e.dxf.degree, len(e.control_points),
              *["%.6f" % c for c in e.control_points[0]], sep="\t")
    else:
        print(t, e.dxf.layer, sep="\t")
)PY";
    // Error output goes into the same text, so a Python failure shows its traceback in the
    // assertion below.
    std::string const cmd = "/usr/bin/python3 " + py.string() + " " + out.string() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof(buf), p)) text.append(buf, n);
    // The exit status is checked after the output has been read to its end. A Python without the
    // ezdxf module ends with an error and fails the test here.
    ASSERT_EQ(::pclose(p), 0) << text;

    std::map<std::string, std::map<std::string, int>> count; // layer -> kind -> n
    std::map<std::string, std::string> layerColour;
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> row;
        std::istringstream ls(line);
        std::string w;
        while (std::getline(ls, w, '\t')) row.push_back(w);
        // A line without a tab, such as a warning, is not a row of the script.
        if (row.size() < 2) continue;
        if (row[0] == "LAYER") {
            layerColour[row[1]] = row[2];
            continue;
        }
        // A reader finds nothing to repair: every object has its owner.
        if (row[0] == "AUDIT") {
            EXPECT_EQ(row[1], "0") << text;
            EXPECT_EQ(row[2], "0") << text;
            continue;
        }
        if (row[0] == "REPAIR") continue;
        ++count[row[1]][row[0]];
        if (row[0] == "LINE") lines.push_back(row);
    }
    EXPECT_EQ(layerColour["WALLS"], "1");
    EXPECT_EQ(layerColour["Curves"], "5");
    EXPECT_EQ(layerColour["Green"], "3");
    // The quad went through the host and was written as two triangles, each a face of its own.
    EXPECT_EQ(count["0"]["3DFACE"], 2);
    for (int l = 0; l < original.rec.m_lyrs.Length(); ++l) {
        std::string const name = original.rec.m_lyrs[l]->m_name;
        int nLines = 0, nSplines = 0;
        GObj const& g = *original.groups[l];
        // A segment whose Count() is 2 is expected back as a LINE and any other as a SPLINE, so
        // arcs and circles are counted as splines too.
        for (int c = 0; c < g.m_curs.CurCount(); ++c)
            for (int s = 0; s < g.m_curs.m_curs[c]->SegCount(); ++s)
                (g.m_curs.m_curs[c]->Seg()[s]->Count() == 2 ? nLines : nSplines)++;
        EXPECT_EQ(count[name]["LINE"], nLines) << name;
        EXPECT_EQ(count[name]["SPLINE"], nSplines) << name;
    }
    // The first two lines of WALLS, as the file gave them.
    std::vector<std::vector<std::string>> walls;
    for (auto const& r : lines)
        if (r[1] == "WALLS") walls.push_back(r);
    ASSERT_GE(walls.size(), 2u);
    // Formats numbers as the script does, so coordinates can be compared as text.
    auto F = [](double v) {
        char b[32];
        std::snprintf(b, sizeof(b), "%.6f", v);
        return std::string(b);
    };
    // The first two fields are the kind and the layer; the six coordinates of start and end
    // follow.
    EXPECT_EQ(std::vector<std::string>(walls[0].begin() + 2, walls[0].end()),
              (std::vector<std::string>{F(0), F(0), F(0), F(10), F(0), F(0)}));
    EXPECT_EQ(std::vector<std::string>(walls[1].begin() + 2, walls[1].end()),
              (std::vector<std::string>{F(10), F(0), F(0), F(10), F(5), F(2)}));
}

TEST(DxfCommandsTest, DrawingsZUpStandOnTheHostsUpAxisBothWays) {
    // A post 3 high on a floor 2 by 1, drawn Z-up as DXF has it; the floor turns its front up.
    DxfText d;
    d.Layers({{"0", 7}}).Section("ENTITIES");
    d.Line("0", 1, 0.5, 0, 1, 0.5, 3);
    d.G(0, "3DFACE").G(8, "0");
    // The corners run counter-clockwise seen from +z, so the floor faces up in the drawing.
    double const floor[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) d.G(10 + k, floor[k][0]).G(20 + k, floor[k][1]).G(30 + k, 0.0);
    d.EndSec().Eof();
    fs::path const f = WriteFile("upright.dxf", d.Str());
    DxfHost h;
    ASSERT_EQ(h.Import(f.string()), 0);
    auto const corners = [&](SimPolygon const& p) {
        std::vector<Vec3<double>> out;
        for (HostPointId id : p.points) {
            SimPoint const* q = h.mesh.FindPoint(id);
            out.emplace_back(q->info.position[0], q->info.position[1], q->info.position[2]);
        }
        return out;
    };
    // In the host the post stands along y, and the plan's y runs along z.
    auto const posts = h.Polys(0, VH_TYPE_CUR2);
    ASSERT_EQ(posts.size(), 1u);
    // The drawing's (x, y, z) becomes the host's (x, z, y): the foot (1, 0.5, 0) goes to (1, 0,
    // 0.5) and the top (1, 0.5, 3) to (1, 3, 0.5).
    double top = -1;
    for (Vec3<double> const& q : corners(*posts[0])) {
        EXPECT_NEAR(q.x, 1, 1e-12);
        EXPECT_NEAR(q.z, 0.5, 1e-12);
        top = std::max(top, q.y);
    }
    EXPECT_NEAR(top, 3, 1e-12);
    // The floor lies at y = 0 and faces up (its corners turn by the right-hand rule about +y,
    // as the host's faces do about their outward side).
    auto const floors = h.Polys(0, VH_TYPE_FACE);
    ASSERT_EQ(floors.size(), 1u);
    std::vector<Vec3<double>> const c = corners(*floors[0]);
    ASSERT_EQ(c.size(), 4u);
    // Sums the y part of the face normal over the edges, which gives twice the area: 4 for the
    // floor of 2 by 1. Swapping two axes mirrors the drawing, so with the corners left in their
    // old order the sum would be -4; the import has to reverse them.
    Vec3<double> n(0, 0, 0);
    for (std::size_t k = 0; k < c.size(); ++k) {
        EXPECT_NEAR(c[k].y, 0, 1e-12);
        Vec3<double> const& a = c[k];
        Vec3<double> const& b = c[(k + 1) % c.size()];
        n.y += (a.z - b.z) * (a.x + b.x);
    }
    EXPECT_NEAR(n.y, 2 * 2, 1e-12);
    // Exported again, the drawing is Z-up as it was, the floor facing +z.
    fs::path const out = Temp("upright_out.dxf");
    ASSERT_EQ(h.Export(out.string()), 0);
    Read const back(out);
    ASSERT_EQ(back.groups.Length(), 1);
    GObj const& g = *back.groups[0];
    auto const s = Samples(g);
    ASSERT_EQ(s.size(), 1u);
    // The post must also keep its direction, foot first and top last.
    EXPECT_LT((s[0].front() - Vec3<double>(1, 0.5, 0)).Length(), 1e-9);
    EXPECT_LT((s[0].back() - Vec3<double>(1, 0.5, 3)).Length(), 1e-9);
    // Adds the signed areas of the triangles seen from +z. They reach 2 when the triangles cover
    // the floor and face up; one turned over would subtract its share.
    double up = 0;
    for (int p = 0; p < g.m_polys.m_pols.Length(); ++p) {
        Pol const& pol = *g.m_polys.m_pols[p];
        ASSERT_EQ(pol.Length(), 3);
        Vec3<double> q[3];
        for (int k = 0; k < 3; ++k) {
            q[k] = g.m_polys.m_pnts.m_pnts[pol.m_polPnt[k]].m_pos;
            EXPECT_NEAR(q[k].z, 0, 1e-12);
        }
        up += ((q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[1].y - q[0].y) * (q[2].x - q[0].x)) / 2;
    }
    EXPECT_NEAR(up, 2, 1e-12);
}

TEST(DxfCommandsTest, ChosenFolderIsKeptInTheOptionBlock) {
    SysTempFolder home;
    // HOME points at a temporary folder for the whole test, keeping the user's own settings out of
    // it. The folder is declared before the guard, so it outlasts it.
    SysEnvGuard env{"HOME", home.Path().c_str()};
    // The table has to exist before the classes are entered in it, and both steps come before the
    // option object is made.
    Cell::AllocCellTable();
    RegisterAllCells();
    options.m_obj = new OptLeg();
    // A folder text without its terminating zero, as a damaged options file could give.
    std::memset(options.m_obj->DxfFolder(), 'x', OptLeg::c_dxf_folder_size);
    {
        DxfHost h;
        DxfText d;
        d.Section("ENTITIES").Line("0", 0, 0, 0, 1, 0, 0).EndSec().Eof();
        fs::path const f = WriteFile("kept.dxf", d.Str());
        ASSERT_EQ(h.Import(f.string()), 0);
        // The import replaces the unterminated text with the folder of the chosen file, properly
        // ended, or this string would run past the buffer.
        EXPECT_EQ(std::string(options.m_obj->DxfFolder()), f.parent_path().string());
        // Compares addresses, not text: the folder buffer is the option block's own storage and
        // not a copy.
        EXPECT_EQ(DxfFolderBuffer(), options.m_obj->DxfFolder());
    }
    // The option object goes while the class table still stands, in the reverse of the order of
    // setting up.
    options.ResetObj();
    Cell::FreeCellTable();
}

// A file that is empty, cut short or not DXF at all is refused whole: the error names what is
// wrong, no object is made and nothing is written, where the faces read so far used to stay.
TEST(DxfCommandsTest, TruncatedGarbageOrEmptyFilesFailAndChangeNothing) {
    std::string const full = FullDrawing();
    // Makes sure the drawing holds faces, so that the case cut after them does contain faces to be
    // dropped.
    ASSERT_NE(full.find("3DFACE"), std::string::npos);
    std::string const empty = "The file is empty or holds no DXF data.";
    std::string const cut =
        "The file ends before its end-of-file marker: it is cut short, or it is not a DXF text "
        "file.";
    // The reasons are references to the two strings above, which have to outlive the table. The
    // binary case gives its length of 26 because it contains zero bytes, where a plain literal
    // would stop.
    struct {
        char const* name;
        std::string bytes;
        std::string const& why;
    } const cases[] = {
        {"empty", "", empty},
        {"blank lines", "\n\n\n", empty},
        {"cut after the faces", full.substr(0, full.rfind("ENDSEC")), cut},
        {"cut before the end marker", full.substr(0, full.rfind("EOF")), cut},
        {"cut inside a line", full.substr(0, full.size() / 2 + 3), cut},
        {"cut after the tables", full.substr(0, full.find("ENTITIES")), cut},
        {"text", "this is not\na drawing\n", cut},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\x00\x01\x02\xff", 26), cut},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so one message means one from this file, and an object or
        // polygon left by an earlier case cannot hide a change.
        DxfHost h;
        int const object = h.mesh.CurrentObject();
        ASSERT_EQ(h.Import(WriteFile("broken.dxf", c.bytes).string()), 0);
        ASSERT_EQ(h.globals.messages.size(), 1u);
        EXPECT_EQ(h.globals.messages[0].kind, SimMessage::Kind::Error);
        EXPECT_EQ(h.globals.messages[0].text, "DXF import failed!");
        EXPECT_EQ(h.globals.messages[0].second, c.why);
        EXPECT_TRUE(h.command.commands.empty());
        EXPECT_EQ(h.command.editCount, 0);
        EXPECT_EQ(h.mesh.CurrentObject(), object);
        int polygons = 0;
        h.mesh.ForEachPolygon([&](SimPolygon const&) { ++polygons; });
        EXPECT_EQ(polygons, 0);
    }
    // The whole drawing still imports.
    DxfHost h;
    // The uncut text passes, which shows that the refusals above come from the damage and not from
    // the drawing.
    ASSERT_EQ(h.Import(WriteFile("whole.dxf", full).string()), 0);
    EXPECT_TRUE(h.globals.messages.empty());
    int polygons = 0;
    h.mesh.ForEachPolygon([&](SimPolygon const&) { ++polygons; });
    EXPECT_GT(polygons, 0);
}

// A grid surface of 199 x 199 spans is written as faces at 8 divisions a span: 2.5 million
// points, past the build budget. The export fails with the budget's refusal and writes no file,
// rather than a file without the surface; the scene is left as it was. A surface of 2 x 2 spans
// then exports as its 16 x 16 faces.
TEST(DxfCommandsTest, SurfacesPastTheBuildBudgetFailTheExportAndWriteNothing) {
    // Builds a flat surface of n by n points at unit spacing, that is n - 1 spans each way. The
    // knots run from 0 to n - 1 with the first and last doubled: for n = 3 they are 0, 0, 1, 2, 2.
    auto grid = [](int n) {
        NurbsPolGrid g;
        g.nu = g.nv = n;
        for (int k = 0; k < n; ++k) g.knotsU.push_back(k);
        g.knotsU.insert(g.knotsU.begin(), 0);
        g.knotsU.push_back(n - 1);
        g.knotsV = g.knotsU;
        for (int u = 0; u < n; ++u)
            for (int v = 0; v < n; ++v) g.pts.push_back({double(u), 0.0, double(v)});
        return g;
    };
    {
        DxfHost h;
        // 199 spans at 8 divisions give 1593 points along a side, and 1593 squared is about 2.54
        // million.
        NurbsPolAddGrid(h.mesh, h.mesh.CurrentObject(), grid(200));
        std::size_t const before = h.Polys(0, VH_TYPE_WSUR).size();
        fs::path const out = Temp("past-budget.dxf");
        // Removes a file left under this name, so that its absence after the export says something
        // about this export.
        fs::remove(out);
        EXPECT_EQ(h.Export(out.string()), 0);
        ASSERT_EQ(h.globals.messages.size(), 1u);
        EXPECT_EQ(h.globals.messages[0].kind, SimMessage::Kind::Error);
        EXPECT_EQ(h.globals.messages[0].text, "DXF export failed!");
        EXPECT_NE(h.globals.messages[0].second.find("is too large"), std::string::npos);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(h.Polys(0, VH_TYPE_WSUR).size(), before);
    }
    DxfHost h;
    // Two spans at 8 divisions give the 16 faces along a side.
    NurbsPolAddGrid(h.mesh, h.mesh.CurrentObject(), grid(3));
    fs::path const out = Temp("within-budget.dxf");
    EXPECT_EQ(h.Export(out.string()), 0);
    EXPECT_TRUE(h.globals.messages.empty());
    ASSERT_TRUE(fs::exists(out));
    std::ifstream in(out);
    std::string line;
    // Counts the lines that open a face. The text is read line by line, and a carriage return may
    // be left at the end, so both forms count.
    int faces = 0;
    while (std::getline(in, line)) faces += line == "3DFACE" || line == "3DFACE\r";
    // Each of the 16 x 16 quads of the 2 x 2 spans goes as two triangles.
    EXPECT_EQ(faces, 2 * 16 * 16);
}

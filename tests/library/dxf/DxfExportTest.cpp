// The DXF export without the host: the file dxflib writes from working geometry, read back by
// the import and by an independent reader (ezdxf, run through the system's Python), which
// checks entity counts, layers, colours and coordinates.

#include "library/dxf/DxfExport.h"
#include "library/dxf/CdxfBObj.h"
#include "library/dxf/DxfColor.h"
#include "library/dxf/DxfImport.h"
#include "library/dxf/DxfUnicode.h"

#include "MemElements.h"

#include "geom/segment/NurbsSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path TempDxf(char const* name) {
    fs::path const dir = fs::temp_directory_path() / ("vemro_dxf_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

std::string ReadAll(fs::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Appends a curve of one segment (owned by the curve) with the sketch colour and source
// element.
void AddCurve(GObj& obj, BaseSegment<double>* seg, int sketch, int elem) {
    auto* cur = new Cur(obj.m_curs.m_pnts, sketch, elem);
    DxfAppend(cur->SegM(), seg);
    cur->RefreshBox();
    DxfAppend(obj.m_curs.m_curs, cur);
}

void AddPolygon(GObj& obj, std::vector<Vec3<double>> const& pts, int sketch, int elem) {
    DynamicArray<int> idx;
    for (auto const& p : pts) idx.Add(obj.m_polys.m_pnts.AddPoint(p, 16), 8);
    ASSERT_TRUE(obj.m_polys.AddPol(idx, 8));
    Pol& pol = *obj.m_polys.m_pols[obj.m_polys.m_pols.Length() - 1];
    pol.m_sketchColor = sketch;
    pol.m_elemI = elem;
}

NurbsSegment<double>* Cubic() {
    DynamicArray<Vec3<double>> cps;
    for (auto const& p : {Vec3<double>(0, 0, 0), Vec3<double>(1, 2, 0), Vec3<double>(3, 2, 1),
                          Vec3<double>(4, 0, 0)})
        cps.Add(p, 4);
    DynamicArray<double> w;
    for (double v : {1.0, 0.5, 2.0, 1.0}) w.Add(v, 4);
    auto* s = new NurbsSegment<double>(cps, &w, e_p3, false);
    return s;
}

// Runs the script under the system Python with ezdxf; its standard output, or nothing with
// ran = false when Python or ezdxf is missing.
std::string RunEzdxf(std::string const& script, fs::path const& file, bool& ran) {
    ran = false;
    if (!fs::exists("/usr/bin/python3") ||
        std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        return {};
    fs::path const py = file.parent_path() / "check.py";
    std::ofstream(py) << script;
    std::string const cmd = "/usr/bin/python3 " + py.string() + " " + file.string() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return {};
    std::string out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof(buf), p)) out.append(buf, n);
    ran = ::pclose(p) == 0;
    return out;
}

// Lists what ezdxf reads: the layer table, then one line per model-space entity with its
// type, layer, colour and coordinates (six decimals).
constexpr char const* c_ezdxfScript = R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
f = lambda v: "%.6f" % v
for l in doc.layers:
    print("LAYER", l.dxf.name, l.dxf.color, sep="\t")
for e in doc.modelspace():
    t = e.dxftype()
    head = [t, e.dxf.layer, str(e.dxf.color)]
    if t == "LINE":
        pts = [e.dxf.start, e.dxf.end]
        print(*head, *[f(c) for p in pts for c in p], sep="\t")
    elif t == "3DFACE":
        print(*head, *[f(c) for p in [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2, e.dxf.vtx3] for c in p], sep="\t")
    elif t == "SPLINE":
        print(*head, e.dxf.degree, len(e.knots), len(e.control_points),
              *[f(k) for k in e.knots], *[f(c) for p in e.control_points for c in p],
              *[f(w) for w in e.weights], sep="\t")
    else:
        print(*head, sep="\t")
)PY";

std::vector<std::vector<std::string>> Lines(std::string const& out) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::vector<std::string> row;
        std::string w;
        while (std::getline(ls, w, '\t')) row.push_back(w);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

std::string F(double v) {
    char b[64];
    std::snprintf(b, sizeof(b), "%.6f", v);
    return b;
}

} // namespace

TEST(DxfExportTest, WritesFacesLinesAndSplinesThatEzdxfReads) {
    MemElements elems;
    GObj obj(elems);
    AddPolygon(obj, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, 9, 0); // quad, Red
    AddPolygon(obj, {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, -1, 1);           // triangle, none
    AddCurve(obj, new NurbsSegment<double>(Vec3<double>(1, 2, 3), Vec3<double>(4, 5, 6)), 3, 2);
    AddCurve(obj, Cubic(), 7, 3);

    DxfWriter w;
    w.m_layers = {{"WALLS", 3}, {"Doors \"x\"", 9}};
    w.m_layers[1].m_name = DxfLayerName(w.m_layers[1].m_name);
    w.m_layerOf = [](int elem) { return elem == 3 ? 1 : 0; };
    fs::path const file = TempDxf("out.dxf");
    ASSERT_TRUE(w.Write(file.c_str(), obj));
    EXPECT_EQ(w.m_faces, 3);
    EXPECT_EQ(w.m_lines, 1);
    EXPECT_EQ(w.m_splines, 1);
    std::string const text = ReadAll(file);
    EXPECT_NE(text.find("AC1015"), std::string::npos);
    EXPECT_EQ(text.find("\"x\""), std::string::npos); // the quote never reaches the file

    bool ran = false;
    std::string const out = RunEzdxf(c_ezdxfScript, file, ran);
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    ASSERT_TRUE(ran) << out;
    std::map<std::string, int> count;
    std::map<std::string, std::string> layerColor;
    std::vector<std::vector<std::string>> faces, lines, splines;
    for (auto const& row : Lines(out)) {
        if (row[0] == "LAYER") {
            layerColor[row[1]] = row[2];
            continue;
        }
        ++count[row[0]];
        if (row[0] == "3DFACE") faces.push_back(row);
        if (row[0] == "LINE") lines.push_back(row);
        if (row[0] == "SPLINE") splines.push_back(row);
    }
    EXPECT_EQ(count["3DFACE"], 3);
    EXPECT_EQ(count["LINE"], 1);
    EXPECT_EQ(count["SPLINE"], 1);
    EXPECT_EQ(layerColor["0"], "250");
    EXPECT_EQ(layerColor["WALLS"], "1");
    EXPECT_EQ(layerColor["Doors _x_"], "23");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              (std::vector<std::string>{"LINE", "WALLS", "1", F(1), F(2), F(3), F(4), F(5), F(6)}));
    // Triangles of the quad first (the quad's slot is emptied), colour 23; then the triangle
    // without sketch colour, colour 0. Each fourth corner repeats the third.
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0][2], "0");
    EXPECT_EQ(faces[1][2], "23");
    EXPECT_EQ(faces[2][2], "23");
    double area = 0;
    for (auto const& fr : faces) {
        for (int k = 0; k < 3; ++k) EXPECT_EQ(fr[9 + k], fr[12 + k]);
        auto v = [&](int i, int c) { return std::stod(fr[3 + 3 * i + c]); };
        if (fr[2] != "23") continue;
        area += 0.5 * std::fabs((v(1, 0) - v(0, 0)) * (v(2, 1) - v(0, 1)) -
                                (v(2, 0) - v(0, 0)) * (v(1, 1) - v(0, 1)));
    }
    EXPECT_NEAR(area, 2.0, 1e-6); // the two triangles cover the quad
    ASSERT_EQ(splines.size(), 1u);
    auto const& s = splines[0];
    ASSERT_EQ(s.size(), 30u) << out;
    EXPECT_EQ(s[1], "Doors _x_");
    EXPECT_EQ(s[2], "163");
    EXPECT_EQ(s[3], "3");
    EXPECT_EQ(s[4], "8");
    EXPECT_EQ(s[5], "4");
    BKnot<double> kv;
    std::unique_ptr<NurbsSegment<double>> ref(Cubic());
    ref->CalcKnot(kv);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(s[6 + k], F(kv[k]));
    for (int k = 0; k < 4; ++k) {
        Vec3<double> p;
        ref->CalcCp(p, k);
        EXPECT_EQ(s[14 + 3 * k], F(p.x));
        EXPECT_EQ(s[15 + 3 * k], F(p.y));
        EXPECT_EQ(s[16 + 3 * k], F(p.z));
        EXPECT_EQ(s[26 + k], F(ref->Weight(k)));
    }
}

TEST(DxfExportTest, EmptyObjectGivesACompleteFile) {
    MemElements elems;
    GObj obj(elems);
    DxfWriter w;
    fs::path const file = TempDxf("empty.dxf");
    ASSERT_TRUE(w.Write(file.c_str(), obj));
    std::string const text = ReadAll(file);
    EXPECT_NE(text.find("ENTITIES"), std::string::npos);
    EXPECT_NE(text.find("EOF"), std::string::npos);
    // The import reads it: only the layer table, no entity.
    MemElements e2;
    CdxfBObj rec(e2);
    ASSERT_TRUE(DxfReadFile(file.c_str(), rec));
    EXPECT_EQ(rec.m_ents.Length(), 0);
    ASSERT_EQ(rec.m_lyrs.Length(), 2);
    EXPECT_EQ(rec.m_lyrs[1]->m_name, "mainlayer");
    bool ran = false;
    std::string const out = RunEzdxf(c_ezdxfScript, file, ran);
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
    ASSERT_TRUE(ran) << out;
    for (auto const& row : Lines(out)) EXPECT_EQ(row[0], "LAYER");
}

TEST(DxfExportTest, UncreatableFileFailsAndWritesNothing) {
    MemElements elems;
    GObj obj(elems);
    DxfWriter w;
    EXPECT_FALSE(w.Write("/nonexistent/folder/x.dxf", obj));
    EXPECT_FALSE(w.Write(nullptr, obj));
}

// Into memory the writer gives the file's bytes: dxflib's own file writer sets the format of
// every real (decimals, tiny, huge and negative values), integer, handle and name, so both are
// written from the same drawing and compared whole; a failed stream is a failed write.
TEST(DxfExportTest, WritingIntoAStreamGivesTheBytesOfTheFile) {
    auto build = [](GObj& obj) {
        AddPolygon(obj, {{0, 0, 0}, {2.125, 0, 0}, {2, 1.0 / 3, 0}, {0, 1, 0}}, 9, 0);
        AddPolygon(obj, {{-1e-7, 0, 5}, {1e99, 0, 5}, {0, -123456789.123, 5}}, -1, 1);
        AddCurve(obj, new NurbsSegment<double>(Vec3<double>(1, 2, 3), Vec3<double>(-4, 5e-300, 6)),
                 3, 2);
        AddCurve(obj, Cubic(), 7, 3);
    };
    auto writer = [] {
        DxfWriter w;
        w.m_layers = {{"WALLS", 3}, {DxfLayerName("T\xC3\xBCren"), 9}};
        w.m_layerOf = [](int elem) { return elem == 3 ? 1 : 0; };
        return w;
    };
    MemElements elems;
    GObj toFile(elems);
    build(toFile);
    DxfWriter fileWriter = writer();
    fs::path const file = TempDxf("stream.dxf");
    ASSERT_TRUE(fileWriter.Write(file.c_str(), toFile));

    MemElements elems2;
    GObj toStream(elems2);
    build(toStream);
    DxfWriter streamWriter = writer();
    std::ostringstream out;
    ASSERT_TRUE(streamWriter.Write(out, toStream));
    std::string const text = ReadAll(file);
    EXPECT_GT(text.size(), 1000u);
    EXPECT_EQ(out.str(), text);
    EXPECT_EQ(streamWriter.m_faces, 3);
    EXPECT_EQ(streamWriter.m_lines, 1);
    EXPECT_EQ(streamWriter.m_splines, 1);
    EXPECT_EQ(streamWriter.m_faces, fileWriter.m_faces);

    // What the stream holds reads back as the file does.
    MemElements e3;
    CdxfBObj rec(e3);
    ASSERT_TRUE(DxfReadMemory(out.str().data(), out.str().size(), rec));
    EXPECT_EQ(rec.m_ents.Length(), 5);

    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(writer().Write(broken, toStream));
}

TEST(DxfExportTest, LayerNamesAreMadeValid) {
    EXPECT_EQ(DxfLayerName(""), "mainlayer");
    EXPECT_EQ(DxfLayerName("WALLS"), "WALLS");
    EXPECT_EQ(DxfLayerName("a\"b<c>d/e\\f:g;h?i*j|k=l`m\nn"), "a_b_c_d_e_f_g_h_i_j_k_l_m_n");
}

TEST(DxfExportTest, ValuesBeyondWhatAFileCanHoldAreLeftOut) {
    MemElements elems;
    GObj obj(elems);
    AddPolygon(obj, {{0, 0, 0}, {1e300, 0, 0}, {0, 1, 0}}, 1, 0);
    AddPolygon(obj, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 1, 1);
    AddCurve(obj, new NurbsSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(-1e200, 0, 0)), 1,
             2);
    AddCurve(obj, new NurbsSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(NAN, 0, 0)), 1, 3);
    AddCurve(obj, new NurbsSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(1e99, 0, 0)), 1, 4);
    DxfWriter w;
    fs::path const file = TempDxf("huge.dxf");
    ASSERT_TRUE(w.Write(file.c_str(), obj));
    EXPECT_EQ(w.m_faces, 1);
    EXPECT_EQ(w.m_lines, 1);
    EXPECT_EQ(w.m_skipped, 3);
    MemElements e2;
    CdxfBObj rec(e2);
    ASSERT_TRUE(DxfReadFile(file.c_str(), rec));
    EXPECT_EQ(rec.m_ents.Length(), 2);
}

// Layer names outside ASCII go into the R2000 file as \U+XXXX, the form its readers decode, and
// come back from the import as they were; names DXF forbids still lose their forbidden
// characters.
TEST(DxfExportTest, LayerNamesOutsideAsciiAreWrittenAsUnicodeEscapes) {
    struct {
        char const* name;
        char const* written;
        char const* read; // null: the name itself
    } const cases[] = {
        {"W\xC3\xA4nde", "W\\U+00E4nde", nullptr},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\\U+65E5\\U+672C", nullptr},
        {"a\xF0\x9F\x98\x80"
         "b",
         "a\\U+D83D\\U+DE00b", nullptr}, // beyond U+FFFF: a pair
        {"plain", "plain", nullptr},
        {"bad\xFF"
         "byte\xC3",
         "bad_byte_", "bad_byte_"},
        {"a/b \xC3\xA9", "a_b \\U+00E9", "a_b \xC3\xA9"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(DxfLayerName(c.name), c.written);
        EXPECT_EQ(DxfDecodeUnicode(c.written), c.read ? c.read : c.name);
    }
    // What the decoder leaves as it is: no escape, a short one, a lone surrogate, U+0000.
    for (char const* kept : {"\\U+00", "\\U+12G4", "\\U+D83D", "\\U+DE00x", "\\U+0000", "\\u+00E4"})
        EXPECT_EQ(DxfDecodeUnicode(kept), kept);
    EXPECT_EQ(DxfDecodeUnicode("\\U+00e4\\U+00C4"), "\xC3\xA4\xC3\x84");

    // Written and read back: the file is ASCII, the layer keeps its name and its element.
    std::string const name = "Fl\xC3\xBCgel \xE6\x97\xA5 \xF0\x9F\x98\x80";
    MemElements elems;
    GObj obj(elems);
    AddCurve(obj, new NurbsSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0)), 3, 0);
    DxfWriter w;
    w.m_layers = {{DxfLayerName(name), 3}};
    w.m_layerOf = [](int) { return 0; };
    fs::path const file = TempDxf("unicode.dxf");
    ASSERT_TRUE(w.Write(file.c_str(), obj));
    std::string const text = ReadAll(file);
    EXPECT_NE(text.find("AC1015"), std::string::npos);
    for (char ch : text) ASSERT_LT(static_cast<unsigned char>(ch), 128u);
    EXPECT_NE(text.find("Fl\\U+00FCgel \\U+65E5 \\U+D83D\\U+DE00"), std::string::npos);
    MemElements e2;
    CdxfBObj rec(e2);
    ASSERT_TRUE(DxfReadFile(file.c_str(), rec));
    int found = -1;
    for (int i = 0; i < rec.m_lyrs.Length(); ++i)
        if (rec.m_lyrs[i]->m_name == name) found = i;
    ASSERT_GE(found, 1);
    ASSERT_EQ(rec.m_ents.Length(), 1);
    EXPECT_EQ(rec.m_ents[0]->m_lyr, found);
}

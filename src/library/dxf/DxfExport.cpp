#include "library/dxf/DxfExport.h"

#include "geom/segment/BaseSegment.h"
#include "library/dxf/DxfColor.h"
#include "library/dxf/DxfUnicode.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

constexpr char const* c_dxfLineTypes[] = {
    "BYBLOCK",        "BYLAYER",        "CONTINUOUS", "ACAD_ISO02W100", "ACAD_ISO03W100",
    "ACAD_ISO04W100", "ACAD_ISO05W100", "BORDER",     "BORDER2",        "BORDERX2",
    "CENTER",         "CENTER2",        "CENTERX2",   "DASHDOT",        "DASHDOT2",
    "DASHDOTX2",      "DASHED",         "DASHED2",    "DASHEDX2",       "DIVIDE",
    "DIVIDE2",        "DIVIDEX2",       "DOT",        "DOT2",           "DOTX2"};

constexpr char const* c_dxfBlocks[] = {"*Model_Space", "*Paper_Space", "*Paper_Space0", "myblock1",
                                       "myblock2"};

// dxflib prints reals into a fixed buffer: magnitudes far beyond any drawing overflow it, so
// elements with such values (or with values that are not numbers) are left out.
constexpr double c_dxfMaxWritable = 1e100;

bool DxfWritable(double v) {
    return std::isfinite(v) && std::fabs(v) <= c_dxfMaxWritable;
}
bool DxfWritable(Vec3<double> const& p) {
    return DxfWritable(p.x) && DxfWritable(p.y) && DxfWritable(p.z);
}

// A layer's colour number: a layer cannot be BYBLOCK, so "none" keeps the number 0 that the
// import reads back as none.
int DxfLayerColor(int sketch) {
    return DxfColorOfSketch(sketch);
}

void DxfWriteTables(DL_Dxf& dxf, DL_WriterA& dw, std::vector<DxfOutLayer> const& layers) {
    dw.sectionTables();
    dxf.writeVPort(dw);

    int const nTypes = int(sizeof(c_dxfLineTypes) / sizeof(c_dxfLineTypes[0]));
    dw.table("LTYPE", nTypes, 5);
    for (char const* name : c_dxfLineTypes)
        dxf.writeLinetype(dw, DL_LinetypeData(name, "", 0, 0, 0));
    dw.tableEnd();

    bool hasZero = false;
    for (DxfOutLayer const& l : layers) hasZero |= l.m_name == "0";
    dw.table("LAYER", int(layers.size()) + (hasZero ? 0 : 1), 2);
    if (!hasZero)
        dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 250, 100, "CONTINUOUS", 1.0));
    for (DxfOutLayer const& l : layers)
        dxf.writeLayer(dw, DL_LayerData(l.m_name, 0),
                       DL_Attributes("", DxfLayerColor(l.m_sketch), 100, "CONTINUOUS", 1.0));
    dw.tableEnd();

    // dxflib writes the style entry alone: without its table the section is broken.
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);

    dw.table("APPID", 1, 9);
    dw.tableAppidEntry(0x12);
    dw.dxfString(2, "ACAD");
    dw.dxfInt(70, 0);
    dw.tableEnd();

    dxf.writeDimStyle(dw, 1.0, 1.0, 1.0, 1.0, 1.0);
    dxf.writeBlockRecord(dw);
    dxf.writeBlockRecord(dw, "myblock1");
    dxf.writeBlockRecord(dw, "myblock2");
    dw.tableEnd();
    dw.sectionEnd();
}

void DxfWriteBlocks(DL_Dxf& dxf, DL_WriterA& dw) {
    dw.sectionBlocks();
    for (char const* name : c_dxfBlocks) {
        dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, name);
    }
    dw.sectionEnd();
}

// dxflib's file writer printing into a stream instead, line for line as the file writer prints
// (group codes right-aligned in three places, reals with sixteen decimals less the trailing
// zeros, handles in upper-case hexadecimal), so that a drawing can be written into memory.
// dxflib's drawing calls take its file writer; the file this one opens is never used.
class DxfStreamWriter : public DL_WriterA {
public:
    explicit DxfStreamWriter(std::ostream& out) : DL_WriterA("", DL_Codes::AC1015), m_out(out) {}

    void dxfReal(int gc, double value) const override {
        char buf[512];
        int n =
            std::clamp(std::snprintf(buf, sizeof(buf), "%.16f", value), 0, int(sizeof(buf)) - 1);
        // A locale with a decimal comma still gives the file a point.
        if (auto* comma = static_cast<char*>(std::memchr(buf, ',', std::size_t(n)))) *comma = '.';
        if (auto const* point = static_cast<char const*>(std::memchr(buf, '.', std::size_t(n)))) {
            int const keep = int(point - buf) + 2;
            while (n > keep && buf[n - 1] == '0') --n;
        }
        Line(gc, std::string_view(buf, std::size_t(n)));
    }
    void dxfInt(int gc, int value) const override { Line(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override {
        char buf[16];
        std::snprintf(buf, sizeof(buf), "%X", unsigned(value));
        Line(gc, buf);
    }
    void dxfString(int gc, char const* value) const override { Line(gc, value ? value : ""); }
    void dxfString(int gc, std::string const& value) const override { Line(gc, value); }

private:
    void Line(int gc, std::string_view value) const {
        char code[16];
        int const n = std::clamp(std::snprintf(code, sizeof(code), "%3d\n", gc), 0, 15);
        m_out.write(code, n);
        m_out.write(value.data(), std::streamsize(value.size()));
        m_out.put('\n');
    }

    std::ostream& m_out;
};

// The lines of a drawing as its group pairs: code text (as written) and value.
struct DxfPairLine {
    std::string code, value;
};

std::vector<DxfPairLine> DxfSplitPairs(std::string const& text) {
    std::vector<DxfPairLine> pairs;
    std::size_t at = 0;
    auto line = [&](std::string& out) {
        std::size_t const end = text.find('\n', at);
        if (end == std::string::npos) return false;
        out.assign(text, at, end - at);
        at = end + 1;
        return true;
    };
    DxfPairLine p;
    while (line(p.code) && line(p.value)) pairs.push_back(p);
    return pairs;
}

std::string DxfTrimmed(std::string const& code) {
    std::size_t const b = code.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : code.substr(b);
}

// dxflib writes the objects section (the root dictionary and what hangs from it) without the
// owner of each object, which readers then repair: every object gets its owner (330) after
// its handle, the dictionary that lists it, or the root dictionary for one that none lists;
// the root's owner is 0.
std::string DxfOwnObjects(std::string const& text) {
    std::vector<DxfPairLine> const pairs = DxfSplitPairs(text);
    std::size_t begin = pairs.size(), end = pairs.size();
    for (std::size_t i = 0; i + 1 < pairs.size(); ++i)
        if (DxfTrimmed(pairs[i].code) == "2" && pairs[i].value == "OBJECTS" && i > 0 &&
            pairs[i - 1].value == "SECTION") {
            begin = i + 1;
            break;
        }
    for (std::size_t i = begin; i < pairs.size(); ++i)
        if (DxfTrimmed(pairs[i].code) == "0" && pairs[i].value == "ENDSEC") {
            end = i;
            break;
        }
    if (begin >= end) return text;
    // The owners the dictionaries name, and the root: the first object's handle.
    std::map<std::string, std::string> owner;
    std::string root, current;
    bool dictionary = false;
    for (std::size_t i = begin; i < end; ++i) {
        std::string const code = DxfTrimmed(pairs[i].code);
        if (code == "0") {
            dictionary = pairs[i].value.find("DICTIONARY") != std::string::npos;
            current.clear();
        } else if (code == "5" && current.empty()) {
            current = pairs[i].value;
            if (root.empty()) root = current;
        } else if (dictionary && (code == "350" || code == "360") && !current.empty()) {
            owner.emplace(pairs[i].value, current);
        }
    }
    std::string out;
    out.reserve(text.size() + 16 * owner.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        out += pairs[i].code + "\n" + pairs[i].value + "\n";
        if (i < begin || i >= end || DxfTrimmed(pairs[i].code) != "5") continue;
        if (i + 1 < pairs.size() && DxfTrimmed(pairs[i + 1].code) == "330") continue;
        auto const it = owner.find(pairs[i].value);
        std::string const& of = pairs[i].value == root ? std::string("0")
                                : it != owner.end()    ? it->second
                                                       : root;
        out += "330\n" + of + "\n";
    }
    // Whatever followed the last whole pair stays as it was.
    std::size_t written = 0;
    for (DxfPairLine const& p : pairs) written += p.code.size() + p.value.size() + 2;
    if (written < text.size()) out.append(text, written, std::string::npos);
    return out;
}

} // namespace

std::string DxfLayerName(std::string const& text) {
    if (text.empty()) return "mainlayer";
    std::string out = text;
    for (char& c : out) {
        unsigned char const u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127 || std::string_view("<>/\\\":;?*|=`").find(c) != std::string::npos)
            c = '_';
    }
    // The file is written for R2000 readers, which decode \U+XXXX (the backslash of the
    // escape cannot come from the name: it became '_' above).
    return DxfEncodeUnicode(out);
}

int DxfWriter::LayerOf(int elem) const {
    if (m_layers.empty() || !m_layerOf) return 0;
    int const l = m_layerOf(elem);
    return l >= 0 && l < int(m_layers.size()) ? l : 0;
}

bool DxfWriter::Write(char const* path, GObj& obj) {
    m_faces = m_lines = m_splines = m_skipped = 0;
    if (!path) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    return Write(file, obj);
}

bool DxfWriter::Write(std::ostream& out, GObj& obj) {
    m_faces = m_lines = m_splines = m_skipped = 0;
    if (!out.good()) return false;
    // A fresh reader writes R2000 (AC1015), as the file path asks for.
    auto dxf = std::make_unique<DL_Dxf>();
    std::ostringstream drawing;
    DxfStreamWriter dw(drawing);
    WriteDrawing(*dxf, dw, obj);
    out << DxfOwnObjects(drawing.str());
    out.flush();
    return out.good();
}

void DxfWriter::WriteDrawing(DL_Dxf& dxf, DL_WriterA& dw, GObj& obj) {
    std::vector<DxfOutLayer> const layers =
        m_layers.empty() ? std::vector<DxfOutLayer>{DxfOutLayer{"mainlayer", -1}} : m_layers;

    dxf.writeHeader(dw);
    dw.sectionEnd();
    DxfWriteTables(dxf, dw, layers);
    DxfWriteBlocks(dxf, dw);

    dw.sectionEntities();
    Polys& polys = obj.m_polys;
    int const before = polys.m_pols.Length();
    for (int i = 0; i < before; ++i)
        if (polys.m_pols[i] && polys.m_pols[i]->m_polPnt.Length() > 3)
            polys.TriplePolygonUV(i, 1e-10);
    for (int i = 0; i < polys.m_pols.Length(); ++i) {
        Pol const* pol = polys.m_pols[i];
        if (!pol || pol->m_polPnt.Length() != 3) continue;
        Vec3<double> p[3];
        for (int k = 0; k < 3; ++k) p[k] = polys.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos;
        if (!DxfWritable(p[0]) || !DxfWritable(p[1]) || !DxfWritable(p[2])) {
            ++m_skipped;
            continue;
        }
        DL_Attributes const attr(layers[std::size_t(LayerOf(pol->m_elemI))].m_name,
                                 DxfColorOfSketch(pol->m_sketchColor), -1, "BYLAYER", 1.0);
        dxf.write3dFace(dw,
                        DL_3dFaceData(p[0].x, p[0].y, p[0].z, p[1].x, p[1].y, p[1].z, p[2].x,
                                      p[2].y, p[2].z, p[2].x, p[2].y, p[2].z, 0.0),
                        attr);
        ++m_faces;
    }
    Container<Cur> const& curs = obj.m_curs.m_curs;
    for (int c = 0; c < curs.Length(); ++c) {
        Cur const* cur = curs[c];
        if (!cur) continue;
        DL_Attributes const attr(layers[std::size_t(LayerOf(cur->m_srcElem))].m_name,
                                 DxfColorOfSketch(cur->m_sketch), -1, "BYLAYER", 1.0);
        for (int s = 0; s < cur->SegCount(); ++s) {
            BaseSegment<double> const* seg = cur->Seg()[s];
            if (!seg || seg->Count() < 1) continue;
            int const n = seg->Count();
            if (n == 2) {
                Vec3<double> a;
                Vec3<double> b;
                seg->CalcCp(a, 0);
                seg->CalcCp(b, 1);
                if (!DxfWritable(a) || !DxfWritable(b)) {
                    ++m_skipped;
                    continue;
                }
                dxf.writeLine(dw, DL_LineData(a.x, a.y, a.z, b.x, b.y, b.z), attr);
                ++m_lines;
                continue;
            }
            BKnot<double> knot;
            seg->CalcKnot(knot);
            bool ok = true;
            for (int k = 0; ok && k < knot.Count(); ++k) ok = DxfWritable(knot[k]);
            for (int k = 0; ok && k < n; ++k) {
                Vec3<double> q;
                seg->CalcCp(q, k);
                ok = DxfWritable(q) && DxfWritable(seg->Weight(k));
            }
            if (!ok) {
                ++m_skipped;
                continue;
            }
            dxf.writeSpline(dw, DL_SplineData(seg->Degree(), knot.Count(), n, 0, 4), attr);
            for (int k = 0; k < knot.Count(); ++k) dxf.writeKnot(dw, DL_KnotData(knot[k]));
            for (int k = 0; k < n; ++k) {
                Vec3<double> q;
                seg->CalcCp(q, k);
                dxf.writeControlPoint(dw, DL_ControlPointData(q.x, q.y, q.z, seg->Weight(k)));
                // dxflib leaves the weight out: arcs and circles would come back deformed.
                dw.dxfReal(41, seg->Weight(k));
            }
            ++m_splines;
        }
    }
    dw.sectionEnd();
    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
}

#include "library/dxf/DxfImport.h"

#include "library/dxf/CdxfBObj.h"
#include "objbase/GObj.h"

#include <dxflib/dl_codes.h>
#include <dxflib/dl_dxf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <locale>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DxfFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using DxfFile = std::unique_ptr<std::FILE, DxfFileCloser>;

// dxflib's line buffer: a line of the file is read in pieces of at most this many bytes less one.
constexpr std::size_t c_dxfLineBuffer = DL_DXF_MAXLINE;

// The counts dxflib reserves room by, per entity: the group of the count and the group each
// counted item begins with.
struct DxfReservingCount {
    char const* entity;
    int count;
    int item;
};
constexpr DxfReservingCount c_dxfReservingCounts[] = {
    {"LWPOLYLINE", 90, 10}, // vertices
    {"SPLINE", 72, 40},     // knots
    {"SPLINE", 73, 10},     // control points
    {"SPLINE", 74, 11},     // fit points
    {"LEADER", 76, 10},     // vertices
};

// The groups 10, 11 and 40 of the entity from the reader's position on, up to its end (the next
// group 0), counted once per entity.
struct DxfEntityItems {
    bool counted = false;
    long long n10 = 0, n11 = 0, n40 = 0;

    long long Of(int item) const { return item == 10 ? n10 : item == 11 ? n11 : n40; }
    void Count(DxfGroupReader ahead) {
        counted = true;
        int code = 0;
        std::string value;
        while (ahead.Next(code, value) && code != 0) {
            n10 += code == 10;
            n11 += code == 11;
            n40 += code == 40;
        }
    }
};

// The bytes with every reserving count above the number of its items lowered to that number, in
// out; false (out untouched) when no count needs it. Only the value lines of those counts
// change, so that dxflib reads the same groups from out as from the bytes.
bool DxfBoundCounts(char const* data, std::size_t size, std::string& out) {
    struct Patch {
        DxfGroupReader::Span line;
        std::string text;
    };
    std::vector<Patch> patches;
    DxfGroupReader reader(data, size);
    std::string entity;
    DxfEntityItems items;
    int code = 0;
    std::string value;
    while (reader.Next(code, value)) {
        if (code == 0) {
            entity = value;
            items = DxfEntityItems();
            continue;
        }
        for (DxfReservingCount const& r : c_dxfReservingCounts) {
            if (code != r.count || entity != r.entity) continue;
            // As dxflib reads the count. A negative one reserves nothing and keeps no item, but
            // the least int makes dxflib write through its empty list: it becomes 0.
            long long const asked = static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
            if (!items.counted) items.Count(reader);
            long long const held = items.Of(r.item);
            if (asked < 0 || asked > held)
                patches.push_back(Patch{reader.ValueLine(), std::to_string(asked < 0 ? 0 : held)});
            break;
        }
    }
    if (patches.empty()) return false;
    out.clear();
    out.reserve(size + 1);
    std::size_t at = 0;
    for (Patch const& p : patches) {
        out.append(data + at, p.line.begin - at);
        out += p.text;
        // A line cut at the buffer's room went on as the next line: it still does.
        if (p.line.cut) out += '\n';
        at = p.line.end;
    }
    out.append(data + at, size - at);
    return true;
}

// Reads every group of an open drawing into the receiver and finishes it, as DL_Dxf::in reads a
// file (dxflib hands the raw pairs on, polyface faces and elevations among them, only from its
// FILE reader): a fresh reader, numbers read under the classic locale.
bool DxfReadOpen(DxfFile const& f, CdxfBObj& rec) {
    if (f) {
        auto dxf = std::make_unique<DL_Dxf>();
        std::locale const old = std::locale::global(std::locale::classic());
        while (dxf->readDxfGroups(f.get(), &rec)) {
        }
        std::locale::global(old);
    }
    rec.Finish();
    return f != nullptr;
}

} // namespace

DxfGroupReader::DxfGroupReader(char const* data, std::size_t size)
    : m_data(data), m_size(data != nullptr ? size : 0) {}

bool DxfGroupReader::Line(std::string& text, bool stripBlanks, Span& span) {
    if (m_end) {
        text.clear();
        return false;
    }
    // fgets: up to the line feed or the buffer's room; past the last byte the end flag is set.
    char line[c_dxfLineBuffer];
    std::size_t const room = c_dxfLineBuffer - 1;
    std::size_t const left = m_size - m_pos;
    std::size_t const look = left < room ? left : room;
    char const* const from = m_data + m_pos;
    auto const* const feed =
        look > 0 ? static_cast<char const*>(std::memchr(from, '\n', look)) : nullptr;
    std::size_t const n = feed ? std::size_t(feed - from) + 1 : look;
    span = Span{m_pos, m_pos + (feed ? n - 1 : n), !feed && look == room};
    if (!feed && look < room) m_end = true;
    if (n > 0) std::memcpy(line, from, n);
    m_pos += n;
    line[n] = 0;
    // Nothing read, or a line that begins with a NUL byte: the text stays as it was.
    if (n == 0 || line[0] == 0) return true;
    char* begin = line;
    DL_Dxf::stripWhiteSpace(&begin, stripBlanks);
    text.assign(begin);
    return true;
}

bool DxfGroupReader::Next(int& code, std::string& value) {
    while (!m_end) {
        Span codeLine;
        if (!Line(m_code, true, codeLine) || !Line(m_value, false, m_valueLine)) continue;
        code = static_cast<int>(std::strtol(m_code.c_str(), nullptr, 10));
        value = m_value;
        return true;
    }
    return false;
}

bool DxfReadFile(char const* path, CdxfBObj& rec) {
    if (!path) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        rec.Finish();
        return false;
    }
    std::string const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DxfReadMemory(bytes.data(), bytes.size(), rec);
}

bool DxfReadMemory(char const* data, std::size_t size, CdxfBObj& rec) {
    std::string bounded;
    if (data && DxfBoundCounts(data, size, bounded)) {
        data = bounded.data();
        size = bounded.size();
    }
    // The bytes are read in place, through the same reader as a file: no file in between.
    static char empty = 0;
    char* const bytes = size > 0 && data != nullptr ? const_cast<char*>(data) : &empty;
    return DxfReadOpen(DxfFile(::fmemopen(bytes, bytes == &empty ? 0 : size, "r")), rec);
}

bool DxfReadStream(std::istream& in, CdxfBObj& rec) {
    if (!in.good()) {
        rec.Finish();
        return false;
    }
    std::string const bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DxfReadMemory(bytes.data(), bytes.size(), rec);
}

void DxfBuildGroups(CdxfBObj& rec, Elements& elems, Container<GObj>& groups, long long limit) {
    for (int i = 0; i < rec.m_lyrs.Length(); ++i) DxfAppend(groups, new GObj(elems));
    DxfBuildState state;
    state.m_report = &rec.m_report;
    state.m_limit = limit;
    for (int e = 0; e < rec.m_ents.Length(); ++e) {
        DxfEntity const* ent = rec.m_ents[e];
        if (!ent) continue;
        int const l = ent->m_lyr >= 0 && ent->m_lyr < rec.m_lyrs.Length() ? ent->m_lyr : 0;
        int const sketch = rec.m_lyrs.Length() > 0 ? rec.m_lyrs[l]->m_sketch : -1;
        ent->Build(groups, rec.m_blocks, DynamicArray<CSys<double> const*>(), sketch, &state);
    }
}

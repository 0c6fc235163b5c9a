#include "library/dxf/DxfImport.h"

#include "library/dxf/CdxfBObj.h"
#include "objects/GObj.h"

#include <dxflib/dl_dxf.h>

#include <cstdio>
#include <istream>
#include <iterator>
#include <locale>
#include <memory>
#include <string>

namespace {

struct DxfFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using DxfFile = std::unique_ptr<std::FILE, DxfFileCloser>;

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

bool DxfReadFile(char const* path, CdxfBObj& rec) {
    if (!path) return false;
    return DxfReadOpen(DxfFile(std::fopen(path, "rb")), rec);
}

bool DxfReadMemory(char const* data, std::size_t size, CdxfBObj& rec) {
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

#include "library/dxf/DxfImport.h"

#include "library/dxf/CdxfBObj.h"
#include "objects/GObj.h"

#include <dxflib/dl_dxf.h>

#include <cstdio>
#include <istream>
#include <locale>
#include <memory>

bool DxfReadFile(char const* path, CdxfBObj& rec) {
    if (!path) return false;
    auto dxf = std::make_unique<DL_Dxf>();
    bool const ok = dxf->in(path, &rec);
    rec.Finish();
    return ok;
}

bool DxfReadStream(std::istream& in, CdxfBObj& rec) {
    // dxflib passes the raw pairs on to the receiver (polyface faces, elevations) only from its
    // file reader: the stream goes through a temporary file, read as DL_Dxf::in reads a file.
    struct FileCloser {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    bool ok = false;
    if (in.good()) {
        std::unique_ptr<FILE, FileCloser> f(std::tmpfile());
        if (f) {
            char buf[65536];
            bool written = true;
            while (written && (in.read(buf, sizeof buf) || in.gcount() > 0))
                written = std::fwrite(buf, 1, std::size_t(in.gcount()), f.get()) ==
                          std::size_t(in.gcount());
            std::rewind(f.get());
            auto dxf = std::make_unique<DL_Dxf>();
            std::locale const old = std::locale::global(std::locale::classic());
            while (dxf->readDxfGroups(f.get(), &rec)) {
            }
            std::locale::global(old);
            ok = written;
        }
    }
    rec.Finish();
    return ok;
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

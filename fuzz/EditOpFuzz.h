#pragma once

// What the fuzz targets of the edit operations share: reading an operation's record by its class
// key (which must end cleanly, never stand past the data, and write bytes that read back the
// same), the registration of the cell classes they create, and the checks on a replay's result
// (the removal list names input elements only, the output's references name points of its own
// store and UV ranges inside its list, and the output's record reads back into the same bytes).

#include "FuzzCheck.h"

#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EditNurbs.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The element readers of curves and surfaces, and the operations' cell classes; once.
inline void RegisterEditOpFuzzCells() {
    static bool const s_registered = [] {
        bool const elems = RegisterNurbsCurveElem() && RegisterNurbsSurfaceElem() &&
                           RegisterBezierSurfaceElem() && RegisterFlatSurfaceElem();
        Cell::AllocCellTable();
        RegisterEditNurbsCells();
        return elems;
    }();
    (void)s_registered;
}

// The operation (or, for a key the registry makes a plain model for, the model) of class key
// `key` read from the bytes at `version`; null when the record does not read.
template <class T>
std::unique_ptr<Nurbs<T>> ReadEditOpRecord(unsigned long long key, std::uint8_t const* data,
                                           std::size_t size, double version) {
    MemBlock stream(1024);
    MemBlockW writer(stream);
    writer.WriteNextRaw(data, size);
    std::unique_ptr<Cell> cell(Cell::CreateBySKey(key));
    auto* in = dynamic_cast<Nurbs<T>*>(cell.get());
    Require(in != nullptr);
    cell.release();
    std::unique_ptr<Nurbs<T>> op(in);
    MemBlockR reader(stream);
    bool const ok = in->Import(reader, version);
    Require(reader.GetPos() <= stream.DataSize());
    if (!ok) return nullptr;
    Require(version <= in->DataVer());

    // The record as an operation writes it reads back into the same bytes.
    std::unique_ptr<Cell> other(Cell::CreateBySKey(key));
    auto* back = dynamic_cast<Nurbs<T>*>(other.get());
    Require(back != nullptr);
    RequireReadsBack(ExportedBytes(*in), *back, in->DataVer());
    return op;
}

// The entry of a target that replays operations read from their records. An input is a header
// of headerBytes bytes (read as Header(data): the operation, the form `isFloat` and the data
// `version`, and what the replay takes) and the record after it. An input shorter than its
// header, or whose header `takes` refuses, does nothing; otherwise the record is read in the
// header's form by the class key the target's OpKey<T>(h) gives and, when it reads, handed to the
// target's Replay<T>(op, h) (both found beside its Header).
template <class Header>
int EditOpFuzzOne(std::uint8_t const* data, std::size_t size, std::size_t headerBytes,
                  bool (*takes)(Header const&) = nullptr) {
    RegisterEditOpFuzzCells();
    if (size < headerBytes) return 0;
    Header const h(data);
    if (takes != nullptr && !takes(h)) return 0;
    auto run = [&]<class T>() {
        if (std::unique_ptr<Nurbs<T>> in =
                ReadEditOpRecord<T>(OpKey<T>(h), data + headerBytes, size - headerBytes, h.version))
            Replay<T>(*in, h);
    };
    if (h.isFloat)
        run.template operator()<float>();
    else
        run.template operator()<double>();
    return 0;
}

template <class T>
void CheckEditOpResult(Nurbs<T> const& in, DynamicArray<int> const* removed, Nurbs<T> const* out) {
    if (removed)
        for (int k = 0; k < removed->Length(); ++k)
            Require((*removed)[k] >= -1 && (*removed)[k] < in.m_elems.Length());
    if (!out) return;
    int const pnts = out->m_points.Length();
    int const uvs = out->m_points.m_uvs.Length();
    for (int k = 0; k < out->m_elems.Length(); ++k) {
        Element<T> const* e = out->m_elems[k];
        Require(e != nullptr);
        PntTopo t;
        do {
            ShaPRef<T, PRef<T> const> const sha = e->ShaPC(t);
            for (PRef<T> const* r : {sha.m_p, sha.m_twin}) {
                if (!r) continue;
                Require(r->m_pnt >= -1 && r->m_pnt < pnts);
                Require(!IsIntrUsed(r->m_uv) ||
                        static_cast<long long>(r->m_uv.start) + r->m_uv.count <= uvs);
            }
        } while (e->IterElemShaP(t));
    }
    Nurbs<T> back;
    RequireReadsBack(ExportedBytes(*out), back, Nurbs<T>::c_data_ver);
}

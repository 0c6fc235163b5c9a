// Reads the record of an operation cell of the NURBS tools (triangulation, quad slicing) by the
// operation's class key, then replays the operation over the model that record holds, with the
// modes the input chooses. Every read must end cleanly and never stand past the data; a record
// that reads must write bytes that read back the same. A replay must end, list only input
// elements for removal, and give an output whose references name only points of its own store
// and whose record reads back into the same bytes.

#include "FuzzCheck.h"

#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/SliceQuadNurbs.h"
#include "ntools/edit/TripleNurbs.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Layout of an input: two header bytes, then the record.
// - byte 0: bits 0-2 the operation (OpCell), bit 3 the float form, bit 7 data version
//   2018.4947 instead of 2020;
// - byte 1: the operation's switches: bit 0 the slicer's grid mode, bit 1 its horizontal mode,
//   bits 4-7 an index into c_op_tolerances for the operation's tolerance.
namespace {

enum OpCell : int {
    e_OpTriangulate = 0,
    e_OpSlice,
};

constexpr double c_op_tolerances[16] = {0,   1e-5, 1e-3, 0.1,    1, 10,   -1,   1e-12,
                                        0.5, 2,    1e6,  1e-300, 3, 0.01, 1e30, 0.25};

struct Header {
    int op = 0;
    bool isFloat = false;
    double version = 2020.0;
    unsigned flags = 0;
    double tol = 0;

    explicit Header(std::uint8_t const* d)
        : op(d[0] & 7), isFloat((d[0] & 8) != 0), version((d[0] & 0x80) != 0 ? 2018.4947 : 2020.0),
          flags(d[1]), tol(c_op_tolerances[d[1] >> 4]) {}
};

template <class T>
unsigned long long OpKey(int op) {
    return op == e_OpSlice ? SliceQuadNurbs<T>::c_skey : TripleNurbs<T>::c_skey;
}

// The checks on a replay's result: the removal list names input elements only, the output's
// references name points of its own store and UV ranges inside its list, and the output's
// record reads back into the same bytes.
template <class T>
void CheckResult(Nurbs<T> const& in, EditNurbs<T> const& op) {
    for (int k = 0; k < op.m_edit_elems.Length(); ++k)
        Require(op.m_edit_elems[k] >= -1 && op.m_edit_elems[k] < in.m_elems.Length());
    int const pnts = op.m_points.Length();
    int const uvs = op.m_points.m_uvs.Length();
    for (int k = 0; k < op.m_elems.Length(); ++k) {
        Element<T> const* e = op.m_elems[k];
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
    RequireReadsBack(ExportedBytes(op), back, Nurbs<T>::c_data_ver);
}

template <class T>
void Replay(Nurbs<T>& in, Header const& h) {
    in.AllocPntTopo();
    std::unique_ptr<Cell> made(Cell::CreateBySKey(OpKey<T>(h.op)));
    auto* op = dynamic_cast<EditNurbs<T>*>(made.get());
    Require(op != nullptr);
    op->m_tolerance = static_cast<T>(h.tol);
    if (auto* slice = dynamic_cast<SliceQuadNurbs<T>*>(op)) {
        slice->m_grid = (h.flags & 1) != 0;
        slice->m_horiz = (h.flags & 2) != 0;
    }
    op->Processing(in);
    op->Alloc();
    CheckResult(in, *op);
    // A second model handed over later does not replace the input.
    Nurbs<T> other;
    op->Processing(other);
    Require(op->InNurbs() == &in);
}

template <class T>
void Run(std::uint8_t const* data, std::size_t size, Header const& h) {
    MemBlock stream(1024);
    MemBlockW writer(stream);
    writer.WriteNextRaw(data, size);
    std::unique_ptr<Cell> cell(Cell::CreateBySKey(OpKey<T>(h.op)));
    auto* in = dynamic_cast<EditNurbs<T>*>(cell.get());
    Require(in != nullptr);
    MemBlockR reader(stream);
    bool const ok = in->Import(reader, h.version);
    Require(reader.GetPos() <= stream.DataSize());
    if (!ok) return;
    Require(h.version <= in->DataVer());

    std::unique_ptr<Cell> other(Cell::CreateBySKey(OpKey<T>(h.op)));
    auto* back = dynamic_cast<EditNurbs<T>*>(other.get());
    Require(back != nullptr);
    RequireReadsBack(ExportedBytes(*in), *back, in->DataVer());

    Replay<T>(*in, h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const s_registered = [] {
        bool const elems = RegisterNurbsCurveElem() && RegisterNurbsSurfaceElem() &&
                           RegisterBezierSurfaceElem() && RegisterFlatSurfaceElem();
        Cell::AllocCellTable();
        RegisterEditNurbsCells();
        return elems;
    }();
    (void)s_registered;
    if (size < 2) return 0;
    Header const h(data);
    if (h.op > e_OpSlice) return 0;
    if (h.isFloat)
        Run<float>(data + 2, size - 2, h);
    else
        Run<double>(data + 2, size - 2, h);
    return 0;
}

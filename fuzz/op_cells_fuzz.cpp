// Reads the record of an operation cell of the NURBS tools (triangulation, quad slicing) by the
// operation's class key, then replays the operation over the model that record holds, with the
// modes the input chooses. Every read must end cleanly and never stand past the data; a record
// that reads must write bytes that read back the same. A replay must end, list only input
// elements for removal, and give an output whose references name only points of its own store
// and whose record reads back into the same bytes.

#include "EditOpFuzz.h"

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
    CheckEditOpResult(in, &op->m_edit_elems, op->OutNurbs());
    // A second model handed over later does not replace the input.
    Nurbs<T> other;
    op->Processing(other);
    Require(op->InNurbs() == &in);
}

template <class T>
void Run(std::uint8_t const* data, std::size_t size, Header const& h) {
    if (std::unique_ptr<EditNurbs<T>> in =
            ReadEditOpRecord<T>(OpKey<T>(h.op), data, size, h.version))
        Replay<T>(*in, h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    RegisterEditOpFuzzCells();
    if (size < 2) return 0;
    Header const h(data);
    if (h.op > e_OpSlice) return 0;
    if (h.isFloat)
        Run<float>(data + 2, size - 2, h);
    else
        Run<double>(data + 2, size - 2, h);
    return 0;
}

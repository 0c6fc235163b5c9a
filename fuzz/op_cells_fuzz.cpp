// Reads the record of an operation cell of the NURBS tools (triangulation, quad slicing, profile
// sweep, engraver) by the operation's class key, then replays the operation over the model that
// record holds, with the modes the input chooses: the sweep with a square profile along every
// curve (or the selected edges), the engraver with a groove across the selected quads. Every read
// must end cleanly and never stand past the data; a record that reads must write bytes that read
// back the same. A replay must end, list only input elements for removal, and give an output whose
// references name only points of its own store and whose record reads back into the same bytes.

#include "EditOpFuzz.h"

#include "base/MemBlock.h"
#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EngraverNurbs.h"
#include "ntools/edit/ProfileNurbs.h"
#include "ntools/edit/ShapeNurbs.h"
#include "ntools/edit/SliceQuadNurbs.h"
#include "ntools/edit/TripleNurbs.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Layout of an input: two header bytes, then the record.
// - byte 0: bits 0-2 the operation (OpCell), bit 3 the float form, bit 7 data version
//   2018.4947 instead of 2020;
// - byte 1: the operation's switches: bit 0 the slicer's grid mode, bit 1 its horizontal mode;
//   for the sweep and the engraver bit 0 selects every edge, bit 1 turns caps off, bits 2-3
//   pick the ground axis or rail division (0, -1, 9, -9); bits 4-7 an index into
//   c_op_tolerances for the operation's tolerance (the sweep's end scale as well).
namespace {

enum OpCell : int {
    e_OpTriangulate = 0,
    e_OpSlice,
    e_OpProfile,
    e_OpEngrave,
};

constexpr int c_op_axes[4] = {0, -1, 9, -9};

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
unsigned long long OpKey(Header const& h) {
    switch (h.op) {
    case e_OpSlice:
        return SliceQuadNurbs<T>::c_skey;
    case e_OpProfile:
        return ProfileNurbs<T>::c_skey;
    case e_OpEngrave:
        return EngraverNurbs<T>::c_skey;
    default:
        return TripleNurbs<T>::c_skey;
    }
}

// The profiles and options the sweep and the engraver are fed.
template <class T>
struct Feed {
    Shape2dNurbs<T> square;
    Shape1dNurbs<T> groove;
    Shape1dOpt grooveOpt;
    ProfileOpt profOpt;
    EngraverOpt engrOpt;
    EtpsCell sel;

    Feed(Nurbs<T> const& in, Header const& h) {
        DynamicArray<int> ids;
        T const c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto const& q : c) ids.Add(square.m_points.AddPoint(Vec3<T>(q[0], q[1], T(0)), 4), 8);
        ids.Add(ids[0], 8);
        auto* loop = new NurbsCurve<T>(square.m_points, ids, false);
        loop->RefreshClosed();
        loop->m_elem_i = 0;
        square.m_elems.ReAllocNull(1);
        square.m_elems[0] = loop;
        T const g[5][2] = {
            {0, 0}, {T(0.25), T(-0.1)}, {T(0.5), T(-0.2)}, {T(0.75), T(-0.1)}, {1, 0}};
        for (auto const& q : g) groove.m_prof_pnts.Add(Vec3<T>(q[0], q[1], T(0)), 8);
        groove.RefreshProfBox();
        groove.m_opt = grooveOpt;
        int const axis = c_op_axes[(h.flags >> 2) & 3];
        bool const caps = (h.flags & 2) == 0;
        (void)OptSetSetInt(profOpt, ProfileOpt::e_GroundAxis, axis);
        (void)OptSetSetInt(profOpt, ProfileOpt::e_RailDiv, axis < 0 ? 0 : axis);
        (void)OptSetSetInt(profOpt, ProfileOpt::e_CapEnds, caps ? 1 : 0);
        (void)OptSetSetDbl(profOpt, ProfileOpt::e_ScaleEnd, h.tol);
        (void)OptSetSetInt(engrOpt, EngraverOpt::e_GroundPAxis, axis);
        (void)OptSetSetInt(engrOpt, EngraverOpt::e_SelAlign, (h.flags >> 2) & 1);
        (void)OptSetSetInt(engrOpt, EngraverOpt::e_SelRot90, axis);
        (void)OptSetSetInt(engrOpt, EngraverOpt::e_CapEnds, caps ? 1 : 0);
        if (h.flags & 1) in.CalcSEtp(sel.ValM());
    }
};

template <class T>
void Replay(Nurbs<T>& in, Header const& h) {
    in.AllocPntTopo();
    std::unique_ptr<Cell> made(Cell::CreateBySKey(OpKey<T>(h)));
    auto* op = dynamic_cast<EditNurbs<T>*>(made.get());
    Require(op != nullptr);
    op->m_tolerance = static_cast<T>(h.tol);
    if (auto* slice = dynamic_cast<SliceQuadNurbs<T>*>(op)) {
        slice->m_grid = (h.flags & 1) != 0;
        slice->m_horiz = (h.flags & 2) != 0;
    }
    Feed<T> const feed(in, h);
    if (h.op == e_OpProfile) {
        op->Processing(feed.square);
        op->Processing(feed.profOpt);
    } else if (h.op == e_OpEngrave) {
        op->Processing(feed.groove);
        op->Processing(feed.engrOpt);
    }
    if (h.op >= e_OpProfile) op->Processing(feed.sel);
    op->Processing(in);
    op->Alloc();
    CheckEditOpResult(in, &op->m_edit_elems, op->OutNurbs());
    // A second model handed over later does not replace the input; a model beyond the module's
    // range is no input at all, and the second becomes it then.
    Nurbs<T> other;
    op->Processing(other);
    Require(op->InNurbs() == (EditNurbs<T>::IsWithinRange(in) ? &in : &other));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    return EditOpFuzzOne<Header>(data, size, 2,
                                 [](Header const& h) { return h.op <= e_OpEngrave; });
}

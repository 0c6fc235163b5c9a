// Reads an edit operation's record by the operation's class key and replays the operation over
// the model that record holds: explode, intersect, join, the join's merge stage, divide, the
// edge-topology base, explode of the whole model and join by an element list, each with the
// selection, options, threshold and divide count the input chooses. Every read must end cleanly
// and never stand past the data; a record that reads must write bytes that read back the same.
// A replay must end, list only input elements for removal, and give an output whose references
// name only points of its own store and whose record reads back into the same bytes.

#include "EditOpFuzz.h"

#include "base/MemBlock.h"
#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/DivEdgNurbs.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/ExplodeNurbs.h"
#include "ntools/edit/IntersectNurbs.h"
#include "ntools/edit/JoinNurbs.h"
#include "ntools/edit/MergeNurbs.h"
#include "options/DivEdgOpt.h"
#include "options/ExplodeOpt.h"
#include "options/JoinOpt.h"
#include "options/OptSetTags.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Layout of an input: four header bytes, then the record.
// - byte 0: bits 0-2 the operation (EditOp), bit 3 the float form, bits 4-6 the selection
//   handed to it (EditSel), bit 7 data version 2018.4947 instead of 2020;
// - byte 1: the operation's option flags, bit k for tag k of its option set (a number tag takes
//   the threshold, the divide count tag the count);
// - byte 2: low four bits an index into c_thresholds, high four bits one into c_div_counts;
// - byte 3: which entries a subset takes (bit k: every entry whose index is k mod 8).
namespace {

enum EditOp : int {
    e_OpExplode = 0,
    e_OpIntersect,
    e_OpJoin,
    e_OpMerge, // the merge stage, built directly as the join builds it
    e_OpDivide,
    e_OpEtp,        // the edge-topology base
    e_OpExplodeAll, // explode of the whole model
    e_OpJoinElems,  // join by an element list
};

enum EditSel : int {
    e_SelNone = 0,
    e_SelAllEdges,
    e_SelEdges,
    e_SelElems,
    e_SelParams, // the subset of edges as an edge-parameter selection
    e_SelCurves, // every curve edge
    e_SelPnts,
    e_SelOriented, // the subset of edges with orientations
};

constexpr double c_thresholds[16] = {1e-5, 0, 1e-3, 0.1,    1, 10,   -1,   1e-12,
                                     0.5,  2, 1e6,  1e-300, 3, 0.01, 1e30, 0.25};
constexpr int c_div_counts[16] = {2, 1, 0, 3, 4, 7, -1, 16, 5, 10, 100, 4096, 4097, 2, 64, 8};

struct Header {
    int op = 0;
    bool isFloat = false;
    int sel = 0;
    double version = 2020.0;
    unsigned flags = 0;
    double thresh = 0;
    int divs = 0;
    unsigned subset = 0;

    explicit Header(std::uint8_t const* d)
        : op(d[0] & 7), isFloat((d[0] & 8) != 0), sel((d[0] >> 4) & 7),
          version((d[0] & 0x80) != 0 ? 2018.4947 : 2020.0), flags(d[1]),
          thresh(c_thresholds[d[2] & 15]), divs(c_div_counts[d[2] >> 4]), subset(d[3]) {}

    bool Takes(int index) const { return ((subset >> (index % 8)) & 1) != 0; }
    bool Flag(int tag) const { return ((flags >> tag) & 1) != 0; }
};

// Every tag of the set from the flags: an integer tag takes its bit, a number tag the
// threshold; `countTag` (when not -1) takes the divide count.
void FillOptions(HCell& opt, int tags, Header const& h, int countTag = -1) {
    for (int k = 0; k < tags; ++k) {
        if (k == countTag && OptSetSetInt(opt, k, h.divs)) continue;
        if (!OptSetSetInt(opt, k, h.Flag(k) ? 1 : 0)) (void)OptSetSetDbl(opt, k, h.thresh);
    }
}

// What the selection of the header hands to an operation, over the model read.
template <class T>
struct Selection {
    DynamicArray<SurfEtp> edges; // every form: the edges it stands for
    DArElemICell elems;          // e_SelElems
    DArPntICell pnts;            // e_SelPnts
    EtpParamSel<T> params;       // e_SelParams

    Selection(Nurbs<T> const& in, Header const& h) {
        DynamicArray<SurfEtp> all;
        in.CalcSEtp(all);
        switch (h.sel) {
        case e_SelNone:
            break;
        case e_SelAllEdges:
            edges = all;
            break;
        case e_SelElems:
            for (int k = 0; k < in.m_elems.Length(); ++k)
                if (h.Takes(k)) elems.ValM().Add(k, 8);
            in.CalcSEtp(edges, elems.Val());
            break;
        case e_SelCurves:
            EtpNurbs_CalcAllSEtpFnc(edges, in, f_ElemCurve);
            break;
        case e_SelPnts:
            for (int k = 0; k < in.m_points.Length(); ++k)
                if (h.Takes(k)) pnts.ValM().Add(k, 8);
            in.CalcPntsIncidSEtp(edges, pnts.Val());
            break;
        default: // the subsets of edges
            for (int k = 0; k < all.Length(); ++k) {
                if (!h.Takes(k)) continue;
                SurfEtp e = all[k];
                if (h.sel == e_SelOriented)
                    e.m_orient = h.Flag(k % 8) ? e_CwAcw::c_acw : e_CwAcw::c_cw;
                edges.Add(e, 8);
            }
            if (h.sel == e_SelParams) (void)params.AllocEtp(in, edges, static_cast<T>(h.thresh));
            break;
        }
    }
};

// An operation in its fed form, created by key and given its inputs as messages, then built.
template <class T>
std::unique_ptr<EditNurbs<T>> Fed(unsigned long long key, Nurbs<T> const& in, Cell const* opt,
                                  Cell const& sel, T tol) {
    std::unique_ptr<Cell> made(Cell::CreateBySKey(key));
    auto* op = dynamic_cast<EditNurbs<T>*>(made.get());
    Require(op != nullptr);
    made.release();
    std::unique_ptr<EditNurbs<T>> out(op);
    out->Processing(in);
    if (opt) out->Processing(*opt);
    out->Processing(sel);
    out->m_tolerance = tol;
    out->Alloc();
    return out;
}

template <class T>
unsigned long long OpKey(Header const& h) {
    switch (h.op) {
    case e_OpExplode:
    case e_OpExplodeAll:
        return ExplodeNurbs<T>::c_skey;
    case e_OpIntersect:
        return IntersectNurbs<T>::c_skey;
    case e_OpJoin:
    case e_OpJoinElems:
        return JoinNurbs<T>::c_skey;
    case e_OpDivide:
        return DivEdgNurbs<T>::c_skey;
    default: // the merge stage answers the edge-topology base's key
        return EtpNurbs<T>::c_skey;
    }
}

template <class T>
void CheckResult(Nurbs<T> const& in, DynamicArray<int> const* removed, Nurbs<T> const* out) {
    CheckEditOpResult(in, removed, out);
}

template <class T>
void CheckOp(Nurbs<T> const& in, EditNurbs<T> const& op) {
    CheckResult(in, &op.m_edit_elems, op.OutNurbs());
}

template <class T>
void CheckJoin(Nurbs<T> const& in, JoinNurbs<T> const& op) {
    CheckResult(in, op.FirstEditElems(), op.OutNurbs());
}

template <class T>
void Replay(Nurbs<T>& in, Header const& h) {
    in.AllocPntTopo();
    Selection<T> const sel(in, h);
    T const tol = static_cast<T>(h.thresh);
    unsigned long long const key = OpKey<T>(h);
    bool const fed = h.sel == e_SelParams;
    switch (h.op) {
    case e_OpExplode:
    case e_OpExplodeAll: {
        ExplodeOpt opt;
        FillOptions(opt, ExplodeOpt::c_tagCount, h);
        if (fed && h.op == e_OpExplode) {
            CheckOp(in, *Fed<T>(key, in, &opt, sel.params, tol));
        } else if (h.op == e_OpExplodeAll || h.sel == e_SelNone) {
            CheckOp(in, ExplodeNurbs<T>(in, opt, tol));
        } else if (h.sel == e_SelElems) {
            CheckOp(in, ExplodeNurbs<T>(in, sel.elems, opt, tol));
        } else {
            CheckOp(in, ExplodeNurbs<T>(in, sel.edges, opt, tol));
        }
        break;
    }
    case e_OpIntersect:
        if (fed)
            CheckOp(in, *Fed<T>(key, in, nullptr, sel.params, tol));
        else
            CheckOp(in, IntersectNurbs<T>(in, sel.edges, tol));
        break;
    case e_OpJoin:
    case e_OpJoinElems: {
        JoinOpt opt;
        FillOptions(opt, JoinOpt::c_tagCount, h);
        if (h.op == e_OpJoinElems) {
            DArElemICell elems;
            for (int k = 0; k < in.m_elems.Length(); ++k)
                if (h.sel != e_SelElems || h.Takes(k)) elems.ValM().Add(k, 8);
            CheckJoin(in, JoinNurbs<T>(in, elems, opt));
        } else if (h.sel == e_SelNone) {
            CheckJoin(in, JoinNurbs<T>(in, opt));
        } else if (h.sel == e_SelElems) {
            CheckJoin(in, JoinNurbs<T>(in, sel.elems, opt));
        } else if (h.sel == e_SelPnts) {
            CheckJoin(in, JoinNurbs<T>(in, sel.pnts, opt));
        } else if (fed) {
            EtpsCell edges;
            edges.ValM() = sel.edges;
            std::unique_ptr<EditNurbs<T>> op = Fed<T>(key, in, &opt, edges, tol);
            CheckJoin(in, dynamic_cast<JoinNurbs<T> const&>(*op));
        } else {
            CheckJoin(in, JoinNurbs<T>(in, sel.edges, opt));
        }
        break;
    }
    case e_OpMerge: {
        unsigned flags = f_MergePnt;
        if (h.Flag(JoinOpt::e_MergeCurSeg)) flags |= f_MergeCurSeg;
        if (h.Flag(JoinOpt::e_MergeSur)) flags |= f_MergeSur;
        // As a stage after another: every input element comes through.
        bool const later = h.Flag(JoinOpt::e_IntCur);
        if (h.sel == e_SelNone)
            CheckOp(in, MergeNurbs<T>(in, f_ElemNone, static_cast<f_MergeFlag>(flags), tol));
        else
            CheckOp(in, MergeNurbs<T>(in, sel.edges, static_cast<f_MergeFlag>(flags), tol, later));
        break;
    }
    case e_OpDivide: {
        DivEdgOpt opt;
        FillOptions(opt, DivEdgOpt::c_tagCount, h, DivEdgOpt::e_Count);
        if (fed)
            CheckOp(in, *Fed<T>(key, in, &opt, sel.params, tol));
        else if (h.sel == e_SelNone)
            CheckOp(in, DivEdgNurbs<T>(in, opt, tol));
        else if (h.sel == e_SelElems)
            CheckOp(in, DivEdgNurbs<T>(in, sel.elems, opt, tol));
        else
            CheckOp(in, DivEdgNurbs<T>(in, sel.edges, opt, tol));
        break;
    }
    default: { // e_OpEtp
        bool const replace = h.Flag(0);
        if (fed)
            CheckOp(in, *Fed<T>(key, in, nullptr, sel.params, tol));
        else if (h.sel == e_SelNone)
            CheckOp(in, EtpNurbs<T>(in, replace));
        else if (h.sel == e_SelElems)
            CheckOp(in, EtpNurbs<T>(in, sel.elems, replace));
        else
            CheckOp(in, EtpNurbs<T>(in, sel.edges, replace));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    return EditOpFuzzOne<Header>(data, size, 4);
}

// Replays every operation a regression-vault case can name that the older targets do not
// replay (refine, freeze, minimize, round edge and corner, curve and edge offset, flat, quad
// and terrain patch, patch to quad, road, the T booleans, the point boolean, topology, the
// point operations, soft edge, and the model classes the registry makes plain models for) over
// the model a record read by the operation's class key holds. Each is fed as a vault case feeds
// it (made by key, then its options, its selection and the model through Processing, then
// Alloc) or built by the constructor its tool uses, with the options, selection, mode, values
// and counts the input chooses. Every read must end cleanly and never stand past the data; a
// record that reads must write bytes that read back the same. A replay must end, list only
// input elements for removal, and give an output whose references name only points of its own
// store and whose record reads back into the same bytes; the operation's regression record and
// each cell it holds must read back the same too.
//
// Counts have a ceiling (c_max_points, c_max_elems, and the counts of c_counts capped by the
// model's size), so that a run stays in memory: the operations' own ceilings are what a user's
// typed count meets, and a replay is to find faults, not to build a million faces.

#include "EditOpFuzz.h"

#include "base/CSys.h"
#include "cell/ContainerCells.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/Nurbs.h"
#include "ntools/edit/AllSEtp.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/FlatPatchNurbs.h"
#include "ntools/edit/FreezeNurbs.h"
#include "ntools/edit/OffsetCurNurbs.h"
#include "ntools/edit/OffsetEdgNurbs.h"
#include "ntools/edit/OptimizeNurbs.h"
#include "ntools/edit/PntBoolNurbs.h"
#include "ntools/edit/PntNurbs.h"
#include "ntools/edit/Pt0ParamSel.h"
#include "ntools/edit/QuadPatchNurbs.h"
#include "ntools/edit/RefineNurbs.h"
#include "ntools/edit/RoadNurbs.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "ntools/edit/RoundEdgNurbs.h"
#include "ntools/edit/ShapeNurbs.h"
#include "ntools/edit/SoftNurbs.h"
#include "ntools/edit/TBoolNurbs.h"
#include "ntools/edit/TerrainPatchNurbs.h"
#include "ntools/edit/TopologyNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/FlatPatchOpt.h"
#include "options/FreezeOpt.h"
#include "options/OCurOpt.h"
#include "options/OEdgOpt.h"
#include "options/OptSetTags.h"
#include "options/OptimizeOpt.h"
#include "options/OptionSetCells.h"
#include "options/RCornOpt.h"
#include "options/REdgOpt.h"
#include "options/RefineOpt.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"
#include "options/SoftOpt.h"
#include "options/TerPatchOpt.h"
#include "options/TopologyOpt.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

// Layout of an input: five header bytes, then the record.
// - byte 0: bits 0-4 the operation (VaultOp), bit 5 the constructor form where the tool builds
//   the operation so (else the form a vault case runs), bit 6 the float form, bit 7 data
//   version 2018.4947 instead of 2020;
// - byte 1: option flags, bit k % 8 for integer tag k of the option set (nested sets take the
//   flags shifted by three);
// - byte 2: low four bits an index into c_numbers (number tag k takes the entry k * 5 further
//   on), high four bits one into c_counts;
// - byte 3: bits 0-2 the selection (SelKind), bits 3-7 the mode (a mode, axis or view tag, a
//   cut or boolean mode, the key of the plain-model entry);
// - byte 4: which entries a subset takes (bit k: every entry whose index is k mod 8).
namespace {

enum VaultOp : int {
    e_VOpRefine = 0,
    e_VOpFreeze,
    e_VOpMinimize,
    e_VOpRoundEdge,
    e_VOpRoundCorner,
    e_VOpCurveOffset,
    e_VOpEdgeOffset,
    e_VOpFlatPatch,
    e_VOpQuadToPatch,
    e_VOpPatchToQuad,
    e_VOpRoad,
    e_VOpTBoolInt,  // the curve intersection of the T booleans
    e_VOpTBoolAdd,  // their region booleans
    e_VOpTBoolBase, // their common base
    e_VOpPntBool,
    e_VOpTopology,
    e_VOpPnt,        // the point operations' base
    e_VOpPntOffset,  // the offset at points
    e_VOpPntExplode, // the explode at points
    e_VOpSoft,       // double only; named by a vault case as the edit operation
    e_VOpTerrain,    // double only; named by a vault case as the edit operation
    e_VOpPlainKey,   // a key the registry makes a plain model for, or a root
    e_VOpCount,
};

enum SelKind : int {
    e_VSelNone = 0, // the operation's default (the whole model)
    e_VSelAllEdges, // every edge
    e_VSelEdges,    // a subset of the edges
    e_VSelElems,    // a subset of the elements
    e_VSelPnts,     // a subset of the stored points
    e_VSelCurves,   // every curve edge
    e_VSelOriented, // a subset of the edges with orientations
    e_VSelShared,   // the edges two elements share (the pairs for soft edge)
};

// The model a replay takes at most: a larger record is read and written back, not replayed.
constexpr int c_max_points = 512;
constexpr int c_max_elems = 48;
// The work a count may ask for: a count n over a model of m elements is capped to
// n * n * m <= c_max_work (an operation that divides or grids by n in two directions).
constexpr long long c_max_work = 1 << 15;

constexpr double c_numbers[16] = {1e-5, 0, 1e-3, 0.1,    1, 10,   -1,   1e-12,
                                  0.5,  2, 1e6,  1e-300, 3, 0.01, 1e30, 0.25};
constexpr int c_counts[16] = {2, 1, 0, 3, 4, 7, -1, 16, 5, 10, 100, 513, 8, 2, 64, 1000000};

struct Header {
    int op = 0;
    bool ctor = false;
    bool isFloat = false;
    double version = 2020.0;
    unsigned flags = 0;
    int numIdx = 0;
    int count = 0;
    int sel = 0;
    int mode = 0;
    unsigned subset = 0;

    explicit Header(std::uint8_t const* d)
        : op(d[0] & 31), ctor((d[0] & 0x20) != 0), isFloat((d[0] & 0x40) != 0),
          version((d[0] & 0x80) != 0 ? 2018.4947 : 2020.0), flags(d[1]), numIdx(d[2] & 15),
          count(c_counts[d[2] >> 4]), sel(d[3] & 7), mode(d[3] >> 3), subset(d[4]) {}

    bool Takes(int index) const { return ((subset >> (index % 8)) & 1) != 0; }
    bool Flag(int k) const { return ((flags >> (k % 8)) & 1) != 0; }
    double Number(int k = 0) const { return c_numbers[(numIdx + 5 * k) & 15]; }
};

bool Takes(Header const& h) {
    return h.op < e_VOpCount && !(h.isFloat && (h.op == e_VOpSoft || h.op == e_VOpTerrain));
}

// The count of the header, capped by the work it would ask of the model.
template <class T>
int CappedCount(Header const& h, Nurbs<T> const& in) {
    long long const m = std::max(1, in.m_elems.Length());
    int n = h.count;
    while (n > 1 && static_cast<long long>(n) * n * m > c_max_work) n /= 2;
    return n;
}

// Every tag of the set from the header: the mode tag takes the mode, the count tag the capped
// count, another integer tag its flag, a number tag its number; a nested set is filled the
// same way with the flags shifted.
void FillSet(HCell& set, Header const& h, int count, int modeTag = -1, int countTag = -1,
             int depth = 0) {
    for (int k = 0; k < set.TagCount(); ++k) {
        if (k == modeTag && OptSetSetInt(set, k, h.mode)) continue;
        if (k == countTag && OptSetSetInt(set, k, count)) continue;
        if (OptSetSetInt(set, k, h.Flag(k + 3 * depth) ? 1 : 0)) continue;
        if (OptSetSetDbl(set, k, h.Number(k + depth))) continue;
        if (depth > 2 || !set.TagM(k).IsTag()) continue;
        if (auto* nested = dynamic_cast<HCell*>(set.TagM(k).GetDirt()))
            FillSet(*nested, h, count, -1, -1, depth + 1);
    }
}

// What the selection of the header hands to an operation, over the model read.
template <class T>
struct Selection {
    DynamicArray<SurfEtp> edges;  // the edges it stands for (every kind)
    DynamicArray<int> elems;      // e_VSelElems (every element otherwise)
    DynamicArray<int> pnts;       // e_VSelPnts (a subset otherwise)
    DynamicArray<ShEdg<T>> pairs; // the edge pairs of soft edge

    Selection(Nurbs<T> const& in, Header const& h) {
        DynamicArray<SurfEtp> all;
        in.CalcSEtp(all);
        for (int k = 0; k < in.m_elems.Length(); ++k)
            if (h.sel != e_VSelElems || h.Takes(k)) elems.Add(k, 8);
        for (int k = 0; k < in.m_points.Length(); ++k)
            if (h.Takes(k)) pnts.Add(k, 8);
        switch (h.sel) {
        case e_VSelNone:
        case e_VSelAllEdges:
            edges = all;
            break;
        case e_VSelElems:
            in.CalcSEtp(edges, elems);
            break;
        case e_VSelPnts:
            in.CalcPntsIncidSEtp(edges, pnts);
            break;
        case e_VSelCurves:
            EtpNurbs_CalcAllSEtpFnc(edges, in, f_ElemCurve);
            break;
        case e_VSelShared:
            SharedEdges(in, all, h);
            break;
        default: // the subsets of edges
            for (int k = 0; k < all.Length(); ++k) {
                if (!h.Takes(k)) continue;
                SurfEtp e = all[k];
                if (h.sel == e_VSelOriented)
                    e.m_orient = h.Flag(k) ? e_CwAcw::c_acw : e_CwAcw::c_cw;
                edges.Add(e, 8);
            }
            break;
        }
        // Soft edge takes pairs: the shared edges, or consecutive edges of the selection.
        if (pairs.Length() == 0)
            for (int k = 0; k + 1 < edges.Length(); k += 2) {
                ShEdg<T> p;
                p.m_edg[0] = edges[k];
                p.m_edg[1] = edges[k + 1];
                p.m_adj[0] = 1;
                p.m_adj[1] = h.Flag(k) ? 1 : 0;
                pairs.Add(p, 8);
            }
    }

    // The edges two elements share, found by the edge-topology base, each pair once.
    void SharedEdges(Nurbs<T> const& in, DynamicArray<SurfEtp> const& all, Header const& h) {
        if (in.m_points.m_topo.Length() == 0 || all.Length() == 0) return;
        EtpNurbs<T> etp(in, all, false);
        etp.AllocEtpShaEdg();
        DynamicArray<EdgTopo> first(etp.m_sha_count);
        for (int k = 0; k < etp.m_sha_count; ++k) first[k].m_elem = -1;
        for (int i = 0; i < etp.m_etps.Length(); ++i) {
            DynamicArray<ShaEtpI> const* t = etp.m_etps[i];
            if (t == nullptr) continue;
            for (int pos = 0; pos < t->Length(); ++pos) {
                int const s = (*t)[pos].m_sha;
                EdgTopo e;
                if (s < 0 || s >= etp.m_sha_count || !etp.EtpAtPos(e, i, pos)) continue;
                if (first[s].m_elem < 0) {
                    first[s] = e;
                    continue;
                }
                SurfEtp a;
                static_cast<EdgTopo&>(a) = first[s];
                SurfEtp b;
                static_cast<EdgTopo&>(b) = e;
                edges.Add(a, 8);
                edges.Add(b, 8);
                ShEdg<T> p;
                p.m_edg[0] = first[s];
                p.m_edg[1] = e;
                p.m_adj[0] = h.Flag(s) ? 0 : 1;
                p.m_adj[1] = 1;
                pairs.Add(p, 8);
                first[s].m_elem = -2; // paired: a third edge on it starts no pair
            }
        }
    }

    // The edges with `count` copies of the value along each, as the offset tools hand them.
    void ParamSel(EtpParamSel<T>& out, Nurbs<T> const& in, Header const& h) const {
        if (!out.AllocEtp(in, edges, static_cast<T>(h.Number(1)))) out.AllocEtp(in, {}, T(0));
    }
};

// The key a record is read by, and the operation it names.
template <class T>
unsigned long long PlainKey(Header const& h) {
    unsigned long long const keys[] = {
        EditNurbs<T>::c_skey,
        TransformNurbsKeys<T>::c_modify,
        TransformNurbsKeys<T>::c_move,
        TransformNurbsKeys<T>::c_rot,
        TransformNurbsKeys<T>::c_scale,
        TransformNurbsKeys<T>::c_drag,
        Shape2dNurbs<T>::c_skey,
        Shape1dNurbs<T>::c_skey,
        Nurbs<T>::c_skey,
    };
    return keys[h.mode % (sizeof keys / sizeof keys[0])];
}

template <class T>
unsigned long long OpKey(Header const& h) {
    switch (h.op) {
    case e_VOpRefine:
        return RefineNurbs<T>::c_skey;
    case e_VOpFreeze:
        return FreezeNurbs<T>::c_skey;
    case e_VOpMinimize:
        return OptimizeNurbs<T>::c_skey;
    case e_VOpRoundEdge:
        return RoundEdgNurbs<T>::c_skey;
    case e_VOpRoundCorner:
        return RoundCornNurbs<T>::c_skey;
    case e_VOpCurveOffset:
        return OffsetCurNurbs<T>::c_skey;
    case e_VOpEdgeOffset:
        return OffsetEdgNurbs<T>::c_skey;
    case e_VOpFlatPatch:
        return FlatPatchNurbs<T>::c_skey;
    case e_VOpQuadToPatch:
        return QuadToPatchNurbs<T>::c_skey;
    case e_VOpPatchToQuad:
        return PatchToQuadNurbs<T>::c_skey;
    case e_VOpRoad:
        return RoadNurbs<T>::c_skey;
    case e_VOpTBoolInt:
        return IntNurbs<T>::c_skey;
    case e_VOpTBoolAdd:
        return AddNurbs<T>::c_skey;
    case e_VOpTBoolBase:
        return TBoolNurbs<T>::c_skey;
    case e_VOpPntBool:
        return PntBoolNurbs<T>::c_skey;
    case e_VOpTopology:
        return TopologyNurbs<T>::c_skey;
    case e_VOpPnt:
        return PntNurbs<T>::c_skey;
    case e_VOpPntOffset:
        return OffsetPntNurbs<T>::c_skey;
    case e_VOpPntExplode:
        return ExplodePntNurbs<T>::c_skey;
    case e_VOpPlainKey:
        return PlainKey<T>(h);
    default: // soft edge and terrain patch keep the edit operation's key
        return EditNurbs<T>::c_skey;
    }
}

// The regression record of an operation and every cell it holds read back into the same bytes.
void CheckVault(VaultObj const* v) {
    if (v == nullptr) return;
    std::unique_ptr<VaultObj const> const owned(v);
    VaultObj back;
    RequireReadsBack(ExportedBytes(*v), back, VaultObj::c_data_ver);
    for (SObject<Cell> const& slot : v->m_cells) {
        Cell const* c = slot.m_obj;
        if (c == nullptr) continue;
        std::unique_ptr<Cell> other(Cell::CreateBySKey(c->CellSKey()));
        Require(other != nullptr);
        RequireReadsBack(ExportedBytes(*c), *other, c->DataVer());
    }
}

template <class T>
void Check(Nurbs<T> const& in, Nurbs<T> const& op) {
    auto const* edit = dynamic_cast<EditNurbs<T> const*>(&op);
    CheckEditOpResult(in, edit ? &edit->m_edit_elems : nullptr, edit ? edit->OutNurbs() : &op);
    CheckVault(op.Vault());
}

// An operation made by key and fed as a vault case feeds it: options, selection, model.
template <class T>
std::unique_ptr<Nurbs<T>> Fed(unsigned long long key, Nurbs<T> const& in, Cell const* opt,
                              Cell const* sel, T tol) {
    std::unique_ptr<Cell> made(Cell::CreateBySKey(key));
    auto* op = dynamic_cast<Nurbs<T>*>(made.get());
    Require(op != nullptr);
    made.release();
    std::unique_ptr<Nurbs<T>> out(op);
    out->m_tolerance = tol;
    if (opt) (void)out->Processing(*opt);
    if (sel) (void)out->Processing(*sel);
    (void)out->Processing(in);
    out->Alloc();
    return out;
}

template <class T>
void CheckFed(Nurbs<T> const& in, Header const& h, Cell const* opt, Cell const* sel, T tol) {
    std::unique_ptr<Nurbs<T>> const op = Fed<T>(OpKey<T>(h), in, opt, sel, tol);
    Check(in, *op);
}

// The refine data of the header: every edge adaptively, or per selected edge the parameters
// count / (n + 1) and the knot indexes the subset names.
template <class T>
void FillRefineData(RefineDataCell<T>& data, Nurbs<T> const& in, Selection<T> const& sel,
                    Header const& h, int count) {
    if (h.sel == e_VSelNone) {
        data.AllocAllEtp(in);
    } else {
        data.AllocSelEtp(in, sel.edges);
    }
    if (!h.Flag(7)) return; // adaptive: the operation computes the parameters
    int const n = std::clamp(count, 0, 16);
    data.m_params.Reset();
    data.m_knots.Reset();
    for (int g = 0; g < data.m_grps.Length(); ++g) {
        RefineEdg& grp = data.m_grps[g];
        grp.m_params = Interval{data.m_params.Length(), n};
        for (int k = 0; k < n; ++k) data.m_params.Add(static_cast<T>(T(k + 1) / T(n + 1)), 16);
        grp.m_knots = Interval{data.m_knots.Length(), 0};
        for (int k = 0; k < 8; ++k)
            if (h.Takes(k + g)) {
                data.m_knots.Add(k, 8);
                ++grp.m_knots.count;
            }
    }
}

template <class T>
void Replay(Nurbs<T>& in, Header const& h) {
    if (in.m_points.Length() > c_max_points || in.m_elems.Length() > c_max_elems) return;
    in.AllocPntTopo();
    Selection<T> const sel(in, h);
    T const tol = static_cast<T>(h.Number());
    int const count = CappedCount(h, in);
    EtpsCell edges;
    edges.ValM() = sel.edges;
    EtpParamSel<T> params;
    sel.ParamSel(params, in, h);
    DArPntICell pnts;
    pnts.ValM() = sel.pnts;
    Cell const* edgeSel = h.sel == e_VSelNone ? nullptr : &edges;
    switch (h.op) {
    case e_VOpRefine: {
        RefineOpt opt;
        FillSet(opt, h, count, RefineOpt::e_Mode);
        if (h.ctor) {
            RefineNurbs<T> const op(in, opt, tol);
            Check(in, op);
        } else {
            RefineDataCell<T> data;
            FillRefineData(data, in, sel, h, count);
            CheckFed<T>(in, h, &opt, &data, tol);
        }
        break;
    }
    case e_VOpFreeze: {
        FreezeOpt opt;
        FillSet(opt, h, count, FreezeOpt::e_Mode, FreezeOpt::e_Div);
        CheckFed<T>(in, h, &opt, nullptr, tol);
        break;
    }
    case e_VOpMinimize: {
        OptimizeOpt opt;
        FillSet(opt, h, count);
        if (h.ctor) {
            if (h.sel == e_VSelNone) {
                OptimizeNurbs<T> const op(in, opt, tol);
                Check(in, op);
            } else {
                OptimizeNurbs<T> const op(in, sel.edges, opt, tol);
                Check(in, op);
            }
        } else {
            CheckFed<T>(in, h, &opt, h.Flag(6) ? static_cast<Cell const*>(&params) : edgeSel, tol);
        }
        break;
    }
    case e_VOpRoundEdge: {
        REdgOpt opt;
        FillSet(opt, h, count);
        CheckFed<T>(in, h, &opt, &params, tol);
        break;
    }
    case e_VOpRoundCorner: {
        RCornOpt opt;
        FillSet(opt, h, count);
        Pt0ParamSel<T> corners;
        T const value = static_cast<T>(h.Number(1));
        if (h.sel == e_VSelNone) {
            corners.AllocCurCornAll(in, static_cast<T>(h.Number(2)), value);
        } else if (h.sel == e_VSelPnts) {
            corners.AllocCurCornPnt(in, sel.pnts, static_cast<T>(h.Number(2)), value);
        } else {
            // The corners at the starts of the selected edges, of curves and faces alike.
            for (int k = 0; k < sel.edges.Length(); ++k)
                corners.AddCorn(sel.edges[k].m_elem, sel.edges[k].m_ih, sel.edges[k].m_edg, value,
                                8);
            if (!h.Flag(7)) corners.SortRecs();
        }
        CheckFed<T>(in, h, &opt, &corners, tol);
        break;
    }
    case e_VOpCurveOffset: {
        OCurOpt opt;
        FillSet(opt, h, count, OCurOpt::e_Axis);
        CheckFed<T>(in, h, &opt, &params, tol);
        break;
    }
    case e_VOpEdgeOffset: {
        OEdgOpt opt;
        FillSet(opt, h, count, OEdgOpt::e_Side);
        CheckFed<T>(in, h, &opt, &params, tol);
        break;
    }
    case e_VOpFlatPatch: {
        FlatPatchOpt opt;
        FillSet(opt, h, count, FlatPatchOpt::e_Axis);
        CheckFed<T>(in, h, &opt, edgeSel, tol);
        break;
    }
    case e_VOpQuadToPatch:
        if (h.ctor) {
            QuadToPatchNurbs<T> const op(in);
            Check(in, op);
        } else {
            CheckFed<T>(in, h, nullptr, nullptr, tol);
        }
        break;
    case e_VOpPatchToQuad:
        if (h.ctor) {
            PatchToQuadNurbs<T> const op(in);
            Check(in, op);
        } else {
            CheckFed<T>(in, h, nullptr, nullptr, tol);
        }
        break;
    case e_VOpRoad: {
        // The mode: the geometry type (mode % 4) and the axis (mode / 4).
        RoadOpt opt;
        FillSet(opt, h, count);
        (void)OptSetSetInt(opt, RoadOpt::e_GeomType, h.mode % 4);
        (void)OptSetSetInt(opt, RoadOpt::e_Axis, h.mode / 4);
        if (auto* lanes = dynamic_cast<RoadLanesCell*>(opt.TagM(RoadOpt::e_RoadLanes).GetDirt()))
            for (int k = 0; k < lanes->Val().Length(); ++k)
                if (RoadLane* l = lanes->ValM()[k]) {
                    l->m_count = h.Takes(k) ? count : 1;
                    l->m_side = h.Number(k);
                }
        RoadEtpParamSel<T> road;
        road.m_sel.Copy(params);
        CheckFed<T>(in, h, &opt, &road, tol);
        break;
    }
    case e_VOpTBoolInt:
    case e_VOpTBoolAdd:
    case e_VOpTBoolBase: {
        if (!h.ctor) {
            CheckFed<T>(in, h, nullptr, nullptr, tol);
            break;
        }
        auto const axis = static_cast<e_PAxis>(h.mode % 8);
        if (h.op == e_VOpTBoolInt) {
            IntNurbs<T> const op(in, sel.elems, static_cast<e_IntCutMode>(h.mode % 3 - 1), axis,
                                 tol);
            Check(in, op);
        } else if (h.op == e_VOpTBoolAdd) {
            // The work plane of one of the views, turned about its normal by the mode.
            Vec3<T> x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
            if (h.mode & 8) std::swap(x, z);
            if (h.mode & 16) std::swap(y, z);
            AddNurbs<T> const op(in, sel.elems, static_cast<e_AddSubMode>(h.mode % 4 - 1),
                                 CSys<T>(x, y, z, Vec3<T>(0, 0, 0)), tol);
            Check(in, op);
        } else {
            TBoolNurbs<T> op(in, sel.elems);
            op.Alloc();
            Check(in, op);
        }
        break;
    }
    case e_VOpPntBool: {
        if (!h.ctor) {
            CheckFed<T>(in, h, nullptr, nullptr, tol);
            break;
        }
        // A pick per selected edge, at a parameter between 0 and 1 (or past it).
        Container<GeomPick<T>> picks;
        for (int k = 0; k < sel.edges.Length(); ++k) {
            T const t = static_cast<T>(h.Flag(k) ? h.Number(k) : T(k % 5) / T(4));
            GeomPick<T>* p = new CurPick<T>(sel.edges[k].m_elem, sel.edges[k].m_edg, -1, t);
            picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity, p, 8);
        }
        PntBoolNurbs<T> const op(in, picks, static_cast<e_PntBoolMode>(h.mode % 4 - 1), tol);
        Check(in, op);
        break;
    }
    case e_VOpTopology: {
        TopologyOpt opt;
        FillSet(opt, h, count, TopologyOpt::e_Mode);
        std::unique_ptr<Nurbs<T>> const op = Fed<T>(OpKey<T>(h), in, &opt, nullptr, tol);
        Check(in, *op);
        // The marks name elements of the input.
        auto const* marks = dynamic_cast<DArPtCell const*>(op->SelOutCellP());
        Require(marks != nullptr);
        for (int k = 0; k < marks->Val().Length(); ++k)
            Require(marks->Val()[k].m_elem >= 0 && marks->Val()[k].m_elem < in.m_elems.Length());
        break;
    }
    case e_VOpPnt:
        CheckFed<T>(in, h, nullptr, &pnts, tol);
        break;
    case e_VOpPntOffset: {
        OCurOpt opt;
        FillSet(opt, h, count, OCurOpt::e_Axis);
        CheckFed<T>(in, h, &opt, &pnts, tol);
        break;
    }
    case e_VOpPntExplode:
        if (h.ctor) {
            ExplodePntNurbs<T> const op(in, pnts, tol);
            Check(in, op);
        } else {
            CheckFed<T>(in, h, nullptr, &pnts, tol);
        }
        break;
    case e_VOpSoft:
        if constexpr (std::is_same_v<T, double>) {
            SoftOpt opt;
            FillSet(opt, h, count);
            SoftNurbs<T> const op(in, sel.pairs, opt);
            Check(in, op);
        }
        break;
    case e_VOpTerrain:
        if constexpr (std::is_same_v<T, double>) {
            // The projection mode from flag 0 (0: points), the view from the mode.
            TerPatchOpt opt;
            FillSet(opt, h, count, -1, TerPatchOpt::e_CountU);
            (void)OptSetSetInt(opt, TerPatchOpt::e_CountV, h.Flag(5) ? count : 3);
            TerrainPatchNurbs<T> const op(in, h.mode % 8 - (h.Flag(6) ? 8 : 0), opt, tol, 1);
            Check(in, op);
        }
        break;
    default: // a plain model or a root, made by key and fed the model
        CheckFed<T>(in, h, nullptr, edgeSel, tol);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const s_cells = [] {
        RegisterEditOpFuzzCells();
        RegisterKernelCells();
        RegisterOptionSetCells();
        return true;
    }();
    Require(s_cells);
    return EditOpFuzzOne<Header>(data, size, 5, &Takes);
}

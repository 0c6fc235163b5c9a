// Services of a finished patch grid along its four grid edges: patch access, outer welds,
// boundary export, row knots, side flags and removal, and the iso lines across an edge.

#include "base/Sort.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/PRef.h"
#include "geom/offset/EdgRail.h"
#include "geom/offset/GOSur.h"
#include "geom/offset/OEdge.h"
#include "geom/surface/GridSurface.h"

namespace {

// A null item is dropped, so a failed copy adds no null entry to the list. MoveItemToCont returns
// the item array to use from then on, which is why the result is stored back.
template <class X>
void AppendOwned(Container<X>& c, X* item, int step) {
    if (item == nullptr) return;
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

} // namespace

// A negative result covers two cases: the arguments name no cell, or the cell is a hole, which
// AllocSurOut marks with -1. Callers treat both alike.
template <class T>
int GOSur<T>::CellAt(int e, int j) const {
    if (e < 0 || e > 3 || SurOutGrid.CountU() == 0 || SurOutGrid.CountV() == 0) return -1;
    int const n =
        GridAcwEdgLength(SurOutGrid.CountU(), SurOutGrid.CountV(), static_cast<e_AcwEdg4>(e));
    if (j < 0 || j >= n) return -1;
    return *SurOutGrid.EdgUVPnt(static_cast<e_AcwEdg4>(e), j, 0);
}

// One hole along the edge makes the result 0: cells 4, -1, 6 give 0, while 4, 5, 6 give 3. The
// index alone is tested, so a cell whose patch RemoveSideSurf deleted still counts.
template <class T>
int GOSur<T>::CalcSurfOut_EdgSegCount(int e) const {
    if (e < 0 || e > 3 || SurOutGrid.CountU() == 0 || SurOutGrid.CountV() == 0) return 0;
    int const n =
        GridAcwEdgLength(SurOutGrid.CountU(), SurOutGrid.CountV(), static_cast<e_AcwEdg4>(e));
    for (int j = 0; j < n; ++j)
        if (CellAt(e, j) < 0) return 0;
    return n;
}

// n must be the cell count of edge e, because direction 0 mirrors the position with it: for n = 4,
// j = 0 reads cell 3. A missing patch gives 0 points.
template <class T>
int GOSur<T>::CalcSurfOut_EdgSegPntCount(Container<Element<T>> const& outElems, int e, int j, int n,
                                         e_CwAcw const& dir) const {
    int const cell = CellAt(e, dir.m_value != 0 ? j : n - 1 - j);
    GridSurface<T> const* p = PatchC(outElems, cell);
    if (p == nullptr) return 0;
    return p->EdgPntCount(EdgTopo{cell, 0, e});
}

// Direction 0 mirrors both the cell and the point within it, so rising j and k walk the whole edge
// backwards without a jump. With n = 3 and m = 5, j = 0 and k = 0 lead to cell 2, point 4. The
// pointer refers into the patch and must not outlive it.
template <class T>
PRef<T>* GOSur<T>::CalcSurfOut_EdgSegPM(Container<Element<T>>& outElems, int e, int j, int n, int k,
                                        e_CwAcw const& dir) const {
    int const cell = CellAt(e, dir.m_value != 0 ? j : n - 1 - j);
    GridSurface<T>* p = PatchM(outElems, cell);
    if (p == nullptr) return nullptr;
    int const m = p->EdgPntCount(EdgTopo{cell, 0, e});
    int const idx = dir.m_value == 1 ? k : m - 1 - k;
    if (idx < 0 || idx >= m) return nullptr;
    PntTopo t;
    p->CalcPT(t, -1, 0, e, idx);
    return &p->PM(t);
}

// m_elem of a and b picks records in srcs, not patches in outElems. Each side is walked in its own
// orientation, so equal j and k are taken as the same place on the common edge. A source that is
// no GOSur or a different cell count gives false; two edges that both count 0 give true.
template <class T>
bool GOSur<T>::WeldSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& outElems,
                                  Container<SrcShaElem<T>> const& srcs, SurfEtp const& a,
                                  SurfEtp const& b) {
    auto rec = [&srcs](int i) -> GOSur const* {
        if (i < 0 || i >= srcs.Length() || srcs[i] == nullptr) return nullptr;
        return dynamic_cast<GOSur const*>(srcs[i]);
    };
    GOSur const* ga = rec(a.m_elem);
    GOSur const* gb = rec(b.m_elem);
    if (ga == nullptr || gb == nullptr) return false;
    int const na = ga->CalcSurfOut_EdgSegCount(a.m_edg);
    int const nb = gb->CalcSurfOut_EdgSegCount(b.m_edg);
    if (na != nb) return false;
    for (int j = 0; j < na; ++j) {
        int const ca = ga->CalcSurfOut_EdgSegPntCount(outElems, a.m_edg, j, na, a.m_orient);
        int const cb = gb->CalcSurfOut_EdgSegPntCount(outElems, b.m_edg, j, nb, b.m_orient);
        // Points are paired by number, so a cell pair with different counts is passed over and the
        // walk goes on. The return value does not report it.
        if (ca != cb) continue;
        for (int k = 0; k < ca; ++k) {
            PRef<T>* pa = ga->CalcSurfOut_EdgSegPM(outElems, a.m_edg, j, na, k, a.m_orient);
            PRef<T>* pb = gb->CalcSurfOut_EdgSegPM(outElems, b.m_edg, j, nb, k, b.m_orient);
            if (pa != nullptr && pb != nullptr) PRef<T>::WeldNew(cnt, *pa, *pb);
        }
    }
    return true;
}

// Gives a new point index to the references on the edge that still hold -1. References that
// already have a point keep it, so points shared earlier stay shared.
template <class T>
void GOSur<T>::RefreshNoPntSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& outElems,
                                          SurfEtp const& a) const {
    int const e = a.m_edg;
    int const n = CalcSurfOut_EdgSegCount(e);
    for (int j = 0; j < n; ++j) {
        int const cell = CellAt(e, j);
        GridSurface<T>* p = PatchM(outElems, cell);
        if (p == nullptr) continue;
        int const m = p->EdgPntCount(EdgTopo{cell, 0, e});
        for (int k = 0; k < m; ++k) {
            PntTopo t;
            p->CalcPT(t, -1, 0, e, k);
            PRef<T>& r = p->PM(t);
            if (r.m_pnt != -1) continue;
            int const idx = cnt.Next();
            r.m_pnt = idx;
            if (idx >= 0) r.m_refresh = 3;
        }
    }
}

// The old content of segs is dropped first, so an edge with a hole leaves an empty list. Cells
// without a patch or segment are skipped, so a position in segs need not equal j.
template <class T>
void GOSur<T>::ExportSurfOutOuterEdg(Container<BaseSegment<T>>& segs,
                                     Container<Element<T>> const& outElems,
                                     SurfEtp const& a) const {
    segs.Reset();
    int const e = a.m_edg;
    int const n = CalcSurfOut_EdgSegCount(e);
    if (n <= 0) return;
    segs.ReAllocMem(n);
    for (int j = 0; j < n; ++j) {
        int const cell = CellAt(e, a.m_orient.m_value != 0 ? j : n - 1 - j);
        GridSurface<T> const* p = PatchC(outElems, cell);
        if (p == nullptr) continue;
        BaseSegment<T>* s = p->CalcEtpSeg(EdgTopo{cell, 0, e});
        if (s == nullptr) continue;
        // Direction 0 has already reversed the order of the cells. The segments must be turned as
        // well, or the pieces would not join end to start.
        if (a.m_orient.m_value != 1) s->Reverse();
        AppendOwned(segs, s, n);
    }
}

// Collects the cells that share their knots along edge ref.m_sha at place j: a grid column for
// even edges, a grid row for odd ones. They come in rising grid order whatever c is. Holes are
// included as -1, and the callers skip them through PatchC and PatchM.
template <class T>
void GOSur<T>::RowCells(DynamicArray<int>& cells, int& c, FwdEdgI const& ref, int j) const {
    cells.Reset();
    // Here m_sha is a grid edge from 0 to 3, while CalcSideSurfFlag uses the field as an index
    // into the shared edges.
    int const e = ref.m_sha;
    c = 0;
    if (e < 0 || e > 3) return;
    // c == 1 means that j counts from the far end. Flag 0 on edge 2 with m_rev 1 goes 0, 1, 0, so
    // j = 0 stays at 0. With m_rev 0 it ends at 1, and for 4 cells j = 0 becomes 3.
    c = FlagAt(e);
    if (ref.m_rev == 1) c = 1 - c;
    if (e >= 2) c = 1 - c;
    int const cols = SurOutGrid.CountU();
    int const rows = SurOutGrid.CountV();
    int const n = e % 2 == 0 ? cols : rows;
    int const i = c == 1 ? n - 1 - j : j;
    if (i < 0 || i >= n) return;
    if (e % 2 == 1) {
        for (int x = 0; x < cols; ++x) cells.Add(SurOutGrid[x][i], cols);
    } else {
        for (int y = 0; y < rows; ++y) cells.Add(SurOutGrid[i][y], rows);
    }
}

// Appends without clearing knots, so several calls can gather rows into one list. Reversal touches
// the copy alone; the knots of the patch stay as they are.
template <class T>
void GOSur<T>::ExportRowSurfOutKnots(Container<BKnot<T>>& knots,
                                     Container<Element<T>> const& outElems, FwdEdgI const& ref,
                                     int j) const {
    DynamicArray<int> cells;
    int c = 0;
    RowCells(cells, c, ref, j);
    bool const alongV = ref.m_sha % 2 == 1;
    for (int k = 0; k < cells.Length(); ++k) {
        GridSurface<T> const* p = PatchC(outElems, cells[k]);
        if (p == nullptr) continue;
        auto* kv = new BKnot<T>(alongV ? p->m_knot_v : p->m_knot_u);
        if (c == 1) kv->Reverse();
        AppendOwned(knots, kv, cells.Length());
    }
}

// Counterpart of ExportRowSurfOutKnots: the same ref and j give the same cells and the same c, so
// a vector in the exported direction is turned back to the grid's direction. The patches found in
// the row are all refined with that one vector.
template <class T>
void GOSur<T>::ImportRowSurfOutKnotRefine(Container<Element<T>>& outElems, BKnot<T> const& knot,
                                          FwdEdgI const& ref, int j) const {
    DynamicArray<int> cells;
    int c = 0;
    RowCells(cells, c, ref, j);
    if (cells.Length() == 0) return;
    BKnot<T> kv(knot);
    if (c == 1) kv.Reverse();
    bool const alongV = ref.m_sha % 2 == 1;
    for (int k = 0; k < cells.Length(); ++k) {
        GridSurface<T>* p = PatchM(outElems, cells[k]);
        if (p == nullptr) continue;
        if (alongV)
            p->RefineV(kv);
        else
            p->RefineU(kv);
    }
}

// Bit e stands for grid edge e: nonzero offsets on edges 1 and 3 give 2 + 8 = 10. One nonzero
// value in the run is enough. An edge without usable offsets leaves its bit at 0.
template <class T>
std::int32_t GOSur<T>::CalcSideSurfFlag(Container<ShaEdg<T>> const& edges) const {
    std::int32_t flags = 0;
    for (int e = 0; e < 4 && e < this->m_edgs.Length(); ++e) {
        FwdEdgI const f = this->m_edgs[e];
        if (!f.IsSha() || f.m_sha >= edges.Length()) continue;
        auto const* oe = dynamic_cast<OEdge<T> const*>(edges[f.m_sha]);
        if (oe == nullptr || oe->OffsetVal == nullptr) continue;
        Interval const run = f.m_rev == 1 ? oe->OffsetIntrNeg : oe->OffsetIntrPos;
        DynamicArray<T> const& vals = *oe->OffsetVal;
        // The end is tested by subtraction, so start + count cannot overflow. With 5 values, start
        // 3 and count 3 give 3 > 2, and the edge is skipped.
        if (run.start < 0 || run.count <= 0 || run.start > vals.Length() - run.count) continue;
        for (int k = 0; k < run.count; ++k) {
            T const v = vals[run.start + k];
            if (!(v == T(0))) {
                flags |= std::int32_t(1) << e;
                break;
            }
        }
    }
    return flags;
}

// Slots are set to null instead of being closed up, because the grids name patches by their index
// in outElems. In a full 3 by 3 grid, flags 10 clear the columns at edges 1 and 3 and leave the
// middle one.
template <class T>
void GOSur<T>::RemoveSideSurf(Container<Element<T>>& outElems, Container<ShaEdg<T>> const& edges) {
    SideFlags = CalcSideSurfFlag(edges);
    if (SurOutGrid.CountU() == 0 || SurOutGrid.CountV() == 0) return;
    for (int e = 0; e < 4; ++e) {
        if ((SideFlags & (std::int32_t(1) << e)) == 0) continue;
        int const n =
            GridAcwEdgLength(SurOutGrid.CountU(), SurOutGrid.CountV(), static_cast<e_AcwEdg4>(e));
        for (int j = 0; j < n; ++j) {
            int const i = CellAt(e, j);
            // A corner cell lies on two edges. When both are flagged, the second visit finds null
            // here and does not delete again.
            if (i < 0 || i >= outElems.Length() || outElems[i] == nullptr) continue;
            delete outElems[i];
            outElems[i] = nullptr;
        }
    }
}

template <class T>
void GOSur<T>::RemoveSideSurf(Container<Element<T>>& outElems, Container<SrcShaElem<T>>& srcs,
                              Container<ShaEdg<T>> const& edges) {
    for (int i = 0; i < srcs.Length(); ++i) {
        if (srcs[i] == nullptr || !srcs[i]->IsGridSur()) continue;
        if (auto* g = dynamic_cast<GOSur*>(srcs[i])) g->RemoveSideSurf(outElems, edges);
    }
}

// Appends copies of the iso lines that cross the edge and returns their place in segs. A wrong
// edge gives {-1, 0}; no lines or an edge curve without points gives the current end with count 0.
template <class T>
Interval GOSur<T>::CalcREdgIsoSeg(Container<BaseSegment<T>>& segs, SurfEtp const& a,
                                  BaseSegment<T> const& edgeSeg, bool left) const {
    int const e = a.m_edg;
    if (e < 0 || e > 3) return Interval{-1, 0};
    Container<BaseSegment<T>> const& lines = e % 2 == 0 ? IsoSegV : IsoSegU;
    int const before = segs.Length();
    int const c = edgeSeg.Count();
    int const t = edgeSeg.TpCount();
    int const count = lines.Length();
    if (t <= 0 || count <= 0) return Interval{before, 0};
    // Line number from the start (j) or from the end (c - 1 - j), and whether it is reversed.
    static constexpr bool c_fromEnd[2][4] = {{true, true, false, false},  // right
                                             {false, false, true, true}}; // left
    // The left row is the exact opposite of the right row in both tables, so a change in one row
    // needs the matching change in the other.
    static constexpr bool c_rev[2][4] = {{true, false, false, true}, {false, true, true, false}};
    int const side = left ? 1 : 0;
    segs.ReAllocMem(before + count);
    for (int j = 0; j < count; ++j) {
        int num = c_fromEnd[side][e] ? c - 1 - j : j;
        // The % operator keeps the sign, so t is added before the second %. With c = 3, t = 3 and
        // j = 4, the number -2 becomes 1.
        num = ((num % t) + t) % t;
        if (num >= count || lines[num] == nullptr) continue;
        BaseSegment<T>* copy = lines[num]->Clone();
        if (copy == nullptr) continue;
        if (c_rev[side][e]) copy->Reverse();
        AppendOwned(segs, copy, count);
    }
    return Interval{before, segs.Length() - before};
}

template <class T>
Interval GOSur<T>::CalcREdgIsoSegLeft(Container<BaseSegment<T>>& segs, SurfEtp const& a,
                                      BaseSegment<T> const& edgeSeg) const {
    return CalcREdgIsoSeg(segs, a, edgeSeg, true);
}

template <class T>
Interval GOSur<T>::CalcREdgIsoSegRight(Container<BaseSegment<T>>& segs, SurfEtp const& a,
                                       BaseSegment<T> const& edgeSeg) const {
    return CalcREdgIsoSeg(segs, a, edgeSeg, false);
}

// Appends to segs and rails in step, and SegI links a rail to its segment. Missing patches are
// skipped, so true means that the grid is wide enough, not that a rail was added.
template <class T>
bool GOSur<T>::CalcRailSeg(Container<BaseSegment<T>>& segs, DynamicArray<EdgRail<T>>& rails,
                           Container<Element<T>> const& outElems, SurfEtp const& a) const {
    int const e = a.m_edg;
    if (e < 0 || e > 3) return false;
    int const cols = SurOutGrid.CountU();
    int const rows = SurOutGrid.CountV();
    // A rail is the inner side of the strip along the edge: the grid needs a second cell
    // across the edge.
    if ((e % 2 == 1 ? cols : rows) < 2) return false;
    int const dir = a.m_orient.m_value == 1 ? 1 : 0;
    int const n = GridAcwEdgLength(cols, rows, static_cast<e_AcwEdg4>(e));
    for (int i = 0; i < n; ++i) {
        int const p = *SurOutGrid.EdgUVPnt(static_cast<e_AcwEdg4>(e), dir == 1 ? i : n - 1 - i, 0);
        GridSurface<T> const* patch = PatchC(outElems, p);
        if (patch == nullptr) continue;
        SurfEtp ref;
        ref.m_elem = p;
        ref.m_ih = 0;
        ref.m_edg = (e + 2) % 4;
        // Opposite sides of a counterclockwise ring run against each other, so the orientation is
        // swapped to keep the direction of a. Edge 1 with orientation 1 becomes edge 3 with 0.
        ref.m_orient = dir == 1 ? 0 : 1;
        BaseSegment<T>* seg = patch->CalcSEtpSeg(ref);
        if (seg == nullptr) continue;
        int const at = segs.Length();
        AppendOwned(segs, seg, n);
        EdgRail<T> rail;
        rail.SegI = at;
        rail.Etp = ref;
        rail.ElemType = static_cast<std::int32_t>(patch->Type());
        rail.IsFlat = false;
        rails.Add(rail, n);
    }
    return true;
}

// The class is instanced in GOSur.cpp; the members defined here are instanced here.
#define GOSUR_EDGE_INSTANCE(T)                                                                     \
    template int GOSur<T>::CellAt(int, int) const;                                                 \
    template int GOSur<T>::CalcSurfOut_EdgSegCount(int) const;                                     \
    template int GOSur<T>::CalcSurfOut_EdgSegPntCount(Container<Element<T>> const&, int, int, int, \
                                                      e_CwAcw const&) const;                       \
    template PRef<T>* GOSur<T>::CalcSurfOut_EdgSegPM(Container<Element<T>>&, int, int, int, int,   \
                                                     e_CwAcw const&) const;                        \
    template bool GOSur<T>::WeldSurOutOuterEdg(NewPntCnt&, Container<Element<T>>&,                 \
                                               Container<SrcShaElem<T>> const&, SurfEtp const&,    \
                                               SurfEtp const&);                                    \
    template void GOSur<T>::RefreshNoPntSurOutOuterEdg(NewPntCnt&, Container<Element<T>>&,         \
                                                       SurfEtp const&) const;                      \
    template void GOSur<T>::ExportSurfOutOuterEdg(                                                 \
        Container<BaseSegment<T>>&, Container<Element<T>> const&, SurfEtp const&) const;           \
    template void GOSur<T>::RowCells(DynamicArray<int>&, int&, FwdEdgI const&, int) const;         \
    template void GOSur<T>::ExportRowSurfOutKnots(                                                 \
        Container<BKnot<T>>&, Container<Element<T>> const&, FwdEdgI const&, int) const;            \
    template void GOSur<T>::ImportRowSurfOutKnotRefine(Container<Element<T>>&, BKnot<T> const&,    \
                                                       FwdEdgI const&, int) const;                 \
    template std::int32_t GOSur<T>::CalcSideSurfFlag(Container<ShaEdg<T>> const&) const;           \
    template void GOSur<T>::RemoveSideSurf(Container<Element<T>>&, Container<ShaEdg<T>> const&);   \
    template void GOSur<T>::RemoveSideSurf(Container<Element<T>>&, Container<SrcShaElem<T>>&,      \
                                           Container<ShaEdg<T>> const&);                           \
    template Interval GOSur<T>::CalcREdgIsoSeg(Container<BaseSegment<T>>&, SurfEtp const&,         \
                                               BaseSegment<T> const&, bool) const;                 \
    template Interval GOSur<T>::CalcREdgIsoSegLeft(Container<BaseSegment<T>>&, SurfEtp const&,     \
                                                   BaseSegment<T> const&) const;                   \
    template Interval GOSur<T>::CalcREdgIsoSegRight(Container<BaseSegment<T>>&, SurfEtp const&,    \
                                                    BaseSegment<T> const&) const;                  \
    template bool GOSur<T>::CalcRailSeg(Container<BaseSegment<T>>&, DynamicArray<EdgRail<T>>&,     \
                                        Container<Element<T>> const&, SurfEtp const&) const;
// A member defined here and called from another source file needs its entry in the macro, or the
// link fails.
GOSUR_EDGE_INSTANCE(double)
GOSUR_EDGE_INSTANCE(float)
#undef GOSUR_EDGE_INSTANCE

// OEdge<T>: set-up, offset values, cuts, their unification, output segments and row refinement.

#include "geom/offset/OEdge.h"

#include "base/ArrayCompare.h"
#include "base/DArIntrDAr.h"
#include "base/Sort.h"
#include "cell/EnumICell.h"
#include "geom/elem/Element.h"
#include "geom/elem/Points.h"
#include "geom/elem/SrcShaElem.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/KnotInsert.h"
#include "geom/loop/Loops.h"
#include "geom/offset/GOSur.h"
#include "geom/offset/OSur.h"
#include "geom/segment/GrpNewPntCnt.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A distance a grid cut carries, or 0 when it carries none (unset or not a number).
template <class T>
T CutDist(SegCut<T, Vec3<T>> const& c) {
    // The largest value of T is the mark UnifyCutsFnc writes into cuts that no grid distance
    // belongs to. It reads as 0 here so that it can't win the std::max over an end's references.
    T const d = c.dist;
    if (d == std::numeric_limits<T>::max() || !std::isfinite(static_cast<double>(d))) return T(0);
    return d;
}

// Rearranges the array in place, so an index or reference to a cut taken before the call may name
// another cut after it. The length test also keeps &cuts[0] off an empty array; the last index
// passed is inclusive.
template <class T>
void SortCuts(ObjectArray<SegCut<T, Vec3<T>>>& cuts) {
    if (cuts.Length() > 1) SortArray(&cuts[0], 0, cuts.Length() - 1);
}

} // namespace

// Only the address of the array is kept, so the array must outlive the edge. The runs are
// remembered as intervals of indices, which stay valid when appending moves the storage.
template <class T>
OEdge<T>::OEdge(DynamicArray<T>& values) : OffsetVal(&values) {}

// The containers delete the output segments and the reference records (not the cuts they
// name); the holder deletes the edge segment.
template <class T>
OEdge<T>::~OEdge() = default;

template <class T>
void OEdge<T>::Draw(BaseViewport<T>& /*view*/, CSys<T> const* /*cs*/) const {}

// Links the element as a source of the edge and takes the edge's segment from it. On an early
// return the edge may stay without a segment; the offset, cut and dividing steps test for that and
// do nothing.
template <class T>
void OEdge<T>::AllocOSur(Container<SrcShaElem<T>>& srcs, Container<Element<T>> const& elems,
                         EdgTopo const& etp, int index) {
    if (etp.m_elem < 0 || etp.m_elem >= elems.Length() || elems[etp.m_elem] == nullptr) return;
    Element<T> const& E = *elems[etp.m_elem];
    if (!E.IsOrient()) return;
    this->AllocSrcShaSur(srcs, elems, etp, index);
    BaseSegment<T>* seg = E.CalcEtpSeg(etp);
    if (seg == nullptr) return;
    seg->DirtyPnt();
    seg->AllocLength(Tol());
    // The holder owns its segment, so the former one is released before the pointer is replaced.
    // When the edge is set up again from another element, the later segment stays.
    EdgeSeg.ResetObj();
    EdgeSeg.m_obj = seg;
}

// ---- [offset runs] ----

template <class T>
BaseSegment<T> const* OEdge<T>::OffsetEdgeSeg() const {
    return EdgeSeg.m_obj;
}

template <class T>
DynamicArray<T> const* OEdge<T>::OffsetValues() const {
    return OffsetVal;
}

// Indexes the array of OffsetValues. The sign of a run's first stored value decides whether it
// lands here or in OffsetRunNeg, and a later run of the same sign replaces the interval.
template <class T>
Interval OEdge<T>::OffsetRunPos() const {
    return OffsetIntrPos;
}

template <class T>
Interval OEdge<T>::OffsetRunNeg() const {
    return OffsetIntrNeg;
}

// ---- end [offset runs] ----

template <class T>
OSur<T>* OEdge<T>::LeftOSur() const {
    // Null when the side has no source or when its source is of another kind, so callers must test
    // the result.
    return dynamic_cast<OSur<T>*>(this->m_left_src);
}

template <class T>
OSur<T>* OEdge<T>::RightOSur() const {
    return dynamic_cast<OSur<T>*>(this->m_right_src);
}

// ---- Offset values
// --------------------------------------------------------------------------------

template <class T>
void OEdge<T>::AllocOffsets(Container<ShaEdg<T>>& edges, Loops<T> const& loops,
                            DArIntrDAr<T> const& values, ec_OSide const& side) {
    AllocOffsetsSide(edges, loops, values, side.Int());
}

// Walks the branch records of the loops and hands each edge its own run of values, found under the
// same index as the edge. An edge met in both directions can receive two runs, one of each sign,
// because a reversed branch negates its values.
template <class T>
void OEdge<T>::AllocOffsetsSide(Container<ShaEdg<T>>& edges, Loops<T> const& loops,
                                DArIntrDAr<T> const& values, int side) {
    DynamicArray<Branch<T>> const& recs = loops.loopBranches;
    // A loop's run of branch records, clipped to the records that exist.
    auto runOf = [&](Loop<T> const& L, int& first, int& count) {
        first = L.branchIntr.start;
        count = L.branchIntr.count;
        // With 10 records, a start of 8 and a count of 5 is cut to 2, while a start of 10 gives an
        // empty run.
        if (first < 0 || count <= 0 || first >= recs.Length()) {
            count = 0;
            return;
        }
        if (count > recs.Length() - first) count = recs.Length() - first;
    };
    // The sum also counts branches that the second pass skips, so it is a reservation for the
    // shared array and not its final length.
    int capacity = 0;
    for (int l = 0; l < loops.loops.Length(); ++l) {
        int first = 0;
        int count = 0;
        runOf(loops.loops[l], first, count);
        for (int j = 0; j < count; ++j) capacity += recs[first + j].pntCount;
    }
    DynamicArray<T> const& vals = values.m_values;
    for (int l = 0; l < loops.loops.Length(); ++l) {
        Loop<T> const& L = loops.loops[l];
        int first = 0;
        int count = 0;
        runOf(L, first, count);
        // For an undecided loop of 6 records and side 0, j = 3, 4 and 5 are skipped. With another
        // side both passes are handed on.
        for (int j = 0; j < count; ++j) {
            // An open chain is walked there and back; with side 0 only its first pass counts.
            if (side == 0 && j >= count / 2 && L.orient == e_CwAcw::c_undecided) continue;
            Branch<T> const& rec = recs[first + j];
            int const e = rec.index;
            if (e < 0 || e >= edges.Length() || e >= values.m_intervals.Length()) continue;
            auto* edge = dynamic_cast<OEdge<T>*>(edges[e]);
            if (edge == nullptr) continue;
            // The test below subtracts instead of adding start and count, so large values can't
            // overflow: with 10 values and a count of 4, the last start accepted is 6.
            Interval const& run = values.m_intervals[e];
            // A run that does not lie within the values is damaged: no offset for this edge.
            if (run.start < 0 || run.count < 0 || run.start > vals.Length() - run.count) continue;
            IntrArr<T, DynamicArray<T>> const view{vals, run};
            edge->AllocOEdgOffsetsFastSide(view, static_cast<e_FwdRev>(rec.reversed != 0 ? 1 : 0),
                                           L.orient, side, capacity);
        }
    }
}

template <class T>
void OEdge<T>::AllocOEdgOffsetsFast(IntrArr<T, DynamicArray<T>> const& run, e_FwdRev const& dir,
                                    e_CwAcw const& orient, ec_OSide const& side, int capacity) {
    AllocOEdgOffsetsFastSide(run, dir, orient, side.Int(), capacity);
}

// Appends one value per distinct control point of the edge segment, in the segment's own
// direction, and records where they lie. A run whose length differs from that point count is
// ignored.
template <class T>
void OEdge<T>::AllocOEdgOffsetsFastSide(IntrArr<T, DynamicArray<T>> const& run, e_FwdRev const& dir,
                                        e_CwAcw const& orient, int side, int capacity) {
    if (OffsetVal == nullptr || EdgeSeg.m_obj == nullptr) return;
    int const n = run.Length();
    if (n <= 0 || n != EdgeSeg.m_obj->TpCount()) return;
    DynamicArray<T>& vals = *OffsetVal;
    // Reserves once, for the first edge that gets this far. A run that lies in this same array
    // isn't disturbed, since a capacity of zero means the array holds nothing yet.
    if (vals.Capacity() == 0 && capacity > 0) vals.ReAllocMem(capacity);
    // The first value speaks for the whole run: when it is zero, nothing is appended and both
    // intervals stay as they were.
    if (run[0] == T(0)) return;
    // The run may lie in the array it is appended to: copy it first.
    DynamicArray<T> add;
    add.ReAllocMem(n);
    for (int m = 0; m < n; ++m) add.Add(run[m], n);
    // Side 0 keeps one sign, chosen by the loop's orientation, and turns it positive. Clockwise
    // {2, -1, 3} becomes {2, 0, 3}; counter-clockwise {-2, 1, -3} becomes {2, 0, 3} as well. An
    // undecided loop keeps its values unchanged.
    if (side == 0) {
        if (orient == e_CwAcw::c_cw) {
            for (int m = 0; m < n; ++m)
                if (add[m] < T(0)) add[m] = T(0);
        } else if (orient == e_CwAcw::c_acw) {
            for (int m = 0; m < n; ++m) {
                if (add[m] > T(0)) add[m] = T(0);
                add[m] = -add[m];
            }
        }
    }
    // Walking the edge backwards swaps both the order of its points and its two sides, so {1, 2,
    // 3} is stored as {-3, -2, -1}. This must follow the clamping above, which works on signs as
    // seen along the loop.
    if (dir == e_Rev) {
        add.Reverse();
        for (int m = 0; m < n; ++m) add[m] = -add[m];
    }
    // Taken before the values are added, so it starts at the old length: 5 values present and 3
    // new ones give start 5, count 3.
    Interval const I{vals.Length(), n};
    for (int m = 0; m < n; ++m) vals.Add(add[m], n);
    if (add[0] < T(0))
        OffsetIntrNeg = I;
    else if (add[0] > T(0))
        OffsetIntrPos = I;
}

// ---- Cuts
// -------------------------------------------------------------------------------------------

template <class T>
bool OEdge<T>::AddCuts_FOSUR(GrpNewPntCnt& cnt, PRef<T>& p, T tol) {
    // Returns true when p was joined to a cut at the same place or became a new cut. It returns
    // false when its point is already recorded, when the edge has no segment, or when the segment
    // finds no cut for the position.
    Vec3<T> const pos = p.CalcCp();
    for (int k = 0; k < Cuts.Length(); ++k) {
        Cut const& c = Cuts[k];
        // Only a real stored point makes two records the same point.
        if (p.m_pnt >= 0 && c.newPnt == p.m_pnt) return false;
        // A box test per axis, strictly below tol. It is written as a negated conjunction so that
        // a coordinate that is not a number counts as apart.
        if (!(std::abs(pos.x - c.pos.x) < tol && std::abs(pos.y - c.pos.y) < tol &&
              std::abs(pos.z - c.pos.z) < tol))
            continue;
        // Two real points at one place are joined in the counter's groups before p takes over the
        // cut's number; otherwise the link to p's old number would be lost.
        if (c.newPnt >= 0 && p.m_pnt >= 0) cnt.MergeGroups(c.newPnt, p.m_pnt);
        p.m_refresh = -1;
        p.m_pnt = c.newPnt;
        if (c.newPnt >= 0) p.m_refresh = 3;
        return true;
    }
    if (EdgeSeg.m_obj == nullptr) return false;
    Cut c;
    c.pos = pos;
    if (!EdgeSeg.m_obj->IteratePnt(c, pos, tol, T(0))) return false;
    c.newPnt = p.m_pnt;
    Cuts.AddEmptyM(4) = c;
    SortCuts(Cuts);
    return true;
}

template <class T>
void OEdge<T>::AddCuts_GOSUR(NewPntCnt& /*cnt*/, Cut& cut, BaseSegment<T> const& seg,
                             e_FwdRev const& dir, T /*tol*/) {
    // Side 0 is the start of the cut's own segment and side 1 its end. A cut on side 0 of a
    // segment that runs forward along the edge belongs to the edge's start; if the segment runs in
    // reverse, it belongs to the edge's end.
    Container<CutRef>& refs = cut.side == static_cast<int>(dir) ? CutRefStart : CutRefEnd;
    // The container owns the record, but the record only points to the cut and the segment. Both
    // must stay at their addresses until UnifyGSurCuts has used them.
    refs.m_items =
        MoveItemToCont(refs.m_items, refs.m_count, refs.m_capacity, new CutRef(&cut, &seg), 2);
}

// Mirrors a parameter within the segment's range when the edge lies reversed in its row: over [2,
// 5], 3 becomes 4. The mapping is its own inverse, so UnifyCutsFnc uses it in both directions.
template <class T>
T OEdge<T>::RowParam(T t, int reversed) const {
    if (reversed == 0 || EdgeSeg.m_obj == nullptr) return t;
    BaseSegment<T> const& S = *EdgeSeg.m_obj;
    return S.EndT() - (t - S.StartT());
}

// Settles the cuts that grid surfaces placed at the two ends of this edge, then aligns them with
// the edge's own cuts. Referenced cuts are moved in place, so the surfaces that hold them see the
// result.
template <class T>
void OEdge<T>::UnifyGSurCuts(T tol) {
    if (EdgeSeg.m_obj == nullptr) return;
    BaseSegment<T> const& S = *EdgeSeg.m_obj;
    int const a = CutRefStart.Length();
    int const b = CutRefEnd.Length();
    if (a > 2 || b > 2) return;
    // Damaged references (no cut or no segment) make the ends undecidable: leave them.
    for (Container<CutRef> const* refs : {&CutRefStart, &CutRefEnd})
        for (int k = 0; k < refs->Length(); ++k)
            if ((*refs)[k] == nullptr || (*refs)[k]->cut == nullptr || (*refs)[k]->seg == nullptr)
                return;
    T const L = S.CalcLength();
    // The largest distance at an end wins, so with 2 and 3 both cuts go to 3.
    auto maxDist = [](Container<CutRef> const& refs) {
        T d = T(0);
        for (int k = 0; k < refs.Length(); ++k) d = std::max(d, CutDist(*refs[k]->cut));
        return d;
    };
    T const dA = maxDist(CutRefStart);
    T const dB = maxDist(CutRefEnd);
    // Moves a referenced cut along its own segment (measured from the end its flag names).
    auto move = [](CutRef& r, T d, int index) { r.cut->ResizeOffset(*r.seg, d, index); };

    if (tol + dA + dB > L) {
        // The two ends meet or cross: one common point at the proportional split. With both
        // distances 0 (an edge shorter than the tolerance) the split is the middle.
        T const sum = dA + dB;
        // For L = 10, dA = 9 and dB = 3 the split is at 7.5 from the start. The end's cuts are
        // moved to L - e = 2.5 from their own end, which is the same place.
        T const e = sum > T(0) ? dA / sum * L : L * T(0.5);
        int common = -1;
        bool startDone = false;
        if (a >= 2) {
            CutRef& r0 = *CutRefStart[0];
            // The first cut moves under its own point number, and that number is read back and
            // given to the others. When both ends hold two references, the end's cuts take it too,
            // so the meeting place is one point.
            move(r0, e, r0.cut->newPnt);
            common = r0.cut->newPnt;
            for (int k = 1; k < a; ++k) move(*CutRefStart[k], e, common);
            startDone = true;
        }
        if (b >= 2) {
            if (!startDone) {
                CutRef& r0 = *CutRefEnd[0];
                move(r0, L - e, r0.cut->newPnt);
                common = r0.cut->newPnt;
                for (int k = 1; k < b; ++k) move(*CutRefEnd[k], L - e, common);
            } else {
                for (int k = 0; k < b; ++k) move(*CutRefEnd[k], L - e, common);
            }
        }
    } else {
        if (a >= 2) {
            // Read before the loop, so that the cuts of this end get one and the same number
            // whatever the moves write back.
            int const idx = CutRefStart[0]->cut->newPnt;
            for (int k = 0; k < a; ++k) move(*CutRefStart[k], dA, idx);
        }
        if (b >= 2) {
            int const idx = CutRefEnd[0]->cut->newPnt;
            for (int k = 0; k < b; ++k) move(*CutRefEnd[k], dB, idx);
        }
    }

    // From here on the edge's own cuts lead: an end with a single reference follows them. With one
    // own cut and references at both ends, no branch applies and nothing moves.
    int const n = Cuts.Length();
    if (n == 2 && a == 1 && b == 1) {
        int const lo = Cuts[1].t < Cuts[0].t ? 1 : 0;
        Cut const& cl = Cuts[lo];
        Cut const& ch = Cuts[1 - lo];
        // The lower cut gives the start distance, the upper one the end distance. On an edge of
        // length 10 with cuts at lengths 2 and 7, the start moves to 2 and the end to 3.
        move(*CutRefStart[0], S.CalcLength(cl.t), cl.newPnt);
        move(*CutRefEnd[0], L - S.CalcLength(ch.t), ch.newPnt);
    } else if (n == 1) {
        Cut const& c = Cuts[0];
        if (a == 1 && b == 0)
            move(*CutRefStart[0], S.CalcLength(c.t), c.newPnt);
        else if (a == 0 && b == 1)
            move(*CutRefEnd[0], L - S.CalcLength(c.t), c.newPnt);
    } else if (n == 0) {
        // Without cuts of its own the edge takes them from the first reference of each end, so
        // that DivideSegOut has something to divide at.
        if (a >= 1) {
            Cut const& g = *CutRefStart[0]->cut;
            T const d0 = CutDist(g);
            Cut c;
            // The distance is clamped to the edge, and the position is then evaluated on the
            // edge's own segment instead of being copied from the grid cut.
            c.t = S.CalcLengthT(std::clamp(d0, T(0), L));
            S.CalcPnt(c.pos, c.t);
            c.side = 0;
            c.dist = d0;
            c.newPnt = g.newPnt;
            Cuts.AddEmptyM(4) = c;
        }
        if (b >= 1) {
            Cut const& g = *CutRefEnd[0]->cut;
            T const d0 = CutDist(g);
            Cut c;
            // Measured from the far end: with L = 10 and a distance of 3 the cut lies at length 7.
            // The loop below replaces the result when the start's cut has the same point number,
            // as rounding could otherwise leave two slightly different parameters for one point.
            c.t = S.CalcLengthT(std::clamp(L - d0, T(0), L));
            // The same point as a cut already added: the same parameter.
            for (int k = 0; k < Cuts.Length(); ++k)
                if (g.newPnt >= 0 && Cuts[k].newPnt == g.newPnt) c.t = Cuts[k].t;
            S.CalcPnt(c.pos, c.t);
            c.side = 1;
            c.dist = d0;
            c.newPnt = g.newPnt;
            Cuts.AddEmptyM(4) = c;
        }
        SortCuts(Cuts);
    }
}

template <class T>
OEdge<T>* OEdge<T>::RowEdge(Container<ShaEdg<T>>& edges, DynamicArray<FwdEdgI> const& row, int k) {
    if (k < 0 || k >= row.Length()) return nullptr;
    int const i = row[k].m_sha;
    if (i < 0 || i >= edges.Length()) return nullptr;
    return dynamic_cast<OEdge<T>*>(edges[i]);
}

// Carries the cut parameters in acc from one edge of a row to the next. If acc holds {0.2, 0.5,
// 0.8} and a forward edge has one cut at 0.55, that cut uses up 0.5, new cuts appear at 0.2 and
// 0.8, and acc leaves as {0.2, 0.55, 0.8}. Cuts already present keep their place.
template <class T>
void OEdge<T>::UnifyCutsFnc(NewPntCnt& cnt, DynamicArray<T>& acc, Container<ShaEdg<T>>& edges,
                            DynamicArray<FwdEdgI> const& row, int k) {
    OEdge* e = RowEdge(edges, row, k);
    if (e == nullptr || e->EdgeSeg.m_obj == nullptr) return;
    int const r = row[k].m_rev == 1 ? 1 : 0;
    BaseSegment<T> const& S = *e->EdgeSeg.m_obj;
    ObjectArray<Cut>& cuts = e->Cuts;
    if (acc.Length() > cuts.Length()) {
        // Works on a copy, from which each existing cut removes its nearest parameter. What
        // remains are the places where this edge still needs a cut.
        DynamicArray<T> left;
        left.ReAllocMem(acc.Length());
        for (int m = 0; m < acc.Length(); ++m) left.Add(acc[m], acc.Length());
        for (int m = 0; m < cuts.Length() && left.Length() > 0; ++m) {
            int const j = ArrayFindNearest(left, e->RowParam(cuts[m].t, r));
            if (j < 0) break;
            for (int q = j + 1; q < left.Length(); ++q) left[q - 1] = left[q];
            left.ReAlloc(left.Length() - 1);
        }
        for (int m = 0; m < left.Length(); ++m) {
            Cut c;
            c.t = S.CalcValidT(e->RowParam(left[m], r));
            S.CalcPnt(c.pos, c.t);
            c.side = -1;
            // Marks the cut as having no grid distance, which CutDist reads as 0.
            c.dist = std::numeric_limits<T>::max();
            c.newPnt = cnt.Next();
            cuts.AddEmptyM(4) = c;
        }
        SortCuts(cuts);
    }
    // Rebuilt from this edge's cuts alone, so the next edge is compared with its direct neighbour.
    // A reversed edge yields its parameters in descending order, hence the sort.
    acc.ReAlloc(0);
    for (int m = 0; m < cuts.Length(); ++m) acc.Add(e->RowParam(cuts[m].t, r), cuts.Length());
    if (acc.Length() > 1) SortArray(&acc[0], 0, acc.Length() - 1);
}

template <class T>
void OEdge<T>::UnifyCuts(NewPntCnt& cnt, Container<ShaEdg<T>>& edges, bool unifyRows, T tol) {
    // The grid cuts of all edges are settled before any row is walked, because a row reaches edges
    // that come later in the container.
    for (int i = 0; i < edges.Length(); ++i) {
        auto* e = dynamic_cast<OEdge<T>*>(edges[i]);
        if (e != nullptr) e->UnifyGSurCuts(tol);
    }
    if (!unifyRows) return;
    DynamicArray<FwdEdgI>& row = OEdgIBuffM();
    DynamicArray<T> acc;
    for (int i = 0; i < edges.Length(); ++i) {
        auto* e = dynamic_cast<OEdge<T>*>(edges[i]);
        if (e == nullptr || e->RowUnified) continue;
        bool closed = false;
        ShaEdg<T>::CalcShaEdgGridRow(closed, row, edges, FwdEdgI{i, 0});
        int const len = row.Length();
        acc.ReAlloc(0);
        // One pass isn't enough: it hands cuts only to edges further on. For counts 1, 3, 2 the
        // forward pass gives 1, 3, 3 and the pass back gives 3, 3, 3.
        for (int k = 0; k < len; ++k) UnifyCutsFnc(cnt, acc, edges, row, k);
        acc.ReAlloc(0);
        for (int k = len - 1; k >= 0; --k) UnifyCutsFnc(cnt, acc, edges, row, k);
        // Unifying a row again would change nothing.
        for (int k = 0; k < len; ++k) {
            OEdge* x = RowEdge(edges, row, k);
            if (x != nullptr) x->RowUnified = true;
        }
        // Set separately so that this edge counts as done even when the row found does not contain
        // it.
        e->RowUnified = true;
    }
}

// ---- Output
// -----------------------------------------------------------------------------------------

template <class T>
Interval OEdge<T>::DivideSegOut() {
    // Without cuts SegOut is left as it is; while it is empty, CalcSegOut falls back to the whole
    // edge segment.
    if (EdgeSeg.m_obj == nullptr || Cuts.Length() == 0) return Interval{};
    return EdgeSeg.m_obj->DivideCutsNew(SegOut, Cuts, e_SegDivKeepAll);
}

template <class T>
void OEdge<T>::RefineSurfOutRows(NewPntCnt& cnt, Container<Element<T>>& outElems,
                                 Container<ShaEdg<T>>& edges, Container<SrcShaElem<T>> const& srcs,
                                 T /*tol*/) {
    DynamicArray<FwdEdgI>& row = OEdgIBuffM();
    for (int i = 0; i < edges.Length(); ++i) {
        auto* e = dynamic_cast<OEdge<T>*>(edges[i]);
        if (e == nullptr || e->RowRefined) continue;
        bool closed = false;
        ShaEdg<T>::CalcShaEdgGridRow(closed, row, edges, FwdEdgI{i, 0});
        int const len = row.Length();
        // The number of surfaces between the row's edges: 4 edges bound 3 surfaces in an open row
        // and 4 in a closed one, where the last surface leads back to the first edge.
        int const m = len + (closed ? 1 : 0) - 1;
        // Knots come first, because WeldRow then takes the outer edges over from the refined
        // surfaces, and because the piece counts are read from SegOut before that export is handed
        // the same container.
        RefineRowKnots(outElems, edges, row, m);
        WeldRow(cnt, outElems, edges, srcs, row);
        for (int k = 0; k < len; ++k) {
            OEdge* x = RowEdge(edges, row, k);
            if (x != nullptr) x->RowRefined = true;
        }
        e->RowRefined = true;
    }
    // A separate pass after the last row, so it also reaches the edges that the loop above skipped
    // as already refined.
    for (int i = 0; i < edges.Length(); ++i) {
        auto* e = dynamic_cast<OEdge<T>*>(edges[i]);
        if (e == nullptr) continue;
        for (int s = 0; s < e->SegOut.Length(); ++s)
            if (e->SegOut[s] != nullptr) e->SegOut[s]->AllocNewPnt(cnt);
    }
}

// The grid records' row services: knot export and import, welding and export of the outer
// edges.
template <class T>
void OEdge<T>::RefineRowKnots(Container<Element<T>>& outElems, Container<ShaEdg<T>>& edges,
                              DynamicArray<FwdEdgI> const& row, int m) {
    int const len = row.Length();
    if (len <= 0 || m <= 0) return;
    OEdge* first = RowEdge(edges, row, 0);
    if (first == nullptr) return;
    // An edge without output segments counts as one piece. Unless all edges of the row have the
    // same number of pieces, strip d would not mean the same strip on each surface, and the row is
    // left alone.
    int const p = std::max(1, first->SegOut.Length());
    for (int k = 0; k < len; ++k) {
        OEdge* x = RowEdge(edges, row, k);
        if (x == nullptr || std::max(1, x->SegOut.Length()) != p) return;
    }
    {
        Container<BKnot<T>>& knots = KnotBuffM();
        // The record of row surface i: on the side of row edge i that faces the next edge.
        auto surfOf = [&](int i, FwdEdgI& f) -> GOSur<T>* {
            OEdge* x = RowEdge(edges, row, i);
            if (x == nullptr) return nullptr;
            bool const rev = row[i].m_rev == 1;
            // The grid record reads the grid edge of its own side (the running edge number of
            // a grid surface is its grid edge), not the shared edge's index.
            f = FwdEdgI{rev ? x->m_left_i : x->m_right_i, rev ? 1 : 0};
            return dynamic_cast<GOSur<T>*>(rev ? x->m_left_src : x->m_right_src);
        };
        // Each strip along the row gets its own knot vector, so the buffer is emptied per strip.
        for (int d = 0; d < p; ++d) {
            knots.Reset();
            for (int i = 0; i < m && i < len; ++i) {
                FwdEdgI f;
                GOSur<T>* g = surfOf(i, f);
                if (g != nullptr) g->ExportRowSurfOutKnots(knots, outElems, f, d);
            }
            // Later vectors are aligned with the earlier ones before the comparison below;
            // otherwise knots that differ only by rounding would be inserted as separate ones.
            for (int j = 1; j < knots.Length(); ++j)
                for (int q = 0; q < j; ++q)
                    if (knots[j] != nullptr && knots[q] != nullptr)
                        knots[j]->RoundNumErr(*knots[q], Tol());
            if (knots.Length() < 2 || knots[0] == nullptr) continue;
            // The knots the first vector lacks from each other vector, collected in one list.
            KnotInsert<T> ins;
            for (int j = 1; j < knots.Length(); ++j)
                if (knots[j] != nullptr) ins.AddKnot(*knots[0], *knots[j]);
            if (ins.Length() == 0) continue;
            // The common vector is the first one plus the knots it lacks: {0, 0, 1, 1} with 0.5
            // missing becomes {0, 0, 0.5, 1, 1}. The missing ones are appended at the back, so the
            // sort is needed before any surface imports it.
            BKnot<T> kv;
            kv.m_p = knots[0]->m_p;
            for (int j = 0; j < knots[0]->Length(); ++j) kv.Add((*knots[0])[j], 8);
            for (int j = 0; j < ins.Length(); ++j) kv.Add(ins[j], 8);
            if (kv.Length() > 1) SortArray(&kv[0], 0, kv.Length() - 1);
            for (int i = 0; i < m && i < len; ++i) {
                FwdEdgI f;
                GOSur<T>* g = surfOf(i, f);
                if (g != nullptr) g->ImportRowSurfOutKnotRefine(outElems, kv, f, d);
            }
        }
    }
}

template <class T>
void OEdge<T>::WeldRow(NewPntCnt& cnt, Container<Element<T>>& outElems, Container<ShaEdg<T>>& edges,
                       Container<SrcShaElem<T>> const& srcs, DynamicArray<FwdEdgI> const& row) {
    {
        for (int k = 0; k < row.Length(); ++k) {
            OEdge* x = RowEdge(edges, row, k);
            // An edge with a source on one side only is neither welded nor exported. The
            // single-sided branches below serve edges whose other source is not a grid record.
            if (x == nullptr || x->m_left_src == nullptr || x->m_right_src == nullptr) continue;
            auto* gl = dynamic_cast<GOSur<T>*>(x->m_left_src);
            auto* gr = dynamic_cast<GOSur<T>*>(x->m_right_src);
            if (gl != nullptr && gr != nullptr)
                gl->WeldSurOutOuterEdg(cnt, outElems, srcs, x->m_left, x->m_right);
            else if (gl != nullptr)
                gl->RefreshNoPntSurOutOuterEdg(cnt, outElems, x->m_left);
            else if (gr != nullptr)
                gr->RefreshNoPntSurOutOuterEdg(cnt, outElems, x->m_right);
            // Done after the weld, and from one side only, with the left preferred when both are
            // grid records.
            if (gl != nullptr)
                gl->ExportSurfOutOuterEdg(x->SegOut, outElems, x->m_left);
            else if (gr != nullptr)
                gr->ExportSurfOutOuterEdg(x->SegOut, outElems, x->m_right);
        }
    }
}

template <class T>
Interval OEdge<T>::CalcSegOut(Container<BaseSegment<T>>& out, Element<T> const& elem,
                              e_FwdRev const& dir) const {
    // Appends clones to out, so the caller may change them without touching the edge. The returned
    // interval is counted from what was really added, since null pieces and failed clones are
    // skipped.
    int const n = SegOut.Length();
    int const first = out.Length();
    out.ReAllocMem(first + std::max(1, n));
    auto append = [&](BaseSegment<T> const* s, bool rev) {
        if (s == nullptr) return;
        BaseSegment<T>* c = s->Clone();
        if (c == nullptr) return;
        if (rev) c->Reverse();
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, c, 1);
    };
    bool const rev = dir == e_Rev;
    if (n == 0) {
        append(EdgeSeg.m_obj, rev);
    } else if (!rev) {
        for (int k = 0; k < n; ++k) append(SegOut[k], false);
    } else {
        // Backwards both the order and each piece turn round: A to B, B to C becomes C to B, B to
        // A, which keeps the chain connected.
        for (int k = n - 1; k >= 0; --k) append(SegOut[k], true);
    }
    // The copies take the texture coordinates of the side element's own control points.
    Points<T> const* pts = elem.m_points;
    for (int s = first; s < out.Length(); ++s) {
        BaseSegment<T>& seg = *out[s];
        for (int i = 0; i < seg.Count(); ++i) {
            PRef<T>& ref = seg.PM(i);
            if (ref.m_refresh != 0 || ref.m_uv.start < 0 || ref.m_uv.count <= 0) continue;
            // The empty interval stands when the element has no matching control point, so a copy
            // doesn't keep texture coordinates that belong to the element on the other side.
            Interval uv{-1, 0};
            if (pts != nullptr && ref.m_pnt >= 0 && ref.m_pnt < pts->m_pnts.Length()) {
                PntTopo const& t = pts->FindPntElemPt(ref.m_pnt, elem.m_elem_i);
                // The record found is checked against the element before its coordinates are used,
                // as the lookup's result alone is not taken as proof of a match.
                if (t.m_elem == elem.m_elem_i && t.m_elem >= 0) uv = elem.PC(t).m_uv;
            }
            ref.m_uv = uv;
        }
    }
    return Interval{first, out.Length() - first};
}

template <class T>
DynamicArray<FwdEdgI>& OEdge<T>::OEdgIBuffM() {
    // One row buffer per thread, shared by UnifyCuts and RefineSurfOutRows. Its content lasts only
    // until the next row is computed, so no reference into it may be kept.
    thread_local DynamicArray<FwdEdgI> s_row;
    return s_row;
}

template <class T>
Container<BKnot<T>>& OEdge<T>::KnotBuffM() {
    thread_local Container<BKnot<T>> s_knots;
    return s_knots;
}

// The member definitions live in this source file, so the class can be linked for the types
// instantiated here.
template class OEdge<double>;
template class OEdge<float>;

/*
 * Turns a flat source element into new flat surfaces through one shared pool of segments, SegPool.
 * The offset-loop output goes into the pool first, then the pieces of the element edges, with run
 * records telling which slots belong to which chain or edge. Building the loop surfaces takes edge
 * pieces out and leaves null slots, and the strips and rings are then made from what remains
 * between those gaps. The steps therefore depend on their order: loops, their output, cuts, edge
 * pieces, surfaces, and last the rails and normals, which look up the recorded output indexes.
 */
#include "geom/offset/FOSur.h"

#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Points.h"
#include "geom/knot/PRef.h"
#include "geom/offset/OEdge.h"
#include "geom/offset/SegEnds.h"
#include "geom/segment/GrpNewPntCnt.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/FlatSurface.h"

#include <cmath>

namespace {

// Appends item (possibly null) to c, growing by step when full; c owns it.
template <class T>
void Push(Container<T>& c, T* item, int step) {
    // The returned array replaces m_items because growing may move the storage. A step of 0 or
    // less counts as 1, so a caller may pass an unchecked growth value.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

// The edge record of shared edge i, or null.
template <class T>
OEdge<T>* EdgeAt(Container<ShaEdg<T>> const& edges, int i) {
    // A negative index, an index past the end and an empty slot all give null, so callers need one
    // test for a missing record.
    if (i < 0 || i >= edges.Length() || edges[i] == nullptr) return nullptr;
    // An edge object of another type also gives null and is then treated like a missing record.
    return dynamic_cast<OEdge<T>*>(edges[i]);
}

// Same stored point and same refresh state.
template <class T>
bool SamePnt(PRef<T> const& a, PRef<T> const& b) {
    // Coordinates and tolerance play no part: two points at the same place with different m_pnt
    // values count as different.
    return a.m_pnt == b.m_pnt && a.m_refresh == b.m_refresh;
}

// A reversed copy of a loop curve of a flat surface over the store; null when there is none.
template <class T>
BaseCurve<T>* RevLoopCopy(Points<T> const& pts, Element<T> const* e, int loop) {
    FlatSurface<T> const* const f = dynamic_cast<FlatSurface<T> const*>(e);
    if (f == nullptr || loop < 0 || loop >= f->m_loops.Length() || f->m_loops[loop] == nullptr)
        return nullptr;
    BaseCurve<T>* const c = dynamic_cast<BaseCurve<T>*>(f->m_loops[loop]->Clone(pts));
    // The copy is turned round, not the loop in the surface, because two surfaces on either side
    // of a common boundary run along it in opposite directions.
    if (c != nullptr) c->Reverse();
    return c;
}

} // namespace

template <class T>
FOSur<T>::FOSur(Surface<T> const& surf, Container<ShaEdg<T>>& edges) : OSur<T>(surf, edges) {
    // A surface that yields no frame gets a default-constructed one, so SurfCS has a defined value
    // in either case.
    if (!surf.CalcSurfRCSys(SurfCS)) SurfCS = CSys<T>();
}

template <class T>
FOSur<T>::~FOSur() = default;

template <class T>
void FOSur<T>::Draw(BaseViewport<T>& view, CSys<T> const*) const {
    OffsetLoops.DrawIsoOffset(view, nullptr);
}

// ---- Offset loops
// ---------------------------------------------------------------------------------

template <class T>
int FOSur<T>::CalcOSegEdgNum(int oseg) const {
    OLoopData<T> const& data = OffsetLoops.loopData;
    int const n = data.osegs.Length();
    // Example: with osegs[7].parentOSeg = 3 and osegs[3].parentOSeg = -1, a start at 7 ends at
    // record 3, and the m_id of that record's base segment is the result. The step limit ends the
    // walk even if the links form a ring.
    int i = oseg;
    // Follow the parent links to the record made from the element edge (bounded by the count).
    for (int steps = 0; i >= 0 && i < n && data.osegs[i].parentOSeg >= 0 && steps < n; ++steps)
        i = data.osegs[i].parentOSeg;
    if (i < 0 || i >= n) return -1;
    int const b = data.osegs[i].baseSeg;
    if (b < 0 || b >= data.segs.Length() || data.segs[b] == nullptr) return -1;
    return data.segs[b]->m_id;
}

template <class T>
int FOSur<T>::CalcOSegKind(BaseSegment<T> const& s) const {
    // The m_id of an output segment is an index into osegs, so any code that creates or copies a
    // pool segment has to carry m_id along, or the kind and edge lookups fail.
    ObjectArray<OSeg<T>> const& osegs = OffsetLoops.loopData.osegs;
    if (s.m_id < 0 || s.m_id >= osegs.Length()) return -1;
    return osegs[s.m_id].kind;
}

template <class T>
OEdge<T>* FOSur<T>::EdgeOfElemEdg(int k) const {
    // Two lookups in a row: the element edge number selects a table entry, and the m_sha of that
    // entry selects the shared edge record.
    if (k < 0 || k >= this->m_edgs.Length() || this->m_sha_edgs == nullptr) return nullptr;
    return EdgeAt(*this->m_sha_edgs, this->m_edgs[k].m_sha);
}

template <class T>
void FOSur<T>::AllocOLoops(NewPntCnt& cnt, Container<ShaEdg<T>> const& edges,
                           e_OSegExtend const& extend, T tol) {
    Surface<T> const& src = this->Src();
    int const n = src.CalcElemEdgCount();
    if (n <= 0 || n != this->m_edgs.Length()) return;
    // Every edge needs its record and segment; a surface without them (no orientation) is
    // left out of the whole run.
    for (int k = 0; k < n; ++k) {
        // All edges are checked before the engine is touched. One bad edge thus leaves OffsetLoops
        // as it was, and AllocSurOut recognises a skipped surface by its empty offsetLoops.
        OEdge<T> const* const e = EdgeAt(edges, this->m_edgs[k].m_sha);
        if (e == nullptr || e->EdgeSeg.m_obj == nullptr) return;
    }
    // One offset loop per island; each edge moves into the surface by the run its side
    // selects (the engine's driver reads the edge records through their offset-edge view).
    OffsetLoops.AllocFromFOsurOEdg(src, this->m_edgs, edges, true, tol, SurfCS);
    OffsetLoops.DivideInvOSeg(true, tol);
    OffsetLoops.ConnectOSeg(cnt, extend, tol);
}

template <class T>
void FOSur<T>::AllocOLoopsSegOut(NewPntCnt& cnt) {
    // The scratch buffers keep what their last user left in them, so both are emptied before the
    // export appends to them.
    Container<BaseSegment<T>>& buf = SegBuffM();
    DynamicArray<IhSegIntr>& runs = IhSegIntrBuffM();
    buf.Reset();
    runs.Reset();
    for (int l = 0; l < OffsetLoops.offsetLoops.Length(); ++l)
        OffsetLoops.offsetLoops[l].ExportSegOutFast(runs, buf, OffsetLoops.loopData, l);
    // The runs were counted in the scratch buffer. They hold for SegPool as well because the pool
    // is emptied first and then takes the slots in the same order, null ones included.
    OloopChunks = runs;
    SegPool.Reset();
    SegPool.ReAllocMem(buf.Length());
    // The buffer's segments move over by pointer (the buffer is emptied on every use anyway).
    for (int j = 0; j < buf.Length(); ++j) {
        Push(SegPool, buf[j], buf.Length());
        // Ownership has passed to SegPool; clearing the slot keeps the buffer from releasing the
        // segment in the Reset below.
        buf[j] = nullptr;
    }
    buf.Reset();
    for (int j = 0; j < SegPool.Length(); ++j)
        if (SegPool[j] != nullptr) SegPool[j]->AllocNewPnt(cnt);
}

// Looks at both ends of the segments that lie on unmoved edges and hands an end in refresh state 3
// to the edge record as a cut. If the edge accepts it, the adjoining end of the neighbouring
// segment is handed over too, since the corner is stored as two separate control points. This has
// to happen before AllocBaseEdgSegOut, which collects the edge pieces.
template <class T>
void FOSur<T>::AddSharedCuts(GrpNewPntCnt& cnt, T tol) {
    int const pool = SegPool.Length();
    for (int c = 0; c < OloopChunks.Length(); ++c) {
        Interval const iv = OloopChunks[c].intr;
        if (iv.start < 0 || iv.count <= 0 || iv.start > pool - iv.count) continue;
        for (int j = 0; j < iv.count; ++j) {
            BaseSegment<T>* const s = SegPool[iv.start + j];
            if (s == nullptr || s->Count() <= 0 || CalcOSegKind(*s) != e_OSegBase) continue;
            OEdge<T>* const e = EdgeOfElemEdg(CalcOSegEdgNum(s->m_id));
            if (e == nullptr || e->EdgeSeg.m_obj == nullptr) continue;
            // Neighbours are taken cyclically within the chain: in a run of 4, segment 0 has
            // segment 3 before it and segment 3 has segment 0 after it. In a run of 1 the segment
            // is its own neighbour.
            BaseSegment<T>* const prev = SegPool[iv.start + (j + iv.count - 1) % iv.count];
            BaseSegment<T>* const next = SegPool[iv.start + (j + 1) % iv.count];
            if (s->PC(0).m_refresh == 3 && e->AddCuts_FOSUR(cnt, s->PM(0), tol)) {
                if (prev != nullptr && prev->Count() > 0 &&
                    prev->PC(prev->Count() - 1).m_refresh == 3)
                    e->AddCuts_FOSUR(cnt, prev->PM(prev->Count() - 1), tol);
            }
            int const l = s->Count() - 1;
            if (s->PC(l).m_refresh == 3 && e->AddCuts_FOSUR(cnt, s->PM(l), tol)) {
                if (next != nullptr && next->Count() > 0 && next->PC(0).m_refresh == 3)
                    e->AddCuts_FOSUR(cnt, next->PM(0), tol);
            }
        }
    }
}

// Compares the end of the last segment of a chain with the start of its first; joints inside the
// chain are not examined. With no chains at all the answer is true.
template <class T>
bool FOSur<T>::IsOLoopsOutClosed() const {
    // The chains are exported afresh: those in SegPool are taken apart by the output.
    Container<BaseSegment<T>> segs;
    DynamicArray<IhSegIntr> runs;
    for (int l = 0; l < OffsetLoops.offsetLoops.Length(); ++l)
        OffsetLoops.offsetLoops[l].ExportSegOutFast(runs, segs, OffsetLoops.loopData, l);
    for (int r = 0; r < runs.Length(); ++r) {
        Interval const iv = runs[r].intr;
        if (iv.start < 0 || iv.count <= 0 || iv.start > segs.Length() - iv.count) return false;
        BaseSegment<T> const* const first = segs[iv.start];
        BaseSegment<T> const* const last = segs[iv.start + iv.count - 1];
        if (first == nullptr || last == nullptr || first->Count() <= 0 || last->Count() <= 0)
            return false;
        // A single closed segment is accepted by its own flag, without comparing its end points.
        if (iv.count == 1 && first->m_closed) continue;
        if (!LastP(*last).IsSamePnt(FirstP(*first))) return false;
    }
    return true;
}

// ---- Base-edge pieces
// -----------------------------------------------------------------------------

template <class T>
void FOSur<T>::AllocBaseEdgSegOut(Container<ShaEdg<T>> const& edges) {
    Surface<T> const& src = this->Src();
    int const n = this->m_edgs.Length();
    // One record is added for each element edge, even one without pieces, so that BaseEdgChunks[k]
    // can be addressed directly by element edge number later on.
    BaseEdgChunks.Reset();
    int more = 0;
    for (int k = 0; k < n; ++k) {
        OEdge<T> const* const e = EdgeAt(edges, this->m_edgs[k].m_sha);
        // This is an estimate for reserving memory in one go: an edge with 3 output segments
        // counts 3, and one with none or no record counts 1.
        more += e != nullptr && e->SegOut.Length() > 1 ? e->SegOut.Length() : 1;
    }
    SegPool.ReAllocMem(SegPool.Length() + more);
    for (int k = 0; k < n; ++k) {
        FwdEdgI const fe = this->m_edgs[k];
        OEdge<T> const* const e = EdgeAt(edges, fe.m_sha);
        IhSegIntr rec;
        rec.loop = src.CalcElemEdgEtp(k).m_ih;
        // The default is an empty run at the current end of the pool, which later range checks
        // skip because its count is 0.
        rec.intr = Interval{SegPool.Length(), 0};
        // Pieces are requested in the direction in which the element runs along the shared edge,
        // so consecutive edges of an island follow on from one another.
        if (e != nullptr && e->EdgeSeg.m_obj != nullptr)
            rec.intr = e->CalcSegOut(SegPool, src, fe.m_rev == 1 ? e_Rev : e_Fwd);
        BaseEdgChunks.Add(rec, n);
    }
}

// ---- Output
// ---------------------------------------------------------------------------------------

template <class T>
void FOSur<T>::AllocSurOut(Points<T> const& pts, Container<Element<T>>& outElems,
                           bool withBaseEdgSurf, int growth) {
    // A surface left out of the offsetting (an edge without record or segment) gives nothing.
    if (OffsetLoops.offsetLoops.Length() == 0) return;
    // The loop surfaces must come first: they remove the edge pieces they use from SegPool and
    // fill OutElem. AllocSurOutBaseEdg relies on both, on the gaps to separate the strips and on
    // OutElem to find the matching offset loops.
    for (int j = 0; j < OloopChunks.Length(); ++j) AllocSurOutOloop(pts, outElems, j, growth);
    if (withBaseEdgSurf) AllocSurOutBaseEdg(pts, outElems, growth);
}

template <class T>
FlatSurface<T>* FOSur<T>::NewOutSurf(Points<T> const& pts, BaseCurve<T>* outer) const {
    Surface<T> const& src = this->Src();
    FlatSurface<T>* const f = new FlatSurface<T>(pts, src.m_host_pol, outer, src.Orient());
    f->m_elem_i = src.m_elem_i;
    return f;
}

// Gathers the boundary of one chain in the scratch buffer, with offset segments as copies and
// stretches on unmoved edges replaced by the real edge pieces. A chain that does not close gives
// no surface. Island 0 makes a new surface, while another island adds a hole to the existing one.
template <class T>
void FOSur<T>::AllocSurOutOloop(Points<T> const& pts, Container<Element<T>>& outElems, int j,
                                int growth) {
    if (j < 0 || j >= OloopChunks.Length()) return;
    IhSegIntr const chunk = OloopChunks[j];
    Interval const iv = chunk.intr;
    int const pool = SegPool.Length();
    if (iv.start < 0 || iv.count <= 0 || iv.start > pool - iv.count) return;
    Container<BaseSegment<T>>& buf = SegBuffM();
    buf.Reset();
    for (int m = 0; m < iv.count; ++m) {
        int const slot = iv.start + m;
        BaseSegment<T>* const s = SegPool[slot];
        if (s == nullptr || s->Count() <= 0) {
            buf.Reset();
            return;
        }
        if (CalcOSegKind(*s) != e_OSegBase) {
            // The surface gets a copy because the original stays in the pool, where
            // AllocSurOutBaseIsland needs it to close the strip on the other side of the offset
            // curve.
            BaseSegment<T>* const copy = s->Clone();
            if (copy == nullptr) {
                buf.Reset();
                return;
            }
            copy->m_id = s->m_id;
            Push(buf, copy, iv.count);
            continue;
        }
        int const k = CalcOSegEdgNum(s->m_id);
        if (k < 0 || k >= BaseEdgChunks.Length()) {
            buf.Reset();
            return;
        }
        // The edge may have been cut into several pieces, so the run of pieces between the two
        // ends of the segment takes its place. Using the pieces themselves keeps the new boundary
        // on the same cuts as the edge.
        Interval const pieces =
            BaseSegment<T>::FindChunk(SegPool, BaseEdgChunks[k].intr, FirstP(*s), LastP(*s));
        if (pieces.start < 0 || pieces.count <= 0) {
            buf.Reset();
            return;
        }
        for (int q = 0; q < pieces.count; ++q) {
            BaseSegment<T>* const piece = SegPool[pieces.start + q];
            // The null left here marks the piece as used; CalcChunksOfSegBuff later splits the
            // leftover pieces at such gaps.
            SegPool[pieces.start + q] = nullptr;
            // The piece takes over the offset record index, so the finished loop can still be
            // traced back to its element edge.
            piece->m_id = s->m_id;
            Push(buf, piece, iv.count);
        }
        // The edge pieces now stand in for this segment, so it is released. Its slot stays in
        // place as null because the runs address the pool by position.
        delete s;
        SegPool[slot] = nullptr;
    }
    BaseSegment<T>::ChangeCpNewPntConnected(buf);
    bool const ok = buf.Length() > 0 && BaseSegment<T>::IsClosedLocked(buf) &&
                    BaseSegment<T>::IsConnectedPntCpLeg(buf, false);
    if (!ok) {
        buf.Reset();
        return;
    }
    NurbsCurve<T>* const curve = new NurbsCurve<T>(pts, buf, true);
    buf.Reset();
    int const ih = chunk.loop;
    if (ih == 0) {
        // The start is noted at the first outer surface. The run stays contiguous because chains
        // come in island order, so the entries of island 0 precede those of the holes.
        if (OutIntrOuter.count == 0) OutIntrOuter.start = OutElem.Length();
        int const at = outElems.Length();
        Push(outElems, static_cast<Element<T>*>(NewOutSurf(pts, curve)), growth);
        ++OutIntrOuter.count;
        OutElem.Add(EIH{at, 0}, 4);
        return;
    }
    // A hole is attached only when island 0 gave exactly one surface. With none there is nothing
    // to attach it to, and with two or more this code does not decide which one contains it, so
    // the curve is discarded.
    if (OutIntrOuter.count != 1) {
        delete curve;
        return;
    }
    int const outer = OutElem[OutIntrOuter.start].elem;
    FlatSurface<T>* const f = outer >= 0 && outer < outElems.Length()
                                  ? dynamic_cast<FlatSurface<T>*>(outElems[outer])
                                  : nullptr;
    if (f == nullptr) {
        delete curve;
        return;
    }
    if (OutIntrHole.count == 0) OutIntrHole.start = OutElem.Length();
    // Loops are added in the same order as the hole entries, so hole entry o is loop o + 1 of the
    // surface, loop 0 being the outer one. AllocSurOutBaseIsland depends on this match.
    f->AddLoop(curve, 2);
    f->RefreshBox();
    ++OutIntrHole.count;
    OutElem.Add(EIH{outer, ih}, 4);
}

template <class T>
void FOSur<T>::CalcChunksOfSegBuff(DynamicArray<Interval>& chunks,
                                   Container<BaseSegment<T>> const& buf) {
    chunks.Reset();
    int const n = buf.Length();
    // Starting at a null slot keeps a run that passes the end of the buffer in one piece. Example:
    // for a, b, null, c, d the walk visits slots 3, 4, 0, 1, 2 and gives the single chunk {3, 4}.
    // Such a chunk reaches past the end and has to be read cyclically. A buffer without nulls is
    // one chunk, and one holding nothing but nulls gives none.
    int firstNull = -1;
    for (int j = 0; j < n && firstNull < 0; ++j)
        if (buf[j] == nullptr) firstNull = j;
    if (firstNull < 0) {
        if (n > 0) chunks.Add(Interval{0, n}, 1);
        return;
    }
    // Walk once around from just after the first null slot; a chunk starts after each null.
    Interval cur{-1, 0};
    for (int m = 1; m <= n; ++m) {
        int const j = (firstNull + m) % n;
        if (buf[j] == nullptr) {
            if (cur.count > 0) chunks.Add(cur, 4);
            cur = Interval{-1, 0};
            continue;
        }
        if (cur.count == 0) cur.start = j;
        ++cur.count;
    }
    if (cur.count > 0) chunks.Add(cur, 4);
}

template <class T>
bool FOSur<T>::CalcOloopsOutChunk(DynamicArray<int>& list, PRef<T> const& start,
                                  PRef<T> const& end) const {
    list.Reset();
    int const pool = SegPool.Length();
    for (int c = 0; c < OloopChunks.Length(); ++c) {
        Interval const iv = OloopChunks[c].intr;
        if (iv.start < 0 || iv.count <= 0 || iv.start > pool - iv.count) continue;
        int a = -1;
        int b = -1;
        for (int m = 0; m < iv.count; ++m) {
            BaseSegment<T> const* const s = SegPool[iv.start + m];
            // Slots emptied when the loop surfaces were built are passed over here, though their
            // indexes may still land in the list; the caller skips them.
            if (s == nullptr || s->Count() <= 0) continue;
            if (SamePnt(FirstP(*s), start)) a = m;
            if (SamePnt(LastP(*s), end)) b = m;
        }
        if (a < 0 || b < 0) continue;
        // Example: in a run of 4 with a = 3 and b = 1 the list receives offsets 3, 0 and 1. The
        // step limit ends the walk after one full round.
        for (int m = a, steps = 0; steps < iv.count; ++steps, m = (m + 1) % iv.count) {
            list.Add(iv.start + m, iv.count);
            if (m == b) break;
        }
        return true;
    }
    return false;
}

template <class T>
void FOSur<T>::AllocSurOutBaseEdg(Points<T> const& pts, Container<Element<T>>& outElems,
                                  int growth) {
    Container<BaseSegment<T>>& buf = SegBuffM();
    buf.Reset();
    int const pool = SegPool.Length();
    int const n = BaseEdgChunks.Length();
    for (int k = 0; k < n; ++k) {
        int const c = BaseEdgChunks[k].loop;
        Interval const iv = BaseEdgChunks[k].intr;
        if (iv.start >= 0 && iv.count > 0 && iv.start <= pool - iv.count) {
            for (int q = 0; q < iv.count; ++q) {
                // Null slots are copied as well, since they are the gaps that divide the island's
                // pieces into separate strips.
                Push(buf, SegPool[iv.start + q], 4);
                SegPool[iv.start + q] = nullptr;
            }
        }
        // The pieces are handled when the island number changes or the edges run out. With islands
        // 0, 0, 0, 0, 1, 1, 1 that happens after k = 3 and k = 6, which requires the edges of an
        // island to be consecutive.
        if (k == n - 1 || BaseEdgChunks[k + 1].loop != c) {
            AllocSurOutBaseIsland(pts, outElems, c, growth);
            buf.Reset();
        }
    }
}

// Expects the pieces of one island in SegBuffM(), as AllocSurOutBaseEdg leaves them, so nothing
// called from here may reset that buffer. A closed chunk is a whole loop and becomes a ring with
// its offset loop; an open one becomes a strip.
template <class T>
void FOSur<T>::AllocSurOutBaseIsland(Points<T> const& pts, Container<Element<T>>& outElems, int c,
                                     int growth) {
    Container<BaseSegment<T>>& buf = SegBuffM();
    DynamicArray<Interval>& chunks = IntrBuffM();
    CalcChunksOfSegBuff(chunks, buf);
    Container<BaseSegment<T>>& chunk = ChunkBuffM();
    DynamicArray<int> list;
    for (int h = 0; h < chunks.Length(); ++h) {
        chunk.Reset();
        buf.ExcludeIntr(chunk, chunks[h]);
        if (chunk.Length() <= 0) continue;
        BaseSegment<T> const& first = *chunk[0];
        BaseSegment<T> const& last = *chunk[chunk.Length() - 1];
        bool const closed =
            (chunk.Length() == 1 && first.m_closed) ||
            (first.Count() > 0 && last.Count() > 0 && SamePnt(FirstP(first), LastP(last)));
        if (closed) {
            BaseSegment<T>::ChangeCpNewPntConnected(chunk);
            NurbsCurve<T>* const curve = new NurbsCurve<T>(pts, chunk, true);
            chunk.Reset();
            if (c == 0) {
                FlatSurface<T>* const f = NewOutSurf(pts, curve);
                // For island 0 the source loop is the outer boundary of the ring, and the outer
                // loop of each new surface, run backwards, becomes a hole in it.
                for (int o = 0; o < OutIntrOuter.count; ++o) {
                    int const oi = OutElem[OutIntrOuter.start + o].elem;
                    if (oi < 0 || oi >= outElems.Length()) continue;
                    BaseCurve<T>* const hole = RevLoopCopy(pts, outElems[oi], 0);
                    if (hole != nullptr) f->AddLoop(hole, 2);
                }
                f->RefreshBox();
                BaseOutElem.Add(outElems.Length(), 4);
                Push(outElems, static_cast<Element<T>*>(f), growth);
                continue;
            }
            // Around a hole the roles are swapped: the offset has moved away from the hole into
            // the surface, so the reversed offset loop is the outer boundary and the source loop
            // is the hole. Without an entry for this island no ring is made.
            int entry = -1;
            for (int o = 0; o < OutIntrHole.count && entry < 0; ++o)
                if (OutElem[OutIntrHole.start + o].ih == c) entry = o;
            BaseCurve<T>* const outer =
                entry < 0 ? nullptr
                          : RevLoopCopy(pts, outElems[OutElem[OutIntrHole.start + entry].elem],
                                        entry + 1);
            if (outer == nullptr) {
                delete curve;
                continue;
            }
            FlatSurface<T>* const f = NewOutSurf(pts, outer);
            f->AddLoop(curve, 2);
            f->RefreshBox();
            BaseOutElem.Add(outElems.Length(), 4);
            Push(outElems, static_cast<Element<T>*>(f), growth);
            continue;
        }
        // An open chunk is closed by the offset-loop output between its ends, run backwards.
        if (!CalcOloopsOutChunk(list, FirstP(first), LastP(last))) continue;
        // The list runs from the start of the chunk to its end. Taking it from the back and
        // reversing the segments leads from the end of the chunk to its start, which closes the
        // outline.
        for (int q = list.Length() - 1; q >= 0; --q) {
            BaseSegment<T>* const s = SegPool[list[q]];
            if (s == nullptr) continue;
            // The original moves into the strip and leaves the pool, so it cannot serve a second
            // strip. Reversing it does not disturb the loop surface, which was built from a copy.
            SegPool[list[q]] = nullptr;
            s->Reverse();
            Push(chunk, s, list.Length());
        }
        BaseSegment<T>::ChangeCpNewPntConnected(chunk);
        if (!BaseSegment<T>::IsClosedLocked(chunk) ||
            !BaseSegment<T>::IsConnectedPntCpLeg(chunk, false))
            continue;
        NurbsCurve<T>* const curve = new NurbsCurve<T>(pts, chunk, true);
        chunk.Reset();
        BaseOutElem.Add(outElems.Length(), 4);
        Push(outElems, static_cast<Element<T>*>(NewOutSurf(pts, curve)), growth);
    }
    chunk.Reset();
}

// ---- Round-edge services
// --------------------------------------------------------------------------

template <class T>
Interval FOSur<T>::CalcREdgIsoSeg(Container<BaseSegment<T>>& out, SurfEtp const& etp,
                                  bool right) const {
    Surface<T> const& src = this->Src();
    int const n = src.EdgPntCount(etp);
    int const m = src.EdgPntTpCount(etp);
    Interval res{out.Length(), 0};
    if (n > 0) out.ReAllocMem(out.Length() + n);
    Vec3<T> N;
    if (!src.CalcSurfNorm(N) || m <= 0) return res;
    BBox<T> const& box = src.m_box;
    // The length is the diagonal of the element's box, enough to span the element from any point
    // in it. Without a valid box it is 0 and the lines shrink to points.
    T const L = box.valid && box.max.x >= box.min.x ? (box.max - box.min).Length() : T(0);
    bool const same = src.Orient() == etp.m_orient;
    for (int i = 0; i < m; ++i) {
        // Against the element's direction the points are taken from the back: with n = m = 4 the
        // order is 3, 2, 1, 0, and with n = 4, m = 3 it is 0, 2, 1.
        int const pt = (same ? i : n - 1 - i) % m;
        PntTopo t;
        src.CalcPT(t, etp.m_elem, etp.m_ih, etp.m_edg, pt < 0 ? pt + m : pt);
        BRay<T> ray;
        // A point without a tangent still gives a segment, of zero length at the origin, so the
        // number of segments matches the number of points.
        if (!src.CalcEdgIsoTan(ray, t)) ray = BRay<T>(Vec3<T>(0, 0, 0), Vec3<T>(0, 0, 0));
        Vec3<T> tan = same ? ray.direction : -ray.direction;
        // The order of the cross product sets the side. Example: with N = (0, 0, 1), tan = (1, 0,
        // 0) and an anticlockwise edge, d is (0, -1, 0), pointing out of the loop.
        Vec3<T> d = etp.m_orient == e_CwAcw::c_acw ? tan.Cross(N) : N.Cross(tan);
        if (!d.Normalize()) d = Vec3<T>(0, 0, 0);
        Vec3<T> const a = ray.origin;
        Vec3<T> const b = ray.origin + d * L;
        Push(out, static_cast<BaseSegment<T>*>(new LineSegment<T>(right ? b : a, right ? a : b)),
             n);
        ++res.count;
    }
    return res;
}

template <class T>
Interval FOSur<T>::CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, SurfEtp const& etp,
                                      BaseSegment<T> const&) const {
    return CalcREdgIsoSeg(out, etp, false);
}

template <class T>
Interval FOSur<T>::CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, SurfEtp const& etp,
                                       BaseSegment<T> const&) const {
    return CalcREdgIsoSeg(out, etp, true);
}

// ---- [rails] ----
#include "geom/offset/EdgRail.h"

#include <utility>

// The rails of a round edge on this record: the offset curves of the element edge that lie
// on the output surface of the edge's island, as copies in the edge's direction. True only
// when a rail was appended: an island without output surface, or an output surface without an
// offset curve of that edge, gives false and appends nothing.
template <class T>
bool FOSur<T>::CalcRailSeg(Container<BaseSegment<T>>& out, DynamicArray<EdgRail<T>>& rails,
                           Container<Element<T>> const& outElems, SurfEtp const& etp) const {
    Surface<T> const& src = this->Src();
    if (etp.m_ih < 0 || etp.m_ih >= src.IhCount()) return false;
    if (etp.m_edg < 0 || etp.m_edg >= src.EdgCount(etp.m_ih)) return false;
    // Converts island and edge into the running edge number that CalcOSegEdgNum returns: with 4
    // edges in island 0, edge 2 of island 1 is 4 + 2 = 6.
    int e = etp.m_edg;
    for (int ih = 0; ih < etp.m_ih; ++ih) e += src.EdgCount(ih);
    // The output surface of the island: the last outer surface for island 0, the last hole
    // entry of the island otherwise (an outer entry of another island never matches).
    int surf = -1;
    auto lastOf = [&](Interval const& run) {
        for (int k = run.start + run.count - 1; k >= run.start && surf < 0; --k)
            if (k >= 0 && k < OutElem.Length() && OutElem[k].ih == etp.m_ih) surf = OutElem[k].elem;
    };
    lastOf(OutIntrOuter);
    if (surf < 0) lastOf(OutIntrHole);
    if (surf < 0 || surf >= outElems.Length()) return false;
    auto const* const f = dynamic_cast<FlatSurface<T> const*>(outElems[surf]);
    if (f == nullptr) return false;
    int const first = rails.Length();
    int const firstSeg = out.Length();
    for (int l = 0; l < f->m_loops.Length(); ++l) {
        if (f->m_loops[l] == nullptr) continue;
        Container<BaseSegment<T>> const& segs = f->m_loops[l]->Seg();
        for (int k = 0; k < segs.Length(); ++k) {
            BaseSegment<T> const* const s = segs[k];
            // The match works through m_id, which AllocSurOutOloop put on the copies and pieces.
            // Segments from corner joins or from other edges drop out here.
            if (s == nullptr || CalcOSegKind(*s) != 0 || CalcOSegEdgNum(s->m_id) != e) continue;
            BaseSegment<T>* const copy = s->Clone();
            if (copy == nullptr) continue;
            EdgRail<T> rail;
            rail.SegI = out.Length();
            rail.Etp.m_elem = surf;
            rail.Etp.m_ih = l;
            rail.Etp.m_edg = k;
            rail.Etp.m_orient = etp.m_orient;
            rail.ElemType = e_ElemFlatSurface;
            rail.IsFlat = true;
            Push(out, copy, 4);
            rails.Add(rail, 4);
        }
    }
    int const added = rails.Length() - first;
    if (added == 0) return false;
    // The rails run along the shared edge: against the loop where the element runs against it.
    if (!(src.Orient() == etp.m_orient)) {
        // Segments and rails are swapped in step so that they stay paired, but the swapped rails
        // still hold their old SegI. Example: with 3 rails from slot 5 the first would keep 7, so
        // the loop below renumbers them 5, 6, 7.
        for (int a = 0, b = added - 1; a < b; ++a, --b) {
            std::swap(rails[first + a], rails[first + b]);
            std::swap(out[firstSeg + a], out[firstSeg + b]);
        }
        for (int a = 0; a < added; ++a) {
            out[firstSeg + a]->Reverse();
            rails[first + a].SegI = firstSeg + a;
        }
    }
    return true;
}
// ---- end [rails] ----

template <class T>
void FOSur<T>::AlignSurfOut(Container<Element<T>>& outElems) const {
    Vec3<T> N;
    if (!this->Src().CalcSurfNorm(N)) return;
    // The element indexes were recorded while the surfaces were appended, so outElems must still
    // have the same order. A surface with holes is listed once more for each hole entry and is
    // aligned again each time.
    auto align = [&outElems, &N](int i) {
        if (i < 0 || i >= outElems.Length()) return;
        Surface<T>* const s = dynamic_cast<Surface<T>*>(outElems[i]);
        if (s == nullptr) return;
        s->AlignNorm(N);
        s->FixShaP();
    };
    for (int j = 0; j < OutElem.Length(); ++j) align(OutElem[j].elem);
    for (int j = 0; j < BaseOutElem.Length(); ++j) align(BaseOutElem[j]);
}

// ---- Per-thread buffers
// ---------------------------------------------------------------------------

template <class T>
Container<BaseSegment<T>>& FOSur<T>::SegBuffM() {
    // There is one buffer per thread and per T, and several steps share it. A caller must be done
    // with its contents before calling another method that resets it.
    thread_local Container<BaseSegment<T>> buf;
    return buf;
}

template <class T>
DynamicArray<IhSegIntr>& FOSur<T>::IhSegIntrBuffM() {
    thread_local DynamicArray<IhSegIntr> buf;
    return buf;
}

template <class T>
DynamicArray<Interval>& FOSur<T>::IntrBuffM() {
    thread_local DynamicArray<Interval> buf;
    return buf;
}

template <class T>
Container<BaseSegment<T>>& FOSur<T>::ChunkBuffM() {
    thread_local Container<BaseSegment<T>> buf;
    return buf;
}

// The method bodies are in this source file, so these two lines supply the code that the extern
// template declarations in the header refer to. Another T would need a line in both places.
template class FOSur<double>;
template class FOSur<float>;

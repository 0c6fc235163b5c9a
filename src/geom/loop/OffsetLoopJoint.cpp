// The joining phase of the offset engine and the engine built from two joined segments.
//
// After the division phase every reachable record of a loop holds an offset segment in the
// order of the source chain, but neighbouring offsets do not meet: at a corner of the source
// they lie apart or overlap, and where two distances meet they leave a step. ConnectOSeg closes
// each joint (weld, connecting line, extension to the meeting point of the end tangents, or a
// crop at a tangent hit with an extension to it), then IntersectOSeg cuts the offsets of a loop
// against each other and TrimOSeg keeps the pieces that the cut orientation marks, so that the
// stretches of an offset that overlaps itself fall away.
//
// Every walk of a ring is bounded by the number of records, so a damaged ring cannot make one
// run for ever, and every index read from a record is checked before it is used.

#include "geom/loop/OLoops.h"
#include "geom/loop/OSegJoint.h"

#include "base/BRay.h"
#include "base/Range.h"
#include "base/StaticArray.h"
#include "cell/Index.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/curve/SegCut.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"
#include "geom/segment/LineSegment.h"

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

template <class T>
bool OLoopJointIsRecord(ObjectArray<OSeg<T>> const& osegs, int i) {
    return i >= 0 && i < osegs.Length();
}

template <class T>
BaseSegment<T>* SegAt(Container<BaseSegment<T>> const& segs, int i) {
    return i >= 0 && i < segs.Length() ? segs[i] : nullptr;
}

// Calls f(i) for every record i of the ring from first, in order. The ring must not change
// during the walk. The walk stops at -1, on coming back to first, and after as many steps as
// there are records.
template <class T, class F>
void ForRing(ObjectArray<OSeg<T>> const& osegs, int first, F&& f) {
    if (!OLoopJointIsRecord(osegs, first)) return;
    int const bound = osegs.Length();
    int cur = first;
    for (int steps = 0; steps < bound; ++steps) {
        f(cur);
        int const next = osegs[cur].nextOSeg;
        if (!OLoopJointIsRecord(osegs, next) || next == first) return;
        cur = next;
    }
}

template <class T>
int CountAllRings(ObjectArray<OffsetLoop<T>> const& loops, ObjectArray<OSeg<T>> const& osegs) {
    int n = 0;
    for (int l = 0; l < loops.Length(); ++l) ForRing(osegs, loops[l].firstOSeg, [&n](int) { ++n; });
    return n;
}

// The source segment index of the record's root (the record that no division made).
template <class T>
int RootSrc(ObjectArray<OSeg<T>> const& osegs, int i) {
    int const bound = osegs.Length();
    for (int steps = 0; steps < bound; ++steps) {
        int const p = osegs[i].parentOSeg;
        if (!OLoopJointIsRecord(osegs, p) || p == i) break;
        i = p;
    }
    return osegs[i].baseSeg;
}

template <class T>
T AngleOf(Vec3<T> const& a, Vec3<T> const& b) {
    return std::acos(Vec3<T>::AngleCos(a, b));
}

// The parameter of p's foot on the ray's line, in units of the direction; 0 for a zero
// direction.
template <class T>
T ProjOnRay(Vec3<T> const& p, BRay<T> const& r) {
    T const d2 = r.direction.Dot(r.direction);
    if (d2 == T(0)) return T(0);
    return (p - r.origin).Dot(r.direction) / d2;
}

// A new point reference at p: refresh state -1, no stored point, no UV entries; then the index
// k, which sets refresh state 3 when it is not negative.
template <class T>
PntPos<T> NewPnt(Vec3<T> const& p, int k) {
    PntPos<T> pnt;
    pnt.AllocCp(p);
    if (k >= 0) {
        pnt.m_pnt = k;
        pnt.m_refresh = 3;
    }
    return pnt;
}

// Appends seg to the store (which owns it from then on); its index. When the growth fails the
// segment is deleted with the exception.
template <class T>
int OLoopJointAppendSeg(Container<BaseSegment<T>>& segs, std::unique_ptr<BaseSegment<T>> seg) {
    int const n = segs.Length();
    segs.m_items = MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity, seg.get(),
                                  n / 2 > 8 ? n / 2 : 8);
    seg.release();
    return segs.Length() - 1;
}

// One joint of a loop: the end of record c's offset segment A and the start of record n's
// offset segment B (both exist and differ or are open).
template <class T>
void JoinOSeg(NewPntCnt& cnt, OLoopData<T>& data, int c, int n, int mode, T tol) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Container<BaseSegment<T>>& segs = data.segs;
    int const ai = osegs[c].offsetSeg;
    int const bi = osegs[n].offsetSeg;
    BaseSegment<T>* A = segs[ai];
    BaseSegment<T>* B = segs[bi];
    PRef<T>& pA = A->PM(A->Count() - 1);
    PRef<T>& pB = B->PM(0);

    BRay<T> rA(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    BRay<T> rB = rA;
    A->CalcTan(rA, A->EndT());
    B->CalcTan(rB, B->StartT());
    Vec3<T> const g = rB.origin - rA.origin;
    T const halfPi = std::numbers::pi_v<T> / T(2);
    T const angTol = T(0.001);
    bool const perp = std::abs(AngleOf(rA.direction, g) - halfPi) < angTol &&
                      std::abs(AngleOf(rB.direction, g) - halfPi) < angTol;
    bool const par = AngleOf(rA.direction, rB.direction) < angTol;

    // Already one stored point: the joint is closed.
    if (pA.IsSamePnt(pB)) return;

    // Ends that meet, or parallel ends without a sideways step: one stored point.
    if ((par && !perp) || pA.IsEqualCp(pB, tol)) {
        if (PRef<T>::WeldNew(cnt, pA, pB)) {
            A->RefreshBox();
            B->RefreshBox();
        }
        return;
    }

    int const kindC = osegs[c].kind;
    int const kindN = osegs[n].kind;
    int const modeC = kindC == e_OSegOffset ? mode : e_OSegExtendLine;
    int const modeN = kindN == e_OSegOffset ? mode : e_OSegExtendLine;

    // A sideways step between different sources, or one source edge passed out and back: a
    // straight connecting line.
    if (ai != bi && A != B && RootSrc(osegs, c) != RootSrc(osegs, n) &&
        ((A->m_id >= 0 && A->m_id == B->m_id) || (perp && par))) {
        std::unique_ptr<BaseSegment<T>> line(new LineSegment<T>(pA, pB));
        BaseSegment<T>* L = line.get();
        int const li = OLoopJointAppendSeg(segs, std::move(line));
        int const sideC = osegs[c].offsetSide;
        int const sideN = osegs[n].offsetSide;
        int src = -1;
        int parent = -1;
        if (kindC == e_OSegOffset) {
            src = osegs[c].baseSeg;
            parent = osegs[c].parentOSeg;
        } else if (kindN == e_OSegOffset) {
            src = osegs[n].baseSeg;
            parent = osegs[n].parentOSeg;
        }
        int const x = OSeg<T>::InsertRightFastEmpty(osegs, c);
        OSeg<T>& X = osegs[x];
        X.kind = e_OSegConnect;
        X.offsetSeg = li;
        X.offsetSide = sideC == sideN ? sideC : -1;
        X.baseSeg = src;
        X.parentOSeg = parent;
        if (pA.m_pnt < 0) PRef<T>::WeldNew(cnt, pA, L->PM(0));
        if (pB.m_pnt < 0) PRef<T>::WeldNew(cnt, pB, L->PM(L->Count() - 1));
        return;
    }

    // A corner: where do the end tangents meet?
    T sA = T(0);
    T sB = T(0);
    if (!BRay<T>::IntersectRayRayAxis(sA, sB, rA, rB, e_PAxisPosZ)) return;

    if (sA >= tol && sB <= -tol) {
        // Ahead of A's end and behind B's start: both are extended to the corner.
        Vec3<T> const P =
            ((rA.origin + rA.direction * sA) + (rB.origin + rB.direction * sB)) * T(0.5);
        int const k = cnt.Next();
        if (k < 0) return;
        PntPos<T> const corner = NewPnt(P, k);
        osegs[c].ExtendToRight(cnt, osegs, segs, corner, modeC);
        osegs[n].ExtendToLeft(cnt, osegs, segs, corner, modeN);
        return;
    }

    // The offsets overlap near the corner: the tangent rays' hits on the other segment.
    T const big = std::numeric_limits<T>::max();
    SegCut<T, Vec3<T>> h1;
    SegCut<T, Vec3<T>> h2;
    h1.pos = Vec3<T>(T(0), T(0), T(0));
    h2.pos = h1.pos;
    bool has1 = A->IterateRay2d(h1, rB, Range<T>(-big, T(0)), tol, tol);
    bool has2 = B->IterateRay2d(h2, rA, Range<T>(T(0), big), tol, tol);
    if (has2 && ProjOnRay(h2.pos, rA) < -tol) has2 = false;
    if (has1 && ProjOnRay(h1.pos, rB) > tol) has1 = false;
    if (!has1 && !has2) return;

    {
        // A ray hit beyond a real crossing of the two segments is dropped. The tokens outlive
        // the lists whose cuts refer to them.
        Container<Index> tokens;
        CutSegLeg<T> listB(*B, nullptr, nullptr);
        CutSegLeg<T> listA(*A, nullptr, nullptr);
        listB.IntersectSeg(tokens, listA, false, e_PAxisPosZ, tol);
        int const nb = listB.cuts.Length();
        int const na = listA.cuts.Length();
        if (has2 && nb > 0 && listB.cuts[0] != nullptr && h2.t > listB.cuts[0]->t) has2 = false;
        if (has1 && na > 0 && listA.cuts[na - 1] != nullptr && listA.cuts[na - 1]->t > h1.t)
            has1 = false;
    }
    if (has1 && has2) {
        if ((h1.pos - rB.origin).Length() <= (h2.pos - rA.origin).Length())
            has2 = false;
        else
            has1 = false;
    }

    if (has2) {
        // B starts again at the hit of A's end tangent; A is extended to it.
        int const k = cnt.Next();
        PntPos<T> const P1 = NewPnt(h2.pos, k);
        BaseSegment<T>* crop = B->CloneCrop(h2.t, k, static_cast<e_FwdRev>(0));
        if (crop != nullptr) segs.Replace(crop, bi);
        if (k >= 0) osegs[c].ExtendToRight(cnt, osegs, segs, P1, modeC);
    } else if (has1) {
        // A ends at the hit of B's start tangent followed backwards; B is extended back to it.
        int const k = cnt.Next();
        PntPos<T> const P2 = NewPnt(h1.pos, k);
        BaseSegment<T>* crop = A->CloneCrop(h1.t, k, static_cast<e_FwdRev>(1));
        if (crop != nullptr) segs.Replace(crop, ai);
        if (k >= 0) osegs[n].ExtendToLeft(cnt, osegs, segs, P2, modeN);
    }
}

} // namespace

// ---- OffsetLoop -------------------------------------------------------------------------------

template <class T>
void OffsetLoop<T>::AllocFrom2Seg(OLoopData<T>& data, BaseSegment<T> const& a,
                                  BaseSegment<T> const& b, T distA, T distB, T tol,
                                  CSys<T> const& cs) {
    loopCs = cs;
    isClosed = false;
    int prev = -1;
    BaseSegment<T> const* src[2] = {&a, &b};
    T const dist[2] = {distA, distB};
    for (int j = 0; j < 2; ++j) {
        int const r = OSeg<T>::AddRightFastEmpty(data.osegs, prev);
        if (j == 0) firstOSeg = r;
        prev = r;
        BaseSegment<T>* copy = src[j]->Clone();
        if (copy == nullptr) continue;
        if (!data.osegs[r].AllocBaseSeg(data.segs, copy, static_cast<e_FwdRev>(0), cs)) continue;
        data.osegs[r].AllocOIsoVal(data.isos, data.segs, dist[j]);
        data.osegs[r].AllocOffset(data.segs, data.isos, false, tol);
    }
}

template <class T>
Interval OffsetLoop<T>::DivInvOSeg(OLoopData<T>& data) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Interval result{osegs.Length(), 0};
    int cur = firstOSeg;
    if (!OLoopJointIsRecord(osegs, cur)) return result;
    // Each step visits one record that was in the ring before the call.
    int const bound = osegs.Length();
    for (int steps = 0; steps < bound; ++steps) {
        bool const wasFirst = cur == firstOSeg;
        Interval const d = osegs[cur].DivideInvalid(osegs, data.segs, data.isos);
        if (d.count > 0) {
            result.count += d.count;
            if (wasFirst) firstOSeg = d.start;
        }
        // A divided record keeps its own links: the walk goes on with the record that followed
        // it before, never with its pieces.
        int const next = osegs[cur].nextOSeg;
        if (!OLoopJointIsRecord(osegs, next) || next == firstOSeg) break;
        OSeg<T> const& N = osegs[next];
        if (N.prevOSeg == next && N.nextOSeg == next && N.ownIndex == next) break;
        cur = next;
    }
    return result;
}

template <class T>
void OffsetLoop<T>::ConnectOSeg(NewPntCnt& cnt, OLoopData<T>& data, int mode, T tol) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    int const head = firstOSeg;
    if (!OLoopJointIsRecord(osegs, head)) return;
    // A joint adds at most two records, each visited once with its joint already closed.
    int const bound = 3 * osegs.Length() + 3;
    int cur = head;
    for (int steps = 0; steps < bound; ++steps) {
        if (steps > 0 && cur == head) break;
        if (!OLoopJointIsRecord(osegs, cur)) break;
        int const next = osegs[cur].nextOSeg;
        if (!OLoopJointIsRecord(osegs, next)) break;
        int const ai = osegs[cur].offsetSeg;
        int const bi = osegs[next].offsetSeg;
        BaseSegment<T> const* A = SegAt(data.segs, ai);
        BaseSegment<T> const* B = SegAt(data.segs, bi);
        if (A == nullptr || B == nullptr || A->Count() < 1 || B->Count() < 1) break;
        if (A == B && A->m_closed) break;
        JoinOSeg(cnt, data, cur, next, mode, tol);
        cur = osegs[cur].nextOSeg;
    }
}

template <class T>
void OffsetLoop<T>::IntersectOSeg(NewPntCnt& cnt, OLoopData<T>& data, T tol) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Container<SegCutEdg<T>>& edges = data.cutEdges;
    int const firstEdge = edges.Length();
    ForRing(osegs, firstOSeg, [&](int i) {
        BaseSegment<T>* seg = SegAt(data.segs, osegs[i].offsetSeg);
        if (seg == nullptr) return;
        std::unique_ptr<SegCutEdg<T>> edge(new SegCutEdg<T>(seg));
        edge->tag = osegs[i].offsetSide;
        int const n = edges.Length();
        edges.m_items = MoveItemToCont(edges.m_items, edges.m_count, edges.m_capacity, edge.get(),
                                       n / 2 > 8 ? n / 2 : 8);
        edge.release();
        osegs[i].cutEdge = edges.Length() - 1;
    });
    int const endEdge = edges.Length();

    int const a = cnt.m_next;
    for (int k = firstEdge; k < endEdge; ++k)
        for (int l = k + 1; l < endEdge; ++l)
            SegCutEdg<T>::IntersectSeg(cnt, *edges[k], *edges[l], true, e_PAxisPosZ, tol, tol);
    int const b = cnt.m_next;

    // Each crossing point is met by the first cut that carries it on each of two edges.
    for (int p = a; p < b; ++p) {
        StaticArray<Vec2<int>, 0, 2> pair;
        for (int e = firstEdge; e < endEdge && pair.Length() < 2; ++e) {
            Container<SegCut<T, Vec3<T>>> const& cuts = edges[e]->cuts;
            for (int ci = 0; ci < cuts.Length(); ++ci) {
                if (cuts[ci] == nullptr || cuts[ci]->newPnt != p) continue;
                pair[pair.m_count++] = Vec2<int>(e, ci);
                break;
            }
        }
        if (pair.Length() == 2) SegCutEdg<T>::SetCutsOrientLoop(edges, pair, isClosed);
    }
}

template <class T>
void OffsetLoop<T>::TrimOSeg(OLoopData<T>& data) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    ForRing(osegs, firstOSeg, [&](int i) {
        int const e = osegs[i].cutEdge;
        if (e < 0 || e >= data.cutEdges.Length() || data.cutEdges[e] == nullptr) return;
        SegCutEdg<T> const& edge = *data.cutEdges[e];
        if (edge.seg == nullptr) return;
        osegs[i].trimIntr = edge.seg->DivideCutsNew(data.segs, edge, e_SegDivInOut);
    });
}

// ---- OLoops -----------------------------------------------------------------------------------

template <class T>
OLoops<T>::OLoops(NewPntCnt& cnt, BaseSegment<T> const& a, BaseSegment<T> const& b, T distA,
                  T distB, T tol, CSys<T> const& cs)
    : OLoops() {
    // The delegating constructor has finished: an exception from here on destroys everything
    // built so far.
    AllocFrom2Seg(a, b, distA, distB, tol, cs);
    DivideInvOSeg(false, tol);
    ConnectOSeg(cnt, e_OSegExtendMoveLSeg, tol);
}

template <class T>
void OLoops<T>::AllocFrom2Seg(BaseSegment<T> const& a, BaseSegment<T> const& b, T distA, T distB,
                              T tol, CSys<T> const& cs) {
    offsetLoops.ReAllocMem(offsetLoops.Length() + 1);
    loopData.osegs.ReAllocMem(loopData.osegs.Length() + 2);
    loopData.segs.ReAllocMem(loopData.segs.Length() + 4);
    int const samples = (a.TpCount() > 0 ? a.TpCount() : 0) + (b.TpCount() > 0 ? b.TpCount() : 0);
    loopData.isos.ReAllocMem(loopData.isos.Length() + samples);
    OffsetLoop<T>& loop = offsetLoops.AddEmptyM(1);
    loop.firstOSeg = -1;
    loop.AllocFrom2Seg(loopData, a, b, distA, distB, tol, cs);
}

template <class T>
int OLoops<T>::CalcInvOSegDivCnt() const {
    ObjectArray<OSeg<T>> const& osegs = loopData.osegs;
    int parts = 0;
    for (int l = 0; l < offsetLoops.Length(); ++l)
        ForRing(osegs, offsetLoops[l].firstOSeg, [&](int i) { parts += osegs[i].trimParts; });
    return parts;
}

template <class T>
void OLoops<T>::DivideInvOSeg(bool fixTan, T tol) {
    ObjectArray<OSeg<T>>& osegs = loopData.osegs;
    Container<BaseSegment<T>>& segs = loopData.segs;
    // A piece is divided again only while its samples still change their flag; the pieces
    // shrink towards the bisection width, so a handful of passes suffices. The bound keeps a
    // pathological input from dividing for ever.
    int const maxPasses = 64;
    for (int pass = 0; pass < maxPasses; ++pass) {
        int const p = CalcInvOSegDivCnt();
        if (p <= 0) return;
        osegs.ReAllocMem(osegs.Length() + p);
        segs.ReAllocMem(segs.Length() + 2 * p);
        int const before = osegs.Length();
        int added = 0;
        for (int l = 0; l < offsetLoops.Length(); ++l)
            added += offsetLoops[l].DivInvOSeg(loopData).count;
        // A record that cannot be divided keeps its parts: with nothing divided in a pass, the
        // next one would find the same records again.
        if (added <= 0) return;
        int const after = osegs.Length();
        int samples = 0;
        for (int i = before; i < after; ++i) {
            BaseSegment<T> const* piece = SegAt(segs, osegs[i].baseSeg);
            if (piece != nullptr && piece->TpCount() > 0) samples += piece->TpCount();
        }
        loopData.isos.ReAllocMem(loopData.isos.Length() + samples);
        for (int i = before; i < after; ++i) {
            osegs[i].AllocOIso(loopData.isos, osegs, segs);
            osegs[i].AllocOffset(segs, loopData.isos, fixTan, tol);
        }
    }
}

template <class T>
void OLoops<T>::ConnectOSeg(NewPntCnt& cnt, int mode, T tol) {
    ObjectArray<OSeg<T>>& osegs = loopData.osegs;
    Container<BaseSegment<T>>& segs = loopData.segs;
    int const reached = CountAllRings(offsetLoops, osegs);
    osegs.ReAllocMem(osegs.Length() + 2 * reached);
    segs.ReAllocMem(segs.Length() + 2 * reached);
    for (int l = 0; l < offsetLoops.Length(); ++l)
        offsetLoops[l].ConnectOSeg(cnt, loopData, mode, tol);

    int const joined = CountAllRings(offsetLoops, osegs);
    loopData.cutEdges.ReAllocMem(loopData.cutEdges.Length() + joined);
    for (int l = 0; l < offsetLoops.Length(); ++l) offsetLoops[l].IntersectOSeg(cnt, loopData, tol);

    int pieces = 0;
    for (int e = 0; e < loopData.cutEdges.Length(); ++e)
        if (loopData.cutEdges[e] != nullptr) pieces += loopData.cutEdges[e]->cuts.Length() + 1;
    segs.ReAllocMem(segs.Length() + pieces);
    for (int l = 0; l < offsetLoops.Length(); ++l) offsetLoops[l].TrimOSeg(loopData);
}

#define VEMRO_OFFSET_LOOP_JOINT(T)                                                                 \
    template void OffsetLoop<T>::AllocFrom2Seg(OLoopData<T>&, BaseSegment<T> const&,               \
                                               BaseSegment<T> const&, T, T, T, CSys<T> const&);    \
    template Interval OffsetLoop<T>::DivInvOSeg(OLoopData<T>&);                                    \
    template void OffsetLoop<T>::ConnectOSeg(NewPntCnt&, OLoopData<T>&, int, T);                   \
    template void OffsetLoop<T>::IntersectOSeg(NewPntCnt&, OLoopData<T>&, T);                      \
    template void OffsetLoop<T>::TrimOSeg(OLoopData<T>&);                                          \
    template OLoops<T>::OLoops(NewPntCnt&, BaseSegment<T> const&, BaseSegment<T> const&, T, T, T,  \
                               CSys<T> const&);                                                    \
    template void OLoops<T>::AllocFrom2Seg(BaseSegment<T> const&, BaseSegment<T> const&, T, T, T,  \
                                           CSys<T> const&);                                        \
    template int OLoops<T>::CalcInvOSegDivCnt() const;                                             \
    template void OLoops<T>::DivideInvOSeg(bool, T);                                               \
    template void OLoops<T>::ConnectOSeg(NewPntCnt&, int, T);

VEMRO_OFFSET_LOOP_JOINT(double)
VEMRO_OFFSET_LOOP_JOINT(float)

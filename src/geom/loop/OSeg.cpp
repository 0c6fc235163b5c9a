#include "geom/loop/OSeg.h"

#include "base/CSys.h"
#include "base/Container.h"
#include "base/CwAcw.h"
#include "base/GridBorder.h"
#include "base/ObjectArray.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Appends a new segment to the store; the store owns it only once it is in its slot, so a
// failing growth leaves the caller's pointer owning it. Returns the slot's index.
template <class T>
int AppendSeg(Container<BaseSegment<T>>& segs, std::unique_ptr<BaseSegment<T>>& seg) {
    segs.m_items = MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity, seg.get(), 4);
    seg.release();
    return segs.m_count - 1;
}

// The segment at index i of the store, or null for an index outside it.
template <class T>
BaseSegment<T> const* SegAt(Container<BaseSegment<T>> const& segs, int i) {
    if (i < 0 || i >= segs.Length()) return nullptr;
    return segs[i];
}

// Whether a record's run of samples lies inside the sample array.
template <class T>
bool RunInside(Interval const& run, DynamicArray<OIso<T>> const& isos) {
    return run.start >= 0 && run.count >= 0 && run.start <= isos.Length() &&
           run.count <= isos.Length() - run.start;
}

} // namespace

template <class T>
bool OSeg<T>::AllocBaseSeg(Container<BaseSegment<T>>& segs, BaseSegment<T>* seg, e_FwdRev dir,
                           CSys<T> const& cs) {
    std::unique_ptr<BaseSegment<T>> own(seg);
    if (!own) return false;
    own->TransfWorldToCs(cs, false);
    int const d = dir == e_Fwd ? 0 : 1;
    if (d == 1) own->Reverse();
    own->RefreshBox();
    baseSeg = AppendSeg(segs, own);
    baseDir = d;
    kind = e_OSegBase;
    return true;
}

template <class T>
bool OSeg<T>::AllocOIsoVal(DynamicArray<OIso<T>>& isos, Container<BaseSegment<T>> const& segs,
                           T dist) {
    BaseSegment<T> const* S = SegAt(segs, baseSeg);
    if (S == nullptr) return false;
    int const n = S->TpCount();
    if (n < 1) return false;
    int const first = OIso<T>::AddIsoEmpty(isos, n);
    for (int j = 0; j < n; ++j) {
        OIso<T>& s = isos[first + j];
        s.dist = dist;
        s.isoT = S->CalcValidT(S->FastIsoT(j));
        s.AllocVnTan(*S);
    }
    isoIntr = Interval{first, n};
    return true;
}

template <class T>
bool OSeg<T>::AllocOIsoEdg(DynamicArray<OIso<T>>& isos, Container<BaseSegment<T>> const& segs,
                           IntrArr<T, DynamicArray<T>> const& dists, e_OIso const& adj) {
    BaseSegment<T> const* S = SegAt(segs, baseSeg);
    if (S == nullptr) return false;
    int const n = S->TpCount();
    if (n < 1) return false;
    // A run of the wrong length, or one outside its array, gives distances 0: the offset is
    // then the source itself.
    bool const fits = dists.Length() == n && dists.m_intr.start >= 0 &&
                      dists.m_intr.start <= dists.m_array.Length() - n;
    int const first = OIso<T>::AddIsoEmpty(isos, n);
    for (int j = 0; j < n; ++j) isos[first + j].dist = fits ? dists[j] : T(0);
    if (baseDir == 1) {
        // The source was reversed: its control points run backwards. On a closed segment the
        // reversal of the whole control array (overlap points included) also moves its start
        // by the degree, which the rotation follows; an open one needs the reversal only.
        OIso<T>* s = isos.m_buffer + first;
        for (int i = 0, k = n - 1; i < k; ++i, --k) {
            T const d = s[i].dist;
            s[i].dist = s[k].dist;
            s[k].dist = d;
        }
        int const p = S->Degree();
        if (S->m_closed && p > 0 && n > 1) {
            int const r = p % n;
            DynamicArray<T> tmp(n);
            for (int i = 0; i < n; ++i) tmp[(i + r) % n] = s[i].dist;
            for (int i = 0; i < n; ++i) s[i].dist = tmp[i];
        }
    }
    OIso<T>::AdjustDist(isos, first, n, adj);
    for (int j = 0; j < n; ++j) {
        OIso<T>& s = isos[first + j];
        s.isoT = S->CalcValidT(S->FastIsoT(j));
        s.AllocVnTan(*S);
    }
    isoIntr = Interval{first, n};
    return true;
}

template <class T>
bool OSeg<T>::AllocOIso(DynamicArray<OIso<T>>& isos, ObjectArray<OSeg<T>> const& osegs,
                        Container<BaseSegment<T>> const& segs) {
    isoIntr = Interval{isos.Length(), 0};
    BaseSegment<T> const* SR = SegAt(segs, baseSeg);
    if (SR == nullptr || parentOSeg < 0 || parentOSeg >= osegs.Length()) return false;
    OSeg<T> const& Q = osegs[parentOSeg];
    BaseSegment<T> const* SQ = SegAt(segs, Q.baseSeg);
    if (SQ == nullptr || !RunInside(Q.isoIntr, isos) || Q.isoIntr.count < 1) return false;
    int const n = SR->TpCount();
    if (n < 1) return false;
    static thread_local BKnot<T> const noKnot;
    BKnot<T> const& knotQ = SQ->Knot() != nullptr ? *SQ->Knot() : noKnot;
    int const qf = Q.isoIntr.start;
    int const k = Q.isoIntr.count;
    // Room first, so that the parent's samples do not move while they are read.
    isos.ReAllocMem(isos.Length() + n);
    for (int j = 0; j < n; ++j) {
        T const t = SR->Calc5IsoT(j);
        int const idx = OIso<T>::AddIsoEmpty(isos, 1);
        ++isoIntr.count;
        OIso<T>& out = isos[idx];
        bool filled = false;
        for (int i = 0; i + 1 < k && !filled; ++i)
            filled = OIso<T>::CalcOIso(out, t, *SR, isos[qf + i], isos[qf + i + 1], knotQ);
        if (!filled && SQ->m_closed && k > 1)
            filled = OIso<T>::CalcOIso(out, t, *SR, isos[qf + k - 1], isos[qf], knotQ);
        if (!filled) {
            // Outside every interval of the parent (rounding at the ends of a piece, or a
            // single parent sample): the distance of the nearer end of the parent's run.
            OIso<T> const& a = isos[qf];
            OIso<T> const& b = isos[qf + k - 1];
            out.isoT = t;
            out.dist = std::abs(t - a.isoT) <= std::abs(t - b.isoT) ? a.dist : b.dist;
            out.AllocVnTan(*SR);
        }
    }
    return true;
}

template <class T>
bool OSeg<T>::AllocOffset(Container<BaseSegment<T>>& segs, DynamicArray<OIso<T>> const& isos,
                          bool fixTan, T tol) {
    BaseSegment<T> const* S = SegAt(segs, baseSeg);
    if (S == nullptr || !RunInside(isoIntr, isos) || isoIntr.count < 1) return false;
    IsoView const view = Isos(isos);
    T const d0 = view[0].dist;
    if (d0 > T(0))
        offsetSide = 1;
    else if (d0 < T(0))
        offsetSide = 0;
    if (S->Count() == 2)
        OffsetLine(segs, *S, view);
    else if (isoIntr.count == 1 && S->IsArc(tol))
        OffsetArc(segs, *S, view[0]);
    else
        OffsetCur(segs, *S, view, fixTan);
    if (offsetSeg >= 0) return true;
    trimParts = OIso<T>::CalcTrimPartsCount(view, S->m_closed);
    if (trimParts > 0) kind = e_OSegToDivide;
    return false;
}

template <class T>
bool OSeg<T>::OffsetLine(Container<BaseSegment<T>>& segs, BaseSegment<T> const& src,
                         IsoView const& isos) {
    if (isos.Length() < 2) return false;
    T const d0 = isos[0].dist;
    T const d1 = isos[1].dist;
    if (d0 == T(0) && d1 == T(0)) {
        offsetSeg = baseSeg;
        return true;
    }
    Vec3<T> P0, P1;
    src.CalcPerpOffsetCS(P0, src.StartT(), d0, e_CwAcw(1), nullptr);
    src.CalcPerpOffsetCS(P1, src.EndT(), d1, e_CwAcw(1), nullptr);
    std::unique_ptr<BaseSegment<T>> line(new LineSegment<T>(P0, P1));
    line->m_id = src.m_id;
    offsetSeg = AppendSeg(segs, line);
    kind = e_OSegOffset;
    return true;
}

template <class T>
bool OSeg<T>::OffsetArc(Container<BaseSegment<T>>& segs, BaseSegment<T> const& src,
                        OIso<T> const& iso) {
    T const d = iso.dist;
    if (d == T(0)) {
        offsetSeg = baseSeg;
        return true;
    }
    if (src.Count() < 3) return false;
    Vec3<T> S, E;
    src.CalcPerpOffsetCS(S, src.StartT(), d, e_CwAcw(1), nullptr);
    src.CalcPerpOffsetCS(E, src.EndT(), d, e_CwAcw(1), nullptr);
    Vec3<T> const P0 = src.PC(0).CalcCp();
    Vec3<T> const P1 = src.PC(1).CalcCp();
    Vec3<T> const P2 = src.PC(2).CalcCp();
    T const chord = (P2 - P0).Length();
    // A source without a chord has no direction to keep, and an offset whose end points meet
    // collapsed to a point (the distance is the radius): no offset either way.
    if (!(chord > OIso<T>::ZeroLen()) || !((E - S).Length() > OIso<T>::ZeroLen())) return false;
    T const turn = (P2 - P0).Angle(E - S);
    if (!(turn < T(std::numbers::pi / 4))) return false; // the chord turned back: collapsed
    Vec3<T> C = S;
    C.MoveOnLine(P0, P1, (P1 - P0).Length() * (E - S).Length() / chord);
    auto* arc = new NurbsSegment<T>();
    std::unique_ptr<BaseSegment<T>> own(arc);
    arc->m_id = src.m_id;
    if (!arc->AllocArc(S, C, E, -1, -1, -1)) return false;
    offsetSeg = AppendSeg(segs, own);
    kind = e_OSegOffset;
    return true;
}

template <class T>
bool OSeg<T>::OffsetCur(Container<BaseSegment<T>>& segs, BaseSegment<T> const& src,
                        IsoView const& isos, bool fixTan) {
    int const n = isos.Length();
    if (n < 1) return false;
    bool allZero = true;
    for (int j = 0; j < n && allZero; ++j) allZero = isos[j].dist == T(0);
    if (allZero) {
        offsetSeg = baseSeg;
        return true;
    }
    for (int j = 0; j < n; ++j)
        if (!isos[j].valid) return false;
    std::unique_ptr<BaseSegment<T>> copy(src.CloneNoPnt());
    if (!copy) return false;
    copy->m_id = src.m_id;
    if (!OIso<T>::OffsetSegIso(*copy, isos, fixTan)) return false;
    offsetSeg = AppendSeg(segs, copy);
    kind = e_OSegOffset;
    return true;
}

template class OSeg<double>;
template class OSeg<float>;

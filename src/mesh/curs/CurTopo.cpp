// CurTopo: the segment ends on every stored point of a curve set and the point kinds.

#include "mesh/curs/CurTopo.h"

#include "mesh/curs/Cur.h"

// Alloc runs at once, so the curve container must already hold its curves when the index is built.
template <class C, class S>
CurTopo<C, S>::CurTopo(Container<C>& curs, int pointCount) : m_curs(curs) {
    Alloc(pointCount);
}

template <class C, class S>
CurTopo<C, S>::~CurTopo() = default;

// Any index that names nothing gives -1, so callers can chain lookups without testing the curve,
// segment and control point first.
template <class C, class S>
int CurTopo<C, S>::SegPnt(int i, int j, int k) const {
    if (i < 0 || i >= m_curs.Length() || m_curs[i] == nullptr) return -1;
    C const& cur = *m_curs[i];
    if (j < 0 || j >= cur.SegCount()) return -1;
    S const* const seg = cur.Seg()[j];
    if (seg == nullptr || k < 0 || k >= seg->Count()) return -1;
    return seg->Pnt(k);
}

template <class C, class S>
void CurTopo<C, S>::Alloc(int pointCount) {
    int const n = pointCount > 0 ? pointCount : 0;
    // Clearing before the resize drops entries of an earlier call; resizing alone would keep the
    // old lists and count their ends twice.
    m_ends.clear();
    m_ends.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < m_curs.Length(); ++i)
        if (m_curs[i] != nullptr) AddCur(i);
    m_kinds.ReAlloc(n);
    // The kinds come last because a kind depends on how many ends lie on the point, which is known
    // only once every curve has been added.
    for (int p = 0; p < n; ++p) RefreshPntFlag(p);
}

template <class C, class S>
void CurTopo<C, S>::AddCur(int i) {
    // Nothing here looks for existing entries: adding a curve that is still listed doubles its
    // ends and turns a joint (2 ends) into a branch (4 ends). Call RemoveCur first.
    if (i < 0 || i >= m_curs.Length() || m_curs[i] == nullptr) return;
    C const& cur = *m_curs[i];
    for (int j = 0; j < cur.SegCount(); ++j) {
        S const* const seg = cur.Seg()[j];
        if (seg == nullptr || seg->Count() <= 0) continue;
        // In a one-point segment last is 0, so its point receives two identical entries; a segment
        // that ends where it starts also puts two entries on one point.
        int const last = seg->Count() - 1;
        int const a = seg->Pnt(0);
        int const b = seg->Pnt(last);
        if (IsPntI(a)) m_ends[a].Add(CSP{i, j, 0}, 2);
        if (IsPntI(b)) m_ends[b].Add(CSP{i, j, last}, 2);
    }
}

template <class C, class S>
void CurTopo<C, S>::RemoveCur(int i, bool refresh) {
    // The lists to clean are found through the curve's present point indices. Call this before the
    // segments are changed or the curve leaves the container, otherwise entries under the old
    // points stay behind.
    if (i < 0 || i >= m_curs.Length() || m_curs[i] == nullptr) return;
    C const& cur = *m_curs[i];
    for (int j = 0; j < cur.SegCount(); ++j) {
        S const* const seg = cur.Seg()[j];
        if (seg == nullptr || seg->Count() <= 0) continue;
        int const ends[2] = {seg->Pnt(0), seg->Pnt(seg->Count() - 1)};
        // The first visit to a list removes all entries of curve i, so meeting the same point
        // again, at a joint or on a closed segment, finds nothing more to remove.
        for (int p : ends) {
            if (!IsPntI(p)) continue;
            DynamicArray<CSP>& list = m_ends[p];
            // Backwards, so that the entry moved into a gap has been looked at already.
            for (int k = list.Length() - 1; k >= 0; --k) {
                if (list[k].m_cur != i) continue;
                list[k] = list[list.Length() - 1];
                list.ReAlloc(list.Length() - 1);
            }
            if (refresh) RefreshPntFlag(p);
        }
    }
}

template <class C, class S>
void CurTopo<C, S>::RefreshCurPntsFlag(int i) {
    if (i < 0 || i >= m_curs.Length() || m_curs[i] == nullptr) return;
    C const& cur = *m_curs[i];
    for (int j = 0; j < cur.SegCount(); ++j) {
        S const* const seg = cur.Seg()[j];
        if (seg == nullptr) continue;
        for (int k = 0; k < seg->Count(); ++k) RefreshPntFlag(seg->Pnt(k));
    }
}

template <class C, class S>
void CurTopo<C, S>::RefreshPntFlag(int p) {
    if (!IsPntI(p) || p >= m_kinds.Length()) return;
    DynamicArray<CSP> const& list = m_ends[p];
    int const n = list.Length();
    e_PntCurTopo kind = e_PntCurNone;
    if (n == 1)
        kind = e_PntCurFree;
    else if (n >= 3)
        kind = e_PntCurBranch;
    else if (n == 2) {
        // Two segments of one curve running 5 to 6 and 6 to 7 have the opposite points 5 and 7 at
        // point 6, which makes it a joint. Running 5 to 6 and 6 to 5, both opposites are 5, which
        // makes it a loop.
        if (list[0].m_cur != list[1].m_cur)
            kind = e_PntCurTwoCur;
        else
            kind = CalculateOppositeSegPnt(list[0]) == CalculateOppositeSegPnt(list[1])
                       ? e_PntCurLoop
                       : e_PntCurJoint;
    }
    m_kinds[p] = kind;
}

template <class C, class S>
int CurTopo<C, S>::CalculateOppositeSegPnt(CSP const& e) const {
    if (e.m_cur < 0 || e.m_cur >= m_curs.Length() || m_curs[e.m_cur] == nullptr) return -1;
    C const& cur = *m_curs[e.m_cur];
    if (e.m_seg < 0 || e.m_seg >= cur.SegCount() || cur.Seg()[e.m_seg] == nullptr) return -1;
    S const& seg = *cur.Seg()[e.m_seg];
    if (seg.Count() <= 0) return -1;
    // Every control point index other than 0 is treated as the segment's end.
    return e.m_pnt == 0 ? seg.Pnt(seg.Count() - 1) : seg.Pnt(0);
}

template <class C, class S>
bool CurTopo<C, S>::CalculatePaths(DynamicArray<Interval>& paths, int i) {
    if (i < 0 || i >= m_curs.Length() || m_curs[i] == nullptr) return false;
    C const& cur = *m_curs[i];
    int const n = cur.SegCount();
    // The breaks, each the index of the segment that starts a new path.
    DynamicArray<int> breaks;
    // Only joints between neighbours in the list are tested. The closing joint from the last
    // segment back to the first never makes a break.
    for (int j = 0; j + 1 < n; ++j) {
        S const* const a = cur.Seg()[j];
        int const end = a != nullptr && a->Count() > 0 ? SegPnt(i, j, a->Count() - 1) : -1;
        int const start = SegPnt(i, j + 1, 0);
        // Two ends without a stored point can both be -1 and compare equal, yet they share
        // nothing, hence the extra test for a negative index.
        bool cut = end != start || end < 0;
        // This reads the stored kinds, so they must be refreshed after any change to the lists.
        if (!cut && IsPntI(end) && end < m_kinds.Length())
            cut = m_kinds[end] == e_PntCurLoop || m_kinds[end] == e_PntCurBranch;
        if (cut) breaks.Add(j + 1, n);
    }
    int const m = breaks.Length();
    if (m == 0) return false;
    int first = 0;
    // With 5 segments and breaks 2 and 4, the loop appends (0, 2) and (2, 2), and the line after
    // it appends the rest, (4, 1).
    for (int k = 0; k < m; ++k) {
        paths.Add(Interval{first, breaks[k] - first}, m + 1);
        first = breaks[k];
    }
    paths.Add(Interval{first, n - first}, m + 1);
    return true;
}

// The member definitions are visible only in this source, and the header declares this instance
// extern, so another curve or segment type needs its own instantiation here.
template class CurTopo<Cur, BaseSegment<double>>;

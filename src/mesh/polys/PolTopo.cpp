/*
 * Answers neighbourhood questions about polygons from lists that hold, for each stored point, the
 * polygons and corners using it. AllocPntPolI sizes and fills the lists, and the queries then go
 * from a point to its uses and from a use back to the polygon's index list. The lists do not
 * follow changes by themselves: RemovePol has to run while the polygon still names its old points,
 * and AddPolPntPolI after it has its new ones. ShrinkNullPols has to run while the empty slots are
 * still in place, since it derives the new numbering from them.
 */
#include "mesh/polys/PolTopo.h"

#include "base/RawArray.h"
#include "base/Sort.h"
#include "mesh/polys/Pol.h"

#include <algorithm>

template <class T, class P>
PolTopo<T, P>::~PolTopo() = default;

// Counts slots, including null ones, so the result is the bound for polygon indexes and not the
// number of live polygons.
template <class T, class P>
int PolTopo<T, P>::PolCount() const {
    return m_pols != nullptr ? m_pols->Length() : 0;
}

template <class T, class P>
int PolTopo<T, P>::PolPntCount(int pol) const {
    if (pol < 0 || pol >= PolCount() || (*m_pols)[pol] == nullptr) return 0;
    return (*m_pols)[pol]->m_polPnt.Length();
}

// The pointer leads into the polygon's own list and stays valid only as long as that buffer does;
// PolPntCount gives its length.
template <class T, class P>
int const* PolTopo<T, P>::PolPntArray(int pol) const {
    if (pol < 0 || pol >= PolCount() || (*m_pols)[pol] == nullptr) return nullptr;
    return (*m_pols)[pol]->m_polPnt.m_buffer;
}

// Pairs the uses of a and b that belong to one polygon and sit on neighbouring corners. With 4
// corners, a at corner 3 and b at corner 0 give edge 3 with a last field of 0, since (3 + 1) % 4 =
// 0; with a and b exchanged it is edge 3 again, with 1 for the opposite direction.
template <class T, class P>
void PolTopo<T, P>::TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const {
    int const nPnt = m_pntPolI.Length();
    if (a < 0 || b < 0 || a >= nPnt || b >= nPnt) return;
    DynamicArray<PPI> const* la = m_pntPolI[a];
    DynamicArray<PPI> const* lb = m_pntPolI[b];
    if (la == nullptr || lb == nullptr) return;
    int const grow = la->Length() > lb->Length() ? la->Length() : lb->Length();
    for (int i = 0; i < la->Length(); ++i) {
        PPI const& ua = (*la)[i];
        int const n = PolPntCount(ua.m_pol);
        // Skips empty slots and keeps the remainders below from dividing by zero.
        if (n <= 0) continue;
        for (int j = 0; j < lb->Length(); ++j) {
            PPI const& ub = (*lb)[j];
            if (ub.m_pol != ua.m_pol) continue;
            SIEP rec;
            if (ub.m_corn == (ua.m_corn + 1) % n)
                rec = SIEP{ua.m_pol, 0, ua.m_corn, 0};
            else if (ua.m_corn == (ub.m_corn + 1) % n)
                rec = SIEP{ua.m_pol, 0, ub.m_corn, 1};
            else
                continue;
            if (unique) {
                int found = -1;
                for (int k = 0; k < out.Length() && found < 0; ++k)
                    if (out[k].m_elem == rec.m_elem) found = k;
                // A second record for a polygon removes the first instead of being dropped. A
                // polygon that runs the edge twice, as along a bridge to a hole, therefore cancels
                // out and is absent from out. Records that were in out before the call take part
                // in this as well.
                if (found >= 0) {
                    out.DeleteFast(found);
                    continue;
                }
            }
            out.Add(rec, grow);
        }
    }
}

template <class T, class P>
void PolTopo<T, P>::AllocPntPolI() {
    if (m_pnts == nullptr || m_pols == nullptr || m_pnts->Length() == 0) return;
    m_pntPolI.ReAlloc(m_pnts->Length());
    for (int i = 0; i < m_pols->Length(); ++i)
        if ((*m_pols)[i] != nullptr) AddPolPntPolI(i);
}

// Does not check whether pol is listed already, so adding a polygon twice doubles its uses. A
// point that occurs at two corners gets two entries on purpose, one for each corner. Points beyond
// the lists are passed over, so the lists must have been sized before.
template <class T, class P>
void PolTopo<T, P>::AddPolPntPolI(int pol) {
    if (pol < 0 || pol >= PolCount() || (*m_pols)[pol] == nullptr) return;
    DynamicArray<int> const& idx = (*m_pols)[pol]->m_polPnt;
    for (int k = 0; k < idx.Length(); ++k) {
        int const p = idx[k];
        if (p < 0 || p >= m_pntPolI.Length()) continue;
        // Growth by half as much again past the first few: the apex of a cone of thousands of
        // sides would otherwise be copied a thousand times over as its list grows.
        DynamicArray<PPI>& uses = m_pntPolI.GetDeferM(p);
        // The step stays at 4 up to length 9; a list of 100 entries asks for 50 more.
        uses.Add(PPI{pol, k}, std::max(4, uses.Length() / 2));
    }
}

template <class T, class P>
void PolTopo<T, P>::AllocPntPolI(DynamicArray<int> const& pols) {
    if (m_pnts == nullptr || m_pols == nullptr || m_pnts->Length() == 0) return;
    m_pntPolI.ReAlloc(m_pnts->Length());
    // Null and unknown entries are filtered out in AddPolPntPolI; an entry listed twice would be
    // added twice.
    for (int i = 0; i < pols.Length(); ++i) AddPolPntPolI(pols[i]);
}

// Finds the lists to clean through the polygon's current points. Once the slot is null nothing is
// removed, and if its points have been changed the uses at the old ones stay behind.
template <class T, class P>
void PolTopo<T, P>::RemovePol(int pol) {
    DynamicArray<int> const* idx = PolPnts(pol);
    if (idx == nullptr) return;
    for (int k = 0; k < idx->Length(); ++k) {
        int const p = (*idx)[k];
        if (p < 0 || p >= m_pntPolI.Length() || m_pntPolI[p] == nullptr) continue;
        DynamicArray<PPI>& uses = *m_pntPolI[p];
        // Runs backwards because DeleteFast moves the last entry into the hole: the entry that
        // arrives at j has been examined already.
        for (int j = uses.Length() - 1; j >= 0; --j)
            if (uses[j].m_pol == pol) uses.DeleteFast(j);
    }
}

template <class T, class P>
void PolTopo<T, P>::ShrinkNullPols() {
    if (m_pols == nullptr || m_pnts == nullptr || m_pntPolI.Length() != m_pnts->Length()) return;
    int const n = m_pols->Length();
    DynamicArray<int> to(n);
    int kept = 0;
    // Maps old slots to new ones. For a polygon, an empty slot and a polygon, to is 0, -1, 1: uses
    // of slot 2 become uses of slot 1, and uses of slot 1 are dropped.
    for (int i = 0; i < n; ++i) to[i] = (*m_pols)[i] != nullptr ? kept++ : -1;
    for (int p = 0; p < m_pntPolI.Length(); ++p) {
        DynamicArray<PPI>* uses = m_pntPolI[p];
        if (uses == nullptr) continue;
        int w = 0;
        for (int j = 0; j < uses->Length(); ++j) {
            PPI u = (*uses)[j];
            u.m_pol = u.m_pol >= 0 && u.m_pol < n ? to[u.m_pol] : -1;
            // Compacts in place and keeps the order. w is at most j, so no entry is overwritten
            // before it has been read.
            if (u.m_pol >= 0) (*uses)[w++] = u;
        }
        uses->ReAlloc(w);
    }
}

template <class T, class P>
DynamicArray<PPI> const* PolTopo<T, P>::Uses(int p) const {
    if (p < 0 || p >= m_pntPolI.Length()) return nullptr;
    return m_pntPolI[p];
}

template <class T, class P>
DynamicArray<int> const* PolTopo<T, P>::PolPnts(int pol) const {
    if (pol < 0 || pol >= PolCount() || (*m_pols)[pol] == nullptr) return nullptr;
    return &(*m_pols)[pol]->m_polPnt;
}

template <class T, class P>
void PolTopo<T, P>::PolEdgIncidPolys(PE const& e, DynamicArray<int>& out) const {
    DynamicArray<int> const* idx = PolPnts(e.m_pol);
    if (idx == nullptr || e.m_edg < 0 || e.m_edg >= idx->Length()) return;
    int const n = idx->Length();
    DynamicArray<SIEP> on;
    // The remainder makes the last edge end at corner 0. The result goes into a local list, so
    // that out stays untouched when nothing is found.
    TwoPntIncidPolys((*idx)[e.m_edg], (*idx)[(e.m_edg + 1) % n], on, true);
    if (on.Length() == 0) return;
    out.Reset();
    for (int k = 0; k < on.Length(); ++k) out.Add(on[k].m_elem, on.Length());
}

template <class T, class P>
int PolTopo<T, P>::PolEdgIncidPol(PE const& e) const {
    DynamicArray<int> on;
    PolEdgIncidPolys(e, on);
    // An edge with one polygon, or with three or more, has no single neighbour and gives -1.
    if (on.Length() != 2) return -1;
    if (on[0] != e.m_pol) return on[0];
    if (on[1] != e.m_pol) return on[1];
    return -1;
}

template <class T, class P>
void PolTopo<T, P>::PntIncidPnts(int p, DynamicArray<int>& out) const {
    out.Reset();
    DynamicArray<PPI> const* uses = Uses(p);
    if (uses == nullptr) return;
    for (int i = 0; i < uses->Length(); ++i) {
        DynamicArray<int> const* idx = PolPnts((*uses)[i].m_pol);
        int const c = (*uses)[i].m_corn;
        if (idx == nullptr || c < 0 || c >= idx->Length()) continue;
        int const n = idx->Length();
        out.Add((*idx)[(c + 1) % n], 8);
        // Adding n before subtracting 1 keeps the remainder from going negative: at corner 0 of 4
        // it gives 3.
        out.Add((*idx)[(c + n - 1) % n], 8);
    }
    // Two polygons that share an edge at p both deliver its other end. Sorting brings such repeats
    // together for ShrinkArray; the bounds passed to SortArray are inclusive.
    if (out.Length() > 1) SortArray(out.m_buffer, 0, out.Length() - 1);
    ShrinkArray(out.m_buffer, out.m_length);
}

// Because out is extended and not reset, calls for several points can gather their polygons in one
// list. Each added entry keeps the corner of the point that brought its polygon in first.
template <class T, class P>
void PolTopo<T, P>::PntIncidPolys(int p, DynamicArray<PPI>& out) const {
    DynamicArray<PPI> const* uses = Uses(p);
    if (uses == nullptr) return;
    for (int i = 0; i < uses->Length(); ++i) {
        bool known = false;
        for (int k = 0; k < out.Length() && !known; ++k) known = out[k].m_pol == (*uses)[i].m_pol;
        if (!known) out.Add((*uses)[i], 4);
    }
}

template <class T, class P>
void PolTopo<T, P>::PntIncidPolys(int p, DynamicArray<int>& out) const {
    DynamicArray<PPI> const* uses = Uses(p);
    if (uses == nullptr) return;
    for (int i = 0; i < uses->Length(); ++i) out.AddUnique((*uses)[i].m_pol, 4);
}

template <class T, class P>
int PolTopo<T, P>::PntInPolIncid(DynamicArray<int>& out, int p, int pol) const {
    DynamicArray<PPI> const* uses = Uses(p);
    if (uses != nullptr)
        for (int i = 0; i < uses->Length(); ++i)
            if ((*uses)[i].m_pol == pol) out.Add((*uses)[i].m_corn, 2);
    // The length includes whatever out held before the call, so it equals the number of corners
    // found only when out came in empty.
    return out.Length();
}

// Starts with the polygons at the first point and strikes out those missing at each further point;
// a point without uses strikes out all of them. When several remain, the order of the deletions
// decides which one is returned: from 2, 5, 7 with 2 struck out, 7 moves to the front and is the
// result.
template <class T, class P>
int PolTopo<T, P>::FindNPntSharedPol(DynamicArray<int> const& pnts) const {
    if (pnts.Length() == 0) return -1;
    DynamicArray<PPI> const* uses = Uses(pnts[0]);
    if (uses == nullptr) return -1;
    DynamicArray<int> cand;
    for (int i = 0; i < uses->Length(); ++i) cand.Add((*uses)[i].m_pol, uses->Length());
    for (int k = 1; k < pnts.Length() && cand.Length() > 0; ++k) {
        DynamicArray<PPI> const* at = Uses(pnts[k]);
        for (int c = cand.Length() - 1; c >= 0; --c) {
            bool used = false;
            for (int j = 0; at != nullptr && j < at->Length() && !used; ++j)
                used = (*at)[j].m_pol == cand[c];
            if (!used) cand.DeleteFast(c);
        }
    }
    return cand.Length() > 0 ? cand[0] : -1;
}

// One common point is enough; the polygons need not share an edge.
template <class T, class P>
bool PolTopo<T, P>::IsTopoPol(int pol) const {
    DynamicArray<int> const* idx = PolPnts(pol);
    if (idx == nullptr) return false;
    for (int k = 0; k < idx->Length(); ++k) {
        DynamicArray<PPI> const* uses = Uses((*idx)[k]);
        for (int j = 0; uses != nullptr && j < uses->Length(); ++j)
            if ((*uses)[j].m_pol != pol) return true;
    }
    return false;
}

// A polygon with listed uses is connected to itself, so i equal to j gives true. An unknown j is
// simply not found.
template <class T, class P>
bool PolTopo<T, P>::IsPolConnectedPol(int i, int j) const {
    DynamicArray<int> const* idx = PolPnts(i);
    if (idx == nullptr) return false;
    for (int k = 0; k < idx->Length(); ++k) {
        DynamicArray<PPI> const* uses = Uses((*idx)[k]);
        for (int u = 0; uses != nullptr && u < uses->Length(); ++u)
            if ((*uses)[u].m_pol == j) return true;
    }
    return false;
}

template <class T, class P>
void PolTopo<T, P>::PolIncidPolys(int pol, DynamicArray<int>& out) const {
    DynamicArray<int> const* idx = PolPnts(pol);
    if (idx == nullptr) return;
    for (int k = 0; k < idx->Length(); ++k) {
        DynamicArray<PPI> const* uses = Uses((*idx)[k]);
        // A neighbour across an edge is met at both of its points and appended twice; the sort and
        // ShrinkArray below remove the repeat.
        for (int u = 0; uses != nullptr && u < uses->Length(); ++u)
            if ((*uses)[u].m_pol != pol) out.Add((*uses)[u].m_pol, 8);
    }
    if (out.Length() > 1) SortArray(out.m_buffer, 0, out.Length() - 1);
    ShrinkArray(out.m_buffer, out.m_length);
}

// The member bodies are visible only in this file, so another pair of T and P needs its own
// instantiation here, or its users will not link.
template class PolTopo<double, Pol>;

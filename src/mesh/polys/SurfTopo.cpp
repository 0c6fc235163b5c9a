/*
 * Answers how surfaces that refer to one point store hang together: which edges coincide, which
 * surfaces meet at a point and which edge comes next around it. Two indexes carry the work:
 * m_pntSurfI lists the surface edges at each point, and m_pntEdg lists the entries of m_edges, the
 * distinct topology edges, at their end points. The Alloc methods build both from m_surfs, and the
 * queries only read them, so building comes first. Edges are matched by point numbers, forwards or
 * reversed, and not by coordinates.
 */
#include "mesh/polys/SurfTopo.h"

#include "base/BRay.h"
#include "base/HashContainer.h"
#include "base/SObject.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Surf.h"

#include <cmath>

namespace {

// The edge segment (ih, e) of a surface when the edge takes part in topology; else null.
template <class S, class G>
G const* UsableEdg(S const& surf, int ih, int e) {
    if (!surf.IsEdgOuterNotSing(ih, e)) return nullptr;
    auto const& loop = surf[ih];
    // Callers count edges with EdgCount, so the loop's own length is tested again before it is
    // indexed.
    if (e < 0 || e >= loop.Length()) return nullptr;
    return loop[e];
}

} // namespace

// Makes one record list per stored point and fills it surface by surface. A null surface is
// skipped but keeps its place, so the surface number in a record is its index in m_surfs.
template <class T, class S, class G>
void SurfTopo<T, S, G>::AllocPntSurfI() {
    if (m_pnts == nullptr || m_surfs == nullptr || m_pnts->Length() == 0) return;
    m_pntSurfI.ReAlloc(m_pnts->Length());
    for (int s = 0; s < m_surfs->Length(); ++s)
        if ((*m_surfs)[s] != nullptr) AddSurfPntSurfI(s);
}

// Enters surface s in the list of each point its usable edges run through. Nothing here looks for
// records already present, so a surface should be added once per build.
template <class T, class S, class G>
void SurfTopo<T, S, G>::AddSurfPntSurfI(int s) {
    if (m_surfs == nullptr || s < 0 || s >= m_surfs->Length() || (*m_surfs)[s] == nullptr) return;
    S const& surf = *(*m_surfs)[s];
    int const nPnt = m_pntSurfI.Length();
    for (int ih = 0; ih < surf.IhCount(); ++ih)
        for (int e = 0; e < surf.EdgCount(ih); ++e) {
            G const* seg = UsableEdg<S, G>(surf, ih, e);
            if (seg == nullptr) continue;
            // Every control point but the last (a closed segment: but its overlap points).
            int const n = seg->LoopCount(false);
            // For an open edge 4, 5, 6 this records point 4 at position 0 and point 5 at position
            // 1. Point 6 is left to the following edge of the loop, where it has position 0;
            // otherwise each corner would be listed twice.
            for (int k = 0; k < n; ++k) {
                int const p = seg->Pnt(k);
                if (p < 0 || p >= nPnt) continue;
                m_pntSurfI.GetDeferM(p).Add(SIEP{s, ih, e, k}, 4);
            }
        }
}

// Builds the list of distinct edges. Surfaces are visited in ascending order, so the first one
// that has an edge decides its number and its direction.
template <class T, class S, class G>
void SurfTopo<T, S, G>::AllocEdges() {
    if (m_pnts == nullptr || m_surfs == nullptr || m_pnts->Length() == 0) return;
    m_pntEdg.ReAlloc(m_pnts->Length());
    for (int s = 0; s < m_surfs->Length(); ++s)
        if ((*m_surfs)[s] != nullptr) AddSurfEdges(s);
}

template <class T, class S, class G>
void SurfTopo<T, S, G>::AddSurfEdges(int s) {
    if (m_surfs == nullptr || s < 0 || s >= m_surfs->Length() || (*m_surfs)[s] == nullptr) return;
    S const& surf = *(*m_surfs)[s];
    int const nPnt = m_pntEdg.Length();
    for (int ih = 0; ih < surf.IhCount(); ++ih)
        for (int e = 0; e < surf.EdgCount(ih); ++e) {
            G const* seg = UsableEdg<S, G>(surf, ih, e);
            // A topology edge is registered by its two end points, so a segment with fewer than
            // two control points, or one shrunk to a point, has no place here.
            if (seg == nullptr || seg->Count() <= 1 || seg->IsSingularPnt()) continue;
            int const a = seg->Pnt(0);
            int const b = seg->Pnt(seg->Count() - 1);
            if (a < 0 || b < 0 || a >= nPnt || b >= nPnt) continue;
            // The lookup must come before the Add: it finds the edge in either direction, which is
            // what gives an edge shared by two surfaces a single number.
            if (FindEdg(*seg).m_idx != -1) continue;
            int const idx = m_edges.Add(seg, nPnt);
            m_pntEdg.GetDeferM(a).Add(idx, 4);
            // FindEdg needs the number at both ends. A closed edge has one end point and is
            // entered once, or PntIncidEdg would report it twice.
            if (b != a) m_pntEdg.GetDeferM(b).Add(idx, 4);
        }
}

// Finds the topology edge with the same points as seg and tells how seg runs relative to it. Only
// edges listed at both end points are candidates, and these are then compared point by point. An
// index of -1 means not found.
template <class T, class S, class G>
IdxItem<e_FwdRev> SurfTopo<T, S, G>::FindEdg(G const& seg) const {
    IdxItem<e_FwdRev> none;
    int const n = seg.Count();
    if (n <= 0) return none;
    int const a = seg.Pnt(0);
    int const b = seg.Pnt(n - 1);
    int const nPnt = m_pntEdg.Length();
    if (a < 0 || b < 0 || a >= nPnt || b >= nPnt) return none;
    DynamicArray<int> const* la = m_pntEdg[a];
    DynamicArray<int> const* lb = m_pntEdg[b];
    if (la == nullptr || lb == nullptr) return none;
    for (int i = 0; i < la->Length(); ++i) {
        int const idx = (*la)[i];
        bool atB = false;
        for (int j = 0; j < lb->Length() && !atB; ++j) atB = (*lb)[j] == idx;
        if (!atB || idx < 0 || idx >= m_edges.Length() || m_edges[idx] == nullptr) continue;
        G const& te = *m_edges[idx];
        if (te.Count() != n) continue;
        bool const fwd = te.Pnt(0) == a;
        bool equal = true;
        // With 4, 5, 6 stored and 6, 5, 4 asked for, a is 6 and fwd is false. The stored points
        // are then read at 2, 1, 0, all agree, and the result is e_Rev.
        for (int k = 0; k < n && equal; ++k) equal = te.Pnt(fwd ? k : n - 1 - k) == seg.Pnt(k);
        if (equal) return IdxItem<e_FwdRev>{idx, fwd ? e_Fwd : e_Rev};
    }
    return none;
}

namespace {

// a and b name the same stored points: 0 in the same order, 1 reversed (0 when both hold),
// -1 when not the same edge.
template <class G>
int SameDir(G const& a, G const& b) {
    int const n = a.Count();
    if (n < 1 || n != b.Count()) return -1;
    bool fwd = true;
    bool rev = true;
    for (int k = 0; k < n && (fwd || rev); ++k) {
        fwd = fwd && a.Pnt(k) == b.Pnt(k);
        rev = rev && a.Pnt(k) == b.Pnt(n - 1 - k);
    }
    return fwd ? 0 : (rev ? 1 : -1);
}

// The whole sequence has to agree, not just the ends: two edges between the same corners with
// different inner points are different edges.
template <class G>
bool SameFwd(G const& a, G const& b) {
    int const n = a.Count();
    if (n != b.Count()) return false;
    for (int k = 0; k < n; ++k)
        if (a.Pnt(k) != b.Pnt(k)) return false;
    return true;
}

template <class G>
bool SameRev(G const& a, G const& b) {
    int const n = a.Count();
    if (n != b.Count()) return false;
    for (int k = 0; k < n; ++k)
        if (a.Pnt(k) != b.Pnt(n - 1 - k)) return false;
    return true;
}

// -1 marks a field that is not filled; 0 is a valid number in all four, so surface 0, loop 0, edge
// 0, direction 0 is a complete record.
bool IsComplete(SIEO const& r) {
    return r.m_surf != -1 && r.m_ih != -1 && r.m_edg != -1 && r.m_dir != -1;
}

} // namespace

// Range-checked access to an edge segment, with null for any number that does not fit. It also
// returns edges that Usable refuses, so callers that need topology edges only must go through
// Usable.
template <class T, class S, class G>
G const* SurfTopo<T, S, G>::EdgSeg(int s, int ih, int e) const {
    if (m_surfs == nullptr || s < 0 || s >= m_surfs->Length() || (*m_surfs)[s] == nullptr)
        return nullptr;
    S const& surf = *(*m_surfs)[s];
    if (ih < 0 || ih >= surf.IhCount() || e < 0 || e >= surf.EdgCount(ih)) return nullptr;
    auto const& loop = surf[ih];
    if (e >= loop.Length()) return nullptr;
    return loop[e];
}

template <class T, class S, class G>
G const* SurfTopo<T, S, G>::Usable(int s, int ih, int e) const {
    G const* seg = EdgSeg(s, ih, e);
    // A non-null seg proves that m_surfs and surface s exist, so the test order lets the
    // right-hand side dereference them.
    if (seg == nullptr || !(*m_surfs)[s]->IsEdgOuterNotSing(ih, e)) return nullptr;
    return seg;
}

// Collects each surface edge that has the same points as seg, with direction 0 when it runs like
// seg and 1 when it runs against it. An edge is recorded at its own first point, so equal edges
// are found in the list of a and reversed ones in the list of b. The call does nothing if out is
// not empty or if the index does not match the point store in size.
template <class T, class S, class G>
void SurfTopo<T, S, G>::EdgPntIncidNurbs(DynamicArray<SIEO>& out, G const& seg) const {
    if (m_pnts == nullptr || m_pntSurfI.Length() != m_pnts->Length() || out.Length() != 0) return;
    int const n = seg.Count();
    if (n < 1) return;
    int const a = seg.Pnt(0);
    int const b = seg.Pnt(n - 1);
    int const nPnt = m_pntSurfI.Length();
    if (a < 0 || b < 0 || a >= nPnt || b >= nPnt) return;
    if (DynamicArray<SIEP> const* at = m_pntSurfI[a])
        for (int i = 0; i < at->Length(); ++i) {
            SIEP const& r = (*at)[i];
            G const* es = EdgSeg(r.m_elem, r.m_zero, r.m_border);
            // The list also holds edges that merely pass through a; their first point differs, so
            // the comparison rejects them. For seg 4, 5, 6, a surface edge 4, 5, 6 is found here
            // and a neighbour's 6, 5, 4 in the second pass.
            if (es != nullptr && SameFwd(*es, seg))
                out.Add(SIEO{r.m_elem, r.m_zero, r.m_border, 0}, 4);
        }
    // With equal ends the second pass would search the same list again, so a closed edge is
    // matched in the forward sense only.
    if (a == b) return;
    if (DynamicArray<SIEP> const* at = m_pntSurfI[b])
        for (int i = 0; i < at->Length(); ++i) {
            SIEP const& r = (*at)[i];
            G const* es = EdgSeg(r.m_elem, r.m_zero, r.m_border);
            if (es != nullptr && SameRev(*es, seg))
                out.Add(SIEO{r.m_elem, r.m_zero, r.m_border, 1}, 4);
        }
}

// The surface that seg comes from is counted as well: one hit is a border and two are a shared
// edge. With no index built there are no hits, and the answer is true.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::IsOpenEdg(G const& seg) const {
    DynamicArray<SIEO> on;
    EdgPntIncidNurbs(on, seg);
    return on.Length() < 2;
}

// Appends the other surfaces along edge e of surface s. The search uses the stored topology edge
// instead of the surface's segment, so the directions returned refer to the topology edge. With
// consistent set, only neighbours whose orientation fits that of s remain.
template <class T, class S, class G>
void SurfTopo<T, S, G>::SurfEdgIncidNurbs(DynamicArray<SIEO>& out, int s, int ih, int e,
                                          bool consistent) const {
    G const* seg = Usable(s, ih, e);
    if (seg == nullptr) return;
    IdxItem<e_FwdRev> const te = FindEdg(*seg);
    if (te.m_idx < 0 || m_edges[te.m_idx] == nullptr) return;
    DynamicArray<SIEO> on;
    EdgPntIncidNurbs(on, *m_edges[te.m_idx]);
    e_CwAcw const o = (*m_surfs)[s]->CalcOrient(ih);
    int const start = seg->Pnt(0);
    // Counting down keeps the entries not yet visited at their numbers when one is deleted.
    for (int k = on.Length() - 1; k >= 0; --k) {
        SIEO const r = on[k];
        bool drop = r.m_surf == s;
        if (!drop && consistent) {
            G const* rs = EdgSeg(r.m_surf, r.m_ih, r.m_edg);
            e_CwAcw const o2 = (*m_surfs)[r.m_surf]->CalcOrient(r.m_ih);
            bool const sameStart = rs != nullptr && rs->Count() > 0 && rs->Pnt(0) == start;
            // Two loops of equal orientation run a shared edge in opposite directions. If s runs 4
            // to 6, a neighbour running 6 to 4 stays when its orientation is equal, and one that
            // also runs 4 to 6 stays when it differs.
            drop = sameStart ? o2 == o : o2 != o;
        }
        if (drop) on.DeleteFast(k);
    }
    for (int k = 0; k < on.Length(); ++k) out.Add(on[k], on.Length());
}

// Finds surface edges by their end points alone: direction 0 for a to b, 1 for b to a. Inner
// points are not compared, unlike in EdgPntIncidNurbs.
template <class T, class S, class G>
void SurfTopo<T, S, G>::TwoPntIncidNurbs(int a, int b, DynamicArray<SIEO>& out) const {
    int const nPnt = m_pntSurfI.Length();
    if (a < 0 || b < 0 || a >= nPnt || b >= nPnt) return;
    DynamicArray<SIEP> const* la = m_pntSurfI[a];
    DynamicArray<SIEP> const* lb = m_pntSurfI[b];
    if (la == nullptr || lb == nullptr) return;
    int const grow = la->Length() > lb->Length() ? la->Length() : lb->Length();
    // With one point given twice, every record at it is returned; here the direction field tells
    // whether the point starts the edge (0) or lies further along it (1).
    if (a == b) {
        for (int i = 0; i < la->Length(); ++i) {
            SIEP const& r = (*la)[i];
            out.Add(SIEO{r.m_elem, r.m_zero, r.m_border, r.m_pos == 0 ? 0 : 1}, grow);
        }
        return;
    }
    for (int i = 0; i < la->Length(); ++i) {
        SIEP const& ra = (*la)[i];
        if (ra.m_pos != 0) continue;
        for (int j = 0; j < lb->Length(); ++j) {
            SIEP const& rb = (*lb)[j];
            // Position 0 means the edge starts at the point. Both records must belong to one
            // surface: in a loop 4 to 6, 6 to 9, 9 to 4, the pair for 4 and 6 consists of the
            // first two edges, and only the first one ends at the other point.
            if (rb.m_pos != 0 || rb.m_elem != ra.m_elem) continue;
            G const* sa = EdgSeg(ra.m_elem, ra.m_zero, ra.m_border);
            if (sa != nullptr && sa->Count() > 0 && sa->Pnt(sa->Count() - 1) == b)
                out.Add(SIEO{ra.m_elem, ra.m_zero, ra.m_border, 0}, grow);
            G const* sb = EdgSeg(rb.m_elem, rb.m_zero, rb.m_border);
            if (sb != nullptr && sb->Count() > 0 && sb->Pnt(sb->Count() - 1) == a)
                out.Add(SIEO{rb.m_elem, rb.m_zero, rb.m_border, 1}, grow);
        }
    }
}

// Lists the topology edges that end at p, replacing what out held, and returns whether there are
// any. Passing the number of the edge just walked as skip leaves it out; -1 leaves out none.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::PntIncidEdg(DynamicArray<IdxItem<e_FwdRev>>& out, int p, int skip) const {
    out.Reset();
    if (p < 0 || p >= m_pntEdg.Length() || m_pntEdg[p] == nullptr) return false;
    DynamicArray<int> const& at = *m_pntEdg[p];
    for (int i = 0; i < at.Length(); ++i) {
        int const idx = at[i];
        if (idx == skip || idx < 0 || idx >= m_edges.Length() || m_edges[idx] == nullptr) continue;
        // The direction is the one that leads away from p: e_Fwd if the stored edge begins there,
        // else e_Rev.
        e_FwdRev const dir = m_edges[idx]->Pnt(0) == p ? e_Fwd : e_Rev;
        out.Add(IdxItem<e_FwdRev>{idx, dir}, 4);
    }
    return out.Length() > 0;
}

// Appends clones of the edge segments around p, each distinct run once. For a record at position 0
// the edge itself starts at p and the one before it ends there, so the latter is reversed to make
// both lead away from p.
template <class T, class S, class G>
void SurfTopo<T, S, G>::PntIncidEdgSeg(int p, Container<G>& out) const {
    if (p < 0 || p >= m_pntSurfI.Length() || m_pntSurfI[p] == nullptr) return;
    DynamicArray<SIEP> const& at = *m_pntSurfI[p];
    auto holds = [&out](G const& seg) {
        for (int k = 0; k < out.Length(); ++k)
            if (out[k] != nullptr && SameFwd(*out[k], seg)) return true;
        return false;
    };
    auto add = [&out, &holds](G const* seg, bool reversed) {
        if (seg == nullptr || seg->IsSingularPnt()) return;
        G* copy = static_cast<G*>(seg->Clone());
        if (copy == nullptr) return;
        if (reversed) copy->Reverse();
        // The test has to follow the reversal. If one surface runs 4 to 6 and its neighbour 6 to
        // 4, the second copy is turned to 4 to 6, recognised and deleted; a copy that is not
        // handed to out must be freed here.
        if (holds(*copy)) {
            delete copy;
            return;
        }
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, copy, 4);
    };
    for (int i = 0; i < at.Length(); ++i) {
        SIEP const& r = at[i];
        if (m_surfs == nullptr || r.m_elem < 0 || r.m_elem >= m_surfs->Length() ||
            (*m_surfs)[r.m_elem] == nullptr)
            continue;
        S const& surf = *(*m_surfs)[r.m_elem];
        if (r.m_zero < 0 || r.m_zero >= surf.IhCount()) continue;
        int const n = surf.EdgCount(r.m_zero);
        if (n <= 0 || r.m_border < 0 || r.m_border >= n) continue;
        // Adding n keeps the remainder from going negative: with n = 4, edge 0 gives 3.
        int const prev = (r.m_border + n - 1) % n;
        if (surf.IsEdgAlloc(r.m_border)) add(EdgSeg(r.m_elem, r.m_zero, r.m_border), false);
        if (surf.IsEdgAlloc(prev)) add(EdgSeg(r.m_elem, r.m_zero, prev), true);
    }
}

// Appends the first record of each surface at p. Surfaces already in out count as known, so calls
// for several points can gather one list without repeats.
template <class T, class S, class G>
void SurfTopo<T, S, G>::PntIncidUniqueNurbs(int p, DynamicArray<SIEP>& out) const {
    if (p < 0 || p >= m_pntSurfI.Length() || m_pntSurfI[p] == nullptr) return;
    DynamicArray<SIEP> const& at = *m_pntSurfI[p];
    for (int i = 0; i < at.Length(); ++i) {
        bool known = false;
        for (int k = 0; k < out.Length() && !known; ++k) known = out[k].m_elem == at[i].m_elem;
        if (!known) out.Add(at[i], 4);
    }
}

// Tells whether surface s touches another one. A single common point on a usable edge is enough;
// no whole edge need be shared.
template <class T, class S, class G>
bool SurfTopo<T, S, G>::IsTopoSurf(int s) const {
    if (m_surfs == nullptr || s < 0 || s >= m_surfs->Length() || (*m_surfs)[s] == nullptr)
        return false;
    S const& surf = *(*m_surfs)[s];
    int const nPnt = m_pntSurfI.Length();
    for (int ih = 0; ih < surf.IhCount(); ++ih)
        for (int e = 0; e < surf.EdgCount(ih); ++e) {
            G const* seg = Usable(s, ih, e);
            if (seg == nullptr) continue;
            for (int k = 0; k + 1 < seg->Count(); ++k) {
                int const p = seg->Pnt(k);
                if (p < 0 || p >= nPnt || m_pntSurfI[p] == nullptr) continue;
                DynamicArray<SIEP> const& at = *m_pntSurfI[p];
                for (int i = 0; i < at.Length(); ++i)
                    if (at[i].m_elem != s) return true;
            }
        }
    return false;
}

// Extends out to all surfaces reachable from the seeds through common points. The list is result
// and queue in one: with seed 0, where 0 meets 1 and 1 meets 2, it grows to 0, 1, 2 while q moves
// along it.
template <class T, class S, class G>
void SurfTopo<T, S, G>::SurfConnectNurbs(DynamicArray<int>& out,
                                         DynamicArray<int> const& seeds) const {
    if (m_surfs == nullptr) return;
    int const nSurf = m_surfs->Length();
    DynamicArray<bool> marked(nSurf);
    for (int k = 0; k < nSurf; ++k) marked[k] = false;
    // What out holds already is walked as well, and never appended twice.
    for (int k = 0; k < out.Length(); ++k)
        if (out[k] >= 0 && out[k] < nSurf) marked[out[k]] = true;
    for (int k = 0; k < seeds.Length(); ++k) {
        int const s = seeds[k];
        if (s < 0 || s >= nSurf || marked[s]) continue;
        marked[s] = true;
        out.Add(s, seeds.Length());
    }
    int const nPnt = m_pntSurfI.Length();
    // Every surface enters out at most once, so the walk ends.
    for (int q = 0; q < out.Length(); ++q) {
        int const s = out[q];
        if (s < 0 || s >= nSurf || (*m_surfs)[s] == nullptr) continue;
        S const& surf = *(*m_surfs)[s];
        for (int ih = 0; ih < surf.IhCount(); ++ih)
            for (int e = 0; e < surf.EdgCount(ih); ++e) {
                G const* seg = EdgSeg(s, ih, e);
                if (seg == nullptr) continue;
                for (int k = 0; k < seg->Count(); ++k) {
                    int const p = seg->Pnt(k);
                    if (p < 0 || p >= nPnt || m_pntSurfI[p] == nullptr) continue;
                    DynamicArray<SIEP> const& at = *m_pntSurfI[p];
                    for (int i = 0; i < at.Length(); ++i) {
                        int const o = at[i].m_elem;
                        if (o < 0 || o >= nSurf || marked[o]) continue;
                        // Marking at the moment of appending, not when the surface is visited,
                        // keeps a surface met at several points from being queued again.
                        marked[o] = true;
                        out.Add(o, 8);
                    }
                }
            }
    }
}

// Gives one flag per topology edge, numbered like m_edges, set where a listed surface has that
// edge. Surface numbers that do not fit are passed over.
template <class T, class S, class G>
void SurfTopo<T, S, G>::ExportEdgSel(DynamicArray<bool>& out,
                                     DynamicArray<int> const& surfs) const {
    out.Reset();
    int const nEdg = m_edges.Length();
    if (nEdg > 0) out.ReAlloc(nEdg);
    for (int k = 0; k < nEdg; ++k) out[k] = false;
    if (m_surfs == nullptr) return;
    for (int j = 0; j < surfs.Length(); ++j) {
        int const s = surfs[j];
        if (s < 0 || s >= m_surfs->Length() || (*m_surfs)[s] == nullptr) continue;
        S const& surf = *(*m_surfs)[s];
        for (int ih = 0; ih < surf.IhCount(); ++ih)
            for (int e = 0; e < surf.EdgCount(ih); ++e) {
                G const* seg = Usable(s, ih, e);
                if (seg == nullptr) continue;
                int const idx = FindEdg(*seg).m_idx;
                if (idx >= 0 && idx < nEdg) out[idx] = true;
            }
    }
}

// Gives a clone of the segment of the first surface on the edge, turned to the direction asked
// for. It needs both indexes. Every early return lies before out is reset, so on failure out keeps
// what it held.
template <class T, class S, class G>
void SurfTopo<T, S, G>::ExportEdgNSeg(SObject<G>& out, IdxItem<e_FwdRev> const& edge) const {
    if (edge.m_idx < 0 || edge.m_idx >= m_edges.Length() || m_edges[edge.m_idx] == nullptr) return;
    G const& te = *m_edges[edge.m_idx];
    if (te.Count() < 1) return;
    DynamicArray<SIEO> on;
    EdgPntIncidNurbs(on, te);
    if (on.Length() == 0) return;
    G const* seg = EdgSeg(on[0].m_surf, on[0].m_ih, on[0].m_edg);
    if (seg == nullptr) return;
    G* copy = static_cast<G*>(seg->Clone());
    if (copy == nullptr) return;
    // The clone may run either way, so its first point decides. For a stored edge 4, 5, 6 and
    // e_Rev the clone has to start at 6, and one that starts at 4 is reversed.
    int const want = edge.m_t == e_Rev ? te.Pnt(te.Count() - 1) : te.Pnt(0);
    if (copy->Count() > 0 && copy->Pnt(0) != want) copy->Reverse();
    out.ResetObj();
    out.m_obj = copy;
}

// Takes one step inside a loop: from edge at, walked in direction prev, to the loop edge that
// meets it at the point where the walk arrives. The result names that edge and how the loop runs
// it; cur gets the same topology edge in the direction the walk leaves the point.
template <class T, class S, class G>
SIEO SurfTopo<T, S, G>::CalcNextSurfEdgI(IdxItem<e_FwdRev>& cur, IdxItem<e_FwdRev> prev,
                                         SIEO const& at) const {
    // Direction -1 stays in place on every early return, and CalcNextGrEdg takes it as the sign
    // that no step was possible.
    SIEO res{at.m_surf, at.m_ih, -1, -1};
    if (m_surfs == nullptr || at.m_surf < 0 || at.m_surf >= m_surfs->Length() ||
        (*m_surfs)[at.m_surf] == nullptr)
        return res;
    S const& surf = *(*m_surfs)[at.m_surf];
    if (at.m_ih < 0 || at.m_ih >= surf.IhCount()) return res;
    int const n = surf.EdgCount(at.m_ih);
    if (n <= 0 || at.m_edg < 0 || at.m_edg >= n) return res;
    // Equal directions mean the walk goes along with the loop. If the edge is stored 4 to 6 and
    // both values are reversed, walk and loop arrive at 4, where the next loop edge starts. The
    // comparison relies on m_dir using the numbers of e_FwdRev.
    bool const next = static_cast<int>(prev.m_t) == at.m_dir;
    // Both ways wrap around the loop: with n = 4, the edge after 3 is 0 and the edge before 0 is
    // 3.
    int const d = next ? (at.m_edg + 1) % n : (at.m_edg + n - 1) % n;
    res.m_edg = d;
    G const* seg = Usable(at.m_surf, at.m_ih, d);
    if (seg == nullptr) return res;
    IdxItem<e_FwdRev> const f = FindEdg(*seg);
    res.m_dir = static_cast<int>(f.m_t);
    if (next) {
        cur = f;
    } else {
        // The walk runs the previous edge against its own direction.
        cur = f;
        if (f.m_idx >= 0) cur.m_t = f.m_t == e_Fwd ? e_Rev : e_Fwd;
    }
    return res;
}

// Turns around the point where start ends until it meets the next boundary edge of the group, and
// returns that edge leading away from the point. A complete entry in recs marks a boundary edge
// and names the surface from which to start; a null or wholly unfilled one marks an inner edge to
// cross.
template <class T, class S, class G>
IdxItem<e_FwdRev> SurfTopo<T, S, G>::CalcNextGrEdg(IdxItem<e_FwdRev> const& start,
                                                   Container<SIEO> const& recs,
                                                   DynamicArray<int> const& groups) const {
    IdxItem<e_FwdRev> const none;
    int const nEdg = m_edges.Length();
    if (start.m_idx < 0 || start.m_idx >= nEdg || start.m_idx >= recs.Length() ||
        recs[start.m_idx] == nullptr || (start.m_t != e_Fwd && start.m_t != e_Rev))
        return none;
    SIEO at = *recs[start.m_idx];
    if (!IsComplete(at)) return none;
    IdxItem<e_FwdRev> cur = start;
    // Around one point the walk meets every topology edge at most once from each side; more
    // steps mean damaged records or a group without a boundary there.
    int const maxSteps = 2 * nEdg + 2;
    for (int step = 0; step < maxSteps; ++step) {
        IdxItem<e_FwdRev> const prev = cur;
        SIEO const nxt = CalcNextSurfEdgI(cur, prev, at);
        if (nxt.m_dir == -1 || cur.m_idx < 0 || cur.m_idx >= nEdg) return none;
        SIEO const* rec = cur.m_idx < recs.Length() ? recs[cur.m_idx] : nullptr;
        if (rec != nullptr && IsComplete(*rec)) return cur;
        if (rec != nullptr &&
            (rec->m_surf != -1 || rec->m_ih != -1 || rec->m_edg != -1 || rec->m_dir != -1))
            return none; // a partly filled record is damaged
        // An inner edge: go over to the consistent neighbour of the same group.
        if (nxt.m_surf < 0 || nxt.m_surf >= groups.Length()) return none;
        DynamicArray<SIEO> side;
        SurfEdgIncidNurbs(side, nxt.m_surf, nxt.m_ih, nxt.m_edg, true);
        int found = -1;
        for (int k = 0; k < side.Length() && found < 0; ++k) {
            int const o = side[k].m_surf;
            // The first neighbour with the same group number is taken; surfaces of other groups on
            // this edge are passed over.
            if (o >= 0 && o < groups.Length() && groups[o] == groups[nxt.m_surf]) found = k;
        }
        if (found < 0) return none;
        at = side[found];
        // cur leads away from the point, but the next step expects an edge that arrives there. An
        // edge stored 4 to 6 and left forwards at 4 becomes e_Rev, so the step in the neighbour
        // turns around 4 again.
        cur.m_t = cur.m_t == e_Fwd ? e_Rev : e_Fwd;
    }
    return none;
}

// Combines the face normals at a point into one direction whose length makes up for the slant
// between faces. For one to three distinct unit normals, moving the point by it shifts each face
// by one unit, except where a fallback applies. Without any pair, ray is left as it was.
template <class T, class S, class G>
void SurfTopo<T, S, G>::CalcPntObjNorm(BRay<T>& ray, Container<Pair<SIEP, BRay<T>>> const& at,
                                       int /*unused*/) const {
    DynamicArray<Vec3<T>> nrm;
    int firstPair = -1;
    for (int i = 0; i < at.Length(); ++i) {
        if (at[i] == nullptr) continue;
        if (firstPair < 0) firstPair = i;
        Vec3<T> const& n = at[i]->value.direction;
        bool known = false;
        // Faces in one plane must count once: a repeated normal would select the wrong case below,
        // and its repeated plane would spoil the intersection of three.
        for (int k = 0; k < nrm.Length() && !known; ++k) known = nrm[k].Angle(n) < T(1e-10);
        if (!known) nrm.Add(n, 4);
    }
    if (nrm.Length() == 0) return;
    ray.origin = at[firstPair]->value.origin;
    int const count = nrm.Length();
    if (count == 1) {
        ray.direction = nrm[0];
        return;
    }
    if (count == 2) {
        Vec3<T> d = nrm[0] + nrm[1];
        T const len = d.Length();
        if (len > T(0)) {
            d = d * (T(1) / len);
            // For unit normals x and y, d is (0.707, 0.707, 0) at 45 degrees to each. Dividing by
            // the cosine 0.707 gives (1, 1, 0), which reaches one unit along both.
            T const c = std::cos(nrm[1].Angle(d));
            ray.direction = c != T(0) ? d * (T(1) / c) : d;
            return;
        }
        // Opposite normals: no direction moves both faces; keep the first one's.
        ray.direction = nrm[0];
        return;
    }
    if (count == 3) {
        // Each plane passes through the tip of its normal, so the common point lies one unit out
        // along all three: for x, y and z it is (1, 1, 1).
        BRay<T> const p0(nrm[0], nrm[0]);
        BRay<T> const p1(nrm[1], nrm[1]);
        BRay<T> const p2(nrm[2], nrm[2]);
        Vec3<T> f;
        if (BRay<T>::Intersect3Plane(f, p0, p1, p2)) {
            ray.direction = f;
            return;
        }
    }
    // Reached with more than three normals, or with three whose planes yield no common point. The
    // mean is stretched by one over the cosine of the mean angle to the normals, and stays as it
    // is if that cosine is zero.
    Vec3<T> m(T(0), T(0), T(0));
    for (int k = 0; k < count; ++k) m = m + nrm[k];
    m = m * (T(1) / static_cast<T>(count));
    T a = T(0);
    for (int k = 0; k < count; ++k) a += m.Angle(nrm[k]);
    a /= static_cast<T>(count);
    T const c = std::cos(a);
    ray.direction = c != T(0) ? m * (T(1) / c) : m;
}

// The method bodies stand in this source file, so other sources can link only to the combination
// instantiated here; another surface or segment type needs its own line.
template class SurfTopo<double, Surf, BaseSegment<double>>;

/*
 * Records the edges that cuts draw across the polygons of an object, along with the points they
 * run between. Points share one numbering: the object's own come first, up to ownPntN, and cut
 * points follow. Each cut point has places, on a polygon's edge or inside it, which are mirrored
 * in per-polygon lists; each cut edge is known by its two end points and from their rows. addEdge
 * is the usual way in, and the tables must be sized by ReAllocEdgesMem once points and polygons
 * are final.
 */
#include "mesh/boolean/CutEdgLeg.h"

#include "base/CSys.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"

namespace {

// Growth of the row tables when a row beyond them is addressed.
constexpr int kRowReserve = 16;

// Removes the first entry equal to v from row r by moving the row's last entry into its slot;
// false when the row does not hold v.
bool RemoveFromRow(DynamicArray2D<int, 1, 16>& tab, int r, int v) {
    int const len = CutEdgLeg::RowLen(tab, r);
    for (int m = 0; m < len; ++m) {
        if (tab.m_rows[r][m] != v) continue;
        tab.m_rows[r][m] = tab.m_rows[r][len - 1];
        --tab.m_row_lengths[r];
        return true;
    }
    return false;
}

// Sets the row lengths to zero and leaves the rows allocated for reuse.
template <class T, int S, int R>
void EmptyRows(DynamicArray2D<T, S, R>& tab) {
    for (int r = 0; r < tab.m_row_capacity; ++r) tab.m_row_lengths[r] = 0;
}

template <class T, int S, int R>
void EmptyRow(DynamicArray2D<T, S, R>& tab, int r) {
    if (r >= 0 && r < tab.m_row_capacity) tab.m_row_lengths[r] = 0;
}

} // namespace

CutEdgLeg::CutEdgLeg(Polys const& src, bool asNew, CSys<double>* cs) : Polys(src, asNew, cs) {
    ReAllocEdgesMem();
    AllocMissing2D();
    m_polTopo.AllocPntPolI();
    m_surfTopo.AllocPntSurfI();
    m_surfTopo.AllocEdges();
}

// Builds no cut tables or topology; whoever adds the points and polygons has to do it afterwards,
// as CVolumes::AllocVolumesUV does.
CutEdgLeg::CutEdgLeg(Elements& e) : Polys(e, false, false, false) {}

// The members free the tables in reverse order of declaration, then the base goes.
CutEdgLeg::~CutEdgLeg() = default;

Pol* CutEdgLeg::PolAtI(int i) const {
    return i >= 0 && i < m_pols.Length() ? m_pols[i] : nullptr;
}

// Forgets all cuts and starts again from the present points and polygons. The two tables keyed by
// point are only emptied, since they grow as rows are addressed.
void CutEdgLeg::ReAllocEdgesMem() {
    int const nPnt = m_pnts.Length();
    int const nPol = m_pols.Length();
    ownPntN = nPnt;
    edgPntPos.Reset();
    edgPntPos.ReAllocMem(nPnt);
    for (int p = 0; p < nPnt; ++p) edgPntPos.Add(m_pnts.m_pnts[p].m_pos, nPnt);
    EmptyRows(pntpoledgt);
    EmptyRows(edgpnti);
    EmptyRows(polEdgPnts);
    EmptyRows(polInsidePnts);
    polEdgPnts.ReAllocMem(nPol);
    polInsidePnts.ReAllocMem(nPol);
    edgStartPnt.Reset();
    edgEndPnt.Reset();
    if (edgStartPnt.Capacity() < nPol) edgStartPnt.ReAllocMem(nPol);
    if (edgEndPnt.Capacity() < nPol) edgEndPnt.ReAllocMem(nPol);
    polCut.ReAlloc(nPol);
    for (int i = 0; i < nPol; ++i) polCut[i] = false;
}

// Gives the first place of pnt on pol; out is left alone when there is none.
bool CutEdgLeg::FindPlace(int pnt, int pol, st_POLEDGPARAM& out) const {
    int const len = RowLen(pntpoledgt, pnt);
    for (int m = 0; m < len; ++m) {
        if (pntpoledgt.m_rows[pnt][m].polI != pol) continue;
        out = pntpoledgt.m_rows[pnt][m];
        return true;
    }
    return false;
}

// The point must already be in the numbering. An edge of -1 puts it inside pol alone; otherwise it
// is recorded on every polygon found on that edge, so that neighbours are cut at the same point.
void CutEdgLeg::add_pntpoledgt(int pol, int pnt, int edge, double t) {
    Pol const* p = PolAtI(pol);
    if (p == nullptr || pnt < 0 || pnt >= CutPntCount() || pol >= polCut.Length()) return;
    int const n = p->Length();
    if (edge == -1) {
        polInsidePnts.Add(pol, pnt, 16, kRowReserve);
        pntpoledgt.Add(pnt, st_POLEDGPARAM{pol, -1, -1.0}, 4, kRowReserve);
        polCut[pol] = true;
        return;
    }
    if (edge < 0 || edge >= n) return;
    int const a = p->m_polPnt[edge];
    int const b = p->m_polPnt[(edge + 1) % n];
    DynamicArray<SIEP> on;
    m_polTopo.TwoPntIncidPolys(a, b, on, false);
    // Without a built topology the place is at least recorded on the given polygon.
    if (on.Length() == 0) on.Add(SIEP{pol, 0, edge, 0}, 1);
    for (int m = 0; m < on.Length(); ++m) {
        int const q = on[m].m_elem;
        int const e = on[m].m_border;
        Pol const* pq = PolAtI(q);
        if (pq == nullptr || q >= polCut.Length() || e < 0 || e >= pq->Length()) continue;
        polCut[q] = true;
        // The parameter counts along each polygon's own direction: t = 0.25 on an edge from a to b
        // becomes 0.75 on a neighbour that runs from b to a.
        double const tq = pq->m_polPnt[e] == a ? t : 1.0 - t;
        st_POLEDGPARAM had;
        // A point that already has a place on q is not listed again in its edge points.
        if (!FindPlace(pnt, q, had)) polEdgPnts.Add(q, pnt, 16, kRowReserve);
        pntpoledgt.Add(pnt, st_POLEDGPARAM{q, e, tq}, 4, kRowReserve);
    }
}

// Takes the point out of the per-polygon lists, then empties its row, which the loop still needs.
// The polCut marks stay set.
void CutEdgLeg::remove_pntpoledgt(int pnt) {
    int const len = RowLen(pntpoledgt, pnt);
    for (int m = 0; m < len; ++m) {
        st_POLEDGPARAM const pl = pntpoledgt.m_rows[pnt][m];
        if (pl.edgI == -1)
            RemoveFromRow(polInsidePnts, pl.polI, pnt);
        else
            RemoveFromRow(polEdgPnts, pl.polI, pnt);
    }
    EmptyRow(pntpoledgt, pnt);
}

// Either merges a cut point into newPnt or, when newPnt is -1, gives it another place. The
// object's own points are refused. The position in edgPntPos is not changed here.
void CutEdgLeg::modifyExistingEdgPnt(int pnt, int newPnt, st_POLEDGPARAM* place) {
    if (pnt < ownPntN || pnt >= CutPntCount()) return;
    if (newPnt != -1) {
        if (newPnt == pnt || newPnt < 0 || newPnt >= CutPntCount()) return;
        remove_pntpoledgt(pnt);
        int const len = RowLen(edgpnti, pnt);
        // Copied first because adding to the row of newPnt may make the table grow. If edge 5 ends
        // at point 20 and 20 merges into 14, edgEndPnt[5] becomes 14 and row 14 gains the entry;
        // 20 keeps its number but loses its edges and places.
        DynamicArray<EDGPNTI> moved(len > 0 ? len : 0);
        for (int m = 0; m < len; ++m) moved[m] = edgpnti.m_rows[pnt][m];
        for (int m = 0; m < moved.Length(); ++m) {
            int const k = moved[m].edgI;
            if (k < 0 || k >= CutEdgCount()) continue;
            if (moved[m].end == 0)
                edgStartPnt[k] = newPnt;
            else
                edgEndPnt[k] = newPnt;
            edgpnti.Add(newPnt, moved[m], 4, kRowReserve);
        }
        EmptyRow(edgpnti, pnt);
        return;
    }
    if (place == nullptr) return;
    st_POLEDGPARAM const pl = *place; // the place may live in the row about to be emptied
    remove_pntpoledgt(pnt);
    add_pntpoledgt(pl.polI, pnt, pl.edgI, pl.t);
}

// Relies on both objects having added their cut edges in the same order, so that edge k is the
// same cut in each. If pnt starts edge 4 in other, the answer is the start of edge 4 here. Only
// the first valid edge of the point is used.
int CutEdgLeg::findEquivalentEdgePnt(CutEdgLeg& other, int pnt) {
    if (pnt == -1) return -1;
    int const len = RowLen(other.edgpnti, pnt);
    for (int m = 0; m < len; ++m) {
        EDGPNTI const r = other.edgpnti.m_rows[pnt][m];
        if (r.edgI < 0 || r.edgI >= CutEdgCount()) continue;
        return r.end == 0 ? edgStartPnt[r.edgI] : edgEndPnt[r.edgI];
    }
    return -1;
}

// Finds an edge between a and b in either direction; the polygon is ignored, so one drawn on a
// neighbour counts too.
bool CutEdgLeg::edgeAlreadyExist(int /*pol*/, int a, int b) {
    if (a == -1 || b == -1) return false;
    int const len = RowLen(edgpnti, a);
    for (int m = 0; m < len; ++m) {
        EDGPNTI const r = edgpnti.m_rows[a][m];
        if (r.edgI < 0 || r.edgI >= CutEdgCount()) continue;
        int const o = r.end == 0 ? edgEndPnt[r.edgI] : edgStartPnt[r.edgI];
        if (o == b) return true;
    }
    return false;
}

int CutEdgLeg::addEdge(int pol, PNTEDGPARAMPARAM& a, PNTEDGPARAMPARAM& b, double /*tol*/) {
    Pol const* p = PolAtI(pol);
    if (p == nullptr || pol >= polCut.Length()) return -1;
    int const n = p->Length();
    // A record names an existing point of the numbering, or carries a usable place.
    auto usable = [&](PNTEDGPARAMPARAM const& r) {
        if (r.pnt != -1) return r.pnt >= 0 && r.pnt < CutPntCount();
        return r.edg >= -1 && r.edg < n;
    };
    // Both ends are checked before anything is written, so a refused edge leaves no half-recorded
    // point.
    if (!usable(a) || !usable(b)) return -1;
    polCut[pol] = true;
    for (PNTEDGPARAMPARAM* r : {&a, &b}) {
        if (r->pnt == -1) {
            // The new index is written back into the caller's record, so using that record again
            // names the same point. It must exist before add_pntpoledgt, which refuses unknown
            // points.
            r->pnt = edgPntPos.Add(r->pos, 64);
            add_pntpoledgt(pol, r->pnt, r->edg, r->edg == -1 ? -1.0 : r->edgT);
        } else if (r->pnt < ownPntN) {
            // A cut that ends at one of the object's own points touches all polygons around it, so
            // they are marked as cut as well.
            DynamicArray<int> around;
            m_polTopo.PntIncidPolys(r->pnt, around);
            for (int m = 0; m < around.Length(); ++m)
                if (around[m] >= 0 && around[m] < polCut.Length()) polCut[around[m]] = true;
        }
    }
    // Taken before the arrays grow, so k is the slot both ends are about to fill. In the point
    // rows, 0 stands for the start and 1 for the end.
    int const k = CutEdgCount();
    edgpnti.Add(a.pnt, EDGPNTI{k, 0}, 4, kRowReserve);
    edgpnti.Add(b.pnt, EDGPNTI{k, 1}, 4, kRowReserve);
    edgStartPnt.Add(a.pnt, 64);
    edgEndPnt.Add(b.pnt, 64);
    return k;
}

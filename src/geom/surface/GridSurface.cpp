/*
 * Carries the part of a control-grid surface that does not depend on how a concrete kind stores
 * its grid: closed flags, knot vectors, overlap rows and boundary segments. Flags and knots come
 * first, from an index grid or another surface; the overlap rows are then rewritten from the
 * distinct ones, and boundary segments are built from grid and knots. Control points are reached
 * through the virtual CountU, CountV, GridPC and GridPM, so the grid must already have the size
 * the knots call for. The stored edge segments are a snapshot: after a change to grid or knots,
 * AllocEdg must run again.
 */
#include "geom/surface/GridSurface.h"

#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/Range.h"
#include "geom/elem/GSurRemapUv.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/Points.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"

namespace {

// The degree a direction gets from its count of distinct indices.
e_p DefaultDegree(int c) {
    // The degree is one less than the count up to four indices, so that a small open grid forms a
    // single span; from four on it stays cubic.
    if (c == 2) return e_p1;
    if (c == 3) return e_p2;
    return e_p3;
}

// Whether a knot vector can give a valid range: a degree and at least 2p + 2 knots.
template <class T>
bool HasValidRange(BKnot<T> const& k) {
    // Degree 3 needs 8 knots, a single span between two runs of four. The degree is tested first
    // because with m_p at -1 the count test would ask for 0 knots and accept an empty vector.
    return k.m_p >= 0 && k.Count() >= 2 * k.m_p + 2;
}

} // namespace

template <class T>
GridSurface<T>::GridSurface(Points<T> const& store, st_GCorePolygon* host) : Surface<T>(store) {
    // The base class depends on T, so its member is found only through this.
    this->m_host_pol = host;
}

template <class T>
GridSurface<T>::GridSurface(Points<T> const& store) : Surface<T>(store) {}

template <class T>
GridSurface<T>::~GridSurface() {
    m_edge_segs.Reset();
}

template <class T>
int GridSurface<T>::DistinctCountU() const {
    // With 7 rows of degree 3 a closed direction has 4 distinct rows; the other 3 repeat rows 0 to
    // 2.
    return m_closed_u ? CountU() - DegU() : CountU();
}

template <class T>
int GridSurface<T>::DistinctCountV() const {
    return m_closed_v ? CountV() - DegV() : CountV();
}

// ---- Construction and refresh --------------------------------------------------------------

template <class T>
void GridSurface<T>::AllocKnots(DynamicGrid<int> const& ids) {
    int const cU = ids.m_count_u;
    int const cV = ids.m_count_v;
    m_closed_u = true;
    m_closed_v = true;
    // A closed direction repeats its first row (column) at the end. One or two rows cannot
    // form a closed direction (the repeat would leave at most one distinct row), so a direction
    // with fewer than three rows is open.
    if (cU < 3) {
        m_closed_u = false;
    } else {
        // The flag starts out true and the first differing index clears it, which also ends the
        // loop.
        for (int v = 0; v < cV && m_closed_u; ++v)
            if (ids.m_rows[0][v] != ids.m_rows[cU - 1][v]) m_closed_u = false;
    }
    if (cV < 3) {
        m_closed_v = false;
    } else {
        for (int u = 0; u < cU && m_closed_v; ++u)
            if (ids.m_rows[u][0] != ids.m_rows[u][cV - 1]) m_closed_v = false;
    }
    e_p const pU = DefaultDegree(cU);
    e_p const pV = DefaultDegree(cV);
    // The input holds one repeated row but the grid needs p of them, hence p - 1 more. Five input
    // rows with the last equal to the first give degree 3 and nU = 5 + 3 - 1 = 7: 4 distinct rows
    // and 3 overlap rows. The subclass must size its grid to these counts, not to those of ids.
    int const nU = m_closed_u ? cU + pU - 1 : cU;
    int const nV = m_closed_v ? cV + pV - 1 : cV;
    m_knot_u.AllocDefKnot(pU, m_closed_u, nU);
    m_knot_v.AllocDefKnot(pV, m_closed_v, nV);
}

template <class T>
void GridSurface<T>::RefreshClosed() {
    // A clamped vector starts with p + 1 equal knots, so knot 0 differs from knot p only when it
    // is periodic. The count test comes first because it guards the read at index p; a vector
    // without degree or knots counts as open.
    m_closed_u = m_knot_u.m_p >= 0 && m_knot_u.Count() > m_knot_u.m_p &&
                 m_knot_u[0] != m_knot_u[m_knot_u.m_p];
    m_closed_v = m_knot_v.m_p >= 0 && m_knot_v.Count() > m_knot_v.m_p &&
                 m_knot_v[0] != m_knot_v[m_knot_v.m_p];
}

// Each overlap row (column) becomes a copy of the one d before it, in ascending order: where
// the overlap is wider than the distinct part (d < p), a copy takes a row already refreshed.
template <class T>
void GridSurface<T>::RefreshOverlapP() {
    int const nU = CountU();
    int const nV = CountV();
    if (m_closed_u) {
        // With nU = 7 and p = 3, d is 4 and rows 4, 5, 6 take rows 0, 1, 2. With nU = 5, d is 2
        // and row 4 takes row 2, which by then already holds row 0.
        int const p = DegU();
        int const d = nU - p;
        if (p > 0 && d > 0)
            for (int v = 0; v < nV; ++v)
                for (int k = 0; k < p; ++k) GridPM(d + k, v).Copy(GridPC(k, v));
    }
    // This pass covers all nU rows, including the overlap rows just written by the U pass.
    if (m_closed_v) {
        int const p = DegV();
        int const d = nV - p;
        if (p > 0 && d > 0)
            for (int u = 0; u < nU; ++u)
                for (int k = 0; k < p; ++k) GridPM(u, d + k).Copy(GridPC(u, k));
    }
}

template <class T>
void GridSurface<T>::NormalizeKnot() {
    m_knot_u.ScaleParamRange(T(0), T(1), m_closed_u);
    m_knot_v.ScaleParamRange(T(0), T(1), m_closed_v);
}

template <class T>
void GridSurface<T>::NormalizeKnot(EdgTopo const& e) {
    // The lowest bit tells the direction: edges 0 and 2 run in U, 1 and 3 in V. Both edges of a
    // direction share one knot vector, so scaling for one edge also changes the opposite one.
    if ((e.m_edg & 1) == 0)
        m_knot_u.ScaleParamRange(T(0), T(1), m_closed_u);
    else
        m_knot_v.ScaleParamRange(T(0), T(1), m_closed_v);
}

template <class T>
void GridSurface<T>::AllocEdg() {
    // This return stands before the Reset, so a surface without a grid keeps the segments it
    // already had.
    if (CountU() < 1 || CountV() < 1) return;
    // Segments of an earlier call would stand in front of the new ones: edge e must be slot e.
    m_edge_segs.Reset();
    for (int e = 0; e < 4; ++e)
        m_edge_segs.m_items =
            MoveItemToCont(m_edge_segs.m_items, m_edge_segs.m_count, m_edge_segs.m_capacity,
                           CalcGridEdg(static_cast<e_AcwEdg4>(e)), 4);
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcGridEdg(e_AcwEdg4 e) const {
    if (e < 0 || e > 3) return nullptr;
    int const n = (e % 2 == 0) ? CountU() : CountV();
    // The count along the edge must reach 2 to make a curve. The count across it must be at least
    // 1, since the top and right edges read index count - 1.
    if (n < 2 || CountU() < 1 || CountV() < 1) return nullptr;
    BKnot<T> const& knot = (e % 2 == 0) ? m_knot_u : m_knot_v;
    ObjectArray<PntPw<T>> pts;
    pts.ReAlloc(n);
    // Points are collected in the edge's running direction. For edge 2 with nU = 4, i = 0 reads u
    // = 3 and i = 3 reads u = 0.
    for (int i = 0; i < n; ++i) {
        GP gp;
        GridEdgPntToUV(gp.m_u, gp.m_v, *this, e, i);
        Pw(pts[i], gp);
    }
    BaseSegment<T>* seg = CreateBNSegFnc(pts, knot, static_cast<int>(e), e_SegIdTag);
    // On these two edges the points were read against the surface direction while the knots came
    // in surface order. Without the reversal, unequal knot spacing would belong to the wrong end
    // of the curve.
    if (seg != nullptr && (e == e_AcwEdgTop || e == e_AcwEdgLeft)) {
        BKnot<T>* k = seg->KnotM();
        if (k != nullptr) k->Reverse();
    }
    return seg;
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcGridEdg0() const {
    return CalcGridEdg(e_AcwEdgBottom);
}
template <class T>
BaseSegment<T>* GridSurface<T>::CalcGridEdg1() const {
    return CalcGridEdg(e_AcwEdgRight);
}
template <class T>
BaseSegment<T>* GridSurface<T>::CalcGridEdg2() const {
    return CalcGridEdg(e_AcwEdgTop);
}
template <class T>
BaseSegment<T>* GridSurface<T>::CalcGridEdg3() const {
    return CalcGridEdg(e_AcwEdgLeft);
}

template <class T>
void GridSurface<T>::RefreshNoPnt(NewPntCnt& cnt) {
    if (CountU() < 1 || CountV() < 1) return;
    PntTopo p;
    do {
        ShaPRef<T> pair = ShaPM(p);
        // In a do loop, continue jumps to the condition, so IterElemShaP still advances p and the
        // walk cannot stall on a point that is skipped. Only an index of exactly -1 is replaced.
        if (pair.m_p == nullptr || pair.m_p->m_pnt != -1) continue;
        int const i = cnt.Next();
        pair.m_p->m_pnt = i;
        // A negative number from the counter is stored in both references, but their refresh state
        // stays as it was.
        if (i >= 0) {
            pair.m_p->m_refresh = 3;
            if (pair.m_twin != nullptr) {
                pair.m_twin->m_pnt = i;
                pair.m_twin->m_refresh = 3;
            }
        } else if (pair.m_twin != nullptr) {
            pair.m_twin->m_pnt = i;
        }
    } while (IterElemShaP(p));
}

template <class T>
void GridSurface<T>::MergeEdgP(e_AcwEdg4 const& e, PRef<T> const& ref) {
    // GridEdgPntToUV leaves u and v at 0 for an unknown edge, so without this test control point
    // (0, 0) could be overwritten.
    if (e < 0 || e > 3) return;
    int const n = EdgPntCount(EdgTopo{-1, 0, static_cast<int>(e)});
    for (int i = 0; i < n; ++i) {
        int u = 0;
        int v = 0;
        GridEdgPntToUV(u, v, *this, e, i);
        GridPM(u, v).Copy(ref);
    }
}

template <class T>
void GridSurface<T>::CopyGSur(Element<T> const& src) {
    auto const* g = dynamic_cast<GridSurface<T> const*>(&src);
    // Another element kind has no knots to give. Copying from itself must stop here, because the
    // Resets below would empty the source before it is read. Iso lists and edge segments are not
    // touched, so they may still describe the previous knots.
    if (g == nullptr || g == this) return;
    m_closed_u = g->m_closed_u;
    m_closed_v = g->m_closed_v;
    m_knot_u.Reset();
    m_knot_v.Reset();
    m_knot_u = g->m_knot_u;
    m_knot_v = g->m_knot_v;
    m_knot_u.m_p = g->m_knot_u.m_p;
    m_knot_v.m_p = g->m_knot_v.m_p;
}

// ---- Element-level answers --------------------------------------------------------------------

template <class T>
void GridSurface<T>::Copy(Element<T> const& src) {
    this->CopyElem(src, true);
    CopyGSur(src);
}

template <class T>
bool GridSurface<T>::IsEqual(Element<T> const& o) const {
    if (!Element<T>::IsEqual(o)) return false;
    auto const* g = dynamic_cast<GridSurface<T> const*>(&o);
    if (g == nullptr) return false;
    return m_closed_u == g->m_closed_u && m_closed_v == g->m_closed_v &&
           m_knot_u.IsEqualKnot(g->m_knot_u) && m_knot_v.IsEqualKnot(g->m_knot_v);
}

template <class T>
bool GridSurface<T>::IsValid() const {
    if (!Element<T>::IsValid()) return false;
    if (IhCount() != 1 || EdgCount(0) != 4) return false;
    // Closed flags alone decide this, before the edges are walked.
    if (m_closed_u && m_closed_v) return false;
    int collapsed = 0;
    for (int e = 0; e < 4; ++e)
        if (IsPGridEdgSingularFnc(*this, static_cast<e_AcwEdg4>(e))) ++collapsed;
    // Two collapsed edges are allowed: a surface closed in U with a pole at both ends of V counts
    // 2 and passes.
    return collapsed < 3;
}

template <class T>
bool GridSurface<T>::IsValidShaP() const {
    auto same = [](PRef<T> const& a, PRef<T> const& b) {
        return a.m_refresh == b.m_refresh && a.m_pnt == b.m_pnt && a.m_uv.start == b.m_uv.start &&
               a.m_uv.count == b.m_uv.count;
    };
    int const nU = CountU();
    int const nV = CountV();
    if (m_closed_u) {
        int const p = DegU();
        // Stricter than the refresh, this asks for at least p distinct rows: 7 rows of degree 3
        // pass with 4, while 5 rows fail with 2. It also keeps the row indices below from going
        // negative.
        if (p < 0 || nU - p < p) return false;
        for (int v = 0; v < nV; ++v)
            for (int k = 0; k < p; ++k)
                if (!same(GridPC(k, v), GridPC(nU - p + k, v))) return false;
    }
    if (m_closed_v) {
        int const p = DegV();
        if (p < 0 || nV - p < p) return false;
        for (int u = 0; u < nU; ++u)
            for (int k = 0; k < p; ++k)
                if (!same(GridPC(u, k), GridPC(u, nV - p + k))) return false;
    }
    return true;
}

// Either member of a pair gives the same answer. With 7 rows of degree 3, d is 4: u = 1 and u = 5
// both return rows 1 and 5, while u = 3 has no partner in U. U is tried before V, and a d of 0 or
// less is passed over, which also avoids a modulo by zero.
template <class T>
ShaPRef<T, PRef<T> const> GridSurface<T>::ShaPC(PntTopo const& p) const {
    int const u = p.m_u;
    int const v = p.m_v;
    if (m_closed_u) {
        int const d = CountU() - DegU();
        if (d > 0 && u < DegU()) return {&this->PC(p), &GridPC(u + d, v)};
        if (d > 0 && u >= d) return {&GridPC(u % d, v), &this->PC(p)};
    }
    if (m_closed_v) {
        int const d = CountV() - DegV();
        if (d > 0 && v < DegV()) return {&this->PC(p), &GridPC(u, v + d)};
        if (d > 0 && v >= d) return {&GridPC(u, v % d), &this->PC(p)};
    }
    return {&this->PC(p), nullptr};
}

// Must choose pairs exactly as ShaPC does. RefreshNoPnt relies on it to write a new index to both
// references at once.
template <class T>
ShaPRef<T> GridSurface<T>::ShaPM(PntTopo const& p) {
    int const u = p.m_u;
    int const v = p.m_v;
    if (m_closed_u) {
        int const d = CountU() - DegU();
        if (d > 0 && u < DegU()) return {&this->PM(p), &GridPM(u + d, v)};
        if (d > 0 && u >= d) return {&GridPM(u % d, v), &this->PM(p)};
    }
    if (m_closed_v) {
        int const d = CountV() - DegV();
        if (d > 0 && v < DegV()) return {&this->PM(p), &GridPM(u, v + d)};
        if (d > 0 && v >= d) return {&GridPM(u, v % d), &this->PM(p)};
    }
    return {&this->PM(p), nullptr};
}

template <class T>
int GridSurface<T>::CalcPRefCount() const {
    return CountU() * CountV();
}

template <class T>
void GridSurface<T>::CalcMid(Vec3<T>& out) const {
    // Without a valid range in both directions out keeps its old value, so the caller should set
    // it beforehand.
    if (!HasValidRange(m_knot_u) || !HasValidRange(m_knot_v)) return;
    T const u = (m_knot_u.StartT() + m_knot_u.EndT()) / T(2);
    T const v = (m_knot_v.StartT() + m_knot_v.EndT()) / T(2);
    CalcPnt(out, u, v);
}

template <class T>
Range<T> GridSurface<T>::CalcEdgRangeT(EdgTopo const& e) const {
    BKnot<T> const& k = (e.m_edg & 1) == 0 ? m_knot_u : m_knot_v;
    // An empty range at 0 stands for missing knots.
    if (!HasValidRange(k)) return Range<T>(T(0), T(0));
    return Range<T>(k.StartT(), k.EndT());
}

template <class T>
T GridSurface<T>::CalcEdgIsoT(PntTopo const& p) const {
    BaseSegment<T> const* seg = EdgSeg(p);
    // Reads the stored segments, so before AllocEdg has run the answer is 0, which can also be a
    // genuine parameter.
    if (seg == nullptr) return T(0);
    return seg->Calc5IsoT(p.m_pt);
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcEtpSeg(EdgTopo const& e) const {
    // Any edge number wraps onto 0 to 3, negative ones too: -1 becomes 3 and 5 becomes 1. The
    // segment is built from the current grid and does not need AllocEdg.
    return CalcGridEdg(static_cast<e_AcwEdg4>(((e.m_edg % 4) + 4) % 4));
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcSEtpSeg(SurfEtp const& s) const {
    BaseSegment<T>* seg = CalcEtpSeg(s);
    // CalcEtpSeg already delivers the edge's own running direction, so only an orientation other
    // than 1 needs turning, here points and knots together.
    if (seg != nullptr && !(s.m_orient == 1)) seg->Reverse();
    return seg;
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcEtpSeg(GeomPick<T> const& pick) const {
    int const e = pick.EdgI();
    // Unlike the edge form, this one does not wrap the number and copies the stored segment, so it
    // gives null until AllocEdg has filled the slot.
    if (e < 0 || e >= m_edge_segs.Length() || m_edge_segs[e] == nullptr) return nullptr;
    return m_edge_segs[e]->Clone();
}

template <class T>
ElemRemapUv<T>* GridSurface<T>::CalcElemRemapUv(int) const {
    return new GSurRemapUv<T>(*this);
}

// ---- Operations of the concrete kinds with a grid-level answer ----------------------------------

template <class T>
void GridSurface<T>::AllocPIntr(GridSurface<T> const&, Interval const&, Interval const&) {}

template <class T>
void GridSurface<T>::ShiftClosedU(int) {}

template <class T>
void GridSurface<T>::ShiftClosedV(int) {}

// These must follow the definitions above, since the header's extern declarations keep other
// sources from generating the members. A further type would need a line here and in the header.
template class GridSurface<double>;
template class GridSurface<float>;

// The grid surface's answers to the element topology interface: counts, edge predicates,
// point records and the walks along an edge, around all edges and over the grid.
#include "geom/surface/GridSurface.h"

#include "base/Sort.h"
#include "geom/segment/BaseSegment.h"

namespace {

// An edge number taken modulo 4 (also for negative values).
int TopoEdg4(int e) {
    // In C++ the remainder keeps the sign of the left side, so -1 % 4 is -1; adding 4 and reducing
    // again gives 3. An edge number of 5 becomes 1.
    return ((e % 4) + 4) % 4;
}

} // namespace

// ---- Counts and segments ----------------------------------------------------------------------

template <class T>
int GridSurface<T>::EdgPntCount(EdgTopo const& e) const {
    // Even edges run along u and odd edges along v, so the parity of the edge number alone picks
    // the direction. The same test recurs in most edge queries below.
    return (TopoEdg4(e.m_edg) % 2 == 0) ? CountU() : CountV();
}

// Same choice as EdgPntCount but from the distinct counts; IterTpEdgPnt and IterElemTpEdgPnt use
// this as the limit of their walks.
template <class T>
int GridSurface<T>::EdgPntTpCount(EdgTopo const& e) const {
    return (TopoEdg4(e.m_edg) % 2 == 0) ? DistinctCountU() : DistinctCountV();
}

// U and V here are relative to the edge: this one counts along edge e and EdgPntTpCountV counts
// across it. For edge 1 this returns DistinctCountV and the other DistinctCountU.
template <class T>
int GridSurface<T>::EdgPntTpCountU(e_AcwEdg4 const& e) const {
    return (TopoEdg4(e) % 2 == 0) ? DistinctCountU() : DistinctCountV();
}

template <class T>
int GridSurface<T>::EdgPntTpCountV(e_AcwEdg4 const& e) const {
    return (TopoEdg4(e) % 2 == 0) ? DistinctCountV() : DistinctCountU();
}

template <class T>
int GridSurface<T>::EdgDegree(EdgTopo const& e) const {
    return (TopoEdg4(e.m_edg) % 2 == 0) ? DegU() : DegV();
}

// The result is null when the segment array is shorter than the edge number needs, and an entry
// can itself be null, so callers must test it before use.
template <class T>
BaseSegment<T> const* GridSurface<T>::EdgSeg(EdgTopo const& e) const {
    int const k = TopoEdg4(e.m_edg);
    return k < m_edge_segs.Length() ? m_edge_segs[k] : nullptr;
}

template <class T>
BaseSegment<T> const* GridSurface<T>::EdgSeg(PntTopo const& p) const {
    // The cast selects the EdgTopo overload; without it this function would call itself without
    // end.
    return EdgSeg(static_cast<EdgTopo const&>(p));
}

template <class T>
BaseSegment<T>* GridSurface<T>::EdgSegM(EdgTopo const& e) {
    int const k = TopoEdg4(e.m_edg);
    return k < m_edge_segs.Length() ? m_edge_segs[k] : nullptr;
}

// x is the count along the edge and y the count across it, so a grid of 4 x 3 points gives (4, 3)
// for edge 0 and (3, 4) for edge 1.
template <class T>
Vec2<int> GridSurface<T>::CalcGridCountUV(EdgTopo const& e) const {
    if (TopoEdg4(e.m_edg) % 2 == 0) return Vec2<int>(CountU(), CountV());
    return Vec2<int>(CountV(), CountU());
}

// Turns a position (i, j) given relative to the edge into grid u and v. The edge fields m_edg and
// m_pt are not written here, so the result serves as a grid position and not as the start of an
// edge walk.
template <class T>
PntTopo GridSurface<T>::CalcGridPT(EdgTopo const& e, int i, int j) const {
    PntTopo r;
    r.m_elem = e.m_elem;
    Vec2<int> const uv =
        GridAcwEdgUV(CountU(), CountV(), static_cast<e_AcwEdg4>(TopoEdg4(e.m_edg)), i, j);
    r.m_u = uv.x;
    r.m_v = uv.y;
    r.m_pnt = -1;
    return r;
}

// ---- Edge predicates ---------------------------------------------------------------------------

template <class T>
bool GridSurface<T>::IsEdgInner(EdgTopo const& e) const {
    // An even edge runs along u and borders the grid in v. When v is closed that border meets the
    // opposite one, which makes the edge a seam; the walks around all edges pass over such edges.
    return (TopoEdg4(e.m_edg) % 2 == 0) ? m_closed_v : m_closed_u;
}

template <class T>
bool GridSurface<T>::IsEdgClosed(EdgTopo const& e) const {
    // The flags are swapped against IsEdgInner: here the direction of the edge itself counts, that
    // is, whether the edge returns to its own start.
    return (TopoEdg4(e.m_edg) % 2 == 0) ? m_closed_u : m_closed_v;
}

template <class T>
bool GridSurface<T>::IsEdgNone(EdgTopo const& e) const {
    // An edge counts as none when it is a seam or when the grid is singular along it.
    return IsEdgInner(e) || IsPGridEdgSingularFnc(*this, static_cast<e_AcwEdg4>(TopoEdg4(e.m_edg)));
}

template <class T>
bool GridSurface<T>::IsEdgClosedLocked(EdgTopo const& e) const {
    // The closed flag settles the question without touching points. Otherwise the first and last
    // point of the edge are compared, so an open grid whose end points coincide also counts as
    // closed.
    if (IsEdgClosed(e)) return true;
    int const n = EdgPntCount(e);
    // Keeps the index n - 1 below from becoming -1. With a single point both records name the same
    // one.
    if (n < 1) return false;
    PntTopo a;
    CalcPT(a, e.m_elem, 0, e.m_edg, 0);
    PntTopo b;
    CalcPT(b, e.m_elem, 0, e.m_edg, n - 1);
    return this->Pnt(a) == this->Pnt(b);
}

template <class T>
bool GridSurface<T>::IsEdgOuter(int e) const {
    // Unlike the predicates above, this one does not wrap the edge number: 4 or -1 gives false,
    // not the answer for edge 0 or 3.
    if (e < 0 || e > 3) return false;
    if (e == 1 || e == 3) return CountU() > 0 && !m_closed_u;
    return CountV() > 0 && !m_closed_v;
}

template <class T>
bool GridSurface<T>::IsEdgOuterNotSing(int e) const {
    if (!IsEdgOuter(e)) return false;
    // Without a built segment singularity cannot be tested, and the answer is then false even for
    // an outer edge.
    if (e >= m_edge_segs.Length() || m_edge_segs[e] == nullptr) return false;
    return !m_edge_segs[e]->IsSingularPnt();
}

// ---- Point records -----------------------------------------------------------------------------

template <class T>
void GridSurface<T>::EdgPntUV(PntTopo& p) const {
    // Derives m_u and m_v from m_edg and m_pt. Code that changes either of those must call this
    // afterwards, or the record names two different points. The edge number is wrapped for the
    // lookup only; p.m_edg keeps its value.
    GridEdgPntToUV(p.m_u, p.m_v, *this, static_cast<e_AcwEdg4>(TopoEdg4(p.m_edg)), p.m_pt);
}

template <class T>
void GridSurface<T>::CalcPT(PntTopo& p, int elem, int ih, int edg, int idx) const {
    p.m_elem = elem;
    p.m_ih = ih;
    p.m_edg = edg;
    p.m_pt = idx;
    // Must come last, since it reads the edge and index stored just above.
    EdgPntUV(p);
}

// ---- Walks over the grid -----------------------------------------------------------------------

namespace {

// One step of the grid walk limited to nU x nV (v fastest); false when it wrapped to (0, 0).
bool StepGrid(PntTopo& p, int nU, int nV) {
    // In a 2 x 3 grid (0, 2) steps to (1, 0) with true, and (1, 2) steps to (0, 0) with false. As
    // the step comes before the test, a loop handles the current point first and then calls this.
    bool more = true;
    ++p.m_v;
    if (p.m_v >= nV || p.m_v < 0) {
        p.m_v = 0;
        ++p.m_u;
        if (p.m_u >= nU || p.m_u < 0) {
            p.m_u = 0;
            more = false;
        }
    }
    return more;
}

} // namespace

template <class T>
bool GridSurface<T>::IterElemP(PntTopo& p) const {
    bool const more = StepGrid(p, CountU(), CountV());
    // The step changes only u and v, so the edge fields are derived again, on the wrapping step
    // too.
    GridUvToEdgPnt(p.m_edg, p.m_pt, *this, p.m_u, p.m_v);
    return more;
}

template <class T>
bool GridSurface<T>::IterElemUV(PntTopo& p) const {
    return IterElemP(p);
}

// Same walk as IterElemP, but limited to the distinct counts in both directions.
template <class T>
bool GridSurface<T>::IterElemShaP(PntTopo& p) const {
    bool const more = StepGrid(p, DistinctCountU(), DistinctCountV());
    GridUvToEdgPnt(p.m_edg, p.m_pt, *this, p.m_u, p.m_v);
    return more;
}

// ---- Walks along one edge ----------------------------------------------------------------------

namespace {

// One step forward along an edge of n points; past the end the walk starts over at 0 and the
// result is false.
bool StepEdgPnt(PntTopo& p, int n) {
    // With n = 4, index 3 goes to 0 with false, while index -1 goes to 0 with true, so a walk can
    // also be started from -1. For n = 0 the result is false at once. The edge number never
    // changes.
    ++p.m_pt;
    if (p.m_pt < n && p.m_pt >= 0) return true;
    p.m_pt = 0;
    return false;
}

} // namespace

template <class T>
bool GridSurface<T>::IterEdgPnt(PntTopo& p) const {
    bool const more = StepEdgPnt(p, EdgPntCount(p));
    // Runs after a wrap as well, so the record is a consistent point 0 when the walk ends.
    EdgPntUV(p);
    return more;
}

template <class T>
bool GridSurface<T>::IterTpEdgPnt(PntTopo& p) const {
    bool const more = StepEdgPnt(p, EdgPntTpCount(p));
    EdgPntUV(p);
    return more;
}

template <class T>
bool GridSurface<T>::IterEdgPntRev(PntTopo& p) const {
    int const old = p.m_pt;
    bool more = true;
    p.m_pt = old - 1;
    // An index one past the end is accepted as a start. With 5 points, 5 goes to 4 with true, 3
    // goes to 2 with true, and 0 goes to 4 with false; anything above 5 also restarts at 4 with
    // false.
    if (old <= 0 || old > EdgPntCount(p)) {
        p.m_pt = EdgPntCount(p) - 1;
        more = false;
    }
    EdgPntUV(p);
    return more;
}

// ---- Walks around all edges --------------------------------------------------------------------

namespace {

// One forward step around all edges, passing over the points of seam edges. count(e) is the
// number of points the walk visits on edge e. False when the walk went past edge 3.
template <class S, class Count>
bool StepAround(S const& s, PntTopo& p, Count count) {
    // Each pass moves on by one point or one edge, so the points of all four edges bound it.
    int const bound = 2 * (s.CountU() + s.CountV()) + 8;
    // One call may need many passes, because a seam edge is crossed point by point until a point
    // on another edge is found.
    for (int guard = 0; guard < bound; ++guard) {
        int const e = TopoEdg4(p.m_edg);
        ++p.m_pt;
        if (p.m_pt < count(e) && p.m_pt >= 0) {
            p.m_edg = e;
        } else {
            p.m_pt = 0;
            // The edge must change before u and v are computed in the next line, since they depend
            // on it.
            p.m_edg = e < 3 ? e + 1 : 0;
            GridEdgPntToUV(p.m_u, p.m_v, s, static_cast<e_AcwEdg4>(p.m_edg), p.m_pt);
            // The walk ends here whatever kind of edge 0 is; the record already holds the restart
            // position, edge 0 at point 0.
            if (e == 3) return false;
            if (!s.IsEdgInner(p)) return true;
            continue;
        }
        GridEdgPntToUV(p.m_u, p.m_v, s, static_cast<e_AcwEdg4>(p.m_edg), p.m_pt);
        if (!s.IsEdgInner(p)) return true;
    }
    // Not reached for a consistent grid; end the walk at its restart position.
    p.m_edg = 0;
    p.m_pt = 0;
    GridEdgPntToUV(p.m_u, p.m_v, s, e_AcwEdgBottom, 0);
    return false;
}

} // namespace

template <class T>
bool GridSurface<T>::IterElemEdgPnt(PntTopo& p) const {
    // Only the edge number matters to the count, so the other fields of the temporary are fillers.
    // Each edge is walked with both its ends, so corners come up twice: an open 4 x 3 grid gives 4
    // + 3 + 4 + 3 = 14 visits.
    return StepAround(*this, p, [this](int e) { return EdgPntCount(EdgTopo{-1, 0, e}); });
}

template <class T>
bool GridSurface<T>::IterElemTpEdgPnt(PntTopo& p) const {
    return StepAround(*this, p, [this](int e) { return EdgPntTpCount(EdgTopo{-1, 0, e}); });
}

// Walks the outline as a loop in which a corner is not repeated. On an open 4 x 3 grid without
// built segments the counts are 3, 2, 3 and 2, so the 10 boundary points come up once each.
template <class T>
bool GridSurface<T>::IterElemLpEdgPnt(PntTopo& p) const {
    return StepAround(*this, p, [this](int e) {
        EdgTopo const et{-1, 0, e};
        // A count of 0 makes StepAround leave a seam edge in a single pass.
        if (IsEdgInner(et)) return 0;
        BaseSegment<T> const* seg = EdgSeg(et);
        // Without built edge segments the open count (the next edge's start left out) stands in.
        if (seg == nullptr) return EdgPntCount(et) - 1;
        return seg->LoopCount(false);
    });
}

// Counterpart of IterElemEdgPnt in the other direction. A full walk starts at the last point of
// edge 3 and ends with false after point 0 of edge 0, back at that start.
template <class T>
bool GridSurface<T>::IterElemEdgPntRev(PntTopo& p) const {
    int const bound = 2 * (CountU() + CountV()) + 8;
    for (int guard = 0; guard < bound; ++guard) {
        int const e = TopoEdg4(p.m_edg);
        int const old = p.m_pt;
        p.m_edg = e;
        if (old > 0) {
            p.m_pt = old - 1;
            EdgPntUV(p);
        } else {
            p.m_edg = e > 0 ? e - 1 : 3;
            // EdgPntCount reads p.m_edg, so the edge has to be switched first; otherwise the index
            // would come from the count of the edge just left.
            p.m_pt = EdgPntCount(p) - 1;
            EdgPntUV(p);
            if (e == 0) return false;
        }
        // A point on a seam edge is not handed out; the loop goes on towards the previous edge.
        if (!IsEdgInner(p)) return true;
    }
    // Same restart position as the regular end of the walk, so callers see no difference.
    p.m_edg = 3;
    p.m_pt = EdgPntCount(p) - 1;
    EdgPntUV(p);
    return false;
}

// ---- Edge steppers -----------------------------------------------------------------------------

template <class T>
bool GridSurface<T>::IterElemEdgFwd(EdgTopo& e) const {
    // The number is not wrapped first: 3 and anything above go to 0 with false, which ends a loop
    // begun at edge 0 after four edges.
    int const old = e.m_edg;
    e.m_edg = old < 3 ? old + 1 : 0;
    return old < 3;
}

template <class T>
bool GridSurface<T>::IterElemEdgRev(EdgTopo& e) const {
    // Mirror of IterElemEdgFwd: 0 and anything below go to 3 with false, so a loop begins at edge
    // 3.
    int const old = e.m_edg;
    e.m_edg = old > 0 ? old - 1 : 3;
    return old > 0;
}

template <class T>
bool GridSurface<T>::IterEdgAcw(EdgTopo& e) const {
    // Steps cyclically, 3 to 0, and never reports an end, so the caller needs its own stop
    // condition.
    e.m_edg = TopoEdg4(e.m_edg + 1);
    return true;
}

// ---- Edge values to surface values --------------------------------------------------------------

template <class T>
template <class A>
e_UV GridSurface<T>::ConvertEtpToSurT(DynamicArray<T>& out, SurfEtp const& s, A const& in) const {
    int const e = TopoEdg4(s.m_edg);
    e_UV const dir = (e % 2 == 0) ? e_U : e_V;
    BKnot<T> const& k = dir == e_U ? m_knot_u : m_knot_v;
    int const n = in.Length();
    out.ReAlloc(n);
    // Walking around the grid, edges 2 and 3 run against the surface parameter. An orientation in
    // s that differs from the surface's reverses the direction again, so two reversals cancel and
    // only one of them mirrors the values.
    bool const edgeAgainst = e == 2 || e == 3;
    bool const userAgainst = !(s.m_orient == this->Orient());
    bool const mirror = edgeAgainst != userAgainst;
    int const m = k.Count();
    int const p = k.m_p;
    // Guarantees that both k[p] and k[m - p - 1] exist and that the second lies behind the first.
    // If it fails, the values are passed on unmirrored.
    bool const valid = p >= 0 && m >= 2 * p + 2;
    for (int j = 0; j < n; ++j) {
        T const t = in[j];
        // Reflects t within the range from k[p] to k[m - p - 1]. For degree 1 and knots 2, 2, 3,
        // 6, 6 that range is 2 to 6, and t = 3 becomes 6 - (3 - 2) = 5.
        out[j] = (mirror && valid) ? k[m - p - 1] - (t - k[p]) : t;
    }
    // Mirroring turns ascending input into descending output, so the order is restored. The output
    // is sorted in every case, so out[j] need not belong to in[j]. The length test also keeps
    // out[0] from being touched when the input is empty.
    if (n > 1) SortArray<T>(&out[0], 0, n - 1);
    return dir;
}

// Index version of ConvertEtpToSurT with the same mirror rule. No knot value is read, so the
// degree plays no part.
template <class T>
e_UV GridSurface<T>::ConvertEtpToSurKnotI(DynamicArray<int>& out, SurfEtp const& s,
                                          IntrArr<int, DynamicArray<int>> const& in) const {
    int const e = TopoEdg4(s.m_edg);
    e_UV const dir = (e % 2 == 0) ? e_U : e_V;
    BKnot<T> const& k = dir == e_U ? m_knot_u : m_knot_v;
    int const n = in.Length();
    out.ReAlloc(n);
    bool const edgeAgainst = e == 2 || e == 3;
    bool const userAgainst = !(s.m_orient == this->Orient());
    bool const mirror = edgeAgainst != userAgainst;
    int const m = k.Count();
    // Mirrors over all knots, including the repeated end ones: with 7 knots, index 0 becomes 6 and
    // 2 becomes 4. The indices are not range checked.
    for (int j = 0; j < n; ++j) out[j] = mirror ? m - 1 - in[j] : in[j];
    if (n > 1) SortArray<int>(&out[0], 0, n - 1);
    return dir;
}

// The template body is visible only in this source file, so each input array type used elsewhere
// needs an explicit instance here: plain arrays and IntrArr, for double and float.
template e_UV
GridSurface<double>::ConvertEtpToSurT<DynamicArray<double>>(DynamicArray<double>&, SurfEtp const&,
                                                            DynamicArray<double> const&) const;
template e_UV GridSurface<double>::ConvertEtpToSurT<IntrArr<double, DynamicArray<double>>>(
    DynamicArray<double>&, SurfEtp const&, IntrArr<double, DynamicArray<double>> const&) const;
template e_UV
GridSurface<float>::ConvertEtpToSurT<DynamicArray<float>>(DynamicArray<float>&, SurfEtp const&,
                                                          DynamicArray<float> const&) const;
template e_UV GridSurface<float>::ConvertEtpToSurT<IntrArr<float, DynamicArray<float>>>(
    DynamicArray<float>&, SurfEtp const&, IntrArr<float, DynamicArray<float>> const&) const;

// The class is instanced in GridSurface.cpp; the members defined here are instanced here.
#define GRID_SURFACE_TOPO_INSTANCE(T)                                                              \
    template int GridSurface<T>::EdgPntCount(EdgTopo const&) const;                                \
    template int GridSurface<T>::EdgPntTpCount(EdgTopo const&) const;                              \
    template int GridSurface<T>::EdgPntTpCountU(e_AcwEdg4 const&) const;                           \
    template int GridSurface<T>::EdgPntTpCountV(e_AcwEdg4 const&) const;                           \
    template int GridSurface<T>::EdgDegree(EdgTopo const&) const;                                  \
    template BaseSegment<T> const* GridSurface<T>::EdgSeg(EdgTopo const&) const;                   \
    template BaseSegment<T> const* GridSurface<T>::EdgSeg(PntTopo const&) const;                   \
    template BaseSegment<T>* GridSurface<T>::EdgSegM(EdgTopo const&);                              \
    template Vec2<int> GridSurface<T>::CalcGridCountUV(EdgTopo const&) const;                      \
    template PntTopo GridSurface<T>::CalcGridPT(EdgTopo const&, int, int) const;                   \
    template bool GridSurface<T>::IsEdgInner(EdgTopo const&) const;                                \
    template bool GridSurface<T>::IsEdgClosed(EdgTopo const&) const;                               \
    template bool GridSurface<T>::IsEdgNone(EdgTopo const&) const;                                 \
    template bool GridSurface<T>::IsEdgClosedLocked(EdgTopo const&) const;                         \
    template bool GridSurface<T>::IsEdgOuter(int) const;                                           \
    template bool GridSurface<T>::IsEdgOuterNotSing(int) const;                                    \
    template void GridSurface<T>::EdgPntUV(PntTopo&) const;                                        \
    template void GridSurface<T>::CalcPT(PntTopo&, int, int, int, int) const;                      \
    template bool GridSurface<T>::IterElemP(PntTopo&) const;                                       \
    template bool GridSurface<T>::IterElemUV(PntTopo&) const;                                      \
    template bool GridSurface<T>::IterElemShaP(PntTopo&) const;                                    \
    template bool GridSurface<T>::IterEdgPnt(PntTopo&) const;                                      \
    template bool GridSurface<T>::IterTpEdgPnt(PntTopo&) const;                                    \
    template bool GridSurface<T>::IterEdgPntRev(PntTopo&) const;                                   \
    template bool GridSurface<T>::IterElemEdgPnt(PntTopo&) const;                                  \
    template bool GridSurface<T>::IterElemTpEdgPnt(PntTopo&) const;                                \
    template bool GridSurface<T>::IterElemLpEdgPnt(PntTopo&) const;                                \
    template bool GridSurface<T>::IterElemEdgPntRev(PntTopo&) const;                               \
    template bool GridSurface<T>::IterElemEdgFwd(EdgTopo&) const;                                  \
    template bool GridSurface<T>::IterElemEdgRev(EdgTopo&) const;                                  \
    template bool GridSurface<T>::IterEdgAcw(EdgTopo&) const;                                      \
    template e_UV GridSurface<T>::ConvertEtpToSurKnotI(                                            \
        DynamicArray<int>&, SurfEtp const&, IntrArr<int, DynamicArray<int>> const&) const;

// A member added to this file also needs a line in the macro, or other source files that call it
// may fail to link.
GRID_SURFACE_TOPO_INSTANCE(double)
GRID_SURFACE_TOPO_INSTANCE(float)

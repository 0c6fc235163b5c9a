// The shape-preserving changes of a grid surface's representation that the NURBS and the
// Bezier surface share: refinement towards a target knot vector, knot insertion and removal,
// degree elevation and the rotation of a closed direction, on a control grid of either kind
// of reference. The blending itself is the knot library's grid algorithms.

#include "base/ObjectGrid.h"
#include "geom/knot/DegreeElevate.h"
#include "geom/knot/KnotInsert.h"
#include "geom/knot/KnotReduce.h"
#include "geom/knot/KnotRefine.h"
#include "geom/knot/KnotRemove.h"
#include "geom/knot/NurbsPnt.h"
#include "geom/knot/PRef.h"
#include "geom/surface/GridSurface.h"

#include <type_traits>
#include <vector>

namespace {

template <class T>
constexpr T c_snap_tol = sizeof(T) == 8 ? T(1e-10) : T(1e-5);

// Whether a knot vector has a usable degree and describes count control points.
template <class T>
bool RefineFitsCount(BKnot<T> const& k, int count) {
    return k.m_p >= 0 && k.m_p <= 3 && k.Count() == count + k.m_p + 1;
}

// The ascending list inserted into one direction at once (A5.5); false, nothing changed, when
// the refinement refuses it.
template <class T, class Dir, class G>
bool InsertAtOnce(G& grid, BKnot<T>& knot, DynamicArray<T> const& list) {
    using P = NurbsGridItem<G>;
    using V = typename NurbsPnt<P>::V;
    G refined;
    BKnot<T> kRefined;
    bool ok;
    if constexpr (std::is_same_v<Dir, GP>)
        ok = RefineSurKnotU_Legacy<T, V, P>(refined, kRefined, grid, knot, list);
    else
        ok = RefineSurKnotV_Legacy<T, V, P>(refined, kRefined, grid, knot, list);
    if (!ok) return false;
    grid = refined;
    knot = kRefined;
    return true;
}

// One direction's refinement: Dir GP works on rows (U), GPR on columns (V).
template <class T, class Dir, class G>
void RefineDir(G& grid, BKnot<T>& knot, BKnot<T> const& target) {
    using P = NurbsGridItem<G>;
    using V = typename NurbsPnt<P>::V;
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    int const count = alongU ? grid.m_count_u : grid.m_count_v;
    if (!RefineFitsCount(knot, count) || target.m_p < 0 || target.m_p > 3) return;
    knot.RoundNumErr(target, c_snap_tol<T>);
    if (knot.Degree() < target.Degree()) {
        G raised;
        BKnot<T> kRaised;
        if constexpr (alongU)
            DegreeElevateSurfaceU<T, V, P>(raised, kRaised, grid, knot, target.Degree());
        else
            DegreeElevateSurfaceV<T, V, P>(raised, kRaised, grid, knot, target.Degree());
        grid = raised;
        knot = kRaised;
    }
    // The list is taken from the vector as it now is: an elevation has already raised the
    // multiplicity of every knot, and listing them beforehand would insert one copy too many
    // of each interior knot the target holds.
    KnotInsert<T> list;
    list.AddKnot(knot, target);
    if (list.Length() > 0) InsertAtOnce<T, Dir>(grid, knot, list);
}

template <class T, class Dir, class G>
void InsertDir(G& grid, BKnot<T>& knot, bool closed, DynamicArray<T> const& list) {
    using P = NurbsGridItem<G>;
    using V = typename NurbsPnt<P>::V;
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    int const count = alongU ? grid.m_count_u : grid.m_count_v;
    if (!RefineFitsCount(knot, count)) return;
    // An ascending list strictly inside the range of an open direction goes in at once: one
    // insertion at a time moves every line behind it, for every knot.
    int const p = knot.Degree();
    int const m = knot.Count() - 1;
    bool together = !closed && list.Length() > 1;
    for (int k = 0; together && k < list.Length(); ++k)
        together = list[k] > knot[p] && list[k] < knot[m - p] && (k == 0 || list[k] >= list[k - 1]);
    if (together && InsertAtOnce<T, Dir>(grid, knot, list)) return;
    for (int k = 0; k < list.Length(); ++k)
        InsertSurKnotFnc<T, V, P, Dir>(grid, knot, closed, list[k], list.Length());
}

template <class T, class Dir, class G>
bool ElevateDir(G& out, BKnot<T>& outKnot, G const& in, BKnot<T> const& knot, int d) {
    using P = NurbsGridItem<G>;
    using V = typename NurbsPnt<P>::V;
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    int const count = alongU ? in.m_count_u : in.m_count_v;
    int const lines = alongU ? in.m_count_v : in.m_count_u;
    if (!RefineFitsCount(knot, count) || lines < 1 || d <= knot.Degree() || d > 3) return false;
    if constexpr (alongU)
        DegreeElevateSurfaceU<T, V, P>(out, outKnot, in, knot, d);
    else
        DegreeElevateSurfaceV<T, V, P>(out, outKnot, in, knot, d);
    return true;
}

template <class G>
void ShiftDir(G& grid, int p, int a, bool alongU) {
    using P = NurbsGridItem<G>;
    int const count = alongU ? grid.m_count_u : grid.m_count_v;
    int const lines = alongU ? grid.m_count_v : grid.m_count_u;
    int const n = count - p;
    if (a <= 0 || n <= 0 || p < 0) return;
    auto at = [&grid, alongU](int line, int i) -> P& {
        return alongU ? grid[i][line] : grid[line][i];
    };
    ObjectArray<P> tmp;
    tmp.ReAlloc(n);
    for (int l = 0; l < lines; ++l) {
        for (int g = 0; g < n; ++g) tmp[g] = at(l, (g + a) % n);
        for (int g = 0; g < n; ++g) at(l, g) = tmp[g];
        for (int k = 0; k < p && n + k < count; ++k) at(l, n + k) = at(l, k % n);
    }
}

// RemoveKnotsGrid: every line of the grid reduced by local removal, which removes each listed
// knot as RemoveSurKnotFnc does (wrapping round the seam of a periodic direction) without
// moving the lines behind it, then the grid rebuilt once. False, with nothing changed, for a
// grid without lines.
template <class T, class G>
bool RemoveGridLocal(G& grid, BKnot<T>& knot, bool inV, DynamicArray<int> const& list) {
    using P = NurbsGridItem<G>;
    int const p = knot.Degree();
    int const count = inV ? grid.m_count_v : grid.m_count_u;
    int const across = inV ? grid.m_count_u : grid.m_count_v;
    if (p < 0 || across < 1 || !RefineFitsCount(knot, count)) return false;
    auto at = [&grid, inV](int line, int i) -> P& { return inV ? grid[line][i] : grid[i][line]; };
    std::vector<KnotReducer<T, P>> lines;
    lines.reserve(static_cast<size_t>(across));
    std::vector<P> pts(static_cast<size_t>(count));
    for (int l = 0; l < across; ++l) {
        for (int i = 0; i < count; ++i) pts[static_cast<size_t>(i)] = at(l, i);
        lines.emplace_back(pts.data(), count, &knot[0], knot.Count(), p);
    }
    for (int j = list.Length() - 1; j >= 0; --j) {
        int const r = list[j];
        int const n = lines[0].CpCount();
        int const K = lines[0].KnotCount();
        // Only an interior knot of a direction with a line to spare can go.
        if (r <= p || r >= K - p - 1 || n <= p + 1) continue;
        for (KnotReducer<T, P>& line : lines) line.Remove(r);
    }
    int const n = lines[0].CpCount();
    if (inV)
        knot_refine_detail::GridAlloc(grid, across, n);
    else
        knot_refine_detail::GridAlloc(grid, n, across);
    for (int l = 0; l < across; ++l)
        for (int i = 0; i < n; ++i) at(l, i) = lines[static_cast<size_t>(l)].Cp(i);
    knot.ReAlloc(lines[0].KnotCount());
    for (int i = 0; i < knot.Count(); ++i) knot[i] = lines[0].Knot(i);
    return true;
}

} // namespace

template <class T>
template <class G>
void GridSurface<T>::RefineGridU(G& grid, BKnot<T>& knot, BKnot<T> const& target) {
    RefineDir<T, GP>(grid, knot, target);
}

template <class T>
template <class G>
void GridSurface<T>::RefineGridV(G& grid, BKnot<T>& knot, BKnot<T> const& target) {
    RefineDir<T, GPR>(grid, knot, target);
}

template <class T>
template <class G>
void GridSurface<T>::InsertKnotGridU(G& grid, BKnot<T>& knot, bool closed,
                                     DynamicArray<T> const& list) {
    InsertDir<T, GP>(grid, knot, closed, list);
}

template <class T>
template <class G>
void GridSurface<T>::InsertKnotGridV(G& grid, BKnot<T>& knot, bool closed,
                                     DynamicArray<T> const& list) {
    InsertDir<T, GPR>(grid, knot, closed, list);
}

template <class T>
template <class G>
void GridSurface<T>::RemoveKnotsGrid(G& grid, BKnot<T>& knot, e_UV const& dir,
                                     DynamicArray<int> const& list) {
    using P = NurbsGridItem<G>;
    using V = typename NurbsPnt<P>::V;
    bool const inV = dir != e_U;
    if (RemoveGridLocal(grid, knot, inV, list)) return;
    for (int j = list.Length() - 1; j >= 0; --j) {
        int const r = list[j];
        int const p = knot.Degree();
        int const lines = inV ? grid.m_count_v : grid.m_count_u;
        // Only an interior knot of a direction with a line to spare can go.
        if (!RefineFitsCount(knot, lines) || r <= p || r >= knot.Count() - p - 1 || lines <= p + 1)
            continue;
        RemoveSurKnotFnc<T, V, P>(grid, knot, inV ? 1 : 0, r);
    }
}

template <class T>
template <class G>
bool GridSurface<T>::DegElevateGridU(G& out, BKnot<T>& outKnot, G const& in, BKnot<T> const& knot,
                                     int d) {
    return ElevateDir<T, GP>(out, outKnot, in, knot, d);
}

template <class T>
template <class G>
bool GridSurface<T>::DegElevateGridV(G& out, BKnot<T>& outKnot, G const& in, BKnot<T> const& knot,
                                     int d) {
    return ElevateDir<T, GPR>(out, outKnot, in, knot, d);
}

template <class T>
template <class G>
void GridSurface<T>::ShiftClosedGridU(G& grid, int p, int a) {
    ShiftDir(grid, p, a, true);
}

template <class T>
template <class G>
void GridSurface<T>::ShiftClosedGridV(G& grid, int p, int a) {
    ShiftDir(grid, p, a, false);
}

#define GRID_SURFACE_REFINE_INSTANCE(T, G)                                                         \
    template void GridSurface<T>::RefineGridU<G>(G&, BKnot<T>&, BKnot<T> const&);                  \
    template void GridSurface<T>::RefineGridV<G>(G&, BKnot<T>&, BKnot<T> const&);                  \
    template void GridSurface<T>::InsertKnotGridU<G>(G&, BKnot<T>&, bool, DynamicArray<T> const&); \
    template void GridSurface<T>::InsertKnotGridV<G>(G&, BKnot<T>&, bool, DynamicArray<T> const&); \
    template void GridSurface<T>::RemoveKnotsGrid<G>(G&, BKnot<T>&, e_UV const&,                   \
                                                     DynamicArray<int> const&);                    \
    template bool GridSurface<T>::DegElevateGridU<G>(G&, BKnot<T>&, G const&, BKnot<T> const&,     \
                                                     int);                                         \
    template bool GridSurface<T>::DegElevateGridV<G>(G&, BKnot<T>&, G const&, BKnot<T> const&,     \
                                                     int);                                         \
    template void GridSurface<T>::ShiftClosedGridU<G>(G&, int, int);                               \
    template void GridSurface<T>::ShiftClosedGridV<G>(G&, int, int);

GRID_SURFACE_REFINE_INSTANCE(double, ObjectGrid<PntPw<double>>)
GRID_SURFACE_REFINE_INSTANCE(double, ObjectGrid<PntPos<double>>)
GRID_SURFACE_REFINE_INSTANCE(float, ObjectGrid<PntPw<float>>)
GRID_SURFACE_REFINE_INSTANCE(float, ObjectGrid<PntPos<float>>)

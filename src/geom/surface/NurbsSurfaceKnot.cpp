// The shape-preserving changes of the NURBS surface's representation:
// refinement to a target knot vector, knot insertion and removal, degree
// elevation and the rotation of a closed direction. Every blend works on the
// homogeneous values (w·x, w·y, w·z, w) through the grid routines that the
// NURBS and the Bezier surface share.

#include "geom/surface/NurbsSurface.h"

// Works in place. The grid and the U knots go in together because refinement adds control points
// and knots in step; the V knots stay as they are.
template <class T>
void NurbsSurface<T>::RefineU(BKnot<T> const& k) {
    GridSurface<T>::RefineGridU(m_cp_grid, this->m_knot_u, k);
}

template <class T>
void NurbsSurface<T>::RefineV(BKnot<T> const& k) {
    GridSurface<T>::RefineGridV(m_cp_grid, this->m_knot_v, k);
}

// Works on a clone, so this surface keeps its own grid and knots. A null array skips its
// direction, and two null arrays give a plain clone. Null comes back when the clone cannot be
// made; otherwise the caller receives the new surface.
template <class T>
GridSurface<T>* NurbsSurface<T>::CloneInsertKnot(DynamicArray<T> const* u,
                                                 DynamicArray<T> const* v) const {
    auto* c = static_cast<NurbsSurface<T>*>(this->Clone(*this->m_points));
    if (c == nullptr) return nullptr;
    if (u != nullptr)
        GridSurface<T>::InsertKnotGridU(c->m_cp_grid, c->m_knot_u, this->m_closed_u, *u);
    // This pass starts from the grid the U pass has just left in the clone, so new V knots also
    // reach the control points added in U.
    if (v != nullptr)
        GridSurface<T>::InsertKnotGridV(c->m_cp_grid, c->m_knot_v, this->m_closed_v, *v);
    return c;
}

template <class T>
GridSurface<T>* NurbsSurface<T>::CloneRemoveKnots(e_UV const& dir,
                                                  DynamicArray<int> const& knots) const {
    auto* c = static_cast<NurbsSurface<T>*>(this->Clone(*this->m_points));
    if (c == nullptr) return nullptr;
    // Any dir other than e_U selects the V knots. The knot vector chosen here must belong to the
    // same direction as the dir passed on.
    GridSurface<T>::RemoveKnotsGrid(c->m_cp_grid, dir != e_U ? c->m_knot_v : c->m_knot_u, dir,
                                    knots);
    return c;
}

namespace {

// A new surface on src's store with src's host polygon and the default header
// (null while the kind cannot be created, see NewNurbsSurface).
template <class T>
NurbsSurface<T>* NewLike(NurbsSurface<T> const& src) {
    return NewNurbsSurface(*src.m_points, src.m_host_pol);
}

} // namespace

// n is the degree to reach, not the number of steps: a surface of degree 2 in U accepts only n =
// 3, and one of degree 3 accepts nothing. A refused degree or an empty V direction returns null
// before anything is created.
template <class T>
GridSurface<T>* NurbsSurface<T>::CloneDegElevateU(int n) const {
    if (this->DegU() < 0 || n <= this->DegU() || n > 3 || CountV() < 1) return nullptr;
    NurbsSurface<T>* c = NewLike(*this);
    if (c == nullptr) return nullptr;
    // Elevation in U leaves the V knots alone, so they are copied; the new grid and U knots are
    // both written from the source's by the next call.
    c->m_knot_v = this->m_knot_v;
    GridSurface<T>::DegElevateGridU(c->m_cp_grid, c->m_knot_u, m_cp_grid, this->m_knot_u, n);
    // The new surface began with a default header, so its closed state and box are refreshed here,
    // once the grid and both knot vectors are in place.
    c->RefreshClosed();
    c->RefreshBox();
    return c;
}

// Mirrors the U version: the U knots are copied, the V knots and the grid are rebuilt, and the
// empty check looks at the U count.
template <class T>
GridSurface<T>* NurbsSurface<T>::CloneDegElevateV(int n) const {
    if (this->DegV() < 0 || n <= this->DegV() || n > 3 || CountU() < 1) return nullptr;
    NurbsSurface<T>* c = NewLike(*this);
    if (c == nullptr) return nullptr;
    c->m_knot_u = this->m_knot_u;
    GridSurface<T>::DegElevateGridV(c->m_cp_grid, c->m_knot_v, m_cp_grid, this->m_knot_v, n);
    c->RefreshClosed();
    c->RefreshBox();
    return c;
}

// Does nothing for an open direction or for a shift of zero or less. Knots and grid must turn by
// the same a, otherwise control points would pair with the wrong knots.
template <class T>
void NurbsSurface<T>::ShiftClosedU(int a) {
    if (!this->m_closed_u || a <= 0) return;
    this->m_knot_u.ShiftClosed(a);
    GridSurface<T>::ShiftClosedGridU(m_cp_grid, this->DegU(), a);
}

template <class T>
void NurbsSurface<T>::ShiftClosedV(int a) {
    if (!this->m_closed_v || a <= 0) return;
    this->m_knot_v.ShiftClosed(a);
    GridSurface<T>::ShiftClosedGridV(m_cp_grid, this->DegV(), a);
}

// The bodies live in this source file, so other translation units link against these instances. A
// further scalar type needs its own line for each method.
template void NurbsSurface<double>::RefineU(BKnot<double> const&);
template void NurbsSurface<float>::RefineU(BKnot<float> const&);
template void NurbsSurface<double>::RefineV(BKnot<double> const&);
template void NurbsSurface<float>::RefineV(BKnot<float> const&);
template GridSurface<double>*
NurbsSurface<double>::CloneInsertKnot(DynamicArray<double> const*,
                                      DynamicArray<double> const*) const;
template GridSurface<float>* NurbsSurface<float>::CloneInsertKnot(DynamicArray<float> const*,
                                                                  DynamicArray<float> const*) const;
template GridSurface<double>*
NurbsSurface<double>::CloneRemoveKnots(e_UV const&, DynamicArray<int> const&) const;
template GridSurface<float>* NurbsSurface<float>::CloneRemoveKnots(e_UV const&,
                                                                   DynamicArray<int> const&) const;
template GridSurface<double>* NurbsSurface<double>::CloneDegElevateU(int) const;
template GridSurface<float>* NurbsSurface<float>::CloneDegElevateU(int) const;
template GridSurface<double>* NurbsSurface<double>::CloneDegElevateV(int) const;
template GridSurface<float>* NurbsSurface<float>::CloneDegElevateV(int) const;
template void NurbsSurface<double>::ShiftClosedU(int);
template void NurbsSurface<float>::ShiftClosedU(int);
template void NurbsSurface<double>::ShiftClosedV(int);
template void NurbsSurface<float>::ShiftClosedV(int);

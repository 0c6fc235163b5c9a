#pragma once

// CutSurface<T>: the unique u and v cuts of one grid surface, and the division of the surface
// into a grid of sub-surfaces at them. A cut is given on one of the four boundary edges (edges
// 0 and 2 cut across u, edges 1 and 3 across v) as a parameter of that edge; it is stored as a
// surface parameter of its direction. A cut whose surface point lies within the tolerance of an
// existing cut of the same direction adds nothing: the first cut kept at a place keeps its
// parameter and its sources.
//
// Edge parameters follow the anticlockwise edge numbering of grid surfaces: edges 0 and 1 use
// the surface parameter as it is, edges 2 and 3 run against their direction, so their
// parameter t stands for the surface parameter end - (t - start) of the valid range.
//
// Double only (instanced in CutSurface.cpp; Divide for GridSurface<double> and
// NurbsSurface<double>).

#include "base/Container.h"
#include "base/ObjectGrid.h"
#include "base/SObject.h"
#include "mesh/smesh/UniCut.h"

template <class T>
class GridSurface;
template <class T>
class Points;

template <class T>
class CutSurface {
public:
    GridSurface<T> const* surf = nullptr; // the surface to divide; not owned
    Container<UniCut<T>> cutsU;           // owned: cuts of edges 0 and 2, t a surface u
    Container<UniCut<T>> cutsV;           // owned: cuts of edges 1 and 3, t a surface v

    // Over s (may be null: nothing is then kept and the division gives nothing), no cuts.
    explicit CutSurface(GridSurface<T> const* s);
    CutSurface(CutSurface const&) = delete;
    CutSurface& operator=(CutSurface const&) = delete;
    // Destroys the cuts of both lists.
    virtual ~CutSurface();

    // Takes ownership of cut, whose t is a parameter of surface edge `edge`: keeps it in the
    // list of the edge's direction, converted to a surface parameter, or destroys it when it
    // lies within 1e-10 of an end of the domain or its surface point lies closer than tol to
    // that of a cut already kept. True when kept.
    bool MoveEdgSegUCutUnique(UniCut<T>* cut, int edge, T tol);

    // A new cut (owned by the caller) for cut i of the list of edge's direction, its t a
    // parameter of that edge (0 for an edge outside 0 to 3), every source cloned; null for an
    // index outside the list.
    UniCut<T>* ExportEdgUCut(int edge, int i) const;

    // Fills out with the sub-surfaces between the cuts, each a clone made against pts; without
    // cuts, or when the surface cannot be kinked and exploded, one cell with a clone of the
    // whole surface. S is GridSurface<T> or NurbsSurface<T>; a clone that is not an S leaves
    // its cell empty.
    template <class S>
    void Divide(Points<T> const& pts, ObjectGrid<SObject<S>>& out) const;

    // The valid range of the direction of edge (u for even edges, v for odd); false without a
    // surface, or when a knot vector does not fit the control grid.
    bool EdgDomain(int edge, T& start, T& end) const;
};

extern template class CutSurface<double>;

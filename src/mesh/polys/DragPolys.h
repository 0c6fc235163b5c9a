#pragma once

// Drag previews. While the user pulls picked points, edges and faces of polygons and of
// surface polygons (or changes the weights of surface control points), the drag tool turns the
// current picks and mouse position into a DragPolys: a polygon set of its own that holds a copy
// of every picked element over copies of the points those elements use, with the dragged
// points moved. The preview replaces the picked elements in the host (WriteRemove) and is drawn
// as reference marks over the untouched sources.
//
// Point status rule of every move here: a stored point read from the host (status 0) moves and
// becomes modified (1); a modified point never moves again, so a host point moves at most once
// per preview; a new point (2) is moved by the control-point and edge drags (keeping status 2)
// but not by the polygon vertex drag nor by the face drags, which move status-0 points only.
//
// The copies keep pointers to their source elements (src) for drawing: the source set must
// outlive the preview.
//
// Double only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/elem/PolPick.h"
#include "geom/knot/KnotInsert.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/SurFoot.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

class Elements;
template <class T>
class Remap;
template <class T>
class BaseViewport;

// A polygon copy of the preview.
class DragPol : public Pol {
public:
    Pol const* src = nullptr;         // the picked polygon of the source set; not owned
    Container<PolPick<double>> picks; // copies of the picks applied to this copy
    DynamicArray<int> movedPnt;       // vertex numbers moved so far, each at most once

    // A copy of src over the map's target store (same chain and attributes), then its point
    // indexes redirected through the map (each source point copied on first use).
    DragPol(Remap<double>& map, Pol const& src);

    // Moves the picked vertex, edge or whole polygon towards pos; see DragPolys.cpp.
    void DragPos(Points<double>& pts, PolPick<double> const& pick, Vec3<double> const& pos,
                 e_PAxis axis, bool dual);
    // Crosses at the picked places with the source outline (colour 1), then a dot on every
    // moved vertex of the copy (colour 2).
    void Draw(BaseViewport<double>& vpt) const;
};

// A flat face copy of the preview.
class DragFSurf : public FSurf {
public:
    FSurf const* src = nullptr;        // the picked face; not owned
    Container<ESurPick<double>> picks; // copies of the applied picks (their own kinds)
    DynamicArray<SIEP> moved;          // moved control points {item, loop, segment, position}

    // A copy of src with its stored point indexes over the map's target store, every loop's
    // points marked dirty, then redirected through the map.
    DragFSurf(Remap<double>& map, FSurf const& src);
    ~DragFSurf() override;

    // Moves a control point, an edge or the whole face towards pos; see DragPolys.cpp.
    // Edge picks of a face are plain surface picks; only a face pick (FSurPick) has a foot.
    void DragPos(::Points<double>& pts, ESurPick<double> const& pick, Vec3<double> const& pos,
                 e_PAxis axis, bool dual);
    // For a segment control-point pick: that control point's weight becomes w. Other picks do
    // nothing; position and axis are not read.
    void DragWeight(ESurPick<double> const& pick, Vec3<double> const& pos, double w, e_PAxis axis);
    void Draw(BaseViewport<double>& vpt) const;
    void DrawShift(BaseViewport<double>&, Vec3<double> const&) const {}
};

// A NURBS surface polygon copy of the preview.
class DragNSurf : public NSurf {
public:
    NSurf const* src = nullptr;        // the picked surface polygon; not owned
    Container<ESurPick<double>> picks; // copies of the applied picks (their own kinds)
    DynamicArray<SIEP> moved;          // moved edge control points {item, loop, edge, position}
    DynamicArray<GP> movedGrid;        // moved grid control points

    // A copy of src with its stored point indexes over the map's target store, the surface's
    // points marked dirty, then redirected through the map.
    DragNSurf(Remap<double>& map, NSurf const& src);
    ~DragNSurf() override;

    // Moves a grid control point, an edge or a surface point towards pos; see DragPolys.cpp.
    // Edge picks of a grid surface are plain surface picks; control-point and foot picks are
    // grid picks (GSurPick).
    void DragPos(::Points<double>& pts, ESurPick<double> const& pick, Vec3<double> const& pos,
                 e_PAxis axis, bool dual);
    // For a grid control-point pick: that control point's weight becomes w. Other picks do
    // nothing.
    void DragWeight(ESurPick<double> const& pick, Vec3<double> const& pos, double w, e_PAxis axis);
    void Draw(BaseViewport<double>& vpt) const;
    void DrawShift(BaseViewport<double>&, Vec3<double> const&) const {}
};

// The drag preview: a polygon set holding DragPol copies in its polygon container and
// DragFSurf / DragNSurf copies in its surface container, over copies of the source points.
class DragPolys : public Polys {
public:
    Vec3<double> pos;        // the drag target position
    bool weightMode = false; // the preview changes weights instead of positions

    // Builds the preview: every picked polygon and surface copied once (picks on the same
    // element share one copy), then every pick applied in order (positions, or weights in
    // weight mode; polygons have no weights). Picks whose item names no element of src, or an
    // element of another kind, are skipped.
    DragPolys(Elements& elements, Polys const& src, Container<GeomPick<double>> const& polPicks,
              Container<GeomPick<double>> const& surfPicks, Vec3<double> const& pos, double weight,
              e_PAxis axis, bool dual, bool weightMode);
    // Deletes the copies as what they are (Pol has no virtual destructor), then the set.
    ~DragPolys() override;

    // Every polygon copy, then every surface copy.
    void Draw(BaseViewport<double>& vpt) const;
    // Writes the copies (the polygons with the UV maps, the surfaces over the preview's store),
    // then removes the source element of every copy from the host (each element once).
    void WriteRemove(Elements& elements);
};

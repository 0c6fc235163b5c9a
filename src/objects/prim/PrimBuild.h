#pragma once

// Small steps every primitive builder shares: index grids for the UV mapping, polygons with a
// face code, the builder's UV map, and NURBS surface polygons from index grids. The builders
// of boxes, cylinders, spheres, arc sections, pipes and swept profiles use them, in the legacy
// forms on _PrimObj and in the forms of the primitive objects alike.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "mesh/polys/Polys.h"

struct st_UV_OPTIONS;

// The face codes carried in a polygon's fourth attribute: flat faces and caps (and every
// sphere face), side faces of round shapes, start and end caps of a solid arc section.
enum e_PrimFace : int {
    e_PrimFaceFlat = 1,
    e_PrimFaceSide = 8,
    e_PrimFaceStart = 16,
    e_PrimFaceEnd = 32,
};

// A grid of nU by nV entries, all -1.
void PrimGrid(DynamicGrid<int>& g, int nU, int nV);
// A polygon over the listed points with the face code (fourth attribute); the polygon index,
// or -1 when fewer than 2 points were given.
int PrimAddPol(Polys& ps, int const* idx, int n, int face, int grow);
int PrimAddPol(Polys& ps, DynamicArray<int> const& idx, int face, int grow);
// The end of every polygon builder: the point-to-polygon incidence rebuilt, then, when
// uv.Active, the builder's UV map (named uvName, null: "1") with one empty UV polygon per
// polygon and uv.StretchMode set to stretch. The map's index, or -1 without UVs.
int PrimBeginUV(Polys& ps, char const* uvName, st_UV_OPTIONS& uv, int stretch);
// Maps a grid of points (rows along the first index) by its cumulative point distances;
// nothing for an empty grid. Needs the point-to-polygon incidence of the set.
void PrimMapGrid(Polys& ps, int map, DynamicGrid<int> const& grid, st_UV_OPTIONS const& uv);
// Maps polygon pol by planar projection in the frame origin, U point, V point.
void PrimMapPlanar(Polys& ps, int map, int pol, Vec3<double> const& origin, Vec3<double> const& u,
                   Vec3<double> const& v, st_UV_OPTIONS const& uv);
// A NURBS surface polygon from a grid of stored points (weights all 1 when null): degree one
// less than the count in each direction, up to 3. Returns its index, or -1 (nothing added)
// when the grid does not make a surface.
int PrimAddNSurf(Polys& ps, DynamicGrid<int> const& ids, DynamicGrid<double> const* weights,
                 int grow);

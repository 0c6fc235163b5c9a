#pragma once

// The steps the UV mapping tools take alike (the rectangle and quad UV servers and the UV
// utilities): a UV map made fresh for the polygons about to be mapped, the mapped polygons
// written in place of their elements, and a picked quad grid, turned and flipped as the user
// asked, mapped along its accumulated lengths.
//
// Host user-interface thread only (the elements are the host's).

#include "base/Container2D.h"
#include "base/DynamicArray.h"
#include "mesh/polys/QuadPolygon.h"

class Elements;
class Polys;
struct st_UV_OPTIONS;

// The map of that name in ps's maps, made when missing, emptied and given one empty UV polygon
// per polygon; its index.
int UVFreshMap(Polys& ps, char const* name);

// Removes the listed polygons' elements and writes the polygons with the maps; with a material
// (mat not negative) they are written as new polygons of that material.
void UVWriteListed(Elements& e, Polys& ps, DynamicArray<int> const& list, int mat);

// How a quad grid is laid before it is mapped: vertical turns it by a quarter (U runs along the
// grid's V), flipU and flipV reverse the directions.
struct QuadUVTurn {
    bool vertical = false;
    bool flipU = false;
    bool flipV = false;
};

// The stretch mode of a quad grid's mapping: 5 stretched both ways, 3 in U only, 4 in V only,
// 0 not at all (the tile sizes hold).
int QuadUVStretchMode(bool stretchU, bool stretchV);

// Maps the cells of grid (a copy is turned, the picked grid stays) into map of ps, which holds
// the point incidence and the 2D forms of its polygons, with the UV options (sizes, stretch)
// along the grid lines' lengths (mode 0: straight between the corners, else along the
// polygons' outlines); appends the cells' polygon indexes to list.
void UVMapQuadGrid(Polys& ps, int map, Container2D<QuadPolygon<double>> const& grid,
                   QuadUVTurn turn, st_UV_OPTIONS const& opt, int mode, DynamicArray<int>& list);

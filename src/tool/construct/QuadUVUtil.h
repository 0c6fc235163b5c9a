#pragma once

// The quad-grid helpers that the quad UV servers use to map texture coordinates onto a grid of
// four-sided polygons picked with the quad-grid tool (QuadTool): the grid of corner points, the
// accumulated lengths along the grid lines, and the list of the grid's polygons.
//
// A grid is a Container2D of QuadPolygon cells, U rows of V cells; corner 0 of cell [u][v] lies
// at grid point (u, v), corner 1 at (u + 1, v), corner 2 at (u + 1, v + 1), corner 3 at
// (u, v + 1). An empty grid (U or V 0) leaves every output as it was.
//
// Templates over the real type, instantiated for double. Pure functions: any thread.

#include "base/Container.h"
#include "base/Container2D.h"
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/Vec2.h"
#include "base/Vec4.h"
#include "geom/elem/Points.h"
#include "mesh/polys/QuadPolygon.h"

// pnts (passed in empty) becomes (U + 1) x (V + 1) point indexes: the cells' corner points.
template <class T>
void CalculatePntGridFromQuadGrid(DynamicGrid<int>& pnts, Container2D<QuadPolygon<T>> const& grid);

// uv (passed in empty) becomes (U + 1) x (V + 1): x the length from grid line u = 0 along grid
// line v, y the length from grid line v = 0 along grid line u. Each side of a cell is measured
// once into an array appended to edgDist (running lengths, in the +u or +v direction); edgRefs
// (passed in empty) becomes U x V, components 0 to 3 indexing the arrays of the cell's sides.
// mode 0 measures the grid lines straight between the corners, any other mode along the
// polygons' outline points. The last two integers are not used.
template <class T>
void CalculateDistancesFromQuadGrid(DynamicGrid<Vec2<T>>& uv, Container<DynamicArray<T>>& edgDist,
                                    DynamicGrid<Vec4<int>>& edgRefs, Points<T> const& points,
                                    Container2D<QuadPolygon<T>> const& grid, int mode, int, int);

// Appends the cells' polygon indexes, u outer and v inner, to polI (not cleared first).
template <class T>
void ExportPolIfromQuadGrid(DynamicArray<int>& polI, Container2D<QuadPolygon<T>> const& grid);

extern template void CalculatePntGridFromQuadGrid<double>(DynamicGrid<int>&,
                                                          Container2D<QuadPolygon<double>> const&);
extern template void
CalculateDistancesFromQuadGrid<double>(DynamicGrid<Vec2<double>>&, Container<DynamicArray<double>>&,
                                       DynamicGrid<Vec4<int>>&, Points<double> const&,
                                       Container2D<QuadPolygon<double>> const&, int, int, int);
extern template void ExportPolIfromQuadGrid<double>(DynamicArray<int>&,
                                                    Container2D<QuadPolygon<double>> const&);

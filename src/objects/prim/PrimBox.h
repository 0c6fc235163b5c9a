#pragma once

// The box builder shared by the legacy builder and the box object: a box, a four-sided
// pyramid or (with no height) a flat rectangle in the builder's frame, as plain polygons with
// an optional UV map or as bilinear NURBS surfaces. Appends to ps.

#include "mesh/polys/Polys.h"

class Elements;
struct st_UV_OPTIONS;

// The polygon form without the sketch colour: base |sizeX| by |sizeY| centred on the origin,
// top or apex at Z = d. The signs of sizeX and sizeY orient the base, top and flat UV grids.
// With uv.Active a map named uvName (null: "1") is added and uv.StretchMode becomes 1.
void PrimBoxPolys(Polys& ps, int prim, double sizeX, double sizeY, double d, char const* uvName,
                  st_UV_OPTIONS& uv);
// The NURBS form without the sketch colour: one surface per face, top or apex at Z = d; every
// surface made is flipped at the end when flipAll.
void PrimBoxNurbs(Polys& ps, int prim, double sizeX, double sizeY, double d, bool flipAll);
// The shape library's built-in box of box kind prim (0 box, 1 pyramid): the legacy builder's
// 1 x 1 x 1 polygons without UVs or sketch colour, moved by (0.5, 0.5, 0) so that they fill the
// unit cube from the origin, copied into polys.
void PrimLibBox(Elements& sink, int prim, Polys& polys);

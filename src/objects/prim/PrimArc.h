#pragma once

// The arc-section builder shared by the legacy builder and the arc-section object: a circular
// sector (pie, c = 0) or a ring segment (band, radial width c outwards from r) of radius r and
// signed sweep a from the +X axis, flat or extruded along Z by the signed depth d, as plain
// polygons with an optional UV map or as NURBS surfaces. In the builder's frame every face of a
// solid section faces out of it by the right-hand rule, and a flat face faces +Z.

#include "objects/prim/PrimCyl.h"

#include <numbers>

class GObj;
class Polys;
struct st_UV_OPTIONS;

// The widest sweep a typed angle gives: one full turn, a ring; more would lay the section's
// faces over each other.
inline constexpr double c_primArcMaxSweep = 2.0 * std::numbers::pi;
// The most pieces the polygon form cuts a sweep into: sixteen turns at the most sides a
// quarter. A sweep that a drag wound further builds nothing, rather than counting pieces past
// what an int and the memory hold.
inline constexpr double c_primArcMaxPieces = 64.0 * c_primMaxSides;

// The polygon form: s segments per quarter turn (clamped to 1 .. c_primMaxSides), the sweep
// cut into whole quarter turns; nothing for a sweep that is no number or would take more than
// c_primArcMaxPieces pieces. Face codes: 1 flat, bottom and top faces, 8 curved sides, 16
// the start cap, 32 the end cap. With uv.Active a map named uvName (null: "1") is added and
// uv.StretchMode becomes 2. A negative c is taken as a band reaching inwards from r (a pie
// when it would pass the centre).
void PrimArcPolys(Polys& ps, double r, double a, double c, double d, int s, char const* uvName,
                  st_UV_OPTIONS& uv);
// The NURBS form: the outline curves in o's curve set, converted into flat faces; with
// extrude the faces are swept along (0, 0, d) into a solid, else turned to face +Z.
void PrimArcNurbs(GObj& o, double r, double a, double c, double d, bool extrude);

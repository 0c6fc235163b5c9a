#pragma once

// The arc-section builder shared by the legacy builder and the arc-section object: a circular
// sector (pie, c = 0) or a ring segment (band, radial width c outwards from r) of radius r and
// signed sweep a from the +X axis, flat or extruded along Z by the signed depth d, as plain
// polygons with an optional UV map or as NURBS surfaces. In the builder's frame every face of a
// solid section faces out of it by the right-hand rule, and a flat face faces +Z.

class GObj;
class Polys;
struct st_UV_OPTIONS;

// The polygon form: s segments per quarter turn (clamped to 1 .. c_primMaxSides), the sweep
// cut into whole quarter turns. Face codes: 1 flat, bottom and top faces, 8 curved sides, 16
// the start cap, 32 the end cap. With uv.Active a map named uvName (null: "1") is added and
// uv.StretchMode becomes 2. A negative c is taken as a band reaching inwards from r (a pie
// when it would pass the centre).
void PrimArcPolys(Polys& ps, double r, double a, double c, double d, int s, char const* uvName,
                  st_UV_OPTIONS& uv);
// The NURBS form: the outline curves in o's curve set, converted into flat faces; with
// extrude the faces are swept along (0, 0, d) into a solid, else turned to face +Z.
void PrimArcNurbs(GObj& o, double r, double a, double c, double d, bool extrude);

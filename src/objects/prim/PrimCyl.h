#pragma once

// The cylinder builder shared by the legacy builder and the cylinder object: a cylinder, a
// cone or a tube over a circle or an ellipse in the builder's frame (base in Z = 0, the height
// along Z), as plain polygons with an optional UV map or as NURBS surfaces. Appends to the
// object's sets.

class GObj;
class Polys;
struct st_UV_OPTIONS;

// The cylinder builder's primitives.
enum e_CylPrim : int { e_CylPrimCylinder = 0, e_CylPrimCone = 1, e_CylPrimTube = 2 };
// The circle modes of the circle tool; the builders tell only the ellipse from the others.
enum e_TCirMode : int {
    e_TCirRadius = 0,
    e_TCirDiameter = 1,
    e_TCir3Point = 2,
    e_TCirElliptic = 3,
};

// The most segments per quarter of a ring: counts from stored options are bounded by it (and
// below by 1) so that 4 x sides neither overflows nor asks for millions of points.
inline constexpr int c_primMaxSides = 1024;

// The semi-axes of a circle mode: B is radii[0] in the elliptic mode, else A. False for a mode
// above 3 or an ellipse without radii.
bool PrimCircleAxes(int mode, double radius, double const* radii, double& a, double& b);

// How the polygon form turns its faces: the cylinder object's rule, or the legacy builder's
// (the one polygon of a flat shape turned otherwise; see PrimCyl.cpp).
enum e_PrimCylFacing : int { e_PrimCylObject = 0, e_PrimCylLegacy = 1 };

// The polygon form with the top at Z = h, sides = segments per quarter (clamped to
// 1 .. c_primMaxSides; 0 or less builds nothing). Ends with every polygon reversed with its UV
// polygons. Side faces carry face code 8, caps 1. With uv.Active a map named uvName (null:
// "1") is added and uv.StretchMode becomes 2.
void PrimCylPolys(Polys& ps, int prim, int mode, double radius, double const* radii, double h,
                  double offset, int sides, char const* uvName, st_UV_OPTIONS& uv,
                  e_PrimCylFacing facing);
// The NURBS form with the top (or the apex) at Z = h: the base curve (and the tube's offset
// curve) in the object's curve set, flat faces with holes, then the extrusion or the cone's
// ruled sides. A flat shape (|h| below the threshold) gets its faces flipped (object) or
// turned to face +Z (legacy).
void PrimCylNurbs(GObj& o, int prim, int mode, double radius, double const* radii, double h,
                  double offset, e_PrimCylFacing facing);

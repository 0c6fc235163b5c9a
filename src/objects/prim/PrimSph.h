#pragma once

// The sphere builder shared by the legacy builder and the sphere object: a sphere or an
// ellipsoid centred on the origin, as a latitude-longitude polygon mesh with an optional UV map
// or as eight rational NURBS octant patches. Appends to ps.

class Polys;
struct st_UV_OPTIONS;

// The most latitude bands per quarter of a meridian: 8 s^2 polygons, so 128 gives about 131 000
// of them; counts from stored options are bounded by it.
inline constexpr int c_primMaxSphereSides = 128;

// The semi-axes: X = radius, Y = radius (|radii[0]| in the elliptic mode), Z = |zRadius| when
// it is not 0, else |radii[0]| in the elliptic mode and |radius| otherwise. False for a mode
// above 3 or an ellipse without radii.
bool PrimSphereAxes(int mode, double radius, double const* radii, double zRadius, double& a,
                    double& b, double& c);
// The polygon form: 4 s meridians and 2 s bands (s clamped to 1 .. c_primMaxSphereSides; 0 or
// less builds nothing), fourth attribute 1. With uv.Active a map named uvName (null: "1") is
// added over the whole grid and uv.StretchMode becomes 2.
void PrimSpherePolys(Polys& ps, int mode, double radius, double const* radii, double zRadius,
                     int sides, char const* uvName, st_UV_OPTIONS& uv);
// The NURBS form: the 27 lattice points scaled by the semi-axes and 8 biquadratic patches. The
// store must hold no other points: it is scaled as a whole.
void PrimSphereNurbs(Polys& ps, int mode, double radius, double const* radii, double zRadius);

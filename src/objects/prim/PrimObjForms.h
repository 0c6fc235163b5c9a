#pragma once

// The forms of the box, cylinder and sphere builders that the primitive objects and the box and
// cylinder tool servers use: the same shapes as the legacy builder's, a box or cylinder built
// below its base plane for a positive height, and every face turned so that its right-hand
// normal points out of the solid in the object's frame. The objects call these from their
// builds; the dispatchers' refusals are here as well, without the legacy flat flag.

class GObj;
class Polys;
struct st_UV_OPTIONS;

// Nothing when |sizeX| <= 1e-10 or |sizeY| < 1e-10; else form 0 polygons (UVs as the legacy
// form, stretch mode 1) or form 1 NURBS, then the sketch colour on everything.
void PrimBoxObjAlloc(Polys& ps, int form, int prim, double sizeX, double sizeY, double sizeZ,
                     int sketch, char const* uvName, st_UV_OPTIONS& uv);
// Nothing when radius < 1e-5; else the cylinder, cone or tube with its top at Z = -length.
void PrimCylObjAlloc(GObj& o, int form, int prim, int mode, double radius, double const* radii,
                     double length, double offset, int sides, int sketch, char const* uvName,
                     st_UV_OPTIONS& uv);
// Nothing when radius < 1e-5; else the sphere with every face reversed against the legacy form.
void PrimSphObjAlloc(Polys& ps, int form, int mode, double radius, double const* radii,
                     double zRadius, int sides, int sketch, char const* uvName, st_UV_OPTIONS& uv);

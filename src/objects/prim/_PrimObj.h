#pragma once

// _PrimObj: the legacy primitive builder. A tool server constructs one over its foreground
// element sink for a single build, runs one builder operation (box, cylinder, sphere, arc
// section, pipe, or a drawn curve copied in by AllocSliceCurve), moves the result from the
// builder's own frame into the work plane and calls Draw, the output step, inside its open
// build. Draw writes the primitive unchanged or combines it with the target object's volumes
// (slice, add, subtract, intersect). The builders write nothing to the host; they only fill the
// polygon set, the NURBS surfaces, the curves and the UV map.
//
// Builders work in their own frame: the base in the plane Z = 0 centred on the origin, the
// height along Z. They append to the object's sets without clearing them; callers build into a
// fresh object. In the world the volume boolean expects a solid's faces to turn their
// right-hand normals out of it. The box and sphere builders make them point inward in their own
// frame, for callers that move the result into a left-handed tool frame (i x j = -k), which
// mirrors it; the cylinder, arc-section and pipe builders make them point outward. The wall,
// window-and-door, roof and stair builders derive from it.
//
// Runs on the host's user-interface thread; nothing is shared between builds. Bad sizes build
// nothing (the polygon set shows the result); no error is reported.

#include "mesh/boolean/RTBool.h"
#include "objbase/GObj.h"

struct st_UV_OPTIONS;

// The form a builder produces: plain polygons with optional UVs, or NURBS surfaces without
// UVs. Any other value builds nothing.
enum e_PolysType : int { e_PolysTypePolygons = 0, e_PolysTypeNurbs = 1 };

// The box builder's primitives; the library values are never passed to the builder.
enum e_BoxPrim : int { e_BoxPrimBox = 0, e_BoxPrimPyr = 1, e_BoxPrimLib2D = 2, e_BoxPrimLib3D = 3 };

// The size threshold of the builders: the single-precision value of 1e-5 compared in double.
inline constexpr double c_primSizeTol = static_cast<double>(1e-5f);

// The builder declares no class of its own: a builder answers as a GObj, and the builders
// derived from it stand directly below GObj in the class tree.
class _PrimObj : public GObj {
public:
    // True while the primitive has no thickness: Draw extrudes its curves and polygons through
    // the target's volumes before a boolean, or slices the target with them.
    bool flat = true;

    explicit _PrimObj(Elements& elems) : GObj(elems) {}
    ~_PrimObj() override = default;

    int Mouse() override { return 0; }
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }
    // A legacy builder has no frame of its own: cs stays as it is.
    bool CalcObjRCSys(CSys<double>& cs) override;

    // Appends a copy of curve cur of src (each source point copied once); flat stays true.
    // An index naming no curve adds nothing.
    void AllocSliceCurve(Curs const& src, int cur);

    // The output step. boolOn false or mode 0: every point and polygon is written as new
    // through the object's own sink. Otherwise the primitive is combined with target's volumes
    // by mode (a flat primitive first swept along ucs's normal across them; mode 1 then slices
    // the target, by the curves themselves when onObject), the replaced target polygons are
    // removed and the result written, coplanar neighbours merged when reduce is non-zero. uv
    // (may be null) maps the faces the sweep of a flat primitive creates. A null target writes
    // the primitive unchanged. False when nothing was written or removed: a primitive of
    // nothing, or a combination that missed the target's volumes.
    bool Draw(bool boolOn, e_RTBOOL mode, double freezeErr, int reduce, GObj* target,
              CSys<double> const& ucs, bool onObject, double tol, st_UV_OPTIONS* uv);
    using GObj::Draw;

    // ---- Box and pyramid ---------------------------------------------------------------------
    // A box or four-sided pyramid (prim 0 or 1) with base |sizeX| by |sizeY| and signed height
    // sizeZ, or a flat rectangle when |sizeZ| < 1e-5; the signs of sizeX and sizeY orient the
    // base and top UVs. A zero base size builds nothing and leaves flat alone. uvName null
    // means "1". The sketch colour goes on every polygon and surface.
    void AllocBox(int form, int prim, double sizeX, double sizeY, double sizeZ, int sketch,
                  char const* uvName, st_UV_OPTIONS& uv);
    void AllocBoxPolys(int prim, double sizeX, double sizeY, double sizeZ, int sketch,
                       char const* uvName, st_UV_OPTIONS& uv);
    void AllocBoxNurbs(int prim, double sizeX, double sizeY, double sizeZ, int sketch);

    // ---- Cylinder, cone and tube -------------------------------------------------------------
    // prim 0 cylinder, 1 cone, 2 tube; mode 3 is the ellipse with Y semi-axis radii[0], modes
    // 0 to 2 the circle of radius; the height runs along +Z for a positive length; the tube's
    // second ring is offset from the first (negative: inside); sides = segments per quarter.
    // A radius below 1e-5 builds nothing; flat becomes |length| < 1e-5.
    void AllocCylinder(int form, int prim, int mode, double radius, double const* radii,
                       double length, double offset, int sides, int sketch, char const* uvName,
                       st_UV_OPTIONS& uv);
    void AllocCylinderPolys(int prim, int mode, double radius, double const* radii, double length,
                            double offset, int sides, char const* uvName, st_UV_OPTIONS& uv);
    void AllocCylinderNurbs(int prim, int mode, double radius, double const* radii, double length,
                            double offset);

    // ---- Sphere and ellipsoid ----------------------------------------------------------------
    // X semi-axis radius; Y radius, or |radii[0]| in mode 3; Z |zRadius| when not 0, else as Y
    // in mode 3 and |radius| otherwise; sides = bands per quarter meridian. A radius below 1e-5
    // builds nothing; a sphere is never flat. The NURBS form scales the whole point store, so
    // it is built into a fresh object.
    void AllocSphere(int form, int mode, double radius, double const* radii, double zRadius,
                     int sides, int sketch, char const* uvName, st_UV_OPTIONS& uv);
    void AllocSpherePolys(int mode, double radius, double const* radii, double zRadius, int sides,
                          char const* uvName, st_UV_OPTIONS& uv);
    void AllocSphereNurbs(int mode, double radius, double const* radii, double zRadius, int sides);

    // ---- Arc section -------------------------------------------------------------------------
    // Radius r, signed sweep a from +X, radial width c (0: a pie), signed depth d, s segments
    // per quarter turn. A radius or |a| below 1e-5 builds nothing; flat becomes |d| < 1e-5. A
    // flat NURBS section keeps its outline curves for Draw.
    void AllocArcSection(int form, double r, double a, double c, double d, int s, int sketch,
                         char const* uvName, st_UV_OPTIONS& uv);
    void AllocArcSectionPolys(double r, double a, double c, double d, int s, char const* uvName,
                              st_UV_OPTIONS& uv);
    void AllocArcSectionNurbs(double r, double a, double c, double d, int s);

    // ---- Pipe --------------------------------------------------------------------------------
    // A square (shape 0, side size) or circular (shape 1, diameter size, sides per quarter)
    // profile swept along the chain pts: rail mode 0 straight lines, 1 a cubic NURBS curve
    // (values: weights), 2 lines with rounded corners (values: corner radii, rounded within
    // tol); railDiv subdivisions per curved span. The normal is not used. A size below 1e-5 or
    // fewer than 2 points build nothing; a pipe is never flat. False when the polygon form is
    // past the build budget and nothing was built (PrimPipePolys).
    bool AllocPipe(int form, int shape, double size, int sides, int railMode, int railDiv,
                   VectorArray<Vec3<double>, double>& pts, DynamicArray<double>& values,
                   Vec3<double> const& normal, bool closed, int sketch, char const* uvName,
                   st_UV_OPTIONS& uv, double tol);
    bool AllocPipePolys(int shape, double size, int sides, int railMode, int railDiv,
                        VectorArray<Vec3<double>, double>& pts, DynamicArray<double>& values,
                        bool closed, char const* uvName, st_UV_OPTIONS& uv, double tol);
    void AllocPipeNurbs(int shape, double size, int railMode, int railDiv,
                        VectorArray<Vec3<double>, double> const& pts, DynamicArray<double>& values,
                        Vec3<double> const& normal, bool closed, double tol);
};

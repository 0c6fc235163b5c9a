// The object forms of the box, cylinder and sphere builders.

#include "objects/prim/PrimObjForms.h"

#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimBox.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/PrimSph.h"
#include "objects/prim/_PrimObj.h"

#include <cmath>

void PrimBoxObjAlloc(Polys& ps, int form, int prim, double sizeX, double sizeY, double sizeZ,
                     int sketch, char const* uvName, st_UV_OPTIONS& uv) {
    // Only sizes near zero are refused; negative ones pass, because their signs orient the UV
    // grids.
    if ((sizeY > -1e-10 && sizeY < 1e-10) || std::fabs(sizeX) <= 1e-10) return;
    if (form == e_PolysTypePolygons) {
        int const first = ps.m_pols.Length();
        // The height is negated: sizeZ = 2 gives d = -2, a box from Z = -2 to 0.
        PrimBoxPolys(ps, prim, sizeX, sizeY, -sizeZ, uvName, uv);
        DynamicArray<int> made;
        for (int i = first; i < ps.m_pols.Length(); ++i) made.Add(i, 8);
        // Only the polygons just made are reversed, so earlier ones in ps keep their facing. It
        // must follow the builder, which also makes the UV polygons turned along with them.
        ps.FlipPolysUV(made);
    } else if (form == e_PolysTypeNurbs) {
        // The flip goes by sizeZ, not by the negated height, so at equal builder height the faces
        // turn opposite to the legacy form, matching the reversal of the polygons above.
        PrimBoxNurbs(ps, prim, sizeX, sizeY, -sizeZ, sizeZ < 0);
    }
    ps.SetSketchColor(sketch);
}

void PrimCylObjAlloc(GObj& o, int form, int prim, int mode, double radius, double const* radii,
                     double length, double offset, int sides, int sketch, char const* uvName,
                     st_UV_OPTIONS& uv) {
    // This also refuses every negative radius.
    if (radius < c_primSizeTol) return;
    // No reversal is needed here as for the box and sphere, because PrimCylPolys ends with its
    // own.
    if (form == e_PolysTypePolygons)
        PrimCylPolys(o.m_polys, prim, mode, radius, radii, -length, offset, sides, uvName, uv,
                     e_PrimCylObject);
    else if (form == e_PolysTypeNurbs)
        PrimCylNurbs(o, prim, mode, radius, radii, -length, offset, e_PrimCylObject);
    o.m_polys.SetSketchColor(sketch);
}

void PrimSphObjAlloc(Polys& ps, int form, int mode, double radius, double const* radii,
                     double zRadius, int sides, int sketch, char const* uvName, st_UV_OPTIONS& uv) {
    if (radius < c_primSizeTol) return;
    if (form == e_PolysTypePolygons) {
        int const first = ps.m_pols.Length();
        PrimSpherePolys(ps, mode, radius, radii, zRadius, sides, uvName, uv);
        DynamicArray<int> made;
        for (int i = first; i < ps.m_pols.Length(); ++i) made.Add(i, 8 * sides);
        ps.FlipPolysUV(made);
    } else if (form == e_PolysTypeNurbs) {
        // Marks where the new surfaces begin, so that the loop leaves earlier ones unflipped.
        int const first = ps.m_surfs.Length();
        PrimSphereNurbs(ps, mode, radius, radii, zRadius);
        for (int s = first; s < ps.m_surfs.Length(); ++s)
            if (ps.m_surfs[s] != nullptr) ps.m_surfs[s]->FlipSurf();
    }
    ps.SetSketchColor(sketch);
}

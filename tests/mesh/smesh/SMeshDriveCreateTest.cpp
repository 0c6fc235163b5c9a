// The factory of the offset polygons: the flat kind for a flat surface, the NURBS kind
// otherwise, whichever flag the driver passes.

#include "SMeshDriveKit.h"
#include "mesh/smesh/OFlat.h"
#include "mesh/smesh/ONurb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace drivekit;

TEST(SMeshDriveCreate, KindFollowsTheSurface) {
    // A flat quad beside a NURBS patch, sharing the edge x = 1.
    Faces f;
    int const p00 = f.Pnt(V3(0, 0, 0));
    int const p10 = f.Pnt(V3(1, 0, 0));
    int const p11 = f.Pnt(V3(1, 1, 0));
    int const p01 = f.Pnt(V3(0, 1, 0));
    int const p20 = f.Pnt(V3(2, 0, 0));
    int const p21 = f.Pnt(V3(2, 1, 0));
    f.Face({p00, p10, p11, p01});
    f.Patch({{p10, p11}, {p20, p21}});
    f.Topo();
    Build run(f, {{PickEdge(f.polys, 0, p10, p11), 0.1}});
    ASSERT_EQ(run.mesh.spols.Length(), 2);
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        for (int k = 0; k < run.mesh.spols.Length(); ++k) {
            SPol& pol = *run.mesh.spols[k];
            std::unique_ptr<OPol> o(OPol::Create(pol, flag, 1e-6));
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(&o->spol, &pol);
            if (pol.surf->IsFSurf()) {
                EXPECT_NE(dynamic_cast<OFlat*>(o.get()), nullptr);
            } else {
                EXPECT_NE(dynamic_cast<ONurb*>(o.get()), nullptr);
            }
        }
    }
    // Every edge of both polygons got its shared-edge record from the first constructor.
    for (int e = 0; e < run.mesh.sedgs.Length(); ++e)
        EXPECT_NE(run.mesh.sedgs[e]->shaEdgLeg.m_obj, nullptr);
}

TEST(SMeshDriveCreate, PolygonWithoutSurfaceGetsNone) {
    SPol pol(nullptr);
    EXPECT_EQ(OPol::Create(pol, true, 1e-6), nullptr);
    EXPECT_EQ(OPol::Create(pol, false, 1e-6), nullptr);
}

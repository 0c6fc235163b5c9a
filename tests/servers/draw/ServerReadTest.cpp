// A tool's models read again after the layer changed: they hold the layer as it is now, not
// what the last read found beside it (faces that are gone would be snapped to, picked and
// measured, and every read would add a copy of the faces that stayed).

#include "ServerHostKit.h"

#include "mesh/boolean/CVolumes.h"
#include "mesh/polys/Polys.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"
#include "snap/CSnap.h"

#include <memory>

namespace {

// A unit cube of six quads at x0 along x, in the current object.
void AddCube(ServerHost& h, double x0) {
    std::vector<SrvVec> pts;
    for (int k = 0; k < 8; ++k)
        pts.push_back({x0 + double((k == 1 || k == 2 || k == 5 || k == 6) ? 1 : 0),
                       double((k == 2 || k == 3 || k == 6 || k == 7) ? 1 : 0), double(k >= 4)});
    h.AddMesh(pts,
              {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
}

} // namespace

TEST(ServerRead, AReadAfterAChangeReplacesTheLastOne) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    AddCube(h, 0);
    h.SelectAll();
    ASSERT_NE(options.m_obj, nullptr);
    LwElements primary, snapMesh;
    CSnap snap(snapMesh, options.m_obj->Snap());
    GObj work(primary);
    {
        SimEdit edit(h.Mesh());
        ServerReadCurveOrder(primary, snapMesh, snap, work, false, edit.Op());
    }
    EXPECT_EQ(snap.m_polys.m_pols.Length(), 6);
    EXPECT_EQ(work.m_volumes.objects.Length(), 1);
    AddCube(h, 3);
    h.SelectAll();
    SimEdit edit(h.Mesh());
    ASSERT_TRUE(snapMesh.CheckDirty(edit.Op()));
    ServerReadCurveOrder(primary, snapMesh, snap, work, false, edit.Op());
    EXPECT_EQ(snap.m_polys.m_pols.Length(), 12);
    EXPECT_EQ(work.m_volumes.objects.Length(), 2);
    // Read once more with nothing changed: the same models.
    ServerReadCurveOrder(primary, snapMesh, snap, work, false, edit.Op());
    EXPECT_EQ(snap.m_polys.m_pols.Length(), 12);
    EXPECT_EQ(work.m_volumes.objects.Length(), 2);
}

// The End the tool servers hand on to (ServerEndReset): the snapping engine either freed (its
// projection points and result dropped with its geometry) or only its geometry reset; the
// tool then asks for a build. ServerEndClear does the resets alone.

#include "servers/frame/ToolServer.h"

#include "tests/snap/SnapCoreKit.h"

#include "snap/CSnap.h"

#include <gtest/gtest.h>

TEST(ToolServerEnd, FreesTheEngineOrResetsOnlyItsGeometry) {
    for (ServerEndSnap how : {ServerEndSnap::Free, ServerEndSnap::Geometry}) {
        CurveMemElements mem;
        mem.AddCurve({{0, 0, 0}, {1, 0, 0}}, false);
        mem.Load();
        SNAP_OPTIONS opts = SnapCoreOptions();
        opts.snap_proj_count = 3;
        CSnap snap(mem, opts);
        snap.Alloc(e_AllocCurs);
        ASSERT_FALSE(snap.IsEmpty());
        snap.m_res.AddUniqueProjPnt(SnapPnt(SCV3(1, 1, 1), 0, nullptr), false);
        ASSERT_FALSE(snap.m_res.projPnts.empty());
        st_ServerCodes c{};
        ServerEndReset(nullptr, &snap, nullptr, nullptr, nullptr, c, how);
        bool const freed = how == ServerEndSnap::Free;
        EXPECT_TRUE(snap.IsEmpty()) << freed;
        EXPECT_EQ(snap.m_res.projPnts.empty(), freed);
        EXPECT_EQ(c.test, VH_TEST_REBUILD) << freed;
    }
}

// The resets alone, for the Ends that ask for no build or another test code: the engine loses
// its geometry as in the End, and every member may be missing.
TEST(ToolServerEnd, ClearResetsWhatItIsGiven) {
    CurveMemElements mem;
    mem.AddCurve({{0, 0, 0}, {1, 0, 0}}, false);
    mem.Load();
    SNAP_OPTIONS opts = SnapCoreOptions();
    CSnap snap(mem, opts);
    snap.Alloc(e_AllocCurs);
    ASSERT_FALSE(snap.IsEmpty());
    ServerEndClear(nullptr, &snap, nullptr, nullptr, nullptr, ServerEndSnap::Geometry);
    EXPECT_TRUE(snap.IsEmpty());
    ServerEndClear(nullptr, nullptr, nullptr, nullptr, nullptr);
}

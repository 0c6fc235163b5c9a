// The automatic work plane in a perspective view reaches the scene's snapping engine through
// the hook the tool framework installs: over a face it aligns to it at the asked corner and
// hands the plane, pick included, to the focus; over nothing, or without an engine, it lies on
// the ground.

#include "../snap/SnapCoreKit.h"

#include "../scene/SceneKit.h"

#include "cell/RegisterAllCells.h"
#include "options/Opt.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/UcsSnapPick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class UcsSnapPickFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SceneKitRegisterKitClasses();
        RegisterOptionCells();
        g_opt.ResetObj();
        g_opt.m_obj = new Opt();
        SnapOpt* so = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
        ASSERT_NE(so, nullptr);
        *so->TagM(SnapOpt::e_Mode).IntDirt() = 1;
        m_saved = Ucs::s_pickUcs;
        InstallUcsSnapPick();
    }
    void TearDown() override {
        Ucs::s_pickUcs = m_saved;
        g_opt.ResetObj();
    }

private:
    bool (*m_saved)(Ucs&, BEvent const&, Scene&) = nullptr;
};

// A unit square face in z = 0 from (0, 0) to (1, 1).
void UcsSnapPickSquare(CurveMemElements& mem) {
    int const a = mem.AddVertex({0, 0, 0});
    int const b = mem.AddVertex({1, 0, 0});
    int const c = mem.AddVertex({1, 1, 0});
    int const d = mem.AddVertex({0, 1, 0});
    mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
    mem.Load();
}

} // namespace

TEST_F(UcsSnapPickFixture, InstalledHookAlignsToTheFaceUnderTheCursor) {
    EXPECT_EQ(Ucs::s_pickUcs, &UcsSnapPick);
    KitScene scene;
    CurveMemElements mem;
    UcsSnapPickSquare(mem);
    SNAP_OPTIONS opts = SnapCoreOptions();
    opts.snap_pixels = 2;
    auto snap = std::make_unique<CSnap>(mem, opts, &scene);
    snap->Alloc(e_AllocCurs | e_AllocPolys);
    scene.m_snap = SSlave<CSnap>(snap.get());

    SnapCoreEvent ev;
    ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.8, 0.4, 0));
    // The engine anchors at the snap options' corner, as the tools pass it.
    *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData)->TagM(SnapOpt::e_Corner).IntDirt() = 2;
    Ucs ucs;
    ucs.AllocAuto(ev, scene, 2); // right up
    EXPECT_EQ(ucs.m_pAxis, 6);
    EXPECT_TRUE(ucs.IsPickPol());
    EXPECT_NEAR(std::fabs(ucs.m_cs.k.Unit().z), 1.0, 1e-12);
    EXPECT_NEAR(ucs.m_cs.origin.x, 1.0, 1e-12);
    EXPECT_NEAR(ucs.m_cs.origin.y, 1.0, 1e-12);
    EXPECT_EQ(ucs.Corner(), 2);
    // The focus plane follows, with a pick of its own.
    Ucs const& focus = scene.FocusC().m_ucs;
    EXPECT_TRUE(focus.IsEqual(ucs));
    EXPECT_TRUE(focus.IsPickPol());
    EXPECT_NE(focus.m_pick.m_obj, ucs.m_pick.m_obj);
    // The picked square's box in the plane is a unit square.
    BBox2D<double> const box = ucs.CalcAreaBoxCS();
    ASSERT_TRUE(box.valid);
    EXPECT_NEAR(box.max.x - box.min.x, 1.0, 1e-12);
    EXPECT_NEAR(box.max.y - box.min.y, 1.0, 1e-12);

    // Beside the face: the ground frame, no pick.
    ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(3, 3, 0));
    ucs.AllocAuto(ev, scene, 0);
    EXPECT_EQ(ucs.m_pAxis, 6);
    EXPECT_TRUE(CSys<double>::IsEqual(ucs.m_cs, Ucs::GroundCSys()));
    EXPECT_EQ(ucs.m_pick.m_obj, nullptr);
    EXPECT_EQ(scene.FocusC().m_ucs.m_pick.m_obj, nullptr);

    // A scene without engine: the ground frame too.
    KitScene bare;
    ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.8, 0.4, 0));
    ucs.AllocAuto(ev, bare, 0);
    EXPECT_TRUE(CSys<double>::IsEqual(ucs.m_cs, Ucs::GroundCSys()));
    EXPECT_FALSE(UcsSnapPick(ucs, ev, bare));
}

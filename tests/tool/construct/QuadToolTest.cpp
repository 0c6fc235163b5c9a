// The quad-grid tool driven through scene events in a perspective view over a working object
// holding a 3 x 5 patch of unit squares on the ground (plane y = 0) and one square apart: the
// first click makes the 1 x 1 grid and its side frames, the side buttons grow it row by row or
// to the border and hide where nothing can grow, the orientation buttons, the drawn grid, and
// the reset.

#include "RectToolKit.h"

#include "geom/elem/PolPick.h"
#include "mesh/polys/WrapPick.h"
#include "tool/construct/QuadTool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

class QuadToolScene : public RectToolFixture {
public:
    // The scene the picker serves; set while a test runs.
    static inline QuadToolScene* s_quadScene = nullptr;

protected:
protected:
    static constexpr int c_nu = 3;
    static constexpr int c_nv = 5;
    std::unique_ptr<KitGObj> m_obj;
    std::unique_ptr<KitWrap> m_node;
    int m_lonely = -1; // the square apart

    void SetUp() override {
        RectToolFixture::SetUp();
        RegisterCellClass<KitGObj>();
        RegisterQuadToolCells();
        *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData)->TagM(SnapOpt::e_Mode).IntDirt() =
            Ucs::e_ModeAuto;
        m_obj = std::make_unique<KitGObj>();
        m_node = std::make_unique<KitWrap>(*m_scene, m_obj.get());
        Polys& ps = m_obj->m_polys;
        for (int u = 0; u <= c_nu; ++u)
            for (int v = 0; v <= c_nv; ++v) ps.m_pnts.AddPoint(SCV3(u, 0, v), 64);
        for (int u = 0; u < c_nu; ++u)
            for (int v = 0; v < c_nv; ++v) {
                int const a = u * (c_nv + 1) + v;
                m_obj->AddPolIdx({a, a + c_nv + 1, a + c_nv + 2, a + 1});
            }
        m_lonely =
            m_obj->AddPol({SCV3(10, 0, 10), SCV3(11, 0, 10), SCV3(11, 0, 11), SCV3(10, 0, 11)});
        m_persp = true;
        s_quadScene = this;
        Ucs::s_pickUcs = &Picker;
    }
    void TearDown() override {
        s_quadScene = nullptr;
        m_node.reset();
        m_obj.reset();
        RectToolFixture::TearDown();
    }

    // Stands in for the snapping engine's plane pick: the square under the pointer, the plane
    // the ground frame.
    static bool Picker(Ucs& ucs, BEvent const& event, Scene&) {
        ucs.m_pick.ResetObj();
        ucs.m_pAxis = int(event.PAxis());
        BRay<double> const& r = event.EventRay();
        if (s_quadScene == nullptr || r.direction.y == 0.0) return false;
        SCV3 const p = r.origin + r.direction * (-r.origin.y / r.direction.y);
        int const pol = s_quadScene->PolAt(p.x, p.z);
        if (pol < 0) return false;
        double const big = std::numeric_limits<double>::max();
        ucs.m_pick.m_obj = new WrapPick(PolPick<double>(pol, -1, -1, -1, big, SCV3(big, big, big)),
                                        SSlave<Wrap>(*s_quadScene->m_node));
        ucs.m_cs = Ucs::GroundCSys();
        return true;
    }
    int PolAt(double x, double z) const {
        if (x >= 10 && x <= 11 && z >= 10 && z <= 11) return m_lonely;
        int const u = int(std::floor(x)), v = int(std::floor(z));
        if (x < 0 || z < 0 || u >= c_nu || v >= c_nv) return -1;
        return u * c_nv + v;
    }
    int ClickQuad(QuadTool& t, double x, double z) {
        Over(SCV3(x, 0, z));
        m_ev.m_downVpt = m_ev.m_vpt;
        m_ev.m_flags = 0;
        int const r = t.MouseDown(m_ev, *m_scene);
        t.Refresh();
        return r;
    }
    static bool Shown(SSlave<UcsBut> const& b) {
        return b.GetObj() != nullptr && b.GetObj()->m_shown;
    }
    // Presses a side button (single step or run) as a click on it does, then the refresh.
    static void PressSide(QuadTool& t, int side, bool run) {
        *t.TagM((run ? QuadTool::e_ButtD0 : QuadTool::e_ButtS0) + side).IntDirt() = 1;
        t.Dirty();
        t.Refresh();
    }
    // The grid's cells sit on the patch as a grid: neighbours in the grid are neighbouring
    // squares, and no square repeats.
    void ExpectPatchGrid(QuadTool const& t) {
        std::set<int> seen;
        for (int u = 0; u < t.CountU(); ++u)
            for (int v = 0; v < t.CountV(); ++v) {
                QuadPolygon<double> const* c = t.CellAt(u, v);
                ASSERT_NE(c, nullptr);
                EXPECT_TRUE(seen.insert(c->polI).second);
                if (u + 1 < t.CountU()) {
                    QuadPolygon<double> const* n = t.CellAt(u + 1, v);
                    EXPECT_EQ(c->pntI[c->cornI[1]], n->pntI[n->cornI[0]]);
                }
                if (v + 1 < t.CountV()) {
                    QuadPolygon<double> const* n = t.CellAt(u, v + 1);
                    EXPECT_EQ(c->pntI[c->cornI[3]], n->pntI[n->cornI[0]]);
                }
            }
    }
};

TEST_F(QuadToolScene, AFirstClickOnASquareMakesTheFirstCellAndItsSideFrames) {
    QuadTool t;
    EXPECT_EQ(ClickQuad(t, 1.5, 2.5), MouseFirstClick);
    ASSERT_TRUE(t.IsPhased());
    ASSERT_EQ(t.CountU(), 1);
    ASSERT_EQ(t.CountV(), 1);
    QuadPolygon<double> const& c = *t.CellAt(0, 0);
    EXPECT_EQ(c.polI, 1 * c_nv + 2);
    Polys const& ps = m_obj->m_polys;
    // Each side frame stands at the middle of its side, on the square's outline.
    for (int e = 0; e < 4; ++e) {
        SCV3 const a = ps.m_pnts.m_pnts[c.pntI[c.cornI[e]]].m_pos;
        SCV3 const b = ps.m_pnts.m_pnts[c.pntI[c.cornI[(e + 1) % 4]]].m_pos;
        RectExpectPnt(t.m_edgFrames[e].origin, (a + b) * 0.5);
    }
    // Every side of the middle square can grow: all eight side buttons show.
    for (int e = 0; e < 4; ++e) {
        EXPECT_TRUE(Shown(t.m_sButtons[e])) << e;
        EXPECT_TRUE(Shown(t.m_dButtons[e])) << e;
    }
    // No orientation asked: no orientation buttons.
    EXPECT_EQ(t.m_orientHButton.GetObj(), nullptr);
    // The button box spans the picked square in the work plane.
    EXPECT_TRUE(t.ButAnchorBox().valid);
    EXPECT_NEAR(t.ButAnchorBox().max.x - t.ButAnchorBox().min.x, 1.0, 1e-12);
}

TEST_F(QuadToolScene, SideButtonsGrowByARowOrToTheBorderAndThenHide) {
    QuadTool t;
    ClickQuad(t, 1.5, 2.5);
    ASSERT_EQ(t.CountU() * t.CountV(), 1);
    // One row across each side: 3 x 3.
    for (int e = 0; e < 4; ++e) {
        int const before = t.CountU() * t.CountV();
        PressSide(t, e, false);
        EXPECT_GT(t.CountU() * t.CountV(), before) << e;
        EXPECT_EQ(t.TagC(QuadTool::e_ButtS0 + e).Int(), 0) << "a push button";
    }
    EXPECT_EQ(t.CountU() * t.CountV(), 9);
    ExpectPatchGrid(t);
    // The patch is 3 squares across: two sides are full, their buttons hidden.
    int hidden = 0;
    for (int e = 0; e < 4; ++e) hidden += Shown(t.m_sButtons[e]) ? 0 : 1;
    EXPECT_EQ(hidden, 2);
    // The run buttons of the open sides grow to the border.
    for (int e = 0; e < 4; ++e)
        if (Shown(t.m_dButtons[e])) PressSide(t, e, true);
    EXPECT_EQ(t.CountU() * t.CountV(), c_nu * c_nv);
    ExpectPatchGrid(t);
    for (int e = 0; e < 4; ++e) {
        EXPECT_FALSE(Shown(t.m_sButtons[e])) << e;
        EXPECT_FALSE(Shown(t.m_dButtons[e])) << e;
    }
    // The drawn grid: the picked square in colour 2 and every cell's outline in colour 1.
    RecordingViewport<double, Viewport> vp;
    vp.m_axis = m_ev.PAxis();
    t.DrawHelpers(vp);
    EXPECT_GE(vp.Count(RecordingViewport<double, Viewport>::Line, e_ColTool), 4);
    EXPECT_GE(vp.Count(RecordingViewport<double, Viewport>::Line, e_ColHelper), 4 * c_nu * c_nv);
    // Reset: back to idle, the side buttons hidden.
    t.Reset();
    EXPECT_EQ(t.CountU(), 0);
    EXPECT_FALSE(t.IsPhased());
    for (int e = 0; e < 4; ++e) EXPECT_FALSE(Shown(t.m_sButtons[e]));
}

TEST_F(QuadToolScene, BothButtonsOfASidePressedApplyOnlyTheSingleStep) {
    QuadTool t;
    ClickQuad(t, 1.5, 0.5);
    ASSERT_EQ(t.CountU() * t.CountV(), 1);
    for (int e = 0; e < 4; ++e) {
        *t.TagM(QuadTool::e_ButtS0 + e).IntDirt() = 1;
        *t.TagM(QuadTool::e_ButtD0 + e).IntDirt() = 1;
    }
    t.Refresh();
    // A square on the patch's edge has three open sides, each grown by one row only: 3 x 2
    // cells, where the runs would have covered the whole patch.
    EXPECT_EQ(t.CountU() * t.CountV(), 6);
    EXPECT_EQ(std::min(t.CountU(), t.CountV()), 2);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(t.TagC(QuadTool::e_ButtS0 + e).Int(), 0);
        EXPECT_EQ(t.TagC(QuadTool::e_ButtD0 + e).Int(), 0);
    }
    ExpectPatchGrid(t);
}

TEST_F(QuadToolScene, AnIsolatedSquareCannotGrowAndShowsOnlyTheOrientationButtons) {
    QuadTool t;
    *t.TagM(QuadTool::e_OrientHV).IntDirt() = 0;
    ClickQuad(t, 10.5, 10.5);
    ASSERT_EQ(t.CountU() * t.CountV(), 1);
    EXPECT_EQ(t.CellAt(0, 0)->polI, m_lonely);
    for (int e = 0; e < 4; ++e) {
        EXPECT_FALSE(Shown(t.m_sButtons[e]));
        EXPECT_FALSE(Shown(t.m_dButtons[e]));
    }
    EXPECT_TRUE(Shown(t.m_orientHButton));
    EXPECT_TRUE(Shown(t.m_orientVButton));
}

TEST_F(QuadToolScene, AClickBesideThePatchMakesNoGrid) {
    QuadTool t;
    ClickQuad(t, -5, -5);
    EXPECT_EQ(t.CountU(), 0);
    EXPECT_FALSE(t.IsPhased());
    t.Refresh();
    EXPECT_EQ(t.CountU(), 0);
    for (int e = 0; e < 4; ++e) EXPECT_FALSE(Shown(t.m_sButtons[e]));
    // Tags: the base's fifteen, then "Mode" and the eight button states; a second allocation
    // adds nothing.
    EXPECT_EQ(t.TagCount(), QuadTool::e_TagCount);
    t.AllocTags();
    EXPECT_EQ(t.TagCount(), QuadTool::e_TagCount);
    EXPECT_STREQ(static_cast<Tag const&>(t.TagC(QuadTool::e_ButtD0 + 3)).m_name.Str(),
                 "butt_d_val3");
}

// Drawing the work plane: the axes face-on and edge-on, the grid by view and plane, and the
// ruler that measures the snapped point from the origin along both axes.

#include "HndKit.h"
#include "OptTreeKit.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/SceneCells.h"
#include "scene/Ucs.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class UcsDrawTest : public ::testing::Test {
protected:
    HndEvent ev{0.05};
    Ucs ucs;

    void SetUp() override {
        OptTreeUp();
        Set(SnapOpt::e_Grid, 0);
        Set(SnapOpt::e_ShowGrid, 0);
        Set(SnapOpt::e_UcsRul, 0);
        CSys<double> top;
        top.AllocRCSysInLeft(2);
        top.origin = HV3(1, 1, 0);
        ucs.Set(2, top);
    }
    void TearDown() override { OptTreeDown(); }
    void Set(int tag, int v) {
        SnapOpt* so = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
        ASSERT_NE(so, nullptr);
        *so->TagM(tag).IntM() = v;
    }
    void Draw() {
        ev.m_vp.Clear();
        ucs.Draw(ev.m_vp, ev, e_ColHelper);
    }
    int GridMarkers() const {
        return ev.m_vp.Count(HndRecVp::Pnt) + ev.m_vp.Count(HndRecVp::PntPix);
    }
};

} // namespace

TEST_F(UcsDrawTest, AxesFaceOnAreTheFrameAndEdgeOnTwoPlainLines) {
    ev.SetOrtho(2, HV3(0, 0, 0));
    Draw();
    auto const lines = ev.m_vp.CallsOf(HndRecVp::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].col, e_ColHelper);
    auto const texts = ev.m_vp.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "x");
    EXPECT_EQ(texts[1], "y");
    // Edge-on (the front view of a top plane): the two axis lines through the origin, no labels.
    ev.SetOrtho(1, HV3(0, 0, 0));
    Draw();
    auto const edge = ev.m_vp.CallsOf(HndRecVp::Line);
    ASSERT_EQ(edge.size(), 2u);
    EXPECT_TRUE(ev.m_vp.Texts().empty());
    for (auto const& l : edge) {
        // Each line passes through the origin: the origin's distance from it is 0.
        HV3 const d = (l.b - l.a).Unit();
        HV3 const w = ucs.m_cs.origin - l.a;
        EXPECT_LT((w - d * w.Dot(d)).Length(), 1e-9);
    }
    // With a screen box, the axes are screen-box axes, labelled only face-on.
    ev.m_vp.SetBox(Vec2<double>(-5, -5), Vec2<double>(5, 5));
    ev.SetOrtho(2, HV3(0, 0, 0));
    Draw();
    auto const boxTexts = ev.m_vp.Texts();
    ASSERT_EQ(boxTexts.size(), 4u);
    EXPECT_EQ(boxTexts[0].substr(1), "X");
    EXPECT_EQ(boxTexts[2].substr(1), "Y");
    ev.SetOrtho(1, HV3(0, 0, 0));
    Draw();
    EXPECT_TRUE(ev.m_vp.Texts().empty());
}

TEST_F(UcsDrawTest, GridShowsOnlyWhenSwitchedOnAndNotAlongThePlane) {
    ev.m_vp.SetBox(Vec2<double>(-2, -2), Vec2<double>(2, 2));
    ev.SetOrtho(2, HV3(0, 0, 0));
    Draw();
    EXPECT_EQ(GridMarkers(), 0);
    Set(SnapOpt::e_Grid, 1);
    Draw();
    EXPECT_EQ(GridMarkers(), 0); // not shown
    Set(SnapOpt::e_ShowGrid, 1);
    Draw();
    EXPECT_GT(GridMarkers(), 0);
    // A free plane tilted 0.0005 rad off the view direction in the top view: looked at along
    // its plane, no grid; tilted by 1 rad it has one.
    for (double tilt : {0.0005, 1.0}) {
        CSys<double> cs;
        cs.i = HV3(1, 0, 0);
        cs.k = HV3(0, std::cos(tilt), std::sin(tilt));
        cs.j = cs.k.Cross(cs.i);
        cs.origin = HV3(0, 0, 0);
        ucs.Set(6, cs);
        Draw();
        if (tilt < 0.001)
            EXPECT_EQ(GridMarkers(), 0);
        else
            EXPECT_GT(GridMarkers(), 0);
    }
}

TEST_F(UcsDrawTest, RulerMeasuresBothCoordinatesOnTheAxesAwayFromThePoint) {
    Set(SnapOpt::e_UcsRul, 1);
    CSys<double> const& cs = ucs.m_cs;
    HV3 const o = cs.origin;
    // The snapped point at plane coordinates (2, -3).
    HV3 const p = o + cs.i * 2.0 + cs.j * -3.0;
    ev.SetOrtho(2, p);
    Draw();
    HV3 const A = o + cs.i * 2.0, B = o + cs.j * -3.0;
    auto const texts = ev.m_vp.CallsOf(HndRecVp::Text);
    // "x", "y" of the axes, then the two measures.
    ASSERT_EQ(texts.size(), 4u);
    double const gap = 40 * 0.05;
    EXPECT_LT(texts[2].a.Dist(A + cs.j.Unit() * gap), 1e-9);
    EXPECT_LT(texts[3].a.Dist(B - cs.i.Unit() * gap), 1e-9);
    // Crosses in colour 2 at both feet: every such line passes through A or B.
    int atA = 0, atB = 0;
    for (auto const& l : ev.m_vp.CallsOf(HndRecVp::Line)) {
        if (l.col != e_ColTool) continue;
        HV3 const mid = (l.a + l.b) * 0.5;
        atA += mid.Dist(A) < 1e-9 ? 1 : 0;
        atB += mid.Dist(B) < 1e-9 ? 1 : 0;
    }
    EXPECT_EQ(atA, 2);
    EXPECT_EQ(atB, 2);
    // A point off the plane has no ruler; a point on an axis has one measure.
    ev.SetOrtho(2, p + cs.k * 0.5);
    Draw();
    EXPECT_EQ(ev.m_vp.CallsOf(HndRecVp::Text).size(), 2u);
    ev.SetOrtho(2, A);
    Draw();
    EXPECT_EQ(ev.m_vp.CallsOf(HndRecVp::Text).size(), 3u);
}

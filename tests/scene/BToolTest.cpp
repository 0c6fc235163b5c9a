// The tool base: its tag, the handle list and the host handle protocol, the handles' box and
// threshold (also with only dead handles), the cage lines, drawing by phase, and the tool
// buttons added in a construction tool's work plane.

#include "scene/BTool.h"
#include "HndKit.h"
#include "MemElements.h"
#include "SceneKit.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Polys.h"
#include "scene/SceneCells.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

class BToolTestTool : public BTool {
    CELL_IDENTITY(BTool, "BToolTestTool")
    static BToolTestTool* Create() { return nullptr; }
    bool m_phased = false;
    bool CalcToolRCSys(CSys<double>&) override { return false; }
    bool IsPhased() const override { return m_phased; }
};

class BToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

} // namespace

TEST_F(BToolTest, FixIsTheOnlyTagAndResetsToZero) {
    BToolTestTool t;
    ASSERT_EQ(t.TagCount(), 1);
    EXPECT_EQ(t.FindTag("Fix"), 0);
    EXPECT_EQ(t.TagC(0).Get()->CellSKey(), IntCell::c_skey);
    *t.TagM(0).IntM() = 3;
    t.Refresh();
    t.DefaultTags();
    EXPECT_EQ(t.TagC(0).Int(), 0);
    EXPECT_TRUE(t.TagC(0).IsDirty());
    // A second AllocTags adds nothing; a construction tool appends its own after "Fix".
    t.AllocTags();
    EXPECT_EQ(t.TagCount(), 1);
    UcsTool cs;
    ASSERT_EQ(cs.TagCount(), 4);
    EXPECT_EQ(cs.FindTag("Fix"), 0);
    EXPECT_EQ(cs.FindTag("WorkUcs"), UcsTool::c_tag_work_ucs);
    EXPECT_NE(cs.WorkUcsC(), nullptr);
}

TEST_F(BToolTest, HandleProtocolAnswersByTheActiveHandleAndTheToolButtons) {
    BToolTestTool t;
    HndEvent ev;
    ev.SetOrtho(2, HV3(1, 2, 3));
    Vec3<double> pos(9, 9, 9);
    // No handles: one handle asked for, none given.
    EXPECT_EQ(t.HndCount(), 1);
    EXPECT_EQ(t.Handle(ev, pos, 0), 0);
    EXPECT_EQ(pos, HV3(9, 9, 9));
    EXPECT_DOUBLE_EQ(t.CalcThresh(), 1e-10);
    // Three listed handles and an active one: three, each at the ray origin with priority + 1.
    Hnd a(HV3(0, 0, 0), 4), b(HV3(1, 0, 0)), c(HV3(0, 1, 0));
    t.AddHnd(a);
    t.AddHnd(b);
    t.AddHnd(c);
    t.m_hnd = SSlave<Hnd>(a);
    EXPECT_EQ(t.HndCount(), 3);
    for (int i = 0; i < 3; ++i) {
        pos = HV3(9, 9, 9);
        EXPECT_EQ(t.Handle(ev, pos, i), 5);
        EXPECT_EQ(pos, ev.EventRay().origin);
    }
    // While a tool button is pressed: one.
    t.m_toolButs.m_index.m_val = 0;
    EXPECT_EQ(t.HndCount(), 1);
}

TEST_F(BToolTest, HandlesBoxAndThresholdCountOnlyLiveHandles) {
    BToolTestTool t;
    {
        Hnd gone1(HV3(1, 1, 1)), gone2(HV3(5, 5, 5));
        t.AddHnd(gone1);
        t.AddHnd(gone2);
    }
    // Only dead references: no box (not the empty box's +-DBL_MAX corners), the least
    // threshold.
    BBox<double> box;
    box.Set2Pnt(HV3(7, 7, 7), HV3(8, 8, 8));
    EXPECT_FALSE(t.CalcHndsBox(box));
    EXPECT_EQ(box.min, HV3(7, 7, 7));
    EXPECT_DOUBLE_EQ(t.CalcThresh(), 1e-10);
    // All at one point: the least threshold.
    Hnd p(HV3(2, 2, 2)), q(HV3(2, 2, 2));
    t.AddHnd(p);
    t.AddHnd(q);
    ASSERT_TRUE(t.CalcHndsBox(box));
    EXPECT_EQ(box.min, HV3(2, 2, 2));
    EXPECT_EQ(box.max, HV3(2, 2, 2));
    EXPECT_DOUBLE_EQ(t.CalcThresh(), 1e-10);
    // A 3-4-12 box: the diagonal 13 over 10000.
    q.m_pos = HV3(5, 6, 14);
    EXPECT_NEAR(t.CalcThresh(), 13.0 / 10000.0, 1e-15);
    // Handles at the ends of the double range still give a finite threshold.
    p.m_pos = HV3(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    q.m_pos = HV3(DBL_MAX, DBL_MAX, DBL_MAX);
    double const far = t.CalcThresh();
    EXPECT_TRUE(std::isfinite(far));
    EXPECT_GT(far, 1e300);
}

TEST_F(BToolTest, ResetDropsDeadReferencesAndEmptiesTheCage) {
    BToolTestTool t;
    Hnd a(HV3(0, 0, 0));
    auto dead = std::make_unique<Hnd>(HV3(1, 0, 0));
    Hnd c(HV3(2, 0, 0));
    t.AddHnd(a);
    t.AddHnd(*dead);
    t.AddHnd(c);
    dead.reset();
    t.m_cageA.Add(HV3(0, 0, 0), 4);
    t.m_cageB.Add(HV3(1, 0, 0), 4);
    t.Reset();
    ASSERT_EQ(t.m_hnds.Length(), 2);
    EXPECT_EQ(t.m_hnds[0]->GetObj(), &a);
    EXPECT_EQ(t.m_hnds[1]->GetObj(), &c);
    EXPECT_EQ(t.m_cageA.Length(), 0);
    EXPECT_EQ(t.m_cageB.Length(), 0);
    EXPECT_EQ(t.ResetEmptyHnds(), 2);
}

TEST_F(BToolTest, GizmoCageClosesEveryPolygonAndKeepsSharedEdgesTwice) {
    MemElements elems;
    Polys polys(elems);
    int const p0 = polys.m_pnts.AddPoint(HV3(0, 0, 0), 8);
    int const p1 = polys.m_pnts.AddPoint(HV3(1, 0, 0), 8);
    int const p2 = polys.m_pnts.AddPoint(HV3(1, 1, 0), 8);
    int const p3 = polys.m_pnts.AddPoint(HV3(0, 1, 0), 8);
    int const p4 = polys.m_pnts.AddPoint(HV3(2, 0, 0), 8);
    int const p5 = polys.m_pnts.AddPoint(HV3(2, 1, 0), 8);
    int const q0[] = {p0, p1, p2, p3};
    polys.AddPol(q0, 4, 4);
    BToolTestTool t;
    t.AddGizmoCage(polys);
    ASSERT_EQ(t.m_cageA.Length(), 4);
    ASSERT_EQ(t.m_cageB.Length(), 4);
    // The last line closes the quad.
    EXPECT_EQ(t.m_cageA[3], HV3(0, 1, 0));
    EXPECT_EQ(t.m_cageB[3], HV3(0, 0, 0));
    double perimeter = 0.0;
    for (int k = 0; k < 4; ++k) perimeter += t.m_cageA[k].Dist(t.m_cageB[k]);
    EXPECT_DOUBLE_EQ(perimeter, 4.0);
    int const q1[] = {p1, p4, p5, p2};
    polys.AddPol(q1, 4, 4);
    t.m_cageA.Reset();
    t.m_cageB.Reset();
    t.AddGizmoCage(polys);
    EXPECT_EQ(t.m_cageA.Length(), 8);
}

TEST_F(BToolTest, DrawShowsOnlyButtonsUntilPhasedThenCageAndHandles) {
    BToolTestTool t;
    HndEvent ev(0.5);
    ev.m_vp.SetBox(Vec2<double>(-100, -80), Vec2<double>(100, 80));
    HCell h;
    BTag& v = h.AddTag("V", new IntCell(0));
    t.ButScrM().m_bottom.GetObj()->AddBut(new ChoiceBut<double>("All", v, 1, {0, 0}));
    Hnd a(HV3(1, 2, 0));
    t.AddHnd(a);
    t.m_hnd = SSlave<Hnd>(a);
    t.m_cageA.Add(HV3(0, 0, 0), 4);
    t.m_cageB.Add(HV3(1, 0, 0), 4);
    t.Draw(ev.m_vp, true, false, true);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold), 4);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::Line), 0);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::Pnt), 0);
    t.m_phased = true;
    ev.m_vp.Clear();
    t.Draw(ev.m_vp, true, false, false);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold), 0);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::Line, e_ColHelper), 1);
    // The handle's own marker, then the active one's (brush 4, colour 6) at its position.
    auto const pts = ev.m_vp.CallsOf(HndRecVp::Pnt);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[1].size, e_BrushLarge);
    EXPECT_EQ(pts[1].col, e_ColPressed);
    EXPECT_EQ(pts[1].a, HV3(1, 2, 0));
    // A disabled active handle gets no marker; without handles drawn, none at all.
    a.Disable();
    ev.m_vp.Clear();
    t.Draw(ev.m_vp, true, false, false);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::Pnt), 0);
    a.Enable();
    ev.m_vp.Clear();
    t.Draw(ev.m_vp, false, false, false);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::Pnt), 0);
}

TEST_F(BToolTest, ToolButtonsLieInTheWorkPlaneAndTheFirstHitIsRemembered) {
    UcsTool cs;
    Ucs* ucs = cs.WorkUcsM();
    ASSERT_NE(ucs, nullptr);
    CSys<double> top;
    top.AllocRCSysInLeft(2);
    ucs->Set(2, top);
    HCell h;
    BTag& fix = h.AddTag("FIX", new IntCell(0));
    Hnd anchor(HV3(4, 5, 0));
    SSlave<UcsBut> b = cs.AddBToolButton(0, 0, e_ButSize25, e_ButToggle, 0, "FIX", fix);
    ASSERT_NE(b.GetObj(), nullptr);
    EXPECT_TRUE(b.GetObj()->m_shown);
    b.GetObj()->SetHnd(SSlave<Hnd>(anchor));
    HndEvent ev(0.5);
    // A press on the handle position hits the button centred there.
    ev.SetOrtho(2, HV3(4, 5, 0));
    ev.Press();
    EXPECT_TRUE(cs.m_toolButs.MouseDownButton(ev));
    EXPECT_EQ(cs.m_toolButs.m_index.m_val, 0);
    EXPECT_EQ(fix.Int(), 1);
    // 20 pixels (10 units) away it misses, and the index becomes -1.
    ev.SetOrtho(2, HV3(14, 5, 0));
    EXPECT_FALSE(cs.m_toolButs.MouseDownButton(ev));
    EXPECT_EQ(cs.m_toolButs.m_index.m_val, -1);
    EXPECT_EQ(fix.Int(), 1);
}

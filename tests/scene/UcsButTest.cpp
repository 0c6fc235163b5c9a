// Work-plane buttons: the press table by type, the layout beside a handle and beside the
// anchor box, hits in orthographic and perspective views, drawing by state, the icons and the
// edge-on view that hides them.

#include "scene/UcsBut.h"
#include "HndKit.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "scene/SceneCells.h"

#include <gtest/gtest.h>

namespace {

class UcsButTest : public ::testing::Test {
protected:
    HCell tool; // holds the work plane and the edited tags
    Ucs* ucs = nullptr;
    SSlave<Tag> ucsTag;
    BBox2D<double> box;
    HndEvent ev{0.5};

    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
        Tag& t = tool.AddTag("WorkUcs", new Ucs());
        ucs = static_cast<Ucs*>(t.GetM());
        CSys<double> top;
        top.AllocRCSysInLeft(2);
        ucs->Set(2, top);
        ucsTag = SSlave<Tag>(t);
    }
    void TearDown() override { Cell::FreeCellTable(); }

    UcsBut Make(e_ButType type, BTag& tag, char const* label = "x", int value = 0) {
        return UcsBut(0, 0, e_ButSize25, type, value, label, tag, ucsTag, box);
    }
};

} // namespace

TEST_F(UcsButTest, PressesFollowTheTypeTable) {
    struct Case {
        e_ButType type;
        int value;
        int before;
        int after;
        bool taken;
    };
    Case const cases[] = {
        {e_ButToggle, 0, 2, 0, true},
        {e_ButToggle, 0, 0, 1, true},
        {e_ButInc, 0, 4, 5, true},
        {e_ButDec, 0, 1, 1, true},
        {e_ButDec, 0, 3, 2, true},
        {e_ButValue, 7, 2, 7, true},
        {static_cast<e_ButType>(9), 0, 3, 3, false},
    };
    Hnd at(HV3(0, 0, 0));
    for (Case const& c : cases) {
        SCOPED_TRACE(int(c.type) * 100 + c.before);
        HCell h;
        BTag& tag = h.AddTag("V", new IntCell(c.before));
        UcsBut b(0, 0, e_ButSize25, c.type, c.value, "v", tag, ucsTag, box);
        b.m_shown = true;
        b.SetHnd(SSlave<Hnd>(at));
        ev.SetOrtho(2, HV3(0, 0, 0));
        EXPECT_EQ(b.MouseDown(ev), c.taken);
        EXPECT_EQ(tag.Int(), c.after);
    }
    // A real value: 0.0 stays but the press is taken; a non-zero value becomes 0.
    HCell h;
    BTag& d = h.AddTag("D", new DblCell(0.0));
    UcsBut z(0, 0, e_ButSize25, e_ButZero, 0, "z", d, ucsTag, box);
    z.m_shown = true;
    z.SetHnd(SSlave<Hnd>(at));
    EXPECT_FALSE(z.IsOn());
    EXPECT_TRUE(z.MouseDown(ev));
    EXPECT_EQ(static_cast<DblCell const*>(d.Get())->Val(), 0.0);
    static_cast<DblCell*>(d.GetM())->Ini(2.5);
    EXPECT_TRUE(z.IsOn());
    EXPECT_TRUE(z.MouseDown(ev));
    EXPECT_EQ(static_cast<DblCell const*>(d.Get())->Val(), 0.0);
    // A hidden button takes nothing.
    z.m_shown = false;
    static_cast<DblCell*>(d.GetM())->Ini(1.0);
    EXPECT_FALSE(z.MouseDown(ev));
    EXPECT_EQ(static_cast<DblCell const*>(d.Get())->Val(), 1.0);
}

TEST_F(UcsButTest, LayoutBesideAHandleAndBesideTheAnchorBox) {
    HCell h;
    BTag& tag = h.AddTag("V", new IntCell(0));
    Hnd at(HV3(3, 4, 0));
    UcsBut b = Make(e_ButToggle, tag);
    b.SetHnd(SSlave<Hnd>(at));
    VectorArray<Vec3<double>, double> p;
    ASSERT_TRUE(b.GenerateFrame(p, ev.m_vp));
    CSys<double> const& cs = ucs->m_cs;
    auto const inPlane = [&cs](HV3 const& q) {
        HV3 const d = q - HV3(3, 4, 0);
        return Vec2<double>(d.Dot(cs.i), d.Dot(cs.j));
    };
    // From 13 pixels before to 12 past the handle along both axes (pixel 0.5).
    EXPECT_NEAR(inPlane(p[0]).x, -6.5, 1e-12);
    EXPECT_NEAR(inPlane(p[0]).y, -6.5, 1e-12);
    EXPECT_NEAR(inPlane(p[2]).x, 6.0, 1e-12);
    EXPECT_NEAR(inPlane(p[2]).y, 6.0, 1e-12);
    // The 1-pixel lift off the plane.
    EXPECT_NEAR(std::fabs((p[0] - HV3(3, 4, 0)).Dot(cs.k)), 0.5, 1e-12);
    // Beside the box: row 1, column 3, box max x 2 and min y 0: 25 + 90 pixels right of
    // x = 2 and 60 pixels below y = 0.
    box.Set2Pnt(Vec2<double>(-1, 0), Vec2<double>(2, 1));
    UcsBut r(1, 3, e_ButSize55x25, e_ButToggle, 0, "r", tag, ucsTag, box);
    ASSERT_TRUE(r.GenerateFrame(p, ev.m_vp));
    Vec2<double> c0;
    cs.CalcPntWorldToCs(c0, p[0]);
    EXPECT_NEAR(c0.x, 2 + 115 * 0.5, 1e-12);
    EXPECT_NEAR(c0.y, -60 * 0.5, 1e-12);
    // 55 by 25 pixels.
    EXPECT_NEAR(p[0].Dist(p[1]), 27.5, 1e-12);
    EXPECT_NEAR(p[1].Dist(p[2]), 12.5, 1e-12);
    // An inverted or unset box cannot be laid out, so it is neither drawn nor hit.
    box = BBox2D<double>();
    EXPECT_FALSE(r.GenerateFrame(p, ev.m_vp));
    box.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 1));
    box.max.x = -1;
    EXPECT_FALSE(r.GenerateFrame(p, ev.m_vp));
    r.m_shown = true;
    ev.m_vp.Clear();
    r.Draw(ev.m_vp);
    EXPECT_TRUE(ev.m_vp.m_calls.empty());
}

TEST_F(UcsButTest, HitsInPerspectiveWhereTheRayMeetsTheButton) {
    HCell h;
    BTag& tag = h.AddTag("V", new IntCell(0));
    Hnd at(HV3(0, 0, 0));
    UcsBut b = Make(e_ButInc, tag);
    b.m_shown = true;
    b.SetHnd(SSlave<Hnd>(at));
    // Seen obliquely, the cursor over the handle hits; 20 pixel sizes beside it misses.
    ev.SetPersp(HV3(3, -8, 6), HV3(-3, 8, -6), HV3(0, 0, 0));
    EXPECT_TRUE(b.MouseDown(ev));
    EXPECT_EQ(tag.Int(), 1);
    ev.SetPersp(HV3(3, -8, 6), HV3(-3, 8, -6), HV3(12, 0, 0));
    EXPECT_FALSE(b.MouseDown(ev));
    EXPECT_EQ(tag.Int(), 1);
}

TEST_F(UcsButTest, DrawsByStateAndNotInAnEdgeOnView) {
    HCell h;
    BTag& tag = h.AddTag("V", new IntCell(1));
    Hnd at(HV3(0, 0, 0));
    UcsBut b = Make(e_ButToggle, tag, "FIX");
    b.SetHnd(SSlave<Hnd>(at));
    b.Draw(ev.m_vp);
    EXPECT_TRUE(ev.m_vp.m_calls.empty()); // hidden
    b.m_shown = true;
    ev.SetOrtho(2, HV3(0, 0, 0));
    b.Draw(ev.m_vp);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold, e_ColLabel), 4);
    ASSERT_EQ(ev.m_vp.Texts().size(), 1u);
    EXPECT_EQ(ev.m_vp.Texts()[0], "FIX");
    *tag.IntM() = 0;
    ev.m_vp.Clear();
    b.Draw(ev.m_vp);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold, e_ColGuide), 4);
    // The front view looks along the top-view plane: nothing.
    ev.SetOrtho(1, HV3(0, 0, 0));
    ev.m_vp.Clear();
    b.Draw(ev.m_vp);
    EXPECT_TRUE(ev.m_vp.m_calls.empty());
}

TEST_F(UcsButTest, IconsDrawTheirStrokesAndChevronsTurnWithTheirCorner) {
    HCell h;
    BTag& tag = h.AddTag("V", new IntCell(0));
    Hnd at(HV3(0, 0, 0));
    ev.SetOrtho(2, HV3(0, 0, 0));
    struct Case {
        char const* code;
        int strokes;
    };
    Case const cases[] = {{"%-", 5}, {"%|", 5},   {"%s", 3},   {"%u", 3},
                          {"%d", 3}, {"%qs1", 2}, {"%qd2", 4}, {"%zz", 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.code);
        UcsBut b = Make(e_ButToggle, tag, c.code);
        b.m_shown = true;
        b.SetHnd(SSlave<Hnd>(at));
        ev.m_vp.Clear();
        b.Draw(ev.m_vp);
        EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold), 4 + c.strokes);
        EXPECT_TRUE(ev.m_vp.Texts().empty());
    }
    // The chevron at corner 2 is the one at corner 0 turned by a half turn about the centre.
    auto strokes = [&](char const* code) {
        UcsBut b = Make(e_ButToggle, tag, code);
        b.m_shown = true;
        b.SetHnd(SSlave<Hnd>(at));
        ev.m_vp.Clear();
        b.Draw(ev.m_vp);
        auto calls = ev.m_vp.CallsOf(HndRecVp::LineBold);
        return std::vector<HndRecVp::Call>(calls.begin() + 4, calls.end());
    };
    auto const c0 = strokes("%qs0");
    auto const c2 = strokes("%qs2");
    ASSERT_EQ(c0.size(), 2u);
    ASSERT_EQ(c2.size(), 2u);
    VectorArray<Vec3<double>, double> p;
    UcsBut b = Make(e_ButToggle, tag);
    b.SetHnd(SSlave<Hnd>(at));
    ASSERT_TRUE(b.GenerateFrame(p, ev.m_vp));
    HV3 const centre = (p[0] + p[2]) * 0.5;
    for (int k = 0; k < 2; ++k) {
        EXPECT_LT((centre * 2.0 - c0[k].a).Dist(c2[k].a), 1e-12);
        EXPECT_LT((centre * 2.0 - c0[k].b).Dist(c2[k].b), 1e-12);
    }
}

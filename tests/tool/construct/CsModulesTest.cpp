// The area and clone modules of the construction tools: the "pol"/"obj" buttons appear only
// for a work plane picked on a polygon, stand at the upper right corner of the box around the
// polygon and the tool's handles and stay exclusive; the clone count buttons follow "Cloned",
// the count stays at least 1 and the server reads it only while cloning.

#include "CsToolKit.h"

namespace {

using CsModules = CsToolFixture;

// A tool whose area module is enabled with "Pol" (and, with both, "Obj") bound to server tags.
struct CsAreaRig {
    CsKitTool tool;
    HCell server;
    Tag& pol;
    Tag& obj;
    explicit CsAreaRig(bool both, int enabled = 1)
        : pol(server.AddTag("Pol", new IntCell(0))), obj(server.AddTag("Obj", new IntCell(0))) {
        CsArea& a = *tool.AreaM();
        *a.TagM(CsArea::e_Enabled).IntM() = enabled;
        a.SetPol(pol);
        if (both) a.SetObj(obj);
    }
    CsArea& Area() { return *tool.AreaM(); }
    void Set(Tag& t, int v) {
        *t.IntM() = v;
        Area().Dirty();
        tool.Refresh();
    }
};

} // namespace

TEST_F(CsModules, AreaButtonsStandAtTheCornerOfThePickedPolygonAndTheHandles) {
    CsAreaRig rig(false);
    PressPersp(rig.tool, SCV3(0.4, 0.3, 0));
    ASSERT_TRUE(rig.Area().IsPick());
    UcsBut const* pol = rig.Area().m_butPol.GetObj();
    ASSERT_NE(pol, nullptr);
    EXPECT_TRUE(pol->m_shown);
    EXPECT_EQ(pol->m_row, CsArea::c_but_row);
    EXPECT_EQ(pol->m_col, CsArea::c_but_col_pol);
    EXPECT_EQ(pol->m_size, e_ButSize55);
    // Only "Pol" is bound: no "obj" button.
    EXPECT_EQ(rig.Area().m_butObj.GetObj(), nullptr);
    // The anchor: the upper right corner, in the plane, of the square's box grown by the
    // handles' box.
    Ucs const& w = *rig.tool.WorkUcsC();
    BBox2D<double> box = w.CalcAreaBoxCS();
    for (Hnd const* h : {static_cast<Hnd const*>(rig.tool.PivotHnd()),
                         static_cast<Hnd const*>(rig.tool.m_end.m_obj)}) {
        Vec2<double> p;
        w.m_cs.CalcPntWorldToCs(p, h->m_pos);
        box.AddPnt(p);
    }
    SCV3 corner;
    w.m_cs.CalcPntCsToWorld(corner, SCV3(box.max.x, box.max.y, 0));
    ASSERT_NE(CsArea::AnchorHnd(), nullptr);
    EXPECT_TRUE(CsNear(CsArea::AnchorHnd()->m_pos, corner, 1e-9));
    EXPECT_EQ(pol->m_hnd.GetObj(), CsArea::AnchorHnd());
    // The end handle lies outside the square: the corner is beyond the square's own.
    BBox2D<double> const square = w.CalcAreaBoxCS();
    EXPECT_GT(std::max(box.max.x - square.max.x, box.max.y - square.max.y), 0.5);
    // The server's answer follows its tag.
    EXPECT_FALSE(rig.Area().IsPolVal());
    rig.Set(rig.pol, 1);
    EXPECT_TRUE(rig.Area().IsPolVal());
    EXPECT_FALSE(rig.Area().IsObjVal());
}

TEST_F(CsModules, AreaButtonsStayHiddenWithoutAPickedPolygonOrWhenDisabled) {
    struct Case {
        int enabled;
        bool persp; // the perspective press lands on the face
    };
    for (Case const c : {Case{0, true}, Case{1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.enabled * 10 + int(c.persp));
        CsAreaRig rig(true, c.enabled);
        *rig.pol.IntM() = 1;
        *rig.obj.IntM() = 1;
        if (c.persp)
            PressPersp(rig.tool, SCV3(0.4, 0.3, 0));
        else
            PressOrtho(rig.tool, 2, SCV3(0.4, 0.3, 0));
        EXPECT_FALSE(rig.Area().IsPolVal());
        EXPECT_FALSE(rig.Area().IsObjVal());
        EXPECT_EQ(rig.Area().m_butPol.GetObj(), nullptr);
        EXPECT_EQ(rig.Area().m_butObj.GetObj(), nullptr);
    }
    // Shown once, hidden again when the module is switched off.
    CsAreaRig rig(true);
    PressPersp(rig.tool, SCV3(0.4, 0.3, 0));
    ASSERT_NE(rig.Area().m_butObj.GetObj(), nullptr);
    EXPECT_TRUE(rig.Area().m_butObj.GetObj()->m_shown);
    rig.Set(static_cast<Tag&>(rig.Area().TagM(CsArea::e_Enabled)), 0);
    EXPECT_FALSE(rig.Area().m_butPol.GetObj()->m_shown);
    EXPECT_FALSE(rig.Area().m_butObj.GetObj()->m_shown);
}

TEST_F(CsModules, PolAndObjAreExclusiveAndObjWinsWhenBothAreOn) {
    CsAreaRig rig(true);
    PressPersp(rig.tool, SCV3(0.4, 0.3, 0));
    ASSERT_NE(rig.Area().m_butObj.GetObj(), nullptr);
    EXPECT_EQ(rig.Area().m_butObj.GetObj()->m_col, CsArea::c_but_col_obj);
    struct Case {
        int pol, obj;       // switched to
        int polAft, objAft; // after the refresh
    };
    Case const cases[] = {{1, 0, 1, 0}, {1, 1, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 0, 0}};
    for (Case const& c : cases) {
        *rig.pol.IntM() = c.pol;
        rig.Set(rig.obj, c.obj);
        EXPECT_EQ(rig.pol.Int(), c.polAft);
        EXPECT_EQ(rig.obj.Int(), c.objAft);
        EXPECT_EQ(rig.Area().IsPolVal(), c.polAft != 0);
        EXPECT_EQ(rig.Area().IsObjVal(), c.objAft != 0);
    }
    // Rebinding "Pol" releases the old binding.
    HCell other;
    Tag& pol2 = other.AddTag("Pol", new IntCell(1));
    int const links = rig.pol.LinkCount();
    rig.Area().SetPol(pol2);
    EXPECT_TRUE(rig.Area().IsPolVal());
    EXPECT_LE(rig.pol.LinkCount(), links);
    // The defaults switch the module off and keep the bindings.
    rig.Area().DefaultTags();
    EXPECT_FALSE(rig.Area().IsEnabled());
    EXPECT_FALSE(rig.Area().IsPolVal());
    *rig.Area().TagM(CsArea::e_Enabled).IntM() = 1;
    EXPECT_TRUE(rig.Area().IsPolVal());
}

TEST_F(CsModules, CloneButtonsFollowClonedAndTheCountStaysPositive) {
    CsKitTool tool;
    CsCloned& c = *tool.CloneM();
    *c.TagM(CsCloned::e_Enabled).IntM() = 1;
    PressOrtho(tool, 2, SCV3(1, 1, 0));
    // Made hidden by the first refresh.
    UcsBut* minus = c.m_butMinus.GetObj();
    UcsBut* plus = c.m_butPlus.GetObj();
    ASSERT_NE(minus, nullptr);
    ASSERT_NE(plus, nullptr);
    EXPECT_FALSE(minus->m_shown);
    EXPECT_FALSE(plus->m_shown);
    EXPECT_EQ(minus->m_type, e_ButDec);
    EXPECT_EQ(plus->m_type, e_ButInc);
    EXPECT_STREQ(minus->m_label.Str(), " - ");
    EXPECT_STREQ(plus->m_label.Str(), " + ");
    // A Shift click shows them.
    PressOrtho(tool, 2, SCV3(8, 8, 0), BEvent::f_Shift);
    EXPECT_TRUE(c.IsCloning());
    EXPECT_TRUE(minus->m_shown);
    EXPECT_TRUE(plus->m_shown);
    // A panel writing 0 or less: 1 at the next refresh.
    for (int v : {0, -4}) {
        *c.TagM(CsCloned::e_Count).IntDirt() = v;
        tool.Refresh();
        EXPECT_EQ(c.TagC(CsCloned::e_Count).Int(), 1);
    }
    // The buttons are not made twice.
    int const buttons = tool.m_toolButs.m_buts.Length();
    *c.TagM(CsCloned::e_Cloned).IntDirt() = 0;
    tool.Refresh();
    EXPECT_EQ(tool.m_toolButs.m_buts.Length(), buttons);
    EXPECT_FALSE(plus->m_shown);
    // Reset keeps cloning state and count; the defaults bring them back.
    *c.TagM(CsCloned::e_Cloned).IntDirt() = 1;
    *c.TagM(CsCloned::e_Count).IntDirt() = 4;
    tool.Refresh();
    tool.Reset();
    EXPECT_EQ(c.CalcCloneCount(), 4);
    c.DefaultTags();
    EXPECT_EQ(c.TagC(CsCloned::e_Count).Int(), 1);
    EXPECT_EQ(c.TagC(CsCloned::e_Cloned).Int(), 0);
    EXPECT_EQ(c.TagC(CsCloned::e_Enabled).Int(), 0);
}

TEST_F(CsModules, TheCloneCountIsReadOnlyWhileCloning) {
    struct Case {
        int enabled, cloned, count, expected;
    };
    Case const cases[] = {{0, 0, 5, 0}, {1, 0, 5, 0}, {0, 1, 5, 0}, {1, 1, 5, 5}, {1, 1, 1, 1}};
    for (Case const& c : cases) {
        CsCloned m;
        *m.TagM(CsCloned::e_Enabled).IntM() = c.enabled;
        *m.TagM(CsCloned::e_Cloned).IntM() = c.cloned;
        *m.TagM(CsCloned::e_Count).IntM() = c.count;
        EXPECT_EQ(m.CalcCloneCount(), c.expected);
        EXPECT_EQ(m.IsCloning(), c.enabled != 0 && c.cloned != 0);
        // Outside a tool the module finds none and refreshes without buttons.
        EXPECT_EQ(m.ToolM(), nullptr);
        m.Refresh();
        EXPECT_EQ(m.m_butPlus.GetObj(), nullptr);
    }
}

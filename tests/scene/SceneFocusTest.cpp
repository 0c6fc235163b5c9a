#include "SceneKit.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

namespace {

class SceneFocus : public ::testing::Test {
protected:
    void SetUp() override {
        SceneKitRegisterKitClasses();
        SceneOpt::Cur().DefaultTags();
    }
    void TearDown() override { SceneOpt::Cur().DefaultTags(); }
};

// An object node of the scene holding a unit square in z = 0 (polygon 0).
struct SceneFocusObjNode {
    KitGObj obj;
    KitWrap* node;
    explicit SceneFocusObjNode(KitScene& s, V3 const& at = V3(0, 0, 0)) {
        node = new KitWrap(s, &obj);
        s.AddWrap(node);
        obj.AddPol({at, at + V3(1, 0, 0), at + V3(1, 1, 0), at + V3(0, 1, 0)});
        node->m_box = SceneKitBox(at, at + V3(1, 1, 0));
        node->m_name = "Square";
    }
};

// The centre of a focus button in the view plane, where the layout puts it in the scene's
// viewport; the viewport gets a box first, so that the viewport-anchored groups show.
Vec2<double> SceneFocusButCentre(KitScene& s, ButGroup<double>& g, But<double> const& b) {
    s.Vp().SetBox(Vec2<double>(-5, -4), Vec2<double>(5, 4));
    Buttons<BTool>& buts = s.FocusM().m_buttons;
    ButSize<double> const size = buts.CalcSize(s.Vp().PixSize());
    BBox2D<double> gb, bb;
    EXPECT_TRUE(g.CalcVptBox(gb, s.Vp(), buts.m_tool, size));
    EXPECT_TRUE(b.CalcBox(bb, gb, size));
    return bb.CalcCagePnt(e_Cage9Centre);
}

// Presses at a view-plane point.
void SceneFocusPress(KitScene& s, Vec2<double> const& at) {
    s.Ev().m_phase = 0;
    s.Ev().SetCursor(at.x, at.y);
    s.Ev().m_downVpt = at;
}

} // namespace

TEST_F(SceneFocus, FocusStartsWithTheLeftViewPlaneAndNoKey) {
    KitScene s;
    Focus const& f = s.FocusC();
    EXPECT_EQ(f.m_key, 0u);
    EXPECT_EQ(f.KeyChoiceM(), nullptr);
    EXPECT_EQ(f.m_ucs.m_pAxis, 1);
    CSys<double> left;
    left.AllocRCSysInLeft(1);
    EXPECT_TRUE(CSys<double>::IsEqual(f.m_ucs.m_cs, left));
    EXPECT_EQ(f.m_linkBut.GetObj(), nullptr);
}

TEST_F(SceneFocus, MouseWithoutKeyReturnsZeroAndWithAFocusedChoiceItsResult) {
    KitScene s;
    s.Ev().m_phase = 0;
    EXPECT_EQ(s.FocusM().Mouse(s), 0);
    KitToolChoice c;
    c.IniScene(SSlave<Scene>(s));
    s.AllocFocusChoice(SSlave<Choice>(c));
    // Still no key: nothing is asked.
    EXPECT_EQ(s.FocusM().Mouse(s), 0);
    EXPECT_TRUE(c.Tool().m_calls.empty());
    s.FocusM().AllocFocusKey(KitToolChoice::c_skey);
    s.AllocFocusChoice(SSlave<Choice>(c));
    EXPECT_EQ(s.FocusM().Mouse(s), 6);
    EXPECT_EQ(s.FocusM().m_lastMouse, 6);
    EXPECT_TRUE(c.IsFocused());
}

TEST_F(SceneFocus, ButtonsTakePressesAndAReleaseOfAHeldButtonAnswersTwo) {
    KitScene s;
    s.FocusM().AllocFocusKey(KitToolChoice::c_skey);
    Focus& f = s.FocusM();
    ASSERT_NE(f.KeyChoiceM(), nullptr);
    ASSERT_EQ(f.m_buttons.GroupCount(), 3);
    // A construction tool gets the three work-plane mode buttons in the third group.
    ButGroup<double>& g = f.m_buttons.GroupM(2);
    ASSERT_EQ(g.Length(), 3);
    EXPECT_STREQ(g[0]->m_name.Str(), "Off");
    EXPECT_STREQ(g[2]->m_name.Str(), "Fix");

    s.Ev().m_phase = 1;
    EXPECT_EQ(f.Mouse(s), 0); // nothing held
    // Press "Fix" (grid (2, 0) of the bottom group) in its middle.
    Vec2<double> const fix = SceneFocusButCentre(s, g, *g[2]);
    SceneFocusPress(s, fix);
    EXPECT_EQ(f.Mouse(s), 1);
    EXPECT_EQ(SceneOpt::Cur().UcsMode(), 2);
    s.Ev().m_phase = 1;
    EXPECT_EQ(f.Mouse(s), 2);
    EXPECT_EQ(f.Mouse(s), 0);
    // A press beside every button takes nothing.
    SceneFocusPress(s, Vec2<double>(500, 500));
    EXPECT_EQ(f.Mouse(s), 0);
    // With the buttons switched off nothing is hit.
    SceneOpt::Cur().SetButtons(false);
    SceneFocusPress(s, SceneFocusButCentre(s, g, *g[0]));
    EXPECT_EQ(f.Mouse(s), 0);
    EXPECT_EQ(SceneOpt::Cur().UcsMode(), 2);
}

TEST_F(SceneFocus, UnknownKeyGivesNoKeyChoiceButRebuildsTheButtons) {
    KitScene s;
    s.FocusM().AllocFocusKey(Crc64("NoSuchClass"));
    EXPECT_EQ(s.FocusC().KeyChoiceM(), nullptr);
    EXPECT_EQ(s.FocusC().m_key, Crc64("NoSuchClass"));
    EXPECT_EQ(s.FocusC().m_buttons.GroupCount(), 3);
    s.FocusM().ReleaseFocusKey();
    EXPECT_EQ(s.FocusC().m_key, 0u);
}

TEST_F(SceneFocus, AutoParentKeyGetsALinkSwitch) {
    KitScene s;
    Focus& f = s.FocusM();
    f.AllocFocusKey(KitToolChoice::c_skey);
    But<double>* link = f.m_linkBut.GetObj();
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->m_name.Str(), "LINK");
    EXPECT_EQ(link->m_cellBox.min, Vec2<int>(0, 4));
    EXPECT_FALSE(link->CalcState());
    SceneFocusPress(s, SceneFocusButCentre(s, f.m_buttons.GroupM(0), *link));
    EXPECT_EQ(f.Mouse(s), 1);
    EXPECT_TRUE(link->CalcState());
    // Making the buttons again drops the old ones: the reference reads empty.
    f.AllocFocusKey(KitPlainChoice::c_skey);
    EXPECT_EQ(f.m_linkBut.GetObj(), nullptr);
}

TEST_F(SceneFocus, AllocFocusChoiceWithEmptyReferenceStillEmptiesTheNodes) {
    KitScene s;
    SceneFocusObjNode n(s);
    ASSERT_EQ(s.m_wraps.Length(), 1);
    EXPECT_TRUE(s.AllocFocusChoice(SSlave<Choice>()));
    EXPECT_EQ(s.m_wraps.Length(), 0);
    EXPECT_EQ(s.FocusC().FocusedChoiceC(), nullptr);
}

TEST_F(SceneFocus, FocusIsTakenAndReleasedThroughTheChoice) {
    KitScene s;
    KitPlainChoice c;
    // A one-time warning shown in the previous tool may appear again in the new focus.
    SysScriptedServices services;
    services.Services().m_messageShown = true;
    s.AllocFocusChoice(SSlave<Choice>(c));
    EXPECT_FALSE(services.Services().m_messageShown);
    EXPECT_EQ(c.m_begins, 1);
    EXPECT_EQ(s.FocusC().FocusedChoiceC(), &c);
    s.ReleaseFocusChoice();
    EXPECT_EQ(c.m_ends, 1);
    EXPECT_EQ(s.FocusC().FocusedChoiceC(), nullptr);
    s.ReleaseFocusChoice(); // nothing focused: nothing happens
    EXPECT_EQ(c.m_ends, 1);
}

TEST_F(SceneFocus, ReleasingAConstructionToolKeepsItsWorkPlane) {
    KitScene s;
    KitToolChoice c;
    CSys<double> plane;
    plane.AllocRCSysInLeft(2);
    plane.origin = V3(3, 4, 5);
    static_cast<UcsTool&>(*c.m_tool.m_obj).WorkUcsM()->Set(2, plane);
    s.AllocFocusChoice(SSlave<Choice>(c));
    s.ReleaseFocusChoice();
    EXPECT_EQ(s.FocusC().m_ucs.m_pAxis, 2);
    EXPECT_TRUE(CSys<double>::IsEqual(s.FocusC().m_ucs.m_cs, plane));

    KitScene s2;
    KitPlainChoice p;
    s2.AllocFocusChoice(SSlave<Choice>(p));
    s2.ReleaseFocusChoice();
    EXPECT_EQ(s2.FocusC().m_ucs.m_pAxis, 1);
}

TEST_F(SceneFocus, WorkPlaneDrawsOnlyInAutomaticOrFixedMode) {
    KitScene s;
    KitToolChoice c;
    CSys<double> plane;
    plane.AllocRCSysInLeft(2);
    static_cast<UcsTool&>(*c.m_tool.m_obj).WorkUcsM()->Set(2, plane);
    s.FocusM().AllocFocusKey(KitToolChoice::c_skey);
    s.AllocFocusChoice(SSlave<Choice>(c));
    s.Ev().m_phase = 2;
    auto lines = [&s] {
        s.Vp().m_calls.clear();
        s.FocusM().Draw(s.Vp(), s);
        return s.Vp().CallsOf(SceneViewport::Line);
    };
    EXPECT_TRUE(lines().empty());
    SceneOpt::Cur().SetUcsMode(2);
    auto fixed = lines();
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[0].col, e_ColPressed);
    SceneOpt::Cur().SetUcsMode(1);
    auto autom = lines();
    ASSERT_EQ(autom.size(), 2u);
    EXPECT_EQ(autom[0].col, e_ColTool);
    // Before the first mouse call nothing at all is drawn.
    s.Ev().m_phase = -1;
    EXPECT_TRUE(lines().empty());
}

TEST_F(SceneFocus, HintTextFollowsTheLastMouseResult) {
    KitScene s;
    s.FocusM().AllocFocusKey(KitGObj::c_skey);
    ASSERT_NE(s.FocusC().KeyChoiceM(), nullptr);
    s.Ev().m_phase = 2;
    s.Ev().m_pix = Vec2<double>(100, 200);
    struct Case {
        int last;
        bool hint;
    };
    for (Case const k : {Case{0, true}, Case{3, false}, Case{1, false}, Case{5, true}}) {
        s.Vp().m_texts.clear();
        s.FocusM().m_lastMouse = k.last;
        s.FocusM().Draw(s.Vp(), s);
        if (!k.hint) {
            EXPECT_TRUE(s.Vp().m_texts.empty()) << k.last;
            continue;
        }
        ASSERT_EQ(s.Vp().m_texts.size(), 1u) << k.last;
        EXPECT_EQ(s.Vp().m_texts[0].text, "Create Kit");
        EXPECT_EQ(s.Vp().m_texts[0].pix, Vec2<double>(100, 170));
        EXPECT_EQ(s.Vp().m_texts[0].col, e_ColGuide);
        EXPECT_EQ(s.Vp().m_texts[0].cage, 8);
    }
}

TEST_F(SceneFocus, ScenePickingFindsObjectNodesUnderTheCursor) {
    KitScene s;
    SceneFocusObjNode a(s, V3(0, 0, 0));
    SceneFocusObjNode b(s, V3(5, 0, 0));
    auto* bare = new KitWrap(s, static_cast<Choice*>(nullptr));
    bare->m_box = SceneKitBox(V3(0, 0, 0), V3(10, 10, 0));
    s.AddWrap(bare);
    EXPECT_EQ(bare->Kind(), 0);

    s.Ev().SetCursor(5.5, 0.5);
    SSlave<Wrap> hit;
    ASSERT_TRUE(s.CalcObjPick(hit, s.Ev()));
    EXPECT_EQ(hit.GetObj(), b.node);
    EXPECT_TRUE(s.Ev().m_cands.empty()); // the candidates are dropped again

    Container<SSlave<Wrap>> boxes;
    s.CalcBB(boxes, s.Ev(), 1e-10);
    ASSERT_EQ(boxes.Length(), 1); // the node without object is never hit
    EXPECT_EQ(boxes[0]->GetObj(), b.node);

    s.Ev().SetCursor(3, 3);
    EXPECT_FALSE(s.CalcObjPick(hit, s.Ev()));
    EXPECT_EQ(hit.GetObj(), nullptr);

    // A hidden node is never picked; a perspective view tests the box's sphere.
    b.node->m_hidden = true;
    s.Ev().SetCursor(5.5, 0.5);
    EXPECT_FALSE(s.CalcObjPick(hit, s.Ev()));
    b.node->m_hidden = false;
    s.Ev().SetAxis(6);
    s.Ev().m_geom.m_axis = static_cast<e_PAxis>(6);
    EXPECT_TRUE(s.CalcObjPick(hit, s.Ev()));
    EXPECT_EQ(hit.GetObj(), b.node);
}

TEST_F(SceneFocus, HoverLinksTheNodeUnderTheCursorAsParent) {
    KitScene s;
    SceneFocusObjNode a(s);
    Focus& f = s.FocusM();
    f.AllocFocusKey(KitToolChoice::c_skey);
    auto& kc = static_cast<KitToolChoice&>(*f.KeyChoiceM());
    kc.SetAutoParent(true);
    s.Ev().m_phase = 3;
    s.Ev().SetCursor(0.5, 0.5);
    f.Mouse(s);
    EXPECT_EQ(f.CalcHoverParent(s).GetObj(), a.node);
    // A hover over nothing keeps the parent; a refused node does not replace it.
    s.Ev().SetCursor(30, 30);
    f.Mouse(s);
    EXPECT_EQ(f.CalcHoverParent(s).GetObj(), a.node);
    // Drawing names it and frames its box.
    s.Ev().m_pix = Vec2<double>(10, 10);
    f.Draw(s.Vp(), s);
    ASSERT_EQ(s.Vp().m_frames.size(), 1u);
    EXPECT_EQ(s.Vp().m_frames[0].label, "Parent: Square");
    // Switched off, there is no hover parent.
    kc.SetAutoParent(false);
    EXPECT_EQ(f.CalcHoverParent(s).GetObj(), nullptr);
}

// On-screen buttons: the group layout from the viewport's box, hover, press and release, the
// "ButEnabled" switch, the button kinds' actions and labels, and the working-axis button's
// range check of the stored axis.

#include "scene/Buttons.h"
#include "HndKit.h"
#include "SceneKit.h"
#include "cell/EnumICell.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "options/GlobalOpt.h"
#include "scene/BTool.h"
#include "scene/SceneCells.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using V2 = Vec2<double>;

// A message the buttons send, and a receiver that counts them and answers a state query.
class ButTestMsg : public Cell {
    CELL_IDENTITY(Cell, "ButTestMsg")
    static ButTestMsg* Create() { return new ButTestMsg(); }
};

class ButTestRecv : public HCell {
    CELL_IDENTITY(HCell, "ButTestRecv")
    static ButTestRecv* Create() { return new ButTestRecv(); }
    int m_msgs = 0;
    bool m_answer = false;
    SSlave<Cell> Processing(Cell const& m) override {
        if (m.CellSKey() == ButTestMsg::c_skey) ++m_msgs;
        return m_answer ? SSlave<Cell>(static_cast<Cell&>(*this)) : SSlave<Cell>();
    }
};

class ButtonsTest : public ::testing::Test {
protected:
    // Pixel size 0.5: a cell is 17 view units, the inset 1.
    HndEvent ev{0.5};
    HCell global; // holds the buttons options as the global options do
    SSlave<Tag> optTag;

    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterSceneCells();
        RegisterCellClass<ButTestMsg>();
        RegisterCellClass<ButTestRecv>();
        optTag = SSlave<Tag>(global.AddTag("Buttons", new ButtonsOpt()));
        ev.m_vp.SetBox(V2(-100, -80), V2(100, 80));
    }
    void TearDown() override { Cell::FreeCellTable(); }

    ButtonsOpt& Opt() { return static_cast<ButtonsOpt&>(*global.TagM(0).GetM()); }
    void SetOpt(int e, int v) { *Opt().TagM(e).IntM() = v; }
    // The cursor (hover) and the press at a view-plane point.
    void At(V2 const& p) {
        ev.m_vpt = p;
        ev.m_downVpt = p;
    }
    // A button's box as laid out in the event's viewport.
    template <class Tl>
    BBox2D<double> BoxOf(Buttons<Tl>& set, ButGroup<double>& g, But<double> const& b) {
        ButSize<double> const s = set.CalcSize(ev.m_vp.PixSize());
        BBox2D<double> gb, bb;
        EXPECT_TRUE(g.CalcVptBox(gb, ev.m_vp, set.m_tool, s));
        EXPECT_TRUE(b.CalcBox(bb, gb, s));
        return bb;
    }
};

// A tool whose box is given by the test; its buttons are those of the tool base.
class ButTestTool : public BTool {
    CELL_IDENTITY(BTool, "ButTestTool")
    static ButTestTool* Create() { return nullptr; }
    BBox2D<double> m_box;
    bool m_phased = false;
    bool CalcVptBoxDefer(BBox2D<double>& out, BaseViewport<double> const&) override {
        out = m_box;
        return m_box.valid;
    }
    bool CalcToolRCSys(CSys<double>&) override { return false; }
    bool IsPhased() const override { return m_phased; }
};

} // namespace

TEST_F(ButtonsTest, DefaultGroupsHangFromTheViewportBoxWithTheirButtonsInset) {
    Buttons<Tool> set(SSlave<Tool>(), optTag);
    ASSERT_EQ(set.GroupCount(), 3);
    EXPECT_EQ(set.m_right.GetObj(), &set.GroupM(0));
    EXPECT_EQ(set.m_corner.GetObj(), &set.GroupM(1));
    EXPECT_EQ(set.m_bottom.GetObj(), &set.GroupM(2));
    ButGroup<double>& right = set.GroupM(0);
    char const* names[] = {"Paste", "Cut", "Copy", "Del"};
    HCell h;
    BTag& tag = h.AddTag("V", new IntCell(0));
    for (int k = 0; k < 4; ++k) right.AddBut(new ChoiceBut<double>(names[k], tag, k, {0, k}));
    // Right group: pivot at the middle of its right side on the middle of the box's right side;
    // one cell (17) wide, four (68) high.
    ButSize<double> const s = set.CalcSize(0.5);
    EXPECT_DOUBLE_EQ(s.cell, 17.0);
    EXPECT_DOUBLE_EQ(s.gap, 1.0);
    BBox2D<double> g;
    ASSERT_TRUE(right.CalcVptBox(g, ev.m_vp, set.m_tool, s));
    EXPECT_EQ(g.min, V2(83, -34));
    EXPECT_EQ(g.max, V2(100, 34));
    BBox2D<double> b;
    ASSERT_TRUE(right[1]->CalcBox(b, g, s));
    EXPECT_EQ(b.min, V2(84, -16));
    EXPECT_EQ(b.max, V2(99, -1));
    // Bottom group: 20 pixels (10 units) above the middle of the bottom side, centred.
    ButGroup<double>& bottom = set.GroupM(2);
    bottom.AddBut(new ChoiceBut<double>("All", tag, 0, {0, 0}));
    bottom.AddBut(new ChoiceBut<double>("Inv", tag, 1, {1, 0}));
    ASSERT_TRUE(bottom.CalcVptBox(g, ev.m_vp, set.m_tool, s));
    EXPECT_EQ(g.min, V2(-17, -70));
    EXPECT_EQ(g.max, V2(17, -53));
}

TEST_F(ButtonsTest, HoverPressAndReleaseGoThroughTheToolBase) {
    KitScene scene;
    ButTestTool tool;
    HCell h;
    BTag& mode = h.AddTag("Mode", new IntCell(0));
    Buttons<Tool>& set = tool.ButScrM();
    ButGroup<double>& g = *set.m_bottom.GetObj();
    g.AddBut(new ChoiceBut<double>("ADD", mode, 1, {0, 0}));
    g.AddBut(new ChoiceBut<double>("CUT", mode, 2, {1, 0}));
    BBox2D<double> const cut = BoxOf(set, g, *g[1]);
    // Hover over "CUT": 4, and that button alone is hovered.
    At(cut.CalcCagePnt(e_Cage9Centre));
    EXPECT_EQ(tool.MouseHover(ev), MouseButHover);
    EXPECT_EQ(g[1]->m_hovered, 1);
    EXPECT_EQ(g[0]->m_hovered, 0);
    // A press: 1 and the tag set; a move while held 3; the release 2, then nothing.
    EXPECT_EQ(tool.MouseDown(ev, scene), MouseButDown);
    EXPECT_EQ(mode.Int(), 2);
    EXPECT_EQ(g[1]->m_pressed, 1);
    EXPECT_EQ(tool.MouseMove(ev, scene), MouseButHeld);
    EXPECT_EQ(tool.MouseUp(ev, scene), MouseButUp);
    EXPECT_EQ(g[1]->m_pressed, 0);
    EXPECT_EQ(tool.MouseMove(ev, scene), MouseNone);
    EXPECT_EQ(tool.MouseUp(ev, scene), MouseNone);
    // Away from every button: nothing, and the hover is cleared.
    At(V2(0, 0));
    EXPECT_EQ(tool.MouseHover(ev), MouseNone);
    EXPECT_EQ(g[1]->m_hovered, 0);
    EXPECT_EQ(tool.MouseDown(ev, scene), MouseNone);
}

TEST_F(ButtonsTest, DrawingShowsStateByColourAndTheHoveredFrameGrown) {
    Buttons<Tool> set(SSlave<Tool>(), optTag);
    HCell h;
    BTag& mode = h.AddTag("Mode", new IntCell(1));
    ButGroup<double>& g = *set.m_bottom.GetObj();
    g.AddBut(new ChoiceBut<double>("ADD", mode, 1, {0, 0}));
    g.AddBut(new ChoiceBut<double>("CUT", mode, 2, {1, 0}));
    g.AddBut(new ChoiceBut<double>("%qs0", mode, 3, {2, 0}));
    BBox2D<double> const add = BoxOf(set, g, *g[0]);
    At(add.CalcCagePnt(e_Cage9Centre));
    EXPECT_EQ(set.MouseHover(ev), MouseButHover);
    ev.m_vp.Clear();
    set.Draw(ev.m_vp);
    // Three frames of four heavy lines: "ADD" on (0), "CUT" off (7), the icon button off.
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold), 12);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold, e_ColGesture), 4);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold, e_ColGuide), 8);
    // Labels centred; an icon code draws no text.
    std::vector<std::string> const texts = ev.m_vp.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "ADD");
    EXPECT_EQ(texts[1], "CUT");
    // The hovered frame is grown by 2.1 pixels on every side: its leftmost line lies there.
    CSys<double> const& f = ev.m_vp.RCSysC();
    double minX = 1e300;
    for (auto const& c : ev.m_vp.CallsOf(HndRecVp::LineBold))
        if (c.col == e_ColGesture)
            minX = std::min({minX, (c.a - f.origin).Dot(f.i), (c.b - f.origin).Dot(f.i)});
    EXPECT_NEAR(minX, add.min.x - 2.1 * 0.5, 1e-12);
    // A pressed button draws in colour 6.
    EXPECT_EQ(set.MouseDown(ev), MouseButDown);
    ev.m_vp.Clear();
    set.Draw(ev.m_vp);
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold, e_ColPressed), 4);
}

TEST_F(ButtonsTest, ButEnabledHidesFreezesOrShowsOnlyTheDefaultGroups) {
    ButTestTool tool;
    KitScene scene;
    tool.m_box.Set2Pnt(V2(-10, -10), V2(10, 10));
    HCell h;
    BTag& on = h.AddTag("On", new IntCell(0));
    Buttons<Tool> set(SSlave<Tool>(static_cast<Tool*>(&tool)), optTag);
    ButGroup<double>& def = *set.m_bottom.GetObj();
    def.AddBut(new BoolBut<double>("A", on, {0, 0}));
    ButGroup<double>& own = set.AddGrpM(e_ButGrpTool, e_Cage9MidMinY, e_Cage9MidMaxY, {0, -30});
    own.AddBut(new BoolBut<double>("B", on, {0, 0}));
    // The tool's group hangs centred 30 pixels below the tool's box.
    ButSize<double> const s = set.CalcSize(0.5);
    BBox2D<double> gb;
    ASSERT_TRUE(own.CalcVptBox(gb, ev.m_vp, set.m_tool, s));
    EXPECT_EQ(gb.max, V2(8.5, -25));
    EXPECT_EQ(gb.min, V2(-8.5, -42));
    V2 const a = BoxOf(set, def, *def[0]).CalcCagePnt(e_Cage9Centre);
    V2 const b = BoxOf(set, own, *own[0]).CalcCagePnt(e_Cage9Centre);
    struct Case {
        int enabled;
        int drawnFrames; // default group and own group
        int hitDefault;  // result of a press on the default group's button
    };
    Case const cases[] = {{1, 8, 1}, {0, 4, 0}, {-1, 8, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.enabled);
        SetOpt(ButtonsOpt::e_ButEnabled, c.enabled);
        ev.m_vp.Clear();
        set.Draw(ev.m_vp);
        EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold), c.drawnFrames);
        At(a);
        EXPECT_EQ(set.MouseDown(ev), c.hitDefault);
        set.Up();
        At(b);
        EXPECT_EQ(set.MouseDown(ev), MouseButDown);
        set.Up();
    }
    // Without a tool box the tool's group shows nothing and takes nothing.
    tool.m_box = BBox2D<double>();
    EXPECT_EQ(set.MouseDown(ev), MouseNone);
}

TEST_F(ButtonsTest, EdgesCountAsInsideAndTheEarlierOfOverlappingButtonsWins) {
    Buttons<Tool> set(SSlave<Tool>(), optTag);
    HCell h;
    BTag& v = h.AddTag("V", new IntCell(0));
    ButGroup<double>& g = *set.m_right.GetObj();
    g.AddBut(new ChoiceBut<double>("first", v, 1, {0, 0}));
    g.AddBut(new ChoiceBut<double>("second", v, 2, {0, 0}));
    BBox2D<double> const box = BoxOf(set, g, *g[0]);
    for (V2 const& p : {box.min, box.max, V2(box.min.x, box.max.y)}) {
        At(p);
        EXPECT_EQ(set.MouseDown(ev), MouseButDown);
        EXPECT_EQ(v.Int(), 1);
        set.Up();
    }
    At(V2(box.min.x - 1e-9, box.min.y));
    EXPECT_EQ(set.MouseDown(ev), MouseNone);
}

TEST_F(ButtonsTest, DisabledButtonsTakeNoSpaceAndAnAllDisabledGroupShowsNothing) {
    Buttons<Tool> set(SSlave<Tool>(), optTag);
    HCell h;
    BTag& v = h.AddTag("V", new IntCell(0));
    ButGroup<double>& g = *set.m_bottom.GetObj();
    g.AddBut(new ChoiceBut<double>("a", v, 1, {0, 0}));
    g.AddBut(new ChoiceBut<double>("b", v, 2, {1, 0}));
    g[0]->m_enabled = 0;
    // Only "b" is laid out: the group is one cell wide and "b" fills it.
    ButSize<double> const s = set.CalcSize(0.5);
    BBox2D<double> gb;
    ASSERT_TRUE(g.CalcVptBox(gb, ev.m_vp, set.m_tool, s));
    EXPECT_DOUBLE_EQ(gb.max.x - gb.min.x, 17.0);
    BBox2D<double> bb;
    EXPECT_FALSE(g[0]->CalcBox(bb, gb, s));
    ASSERT_TRUE(g[1]->CalcBox(bb, gb, s));
    EXPECT_DOUBLE_EQ(bb.min.x, gb.min.x + 1.0);
    g[1]->m_enabled = 0;
    ASSERT_TRUE(g.CalcVptBox(gb, ev.m_vp, set.m_tool, s));
    EXPECT_LT(gb.max.x, gb.min.x);
    ev.m_vp.Clear();
    set.Draw(ev.m_vp);
    EXPECT_TRUE(ev.m_vp.m_calls.empty());
    At(gb.CalcCagePnt(e_Cage9Centre));
    EXPECT_EQ(set.MouseDown(ev), MouseNone);
}

TEST_F(ButtonsTest, KindsActOnTheirTags) {
    HCell h;
    BTag& i = h.AddTag("I", new IntCell(5));
    BTag& b = h.AddTag("B", new BoolCell(false));
    BTag& e = h.AddTag("E", new ec_LRC(0));
    BTag& d = h.AddTag("D", new DblCell(1.0));
    // A switch on an int: 5 -> 0 -> 1; on a bool: inverted; on anything else: nothing.
    BoolBut<double> bi("i", i, {0, 0});
    bi.Act();
    EXPECT_EQ(i.Int(), 0);
    EXPECT_FALSE(bi.CalcState());
    bi.Act();
    EXPECT_EQ(i.Int(), 1);
    EXPECT_TRUE(bi.CalcState());
    BoolBut<double> bb("b", b, {0, 0});
    bb.Act();
    EXPECT_TRUE(bb.CalcState());
    BoolBut<double> bd("d", d, {0, 0});
    bd.Act();
    EXPECT_EQ(static_cast<DblCell const*>(d.Get())->Val(), 1.0);
    // "ADD" with value 1 and off value 0: 1 -> 0, 2 -> 1.
    ChoiceOffBut<double> add("ADD", i, 1, {0, 0});
    add.m_off = 0;
    *i.IntM() = 1;
    add.Act();
    EXPECT_EQ(i.Int(), 0);
    *i.IntM() = 2;
    add.Act();
    EXPECT_EQ(i.Int(), 1);
    EXPECT_TRUE(add.CalcState());
    // A pop-up choice on a three-value enumeration steps 0, 1, 2, 0; a stored value outside
    // the range steps into it.
    PopChoiceBut<double> pop(static_cast<Tag&>(e), {0, 0});
    int seen[4];
    for (int& s : seen) {
        s = e.Int();
        pop.Act();
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 2);
    EXPECT_EQ(seen[3], 0);
    for (int bad : {-7, INT_MAX, INT_MIN}) {
        *e.IntM() = bad;
        pop.Act();
        EXPECT_GE(e.Int(), 0);
        EXPECT_LT(e.Int(), 3);
    }
    // On a tag that is not an enumeration it changes nothing and has no label.
    PopChoiceBut<double> popInt(static_cast<Tag&>(i), {0, 0});
    int const before = i.Int();
    popInt.Act();
    EXPECT_EQ(i.Int(), before);
    EXPECT_EQ(popInt.Name(), nullptr);
    // A choice button writes only when the value differs, and marks the tag then.
    ChoiceBut<double> c2("two", i, 2, {0, 0});
    h.Refresh();
    c2.Act();
    EXPECT_EQ(i.Int(), 2);
    EXPECT_TRUE(i.IsDirty());
}

TEST_F(ButtonsTest, WorkingAxisButtonShowsTheStoredAxisAndStoresTheView) {
    Buttons<Tool> set(SSlave<Tool>(), optTag);
    HCell h;
    Tag& axis = h.AddTag("PortAxis", new IntCell(4));
    ButGroup<double>& g = *set.m_corner.GetObj();
    auto* pb = new PAxisBut<double>(axis, {0, 0});
    g.AddBut(pb);
    // Stored "Bottom": shown in the top view (same world axis), "Set" in the front view.
    ev.SetOrtho(1, HV3(0, 0, 0));
    ev.m_vp.Clear();
    set.Draw(ev.m_vp);
    ASSERT_EQ(ev.m_vp.Texts().size(), 1u);
    EXPECT_EQ(ev.m_vp.Texts()[0], "Bottom");
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold, e_ColGesture), 4);
    ev.SetOrtho(2, HV3(0, 0, 0));
    ev.m_vp.Clear();
    set.Draw(ev.m_vp);
    ASSERT_EQ(ev.m_vp.Texts().size(), 1u);
    EXPECT_EQ(ev.m_vp.Texts()[0], "Set");
    // A click in the front view stores 2.
    At(BoxOf(set, g, *pb).CalcCagePnt(e_Cage9Centre));
    EXPECT_EQ(set.MouseDown(ev), MouseButDown);
    EXPECT_EQ(axis.Int(), 2);
    set.Up();
    // Values from a damaged options file never index past the six names: 6 and 7 have no
    // axis, negative values wrap into 0 to 7.
    struct Case {
        int stored;
        int view;
        char const* shown;
    };
    Case const cases[] = {{6, 0, "Set"},       {7, 1, "Set"},    {-2, 0, "Set"},
                          {-9, 1, "Set"},      {-6, 2, "Front"}, {INT_MIN, 0, "Right"},
                          {INT_MAX, 1, "Set"}, {12, 1, "Bottom"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.stored);
        *axis.IntM() = c.stored;
        ev.SetOrtho(c.view, HV3(0, 0, 0));
        ev.m_vp.Clear();
        set.Draw(ev.m_vp);
        ASSERT_EQ(ev.m_vp.Texts().size(), 1u);
        EXPECT_EQ(ev.m_vp.Texts()[0], c.shown);
    }
}

TEST_F(ButtonsTest, WorkingAxisButtonIsNeitherDrawnNorHitInPerspective) {
    Buttons<Tool> set(SSlave<Tool>(), optTag);
    HCell h;
    Tag& axis = h.AddTag("PortAxis", new IntCell(1));
    BTag& other = h.AddTag("Other", new IntCell(0));
    ButGroup<double>& g = *set.m_corner.GetObj();
    g.AddBut(new PAxisBut<double>(axis, {0, 0}));
    g.AddBut(new ChoiceBut<double>("under", other, 3, {0, 0}));
    V2 const at = BoxOf(set, g, *g[0]).CalcCagePnt(e_Cage9Centre);
    ev.SetPersp(HV3(0, -10, 5), HV3(0, 1, -0.5), HV3(0, 0, 0));
    ev.m_vp.Clear();
    set.Draw(ev.m_vp);
    // Only the button under it draws.
    EXPECT_EQ(ev.m_vp.Count(HndRecVp::LineBold), 4);
    At(at);
    EXPECT_EQ(set.MouseDown(ev), MouseButDown);
    EXPECT_EQ(axis.Int(), 1);
    EXPECT_EQ(other.Int(), 3);
}

TEST_F(ButtonsTest, MessageButtonsSendTheirMessagesAndAskWhetherTheyAreEnabled) {
    Buttons<Tool> set(SSlave<Tool>(), optTag);
    ButTestRecv recv;
    ButGroup<double>& g = *set.m_bottom.GetObj();
    auto* m = new MsgBut<double>("All", SSlave<Cell>(static_cast<Cell&>(recv)), ButTestMsg::c_skey,
                                 {0, 0}, {2, 1});
    g.AddBut(m);
    // The cell box spans the given size.
    EXPECT_EQ(m->m_cellBox.max, Vec2<int>(2, 1));
    At(BoxOf(set, g, *m).CalcCagePnt(e_Cage9Centre));
    EXPECT_EQ(set.MouseDown(ev), MouseButDown);
    EXPECT_EQ(recv.m_msgs, 1);
    // Only the click pair is set: the state is off.
    EXPECT_FALSE(m->CalcState());
    m->m_stateRecv = SSlave<Cell>(static_cast<Cell&>(recv));
    m->m_stateKey = ButTestMsg::c_skey;
    recv.m_answer = true;
    EXPECT_TRUE(m->CalcState());
    // Enabled query: answered means enabled; a key that is not registered means disabled.
    m->AllocEnabledCallback(SSlave<Cell>(static_cast<Cell&>(recv)), ButTestMsg::c_skey);
    EXPECT_TRUE(m->IsEnabled());
    recv.m_answer = false;
    EXPECT_FALSE(m->IsEnabled());
    m->AllocEnabledCallback(SSlave<Cell>(static_cast<Cell&>(recv)), Crc64("NoSuchQuery"));
    EXPECT_FALSE(m->IsEnabled());
    set.Up();
    int const sent = recv.m_msgs;
    EXPECT_EQ(set.MouseDown(ev), MouseNone);
    EXPECT_EQ(recv.m_msgs, sent);
}

// The edit-tool base: clicks add and remove, rectangle and lasso gestures add, remove and
// restore the selection on every move, the pick-mode labels, select-all and the selection
// commands, the Ctrl selection, values and sketch colours, boxes and tags.

#include "EditToolKit.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptionSetCells.h"
#include "scene/Buttons.h"
#include "scene/HVal.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EditToolTest : public ::testing::Test {
protected:
    void SetUp() override { EditKitRegister(); }
    void TearDown() override { Cell::FreeCellTable(); }
};

// A tool over the model whose every pick of a quad makes a zone of its own (no grouping, no
// handles).
std::unique_ptr<ExtrSurfTool> EditOnePerPick(Nurbs<double>& m) {
    auto t = std::make_unique<ExtrSurfTool>(m, -1);
    *t->TagM(ExtrSurfTool::e_TagGrouping).IntDirt() = 0;
    return t;
}

// A tool over the model that makes one segment zone per picked curve segment, numbered
// arrows on.
class EditSegPickTool : public EditTool {
public:
    explicit EditSegPickTool(Nurbs<double>& m) : EditTool(m) {}
    f_SnapMask PickMask() const override { return f_SnapMask(f_PickCurSeg); }
    f_DrawZoneFlag DrawZoneFlag() const override { return f_DrawZoneIndex | f_DrawZoneArrow; }
    int AddPickToZones(int obj, GeomPick<double> const& p, e_Bool&, int) override {
        if (!p.IsEdgI()) return -1;
        return AddZone(obj, new SegZone(*this, obj, p));
    }
};

// The raised labels the tool drew.
std::vector<std::string> EditLabels(EditTool& tool, EditEvent const& ev) {
    EditVp vp;
    vp.m_axis = ev.PAxis();
    tool.Draw(vp, true, true, true);
    std::vector<std::string> out;
    for (auto const& c : vp.CallsOf(EditVp::TextUp)) out.push_back(c.text);
    return out;
}

} // namespace

TEST_F(EditToolTest, ClickAddsAnElementAndASecondClickRemovesIt) {
    auto m = EditQuadGrid(3, 1);
    auto tool = EditOnePerPick(*m);
    KitScene scene;
    EditEvent ev;
    ev.Click(1.5, 0.5);
    EXPECT_EQ(tool->MouseDown(ev, scene), MouseFirstClick);
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{1}));
    EXPECT_EQ(tool->PickMode(), EditTool::e_PickAdd);
    EXPECT_EQ(EditLabels(*tool, ev), (std::vector<std::string>{" +"}));
    tool->MouseUp(ev, scene);
    EXPECT_EQ(tool->PickMode(), EditTool::e_PickIdle);
    EXPECT_TRUE(EditLabels(*tool, ev).empty()) << "no label after the release";

    tool->MouseDown(ev, scene);
    EXPECT_TRUE(EditSelected(*tool).empty());
    EXPECT_EQ(tool->PickMode(), EditTool::e_PickRemove);
    EXPECT_EQ(EditLabels(*tool, ev), (std::vector<std::string>{" -"}));
}

TEST_F(EditToolTest, ClickOnEmptySpaceChangesNothingAndAsks) {
    auto m = EditQuadGrid(2, 1);
    auto tool = EditOnePerPick(*m);
    KitScene scene;
    EditEvent ev;
    ev.Click(0.5, 0.5);
    tool->MouseDown(ev, scene);
    ev.Click(7.0, 7.0);
    tool->MouseUp(ev, scene);
    tool->MouseDown(ev, scene);
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0}));
    EXPECT_EQ(tool->PickMode(), EditTool::e_PickUndecided);
    EXPECT_EQ(EditLabels(*tool, ev), (std::vector<std::string>{" ?"}));
    // Another view than the event's shows no label.
    EditVp side;
    side.m_axis = static_cast<e_PAxis>(0);
    tool->Draw(side, true, true, true);
    EXPECT_EQ(side.Count(EditVp::TextUp), 0);
    // The label sits 8 pixels above the event's snapped point, in the tool colour.
    EditVp vp;
    vp.m_axis = ev.PAxis();
    tool->Draw(vp, true, true, true);
    auto const labels = vp.CallsOf(EditVp::TextUp);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].px, 8);
    EXPECT_EQ(labels[0].col, e_ColTool);
    EXPECT_EQ(labels[0].a, EV3(7.0, 7.0, 0.0));
}

TEST_F(EditToolTest, DragDecidesByItsFirstPicks) {
    // Quads 0 and 2 selected, then drags that pass over 0, 1, 2, 3.
    struct Case {
        double startX;          // the press
        std::vector<int> after; // selection after the drag over every quad
        int mode;
    };
    Case const cases[] = {
        {0.5, {}, EditTool::e_PickRemove},        // starts on a selected quad: removes
        {1.5, {0, 1, 2, 3}, EditTool::e_PickAdd}, // starts on an unselected one: adds
    };
    for (Case const& c : cases) {
        auto m = EditQuadGrid(4, 1);
        auto tool = EditOnePerPick(*m);
        KitScene scene;
        EditEvent ev;
        for (double x : {0.5, 2.5}) {
            ev.Click(x, 0.5);
            tool->MouseDown(ev, scene);
            tool->MouseUp(ev, scene);
        }
        ASSERT_EQ(EditSelected(*tool), (std::vector<int>{0, 2}));
        ev.Click(c.startX, 0.5);
        tool->MouseDown(ev, scene);
        for (double x : {0.5, 1.5, 2.5, 3.5}) {
            ev.Click(x, 0.5);
            EXPECT_EQ(tool->MouseMove(ev, scene), MouseDrag);
        }
        EXPECT_EQ(EditSelected(*tool), c.after) << c.startX;
        EXPECT_EQ(tool->PickMode(), c.mode);
    }
}

TEST_F(EditToolTest, RectangleGestureRestoresTheSelectionOnEveryMove) {
    // Gestures select by shape: four short curves, curve k from (k, 0.5) to (k + 0.8, 0.5).
    auto m = EditCurveRow(4);
    EditSegPickTool tool(*m);
    KitScene scene;
    EditEvent ev;
    // Curve 3 is selected beforehand.
    ev.Click(3.4, 0.5);
    tool.MouseDown(ev, scene);
    tool.MouseUp(ev, scene);
    ASSERT_EQ(EditSelected(tool), (std::vector<int>{3}));

    // A rectangle from (-0.1, 0): over curve 0, then 0 and 1, then 0 to 2, then back to 0.
    Vec2<double> const a(-0.1, 0.0);
    ev.Rect(a, Vec2<double>(0.9, 1.0));
    tool.MouseDown(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0, 3}));
    EXPECT_EQ(EditLabels(tool, ev), (std::vector<std::string>{" +"}));
    ev.Rect(a, Vec2<double>(1.9, 1.0));
    tool.MouseMove(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0, 1, 3}));
    ev.Rect(a, Vec2<double>(2.9, 1.0));
    tool.MouseMove(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0, 1, 2, 3}));
    ev.Rect(a, Vec2<double>(0.9, 1.0));
    tool.MouseMove(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0, 3}))
        << "shrinking the rectangle gives back what it passed over";
    // A rectangle over nothing restores the selection at the press, not an empty one.
    ev.Rect(a, Vec2<double>(0.2, 1.0));
    tool.MouseMove(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{3}));
    EXPECT_EQ(EditLabels(tool, ev), (std::vector<std::string>{" +"})) << "the mode stays decided";
    tool.MouseUp(ev, scene);

    // A rectangle that starts over a selected curve removes, leaves the unselected ones alone
    // and gives the removed ones back when it shrinks away from them.
    ev.Rect(Vec2<double>(4.0, 0.0), Vec2<double>(2.9, 1.0));
    tool.MouseDown(ev, scene);
    EXPECT_TRUE(EditSelected(tool).empty());
    EXPECT_EQ(EditLabels(tool, ev), (std::vector<std::string>{" -"}));
    ev.Rect(Vec2<double>(4.0, 0.0), Vec2<double>(1.9, 1.0));
    tool.MouseMove(ev, scene);
    EXPECT_TRUE(EditSelected(tool).empty()) << "curve 2 was not selected: a removal leaves it";
    ev.Rect(Vec2<double>(4.0, 0.0), Vec2<double>(3.5, 1.0));
    tool.MouseMove(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{3})) << "restored when it leaves curve 3";
}

TEST_F(EditToolTest, LassoGestureAddsRemovesAndRestores) {
    auto m = EditCurveRow(3);
    EditSegPickTool tool(*m);
    KitScene scene;
    EditEvent ev;
    // A lasso round curve 0, then round curves 0 to 2, then round curve 2 only.
    std::vector<Vec2<double>> const around0 = {{-0.2, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {-0.2, 1.0}};
    std::vector<Vec2<double>> const aroundAll = {{-0.2, 0.0}, {3.0, 0.0}, {3.0, 1.0}, {-0.2, 1.0}};
    std::vector<Vec2<double>> const around2 = {{1.9, 0.0}, {3.0, 0.0}, {3.0, 1.0}, {1.9, 1.0}};
    ev.Lasso(around0);
    tool.MouseDown(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0}));
    ev.Lasso(aroundAll);
    tool.MouseMove(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0, 1, 2}));
    ev.Lasso(around2);
    tool.MouseMove(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{2}));
    tool.MouseUp(ev, scene);

    // With the constraint key held the labels double; a lasso starting on the selected curve
    // removes it and restores it when it moves off.
    ev.SetKeys(false, true);
    ev.Lasso(around2);
    tool.MouseDown(ev, scene);
    EXPECT_EQ(EditLabels(tool, ev), (std::vector<std::string>{" --"}));
    EXPECT_TRUE(EditSelected(tool).empty());
    ev.Lasso(around0);
    tool.MouseMove(ev, scene);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{2}));
}

TEST_F(EditToolTest, CtrlClickOnEmptySpaceSelectsEverythingOrClears) {
    auto m = EditQuadGrid(2, 2);
    auto tool = EditOnePerPick(*m);
    KitScene scene;
    EditEvent ev;
    ev.SetKeys(false, true);
    ev.Click(9.0, 9.0);
    tool->MouseDown(ev, scene);
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(EditLabels(*tool, ev), (std::vector<std::string>{" ++"}));
    tool->MouseUp(ev, scene);
    tool->MouseDown(ev, scene);
    EXPECT_TRUE(EditSelected(*tool).empty());
    EXPECT_EQ(EditLabels(*tool, ev), (std::vector<std::string>{" --"}));
}

TEST_F(EditToolTest, SelectionCommands) {
    auto m = EditQuadGrid(3, 1);
    auto tool = EditOnePerPick(*m);
    EditTool_Sel_All all;
    // Any zone missing: select all selects everything; all present: clears.
    EXPECT_FALSE(tool->Processing(all).GetObj());
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0, 1, 2}));
    tool->Processing(all);
    EXPECT_TRUE(EditSelected(*tool).empty());
    KitScene scene;
    EditEvent ev;
    ev.Click(1.5, 0.5);
    tool->MouseDown(ev, scene);
    tool->MouseUp(ev, scene);
    tool->Processing(all);
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0, 1, 2})) << "one missing: all selected";

    // Without external wraps grow, shrink and connect change nothing; invert does nothing here.
    EditTool_Sel_Grow grow;
    EditTool_Sel_Shrink shrink;
    EditTool_Sel_Connect con;
    EditTool_Sel_Inv inv;
    for (Cell const* c : std::initializer_list<Cell const*>{&grow, &shrink, &con, &inv}) {
        EXPECT_EQ(tool->Processing(*c).GetObj(), nullptr);
        EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0, 1, 2})) << c->CellName();
    }
    // The query: surface zones are never "selected" in its sense; another cell changes
    // nothing.
    EditTool_IsSel q;
    EXPECT_EQ(tool->Processing(q).GetObj(), nullptr);
    EXPECT_FALSE(tool->IsSel());
    IntCell other(3);
    EXPECT_EQ(tool->Processing(other).GetObj(), nullptr);
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0, 1, 2}));
    // The commands are registered by class key.
    for (unsigned long long k :
         {EditTool_Sel_All::c_skey, EditTool_Sel_Inv::c_skey, EditTool_Sel_Grow::c_skey,
          EditTool_Sel_Shrink::c_skey, EditTool_Sel_Connect::c_skey, EditTool_IsSel::c_skey}) {
        std::unique_ptr<Cell> c(Cell::CreateBySKey(k));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->CellSKey(), k);
        EXPECT_EQ(c->BaseCellSKey(), Cell::c_skey);
    }
}

TEST_F(EditToolTest, PlainEditToolTakesNoPickButTheLabelFollows) {
    auto m = EditQuadGrid(2, 1);
    EditTool tool(*m);
    KitScene scene;
    EditEvent ev;
    ev.Click(0.5, 0.5);
    tool.MouseDown(ev, scene);
    EXPECT_TRUE(EditSelected(tool).empty());
    EXPECT_TRUE(tool.IsPhased());
    EditTool empty;
    EXPECT_FALSE(empty.IsPhased());
    empty.MouseDown(ev, scene); // picks nothing, no crash
    EXPECT_EQ(empty.ZoneListCount(), 0);
}

TEST_F(EditToolTest, TagsAreCreatedOnceAndOnlyWhenMissing) {
    auto m = EditQuadGrid(1, 1);
    EditTool tool(*m);
    std::vector<std::string> const names = {"Fix",      "AngleThresh", "EditAllSketch",
                                            "ShowZone", "ShowHnd",     "ShowHndVal"};
    auto tagNames = [](HCell const& c) {
        std::vector<std::string> out;
        for (int k = 0; k < c.TagCount(); ++k) out.push_back(c.TagC(k).m_name.Str());
        return out;
    };
    EXPECT_EQ(tagNames(tool), names);
    tool.AllocTags();
    EXPECT_EQ(tagNames(tool), names);
    // A part-filled set gets the missing ones, no doubles.
    for (int have = 0; have <= 6; ++have) {
        HCell probe;
        EditTool part;
        while (part.TagCount() > have) part.m_tags.DeleteLast();
        part.AllocTags();
        EXPECT_EQ(tagNames(part), names) << have;
    }
    SegTool seg;
    std::vector<std::string> segNames = names;
    segNames.push_back("DistValType");
    EXPECT_EQ(tagNames(seg), segNames);
    ExtrSurfTool ex;
    while (ex.TagCount() > 7) ex.m_tags.DeleteLast(); // "Grouping" kept, "HndValType" gone
    ex.AllocTags();
    std::vector<std::string> exNames = names;
    exNames.push_back("Grouping");
    exNames.push_back("HndValType");
    EXPECT_EQ(tagNames(ex), exNames);
    // The reset of "Fix".
    *tool.TagM(EditTool::e_TagFix).IntDirt() = 1;
    tool.DefaultTags();
    EXPECT_EQ(tool.TagM(EditTool::e_TagFix).Int(), 0);
}

TEST_F(EditToolTest, BoxesFollowTheZonesAndTheView) {
    auto m = EditQuadGrid(3, 2);
    auto tool = EditOnePerPick(*m);
    // No zone: the model's box.
    BBox<double> const& b0 = tool->ZonesBoxDefer();
    ASSERT_TRUE(b0.valid);
    EXPECT_EQ(b0.max, EV3(3, 2, 0));
    KitScene scene;
    EditEvent ev;
    ev.Click(2.5, 1.5);
    tool->MouseDown(ev, scene);
    BBox<double> const& b1 = tool->ZonesBoxDefer();
    EXPECT_EQ(b1.min, EV3(2, 1, 0));
    EXPECT_EQ(b1.max, EV3(3, 2, 0));
    EditVp vp;
    vp.m_axis = static_cast<e_PAxis>(6);
    BBox2D<double> out;
    EXPECT_FALSE(tool->CalcVptBoxDefer(out, vp));
    vp.m_axis = static_cast<e_PAxis>(5);
    vp.m_frame.origin = EV3(1, 1, 0);
    ASSERT_TRUE(tool->CalcVptBoxDefer(out, vp));
    EXPECT_EQ(out.min, Vec2<double>(1, 0));
    EXPECT_EQ(out.max, Vec2<double>(2, 1));
}

TEST_F(EditToolTest, ValuesFollowTheSketchColour) {
    auto m = EditQuadGrid(3, 1);
    // Sketch colours 4, 6 and 4 on the three quads.
    int const cols[3] = {4, 6, 4};
    for (int j = 0; j < 3; ++j) m->m_elems[j]->m_sketch_col = cols[j];
    ExtrSurfTool tool(*m, ValType::e_KindDist);
    *tool.TagM(ExtrSurfTool::e_TagGrouping).IntDirt() = 0;
    IntCell allSketchOpt(1);
    HCell opts;
    Tag& all = opts.AddTag("EditAllSketch", new IntCell(1));
    tool.SetEditAllSketch(all);
    tool.ProcessingAll();
    ASSERT_EQ(EditSelected(tool), (std::vector<int>{0, 1, 2}));
    // Surface zones carry no sketch colour of their own: the mask stays empty.
    tool.Refresh();
    EXPECT_EQ(tool.CalcSketchColorI(), -1);
    // A mask of colours 4 and 6: index 1 names 6, index 5 falls back to the lowest.
    tool.m_sketchMask = (1u << 4) | (1u << 6);
    tool.m_sketchIndex = 1;
    EXPECT_EQ(tool.CalcSketchColorI(), 6);
    tool.m_sketchIndex = 5;
    EXPECT_EQ(tool.CalcSketchColorI(), 4);
    // Beyond the colours every zone gets the value.
    tool.SetValues(0.25);
    Container<Zone> const& zs = tool.ZonesC(0);
    for (int j = 0; j < zs.Length(); ++j)
        EXPECT_DOUBLE_EQ(static_cast<SurfZone const*>(zs[j])->Value(), 0.25);
    double* v = tool.ValueP();
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(*v, 0.25);
    tool.AddValues(0.5);
    for (int j = 0; j < zs.Length(); ++j) {
        EXPECT_DOUBLE_EQ(static_cast<SurfZone const*>(zs[j])->Value(), 0.75);
        EXPECT_TRUE(zs[j]->IsTouched());
    }
    // A tool without handles shows no value.
    auto plain = EditOnePerPick(*m);
    plain->ProcessingAll();
    EXPECT_EQ(plain->ValueP(), nullptr);
}

TEST_F(EditToolTest, ShiftPressAndDragMoveAllHandlesTogether) {
    auto m = EditQuadGrid(2, 1);
    ExtrSurfTool tool(*m, ValType::e_KindDist);
    *tool.TagM(ExtrSurfTool::e_TagGrouping).IntDirt() = 0;
    tool.ProcessingAll();
    ASSERT_EQ(tool.m_hnds.Length(), 2);
    KitScene scene;
    EditEvent ev;
    ev.Click(5.0, 5.0);
    ev.SetKeys(true, false);
    EXPECT_EQ(tool.MouseDown(ev, scene), MouseFirstClick);
    EXPECT_EQ(EditSelected(tool), (std::vector<int>{0, 1})) << "Shift does not pick";
    // Shift held: a point marker at every handle, no label.
    EditVp vp;
    vp.m_axis = ev.PAxis();
    tool.Draw(vp, true, true, true);
    EXPECT_EQ(vp.Count(EditVp::TextUp), 0);
    EXPECT_EQ(vp.Markers(EditVp::Pnt, e_BrushLarge).size(), 2u);
}

namespace {

// A zone that counts the selection commands it receives.
class EditCountZone : public SegZone {
public:
    int m_grow = 0, m_shrink = 0, m_connect = 0;
    EditCountZone(EditTool& t, GeomPick<double> const& p) : SegZone(t, 0, p) {}
    void Grow() override { ++m_grow; }
    void Shrink() override { ++m_shrink; }
    void Connect() override { ++m_connect; }
    bool IsSel() const override { return m_grow > 0; }
};

} // namespace

TEST_F(EditToolTest, GrowShrinkAndConnectReachEveryZoneOnlyWithExternalWraps) {
    auto m = EditCurveRow(2);
    EditSegPickTool tool(*m);
    auto* a = new EditCountZone(tool, CurPick<double>(0, 0, 0, 0.5));
    auto* b = new EditCountZone(tool, CurPick<double>(1, 0, 0, 0.5));
    tool.AddZone(0, a);
    tool.AddZone(0, b);
    EditTool_Sel_Grow grow;
    EditTool_Sel_Shrink shrink;
    EditTool_Sel_Connect con;
    EditTool_IsSel q;
    tool.Processing(grow);
    EXPECT_EQ(a->m_grow + b->m_grow, 0) << "no external wraps: nothing";
    EXPECT_EQ(tool.Processing(q).GetObj(), nullptr);
    EditNoWraps wraps;
    tool.IniExWraps(SSlave<Wraps>(wraps));
    tool.Refresh();
    ASSERT_FALSE(tool.IsDirty());
    tool.Processing(grow);
    tool.Processing(shrink);
    tool.Processing(shrink);
    tool.Processing(con);
    for (EditCountZone const* z : {a, b}) {
        EXPECT_EQ(z->m_grow, 1);
        EXPECT_EQ(z->m_shrink, 2);
        EXPECT_EQ(z->m_connect, 1);
    }
    EXPECT_TRUE(tool.IsDirty());
    // The query answers the tool itself once a zone is selected.
    EXPECT_EQ(tool.Processing(q).GetObj(), static_cast<Cell*>(&tool));
    // Select-all reads the model first: both curves are held, so it clears them.
    tool.ProcessingAll();
    EXPECT_EQ(tool.ZonesC(0).Length(), 0);
    // Without a model it goes to the wraps: none holds a NURBS object, nothing is picked, the
    // tool is marked.
    EditTool bare;
    bare.IniExWraps(SSlave<Wraps>(wraps));
    bare.Refresh();
    bare.ProcessingAll();
    EXPECT_TRUE(bare.IsDirty());
    EXPECT_EQ(EditSelected(bare), std::vector<int>{});
}

TEST_F(EditToolTest, HoverShowsWhatAClickWouldDoWithoutDoingIt) {
    auto m = EditQuadGrid(2, 1);
    auto tool = EditOnePerPick(*m);
    KitScene scene;
    EditEvent ev;
    ev.m_phase = 3;
    ev.Click(0.5, 0.5);
    EXPECT_EQ(tool->MouseHover(ev), MouseNone);
    EXPECT_TRUE(EditSelected(*tool).empty());
    EXPECT_EQ(EditLabels(*tool, ev), (std::vector<std::string>{" +"}));
    ev.m_phase = 0;
    tool->MouseDown(ev, scene);
    tool->MouseUp(ev, scene);
    ev.m_phase = 3;
    tool->MouseHover(ev);
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0}));
    EXPECT_EQ(EditLabels(*tool, ev), (std::vector<std::string>{" -"}));
}

TEST_F(EditToolTest, SelectionButtonsSendTheirCommands) {
    auto m = EditQuadGrid(3, 1);
    auto tool = EditOnePerPick(*m);
    tool->AllocSelBut();
    ButGroup<double>* grp = tool->m_scrButs.m_bottom.GetObj();
    ASSERT_NE(grp, nullptr);
    ASSERT_EQ(grp->Length(), 5);
    std::vector<std::string> const labels = {"All", "Inv", "Con", "+", "-"};
    for (int k = 0; k < 5; ++k) {
        But<double>* b = (*grp)[k];
        EXPECT_EQ(std::string(b->Name()), labels[k]);
        // One cell each, side by side from (0, 0).
        EXPECT_EQ(b->m_cellBox.min, Vec2<int>(k, 0));
        EXPECT_EQ(b->m_cellBox.max, Vec2<int>(k + 1, 1));
    }
    // "All" selects everything through the tool's command handler, twice clears.
    (*grp)[0]->Act();
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0, 1, 2}));
    (*grp)[0]->Act();
    EXPECT_TRUE(EditSelected(*tool).empty());
    // "+" on a tool without external wraps changes nothing.
    (*grp)[0]->Act();
    (*grp)[3]->Act();
    EXPECT_EQ(EditSelected(*tool), (std::vector<int>{0, 1, 2}));
}

TEST_F(EditToolTest, MouseSelectReadsTheOptions) {
    auto m = EditQuadGrid(1, 1);
    EditTool tool(*m);
    EXPECT_EQ(tool.MouseSelect(e_MouseLeft), 0) << "no options: a plain click";
    RegisterOptionSetCells();
    g_opt.m_obj = new Opt();
    *g_opt.m_obj->TagM(Opt::e_LmbSel).IntDirt() = 1;
    *g_opt.m_obj->TagM(Opt::e_RmbSel).IntDirt() = 2;
    EXPECT_EQ(tool.MouseSelect(e_MouseLeft), 1);
    EXPECT_EQ(tool.MouseSelect(e_MouseRight), 2);
    EXPECT_EQ(tool.MouseSelect(static_cast<e_Mouse>(7)), 0);
    g_opt.ResetObj();
}

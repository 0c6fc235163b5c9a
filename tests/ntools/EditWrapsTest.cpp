/*
 * Runs the edit wrap sets (join, minimize, divide, explode, offset, fillet) on a scene of
 * in-memory nodes and checks what they build and write. A test fills the scene, sets its selection
 * mode, gives a KitSetTool the focus and then refreshes the set, which turns the selection into
 * lists of new, modified and deleted objects. Write then carries those lists into the scene, and
 * needs the tool to have the focus still. The options come from the global g_opt, made anew for
 * each test.
 */
#include <gtest/gtest.h>

#include "NToolKit.h"
#include "ntools/EditNTool.h"
#include "ntools/EditWrapsKinds.h"
#include "ntools/SelTools.h"
#include "ntools/edit/DivEdgNurbs.h"
#include "ntools/edit/JoinNurbs.h"
#include "ntools/edit/OptimizeNurbs.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "options/DivEdgOpt.h"
#include "options/ExplodeOpt.h"
#include "options/JoinOpt.h"
#include "options/OCurOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/OptimizeOpt.h"
#include "options/OptionCells.h"

namespace {

// An edit NURBS tool holding a wrap set in its tag "Set".
template <class W>
class KitSetTool : public EditNTool {
    CELL_IDENTITY(EditNTool, "KitSetTool")
    static KitSetTool* Create() { return new KitSetTool(); }
    KitSetTool() { EditWraps::AddToTool(*this, "Set", new W()); }
    // The constructor adds the set after the base's own tags, so it sits at index e_TagCount. The
    // cast is unchecked and relies on W being the type created there.
    W& Set() { return static_cast<W&>(*TagM(e_TagCount).GetM()); }
};

class EditWrapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        NKitRegister();
        RegisterOptionCells();
        RegisterEditWrapsCells();
        // g_opt outlives a test. Replacing its object keeps option values set by one test, such as
        // ExplodeOpt's, from reaching the next.
        g_opt.ResetObj();
        g_opt.m_obj = new Opt();
    }
    void TearDown() override {
        // The options go while the cell table still exists. The scene member is destroyed later,
        // after TearDown has returned.
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
    template <class W>
    KitSetTool<W>& Focus(KitSetTool<W>& t) {
        // Works on the fixture's scene only; a test with a second scene repeats these two calls
        // itself. The tool stays the caller's, as the scene gets just an SSlave to it.
        t.IniScene(SSlave<Scene>(*scene.ThisSL()));
        scene.AllocFocusChoice(SSlave<Choice>(static_cast<Choice&>(t)));
        return t;
    }
    NKitScene scene;
};

// NKitCurves gives 2 elements on 6 points and NKitBox 6 on 8, so the join must hold 2 + 6 + 2 = 10
// elements and 6 + 8 + 6 = 20 points.
TEST_F(EditWrapsTest, JoiningWholeObjectsMakesOneObjectInTheFirstFrameAtTheSameWorldPlace) {
    NKitWrap& a = scene.Add(NKitCurves());
    a.m_cs = NKitFrame(V3(1, 2, 0), 0.3);
    NKitWrap& b = scene.Add(NKitBox());
    b.m_cs = NKitFrame(V3(-4, 0, 1), -0.7);
    NKitWrap& c = scene.Add(NKitCurves());
    c.m_cs = NKitFrame(V3(0, 9, 0), 1.9);
    std::vector<V3> world;
    for (NKitWrap* w : {&a, &b, &c})
        for (V3 const& p : NKitWorldPnts(*w)) world.push_back(p);
    scene.m_mode = e_SelObj;
    KitSetTool<JoinWraps> t;
    Focus(t);
    JoinWraps& set = t.Set();
    set.Refresh();
    ASSERT_EQ(set.m_new.Length(), 1);
    EXPECT_EQ(set.m_del.Length(), 3);
    Nurbs<double> const& joined = *set.m_new[0]->m_model.m_obj;
    EXPECT_EQ(joined.m_elems.Length(), 2 + 6 + 2);
    ASSERT_EQ(joined.m_points.Length(), static_cast<int>(world.size()));
    // The result takes over the frame of the first object, so the points of b and c have to be
    // converted into it. The search below goes back to world space through a.m_cs for that reason.
    EXPECT_TRUE(CSys<double>::IsEqual(set.m_new[0]->m_cs, a.m_cs));
    // Every source point has its joined point at the same world place.
    for (V3 const& want : world) {
        // No point order is assumed: each source point is matched with its nearest joined point,
        // and the tolerance leaves room for rounding in the frame conversions.
        double best = 1e300;
        for (int k = 0; k < joined.m_points.Length(); ++k) {
            V3 p;
            a.m_cs.CalcPntCsToWorld(p, joined.m_points.m_pnts[k].m_pos);
            best = std::min(best, (p - want).Length());
        }
        EXPECT_LE(best, 1e-12);
    }
    SceneViewport vp;
    set.Draw(vp);
    ASSERT_EQ(vp.m_texts.size(), 1u);
    EXPECT_EQ(vp.m_texts[0].text, "Join 3 objects, 10 elements, 20 points");
    // Written: one new object, the three sources gone.
    ASSERT_TRUE(set.Write(scene));
    scene.ReleaseFocusChoice();
    ASSERT_EQ(scene.m_wraps.Length(), 1);
    EXPECT_EQ(scene.W(0).Model().m_elems.Length(), 10);
    EXPECT_TRUE(scene.W(0).m_selected);
    EXPECT_EQ(set.m_new.Length(), 0);
}

// An object without elements is still a source of the join, so it lands in m_del, while m_new
// stays empty and the box invalid.
TEST_F(EditWrapsTest, AnEmptyFirstObjectIsDeletedButMakesNoObject) {
    scene.Add(new Nurbs<double>());
    scene.m_mode = e_SelObj;
    KitSetTool<JoinWraps> t;
    Focus(t);
    t.Set().Refresh();
    EXPECT_EQ(t.Set().m_new.Length(), 0);
    EXPECT_EQ(t.Set().m_del.Length(), 1);
    EXPECT_FALSE(t.Set().m_box.valid);
}

// The set's result is the edit operation's on the same model and selection, written whole.
TEST_F(EditWrapsTest, TheSetsGiveTheEditOperationsResultsAndWriteThemWhole) {
    // Two curves meeting end to end, a third apart, a triangle.
    NKitModel bld;
    int const p0 = bld.P(0, 0), p1 = bld.P(1, 0), p2 = bld.P(2, 0.5);
    bld.Line({p0, p1});
    bld.Line({p1, p2});
    bld.Line({bld.P(5, 5), bld.P(6, 5), bld.P(7, 6)});
    bld.Tri(bld.P(9, 9), bld.P(10, 9), bld.P(9, 10));
    Nurbs<double>* model = bld.Done();
    // Copied before the node takes the model, because Write replaces the node's model and both
    // direct runs below need the unchanged input.
    Nurbs<double> const ref(*model);
    NKitWrap& w = scene.Add(model);
    w.Cache().m_selElems.ValM().Add(0, 2);
    w.Cache().m_selElems.ValM().Add(1, 2);
    scene.m_mode = e_SelElem;

    JoinOpt const& jopt = *g_opt.m_obj->TagAs<JoinOpt>(Opt::e_Join);
    DArElemICell sel;
    sel.ValM().Add(0, 2);
    sel.ValM().Add(1, 2);
    JoinNurbs<double> direct(ref, sel, jopt);
    ASSERT_NE(direct.OutNurbs(), nullptr);
    // The expected count comes from running the operation directly, not from a literal, so the
    // test compares the set with JoinNurbs whatever the options make of the two curves.
    int const joinedOut = direct.OutNurbs()->m_elems.Length();

    KitSetTool<JoinWraps> t;
    Focus(t);
    t.Set().Refresh();
    ASSERT_EQ(t.Set().m_mod.Length(), 1);
    // The model of a modified wrap is the edit operation itself, hence the cast. Its result is
    // reached through OutNurbs().
    auto const* op = static_cast<JoinNurbs<double> const*>(t.Set().m_mod[0]->m_model.m_obj);
    ASSERT_NE(op->OutNurbs(), nullptr);
    EXPECT_EQ(op->OutNurbs()->m_elems.Length(), joinedOut);
    ASSERT_TRUE(t.Set().Write(scene));
    // The node keeps the elements the join left alone: the lone curve and the triangle.
    EXPECT_EQ(w.Model().m_elems.Length(), joinedOut + 2);
    int tris = 0;
    for (int k = 0; k < w.Model().m_elems.Length(); ++k)
        tris += w.Model().m_elems[k]->Type() == e_ElemTriangle;
    EXPECT_EQ(tris, 1);
    scene.ReleaseFocusChoice();

    // Minimize and divide with the edge tool on the same edges as their operations.
    NKitScene s2;
    NKitWrap& w2 = s2.Add(new Nurbs<double>(ref));
    SurfEtp e;
    // Element 2 is the lone three-point curve, and its edge 1 is the second segment, from (6, 5)
    // to (7, 6).
    e.m_elem = 2;
    e.m_ih = 0;
    e.m_edg = 1;
    w2.Cache().m_selEdgs.ValM().Add(e, 1);
    s2.m_mode = e_SelEdg;
    DynamicArray<SurfEtp> edges;
    edges.Add(e, 1);
    DivEdgOpt const& dopt = *g_opt.m_obj->TagAs<DivEdgOpt>(Opt::e_DivEdg);
    DivEdgNurbs<double> div(ref, edges, dopt, EditWraps::c_tol);
    KitSetTool<DivideWraps> dt;
    dt.IniScene(SSlave<Scene>(*s2.ThisSL()));
    s2.AllocFocusChoice(SSlave<Choice>(static_cast<Choice&>(dt)));
    dt.Set().Refresh();
    ASSERT_EQ(dt.Set().m_mod.Length(), 1);
    Nurbs<double> const& got =
        *static_cast<EditNurbs<double>*>(dt.Set().m_mod[0]->m_model.m_obj)->OutNurbs();
    ASSERT_EQ(got.m_elems.Length(), div.m_elems.Length());
    ASSERT_EQ(got.m_points.Length(), div.m_points.Length());
    // Compared without a tolerance: the same operation on equal input must give equal coordinates
    // in the same order.
    for (int k = 0; k < got.m_points.Length(); ++k)
        EXPECT_EQ(got.m_points.m_pnts[k].m_pos, div.m_points.m_pnts[k].m_pos);
    s2.ReleaseFocusChoice();
}

TEST_F(EditWrapsTest, TheSetIsBuiltOnceAndRebuiltWhenTheToolOrTheWorkListChanges) {
    NKitWrap& w = scene.Add(NKitCurves());
    scene.m_mode = e_SelElem;
    KitSetTool<MinimizeWraps> t;
    Focus(t);
    MinimizeWraps& set = t.Set();
    set.Refresh();
    ASSERT_EQ(set.m_mod.Length(), 1);
    ModifyNurbsWrap const* first = set.m_mod[0];
    set.Refresh();
    EXPECT_EQ(set.m_mod[0], first); // built once
    EXPECT_FALSE(set.Alloc());      // a built set adds nothing
    EXPECT_EQ(set.m_mod.Length(), 1);
    scene.m_mode = e_SelEdg;
    // The tool is refreshed first so that it follows the new mode. The set then finds another tool
    // key and rebuilds, and the length of 1 shows that the old entry was replaced, not added to.
    t.Refresh();
    set.Refresh();
    EXPECT_EQ(set.m_toolKey, EdgTool::c_skey);
    ASSERT_EQ(set.m_mod.Length(), 1);
    (void)w;
    // Nodes of other kinds add nothing, and no box.
    w.m_kind = e_WrapGObj;
    set.Dirty();
    set.Refresh();
    EXPECT_EQ(set.m_mod.Length(), 0);
    EXPECT_FALSE(set.m_box.valid);
    w.m_kind = e_WrapNObj;
    // An empty set writes nothing and says so.
    set.Reset();
    // Write tells two cases apart: true with nothing to write, leaving the scene as it was, and
    // false once the focus is released.
    EXPECT_TRUE(set.Write(scene));
    EXPECT_EQ(scene.m_wraps.Length(), 1);
    scene.ReleaseFocusChoice();
    EXPECT_FALSE(set.Write(scene)); // no selection tool
}

// With e_ExplFrom at 0 the pieces are connected groups: the curves sharing b form label 0 with two
// elements, and the triangle is label 1. With 2 each edge becomes an object holding one curve, so
// a triangle gives three.
TEST_F(EditWrapsTest, ExplodingWholeObjectsByGroupsAndByEdges) {
    ExplodeOpt& eopt = *g_opt.m_obj->TagAs<ExplodeOpt>(Opt::e_Explode);
    // Two curves sharing an end point and one surface apart.
    NKitModel bld;
    int const a = bld.P(0, 0), b = bld.P(1, 0), c = bld.P(2, 1);
    bld.Line({a, b});
    bld.Line({b, c});
    bld.Tri(bld.P(5, 5), bld.P(6, 5), bld.P(5, 6));
    scene.Add(bld.Done());
    scene.m_mode = e_SelObj;
    OptSetSetInt(eopt, ExplodeOpt::e_ExplFrom, 0);
    {
        KitSetTool<ExplodeWraps> t;
        Focus(t);
        t.Set().Refresh();
        ASSERT_EQ(t.Set().m_new.Length(), 2);
        EXPECT_EQ(static_cast<ExplodeNurbsWrap*>(t.Set().m_new[0])->m_label, 0);
        EXPECT_EQ(static_cast<ExplodeNurbsWrap*>(t.Set().m_new[1])->m_label, 1);
        EXPECT_EQ(t.Set().m_new[0]->m_model.m_obj->m_elems.Length(), 2);
        SceneViewport vp;
        t.Set().Draw(vp);
        scene.ReleaseFocusChoice();
    }
    NKitScene s2;
    NKitModel tri;
    tri.Tri(tri.P(0, 0), tri.P(1, 0), tri.P(0, 1));
    s2.Add(tri.Done());
    s2.m_mode = e_SelObj;
    OptSetSetInt(eopt, ExplodeOpt::e_ExplFrom, 2);
    KitSetTool<ExplodeWraps> t;
    t.IniScene(SSlave<Scene>(*s2.ThisSL()));
    s2.AllocFocusChoice(SSlave<Choice>(static_cast<Choice&>(t)));
    t.Set().Refresh();
    ASSERT_EQ(t.Set().m_new.Length(), 3);
    for (int k = 0; k < 3; ++k) {
        Nurbs<double> const& m = *t.Set().m_new[k]->m_model.m_obj;
        ASSERT_EQ(m.m_elems.Length(), 1);
        EXPECT_EQ(m.m_elems[0]->Type(), e_ElemCurve);
    }
    s2.ReleaseFocusChoice();
}

TEST_F(EditWrapsTest, OffsetTakesTheAxisOfTheFlattestExtent) {
    struct Case {
        V3 size;
        int axis;
    };
    // The axis is the index of the smallest extent: (3, 1, 2) gives 1. On a tie the lower index
    // wins, so (1, 1, 3) gives 0, not 1.
    for (Case c : {Case{V3(4, 3, 0), 2}, Case{V3(2, 2, 1), 2}, Case{V3(1, 1, 3), 0},
                   Case{V3(3, 1, 2), 1}, Case{V3(1, 3, 2), 0}}) {
        BBox<double> box;
        box.Set2Pnt(V3(0, 0, 0), c.size);
        EXPECT_EQ(OffsetWraps::CalcFlatAxis(box), c.axis) << c.size.x << c.size.y << c.size.z;
    }
    scene.Add(NKitCurves());
    scene.m_mode = e_SelObj;
    KitSetTool<OffsetWraps> t;
    Focus(t);
    t.Set().Refresh();
    OCurOpt const& o = *g_opt.m_obj->TagAs<OCurOpt>(Opt::e_OffsetCur);
    // The curves span 3 by 2 by 0, so z is the flattest and the option must hold 2 once the set is
    // built.
    EXPECT_EQ(OptSetInt(o, OCurOpt::e_Axis, -1), 2);
    EXPECT_EQ(t.Set().m_mod.Length(), 1);
    scene.ReleaseFocusChoice();
}

// Asking for one of these keys yields a plain HCell, so a caller must not cast the result to the
// class it asked for. The inheritance between the keys is recorded all the same.
TEST_F(EditWrapsTest, TheRegistryMakesPlainCellsForTheAbstractSets) {
    for (unsigned long long k :
         {EditWraps::c_skey, ModifyNurbsWrap::c_skey, NewNurbsWrap::c_skey}) {
        Cell* c = Cell::CreateBySKey(k);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->CellSKey(), HCell::c_skey);
        delete c;
    }
    EXPECT_TRUE(Cell::IsSKeyInherited(NewNurbsWrap::c_skey, ModifyNurbsWrap::c_skey));
}

TEST_F(EditWrapsTest, FilletRoundsTheSelectedCornersAndNothingWithoutASelection) {
    // An L of two segments (a right-angled corner at point 1) and a straight line apart.
    NKitModel bld;
    int const a = bld.P(0, 0), b = bld.P(2, 0), c = bld.P(2, 2);
    bld.Line({a, b, c});
    // Its three points lie on one line, so the middle one is no corner although the element is
    // selected later.
    bld.Line({bld.P(5, 0), bld.P(6, 0), bld.P(7, 0)});
    NKitWrap& w = scene.Add(bld.Done());
    scene.m_mode = e_SelElem;
    KitSetTool<FilletWraps> t;
    Focus(t);
    t.Set().Refresh();
    EXPECT_EQ(t.Set().m_mod.Length(), 0); // no element zone: nothing to fillet
    scene.ReleaseFocusChoice();

    w.Cache().m_selElems.ValM().Add(0, 1);
    w.Cache().m_selElems.ValM().Add(1, 1);
    // A second tool brings a set that has not been built, so its first Refresh reads the selection
    // just made.
    KitSetTool<FilletWraps> t2;
    Focus(t2);
    t2.Set().Refresh();
    ASSERT_EQ(t2.Set().m_mod.Length(), 1);
    auto const* op = static_cast<RoundCornNurbs<double> const*>(t2.Set().m_mod[0]->m_model.m_obj);
    // Only the L's corner qualifies: the straight line has none.
    ASSERT_EQ(op->m_sel.m_recs.Length(), 1);
    EXPECT_EQ(op->m_sel.m_recs[0].m_pt.m_elem, 0);
    // Within a curve the corner number is that of its point: 1 is b at (2, 0), where the L turns.
    EXPECT_EQ(op->m_sel.m_recs[0].m_pt.m_edg, 1);
    scene.ReleaseFocusChoice();
}

} // namespace

/*
 * Runs the one global clipboard through copy, cut, delete and paste on small models and checks
 * both what it holds and what the models keep. A test adds objects to the fixture's scene, marks
 * elements, edges or points in an object's cache, and hands the list from Sel() to the clipboard
 * with a selection kind and an operation. Copied parts land in g_clipboard.m_items, and WritePaste
 * carries them from there into a target object. Because the clipboard outlives a test, the fixture
 * empties it before and after each one. The changed flag is passed by reference and tells whether
 * an object was altered.
 */
#include <gtest/gtest.h>

#include "NToolKit.h"
#include "ntools/Clipboard.h"

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    // The kit is registered before the clipboard is first touched; the clear then drops whatever
    // earlier code in the same process left in the global.
    void SetUp() override {
        NKitRegister();
        g_clipboard.Clear();
    }
    // The clipboard is emptied before the cell table is freed, so that its items do not outlive
    // the table.
    void TearDown() override {
        g_clipboard.Clear();
        Cell::FreeCellTable();
    }
    // gtest builds a new fixture object for each test, so the scene starts empty every time,
    // unlike the global clipboard.
    NKitScene scene;
    // Lists the objects in the scene at the time of the call, in the order they were added. An
    // object added afterwards is not in the list, which is how the tests keep a paste target out
    // of the copy.
    NKitWraps Sel() {
        NKitWraps l;
        for (int i = 0; i < scene.m_wraps.Length(); ++i)
            l.m_list.push_back(SSlave<Wrap>(*scene.m_wraps[i]));
        return l;
    }
};

TEST_F(ClipboardTest, CopyAndPasteOfElementsKeepEveryElementAndItsAttributes) {
    NKitWrap& src = scene.Add(NKitCurves());
    src.Model().m_elems[1]->m_mat = 0;
    // The call returns the array that holds the names from now on, so its result must go back into
    // m_items. The new name gets index 0, the one element 1 was given as its material above.
    src.Model().m_mat_names.m_items =
        MoveItemToCont(src.Model().m_mat_names.m_items, src.Model().m_mat_names.m_count,
                       src.Model().m_mat_names.m_capacity, new DynamicString<char>("Steel"), 1);
    src.Model().m_elems[1]->m_sketch_col = 5;
    src.Cache().m_selElems.ValM().Add(1, 4);
    NKitWraps l = Sel();
    bool changed = false;
    g_clipboard.WriteCopyCutDel(changed, l, e_ClipboardSelElem, e_ClipboardCopy);
    EXPECT_FALSE(changed); // a copy changes no object
    ASSERT_EQ(g_clipboard.m_items.Length(), 1);
    EXPECT_EQ(g_clipboard.m_kind, e_ClipboardSelElem);
    Nurbs<double> const& item = g_clipboard.m_items[0]->m_a;
    ASSERT_EQ(item.m_elems.Length(), 1);
    // Only the points of the copied element come along, not all the points of the source.
    EXPECT_EQ(item.m_points.Length(), 2);
    EXPECT_EQ(item.m_elems[0]->m_sketch_col, 5);
    ASSERT_EQ(item.m_mat_names.Length(), 1);
    EXPECT_STREQ(item.m_mat_names[0]->Str(), "Steel");

    NKitWrap& dst = scene.Add(new Nurbs<double>());
    g_clipboard.WritePaste(changed, dst, e_ClipboardSelElem);
    EXPECT_TRUE(changed);
    ASSERT_EQ(dst.Model().m_elems.Length(), 1);
    EXPECT_EQ(dst.Model().m_elems[0]->m_sketch_col, 5);
    // The index is 0 again, and it must point into the target's own name list, which the paste has
    // filled with one name.
    EXPECT_EQ(dst.Model().m_elems[0]->m_mat, 0);
    ASSERT_EQ(dst.Model().m_mat_names.Length(), 1);
    // The pasted element is the new selection.
    ASSERT_EQ(dst.Cache().m_selElems.Val().Length(), 1);
    EXPECT_EQ(dst.Cache().m_selElems.Val()[0], 0);
    // The source is untouched, and one copy pastes again.
    EXPECT_EQ(src.Model().m_elems.Length(), 2);
    g_clipboard.WritePaste(changed, dst, e_ClipboardSelElem);
    EXPECT_EQ(dst.Model().m_elems.Length(), 2);
    // The first selected index moves from 0 to 1: a second paste selects its own element in place
    // of the one pasted before.
    EXPECT_EQ(dst.Cache().m_selElems.Val()[0], 1);
}

// Paste carries an item from the frame it was copied in into the target's: in world it lands
// where it was copied, whatever the two frames.
TEST_F(ClipboardTest, PastedItemsLandInWorldWhereTheyWereCopied) {
    NKitWrap& a = scene.Add(NKitCurves());
    a.m_cs = NKitFrame(V3(5, 1, 0), 0.5);
    a.Cache().m_selPnts.ValM().Add(3, 4);
    NKitWrap& b = scene.Add(NKitBox());
    b.m_cs = NKitFrame(V3(-2, 7, 3), -1.1);
    b.Cache().m_selPnts.ValM().Add(7, 4);
    // World positions are taken before the copy, to compare with later; the two objects have
    // different frames, so equal local coordinates would prove nothing.
    std::vector<V3> const wa = NKitWorldPnts(a), wb = NKitWorldPnts(b);
    NKitWraps l = Sel();
    bool changed = false;
    g_clipboard.WriteCopyCutDel(changed, l, e_ClipboardSelPnt, e_ClipboardCopy);
    ASSERT_EQ(g_clipboard.m_items.Length(), 2);

    NKitWrap& t = scene.Add(new Nurbs<double>());
    t.m_cs = NKitFrame(V3(1, -3, 2), 2.0);
    g_clipboard.WritePaste(changed, t, e_ClipboardSelPnt);
    std::vector<V3> const got = NKitWorldPnts(t);
    ASSERT_EQ(got.size(), 2u);
    // Items paste in the order of the objects copied: first point 3 of a, then point 7 of b. Each
    // passes through two frames, so a small rounding error is allowed.
    EXPECT_LE((got[0] - wa[3]).Length(), 1e-12);
    EXPECT_LE((got[1] - wb[7]).Length(), 1e-12);
    DynamicArray<int> const& sel = t.Cache().m_selPnts.Val();
    ASSERT_EQ(sel.Length(), 2);
    EXPECT_EQ(sel[0], 0);
    EXPECT_EQ(sel[1], 1);

    // Into the frame it came from, the geometry comes back unchanged.
    g_clipboard.WritePaste(changed, a, e_ClipboardSelPnt);
    Nurbs<double>& am = a.Model();
    // The paste appends two points, so the one from a is second to last. Here the comparison is
    // exact, without a tolerance.
    EXPECT_EQ(am.m_points.m_pnts[am.m_points.Length() - 2].m_pos, am.m_points.m_pnts[3].m_pos);
}

TEST_F(ClipboardTest, CopiedEdgesPasteAsCurvesWithAllTheirEdgesSelected) {
    NKitWrap& a = scene.Add(NKitBox());
    SurfEtp e;
    e.m_elem = 2;
    e.m_ih = 0;
    e.m_edg = 1;
    // Add is given e while it is reused: the second edge changes only the element and the edge
    // number and keeps m_ih at 0.
    a.Cache().m_selEdgs.ValM().Add(e, 4);
    e.m_elem = 0;
    e.m_edg = 3;
    a.Cache().m_selEdgs.ValM().Add(e, 4);
    NKitWraps l = Sel();
    bool changed = false;
    g_clipboard.WriteCopyCutDel(changed, l, e_ClipboardSelEdg, e_ClipboardCopy);
    ASSERT_EQ(g_clipboard.m_items.Length(), 1);
    // Both edges belong to one object, so they share one item, as an element each.
    EXPECT_EQ(g_clipboard.m_items[0]->m_a.m_elems.Length(), 2);
    NKitWrap& t = scene.Add(NKitCurves(), false);
    g_clipboard.WritePaste(changed, t, e_ClipboardSelEdg);
    Nurbs<double>& m = t.Model();
    // The target had two curves of its own, so the pasted ones are elements 2 and 3.
    ASSERT_EQ(m.m_elems.Length(), 4);
    EXPECT_EQ(m.m_elems[2]->Type(), e_ElemCurve);
    EXPECT_EQ(m.m_elems[3]->Type(), e_ElemCurve);
    DynamicArray<SurfEtp> const& sel = t.Cache().m_selEdgs.Val();
    ASSERT_EQ(sel.Length(), 2);
    EXPECT_EQ(sel[0].m_elem, 2);
    EXPECT_EQ(sel[1].m_elem, 3);
}

TEST_F(ClipboardTest, CutOfPointsDropsThemAndTheElementsLeftWithoutPoints) {
    NKitModel b;
    int const p0 = b.P(0, 0), p1 = b.P(1, 0), p2 = b.P(2, 0), p3 = b.P(3, 0);
    b.Line({p0, p1, p2, p3});
    int const q0 = b.P(0, 5), q1 = b.P(1, 5);
    b.Line({q0, q1});
    int const t0 = b.P(9, 9), t1 = b.P(10, 9), t2 = b.P(9, 10);
    b.Tri(t0, t1, t2);
    b.P(-4, -4); // a free point
    NKitWrap& w = scene.Add(b.Done());
    // Takes one end of the four-point curve and both points of the two-point curve, so one curve
    // gets shorter and the other has nothing left.
    for (int p : {p3, q0, q1}) w.Cache().m_selPnts.ValM().Add(p, 4);
    NKitWraps l = Sel();
    bool changed = false;
    g_clipboard.WriteCopyCutDel(changed, l, e_ClipboardSelPnt, e_ClipboardCut);
    EXPECT_TRUE(changed);
    ASSERT_EQ(g_clipboard.m_items.Length(), 1);
    EXPECT_EQ(g_clipboard.m_items[0]->m_a.m_points.Length(), 3);
    Nurbs<double>& m = w.Model();
    // The first curve lost its end, the second curve is gone, the triangle and the free point
    // stay.
    ASSERT_EQ(m.m_elems.Length(), 2);
    int curves = 0, tris = 0;
    // Elements are counted by type, so the test does not depend on their order after the cut.
    for (int k = 0; k < 2; ++k) {
        if (m.m_elems[k]->Type() == e_ElemCurve) {
            ++curves;
            EXPECT_EQ(m.m_elems[k]->CalcElemEdgCount(), 2);
        }
        if (m.m_elems[k]->Type() == e_ElemTriangle) ++tris;
    }
    EXPECT_EQ(curves, 1);
    EXPECT_EQ(tris, 1);
    // Ten points less the three cut: three of the curve, three of the triangle and the free one.
    EXPECT_EQ(m.m_points.Length(), 3 + 3 + 1);
    // The free point is looked up by position, since its index may shift when points before it are
    // removed.
    bool free = false;
    for (int k = 0; k < m.m_points.Length(); ++k)
        free = free || m.m_points.m_pnts[k].m_pos == V3(-4, -4, 0);
    EXPECT_TRUE(free);
    // Selected indices would name other points after the removal, so the selection must be empty.
    EXPECT_EQ(w.Cache().m_selPnts.Val().Length(), 0);
}

// Delete and cut with nothing selected must never empty an object.
TEST_F(ClipboardTest, AnEmptySelectionRemovesNothing) {
    struct Case {
        e_ClipboardSel sel;
        e_ClipboardOp op;
    };
    for (Case c :
         {Case{e_ClipboardSelElem, e_ClipboardDel}, Case{e_ClipboardSelElem, e_ClipboardCut},
          Case{e_ClipboardSelEdg, e_ClipboardDel}, Case{e_ClipboardSelEdg, e_ClipboardCut},
          Case{e_ClipboardSelPnt, e_ClipboardDel}, Case{e_ClipboardSelPnt, e_ClipboardCut}}) {
        // Each case has its own scene and box, so a change made by one case cannot show up in the
        // next. Sel() reads the fixture's scene, hence the list built by hand.
        NKitScene s;
        NKitWrap& w = s.Add(NKitBox());
        NKitWraps l;
        l.m_list.push_back(SSlave<Wrap>(static_cast<Wrap&>(w)));
        bool changed = false;
        g_clipboard.WriteCopyCutDel(changed, l, c.sel, c.op);
        EXPECT_FALSE(changed) << c.sel << " " << c.op;
        EXPECT_EQ(w.m_modelWrites, 0);
        EXPECT_EQ(w.Model().m_elems.Length(), 6);
        EXPECT_EQ(w.Model().m_points.Length(), 8);
    }
}

TEST_F(ClipboardTest, DeletingAnEdgeSplitsACurveAndTakesASurfaceWhole) {
    NKitModel b;
    int const p0 = b.P(0, 0), p1 = b.P(1, 0), p2 = b.P(2, 0), p3 = b.P(3, 0);
    b.Line({p0, p1, p2, p3});
    int const t0 = b.P(9, 9), t1 = b.P(10, 9), t2 = b.P(9, 10);
    b.Tri(t0, t1, t2);
    NKitWrap& w = scene.Add(b.Done());
    SurfEtp e;
    e.m_elem = 0;
    e.m_ih = 0;
    e.m_edg = 1;
    w.Cache().m_selEdgs.ValM().Add(e, 4);
    e.m_elem = 1;
    e.m_edg = 2;
    w.Cache().m_selEdgs.ValM().Add(e, 4);
    // The clipboard's content survives a delete.
    g_clipboard.m_kind = e_ClipboardSelPnt;
    // Puts a point item in the clipboard, a kind other than the edges deleted below, so that an
    // overwrite would show in both the kind and the count.
    g_clipboard.m_items.AddEmptyM(1).m_a.m_points.AddPoint(V3(1, 2, 3), 1);
    NKitWraps l = Sel();
    bool changed = false;
    g_clipboard.WriteCopyCutDel(changed, l, e_ClipboardSelEdg, e_ClipboardDel);
    EXPECT_TRUE(changed);
    Nurbs<double>& m = w.Model();
    ASSERT_EQ(m.m_elems.Length(), 2);
    // The curve had edges 0-1, 1-2 and 2-3; without the middle one, two curves of one edge each
    // remain.
    EXPECT_EQ(m.m_elems[0]->CalcElemEdgCount(), 1);
    EXPECT_EQ(m.m_elems[1]->CalcElemEdgCount(), 1);
    // The two pieces keep their points: 0-1 and 2-3; the triangle's points went with it.
    EXPECT_EQ(m.m_points.Length(), 4);
    EXPECT_EQ(g_clipboard.m_kind, e_ClipboardSelPnt);
    EXPECT_EQ(g_clipboard.m_items.Length(), 1);
}

TEST_F(ClipboardTest, DeletingElementsKeepsTheOthersWithTheirSharedPoints) {
    NKitModel b;
    int const p0 = b.P(0, 0), p1 = b.P(1, 0), p2 = b.P(2, 0);
    b.Line({p0, p1});
    b.Line({p1, p2});
    b.Tri(p0, p1, p2);
    NKitWrap& w = scene.Add(b.Done());
    w.Cache().m_selElems.ValM().Add(2, 4);
    NKitWraps l = Sel();
    bool changed = false;
    g_clipboard.WriteCopyCutDel(changed, l, e_ClipboardSelElem, e_ClipboardCut);
    EXPECT_TRUE(changed);
    Nurbs<double>& m = w.Model();
    ASSERT_EQ(m.m_elems.Length(), 2);
    // The triangle used the same three points as the curves, so none of them may go with it.
    EXPECT_EQ(m.m_points.Length(), 3);
    // The curves still meet at one stored point.
    PntTopo t0, t1;
    t0.m_elem = 0;
    t1.m_elem = 1;
    std::vector<int> a, c;
    // The topology starts at the element's first point, so it is read before the first step;
    // IterElemP answers false once there is no further point.
    do a.push_back(m.m_elems[0]->Pnt(t0));
    while (m.m_elems[0]->IterElemP(t0));
    do c.push_back(m.m_elems[1]->Pnt(t1));
    while (m.m_elems[1]->IterElemP(t1));
    // Compares point indices, not positions: two separate points at the same place would fail
    // here.
    EXPECT_EQ(a.back(), c.front());
    ASSERT_EQ(g_clipboard.m_items.Length(), 1);
    EXPECT_EQ(g_clipboard.m_items[0]->m_a.m_elems[0]->Type(), e_ElemTriangle);
}

TEST_F(ClipboardTest, PasteWithoutContentOrIntoAnotherNodeKindDoesNothing) {
    NKitWrap& w = scene.Add(NKitCurves());
    bool changed = false;
    g_clipboard.WritePaste(changed, w, e_ClipboardSelElem);
    // The flag is never reset between the three pastes, so each check also covers the ones before
    // it.
    EXPECT_FALSE(changed);
    g_clipboard.m_kind = e_ClipboardSelElem;
    g_clipboard.m_items.AddEmptyM(1); // an item with nothing in it
    g_clipboard.WritePaste(changed, w, e_ClipboardSelElem);
    EXPECT_FALSE(changed);
    // The item now has content, which leaves the target's m_valid as the only thing that changes
    // the outcome.
    g_clipboard.m_items[0]->m_a.m_points.AddPoint(V3(1, 1, 1), 1);
    w.m_valid = false;
    g_clipboard.WritePaste(changed, w, e_ClipboardSelElem);
    EXPECT_FALSE(changed);
    EXPECT_EQ(w.m_writes, 0);
}

TEST_F(ClipboardTest, CopyOfAnotherKindThanTheFirstAddsNothingAndTheRegistryMakesAnEmptyOne) {
    Cell* c = Cell::CreateBySKey(Clipboard::c_skey);
    ASSERT_NE(c, nullptr);
    auto* cb = static_cast<Clipboard*>(c);
    EXPECT_EQ(cb->m_kind, e_ClipboardSelNone);
    EXPECT_EQ(cb->m_items.Length(), 0);
    // The created object belongs to the test and is separate from g_clipboard, so it is deleted
    // here.
    delete c;
    NKitWrap& w = scene.Add(NKitCurves());
    w.Cache().m_selElems.ValM().Add(0, 1);
    NKitWraps l = Sel();
    bool changed = false;
    g_clipboard.m_kind = e_ClipboardSelPnt;
    // The kind is preset to points and the element routine is called directly, so the selected
    // element meets a clipboard already bound to another kind.
    g_clipboard.WriteCopyCutDelElem(changed, l, e_ClipboardCopy);
    EXPECT_EQ(g_clipboard.m_items.Length(), 0);
}

} // namespace

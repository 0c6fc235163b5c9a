/*
 * Drives scene nodes and the objects they hold through the kit's test doubles, checking node ids
 * and kinds, focus buffers, snapping, undo records and the polygons a node takes from its parent.
 * Where a test has a scene, the scene and the objects are declared before the nodes on the stack,
 * so the nodes are destroyed first. State is mostly set by hand through public members such as
 * m_parent, m_rcs, m_box and m_valid; one call then follows, and its result is read from the node,
 * the scene's log or the object that received the geometry.
 */
#include "SceneKit.h"

#include <gtest/gtest.h>

namespace {

// A new fixture is built for each test, so the registration runs once per test and has to bear
// being repeated within one process.
class WrapFixture : public ::testing::Test {
protected:
    void SetUp() override { SceneKitRegisterKitClasses(); }
};

// An object of the generic mesh class as far as the registry is concerned.
class WrapVemroStandIn : public Choice {
public:
    // The class key decides the kind: with this one a node reports 6, whereas the plain choice,
    // whose class has no kind of its own, gives -1.
    unsigned long long CellSKey() const override { return Crc64("VemroObj"); }
    void BeginFocus() override {}
    void EndFocus() override {}
    void Build() override {}
    char const* ChoiceName() const override { return "Vemro"; }
};

} // namespace

TEST_F(WrapFixture, NodesTakeConsecutiveIdsAndKindsFromTheirObjectClass) {
    KitScene s;
    KitGObj g;
    KitPlainChoice plain;
    WrapVemroStandIn vemro;
    // Reading the next id does not use it up: the first node made afterwards gets exactly this
    // number.
    int const first = Wrap::NextId();
    // The cast picks the constructor that takes an object pointer, which a bare nullptr would not
    // name.
    KitWrap a(s, static_cast<Choice*>(nullptr));
    KitWrap b(s, &plain);
    KitWrap c(s, &g);
    KitWrap d(s, &vemro);
    EXPECT_EQ(a.m_id, first);
    EXPECT_EQ(b.m_id, first + 1);
    EXPECT_EQ(c.m_id, first + 2);
    EXPECT_EQ(a.Kind(), 0);
    EXPECT_EQ(b.Kind(), -1);
    EXPECT_EQ(c.Kind(), 5);
    EXPECT_EQ(d.Kind(), 6);
    // The object of an object node is reached as a choice.
    EXPECT_EQ(c.WrapObjM(), &g);
    EXPECT_EQ(a.WrapObjM(), nullptr);
    // A dead object reference gives a node without object.
    SSlave<Choice> gone;
    {
        // The block ends the object's life before the node is made, so the reference has gone null
        // by then and the kind is 0, as for a null pointer.
        KitPlainChoice tmp;
        gone = SSlave<Choice>(tmp);
    }
    Wrap e(s, gone);
    EXPECT_EQ(e.Kind(), 0);
}

TEST_F(WrapFixture, UndoChangeRecordsEachStepOnce) {
    Wrap w;
    // A step counts when it is greater than the last one recorded: 5 is new, 5 again and 4 are
    // not, 6 is.
    EXPECT_TRUE(w.UndoChange(5));
    EXPECT_FALSE(w.UndoChange(5));
    EXPECT_FALSE(w.UndoChange(4));
    EXPECT_TRUE(w.UndoChange(6));
}

TEST_F(WrapFixture, AxisSwapFrameExchangesYAndZ) {
    CSys<double> const& cs = Wrap::AxisSwapCSys();
    V3 out;
    cs.CalcPntCsToWorld(out, V3(1, 2, 3));
    EXPECT_EQ(out, V3(1, 3, 2));
    Wrap w;
    CSys<double> f;
    // A node without an object has no workplane to give, and its platform object frame is the
    // plain axis swap.
    EXPECT_FALSE(w.CalcNurbsWorkplane(f));
    EXPECT_TRUE(CSys<double>::IsEqual(w.GetPlatfObjRCSys(), cs));
}

TEST_F(WrapFixture, EndFocusWithoutBuffersDoesNothingAndNodesDropTheirBuffers) {
    KitScene s;
    KitGObj g;
    KitWrap w(s, &g);
    w.EndWrapFocus();
    EXPECT_EQ(w.FocusBuffM(), nullptr);
    w.BeginWrapFocus();
    WrapFocusBuff* fb = w.FocusBuffM();
    ASSERT_NE(fb, nullptr);
    w.BeginWrapFocus(); // a second begin keeps the buffer
    EXPECT_EQ(w.FocusBuffM(), fb);
    // Obtaining a snap buffer here gives the null check after EndWrapFocus something to prove.
    ASSERT_NE(w.SnapBuffDefer(), nullptr);
    w.EndWrapFocus();
    EXPECT_EQ(w.FocusBuffM(), nullptr);
    EXPECT_EQ(w.SnapBuffM(), nullptr);
    // Nodes without geometry get no snap buffer.
    Wrap bare;
    EXPECT_EQ(bare.SnapBuffDefer(), nullptr);
}

TEST_F(WrapFixture, AllWrapsPurgesInvalidNodesByMovingTheLastOneIn) {
    KitScene s;
    KitGObj g0, g1, g2;
    // The nodes live on the heap because the purge destroys the invalid one.
    auto* a = new KitWrap(s, &g0);
    auto* b = new KitWrap(s, &g1);
    auto* c = new KitWrap(s, &g2);
    SSlave<Wrap> ra = s.AddWrap(a);
    s.AddWrap(b);
    s.AddWrap(c);
    // With slots a, b, c and a invalid, the last node c moves into slot 0 and the count drops to
    // 2, leaving c, b. Indices held from before a purge may therefore mean another node.
    a->m_valid = false;
    AllWraps all(s);
    ASSERT_EQ(all.Count(), 2);
    EXPECT_EQ(all.GetC(0), c);
    EXPECT_EQ(all.GetC(1), b);
    EXPECT_EQ(ra.GetObj(), nullptr); // the invalid node was destroyed
    SSlave<Wrap> r;
    EXPECT_TRUE(all.GetSL(r, 1));
    EXPECT_EQ(r.GetObj(), b);
    EXPECT_FALSE(all.GetSL(r, 2));
    EXPECT_EQ(all.FindI(*b), 1);
    Wrap other;
    EXPECT_EQ(all.FindI(other), -1);
}

TEST_F(WrapFixture, PivotSnapNeedsItsMaskBitAndTheCursorNearTheOrigin) {
    KitScene s;
    SceneEvent& ev = s.Ev();
    SceneViewport vp;
    ev.m_geom.m_view = &vp; // pixel size 0.01: 8 pixels are 0.08
    Wrap w;
    // 0.05 is inside the 0.08 radius, so the mask without the bit 0x20000 is the sole reason the
    // first call finds nothing.
    ev.SetCursor(0.05, 0);
    w.CalcPivotSnap(ev, SSlave<Hnd>(), static_cast<f_SnapMask>(0x800));
    EXPECT_TRUE(ev.m_marked.empty());
    EXPECT_TRUE(ev.m_cands.empty());
    w.CalcPivotSnap(ev, SSlave<Hnd>(), static_cast<f_SnapMask>(0x20000));
    ASSERT_EQ(ev.m_marked.size(), 1u);
    ASSERT_EQ(ev.m_cands.size(), 1u);
    EXPECT_EQ(ev.m_cands[0]->m_kind, static_cast<f_SnapMask>(0x20000));
    EXPECT_EQ(ev.m_cands[0]->m_norm, V3(0, 1, 0));
    EXPECT_FALSE(ev.m_cands[0]->IsPick());
    // The marks are emptied separately from the snap reset, so the counts below belong to the next
    // call alone.
    ev.ResetSnap();
    ev.m_marked.clear();
    ev.SetCursor(0.5, 0);
    w.CalcPivotSnap(ev, SSlave<Hnd>(), static_cast<f_SnapMask>(0x20000));
    EXPECT_EQ(ev.m_marked.size(), 1u); // marked, but too far to be a candidate
    EXPECT_TRUE(ev.m_cands.empty());
    // The viewport is a local that dies before the scene, so the event must not keep pointing at
    // it.
    ev.m_geom.m_view = nullptr;
}

TEST_F(WrapFixture, AttachAndDetachRecordBothNodesForUndo) {
    KitScene s;
    KitGObj g0, g1;
    KitWrap p(s, &g0);
    KitWrap c(s, &g1);
    EXPECT_TRUE(p.AttachChild(c));
    ASSERT_EQ(s.m_log.size(), 2u);
    // Attaching logs the parent first and then the child; detaching below logs the child first.
    EXPECT_EQ(s.m_log[0], "full " + std::to_string(p.m_id));
    EXPECT_EQ(s.m_log[1], "full " + std::to_string(c.m_id));
    s.m_log.clear();
    // The attach recorded both nodes but left c without a parent here, so the link is set by hand
    // before the detach that succeeds.
    EXPECT_FALSE(c.DetachFromParent()); // no parent
    c.m_parent = SSlave<Wrap>(p);
    EXPECT_TRUE(c.DetachFromParent());
    ASSERT_EQ(s.m_log.size(), 2u);
    EXPECT_EQ(s.m_log[0], "full " + std::to_string(c.m_id));
    s.m_log.clear();
    c.m_valid = false;
    EXPECT_FALSE(p.AttachChild(c));
    EXPECT_TRUE(s.m_log.empty());
}

TEST_F(WrapFixture, ParentVolumeExportPlacesThePolygonsByTheTransformMode) {
    KitScene s;
    KitGObj parentObj, childObj;
    KitWrap parent(s, &parentObj);
    KitWrap child(s, &childObj);
    parentObj.AddPol({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    EXPECT_FALSE(child.CalcParent_nvol(childObj, false, e_WrapTransfParent,
                                       ec_WrapExportType(e_WrapExportVolume)));
    child.m_parent = SSlave<Wrap>(parent);
    // The parent's frame: moved by (10, 0, 0).
    parent.m_rcs = CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(10, 0, 0));

    ASSERT_TRUE(child.CalcParent_nvol(childObj, false, e_WrapTransfParent,
                                      ec_WrapExportType(e_WrapExportVolume)));
    ASSERT_EQ(childObj.m_vols.objects.Length(), 1);
    Polys const& kept = *childObj.m_vols.objects[0];
    ASSERT_EQ(kept.m_pols.Length(), 1);
    Pol const& p0 = *kept.m_pols[0];
    EXPECT_EQ(p0.m_elemI, 0);
    // Left in the parent's frame and not reversed.
    EXPECT_EQ(kept.m_pnts.m_pnts[p0.m_polPnt[1]].m_pos, V3(1, 0, 0));
    EXPECT_EQ(kept.m_pnts.m_pnts[p0.m_polPnt[2]].m_pos, V3(1, 1, 0));

    // Emptied so that the count of one volume below is that of the second export.
    childObj.m_vols.FreeVolumes();
    ASSERT_TRUE(child.CalcParent_nvol(childObj, false, e_WrapTransfWorldFlip,
                                      ec_WrapExportType(e_WrapExportVolume)));
    ASSERT_EQ(childObj.m_vols.objects.Length(), 1);
    Polys const& world = *childObj.m_vols.objects[0];
    Pol const& w0 = *world.m_pols[0];
    ASSERT_EQ(w0.m_polPnt.Length(), 4);
    // In world (moved by 10) and reversed: the corners now run clockwise seen from +z.
    double area2 = 0;
    for (int k = 0; k < 4; ++k) {
        V3 const a = world.m_pnts.m_pnts[w0.m_polPnt[k]].m_pos;
        V3 const b = world.m_pnts.m_pnts[w0.m_polPnt[(k + 1) % 4]].m_pos;
        EXPECT_GE(a.x, 10.0);
        area2 += a.x * b.y - b.x * a.y;
    }
    EXPECT_DOUBLE_EQ(area2, -2.0);

    // An unknown export type answers false.
    EXPECT_FALSE(child.CalcParent_nvol(childObj, false, e_WrapTransfParent, ec_WrapExportType(7)));
}

TEST_F(WrapFixture, ParentPolygonObjectTakesItsToleranceFromTheParentBox) {
    KitScene s;
    KitGObj parentObj, childObj;
    KitWrap parent(s, &parentObj);
    KitWrap child(s, &childObj);
    parentObj.AddPol({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    child.m_parent = SSlave<Wrap>(parent);
    SObject<WrapObj> out;
    // The value -1 shows whether the call wrote a tolerance at all.
    double tol = -1;
    child.CalcParentGObjCs_npol(out, ec_WrapExportType(e_WrapExportVolume), false, tol);
    EXPECT_EQ(out.m_obj, nullptr); // the parent has no box
    EXPECT_EQ(tol, -1);
    // A box shrunk to a point has a diagonal of 0, so the tolerance falls back to its floor of
    // 1e-10.
    parent.m_box = SceneKitBox(V3(2, 2, 2), V3(2, 2, 2));
    child.CalcParentGObjCs_npol(out, ec_WrapExportType(e_WrapExportVolume), false, tol);
    EXPECT_EQ(tol, 1e-10);
    ASSERT_NE(out.m_obj, nullptr);
    ASSERT_EQ(out.m_obj->WrapPolysM()->m_pols.Length(), 1);
    // A 3 by 4 box has a diagonal of 5, and the tolerance is a ten-thousandth of that, 0.0005.
    parent.m_box = SceneKitBox(V3(0, 0, 0), V3(3, 4, 0));
    child.CalcParentGObjCs_npol(out, ec_WrapExportType(e_WrapExportVolume), false, tol);
    EXPECT_DOUBLE_EQ(tol, 5.0 / 10000.0);
}

/*
 * Checks what a scene node holds while it is in focus. BeginWrapFocus makes a buffer, whose class
 * depends on the node's kind and the scene's focus key, and captures the node's frames and NURBS
 * cache in it; EndWrapFocus drops it again. Both calls also run through the node's children.
 * Whatever the buffer should see, such as kind, key, frames or cache, therefore has to be set
 * before the focus begins.
 */
#include "SceneKit.h"

#include <gtest/gtest.h>

namespace {

class WrapBuff : public ::testing::Test {
protected:
    void SetUp() override { SceneKitRegisterKitClasses(); }
};

// A node of a platform kind (1 to 4) or a NURBS kind, set directly.
KitWrap* WrapBuffKindNode(KitScene& s, int kind) {
    // The cast picks the constructor that takes a Choice pointer, so the node has no object. The
    // raw pointer goes to the caller, who puts it in a unique_ptr or hands it to the scene.
    auto* w = new KitWrap(s, static_cast<Choice*>(nullptr));
    w->m_kind = kind;
    return w;
}

// A NURBS tool class for focus keys.
struct WrapBuffNToolKey {
    static constexpr unsigned long long c_skey = Crc64("NTool");
};
class WrapBuffNTool : public Choice {
    CELL_IDENTITY(WrapBuffNToolKey, "WrapBuffNTool")
    static WrapBuffNTool* Create() { return new WrapBuffNTool(); }
    void BeginFocus() override {}
    void EndFocus() override {}
    void Build() override {}
    char const* ChoiceName() const override { return "NTool"; }
};

} // namespace

TEST_F(WrapBuff, ObjectNodeGetsAPlainBufferWithItsFrames) {
    KitScene s;
    KitGObj g;
    KitWrap w(s, &g);
    w.m_rcs.origin = V3(7, 8, 9);
    w.BeginWrapFocus();
    WrapFocusBuff* fb = w.FocusBuffM();
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->CellSKey(), WrapFocusBuff::c_skey);
    EXPECT_EQ(fb->DownElemDefer(), nullptr);
    EXPECT_EQ(fb->EditGObjDefer(0x04), nullptr);
    EXPECT_EQ(fb->m_placeCs.m_obj->origin, V3(7, 8, 9));
    EXPECT_TRUE(CSys<double>::IsEqual(*fb->m_objCs.m_obj, Wrap::AxisSwapCSys()));
    // A frame changed later leaves the captured one.
    w.m_rcs.origin = V3(0, 0, 0);
    EXPECT_EQ(fb->m_placeCs.m_obj->origin, V3(7, 8, 9));
}

TEST_F(WrapBuff, BufferKindFollowsNodeKindAndFocusKey) {
    // The tool class has to be registered before its key is used for the focus below.
    RegisterCellClass<WrapBuffNTool>();
    KitScene s;
    struct Case {
        int kind;
        unsigned long long buff;
    };
    // Several kinds share a class: 4 and 8 get the NURBS buffer, 7 and 1 the plain one.
    Case const cases[] = {{2, WrapGObjBuff::c_skey},  {4, WrapNurbsBuff::c_skey},
                          {6, WrapVemroBuff::c_skey}, {8, WrapNurbsBuff::c_skey},
                          {7, WrapFocusBuff::c_skey}, {1, WrapFocusBuff::c_skey}};
    for (Case const& k : cases) {
        std::unique_ptr<KitWrap> w(WrapBuffKindNode(s, k.kind));
        w->BeginWrapFocus();
        ASSERT_NE(w->FocusBuffM(), nullptr);
        EXPECT_EQ(w->FocusBuffM()->CellSKey(), k.buff) << k.kind;
    }
    // The focus key outranks the kind: kind 2 got WrapGObjBuff above and gets WrapNurbsBuff under
    // this tool.
    s.FocusM().AllocFocusKey(WrapBuffNTool::c_skey);
    std::unique_ptr<KitWrap> w(WrapBuffKindNode(s, 2));
    w->BeginWrapFocus();
    EXPECT_EQ(w->FocusBuffM()->CellSKey(), WrapNurbsBuff::c_skey);
}

TEST_F(WrapBuff, FocusSpreadsToChildrenAndEndsWithTheParent) {
    KitScene s;
    KitGObj g0, g1, g2;
    KitWrap parent(s, &g0);
    KitWrap child(s, &g1);
    KitWrap grandchild(s, &g2);
    // Parents hold their children by references that do not own them, so a deleted child leaves an
    // empty entry in the list.
    parent.m_children.push_back(SSlave<Wrap>(child));
    child.m_children.push_back(SSlave<Wrap>(grandchild));
    {
        // A child that is gone is skipped.
        auto* gone = new KitWrap(s, static_cast<Choice*>(nullptr));
        parent.m_children.push_back(SSlave<Wrap>(*gone));
        delete gone;
    }
    parent.BeginWrapFocus();
    EXPECT_NE(child.FocusBuffM(), nullptr);
    EXPECT_NE(grandchild.FocusBuffM(), nullptr);
    parent.EndWrapFocus();
    EXPECT_EQ(child.FocusBuffM(), nullptr);
    EXPECT_EQ(grandchild.FocusBuffM(), nullptr);
    // A child in focus on its own loses it with its parent's focus end too.
    child.BeginWrapFocus();
    parent.BeginWrapFocus();
    parent.EndWrapFocus();
    EXPECT_EQ(child.FocusBuffM(), nullptr);
}

TEST_F(WrapBuff, FocusedObjectHoldsItsNodeBufferForTheFocusTime) {
    KitScene s;
    KitGObj g;
    auto* w = new KitWrap(s, &g);
    g.IniScene(SSlave<Scene>(s));
    // The scene's nodes are emptied when a focus begins: the object's node lives outside it.
    std::unique_ptr<KitWrap> own(w);
    s.AllocFocusChoice(SSlave<Choice>(g));
    EXPECT_EQ(g.m_begins, 1);
    EXPECT_NE(w->FocusBuffM(), nullptr);
    EXPECT_TRUE(s.FocusC().IsChoiceObj(*w));
    // The counters show that one focus period calls the object's begin and end exactly once each.
    s.ReleaseFocusChoice();
    EXPECT_EQ(g.m_ends, 1);
    EXPECT_EQ(w->FocusBuffM(), nullptr);
    EXPECT_FALSE(s.FocusC().IsChoiceObj(*w));
}

TEST_F(WrapBuff, NurbsCacheCopyIsIndependent) {
    NurbsCache<double> c;
    c.m_first = 3;
    c.m_stamp = 11;
    c.m_last = 4;
    c.m_model.m_obj = SceneKitTriangles(2);
    c.m_selPnts.ValM().Add(5, 4);
    c.m_selElems.ValM().Add(1, 4);
    std::unique_ptr<NurbsCache<double>> copy(c.Clone());
    EXPECT_EQ(copy->m_first, 3);
    EXPECT_EQ(copy->m_stamp, 11);
    EXPECT_EQ(copy->m_last, 4);
    // Different pointers show that the model was cloned and not shared. The writes to the copy
    // below then have to leave the original's point and selection as they were.
    ASSERT_NE(copy->m_model.m_obj, c.m_model.m_obj);
    ASSERT_EQ(copy->m_model.m_obj->m_elems.Length(), 2);
    EXPECT_EQ(copy->m_selPnts.Val()[0], 5);
    copy->m_model.m_obj->m_points.m_pnts[0].m_pos = V3(100, 0, 0);
    copy->m_selPnts.ValM()[0] = 6;
    EXPECT_EQ(c.m_model.m_obj->m_points.m_pnts[0].m_pos, V3(0, 0, 0));
    EXPECT_EQ(c.m_selPnts.Val()[0], 5);
}

TEST_F(WrapBuff, NurbsBufferCopiesTheCacheAndDrawsItsDownState) {
    KitScene s;
    std::unique_ptr<KitWrap> w(WrapBuffKindNode(s, 8));
    w->BeginWrapFocus();
    // The cast relies on kind 8 giving a WrapNurbsBuff, as BufferKindFollowsNodeKindAndFocusKey
    // checks.
    auto const* nb = static_cast<WrapNurbsBuff const*>(w->FocusBuffM());
    EXPECT_EQ(nb->DownCacheC(), nullptr); // no cache: no down state
    w->EndWrapFocus();

    w->m_nurbsCache.m_obj = new NurbsCache<double>();
    w->m_nurbsCache.m_obj->m_model.m_obj = new Nurbs<double>();
    w->BeginWrapFocus();
    // Fetched anew, because the earlier buffer ended with its focus and the old pointer must not
    // be used.
    nb = static_cast<WrapNurbsBuff const*>(w->FocusBuffM());
    ASSERT_NE(nb->DownCacheC(), nullptr);
    RecordingViewport<double> vp;
    nb->DrawDownStat(vp);
    EXPECT_TRUE(vp.m_calls.empty()); // a model without elements draws nothing
    // The focus end drops the node's cache, so that the next focus reads fresh data.
    w->EndWrapFocus();
    EXPECT_EQ(w->m_nurbsCache.m_obj, nullptr);
}

TEST_F(WrapBuff, GeometrySelectionFollowsTheDownCaches) {
    KitScene s;
    KitWrap* w = WrapBuffKindNode(s, 8);
    // The scene takes the node over here, so the test does not delete it.
    s.AddWrap(w);
    w->m_nurbsCache.m_obj = new NurbsCache<double>();
    // One selected edge and no points or elements: only mode 2 may find something.
    w->m_nurbsCache.m_obj->m_selEdgs.ValM().Add(SurfEtp(), 4);
    w->BeginWrapFocus();
    AllWraps all(s);
    // Modes 3 and 0 come after the hit in mode 2, so they also show that the flag is cleared on
    // each refresh and does not stay set.
    for (int mode : {1, 2, 3, 0}) {
        all.RefreshGeomSelected(mode);
        EXPECT_EQ(all.m_geomSelected, mode == 2) << mode;
    }
}

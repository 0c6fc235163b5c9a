#include <gtest/gtest.h>

#include <algorithm>

#include "NToolKit.h"
#include "ntools/SelTools.h"

namespace {

std::vector<int> Sorted(DynamicArray<int> const& a) {
    std::vector<int> v(a.m_buffer, a.m_buffer + a.Length());
    std::sort(v.begin(), v.end());
    return v;
}

class SelToolsTest : public ::testing::Test {
protected:
    void SetUp() override { NKitRegister(); }
    void TearDown() override { Cell::FreeCellTable(); }
    NKitScene scene;
    NKitWraps All() {
        NKitWraps l;
        for (int i = 0; i < scene.m_wraps.Length(); ++i)
            l.m_list.push_back(SSlave<Wrap>(*scene.m_wraps[i]));
        return l;
    }
    NKitWraps Selected() {
        NKitWraps l;
        for (int i = 0; i < scene.m_wraps.Length(); ++i)
            if (scene.W(i).m_selected) l.m_list.push_back(SSlave<Wrap>(*scene.m_wraps[i]));
        return l;
    }
};

TEST_F(SelToolsTest, TheObjectToolStartsFromTheSelectionAndAllTogglesEverything) {
    scene.Add(NKitBox(), true);
    scene.Add(NKitCurves(), false);
    scene.Add(NKitCurves(), true);
    NKitWraps all = All(), sel = Selected();
    ObjTool tool;
    tool.ReAllocWraps(all, sel);
    ASSERT_EQ(tool.ZoneListCount(), 3);
    EXPECT_TRUE(tool.IsObjZoneCnt(0));
    EXPECT_FALSE(tool.IsObjZoneCnt(1));
    EXPECT_TRUE(tool.IsObjZoneCnt(2));
    // One object unselected: All selects all; then All deselects all.
    tool.AllZones();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tool.IsObjZoneCnt(i)) << i;
    tool.AllZones();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tool.ZonesC(i).Length(), 0) << i;
    tool.InvertZones();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tool.IsObjZoneCnt(i)) << i;
    tool.InvertZones();
    EXPECT_EQ(tool.ZonesC(1).Length(), 0);
    // A group takes one zone only.
    PntPick<double> pick(0);
    e_Bool flag = -1;
    EXPECT_EQ(tool.AddPickToZones(1, pick, flag, 0), 0);
    EXPECT_EQ(tool.AddPickToZones(1, pick, flag, 0), -1);
    EXPECT_EQ(tool.ZonesC(1).Length(), 1);
    // Its buttons: All and Inv only.
    tool.AllocSelBut();
    ButGroup<double>* g = tool.ButScrM().m_bottom.GetObj();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Length(), 2);
    EXPECT_STREQ((*g)[0]->Name(), "All");
    EXPECT_STREQ((*g)[1]->Name(), "Inv");
    EXPECT_EQ(tool.PickMask(), f_SnapMask(0x1000));
}

TEST_F(SelToolsTest, ElementZonesAddRemoveInvertAndCountAsTheEditSetsReadThem) {
    NKitModel b;
    for (int k = 0; k < 5; ++k) b.Tri(b.P(k, 0), b.P(k + 0.5, 0), b.P(k, 0.5));
    NKitWrap& w = scene.Add(b.Done());
    w.Cache().m_selElems.ValM().Add(1, 4);
    w.Cache().m_selElems.ValM().Add(3, 4);
    NKitWraps sel = Selected();
    ElemTool tool;
    tool.ReAllocWraps(sel);
    ASSERT_EQ(tool.ZoneListCount(), 1);
    ASSERT_TRUE(tool.IsElemZoneCnt(0));
    auto& z = static_cast<ElemZone&>(*tool.ZonesM(0)[0]);
    EXPECT_EQ(Sorted(z.List()), (std::vector<int>{1, 3}));
    CurPick<double> p3(3, 0, -1, 0.5), p4(4, 0, -1, 0.5);
    e_Bool flag = -1;
    EXPECT_EQ(z.AddPick(p3), -1); // listed already
    EXPECT_EQ(z.CalcPickUsability(p3, flag), e_PickUseHeld);
    EXPECT_EQ(z.CalcPickUsability(p4, flag), e_PickUseNone);
    EXPECT_EQ(z.AddPick(p4), 2);
    EXPECT_EQ(z.RemPick(p4), 2);
    EXPECT_EQ(z.RemPick(p4), -1);
    tool.InvertZones();
    EXPECT_EQ(Sorted(z.List()), (std::vector<int>{0, 2, 4}));
    // Two zones in a group: not a selection the edit sets read.
    EXPECT_EQ(tool.AddPickToZones(0, p3, flag, 0), 0); // the first zone takes it
    auto* second = new ElemZone(tool, 0, false);
    CurPick<double> p1(1, 0, -1, 0.5);
    second->AddPick(p1);
    tool.AddZone(0, second);
    EXPECT_FALSE(tool.IsElemZoneCnt(0));
    ElemZone single(tool, 0, false);
    CurPick<double> p0(0, 0, -1, 0.5);
    single.AddPick(p0);
    EXPECT_EQ(single.RemPick(p0), 0); // emptied: the tool deletes it
}

TEST_F(SelToolsTest, PointZonesGrowShrinkAndConnectAlongCurves) {
    // An open curve 0-1-2-3, a triangle over points 4-6 and a closed curve 7-8-9.
    NKitModel b;
    int const p0 = b.P(0, 0), p1 = b.P(1, 0), p2 = b.P(2, 0), p3 = b.P(3, 0);
    b.Line({p0, p1, p2, p3});
    int const t0 = b.P(5, 5), t1 = b.P(6, 5), t2 = b.P(5, 6);
    b.Tri(t0, t1, t2);
    int const c0 = b.P(0, 9), c1 = b.P(1, 9), c2 = b.P(0, 10);
    b.Line({c0, c1, c2}, true);
    NKitWrap& w = scene.Add(b.Done());
    NKitWraps sel = Selected();
    PntTool tool;
    tool.ReAllocWraps(sel);
    auto& z = static_cast<PntZone&>(*tool.ZonesM(0)[0]);
    struct Case {
        std::vector<int> start;
        int op; // 0 grow, 1 shrink, 2 connect
        std::vector<int> want;
    };
    std::vector<Case> const cases = {
        {{p1}, 0, {p0, p1, p2}},
        {{p1, p2}, 1, {}},
        {{p0, p1}, 1, {}}, // the open end and the border point
        {{p0, p1, p2}, 1, {p1}},
        {{t0}, 0, {t0}},         // surfaces do not grow
        {{t0}, 1, {t0}},         // nor shrink
        {{t0}, 2, {t0, t1, t2}}, // connect follows every kind
        {{p2}, 2, {p0, p1, p2, p3}},
        {{c0, c1, c2}, 1, {c0, c1, c2}}, // a closed curve has no end
        {{c1}, 0, {c0, c1, c2}},
    };
    for (Case const& c : cases) {
        DynamicArray<int>& l = z.ListM();
        l.Reset();
        for (int p : c.start) l.Add(p, 4);
        if (c.op == 0) z.Grow();
        if (c.op == 1) z.Shrink();
        if (c.op == 2) z.Connect();
        std::vector<int> want = c.want;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Sorted(z.List()), want) << c.op << " from " << c.start.size();
    }
    // Picks: a model point by its index, a control point along a curve by its reference.
    z.ListM().Reset();
    PntPick<double> mp(p3);
    CurPick<double> cp(0, 1, 1, 0.0); // curve 0, segment 1, its second point: p2
    EXPECT_EQ(z.AddPick(mp), 0);
    EXPECT_EQ(z.AddPick(cp), 1);
    EXPECT_EQ(Sorted(z.List()), (std::vector<int>{p2, p3}));
    CurPick<double> none(0, 1, -1, 0.5); // a point on the curve between its control points
    EXPECT_EQ(z.AddPick(none), -1);
    EXPECT_EQ(z.RemPick(none), -1);
    EXPECT_EQ(tool.PickMask(), f_SnapMask(0x18000));
    // The initial selection comes from the node.
    w.Cache().m_selPnts.ValM().Add(t1, 1);
    tool.ReAllocWraps(sel);
    EXPECT_TRUE(tool.IsPntZoneCnt(0));
    // Without nodes the edits change nothing.
    PntTool lone;
    PntZone free(lone, 0, true);
    free.ListM().Add(p1, 1);
    free.Grow();
    free.Invert();
    EXPECT_EQ(Sorted(free.List()), (std::vector<int>{p1}));
}

TEST_F(SelToolsTest, ANodeWithoutANurbsObjectGivesAnEmptyZone) {
    NKitWrap& w = scene.Add(NKitCurves());
    w.Cache().m_selElems.ValM().Add(0, 1);
    w.m_valid = false;
    NKitWraps sel;
    sel.m_list.push_back(SSlave<Wrap>(static_cast<Wrap&>(w)));
    ElemTool tool;
    tool.ReAllocWraps(sel);
    EXPECT_FALSE(tool.IsElemZoneCnt(0));
    tool.InvertZones();
    ASSERT_NE(tool.ZoneElems(0), nullptr);
    EXPECT_EQ(tool.ZoneElems(0)->Val().Length(), 0);
}

} // namespace

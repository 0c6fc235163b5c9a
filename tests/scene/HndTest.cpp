// Handles: finding the handle under the cursor in top, side and perspective views, pressing
// and dragging, drawing the handle and its value label.

#include "HndKit.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/SceneCells.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The work plane z = 0, made for the top view.
Ucs& HndTopUcs(Ucs& ucs) {
    ucs.Set(2, CSys<double>(HV3(1, 0, 0), HV3(0, 1, 0), HV3(0, 0, 1), HV3(0, 0, 0)));
    return ucs;
}

enum HndView { e_HndTop, e_HndSide, e_HndPersp };

// The cursor over p: a top view (along -Z), a side view (along -Y) or a perspective view from
// above and aside.
void HndAim(HndEvent& ev, HndView view, HV3 const& p) {
    switch (view) {
    case e_HndTop:
        ev.SetOrtho(2, p);
        break;
    case e_HndSide:
        ev.SetOrtho(1, p);
        break;
    case e_HndPersp:
        ev.SetPersp(HV3(3, -4, 12), HV3(-0.2, 0.3, -1), p);
        break;
    }
}

} // namespace

// ---- Hit on a grip
// -------------------------------------------------------------------------------

TEST(Hnd, OverlappingHandlesGoToTheHigherPriorityInEveryView) {
    for (HndView view : {e_HndTop, e_HndSide, e_HndPersp}) {
        for (bool highFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "view " << view << " high first " << highFirst);
            Hnd low(HV3(1, 1, 0), 0);
            Hnd high(HV3(1.1, 1, 0), 1);
            Container<SSlave<Hnd>> list;
            HndListAdd(list, highFirst ? &high : &low);
            HndListAdd(list, highFirst ? &low : &high);
            HndEvent ev;
            HndAim(ev, view, HV3(1.05, 1, 0));
            Ucs ucs;
            EXPECT_EQ(Hnd::CalcSnapToHnd(list, ev, e_AlignOther).GetObj(), &high);
            EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, HndTopUcs(ucs)).GetObj(), &high);
        }
    }
}

TEST(Hnd, AxisViewGripIsAClosedSquarePerspectiveGripAnOpenDisc) {
    // Pixel size 0.25: the grip reaches exactly 3.75.
    HndEvent ev(0.25);
    double const g = 15 * 0.25;
    Container<SSlave<Hnd>> list;
    Hnd edge(HV3(g, -g, 5), 0); // a corner of the square; the depth does not count
    HndListAdd(list, &edge);
    ev.SetOrtho(2, HV3(0, 0, 0));
    EXPECT_EQ(Hnd::CalcSnapToHnd(list, ev, e_AlignTop).GetObj(), &edge);
    edge.m_pos.x = std::nextafter(g, 10.0);
    EXPECT_EQ(Hnd::CalcSnapToHnd(list, ev, e_AlignTop).GetObj(), nullptr);

    // A side view along -Y sees X and Z.
    edge.m_pos = HV3(g, 40, -g);
    ev.SetOrtho(1, HV3(0, 0, 0));
    EXPECT_EQ(Hnd::CalcSnapToHnd(list, ev, e_AlignSide).GetObj(), &edge);
    edge.m_pos.z = std::nextafter(-g, -10.0);
    EXPECT_EQ(Hnd::CalcSnapToHnd(list, ev, e_AlignSide).GetObj(), nullptr);

    // A perspective view looking straight down: the grip plane is z = 0 and the cursor is
    // over the origin.
    ev.SetPersp(HV3(0, 0, 10), HV3(0, 0, -1), HV3(0, 0, 0));
    edge.m_pos = HV3(g, 0, 0);
    EXPECT_EQ(Hnd::CalcSnapToHnd(list, ev, e_AlignOther).GetObj(), nullptr);
    edge.m_pos = HV3(std::nextafter(g, 0.0), 0, 0);
    EXPECT_EQ(Hnd::CalcSnapToHnd(list, ev, e_AlignOther).GetObj(), &edge);
    edge.m_pos = HV3(0, 3.0, 0);
    EXPECT_EQ(Hnd::CalcSnapToHnd(list, ev, e_AlignOther).GetObj(), &edge);
}

TEST(Hnd, DisabledAndDeletedHandlesAreNeverFound) {
    Container<SSlave<Hnd>> list;
    HndListAdd(list, nullptr);
    auto gone = std::make_unique<HndNearable>(HV3(0, 0, 0));
    HndListAdd(list, gone.get());
    gone.reset();
    HndNearable off(HV3(0, 0, 0));
    off.Disable();
    HndListAdd(list, &off);
    Ucs ucs;
    for (HndView view : {e_HndTop, e_HndSide, e_HndPersp}) {
        HndEvent ev;
        HndAim(ev, view, HV3(0, 0, 0));
        EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, HndTopUcs(ucs)).GetObj(), nullptr);
    }
    // Enabled again, it is found on its grip and as the nearest handle.
    off.Enable();
    HndEvent ev;
    EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, HndTopUcs(ucs)).GetObj(), &off);
    ev.SetOrtho(2, HV3(50, 50, 0));
    EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, HndTopUcs(ucs)).GetObj(), &off);
}

// ---- Nearest handle
// ------------------------------------------------------------------------------

TEST(Hnd, FarCursorTakesTheNearestHandleThatIsNotGripOnly) {
    Ucs ucs;
    HndTopUcs(ucs);
    for (HndView view : {e_HndTop, e_HndSide, e_HndPersp}) {
        SCOPED_TRACE(testing::Message() << "view " << view);
        HndNearable nearH(HV3(10, 0, 0));
        HndNearable farH(HV3(40, 0, 3));
        Hnd gripOnly(HV3(12, 0, 0));
        Container<SSlave<Hnd>> list;
        HndListAdd(list, &farH);
        HndListAdd(list, &gripOnly);
        HndListAdd(list, &nearH);
        HndEvent ev;
        HndAim(ev, view, HV3(0, 0, view == e_HndSide ? 0.5 : 0.0));
        e_Alignment const al = CalcHndAlignment(ev.VptC(), ucs.m_cs);
        EXPECT_EQ(al, view == e_HndTop    ? e_AlignTop
                      : view == e_HndSide ? e_AlignSide
                                          : e_AlignOther);
        // In a side view the distance is the height above the work plane: the lower handle.
        Hnd* const want = view == e_HndSide ? static_cast<Hnd*>(&nearH) : &nearH;
        EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, ucs).GetObj(), want);

        // Only grip-only handles, none under the cursor: nothing.
        Container<SSlave<Hnd>> grips;
        HndListAdd(grips, &gripOnly);
        EXPECT_EQ(Hnd::CalcSnapHnd(grips, ev, ucs).GetObj(), nullptr);
    }
}

TEST(Hnd, SideViewMeasuresTheHeightAboveTheWorkPlane) {
    Ucs ucs;
    HndTopUcs(ucs);
    HndNearable low(HV3(100, 0, 1));
    HndNearable high(HV3(0.5, 0, 4));
    Container<SSlave<Hnd>> list;
    HndListAdd(list, &high);
    HndListAdd(list, &low);
    HndEvent ev;
    ev.SetOrtho(1, HV3(0, 0, 0.5)); // side view, the cursor half a unit above the plane
    EXPECT_EQ(Hnd::CalcSnapToNearest(list, ev, e_AlignSide, ucs).GetObj(), &low);
    // A plane without normal gives every handle distance 0: the priority, then the list order.
    ucs.m_cs.k = HV3(0, 0, 0);
    EXPECT_EQ(Hnd::CalcSnapToNearest(list, ev, e_AlignSide, ucs).GetObj(), &high);
    low.m_priority = 3;
    EXPECT_EQ(Hnd::CalcSnapToNearest(list, ev, e_AlignSide, ucs).GetObj(), &low);
}

TEST(Hnd, OnlyExactTiesOfDistanceGoToThePriority) {
    Ucs ucs;
    HndTopUcs(ucs);
    HndEvent ev;
    ev.SetOrtho(2, HV3(0, 0, 0));
    HndNearable a(HV3(20, 0, 0), 0);
    HndNearable b(HV3(0, 20, 0), 0);
    Container<SSlave<Hnd>> list;
    HndListAdd(list, &a);
    HndListAdd(list, &b);
    // Equal distance, equal priority: the earlier.
    EXPECT_EQ(Hnd::CalcSnapToNearest(list, ev, e_AlignTop, ucs).GetObj(), &a);
    // Equal distance: the higher priority.
    b.m_priority = 2;
    EXPECT_EQ(Hnd::CalcSnapToNearest(list, ev, e_AlignTop, ucs).GetObj(), &b);
    // The higher priority a last bit farther away loses.
    b.m_pos.y = std::nextafter(20.0, 30.0);
    EXPECT_EQ(Hnd::CalcSnapToNearest(list, ev, e_AlignTop, ucs).GetObj(), &a);
}

TEST(Hnd, WorkPlaneHandlesMeasureOnTheWorkPlane) {
    // A raised work plane z = 2 seen in perspective: the distance of a work-plane handle is
    // taken where the ray meets the plane, not from the ray.
    Ucs ucs;
    ucs.Set(-1, CSys<double>(HV3(1, 0, 0), HV3(0, 1, 0), HV3(0, 0, 1), HV3(0, 0, 2)));
    HndEvent ev;
    ev.SetPersp(HV3(0, -10, 10), HV3(0, 1, -1), HV3(0, 0, 2));
    CsHnd onPlane(HV3(0.5, 0, 2));
    HndNearable onRay(ev.EventRay().origin + ev.EventRay().direction * 3.0 + HV3(0.4, 0, 0));
    onPlane.m_priority = 0;
    Container<SSlave<Hnd>> list;
    HndListAdd(list, &onRay);
    HndListAdd(list, &onPlane);
    // onRay lies 0.4 from the ray, onPlane 0.5 from the ray's crossing with the plane.
    EXPECT_EQ(Hnd::CalcSnapToNearest(list, ev, e_AlignOther, ucs).GetObj(), &onRay);
    onPlane.m_pos.x = 0.3;
    EXPECT_EQ(Hnd::CalcSnapToNearest(list, ev, e_AlignOther, ucs).GetObj(), &onPlane);
    // In a side view of the plane construction-system handles are disabled.
    EXPECT_TRUE(onPlane.IsDisabledVpt(e_AlignSide));
    EXPECT_FALSE(onPlane.IsDisabledVpt(e_AlignTop));
}

TEST(Hnd, AlignmentFollowsTheAngleBetweenViewAxisAndPlaneNormal) {
    HndEvent ev;
    CSys<double> cs(HV3(1, 0, 0), HV3(0, 1, 0), HV3(0, 0, 1), HV3(0, 0, 0));
    ev.SetOrtho(5, HV3(0, 0, 0)); // along +Z, from below
    EXPECT_EQ(CalcHndAlignment(ev.VptC(), cs), e_AlignTop);
    ev.SetOrtho(0, HV3(0, 0, 0));
    EXPECT_EQ(CalcHndAlignment(ev.VptC(), cs), e_AlignSide);
    // Tilted by 0.0009 rad: still top; by 0.0011: free.
    cs.k = HV3(std::sin(0.0009), 0, std::cos(0.0009));
    ev.SetOrtho(2, HV3(0, 0, 0));
    EXPECT_EQ(CalcHndAlignment(ev.VptC(), cs), e_AlignTop);
    ev.SetOrtho(0, HV3(0, 0, 0));
    EXPECT_EQ(CalcHndAlignment(ev.VptC(), cs), e_AlignSide);
    cs.k = HV3(std::sin(0.0011), 0, std::cos(0.0011));
    ev.SetOrtho(2, HV3(0, 0, 0));
    EXPECT_EQ(CalcHndAlignment(ev.VptC(), cs), e_AlignOther);
    ev.SetPersp(HV3(0, 0, 10), HV3(0, 0, -1), HV3(0, 0, 0));
    EXPECT_EQ(CalcHndAlignment(ev.VptC(), CSys<double>()), e_AlignOther);
    EXPECT_EQ(CalcHndAlignment(nullptr, cs), e_AlignOther);
}

// ---- Press and drag
// ------------------------------------------------------------------------------

TEST(Hnd, DragFollowsTheSnappedPointKeepingTheDepthOfAnAxisView) {
    Hnd h(HV3(1, 2, 3));
    h.Disable();
    HndEvent ev;
    ev.SetOrtho(2, HV3(1, 2, 0));
    h.DownHnd();
    ev.SetOrtho(2, HV3(5, -1, 0));
    h.MoveHnd(ev);
    EXPECT_EQ(h.m_pos, HV3(5, -1, 3)); // the depth along Z stays
    EXPECT_EQ(h.m_down, HV3(1, 2, 3)); // the press position does not move
    EXPECT_TRUE(h.IsEnabled());

    ev.SetOrtho(1, HV3(7, 0, 8)); // side view along -Y
    h.MoveHnd(ev);
    EXPECT_EQ(h.m_pos, HV3(7, -1, 8));

    ev.SetPersp(HV3(0, -10, 10), HV3(0, 1, -1), HV3(2, 2, 2));
    h.MoveHnd(ev);
    EXPECT_EQ(h.m_pos, HV3(2, 2, 2));
    h.DownHnd();
    EXPECT_EQ(h.m_down, HV3(2, 2, 2));
}

TEST(Hnd, CopyPosResetAndNormal) {
    Hnd a(HV3(1, 2, 3));
    EXPECT_EQ(a.CalcNorm(), HV3(0, 0, 0));
    a.SetPick(new GeomEventPick<double>(nullptr, f_SnapNone, HV3(1, 2, 3), HV3(0, 1, 0), 0, 0, 0));
    EXPECT_EQ(a.CalcNorm(), HV3(0, 1, 0));
    a.m_down = HV3(4, 5, 6);
    Hnd b(HV3(9, 9, 9));
    b.SetPick(new GeomEventPick<double>(nullptr, f_SnapNone, HV3(0, 0, 0), HV3(1, 0, 0), 0, 0, 0));
    b.CopyPos(a);
    EXPECT_EQ(b.m_pos, HV3(1, 2, 3));
    EXPECT_EQ(b.m_down, HV3(4, 5, 6));
    ASSERT_NE(b.PickC(), nullptr);
    EXPECT_NE(b.PickC(), a.PickC()); // a copy, not a share
    EXPECT_EQ(b.CalcNorm(), HV3(0, 1, 0));
    Hnd none;
    b.CopyPos(none);
    EXPECT_EQ(b.PickC(), nullptr);

    a.Disable();
    a.SetInvisible(true);
    a.SetConstr(new Constr());
    a.Reset();
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_FALSE(a.IsInvisible());
    EXPECT_EQ(a.PickC(), nullptr);
    EXPECT_EQ(a.ConstrC(), nullptr);

    // A work-plane handle's normal is its plane's.
    Ucs ucs;
    ucs.Set(-1, CSys<double>(HV3(1, 0, 0), HV3(0, 0, 1), HV3(0, -1, 0), HV3(0, 0, 0)));
    CsHnd cs(HV3(0, 0, 0));
    cs.SetWorkUcs(&ucs);
    EXPECT_EQ(cs.CalcNorm(), HV3(0, -1, 0));
}

TEST(Hnd, ReferencesReadEmptyOnceTheHandleIsGone) {
    SSlave<Hnd> ref;
    {
        Hnd h(HV3(0, 0, 0));
        h.SetConstr(new Constr());
        ref = &h;
        EXPECT_EQ(ref.GetObj(), &h);
    }
    EXPECT_EQ(ref.GetObj(), nullptr);
}

// ---- Drawing
// -------------------------------------------------------------------------------------

TEST(Hnd, DrawsAPointWhenEnabledAndVisible) {
    HndEvent ev;
    Hnd h(HV3(1, 2, 3));
    h.Draw(ev.m_vp);
    auto pnts = ev.m_vp.CallsOf(HndRecVp::Pnt);
    ASSERT_EQ(pnts.size(), 1u);
    EXPECT_EQ(pnts[0].a, HV3(1, 2, 3));
    EXPECT_EQ(pnts[0].size, e_BrushMedium);
    EXPECT_EQ(pnts[0].col, e_ColTool);
    ev.m_vp.m_calls.clear();
    h.SetInvisible(true);
    h.Draw(ev.m_vp);
    h.SetInvisible(false);
    h.Disable();
    h.Draw(ev.m_vp);
    EXPECT_TRUE(ev.m_vp.m_calls.empty());
}

namespace {

// The registry and an options tree for the label and rounding tests.
class HndOptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterOptionSetCells();
        RegisterSceneCells();
        g_opt.m_obj = new Opt();
    }
    void TearDown() override {
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
    SnapOpt& Snap() { return *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    void SetSnapInt(int tag, int v) { *Snap().TagM(tag).IntDirt() = v; }
};

// A tool with a distance tag and a value-type tag.
class HndValTool : public HCell {
public:
    HndValTool(double v, int type, int adjust = 0, int range = 0) {
        AddTag("Dist", new DistCell(v));
        AddTag("ValType", new ValType());
        Type().Set(type, adjust, range);
    }
    Tag& ValTag() { return static_cast<Tag&>(TagM(0)); }
    Tag& TypeTag() { return static_cast<Tag&>(TagM(1)); }
    ValType& Type() { return *static_cast<ValType*>(TagM(1).GetM()); }
    double Val() const { return static_cast<DblCell const*>(TagC(0).Get())->Val(); }
};

std::string HndOnlyText(RecordingViewport<double, Viewport> const& vp) {
    EXPECT_EQ(vp.m_calls.size(), 1u);
    return vp.m_calls.empty() ? std::string("<none>") : vp.m_calls[0].text;
}

} // namespace

TEST_F(HndOptTest, ValueLabelsByType) {
    HndEvent ev;
    auto& vp = ev.m_vp;
    {
        HndValTool tool(-2.5, ValType::e_KindWeight);
        Hnd h(HV3(1, 0, 0), tool.ValTag(), tool.TypeTag());
        SetSnapInt(SnapOpt::e_DeltaWeightPrec, 2);
        h.DrawValue(vp);
        EXPECT_EQ(HndOnlyText(vp), "2.50");
        EXPECT_EQ(vp.m_calls[0].kind, HndRecVp::TextRight);
        EXPECT_EQ(vp.m_calls[0].px, 30);
        EXPECT_EQ(vp.m_calls[0].a, HV3(1, 0, 0));
    }
    vp.m_calls.clear();
    {
        HndValTool tool(std::numbers::pi / 4.0, ValType::e_KindAngle);
        Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
        SetSnapInt(SnapOpt::e_DeltaAnglePrec, 0);
        h.DrawValue(vp);
        EXPECT_EQ(HndOnlyText(vp), "45 deg");
        // Drawn 10 pixels above the handle (the recorder keeps the raised text as a host does).
        EXPECT_EQ(vp.m_calls[0].kind, HndRecVp::TextUp);
        EXPECT_EQ(vp.m_calls[0].px, 10);
        EXPECT_NEAR(vp.m_calls[0].a.Length(), 0.0, 1e-12);
        // A precision the options could hold but no double can show is bounded.
        vp.m_calls.clear();
        SetSnapInt(SnapOpt::e_DeltaAnglePrec, 100000);
        h.DrawValue(vp);
        EXPECT_EQ(HndOnlyText(vp), "45.00000000000000000 deg");
    }
    vp.m_calls.clear();
    {
        // A distance: the global units' text (automatic metric, 2 digits, without a
        // formatter installed the plain number).
        HndValTool tool(1.5, ValType::e_KindDist);
        Hnd h(HV3(0, 0, 0), tool.ValTag(), tool.TypeTag());
        h.DrawValue(vp);
        EXPECT_FALSE(HndOnlyText(vp).empty());
        EXPECT_NE(HndOnlyText(vp).find("1.5"), std::string::npos);
        // An invisible or disabled handle, or a type that is not labelled: nothing.
        vp.m_calls.clear();
        h.SetInvisible(true);
        h.DrawValue(vp);
        h.SetInvisible(false);
        tool.Type().Set(-1, 0, 0);
        h.DrawValue(vp);
        EXPECT_TRUE(vp.m_calls.empty());
    }
    // A handle whose tool is gone draws nothing and does not crash.
    Hnd orphan;
    {
        HndValTool tool(3.0, ValType::e_KindDist);
        orphan.m_val.SetValSL(SSlave<Tag>(tool.ValTag()));
    }
    orphan.DrawValue(vp);
    orphan.DownHnd();
    EXPECT_FALSE(orphan.AdjustValue(ev));
    EXPECT_TRUE(vp.m_calls.empty());
}

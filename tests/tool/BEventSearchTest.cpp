// The event's constrained, edge and work-plane searches: the plain work-plane and grid points,
// a dragged handle's constraint ray with and without the grid, a work plane seen edge-on, and
// the points derived from edge and face candidates on a polygon object (ruler divisions, also
// for a huge division count, perpendicular feet, centres, constraint-ray crossings, grid moves
// and intersections), in the orthographic views and in perspective.
// Also the values the snap options scale: lengths rounded to the legacy grid, drag deltas and
// the selection and snap radii in pixels.

#include "../scene/SceneKit.h"
#include "BEventKit.h"

#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "geom/elem/PolPick.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionCells.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"
#include "scene/SceneCells.h"
#include "scene/Ucs.h"
#include "sys/VirtualGate.h"
#include "tool/ConstrKinds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

double const c_bes_big = std::numeric_limits<double>::max();

class BEventSearch : public ::testing::Test {
protected:
    void SetUp() override {
        SceneKitRegisterKitClasses();
        RegisterOptionCells();
        g_opt.ResetObj();
        g_opt.m_obj = new Opt();
        // Made in perspective: no view's axis tables apply to it.
        m_ucs.Set(6, CSys<double>(EV3(1, 0, 0), EV3(0, 1, 0), EV3(0, 0, 1), EV3(0, 0, 0)));
    }
    void TearDown() override { g_opt.ResetObj(); }

    SnapOpt& Snap() { return *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    void Set(int tag, int v) { *Snap().TagM(tag).IntDirt() = v; }
    void SetGridUnit(double g) {
        static_cast<DistCell*>(Snap().TagM(SnapOpt::e_GridUnit).GetDirt())->Ini(g);
    }

    Ucs m_ucs; // the ground plane z = 0, its x and y the plane's
};

// A polygon object on a node: the square (0, 0)-(2, 0)-(2, 2)-(0, 2) in z = 0, polygon 0, and
// the square (1, -1)-(1, 1)-(3, 1)-(3, -1)... crossing the first one's bottom edge, polygon 1.
struct BesNode {
    KitScene s;
    KitGObj obj;
    KitWrap node{s, &obj};
    BesNode() {
        Points<double>& p = obj.m_polys.m_pnts;
        for (EV3 const& v : {EV3(0, 0, 0), EV3(2, 0, 0), EV3(2, 2, 0), EV3(0, 2, 0), EV3(1, -1, 0),
                             EV3(1, 1, 0), EV3(3, 1, 0), EV3(3, -1, 0)})
            p.AddPoint(v, 8);
        obj.AddPolIdx({0, 1, 2, 3});
        obj.AddPolIdx({4, 5, 6, 7});
        node.m_box = SceneKitBox(EV3(0, -1, 0), EV3(3, 2, 0));
        node.SnapBuffDefer();
    }
    // A pick on an edge (at parameter t) or on the face of a polygon, in world coordinates.
    WrapPick* Pick(int pol, int edg, double t) {
        double const tt = edg < 0 ? c_bes_big : t;
        auto* wp = new WrapPick(PolPick<double>(pol, edg < 0 ? -1 : 0, edg, -1, tt,
                                                EV3(c_bes_big, c_bes_big, c_bes_big)),
                                SSlave<Wrap>(node));
        wp->m_cs.m_obj = new CSys<double>(EV3(1, 0, 0), EV3(0, 1, 0), EV3(0, 0, 1), EV3(0, 0, 0));
        return wp;
    }
};

constexpr f_SnapMask BesKind(unsigned k) {
    return static_cast<f_SnapMask>(k);
}

// The candidates of the event of one kind.
std::vector<WrapEventPick const*> BesOfKind(BEvent const& ev, unsigned kind) {
    std::vector<WrapEventPick const*> out;
    for (int j = 0; j < ev.CandCount(); ++j)
        if (unsigned(ev.Cand(j)->m_kind) == kind) out.push_back(ev.Cand(j));
    return out;
}

} // namespace

// ---- Work-plane point
// ----------------------------------------------------------------------------

TEST_F(BEventSearch, TheWorkPlanePointComesOnlyWhenNothingElseWasFound) {
    for (EvView const& view : c_ev_views) {
        EvKit k(view.axis, 0.01);
        CSys<double> const plane = EvKit::FacePlane(view.axis);
        Ucs ucs;
        ucs.Set(view.axis, plane);
        EV3 at;
        plane.CalcPntCsToWorld(at, 0.37, 0.81, 0.0);
        k.Place(at + k.Dir(at) * -3.0); // the cursor's ray passes through at
        // Without a snap frame nothing is added.
        k.m_ev.AllocSnapUcs(ucs);
        EXPECT_EQ(k.m_ev.CandCount(), 0) << view.name;
        k.m_ev.AllocSnapConstrain(SSlave<Hnd>(), ucs);
        ASSERT_NE(k.m_ev.m_snapCs, nullptr);
        k.m_ev.AllocSnapUcs(ucs);
        ASSERT_EQ(k.m_ev.CandCount(), 1) << view.name;
        EXPECT_EQ(unsigned(k.m_ev.Cand(0)->m_kind), 0x2u);
        EXPECT_NEAR(k.m_ev.Cand(0)->m_pnt.Dist(at), 0.0, 1e-9) << view.name;
        EXPECT_EQ(k.m_ev.Cand(0)->m_norm, plane.k);
        // Any candidate keeps it away.
        k.m_ev.AllocSnapUcs(ucs);
        EXPECT_EQ(k.m_ev.CandCount(), 1);
        // With the grid the grid point under the cursor, with its indexes.
        Set(SnapOpt::e_Grid, 1);
        SetGridUnit(0.25);
        k.m_ev.ResetSnap();
        k.m_ev.AllocSnapConstrain(SSlave<Hnd>(), ucs);
        k.m_ev.AllocSnapUcs(ucs);
        ASSERT_EQ(k.m_ev.CandCount(), 1);
        EXPECT_EQ(unsigned(k.m_ev.Cand(0)->m_kind), 0x6u);
        EV3 g;
        plane.CalcPntCsToWorld(g, 0.25, 0.75, 0.0);
        EXPECT_NEAR(k.m_ev.Cand(0)->m_pnt.Dist(g), 0.0, 1e-9) << view.name;
        EXPECT_EQ(k.m_ev.m_gridI[0], 1);
        EXPECT_EQ(k.m_ev.m_gridI[1], 3);
        Set(SnapOpt::e_Grid, 0);
    }
}

TEST_F(BEventSearch, ATinyGridStepDoesNotOverflowTheGridIndexes) {
    EvKit k(2, 0.01);
    Set(SnapOpt::e_Grid, 1);
    SetGridUnit(1e-300);
    k.Place(EV3(5e8, -5e8, 0));
    k.m_ev.AllocSnapConstrain(SSlave<Hnd>(), m_ucs);
    k.m_ev.AllocSnapUcs(m_ucs);
    ASSERT_EQ(k.m_ev.CandCount(), 1);
    EXPECT_NEAR(k.m_ev.Cand(0)->m_pnt.Dist(EV3(5e8, -5e8, 0)), 0.0, 1e-6);
    EXPECT_EQ(k.m_ev.m_gridI[0], INT_MAX);
    EXPECT_EQ(k.m_ev.m_gridI[1], INT_MIN);
}

// ---- Constrained search
// ----------------------------------------------------------------------------

TEST_F(BEventSearch, AWorkPlaneHandleSeenEdgeOnGetsNoConstraintOrGrid) {
    EvKit k(0, 0.01); // the side view looks along the ground
    Set(SnapOpt::e_Grid, 1);
    CsHnd h(EV3(0, 0, 0));
    h.SetWorkUcs(&m_ucs);
    auto* rc = new RayConstr();
    rc->m_ray = BRay<double>(EV3(0, 0, 0), EV3(0, 1, 0));
    h.SetConstr(rc);
    k.Place(EV3(0, 0.5, 0));
    k.m_ev.m_flags = BEvent::f_Ctrl;
    k.m_ev.AllocSnapConstrain(SSlave<Hnd>(&h), m_ucs);
    EXPECT_EQ(k.m_ev.m_snapCs, nullptr);
    EXPECT_EQ(k.m_ev.CandCount(), 0);
    EXPECT_EQ(k.m_ev.m_snapRay[0], nullptr);
    EXPECT_EQ(k.m_ev.m_snapRay[1], nullptr);
}

TEST_F(BEventSearch, AConstraintRayGivesItsPointNearestTheCursorRay) {
    for (EvView const& view : c_ev_views) {
        EvKit k(view.axis, 0.1);
        CSys<double> const plane = EvKit::FacePlane(view.axis);
        Ucs ucs;
        ucs.Set(view.axis, plane);
        CsHnd h(EV3(0, 0, 0));
        h.SetWorkUcs(&ucs);
        auto* rc = new RayConstr();
        rc->m_ray = BRay<double>(EV3(0, 0, 0), (plane.i + plane.j * 0.25).Unit());
        h.SetConstr(rc);
        EV3 const on = (plane.i + plane.j * 0.25) * 2.0;
        k.Place(on + plane.j * 0.1);
        // Only with the constraint switch: Ctrl while "AngleCtrl" is off.
        k.m_ev.AllocSnapConstrain(SSlave<Hnd>(&h), ucs);
        EXPECT_EQ(k.m_ev.CandCount(), 0) << view.name;
        k.m_ev.ResetSnap();
        k.m_ev.m_flags = BEvent::f_Ctrl;
        k.m_ev.AllocSnapConstrain(SSlave<Hnd>(&h), ucs);
        auto const c = BesOfKind(k.m_ev, 0x800000);
        ASSERT_EQ(c.size(), 1u) << view.name;
        // On the constraint line, and the nearest such point to the cursor's ray.
        EXPECT_NEAR(rc->m_ray.Dist(c[0]->m_pnt), 0.0, 1e-9);
        double const t = rc->m_ray.ProjectRayToRay(k.m_ev.EventRay());
        EXPECT_NEAR(c[0]->m_pnt.Dist(rc->m_ray.origin + rc->m_ray.direction * t), 0.0, 1e-9);
        ASSERT_NE(k.m_ev.m_snapRay[0], nullptr);
        EXPECT_EQ(k.m_ev.m_guideRays.size(), 1u);
        k.m_ev.AllocSnapOut();
        EXPECT_EQ(k.m_ev.ChosenPick(), c[0]);
        // The same handle with the plane seen edge-on (a view along the plane's i axis) gets
        // nothing at all.
        if (view.axis >= 0 && view.axis <= 2) {
            EvKit side((view.axis + 1) % 3, 0.1);
            if (CalcHndAlignment(&side.m_vp, plane) == e_AlignSide) {
                side.m_ev.m_flags = BEvent::f_Ctrl;
                side.Place(on);
                side.m_ev.AllocSnapConstrain(SSlave<Hnd>(&h), ucs);
                EXPECT_EQ(side.m_ev.m_snapCs, nullptr) << view.name;
                EXPECT_EQ(side.m_ev.CandCount(), 0);
            }
        }
    }
}

TEST_F(BEventSearch, AConstraintRayWithTheGridStopsAtTheNearerGridLine) {
    EvKit k(2, 0.1);
    Set(SnapOpt::e_Grid, 1);
    SetGridUnit(1.0);
    CsHnd h(EV3(0, 0, 0));
    h.SetWorkUcs(&m_ucs);
    auto* rc = new RayConstr();
    rc->m_ray = BRay<double>(EV3(0, 0, 0), EV3(1, 0.25, 0).Unit());
    h.SetConstr(rc);
    k.m_ev.m_flags = BEvent::f_Ctrl;
    // The cursor over (2.4, 0.6): the grid point under it is (2, 1); along the ray the line x = 2
    // is crossed at (2, 0.5), much nearer than the line y = 1 at (4, 1).
    k.Place(EV3(2.4, 0.6, 0));
    k.m_ev.AllocSnapConstrain(SSlave<Hnd>(&h), m_ucs);
    auto const g = BesOfKind(k.m_ev, 0x800004);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_NEAR(g[0]->m_pnt.Dist(EV3(2, 0.5, 0)), 0.0, 1e-9);
    EXPECT_EQ(k.m_ev.m_gridI[0], 2);
    EXPECT_EQ(k.m_ev.m_gridI[1], 0);
    // Ranked above the plain constraint-ray point.
    k.m_ev.AllocSnapOut();
    EXPECT_EQ(k.m_ev.ChosenPick(), g[0]);
}

TEST_F(BEventSearch, TheGridWithoutAConstraintSetsTheGridLinesThroughTheGridPoint) {
    EvKit k(2, 0.1);
    Set(SnapOpt::e_Grid, 1);
    SetGridUnit(0.5);
    CsHnd h(EV3(0, 0, 0));
    h.SetWorkUcs(&m_ucs);
    k.Place(EV3(1.1, -1.4, 0));
    k.m_ev.AllocSnapConstrain(SSlave<Hnd>(&h), m_ucs);
    EXPECT_EQ(k.m_ev.CandCount(), 0);
    EXPECT_EQ(k.m_ev.m_gridI[0], 2);
    EXPECT_EQ(k.m_ev.m_gridI[1], -3);
    ASSERT_NE(k.m_ev.m_snapRay[1], nullptr);
    ASSERT_NE(k.m_ev.m_snapRay[2], nullptr);
    // The row line y = -1.5 along +X, the column line x = 1 along -Y.
    EXPECT_NEAR(k.m_ev.m_snapRay[1]->Dist(EV3(7, -1.5, 0)), 0.0, 1e-12);
    EXPECT_EQ(k.m_ev.m_snapRay[1]->direction, EV3(1, 0, 0));
    EXPECT_NEAR(k.m_ev.m_snapRay[2]->Dist(EV3(1, 9, 0)), 0.0, 1e-12);
    EXPECT_EQ(k.m_ev.m_snapRay[2]->direction, EV3(0, -1, 0));
}

// ---- Edge search
// -----------------------------------------------------------------------------------

TEST_F(BEventSearch, RulerDivisionsOfAnEdgeAreOfferedNearTheCursorAndMarked) {
    for (EvView const& view : c_ev_views) {
        if (view.axis == 0) continue; // the side view sees the edge end-on
        BesNode n;
        EvKit k(view.axis, 0.01);
        Set(SnapOpt::e_Rul, 1);
        Set(SnapOpt::e_RulDiv, 4);
        Hnd h(EV3(5, 5, 5));
        SSlave<Hnd> ref(&h);
        // The bottom edge (0, 0)-(2, 0) of length 2, the cursor over its middle.
        EV3 const mid(1, 0, 0);
        k.Place(mid);
        ASSERT_TRUE(k.m_ev.AddSnapPnt(ref, BesKind(0x400), n.Pick(0, 0, 0.5), mid, EV3(0, 0, 1)));
        ASSERT_TRUE(k.m_ev.Cand(0)->IsPickValid()) << view.name;
        k.m_ev.AllocSnapGeomEdg(ref, m_ucs);
        auto const rul = BesOfKind(k.m_ev, 0x80400);
        ASSERT_EQ(rul.size(), 1u) << view.name;
        EXPECT_NEAR(rul[0]->m_pnt.Dist(mid), 0.0, 1e-9);
        // Derived from the edge pick, no longer a place on the edge.
        ASSERT_NE(rul[0]->GPick(), nullptr);
        EXPECT_FALSE(rul[0]->GPick()->IsEdgT());
        EXPECT_EQ(rul[0]->m_norm, EV3(0, 0, 1));
        // No end was offered: every division is marked, at arc lengths 0, 0.5, 1, 1.5 and 2.
        ASSERT_EQ(k.m_ev.m_marked.size(), 5u) << view.name;
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(k.m_ev.m_marked[size_t(i)].Dist(EV3(0.5 * i, 0, 0)), 0.0, 1e-9);
        // Over the edge's end the end itself is offered, and nothing is marked.
        k.m_ev.ResetSnap();
        k.Place(EV3(2, 0, 0));
        k.m_ev.AddSnapPnt(ref, BesKind(0x400), n.Pick(0, 0, 1.0), EV3(2, 0, 0), EV3(0, 0, 1));
        k.m_ev.AllocSnapGeomEdg(ref, m_ucs);
        EXPECT_EQ(BesOfKind(k.m_ev, 0x80400).size(), 1u) << view.name;
        EXPECT_TRUE(k.m_ev.m_marked.empty());
    }
}

TEST_F(BEventSearch, AHugeRulerDivisionCountIsBoundedPerMove) {
    BesNode n;
    EvKit k(2, 0.01);
    Set(SnapOpt::e_Rul, 1);
    Set(SnapOpt::e_RulDiv, INT_MAX);
    Hnd h(EV3(5, 5, 5));
    SSlave<Hnd> ref(&h);
    EV3 const at(0.7, 0, 0);
    k.Place(at);
    k.m_ev.AddSnapPnt(ref, BesKind(0x400), n.Pick(0, 0, 0.35), at, EV3(0, 0, 1));
    k.m_ev.AllocSnapGeomEdg(ref, m_ucs);
    auto const rul = BesOfKind(k.m_ev, 0x80400);
    // Only the window of divisions around the cursor's place was evaluated (plus the two ends,
    // which lie too far to be offered here); each offered one lies on the edge by the cursor.
    ASSERT_FALSE(rul.empty());
    EXPECT_LE(rul.size(), 257u);
    for (WrapEventPick const* c : rul) {
        EXPECT_NEAR(c->m_pnt.y, 0.0, 1e-12);
        EXPECT_NEAR(c->m_pnt.x, 0.7, 1e-6);
    }
    EXPECT_LE(k.m_ev.m_marked.size(), 259u);
}

TEST_F(BEventSearch, PerpendicularFootAndCentreOfAnEdgeFromThePivot) {
    for (EvView const& view : c_ev_views) {
        if (view.axis == 0) continue; // the side view sees the edge end-on
        BesNode n;
        EvKit k(view.axis, 0.01);
        Set(SnapOpt::e_Perp, 1);
        Set(SnapOpt::e_Cent, 1);
        Hnd pivot(EV3(1.2, 1.5, 0));
        Hnd h(EV3(0, 1, 0));
        h.SetConstr(new PivConstr(SSlave<Hnd>(&pivot)));
        SSlave<Hnd> ref(&h);
        EV3 const at(1.2, 0, 0);
        k.Place(at);
        k.m_ev.AddSnapPnt(ref, BesKind(0x400), n.Pick(0, 0, 0.6), at, EV3(0, 0, 1));
        k.m_ev.AllocSnapGeomEdg(ref, m_ucs);
        auto const perp = BesOfKind(k.m_ev, 0x100400);
        ASSERT_EQ(perp.size(), 1u) << view.name;
        EXPECT_NEAR(perp[0]->m_pnt.Dist(EV3(1.2, 0, 0)), 0.0, 1e-6) << view.name;
        // The edge's middle (1, 0, 0) is marked; 0.2 away it is too far to be offered.
        ASSERT_EQ(k.m_ev.m_marked.size(), 1u);
        EXPECT_NEAR(k.m_ev.m_marked[0].Dist(EV3(1, 0, 0)), 0.0, 1e-12);
        EXPECT_TRUE(BesOfKind(k.m_ev, 0x40400).empty());
        // Over the middle the centre is offered and ranks above the perpendicular foot's edge.
        k.m_ev.ResetSnap();
        k.Place(EV3(1, 0, 0));
        k.m_ev.AddSnapPnt(ref, BesKind(0x400), n.Pick(0, 0, 0.5), EV3(1, 0, 0), EV3(0, 0, 1));
        k.m_ev.AllocSnapGeomEdg(ref, m_ucs);
        EXPECT_EQ(BesOfKind(k.m_ev, 0x40400).size(), 1u) << view.name;
    }
}

TEST_F(BEventSearch, AConstraintRayCrossingAnEdgeIsOffered) {
    BesNode n;
    EvKit k(2, 0.01);
    CsHnd h(EV3(0.5, 1, 0));
    h.SetWorkUcs(&m_ucs);
    auto* rc = new RayConstr();
    rc->m_ray = BRay<double>(EV3(0.5, 1, 0), EV3(0, -1, 0));
    h.SetConstr(rc);
    SSlave<Hnd> ref(&h);
    k.m_ev.m_flags = BEvent::f_Ctrl;
    EV3 const at(0.5, 0.02, 0);
    k.Place(at);
    k.m_ev.AllocSnapConstrain(ref, m_ucs);
    ASSERT_NE(k.m_ev.m_snapRay[0], nullptr);
    k.m_ev.AddSnapPnt(ref, BesKind(0x400), n.Pick(0, 0, 0.25), EV3(0.5, 0, 0), EV3(0, 0, 1));
    k.m_ev.AllocSnapGeomEdg(ref, m_ucs);
    auto const x = BesOfKind(k.m_ev, 0x800400);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_NEAR(x[0]->m_pnt.Dist(EV3(0.5, 0, 0)), 0.0, 1e-9);
    k.m_ev.AllocSnapOut();
    EXPECT_EQ(k.m_ev.ChosenPick(), x[0]);
}

TEST_F(BEventSearch, AFaceUnderAWorkPlaneHandleMovesToTheGrid) {
    BesNode n;
    EvKit k(2, 0.01);
    Set(SnapOpt::e_Grid, 1);
    SetGridUnit(0.5);
    CsHnd h(EV3(0, 0, 0));
    h.SetWorkUcs(&m_ucs);
    SSlave<Hnd> ref(&h);
    EV3 const at(0.55, 1.45, 0);
    k.Place(at);
    k.m_ev.AddSnapPnt(ref, BesKind(0x100), n.Pick(0, -1, 0.0), at, EV3(0, 0, 1));
    ASSERT_TRUE(k.m_ev.Cand(0)->IsPickValid());
    k.m_ev.AllocSnapGeomEdg(ref, m_ucs);
    WrapEventPick const& c = *k.m_ev.Cand(0);
    EXPECT_EQ(unsigned(c.m_kind), 0x104u);
    EXPECT_NEAR(c.m_pnt.Dist(EV3(0.5, 1.5, 0)), 0.0, 1e-12);
    EXPECT_TRUE(c.IsPick());
    EXPECT_EQ(k.m_ev.m_gridI[0], 1);
    EXPECT_EQ(k.m_ev.m_gridI[1], 3);
}

TEST_F(BEventSearch, CrossingEdgesGiveTheirIntersection) {
    BesNode n;
    EvKit k(2, 0.01);
    Set(SnapOpt::e_Int, 1);
    CsHnd h(EV3(0, 0, 0));
    h.SetWorkUcs(&m_ucs);
    SSlave<Hnd> ref(&h);
    // The bottom edge of the first square and the left edge (1, -1)-(1, 1) of the second cross
    // at (1, 0).
    EV3 const at(1.01, 0.01, 0);
    k.Place(at);
    k.m_ev.AllocSnapConstrain(ref, m_ucs);
    ASSERT_NE(k.m_ev.m_snapCs, nullptr);
    k.m_ev.AddSnapPnt(ref, BesKind(0x400), n.Pick(0, 0, 0.5), EV3(1.01, 0, 0), EV3(0, 0, 1));
    k.m_ev.AddSnapPnt(ref, BesKind(0x400), n.Pick(1, 0, 0.5), EV3(1, 0.01, 0), EV3(0, 0, 1));
    k.m_ev.AllocSnapGeomEdg(ref, m_ucs);
    auto const x = BesOfKind(k.m_ev, 0x400000);
    ASSERT_FALSE(x.empty());
    for (WrapEventPick const* c : x) EXPECT_NEAR(c->m_pnt.Dist(EV3(1, 0, 0)), 0.0, 1e-9);
    k.m_ev.AllocSnapOut();
    EXPECT_EQ(unsigned(k.m_ev.ChosenPick()->m_kind), 0x400000u);
}

TEST_F(BEventSearch, APivotRayInAnAxisViewTurnsInTheViewAboutThePivot) {
    for (int axis : {2, 1, 0}) {
        EvKit k(axis, 0.1);
        CSys<double> const& f = k.m_vp.m_frame;
        Hnd pivot(f.i * 1.0 + f.j * 1.0);
        Hnd h(f.i * 2.0 + f.j * 1.5);
        h.SetConstr(new PivConstr(SSlave<Hnd>(&pivot)));
        k.m_ev.m_flags = BEvent::f_Ctrl;
        // The cursor 2 along the view's i axis and 0.2 up from the pivot: the direction snaps to
        // the view's i axis (45-degree steps), the point lies on that ray under the cursor.
        k.Place(f.i * 3.0 + f.j * 1.2);
        k.m_ev.AllocSnapConstrain(SSlave<Hnd>(&h), m_ucs);
        ASSERT_NE(k.m_ev.m_snapCs, nullptr) << axis;
        EXPECT_NEAR(k.m_ev.m_snapCs->origin.Dist(pivot.m_pos), 0.0, 1e-12);
        EXPECT_NEAR(std::fabs(k.m_ev.m_snapCs->k.Dot(f.k)), 1.0, 1e-12);
        auto const c = BesOfKind(k.m_ev, 0x800000);
        ASSERT_EQ(c.size(), 1u) << axis;
        EXPECT_NEAR(c[0]->m_pnt.Dist(f.i * 3.0 + f.j * 1.0), 0.0, 1e-9) << axis;
        ASSERT_NE(k.m_ev.m_snapRay[0], nullptr);
        EXPECT_NEAR(k.m_ev.m_snapRay[0]->Dist(pivot.m_pos), 0.0, 1e-12);
    }
    // In perspective a pivot without picks has no frame to turn in: nothing is offered.
    EvKit p(6, 0.01);
    Hnd pivot(EV3(1, 1, 0));
    Hnd h(EV3(2, 1.5, 0));
    h.SetConstr(new PivConstr(SSlave<Hnd>(&pivot)));
    p.m_ev.m_flags = BEvent::f_Ctrl;
    p.Place(EV3(3, 1.2, 0));
    p.m_ev.AllocSnapConstrain(SSlave<Hnd>(&h), m_ucs);
    EXPECT_EQ(p.m_ev.m_snapCs, nullptr);
    EXPECT_EQ(p.m_ev.CandCount(), 0);
}

// ---- Option-scaled values ----------------------------------------------------------------------

TEST_F(BEventTest, SnapLenghtRoundsOnlyInLegacyGridModeTwo) {
    EvKit k;
    Ucs ucs;
    options.m_obj->Snap().snap_grid_mode = 2;
    options.m_obj->Snap().snap_grid_value = 0.25;
    double a = 0.37;
    double b = -0.38;
    k.m_ev.SnapLenght(a, ucs);
    k.m_ev.SnapLenght(b, ucs);
    EXPECT_DOUBLE_EQ(a, 0.25);
    EXPECT_DOUBLE_EQ(b, -0.5);
    // Halves go away from zero.
    double h = -0.125;
    k.m_ev.SnapLenght(h, ucs);
    EXPECT_DOUBLE_EQ(h, -0.25);
    // Any other mode, or no grid value, leaves the length.
    for (auto [mode, g] : {std::pair{1, 0.25}, std::pair{0, 0.25}, std::pair{2, 0.0}}) {
        options.m_obj->Snap().snap_grid_mode = mode;
        options.m_obj->Snap().snap_grid_value = g;
        double v = 0.37;
        k.m_ev.SnapLenght(v, ucs);
        EXPECT_EQ(v, 0.37);
    }
    // A tiny grid against a huge length: no integer overflow, the length stays finite.
    options.m_obj->Snap().snap_grid_mode = 2;
    options.m_obj->Snap().snap_grid_value = 1e-300;
    double big = 1e300;
    k.m_ev.SnapLenght(big, ucs);
    EXPECT_EQ(big, 1e300);
}

TEST_F(BEventTest, DragDeltasStepPerSensitivityPixels) {
    EvKit k(2, 0.5);
    EV3 const right = k.m_vp.m_frame.i; // the screen's right in world
    k.Press(EV3(0, 0, 0));
    k.Drag(right * 2.5); // five pixels to the right
    SetSnapInt(SnapOpt::e_DeltaSens, 1);
    SetSnapInt(SnapOpt::e_DeltaAnglePrec, 0);
    SetSnapInt(SnapOpt::e_DeltaWeightPrec, 2);
    EXPECT_NEAR(k.m_ev.DeltaAngleRawX(Snap()), 5.0 * std::numbers::pi / 180.0, 1e-12);
    EXPECT_NEAR(k.m_ev.DeltaWeightRawX(Snap()), 0.05, 1e-12);
    SetSnapInt(SnapOpt::e_DeltaSens, 5);
    EXPECT_NEAR(k.m_ev.DeltaAngleRawX(Snap()), std::numbers::pi / 180.0, 1e-12);
    // A drag to the left gives a negative change; a sensitivity of 0 does not divide by zero.
    k.Drag(right * -2.5);
    SetSnapInt(SnapOpt::e_DeltaSens, 0);
    EXPECT_NEAR(k.m_ev.DeltaAngleRawX(Snap()), -5.0 * std::numbers::pi / 180.0, 1e-12);
    // A precision far beyond a double's range gives no change rather than a non-number.
    SetSnapInt(SnapOpt::e_DeltaWeightPrec, 2147483647);
    EXPECT_EQ(k.m_ev.DeltaWeightRawX(Snap()), 0.0);
}

TEST_F(BEventTest, SelectionAndSnapPixelsScaleWithThePixelSize) {
    EvKit k(2, 0.1);
    EXPECT_NEAR(k.m_ev.CalcSelVptThresh(), 0.5, 1e-12);
    SetSnapInt(SnapOpt::e_SelPix, 12);
    EXPECT_NEAR(k.m_ev.CalcSelVptThresh(), 1.2, 1e-12);
    k.Place(EV3(0, 0, 0));
    EXPECT_TRUE(k.m_ev.IsPntSnapVpt(Vec2<double>(0.8, 0)));
    EXPECT_FALSE(k.m_ev.IsPntSnapVpt(Vec2<double>(0.81, 0)));
}

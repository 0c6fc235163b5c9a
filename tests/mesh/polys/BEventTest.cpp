// The scene event: view queries with and without a viewport, projections in the axis views and
// in perspective, the refresh of a press, drag and release, hit tests, drawing, and the snap
// candidate store with its ranking, in the three orthographic views and in perspective.

#include "tests/tool/BEventKit.h"

#include "cell/RegisterAllCells.h"
#include "geom/elem/PolPick.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"
#include "scene/SceneCells.h"
#include "scene/Ucs.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr f_SnapMask BEvKind(unsigned k) {
    return static_cast<f_SnapMask>(k);
}

} // namespace

// ---- View queries ------------------------------------------------------------------------------

TEST_F(BEventTest, WithoutAViewportTheQueriesFallBack) {
    BEvent ev;
    EXPECT_EQ(ev.VptC(), nullptr);
    EXPECT_EQ(ev.Phase(), -1);
    EXPECT_EQ(int(ev.PAxis()), 6);
    EXPECT_DOUBLE_EQ(ev.PixSize(), 1.0 / 6300.0);
    EXPECT_DOUBLE_EQ(ev.ViewThresh(), 1.0 / 630000.0);
    // The camera stands far behind the cursor on its ray, so scaled thresholds stay as given
    // (within a part in a million for points near the cursor) and nothing divides by zero.
    ev.m_eventRay = BRay<double>(EV3(1, 2, 3), EV3(0, 0, -2));
    EV3 const cam = ev.CamPnt();
    EXPECT_NEAR(cam.Dist(EV3(1, 2, 3 + 1e7)), 0.0, 1e-6);
    EXPECT_NEAR(ev.CalcScenePointThresh(0.5, EV3(4, 2, 0)), 0.5, 1e-6);
    EXPECT_NEAR(ev.CalcSnapThreshPersp(8, EV3(1, 2, -5)), 8.0 / 6300.0, 8.0 / 6300.0 * 1e-5);
    // Distances from that camera order points by depth along the view.
    EXPECT_LT(EV3(1, 2, 2).Dist(cam), EV3(1, 2, -2).Dist(cam));
    // A point is still brought into the viewport and offered without a viewport.
    Vec2<double> v;
    ev.CalcPntVpt(v, EV3(1.5, 2, 3));
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    ev.m_eventVpt = Vec2<double>(1, 2);
    EXPECT_TRUE(ev.AddSnapPnt(SSlave<Hnd>(), BEvKind(0x800), nullptr, EV3(1, 2, 0), EV3()));
    EXPECT_TRUE(std::isfinite(ev.Cand(0)->m_camDist));
    // A zero ray direction puts the camera on the cursor; the threshold is then unscaled.
    ev.m_eventRay = BRay<double>(EV3(1, 2, 3), EV3(0, 0, 0));
    EXPECT_EQ(ev.CamPnt(), EV3(1, 2, 3));
    EXPECT_DOUBLE_EQ(ev.CalcScenePointThresh(0.5, EV3(4, 2, 0)), 0.5);
}

TEST_F(BEventTest, ViewQueriesForwardToTheViewportWhileItLives) {
    auto vp = std::make_unique<EvRecVp>();
    vp->m_axis = static_cast<e_PAxis>(4);
    vp->m_pixSize = 0.02;
    vp->m_camRay = BRay<double>(EV3(0, 50, 0), EV3(0, -1, 0));
    BEvent ev;
    ev.SetVpt(vp.get());
    EXPECT_EQ(ev.VptC(), vp.get());
    EXPECT_EQ(int(ev.PAxis()), 4);
    EXPECT_DOUBLE_EQ(ev.PixSize(), 0.02);
    EXPECT_DOUBLE_EQ(ev.ViewThresh(), 0.0002);
    EXPECT_EQ(ev.CamPnt(), EV3(0, 50, 0));
    vp.reset();
    EXPECT_EQ(ev.VptC(), nullptr);
    EXPECT_EQ(int(ev.PAxis()), 6);
}

TEST_F(BEventTest, OrthoProjectionFollowsTheAxisTables) {
    struct Case {
        int axis;
        Vec2<double> vpt; // of the point (1, 2, 3) with the frame origin at (0.5, 0.5, 0.5)
    };
    Case const cases[] = {
        {0, {2.5, 1.5}},  {1, {0.5, 2.5}},  {2, {-0.5, 1.5}},
        {3, {-2.5, 1.5}}, {4, {0.5, -2.5}}, {5, {0.5, 1.5}},
    };
    for (Case const& c : cases) {
        EvKit k(c.axis);
        k.m_vp.m_frame.origin = EV3(0.5, 0.5, 0.5);
        Vec2<double> v;
        k.m_ev.CalcPntVpt(v, EV3(1, 2, 3));
        EXPECT_NEAR(v.Dist(c.vpt), 0.0, 1e-12) << "axis " << c.axis;
    }
    // A view along -Y maps world Z to the negative viewport Y and world X to viewport X.
    EvKit k(4);
    Vec2<double> v;
    k.m_ev.CalcOrthoPntVpt(v, EV3(2, 7, 5), static_cast<e_PAxis>(4));
    EXPECT_EQ(v, Vec2<double>(2, -5));
    // An axis that names no axis view (a viewport not refreshed yet) projects onto the frame
    // instead of reading past the tables.
    k.m_ev.CalcOrthoPntVpt(v, EV3(2, 7, 5), static_cast<e_PAxis>(-1));
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_F(BEventTest, PerspectiveProjectionMeetsTheViewPlaneFromTheCamera) {
    EvKit k(6);
    k.m_vp.m_camRay = BRay<double>(EV3(0, 0, 10), EV3(0, 0, -1));
    k.m_vp.m_frame = CSys<double>(EV3(1, 0, 0), EV3(0, 1, 0), EV3(0, 0, 1), EV3(0, 0, 0));
    Vec2<double> v;
    k.m_ev.CalcPntVpt(v, EV3(1, 1, -10));
    EXPECT_NEAR(v.Dist(Vec2<double>(0.5, 0.5)), 0.0, 1e-12);
    // A point beside the camera (its ray runs along the plane) is projected onto the frame.
    k.m_ev.CalcPntVpt(v, EV3(3, 4, 10));
    EXPECT_NEAR(v.Dist(Vec2<double>(3, 4)), 0.0, 1e-12);
    // The isometric view takes the frame's X and Y.
    k.m_vp.m_axis = static_cast<e_PAxis>(7);
    k.m_ev.CalcPntVpt(v, EV3(1, 1, -10));
    EXPECT_EQ(v, Vec2<double>(1, 1));
}

// ---- Refresh
// -------------------------------------------------------------------------------------

TEST_F(BEventTest, PressStartsTheGestureAndReleaseEndsIt) {
    for (EvView const& view : c_ev_views) {
        EvKit k(view.axis);
        k.m_ev.AddCand(new WrapEventPick(BEvKind(0x800), EV3(), EV3(), 0, 0, 0, nullptr));
        k.Press(EV3(1, 1, 0), BEvent::f_Ctrl | BEvent::f_Shift);
        EXPECT_EQ(k.m_ev.DownVpt(), k.m_ev.EventVpt()) << view.name;
        EXPECT_EQ(k.m_ev.DownRay().origin, k.m_ev.EventRay().origin);
        EXPECT_TRUE(k.m_ev.EventBox().valid);
        EXPECT_TRUE(k.m_ev.EventBoxVpt().valid);
        EXPECT_EQ(k.m_ev.EventLassoVpt().Length(), 1);
        EXPECT_TRUE(k.m_ev.IsCtrl() && k.m_ev.IsShift());
        // A press keeps the snap state.
        EXPECT_EQ(k.m_ev.CandCount(), 1);
        k.Release();
        EXPECT_FALSE(k.m_ev.EventBox().valid) << view.name;
        EXPECT_FALSE(k.m_ev.EventBoxVpt().valid);
        EXPECT_EQ(k.m_ev.EventLassoVpt().Length(), 0);
        EXPECT_EQ(k.m_ev.CandCount(), 0);
    }
}

TEST_F(BEventTest, RectangleDragRebuildsAndLassoDragGrows) {
    for (EvView const& view : c_ev_views) {
        EvKit k(view.axis);
        k.m_ev.m_mouseSelect = BEvent::e_SelectRect;
        k.Press(EV3(0, 0, 0));
        Vec2<double> const down = k.m_ev.EventVpt();
        k.Drag(EV3(2, 2, 2));
        double const wide = k.m_ev.EventBoxVpt().max.Dist(k.m_ev.EventBoxVpt().min);
        k.Drag(EV3(1, 1, 1));
        BBox2D<double> const& r = k.m_ev.EventBoxVpt();
        // Moving back shrinks the rectangle: it spans the press and the current position.
        EXPECT_LT(r.max.Dist(r.min), wide) << view.name;
        EXPECT_NEAR(std::min(r.min.x, r.max.x), std::min(down.x, k.m_ev.EventVpt().x), 1e-12);
        EXPECT_NEAR(r.max.y, std::max(down.y, k.m_ev.EventVpt().y), 1e-12);
        EXPECT_EQ(k.m_ev.EventLassoVpt().Length(), 1);

        EvKit l(view.axis);
        l.m_ev.m_mouseSelect = BEvent::e_SelectLasso;
        l.Press(EV3(0, 0, 0));
        l.Drag(EV3(2, 2, 2));
        double const grown = l.m_ev.EventBoxVpt().max.Dist(l.m_ev.EventBoxVpt().min);
        l.Drag(EV3(1, 1, 1));
        EXPECT_DOUBLE_EQ(l.m_ev.EventBoxVpt().max.Dist(l.m_ev.EventBoxVpt().min), grown)
            << view.name;
        EXPECT_EQ(l.m_ev.EventLassoVpt().Length(), 3);
        // A plain click builds no gesture.
        EvKit c(view.axis);
        c.Press(EV3(0, 0, 0));
        c.Drag(EV3(2, 2, 2));
        EXPECT_EQ(c.m_ev.EventBoxVpt().min, c.m_ev.EventBoxVpt().max);
    }
}

TEST_F(BEventTest, DragResetsTheSnapStoreAndAnotherPhaseChangesNothing) {
    EvKit k;
    k.Press(EV3(0, 0, 0));
    k.m_ev.AddCand(new WrapEventPick(BEvKind(0x800), EV3(), EV3(), 0, 0, 0, nullptr));
    k.m_ev.m_snapCs = std::make_unique<CSys<double>>();
    k.m_ev.m_snapRay[1] = std::make_unique<BRay<double>>();
    k.m_ev.m_gridI[0] = 3;
    k.m_ev.m_marked.push_back(EV3(1, 1, 1));
    k.m_ev.m_guideRays.emplace_back(EV3(), EV3(1, 0, 0));
    k.m_ev.m_phase = BEvent::e_PhaseHover;
    k.m_ev.RefreshdSystem();
    EXPECT_EQ(k.m_ev.CandCount(), 1);
    k.Drag(EV3(1, 0, 0));
    EXPECT_EQ(k.m_ev.CandCount(), 0);
    EXPECT_EQ(k.m_ev.m_snapCs, nullptr);
    EXPECT_EQ(k.m_ev.m_snapRay[1], nullptr);
    EXPECT_EQ(k.m_ev.m_gridI[0], 0);
    EXPECT_TRUE(k.m_ev.m_marked.empty());
    EXPECT_TRUE(k.m_ev.m_guideRays.empty());
}

TEST_F(BEventTest, ACopyKeepsTheMouseStateButNoGestureOrSnapState) {
    EvKit k;
    k.m_ev.m_mouseSelect = BEvent::e_SelectLasso;
    k.Press(EV3(1, 2, 0), BEvent::f_Ctrl);
    k.Drag(EV3(3, 1, 0));
    k.m_ev.AddCand(new WrapEventPick(BEvKind(0x800), EV3(), EV3(), 0, 0, 0, nullptr));
    BEvent copy(k.m_ev);
    EXPECT_EQ(copy.m_mouseSelect, 0);
    EXPECT_EQ(copy.Phase(), 2);
    EXPECT_TRUE(copy.IsCtrl());
    EXPECT_EQ(copy.VptC(), &k.m_vp);
    EXPECT_EQ(copy.EventRay().origin, k.m_ev.EventRay().origin);
    EXPECT_EQ(copy.EventVpt(), k.m_ev.EventVpt());
    EXPECT_EQ(copy.DownVpt(), k.m_ev.DownVpt());
    EXPECT_EQ(copy.CandCount(), 0);
    EXPECT_EQ(copy.EventLassoVpt().Length(), 0);
    EXPECT_FALSE(copy.EventBox().valid);
}

// ---- Hit tests
// -----------------------------------------------------------------------------------

TEST_F(BEventTest, OrthoHitTestsUseTheTwoInViewCoordinates) {
    BBox<double> box;
    box.Set2Pnt(EV3(0, 0, 0), EV3(1, 1, 1));
    for (int axis : {0, 1, 2, 3, 4, 5}) {
        EvKit k(axis);
        k.Place(EV3(0.5, 0.5, 0.5));
        EXPECT_TRUE(k.m_ev.IsIntersectInOrtho(box, 0.0)) << axis;
        k.Place(EV3(1.2, 1.2, 1.2));
        EXPECT_FALSE(k.m_ev.IsIntersectInOrtho(box, 0.1)) << axis;
        EXPECT_TRUE(k.m_ev.IsIntersectInOrtho(box, 0.25)) << axis;
        BBox2D<double> b2;
        b2.Set2Pnt(Vec2<double>(0, 0), Vec2<double>(1, 1));
        EXPECT_FALSE(k.m_ev.IsIntersectBox2D(b2, 0.1)) << axis;
        EXPECT_TRUE(k.m_ev.IsIntersectBox2D(b2, 0.25)) << axis;
        // A rectangle gesture tests the event box, without widening.
        k.m_ev.m_mouseSelect = BEvent::e_SelectRect;
        k.Press(EV3(2, 2, 2));
        k.Drag(EV3(3, 3, 3));
        EXPECT_FALSE(k.m_ev.IsIntersectInOrtho(box, 5.0)) << axis;
        k.Drag(EV3(0.5, 0.5, 0.5));
        EXPECT_TRUE(k.m_ev.IsIntersectInOrtho(box, 0.0)) << axis;
    }
    BBox<double> invalid;
    EvKit k;
    EXPECT_FALSE(k.m_ev.IsIntersectInOrtho(invalid, 1.0));
}

TEST_F(BEventTest, PerspectiveHitTestsTheBubbleAndTheGestureRectangle) {
    EvKit k(6);
    BBubble<double> b;
    b.centre = EV3(2, 2, 0);
    b.radius = 0.5;
    b.radiusSq = 0.25;
    k.Place(EV3(2.3, 2, 0));
    EXPECT_TRUE(k.m_ev.IsIntersectInPersp(b, nullptr, 0.0));
    // Beside the bubble: missed without a tolerance, hit when its nearest point lies within it.
    k.Place(EV3(3, 2, 0));
    EXPECT_FALSE(k.m_ev.IsIntersectInPersp(b, nullptr, 0.0));
    double const gap = k.VptDist(EV3(2.5, 2, 0));
    EXPECT_FALSE(k.m_ev.IsIntersectInPersp(b, nullptr, gap * 0.5));
    EXPECT_TRUE(k.m_ev.IsIntersectInPersp(b, nullptr, gap * 1.5));
    // A rectangle gesture over the box hits it; one beside it does not.
    BBox<double> box;
    box.Set2Pnt(EV3(1.5, 1.5, 0), EV3(2.5, 2.5, 0));
    k.m_ev.m_mouseSelect = BEvent::e_SelectRect;
    k.Press(EV3(0, 0, 0));
    k.Drag(EV3(1, 1, 0));
    EXPECT_FALSE(k.m_ev.IsIntersectInPersp(b, &box, 0.0));
    k.Drag(EV3(2, 2, 0));
    EXPECT_TRUE(k.m_ev.IsIntersectInPersp(b, &box, 0.0));
    // An axis view answers false for the bubble's nearest point.
    EvKit o(2);
    o.Place(EV3(3, 2, 0));
    EXPECT_FALSE(o.m_ev.IsIntersectInPersp(b, nullptr, 100.0));
}

// ---- Drawing
// -------------------------------------------------------------------------------------

TEST_F(BEventTest, DrawShowsTheGestureGuidesAndTheChosenLabel) {
    EvKit k(2, 0.1);
    k.m_vp.SetBox(Vec2<double>(-10, -10), Vec2<double>(10, 10));
    k.m_ev.m_mouseSelect = BEvent::e_SelectRect;
    k.Press(EV3(0, 0, 0));
    k.Drag(EV3(4, 3, 0));
    EvRecVp& vp = k.m_vp;
    k.m_ev.Draw(vp);
    // The rectangle's sides as dashes, all on the border of the pixel rectangle spanned by the
    // press and the cursor (40 by 30 pixels).
    Vec2<double> const a = vp.CalcPntVptToPix(k.m_ev.DownVpt());
    Vec2<double> const b = vp.CalcPntVptToPix(k.m_ev.EventVpt());
    EXPECT_NEAR(std::fabs(a.x - b.x), 40.0, 1e-9);
    EXPECT_NEAR(std::fabs(a.y - b.y), 30.0, 1e-9);
    auto const dashes = vp.CallsOf(EvRecVp::LinePix);
    ASSERT_FALSE(dashes.empty());
    for (auto const& c : dashes) {
        EXPECT_EQ(c.col, e_ColGesture);
        for (Vec2<double> p : {c.pa, c.pb}) {
            bool const onX = std::fabs(p.x - a.x) < 1e-6 || std::fabs(p.x - b.x) < 1e-6;
            bool const onY = std::fabs(p.y - a.y) < 1e-6 || std::fabs(p.y - b.y) < 1e-6;
            EXPECT_TRUE(onX || onY) << p.x << " " << p.y;
        }
    }
    // Another view draws no gesture.
    EvRecVp side;
    side.m_axis = static_cast<e_PAxis>(0);
    k.m_ev.Draw(side);
    EXPECT_EQ(side.Count(EvRecVp::LinePix), 0);

    // Guides and the chosen candidate's label 6 pixels above its point; a constraint-grid
    // candidate has no label.
    vp.Clear();
    k.m_ev.m_phase = BEvent::e_PhaseDown;
    k.m_ev.m_marked.push_back(EV3(1, 1, 0));
    k.m_ev.m_guideRays.emplace_back(EV3(0, 0, 0), EV3(1, 0, 0));
    k.m_ev.AddCand(new WrapEventPick(BEvKind(0x800), EV3(2, 1, 0), EV3(), 0, 0, 0.8, nullptr));
    k.m_ev.AllocSnapOut();
    k.m_ev.Draw(vp);
    EXPECT_EQ(vp.Markers(EvRecVp::Pnt, e_BrushSmall).size(), 1u);
    EXPECT_EQ(vp.Count(EvRecVp::Pnt, e_ColGuide), 1);
    EXPECT_GT(vp.Count(EvRecVp::LinePix, e_ColGuide), 0);
    auto const texts = vp.CallsOf(EvRecVp::TextPix);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "pnt");
    EXPECT_EQ(texts[0].col, e_ColLabel);
    Vec2<double> const at = vp.CalcPntWorldToPix(EV3(2, 1, 0));
    EXPECT_EQ(texts[0].pa, Vec2<double>(std::trunc(at.x), std::trunc(at.y) - 6.0));
    EXPECT_EQ(int(texts[0].cage), 4);
    vp.Clear();
    k.m_ev.ResetSnap();
    k.m_ev.AddCand(new WrapEventPick(BEvKind(0x800004), EV3(2, 1, 0), EV3(), 0, 0, 0.8, nullptr));
    k.m_ev.AllocSnapOut();
    k.m_ev.Draw(vp);
    EXPECT_EQ(vp.Count(EvRecVp::TextPix), 0);
}

// ---- Candidates
// ----------------------------------------------------------------------------------

TEST_F(BEventTest, ACandidateExactlyTheSnapSizeAwayIsAccepted) {
    for (EvView const& view : c_ev_views) {
        EvKit k(view.axis, 0.01);
        EV3 const at(0.25, 0.5, 0.125);
        k.Place(at);
        // Walk out along the view frame's i axis to the snap size and a little past it.
        EV3 const i = k.m_vp.m_frame.i;
        double lo = 0.0;
        double hi = 1.0;
        for (int n = 0; n < 200; ++n) {
            double const mid = 0.5 * (lo + hi);
            (k.VptDist(at + i * mid) <= k.Snap() ? lo : hi) = mid;
        }
        EV3 const edge = at + i * lo;
        EXPECT_TRUE(k.m_ev.AddSnapPnt(SSlave<Hnd>(), BEvKind(0x800), nullptr, edge, EV3()))
            << view.name;
        EXPECT_NEAR(k.m_ev.Cand(0)->m_vptDist, k.Snap(), 1e-12);
        EXPECT_DOUBLE_EQ(k.m_ev.Cand(0)->m_tol, k.Snap());
        EXPECT_NEAR(k.m_ev.Cand(0)->m_camDist, edge.Dist(k.m_ev.CamPnt()), 1e-12);
        EXPECT_FALSE(
            k.m_ev.AddSnapPnt(SSlave<Hnd>(), BEvKind(0x800), nullptr, at + i * (lo + 1e-6), EV3()))
            << view.name;
        EXPECT_EQ(k.m_ev.CandCount(), 1);
    }
}

TEST_F(BEventTest, TheBestCandidateRanksByDepthThenKind) {
    for (EvView const& view : c_ev_views) {
        EvKit k(view.axis, 0.01);
        EV3 const at(1, 1, 0);
        k.Place(at);
        EV3 const toCam = (k.m_ev.CamPnt() - at).Unit();
        SSlave<Hnd> none;
        // Same depth: the vertex wins over the edge whatever their order.
        for (bool vertexFirst : {true, false}) {
            k.m_ev.ResetSnap();
            unsigned const first = vertexFirst ? 0x800 : 0x400;
            unsigned const second = vertexFirst ? 0x400 : 0x800;
            k.m_ev.AddSnapPnt(none, BEvKind(first), nullptr, at, EV3());
            k.m_ev.AddSnapPnt(none, BEvKind(second), nullptr, at, EV3());
            ASSERT_NE(k.m_ev.CalcBestEPick(), nullptr);
            EXPECT_EQ(unsigned(k.m_ev.CalcBestEPick()->m_kind), 0x800u) << view.name;
        }
        // A face nearer to the camera by more than the tolerance wins over an edge.
        k.m_ev.ResetSnap();
        k.m_ev.AddSnapPnt(none, BEvKind(0x400), nullptr, at, EV3());
        k.m_ev.AddSnapPnt(none, BEvKind(0x100), nullptr, at + toCam * 0.5, EV3());
        EXPECT_EQ(unsigned(k.m_ev.CalcBestEPick()->m_kind), 0x100u) << view.name;
        // Same kind within the tolerance but not at equal depth: the earlier one stays best.
        k.m_ev.ResetSnap();
        k.m_ev.AddSnapPnt(none, BEvKind(0x800), nullptr, at, EV3());
        k.m_ev.AddSnapPnt(none, BEvKind(0x800), nullptr, at + toCam * 0.01, EV3());
        EXPECT_EQ(k.m_ev.CalcBestEPick(), k.m_ev.Cand(0)) << view.name;
        // Constraint kinds win by kind whatever their depth.
        k.m_ev.ResetSnap();
        k.m_ev.AddSnapPnt(none, BEvKind(0x800000), nullptr, at, EV3());
        k.m_ev.AddSnapPnt(none, BEvKind(0x800), nullptr, at + toCam * 0.5, EV3());
        k.m_ev.AddSnapPnt(none, BEvKind(0x1000000), nullptr, at - toCam * 0.5, EV3());
        EXPECT_EQ(unsigned(k.m_ev.CalcBestEPick()->m_kind), 0x1000000u) << view.name;
    }
    BEvent empty;
    EXPECT_EQ(empty.CalcBestEPick(), nullptr);
}

TEST_F(BEventTest, ASnapFrameStoresThePointOnItsPlaneRankedByTheOfferedDepth) {
    for (EvView const& view : c_ev_views) {
        EvKit k(view.axis, 0.01);
        // A plane through (0, 0, 0) that no view looks along.
        EV3 const n = EV3(1, 1, 1).Unit();
        CSys<double> plane;
        plane.AllocK(EV3(0, 0, 0), n, EV3(1, -1, 0));
        EV3 const above = EV3(0.5, -0.25, 0.5) + plane.k;
        k.Place(above);
        k.m_ev.m_snapCs = std::make_unique<CSys<double>>(plane);
        ASSERT_TRUE(k.m_ev.AddSnapPnt(SSlave<Hnd>(), BEvKind(0x800), nullptr, above, EV3()));
        WrapEventPick const& c = *k.m_ev.Cand(0);
        EXPECT_NEAR((c.m_pnt - plane.origin).Dot(plane.k), 0.0, 1e-9) << view.name;
        // Along the view direction: the stored point lies on the cursor's ray.
        EXPECT_NEAR(k.m_ev.EventRay().Dist(c.m_pnt), 0.0, 1e-9) << view.name;
        EXPECT_NEAR(c.m_camDist, above.Dist(k.m_ev.CamPnt()), 1e-9) << view.name;
    }
}

TEST_F(BEventTest, PerspectiveCandidatesOfAWorkPlaneHandleStayOnItsPlane) {
    EvKit k(6);
    Ucs ucs;
    ucs.Set(6, CSys<double>(EV3(1, 0, 0), EV3(0, 1, 0), EV3(0, 0, 1), EV3(0, 0, 0)));
    CsHnd h(EV3(0, 0, 0));
    h.SetWorkUcs(&ucs);
    SSlave<Hnd> ref(&h);
    EXPECT_TRUE(k.m_ev.IsPerspUcsLimited(ref));
    EV3 const off(1, 1, 0.5);
    k.Place(off);
    EXPECT_FALSE(k.m_ev.AddSnapPnt(ref, BEvKind(0x800), nullptr, off, EV3()));
    EV3 const on(1, 1, 0);
    k.Place(on);
    EXPECT_TRUE(k.m_ev.AddSnapPnt(ref, BEvKind(0x800), nullptr, on, EV3()));
    // A plain handle, and any handle in an axis view, is not limited.
    Hnd plain(EV3(0, 0, 0));
    EXPECT_FALSE(k.m_ev.IsPerspUcsLimited(SSlave<Hnd>(&plain)));
    EvKit top(2);
    EXPECT_FALSE(top.m_ev.IsPerspUcsLimited(ref));
    // A handle whose work plane is gone keeps nothing back.
    h.SetWorkUcs(nullptr);
    k.Place(off);
    EXPECT_TRUE(k.m_ev.AddSnapPnt(ref, BEvKind(0x800), nullptr, off, EV3()));
}

TEST_F(BEventTest, AllocSnapOutKeepsGridIndexesOnlyOnTheirGridLines) {
    EvKit k;
    k.m_ev.m_gridI[0] = 4;
    k.m_ev.m_gridI[1] = 7;
    k.m_ev.AllocSnapOut(); // no candidate: nothing changes
    EXPECT_EQ(k.m_ev.ChosenPick(), nullptr);
    EXPECT_EQ(k.m_ev.m_gridI[0], 4);
    // A grid candidate on the row line (second ray) but off the column line (third ray).
    k.m_ev.m_snapRay[1] = std::make_unique<BRay<double>>(EV3(0, 7, 0), EV3(1, 0, 0));
    k.m_ev.m_snapRay[2] = std::make_unique<BRay<double>>(EV3(4, 0, 0), EV3(0, 1, 0));
    k.m_ev.AddCand(new WrapEventPick(BEvKind(0x800004), EV3(2, 7, 0), EV3(), 0, 0, 1, nullptr));
    k.m_ev.AllocSnapOut();
    EXPECT_EQ(k.m_ev.ChosenPick(), k.m_ev.Cand(0));
    EXPECT_EQ(k.m_ev.m_gridI[0], 0);
    EXPECT_EQ(k.m_ev.m_gridI[1], 7);
    // Without the grid bit both go.
    k.m_ev.m_gridI[0] = 4;
    k.m_ev.AddCand(new WrapEventPick(BEvKind(0x1000000), EV3(4, 7, 0), EV3(), 0, 0, 1, nullptr));
    k.m_ev.AllocSnapOut();
    EXPECT_EQ(k.m_ev.m_gridI[0], 0);
    EXPECT_EQ(k.m_ev.m_gridI[1], 0);
    // The chosen candidate goes with a reset.
    k.m_ev.ResetSnap();
    EXPECT_EQ(k.m_ev.ChosenPick(), nullptr);
}

TEST_F(BEventTest, ExportWrapPicksTakesThePicksOnOneWrap) {
    EvKit k;
    double const big = std::numeric_limits<double>::max();
    PolPick<double> const pick(3, 0, 1, -1, big, EV3(big, big, big));
    Container<GeomPick<double>> out;
    out.m_items =
        MoveItemToCont<GeomPick<double>>(out.m_items, out.m_count, out.m_capacity, pick.Clone(), 4);
    // No candidate lies on the wrap: out is emptied.
    EXPECT_EQ(k.m_ev.ExportWrapPicks(out, SSlave<Wrap>()), 0);
    EXPECT_EQ(out.Length(), 0);
    // A candidate whose pick names no node (as the empty reference does) and one without a pick.
    k.m_ev.AddCand(new WrapEventPick(BEvKind(0x400), EV3(), EV3(), 0, 0, 1,
                                     new WrapPick(pick, SSlave<Wrap>())));
    k.m_ev.AddCand(new WrapEventPick(BEvKind(0x2), EV3(), EV3(), 0, 0, 1, nullptr));
    EXPECT_EQ(k.m_ev.ExportWrapPicks(out, SSlave<Wrap>()), 1);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_TRUE(out[0]->IsPolPick());
    EXPECT_EQ(out[0]->ItemI(), 3);
    EXPECT_EQ(out[0]->EdgI(), 1);
}

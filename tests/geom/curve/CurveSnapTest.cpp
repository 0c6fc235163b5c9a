// Click snapping of a curve, the whole-chain drawing styles (solid, iso points, dotted control
// polygons, knot crosses), the rectangle selection of scattered segments, and the export of a
// curve as an indexed line list.

#include "NurbsCurveKit.h"
#include "RecordingViewport.h"
#include "TestEvent.h"
#include "base/CSys.h"
#include "geom/elem/GeomPick.h"
#include "geom/segment/SegDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

template <class T>
class CurveSnapT : public ::testing::Test {};
TYPED_TEST_SUITE(CurveSnapT, CurveRealTypes);

namespace {

constexpr auto c_curveSnapCp = static_cast<f_SnapMask>(0x8000);
constexpr auto c_curveSnapEdg = static_cast<f_SnapMask>(0x2000);
constexpr auto c_curveSnapElem = static_cast<f_SnapMask>(0x1000);

f_SnapMask CurveSnapOr(f_SnapMask a, f_SnapMask b) {
    return static_cast<f_SnapMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

struct Cand {
    unsigned kind;
    int item, edg, pnt;
    bool operator==(Cand const& o) const {
        return kind == o.kind && item == o.item && edg == o.edg && pnt == o.pnt;
    }
};

template <class T>
GeomEventPick<T> const& At(Container<EventPick<T>> const& picks, int k) {
    return *static_cast<GeomEventPick<T> const*>(picks[k]);
}

template <class T>
std::vector<Cand> Cands(Container<EventPick<T>> const& picks) {
    std::vector<Cand> out;
    for (int k = 0; k < picks.Length(); ++k) {
        auto const* g = dynamic_cast<GeomEventPick<T> const*>(picks[k]);
        if (g == nullptr || g->m_pick == nullptr) {
            out.push_back({0u, -9, -9, -9});
            continue;
        }
        GeomPick<T> const& p = *g->m_pick;
        EXPECT_TRUE(p.IsCurPick());
        out.push_back({static_cast<unsigned>(g->m_kind), p.ItemI(), p.EdgI(), p.EdgPntI()});
    }
    return out;
}

// A +Z view: the pick ray comes down from above the cursor's world position.
template <class T>
TestEvent<T> ZEvent(BaseCurve<T> const&, Vec3<T> const& at) {
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPosZ;
    ev.CalcPntVpt(ev.m_vpt, at);
    ev.m_ray = BRay<T>(Vec3<T>(at.x, at.y, T(10)), Vec3<T>(T(0), T(0), T(-1)));
    ev.m_cam = Vec3<T>(at.x, at.y, T(20));
    return ev;
}

template <class T>
T CurveSnapTol() {
    return sizeof(T) < sizeof(double) ? T(2e-4) : T(1e-9);
}

template <class T>
bool SameCalls(RecordingViewport<T> const& a, RecordingViewport<T> const& b) {
    if (a.m_calls.size() != b.m_calls.size()) return false;
    for (size_t k = 0; k < a.m_calls.size(); ++k) {
        auto const& x = a.m_calls[k];
        auto const& y = b.m_calls[k];
        if (x.kind != y.kind || !(x.a == y.a) || !(x.b == y.b) || !(x.pa == y.pa) ||
            !(x.pb == y.pb) || x.size != y.size || x.text != y.text || x.px != y.px ||
            x.col != y.col)
            return false;
    }
    return true;
}

} // namespace

// ---- Click snapping ----------------------------------------------------------------------------

TYPED_TEST(CurveSnapT, ClickOnControlPoints) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Open curve of two B-spline segments with 4 and 5 control points joined at point 3.
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.BSpline({3, 4, 5, 6, 7}, 3)}, false);
    c->RefreshBox();
    f_SnapMask const all = CurveSnapOr(CurveSnapOr(c_curveSnapCp, c_curveSnapEdg), c_curveSnapElem);

    // A threshold that takes in everything: the walk tests 8 stored points, the joint once.
    {
        TestEvent<T> ev = ZEvent(*c, CurveKit<T>::Pos(3));
        Container<EventPick<T>> picks;
        c->CalcSnap(picks, ev, all, 4, T(1000));
        EXPECT_EQ(Cands(picks), (std::vector<Cand>{{0x8000u, 4, 0, 0},
                                                   {0x8000u, 4, 0, 1},
                                                   {0x8000u, 4, 0, 2},
                                                   {0x8000u, 4, 1, 0},
                                                   {0x8000u, 4, 1, 1},
                                                   {0x8000u, 4, 1, 2},
                                                   {0x8000u, 4, 1, 3},
                                                   {0x8000u, 4, 1, 4}}));
    }
    // A click on the joint: one candidate, as the start of segment 1, at the control point,
    // with the unset edge parameter; segments are not searched although the mask asks.
    {
        RecordingViewport<T> view;
        view.m_pixSize = T(0.5);
        TestEvent<T> ev = ZEvent(*c, CurveKit<T>::Pos(3));
        ev.m_view = &view;
        Container<EventPick<T>> picks;
        c->CalcSnap(picks, ev, all, 4, T(0.2));
        ASSERT_EQ(Cands(picks), (std::vector<Cand>{{0x8000u, 4, 1, 0}}));
        GeomEventPick<T> const& g = At(picks, 0);
        EXPECT_EQ(g.m_pnt, CurveKit<T>::Pos(3));
        EXPECT_FALSE(g.m_pick->IsEdgT());
        EXPECT_EQ(g.m_pick->EdgT(), std::numeric_limits<T>::max());
        EXPECT_EQ(g.m_norm, Vec3<T>(T(0), T(0), T(0)));
        EXPECT_EQ(g.m_vptDist, T(0));
        EXPECT_NEAR(double(g.m_camDist), 20.0, 1e-4);
        EXPECT_EQ(g.m_tol, view.SnapSize());
    }
    // Candidates are appended after what the container holds.
    {
        TestEvent<T> ev = ZEvent(*c, CurveKit<T>::Pos(5));
        Container<EventPick<T>> picks;
        c->CalcSnap(picks, ev, c_curveSnapCp, 1, T(0.2));
        c->CalcSnap(picks, ev, c_curveSnapCp, 2, T(0.2));
        EXPECT_EQ(Cands(picks), (std::vector<Cand>{{0x8000u, 1, 1, 2}, {0x8000u, 2, 1, 2}}));
    }
}

TYPED_TEST(CurveSnapT, ClickThresholdIsInclusive) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1)}, false);
    c->RefreshBox();
    TestEvent<T> ev = ZEvent(*c, CurveKit<T>::Pos(0));
    // The cursor exactly 0.5 from point 0 in the viewport (both exact in binary).
    Vec2<T> p0;
    ev.CalcPntVpt(p0, CurveKit<T>::Pos(0));
    ev.m_vpt = Vec2<T>(p0.x, p0.y + T(0.5));
    struct Case {
        double thresh;
        size_t count;
    };
    for (Case const& k : {Case{0.5, 1u}, Case{0.4999, 0u}, Case{0.75, 1u}}) {
        Container<EventPick<T>> picks;
        c->CalcSnap(picks, ev, c_curveSnapCp, 0, T(k.thresh));
        EXPECT_EQ(size_t(picks.Length()), k.count) << k.thresh;
    }
}

TYPED_TEST(CurveSnapT, ClosedCurveVisitsClosingJointOnce) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 2), kit.Line(2, 4), kit.Line(4, 0)}, true);
    c->RefreshBox();
    TestEvent<T> ev = ZEvent(*c, CurveKit<T>::Pos(0));
    Container<EventPick<T>> picks;
    c->CalcSnap(picks, ev, c_curveSnapCp, 0, T(1000));
    EXPECT_EQ(Cands(picks),
              (std::vector<Cand>{{0x8000u, 0, 0, 0}, {0x8000u, 0, 1, 0}, {0x8000u, 0, 2, 0}}));
    // A click on the start: one candidate only.
    Container<EventPick<T>> one;
    c->CalcSnap(one, ev, c_curveSnapCp, 0, T(0.1));
    EXPECT_EQ(Cands(one), (std::vector<Cand>{{0x8000u, 0, 0, 0}}));
}

TYPED_TEST(CurveSnapT, ClickOnSegmentInAxisView) {
    using T = TypeParam;
    // Points (i, 0.1 i^2): the line 0 - 10 runs from (0, 0) to (10, 10).
    CurveKit<T> kit(12);
    auto c = kit.Curve({kit.Line(0, 10), kit.Line(10, 11)}, false);
    c->RefreshBox();
    // 0.5 beside the point at t = 0.3, far from every control point.
    T const s = T(0.5) / std::sqrt(T(2));
    Vec3<T> const at(T(3) - s, T(3) + s, T(0));

    struct Case {
        f_SnapMask mask;
        double thresh;
        bool hit;
    };
    for (Case const& k : {Case{c_curveSnapElem, 0.6, true}, Case{c_curveSnapEdg, 0.6, true},
                          Case{CurveSnapOr(c_curveSnapCp, c_curveSnapEdg), 0.6, true},
                          Case{c_curveSnapElem, 0.4, false}, Case{c_curveSnapCp, 0.6, false}}) {
        TestEvent<T> ev = ZEvent(*c, at);
        Container<EventPick<T>> picks;
        c->CalcSnap(picks, ev, k.mask, 9, T(k.thresh));
        if (!k.hit) {
            EXPECT_EQ(picks.Length(), 0) << k.mask << " " << k.thresh;
            continue;
        }
        // Kind 0x2000 whichever of the two bits asked; never a whole-curve candidate.
        ASSERT_EQ(Cands(picks), (std::vector<Cand>{{0x2000u, 9, 0, -1}})) << k.mask;
        GeomEventPick<T> const& g = At(picks, 0);
        ASSERT_TRUE(g.m_pick->IsEdgT());
        EXPECT_NEAR(double(g.m_pick->EdgT()), 0.3, 1e-4);
        EXPECT_NEAR(double(g.m_pnt.x), 3.0, 1e-4);
        EXPECT_NEAR(double(g.m_pnt.y), 3.0, 1e-4);
        Vec2<T> v;
        ev.CalcPntVpt(v, g.m_pnt);
        EXPECT_NEAR(double(g.m_vptDist), double(v.Dist(ev.m_vpt)), 1e-5);
    }
}

TYPED_TEST(CurveSnapT, ClickOnCurvedSegmentsOnePerSegment) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Two B-spline segments whose ends meet at point 4; the cursor sits above the joint region
    // but not near a control point when control points are not asked for.
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3, 4}, 3), kit.BSpline({4, 5, 6, 7}, 2)}, false);
    c->RefreshBox();
    BaseSegment<T> const& s0 = *c->Seg()[0];
    Vec3<T> on;
    s0.CalcPnt(on, T(0.4));
    Vec3<T> const at = on + Vec3<T>(T(0), T(0.05), T(0));
    TestEvent<T> ev = ZEvent(*c, at);
    Container<EventPick<T>> picks;
    c->CalcSnap(picks, ev, c_curveSnapEdg, 2, T(0.2));
    ASSERT_EQ(Cands(picks), (std::vector<Cand>{{0x2000u, 2, 0, -1}}));
    GeomEventPick<T> const& g = At(picks, 0);
    // The candidate lies on the segment at its own parameter, within the threshold.
    Vec3<T> check;
    s0.CalcPnt(check, g.m_pick->EdgT());
    EXPECT_LT(double(check.Dist(g.m_pnt)), 1e-3);
    EXPECT_LE(double(Vec2<T>(g.m_pnt.x - at.x, g.m_pnt.y - at.y).Length()), 0.2 + 1e-6);

    // A large threshold reaches both segments: one candidate each, in segment order.
    Container<EventPick<T>> both;
    c->CalcSnap(both, ev, c_curveSnapEdg, 2, T(50));
    EXPECT_EQ(Cands(both), (std::vector<Cand>{{0x2000u, 2, 0, -1}, {0x2000u, 2, 1, -1}}));
}

TYPED_TEST(CurveSnapT, ClickInPerspectiveScalesThresholdToDepth) {
    using T = TypeParam;
    CurveKit<T> kit(12);
    auto c = kit.Curve({kit.Line(0, 10)}, false);
    c->RefreshBox();
    T const s = T(0.5) / std::sqrt(T(2));
    Vec3<T> const at(T(3) - s, T(3) + s, T(0));
    // The ray starts 10 below the camera; the box centre (5, 5, 0) is about 20.2 from it, so
    // the threshold 0.3 grows to about 0.6 there and reaches the line 0.5 away.
    TestEvent<T> ev = ZEvent(*c, at);
    ev.m_axis = e_PAxisPersp;
    Vec3<T> const centre(T(5), T(5), T(0));
    T const scaled = ev.CalcScenePointThresh(T(0.3), centre);
    EXPECT_NEAR(double(scaled), 0.3 * double(centre.Dist(ev.m_cam)) / 10.0, 1e-5);
    Container<EventPick<T>> picks;
    c->CalcSnap(picks, ev, c_curveSnapElem, 1, T(0.3));
    ASSERT_EQ(Cands(picks), (std::vector<Cand>{{0x2000u, 1, 0, -1}}));
    EXPECT_NEAR(double(At(picks, 0).m_pick->EdgT()), 0.3, 1e-4);
    // The same click in the axis view measures in the view plane: 0.5 is beyond 0.3.
    ev.m_axis = e_PAxisPosZ;
    Container<EventPick<T>> flat;
    c->CalcSnap(flat, ev, c_curveSnapElem, 1, T(0.3));
    EXPECT_EQ(flat.Length(), 0);
    // Before the first refresh the view has no plane: no segment search.
    ev.m_axis = static_cast<e_PAxis>(-1);
    Container<EventPick<T>> none;
    c->CalcSnap(none, ev, c_curveSnapElem, 1, T(5));
    EXPECT_EQ(none.Length(), 0);
}

TYPED_TEST(CurveSnapT, ScenePointThreshold) {
    using T = TypeParam;
    TestEvent<T> ev;
    ev.m_cam = Vec3<T>(T(0), T(0), T(10));
    ev.m_ray = BRay<T>(Vec3<T>(T(0), T(0), T(8)), Vec3<T>(T(0), T(0), T(-1)));
    EXPECT_NEAR(double(ev.CalcScenePointThresh(T(1), Vec3<T>(T(0), T(0), T(0)))), 5.0, 1e-6);
    EXPECT_NEAR(double(ev.CalcScenePointThresh(T(2), Vec3<T>(T(0), T(0), T(9)))), 1.0, 1e-6);
    // A ray from the camera point itself: nothing to scale by.
    ev.m_ray.origin = ev.m_cam;
    EXPECT_EQ(ev.CalcScenePointThresh(T(3), Vec3<T>(T(0), T(0), T(0))), T(3));
}

// ---- Rectangle over scattered segments ---------------------------------------------------------

TYPED_TEST(CurveSnapT, RectangleEndsAtFirstOutsideSegmentForWholeCurve) {
    using T = TypeParam;
    // Segments 0 and 2 inside the box, segment 1 leaves it (point 9 is at (9, 8.1)).
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 9), kit.Line(2, 3)}, false);
    c->RefreshBox();
    TestEvent<T> ev;
    ev.m_axis = e_PAxisNone;
    ev.m_box.min = Vec2<T>(T(-1), T(-1));
    ev.m_box.max = Vec2<T>(T(3.5), T(1));
    ev.m_box.valid = true;
    Container<EventPick<T>> both;
    c->CalcSnapRect(both, ev, CurveSnapOr(c_curveSnapEdg, c_curveSnapElem), 6);
    EXPECT_EQ(Cands(both), (std::vector<Cand>{{0x2000u, 6, 0, -1}}));
    Container<EventPick<T>> segs;
    c->CalcSnapRect(segs, ev, c_curveSnapEdg, 6);
    EXPECT_EQ(Cands(segs), (std::vector<Cand>{{0x2000u, 6, 0, -1}, {0x2000u, 6, 2, -1}}));
}

// ---- Drawing -----------------------------------------------------------------------------------

TYPED_TEST(CurveSnapT, WholeChainDrawingForwardsToSegments) {
    using T = TypeParam;
    using RV = RecordingViewport<T>;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3), kit.Line(4, 5)}, false);
    CSys<T> cs(Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(-1), T(0), T(0)), Vec3<T>(T(0), T(0), T(1)),
               Vec3<T>(T(2), T(3), T(4)));
    for (CSys<T> const* frame : std::vector<CSys<T> const*>{nullptr, &cs}) {
        RV all;
        RV each;
        c->Draw(all, e_ColTool, frame);
        for (int j = 0; j < c->SegCount(); ++j) c->Seg()[j]->Draw(each, e_ColTool, nullptr, frame);
        EXPECT_FALSE(all.m_calls.empty());
        EXPECT_TRUE(SameCalls(all, each));
        EXPECT_TRUE(all.CallsOf(RV::Text).empty());

        RV iso;
        RV isoEach;
        c->DrawIso(iso, e_BrushMedium, e_ColLabel, frame);
        for (int j = 0; j < c->SegCount(); ++j)
            c->Seg()[j]->DrawIso(isoEach, e_BrushMedium, e_ColLabel, frame);
        EXPECT_FALSE(iso.m_calls.empty());
        EXPECT_TRUE(SameCalls(iso, isoEach));
    }
    // One segment's control polygon, in world coordinates as stored.
    RV cp;
    c->DrawEdgCp(cp, EdgTopo{0, 0, 1}, e_BrushLarge, e_ColHelper);
    RV cpSeg;
    c->Seg()[1]->DrawCp(cpSeg, e_BrushLarge, e_ColHelper, nullptr);
    EXPECT_EQ(cp.CallsOf(RV::Pnt).size(), 4u);
    EXPECT_TRUE(SameCalls(cp, cpSeg));
}

TYPED_TEST(CurveSnapT, DottedControlPolygons) {
    using T = TypeParam;
    using RV = RecordingViewport<T>;
    CurveKit<T> kit;
    // A line (no polygon), an open cubic of 4 points (3 legs) and a periodic cubic over 4
    // distinct points (3 legs, none back to its first point).
    auto c = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3)}, false);
    auto p = kit.Curve({kit.Nurbs({5, 6, 7, 8}, 3, true)}, true);
    CSys<T> cs(Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
               Vec3<T>(T(7), T(0), T(0)));
    struct Case {
        NurbsCurve<T> const* curve;
        CSys<T> const* frame;
        std::vector<int> pts; // stored points of the legs' ends, in order
    };
    for (Case const& k :
         {Case{c.get(), nullptr, {1, 2, 2, 3, 3, 4}}, Case{c.get(), &cs, {1, 2, 2, 3, 3, 4}},
          Case{p.get(), nullptr, {5, 6, 6, 7, 7, 8}}}) {
        RV got;
        got.m_pixSize = T(0.25);
        k.curve->DrawCpDots(got, e_BrushDot, 2u, e_ColGuide, k.frame);
        RV want;
        want.m_pixSize = T(0.25);
        for (size_t j = 0; j + 1 < k.pts.size(); j += 2) {
            Vec3<T> a = CurveKit<T>::Pos(k.pts[j]);
            Vec3<T> b = CurveKit<T>::Pos(k.pts[j + 1]);
            if (k.frame != nullptr) {
                a = a + k.frame->origin;
                b = b + k.frame->origin;
            }
            want.DRAW_LINE_DOT_PIX(want.CalcPntWorldToPix(a), want.CalcPntWorldToPix(b), 2,
                                   e_BrushDot, e_ColGuide);
        }
        EXPECT_FALSE(got.m_calls.empty());
        ASSERT_EQ(got.m_calls.size(), want.m_calls.size());
        for (size_t j = 0; j < got.m_calls.size(); ++j) {
            EXPECT_EQ(got.m_calls[j].kind, RV::PntPix);
            EXPECT_EQ(got.m_calls[j].size, e_BrushDot);
            EXPECT_NEAR(double(got.m_calls[j].pa.x), double(want.m_calls[j].pa.x), 1e-3);
            EXPECT_NEAR(double(got.m_calls[j].pa.y), double(want.m_calls[j].pa.y), 1e-3);
        }
    }
}

TYPED_TEST(CurveSnapT, KnotCrossesAtDomainKnots) {
    using T = TypeParam;
    using RV = RecordingViewport<T>;
    CurveKit<T> kit;
    // Open cubic over 6 points: knots 0 0 0 0 1/3 2/3 1 1 1 1, domain knots 0, 1/3, 2/3, 1.
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3, 4, 5}, 3), kit.Line(5, 6)}, false);
    BaseSegment<T> const& s = *c->Seg()[0];
    CSys<T> cs(Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
               Vec3<T>(T(0), T(0), T(5)));
    for (CSys<T> const* frame : std::vector<CSys<T> const*>{nullptr, &cs}) {
        RV v;
        v.m_pixSize = T(0.5);
        c->DrawEdgKnots(v, EdgTopo{0, 0, 0}, 4u, e_ColPressed, frame);
        auto const lines = v.CallsOf(RV::Line);
        ASSERT_EQ(lines.size(), 12u);
        T const knots[4] = {T(0), T(1) / T(3), T(2) / T(3), T(1)};
        for (int k = 0; k < 4; ++k) {
            Vec3<T> p;
            s.CalcPnt(p, knots[k]);
            if (frame != nullptr) p = p + frame->origin;
            // The x line of the cross: p -/+ 4 pixels of 0.5.
            Vec3<T> const mid = (lines[3 * k].a + lines[3 * k].b) * T(0.5);
            EXPECT_LT(double(mid.Dist(p)), 1e-4) << k;
            EXPECT_NEAR(double(lines[3 * k].a.Dist(lines[3 * k].b)), 4.0, 1e-4);
            EXPECT_EQ(lines[3 * k].col, e_ColPressed);
        }
    }
    // A line segment gets no crosses.
    RV none;
    c->DrawEdgKnots(none, EdgTopo{0, 0, 1}, 4u, e_ColPressed, nullptr);
    EXPECT_TRUE(none.m_calls.empty());
    // A periodic segment's domain knots include both ends (which meet).
    auto p = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, true)}, true);
    int const m = p->Seg()[0]->Knot()->Count();
    RV per;
    p->DrawEdgKnots(per, EdgTopo{0, 0, 0}, 4u, e_ColPressed, nullptr);
    EXPECT_EQ(per.CallsOf(RV::Line).size(), size_t(3 * (m - 6)));
}

TYPED_TEST(CurveSnapT, KnotMarkLabels) {
    using T = TypeParam;
    using RV = RecordingViewport<T>;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3, 4}, 3)}, false);
    KnotTopo<T> k;
    k.m_edg = 0;
    k.m_knot = -1;
    k.m_t = T(0.3);
    struct Case {
        int mode;
        char const* text; // null: no label
    };
    for (Case const& cs : {Case{-1, nullptr}, Case{0, "0.30"}, Case{1, "+0.30"}, Case{2, nullptr},
                           Case{-7, nullptr}}) {
        RV v;
        c->DrawKnot(v, k, static_cast<e_KnotDraw>(cs.mode), 3u, e_ColTool, nullptr);
        // The cross is drawn in every mode.
        EXPECT_EQ(v.CallsOf(RV::Line).size(), 3u) << cs.mode;
        auto const texts = v.CallsOf(RV::Text);
        if (cs.text == nullptr) {
            EXPECT_TRUE(texts.empty()) << cs.mode;
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, cs.text);
        EXPECT_EQ(texts[0].col, e_ColTool);
    }
    // The viewport helper on its own: the absolute value behind a plus sign.
    RV v;
    v.m_wghtDigits = 3;
    v.DrawKnotValPlus(Vec3<T>(T(1), T(2), T(3)), -2.5, e_ColLabel);
    ASSERT_EQ(v.m_calls.size(), 1u);
    EXPECT_EQ(v.m_calls[0].text, "+2.500");
    EXPECT_EQ(v.m_calls[0].a, Vec3<T>(T(1), T(2), T(3)));
}

// ---- Line export -------------------------------------------------------------------------------

namespace {

template <class T>
struct Export {
    DynamicArray<Vec3<float>> pos;
    DynamicArray<unsigned int> idx;
    unsigned int cntPos = 0;
    unsigned int cntIdx = 0;
    int pos0 = 0;
    int idx0 = 0;

    // Counts, reserves the room and exports: the way a display uses the pair.
    void Run(BaseCurve<T> const& c, unsigned int n) {
        unsigned int p = 0;
        unsigned int i = 0;
        c.OpenGL_CalcPosIncidSumCnt(p, i, n);
        cntPos = p;
        cntIdx = i;
        pos0 = pos.Length();
        idx0 = idx.Length();
        pos.ReAllocMem(pos0 + int(p));
        idx.ReAllocMem(idx0 + int(i));
        c.OpenGL_ExportLinesAdjacFast(pos, idx, n);
    }
    std::vector<unsigned int> Indices() const {
        std::vector<unsigned int> out;
        for (int k = idx0; k < idx.Length(); ++k) out.push_back(idx[k]);
        return out;
    }
};

Vec3<float> F(double x, double y, double z) {
    return Vec3<float>(float(x), float(y), float(z));
}

} // namespace

TYPED_TEST(CurveSnapT, ExportOpenPolyline) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3)}, false);
    Export<T> e;
    e.Run(*c, 8u);
    EXPECT_EQ(e.cntPos, 4u);
    EXPECT_EQ(e.cntIdx, 6u);
    ASSERT_EQ(e.pos.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        Vec3<T> const p = CurveKit<T>::Pos(k);
        EXPECT_EQ(e.pos[k], F(double(p.x), double(p.y), double(p.z))) << k;
    }
    EXPECT_EQ(e.Indices(), (std::vector<unsigned int>{0, 1, 1, 2, 2, 3}));
}

TYPED_TEST(CurveSnapT, ExportClosedTriangle) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 0)}, true);
    Export<T> e;
    e.Run(*c, 8u);
    EXPECT_EQ(e.cntPos, 3u);
    EXPECT_EQ(e.cntIdx, 6u);
    EXPECT_EQ(e.pos.Length(), 3);
    EXPECT_EQ(e.Indices(), (std::vector<unsigned int>{0, 1, 1, 2, 2, 0}));
}

TYPED_TEST(CurveSnapT, ExportOpenCubicSamplesSpans) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3)}, false);
    BaseSegment<T> const& s = *c->Seg()[0];
    ASSERT_EQ(s.Knot()->Count(), 8);
    Export<T> e;
    e.Run(*c, 4u);
    EXPECT_EQ(e.cntPos, 13u);
    EXPECT_EQ(e.cntIdx, 24u);
    ASSERT_EQ(e.pos.Length(), 13);
    ASSERT_EQ(e.idx.Length(), 24);
    // Spans between the Greville parameters 0, 1/3, 2/3, 1, four samples each.
    for (int k = 0; k < 12; ++k) {
        int const span = k / 4;
        T const t0 = T(span) / T(3);
        T const t = t0 + T(k % 4) * (T(1) / T(3)) / T(4);
        Vec3<T> p;
        s.CalcPnt(p, t);
        EXPECT_NEAR(double(e.pos[k].x), double(p.x), 1e-5) << k;
        EXPECT_NEAR(double(e.pos[k].y), double(p.y), 1e-5) << k;
        EXPECT_EQ(e.idx[2 * k], unsigned(k));
        EXPECT_EQ(e.idx[2 * k + 1], unsigned(k + 1));
    }
    Vec3<T> const last = CurveKit<T>::Pos(3);
    EXPECT_EQ(e.pos[12], F(double(last.x), double(last.y), 0.0));
    // n = 0: only the final point; nothing to join.
    Export<T> z;
    z.Run(*c, 0u);
    EXPECT_EQ(z.cntPos, 1u);
    EXPECT_EQ(z.cntIdx, 0u);
    EXPECT_EQ(z.pos.Length(), 1);
    EXPECT_EQ(z.idx.Length(), 0);
}

TYPED_TEST(CurveSnapT, ExportPeriodicAndLockedCounts) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Periodic cubic over 4 distinct points: exactly TpCount spans times n, closing onto the
    // first position.
    auto p = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, true)}, true);
    BaseSegment<T> const& s = *p->Seg()[0];
    Export<T> e;
    e.Run(*p, 3u);
    int const tp = s.TpCount();
    EXPECT_EQ(e.cntPos, unsigned(3 * tp));
    EXPECT_EQ(e.cntIdx, unsigned(6 * tp));
    ASSERT_EQ(e.pos.Length(), 3 * tp);
    ASSERT_EQ(e.idx.Length(), 6 * tp);
    EXPECT_EQ(e.idx[e.idx.Length() - 1], 0u);
    EXPECT_EQ(e.idx[e.idx.Length() - 2], unsigned(3 * tp - 1));
    Vec3<T> first;
    s.CalcPnt(first, s.FastIsoT(0));
    EXPECT_NEAR(double(e.pos[0].x), double(first.x), 1e-5);

    // A locked segment (first and last control points on one stored point): the count is an
    // upper bound, n positions and 2n indices more than the export writes.
    auto l = kit.Curve({kit.BSpline({0, 1, 2, 3, 0}, 3)}, true);
    ASSERT_TRUE(l->Seg()[0]->IsLocked());
    Export<T> le;
    le.Run(*l, 5u);
    EXPECT_EQ(le.cntPos, unsigned(le.pos.Length()) + 5u);
    EXPECT_EQ(le.cntIdx, unsigned(le.idx.Length()) + 10u);
    EXPECT_EQ(le.idx[le.idx.Length() - 1], 0u);
}

TYPED_TEST(CurveSnapT, ExportTwoCurvesIntoSameArrays) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto a = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    auto b = kit.Curve({kit.Line(3, 4), kit.Line(4, 5), kit.Line(5, 3)}, true);
    Export<T> e;
    e.Run(*a, 8u);
    EXPECT_EQ(e.pos.Length(), 3);
    e.Run(*b, 8u);
    EXPECT_EQ(e.pos.Length(), 6);
    EXPECT_EQ(e.Indices(), (std::vector<unsigned int>{3, 4, 4, 5, 5, 3}));
    ASSERT_EQ(e.idx.Length(), 10);
    EXPECT_EQ(e.idx[0], 0u);
    EXPECT_EQ(e.idx[3], 2u);
    Vec3<T> const p3 = CurveKit<T>::Pos(3);
    EXPECT_EQ(e.pos[3], F(double(p3.x), double(p3.y), 0.0));
}

// ---- Edge questions named by the drawing and snapping interface ---------------------------------

TYPED_TEST(CurveSnapT, EdgeQuestions) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.Line(3, 8)}, false);
    // The middle of the first segment, not of the whole curve.
    Vec3<T> mid;
    c->CalcMid(mid);
    Vec3<T> want;
    c->Seg()[0]->CalcPnt(want, c->Seg()[0]->MidT());
    EXPECT_EQ(mid, want);
    // No inside: zero direction.
    BRay<T> r;
    EXPECT_TRUE(c->CalcEdgMidPerpIn(r, EdgTopo{0, 0, 1}));
    EXPECT_EQ(r.direction, Vec3<T>(T(0), T(0), T(0)));
    Vec3<T> lineMid = (CurveKit<T>::Pos(3) + CurveKit<T>::Pos(8)) * T(0.5);
    EXPECT_LT(double(r.origin.Dist(lineMid)), 1e-4);
    // Against the curve the tangent is taken at the mirrored parameter and reversed.
    SurfEtp e;
    e.m_elem = 0;
    e.m_ih = 0;
    e.m_edg = 0;
    BRay<T> plain;
    BRay<T> mirror;
    c->Seg()[0]->CalcTan(plain, T(0.25));
    c->Seg()[0]->CalcTan(mirror, T(0.75));
    e.m_orient = static_cast<e_CwAcw>(-1);
    BRay<T> got;
    c->CalcEdgTan(got, e, T(0.25));
    EXPECT_EQ(got.origin, plain.origin);
    EXPECT_EQ(got.direction, plain.direction);
    for (int o : {0, 1}) {
        e.m_orient = static_cast<e_CwAcw>(o);
        c->CalcEdgTan(got, e, T(0.25));
        EXPECT_LT(double(got.origin.Dist(mirror.origin)), double(CurveSnapTol<T>()));
        EXPECT_LT(double(got.direction.Dist(-mirror.direction)), double(CurveSnapTol<T>()));
    }
    // A pick of one segment copies it; a pick of the whole curve names none.
    std::unique_ptr<GeomPick<T>> pk(c->CalcElemEdgPick(EdgTopo{3, 0, 1}));
    EXPECT_EQ(pk->ItemI(), 3);
    EXPECT_EQ(pk->EdgI(), 1);
    std::unique_ptr<BaseSegment<T>> seg(c->CalcEtpSeg(*pk));
    ASSERT_NE(seg, nullptr);
    EXPECT_TRUE(seg->IsLSEG());
    std::unique_ptr<GeomPick<T>> whole(c->CalcElemPick(3));
    EXPECT_EQ(c->CalcEtpSeg(*whole), nullptr);
}

// The curve services: rectangle and lasso selection, picks, drawing through the recording
// viewport, edge questions, frames and normals, reversal and the chain edits.

#include "NurbsCurveKit.h"
#include "RecordingViewport.h"
#include "TestEvent.h"
#include "base/CSys.h"
#include "base/Range.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/segment/SegDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

template <class T>
class CurveServicesT : public ::testing::Test {};
TYPED_TEST_SUITE(CurveServicesT, CurveRealTypes);

namespace {

// An event whose viewport positions are the world (x, y): the frame view axis with the
// identity frame.
template <class T>
TestEvent<T> FlatEvent() {
    TestEvent<T> ev;
    ev.m_axis = e_PAxisNone;
    return ev;
}

template <class T>
void SetRect(TestEvent<T>& ev, T x0, T y0, T x1, T y1) {
    ev.m_box.min = Vec2<T>(x0, y0);
    ev.m_box.max = Vec2<T>(x1, y1);
    ev.m_box.valid = true;
}

struct PickRec {
    unsigned kind;
    int item, edg, pnt;
    bool operator==(PickRec const& o) const {
        return kind == o.kind && item == o.item && edg == o.edg && pnt == o.pnt;
    }
};

template <class T>
std::vector<PickRec> Picks(Container<EventPick<T>> const& picks) {
    std::vector<PickRec> out;
    for (int k = 0; k < picks.Length(); ++k) {
        auto const* g = dynamic_cast<GeomEventPick<T> const*>(picks[k]);
        if (g == nullptr || g->m_pick == nullptr) {
            out.push_back({0u, -9, -9, -9});
            continue;
        }
        GeomPick<T> const& p = *g->m_pick;
        EXPECT_TRUE(p.IsCurPick());
        EXPECT_FALSE(p.IsEdgT());
        out.push_back({static_cast<unsigned>(g->m_kind), p.ItemI(), p.EdgI(), p.EdgPntI()});
    }
    return out;
}

constexpr auto c_cp = static_cast<f_SnapMask>(0x8000);
constexpr auto c_edg = static_cast<f_SnapMask>(0x2000);
constexpr auto c_elem = static_cast<f_SnapMask>(0x1000);

template <class T>
f_SnapMask Or(f_SnapMask a, f_SnapMask b) {
    return static_cast<f_SnapMask>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

} // namespace

// ---- Selection ---------------------------------------------------------------------------------

TYPED_TEST(CurveServicesT, RectangleSelection) {
    using T = TypeParam;
    CurveKit<T> kit;
    // Points (i, 0.1 i^2): 0 (0,0), 1 (1,0.1), 2 (2,0.4), 3 (3,0.9), 4 (4,1.6), 5 (5,2.5).
    auto c = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3}, 2), kit.Line(3, 4)}, false);
    c->RefreshBox();
    f_SnapMask const all = Or<T>(Or<T>(c_cp, c_edg), c_elem);
    f_SnapMask const edgElem = Or<T>(c_edg, c_elem);
    TestEvent<T> ev = FlatEvent<T>();

    // One control point inside: only that point, whatever else the mask asks.
    {
        SetRect(ev, T(1.5), T(0.2), T(2.5), T(0.6));
        Container<EventPick<T>> picks;
        c->CalcSnapRect(picks, ev, all, 7);
        ASSERT_EQ(Picks(picks), (std::vector<PickRec>{{0x8000u, 7, 1, 1}}));
        auto const* g = static_cast<GeomEventPick<T> const*>(picks[0]);
        EXPECT_EQ(g->m_pnt.x, T(2));
        EXPECT_NEAR(double(g->m_pnt.y), 0.4, 1e-6);
        // The joint (1) is walked once, as the start of segment 1.
        SetRect(ev, T(0.5), T(0), T(1.5), T(0.2));
        Container<EventPick<T>> joint;
        c->CalcSnapRect(joint, ev, c_cp, 7);
        EXPECT_EQ(Picks(joint), (std::vector<PickRec>{{0x8000u, 7, 1, 0}}));
    }
    // Everything inside with 0x3000: a pick per segment, then the whole curve last.
    {
        SetRect(ev, T(-1), T(-1), T(5), T(2));
        Container<EventPick<T>> picks;
        c->CalcSnapRect(picks, ev, edgElem, 3);
        EXPECT_EQ(Picks(picks), (std::vector<PickRec>{{0x2000u, 3, 0, -1},
                                                      {0x2000u, 3, 1, -1},
                                                      {0x2000u, 3, 2, -1},
                                                      {0x1000u, 3, -1, -1}}));
        // The whole-curve pick sits at the centre of the curve's box.
        auto const* g = static_cast<GeomEventPick<T> const*>(picks[3]);
        EXPECT_EQ(g->m_pnt.x, T(2));
        // The segment pick at its box centre.
        auto const* s1 = static_cast<GeomEventPick<T> const*>(picks[1]);
        EXPECT_EQ(s1->m_pnt.x, T(2));
    }
    // The border counts as inside.
    {
        SetRect(ev, T(0), T(0), T(4), CurveKit<T>::Pos(4).y);
        Container<EventPick<T>> picks;
        c->CalcSnapRect(picks, ev, c_elem, 3);
        EXPECT_EQ(Picks(picks), (std::vector<PickRec>{{0x1000u, 3, -1, -1}}));
    }
    // The first segment partly outside, with the whole-curve kind: nothing at all.
    {
        SetRect(ev, T(0.5), T(-1), T(5), T(2));
        Container<EventPick<T>> picks;
        c->CalcSnapRect(picks, ev, edgElem, 3);
        EXPECT_EQ(picks.Length(), 0);
        // Segments alone: the later segments still count.
        c->CalcSnapRect(picks, ev, c_edg, 3);
        EXPECT_EQ(Picks(picks), (std::vector<PickRec>{{0x2000u, 3, 1, -1}, {0x2000u, 3, 2, -1}}));
    }
    // Segment 0 inside, 1 not: the walk ends at segment 1 when the whole curve is asked for.
    {
        auto d = kit.Curve({kit.Line(0, 1), kit.Line(1, 6), kit.Line(6, 7)}, false);
        TestEvent<T> e2 = FlatEvent<T>();
        SetRect(e2, T(-1), T(-1), T(1.5), T(1)); // holds 0 and 1 only
        Container<EventPick<T>> picks;
        d->CalcSnapRect(picks, e2, edgElem, 0);
        EXPECT_EQ(Picks(picks), (std::vector<PickRec>{{0x2000u, 0, 0, -1}}));
    }
    // A box that is not valid selects nothing.
    {
        SetRect(ev, T(-10), T(-10), T(10), T(10));
        ev.m_box.valid = false;
        Container<EventPick<T>> picks;
        c->CalcSnapRect(picks, ev, all, 3);
        EXPECT_EQ(picks.Length(), 0);
    }
}

TYPED_TEST(CurveServicesT, LassoSelection) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3)}, false);
    c->RefreshBox();
    TestEvent<T> ev = FlatEvent<T>();
    // The lasso's bounding box is kept in the event box; it must be valid.
    SetRect(ev, T(-5), T(-5), T(5), T(5));
    // A triangle around points 1 and 2; its outline passes exactly through point 3 (3, 0.9).
    Vec3<T> const p3 = CurveKit<T>::Pos(3);
    for (Vec2<T> v : {Vec2<T>(T(0.5), T(-1)), Vec2<T>(p3.x, p3.y), Vec2<T>(T(0.5), T(3))})
        ev.m_lasso.Add(v, 3);
    Container<EventPick<T>> picks;
    c->CalcSnapLasso(picks, ev, c_cp, 2);
    EXPECT_EQ(Picks(picks), (std::vector<PickRec>{{0x8000u, 2, 1, 0}, {0x8000u, 2, 2, 0}}));

    // Segments: only segment 1 lies inside the lasso.
    Container<EventPick<T>> segs;
    c->CalcSnapLasso(segs, ev, c_edg, 2);
    EXPECT_EQ(Picks(segs), (std::vector<PickRec>{{0x2000u, 2, 1, -1}}));

    // A lasso around everything gives the whole curve.
    ev.m_lasso.Reset();
    for (Vec2<T> v :
         {Vec2<T>(T(-1), T(-1)), Vec2<T>(T(5), T(-1)), Vec2<T>(T(5), T(3)), Vec2<T>(T(-1), T(3))})
        ev.m_lasso.Add(v, 4);
    Container<EventPick<T>> whole;
    c->CalcSnapLasso(whole, ev, c_elem, 2);
    EXPECT_EQ(Picks(whole), (std::vector<PickRec>{{0x1000u, 2, -1, -1}}));
    ev.m_box.valid = false;
    Container<EventPick<T>> none;
    c->CalcSnapLasso(none, ev, c_elem, 2);
    EXPECT_EQ(none.Length(), 0);
}

TYPED_TEST(CurveServicesT, Picks) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 2)}, false);
    std::unique_ptr<GeomPick<T>> whole(c->CalcElemPick(5));
    ASSERT_TRUE(whole->IsCurPick());
    EXPECT_EQ(whole->ItemI(), 5);
    EXPECT_EQ(whole->EdgI(), -1);
    EXPECT_EQ(whole->EdgPntI(), -1);
    EXPECT_FALSE(whole->IsEdgT());
    std::unique_ptr<GeomPick<T>> edge(c->CalcElemEdgPick(EdgTopo{6, 0, 1}));
    EXPECT_EQ(edge->ItemI(), 6);
    EXPECT_EQ(edge->EdgI(), 1);
    EXPECT_EQ(edge->EdgPntI(), -1);
    // A segment copy for an edge pick; none for a whole-curve pick.
    std::unique_ptr<BaseSegment<T>> seg(c->CalcEtpSeg(*edge));
    ASSERT_NE(seg, nullptr);
    EXPECT_TRUE(seg->IsEqual(*c->Seg()[1]));
    EXPECT_EQ(c->CalcEtpSeg(*whole), nullptr);
}

// ---- Drawing -----------------------------------------------------------------------------------

TYPED_TEST(CurveServicesT, DrawingForwardsToSegments) {
    using T = TypeParam;
    using RV = RecordingViewport<T>;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.Line(1, 3)}, false);
    {
        RV v;
        c->DrawEdg(v, EdgTopo{0, 0, 1}, e_ColTool, nullptr, nullptr);
        auto const lines = v.CallsOf(RV::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].a.x, T(1));
        EXPECT_EQ(lines[0].b.x, T(3));
        EXPECT_EQ(lines[0].col, e_ColTool);
    }
    {
        // A frame carries the drawing to world.
        CSys<T> cs(Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
                   Vec3<T>(T(10), T(0), T(0)));
        RV v;
        c->DrawEdg(v, EdgTopo{0, 0, 0}, e_ColTool, "a", &cs);
        auto const lines = v.CallsOf(RV::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].a.x, T(10));
        EXPECT_EQ(v.CallsOf(RV::Text).size(), 1u);
    }
    {
        // Control points of every segment.
        RV all;
        c->DrawCp(all, e_BrushSmall, e_ColHelper, nullptr);
        RV one;
        c->Seg()[0]->DrawCp(one, e_BrushSmall, e_ColHelper, nullptr);
        c->Seg()[1]->DrawCp(one, e_BrushSmall, e_ColHelper, nullptr);
        ASSERT_EQ(all.m_calls.size(), one.m_calls.size());
        EXPECT_FALSE(all.m_calls.empty());
        EXPECT_EQ(all.CallsOf(RV::Pnt).size(), 4u);
    }
    {
        // Dots: the whole curve is the segments' dots; one edge its own.
        RV all;
        c->DrawDots(all, 1u, e_Dotted, e_ColGuide);
        RV e0;
        c->DrawEdgDots(e0, EdgTopo{0, 0, 0}, 1u, e_Dotted, e_ColGuide, nullptr);
        RV e1;
        c->DrawEdgDots(e1, EdgTopo{0, 0, 1}, 1u, e_Dotted, e_ColGuide, nullptr);
        EXPECT_FALSE(e0.m_calls.empty());
        EXPECT_EQ(all.m_calls.size(), e0.m_calls.size() + e1.m_calls.size());
    }
}

TYPED_TEST(CurveServicesT, KnotValuesAndKnotMarks) {
    using T = TypeParam;
    using RV = RecordingViewport<T>;
    CurveKit<T> kit;
    // Periodic cubic with 11 knots: the values at indexes 3 to 6.
    auto p = kit.Curve({kit.Nurbs({0, 1, 2, 3}, 3, true)}, true);
    BKnot<T> const& kp = *p->Seg()[0]->Knot();
    ASSERT_EQ(kp.Count(), 11);
    RV v;
    p->DrawEdgKnotsVal(v, EdgTopo{0, 0, 0}, 12u, e_ColLabel, nullptr);
    auto const texts = v.CallsOf(RV::Text);
    ASSERT_EQ(texts.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        char buf[64];
        std::snprintf(buf, sizeof(buf), "%.2f", std::fabs(double(kp[3 + j])));
        EXPECT_EQ(texts[j].text, buf) << j;
        EXPECT_EQ(texts[j].col, e_ColLabel);
    }
    // An open cubic with 9 knots: both ends and the interior knot.
    auto o = kit.Curve({kit.BSpline({0, 1, 2, 3, 4}, 3), kit.Line(4, 5)}, false);
    RV vo;
    o->DrawEdgKnotsVal(vo, EdgTopo{0, 0, 0}, 12u, e_ColLabel, nullptr);
    auto const to = vo.CallsOf(RV::Text);
    ASSERT_EQ(to.size(), 3u);
    EXPECT_EQ(to[0].text, "0.00");
    EXPECT_EQ(to[1].text, "0.50");
    EXPECT_EQ(to[2].text, "1.00");
    // Beside the curve in an axis view: the label moves off the curve.
    vo.m_calls.clear();
    vo.m_axis = e_PAxisPosZ;
    o->DrawEdgKnotsVal(vo, EdgTopo{0, 0, 0}, 12u, e_ColLabel, nullptr);
    ASSERT_EQ(vo.CallsOf(RV::Text).size(), 3u);
    EXPECT_GT(vo.CallsOf(RV::Text)[0].a.Dist(CurveKit<T>::Pos(0)), T(11));
    // A line draws no knot values.
    RV vl;
    o->DrawEdgKnotsVal(vl, EdgTopo{0, 0, 1}, 12u, e_ColLabel, nullptr);
    EXPECT_TRUE(vl.m_calls.empty());

    // A knot mark: the cross only, then with its value plain and with a sign.
    KnotTopo<T> k;
    k.m_edg = 0;
    k.m_knot = 4; // the interior knot 0.5
    RV m;
    o->DrawKnot(m, k, static_cast<e_KnotDraw>(-1), 5u, e_ColPressed, nullptr);
    EXPECT_EQ(m.CallsOf(RV::Line).size(), 3u);
    EXPECT_TRUE(m.CallsOf(RV::Text).empty());
    m.m_calls.clear();
    o->DrawKnot(m, k, e_KnotDrawVal, 5u, e_ColPressed, nullptr);
    ASSERT_EQ(m.CallsOf(RV::Text).size(), 1u);
    EXPECT_EQ(m.CallsOf(RV::Text)[0].text, "0.50");
    m.m_calls.clear();
    k.m_knot = -1;
    k.m_t = T(0.25);
    o->DrawKnot(m, k, e_KnotDrawValPlus, 5u, e_ColPressed, nullptr);
    ASSERT_EQ(m.CallsOf(RV::Text).size(), 1u);
    EXPECT_EQ(m.CallsOf(RV::Text)[0].text, "+0.25");
    // A knot index beyond the vector, and a line segment, draw nothing.
    m.m_calls.clear();
    k.m_knot = 40;
    o->DrawKnot(m, k, e_KnotDrawVal, 5u, e_ColPressed, nullptr);
    k.m_edg = 1;
    k.m_knot = -1;
    o->DrawKnot(m, k, e_KnotDrawVal, 5u, e_ColPressed, nullptr);
    EXPECT_TRUE(m.m_calls.empty());
}

// ---- Edge questions ----------------------------------------------------------------------------

TYPED_TEST(CurveServicesT, EdgeQuestions) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.Line(3, 7)}, false);
    BaseSegment<T> const& s0 = *c->Seg()[0];
    BaseSegment<T> const& s1 = *c->Seg()[1];

    // The middle of the first segment, not of the whole curve.
    Vec3<T> mid;
    c->CalcMid(mid);
    Vec3<T> ref;
    s0.CalcPnt(ref, s0.MidT());
    EXPECT_EQ(mid.x, ref.x);
    EXPECT_EQ(mid.y, ref.y);

    PntTopo t;
    t.m_edg = 0;
    t.m_pt = 2;
    c->CalcIsoPnt(mid, t);
    s0.CalcPnt(ref, s0.CalcNewtonIsoT(2));
    EXPECT_EQ(mid.x, ref.x);
    EXPECT_EQ(c->CalcEdgIsoT(t), s0.Calc5IsoT(2));
    BRay<T> r;
    ASSERT_TRUE(c->CalcEdgIsoTan(r, t));
    BRay<T> rr;
    s0.CalcTan(rr, s0.Calc5IsoT(2));
    EXPECT_EQ(r.direction.x, rr.direction.x);

    Range<T> const range = c->CalcEdgRangeT(EdgTopo{0, 0, 1});
    EXPECT_EQ(range.min, s1.StartT());
    EXPECT_EQ(range.max, s1.EndT());

    // Tangent along an edge reference: plain with -1, mirrored and reversed otherwise.
    SurfEtp e;
    e.m_edg = 0;
    e.m_orient = e_CwAcw::c_undecided;
    T const at = T(0.25);
    c->CalcEdgTan(r, e, at);
    s0.CalcTan(rr, at);
    EXPECT_EQ(r.origin.x, rr.origin.x);
    EXPECT_EQ(r.direction.x, rr.direction.x);
    for (e_CwAcw o : {e_CwAcw::c_cw, e_CwAcw::c_acw}) {
        e.m_orient = o;
        c->CalcEdgTan(r, e, at);
        s0.CalcTan(rr, s0.EndT() - (at - s0.StartT()));
        EXPECT_EQ(r.origin.x, rr.origin.x);
        EXPECT_EQ(r.direction.x, -rr.direction.x);
        EXPECT_EQ(r.direction.y, -rr.direction.y);
    }
    c->CalcEdgTan(r, EdgTopo{0, 0, 1}, e_TanEnd);
    EXPECT_EQ(r.origin.x, T(7));

    // No inside: zero direction at the middle of the edge.
    ASSERT_TRUE(c->CalcEdgMidPerpIn(r, EdgTopo{0, 0, 1}));
    EXPECT_EQ(r.origin.x, T(5));
    EXPECT_EQ(r.direction.Length(), T(0));

    // Segment copies for the edge and the oriented edge.
    std::unique_ptr<BaseSegment<T>> a(c->CalcEtpSeg(EdgTopo{0, 0, 0}));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a.get(), &s0);
    EXPECT_TRUE(a->IsEqual(s0));
    e.m_orient = e_CwAcw::c_acw;
    std::unique_ptr<BaseSegment<T>> b(c->CalcSEtpSeg(e));
    EXPECT_TRUE(b->IsEqual(s0));

    // CalcPnt and the end tangent.
    c->CalcPnt(mid, 1, T(0.5));
    EXPECT_EQ(mid.x, T(5));
    c->CalcEndTan(r);
    EXPECT_EQ(r.origin.x, T(7));
    EXPECT_GT(r.direction.x, T(0));
}

TYPED_TEST(CurveServicesT, NormalAndFrame) {
    using T = TypeParam;
    CurveKit<T> kit;
    NurbsCurve<T> empty(kit.store);
    Vec3<T> n(T(7), T(7), T(7));
    EXPECT_FALSE(empty.CalcSurfNorm(n));
    CSys<T> cs;
    EXPECT_FALSE(empty.CalcCSys(cs));

    auto c = kit.Curve({kit.Line(2, 3), kit.BSpline({3, 4, 5, 6}, 3)}, false);
    ASSERT_TRUE(c->CalcSurfNorm(n));
    EXPECT_NEAR(double(std::fabs(n.z)), 1.0, 1e-5);
    ASSERT_TRUE(c->CalcCSys(cs));
    EXPECT_EQ(cs.origin.x, T(2));
    Vec3<T> const d = (CurveKit<T>::Pos(3) - CurveKit<T>::Pos(2)).Unit();
    EXPECT_NEAR(double(cs.i.x), double(d.x), 1e-5);
    EXPECT_NEAR(double(cs.i.y), double(d.y), 1e-5);
    EXPECT_NEAR(double(cs.k.z), double(n.z), 1e-5);

    // A straight chain has no plane.
    auto straight = kit.Curve({kit.Line(0, 1)}, false);
    EXPECT_FALSE(straight->CalcSurfNorm(n));
    EXPECT_FALSE(straight->CalcCSys(cs));
}

// ---- Reversal, knots and chain edits
// -------------------------------------------------------------

TYPED_TEST(CurveServicesT, ReverseKeepsJointsAndState) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3, 4}, 3), kit.Line(4, 6)}, false);
    c->RefreshBox();
    BBox<T> const box = c->m_box;
    Vec3<T> before;
    c->CalcPnt(before, 1, T(0.3));
    c->Reverse();
    ASSERT_EQ(c->SegCount(), 3);
    EXPECT_EQ(c->Seg()[0]->Pnt(0), 6);
    EXPECT_EQ(c->Seg()[0]->Pnt(1), 4);
    EXPECT_EQ(c->Seg()[1]->Pnt(0), 4);
    EXPECT_EQ(c->Seg()[2]->Pnt(1), 0);
    EXPECT_TRUE(c->IsValidShaP());
    EXPECT_FALSE(c->m_closed);
    EXPECT_EQ(c->m_box.max.x, box.max.x);
    // The middle segment runs backward: its point at the mirrored parameter is the old one.
    BaseSegment<T> const& m = *c->Seg()[1];
    Vec3<T> after;
    m.CalcPnt(after, m.EndT() - (T(0.3) - m.StartT()));
    EXPECT_NEAR(double(after.x), double(before.x), 1e-5);
    EXPECT_NEAR(double(after.y), double(before.y), 1e-5);
    c->FlipNorm();
    EXPECT_EQ(c->Seg()[0]->Pnt(0), 0);
}

TYPED_TEST(CurveServicesT, NormalizeKnots) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.BSpline({0, 1, 2, 3}, 3), kit.BSpline({3, 4, 5}, 2)}, false);
    for (int k = 0; k < 2; ++k) {
        BKnot<T>& knot = *c->SegM()[k]->KnotM();
        for (int j = 0; j < knot.Count(); ++j) knot[j] = knot[j] * T(4) + T(2);
        ASSERT_FALSE(c->Seg()[k]->IsNormalizedKnot());
    }
    c->NormalizeKnot(EdgTopo{0, 0, 1});
    EXPECT_FALSE(c->Seg()[0]->IsNormalizedKnot());
    EXPECT_TRUE(c->Seg()[1]->IsNormalizedKnot());
    c->NormalizeKnot();
    EXPECT_TRUE(c->Seg()[0]->IsNormalizedKnot());
}

TYPED_TEST(CurveServicesT, EdgeEditsAndCompaction) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto make = [&kit](bool closed) {
        return kit.Curve({kit.Line(0, 1), kit.Line(1, 2), kit.Line(2, 3), kit.Line(3, 0)}, closed);
    };
    // Mode 1: the next segment takes the removed one's start.
    {
        auto c = make(false);
        ASSERT_TRUE(c->EditEdg(RemEdgTopo{0, 0, 1, 1}));
        EXPECT_EQ(c->Seg()[1], nullptr);
        EXPECT_EQ(c->Seg()[2]->Pnt(0), 1);
        // A removed slot cannot be edited again.
        EXPECT_FALSE(c->EditEdg(RemEdgTopo{0, 0, 1, 0}));
        c->ShrinkEdg();
        ASSERT_EQ(c->SegCount(), 3);
        EXPECT_TRUE(c->IsValidShaP());
    }
    // Mode 2: the previous segment takes the removed one's end; wraps on a closed curve.
    {
        auto c = make(true);
        ASSERT_TRUE(c->EditEdg(RemEdgTopo{0, 0, 0, 2}));
        EXPECT_EQ(c->Seg()[3]->Pnt(1), 1);
        c->ShrinkEdg();
        EXPECT_EQ(c->SegCount(), 3);
        EXPECT_TRUE(c->IsValidShaP());
        EXPECT_TRUE(c->CalcClosedLocked());
    }
    // Open ends have no neighbour to pull; mode 0 changes no neighbour; bad edits change nothing.
    {
        auto c = make(false);
        ASSERT_TRUE(c->EditEdg(RemEdgTopo{0, 0, 0, 2}));
        ASSERT_TRUE(c->EditEdg(RemEdgTopo{0, 0, 3, 1}));
        EXPECT_EQ(c->Seg()[1]->Pnt(0), 1);
        EXPECT_EQ(c->Seg()[2]->Pnt(1), 3);
        EXPECT_FALSE(c->EditEdg(RemEdgTopo{0, 0, 7, 0}));
        EXPECT_FALSE(c->EditEdg(RemEdgTopo{0, 0, -1, 0}));
        EXPECT_FALSE(c->EditEdg(RemEdgTopo{0, 0, 1, 5}));
        // A chain with empty slots has no record.
        bool ok = true;
        CurveExportBytes(*c, &ok);
        EXPECT_FALSE(ok);
        c->ShrinkEdg();
        EXPECT_EQ(c->SegCount(), 2);
        CurveExportBytes(*c, &ok);
        EXPECT_TRUE(ok);
    }
}

TYPED_TEST(CurveServicesT, CloneToWorld) {
    using T = TypeParam;
    CurveKit<T> kit;
    auto c = kit.Curve({kit.Line(0, 1), kit.BSpline({1, 2, 3}, 2)}, true);
    c->m_mat = 2;
    CSys<T> cs(Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
               Vec3<T>(T(0), T(0), T(5)));
    CurveKit<T> other;
    std::unique_ptr<Element<T>> w(c->CloneCsToWorld(other.store, cs, e_CloneP(1)));
    auto const* wc = dynamic_cast<NurbsCurve<T> const*>(w.get());
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(wc->m_points, &other.store);
    ASSERT_EQ(wc->SegCount(), 2);
    EXPECT_TRUE(wc->m_closed);
    EXPECT_EQ(wc->m_mat, 2);
    EXPECT_EQ(wc->Seg()[1]->PC(2).CalcCp().z, T(5));
    EXPECT_EQ(wc->Seg()[1]->Pnt(2), 3);
    EXPECT_TRUE(wc->m_box.valid);
    EXPECT_EQ(wc->m_box.min.z, T(5));
}

// Flat surface snapping (points, then edges, then the interior in a perspective view), pick
// records, the remap record and drawing (loops, edges, control points, knot ticks and values).

#include "FlatSurfaceKit.h"
#include "RecordingViewport.h"
#include "TestEvent.h"

#include "geom/elem/FlatRemapUv.h"
#include "geom/segment/SegDraw.h"
#include "geom/surface/FSurPick.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// Runs the snapping, pick record, remap and drawing tests for the scalar types in FlatRealTypes,
// on small flat surfaces built by FlatKit. Snap tests build a cursor event, pass it to CalcSnap
// with a kind mask, an item number and a threshold, then read the candidates back in the order
// they were added. Drawing tests send the surface's output to a recording viewport and compare it
// with direct calls on its loops and segments, or with positions recomputed from a segment's
// tangent. The surfaces refer to the kit's point store, so the kit has to outlive them. The knot
// tests change m_orientation on a shared surface between draws, so the order of their steps
// matters.
template <class T>
class FlatSurfaceSnapT : public ::testing::Test {};
TYPED_TEST_SUITE(FlatSurfaceSnapT, FlatRealTypes);

// The kinds are single bits, so a mask can join them while a candidate's m_kind is compared with
// just one. The third bit in c_all, 0x08, asks for the surface interior.
constexpr f_SnapMask c_pnt = static_cast<f_SnapMask>(0x80);
constexpr f_SnapMask c_edg = static_cast<f_SnapMask>(0x40);
constexpr f_SnapMask c_all = static_cast<f_SnapMask>(0x80 | 0x40 | 0x08);

// An orthographic top view event with the cursor over world (x, y).
template <class T>
TestEvent<T> TopEvent(double x, double y) {
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPosZ;
    ev.m_ray = BRay<T>(Vec3<T>(T(x), T(y), T(10)), Vec3<T>(T(0), T(0), T(-1)));
    // The projected point is the one where the ray meets the plane z = 0, so the viewport cursor
    // and the ray describe the same position.
    ev.CalcPntVpt(ev.m_vpt, Vec3<T>(T(x), T(y), T(0)));
    return ev;
}

// A perspective event whose ray leaves the camera straight down over world (x, y).
template <class T>
TestEvent<T> PerspEvent(double x, double y) {
    TestEvent<T> ev;
    ev.m_axis = static_cast<e_PAxis>(6);
    // The camera position is also the ray's origin, so the ray is a true line of sight and meets z
    // = 0 after 10 units.
    ev.m_cam = Vec3<T>(T(x), T(y), T(10));
    ev.m_ray = BRay<T>(ev.m_cam, Vec3<T>(T(0), T(0), T(-1)));
    ev.CalcPntVpt(ev.m_vpt, Vec3<T>(T(x), T(y), T(0)));
    return ev;
}

template <class T>
ESurPick<T> const& SurPick(EventPick<T> const& p) {
    // EXPECT is used because gtest's ASSERT macros can return only from functions without a
    // result. The reference returned is to the record reached through p, so it must not be used
    // after that candidate is gone.
    EXPECT_NE(p.GPick(), nullptr);
    EXPECT_TRUE(p.GPick()->IsESurfPick());
    return static_cast<ESurPick<T> const&>(*p.GPick());
}

template <class T>
bool Near(Vec3<T> const& a, Vec3<T> const& b, double tol = 1e-4) {
    // The tolerance is an absolute distance, compared in double for each scalar type. A NaN
    // distance makes the comparison false, so a broken point fails the check.
    return double(a.Dist(b)) <= tol;
}

template <class T>
void ExpectSameCalls(RecordingViewport<T> const& a, RecordingViewport<T> const& b) {
    // The sizes are compared first because the loop indexes both lists with one counter. A failed
    // ASSERT leaves only this helper, and the calling test goes on. Points are compared exactly,
    // without a tolerance, so both recordings must hold the same calls in the same order.
    ASSERT_EQ(a.m_calls.size(), b.m_calls.size());
    for (size_t k = 0; k < a.m_calls.size(); ++k) {
        auto const& x = a.m_calls[k];
        auto const& y = b.m_calls[k];
        EXPECT_EQ(x.kind, y.kind) << k;
        EXPECT_TRUE(x.a == y.a && x.b == y.b) << k;
        EXPECT_EQ(x.text, y.text) << k;
        EXPECT_EQ(x.col, y.col) << k;
        EXPECT_EQ(x.size, y.size) << k;
    }
}

} // namespace

TYPED_TEST(FlatSurfaceSnapT, PickRecords) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    std::unique_ptr<GeomPick<T>> whole(s->CalcElemPick(5));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->IsESurfPick());
    EXPECT_FALSE(whole->IsFSurfPick());
    EXPECT_EQ(whole->ItemI(), 5);
    // A pick of the whole element carries only the item number. The index fields hold -1 and the
    // parameter holds its own unset value, since a number such as 0 would be a usable parameter.
    EXPECT_EQ(whole->Ih(), -1);
    EXPECT_EQ(whole->EdgI(), -1);
    EXPECT_EQ(whole->EdgPntI(), -1);
    EXPECT_EQ(whole->EdgT(), c_pick_unset<T>);
    EXPECT_FALSE(whole->IsSurfIh());
    EXPECT_FALSE(whole->IsEdgI());

    EdgTopo e;
    e.m_elem = 5;
    e.m_ih = 1;
    e.m_edg = 2;
    std::unique_ptr<GeomPick<T>> edge(s->CalcElemEdgPick(e));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->ItemI(), 5);
    EXPECT_EQ(edge->Ih(), 1);
    EXPECT_EQ(edge->EdgI(), 2);
    EXPECT_EQ(edge->EdgPntI(), -1);
    EXPECT_TRUE(edge->IsEdgI());
    EXPECT_FALSE(edge->IsEdgPntI());
    EXPECT_FALSE(edge->IsEdgT());
    // Naming an edge does not set a parameter on it; the pick counts as a place on the edge only
    // after SetEdgT.
    edge->SetEdgT(T(0.25));
    EXPECT_TRUE(edge->IsSurfEdgT());
    EXPECT_TRUE(edge->IsEqualItemEdg(*edge));
    // Both picks carry item 5, so they match as items. The edge comparison on the next line fails
    // because one names loop 1, edge 2 and the other holds -1 for both.
    EXPECT_TRUE(edge->IsEqualItem(*whole));
    EXPECT_FALSE(edge->IsEqualItemEdg(*whole));

    // A flat-face pick equals a plain surface pick in type from the plain side only.
    FSurPick<T> f(5, Vec3<T>(T(1), T(2), T(0)));
    EXPECT_TRUE(f.IsSurfFoot());
    EXPECT_TRUE(whole->IsEqualType(f));
    EXPECT_FALSE(f.IsEqualType(*whole));
    std::unique_ptr<GeomPick<T>> fc(f.Clone());
    ASSERT_TRUE(fc->IsFSurfPick());
    EXPECT_TRUE(static_cast<FSurPick<T> const&>(*fc).m_foot == f.m_foot);
    EXPECT_FALSE(FSurPick<T>().IsSurfFoot());
}

TYPED_TEST(FlatSurfaceSnapT, RemapRecord) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.Square();
    std::unique_ptr<ElemRemapUv<T>> r(s->CalcElemRemapUv(2));
    ASSERT_NE(r, nullptr);
    // The cast yields null unless the object really is a FlatRemapUv, so this checks the kind of
    // record made and not just that there is one.
    EXPECT_NE(dynamic_cast<FlatRemapUv<T>*>(r.get()), nullptr);
}

TYPED_TEST(FlatSurfaceSnapT, PointBeatsEdges) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    Vec3<T> norm;
    ASSERT_TRUE(s->CalcSurfNorm(norm));
    // The cursor 0.5 from corner (10, 10): edges are near too, but the point wins.
    auto ev = TopEvent<T>(9.7, 9.6);
    Container<EventPick<T>> picks;
    // The corner is sqrt(0.3² + 0.4²) = 0.5 away, and the edges x = 10 and y = 10 are 0.3 and 0.4
    // away. All lie within the threshold of 1 and the edges are nearer, so the single result shows
    // that kind goes before distance.
    s->CalcSnap(picks, ev, c_all, 7, T(1));
    ASSERT_EQ(picks.Length(), 1);
    EventPick<T> const& p = *picks[0];
    EXPECT_EQ(p.m_kind, c_pnt);
    EXPECT_TRUE(Near(p.m_pnt, Vec3<T>(T(10), T(10), T(0))));
    EXPECT_TRUE(Near(p.m_norm, norm));
    ESurPick<T> const& sp = SurPick(p);
    EXPECT_EQ(sp.m_item, 7);
    EXPECT_EQ(sp.m_ih, 0);
    // Corner 2 is the end of edge 1 and the start of edge 2: visited once, as (edge 2, 0) or
    // (edge 1, 1) - either names stored point 2.
    PntTopo t;
    t.m_elem = 7;
    t.m_ih = sp.m_ih;
    t.m_edg = sp.m_edg;
    t.m_pt = sp.m_edgPnt;
    EXPECT_EQ(s->Pnt(t), 2);
    // A point candidate is named by the edge's point index, so the edge parameter stays unset.
    EXPECT_EQ(sp.m_edgT, c_pick_unset<T>);

    // Only edges requested: the two edges meeting at the corner.
    Container<EventPick<T>> edges;
    s->CalcSnap(edges, ev, c_edg, 7, T(1));
    ASSERT_EQ(edges.Length(), 2);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(edges[k]->m_kind, c_edg);
}

TYPED_TEST(FlatSurfaceSnapT, EveryNearEdgeGivesACandidate) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    // Between the outer bottom edge (y 0) and the hole's bottom edge (y 3); no point within 2.
    for (auto axis : {e_PAxisPosZ, static_cast<e_PAxis>(6)}) {
        auto ev = axis == e_PAxisPosZ ? TopEvent<T>(5, 1.5) : PerspEvent<T>(5, 1.5);
        Container<EventPick<T>> picks;
        // Both edges are 1.5 from the cursor, inside the threshold of 2. The nearest corner, (3,
        // 3), is sqrt(4 + 2.25) = 2.5 away, so no point ends the search before the edges. The
        // interior is requested too, yet adds no third candidate in either view.
        s->CalcSnap(picks, ev, c_all, 3, T(2));
        ASSERT_EQ(picks.Length(), 2) << axis;
        ESurPick<T> const& a = SurPick(*picks[0]);
        ESurPick<T> const& b = SurPick(*picks[1]);
        EXPECT_EQ(picks[0]->m_kind, c_edg);
        EXPECT_EQ(picks[1]->m_kind, c_edg);
        EXPECT_EQ(a.m_item, 3);
        EXPECT_EQ(a.m_ih, 0);
        EXPECT_EQ(a.m_edg, 0);
        EXPECT_EQ(a.m_edgPnt, -1);
        EXPECT_EQ(b.m_ih, 1);
        EXPECT_EQ(b.m_edg, 3); // the hole runs 4, 7, 6, 5: its edge 3 is 5 -> 4
        EXPECT_TRUE(Near(picks[0]->m_pnt, Vec3<T>(T(5), T(0), T(0))));
        EXPECT_TRUE(Near(picks[1]->m_pnt, Vec3<T>(T(5), T(3), T(0))));
        // The parameter names the found point on the edge.
        Vec3<T> at;
        // Feeding the reported parameter back into the same segment must return the snapped point,
        // here (5, 0, 0).
        s->m_loops[0]->Seg()[0]->CalcPnt(at, a.m_edgT);
        EXPECT_TRUE(Near(at, picks[0]->m_pnt));
        EXPECT_TRUE(a.IsSurfEdgT());
    }
    // Neither edge lies within a threshold of 1: nothing at all in the top view, even with
    // the interior kind.
    auto ev = TopEvent<T>(5, 1.5);
    Container<EventPick<T>> none;
    s->CalcSnap(none, ev, c_all, 3, T(1));
    EXPECT_EQ(none.Length(), 0);
}

TYPED_TEST(FlatSurfaceSnapT, InteriorOnlyInPerspective) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    Vec3<T> norm;
    ASSERT_TRUE(s->CalcSurfNorm(norm));
    {
        Container<EventPick<T>> picks;
        // The cursor is midway between the outer edge x = 0 and the hole edge x = 3. Each is 1.5
        // away and the threshold is 0.5, so only the interior could answer, and the top view does
        // not offer it.
        s->CalcSnap(picks, TopEvent<T>(1.5, 5), c_all, 4, T(0.5));
        EXPECT_EQ(picks.Length(), 0);
    }
    {
        Container<EventPick<T>> picks;
        s->CalcSnap(picks, PerspEvent<T>(1.5, 5), c_all, 4, T(0.5));
        ASSERT_EQ(picks.Length(), 1);
        EXPECT_EQ(picks[0]->m_kind, f_SnapSurface);
        EXPECT_TRUE(Near(picks[0]->m_pnt, Vec3<T>(T(1.5), T(5), T(0))));
        ASSERT_NE(picks[0]->GPick(), nullptr);
        ASSERT_TRUE(picks[0]->GPick()->IsFSurfPick());
        auto const& f = static_cast<FSurPick<T> const&>(*picks[0]->GPick());
        EXPECT_EQ(f.m_item, 4);
        EXPECT_EQ(f.m_ih, -1);
        EXPECT_EQ(f.m_edg, -1);
        EXPECT_EQ(f.m_edgPnt, -1);
        EXPECT_EQ(f.m_edgT, c_pick_unset<T>);
        EXPECT_TRUE(Near(f.m_foot, Vec3<T>(T(1.5), T(5), T(0))));
    }
    // The first two positions lie 2 units from the nearest edge, well past the threshold of 0.5,
    // so no edge candidate can blur the result. The third repeats the position that gave an
    // interior hit above, but with a mask that asks for points only.
    struct Miss {
        double x, y;
        f_SnapMask mask;
    };
    // In the hole, outside, or without the surface kind: nothing.
    for (Miss const& m : {Miss{5, 5, c_all}, Miss{12, 5, c_all}, Miss{1.5, 5, c_pnt}}) {
        Container<EventPick<T>> picks;
        s->CalcSnap(picks, PerspEvent<T>(m.x, m.y), m.mask, 4, T(0.5));
        EXPECT_EQ(picks.Length(), 0) << m.x << " " << m.y;
    }
    // An edge near the cursor stops the interior candidate.
    Container<EventPick<T>> picks;
    // The edge x = 0 is 0.2 away, within the threshold of 0.5. The ray also meets the interior
    // here, so a single edge candidate shows that the interior was held back.
    s->CalcSnap(picks, PerspEvent<T>(0.2, 5), c_all, 4, T(0.5));
    ASSERT_EQ(picks.Length(), 1);
    EXPECT_EQ(picks[0]->m_kind, c_edg);
    // A surface without loops offers nothing.
    FlatSurface<T> empty(kit.store);
    Container<EventPick<T>> e;
    empty.CalcSnap(e, PerspEvent<T>(1.5, 5), c_all, 4, T(0.5));
    EXPECT_EQ(e.Length(), 0);
}

TYPED_TEST(FlatSurfaceSnapT, DrawingGoesThroughTheLoops) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    // The last vector is not zero, so a Draw that failed to hand the frame down would record
    // different points from the direct calls.
    CSys<T> cs(Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
               Vec3<T>(T(1), T(2), T(3)));
    RecordingViewport<T> a, b;
    s->Draw(a, e_ColTool, &cs);
    for (int l = 0; l < 2; ++l) s->m_loops[l]->Draw(b, e_ColTool, &cs);
    // Two empty recordings would compare as equal, so this makes sure that something was drawn.
    EXPECT_FALSE(a.m_calls.empty());
    ExpectSameCalls(a, b);

    // Recorded calls pile up in a viewport, so both are emptied before the next pair of draws.
    a.m_calls.clear();
    b.m_calls.clear();
    s->DrawIso(a, e_BrushSmall, e_ColHelper, nullptr);
    for (int l = 0; l < 2; ++l) s->m_loops[l]->DrawIso(b, e_BrushSmall, e_ColHelper, nullptr);
    ExpectSameCalls(a, b);

    a.m_calls.clear();
    b.m_calls.clear();
    s->DrawCp(a, e_BrushSmall, e_ColHelper, nullptr);
    for (int l = 0; l < 2; ++l) s->m_loops[l]->DrawCp(b, e_BrushSmall, e_ColHelper, nullptr);
    EXPECT_FALSE(a.m_calls.empty());
    ExpectSameCalls(a, b);

    // Loop 1 is the round hole and edge 0 its only segment, so the surface has to resolve this
    // record to the segment drawn directly below.
    EdgTopo e;
    e.m_ih = 1;
    e.m_edg = 0;
    a.m_calls.clear();
    b.m_calls.clear();
    s->DrawEdg(a, e, e_ColLabel, "lbl", &cs);
    s->m_loops[1]->Seg()[0]->Draw(b, e_ColLabel, "lbl", &cs);
    EXPECT_FALSE(a.m_calls.empty());
    ExpectSameCalls(a, b);

    a.m_calls.clear();
    b.m_calls.clear();
    s->DrawEdgCp(a, e, e_BrushSmall, e_ColLabel);
    s->m_loops[1]->Seg()[0]->DrawCp(b, e_BrushSmall, e_ColLabel, nullptr);
    EXPECT_FALSE(a.m_calls.empty());
    ExpectSameCalls(a, b);
}

TYPED_TEST(FlatSurfaceSnapT, KnotTick) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    Vec3<T> n;
    ASSERT_TRUE(s->CalcSurfNorm(n));
    BaseSegment<T> const& seg = *s->m_loops[1]->Seg()[0];
    BKnot<T> const& knot = *seg.Knot();
    // Lengths are given in pixels and scaled by this size: a 12 pixel tick is 6 units long, and a
    // label at 20 pixels sits 10 units from the curve.
    T const pix = T(0.5);

    struct Case {
        int orient;
        int knotI; // -1: the record's own parameter
        int mode;  // e_KnotDraw
        int texts; // labels expected
        std::string prefix;
    };
    // Mode 0 gives a tick with its value, mode 1 puts a plus sign before the value and mode 2
    // gives the tick alone. The last row has an undecided orientation, which suppresses the tick
    // as well as the label.
    std::vector<Case> const cases = {
        {1, 4, 0, 1, ""}, {1, 5, 1, 1, "+"}, {0, 4, 2, 0, ""}, {1, -1, 0, 1, ""}, {-1, 4, 0, 0, ""},
    };
    for (Case const& c : cases) {
        s->m_orientation = e_CwAcw(c.orient);
        KnotTopo<T> k;
        k.m_ih = 1;
        k.m_edg = 0;
        k.m_knot = c.knotI;
        // The parameter is set in all rows, so those with a knot index also show that the index
        // takes precedence over it.
        k.m_t = T(0.3);
        RecordingViewport<T> v;
        v.m_pixSize = pix;
        s->DrawKnot(v, k, static_cast<e_KnotDraw>(c.mode), 12, e_ColTool, nullptr);
        SCOPED_TRACE(testing::Message() << "orient " << c.orient << " mode " << c.mode);
        if (c.orient == -1) {
            EXPECT_TRUE(v.m_calls.empty());
            continue;
        }
        T const t = c.knotI >= 0 ? knot[c.knotI] : T(0.3);
        BRay<T> r;
        seg.CalcTan(r, t);
        // Swapping the factors flips the side. With tangent (1, 0, 0) and normal (0, 0, 1),
        // orientation 1 gives (0, -1, 0) and orientation 0 gives (0, 1, 0). The product's length
        // follows the tangent's, so it is normalized before being scaled to pixels.
        Vec3<T> side = c.orient == 1 ? r.direction.Cross(n) : n.Cross(r.direction);
        side.Normalize();
        auto const lines = v.CallsOf(RecordingViewport<T>::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(Near(lines[0].a, r.origin));
        EXPECT_TRUE(Near(lines[0].b, r.origin + side * (pix * T(12))));
        EXPECT_EQ(lines[0].col, e_ColTool);
        auto const texts = v.CallsOf(RecordingViewport<T>::Text);
        ASSERT_EQ(int(texts.size()), c.texts);
        if (c.texts == 1) {
            EXPECT_TRUE(Near(texts[0].a, r.origin + side * (pix * T(20))));
            EXPECT_EQ(texts[0].text.substr(0, c.prefix.size()), c.prefix);
            // std::stod accepts a leading plus sign, so the prefix need not be removed. The
            // tolerance leaves room for rounding in the printed value.
            EXPECT_NEAR(std::stod(texts[0].text), double(t), 0.01);
        }
    }
    // A record naming no edge draws nothing.
    s->m_orientation = e_CwAcw(1);
    KnotTopo<T> bad;
    bad.m_ih = 4;
    RecordingViewport<T> v;
    s->DrawKnot(v, bad, e_KnotDrawVal, 12, e_ColTool, nullptr);
    // This time the edge exists, but knot 99 lies far beyond its knot vector, and the record must
    // still draw nothing.
    bad.m_ih = 1;
    bad.m_edg = 0;
    bad.m_knot = 99;
    s->DrawKnot(v, bad, e_KnotDrawVal, 12, e_ColTool, nullptr);
    EXPECT_TRUE(v.m_calls.empty());
}

TYPED_TEST(FlatSurfaceSnapT, EdgeKnotTicksAndValues) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithRoundHole();
    Vec3<T> n;
    ASSERT_TRUE(s->CalcSurfNorm(n));
    BaseSegment<T> const& seg = *s->m_loops[1]->Seg()[0];
    BKnot<T> const& knot = *seg.Knot();
    // The index ranges below depend on this count: of knots 0 to 10, the three at each end get no
    // tick, which leaves 3 to 7.
    ASSERT_EQ(knot.Count(), 11);
    ASSERT_TRUE(seg.m_closed);
    EdgTopo round;
    round.m_ih = 1;
    round.m_edg = 0;
    T const pix = T(2);

    RecordingViewport<T> v;
    v.m_pixSize = pix;
    s->DrawEdgKnots(v, round, 6, e_ColHelper, nullptr);
    auto const lines = v.CallsOf(RecordingViewport<T>::Line);
    ASSERT_EQ(lines.size(), 5u); // knots 3 to 7
    for (int i = 3; i <= 7; ++i) {
        BRay<T> r;
        seg.CalcTan(r, knot[i]);
        Vec3<T> side = r.direction.Cross(n);
        side.Normalize();
        EXPECT_TRUE(Near(lines[i - 3].a, r.origin)) << i;
        EXPECT_TRUE(Near(lines[i - 3].b, r.origin + side * (pix * T(6)))) << i;
    }

    RecordingViewport<T> w;
    w.m_pixSize = pix;
    s->DrawEdgKnotsVal(w, round, 6, e_ColHelper, nullptr);
    EXPECT_TRUE(w.CallsOf(RecordingViewport<T>::Line).empty());
    auto const texts = w.CallsOf(RecordingViewport<T>::Text);
    ASSERT_EQ(texts.size(), 4u); // knots 3 to 6: the last closes on the first
    for (int i = 3; i <= 6; ++i) {
        BRay<T> r;
        seg.CalcTan(r, knot[i]);
        Vec3<T> side = r.direction.Cross(n);
        side.Normalize();
        // The given length places the label itself: 6 pixels at size 2 put it 12 units out, where
        // the tick from DrawEdgKnots ends. DrawKnot, by contrast, sets its label beyond the tick.
        EXPECT_TRUE(Near(texts[i - 3].a, r.origin + side * (pix * T(6)))) << i;
        EXPECT_NEAR(std::stod(texts[i - 3].text), double(knot[i]), 0.01) << i;
    }

    // Clockwise: the ticks turn to the other side.
    s->m_orientation = e_CwAcw(0);
    // The pixel size keeps its default here, and the expected tick is 6 units long with no factor,
    // so the check relies on that default being 1.
    RecordingViewport<T> c;
    s->DrawEdgKnots(c, round, 6, e_ColHelper, nullptr);
    auto const cl = c.CallsOf(RecordingViewport<T>::Line);
    ASSERT_EQ(cl.size(), 5u);
    BRay<T> r;
    seg.CalcTan(r, knot[3]);
    Vec3<T> side = n.Cross(r.direction);
    side.Normalize();
    EXPECT_TRUE(Near(cl[0].b, r.origin + side * T(6)));

    // Undecided orientation, a line edge: nothing.
    s->m_orientation = e_CwAcw(-1);
    RecordingViewport<T> u;
    s->DrawEdgKnots(u, round, 6, e_ColHelper, nullptr);
    s->DrawEdgKnotsVal(u, round, 6, e_ColHelper, nullptr);
    EXPECT_TRUE(u.m_calls.empty());
    // A decided orientation is needed again, or the empty result for the line edge would say
    // nothing about the edge itself. The same viewport is reused because it must still be empty
    // after all four calls.
    s->m_orientation = e_CwAcw(1);
    EdgTopo line;
    line.m_ih = 0;
    line.m_edg = 1;
    s->DrawEdgKnots(u, line, 6, e_ColHelper, nullptr);
    s->DrawEdgKnotsVal(u, line, 6, e_ColHelper, nullptr);
    EXPECT_TRUE(u.m_calls.empty());
}

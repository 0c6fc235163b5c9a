// Snapping, picks and drawing of the triangle, through the test event and the recording
// viewport.

#include "RecordingViewport.h"
#include "TestEvent.h"

#include "ElemTestMakers.h"
#include "base/Container.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

template <class T>
T TriangleSnapTol() {
    return std::is_same_v<T, float> ? T(1e-5) : T(1e-12);
}

template <class T>
void TriangleSnapExpectNear(Vec3<T> const& a, Vec3<T> const& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

constexpr unsigned c_vertex = 0x800;
constexpr unsigned c_edge = 0x400;
constexpr unsigned c_face = 0x100;
constexpr unsigned c_quad = 0x200;
constexpr unsigned c_triangleSnapAll = c_vertex | c_edge | c_face | c_quad;

// One candidate as the snap made it.
template <class T>
struct TriangleSnapCand {
    unsigned kind;
    Vec3<T> pos;
    Vec3<T> norm;
    T vptDist;
    PolPick<T> const* pick;
};

template <class T>
std::vector<TriangleSnapCand<T>> TriangleSnapPicks(Container<EventPick<T>> const& c) {
    std::vector<TriangleSnapCand<T>> out;
    for (int k = 0; k < c.Length(); ++k) {
        auto const* g = dynamic_cast<GeomEventPick<T> const*>(c[k]);
        auto const* p = g != nullptr ? dynamic_cast<PolPick<T> const*>(g->m_pick.get()) : nullptr;
        if (p == nullptr) {
            ADD_FAILURE() << "candidate " << k << " holds no polygon pick";
            continue;
        }
        out.push_back(
            {static_cast<unsigned>(c[k]->m_kind), c[k]->m_pnt, c[k]->m_norm, c[k]->m_vptDist, p});
    }
    return out;
}

// The "unset" marker in every coordinate of a pick's face point.
template <class T>
bool IsUnsetPos(Vec3<T> const& p) {
    T const m = std::numeric_limits<T>::max();
    return p.x == m && p.y == m && p.z == m;
}

template <class T>
class TriangleSnapTest : public ::testing::Test {
protected:
    Points<T> m_store;

    void SetUp() override {
        // 0-2: a right triangle in z = 0 with legs 4 and 3; 3: collinear with 0 and 1;
        // 4: leaves the leg 0-1 by less than 0.001 radian; 5: lifts corner 2 out of z = 0.
        for (Vec3<T> p : {V<T>(0, 0, 0), V<T>(4, 0, 0), V<T>(0, 3, 0), V<T>(8, 0, 0),
                          V<T>(4, 0.001, 0), V<T>(0, 3, 3)})
            m_store.AddPoint(p, 6);
    }

    // An event looking straight down the z axis at world (x, y): the view axis (+Z, which
    // mirrors x, or -Z, which does not) decides the viewport positions; the ray starts above.
    static TestEvent<T> Down(double x, double y, e_PAxis axis = e_PAxisNegZ) {
        TestEvent<T> ev;
        ev.m_axis = axis;
        ev.CalcPntVpt(ev.m_vpt, V<T>(x, y, 0));
        ev.m_ray = BRay<T>(V<T>(x, y, 10), V<T>(0, 0, -1));
        ev.m_cam = ev.m_ray.origin;
        return ev;
    }

    std::vector<TriangleSnapCand<T>> Snap(Triangle<T> const& t, TestEvent<T> const& ev,
                                          unsigned mask, T r, Container<EventPick<T>>& c,
                                          int item = 9) {
        t.CalcSnap(c, ev, static_cast<f_SnapMask>(mask), item, r);
        return TriangleSnapPicks(c);
    }
};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(TriangleSnapTest, Reals);

// ---- Corner picks -----------------------------------------------------------------------------

TYPED_TEST(TriangleSnapTest, CornerExactlyAtRadius) {
    using T = TypeParam;
    Triangle<T> t(this->m_store, nullptr, Vec3<int>(0, 1, 2));
    // The cursor 0.5 above corner 1 (all values exact in both precisions). Edge 0 (clamped to
    // corner 1) and edge 1 (0.4 away) would be in reach too, but a corner pick stops the edges,
    // and the cursor lies outside the face.
    TestEvent<T> const ev = this->Down(4, 0.5);
    {
        Container<EventPick<T>> c;
        auto p = this->Snap(t, ev, c_triangleSnapAll, T(0.5), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, c_vertex);
        EXPECT_EQ(p[0].pick->m_item, 9);
        EXPECT_EQ(p[0].pick->m_ih, 0);
        EXPECT_EQ(p[0].pick->m_edg, 1);
        EXPECT_EQ(p[0].pick->m_edgPnt, 0);
        EXPECT_EQ(p[0].pick->m_edgT, std::numeric_limits<T>::max());
        EXPECT_TRUE(IsUnsetPos(p[0].pick->m_facePnt));
        EXPECT_FALSE(p[0].pick->IsPolEdgT());
        EXPECT_TRUE(p[0].pick->IsPolEdgPntI());
        EXPECT_EQ(p[0].pos, V<T>(4, 0, 0));
        EXPECT_EQ(p[0].norm, V<T>(0, 0, 1));
        EXPECT_EQ(p[0].vptDist, T(0.5));
        // The container grows by 7 slots, the most one call adds.
        EXPECT_EQ(c.m_capacity, 7);
    }
    {
        // The vertex bit alone gives the same pick.
        Container<EventPick<T>> c;
        auto p = this->Snap(t, ev, c_vertex, T(0.5), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].pick->m_edg, 1);
    }
    {
        // Just inside the radius the corner is out of reach: edge 1 takes over, at the foot of
        // the cursor on it (edge 0's nearest point, corner 1, is 0.5 away and out of reach too).
        T const r = std::nextafter(T(0.5), T(0));
        Container<EventPick<T>> c;
        auto p = this->Snap(t, ev, c_triangleSnapAll, r, c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, c_edge);
        EXPECT_EQ(p[0].pick->m_edg, 1);
        EXPECT_EQ(p[0].pick->m_edgPnt, -1);
        EXPECT_NEAR(p[0].pick->m_edgT, 0.06, 1e-5);
        TriangleSnapExpectNear(p[0].pos, V<T>(3.76, 0.18, 0), 1e-5);
        EXPECT_NEAR(p[0].vptDist, 0.4, 1e-5);
        // Only the vertex bit: nothing.
        Container<EventPick<T>> d;
        EXPECT_EQ(this->Snap(t, ev, c_vertex, r, d).size(), 0u);
    }
    {
        // Every corner in reach is a candidate, in corner order, and no edge or face follows.
        Container<EventPick<T>> c;
        auto p = this->Snap(t, this->Down(1, 1), c_triangleSnapAll, T(10), c, 4);
        ASSERT_EQ(p.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p[k].kind, c_vertex);
            EXPECT_EQ(p[k].pick->m_item, 4);
            EXPECT_EQ(p[k].pick->m_edg, k);
            EXPECT_EQ(p[k].pos, t.m_corners[k].m_cp);
        }
    }
    {
        // The viewport distance is what is compared: a corner 5 below the face plane, right
        // under the cursor, is in reach although it is far from the ray's origin in depth.
        Triangle<T> deep(this->m_store, nullptr, Vec3<int>(0, 1, 2));
        deep.m_corners[0].m_cp = V<T>(0, 0, -5);
        Container<EventPick<T>> c;
        auto p = this->Snap(deep, this->Down(0, 0), c_vertex, T(0), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].pick->m_edg, 0);
        EXPECT_EQ(p[0].pos, V<T>(0, 0, -5));
    }
}

// ---- Edge picks -------------------------------------------------------------------------------

TYPED_TEST(TriangleSnapTest, EdgePicks) {
    using T = TypeParam;
    Triangle<T> t(this->m_store, nullptr, Vec3<int>(0, 1, 2));
    {
        // Near the middle of edge 2 (corner 2 (0,3) to corner 0): one edge pick.
        Container<EventPick<T>> c;
        auto p = this->Snap(t, this->Down(-0.1, 1.2), c_triangleSnapAll, T(0.2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, c_edge);
        EXPECT_EQ(p[0].pick->m_item, 9);
        EXPECT_EQ(p[0].pick->m_ih, 0);
        EXPECT_EQ(p[0].pick->m_edg, 2);
        EXPECT_EQ(p[0].pick->m_edgPnt, -1);
        EXPECT_TRUE(IsUnsetPos(p[0].pick->m_facePnt));
        EXPECT_TRUE(p[0].pick->IsPolEdgT());
        EXPECT_NEAR(p[0].pick->m_edgT, 0.6, 1e-5);
        TriangleSnapExpectNear(p[0].pos, V<T>(0, 1.2, 0), 1e-5);
        EXPECT_NEAR(p[0].vptDist, 0.1, 1e-5);
        EXPECT_EQ(p[0].norm, V<T>(0, 0, 1));
    }
    {
        // Without the vertex bit, near corner 0 but outside the face: edges 0 and 2 with
        // their parameters clamped to the corner (0 on edge 0, 1 on edge 2).
        Container<EventPick<T>> c;
        auto p = this->Snap(t, this->Down(-0.3, -0.3), c_edge | c_face, T(0.5), c);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0].pick->m_edg, 0);
        EXPECT_EQ(p[0].pick->m_edgT, T(0));
        EXPECT_EQ(p[1].pick->m_edg, 2);
        EXPECT_EQ(p[1].pick->m_edgT, T(1));
        for (auto const& q : p) {
            EXPECT_EQ(q.kind, c_edge);
            TriangleSnapExpectNear(q.pos, V<T>(0, 0, 0), 1e-6);
        }
        // The same place with a radius that does not reach the corner: nothing at all.
        Container<EventPick<T>> d;
        EXPECT_EQ(this->Snap(t, this->Down(-0.3, -0.3), c_triangleSnapAll, T(0.4), d).size(), 0u);
    }
    {
        // An edge pick stops the face pick even when the cursor is inside the face.
        Container<EventPick<T>> c;
        auto p = this->Snap(t, this->Down(2, 0.1), c_triangleSnapAll, T(0.2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, c_edge);
        EXPECT_EQ(p[0].pick->m_edg, 0);
        EXPECT_NEAR(p[0].pick->m_edgT, 0.5, 1e-5);
    }
}

// ---- Face picks -------------------------------------------------------------------------------

TYPED_TEST(TriangleSnapTest, InteriorPick) {
    using T = TypeParam;
    Triangle<T> t(this->m_store, nullptr, Vec3<int>(0, 1, 2));
    // Inside, far from corners and edges: one face pick at the cursor's foot on the face.
    for (e_PAxis axis : {e_PAxisNegZ, e_PAxisPosZ}) {
        SCOPED_TRACE(static_cast<int>(axis));
        TestEvent<T> const ev = this->Down(1, 1, axis);
        Container<EventPick<T>> c;
        auto p = this->Snap(t, ev, c_triangleSnapAll, T(0.2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, c_face);
        EXPECT_EQ(p[0].pick->m_item, 9);
        EXPECT_EQ(p[0].pick->m_ih, -1);
        EXPECT_EQ(p[0].pick->m_edg, -1);
        EXPECT_EQ(p[0].pick->m_edgPnt, -1);
        EXPECT_EQ(p[0].pick->m_edgT, std::numeric_limits<T>::max());
        EXPECT_FALSE(p[0].pick->IsPolEdgI());
        TriangleSnapExpectNear(p[0].pos, V<T>(1, 1, 0), 1e-6);
        EXPECT_EQ(p[0].pick->m_facePnt, p[0].pos);
        EXPECT_EQ(p[0].norm, V<T>(0, 0, 1));
        EXPECT_NEAR(p[0].vptDist, 0.0, 1e-6);

        // The face bit alone is enough; the quad bit is not this element's.
        Container<EventPick<T>> f;
        EXPECT_EQ(this->Snap(t, ev, c_face, T(0.2), f).size(), 1u);
        Container<EventPick<T>> q;
        EXPECT_EQ(this->Snap(t, ev, c_vertex | c_edge | c_quad, T(0.2), q).size(), 0u);
        Container<EventPick<T>> none;
        EXPECT_EQ(this->Snap(t, ev, 0u, T(0.2), none).size(), 0u);
    }
    {
        // The other winding: the normal turns, the face is found all the same.
        Triangle<T> r(this->m_store, nullptr, Vec3<int>(0, 1, 2));
        r.FlipNorm();
        Container<EventPick<T>> c;
        auto p = this->Snap(r, this->Down(1, 1), c_face, T(0.2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].norm, V<T>(0, 0, -1));
    }
    {
        // Outside the face, with nothing in reach: no pick.
        Container<EventPick<T>> c;
        EXPECT_EQ(this->Snap(t, this->Down(3, 3), c_triangleSnapAll, T(0.2), c).size(), 0u);
        Container<EventPick<T>> d;
        EXPECT_EQ(this->Snap(t, this->Down(-1, 1), c_face, T(0.2), d).size(), 0u);
    }
    {
        // A ray running along the face plane meets no point of it.
        TestEvent<T> ev = this->Down(1, 1);
        ev.m_ray = BRay<T>(V<T>(-5, 1, 0), V<T>(1, 0, 0));
        Container<EventPick<T>> c;
        EXPECT_EQ(this->Snap(t, ev, c_face, T(0.2), c).size(), 0u);
    }
    {
        // A tilted face seen through an oblique frame: the pick lies on the ray and on the
        // face plane, and its viewport position is the cursor's.
        Triangle<T> tilt(this->m_store, nullptr, Vec3<int>(0, 1, 5));
        Vec3<T> n;
        ASSERT_TRUE(tilt.CalcSurfNorm(n));
        TestEvent<T> ev;
        ev.m_axis = e_PAxisNone;
        Vec3<T> const k = V<T>(0.2, -0.3, 1).Unit();
        Vec3<T> const x = V<T>(1, 0, 0);
        Vec3<T> const i = (x - k * x.Dot(k)).Unit();
        ev.m_frame = CSys<T>(i, k.Cross(i), k, V<T>(0, 0, 0));
        Vec3<T> const target = V<T>(1, 1, 1); // inside the tilted face
        ev.CalcPntVpt(ev.m_vpt, target);
        ev.m_ray = BRay<T>(target + k * T(20), k * T(-1));
        ev.m_cam = ev.m_ray.origin;
        Container<EventPick<T>> c;
        auto p = this->Snap(tilt, ev, c_triangleSnapAll, T(0.1), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, c_face);
        TriangleSnapExpectNear(p[0].pos, target, 1e-4);
        EXPECT_NEAR((p[0].pos - V<T>(0, 0, 0)).Dot(n), 0.0, 1e-4);
        EXPECT_EQ(p[0].norm, n);
        EXPECT_NEAR(p[0].vptDist, 0.0, 1e-4);
    }
}

// ---- No normal: no pick -----------------------------------------------------------------------

TYPED_TEST(TriangleSnapTest, CollinearCornersGiveNothing) {
    using T = TypeParam;
    Triangle<T> line(this->m_store, nullptr, Vec3<int>(0, 1, 3));  // exactly collinear
    Triangle<T> thin(this->m_store, nullptr, Vec3<int>(0, 1, 4));  // below the angle tolerance
    Triangle<T> point(this->m_store, nullptr, Vec3<int>(0, 0, 2)); // a leg of no length
    for (Triangle<T> const* t : {&line, &thin, &point}) {
        Vec3<T> n;
        ASSERT_FALSE(t->CalcSurfNorm(n));
        for (unsigned mask : {c_triangleSnapAll, c_vertex, c_edge, c_face, ~0u}) {
            // The cursor right on a corner and on an edge, with a radius covering everything.
            for (Vec2<T> at : {Vec2<T>(T(0), T(0)), Vec2<T>(T(2), T(0))}) {
                Container<EventPick<T>> c;
                this->Snap(*t, this->Down(at.x, at.y), mask, T(100), c);
                EXPECT_EQ(c.Length(), 0) << mask;
            }
        }
    }
}

// ---- Element and edge picks -------------------------------------------------------------------

TYPED_TEST(TriangleSnapTest, ElementAndEdgePicks) {
    using T = TypeParam;
    Triangle<T> t(this->m_store, nullptr, Vec3<int>(0, 1, 2));
    T const unset = std::numeric_limits<T>::max();

    std::unique_ptr<GeomPick<T>> e(t.CalcElemPick(3));
    ASSERT_TRUE(e->IsPolPick());
    auto const& ep = static_cast<PolPick<T> const&>(*e);
    EXPECT_EQ(ep.m_item, 3);
    EXPECT_EQ(ep.m_ih, -1);
    EXPECT_EQ(ep.m_edg, -1);
    EXPECT_EQ(ep.m_edgPnt, -1);
    EXPECT_EQ(ep.m_edgT, unset);
    EXPECT_TRUE(IsUnsetPos(ep.m_facePnt));
    EXPECT_FALSE(ep.IsPolEdgI());

    std::unique_ptr<GeomPick<T>> g(t.CalcElemEdgPick(EdgTopo{5, 0, 2}));
    ASSERT_TRUE(g->IsPolPick());
    auto const& gp = static_cast<PolPick<T> const&>(*g);
    EXPECT_EQ(gp.m_item, 5);
    EXPECT_EQ(gp.m_ih, 0);
    EXPECT_EQ(gp.m_edg, 2);
    EXPECT_EQ(gp.m_edgPnt, 0);
    EXPECT_EQ(gp.m_edgT, unset);
    EXPECT_TRUE(IsUnsetPos(gp.m_facePnt));
    EXPECT_TRUE(gp.IsPolEdgI());
    EXPECT_TRUE(gp.IsPolEdgPntI());
    EXPECT_FALSE(gp.IsPolEdgT());

    // The segment of a pick's edge takes its ends from the store, not from the cached
    // corners (here out of date).
    t.m_corners[0].m_cp = V<T>(7, 7, 7);
    for (int edg = 0; edg < 3; ++edg) {
        std::unique_ptr<GeomPick<T>> pk(t.CalcElemEdgPick(EdgTopo{5, 0, edg}));
        std::unique_ptr<BaseSegment<T>> s(t.CalcEtpSeg(*pk));
        ASSERT_NE(s, nullptr);
        int const a = edg;
        int const b = (edg + 1) % 3;
        EXPECT_EQ(s->PC(0).m_pnt, a);
        EXPECT_EQ(s->PC(1).m_pnt, b);
        EXPECT_EQ(s->PC(0).CalcCp(), this->m_store.m_pnts[a].m_pos);
        EXPECT_EQ(s->PC(1).CalcCp(), this->m_store.m_pnts[b].m_pos);
    }
    // The snap's edge picks name the same edges.
    Triangle<T> u(this->m_store, nullptr, Vec3<int>(0, 1, 2));
    Container<EventPick<T>> c;
    auto p = this->Snap(u, this->Down(-0.1, 1.2), c_edge, T(0.2), c);
    ASSERT_EQ(p.size(), 1u);
    std::unique_ptr<BaseSegment<T>> s(u.CalcEtpSeg(*p[0].pick));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->PC(0).m_pnt, 2);
    EXPECT_EQ(s->PC(1).m_pnt, 0);

    // No segment for an edge with a corner without a stored point, nor for a pick naming no
    // edge (the face pick).
    Triangle<T> loose(this->m_store, nullptr, Vec3<int>(0, 1, 2));
    loose.m_corners[1].m_pnt = -1;
    std::unique_ptr<GeomPick<T>> e0(loose.CalcElemEdgPick(EdgTopo{0, 0, 0}));
    EXPECT_EQ(std::unique_ptr<BaseSegment<T>>(loose.CalcEtpSeg(*e0)), nullptr);
    std::unique_ptr<GeomPick<T>> e2(loose.CalcElemEdgPick(EdgTopo{0, 0, 2}));
    EXPECT_NE(std::unique_ptr<BaseSegment<T>>(loose.CalcEtpSeg(*e2)), nullptr);
    EXPECT_EQ(std::unique_ptr<BaseSegment<T>>(t.CalcEtpSeg(*e)), nullptr);
}

// ---- Drawing ----------------------------------------------------------------------------------

TYPED_TEST(TriangleSnapTest, DrawsThreeLines) {
    using T = TypeParam;
    using Vpt = RecordingViewport<T>;
    Triangle<T> t(this->m_store, nullptr, Vec3<int>(0, 1, 5));
    auto const col = static_cast<e_Col>(2);
    {
        Vpt v;
        t.Draw(v, col, nullptr);
        ASSERT_EQ(v.m_calls.size(), 3u);
        for (int e = 0; e < 3; ++e) {
            EXPECT_EQ(v.m_calls[e].kind, Vpt::Line);
            EXPECT_EQ(v.m_calls[e].col, col);
            EXPECT_EQ(v.m_calls[e].a, t.m_corners[e].m_cp);
            EXPECT_EQ(v.m_calls[e].b, t.m_corners[(e + 1) % 3].m_cp);
        }
    }
    // With a frame (turned a quarter about z, moved by (10, 0, 1)) both ends are carried to
    // world: (x, y, z) -> (10 - y, x, z + 1).
    CSys<T> const cs(V<T>(0, 1, 0), V<T>(-1, 0, 0), V<T>(0, 0, 1), V<T>(10, 0, 1));
    auto world = [](Vec3<T> const& p) { return Vec3<T>(T(10) - p.y, p.x, p.z + T(1)); };
    Vpt all;
    t.Draw(all, col, &cs);
    ASSERT_EQ(all.m_calls.size(), 3u);
    for (int e = 0; e < 3; ++e) {
        TriangleSnapExpectNear(all.m_calls[e].a, world(t.m_corners[e].m_cp), 1e-5);
        TriangleSnapExpectNear(all.m_calls[e].b, world(t.m_corners[(e + 1) % 3].m_cp), 1e-5);
    }
    // Each edge drawn alone with the same frame is the line Draw drew for it; without a label
    // nothing else is drawn.
    for (int e = 0; e < 3; ++e) {
        Vpt one;
        t.DrawEdg(one, EdgTopo{-1, 0, e}, col, nullptr, &cs);
        ASSERT_EQ(one.m_calls.size(), 1u);
        EXPECT_EQ(one.m_calls[0].kind, Vpt::Line);
        EXPECT_EQ(one.m_calls[0].col, col);
        EXPECT_EQ(one.m_calls[0].a, all.m_calls[e].a);
        EXPECT_EQ(one.m_calls[0].b, all.m_calls[e].b);
    }
}

TYPED_TEST(TriangleSnapTest, EdgeLabels) {
    using T = TypeParam;
    using Vpt = RecordingViewport<T>;
    Triangle<T> t(this->m_store, nullptr, Vec3<int>(0, 1, 5));
    auto const col = static_cast<e_Col>(3);
    {
        // Before the first refresh and in a perspective view the label sits at the middle.
        for (int axis : {-1, 6}) {
            Vpt v;
            v.m_axis = static_cast<e_PAxis>(axis);
            t.DrawEdg(v, EdgTopo{-1, 0, 1}, col, "b", nullptr);
            ASSERT_EQ(v.m_calls.size(), 2u);
            EXPECT_EQ(v.m_calls[0].kind, Vpt::Line);
            EXPECT_EQ(v.m_calls[1].kind, Vpt::Text);
            EXPECT_EQ(v.m_calls[1].text, "b");
            EXPECT_EQ(v.m_calls[1].col, col);
            TriangleSnapExpectNear(v.m_calls[1].a, V<T>(2, 1.5, 1.5), 1e-6);
        }
    }
    {
        // In the top view the label goes 20 pixels beside the flattened edge, square to it.
        Vpt v;
        v.m_axis = e_PAxisPosZ;
        v.m_pixSize = T(0.05);
        for (int e = 0; e < 3; ++e) {
            v.m_calls.clear();
            t.DrawEdg(v, EdgTopo{-1, 0, e}, col, "lbl", nullptr);
            ASSERT_EQ(v.m_calls.size(), 2u);
            Vec3<T> const a = t.m_corners[e].m_cp;
            Vec3<T> const b = t.m_corners[(e + 1) % 3].m_cp;
            Vec3<T> mid = (a + b) * T(0.5);
            mid.z = T(0);
            Vec3<T> d = b - a;
            d.z = T(0);
            Vec3<T> const off = v.m_calls[1].a - mid;
            EXPECT_NEAR(off.Length(), 20 * 0.05, 1e-5);
            EXPECT_NEAR(off.Dot(d), 0.0, 1e-5);
            EXPECT_NEAR(off.z, 0.0, 1e-6);
        }
    }
    {
        // A degenerate edge (corners 0 and 1 at one place) has no direction: its label sits
        // at the point, in any view.
        Triangle<T> d(this->m_store, nullptr, Vec3<int>(2, 2, 0));
        for (int axis : {2, 6}) {
            Vpt v;
            v.m_axis = static_cast<e_PAxis>(axis);
            d.DrawEdg(v, EdgTopo{-1, 0, 0}, col, "x", nullptr);
            ASSERT_EQ(v.m_calls.size(), 2u);
            EXPECT_EQ(v.m_calls[0].a, v.m_calls[0].b);
            TriangleSnapExpectNear(v.m_calls[1].a, V<T>(0, 3, 0), 1e-6);
        }
    }
    {
        // With a frame the label follows the carried edge.
        CSys<T> const cs(V<T>(0, 1, 0), V<T>(-1, 0, 0), V<T>(0, 0, 1), V<T>(10, 0, 0));
        Vpt v;
        v.m_axis = static_cast<e_PAxis>(6);
        t.DrawEdg(v, EdgTopo{-1, 0, 0}, col, "c", &cs);
        ASSERT_EQ(v.m_calls.size(), 2u);
        TriangleSnapExpectNear(v.m_calls[1].a, V<T>(10, 2, 0), 1e-5);
    }
}

} // namespace

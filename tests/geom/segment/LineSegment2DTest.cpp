// The planar line segment: construction and access, the closed-form foot of a point, and the
// intersection test of two planar segments (crossing, touching ends, parallel and collinear
// pieces, the tolerance edges); and its planar reference, which holds no position.

#include "geom/segment/LineSegment2D.h"
#include "geom/curve/SegCut.h"
#include "geom/knot/PRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using V2 = Vec2<double>;
using L2 = LineSegment2D<double>;

} // namespace

TEST(LineSegment2D, ConstructionAndAccess) {
    L2 s(V2(3, -1), V2(-2, 4));
    BaseSegment2<double> const& b = s;
    EXPECT_EQ(b.m_header, 0u);
    EXPECT_EQ(b.Type(), 0);
    EXPECT_EQ(b.Count(), 2);
    EXPECT_EQ(s.m_n, 2);
    EXPECT_EQ(b.Pnt(0), -1);
    EXPECT_EQ(b.Pnt(1), -1);
    EXPECT_EQ(b[0], -1);
    EXPECT_EQ(b[1], -1);
    EXPECT_EQ(b.Cp(0), V2(3, -1));
    EXPECT_EQ(b.Cp(1), V2(-2, 4));
    EXPECT_EQ(b.StartCP(), V2(3, -1));
    EXPECT_EQ(b.EndCP(), V2(-2, 4));
    V2 out;
    b.CalcCp(out, 1);
    EXPECT_EQ(out, V2(-2, 4));
    EXPECT_EQ(b.Weight(0), 1.0);
    EXPECT_EQ(b.Knot(), nullptr);
    EXPECT_TRUE(s.m_box.valid);
    EXPECT_EQ(s.m_box.min, V2(-2, -1));
    EXPECT_EQ(s.m_box.max, V2(3, 4));
    for (PntP2<double> const* r : {&s.m_a, &s.m_b}) {
        EXPECT_EQ(r->m_refresh, -1);
        EXPECT_EQ(r->m_pnt, -1);
        EXPECT_EQ(r->m_uv.start, -1);
        EXPECT_EQ(r->m_uv.count, 0);
    }
    // AllocLine replaces the positions and empties the reference fields again.
    s.m_a.m_pnt = 7;
    s.m_b.m_refresh = 3;
    s.AllocLine(V2(0, 0), V2(1, 1));
    EXPECT_EQ(s.m_a.m_pnt, -1);
    EXPECT_EQ(s.m_b.m_refresh, -1);
    EXPECT_EQ(s.StartCP(), V2(0, 0));
    EXPECT_EQ(s.m_box.max, V2(1, 1));
}

TEST(LineSegment2D, IteratePntClosedForm) {
    L2 const s(V2(0, 0), V2(4, 0));
    SegCut<double, V2> cut;
    ASSERT_TRUE(s.IteratePnt(cut, V2(1, 2), 5.0, 0.0));
    EXPECT_DOUBLE_EQ(cut.t, 0.25);
    EXPECT_EQ(cut.pos, V2(1, 0));
    EXPECT_DOUBLE_EQ(cut.dist, 2.0);
    // Beyond the end: the parameter is not clamped.
    ASSERT_TRUE(s.IteratePnt(cut, V2(6, -1), 5.0, 123.0));
    EXPECT_DOUBLE_EQ(cut.t, 1.5);
    EXPECT_EQ(cut.pos, V2(6, 0));
    // Farther than maxDist: false, the record untouched.
    SegCut<double, V2> far;
    far.pos = V2(9, 9);
    EXPECT_FALSE(s.IteratePnt(far, V2(1, 3), 2.5, 0.0));
    EXPECT_EQ(far.t, std::numeric_limits<double>::max());
    EXPECT_EQ(far.pos, V2(9, 9));
    // A segment of no length: its start is the foot.
    L2 const dot(V2(1, 1), V2(1, 1));
    ASSERT_TRUE(dot.IteratePnt(cut, V2(1, 4), 5.0, 0.0));
    EXPECT_EQ(cut.t, 0.0);
    EXPECT_EQ(cut.pos, V2(1, 1));
    EXPECT_DOUBLE_EQ(cut.dist, 3.0);
}

TEST(LineSegment2D, CalcIntersectCases) {
    struct Case {
        char const* name;
        V2 a0, a1, b0, b1;
        double tol;
        bool want;     // CalcIntersect(A, B)
        bool wantSwap; // CalcIntersect(B, A)
    };
    double const t6 = 1e-6;
    Case const cases[] = {
        {"X crossing", V2(0, 0), V2(2, 2), V2(0, 2), V2(2, 0), t6, true, true},
        {"corner: ends meet", V2(0, 0), V2(1, 0), V2(1, 0), V2(1, 1), t6, true, true},
        {"T junction on the interior", V2(0, 0), V2(2, 0), V2(1, 0), V2(1, 2), t6, true, true},
        // The crossing parameter on B is just below 0: the end test finds b0 on A.
        {"T junction just off", V2(0, 0), V2(2, 0), V2(1, 1e-7), V2(1, 2), t6, true, true},
        {"T junction beyond tol", V2(0, 0), V2(2, 0), V2(1, 1e-5), V2(1, 2), t6, false, false},
        {"collinear overlap", V2(0, 0), V2(2, 0), V2(1, 0), V2(3, 0), t6, false, false},
        {"collinear within tol", V2(0, 0), V2(2, 0), V2(1, 5e-7), V2(3, 5e-7), t6, false, false},
        {"parallel, boxes overlap", V2(0, 0), V2(2, 2), V2(1, 0), V2(3, 2), t6, false, false},
        {"parallel, apart", V2(0, 0), V2(2, 0), V2(0, 1), V2(2, 1), t6, false, false},
        {"would cross when extended", V2(0, 0), V2(4, 4), V2(3, 0), V2(4, 2), t6, false, false},
        {"boxes apart", V2(0, 0), V2(1, 1), V2(2, 0), V2(3, 1), t6, false, false},
        // b0 lies on A's line 5e-7 past A's end: within tol of a1.
        {"end near end", V2(0, 0), V2(4, 0), V2(4 + 5e-7, 0), V2(6, 3), t6, true, true},
        {"end past end beyond tol", V2(0, 0), V2(4, 0), V2(4 + 2e-6, 0), V2(6, 3), t6, false,
         false},
        // Tolerance edges with a tolerance exact in binary: the distance from the line may
        // equal tol, the distance from the nearer end must stay below it.
        {"line distance equal to tol", V2(0, 0), V2(2, 0), V2(1, 0.25), V2(1, 2), 0.25, true, true},
        {"end distance equal to tol", V2(0, 0), V2(2, 0), V2(2.25, 0), V2(3, 2), 0.25, false,
         false},
        {"end distance below tol", V2(0, 0), V2(2, 0), V2(2.2, 0), V2(3, 2), 0.25, true, true},
        // A zero-length A on B: both of its ends lie on B's line.
        {"point on segment", V2(1, 0), V2(1, 0), V2(0, 0), V2(2, 0), t6, false, false},
    };
    for (Case const& c : cases) {
        L2 const A(c.a0, c.a1);
        L2 const B(c.b0, c.b1);
        EXPECT_EQ(L2::CalcIntersect(A, B, c.tol), c.want) << c.name;
        EXPECT_EQ(L2::CalcIntersect(B, A, c.tol), c.wantSwap) << c.name << " (swapped)";
    }
}

TEST(LineSegment2D, CalcIntersectAgainstDirectCrossing) {
    // Segments crossing well inside both: every rotation of a crossing pair is found, and the
    // same pair shortened so that the crossing lies outside one of them is not.
    for (int k = 0; k < 36; ++k) {
        double const a = k * 0.17453292519943295; // 10 degrees
        V2 const d(std::cos(a), std::sin(a));
        V2 const e(-std::sin(a + 0.3), std::cos(a + 0.3));
        V2 const c(0.5, -0.25);
        L2 const A(c - V2(d.x * 2, d.y * 2), c + V2(d.x * 3, d.y * 3));
        L2 const B(c - V2(e.x, e.y), c + V2(e.x * 2, e.y * 2));
        EXPECT_TRUE(L2::CalcIntersect(A, B, 1e-9)) << k;
        L2 const Bshort(c + V2(e.x * 0.5, e.y * 0.5), c + V2(e.x * 2, e.y * 2));
        EXPECT_FALSE(L2::CalcIntersect(A, Bshort, 1e-9)) << k;
    }
}

TEST(PntP2, HoldsNoPosition) {
    PntP2<double> r;
    EXPECT_EQ(r.m_refresh, -1);
    EXPECT_EQ(r.m_pnt, -1);
    r.AllocCpPnt(Vec3<double>(1, 2, 3), 5);
    r.ChangeCp(Vec3<double>(1, 2, 3));
    r.MoveCp(Vec3<double>(1, 2, 3));
    r.ChangeCpOldModif(Vec3<double>(1, 2, 3));
    EXPECT_EQ(r.m_pnt, -1); // nothing of these sets a field
    EXPECT_EQ(r.m_refresh, -1);
    Vec3<double> p(7, 7, 7);
    r.CalcCp(p);
    EXPECT_EQ(p, Vec3<double>(7, 7, 7)); // writes nothing
    Vec2<double> q(7, 7);
    r.CalcCp(q);
    EXPECT_EQ(q, Vec2<double>(7, 7));
    EXPECT_EQ(r.CalcCp(), Vec3<double>(0, 0, 0));
    EXPECT_EQ(r.Weight(), 1.0);
    // The reference fields come over by Copy and ChangeCpPnt, as for every reference.
    PntPos<double> src;
    src.AllocCpPnt(Vec3<double>(4, 5, 6), 9);
    src.m_refresh = 2;
    r.Copy(src);
    EXPECT_EQ(r.m_pnt, 9);
    EXPECT_EQ(r.m_refresh, 2);
    r.ChangeCpPnt(Vec3<double>(0, 0, 0), 11);
    EXPECT_EQ(r.m_pnt, 11);
    r.Detach();
    EXPECT_EQ(r.m_pnt, -1);
    EXPECT_EQ(r.m_refresh, -1);
}

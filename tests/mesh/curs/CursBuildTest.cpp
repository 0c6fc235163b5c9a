// The curve builders, each checked against the analytic curve it stands for (points of an arc
// at the radius, of an ellipse on its equation, a spiral's radius growing with its height),
// with the exact control points the callers rely on, and degenerate input failing cleanly.

#include "mesh/curs/Curs.h"

#include "base/CSys.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using V3 = Vec3<double>;

// Absolute tolerance for positions, used wherever a check passes none of its own. Arcs and circles
// are often held to 1e-12 because their rational form is exact up to rounding, while the spiral's
// ends get 1e-6.
constexpr double c_cursBuildEps = 1e-9;
constexpr double c_pi = std::numbers::pi;

// Each axis is compared on its own, so a failure names the axis that is off. The tolerance is not
// scaled by the size of the coordinates, so tests with tiny radii must pass or compute a suitable
// one.
void CursBuildExpectNear(V3 const& a, V3 const& b, double tol = c_cursBuildEps) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

VectorArray<Vec3<double>, double> Pts(std::initializer_list<V3> v) {
    VectorArray<Vec3<double>, double> out;
    for (V3 const& p : v) out.Add(p, 8);
    return out;
}

// n + 1 points of every segment of the curve, evenly spaced in parameter.
std::vector<V3> Sample(Cur const& cur, int n) {
    std::vector<V3> out;
    // Both ends of each segment are sampled, so a joint between two segments appears twice in the
    // result. A circle of four pieces with n = 32 gives 4 * 33 = 132 points.
    for (int j = 0; j < cur.SegCount(); ++j) {
        BaseSegment<double> const& s = *cur.Seg()[j];
        for (int k = 0; k <= n; ++k) {
            V3 p;
            s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * k / n);
            out.push_back(p);
        }
    }
    return out;
}

V3 Cp(BaseSegment<double> const& s, int i) {
    V3 p;
    s.CalcCp(p, i);
    return p;
}

// Evaluates the curve at its first parameter instead of reading control point 0, so a comparison
// with that control point really tests that the curve begins there. The curve must have at least
// one segment, since the index is not checked.
V3 StartPnt(Cur const& cur) {
    BaseSegment<double> const& s = *cur.Seg()[0];
    V3 p;
    s.CalcPnt(p, s.StartT());
    return p;
}

V3 EndPnt(Cur const& cur) {
    BaseSegment<double> const& s = *cur.Seg()[cur.SegCount() - 1];
    V3 p;
    s.CalcPnt(p, s.EndT());
    return p;
}

// Consecutive segments share their joint point.
void ExpectJointsShared(Cur const& cur) {
    for (int j = 0; j + 1 < cur.SegCount(); ++j) {
        BaseSegment<double> const& a = *cur.Seg()[j];
        EXPECT_EQ(a.Pnt(a.Count() - 1), cur.Seg()[j + 1]->Pnt(0)) << "joint " << j;
    }
}

// Distance from the z axis, with the height ignored, which is why the same helper serves flat arcs
// and the rising spiral.
double Radius(V3 const& p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}

} // namespace

TEST(CursBuild, Line) {
    Curs set;
    V3 const p0(1, 2, 3);
    // A length of 5e-11 is refused and 2e-10 below is accepted, so the limit for a line lies
    // between them. The refusal must leave neither a curve nor its start point behind, and the
    // next line therefore still gets index 0.
    EXPECT_EQ(set.AddLine(p0, p0 + V3(0, 0, 5e-11), 1, 4), -1);
    EXPECT_EQ(set.CurCount(), 0);
    EXPECT_EQ(set.m_pnts.Length(), 0);

    int const c = set.AddLine(p0, p0 + V3(0, 0, 2e-10), 1, 4);
    ASSERT_EQ(c, 0);
    EXPECT_EQ(set.m_pnts.Length(), 2);
    Cur const& cur = *set.m_curs[c];
    ASSERT_EQ(cur.SegCount(), 1);
    EXPECT_EQ(cur.Seg()[0]->Count(), 2);
    EXPECT_EQ(cur.SketchColor(), 1);
    EXPECT_EQ(cur.m_srcElem, -1);
    EXPECT_FALSE(cur.m_closed);

    int const d = set.AddLine(V3(0, 0, 0), V3(3, 4, 0), -1, 4);
    // The line from the origin to (3, 4, 0) satisfies y = 4x / 3, so halfway along, x = 1.5 must
    // give y = 2.
    for (V3 const& p : Sample(*set.m_curs[d], 8)) EXPECT_NEAR(p.y, p.x * 4 / 3, c_cursBuildEps);
    CursBuildExpectNear(EndPnt(*set.m_curs[d]), V3(3, 4, 0));
}

TEST(CursBuild, PolyLine) {
    // An open chain of n points has n - 1 segments and a closed one has n, but closing takes
    // effect from three points on: two points marked closed stay a single open segment. With no
    // points or one, a curve is still made, without segments.
    struct Case {
        int n;
        bool closed;
        int segs;
        bool isClosed;
    } const cases[] = {
        {0, false, 0, false}, {1, false, 0, false}, {1, true, 0, false}, {2, false, 1, false},
        {2, true, 1, false},  {3, false, 2, false}, {3, true, 3, true},  {5, true, 5, true},
    };
    for (Case const& c : cases) {
        Curs set;
        VectorArray<Vec3<double>, double> pts;
        // The points (0,0), (1,1), (2,4), (3,9), (4,16) are all distinct, so no segment has zero
        // length and a swapped point would show up.
        for (int k = 0; k < c.n; ++k) pts.Add(V3(k, k * k, 0), 1);
        int const i = set.AddPolyLine(pts, c.closed, 2, 4);
        ASSERT_EQ(i, 0);
        Cur const& cur = *set.m_curs[i];
        // The closing segment must reuse the first stored point. Five points closed give five
        // segments and still five store entries, not six.
        EXPECT_EQ(set.m_pnts.Length(), c.n);
        EXPECT_EQ(cur.SegCount(), c.segs) << c.n << " " << c.closed;
        EXPECT_EQ(cur.m_closed, c.isClosed) << c.n << " " << c.closed;
        ExpectJointsShared(cur);
        for (int j = 0; j < c.segs; ++j) CursBuildExpectNear(Cp(*cur.Seg()[j], 0), pts[j]);
        if (c.isClosed) {
            EXPECT_EQ(cur.Seg()[c.segs - 1]->Pnt(1), cur.Seg()[0]->Pnt(0));
        }
    }
}

TEST(CursBuild, Polygon) {
    Curs set;
    auto const pts = Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    DynamicArray<int> order;
    // The order chooses and arranges the corners: 3, 0, 1 gives the triangle (0,1,0), (0,0,0),
    // (1,0,0), and position 2 is not used.
    for (int k : {3, 0, 1}) order.Add(k, 3);
    for (bool lock : {false, true}) {
        int const c = set.AddPolygon(pts, order, lock, -1, 2);
        ASSERT_GE(c, 0);
        Cur const& cur = *set.m_curs[c];
        ASSERT_EQ(cur.SegCount(), 3);
        EXPECT_TRUE(cur.m_closed);
        ExpectJointsShared(cur);
        EXPECT_EQ(cur.Seg()[2]->Pnt(1), cur.Seg()[0]->Pnt(0));
        CursBuildExpectNear(Cp(*cur.Seg()[0], 0), V3(0, 1, 0));
        CursBuildExpectNear(Cp(*cur.Seg()[1], 0), V3(0, 0, 0));
        CursBuildExpectNear(Cp(*cur.Seg()[2], 0), V3(1, 0, 0));
    }
    // Two triangles of three points each. The position left out of the order is not entered, and
    // the second polygon does not share points with the first, although they coincide.
    EXPECT_EQ(set.m_pnts.Length(), 6);

    // No order, or an order naming a missing position: nothing made.
    DynamicArray<int> none;
    EXPECT_EQ(set.AddPolygon(pts, none, true, -1, 2), -1);
    DynamicArray<int> bad;
    bad.Add(0, 2);
    // Four positions make 3 the last valid index, so 4 is one past the end. The valid entry 0
    // before it must not leave a point in the store either.
    bad.Add(4, 2);
    EXPECT_EQ(set.AddPolygon(pts, bad, true, -1, 2), -1);
    EXPECT_EQ(set.CurCount(), 2);
    EXPECT_EQ(set.m_pnts.Length(), 6);
}

TEST(CursBuild, NurbsCurveAndContinuation) {
    Curs set;
    auto pts = Pts({V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 0), V3(4, 0, 0)});
    DynamicArray<double> w;
    for (double x : {1.0, 2.0, 0.5, 1.0}) w.Add(x, 4);
    int const c = set.AddNCur2(pts, &w, e_p(3), false, 5, 1);
    Cur& cur = *set.m_curs[c];
    ASSERT_EQ(cur.SegCount(), 1);
    BaseSegment<double> const& s = *cur.Seg()[0];
    ASSERT_EQ(s.Count(), 4);
    for (int k = 0; k < 4; ++k) {
        // The set was empty, so the store indices run 0 to 3 in the order the control points were
        // given.
        EXPECT_EQ(s.Pnt(k), k);
        CursBuildExpectNear(Cp(s, k), pts[k]);
        EXPECT_DOUBLE_EQ(s.Weight(k), w[k]);
    }
    // Clamped: the curve runs from the first to the last control point.
    CursBuildExpectNear(StartPnt(cur), V3(0, 0, 0));
    CursBuildExpectNear(EndPnt(cur), V3(4, 0, 0));

    // On a curve with segments the first position is not used.
    auto more = Pts({V3(99, 99, 99), V3(5, -1, 0), V3(6, 0, 0)});
    // The returned value is the index of the new segment within the curve. Its start is the stored
    // end point (4, 0, 0), so just two of the three positions are added and the store grows from 4
    // to 6.
    EXPECT_EQ(set.AddNCur2Seg(c, more, nullptr, e_p(2), false, 1), 1);
    EXPECT_EQ(set.m_pnts.Length(), 6);
    ExpectJointsShared(cur);
    CursBuildExpectNear(Cp(*cur.Seg()[1], 0), V3(4, 0, 0));
    // Scans the whole store, because an unused start position that was entered but not referred to
    // would escape the joint check.
    for (int k = 0; k < set.m_pnts.Length(); ++k) EXPECT_NE(set.m_pnts.m_pnts[k].m_pos.x, 99.0);

    // Nothing to build from: no segment.
    VectorArray<Vec3<double>, double> empty;
    EXPECT_EQ(set.AddNCur2Seg(c, empty, nullptr, e_p(2), false, 1), -1);
    EXPECT_EQ(cur.SegCount(), 2);
}

TEST(CursBuild, InterpolatedCurve) {
    Curs set;
    auto one = Pts({V3(1, 1, 1)});
    EXPECT_EQ(set.AddGICur2(one, 3, false, -1, 4), -1);
    EXPECT_EQ(set.CurCount(), 0);

    // Points on the unit circle: the curve passes through each of them.
    VectorArray<Vec3<double>, double> pts;
    // Each step turns 0.5 radians and rises 0.1, so the six points climb over the unit circle and
    // cover 2.5 radians. First and last lie apart, which leaves a real gap for the closed form to
    // bridge.
    for (int k = 0; k < 6; ++k) pts.Add(V3(std::cos(k * 0.5), std::sin(k * 0.5), 0.1 * k), 6);
    for (bool closed : {false, true}) {
        int const c = set.AddGICur2(pts, 3, closed, 7, 4);
        ASSERT_GE(c, 0);
        Cur const& cur = *set.m_curs[c];
        EXPECT_EQ(cur.SketchColor(), 7);
        EXPECT_EQ(cur.m_closed, closed);
        ASSERT_EQ(cur.SegCount(), 1);
        // Control points are not entered into the store.
        for (int k = 0; k < cur.Seg()[0]->Count(); ++k) EXPECT_EQ(cur.Seg()[0]->Pnt(k), -1);
        // The parameter at which the curve meets a given point is not known here, so the nearest
        // of 4001 samples stands in for it. The 2e-3 bound allows for the spacing between samples
        // and does not measure the accuracy of the interpolation.
        std::vector<V3> const dense = Sample(cur, 4000);
        for (int k = 0; k < pts.Length(); ++k) {
            double best = 1e9;
            for (V3 const& p : dense) best = std::min(best, (p - pts[k]).Length());
            EXPECT_LT(best, 2e-3) << "point " << k;
        }
        if (!closed) {
            CursBuildExpectNear(StartPnt(cur), pts[0], 1e-9);
            CursBuildExpectNear(EndPnt(cur), pts[5], 1e-9);
        }
    }
    EXPECT_EQ(set.m_pnts.Length(), 0);

    // A position that is not a number is refused.
    auto bad = Pts({V3(0, 0, 0), V3(std::numeric_limits<double>::quiet_NaN(), 0, 0)});
    EXPECT_EQ(set.AddGICur2(bad, 3, false, -1, 4), -1);
    EXPECT_EQ(set.CurCount(), 2);
}

TEST(CursBuild, ArcThroughCorner) {
    Curs set;
    int const c = set.AddArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), 3, 4);
    ASSERT_EQ(c, 0);
    Cur const& cur = *set.m_curs[c];
    ASSERT_EQ(cur.SegCount(), 1);
    EXPECT_EQ(set.m_pnts.Length(), 3);
    BaseSegment<double> const& s = *cur.Seg()[0];
    // The middle weight is the cosine of half the sweep: 90 degrees gives cos 45 = 0.7071. With
    // weight 1 the middle of the curve would be (0.75, 0.75), at radius 1.06 instead of 1.
    EXPECT_NEAR(s.Weight(1), std::cos(c_pi / 4), 1e-12);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.Pnt(k), k);
    for (V3 const& p : Sample(cur, 32)) EXPECT_NEAR(Radius(p), 1.0, 1e-12);

    // Continuation: a second arc starts on the end of the first; p0 is not used.
    EXPECT_EQ(set.AddArcSeg(c, V3(50, 50, 0), V3(-1, 1, 0), V3(-1, 0, 0), 2), 1);
    EXPECT_EQ(set.m_pnts.Length(), 5);
    ExpectJointsShared(cur);
    for (V3 const& p : Sample(cur, 32)) EXPECT_NEAR(Radius(p), 1.0, 1e-12);

    // Rejected: start on the corner; a corner that makes no arc (behind the start).
    EXPECT_EQ(set.AddArc(V3(1, 0, 0), V3(1, 0, 5e-11), V3(0, 1, 0), -1, 4), -1);
    // The corner is 1 away from the start but the square root of 5 away from the end. The two
    // tangents from a corner to a circle are equally long, so no circular arc fits.
    EXPECT_EQ(set.AddArc(V3(1, 0, 0), V3(1, -1, 0), V3(0, 1, 0), -1, 4), -1);
    // The corner given here is the curve's current end (-1, 0, 0), so the first tangent has no
    // length. The refusal must leave the two existing segments and five points as they were.
    EXPECT_EQ(set.AddArcSeg(c, V3(0, 0, 0), V3(-1, 0, 0), V3(1, 1, 0), 2), -1);
    EXPECT_EQ(set.CurCount(), 1);
    EXPECT_EQ(set.m_pnts.Length(), 5);
    EXPECT_EQ(cur.SegCount(), 2);
}

TEST(CursBuild, ArcByRadiusAndAngle) {
    // The expected pieces follow from each piece sweeping less than half a turn: at exactly half,
    // the end tangents are parallel and have no crossing for the middle control point. So pi needs
    // 2 pieces, 2.5 pi needs 3 and 3 pi needs 4.
    struct Case {
        double r;
        double angle;
        int pieces;
    } const cases[] = {
        {1, c_pi / 2, 1},
        {1, c_pi, 2},
        {1, -c_pi / 2, 1},
        {2, 3 * c_pi / 2, 2},
        {0.5, 0.3, 1},
        {3, -2.5 * c_pi, 3},
        {1, 1e-9, 1},
        {4, 3 * c_pi, 4},
        {1, 2 * c_pi - 1e-6, 2},
        // Small radii: the tangents are short, their crossing must still be found.
        {1e-3, 1.0, 1},
        {1e-4, 5.0, 2},
        {1e-6, -4.0, 2},
    };
    for (Case const& c : cases) {
        Curs set;
        int const i = set.AddArc(c.r, c.angle, 2, 4);
        ASSERT_EQ(i, 0) << c.angle;
        Cur const& cur = *set.m_curs[i];
        EXPECT_EQ(cur.SegCount(), c.pieces) << c.angle;
        EXPECT_FALSE(cur.m_closed);
        EXPECT_EQ(cur.SketchColor(), 2);
        ExpectJointsShared(cur);
        // Three new points for the first piece, two for each further one.
        EXPECT_EQ(set.m_pnts.Length(), 1 + 2 * c.pieces);
        CursBuildExpectNear(StartPnt(cur), V3(c.r, 0, 0), 1e-12);
        CursBuildExpectNear(EndPnt(cur), V3(c.r * std::cos(c.angle), c.r * std::sin(c.angle), 0),
                            1e-9);
        // The sweep is split evenly, so the pieces share one middle weight, and the cosine makes
        // the sign of the angle irrelevant. For -2.5 pi in 3 pieces the half sweep is 75 degrees
        // and the weight about 0.259; just under a full turn it falls to about 2.5e-7 but stays
        // positive.
        double const w = std::cos(c.angle / c.pieces / 2);
        for (int j = 0; j < cur.SegCount(); ++j) {
            EXPECT_EQ(cur.Seg()[j]->Count(), 3);
            EXPECT_NEAR(cur.Seg()[j]->Weight(1), w, 1e-9);
        }
        for (V3 const& p : Sample(cur, 16)) {
            // The tolerance is scaled by the radius, since at r = 1e-6 a fixed 1e-9 would let an
            // error of a tenth of a percent pass.
            EXPECT_NEAR(Radius(p), c.r, 1e-9 * c.r);
            EXPECT_EQ(p.z, 0.0);
        }
        // The sense of rotation follows the sign of the angle.
        V3 a = StartPnt(cur);
        V3 b;
        cur.Seg()[0]->CalcPnt(b, cur.Seg()[0]->StartT() + 1e-3);
        // The z part of the cross product of the start and a point slightly further on is positive
        // for anticlockwise motion. Starting from (1, 0) it reduces to b.y, which is above zero
        // when the arc sets off upwards.
        double const cross = a.x * b.y - a.y * b.x;
        EXPECT_EQ(cross > 0, c.angle > 0) << c.angle;
    }

    // A quarter arc: the control points and weights callers rely on.
    Curs set;
    int const q = set.AddArc(1, c_pi / 2, -1, 1);
    BaseSegment<double> const& s = *set.m_curs[q]->Seg()[0];
    CursBuildExpectNear(Cp(s, 0), V3(1, 0, 0), 1e-12);
    CursBuildExpectNear(Cp(s, 1), V3(1, 1, 0), 1e-12);
    CursBuildExpectNear(Cp(s, 2), V3(0, 1, 0), 1e-12);
    EXPECT_NEAR(s.Weight(1), 0.7071067811865476, 1e-12);

    // A full turn is the circle.
    int const full = set.AddArc(1, -2 * c_pi, -1, 1);
    EXPECT_TRUE(set.m_curs[full]->m_closed);
    EXPECT_EQ(set.m_curs[full]->SegCount(), 4);
    CursBuildExpectNear(Cp(*set.m_curs[full]->Seg()[0], 0), V3(0, -1, 0), 1e-12);

    // Degenerate input.
    int const n = set.CurCount();
    int const pts = set.m_pnts.Length();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // Besides zero, negative, tiny and non-finite values, 1e300 is finite yet would need about
    // 3e299 pieces, so the size of the angle has to be checked before a piece count is made from
    // it.
    for (auto const& ra :
         {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{-1.0, 1.0}, std::pair{1.0, 5e-11},
          std::pair{nan, 1.0}, std::pair{1.0, nan}, std::pair{1.0, inf}, std::pair{1.0, 1e300}})
        EXPECT_EQ(set.AddArc(ra.first, ra.second, -1, 1), -1) << ra.first << " " << ra.second;
    EXPECT_EQ(set.CurCount(), n);
    EXPECT_EQ(set.m_pnts.Length(), pts);
}

TEST(CursBuild, Circle) {
    Curs set;
    int const c = set.AddCircle(2, 4, 1);
    ASSERT_EQ(c, 0);
    Cur const& cur = *set.m_curs[c];
    EXPECT_TRUE(cur.m_closed);
    ASSERT_EQ(cur.SegCount(), 4);
    // Four pieces with shared joints refer to eight different points, four on the circle and four
    // corners of the square around it. The store holds nine, so one entry is not used by any
    // segment; code that counts points must allow for it.
    EXPECT_EQ(set.m_pnts.Length(), 9);
    CursBuildExpectNear(Cp(*cur.Seg()[0], 0), V3(0, -2, 0));
    CursBuildExpectNear(Cp(*cur.Seg()[0], 1), V3(2, -2, 0));
    CursBuildExpectNear(Cp(*cur.Seg()[0], 2), V3(2, 0, 0));
    CursBuildExpectNear(Cp(*cur.Seg()[2], 1), V3(-2, 2, 0));
    ExpectJointsShared(cur);
    EXPECT_EQ(cur.Seg()[3]->Pnt(2), cur.Seg()[0]->Pnt(0));
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(cur.Seg()[j]->Count(), 3);
        EXPECT_DOUBLE_EQ(cur.Seg()[j]->Weight(0), 1.0);
        EXPECT_DOUBLE_EQ(cur.Seg()[j]->Weight(1), 0.7071067811865476);
        EXPECT_DOUBLE_EQ(cur.Seg()[j]->Weight(2), 1.0);
    }
    for (V3 const& p : Sample(cur, 32)) EXPECT_NEAR(Radius(p), 2.0, 1e-12);
    // Anticlockwise from the bottom: the first piece moves to +x.
    V3 p;
    // The middle of the first quarter lies near (1.41, -1.41), which tells the anticlockwise
    // direction apart from a start towards -x.
    cur.Seg()[0]->CalcPnt(p, cur.Seg()[0]->MidT());
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.y, 0);

    EXPECT_EQ(set.AddCircle(0, -1, 1), -1);
    EXPECT_EQ(set.AddCircle(9e-11, -1, 1), -1);
    EXPECT_EQ(set.AddCircle(-3, -1, 1), -1);
    EXPECT_EQ(set.CurCount(), 1);
    EXPECT_EQ(set.m_pnts.Length(), 9);
}

TEST(CursBuild, Ellipse) {
    Curs set;
    int const c = set.AddEllipse(3, 1, 6, 1);
    Cur const& cur = *set.m_curs[c];
    EXPECT_TRUE(cur.m_closed);
    ASSERT_EQ(cur.SegCount(), 4);
    CursBuildExpectNear(Cp(*cur.Seg()[0], 0), V3(0, -1, 0));
    CursBuildExpectNear(Cp(*cur.Seg()[1], 0), V3(3, 0, 0));
    // Stretching a circle along the axes keeps the rational weights valid, so the points meet x *
    // x / 9 + y * y = 1 to rounding accuracy, not just approximately.
    for (V3 const& p : Sample(cur, 32)) EXPECT_NEAR(p.x * p.x / 9 + p.y * p.y, 1.0, 1e-12);

    // The section ignores its two further values.
    int const s = set.AddEllipseSection(3, 1, 0.1, 0.2, 6, 1);
    ASSERT_EQ(set.m_curs[s]->SegCount(), 4);
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k)
            CursBuildExpectNear(Cp(*set.m_curs[s]->Seg()[j], k), Cp(*cur.Seg()[j], k));

    // Zero radii are accepted: a closed curve of degenerate pieces.
    int const z = set.AddEllipse(0, 0, -1, 1);
    EXPECT_TRUE(set.m_curs[z]->m_closed);
    EXPECT_EQ(set.m_curs[z]->SegCount(), 4);
    for (V3 const& p : Sample(*set.m_curs[z], 4)) CursBuildExpectNear(p, V3(0, 0, 0));
}

TEST(CursBuild, Spiral) {
    Curs set;
    // The values are start radius, end radius, total angle and height. Radius 2 at an angle of pi
    // and height 5 puts the end at (-2, 0, 5).
    int const c = set.AddSpiral(1, 2, c_pi, 5, 3, 1);
    ASSERT_EQ(c, 0);
    Cur const& cur = *set.m_curs[c];
    EXPECT_FALSE(cur.m_closed);
    ASSERT_EQ(cur.SegCount(), 1);
    BaseSegment<double> const& s = *cur.Seg()[0];
    EXPECT_EQ(s.Count(), 13);
    EXPECT_EQ(s.Degree(), 3);
    // The control points are entered into the store.
    EXPECT_EQ(set.m_pnts.Length(), 13);
    for (int k = 0; k < 13; ++k) EXPECT_GE(s.Pnt(k), 0);
    CursBuildExpectNear(StartPnt(cur), V3(1, 0, 0), 1e-6);
    CursBuildExpectNear(EndPnt(cur), V3(-2, 0, 5), 1e-6);
    // Radius and angle grow with the height: r = 1 + z / 5, angle = pi z / 5.
    for (V3 const& p : Sample(cur, 60)) {
        // The height gives the fraction of the way travelled: z = 2.5 means f = 0.5, radius 1.5
        // and an angle of 90 degrees, so the ideal point is (0, 1.5, 2.5).
        double const f = p.z / 5;
        EXPECT_NEAR(Radius(p), 1 + f, 2e-3);
        V3 const ideal((1 + f) * std::cos(c_pi * f), (1 + f) * std::sin(c_pi * f), p.z);
        // Looser than the radius check because it also takes in the error in angle: at radius 2, a
        // slip of 0.01 radians already moves the point by 0.02.
        EXPECT_LT((p - ideal).Length(), 2e-2);
    }

    // A clockwise spiral going down.
    int const d = set.AddSpiral(2, 1, -c_pi / 2, -1, -1, 1);
    ASSERT_GE(d, 0);
    EXPECT_EQ(set.m_curs[d]->Seg()[0]->Count(), 9); // f = 1
    CursBuildExpectNear(EndPnt(*set.m_curs[d]), V3(0, -1, -1), 1e-6);

    int const n = set.CurCount();
    int const pts = set.m_pnts.Length();
    EXPECT_EQ(set.AddSpiral(0, 1, 1, 1, -1, 1), -1);
    EXPECT_EQ(set.AddSpiral(1, 1, 0, 1, -1, 1), -1);
    EXPECT_EQ(set.AddSpiral(1, 1, std::numeric_limits<double>::quiet_NaN(), 1, -1, 1), -1);
    // A finite angle can be refused for its size alone, and like the other refusals it must add
    // neither a curve nor points.
    EXPECT_EQ(set.AddSpiral(1, 1, 1e12, 1, -1, 1), -1);
    EXPECT_EQ(set.CurCount(), n);
    EXPECT_EQ(set.m_pnts.Length(), pts);
}

TEST(CursBuild, ChainDrawnPointByPoint) {
    Curs set;
    int const c = set.AddEmptyCur(-1, -1, 1);
    Cur const& cur = *set.m_curs[c];
    // One point cannot make a line, so the first call leaves a segment of zero extent that holds
    // the position. The second call turns it into the real line, which is why the segment count
    // stays 1, and the third is the first to add a segment.
    set.AddLineSeg(c, V3(0, 0, 0), 1);
    ASSERT_EQ(cur.SegCount(), 1);
    EXPECT_TRUE(cur.Seg()[0]->IsSingularPnt()); // the placeholder
    set.AddLineSeg(c, V3(2, 0, 0), 1);
    ASSERT_EQ(cur.SegCount(), 1);
    EXPECT_FALSE(cur.Seg()[0]->IsSingularPnt());
    CursBuildExpectNear(Cp(*cur.Seg()[0], 0), V3(0, 0, 0));
    CursBuildExpectNear(Cp(*cur.Seg()[0], 1), V3(2, 0, 0));
    set.AddLineSeg(c, V3(2, 3, 0), 1);
    EXPECT_EQ(cur.SegCount(), 2);
    ExpectJointsShared(cur);
    EXPECT_EQ(set.m_pnts.Length(), 3);

    // The two-point form continues too: p0 is not used.
    set.AddLineSeg(c, V3(7, 7, 7), V3(0, 3, 0), 1);
    EXPECT_EQ(cur.SegCount(), 3);
    ExpectJointsShared(cur);
    EXPECT_EQ(set.m_pnts.Length(), 4);
    // Back to the first point closes the chain.
    int const first = cur.Seg()[0]->Pnt(0);
    // Closing is done on the curve itself with store indices, because passing the position through
    // the set could enter a second point there. The end index equal to the first one marks the
    // chain as closed.
    set.m_curs[c]->AddLineSeg(cur.Seg()[2]->Pnt(1), first, 1);
    EXPECT_TRUE(cur.m_closed);
}

TEST(CursBuild, SegmentsFromCurves) {
    Curs set;
    int const a = set.AddArc(1, c_pi / 2, -1, 1);
    int const b = set.AddEmptyCur(-1, -1, 1);
    // Within one set the segment is taken over with its point indices, so both curves refer to the
    // same stored points.
    EXPECT_EQ(set.AddCurSeg(b, a, 0, 1), 0);
    EXPECT_EQ(set.m_curs[b]->Seg()[0]->Pnt(2), set.m_curs[a]->Seg()[0]->Pnt(2));
    EXPECT_EQ(set.AddCurSeg(b, a, 5, 1), -1);
    EXPECT_EQ(set.AddCurSeg(b, 9, 0, 1), -1);

    // From another set, reversed, continuing a line that ends at (5, 5, 0).
    Curs other;
    int const o = other.AddArc(2, c_pi / 2, -1, 1); // (2,0) -> (0,2)
    int const l = set.AddLine(V3(0, 0, 0), V3(5, 5, 0), -1, 1);
    int const before = set.m_pnts.Length();
    // Reversed, the source runs (0,2), (2,2), (2,0). Its first point gives way to the line's end
    // (5, 5, 0), so the copy is no longer a circular arc, though the middle weight is kept.
    EXPECT_EQ(set.AddCurSeg(l, other, o, 0, true, 1), 1);
    Cur const& cur = *set.m_curs[l];
    ExpectJointsShared(cur);
    // The first point is the line's end; the two others are new points at the source positions.
    EXPECT_EQ(set.m_pnts.Length(), before + 2);
    BaseSegment<double> const& s = *cur.Seg()[1];
    CursBuildExpectNear(Cp(s, 0), V3(5, 5, 0));
    CursBuildExpectNear(Cp(s, 1), V3(2, 2, 0));
    CursBuildExpectNear(Cp(s, 2), V3(2, 0, 0));
    // The position is held both in the segment and in the store of the receiving set, and the two
    // must agree after the copy.
    CursBuildExpectNear(set.m_pnts.m_pnts[s.Pnt(2)].m_pos, V3(2, 0, 0));
    EXPECT_NEAR(s.Weight(1), 0.7071067811865476, 1e-12);
    EXPECT_GE(cur.m_box.max.x, 5.0);
    // The source is untouched.
    CursBuildExpectNear(Cp(*other.m_curs[o]->Seg()[0], 0), V3(2, 0, 0));

    // Onto an empty curve, forward: all points new.
    int const e = set.AddEmptyCur(-1, -1, 1);
    int const n = set.m_pnts.Length();
    EXPECT_EQ(set.AddCurSeg(e, other, o, 0, false, 1), 0);
    EXPECT_EQ(set.m_pnts.Length(), n + 3);
    CursBuildExpectNear(StartPnt(*set.m_curs[e]), V3(2, 0, 0));
    EXPECT_EQ(set.AddCurSeg(e, other, 3, 0, false, 1), -1);
}

TEST(CursBuild, ClosedSegmentFromAnotherSetKeepsItsSharedPoints) {
    // A periodic segment repeats references to its first stored points at its end; the copy
    // keeps them on one new point each.
    Curs other;
    auto pts = Pts({V3(1, 0, 0), V3(0, 1, 0), V3(-1, 0, 0), V3(0, -1, 0)});
    int const o = other.AddNCur2(pts, nullptr, e_p(2), true, -1, 1);
    BaseSegment<double> const& src = *other.m_curs[o]->Seg()[0];
    ASSERT_TRUE(src.m_closed);
    ASSERT_GT(src.Count(), 4);

    Curs set;
    int const e = set.AddEmptyCur(-1, -1, 1);
    EXPECT_EQ(set.AddCurSeg(e, other, o, 0, false, 1), 0);
    EXPECT_EQ(set.m_pnts.Length(), 4);
    BaseSegment<double> const& s = *set.m_curs[e]->Seg()[0];
    ASSERT_EQ(s.Count(), src.Count());
    for (int k = 0; k < s.Count(); ++k) {
        // The two sets number their points independently, so the indices themselves cannot be
        // compared. What must match is the pattern: two control points share an index in the copy
        // exactly when they do in the source.
        for (int m = 0; m < k; ++m)
            EXPECT_EQ(s.Pnt(k) == s.Pnt(m), src.Pnt(k) == src.Pnt(m)) << k << " " << m;
        CursBuildExpectNear(set.m_pnts.m_pnts[s.Pnt(k)].m_pos,
                            other.m_pnts.m_pnts[src.Pnt(k)].m_pos);
    }
    // Same curve point by point.
    for (double f : {0.0, 0.2, 0.5, 0.9}) {
        V3 a, b;
        // The same parameter is used on both segments, so this also relies on the copy keeping the
        // source's parameter range.
        double const t = s.StartT() + f * (s.EndT() - s.StartT());
        s.CalcPnt(a, t);
        src.CalcPnt(b, t);
        CursBuildExpectNear(a, b, 1e-12);
    }
}

TEST(CursBuild, TransformedCircleStaysACircle) {
    Curs set;
    int const c = set.AddCircle(2, -1, 1);
    set.TranfsAddCursPoints(V3(5, -1, 3));
    for (V3 const& p : Sample(*set.m_curs[c], 16)) {
        EXPECT_NEAR(Radius(p - V3(5, -1, 0)), 2.0, 1e-12);
        EXPECT_NEAR(p.z, 3.0, 1e-12);
    }
    // Placed in a frame whose XY plane is the world's XZ plane about (1, 2, 3).
    Curs placed;
    int const d = placed.AddCircle(1.5, -1, 1);
    // The frame sends local x to world x and local y to world z. The local point (0, 1.5, 0) lands
    // on (1, 2, 4.5), and the whole circle keeps y = 2.
    CSys<double> cs(V3(1, 0, 0), V3(0, 0, 1), V3(0, -1, 0), V3(1, 2, 3));
    placed.TransfPointsCsToWorld(cs);
    for (V3 const& p : Sample(*placed.m_curs[d], 16)) {
        V3 const q = p - V3(1, 2, 3);
        EXPECT_NEAR(q.y, 0.0, 1e-12);
        EXPECT_NEAR(std::sqrt(q.x * q.x + q.z * q.z), 1.5, 1e-12);
    }
    // The curve's box has to follow the transformed points: the flat circle lies at y = 2, and its
    // top is 3 + 1.5 = 4.5.
    EXPECT_NEAR(placed.m_curs[d]->m_box.min.y, 2.0, 1e-12);
    EXPECT_NEAR(placed.m_curs[d]->m_box.max.z, 4.5, 1e-12);
}

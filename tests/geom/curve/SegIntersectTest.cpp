// Intersection of segment cut edges span by span through parameter bubbles: lines against
// curves and curves against curves (NURBS circles against the analytic answer, a cubic
// B-spline against a root search on its own evaluation), crossings at segment ends, at knots,
// near-tangent crossings and tangent touches; each crossing recorded once on each edge with one
// shared new point index, cut lists in parameter order, end snapping; and the bubble steps.

#include "geom/curve/SegCutEdg.h"

#include "base/Container.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using RealTypes = ::testing::Types<double, float>;

template <class T>
Vec3<T> SegIntersectV(double x, double y, double z = 0) {
    return Vec3<T>(T(x), T(y), T(z));
}

template <class T>
bool SegIntersectIsDouble() {
    return sizeof(T) == sizeof(double);
}

// Intersection tolerance, and the accuracy expected of a crossing point.
template <class T>
T SegIntersectTol() {
    return SegIntersectIsDouble<T>() ? T(1e-9) : T(1e-4);
}
template <class T>
double SegIntersectAcc() {
    return SegIntersectIsDouble<T>() ? 1e-7 : 2e-3;
}

struct SegIntersectP3 {
    double x, y, z;
};

// A NURBS segment from Euclidean points, weights and a knot vector; stored indexes when given.
template <class T>
std::unique_ptr<NurbsSegment<T>>
SegIntersectNurbs(std::vector<SegIntersectP3> const& p, std::vector<double> const& w,
                  std::vector<double> const& u, int deg, std::vector<int> const& stored = {}) {
    ObjectArray<PntPw<T>> pw;
    pw.ReAlloc(int(p.size()));
    for (size_t i = 0; i < p.size(); ++i) {
        double const wi = w[i];
        pw[int(i)].m_pw = Vec4<T>(T(p[i].x * wi), T(p[i].y * wi), T(p[i].z * wi), T(wi));
        if (!stored.empty()) pw[int(i)].m_pnt = stored[i];
    }
    BKnot<T> k;
    for (double x : u) k.Add(T(x), 4);
    k.m_p = static_cast<e_p>(deg);
    return std::make_unique<NurbsSegment<T>>(pw, k, 0, e_SegIdTag);
}

// The full circle of radius r about (cx, cy) at height z: nine points, four quarter arcs,
// starting and ending at (cx + r, cy), counter-clockwise. Knots at 1/4, 1/2, 3/4 are where the
// circle passes through (cx, cy + r), (cx - r, cy), (cx, cy - r).
template <class T>
std::unique_ptr<NurbsSegment<T>> Circle(double cx, double cy, double r, double z = 0) {
    double const s = std::sqrt(0.5);
    std::vector<SegIntersectP3> p = {{1, 0, 0},   {1, 1, 0},  {0, 1, 0},  {-1, 1, 0}, {-1, 0, 0},
                                     {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    for (SegIntersectP3& q : p) q = {cx + r * q.x, cy + r * q.y, z};
    return SegIntersectNurbs<T>(p, {1, s, 1, s, 1, s, 1, s, 1},
                                {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, 2);
}

// The quarter arc of radius r about c from angle a0 to a0 + 90 degrees (or back when rev).
template <class T>
std::unique_ptr<NurbsSegment<T>> Quarter(double cx, double cy, double r, double a0deg, bool rev,
                                         std::vector<int> const& stored = {}) {
    double const a0 = a0deg * M_PI / 180.0;
    double const a1 = a0 + M_PI / 2;
    double const am = a0 + M_PI / 4;
    double const rc = r * std::sqrt(2.0);
    std::vector<SegIntersectP3> p = {{cx + r * std::cos(a0), cy + r * std::sin(a0), 0},
                                     {cx + rc * std::cos(am), cy + rc * std::sin(am), 0},
                                     {cx + r * std::cos(a1), cy + r * std::sin(a1), 0}};
    // Exact values where the trigonometry leaves a rounding error, so that end points meet.
    for (SegIntersectP3& q : p) {
        q.x = std::round(q.x * 1e12) / 1e12;
        q.y = std::round(q.y * 1e12) / 1e12;
    }
    if (rev) std::swap(p[0], p[2]);
    return SegIntersectNurbs<T>(p, {1, std::sqrt(0.5), 1}, {0, 0, 0, 1, 1, 1}, 2, stored);
}

template <class T>
double SegIntersectDist(Vec3<T> const& a, SegIntersectP3 const& b) {
    double const dx = double(a.x) - b.x;
    double const dy = double(a.y) - b.y;
    double const dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// What must hold of every cut list after a pass: ascending parameters, each record on its
// segment, and no two records of one edge at one position (within thresh).
template <class T>
void ExpectSoundList(SegCutEdg<T> const& e, T thresh, double acc) {
    for (int i = 0; i < e.cuts.Length(); ++i) {
        SegCut<T, Vec3<T>> const& c = *e.cuts[i];
        if (i > 0) {
            EXPECT_LE(e.cuts[i - 1]->t, c.t) << "cut list out of order at " << i;
        }
        Vec3<T> p;
        e.seg->CalcPnt(p, c.t);
        EXPECT_LT(
            SegIntersectDist(p, SegIntersectP3{double(c.pos.x), double(c.pos.y), double(c.pos.z)}),
            acc)
            << "record " << i << " does not lie on its segment";
        for (int j = i + 1; j < e.cuts.Length(); ++j)
            EXPECT_FALSE(CutEdg<T>::IsNear(c.pos, e.cuts[j]->pos, thresh))
                << "duplicate records " << i << " and " << j;
    }
}

// Every index on a is carried by exactly one record of b, and the other way round.
template <class T>
void ExpectPaired(SegCutEdg<T> const& a, SegCutEdg<T> const& b) {
    auto count = [](SegCutEdg<T> const& e, int n) {
        int k = 0;
        for (int i = 0; i < e.cuts.Length(); ++i) k += e.cuts[i]->newPnt == n;
        return k;
    };
    for (int i = 0; i < a.cuts.Length(); ++i) {
        int const n = a.cuts[i]->newPnt;
        EXPECT_NE(n, -1);
        EXPECT_EQ(count(a, n), 1);
        EXPECT_EQ(count(b, n), 1);
    }
    for (int i = 0; i < b.cuts.Length(); ++i) EXPECT_EQ(count(a, b.cuts[i]->newPnt), 1);
}

// Every expected point is matched by a record of the edge.
template <class T>
void ExpectPoints(SegCutEdg<T> const& e, std::vector<SegIntersectP3> const& want, double acc) {
    ASSERT_EQ(e.cuts.Length(), int(want.size()));
    for (SegIntersectP3 const& w : want) {
        double best = 1e300;
        for (int i = 0; i < e.cuts.Length(); ++i)
            best = std::min(best, SegIntersectDist(e.cuts[i]->pos, w));
        EXPECT_LT(best, acc) << "no record at (" << w.x << ", " << w.y << ", " << w.z << ")";
    }
}

template <class T>
class SegIntersectTest : public ::testing::Test {};
TYPED_TEST_SUITE(SegIntersectTest, RealTypes);

} // namespace

// ---- Line against curve ------------------------------------------------------------------------

TYPED_TEST(SegIntersectTest, LineCrossesCircleTwice) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    auto circle = Circle<T>(0, 0, 1);
    LineSegment<T> line(SegIntersectV<T>(-2, 0.3), SegIntersectV<T>(2, 0.3));
    double const x = std::sqrt(1 - 0.09);
    std::vector<SegIntersectP3> const want = {{-x, 0.3, 0}, {x, 0.3, 0}};
    for (bool lineFirst : {true, false}) {
        for (e_PAxis axis : {e_PAxisNone, e_PAxisPersp, e_PAxisPosZ, e_PAxisNegZ}) {
            SCOPED_TRACE(::testing::Message() << "line first " << lineFirst << " axis " << axis);
            SegCutEdg<T> l(&line);
            SegCutEdg<T> c(circle.get());
            NewPntCnt cnt(10);
            int const n = lineFirst ? SegCutEdg<T>::IntersectSeg(cnt, l, c, false, axis, tol, tol)
                                    : SegCutEdg<T>::IntersectSeg(cnt, c, l, false, axis, tol, tol);
            EXPECT_GE(n, 2);
            ExpectPoints(l, want, SegIntersectAcc<T>());
            ExpectPoints(c, want, SegIntersectAcc<T>());
            ExpectSoundList(l, tol, SegIntersectAcc<T>());
            ExpectSoundList(c, tol, SegIntersectAcc<T>());
            ExpectPaired(l, c);
            EXPECT_EQ(cnt.m_next, 12);
            // Along the line from -x to +x; along the circle +x first (angle below pi/2).
            ASSERT_EQ(l.cuts.Length(), 2);
            EXPECT_LT(l.cuts[0]->pos.x, T(0));
            EXPECT_NEAR(double(l.cuts[0]->t), (2 - x) / 4, SegIntersectAcc<T>());
            EXPECT_GT(c.cuts[0]->pos.x, T(0));
        }
    }
}

// A straight two-point segment against a curved one goes through the bubbles; two straight
// segments never do.
TYPED_TEST(SegIntersectTest, DispatchByControlPointCount) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    LineSegment<T> l1(SegIntersectV<T>(0, 0), SegIntersectV<T>(2, 2));
    LineSegment<T> l2(SegIntersectV<T>(0, 2), SegIntersectV<T>(2, 0));
    SegCutEdg<T> a(&l1);
    SegCutEdg<T> b(&l2);
    NewPntCnt cnt;
    // The bubble routine finds the same crossing when called directly.
    EXPECT_EQ(SegCutEdg<T>::IntersectCurSeg(cnt, a, b, false, e_PAxisNone, tol, tol), 1);
    ASSERT_EQ(a.cuts.Length(), 1);
    EXPECT_LT(SegIntersectDist(a.cuts[0]->pos, SegIntersectP3{1, 1, 0}), SegIntersectAcc<T>());
    // Through the dispatch: the closed form, which merges into that record.
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, a, b, false, e_PAxisNone, tol, tol), 1);
    EXPECT_EQ(a.cuts.Length(), 1);
    EXPECT_EQ(a.cuts[0]->hits, 2);
    EXPECT_EQ(cnt.m_next, 1);
}

// ---- Curve against curve -----------------------------------------------------------------------

TYPED_TEST(SegIntersectTest, CircleCrossesCircle) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    struct Case {
        double cx, cy, r;
    };
    for (Case const& k : {Case{1.2, 0.5, 0.8}, Case{-0.7, -0.9, 1.3}, Case{0.3, 1.4, 0.6}}) {
        SCOPED_TRACE(::testing::Message() << k.cx << " " << k.cy << " " << k.r);
        auto c1 = Circle<T>(0, 0, 1);
        auto c2 = Circle<T>(k.cx, k.cy, k.r);
        // The analytic crossings.
        double const d = std::hypot(k.cx, k.cy);
        double const a = (1 - k.r * k.r + d * d) / (2 * d);
        double const h = std::sqrt(1 - a * a);
        double const ux = k.cx / d;
        double const uy = k.cy / d;
        std::vector<SegIntersectP3> const want = {{a * ux - h * uy, a * uy + h * ux, 0},
                                                  {a * ux + h * uy, a * uy - h * ux, 0}};
        SegCutEdg<T> e1(c1.get());
        SegCutEdg<T> e2(c2.get());
        NewPntCnt cnt;
        EXPECT_GE(SegCutEdg<T>::IntersectSeg(cnt, e1, e2, false, e_PAxisNone, tol, tol), 2);
        ExpectPoints(e1, want, SegIntersectAcc<T>());
        ExpectPoints(e2, want, SegIntersectAcc<T>());
        ExpectSoundList(e1, tol, SegIntersectAcc<T>());
        ExpectSoundList(e2, tol, SegIntersectAcc<T>());
        ExpectPaired(e1, e2);
        EXPECT_EQ(cnt.m_next, 2);
    }
}

// A cubic B-spline of several spans against a line: the crossings agree with a root search on
// the curve's own evaluation.
TYPED_TEST(SegIntersectTest, BSplineAgainstLineMatchesRootSearch) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    DynamicArray<Vec3<T>> pts;
    for (SegIntersectP3 const& p :
         {SegIntersectP3{0, 0, 0}, SegIntersectP3{1, 2, 0}, SegIntersectP3{2, -1, 0},
          SegIntersectP3{3, 2, 0}, SegIntersectP3{4, -1, 0}, SegIntersectP3{5, 1.5, 0},
          SegIntersectP3{6, 0, 0}})
        pts.Add(SegIntersectV<T>(p.x, p.y, p.z), 8);
    BSplineSegment<T> spline(pts, e_p3, false);
    ASSERT_GT(spline.IsoSpanCount(), 3);
    double const y0 = 0.4;
    LineSegment<T> line(SegIntersectV<T>(-1, y0), SegIntersectV<T>(7, y0));
    // The reference: sign changes of y - y0 on a fine grid, refined by bisection.
    auto yAt = [&](double t) {
        Vec3<T> p;
        spline.CalcPnt(p, T(t));
        return double(p.y) - y0;
    };
    std::vector<SegIntersectP3> want;
    int const N = 4000;
    for (int i = 0; i < N; ++i) {
        double lo = double(i) / N;
        double hi = double(i + 1) / N;
        if ((yAt(lo) < 0) == (yAt(hi) < 0)) continue;
        for (int k = 0; k < 60; ++k) {
            double const m = 0.5 * (lo + hi);
            ((yAt(m) < 0) == (yAt(lo) < 0) ? lo : hi) = m;
        }
        Vec3<T> p;
        spline.CalcPnt(p, T(0.5 * (lo + hi)));
        want.push_back({double(p.x), y0, 0});
    }
    ASSERT_GE(want.size(), 4u);
    SegCutEdg<T> s(&spline);
    SegCutEdg<T> l(&line);
    NewPntCnt cnt;
    SegCutEdg<T>::IntersectSeg(cnt, s, l, false, e_PAxisPosZ, tol, tol);
    ExpectPoints(s, want, SegIntersectAcc<T>());
    ExpectPoints(l, want, SegIntersectAcc<T>());
    ExpectSoundList(s, tol, SegIntersectAcc<T>());
    ExpectSoundList(l, tol, SegIntersectAcc<T>());
    ExpectPaired(s, l);
    EXPECT_EQ(cnt.m_next, int(want.size()));
}

// ---- Special places ----------------------------------------------------------------------------

// The line x = 0 crosses the circle at its knots 1/4 and 3/4, which are also iso span ends:
// found from two span pairs each, held once.
TYPED_TEST(SegIntersectTest, CrossingsAtKnotsAreHeldOnce) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    auto circle = Circle<T>(0, 0, 1);
    LineSegment<T> line(SegIntersectV<T>(0, -2), SegIntersectV<T>(0, 2));
    SegCutEdg<T> c(circle.get());
    SegCutEdg<T> l(&line);
    NewPntCnt cnt;
    SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisNone, tol, tol);
    ExpectPoints(c, {{0, 1, 0}, {0, -1, 0}}, SegIntersectAcc<T>());
    ExpectPoints(l, {{0, 1, 0}, {0, -1, 0}}, SegIntersectAcc<T>());
    ExpectSoundList(c, tol, SegIntersectAcc<T>());
    ExpectPaired(c, l);
    EXPECT_NEAR(double(c.cuts[0]->t), 0.25, SegIntersectAcc<T>());
    EXPECT_NEAR(double(c.cuts[1]->t), 0.75, SegIntersectAcc<T>());
    EXPECT_EQ(cnt.m_next, 2);
}

// Two crossings close together near the top of the circle.
TYPED_TEST(SegIntersectTest, NearTangentCrossings) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    double const delta = SegIntersectIsDouble<T>() ? 1e-4 : 2e-2;
    double const y = 1 - delta;
    double const x = std::sqrt(1 - y * y);
    // Also away from the knot at the top: the same on a rotated copy (centre moved).
    for (double shift : {0.0, 0.37}) {
        SCOPED_TRACE(shift);
        auto circle = Circle<T>(shift, 0, 1);
        LineSegment<T> line(SegIntersectV<T>(-2, y), SegIntersectV<T>(2.5, y));
        SegCutEdg<T> c(circle.get());
        SegCutEdg<T> l(&line);
        NewPntCnt cnt;
        SegCutEdg<T>::IntersectSeg(cnt, l, c, false, e_PAxisNone, tol, tol);
        std::vector<SegIntersectP3> const want = {{shift - x, y, 0}, {shift + x, y, 0}};
        // Near a tangent the crossing is less well conditioned along the line.
        double const acc = SegIntersectAcc<T>() * (SegIntersectIsDouble<T>() ? 100 : 10);
        ExpectPoints(c, want, acc);
        ExpectPoints(l, want, acc);
        ExpectSoundList(l, tol, acc);
        ExpectPaired(l, c);
    }
}

// Two crossings inside one merged bubble run of the first edge give at most one record pair:
// with a tolerance above the gap between line and arc, the arc's bubbles between the two
// crossings stay and join them into one run (within the tolerance the line touches the arc
// along that stretch). With a small tolerance the run splits and both crossings are found.
TYPED_TEST(SegIntersectTest, TwoCrossingsInOneRunGiveAtMostOneRecordPair) {
    using T = TypeParam;
    double const delta = SegIntersectIsDouble<T>() ? 1e-4 : 1e-2;
    double const y = 1 - delta;
    double const x = std::sqrt(1 - y * y);
    // From 30 to 120 degrees: the top lies inside the arc's second span.
    auto arc = Quarter<T>(0, 0, 1, 30, false);
    LineSegment<T> line(SegIntersectV<T>(-2, y), SegIntersectV<T>(2, y));
    {
        T const tol = T(10 * delta);
        SegCutEdg<T> a(arc.get());
        SegCutEdg<T> l(&line);
        NewPntCnt cnt;
        EXPECT_LE(SegCutEdg<T>::IntersectSeg(cnt, a, l, false, e_PAxisNone, tol, T(0)), 1);
        EXPECT_LE(a.cuts.Length(), 1);
        EXPECT_EQ(a.cuts.Length(), l.cuts.Length());
        ExpectPaired(a, l);
    }
    {
        T const tol = SegIntersectTol<T>();
        SegCutEdg<T> a(arc.get());
        SegCutEdg<T> l(&line);
        NewPntCnt cnt;
        SegCutEdg<T>::IntersectSeg(cnt, a, l, false, e_PAxisNone, tol, tol);
        ExpectPoints(a, {{-x, y, 0}, {x, y, 0}}, 100 * SegIntersectAcc<T>());
        ExpectPaired(a, l);
    }
}

// Two segments that run along each other (one arc lying on a circle, with other control
// points): the subdivision ends by the bubble cap or the size limit, and whatever is recorded
// is held once per edge, in order, with shared indexes.
TYPED_TEST(SegIntersectTest, CoincidentSpansEndAndStaySound) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    auto circle = Circle<T>(0, 0, 1);
    auto arc = Quarter<T>(0, 0, 1, 30, false);
    for (bool circleFirst : {true, false}) {
        SCOPED_TRACE(circleFirst);
        SegCutEdg<T> c(circle.get());
        SegCutEdg<T> a(arc.get());
        NewPntCnt cnt;
        int const n = circleFirst
                          ? SegCutEdg<T>::IntersectSeg(cnt, c, a, false, e_PAxisNone, tol, tol)
                          : SegCutEdg<T>::IntersectSeg(cnt, a, c, false, e_PAxisNone, tol, tol);
        EXPECT_LE(n, circle->IsoSpanCount() * arc->IsoSpanCount());
        ExpectSoundList(c, tol, SegIntersectAcc<T>());
        ExpectSoundList(a, tol, SegIntersectAcc<T>());
        ExpectPaired(c, a);
    }
}

// A line that touches the circle: at most one record on each edge, at the touching point.
TYPED_TEST(SegIntersectTest, TangentTouch) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    for (double angle : {90.0, 30.0, 200.0}) {
        SCOPED_TRACE(angle);
        double const a = angle * M_PI / 180.0;
        SegIntersectP3 const touch = {std::cos(a), std::sin(a), 0};
        SegIntersectP3 const dir = {-std::sin(a), std::cos(a), 0};
        auto circle = Circle<T>(0, 0, 1);
        LineSegment<T> line(SegIntersectV<T>(touch.x - 1.5 * dir.x, touch.y - 1.5 * dir.y),
                            SegIntersectV<T>(touch.x + 1.3 * dir.x, touch.y + 1.3 * dir.y));
        SegCutEdg<T> c(circle.get());
        SegCutEdg<T> l(&line);
        NewPntCnt cnt;
        SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisNone, tol, tol);
        EXPECT_EQ(c.cuts.Length(), l.cuts.Length());
        EXPECT_LE(c.cuts.Length(), 1);
        // At the top the touching point is the end of a span, where the bubbles' chords end:
        // found. Elsewhere the chords of the small bubbles pass just inside the circle and a
        // touch may go unrecorded; it is never recorded twice.
        if (angle == 90.0) {
            EXPECT_EQ(c.cuts.Length(), 1);
        }
        // Along a tangent the position is fixed only to about the root of the tolerance.
        double const acc = 10 * std::sqrt(10 * double(tol));
        for (int i = 0; i < c.cuts.Length(); ++i) {
            EXPECT_LT(SegIntersectDist(c.cuts[i]->pos, touch), acc);
        }
        ExpectPaired(c, l);
    }
}

// A crossing at a segment's end: the record takes the exact end parameter and end point.
TYPED_TEST(SegIntersectTest, CrossingsAtSegmentEndsSnap) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    T const thresh = SegIntersectIsDouble<T>() ? T(1e-6) : T(1e-3);
    // The arc from (1, 0) to (0, 1) ends on the line y = 0 and near the line x = thresh / 4.
    auto arc = Quarter<T>(0, 0, 1, 0, false);
    LineSegment<T> bottom(SegIntersectV<T>(0.5, 0), SegIntersectV<T>(1.5, 0));
    double const xs = double(thresh) / 4;
    LineSegment<T> side(SegIntersectV<T>(xs, 0.5), SegIntersectV<T>(xs, 1.5));
    for (e_PAxis axis : {e_PAxisNone, e_PAxisPosZ}) {
        SCOPED_TRACE(axis);
        SegCutEdg<T> a(arc.get());
        SegCutEdg<T> b(&bottom);
        SegCutEdg<T> s(&side);
        NewPntCnt cnt;
        SegCutEdg<T>::IntersectSeg(cnt, a, b, false, axis, tol, thresh);
        SegCutEdg<T>::IntersectSeg(cnt, a, s, false, axis, tol, thresh);
        ASSERT_EQ(a.cuts.Length(), 2);
        EXPECT_EQ(a.cuts[0]->t, arc->StartT());
        EXPECT_EQ(a.cuts[0]->pos, a.StartPos());
        EXPECT_EQ(a.cuts[1]->t, arc->EndT());
        EXPECT_EQ(a.cuts[1]->pos, a.EndPos());
        ASSERT_EQ(b.cuts.Length(), 1);
        EXPECT_NEAR(double(b.cuts[0]->t), 0.5, SegIntersectAcc<T>());
        ASSERT_EQ(s.cuts.Length(), 1);
        EXPECT_NEAR(double(s.cuts[0]->t), 0.5, 10 * double(thresh));
        EXPECT_EQ(a.cuts[0]->newPnt, b.cuts[0]->newPnt);
        EXPECT_EQ(a.cuts[1]->newPnt, s.cuts[0]->newPnt);
        EXPECT_NE(a.cuts[0]->newPnt, a.cuts[1]->newPnt);
    }
}

// The joint record of two consecutive edges is shared: a line crossing exactly through the
// joint of two arcs of one curve gets one record on the first arc, reused for the second.
TYPED_TEST(SegIntersectTest, CrossingAtJointIsSharedBetweenNeighbours) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    auto q1 = Quarter<T>(0, 0, 1, 0, false, {0, 1, 2});
    auto q2 = Quarter<T>(0, 0, 1, 90, false, {2, 3, 4});
    SegCutEdg<T> e1(q1.get());
    SegCutEdg<T> e2(q2.get());
    e1.next = &e2;
    e2.prev = &e1;
    LineSegment<T> steep(SegIntersectV<T>(0.2, 2), SegIntersectV<T>(-0.2, 0));
    SegCutEdg<T> l(&steep);
    NewPntCnt cnt;
    SegCutEdg<T>::IntersectSeg(cnt, e1, l, false, e_PAxisNone, tol, tol);
    SegCutEdg<T>::IntersectSeg(cnt, e2, l, false, e_PAxisNone, tol, tol);
    ASSERT_EQ(e1.cuts.Length(), 1);
    EXPECT_EQ(e2.cuts.Length(), 0);
    EXPECT_EQ(e1.cuts[0]->t, q1->EndT());
    ASSERT_EQ(l.cuts.Length(), 1);
    EXPECT_EQ(l.cuts[0]->newPnt, e1.cuts[0]->newPnt);
    EXPECT_EQ(cnt.m_next, 1);
}

// ---- Refusals ----------------------------------------------------------------------------------

// Segments that share a stored end point: no cut there, through the adjacency exits (same
// curve) and through the shared-joint rejection (any curve), for all four combinations of ends.
// With free points at the same place the meeting point is a cut like any other.
TYPED_TEST(SegIntersectTest, SharedJointIsNoCrossing) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    // a: the arc (1, 0) to (0, 1) about the origin. b: a parabola leaving a's start (or end)
    // outwards, across a's direction there, starting or ending at that point.
    struct Case {
        std::vector<SegIntersectP3> b;
        bool atStart; // the shared point is a's start
        bool bStarts; // b starts there
    };
    Case const cases[] = {
        {{{1, 0, 0}, {2, 0.2, 0}, {2.5, 1, 0}}, true, true},
        {{{2.5, 1, 0}, {2, 0.2, 0}, {1, 0, 0}}, true, false},
        {{{0, 1, 0}, {0.2, 2, 0}, {1, 2.5, 0}}, false, true},
        {{{1, 2.5, 0}, {0.2, 2, 0}, {0, 1, 0}}, false, false},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.atStart << " " << k.bStarts);
        auto a = Quarter<T>(0, 0, 1, 0, false, {1, 2, 3});
        int const shared = k.atStart ? 1 : 3;
        std::vector<int> const idx =
            k.bStarts ? std::vector<int>{shared, 8, 9} : std::vector<int>{8, 9, shared};
        auto b = SegIntersectNurbs<T>(k.b, {1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2, idx);
        for (e_PAxis axis : {e_PAxisNone, e_PAxisPosZ}) {
            for (bool sameCurve : {true, false}) {
                SegCutEdg<T> ea(a.get());
                SegCutEdg<T> eb(b.get());
                NewPntCnt cnt;
                EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, ea, eb, sameCurve, axis, tol, tol), 0);
                EXPECT_EQ(ea.cuts.Length(), 0);
                EXPECT_EQ(eb.cuts.Length(), 0);
            }
        }
        // Free points: the common end is recorded, snapped to both ends.
        auto fa = Quarter<T>(0, 0, 1, 0, false);
        auto fb = SegIntersectNurbs<T>(k.b, {1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2);
        SegCutEdg<T> ea(fa.get());
        SegCutEdg<T> eb(fb.get());
        NewPntCnt cnt;
        EXPECT_GE(SegCutEdg<T>::IntersectSeg(cnt, ea, eb, false, e_PAxisNone, tol, tol), 1);
        ASSERT_EQ(ea.cuts.Length(), 1);
        ASSERT_EQ(eb.cuts.Length(), 1);
        EXPECT_EQ(ea.cuts[0]->t, k.atStart ? fa->StartT() : fa->EndT());
        EXPECT_EQ(eb.cuts[0]->t, k.bStarts ? fb->StartT() : fb->EndT());
        EXPECT_EQ(ea.cuts[0]->newPnt, eb.cuts[0]->newPnt);
    }
}

TYPED_TEST(SegIntersectTest, IdenticalSegmentsHaveNoCrossings) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    auto c1 = Circle<T>(0, 0, 1);
    auto c2 = Circle<T>(0, 0, 1);
    auto q = Quarter<T>(0, 0, 1, 0, false);
    auto qr = Quarter<T>(0, 0, 1, 0, true);
    NewPntCnt cnt;
    SegCutEdg<T> e1(c1.get());
    SegCutEdg<T> e1b(c1.get());
    SegCutEdg<T> e2(c2.get());
    SegCutEdg<T> eq(q.get());
    SegCutEdg<T> eqr(qr.get());
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, e1, e1b, false, e_PAxisNone, tol, tol), 0);
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, e1, e2, false, e_PAxisNone, tol, tol), 0);
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, eq, eqr, false, e_PAxisNone, tol, tol), 0);
    EXPECT_EQ(e1.cuts.Length() + e2.cuts.Length() + eq.cuts.Length() + eqr.cuts.Length(), 0);
    EXPECT_EQ(cnt.m_next, 0);
}

TYPED_TEST(SegIntersectTest, ApartSegmentsAndBadArguments) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    auto c1 = Circle<T>(0, 0, 1);
    auto c2 = Circle<T>(3, 0, 1);
    auto c3 = Circle<T>(0, 0, 0.5);
    SegCutEdg<T> e1(c1.get());
    SegCutEdg<T> e2(c2.get());
    SegCutEdg<T> e3(c3.get());
    SegCutEdg<T> none;
    NewPntCnt cnt;
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, e1, e2, false, e_PAxisNone, tol, tol), 0);
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, e1, e3, false, e_PAxisNone, tol, tol), 0);
    EXPECT_EQ(SegCutEdg<T>::IntersectCurSeg(cnt, e1, none, false, e_PAxisNone, tol, tol), 0);
    // Spans that do not exist, and a tolerance that is not above 0.
    EXPECT_EQ(SegCutEdg<T>::IntersectCurSeg(cnt, e1, -1, e2, 0, false, e_PAxisNone, tol, tol), 0);
    EXPECT_EQ(SegCutEdg<T>::IntersectCurSeg(cnt, e1, 8, e2, 0, false, e_PAxisNone, tol, tol), 0);
    LineSegment<T> line(SegIntersectV<T>(-2, 0.3), SegIntersectV<T>(2, 0.3));
    SegCutEdg<T> l(&line);
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, e1, l, false, e_PAxisNone, T(0), T(0)), 0);
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, e1, l, false, e_PAxisNone, T(-1), T(0)), 0);
    EXPECT_EQ(e1.cuts.Length() + e2.cuts.Length() + l.cuts.Length(), 0);
    EXPECT_EQ(cnt.m_next, 0);
}

// The adjacency exits of one span pair: span 0 of a against b's last span when a's first and
// b's last control point are one stored point (same curve only), and the other way round. Here
// those spans also cross away from the joint, at (0.6, 0): that crossing is found only when the
// edges are not of one curve.
TYPED_TEST(SegIntersectTest, SpanPairAdjacencyExits) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    double const y1 = -(1 / 0.7 - 1) / 2; // b crosses y = 0 at t = 0.7
    auto a = SegIntersectNurbs<T>({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, {1, 1, 1}, {0, 0, 0, 1, 1, 1},
                                  2, {5, 6, 7});
    auto b = SegIntersectNurbs<T>({{2, 1, 0}, {1, y1, 0}, {0, 0, 0}}, {1, 1, 1}, {0, 0, 0, 1, 1, 1},
                                  2, {8, 9, 5});
    int const lastB = b->IsoSpanCount() - 1;
    int const lastA = a->IsoSpanCount() - 1;
    ASSERT_EQ(lastB, 1);
    for (bool sameCurve : {true, false}) {
        SCOPED_TRACE(sameCurve);
        SegCutEdg<T> ea(a.get());
        SegCutEdg<T> eb(b.get());
        NewPntCnt cnt;
        int const n1 =
            SegCutEdg<T>::IntersectCurSeg(cnt, ea, 0, eb, lastB, sameCurve, e_PAxisNone, tol, tol);
        int const n2 =
            SegCutEdg<T>::IntersectCurSeg(cnt, eb, lastB, ea, 0, sameCurve, e_PAxisNone, tol, tol);
        if (sameCurve) {
            // Either order is an exit: a's first span against b's last, and b's last span
            // against a's first (b's last point is a's first).
            EXPECT_EQ(n1, 0);
            EXPECT_EQ(n2, 0);
            EXPECT_EQ(ea.cuts.Length() + eb.cuts.Length(), 0);
            EXPECT_EQ(cnt.m_next, 0);
        } else {
            // The crossing, found in both orders and held once; never the joint.
            EXPECT_EQ(n1, 1);
            EXPECT_EQ(n2, 1);
            ExpectPoints(ea, {{0.6, 0, 0}}, SegIntersectAcc<T>());
            ExpectPoints(eb, {{0.6, 0, 0}}, SegIntersectAcc<T>());
            EXPECT_EQ(cnt.m_next, 1);
        }
    }
    // The other exit: a's last span against b's span 0 when a's last and b's first point are
    // one stored point; b reversed so that it starts at a's end.
    auto a2 = SegIntersectNurbs<T>({{4, 0, 0}, {2, 0, 0}, {0, 0, 0}}, {1, 1, 1}, {0, 0, 0, 1, 1, 1},
                                   2, {7, 6, 5});
    auto b2 = SegIntersectNurbs<T>({{0, 0, 0}, {1, y1, 0}, {2, 1, 0}}, {1, 1, 1},
                                   {0, 0, 0, 1, 1, 1}, 2, {5, 9, 8});
    for (bool sameCurve : {true, false}) {
        SCOPED_TRACE(sameCurve);
        SegCutEdg<T> ea(a2.get());
        SegCutEdg<T> eb(b2.get());
        NewPntCnt cnt;
        int const n =
            SegCutEdg<T>::IntersectCurSeg(cnt, ea, lastA, eb, 0, sameCurve, e_PAxisNone, tol, tol);
        EXPECT_EQ(n, sameCurve ? 0 : 1);
    }
    // The same segment on one curve.
    SegCutEdg<T> e1(a.get());
    SegCutEdg<T> e1b(a.get());
    NewPntCnt cnt;
    EXPECT_EQ(SegCutEdg<T>::IntersectCurSeg(cnt, e1, 0, e1b, 0, true, e_PAxisNone, tol, tol), 0);
}

// ---- View axes and record positions ------------------------------------------------------------

TYPED_TEST(SegIntersectTest, DepthCountsOnlyInSpace) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    auto circle = Circle<T>(0, 0, 1, 0);
    LineSegment<T> high(SegIntersectV<T>(-2, 0.3, 5), SegIntersectV<T>(2, 0.3, 5));
    {
        SegCutEdg<T> c(circle.get());
        SegCutEdg<T> l(&high);
        NewPntCnt cnt;
        EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisPersp, tol, tol), 0);
        EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisPosX, tol, tol), 0);
        EXPECT_EQ(c.cuts.Length(), 0);
    }
    {
        // Seen along z, the line crosses; each record lies on its own segment.
        SegCutEdg<T> c(circle.get());
        SegCutEdg<T> l(&high);
        NewPntCnt cnt;
        SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisPosZ, tol, tol);
        double const x = std::sqrt(0.91);
        ExpectPoints(c, {{-x, 0.3, 0}, {x, 0.3, 0}}, SegIntersectAcc<T>());
        ExpectPoints(l, {{-x, 0.3, 5}, {x, 0.3, 5}}, SegIntersectAcc<T>());
        ExpectPaired(c, l);
    }
}

// Points closer than tol in space are stored at their midpoint on both edges; points farther
// apart (but close in the view plane) each at its own position, with one index.
TYPED_TEST(SegIntersectTest, CloseCrossingPointsShareTheMidpoint) {
    using T = TypeParam;
    T const tol = SegIntersectIsDouble<T>() ? T(1e-6) : T(1e-3);
    auto circle = Circle<T>(0, 0, 1, 0);
    {
        double const z = double(tol) / 4;
        LineSegment<T> line(SegIntersectV<T>(-2, 0.3, z), SegIntersectV<T>(2, 0.3, z));
        SegCutEdg<T> c(circle.get());
        SegCutEdg<T> l(&line);
        NewPntCnt cnt;
        SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisNone, tol, T(0));
        ASSERT_EQ(c.cuts.Length(), 2);
        ASSERT_EQ(l.cuts.Length(), 2);
        for (int i = 0; i < 2; ++i) {
            SegCut<T, Vec3<T>> const* m = nullptr;
            for (int j = 0; j < 2; ++j)
                if (l.cuts[j]->newPnt == c.cuts[i]->newPnt) m = l.cuts[j];
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->pos, c.cuts[i]->pos);
            EXPECT_NEAR(double(m->pos.z), z / 2, z / 4);
        }
    }
    {
        double const z = 3 * double(tol);
        LineSegment<T> line(SegIntersectV<T>(-2, 0.3, z), SegIntersectV<T>(2, 0.3, z));
        SegCutEdg<T> c(circle.get());
        SegCutEdg<T> l(&line);
        NewPntCnt cnt;
        SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisPosZ, tol, T(0));
        ASSERT_EQ(c.cuts.Length(), 2);
        ASSERT_EQ(l.cuts.Length(), 2);
        ExpectPaired(c, l);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(c.cuts[i]->pos.z, T(0));
            EXPECT_NEAR(double(l.cuts[i]->pos.z), z, 1e-6);
        }
    }
}

// A crossing whose two records already carry different indexes still counts; both stay.
TYPED_TEST(SegIntersectTest, ConflictingIndexesStay) {
    using T = TypeParam;
    T const tol = SegIntersectTol<T>();
    auto circle = Circle<T>(0, 0, 1);
    LineSegment<T> line(SegIntersectV<T>(0, -2), SegIntersectV<T>(0, 2));
    SegCutEdg<T> c(circle.get());
    SegCutEdg<T> l(&line);
    NewPntCnt cnt(20);
    SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisNone, tol, tol);
    ASSERT_EQ(c.cuts.Length(), 2);
    c.cuts[0]->newPnt = 3;
    c.cuts[1]->newPnt = 4;
    EXPECT_GE(SegCutEdg<T>::IntersectSeg(cnt, c, l, false, e_PAxisNone, tol, tol), 2);
    EXPECT_EQ(c.cuts[0]->newPnt, 3);
    EXPECT_EQ(c.cuts[1]->newPnt, 4);
    EXPECT_EQ(c.cuts.Length(), 2);
    EXPECT_EQ(l.cuts.Length(), 2);
    EXPECT_EQ(cnt.m_next, 22);
}

// ---- Bubble steps ------------------------------------------------------------------------------

TYPED_TEST(SegIntersectTest, BubbleSteps) {
    using T = TypeParam;
    auto circle = Circle<T>(0, 0, 1);
    SegCutEdg<T> e(circle.get());
    DynamicArray<T01Bubble<T>>& A = SegCutEdg<T>::B2PBuffAM();
    DynamicArray<T01Bubble<T>>& B = SegCutEdg<T>::B2PBuffBM();
    EXPECT_NE(&A, &B);
    EXPECT_EQ(&A, &SegCutEdg<T>::B2PBuffAM());
    T size = T(-1);
    // Span 1 runs between the parameters of control points 1 and 2: 1/8 to 1/4.
    e.InitializeBubles(A, size, 1, e_PAxisNone);
    ASSERT_EQ(A.Length(), 1);
    EXPECT_NEAR(double(A[0].t0), 0.125, 1e-6);
    EXPECT_NEAR(double(A[0].t1), 0.25, 1e-6);
    EXPECT_EQ(size, A[0].radius);
    Vec3<T> p;
    circle->CalcPnt(p, A[0].t1);
    EXPECT_EQ(A[0].P1, p);
    // Halving twice: four bubbles partitioning the range; size the smallest radius.
    e.DivideBubbles(A, size);
    e.DivideBubbles(A, size);
    ASSERT_EQ(A.Length(), 4);
    T smallest = A[0].radius;
    for (int k = 1; k < 4; ++k) smallest = std::min(smallest, A[k].radius);
    EXPECT_EQ(size, smallest);
    // Sorting merges the touching run back into one bubble over the whole range.
    SegCutEdg<T>::SortBubbles(A);
    ASSERT_EQ(A.Length(), 1);
    EXPECT_NEAR(double(A[0].t0), 0.125, 1e-6);
    EXPECT_NEAR(double(A[0].t1), 0.25, 1e-6);
    // Two runs apart by more than 1e-4 stay apart; touching within 1e-4 merge.
    A.ReAlloc(0);
    auto place = [](DynamicArray<T01Bubble<T>>& list, double t0, double t1) {
        T01Bubble<T> b(T(t0), T(t1), SegIntersectV<T>(t0, 0), SegIntersectV<T>(t1, 0), e_PAxisNone);
        AddItemToObjArray(list.m_buffer, list.m_length, list.m_capacity, b, 4);
    };
    place(A, 0.5, 0.6);
    place(A, 0.1, 0.2);
    place(A, 0.20005, 0.3);
    place(A, 0.3002, 0.4);
    SegCutEdg<T>::SortBubbles(A);
    ASSERT_EQ(A.Length(), 3);
    EXPECT_NEAR(double(A[0].t0), 0.1, 1e-6);
    EXPECT_NEAR(double(A[0].t1), 0.3, 1e-6);
    EXPECT_NEAR(double(A[0].radius), 0.1, 1e-5); // remade over the merged chord
    EXPECT_NEAR(double(A[1].t0), 0.3002, 1e-6);
    EXPECT_NEAR(double(A[2].t0), 0.5, 1e-6);
    // An empty list stays empty.
    B.ReAlloc(0);
    SegCutEdg<T>::SortBubbles(B);
    EXPECT_EQ(B.Length(), 0);
}

TYPED_TEST(SegIntersectTest, ReduceKeepsOverlappingBubbles) {
    using T = TypeParam;
    DynamicArray<T01Bubble<T>> A;
    DynamicArray<T01Bubble<T>> B;
    auto place = [](DynamicArray<T01Bubble<T>>& list, Vec3<T> const& p0, Vec3<T> const& p1) {
        T01Bubble<T> b(T(0), T(1), p0, p1, e_PAxisPosZ);
        AddItemToObjArray(list.m_buffer, list.m_length, list.m_capacity, b, 4);
    };
    place(A, SegIntersectV<T>(0, 0), SegIntersectV<T>(2, 0));   // radius 1 about (1, 0)
    place(A, SegIntersectV<T>(10, 0), SegIntersectV<T>(12, 0)); // far away
    place(A, SegIntersectV<T>(0, 3), SegIntersectV<T>(2, 3));   // touches B's bubble exactly
    place(B, SegIntersectV<T>(1, 1, 50),
          SegIntersectV<T>(1, 2, 50)); // radius 0.5 about (1, 1.5), high up
    SegCutEdg<T>::ReduceBubbles(A, B, e_PAxisPosZ);
    ASSERT_EQ(A.Length(), 2);
    ASSERT_EQ(B.Length(), 1);
    for (int k = 0; k < 2; ++k) EXPECT_LT(A[k].centre.x, T(5));
    // In space the height keeps them apart: everything goes.
    DynamicArray<T01Bubble<T>> A2;
    DynamicArray<T01Bubble<T>> B2;
    place(A2, SegIntersectV<T>(0, 0), SegIntersectV<T>(2, 0));
    place(B2, SegIntersectV<T>(1, 1, 50), SegIntersectV<T>(1, 2, 50));
    A2[0].Set2Pnt(A2[0].P0, A2[0].P1, e_PAxisNone);
    B2[0].Set2Pnt(B2[0].P0, B2[0].P1, e_PAxisNone);
    SegCutEdg<T>::ReduceBubbles(A2, B2, e_PAxisNone);
    EXPECT_EQ(A2.Length(), 0);
    EXPECT_EQ(B2.Length(), 0);
    // Against an empty list, nothing stays.
    DynamicArray<T01Bubble<T>> E;
    SegCutEdg<T>::ReduceBubbles(A, E, e_PAxisPosZ);
    EXPECT_EQ(A.Length(), 0);
}

// Each thread has its own bubble lists, and intersects on its own.
TYPED_TEST(SegIntersectTest, BubbleListsArePerThread) {
    using T = TypeParam;
    void const* mine = &SegCutEdg<T>::B2PBuffAM();
    void const* theirs = nullptr;
    int found = -1;
    std::thread worker([&] {
        theirs = &SegCutEdg<T>::B2PBuffAM();
        auto c1 = Circle<T>(0, 0, 1);
        auto c2 = Circle<T>(1.2, 0.5, 0.8);
        SegCutEdg<T> e1(c1.get());
        SegCutEdg<T> e2(c2.get());
        NewPntCnt cnt;
        SegCutEdg<T>::IntersectSeg(cnt, e1, e2, false, e_PAxisNone, SegIntersectTol<T>(),
                                   SegIntersectTol<T>());
        found = e1.cuts.Length();
    });
    worker.join();
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(found, 2);
}

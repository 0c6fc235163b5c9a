// Intersection of segment cut edges on closed (periodic) segments: the iso spans of a closed
// segment all run forwards and together cover its valid range once, so that crossings anywhere
// on the loop are found - near the seam, on it and in the last span - each once on both edges
// with one shared new point index. Rational quadratic circles (seam anywhere, valid range not
// only [0, 1]) against lines and circles are checked against the analytic answer; closed cubic
// B-splines (uniform and with uneven knots) against a root search on their own evaluation.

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
#include <limits>
#include <memory>
#include <vector>

namespace {

using RealTypes = ::testing::Types<double, float>;

constexpr double c_pi = 3.14159265358979323846;

template <class T>
bool IsDouble() {
    return sizeof(T) == sizeof(double);
}

// Intersection tolerance, and the accuracy expected of a crossing point.
template <class T>
T SegIntersectPeriodicTol() {
    return IsDouble<T>() ? T(1e-9) : T(1e-4);
}
template <class T>
double Acc() {
    return IsDouble<T>() ? 1e-7 : 2e-3;
}

struct P2 {
    double x, y;
};

template <class T>
Vec3<T> SegIntersectPeriodicV(P2 const& p) {
    return Vec3<T>(T(p.x), T(p.y), T(0));
}

double SegIntersectPeriodicDist(P2 const& a, P2 const& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

template <class T>
P2 ToP2(Vec3<T> const& v) {
    return {double(v.x), double(v.y)};
}

template <class T>
P2 PointAt(BaseSegment<T> const& seg, double t) {
    Vec3<T> p;
    seg.CalcPnt(p, T(t));
    return ToP2(p);
}

P2 OnCircle(P2 c, double r, double deg) {
    double const a = deg * c_pi / 180.0;
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

// A segment of the given kind from Euclidean points, weights and a knot vector; the closed flag
// follows from the knot vector (outer knots unequal: periodic).
template <class S, class T>
std::unique_ptr<S> Make(std::vector<P2> const& p, std::vector<double> const& w,
                        std::vector<double> const& u, int deg) {
    ObjectArray<PntPw<T>> pw;
    pw.ReAlloc(int(p.size()));
    for (size_t i = 0; i < p.size(); ++i) {
        double const wi = w.empty() ? 1.0 : w[i];
        pw[int(i)].m_pw = Vec4<T>(T(p[i].x * wi), T(p[i].y * wi), T(0), T(wi));
    }
    BKnot<T> k;
    for (double x : u) k.Add(T(x), 4);
    k.m_p = static_cast<e_p>(deg);
    return std::make_unique<S>(pw, k, 0, e_SegIdTag);
}

// The full circle about c of radius r as a periodic rational quadratic: double knots at every
// quarter but one, which holds a single knot in its middle where the valid range [a, b] starts
// (the quarter split by knot insertion). Nine distinct points, the first two repeated at the
// end; it starts at the angle seam (degrees), counter-clockwise.
template <class T>
std::unique_ptr<NurbsSegment<T>> PeriodicCircle(P2 c, double r, double seam, double a = 0,
                                                double b = 1) {
    double const s = std::sqrt(0.5);
    double const h = (1 + s) / 2;
    // About the origin with the seam at 45 degrees: the split quarter's two inner points, then
    // the other quarters.
    std::vector<P2> q = {{1, s / (1 + s)}, {s / (1 + s), 1}, {0, 1},  {-1, 1}, {-1, 0},
                         {-1, -1},         {0, -1},          {1, -1}, {1, 0}};
    std::vector<double> w = {h, h, 1, s, 1, s, 1, s, 1};
    q.push_back(q[0]);
    q.push_back(q[1]);
    w.push_back(h);
    w.push_back(h);
    double const turn = (seam - 45.0) * c_pi / 180.0;
    std::vector<P2> p;
    for (P2 const& v : q)
        p.push_back({c.x + r * (v.x * std::cos(turn) - v.y * std::sin(turn)),
                     c.y + r * (v.x * std::sin(turn) + v.y * std::cos(turn))});
    std::vector<double> u;
    for (double x :
         {0.0, 0.0, 0.125, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1.0, 1.0, 1.125, 1.25, 1.25})
        u.push_back(a + (b - a) * (x - 0.125));
    return Make<NurbsSegment<T>, T>(p, w, u, 2);
}

// The open (clamped) circle of nine points, starting at angle seam.
template <class T>
std::unique_ptr<NurbsSegment<T>> OpenCircle(P2 c, double r, double seam) {
    double const s = std::sqrt(0.5);
    std::vector<P2> p;
    std::vector<double> w;
    for (int i = 0; i < 9; ++i) {
        bool const corner = i % 2 == 1;
        p.push_back(OnCircle(c, corner ? r * std::sqrt(2.0) : r, seam + 45.0 * i));
        w.push_back(corner ? s : 1.0);
    }
    return Make<NurbsSegment<T>, T>(p, w, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, 2);
}

// A closed uniform cubic B-spline over n points on the unit circle, from the default builder.
template <class T>
std::unique_ptr<BSplineSegment<T>> UniformCubic(int n) {
    DynamicArray<Vec3<T>> pts;
    for (int i = 0; i < n; ++i)
        pts.Add(SegIntersectPeriodicV<T>(OnCircle({0, 0}, 1.0, 360.0 * i / n + 10.0)), 8);
    return std::make_unique<BSplineSegment<T>>(pts, e_p3, true);
}

// A closed cubic B-spline with uneven knots on [a, a + 1]: the longest knot interval lies just
// before the start, so that the Greville average of the second point falls below the start.
template <class T>
std::unique_ptr<BSplineSegment<T>> UnevenCubic(double a) {
    std::vector<P2> p;
    for (int i = 0; i < 6; ++i) p.push_back(OnCircle({0.1, -0.2}, 1.3, 60.0 * i + 25.0));
    for (int i = 0; i < 3; ++i) p.push_back(p[size_t(i)]);
    std::vector<double> u = {-0.55, -0.45, -0.3, 0,   0.1,  0.25, 0.45,
                             0.55,  0.7,   1.0,  1.1, 1.25, 1.45};
    for (double& x : u) x += a;
    return Make<BSplineSegment<T>, T>(p, {}, u, 3);
}

// The crossings of the line through q with direction (cos phi, sin phi) and a circle.
std::vector<P2> LineCircle(P2 q, double phiDeg, P2 c, double r) {
    double const f = phiDeg * c_pi / 180.0;
    double const dx = std::cos(f);
    double const dy = std::sin(f);
    double const ox = q.x - c.x;
    double const oy = q.y - c.y;
    double const bb = ox * dx + oy * dy;
    double const cc = ox * ox + oy * oy - r * r;
    double const disc = bb * bb - cc;
    if (disc <= 0) return {};
    double const s = std::sqrt(disc);
    return {{q.x + (-bb - s) * dx, q.y + (-bb - s) * dy},
            {q.x + (-bb + s) * dx, q.y + (-bb + s) * dy}};
}

// The crossings of two circles (none when they touch or miss).
std::vector<P2> CircleCircle(P2 c0, double r0, P2 c1, double r1) {
    double const d = SegIntersectPeriodicDist(c0, c1);
    if (!(d < r0 + r1) || !(d > std::fabs(r0 - r1))) return {};
    double const a = (d * d + r0 * r0 - r1 * r1) / (2 * d);
    double const h = std::sqrt(r0 * r0 - a * a);
    double const ux = (c1.x - c0.x) / d;
    double const uy = (c1.y - c0.y) / d;
    P2 const m = {c0.x + a * ux, c0.y + a * uy};
    return {{m.x - h * uy, m.y + h * ux}, {m.x + h * uy, m.y - h * ux}};
}

// The crossings of a closed segment with the line n . p = d (n = (-sin phi, cos phi)): sign
// changes of n . P(t) - d on a fine grid of the valid range refined by bisection, grid points
// that hit the line exactly counted as crossings, the seam (start and end) only once.
template <class T>
std::vector<P2> RootSearch(BaseSegment<T> const& seg, P2 q, double phiDeg) {
    double const f = phiDeg * c_pi / 180.0;
    double const nx = -std::sin(f);
    double const ny = std::cos(f);
    double const d = nx * q.x + ny * q.y;
    double const a = double(seg.StartT());
    double const b = double(seg.EndT());
    auto g = [&](double t) {
        P2 const p = PointAt(seg, t);
        return nx * p.x + ny * p.y - d;
    };
    std::vector<P2> out;
    auto add = [&out](P2 const& p) {
        for (P2 const& o : out)
            if (SegIntersectPeriodicDist(o, p) < 1e-6) return;
        out.push_back(p);
    };
    int const N = 4000;
    for (int i = 0; i < N; ++i) {
        double lo = a + (b - a) * i / N;
        double hi = i + 1 == N ? b : a + (b - a) * (i + 1) / N;
        double const glo = g(lo);
        double const ghi = g(hi);
        if (glo == 0) {
            add(PointAt(seg, lo));
            continue;
        }
        if (ghi == 0 || (glo < 0) == (ghi < 0)) continue;
        for (int k = 0; k < 60; ++k) {
            double const m = 0.5 * (lo + hi);
            ((g(m) < 0) == (glo < 0) ? lo : hi) = m;
        }
        add(PointAt(seg, 0.5 * (lo + hi)));
    }
    if (g(b) == 0) add(PointAt(seg, b));
    return out;
}

// The checks of one intersected pair: the records of each edge are exactly the expected points
// (one each), they lie in the valid range in parameter order on their segment, and each
// crossing carries one new index shared by the two edges and handed out once.
template <class T>
void ExpectCrossings(SegCutEdg<T> const& x, SegCutEdg<T> const& y, std::vector<P2> const& want,
                     int counterStart, NewPntCnt const& cnt) {
    double const acc = Acc<T>();
    for (SegCutEdg<T> const* e : {&x, &y}) {
        SCOPED_TRACE(e == &x ? "first edge" : "second edge");
        ASSERT_EQ(e->cuts.Length(), int(want.size()));
        for (P2 const& w : want) {
            int hits = 0;
            for (int i = 0; i < e->cuts.Length(); ++i)
                hits += SegIntersectPeriodicDist(ToP2(e->cuts[i]->pos), w) < acc;
            EXPECT_EQ(hits, 1) << "records at (" << w.x << ", " << w.y << ")";
        }
        for (int i = 0; i < e->cuts.Length(); ++i) {
            SegCut<T, Vec3<T>> const& c = *e->cuts[i];
            EXPECT_GE(c.t, e->seg->StartT());
            EXPECT_LE(c.t, e->seg->EndT());
            if (i > 0) {
                EXPECT_LE(e->cuts[i - 1]->t, c.t);
            }
            EXPECT_LT(SegIntersectPeriodicDist(PointAt(*e->seg, double(c.t)), ToP2(c.pos)), acc);
        }
    }
    // One index per crossing, on one record of each edge, at the same place.
    for (int i = 0; i < x.cuts.Length(); ++i) {
        int const n = x.cuts[i]->newPnt;
        EXPECT_GE(n, counterStart);
        EXPECT_LT(n, cnt.m_next);
        int onX = 0;
        int onY = 0;
        for (int k = 0; k < x.cuts.Length(); ++k) onX += x.cuts[k]->newPnt == n;
        for (int k = 0; k < y.cuts.Length(); ++k) {
            if (y.cuts[k]->newPnt != n) continue;
            ++onY;
            EXPECT_LT(SegIntersectPeriodicDist(ToP2(y.cuts[k]->pos), ToP2(x.cuts[i]->pos)),
                      2 * acc);
        }
        EXPECT_EQ(onX, 1);
        EXPECT_EQ(onY, 1);
    }
    EXPECT_EQ(cnt.m_next, counterStart + int(want.size()));
}

// Intersects the two segments (in the given order) and checks the result.
template <class T>
void CheckPair(BaseSegment<T>& s0, BaseSegment<T>& s1, std::vector<P2> const& want, e_PAxis axis) {
    T const tol = SegIntersectPeriodicTol<T>();
    SegCutEdg<T> e0(&s0);
    SegCutEdg<T> e1(&s1);
    NewPntCnt cnt(5);
    int const n = SegCutEdg<T>::IntersectSeg(cnt, e0, e1, false, axis, tol, tol);
    // A crossing on a span end is met by two span pairs and counted by both.
    EXPECT_GE(n, int(want.size()));
    ExpectCrossings(e0, e1, want, 5, cnt);
}

// A line segment through q with direction phi, long enough to cross everything near the origin.
template <class T>
LineSegment<T> LongLine(P2 q, double phiDeg, double half = 4) {
    double const f = phiDeg * c_pi / 180.0;
    P2 const d = {half * std::cos(f), half * std::sin(f)};
    return LineSegment<T>(SegIntersectPeriodicV<T>({q.x - d.x, q.y - d.y}),
                          SegIntersectPeriodicV<T>({q.x + d.x, q.y + d.y}));
}

template <class T>
class SegIntersectPeriodicTest : public ::testing::Test {};
TYPED_TEST_SUITE(SegIntersectPeriodicTest, RealTypes);

} // namespace

// ---- The spans ---------------------------------------------------------------------------------

// Every span of a closed segment runs forwards, the first from the start, the last to the end,
// each from where the previous one ended; an open segment's spans run between the iso
// parameters of consecutive points, as they always did.
TYPED_TEST(SegIntersectPeriodicTest, SpansOfAClosedSegmentCoverItsRangeOnce) {
    using T = TypeParam;
    std::vector<std::unique_ptr<BaseSegment<T>>> closed;
    closed.push_back(PeriodicCircle<T>({0, 0}, 1, 0));
    closed.push_back(PeriodicCircle<T>({0.5, -1}, 2, 200, 2, 5));
    closed.push_back(UniformCubic<T>(8));
    closed.push_back(UniformCubic<T>(5));
    closed.push_back(UnevenCubic<T>(0));
    closed.push_back(UnevenCubic<T>(3));
    typename SegCutEdg<T>::Bubbles list;
    for (size_t s = 0; s < closed.size(); ++s) {
        SCOPED_TRACE(::testing::Message() << "segment " << s);
        BaseSegment<T>& seg = *closed[s];
        ASSERT_TRUE(seg.m_closed);
        int const n = seg.IsoSpanCount();
        ASSERT_GE(n, 3);
        SegCutEdg<T> e(&seg);
        T prevEnd = seg.StartT();
        for (int k = 0; k < n; ++k) {
            T size = T(-1);
            e.InitializeBubles(list, size, k, e_PAxisNone);
            ASSERT_EQ(list.Length(), 1) << "span " << k;
            T01Bubble<T> const& b = list[0];
            EXPECT_EQ(b.t0, prevEnd) << "span " << k;
            EXPECT_LT(b.t0, b.t1) << "span " << k;
            EXPECT_GE(b.t0, seg.StartT());
            EXPECT_LE(b.t1, seg.EndT());
            EXPECT_EQ(size, b.radius);
            EXPECT_LT(SegIntersectPeriodicDist(ToP2(b.P0), PointAt(seg, double(b.t0))), 1e-12);
            EXPECT_LT(SegIntersectPeriodicDist(ToP2(b.P1), PointAt(seg, double(b.t1))), 1e-12);
            prevEnd = b.t1;
        }
        EXPECT_EQ(prevEnd, seg.EndT());
    }
    // The uneven cubic: the spans end at the Greville averages brought into the range.
    {
        auto seg = UnevenCubic<T>(0);
        SegCutEdg<T> e(seg.get());
        std::vector<double> const ends = {(0 + 0.1 + 0.25) / 3.0,
                                          (0.1 + 0.25 + 0.45) / 3.0,
                                          (0.25 + 0.45 + 0.55) / 3.0,
                                          (0.45 + 0.55 + 0.7) / 3.0,
                                          (0.55 + 0.7 + 1.0) / 3.0,
                                          (-0.3 + 0 + 0.1) / 3.0 + 1.0,
                                          1.0};
        ASSERT_EQ(seg->IsoSpanCount(), 6);
        for (int k = 0; k < 6; ++k) {
            T size = T(0);
            e.InitializeBubles(list, size, k, e_PAxisNone);
            ASSERT_EQ(list.Length(), 1);
            EXPECT_NEAR(double(list[0].t1), ends[size_t(k + 1)], 1e-6) << "span " << k;
        }
    }
    // Open segments: the spans are the iso parameters of consecutive points.
    {
        auto circle = OpenCircle<T>({0, 0}, 1, 0);
        DynamicArray<Vec3<T>> pts;
        for (int i = 0; i < 7; ++i)
            pts.Add(SegIntersectPeriodicV<T>({double(i), double(i % 2)}), 8);
        BSplineSegment<T> spline(pts, e_p3, false);
        for (BaseSegment<T>* seg :
             {static_cast<BaseSegment<T>*>(circle.get()), static_cast<BaseSegment<T>*>(&spline)}) {
            ASSERT_FALSE(seg->m_closed);
            SegCutEdg<T> e(seg);
            for (int k = 0; k < seg->IsoSpanCount(); ++k) {
                T size = T(0);
                e.InitializeBubles(list, size, k, e_PAxisNone);
                ASSERT_EQ(list.Length(), 1);
                EXPECT_EQ(list[0].t0, seg->FastIsoT(k));
                EXPECT_EQ(list[0].t1, seg->FastIsoT(k + 1));
            }
        }
    }
}

// A closed segment whose iso parameters are no numbers has no spans to search: no bubble, no
// crossing, no record.
TYPED_TEST(SegIntersectPeriodicTest, DamagedClosedKnotsGiveNoSpans) {
    using T = TypeParam;
    auto seg = UnevenCubic<T>(0);
    seg->m_knot[4] = std::numeric_limits<T>::quiet_NaN();
    ASSERT_TRUE(seg->m_closed);
    SegCutEdg<T> e(seg.get());
    typename SegCutEdg<T>::Bubbles list;
    for (int k = 0; k < seg->IsoSpanCount(); ++k) {
        T size = T(1);
        e.InitializeBubles(list, size, k, e_PAxisNone);
        EXPECT_EQ(list.Length(), 0);
        EXPECT_EQ(size, T(0));
    }
    LineSegment<T> line = LongLine<T>({0, 0.25}, 0);
    SegCutEdg<T> l(&line);
    NewPntCnt cnt;
    EXPECT_EQ(SegCutEdg<T>::IntersectSeg(cnt, e, l, false, e_PAxisNone,
                                         SegIntersectPeriodicTol<T>(),
                                         SegIntersectPeriodicTol<T>()),
              0);
    EXPECT_EQ(e.cuts.Length(), 0);
    EXPECT_EQ(l.cuts.Length(), 0);
    EXPECT_EQ(cnt.m_next, 0);
}

// ---- Periodic circles --------------------------------------------------------------------------

// The reported case: the unit circle starting at angle 0, crossed by y = 0.25, is cut twice.
TYPED_TEST(SegIntersectPeriodicTest, LineCutsAPeriodicCircleTwice) {
    using T = TypeParam;
    auto circle = PeriodicCircle<T>({0, 0}, 1, 0);
    LineSegment<T> line = LongLine<T>({0, 0.25}, 0);
    std::vector<P2> const want = LineCircle({0, 0.25}, 0, {0, 0}, 1);
    ASSERT_EQ(want.size(), 2u);
    for (e_PAxis axis : {e_PAxisNone, e_PAxisPersp, e_PAxisPosZ, e_PAxisNegZ}) {
        SCOPED_TRACE(::testing::Message() << "axis " << axis);
        CheckPair<T>(*circle, line, want, axis);
        CheckPair<T>(line, *circle, want, axis);
    }
    // The same below the seam, where the crossing lies in the last span.
    LineSegment<T> below = LongLine<T>({0, -0.25}, 0);
    CheckPair<T>(*circle, below, LineCircle({0, -0.25}, 0, {0, 0}, 1), e_PAxisNone);
}

// Lines through every place of periodic circles (seam at several angles, valid ranges [0, 1]
// and [2, 5]): through the seam itself, just before and after it, on iso span ends and all
// round, at several directions; always the two analytic crossings, in both orders.
TYPED_TEST(SegIntersectPeriodicTest, LinesAcrossPeriodicCirclesInEveryPosition) {
    using T = TypeParam;
    struct Shape {
        P2 c;
        double r, seam, a, b;
    };
    std::vector<Shape> const shapes = {
        {{0, 0}, 1, 0, 0, 1}, {{0.3, -0.2}, 1.5, 30, 2, 5}, {{-1, 2}, 0.8, 200, 0, 1}};
    // Places of the crossing, in degrees from the seam.
    std::vector<double> offsets = {0, 1e-4, -1e-4, 0.01, -0.01, 1, -1, 22.5, -22.5, 45, -45};
    for (int i = 0; i < 24; ++i) offsets.push_back(7.0 + 15.0 * i);
    // Line directions, relative to the radius at the crossing (never tangent).
    std::vector<double> const turns = {0, 35, 65, 110, 150};
    int cases = 0;
    for (Shape const& sh : shapes) {
        auto circle = PeriodicCircle<T>(sh.c, sh.r, sh.seam, sh.a, sh.b);
        ASSERT_TRUE(circle->m_closed);
        for (double off : offsets) {
            for (double turn : turns) {
                double const at = sh.seam + off;
                P2 const q = OnCircle(sh.c, sh.r, at);
                double const phi = at + turn;
                std::vector<P2> const want = LineCircle(q, phi, sh.c, sh.r);
                ASSERT_EQ(want.size(), 2u);
                LineSegment<T> line = LongLine<T>(q, phi, 3 * sh.r + 2);
                SCOPED_TRACE(::testing::Message()
                             << "circle seam " << sh.seam << " range [" << sh.a << ", " << sh.b
                             << "] crossing at " << at << " line direction " << phi);
                e_PAxis const axis = cases % 2 == 0 ? e_PAxisNone : e_PAxisPosZ;
                CheckPair<T>(*circle, line, want, axis);
                CheckPair<T>(line, *circle, want, axis);
                ++cases;
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
    EXPECT_GT(cases, 100);
}

// Circles against periodic circles: one crossing placed at the seam, near it, in the last span
// and all round; the other circle periodic (with its own seam) or open; both orders.
TYPED_TEST(SegIntersectPeriodicTest, CirclesAcrossPeriodicCircles) {
    using T = TypeParam;
    P2 const c0 = {0.2, 0.1};
    double const r0 = 1.2;
    double const seam0 = 40;
    auto a = PeriodicCircle<T>(c0, r0, seam0, 1, 3);
    std::vector<double> offsets = {0, 1e-4, -1e-4, 0.5, -0.5, 5, -5, -30};
    for (int i = 0; i < 12; ++i) offsets.push_back(11.0 + 30.0 * i);
    int cases = 0;
    for (double off : offsets) {
        for (double dirDeg : {30.0, 100.0, 150.0}) {
            double const at = seam0 + off;
            P2 const p = OnCircle(c0, r0, at);
            // The second circle passes through p, its centre off in direction at + dirDeg.
            double const r1 = 0.7;
            P2 const c1 = OnCircle(p, r1, at + dirDeg);
            std::vector<P2> const want = CircleCircle(c0, r0, c1, r1);
            ASSERT_EQ(want.size(), 2u);
            // The second circle's seam on the first circle's seam point, elsewhere, or open.
            double const seam1 = cases % 3 == 0 ? at + dirDeg + 180.0 : 75.0 + off;
            std::unique_ptr<NurbsSegment<T>> b =
                cases % 3 == 2 ? OpenCircle<T>(c1, r1, seam1) : PeriodicCircle<T>(c1, r1, seam1);
            SCOPED_TRACE(::testing::Message()
                         << "crossing at " << at << " centre direction " << at + dirDeg
                         << " second seam " << seam1 << (cases % 3 == 2 ? " (open)" : ""));
            e_PAxis const axis = cases % 2 == 0 ? e_PAxisNone : e_PAxisPosZ;
            CheckPair<T>(*a, *b, want, axis);
            CheckPair<T>(*b, *a, want, axis);
            ++cases;
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Two periodic circles whose seams coincide at one crossing.
TYPED_TEST(SegIntersectPeriodicTest, PeriodicCirclesCrossingAtBothSeams) {
    using T = TypeParam;
    // The unit circle's seam is (1, 0); the other circle of radius 1 about (1.6, 0.8) passes
    // through it, starting there too (its seam angle points from its centre to (1, 0)).
    P2 const c1 = {1.6, 0.8};
    double const seam1 = std::atan2(-0.8, -0.6) * 180.0 / c_pi;
    auto a = PeriodicCircle<T>({0, 0}, 1, 0);
    auto b = PeriodicCircle<T>(c1, 1, seam1);
    std::vector<P2> const want = CircleCircle({0, 0}, 1, c1, 1);
    ASSERT_EQ(want.size(), 2u);
    ASSERT_LT(std::min(SegIntersectPeriodicDist(want[0], {1, 0}),
                       SegIntersectPeriodicDist(want[1], {1, 0})),
              1e-12);
    CheckPair<T>(*a, *b, want, e_PAxisNone);
    CheckPair<T>(*b, *a, want, e_PAxisPosZ);
}

// ---- Closed cubic B-splines --------------------------------------------------------------------

// Closed cubics (uniform from the default builder, and with uneven knots on [0, 1] and on
// [3, 4]) against lines through the seam, near it, in the last span and all round: the
// crossings of a root search on the segment's own evaluation.
TYPED_TEST(SegIntersectPeriodicTest, LinesAcrossClosedCubics) {
    using T = TypeParam;
    std::vector<std::unique_ptr<BSplineSegment<T>>> segs;
    segs.push_back(UniformCubic<T>(8));
    segs.push_back(UniformCubic<T>(5));
    segs.push_back(UnevenCubic<T>(0));
    segs.push_back(UnevenCubic<T>(3));
    // Places on the segment as fractions of its valid range.
    std::vector<double> fractions = {0, 1e-6, 1 - 1e-6, 0.002, 0.998, 0.03, 0.97, 0.9, 0.95};
    for (int i = 0; i < 10; ++i) fractions.push_back(0.05 + 0.1 * i);
    int cases = 0;
    for (size_t s = 0; s < segs.size(); ++s) {
        BSplineSegment<T>& seg = *segs[s];
        ASSERT_TRUE(seg.m_closed);
        double const a = double(seg.StartT());
        double const b = double(seg.EndT());
        for (double f : fractions) {
            double const t = a + (b - a) * f;
            P2 const q = PointAt(seg, t);
            // The tangent direction there, to stay clear of it.
            P2 const q2 = PointAt(seg, t + (b - a) * 1e-5 * (f < 0.5 ? 1 : -1));
            double const tan = std::atan2(q2.y - q.y, q2.x - q.x) * 180.0 / c_pi;
            for (double turn : {50.0, 90.0, 125.0}) {
                double const phi = tan + turn;
                std::vector<P2> const want = RootSearch(seg, q, phi);
                ASSERT_GE(want.size(), 2u);
                LineSegment<T> line = LongLine<T>(q, phi, 5);
                SCOPED_TRACE(::testing::Message() << "segment " << s << " crossing at fraction "
                                                  << f << " line direction " << phi);
                e_PAxis const axis = cases % 2 == 0 ? e_PAxisNone : e_PAxisPosZ;
                CheckPair<T>(seg, line, want, axis);
                CheckPair<T>(line, seg, want, axis);
                ++cases;
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

// The reported case on a closed uniform cubic of eight points, whose last iso span ends a
// span's length before the end: horizontal lines at every height, y = 0.25 among them.
TYPED_TEST(SegIntersectPeriodicTest, HorizontalLinesAcrossAClosedCubic) {
    using T = TypeParam;
    auto seg = UniformCubic<T>(8);
    for (int i = -8; i <= 8; ++i) {
        double const y = 0.1 * i + (i == 0 ? 0.25 : 0.0);
        std::vector<P2> const want = RootSearch(*seg, {0, y}, 0);
        ASSERT_EQ(want.size(), 2u) << "y = " << y;
        LineSegment<T> line = LongLine<T>({0, y}, 0);
        SCOPED_TRACE(::testing::Message() << "y = " << y);
        CheckPair<T>(*seg, line, want, e_PAxisPosZ);
        if (::testing::Test::HasFailure()) return;
    }
}

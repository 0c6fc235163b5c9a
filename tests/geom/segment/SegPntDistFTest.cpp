#include "geom/segment/SegPntDistF.h"

#include "SegRef.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/segment/SegSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using ProjRealTypes = ::testing::Types<double, float>;

template <class T>
constexpr bool SegPntDistFIsD = std::is_same_v<T, double>;

// A test curve: knots, degree and homogeneous control points (overlap points included for the
// closed ones), with a name for the messages.
struct ProjCase {
    std::string name;
    std::vector<double> u;
    int p;
    std::vector<Hom> pw;
};

std::vector<ProjCase> const& Curves() {
    static std::vector<ProjCase> const cases = [] {
        std::vector<ProjCase> c;
        // A zigzag of ten points: a wave with many local distance minima.
        {
            std::vector<std::array<double, 3>> pts;
            for (int i = 0; i < 10; ++i) pts.push_back({double(i), (i % 2) ? 1.5 : -1.5, 0});
            c.push_back(
                {"zigzag cubic", {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7}, 3, MakeHom(pts, {})});
            std::vector<double> w;
            for (int i = 0; i < 10; ++i) w.push_back(0.5 + 0.37 * ((i * 7) % 5));
            c.push_back({"weighted zigzag cubic",
                         {0, 0, 0, 0, 0.5, 1, 3, 3.5, 4, 6, 7, 7, 7, 7},
                         3,
                         MakeHom(pts, w)});
            c.push_back(
                {"zigzag quadratic", {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}, 2, MakeHom(pts, {})});
            c.push_back(
                {"zigzag polyline", {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, 1, MakeHom(pts, {})});
        }
        // A full circle of radius 2 from nine weighted points: double interior knots (pieces of
        // no length), and many near-equal minima for targets near the centre.
        {
            double const h = std::sqrt(0.5);
            std::vector<std::array<double, 3>> pts = {{2, 0, 0},  {2, 2, 0},  {0, 2, 0},
                                                      {-2, 2, 0}, {-2, 0, 0}, {-2, -2, 0},
                                                      {0, -2, 0}, {2, -2, 0}, {2, 0, 0}};
            c.push_back({"rational circle",
                         {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1},
                         2,
                         MakeHom(pts, {1, h, 1, h, 1, h, 1, h, 1})});
        }
        // A space spiral of two and a half turns: targets on its axis see several minima.
        {
            std::vector<std::array<double, 3>> pts;
            for (int i = 0; i < 16; ++i) {
                double const a = i * 1.0;
                double const r = 0.5 + 0.2 * i;
                pts.push_back({r * std::cos(a), r * std::sin(a), 0.3 * i});
            }
            std::vector<double> u = {0, 0, 0, 0};
            for (int i = 1; i < 13; ++i) u.push_back(i / 13.0);
            u.insert(u.end(), {1, 1, 1, 1});
            c.push_back({"spiral", u, 3, MakeHom(pts, {})});
        }
        // A closed periodic cubic: six distinct points and three overlap points.
        {
            std::vector<std::array<double, 3>> pts = {{3, 0, 0},   {1, 2, 1},   {-2, 2, 0},
                                                      {-3, 0, -1}, {-1, -3, 0}, {2, -2, 1}};
            for (int j = 0; j < 3; ++j) pts.push_back(pts[j]);
            std::vector<double> u;
            for (int i = 0; i < 13; ++i) u.push_back(i - 3.0);
            c.push_back({"closed cubic", u, 3, MakeHom(pts, {})});
        }
        // A repeated interior knot of full multiplicity in a cubic: a corner and three pieces of
        // no length.
        {
            std::vector<std::array<double, 3>> pts = {{0, 0, 0}, {1, 2, 0},  {2, -1, 0}, {3, 0, 0},
                                                      {4, 2, 0}, {5, -2, 0}, {6, 1, 0}};
            c.push_back({"cubic with triple knot",
                         {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1},
                         3,
                         MakeHom(pts, {1, 2, 0.5, 1, 1.5, 1, 1})});
        }
        return c;
    }();
    return cases;
}

template <class T>
NurbsSegment<T> SegPntDistFMakeSeg(ProjCase const& c) {
    return NurbsSegment<T>(MakePw<T>(c.pw), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag);
}

struct RefFoot {
    LD value;
    LD t;
};

// The dense sampling of SegPntDistFBruteMin, taken once per curve.
RefSamples FootSamples(RefCurve const& c) {
    return SampleRef(c, 4000);
}

// The smallest value of dist along the curve's valid range, by the curve's dense samples in long
// double (FootSamples) refined by golden sections around the best sampled local minima.
// Independent of the minimiser and of the library's evaluation.
RefFoot SegPntDistFBruteMin(RefCurve const& c, RefSamples const& samples,
                            std::function<LD(std::array<LD, 3> const&)> dist) {
    LD const t0 = samples.t0;
    LD const t1 = samples.t1;
    int const n = samples.n;
    std::vector<LD> v(n + 1);
    for (int i = 0; i <= n; ++i) v[i] = dist(samples.pnt[i]);
    std::vector<int> mins;
    for (int i = 0; i <= n; ++i)
        if ((i == 0 || v[i] <= v[i - 1]) && (i == n || v[i] <= v[i + 1])) mins.push_back(i);
    std::sort(mins.begin(), mins.end(), [&](int a, int b) { return v[a] < v[b]; });
    if (mins.size() > 6) mins.resize(6);
    RefFoot best{std::numeric_limits<LD>::max(), t0};
    LD const g = (std::sqrt(5.0L) - 1) / 2;
    for (int i : mins) {
        LD lo = t0 + (t1 - t0) * std::max(0, i - 1) / n;
        LD hi = t0 + (t1 - t0) * std::min(n, i + 1) / n;
        for (int k = 0; k < 120; ++k) {
            LD const a = hi - g * (hi - lo);
            LD const b = lo + g * (hi - lo);
            if (dist(c.Pnt(a)) < dist(c.Pnt(b)))
                hi = b;
            else
                lo = a;
        }
        LD const tm = (lo + hi) / 2;
        for (LD t : {tm, t0 + (t1 - t0) * i / n}) {
            LD const d = dist(c.Pnt(t));
            if (d < best.value) best = {d, t};
        }
    }
    return best;
}

template <class T>
std::function<LD(std::array<LD, 3> const&)> SpaceDist(Vec3<T> const& P) {
    return [P](std::array<LD, 3> const& q) {
        LD const dx = q[0] - P.x, dy = q[1] - P.y, dz = q[2] - P.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
}

// The view-plane coordinates of an orthographic axis.
std::pair<int, int> AxisCoords(int axis) {
    return {s_xpaxis[axis], s_ypaxis[axis]};
}

// The measure of the axis searches: in the view plane for the orthographic axes, in space for
// the perspective ones.
template <class T>
std::function<LD(std::array<LD, 3> const&)> PlaneDist(Vec3<T> const& P, int axis) {
    if (axis > 5) return SpaceDist(P);
    auto const [i, j] = AxisCoords(axis);
    return [P, i, j](std::array<LD, 3> const& q) {
        LD const di = q[i] - P[i], dj = q[j] - P[j];
        return std::sqrt(di * di + dj * dj);
    };
}

// Distance tolerance for curves of about unit to ten size.
template <class T>
double DistTol() {
    return SegPntDistFIsD<T> ? 1e-9 : 3e-5;
}

// Targets around a curve's control box, fixed by the seed.
template <class T>
std::vector<Vec3<T>> Targets(ProjCase const& c, int n, unsigned seed) {
    LD lo[3] = {1e30L, 1e30L, 1e30L};
    LD hi[3] = {-1e30L, -1e30L, -1e30L};
    for (Hom const& h : c.pw)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], h[k] / h[3]);
            hi[k] = std::max(hi[k], h[k] / h[3]);
        }
    std::mt19937 rng(seed);
    std::vector<Vec3<T>> out;
    for (int i = 0; i < n; ++i) {
        T v[3];
        for (int k = 0; k < 3; ++k) {
            std::uniform_real_distribution<double> d(double(lo[k]) - 1.5, double(hi[k]) + 1.5);
            v[k] = static_cast<T>(d(rng));
        }
        out.push_back(Vec3<T>(v[0], v[1], v[2]));
    }
    return out;
}

} // namespace

template <class T>
class SegPntDistFT : public ::testing::Test {};
TYPED_TEST_SUITE(SegPntDistFT, ProjRealTypes);

// ---- Whole-segment search in space -------------------------------------------------------------

TYPED_TEST(SegPntDistFT, WholeSegmentFindsTheTrueNearestPoint) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    for (ProjCase const& c : Curves()) {
        NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(c);
        BaseSegment<T> const& base = seg;
        RefCurve const ref = MakeRef(c.u, c.p, c.pw);
        RefSamples const samples = FootSamples(ref);
        int bad = 0;
        for (Vec3<T> const& P : Targets<T>(c, 30, 17)) {
            RefFoot const want = SegPntDistFBruteMin(ref, samples, SpaceDist(P));
            SegCut<T, Vec3<T>> cut;
            ASSERT_TRUE(base.IteratePnt(cut, P, big, T(0))) << c.name;
            // The answer is a point of the segment at its parameter, at the distance reported.
            Vec3<T> at;
            seg.CalcPnt(at, cut.t);
            EXPECT_EQ(at.x, cut.pos.x);
            EXPECT_EQ(at.y, cut.pos.y);
            EXPECT_EQ(at.z, cut.pos.z);
            EXPECT_NEAR(double(cut.dist), double((cut.pos - P).Length()),
                        1e-6 * double(cut.dist) + 1e-30);
            EXPECT_GE(cut.t, seg.StartT());
            EXPECT_LE(cut.t, seg.EndT());
            // And it is the nearest one.
            double const err = double(cut.dist) - double(want.value);
            if (std::abs(err) > DistTol<T>() * (1 + double(want.value))) {
                ++bad;
                ADD_FAILURE() << c.name << ": target (" << P.x << ", " << P.y << ", " << P.z
                              << ") found " << cut.dist << " at t " << cut.t << ", nearest "
                              << double(want.value) << " at t " << double(want.t);
            }
            // The SegCutLeg record of the same search agrees.
            SegCutLeg<T> leg;
            ASSERT_TRUE(base.IteratePnt(leg, P, big, T(0)));
            EXPECT_EQ(leg.t, cut.t);
            EXPECT_EQ(leg.dist, cut.dist);
            ASSERT_NE(leg.pos.m_obj, nullptr);
            EXPECT_EQ(leg.pos.m_obj->x, cut.pos.x);
        }
        EXPECT_EQ(bad, 0) << c.name;
    }
}

// The whole-segment search leaves far spans out before it starts. What it finds must be what
// the search over every piece finds, and the true nearest point, here also on a long wavy
// segment of 60 spans where nearly every span is left out.
TYPED_TEST(SegPntDistFT, LeavingFarSpansOutKeepsTheFoot) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    std::vector<ProjCase> cases = Curves();
    {
        std::vector<std::array<double, 3>> pts;
        std::vector<double> w;
        std::vector<double> u = {0, 0, 0};
        for (int i = 0; i < 63; ++i) {
            pts.push_back({double(i), std::sin(1.3 * i), 0.1 * std::cos(0.4 * i)});
            w.push_back(0.8 + 0.2 * ((i * 5) % 3));
            if (i >= 3) u.push_back(i - 3);
        }
        u.insert(u.end(), {60, 60, 60, 60});
        cases.push_back({"long wave", u, 3, MakeHom(pts, w)});
    }
    for (ProjCase const& c : cases) {
        NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(c);
        RefCurve const ref = MakeRef(c.u, c.p, c.pw);
        RefSamples const samples = FootSamples(ref);
        T const span = seg.EndT() - seg.StartT();
        for (T tol : {T(0), SegPntDistFIsD<T> ? T(1e-10) : T(1e-5)}) {
            for (Vec3<T> const& P : Targets<T>(c, 20, 23)) {
                SegCut<T, Vec3<T>> got;
                ASSERT_TRUE(seg.IteratePnt(got, P, big, tol)) << c.name;
                SegCut<T, Vec3<T>> all;
                using F = SegPntDistF<T, Vec3<T>, BBubble<T>, SegCut<T, Vec3<T>>, NurbsSegment<T>>;
                ASSERT_TRUE(SearchSegWhole<F>(all, seg, big, tol, &P)) << c.name;
                RefFoot const want = SegPntDistFBruteMin(ref, samples, SpaceDist(P));
                double const dtol = DistTol<T>() * (1 + double(want.value)) + double(tol);
                EXPECT_NEAR(double(got.dist), double(want.value), dtol) << c.name;
                EXPECT_NEAR(double(got.dist), double(all.dist), dtol) << c.name;
                // Where the nearest point is unique, both searches end at the same parameter.
                if (std::abs(double(all.t) - double(want.t)) < 1e-3 * double(span)) {
                    EXPECT_NEAR(double(got.t), double(all.t), 1e-3 * double(span)) << c.name;
                }
            }
        }
    }
}

// Random open segments of degree 1 to 3, 8 to 40 spans of uneven length, positive weights
// from 0.4 to 2.5 and control points scattered in a box: the whole-segment search, which leaves
// far spans out and stops early, finds the nearest point that dense sampling finds.
TYPED_TEST(SegPntDistFT, RandomSegmentsAgreeWithDenseSampling) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> coord(-3.0, 3.0);
    std::uniform_real_distribution<double> weight(0.4, 2.5);
    std::uniform_real_distribution<double> step(0.2, 1.8);
    for (int c = 0; c < 12; ++c) {
        int const p = 1 + c % 3;
        int const spans = 8 + static_cast<int>(rng() % 33);
        int const n = spans + p;
        std::vector<std::array<double, 3>> pts;
        std::vector<double> w;
        for (int i = 0; i < n; ++i) {
            // A drift along x keeps the curve long, the scatter makes it wind back and forth.
            pts.push_back({0.7 * i + coord(rng), coord(rng), 0.5 * coord(rng)});
            w.push_back(weight(rng));
        }
        std::vector<double> u(p + 1, 0.0);
        double at = 0;
        for (int i = 1; i < spans; ++i) u.push_back(at += step(rng));
        at += step(rng);
        for (int i = 0; i <= p; ++i) u.push_back(at);
        ProjCase const pc{"random " + std::to_string(c), u, p, MakeHom(pts, w)};
        NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(pc);
        RefCurve const ref = MakeRef(pc.u, pc.p, pc.pw);
        RefSamples const samples = FootSamples(ref);
        for (T tol : {T(0), SegPntDistFIsD<T> ? T(1e-10) : T(1e-5)}) {
            for (Vec3<T> const& P : Targets<T>(pc, 15, 100 + c)) {
                SegCut<T, Vec3<T>> got;
                ASSERT_TRUE(seg.IteratePnt(got, P, big, tol)) << pc.name;
                RefFoot const want = SegPntDistFBruteMin(ref, samples, SpaceDist(P));
                double const dtol = DistTol<T>() * (1 + double(want.value)) + double(tol);
                EXPECT_NEAR(double(got.dist), double(want.value), dtol)
                    << pc.name << " target (" << P.x << ", " << P.y << ", " << P.z << ")";
                // The foot is the segment's own point at the parameter found.
                Vec3<T> on;
                seg.CalcPnt(on, got.t);
                EXPECT_EQ(on.x, got.pos.x) << pc.name;
                EXPECT_EQ(on.y, got.pos.y) << pc.name;
                EXPECT_EQ(on.z, got.pos.z) << pc.name;
            }
        }
    }
}

TYPED_TEST(SegPntDistFT, UniqueFootHasTheRightParameter) {
    using T = TypeParam;
    // Targets straight off a point of the curve along its normal, nearer than the curvature
    // radius: that point is the unique foot.
    ProjCase const& c = Curves()[4]; // the rational circle of radius 2
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(c);
    for (double t : {0.0, 0.1, 0.25, 0.3, 0.5, 0.77, 0.999, 1.0}) {
        Vec3<T> on;
        seg.CalcPnt(on, T(t));
        for (double s : {0.0, 0.5, 1.7}) {
            // Points on the radius through the foot: (2 - s) / 2 of the way out.
            Vec3<T> const P = on * T((2 - s) / 2);
            SegCut<T, Vec3<T>> cut;
            ASSERT_TRUE(seg.IteratePnt(cut, P, std::numeric_limits<T>::max(), T(0)));
            EXPECT_NEAR(double(cut.dist), s, DistTol<T>() * 10) << t << " " << s;
            Vec3<T> const d = cut.pos - on;
            EXPECT_LT(double(d.Length()), SegPntDistFIsD<T> ? 1e-6 : 2e-3) << t << " " << s;
        }
    }
}

TYPED_TEST(SegPntDistFT, TargetOnTheSegmentHasDistanceZero) {
    using T = TypeParam;
    for (ProjCase const& c : Curves()) {
        NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(c);
        for (double f : {0.0, 0.13, 0.5, 0.71, 1.0}) {
            T const t = seg.StartT() + T(f) * (seg.EndT() - seg.StartT());
            Vec3<T> P;
            seg.CalcPnt(P, t);
            SegCut<T, Vec3<T>> cut;
            ASSERT_TRUE(seg.IteratePnt(cut, P, std::numeric_limits<T>::max(), T(0))) << c.name;
            // In float the answer (the middle sample) may lie a few rounding units of t from the
            // point.
            EXPECT_LT(double(cut.dist), SegPntDistFIsD<T> ? 1e-12 : 1e-5) << c.name << " " << f;
        }
    }
}

TYPED_TEST(SegPntDistFT, SegCutRecordFieldsFoundAndNotFound) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(Curves()[0]);
    Vec3<T> const P(T(3.2), T(4), T(0.5));
    // Found: parameter, position and distance; side, new point and hits are not touched.
    SegCut<T, Vec3<T>> cut;
    cut.side = 1;
    cut.newPnt = 7;
    cut.hits = 3;
    ASSERT_TRUE(seg.IteratePnt(cut, P, big, T(0)));
    EXPECT_NE(cut.t, big);
    EXPECT_LT(cut.dist, T(4));
    EXPECT_EQ(cut.side, 1);
    EXPECT_EQ(cut.newPnt, 7);
    EXPECT_EQ(cut.hits, 3);

    // A limit below the distance: not found; the marks are set, position and hits stay.
    T const found = cut.dist;
    Vec3<T> const pos = cut.pos;
    ASSERT_FALSE(seg.IteratePnt(cut, P, found * T(0.5), T(0)));
    EXPECT_EQ(cut.t, big);
    EXPECT_EQ(cut.side, -1);
    EXPECT_EQ(cut.dist, big);
    EXPECT_EQ(cut.newPnt, -1);
    EXPECT_EQ(cut.hits, 3);
    EXPECT_EQ(cut.pos.x, pos.x);
    EXPECT_EQ(cut.pos.y, pos.y);

    // A limit just above the distance still finds it.
    SegCut<T, Vec3<T>> cut2;
    EXPECT_TRUE(seg.IteratePnt(cut2, P, found * T(1.001), T(0)));
    EXPECT_NEAR(double(cut2.dist), double(found), DistTol<T>());
}

TYPED_TEST(SegPntDistFT, SegCutLegWholeSegmentRecord) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(Curves()[5]); // the spiral
    Vec3<T> const P(T(0.1), T(-0.2), T(2));
    SegCutLeg<T> leg(Vec3<T>(T(9), T(9), T(9)), T(0.5));
    Vec3<T>* const old = leg.pos.m_obj;
    ASSERT_TRUE(seg.IteratePnt(leg, P, big, T(0)));
    ASSERT_NE(leg.pos.m_obj, nullptr);
    Vec3<T> at;
    seg.CalcPnt(at, leg.t);
    EXPECT_EQ(leg.pos.m_obj->x, at.x);
    EXPECT_EQ(leg.pos.m_obj->z, at.z);
    EXPECT_NEAR(double(leg.dist), double((at - P).Length()), 1e-6);
    (void)old; // the earlier copy was released (the sanitizer checks the leak)

    // Not found: only the distance is marked; parameter and position stay.
    T const t = leg.t;
    Vec3<T> const* const pos = leg.pos.m_obj;
    ASSERT_FALSE(seg.IteratePnt(leg, P, leg.dist * T(0.5), T(0)));
    EXPECT_EQ(leg.dist, big);
    EXPECT_EQ(leg.t, t);
    EXPECT_EQ(leg.pos.m_obj, pos);
}

TYPED_TEST(SegPntDistFT, EmptySegmentFindsNothing) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    NurbsSegment<T> seg; // no points, no knots
    SegCut<T, Vec3<T>> cut;
    cut.t = T(0.5);
    EXPECT_FALSE(seg.IteratePnt(cut, Vec3<T>(T(0), T(0), T(0)), big, T(0)));
    EXPECT_EQ(cut.t, big);
    EXPECT_EQ(cut.dist, big);
    EXPECT_EQ(cut.side, -1);
    SegCutLeg<T> leg;
    leg.dist = T(1);
    EXPECT_FALSE(seg.IteratePnt(leg, Vec3<T>(T(0), T(0), T(0)), big, T(0)));
    EXPECT_EQ(leg.dist, big);
    EXPECT_FALSE(seg.IteratePntAxis(leg, Vec3<T>(T(0), T(0), T(0)), e_PAxisPosZ, big, T(0)));
    EXPECT_FALSE(seg.IteratePnt(leg, Vec3<T>(T(0), T(0), T(0)), T(0), T(1), big));
}

TYPED_TEST(SegPntDistFT, ToleranceEndsALoneCandidateEarly) {
    using T = TypeParam;
    // A single-span quadratic gives two pieces; with a target near one end the other is
    // pruned, and a coarse tolerance stops the search early with a rougher but valid foot.
    ProjCase c{"arch", {0, 0, 0, 1, 1, 1}, 2, MakeHom({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {})};
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(c);
    Vec3<T> const P(T(-0.5), T(-0.2), T(0));
    SegCut<T, Vec3<T>> fine;
    SegCut<T, Vec3<T>> rough;
    ASSERT_TRUE(seg.IteratePnt(fine, P, std::numeric_limits<T>::max(), T(0)));
    ASSERT_TRUE(seg.IteratePnt(rough, P, std::numeric_limits<T>::max(), T(0.5)));
    EXPECT_GE(rough.dist, fine.dist);
    EXPECT_LT(double(rough.dist), double(fine.dist) + 0.5);
}

// ---- Window search -----------------------------------------------------------------------------

TYPED_TEST(SegPntDistFT, WindowSearchesOnlyItsWindow) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    ProjCase const& c = Curves()[0]; // zigzag cubic over [0, 7]
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(c);
    RefCurve const ref = MakeRef(c.u, c.p, c.pw);
    Vec3<T> const P(T(4.5), T(0.3), T(0));
    struct Win {
        double t0, t1;
    };
    for (Win w : std::vector<Win>{{0, 7}, {-3, 10}, {1, 2}, {2.5, 3.25}, {6, 9}}) {
        SegCutLeg<T> leg;
        ASSERT_TRUE(seg.IteratePnt(leg, P, T(w.t0), T(w.t1), big)) << w.t0;
        double const a = std::max(w.t0, 0.0);
        double const b = std::min(w.t1, 7.0);
        EXPECT_GE(double(leg.t), a);
        EXPECT_LE(double(leg.t), b);
        // Nothing in the window is nearer (checked by sampling the window).
        LD best = std::numeric_limits<LD>::max();
        for (int i = 0; i <= 4000; ++i) {
            LD const d = SpaceDist(P)(ref.Pnt(a + (b - a) * i / 4000.0L));
            best = std::min(best, d);
        }
        EXPECT_LE(double(leg.dist), double(best) + DistTol<T>()) << w.t0;
        ASSERT_NE(leg.pos.m_obj, nullptr);
        Vec3<T> at;
        seg.CalcPnt(at, leg.t);
        EXPECT_EQ(leg.pos.m_obj->y, at.y);
    }
}

TYPED_TEST(SegPntDistFT, WindowEmptyOrBeyondLimitLeavesRecordUntouched) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(Curves()[0]);
    Vec3<T> const P(T(2), T(5), T(0));
    struct Win {
        double t0, t1, maxDist;
    };
    std::vector<Win> const cases = {
        {3, 3, 1e30},   // empty
        {4, 3, 1e30},   // reversed
        {8, 9, 1e30},   // beyond the end: clamped to [8, 7]
        {-5, -1, 1e30}, // before the start: clamped to [-5, 0]... then [0, -1]
        {1, 3, 0.1},    // the window's points are all farther than the limit
        {std::numeric_limits<double>::quiet_NaN(), 3, 1e30},
    };
    for (Win const& w : cases) {
        SegCutLeg<T> leg(Vec3<T>(T(1), T(2), T(3)), T(0.25));
        leg.dist = T(42);
        Vec3<T>* const pos = leg.pos.m_obj;
        T const maxDist = w.maxDist > 1e20 ? big : T(w.maxDist);
        EXPECT_FALSE(seg.IteratePnt(leg, P, T(w.t0), T(w.t1), maxDist)) << w.t0 << " " << w.t1;
        EXPECT_EQ(leg.t, T(0.25));
        EXPECT_EQ(leg.dist, T(42));
        EXPECT_EQ(leg.pos.m_obj, pos);
        EXPECT_EQ(leg.pos.m_obj->z, T(3));
        EXPECT_FALSE(seg.IteratePntAxis(leg, P, e_PAxisPosZ, T(w.t0), T(w.t1), maxDist));
        EXPECT_EQ(leg.t, T(0.25));
        EXPECT_EQ(leg.dist, T(42));
    }
}

// ---- View-plane searches -----------------------------------------------------------------------

TYPED_TEST(SegPntDistFT, AxisSearchFindsTheNearestPointInTheViewPlane) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    for (int ci : {0, 1, 4, 5, 6}) {
        ProjCase const& c = Curves()[ci];
        NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(c);
        BaseSegment<T> const& base = seg;
        RefCurve const ref = MakeRef(c.u, c.p, c.pw);
        RefSamples const samples = FootSamples(ref);
        for (int axis = 0; axis <= 7; ++axis) {
            for (Vec3<T> const& P : Targets<T>(c, 6, 100 + axis)) {
                RefFoot const want = SegPntDistFBruteMin(ref, samples, PlaneDist(P, axis));
                SegCutLeg<T> leg;
                ASSERT_TRUE(base.IteratePntAxis(leg, P, static_cast<e_PAxis>(axis), big, T(0)))
                    << c.name << " axis " << axis;
                ASSERT_NE(leg.pos.m_obj, nullptr);
                Vec3<T> const& q = *leg.pos.m_obj;
                std::array<LD, 3> const qa = {q.x, q.y, q.z};
                EXPECT_NEAR(double(leg.dist), double(PlaneDist(P, axis)(qa)),
                            1e-6 * (1 + double(leg.dist)));
                EXPECT_NEAR(double(leg.dist), double(want.value),
                            DistTol<T>() * (1 + double(want.value)))
                    << c.name << " axis " << axis << " target (" << P.x << ", " << P.y << ", "
                    << P.z << ")";
            }
        }
    }
}

TYPED_TEST(SegPntDistFT, PerspectiveAxesMeasureInSpace) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(Curves()[6]); // the closed cubic
    for (Vec3<T> const& P : Targets<T>(Curves()[6], 10, 5)) {
        SegCut<T, Vec3<T>> space;
        ASSERT_TRUE(seg.IteratePnt(space, P, big, T(0)));
        for (e_PAxis axis : {e_PAxisNone, e_PAxisPersp}) {
            SegCutLeg<T> leg;
            ASSERT_TRUE(seg.IteratePntAxis(leg, P, axis, big, T(0)));
            EXPECT_NEAR(double(leg.dist), double(space.dist), DistTol<T>());
            SegCutLeg<T> win;
            ASSERT_TRUE(seg.IteratePntAxis(win, P, axis, space.t - T(0.3), space.t + T(0.3), big));
            EXPECT_NEAR(double(win.dist), double(space.dist), DistTol<T>());
        }
    }
}

TYPED_TEST(SegPntDistFT, AxisSearchIgnoresTheDepthCoordinate) {
    using T = TypeParam;
    // Seen along z, the target lies on the curve however far it is in depth.
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(Curves()[0]);
    Vec3<T> on;
    seg.CalcPnt(on, T(2.3));
    Vec3<T> const P(on.x, on.y, T(50));
    SegCutLeg<T> leg;
    ASSERT_TRUE(seg.IteratePntAxis(leg, P, e_PAxisPosZ, std::numeric_limits<T>::max(), T(0)));
    EXPECT_LT(double(leg.dist), SegPntDistFIsD<T> ? 1e-10 : 1e-5);
    EXPECT_NEAR(double(leg.t), 2.3, SegPntDistFIsD<T> ? 1e-6 : 1e-2);
    // Seen along y the same target is 50 away in z.
    SegCutLeg<T> side;
    ASSERT_TRUE(seg.IteratePntAxis(side, P, e_PAxisPosY, std::numeric_limits<T>::max(), T(0)));
    EXPECT_NEAR(double(side.dist), 50.0, 1e-3);
}

TYPED_TEST(SegPntDistFT, AxisWindowAndLimits) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(Curves()[0]);
    Vec3<T> const P(T(2.2), T(0.4), T(9));
    SegCutLeg<T> whole;
    ASSERT_TRUE(seg.IteratePntAxis(whole, P, e_PAxisNegZ, big, T(0)));
    // A window around the whole-segment foot finds the same foot.
    SegCutLeg<T> win;
    ASSERT_TRUE(seg.IteratePntAxis(win, P, e_PAxisNegZ, whole.t - T(0.4), whole.t + T(0.4), big));
    EXPECT_NEAR(double(win.dist), double(whole.dist), DistTol<T>());
    // A limit below the view-plane distance finds nothing; the whole form marks the distance.
    SegCutLeg<T> none;
    none.t = T(0.5);
    EXPECT_FALSE(seg.IteratePntAxis(none, P, e_PAxisNegZ, whole.dist * T(0.5), T(0)));
    EXPECT_EQ(none.dist, big);
    EXPECT_EQ(none.t, T(0.5));
    EXPECT_EQ(none.pos.m_obj, nullptr);
    // Axis values that name no view find nothing.
    for (int bad : {-1, 8, 1000}) {
        SegCutLeg<T> leg;
        leg.dist = T(3);
        EXPECT_FALSE(seg.IteratePntAxis(leg, P, static_cast<e_PAxis>(bad), big, T(0)));
        EXPECT_EQ(leg.dist, big);
        SegCutLeg<T> lw;
        lw.dist = T(3);
        EXPECT_FALSE(seg.IteratePntAxis(lw, P, static_cast<e_PAxis>(bad), T(0), T(7), big));
        EXPECT_EQ(lw.dist, T(3));
    }
}

TYPED_TEST(SegPntDistFT, NotANumberTargetOrLimitFindsNothing) {
    using T = TypeParam;
    T const nan = std::numeric_limits<T>::quiet_NaN();
    T const big = std::numeric_limits<T>::max();
    NurbsSegment<T> seg = SegPntDistFMakeSeg<T>(Curves()[0]);
    Vec3<T> const bad(nan, T(0), T(0));
    SegCut<T, Vec3<T>> cut;
    EXPECT_FALSE(seg.IteratePnt(cut, bad, big, T(0)));
    EXPECT_EQ(cut.dist, big);
    EXPECT_FALSE(seg.IteratePnt(cut, Vec3<T>(T(1), T(1), T(0)), nan, T(0)));
    SegCutLeg<T> leg;
    EXPECT_FALSE(seg.IteratePnt(leg, bad, T(0), T(7), big));
    EXPECT_EQ(leg.pos.m_obj, nullptr);
    EXPECT_FALSE(seg.IteratePntAxis(leg, bad, e_PAxisPosZ, big, T(0)));
    // Seen along x the bad coordinate is not measured.
    SegCutLeg<T> side;
    EXPECT_TRUE(seg.IteratePntAxis(side, bad, e_PAxisPosX, big, T(0)));
    EXPECT_FALSE(seg.IteratePntAxis(leg, bad, e_PAxisPersp, T(0), T(7), big));
    EXPECT_EQ(leg.pos.m_obj, nullptr);
}

// ---- The B-spline kind shares the search ----------------------------------------------------

// Every non-rational curve built as a B-spline segment finds the same true nearest points, in
// space and in a view plane, through the segment interface.
TYPED_TEST(SegPntDistFT, BSplineKindFindsTheTrueNearestPoint) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    for (ProjCase const& c : Curves()) {
        bool const rational =
            std::any_of(c.pw.begin(), c.pw.end(), [](Hom const& h) { return h[3] != 1; });
        if (rational) continue;
        BSplineSegment<T> seg(MakePw<T>(c.pw), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag);
        BaseSegment<T> const& base = seg;
        RefCurve const ref = MakeRef(c.u, c.p, c.pw);
        RefSamples const samples = FootSamples(ref);
        for (Vec3<T> const& P : Targets<T>(c, 20, 29)) {
            RefFoot const want = SegPntDistFBruteMin(ref, samples, SpaceDist(P));
            SegCut<T, Vec3<T>> cut;
            ASSERT_TRUE(base.IteratePnt(cut, P, big, T(0))) << c.name;
            EXPECT_NEAR(double(cut.dist), double(want.value),
                        DistTol<T>() * (1 + double(want.value)))
                << c.name;
            SegCutLeg<T> leg;
            ASSERT_TRUE(base.IteratePntAxis(leg, P, e_PAxis(2), big, T(0))) << c.name;
            RefFoot const flat = SegPntDistFBruteMin(ref, samples, PlaneDist(P, 2));
            EXPECT_NEAR(double(leg.dist), double(flat.value),
                        DistTol<T>() * (1 + double(flat.value)))
                << c.name;
        }
    }
}

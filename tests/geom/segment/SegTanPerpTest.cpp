// Tangent points and perpendicular feet from a point to a segment, checked against roots found
// by dense sampling of an independent long-double evaluation of the curve.

#include "geom/segment/IterSegTan.h"

#include "SegRef.h"
#include "base/BRay.h"
#include "geom/curve/SegCut.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

template <class T>
constexpr bool SegTanPerpIsD = std::is_same_v<T, double>;

template <class T>
constexpr T SegTanPerpBig = std::numeric_limits<T>::max();

struct TpCase {
    std::string name;
    std::vector<double> u;
    int p;
    std::vector<std::array<double, 3>> pts; // overlap points of a closed curve included
    std::vector<double> w;                  // empty: all 1
    bool closed;
    bool planar; // every point in the XY plane
};

std::vector<TpCase> const& TpCases() {
    static std::vector<TpCase> const cases = [] {
        std::vector<TpCase> c;
        c.push_back(
            {"cubic wave",
             {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4},
             3,
             {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {4, 3, 0}, {5, 0, 0}, {6, 2, 0}, {8, -1, 0}},
             {},
             false,
             true});
        c.push_back({"rational cubic, uneven spans",
                     {0, 0, 0, 0, 1, 2, 4, 4, 4, 4},
                     3,
                     {{0, 0, 0}, {1, 3, 0}, {3, 4, 0}, {5, 1, 0}, {6, -2, 0}, {8, 0, 0}},
                     {1, 2, 0.5, 1.5, 3, 1},
                     false,
                     true});
        double const h = std::sqrt(0.5);
        c.push_back({"rational circle",
                     {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1},
                     2,
                     {{2, 0, 0},
                      {2, 2, 0},
                      {0, 2, 0},
                      {-2, 2, 0},
                      {-2, 0, 0},
                      {-2, -2, 0},
                      {0, -2, 0},
                      {2, -2, 0},
                      {2, 0, 0}},
                     {1, h, 1, h, 1, h, 1, h, 1},
                     false,
                     true});
        {
            std::vector<std::array<double, 3>> pts = {{3, 0, 0},  {1, 2, 0},   {-2, 2, 0},
                                                      {-3, 0, 0}, {-1, -3, 0}, {2, -2, 0}};
            for (int j = 0; j < 3; ++j) pts.push_back(pts[j]);
            std::vector<double> u;
            for (int i = 0; i < 13; ++i) u.push_back(i - 3.0);
            c.push_back({"closed cubic", u, 3, pts, {}, true, true});
        }
        {
            // Periodic knots of uneven spans: the second control point's parameter lies before
            // the start.
            std::vector<std::array<double, 3>> pts = {{3, 0, 0},  {2, 2, 0},   {-2, 3, 0},
                                                      {-3, 0, 0}, {-1, -3, 0}, {2, -2, 0}};
            for (int j = 0; j < 3; ++j) pts.push_back(pts[j]);
            c.push_back({"closed cubic, uneven knots",
                         {-3, -2.5, -1, 0, 0.5, 2, 3, 3.5, 5, 6, 6.5, 8, 9},
                         3,
                         pts,
                         {1, 1.5, 1, 0.8, 1, 1.2, 1, 1.5, 1},
                         true,
                         true});
        }
        c.push_back({"closed quadratic",
                     {-0.4, -0.2, 0, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4},
                     2,
                     {{0, 0, 0}, {3, 0, 0}, {4, 2, 0}, {1, 3, 0}, {-1, 1, 0}, {0, 0, 0}, {3, 0, 0}},
                     {},
                     true,
                     true});
        c.push_back({"space cubic",
                     {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1},
                     3,
                     {{0, 0, 0}, {1, 2, 1}, {2, -1, 2}, {3, 3, -1}, {4, 0, 1}, {5, 1, 3}},
                     {1, 1.5, 1, 0.7, 1, 1},
                     false,
                     false});
        c.push_back({"polyline",
                     {0, 0, 1, 2, 3, 3},
                     1,
                     {{0, 0, 0}, {2, 1, 0}, {3, 3, 0}, {5, 2, 0}},
                     {},
                     false,
                     true});
        return c;
    }();
    return cases;
}

TpCase const& SegTanPerpCaseNamed(std::string const& name) {
    for (TpCase const& c : TpCases())
        if (c.name == name) return c;
    ADD_FAILURE() << "no case " << name;
    return TpCases()[0];
}

template <class T>
NurbsSegment<T> SegTanPerpMakeSeg(TpCase const& c) {
    return NurbsSegment<T>(MakePw<T>(MakeHom(c.pts, c.w)), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag);
}

// The reference of the curve as the segment of T sees it (data rounded to T).
template <class T>
RefCurve RefOf(TpCase const& c) {
    return MakeRefT<T>(c.u, c.p, MakeHom(c.pts, c.w));
}

// The Greville average of control point i, computed here from the knots.
LD Greville(RefCurve const& c, int i) {
    if (c.p < 1) return c.u[i];
    LD s = 0;
    for (int j = i + 1; j <= i + c.p; ++j) s += c.u[j];
    return s / c.p;
}

// Which condition a search looks for, and in which coordinates.
struct Mode {
    bool tan;
    int xi; // -1: in space
    int yi;
};

// The signed condition at t: for perpendiculars u . (C - P), for tangents the cross product of
// u and C - P (its z component for a planar curve in space, the view-plane component for an
// axis); its size, relative to |u| |C - P|, is the sine or cosine of the angle.
struct Cond {
    LD g;    // signed value
    LD norm; // |u| |C - P| in the coordinates that count
};

// The condition from the curve's point and first derivative (Derivs(t, 1)).
template <class T>
Cond CondOf(std::vector<std::array<LD, 3>> const& d, Vec3<T> const& P, Mode m) {
    std::array<LD, 3> const w = {d[0][0] - P.x, d[0][1] - P.y, d[0][2] - P.z};
    std::array<LD, 3> const u = d[1];
    if (m.xi < 0) {
        LD const nu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        LD const nw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        if (m.tan) return {u[0] * w[1] - u[1] * w[0], nu * nw};
        return {u[0] * w[0] + u[1] * w[1] + u[2] * w[2], nu * nw};
    }
    int const i = m.xi, j = m.yi;
    LD const nu = std::sqrt(u[i] * u[i] + u[j] * u[j]);
    LD const nw = std::sqrt(w[i] * w[i] + w[j] * w[j]);
    if (m.tan) return {u[i] * w[j] - u[j] * w[i], nu * nw};
    return {u[i] * w[i] + u[j] * w[j], nu * nw};
}

template <class T>
Cond CondAt(RefCurve const& c, Vec3<T> const& P, Mode m, LD t) {
    return CondOf(c.Derivs(t, 1), P, m);
}

// The curve's parameter range, and t brought into it once (closed curves).
struct Range2 {
    LD a, b;
};

Range2 RangeOf(RefCurve const& c) {
    int const K = static_cast<int>(c.u.size());
    return {c.u[c.p], c.u[K - c.p - 1]};
}

LD Wrap(RefCurve const& c, LD t) {
    Range2 const r = RangeOf(c);
    if (t > r.b) return r.a + (t - r.b);
    if (t < r.a) return r.b - (r.a - t);
    return t;
}

// The dense sampling of BruteRoots: over the range of an open curve, over one period starting at
// the second control point's parameter of a closed one (so that a root on the seam is found
// once), the curve's point and first derivative at each of n + 1 evenly spaced parameters. It
// costs nearly all of a check's time and depends on the curve alone, so a test samples each
// curve once for all its targets and conditions.
struct TpSamples {
    bool closed = false;
    LD t0 = 0;
    LD t1 = 0;
    int n = 0;
    std::vector<std::vector<std::array<LD, 3>>> d; // Derivs(t, 1), t brought into the range

    LD At(int k) const { return t0 + (t1 - t0) * k / n; }
};

TpSamples TpSamplesOf(RefCurve const& c, bool closed) {
    TpSamples s;
    Range2 const r = RangeOf(c);
    s.closed = closed;
    s.t0 = r.a;
    s.t1 = r.b;
    if (closed) {
        s.t0 = Greville(c, 1);
        s.t1 = s.t0 + (r.b - r.a);
    }
    s.n = 6000;
    s.d.reserve(s.n + 1);
    for (int k = 0; k <= s.n; ++k) {
        LD const t = s.At(k);
        s.d.push_back(c.Derivs(closed ? Wrap(c, t) : t, 1));
    }
    return s;
}

// Every root of the condition by the curve's dense samples (TpSamplesOf) and bisection of each
// sign change. Roots are given in the valid range.
template <class T>
std::vector<LD> BruteRoots(RefCurve const& c, TpSamples const& s, Vec3<T> const& P, Mode m) {
    bool const closed = s.closed;
    auto g = [&](LD t) { return CondAt(c, P, m, closed ? Wrap(c, t) : t).g; };
    LD const t0 = s.t0;
    int const n = s.n;
    std::vector<LD> roots;
    LD prevT = t0, prevG = CondOf(s.d[0], P, m).g;
    if (prevG == 0) roots.push_back(t0);
    for (int k = 1; k <= n; ++k) {
        LD const t = s.At(k);
        LD const v = CondOf(s.d[k], P, m).g;
        if (v == 0) {
            roots.push_back(t);
        } else if (prevG != 0 && (prevG < 0) != (v < 0)) {
            LD lo = prevT, hi = t, glo = prevG;
            for (int it = 0; it < 200; ++it) {
                LD const mid = (lo + hi) / 2;
                LD const gm = g(mid);
                if ((gm < 0) == (glo < 0)) {
                    lo = mid;
                    glo = gm;
                } else {
                    hi = mid;
                }
            }
            roots.push_back((lo + hi) / 2);
        }
        prevT = t;
        prevG = v;
    }
    if (closed)
        for (LD& x : roots) x = Wrap(c, x);
    return roots;
}

// The stretches of the whole-segment search, in the segment's terms: [G(j), G(j + 1)]; on a
// closed curve stretch 0 runs from G(m) across the seam to G(1) + period, and parameters count
// modulo the period.
struct Stretch {
    LD a, b;
    LD period; // 0 for an open curve
    template <class F>
    bool Any(LD t, F f) const {
        if (period == 0) return f(t);
        return f(t) || f(t - period) || f(t + period);
    }
    bool Holds(LD t, LD margin) const {
        LD const lo = std::min(a, b), hi = std::max(a, b);
        return Any(t, [&](LD x) { return x >= lo - margin && x <= hi + margin; });
    }
    bool HoldsInside(LD t, LD margin) const {
        LD const lo = std::min(a, b), hi = std::max(a, b);
        return Any(t, [&](LD x) { return x > lo + margin && x < hi - margin; });
    }
};

std::vector<Stretch> StretchesOf(RefCurve const& c, bool closed) {
    int const K = static_cast<int>(c.u.size());
    std::vector<Stretch> s;
    if (closed) {
        int const m = K - 2 * c.p - 1;
        LD const period = RangeOf(c).b - RangeOf(c).a;
        s.push_back({Greville(c, m), Greville(c, 1) + period, period});
        for (int j = 1; j < m; ++j) s.push_back({Greville(c, j), Greville(c, j + 1), period});
    } else {
        int const m = K - c.p - 2;
        for (int j = 0; j < m; ++j) s.push_back({Greville(c, j), Greville(c, j + 1), 0});
    }
    return s;
}

// The sine (tangents) or cosine (perpendiculars) of the angle at t.
template <class T>
LD Residual(RefCurve const& c, Vec3<T> const& P, Mode m, LD t) {
    Cond const k = CondAt(c, P, m, t);
    return k.norm == 0 ? 1 : std::fabs(k.g) / k.norm;
}

// The largest residual a found point may have: the searches accept |tan| or |cos| below 1e-5;
// single precision resolves the tangent angle only to about 3.5e-4 (acos near 1).
template <class T>
LD ResidualTol(Mode m) {
    if (SegTanPerpIsD<T>) return 1.0001e-5L;
    return m.tan ? 2e-3L : 5e-5L;
}

// The search's measure at t: |tan| (tangents) or |cos| (perpendiculars) of the angle.
template <class T>
LD Measure(RefCurve const& c, Vec3<T> const& P, Mode m, LD t) {
    Cond const k = CondAt(c, P, m, t);
    if (k.norm == 0) return 1e30L;
    LD const r = std::min(std::fabs(k.g) / k.norm, LD(1));
    if (!m.tan) return r;
    LD const cs = std::sqrt(std::max(LD(0), 1 - r * r));
    return cs == 0 ? 1e30L : r / cs;
}

// Whether the measure over a stretch, sampled densely, only falls and then only rises.
template <class T>
bool IsUnimodal(RefCurve const& c, Vec3<T> const& P, Mode m, Stretch const& s, bool closed) {
    int const n = 600;
    LD prev = 0;
    bool rising = false;
    for (int k = 0; k <= n; ++k) {
        LD t = s.a + (s.b - s.a) * k / n;
        if (closed) t = Wrap(c, t);
        LD const v = Measure(c, P, m, t);
        if (k > 0) {
            if (v > prev)
                rising = true;
            else if (v < prev && rising)
                return false;
        }
        prev = v;
    }
    return true;
}

// Runs the whole-segment search and checks it against the brute-force roots; answers the number
// of records the search appended.
template <class T>
int CheckWhole(BaseSegment<T> const& seg, RefCurve const& c, TpSamples const& samples,
               Vec3<T> const& P, Mode m, e_PAxis axis, std::string const& what) {
    bool const closed = samples.closed;
    DynamicArray<SegCut<T, Vec3<T>>> cuts;
    bool const r = m.tan ? seg.IterateTan(cuts, P, axis) : seg.IteratePerp(cuts, P, axis);
    EXPECT_EQ(r, cuts.Length() > 0) << what;
    std::vector<LD> const roots = BruteRoots(c, samples, P, m);
    std::vector<Stretch> const st = StretchesOf(c, closed);
    Range2 const range = RangeOf(c);
    LD const margin = (range.b - range.a) * 0.004L;
    EXPECT_LE(cuts.Length(), static_cast<int>(st.size())) << what;
    // Each record: a true root of its condition, at its position, in the order of stretches.
    std::vector<int> owner(cuts.Length(), -1);
    int lastOwner = -1;
    for (int k = 0; k < cuts.Length(); ++k) {
        SegCut<T, Vec3<T>> const& cut = cuts[k];
        LD const t = cut.t;
        EXPECT_LT(Residual(c, P, m, t), ResidualTol<T>(m))
            << what << " record " << k << " t " << double(t);
        auto const q = c.Pnt(t);
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(cut.pos[d], static_cast<T>(q[d]), SegTanPerpIsD<T> ? 1e-9 : 2e-4) << what;
        EXPECT_EQ(cut.side, -1);
        EXPECT_EQ(cut.dist, SegTanPerpBig<T>);
        EXPECT_EQ(cut.newPnt, -1);
        EXPECT_EQ(cut.hits, 1);
        // The stretch it belongs to: the first after the last record's that holds it.
        for (int j = lastOwner + 1; j < static_cast<int>(st.size()); ++j)
            if (st[j].Holds(t, LD(1e-6))) {
                owner[k] = j;
                break;
            }
        EXPECT_GE(owner[k], 0) << what << " record " << k << " at " << double(t)
                               << " lies in no later stretch";
        if (owner[k] >= 0) lastOwner = owner[k];
        // Near a root found by sampling.
        LD best = 1e30L;
        LD const period = closed ? range.b - range.a : 0;
        for (LD x : roots) {
            LD d = std::fabs(x - t);
            if (closed) d = std::min(d, std::fabs(period - d));
            best = std::min(best, d);
        }
        EXPECT_LT(best, SegTanPerpIsD<T> ? margin * 0.05L : margin) << what << " t " << double(t);
    }
    // A stretch without a root near it gets no record. One whose measure (|tan| or |cos| of the
    // angle, sampled densely) falls to a single minimum and rises again, that minimum being its
    // one root, gets exactly one: the five-sample shrink keeps the minimum of such a function.
    // Where the measure has further local minima the search, being local, may settle on one of
    // them and find nothing; such stretches are only checked for soundness above.
    for (int j = 0; j < static_cast<int>(st.size()); ++j) {
        int inside = 0, near = 0;
        for (LD x : roots) {
            if (st[j].HoldsInside(x, margin)) ++inside;
            if (st[j].Holds(x, margin)) ++near;
        }
        int got = 0;
        for (int k = 0; k < cuts.Length(); ++k) got += owner[k] == j;
        if (near == 0) {
            EXPECT_EQ(got, 0) << what << " stretch " << j;
        }
        // In single precision the angle near a tangent point is resolved only to about 3.5e-4
        // (acos near 1), so the float search meets the 1e-5 acceptance only where its samples
        // reach the band in which the cosine rounds to 1; completeness is checked in double.
        bool const resolved = SegTanPerpIsD<T> || !m.tan;
        if (resolved && inside == 1 && near == 1 && IsUnimodal(c, P, m, st[j], closed)) {
            EXPECT_EQ(got, 1) << what << " stretch " << j;
        }
    }
    return cuts.Length();
}

// Points around a curve's control box, in its plane for the planar curves.
template <class T>
std::vector<Vec3<T>> SegTanPerpTargets(TpCase const& c, int n, unsigned seed) {
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (auto const& q : c.pts)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], q[k]);
            hi[k] = std::max(hi[k], q[k]);
        }
    std::mt19937 rng(seed);
    std::vector<Vec3<T>> out;
    for (int i = 0; i < n; ++i) {
        T v[3];
        for (int k = 0; k < 3; ++k) {
            std::uniform_real_distribution<double> d(lo[k] - 2.5, hi[k] + 2.5);
            v[k] = static_cast<T>(d(rng));
        }
        if (c.planar) v[2] = T(0);
        out.push_back(Vec3<T>(v[0], v[1], v[2]));
    }
    return out;
}

template <class T>
class SegTanPerpTest : public ::testing::Test {};
TYPED_TEST_SUITE(SegTanPerpTest, RealTypes);

// ---- Functors --------------------------------------------------------------------------------

TYPED_TEST(SegTanPerpTest, FunctorValuesFollowTheAngle) {
    using T = TypeParam;
    // The straight piece from (0,0,0) to (4,0,0): tangent +x everywhere.
    NurbsSegment<T> seg(Vec3<T>(0, 0, 0), Vec3<T>(4, 0, 0));
    IterSegTan<T> fresh;
    EXPECT_EQ(fresh.t, SegTanPerpBig<T>);
    EXPECT_FALSE(fresh.valid);
    EXPECT_EQ(fresh.seg, nullptr);
    struct Row {
        Vec3<T> P;
        T t;
        double angle; // between the tangent and the direction from P to the point
    };
    Row const rows[] = {
        {Vec3<T>(0, 3, 0), T(0.25), std::atan2(-3.0, 1.0)},
        {Vec3<T>(-2, 0, 0), T(0.5), 0.0},
        {Vec3<T>(6, 0, 0), T(0.5), M_PI},
        {Vec3<T>(2, -1, 0), T(0.5), M_PI / 2},
        {Vec3<T>(1, 1, 1), T(0.75), std::acos(2.0 / std::sqrt(6.0))},
    };
    for (Row const& r : rows) {
        IterSegTan<T> ft(&seg, r.P);
        IterSegPerp<T> fp(&seg, r.P);
        ft.Refresh(r.t);
        fp.Refresh(r.t);
        double const a = std::fabs(r.angle);
        EXPECT_TRUE(ft.valid);
        EXPECT_TRUE(fp.valid);
        EXPECT_EQ(ft.t, r.t);
        if (std::fabs(std::cos(a)) > 1e-3)
            EXPECT_NEAR(ft.value, std::fabs(std::tan(a)), SegTanPerpIsD<T> ? 1e-12 : 1e-5);
        else
            EXPECT_GT(ft.value, T(1e3));
        EXPECT_NEAR(fp.value, std::fabs(std::cos(a)), SegTanPerpIsD<T> ? 1e-12 : 1e-6);
    }
    // At P itself the angle is undefined (-1): never practically zero.
    IterSegTan<T> ft(&seg, Vec3<T>(2, 0, 0));
    IterSegPerp<T> fp(&seg, Vec3<T>(2, 0, 0));
    ft.Refresh(T(0.5));
    fp.Refresh(T(0.5));
    EXPECT_NEAR(ft.value, std::tan(1.0), 1e-6);
    EXPECT_NEAR(fp.value, std::cos(1.0), 1e-6);
    // Without a segment: no value.
    IterSegPerp<T> none;
    none.Refresh(T(0.5));
    EXPECT_FALSE(none.valid);
}

TYPED_TEST(SegTanPerpTest, AxisFunctorsSeeOnlyTheViewPlane) {
    using T = TypeParam;
    // A piece rising in z: seen along +Z (x and y) P = (-1, 0, 5) lies on its tangent line.
    NurbsSegment<T> seg(Vec3<T>(0, 0, 0), Vec3<T>(4, 0, 4));
    Vec3<T> const P(-1, 0, 5);
    IterSegTanAxis<T> fz(&seg, P, s_xpaxis[2], s_ypaxis[2]);
    IterSegTan<T> fs(&seg, P);
    fz.Refresh(T(0.5));
    fs.Refresh(T(0.5));
    EXPECT_LT(fz.value, T(1e-6));
    EXPECT_GT(fs.value, T(0.1));
    // Seen along +X (z and y), the tangent's view-plane part is (4, 0) and w's (-3, 0)...
    IterSegPerpAxis<T> fx(&seg, P, s_xpaxis[0], s_ypaxis[0]);
    fx.Refresh(T(0.5));
    EXPECT_NEAR(fx.value, T(1), T(1e-6));
    // ...and along +Y (x and z) the direction from P is (3, -3): 45 degrees off the tangent.
    IterSegPerpAxis<T> fy(&seg, P, s_xpaxis[1], s_ypaxis[1]);
    fy.Refresh(T(0.5));
    EXPECT_NEAR(fy.value, T(0), T(1e-6));
    // Bad coordinate indexes give no value rather than reading outside the vector.
    IterSegPerpAxis<T> bad(&seg, P, 3, -1);
    bad.Refresh(T(0.5));
    EXPECT_FALSE(bad.valid);
}

// ---- Whole-segment searches against brute force ------------------------------------------------

TYPED_TEST(SegTanPerpTest, PerpendicularsInSpaceMatchBruteForce) {
    using T = TypeParam;
    for (TpCase const& c : TpCases()) {
        NurbsSegment<T> const seg = SegTanPerpMakeSeg<T>(c);
        ASSERT_EQ(seg.m_closed, c.closed) << c.name;
        RefCurve const ref = RefOf<T>(c);
        TpSamples const samples = TpSamplesOf(ref, c.closed);
        int found = 0;
        for (Vec3<T> const& P : SegTanPerpTargets<T>(c, 12, 7u)) {
            for (e_PAxis axis : {e_PAxisNone, e_PAxisPersp}) {
                std::string const what = c.name + " perp axis " + std::to_string(int(axis)) +
                                         " P (" + std::to_string(P.x) + ", " + std::to_string(P.y) +
                                         ", " + std::to_string(P.z) + ")";
                found += CheckWhole(seg, ref, samples, P, Mode{false, -1, -1}, axis, what);
            }
        }
        EXPECT_GT(found, 0) << c.name;
    }
}

TYPED_TEST(SegTanPerpTest, TangentsOfPlanarCurvesInSpaceMatchBruteForce) {
    using T = TypeParam;
    for (TpCase const& c : TpCases()) {
        if (!c.planar) continue;
        NurbsSegment<T> const seg = SegTanPerpMakeSeg<T>(c);
        RefCurve const ref = RefOf<T>(c);
        TpSamples const samples = TpSamplesOf(ref, c.closed);
        int found = 0;
        for (Vec3<T> const& P : SegTanPerpTargets<T>(c, 12, 11u)) {
            std::string const what =
                c.name + " tan P (" + std::to_string(P.x) + ", " + std::to_string(P.y) + ")";
            found += CheckWhole(seg, ref, samples, P, Mode{true, -1, -1}, e_PAxisNone, what);
        }
        // A polyline has a tangent line through P only where P lies on a leg's line.
        if (c.p > 1) {
            EXPECT_GT(found, 0) << c.name;
        }
    }
}

TYPED_TEST(SegTanPerpTest, ViewPlaneSearchesMatchBruteForce) {
    using T = TypeParam;
    for (TpCase const& c : TpCases()) {
        if (c.planar && c.name != "cubic wave") continue;
        NurbsSegment<T> const seg = SegTanPerpMakeSeg<T>(c);
        RefCurve const ref = RefOf<T>(c);
        TpSamples const samples = TpSamplesOf(ref, c.closed);
        for (int axis = 0; axis < 6; ++axis) {
            if (c.planar && axis % 3 != 2) continue; // a planar curve seen edge-on has cusps
            Mode const base{false, s_xpaxis[axis], s_ypaxis[axis]};
            int found = 0;
            for (Vec3<T> const& P : SegTanPerpTargets<T>(c, 8, 100u + axis)) {
                for (bool tan : {false, true}) {
                    Mode m = base;
                    m.tan = tan;
                    std::string const what =
                        c.name + (tan ? " tan" : " perp") + " axis " + std::to_string(axis);
                    found += CheckWhole(seg, ref, samples, P, m, static_cast<e_PAxis>(axis), what);
                }
            }
            EXPECT_GT(found, 0) << c.name << " axis " << axis;
        }
    }
}

TYPED_TEST(SegTanPerpTest, BSplineKindUsesTheSameSearches) {
    using T = TypeParam;
    for (TpCase const& c : TpCases()) {
        if (!c.w.empty()) continue;
        std::unique_ptr<BaseSegment<T>> seg(
            CreateBNSegFnc(MakePw<T>(MakeHom(c.pts, c.w)), MakeKnot<T>(c.u, c.p), -1, e_SegIdTag));
        ASSERT_NE(seg, nullptr);
        ASSERT_TRUE(seg->IsBSEG()) << c.name;
        RefCurve const ref = RefOf<T>(c);
        TpSamples const samples = TpSamplesOf(ref, c.closed);
        for (Vec3<T> const& P : SegTanPerpTargets<T>(c, 6, 21u)) {
            CheckWhole(*seg, ref, samples, P, Mode{false, -1, -1}, e_PAxisNone,
                       c.name + " B-spline perp");
            CheckWhole(*seg, ref, samples, P, Mode{true, 0, 1}, e_PAxisPosZ,
                       c.name + " B-spline tan +Z");
        }
    }
}

// ---- Counts, appending and edge cases -----------------------------------------------------------

TYPED_TEST(SegTanPerpTest, CircleCentreSeesAFootInEveryStretch) {
    using T = TypeParam;
    TpCase const& circle = SegTanPerpCaseNamed("rational circle");
    NurbsSegment<T> const seg = SegTanPerpMakeSeg<T>(circle);
    // Every point of a circle is a foot of the perpendicular from its centre: one record per
    // stretch, k - 1 of them for k control points, each on the circle.
    for (e_PAxis axis : {e_PAxisNone, e_PAxisPosZ, e_PAxisNegZ}) {
        DynamicArray<SegCut<T, Vec3<T>>> cuts;
        EXPECT_TRUE(seg.IteratePerp(cuts, Vec3<T>(0, 0, 0), axis));
        ASSERT_EQ(cuts.Length(), seg.Count() - 1);
        for (int k = 0; k < cuts.Length(); ++k) {
            EXPECT_NEAR(cuts[k].pos.Length(), T(2), SegTanPerpIsD<T> ? 1e-12 : 1e-5);
            if (k > 0) {
                EXPECT_GE(cuts[k].t, cuts[k - 1].t);
            }
        }
    }
    // Seen from the centre no tangent line passes through it.
    DynamicArray<SegCut<T, Vec3<T>>> none;
    EXPECT_FALSE(seg.IterateTan(none, Vec3<T>(0, 0, 0), e_PAxisNone));
    EXPECT_EQ(none.Length(), 0);
}

TYPED_TEST(SegTanPerpTest, TwoPointSegmentHasOneStretch) {
    using T = TypeParam;
    NurbsSegment<T> const seg(Vec3<T>(0, 0, 0), Vec3<T>(2, 0, 0));
    DynamicArray<SegCut<T, Vec3<T>>> cuts;
    EXPECT_TRUE(seg.IteratePerp(cuts, Vec3<T>(0.5, 1, 0), e_PAxisNone));
    ASSERT_EQ(cuts.Length(), 1);
    EXPECT_NEAR(cuts[0].t, T(0.25), SegTanPerpIsD<T> ? 1e-9 : 1e-5);
    EXPECT_NEAR(cuts[0].pos.x, T(0.5), SegTanPerpIsD<T> ? 1e-9 : 1e-5);
    // From a point on the piece's own line beyond it every point is a tangent point: the one
    // stretch gives one record.
    DynamicArray<SegCut<T, Vec3<T>>> tans;
    EXPECT_TRUE(seg.IterateTan(tans, Vec3<T>(5, 0, 0), e_PAxisNone));
    EXPECT_EQ(tans.Length(), 1);
}

TYPED_TEST(SegTanPerpTest, WholeSearchAppendsAndNeverEmpties) {
    using T = TypeParam;
    NurbsSegment<T> const seg = SegTanPerpMakeSeg<T>(SegTanPerpCaseNamed("cubic wave"));
    SegCut<T, Vec3<T>> old;
    old.t = T(-7);
    old.pos = Vec3<T>(9, 9, 9);
    old.side = 1;
    old.hits = 4;
    // From a point high above the plane of the wave no tangent line passes: nothing found, and
    // the record already held does not make the search a success.
    DynamicArray<SegCut<T, Vec3<T>>> cuts;
    cuts.Add(old, 2);
    EXPECT_FALSE(seg.IterateTan(cuts, Vec3<T>(3, 0, 50), e_PAxisNone));
    ASSERT_EQ(cuts.Length(), 1);
    EXPECT_EQ(cuts[0].t, T(-7));
    EXPECT_EQ(cuts[0].hits, 4);
    DynamicArray<SegCut<T, Vec3<T>>> empty;
    EXPECT_FALSE(seg.IterateTan(empty, Vec3<T>(3, 0, 50), e_PAxisNone));
    EXPECT_EQ(empty.Length(), 0);
    // A search that finds points appends them after the old record.
    EXPECT_TRUE(seg.IteratePerp(cuts, Vec3<T>(3, 1, 0), e_PAxisNone));
    EXPECT_GT(cuts.Length(), 1);
    EXPECT_EQ(cuts[0].t, T(-7));
}

TYPED_TEST(SegTanPerpTest, WindowSearchTouchesOnlyParameterAndPosition) {
    using T = TypeParam;
    TpCase const& c = SegTanPerpCaseNamed("cubic wave");
    NurbsSegment<T> const seg = SegTanPerpMakeSeg<T>(c);
    RefCurve const ref = RefOf<T>(c);
    Vec3<T> const P(3, 6, 0);
    std::vector<LD> const roots = BruteRoots(ref, TpSamplesOf(ref, false), P, Mode{false, -1, -1});
    ASSERT_FALSE(roots.empty());
    for (LD root : roots) {
        // A window around the root, given forwards and reversed.
        for (bool reversed : {false, true}) {
            T const a = static_cast<T>(root - 0.05L);
            T const b = static_cast<T>(root + 0.08L);
            SegCut<T, Vec3<T>> cut;
            cut.t = T(-1);
            cut.side = 1;
            cut.dist = T(3);
            cut.newPnt = 5;
            cut.hits = 2;
            bool const ok =
                reversed ? seg.IteratePerpPnt(cut, P, b, a) : seg.IteratePerpPnt(cut, P, a, b);
            // A reversed window is searched as the minimiser searches any bracket: it stops after
            // one shrink step, which seldom lands on the root. Whatever it reports is a root.
            if (reversed && !ok) {
                EXPECT_EQ(cut.t, T(-1));
                EXPECT_EQ(cut.hits, 2);
                continue;
            }
            ASSERT_TRUE(ok) << double(root);
            EXPECT_NEAR(cut.t, static_cast<T>(root), SegTanPerpIsD<T> ? 1e-6 : 1e-3);
            auto const q = ref.Pnt(cut.t);
            EXPECT_NEAR(cut.pos.x, static_cast<T>(q[0]), SegTanPerpIsD<T> ? 1e-9 : 1e-4);
            EXPECT_NEAR(cut.pos.y, static_cast<T>(q[1]), SegTanPerpIsD<T> ? 1e-9 : 1e-4);
            EXPECT_EQ(cut.side, 1);
            EXPECT_EQ(cut.dist, T(3));
            EXPECT_EQ(cut.newPnt, 5);
            EXPECT_EQ(cut.hits, 2);
        }
    }
    // A window away from every root: false and the record as it was.
    LD lo = 0, hi = 0;
    std::vector<LD> sorted = roots;
    sorted.push_back(RangeOf(ref).a);
    sorted.push_back(RangeOf(ref).b);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i + 1 < sorted.size(); ++i)
        if (sorted[i + 1] - sorted[i] > hi - lo) {
            lo = sorted[i];
            hi = sorted[i + 1];
        }
    SegCut<T, Vec3<T>> cut;
    cut.t = T(-1);
    cut.pos = Vec3<T>(7, 7, 7);
    cut.hits = 3;
    LD const q = (hi - lo) / 4;
    EXPECT_FALSE(seg.IteratePerpPnt(cut, P, static_cast<T>(lo + q), static_cast<T>(hi - q)));
    EXPECT_EQ(cut.t, T(-1));
    EXPECT_EQ(cut.pos.x, T(7));
    EXPECT_EQ(cut.hits, 3);
    EXPECT_FALSE(seg.IterateTanPnt(cut, Vec3<T>(3, 0, 50), T(0), T(4)));
    EXPECT_EQ(cut.t, T(-1));
}

TYPED_TEST(SegTanPerpTest, AxisValuesChooseSpaceOrViewPlane) {
    using T = TypeParam;
    TpCase const& c = SegTanPerpCaseNamed("space cubic");
    ASSERT_FALSE(c.planar);
    NurbsSegment<T> const seg = SegTanPerpMakeSeg<T>(c);
    RefCurve const ref = RefOf<T>(c);
    TpSamples const samples = TpSamplesOf(ref, false);
    // A tangent point seen along +Z is in general none in space.
    int viewFound = 0;
    for (Vec3<T> const& P :
         {Vec3<T>(2.5, -4, 7), Vec3<T>(-2, 1, 3), Vec3<T>(7, 4, -2), Vec3<T>(2, 5, 1)}) {
        DynamicArray<SegCut<T, Vec3<T>>> space;
        EXPECT_FALSE(seg.IterateTan(space, P, e_PAxisNone));
        viewFound += CheckWhole<T>(seg, ref, samples, P, Mode{true, 0, 1}, e_PAxisPosZ, "tan +Z");
    }
    EXPECT_GT(viewFound, 0);
    Vec3<T> const P(2.5, -4, 7);
    // 6 and 7, and axis values that name no view, search in space: the same as e_PAxisNone.
    DynamicArray<SegCut<T, Vec3<T>>> a;
    seg.IteratePerp(a, P, e_PAxisNone);
    ASSERT_GT(a.Length(), 0);
    for (int axis : {7, 8, -1, 1000}) {
        DynamicArray<SegCut<T, Vec3<T>>> b;
        seg.IteratePerp(b, P, static_cast<e_PAxis>(axis));
        ASSERT_EQ(b.Length(), a.Length()) << axis;
        for (int k = 0; k < a.Length(); ++k) EXPECT_EQ(b[k].t, a[k].t) << axis;
        SegCut<T, Vec3<T>> w1, w2;
        bool const r1 = seg.IteratePerpPnt(w1, P, T(0), T(0.5));
        bool const r2 = seg.IteratePerpPntAxis(w2, P, static_cast<e_PAxis>(axis), T(0), T(0.5));
        EXPECT_EQ(r1, r2) << axis;
        if (r1 && r2) {
            EXPECT_EQ(w1.t, w2.t) << axis;
        }
        bool const t1 = seg.IterateTanPnt(w1, P, T(0), T(0.5));
        bool const t2 = seg.IterateTanPntAxis(w2, P, static_cast<e_PAxis>(axis), T(0), T(0.5));
        EXPECT_EQ(t1, t2) << axis;
    }
}

TYPED_TEST(SegTanPerpTest, ClosedSegmentSearchesTheSeamOnce) {
    using T = TypeParam;
    for (char const* name : {"closed cubic, uneven knots", "closed quadratic"}) {
        TpCase const& c = SegTanPerpCaseNamed(name);
        ASSERT_TRUE(c.closed);
        NurbsSegment<T> const seg = SegTanPerpMakeSeg<T>(c);
        RefCurve const ref = RefOf<T>(c);
        TpSamples const samples = TpSamplesOf(ref, true);
        Range2 const r = RangeOf(ref);
        // A point outside the curve beside its start: the foot near the seam is found once.
        Vec3<T> start;
        seg.CalcPnt(start, seg.StartT());
        BRay<T> tan;
        seg.CalcTan(tan, seg.StartT());
        Vec3<T> const side(-tan.direction.y, tan.direction.x, T(0));
        for (T off : {T(-1.5), T(1.5)}) {
            Vec3<T> const P = start + side * off;
            DynamicArray<SegCut<T, Vec3<T>>> cuts;
            CheckWhole(seg, ref, samples, P, Mode{false, -1, -1}, e_PAxisNone, c.name + " seam");
            seg.IteratePerp(cuts, P, e_PAxisNone);
            int atSeam = 0;
            for (int k = 0; k < cuts.Length(); ++k) {
                EXPECT_GE(cuts[k].t, static_cast<T>(r.a)) << c.name;
                EXPECT_LE(cuts[k].t, static_cast<T>(r.b)) << c.name;
                LD const d = std::min(std::fabs(cuts[k].t - r.a), std::fabs(cuts[k].t - r.b));
                if (d < 1e-3L) ++atSeam;
            }
            EXPECT_EQ(atSeam, 1) << c.name << " offset " << off;
            // No point twice.
            for (int k = 0; k < cuts.Length(); ++k)
                for (int l = k + 1; l < cuts.Length(); ++l)
                    EXPECT_GT(cuts[k].pos.Dist(cuts[l].pos), T(1e-3)) << c.name;
        }
    }
}

TYPED_TEST(SegTanPerpTest, LineAndKnotlessSegmentsFindNoTangent) {
    using T = TypeParam;
    LineSegment<T> const line(Vec3<T>(0, 0, 0), Vec3<T>(2, 0, 0));
    BaseSegment<T> const& base = line;
    SegCut<T, Vec3<T>> old;
    old.t = T(0.5);
    old.pos = Vec3<T>(1, 0, 0);
    DynamicArray<SegCut<T, Vec3<T>>> cuts;
    cuts.Add(old, 1);
    EXPECT_FALSE(base.IterateTan(cuts, Vec3<T>(5, 0, 0), e_PAxisNone));
    EXPECT_EQ(cuts.Length(), 1);
    EXPECT_FALSE(base.IterateTan(cuts, Vec3<T>(1, 3, 0), e_PAxisPosZ));
    EXPECT_EQ(cuts.Length(), 1);
    // An empty NURBS segment (no knots) finds nothing either.
    NurbsSegment<T> const empty;
    DynamicArray<SegCut<T, Vec3<T>>> none;
    EXPECT_FALSE(empty.IterateTan(none, Vec3<T>(1, 1, 0), e_PAxisNone));
    EXPECT_FALSE(empty.IteratePerp(none, Vec3<T>(1, 1, 0), e_PAxisPosZ));
    EXPECT_EQ(none.Length(), 0);
}

} // namespace

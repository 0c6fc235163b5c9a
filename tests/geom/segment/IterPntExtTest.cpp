#include "geom/segment/IterPntExt.h"

#include "base/Container.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace {

template <class T>
class IterGridTest : public ::testing::Test {};
template <class T>
class IterValueTest : public ::testing::Test {};

using RealTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(IterGridTest, RealTypes);
TYPED_TEST_SUITE(IterValueTest, RealTypes);

template <class T>
constexpr bool IsDouble() {
    return sizeof(T) == sizeof(double);
}

// ---- Grid functors --------------------------------------------------------------------------

// Calls made by a grid search, shared by the 25 functors of one search.
struct GridLog {
    int calc = 0;
    int edge = 0;
    int range = 0;
    double corners[4][2] = {}; // (u, v) of the corner samples of the last IsInRange call
};

// The height-field surface (u, v, h(u, v)) and the distance of its points from a target point,
// with the range test of the point functors: the box of the four corner points, its centre m and
// half-diagonal r, d = |target - m|; false when d + r < min, else max >= d - r.
template <class T>
class SurfPntF : public IterPosDistFunctor2<T> {
public:
    std::function<double(double, double)> h;
    Vec3<T> target = Vec3<T>(T(0), T(0), T(0));
    T rangeMin = T(0);
    T rangeMax = std::numeric_limits<T>::max();
    GridLog* log = nullptr;
    std::function<T(T)> edgeFilter; // replaces the true edge distance when set
    bool rejectAll = false;         // IsInRange always false

    void Calculate(T u_, T v_) override {
        if (log) ++log->calc;
        this->u = u_;
        this->v = v_;
        this->pos = Vec3<T>(u_, v_, h ? T(h(double(u_), double(v_))) : T(0));
        this->dist = (this->pos - target).Length();
    }
    T CalculateEdgDist(IterPosDistFunctor2<T> const& other) const override {
        if (log) ++log->edge;
        Vec3<T> const a = this->pos;
        Vec3<T> const e = other.pos - a;
        T const ee = e.Dot(e);
        T s = ee > T(0) ? (target - a).Dot(e) / ee : T(0);
        s = s < T(0) ? T(0) : (s > T(1) ? T(1) : s);
        T const d = (target - (a + e * s)).Length();
        return edgeFilter ? edgeFilter(d) : d;
    }
    bool IsInRange(IterPosDistFunctor2<T> const& c00, IterPosDistFunctor2<T> const& c40,
                   IterPosDistFunctor2<T> const& c04,
                   IterPosDistFunctor2<T> const& c44) const override {
        if (log) {
            ++log->range;
            IterPosDistFunctor2<T> const* c[4] = {&c00, &c40, &c04, &c44};
            for (int k = 0; k < 4; ++k) {
                log->corners[k][0] = double(c[k]->u);
                log->corners[k][1] = double(c[k]->v);
            }
        }
        if (rejectAll) return false;
        Vec3<T> lo = c00.pos;
        Vec3<T> hi = c00.pos;
        for (auto const* c : {&c40, &c04, &c44})
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], c->pos[a]);
                hi[a] = std::max(hi[a], c->pos[a]);
            }
        Vec3<T> const m = (lo + hi) * T(0.5);
        T const r = (hi - m).Length();
        T const d = (target - m).Length();
        if (d + r < rangeMin) return false;
        return rangeMax >= d - r;
    }
};

// The same surface against a ray's line: the distance of a point from the line, and the
// distance between the line and the straight edge between two samples (clamped to the edge).
template <class T>
class SurfRayF : public IterPosDistFunctor2<T> {
public:
    std::function<double(double, double)> h;
    Vec3<T> origin = Vec3<T>(T(0), T(0), T(0));
    Vec3<T> dir = Vec3<T>(T(0), T(0), T(1)); // unit
    T limit = std::numeric_limits<T>::max();

    Vec3<T> Perp(Vec3<T> const& w) const { return w - dir * w.Dot(dir); }

    void Calculate(T u_, T v_) override {
        this->u = u_;
        this->v = v_;
        this->pos = Vec3<T>(u_, v_, T(h(double(u_), double(v_))));
        this->dist = Perp(this->pos - origin).Length();
    }
    T CalculateEdgDist(IterPosDistFunctor2<T> const& other) const override {
        Vec3<T> const pw = Perp(this->pos - origin);
        Vec3<T> const pe = Perp(other.pos - this->pos);
        T const ee = pe.Dot(pe);
        T s = ee > T(0) ? -pw.Dot(pe) / ee : T(0);
        s = s < T(0) ? T(0) : (s > T(1) ? T(1) : s);
        return (pw + pe * s).Length();
    }
    bool IsInRange(IterPosDistFunctor2<T> const& c00, IterPosDistFunctor2<T> const& c40,
                   IterPosDistFunctor2<T> const& c04,
                   IterPosDistFunctor2<T> const& c44) const override {
        Vec3<T> lo = c00.pos;
        Vec3<T> hi = c00.pos;
        for (auto const* c : {&c40, &c04, &c44})
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], c->pos[a]);
                hi[a] = std::max(hi[a], c->pos[a]);
            }
        Vec3<T> const m = (lo + hi) * T(0.5);
        T const r = (hi - m).Length();
        T const d = Perp(m - origin).Length();
        return limit >= d - r;
    }
};

template <class T, class F>
void PrepareGrid(F* f, std::function<void(F&)> const& setup) {
    for (int k = 0; k < 25; ++k) setup(f[k]);
}

// The independent answer: the smallest distance over a dense sampling of the rectangle.
struct BruteMin {
    double dist;
    double u;
    double v;
};
BruteMin DenseMin(std::function<double(double, double)> const& d, double u0, double u1, double v0,
                  double v1, int n) {
    BruteMin best{std::numeric_limits<double>::max(), 0, 0};
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            double const u = u0 + (u1 - u0) * i / n;
            double const v = v0 + (v1 - v0) * j / n;
            double const x = d(u, v);
            if (x < best.dist) best = {x, u, v};
        }
    return best;
}

// ---- Grid search: the global foot among several local ones --------------------------------

struct GridCase {
    char const* name;
    std::function<double(double, double)> h;
    double target[3];
    double lo[2];
    double hi[2];
};

std::vector<GridCase> const& MultiMinCases() {
    static std::vector<GridCase> const cases = {
        // Two bumps of different height below a point between them: a local foot on each
        // bump, the global one on the taller.
        {"two bumps",
         [](double u, double v) {
             return 0.6 * std::exp(-((u - 0.25) * (u - 0.25) + (v - 0.3) * (v - 0.3)) / 0.02) +
                    0.45 * std::exp(-((u - 0.75) * (u - 0.75) + (v - 0.7) * (v - 0.7)) / 0.02);
         },
         {0.5, 0.5, 0.8},
         {0.0, 0.0},
         {1.0, 1.0}},
        // An egg-crate with four peaks of different heights.
        {"egg crate",
         [](double u, double v) {
             return 0.25 * std::sin(2 * std::numbers::pi * u) * std::sin(2 * std::numbers::pi * v) *
                    (1.0 + 0.5 * u);
         },
         {0.55, 0.45, 0.6},
         {0.0, 0.0},
         {1.0, 1.0}},
        // A wavy ridge seen from beside it, over a rectangle that does not start at 0.
        {"wavy ridge",
         [](double u, double v) { return 0.3 * std::cos(5.0 * u) + 0.1 * std::sin(7.0 * v); },
         {1.3, 2.2, 0.9},
         {-1.0, 0.5},
         {2.0, 3.0}},
        // A valley floor: the foot of a point below the surface.
        {"bowl from below",
         [](double u, double v) {
             return (u - 0.4) * (u - 0.4) + 2 * (v - 0.6) * (v - 0.6) + 0.05 * std::cos(9 * u);
         },
         {0.45, 0.55, -0.5},
         {0.0, 0.0},
         {1.0, 1.0}},
    };
    return cases;
}

TYPED_TEST(IterGridTest, FindsTheGlobalFootAmongLocalOnes) {
    using T = TypeParam;
    for (GridCase const& gc : MultiMinCases()) {
        SCOPED_TRACE(gc.name);
        Vec3<T> const q(T(gc.target[0]), T(gc.target[1]), T(gc.target[2]));
        auto const dist = [&](double u, double v) {
            double const dx = u - gc.target[0];
            double const dy = v - gc.target[1];
            double const dz = gc.h(u, v) - gc.target[2];
            return std::sqrt(dx * dx + dy * dy + dz * dz);
        };
        BruteMin const ref = DenseMin(dist, gc.lo[0], gc.hi[0], gc.lo[1], gc.hi[1], 600);

        SurfPntF<T> f[25];
        GridLog log;
        PrepareGrid<T, SurfPntF<T>>(f, [&](SurfPntF<T>& s) {
            s.h = gc.h;
            s.target = q;
            s.log = &log;
        });
        bool const ok = IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(gc.lo[0]), T(gc.lo[1])),
                                                           Vec2<T>(T(gc.hi[0]), T(gc.hi[1])));
        ASSERT_TRUE(ok);
        SurfPntF<T> const& ans = f[12];
        double const tol = IsDouble<T>() ? 1e-9 : 2e-4;
        // The answer is a true foot: no sample of the dense grid is nearer, and the answer's
        // distance is that of its own (u, v).
        EXPECT_LE(double(ans.dist), ref.dist + tol);
        EXPECT_NEAR(double(ans.dist), dist(double(ans.u), double(ans.v)), tol);
        // The global foot is unique in these cases: the answer lies next to the dense minimum.
        double const cell = 3.0 * (gc.hi[0] - gc.lo[0]) / 600;
        EXPECT_NEAR(double(ans.u), ref.u, cell);
        EXPECT_NEAR(double(ans.v), ref.v, cell);
        // Every step evaluates 25 samples and searches 40 edges.
        EXPECT_EQ(log.calc % 25, 0);
        EXPECT_EQ(log.edge, 40 * (log.calc / 25 - 1));
        EXPECT_EQ(log.range, log.calc / 25 - 1);
        EXPECT_LE(log.calc / 25 - 1, 64);
    }
}

TYPED_TEST(IterGridTest, RayHitsTheSurface) {
    using T = TypeParam;
    auto const h = [](double u, double v) { return 0.2 * std::sin(3 * u) * std::cos(2 * v); };
    SurfRayF<T> f[25];
    Vec3<double> dir(0.15, -0.1, -1.0);
    dir = dir * (1.0 / dir.Length());
    PrepareGrid<T, SurfRayF<T>>(f, [&](SurfRayF<T>& s) {
        s.h = h;
        s.origin = Vec3<T>(T(0.3), T(0.7), T(4));
        s.dir = Vec3<T>(T(dir.x), T(dir.y), T(dir.z));
    });
    ASSERT_TRUE(IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(0), T(0)), Vec2<T>(T(1), T(1))));
    double const tol = IsDouble<T>() ? 1e-9 : 1e-4;
    EXPECT_NEAR(double(f[12].dist), 0.0, tol);
    // The foot lies on the ray: origin + s dir with its z on the surface.
    double const u = double(f[12].u);
    double const v = double(f[12].v);
    double const s = (u - 0.3) / dir.x;
    EXPECT_NEAR(0.7 + s * dir.y, v, 10 * tol);
    EXPECT_NEAR(4.0 + s * dir.z, h(u, v), 10 * tol);
}

// A foot outside the rectangle is approached along its border.
TYPED_TEST(IterGridTest, FootOutsideIsApproachedAlongTheBorder) {
    using T = TypeParam;
    struct Case {
        double q[3];
        double u;
        double v;
    };
    Case const cases[] = {
        {{1.5, 0.4, 0.0}, 1.0, 0.4},  // beyond u's end
        {{0.3, -2.0, 0.1}, 0.3, 0.0}, // before v's start
        {{-1.0, 7.0, 0.0}, 0.0, 1.0}, // beyond a corner
    };
    for (Case const& c : cases) {
        SurfPntF<T> f[25];
        PrepareGrid<T, SurfPntF<T>>(
            f, [&](SurfPntF<T>& s) { s.target = Vec3<T>(T(c.q[0]), T(c.q[1]), T(c.q[2])); });
        ASSERT_TRUE(
            IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(0), T(0)), Vec2<T>(T(1), T(1))));
        // A foot off the surface sits at the bottom of a quadratic valley of the distance,
        // which rounding flattens over about the square root of the precision.
        double const tol = IsDouble<T>() ? 2e-7 : 2e-3;
        EXPECT_NEAR(double(f[12].u), c.u, tol);
        EXPECT_NEAR(double(f[12].v), c.v, tol);
    }
}

// lo = hi: one step over 25 equal samples; true.
TYPED_TEST(IterGridTest, PointRectangleStopsAfterOneStep) {
    using T = TypeParam;
    SurfPntF<T> f[25];
    GridLog log;
    PrepareGrid<T, SurfPntF<T>>(f, [&](SurfPntF<T>& s) {
        s.h = [](double u, double v) { return u * v; };
        s.target = Vec3<T>(T(5), T(5), T(5));
        s.log = &log;
    });
    Vec2<T> const p(T(0.3), T(0.6));
    ASSERT_TRUE(IterPnt<T>::IterateGrid25PntMin(f, p, p));
    EXPECT_EQ(log.calc, 50);
    EXPECT_EQ(log.edge, 40);
    EXPECT_EQ(log.range, 1);
    for (int k = 0; k < 25; ++k) {
        EXPECT_EQ(f[k].u, p.x);
        EXPECT_EQ(f[k].v, p.y);
    }
}

// Collapsed in u only: the steps go on until v collapses too.
TYPED_TEST(IterGridTest, CollapsedInOneDirectionGoesOn) {
    using T = TypeParam;
    SurfPntF<T> f[25];
    GridLog log;
    PrepareGrid<T, SurfPntF<T>>(f, [&](SurfPntF<T>& s) {
        s.target = Vec3<T>(T(0.3), T(0.62), T(0.2));
        s.log = &log;
    });
    ASSERT_TRUE(
        IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(0.3), T(0)), Vec2<T>(T(0.3), T(1))));
    EXPECT_GT(log.calc / 25 - 1, 10);
    EXPECT_LE(log.calc / 25 - 1, 64);
    for (int k = 0; k < 25; ++k) EXPECT_EQ(f[k].u, T(0.3));
    EXPECT_NEAR(double(f[12].v), 0.62, IsDouble<T>() ? 2e-7 : 2e-3);
    // It stopped because the rectangle collapsed: V3 - V1 is no longer positive.
    EXPECT_LT(log.calc / 25 - 1, 64);
    EXPECT_FALSE(f[15].v - f[5].v > T(0));
}

// A foot on the border u = 0 shrinks u by a quarter per step, which takes longer than 64 steps
// to collapse: the search stops at the cap with true.
TYPED_TEST(IterGridTest, StopsAtSixtyFourSteps) {
    using T = TypeParam;
    SurfPntF<T> f[25];
    GridLog log;
    PrepareGrid<T, SurfPntF<T>>(f, [&](SurfPntF<T>& s) {
        s.target = Vec3<T>(T(0), T(0.5), T(0));
        s.log = &log;
    });
    ASSERT_TRUE(IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(0), T(0)), Vec2<T>(T(1), T(1))));
    EXPECT_EQ(log.calc, 25 * 65);
    EXPECT_EQ(log.range, 64);
    EXPECT_EQ(f[0].u, T(0));
    EXPECT_GT(f[4].u, T(0)); // not collapsed in u
    EXPECT_NEAR(double(f[12].v), 0.5, IsDouble<T>() ? 1e-15 : 1e-7);
}

// No usable edge distance: false before any zoom.
TYPED_TEST(IterGridTest, NoUsableEdgeFails) {
    using T = TypeParam;
    T const bad[] = {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::max(),
                     std::numeric_limits<T>::infinity()};
    for (T b : bad) {
        SurfPntF<T> f[25];
        GridLog log;
        PrepareGrid<T, SurfPntF<T>>(f, [&](SurfPntF<T>& s) {
            s.target = Vec3<T>(T(0.5), T(0.5), T(1));
            s.log = &log;
            s.edgeFilter = [b](T) { return b; };
        });
        EXPECT_FALSE(
            IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(0), T(0)), Vec2<T>(T(1), T(1))));
        EXPECT_EQ(log.calc, 25);
        EXPECT_EQ(log.edge, 40);
        EXPECT_EQ(log.range, 0);
    }
    // One usable edge is enough.
    SurfPntF<T> f[25];
    int calls = 0;
    PrepareGrid<T, SurfPntF<T>>(f, [&](SurfPntF<T>& s) {
        s.target = Vec3<T>(T(0.5), T(0.5), T(1));
        s.edgeFilter = [&calls](T d) {
            return ++calls == 7 ? d : std::numeric_limits<T>::quiet_NaN();
        };
        s.rejectAll = true;
    });
    EXPECT_FALSE(IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(0), T(0)), Vec2<T>(T(1), T(1))));
    EXPECT_EQ(calls, 40); // it zoomed once: the rejection came from IsInRange
}

// The rejection of the zoomed rectangle: false after one step, asked with the four corners in
// the order (u0, v0), (u4, v0), (u0, v4), (u4, v4); the functors hold the zoomed samples.
TYPED_TEST(IterGridTest, RangeRejectionAfterZoom) {
    using T = TypeParam;
    SurfPntF<T> f[25];
    GridLog log;
    PrepareGrid<T, SurfPntF<T>>(f, [&](SurfPntF<T>& s) {
        s.target = Vec3<T>(T(0.5), T(0.5), T(1));
        s.log = &log;
        s.rangeMin = T(5); // nothing of the surface is that far
    });
    EXPECT_FALSE(IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(0), T(0)), Vec2<T>(T(1), T(1))));
    EXPECT_EQ(log.calc, 50);
    EXPECT_EQ(log.range, 1);
    double const expect[4][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(log.corners[k][0], expect[k][0]);
        EXPECT_EQ(log.corners[k][1], expect[k][1]);
    }
    EXPECT_EQ(f[12].u, T(0.5));
    EXPECT_NEAR(double(f[12].v), 0.5, IsDouble<T>() ? 1e-15 : 1e-7);
}

// The zoom rule on the flat surface (u, v, 0), read off the rectangle of the second grid: the
// nearest edge, its nearer end (ties to the second end), u edges before v edges of equal
// distance, and the quarter or half kept around the chosen sample.
TYPED_TEST(IterGridTest, ZoomRectangleTable) {
    using T = TypeParam;
    struct Case {
        char const* name;
        double q[2];
        double u0, u4, v0, v4;
    };
    Case const cases[] = {
        {"corner lo", {0.0, 0.0}, 0.0, 0.25, 0.0, 0.25},
        {"corner hi", {1.0, 1.0}, 0.75, 1.0, 0.75, 1.0},
        {"centre", {0.5, 0.5}, 0.25, 0.75, 0.25, 0.75},
        {"near top border", {0.3, 0.95}, 0.0, 0.5, 0.75, 1.0},
        {"u edge tie goes to second end", {0.125, 0.5}, 0.0, 0.5, 0.25, 0.75},
        {"v edge tie goes to second end", {0.5, 0.375}, 0.25, 0.75, 0.25, 0.75},
        // Equally near to the first u edge and the first v edge: the u edge wins, and its
        // tie goes to (1, 0); the v edge would have given (0, 1).
        {"u edges first", {0.125, 0.125}, 0.0, 0.5, 0.0, 0.25},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SurfPntF<T> f[25];
        PrepareGrid<T, SurfPntF<T>>(f, [&](SurfPntF<T>& s) {
            s.target = Vec3<T>(T(c.q[0]), T(c.q[1]), T(0));
            s.rejectAll = true; // stop after the first zoom
        });
        EXPECT_FALSE(
            IterPnt<T>::IterateGrid25PntMin(f, Vec2<T>(T(0), T(0)), Vec2<T>(T(1), T(1))));
        EXPECT_EQ(double(f[0].u), c.u0);
        EXPECT_EQ(double(f[4].u), c.u4);
        EXPECT_EQ(double(f[0].v), c.v0);
        EXPECT_EQ(double(f[20].v), c.v4);
        // Quarter points: three additions of a quarter of the new width.
        T const q = (f[4].u - f[0].u) * T(0.25);
        EXPECT_EQ(f[1].u, f[0].u + q);
        EXPECT_EQ(f[2].u, f[1].u + q);
        EXPECT_EQ(f[3].u, f[2].u + q);
    }
}

// ---- Value functors -------------------------------------------------------------------------

// A functor whose value is fn(t) where ok(t) holds and "none" elsewhere. It keeps one result
// field of its own (aux, a copy of its parameter's image), which Copy must carry along.
template <class T>
class FnValF : public IterVal<T> {
public:
    std::function<double(double)> fn;
    std::function<bool(double)> ok;
    int* evals = nullptr;
    T aux = T(-1); // result field: fn(t) again, or -1 for no value

    std::pair<bool, T> CalcVal(T t_) override {
        if (evals) ++*evals;
        if (ok && !ok(double(t_))) {
            aux = T(-1);
            return {false, std::numeric_limits<T>::max()};
        }
        T const v = T(fn(double(t_)));
        aux = v;
        return {true, v};
    }
    void Copy(IterVal<T> const& other) override {
        IterVal<T>::Copy(other);
        aux = static_cast<FnValF const&>(other).aux;
    }
};

template <class T>
struct Work {
    Container<FnValF<T>> w{3};
    int evals = 0;
    Work(std::function<double(double)> fn, std::function<bool(double)> ok = {}) {
        for (int k = 0; k < 3; ++k) {
            w[k]->fn = fn;
            w[k]->ok = ok;
            w[k]->evals = &evals;
        }
    }
    int Index(FnValF<T> const& r) const {
        for (int k = 0; k < 3; ++k)
            if (&r == w[k]) return k;
        return -1;
    }
};

// A result whose fields agree with a fresh evaluation at its parameter.
template <class T>
void ExpectConsistent(FnValF<T> const& r) {
    FnValF<T> fresh;
    fresh.fn = r.fn;
    fresh.ok = r.ok;
    fresh.Refresh(r.t);
    EXPECT_EQ(fresh.valid, r.valid);
    EXPECT_EQ(fresh.value, r.value);
    EXPECT_EQ(fresh.aux, r.aux);
}

TYPED_TEST(IterValueTest, HitsTheTargetOnRisingAndFallingValues) {
    using T = TypeParam;
    struct Case {
        char const* name;
        std::function<double(double)> fn;
        double t0, t1, target, root;
    };
    Case const cases[] = {
        {"rising cubic", [](double t) { return t * t * t; }, -1.0, 2.0, 0.5, std::cbrt(0.5)},
        {"falling exp", [](double t) { return std::exp(-t); }, 0.0, 3.0, 0.2, -std::log(0.2)},
        {"downward bracket", [](double t) { return t * t; }, 3.0, 0.5, 2.0, std::sqrt(2.0)},
        {"falling sine", [](double t) { return std::cos(t); }, 0.1, 3.0, -0.3, std::acos(-0.3)},
    };
    T const tolValue = IsDouble<T>() ? T(1e-9) : T(1e-4);
    T const tolParam = IsDouble<T>() ? T(1e-14) : T(1e-7);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Work<T> wk(c.fn);
        FnValF<T> const& r =
            IterPnt<T>::Iterate3Value(wk.w, T(c.t0), T(c.t1), T(c.target), tolValue, tolParam);
        EXPECT_NE(wk.Index(r), -1);
        EXPECT_TRUE(r.valid);
        EXPECT_LT(std::abs(double(r.value) - c.target), double(tolValue));
        EXPECT_NEAR(double(r.t), c.root, IsDouble<T>() ? 1e-8 : 1e-3);
        EXPECT_LE(wk.evals, 2 + 1 + 64);
        ExpectConsistent(r);
    }
}

// The end rules: which workspace functor comes back, and after how many evaluations.
TYPED_TEST(IterValueTest, EndRulesTable) {
    using T = TypeParam;
    auto const lin = [](double t) { return t; };
    auto const para = [](double t) { return (t - 0.5) * (t - 0.5); };
    struct Case {
        char const* name;
        std::function<double(double)> fn;
        std::function<bool(double)> ok;
        double target;
        double tolValue;
        int index; // workspace functor returned
        int evals;
        bool valid;
    };
    Case const cases[] = {
        {"target at t0", lin, {}, 0.0, 1e-3, 0, 2, true},
        {"target at t1 only", lin, {}, 1.0, 1e-3, 2, 2, true},
        {"target above all values", lin, {}, 5.0, 1e-3, 2, 3, true},
        {"target below all values", lin, {}, -5.0, 1e-3, 0, 3, true},
        {"crossings on both sides of m", para, {}, 0.1, 1e-6, 1, 3, true},
        {"nothing valid", lin, [](double) { return false; }, 0.5, 1e-3, 1, 3, false},
        {"hole at the midpoint", lin, [](double t) { return t < 0.4 || t > 0.6; }, 0.9, 1e-6, 1, 3,
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Work<T> wk(c.fn, c.ok);
        FnValF<T> const& r =
            IterPnt<T>::Iterate3Value(wk.w, T(0), T(1), T(c.target), T(c.tolValue), T(0));
        EXPECT_EQ(wk.Index(r), c.index);
        EXPECT_EQ(wk.evals, c.evals);
        EXPECT_EQ(r.valid, c.valid);
        if (!c.valid) {
            EXPECT_EQ(r.value, std::numeric_limits<T>::max());
        }
        ExpectConsistent(r);
    }
}

// With one valid end, the answer is the valid sample next to the validity boundary, not the
// crossing of the target.
TYPED_TEST(IterValueTest, OneValidEndGivesTheBoundary) {
    using T = TypeParam;
    T const tolParam = IsDouble<T>() ? T(1e-9) : T(1e-5);
    struct Case {
        char const* name;
        std::function<bool(double)> ok;
        double boundary;
        bool validBelow;
    };
    Case const cases[] = {
        {"only t1 valid", [](double t) { return t >= 0.3; }, 0.3, false},
        {"only t0 valid", [](double t) { return t <= 0.6; }, 0.6, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Work<T> wk([](double t) { return t; }, c.ok);
        FnValF<T> const& r =
            IterPnt<T>::Iterate3Value(wk.w, T(0), T(1), T(0.9), T(1e-3), tolParam);
        EXPECT_TRUE(r.valid);
        EXPECT_NEAR(double(r.t), c.boundary, double(tolParam) * 1.01);
        if (c.validBelow) {
            EXPECT_LE(double(r.t), c.boundary);
        } else {
            EXPECT_GE(double(r.t), c.boundary);
        }
        // Both ends came back as that sample.
        EXPECT_EQ(wk.w[0]->t, wk.w[2]->t);
        EXPECT_EQ(wk.w[1]->t, wk.w[2]->t);
        ExpectConsistent(r);
    }
}

// Zero tolerances: only the 64-step cap ends a search for a target the bisection never meets.
TYPED_TEST(IterValueTest, ZeroTolerancesRunToTheCap) {
    using T = TypeParam;
    Work<T> wk([](double t) { return t; });
    T const third = T(1) / T(3);
    FnValF<T> const& r = IterPnt<T>::Iterate3Value(wk.w, T(0), T(1), third, T(0), T(0));
    EXPECT_EQ(wk.Index(r), 1);
    EXPECT_EQ(wk.evals, 2 + 1 + 64);
    EXPECT_NEAR(double(r.t), double(third), IsDouble<T>() ? 1e-15 : 1e-7);
    // The bracket still holds the target.
    EXPECT_LE(wk.w[0]->value, third);
    EXPECT_GE(wk.w[2]->value, third);
}

// ---- Validity boundary ----------------------------------------------------------------------

TYPED_TEST(IterValueTest, ValidBoundaryBisection) {
    using T = TypeParam;
    auto const lin = [](double t) { return 2 * t; };
    auto const below = [](double t) { return t <= 1.0 / 3.0; };
    auto const above = [](double t) { return t >= 0.7; };

    {
        SCOPED_TRACE("a valid, b invalid, tol 0: 64 steps");
        Work<T> wk(lin, below);
        FnValF<T> a = *wk.w[0];
        FnValF<T> b = *wk.w[0];
        a.Refresh(T(0));
        b.Refresh(T(1));
        wk.evals = 0;
        EXPECT_TRUE(IterPnt<T>::IterateValidBounday(a, b, wk.w, T(0)));
        EXPECT_EQ(wk.evals, 64);
        EXPECT_EQ(a.t, T(0));
        EXPECT_TRUE(a.valid);
        EXPECT_TRUE(b.valid);
        EXPECT_LE(double(b.t), 1.0 / 3.0);
        EXPECT_NEAR(double(b.t), 1.0 / 3.0, IsDouble<T>() ? 1e-15 : 1e-7);
        ExpectConsistent(b);
    }
    {
        SCOPED_TRACE("a invalid, b valid, tol 1e-3: ten steps");
        Work<T> wk(lin, above);
        FnValF<T> a = *wk.w[0];
        FnValF<T> b = *wk.w[0];
        a.Refresh(T(0));
        b.Refresh(T(1));
        wk.evals = 0;
        EXPECT_TRUE(IterPnt<T>::IterateValidBounday(a, b, wk.w, T(1e-3)));
        EXPECT_EQ(wk.evals, 10); // 2^-10 < 1e-3 < 2^-9
        EXPECT_EQ(b.t, T(1));
        EXPECT_TRUE(a.valid);
        EXPECT_GE(double(a.t), 0.7);
        EXPECT_LE(double(a.t), 0.7 + 1e-3);
        ExpectConsistent(a);
    }
    {
        SCOPED_TRACE("a above b: no bisection, the invalid end takes the valid one");
        Work<T> wk(lin, [](double t) { return t > 0.5; });
        FnValF<T> a = *wk.w[0];
        FnValF<T> b = *wk.w[0];
        a.Refresh(T(1));
        b.Refresh(T(0));
        wk.evals = 0;
        EXPECT_TRUE(IterPnt<T>::IterateValidBounday(a, b, wk.w, T(1e-6)));
        EXPECT_EQ(wk.evals, 0);
        EXPECT_EQ(b.t, T(1));
        EXPECT_TRUE(b.valid);
        EXPECT_EQ(b.aux, T(2));
    }
    for (bool v : {true, false}) {
        SCOPED_TRACE(v ? "both valid" : "both invalid");
        Work<T> wk(lin, [v](double) { return v; });
        FnValF<T> a = *wk.w[0];
        FnValF<T> b = *wk.w[0];
        a.Refresh(T(0.2));
        b.Refresh(T(0.8));
        wk.evals = 0;
        EXPECT_EQ(IterPnt<T>::IterateValidBounday(a, b, wk.w, T(0)), v);
        EXPECT_EQ(wk.evals, 0);
        EXPECT_EQ(a.t, T(0.2));
        EXPECT_EQ(b.t, T(0.8));
    }
    {
        SCOPED_TRACE("workspace without three functors");
        Container<FnValF<T>> shortW(2);
        FnValF<T> a;
        FnValF<T> b;
        a.fn = b.fn = lin;
        a.ok = b.ok = below;
        a.Refresh(T(0));
        b.Refresh(T(1));
        EXPECT_FALSE(IterPnt<T>::IterateValidBounday(a, b, shortW, T(0)));
        EXPECT_EQ(b.t, T(1));
        EXPECT_FALSE(b.valid);
    }
}

} // namespace

#include "geom/segment/IterPnt.h"

#include "base/Container.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using IterRealTypes = ::testing::Types<double, float>;

template <class T>
constexpr double ParamTol() {
    return sizeof(T) == sizeof(double) ? 1e-9 : 1e-4;
}

// A functor whose value is a given function of t. Every evaluation is logged; IsInRange can be
// made to reject brackets through a predicate on the two samples' parameters.
template <class T>
class FnF : public IterPos<T> {
public:
    std::function<double(double)> fn;
    std::vector<T>* log = nullptr;
    std::function<bool(T, T)> accept; // empty: never reject
    bool preferLowT = false;          // IsThisBetter by the smaller parameter instead

    std::pair<bool, T> CalcVal(T t) override {
        if (log) log->push_back(t);
        this->pos = Vec3<T>(t, T(0), T(0));
        return {true, static_cast<T>(fn(static_cast<double>(t)))};
    }
    bool IsInRange(IterVal<T> const& other) const override {
        return !accept || accept(this->t, other.t);
    }
    bool IsThisBetter(IterPos<T> const& other) const override {
        if (preferLowT) return this->t < other.t;
        return IterPos<T>::IsThisBetter(other);
    }
};

template <class T>
void Prepare(FnF<T>* f, std::function<double(double)> fn, std::vector<T>* log,
             std::function<bool(T, T)> accept = {}) {
    for (int i = 0; i < 5; ++i) {
        f[i].fn = fn;
        f[i].log = log;
        f[i].accept = accept;
    }
}

// Distance from a target to a planar wave (t, A sin(w t), 0), with the bubble rule of the
// pruning distance functors: the chord bubble of the two samples against a shared bound.
template <class T>
class WaveDistF : public IterPos<T> {
public:
    double amp = 0.3;
    double freq = 2.0 * std::numbers::pi * 3.0;
    Vec3<T> target = Vec3<T>(T(0), T(0), T(0));
    T* bound = nullptr;
    int* evals = nullptr;

    static Vec3<double> At(double t, double amp, double freq) {
        return Vec3<double>(t, amp * std::sin(freq * t), 0.0);
    }
    std::pair<bool, T> CalcVal(T t) override {
        if (evals) ++*evals;
        Vec3<double> const p = At(static_cast<double>(t), amp, freq);
        this->pos = Vec3<T>(T(p.x), T(p.y), T(p.z));
        return {true, (this->pos - target).Length()};
    }
    bool IsInRange(IterVal<T> const& other) const override {
        IterPos<T> const& o = static_cast<IterPos<T> const&>(other);
        Vec3<T> const c = (this->pos + o.pos) * T(0.5);
        T const r = (c - this->pos).Length();
        T const d = (target - c).Length();
        return IterPos<T>::IsInBound(bound, d, r);
    }
};

// The smallest distance of the wave from a target, by dense sampling refined by golden sections
// around the best few samples (independent of the minimiser).
double WaveMinDist(Vec3<double> const& P, double amp, double freq, double t0, double t1,
                   double* tBest) {
    auto dist = [&](double t) {
        Vec3<double> const q = WaveDistF<double>::At(t, amp, freq);
        return (q - P).Length();
    };
    int const n = 20000;
    double best = std::numeric_limits<double>::max();
    double bt = t0;
    for (int i = 0; i <= n; ++i) {
        double const t = t0 + (t1 - t0) * i / n;
        double const d = dist(t);
        if (d < best) {
            best = d;
            bt = t;
        }
    }
    double lo = std::max(t0, bt - (t1 - t0) / n);
    double hi = std::min(t1, bt + (t1 - t0) / n);
    double const g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i < 200; ++i) {
        double const a = hi - g * (hi - lo);
        double const b = lo + g * (hi - lo);
        if (dist(a) < dist(b))
            hi = b;
        else
            lo = a;
    }
    double const tm = 0.5 * (lo + hi);
    if (dist(tm) < best) {
        best = dist(tm);
        bt = tm;
    }
    if (tBest) *tBest = bt;
    return best;
}

// Candidates of WaveDistF over the pieces of ts, sharing one bound.
template <class T>
void MakeWaveCands(Container<Container<IterPos<T>>>& cands, int n, Vec3<T> const& P, T* bound,
                   int* evals) {
    cands.AllocNew(n);
    for (int k = 0; k < n; ++k) {
        Container<IterPos<T>>& c = *cands[k];
        c.ReAllocNull(5);
        for (int i = 0; i < 5; ++i) {
            auto* f = new WaveDistF<T>();
            f->target = P;
            f->bound = bound;
            f->evals = evals;
            c.Replace(f, i);
        }
    }
}

template <class T>
void MakeFnCands(Container<Container<IterPos<T>>>& cands, int n, std::function<double(double)> fn,
                 std::vector<T>* log, bool preferLowT = false) {
    cands.AllocNew(n);
    for (int k = 0; k < n; ++k) {
        Container<IterPos<T>>& c = *cands[k];
        c.ReAllocNull(5);
        for (int i = 0; i < 5; ++i) {
            auto* f = new FnF<T>();
            f->fn = fn;
            f->log = log;
            f->preferLowT = preferLowT;
            c.Replace(f, i);
        }
    }
}

template <class T>
DynamicArray<T> Ts(std::vector<double> const& v) {
    DynamicArray<T> a;
    for (double x : v) a.Add(static_cast<T>(x), 1);
    return a;
}

} // namespace

template <class T>
class IterPntT : public ::testing::Test {};
TYPED_TEST_SUITE(IterPntT, IterRealTypes);

// ---- Functor bases ----------------------------------------------------------------------------

TYPED_TEST(IterPntT, NewFunctorIsUnevaluatedAndRootValueIsInvalid) {
    using T = TypeParam;
    IterVal<T> v;
    EXPECT_EQ(v.t, std::numeric_limits<T>::max());
    EXPECT_FALSE(v.valid);
    v.valid = true;
    v.Refresh(T(0.5));
    EXPECT_EQ(v.t, T(0.5));
    EXPECT_FALSE(v.valid); // the root's CalcVal answers (false, 0)
    EXPECT_EQ(v.value, T(0));
    EXPECT_TRUE(v.IsInRange(v));

    IterValDer<T> d;
    EXPECT_FALSE(d.derValid);
}

TYPED_TEST(IterPntT, CopyTakesResultFieldsOnly) {
    using T = TypeParam;
    FnF<T> a;
    FnF<T> b;
    a.fn = [](double t) { return 2 * t; };
    b.fn = [](double t) { return -t; };
    a.Refresh(T(3));
    b.Copy(a);
    EXPECT_EQ(b.t, T(3));
    EXPECT_TRUE(b.valid);
    EXPECT_EQ(b.value, T(6));
    EXPECT_EQ(b.pos.x, T(3));
    // The problem (here the function) stays b's own.
    b.Refresh(T(1));
    EXPECT_EQ(b.value, T(-1));

    IterValDer<T> d0;
    IterValDer<T> d1;
    d0.t = T(1);
    d0.valid = true;
    d0.value = T(2);
    d0.derValid = true;
    d0.der = T(4);
    d1.Copy(d0);
    EXPECT_EQ(d1.t, T(1));
    EXPECT_TRUE(d1.valid);
    EXPECT_EQ(d1.value, T(2));
    EXPECT_TRUE(d1.derValid);
    EXPECT_EQ(d1.der, T(4));
}

TYPED_TEST(IterPntT, IsThisBetterIsStrictAndNaNNeverWins) {
    using T = TypeParam;
    IterPos<T> a;
    IterPos<T> b;
    a.value = T(1);
    b.value = T(2);
    EXPECT_TRUE(a.IsThisBetter(b));
    EXPECT_FALSE(b.IsThisBetter(a));
    b.value = T(1);
    EXPECT_FALSE(a.IsThisBetter(b));
    a.value = std::numeric_limits<T>::quiet_NaN();
    EXPECT_FALSE(a.IsThisBetter(b));
    EXPECT_FALSE(b.IsThisBetter(a));
}

TYPED_TEST(IterPntT, BubbleRuleTightensOrKeepsWithSlack) {
    using T = TypeParam;
    struct Case {
        double bound, d, r;
        bool in;
        double boundAfter;
    };
    std::vector<Case> cases = {
        {10, 3, 1, true, 4},    // whole bubble under the bound: tightens to d + r
        {4, 3, 1, true, 4},     // equal to d + r: kept, bound unchanged
        {2.5, 3, 1, true, 2.5}, // the bubble's near side is under the bound
        {1, 3, 1, false, 1},    // wholly beyond the bound
        {0, 5e-11, 0, true, 0}, // within the 1e-10 slack
        {0, 2e-10, 0, false, 0}, {std::numeric_limits<T>::max(), 1, 0.5, true, 1.5},
    };
    if (sizeof(T) == sizeof(double)) {
        cases.push_back({1, 1 + 5e-11, 0, true, 1});
        cases.push_back({1, 1 + 2e-10, 0, false, 1});
    }
    for (Case const& c : cases) {
        T b = static_cast<T>(c.bound);
        EXPECT_EQ(IterPos<T>::IsInBound(&b, T(c.d), T(c.r)), c.in) << c.bound << " " << c.d;
        EXPECT_EQ(b, static_cast<T>(c.boundAfter)) << c.bound << " " << c.d;
    }
}

// ---- One-bracket form --------------------------------------------------------------------------

TYPED_TEST(IterPntT, OneBracketSamplesQuartersThenShrinksAroundBest) {
    using T = TypeParam;
    // The minimum at each of the five samples in turn; the first shrink step keeps a quarter
    // (end samples) or a half (inner samples) and evaluates only the new quarter points.
    struct Case {
        double c;
        std::vector<double> firstStep; // parameters evaluated in the first shrink step
        double a, b;                   // the bracket after it: f[0] and f[4]
    };
    std::vector<Case> const cases = {
        {0.0, {0.0625, 0.125, 0.1875}, 0.0, 0.25}, {0.25, {0.125, 0.375}, 0.0, 0.5},
        {0.5, {0.375, 0.625}, 0.25, 0.75},         {0.75, {0.625, 0.875}, 0.5, 1.0},
        {1.0, {0.8125, 0.875, 0.9375}, 0.75, 1.0},
    };
    for (Case const& c : cases) {
        std::vector<T> log;
        FnF<T> f[5];
        int steps = 0;
        // Reject once the first step has been made, to look at the samples after it.
        Prepare<T>(
            f, [&](double t) { return (t - c.c) * (t - c.c); }, &log,
            [&](T, T) { return steps++ < 1; });
        EXPECT_FALSE(IterPnt<T>::Iterate5PntMin(f, T(0), T(1)));
        std::vector<T> expect = {T(0), T(0.25), T(0.5), T(0.75), T(1)};
        for (double x : c.firstStep) expect.push_back(T(x));
        EXPECT_EQ(log, expect) << c.c;
        EXPECT_EQ(f[0].t, T(c.a)) << c.c;
        EXPECT_EQ(f[4].t, T(c.b)) << c.c;
        T const mid = T((c.a + c.b) / 2);
        EXPECT_EQ(f[2].t, mid) << c.c;
        EXPECT_EQ(f[2].value, T((mid - c.c) * (mid - c.c))) << c.c;
    }
}

TYPED_TEST(IterPntT, OneBracketConvergesToTheMinimumOrTheNearerEnd) {
    using T = TypeParam;
    struct Case {
        double c, a, b, expect;
    };
    std::vector<Case> const cases = {
        {0.1234, 0, 1, 0.1234}, {0.5, 0, 1, 0.5},      {0.9, 0, 1, 0.9},  {-0.3, 0, 1, 0},
        {1.7, 0, 1, 1},         {0.31, -2, 3, 0.31},   {2.5, -2, 3, 2.5}, {0.7, 0.7, 0.7, 0.7},
        {0.0, -1, 1, 0.0},      {1e-3, 0, 1e-2, 1e-3},
    };
    for (Case const& c : cases) {
        std::vector<T> log;
        FnF<T> f[5];
        Prepare<T>(
            f, [&](double t) { return std::abs(t - c.c); }, &log);
        ASSERT_TRUE(IterPnt<T>::Iterate5PntMin(f, T(c.a), T(c.b))) << c.c;
        EXPECT_NEAR(f[2].t, c.expect, ParamTol<T>() * (1 + std::abs(c.b - c.a))) << c.c;
        EXPECT_LE(f[0].t, f[2].t);
        EXPECT_LE(f[2].t, f[4].t);
        EXPECT_EQ(f[2].value, T(std::abs(double(f[2].t) - c.c)));
        EXPECT_EQ(f[2].pos.x, f[2].t);
        // Five samples, then two or three per shrink step, at most 64 steps.
        EXPECT_GE(log.size(), 5u);
        EXPECT_LE(log.size(), 5u + 64u * 3u);
    }
}

TYPED_TEST(IterPntT, OneBracketDegenerateBracketStopsAfterOneStep) {
    using T = TypeParam;
    std::vector<T> log;
    FnF<T> f[5];
    Prepare<T>(
        f, [](double t) { return t * t; }, &log);
    EXPECT_TRUE(IterPnt<T>::Iterate5PntMin(f, T(0.3), T(0.3)));
    EXPECT_EQ(log.size(), 8u); // five samples, one shrink step with three fresh samples
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f[i].t, T(0.3));
}

TYPED_TEST(IterPntT, OneBracketAllEqualValuesShrinkToFirstQuarterForAllSteps) {
    using T = TypeParam;
    std::vector<T> log;
    FnF<T> f[5];
    Prepare<T>(
        f, [](double) { return 1.0; }, &log);
    EXPECT_TRUE(IterPnt<T>::Iterate5PntMin(f, T(0), T(1)));
    EXPECT_EQ(log.size(), 5u + 64u * 3u); // the step limit, each step an end case
    EXPECT_EQ(f[0].t, T(0));
    // After k steps the bracket is [0, 4^-k]: the last step's quarter points are 4^-65 .. 3·4^-65.
    T const q = std::ldexp(T(1), -130);
    EXPECT_EQ(log[log.size() - 3], q);
    EXPECT_EQ(log[log.size() - 1], q + q + q);
    EXPECT_GT(f[4].t, T(0));
}

TYPED_TEST(IterPntT, OneBracketReversedBracketStopsAfterFirstStep) {
    using T = TypeParam;
    std::vector<T> log;
    FnF<T> f[5];
    Prepare<T>(
        f, [](double t) { return (t - 0.3) * (t - 0.3); }, &log);
    EXPECT_TRUE(IterPnt<T>::Iterate5PntMin(f, T(1), T(0)));
    // Samples 1, .75, .5, .25, 0: the best is .25 (index 3), so [t2, b] = [.5, 0] is kept and
    // its quarter points .375 and .125 run downwards: the search ends there.
    std::vector<T> const expect = {T(1), T(0.75), T(0.5), T(0.25), T(0), T(0.375), T(0.125)};
    EXPECT_EQ(log, expect);
    EXPECT_EQ(f[0].t, T(0.5));
    EXPECT_EQ(f[2].t, T(0.25));
    EXPECT_EQ(f[4].t, T(0));
}

TYPED_TEST(IterPntT, OneBracketRejectionEndsWithFalse) {
    using T = TypeParam;
    {
        std::vector<T> log;
        FnF<T> f[5];
        Prepare<T>(
            f, [](double t) { return t; }, &log, [](T, T) { return false; });
        EXPECT_FALSE(IterPnt<T>::Iterate5PntMin(f, T(0), T(1)));
        EXPECT_EQ(log.size(), 5u);
    }
    {
        // Rejects once the bracket is narrower than 1/100: after four quarter steps
        // (1/4, 1/16, 1/64, 1/256).
        std::vector<T> log;
        FnF<T> f[5];
        Prepare<T>(
            f, [](double t) { return t; }, &log, [](T a, T b) { return b - a > T(0.01); });
        EXPECT_FALSE(IterPnt<T>::Iterate5PntMin(f, T(0), T(1)));
        EXPECT_EQ(log.size(), 5u + 4u * 3u);
    }
}

TYPED_TEST(IterPntT, OneBracketTiesKeepLowerIndexAndNaNKeepsItsPlace) {
    using T = TypeParam;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> v; // values at 0, .25, .5, .75, 1
        std::vector<double> firstStep;
    };
    std::vector<Case> const cases = {
        {{1, 0, 0, 1, 1}, {0.125, 0.375}},            // tie 1 and 2: 1
        {{2, 1, 1, 1, 2}, {0.125, 0.375}},            // three-way tie: 1
        {{0, 1, 1, 1, 0}, {0.0625, 0.125, 0.1875}},   // tie of the ends: 0
        {{nan, 1, 0, 1, 1}, {0.0625, 0.125, 0.1875}}, // NaN first: nothing beats it
        {{1, 1, nan, 0.5, 1}, {0.625, 0.875}},        // NaN in the middle is passed over
        {{1, 1, 1, 1, 0.5}, {0.8125, 0.875, 0.9375}},
    };
    for (Case const& c : cases) {
        std::vector<T> log;
        FnF<T> f[5];
        int steps = 0;
        auto fn = [&](double t) {
            for (int i = 0; i < 5; ++i)
                if (t == 0.25 * i) return c.v[i];
            return 5.0;
        };
        Prepare<T>(f, fn, &log, [&](T, T) { return steps++ < 1; });
        IterPnt<T>::Iterate5PntMin(f, T(0), T(1));
        ASSERT_EQ(log.size(), 5u + c.firstStep.size());
        for (size_t i = 0; i < c.firstStep.size(); ++i) EXPECT_EQ(log[5 + i], T(c.firstStep[i]));
    }
}

// ---- Many-bracket form -------------------------------------------------------------------------

TYPED_TEST(IterPntT, ManyBracketNoCandidatesIsFalse) {
    using T = TypeParam;
    Container<Container<IterPos<T>>> cands;
    DynamicArray<T> ts = Ts<T>({0, 1});
    EXPECT_FALSE(IterPnt<T>::Iterate5PntMin(cands, ts, T(0)));
}

TYPED_TEST(IterPntT, ManyBracketAllPrunedAtFirstSamplingIsFalseAfterTwoEvaluationsEach) {
    using T = TypeParam;
    Container<Container<IterPos<T>>> cands;
    T bound = T(0.01);
    int evals = 0;
    MakeWaveCands<T>(cands, 6, Vec3<T>(T(0.5), T(5), T(0)), &bound, &evals);
    DynamicArray<T> ts = Ts<T>({0, 1. / 6, 2. / 6, 3. / 6, 4. / 6, 5. / 6, 1});
    EXPECT_FALSE(IterPnt<T>::Iterate5PntMin(cands, ts, T(0)));
    EXPECT_EQ(cands.Length(), 0);
    EXPECT_EQ(evals, 12);
    EXPECT_EQ(bound, T(0.01));
}

TYPED_TEST(IterPntT, ManyBracketMalformedCandidatesAreDropped) {
    using T = TypeParam;
    std::vector<T> log;
    Container<Container<IterPos<T>>> cands;
    MakeFnCands<T>(
        cands, 3, [](double t) { return std::abs(t - 0.6); }, &log);
    cands[1]->DeleteLast(); // four functors
    // Too few parameters for the third candidate's bracket.
    DynamicArray<T> ts = Ts<T>({0, 0.5, 1});
    EXPECT_TRUE(IterPnt<T>::Iterate5PntMin(cands, ts, T(0)));
    ASSERT_EQ(cands.Length(), 1);
    EXPECT_NEAR((*cands[0])[2]->t, 0.5, ParamTol<T>());
}

TYPED_TEST(IterPntT, ManyBracketSingleCandidateStopsAtTolerance) {
    using T = TypeParam;
    std::vector<T> log;
    Container<Container<IterPos<T>>> cands;
    MakeFnCands<T>(
        cands, 1, [](double t) { return std::abs(t - 0.3); }, &log);
    DynamicArray<T> ts = Ts<T>({0, 1});
    // Samples .25 and .75 after the first shrink of [0, 1] to [0, .5]: .125 and .375, values
    // .175 and .075: a tolerance a little above 0.1 accepts them at once.
    EXPECT_TRUE(IterPnt<T>::Iterate5PntMin(cands, ts, T(0.11)));
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ((*cands[0])[2]->t, T(0.25));

    log.clear();
    Container<Container<IterPos<T>>> c2;
    MakeFnCands<T>(
        c2, 1, [](double t) { return std::abs(t - 0.3); }, &log);
    EXPECT_TRUE(IterPnt<T>::Iterate5PntMin(c2, ts, T(0)));
    EXPECT_NEAR((*c2[0])[2]->t, 0.3, ParamTol<T>());
    EXPECT_LE(log.size(), 5u + 64u * 3u);
}

TYPED_TEST(IterPntT, ManyBracketFindsGlobalMinimumAmongLocalOnes) {
    using T = TypeParam;
    // Targets above, below and beside a wave of three periods: the distance has several local
    // minima along the parameter.
    std::vector<Vec3<double>> const targets = {
        {0.5, 0.6, 0},   {0.2, -0.5, 0},   {0.37, 0.05, 0}, {1.3, 0.2, 0},
        {-0.2, -0.1, 0}, {0.61, 1.5, 0.3}, {0.08, 0.3, 0},  {0.5, 0.0, 0.2},
    };
    for (int pieces : {3, 7, 12}) {
        for (Vec3<double> const& Pd : targets) {
            Vec3<T> const P(T(Pd.x), T(Pd.y), T(Pd.z));
            T bound = std::numeric_limits<T>::max();
            int evals = 0;
            Container<Container<IterPos<T>>> cands;
            MakeWaveCands<T>(cands, pieces, P, &bound, &evals);
            std::vector<double> tv;
            for (int k = 0; k <= pieces; ++k) tv.push_back(double(k) / pieces);
            DynamicArray<T> ts = Ts<T>(tv);
            ASSERT_TRUE(IterPnt<T>::Iterate5PntMin(cands, ts, T(0)));
            ASSERT_EQ(cands.Length(), 1);
            IterPos<T> const& ans = *(*cands[0])[2];
            double tRef = 0;
            double const ref = WaveMinDist(Pd, 0.3, 2 * std::numbers::pi * 3, 0, 1, &tRef);
            double const tol = sizeof(T) == sizeof(double) ? 1e-9 : 2e-5;
            EXPECT_NEAR(double(ans.value), ref, tol) << pieces << " " << Pd.x << "," << Pd.y;
            EXPECT_GE(double(bound) + tol, ref);
            EXPECT_GE(double(bound) + tol, double(ans.value));
        }
    }
}

TYPED_TEST(IterPntT, ManyBracketReductionKeepsLastOnTiesAndByPreference) {
    using T = TypeParam;
    for (bool preferLowT : {false, true}) {
        std::vector<T> log;
        Container<Container<IterPos<T>>> cands;
        MakeFnCands<T>(
            cands, 2, [](double) { return 1.0; }, &log, preferLowT);
        DynamicArray<T> ts = Ts<T>({0, 1, 2});
        EXPECT_TRUE(IterPnt<T>::Iterate5PntMin(cands, ts, T(0)));
        ASSERT_EQ(cands.Length(), 1);
        T const t = (*cands[0])[2]->t;
        if (preferLowT)
            EXPECT_LT(t, T(1)); // the first candidate's middle is preferred
        else
            EXPECT_GE(t, T(1)); // equal values: the first is dropped and the last survives
    }
}

TYPED_TEST(IterPntT, ManyBracketCollapsedLastCandidateFreezesTheOthers) {
    using T = TypeParam;
    std::vector<T> log;
    Container<Container<IterPos<T>>> cands;
    MakeFnCands<T>(
        cands, 2, [](double t) { return (t - 0.3) * (t - 0.3); }, &log);
    // The second bracket has no length: every pass steps it first and ends there.
    DynamicArray<T> ts = Ts<T>({0, 1, 1});
    EXPECT_TRUE(IterPnt<T>::Iterate5PntMin(cands, ts, T(0)));
    ASSERT_EQ(cands.Length(), 1);
    // The first candidate kept its first samples; its middle (.5) beats the collapsed one (1).
    EXPECT_EQ((*cands[0])[2]->t, T(0.5));
    EXPECT_EQ(log.size(), 10u + 64u * 3u);
}

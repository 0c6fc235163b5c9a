#include "geom/segment/IterNewton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using NewtonRealTypes = ::testing::Types<double, float>;

// Value and derivative from given functions; every evaluation is logged.
template <class T>
class FnDerF : public IterValDer<T> {
public:
    std::function<double(double)> g;
    std::function<double(double)> dg;
    bool validValue = true;
    bool validDer = true;
    std::vector<T> log;

    void Refresh(T t_) override {
        log.push_back(t_);
        this->t = t_;
        this->valid = validValue;
        this->value = static_cast<T>(g(static_cast<double>(t_)));
        this->derValid = validDer;
        this->der = static_cast<T>(dg(static_cast<double>(t_)));
    }
};

} // namespace

template <class T>
class IterNewtonT : public ::testing::Test {};
TYPED_TEST_SUITE(IterNewtonT, NewtonRealTypes);

TYPED_TEST(IterNewtonT, ConvergesToARootInsideTheRange) {
    using T = TypeParam;
    struct Case {
        std::function<double(double)> g, dg;
        double t0, lo, hi, root;
    };
    double const tol = sizeof(T) == sizeof(double) ? 1e-12 : 1e-5;
    std::vector<Case> const cases = {
        {[](double t) { return t * t - 2; }, [](double t) { return 2 * t; }, 1, 0, 2,
         std::sqrt(2.0)},
        {[](double t) { return std::cos(t); }, [](double t) { return -std::sin(t); }, 1, 0, 3,
         std::acos(0.0)},
        {[](double t) { return t * t * t - t - 1; }, [](double t) { return 3 * t * t - 1; }, 2, 1,
         2, 1.3247179572447460},
        // Far start: the bracket halvings bring it in.
        {[](double t) { return std::atan(t - 0.5); },
         [](double t) { return 1 / (1 + (t - 0.5) * (t - 0.5)); }, 3, -10, 10, 0.5},
    };
    for (Case const& c : cases) {
        FnDerF<T> f;
        f.g = c.g;
        f.dg = c.dg;
        int const r = IterNewton<T>::CalcIter(f, T(c.t0), Range<T>(T(c.lo), T(c.hi)), T(tol));
        ASSERT_EQ(r, 0) << c.root;
        EXPECT_LT(std::abs(double(f.value)), tol);
        EXPECT_NEAR(double(f.t), c.root, sizeof(T) == sizeof(double) ? 1e-9 : 1e-3);
        EXPECT_EQ(f.t, f.log.back());
    }
}

TYPED_TEST(IterNewtonT, ExactZeroAtStartTakesNoStep) {
    using T = TypeParam;
    FnDerF<T> f;
    f.g = [](double t) { return t - 0.5; };
    f.dg = [](double) { return 1.0; };
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(0.5), Range<T>(T(0), T(1)), T(0)), 0);
    EXPECT_EQ(f.log.size(), 1u);
    EXPECT_EQ(f.t, T(0.5));
}

TYPED_TEST(IterNewtonT, ZeroToleranceSucceedsOnlyOnExactZero) {
    using T = TypeParam;
    FnDerF<T> f;
    f.g = [](double t) { return t - 0.5; };
    f.dg = [](double) { return 1.0; };
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(0), Range<T>(T(0), T(1)), T(0)), 0);
    EXPECT_EQ(f.t, T(0.5));
    EXPECT_EQ(f.log.size(), 2u);

    // Irrational root: never exactly 0; the iteration stops when |value| no longer falls.
    FnDerF<T> h;
    h.g = [](double t) { return t * t - 2; };
    h.dg = [](double t) { return 2 * t; };
    int const r = IterNewton<T>::CalcIter(h, T(1), Range<T>(T(0), T(2)), T(0));
    if (r == 0)
        EXPECT_EQ(h.value, T(0));
    else
        EXPECT_NEAR(double(h.t), std::sqrt(2.0), sizeof(T) == sizeof(double) ? 1e-12 : 1e-5);
    EXPECT_LT(h.log.size(), 100u);
}

TYPED_TEST(IterNewtonT, InvalidValueOrDerivativeFails) {
    using T = TypeParam;
    for (int which = 0; which < 2; ++which) {
        FnDerF<T> f;
        f.g = [](double t) { return t - 0.5; };
        f.dg = [](double) { return 1.0; };
        (which == 0 ? f.validValue : f.validDer) = false;
        EXPECT_EQ(IterNewton<T>::CalcIter(f, T(0), Range<T>(T(0), T(1)), T(10)), -1);
        EXPECT_EQ(f.log.size(), 1u);
    }
}

TYPED_TEST(IterNewtonT, ZeroDerivativeBisectsTowardsTheRangeEnd) {
    using T = TypeParam;
    FnDerF<T> f;
    // At t = 1 the derivative is 0 and the value -0.25 < 0: the infinite upward step becomes
    // the midpoint of [1, 2], which is a root.
    f.g = [](double t) { return (t - 1) * (t - 1) - 0.25; };
    f.dg = [](double t) { return 2 * (t - 1); };
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(1), Range<T>(T(0), T(2)), T(1e-6)), 0);
    ASSERT_EQ(f.log.size(), 2u);
    EXPECT_EQ(f.log[1], T(1.5));
}

TYPED_TEST(IterNewtonT, StartAboveRangeStopsAfterTheHalvedStep) {
    using T = TypeParam;
    FnDerF<T> f;
    f.g = [](double t) { return t - 3; };
    f.dg = [](double) { return 1.0; };
    // Upward step to 3, halved towards hi = 1 (to 1.5, below t), which the downward rule then
    // pulls back to t itself: the iteration stops with |value| = 1.
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(2), Range<T>(T(0), T(1)), T(0.5)), -1);
    EXPECT_EQ(f.log.size(), 1u);
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(2), Range<T>(T(0), T(1)), T(2)), 0);
}

TYPED_TEST(IterNewtonT, CycleIsBrokenByTheStrictDecreaseRule) {
    using T = TypeParam;
    FnDerF<T> f;
    // Plain Newton cycles 0 -> 1 -> 0 on this cubic.
    f.g = [](double t) { return t * t * t - 2 * t + 2; };
    f.dg = [](double t) { return 3 * t * t - 2; };
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(0), Range<T>(T(-5), T(5)), T(1e-6)), -1);
    std::vector<T> const expect = {T(0), T(1), T(0)};
    EXPECT_EQ(f.log, expect);
}

TYPED_TEST(IterNewtonT, NotANumberEndsTheIteration) {
    using T = TypeParam;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    FnDerF<T> f;
    f.g = [](double) { return 0.25; };
    f.dg = [nan](double) { return nan; };
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(0), Range<T>(T(-1), T(1)), T(0.1)), -1);
    EXPECT_EQ(f.log.size(), 1u);
    // Within the tolerance the last value counts as converged.
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(0), Range<T>(T(-1), T(1)), T(1)), 0);

    FnDerF<T> h;
    h.g = [nan](double) { return nan; };
    h.dg = [](double) { return 1.0; };
    EXPECT_EQ(IterNewton<T>::CalcIter(h, T(0), Range<T>(T(-1), T(1)), T(1)), -1);
    EXPECT_EQ(h.log.size(), 1u);
}

TYPED_TEST(IterNewtonT, SlowlyFallingValueIsCappedAtTheStepLimit) {
    using T = TypeParam;
    // A functor that always points upward by a vanishing step while its value falls by one
    // unit each time: without a limit this would run for ever.
    struct Creep : IterValDer<T> {
        int n = 0;
        void Refresh(T t_) override {
            ++n;
            this->t = t_;
            this->valid = true;
            this->derValid = true;
            this->value = T(1e6) - T(n) * T(0.001);
            this->der = -std::numeric_limits<T>::max();
        }
    } f;
    EXPECT_EQ(IterNewton<T>::CalcIter(f, T(0), Range<T>(T(-1), T(1e30)), T(1)), -1);
    EXPECT_LE(f.n, IterNewton<T>::s_maxSteps);
    // In double the value does fall every step (in float it stalls at once).
    if (sizeof(T) == sizeof(double)) {
        EXPECT_EQ(f.n, IterNewton<T>::s_maxSteps);
    }
}

#include "geom/segment/SegPlaneDistF.h"

#include "SegRef.h"
#include "SegSearchRef.h"
#include "base/BRay.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

template <class T>
constexpr T SegPlaneDistFBig = std::numeric_limits<T>::max();

template <class T>
void SegPlaneDistFExpectVecNear(Vec3<T> const& a, Vec3<T> const& b, T tol,
                                std::string const& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

template <class T>
class LineHelperT : public ::testing::Test {};
TYPED_TEST_SUITE(LineHelperT, RealTypes);

// ---- IterateLinePntFnc
// ---------------------------------------------------------------------------

// Targets built from a known foot parameter h and a known offset across the line: the helper
// must give back h, the foot A + h·w and the offset's length.
TYPED_TEST(LineHelperT, PointFootMatchesConstructedGeometry) {
    using T = TypeParam;
    struct Case {
        Vec3<double> A, B, across; // across is perpendicular to B - A
        double h;
    };
    std::vector<Case> const cases = {
        {{0, 0, 0}, {4, 0, 0}, {0, 1, 0}, 1.5},      // beyond B: h above 1, distance from the line
        {{0, 0, 0}, {4, 0, 0}, {0, 0, -2}, -0.25},   // before A
        {{1, 2, 3}, {2, 4, 5}, {2, -1, 0}, 0.4},     // inside, oblique
        {{-3, 1, 0}, {5, 1, 6}, {0, 0, 0}, 0.75},    // on the line
        {{2, 2, 2}, {2, 2, -3}, {1, 1, 0}, 1.0},     // exactly at B
        {{10, -4, 1}, {9, -4, 1.5}, {0, 3, 0}, 0.0}, // exactly at A
    };
    for (Case const& c : cases) {
        Vec3<T> const A(T(c.A.x), T(c.A.y), T(c.A.z));
        Vec3<T> const B(T(c.B.x), T(c.B.y), T(c.B.z));
        Vec3<double> const w = c.B - c.A;
        Vec3<double> const Fd = c.A + w * c.h;
        Vec3<double> const Pd = Fd + c.across;
        Vec3<T> const P(T(Pd.x), T(Pd.y), T(Pd.z));
        T const tol = std::is_same_v<T, double> ? T(1e-12) : T(2e-5);
        std::string const what = "h " + std::to_string(c.h);

        auto cut = MarkedCut<T>(Vec3<T>(0, 0, 0));
        ASSERT_TRUE((IterateLinePntFnc<T, Vec3<T>, BRay<T>>(cut, P, A, B, T(100)))) << what;
        EXPECT_NEAR(cut.t, T(c.h), tol * 10) << what;
        SegPlaneDistFExpectVecNear(cut.pos, Vec3<T>(T(Fd.x), T(Fd.y), T(Fd.z)), tol * 10, what);
        EXPECT_NEAR(cut.dist, T(c.across.Length()), tol * 10) << what;
        // Nothing else is written.
        EXPECT_EQ(cut.side, 1);
        EXPECT_EQ(cut.newPnt, 42);
        EXPECT_EQ(cut.hits, 5);

        SegCutLeg<T> leg;
        leg.Set(Vec3<T>(9, 9, 9), T(3), T(4));
        Vec3<T> const* old = leg.pos.m_obj;
        ASSERT_TRUE((IterateLinePntFnc<T, Vec3<T>, BRay<T>>(leg, P, A, B, T(100)))) << what;
        EXPECT_EQ(leg.t, cut.t);
        EXPECT_EQ(leg.dist, cut.dist);
        ASSERT_NE(leg.pos.m_obj, nullptr);
        EXPECT_NE(leg.pos.m_obj, old); // a new copy
        EXPECT_EQ(*leg.pos.m_obj, cut.pos);
    }
}

TYPED_TEST(LineHelperT, PointFootOfPointLine) {
    using T = TypeParam;
    Vec3<T> const A(1, 2, 3);
    Vec3<T> const P(4, 6, 3);
    auto cut = MarkedCut<T>(Vec3<T>(0, 0, 0));
    ASSERT_TRUE((IterateLinePntFnc<T, Vec3<T>, BRay<T>>(cut, P, A, A, T(5))));
    EXPECT_EQ(cut.t, T(0));
    EXPECT_EQ(cut.pos, A);
    EXPECT_EQ(cut.dist, T(5));
}

TYPED_TEST(LineHelperT, PointFootBeyondMaxDistLeavesRecord) {
    using T = TypeParam;
    Vec3<T> const A(0, 0, 0);
    Vec3<T> const B(4, 0, 0);
    auto cut = MarkedCut<T>(Vec3<T>(1, 2, 3));
    EXPECT_FALSE((IterateLinePntFnc<T, Vec3<T>, BRay<T>>(cut, Vec3<T>(2, 3, 0), A, B, T(2.9))));
    EXPECT_EQ(cut.t, T(-7));
    EXPECT_EQ(cut.pos, Vec3<T>(1, 2, 3));
    EXPECT_EQ(cut.side, 1);
    EXPECT_EQ(cut.dist, T(-9));
    EXPECT_EQ(cut.newPnt, 42);
    EXPECT_EQ(cut.hits, 5);
    // Exactly at maxDist is accepted.
    EXPECT_TRUE((IterateLinePntFnc<T, Vec3<T>, BRay<T>>(cut, Vec3<T>(2, 3, 0), A, B, T(3))));
    // A distance that is not a number is never within maxDist.
    SegCutLeg<T> leg;
    T const nan = std::numeric_limits<T>::quiet_NaN();
    EXPECT_FALSE((IterateLinePntFnc<T, Vec3<T>, BRay<T>>(leg, Vec3<T>(nan, 0, 0), A, B,
                                                         SegPlaneDistFBig<T>)));
    EXPECT_EQ(leg.pos.m_obj, nullptr);
    EXPECT_EQ(leg.t, SegPlaneDistFBig<T>);
}

TEST(LineHelper2D, PointFootInThePlane) {
    Vec2<double> const A(1, 1);
    Vec2<double> const B(3, 1);
    SegCut<double, Vec2<double>> cut;
    cut.pos = Vec2<double>(0, 0);
    ASSERT_TRUE((IterateLinePntFnc<double, Vec2<double>, BRay2<double>>(cut, Vec2<double>(6, -3), A,
                                                                        B, 10.0)));
    EXPECT_DOUBLE_EQ(cut.t, 2.5);
    EXPECT_DOUBLE_EQ(cut.pos.x, 6);
    EXPECT_DOUBLE_EQ(cut.pos.y, 1);
    EXPECT_DOUBLE_EQ(cut.dist, 4);
    EXPECT_FALSE((IterateLinePntFnc<double, Vec2<double>, BRay2<double>>(cut, Vec2<double>(0, 0), A,
                                                                         B, 0.5)));
    EXPECT_DOUBLE_EQ(cut.t, 2.5);
}

// ---- IterateLinePlaneFnc
// -------------------------------------------------------------------------

template <class T>
void ExpectReset(SegCut<T, Vec3<T>> const& cut, Vec3<T> const& pos) {
    EXPECT_EQ(cut.t, SegPlaneDistFBig<T>);
    EXPECT_EQ(cut.side, -1);
    EXPECT_EQ(cut.dist, SegPlaneDistFBig<T>);
    EXPECT_EQ(cut.newPnt, -1);
    EXPECT_EQ(cut.pos, pos);
    EXPECT_EQ(cut.hits, 5);
}

TYPED_TEST(LineHelperT, PlaneCrossingAgainstGeometry) {
    using T = TypeParam;
    T const tol = std::is_same_v<T, double> ? T(1e-12) : T(1e-5);
    struct Case {
        Vec3<double> A, B, o, n;
        double maxDist;
        bool found;
        double t, dist; // expected
    };
    double const s5 = std::sqrt(5.0);
    Vec3<double> const beyondB = Vec3<double>(1, 2, 0) * (1 + 0.5 / s5);
    std::vector<Case> const cases = {
        // Within the segment, unit normal.
        {{0, 0, -1}, {0, 0, 3}, {5, 5, 0}, {0, 0, 1}, 0, true, 0.25, 0},
        // Normal not of unit length and oblique.
        {{0, 0, 0}, {4, 2, 0}, {1, 0, 7}, {3, 0, 0}, 0, true, 0.25, 0},
        // Exactly at B with maxDist 0: ends included.
        {{0, 0, 0}, {2, 0, 0}, {2, 9, 9}, {1, 0, 0}, 0, true, 1, 0},
        // 0.5 beyond B, accepted by maxDist 1: parameter 1 + 0.5 / |w|.
        {{0, 0, 0}, {1, 2, 0}, beyondB, {1, 2, 0}, 1, true, 1 + 0.5 / s5, 0.5},
        // The same refused by maxDist 0.
        {{0, 0, 0}, {1, 2, 0}, beyondB, {1, 2, 0}, 0, false, 0, 0},
        // Before A, within maxDist.
        {{0, 0, 0}, {0, 4, 0}, {0, -1, 0}, {0, -2, 0}, 1.5, true, -0.25, 1},
        // Parallel to the plane.
        {{0, 0, 0}, {3, 4, 0}, {0, 0, 0}, {0, 0, 1}, SegPlaneDistFBig<T>, false, 0, 0},
        // A line of no length counts as parallel.
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 1}, SegPlaneDistFBig<T>, false, 0, 0},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        Case const& c = cases[k];
        auto v = [](Vec3<double> const& d) { return Vec3<T>(T(d.x), T(d.y), T(d.z)); };
        BRay<T> const plane(v(c.o), v(c.n));
        Vec3<T> const start(3, 2, 1);
        auto cut = MarkedCut<T>(start);
        bool const got = IterateLinePlaneFnc<T, Vec3<T>, BRay<T>>(cut, plane, v(c.A), v(c.B),
                                                                  static_cast<T>(c.maxDist));
        ASSERT_EQ(got, c.found) << "case " << k;
        if (!c.found) {
            ExpectReset(cut, start);
            continue;
        }
        EXPECT_NEAR(cut.t, T(c.t), tol) << "case " << k;
        Vec3<double> const X = c.A + (c.B - c.A) * c.t;
        SegPlaneDistFExpectVecNear(cut.pos, v(X), tol * 10, "case " + std::to_string(k));
        // The point lies on the plane.
        EXPECT_NEAR((cut.pos - plane.origin).Dot(plane.direction), T(0), tol * 10);
        EXPECT_NEAR(cut.dist, T(c.dist), tol) << "case " << k;
        EXPECT_EQ(cut.side, 1);
        EXPECT_EQ(cut.newPnt, 42);
        EXPECT_EQ(cut.hits, 5);
    }
}

// ---- IterateSegPlaneFnc
// --------------------------------------------------------------------------

struct RefCross {
    LD t;
    std::array<LD, 3> p;
};

// The dense sampling of BruteCrossings, taken once per curve.
RefSamples CrossSamples(RefCurve const& c) {
    return SampleRef(c, 20000);
}

// The crossings of the reference curve with the plane, by the signed plane measure at the curve's
// dense samples (CrossSamples) and bisection of each sign change.
std::vector<RefCross> BruteCrossings(RefCurve const& c, RefSamples const& samples,
                                     std::array<LD, 3> const& o, std::array<LD, 3> const& n) {
    auto measure = [&](std::array<LD, 3> const& p) {
        return (p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] + (p[2] - o[2]) * n[2];
    };
    auto f = [&](LD t) { return measure(c.Pnt(t)); };
    LD const t0 = samples.t0;
    int const N = samples.n;
    std::vector<RefCross> out;
    LD prevT = t0;
    LD prev = measure(samples.pnt[0]);
    if (prev == 0) out.push_back({t0, samples.pnt[0]});
    for (int i = 1; i <= N; ++i) {
        LD const t = samples.At(i);
        LD const v = measure(samples.pnt[i]);
        if (v == 0) {
            out.push_back({t, samples.pnt[i]});
        } else if (prev != 0 && (prev < 0) != (v < 0)) {
            LD lo = prevT;
            LD hi = t;
            for (int k = 0; k < 200; ++k) {
                LD const m = (lo + hi) / 2;
                if ((f(m) < 0) == (prev < 0))
                    lo = m;
                else
                    hi = m;
            }
            LD const m = (lo + hi) / 2;
            out.push_back({m, c.Pnt(m)});
        }
        prevT = t;
        prev = v;
    }
    return out;
}

template <class T>
class SegPlaneT : public ::testing::Test {};
TYPED_TEST_SUITE(SegPlaneT, RealTypes);

// Every curve of the evaluation table against planes through points of the curve, in both
// curved kinds. The crossing reported is one of the crossings; and, when the nearest to the
// plane's point is alone in its piece (a piece yields one answer), that one. In single
// precision the measures of the crossings differ by rounding only, far above the bound's slack
// of 1e-10, so the shared bound keeps whichever crossing it meets first, and a search may even
// drop its own crossing by rounding: there any crossing is right and a miss is tallied.
TYPED_TEST(SegPlaneT, NearestCrossingOfManyPlanes) {
    using T = TypeParam;
    bool const dbl = std::is_same_v<T, double>;
    T const crossTol = dbl ? T(1e-10) : T(1e-5);
    std::vector<std::array<double, 3>> const normals = {
        {1, 0, 0}, {0, 1, 0}, {0.3, -0.8, 0.52}, {2, 1, -1}, {-0.1, 0.05, 1}};
    int checked = 0;
    int missed = 0;
    for (CurveCase const& cc : CurveCases()) {
        RefCurve const ref = MakeRefT<T>(cc.u, cc.p, cc.Pw());
        RefSamples const samples = CrossSamples(ref);
        std::vector<LD> const ends = PieceEnds(ref);
        ObjectArray<PntPw<T>> const pw = MakePw<T>(cc.Pw());
        BKnot<T> const knot = MakeKnot<T>(cc.u, cc.p);
        NurbsSegment<T> const nseg(pw, knot, -1, e_SegIdTag);
        BSplineSegment<T> const bseg(pw, knot, -1, e_SegIdTag);
        bool const rational = cc.Rational();
        for (double f : {0.13, 0.5, 0.71}) {
            LD const tp = cc.Start() + (cc.End() - cc.Start()) * f;
            auto const op = ref.Pnt(tp);
            for (auto const& nd : normals) {
                // The plane's point: a curve point, moved within the plane so that "nearest to o"
                // is not always the crossing at tp.
                std::array<LD, 3> n = {nd[0], nd[1], nd[2]};
                std::array<LD, 3> o = op;
                o[0] += 0.7L * n[1];
                o[1] -= 0.7L * n[0];
                BRay<T> const plane{Vec3<T>(T(o[0]), T(o[1]), T(o[2])),
                                    Vec3<T>(T(n[0]), T(n[1]), T(n[2]))};
                std::array<LD, 3> const oT = {plane.origin.x, plane.origin.y, plane.origin.z};
                std::array<LD, 3> const nT = {plane.direction.x, plane.direction.y,
                                              plane.direction.z};
                std::vector<RefCross> const cr = BruteCrossings(ref, samples, oT, nT);
                if (cr.empty()) {
                    // Only rounding to float can turn the crossing into a touch.
                    EXPECT_FALSE(dbl) << cc.name;
                    continue;
                }
                RefCross const* want = &cr[0];
                auto d2 = [&](std::array<LD, 3> const& p) {
                    LD s = 0;
                    for (int c = 0; c < 3; ++c) s += (p[c] - oT[c]) * (p[c] - oT[c]);
                    return s;
                };
                for (RefCross const& x : cr)
                    if (d2(x.p) < d2(want->p)) want = &x;
                // Two crossings equally near o would make either answer right.
                bool tie = false;
                for (RefCross const& x : cr)
                    if (&x != want && std::sqrt(d2(x.p)) - std::sqrt(d2(want->p)) < 1e-3L)
                        tie = true;
                auto const measure = [&](std::array<LD, 3> const& p) {
                    return std::fabs((p[0] - oT[0]) * nT[0] + (p[1] - oT[1]) * nT[1] +
                                     (p[2] - oT[2]) * nT[2]);
                };
                bool const sure = dbl && !tie && AloneInPiece(ref, ends, measure, want->t);
                std::string const what = std::string(cc.name) + " f " + std::to_string(f) + " n " +
                                         std::to_string(nd[0]) + "," + std::to_string(nd[1]) + "," +
                                         std::to_string(nd[2]);
                LD const scale = 10;
                T const posTol = dbl ? T(1e-6) : T(2e-3);
                for (int kind = 0; kind < 2; ++kind) {
                    if (kind == 1 && rational) continue; // the B-spline kind has no weights
                    auto cut = MarkedCut<T>(Vec3<T>(0, 0, 0));
                    BaseSegment<T> const& seg =
                        kind == 0 ? static_cast<BaseSegment<T> const&>(nseg) : bseg;
                    bool const got = kind == 0 ? nseg.IteratePlane(cut, plane, crossTol, crossTol)
                                               : IterateSegPlaneFnc<T, BSplineSegment<T>>(
                                                     cut, plane, bseg, crossTol, crossTol);
                    ++checked;
                    if (!got && !dbl) {
                        ++missed;
                        continue;
                    }
                    ASSERT_TRUE(got) << what << " kind " << kind;
                    // On the plane. (The minimiser's early stop on equal values at the quarter
                    // points may leave the foot somewhat farther than the bound.)
                    T const meas = std::abs((cut.pos - plane.origin).Dot(plane.direction) /
                                            plane.direction.Dot(plane.direction));
                    EXPECT_LE(meas, dbl ? T(1e-8) : T(1e-3)) << what;
                    EXPECT_NEAR(cut.dist, meas, dbl ? T(1e-9) : T(1e-4)) << what;
                    // The record's point is the segment's point at its parameter.
                    Vec3<T> at;
                    seg.CalcPnt(at, cut.t);
                    SegPlaneDistFExpectVecNear(at, cut.pos, T(Tol<T>(scale)), what);
                    if (sure) {
                        SegPlaneDistFExpectVecNear(
                            cut.pos, Vec3<T>(T(want->p[0]), T(want->p[1]), T(want->p[2])), posTol,
                            what + " nearest crossing");
                    } else {
                        bool match = false;
                        for (RefCross const& x : cr) {
                            bool near = true;
                            for (int c = 0; c < 3; ++c)
                                near = near && std::abs(cut.pos[c] - T(x.p[c])) <= posTol;
                            match = match || near;
                        }
                        EXPECT_TRUE(match) << what << " t " << cut.t;
                    }
                    EXPECT_EQ(cut.side, 1);
                    EXPECT_EQ(cut.newPnt, 42);
                    EXPECT_EQ(cut.hits, 5);
                }
            }
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_LE(missed * 10, checked);
}

// A segment that crosses the plane in two pieces: the crossing nearer the plane's point wins,
// whichever end that is.
TYPED_TEST(SegPlaneT, TwoCrossingsNearerToPlanePointWins) {
    using T = TypeParam;
    T const tol = std::is_same_v<T, double> ? T(1e-10) : T(1e-5);
    // A parabola-like quadratic over two spans, crossing y = 1 at x = ±1 (symmetric).
    ObjectArray<PntPw<T>> const pw =
        MakePw<T>(MakeHom({{-2, -2, 0}, {-1, 2, 0}, {1, 2, 0}, {2, -2, 0}}, {}));
    NurbsSegment<T> const seg(pw, MakeKnot<T>({0, 0, 0, 0.5, 1, 1, 1}, 2), -1, e_SegIdTag);
    for (double ox : {-5.0, 5.0}) {
        BRay<T> const plane(Vec3<T>(T(ox), T(0.5), T(0)), Vec3<T>(0, 1, 0));
        SegCut<T, Vec3<T>> cut;
        ASSERT_TRUE(seg.IteratePlane(cut, plane, tol, tol));
        EXPECT_NEAR(cut.pos.y, T(0.5), T(10) * tol);
        EXPECT_EQ(cut.pos.x < 0, ox < 0) << ox;
        EXPECT_EQ(cut.t < T(0.5), ox < 0) << ox;
    }
}

TYPED_TEST(SegPlaneT, NoCrossingResetsRecord) {
    using T = TypeParam;
    T const tol = std::is_same_v<T, double> ? T(1e-10) : T(1e-5);
    CurveCase const& cc = CurveCases()[0];
    NurbsSegment<T> const seg(MakePw<T>(cc.Pw()), MakeKnot<T>(cc.u, cc.p), -1, e_SegIdTag);
    BRay<T> const far(Vec3<T>(0, 0, 50), Vec3<T>(0, 0, 1));
    auto cut = MarkedCut<T>(Vec3<T>(1, 2, 3));
    EXPECT_FALSE(seg.IteratePlane(cut, far, tol, tol));
    ExpectReset(cut, Vec3<T>(1, 2, 3));
    // A bound wide enough reaches the plane: the nearest point of the curve to it.
    cut = MarkedCut<T>(Vec3<T>(1, 2, 3));
    EXPECT_TRUE(seg.IteratePlane(cut, far, T(100), T(0)));
    EXPECT_NEAR(cut.dist, T(50) - cut.pos.z, T(1e-3));
    // A segment without pieces (no knot vector) finds nothing either.
    NurbsSegment<T> const empty;
    cut = MarkedCut<T>(Vec3<T>(1, 2, 3));
    EXPECT_FALSE(
        (IterateSegPlaneFnc<T, NurbsSegment<T>>(cut, far, empty, SegPlaneDistFBig<T>, T(0))));
    ExpectReset(cut, Vec3<T>(1, 2, 3));
}

TYPED_TEST(SegPlaneT, FunctorMeasureAndPreference) {
    using T = TypeParam;
    NurbsSegment<T> const seg(Vec3<T>(0, 0, -2), Vec3<T>(0, 0, 2));
    // A normal of length 2: the measure is the distance divided by 2.
    BRay<T> const plane(Vec3<T>(1, 1, 0), Vec3<T>(0, 0, 2));
    T bound = SegPlaneDistFBig<T>;
    SegPlaneDistF<T, NurbsSegment<T>> a(&seg, &plane, &bound);
    SegPlaneDistF<T, NurbsSegment<T>> b(&seg, &plane, &bound);
    EXPECT_EQ(a.t, SegPlaneDistFBig<T>);
    EXPECT_FALSE(a.valid);
    a.Refresh(T(1)); // (0, 0, 2)
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.value, T(1));
    b.Refresh(T(0.25)); // (0, 0, -1)
    EXPECT_EQ(b.value, T(0.5));
    // Nearer to the plane's point wins, not lower measure.
    EXPECT_TRUE(b.IsThisBetter(a));
    EXPECT_FALSE(a.IsThisBetter(b));
    EXPECT_FALSE(a.IsThisBetter(a));
    // The chord from (0,0,-1) to (0,0,2): centre measure 0.25, radius 1.5: the bound drops to
    // their sum.
    EXPECT_TRUE(b.IsInRange(a));
    EXPECT_EQ(bound, T(1.75));
    // A zero normal measures 0 everywhere.
    BRay<T> const flat(Vec3<T>(1, 1, 0), Vec3<T>(0, 0, 0));
    SegPlaneDistF<T, NurbsSegment<T>> z(&seg, &flat, &bound);
    z.Refresh(T(1));
    EXPECT_EQ(z.value, T(0));
}

} // namespace

// Segment analysis: tangent-angle cosines and their derivatives against analytic curves,
// turning-angle searches, inflections, adaptive refinement, control-polygon and joint angles,
// knot values to insert, removal candidates and singular segments.

#include "SegRef.h"
#include "base/IntrArr.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/IterValSegCosAngle.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

template <class T>
class SegAnalysisT : public ::testing::Test {};
TYPED_TEST_SUITE(SegAnalysisT, RealTypes);

namespace {

constexpr double kSegAnalysisPi = 3.14159265358979323846;

template <class T>
bool IsFloat() {
    return sizeof(T) < sizeof(double);
}

template <class T>
Vec3<T> V(double x, double y, double z = 0) {
    return Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
}

using P3 = std::array<double, 3>;

// Clamped uniform knots for n points of degree p on [0, n - p].
std::vector<double> Clamped(int n, int p) {
    std::vector<double> k;
    for (int i = 0; i <= p; ++i) k.push_back(0);
    for (int i = 1; i < n - p; ++i) k.push_back(i);
    for (int i = 0; i <= p; ++i) k.push_back(n - p);
    return k;
}

template <class T>
std::unique_ptr<BaseSegment<T>> Nurbs(std::vector<P3> const& p, std::vector<double> const& w,
                                      int degree, std::vector<double> knots = {}) {
    if (knots.empty()) knots = Clamped(static_cast<int>(p.size()), degree);
    return std::make_unique<NurbsSegment<T>>(MakePw<T>(MakeHom(p, w)), MakeKnot<T>(knots, degree),
                                             -1, e_SegIdTag);
}

template <class T>
std::unique_ptr<BaseSegment<T>> BSpline(std::vector<P3> const& p, int degree) {
    return std::make_unique<BSplineSegment<T>>(
        MakePw<T>(MakeHom(p, {})), MakeKnot<T>(Clamped(static_cast<int>(p.size()), degree), degree),
        -1, e_SegIdTag);
}

// The quarter of the unit circle from (1, 0) to (0, 1), one rational quadratic span on [0, 1].
template <class T>
std::unique_ptr<BaseSegment<T>> SegAnalysisQuarterCircle() {
    return Nurbs<T>({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, std::sqrt(0.5), 1}, 2);
}

// Its exact point in long double, and the polar angle of the point at t.
using LD = long double;
std::array<LD, 3> QuarterPnt(LD t) {
    LD const w1 = std::sqrt(0.5L);
    LD const b0 = (1 - t) * (1 - t), b1 = 2 * t * (1 - t) * w1, b2 = t * t;
    LD const w = b0 + b1 + b2;
    return {(b0 + b1) / w, (b1 + b2) / w, 0};
}
template <class T>
double PolarAngle(BaseSegment<T> const& s, T t) {
    Vec3<T> p;
    s.CalcPnt(p, t);
    return std::atan2(static_cast<double>(p.y), static_cast<double>(p.x));
}

// A cubic Bezier in long double: its first derivative at t.
struct Bezier {
    std::array<std::array<LD, 3>, 4> b;
    std::array<LD, 3> D1(LD t) const {
        std::array<LD, 3> d{};
        for (int k = 0; k < 3; ++k)
            d[k] = 3 * ((1 - t) * (1 - t) * (b[1][k] - b[0][k]) +
                        2 * (1 - t) * t * (b[2][k] - b[1][k]) + t * t * (b[3][k] - b[2][k]));
        return d;
    }
    std::array<LD, 3> D2(LD t) const {
        std::array<LD, 3> d{};
        for (int k = 0; k < 3; ++k)
            d[k] = 6 * ((1 - t) * (b[2][k] - 2 * b[1][k] + b[0][k]) +
                        t * (b[3][k] - 2 * b[2][k] + b[1][k]));
        return d;
    }
};

std::array<LD, 3> UnitL(std::array<LD, 3> v) {
    LD const l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}
LD DotL(std::array<LD, 3> const& a, std::array<LD, 3> const& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The cosine, its first and second derivative by t1, from a function giving the unit tangent,
// by central differences in long double.
std::array<LD, 3> CosRef(std::function<std::array<LD, 3>(LD)> const& unitTan, LD t0, LD t1) {
    auto c = [&](LD t) { return DotL(unitTan(t0), unitTan(t)); };
    LD const h1 = 1e-5L, h2 = 1e-4L;
    return {c(t1), (c(t1 + h1) - c(t1 - h1)) / (2 * h1),
            (c(t1 + h2) - 2 * c(t1) + c(t1 - h2)) / (h2 * h2)};
}

// The turn of a segment between two parameters measured by its tangents.
template <class T>
double Turn(BaseSegment<T> const& s, T a, T b) {
    Vec3<T> u;
    Vec3<T> v;
    s.CalcTan(u, a);
    s.CalcTan(v, b);
    return std::acos(static_cast<double>(Vec3<T>::AngleCos(u, v)));
}

} // namespace

// ---- Cosine of the tangent angle
// ------------------------------------------------------------------

TYPED_TEST(SegAnalysisT, CosAngleMatchesAnalyticCurves) {
    using T = TypeParam;
    double const tolX = IsFloat<T>() ? 2e-5 : 1e-12;
    double const tolY = IsFloat<T>() ? 2e-3 : 1e-7;
    double const tolZ = IsFloat<T>() ? 2e-2 : 1e-4;
    std::vector<P3> const bz = {{0, 0, 0}, {1, 2, 0.5}, {3, -1, 1}, {4, 1, -0.5}};
    Bezier ref;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) ref.b[i][k] = bz[i][k];
    auto bezTan = [&](LD t) { return UnitL(ref.D1(t)); };
    auto circTan = [](LD t) {
        std::array<LD, 3> p = QuarterPnt(t);
        return std::array<LD, 3>{-p[1], p[0], 0}; // the circle's unit tangent
    };
    struct Curve {
        std::unique_ptr<BaseSegment<T>> seg;
        std::function<std::array<LD, 3>(LD)> tan;
    };
    std::vector<Curve> curves;
    curves.push_back({Nurbs<T>(bz, {}, 3), bezTan});
    curves.push_back({BSpline<T>(bz, 3), bezTan});
    curves.push_back({SegAnalysisQuarterCircle<T>(), circTan});
    double const params[][2] = {{0, 0.3}, {0.2, 0.2}, {0.5, 0.9}, {1, 0.1}, {0.7, 0.45}};
    for (size_t c = 0; c < curves.size(); ++c) {
        for (auto const& tt : params) {
            SCOPED_TRACE(::testing::Message()
                         << "curve " << c << " t0 " << tt[0] << " t1 " << tt[1]);
            T const t0 = static_cast<T>(tt[0]), t1 = static_cast<T>(tt[1]);
            std::array<LD, 3> const want = CosRef(curves[c].tan, tt[0], tt[1]);
            Vec3<T> const sentinel = V<T>(7, 8, 9);
            Vec3<T> out = sentinel;
            EXPECT_TRUE(curves[c].seg->CalcCosAngle(out, e_Der0, t0, t1));
            EXPECT_NEAR(out.x, want[0], tolX);
            EXPECT_EQ(out.y, sentinel.y);
            out = sentinel;
            EXPECT_TRUE(curves[c].seg->CalcCosAngle(out, e_Der1, t0, t1));
            EXPECT_NEAR(out.x, want[0], tolX);
            EXPECT_NEAR(out.y, want[1], tolY);
            EXPECT_EQ(out.z, sentinel.z);
            out = sentinel;
            EXPECT_TRUE(curves[c].seg->CalcCosAngle(out, e_Der2, t0, t1));
            EXPECT_NEAR(out.x, want[0], tolX);
            EXPECT_NEAR(out.y, want[1], tolY);
            EXPECT_NEAR(out.z, want[2], tolZ);
            out = sentinel;
            EXPECT_TRUE(curves[c].seg->CalcCosAngle(out, e_DerNone, t0, t1));
            EXPECT_EQ(out, sentinel);
        }
    }
    // A line does not turn.
    LineSegment<T> l(V<T>(0, 0), V<T>(3, 4));
    Vec3<T> out;
    l.CalcCosAngle(out, e_Der2, T(0), T(0.5));
    EXPECT_NEAR(out.x, 1, tolX);
    EXPECT_NEAR(out.y, 0, tolX);
    EXPECT_NEAR(out.z, 0, tolX);
}

TYPED_TEST(SegAnalysisT, NormalisedDerivatives) {
    using T = TypeParam;
    std::unique_ptr<BaseSegment<T>> s =
        Nurbs<T>({{0, 0, 0}, {1, 2, 0.5}, {3, -1, 1}, {4, 1, -0.5}}, {1, 2, 1, 3}, 3);
    StaticArray<Vec3<T>, 3, 3> d3;
    StaticArray<Vec3<T>, 3, 3> n3;
    StaticArray<Vec3<T>, 4, 4> d4;
    StaticArray<Vec3<T>, 4, 4> n4;
    T const t = T(0.4);
    s->CalcDer3(d3, t);
    s->CalcDer3N(n3, t);
    s->CalcDer4(d4, t);
    s->CalcDer4N(n4, t);
    EXPECT_EQ(n3.Length(), 3);
    EXPECT_EQ(n4.Length(), 4);
    EXPECT_EQ(n3[0], d3[0]);
    EXPECT_EQ(n4[0], d4[0]);
    double const tol = IsFloat<T>() ? 1e-5 : 1e-12;
    for (int k = 1; k < 3; ++k) {
        EXPECT_NEAR(n3[k].Length(), 1, tol);
        EXPECT_NEAR(n3[k].Dot(d3[k].Unit()), 1, tol);
    }
    for (int k = 1; k < 4; ++k) {
        EXPECT_NEAR(n4[k].Length(), 1, tol);
        EXPECT_NEAR(n4[k].Dot(d4[k].Unit()), 1, tol);
    }
    // A zero derivative stays zero.
    LineSegment<T> l(V<T>(0, 0), V<T>(3, 4));
    l.CalcDer3N(n3, T(0.5));
    EXPECT_NEAR(n3[1].Length(), 1, tol);
    EXPECT_EQ(n3[2], V<T>(0, 0));
}

// ---- Turning-angle search
// -------------------------------------------------------------------------

TYPED_TEST(SegAnalysisT, IterAngleTOnQuarterCircle) {
    using T = TypeParam;
    std::unique_ptr<BaseSegment<T>> q = SegAnalysisQuarterCircle<T>();
    double const tol = IsFloat<T>() ? 1e-3 : 1e-7;
    for (double angle : {kSegAnalysisPi / 8, kSegAnalysisPi / 4, kSegAnalysisPi / 3, 0.1, 1.5}) {
        SCOPED_TRACE(angle);
        T t = T(-1);
        ASSERT_TRUE(q->IterAngleT(t, static_cast<T>(angle), T(0), T(1)));
        EXPECT_GE(t, T(0));
        EXPECT_LE(t, T(1));
        EXPECT_NEAR(PolarAngle(*q, t), angle, tol);
    }
    // From another start parameter the turn is measured from there.
    T t = T(-1);
    T const a = T(0.25);
    ASSERT_TRUE(q->IterAngleT(t, static_cast<T>(kSegAnalysisPi / 10), a, T(1)));
    EXPECT_NEAR(PolarAngle(*q, t) - PolarAngle(*q, a), kSegAnalysisPi / 10, tol);
    // A turn the piece does not reach: false, t unchanged.
    t = T(-1);
    EXPECT_FALSE(q->IterAngleT(t, T(2), T(0), T(1)));
    EXPECT_EQ(t, T(-1));
    // The functor reports no segment as invalid.
    IterValSegCosAngle<T> none;
    none.Refresh(T(0.5));
    EXPECT_FALSE(none.valid);
    EXPECT_FALSE(none.derValid);
}

// ---- Inflections
// ----------------------------------------------------------------------------------

TYPED_TEST(SegAnalysisT, CubicInflections) {
    using T = TypeParam;
    double const tol = IsFloat<T>() ? 2e-3 : 1e-6;
    // An S curve: one inflection, at 0.5 by symmetry; its tangent at the end is parallel to
    // the start tangent, so the ends may be reported as stationary points as well.
    std::unique_ptr<BaseSegment<T>> s =
        Nurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}}, {}, 3);
    DynamicArray<T> out;
    s->CalcInflex(out, false);
    int inner = 0;
    for (int k = 0; k < out.Length(); ++k) {
        double const v = out[k];
        bool const atEnd = std::abs(v) < tol || std::abs(v - 1) < tol;
        EXPECT_TRUE(atEnd || std::abs(v - 0.5) < tol) << v;
        if (!atEnd) ++inner;
        if (k > 0) {
            EXPECT_LT(out[k - 1], out[k]); // ascending, merged
        }
    }
    EXPECT_EQ(inner, 1);
    // With the ends the list runs from StartT() to EndT().
    DynamicArray<T> ends;
    s->CalcInflex(ends, true);
    ASSERT_GE(ends.Length(), 3);
    EXPECT_EQ(ends[0], T(0));
    EXPECT_EQ(ends[ends.Length() - 1], T(1));

    // A C curve turns one way only: nothing strictly inside.
    std::unique_ptr<BaseSegment<T>> c =
        Nurbs<T>({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {}, 3);
    DynamicArray<T> none;
    c->CalcInflex(none, false);
    for (int k = 0; k < none.Length(); ++k)
        EXPECT_TRUE(std::abs(none[k]) < tol || std::abs(none[k] - 1) < tol) << none[k];

    // Two spans of an S made of a cubic B-spline: the inflection found matches the analytic
    // zero of D1 x D2 (independent evaluation by the reference evaluator).
    std::vector<P3> const pts = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, -2, 0}, {4, -2, 0}};
    std::unique_ptr<BaseSegment<T>> b = BSpline<T>(pts, 3);
    DynamicArray<T> two;
    b->CalcInflex(two, false);
    RefCurve rc;
    for (double u : Clamped(5, 3)) rc.u.push_back(u);
    rc.p = 3;
    rc.pw = MakeHom(pts, {});
    int found = 0;
    for (int k = 0; k < two.Length(); ++k) {
        double const v = two[k];
        if (v < tol || v > 2 - tol) continue;
        auto d = rc.Derivs(static_cast<LD>(v), 2);
        LD const cross = d[1][0] * d[2][1] - d[1][1] * d[2][0];
        LD const scale = std::sqrt(DotL({d[1][0], d[1][1], 0}, {d[1][0], d[1][1], 0})) *
                         std::sqrt(DotL({d[2][0], d[2][1], 0}, {d[2][0], d[2][1], 0}));
        // Either an inflection or a tangent parallel to the start tangent.
        auto s0 = rc.Derivs(0, 1);
        LD const par = d[1][0] * s0[1][1] - d[1][1] * s0[1][0];
        bool const infl =
            std::abs(static_cast<double>(cross / scale)) < (IsFloat<T>() ? 1e-2 : 1e-6);
        bool const parallel = std::abs(static_cast<double>(par)) < (IsFloat<T>() ? 1e-2 : 1e-6);
        EXPECT_TRUE(infl || parallel) << v;
        if (infl) ++found;
    }
    EXPECT_GE(found, 1);
}

TYPED_TEST(SegAnalysisT, QuadraticInflectionsLieOnKnots) {
    using T = TypeParam;
    // Planar control polygons: span j of an open quadratic turns like the polygon at point j+1,
    // so an inflection is reported at knot j (between spans j-1 and j) when the turn sign at
    // point j+1 differs from the last one reported (or from the start's).
    std::vector<std::vector<P3>> const polys = {
        {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}},              // zigzag
        {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1.6, 0}, {4, 0, 0}},          // one way
        {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1, 0}, {4, 2, 0}, {5, 0, 0}}, // one change, then
                                                                              // another
        {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}},                                    // one span
    };
    for (size_t c = 0; c < polys.size(); ++c) {
        SCOPED_TRACE(c);
        auto const& p = polys[c];
        int const n = static_cast<int>(p.size());
        std::vector<double> const knots = Clamped(n, 2);
        std::vector<double> want;
        auto turn = [&](int i) {
            double const ax = p[i][0] - p[i - 1][0], ay = p[i][1] - p[i - 1][1];
            double const bx = p[i + 1][0] - p[i][0], by = p[i + 1][1] - p[i][1];
            return ax * by - ay * bx > 0 ? 1 : -1;
        };
        int ref = turn(1);
        for (int j = 1; j < n - 2; ++j) {
            if (turn(j + 1) != ref) {
                want.push_back(knots[2 + j]);
                ref = turn(j + 1);
            }
        }
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<BaseSegment<T>> s = kind == 0 ? Nurbs<T>(p, {}, 2) : BSpline<T>(p, 2);
            DynamicArray<T> out;
            s->CalcInflex(out, false);
            ASSERT_EQ(out.Length(), static_cast<int>(want.size()));
            for (int k = 0; k < out.Length(); ++k) EXPECT_EQ(out[k], static_cast<T>(want[k]));
            DynamicArray<T> ends;
            s->CalcInflex(ends, true);
            ASSERT_EQ(ends.Length(), static_cast<int>(want.size()) + 2);
            EXPECT_EQ(ends[0], s->StartT());
            EXPECT_EQ(ends[ends.Length() - 1], s->EndT());
        }
    }
}

TYPED_TEST(SegAnalysisT, InflectionsOfOtherDegreesAndShortSegments) {
    using T = TypeParam;
    std::unique_ptr<BaseSegment<T>> d1 =
        Nurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {}, 1);
    DynamicArray<T> out;
    d1->CalcInflex(out, true);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0], d1->StartT());
    EXPECT_EQ(out[1], d1->EndT());
    out.Reset();
    d1->CalcInflex(out, false);
    EXPECT_EQ(out.Length(), 0);
    // Two control points: nothing at all, not even the ends.
    LineSegment<T> l(V<T>(0, 0), V<T>(1, 1));
    l.CalcInflex(out, true);
    EXPECT_EQ(out.Length(), 0);
    std::unique_ptr<BaseSegment<T>> two = Nurbs<T>({{0, 0, 0}, {1, 1, 0}}, {}, 1);
    two->CalcInflex(out, true);
    EXPECT_EQ(out.Length(), 0);
    // The whole list is compacted: what the caller had takes part.
    DynamicArray<T> prior;
    prior.Add(T(0), 4);
    prior.Add(T(3), 4);
    d1->CalcInflex(prior, true); // 0 3 0 3: nothing consecutive repeats
    EXPECT_EQ(prior.Length(), 4);
    DynamicArray<T> merged;
    merged.Add(T(3), 4);
    d1->CalcInflex(merged, true); // 3 0 3: the last repeats the first and goes
    ASSERT_EQ(merged.Length(), 2);
    EXPECT_EQ(merged[0], T(3));
    EXPECT_EQ(merged[1], T(0));
}

// ---- Adaptive refinement
// --------------------------------------------------------------------------

TYPED_TEST(SegAnalysisT, RefineQuarterCircle) {
    using T = TypeParam;
    std::unique_ptr<BaseSegment<T>> q = SegAnalysisQuarterCircle<T>();
    DynamicArray<T> out;
    EXPECT_TRUE(q->CalcRefineInsert(out, T(0.5), T(123)));
    ASSERT_EQ(out.Length(), 3);
    double const tol = IsFloat<T>() ? 1e-3 : 1e-7;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(PolarAngle(*q, out[k]), (k + 1) * kSegAnalysisPi / 8, tol);
    // A limit above the whole turn: nothing, false for an empty list, true with prior content.
    DynamicArray<T> none;
    EXPECT_FALSE(q->CalcRefineInsert(none, T(2), T(0)));
    EXPECT_EQ(none.Length(), 0);
    DynamicArray<T> prior;
    prior.Add(T(5), 1);
    EXPECT_TRUE(q->CalcRefineInsert(prior, T(2), T(0)));
    EXPECT_EQ(prior.Length(), 1);
    // A limit that is not a positive number divides nothing.
    EXPECT_FALSE(q->CalcRefineInsert(none, T(0), T(0)));
    EXPECT_FALSE(q->CalcRefineInsert(none, T(-1), T(0)));
    EXPECT_EQ(none.Length(), 0);
    // A singular segment: false at once, even with prior content.
    std::unique_ptr<BaseSegment<T>> s = Nurbs<T>({{0, 0, 0}, {1, 1, 0}, {0, 0, 0}}, {}, 2);
    for (int i = 0; i < 3; ++i) s->PM(i).m_pnt = 2;
    EXPECT_FALSE(s->CalcRefineInsert(prior, T(0.1), T(0)));
    EXPECT_EQ(prior.Length(), 1);
}

// A quarter circle at a limit that divides its turn exactly is cut into exactly that many
// pieces, not one more, and the refined segment at the same limit needs nothing further.
TYPED_TEST(SegAnalysisT, RefineAtAnExactDivisorOfTheTurn) {
    using T = TypeParam;
    for (int n : {2, 9, 18, 36, 90}) {
        SCOPED_TRACE(n);
        std::unique_ptr<BaseSegment<T>> q = SegAnalysisQuarterCircle<T>();
        T const limit = static_cast<T>(kSegAnalysisPi / 2 / n);
        DynamicArray<T> out;
        EXPECT_TRUE(q->CalcRefineInsert(out, limit, T(0)));
        ASSERT_EQ(out.Length(), n - 1);
        std::sort(out.m_buffer, out.m_buffer + out.Length());
        std::unique_ptr<BaseSegment<T>> r(q->CloneInsertKnot(out));
        ASSERT_TRUE(r);
        DynamicArray<T> again;
        EXPECT_FALSE(r->CalcRefineInsert(again, limit, T(0)));
        EXPECT_EQ(again.Length(), 0);
    }
}

TYPED_TEST(SegAnalysisT, RefinedPiecesTurnWithinLimit) {
    using T = TypeParam;
    double const slack = IsFloat<T>() ? 1e-3 : 1e-6;
    struct Case {
        std::vector<P3> p;
        std::vector<double> w;
        int degree;
        double limit;
    };
    std::vector<Case> const cases = {
        {{{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}}, {}, 3, 0.2},             // S, one span
        {{{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, -2, 0}, {4, -2, 0}}, {}, 3, 0.3}, // S, two spans
        {{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {1, 2, 1, 3, 1}, 2, 0.25},
        {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}}, {}, 2, 0.4},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        std::unique_ptr<BaseSegment<T>> s = Nurbs<T>(cases[c].p, cases[c].w, cases[c].degree);
        DynamicArray<T> out;
        EXPECT_TRUE(s->CalcRefineInsert(out, static_cast<T>(cases[c].limit), T(0)));
        // The pieces between all knots and inserted parameters turn by no more than the limit.
        std::vector<T> cuts;
        for (int k = 0; k < out.Length(); ++k) cuts.push_back(out[k]);
        BKnot<T> const& u = *s->Knot();
        for (int k = 0; k < u.Count(); ++k) cuts.push_back(u[k]);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (size_t k = 1; k < cuts.size(); ++k)
            EXPECT_LE(Turn(*s, cuts[k - 1], cuts[k]), cases[c].limit + slack)
                << cuts[k - 1] << " .. " << cuts[k];
    }
}

// ---- Control-polygon and joint angles
// -------------------------------------------------------------

TYPED_TEST(SegAnalysisT, CpMaxAngle) {
    using T = TypeParam;
    double const tol = IsFloat<T>() ? 1e-5 : 1e-12;
    struct Case {
        std::vector<P3> p;
        int index;
        double angle;
    };
    std::vector<Case> const cases = {
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
         1,
         kSegAnalysisPi / 2}, // equal turns: the first
        {{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 0}}, 1, kSegAnalysisPi / 4},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, -1, 0}}, 2, kSegAnalysisPi / 2},
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 1, kSegAnalysisPi}, // zero leg
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}}, 2, kSegAnalysisPi}, // reversal
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1, 0},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        std::unique_ptr<BaseSegment<T>> s =
            Nurbs<T>(cases[c].p, {}, std::min<int>(2, static_cast<int>(cases[c].p.size()) - 1));
        std::pair<int, T> const r = s->CalcCpMaxAngle();
        EXPECT_EQ(r.first, cases[c].index);
        EXPECT_NEAR(r.second, cases[c].angle, tol);
    }
    LineSegment<T> l(V<T>(0, 0), V<T>(1, 1));
    EXPECT_EQ(l.CalcCpMaxAngle(), (std::pair<int, T>(-1, T(0))));
    // A closed segment turns at each of its distinct points, the first included, and never
    // against an overlap copy of its own point.
    for (int degree : {1, 2, 3}) {
        SCOPED_TRACE(degree);
        DynamicArray<Vec3<T>> pts;
        pts.Add(V<T>(0, 0), 4);
        pts.Add(V<T>(2, 0), 4);
        pts.Add(V<T>(2, 1), 4);
        pts.Add(V<T>(0, 1), 4);
        NurbsSegment<T> sq(pts, nullptr, static_cast<e_p>(degree), true);
        ASSERT_TRUE(sq.m_closed);
        std::pair<int, T> const r = sq.CalcCpMaxAngle();
        EXPECT_EQ(r.first, 1);
        EXPECT_NEAR(r.second, kSegAnalysisPi / 2, tol);
        // A sharper corner at the first point is found there (index TpCount(), its overlap).
        pts[0] = V<T>(1, -3);
        NurbsSegment<T> sharp(pts, nullptr, static_cast<e_p>(degree), true);
        std::pair<int, T> const s = sharp.CalcCpMaxAngle();
        EXPECT_EQ(s.first, 4);
        Vec3<T> const a = (pts[0] - pts[3]).Unit(), b = (pts[1] - pts[0]).Unit();
        EXPECT_NEAR(s.second, std::acos(static_cast<double>(a.Dot(b))), 1e3 * tol);
    }
}

TYPED_TEST(SegAnalysisT, ConnectAngle) {
    using T = TypeParam;
    double const tol = IsFloat<T>() ? 1e-3 : 1e-7;
    LineSegment<T> a(V<T>(0, 0), V<T>(1, 0));
    struct Case {
        Vec3<T> from, to;
        double angle;
    };
    Case const cases[] = {
        {V<T>(1, 0), V<T>(2, 0), 0},
        {V<T>(1, 0), V<T>(1, 1), kSegAnalysisPi / 2},
        {V<T>(1, 0), V<T>(0, 0), kSegAnalysisPi},
        {V<T>(1, 0), V<T>(2, 1), kSegAnalysisPi / 4},
        {V<T>(1, 0), V<T>(1, 0), kSegAnalysisPi}, // a zero tangent counts as a reversal
    };
    for (Case const& c : cases) {
        LineSegment<T> b(c.from, c.to);
        EXPECT_NEAR(BaseSegment<T>::CalcConnectAngle(a, b), c.angle, tol);
    }
    // Curved pieces: the quarter circle ends going in -x; a line on from there goes straight on.
    std::unique_ptr<BaseSegment<T>> q = SegAnalysisQuarterCircle<T>();
    LineSegment<T> on(V<T>(0, 1), V<T>(-1, 1));
    EXPECT_NEAR(BaseSegment<T>::CalcConnectAngle(*q, on), 0, tol);
    EXPECT_NEAR(BaseSegment<T>::CalcConnectAngle(on, *q), kSegAnalysisPi / 2, tol);
}

// ---- Knots
// ----------------------------------------------------------------------------------------

TYPED_TEST(SegAnalysisT, KnotInsertValues) {
    using T = TypeParam;
    std::unique_ptr<BaseSegment<T>> s = Nurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}, 2);
    DynamicArray<T> vals;
    for (T v : {T(9), T(0.7), T(0.2), T(0.5), T(9)}) vals.Add(v, 8);
    Interval const iv{1, 3};
    IntrArr<T, DynamicArray<T>> const view{vals, iv};
    DynamicArray<T> out;
    out.Add(T(42), 1);
    DynamicArray<T>& r = s->CalcKnotInsert(out, view, false);
    EXPECT_EQ(&r, &out);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[0], T(0.2));
    EXPECT_EQ(out[1], T(0.5));
    EXPECT_EQ(out[2], T(0.7));
    s->CalcKnotInsert(out, view, true);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_NEAR(out[0], 0.3, 1e-6);
    EXPECT_NEAR(out[1], 0.5, 1e-6);
    EXPECT_NEAR(out[2], 0.8, 1e-6);
    // Over [0, 2] the reversed value of u is 2 - u.
    std::unique_ptr<BaseSegment<T>> w =
        Nurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {}, 2);
    w->CalcKnotInsert(out, view, true);
    EXPECT_NEAR(out[0], 1.3, 1e-6);
    EXPECT_NEAR(out[2], 1.8, 1e-6);
    // A view reaching past its array gives nothing.
    Interval const bad{3, 4};
    IntrArr<T, DynamicArray<T>> const over{vals, bad};
    s->CalcKnotInsert(out, over, false);
    EXPECT_EQ(out.Length(), 0);
}

TYPED_TEST(SegAnalysisT, KnotErrOfMovedPoint) {
    using T = TypeParam;
    // Uniform cubic: the basis function of point 4 is 1/6, 2/3, 1/6 at knots 5, 6, 7.
    std::vector<P3> p;
    for (int i = 0; i < 8; ++i) p.push_back({double(i), double(i % 2), 0});
    std::unique_ptr<BaseSegment<T>> a = Nurbs<T>(p, {}, 3);
    p[4][2] = 1;
    std::unique_ptr<BaseSegment<T>> b = Nurbs<T>(p, {}, 3);
    double const tol = IsFloat<T>() ? 1e-6 : 1e-12;
    EXPECT_NEAR(a->CalcKnotErr(*b, 6), 2.0 / 3, tol);
    EXPECT_NEAR(a->CalcKnotErr(*b, 5), 2.0 / 3, tol);
    EXPECT_NEAR(a->CalcKnotErr(*b, 4), 1.0 / 6, tol);
    EXPECT_NEAR(a->CalcKnotErr(*b, 3), 0, tol);
    LineSegment<T> l(V<T>(0, 0), V<T>(1, 1));
    EXPECT_EQ(a->CalcKnotErr(l, 6), T(0));
}

TYPED_TEST(SegAnalysisT, RemoveCandidates) {
    using T = TypeParam;
    std::vector<P3> p;
    for (int i = 0; i < 8; ++i) p.push_back({double(i), double(i % 2), 0});
    std::unique_ptr<BaseSegment<T>> a = Nurbs<T>(p, {}, 3); // 12 knots
    DynamicArray<int> out;
    out.Add(-7, 1);
    a->CalcMaxRemoveKnotI(out);
    ASSERT_EQ(out.Length(), 5);
    EXPECT_EQ(out[0], -7);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[1 + k], 4 + k);
    // Closed: from the degree on.
    DynamicArray<Vec3<T>> pts;
    for (int i = 0; i < 5; ++i) pts.Add(V<T>(std::cos(i), std::sin(i)), 8);
    NurbsSegment<T> c(pts, nullptr, e_p3, true);
    ASSERT_TRUE(c.m_closed);
    DynamicArray<int> co;
    c.CalcMaxRemoveKnotI(co);
    int const L = c.Knot()->Count();
    ASSERT_EQ(co.Length(), L - 3 - 2 - 3 + 1);
    EXPECT_EQ(co[0], 3);
    EXPECT_EQ(co[co.Length() - 1], L - 5);
    LineSegment<T> l(V<T>(0, 0), V<T>(1, 1));
    DynamicArray<int> lo;
    l.CalcMaxRemoveKnotI(lo);
    EXPECT_EQ(lo.Length(), 0);
}

TYPED_TEST(SegAnalysisT, KnotRemovablePnt) {
    using T = TypeParam;
    DynamicArray<f_RemPnt> flags;
    for (int k = 0; k < 6; ++k) flags.Add(f_RemPntNone, 8);
    flags[0] = f_RemPntKeep;
    flags[2] = f_RemPntRemoved;
    flags[3] = static_cast<f_RemPnt>(f_RemPntKeep | f_RemPntRemoved);
    std::unique_ptr<BaseSegment<T>> s = Nurbs<T>({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}, 2);
    struct Case {
        int first, middle, last;
        bool removable;
    };
    Case const cases[] = {
        {0, 1, 0, true},  // only the middle point counts on an open segment
        {1, 0, 1, false}, // flagged 2
        {1, 2, 1, true},  // flagged 1 only
        {1, 3, 1, false}, // 2 among other bits
        {1, -1, 1, true}, // no stored point
        {1, 99, 1, true}, // outside the flags
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.middle);
        s->PM(0).m_pnt = c.first;
        s->PM(1).m_pnt = c.middle;
        s->PM(2).m_pnt = c.last;
        EXPECT_EQ(s->IsKnotRemovablePnt(flags), c.removable);
    }
    // Two points: nothing to examine.
    LineSegment<T> l(V<T>(0, 0), V<T>(1, 1), 0, 0, -1);
    EXPECT_TRUE(l.IsKnotRemovablePnt(flags));
    // Closed: every distinct point, the first included.
    DynamicArray<Vec3<T>> pts;
    for (int i = 0; i < 4; ++i) pts.Add(V<T>(std::cos(i), std::sin(i)), 8);
    NurbsSegment<T> c(pts, nullptr, e_p2, true);
    for (int i = 0; i < c.Count(); ++i) c.PM(i).m_pnt = 1;
    EXPECT_TRUE(c.IsKnotRemovablePnt(flags));
    c.PM(0).m_pnt = 0;
    EXPECT_FALSE(c.IsKnotRemovablePnt(flags));
}

TYPED_TEST(SegAnalysisT, SingularPnt) {
    using T = TypeParam;
    struct Case {
        std::vector<std::array<int, 2>> refs; // index, state
        bool singular;
    };
    std::vector<Case> const cases = {
        {{{-1, -1}, {-1, -1}}, false}, // equal positions, no stored point
        {{{3, -1}, {3, -1}}, true},
        {{{3, -1}, {3, 0}}, false}, // another state
        {{{3, 0}, {3, 0}, {3, 0}}, true},
        {{{3, 0}, {3, 0}, {4, 0}}, false},
        {{{-1, -1}, {3, -1}, {3, -1}}, false},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        std::vector<P3> p(cases[c].refs.size(), P3{1, 1, 1});
        std::unique_ptr<BaseSegment<T>> s = Nurbs<T>(p, {}, static_cast<int>(p.size()) - 1);
        for (size_t i = 0; i < p.size(); ++i) {
            s->PM(static_cast<int>(i)).m_pnt = cases[c].refs[i][0];
            s->PM(static_cast<int>(i)).m_refresh = cases[c].refs[i][1];
        }
        EXPECT_EQ(s->IsSingularPnt(), cases[c].singular);
    }
    LineSegment<T> l(V<T>(0, 0), V<T>(0, 0));
    EXPECT_FALSE(l.IsSingularPnt());
    NurbsSegment<T> empty;
    EXPECT_TRUE(empty.IsSingularPnt());
}

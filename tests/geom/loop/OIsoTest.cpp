// Offset samples: the sample evaluation (normal, tangent, validity), interpolation between
// samples, the middle parameter and the bisection of validity changes, the trim-part count, the
// iso offset that moves control points, and the transfer onto target points. Results are
// checked against the segments' own point evaluation and against closed forms (circles).

#include "geom/loop/OIso.h"
#include "base/DynamicGrid.h"
#include "base/VectorArray.h"
#include "geom/curve/SegCut.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace {

template <class T>
using V3 = Vec3<T>;

template <class T>
T Tol() {
    return std::is_same_v<T, float> ? T(2e-4) : T(1e-9);
}

// The anticlockwise arc of radius r about c from angle a0 to a1 (less than a half turn).
template <class T>
std::unique_ptr<NurbsSegment<T>> Arc(V3<T> c, T r, double a0, double a1) {
    double const m = (a0 + a1) / 2;
    double const h = (a1 - a0) / 2;
    V3<T> const S = c + V3<T>(T(r * std::cos(a0)), T(r * std::sin(a0)), T(0));
    V3<T> const E = c + V3<T>(T(r * std::cos(a1)), T(r * std::sin(a1)), T(0));
    V3<T> const C =
        c + V3<T>(T(r / std::cos(h) * std::cos(m)), T(r / std::cos(h) * std::sin(m)), T(0));
    auto s = std::make_unique<NurbsSegment<T>>();
    EXPECT_TRUE(s->AllocArc(S, C, E, -1, -1, -1));
    return s;
}

// A spline of the given degree through free control points.
template <class T>
std::unique_ptr<NurbsSegment<T>> Spline(std::vector<V3<T>> const& pts, e_p p, bool closed) {
    DynamicArray<V3<T>> a;
    for (auto const& q : pts) a.Add(q, 8);
    return std::make_unique<NurbsSegment<T>>(a, nullptr, p, closed);
}

template <class T>
std::vector<V3<T>> Wave() {
    return {V3<T>(0, 0, 0),    V3<T>(1, 1, 0), V3<T>(2, 1.5f, 0),
            V3<T>(3, 0.5f, 0), V3<T>(4, 0, 0), V3<T>(5, 0.8f, 0)};
}

template <class T>
std::vector<V3<T>> Ring() {
    return {V3<T>(2, 0, 0),  V3<T>(1.2f, 1.6f, 0), V3<T>(-1, 1.8f, 0),
            V3<T>(-2, 0, 0), V3<T>(-1, -1.7f, 0),  V3<T>(1.1f, -1.5f, 0)};
}

// Samples of a segment, one per distinct control point at its Greville parameter.
template <class T>
DynamicArray<OIso<T>> Samples(BaseSegment<T> const& s, std::vector<T> const& d) {
    DynamicArray<OIso<T>> a;
    int const n = s.TpCount();
    OIso<T>::AddIsoEmpty(a, n);
    for (int j = 0; j < n; ++j) {
        a[j].dist = d[static_cast<size_t>(j) % d.size()];
        a[j].isoT = s.CalcValidT(s.FastIsoT(j));
        a[j].AllocVnTan(s);
    }
    return a;
}

template <class T>
V3<T> OIsoPnt(BaseSegment<T> const& s, T t) {
    V3<T> p;
    s.CalcPnt(p, t);
    return p;
}

template <class T>
class OIsoTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(OIsoTest, Reals);

// ---- One sample ---------------------------------------------------------------------------

TYPED_TEST(OIsoTest, LineSampleHasLeftNormalAndIsAlwaysValid) {
    using T = TypeParam;
    LineSegment<T> line(V3<T>(1, 1, 0), V3<T>(1, 4, 0)); // running +Y: left is -X
    for (T d : {T(-50), T(0), T(3), T(1e6)}) {
        OIso<T> s;
        s.dist = d;
        s.isoT = T(0.25);
        s.AllocVnTan(line);
        EXPECT_NEAR(s.offsetRay.origin.y, T(1.75), Tol<T>());
        EXPECT_NEAR(s.offsetRay.direction.x, T(-1), Tol<T>());
        EXPECT_NEAR(s.offsetRay.direction.y, T(0), Tol<T>());
        EXPECT_NEAR(s.tangent.y, T(1), Tol<T>());
        EXPECT_TRUE(s.valid) << d;
        EXPECT_NEAR(s.OffsetPnt().x, T(1) - d, Tol<T>() * (1 + std::abs(d)));
    }
}

TYPED_TEST(OIsoTest, ArcSampleIsInvalidInwardBeyondTheRadius) {
    using T = TypeParam;
    auto arc = Arc<T>(V3<T>(0, 0, 0), T(2), 0.0, std::numbers::pi / 2); // anticlockwise
    struct Case {
        T d;
        bool valid;
    };
    for (Case c : {Case{T(0), true}, Case{T(1.5), true}, Case{T(1.99), true}, Case{T(2.5), false},
                   Case{T(40), false}, Case{T(-3), true}}) {
        OIso<T> s;
        s.dist = c.d;
        s.isoT = T(0.5);
        T const angle = s.AllocVnTan(*arc);
        EXPECT_EQ(s.valid, c.valid) << c.d;
        if (c.valid)
            EXPECT_LT(angle, T(0.001));
        else
            EXPECT_NEAR(angle, T(std::numbers::pi), T(1e-3));
        // The left normal of an anticlockwise arc points to its centre.
        V3<T> const toCentre = (V3<T>(0, 0, 0) - s.offsetRay.origin).Unit();
        EXPECT_NEAR(s.offsetRay.direction.Dot(toCentre), T(1), Tol<T>());
        EXPECT_NEAR(s.offsetRay.origin.Length(), T(2), Tol<T>() * 4);
    }
}

TYPED_TEST(OIsoTest, ZeroTangentGivesNoDirectionAndAValidSample) {
    using T = TypeParam;
    // The first two control points coincide: the derivative at the start is zero.
    auto s =
        Spline<T>({V3<T>(0, 0, 0), V3<T>(0, 0, 0), V3<T>(1, 1, 0), V3<T>(2, 0, 0)}, e_p3, false);
    OIso<T> o;
    o.dist = T(5);
    o.isoT = s->StartT();
    EXPECT_EQ(o.AllocVnTan(*s), T(-1));
    EXPECT_TRUE(o.valid);
    EXPECT_EQ(o.offsetRay.direction.Length(), T(0));
}

TYPED_TEST(OIsoTest, ZeroTangentLimitDependsOnTheRealType) {
    using T = TypeParam;
    // First derivative at the start: 3 * (P1 - P0) = 3e-7 in the plane. That is a tangent for
    // double (above 1e-10) and none for float (at or below 1e-5).
    auto s = Spline<T>({V3<T>(0, 0, 0), V3<T>(T(1e-7), 0, 0), V3<T>(1, 1, 0), V3<T>(2, 0, 0)}, e_p3,
                       false);
    OIso<T> o;
    o.dist = T(0.1);
    o.isoT = s->StartT();
    o.AllocVnTan(*s);
    if constexpr (std::is_same_v<T, float>) {
        EXPECT_EQ(o.offsetRay.direction.Length(), T(0));
        EXPECT_TRUE(o.valid);
    } else {
        EXPECT_NEAR(o.offsetRay.direction.y, T(1), 1e-9);
    }
}

// ---- Interpolation, middle parameter, bisection --------------------------------------------

TYPED_TEST(OIsoTest, CalcOIsoInterpolatesWithinThePair) {
    using T = TypeParam;
    auto s = Spline<T>(Wave<T>(), e_p3, false);
    OIso<T> a, b, out;
    a.isoT = T(0.2);
    a.dist = T(1);
    b.isoT = T(0.6);
    b.dist = T(3);
    ASSERT_TRUE(OIso<T>::CalcOIso(out, T(0.3), *s, a, b, *s->Knot()));
    EXPECT_NEAR(out.dist, T(1.5), Tol<T>());
    EXPECT_EQ(out.isoT, T(0.3));
    V3<T> const p = OIsoPnt(*s, T(0.3));
    EXPECT_NEAR(out.offsetRay.origin.Dist(p), T(0), Tol<T>());
    ASSERT_TRUE(OIso<T>::CalcOIso(out, T(0.6), *s, a, b, *s->Knot()));
    EXPECT_NEAR(out.dist, T(3), Tol<T>());
    OIso<T> const keep = out;
    EXPECT_FALSE(OIso<T>::CalcOIso(out, T(0.61), *s, a, b, *s->Knot()));
    EXPECT_FALSE(OIso<T>::CalcOIso(out, T(0.1), *s, a, b, *s->Knot()));
    EXPECT_EQ(out.dist, keep.dist); // unchanged on failure
}

TYPED_TEST(OIsoTest, CalcOIsoAcrossTheClosingPoint) {
    using T = TypeParam;
    auto s = Spline<T>(Ring<T>(), e_p3, true);
    ASSERT_TRUE(s->m_closed);
    T const t0 = s->StartT(), t1 = s->EndT(), P = t1 - t0;
    OIso<T> a, b, out;
    a.isoT = t0 + T(0.9) * P;
    a.dist = T(2);
    b.isoT = t0 + T(0.1) * P;
    b.dist = T(4);
    ASSERT_TRUE(OIso<T>::CalcOIso(out, a.isoT, *s, a, b, *s->Knot()));
    EXPECT_NEAR(out.dist, T(2), Tol<T>());
    ASSERT_TRUE(OIso<T>::CalcOIso(out, b.isoT, *s, a, b, *s->Knot()));
    EXPECT_NEAR(out.dist, T(4), Tol<T>());
    ASSERT_TRUE(OIso<T>::CalcOIso(out, t1, *s, a, b, *s->Knot())); // halfway round
    EXPECT_NEAR(out.dist, T(3), T(10) * Tol<T>());
    ASSERT_TRUE(OIso<T>::CalcOIso(out, t0 + T(0.05) * P, *s, a, b, *s->Knot()));
    EXPECT_NEAR(out.dist, T(3.5), T(10) * Tol<T>());
    EXPECT_FALSE(OIso<T>::CalcOIso(out, t0 + T(0.5) * P, *s, a, b, *s->Knot()));
}

TYPED_TEST(OIsoTest, CalcMidT) {
    using T = TypeParam;
    auto open = Spline<T>(Wave<T>(), e_p3, false);
    OIso<T> a, b;
    T m = T(-1);
    a.isoT = T(0.2);
    b.isoT = T(0.4);
    EXPECT_TRUE(OIso<T>::CalcMidT(m, a, b, *open));
    EXPECT_NEAR(m, T(0.3), Tol<T>());

    auto closed = Spline<T>(Ring<T>(), e_p3, true);
    T const t0 = closed->StartT(), t1 = closed->EndT(), P = t1 - t0;
    a.isoT = t0 + T(0.9) * P;
    b.isoT = t0 + T(0.1) * P;
    EXPECT_TRUE(OIso<T>::CalcMidT(m, a, b, *closed));
    EXPECT_NEAR(m, t1, Tol<T>() * 10);

    // A bracket narrower than 1e-10 (or, in float, one whose middle rounds onto an end).
    a.isoT = T(0.5);
    b.isoT = std::nextafter(T(0.5), T(1));
    EXPECT_FALSE(OIso<T>::CalcMidT(m, a, b, *open));
    if constexpr (std::is_same_v<T, double>) {
        b.isoT = T(0.5) + T(1e-11);
        EXPECT_FALSE(OIso<T>::CalcMidT(m, a, b, *open));
        b.isoT = T(0.5) + T(1e-9);
        EXPECT_TRUE(OIso<T>::CalcMidT(m, a, b, *open));
    }
}

// On an arc of radius r with the distance running linearly from da to db by parameter, the
// validity changes exactly where the distance reaches r.
TYPED_TEST(OIsoTest, IterSegCutFindsTheValidityChange) {
    using T = TypeParam;
    auto arc = Arc<T>(V3<T>(0, 0, 0), T(1), 0.0, 2.0);
    T const ta = T(0.1), tb = T(0.8), da = T(0.5), db = T(1.5);
    T const tStar = ta + (T(1) - da) / (db - da) * (tb - ta);
    OIso<T> a, b;
    a.isoT = ta;
    a.dist = da;
    a.AllocVnTan(*arc);
    b.isoT = tb;
    b.dist = db;
    b.AllocVnTan(*arc);
    ASSERT_TRUE(a.valid);
    ASSERT_FALSE(b.valid);
    T const tol = std::is_same_v<T, float> ? T(1e-5) : T(1e-9);

    SegCut<T, Vec2<T>> cut;
    cut.newPnt = 7;
    ASSERT_TRUE(OIso<T>::IterSegCut(cut, a, b, *arc));
    EXPECT_EQ(cut.side, 1); // a valid stretch ends here
    EXPECT_LE(cut.t, tStar + tol);
    EXPECT_NEAR(cut.t, tStar, tol);
    EXPECT_EQ(cut.dist, T(0));
    EXPECT_EQ(cut.newPnt, 7); // left as the caller set it
    OIso<T> at;
    ASSERT_TRUE(OIso<T>::CalcOIso(at, cut.t, *arc, a, b, *arc->Knot()));
    EXPECT_TRUE(at.valid);

    // From invalid to valid: the distances the other way round.
    OIso<T> c = a, e = b;
    c.dist = db;
    c.AllocVnTan(*arc);
    e.dist = da;
    e.AllocVnTan(*arc);
    SegCut<T, Vec2<T>> back;
    ASSERT_TRUE(OIso<T>::IterSegCut(back, c, e, *arc));
    EXPECT_EQ(back.side, 0); // a valid stretch starts here
    EXPECT_GE(back.t, tStar - tol);
    EXPECT_NEAR(back.t, tStar, tol);

    SegCut<T, Vec2<T>> none;
    EXPECT_FALSE(OIso<T>::IterSegCut(none, a, a, *arc));
    EXPECT_EQ(none.t, std::numeric_limits<T>::max());
}

TYPED_TEST(OIsoTest, IterSegCutOnANarrowPairReturnsAtOnce) {
    using T = TypeParam;
    auto arc = Arc<T>(V3<T>(0, 0, 0), T(1), 0.0, 2.0);
    OIso<T> a, b;
    a.isoT = T(0.5);
    a.dist = T(3); // invalid
    a.AllocVnTan(*arc);
    b.isoT = std::nextafter(T(0.5), T(1));
    b.dist = T(0.5); // valid
    b.AllocVnTan(*arc);
    SegCut<T, Vec2<T>> cut;
    ASSERT_TRUE(OIso<T>::IterSegCut(cut, a, b, *arc));
    EXPECT_EQ(cut.t, b.isoT);
    EXPECT_EQ(cut.side, 0);
}

TYPED_TEST(OIsoTest, IterSegCutAcrossTheClosingPoint) {
    using T = TypeParam;
    // A closed curve; samples before and after its closing point, the later one invalid.
    auto s = Spline<T>(Ring<T>(), e_p3, true);
    T const t0 = s->StartT(), t1 = s->EndT(), P = t1 - t0;
    OIso<T> a, b;
    a.isoT = t0 + T(0.9) * P;
    a.dist = T(0);
    a.AllocVnTan(*s);
    b.isoT = t0 + T(0.1) * P;
    b.dist = T(60); // far beyond any curvature radius inward
    b.AllocVnTan(*s);
    ASSERT_TRUE(a.valid);
    ASSERT_FALSE(b.valid);
    SegCut<T, Vec2<T>> cut;
    ASSERT_TRUE(OIso<T>::IterSegCut(cut, a, b, *s));
    EXPECT_EQ(cut.side, 1);
    // The cut lies on the wrapped bracket and its sample is valid.
    bool const inBracket = cut.t >= a.isoT || cut.t <= b.isoT;
    EXPECT_TRUE(inBracket) << cut.t;
    OIso<T> at;
    ASSERT_TRUE(OIso<T>::CalcOIso(at, cut.t, *s, a, b, *s->Knot()));
    EXPECT_TRUE(at.valid);
}

// ---- Trim parts ------------------------------------------------------------------------------

TYPED_TEST(OIsoTest, CalcTrimPartsCount) {
    using T = TypeParam;
    struct Case {
        std::vector<int> flags;
        bool closed;
        int parts;
    };
    std::vector<Case> const cases = {
        {{1, 0, 1}, false, 2},   {{1, 0, 1}, true, 2},           {{1, 0, 0}, true, 2},
        {{0, 1}, false, 1},      {{1, 1, 0, 0, 1, 1}, false, 2}, {{1, 1, 0, 0, 1, 1}, true, 2},
        {{1, 1, 1}, false, 0},   {{0, 0, 0}, true, 0},           {{}, false, 0},
        {{1, 0, 1, 0}, true, 4}, {{0, 1, 0, 1, 0}, false, 2},
    };
    for (Case const& c : cases) {
        DynamicArray<OIso<T>> a;
        OIso<T>::AddIsoEmpty(a, static_cast<int>(c.flags.size()));
        for (size_t j = 0; j < c.flags.size(); ++j) a[static_cast<int>(j)].valid = c.flags[j] != 0;
        EXPECT_EQ(OIso<T>::CalcTrimPartsCount(a, c.closed), c.parts);
        // The same through a view of a run inside a larger array.
        DynamicArray<OIso<T>> big;
        OIso<T>::AddIsoEmpty(big, 2);
        for (int j = 0; j < a.Length(); ++j) OIso<T>::AddIso(big, a[j], 4);
        Interval const run{2, a.Length()};
        typename OIso<T>::IsoView const view{big, run};
        EXPECT_EQ(OIso<T>::CalcTrimPartsCount(view, c.closed), c.parts);
    }
}

TYPED_TEST(OIsoTest, AdjustDistTable) {
    using T = TypeParam;
    std::vector<T> const d0 = {T(2), T(-1), T(0), T(3)};
    struct Case {
        e_OIso adj;
        std::vector<T> out;
    };
    std::vector<Case> const cases = {
        {e_OIsoKeep, {2, -1, 0, 3}},
        {e_OIsoNeg, {-2, 1, 0, -3}},
        {e_OIsoRev, {3, 0, -1, 2}},
        {e_OIsoRevNeg, {-3, 0, 1, -2}},
        {e_OIsoAbs, {2, 1, 0, 3}},
        {e_OIsoNegAbs, {-2, -1, 0, -3}},
        {e_OIsoNoPos, {0, -1, 0, 0}},
        {e_OIsoNoPosNeg, {0, 1, 0, 0}},
        {e_OIsoNoNeg, {2, 0, 0, 3}},
        {e_OIsoNoNegNeg, {-2, 0, 0, -3}},
        {static_cast<e_OIso>(42), {2, -1, 0, 3}},
    };
    for (Case const& c : cases) {
        DynamicArray<OIso<T>> a;
        OIso<T>::AddIsoEmpty(a, 6);
        for (int j = 0; j < 6; ++j) a[j].dist = T(100 + j);
        for (int j = 0; j < 4; ++j) a[1 + j].dist = d0[static_cast<size_t>(j)];
        OIso<T>::AdjustDist(a, 1, 4, c.adj);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(a[1 + j].dist, c.out[static_cast<size_t>(j)]) << int(c.adj) << " " << j;
            EXPECT_FALSE(std::signbit(a[1 + j].dist) && a[1 + j].dist == T(0));
        }
        EXPECT_EQ(a[0].dist, T(100)); // outside the run: untouched
        EXPECT_EQ(a[5].dist, T(105));
    }
    DynamicArray<OIso<T>> a;
    OIso<T>::AddIsoEmpty(a, 2);
    a[0].dist = T(1);
    OIso<T>::AdjustDist(a, 1, 4, e_OIsoNeg); // a run beyond the array: nothing
    EXPECT_EQ(a[0].dist, T(1));
}

// ---- Iso offset ------------------------------------------------------------------------------

// Along each sample's direction the offset moved the curve point at the sample's parameter by
// the sample's distance.
template <class T>
void ExpectIsoOffset(BaseSegment<T> const& src, BaseSegment<T> const& off,
                     DynamicArray<OIso<T>> const& s, T tol) {
    for (int j = 0; j < s.Length(); ++j) {
        V3<T> const moved = OIsoPnt(off, s[j].isoT) - OIsoPnt(src, s[j].isoT);
        EXPECT_NEAR(moved.Dot(s[j].offsetRay.direction), s[j].dist, tol) << j;
    }
}

TYPED_TEST(OIsoTest, OffsetSegIsoMeetsEverySampleDistance) {
    using T = TypeParam;
    struct Case {
        bool closed;
        e_p p;
        std::vector<T> d;
        bool rational; // the NURBS kind, else the B-spline kind
    };
    std::vector<Case> const cases = {
        {false, e_p3, {T(0.2)}, true},
        {false, e_p3, {T(0.1), T(-0.2), T(0.3), T(0.05), T(0), T(-0.1)}, true},
        {false, e_p2, {T(-0.25)}, true},
        {true, e_p3, {T(0.3)}, true},
        {true, e_p2, {T(-0.4), T(0.2), T(0.1)}, true},
        {false, e_p3, {T(0.1), T(-0.2), T(0.3)}, false},
        {true, e_p3, {T(-0.2), T(0.1)}, false},
    };
    for (Case const& c : cases) {
        std::unique_ptr<BaseSegment<T>> src;
        if (c.rational) {
            src = Spline<T>(c.closed ? Ring<T>() : Wave<T>(), c.p, c.closed);
        } else {
            DynamicArray<V3<T>> pts;
            for (auto const& q : c.closed ? Ring<T>() : Wave<T>()) pts.Add(q, 8);
            src = std::make_unique<BSplineSegment<T>>(pts, c.p, c.closed);
            ASSERT_TRUE(src->IsBSEG());
        }
        ASSERT_EQ(src->m_closed, c.closed);
        auto s = Samples<T>(*src, c.d);
        std::unique_ptr<BaseSegment<T>> off(src->CloneNoPnt());
        ASSERT_TRUE(OIso<T>::OffsetSegIso(*off, s, false));
        ExpectIsoOffset<T>(*src, *off, s, T(50) * Tol<T>());
        // The same through a view of the run.
        DynamicArray<OIso<T>> big;
        OIso<T>::AddIsoEmpty(big, 3);
        for (int j = 0; j < s.Length(); ++j) OIso<T>::AddIso(big, s[j], 2);
        Interval const run{3, s.Length()};
        std::unique_ptr<BaseSegment<T>> off2(src->CloneNoPnt());
        ASSERT_TRUE(OIso<T>::OffsetSegIso(*off2, typename OIso<T>::IsoView{big, run}, false));
        for (int i = 0; i < off->Count(); ++i) EXPECT_EQ(off->PC(i).CalcCp(), off2->PC(i).CalcCp());
        if (c.closed) {
            // The repeated control points moved with the points they repeat.
            int const n = off->TpCount();
            for (int i = n; i < off->Count(); ++i)
                EXPECT_EQ(off->PC(i).CalcCp(), off->PC(i - n).CalcCp());
        }
    }
}

// An arc offset by one distance is the concentric arc of radius r - d (left, towards the
// centre of an anticlockwise arc) or r + d.
TYPED_TEST(OIsoTest, OffsetSegIsoOfAnArcIsConcentric) {
    using T = TypeParam;
    for (T d : {T(0.5), T(-0.75), T(1.9)}) {
        auto arc = Arc<T>(V3<T>(1, 2, 0), T(2), 0.3, 2.4);
        auto s = Samples<T>(*arc, {d});
        std::unique_ptr<BaseSegment<T>> off(arc->CloneNoPnt());
        ASSERT_TRUE(OIso<T>::OffsetSegIso(*off, s, false));
        for (int k = 0; k <= 20; ++k) {
            T const t = T(k) / T(20);
            EXPECT_NEAR(OIsoPnt(*off, t).Dist(V3<T>(1, 2, 0)), T(2) - d, T(20) * Tol<T>())
                << d << " " << t;
        }
    }
}

TYPED_TEST(OIsoTest, OffsetSegIsoFitsEndTangents) {
    using T = TypeParam;
    auto src = Spline<T>(Wave<T>(), e_p3, false);
    auto s = Samples<T>(*src, {T(0.1), T(0.3), T(0.2), T(0.1), T(-0.1), T(0.2)});
    std::unique_ptr<BaseSegment<T>> off(src->CloneNoPnt());
    ASSERT_TRUE(OIso<T>::OffsetSegIso(*off, s, true));
    int const n = off->Count();
    V3<T> const p0 = off->PC(0).CalcCp(), p1 = off->PC(1).CalcCp();
    V3<T> const q0 = off->PC(n - 1).CalcCp(), q1 = off->PC(n - 2).CalcCp();
    EXPECT_NEAR(p0.Dist(s[0].OffsetPnt()), T(0), T(10) * Tol<T>());
    EXPECT_NEAR(q0.Dist(s[s.Length() - 1].OffsetPnt()), T(0), T(10) * Tol<T>());
    EXPECT_NEAR((p1 - p0).Unit().Cross(s[0].tangent).Length(), T(0), T(10) * Tol<T>());
    EXPECT_NEAR((q0 - q1).Unit().Cross(s[s.Length() - 1].tangent).Length(), T(0), T(10) * Tol<T>());

    // Without fitting, the variable distances leave the end tangents turned.
    std::unique_ptr<BaseSegment<T>> raw(src->CloneNoPnt());
    ASSERT_TRUE(OIso<T>::OffsetSegIso(*raw, s, false));
    V3<T> const r0 = raw->PC(0).CalcCp(), r1 = raw->PC(1).CalcCp();
    EXPECT_GT((r1 - r0).Unit().Cross(s[0].tangent).Length(), T(1e-3));

    // A closed segment is left as solved.
    auto ring = Spline<T>(Ring<T>(), e_p3, true);
    auto rs = Samples<T>(*ring, {T(0.2), T(0.1)});
    std::unique_ptr<BaseSegment<T>> a(ring->CloneNoPnt()), b(ring->CloneNoPnt());
    ASSERT_TRUE(OIso<T>::OffsetSegIso(*a, rs, true));
    ASSERT_TRUE(OIso<T>::OffsetSegIso(*b, rs, false));
    for (int i = 0; i < a->Count(); ++i) EXPECT_EQ(a->PC(i).CalcCp(), b->PC(i).CalcCp());
}

TYPED_TEST(OIsoTest, OffsetSegIsoRefusesBadInputAndSingularSystems) {
    using T = TypeParam;
    auto src = Spline<T>(Wave<T>(), e_p3, false);
    auto keep = [&](BaseSegment<T> const& s) {
        for (int i = 0; i < s.Count(); ++i) EXPECT_EQ(s.PC(i).CalcCp(), src->PC(i).CalcCp());
    };
    // Wrong number of samples.
    auto s = Samples<T>(*src, {T(0.2)});
    DynamicArray<OIso<T>> fewer;
    for (int j = 0; j < s.Length() - 1; ++j) OIso<T>::AddIso(fewer, s[j], 8);
    std::unique_ptr<BaseSegment<T>> off(src->CloneNoPnt());
    EXPECT_FALSE(OIso<T>::OffsetSegIso(*off, fewer, false));
    keep(*off);
    DynamicArray<OIso<T>> none;
    EXPECT_FALSE(OIso<T>::OffsetSegIso(*off, none, false));
    keep(*off);
    // Two samples at one parameter give two equal rows: no solution, nothing moved.
    DynamicArray<OIso<T>> twin = s; // a byte copy of constructed samples
    twin[2] = twin[1];
    EXPECT_FALSE(OIso<T>::OffsetSegIso(*off, twin, false));
    keep(*off);
}

TYPED_TEST(OIsoTest, OffsetSegIsoOfALineUsesItsEndPoints) {
    using T = TypeParam;
    LineSegment<T> line(V3<T>(0, 0, 0), V3<T>(4, 0, 0));
    auto s = Samples<T>(line, {T(1), T(2)});
    ASSERT_EQ(s.Length(), 2);
    std::unique_ptr<BaseSegment<T>> off(line.CloneNoPnt());
    ASSERT_TRUE(OIso<T>::OffsetSegIso(*off, s, false));
    EXPECT_NEAR(off->PC(0).CalcCp().Dist(V3<T>(0, 1, 0)), T(0), Tol<T>());
    EXPECT_NEAR(off->PC(1).CalcCp().Dist(V3<T>(4, 2, 0)), T(0), Tol<T>());
}

// ---- Transfer -------------------------------------------------------------------------------

TYPED_TEST(OIsoTest, TransferSegIsoTranslatesByACommonVector) {
    using T = TypeParam;
    auto src = Spline<T>(Wave<T>(), e_p3, false);
    src->m_id = 12;
    V3<T> const v(T(0.5), T(-1.25), T(2));
    VectorArray<V3<T>, T> targets;
    int const n = src->TpCount();
    for (int j = 0; j < n; ++j) targets.Add(OIsoPnt(*src, src->Calc5IsoT(j)) + v, 8);
    std::unique_ptr<BaseSegment<T>> out(OIso<T>::TransferSegIso(*src, targets, nullptr));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->m_id, 12);
    for (int k = 0; k <= 10; ++k) {
        T const t = T(k) / T(10);
        EXPECT_NEAR(OIsoPnt(*out, t).Dist(OIsoPnt(*src, t) + v), T(0), T(20) * Tol<T>()) << t;
    }
    for (int i = 0; i < out->Count(); ++i) EXPECT_EQ(out->PC(i).m_pnt, -1);
    // The source is not touched.
    auto fresh = Spline<T>(Wave<T>(), e_p3, false);
    for (int i = 0; i < src->Count(); ++i) EXPECT_EQ(src->PC(i).CalcCp(), fresh->PC(i).CalcCp());
}

TYPED_TEST(OIsoTest, TransferSegIsoReachesTargetsAlongTheirDirections) {
    using T = TypeParam;
    auto src = Spline<T>(Wave<T>(), e_p3, false);
    int const n = src->TpCount();
    DynamicArray<T> params;
    for (int j = 0; j < n; ++j) params.Add(T(j) / T(n - 1), 8);
    VectorArray<V3<T>, T> targets;
    for (int j = 0; j < n; ++j) {
        V3<T> const p = OIsoPnt(*src, params[j]);
        targets.Add(p + V3<T>(T(0.1) * T(j), T(0.3), T(0)), 8);
    }
    std::unique_ptr<BaseSegment<T>> out(OIso<T>::TransferSegIso(*src, targets, &params));
    ASSERT_TRUE(out);
    for (int j = 0; j < n; ++j) {
        V3<T> const p = OIsoPnt(*src, params[j]);
        V3<T> const v = targets[j] - p;
        V3<T> const moved = OIsoPnt(*out, params[j]) - p;
        EXPECT_NEAR(moved.Dot(v.Unit()), v.Length(), T(50) * Tol<T>()) << j;
    }
    // Wrong counts give nothing.
    VectorArray<V3<T>, T> few;
    few.Add(targets[0], 1);
    EXPECT_EQ(OIso<T>::TransferSegIso(*src, few, nullptr), nullptr);
    DynamicArray<T> shortParams;
    shortParams.Add(T(0), 1);
    EXPECT_EQ(OIso<T>::TransferSegIso(*src, targets, &shortParams), nullptr);
}

TYPED_TEST(OIsoTest, TransferSegIsoFromAGridColumn) {
    using T = TypeParam;
    auto src = Spline<T>(Wave<T>(), e_p2, false);
    int const n = src->TpCount();
    DynamicGrid<V3<T>> g;
    ReAllocGridMemU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, n);
    g.m_count_u = n;
    ReAllocGridMemV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 3);
    g.m_count_v = 3;
    V3<T> const v(0, 0, T(1.5));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) g.m_rows[i][k] = OIsoPnt(*src, src->Calc5IsoT(i)) + v * T(k);
    GridArrayU<V3<T>, DynamicGrid<V3<T>>> const col{g, 2};
    std::unique_ptr<BaseSegment<T>> out(OIso<T>::TransferSegIso(*src, col, nullptr));
    ASSERT_TRUE(out);
    for (int k = 0; k <= 8; ++k) {
        T const t = T(k) / T(8);
        EXPECT_NEAR(OIsoPnt(*out, t).Dist(OIsoPnt(*src, t) + v * T(2)), T(0), T(20) * Tol<T>());
    }
}

TYPED_TEST(OIsoTest, TransferSegIsoOntoTheSourceItselfChangesNothing) {
    using T = TypeParam;
    // Every target on its own point: all directions zero, all distances zero.
    auto src = Arc<T>(V3<T>(0, 0, 0), T(3), 0.2, 1.4);
    VectorArray<V3<T>, T> targets;
    for (int j = 0; j < src->TpCount(); ++j) targets.Add(OIsoPnt(*src, src->Calc5IsoT(j)), 4);
    std::unique_ptr<BaseSegment<T>> out(OIso<T>::TransferSegIso(*src, targets, nullptr));
    ASSERT_TRUE(out);
    for (int i = 0; i < out->Count(); ++i)
        EXPECT_NEAR(out->PC(i).CalcCp().Dist(src->PC(i).CalcCp()), T(0), Tol<T>());
}

// The solver and the transfer samples are per-thread: offsets computed on two threads at once
// equal those computed alone.
TYPED_TEST(OIsoTest, OffsetsOnSeveralThreadsAgreeWithOneThread) {
    using T = TypeParam;
    auto src = Spline<T>(Wave<T>(), e_p3, false);
    auto ring = Spline<T>(Ring<T>(), e_p2, true);
    auto s1 = Samples<T>(*src, {T(0.1), T(-0.2), T(0.3)});
    auto s2 = Samples<T>(*ring, {T(0.2), T(0.1)});
    VectorArray<V3<T>, T> targets;
    for (int j = 0; j < src->TpCount(); ++j)
        targets.Add(OIsoPnt(*src, src->Calc5IsoT(j)) + V3<T>(T(0.1) * T(j), T(0.2), T(0)), 8);
    auto run = [&](std::vector<V3<T>>& out) {
        out.clear();
        std::unique_ptr<BaseSegment<T>> a(src->CloneNoPnt()), b(ring->CloneNoPnt());
        bool ok = OIso<T>::OffsetSegIso(*a, s1, true) && OIso<T>::OffsetSegIso(*b, s2, false);
        std::unique_ptr<BaseSegment<T>> c(OIso<T>::TransferSegIso(*src, targets, nullptr));
        ok = ok && c != nullptr;
        if (!ok) return;
        for (BaseSegment<T> const* s : {a.get(), b.get(), c.get()})
            for (int i = 0; i < s->Count(); ++i) out.push_back(s->PC(i).CalcCp());
    };
    std::vector<V3<T>> ref;
    run(ref);
    ASSERT_FALSE(ref.empty());
    bool same[2] = {true, true};
    auto work = [&](int k) {
        std::vector<V3<T>> got;
        for (int rep = 0; rep < 40; ++rep) {
            run(got);
            if (got.size() != ref.size()) same[k] = false;
            for (size_t i = 0; i < got.size() && i < ref.size(); ++i)
                if (!(got[i] == ref[i])) same[k] = false;
        }
    };
    std::thread t0(work, 0), t1(work, 1);
    t0.join();
    t1.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}

// A sample without a direction (a zero tangent) enters the system with the cosine of the angle
// -1 and moves nothing: its control point stays. Samples outside the support of that control
// point's basis function still get their distances exactly; a sample inside it is off by the
// weight that the stationary point was given in the system.
TYPED_TEST(OIsoTest, ASampleWithoutDirectionMovesNothing) {
    using T = TypeParam;
    // Knots 0 0 0 0 0.5 1 1 1 1: control point 0 acts on [0, 0.5) only; samples 2 to 4 lie at
    // 0.5 and beyond.
    auto src =
        Spline<T>({V3<T>(0, 0, 0), V3<T>(0, 0, 0), V3<T>(1, 1, 0), V3<T>(2, 1, 0), V3<T>(3, 0, 0)},
                  e_p3, false);
    auto s = Samples<T>(*src, {T(0.2)});
    ASSERT_EQ(s.Length(), 5);
    ASSERT_EQ(s[0].offsetRay.direction.Length(), T(0));
    std::unique_ptr<BaseSegment<T>> off(src->CloneNoPnt());
    ASSERT_TRUE(OIso<T>::OffsetSegIso(*off, s, false));
    EXPECT_EQ(off->PC(0).CalcCp(), src->PC(0).CalcCp());
    for (int j = 2; j < s.Length(); ++j) {
        ASSERT_GE(s[j].isoT, T(0.5));
        V3<T> const moved = OIsoPnt(*off, s[j].isoT) - OIsoPnt(*src, s[j].isoT);
        EXPECT_NEAR(moved.Dot(s[j].offsetRay.direction), s[j].dist, T(50) * Tol<T>()) << j;
    }
}

} // namespace

// The strip along a rounded edge (GridSurface<T>::CreateEdgPatch): a patch through two rails
// and the cross segments between them. Checked by sampling the new surface against the inputs
// it must reproduce: its four edges against the rails and the first and last cross segment,
// every cross iso against its cross segment (for fillet cross sections also against the circle
// they lie on), and the kind of the result against the kinds of the inputs; then the inputs
// that must give no surface.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/IntrArr.h"
#include "geom/elem/Points.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/GridSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

template <class T>
using V3 = Vec3<T>;

template <class T>
class GridSurfacePatchTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfacePatchTyped, Reals);

// Distances that must vanish: rounding of the solver and of the evaluation only.
template <class T>
T GridSurfacePatchTol() {
    return std::is_same_v<T, float> ? T(2e-4) : T(1e-9);
}

template <class T>
std::unique_ptr<BaseSegment<T>> Spline(std::vector<V3<T>> const& pts, e_p p) {
    DynamicArray<V3<T>> a;
    for (auto const& q : pts) a.Add(q, 8);
    return std::make_unique<BSplineSegment<T>>(a, p, false);
}

// The valid range [knot[p], knot[m - p - 1]] of a knot vector.
template <class T>
void ValidRange(T& lo, T& hi, BKnot<T> const& k) {
    lo = k[k.m_p];
    hi = k[k.m_length - 1 - k.m_p];
}

template <class T>
V3<T> SurfPnt(GridSurface<T> const& s, T u, T v) {
    V3<T> p;
    s.CalcPnt(p, u, v);
    return p;
}

template <class T>
V3<T> SegPnt(BaseSegment<T> const& s, T t) {
    V3<T> p;
    s.CalcPnt(p, t);
    return p;
}

// The largest distance between the surface line at fixed u (along v) and the segment, sampled
// at the same fractions of both ranges.
template <class T>
T DistIsoU(GridSurface<T> const& s, T u, BaseSegment<T> const& seg) {
    T v0, v1;
    ValidRange(v0, v1, s.m_knot_v);
    T worst = 0;
    for (int i = 0; i <= 16; ++i) {
        T const f = T(i) / T(16);
        V3<T> const p = SurfPnt(s, u, v0 + f * (v1 - v0));
        V3<T> const q = SegPnt(seg, seg.StartT() + f * (seg.EndT() - seg.StartT()));
        worst = std::max(worst, (p - q).Length());
    }
    return worst;
}

// The same for the surface line at fixed v (along u).
template <class T>
T DistIsoV(GridSurface<T> const& s, T v, BaseSegment<T> const& seg) {
    T u0, u1;
    ValidRange(u0, u1, s.m_knot_u);
    T worst = 0;
    for (int i = 0; i <= 16; ++i) {
        T const f = T(i) / T(16);
        V3<T> const p = SurfPnt(s, u0 + f * (u1 - u0), v);
        V3<T> const q = SegPnt(seg, seg.StartT() + f * (seg.EndT() - seg.StartT()));
        worst = std::max(worst, (p - q).Length());
    }
    return worst;
}

// The cross-section shapes a strip can be built with.
enum class Cross { line, quadratic, cubic, fillet, fillet_bad_count };

// A rounded edge along a curved spine: rail a is the spine moved up by r, rail b the spine
// moved along +x by r; cross section j lies in the plane y = spine_y(t_j) through the iso points
// of both rails and turns about centre c_j (the spine's iso point).
template <class T>
struct Strip {
    T r = T(0.75);
    std::unique_ptr<BaseSegment<T>> a;
    std::unique_ptr<BaseSegment<T>> b;
    Container<BaseSegment<T>> cross;
    std::vector<V3<T>> centres;
    Interval all{0, 0};

    explicit Strip(Cross kind, int rational = -1) {
        std::vector<V3<T>> spine = {V3<T>(0, 0, 0), V3<T>(T(0.3), 1, T(0.2)),
                                    V3<T>(T(-0.2), 2, T(0.1)), V3<T>(T(0.1), 3, T(-0.2)),
                                    V3<T>(0, 4, 0)};
        std::vector<V3<T>> pa, pb;
        for (auto const& q : spine) {
            pa.push_back(q + V3<T>(0, 0, r));
            pb.push_back(q + V3<T>(r, 0, 0));
        }
        a = Spline(pa, e_p3);
        b = Spline(pb, e_p3);
        int const n = a->TpCount();
        cross.ReAllocNull(n);
        for (int j = 0; j < n; ++j) {
            V3<T> const P = SegPnt(*a, a->Calc5IsoT(j));
            V3<T> const Q = SegPnt(*b, b->Calc5IsoT(j));
            V3<T> const c = P - V3<T>(0, 0, r);
            centres.push_back(c);
            V3<T> const X = c + V3<T>(r, 0, r);
            BaseSegment<T>* s = nullptr;
            bool const arc = kind == Cross::fillet || (kind == Cross::fillet_bad_count && j != 2) ||
                             j == rational;
            if (arc) {
                auto* ns = new NurbsSegment<T>();
                EXPECT_TRUE(ns->AllocArc(P, X, Q, -1, -1, -1));
                s = ns;
            } else if (kind == Cross::line) {
                s = new LineSegment<T>(P, Q);
            } else if (kind == Cross::quadratic) {
                s = Spline<T>({P, X, Q}, e_p2).release();
            } else {
                // A blend-like cubic; the fillet strip with a bad count gets one here too.
                s = Spline<T>({P, P + (X - P) * T(0.7), Q + (X - Q) * T(0.7), Q}, e_p3).release();
            }
            cross[j] = s;
        }
        all = Interval{0, n};
    }

    IntrArr<BaseSegment<T>, Container<BaseSegment<T>>> View() const { return {cross, all}; }

    std::unique_ptr<GridSurface<T>> Patch(Points<T> const& store) const {
        return std::unique_ptr<GridSurface<T>>(
            GridSurface<T>::CreateEdgPatch(store, *a, *b, View()));
    }
};

// Edges 0 and 2 lie on the rails, edges 3 and 1 on the first and the last cross segment, and the
// line at every rail iso parameter on its cross segment, within innerTol for the inner ones.
template <class T>
void ExpectThroughNetwork(GridSurface<T> const& s, Strip<T> const& st,
                          T innerTol = GridSurfacePatchTol<T>()) {
    T u0, u1, v0, v1;
    ValidRange(u0, u1, s.m_knot_u);
    ValidRange(v0, v1, s.m_knot_v);
    EXPECT_LT(DistIsoV(s, v0, *st.a), GridSurfacePatchTol<T>());
    EXPECT_LT(DistIsoV(s, v1, *st.b), GridSurfacePatchTol<T>());
    int const n = st.cross.Length();
    EXPECT_LT(DistIsoU(s, u0, *st.cross[0]), GridSurfacePatchTol<T>());
    EXPECT_LT(DistIsoU(s, u1, *st.cross[n - 1]), GridSurfacePatchTol<T>());
    for (int j = 0; j < n; ++j)
        EXPECT_LT(DistIsoU(s, st.a->Calc5IsoT(j), *st.cross[j]),
                  j == 0 || j == n - 1 ? GridSurfacePatchTol<T>() : innerTol)
            << "cross iso " << j;
}

TYPED_TEST(GridSurfacePatchTyped, FilletStripIsACircularArcAtEveryCrossIso) {
    using T = TypeParam;
    Points<T> store;
    Strip<T> st(Cross::fillet);
    auto s = st.Patch(store);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Type(), e_ElemNurbsSurface);
    ExpectThroughNetwork(*s, st);

    T v0, v1;
    ValidRange(v0, v1, s->m_knot_v);
    for (int j = 0; j < st.cross.Length(); ++j) {
        T const u = st.a->Calc5IsoT(j);
        for (int i = 0; i <= 20; ++i) {
            V3<T> const p = SurfPnt(*s, u, v0 + (v1 - v0) * T(i) / T(20));
            V3<T> const d = p - st.centres[static_cast<size_t>(j)];
            EXPECT_NEAR(d.Length(), st.r, GridSurfacePatchTol<T>())
                << "cross " << j << " sample " << i;
            // In the plane of the section, on the quarter between the two rails.
            EXPECT_NEAR(d.y, T(0), GridSurfacePatchTol<T>());
            EXPECT_GT(d.x, -GridSurfacePatchTol<T>());
            EXPECT_GT(d.z, -GridSurfacePatchTol<T>());
        }
    }
}

TYPED_TEST(GridSurfacePatchTyped, TwoPointCrossSegmentsGiveARuledBezierStrip) {
    using T = TypeParam;
    Points<T> store;
    Strip<T> st(Cross::line);
    auto s = st.Patch(store);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Type(), e_ElemBezierSurface);
    // The rails alone are the U rows: two rows across.
    EXPECT_EQ(GridSurface<T>::SegUBuffM().Length(), 2);
    EXPECT_EQ(GridSurface<T>::SegVBuffM().Length(), st.a->TpCount());
    // The cross lines became B-splines.
    for (int j = 0; j < GridSurface<T>::SegVBuffM().Length(); ++j)
        EXPECT_EQ(GridSurface<T>::SegVBuffM()[j]->SegType(), e_SegBSpline);
    ExpectThroughNetwork(*s, st);
    // Ruled: every line across lies on the chord between the rails' points.
    T u0, u1, v0, v1;
    ValidRange(u0, u1, s->m_knot_u);
    ValidRange(v0, v1, s->m_knot_v);
    for (int i = 0; i <= 8; ++i) {
        T const u = u0 + (u1 - u0) * T(i) / T(8);
        V3<T> const A = SurfPnt(*s, u, v0);
        V3<T> const B = SurfPnt(*s, u, v1);
        V3<T> const M = SurfPnt(*s, u, (v0 + v1) / T(2));
        EXPECT_LT((M - (A + B) * T(0.5)).Length(), GridSurfacePatchTol<T>());
    }
}

TYPED_TEST(GridSurfacePatchTyped, PolynomialCrossSegmentsOfThreeAndFourPoints) {
    using T = TypeParam;
    for (Cross kind : {Cross::quadratic, Cross::cubic}) {
        Points<T> store;
        Strip<T> st(kind);
        auto s = st.Patch(store);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Type(), e_ElemBezierSurface);
        int const k = st.cross[0]->TpCount();
        EXPECT_EQ(GridSurface<T>::SegUBuffM().Length(), k);
        EXPECT_EQ(s->CountU(), st.a->Count());
        EXPECT_EQ(s->CountV(), k);
        ExpectThroughNetwork(*s, st);
        // The inner U rows pass through the inner iso points of the cross segments.
        Container<BaseSegment<T>> const& segU = GridSurface<T>::SegUBuffM();
        for (int row = 1; row + 1 < k; ++row)
            for (int j = 0; j < st.cross.Length(); ++j) {
                V3<T> const onRow = SegPnt(*segU[row], segU[row]->Calc5IsoT(j));
                V3<T> const onCross = SegPnt(*st.cross[j], st.cross[j]->Calc5IsoT(row));
                EXPECT_LT((onRow - onCross).Length(), GridSurfacePatchTol<T>());
            }
    }
}

TYPED_TEST(GridSurfacePatchTyped, OneRationalCrossSegmentMakesANurbsStrip) {
    using T = TypeParam;
    Points<T> store;
    // Quadratic polynomial sections but for section 2, a rational arc of three points.
    Strip<T> st(Cross::quadratic, 2);
    ASSERT_EQ(st.cross[2]->SegType(), e_SegNurbs);
    auto s = st.Patch(store);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Type(), e_ElemNurbsSurface);
    // The inner U row is the first rail moved onto the sections' middle points along the
    // direction to each of them; where those directions differ from section to section it only
    // comes near the points it is moved to, and so do the inner cross isos.
    ExpectThroughNetwork(*s, st, T(0.05));
}

TYPED_TEST(GridSurfacePatchTyped, InputsThatDoNotFitGiveNoSurface) {
    using T = TypeParam;
    Points<T> store;
    Strip<T> st(Cross::quadratic);
    int const n = st.cross.Length();
    auto patch = [&](BaseSegment<T> const& a, BaseSegment<T> const& b, Interval const& iv) {
        std::unique_ptr<GridSurface<T>> s(GridSurface<T>::CreateEdgPatch(
            store, a, b, IntrArr<BaseSegment<T>, Container<BaseSegment<T>>>{st.cross, iv}));
        return s != nullptr;
    };
    ASSERT_TRUE(patch(*st.a, *st.b, Interval{0, n}));

    // The interval must hold exactly one cross segment per distinct rail point, inside the
    // container.
    EXPECT_FALSE(patch(*st.a, *st.b, Interval{0, n - 1}));
    EXPECT_FALSE(patch(*st.a, *st.b, Interval{1, n}));
    EXPECT_FALSE(patch(*st.a, *st.b, Interval{-1, n}));
    EXPECT_FALSE(patch(*st.a, *st.b, Interval{0, 0}));

    // Rails that differ in control-point count.
    auto shorter = Spline<T>(
        {V3<T>(T(0.75), 0, 0), V3<T>(T(0.75), 1, 0), V3<T>(T(0.75), 2, 0), V3<T>(T(0.75), 4, 0)},
        e_p3);
    EXPECT_FALSE(patch(*st.a, *shorter, Interval{0, n}));
    EXPECT_FALSE(patch(*shorter, *st.b, Interval{0, n}));

    // A degenerate rail: every control point on one position.
    std::vector<V3<T>> same(static_cast<size_t>(st.a->Count()), V3<T>(0, 0, 1));
    auto collapsed = Spline<T>(same, e_p3);
    EXPECT_FALSE(patch(*collapsed, *st.b, Interval{0, n}));

    // A null cross segment (the first or an inner one).
    for (int j : {0, 2}) {
        BaseSegment<T>* kept = st.cross[j];
        st.cross[j] = nullptr;
        EXPECT_FALSE(patch(*st.a, *st.b, Interval{0, n}));
        st.cross[j] = kept;
    }
    ASSERT_TRUE(patch(*st.a, *st.b, Interval{0, n}));
}

TYPED_TEST(GridSurfacePatchTyped, CrossSegmentsOfFiveOrMismatchedCountsGiveNoSurface) {
    using T = TypeParam;
    Points<T> store;
    {
        // Five control points across.
        Strip<T> st(Cross::quadratic);
        for (int j = 0; j < st.cross.Length(); ++j) {
            V3<T> const P = SegPnt(*st.cross[j], st.cross[j]->StartT());
            V3<T> const Q = SegPnt(*st.cross[j], st.cross[j]->EndT());
            std::vector<V3<T>> five;
            for (int i = 0; i < 5; ++i) five.push_back(P + (Q - P) * (T(i) / T(4)));
            delete st.cross[j];
            st.cross[j] = Spline<T>(five, e_p3).release();
        }
        EXPECT_EQ(st.Patch(store), nullptr);
    }
    {
        // One cross segment of four points among fillets of three.
        Strip<T> st(Cross::fillet_bad_count);
        EXPECT_EQ(st.cross[2]->TpCount(), 4);
        EXPECT_EQ(st.Patch(store), nullptr);
    }
}

TYPED_TEST(GridSurfacePatchTyped, TheInputsAndTheStoreStayUntouched) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(V3<T>(1, 2, 3), 4);
    Strip<T> st(Cross::fillet);
    std::vector<V3<T>> before;
    for (int j = 0; j < st.cross.Length(); ++j)
        for (int i = 0; i < st.cross[j]->Count(); ++i) {
            V3<T> p;
            st.cross[j]->CalcCp(p, i);
            before.push_back(p);
        }
    auto s = st.Patch(store);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(store.Length(), 1);
    size_t m = 0;
    for (int j = 0; j < st.cross.Length(); ++j) {
        EXPECT_EQ(st.cross[j]->SegType(), e_SegNurbs);
        for (int i = 0; i < st.cross[j]->Count(); ++i) {
            V3<T> p;
            st.cross[j]->CalcCp(p, i);
            EXPECT_EQ((p - before[m++]).Length(), T(0));
        }
    }
    // A second call on the same thread replaces the scratch rows and gives the same surface
    // (its control points have no stored points, so they are compared by position).
    auto s2 = st.Patch(store);
    ASSERT_NE(s2, nullptr);
    ASSERT_EQ(s->CountU(), s2->CountU());
    ASSERT_EQ(s->CountV(), s2->CountV());
    for (int u = 0; u < s->CountU(); ++u)
        for (int v = 0; v < s->CountV(); ++v) {
            V3<T> p, q;
            s->Cp(p, GP{u, v});
            s2->Cp(q, GP{u, v});
            EXPECT_EQ((p - q).Length(), T(0));
            EXPECT_EQ(s->Weight(GP{u, v}), s2->Weight(GP{u, v}));
            EXPECT_EQ(s->GridPC(u, v).m_pnt, -1);
        }
}

} // namespace

namespace {

// The rows an earlier call left in the scratch containers can be the inputs of the next one.
TYPED_TEST(GridSurfacePatchTyped, InputsFromTheScratchRowsOfAnEarlierCall) {
    using T = TypeParam;
    Points<T> store;
    Strip<T> st(Cross::quadratic);
    auto first = st.Patch(store);
    ASSERT_NE(first, nullptr);
    Container<BaseSegment<T>> const& segU = GridSurface<T>::SegUBuffM();
    Container<BaseSegment<T>> const& segV = GridSurface<T>::SegVBuffM();
    ASSERT_EQ(segU.Length(), 3);
    ASSERT_EQ(segV.Length(), st.cross.Length());
    Interval const all{0, segV.Length()};
    std::unique_ptr<GridSurface<T>> again(GridSurface<T>::CreateEdgPatch(
        store, *segU[0], *segU[2], IntrArr<BaseSegment<T>, Container<BaseSegment<T>>>{segV, all}));
    ASSERT_NE(again, nullptr);
    ExpectThroughNetwork(*again, st);
}

} // namespace

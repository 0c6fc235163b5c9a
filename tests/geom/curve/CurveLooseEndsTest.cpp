// Loose ends of the NURBS curves: the closing weld keeps the shape of a rational segment whose
// end weight is not 1, a built circle closes onto its start, and the raw length of a segment is
// the polyline through its iso points (an estimate without a cache, short on curved segments).

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

template <class T>
class CurveLooseEnds : public ::testing::Test {};
using LooseEndTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(CurveLooseEnds, LooseEndTypes);

template <class T>
T CurveLooseEndsTol() {
    return std::is_same_v<T, double> ? T(1e-12) : T(2e-5);
}

// The largest deviation from r of the distance to the origin over samples of a segment.
template <class T>
T RadiusError(BaseSegment<T> const& s, T r) {
    T worst = T(0);
    for (int k = 0; k <= 64; ++k) {
        Vec3<T> p;
        s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * T(k) / T(64));
        worst = std::max(worst, std::fabs(p.Length() - r));
    }
    return worst;
}

} // namespace

// A closed quarter-circle sector: the quarter arc (in a form whose end weights are 1 and 2.25,
// the same circle), then two lines through the centre back to a second stored point on the
// arc's start (or the same reversed, lines last). The weld gives the arc's start the line's
// stored point and keeps the arc's weight there.
TYPED_TEST(CurveLooseEnds, LockKeepsRationalEndWeight) {
    using T = TypeParam;
    T const r = T(2);
    Points<T> store;
    store.AddPoint(Vec3<T>(r, 0, 0), 8);
    store.AddPoint(Vec3<T>(r, r, 0), 8);
    store.AddPoint(Vec3<T>(0, r, 0), 8);
    store.AddPoint(Vec3<T>(0, 0, 0), 8);
    store.AddPoint(Vec3<T>(r, 0, 0), 8); // second points on the arc's ends
    store.AddPoint(Vec3<T>(0, r, 0), 8);
    T const rho = T(1.5);
    DynamicArray<int> idx;
    DynamicArray<T> w;
    for (int k = 0; k < 3; ++k) idx.Add(k, 4);
    w.Add(T(1), 4);
    w.Add(T(std::sqrt(0.5)) * rho, 4);
    w.Add(rho * rho, 4);

    for (int arcFirst = 0; arcFirst < 2; ++arcFirst) {
        SCOPED_TRACE(arcFirst != 0 ? "arc first" : "arc last");
        auto c = std::make_unique<NurbsCurve<T>>(store);
        auto* arc = new NurbsSegment<T>(store, idx, &w, e_p(2), false);
        ASSERT_LT(RadiusError<T>(*arc, r), CurveLooseEndsTol<T>());
        if (arcFirst != 0) {
            // Reversed, so that the weight 2.25 sits at the start that the weld changes.
            arc->Reverse();
            EXPECT_LT(RadiusError<T>(*arc, r), CurveLooseEndsTol<T>()) << "reversed";
            c->MoveSegBB(arc, 1);
            c->MoveSegBB(new LineSegment<T>(store, 0, 3), 1);
            c->MoveSegBB(new LineSegment<T>(store, 3, 5), 1);
        } else {
            c->MoveSegBB(new LineSegment<T>(store, 4, 3), 1);
            c->MoveSegBB(new LineSegment<T>(store, 3, 2), 1);
            c->MoveSegBB(arc, 1);
        }
        ASSERT_FALSE(c->m_closed);
        EXPECT_TRUE(c->LockCurve());
        EXPECT_TRUE(c->m_closed);
        BaseSegment<T> const& first = *c->Seg()[0];
        BaseSegment<T> const& last = *c->Seg()[2];
        EXPECT_EQ(first.PC(0).m_pnt, last.PC(last.Count() - 1).m_pnt);
        BaseSegment<T> const& a = arcFirst != 0 ? first : last;
        EXPECT_LT(RadiusError<T>(a, r), CurveLooseEndsTol<T>());
        EXPECT_NEAR(a.Weight(0), arcFirst != 0 ? rho * rho : T(1), CurveLooseEndsTol<T>());
    }
}

// A circle from the builder gets stored points for its free control points; welding then keeps
// its start where it was and every quarter on the circle.
TYPED_TEST(CurveLooseEnds, BuiltCircleStaysOnCircleAfterLock) {
    using T = TypeParam;
    T const r = T(1.5);
    Points<T> store;
    std::unique_ptr<NurbsCurve<T>> c(NurbsCurve<T>::CreateCircle(store, r));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->SegCount(), 4);
    // Stored points for every control point, each segment its own (the joints not shared).
    for (int s = 0; s < 4; ++s) {
        BaseSegment<T>& seg = *c->SegM()[s];
        for (int j = 0; j < seg.Count(); ++j) {
            Vec3<T> const p = seg.PC(j).CalcCp();
            int const i = store.AddPoint(p, 16);
            seg.PM(j).ChangeCpPnt(p, i);
        }
    }
    Vec3<T> start;
    c->Seg()[0]->CalcPnt(start, c->Seg()[0]->StartT());
    EXPECT_TRUE(c->LockCurve());
    EXPECT_TRUE(c->m_closed);
    Vec3<T> after;
    c->Seg()[0]->CalcPnt(after, c->Seg()[0]->StartT());
    EXPECT_LT((after - start).Length(), CurveLooseEndsTol<T>());
    EXPECT_LT((after - Vec3<T>(0, -r, 0)).Length(), CurveLooseEndsTol<T>());
    BaseSegment<T> const& last = *c->Seg()[3];
    EXPECT_EQ(c->Seg()[0]->PC(0).m_pnt, last.PC(last.Count() - 1).m_pnt);
    for (int s = 0; s < 4; ++s) EXPECT_LT(RadiusError<T>(*c->Seg()[s], r), CurveLooseEndsTol<T>());
}

// The raw length is the polyline through the iso points: for a quarter of a circle (iso points
// at its start, its middle and its end) two chords of a 45-degree arc each, 2.55 % below the
// arc length that the length cache gives.
TYPED_TEST(CurveLooseEnds, RawLengthIsIsoPolyline) {
    using T = TypeParam;
    T const r = T(1.5);
    Points<T> store;
    std::unique_ptr<NurbsCurve<T>> c(NurbsCurve<T>::CreateCircle(store, r));
    ASSERT_NE(c, nullptr);
    double const pi = std::acos(-1.0);
    double const chords = 2.0 * (2.0 * double(r) * std::sin(pi / 8.0));
    double const arc = double(r) * pi / 2.0;
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-4);
    for (int s = 0; s < 4; ++s) {
        BaseSegment<T>& seg = *c->SegM()[s];
        Vec3<T> p0;
        Vec3<T> pm;
        Vec3<T> p1;
        seg.CalcPnt(p0, seg.StartT());
        seg.CalcPnt(pm, seg.MidT());
        seg.CalcPnt(p1, seg.EndT());
        T const polyline = (pm - p0).Length() + (p1 - pm).Length();
        EXPECT_NEAR(seg.CalcLengthRaw(), polyline, tol);
        EXPECT_NEAR(double(seg.CalcLengthRaw()), chords, double(tol));
        seg.AllocLength(T(1e-7));
        double const lenTol = std::is_same_v<T, double> ? 1e-6 : 1e-4;
        EXPECT_NEAR(double(seg.CalcLength()), arc, lenTol);
    }
    EXPECT_NEAR(chords / arc, 0.9745, 1e-4);
}

// Merging coincident control points welds a rational end (weight 2.25) to a line's stored point:
// within one curve and between two curves, the arc keeps its weight and stays on its circle.
TYPED_TEST(CurveLooseEnds, MergeKeepsRationalEndWeight) {
    using T = TypeParam;
    T const r = T(2);
    T const rho = T(1.5);
    for (int between = 0; between < 2; ++between) {
        SCOPED_TRACE(between != 0 ? "two curves" : "one curve");
        Points<T> store;
        store.AddPoint(Vec3<T>(0, r, 0), 8); // 0: the line's end
        store.AddPoint(Vec3<T>(0, 0, 0), 8); // 1: the line's start
        store.AddPoint(Vec3<T>(0, r, 0), 8); // 2: the arc's start, on the line's end
        store.AddPoint(Vec3<T>(r, r, 0), 8);
        store.AddPoint(Vec3<T>(r, 0, 0), 8);
        DynamicArray<int> idx;
        DynamicArray<T> w;
        for (int k = 2; k < 5; ++k) idx.Add(k, 4);
        w.Add(rho * rho, 4);
        w.Add(T(std::sqrt(0.5)) * rho, 4);
        w.Add(T(1), 4);
        auto* arc = new NurbsSegment<T>(store, idx, &w, e_p(2), false);
        ASSERT_LT(RadiusError<T>(*arc, r), CurveLooseEndsTol<T>());
        auto line = std::make_unique<NurbsCurve<T>>(store);
        line->MoveSegBB(new LineSegment<T>(store, 1, 0), 1);
        auto c = std::make_unique<NurbsCurve<T>>(store);
        if (between != 0) {
            c->MoveSegBB(arc, 1);
            EXPECT_TRUE(c->MergeCurPnts(*line, T(1e-4)));
        } else {
            c->MoveSegBB(new LineSegment<T>(store, 1, 0), 1);
            c->MoveSegBB(arc, 1);
            EXPECT_TRUE(c->MergeCurPnts(T(1e-4)));
        }
        BaseSegment<T> const& a = *c->Seg()[c->SegCount() - 1];
        EXPECT_EQ(a.PC(0).m_pnt, 0);
        EXPECT_NEAR(a.Weight(0), rho * rho, CurveLooseEndsTol<T>());
        EXPECT_LT(RadiusError<T>(a, r), CurveLooseEndsTol<T>());
    }
}

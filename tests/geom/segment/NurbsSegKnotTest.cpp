#include "geom/segment/NurbsSegment.h"

#include "SegRef.h"
#include "cell/PntTopo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

template <class T>
class NurbsSegKnotT : public ::testing::Test {};
TYPED_TEST_SUITE(NurbsSegKnotT, RealTypes);

namespace {

template <class T>
std::unique_ptr<NurbsSegment<T>> MakeNSeg(CurveCase const& c) {
    auto s =
        std::make_unique<NurbsSegment<T>>(MakePw<T>(c.Pw()), MakeKnot<T>(c.u, c.p), 5, e_SegIdTag);
    // Stored points 10, 11, ... with refresh state 0, so that kept and detached references
    // can be told apart; overlap points of a closed segment name the point they repeat.
    int const n = s->TpCount();
    for (int i = 0; i < s->Count(); ++i) {
        s->m_cp[i].m_pnt = 10 + i % n;
        s->m_cp[i].m_refresh = 0;
    }
    return s;
}

CurveCase const& NurbsSegKnotCaseNamed(char const* name) {
    for (CurveCase const& c : CurveCases())
        if (std::string(c.name) == name) return c;
    ADD_FAILURE() << "no case " << name;
    return CurveCases()[0];
}

// For comparisons of an edited curve with the reference of the original: the edits add
// rounding of their own.
template <class T>
T NurbsSegKnotShapeTol(LD scale) {
    return static_cast<T>((std::is_same_v<T, double> ? 1e-10L : 5e-4L) * (1 + scale));
}

// The segment traces the reference curve at the case's parameters inside the range and at
// n + 1 even parameters.
template <class T>
void ExpectOnRef(BaseSegment<T> const& s, RefCurve const& ref, CurveCase const& c,
                 char const* what) {
    std::vector<double> ts;
    for (double t : c.Params())
        if (t >= c.Start() && t <= c.End()) ts.push_back(t);
    for (int k = 0; k <= 20; ++k) ts.push_back(c.Start() + (c.End() - c.Start()) * k / 20.0);
    for (double t : ts) {
        Vec3<T> got;
        s.CalcPnt(got, static_cast<T>(t));
        auto const want = ref.Pnt(static_cast<LD>(static_cast<T>(t)));
        LD const scale = std::fabs(want[0]) + std::fabs(want[1]) + std::fabs(want[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], static_cast<T>(want[k]), NurbsSegKnotShapeTol<T>(scale))
                << c.name << ": " << what << " component " << k << " at t = " << t;
    }
}

// The largest distance between two segments at n + 1 even parameters of a's range.
template <class T>
T MaxDev(BaseSegment<T> const& a, BaseSegment<T> const& b, int n = 64) {
    T d = T(0);
    for (int k = 0; k <= n; ++k) {
        T const t = a.StartT() + (a.EndT() - a.StartT()) * T(k) / T(n);
        Vec3<T> P;
        Vec3<T> Q;
        a.CalcPnt(P, t);
        b.CalcPnt(Q, t);
        T const e = (P - Q).Length();
        if (e > d) d = e;
    }
    return d;
}

template <class T>
DynamicArray<T> Values(std::initializer_list<double> v) {
    DynamicArray<T> a;
    for (double x : v) a.Add(static_cast<T>(x), 4);
    return a;
}

template <class T>
NurbsSegment<T> const& AsN(std::unique_ptr<BaseSegment<T>> const& p) {
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(p->IsNSEG());
    return static_cast<NurbsSegment<T> const&>(*p);
}

// The same control points (homogeneous values, stored index and refresh state) and knots.
// IsEqual cannot be used here: it never counts two detached references as equal.
template <class T>
bool SameSeg(BaseSegment<T> const& a, BaseSegment<T> const& b) {
    if (a.Count() != b.Count() || a.m_closed != b.m_closed) return false;
    for (int i = 0; i < a.Count(); ++i) {
        Vec4<T> p;
        Vec4<T> q;
        a.CalcPw4(p, i);
        b.CalcPw4(q, i);
        if (!(p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w)) return false;
        if (a.Pnt(i) != b.Pnt(i) || a.PC(i).m_refresh != b.PC(i).m_refresh) return false;
    }
    return a.Knot() != nullptr && b.Knot() != nullptr && a.Knot()->IsEqualKnot(*b.Knot());
}

} // namespace

// Inserting knots into every kind of curve of the table (open, closed, rational) keeps the
// shape, adds one knot and one control point per value and leaves the source untouched.
TYPED_TEST(NurbsSegKnotT, InsertKnotKeepsTheShape) {
    using T = TypeParam;
    for (CurveCase const& c : CurveCases()) {
        auto seg = MakeNSeg<T>(c);
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        double const a = c.Start();
        double const b = c.End();
        // Inside spans, on an existing knot (a repeated value) and twice the same value.
        DynamicArray<T> ks =
            Values<T>({a + (b - a) * 0.37, a + (b - a) * 0.81, a + (b - a) * 0.37});
        if (c.u.size() > static_cast<size_t>(2 * c.p + 2) && c.p > 1)
            ks.Add(static_cast<T>(c.u[c.p + 1]), 4);
        int const K = seg->m_knot.Count();
        int const C = seg->Count();
        std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(ks));
        NurbsSegment<T> const& n = AsN(ins);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(n.m_knot.Count(), K + ks.Length());
        EXPECT_EQ(n.Count(), C + ks.Length());
        EXPECT_EQ(n.m_closed, c.closed);
        EXPECT_EQ(n.m_id, 5);
        ExpectOnRef(n, ref, c, "inserted");
        // The source is unchanged.
        EXPECT_EQ(seg->m_knot.Count(), K);
        EXPECT_EQ(seg->Count(), C);
        ExpectOnRef(*seg, ref, c, "source");
        if (c.closed) {
            // The overlap points still repeat the first p points.
            int const tp = n.TpCount();
            for (int j = 0; j < n.Degree(); ++j) {
                EXPECT_EQ(n.m_cp[tp + j].m_pw.x, n.m_cp[j].m_pw.x);
                EXPECT_EQ(n.m_cp[tp + j].m_pw.w, n.m_cp[j].m_pw.w);
            }
        }
    }
}

TYPED_TEST(NurbsSegKnotT, InsertIntoABezierKeepsTheEndPointsAndDetachesTheBlends) {
    using T = TypeParam;
    CurveCase const c{"cubic bezier",
                      {0, 0, 0, 0, 1, 1, 1, 1},
                      3,
                      {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}},
                      {1, 2, 0.5, 1},
                      false};
    auto seg = MakeNSeg<T>(c);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(Values<T>({0.5})));
    NurbsSegment<T> const& n = AsN(ins);
    ASSERT_EQ(n.Count(), 5);
    EXPECT_EQ(n.m_knot[4], T(0.5));
    EXPECT_EQ(n.Pnt(0), 10);
    EXPECT_EQ(n.PC(0).m_refresh, 0);
    EXPECT_EQ(n.Pnt(4), 13);
    EXPECT_EQ(n.PC(4).m_refresh, 0);
    // The p = 3 recomputed points are detached.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(n.Pnt(i), -1) << i;
        EXPECT_EQ(n.PC(i).m_refresh, -1) << i;
        EXPECT_EQ(n.DUvC(i).start, -1) << i;
    }
    ExpectOnRef(n, ref, c, "bezier split");

    // An empty list gives a plain clone.
    std::unique_ptr<BaseSegment<T>> same(seg->CloneInsertKnot(DynamicArray<T>()));
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(same->IsEqual(*seg));
}

TYPED_TEST(NurbsSegKnotT, RemoveKnotRunOnlyForOneRepeatedValue) {
    using T = TypeParam;
    CurveCase const c{"cubic two knots",
                      {0, 0, 0, 0, 0.5, 0.6, 1, 1, 1, 1},
                      3,
                      {{0, 0, 0}, {1, 2, 0}, {2, 3, 1}, {3, 1, 0}, {4, 2, 2}, {5, 0, 0}},
                      {1, 1.5, 1, 0.5, 2, 1},
                      false};
    auto seg = MakeNSeg<T>(c);
    // 0.5 and 0.6 are different values: no run.
    EXPECT_EQ(seg->CloneRemoveKnot(Interval{4, 2}, nullptr), nullptr);
    // Runs that leave the knot vector name no knot.
    EXPECT_EQ(seg->CloneRemoveKnot(Interval{-1, 1}, nullptr), nullptr);
    EXPECT_EQ(seg->CloneRemoveKnot(Interval{9, 2}, nullptr), nullptr);
    EXPECT_EQ(seg->CloneRemoveKnot(Interval{40, 1}, nullptr), nullptr);

    // A genuine knot goes whatever the deviation, which err reports.
    T err = T(0);
    std::unique_ptr<BaseSegment<T>> rem(seg->CloneRemoveKnot(Interval{4, 1}, &err));
    NurbsSegment<T> const& n = AsN(rem);
    EXPECT_EQ(n.m_knot.Count(), 9);
    EXPECT_EQ(n.Count(), 5);
    EXPECT_EQ(n.m_knot[4], T(0.6));
    EXPECT_GT(err, T(1e-3));
    EXPECT_GT(MaxDev<T>(*seg, n), T(1e-3));
    // The source keeps its knots.
    EXPECT_EQ(seg->m_knot.Count(), 10);

    // err is raised, never lowered.
    T big = T(1000);
    std::unique_ptr<BaseSegment<T>> rem2(seg->CloneRemoveKnot(Interval{4, 1}, &big));
    EXPECT_EQ(big, T(1000));

    // A count of 0 gives a plain clone.
    std::unique_ptr<BaseSegment<T>> none(seg->CloneRemoveKnot(Interval{4, 0}, nullptr));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->IsEqual(*seg));
}

TYPED_TEST(NurbsSegKnotT, RemoveAnInsertedRunRestoresTheCurve) {
    using T = TypeParam;
    CurveCase const& c = NurbsSegKnotCaseNamed("rational cubic clamped, uneven spans");
    auto seg = MakeNSeg<T>(c);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    // 2.5 twice: a run of two at indices 6 and 7.
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(Values<T>({2.5, 2.5})));
    NurbsSegment<T> const& n = AsN(ins);
    ASSERT_EQ(n.m_knot[6], T(2.5));
    ASSERT_EQ(n.m_knot[7], T(2.5));
    T err = T(0);
    std::unique_ptr<BaseSegment<T>> rem(n.CloneRemoveKnot(Interval{6, 2}, &err));
    NurbsSegment<T> const& r = AsN(rem);
    EXPECT_EQ(r.m_knot.Count(), seg->m_knot.Count());
    EXPECT_EQ(r.Count(), seg->Count());
    EXPECT_LT(err, NurbsSegKnotShapeTol<T>(10));
    ExpectOnRef(r, ref, c, "run removed");
    for (int i = 0; i < r.m_knot.Count(); ++i) EXPECT_NEAR(r.m_knot[i], seg->m_knot[i], T(1e-6));
}

TYPED_TEST(NurbsSegKnotT, RemoveListedKnotsFromTheBack) {
    using T = TypeParam;
    CurveCase const c{"cubic bezier",
                      {0, 0, 0, 0, 1, 1, 1, 1},
                      3,
                      {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}},
                      {1, 3, 0.5, 1},
                      false};
    auto seg = MakeNSeg<T>(c);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(Values<T>({0.3, 0.6})));
    ASSERT_EQ(ins->Knot()->Count(), 10);
    DynamicArray<int> list;
    list.Add(4, 2);
    list.Add(5, 2);
    // Knot 5 (0.6) first, then knot 4 (0.3): both go. From the front, index 5 would name the
    // end knot after the first removal and 0.6 would stay.
    std::unique_ptr<BaseSegment<T>> rem(ins->CloneRemoveKnots(list));
    NurbsSegment<T> const& r = AsN(rem);
    EXPECT_EQ(r.m_knot.Count(), 8);
    EXPECT_EQ(r.Count(), 4);
    ExpectOnRef(r, ref, c, "listed removed");
    // An empty list: a plain clone.
    std::unique_ptr<BaseSegment<T>> same(ins->CloneRemoveKnots(DynamicArray<int>()));
    EXPECT_TRUE(SameSeg(*same, *ins));
    // An index outside the knot vector is refused by the knot routine: nothing changes.
    DynamicArray<int> bad;
    bad.Add(77, 2);
    bad.Add(-3, 2);
    std::unique_ptr<BaseSegment<T>> same2(ins->CloneRemoveKnots(bad));
    EXPECT_EQ(same2->Knot()->Count(), 10);
}

TYPED_TEST(NurbsSegKnotT, ReduceKnotRemovesExactlyTheRemovableKnots) {
    using T = TypeParam;
    CurveCase const& c = NurbsSegKnotCaseNamed("rational cubic clamped, uneven spans");
    auto seg = MakeNSeg<T>(c);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    // Knots 0 0 0 0 1 2 4 4 4 4 become 0 0 0 0 0.5 1 2 3 4 4 4 4.
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(Values<T>({0.5, 3})));
    ASSERT_EQ(ins->Knot()->Count(), 12);
    EdgTopo edge;
    edge.m_elem = 7;
    edge.m_ih = 0;
    edge.m_edg = 2;
    DynamicArray<KnotTopo<T>> recs;
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-3);
    std::unique_ptr<BaseSegment<T>> red(ins->CloneReduceKnot(recs, edge, tol));
    NurbsSegment<T> const& r = AsN(red);
    // The inserted knots go (tried from the back: 3 at index 7, then 0.5 at index 4); the
    // genuine knots 1 and 2 would change the curve and stay.
    ASSERT_EQ(recs.Length(), 2);
    EXPECT_EQ(recs[0].m_knot, 7);
    EXPECT_EQ(recs[1].m_knot, 4);
    for (int k = 0; k < recs.Length(); ++k) {
        EXPECT_TRUE(recs[k].IsEqualEdg(edge));
        EXPECT_EQ(recs[k].m_aux, -1);
    }
    ASSERT_EQ(r.m_knot.Count(), 10);
    EXPECT_NEAR(r.m_knot[4], T(1), T(1e-6));
    EXPECT_NEAR(r.m_knot[5], T(2), T(1e-6));
    ExpectOnRef(r, ref, c, "reduced");
    // The end references keep their stored points.
    EXPECT_EQ(r.Pnt(0), 10);
    EXPECT_EQ(r.Pnt(r.Count() - 1), 15);

    // A negative tolerance removes nothing.
    recs.Reset();
    std::unique_ptr<BaseSegment<T>> keep(ins->CloneReduceKnot(recs, edge, T(-1)));
    EXPECT_EQ(recs.Length(), 0);
    EXPECT_EQ(keep->Knot()->Count(), 12);
    EXPECT_TRUE(SameSeg(*keep, *ins));

    // A huge tolerance removes every interior knot: one Bezier piece remains.
    recs.Reset();
    std::unique_ptr<BaseSegment<T>> all(ins->CloneReduceKnot(recs, edge, T(1e6)));
    EXPECT_EQ(all->Knot()->Count(), 8);
    EXPECT_EQ(recs.Length(), 4);
}

TYPED_TEST(NurbsSegKnotT, ReduceKnotUndoesInsertionsIntoABezier) {
    using T = TypeParam;
    CurveCase const c{"rational cubic bezier",
                      {0, 0, 0, 0, 1, 1, 1, 1},
                      3,
                      {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}},
                      {1, 2, 0.5, 1},
                      false};
    auto seg = MakeNSeg<T>(c);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(Values<T>({0.2, 0.45, 0.45, 0.7})));
    ASSERT_EQ(ins->Knot()->Count(), 12);
    DynamicArray<KnotTopo<T>> recs;
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-3);
    std::unique_ptr<BaseSegment<T>> red(ins->CloneReduceKnot(recs, EdgTopo{}, tol));
    EXPECT_EQ(red->Knot()->Count(), 8);
    ASSERT_EQ(recs.Length(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(recs[k].m_knot, 7 - k);
    ExpectOnRef(*red, ref, c, "bezier restored");

    // No interior knot: an unchanged clone, nothing recorded.
    recs.Reset();
    std::unique_ptr<BaseSegment<T>> b(seg->CloneReduceKnot(recs, EdgTopo{}, T(1)));
    EXPECT_EQ(recs.Length(), 0);
    EXPECT_TRUE(b->IsEqual(*seg));
}

TYPED_TEST(NurbsSegKnotT, ReduceKnotOnAClosedSegment) {
    using T = TypeParam;
    CurveCase const& c = NurbsSegKnotCaseNamed("rational closed cubic");
    auto seg = MakeNSeg<T>(c);
    RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
    T const tol = std::is_same_v<T, double> ? T(1e-9) : T(1e-3);
    // Nothing of the closed curve itself can be removed exactly.
    DynamicArray<KnotTopo<T>> recs;
    std::unique_ptr<BaseSegment<T>> same(seg->CloneReduceKnot(recs, EdgTopo{}, tol));
    EXPECT_EQ(recs.Length(), 0);
    EXPECT_TRUE(same->m_closed);
    ExpectOnRef(*same, ref, c, "closed unreduced");
    // A knot inserted into it comes out again, and the segment stays closed.
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(Values<T>({0.4})));
    ASSERT_EQ(ins->Knot()->Count(), 12);
    std::unique_ptr<BaseSegment<T>> red(ins->CloneReduceKnot(recs, EdgTopo{}, tol));
    ASSERT_EQ(recs.Length(), 1);
    EXPECT_EQ(red->Knot()->Count(), 11);
    EXPECT_TRUE(red->m_closed);
    ExpectOnRef(*red, ref, c, "closed reduced");
}

TYPED_TEST(NurbsSegKnotT, RemoveKnotThreshold) {
    using T = TypeParam;
    CurveCase const& c = NurbsSegKnotCaseNamed("rational cubic clamped, uneven spans");
    auto seg = MakeNSeg<T>(c);
    std::unique_ptr<BaseSegment<T>> ins(seg->CloneInsertKnot(Values<T>({3})));
    // Knot 7 (3) was inserted without changing the shape: removing it costs nothing.
    EXPECT_LT(ins->CalcRemoveKnotThresh(7), NurbsSegKnotShapeTol<T>(10));
    // Knot 5 (2) is genuine: its removal moves the curve by the same amount as an actual
    // removal does, measured all along the spans (the largest move lies between the knots,
    // beyond what the neighbouring knots alone show).
    T const e = ins->CalcRemoveKnotThresh(5);
    DynamicArray<int> one;
    one.Add(5, 2);
    std::unique_ptr<BaseSegment<T>> rem(ins->CloneRemoveKnots(one));
    auto moved = [&](T u) {
        Vec3<T> P;
        Vec3<T> Q;
        ins->CalcPnt(P, u);
        rem->CalcPnt(Q, u);
        return (P - Q).Length();
    };
    T atKnots = T(0);
    for (int k = 4; k <= 6; ++k) atKnots = std::max(atKnots, moved((*ins->Knot())[k]));
    T want = atKnots;
    BKnot<T> const& kv = *ins->Knot();
    for (int s = kv.Degree(); s < kv.Count() - kv.Degree() - 1; ++s)
        for (int j = 0; j <= 16; ++j)
            want = std::max(want, moved(kv[s] + (kv[s + 1] - kv[s]) * T(j) / T(16)));
    EXPECT_GT(e, T(1e-2));
    EXPECT_GT(e, atKnots * T(1.05));
    EXPECT_NEAR(e, want, NurbsSegKnotShapeTol<T>(10));
    // The source is untouched.
    EXPECT_EQ(ins->Knot()->Count(), 11);
}

TYPED_TEST(NurbsSegKnotT, DegreeElevationKeepsShapeAndEnds) {
    using T = TypeParam;
    for (char const* name :
         {"rational quadratic on [2, 5]", "quarter circle", "rational degree 1"}) {
        CurveCase const& c = NurbsSegKnotCaseNamed(name);
        auto seg = MakeNSeg<T>(c);
        seg->RefreshBox();
        RefCurve const ref = MakeRefT<T>(c.u, c.p, c.Pw());
        std::unique_ptr<BaseSegment<T>> up(seg->CloneDegElevate(3));
        NurbsSegment<T> const& n = AsN(up);
        SCOPED_TRACE(name);
        EXPECT_EQ(n.Degree(), 3);
        EXPECT_FALSE(n.m_closed);
        EXPECT_EQ(n.m_id, 5);
        EXPECT_EQ(n.m_box.valid, seg->m_box.valid);
        EXPECT_EQ(n.m_box.min.x, seg->m_box.min.x);
        EXPECT_EQ(n.m_box.max.z, seg->m_box.max.z);
        EXPECT_EQ(n.m_len.Length(), 0);
        EXPECT_EQ(n.Pnt(0), 10);
        EXPECT_EQ(n.PC(0).m_refresh, 0);
        EXPECT_EQ(n.Pnt(n.Count() - 1), 10 + seg->Count() - 1);
        for (int i = 1; i + 1 < n.Count(); ++i) EXPECT_EQ(n.Pnt(i), -1) << i;
        ExpectOnRef(n, ref, c, "elevated");
        // The source keeps its degree.
        EXPECT_EQ(seg->Degree(), c.p);
    }
}

TYPED_TEST(NurbsSegKnotT, DegreeElevationRefusesUnclampedEnds) {
    using T = TypeParam;
    auto seg = MakeNSeg<T>(NurbsSegKnotCaseNamed("closed quadratic"));
    ASSERT_TRUE(seg->m_closed);
    // The elevation routine works on clamped ends only (it would read past the control points
    // of a periodic vector): no segment rather than a damaged one.
    EXPECT_EQ(seg->CloneDegElevate(3), nullptr);
    // A segment clamped at one end only is refused as well.
    CurveCase const half{
        "half clamped", {0, 0, 0, 1, 2, 3}, 2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}, false};
    EXPECT_EQ(MakeNSeg<T>(half)->CloneDegElevate(3), nullptr);
}

TYPED_TEST(NurbsSegKnotT, CalcKnotCopiesValuesAndDegree) {
    using T = TypeParam;
    CurveCase const& c = NurbsSegKnotCaseNamed("rational quadratic on [2, 5]");
    auto seg = MakeNSeg<T>(c);
    BKnot<T> k;
    seg->CalcKnot(k);
    EXPECT_EQ(k.m_p, 2);
    ASSERT_EQ(k.Count(), static_cast<int>(c.u.size()));
    for (int i = 0; i < k.Count(); ++i) EXPECT_EQ(k[i], static_cast<T>(c.u[i]));
}

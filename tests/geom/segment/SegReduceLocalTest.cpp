// Knot reduction by local removal against the plain way of doing it: every knot tried on a
// copy of the whole segment, kept or restored by the same deviation. Both must keep the same
// knots, so the local one is checked knot for knot and point for point on long curves, where
// the gap buffers move far and removals are taken back next to kept ones.

#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include "SegRef.h"
#include "cell/PntTopo.h"
#include "geom/knot/KnotRemove.h"
#include "geom/segment/SegKnotDev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

template <class T>
class SegReduceLocalT : public ::testing::Test {};
TYPED_TEST_SUITE(SegReduceLocalT, RealTypes);

namespace {

// A cubic of n spans waving in space; weights vary when rational.
std::vector<Hom> WaveHom(int n, bool rational) {
    std::vector<std::array<double, 3>> pts;
    std::vector<double> w;
    for (int i = 0; i < n + 3; ++i) {
        pts.push_back({double(i), 2 * std::sin(i * 0.9), std::cos(i * 0.4)});
        w.push_back(rational ? 1 + 0.5 * std::sin(i * 1.3) * std::sin(i * 1.3) : 1);
    }
    return MakeHom(pts, w);
}

std::vector<double> ClampedKnots(int n) {
    std::vector<double> u{0, 0, 0};
    for (int i = 0; i <= n; ++i) u.push_back(i);
    u.insert(u.end(), {double(n), double(n), double(n)});
    return u;
}

// A closed cubic of n distinct points round a wavy ring: n + 3 points (the last three repeat
// the first three) on the periodic knots -3 .. n + 3.
std::vector<Hom> RingHom(int n, bool rational) {
    std::vector<std::array<double, 3>> pts;
    std::vector<double> w;
    for (int i = 0; i < n + 3; ++i) {
        double const a = 2 * 3.141592653589793 * (i % n) / n;
        pts.push_back({20 * std::cos(a), 20 * std::sin(a), 2 * std::sin(5 * a)});
        w.push_back(rational ? 1 + 0.5 * std::sin((i % n) * 1.3) * std::sin((i % n) * 1.3) : 1);
    }
    return MakeHom(pts, w);
}

std::vector<double> PeriodicKnots(int n) {
    std::vector<double> u;
    for (int i = -3; i <= n + 3; ++i) u.push_back(i);
    return u;
}

// The plain reduction: a whole copy per knot, restored when the removal moves the curve by
// more than tol.
template <class S, class T, class P, class V>
std::unique_ptr<S> PlainReduce(S const& seg, T tol, std::vector<int>& removed) {
    std::unique_ptr<S> s(static_cast<S*>(seg.Clone()));
    int const p = seg.Degree();
    int const K = seg.m_knot.Count();
    for (int j = K - p - 2; j >= p + 1; --j) {
        std::unique_ptr<S> keep(static_cast<S*>(s->Clone()));
        if (RemoveCurvKnotFnc<T, ObjectArray<P>, V>(s->m_cp, s->m_knot, j, 1, 1, f_RemKnotAll,
                                                    nullptr) != 1)
            continue;
        if (!(CalcRemoveKnotDev<T>(seg, *s, static_cast<unsigned>(j)) <= tol)) {
            s = std::move(keep);
            continue;
        }
        removed.push_back(j);
    }
    return s;
}

template <class S, class T, class P, class V>
void ExpectSameReduction(S const& seg, T tol) {
    std::vector<int> want;
    std::unique_ptr<S> plain = PlainReduce<S, T, P, V>(seg, tol, want);
    DynamicArray<KnotTopo<T>> recs;
    std::unique_ptr<BaseSegment<T>> red(seg.CloneReduceKnot(recs, EdgTopo{}, tol));
    ASSERT_NE(red, nullptr);
    ASSERT_EQ(recs.Length(), static_cast<int>(want.size()));
    for (int k = 0; k < recs.Length(); ++k) EXPECT_EQ(recs[k].m_knot, want[k]) << k;
    // Some knots went and some stayed: the run took removals back between kept ones.
    EXPECT_GT(recs.Length(), 0);
    EXPECT_LT(recs.Length(), seg.m_knot.Count() - 8);
    ASSERT_EQ(red->Count(), plain->Count());
    ASSERT_TRUE(red->Knot()->IsEqualKnot(*plain->Knot()));
    for (int i = 0; i < red->Count(); ++i) {
        Vec4<T> a;
        Vec4<T> b;
        red->CalcPw4(a, i);
        plain->CalcPw4(b, i);
        EXPECT_EQ(a.x, b.x) << i;
        EXPECT_EQ(a.y, b.y) << i;
        EXPECT_EQ(a.z, b.z) << i;
        EXPECT_EQ(a.w, b.w) << i;
        // Points neither removal rewrote keep their stored points.
        EXPECT_EQ(red->Pnt(i), plain->Pnt(i)) << i;
    }
    // And it stays within tol of the unreduced curve everywhere.
    for (int k = 0; k <= 4000; ++k) {
        T const t = seg.StartT() + (seg.EndT() - seg.StartT()) * T(k) / T(4000);
        Vec3<T> a;
        Vec3<T> b;
        seg.CalcPnt(a, t);
        red->CalcPnt(b, t);
        EXPECT_LE((a - b).Length(), tol * T(1.05)) << t;
    }
}

// Every span split in two, then a few control points nudged, so that some inserted knots can
// go and some cannot.
template <class S>
std::unique_ptr<S> RefinedNudged(S const& seg, int spans) {
    using T = typename std::remove_cvref_t<decltype(seg.m_knot[0])>;
    DynamicArray<T> mids;
    for (int i = 0; i < spans; ++i) mids.Add(T(i) + T(0.5), spans);
    std::unique_ptr<S> ins(static_cast<S*>(seg.CloneInsertKnot(mids)));
    for (int i = 3; i < ins->Count() - 3; i += 7) ins->m_cp[i].m_pnt = 100 + i;
    for (int i = 5; i < ins->Count() - 3; i += 11) ins->ChangeWeight(i, ins->Weight(i) * T(1.01));
    return ins;
}

} // namespace

TYPED_TEST(SegReduceLocalT, BSplineReducesAsTheWholeCopyDoes) {
    using T = TypeParam;
    int const n = 120;
    BSplineSegment<T> seg(MakePw<T>(WaveHom(n, false)), MakeKnot<T>(ClampedKnots(n), 3), -1,
                          e_SegIdTag);
    std::unique_ptr<BSplineSegment<T>> ins = RefinedNudged(seg, n);
    // A polynomial curve cannot take a weight: nudge its points instead.
    for (int i = 5; i < ins->Count() - 3; i += 11) ins->m_cp[i].m_cp.z += T(0.02);
    ExpectSameReduction<BSplineSegment<T>, T, PntPos<T>, Vec3<T>>(*ins, T(1e-3));
}

TYPED_TEST(SegReduceLocalT, NurbsReducesAsTheWholeCopyDoes) {
    using T = TypeParam;
    int const n = 120;
    NurbsSegment<T> seg(MakePw<T>(WaveHom(n, true)), MakeKnot<T>(ClampedKnots(n), 3), -1,
                        e_SegIdTag);
    std::unique_ptr<NurbsSegment<T>> ins = RefinedNudged(seg, n);
    ExpectSameReduction<NurbsSegment<T>, T, PntPw<T>, Vec4<T>>(*ins, T(1e-3));
}

// A periodic vector: removals near the seam rewrite the outer knots and the repeated points
// and read the curve round the seam; the local run must still keep what the copies keep.
TYPED_TEST(SegReduceLocalT, PeriodicBSplineReducesAsTheWholeCopyDoes) {
    using T = TypeParam;
    int const n = 120;
    BSplineSegment<T> seg(MakePw<T>(RingHom(n, false)), MakeKnot<T>(PeriodicKnots(n), 3), -1,
                          e_SegIdTag);
    ASSERT_TRUE(seg.m_closed);
    std::unique_ptr<BSplineSegment<T>> ins = RefinedNudged(seg, n);
    ASSERT_TRUE(ins->m_closed);
    for (int i = 5; i < ins->Count() - 3; i += 11) ins->m_cp[i].m_cp.z += T(0.02);
    ExpectSameReduction<BSplineSegment<T>, T, PntPos<T>, Vec3<T>>(*ins, T(1e-3));
}

TYPED_TEST(SegReduceLocalT, PeriodicNurbsReducesAsTheWholeCopyDoes) {
    using T = TypeParam;
    int const n = 120;
    NurbsSegment<T> seg(MakePw<T>(RingHom(n, true)), MakeKnot<T>(PeriodicKnots(n), 3), -1,
                        e_SegIdTag);
    ASSERT_TRUE(seg.m_closed);
    std::unique_ptr<NurbsSegment<T>> ins = RefinedNudged(seg, n);
    ExpectSameReduction<NurbsSegment<T>, T, PntPw<T>, Vec4<T>>(*ins, T(1e-3));
}

// A long list of knots removed at once, on an open and on a periodic vector: the local removal
// gives exactly what removing each knot from a copy gives, from the last listed down.
TYPED_TEST(SegReduceLocalT, ListedKnotsGoAsOneAtATimeOnACopy) {
    using T = TypeParam;
    int const n = 90;
    struct Case {
        char const* name;
        std::vector<Hom> pw;
        std::vector<double> knots;
    } const cases[] = {{"open", WaveHom(n, true), ClampedKnots(n)},
                       {"periodic", RingHom(n, true), PeriodicKnots(n)}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NurbsSegment<T> seg(MakePw<T>(c.pw), MakeKnot<T>(c.knots, 3), -1, e_SegIdTag);
        std::unique_ptr<NurbsSegment<T>> ins = RefinedNudged(seg, n);
        DynamicArray<int> list;
        for (int i = 4; i < ins->m_knot.Count() - 4; i += 3) list.Add(i, 64);
        std::unique_ptr<NurbsSegment<T>> plain(static_cast<NurbsSegment<T>*>(ins->Clone()));
        for (int k = list.Length() - 1; k >= 0; --k)
            RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(
                plain->m_cp, plain->m_knot, list[k], 1, 1, f_RemKnotAll, nullptr);
        std::unique_ptr<BaseSegment<T>> local(ins->CloneRemoveKnots(list));
        ASSERT_NE(local, nullptr);
        ASSERT_LT(plain->Count(), ins->Count());
        ASSERT_EQ(local->Count(), plain->Count());
        ASSERT_TRUE(local->Knot()->IsEqualKnot(plain->m_knot));
        for (int i = 0; i < local->Count(); ++i) {
            Vec4<T> a;
            Vec4<T> b;
            local->CalcPw4(a, i);
            plain->CalcPw4(b, i);
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) << i;
            EXPECT_EQ(local->Pnt(i), plain->Pnt(i)) << i;
        }
    }
}

// The whole offset pipeline as the offset-curve tool runs it: loop finder, engine from its
// loops, division, joining, export as curves. Curves in, offset curves out: circles stay
// circles at r - d or r + d, polylines keep sharp corners at the per-edge distances, and the
// exported curves are chains whose pieces join exactly.

#include "OffsetLoopKit.h"

#include "cell/EnumICell.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/OSegJoint.h"

#include <algorithm>

template <class T>
class OLoopsOffsetTest : public ::testing::Test {};
TYPED_TEST_SUITE(OLoopsOffsetTest, OLoopRealTypes);

namespace {

template <class T>
ec_OSide OSide(int v) {
    ec_OSide s;
    s.IntM() = v;
    return s;
}

// Runs the tool's pipeline and returns the exported curves.
template <class T>
void RunOffset(OLoopScene<T>& sc, DArIntrDAr<T> const& dists, int side, CSys<T> const& cs,
               Container<Element<T>>& out, bool connectEnds = false) {
    auto const lp = sc.Find(e_LoopsModeOpen, cs);
    OLoops<T> eng;
    eng.AllocFromLoops(*lp, dists, OSide<T>(side), true, T(1e-4), cs);
    eng.DivideInvOSeg(true, T(1e-4));
    NewPntCnt cnt;
    eng.ConnectOSeg(cnt, e_OSegExtendMoveLSeg, T(1e-4));
    eng.ExportCursOut(sc.kit.store, out, connectEnds, true);
}

template <class T>
NurbsCurve<T> const& CurveAt(Container<Element<T>> const& out, int k) {
    return *static_cast<NurbsCurve<T> const*>(out[k]);
}

// Consecutive pieces (and, for a closed curve, the last and the first) meet in one stored
// point at one position.
template <class T>
void ExpectJoinedExactly(NurbsCurve<T> const& c) {
    int const n = c.SegCount();
    int const joints = c.m_closed && n > 1 ? n : n - 1;
    for (int k = 0; k < joints; ++k) {
        BaseSegment<T> const& a = *c.Seg()[k];
        BaseSegment<T> const& b = *c.Seg()[(k + 1) % n];
        PRef<T> const& pa = a.PC(a.Count() - 1);
        PRef<T> const& pb = b.PC(0);
        EXPECT_TRUE(pa.IsSamePnt(pb)) << "joint " << k << " of " << n;
        Vec3<T> const qa = pa.CalcCp();
        Vec3<T> const qb = pb.CalcCp();
        EXPECT_EQ(qa.x, qb.x);
        EXPECT_EQ(qa.y, qb.y);
        EXPECT_EQ(qa.z, qb.z);
    }
}

// Every sampled point of the curve lies at radius r about c.
template <class T>
void ExpectOnCircle(NurbsCurve<T> const& c, Vec3<T> const& centre, double r, T tol) {
    for (int k = 0; k < c.SegCount(); ++k) {
        BaseSegment<T> const& s = *c.Seg()[k];
        for (int j = 0; j <= 8; ++j) {
            Vec3<T> p;
            s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * T(j) / T(8));
            EXPECT_NEAR((p - centre).Length(), T(r), tol);
            EXPECT_NEAR(p.z, centre.z, tol);
        }
    }
}

// The corner points of a curve of lines, in order (each piece's start).
template <class T>
std::vector<Vec3<T>> Corners(NurbsCurve<T> const& c) {
    std::vector<Vec3<T>> out;
    for (int k = 0; k < c.SegCount(); ++k) out.push_back(SegStart(*c.Seg()[k]));
    if (!c.m_closed && c.SegCount() > 0) out.push_back(SegEnd(*c.Seg()[c.SegCount() - 1]));
    return out;
}

// Whether the corners match want up to a cyclic shift (closed) or a reversal (open).
template <class T>
bool SameCorners(std::vector<Vec3<T>> got, std::vector<Vec3<T>> const& want, bool closed, T tol) {
    auto near = [tol](Vec3<T> const& a, Vec3<T> const& b) {
        return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
    };
    if (got.size() != want.size()) return false;
    size_t const n = got.size();
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t shift = 0; shift < (closed ? n : 1); ++shift) {
            bool all = true;
            for (size_t k = 0; k < n && all; ++k) all = near(got[(k + shift) % n], want[k]);
            if (all) return true;
        }
        std::reverse(got.begin(), got.end());
    }
    return false;
}

template <class T>
T OLoopsOffsetTol() {
    return std::is_same_v<T, float> ? T(2e-3) : T(1e-8);
}

} // namespace

TYPED_TEST(OLoopsOffsetTest, CircleBecomesCircleOfRadiusRMinusOrPlusD) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    struct Case {
        double dist;
        int side;
        std::vector<double> radii; // of the exported curves, ascending
    };
    Case const cases[] = {{1.5, 0, {11.5}}, {-1.5, 0, {8.5}}, {2, 1, {8, 12}}, {-2, 1, {8, 12}}};
    for (CSys<T> const& cs : {K::World(), K::Turned()}) {
        for (Case const& c : cases) {
            OLoopScene<T> sc;
            Vec3<T> const centre = K::V(3, -2, 2);
            sc.Circle(centre, 10);
            std::vector<std::vector<double>> runs(4, std::vector<double>(3, c.dist));
            Container<Element<T>> out;
            RunOffset(sc, EdgeDists<T>(runs), c.side, cs, out);
            ASSERT_EQ(out.Length(), static_cast<int>(c.radii.size())) << c.dist << " " << c.side;
            std::vector<double> got;
            for (int k = 0; k < out.Length(); ++k) {
                NurbsCurve<T> const& cur = CurveAt(out, k);
                EXPECT_TRUE(cur.m_closed);
                EXPECT_EQ(cur.SegCount(), 4);
                ExpectJoinedExactly(cur);
                Vec3<T> p;
                cur.Seg()[0]->CalcPnt(p, cur.Seg()[0]->StartT());
                got.push_back(static_cast<double>((p - centre).Length()));
            }
            std::sort(got.begin(), got.end());
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_NEAR(got[k], c.radii[k], 1e-3);
                // And the whole curve lies on that circle.
                for (int m = 0; m < out.Length(); ++m) {
                    Vec3<T> p;
                    BaseSegment<T> const& s0 = *CurveAt(out, m).Seg()[0];
                    s0.CalcPnt(p, s0.StartT());
                    if (std::abs(static_cast<double>((p - centre).Length()) - c.radii[k]) < 0.1)
                        ExpectOnCircle(CurveAt(out, m), centre, c.radii[k],
                                       std::is_same_v<T, float> ? T(2e-3) : T(1e-8));
                }
            }
        }
    }
}

TYPED_TEST(OLoopsOffsetTest, SquareWithPerEdgeDistancesKeepsSharpCorners) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    for (CSys<T> const& cs : {K::World(), K::Turned()}) {
        OLoopScene<T> sc;
        // Bottom, right, top, left; the anticlockwise copy moves in, the clockwise one out.
        sc.Polyline({K::V(0, 0, 2), K::V(10, 0, 2), K::V(10, 10, 2), K::V(0, 10, 2)}, true);
        DArIntrDAr<T> const dists = EdgeDists<T>({{1, 1}, {2, 2}, {1, 1}, {2, 2}});
        Container<Element<T>> out;
        RunOffset(sc, dists, 1, cs, out);
        ASSERT_EQ(out.Length(), 2);
        std::vector<Vec3<T>> const inner = {K::V(2, 1, 2), K::V(8, 1, 2), K::V(8, 9, 2),
                                            K::V(2, 9, 2)};
        std::vector<Vec3<T>> const outer = {K::V(-2, -1, 2), K::V(12, -1, 2), K::V(12, 11, 2),
                                            K::V(-2, 11, 2)};
        int matched = 0;
        for (int k = 0; k < 2; ++k) {
            NurbsCurve<T> const& cur = CurveAt(out, k);
            EXPECT_TRUE(cur.m_closed);
            EXPECT_EQ(cur.SegCount(), 4);
            ExpectJoinedExactly(cur);
            std::vector<Vec3<T>> const c = Corners(cur);
            if (SameCorners(c, inner, true, OLoopsOffsetTol<T>()) ||
                SameCorners(c, outer, true, OLoopsOffsetTol<T>()))
                ++matched;
        }
        EXPECT_EQ(matched, 2);

        // Side 0 with positive distances: only the clockwise copy moves (outward).
        OLoopScene<T> sc0;
        sc0.Polyline({K::V(0, 0, 2), K::V(10, 0, 2), K::V(10, 10, 2), K::V(0, 10, 2)}, true);
        Container<Element<T>> out0;
        RunOffset(sc0, dists, 0, cs, out0);
        ASSERT_EQ(out0.Length(), 1);
        EXPECT_TRUE(SameCorners(Corners(CurveAt(out0, 0)), outer, true, OLoopsOffsetTol<T>()));
    }
}

TYPED_TEST(OLoopsOffsetTest, OpenPolylineBothSides) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    for (CSys<T> const& cs : {K::World(), K::Turned()}) {
        OLoopScene<T> sc;
        sc.Polyline({K::V(0, 0), K::V(10, 0), K::V(10, 10)}, false);
        DArIntrDAr<T> const dists = EdgeDists<T>({{1, 1}, {1, 1}});
        Container<Element<T>> out;
        RunOffset(sc, dists, 1, cs, out);
        ASSERT_EQ(out.Length(), 2);
        std::vector<Vec3<T>> const inside = {K::V(0, 1), K::V(9, 1), K::V(9, 10)};
        std::vector<Vec3<T>> const outside = {K::V(0, -1), K::V(11, -1), K::V(11, 10)};
        int in = 0;
        int outs = 0;
        for (int k = 0; k < 2; ++k) {
            NurbsCurve<T> const& cur = CurveAt(out, k);
            EXPECT_FALSE(cur.m_closed);
            ExpectJoinedExactly(cur);
            in += SameCorners(Corners(cur), inside, false, OLoopsOffsetTol<T>()) ? 1 : 0;
            outs += SameCorners(Corners(cur), outside, false, OLoopsOffsetTol<T>()) ? 1 : 0;
        }
        EXPECT_EQ(in, 1);
        EXPECT_EQ(outs, 1);

        // With connectEnds each side gains two lines from the base ends to its offset ends;
        // they share no stored point with the offset, so they come out as curves of their own.
        OLoopScene<T> sc2;
        sc2.Polyline({K::V(0, 0), K::V(10, 0), K::V(10, 10)}, false);
        Container<Element<T>> out2;
        RunOffset(sc2, dists, 1, cs, out2, true);
        ASSERT_EQ(out2.Length(), 6);
        int endLines = 0;
        for (int k = 0; k < out2.Length(); ++k) {
            NurbsCurve<T> const& cur = CurveAt(out2, k);
            if (cur.SegCount() != 1) continue;
            Vec3<T> const a = SegStart(*cur.Seg()[0]);
            Vec3<T> const b = SegEnd(*cur.Seg()[0]);
            // From a base end, one unit across.
            bool const fromBase = (a - K::V(0, 0)).Length() < OLoopsOffsetTol<T>() ||
                                  (a - K::V(10, 10)).Length() < OLoopsOffsetTol<T>();
            if (fromBase && std::abs((b - a).Length() - T(1)) < OLoopsOffsetTol<T>()) ++endLines;
        }
        EXPECT_EQ(endLines, 4);
    }
}

TYPED_TEST(OLoopsOffsetTest, OpenArcBothSidesAndPastItsRadius) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    CSys<T> const cs = K::Turned();
    Vec3<T> const centre = K::V(1, 2, 2);
    auto arc = [&](OLoopScene<T>& sc) {
        int const a = sc.kit.store.AddPoint(centre + K::V(10, 0), 16);
        int const b = sc.kit.store.AddPoint(centre + K::V(0, 10), 16);
        sc.AddCurve({sc.kit.QuarterArc(centre, 10, 0, a, b)});
    };
    {
        OLoopScene<T> sc;
        arc(sc);
        Container<Element<T>> out;
        RunOffset(sc, EdgeDists<T>({{1, 1, 1}}), 1, cs, out);
        ASSERT_EQ(out.Length(), 2);
        std::vector<double> radii;
        for (int k = 0; k < 2; ++k) {
            NurbsCurve<T> const& cur = CurveAt(out, k);
            ASSERT_EQ(cur.SegCount(), 1);
            Vec3<T> p;
            cur.Seg()[0]->CalcPnt(p, cur.Seg()[0]->StartT());
            double const r = static_cast<double>((p - centre).Length());
            radii.push_back(r);
            ExpectOnCircle(cur, centre, r < 10 ? 9.0 : 11.0,
                           std::is_same_v<T, float> ? T(2e-3) : T(1e-8));
        }
        std::sort(radii.begin(), radii.end());
        EXPECT_NEAR(radii[0], 9.0, 1e-3);
        EXPECT_NEAR(radii[1], 11.0, 1e-3);
    }
    {
        // Both sides by more than the radius: inward the offset would run backwards all
        // along and nothing is made; outward it is the arc of radius 22.
        OLoopScene<T> sc;
        arc(sc);
        Container<Element<T>> out;
        RunOffset(sc, EdgeDists<T>({{12, 12, 12}}), 1, cs, out);
        ASSERT_EQ(out.Length(), 1);
        ExpectOnCircle(CurveAt(out, 0), centre, 22.0, std::is_same_v<T, float> ? T(4e-3) : T(1e-8));
    }
}

TYPED_TEST(OLoopsOffsetTest, SegmentRunsAndCountsAfterJoining) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    CSys<T> const cs = K::Turned();
    OLoopScene<T> sc;
    sc.Polyline({K::V(0, 0, 2), K::V(10, 0, 2), K::V(10, 10, 2), K::V(0, 10, 2)}, true);
    DArIntrDAr<T> const dists = EdgeDists<T>({{1, 1}, {2, 2}, {1, 1}, {2, 2}});
    auto const lp = sc.Find(e_LoopsModeOpen, cs);
    OLoops<T> eng;
    ASSERT_EQ(eng.AllocFromLoops(*lp, dists, OSide<T>(1), true, T(1e-4), cs), 2);
    eng.DivideInvOSeg(true, T(1e-4));
    NewPntCnt cnt;
    eng.ConnectOSeg(cnt, e_OSegExtendMoveLSeg, T(1e-4));

    // The offset surfaces' export: one run per loop, each of its four sides in ring order.
    DynamicArray<IhSegIntr> runs;
    Container<BaseSegment<T>> segs;
    for (int li = 0; li < eng.offsetLoops.Length(); ++li)
        EXPECT_EQ(eng.offsetLoops[li].ExportSegOutFast(runs, segs, eng.loopData, li), 1);
    ASSERT_EQ(runs.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(runs[k].loop, k);
        EXPECT_EQ(runs[k].intr, (Interval{4 * k, 4}));
        for (int j = 0; j < 4; ++j) {
            BaseSegment<T> const& s = *segs[4 * k + j];
            BaseSegment<T> const& n = *segs[4 * k + (j + 1) % 4];
            EXPECT_TRUE(s.PC(s.Count() - 1).IsSamePnt(n.PC(0)));
            // The identifier names a record of that loop.
            ASSERT_GE(s.m_id, 0);
            ASSERT_LT(s.m_id, eng.loopData.osegs.Length());
            EXPECT_GE(eng.loopData.osegs[s.m_id].offsetSeg, 0);
        }
        // Segments come back in world: z of the source kept.
        EXPECT_NEAR(SegStart(*segs[4 * k]).z, T(2), OLoopsOffsetTol<T>());
    }

    // The curve export gives exactly the counted segments.
    int counted = 0;
    for (int li = 0; li < eng.offsetLoops.Length(); ++li)
        counted += eng.offsetLoops[li].CalcFinalSegCount(eng.loopData.osegs, true);
    Container<Element<T>> out;
    EXPECT_EQ(eng.ExportCursOut(sc.kit.store, out, true, false), 2);
    int exported = 0;
    for (int k = 0; k < out.Length(); ++k) exported += CurveAt(out, k).SegCount();
    EXPECT_EQ(exported, counted);
    EXPECT_EQ(counted, 8);
    // Exports change nothing: a second export gives the same.
    Container<Element<T>> again;
    EXPECT_EQ(eng.ExportCursOut(sc.kit.store, again, true, false), 2);
}

TYPED_TEST(OLoopsOffsetTest, ClosedSmoothCurveBothSides) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    CSys<T> const cs = K::Turned();
    OLoopScene<T> sc;
    Vec3<T> const centre = K::V(-4, 3, 2);
    sc.AddCurve({sc.kit.ClosedRing(8, 10.0, centre)});
    std::vector<std::vector<double>> const runs = {std::vector<double>(8, 1.0)};
    Container<Element<T>> out;
    RunOffset(sc, EdgeDists<T>(runs), 1, cs, out);
    ASSERT_EQ(out.Length(), 2);
    int inner = 0;
    int outer = 0;
    for (int k = 0; k < 2; ++k) {
        NurbsCurve<T> const& cur = CurveAt(out, k);
        EXPECT_TRUE(cur.m_closed);
        ASSERT_EQ(cur.SegCount(), 1);
        EXPECT_TRUE(cur.Seg()[0]->m_closed);
        // The cubic ring runs between radius 9.0 and 9.5; its offsets one unit in or out.
        T lo = T(1e9);
        T hi = T(0);
        for (int j = 0; j < 32; ++j) {
            Vec3<T> p;
            cur.Seg()[0]->CalcPnt(p, T(j) / T(32));
            T const r = (p - centre).Length();
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        if (hi < T(8.6) && lo > T(7.9)) ++inner;
        if (lo > T(9.9) && hi < T(10.6)) ++outer;
    }
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

TYPED_TEST(OLoopsOffsetTest, InvertedStretchOfATightBendIsCutOut) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    CSys<T> const cs = K::World();
    OLoopScene<T> sc;
    // A cubic L with a tight rounded corner (radius about 1): offset by 3 into the corner it
    // would run backwards around the corner; the two arms' offsets must meet in a sharp corner
    // near (7, 3). Outward it stays one smooth curve.
    DynamicArray<int> idx;
    DynamicArray<T> w;
    for (Vec3<T> const& p : {K::V(0, 0), K::V(4, 0), K::V(8, 0), K::V(10, 0), K::V(10, 2),
                             K::V(10, 6), K::V(10, 10)}) {
        idx.Add(sc.kit.store.AddPoint(p, 16), 8);
        w.Add(T(1), 8);
    }
    BaseSegment<T>* const bend =
        new NurbsSegment<T>(sc.kit.store, idx, &w, static_cast<e_p>(3), false);
    std::unique_ptr<BaseSegment<T>> const base(bend->Clone());
    sc.AddCurve({bend});
    T const d = T(3);
    auto const lp = sc.Find(e_LoopsModeOpen, cs);
    OLoops<T> eng;
    ASSERT_EQ(eng.AllocFromLoops(*lp, EdgeDists<T>({std::vector<double>(7, 3.0)}), OSide<T>(1),
                                 true, T(1e-4), cs),
              2);
    // Before division the inner side has no offset and valid parts to divide.
    EXPECT_GT(eng.CalcInvOSegDivCnt(), 0);
    eng.DivideInvOSeg(true, T(1e-4));
    EXPECT_EQ(eng.CalcInvOSegDivCnt(), 0);
    // The inner side is now two pieces of the source, each offset.
    int pieces = 0;
    for (int li = 0; li < 2; ++li) {
        OffsetLoop<T> const& ol = eng.offsetLoops[li];
        for (int i = ol.firstOSeg, n = 0; i >= 0 && n < 10; ++n) {
            OSeg<T> const& r = eng.loopData.osegs[i];
            if (r.parentOSeg != -1) {
                ++pieces;
                EXPECT_GE(r.offsetSeg, 0);
            }
            i = r.nextOSeg;
        }
    }
    EXPECT_EQ(pieces, 2);

    NewPntCnt cnt;
    eng.ConnectOSeg(cnt, e_OSegExtendMoveLSeg, T(1e-4));
    Container<Element<T>> out;
    eng.ExportCursOut(sc.kit.store, out, false, true);
    // One curve a side: the inner side's two pieces are joined into one chain.
    ASSERT_EQ(out.Length(), 2);
    std::vector<Vec3<T>> dense;
    for (int j = 0; j <= 2000; ++j) {
        Vec3<T> p;
        base->CalcPnt(p, base->StartT() + (base->EndT() - base->StartT()) * T(j) / T(2000));
        dense.push_back(p);
    }
    int innerCorner = 0;
    for (int k = 0; k < out.Length(); ++k) {
        NurbsCurve<T> const& cur = CurveAt(out, k);
        ExpectJoinedExactly(cur);
        std::vector<Vec3<T>> const ends = {SegStart(*cur.Seg()[0]),
                                           SegEnd(*cur.Seg()[cur.SegCount() - 1])};
        // The ends lie across the base's ends, one distance away.
        for (Vec3<T> const& e : ends) {
            bool const atStart = std::abs(e.x) < OLoopsOffsetTol<T>() &&
                                 std::abs(std::abs(e.y) - d) < OLoopsOffsetTol<T>();
            bool const atEnd = std::abs(e.y - T(10)) < OLoopsOffsetTol<T>() &&
                               std::abs(std::abs(e.x - T(10)) - d) < OLoopsOffsetTol<T>();
            EXPECT_TRUE(atStart || atEnd) << e.x << " " << e.y;
        }
        // No point comes near the base: the stretch that would run backwards is gone.
        for (int s = 0; s < cur.SegCount(); ++s) {
            BaseSegment<T> const& seg = *cur.Seg()[s];
            for (int j = 0; j <= 16; ++j) {
                Vec3<T> p;
                seg.CalcPnt(p, seg.StartT() + (seg.EndT() - seg.StartT()) * T(j) / T(16));
                T best = T(1e9);
                for (Vec3<T> const& q : dense) best = std::min(best, (p - q).Length());
                EXPECT_GT(best, T(0.9) * d) << "curve " << k << " seg " << s << " t " << j;
            }
        }
        if (cur.SegCount() == 2) {
            Vec3<T> const c = SegEnd(*cur.Seg()[0]);
            if ((c - K::V(7, 3)).Length() < T(0.05)) ++innerCorner;
        }
    }
    EXPECT_EQ(innerCorner, 1);
}

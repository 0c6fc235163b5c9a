// Building the offset engine from the loop finder's result: which offset loops are made for
// open chains and for anticlockwise and clockwise loops under both side options, the per-edge
// distances, and inputs that do not fit.

#include "OffsetLoopKit.h"

#include "cell/EnumICell.h"

#include <algorithm>

template <class T>
class OLoopsTest : public ::testing::Test {};
TYPED_TEST_SUITE(OLoopsTest, OLoopRealTypes);

namespace {

template <class T>
ec_OSide Side(int v) {
    ec_OSide s;
    s.IntM() = v;
    return s;
}

// The distances of a record's samples.
template <class T>
std::vector<T> RecordDists(OLoopData<T> const& d, int r) {
    std::vector<T> out;
    Interval const iv = d.osegs[r].isoIntr;
    for (int j = 0; j < iv.count; ++j) out.push_back(d.isos[iv.start + j].dist);
    return out;
}

// The records of a loop in walk order.
template <class T>
std::vector<int> LoopRecords(OLoops<T> const& e, int li) {
    std::vector<int> out;
    int const first = e.offsetLoops[li].firstOSeg;
    int const n = e.loopData.osegs.Length();
    for (int i = first, steps = 0; i >= 0 && steps < n; ++steps) {
        out.push_back(i);
        i = e.loopData.osegs[i].nextOSeg;
        if (i == first) break;
    }
    return out;
}

// A line record's offset lies left of its source (in the loop frame) by its two sample
// distances.
template <class T>
void ExpectLineOffset(OLoopData<T> const& d, int r, T tol) {
    OSeg<T> const& rec = d.osegs[r];
    ASSERT_GE(rec.offsetSeg, 0);
    BaseSegment<T> const& base = *d.segs[rec.baseSeg];
    BaseSegment<T> const& off = *d.segs[rec.offsetSeg];
    Vec3<T> const s = SegStart(base);
    Vec3<T> const e = SegEnd(base);
    Vec3<T> u = e - s;
    u = u * (T(1) / u.Length());
    Vec3<T> const n(-u.y, u.x, T(0));
    std::vector<T> const dist = RecordDists(d, r);
    ASSERT_EQ(dist.size(), 2u);
    ExpectNearV(SegStart(off), s + n * dist[0], tol);
    ExpectNearV(SegEnd(off), e + n * dist[1], tol);
}

} // namespace

TYPED_TEST(OLoopsTest, FinderWithoutLoopsGivesNoOffsetLoops) {
    using T = TypeParam;
    OLoopScene<T> sc;
    CSys<T> const cs = OLoopKit<T>::World();
    Loops<T> loops(sc.elems); // nothing found
    DArIntrDAr<T> const dists;
    OLoops<T> eng;
    EXPECT_EQ(eng.AllocFromLoops(loops, dists, Side<T>(1), true, T(1e-4), cs), 0);
    EXPECT_EQ(eng.offsetLoops.Length(), 0);
    EXPECT_EQ(eng.CaclOloopsOSegCount(), 0);
    Container<Element<T>> out;
    EXPECT_EQ(eng.ExportCursOut(sc.kit.store, out, true, true), 0);
    EXPECT_EQ(out.Length(), 0);
}

TYPED_TEST(OLoopsTest, OpenChainBothSidesGivesLeftThenRight) {
    using T = TypeParam;
    T const tol = OLoopTol<T>();
    for (CSys<T> const& cs : {OLoopKit<T>::World(), OLoopKit<T>::Turned()}) {
        OLoopScene<T> sc;
        using K = OLoopKit<T>;
        sc.Polyline({K::V(0, 0), K::V(10, 0), K::V(10, 10)}, false);
        auto const lp = sc.Find(e_LoopsModeOpen, cs);
        Loops<T>& loops = *lp;
        ASSERT_EQ(loops.openLoops.Length(), 1);
        // Signed distances: the side option takes their magnitudes.
        DArIntrDAr<T> const dists = EdgeDists<T>({{-1, -1}, {2, 2}});
        OLoops<T> eng;
        EXPECT_EQ(eng.AllocFromLoops(loops, dists, Side<T>(1), false, T(1e-4), cs), 2);
        ASSERT_EQ(eng.offsetLoops.Length(), 2);
        EXPECT_EQ(eng.CaclOloopsOSegCount(), 4);
        for (int li = 0; li < 2; ++li) {
            OffsetLoop<T> const& ol = eng.offsetLoops[li];
            EXPECT_FALSE(ol.isClosed);
            ExpectNearV(ol.loopCs.origin, cs.origin, T(0));
            std::vector<int> const recs = LoopRecords(eng, li);
            ASSERT_EQ(recs.size(), 2u);
            EXPECT_EQ(eng.loopData.osegs[recs[0]].prevOSeg, -1);
            EXPECT_EQ(eng.loopData.osegs[recs[1]].nextOSeg, -1);
            std::vector<T> mags;
            for (int r : recs) {
                OSeg<T> const& rec = eng.loopData.osegs[r];
                EXPECT_EQ(rec.kind, e_OSegOffset);
                EXPECT_EQ(rec.offsetSide, li == 0 ? 1 : 0);
                for (T v : RecordDists(eng.loopData, r)) {
                    if (li == 0)
                        EXPECT_GT(v, T(0));
                    else
                        EXPECT_LT(v, T(0));
                    mags.push_back(std::abs(v));
                }
                ExpectLineOffset(eng.loopData, r, tol);
                // The source keeps its edge's branch number as identifier.
                int const id = eng.loopData.segs[rec.baseSeg]->m_id;
                EXPECT_TRUE(id == 0 || id == 1);
            }
            // Each edge carries its own distance, whichever way the chain is walked.
            std::sort(mags.begin(), mags.end());
            EXPECT_EQ(mags, (std::vector<T>{T(1), T(1), T(2), T(2)}));
        }
    }
}

TYPED_TEST(OLoopsTest, OpenChainOneSideKeepsTheSigns) {
    using T = TypeParam;
    OLoopScene<T> sc;
    using K = OLoopKit<T>;
    CSys<T> const cs = K::World();
    sc.Polyline({K::V(0, 0), K::V(10, 0), K::V(10, 10)}, false);
    auto const lp = sc.Find(e_LoopsModeOpen, cs);
    Loops<T>& loops = *lp;
    DArIntrDAr<T> const dists = EdgeDists<T>({{-1, -1}, {2, 2}});
    OLoops<T> eng;
    EXPECT_EQ(eng.AllocFromLoops(loops, dists, Side<T>(0), false, T(1e-4), cs), 1);
    std::vector<int> const recs = LoopRecords(eng, 0);
    ASSERT_EQ(recs.size(), 2u);
    // The chain may be walked either way; a reversed edge keeps its distances.
    std::vector<T> all;
    for (int r : recs) {
        for (T v : RecordDists(eng.loopData, r)) all.push_back(v);
        ExpectLineOffset(eng.loopData, r, OLoopTol<T>());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<T>{T(-1), T(-1), T(2), T(2)}));
}

TYPED_TEST(OLoopsTest, ClosedCurveSideZeroMovesOnlyOneCopy) {
    using T = TypeParam;
    T const tol = std::is_same_v<T, float> ? T(2e-3) : T(1e-9);
    struct Case {
        double dist;
        int side;
        double radAcw; // radius of the anticlockwise copy's offsets
        double radCw;  // and of the clockwise copy's
    };
    // Side 0: a positive distance moves the clockwise copy out and leaves the anticlockwise
    // one; a negative one moves the anticlockwise copy in. Side 1: both to their left.
    Case const cases[] = {
        {1.5, 0, 10, 11.5}, {-1.5, 0, 8.5, 10}, {1.5, 1, 8.5, 11.5}, {-2, 1, 8, 12}};
    for (Case const& c : cases) {
        OLoopScene<T> sc;
        using K = OLoopKit<T>;
        CSys<T> const cs = K::Turned();
        Vec3<T> const centre = K::V(3, -2, 2);
        sc.Circle(centre, 10);
        auto const lp = sc.Find(e_LoopsModeOpen, cs);
        Loops<T>& loops = *lp;
        ASSERT_EQ(loops.acwLoops.Length(), 1);
        ASSERT_EQ(loops.cwLoops.Length(), 1);
        std::vector<std::vector<double>> runs(4, std::vector<double>(3, c.dist));
        DArIntrDAr<T> const dists = EdgeDists<T>(runs);
        OLoops<T> eng;
        ASSERT_EQ(eng.AllocFromLoops(loops, dists, Side<T>(c.side), false, T(1e-4), cs), 2);
        EXPECT_EQ(eng.CaclOloopsOSegCount(), 8);
        for (int li = 0; li < 2; ++li) {
            OffsetLoop<T> const& ol = eng.offsetLoops[li];
            EXPECT_TRUE(ol.isClosed);
            double const want = li == 0 ? c.radAcw : c.radCw; // acw loops come first
            std::vector<int> const recs = LoopRecords(eng, li);
            ASSERT_EQ(recs.size(), 4u);
            // A closed ring: the last record links back to the first.
            EXPECT_EQ(eng.loopData.osegs[recs[3]].nextOSeg, recs[0]);
            EXPECT_EQ(eng.loopData.osegs[recs[0]].prevOSeg, recs[3]);
            for (int r : recs) {
                OSeg<T> const& rec = eng.loopData.osegs[r];
                ASSERT_GE(rec.offsetSeg, 0);
                EXPECT_EQ(rec.kind, want == 10 ? e_OSegBase : e_OSegOffset);
                BaseSegment<T> const& off = *eng.loopData.segs[rec.offsetSeg];
                // The offsets are exact circles about the centre (in the loop frame).
                Vec3<T> lc;
                cs.CalcPntWorldToCs(lc, centre);
                for (int j = 0; j <= 8; ++j) {
                    T const t = off.StartT() + (off.EndT() - off.StartT()) * T(j) / T(8);
                    Vec3<T> p;
                    off.CalcPnt(p, t);
                    EXPECT_NEAR((p - lc).Length(), T(want), tol);
                }
            }
        }
    }
}

TYPED_TEST(OLoopsTest, DistancesThatDoNotFitGiveZero) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    CSys<T> const cs = K::World();
    // Per edge: a run of the wrong length, a run past the values, no run at all.
    OLoopScene<T> sc;
    sc.Polyline({K::V(0, 0), K::V(10, 0), K::V(10, 10), K::V(0, 10)}, false);
    auto const lp = sc.Find(e_LoopsModeOpen, cs);
    Loops<T>& loops = *lp;
    DArIntrDAr<T> dists = EdgeDists<T>({{1}, {1, 1}});
    dists.m_intervals[1] = Interval{5, 2}; // past the two values
    OLoops<T> eng;
    ASSERT_EQ(eng.AllocFromLoops(loops, dists, Side<T>(0), false, T(1e-4), cs), 1);
    std::vector<int> const recs = LoopRecords(eng, 0);
    ASSERT_EQ(recs.size(), 3u);
    for (int r : recs) {
        OSeg<T> const& rec = eng.loopData.osegs[r];
        EXPECT_EQ(rec.kind, e_OSegBase);
        EXPECT_EQ(rec.offsetSeg, rec.baseSeg);
        for (T v : RecordDists(eng.loopData, r)) EXPECT_EQ(v, T(0));
    }
    // Exported with skipBase, nothing remains; without it, the bases.
    Container<Element<T>> out;
    EXPECT_EQ(eng.ExportCursOut(sc.kit.store, out, false, true), 0);
    EXPECT_GE(eng.ExportCursOut(sc.kit.store, out, false, false), 1);
}

TYPED_TEST(OLoopsTest, DamagedLoopListsAreSkipped) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    CSys<T> const cs = K::World();
    OLoopScene<T> sc;
    sc.Polyline({K::V(0, 0), K::V(10, 0)}, false);
    auto const lp = sc.Find(e_LoopsModeOpen, cs);
    Loops<T>& loops = *lp;
    ASSERT_EQ(loops.openLoops.Length(), 1);
    loops.openLoops.Add(99, 4);
    loops.acwLoops.Add(-3, 4);
    loops.cwLoops.Add(loops.loops.Length(), 4);
    DArIntrDAr<T> const dists = EdgeDists<T>({{1, 1}});
    OLoops<T> eng;
    EXPECT_EQ(eng.AllocFromLoops(loops, dists, Side<T>(1), false, T(1e-4), cs), 2);
    EXPECT_EQ(eng.CaclOloopsOSegCount(), 2);

    // A loop whose branch run lies outside the branch copies gives an empty loop: dropped.
    loops.loops[0].branchIntr = Interval{loops.loopBranches.Length(), 2};
    OLoops<T> eng2;
    EXPECT_EQ(eng2.AllocFromLoops(loops, dists, Side<T>(1), false, T(1e-4), cs), 0);
    EXPECT_EQ(eng2.offsetLoops.Length(), 0);
}

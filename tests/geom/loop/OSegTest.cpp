// Offset records: taking a source into the loop's frame, sampling it with one distance or with
// a run of distances, sampling a division piece from its parent, and making the offset segment
// of lines, arcs and curves. Offsets are checked against the segments' own point evaluation
// and against closed forms (parallel lines, concentric circles).

#include "base/CSys.h"
#include "base/Container.h"
#include "base/GridBorder.h"
#include "base/ObjectArray.h"
#include "geom/knot/BKnot.h"
#include "geom/loop/OSeg.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

template <class T>
using OSegV3 = Vec3<T>;
template <class T>
using Segs = Container<BaseSegment<T>>;

template <class T>
T OSegTol() {
    return std::is_same_v<T, float> ? T(2e-4) : T(1e-9);
}

// The arc of radius r about c from angle a0 to a1 (less than a half turn apart), anticlockwise
// when a1 > a0 and clockwise otherwise.
template <class T>
NurbsSegment<T>* OSegArc(OSegV3<T> c, T r, double a0, double a1) {
    double const m = (a0 + a1) / 2;
    double const h = std::abs(a1 - a0) / 2;
    OSegV3<T> const S = c + OSegV3<T>(T(r * std::cos(a0)), T(r * std::sin(a0)), T(0));
    OSegV3<T> const E = c + OSegV3<T>(T(r * std::cos(a1)), T(r * std::sin(a1)), T(0));
    OSegV3<T> const C =
        c + OSegV3<T>(T(r / std::cos(h) * std::cos(m)), T(r / std::cos(h) * std::sin(m)), T(0));
    auto* s = new NurbsSegment<T>();
    EXPECT_TRUE(s->AllocArc(S, C, E, -1, -1, -1));
    return s;
}

template <class T>
NurbsSegment<T>* OSegSpline(std::vector<OSegV3<T>> const& pts, e_p p, bool closed) {
    DynamicArray<OSegV3<T>> a;
    for (auto const& q : pts) a.Add(q, 8);
    return new NurbsSegment<T>(a, nullptr, p, closed);
}

template <class T>
std::vector<OSegV3<T>> OSegWave() {
    return {OSegV3<T>(0, 0, 0),    OSegV3<T>(1, 1, 0), OSegV3<T>(2, 1.5f, 0),
            OSegV3<T>(3, 0.5f, 0), OSegV3<T>(4, 0, 0), OSegV3<T>(5, 0.8f, 0)};
}

template <class T>
std::vector<OSegV3<T>> OSegRing() {
    return {OSegV3<T>(2, 0, 0),  OSegV3<T>(1.2f, 1.6f, 0), OSegV3<T>(-1, 1.8f, 0),
            OSegV3<T>(-2, 0, 0), OSegV3<T>(-1, -1.7f, 0),  OSegV3<T>(1.1f, -1.5f, 0)};
}

template <class T>
OSegV3<T> OSegPnt(BaseSegment<T> const& s, T t) {
    OSegV3<T> p;
    s.CalcPnt(p, t);
    return p;
}

template <class T>
CSys<T> OSegWorld() {
    return CSys<T>(OSegV3<T>(1, 0, 0), OSegV3<T>(0, 1, 0), OSegV3<T>(0, 0, 1), OSegV3<T>(0, 0, 0));
}

// One engine's worth of arrays, with room reserved as the drivers do.
template <class T>
struct Engine {
    ObjectArray<OSeg<T>> osegs;
    Segs<T> segs;
    DynamicArray<OIso<T>> isos;

    Engine() { osegs.ReAllocMem(16); }

    // A record over seg (world = frame), forward, with samples of one distance.
    OSeg<T>& Add(BaseSegment<T>* seg, T dist, e_FwdRev dir = e_Fwd) {
        int const i = osegs.AddFastEmpty();
        OSeg<T>& r = osegs[i];
        r.ownIndex = i;
        EXPECT_TRUE(r.AllocBaseSeg(segs, seg, dir, OSegWorld<T>()));
        r.isoIntr = Interval{};
        EXPECT_TRUE(r.AllocOIsoVal(isos, segs, dist));
        return r;
    }
    // A record over seg with samples from a run of distances.
    OSeg<T>& AddEdg(BaseSegment<T>* seg, std::vector<T> const& d, e_OIso adj,
                    e_FwdRev dir = e_Fwd) {
        int const i = osegs.AddFastEmpty();
        OSeg<T>& r = osegs[i];
        r.ownIndex = i;
        EXPECT_TRUE(r.AllocBaseSeg(segs, seg, dir, OSegWorld<T>()));
        vals.Reset();
        vals.Add(T(99), 1); // the run starts after an unrelated value
        for (T v : d) vals.Add(v, 8);
        Interval const run{1, static_cast<int>(d.size())};
        EXPECT_TRUE(r.AllocOIsoEdg(isos, segs, IntrArr<T, DynamicArray<T>>{vals, run}, adj));
        return r;
    }
    BaseSegment<T> const& Src(OSeg<T> const& r) const { return *segs[r.baseSeg]; }
    BaseSegment<T> const& Off(OSeg<T> const& r) const { return *segs[r.offsetSeg]; }
    DynamicArray<T> vals;
};

// The samples of a record reached their distances on its offset segment.
template <class T>
void OSegExpectIsoOffset(Engine<T> const& e, OSeg<T> const& r, T tol) {
    for (int j = 0; j < r.isoIntr.count; ++j) {
        OIso<T> const& s = e.isos[r.isoIntr.start + j];
        OSegV3<T> const moved = OSegPnt(e.Off(r), s.isoT) - OSegPnt(e.Src(r), s.isoT);
        EXPECT_NEAR(moved.Dot(s.offsetRay.direction), s.dist, tol) << j;
    }
}

template <class T>
class OSegTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(OSegTest, Reals);

// ---- The record ----------------------------------------------------------------------------

TYPED_TEST(OSegTest, NewRecordValues) {
    using T = TypeParam;
    static_assert(sizeof(OSeg<T>) == 15 * sizeof(int), "fifteen int32 values");
    ObjectArray<OSeg<T>> a;
    a.ReAllocMem(1);
    OSeg<T> const& r = a[a.AddFastEmpty()];
    EXPECT_EQ(r.ownIndex, -1);
    EXPECT_EQ(r.prevOSeg, -1);
    EXPECT_EQ(r.nextOSeg, -1);
    EXPECT_EQ(r.kind, -1);
    EXPECT_EQ(r.baseDir, -1);
    EXPECT_EQ(r.baseSeg, -1);
    EXPECT_EQ(r.parentOSeg, -1);
    EXPECT_EQ(r.isoIntr, (Interval{-1, 0}));
    EXPECT_EQ(r.offsetSeg, -1);
    EXPECT_EQ(r.offsetSide, -1);
    EXPECT_EQ(r.trimParts, 0);
    EXPECT_EQ(r.cutEdge, -1);
    EXPECT_EQ(r.trimIntr, (Interval{-1, 0}));
}

TYPED_TEST(OSegTest, AllocBaseSegCarriesTheSourceIntoTheFrame) {
    using T = TypeParam;
    // A frame turned a quarter turn about Z and moved.
    CSys<T> const cs(OSegV3<T>(0, 1, 0), OSegV3<T>(-1, 0, 0), OSegV3<T>(0, 0, 1),
                     OSegV3<T>(5, 1, 2));
    OSegV3<T> const a(6, 2, 2), b(4, 5, 3);
    OSegV3<T> la, lb;
    cs.CalcPntWorldToCs(la, a);
    cs.CalcPntWorldToCs(lb, b);
    for (e_FwdRev dir : {e_Fwd, e_Rev}) {
        Segs<T> segs;
        // An unrelated slot before.
        segs.m_items = MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity,
                                      static_cast<BaseSegment<T>*>(nullptr), 2);
        OSeg<T> r;
        ASSERT_TRUE(r.AllocBaseSeg(segs, new LineSegment<T>(a, b), dir, cs));
        EXPECT_EQ(r.baseSeg, 1);
        EXPECT_EQ(r.baseDir, dir == e_Fwd ? 0 : 1);
        EXPECT_EQ(r.kind, 1);
        BaseSegment<T> const& s = *segs[1];
        OSegV3<T> const s0 = s.PC(0).CalcCp(), s1 = s.PC(1).CalcCp();
        EXPECT_NEAR(s0.Dist(dir == e_Fwd ? la : lb), T(0), OSegTol<T>());
        EXPECT_NEAR(s1.Dist(dir == e_Fwd ? lb : la), T(0), OSegTol<T>());
        EXPECT_NEAR(s0.z, T(dir == e_Fwd ? 0 : 1), OSegTol<T>()); // z kept
    }
    Segs<T> segs;
    OSeg<T> r;
    EXPECT_FALSE(r.AllocBaseSeg(segs, nullptr, e_Fwd, cs));
    EXPECT_EQ(segs.Length(), 0);
    EXPECT_EQ(r.kind, -1);
}

// ---- Samples ---------------------------------------------------------------------------------

TYPED_TEST(OSegTest, AllocOIsoValSamplesEveryDistinctControlPoint) {
    using T = TypeParam;
    Engine<T> e;
    OIso<T>::AddIsoEmpty(e.isos, 3); // samples of someone else before
    struct Case {
        BaseSegment<T>* seg;
        int n;
    };
    for (Case c : {Case{new LineSegment<T>(OSegV3<T>(0, 0, 0), OSegV3<T>(2, 0, 0)), 2},
                   Case{OSegSpline<T>(OSegWave<T>(), e_p3, false), 6},
                   Case{OSegSpline<T>(OSegRing<T>(), e_p3, true), 6}}) {
        int const before = e.isos.Length();
        OSeg<T>& r = e.Add(c.seg, T(0.25));
        BaseSegment<T> const& s = e.Src(r);
        ASSERT_EQ(s.TpCount(), c.n);
        EXPECT_EQ(r.isoIntr, (Interval{before, c.n}));
        for (int j = 0; j < c.n; ++j) {
            OIso<T> const& o = e.isos[before + j];
            EXPECT_EQ(o.dist, T(0.25));
            EXPECT_EQ(o.isoT, s.CalcValidT(s.FastIsoT(j)));
            EXPECT_NEAR(o.offsetRay.origin.Dist(OSegPnt(s, o.isoT)), T(0), OSegTol<T>());
            EXPECT_NEAR(o.offsetRay.direction.Length(), T(1), OSegTol<T>());
        }
    }
    OSeg<T> bad;
    EXPECT_FALSE(bad.AllocOIsoVal(e.isos, e.segs, T(1)));
    bad.baseSeg = 1000;
    EXPECT_FALSE(bad.AllocOIsoVal(e.isos, e.segs, T(1)));
}

TYPED_TEST(OSegTest, AllocOIsoEdgTakesAdjustedDistances) {
    using T = TypeParam;
    Engine<T> e;
    std::vector<T> const d = {T(0.1), T(-0.2), T(0.3), T(0), T(0.5), T(0.6)};
    OSeg<T>& r = e.AddEdg(OSegSpline<T>(OSegWave<T>(), e_p3, false), d, e_OIsoNeg);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(e.isos[r.isoIntr.start + j].dist, -d[static_cast<size_t>(j)]);
    OSeg<T>& w = e.AddEdg(OSegSpline<T>(OSegWave<T>(), e_p3, false), {T(1), T(2)}, e_OIsoKeep);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(e.isos[w.isoIntr.start + j].dist, T(0)); // wrong length
    ASSERT_TRUE(w.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_EQ(w.offsetSeg, w.baseSeg); // so the offset is the source itself
    // A run that reaches beyond its array counts as the wrong length too.
    OSeg<T>& x = e.Add(OSegSpline<T>(OSegWave<T>(), e_p3, false), T(0));
    DynamicArray<T> two;
    two.Add(T(1), 2);
    two.Add(T(2), 2);
    Interval const beyond{0, 6};
    ASSERT_TRUE(
        x.AllocOIsoEdg(e.isos, e.segs, IntrArr<T, DynamicArray<T>>{two, beyond}, e_OIsoKeep));
    for (int j = 0; j < 6; ++j) EXPECT_EQ(e.isos[x.isoIntr.start + j].dist, T(0));
}

// A reversed source gets each distance on the control point it was given for: the distances
// follow the control points through the reversal (for a closed source also through the shift
// of its start that the reversal of its whole control array makes).
TYPED_TEST(OSegTest, AllocOIsoEdgFollowsAReversedSource) {
    using T = TypeParam;
    std::vector<T> const d = {T(1), T(2), T(3), T(4), T(5), T(6)};
    for (bool closed : {false, true}) {
        for (e_p p : {e_p2, e_p3}) {
            Engine<T> e;
            std::unique_ptr<NurbsSegment<T>> world(
                OSegSpline<T>(closed ? OSegRing<T>() : OSegWave<T>(), p, closed));
            OSeg<T>& r = e.AddEdg(OSegSpline<T>(closed ? OSegRing<T>() : OSegWave<T>(), p, closed),
                                  d, e_OIsoKeep, e_Rev);
            BaseSegment<T> const& s = e.Src(r);
            ASSERT_EQ(s.TpCount(), 6);
            for (int j = 0; j < 6; ++j) {
                int k = -1;
                for (int q = 0; q < 6; ++q)
                    if (world->PC(q).CalcCp().Dist(s.PC(j).CalcCp()) < OSegTol<T>()) k = q;
                ASSERT_GE(k, 0);
                EXPECT_EQ(e.isos[r.isoIntr.start + j].dist, d[static_cast<size_t>(k)])
                    << "closed " << closed << " p " << int(p) << " j " << j;
            }
        }
    }
}

// A division piece takes its distances interpolated by parameter from its parent's samples.
TYPED_TEST(OSegTest, AllocOIsoInterpolatesFromTheParent) {
    using T = TypeParam;
    for (bool closed : {false, true}) {
        Engine<T> e;
        std::vector<T> const d = {T(0.1), T(0.3), T(-0.2), T(0.05), T(0.4), T(0.2)};
        OSeg<T>& q = e.AddEdg(OSegSpline<T>(closed ? OSegRing<T>() : OSegWave<T>(), e_p3, closed),
                              d, e_OIsoKeep);
        BaseSegment<T> const& S = e.Src(q);
        T const t0 = S.StartT(), t1 = S.EndT();
        // A piece from well inside to the end of the parent's range.
        T const a = t0 + (t1 - t0) * T(0.3);
        std::unique_ptr<BaseSegment<T>> piece(S.CloneCrop(a, t1, -1, -1));
        ASSERT_TRUE(piece);
        int const pi = e.osegs.AddFastEmpty();
        OSeg<T>& r = e.osegs[pi];
        r.ownIndex = pi;
        r.parentOSeg = q.ownIndex;
        r.kind = 1;
        e.segs.m_items =
            MoveItemToCont(e.segs.m_items, e.segs.m_count, e.segs.m_capacity, piece.release(), 1);
        r.baseSeg = e.segs.Length() - 1;
        ASSERT_TRUE(r.AllocOIso(e.isos, e.osegs, e.segs));
        BaseSegment<T> const& P = e.Src(r);
        ASSERT_EQ(r.isoIntr.count, P.TpCount());
        OSeg<T> const& Q = e.osegs[r.parentOSeg];
        int const k = Q.isoIntr.count;
        for (int j = 0; j < r.isoIntr.count; ++j) {
            OIso<T> const& s = e.isos[r.isoIntr.start + j];
            T const t = P.Calc5IsoT(j);
            EXPECT_EQ(s.isoT, t);
            // Independent interpolation over the parent's (parameter, distance) pairs, taken
            // in order, the closing pair last; a pair whose parameters fall runs across the
            // closing point. (A closed parent's first sample sits one period on, so its pairs
            // are not all ascending.)
            T expect = std::numeric_limits<T>::quiet_NaN();
            for (int i = 0; i < k && std::isnan(expect); ++i) {
                if (i == k - 1 && !closed) break;
                OIso<T> const& A = e.isos[Q.isoIntr.start + i];
                OIso<T> const& B = e.isos[Q.isoIntr.start + (i + 1) % k];
                if (A.isoT < B.isoT) {
                    if (t >= A.isoT && t <= B.isoT)
                        expect = A.dist + (B.dist - A.dist) * (t - A.isoT) / (B.isoT - A.isoT);
                } else if (t >= A.isoT || t <= B.isoT) {
                    T const span = (B.isoT - t0) + (t1 - A.isoT);
                    T const run = t >= A.isoT ? t - A.isoT : (t1 - A.isoT) + (t - t0);
                    expect = A.dist + (B.dist - A.dist) * run / span;
                }
            }
            ASSERT_FALSE(std::isnan(expect)) << t;
            EXPECT_NEAR(s.dist, expect, T(10) * OSegTol<T>())
                << "closed " << closed << " j " << j << " t " << t;
            EXPECT_NEAR(s.offsetRay.origin.Dist(OSegPnt(P, t)), T(0), T(10) * OSegTol<T>());
        }
    }
}

TYPED_TEST(OSegTest, AllocOIsoRefusesAMissingParent) {
    using T = TypeParam;
    Engine<T> e;
    OSeg<T>& q = e.Add(OSegSpline<T>(OSegWave<T>(), e_p3, false), T(0.1));
    int const n = e.isos.Length();
    OSeg<T> r;
    r.baseSeg = q.baseSeg;
    EXPECT_FALSE(r.AllocOIso(e.isos, e.osegs, e.segs)); // no parent
    r.parentOSeg = 5;
    EXPECT_FALSE(r.AllocOIso(e.isos, e.osegs, e.segs)); // parent outside the array
    r.parentOSeg = q.ownIndex;
    r.baseSeg = -1;
    EXPECT_FALSE(r.AllocOIso(e.isos, e.osegs, e.segs)); // no piece
    EXPECT_EQ(e.isos.Length(), n);
    EXPECT_EQ(r.isoIntr, (Interval{n, 0}));
}

// ---- Offsets ---------------------------------------------------------------------------------

TYPED_TEST(OSegTest, LineOffsets) {
    using T = TypeParam;
    Engine<T> e;
    auto* line = new LineSegment<T>(OSegV3<T>(1, 0, 0), OSegV3<T>(1, 3, 0)); // +Y: left is -X
    line->m_id = 31;
    OSeg<T>& r = e.AddEdg(line, {T(1), T(2)}, e_OIsoKeep);
    ASSERT_TRUE(r.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.offsetSide, 1);
    ASSERT_NE(r.offsetSeg, r.baseSeg);
    BaseSegment<T> const& o = e.Off(r);
    EXPECT_TRUE(o.IsLSEG());
    EXPECT_EQ(o.m_id, 31);
    EXPECT_NEAR(o.PC(0).CalcCp().Dist(OSegV3<T>(0, 0, 0)), T(0), OSegTol<T>());
    EXPECT_NEAR(o.PC(1).CalcCp().Dist(OSegV3<T>(-1, 3, 0)), T(0), OSegTol<T>());
    EXPECT_EQ(o.PC(0).m_pnt, -1);

    OSeg<T>& z = e.Add(new LineSegment<T>(OSegV3<T>(0, 0, 0), OSegV3<T>(2, 0, 0)), T(0));
    int const count = e.segs.Length();
    ASSERT_TRUE(z.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_EQ(z.offsetSeg, z.baseSeg);
    EXPECT_EQ(z.kind, 1);
    EXPECT_EQ(z.offsetSide, -1);
    EXPECT_EQ(e.segs.Length(), count); // nothing new

    OSeg<T>& n = e.Add(new LineSegment<T>(OSegV3<T>(0, 0, 0), OSegV3<T>(2, 0, 0)), T(-1e6));
    ASSERT_TRUE(n.AllocOffset(e.segs, e.isos, false, T(1e-6))); // a line is never invalid
    EXPECT_EQ(n.offsetSide, 0);
    EXPECT_NEAR(e.Off(n).PC(1).CalcCp().y, T(-1e6), T(1e6) * OSegTol<T>());
}

// Circles and arcs offset into concentric arcs: r - d to the left of an anticlockwise arc,
// r + d to the left of a clockwise one.
TYPED_TEST(OSegTest, ArcOffsetsAreConcentric) {
    using T = TypeParam;
    OSegV3<T> const c(2, -1, 0);
    struct Case {
        double a0, a1;
        T d, radius;
    };
    for (Case k : {Case{0.2, 2.0, T(0.5), T(1.5)}, Case{0.2, 2.0, T(-0.7), T(2.7)},
                   Case{2.0, 0.2, T(0.5), T(2.5)}, Case{2.0, 0.2, T(-1.5), T(0.5)}}) {
        Engine<T> e;
        OSeg<T>& r = e.Add(OSegArc<T>(c, T(2), k.a0, k.a1), k.d);
        ASSERT_EQ(r.isoIntr.count, 3);
        ASSERT_TRUE(r.AllocOffset(e.segs, e.isos, false, T(1e-4)));
        EXPECT_EQ(r.kind, 0);
        BaseSegment<T> const& o = e.Off(r);
        for (int j = 0; j <= 16; ++j) {
            T const t = T(j) / T(16);
            EXPECT_NEAR(OSegPnt(o, t).Dist(c), k.radius, T(20) * OSegTol<T>()) << k.d << " " << t;
        }
        EXPECT_TRUE(o.IsArc(T(1e-3)));
    }
}

TYPED_TEST(OSegTest, OffsetArcMakesTheConcentricArcOrNone) {
    using T = TypeParam;
    OSegV3<T> const c(0, 0, 0);
    struct Case {
        T d;
        bool made;
        T radius;
    };
    for (Case k :
         {Case{T(0.5), true, T(1.5)}, Case{T(-1), true, T(3)}, Case{T(1.99), true, T(0.01)},
          Case{T(2.5), false, T(0)}, Case{T(2), false, T(0)}}) {
        Segs<T> segs;
        std::unique_ptr<NurbsSegment<T>> arc(OSegArc<T>(c, T(2), 0.3, 1.9));
        arc->m_id = 4;
        OSeg<T> r;
        r.baseSeg = 0;
        r.kind = 1;
        OIso<T> s;
        s.dist = k.d;
        EXPECT_EQ(r.OffsetArc(segs, *arc, s), k.made) << k.d;
        if (!k.made) {
            EXPECT_EQ(r.offsetSeg, -1);
            EXPECT_EQ(r.kind, 1);
            EXPECT_EQ(segs.Length(), 0);
            continue;
        }
        ASSERT_EQ(segs.Length(), 1);
        EXPECT_EQ(r.offsetSeg, 0);
        EXPECT_EQ(r.kind, 0);
        BaseSegment<T> const& o = *segs[0];
        EXPECT_EQ(o.m_id, 4);
        EXPECT_EQ(o.Count(), 3);
        for (int j = 0; j <= 8; ++j) {
            T const t = T(j) / T(8);
            EXPECT_NEAR(OSegPnt(o, t).Dist(c), k.radius, T(20) * OSegTol<T>()) << k.d;
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(o.PC(i).m_pnt, -1);
    }
    // Distance 0: the source itself.
    Segs<T> segs;
    std::unique_ptr<NurbsSegment<T>> arc(OSegArc<T>(c, T(2), 0.3, 1.9));
    OSeg<T> r;
    r.baseSeg = 7;
    OIso<T> s;
    s.dist = T(0);
    EXPECT_TRUE(r.OffsetArc(segs, *arc, s));
    EXPECT_EQ(r.offsetSeg, 7);
}

// A record with a single sample on an arc goes to the arc offset, whatever the curve offset
// would do.
TYPED_TEST(OSegTest, AllocOffsetSendsASingleSampleArcToTheArcOffset) {
    using T = TypeParam;
    Engine<T> e;
    OSeg<T>& r = e.Add(OSegArc<T>(OSegV3<T>(0, 0, 0), T(2), 0.3, 1.9), T(0.5));
    r.isoIntr.count = 1; // only the first sample
    ASSERT_TRUE(r.AllocOffset(e.segs, e.isos, false, T(1e-4)));
    BaseSegment<T> const& o = e.Off(r);
    for (int j = 0; j <= 8; ++j)
        EXPECT_NEAR(OSegPnt(o, T(j) / T(8)).Length(), T(1.5), T(20) * OSegTol<T>());
    // Inward beyond the radius: the chord turns back, no offset, one (invalid) sample: 0 parts.
    OSeg<T>& x = e.Add(OSegArc<T>(OSegV3<T>(0, 0, 0), T(2), 0.3, 1.9), T(3));
    x.isoIntr.count = 1;
    EXPECT_FALSE(x.AllocOffset(e.segs, e.isos, false, T(1e-4)));
    EXPECT_EQ(x.offsetSeg, -1);
    EXPECT_EQ(x.trimParts, 0);
    EXPECT_EQ(x.kind, 1);
}

TYPED_TEST(OSegTest, CurveOffsetsReachEverySampleDistance) {
    using T = TypeParam;
    std::vector<T> const d = {T(0.1), T(0.2), T(-0.1), T(0.15), T(0.05), T(0.1)};
    for (bool closed : {false, true}) {
        for (bool fixTan : {false, true}) {
            Engine<T> e;
            auto* src = OSegSpline<T>(closed ? OSegRing<T>() : OSegWave<T>(), e_p3, closed);
            src->m_id = 9;
            OSeg<T>& r = e.AddEdg(src, d, e_OIsoKeep);
            ASSERT_TRUE(r.AllocOffset(e.segs, e.isos, fixTan, T(1e-6)));
            EXPECT_EQ(r.kind, 0);
            EXPECT_EQ(r.offsetSide, 1);
            BaseSegment<T> const& o = e.Off(r);
            EXPECT_EQ(o.m_id, 9);
            EXPECT_EQ(o.SegType(), e.Src(r).SegType());
            EXPECT_EQ(o.Count(), e.Src(r).Count());
            EXPECT_EQ(o.Degree(), e.Src(r).Degree());
            EXPECT_TRUE(o.Knot()->IsEqualKnot(*e.Src(r).Knot()));
            for (int i = 0; i < o.Count(); ++i) EXPECT_EQ(o.Weight(i), e.Src(r).Weight(i));
            for (int i = 0; i < o.Count(); ++i) EXPECT_EQ(o.PC(i).m_pnt, -1);
            if (!fixTan || closed) {
                OSegExpectIsoOffset(e, r, T(50) * OSegTol<T>());
            } else {
                // End fitting keeps the end points on their offset points and turns the end
                // tangents onto the source's.
                OIso<T> const& s0 = e.isos[r.isoIntr.start];
                OSegV3<T> const p0 = o.PC(0).CalcCp(), p1 = o.PC(1).CalcCp();
                EXPECT_NEAR(p0.Dist(s0.OffsetPnt()), T(0), T(10) * OSegTol<T>());
                EXPECT_NEAR((p1 - p0).Unit().Cross(s0.tangent).Length(), T(0),
                            T(10) * OSegTol<T>());
            }
        }
    }
}

TYPED_TEST(OSegTest, ZeroDistancesMakeTheSourceItsOwnOffset) {
    using T = TypeParam;
    Engine<T> e;
    OSeg<T>& r = e.Add(OSegSpline<T>(OSegWave<T>(), e_p3, false), T(0));
    int const n = e.segs.Length();
    ASSERT_TRUE(r.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_EQ(r.offsetSeg, r.baseSeg);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.offsetSide, -1);
    EXPECT_EQ(e.segs.Length(), n);

    // Only the first two distances zero: the others still move the curve.
    OSeg<T>& p = e.AddEdg(OSegSpline<T>(OSegWave<T>(), e_p3, false),
                          {T(0), T(0), T(0.2), T(0.3), T(0.1), T(0)}, e_OIsoKeep);
    ASSERT_TRUE(p.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_NE(p.offsetSeg, p.baseSeg);
    EXPECT_EQ(p.kind, 0);
    EXPECT_EQ(p.offsetSide, -1); // the first distance is 0
    OSegExpectIsoOffset(e, p, T(50) * OSegTol<T>());
}

TYPED_TEST(OSegTest, InvertedSamplesGiveNoOffset) {
    using T = TypeParam;
    Engine<T> e;
    // An arc of radius 1: the third sample lies inward beyond the radius.
    OSeg<T>& r = e.AddEdg(OSegArc<T>(OSegV3<T>(0, 0, 0), T(1), 0.0, 2.0), {T(0.2), T(0.5), T(1.5)},
                          e_OIsoKeep);
    int const n = e.segs.Length();
    EXPECT_FALSE(r.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_EQ(r.offsetSeg, -1);
    EXPECT_EQ(r.trimParts, 1);
    EXPECT_EQ(r.kind, 5);
    EXPECT_EQ(e.segs.Length(), n);

    // Every sample inward beyond the radius: nothing to divide at.
    OSeg<T>& a = e.Add(OSegArc<T>(OSegV3<T>(0, 0, 0), T(1), 0.0, 2.0), T(1.5));
    EXPECT_FALSE(a.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_EQ(a.trimParts, 0);
    EXPECT_EQ(a.kind, 1);

    // A closed curve whose tight turns invert: mixed flags on a closed run.
    OSeg<T>& c = e.Add(OSegSpline<T>({OSegV3<T>(3, 0, 0), OSegV3<T>(0, 0.3f, 0),
                                      OSegV3<T>(-3, 0, 0), OSegV3<T>(0, -0.3f, 0)},
                                     e_p3, true),
                       T(0.5));
    DynamicArray<OIso<T>> const& is = e.isos;
    bool anyValid = false, anyInvalid = false;
    for (int j = 0; j < c.isoIntr.count; ++j)
        (is[c.isoIntr.start + j].valid ? anyValid : anyInvalid) = true;
    ASSERT_TRUE(anyValid && anyInvalid);
    EXPECT_FALSE(c.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_GT(c.trimParts, 0);
    EXPECT_EQ(c.trimParts % 2, 0); // changes around a ring come in pairs
    EXPECT_EQ(c.kind, 5);
}

TYPED_TEST(OSegTest, AllocOffsetRefusesBrokenRecords) {
    using T = TypeParam;
    Engine<T> e;
    OSeg<T>& r = e.Add(OSegSpline<T>(OSegWave<T>(), e_p3, false), T(0.1));
    int const n = e.segs.Length();
    OSeg<T> x = r;
    x.baseSeg = 99;
    EXPECT_FALSE(x.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    x = r;
    x.isoIntr = Interval{e.isos.Length() - 2, 6};
    EXPECT_FALSE(x.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    x = r;
    x.isoIntr = Interval{-1, 0};
    EXPECT_FALSE(x.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    // A run shorter than the control points: the curve offset refuses it.
    x = r;
    x.isoIntr.count = 4;
    EXPECT_FALSE(x.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_EQ(x.offsetSeg, -1);
    EXPECT_EQ(e.segs.Length(), n);
    // A line record with one sample.
    OSeg<T>& l = e.Add(new LineSegment<T>(OSegV3<T>(0, 0, 0), OSegV3<T>(1, 0, 0)), T(1));
    l.isoIntr.count = 1;
    EXPECT_FALSE(l.AllocOffset(e.segs, e.isos, false, T(1e-6)));
    EXPECT_EQ(l.offsetSeg, -1);
}

TYPED_TEST(OSegTest, ASingularSystemGivesNoCurveOffset) {
    using T = TypeParam;
    Engine<T> e;
    OSeg<T>& r = e.Add(OSegSpline<T>(OSegWave<T>(), e_p3, false), T(0.1));
    // Two samples at one parameter: two equal rows.
    DynamicArray<OIso<T>> twin;
    for (int j = 0; j < r.isoIntr.count; ++j) OIso<T>::AddIso(twin, e.isos[r.isoIntr.start + j], 8);
    twin[2] = twin[1];
    Interval const all{0, twin.Length()};
    int const n = e.segs.Length();
    EXPECT_FALSE(r.OffsetCur(e.segs, e.Src(r), typename OSeg<T>::IsoView{twin, all}, false));
    EXPECT_EQ(r.offsetSeg, -1);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(e.segs.Length(), n);
}

// A full circle of four quarter arcs, offset record by record, inward and outward; the offset
// quarters still meet end to end.
TEST(OSegCircle, FullCircleOffsetsToConcentricCircles) {
    for (double d : {0.75, -1.25}) {
        Segs<double> circle;
        NurbsSegment<double>::CircleCS(circle, 3.0);
        ASSERT_EQ(circle.Length(), 4);
        Engine<double> e;
        std::vector<int> recs;
        for (int q = 0; q < 4; ++q) {
            OSeg<double>& r = e.Add(circle[q]->CloneNoPnt(), d);
            ASSERT_TRUE(r.AllocOffset(e.segs, e.isos, false, 1e-9));
            recs.push_back(r.ownIndex);
        }
        for (int q = 0; q < 4; ++q) {
            BaseSegment<double> const& o = e.Off(e.osegs[recs[static_cast<size_t>(q)]]);
            for (int j = 0; j <= 12; ++j)
                EXPECT_NEAR(OSegPnt(o, double(j) / 12).Length(), 3.0 - d, 1e-9) << d << " " << q;
            BaseSegment<double> const& next =
                e.Off(e.osegs[recs[static_cast<size_t>((q + 1) % 4)]]);
            EXPECT_NEAR(OSegPnt(o, o.EndT()).Dist(OSegPnt(next, next.StartT())), 0.0, 1e-9);
        }
    }
}

} // namespace

// Offsetting a whole curve set and freezing curves into polylines: offsets are measured against
// the source shapes, polylines against the exact circle their arcs lie on.

#include "CurGeomKit.h"
#include "CursOffsetKit.h"
#include "base/ContainerAlgo.h"
#include "geom/knot/BKnot.h"
#include "mesh/curs/Curs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using namespace cursoffset_test;

constexpr e_PAxis c_cursOffsetXy = static_cast<e_PAxis>(2);

double CursOffsetRadius(V3 const& p) {
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

V3 StartOf(Cur const& c) {
    return curgeom_test::CurStart(c);
}
V3 EndOf(Cur const& c) {
    return curgeom_test::CurEnd(c);
}

bool AllLines(Cur const& c) {
    for (int s = 0; s < c.SegCount(); ++s)
        if (c.Seg()[s]->Count() != 2) return false;
    return true;
}

// The largest area of the triangle (a, m, b) over the lines a-b of a polyline about the circle
// of radius r at the origin, m the arc point halfway between a and b: the polyline's worst
// deviation measured as the freeze measures it.
double WorstArea(Cur const& c, double r) {
    double worst = 0;
    for (int s = 0; s < c.SegCount(); ++s) {
        BaseSegment<double> const& seg = *c.Seg()[s];
        V3 a;
        V3 b;
        seg.CalcPnt(a, seg.StartT());
        seg.CalcPnt(b, seg.EndT());
        V3 mid = (a + b) * 0.5;
        double const len = CursOffsetRadius(mid);
        if (len <= 0) continue;
        V3 const m = mid * (r / len);
        V3 const u = a - m;
        V3 const v = b - m;
        double const x = u.y * v.z - u.z * v.y;
        double const y = u.z * v.x - u.x * v.z;
        double const z = u.x * v.y - u.y * v.x;
        worst = std::max(worst, 0.5 * std::sqrt(x * x + y * y + z * z));
    }
    return worst;
}

// Every joint of the chain lies on one stored point.
bool Connected(Cur const& c) {
    for (int s = 0; s + 1 < c.SegCount(); ++s) {
        BaseSegment<double> const& a = *c.Seg()[s];
        if (a.Pnt(a.Count() - 1) != c.Seg()[s + 1]->Pnt(0)) return false;
    }
    return true;
}

// ---- OffsetCurs ----------------------------------------------------------------------------

TEST(CursOffset, OffsetCursGrowsAndShrinksEveryGroup) {
    for (double d : {1.0, -1.0}) {
        SCOPED_TRACE(d);
        Curs src;
        Rect(src, 0, 0, 10, 10);
        src.AddCircle(2.0, 1, 4); // about the origin: overlaps the square, its own group
        Curs out;
        src.OffsetCurs(out, d, 1e-6, 0, false, c_cursOffsetXy, 1e-6);
        ASSERT_EQ(out.CurCount(), 2);
        for (int i = 0; i < 2; ++i) {
            Cur const& c = *out.m_curs[i];
            EXPECT_TRUE(c.m_closed);
            Box2 const b = SampleBox(c);
            if (b.x1 < 5) {
                for (V3 const& p : Samples(c)) EXPECT_NEAR(CursOffsetRadius(p), 2.0 + d, 1e-5);
            } else {
                for (V3 const& p : Samples(c)) {
                    EXPECT_EQ(InsideRect(p, 0, 0, 10, 10), d < 0);
                    double const e = DistToRect(p, 0, 0, 10, 10);
                    EXPECT_GT(e, 1.0 - 1e-6);
                    EXPECT_LT(e, std::sqrt(2.0) + 1e-6);
                }
            }
        }
        // The source's segment ids run 0, 1, 2, ... across its curves.
        int id = 0;
        for (int i = 0; i < src.CurCount(); ++i)
            for (int s = 0; s < src.m_curs[i]->SegCount(); ++s)
                EXPECT_EQ(src.m_curs[i]->Seg()[s]->m_id, id++);
    }
}

TEST(CursOffset, OffsetCursBothSidesAndClosedEnds) {
    Curs src;
    src.AddPolyLine(OffPts({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)}), false, 2, 4);
    Curs out;
    src.OffsetCurs(out, 1.0, 1e-6, 1, true, c_cursOffsetXy, 1e-6);
    ASSERT_EQ(out.CurCount(), 4);
    // Every sample lies at distance 1 from the source polyline (or on an end line, within 1).
    for (int i = 0; i < 2; ++i)
        for (V3 const& p : Samples(*out.m_curs[i])) {
            double const e = std::min(curgeom_test::DistToSeg(p, V3(0, 0, 0), V3(10, 0, 0)),
                                      curgeom_test::DistToSeg(p, V3(10, 0, 0), V3(10, 10, 0)));
            EXPECT_GT(e, 1.0 - 1e-6);
            EXPECT_LT(e, std::sqrt(2.0) + 1e-6);
        }
    for (int i = 2; i < 4; ++i) {
        ASSERT_EQ(out.m_curs[i]->SegCount(), 1);
        EXPECT_NEAR(curgeom_test::SegLength(*out.m_curs[i]->Seg()[0]), 2.0, 1e-9);
    }
}

TEST(CursOffset, OffsetCursIgnoresTinyDistancesAndUnknownModes) {
    Curs src;
    Rect(src, 0, 0, 10, 10);
    for (double d : {5e-11, -1e-10, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
        Curs out;
        src.OffsetCurs(out, d, 1e-6, 0, false, c_cursOffsetXy, 1e-6);
        EXPECT_EQ(out.CurCount(), 0) << d;
        EXPECT_EQ(out.m_pnts.Length(), 0) << d;
    }
    for (int mode : {2, -1}) {
        Curs out;
        src.OffsetCurs(out, 1.0, 1e-6, mode, true, c_cursOffsetXy, 1e-6);
        EXPECT_EQ(out.CurCount(), 0) << mode;
    }
    Curs empty;
    Curs out;
    empty.OffsetCurs(out, 1.0, 1e-6, 1, true, c_cursOffsetXy, 1e-6);
    EXPECT_EQ(out.CurCount(), 0);
    src.OffsetCurs(out, 1.0, 1e-6, 0, false, static_cast<e_PAxis>(-1), 1e-6);
    EXPECT_EQ(out.CurCount(), 0);
}

// ---- Adaptive freezing --------------------------------------------------------------------

TEST(CursOffset, FrozenArcLiesOnTheArcWithinTheTolerance) {
    double const r = 5.0;
    int previous = 0;
    for (double tol : {0.1, 0.01, 0.001}) {
        SCOPED_TRACE(tol);
        Curs set;
        set.AddPolyLine(OffPts({V3(20, 0, 0), V3(30, 0, 0)}), false, 1, 4);
        int const a = set.AddArc(r, std::numbers::pi / 2, 4, 4); // quarter from (r, 0, 0)
        ASSERT_EQ(a, 1);
        set.m_curs[a]->m_srcElem = 9;
        int const p0 = set.m_curs[0]->Seg()[0]->Pnt(0);
        int const p1 = set.m_curs[0]->Seg()[0]->Pnt(1);
        set.FreezeCurs(tol);
        ASSERT_EQ(set.CurCount(), 2);
        // A polyline is re-created in its place on the same stored points.
        ASSERT_EQ(set.m_curs[0]->SegCount(), 1);
        EXPECT_EQ(set.m_curs[0]->Seg()[0]->Pnt(0), p0);
        EXPECT_EQ(set.m_curs[0]->Seg()[0]->Pnt(1), p1);
        Cur const& poly = *set.m_curs[1];
        EXPECT_TRUE(AllLines(poly));
        EXPECT_EQ(poly.m_sketch, 4);
        EXPECT_EQ(poly.m_srcElem, 9);
        EXPECT_FALSE(poly.m_closed);
        EXPECT_TRUE(Connected(poly));
        // Every vertex on the circle, from (r, 0) round to (0, r) in increasing angle.
        double last = -1;
        for (int s = 0; s < poly.SegCount(); ++s) {
            V3 p;
            poly.Seg()[s]->CalcPnt(p, poly.Seg()[s]->EndT());
            EXPECT_NEAR(CursOffsetRadius(p), r, 1e-9);
            double const ang = std::atan2(p.y, p.x);
            EXPECT_GT(ang, last);
            last = ang;
        }
        EXPECT_LT(curgeom_test::Dist(StartOf(poly), V3(r, 0, 0)), 1e-9);
        EXPECT_LT(curgeom_test::Dist(EndOf(poly), V3(0, r, 0)), 1e-9);
        // The flatness test bounds the area at the parameter midpoint; the arc midpoint can
        // lie slightly further out.
        EXPECT_LT(WorstArea(poly, r), 2.0 * tol * tol);
        EXPECT_GT(poly.SegCount(), previous); // a smaller tolerance gives more lines
        previous = poly.SegCount();
    }
}

TEST(CursOffset, FrozenCircleStaysClosedAndPolylinesKeepTheirSegments) {
    Curs set;
    set.AddCircle(3.0, 2, 4);
    Rect(set, 10, 10, 20, 20);
    std::vector<int> rectPnts;
    for (int s = 0; s < set.m_curs[1]->SegCount(); ++s)
        rectPnts.push_back(set.m_curs[1]->Seg()[s]->Pnt(0));
    set.FreezeCurs(0.01);
    ASSERT_EQ(set.CurCount(), 2);
    Cur const& circle = *set.m_curs[0];
    EXPECT_TRUE(circle.m_closed);
    EXPECT_TRUE(AllLines(circle));
    EXPECT_GT(circle.SegCount(), 8);
    EXPECT_TRUE(Connected(circle));
    BaseSegment<double> const& lastSeg = *circle.Seg()[circle.SegCount() - 1];
    EXPECT_EQ(lastSeg.Pnt(1), circle.Seg()[0]->Pnt(0));
    for (V3 const& p : Samples(circle, 4)) EXPECT_LT(CursOffsetRadius(p), 3.0 + 1e-9);
    EXPECT_LT(WorstArea(circle, 3.0), 2e-4);

    Cur const& rect = *set.m_curs[1];
    EXPECT_TRUE(rect.m_closed);
    ASSERT_EQ(rect.SegCount(), 4);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(rect.Seg()[s]->Pnt(0), rectPnts[s]);
}

TEST(CursOffset, ZeroToleranceKeepsArcs) {
    // A curve of a line and an arc: a tolerance that admits no line must not leave the line
    // alone in the curve's place.
    for (double tol : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e-200}) {
        SCOPED_TRACE(tol);
        Curs set;
        int const c = set.AddPolyLine(OffPts({V3(0, -4, 0), V3(5, 0, 0)}), false, 1, 4);
        set.AddArcSeg(c, V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0), 4);
        set.AddArc(5.0, 1.0, 1, 4);
        ASSERT_EQ(set.m_curs[0]->SegCount(), 2);
        Cur* const mixed = set.m_curs[0];
        Cur* const arc = set.m_curs[1];
        set.FreezeCurs(tol);
        ASSERT_EQ(set.CurCount(), 2);
        EXPECT_EQ(set.m_curs[0], mixed);
        EXPECT_EQ(set.m_curs[1], arc);
        ASSERT_EQ(mixed->SegCount(), 2);
        EXPECT_EQ(mixed->Seg()[1]->Count(), 3);
        EXPECT_FALSE(AllLines(*arc));
    }
}

TEST(CursOffset, FreezingFromACurveLeavesTheEarlierOnesAsTheyAre) {
    // An arc, a line and an arc; each case freezes from its first curve on (a negative first
    // counts as 0).
    struct Case {
        int first;
        bool arc0Frozen;
        bool arc2Frozen;
    } const cases[] = {{-3, true, true}, {0, true, true},   {1, false, true},
                       {2, false, true}, {3, false, false}, {7, false, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.first);
        Curs set;
        set.AddArc(5.0, 1.0, 1, 4);
        set.AddLine(V3(0, 0, 0), V3(1, 0, 0), 2, 4);
        set.AddArc(3.0, -1.0, 3, 4);
        Cur* const before[3] = {set.m_curs[0], set.m_curs[1], set.m_curs[2]};
        set.FreezeCurs(0.01, c.first);
        ASSERT_EQ(set.CurCount(), 3);
        // A curve left alone is the very curve it was.
        for (int k : {0, 2}) {
            bool const frozen = k == 0 ? c.arc0Frozen : c.arc2Frozen;
            EXPECT_EQ(AllLines(*set.m_curs[k]), frozen) << k;
            if (!frozen) {
                EXPECT_EQ(set.m_curs[k], before[k]) << k;
            }
        }
        EXPECT_TRUE(AllLines(*set.m_curs[1]));
        if (c.first > 1) {
            EXPECT_EQ(set.m_curs[1], before[1]);
        }
    }
}

TEST(CursOffset, MixedCurveFreezesWithSharedJoints) {
    Curs set;
    int const c = set.AddPolyLine(OffPts({V3(0, -4, 0), V3(5, 0, 0)}), false, 1, 4);
    set.AddArcSeg(c, V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0), 4);
    set.AddLineSeg(c, V3(0, 5, 0), V3(-4, 5, 0), 4);
    set.FreezeCurs(0.01);
    Cur const& poly = *set.m_curs[0];
    EXPECT_TRUE(AllLines(poly));
    EXPECT_GT(poly.SegCount(), 4);
    EXPECT_TRUE(Connected(poly));
    EXPECT_LT(curgeom_test::Dist(StartOf(poly), V3(0, -4, 0)), 1e-12);
    EXPECT_LT(curgeom_test::Dist(EndOf(poly), V3(-4, 5, 0)), 1e-12);
    // The arc part lies on the circle of radius 5 about (0, 0).
    for (int s = 1; s + 1 < poly.SegCount(); ++s) {
        V3 p;
        poly.Seg()[s]->CalcPnt(p, poly.Seg()[s]->EndT());
        EXPECT_NEAR(CursOffsetRadius(p), 5.0, 1e-9);
    }
}

TEST(CursOffset, FreezeCurSegSpansAndBadInput) {
    Curs set;
    int const a = set.AddArc(5.0, std::numbers::pi / 2, 1, 4);
    int const t = set.AddEmptyCur(1, -1, 4);
    BaseSegment<double> const& seg = *set.m_curs[a]->Seg()[0];
    double const t0 = seg.StartT();
    double const t1 = seg.EndT();
    // Too short, reversed, not a number, bad indices: nothing.
    set.FreezeCurSeg(t, a, 0, t0, t0 + 5e-6, 1e-4);
    set.FreezeCurSeg(t, a, 0, t1, t0, 1e-4);
    set.FreezeCurSeg(t, a, 0, std::numeric_limits<double>::quiet_NaN(), t1, 1e-4);
    set.FreezeCurSeg(t, a, 0, t0, std::numeric_limits<double>::infinity(), 1e-4);
    set.FreezeCurSeg(t, a, 5, t0, t1, 1e-4);
    set.FreezeCurSeg(t, 7, 0, t0, t1, 1e-4);
    set.FreezeCurSeg(-1, a, 0, t0, t1, 1e-4);
    set.FreezeCurSeg(t, a, 0, t0, t1, 0.0);
    EXPECT_EQ(set.m_curs[t]->SegCount(), 0);
    // A tiny tolerance on a short span ends at the minimum span with nothing appended.
    set.FreezeCurSeg(t, a, 0, t0, t0 + (t1 - t0) * 1e-3, 1e-300);
    EXPECT_EQ(set.m_curs[t]->SegCount(), 0);
    // Two halves: the second continues from the target's last point.
    double const tm = 0.5 * (t0 + t1);
    set.FreezeCurSeg(t, a, 0, t0, tm, 1e-4);
    int const first = set.m_curs[t]->SegCount();
    ASSERT_GT(first, 0);
    set.FreezeCurSeg(t, a, 0, tm, tm + 5e-6, 1e-4); // nothing
    set.FreezeCurSeg(t, a, 0, tm, t1, 1e-4);
    Cur const& target = *set.m_curs[t];
    EXPECT_GT(target.SegCount(), first);
    EXPECT_TRUE(Connected(target));
    EXPECT_LT(curgeom_test::Dist(EndOf(target), V3(0, 5, 0)), 1e-9);
}

TEST(CursOffset, LongParameterRangesEnd) {
    // An arc whose knots run over [0, 1000]: halving down to the minimum span would take about
    // 2^27 spans when nothing is flat. The division ends, appending nothing for such a
    // tolerance, and still freezes the arc for a usable one.
    Curs set;
    int const a = set.AddArc(5.0, std::numbers::pi / 2, 1, 4);
    BaseSegment<double>& seg = *set.m_curs[a]->SegM()[0];
    BKnot<double>* knot = seg.KnotM();
    ASSERT_NE(knot, nullptr);
    for (int i = 0; i < knot->Length(); ++i) (*knot)[i] *= 1000.0;
    ASSERT_NEAR(seg.EndT() - seg.StartT(), 1000.0, 1e-9);
    int const none = set.AddEmptyCur(1, -1, 4);
    set.FreezeCurSeg(none, a, 0, seg.StartT(), seg.EndT(), 1e-300);
    EXPECT_EQ(set.m_curs[none]->SegCount(), 0);

    int const t = set.AddEmptyCur(1, -1, 4);
    set.FreezeCurSeg(t, a, 0, seg.StartT(), seg.EndT(), 1e-4);
    Cur const& poly = *set.m_curs[t];
    ASSERT_GT(poly.SegCount(), 0);
    EXPECT_TRUE(AllLines(poly));
    EXPECT_TRUE(Connected(poly));
    EXPECT_LT(curgeom_test::Dist(StartOf(poly), V3(5, 0, 0)), 1e-9);
    EXPECT_LT(curgeom_test::Dist(EndOf(poly), V3(0, 5, 0)), 1e-9);
    for (int s = 0; s < poly.SegCount(); ++s) {
        V3 p;
        poly.Seg()[s]->CalcPnt(p, poly.Seg()[s]->EndT());
        EXPECT_NEAR(CursOffsetRadius(p), 5.0, 1e-9);
    }
    EXPECT_LT(WorstArea(poly, 5.0), 2e-4);
}

// ---- Freezing by division count ------------------------------------------------------------

TEST(CursOffset, FreezeByDivisionsInPlaceAndIntoAnotherSet) {
    Curs set;
    set.AddPolyLine(OffPts({V3(20, 0, 0), V3(30, 0, 0), V3(30, 5, 0)}), false, 1, 4);
    set.AddArc(5.0, std::numbers::pi, 6, 4);
    set.AddEmptyCur(1, -1, 4);
    set.m_curs[1]->m_srcElem = 3;

    Curs out;
    DynamicArray<int> replaced;
    std::vector<V3> const before = StorePositions(set);
    set.FreezeCurs(out, replaced, 4);
    ASSERT_EQ(replaced.Length(), 1);
    EXPECT_EQ(replaced[0], 1);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_TRUE(AllLines(*out.m_curs[0]));
    EXPECT_EQ(out.m_curs[0]->m_sketch, 6);
    EXPECT_EQ(out.m_curs[0]->m_srcElem, 3);
    for (V3 const& p : Samples(*out.m_curs[0], 1)) EXPECT_NEAR(CursOffsetRadius(p), 5.0, 1e-9);
    EXPECT_EQ(StorePositions(set).size(), before.size());
    EXPECT_FALSE(AllLines(*set.m_curs[1]));

    Cur* const line = set.m_curs[0];
    set.FreezeCurs(4);
    ASSERT_EQ(set.CurCount(), 3);
    EXPECT_EQ(set.m_curs[0], line);
    EXPECT_TRUE(AllLines(*set.m_curs[1]));
    EXPECT_EQ(set.m_curs[1]->m_srcElem, 3);
    for (V3 const& p : Samples(*set.m_curs[1], 1)) EXPECT_NEAR(CursOffsetRadius(p), 5.0, 1e-9);
    EXPECT_EQ(set.m_curs[2]->SegCount(), 0);
    // Any count, however poor, ends cleanly.
    for (int n : {0, -5, 1}) {
        Curs s2;
        s2.AddCircle(1.0, 1, 4);
        s2.FreezeCurs(n);
        ASSERT_EQ(s2.CurCount(), 1);
    }
}

} // namespace

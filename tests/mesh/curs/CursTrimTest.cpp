// Trimming the piece of a curve under a pick, extending a picked end to the nearest crossing
// and removing picked segments. Expected results come from the geometry itself: where lines
// and circles cross is worked out by hand, lengths are measured by dense chord sums.

#include "CursJoinKit.h"

#include "base/CSys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace cursjoin_test;

namespace {

double const c_cursTrimPi = 3.14159265358979323846;
double const c_cursTrimTol = 1e-6;

// The pick (segment and parameter) on curve c of set whose point is nearest to target:
// coarse sampling, then a shrinking local search.
CurPick<double> PickNear(Curs const& set, int c, V3 const& target) {
    Cur const& cur = *set.m_curs[c];
    int bestSeg = -1;
    double bestT = 0;
    double bestD = std::numeric_limits<double>::max();
    for (int s = 0; s < cur.SegCount(); ++s) {
        BaseSegment<double> const& seg = *cur.Seg()[s];
        double const a = seg.StartT();
        double const b = seg.EndT();
        double step = (b - a) / 400;
        double t0 = a;
        double d0 = std::numeric_limits<double>::max();
        for (int k = 0; k <= 400; ++k) {
            V3 p;
            seg.CalcPnt(p, a + step * k);
            if (p.Dist(target) < d0) {
                d0 = p.Dist(target);
                t0 = a + step * k;
            }
        }
        for (int it = 0; it < 60; ++it) {
            step *= 0.5;
            for (double t : {t0 - step, t0 + step}) {
                if (t < a || t > b) continue;
                V3 p;
                seg.CalcPnt(p, t);
                if (p.Dist(target) < d0) {
                    d0 = p.Dist(target);
                    t0 = t;
                }
            }
        }
        if (d0 < bestD) {
            bestD = d0;
            bestSeg = s;
            bestT = t0;
        }
    }
    return CurPick<double>(c, bestSeg, -1, bestT);
}

// Length of one curve (chord sums, as SetLength).
double CurLen(Cur const& c) {
    Curs one;
    one.AddCurEx(one.m_pnts, c, 1);
    return SetLength(one);
}

// No curve of the set holds a cut record.
bool NoCuts(Curs& set) {
    DynamicArray<int> cut;
    set.ExportCutsCurI(cut);
    return cut.Length() == 0;
}

// Whether the two curve ends are a and b, in either order.
bool EndsAre(Cur const& c, V3 const& a, V3 const& b, double tol = c_cursTrimTol) {
    return (Near(Start(c), a, tol) && Near(End(c), b, tol)) ||
           (Near(Start(c), b, tol) && Near(End(c), a, tol));
}

// Appends a pick the container takes over.
void AddPick(Container<GeomPick<double>>& picks, GeomPick<double>* pick) {
    picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity, pick, 4);
}

CSys<double> const c_world(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));

} // namespace

// ---- Trim ------------------------------------------------------------------------------------

// A line from (0,0) to (10,0) crossed by lines at x = 3 and x = 7, picked at several places.
TEST(CursTrimTrim, LineCrossedByTwoKeepsOnlyTheOtherPieces) {
    struct Case {
        double x;                                    // where the pick lies on the line
        std::vector<std::pair<double, double>> kept; // x ranges of the kept pieces
    };
    std::vector<Case> const cases = {
        {5.0, {{0, 3}, {7, 10}}}, // middle piece: both outer pieces stay
        {1.0, {{3, 10}}},         // start piece: the rest stays as one curve
        {9.5, {{0, 7}}},          // end piece
        {3.0, {{7, 10}}},         // exactly on a cut: both sides go
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.x);
        Curs set;
        int const line = set.AddLine(V3(0, 0, 0), V3(10, 0, 0), 4, 1);
        set.AddLine(V3(3, -1, 0), V3(3, 1, 0), -1, 1);
        set.AddLine(V3(7, -1, 0), V3(7, 1, 0), -1, 1);
        ASSERT_EQ(line, 0);
        Curs out;
        set.Trim(out, CurPick<double>(0, 0, -1, k.x / 10.0), e_PAxisPosZ, c_cursTrimTol);
        ASSERT_EQ(out.CurCount(), static_cast<int>(k.kept.size()));
        double expectLen = 0;
        for (auto const& r : k.kept) {
            expectLen += r.second - r.first;
            bool found = false;
            for (int i = 0; i < out.CurCount(); ++i)
                found = found || EndsAre(*out.m_curs[i], V3(r.first, 0, 0), V3(r.second, 0, 0));
            EXPECT_TRUE(found) << r.first << " .. " << r.second;
        }
        EXPECT_NEAR(SetLength(out), expectLen, 1e-9);
        for (int i = 0; i < out.CurCount(); ++i) {
            EXPECT_EQ(out.m_curs[i]->m_sketch, 4);
            EXPECT_EQ(out.m_curs[i]->m_srcElem, -1);
        }
        // The set itself keeps its curves, and no cut stays behind.
        EXPECT_EQ(set.CurCount(), 3);
        EXPECT_NEAR(SetLength(set), 14.0, 1e-9);
        EXPECT_TRUE(NoCuts(set));
    }
}

// A pick in the middle of a picked piece on a crossing in another plane (XZ, seen along Y).
TEST(CursTrimTrim, WorksInTheViewPlaneOfTheAxis) {
    Plane const pl = c_planes[1];
    Curs set;
    set.AddLine(pl(0, 0), pl(10, 0), -1, 1);
    set.AddLine(pl(4, -2), pl(4, 2), -1, 1);
    Curs out;
    set.Trim(out, CurPick<double>(0, 0, -1, 0.8), e_PAxisPosY, c_cursTrimTol);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_TRUE(EndsAre(*out.m_curs[0], pl(0, 0), pl(4, 0)));
    EXPECT_NEAR(SetLength(out), 4.0, 1e-9);
}

// A polyline (0,0)-(10,0)-(10,10) crossed at x = 5 and y = 5: trimming the first half of the
// first segment leaves one curve from (5,0) round the corner to (10,10); the segment ids of the
// picked curve are renumbered.
TEST(CursTrimTrim, PolylineKeepsTheRestJoined) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)}, false);
    set.AddLine(V3(5, -1, 0), V3(5, 1, 0), -1, 1);
    set.AddLine(V3(9, 5, 0), V3(11, 5, 0), -1, 1);
    set.m_curs[0]->Seg()[0]->m_id = 17;
    set.m_curs[0]->Seg()[1]->m_id = 17;
    Curs out;
    set.Trim(out, CurPick<double>(0, 0, -1, 0.25), e_PAxisPosZ, c_cursTrimTol);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_TRUE(EndsAre(*out.m_curs[0], V3(5, 0, 0), V3(10, 10, 0)));
    EXPECT_NEAR(SetLength(out), 15.0, 1e-9);
    EXPECT_TRUE(Chained(*out.m_curs[0]));
    EXPECT_EQ(set.m_curs[0]->Seg()[0]->m_id, 0);
    EXPECT_EQ(set.m_curs[0]->Seg()[1]->m_id, 1);

    // The middle of the second segment: two pieces stay, one each side.
    Curs out2;
    set.Trim(out2, PickNear(set, 0, V3(10, 7, 0)), e_PAxisPosZ, c_cursTrimTol);
    ASSERT_EQ(out2.CurCount(), 1);
    EXPECT_TRUE(EndsAre(*out2.m_curs[0], V3(0, 0, 0), V3(10, 5, 0)));
    EXPECT_NEAR(SetLength(out2), 15.0, 1e-9);
    EXPECT_TRUE(NoCuts(set));
}

// A curved NURBS piece crossed by two lines: the piece between the crossings goes, the two
// outer arcs stay with the right lengths.
TEST(CursTrimTrim, ArcCrossedByTwoLinesKeepsOuterArcs) {
    Curs set;
    int const arc = set.AddArc(V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0), -1, 1);
    ASSERT_EQ(arc, 0);
    // The quarter circle of radius 10 about the origin, crossed at 30 and 60 degrees.
    double const r = 10;
    double const c30 = std::cos(c_cursTrimPi / 6) * r;
    double const s30 = std::sin(c_cursTrimPi / 6) * r;
    set.AddLine(V3(c30, -1, 0), V3(c30, 11, 0), -1, 1); // x = r cos 30
    set.AddLine(V3(-1, c30, 0), V3(11, c30, 0), -1, 1); // y = r sin 60
    Curs out;
    V3 const top(r * std::cos(c_cursTrimPi / 4), r * std::sin(c_cursTrimPi / 4), 0);
    set.Trim(out, PickNear(set, arc, top), e_PAxisPosZ, c_cursTrimTol);
    ASSERT_EQ(out.CurCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(CurLen(*out.m_curs[i]), r * c_cursTrimPi / 6, 1e-5);
        V3 const a = Start(*out.m_curs[i]);
        V3 const b = End(*out.m_curs[i]);
        bool const first = EndsAre(*out.m_curs[i], V3(r, 0, 0), V3(c30, s30, 0), 1e-5);
        bool const second = EndsAre(*out.m_curs[i], V3(s30, c30, 0), V3(0, r, 0), 1e-5);
        EXPECT_TRUE(first || second) << a.x << "," << a.y << " " << b.x << "," << b.y;
        // Every sample of a kept piece lies on the circle and outside the removed part.
        std::vector<V3> pts;
        SampleCur(*out.m_curs[i], 32, pts);
        for (V3 const& p : pts) {
            EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), r, 1e-3);
            EXPECT_FALSE(p.x < c30 - 1e-6 && p.y < c30 - 1e-6);
        }
    }
}

// A circle crossed by a line through its centre: the half under the pick goes; the other half,
// which runs across the circle's seam, comes back as one curve.
TEST(CursTrimTrim, ClosedCurveRejoinedAcrossItsSeam) {
    Curs set;
    int const circle = set.AddCircle(5, -1, 1);
    ASSERT_EQ(circle, 0);
    set.AddLine(V3(-10, 0, 0), V3(10, 0, 0), -1, 1);
    Curs out;
    set.Trim(out, PickNear(set, circle, V3(3, 4, 0)), e_PAxisPosZ, c_cursTrimTol);
    ASSERT_EQ(out.CurCount(), 1);
    Cur const& half = *out.m_curs[0];
    EXPECT_FALSE(half.m_closed);
    EXPECT_TRUE(EndsAre(half, V3(5, 0, 0), V3(-5, 0, 0), 1e-6));
    EXPECT_NEAR(CurLen(half), 5 * c_cursTrimPi, 1e-3);
    std::vector<V3> pts;
    SampleCur(half, 32, pts);
    for (V3 const& p : pts) EXPECT_LT(p.y, 1e-6);
}

// The picked curve crosses itself: its own crossing bounds the piece under the pick.
TEST(CursTrimTrim, SelfCrossingBoundsThePiece) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(10, 0, 0), V3(5, 5, 0), V3(5, -5, 0)}, false);
    double const total = SetLength(set);
    Curs out;
    set.Trim(out, CurPick<double>(0, 0, -1, 0.2), e_PAxisPosZ, c_cursTrimTol);
    ASSERT_GE(out.CurCount(), 1);
    EXPECT_NEAR(SetLength(out), total - 5.0, 1e-9);
    EXPECT_GT(DistToSet(V3(2, 0, 0), out), 1.0);
    EXPECT_LT(DistToSet(V3(7, 0, 0), out), 1e-9);
    EXPECT_LT(DistToSet(V3(5, -3, 0), out), 1e-9);
    EXPECT_TRUE(NoCuts(set));
}

// Nothing crosses the picked curve: the whole curve is the piece under the pick.
TEST(CursTrimTrim, NothingToTrimAgainstRemovesTheCurve) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(10, 0, 0), -1, 1);
    set.AddLine(V3(0, 5, 0), V3(10, 5, 0), -1, 1); // parallel, no crossing
    Curs out;
    set.Trim(out, CurPick<double>(0, 0, -1, 0.5), e_PAxisPosZ, c_cursTrimTol);
    EXPECT_EQ(out.CurCount(), 0);
    EXPECT_EQ(set.CurCount(), 2);
    EXPECT_TRUE(NoCuts(set));
}

// Curves out held before stay as they were (they are not joined with the new pieces).
TEST(CursTrimTrim, EarlierCurvesOfOutUntouched) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(10, 0, 0), -1, 1);
    set.AddLine(V3(5, -1, 0), V3(5, 1, 0), -1, 1);
    Curs out;
    out.AddLine(V3(-4, 0, 0), V3(0, 0, 0), -1, 1); // meets the kept piece end to end
    set.Trim(out, CurPick<double>(0, 0, -1, 0.75), e_PAxisPosZ, c_cursTrimTol);
    ASSERT_EQ(out.CurCount(), 2);
    EXPECT_TRUE(EndsAre(*out.m_curs[0], V3(-4, 0, 0), V3(0, 0, 0)));
    EXPECT_TRUE(EndsAre(*out.m_curs[1], V3(0, 0, 0), V3(5, 0, 0)));
}

// Picks that name nothing, or carry no parameter, change nothing.
TEST(CursTrimTrim, BadPicksChangeNothing) {
    std::vector<CurPick<double>> const bad = {
        CurPick<double>(-1, 0, -1, 0.5),
        CurPick<double>(2, 0, -1, 0.5),
        CurPick<double>(0, -1, -1, 0.5),
        CurPick<double>(0, 1, -1, 0.5),
        CurPick<double>(0, 0, 1, std::numeric_limits<double>::max()),
        CurPick<double>(0, 0, -1, std::numeric_limits<double>::quiet_NaN()),
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        Curs set;
        set.AddLine(V3(0, 0, 0), V3(10, 0, 0), -1, 1);
        set.AddLine(V3(5, -1, 0), V3(5, 1, 0), -1, 1);
        Curs out;
        set.Trim(out, bad[i], e_PAxisPosZ, c_cursTrimTol);
        EXPECT_EQ(out.CurCount(), 0);
        EXPECT_EQ(set.CurCount(), 2);
        EXPECT_TRUE(NoCuts(set));
    }
    Curs empty;
    Curs out;
    empty.Trim(out, CurPick<double>(0, 0, -1, 0.5), e_PAxisPosZ, c_cursTrimTol);
    EXPECT_EQ(out.CurCount(), 0);
}

// ---- Extend ----------------------------------------------------------------------------------

// A line inside a circle of radius 5 about the origin, extended at either end.
TEST(CursTrimExtend, LineEndToCircle) {
    // A chord of the circle from A to B, both on it; the line holds the chord's middle half,
    // so extending either end must land on A or B.
    V3 const A(-4, 3, 0);
    V3 const B(5, 0, 0);
    V3 const p0 = A + (B - A) * 0.25;
    V3 const p1 = A + (B - A) * 0.75;
    struct Pick {
        CurPick<double> pick;
        V3 fixed;
        V3 landed;
    };
    std::vector<Pick> const picks = {
        {CurPick<double>(0, 0, 1, std::numeric_limits<double>::max()), p0, B},
        {CurPick<double>(0, 0, -1, 0.9), p0, B},
        {CurPick<double>(0, 0, 0, std::numeric_limits<double>::max()), p1, A},
        {CurPick<double>(0, 0, -1, 0.1), p1, A},
    };
    for (size_t i = 0; i < picks.size(); ++i) {
        SCOPED_TRACE(i);
        Pick const& k = picks[i];
        Curs set;
        set.AddLine(p0, p1, 3, 1);
        set.AddCircle(5, -1, 1);
        // moveEnd: a copy of the line whose picked end lies on the circle.
        Curs out;
        ASSERT_TRUE(set.Extend(out, true, k.pick, c_world, c_cursTrimTol));
        ASSERT_EQ(out.CurCount(), 1);
        Cur const& c = *out.m_curs[0];
        EXPECT_TRUE(EndsAre(c, k.fixed, k.landed, 1e-6));
        V3 const moved = Near(Start(c), k.landed, 1e-6) ? Start(c) : End(c);
        EXPECT_NEAR(moved.Length(), 5.0, 1e-6);
        EXPECT_EQ(c.m_sketch, 3);
        // The set is unchanged and without cuts.
        EXPECT_EQ(set.CurCount(), 2);
        EXPECT_TRUE(Near(Start(*set.m_curs[0]), p0) && Near(End(*set.m_curs[0]), p1));
        EXPECT_TRUE(NoCuts(set));
        // Without moveEnd: only the connecting line.
        Curs link;
        ASSERT_TRUE(set.Extend(link, false, k.pick, c_world, c_cursTrimTol));
        ASSERT_EQ(link.CurCount(), 1);
        EXPECT_TRUE(EndsAre(*link.m_curs[0], k.fixed == p0 ? p1 : p0, k.landed, 1e-6));
        EXPECT_NEAR(SetLength(link), k.landed.Dist(k.fixed == p0 ? p1 : p0), 1e-6);
    }
}

// A line end extended to the nearer of two crossing lines, in the XY and the XZ plane.
TEST(CursTrimExtend, LineEndToNearestLine) {
    for (int plane : {0, 1}) {
        SCOPED_TRACE(plane);
        Plane const pl = c_planes[plane];
        CSys<double> const cs =
            plane == 0 ? c_world
                       : CSys<double>(V3(1, 0, 0), V3(0, 0, -1), V3(0, 1, 0), V3(0, 0, 0));
        Curs set;
        set.AddLine(pl(0, 0), pl(2, 1), -1, 1);
        set.AddLine(pl(8, -10), pl(8, 10), -1, 1);
        set.AddLine(pl(6, -10), pl(6, 10), -1, 1);
        Curs out;
        ASSERT_TRUE(set.Extend(out, true, CurPick<double>(0, 0, 1, 1.0), cs, c_cursTrimTol));
        ASSERT_EQ(out.CurCount(), 1);
        EXPECT_TRUE(EndsAre(*out.m_curs[0], pl(0, 0), pl(6, 3), 1e-9));
        // The moved point is marked modified.
        Cur const& c = *out.m_curs[0];
        int const endPnt = c.Seg()[0]->Pnt(1);
        EXPECT_EQ(out.m_pnts.m_pnts[endPnt].m_status, Pnt<double>::c_moved);

        Curs link;
        ASSERT_TRUE(set.Extend(link, false, CurPick<double>(0, 0, 1, 1.0), cs, c_cursTrimTol));
        ASSERT_EQ(link.CurCount(), 1);
        EXPECT_TRUE(EndsAre(*link.m_curs[0], pl(2, 1), pl(6, 3), 1e-9));
    }
}

// A curved end: only its end control point moves, onto the crossing of the end tangent.
TEST(CursTrimExtend, ArcEndControlPointMoved) {
    Curs set;
    set.AddArc(V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0), -1, 1);
    set.AddLine(V3(-3, 0, 0), V3(-3, 20, 0), -1, 1);
    Cur const& arc = *set.m_curs[0];
    int const last = arc.Seg()[0]->Count() - 1;
    Curs out;
    ASSERT_TRUE(set.Extend(out, true, CurPick<double>(0, 0, last, 1.0), c_world, c_cursTrimTol));
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_TRUE(Near(Start(*out.m_curs[0]), V3(10, 0, 0), 1e-9));
    EXPECT_TRUE(Near(End(*out.m_curs[0]), V3(-3, 10, 0), 1e-6));
    // The other control points stay where they were.
    BaseSegment<double> const& src = *arc.Seg()[0];
    BaseSegment<double> const& got = *out.m_curs[0]->Seg()[0];
    ASSERT_EQ(got.Count(), src.Count());
    for (int k = 0; k < last; ++k)
        EXPECT_TRUE(Near(PntOf(out, got.Pnt(k)), PntOf(set, src.Pnt(k)), 1e-12)) << k;
}

// Cases where nothing is found: the result is false and neither set changes (out may hold the
// unchanged copy with moveEnd, as callers discard it).
TEST(CursTrimExtend, NothingToExtendTo) {
    struct Case {
        char const* name;
        std::vector<std::pair<V3, V3>> lines; // curve 0 is the picked one
        CurPick<double> pick;
    };
    double const none = std::numeric_limits<double>::max();
    std::vector<Case> const cases = {
        {"alone", {{V3(0, 0, 0), V3(2, 0, 0)}}, CurPick<double>(0, 0, 1, 1.0)},
        {"parallel",
         {{V3(0, 0, 0), V3(2, 0, 0)}, {V3(0, 1, 0), V3(9, 1, 0)}},
         CurPick<double>(0, 0, 1, 1.0)},
        {"behind",
         {{V3(0, 0, 0), V3(2, 0, 0)}, {V3(-3, -1, 0), V3(-3, 1, 0)}},
         CurPick<double>(0, 0, 1, 1.0)},
        {"middle",
         {{V3(0, 0, 0), V3(2, 0, 0)}, {V3(5, -1, 0), V3(5, 1, 0)}},
         CurPick<double>(0, 0, -1, 0.5)},
        {"no end",
         {{V3(0, 0, 0), V3(2, 0, 0)}, {V3(5, -1, 0), V3(5, 1, 0)}},
         CurPick<double>(0, 0, -1, none)},
        {"bad curve",
         {{V3(0, 0, 0), V3(2, 0, 0)}, {V3(5, -1, 0), V3(5, 1, 0)}},
         CurPick<double>(7, 0, 1, 1.0)},
        {"bad segment",
         {{V3(0, 0, 0), V3(2, 0, 0)}, {V3(5, -1, 0), V3(5, 1, 0)}},
         CurPick<double>(0, 3, 1, 1.0)},
        {"negative",
         {{V3(0, 0, 0), V3(2, 0, 0)}, {V3(5, -1, 0), V3(5, 1, 0)}},
         CurPick<double>(-1, -1, -1, 1.0)},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.name);
        for (bool moveEnd : {false, true}) {
            Curs set;
            for (auto const& l : k.lines) set.AddLine(l.first, l.second, -1, 1);
            double const before = SetLength(set);
            Curs out;
            EXPECT_FALSE(set.Extend(out, moveEnd, k.pick, c_world, c_cursTrimTol));
            if (!moveEnd) {
                EXPECT_EQ(out.CurCount(), 0);
            }
            for (int i = 0; i < out.CurCount(); ++i)
                EXPECT_TRUE(EndsAre(*out.m_curs[i], k.lines[0].first, k.lines[0].second));
            EXPECT_EQ(set.CurCount(), static_cast<int>(k.lines.size()));
            EXPECT_NEAR(SetLength(set), before, 1e-12);
            EXPECT_TRUE(NoCuts(set));
        }
    }
    Curs empty;
    Curs out;
    EXPECT_FALSE(empty.Extend(out, true, CurPick<double>(0, 0, 1, 1.0), c_world, c_cursTrimTol));
}

// The start of a middle segment of a polyline builds its ray there, but no piece starts at the
// curve's own start: false with moveEnd; without it the connecting line is given.
TEST(CursTrimExtend, MiddleSegmentOfPolyline) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(8, 4, 0)}, false);
    set.AddLine(V3(-2, -6, 0), V3(-2, 6, 0), -1, 1); // x = -2, behind the first segment
    set.AddLine(V3(2, -3, 0), V3(6, -3, 0), -1, 1);  // below the second segment's start
    CurPick<double> const pick(0, 1, 0, 0.0);        // start of segment 1, at (4, 0)
    Curs out;
    EXPECT_FALSE(set.Extend(out, true, pick, c_world, c_cursTrimTol));
    Curs link;
    ASSERT_TRUE(set.Extend(link, false, pick, c_world, c_cursTrimTol));
    ASSERT_EQ(link.CurCount(), 1);
    EXPECT_TRUE(EndsAre(*link.m_curs[0], V3(4, 0, 0), V3(4, -3, 0), 1e-9));
    // The curve's own start extends backwards to x = -2.
    Curs out2;
    ASSERT_TRUE(set.Extend(out2, true, CurPick<double>(0, 0, 0, 0.0), c_world, c_cursTrimTol));
    EXPECT_TRUE(EndsAre(*out2.m_curs[0], V3(-2, 0, 0), V3(8, 4, 0), 1e-9));
    EXPECT_TRUE(NoCuts(set));
}

// A closed curve has no free end to move.
TEST(CursTrimExtend, ClosedCurveEndIsNotMoved) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0)}, true);
    set.AddLine(V3(-3, -6, 0), V3(-3, 6, 0), -1, 1);
    Curs out;
    EXPECT_FALSE(set.Extend(out, true, CurPick<double>(0, 0, 0, 0.0), c_world, c_cursTrimTol));
    EXPECT_EQ(out.CurCount(), 0);
    EXPECT_TRUE(NoCuts(set));
}

// ---- Removing picked segments ----------------------------------------------------------------

TEST(CursTrimRemove, PickedSegmentsDropped) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, false);
    set.AddLine(V3(5, 5, 0), V3(6, 5, 0), 2, 1);
    set.m_curs[0]->m_sketch = 7;
    set.m_curs[0]->m_srcElem = 12;
    Container<GeomPick<double>> picks;
    AddPick(picks, new CurPick<double>(0, 1, -1, 0.5));
    AddPick(picks, new CurPick<double>(0, 1, 0, 0.0));   // the same again
    AddPick(picks, new CurPick<double>(9, 0, -1, 0.5));  // no such curve
    AddPick(picks, new CurPick<double>(1, 4, -1, 0.5));  // no such segment
    AddPick(picks, new CurPick<double>(1, -1, -1, 0.5)); // no segment
    AddPick(picks, new PntPick<double>(0));
    Curs out;
    DynamicArray<int> replaced;
    set.RemoveUsedPicks(out, replaced, picks);
    ASSERT_EQ(replaced.Length(), 1);
    EXPECT_EQ(replaced[0], 0);
    ASSERT_EQ(out.CurCount(), 2);
    EXPECT_TRUE(EndsAre(*out.m_curs[0], V3(0, 0, 0), V3(1, 0, 0)));
    EXPECT_TRUE(EndsAre(*out.m_curs[1], V3(1, 1, 0), V3(0, 1, 0)));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out.m_curs[i]->SegCount(), 1);
        EXPECT_EQ(out.m_curs[i]->m_sketch, 7);
        EXPECT_EQ(out.m_curs[i]->m_srcElem, 12);
        // The points are out's own: every index names a record of out's store there.
        BaseSegment<double> const& s = *out.m_curs[i]->Seg()[0];
        for (int k = 0; k < s.Count(); ++k) {
            ASSERT_GE(s.Pnt(k), 0);
            ASSERT_LT(s.Pnt(k), out.m_pnts.Length());
        }
        EXPECT_TRUE(Near(PntOf(out, s.Pnt(0)), Start(*out.m_curs[i])));
        EXPECT_TRUE(Near(PntOf(out, s.Pnt(s.Count() - 1)), End(*out.m_curs[i])));
    }
    // The source set is untouched.
    EXPECT_EQ(set.CurCount(), 2);
    EXPECT_EQ(set.m_curs[0]->SegCount(), 3);

    // Every segment picked: the curve is listed and nothing of it is given back.
    Container<GeomPick<double>> all;
    for (int sg = 0; sg < 3; ++sg) AddPick(all, new CurPick<double>(0, sg, -1, 0.5));
    Curs out3;
    DynamicArray<int> replaced3;
    set.RemoveUsedPicks(out3, replaced3, all);
    ASSERT_EQ(replaced3.Length(), 1);
    EXPECT_EQ(replaced3[0], 0);
    EXPECT_EQ(out3.CurCount(), 0);

    // An empty set does nothing.
    Curs empty;
    Curs out2;
    DynamicArray<int> replaced2;
    empty.RemoveUsedPicks(out2, replaced2, picks);
    EXPECT_EQ(replaced2.Length(), 0);
    EXPECT_EQ(out2.CurCount(), 0);
    // And the reserved entry changes nothing.
    set.RemoveCurveSegment(0, 0, 0.5);
    EXPECT_EQ(set.CurCount(), 2);
    EXPECT_EQ(set.m_curs[0]->SegCount(), 3);
}

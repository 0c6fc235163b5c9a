// Joining curve sets: welding coincident ends within the tolerance, splitting at branch points,
// chaining ends that meet pairwise, dropping duplicates and collapsed segments. Results are
// checked on the stored-point topology (shared joints) and on the shape, sampled before and
// after. Also the degenerate input: empty sets, tolerance 0, zero-length curves.

#include "CursJoinKit.h"

#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace cursjoin_test;

constexpr double c_cursJoinTol = 1e-3;

// A copy of a set (own store), for comparing shapes before and after.
std::unique_ptr<Curs> Copy(Curs& set) {
    return std::make_unique<Curs>(set);
}

TEST(CursJoin, EmptySetAnswersZero) {
    Curs set;
    EXPECT_EQ(set.Join(c_cursJoinTol), 0);
    EXPECT_EQ(set.CurCount(), 0);
}

TEST(CursJoin, TwoLinesWithinToleranceChainInEveryPlane) {
    for (Plane const& pl : c_planes) {
        Curs set;
        double const h = 0.5 * c_cursJoinTol;
        set.AddLine(pl(0, 0), pl(1, 0), -1, 4);
        // The second line starts half a tolerance off B on every axis.
        set.AddLine(pl(1, 0) + V3(h, h, h), pl(1, 2), -1, 4);
        auto before = Copy(set);
        EXPECT_EQ(set.Join(c_cursJoinTol), 2);
        ASSERT_EQ(set.CurCount(), 1);
        Cur const& c = *set.m_curs[0];
        EXPECT_EQ(c.SegCount(), 2);
        EXPECT_FALSE(c.m_closed);
        EXPECT_TRUE(Chained(c));
        bool const fwd = Near(Start(c), pl(0, 0)) && Near(End(c), pl(1, 2));
        bool const rev = Near(Start(c), pl(1, 2)) && Near(End(c), pl(0, 0));
        EXPECT_TRUE(fwd || rev);
        // The weld moves the second line's start by at most the tolerance.
        EXPECT_LT(ShapeGap(*before, set), c_cursJoinTol);
    }
}

TEST(CursJoin, EndsOutsideToleranceStayApartAndOrderIsKept) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(1 + 2 * c_cursJoinTol, 0, 0), V3(2, 0, 0), -1, 4);
    // Within the tolerance on x and y but not on z: the match needs every axis.
    set.AddLine(V3(3, 0, 0), V3(4, 0, 0), -1, 4);
    set.AddLine(V3(4, 0, 0.5 * c_cursJoinTol + c_cursJoinTol), V3(5, 0, 0), -1, 4);
    Cur* order[4];
    for (int i = 0; i < 4; ++i) order[i] = set.m_curs[i];
    EXPECT_EQ(set.Join(c_cursJoinTol), 0);
    ASSERT_EQ(set.CurCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(set.m_curs[i], order[i]);
}

TEST(CursJoin, ToleranceZeroMergesNothing) {
    Curs set;
    // Exactly coincident positions on separate stored points: a tolerance of 0 (strict
    // comparison) matches nothing, and the set stays as it is.
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(1, 0, 0), V3(2, 0, 0), -1, 4);
    EXPECT_EQ(set.Join(0.0), 0);
    EXPECT_EQ(set.CurCount(), 2);
    EXPECT_EQ(set.Join(-1.0), 0);
    EXPECT_EQ(set.CurCount(), 2);
}

TEST(CursJoin, SquareOfFourLinesBecomesOneClosedCurve) {
    for (Plane const& pl : c_planes) {
        Curs set;
        V3 const q[4] = {pl(0, 0), pl(2, 0), pl(2, 2), pl(0, 2)};
        // Drawn in a scrambled order and directions.
        set.AddLine(q[2], q[1], -1, 4);
        set.AddLine(q[0], q[1], -1, 4);
        set.AddLine(q[3], q[0], -1, 4);
        set.AddLine(q[2], q[3], -1, 4);
        auto before = Copy(set);
        EXPECT_EQ(set.Join(c_cursJoinTol), 4);
        ASSERT_EQ(set.CurCount(), 1);
        Cur const& c = *set.m_curs[0];
        EXPECT_EQ(c.SegCount(), 4);
        EXPECT_TRUE(c.m_closed);
        EXPECT_TRUE(Chained(c));
        EXPECT_LT(ShapeGap(*before, set), 1e-9);
        EXPECT_NEAR(SetLength(set), 8.0, 1e-9);
    }
}

TEST(CursJoin, ThreeLinesAtOnePointAreNotChained) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(0, 0, 0), V3(0, 1, 0), -1, 4);
    set.AddLine(V3(-1, -1, 0), V3(0, 0, 0), -1, 4);
    set.Join(c_cursJoinTol);
    ASSERT_EQ(set.CurCount(), 3);
    int common = -2;
    for (int i = 0; i < 3; ++i) {
        Cur const& c = *set.m_curs[i];
        ASSERT_EQ(c.SegCount(), 1);
        BaseSegment<double> const& s = *c.Seg()[0];
        int const p = Near(PntOf(set, s.Pnt(0)), V3(0, 0, 0)) ? s.Pnt(0) : s.Pnt(1);
        EXPECT_TRUE(Near(PntOf(set, p), V3(0, 0, 0)));
        if (common == -2) common = p;
        EXPECT_EQ(p, common); // welded onto one stored point
    }
}

TEST(CursJoin, PolylineIsSplitWhereAnotherLineEnds) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}, false);
    set.AddLine(V3(1, 1, 0), V3(1, 0, 0), -1, 4);
    auto before = Copy(set);
    EXPECT_GT(set.Join(c_cursJoinTol), 0);
    ASSERT_EQ(set.CurCount(), 3);
    std::vector<int> counts;
    for (int i = 0; i < 3; ++i) counts.push_back(set.m_curs[i]->SegCount());
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2}));
    // Every curve has an end on the branch point (1, 0, 0).
    for (int i = 0; i < 3; ++i) {
        Cur const& c = *set.m_curs[i];
        EXPECT_TRUE(Near(Start(c), V3(1, 0, 0)) || Near(End(c), V3(1, 0, 0)));
        EXPECT_TRUE(Chained(c));
    }
    EXPECT_LT(ShapeGap(*before, set), 1e-9);
}

TEST(CursJoin, OppositeDuplicateKeepsTheEarlierCurve) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(1, 0, 0), V3(0, 0, 0), -1, 4);
    Cur* first = set.m_curs[0];
    EXPECT_EQ(set.Join(c_cursJoinTol), 1);
    ASSERT_EQ(set.CurCount(), 1);
    EXPECT_EQ(set.m_curs[0], first);
    EXPECT_TRUE(Near(Start(*first), V3(0, 0, 0)));
}

TEST(CursJoin, CollapsedCurveIsDeleted) {
    Curs set;
    int const p = set.m_pnts.AddPoint(V3(1, 2, 3), 4);
    set.AddEmptyCur(-1, -1, 4);
    set.m_curs[0]->MoveSegBB(new LineSegment<double>(set.m_pnts, p, p), 1);
    set.AddLine(V3(5, 0, 0), V3(6, 0, 0), -1, 4);
    Cur* kept = set.m_curs[1];
    EXPECT_EQ(set.Join(c_cursJoinTol), 1);
    ASSERT_EQ(set.CurCount(), 1);
    EXPECT_EQ(set.m_curs[0], kept);
}

TEST(CursJoin, ZeroLengthLineWithinToleranceVanishes) {
    Curs set;
    // A line shorter than the tolerance: its ends merge, it collapses and goes; the two lines
    // on either side are welded through its (now single) point and chained.
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(1, 0, 0), V3(1 + 0.1 * c_cursJoinTol, 0, 0), -1, 4);
    set.AddLine(V3(1 + 0.2 * c_cursJoinTol, 0, 0), V3(2, 0, 0), -1, 4);
    EXPECT_EQ(set.Join(c_cursJoinTol), 3);
    ASSERT_EQ(set.CurCount(), 1);
    EXPECT_EQ(set.m_curs[0]->SegCount(), 2);
    EXPECT_TRUE(Chained(*set.m_curs[0]));
}

TEST(CursJoin, NearlyClosedPolylineCloses) {
    Curs set;
    Poly(set,
         {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0.5 * c_cursJoinTol, 0.5 * c_cursJoinTol, 0)},
         false);
    EXPECT_EQ(set.Join(c_cursJoinTol), 1);
    ASSERT_EQ(set.CurCount(), 1);
    EXPECT_TRUE(set.m_curs[0]->m_closed);
    EXPECT_TRUE(Chained(*set.m_curs[0]));
}

TEST(CursJoin, ChainOfArcsAndLinesKeepsShape) {
    Curs set;
    // A rounded slot open on the left: line, arc, arc, line, each piece on its own stored
    // points, drawn in alternating directions, one joint a fraction of the tolerance off.
    set.AddLine(V3(0, 0, 0), V3(4, 0, 0), -1, 4);
    ASSERT_GE(set.AddArc(V3(5, 1, 0), V3(5, 0, 0), V3(4, 0, 0), -1, 4), 0);
    ASSERT_GE(set.AddArc(V3(5, 1, 0), V3(5, 2, 0), V3(4, 2, 0), -1, 4), 0);
    set.AddLine(V3(0, 2, 0), V3(4 + 0.3 * c_cursJoinTol, 2, 0), -1, 4);
    auto before = Copy(set);
    double const len = SetLength(set);
    EXPECT_EQ(set.Join(c_cursJoinTol), 4);
    ASSERT_EQ(set.CurCount(), 1);
    Cur const& c = *set.m_curs[0];
    EXPECT_EQ(c.SegCount(), 4);
    EXPECT_TRUE(Chained(c));
    EXPECT_FALSE(c.m_closed);
    bool const fwd = Near(Start(c), V3(0, 0, 0)) && Near(End(c), V3(0, 2, 0));
    bool const rev = Near(Start(c), V3(0, 2, 0)) && Near(End(c), V3(0, 0, 0));
    EXPECT_TRUE(fwd || rev);
    EXPECT_LT(ShapeGap(*before, set), c_cursJoinTol);
    EXPECT_NEAR(SetLength(set), len, 1e-3);
}

TEST(CursJoin, ChainWithBranchAndOpenCurvesMixed) {
    // A T-junction: a bar (two lines meeting at its middle) and a stem from the middle; a
    // separate open polyline drawn in two pieces. The T's three lines stay separate, the
    // polyline pieces chain.
    Curs set;
    set.AddLine(V3(-1, 0, 0), V3(0, 0, 0), -1, 4);
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(0, -1, 0), V3(0, 0, 0), -1, 4);
    Poly(set, {V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0)}, false);
    Poly(set, {V3(6, 1, 0), V3(5, 1, 0)}, false);
    auto before = Copy(set);
    set.Join(c_cursJoinTol);
    ASSERT_EQ(set.CurCount(), 4);
    int chained = 0;
    for (int i = 0; i < set.CurCount(); ++i) {
        Cur const& c = *set.m_curs[i];
        EXPECT_TRUE(Chained(c));
        if (c.SegCount() == 3)
            ++chained;
        else
            EXPECT_EQ(c.SegCount(), 1);
    }
    EXPECT_EQ(chained, 1);
    EXPECT_LT(ShapeGap(*before, set), 1e-9);
}

TEST(CursJoin, ChainKeepsTheFirstCurvesColourAndSource) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), 4, 4);
    set.AddLine(V3(2, 0, 0), V3(1, 0, 0), 9, 4);
    set.m_curs[0]->m_srcElem = 7;
    set.m_curs[1]->m_srcElem = 8;
    EXPECT_EQ(set.Join(c_cursJoinTol), 2);
    ASSERT_EQ(set.CurCount(), 1);
    EXPECT_EQ(set.m_curs[0]->m_sketch, 4);
    EXPECT_EQ(set.m_curs[0]->m_srcElem, 7);
    // Exploding gives the pieces the curve's colour and source too.
    EXPECT_EQ(set.ExplodeCurs(false), 1);
    ASSERT_EQ(set.CurCount(), 2);
    EXPECT_EQ(set.m_curs[1]->m_sketch, 4);
    EXPECT_EQ(set.m_curs[1]->m_srcElem, 7);
}

TEST(CursJoin, JoinTwiceChangesNothingMore) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(1, 0, 0), V3(1, 1, 0), -1, 4);
    set.AddLine(V3(1, 1, 0), V3(0, 0, 0), -1, 4);
    EXPECT_EQ(set.Join(c_cursJoinTol), 3);
    ASSERT_EQ(set.CurCount(), 1);
    EXPECT_TRUE(set.m_curs[0]->m_closed);
    EXPECT_EQ(set.Join(c_cursJoinTol), 0);
    EXPECT_EQ(set.CurCount(), 1);
}

// Outlines of many lines, drawn in a scrambled order, half of them backwards, with ends apart by
// less than the tolerance: each outline becomes one closed curve that walks every line once,
// and the lines of an outline far from the first join only their own.
TEST(CursJoin, ScrambledRingsOfManyLinesBecomeOneClosedCurveEach) {
    int const n = 1000;
    std::vector<std::pair<V3, V3>> lines;
    double chords = 0;
    for (int ring = 0; ring < 2; ++ring)
        for (int k = 0; k < n; ++k) {
            auto at = [&](int i) {
                double const a = 2 * std::numbers::pi * (i % n) / n;
                return V3(100.0 * ring + 10 * std::cos(a), 10 * std::sin(a), 0);
            };
            V3 const a = at(k);
            // Each line ends a little off where the next one starts.
            V3 const b = at(k + 1) + V3(0, (k % 3) * 2e-4, 0);
            chords += a.Dist(at(k + 1));
            lines.push_back(k % 2 ? std::pair{b, a} : std::pair{a, b});
        }
    std::mt19937 rng(3);
    std::shuffle(lines.begin(), lines.end(), rng);
    Curs set;
    for (auto const& [a, b] : lines) set.AddLine(a, b, -1, 2 * n);
    set.Join(c_cursJoinTol);
    ASSERT_EQ(set.CurCount(), 2);
    double length = 0;
    for (int i = 0; i < 2; ++i) {
        Cur const& c = *set.m_curs[i];
        EXPECT_EQ(c.SegCount(), n);
        EXPECT_TRUE(c.m_closed);
        EXPECT_TRUE(Chained(c));
        // Each curve holds the lines of one ring.
        double const x = set.m_pnts.m_pnts[c.Seg()[0]->Pnt(0)].m_pos.x;
        for (int k = 0; k < n; ++k) {
            BaseSegment<double> const& g = *c.Seg()[k];
            V3 const p = set.m_pnts.m_pnts[g.Pnt(0)].m_pos;
            V3 const q = set.m_pnts.m_pnts[g.Pnt(1)].m_pos;
            EXPECT_NEAR(p.x, x, 20.0);
            length += p.Dist(q);
        }
    }
    EXPECT_NEAR(length, chords, 1.0);
}

// A ring of lines round a polygon whose radii are jittered (about half its corners reflex), so
// that the lines stand across the ring and each line's box overlaps those of many others; each
// line but every third ends a little off where the next one starts. Run in every principal
// plane, turned, moved and with the lines listed from another corner: the lines become one
// closed curve through the corners in order, every joint taking the position of the line listed
// first among the two that meet there, and the curve encloses the polygon's area.
struct JitteredRingCase {
    int plane;
    double turn;  // radians, about the plane's normal
    double moveU; // added to both in-plane coordinates
    double moveV;
    int start; // the corner whose line is listed first
};

TEST(CursJoin, JitteredRingJoinsTheSameTurnedMovedAndStartedElsewhere) {
    int const n = 2000;
    double const off = 0.4 * c_cursJoinTol;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    std::vector<double> radius(n);
    for (double& r : radius) r = 5 * (1 + jitter(rng));
    JitteredRingCase const cases[] = {
        {0, 0.0, 0.0, 0.0, 0},         {1, 0.0, 0.0, 0.0, 0},        {2, 0.0, 0.0, 0.0, 0},
        {0, 0.7, 0.0, 0.0, 0},         {0, 0.0, 1234.5, -987.25, 0}, {0, 0.0, 0.0, 0.0, 777},
        {1, -2.1, -40.5, 310.0, 1999}, {2, 1.3, 5.0e3, 5.0e3, 1001},
    };
    for (JitteredRingCase const& tc : cases) {
        SCOPED_TRACE(testing::Message()
                     << "plane " << tc.plane << " turn " << tc.turn << " start " << tc.start);
        Plane const& pl = c_planes[tc.plane];
        auto corner = [&](int i, double du) {
            i %= n;
            double const a = 2 * std::numbers::pi * i / n + tc.turn;
            double const r = radius[std::size_t(i)];
            return pl(tc.moveU + r * std::cos(a) + du, tc.moveV + r * std::sin(a));
        };
        // Listed from corner start on: line m goes from corner start + m to the next one.
        Curs set;
        for (int m = 0; m < n; ++m) {
            int const k = (tc.start + m) % n;
            set.AddLine(corner(k, 0.0), corner(k + 1, k % 3 == 0 ? 0.0 : off), -1, n);
        }
        // At corner c the line ending there is listed just before the one starting there,
        // except at the corner listed first; the line listed first gives its position.
        std::vector<V3> expect(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) {
            int const before = (c + n - 1) % n; // the corner whose line ends at c
            expect[std::size_t(c)] =
                c == tc.start ? corner(c, 0.0) : corner(c, before % 3 == 0 ? 0.0 : off);
        }
        set.Join(c_cursJoinTol);
        ASSERT_EQ(set.CurCount(), 1);
        Cur const& c = *set.m_curs[0];
        ASSERT_EQ(c.SegCount(), n);
        EXPECT_TRUE(c.m_closed);
        EXPECT_TRUE(Chained(c));
        // The corners in order, in one direction or the other, from wherever the curve starts.
        std::vector<V3> got;
        for (int k = 0; k < n; ++k) got.push_back(PntOf(set, c.Seg()[k]->Pnt(0)));
        int first = -1;
        for (int k = 0; k < n && first < 0; ++k)
            if (Near(got[std::size_t(k)], expect[0], 1e-12)) first = k;
        ASSERT_GE(first, 0);
        int const step = Near(got[std::size_t((first + 1) % n)], expect[1], 1e-12) ? 1 : n - 1;
        int wrong = 0;
        for (int k = 0; k < n; ++k)
            if (!Near(got[std::size_t((first + std::size_t(k) * step) % n)], expect[std::size_t(k)],
                      1e-12))
                ++wrong;
        EXPECT_EQ(wrong, 0);
        // The shoelace area of the joined curve equals that of the expected corners.
        auto area = [&](std::vector<V3> const& p) {
            double a2 = 0;
            for (int k = 0; k < n; ++k) {
                V3 const& u = p[std::size_t(k)];
                V3 const& w = p[std::size_t((k + 1) % n)];
                a2 += u[pl.u] * w[pl.v] - w[pl.u] * u[pl.v];
            }
            return std::fabs(a2) / 2;
        };
        EXPECT_NEAR(area(got), area(expect), 1e-9 * area(expect));
        EXPECT_NEAR(area(expect), 25 * std::numbers::pi, 2.0);
    }
}

// ---- Exploding
// -------------------------------------------------------------------------------------

TEST(CursExplode, ClosedSquareGivesFourOpenPieces) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true);
    ASSERT_TRUE(set.m_curs[0]->m_closed);
    auto before = Copy(set);
    EXPECT_EQ(set.ExplodeCurs(false), 1);
    ASSERT_EQ(set.CurCount(), 4);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Cur const& c = *set.m_curs[i];
        EXPECT_EQ(c.SegCount(), 1);
        EXPECT_FALSE(c.m_closed);
        if (i > 0) {
            // The pieces own their stored points.
            for (int k = 0; k < 2; ++k) {
                int const p = c.Seg()[0]->Pnt(k);
                EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0);
            }
        }
        for (int k = 0; k < 2; ++k) seen.push_back(c.Seg()[0]->Pnt(k));
    }
    EXPECT_LT(ShapeGap(*before, set), 1e-12);
    EXPECT_EQ(set.ExplodeCurs(false), 0);
}

TEST(CursExplode, UnshareGivesOneSegmentCurvesTheirOwnPoints) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(1, 0, 0), V3(1, 1, 0), -1, 4);
    set.Join(c_cursJoinTol);
    set.ExplodeCurs(false); // one two-segment curve -> two pieces
    // Re-weld the pieces, then unshare them.
    ASSERT_EQ(set.CurCount(), 2);
    set.m_curs[1]->MergeCurPnts(*set.m_curs[0], c_cursJoinTol);
    ASSERT_EQ(set.m_curs[0]->Seg()[0]->Pnt(1), set.m_curs[1]->Seg()[0]->Pnt(0));
    auto before = Copy(set);
    EXPECT_EQ(set.ExplodeCurs(true), 0);
    EXPECT_NE(set.m_curs[0]->Seg()[0]->Pnt(1), set.m_curs[1]->Seg()[0]->Pnt(0));
    EXPECT_LT(ShapeGap(*before, set), 1e-12);
}

TEST(CursExplode, ExplodeCurveCopiesIntoAnotherSet) {
    Curs set;
    set.AddArc(V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), 3, 4);
    set.AddLineSeg(0, V3(1, 1, 0), V3(1, 2, 0), 4);
    ASSERT_EQ(set.m_curs[0]->SegCount(), 2);
    Curs out;
    EXPECT_EQ(set.ExplodeCurve(out, 0), 2);
    ASSERT_EQ(out.CurCount(), 2);
    EXPECT_EQ(set.m_curs[0]->SegCount(), 2); // the source is unchanged
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(out.m_curs[i]->SegCount(), 1);
        EXPECT_EQ(out.m_curs[i]->m_sketch, 3);
    }
    EXPECT_LT(ShapeGap(set, out), 1e-12);
    // Bad indices and curves without segments copy nothing.
    EXPECT_EQ(set.ExplodeCurve(out, 5), 0);
    EXPECT_EQ(set.ExplodeCurve(out, -1), 0);
    set.AddEmptyCur(-1, -1, 4);
    EXPECT_EQ(set.ExplodeCurve(out, 1), 0);
    EXPECT_EQ(out.CurCount(), 2);
}

// A segment whose last control point names its first stored point (a ring of one B-spline
// segment) keeps that sharing in the copy, for few and for many control points; every other
// control point gets a point of its own at the same place.
TEST(CursExplode, CopiedSegmentKeepsControlPointsThatShareAPoint) {
    for (int const n : {4, 9, 16, 17, 40}) {
        SCOPED_TRACE(n);
        Curs set;
        int const c = set.AddEmptyCur(2, -1, 1);
        DynamicArray<int> idx;
        for (int k = 0; k + 1 < n; ++k) {
            double const a = 6.283185307179586 * k / (n - 1);
            idx.Add(set.m_pnts.AddPoint(V3(std::cos(a), std::sin(a), 0.5), n), n);
        }
        idx.Add(idx[0], n);
        ASSERT_EQ(set.m_curs[c]->AddCurSeg(idx, nullptr, e_p(3), false, 1), 0);
        Curs out;
        ASSERT_EQ(set.ExplodeCurve(out, c), 1);
        ASSERT_EQ(out.CurCount(), 1);
        BaseSegment<double> const& copy = *out.m_curs[0]->Seg()[0];
        ASSERT_EQ(copy.Count(), n);
        EXPECT_EQ(copy.Pnt(0), copy.Pnt(n - 1));
        EXPECT_EQ(out.m_pnts.Length(), n - 1);
        std::vector<int> seen;
        for (int k = 0; k + 1 < n; ++k) {
            int const p = copy.Pnt(k);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), p), 0);
            seen.push_back(p);
            EXPECT_EQ(PntOf(out, p).Dist(PntOf(set, idx[k])), 0.0);
        }
        EXPECT_LT(ShapeGap(set, out), 1e-12);
    }
}

// ---- Connecting
// ------------------------------------------------------------------------------------

TEST(CursConnect, TwoOpenCurvesGetTwoLines) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(0, 1, 0), V3(1, 1, 0), -1, 4);
    set.Connect2Curs(0, 1, 5, e_PAxisPosZ);
    ASSERT_EQ(set.CurCount(), 4);
    EXPECT_TRUE(Near(Start(*set.m_curs[2]), V3(1, 0, 0)));
    EXPECT_TRUE(Near(End(*set.m_curs[2]), V3(1, 1, 0)));
    EXPECT_TRUE(Near(Start(*set.m_curs[3]), V3(0, 0, 0)));
    EXPECT_TRUE(Near(End(*set.m_curs[3]), V3(0, 1, 0)));
    EXPECT_EQ(set.m_curs[3]->m_sketch, 5);
    // Out-of-range indices do nothing.
    set.Connect2Curs(0, 9, 5, e_PAxisPosZ);
    set.Connect2Curs(-1, 0, 5, e_PAxisPosZ);
    EXPECT_EQ(set.CurCount(), 4);
}

TEST(CursConnect, OpenCurveClosesAtTangentCorner) {
    // In each principal plane: (0,0) -> (2,0) -> (2,2) -> (1,3); the start tangent line v = 0
    // and the end tangent line v = 4 - u meet at (4, 0).
    int const axes[3] = {e_PAxisPosZ, e_PAxisPosY, e_PAxisPosX};
    for (int k = 0; k < 3; ++k) {
        Plane const& pl = c_planes[k];
        Curs set;
        Poly(set, {pl(0, 0), pl(2, 0), pl(2, 2), pl(1, 3)}, false);
        Poly(set, {pl(10, 10), pl(11, 10), pl(11, 11)}, true);
        set.Connect2Curs(0, 1, -1, static_cast<e_PAxis>(axes[k]));
        ASSERT_EQ(set.CurCount(), 2);
        Cur const& c = *set.m_curs[0];
        EXPECT_TRUE(Near(Start(c), pl(4, 0))) << k;
        EXPECT_TRUE(Near(End(c), pl(4, 0))) << k;
        EXPECT_EQ(c.Seg()[0]->Pnt(0), c.Seg()[2]->Pnt(1));
        EXPECT_TRUE(c.m_closed);
    }
}

TEST(CursConnect, ParallelEndTangentsLeaveTheCurveOpen) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, false);
    Poly(set, {V3(10, 10, 0), V3(11, 10, 0), V3(11, 11, 0)}, true);
    int const pnts = set.m_pnts.Length();
    set.Connect2Curs(0, 1, -1, e_PAxisPosZ);
    EXPECT_FALSE(set.m_curs[0]->m_closed);
    EXPECT_EQ(set.m_pnts.Length(), pnts);
    // A perspective axis names no plane: nothing is intersected.
    set.Connect2Curs(0, 1, -1, e_PAxisPersp);
    EXPECT_FALSE(set.m_curs[0]->m_closed);
}

TEST(CursConnect, BridgesFreeEndsInListOrder) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    set.AddLine(V3(2, 0, 0), V3(3, 0, 0), -1, 4);
    DynamicArray<int> added;
    set.ConnectCurs(added, 7, 0.1);
    ASSERT_EQ(added.Length(), 2);
    EXPECT_EQ(added[0], 2);
    EXPECT_EQ(added[1], 3);
    Cur const& a = *set.m_curs[2];
    Cur const& b = *set.m_curs[3];
    EXPECT_TRUE(Near(Start(a), V3(1, 0, 0)));
    EXPECT_TRUE(Near(End(a), V3(2, 0, 0)));
    EXPECT_TRUE(Near(Start(b), V3(3, 0, 0)));
    EXPECT_TRUE(Near(End(b), V3(0, 0, 0)));
    EXPECT_EQ(a.m_sketch, 7);
}

TEST(CursConnect, NearlyClosedCurveSnapsWithoutALine) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0.01, 0.02, 0)}, false);
    DynamicArray<int> added;
    set.ConnectCurs(added, -1, 0.1);
    EXPECT_EQ(added.Length(), 0);
    ASSERT_EQ(set.CurCount(), 1);
    Cur const& c = *set.m_curs[0];
    EXPECT_EQ(c.Seg()[0]->Pnt(0), c.Seg()[2]->Pnt(1));
    EXPECT_TRUE(Near(Start(c), V3(0.01, 0.02, 0)));
}

TEST(CursConnect, EmptyAndClosedSetsAddNothing) {
    DynamicArray<int> added;
    Curs empty;
    empty.ConnectCurs(added, -1, 0.1);
    Curs closed;
    Poly(closed, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, true);
    closed.ConnectCurs(added, -1, 0.1);
    EXPECT_EQ(added.Length(), 0);
    EXPECT_EQ(closed.CurCount(), 1);
}

// ---- Reducing
// --------------------------------------------------------------------------------------

TEST(CursReduce, RectangleWithSplitSideBecomesFourLines) {
    for (Plane const& pl : c_planes) {
        Curs set;
        Poly(set, {pl(0, 0), pl(1, 0), pl(3, 0), pl(3, 1), pl(0, 1)}, true);
        ASSERT_EQ(set.m_curs[0]->SegCount(), 5);
        Curs out;
        DynamicArray<int> replaced;
        set.ReduceLines(out, replaced, 0.001);
        ASSERT_EQ(replaced.Length(), 1);
        EXPECT_EQ(replaced[0], 0);
        ASSERT_EQ(out.CurCount(), 1);
        Cur const& c = *out.m_curs[0];
        EXPECT_EQ(c.SegCount(), 4);
        EXPECT_TRUE(c.m_closed);
        EXPECT_TRUE(Chained(c));
        EXPECT_LT(ShapeGap(set, out), 1e-12);
        EXPECT_EQ(set.m_curs[0]->SegCount(), 5); // the source is unchanged
    }
}

TEST(CursReduce, SeamRunOfClosedCurveIsMerged) {
    // The collinear run crosses the seam of the closed curve: (0,0) lies inside the bottom side.
    Curs set;
    Poly(set, {V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(-1, 1, 0), V3(-1, 0, 0)}, true);
    Curs out;
    DynamicArray<int> replaced;
    set.ReduceLines(out, replaced, 0.001);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_EQ(out.m_curs[0]->SegCount(), 4);
    EXPECT_TRUE(out.m_curs[0]->m_closed);
    EXPECT_LT(ShapeGap(set, out), 1e-12);
}

TEST(CursReduce, ArcBlocksTheMerge) {
    Curs set;
    int const c = Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)}, false);
    set.AddArcSeg(c, V3(2, 0, 0), V3(3, 0, 0), V3(3, 1, 0), 4);
    set.AddLineSeg(c, V3(3, 1, 0), V3(3, 2, 0), 4);
    set.AddLineSeg(c, V3(3, 2, 0), V3(3, 3, 0), 4);
    ASSERT_EQ(set.m_curs[0]->SegCount(), 5);
    Curs out;
    DynamicArray<int> replaced;
    set.ReduceLines(out, replaced, 0.001);
    ASSERT_EQ(out.CurCount(), 1);
    Cur const& r = *out.m_curs[0];
    ASSERT_EQ(r.SegCount(), 3);
    EXPECT_EQ(r.Seg()[0]->Count(), 2);
    EXPECT_EQ(r.Seg()[1]->Count(), 3);
    EXPECT_EQ(r.Seg()[2]->Count(), 2);
    EXPECT_FALSE(r.m_closed);
    EXPECT_TRUE(Chained(r));
    EXPECT_LT(ShapeGap(set, out), 1e-9);
}

TEST(CursReduce, InPlaceUsesFixedAngleLimit) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 1, 0), V3(2, 3, 0)}, false);      // not collinear
    Poly(set, {V3(0, 5, 0), V3(1, 5, 0), V3(2, 5.0005, 0)}, false); // 0.0005 rad
    Poly(set, {V3(0, 8, 0), V3(1, 8, 0), V3(2, 8.002, 0)}, false);  // 0.002 rad
    Cur* first = set.m_curs[0];
    Cur* third = set.m_curs[2];
    set.ReduceLines(100.0); // the argument has no effect
    ASSERT_EQ(set.CurCount(), 3);
    EXPECT_EQ(set.m_curs[0], first);
    EXPECT_EQ(set.m_curs[1], third);
    EXPECT_EQ(set.m_curs[1]->SegCount(), 2);
    Cur const& reduced = *set.m_curs[2];
    ASSERT_EQ(reduced.SegCount(), 1);
    EXPECT_TRUE(Near(Start(reduced), V3(0, 5, 0)));
    EXPECT_TRUE(Near(End(reduced), V3(2, 5.0005, 0)));
}

// Every joint of a finely divided arc turns by less than the angle limit, yet the arc turns far:
// a merged run ends where the next line leaves the run's first direction by the limit, so the
// reduced curve keeps the arc's shape (its area, every removed point near a merged line).
TEST(CursReduce, FinelyDividedArcsKeepTheirShape) {
    struct Fine {
        char const* name;
        std::vector<V3> pts;
        size_t minSegs; // each merged line spans at most two of these steps
    };
    // A square of 40 whose top side bows up over 500 lines turning 0.0009 each.
    std::vector<V3> bowed{V3(0, 0, 0), V3(40, 0, 0)};
    {
        double const half = 250 * 0.0009, r = 20.0 / std::sin(half);
        double const cy = 40.0 - r * std::cos(half);
        for (int k = 0; k <= 500; ++k) {
            double const a = half - k * 0.0009;
            bowed.push_back(V3(20.0 + r * std::sin(a), cy + r * std::cos(a), 0));
        }
    }
    // A circle of 6 284 sides: each corner turns just under 0.001.
    std::vector<V3> round;
    for (int k = 0; k < 6284; ++k) {
        double const a = 2 * std::numbers::pi * k / 6284;
        round.push_back(V3(10 * std::cos(a), 10 * std::sin(a), 0));
    }
    Fine const fines[] = {{"bowed square", bowed, 250}, {"6284-gon", round, 3142}};
    for (Fine const& f : fines) {
        SCOPED_TRACE(f.name);
        auto area = [](std::vector<V3> const& p) {
            double a = 0;
            for (size_t k = 0; k < p.size(); ++k)
                a += p[k].x * p[(k + 1) % p.size()].y - p[(k + 1) % p.size()].x * p[k].y;
            return a / 2;
        };
        Curs set;
        Poly(set, f.pts, true);
        set.ReduceLines(0.001);
        ASSERT_EQ(set.CurCount(), 1);
        Cur const& c = *set.m_curs[0];
        EXPECT_TRUE(c.m_closed);
        EXPECT_TRUE(Chained(c));
        EXPECT_GE(static_cast<size_t>(c.SegCount()), f.minSegs);
        std::vector<V3> corners;
        SampleCur(c, 1, corners);
        std::vector<V3> starts;
        for (size_t k = 0; k < corners.size(); k += 2) starts.push_back(corners[k]);
        EXPECT_NEAR(area(starts), area(f.pts), 1e-5 * area(f.pts));
        // Every given point within a thousandth of a side of the reduced outline.
        double worst = 0;
        for (size_t k = 0; k < f.pts.size(); k += 5) {
            double d = 1e300;
            for (size_t j = 0; j < starts.size(); ++j)
                d = std::min(d, DistToChord(f.pts[k], starts[j], starts[(j + 1) % starts.size()]));
            worst = std::max(worst, d);
        }
        EXPECT_LT(worst, 1e-4);
    }
}

TEST(CursReduce, ClosedCurveOfZeroLengthLinesLosesAllSegments) {
    Curs set;
    Poly(set, {V3(1, 1, 0), V3(1, 1, 0), V3(1, 1, 0)}, true);
    ASSERT_EQ(set.m_curs[0]->SegCount(), 3);
    Curs out;
    DynamicArray<int> replaced;
    set.ReduceLines(out, replaced, 0.001);
    ASSERT_EQ(out.CurCount(), 1);
    EXPECT_EQ(out.m_curs[0]->SegCount(), 0);
    EXPECT_EQ(replaced.Length(), 1);
}

TEST(CursReduce, ZeroLengthLineAtACornerKeepsTheCorner) {
    // A zero-length line counts as collinear with its neighbours, yet the two lines meeting at
    // the corner through it stay apart (no diagonal).
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false);
    Poly(set, {V3(0, 5, 0), V3(2, 5, 0), V3(2, 5, 0), V3(2, 6, 0), V3(0, 6, 0)}, true);
    Curs out;
    DynamicArray<int> replaced;
    set.ReduceLines(out, replaced, 0.001);
    ASSERT_EQ(out.CurCount(), 2);
    EXPECT_EQ(replaced.Length(), 2);
    EXPECT_EQ(out.m_curs[0]->SegCount(), 2);
    EXPECT_EQ(out.m_curs[1]->SegCount(), 4);
    EXPECT_TRUE(out.m_curs[1]->m_closed);
    EXPECT_TRUE(Chained(*out.m_curs[1]));
    EXPECT_LT(ShapeGap(set, out), 1e-12);
    EXPECT_NEAR(SetLength(out), SetLength(set), 1e-9);
}

TEST(CursReduce, NothingToReduce) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false);
    set.AddLine(V3(5, 5, 0), V3(6, 6, 0), -1, 4);
    Curs out;
    DynamicArray<int> replaced;
    set.ReduceLines(out, replaced, 0.001);
    EXPECT_EQ(out.CurCount(), 0);
    EXPECT_EQ(replaced.Length(), 0);
    Curs empty;
    empty.ReduceLines(0.001);
    EXPECT_EQ(empty.CurCount(), 0);
}

// ---- Deleting short curves and the reserved entry
// --------------------------------------------------

TEST(CursDeleteShort, DropsCollapsedOneSegmentCurves) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);                    // kept
    set.AddLine(V3(5, 0, 0), V3(5 + 1e-4, 0, 0), -1, 4);             // short: goes
    Poly(set, {V3(0, 0, 0), V3(0, 1e-5, 0), V3(0, 1e-5, 0)}, false); // two segments: kept
    set.AddNCur2(Pts({V3(0, 0, 0), V3(1e-4, 0, 0), V3(1, 1, 0)}), nullptr, e_p(2), false, -1,
                 4);                              // first two control points within tol: goes
    set.AddLine(V3(7, 0, 0), V3(8, 0, 0), -1, 4); // kept; moves into slot 1
    Cur* last = set.m_curs[4];
    Cur* first = set.m_curs[0];
    set.DeleteShortCurs(1e-3);
    ASSERT_EQ(set.CurCount(), 3);
    EXPECT_EQ(set.m_curs[0], first);
    EXPECT_EQ(set.m_curs[1], last);
    EXPECT_EQ(set.m_curs[2]->SegCount(), 2);
    // Tolerance 0 deletes nothing of substance; the empty set is fine.
    set.DeleteShortCurs(0.0);
    EXPECT_EQ(set.CurCount(), 3);
    Curs empty;
    empty.DeleteShortCurs(1.0);
    EXPECT_EQ(empty.CurCount(), 0);
}

TEST(CursFixNumErr, ChangesNothing) {
    Curs set;
    set.AddLine(V3(0, 0, 0), V3(1, 0, 0), -1, 4);
    EXPECT_FALSE(set.FixNumErrCurs(1.0, 2.0));
    EXPECT_EQ(set.CurCount(), 1);
}

} // namespace

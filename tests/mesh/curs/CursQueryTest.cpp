// Curve-set queries and picks: free ends, edit handles, curves inside loops, shared curves, cut
// and plane exports, pick predicates, the shape normalisers and the flat-axis check.

#include "CurGeomKit.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicArray2D.h"
#include "base/PairObj.h"
#include "mesh/curs/Curs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace curgeom_test;

namespace {

using EndPair = PairObj<BRay<double>, CurPick<double>>;
// Marks a pick without a parameter. Being the largest double, it lies past the middle of a
// segment: the "open no param" case below expects a segment end for it, while
// CalcNearestEndSegPntI is expected to answer -1.
constexpr double kCursQueryUnset = std::numeric_limits<double>::max();

// Adds a curve built by the kit to the set; its index.
int CursQueryAdd(Curs& set, std::unique_ptr<Cur> c) {
    // release() ends the unique_ptr's ownership, so the pointer in m_curs is the one that remains.
    // The curve must have been built over set.m_pnts, because its segments name points by index in
    // that store.
    Append(set.m_curs, c.release());
    return set.m_curs.Length() - 1;
}

// A one-segment closed curve: a periodic quadratic NURBS segment over four stored points.
int AddPeriodic(Curs& set) {
    DynamicArray<int> ids;
    V3 const pts[4] = {V3(1, 0, 0), V3(0, 1, 0), V3(-1, 0, 0), V3(0, -1, 0)};
    for (V3 const& p : pts) ids.Add(set.m_pnts.AddPoint(p, 4), 4);
    auto* seg = new NurbsSegment<double>(set.m_pnts, ids, nullptr, static_cast<e_p>(2), true);
    seg->RefreshBox();
    // m_closed is not set here; the Predicates test asserts that a curve over this one periodic
    // segment reports itself closed.
    Append(set.m_curs, new Cur(set.m_pnts, seg, -1));
    return set.m_curs.Length() - 1;
}

} // namespace

// ---- Free ends ---------------------------------------------------------------------------------

TEST(CursQueryEnds, LoneLineHasTwoFreeEndsPointingInwards) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Poly({V3(1, 1, 0), V3(4, 5, 0)}, false));
    Container<EndPair> ends;
    set.CalculateUnconnectedEnds(ends, 1e-9);
    // The start comes first, then the end. Each entry pairs a ray, with its origin at the end and
    // a unit direction into the curve, with the pick that names the curve, segment and point.
    ASSERT_EQ(ends.Length(), 2);
    EndPair const& s = *ends[0];
    EXPECT_NEAR(Dist(s.m_a.origin, V3(1, 1, 0)), 0, 1e-12);
    // The chord is (3, 4, 0) with length 5, so the inward unit direction is (0.6, 0.8, 0) at the
    // start and its negative at the end.
    EXPECT_NEAR(Dist(s.m_a.direction, V3(0.6, 0.8, 0)), 0, 1e-12);
    EXPECT_EQ(s.m_b.m_item, 0);
    EXPECT_EQ(s.m_b.m_edg, 0);
    EXPECT_EQ(s.m_b.m_edgPnt, 0);
    EXPECT_DOUBLE_EQ(s.m_b.m_edgT, 0.0);
    EndPair const& e = *ends[1];
    EXPECT_NEAR(Dist(e.m_a.origin, V3(4, 5, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(e.m_a.direction, V3(-0.6, -0.8, 0)), 0, 1e-12);
    EXPECT_EQ(e.m_b.m_edg, 0);
    EXPECT_EQ(e.m_b.m_edgPnt, 1);
    EXPECT_DOUBLE_EQ(e.m_b.m_edgT, 1.0);
}

TEST(CursQueryEnds, MeetingLinesAndClosedCurves) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(4, 0, 0)}, false));
    CursQueryAdd(set, k.Poly({V3(4, 0, 1e-12), V3(4, 3, 0)}, false)); // meets the first within tol
    CursQueryAdd(set, k.Poly({V3(10, 0, 0), V3(12, 0, 0), V3(12, 2, 0)}, true));
    CursQueryAdd(set, k.Circle(1.0, V3(20, 0, 0)));
    Container<EndPair> ends;
    set.CalculateUnconnectedEnds(ends, 1e-9);
    // The two open lines have four ends. The pair at (4, 0, 0) is only 1e-12 apart and drops out
    // under the tolerance of 1e-9, and the closed triangle and circle add none, which leaves the
    // start of curve 0 and the end of curve 1.
    ASSERT_EQ(ends.Length(), 2);
    EXPECT_EQ(ends[0]->m_b.m_item, 0);
    EXPECT_EQ(ends[0]->m_b.m_edgPnt, 0);
    EXPECT_NEAR(Dist(ends[0]->m_a.origin, V3(0, 0, 0)), 0, 1e-12);
    EXPECT_EQ(ends[1]->m_b.m_item, 1);
    EXPECT_EQ(ends[1]->m_b.m_edgPnt, 1);
    EXPECT_NEAR(Dist(ends[1]->m_a.origin, V3(4, 3, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(ends[1]->m_a.direction, V3(0, -1, 0)), 0, 1e-9);

    // Tolerance 0 separates the two lines: four free ends.
    Container<EndPair> strict;
    // The 1e-12 gap in z now counts as a separation, so both ends at (4, 0, 0) become free as
    // well; the closed curves still add nothing.
    set.CalculateUnconnectedEnds(strict, 0.0);
    EXPECT_EQ(strict.Length(), 4);
}

// ---- Handles ---------------------------------------------------------------------------------

TEST(CursQueryHandles, OpenAndClosedCurves) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(2, 1, 0)}, false));
    CursQueryAdd(set, k.Poly({V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0), V3(5, 1, 0)}, true));
    VectorArray<Vec3<double>, double> positions;
    positions.Add(V3(9, 9, 9), 1); // emptied
    DynamicArray2D<int, 1, 1> rows;
    DynamicArray<int> handleCurve;
    DynamicArray<int> corners;
    corners.Add(-7, 1); // kept: corners are appended
    set.CalculateCursHndPos(positions, rows, handleCurve, corners);
    // One handle per vertex: the open curve has 3 segments and 4 vertices, and the closed one has
    // 4 segments whose last end is its first vertex, which is not repeated.
    ASSERT_EQ(positions.Length(), 8);
    ASSERT_EQ(handleCurve.Length(), 8);
    ASSERT_EQ(rows.m_row_count, 2);
    ASSERT_EQ(rows.m_row_lengths[0], 4);
    ASSERT_EQ(rows.m_row_lengths[1], 4);
    for (int h = 0; h < 4; ++h) {
        // The two outputs are inverse maps: rows leads from a curve to its handles, and
        // handleCurve leads from a handle back to its curve. Handle numbers run on across curves,
        // so the second row starts at 4.
        EXPECT_EQ(rows.m_rows[0][h], h);
        EXPECT_EQ(rows.m_rows[1][h], 4 + h);
        EXPECT_EQ(handleCurve[h], 0);
        EXPECT_EQ(handleCurve[4 + h], 1);
    }
    EXPECT_NEAR(Dist(positions[3], V3(2, 1, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(positions[4], V3(5, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(positions[7], V3(5, 1, 0)), 0, 1e-12);
    // The ends of the open curve, handles 0 and 3, are no corners. Handle 4, the start vertex of
    // the closed curve, is not listed either, so that curve gives 5, 6 and 7 only.
    int const expect[] = {-7, 1, 2, 5, 6, 7};
    ASSERT_EQ(corners.Length(), 6);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(corners[j], expect[j]);
}

// ---- Loops
// ---------------------------------------------------------------------------------------

TEST(CursQueryLoops, DepthInNestedLoops) {
    Curs loops;
    Kit kl(loops.m_pnts);
    CursQueryAdd(loops, kl.Circle(10.0));
    CursQueryAdd(loops, kl.Poly({V3(-3, -3, 0), V3(3, -3, 0), V3(3, 3, 0), V3(-3, 3, 0)}, true));
    CursQueryAdd(loops, kl.Circle(1.0, V3(50, 50, 0)));
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Poly({V3(0.1, 0.2, 0), V3(0.1 + 1e-7, 0.2, 0)}, false)); // inside both
    CursQueryAdd(set, k.Poly({V3(6, 0, 0), V3(7, 0, 0)}, false));   // inside the circle
    CursQueryAdd(set, k.Poly({V3(20, 0, 0), V3(21, 0, 0)}, false)); // inside none
    DynamicArray<int> depth;
    // The depth of a curve is the number of loops around it. The line near the origin lies in the
    // circle of radius 10 and in the square, hence 2; the circle about (50, 50) encloses none of
    // the three.
    set.CalculateInsideLoopCurs(depth, loops, 1e-9, e_PAxisPosZ);
    ASSERT_EQ(depth.Length(), 3);
    EXPECT_EQ(depth[0], 2);
    EXPECT_EQ(depth[1], 1);
    EXPECT_EQ(depth[2], 0);

    DynamicArray<int> listed;
    listed.Add(0, 2);
    listed.Add(7, 2); // names no curve: ignored
    DynamicArray<int> d2;
    // With a list, the result still has one entry per curve of the set, and unlisted curves stay
    // at 0: curve 1 lies inside the circle, yet d2[1] is 0 where depth[1] was 1.
    set.CalculateInsideLoopCurs(d2, listed, loops, 1e-9, e_PAxisPosZ);
    ASSERT_EQ(d2.Length(), 3);
    EXPECT_EQ(d2[0], 2);
    EXPECT_EQ(d2[1], 0);
    EXPECT_EQ(d2[2], 0);
    // The query must leave no cut records behind on the loops it was given. A loop may have no cut
    // state at all, hence the null test before its slots are read.
    for (int l = 0; l < loops.m_curs.Length(); ++l) {
        Cur const& c = *loops.m_curs[l];
        if (c.m_cut.m_obj == nullptr) continue;
        for (int s = 0; s < c.m_cut.m_obj->slots.Length(); ++s)
            EXPECT_EQ(c.m_cut.m_obj->slots[s], nullptr);
    }
}

// ---- Shared curves and exports ---------------------------------------------------------------

TEST(CursQueryShared, EqualCurvesMoveToShared) {
    Curs a;
    Kit ka(a.m_pnts);
    CursQueryAdd(a, ka.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false));
    CursQueryAdd(a, ka.Poly({V3(5, 5, 0), V3(6, 5, 0)}, false));
    CursQueryAdd(a, ka.Circle(2.0, V3(10, 0, 0)));
    Curs b;
    Kit kb(b.m_pnts);
    CursQueryAdd(b, kb.Poly({V3(9, 9, 0), V3(9, 8, 0)}, false));
    CursQueryAdd(b, kb.Poly({V3(1, 1, 0), V3(1, 0, 0), V3(0, 0, 1e-12)}, false)); // reversed copy
    CursQueryAdd(b, kb.Poly({V3(5, 5, 0), V3(6, 5.5, 0)}, false));                // differs
    Curs shared;
    // Two curves count as equal whichever way they run, and within the tolerance: the copy in b
    // starts at (1, 1, 0) and is 1e-12 off in z at its far end. The third curve of b shares only
    // its start with a line of a, so it stays.
    a.ExludeEqualCurs(shared, b, 1e-9);
    ASSERT_EQ(shared.m_curs.Length(), 1);
    EXPECT_EQ(shared.m_curs[0]->SegCount(), 2);
    EXPECT_EQ(shared.m_pnts.Length(), 3); // the points used, once each
    // The shared curve runs in the direction it had in a; the copy in b starts at (1, 1, 0).
    EXPECT_NEAR(Dist(CurStart(*shared.m_curs[0]), V3(0, 0, 0)), 0, 1e-12);
    ASSERT_EQ(a.m_curs.Length(), 2);
    ASSERT_EQ(b.m_curs.Length(), 2);
    // The last curve of each set took the place of the deleted one.
    EXPECT_EQ(a.m_curs[0]->SegCount(), 4); // the circle
    // Index 1 was removed from b, so the curve that was at index 2 now stands there. Indices held
    // from before the call may therefore name another curve.
    EXPECT_EQ(b.m_curs[0]->SegCount(), 1);
    EXPECT_EQ(b.m_curs[1]->SegCount(), 1);

    // The same set as other changes nothing.
    a.ExludeEqualCurs(shared, a, 1e-9);
    EXPECT_EQ(a.m_curs.Length(), 2);
}

TEST(CursQueryShared, CutAndUncutIndices) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(4, 4, 0)}, false));
    CursQueryAdd(set, k.Poly({V3(10, 0, 0), V3(11, 0, 0)}, false));
    CursQueryAdd(set, k.Poly({V3(0, 4, 0), V3(4, 0, 0)}, false));
    DynamicArray<int> cut;
    DynamicArray<int> uncut;
    set.ExportCutsCurI(cut);
    set.ExportUnCutsCurI(uncut);
    EXPECT_EQ(cut.Length(), 0);
    EXPECT_EQ(uncut.Length(), 3);
    Container<Index> tokens;
    // The diagonals cross at (2, 2, 0). The call is made on curve 0 alone, but the cut is recorded
    // on both curves, so both indices are expected below.
    set.m_curs[0]->CutCurveBB(tokens, *set.m_curs[2], e_PAxisPosZ, 1e-9);
    set.m_curs[1]->IniCutCur(); // a cut state without records has no cuts
    // The arrays are used a second time without being cleared. uncut held three entries and must
    // end with one, so the exports replace the old content instead of appending to it.
    set.ExportCutsCurI(cut);
    set.ExportUnCutsCurI(uncut);
    ASSERT_EQ(cut.Length(), 2);
    EXPECT_EQ(cut[0], 0);
    EXPECT_EQ(cut[1], 2);
    ASSERT_EQ(uncut.Length(), 1);
    EXPECT_EQ(uncut[0], 1);
}

TEST(CursQueryShared, ExportCursOnPlaneCopiesPointsOnce) {
    Curs set;
    Kit k(set.m_pnts);
    int const p = k.P(V3(0, 0, 1));
    int const q = k.P(V3(3, 0, 1));
    // This point lies 0.0005 above the plane z = 1, inside the tolerance of 0.001, so the curve
    // q-r is exported. The curve r-z climbs to z = 4 and is left out.
    int const r = k.P(V3(3, 3, 1.0005));
    int const z = k.P(V3(0, 3, 4));
    // The curves are built from point indices, so q and r are truly shared points and not merely
    // equal positions; the check that q is copied once depends on this.
    auto c0 = std::make_unique<Cur>(set.m_pnts, new LineSegment<double>(set.m_pnts, p, q), -1);
    auto c1 = std::make_unique<Cur>(set.m_pnts, new LineSegment<double>(set.m_pnts, q, r), -1);
    auto c2 = std::make_unique<Cur>(set.m_pnts, new LineSegment<double>(set.m_pnts, r, z), -1);
    CursQueryAdd(set, std::move(c0));
    CursQueryAdd(set, std::move(c1));
    CursQueryAdd(set, std::move(c2));
    CSys<double> const cs(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 1));
    Curs out;
    set.ExportCursOnCS(out, cs, 0.001);
    ASSERT_EQ(out.m_curs.Length(), 2);
    EXPECT_EQ(out.m_pnts.Length(), 3); // p, q, r; q shared by both
    EXPECT_EQ(out.m_curs[0]->Seg()[0]->Pnt(1), out.m_curs[1]->Seg()[0]->Pnt(0));
    // An exported curve must refer to the point store of the target set, since its indices have
    // been renumbered for that store.
    EXPECT_EQ(out.m_curs[0]->m_points, &out.m_pnts);
    EXPECT_EQ(set.m_curs.Length(), 3);
}

// ---- Picks -------------------------------------------------------------------------------------

TEST(CursQueryPicks, NearestEndAndTangents) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Arc(V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0)));
    BaseSegment<double> const& s = *set.m_curs[0]->Seg()[0];
    double const mid = s.MidT();
    // The greatest double below the middle still belongs to the start, point 0. The middle itself
    // already counts as the end, which is point 2 because an arc segment has three points.
    EXPECT_EQ(set.CalcNearestEndSegPntI(CurPick<double>(0, 0, -1, std::nextafter(mid, -1.0))), 0);
    EXPECT_EQ(set.CalcNearestEndSegPntI(CurPick<double>(0, 0, -1, mid)), 2);
    EXPECT_EQ(set.CalcNearestEndSegPntI(CurPick<double>(0, 0, -1, kCursQueryUnset)), -1);
    EXPECT_EQ(set.CalcNearestEndSegPntI(CurPick<double>(3, 0, -1, mid)), -1);

    V3 t;
    // The tangent picks use the curve and segment only: an unset parameter is accepted, but
    // segment -1 gives false.
    EXPECT_FALSE(set.PickSegTanStart(t, CurPick<double>(0, -1, -1, kCursQueryUnset)));
    ASSERT_TRUE(set.PickSegTanStart(t, CurPick<double>(0, 0, -1, kCursQueryUnset)));
    // The arc is a quarter circle about the origin, run counterclockwise from (5, 0, 0) to (0, 5,
    // 0), so it leaves along +y and arrives along -x.
    EXPECT_NEAR(Dist(t, V3(0, 1, 0)), 0, 1e-9);
    ASSERT_TRUE(set.PickSegTanEnd(t, CurPick<double>(0, 0, -1, kCursQueryUnset)));
    EXPECT_NEAR(Dist(t, V3(-1, 0, 0)), 0, 1e-9);
}

TEST(CursQueryPicks, CornerPicksWrapOnClosedCurve) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}, true));
    CurPick<double> before;
    CurPick<double> after;
    // The pick is the end of the last segment. It comes back as the pick before the corner, and
    // the pick after it wraps round to the start of segment 0.
    set.CalcCornPicks(before, after, CurPick<double>(0, 3, 1, 1.0));
    EXPECT_EQ(before.m_edg, 3);
    EXPECT_EQ(before.m_edgPnt, 1);
    EXPECT_EQ(after.m_item, 0);
    EXPECT_EQ(after.m_edg, 0);
    EXPECT_EQ(after.m_edgPnt, 0);
    // The pick on the neighbouring segment is identified by its point index alone; its parameter
    // stays unset, so callers must not evaluate it.
    EXPECT_EQ(after.m_edgT, kCursQueryUnset);

    set.CalcCornPicks(before, after, CurPick<double>(0, 0, 0, 0.0));
    EXPECT_EQ(after.m_edg, 0);
    EXPECT_EQ(after.m_edgPnt, 0);
    EXPECT_EQ(before.m_edg, 3);
    EXPECT_EQ(before.m_edgPnt, 1);
    EXPECT_EQ(before.m_edgT, kCursQueryUnset);

    // A parameter past the middle picks the end.
    set.CalcCornPicks(before, after, CurPick<double>(0, 1, -1, 0.7));
    // On a line the middle is 0.5, so 0.7 selects the end of segment 1, and the corner lies
    // between segments 1 and 2.
    EXPECT_EQ(before.m_edg, 1);
    EXPECT_EQ(after.m_edg, 2);
}

TEST(CursQueryPicks, Predicates) {
    Curs set;
    Kit k(set.m_pnts);
    int const open = CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, false));
    int const circle = CursQueryAdd(set, k.Circle(1.0, V3(5, 0, 0)));
    int const periodic = AddPeriodic(set);
    ASSERT_TRUE(set.m_curs[circle]->m_closed);
    ASSERT_TRUE(set.m_curs[periodic]->m_closed);
    ASSERT_EQ(set.m_curs[periodic]->SegCount(), 1);

    // The flags are the expected answers of the six predicates, in the order in which the loop
    // below calls them.
    struct Case {
        char const* name;
        CurPick<double> pick;
        bool segStart, segEnd, openSegStart, openSegEnd, openCur, corn;
    };
    // IsOpenSegStartPick is true even for the closed circle and for curve 9, which does not exist:
    // it doesn't vouch for an open or valid curve. IsOpenCurPick does ask for an open curve. "open
    // no param" is a segment end but no open end, as its point index is -1. The circle's end is
    // point 2 of segment 3, and the periodic curve, with one segment, has no corner.
    Case const cases[] = {
        {"open start", CurPick<double>(open, 0, 0, 0.0), true, false, true, false, true, false},
        {"open joint end", CurPick<double>(open, 0, 1, 1.0), false, true, false, false, false,
         true},
        {"open joint start", CurPick<double>(open, 1, 0, 0.0), true, false, false, false, false,
         true},
        {"open end", CurPick<double>(open, 1, 1, 1.0), false, true, false, true, true, false},
        {"open no param", CurPick<double>(open, 1, -1, kCursQueryUnset), false, true, false, false,
         false, true},
        {"open early param", CurPick<double>(open, 1, -1, 0.2), true, false, false, false, false,
         true},
        {"circle start", CurPick<double>(circle, 0, 0, 0.0), true, false, true, false, false, true},
        {"circle end", CurPick<double>(circle, 3, 2, kCursQueryUnset), false, true, false, true,
         false, true},
        {"periodic", CurPick<double>(periodic, 0, 0, 0.0), true, false, true, false, false, false},
        {"bad curve", CurPick<double>(9, 0, 0, 0.0), false, false, true, false, false, false},
        {"bad segment", CurPick<double>(open, 5, 0, 0.0), false, false, false, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set.IsSegStartPick(c.pick), c.segStart);
        EXPECT_EQ(set.IsSegEndPick(c.pick), c.segEnd);
        EXPECT_EQ(set.IsOpenSegStartPick(c.pick), c.openSegStart);
        EXPECT_EQ(set.IsOpenSegEndPick(c.pick), c.openSegEnd);
        EXPECT_EQ(set.IsOpenCurPick(c.pick), c.openCur);
        // For the bad segment the corn value in the table is not compared.
        if (std::string(c.name) != "bad segment") {
            EXPECT_EQ(set.IsCornPick(c.pick), c.corn);
        }
    }
}

// ---- Normalising and axis ----------------------------------------------------------------------

TEST(CursQueryNormalize, Profile1dArcMode0) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Arc(V3(5, 5, 0), V3(6, 6, 0), V3(7, 5, 0)));
    V3 size;
    ASSERT_TRUE(set.NormalizeShape1d(size, 0, e_PAxisPosZ));
    // size holds the extents before scaling. The arc has its centre at (6, 4) and radius sqrt(2),
    // so it spans 2 in x and rises to y = 4 + sqrt(2), which is sqrt(2) - 1 above its ends at y =
    // 5.
    EXPECT_NEAR(size.x, 2.0, 1e-3);
    EXPECT_NEAR(size.y, std::sqrt(2.0) - 1.0, 1e-3);
    EXPECT_DOUBLE_EQ(size.z, 0.0);
    Cur const& c = *set.m_curs[0];
    EXPECT_NEAR(Dist(CurStart(c), V3(0, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(CurEnd(c), V3(1, 0, 0)), 0, 1e-12);
    V3 mid;
    c.CalcPnt(mid, 0, c.Seg()[0]->MidT());
    EXPECT_NEAR(mid.x, 0.5, 1e-9);
    EXPECT_NEAR(mid.y, 1.0, 1e-3); // the bulge scaled to the unit height
}

TEST(CursQueryNormalize, Profile1dTurnsEndOntoAxisAndMode1) {
    // A line from (1, 1) to (1, 4) in the XZ plane (axis 1: x then z).
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Poly({V3(1, 7, 1), V3(2, 7, 2), V3(1, 7, 4)}, false));
    V3 size;
    // In the XZ plane the points are (1, 1), (2, 2) and (1, 4). The chord of length 3 runs along
    // the second axis and is turned onto the first; the joint lies 1 along it and 1 beside it,
    // which scales to (1/3, ±1). The result is written in x and y, whichever plane the profile
    // came from.
    ASSERT_TRUE(set.NormalizeShape1d(size, 0, e_PAxisPosY));
    Cur const& c = *set.m_curs[0];
    EXPECT_NEAR(Dist(CurStart(c), V3(0, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(CurEnd(c), V3(1, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(size.x, 3.0, 1e-9); // the chord after turning it onto the first axis
    EXPECT_NEAR(size.y, 1.0, 1e-9);
    V3 joint = k.Pos(c.Seg()[0]->Pnt(1));
    EXPECT_NEAR(joint.x, 1.0 / 3.0, 1e-9);
    // Only the distance from the chord is checked, not the side on which the joint ends up.
    EXPECT_NEAR(std::abs(joint.y), 1.0, 1e-9);

    Curs box;
    Kit kb(box.m_pnts);
    CursQueryAdd(box, kb.Poly({V3(2, 3, 0), V3(6, 5, 0), V3(4, 9, 0)}, false));
    // Mode 1 fits the bounding box instead of the chord, without a turn: the minimum (2, 3) goes
    // to the origin and the extents 4 and 6 go to 1, so (6, 5) becomes (1, 2/6). The end is not
    // forced onto (1, 0, 0).
    ASSERT_TRUE(box.NormalizeShape1d(size, 1, e_PAxisNone)); // detected: XY
    EXPECT_NEAR(Dist(size, V3(4, 6, 0)), 0, 1e-9);
    EXPECT_NEAR(Dist(kb.Pos(0), V3(0, 0, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(kb.Pos(1), V3(1, 1.0 / 3.0, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(kb.Pos(2), V3(0.5, 1, 0)), 0, 1e-12);
}

TEST(CursQueryNormalize, Profile1dRejects) {
    {
        Curs set;
        Kit k(set.m_pnts);
        // An open figure-of-eight: the first and third segments cross.
        CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(4, 4, 0), V3(4, 0, 0), V3(0, 4, 0)}, false));
        V3 size(7, 7, 7);
        EXPECT_FALSE(set.NormalizeShape1d(size, 0, e_PAxisPosZ));
        // A rejected shape must be left as it was: the point is compared with zero tolerance, and
        // the cut records from the search for crossings must be gone.
        EXPECT_NEAR(Dist(k.Pos(1), V3(4, 4, 0)), 0, 0);
        EXPECT_EQ(CountCuts(*set.m_curs[0]), 0);
    }
    {
        Curs set;
        Kit k(set.m_pnts);
        // A 1D profile needs two ends, so a closed curve is refused; the next block refuses two
        // curves as well as none.
        CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, true));
        V3 size;
        EXPECT_FALSE(set.NormalizeShape1d(size, 0, e_PAxisPosZ));
    }
    {
        Curs set;
        Kit k(set.m_pnts);
        CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(1, 0, 0)}, false));
        CursQueryAdd(set, k.Poly({V3(0, 2, 0), V3(1, 2, 0)}, false));
        V3 size;
        EXPECT_FALSE(set.NormalizeShape1d(size, 0, e_PAxisPosZ));
        Curs empty;
        EXPECT_FALSE(empty.NormalizeShape1d(size, 0, e_PAxisPosZ));
    }
    {
        // Start and end on one position: no turn, no failure, the end forced onto (1, 0, 0).
        Curs set;
        Kit k(set.m_pnts);
        CursQueryAdd(set, k.Poly({V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 0, 0)}, false));
        // The start and end coincide, but the curve must still count as open; a closed one would
        // be refused and the chord of length zero would never be reached.
        ASSERT_FALSE(set.m_curs[0]->m_closed);
        V3 size;
        EXPECT_TRUE(set.NormalizeShape1d(size, 0, e_PAxisPosZ));
        EXPECT_NEAR(Dist(CurEnd(*set.m_curs[0]), V3(1, 0, 0)), 0, 1e-12);
        // With no chord to measure by, the width of 2 still sets the scale, so (2, 0, 0) goes to
        // (1, 0, 0).
        EXPECT_NEAR(Dist(k.Pos(1), V3(1, 0, 0)), 0, 1e-12);
    }
}

TEST(CursQueryNormalize, Outline2dIntoUnitSquare) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set, k.Poly({V3(2, 3, 0), V3(6, 3, 0), V3(6, 5, 0), V3(2, 5, 0)}, true));
    V3 size;
    // Each axis is scaled by its own extent, so the 4 by 2 rectangle is stretched into the full
    // unit square and its proportions survive only in size.
    ASSERT_TRUE(set.NormalizeShape2d(size, 0, e_PAxisPosZ));
    EXPECT_NEAR(Dist(size, V3(4, 2, 0)), 0, 1e-12);
    V3 const want[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(Dist(k.Pos(j), want[j]), 0, 1e-12);
    EXPECT_NEAR(set.m_curs[0]->m_box.max.x, 1.0, 1e-12);

    // The same square in the YZ plane with an open curve beside it, axis detected.
    Curs yz;
    Kit ky(yz.m_pnts);
    CursQueryAdd(yz, ky.Poly({V3(1, 2, 3), V3(1, 2, 7), V3(1, 4, 7), V3(1, 4, 3)}, true));
    CursQueryAdd(yz, ky.Poly({V3(1, 8, 3), V3(1, 8, 5)}, false));
    // The open curve counts towards the extents: y runs from 2 to 8 because of it, while the
    // closed outline alone ends at 4.
    ASSERT_TRUE(yz.NormalizeShape2d(size, 0, e_PAxisPersp));
    // Axis 0 shows z then y: extents 4 (z) and 6 (y).
    EXPECT_NEAR(Dist(size, V3(4, 6, 0)), 0, 1e-12);
    EXPECT_NEAR(Dist(ky.Pos(0), V3(0, 0, 0)), 0, 1e-12);
    // Point 5 is the end of the open curve, after the four points of the outline: z = 5 gives (5 -
    // 3) / 4 = 0.5 and y = 8 gives (8 - 2) / 6 = 1.
    EXPECT_NEAR(Dist(ky.Pos(5), V3(0.5, 1, 0)), 0, 1e-12);
    EXPECT_NEAR(yz.m_curs[1]->m_box.max.y, 1.0, 1e-12);
}

TEST(CursQueryNormalize, Outline2dRejectsCrossingLoop) {
    Curs set;
    Kit k(set.m_pnts);
    CursQueryAdd(set,
                 k.Poly({V3(0, 0, 0), V3(4, 4, 0), V3(4, 0, 0), V3(0, 4, 0)}, true)); // bow tie
    V3 size;
    EXPECT_FALSE(set.NormalizeShape2d(size, 0, e_PAxisPosZ));
}

TEST(CursQueryAxis, ThinnestDirection) {
    Curs empty;
    // With no points there is no extent to compare, so callers have to handle -1 before using the
    // result as an axis.
    EXPECT_EQ(empty.CheckAxis(), -1);
    struct Case {
        std::vector<V3> pts;
        int axis;
    };
    // The expected axis is the one with the smallest extent: the first case spans 3, 2 and 0 in x,
    // y and z, so the answer is 2.
    Case const cases[] = {
        {{V3(0, 0, 1), V3(3, 0, 1), V3(3, 2, 1)}, 2},
        {{V3(3, 0, 0), V3(3, 4, 0), V3(3, 4, 5)}, 0},
        {{V3(0, 2, 0), V3(4, 2, 0), V3(4, 2, 3), V3(0, 2, 3)}, 1},
        {{V3(0, 0, 0), V3(2, 2, 2)}, 0}, // ties go to the lower axis
    };
    for (Case const& c : cases) {
        Curs set;
        Kit k(set.m_pnts);
        CursQueryAdd(set, k.Poly(c.pts, false));
        EXPECT_EQ(set.CheckAxis(), c.axis);
    }
}

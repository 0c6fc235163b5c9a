// The snap result: reach and ranking of candidates in axis and perspective views, the marking
// of hidden candidates, the picks recorded on candidates and the predicates on the best one,
// projection points, the comment and the reset between events.

#include "SnapCoreKit.h"

#include "geom/surface/FSurPick.h"
#include "geom/surface/SurPick.h"
#include "scene/Ucs.h"
#include "snap/PolObjPick.h"
#include "snap/SnapRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// Exercises SnapRes, the per-event collector of snap candidates, mostly by offering hand-placed
// points to AddSnapPoint and reading back its public fields. The event supplies the view and
// cursor, and the store mode decides whether a point in reach is kept, merely tested, or used to
// mark others. AddSnapPoint returns the new candidate's index, and the SetGeomSnap methods need
// that index to attach a pick; the predicates then answer for the candidate that `best` names.
// Projection points and the ruler origin outlive Reset, while candidates do not. The constant
// below is the largest double, which picks carry in a parameter that does not apply.
constexpr double c_snapres_test_unset = std::numeric_limits<double>::max();

TEST(SnapResReach, AxisViewComparesTheTwoScreenCoordinates) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    // The 5 is the cursor's depth along the view axis and plays no part in the reach test; only x
    // and y of the cursor count here.
    ev.SetOrtho(2, SCV3(1, 1, 5));
    // Within 0.1 on x and y whatever the depth.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(1.05, 1.05, -100), e_SnapStoreIt, nullptr), 0);
    // Reach is a circle, not a square: each offset is 0.08 and so below 0.1, but 0.08² + 0.08² =
    // 0.0128 exceeds 0.1² = 0.01. The point before had 0.005 and passed.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(1.08, 1.08, 0), e_SnapStoreIt, nullptr), c_snap_out_of_reach);
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(1.0, 1.1, 0), e_SnapStoreIt, nullptr), c_snap_out_of_reach)
        << "exactly at the reach is out";
    // The two refusals have different codes: this point is in reach, so the mode is what keeps it
    // out of the list. A caller can therefore use e_SnapTest to ask about reach without changing
    // the candidates.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(1.0, 1.0, 0), e_SnapTest, nullptr), c_snap_not_stored);
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(1.0, 1.0, 0), e_SnapMark, nullptr), c_snap_not_stored);
    ASSERT_EQ(r.cands.size(), 1u);
    EXPECT_EQ(r.cands[0]->flags, 0u) << "an axis view marks nothing";
    // The stored distance is the squared one, taken over the two screen coordinates only; the
    // depth of -100 adds nothing.
    EXPECT_NEAR(r.cands[0]->dist, 0.05 * 0.05 * 2, 1e-15);

    // A side view (axis 0) measures in z and y.
    ev.SetOrtho(0, SCV3(7, 2, 3));
    // Without the reset the next stored point would get index 1, because indexes simply continue
    // with the size of the list.
    r.Reset();
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(-50, 2.05, 3.05), e_SnapStoreIt, nullptr), 0);
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(7, 2.2, 3), e_SnapStoreIt, nullptr), c_snap_out_of_reach);
    // A top view (axis 1) in x and z.
    ev.SetOrtho(4, SCV3(1, 2, 3));
    // Index 1 because the side view's candidate is still stored: changing the event's view does
    // not clear the list. The y offset of 97 is depth and is ignored.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(1.05, 99, 3.05), e_SnapStoreIt, nullptr), 1);
}

TEST(SnapResRank, AxisViewTiesGoToTheNewerCandidate) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetOrtho(2, SCV3(0, 0, 0));
    // Squared distances in this test run 0.0025, 0.0025, 0.0049 and 0.0002. Every point in reach
    // is stored, and `best` moves only when the new distance is less than or equal to the current
    // best.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.05, 0, 1), e_SnapStoreIt, nullptr), 0);
    EXPECT_EQ(r.best, 0);
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.05, 0, -3), e_SnapStoreIt, nullptr), 1);
    EXPECT_EQ(r.best, 1) << "same screen position, different depth: the later one wins";
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.07, 0, 0), e_SnapStoreIt, nullptr), 2);
    EXPECT_EQ(r.best, 1) << "farther from the cursor";
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.01, 0.01, 0), e_SnapStoreIt, nullptr), 3);
    EXPECT_EQ(r.best, 3);
    EXPECT_EQ(r.Best()->pos.z, 0.0);
}

TEST(SnapResRank, AxisViewOnTheWorkPlaneTakesTheEventDepth) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetOrtho(1, SCV3(2, 4, 3));
    // The flag alone is enough in an axis view; no frame is assigned to r.ucs, unlike in the
    // perspective work plane test.
    r.onWorkplane = true;
    // Reach is judged on x and z, with offsets 0.01 and 0.02, so a point 11 away in depth is
    // accepted and then moved to the event's y.
    ASSERT_EQ(r.AddSnapPoint(ev, SCV3(2.01, -7, 3.02), e_SnapStoreIt, nullptr), 0);
    EXPECT_EQ(r.cands[0]->pos.x, 2.01);
    EXPECT_EQ(r.cands[0]->pos.y, 4.0) << "depth coordinate y replaced";
    EXPECT_EQ(r.cands[0]->pos.z, 3.02);
}

TEST(SnapResRank, PerspectiveNearerCameraWinsAndEqualDistancesKeepTheFirst) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    // Arguments are the camera position, the view direction and the cursor point, so the cursor
    // ray runs down the z axis from z = 10.
    ev.SetPersp(SCV3(0, 0, 10), SCV3(0, 0, -1), SCV3(0, 0, 0));
    // Reach 0.1 on the view plane at z = 9; a point at depth 10 (z = 0) may lie 1.0 off axis.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.5, 0, 0), e_SnapStoreIt, nullptr), 0);
    // An identical point is stored a second time; AddSnapPoint does not filter duplicates. The tie
    // rule is the reverse of the axis view's, where the newer one wins.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.5, 0, 0), e_SnapStoreIt, nullptr), 1);
    EXPECT_EQ(r.best, 0) << "equal camera distances keep the first";
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.2, 0, 5), e_SnapStoreIt, nullptr), 2);
    EXPECT_EQ(r.best, 2) << "nearer the camera";
    // Here the distance is the squared one to the camera, 0.2² + 5², not the offset from the
    // cursor. The first two candidates have 0.25 + 100 = 100.25, which is why this one takes over.
    EXPECT_DOUBLE_EQ(r.cands[2]->dist, 0.04 + 25.0);
    EXPECT_EQ(r.cands[2]->pos.z, 5.0) << "stored unchanged";
    // Seen from the camera the offset shrinks with depth: 1.01 at depth 10 lands at 0.101 on the
    // view plane, just beyond 0.1. At depth 1 the limit applies unscaled, so 0.09 passes and 0.11
    // fails below.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(1.01, 0, 0), e_SnapStoreIt, nullptr), c_snap_out_of_reach);
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.09, 0, 9), e_SnapStoreIt, nullptr), 3);
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.11, 0, 9), e_SnapStoreIt, nullptr), c_snap_out_of_reach);
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, 0), e_SnapTest, nullptr), c_snap_not_stored);
}

TEST(SnapResReach, PerspectivePointsBehindOrBesideTheCameraAreNeverInView) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetPersp(SCV3(0, 0, 10), SCV3(0, 0, -1), SCV3(0, 0, 0));
    // The line through the camera and this point meets the view plane exactly at the cursor, so
    // the offset alone would accept it; its position behind the camera has to be checked
    // separately.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, 20), e_SnapStoreIt, nullptr), c_snap_out_of_reach);
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0.01, 0, 10), e_SnapStoreIt, nullptr), c_snap_out_of_reach)
        << "on the camera's plane: the line from the camera runs parallel to the view plane";
    // The camera position itself gives no direction to project along, and must be refused rather
    // than yield an undefined offset.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, 10), e_SnapStoreIt, nullptr), c_snap_out_of_reach);
    EXPECT_TRUE(r.cands.empty());
}

TEST(SnapResReach, PerspectiveOnTheWorkPlaneNeedsAPointNearThePlane) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetPersp(SCV3(0, 0, 10), SCV3(0, 0, -1), SCV3(0, 0, 0));
    // The test owns the frame and SnapRes merely points to it: Reset clears the pointer without
    // deleting, so the delete at the end is the only one.
    Ucs* ucs = Ucs::Create();
    ucs->Set(6, CSys<double>(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0)));
    r.ucs = ucs;
    r.onWorkplane = true;
    double const thresh = ev.ViewThresh(); // 10 pixels of 0.01
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, thresh * 0.5), e_SnapStoreIt, nullptr), 0);
    // The point lies on the cursor ray and would pass the reach test, so the refusal comes from
    // its distance to the plane z = 0: 0.2 against a threshold of 0.1. The accepted point is 0.05
    // away.
    EXPECT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, thresh * 2), e_SnapStoreIt, nullptr),
              c_snap_out_of_reach);
    r.Reset();
    EXPECT_EQ(r.ucs, nullptr);
    EXPECT_FALSE(r.onWorkplane);
    delete ucs;
}

TEST(SnapResMark, PerspectiveMarkFlagsOnlyFartherCandidates) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetPersp(SCV3(0, 0, 10), SCV3(0, 0, -1), SCV3(0, 0, 0));
    ASSERT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, 0), e_SnapStoreIt, nullptr), 0); // dist 100
    ASSERT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, 8), e_SnapStoreIt, nullptr), 1); // dist 4
    ASSERT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, 5), e_SnapMark, nullptr), c_snap_not_stored); // 25
    // Marking compares squared camera distances: a candidate is flagged when its own exceeds the
    // marking point's by more than the reach squared. 100 lies far beyond 25 and is hidden; 4 is
    // nearer and stays visible.
    EXPECT_EQ(r.cands[0]->flags, unsigned(f_SnapPntHidden));
    EXPECT_EQ(r.cands[1]->flags, 0u);
    EXPECT_EQ(r.cands.size(), 2u) << "marking stores nothing";
    // A candidate within the reach squared of the marking point's distance stays visible.
    SnapRes r2(o);
    ASSERT_EQ(r2.AddSnapPoint(ev, SCV3(0, 0, 0), e_SnapStoreIt, nullptr), 0);
    // The tolerance is taken from the object itself so that the marking point can be put half of
    // it in front of the candidate. With a reach of 0.1, z would be about 0.00025.
    double const reach = r2.Reach(ev);
    // dist 100 against 100 - reach² / 2 + reach²: not farther.
    double const z = 10 - std::sqrt(100 - reach * reach / 2);
    r2.AddSnapPoint(ev, SCV3(0, 0, z), e_SnapMark, nullptr);
    EXPECT_EQ(r2.cands[0]->flags, 0u);
}

TEST(SnapResPicks, EachKindRecordsItsFieldsAndRefusesNegativeIndexes) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetOrtho(2, SCV3(0, 0, 0));
    EXPECT_FALSE(r.SetGeomSnapPnt(-1, 3));
    EXPECT_FALSE(r.SetGeomSnapCur(-2, 0, 0, 0, 0.5));
    // Index 0 is not negative but the list is empty, so the upper bound is checked as well.
    EXPECT_FALSE(r.SetGeomSnapPnt(0, 3)) << "no candidate stored yet";
    int const i = r.AddSnapPoint(ev, SCV3(0, 0, 0), e_SnapStoreIt, nullptr);
    ASSERT_EQ(i, 0);

    // From here on each setter replaces the pick of the same candidate, which stays the best, so
    // the predicates see one kind of pick after another.
    ASSERT_TRUE(r.SetGeomSnapPnt(i, 3));
    EXPECT_TRUE(r.Best()->pick->IsPntPick());
    EXPECT_EQ(r.Best()->pick->ItemI(), 3);
    EXPECT_FALSE(r.IsCurSnap());

    // The predicate's argument is not the recorded item or segment: the pick holds 2 and 1, yet 0
    // answers true and 1 answers false.
    ASSERT_TRUE(r.SetGeomSnapCur(i, 2, 1, -1, 0.25));
    EXPECT_TRUE(r.IsCurSnap());
    EXPECT_TRUE(r.IsCurSegSnap());
    EXPECT_TRUE(r.IsCurSegSnap(0));
    EXPECT_FALSE(r.IsCurSegSnap(1));
    EXPECT_FALSE(r.IsPolSnap());
    // The largest double stands for "no parameter", and the 0 before it now names the control
    // point. The pick still counts as a curve snap but no longer as a segment snap.
    ASSERT_TRUE(r.SetGeomSnapCur(i, 2, 1, 0, c_snapres_test_unset));
    EXPECT_TRUE(r.IsCurSnap());
    EXPECT_FALSE(r.IsCurSegSnap()) << "a control point without parameter";

    // This overload takes item and edge; it fills m_ih with 0, and m_edgPnt stays -1 because the
    // parameter, not a vertex, locates the point.
    ASSERT_TRUE(r.SetGeomSnapPol(i, 4, 2, 0.5));
    auto const* pp = dynamic_cast<PolPick<double> const*>(r.Best()->pick.get());
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ(pp->m_item, 4);
    EXPECT_EQ(pp->m_ih, 0);
    EXPECT_EQ(pp->m_edg, 2);
    EXPECT_EQ(pp->m_edgPnt, -1);
    EXPECT_EQ(pp->m_edgT, 0.5);
    EXPECT_TRUE(r.IsPolSnap());
    EXPECT_TRUE(r.IsPolEdgSnap());
    ASSERT_TRUE(r.SetGeomSnapPol(i, 4, 2, c_snapres_test_unset));
    // The pointer is fetched again after each setter, since the candidate owns its pick and a
    // replaced one would leave the old pointer dangling.
    pp = dynamic_cast<PolPick<double> const*>(r.Best()->pick.get());
    EXPECT_EQ(pp->m_edgPnt, 0) << "a vertex pick names the edge's first point";

    // Passing a position instead of edge and parameter records a point inside the face; the edge
    // becomes -1, which makes the edge predicate false.
    ASSERT_TRUE(r.SetGeomSnapPol(i, 5, SCV3(1, 2, 3)));
    pp = dynamic_cast<PolPick<double> const*>(r.Best()->pick.get());
    EXPECT_EQ(pp->m_item, 5);
    EXPECT_EQ(pp->m_edg, -1);
    EXPECT_EQ(pp->m_facePnt.y, 2.0);
    EXPECT_TRUE(r.IsPolSnap());
    EXPECT_FALSE(r.IsPolEdgSnap());

    // The object number comes last in both object overloads, after the same arguments that the
    // polygon forms take.
    ASSERT_TRUE(r.SetGeomSnapObj(i, 6, 1, 0.75, 9));
    auto const* op = dynamic_cast<PolObjPick<double> const*>(r.Best()->pick.get());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->m_obj, 9);
    EXPECT_EQ(op->m_edg, 1);
    EXPECT_TRUE(r.IsPolSnap()) << "object picks are polygon picks";
    ASSERT_TRUE(r.SetGeomSnapObj(i, 6, SCV3(4, 5, 6), 2));
    op = dynamic_cast<PolObjPick<double> const*>(r.Best()->pick.get());
    EXPECT_EQ(op->m_obj, 2);
    EXPECT_EQ(op->m_facePnt.z, 6.0);

    // The argument types choose the kind of surface pick: a space point gives a face pick, a Vec2
    // gives surface parameters, and edge numbers give an edge pick.
    ASSERT_TRUE(r.SetGeomSnapSurf(i, 7, SCV3(1, 1, 1)));
    EXPECT_TRUE(r.Best()->pick->IsFSurfPick());
    EXPECT_TRUE(r.IsSurfSnap());
    EXPECT_FALSE(r.IsSurfEdgSnap());
    ASSERT_TRUE(r.SetGeomSnapSurf(i, 7, Vec2<double>(0.25, 0.75)));
    auto const* gp = dynamic_cast<GSurPick<double> const*>(r.Best()->pick.get());
    ASSERT_NE(gp, nullptr);
    EXPECT_EQ(gp->m_footU, 0.25);
    EXPECT_EQ(gp->m_footV, 0.75);
    EXPECT_TRUE(r.IsSurfSnap());
    ASSERT_TRUE(r.SetGeomSnapSurf(i, 7, 1, 3, 0.5));
    auto const* ep = dynamic_cast<ESurPick<double> const*>(r.Best()->pick.get());
    EXPECT_EQ(ep->m_ih, 1);
    EXPECT_EQ(ep->m_edg, 3);
    EXPECT_EQ(ep->m_edgPnt, -1);
    EXPECT_EQ(ep->m_edgT, 0.5);
    EXPECT_TRUE(r.IsSurfEdgSnap());
    EXPECT_TRUE(r.IsSurfEdgSnap(0));
    // The type of the last argument matters: the int 4 is a point index and leaves the parameter
    // unset, whereas the double 0.5 above was a parameter and left the index at -1.
    ASSERT_TRUE(r.SetGeomSnapSurf(i, 7, 0, 2, 4));
    ep = dynamic_cast<ESurPick<double> const*>(r.Best()->pick.get());
    EXPECT_EQ(ep->m_edgPnt, 4);
    EXPECT_EQ(ep->m_edgT, c_snapres_test_unset);
    // The iso line forms store the line's index in one direction and leave the other at -1, which
    // tells a U line from a V line.
    ASSERT_TRUE(r.SetGeomSnapSurfIsoU(i, 8, 2, 0.5, 0.1));
    gp = dynamic_cast<GSurPick<double> const*>(r.Best()->pick.get());
    EXPECT_EQ(gp->m_isoU, 2);
    EXPECT_EQ(gp->m_isoV, -1);
    EXPECT_TRUE(gp->IsSurfIsoU());
    ASSERT_TRUE(r.SetGeomSnapSurfIsoV(i, 8, 3, 0.2, 0.6));
    gp = dynamic_cast<GSurPick<double> const*>(r.Best()->pick.get());
    EXPECT_EQ(gp->m_isoV, 3);
    EXPECT_EQ(gp->m_footU, 0.2);
    ASSERT_TRUE(r.SetGeomSnapSurfCP(i, 8, 1, 2));
    gp = dynamic_cast<GSurPick<double> const*>(r.Best()->pick.get());
    EXPECT_EQ(gp->m_cpU, 1);
    EXPECT_EQ(gp->m_cpV, 2);
    EXPECT_EQ(gp->m_footU, c_snapres_test_unset);

    EXPECT_FALSE(r.IsGeomRulerSnap());
    // The ruler predicate depends on a flag on the candidate, not on the kind of pick, so the
    // control point pick can stay in place.
    r.cands[0]->flags |= f_SnapPntRuler;
    EXPECT_TRUE(r.IsGeomRulerSnap());
}

TEST(SnapResPicks, PredicatesAreFalseWithoutABestPick) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetOrtho(2, SCV3(0, 0, 0));
    EXPECT_FALSE(r.IsCurSnap());
    EXPECT_FALSE(r.IsPolEdgSnap(0));
    ASSERT_EQ(r.AddSnapPoint(ev, SCV3(0, 0, 0), e_SnapStoreIt, nullptr), 0);
    EXPECT_FALSE(r.IsCurSnap()) << "the best has no pick";
    EXPECT_FALSE(r.IsSurfSnap());
    EXPECT_FALSE(r.IsGeomRulerSnap());
    r.SetGeomSnapPol(0, 0, 0, 0.5);
    // Candidate 0 keeps its edge pick; only the link to it is cut. This shows that the predicates
    // go through `best` and do not search the list.
    r.best = -1;
    EXPECT_FALSE(r.IsPolSnap());
    EXPECT_FALSE(r.IsPolEdgSnap(0)) << "no best: the index form answers false too";
}

TEST(SnapPnt, CopyClonesThePickAndEqualityIgnoresDistanceFlagsAndIndexes) {
    DynamicArray<int> idx;
    idx.Add(3, 1);
    SnapPnt a(SCV3(1, 2, 3), 5.0, &idx);
    a.pick.reset(new CurPick<double>(1, 2, -1, 0.5));
    a.flags = 4;
    // The copy needs a pick of its own, because each point owns its pick and a shared one would be
    // deleted twice.
    SnapPnt b(a);
    ASSERT_TRUE(b.pick);
    EXPECT_NE(b.pick.get(), a.pick.get());
    EXPECT_EQ(b.pick->EdgT(), 0.5);
    EXPECT_EQ(b.flags, 4u);
    ASSERT_EQ(b.idx.Length(), 1);
    EXPECT_EQ(b.idx[0], 3);

    SnapPnt c(SCV3(1, 2, 3), 99.0, nullptr);
    EXPECT_TRUE(a == c) << "one side without pick: positions decide";
    c.pick.reset(new PolPick<double>());
    EXPECT_FALSE(a == c) << "picks of different kinds";
    // Every value differs from a's pick (7, 0, 0, 0.0 against 1, 2, -1, 0.5), and the points are
    // still equal: only the kind of pick is compared, along with the position.
    c.pick.reset(new CurPick<double>(7, 0, 0, 0.0));
    EXPECT_TRUE(a == c);
    c.pos.z = 3.0000000001;
    EXPECT_FALSE(a == c) << "exact comparison";
}

TEST(SnapResProj, UniquePointsCappedOldestFirstWithTheCountRepaired) {
    SNAP_OPTIONS o = SnapCoreOptions();
    o.snap_proj_count = 3;
    SnapRes r(o);
    SnapPnt p0(SCV3(0, 0, 0), 0, nullptr);
    SnapPnt p1(SCV3(1, 0, 0), 0, nullptr);
    SnapPnt p2(SCV3(2, 0, 0), 0, nullptr);
    SnapPnt p3(SCV3(3, 0, 0), 0, nullptr);
    EXPECT_TRUE(r.AddUniqueProjPnt(p0, false));
    EXPECT_TRUE(r.AddUniqueProjPnt(p1, true));
    EXPECT_EQ(r.rulerOrigin.x, 1.0);
    // Refused as a duplicate although its distance is 7 instead of 0. The return value tells the
    // caller that nothing was added.
    EXPECT_FALSE(r.AddUniqueProjPnt(SnapPnt(SCV3(1, 0, 0), 7, nullptr), true));
    EXPECT_EQ(r.projPnts.size(), 2u);
    EXPECT_TRUE(r.AddUniqueProjPnt(p2, false));
    EXPECT_EQ(r.rulerOrigin.x, 1.0);
    // The fourth point exceeds the cap of 3, so p0 is dropped and 1, 2, 3 remain in order of
    // arrival.
    EXPECT_TRUE(r.AddUniqueProjPnt(p3, false));
    ASSERT_EQ(r.projPnts.size(), 3u);
    EXPECT_EQ(r.projPnts[0]->pos.x, 1.0) << "the oldest went first";
    EXPECT_EQ(r.projPnts[2]->pos.x, 3.0);

    // Changing the options after construction takes effect because SnapRes refers to the caller's
    // record instead of a copy. A cap of 0 is raised to 1, so the three old points go and just the
    // new one stays.
    o.snap_proj_count = 0;
    EXPECT_TRUE(r.AddUniqueProjPnt(p0, false));
    EXPECT_EQ(o.snap_proj_count, 1) << "repaired in the record itself";
    ASSERT_EQ(r.projPnts.size(), 1u);
    EXPECT_EQ(r.projPnts[0]->pos.x, 0.0);
}

TEST(SnapResProj, ObjectPicksAtOnePlaceAreOneProjectionPoint) {
    SNAP_OPTIONS o = SnapCoreOptions();
    o.snap_proj_count = 5;
    SnapRes r(o);
    SnapPnt a(SCV3(1, 1, 1), 0, nullptr);
    a.pick.reset(new PolObjPick<double>(0, -1, -1, -1, c_snapres_test_unset, SCV3(1, 1, 1), 0));
    SnapPnt b(SCV3(1, 1, 1), 0, nullptr);
    // Differs from a's pick only in the first argument, 3 instead of 0, which equality does not
    // look at.
    b.pick.reset(new PolObjPick<double>(3, -1, -1, -1, c_snapres_test_unset, SCV3(1, 1, 1), 0));
    SnapPnt c(SCV3(1, 1, 1), 0, nullptr);
    c.pick.reset(new PolPick<double>(0, -1, -1, -1, c_snapres_test_unset, SCV3(1, 1, 1)));
    EXPECT_TRUE(r.AddUniqueProjPnt(a, false));
    EXPECT_FALSE(r.AddUniqueProjPnt(b, false));
    EXPECT_TRUE(r.AddUniqueProjPnt(c, false)) << "a plain polygon pick is another kind";
    EXPECT_TRUE(PolObjPick<double>().IsEqualType(*a.pick));
    // Kinds match only if both directions agree; since an object pick is also a polygon pick, a
    // one-sided test could take the two for the same.
    EXPECT_FALSE(c.pick->IsEqualType(*a.pick) && a.pick->IsEqualType(*c.pick));
}

TEST(SnapResProj, StoreBestFollowsTheSwitchesAndTheRuler) {
    SNAP_OPTIONS o = SnapCoreOptions();
    o.snap_proj = 1;
    o.snap_proj_count = 4;
    o.snap_ruler = 1;
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetOrtho(2, SCV3(0, 0, 0));

    // No pick, not an intersection: not remembered.
    ASSERT_EQ(r.AddSnapPoint(ev, SCV3(0.01, 0, 0), e_SnapStoreIt, nullptr), 0);
    r.StoreBestSnapAsProjPnt();
    EXPECT_TRUE(r.projPnts.empty());
    // An intersection point without pick is.
    r.cands[0]->flags |= f_SnapPntInt;
    r.StoreBestSnapAsProjPnt();
    ASSERT_EQ(r.projPnts.size(), 1u);
    EXPECT_EQ(r.rulerOrigin.x, 0.01) << "the ruler measures from it";

    // A ruler position does not move the ruler origin.
    r.Reset();
    EXPECT_EQ(r.projPnts.size(), 1u) << "projection points survive the reset";
    ASSERT_EQ(r.AddSnapPoint(ev, SCV3(0.02, 0, 0), e_SnapStoreIt, nullptr), 0);
    // The pick is what qualifies this point for storing, as it has no intersection flag. The ruler
    // flag then keeps the origin at 0.01 although the point itself is remembered.
    r.SetGeomSnapPnt(0, 1);
    r.cands[0]->flags |= f_SnapPntRuler;
    r.StoreBestSnapAsProjPnt();
    ASSERT_EQ(r.projPnts.size(), 2u);
    EXPECT_EQ(r.rulerOrigin.x, 0.01);

    o.snap_proj = 0;
    // The best candidate still qualifies, but with the switch off the call empties the list
    // instead of adding to it.
    r.StoreBestSnapAsProjPnt();
    EXPECT_TRUE(r.projPnts.empty()) << "projection off drops them all";
}

TEST(SnapResComment, KeepsAtMostEightCharactersTerminated) {
    SNAP_OPTIONS o = SnapCoreOptions();
    SnapRes r(o);
    struct Case {
        char const* in;
        char const* out;
    } const cases[] = {
        {"END", "END"}, {"", ""}, {"ABCDEFGH", "ABCDEFGH"}, {"ABCDEFGHIJ", "ABCDEFGH"},
        {nullptr, ""},
    };
    // One object serves all cases, so each must overwrite what the last one left: the null pointer
    // has to clear "ABCDEFGH", not leave it standing.
    for (Case const& c : cases) {
        r.SetSnapComment(c.in);
        EXPECT_STREQ(r.comment, c.out);
        EXPECT_EQ(r.comment[sizeof(r.comment) - 1], '\0');
    }
    r.SetSnapComment("PERP");
    r.Reset();
    EXPECT_STREQ(r.comment, "");
}

TEST(SnapResReset, DropsTheEventButKeepsProjectionsAndRuler) {
    SNAP_OPTIONS o = SnapCoreOptions();
    o.snap_proj_count = 2;
    SnapRes r(o);
    SnapCoreEvent ev;
    ev.SetOrtho(2, SCV3(0, 0, 0));
    r.AddSnapPoint(ev, SCV3(0, 0, 0), e_SnapStoreIt, nullptr);
    r.pivot = std::make_unique<SCV3>(1, 2, 3);
    r.constrRay = std::make_unique<BRay<double>>(SCV3(0, 0, 0), SCV3(1, 0, 0));
    r.projRays.push_back(
        std::make_unique<ProjRay<double>>(BRay<double>(SCV3(0, 0, 0), SCV3(0, 1, 0)), 1));
    r.indexArray.Add(5, 1);
    // Passing true also moves the ruler origin to this point, giving the last check a value that
    // Reset could visibly have lost.
    r.AddUniqueProjPnt(SnapPnt(SCV3(4, 4, 4), 0, nullptr), true);
    r.Reset();
    EXPECT_TRUE(r.cands.empty());
    EXPECT_EQ(r.best, -1);
    EXPECT_FALSE(r.pivot);
    EXPECT_FALSE(r.constrRay);
    EXPECT_EQ(r.indexArray.Length(), 0);
    EXPECT_EQ(r.projRays.size(), 1u);
    EXPECT_EQ(r.projRays[0]->kind, 1);
    EXPECT_EQ(r.projPnts.size(), 1u);
    EXPECT_EQ(r.rulerOrigin.x, 4.0);
}

} // namespace

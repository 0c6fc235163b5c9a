// The flat face: construction from index lists and segments, copies, refreshes, queries,
// picks, welding and repairs.

#include "FSurfKit.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/VectorArray.h"
#include "geom/knot/PRef.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fsurf_test;

namespace {

// Every loop's segments run in loop order: each starts at the stored point where the
// previous one ends, and the last ends where the first starts.
void ExpectChained(FSurf const& f) {
    for (int ih = 0; ih < f.IhCount(); ++ih) {
        Container<Seg> const& s = f[ih];
        int const n = s.Length();
        ASSERT_GT(n, 0);
        // The index wraps, so the last joint compares the end of the loop with its start. A loop
        // of one segment is compared with itself.
        for (int k = 0; k < n; ++k) {
            Seg const& a = *s[k];
            Seg const& b = *s[(k + 1) % n];
            EXPECT_EQ(a.Pnt(a.Count() - 1), b.Pnt(0)) << "loop " << ih << " joint " << k;
            // Segments without stored points carry index -1 at both ends and would pass the
            // comparison above, so the index is checked as well.
            EXPECT_GE(b.Pnt(0), 0);
        }
    }
}

} // namespace

TEST(FSurf, PolygonLoopsShareTheSetsPoints) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
    EXPECT_TRUE(f.IsFSurf());
    EXPECT_FALSE(f.IsNSurf());
    EXPECT_TRUE(f.IsValid());
    EXPECT_TRUE(f.IsLinear());
    EXPECT_FALSE(f.IsFlat(1.0));
    EXPECT_EQ(f.IhCount(), 2);
    EXPECT_EQ(f.EdgCount(0), 4);
    EXPECT_EQ(f.EdgCount(1), 4);
    EXPECT_EQ(f.CalcEdgCount(), 8);
    // A loop number past the end is not an error: the edge count is 0 and the index operator gives
    // an empty list.
    EXPECT_EQ(f.EdgCount(2), 0);
    EXPECT_EQ(f[5].Length(), 0);
    // Addresses are compared, because the face must refer to the set's store and not to an equal
    // copy.
    EXPECT_EQ(&f.Points(), &set.pts);
    ExpectChained(f);
    EXPECT_TRUE(f.loops[0]->IsIhClosedLocked());
    DynamicArray<int> p0;
    f.ExportPnt(p0, 0);
    EXPECT_EQ(Vec(p0), (std::vector<int>{0, 1, 2, 3}));
    Container<DynamicArray<int>> all;
    f.ExportPntLeg(all);
    ASSERT_EQ(all.Length(), 2);
    EXPECT_EQ(Vec(*all[1]), (std::vector<int>{4, 5, 6, 7}));
    // Box of loop 0.
    EXPECT_TRUE(f.Box().valid);
    EXPECT_EQ(f.Box().max.x, 4.0);
    EXPECT_EQ(f.Box().min.y, 0.0);
}

TEST(FSurf, SegmentConstructorClonesAndCloses) {
    SquareSet set;
    Container<Seg> outline;
    LineLoop(outline, set.pts, {0, 1, 2, 3});
    FSurf f(set.pts, outline);
    ASSERT_EQ(f.IhCount(), 1);
    EXPECT_EQ(f.EdgCount(0), 4);
    EXPECT_NE(f[0][0], outline[0]); // copies, not the given segments
    EXPECT_TRUE(f.loops[0]->IsIhClosedLocked());
    EXPECT_TRUE(f.Box().valid);
    // The three attributes stay at -1 until SetElemSketchMat or a copy from another face gives
    // them values.
    EXPECT_EQ(f.elemI, -1);
    EXPECT_EQ(f.sketchColor, -1);
    EXPECT_EQ(f.matI, -1);
    Container<Seg> hole;
    LineLoop(hole, set.pts, {4, 5, 6, 7});
    f.AddHole(hole, 2);
    EXPECT_EQ(f.IhCount(), 2);
    EXPECT_FALSE(f.loops[1]->IsIhClosedLocked()); // left to the next refresh
    f.RefreshNoPnt(set.pts);
    EXPECT_TRUE(f.loops[1]->IsIhClosedLocked());
    ExpectChained(f);
}

TEST(FSurf, ClonesAndCopy) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
    f.SetElemSketchMat(3, 4, 5);
    std::unique_ptr<Surf> c(f.Clone(set.pts));
    ASSERT_TRUE(c->IsFSurf());
    EXPECT_EQ(c->elemI, 3);
    EXPECT_EQ(c->sketchColor, 4);
    EXPECT_EQ(c->matI, 5);
    EXPECT_TRUE(c->IsEqual(f));
    // Segment 2 of the hole 4, 5, 6, 7 starts at its third point, so a clone in the same store
    // keeps the index 6.
    EXPECT_EQ((*c)[1][2]->Pnt(0), 6);

    int const before = set.pts.Length();
    std::unique_ptr<Surf> d(f.CloneNoPnt(set.pts));
    // An index of -1 marks a control point that is not stored yet; the refresh below stores it and
    // fills in the index.
    EXPECT_EQ((*d)[0][0]->Pnt(0), -1);
    d->RefreshNoPnt(set.pts);
    // One new stored point per corner: joints are shared, not doubled.
    EXPECT_EQ(set.pts.Length(), before + 8);
    ExpectChained(static_cast<FSurf const&>(*d));
    EXPECT_EQ(set.pts.m_pnts[(*d)[0][1]->Pnt(0)].m_pos.x, 4.0);

    // Copy appends the other face's loops after the existing ones.
    FSurf e(set.pts);
    DynamicArray<int> tri = Arr({0, 1, 2});
    e.AllocPolygon(tri);
    // The triangle stays loop 0 and the two copied loops follow it, giving 3 loops. The material
    // index is taken over from the source too.
    e.Copy(f, false);
    EXPECT_EQ(e.IhCount(), 3);
    EXPECT_EQ(e.EdgCount(0), 3);
    EXPECT_EQ(e.matI, 5);
    // Another kind is not taken.
    FSurf g(set.pts);
    NSurf grid(set.pts);
    // Copying from a grid surface leaves the flat face without loops, and a face without loops is
    // not valid.
    g.Copy(grid, false);
    EXPECT_EQ(g.IhCount(), 0);
    EXPECT_FALSE(g.IsValid());
}

TEST(FSurf, NormalFrameCentreAndAlign) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
    V3 n;
    ASSERT_TRUE(f.CalcNorm(n));
    EXPECT_NEAR(n.z, 1.0, 1e-12);
    CSys<double> cs;
    ASSERT_TRUE(f.CalcCSys(cs));
    V3 c;
    // The outline and the hole are both centred on (2, 2), so this value does not show whether the
    // hole takes part in the centre.
    ASSERT_TRUE(f._CalcCenter(c));
    EXPECT_NEAR(c.x, 2.0, 1e-12);
    EXPECT_NEAR(c.y, 2.0, 1e-12);
    EXPECT_NEAR(c.z, 0.0, 1e-12);
    f.AlignSurf(V3(0, 0, 1));
    ASSERT_TRUE(f.CalcNorm(n));
    EXPECT_NEAR(n.z, 1.0, 1e-12);
    // The direction need be neither of unit length nor along the normal; it only picks the side.
    // Its dot product with (0, 0, 1) is -1, so the face is flipped and its normal becomes -z, not
    // the given direction.
    f.AlignSurf(V3(0.1, 0, -1));
    ASSERT_TRUE(f.CalcNorm(n));
    EXPECT_NEAR(n.z, -1.0, 1e-12);
    EXPECT_GT(LoopArea(f, 0), 0.0 - 100.0); // still a loop
    EXPECT_LT(LoopArea(f, 0), 0.0);         // the outline now runs clockwise in XY
    f.FlipSurf();
    EXPECT_GT(LoopArea(f, 0), 0.0);
}

TEST(FSurf, AlignWithoutNormalDoesNothing) {
    Points<double> pts;
    AddPts(pts, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    FSurf f(pts);
    // Three points on one line span no plane, so there is no normal to align and the point order
    // must come out unchanged.
    DynamicArray<int> a = Arr({0, 1, 2});
    f.AllocPolygon(a);
    V3 n;
    EXPECT_FALSE(f.CalcNorm(n));
    DynamicArray<int> before;
    f.ExportPnt(before, 0);
    f.AlignSurf(V3(0, 0, 1));
    DynamicArray<int> after;
    f.ExportPnt(after, 0);
    EXPECT_EQ(Vec(before), Vec(after));
    bool del = false;
    // The return value and the flag are both true here: the face has no usable normal and the
    // caller is told to delete it.
    EXPECT_TRUE(f.FixDegeneratedNorm(del));
    EXPECT_TRUE(del);
}

TEST(FSurf, FixDegeneratedNormOnAGoodFace) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    // The flag starts as true so that the check below proves the call clears it for a good face.
    bool del = true;
    EXPECT_FALSE(f.FixDegeneratedNorm(del));
    EXPECT_FALSE(del);
}

TEST(FSurf, EdgePointsTangentsAndPerpendiculars) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    // Loop 0, edge 0, a quarter of the way along: the edge runs from (0, 0) to (4, 0), so the
    // point is at x = 4 * 0.25 = 1.
    IhEdgT<double> at{0, 0, 0.25};
    V3 p;
    ASSERT_TRUE(f.CalcEdgPnt(p, at));
    EXPECT_NEAR(p.x, 1.0, 1e-12);
    EXPECT_NEAR(p.y, 0.0, 1e-12);
    BRay<double> t;
    ASSERT_TRUE(f.CalcEdgTan(t, at));
    EXPECT_NEAR(t.direction.x, 1.0, 1e-12);
    V3 en;
    ASSERT_TRUE(f.CalcEdgNorm(en, at));
    EXPECT_NEAR(en.z, 1.0, 1e-12);
    // Normal (0,0,1) x tangent (1,0,0) = (0,1,0) for anticlockwise; clockwise negates.
    BRay<double> r;
    ASSERT_TRUE(f.CalcEdgPerpOut(r, e_CwAcw(1), at));
    EXPECT_NEAR(r.direction.y, 1.0, 1e-12);
    EXPECT_NEAR(r.origin.x, 1.0, 1e-12);
    ASSERT_TRUE(f.CalcEdgPerpOut(r, e_CwAcw(0), at));
    EXPECT_NEAR(r.direction.y, -1.0, 1e-12);
    // The loop has only edges 0 to 3. An address without an edge makes these calls return false,
    // so callers must test the result before they use the output.
    IhEdgT<double> bad{0, 9, 0.5};
    EXPECT_FALSE(f.CalcEdgPnt(p, bad));
    EXPECT_FALSE(f.CalcEdgTan(t, bad));
    EXPECT_FALSE(f.CalcEdgPerpOut(r, e_CwAcw(1), bad));
}

TEST(FSurf, Picks) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
    ESurPick<double> onEdge(0, 1, 2, -1, 0.5); // hole, segment 6 -> 7: (3,3) -> (3,1)
    V3 p;
    ASSERT_TRUE(f.CalcPnt(p, onEdge));
    EXPECT_NEAR(p.x, 3.0, 1e-12);
    EXPECT_NEAR(p.y, 2.0, 1e-12);
    BRay<double> r;
    ASSERT_TRUE(f.CalcPntNorm(r, onEdge));
    EXPECT_NEAR(r.direction.z, 1.0, 1e-12);
    // This pick has -1 as its control-point position and only a parameter, so it gives a point on
    // the edge but no stored index, and its weight is reported as -1.
    EXPECT_EQ(f.PickPnt(onEdge), -1); // no control-point position
    EXPECT_EQ(f.PickPntWght(onEdge), -1.0);

    // The opposite kind of pick: position 1 on the segment 6 -> 7 names stored point 7, but
    // without a parameter no point on the edge can be calculated.
    ESurPick<double> cp(0, 1, 2, 1, c_pick_unset<double>);
    EXPECT_FALSE(f.CalcPnt(p, cp));
    EXPECT_FALSE(f.CalcPntNorm(r, cp));
    EXPECT_EQ(f.PickPnt(cp), 7);
    EXPECT_EQ(f.PickPntWght(cp), 1.0);
    // A line has control points 0 and 1 only, so position 5 gives -1 even though the parameter is
    // valid.
    ESurPick<double> outOfRange(0, 1, 2, 5, 0.5);
    EXPECT_EQ(f.PickPnt(outOfRange), -1);
    ESurPick<double> noLoop(0, 7, 0, 0, 0.5);
    EXPECT_FALSE(f.CalcPnt(p, noLoop));
    EXPECT_EQ(f.PickPnt(noLoop), -1);

    // A pick inside the face carries its own position, which comes back unchanged as the origin of
    // the normal ray. CalcPnt does not take this kind of pick.
    FSurPick<double> foot(0, V3(2, 0.5, 0));
    ASSERT_TRUE(f.CalcPntNorm(r, foot));
    EXPECT_EQ(r.origin.x, 2.0);
    EXPECT_EQ(r.origin.y, 0.5);
    EXPECT_FALSE(f.CalcPnt(p, foot));

    ESurPick<double> out;
    EXPECT_FALSE(f.CalculateOppositeEdgPick(out, onEdge));
}

TEST(FSurf, InsideTest) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
    // The first and last points lie between the outline and the hole, the second lies in the hole
    // and the third beyond the side x = 4. At (3.5, 2) the hole ends at x = 3, so the point is
    // inside.
    struct Case {
        V3 p;
        bool in;
    } const cases[] = {
        {{0.5, 0.5, 0}, true}, {{2, 2, 0}, false}, {{5, 2, 0}, false}, {{3.5, 2, 0}, true}};
    for (auto const& c : cases)
        EXPECT_EQ(f.IsPntInsideFSurf(c.p, static_cast<e_PAxis>(2), 1e-9), c.in)
            << c.p.x << "," << c.p.y;
}

TEST(FSurf, ExportEdgesAndControlPoints) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 5, 6, 7}});
    Container<Seg> edges;
    f.ExportEdges(edges, false);
    ASSERT_EQ(edges.Length(), 8);
    // Edges come out loop by loop: entries 0 to 3 are the outline and 4 to 7 the hole, whose last
    // edge runs from 7 back to 4.
    EXPECT_EQ(edges[4]->Pnt(0), 4);
    EXPECT_EQ(edges[7]->Pnt(1), 4);
    VectorArray<Vec3<double>, double> cp;
    f.ExportCP(cp);
    EXPECT_EQ(cp.Length(), 8); // each loop closed: every corner once
    EXPECT_EQ(cp[5].y, 3.0);
    for (int ih = 0; ih < 2; ++ih)
        for (int e = 0; e < 4; ++e) {
            EXPECT_TRUE(f.IsEdgAlloc(e));
            EXPECT_TRUE(f.IsEdgOuterNotSing(ih, e));
        }
    // The outline has no edge 4, and a missing edge counts as singular.
    EXPECT_TRUE(f.IsEdgSingular(0, 4));
    EXPECT_FALSE(f.IsNaN());
}

TEST(FSurf, MoveChangesCachedPositionsOnly) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    f.Move(V3(0, 0, 2));
    V3 p;
    f[0][0]->CalcCp(p, 0);
    EXPECT_EQ(p.z, 2.0);
    // Segments keep their own copies of the positions. Move shifts these and the box but not the
    // store, so the next RefreshP, which reads the store again, undoes it.
    EXPECT_EQ(set.pts.m_pnts[0].m_pos.z, 0.0);
    EXPECT_EQ(f.Box().min.z, 2.0);
    f.RefreshP();
    f[0][0]->CalcCp(p, 0);
    EXPECT_EQ(p.z, 0.0);
}

TEST(FSurf, RemapPointIndexesThroughTags) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    for (int i = 0; i < 4; ++i) set.pts.m_pnts[i].m_tag = 10 + i;
    f.PntAddLegacy(0);
    // Each index is replaced by the tag of the point it names, so 2 becomes 12. The store has only
    // 8 points, so until the shift by -10 below the new indexes must not be used to look up
    // positions.
    f.RemapElmPntToPnt(set.pts);
    DynamicArray<int> idx;
    f.ExportPnt(idx, 0);
    EXPECT_EQ(Vec(idx), (std::vector<int>{10, 11, 12, 13}));
    f.PntAddLegacy(-10);
    idx.Reset();
    f.ExportPnt(idx, 0);
    EXPECT_EQ(Vec(idx), (std::vector<int>{0, 1, 2, 3}));
}

TEST(FSurf, RefineEdgeReplacesByEndsInEitherOrder) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    int const m = AddPts(set.pts, {{2, -1, 0}});
    DynamicArray<Vec3<double>> pos;
    pos.Add(V3(4, 0, 0), 3);
    pos.Add(V3(2, -1, 0), 3);
    pos.Add(V3(0, 0, 0), 3);
    BSplineSegment<double> bent(pos, e_p2, false);
    // The curve was made from bare positions. These calls tie its control points to the stored
    // indexes 1, m and 0, and the ends are matched through them.
    bent.PM(0).ChangeCpPnt(V3(4, 0, 0), 1);
    bent.PM(1).ChangeCpPnt(V3(2, -1, 0), m);
    bent.PM(2).ChangeCpPnt(V3(0, 0, 0), 0);
    // Edge 0 runs 0 -> 1; the segment runs 1 -> 0: a reversed copy replaces it.
    EXPECT_EQ(f.RefineEdge(set.pts, bent, IhPntI{0, 0}), -1);
    // The call gives -1 both here, where the edge is replaced, and below, where nothing changes,
    // so the edge itself has to be looked at to tell the two apart.
    ASSERT_EQ(f[0][0]->Count(), 3);
    EXPECT_EQ(f[0][0]->Pnt(0), 0);
    EXPECT_EQ(f[0][0]->Pnt(1), m);
    EXPECT_EQ(f[0][0]->Pnt(2), 1);
    // Ends that do not match, or no address: nothing changes.
    EXPECT_EQ(f.RefineEdge(set.pts, bent, IhPntI{0, 1}), -1);
    // Edge 1 runs 1 -> 2 and the curve joins 1 and 0. One common end is not enough, so the
    // straight line with its two control points stays.
    EXPECT_EQ(f[0][1]->Count(), 2);
    EXPECT_EQ(f.RefineEdge(set.pts, bent, IhPntI{-1, 0}), -1);
    EXPECT_EQ(f.RefineEdge(set.pts, bent, IhPntI{0, -1}), -1);
    EXPECT_EQ(f.RefineEdge(set.pts, bent, IhPntI{3, 0}), -1);
}

TEST(FSurf, FixSingularDropsACollapsedHole) {
    SquareSet set;
    // The hole names point 4 three times, so each of its segments starts and ends at the same
    // point and nothing of the loop remains.
    FSurf& f = set.Face({{0, 1, 2, 3}, {4, 4, 4}});
    bool del = true;
    // The return value tells that something was removed, while the flag tells whether the whole
    // face must go. Losing a hole sets only the first.
    EXPECT_TRUE(f.FixSingular(del));
    EXPECT_FALSE(del);
    EXPECT_EQ(f.IhCount(), 1);
    EXPECT_EQ(f.EdgCount(0), 4);
    // Nothing more to remove.
    EXPECT_FALSE(f.FixSingular(del));
    EXPECT_FALSE(del);
}

TEST(FSurf, FixSingularOfACollapsedOutline) {
    SquareSet set;
    // The outline joins point 5 to itself, while the hole is sound. A hole cannot stand without
    // its outline, so the whole face is reported for deletion.
    FSurf& f = set.Face({{5, 5}, {4, 5, 6, 7}});
    bool del = false;
    EXPECT_TRUE(f.FixSingular(del));
    EXPECT_TRUE(del);
    EXPECT_EQ(f.loops.Length(), 2); // not compacted: the caller deletes the face
    // The removed outline leaves a null slot, so the loops of a face reported for deletion must
    // not be used without a check.
    EXPECT_EQ(f.loops[0], nullptr);
    FSurf empty(set.pts);
    // A face without loops has nothing to remove, so the result is false. The flag enters this
    // call as true and must not be cleared.
    EXPECT_FALSE(empty.FixSingular(del));
    EXPECT_TRUE(del);
}

TEST(FSurf, MergeOntoListedPointsIsStrict) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    int const near = AddPts(set.pts, {{4.25, 0.0, 0.0}});
    int const exact = AddPts(set.pts, {{0.0, 4.5, 0.0}});
    BBox<double> box;
    box.Set2Pnt(V3(-1, -1, -1), V3(5, 5, 1));
    // Point `exact` is exactly 0.5 away from point 3 on one axis: with tol 0.5 it does not
    // merge.
    EXPECT_FALSE(f.MergeSurfPointsBB(box, Arr({exact}), 0.5));
    // The point near is 0.25 from corner 1, below the tolerance, so the face takes its index. The
    // point exact, at 0.5 from corner 3, again stays out, so only one index changes.
    EXPECT_TRUE(f.MergeSurfPointsBB(box, Arr({near, exact}), 0.5));
    DynamicArray<int> idx;
    f.ExportPnt(idx, 0);
    EXPECT_EQ(Vec(idx), (std::vector<int>{0, near, 2, 3}));
    // Two segments meet at the merged corner, and both must take the new index or the loop would
    // come apart there.
    ExpectChained(f);
    // Boxes apart: nothing.
    BBox<double> far;
    far.Set2Pnt(V3(10, 10, 0), V3(11, 11, 0));
    // The listed point is 0.5 from corner 3 and the tolerance is 1.0, so distance alone would
    // allow the merge. The separate boxes are what prevents it.
    EXPECT_FALSE(f.MergeSurfPointsBB(far, Arr({exact}), 1.0));
}

TEST(FSurf, MergeOntoAnotherFaceAndSelf) {
    SquareSet set;
    int const b = AddPts(set.pts, {{4, 0, 1e-9}, {8, 0, 0}, {8, 4, 0}, {4, 4, 1e-9}});
    FSurf& left = set.Face({{0, 1, 2, 3}});
    FSurf& right = set.Face({{b, b + 1, b + 2, b + 3}});
    // The face that is called changes and takes the other's indexes: corners b and b + 3 lie 1e-9
    // above points 1 and 2, so those two are replaced.
    EXPECT_TRUE(right.MergeSurfPointsBB(left, 1e-6));
    DynamicArray<int> idx;
    right.ExportPnt(idx, 0);
    EXPECT_EQ(Vec(idx), (std::vector<int>{1, b + 1, b + 2, 2}));
    // The common corners now have the same indexes, and a pair that is already joined does not
    // count as a merge.
    EXPECT_FALSE(right.MergeSurfPointsBB(left, 1e-6)); // nothing left to merge

    // Self: a hole point coincident with the outline takes the outline's point.
    int const dup = AddPts(set.pts, {{1, 1, 0}});
    // The point dup has the position of point 4, which comes first in loop 0. The earlier index is
    // kept, so the second loop takes 4.
    FSurf& g = set.Face({{4, 5, 6, 7}, {dup, 0, 1}});
    EXPECT_TRUE(g.MergeSurfPoints(1e-6));
    DynamicArray<int> h;
    g.ExportPnt(h, 1);
    EXPECT_EQ(h[0], 4);
    EXPECT_FALSE(g.MergeSurfPoints(1e-6));
}

TEST(FSurf, MergeEdgAndChangeWeight) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    LineSegment<double> other(set.pts, 4, 5);
    SIEO at;
    at.m_ih = 0;
    at.m_edg = 2;
    // Unlike RefineEdge, this does not require matching ends: edge 2 ran 2 -> 3 and now runs 4 ->
    // 5, so the loop is no longer chained at its neighbours.
    f.MergeEdg(other, at);
    EXPECT_EQ(f[0][2]->Pnt(0), 4);
    EXPECT_EQ(f[0][2]->Pnt(1), 5);
    SIEO bad;
    f.MergeEdg(other, bad); // no such edge: nothing happens
    ESurPick<double> pick(0, 0, 9, 0, 0.5);
    f.ChangeWeight(pick, 2.0); // no such edge: nothing happens
    EXPECT_EQ(f[0][0]->Weight(0), 1.0);
}

TEST(FSurf, BubblesFollowTheAxis) {
    SquareSet set;
    FSurf& f = set.Face({{0, 1, 2, 3}});
    e_PAxis const ax = static_cast<e_PAxis>(2);
    BBubble<double> const& b = f.BubbleDEFER(ax);
    EXPECT_EQ(b.axis, ax);
    // The plain accessor must return the very object that the deferred call made for this axis,
    // not a second one.
    EXPECT_EQ(&f.Bubble(ax), &b);
    f[0][1]->RefreshBox();
    BBubble<double> const& e = f.BubbleDEFER(0, 1, ax);
    EXPECT_EQ(e.axis, ax);
    EXPECT_EQ(&f.BubbleDEFER(0, 7, ax), &f.Bubble(ax)); // unknown edge: the face's bubble
}

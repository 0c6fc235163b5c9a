// The grid surface polygon: copies, welding, equality, refinement, picks and evaluation.

#include "NSurfKit.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/HashContainer.h"
#include "base/VectorArray.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/SurPick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using nsk::AddGridPoints;
using nsk::Ids;
using nsk::MakeNSurf;
using nsk::PntIds;
using Up = std::unique_ptr<NSurf>;

constexpr double c_eps = 1e-9;

// The tolerance applies to each axis by itself, not to the distance. A NaN coordinate fails the
// check.
void NSurfExpectNear(Vec3<double> const& a, Vec3<double> const& b, double tol = c_eps) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Names a grid cell and leaves the foot parameters at their defaults, so evaluation by parameter
// refuses such a pick.
GSurPick<double> CpPick(int u, int v) {
    GSurPick<double> p;
    p.m_item = 0;
    p.m_ih = 0;
    p.m_cpU = u;
    p.m_cpV = v;
    return p;
}

// The counterpart of CpPick: u and v are surface parameters, not cell indices, and the cell fields
// keep their defaults.
GSurPick<double> FootPick(double u, double v) {
    GSurPick<double> p;
    p.m_item = 0;
    p.m_ih = 0;
    p.m_footU = u;
    p.m_footV = v;
    return p;
}

// A bumped 4 x 3 grid: z = 0.3 u v - 0.1 v^2 at (u, v) (x = u, y = v).
DynamicGrid<int> Bumped(Points<double>& store, int nU = 4, int nV = 3) {
    // The product term twists the grid, so a mix-up of U and V changes the shape. Cell [3][2], for
    // example, has z = 1.8 - 0.4 = 1.4.
    return AddGridPoints(store, nU, nV, 0.0, 0.0, 1.0, 1.0,
                         [](int u, int v) { return 0.3 * u * v - 0.1 * v * v; });
}

// An empty surface still reports one boundary with four edges. These counts describe the kind of
// surface and do not prove that a grid or segments exist.
TEST(NSurf, ConstructionAndAttributes) {
    Points<double> store;
    NSurf empty(store);
    EXPECT_TRUE(empty.IsValid());
    EXPECT_TRUE(empty.IsNSurf());
    EXPECT_FALSE(empty.IsFSurf());
    EXPECT_EQ(empty.elemI, -1);
    EXPECT_EQ(empty.sketchColor, -1);
    EXPECT_EQ(empty.matI, -1);
    EXPECT_EQ(&empty.Points(), &store);
    EXPECT_EQ(empty.IhCount(), 1);
    EXPECT_EQ(empty.EdgCount(0), 4);
    EXPECT_EQ(empty.EdgCount(1), 0);
    EXPECT_EQ(empty.CalcEdgCount(), 4);
    EXPECT_EQ(empty.CalcOrient(0), e_CwAcw(1));
    // Operations on an empty grid fail cleanly.
    empty.ReAllocEdgSeg();
    // Allocating edges without a grid leaves the list empty, although EdgCount(0) says 4. Code
    // that indexes the segments has to check the length first.
    EXPECT_EQ(empty[0].Length(), 0);
    DynamicArray<int> pnts;
    empty.ExportPnt(pnts, 0);
    EXPECT_EQ(pnts.Length(), 0);
    EXPECT_EQ(empty.PickPnt(CpPick(0, 0)), -1);
    EXPECT_EQ(empty.RefineEdge(store,
                               NurbsSegment<double>(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0)),
                               IhPntI{0, 0}),
              -1);
    bool del = false;
    // The flag starts as false, so the true below must come from the call: a surface with no grid
    // is reported for deletion.
    EXPECT_TRUE(empty.FixSingular(del));
    EXPECT_TRUE(del);
}

TEST(NSurf, ClonesKeepOrDetachPointsAndCopyAttributes) {
    Points<double> store;
    Up s(MakeNSurf(store, AddGridPoints(store, 3, 2)));
    // Three different values, so that a copy which swaps two attributes is noticed.
    s->SetElemSketchMat(4, 2, 9);
    Up c(static_cast<NSurf*>(s->Clone(store)));
    EXPECT_EQ(PntIds(*c), PntIds(*s));
    EXPECT_EQ(c->elemI, 4);
    EXPECT_EQ(c->sketchColor, 2);
    EXPECT_EQ(c->matI, 9);
    EXPECT_TRUE(c->IsEqual(*s));

    Points<double> other;
    // The clone is bound to the other store, where the old indices would mean nothing, so each
    // cell is detached with -1. The geometry stays in the control points themselves.
    Up d(static_cast<NSurf*>(s->CloneNoPnt(other)));
    EXPECT_EQ(&d->Points(), &other);
    for (auto const& row : PntIds(*d))
        for (int p : row) EXPECT_EQ(p, -1);
    EXPECT_EQ(d->matI, 9);
    // Gives the detached cells points in the new store, one for each of the 3 x 2 cells, hence the
    // length of 6.
    d->RefreshNoPnt(other);
    EXPECT_EQ(other.Length(), 6);
    // The new points sit at the control positions.
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 2; ++v) {
            int const p = d->Nurbs().m_cp_grid[u][v].m_pnt;
            ASSERT_GE(p, 0);
            NSurfExpectNear(other.m_pnts[p].m_pos, Vec3<double>(u, v, 0));
        }

    // Copy takes the geometry and the attributes, detached when asked.
    NSurf e(store);
    // The detach flag alone decides this: e uses the same store as s, and its indices still become
    // -1.
    e.Copy(*s, true);
    EXPECT_EQ(e.Nurbs().CountU(), 3);
    EXPECT_EQ(e.Nurbs().m_cp_grid[1][1].m_pnt, -1);
    EXPECT_EQ(e.elemI, 4);
    NSurf f(store);
    f.Copy(*s, false);
    EXPECT_EQ(PntIds(f), PntIds(*s));
    // The flag asks for detaching, which would set the indices to -1. That they survive shows that
    // self-copy takes precedence over the flag.
    f.Copy(f, true); // a copy of itself changes nothing
    EXPECT_EQ(PntIds(f), PntIds(*s));
}

TEST(NSurf, EdgesAndBoundaryPointsSkipPolesAndSeams) {
    Points<double> store;
    DynamicGrid<int> ids = AddGridPoints(store, 3, 3);
    Up s(MakeNSurf(store, ids));
    ASSERT_EQ((*s)[0].Length(), 4);
    for (int e = 0; e < 4; ++e) {
        EXPECT_TRUE(s->IsEdgAlloc(e));
        EXPECT_TRUE(s->IsEdgOuterNotSing(0, e));
        EXPECT_FALSE(s->IsEdgSingular(0, e));
    }
    EXPECT_FALSE(s->IsEdgAlloc(4));
    // An unknown boundary or edge index gets the answer false, so callers may ask without checking
    // the range first.
    EXPECT_FALSE(s->IsEdgOuterNotSing(1, 0));
    EXPECT_FALSE(s->IsEdgOuterNotSing(0, 4));
    DynamicArray<int> pnts;
    s->ExportPnt(pnts, 0);
    // Each side leaves its last cell to the next side, so a corner appears once. A 3 x 3 grid
    // gives 8 points, and the centre cell is not among them.
    int const loop[] = {ids[0][0], ids[1][0], ids[2][0], ids[2][1],
                        ids[2][2], ids[1][2], ids[0][2], ids[0][1]};
    ASSERT_EQ(pnts.Length(), 8);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(pnts[k], loop[k]);
    pnts.Reset();
    s->ExportPnt(pnts, 1);
    EXPECT_EQ(pnts.Length(), 0);

    // Edge 2 collapsed into a pole: it is neither exported nor listed.
    Points<double> s2;
    DynamicGrid<int> pole = AddGridPoints(s2, 3, 3);
    // All three cells of column 2 now share one stored point, which gives side 2 no length.
    for (int u = 0; u < 3; ++u) pole[u][2] = pole[0][2];
    Up p(MakeNSurf(s2, pole));
    EXPECT_TRUE(p->IsEdgSingular(0, 2));
    EXPECT_FALSE(p->IsEdgOuterNotSing(0, 2));
    pnts.Reset();
    p->ExportPnt(pnts, 0);
    // Side 2 contributes nothing, so the 8 points drop to 6: the pole comes in once, as the first
    // point of side 3.
    int const loop2[] = {pole[0][0], pole[1][0], pole[2][0], pole[2][1], pole[0][2], pole[0][1]};
    ASSERT_EQ(pnts.Length(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(pnts[k], loop2[k]);
}

// Welding within one surface, onto another surface, a point list, a segment and a NURBS surface.
TEST(NSurf, WeldingRepointsCoincidentControlPoints) {
    Points<double> store;
    DynamicGrid<int> ids = AddGridPoints(store, 2, 2);
    // The point lies about 0.87e-4 from [0][0], inside the tolerance of 1e-4 but not equal to it,
    // so the weld must compare positions and not indices.
    ids[1][1] = store.AddPoint(Vec3<double>(0.5e-4, 0.5e-4, 0.5e-4), 4);
    Up s(MakeNSurf(store, ids));
    EXPECT_TRUE(s->MergeSurfPoints(1e-4));
    // The later cell takes over the index of the earlier one.
    EXPECT_EQ(s->Nurbs().m_cp_grid[1][1].m_pnt, ids[0][0]);
    // The result says whether an index changed. Once welded, the same call finds nothing left to
    // do and answers false.
    EXPECT_FALSE(s->MergeSurfPoints(1e-4));

    Points<double> st;
    DynamicGrid<int> a = AddGridPoints(st, 2, 2);
    // Starts at x = 1, so row 0 of b lies on row 1 of a, with stored points of its own. These are
    // the two pairs that can weld.
    DynamicGrid<int> b = AddGridPoints(st, 2, 2, 1.0, 0.0);
    DynamicGrid<int> far = AddGridPoints(st, 2, 2, 10.0, 0.0);
    Up sa(MakeNSurf(st, a));
    Up sb(MakeNSurf(st, b));
    Up sf(MakeNSurf(st, far));
    EXPECT_FALSE(sb->MergeSurfPointsBB(*sf, 1e-6)); // boxes apart
    EXPECT_TRUE(sb->MergeSurfPointsBB(*sa, 1e-6));
    EXPECT_EQ(sb->Nurbs().m_cp_grid[0][0].m_pnt, a[1][0]);
    EXPECT_EQ(sb->Nurbs().m_cp_grid[0][1].m_pnt, a[1][1]);
    EXPECT_EQ(sa->Nurbs().m_cp_grid[1][0].m_pnt, a[1][0]); // the other stays
    EXPECT_FALSE(sb->MergeSurfPointsBB(*sa, 1e-6));

    // Built again from the untouched index grid b, as sb already carries the welded indices.
    Up sc(MakeNSurf(st, b));
    DynamicArray<int> list;
    // With one point in the list, only the cell [0][1] has a partner.
    list.Add(a[1][1], 1);
    // The list does hold a matching point, but the box passed with it is far away, and that alone
    // rules the weld out.
    EXPECT_FALSE(sc->MergeSurfPointsBB(sf->Box(), list, 1e-6));
    EXPECT_TRUE(sc->MergeSurfPointsBB(sa->Box(), list, 1e-6));
    EXPECT_EQ(sc->Nurbs().m_cp_grid[0][1].m_pnt, a[1][1]);

    Up sd(MakeNSurf(st, b));
    // The segment runs along the shared side, from (1, 0) to (1, 1), and its end points are the
    // ones to weld to.
    NurbsSegment<double> seg(st, a[1][0], a[1][1]);
    EXPECT_TRUE(sd->MergeSurfPointsBB(seg, 1e-6));
    EXPECT_EQ(sd->Nurbs().m_cp_grid[0][0].m_pnt, a[1][0]);

    Up se(MakeNSurf(st, b));
    EXPECT_TRUE(se->MergeSurfPointsBB(sa->Nurbs(), 1e-6));
    EXPECT_EQ(se->Nurbs().m_cp_grid[0][1].m_pnt, a[1][1]);
    // Against its own NURBS surface each cell already has the index it would be given, so no
    // change is reported.
    EXPECT_FALSE(se->MergeSurfPointsBB(se->Nurbs(), 1e-6));
}

// A grid read from each corner of the same grid is the same surface; a mirrored one is not.
TEST(NSurf, IsEqualUpToACornerRotation) {
    Points<double> store;
    DynamicGrid<int> a = AddGridPoints(store, 4, 3);
    Up s(MakeNSurf(store, a));
    EXPECT_TRUE(s->IsEqual(*s));
    for (int c = 0; c < 4; ++c) {
        // Read from corner c: side c becomes the first side, walked from corner c.
        int const oU = (c % 2 == 0) ? 4 : 3;
        // A quarter turn swaps the sizes: from corners 1 and 3 the 4 x 3 grid reads as 3 x 4.
        int const oV = (c % 2 == 0) ? 3 : 4;
        std::vector<std::vector<int>> rows(oU, std::vector<int>(oV));
        for (int i = 0; i < oU; ++i)
            for (int j = 0; j < oV; ++j) {
                // i runs along side c and j steps inward from it. For c = 1, (0, 0) is [3][0], (1,
                // 0) is [3][1] and (0, 1) is [2][0].
                Vec2<int> const g = GridAcwEdgUV(4, 3, static_cast<e_AcwEdg4>(c), i, j);
                rows[i][j] = a[g.x][g.y];
            }
        Up r(MakeNSurf(store, Ids(rows)));
        EXPECT_TRUE(s->IsEqual(*r)) << "read from corner " << c;
        // Asked both ways round, since the answer must not depend on which surface does the
        // comparing.
        EXPECT_TRUE(r->IsEqual(*s)) << "read from corner " << c;
    }
    // Mirrored: transposed, or rows in reverse order.
    std::vector<std::vector<int>> t(3, std::vector<int>(4));
    std::vector<std::vector<int>> m(4, std::vector<int>(3));
    for (int u = 0; u < 4; ++u)
        for (int v = 0; v < 3; ++v) {
            // Both arrays hold the same points as a, but each reverses the sense of rotation, and
            // no choice of start corner can undo that.
            t[v][u] = a[u][v];
            m[3 - u][v] = a[u][v];
        }
    Up st(MakeNSurf(store, Ids(t)));
    Up sm(MakeNSurf(store, Ids(m)));
    EXPECT_FALSE(s->IsEqual(*st));
    EXPECT_FALSE(s->IsEqual(*sm));
    // One inner point different.
    DynamicGrid<int> b = a;
    // The new point has the position of the old one, (1, 1, 0), but another index. Equality
    // therefore goes by stored indices, not by coordinates.
    b[1][1] = store.AddPoint(Vec3<double>(1, 1, 0), 1);
    Up sb(MakeNSurf(store, b));
    EXPECT_FALSE(s->IsEqual(*sb));
    // Another size.
    Up sz(MakeNSurf(store, AddGridPoints(store, 3, 3)));
    EXPECT_FALSE(s->IsEqual(*sz));
}

// Corners that repeat (a pole) still let the right rotation be found.
TEST(NSurf, IsEqualWithRepeatedCorners) {
    Points<double> store;
    DynamicGrid<int> a = AddGridPoints(store, 3, 3);
    // Corners 0 and 1 can no longer be told apart by their point.
    for (int u = 0; u < 3; ++u) a[u][0] = a[0][0]; // edge 0 collapsed: corners 0 and 1 alike
    Up s(MakeNSurf(store, a));
    // Read from corner 1 (its corner 0 carries the same point as corner 1).
    std::vector<std::vector<int>> rows(3, std::vector<int>(3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            Vec2<int> const g = GridAcwEdgUV(3, 3, e_AcwEdgRight, i, j);
            rows[i][j] = a[g.x][g.y];
        }
    Up r(MakeNSurf(store, Ids(rows)));
    // A search that settled for the first matching corner could pick the wrong rotation and answer
    // false. The other candidates have to be tried as well.
    EXPECT_TRUE(s->IsEqual(*r));
}

TEST(NSurf, RefineEdgeReplacesTheGridLineAndKeepsTheShape) {
    Points<double> store;
    DynamicGrid<int> ids = Bumped(store);
    Up s(MakeNSurf(store, ids));
    // Samples of the shape, taken now because RefineEdge replaces the grid they are computed from.
    Vec3<double> before[5][5];
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) s->Nurbs().CalcPnt(before[i][j], i / 4.0, j / 4.0);

    // Edge 2 (column j = 2) with one more knot; its segment runs from [3][2] to [0][2],
    // opposite to the grid line, so the copy is reversed first. A knot at 0.3 on the edge
    // is 0.7 on the surface.
    BaseSegment<double> const* edge = (*s)[0][2];
    ASSERT_NE(edge, nullptr);
    DynamicArray<double> knots;
    knots.Add(0.3, 1);
    std::unique_ptr<BaseSegment<double>> refined(edge->CloneInsertKnot(knots));
    ASSERT_NE(refined, nullptr);
    // One inserted knot adds one control point: 4 become 5.
    ASSERT_EQ(refined->Count(), 5);
    int const storeBefore = store.Length();
    // The result names the refined direction: 0 for U, along which edges 0 and 2 run, and 1 for V.
    // Failure is -1.
    EXPECT_EQ(s->RefineEdge(store, *refined, IhPntI{0, 2}), 0);
    NurbsSurface<double> const& r = s->Nurbs();
    // The knot goes into the whole surface and not just the edge, so each column grows from 4 to 5
    // cells while the V count stays at 3.
    ASSERT_EQ(r.CountU(), 5);
    ASSERT_EQ(r.CountV(), 3);
    // The column holds the refined copy's points (reversed), and every cell has a stored point.
    for (int k = 0; k < 5; ++k) {
        int const p = r.m_cp_grid[k][2].m_pnt;
        ASSERT_GE(p, 0);
        Vec3<double> q;
        // The segment runs against the column, so cell 0 matches its control point 4 and cell 4
        // matches its control point 0.
        refined->CalcCp(q, 4 - k);
        NSurfExpectNear(store.m_pnts[p].m_pos, q);
    }
    // The ends keep their stored points, so neighbours that share these corners stay joined. The
    // old [3][2] is now found at [4][2].
    EXPECT_EQ(r.m_cp_grid[0][2].m_pnt, ids[0][2]);
    EXPECT_EQ(r.m_cp_grid[4][2].m_pnt, ids[3][2]);
    EXPECT_GT(store.Length(), storeBefore);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            Vec3<double> after;
            r.CalcPnt(after, i / 4.0, j / 4.0);
            // Inserting a knot moves control points but not the surface, so equal parameters must
            // still give equal positions.
            NSurfExpectNear(after, before[i][j], 1e-9);
        }
}

TEST(NSurf, RefineEdgeRefusesSegmentsThatDoNotJoinTheEdgeEnds) {
    Points<double> store;
    DynamicGrid<int> ids = Bumped(store);
    Up s(MakeNSurf(store, ids));
    auto const grid = PntIds(*s);
    // Forward along the grid line (cells 0 to 3 of column 0): accepted without reversal.
    NurbsSegment<double> line(store, ids[0][0], ids[3][0]);
    // Joins the ends of column 1, while edge 0 lies on column 0.
    NurbsSegment<double> other(store, ids[0][1], ids[3][1]);
    EXPECT_EQ(s->RefineEdge(store, other, IhPntI{0, 0}), -1);
    // This segment does fit edge 0, so the bad edge or boundary index is the sole reason for the
    // next three refusals.
    EXPECT_EQ(s->RefineEdge(store, line, IhPntI{0, 4}), -1);
    EXPECT_EQ(s->RefineEdge(store, line, IhPntI{0, -1}), -1);
    EXPECT_EQ(s->RefineEdge(store, line, IhPntI{1, 0}), -1);
    // A refused call must leave the indices as they were.
    EXPECT_EQ(PntIds(*s), grid);
    // Row edges: edge 3 (row 0) with its own segment returns 1; the shape along it is kept.
    std::unique_ptr<BaseSegment<double>> e3((*s)[0][3]->Clone());
    // Works on a clone, so the argument is not a segment held by the surface that is being
    // changed. Edge 3 runs along V, hence the result 1.
    EXPECT_EQ(s->RefineEdge(store, *e3, IhPntI{0, 3}), 1);
    EXPECT_EQ(s->Nurbs().m_cp_grid[0][0].m_pnt, ids[0][0]);
    EXPECT_EQ(s->Nurbs().m_cp_grid[0][2].m_pnt, ids[0][2]);
}

TEST(NSurf, ChangeWeightOfAControlPointAndAnEdgePoint) {
    Points<double> store;
    Up s(MakeNSurf(store, AddGridPoints(store, 3, 3)));
    // Kept by value, since ChangeWeight alters the cell in place.
    Vec4<double> const old = s->Nurbs().m_cp_grid[1][1].m_pw;
    s->ChangeWeight(CpPick(1, 1), 2.0);
    Vec4<double> const now = s->Nurbs().m_cp_grid[1][1].m_pw;
    // Coordinates are stored multiplied by the weight, so they must scale along with it to keep
    // the point in place: (1, 1, 0, 1) becomes (2, 2, 0, 2), still the position (1, 1, 0).
    EXPECT_DOUBLE_EQ(now.x, 2.0 * old.x);
    EXPECT_DOUBLE_EQ(now.y, 2.0 * old.y);
    EXPECT_DOUBLE_EQ(now.w, 2.0);
    EXPECT_DOUBLE_EQ(s->PickPntWght(CpPick(1, 1)), 2.0);
    s->ChangeWeight(CpPick(7, 1), 5.0); // outside the grid: nothing
    s->ChangeWeight(PntPick<double>(1), 5.0);
    EXPECT_DOUBLE_EQ(s->Nurbs().m_cp_grid[1][1].m_pw.w, 2.0);

    // An edge pick changes the weight on the edge segment (rational once a weight differs from
    // 1); the grid is the owner's to bring in step.
    s->ChangeWeight(CpPick(2, 1), 1.5);
    // The segments have to be rebuilt after a change to the grid. Without this, edge 1 would not
    // be sure to carry the 1.5 just set on [2][1].
    s->ReAllocEdgSeg();
    // Edge 1 walks [2][0], [2][1], [2][2], so its point 2 is the cell [2][2].
    ESurPick<double> ep(0, 0, 1, 2, c_pick_unset<double>);
    s->ChangeWeight(ep, 3.0);
    EXPECT_DOUBLE_EQ((*s)[0][1]->Weight(2), 3.0);
    EXPECT_DOUBLE_EQ((*s)[0][1]->Weight(1), 1.5);
    EXPECT_DOUBLE_EQ(s->Nurbs().m_cp_grid[2][2].m_pw.w, 1.0);
    // Edge 1 has 3 points and the edges end at 3, so point 9 and, below, edge 6 do not exist. Both
    // calls must do nothing.
    ESurPick<double> badPnt(0, 0, 1, 9, c_pick_unset<double>);
    s->ChangeWeight(badPnt, 4.0);
    ESurPick<double> badEdg(0, 0, 6, 0, c_pick_unset<double>);
    s->ChangeWeight(badEdg, 4.0);
    EXPECT_DOUBLE_EQ((*s)[0][1]->Weight(2), 3.0);
}

TEST(NSurf, PickedPointsAndWeights) {
    Points<double> store;
    DynamicGrid<int> ids = AddGridPoints(store, 3, 2);
    Up s(MakeNSurf(store, ids));
    EXPECT_EQ(s->PickPnt(CpPick(2, 1)), ids[2][1]);
    EXPECT_DOUBLE_EQ(s->PickPntWght(CpPick(2, 1)), 1.0);
    // A row index of 3 is one past the end of the 3 rows. The weight query answers such picks with
    // -1 too.
    EXPECT_EQ(s->PickPnt(CpPick(3, 0)), -1);
    EXPECT_DOUBLE_EQ(s->PickPntWght(CpPick(-1, 0)), -1.0);
    // Edge 2 walks [2][1], [1][1], [0][1]; edge 3 walks [0][1], [0][0].
    EXPECT_EQ(s->PickPnt(ESurPick<double>(0, 0, 2, 1, c_pick_unset<double>)), ids[1][1]);
    EXPECT_EQ(s->PickPnt(ESurPick<double>(0, 0, 3, 1, c_pick_unset<double>)), ids[0][0]);
    // Edge 3 has 2 points, so index 2 is already past its end.
    EXPECT_EQ(s->PickPnt(ESurPick<double>(0, 0, 3, 2, c_pick_unset<double>)), -1);
    // A pick that has a parameter but no point index names a place on the edge and not a control
    // point, so there is no index to return.
    EXPECT_EQ(s->PickPnt(ESurPick<double>(0, 0, 3, -1, 0.5)), -1);
    EXPECT_EQ(s->PickPnt(PntPick<double>(0)), -1);
    EXPECT_DOUBLE_EQ(s->PickPntWght(PntPick<double>(0)), -1.0);
}

// Points and normals at picks and on edges, against the bilinear square z = 0 (normal -z).
TEST(NSurf, EvaluationAtPicksAndEdges) {
    Points<double> store;
    // The sides are 2 long, so parameters and coordinates differ: u = 0.25 lies at x = 0.5.
    Up s(MakeNSurf(store, AddGridPoints(store, 2, 2, 0.0, 0.0, 2.0, 2.0)));
    Vec3<double> p;
    EXPECT_TRUE(s->CalcPnt(p, FootPick(0.25, 0.5)));
    NSurfExpectNear(p, Vec3<double>(0.5, 1.0, 0.0));
    BRay<double> r;
    EXPECT_TRUE(s->CalcPntNorm(r, FootPick(0.25, 0.5)));
    NSurfExpectNear(r.origin, Vec3<double>(0.5, 1.0, 0.0));
    // The normal is V cross U: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    NSurfExpectNear(r.direction, Vec3<double>(0, 0, -1));
    // No parameters, or another kind: no answer.
    EXPECT_FALSE(s->CalcPnt(p, CpPick(0, 0)));
    EXPECT_FALSE(s->CalcPntNorm(r, PntPick<double>(0)));
    EXPECT_FALSE(s->CalcPnt(p, ESurPick<double>(0, 0, 1, -1, c_pick_unset<double>)));
    // An edge pick with a parameter: edge 2 at t = 0.25 is u = 0.75 at v = 1.
    EXPECT_TRUE(s->CalcPnt(p, ESurPick<double>(0, 0, 2, -1, 0.25)));
    // Edge 2 runs against U, so t = 0.25 means u = 1 - 0.25 = 0.75, which is x = 1.5.
    NSurfExpectNear(p, Vec3<double>(1.5, 2.0, 0.0));

    Vec3<double> n;
    EXPECT_TRUE(s->CalcNorm(n));
    NSurfExpectNear(n, Vec3<double>(0, 0, -1));
    Vec3<double> c;
    EXPECT_TRUE(s->_CalcCenter(c));
    NSurfExpectNear(c, Vec3<double>(1, 1, 0));
    CSys<double> cs;
    EXPECT_TRUE(s->CalcCSys(cs));
    // The frame sits at the start corner of the surface, not at its centre.
    NSurfExpectNear(cs.origin, Vec3<double>(0, 0, 0));

    Vec3<double> const centre(1, 1, 0);
    // The edges form one closed walk, so opposite edges have opposite directions. The vectors have
    // length 1 although the sides are 2 long, so the result must be normalised.
    Vec3<double> const tangents[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int e = 0; e < 4; ++e) {
        IhEdgT<double> at{0, e, 0.5};
        Vec3<double> q;
        ASSERT_TRUE(s->CalcEdgPnt(q, at));
        BRay<double> t;
        ASSERT_TRUE(s->CalcEdgTan(t, at));
        NSurfExpectNear(t.origin, q);
        NSurfExpectNear(t.direction, tangents[e]);
        Vec3<double> en;
        ASSERT_TRUE(s->CalcEdgNorm(en, at));
        NSurfExpectNear(en, Vec3<double>(0, 0, -1));
        BRay<double> out;
        ASSERT_TRUE(s->CalcEdgPerpOut(out, e_CwAcw(0), at));
        EXPECT_NEAR(out.direction.Length(), 1.0, c_eps);
        EXPECT_NEAR(out.direction.Dot(t.direction), 0.0, c_eps);
        // An edge midpoint lies 1 from the centre, so an outward unit vector gives 1 here and an
        // inward one gives -1.
        EXPECT_GT((q - centre).Dot(out.direction), 0.9) << "edge " << e;
    }
    Vec3<double> q;
    EXPECT_FALSE(s->CalcEdgPnt(q, IhEdgT<double>{0, 4, 0.5}));
    EXPECT_FALSE(s->CalcEdgPnt(q, IhEdgT<double>{1, 0, 0.5}));
    BRay<double> t;
    EXPECT_FALSE(s->CalcEdgTan(t, IhEdgT<double>{0, -1, 0.5}));
}

TEST(NSurf, OppositeEdgePick) {
    Points<double> store;
    Up s(MakeNSurf(store, AddGridPoints(store, 3, 3)));
    ESurPick<double> in(6, 0, 0, 1, 0.25);
    ESurPick<double> out;
    EXPECT_TRUE(s->CalculateOppositeEdgPick(out, in));
    EXPECT_EQ(out.m_item, 6);
    EXPECT_EQ(out.m_ih, 0);
    // Opposite edges differ by 2, so edge 0 leads to edge 2. The item and boundary numbers are
    // carried over.
    EXPECT_EQ(out.m_edg, 2);
    // The point index is cleared, as the result is a place given by its parameter.
    EXPECT_EQ(out.m_edgPnt, -1);
    // The two edges walk in opposite directions, so the parameter is mirrored: 1 - 0.25 = 0.75.
    EXPECT_NEAR(out.m_edgT, 0.75, c_eps);
    // The mirrored parameter names the same iso line: the points differ by the V direction only.
    Vec3<double> a;
    Vec3<double> b;
    ASSERT_TRUE(s->CalcPnt(a, in));
    ASSERT_TRUE(s->CalcPnt(b, out));
    EXPECT_NEAR(a.x, b.x, c_eps);

    // Filled with ones to show that a failed call does not write to its output.
    ESurPick<double> untouched(1, 1, 1, 1, 1.0);
    ESurPick<double> noT(6, 0, 0, 1, c_pick_unset<double>);
    EXPECT_FALSE(s->CalculateOppositeEdgPick(untouched, noT));
    EXPECT_EQ(untouched.m_item, 1);
    EXPECT_EQ(untouched.m_edg, 1);

    // Closed in U (first row repeated at the end): edges 1 and 3 are seams.
    Points<double> s2;
    std::vector<std::vector<int>> rows;
    for (int u = 0; u < 4; ++u) {
        double const a0 = 2.0 * 3.14159265358979 * u / 4.0;
        rows.push_back({s2.AddPoint(Vec3<double>(std::cos(a0), std::sin(a0), 0), 8),
                        s2.AddPoint(Vec3<double>(std::cos(a0), std::sin(a0), 1), 8)});
    }
    // Repeats the stored indices themselves and not just the positions, so the first and last rows
    // are the same points.
    rows.push_back(rows[0]);
    Up cyl(MakeNSurf(s2, Ids(rows)));
    ASSERT_TRUE(cyl->Nurbs().m_closed_u);
    // Edges 1 and 3 are one and the same line here, so there is no edge across from it to pick.
    EXPECT_FALSE(cyl->CalculateOppositeEdgPick(out, ESurPick<double>(0, 0, 1, -1, 0.5)));
    EXPECT_FALSE(cyl->IsEdgOuterNotSing(0, 3));
    // Edges 0 and 2 are the two separate rings of the cylinder, so this direction still has an
    // opposite edge.
    EXPECT_TRUE(cyl->CalculateOppositeEdgPick(out, ESurPick<double>(0, 0, 0, -1, 0.5)));
}

TEST(NSurf, AlignFlipsOnlyPastARightAngle) {
    struct Case {
        Vec3<double> dir;
        bool flips;
    };
    // The square's normal is -z.
    Case const cases[] = {{Vec3<double>(0, 0, 1), true},
                          {Vec3<double>(0, 0, -1), false},
                          {Vec3<double>(1, 0, 0), false}, // exactly perpendicular
                          {Vec3<double>(0.2, 0, 1), true}};
    for (Case const& c : cases) {
        // A new surface for each case, because AlignSurf may turn the one it is given.
        Points<double> store;
        Up s(MakeNSurf(store, AddGridPoints(store, 3, 2)));
        s->AlignSurf(c.dir);
        Vec3<double> n;
        ASSERT_TRUE(s->CalcNorm(n));
        EXPECT_NEAR(n.z, c.flips ? 1.0 : -1.0, c_eps);
        // A flip exchanges U and V, which reverses the normal: the 3 x 2 grid becomes 2 x 3. An
        // unflipped one keeps its 3 rows.
        EXPECT_EQ(s->Nurbs().CountU(), c.flips ? 2 : 3);
    }
}

TEST(NSurf, FlatnessAgainstTheStartFrame) {
    Points<double> store;
    Up flat(MakeNSurf(store, AddGridPoints(store, 3, 3)));
    EXPECT_TRUE(flat->IsFlat(1e-9));
    Points<double> s2;
    DynamicGrid<int> ids = AddGridPoints(s2, 3, 3);
    // Changed in the store before the surface is built, so that the grid takes up the raised
    // point.
    s2.m_pnts[ids[1][1]].m_pos.z = 0.1;
    Up bump(MakeNSurf(s2, ids));
    // The control point is 0.1 high, and the surface itself rises to a quarter of that, 0.025, in
    // the middle. The tolerance 0.01 is below both heights and 0.2 is above both.
    EXPECT_FALSE(bump->IsFlat(0.01));
    EXPECT_TRUE(bump->IsFlat(0.2));
    EXPECT_TRUE(bump->IsLinear() == false);
    Points<double> s3;
    Up lin(MakeNSurf(s3, AddGridPoints(s3, 2, 2)));
    // Two rows by two columns give degree 1 in both directions, while the 3 x 3 grid above has
    // degree 2.
    EXPECT_TRUE(lin->IsLinear());
}

TEST(NSurf, SingularAndNaN) {
    Points<double> store;
    int const p = store.AddPoint(Vec3<double>(1, 1, 1), 1);
    // All four cells use one point, so the surface has no extent at all.
    Up s(MakeNSurf(store, Ids({{p, p}, {p, p}})));
    bool del = false;
    EXPECT_TRUE(s->FixSingular(del));
    EXPECT_TRUE(del);
    Up t(MakeNSurf(store, AddGridPoints(store, 2, 2)));
    // The flag is still true from the call above, so this also shows that FixSingular resets it.
    EXPECT_FALSE(t->FixSingular(del));
    EXPECT_FALSE(del);
    // Set to true on purpose, so that the false below must have been written by the call.
    del = true;
    EXPECT_FALSE(t->FixDegeneratedNorm(del));
    EXPECT_FALSE(del);
    EXPECT_FALSE(t->IsNaN());
    // One bad coordinate in one control point is enough for the whole surface to count as NaN.
    t->Nurbs().m_cp_grid[1][0].m_pw.y = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(t->IsNaN());
}

TEST(NSurf, PointIndexEdits) {
    Points<double> store;
    DynamicGrid<int> ids = AddGridPoints(store, 2, 2);
    Up s(MakeNSurf(store, ids));
    s->Nurbs().m_cp_grid[1][1].m_pnt = -1; // detached stays detached
    // Shifts the indices by a plain offset, though the store has just 4 points, so nothing may
    // look up points through them until they are remapped. The edge segments move along with the
    // grid.
    s->PntAddLegacy(10);
    EXPECT_EQ(s->Nurbs().m_cp_grid[0][0].m_pnt, ids[0][0] + 10);
    EXPECT_EQ(s->Nurbs().m_cp_grid[1][1].m_pnt, -1);
    EXPECT_EQ((*s)[0][0]->Pnt(0), ids[0][0] + 10);

    Points<double> tags;
    // The highest shifted index is 3 + 10 = 13, so the table needs 14 entries.
    for (int k = 0; k < 14; ++k) tags.AddPoint(Vec3<double>(0, 0, 0), 16);
    for (int k = 0; k < 14; ++k) tags.m_pnts[k].m_tag = 100 + k;
    // Replaces an index by the tag of the point it refers to: cell [0][0] holds 10 by now, and the
    // tag of point 10 is 110. A detached cell has no tag to look up and stays at -1.
    s->RemapElmPntToPnt(tags);
    EXPECT_EQ(s->Nurbs().m_cp_grid[0][0].m_pnt, 110 + ids[0][0]);
    EXPECT_EQ(s->Nurbs().m_cp_grid[1][1].m_pnt, -1);

    Up d(MakeNSurf(store, ids));
    d->DirtyPnt();
    EXPECT_EQ(d->Nurbs().m_cp_grid[0][1].m_refresh, 0);
}

TEST(NSurf, IsoPointNormalsPerStoredPoint) {
    Points<double> store;
    DynamicGrid<int> ids = AddGridPoints(store, 2, 2);
    Up s(MakeNSurf(store, ids));
    // One list per stored point, looked up by point index, so the container is sized by the store
    // and not by the grid.
    Container<Container<Pair<SIEP, BRay<double>>>> out(store.Length());
    s->CalcIsoPntNorm(out, 5);
    struct Want {
        int u, v, border, pos;
    };
    // A corner lies on two sides but is listed once, under the side that starts there. Cell [1][1]
    // starts side 2, so it has border 2 and position 0.
    Want const want[] = {{0, 0, 0, 0}, {0, 1, 3, 0}, {1, 1, 2, 0}, {1, 0, 1, 0}};
    for (Want const& w : want) {
        Container<Pair<SIEP, BRay<double>>> const& list = *out[ids[w.u][w.v]];
        ASSERT_EQ(list.Length(), 1);
        Pair<SIEP, BRay<double>> const& pr = *list[0];
        EXPECT_EQ(pr.key.m_elem, 5);
        EXPECT_EQ(pr.key.m_border, w.border);
        EXPECT_EQ(pr.key.m_pos, w.pos);
        NSurfExpectNear(pr.value.origin, Vec3<double>(w.u, w.v, 0));
        NSurfExpectNear(pr.value.direction, Vec3<double>(0, 0, -1));
    }
    // A list container shorter than the store: the points beyond it are skipped.
    Container<Container<Pair<SIEP, BRay<double>>>> shortOut(1);
    // The surface uses 4 points but there is one list, so point 0 gets its entry and the other
    // three are dropped.
    s->CalcIsoPntNorm(shortOut, 0);
    EXPECT_EQ(shortOut[0]->Length(), 1);
}

TEST(NSurf, BubblesAndBox) {
    Points<double> store;
    Up s(MakeNSurf(store, AddGridPoints(store, 2, 2, 0.0, 0.0, 2.0, 2.0)));
    EXPECT_TRUE(s->Box().valid);
    BBubble<double> const& b = s->BubbleDEFER(e_PAxisPosZ);
    EXPECT_EQ(b.axis, e_PAxisPosZ);
    NSurfExpectNear(b.centre, Vec3<double>(1, 1, 0));
    // Compares addresses: Bubble hands out the object that BubbleDEFER filled, not a copy, so b
    // shows whatever that object holds later.
    EXPECT_EQ(&s->Bubble(e_PAxisPosZ), &b);
    BBubble<double> const& eb = s->BubbleDEFER(0, 0, e_PAxisPosZ);
    EXPECT_EQ(eb.axis, e_PAxisPosZ);
    // Edge 0 runs from (0, 0, 0) to (2, 0, 0), so its own bubble is centred halfway, away from the
    // centre of the surface.
    NSurfExpectNear(eb.centre, Vec3<double>(1, 0, 0));
    // A bad edge answers the surface's bubble.
    EXPECT_EQ(&s->BubbleDEFER(0, 7, e_PAxisPosZ), &s->Bubble(e_PAxisPosZ));
}

} // namespace

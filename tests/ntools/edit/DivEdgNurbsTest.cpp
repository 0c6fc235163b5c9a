/*
 * Tests an edit that cuts chosen edges of a NURBS model into equal pieces, either a given number
 * of them or as many as a target length asks for. DivModel builds the input and its Done must run
 * before the edit; DivOpts carries the settings and DivEdges the picked edges. The edit is itself
 * a model: its elements replace those of the input listed in m_edit_elems, while m_divs holds the
 * pieces per edge and m_out_edges the resulting edges. The helpers measure lengths independently
 * and count how many output elements share a stored point, which shows whether neighbours still
 * join along a divided edge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RecordingViewport.h"
#include "base/MemBlock.h"
#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/BezierSurface.h"
#include "ntools/edit/DivEdgNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/DivEdgOpt.h"
#include "options/OptionSetCells.h"

namespace {

// A model whose input points carry host handles 1000 + index, so that the output shows which
// of its points are the input's own.
struct DivModel {
    Nurbs<double> m;
    // Returns the index of the new point, which the element builders take. The third point added,
    // for instance, gets index 2 and handle 1002; a point the edit creates reads handle 0 instead.
    int P(double x, double y, double z = 0) {
        int const i = m.m_points.AddPoint(Vec3<double>(x, y, z), 16);
        m.m_points.m_pnts[i].m_host = 1000u + static_cast<unsigned>(i);
        m.m_points.m_pnts[i].m_status = Pnt<double>::c_host;
        return i;
    }
    // Gives one edge per pair of consecutive points: three points of an open line make edges 0 and
    // 1.
    int Line(std::vector<int> const& pnts, bool closed = false) {
        DynamicArray<int> idx;
        for (int p : pnts) idx.Add(p, 8);
        return Add(new NurbsCurve<double>(m.m_points, idx, closed));
    }
    // One cubic B-spline segment over the points (a curved edge).
    int Cubic(std::vector<int> const& pnts) {
        ObjectArray<PntPw<double>> cps;
        for (int p : pnts) cps.AddEmptyM(4).AllocCpPnt(m.m_points.m_pnts[p].m_pos, p);
        BKnot<double> k;
        // Four points of degree 3 need 4 + 3 + 1 = 8 knots. With 0 0 0 0 1 1 1 1 the curve starts
        // on its first point and ends on its last, which the end point check of the curved edge
        // test rests on.
        k.ReAlloc(8);
        for (int i = 0; i < 8; ++i) k[i] = i < 4 ? 0.0 : 1.0;
        k.m_p = static_cast<e_p>(3);
        return Add(new NurbsCurve<double>(
            m.m_points, new BSplineSegment<double>(cps, k, -1, e_SegIdTag), false));
    }
    // The corners go round the outline, so the sides are a-b, b-c, c-d and d-a. Patch takes its
    // corners in another order: the same square is Quad4(p00, p10, p11, p01) but Patch(p00, p10,
    // p01, p11).
    int Quad4(int a, int b, int c, int d) {
        auto* q = new Quad<double>(m.m_points, nullptr, Vec4<int>(a, b, c, d));
        q->RefreshBox();
        return Add(q);
    }
    // A bilinear patch over four points, (u, v) corners a (0, 0), b (1, 0), c (0, 1), d (1, 1).
    int Patch(int a, int b, int c, int d) {
        auto* s = new BezierSurface<double>(m.m_points, nullptr);
        auto& g = s->m_cp_grid;
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 2);
        // Indexed [u][v], hence a and c in the first row: they share u = 0.
        int const id[2][2] = {{a, c}, {b, d}};
        for (int u = 0; u < 2; ++u)
            for (int v = 0; v < 2; ++v)
                g[u][v].AllocCpPnt(m.m_points.m_pnts[id[u][v]].m_pos, id[u][v]);
        for (BKnot<double>* k : {&s->m_knot_u, &s->m_knot_v}) {
            // Two points of degree 1 need 2 + 1 + 1 = 4 knots, 0 0 1 1, in each direction.
            k->ReAlloc(4);
            for (int i = 0; i < 4; ++i) (*k)[i] = i < 2 ? 0.0 : 1.0;
            k->m_p = static_cast<e_p>(1);
        }
        // The grid and knots were written directly into the fields, so the data derived from them
        // is brought up to date only now.
        s->RefreshClosed();
        s->AllocEdg();
        s->RefreshBox();
        return Add(s);
    }
    // Hands the element over to the model; nothing here deletes it. Its index always equals its
    // slot, and that number is what DivEdge and m_edit_elems refer to.
    int Add(Element<double>* e) {
        int const i = m.m_elems.Length();
        e->m_elem_i = i;
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = e;
        return i;
    }
    // Call it after the last element is added: it prepares just the elements present, first the
    // point topology of the model, then the iso steps and arc lengths of each element.
    Nurbs<double>& Done() {
        m.AllocPntTopo();
        for (int i = 0; i < m.m_elems.Length(); ++i) {
            m.m_elems[i]->QuantizeIso();
            m.m_elems[i]->AllocLength();
        }
        return m;
    }
};

// Mode 0 divides by count and mode 1 by distance; the value belonging to the other mode has no
// effect. DivOpts(1, 99, 3.0) cuts a length of 10 into 3 pieces, not 99. The two show switches
// concern the labels of the preview.
struct DivOpts {
    DivEdgOpt o;
    DivOpts(int mode, int count, double dist, int showCount = 1, int showDist = 0) {
        OptSetSetInt(o, DivEdgOpt::e_Mode, mode);
        OptSetSetInt(o, DivEdgOpt::e_Count, count);
        OptSetSetDbl(o, DivEdgOpt::e_Distance, dist);
        OptSetSetInt(o, DivEdgOpt::e_ShowCount, showCount);
        OptSetSetInt(o, DivEdgOpt::e_ShowDist, showDist);
    }
    // Lets a DivOpts be passed, even as a temporary, where the edit expects its option set.
    operator DivEdgOpt const&() const { return o; }
};

// The loop index comes last because it is 0 throughout these tests; the order is element, then
// edge.
SurfEtp DivEdge(int elem, int edg, int ih = 0) {
    SurfEtp e;
    e.m_elem = elem;
    e.m_ih = ih;
    e.m_edg = edg;
    e.m_orient = static_cast<e_CwAcw>(-1);
    return e;
}

DynamicArray<SurfEtp> DivEdges(std::vector<SurfEtp> const& list) {
    DynamicArray<SurfEtp> out;
    for (SurfEtp const& e : list) out.Add(e, 4);
    return out;
}

// Element i must be a curve: the result of the cast is dereferenced without a check.
BaseCurve<double> const& DivCur(Nurbs<double> const& m, int i) {
    return *dynamic_cast<BaseCurve<double> const*>(m.m_elems[i]);
}

// Negative entries of m_edit_elems name no element of the input and are skipped. The order is kept
// as found, so a test that expects several elements sorts the list or compares its size alone.
std::vector<int> Removed(EditNurbs<double> const& op) {
    std::vector<int> out;
    for (int j = 0; j < op.m_edit_elems.Length(); ++j)
        if (op.m_edit_elems[j] >= 0) out.push_back(op.m_edit_elems[j]);
    return out;
}

// A segment's arc length measured independently of its cache: chord sums over 2^k equal
// parameter steps, extrapolated twice (Romberg), which is exact to far below 1e-12 here.
double DivTrueLength(BaseSegment<double> const& seg) {
    // Sums n straight chords. The sum falls short of a curved length by an error that shrinks
    // about fourfold each time n doubles.
    auto chords = [&](int n) {
        double sum = 0;
        Vec3<double> a, b;
        seg.CalcPnt(a, seg.StartT());
        for (int i = 1; i <= n; ++i) {
            seg.CalcPnt(b, seg.StartT() + (seg.EndT() - seg.StartT()) * i / n);
            sum += (b - a).Length();
            a = b;
        }
        return sum;
    };
    double const l1 = chords(1024), l2 = chords(2048), l4 = chords(4096);
    // With an error e in l1 and e / 4 in l2, (4 * l2 - l1) / 3 cancels e. The next term shrinks
    // sixteenfold, hence the 16 and 15 below. On a straight segment the three sums agree up to
    // rounding and the formulas return that same length.
    double const r1 = (4 * l2 - l1) / 3, r2 = (4 * l4 - l2) / 3;
    return (16 * r2 - r1) / 15;
}

// The pieces first .. first + count - 1 are each whole / count long, to 1e-9 of their length.
void ExpectEqualPieces(BaseCurve<double> const& c, int first, int count, double whole) {
    // The tolerance is relative: 10 cut in 4 allows 2.5e-9 around 2.5.
    for (int s = first; s < first + count; ++s)
        EXPECT_NEAR(DivTrueLength(*c.Seg()[s]), whole / count, 1e-9 * whole / count)
            << "piece " << s;
}

// The stored points of the output along the line x = at: positions by point, and how many
// output elements use each.
std::map<int, int> DivUsesOnX(Nurbs<double> const& out, double at) {
    // Keys are stored point indexes, not positions. Two points stored at one place therefore give
    // two entries, and the size of the map reveals cuts that neighbours failed to share.
    std::map<int, int> uses;
    for (int i = 0; i < out.m_elems.Length(); ++i) {
        // A set, so that an element reaching a point several times counts as one user.
        std::set<int> mine;
        PntTopo t;
        // The fresh iterator already stands on the first point, so the body runs before the first
        // advance. References without a stored point fall outside the range test and are passed
        // over.
        do {
            int const p = out.m_elems[i]->PC(t).m_pnt;
            if (p >= 0 && p < out.m_points.Length() &&
                std::abs(out.m_points.m_pnts[p].m_pos.x - at) < 1e-12)
                mine.insert(p);
        } while (out.m_elems[i]->IterElemP(t));
        for (int p : mine) ++uses[p];
    }
    return uses;
}

// No two stored points of the map share a position.
void ExpectDistinctPositions(Nurbs<double> const& out, std::map<int, int> const& pnts) {
    // Compares each point with those before it. Two points with different indexes at one place
    // would mean an unwelded joint.
    std::vector<Vec3<double>> seen;
    for (auto const& [p, n] : pnts) {
        Vec3<double> const& at = out.m_points.m_pnts[p].m_pos;
        for (Vec3<double> const& q : seen) EXPECT_GT((q - at).Length(), 1e-9) << "point " << p;
        seen.push_back(at);
    }
}

class DivEdgNurbsTest : public ::testing::Test {
protected:
    // The table must exist before the registrations fill it. Creating an edit by its key depends
    // on them.
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
    }
    // Runs after the locals of the test body are destroyed, so the models and edits made there are
    // gone before the table is.
    void TearDown() override { Cell::FreeCellTable(); }
};

} // namespace

// Edge 0 is 10 long and becomes segments 0 to 3 of 2.5 each; the 5 long edge moves from segment 1
// to segment 4.
TEST_F(DivEdgNurbsTest, CountFourOnOneCurveEdgeGivesFourEqualPiecesAndKeepsTheOtherEdge) {
    DivModel md;
    int const a = md.P(0, 0), b = md.P(10, 0), c = md.P(10, 5);
    md.Line({a, b, c});
    Nurbs<double>& m = md.Done();
    DivEdgNurbs<double> op(m, DivEdges({DivEdge(0, 0)}), DivOpts(0, 4, 0), 1e-5);
    ASSERT_EQ(op.m_elems.Length(), 1);
    BaseCurve<double> const& out = DivCur(op, 0);
    ASSERT_EQ(out.SegCount(), 5);
    ExpectEqualPieces(out, 0, 4, 10.0);
    EXPECT_NEAR(out.Seg()[4]->CalcLength(), 5.0, 1e-12);
    // Lists the pieces of the divided edge only: segment 4 was not divided and is absent.
    ASSERT_EQ(op.m_out_edges.Length(), 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(op.m_out_edges[j].m_elem, 0);
        EXPECT_EQ(op.m_out_edges[j].m_edg, j);
    }
    EXPECT_EQ(Removed(op), std::vector<int>{0});
    // The ends and the undivided edge keep the input's points; the three cuts are new.
    auto host = [&](PRef<double> const& r) { return op.m_points.m_pnts[r.m_pnt].m_host; };
    EXPECT_EQ(host(out.Seg()[0]->PC(0)), 1000u + a);
    EXPECT_EQ(host(out.Seg()[4]->PC(0)), 1000u + b);
    EXPECT_EQ(host(out.Seg()[4]->PC(1)), 1000u + c);
    for (int s = 1; s < 4; ++s) EXPECT_EQ(host(out.Seg()[s]->PC(0)), 0u);
}

TEST_F(DivEdgNurbsTest, CurvedEdgeIsCutIntoPiecesOfEqualArcLength) {
    DivModel md;
    md.Cubic({md.P(0, 0), md.P(1, 3), md.P(4, 3), md.P(6, -1)});
    Nurbs<double>& m = md.Done();
    // Measured on the input, so the pieces are held against the original curve and not against
    // their own sum.
    double const whole = DivTrueLength(*DivCur(m, 0).Seg()[0]);
    for (int k : {2, 7, 12}) {
        // No edge list is passed here, which selects every edge of the model.
        DivOpts opt(0, k, 0);
        DivEdgNurbs<double> op(m, opt, 1e-5);
        ASSERT_EQ(op.m_elems.Length(), 1);
        op.m_elems[0]->AllocLength();
        BaseCurve<double> const& out = DivCur(op, 0);
        ASSERT_EQ(out.SegCount(), k);
        ExpectEqualPieces(out, 0, k, whole);
        EXPECT_NEAR(
            (out.Seg()[k - 1]->PC(out.Seg()[k - 1]->Count() - 1).CalcCp() - Vec3<double>(6, -1, 0))
                .Length(),
            0.0, 1e-12);
    }
}

TEST_F(DivEdgNurbsTest, ByDistanceTheCountIsTheRoundedLengthOverTheDistance) {
    struct Case {
        double dist;
        double length;
        int pieces; // 0: left as it was
    };
    // 10 / 3 = 3.33 gives 3, 2 / 3 = 0.67 gives 1 and 10 / 4 = 2.5 rounds up to 3. A distance of
    // zero or less asks for no division.
    Case const cases[] = {{0.0, 10.0, 0}, {-1.0, 10.0, 0}, {3.0, 10.0, 3},
                          {3.0, 2.0, 1},  {2.5, 10.0, 4},  {4.0, 10.0, 3}};
    for (Case const& c : cases) {
        DivModel md;
        md.Line({md.P(0, 0), md.P(c.length, 0)});
        Nurbs<double>& m = md.Done();
        DivEdgNurbs<double> op(m, DivOpts(1, 99, c.dist), 1e-5);
        ASSERT_EQ(op.m_elems.Length(), 1) << c.dist << " " << c.length;
        BaseCurve<double> const& out = DivCur(op, 0);
        EXPECT_EQ(out.SegCount(), c.pieces > 0 ? c.pieces : 1);
        ExpectEqualPieces(out, 0, out.SegCount(), c.length);
        // One entry per edge of the element; an edge left whole is recorded as 1, not 0.
        EXPECT_EQ(op.m_divs[0]->Length(), 1);
        EXPECT_EQ((*op.m_divs[0])[0], unsigned(c.pieces > 0 ? c.pieces : 1));
        // Nothing divided still rewrites the element, unchanged, over its own points.
        EXPECT_EQ(Removed(op), std::vector<int>{0});
    }
}

TEST_F(DivEdgNurbsTest, UntouchedNeighbourCurveIsNeitherRemovedNorRewritten) {
    DivModel md;
    int const joint = md.P(4, 0);
    md.Line({md.P(0, 0), joint});
    int const far = md.P(4, 4);
    md.Line({joint, far});
    Nurbs<double>& m = md.Done();
    // The two lines meet in a point but share no edge, so the division of the first must not draw
    // in the second.
    DivEdgNurbs<double> op(m, DivEdges({DivEdge(0, 0)}), DivOpts(0, 2, 0), 1e-5);
    EXPECT_EQ(Removed(op), std::vector<int>{0});
    ASSERT_EQ(op.m_elems.Length(), 1);
    BaseCurve<double> const& out = DivCur(op, 0);
    ASSERT_EQ(out.SegCount(), 2);
    // The shared end stays the host point the neighbour still uses.
    EXPECT_EQ(op.m_points.m_pnts[out.Seg()[1]->PC(1).m_pnt].m_host, 1000u + joint);
}

TEST_F(DivEdgNurbsTest, WholeModelDivideGivesNeighbourQuadsTheSameDivisionPoints) {
    DivModel md;
    int const p00 = md.P(0, 0), p10 = md.P(1, 0), p20 = md.P(2, 0);
    int const p01 = md.P(0, 1), p11 = md.P(1, 1), p21 = md.P(2, 1);
    md.Quad4(p00, p10, p11, p01);
    md.Quad4(p10, p20, p21, p11);
    Nurbs<double>& m = md.Done();
    DivEdgNurbs<double> op(m, DivOpts(0, 3, 0), 1e-5);
    EXPECT_EQ(Removed(op).size(), 2u);
    ASSERT_GT(op.m_elems.Length(), 2);
    // At x = 1 the points lie at y = 0, 1/3, 2/3 and 1. Had each quad stored cuts of its own,
    // there would be 2 + 2 * 2 = 6 entries.
    std::map<int, int> const shared = DivUsesOnX(op, 1.0);
    // The two ends and the two cuts, each one stored point used from both sides.
    ASSERT_EQ(shared.size(), 4u);
    ExpectDistinctPositions(op, shared);
    for (auto const& [p, n] : shared) EXPECT_GE(n, 2) << "point " << p << " on one side only";
    // The outer edges are divided too.
    EXPECT_EQ(DivUsesOnX(op, 0.0).size(), 4u);
    EXPECT_EQ(DivUsesOnX(op, 2.0).size(), 4u);
}

// Only the left quad is picked, yet the right one has to be rewritten as well, or its undivided
// side would no longer match the new points.
TEST_F(DivEdgNurbsTest, PickingOneSideOfASharedEdgeDividesBothSidesAlike) {
    DivModel md;
    int const p00 = md.P(0, 0), p10 = md.P(1, 0), p20 = md.P(2, 0);
    int const p01 = md.P(0, 1), p11 = md.P(1, 1), p21 = md.P(2, 1);
    md.Quad4(p00, p10, p11, p01);
    md.Quad4(p10, p20, p21, p11);
    Nurbs<double>& m = md.Done();
    // Edge 1 of the left quad runs from (1, 0) to (1, 1).
    DivEdgNurbs<double> op(m, DivEdges({DivEdge(0, 1)}), DivOpts(0, 4, 0), 1e-5);
    // Sorted because the order in which the edit lists the two quads does not matter.
    std::vector<int> removed = Removed(op);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<int>{0, 1}));
    std::map<int, int> const shared = DivUsesOnX(op, 1.0);
    // Two ends and three cuts, at y = 0, 0.25, 0.5, 0.75 and 1.
    ASSERT_EQ(shared.size(), 5u);
    ExpectDistinctPositions(op, shared);
    for (auto const& [p, n] : shared) EXPECT_EQ(n, 2) << "point " << p;
    // The far edges are not divided.
    EXPECT_EQ(DivUsesOnX(op, 0.0).size(), 2u);
    EXPECT_EQ(DivUsesOnX(op, 2.0).size(), 2u);
}

// A grid is cut right across, so edges 0 and 2 must agree on one count: 10 / 2 = 5 and 6 / 2 = 3
// settle on 5. Edges 1 and 3 stay whole, which leaves 5 * 1 = 5 patches.
TEST_F(DivEdgNurbsTest, GridSurfaceOppositeEdgesTakeTheLargerCount) {
    DivModel md;
    // Edge 0 (v = 0) is 10 long, edge 2 (v = 1) 6: by distance 2 they ask for 5 and 3.
    int const a = md.P(0, 0), b = md.P(10, 0), c = md.P(2, 4), d = md.P(8, 4);
    md.Patch(a, b, c, d);
    Nurbs<double>& m = md.Done();
    DivEdgNurbs<double> op(m, DivEdges({DivEdge(0, 0), DivEdge(0, 2)}), DivOpts(1, 0, 2.0), 1e-5);
    ASSERT_EQ(op.m_divs[0]->Length(), 4);
    EXPECT_EQ((*op.m_divs[0])[0], 5u);
    EXPECT_EQ((*op.m_divs[0])[2], 5u);
    EXPECT_EQ((*op.m_divs[0])[1], 1u);
    EXPECT_EQ((*op.m_divs[0])[3], 1u);
    EXPECT_EQ(op.m_elems.Length(), 5);
    EXPECT_EQ(Removed(op), std::vector<int>{0});
}

TEST_F(DivEdgNurbsTest, NeighbourPatchesShareTheirDivisionPoints) {
    DivModel md;
    int const p00 = md.P(0, 0), p10 = md.P(1, 0), p20 = md.P(2, 0);
    int const p01 = md.P(0, 1), p11 = md.P(1, 1), p21 = md.P(2, 1);
    md.Patch(p00, p10, p01, p11);
    md.Patch(p10, p20, p11, p21);
    Nurbs<double>& m = md.Done();
    DivEdgNurbs<double> op(m, DivOpts(0, 3, 0), 1e-5);
    // Each of the two patches is cut 3 by 3, so 2 * 9 = 18.
    EXPECT_EQ(op.m_elems.Length(), 18);
    std::map<int, int> const shared = DivUsesOnX(op, 1.0);
    ASSERT_EQ(shared.size(), 4u);
    ExpectDistinctPositions(op, shared);
    for (auto const& [p, n] : shared) EXPECT_GE(n, 2) << "point " << p;
}

TEST_F(DivEdgNurbsTest, PatchBesideAQuadSharesTheDivisionPointsOfTheirEdge) {
    DivModel md;
    int const p00 = md.P(0, 0), p10 = md.P(1, 0), p20 = md.P(2, 0);
    int const p01 = md.P(0, 1), p11 = md.P(1, 1), p21 = md.P(2, 1);
    md.Quad4(p00, p10, p11, p01);
    md.Patch(p10, p20, p11, p21);
    Nurbs<double>& m = md.Done();
    DivOpts opt(0, 4, 0);
    // The pick names the quad's side only; the patch must follow, although it is another kind of
    // element.
    DivEdgNurbs<double> op(m, DivEdges({DivEdge(0, 1)}), opt, 1e-5);
    std::map<int, int> const shared = DivUsesOnX(op, 1.0);
    ASSERT_EQ(shared.size(), 5u);
    ExpectDistinctPositions(op, shared);
    // At least two, not exactly two: an inner cut can be a corner of two neighbouring patch pieces
    // besides belonging to the quad's side.
    for (auto const& [p, n] : shared) EXPECT_GE(n, 2) << "point " << p;
}

TEST_F(DivEdgNurbsTest, ElementThatCannotBeDividedStaysInTheHost) {
    DivModel md;
    md.Line({md.P(0, 0), md.P(10, 0)});
    md.Line({md.P(0, 5), md.P(10, 5)});
    Nurbs<double>& m = md.Done();
    // 1e7 pieces an edge is past what one edge may be cut into.
    DivEdgNurbs<double> op(m, DivEdges({DivEdge(0, 0)}), DivOpts(1, 0, 1e-6), 1e-5);
    // Nothing is built and nothing is listed for removal, so the original line remains. Dropping
    // it without a replacement would lose geometry.
    EXPECT_EQ(op.m_elems.Length(), 0);
    EXPECT_TRUE(Removed(op).empty());
    // Counts the picked line alone; the second line was never selected.
    EXPECT_EQ(op.m_kept, 1);
}

TEST_F(DivEdgNurbsTest, EmptyModelOrSelectionBuildsNothing) {
    Nurbs<double> empty;
    // The topology is set up even without elements, as Done does for the other models.
    empty.AllocPntTopo();
    DivEdgNurbs<double> whole(empty, DivOpts(0, 4, 0), 1e-5);
    EXPECT_EQ(whole.m_elems.Length(), 0);
    EXPECT_TRUE(Removed(whole).empty());
    DivModel md;
    md.Line({md.P(0, 0), md.P(1, 0)});
    Nurbs<double>& m = md.Done();
    // An empty edge list differs from passing none: this form divides nothing, while the form
    // without a list takes every edge.
    DivEdgNurbs<double> none(m, DynamicArray<SurfEtp>(), DivOpts(0, 4, 0), 1e-5);
    EXPECT_EQ(none.m_elems.Length(), 0);
    EXPECT_TRUE(Removed(none).empty());
    // Edges naming nothing of the model are left out.
    DivEdgNurbs<double> bad(m, DivEdges({DivEdge(5, 0), DivEdge(0, 3), DivEdge(-1, 0)}),
                            DivOpts(0, 4, 0), 1e-5);
    // The model has one element with one edge, so element 5, edge 3 and element -1 each miss it.
    EXPECT_EQ(bad.m_elems.Length(), 0);
    EXPECT_TRUE(Removed(bad).empty());
}

TEST_F(DivEdgNurbsTest, FedFormMatchesTheDirectFormAndStreamsAsItsOutput) {
    DivModel md;
    md.Line({md.P(0, 0), md.P(3, 0), md.P(3, 3)});
    md.Line({md.P(5, 0), md.P(8, 0)});
    Nurbs<double>& m = md.Done();
    DivOpts opt(0, 3, 0);
    DivEdgNurbs<double> direct(m, DivEdges({DivEdge(0, 1), DivEdge(1, 0)}), opt, 1e-5);

    // Made by key through the cell table, the way a caller without the concrete type obtains it;
    // the inputs then follow one at a time.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(DivEdgNurbs<double>::c_skey));
    auto* fed = dynamic_cast<DivEdgNurbs<double>*>(made.get());
    ASSERT_NE(fed, nullptr);
    DArSEtpCell sel;
    sel.ValM() = DivEdges({DivEdge(0, 1), DivEdge(1, 0)});
    fed->Processing(sel);
    fed->Processing(m);
    fed->Processing(opt.o);
    // Comes last, since it builds the result from the selection, model and options already handed
    // in.
    fed->Alloc();

    ASSERT_EQ(fed->m_elems.Length(), direct.m_elems.Length());
    EXPECT_EQ(Removed(*fed), Removed(direct));
    // Two picked edges of three pieces each.
    EXPECT_EQ(fed->m_out_edges.Length(), 6);
    MemBlock a(64), b(64);
    MemBlockW wa(a), wb(b);
    ASSERT_TRUE(fed->Export(wa));
    ASSERT_TRUE(direct.Export(wb));
    // Equal sizes are required first, so that the byte comparison below covers both streams in
    // full.
    ASSERT_EQ(a.DataSize(), b.DataSize());
    std::vector<char> ba(a.DataSize()), bb(b.DataSize());
    MemBlockR ra(a), rb(b);
    ra.ReadNextRaw(ba.data(), ba.size());
    rb.ReadNextRaw(bb.data(), bb.size());
    EXPECT_EQ(ba, bb);
    // A newer record is refused.
    DivEdgNurbs<double> back;
    // A reader of its own, because the one above has already consumed the block.
    MemBlockR again(a);
    EXPECT_FALSE(back.Import(again, 2024.0));
}

TEST_F(DivEdgNurbsTest, PreviewLabelsEdgesAndMarksTheDivisionPoints) {
    DivModel md;
    md.Line({md.P(0, 0), md.P(12, 0), md.P(12, 1)});
    Nurbs<double>& m = md.Done();
    DivOpts opt(0, 4, 0, 1, 0);
    DivEdgNurbs<double> op(m, DivEdges({DivEdge(0, 0)}), opt, 1e-5);
    RecordingViewport<double> vpt;
    op.Draw(vpt, nullptr);
    int labels = 0, points = 0;
    for (auto const& call : vpt.m_calls) {
        // The undivided second edge must get no label, hence a single match in all.
        if (call.text == "4 x ") ++labels;
        if (call.kind == RecordingViewport<double>::Pnt) {
            ++points;
            // The divided edge runs along y = 0, so a mark at another height would belong to the
            // wrong edge.
            EXPECT_EQ(call.a.y, 0.0);
        }
    }
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(points, 8); // both ends of each of the four pieces
    // Neither switch on: no label.
    DivOpts off(0, 4, 0, 0, 0);
    DivEdgNurbs<double> quiet(m, DivEdges({DivEdge(0, 0)}), off, 1e-5);
    RecordingViewport<double> none;
    quiet.Draw(none, nullptr);
    for (auto const& call : none.m_calls) EXPECT_TRUE(call.text.empty());
    // With the distance: the piece length follows the count.
    DivOpts on(0, 4, 0, 1, 1);
    DivEdgNurbs<double> both(m, DivEdges({DivEdge(0, 0)}), on, 1e-5);
    RecordingViewport<double> dist;
    both.Draw(dist, nullptr);
    DynamicString<char> three;
    // The viewport formats the length itself, 12 / 4 = 3, so the expected text does not depend on
    // how it writes numbers.
    dist.CalcDistString(three, 3.0);
    bool found = false;
    for (auto const& call : dist.m_calls)
        found = found || call.text == std::string("4 x ") + three.Str();
    EXPECT_TRUE(found);
}

TEST_F(DivEdgNurbsTest, VaultRecordsTheOptionsSelectionAndBothModels) {
    DivModel md;
    md.Line({md.P(0, 0), md.P(2, 0)});
    Nurbs<double>& m = md.Done();
    DivOpts opt(0, 2, 0);
    DivEdgNurbs<double> op(m, DivEdges({DivEdge(0, 0)}), opt, 1e-5);
    // The caller owns the returned record, and the smart pointer releases it.
    std::unique_ptr<VaultObj> v(op.Vault());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_op_key, DivEdgNurbs<double>::c_skey);
    EXPECT_EQ(v->m_opt_key, DivEdgOpt::c_skey);
    EXPECT_EQ(v->m_sel_key, EtpsCell::c_skey);
    // This edit takes no further input beyond options and selection, and the key stays 0.
    EXPECT_EQ(v->m_extra_key, 0u);
    EXPECT_DOUBLE_EQ(v->m_tolerance, 1e-5);
    // The output slot must hold a whole model, so the cast also checks the type of what was
    // recorded.
    auto const* out = dynamic_cast<Nurbs<double> const*>(v->m_cells[e_VaultSlotOut].m_obj);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_elems.Length(), 1);
}

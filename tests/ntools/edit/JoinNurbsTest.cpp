#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingViewport.h"
#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/edit/IntersectNurbs.h"
#include "ntools/edit/JoinNurbs.h"
#include "ntools/edit/MergeNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/JoinOpt.h"
#include "options/OptionSetCells.h"

namespace {

constexpr double c_thr = 1e-3;

// A model built point by point and polyline by polyline, with its point topology.
struct JoinModel {
    Nurbs<double> m;
    int P(double x, double y, double z = 0) {
        return m.m_points.AddPoint(Vec3<double>(x, y, z), 16);
    }
    int Line(std::vector<int> const& pnts, bool closed = false) {
        DynamicArray<int> idx;
        for (int p : pnts) idx.Add(p, 8);
        return Add(new NurbsCurve<double>(m.m_points, idx, closed));
    }
    int Tri(int a, int b, int c) {
        auto* t = new Triangle<double>(m.m_points, nullptr, Vec3<int>(a, b, c));
        t->RefreshBox();
        return Add(t);
    }
    int Add(Element<double>* e) {
        int const i = m.m_elems.Length();
        e->m_elem_i = i;
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = e;
        return i;
    }
    Nurbs<double>& Done() {
        m.AllocPntTopo();
        return m;
    }
};

DynamicArray<SurfEtp> AllEdges(Nurbs<double> const& m) {
    DynamicArray<SurfEtp> e;
    EtpNurbs_CalcAllSEtpFnc(e, m, static_cast<f_Elem>(255));
    return e;
}

BaseCurve<double> const& JoinCurve(Nurbs<double> const& m, int i) {
    return *dynamic_cast<BaseCurve<double> const*>(m.m_elems[i]);
}

// The control point positions along a curve, each joint once.
std::vector<Vec3<double>> CurvePnts(BaseCurve<double> const& c) {
    std::vector<Vec3<double>> out;
    for (int s = 0; s < c.SegCount(); ++s) {
        BaseSegment<double> const& seg = *c.Seg()[s];
        for (int k = s == 0 ? 0 : 1; k < seg.Count(); ++k) out.push_back(seg.PC(k).CalcCp());
    }
    return out;
}

// Every reference of every output element names a stored point of the output whose position
// it caches.
void ExpectStoredRefs(Nurbs<double> const& m) {
    for (int i = 0; i < m.m_elems.Length(); ++i) {
        Element<double> const& e = *m.m_elems[i];
        PntTopo t;
        do {
            PRef<double> const& r = e.PC(t);
            ASSERT_GE(r.m_pnt, 0);
            ASSERT_LT(r.m_pnt, m.m_points.Length());
            EXPECT_EQ(r.m_refresh, -1);
            Vec3<double> const d = r.CalcCp() - m.m_points.m_pnts[r.m_pnt].m_pos;
            EXPECT_LT(d.Length(), 1e-12);
        } while (e.IterElemP(t));
    }
}

// A join option set with the custom threshold.
struct Opts {
    JoinOpt o;
    Opts(int intCur, int mergePnt, int joinCur = 1, int joinSur = 1) {
        OptSetSetInt(o, JoinOpt::e_IntCur, intCur);
        OptSetSetInt(o, JoinOpt::e_MergePnt, mergePnt);
        OptSetSetInt(o, JoinOpt::e_JoinCur, joinCur);
        OptSetSetInt(o, JoinOpt::e_JoinSur, joinSur);
        OptSetSetInt(o, JoinOpt::e_ThreshType, 1);
        OptSetSetDbl(o, JoinOpt::e_ThreshVal, c_thr);
        EXPECT_EQ(o.CalcThresh(), c_thr);
    }
    operator JoinOpt const&() const { return o; }
};

class JoinOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

} // namespace

// ---- Point merging ------------------------------------------------------------------------------

TEST_F(JoinOpsTest, MergeNurbs_PointsMergeByABoxTestAroundTheGroupSeed) {
    struct Case {
        double d;   // offset of the second curve's start on every axis, in thresholds
        double d2;  // offset of a third curve's start on x only
        int groups; // point groups made
        int members;
    };
    // 0.9 of the threshold on all three axes merges (the distance is 1.56 thresholds); exactly
    // the threshold does not; a point close to a member but not to the seed stays out.
    for (Case c : {Case{0.9, 5.0, 1, 2}, Case{1.0, 5.0, 0, 0}, Case{0.9, 1.7, 1, 2}}) {
        JoinModel md;
        int const a0 = md.P(-1, 0);
        int const a1 = md.P(0, 0);
        int const b0 = md.P(c.d * c_thr, c.d * c_thr, c.d * c_thr);
        int const b1 = md.P(1, 1);
        int const c0 = md.P(c.d2 * c_thr, c.d * c_thr, c.d * c_thr);
        int const c1 = md.P(1, -1);
        md.Line({a0, a1});
        md.Line({b0, b1});
        md.Line({c0, c1});
        Nurbs<double>& m = md.Done();
        MergeNurbs<double> op(m, AllEdges(m), f_MergePnt, c_thr);
        ASSERT_EQ(op.m_mpnts.GrpCount(), c.groups) << c.d << " " << c.d2;
        if (c.groups == 0) continue;
        DynamicArray<int> const& g = *op.m_mpnts.m_grps[0];
        ASSERT_EQ(g.Length(), c.members);
        EXPECT_EQ(g[0], a1);
        EXPECT_EQ(g[1], b0);
        EXPECT_EQ(op.m_mpnts.PntGrp(c0), -1);
        // The merged ends are one stored point of the output, at the seed.
        EXPECT_EQ(op.m_elems.Length(), 3);
        ExpectStoredRefs(op);
        int const ea = JoinCurve(op, 0).LastP().m_pnt;
        int const eb = JoinCurve(op, 1).Seg()[0]->PC(0).m_pnt;
        EXPECT_EQ(ea, eb);
        EXPECT_EQ(op.m_points.m_pnts[ea].m_pos, m.m_points.m_pnts[a1].m_pos);
    }
}

TEST_F(JoinOpsTest, MergeNurbs_CoincidentSegmentsGoButTheFirstOfThemAndSharedSurfaceEdgesStay) {
    JoinModel md;
    int const p0 = md.P(0, 0);
    int const p1 = md.P(1, 0);
    int const p2 = md.P(0, 1);
    int const p3 = md.P(1, -1);
    md.Line({p0, p1}); // 0: on the shared triangle edge
    md.Tri(p0, p1, p2);
    md.Tri(p1, p0, p3);
    int const q0 = md.P(5, 0);
    int const q1 = md.P(6, 0);
    int const q2 = md.P(7, 1);
    md.Line({q0, q1, q2}); // 3
    md.Line({q0, q1, q2}); // 4: a copy of 3
    Nurbs<double>& m = md.Done();
    MergeNurbs<double> op(m, AllEdges(m), static_cast<f_MergeFlag>(f_MergePnt | f_MergeCurSeg),
                          c_thr);
    // The curve on the surface edge and the copy produce nothing; both triangles and the first
    // curve stay.
    ASSERT_EQ(op.m_elems.Length(), 3);
    EXPECT_EQ(op.m_elems[0]->Type(), e_ElemTriangle);
    EXPECT_EQ(op.m_elems[1]->Type(), e_ElemTriangle);
    ASSERT_EQ(op.m_elems[2]->Type(), e_ElemCurve);
    EXPECT_EQ(JoinCurve(op, 2).SegCount(), 2);
    EXPECT_EQ(op.m_edit_elems.Length(), 5);
    // The triangles still share their edge.
    EXPECT_EQ(op.m_points.Length(), 4 + 3);
    ExpectStoredRefs(op);
}

TEST_F(JoinOpsTest, MergeNurbs_ClosedCurveWithOneRemovedSegmentOpensAfterIt) {
    JoinModel md;
    int const p[4] = {md.P(0, 0), md.P(1, 0), md.P(1, 1), md.P(0, 1)};
    md.Line({p[0], p[1], p[2], p[3]}, true);
    md.Line({p[2], p[3]}); // lies on segment 2 of the square
    Nurbs<double>& m = md.Done();
    ASSERT_TRUE(JoinCurve(m, 0).m_closed);
    MergeNurbs<double> op(m, AllEdges(m), static_cast<f_MergeFlag>(f_MergePnt | f_MergeCurSeg),
                          c_thr);
    // The square comes first and opens the group: the line goes, the square stays closed.
    ASSERT_EQ(op.m_elems.Length(), 1);
    EXPECT_TRUE(JoinCurve(op, 0).m_closed);
    EXPECT_EQ(JoinCurve(op, 0).SegCount(), 4);

    // With the line first, the square loses its segment 2 and opens after it.
    JoinModel md2;
    int const r[4] = {md2.P(0, 0), md2.P(1, 0), md2.P(1, 1), md2.P(0, 1)};
    md2.Line({r[2], r[3]});
    md2.Line({r[0], r[1], r[2], r[3]}, true);
    Nurbs<double>& m2 = md2.Done();
    MergeNurbs<double> op2(m2, AllEdges(m2), static_cast<f_MergeFlag>(f_MergePnt | f_MergeCurSeg),
                           c_thr);
    ASSERT_EQ(op2.m_elems.Length(), 2);
    BaseCurve<double> const& sq = JoinCurve(op2, 1);
    EXPECT_FALSE(sq.m_closed);
    ASSERT_EQ(sq.SegCount(), 3);
    std::vector<Vec3<double>> const pts = CurvePnts(sq);
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts[0], Vec3<double>(0, 1, 0)); // starts after the removed segment 2
    EXPECT_EQ(pts[3], Vec3<double>(1, 1, 0));
}

TEST_F(JoinOpsTest, MergeNurbs_DuplicateSurfaceIsDroppedAndLabelled) {
    JoinModel md;
    int const a = md.P(0, 0);
    int const b = md.P(1, 0);
    int const c = md.P(0, 1);
    md.Tri(a, b, c);
    md.Tri(b, c, a);
    Nurbs<double>& m = md.Done();
    MergeNurbs<double> op(m, AllEdges(m), static_cast<f_MergeFlag>(f_MergePnt | f_MergeSur), c_thr);
    ASSERT_EQ(op.m_elems.Length(), 1);
    ASSERT_EQ(op.m_sur_grps.Length(), 1);
    EXPECT_EQ(op.m_sur_grps[0]->Length(), 2);
    RecordingViewport<double> vpt;
    op.Draw(vpt, nullptr);
    bool two = false;
    for (auto const& call : vpt.m_calls) two = two || call.text == "2";
    EXPECT_TRUE(two);
}

TEST_F(JoinOpsTest, MergeNurbs_SurfaceThatCannotLoseItsCollapsedEdgeStaysAsItWas) {
    // Two corners of the triangle merge: its edge collapses, and a triangle without an edge
    // is no surface. It comes through on its own points instead of vanishing from the host.
    JoinModel md;
    int const a = md.P(0, 0);
    int const b = md.P(0.5 * c_thr, 0);
    int const c = md.P(0, 1);
    md.Tri(a, b, c);
    Nurbs<double>& m = md.Done();
    MergeNurbs<double> op(m, AllEdges(m), static_cast<f_MergeFlag>(f_MergePnt | f_MergeCurSeg),
                          c_thr);
    ASSERT_EQ(op.m_elems.Length(), 1);
    EXPECT_EQ(op.m_points.Length(), 3);
    ASSERT_EQ(op.m_sur_grps.Length(), 1);
    EXPECT_EQ(op.m_copy_fails, 0);
    ExpectStoredRefs(op);
}

// ---- Intersection -------------------------------------------------------------------------------

TEST_F(JoinOpsTest, IntersectNurbs_CrossingCurvesBecomeFourSharingTheCrossingOnce) {
    JoinModel md;
    md.Line({md.P(-1, 0), md.P(1, 0)});
    md.Line({md.P(0, -1), md.P(0, 1)});
    Nurbs<double>& m = md.Done();
    IntersectNurbs<double> op(m, AllEdges(m), c_thr);
    EXPECT_EQ(op.m_tolerance, c_thr);
    // Each pair of segments is intersected once, not once from each side.
    EXPECT_EQ(op.m_pair_tests, 1);
    for (int j = 0; j < 2; ++j) {
        ASSERT_NE(op.m_cuts[j], nullptr);
        ASSERT_EQ(op.m_cuts[j]->slots[0]->cuts.Length(), 1);
        EXPECT_EQ(op.m_cuts[j]->slots[0]->cuts[0]->hits, 1);
    }
    ASSERT_EQ(op.m_elems.Length(), 4);
    ExpectStoredRefs(op);
    // Five points: four ends and the crossing, shared by all four pieces.
    EXPECT_EQ(op.m_points.Length(), 5);
    int shared = -1;
    for (int p = 0; p < op.m_points.Length(); ++p)
        if (op.m_points.m_pnts[p].m_pos.Length() < 1e-12) shared = p;
    ASSERT_GE(shared, 0);
    int uses = 0;
    for (int i = 0; i < 4; ++i) {
        BaseCurve<double> const& c = JoinCurve(op, i);
        uses += (c.Seg()[0]->PC(0).m_pnt == shared) + (c.LastP().m_pnt == shared);
    }
    EXPECT_EQ(uses, 4);
    EXPECT_EQ(op.m_out_edges.Length(), 4);
}

TEST_F(JoinOpsTest, IntersectNurbs_SelfCrossingCurveIsCutAtItsOwnCrossing) {
    JoinModel md;
    md.Line({md.P(0, 0), md.P(2, 0), md.P(2, 1), md.P(1, 1), md.P(1, -1)});
    Nurbs<double>& m = md.Done();
    IntersectNurbs<double> op(m, AllEdges(m), c_thr);
    // Cut at (1, 0): three pieces.
    ASSERT_EQ(op.m_elems.Length(), 3);
    ExpectStoredRefs(op);
}

// ---- Chaining -----------------------------------------------------------------------------------

TEST_F(JoinOpsTest, JoinEtpNurbs_ChainsCurvesThroughSharedEnds) {
    struct Case {
        char const* name;
        std::vector<std::vector<int>> curves; // point indexes of a 5-point row
        int outCurves;
        bool closed;
        std::vector<int> firstPnts; // point order of output curve 0
    };
    std::vector<Case> const cases = {
        {"A then B", {{0, 1}, {1, 2}}, 1, false, {0, 1, 2}},
        {"X reversed then Y", {{1, 0}, {1, 2}}, 1, false, {0, 1, 2}},
        {"three ends at a point", {{0, 1}, {1, 2}, {1, 3}}, 3, false, {0, 1}},
        {"loop of three", {{0, 1}, {1, 2}, {2, 0}}, 1, true, {0, 1, 2, 0}},
        {"single curve", {{2, 1, 0}}, 1, false, {2, 1, 0}},
        {"all reversed is turned", {{1, 0}, {2, 1}}, 1, false, {2, 1, 0}},
    };
    for (Case const& c : cases) {
        JoinModel md;
        Vec3<double> const pos[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 3, 0}, {4, 0, 0}};
        for (auto const& p : pos) md.P(p.x, p.y, p.z);
        for (auto const& cv : c.curves) md.Line(cv);
        Nurbs<double>& m = md.Done();
        JoinEtpNurbs<double> op(m, AllEdges(m), c_thr);
        ASSERT_EQ(op.m_elems.Length(), c.outCurves) << c.name;
        BaseCurve<double> const& out = JoinCurve(op, 0);
        EXPECT_EQ(out.m_closed, c.closed) << c.name;
        std::vector<Vec3<double>> const got = CurvePnts(out);
        ASSERT_EQ(got.size(), c.firstPnts.size()) << c.name;
        for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], pos[c.firstPnts[k]]) << c.name;
        ExpectStoredRefs(op);
        // Every input segment is an output edge once.
        int segs = 0;
        for (auto const& cv : c.curves) segs += static_cast<int>(cv.size()) - 1;
        EXPECT_EQ(op.m_out_edges.Length(), segs) << c.name;
    }
}

// ---- The pipeline -------------------------------------------------------------------------------

TEST_F(JoinOpsTest, JoinNurbs_TouchingCurvesJoinIntoOneKeepingEveryControlPoint) {
    // Two polylines whose ends lie within the threshold but are different stored points.
    JoinModel md;
    md.Line({md.P(0, 0), md.P(1, 0), md.P(2, 1)});
    md.Line({md.P(2 + 0.3 * c_thr, 1, 0), md.P(3, 3), md.P(4, 3)});
    Nurbs<double>& m = md.Done();
    Opts const opt(1, 1);
    JoinNurbs<double> op(m, opt);
    ASSERT_NE(op.OutNurbs(), nullptr);
    Nurbs<double> const& out = *op.OutNurbs();
    ASSERT_EQ(out.m_elems.Length(), 1);
    BaseCurve<double> const& c = JoinCurve(out, 0);
    ASSERT_EQ(c.SegCount(), 4);
    std::vector<Vec3<double>> const pts = CurvePnts(c);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_EQ(pts[2], Vec3<double>(2, 1, 0)); // the joint is the seed: exactly the first end
    EXPECT_EQ(pts[4], Vec3<double>(4, 3, 0));
    EXPECT_EQ(out.m_points.Length(), 5);
    ExpectStoredRefs(out);
    ASSERT_NE(op.FirstEditElems(), nullptr);
    EXPECT_EQ(op.FirstEditElems()->Length(), 2);
    // Two builds give the same result.
    JoinNurbs<double> again(m, opt);
    ASSERT_NE(again.OutNurbs(), nullptr);
    EXPECT_EQ(CurvePnts(JoinCurve(*again.OutNurbs(), 0)), pts);
}

TEST_F(JoinOpsTest, JoinNurbs_StagesFollowTheOptions) {
    JoinModel md;
    md.Line({md.P(0, 0), md.P(1, 0)});
    md.Line({md.P(1 + 0.3 * c_thr, 0), md.P(2, 1)});
    int const a = md.P(5, 0);
    int const b = md.P(6, 0);
    int const c = md.P(5, 1);
    md.Tri(a, b, c);
    Nurbs<double>& m = md.Done();
    // Neither intersect nor merge: no stage, nothing to write.
    JoinNurbs<double> none(m, Opts(0, 0));
    EXPECT_EQ(none.OutNurbs(), nullptr);
    EXPECT_EQ(none.FirstEditElems(), nullptr);
    // Only intersecting: the close ends stay apart, two curves.
    JoinNurbs<double> cut(m, Opts(1, 0));
    ASSERT_NE(cut.OutNurbs(), nullptr);
    int curves = 0;
    for (int i = 0; i < cut.OutNurbs()->m_elems.Length(); ++i)
        curves += cut.OutNurbs()->m_elems[i]->Type() == e_ElemCurve;
    EXPECT_EQ(curves, 2);
    // Curves only: the triangle is not touched.
    JoinNurbs<double> curOnly(m, Opts(1, 1, 1, 0));
    ASSERT_NE(curOnly.OutNurbs(), nullptr);
    EXPECT_EQ(curOnly.OutNurbs()->m_elems.Length(), 1);
    for (int k = 0; k < curOnly.FirstEditElems()->Length(); ++k)
        EXPECT_NE((*curOnly.FirstEditElems())[k], 2);
    // Curves off: no chaining, only the triangle goes through the stages.
    JoinNurbs<double> surOnly(m, Opts(1, 1, 0, 1));
    ASSERT_NE(surOnly.OutNurbs(), nullptr);
    EXPECT_EQ(surOnly.m_chain.m_obj, nullptr);
    EXPECT_EQ(surOnly.OutNurbs()->m_elems.Length(), 1);
}

TEST_F(JoinOpsTest, JoinNurbs_PickedSegmentKeepsTheRestOfItsCurveThroughEveryStage) {
    // One segment of a three-segment curve is picked and crosses a picked line exactly at the
    // joint to the next segment: the piece after the cut holds no picked segment, and must
    // still come through the merge and chaining stages.
    JoinModel md;
    int const p0 = md.P(0, 0);
    int const p1 = md.P(1, 0);
    int const p2 = md.P(2, 0);
    int const p3 = md.P(3, 1);
    md.Line({p0, p1, p2, p3});
    md.Line({md.P(1, -1), md.P(1, 1)});
    Nurbs<double>& m = md.Done();
    DynamicArray<SurfEtp> picked;
    SurfEtp e;
    e.m_elem = 0;
    e.m_edg = 0;
    picked.Add(e, 2);
    e.m_elem = 1;
    picked.Add(e, 2);
    JoinNurbs<double> op(m, picked, Opts(1, 1));
    ASSERT_NE(op.OutNurbs(), nullptr);
    Nurbs<double> const& out = *op.OutNurbs();
    // Every segment of the input is still there: 3 of the curve, 2 of the cut line.
    int segs = 0;
    for (int i = 0; i < out.m_elems.Length(); ++i) segs += JoinCurve(out, i).SegCount();
    EXPECT_EQ(segs, 5);
    ExpectStoredRefs(out);
    ASSERT_NE(op.OutSelP(), nullptr);
}

TEST_F(JoinOpsTest, JoinNurbs_CreatedByKeyRunsFromMessages) {
    JoinModel md;
    md.Line({md.P(0, 0), md.P(1, 0)});
    md.Line({md.P(1, 0.1 * c_thr), md.P(2, 0)});
    Nurbs<double>& m = md.Done();
    Opts const opt(0, 1);
    JoinNurbs<double> op;
    op.Processing(m);
    op.Processing(opt.o);
    EtpsCell edges;
    edges.ValM() = AllEdges(m);
    op.Processing(edges);
    op.m_tolerance = c_thr;
    op.Alloc();
    ASSERT_NE(op.OutNurbs(), nullptr);
    EXPECT_EQ(op.OutNurbs()->m_elems.Length(), 1);
    EXPECT_EQ(op.CellName(), std::string("JOINNURBD"));
    VaultObj* v = op.Vault();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->m_tolerance, c_thr);
    EXPECT_EQ(v->m_op_key, JoinNurbs<double>::c_skey);
    delete v;
}

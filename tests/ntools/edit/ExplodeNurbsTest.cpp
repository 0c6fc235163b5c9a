#include <gtest/gtest.h>

#include <vector>

#include "RecordingViewport.h"
#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/edit/ExplodeNurbs.h"
#include "ntools/edit/JoinNurbs.h"
#include "options/ExplodeOpt.h"
#include "options/JoinOpt.h"
#include "options/OptionSetCells.h"

namespace {

struct ExplModel {
    Nurbs<double> m;
    int P(double x, double y) { return m.m_points.AddPoint(Vec3<double>(x, y, 0), 16); }
    int Line(std::vector<int> const& pnts, bool closed = false) {
        DynamicArray<int> idx;
        for (int p : pnts) idx.Add(p, 8);
        return Add(new NurbsCurve<double>(m.m_points, idx, closed));
    }
    int Quad4(int a, int b, int c, int d) {
        auto* q = new Quad<double>(m.m_points, nullptr, Vec4<int>(a, b, c, d));
        q->RefreshBox();
        return Add(q);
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

struct ExplOpts {
    ExplodeOpt o;
    ExplOpts(int cur, int to, int sur) {
        OptSetSetInt(o, ExplodeOpt::e_ExplCur, cur);
        OptSetSetInt(o, ExplodeOpt::e_ExplCurTo, to);
        OptSetSetInt(o, ExplodeOpt::e_ExplSur, sur);
    }
    operator ExplodeOpt const&() const { return o; }
};

BaseCurve<double> const& ECur(Nurbs<double> const& m, int i) {
    return *dynamic_cast<BaseCurve<double> const*>(m.m_elems[i]);
}

std::vector<Vec3<double>> EPnts(BaseCurve<double> const& c) {
    std::vector<Vec3<double>> out;
    for (int s = 0; s < c.SegCount(); ++s)
        for (int k = s == 0 ? 0 : 1; k < c.Seg()[s]->Count(); ++k)
            out.push_back(c.Seg()[s]->PC(k).CalcCp());
    return out;
}

// The stored points the elements use (numbers the counter handed out and nobody took are
// reserved slots, never written).
int UsedPnts(Nurbs<double> const& m) {
    std::vector<bool> used(static_cast<size_t>(m.m_points.Length()), false);
    int n = 0;
    for (int i = 0; i < m.m_elems.Length(); ++i) {
        PntTopo t;
        do {
            int const p = m.m_elems[i]->PC(t).m_pnt;
            if (p >= 0 && p < m.m_points.Length() && !used[static_cast<size_t>(p)]) {
                used[static_cast<size_t>(p)] = true;
                ++n;
            }
        } while (m.m_elems[i]->IterElemP(t));
    }
    return n;
}

SurfEtp Seg(int elem, int edg) {
    SurfEtp e;
    e.m_elem = elem;
    e.m_edg = edg;
    return e;
}

class ExplodeOpsTest : public ::testing::Test {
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

TEST_F(ExplodeOpsTest, ExplodeNurbs_OpenCurveToSegmentsThenJoinedBackToTheSamePoints) {
    ExplModel md;
    std::vector<int> const p = {md.P(0, 0), md.P(1, 0), md.P(2, 1), md.P(3, 1)};
    md.Line(p);
    Nurbs<double>& m = md.Done();
    ExplodeNurbs<double> op(m, ExplOpts(1, 0, 1), 1e-5);
    ASSERT_EQ(op.m_elems.Length(), 3);
    // Each inner joint became a pair of points; the free ends stay single.
    EXPECT_EQ(UsedPnts(op), 6);
    ASSERT_EQ(op.m_cnt.m_recs.Length(), 2);
    EXPECT_EQ(op.m_cnt.m_recs[0].m_count, 2);
    RecordingViewport<double> vpt;
    op.Draw(vpt, nullptr);
    int twos = 0;
    for (auto const& call : vpt.m_calls) twos += call.text == "2";
    EXPECT_EQ(twos, 2);
    for (int i = 0; i < 3; ++i) {
        BaseCurve<double> const& c = ECur(op, i);
        ASSERT_EQ(c.SegCount(), 1);
        EXPECT_EQ(c.Seg()[0]->PC(0).CalcCp(), m.m_points.m_pnts[p[i]].m_pos);
        EXPECT_EQ(c.LastP().CalcCp(), m.m_points.m_pnts[p[i + 1]].m_pos);
    }
    EXPECT_NE(ECur(op, 0).LastP().m_pnt, ECur(op, 1).Seg()[0]->PC(0).m_pnt);
    // Joining the pieces again gives the one curve through the same points.
    op.AllocPntTopo();
    JoinOpt jo;
    JoinNurbs<double> back(op, jo);
    ASSERT_NE(back.OutNurbs(), nullptr);
    ASSERT_EQ(back.OutNurbs()->m_elems.Length(), 1);
    std::vector<Vec3<double>> const pts = EPnts(ECur(*back.OutNurbs(), 0));
    ASSERT_EQ(pts.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(pts[k], m.m_points.m_pnts[p[k]].m_pos);
    EXPECT_EQ(back.OutNurbs()->m_points.Length(), 4);
}

TEST_F(ExplodeOpsTest, ExplodeNurbs_CurvesModeKeepsCurvesWholeAndDetachesSharedEnds) {
    ExplModel md;
    int const a = md.P(0, 0);
    int const b = md.P(1, 0);
    int const c = md.P(2, 1);
    md.Line({a, b, c});
    md.Line({c, md.P(3, 0)});
    int const q[4] = {md.P(5, 0), md.P(6, 0), md.P(6, 1), md.P(5, 1)};
    md.Line({q[0], q[1], q[2], q[3]}, true);
    Nurbs<double>& m = md.Done();
    ExplodeNurbs<double> op(m, ExplOpts(1, 1, 1), 1e-5);
    ASSERT_EQ(op.m_elems.Length(), 3);
    EXPECT_EQ(ECur(op, 0).SegCount(), 2);
    EXPECT_NE(ECur(op, 0).LastP().m_pnt, ECur(op, 1).Seg()[0]->PC(0).m_pnt);
    EXPECT_TRUE(ECur(op, 2).m_closed);
    EXPECT_EQ(ECur(op, 2).SegCount(), 4);
    // 3 + 2 points on the open curves (c split in two), 4 on the square.
    EXPECT_EQ(UsedPnts(op), 4 + 4 + 1);
}

TEST_F(ExplodeOpsTest, ExplodeNurbs_PickedSegmentsCutClosedAndOpenCurves) {
    struct Case {
        bool closed;
        std::vector<int> picked;
        int to;
        std::vector<int> pieceSegs; // segment counts of the pieces in output order
        int outEdges;
    };
    std::vector<Case> const cases = {
        {true, {0, 1}, 1, {2, 2}, 2},        // walk starts at 2: {2, 3} then {0, 1}
        {false, {1, 2}, 0, {1, 1, 1, 1}, 2}, // pieces {0} {1} {2} {3}
    };
    for (Case const& c : cases) {
        ExplModel md;
        std::vector<int> const p = {md.P(0, 0), md.P(1, 0), md.P(1, 1), md.P(0, 1), md.P(-1, 2)};
        if (c.closed)
            md.Line({p[0], p[1], p[2], p[3]}, true);
        else
            md.Line(p);
        Nurbs<double>& m = md.Done();
        DynamicArray<SurfEtp> sel;
        for (int s : c.picked) sel.Add(Seg(0, s), 4);
        ExplodeNurbs<double> op(m, sel, ExplOpts(1, c.to, 1), 1e-5);
        ASSERT_EQ(op.m_elems.Length(), static_cast<int>(c.pieceSegs.size()));
        for (size_t k = 0; k < c.pieceSegs.size(); ++k)
            EXPECT_EQ(ECur(op, static_cast<int>(k)).SegCount(), c.pieceSegs[k]);
        EXPECT_EQ(op.m_out_edges.Length(), c.outEdges);
        ASSERT_NE(op.OutSelP(), nullptr);
        if (c.closed) {
            // Piece 0 starts at the square's point 2; both joints became pairs.
            EXPECT_EQ(ECur(op, 0).Seg()[0]->PC(0).CalcCp(), m.m_points.m_pnts[p[2]].m_pos);
            EXPECT_EQ(UsedPnts(op), 6);
        } else {
            EXPECT_EQ(op.m_out_edges[0].m_elem, 1);
            EXPECT_EQ(op.m_out_edges[1].m_elem, 2);
        }
    }
}

TEST_F(ExplodeOpsTest, ExplodeNurbs_SurfacesComeApartAlongPickedEdgesOnly) {
    // Three quads in a row sharing edges: picking the edge between quads 0 and 1 separates
    // them there, while quads 1 and 2 keep sharing theirs.
    ExplModel md;
    int const r0[4] = {md.P(0, 0), md.P(1, 0), md.P(2, 0), md.P(3, 0)};
    int const r1[4] = {md.P(0, 1), md.P(1, 1), md.P(2, 1), md.P(3, 1)};
    for (int k = 0; k < 3; ++k) md.Quad4(r0[k], r0[k + 1], r1[k + 1], r1[k]);
    Nurbs<double>& m = md.Done();
    DynamicArray<SurfEtp> sel;
    sel.Add(Seg(0, 1), 1); // quad 0, edge from (1,0) to (1,1)
    ExplodeNurbs<double> op(m, sel, ExplOpts(1, 0, 1), 1e-5);
    // Quads 0 and 1 touch the picked edge; quad 2 does not and keeps its points in the host.
    ASSERT_EQ(op.m_edit_elems.Length(), 2);
    ASSERT_EQ(op.m_elems.Length(), 2);
    // 4 points of quad 0, 4 of quad 1: nothing shared across the picked edge.
    EXPECT_EQ(UsedPnts(op), 8);
    // Whole model: every surface gets points of its own.
    ExplodeNurbs<double> all(m, ExplOpts(0, 0, 1), 1e-5);
    EXPECT_EQ(all.m_elems.Length(), 3);
    EXPECT_EQ(UsedPnts(all), 12);
    // Both kinds off: nothing.
    ExplodeNurbs<double> none(m, ExplOpts(0, 0, 0), 1e-5);
    EXPECT_EQ(none.m_elems.Length(), 0);
    EXPECT_EQ(none.m_edit_elems.Length(), 0);
}

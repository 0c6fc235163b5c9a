// The whole round-edge sequence on a cube and on an L-shaped block: closure of the output and
// the shape of the fillet cross-sections.

#include "RoundRun.h"
#include "RecordingViewport.h"

#include <gtest/gtest.h>

template <class T>
class RoundRunTest : public ::testing::Test {};
TYPED_TEST_SUITE(RoundRunTest, OffsetRealTypes);

namespace {

// The unit normal of a record's source face.
template <class T>
Vec3<T> SrcNormal(OSur<T> const* s) {
    Vec3<T> n(0, 0, 0);
    if (s != nullptr) s->Src().CalcSurfNorm(n);
    return n;
}

// The worse of the two ways to put a cross-section's ends on the edge's two faces is not the
// arc's: the check keeps the better assignment.
template <class T>
ArcCheck<T> BestArc(BaseSegment<T> const& s, Vec3<T> const& a, Vec3<T> const& b, double r) {
    ArcCheck<T> const x = CheckArc(s, a, b, r);
    ArcCheck<T> const y = CheckArc(s, b, a, r);
    auto worst = [](ArcCheck<T> const& c) {
        return std::max({c.radial, c.tan0, c.tan1, c.centreErr});
    };
    return worst(x) <= worst(y) ? x : y;
}

// Every round segment of every round edge follows the arc of radius r tangent to both faces.
// The round segments are cubic stand-ins of the arc (0.03 % of the radius off at most).
template <class T>
void ExpectFilletArcs(RoundRun<T> const& run, double r, int& checked) {
    double const tol = std::is_same_v<T, float> ? 2e-3 : 1e-3;
    for (REdg<T> const* e : run.RoundEdges()) {
        Vec3<T> const nl = SrcNormal<T>(e->LeftOSur());
        Vec3<T> const nr = SrcNormal<T>(e->RightOSur());
        for (int k = 0; k < e->RoundSeg.Length(); ++k) {
            ASSERT_NE(e->RoundSeg[k], nullptr);
            ArcCheck<T> const c = BestArc(*e->RoundSeg[k], nl, nr, r);
            EXPECT_LT(c.centreErr, tol * r) << "edge " << e->m_i << " section " << k;
            EXPECT_LT(c.radial, tol * r) << "edge " << e->m_i << " section " << k;
            EXPECT_LT(c.tan0, 1e-3) << "edge " << e->m_i << " section " << k;
            EXPECT_LT(c.tan1, 1e-3) << "edge " << e->m_i << " section " << k;
            ++checked;
        }
    }
}

} // namespace

TYPED_TEST(RoundRunTest, CubeAllEdgesIsClosedWithTwelveStripsAndEightCorners) {
    using T = TypeParam;
    RoundRun<T> run;
    run.kit.Cube();
    ASSERT_TRUE(run.Run(AllSolidEdges(run.kit.model), 2.0));
    auto const& s = run.op.Last;
    EXPECT_EQ(s.osurs, 6);
    EXPECT_EQ(s.edges, 12);
    EXPECT_EQ(s.selected, 12);
    EXPECT_EQ(s.rounded, 12);
    EXPECT_EQ(s.vertices, 8);
    EXPECT_EQ(s.edgePatches, 12);
    EXPECT_EQ(s.cornPatches, 8);
    for (int v = 0; v < run.op.RPnts.Length(); ++v) {
        RPnt<T> const* p = run.op.RPnts[v];
        ASSERT_NE(p, nullptr) << v;
        EXPECT_EQ(p->IncidEdg.Length(), 3) << v;
        EXPECT_GE(p->PatchI, 0) << v;
        EXPECT_FALSE(p->IsCornRound()) << v;
    }

    RoundOutEdges<T> const oe(run.op.Out, run.kit.model, run.op.OSurs);
    EXPECT_EQ(oe.flat, 6);
    EXPECT_EQ(oe.grid, 20);
    EXPECT_EQ(oe.other, 0);
    EXPECT_FALSE(oe.uses.empty());
    EXPECT_EQ(oe.OpenCount(), 0);
    // Every face of the output keeps a flat loop or a grid patch: no null slot between them.
    for (int i = 0; i < run.op.Out.Length(); ++i) EXPECT_NE(run.op.Out[i], nullptr) << i;
}

TYPED_TEST(RoundRunTest, CubeFilletSectionsAreArcsOfTheRadius) {
    using T = TypeParam;
    for (double r : {1.0, 2.0, 3.5}) {
        RoundRun<T> run;
        run.kit.Cube();
        ASSERT_TRUE(run.Run(AllSolidEdges(run.kit.model), r)) << r;
        int checked = 0;
        ExpectFilletArcs(run, r, checked);
        // Two cross-sections per straight edge (its start and its end).
        EXPECT_EQ(checked, 24) << r;
        // The patch sides at the strips' ends are the same arcs.
        for (REdg<T> const* e : run.RoundEdges()) {
            ASSERT_TRUE(e->HasPatch());
            auto const* g = dynamic_cast<GridSurface<T> const*>(run.op.Out[e->PatchIntr.start]);
            ASSERT_NE(g, nullptr);
            for (int side : {1, 3}) {
                std::unique_ptr<BaseSegment<T>> seg(g->CalcGridEdg(static_cast<e_AcwEdg4>(side)));
                ASSERT_NE(seg, nullptr);
                ArcCheck<T> const c =
                    BestArc(*seg, SrcNormal<T>(e->LeftOSur()), SrcNormal<T>(e->RightOSur()), r);
                EXPECT_LT(c.radial, 2e-3 * r);
                EXPECT_LT(c.centreErr, 2e-3 * r);
            }
        }
    }
}

TYPED_TEST(RoundRunTest, CubeOneEdgeCutsTheCornersOfBothEndFaces) {
    using T = TypeParam;
    RoundRun<T> run;
    run.kit.Cube();
    // The edge from (0,0,0) to (10,0,0) between the bottom and the front face.
    EdgTopo const sel = SolidEdge(run.kit.model, 0, 1);
    ASSERT_GE(sel.m_elem, 0);
    ASSERT_TRUE(run.Run({sel}, 2.0));
    auto const& s = run.op.Last;
    EXPECT_EQ(s.rounded, 1);
    EXPECT_EQ(s.edgePatches, 1);
    // Both ends of the strip cut a face corner (one mode 0 edit each); no patch.
    EXPECT_EQ(s.cornPatches, 2);
    EXPECT_EQ(s.edits, 2);
    for (int v : {0, 1}) EXPECT_EQ(run.op.RPnts[v]->PatchI, -1);

    RoundOutEdges<T> const oe(run.op.Out, run.kit.model, run.op.OSurs);
    EXPECT_EQ(oe.flat, 6);
    EXPECT_EQ(oe.grid, 1);
    EXPECT_EQ(oe.OpenCount(), 0);

    // The end faces x = 0 and x = 10 hold the arc about (x, 2, 2) in place of their corner, and
    // no longer reach the corner point.
    int arcs = 0;
    for (int i = 0; i < run.op.Out.Length(); ++i) {
        auto const* f = dynamic_cast<FlatSurface<T> const*>(run.op.Out[i]);
        if (f == nullptr) continue;
        Container<BaseSegment<T>> const& ss = f->m_loops[0]->Seg();
        for (int k = 0; k < ss.Length(); ++k) {
            Vec3<T> a, m, b;
            ss[k]->CalcPnt(a, ss[k]->StartT());
            ss[k]->CalcPnt(b, ss[k]->EndT());
            ss[k]->CalcPnt(m, (ss[k]->StartT() + ss[k]->EndT()) / T(2));
            EXPECT_GT((a - Vec3<T>(a.x, 0, 0)).Length(), T(0.5)) << "face " << i;
            Vec3<T> const c(m.x, 2, 2);
            bool const curved = std::fabs(static_cast<double>((m - c).Length()) - 2.0) < 1e-2 &&
                                std::fabs(static_cast<double>(a.x - m.x)) < 1e-4 &&
                                std::fabs(static_cast<double>(b.x - m.x)) < 1e-4;
            if (!curved) continue;
            ++arcs;
            ArcCheck<T> const chk = BestArc(*ss[k], Vec3<T>(0, 0, 1), Vec3<T>(0, 1, 0), 2.0);
            EXPECT_LT(chk.radial, 4e-3);
        }
    }
    EXPECT_EQ(arcs, 2);
}

TYPED_TEST(RoundRunTest, CubeTwoEdgesAtOneVertexWeldTheirStripEnds) {
    using T = TypeParam;
    RoundRun<T> run;
    run.kit.Cube();
    // Two bottom edges meeting at the vertex (0,0,0); its third edge stays sharp.
    ASSERT_TRUE(run.Run({SolidEdge(run.kit.model, 0, 1), SolidEdge(run.kit.model, 0, 3)}, 2.0));
    EXPECT_EQ(run.op.Last.rounded, 2);
    EXPECT_EQ(run.op.Last.edgePatches, 2);
    // Vertex 0 welds the two strip ends (no patch); the two far ends cut face corners.
    RPnt<T> const& v0 = *run.op.RPnts[0];
    EXPECT_EQ(v0.PatchI, -1);
    EXPECT_FALSE(v0.IsCornRound());
    EXPECT_EQ(run.op.Last.cornPatches, 3);
    RoundOutEdges<T> const oe(run.op.Out, run.kit.model, run.op.OSurs);
    EXPECT_EQ(oe.grid, 2);
    EXPECT_EQ(oe.OpenCount(), 0);
}

TYPED_TEST(RoundRunTest, CornerPatchesKeepTheirInnerIsoRowsForDrawing) {
    using T = TypeParam;
    RoundRun<T> run;
    run.kit.Cube();
    ASSERT_TRUE(run.Run(AllSolidEdges(run.kit.model), 2.0));
    Vec3<T> const centre(5, 5, 5);
    for (int v = 0; v < run.op.RPnts.Length(); ++v) {
        RPnt<T> const& p = *run.op.RPnts[v];
        ASSERT_GE(p.PatchI, 0);
        // The patch rows without the first and the last one.
        ASSERT_GE(p.PatchIsoSeg.Length(), 1) << v;
        RecordingViewport<T> vp;
        p.DrawIso(vp);
        auto const lines = vp.CallsOf(RecordingViewport<T>::Line);
        ASSERT_FALSE(lines.empty()) << v;
        // Every row lies in the corner: between the cube's corner and the inner cube that the
        // radius leaves, so 2 to 2 sqrt 3 from the inner corner point.
        Vec3<T> const corner = run.kit.model.m_points.m_pnts[v].m_pos;
        Vec3<T> const inner = corner + (centre - corner) * (T(2) / T(5));
        for (auto const& c : lines) {
            EXPECT_EQ(c.col, e_Col(2));
            for (Vec3<T> const& q : {c.a, c.b}) {
                EXPECT_GT((q - inner).Length(), T(1.9)) << v;
                EXPECT_LT((q - inner).Length(), T(2.1)) << v;
            }
        }
    }
    // A vertex without a patch draws nothing.
    RPnt<T> none(run.op.Edges, run.op.OSurs, run.kit.model, -1);
    RecordingViewport<T> vp;
    none.DrawIso(vp);
    EXPECT_TRUE(vp.m_calls.empty());
}

TYPED_TEST(RoundRunTest, ChamferSectionsAreStraightAtTheDistance) {
    using T = TypeParam;
    RoundRun<T> run;
    run.kit.Cube();
    ASSERT_TRUE(run.Run({SolidEdge(run.kit.model, 0, 1)}, 2.0, RoundOpt::c_mode_chamfer));
    auto edges = run.RoundEdges();
    ASSERT_EQ(edges.size(), 1u);
    ASSERT_EQ(edges[0]->RoundSeg.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        BaseSegment<T> const& s = *edges[0]->RoundSeg[k];
        Vec3<T> a, m, b;
        s.CalcPnt(a, s.StartT());
        s.CalcPnt(b, s.EndT());
        s.CalcPnt(m, (s.StartT() + s.EndT()) / T(2));
        // The chamfer width is the chord: 2 long, its ends on the two faces at the same
        // distance from the edge (2 / sqrt 2), the middle on the chord.
        EXPECT_NEAR(static_cast<double>((b - a).Length()), 2.0, 1e-3);
        EXPECT_NEAR(static_cast<double>(a.y + a.z), std::sqrt(2.0), 1e-3);
        EXPECT_NEAR(static_cast<double>(b.y + b.z), std::sqrt(2.0), 1e-3);
        EXPECT_NEAR(static_cast<double>(std::min(a.y, a.z)), 0.0, 1e-3);
        EXPECT_NEAR(static_cast<double>(((a + b) / T(2) - m).Length()), 0.0, 1e-3);
    }
    RoundOutEdges<T> const oe(run.op.Out, run.kit.model, run.op.OSurs);
    EXPECT_EQ(oe.OpenCount(), 0);
}

TYPED_TEST(RoundRunTest, LBlockConcaveEdgeFillsTheNotchAndStaysClosed) {
    using T = TypeParam;
    RoundRun<T> run;
    run.kit.LBlock();
    // The concave edge from (10,10,0) to (10,10,10).
    EdgTopo const sel = SolidEdge(run.kit.model, 3, 9);
    ASSERT_GE(sel.m_elem, 0);
    ASSERT_TRUE(run.Run({sel}, 2.0));
    EXPECT_EQ(run.op.Last.rounded, 1);
    EXPECT_EQ(run.op.Last.edgePatches, 1);
    EXPECT_EQ(run.op.Last.cornPatches, 2);
    // The faces the run leaves alone close the solid with the output.
    RoundOutEdges<T> const oe(run.op.Out, run.kit.model, run.op.OSurs);
    EXPECT_EQ(oe.OpenCount(), 0);
    EXPECT_EQ(oe.grid, 1);
    // The arc of a concave fillet bulges towards the edge: its centre lies outside the solid,
    // at (12, 12).
    auto edges = run.RoundEdges();
    ASSERT_EQ(edges.size(), 1u);
    int checked = 0;
    ExpectFilletArcs(run, 2.0, checked);
    EXPECT_EQ(checked, 2);
    for (int k = 0; k < edges[0]->RoundSeg.Length(); ++k) {
        BaseSegment<T> const& s = *edges[0]->RoundSeg[k];
        Vec3<T> m;
        s.CalcPnt(m, (s.StartT() + s.EndT()) / T(2));
        EXPECT_NEAR(static_cast<double>((Vec3<T>(12, 12, m.z) - m).Length()), 2.0, 2e-3);
        EXPECT_LT(m.x, T(11));
        EXPECT_LT(m.y, T(11));
    }
}

TYPED_TEST(RoundRunTest, LBlockAllEdgesIsClosedWithCornerRoundsAtTheConcaveCorners) {
    using T = TypeParam;
    RoundRun<T> run;
    run.kit.LBlock();
    ASSERT_TRUE(run.Run(AllSolidEdges(run.kit.model), 2.0));
    auto const& s = run.op.Last;
    EXPECT_EQ(s.edges, 18);
    EXPECT_EQ(s.rounded, 18);
    EXPECT_EQ(s.edgePatches, 18);
    // At both ends of the concave edge the two convex rails in the end face are joined by a
    // corner round; every corner gets its patch.
    EXPECT_EQ(s.cornRounds, 2);
    int patched = 0;
    for (int v = 0; v < run.op.RPnts.Length(); ++v) {
        RPnt<T> const* p = run.op.RPnts[v];
        ASSERT_NE(p, nullptr);
        if (p->PatchI >= 0) ++patched;
        EXPECT_EQ(p->IsCornRound(), v == 3 || v == 9) << v;
    }
    EXPECT_EQ(patched, 12);
    int checked = 0;
    ExpectFilletArcs(run, 2.0, checked);
    EXPECT_EQ(checked, 36);

    RoundOutEdges<T> const oe(run.op.Out, run.kit.model, run.op.OSurs);
    EXPECT_EQ(oe.OpenCount(), 0);
    EXPECT_EQ(oe.grid, 18 + 12);

    // The corner round sits in the end face's loop: the fillet of the rails' corner (8, 8),
    // from (8, 12) to (12, 8), an arc of radius 4 about (12, 12).
    for (int v : {3, 9}) {
        RPnt<T> const& p = *run.op.RPnts[v];
        auto const* face = dynamic_cast<FlatSurface<T> const*>(run.op.Out[p.CornElemI]);
        ASSERT_NE(face, nullptr);
        T const z = v == 3 ? T(0) : T(10);
        int found = 0;
        Container<BaseSegment<T>> const& ss = face->m_loops[p.CornIhI]->Seg();
        for (int k = 0; k < ss.Length(); ++k) {
            if (ss[k] == nullptr) continue;
            double worst = 0;
            for (int q = 0; q <= 8; ++q) {
                Vec3<T> x;
                ss[k]->CalcPnt(x,
                               ss[k]->StartT() + (ss[k]->EndT() - ss[k]->StartT()) * T(q) / T(8));
                worst = std::max(
                    worst, std::fabs(static_cast<double>((x - Vec3<T>(12, 12, z)).Length()) - 4.0));
            }
            if (worst < 2e-3) ++found;
        }
        EXPECT_EQ(found, 1) << v;
    }
}

TYPED_TEST(RoundRunTest, BadInputFailsCleanly) {
    using T = TypeParam;
    {
        RoundEdgRun<T> op;
        EXPECT_FALSE(op.AllocRound()); // no model
    }
    {
        RoundRun<T> run;
        run.kit.Cube();
        EXPECT_FALSE(run.Run({}, 2.0)); // nothing selected
        EXPECT_EQ(run.op.Out.Length(), 0);
        EXPECT_FALSE(run.Run(AllSolidEdges(run.kit.model), 0.0)); // no size
        EXPECT_FALSE(run.Run(AllSolidEdges(run.kit.model), -1.0));
        // Edges naming no element, a loop or an edge that does not exist.
        EXPECT_FALSE(run.Run({EdgTopo{99, 0, 0}, EdgTopo{-1, 0, 0}}, 2.0));
        EXPECT_EQ(run.op.Last.rounded, 0);
    }
    {
        // A size larger than the faces: the rounds cannot be made, nothing is claimed.
        RoundRun<T> run;
        run.kit.Cube(T(1));
        bool const ok = run.Run(AllSolidEdges(run.kit.model), 5.0);
        EXPECT_EQ(ok, run.op.Last.edgePatches > 0);
    }
}

TYPED_TEST(RoundRunTest, RerunReplacesThePreviousResult) {
    using T = TypeParam;
    RoundRun<T> run;
    run.kit.Cube();
    ASSERT_TRUE(run.Run(AllSolidEdges(run.kit.model), 2.0));
    int const first = run.op.Out.Length();
    ASSERT_TRUE(run.Run({SolidEdge(run.kit.model, 0, 1)}, 2.0));
    EXPECT_LT(run.op.Out.Length(), first);
    EXPECT_EQ(run.op.Last.edgePatches, 1);
}

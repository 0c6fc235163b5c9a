// Offset polygons: every edge of every offset polygon gets exactly one shared-edge record, and
// a cut reported on one edge is carried across bands of grid surface patches.
#include "OPolKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace opolkit;

// Every edge of every polygon's points (loops of segments) has exactly one record, made once.
TEST(OPol, ConstructorGivesEveryEdgeOneLeg) {
    Grid g(3, 3);
    Mesh m(g.polys, {Edge(0, 1)});
    ASSERT_EQ(m.mesh.spols.Length(), 5);
    ASSERT_EQ(m.mesh.sedgs.Length(), 15);
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e)
        EXPECT_EQ(m.mesh.sedgs[e]->shaEdgLeg.m_obj, nullptr);

    // The first polygon makes the records of its own edges only.
    SPol& first = *m.mesh.spols[0];
    first.opol.m_obj = new TestOPol(first);
    EXPECT_EQ(&first.opol.m_obj->spol, &first);
    std::set<SEdg const*> own;
    for (int i = 0; i < first.pnts[0]->Length(); ++i) own.insert((*first.pnts[0])[i]->edg.GetObj());
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e) {
        SEdg const* edge = m.mesh.sedgs[e];
        EXPECT_EQ(edge->shaEdgLeg.m_obj != nullptr, own.count(edge) == 1) << "edge " << e;
    }
    // Records made so far stay when the neighbours come.
    std::vector<ShaEdgLeg*> before;
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e)
        before.push_back(m.mesh.sedgs[e]->shaEdgLeg.m_obj);
    m.MakeOPols();
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e) {
        SEdg const& edge = *m.mesh.sedgs[e];
        ASSERT_NE(edge.shaEdgLeg.m_obj, nullptr) << "edge " << e;
        if (before[e] != nullptr) {
            EXPECT_EQ(edge.shaEdgLeg.m_obj, before[e]);
        }
        ShaEdgLeg const& leg = *edge.shaEdgLeg.m_obj;
        EXPECT_EQ(&leg.edg, &edge);
        ASSERT_NE(leg.seg.m_obj, nullptr);
        // From the edge's start point to its end point.
        BaseSegment<double> const& s = *leg.seg.m_obj;
        EXPECT_EQ(s.Pnt(0), edge.seg.m_obj->Pnt(0));
        EXPECT_EQ(s.Pnt(s.Count() - 1), edge.seg.m_obj->Pnt(edge.seg.m_obj->Count() - 1));
        EXPECT_EQ(leg.cuts.Length(), 0);
        EXPECT_EQ(leg.chunks.Length(), 0);
    }
    // A second offset polygon over a polygon with records makes none.
    std::vector<ShaEdgLeg*> after;
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e)
        after.push_back(m.mesh.sedgs[e]->shaEdgLeg.m_obj);
    TestOPol again(first);
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e)
        EXPECT_EQ(m.mesh.sedgs[e]->shaEdgLeg.m_obj, after[e]);
}

// A polygon whose points have no edge gets no records, and nothing breaks.
TEST(OPol, ConstructorSkipsPointsWithoutEdge) {
    Grid g(2, 1);
    Mesh m(g.polys, {Edge(0, 1)});
    SPol& p = *m.mesh.spols[0];
    SEdg* kept = (*p.pnts[0])[1]->edg.GetObj();
    for (int i = 0; i < p.pnts[0]->Length(); ++i)
        if (i != 1) (*p.pnts[0])[i]->edg = static_cast<SEdg const*>(nullptr);
    TestOPol o(p);
    int legs = 0;
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e)
        legs += m.mesh.sedgs[e]->shaEdgLeg.m_obj != nullptr;
    EXPECT_EQ(legs, 1);
    EXPECT_NE(kept->shaEdgLeg.m_obj, nullptr);
}

// On flat faces a cut stays on the edge it was reported on.
TEST(OPol, AddShaEdgUCutOnFlatFacesStaysOnItsEdge) {
    Grid g(3, 1);
    Mesh m(g.polys, {Edge(1, 1)});
    m.MakeOPols();
    SPnt* p = m.PntOf(g.P(1, 0), g.P(2, 0)); // quad 1's bottom edge, a border
    ASSERT_NE(p, nullptr);
    OPol& o = *p->pol.GetObj()->opol.m_obj;
    OPolSrcObj src(p);
    SSlave<UniCut<double>> r = o.AddShaEdgUCut(TAt(p, 0.25), src, p, 1e-6);
    ASSERT_NE(r.GetObj(), nullptr);
    ShaEdgLeg const& leg = *p->edg.GetObj()->shaEdgLeg.m_obj;
    ASSERT_EQ(leg.cuts.Length(), 1);
    EXPECT_EQ(r.GetObj(), leg.cuts[0]);
    V3 const q = CutPos(leg, *leg.cuts[0]);
    EXPECT_NEAR(q.x, 1.25, 1e-12);
    EXPECT_NEAR(q.y, 0.0, 1e-12);
    // Nothing anywhere else.
    int total = 0;
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e)
        if (ShaEdgLeg const* l = m.mesh.sedgs[e]->shaEdgLeg.m_obj) total += l->cuts.Length();
    EXPECT_EQ(total, 1);

    // The same source again: nothing new, an empty reference.
    EXPECT_EQ(o.AddShaEdgUCut(TAt(p, 0.25), src, p, 1e-6).GetObj(), nullptr);
    EXPECT_EQ(leg.cuts.Length(), 1);
    // An inner edge reported from its other side: one cut with both sources.
    SPnt* a = m.PntOf(g.P(2, 0), g.P(2, 1)); // quad 1's right edge
    SPnt* b = m.PntOf(g.P(2, 1), g.P(2, 0)); // quad 2's left edge
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->edg.GetObj(), b->edg.GetObj());
    OPolSrcObj sa(a);
    OPolSrcObj sb(b);
    EXPECT_NE(o.AddShaEdgUCut(TAt(a, 0.3), sa, a, 1e-6).GetObj(), nullptr);
    SSlave<UniCut<double>> rb = o.AddShaEdgUCut(TAt(b, 0.7), sb, b, 1e-6);
    ASSERT_NE(rb.GetObj(), nullptr);
    ShaEdgLeg const& mid = *a->edg.GetObj()->shaEdgLeg.m_obj;
    ASSERT_EQ(mid.cuts.Length(), 1);
    EXPECT_EQ(mid.cuts[0]->srcs.Length(), 2);
}

TEST(OPol, AddShaEdgUCutFailsCleanly) {
    Grid g(2, 1);
    Mesh m(g.polys, {Edge(0, 1)});
    m.MakeOPols();
    SPol& pol = *m.mesh.spols[0];
    OPol& o = *pol.opol.m_obj;
    OPolSrcObj src(nullptr);
    EXPECT_EQ(o.AddShaEdgUCut(0.5, src, nullptr, 1e-6).GetObj(), nullptr);
    SPnt* p = (*pol.pnts[0])[0];
    // A cut at an end of the edge divides nothing.
    EXPECT_EQ(o.AddShaEdgUCut(TAt(p, 0.0), src, p, 1e-6).GetObj(), nullptr);
    EXPECT_EQ(o.AddShaEdgUCut(TAt(p, 1.0), src, p, 1e-6).GetObj(), nullptr);
    EXPECT_EQ(o.AddShaEdgUCut(std::nan(""), src, p, 1e-6).GetObj(), nullptr);
    EXPECT_EQ(p->edg.GetObj()->shaEdgLeg.m_obj->cuts.Length(), 0);
    // A point without edge.
    p->edg = static_cast<SEdg const*>(nullptr);
    EXPECT_EQ(o.AddShaEdgUCut(TAt(p, 0.5), src, p, 1e-6).GetObj(), nullptr);
}

// A flat face, then a band of three grid patches to the right, ending at a border edge (and,
// with closeWithFlat, at a flat face). Patch k spans x in [k + 1, k + 2], y in [0, 1].
struct Band : Faces {
    int b[6]; // bottom points x = 0..5
    int t[6]; // top points
    Band(int patches, bool closeWithFlat) {
        int const n = patches + 1 + (closeWithFlat ? 1 : 0);
        for (int x = 0; x <= n; ++x) {
            b[x] = Pnt(V3(x, 0, 0));
            t[x] = Pnt(V3(x, 1, 0));
        }
        Face({b[0], b[1], t[1], t[0]});
        for (int k = 1; k <= patches; ++k) Patch({{b[k], t[k]}, {b[k + 1], t[k + 1]}});
        if (closeWithFlat) Face({b[n - 1], b[n], t[n], t[n - 1]});
        Topo();
    }
};

// The cut positions on every edge x = const, as (x, y).
std::vector<std::pair<double, double>> VerticalCuts(Mesh& m) {
    std::vector<std::pair<double, double>> out;
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e) {
        ShaEdgLeg const* l = m.mesh.sedgs[e]->shaEdgLeg.m_obj;
        if (l == nullptr) continue;
        for (int c = 0; c < l->cuts.Length(); ++c) {
            V3 const q = CutPos(*l, *l->cuts[c]);
            out.emplace_back(q.x, q.y);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(OPol, AddShaEdgUCutCrossesABandOfPatchesToTheBorder) {
    Band s(3, false);
    Mesh m(s.polys, {Edge(0, 1)});
    ASSERT_EQ(m.mesh.spols.Length(), 4);
    m.MakeOPols();
    SPnt* p = m.PntOf(s.b[1], s.t[1]); // the flat face's right edge, upwards
    ASSERT_NE(p, nullptr);
    OPolSrcObj src(p);
    SSlave<UniCut<double>> r =
        p->pol.GetObj()->opol.m_obj->AddShaEdgUCut(TAt(p, 0.4), src, p, 1e-6);
    ASSERT_NE(r.GetObj(), nullptr);
    EXPECT_EQ(r.GetObj(), p->edg.GetObj()->shaEdgLeg.m_obj->cuts[0]);
    auto const cuts = VerticalCuts(m);
    ASSERT_EQ(cuts.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(cuts[k].first, k + 1, 1e-9);
        EXPECT_NEAR(cuts[k].second, 0.4, 1e-9) << "edge x = " << k + 1;
    }
}

TEST(OPol, AddShaEdgUCutStopsAtAFlatFace) {
    Band s(2, true);
    Mesh m(s.polys, {Edge(0, 1)});
    m.MakeOPols();
    SPnt* p = m.PntOf(s.b[1], s.t[1]);
    ASSERT_NE(p, nullptr);
    OPolSrcObj src(p);
    EXPECT_NE(p->pol.GetObj()->opol.m_obj->AddShaEdgUCut(TAt(p, 0.75), src, p, 1e-6).GetObj(),
              nullptr);
    auto const cuts = VerticalCuts(m);
    // x = 1 (flat | patch), x = 2 (patch | patch), x = 3 (patch | flat); the flat face beyond
    // takes no cut on its far edge.
    ASSERT_EQ(cuts.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(cuts[k].first, k + 1, 1e-9);
        EXPECT_NEAR(cuts[k].second, 0.75, 1e-9);
    }
    // Reporting it again records nothing anywhere: an empty reference.
    EXPECT_EQ(p->pol.GetObj()->opol.m_obj->AddShaEdgUCut(TAt(p, 0.75), src, p, 1e-6).GetObj(),
              nullptr);
    EXPECT_EQ(VerticalCuts(m).size(), 3u);
}

// The reference returned is that of the first cut recorded along the way: when the first edge
// already holds the cut from this source, the next edge's new cut is the result.
TEST(OPol, AddShaEdgUCutReturnsTheFirstCutRecorded) {
    Band s(2, false);
    Mesh m(s.polys, {Edge(0, 1)});
    m.MakeOPols();
    SPnt* p = m.PntOf(s.b[1], s.t[1]);
    ASSERT_NE(p, nullptr);
    OPolSrcObj src(p);
    ShaEdgLeg& first = *p->edg.GetObj()->shaEdgLeg.m_obj;
    ASSERT_NE(first.AddUniCutT(TAt(p, 0.6), src, p, 1e-6).GetObj(), nullptr);
    SSlave<UniCut<double>> r =
        p->pol.GetObj()->opol.m_obj->AddShaEdgUCut(TAt(p, 0.6), src, p, 1e-6);
    ASSERT_NE(r.GetObj(), nullptr);
    EXPECT_EQ(first.cuts.Length(), 1);
    SEdg* next = m.EdgeOf(s.b[2], s.t[2]);
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->shaEdgLeg.m_obj->cuts.Length(), 1);
    EXPECT_EQ(r.GetObj(), next->shaEdgLeg.m_obj->cuts[0]);
    EXPECT_EQ(VerticalCuts(m).size(), 3u);
}

// Four patches around a square tube with a flat floor: a cut on one side edge runs round the
// ring and stops back at its start, one cut per side edge.
TEST(OPol, AddShaEdgUCutRunsRoundAClosedRing) {
    Faces s;
    V3 const c[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
    int lo[4];
    int hi[4];
    for (int k = 0; k < 4; ++k) {
        lo[k] = s.Pnt(c[k]);
        hi[k] = s.Pnt(c[k] + V3(0, 0, 1));
    }
    s.Face({lo[0], lo[3], lo[2], lo[1]}); // the floor, facing down
    for (int k = 0; k < 4; ++k) s.Patch({{lo[k], hi[k]}, {lo[(k + 1) % 4], hi[(k + 1) % 4]}});
    s.Topo();
    Mesh m(s.polys, {Edge(0, 0)});
    m.MakeOPols();
    int patches = 0;
    for (int k = 0; k < m.mesh.spols.Length(); ++k) patches += !m.mesh.spols[k]->surf->IsFSurf();
    ASSERT_EQ(patches, 4);
    // A point on a side edge of a patch.
    SPnt* p = nullptr;
    for (int k = 0; k < 4 && p == nullptr; ++k) {
        p = m.PntOf(lo[k], hi[k]);
        if (p == nullptr) p = m.PntOf(hi[k], lo[k]);
    }
    ASSERT_NE(p, nullptr);
    ASSERT_FALSE(p->pol.GetObj()->surf->IsFSurf());
    OPolSrcObj src(p);
    SSlave<UniCut<double>> r =
        p->pol.GetObj()->opol.m_obj->AddShaEdgUCut(TAt(p, 0.3), src, p, 1e-6);
    ASSERT_NE(r.GetObj(), nullptr);
    int total = 0;
    for (int e = 0; e < m.mesh.sedgs.Length(); ++e) {
        ShaEdgLeg const* l = m.mesh.sedgs[e]->shaEdgLeg.m_obj;
        if (l == nullptr) continue;
        for (int k = 0; k < l->cuts.Length(); ++k) {
            ++total;
            EXPECT_NEAR(CutPos(*l, *l->cuts[k]).z, At(p, TAt(p, 0.3)).z, 1e-9);
            EXPECT_EQ(l->cuts[k]->srcs.Length(), 1);
        }
    }
    EXPECT_EQ(total, 4);
}

} // namespace

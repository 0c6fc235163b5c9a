// ShaEdgLegShared-edge records: unique cuts gathered from both sides of an edge, their order, the
// chunks of the edge and their export to each polygon; and the unique cut itself.
#include "OPolKit.h"

#include "geom/elem/Remap.h"
#include "geom/loop/OffsetSegLegacy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace opolkit;

V3 Start(BaseSegment<double> const& s) {
    V3 p;
    s.CalcPnt(p, s.StartT());
    return p;
}
V3 End(BaseSegment<double> const& s) {
    V3 p;
    s.CalcPnt(p, s.EndT());
    return p;
}
void ShaEdgLegExpectNear(V3 const& a, V3 const& b, char const* what) {
    EXPECT_NEAR(a.x, b.x, 1e-12) << what;
    EXPECT_NEAR(a.y, b.y, 1e-12) << what;
    EXPECT_NEAR(a.z, b.z, 1e-12) << what;
}

// A 2 x 1 grid; the shared edge x = 1 with its two points and a record.
struct ShaEdgLegShared {
    Grid g{2, 1};
    Mesh m{g.polys, {Edge(0, 1)}};
    SEdg* e = nullptr;
    SPnt* s = nullptr; // start point (forward polygon)
    SPnt* n = nullptr; // end point (reverse polygon)
    ShaEdgLeg* leg = nullptr;
    ShaEdgLegShared() {
        m.MakeOPols();
        e = m.EdgeOf(g.P(1, 0), g.P(1, 1));
        s = e->startPnt.GetObj();
        n = e->endPnt.GetObj();
        leg = e->shaEdgLeg.m_obj;
    }
    // The y of a cut on the edge (the edge lies on x = 1).
    double Y(int i) const { return CutPos(*leg, *leg->cuts[i]).y; }
};

TEST(ShaEdgLeg, SetUp) {
    ShaEdgLegShared sh;
    ASSERT_NE(sh.e, nullptr);
    ASSERT_NE(sh.s, nullptr);
    ASSERT_NE(sh.n, nullptr);
    ASSERT_NE(sh.leg, nullptr);
    ASSERT_NE(sh.leg->seg.m_obj, nullptr);
    ShaEdgLegExpectNear(Start(*sh.leg->seg.m_obj), At(sh.s, sh.s->Seg()->StartT()),
                        "seg starts at start");
    ShaEdgLegExpectNear(End(*sh.leg->seg.m_obj), At(sh.n, sh.n->Seg()->StartT()),
                        "seg ends at end");
}

TEST(ShaEdgLeg, CutsFromEitherSideLandAtOneNormalisedT) {
    ShaEdgLegShared sh;
    OPolSrcObj a(sh.s);
    OPolSrcObj b(sh.n);
    // Through the start point: t along the shared segment.
    SSlave<UniCut<double>> r0 = sh.leg->AddUniCutT(TAt(sh.s, 0.3), a, sh.s, 1e-6);
    ASSERT_NE(r0.GetObj(), nullptr);
    ASSERT_EQ(sh.leg->cuts.Length(), 1);
    EXPECT_NEAR(sh.leg->cuts[0]->t, 0.3, 1e-12);
    // Through the end point at 30 % of its segment: u = 0.7.
    SSlave<UniCut<double>> r1 = sh.leg->AddUniCutT(TAt(sh.n, 0.3), b, sh.n, 1e-6);
    ASSERT_NE(r1.GetObj(), nullptr);
    ASSERT_EQ(sh.leg->cuts.Length(), 2);
    EXPECT_NEAR(sh.leg->cuts[1]->t, 0.7, 1e-12);
    EXPECT_NEAR(sh.Y(1), At(sh.n, TAt(sh.n, 0.3)).y, 1e-12);
    // The first cut's point seen from the other side (70 % of the end point's segment): the
    // same cut gains the source; its parameter stays exactly.
    double const t0 = sh.leg->cuts[0]->t;
    SSlave<UniCut<double>> r2 = sh.leg->AddUniCutT(TAt(sh.n, 0.7), b, sh.n, 1e-6);
    EXPECT_EQ(r2.GetObj(), r0.GetObj());
    ASSERT_EQ(sh.leg->cuts.Length(), 2);
    EXPECT_EQ(sh.leg->cuts[0]->t, t0);
    ASSERT_EQ(sh.leg->cuts[0]->srcs.Length(), 2);
    EXPECT_TRUE(sh.leg->cuts[0]->HasSrc(a));
    EXPECT_TRUE(sh.leg->cuts[0]->HasSrc(b));
    // Again with an equal source: nothing changes, an empty reference.
    OPolSrcObj b2(sh.n);
    EXPECT_EQ(sh.leg->AddUniCutT(TAt(sh.n, 0.7), b2, sh.n, 1e-6).GetObj(), nullptr);
    EXPECT_EQ(sh.leg->cuts[0]->srcs.Length(), 2);
    EXPECT_EQ(sh.leg->cuts.Length(), 2);
}

TEST(ShaEdgLeg, ToleranceMergesAndRefuses) {
    double const tol = 0.01;
    struct Case {
        double r;   // fraction of the start point's segment
        bool added; // a reference comes back
        int cuts;   // cuts afterwards
        char const* what;
    };
    // Sources are all distinct (a fresh point pointer per case would not exist: the sources
    // are told apart by the index used as a fake point).
    Case const cases[] = {
        {0.005, false, 0, "within tol of the start"},
        {0.995, false, 0, "within tol of the end"},
        {0.5, true, 1, "a cut"},
        {0.505, true, 1, "within tol on every axis: merged"},
        {0.52, true, 2, "equal x and z, y apart by more than tol: distinct"},
        {0.02, true, 3, "just clear of the start"},
    };
    ShaEdgLegShared sh;
    std::vector<int> fake(8);
    for (int k = 0; k < 6; ++k) {
        OPolSrcObj src(reinterpret_cast<SPnt const*>(&fake[k]));
        SSlave<UniCut<double>> r = sh.leg->AddUniCutT(TAt(sh.s, cases[k].r), src, sh.s, tol);
        EXPECT_EQ(r.GetObj() != nullptr, cases[k].added) << cases[k].what;
        EXPECT_EQ(sh.leg->cuts.Length(), cases[k].cuts) << cases[k].what;
    }
    EXPECT_EQ(sh.leg->cuts[0]->srcs.Length(), 2);
    EXPECT_NEAR(sh.leg->cuts[0]->t, 0.5, 1e-12);
    // Invariant: no two cuts within tol on all axes, none near an end.
    for (int i = 0; i < sh.leg->cuts.Length(); ++i) {
        EXPECT_GE(std::fabs(sh.Y(i) - 0.0), tol);
        EXPECT_GE(std::fabs(sh.Y(i) - 1.0), tol);
        for (int j = i + 1; j < sh.leg->cuts.Length(); ++j)
            EXPECT_GE(std::fabs(sh.Y(i) - sh.Y(j)), tol);
    }
}

TEST(ShaEdgLeg, BadInputAddsNothing) {
    ShaEdgLegShared sh;
    OPolSrcObj src(sh.s);
    EXPECT_EQ(sh.leg->AddUniCutT(0.5, src, nullptr, 1e-6).GetObj(), nullptr);
    EXPECT_EQ(sh.leg->AddUniCutT(std::nan(""), src, sh.s, 1e-6).GetObj(), nullptr);
    EXPECT_EQ(sh.leg->cuts.Length(), 0);
}

TEST(ShaEdgLeg, CheckOrder) {
    ShaEdgLegShared sh;
    int const a = sh.s->StoredPnt();
    int const b = sh.n->StoredPnt();
    EXPECT_EQ(sh.leg->CheckOrder(sh.s), 0);
    EXPECT_EQ(sh.leg->CheckOrder(sh.n), 1);
    EXPECT_EQ(sh.leg->CheckOrder(static_cast<SPnt const*>(nullptr)), -1);
    SPnt const* other = (*sh.s->pol.GetObj()->pnts[0])[0] == sh.s
                            ? (*sh.s->pol.GetObj()->pnts[0])[1]
                            : (*sh.s->pol.GetObj()->pnts[0])[0];
    EXPECT_EQ(sh.leg->CheckOrder(other), -1);
    struct Case {
        int a, b, want;
    };
    Case const cases[] = {{a, b, 0},  {b, a, 1},  {a, 99, 0},   {99, a, 1},
                          {b, 99, 1}, {99, b, 0}, {98, 99, -1}, {-1, -1, -1}};
    for (Case const& c : cases)
        EXPECT_EQ(sh.leg->CheckOrder(c.a, c.b), c.want) << c.a << " " << c.b;
    // Without its start point the edge answers only by its end point.
    sh.e->startPnt = static_cast<SPnt const*>(nullptr);
    EXPECT_EQ(sh.leg->CheckOrder(a, b), 0);
    EXPECT_EQ(sh.leg->CheckOrder(b, a), 1);
    EXPECT_EQ(sh.leg->CheckOrder(a, 99), -1);
    sh.e->endPnt = static_cast<SPnt const*>(nullptr);
    EXPECT_EQ(sh.leg->CheckOrder(b, a), -1);
}

// Three cuts from three sources, added out of order; split; oriented indexes.
TEST(ShaEdgLeg, OrientedCutIndexes) {
    ShaEdgLegShared sh;
    std::vector<int> fake(3);
    double const r[3] = {0.75, 0.25, 0.5};
    for (int k = 0; k < 3; ++k) {
        OPolSrcObj src(reinterpret_cast<SPnt const*>(&fake[k]));
        ASSERT_NE(sh.leg->AddUniCutT(TAt(sh.s, r[k]), src, sh.s, 1e-6).GetObj(), nullptr);
    }
    int const a = sh.s->StoredPnt();
    int const b = sh.n->StoredPnt();
    EXPECT_EQ(sh.leg->CalcCutIOriented(Index(0), a, b).m_val, 0);
    EXPECT_EQ(sh.leg->CalcCutIOriented(Index(0), b, a).m_val, 2);
    EXPECT_EQ(sh.leg->CalcCutIOriented(Index(2), b, a).m_val, 0);
    EXPECT_EQ(sh.leg->CalcCutIOriented(Index(1), 98, 99).m_val, 1);
    // Before the split the order is that of arrival.
    OPolSrcObj s0(reinterpret_cast<SPnt const*>(&fake[0]));
    EXPECT_EQ(sh.leg->FindOrientedCutI(s0, a, b).m_val, 0);

    Points<double> target;
    Remap<double> remap(target, sh.g.polys.m_pnts, e_RemapCopyAll);
    sh.leg->SplitToChunkAndRemapPnts(remap, 1e-6);
    // Sorted: 0.25 (fake 1), 0.5 (fake 2), 0.75 (fake 0).
    ASSERT_EQ(sh.leg->cuts.Length(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sh.leg->cuts[k]->t, 0.25 * (k + 1), 1e-12);
    int const want[3] = {2, 0, 1};
    for (int k = 0; k < 3; ++k) {
        OPolSrcObj src(reinterpret_cast<SPnt const*>(&fake[k]));
        EXPECT_EQ(sh.leg->FindOrientedCutI(src, a, b).m_val, want[k]);
        EXPECT_EQ(sh.leg->FindOrientedCutI(src, b, a).m_val, 2 - want[k]);
    }
    OPolSrcObj none(nullptr);
    EXPECT_EQ(sh.leg->FindOrientedCutI(none, a, b).m_val, -1);
    EXPECT_EQ(sh.leg->FindOrientedCutI(none, b, a).m_val, -1);
}

TEST(ShaEdgLeg, NoCutsGiveOneChunk) {
    ShaEdgLegShared sh;
    Points<double> target;
    Remap<double> remap(target, sh.g.polys.m_pnts, e_RemapCopyAll);
    sh.leg->SplitToChunkAndRemapPnts(remap, 1e-6);
    ASSERT_EQ(sh.leg->chunks.Length(), 1);
    BaseSegment<double> const& c = *sh.leg->chunks[0];
    ShaEdgLegExpectNear(Start(c), Start(*sh.leg->seg.m_obj), "start");
    ShaEdgLegExpectNear(End(c), End(*sh.leg->seg.m_obj), "end");
    // Its points were copied into the target.
    ASSERT_GE(c.Pnt(0), 0);
    ASSERT_LT(c.Pnt(0), target.Length());
    ASSERT_GE(c.Pnt(c.Count() - 1), 0);
    ASSERT_LT(c.Pnt(c.Count() - 1), target.Length());
    ShaEdgLegExpectNear(target.m_pnts[c.Pnt(0)].m_pos, Start(*sh.leg->seg.m_obj), "copied start");
    ShaEdgLegExpectNear(target.m_pnts[c.Pnt(c.Count() - 1)].m_pos, End(*sh.leg->seg.m_obj),
                        "copied end");
    // Splitting again replaces the chunks.
    sh.leg->SplitToChunkAndRemapPnts(remap, 1e-6);
    EXPECT_EQ(sh.leg->chunks.Length(), 1);
}

// Cuts at 0.2, 0.5, 0.8 (given from both sides) split into four chunks covering the segment.
struct Split : ShaEdgLegShared {
    Points<double> target;
    Remap<double> remap{target, g.polys.m_pnts, e_RemapCopyAll};
    std::vector<int> fake = std::vector<int>(3);
    Split() {
        OPolSrcObj a(reinterpret_cast<SPnt const*>(&fake[0]));
        OPolSrcObj b(reinterpret_cast<SPnt const*>(&fake[1]));
        OPolSrcObj c(reinterpret_cast<SPnt const*>(&fake[2]));
        leg->AddUniCutT(TAt(n, 0.2), a, n, 1e-6); // u = 0.8
        leg->AddUniCutT(TAt(s, 0.2), b, s, 1e-6);
        leg->AddUniCutT(TAt(s, 0.5), c, s, 1e-6);
        leg->SplitToChunkAndRemapPnts(remap, 1e-6);
    }
    BaseSegment<double> const& Chunk(int i) const { return *leg->chunks[i]; }
};

TEST(ShaEdgLeg, ChunksCoverTheSegmentInOrder) {
    Split sp;
    ASSERT_EQ(sp.leg->cuts.Length(), 3);
    ASSERT_EQ(sp.leg->chunks.Length(), 4);
    BaseSegment<double> const& seg = *sp.leg->seg.m_obj;
    ShaEdgLegExpectNear(Start(sp.Chunk(0)), Start(seg), "first chunk starts at the start");
    ShaEdgLegExpectNear(End(sp.Chunk(3)), End(seg), "last chunk ends at the end");
    for (int k = 0; k < 3; ++k) {
        V3 const q = CutPos(*sp.leg, *sp.leg->cuts[k]);
        ShaEdgLegExpectNear(End(sp.Chunk(k)), q, "chunk ends at its cut");
        ShaEdgLegExpectNear(Start(sp.Chunk(k + 1)), q, "next chunk starts there");
        // The joint is one stored point, in the target, at the cut.
        BaseSegment<double> const& c = sp.Chunk(k);
        int const j = c.Pnt(c.Count() - 1);
        EXPECT_EQ(sp.Chunk(k + 1).Pnt(0), j);
        ASSERT_GE(j, 0);
        ASSERT_LT(j, sp.target.Length());
        ShaEdgLegExpectNear(sp.target.m_pnts[j].m_pos, q, "joint point");
    }
    double const y[4] = {0.0, 0.2, 0.5, 0.8};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(Start(sp.Chunk(k)).y, y[k], 1e-12);
    // The two end points and one point per cut reach the target, and no stray point besides.
    EXPECT_EQ(sp.target.Length(), 5);
}

// Two edges meeting at a vertex, split with one remap: the vertex is copied once.
TEST(ShaEdgLeg, NeighbouringEdgesShareTheirVertexCopy) {
    ShaEdgLegShared sh;
    Points<double> target;
    Remap<double> remap(target, sh.g.polys.m_pnts, e_RemapCopyAll);
    SEdg* bottom = sh.m.EdgeOf(sh.g.P(0, 0), sh.g.P(1, 0));
    ASSERT_NE(bottom, nullptr);
    sh.leg->SplitToChunkAndRemapPnts(remap, 1e-6);
    bottom->shaEdgLeg.m_obj->SplitToChunkAndRemapPnts(remap, 1e-6);
    auto copyOf = [&](ShaEdgLeg const& l, V3 const& p) {
        for (int k = 0; k < l.chunks.Length(); ++k) {
            BaseSegment<double> const& c = *l.chunks[k];
            for (int i : {0, c.Count() - 1}) {
                V3 const q = target.m_pnts[c.Pnt(i)].m_pos;
                if (q.x == p.x && q.y == p.y && q.z == p.z) return c.Pnt(i);
            }
        }
        return -1;
    };
    int const i0 = copyOf(*sh.leg, V3(1, 0, 0));
    int const i1 = copyOf(*bottom->shaEdgLeg.m_obj, V3(1, 0, 0));
    EXPECT_GE(i0, 0);
    EXPECT_EQ(i0, i1);
}

// The chunks handed to the polygon of a point: as they are for the start point, backwards and
// reversed for the end point, nothing for another point.
TEST(ShaEdgLeg, ExportAllBaseChunks) {
    Split sp;
    Container<BaseSegment<double>> fwd;
    sp.leg->ExportAllBaseChunks(fwd, sp.s);
    ASSERT_EQ(fwd.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NE(fwd[k], sp.leg->chunks[k]) << "a clone";
        ShaEdgLegExpectNear(Start(*fwd[k]), Start(sp.Chunk(k)), "fwd start");
        ShaEdgLegExpectNear(End(*fwd[k]), End(sp.Chunk(k)), "fwd end");
    }
    Container<BaseSegment<double>> rev;
    sp.leg->ExportAllBaseChunks(rev, sp.n);
    ASSERT_EQ(rev.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        ShaEdgLegExpectNear(Start(*rev[k]), End(sp.Chunk(3 - k)), "rev start");
        ShaEdgLegExpectNear(End(*rev[k]), Start(sp.Chunk(3 - k)), "rev end");
    }
    // The end point's chunks chain from its own start.
    ShaEdgLegExpectNear(Start(*rev[0]), At(sp.n, sp.n->Seg()->StartT()), "rev from the end point");
    Container<BaseSegment<double>> none;
    SPnt const* other = nullptr;
    for (int i = 0; i < sp.s->pol.GetObj()->pnts[0]->Length(); ++i)
        if ((*sp.s->pol.GetObj()->pnts[0])[i] != sp.s) other = (*sp.s->pol.GetObj()->pnts[0])[i];
    sp.leg->ExportAllBaseChunks(none, other);
    sp.leg->ExportAllBaseChunks(none, nullptr);
    EXPECT_EQ(none.Length(), 0);
}

// The y ranges of exported chunks, as (start y, end y).
std::vector<std::pair<double, double>> Ys(Container<BaseSegment<double>> const& c) {
    std::vector<std::pair<double, double>> out;
    for (int k = 0; k < c.Length(); ++k) out.emplace_back(Start(*c[k]).y, End(*c[k]).y);
    return out;
}

TEST(ShaEdgLeg, ExportPartsAroundOffsetCuts) {
    Split sp;
    using P = std::vector<std::pair<double, double>>;
    OffsetSegLegacy<double> oseg(*sp.leg->seg.m_obj);
    UniCut<double> const& c0 = *sp.leg->cuts[0]; // y 0.2
    UniCut<double> const& c1 = *sp.leg->cuts[1]; // y 0.5
    UniCut<double> const& c2 = *sp.leg->cuts[2]; // y 0.8
    UniCut<double> stray(0.33, nullptr);         // a cut of no chunk joint
    struct Case {
        char const* what;
        UniCut<double> const* start;
        UniCut<double> const* end;
        bool atStart; // the start point's polygon, else the end point's
        int part;     // 0 start part, 1 end part, 2 mid parts
        P want;
    };
    Case const cases[] = {
        {"start part, start point", &c1, nullptr, true, 0, P{{0, 0.2}, {0.2, 0.5}}},
        {"start part, end point", &c1, nullptr, false, 0, P{{1, 0.8}, {0.8, 0.5}}},
        {"start part, no start cut", nullptr, &c1, true, 0, P{}},
        {"start part, stray cut", &stray, nullptr, true, 0, P{}},
        {"end part, start point", nullptr, &c1, true, 1, P{{0.5, 0.8}, {0.8, 1}}},
        {"end part, end point", nullptr, &c1, false, 1, P{{0.5, 0.2}, {0.2, 0}}},
        {"end part, no end cut", &c1, nullptr, true, 1, P{}},
        {"end part, stray cut", nullptr, &stray, false, 1, P{}},
        {"mid, start point", &c0, &c2, true, 2, P{{0.2, 0.5}, {0.5, 0.8}}},
        {"mid, end point", &c2, &c0, false, 2, P{{0.8, 0.5}, {0.5, 0.2}}},
        {"mid, start point, no cuts", nullptr, nullptr, true, 2,
         P{{0, 0.2}, {0.2, 0.5}, {0.5, 0.8}, {0.8, 1}}},
        {"mid, end point, no cuts", nullptr, nullptr, false, 2,
         P{{1, 0.8}, {0.8, 0.5}, {0.5, 0.2}, {0.2, 0}}},
        {"mid, start point, stray start", &stray, &c1, true, 2, P{{0, 0.2}, {0.2, 0.5}}},
        {"mid, start point, stray end", &c0, &stray, true, 2, P{}},
        {"mid, end point, stray start", &stray, &c0, false, 2, P{}},
        {"mid, end point, stray end", &c1, &stray, false, 2, P{{0.5, 0.2}, {0.2, 0}}},
        {"mid, reversed cuts", &c2, &c0, true, 2, P{}},
    };
    for (Case const& c : cases) {
        oseg.startCut = c.start;
        oseg.endCut = c.end;
        Container<BaseSegment<double>> out;
        SPnt const* p = c.atStart ? sp.s : sp.n;
        if (c.part == 0) sp.leg->ExportStartPartBaseChunk(out, oseg, p);
        if (c.part == 1) sp.leg->ExportEndPartBaseChunk(out, oseg, p);
        if (c.part == 2) sp.leg->ExportMidPartsBaseChunks(out, oseg, p);
        P const got = Ys(out);
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, c.want[k].first, 1e-12) << c.what;
            EXPECT_NEAR(got[k].second, c.want[k].second, 1e-12) << c.what;
        }
        // Never anything for a point not on the edge.
        Container<BaseSegment<double>> none;
        sp.leg->ExportStartPartBaseChunk(none, oseg, nullptr);
        sp.leg->ExportEndPartBaseChunk(none, oseg, nullptr);
        sp.leg->ExportMidPartsBaseChunks(none, oseg, nullptr);
        EXPECT_EQ(none.Length(), 0);
    }
}

TEST(ShaEdgLeg, ExportUniCutOrient) {
    Split sp;
    for (int i = 0; i < 3; ++i) {
        UniCut<double>* a = sp.leg->ExportUniCutOrient(i, sp.s);
        UniCut<double>* b = sp.leg->ExportUniCutOrient(i, sp.n);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        V3 const q = CutPos(*sp.leg, *sp.leg->cuts[i]);
        ShaEdgLegExpectNear(At(sp.s, a->t), q, "on the start point's segment");
        ShaEdgLegExpectNear(At(sp.n, b->t), q, "on the end point's segment");
        ASSERT_EQ(a->srcs.Length(), sp.leg->cuts[i]->srcs.Length());
        EXPECT_NE(a->srcs[0], sp.leg->cuts[i]->srcs[0]);
        EXPECT_TRUE(a->srcs[0]->IsEqual(*sp.leg->cuts[i]->srcs[0]));
        delete a;
        delete b;
    }
    EXPECT_EQ(sp.leg->ExportUniCutOrient(-1, sp.s), nullptr);
    EXPECT_EQ(sp.leg->ExportUniCutOrient(3, sp.s), nullptr);
    EXPECT_EQ(sp.leg->ExportUniCutOrient(0, nullptr), nullptr);
}

// An edge held only by its reverse polygon still runs from its start point to its end point.
TEST(ShaEdgLeg, OnlyTheReversePolygon) {
    ShaEdgLegShared sh;
    V3 const start = Start(*sh.leg->seg.m_obj);
    V3 const end = End(*sh.leg->seg.m_obj);
    sh.e->fwdPol = static_cast<SPol const*>(nullptr);
    sh.e->startPnt = static_cast<SPnt const*>(nullptr);
    ShaEdgLeg leg(*sh.e);
    ASSERT_NE(leg.seg.m_obj, nullptr);
    ShaEdgLegExpectNear(Start(*leg.seg.m_obj), start, "start");
    ShaEdgLegExpectNear(End(*leg.seg.m_obj), end, "end");
    EXPECT_EQ(leg.seg.m_obj->Pnt(0), sh.e->seg.m_obj->Pnt(0));
    OPolSrcObj src(sh.n);
    ASSERT_NE(leg.AddUniCutT(TAt(sh.n, 0.3), src, sh.n, 1e-6).GetObj(), nullptr);
    EXPECT_NEAR(leg.cuts[0]->t, 0.7, 1e-12);
    ShaEdgLegExpectNear(CutPos(leg, *leg.cuts[0]), At(sh.n, TAt(sh.n, 0.3)), "cut position");
}

TEST(ShaEdgLeg, NoPolygonLeavesItEmpty) {
    ShaEdgLegShared sh;
    sh.e->fwdPol = static_cast<SPol const*>(nullptr);
    sh.e->revPol = static_cast<SPol const*>(nullptr);
    ShaEdgLeg leg(*sh.e);
    EXPECT_EQ(leg.seg.m_obj, nullptr);
    OPolSrcObj src(sh.s);
    EXPECT_EQ(leg.AddUniCutT(TAt(sh.s, 0.5), src, sh.s, 1e-6).GetObj(), nullptr);
    Points<double> target;
    Remap<double> remap(target, sh.g.polys.m_pnts, e_RemapCopyAll);
    leg.SplitToChunkAndRemapPnts(remap, 1e-6);
    EXPECT_EQ(leg.chunks.Length(), 0);
    Container<BaseSegment<double>> out;
    leg.ExportAllBaseChunks(out, sh.s);
    EXPECT_EQ(out.Length(), 0);
}

TEST(UniCut, SourcesAndReferences) {
    std::vector<int> fake(3);
    OPolSrcObj const a(reinterpret_cast<SPnt const*>(&fake[0]));
    OPolSrcObj const b(reinterpret_cast<SPnt const*>(&fake[1]));
    UniCut<double> none(0.5, nullptr);
    EXPECT_EQ(none.srcs.Length(), 0);
    EXPECT_FALSE(none.HasSrc(a));
    auto* c = new UniCut<double>(0.25, a.Clone());
    c->AddSrc(b.Clone());
    c->AddSrc(nullptr);
    EXPECT_EQ(c->srcs.Length(), 2);
    EXPECT_TRUE(c->HasSrc(a));
    EXPECT_TRUE(c->HasSrc(b));
    UniCut<double> copy(0.75, c->srcs);
    ASSERT_EQ(copy.srcs.Length(), 2);
    EXPECT_NE(copy.srcs[0], c->srcs[0]);
    EXPECT_TRUE(copy.HasSrc(a));
    EXPECT_EQ(copy.t, 0.75);
    SSlave<UniCut<double>> ref(c);
    EXPECT_EQ(ref.GetObj(), c);
    delete c;
    EXPECT_EQ(ref.GetObj(), nullptr) << "a reference never keeps the cut";
    EXPECT_TRUE(copy.HasSrc(b)) << "the copy's sources are its own";
    // Another kind of source never equals an offset-polygon source.
    struct Other : SrcObj {
        SrcObj* Clone() const override { return new Other; }
        bool IsEqual(SrcObj const&) const override { return false; }
    };
    Other o;
    EXPECT_FALSE(a.IsEqual(o));
    EXPECT_TRUE(a.IsEqual(OPolSrcObj(reinterpret_cast<SPnt const*>(&fake[0]))));
    EXPECT_FALSE(a.IsEqual(b));
}

} // namespace

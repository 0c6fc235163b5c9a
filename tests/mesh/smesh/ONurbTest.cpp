// NURBS offset polygons: own offset lines as cuts of the patch, the cuts reported on the shared
// edges and carried across bands of patches, the division into welded sub-patches, the corner
// boundary of the rounding, and the hand-over into the output polygon set.

#include "OPolKit.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Remap.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/smesh/ONurb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

using namespace opolkit;

double const c_tol = 1e-6;

// K patches side by side along x: patch k spans x in [k, k + 1], y in [0, 1], u along x and v
// along y (edges 0 bottom, 1 right, 2 top, 3 left). With deg 1 each patch is bilinear over the
// corner points; with deg 3 each has 4 x 4 control points, neighbours sharing a column, and a
// curved z. Patch k is surface k of the set.
struct NBand : Faces {
    int K;
    int per; // control points per patch side, minus one
    std::vector<std::vector<int>> cols;

    NBand(int patches, int deg) : K(patches), per(deg) {
        int const nx = K * per + 1;
        for (int i = 0; i < nx; ++i) {
            cols.emplace_back();
            for (int j = 0; j <= per; ++j) {
                double const x = double(i) / per;
                double const y = double(j) / per;
                cols.back().push_back(Pnt(V3(x, y, deg > 1 ? 0.1 * std::sin(x + 2.0 * y) : 0.0)));
            }
        }
        for (int k = 0; k < K; ++k) {
            std::vector<std::vector<int>> rows;
            for (int i = 0; i <= per; ++i) rows.push_back(cols[k * per + i]);
            Patch(rows);
        }
        for (int k = 0; k < K; ++k) polys.m_surfs[k]->SetElemSketchMat(10 + k, 20 + k, 30 + k);
        Topo();
    }
    NurbsSurface<double>& S(int k) { return static_cast<NSurf*>(polys.m_surfs[k])->Nurbs(); }
};

// The smart mesh of a band around the bottom edge of patch 0, an offset polygon per patch
// (constructed directly), and the driver's stages run by hand.
struct NRun {
    NBand band;
    Mesh m;
    Polys* out = nullptr;
    MemElements outElems;
    Polys outPolys{outElems};
    std::unique_ptr<Remap<double>> remap;

    NRun(int patches, int deg) : band(patches, deg), m(band.polys, {Edge(0, 0)}) {
        remap = std::make_unique<Remap<double>>(outPolys.m_pnts, band.polys.m_pnts, e_RemapCopyAll);
    }
    SPol* Pol(int k) {
        for (int i = 0; i < m.mesh.spols.Length(); ++i)
            if (m.mesh.spols[i]->surf == band.polys.m_surfs[k]) return m.mesh.spols[i];
        return nullptr;
    }
    SPnt* P(int k, int j) { return (*Pol(k)->pnts[0])[j]; }
    ONurb* O(int k) { return static_cast<ONurb*>(Pol(k)->opol.m_obj); }
    // An offset line of edge j of patch k at parameter t of the next edge.
    void Offset(int k, int j, double t) { P(k, j)->InitializeOffsetParam(0.0, &t, 0.0); }
    void Create() {
        for (int k = 0; k < band.K; ++k)
            if (SPol* p = Pol(k)) p->opol.m_obj = new ONurb(*p, c_tol);
    }
    void Cut() {
        for (int k = 0; k < band.K; ++k) O(k)->CutSharedEdges(c_tol);
    }
    void Split() {
        for (int e = 0; e < m.mesh.sedgs.Length(); ++e)
            if (ShaEdgLeg* l = m.mesh.sedgs[e]->shaEdgLeg.m_obj)
                l->SplitToChunkAndRemapPnts(*remap, c_tol);
    }
    void Divide() {
        for (int k = 0; k < band.K; ++k) O(k)->Divide(*remap, c_tol);
    }
    void All() {
        Create();
        Cut();
        Split();
        Divide();
    }
    V3 OutPos(int i) const { return outPolys.m_pnts.m_pnts[i].m_pos; }
};

int CornPnt(NurbsSurface<double> const& s, int c) {
    return s.CornPC(static_cast<e_AcwCorn4>(((c % 4) + 4) % 4))->m_pnt;
}

// Stored point indices along edge e of s, in the edge's direction.
std::vector<int> EdgPnts(NurbsSurface<double> const& s, int e) {
    std::unique_ptr<BaseSegment<double>> seg(s.CalcGridEdg(static_cast<e_AcwEdg4>(e)));
    std::vector<int> out;
    for (int i = 0; i < seg->Count(); ++i) out.push_back(seg->Pnt(i));
    return out;
}

std::vector<int> Reversed(std::vector<int> v) {
    return std::vector<int>(v.rbegin(), v.rend());
}

TEST(ONurb, LoopPointsFollowTheSurfaceEdges) {
    NRun r(3, 1);
    ASSERT_EQ(r.m.mesh.spols.Length(), 3);
    r.Create();
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(r.Pol(k), nullptr);
        ASSERT_EQ(r.O(k)->Nurbs(), &r.band.S(k));
        for (int j = 0; j < 4; ++j) {
            ASSERT_NE(r.O(k)->LoopPnt(j), nullptr);
            EXPECT_EQ(r.O(k)->LoopPnt(j)->StoredPnt(), CornPnt(r.band.S(k), j));
            // Every edge has its shared-edge record.
            ASSERT_NE(r.P(k, j)->edg.GetObj(), nullptr);
            EXPECT_NE(r.P(k, j)->edg.GetObj()->shaEdgLeg.m_obj, nullptr);
        }
        EXPECT_EQ(r.O(k)->LoopPnt(4), nullptr);
        EXPECT_EQ(r.O(k)->LoopPnt(-1), nullptr);
    }
}

TEST(ONurb, ConstructorRecordsOwnOffsetLinesOnTheNextEdge) {
    NRun r(3, 3);
    // Edge 0's line crosses edge 1 at v = 0.3; edge 1's crosses edge 2 at edge parameter 0.25,
    // i.e. u = 0.75; edge 3's line crosses edge 0 at u = 0.75: the same line, dropped.
    r.Offset(1, 0, 0.3);
    r.Offset(1, 1, 0.25);
    r.Offset(1, 3, 0.75);
    // Parameters at an end of the domain divide nothing.
    r.Offset(0, 0, 0.0);
    r.Offset(0, 1, 1.0);
    r.Create();
    CutSurface<double> const& cs = *r.O(1)->cutSurf.m_obj;
    EXPECT_EQ(cs.surf, &r.band.S(1));
    ASSERT_EQ(cs.cutsV.Length(), 1);
    EXPECT_NEAR(cs.cutsV[0]->t, 0.3, 1e-12);
    ASSERT_EQ(cs.cutsV[0]->srcs.Length(), 1);
    EXPECT_TRUE(cs.cutsV[0]->srcs[0]->IsEqual(OPolSrcObj(r.P(1, 0))));
    ASSERT_EQ(cs.cutsU.Length(), 1);
    EXPECT_NEAR(cs.cutsU[0]->t, 0.75, 1e-12);
    ASSERT_EQ(cs.cutsU[0]->srcs.Length(), 1);
    EXPECT_TRUE(cs.cutsU[0]->srcs[0]->IsEqual(OPolSrcObj(r.P(1, 1))));
    // Patch 0 and 2 have no lines of their own.
    EXPECT_EQ(r.O(0)->cutSurf.m_obj->cutsU.Length() + r.O(0)->cutSurf.m_obj->cutsV.Length(), 0);
    EXPECT_EQ(r.O(2)->cutSurf.m_obj->cutsU.Length() + r.O(2)->cutSurf.m_obj->cutsV.Length(), 0);
}

// The cuts on every edge of the band as (x, y) positions.
std::multiset<std::pair<long, long>> LegCuts(NRun& r) {
    std::multiset<std::pair<long, long>> out;
    for (int e = 0; e < r.m.mesh.sedgs.Length(); ++e) {
        ShaEdgLeg const* l = r.m.mesh.sedgs[e]->shaEdgLeg.m_obj;
        if (l == nullptr) continue;
        for (int c = 0; c < l->cuts.Length(); ++c) {
            V3 const q = CutPos(*l, *l->cuts[c]);
            out.emplace(std::lround(q.x * 1000), std::lround(q.y * 1000));
        }
    }
    return out;
}

TEST(ONurb, CutSharedEdgesReportsEachLineOnBothEdgesItCrosses) {
    NRun r(3, 1);
    r.Offset(1, 0, 0.3); // the line y = 0.3 through the middle patch
    r.Create();
    r.Cut();
    // Both crossed edges of the middle patch, carried on to the band's borders.
    std::multiset<std::pair<long, long>> const want = {
        {0, 300}, {1000, 300}, {2000, 300}, {3000, 300}};
    EXPECT_EQ(LegCuts(r), want);
    // The crossed edges of patch 1 hold one cut with patch 1's point 0 as its only source.
    for (int j : {1, 3}) {
        ShaEdgLeg const& l = *r.P(1, j)->edg.GetObj()->shaEdgLeg.m_obj;
        ASSERT_EQ(l.cuts.Length(), 1);
        ASSERT_EQ(l.cuts[0]->srcs.Length(), 1);
        EXPECT_TRUE(l.cuts[0]->srcs[0]->IsEqual(OPolSrcObj(r.P(1, 0))));
    }
    // Reporting again adds nothing.
    r.Cut();
    EXPECT_EQ(LegCuts(r), want);
}

TEST(ONurb, CutSharedEdgesOfTwoLinesAtOnePlaceKeepsBothSources) {
    NRun r(2, 1);
    // Both patches offset their bottom edge to the same height: one cut per edge, the shared
    // edge's cut carrying both sources.
    r.Offset(0, 0, 0.4);
    r.Offset(1, 0, 0.4);
    r.Create();
    r.Cut();
    std::multiset<std::pair<long, long>> const want = {{0, 400}, {1000, 400}, {2000, 400}};
    EXPECT_EQ(LegCuts(r), want);
    ShaEdgLeg const& mid = *r.P(0, 1)->edg.GetObj()->shaEdgLeg.m_obj;
    ASSERT_EQ(mid.cuts.Length(), 1);
    EXPECT_EQ(mid.cuts[0]->srcs.Length(), 2);
}

// The division of a band: a line of the middle patch divides all three, neighbouring pieces and
// neighbouring patches share the points of their common sides, and the outer boundary takes
// the chunks' points.
void CheckBandDivision(int deg) {
    SCOPED_TRACE(deg);
    NRun r(3, deg);
    r.Offset(1, 0, 0.3);
    r.All();
    for (int k = 0; k < 3; ++k) {
        ObjectGrid<SObject<NurbsSurface<double>>> const& g = r.O(k)->divGrid;
        ASSERT_EQ(g.CountU(), 1) << k;
        ASSERT_EQ(g.CountV(), 2) << k;
        ASSERT_NE(g[0][0].m_obj, nullptr);
        ASSERT_NE(g[0][1].m_obj, nullptr);
    }
    auto G = [&r](int k, int v) -> NurbsSurface<double>& { return *r.O(k)->divGrid[0][v].m_obj; };
    for (int k = 0; k < 3; ++k) {
        // Lower and upper piece share the cut side point for point.
        EXPECT_EQ(EdgPnts(G(k, 1), 0), Reversed(EdgPnts(G(k, 0), 2))) << k;
        // Every piece lives in the output store.
        for (int v = 0; v < 2; ++v) EXPECT_EQ(G(k, v).m_points, &r.outPolys.m_pnts);
        // The cut corners lie on the line.
        int const a = CornPnt(G(k, 0), 3);
        int const b = CornPnt(G(k, 0), 2);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_NEAR(r.OutPos(a).x, k, 1e-9);
        EXPECT_NEAR(r.OutPos(b).x, k + 1, 1e-9);
        // The original corners map through the remap.
        EXPECT_EQ(CornPnt(G(k, 0), 0), r.remap->m_map[CornPnt(r.band.S(k), 0)]);
        EXPECT_EQ(CornPnt(G(k, 1), 2), r.remap->m_map[CornPnt(r.band.S(k), 2)]);
        // The outer boundary takes the chunks of the shared edges, in the polygon's direction.
        for (int j = 0; j < 4; ++j) {
            Container<BaseSegment<double>> chunks;
            r.P(k, j)->edg.GetObj()->shaEdgLeg.m_obj->ExportAllBaseChunks(chunks, r.P(k, j));
            int const along = (j % 2) == 0 ? 1 : 2;
            ASSERT_EQ(chunks.Length(), along) << k << " edge " << j;
            for (int c = 0; c < along; ++c) {
                Vec2<int> const at = GridAcwEdgPntI(r.O(k)->divGrid, static_cast<e_AcwEdg4>(j), c);
                std::vector<int> want;
                for (int i = 0; i < chunks[c]->Count(); ++i) want.push_back(chunks[c]->Pnt(i));
                EXPECT_EQ(EdgPnts(*r.O(k)->divGrid[at.x][at.y].m_obj, j), want)
                    << k << " edge " << j << " chunk " << c;
            }
        }
        // The pieces reproduce the patch: the lower piece's top side at v = 0.3.
        V3 want;
        r.band.S(k).CalcPnt(want, 0.5, 0.3);
        NurbsSurface<double>& lo = G(k, 0);
        lo.RefreshP();
        V3 got;
        lo.CalcPnt(got, lo.m_knot_u.StartT() + 0.5 * (lo.m_knot_u.EndT() - lo.m_knot_u.StartT()),
                   lo.m_knot_v.EndT());
        EXPECT_NEAR((got - want).Length(), 0.0, 1e-9) << k;
    }
    // Neighbouring patches share their common side's points.
    for (int k = 0; k + 1 < 3; ++k)
        for (int v = 0; v < 2; ++v)
            EXPECT_EQ(EdgPnts(G(k, v), 1), Reversed(EdgPnts(G(k + 1, v), 3))) << k << "," << v;
}

TEST(ONurb, DivideSplitsTheWholeBandAlongOneLineBilinear) {
    CheckBandDivision(1);
}

TEST(ONurb, DivideSplitsTheWholeBandAlongOneLineCubic) {
    CheckBandDivision(3);
}

TEST(ONurb, OneUAndTwoVLinesGiveATwoByThreeGridOfWeldedPieces) {
    NRun r(1, 3);
    r.Offset(0, 3, 0.4);  // edge 3's line crosses edge 0 at u = 0.4
    r.Offset(0, 0, 0.25); // edge 0's line crosses edge 1 at v = 0.25
    r.Offset(0, 2, 0.5);  // edge 2's line crosses edge 3 at edge parameter 0.5: v = 0.5
    r.All();
    ObjectGrid<SObject<NurbsSurface<double>>>& g = r.O(0)->divGrid;
    ASSERT_EQ(g.CountU(), 2);
    ASSERT_EQ(g.CountV(), 3);
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 3; ++b) {
            ASSERT_NE(g[a][b].m_obj, nullptr);
            if (b + 1 < 3) {
                EXPECT_EQ(EdgPnts(*g[a][b + 1].m_obj, 0), Reversed(EdgPnts(*g[a][b].m_obj, 2)));
            }
            if (a + 1 < 2) {
                EXPECT_EQ(EdgPnts(*g[a + 1][b].m_obj, 3), Reversed(EdgPnts(*g[a][b].m_obj, 1)));
            }
        }
    // The inner crossing points are one point for all four pieces around them.
    for (int b = 0; b + 1 < 3; ++b) {
        int const x = CornPnt(*g[0][b].m_obj, 2);
        ASSERT_GE(x, 0);
        EXPECT_EQ(CornPnt(*g[1][b].m_obj, 3), x);
        EXPECT_EQ(CornPnt(*g[0][b + 1].m_obj, 1), x);
        EXPECT_EQ(CornPnt(*g[1][b + 1].m_obj, 0), x);
        V3 want;
        r.band.S(0).CalcPnt(want, 0.4, b == 0 ? 0.25 : 0.5);
        EXPECT_NEAR((r.OutPos(x) - want).Length(), 0.0, 1e-9);
    }
}

// Two legs of one direction: only edge 0's (or edge 1's) cuts come back; the opposite edge's
// leg is read only when the first edge has no edge link.
TEST(ONurb, DivideTakesCutsFromEdgeZeroOnlyWhenBothHaveLegs) {
    for (int dir = 0; dir < 2; ++dir) {
        for (bool unlinked : {false, true}) {
            SCOPED_TRACE(dir * 10 + unlinked);
            NRun r(1, 1);
            r.Create();
            SPnt* first = r.P(0, dir);
            SPnt* opposite = r.P(0, dir + 2);
            // A cut on the opposite edge only, at 40 % of that edge.
            OPolSrcObj src(opposite);
            ShaEdgLeg& leg = *opposite->edg.GetObj()->shaEdgLeg.m_obj;
            ASSERT_NE(leg.AddUniCutT(TAt(opposite, 0.4), src, opposite, c_tol).GetObj(), nullptr);
            ASSERT_NE(first->edg.GetObj()->shaEdgLeg.m_obj, nullptr);
            if (unlinked) first->edg = static_cast<SEdg const*>(nullptr);
            r.Split();
            r.O(0)->Divide(*r.remap, c_tol);
            ObjectGrid<SObject<NurbsSurface<double>>>& g = r.O(0)->divGrid;
            int const along = dir == 0 ? g.CountU() : g.CountV();
            int const across = dir == 0 ? g.CountV() : g.CountU();
            EXPECT_EQ(across, 1);
            EXPECT_EQ(along, unlinked ? 2 : 1);
            if (unlinked && along == 2) {
                // 40 % along the opposite edge is 60 % of the surface parameter.
                CutSurface<double> const& cs = *r.O(0)->cutSurf.m_obj;
                Container<UniCut<double>> const& list = dir == 0 ? cs.cutsU : cs.cutsV;
                ASSERT_EQ(list.Length(), 1);
                EXPECT_NEAR(list[0]->t, 0.6, 1e-12);
            }
        }
    }
}

TEST(ONurb, DivideWithoutCutsPassesTheWholePatchOn) {
    NRun r(2, 3);
    r.All();
    for (int k = 0; k < 2; ++k) {
        ObjectGrid<SObject<NurbsSurface<double>>>& g = r.O(k)->divGrid;
        ASSERT_EQ(g.CountU(), 1);
        ASSERT_EQ(g.CountV(), 1);
        NurbsSurface<double> const& s = *g[0][0].m_obj;
        // Every stored point of the patch is mapped (the inner ones too).
        for (int u = 0; u < s.CountU(); ++u)
            for (int v = 0; v < s.CountV(); ++v)
                EXPECT_EQ(s.GridPC(u, v).m_pnt, r.remap->m_map[r.band.S(k).GridPC(u, v).m_pnt]);
    }
    EXPECT_EQ(EdgPnts(*r.O(0)->divGrid[0][0].m_obj, 1),
              Reversed(EdgPnts(*r.O(1)->divGrid[0][0].m_obj, 3)));
}

// A patch divided into 2 x 2 by one line per direction, ready for corner patches.
struct Corner : NRun {
    Corner() : NRun(1, 3) {
        Offset(0, 3, 0.4); // u = 0.4
        Offset(0, 0, 0.3); // v = 0.3
        All();
    }
    ObjectGrid<SObject<NurbsSurface<double>>>& G() { return O(0)->divGrid; }
    int SrcCorner(int c) { return CornPnt(band.S(0), c); }
};

// Segment point index lists of a curve, end to end.
void ExpectChain(NurbsCurve<double> const& cur, std::vector<std::vector<int>> const& want) {
    ASSERT_EQ(cur.SegCount(), static_cast<int>(want.size()));
    for (int s = 0; s < cur.SegCount(); ++s) {
        std::vector<int> got;
        for (int i = 0; i < cur.Seg()[s]->Count(); ++i) got.push_back(cur.Seg()[s]->Pnt(i));
        EXPECT_EQ(got, want[s]) << "segment " << s;
    }
}

TEST(ONurb, CornerFixtureIsATwoByTwoGrid) {
    Corner r;
    ASSERT_EQ(r.G().CountU(), 2);
    ASSERT_EQ(r.G().CountV(), 2);
    // The inner crossing at (u, v) = (0.4, 0.3), shared by the four pieces.
    int const x = CornPnt(*r.G()[0][0].m_obj, 2);
    V3 want;
    r.band.S(0).CalcPnt(want, 0.4, 0.3);
    EXPECT_NEAR((r.OutPos(x) - want).Length(), 0.0, 1e-9);
    EXPECT_EQ(CornPnt(*r.G()[1][1].m_obj, 0), x);
}

TEST(ONurb, RoundCornerWithARailFromBeforeToAfterTheCorner) {
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        Corner r;
        ASSERT_EQ(r.G().CountU() * r.G().CountV(), 4);
        SObject<NurbsSurface<double>>* cell = r.G().CornM(static_cast<e_AcwCorn4>(c));
        ASSERT_NE(cell->m_obj, nullptr);
        NurbsSurface<double>& sub = *cell->m_obj;
        int const p = CornPnt(sub, c + 3);
        int const q = CornPnt(sub, c + 1);
        std::vector<int> const e1 = EdgPnts(sub, (c + 1) % 4);
        std::vector<int> const e2 = EdgPnts(sub, (c + 2) % 4);
        LineSegment<double> rail(r.outPolys.m_pnts, p, q);
        Container<NurbsCurve<double>> curves;
        ASSERT_TRUE(r.O(0)->RoundCorner(*r.remap, curves, r.SrcCorner(c), rail));
        EXPECT_EQ(cell->m_obj, nullptr);
        ASSERT_EQ(curves.Length(), 1);
        ExpectChain(*curves[0], {{p, q}, e1, e2});
        EXPECT_EQ(e1.front(), q);
        EXPECT_EQ(e2.back(), p);
        EXPECT_TRUE(curves[0]->m_closed);
        EXPECT_EQ(curves[0]->m_points, &r.outPolys.m_pnts);
        // The corner is taken now.
        EXPECT_FALSE(r.O(0)->RoundCorner(*r.remap, curves, r.SrcCorner(c), rail));
        EXPECT_EQ(curves.Length(), 1);
    }
}

TEST(ONurb, RoundCornerWithARailFromAfterToBeforeTheCornerReversesTheEdges) {
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        Corner r;
        NurbsSurface<double>& sub = *r.G().CornM(static_cast<e_AcwCorn4>(c))->m_obj;
        int const p = CornPnt(sub, c + 3);
        int const q = CornPnt(sub, c + 1);
        std::vector<int> const e1 = EdgPnts(sub, (c + 1) % 4);
        std::vector<int> const e2 = EdgPnts(sub, (c + 2) % 4);
        LineSegment<double> rail(r.outPolys.m_pnts, q, p);
        Container<NurbsCurve<double>> curves;
        ASSERT_TRUE(r.O(0)->RoundCorner(*r.remap, curves, r.SrcCorner(c), rail));
        ASSERT_EQ(curves.Length(), 1);
        ExpectChain(*curves[0], {{q, p}, Reversed(e2), Reversed(e1)});
    }
}

TEST(ONurb, RoundCornerRefusesWhatItCannotJoin) {
    Corner r;
    NurbsSurface<double>* sub = r.G().CornM(e_AcwCorn4(0))->m_obj;
    ASSERT_NE(sub, nullptr);
    int const p = CornPnt(*sub, 3);
    int const q = CornPnt(*sub, 1);
    int const far = CornPnt(*sub, 2);
    Container<NurbsCurve<double>> curves;
    struct Case {
        int pointIndex;
        int a;
        int b;
    };
    // A rail joining the wrong corners, one joining a corner with itself, a point that is no
    // corner of the patch, and indices outside the point map.
    int const inner = r.band.S(0).GridPC(1, 1).m_pnt;
    Case const cases[] = {
        {r.SrcCorner(0), p, far},
        {r.SrcCorner(0), far, q},
        {r.SrcCorner(0), p, p},
        {r.SrcCorner(0), q, q},
        {inner, p, q},
        {-1, p, q},
        {1 << 20, p, q},
    };
    for (Case const& c : cases) {
        LineSegment<double> rail(r.outPolys.m_pnts, c.a, c.b);
        EXPECT_FALSE(r.O(0)->RoundCorner(*r.remap, curves, c.pointIndex, rail))
            << c.pointIndex << " " << c.a << " " << c.b;
    }
    EXPECT_EQ(curves.Length(), 0);
    EXPECT_EQ(r.G().CornM(e_AcwCorn4(0))->m_obj, sub);
    // The corner of another patch's point map entry: the sub-patch corner must carry it.
    r.remap->m_map[r.SrcCorner(0)] = far;
    LineSegment<double> rail(r.outPolys.m_pnts, p, q);
    EXPECT_FALSE(r.O(0)->RoundCorner(*r.remap, curves, r.SrcCorner(0), rail));
    EXPECT_EQ(curves.Length(), 0);
}

TEST(ONurb, DrawExcludeMovesTheRemainingPiecesIntoTheOutput) {
    Corner r;
    NurbsSurface<double>& sub = *r.G().CornM(e_AcwCorn4(2))->m_obj;
    LineSegment<double> rail(r.outPolys.m_pnts, CornPnt(sub, 1), CornPnt(sub, 3));
    Container<NurbsCurve<double>> curves;
    ASSERT_TRUE(r.O(0)->RoundCorner(*r.remap, curves, r.SrcCorner(2), rail));
    std::set<NurbsSurface<double> const*> pieces;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            if (r.G()[a][b].m_obj != nullptr) pieces.insert(r.G()[a][b].m_obj);
    ASSERT_EQ(pieces.size(), 3u);
    int const before = r.outPolys.m_surfs.Length();
    r.O(0)->DrawExclude(r.outPolys);
    ASSERT_EQ(r.outPolys.m_surfs.Length(), before + 3);
    for (int k = before; k < before + 3; ++k) {
        Surf const* s = r.outPolys.m_surfs[k];
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->IsNSurf());
        NurbsSurface<double> const& n = static_cast<NSurf const*>(s)->Nurbs();
        EXPECT_EQ(pieces.count(&n), 1u);
        EXPECT_EQ(s->elemI, 10);
        EXPECT_EQ(s->sketchColor, 20);
        EXPECT_EQ(s->matI, -1);
        // Every control point has its stored point in the output store now.
        for (int u = 0; u < n.CountU(); ++u)
            for (int v = 0; v < n.CountV(); ++v) {
                EXPECT_GE(n.GridPC(u, v).m_pnt, 0);
                EXPECT_LT(n.GridPC(u, v).m_pnt, r.outPolys.m_pnts.Length());
            }
    }
    // The grid is empty; the polygon's own surface is untouched.
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) EXPECT_EQ(r.G()[a][b].m_obj, nullptr);
    EXPECT_EQ(r.band.polys.m_surfs[0]->elemI, 10);
    EXPECT_EQ(r.band.polys.m_surfs[0]->matI, 30);
    // Nothing is left to draw twice.
    r.O(0)->DrawExclude(r.outPolys);
    EXPECT_EQ(r.outPolys.m_surfs.Length(), before + 3);
}

TEST(ONurb, DrawExcludeOfAWholeBand) {
    NRun r(3, 1);
    r.Offset(1, 0, 0.3);
    r.All();
    for (int k = 0; k < 3; ++k) r.O(k)->DrawExclude(r.outPolys);
    ASSERT_EQ(r.outPolys.m_surfs.Length(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.outPolys.m_surfs[k]->elemI, 10 + k / 2);
}

// An offset polygon of this kind over a flat face has no patch: nothing is cut, divided or
// drawn, and no corner is patched.
TEST(ONurb, OverAFlatFaceEverythingIsEmpty) {
    Grid s(1, 1);
    Mesh m(s.polys, {Edge(0, 0)});
    ASSERT_EQ(m.mesh.spols.Length(), 1);
    SPol& pol = *m.mesh.spols[0];
    double t = 0.5;
    (*pol.pnts[0])[0]->InitializeOffsetParam(0.25, &t, 0.0);
    auto* o = new ONurb(pol, c_tol);
    pol.opol.m_obj = o;
    EXPECT_EQ(o->Nurbs(), nullptr);
    EXPECT_EQ(o->cutSurf.m_obj->cutsU.Length() + o->cutSurf.m_obj->cutsV.Length(), 0);
    o->CutSharedEdges(c_tol);
    MemElements elems;
    Polys out(elems);
    Remap<double> remap(out.m_pnts, s.polys.m_pnts, e_RemapCopyAll);
    o->Divide(remap, c_tol);
    EXPECT_EQ(o->divGrid.CountU() * o->divGrid.CountV(), 0);
    Container<NurbsCurve<double>> curves;
    LineSegment<double> rail(s.polys.m_pnts, s.P(0, 0), s.P(1, 1));
    EXPECT_FALSE(o->RoundCorner(remap, curves, s.P(0, 0), rail));
    o->DrawExclude(out);
    EXPECT_EQ(out.m_surfs.Length(), 0);
    EXPECT_EQ(curves.Length(), 0);
}

} // namespace

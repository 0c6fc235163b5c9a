// Separating split polygons into pieces, classifying them and assembling the result.

#include "CutKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace cutkit;

constexpr double kCutEdgLegPiecesTol = 1e-6;

// One object after cut, split and explode.
struct CutEdgLegPiecesExploded {
    std::unique_ptr<Polys> split;
    DynamicArray<int> list;
    Container<Polys> pieces;
    DynamicArray2D<int, 1, 1> seeds;
    Container<DynamicArray<int>> edges;
};

void SplitAndExplode(CutEdgLeg& c, CutEdgLegPiecesExploded& e) {
    e.split = std::make_unique<Polys>(*c.m_elems);
    c.splitPolysUV(e.list, *e.split, false, kCutEdgLegPiecesTol);
    e.split->m_polTopo.AllocPntPolI();
    c.explodeSplitPolys(e.pieces, e.seeds, e.edges, *e.split);
    for (int p = 0; p < e.pieces.Length(); ++p) e.pieces[p]->m_polTopo.AllocPntPolI();
}

// Total area of the polygons of a piece.
double CutEdgLegPiecesPieceArea(Polys const& p) {
    double a = 0.0;
    for (int i = 0; i < p.m_pols.Length(); ++i) a += Area(p.m_pnts, p.m_pols[i]->m_polPnt);
    return a;
}

std::vector<int> CutEdgLegPiecesSorted(DynamicArray<int> const& a) {
    std::vector<int> v(a.m_buffer, a.m_buffer + a.Length());
    std::sort(v.begin(), v.end());
    return v;
}

// Boxes [0,2]^3 and [1,3]^3, cut and split: each object's split set falls into the piece
// inside the other box (three unit squares round the corner) and the piece outside (three
// L-shapes), each bounded by all six cut edges.
struct TwoBoxes {
    Set sa, sb;
    Cut2 r;
    CutEdgLegPiecesExploded ea, eb;
    TwoBoxes() {
        AddBox(sa, V3(0, 0, 0), V3(2, 2, 2));
        AddBox(sb, V3(1, 1, 1), V3(3, 3, 3));
        r = CutSets(sa, sb, kCutEdgLegPiecesTol);
        SplitAndExplode(*r.a, ea);
        SplitAndExplode(*r.b, eb);
    }
};

TEST(BooleanPieces, BoxesFallIntoInsideAndOutsidePieces) {
    TwoBoxes t;
    for (CutEdgLegPiecesExploded* e : {&t.ea, &t.eb}) {
        ASSERT_EQ(e->pieces.Length(), 2);
        ASSERT_EQ(e->edges.Length(), 2);
        std::vector<double> areas = {CutEdgLegPiecesPieceArea(*e->pieces[0]),
                                     CutEdgLegPiecesPieceArea(*e->pieces[1])};
        std::sort(areas.begin(), areas.end());
        EXPECT_NEAR(areas[0], 3.0, 1e-9);
        EXPECT_NEAR(areas[1], 9.0, 1e-9);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(CutEdgLegPiecesSorted(*e->edges[p]), (std::vector<int>{0, 1, 2, 3, 4, 5}));
            EXPECT_EQ(e->pieces[p]->m_pnts.Length(), e->split->m_pnts.Length());
            EXPECT_EQ(e->pieces[p]->m_maps.Length(), e->split->m_maps.Length());
        }
        EXPECT_GE(e->seeds.m_row_count, 2);
    }
    // Ends of cut edges are new points of the split set.
    CutEdgLeg const& A = *t.r.a;
    for (int k = 0; k < A.CutEdgCount(); ++k) {
        EXPECT_EQ(t.ea.split->m_pnts.m_pnts[A.edgStartPnt[k]].m_status, Pnt<double>::c_new);
        EXPECT_EQ(t.ea.split->m_pnts.m_pnts[A.edgStartPnt[k]].m_tag, -1);
    }
}

TEST(BooleanPieces, InsidePieceIsTwoOutsidePieceIsFour) {
    TwoBoxes t;
    struct Side {
        CutEdgLegPiecesExploded* mine;
        CutEdgLegPiecesExploded* other;
        CutEdgLeg* x;
        CutEdgLeg* y;
    };
    for (Side s : {Side{&t.ea, &t.eb, t.r.a.get(), t.r.b.get()},
                   Side{&t.eb, &t.ea, t.r.b.get(), t.r.a.get()}}) {
        for (int p = 0; p < 2; ++p) {
            int const code = CutEdgLeg::booleanAB(*s.mine->pieces[p], *s.other->split,
                                                  *s.mine->edges[p], *s.x, *s.y);
            bool const small = CutEdgLegPiecesPieceArea(*s.mine->pieces[p]) < 5.0;
            EXPECT_EQ(code, small ? 2 : 4) << "piece " << p;
        }
    }
}

TEST(BooleanPieces, PieceWithoutUsableCutEdgeIsOutside) {
    TwoBoxes t;
    DynamicArray<int> none;
    EXPECT_EQ(CutEdgLeg::booleanAB(*t.ea.pieces[0], *t.eb.split, none, *t.r.a, *t.r.b), 4);
    DynamicArray<int> bad;
    bad.Add(-1, 2);
    bad.Add(99, 2);
    EXPECT_EQ(CutEdgLeg::booleanAB(*t.ea.pieces[0], *t.eb.split, bad, *t.r.a, *t.r.b), 4);
    // Against an empty split set nothing is usable either.
    MemElements e;
    Polys empty(e);
    EXPECT_EQ(CutEdgLeg::booleanAB(*t.ea.pieces[0], empty, *t.ea.edges[0], *t.r.a, *t.r.b), 4);
}

TEST(BooleanPieces, SinglePieceTest) {
    TwoBoxes t;
    DynamicArray<int> list;
    list.Add((*t.ea.edges[0])[0], 2);
    list.Add(-1, 2);
    EXPECT_FALSE(t.r.a->isExplodedPolys_SinglePiece(t.ea.pieces, list));
    DynamicArray<int> unset;
    unset.Add(-1, 2);
    unset.Add(-1, 2);
    EXPECT_TRUE(t.r.a->isExplodedPolys_SinglePiece(t.ea.pieces, unset));
    Container<Polys> one;
    EXPECT_TRUE(t.r.a->isExplodedPolys_SinglePiece(one, list));
}

TEST(BooleanPieces, ExportConnectedCollectsUntouchedPolygonsOnce) {
    TwoBoxes t;
    CutEdgLeg& A = *t.r.a;
    // The outside piece's points off the cut reach A's three untouched faces.
    int outside = CutEdgLegPiecesPieceArea(*t.ea.pieces[0]) > 5.0 ? 0 : 1;
    int const n = CutEdgLeg::RowLen(t.ea.seeds, outside);
    ASSERT_GT(n, 0);
    std::vector<int> seeds(CutEdgLeg::Row(t.ea.seeds, outside),
                           CutEdgLeg::Row(t.ea.seeds, outside) + n);
    std::vector<bool> touched;
    for (int i = 0; i < A.polCut.Length(); ++i) touched.push_back(A.polCut[i]);
    DynamicArray<int> out;
    A.ExportConnectedPolys_cumulative(out, seeds.data(), n);
    EXPECT_EQ(out.Length(), 3);
    for (int j = 0; j < out.Length(); ++j) {
        EXPECT_FALSE(touched[out[j]]);
        EXPECT_TRUE(A.polCut[out[j]]);
    }
    A.ExportConnectedPolys_cumulative(out, seeds.data(), n);
    EXPECT_EQ(out.Length(), 3);
    // The inside piece's seed, A's corner (2,2,2), has only touched polygons round it.
    DynamicArray<int> out2;
    int const m = CutEdgLeg::RowLen(t.ea.seeds, 1 - outside);
    A.ExportConnectedPolys_cumulative(out2,
                                      const_cast<int*>(CutEdgLeg::Row(t.ea.seeds, 1 - outside)), m);
    EXPECT_EQ(out2.Length(), 0);
    A.ExportConnectedPolys_cumulative(out2, nullptr, 3);
    A.ExportConnectedPolys_cumulative(out2, seeds.data(), 0);
    EXPECT_EQ(out2.Length(), 0);
}

TEST(BooleanPieces, UnifyRenumbersTheOtherObjectIntoThisOne) {
    TwoBoxes t;
    CutEdgLeg& A = *t.r.a;
    CutEdgLeg& B = *t.r.b;
    // The user first gives A its cut points in cut numbering.
    for (int g = A.ownPntN; g < A.CutPntCount(); ++g) A.m_pnts.AddPoint(A.edgPntPos[g], 8);
    Polys& S = *t.eb.split;
    {
        // Without its cut points in the store, A refuses and S stays as it was.
        CutEdgLeg bare(*t.sa.polys, false, nullptr);
        int const p0 = S.m_pols[0]->m_polPnt[0];
        bare.ReAllocEdgesMem();
        for (int k = 0; k < A.CutEdgCount(); ++k) {
            PNTEDGPARAMPARAM x, y;
            x.pos = A.edgPntPos[A.edgStartPnt[k]];
            y.pos = A.edgPntPos[A.edgEndPnt[k]];
            bare.addEdge(0, x, y, kCutEdgLegPiecesTol);
        }
        bare.UnifyPointsAobj_withBobj(B, S);
        EXPECT_EQ(S.m_pols[0]->m_polPnt[0], p0);
        EXPECT_EQ(bare.m_pnts.Length(), bare.ownPntN);
    }
    int const before = A.m_pnts.Length();
    std::vector<std::vector<V3>> was;
    for (int i = 0; i < S.m_pols.Length(); ++i) {
        was.emplace_back();
        for (int k = 0; k < S.m_pols[i]->Length(); ++k) was.back().push_back(S.m_pols[i]->Pos(k));
    }
    std::set<int> paired;
    for (int k = 0; k < B.CutEdgCount(); ++k) {
        paired.insert(B.edgStartPnt[k]);
        paired.insert(B.edgEndPnt[k]);
    }
    A.UnifyPointsAobj_withBobj(B, S);
    EXPECT_EQ(A.m_pnts.Length() - before, S.m_pnts.Length() - static_cast<int>(paired.size()));
    std::set<int> cutPntsA;
    for (int k = 0; k < A.CutEdgCount(); ++k) {
        cutPntsA.insert(A.edgStartPnt[k]);
        cutPntsA.insert(A.edgEndPnt[k]);
    }
    int onCut = 0;
    for (int i = 0; i < S.m_pols.Length(); ++i)
        for (int k = 0; k < S.m_pols[i]->Length(); ++k) {
            int const p = S.m_pols[i]->m_polPnt[k];
            ASSERT_GE(p, 0);
            ASSERT_LT(p, A.m_pnts.Length());
            EXPECT_LT(A.m_pnts.m_pnts[p].m_pos.Dist(was[i][k]), 1e-9);
            onCut += cutPntsA.count(p) > 0;
        }
    EXPECT_GT(onCut, 0);
}

TEST(BooleanPieces, CopySharedPointIds) {
    TwoBoxes t;
    CutEdgLeg& A = *t.r.a;
    CutEdgLeg& B = *t.r.b;
    std::vector<int> a(A.CutPntCount(), -1), b(B.CutPntCount());
    for (int i = 0; i < B.CutPntCount(); ++i) b[i] = 1000 + i;
    CutEdgLeg::copySharedPntID(A, a.data(), B, b.data());
    for (int k = 0; k < A.CutEdgCount(); ++k) {
        EXPECT_EQ(a[A.edgStartPnt[k]], 1000 + B.edgStartPnt[k]);
        EXPECT_EQ(a[A.edgEndPnt[k]], 1000 + B.edgEndPnt[k]);
    }
    // Different counts: nothing.
    Set s;
    AddBox(s, V3(0, 0, 0), V3(1, 1, 1));
    CutEdgLeg c(*s.polys, false, nullptr);
    std::vector<int> z(c.CutPntCount(), -1);
    CutEdgLeg::copySharedPntID(c, z.data(), B, b.data());
    for (int v : z) EXPECT_EQ(v, -1);
}

TEST(BooleanPieces, PiecesOfAnOpenSheetThroughABox) {
    // A square sheet (facing +z) through a box: the sheet splits into the part inside the box
    // (2) and the part outside (4); the box's sides split into the halves above the sheet, on
    // the side its normals point to (4), and below it (2).
    Set sa, sb;
    sa.Polygon({sa.Point(V3(0, 0, 0)), sa.Point(V3(4, 0, 0)), sa.Point(V3(4, 4, 0)),
                sa.Point(V3(0, 4, 0))});
    AddBox(sb, V3(1, 1, -1), V3(3, 3, 1));
    Cut2 r = CutSets(sa, sb, kCutEdgLegPiecesTol);
    ASSERT_EQ(r.a->CutEdgCount(), 4);
    CutEdgLegPiecesExploded ea, eb;
    SplitAndExplode(*r.a, ea);
    SplitAndExplode(*r.b, eb);
    ASSERT_EQ(ea.pieces.Length(), 2);
    for (int p = 0; p < 2; ++p) {
        int const code = CutEdgLeg::booleanAB(*ea.pieces[p], *eb.split, *ea.edges[p], *r.a, *r.b);
        EXPECT_EQ(code, CutEdgLegPiecesPieceArea(*ea.pieces[p]) < 5.0 ? 2 : 4);
    }
    ASSERT_EQ(eb.pieces.Length(), 2);
    for (int p = 0; p < 2; ++p) {
        Polys const& piece = *eb.pieces[p];
        double z = 0.0;
        int cnt = 0;
        for (int i = 0; i < piece.m_pols.Length(); ++i)
            for (int k = 0; k < piece.m_pols[i]->Length(); ++k, ++cnt)
                z += piece.m_pols[i]->Pos(k).z;
        ASSERT_GT(cnt, 0);
        int const code = CutEdgLeg::booleanAB(*eb.pieces[p], *ea.split, *eb.edges[p], *r.b, *r.a);
        EXPECT_EQ(code, z / cnt > 0.0 ? 4 : 2);
    }
}

// A cut edge from (1,0,0) to (1,2,0) shared by a polygon of X and one of Y in the plane z = 0.
struct CutEdgLegPiecesCoplanarPair {
    Set sx, sy;
    std::unique_ptr<CutEdgLeg> x, y;
    MemElements e;
    std::unique_ptr<Polys> P, O;

    // ySide: +1 Y's polygon lies on the side x > 1, -1 on X's side; yFlip reverses it.
    CutEdgLegPiecesCoplanarPair(int ySide, bool yFlip) {
        V3 const edge[2] = {V3(1, 0, 0), V3(1, 2, 0)};
        auto fill = [&](Set& s, double side, bool flip) {
            int const a = s.Point(edge[0]), b = s.Point(edge[1]);
            int const c = s.Point(V3(1 + side, 2, 0)), d = s.Point(V3(1 + side, 0, 0));
            // Runs a -> b on the side x < 1 anticlockwise seen from +z when side = -1.
            if ((side < 0) != flip)
                s.Polygon({d, a, b, c});
            else
                s.Polygon({c, b, a, d});
        };
        fill(sx, -1.0, false);
        fill(sy, ySide, yFlip);
        x = std::make_unique<CutEdgLeg>(*sx.polys, false, nullptr);
        y = std::make_unique<CutEdgLeg>(*sy.polys, false, nullptr);
        PNTEDGPARAMPARAM a, b;
        a.pnt = 0;
        a.pos = edge[0];
        b.pnt = 1;
        b.pos = edge[1];
        PNTEDGPARAMPARAM a2 = a, b2 = b;
        x->addEdge(0, a, b, kCutEdgLegPiecesTol);
        y->addEdge(0, a2, b2, kCutEdgLegPiecesTol);
        P = std::make_unique<Polys>(e);
        O = std::make_unique<Polys>(e);
        AppendPointRecords(P->m_pnts, x->m_pnts);
        P->AddPolysEqualPntsUV(*x);
        AppendPointRecords(O->m_pnts, y->m_pnts);
        O->AddPolysEqualPntsUV(*y);
        P->m_polTopo.AllocPntPolI();
        O->m_polTopo.AllocPntPolI();
    }
    int Code() {
        DynamicArray<int> E;
        E.Add(0, 1);
        return CutEdgLeg::booleanAB(*P, *O, E, *x, *y);
    }
};

TEST(BooleanPieces, CoplanarPiecesAreThreeOrFive) {
    EXPECT_EQ(CutEdgLegPiecesCoplanarPair(-1, false).Code(), 3); // same side, same facing
    EXPECT_EQ(CutEdgLegPiecesCoplanarPair(-1, true).Code(), 5);  // same side, opposite facing
}

TEST(BooleanPieces, SlitThatEndsInsideLeavesOnePiece) {
    // A cut line running from the boundary into the middle does not separate anything.
    Set s;
    s.Polygon(
        {s.Point(V3(0, 0, 0)), s.Point(V3(4, 0, 0)), s.Point(V3(4, 4, 0)), s.Point(V3(0, 4, 0))});
    CutEdgLeg c(*s.polys, false, nullptr);
    PNTEDGPARAMPARAM a, b;
    a.pos = V3(2, -1, 0);
    b.pos = V3(2, 2, 0);
    c.cutPolygonWithEdge(0, c, -1, a, b, kCutEdgLegPiecesTol);
    ASSERT_EQ(c.CutEdgCount(), 1);
    CutEdgLegPiecesExploded e;
    SplitAndExplode(c, e);
    ASSERT_EQ(e.split->m_pols.Length(), 1);
    EXPECT_NEAR(Area(e.split->m_pnts, e.split->m_pols[0]->m_polPnt), 16.0, 1e-9);
    ASSERT_EQ(e.pieces.Length(), 1);
    EXPECT_EQ(CutEdgLegPiecesSorted(*e.edges[0]), std::vector<int>{0});
    // Its four corners are the points off the cut.
    std::set<int> seeds(CutEdgLeg::Row(e.seeds, 0),
                        CutEdgLeg::Row(e.seeds, 0) + CutEdgLeg::RowLen(e.seeds, 0));
    EXPECT_EQ(seeds, (std::set<int>{0, 1, 2, 3}));
}

TEST(BooleanPieces, BoxCutThroughItsMiddleByAPlane) {
    Set sa, sb;
    AddBox(sa, V3(0, 0, 0), V3(2, 2, 2));
    sb.Polygon({sb.Point(V3(-1, -1, 1)), sb.Point(V3(3, -1, 1)), sb.Point(V3(3, 3, 1)),
                sb.Point(V3(-1, 3, 1))});
    Cut2 r = CutSets(sa, sb, kCutEdgLegPiecesTol);
    ASSERT_EQ(r.a->CutEdgCount(), 4);
    CutEdgLegPiecesExploded ea, eb;
    SplitAndExplode(*r.a, ea);
    SplitAndExplode(*r.b, eb);
    // The box: an upper and a lower half, each bounded by all four cut edges.
    ASSERT_EQ(ea.pieces.Length(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(ea.pieces[p]->m_pols.Length(), 4);
        EXPECT_NEAR(CutEdgLegPiecesPieceArea(*ea.pieces[p]), 8.0, 1e-9);
        EXPECT_EQ(CutEdgLegPiecesSorted(*ea.edges[p]), (std::vector<int>{0, 1, 2, 3}));
        double const z = ea.pieces[p]->m_pols[0]->Pos(0).z + ea.pieces[p]->m_pols[0]->Pos(2).z;
        int const code = CutEdgLeg::booleanAB(*ea.pieces[p], *eb.split, *ea.edges[p], *r.a, *r.b);
        EXPECT_EQ(code, z > 2.0 ? 4 : 2); // above the sheet is the side its normal points to
    }
    // The sheet: the part inside the box and the ring outside.
    ASSERT_EQ(eb.pieces.Length(), 2);
    for (int p = 0; p < 2; ++p) {
        bool const inside = CutEdgLegPiecesPieceArea(*eb.pieces[p]) < 5.0;
        EXPECT_NEAR(CutEdgLegPiecesPieceArea(*eb.pieces[p]), inside ? 4.0 : 12.0, 1e-9);
        int const code = CutEdgLeg::booleanAB(*eb.pieces[p], *ea.split, *eb.edges[p], *r.b, *r.a);
        EXPECT_EQ(code, inside ? 2 : 4);
    }
}

TEST(BooleanPieces, ExplodeOfEmptySplitSetMakesNothing) {
    Set s;
    AddBox(s, V3(0, 0, 0), V3(1, 1, 1));
    CutEdgLeg c(*s.polys, false, nullptr);
    MemElements e;
    Polys empty(e);
    Container<Polys> pieces;
    DynamicArray2D<int, 1, 1> seeds;
    Container<DynamicArray<int>> edges;
    c.explodeSplitPolys(pieces, seeds, edges, empty);
    EXPECT_EQ(pieces.Length(), 0);
    EXPECT_EQ(edges.Length(), 0);
}

} // namespace

// The cut-edge object's tables and their bookkeeping.

#include "CutKit.h"

#include <gtest/gtest.h>

namespace {

using namespace cutkit;

// Row r of a table as a vector.
template <class T, int S, int R>
std::vector<T> RowOf(DynamicArray2D<T, S, R> const& tab, int r) {
    std::vector<T> v;
    T const* row = CutEdgLeg::Row(tab, r);
    // A row outside the table has length 0, so the loop does not touch the pointer, which may then
    // be null.
    for (int m = 0; m < CutEdgLeg::RowLen(tab, r); ++m) v.push_back(row[m]);
    return v;
}

int CountIn(std::vector<int> const& v, int x) {
    int n = 0;
    for (int y : v) n += y == x;
    return n;
}

// Two unit squares side by side sharing the edge (1,0)-(1,1), run in opposite directions, and a
// third square above the first sharing its top edge.
struct Strip {
    // The cut object is built from this set, and point numbers follow the order of the Point
    // calls. The tests use them as literals, for instance 2 for the corner (1, 1), which all three
    // squares share.
    Set s;
    std::unique_ptr<CutEdgLeg> c;
    Strip() {
        int const p0 = s.Point(V3(0, 0, 0)), p1 = s.Point(V3(1, 0, 0)), p2 = s.Point(V3(1, 1, 0)),
                  p3 = s.Point(V3(0, 1, 0)), p4 = s.Point(V3(2, 0, 0)), p5 = s.Point(V3(2, 1, 0)),
                  p6 = s.Point(V3(0, 2, 0)), p7 = s.Point(V3(1, 2, 0));
        s.Polygon({p0, p1, p2, p3}); // 0: edge 1 runs p1 -> p2
        s.Polygon({p1, p4, p5, p2}); // 1: edge 3 runs p2 -> p1
        s.Polygon({p3, p2, p7, p6}); // 2: edge 0 runs p3 -> p2 (0's edge 2 runs p2 -> p3)
        c = std::make_unique<CutEdgLeg>(*s.polys, false, nullptr);
    }
    // This stores a bare position and returns its number, 8 for the first one. The point belongs
    // to no polygon until add_pntpoledgt registers it.
    int NewPnt(V3 const& p) { return c->edgPntPos.Add(p, 8); }
};

TEST(CutEdgLegTables, FreshObjectIsReset) {
    Strip st;
    CutEdgLeg& c = *st.c;
    // The object's own eight points open the cut numbering, so numbers from ownPntN upwards are
    // points made by cutting.
    EXPECT_EQ(c.ownPntN, 8);
    EXPECT_EQ(c.CutPntCount(), 8);
    EXPECT_EQ(c.CutEdgCount(), 0);
    EXPECT_EQ(c.edgEndPnt.Length(), 0);
    ASSERT_EQ(c.polCut.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(c.polCut[i]);
        EXPECT_EQ(CutEdgLeg::RowLen(c.polEdgPnts, i), 0);
        EXPECT_EQ(CutEdgLeg::RowLen(c.polInsidePnts, i), 0);
        // Projections are built for the inside tests.
        EXPECT_NE(c.m_pols[i]->m_pol2d.m_obj, nullptr);
    }
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(c.edgPntPos[p].x, c.m_pnts.m_pnts[p].m_pos.x);
        EXPECT_EQ(c.edgPntPos[p].y, c.m_pnts.m_pnts[p].m_pos.y);
    }
    // Rows beyond the tables read as empty.
    EXPECT_EQ(CutEdgLeg::RowLen(c.pntpoledgt, 1000), 0);
    // A negative row is answered with null instead of being read.
    EXPECT_EQ(CutEdgLeg::Row(c.edgpnti, -1), nullptr);
}

TEST(CutEdgLegTables, EdgePointOnSharedEdgeIsRegisteredOnBoth) {
    Strip st;
    CutEdgLeg& c = *st.c;
    int const g = st.NewPnt(V3(1, 0.25, 0));
    // The call names polygon 0 alone. The entry for polygon 1 has to come from the edge the two
    // share.
    c.add_pntpoledgt(0, g, 1, 0.25);
    EXPECT_TRUE(c.polCut[0]);
    EXPECT_TRUE(c.polCut[1]);
    EXPECT_FALSE(c.polCut[2]);
    EXPECT_EQ(RowOf(c.polEdgPnts, 0), std::vector<int>{g});
    EXPECT_EQ(RowOf(c.polEdgPnts, 1), std::vector<int>{g});
    auto pl = RowOf(c.pntpoledgt, g);
    ASSERT_EQ(pl.size(), 2u);
    st_POLEDGPARAM on0, on1;
    ASSERT_TRUE(c.FindPlace(g, 0, on0));
    ASSERT_TRUE(c.FindPlace(g, 1, on1));
    EXPECT_EQ(on0.edgI, 1);
    EXPECT_DOUBLE_EQ(on0.t, 0.25);
    EXPECT_EQ(on1.edgI, 3);
    // Polygon 1 runs the shared edge from (1, 1) down to (1, 0), so the parameter 0.25 becomes 1 -
    // 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(on1.t, 0.75); // runs the edge the other way

    // One call by point number clears the point from both polygons and drops both of its places.
    c.remove_pntpoledgt(g);
    EXPECT_EQ(CutEdgLeg::RowLen(c.polEdgPnts, 0), 0);
    EXPECT_EQ(CutEdgLeg::RowLen(c.polEdgPnts, 1), 0);
    EXPECT_EQ(CutEdgLeg::RowLen(c.pntpoledgt, g), 0);
    // A second removal finds nothing and changes nothing.
    c.remove_pntpoledgt(g);
    EXPECT_EQ(CutEdgLeg::RowLen(c.pntpoledgt, g), 0);
}

TEST(CutEdgLegTables, InsidePointAndRemovalKeepsOthers) {
    Strip st;
    CutEdgLeg& c = *st.c;
    int const g1 = st.NewPnt(V3(0.5, 0.5, 0));
    int const g2 = st.NewPnt(V3(0.25, 0.5, 0));
    int const g3 = st.NewPnt(V3(0.75, 0.5, 0));
    // Edge -1 registers the point as inside the polygon. The 0.3 passed here is not kept: the
    // stored parameter is -1.
    c.add_pntpoledgt(0, g1, -1, 0.3);
    c.add_pntpoledgt(0, g2, -1, 0.0);
    c.add_pntpoledgt(0, g3, -1, 0.0);
    EXPECT_TRUE(c.polCut[0]);
    EXPECT_FALSE(c.polCut[1]);
    auto pl = RowOf(c.pntpoledgt, g1);
    ASSERT_EQ(pl.size(), 1u);
    EXPECT_EQ(pl[0].polI, 0);
    EXPECT_EQ(pl[0].edgI, -1);
    EXPECT_EQ(pl[0].t, -1.0);
    // The first of three entries is removed. The checks below count the remaining ones, so the
    // order of the row is left open.
    c.remove_pntpoledgt(g1);
    auto row = RowOf(c.polInsidePnts, 0);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(CountIn(row, g2), 1);
    EXPECT_EQ(CountIn(row, g3), 1);
}

TEST(CutEdgLegTables, BridgeEdgeListsPointOnceWithTwoPlaces) {
    Set s;
    int p[8];
    V3 const pos[8] = {V3(0, 0, 0), V3(6, 0, 0), V3(6, 6, 0), V3(0, 6, 0),
                       V3(2, 2, 0), V3(4, 2, 0), V3(4, 4, 0), V3(2, 4, 0)};
    for (int k = 0; k < 8; ++k) p[k] = s.Point(pos[k]);
    // The chain visits p[0] and p[4] twice, so the polygon borders on itself along the bridge
    // between them.
    s.Polygon({p[0], p[1], p[2], p[3], p[0], p[4], p[7], p[6], p[5], p[4]});
    CutEdgLeg c(*s.polys, false, nullptr);
    int const g = c.edgPntPos.Add(V3(1, 1, 0), 8);
    // The point (1, 1) is halfway between (0, 0) and (2, 2), so its parameter is 0.5 whichever way
    // the edge is run.
    c.add_pntpoledgt(0, g, 4, 0.5); // edge 4 runs p0 -> p4, edge 9 runs p4 -> p0
    EXPECT_EQ(RowOf(c.polEdgPnts, 0), std::vector<int>{g});
    auto pl = RowOf(c.pntpoledgt, g);
    // The polygon lists the point once, but there is one place for either side of the bridge. A
    // lookup by polygon alone therefore does not single out a place.
    ASSERT_EQ(pl.size(), 2u);
    bool e4 = false, e9 = false;
    for (auto const& x : pl) {
        EXPECT_EQ(x.polI, 0);
        EXPECT_DOUBLE_EQ(x.t, 0.5);
        e4 |= x.edgI == 4;
        e9 |= x.edgI == 9;
    }
    EXPECT_TRUE(e4);
    EXPECT_TRUE(e9);
    c.remove_pntpoledgt(g);
    EXPECT_EQ(CutEdgLeg::RowLen(c.polEdgPnts, 0), 0);
}

TEST(CutEdgLegTables, AddEdgeBetweenOwnPointsMarksPolygonsAround) {
    Strip st;
    CutEdgLeg& c = *st.c;
    PNTEDGPARAMPARAM a, b;
    // A record with pnt set refers to an existing point, so addEdge makes no new one.
    a.pnt = 0; // (0,0): polygon 0 only
    a.pos = V3(0, 0, 0);
    b.pnt = 2; // (1,1): polygons 0, 1 and 2
    b.pos = V3(1, 1, 0);
    // The return value is the index of the new cut edge, counted from 0.
    EXPECT_EQ(c.addEdge(0, a, b, 1e-6), 0);
    EXPECT_EQ(c.CutPntCount(), 8); // no cut point made
    EXPECT_TRUE(c.polCut[0]);
    EXPECT_TRUE(c.polCut[1]);
    EXPECT_TRUE(c.polCut[2]);
    EXPECT_EQ(c.edgStartPnt[0], 0);
    EXPECT_EQ(c.edgEndPnt[0], 2);
    auto r0 = RowOf(c.edgpnti, 0);
    auto r2 = RowOf(c.edgpnti, 2);
    ASSERT_EQ(r0.size(), 1u);
    ASSERT_EQ(r2.size(), 1u);
    // An entry names the cut edge and which end of it lies at this point: 0 for the start, 1 for
    // the end.
    EXPECT_EQ(r0[0].edgI, 0);
    EXPECT_EQ(r0[0].end, 0);
    EXPECT_EQ(r2[0].end, 1);
    EXPECT_TRUE(c.edgeAlreadyExist(5, 2, 0)); // either direction, polygon not consulted
    EXPECT_TRUE(c.edgeAlreadyExist(0, 0, 2));
    // An edge has to join exactly this pair, and a negative number on either side finds nothing.
    EXPECT_FALSE(c.edgeAlreadyExist(0, 0, 1));
    EXPECT_FALSE(c.edgeAlreadyExist(0, -1, 2));
    EXPECT_FALSE(c.edgeAlreadyExist(0, 2, -1));
}

TEST(CutEdgLegTables, AddEdgeCreatesInsideAndEdgePoints) {
    Strip st;
    CutEdgLeg& c = *st.c;
    PNTEDGPARAMPARAM a, b;
    a.pos = V3(0.5, 0.5, 0); // inside polygon 0
    b.pos = V3(1, 0.5, 0);   // on edge 1 of polygon 0 (shared with polygon 1)
    b.edg = 1;
    b.edgT = 0.5;
    int const k = c.addEdge(0, a, b, 1e-6);
    EXPECT_EQ(k, 0);
    // addEdge writes the number of the point it made back into the record, so passing the same
    // record again refers to that same point.
    EXPECT_EQ(a.pnt, 8);
    EXPECT_EQ(b.pnt, 9);
    EXPECT_EQ(c.CutPntCount(), 10);
    EXPECT_EQ(RowOf(c.polInsidePnts, 0), std::vector<int>{8});
    EXPECT_EQ(RowOf(c.polEdgPnts, 0), std::vector<int>{9});
    // The end on edge 1 is entered for polygon 1 as well, which also marks that polygon as cut,
    // although the call named polygon 0.
    EXPECT_EQ(RowOf(c.polEdgPnts, 1), std::vector<int>{9});
    EXPECT_TRUE(c.polCut[1]);
    // A later edge through the same record reuses its point.
    PNTEDGPARAMPARAM d;
    d.pos = V3(0.5, 0.9, 0);
    EXPECT_EQ(c.addEdge(0, a, d, 1e-6), 1);
    EXPECT_EQ(c.edgStartPnt[1], 8);
    // The second edge adds one point, for d; its start is still point 8.
    EXPECT_EQ(c.CutPntCount(), 11);
    EXPECT_EQ(CutEdgLeg::RowLen(c.edgpnti, 8), 2);
}

TEST(CutEdgLegTables, AddEdgeRejectsBadInputWithoutChange) {
    Strip st;
    CutEdgLeg& c = *st.c;
    PNTEDGPARAMPARAM a, b;
    a.pos = V3(0.5, 0.5, 0);
    b.pnt = 500; // no such point
    // The first record is valid and would make a new point. The count of 8 checked below shows
    // that both ends are tested before anything is stored.
    EXPECT_EQ(c.addEdge(0, a, b, 1e-6), -1);
    b.pnt = -1;
    b.edg = 17; // no such edge
    EXPECT_EQ(c.addEdge(0, a, b, 1e-6), -1);
    // A polygon number past the end or below zero is refused in the same way as a bad point or
    // edge.
    EXPECT_EQ(c.addEdge(9, a, a, 1e-6), -1); // no such polygon
    EXPECT_EQ(c.addEdge(-1, a, a, 1e-6), -1);
    EXPECT_EQ(c.CutEdgCount(), 0);
    EXPECT_EQ(c.CutPntCount(), 8);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(c.polCut[i]);
}

TEST(CutEdgLegTables, ModifyMergesAndReregisters) {
    Strip st;
    CutEdgLeg& c = *st.c;
    PNTEDGPARAMPARAM a, b, x, y;
    a.pos = V3(0.2, 0.2, 0);
    b.pos = V3(0.4, 0.4, 0);
    x.pos = V3(0.6, 0.6, 0);
    y.pos = V3(0.8, 0.2, 0);
    c.addEdge(0, a, b, 1e-6); // 8 -> 9
    c.addEdge(0, x, y, 1e-6); // 10 -> 11
    // Own points are never changed.
    c.modifyExistingEdgPnt(2, 8, nullptr);
    EXPECT_EQ(CutEdgLeg::RowLen(c.edgpnti, 2), 0);
    // Merging 8 into 10 moves its cut edge.
    c.modifyExistingEdgPnt(8, 10, nullptr);
    // The cut edge keeps its index and end; its start now names point 10.
    EXPECT_EQ(c.edgStartPnt[0], 10);
    EXPECT_TRUE(c.edgeAlreadyExist(0, 10, 9));
    EXPECT_FALSE(c.edgeAlreadyExist(0, 8, 9));
    EXPECT_EQ(CutEdgLeg::RowLen(c.edgpnti, 8), 0);
    // Point 10 now holds the start of its own edge 1 and the start of edge 0 taken over from point
    // 8.
    EXPECT_EQ(CutEdgLeg::RowLen(c.edgpnti, 10), 2);
    EXPECT_EQ(CutEdgLeg::RowLen(c.pntpoledgt, 8), 0);
    auto inside = RowOf(c.polInsidePnts, 0);
    EXPECT_EQ(CountIn(inside, 8), 0);
    EXPECT_EQ(CountIn(inside, 10), 1);
    // Re-registering 9 on the shared edge.
    st_POLEDGPARAM place{0, 1, 0.4};
    // With -1 as the target nothing is merged; the point gives up its old places and takes the one
    // passed in.
    c.modifyExistingEdgPnt(9, -1, &place);
    EXPECT_EQ(CountIn(RowOf(c.polInsidePnts, 0), 9), 0);
    EXPECT_EQ(CountIn(RowOf(c.polEdgPnts, 0), 9), 1);
    // As with a new edge point, the place on edge 1 of polygon 0 also brings an entry for polygon
    // 1.
    EXPECT_EQ(CountIn(RowOf(c.polEdgPnts, 1), 9), 1);
    // A null place changes nothing; neither does merging into itself.
    c.modifyExistingEdgPnt(9, -1, nullptr);
    c.modifyExistingEdgPnt(9, 9, nullptr);
    // The two places are those on polygons 0 and 1, and the point's one cut edge is still
    // attached.
    EXPECT_EQ(CutEdgLeg::RowLen(c.pntpoledgt, 9), 2);
    EXPECT_EQ(CutEdgLeg::RowLen(c.edgpnti, 9), 1);
}

TEST(CutEdgLegTables, EquivalentPointsFollowTheLockstepEdges) {
    Strip sa, sb;
    CutEdgLeg& A = *sa.c;
    CutEdgLeg& B = *sb.c;
    PNTEDGPARAMPARAM a0, a1, b0, b1;
    a0.pos = b0.pos = V3(0.2, 0.5, 0);
    a1.pos = b1.pos = V3(0.8, 0.5, 0);
    A.addEdge(0, a0, a1, 1e-6);
    // The edges sit on different polygons in A and B, so the match rests on the edge index and the
    // end, not on the polygon.
    B.addEdge(1, b0, b1, 1e-6);
    // The lookup goes from B's point to a cut edge at it, then to the same end of the edge with
    // that index in A.
    EXPECT_EQ(A.findEquivalentEdgePnt(B, b0.pnt), a0.pnt);
    EXPECT_EQ(A.findEquivalentEdgePnt(B, b1.pnt), a1.pnt);
    EXPECT_EQ(B.findEquivalentEdgePnt(A, a1.pnt), b1.pnt);
    EXPECT_EQ(A.findEquivalentEdgePnt(B, -1), -1);
    // Point 3 is a valid corner of B, but without a cut edge there is nothing to follow into A.
    EXPECT_EQ(A.findEquivalentEdgePnt(B, 3), -1); // no cut edge there
    EXPECT_EQ(A.findEquivalentEdgePnt(B, 100000), -1);
    // An edge of B beyond A's count has no counterpart.
    PNTEDGPARAMPARAM b2, b3;
    b2.pos = V3(1.2, 0.5, 0);
    b3.pos = V3(1.8, 0.5, 0);
    B.addEdge(1, b2, b3, 1e-6);
    // The new edge has index 1 in B, while A holds index 0 alone, so the lookup must not read past
    // A's edges.
    EXPECT_EQ(A.findEquivalentEdgePnt(B, b2.pnt), -1);
}

TEST(CutEdgLegTables, ResetClearsEverything) {
    Strip st;
    CutEdgLeg& c = *st.c;
    PNTEDGPARAMPARAM a, b;
    a.pos = V3(0.5, 0.5, 0);
    b.pos = V3(1, 0.5, 0);
    b.edg = 1;
    b.edgT = 0.5;
    c.addEdge(0, a, b, 1e-6);
    c.ReAllocEdgesMem();
    // Cut points 8 and 9 are gone and the numbering is back to the object's own points.
    EXPECT_EQ(c.CutPntCount(), c.m_pnts.Length());
    EXPECT_EQ(c.CutEdgCount(), 0);
    EXPECT_EQ(c.edgEndPnt.Length(), 0);
    for (int i = 0; i < c.m_pols.Length(); ++i) {
        EXPECT_FALSE(c.polCut[i]);
        EXPECT_EQ(CutEdgLeg::RowLen(c.polEdgPnts, i), 0);
        EXPECT_EQ(CutEdgLeg::RowLen(c.polInsidePnts, i), 0);
    }
    // The range goes past the own points 0 to 7, so it also covers the rows that points 8 and 9
    // had used.
    for (int p = 0; p < 12; ++p) {
        EXPECT_EQ(CutEdgLeg::RowLen(c.pntpoledgt, p), 0);
        EXPECT_EQ(CutEdgLeg::RowLen(c.edgpnti, p), 0);
    }
}

TEST(CutEdgLegTables, ObjectFromHostElementsStartsEmpty) {
    MemElements e;
    CutEdgLeg c(e);
    EXPECT_EQ(c.m_pols.Length(), 0);
    EXPECT_EQ(c.CutPntCount(), 0);
    c.ReAllocEdgesMem();
    EXPECT_EQ(c.CutEdgCount(), 0);
    EXPECT_EQ(c.polCut.Length(), 0);
    // Registering on a polygon that does not exist does nothing.
    c.add_pntpoledgt(0, 0, -1, 0.0);
    // No point 3 exists here; the removal has to return without touching a table.
    c.remove_pntpoledgt(3);
    EXPECT_EQ(CutEdgLeg::RowLen(c.polInsidePnts, 0), 0);
}

TEST(CutEdgLegTables, FrameTakesTheCopyToWorld) {
    Strip st;
    // The axes are the standard ones and the origin is at (10, 0, 0), so the frame is a pure shift
    // and point 1 moves from x = 1 to x = 11.
    CSys<double> cs(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(10, 0, 0));
    CutEdgLeg c(*st.s.polys, true, &cs);
    EXPECT_EQ(c.CutPntCount(), 8);
    EXPECT_DOUBLE_EQ(c.edgPntPos[1].x, 11.0);
    // The polygon set's own points are moved as well as the cut positions, so the two stay equal.
    EXPECT_DOUBLE_EQ(c.m_pnts.m_pnts[1].m_pos.x, 11.0);
    // The source is untouched.
    EXPECT_DOUBLE_EQ(st.s.polys->m_pnts.m_pnts[1].m_pos.x, 1.0);
}

} // namespace

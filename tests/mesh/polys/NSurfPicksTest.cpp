// Splitting a grid surface polygon at picked edge points.

#include "NSurfKit.h"
#include "base/ItemObj.h"
#include "geom/surface/SurPick.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using PickList = Container<ItemObj<int, ItemObj<int, ESurPick<double>>>>;

void NSurfPicksAddPick(PickList& picks, int pnt, int edge, double t) {
    auto* inner = new ItemObj<int, ESurPick<double>>(pnt, new ESurPick<double>(0, 0, edge, -1, t));
    auto* item = new ItemObj<int, ItemObj<int, ESurPick<double>>>(0, inner);
    picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity, item, 4);
}

void ExpectAt(Points<double> const& store, int p, Vec3<double> const& q) {
    ASSERT_GE(p, 0);
    ASSERT_LT(p, store.Length());
    EXPECT_NEAR(store.m_pnts[p].m_pos.x, q.x, 1e-9);
    EXPECT_NEAR(store.m_pnts[p].m_pos.y, q.y, 1e-9);
    EXPECT_NEAR(store.m_pnts[p].m_pos.z, q.z, 1e-9);
}

// The unit square cut across U by picks on edges 0 and 2 at x = 0.25.
TEST(NSurfPicks, PicksOnOppositeEdgesCutIntoTwoPiecesMeetingAtThePickedPoints) {
    Points<double> store;
    std::unique_ptr<NSurf> s(nsk::MakeNSurf(store, nsk::AddGridPoints(store, 2, 2)));
    int const p0 = store.AddPoint(Vec3<double>(0.25, 0, 0), 4);
    int const p2 = store.AddPoint(Vec3<double>(0.25, 1, 0), 4);
    PickList picks;
    NSurfPicksAddPick(picks, p0, 0, 0.25);
    NSurfPicksAddPick(picks, p2, 2, 0.75); // edge 2 runs backwards: t = 0.75 is u = 0.25
    Container<NurbsSurface<double>> out;
    int const before = store.Length();
    s->IncludePicks(store, out, picks, 1e-6);
    ASSERT_EQ(out.Length(), 2);
    NurbsSurface<double> const& a = *out[0];
    NurbsSurface<double> const& b = *out[1];
    // Piece 1 starts at the picked points, piece 0 ends there.
    EXPECT_EQ(b.m_cp_grid.Corn(e_AcwCornLowLeft)->m_pnt, p0);
    EXPECT_EQ(b.m_cp_grid.Corn(e_AcwCornHighLeft)->m_pnt, p2);
    EXPECT_EQ(a.m_cp_grid.Corn(e_AcwCornLowRight)->m_pnt, p0);
    EXPECT_EQ(a.m_cp_grid.Corn(e_AcwCornHighRight)->m_pnt, p2);
    // The outer corners keep the surface's points; no point was added.
    EXPECT_EQ(a.m_cp_grid.Corn(e_AcwCornLowLeft)->m_pnt, s->Nurbs().m_cp_grid[0][0].m_pnt);
    EXPECT_EQ(b.m_cp_grid.Corn(e_AcwCornHighRight)->m_pnt, s->Nurbs().m_cp_grid[1][1].m_pnt);
    EXPECT_EQ(store.Length(), before);
    // The pieces cover the square: x in [0, 0.25] and [0.25, 1].
    Vec3<double> q;
    a.CalcPnt(q, a.m_knot_u.EndT(), a.m_knot_v.StartT());
    EXPECT_NEAR(q.x, 0.25, 1e-9);
    b.CalcPnt(q, b.m_knot_u.EndT(), b.m_knot_v.EndT());
    EXPECT_NEAR(q.x, 1.0, 1e-9);
    EXPECT_NEAR(q.y, 1.0, 1e-9);
}

// Cuts in both directions on a curved 3 x 3 surface give four pieces that share every point of
// their common sides; every control point has a stored point at its position.
TEST(NSurfPicks, CutsInBothDirectionsShareTheInnerSides) {
    Points<double> store;
    std::unique_ptr<NSurf> s(
        nsk::MakeNSurf(store, nsk::AddGridPoints(store, 3, 3, 0.0, 0.0, 1.0, 1.0,
                                                 [](int u, int v) { return 0.2 * u * v; })));
    Vec3<double> e0;
    Vec3<double> e1;
    s->Nurbs().CalcPnt(e0, 0.5, 0.0);
    s->Nurbs().CalcPnt(e1, 1.0, 0.4);
    int const p0 = store.AddPoint(e0, 4);
    int const p1 = store.AddPoint(e1, 4);
    PickList picks;
    NSurfPicksAddPick(picks, p0, 0, 0.5);
    NSurfPicksAddPick(picks, p1, 1, 0.4);
    NSurfPicksAddPick(picks, p0, 0, 0.5 + 1e-9); // the same cut again: refused by the tolerance
    NSurfPicksAddPick(picks, p0, 0, 0.0);        // at the edge's start: no cut
    Container<NurbsSurface<double>> out;
    s->IncludePicks(store, out, picks, 1e-6);
    ASSERT_EQ(out.Length(), 4);
    NurbsSurface<double> const& p00 = *out[0];
    NurbsSurface<double> const& p01 = *out[1];
    NurbsSurface<double> const& p10 = *out[2];
    NurbsSurface<double> const& p11 = *out[3];
    EXPECT_EQ(p10.m_cp_grid.Corn(e_AcwCornLowLeft)->m_pnt, p0);
    EXPECT_EQ(p11.m_cp_grid.Corn(e_AcwCornLowRight)->m_pnt, p1);
    // Common sides: [r][c+1] side 0 against [r][c] side 2, [r+1][c] side 3 against [r][c] side 1.
    auto sidePnts = [](NurbsSurface<double> const& n, e_AcwEdg4 e) {
        std::vector<int> out2;
        int const len = (e % 2 == 0) ? n.CountU() : n.CountV();
        for (int k = 0; k < len; ++k) {
            Vec2<int> const c = GridAcwEdgUV(n.CountU(), n.CountV(), e, k, 0);
            out2.push_back(n.m_cp_grid[c.x][c.y].m_pnt);
        }
        return out2;
    };
    auto reversed = [](std::vector<int> v) { return std::vector<int>(v.rbegin(), v.rend()); };
    EXPECT_EQ(sidePnts(p01, e_AcwEdgBottom), reversed(sidePnts(p00, e_AcwEdgTop)));
    EXPECT_EQ(sidePnts(p11, e_AcwEdgBottom), reversed(sidePnts(p10, e_AcwEdgTop)));
    EXPECT_EQ(sidePnts(p10, e_AcwEdgLeft), reversed(sidePnts(p00, e_AcwEdgRight)));
    EXPECT_EQ(sidePnts(p11, e_AcwEdgLeft), reversed(sidePnts(p01, e_AcwEdgRight)));
    for (int k = 0; k < 4; ++k) {
        NurbsSurface<double> const& n = *out[k];
        for (int u = 0; u < n.CountU(); ++u)
            for (int v = 0; v < n.CountV(); ++v) {
                int const p = n.m_cp_grid[u][v].m_pnt;
                ASSERT_GE(p, 0);
                ExpectAt(store, p, n.m_cp_grid[u][v].CalcCp());
            }
    }
    // The pieces reproduce the surface: the centre of the whole is a corner of all four.
    Vec3<double> centre;
    s->Nurbs().CalcPnt(centre, 0.5, 0.4);
    Vec3<double> q;
    p00.CalcPnt(q, p00.m_knot_u.EndT(), p00.m_knot_v.EndT());
    EXPECT_NEAR((q - centre).Length(), 0.0, 1e-9);
}

TEST(NSurfPicks, WithoutCutsOneCloneAndPicksWithoutParametersAreIgnored) {
    Points<double> store;
    std::unique_ptr<NSurf> s(nsk::MakeNSurf(store, nsk::AddGridPoints(store, 2, 2)));
    PickList picks;
    NSurfPicksAddPick(picks, 0, 0, c_pick_unset<double>);
    NSurfPicksAddPick(picks, 0, 7, 0.5); // no such edge
    picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity,
                                   new ItemObj<int, ItemObj<int, ESurPick<double>>>(0, nullptr), 4);
    Container<NurbsSurface<double>> out;
    s->IncludePicks(store, out, picks, 1e-6);
    ASSERT_EQ(out.Length(), 1);
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v)
            EXPECT_EQ(out[0]->m_cp_grid[u][v].m_pnt, s->Nurbs().m_cp_grid[u][v].m_pnt);
    EXPECT_NE(out[0], &s->Nurbs());
}

} // namespace

// Whether two picked surface polygons touch: they share a point on the outer edges of the
// first, as the point incidences of the surface topology tell.

#include "../../support/MemElements.h"
#include "NSurfKitLite.h"

#include "geom/elem/PolPick.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void PutSurf(Polys& p, Surf* s) {
    p.m_surfs.m_items =
        MoveItemToCont(p.m_surfs.m_items, p.m_surfs.m_count, p.m_surfs.m_capacity, s, 4);
}

// Grids A (x 0..2), B (x 2..4, sharing A's column at x = 2), C (x 10..11, alone) and D
// (x -1..0 at y 1..2, sharing only A's corner point at (0, 1)).
struct Grids {
    MemElements e;
    Polys p{e};
    Grids() {
        Points<double>& s = p.m_pnts;
        std::vector<std::vector<int>> a = nsk::AddRows(s, 3, 2, 0, 0, 0);
        std::vector<std::vector<int>> b = nsk::AddRows(s, 2, 2, 3, 0, 0);
        b.insert(b.begin(), a[2]);
        std::vector<std::vector<int>> d = nsk::AddRows(s, 1, 2, -1, 1, 0);
        // D's second row: (0, 1) is A's point a[0][1]; (0, 2) is new.
        std::vector<std::vector<int>> top = nsk::AddRows(s, 1, 1, 0, 2, 0);
        d.push_back({a[0][1], top[0][0]});
        PutSurf(p, nsk::MakeNSurfRows(s, a));
        PutSurf(p, nsk::MakeNSurfRows(s, b));
        PutSurf(p, nsk::MakeNSurfRows(s, nsk::AddRows(s, 2, 2, 10, 0, 0)));
        PutSurf(p, nsk::MakeNSurfRows(s, d));
        p.ResetTopo();
        p.m_surfTopo.AllocPntSurfI();
    }
};

ESurPick<double> On(int surf) {
    return ESurPick<double>(surf, 0, 0, 0, 0.5);
}

} // namespace

TEST(PolysPickConnected, SharedEdgeOrCornerConnects) {
    Grids g;
    struct Case {
        int a, b;
        bool want;
    };
    Case const cases[] = {
        {0, 1, true},  {1, 0, true},  // a shared edge
        {0, 3, true},  {3, 0, true},  // a shared corner point only
        {0, 2, false}, {2, 0, false}, // apart
        {1, 3, false}, {2, 3, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(g.p.IsSurfPicksConnected(On(c.a), On(c.b)), c.want) << c.a << " " << c.b;
    // A pick without loop or edge still names its surface polygon.
    FSurPick<double> inside(0, Vec3<double>(1, 0.5, 0));
    EXPECT_TRUE(g.p.IsSurfPicksConnected(inside, On(1)));
}

// A surface polygon is not "connected" to itself through its own incidences unless it names
// itself: its own points list it, so a pick against itself answers true.
TEST(PolysPickConnected, ItselfAndBadPicks) {
    Grids g;
    EXPECT_TRUE(g.p.IsSurfPicksConnected(On(2), On(2)));
    PolPick<double> pol;
    pol.m_item = 0;
    EXPECT_FALSE(g.p.IsSurfPicksConnected(pol, On(1)));
    EXPECT_FALSE(g.p.IsSurfPicksConnected(On(0), pol));
    EXPECT_FALSE(g.p.IsSurfPicksConnected(On(9), On(0)));
    EXPECT_FALSE(g.p.IsSurfPicksConnected(On(0), On(9)));
    EXPECT_FALSE(g.p.IsSurfPicksConnected(On(-1), On(0)));
    // Without the topology nothing is known.
    g.p.ResetTopo();
    EXPECT_FALSE(g.p.IsSurfPicksConnected(On(0), On(1)));
}

// The parts of the polygon and surface topology that the polygon set builds: per-point uses of
// the polygons, the polygons on an edge, and the surface incidences and shared edges.

#include "NSurfKitLite.h"

#include "geom/segment/BaseSegment.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolTopo.h"
#include "mesh/polys/SurfTopo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct PolSet {
    Points<double> pnts;
    Container<Pol> pols;
    PolTopo<double, Pol> topo{&pols, &pnts};

    explicit PolSet(int n) {
        for (int i = 0; i < n; ++i) pnts.AddPoint(Vec3<double>(i, i * i, 0), n);
    }
    void Add(std::vector<int> const& idx) {
        pols.m_items = MoveItemToCont(pols.m_items, pols.m_count, pols.m_capacity,
                                      new Pol(pnts, idx.data(), static_cast<int>(idx.size())), 4);
    }
};

std::vector<std::vector<int>> Records(DynamicArray<SIEP> const& out) {
    std::vector<std::vector<int>> r;
    for (int k = 0; k < out.Length(); ++k)
        r.push_back({out[k].m_elem, out[k].m_zero, out[k].m_border, out[k].m_pos});
    return r;
}

} // namespace

TEST(PolTopoCore, UsesArePerPointInPolygonOrder) {
    PolSet s(6);
    s.Add({0, 1, 2, 3});
    s.Add({1, 4, 5, 2});
    s.pols.m_items =
        MoveItemToCont<Pol>(s.pols.m_items, s.pols.m_count, s.pols.m_capacity, nullptr, 4);
    s.topo.AllocPntPolI();
    ASSERT_EQ(s.topo.m_pntPolI.Length(), 6);
    DynamicArray<PPI> const& at1 = *s.topo.m_pntPolI[1];
    ASSERT_EQ(at1.Length(), 2);
    EXPECT_EQ(at1[0].m_pol, 0);
    EXPECT_EQ(at1[0].m_corn, 1);
    EXPECT_EQ(at1[1].m_pol, 1);
    EXPECT_EQ(at1[1].m_corn, 0);
    EXPECT_EQ(s.topo.PolCount(), 3);
    EXPECT_EQ(s.topo.PolPntCount(1), 4);
    EXPECT_EQ(s.topo.PolPntCount(2), 0);
    EXPECT_EQ(s.topo.PolPntCount(7), 0);
    EXPECT_EQ(s.topo.PolPntArray(1)[2], 5);
    EXPECT_EQ(s.topo.PolPntArray(2), nullptr);
    // Rebuilding after a reset gives the same lists; an empty store builds nothing.
    s.topo.Reset();
    EXPECT_EQ(s.topo.m_pntPolI.Length(), 0);
    s.topo.AllocPntPolI();
    EXPECT_EQ(s.topo.m_pntPolI[2]->Length(), 2);
    PolSet empty(0);
    empty.topo.AllocPntPolI();
    EXPECT_EQ(empty.topo.m_pntPolI.Length(), 0);
}

TEST(PolTopoCore, TwoPntIncidPolys) {
    PolSet s(8);
    s.Add({0, 1, 2, 3});
    s.Add({1, 4, 5, 2}); // runs the shared edge from 2 to 1
    // An outline with a bridged hole: the bridge 0-6 is run in both directions.
    s.Add({0, 6, 7, 6, 0, 3});
    s.topo.AllocPntPolI();
    DynamicArray<SIEP> out;
    s.topo.TwoPntIncidPolys(1, 2, out, true);
    EXPECT_EQ(Records(out), (std::vector<std::vector<int>>{{0, 0, 1, 0}, {1, 0, 3, 1}}));
    out.Reset();
    s.topo.TwoPntIncidPolys(2, 1, out, false);
    EXPECT_EQ(Records(out), (std::vector<std::vector<int>>{{0, 0, 1, 1}, {1, 0, 3, 0}}));
    out.Reset();
    s.topo.TwoPntIncidPolys(0, 6, out, true);
    EXPECT_EQ(out.Length(), 0);
    s.topo.TwoPntIncidPolys(0, 6, out, false);
    EXPECT_EQ(Records(out), (std::vector<std::vector<int>>{{2, 0, 0, 0}, {2, 0, 3, 1}}));
    out.Reset();
    s.topo.TwoPntIncidPolys(0, 2, out, false); // a diagonal: no edge
    s.topo.TwoPntIncidPolys(-1, 2, out, false);
    s.topo.TwoPntIncidPolys(0, 99, out, false);
    EXPECT_EQ(out.Length(), 0);
    // A closing edge (last corner to first) is found too. Polygon 2 also runs 3-0 both ways
    // (its corners 4, 5 and 0 are 0, 3, 0), so the unique form leaves it out.
    s.topo.TwoPntIncidPolys(3, 0, out, false);
    EXPECT_EQ(Records(out),
              (std::vector<std::vector<int>>{{0, 0, 3, 0}, {2, 0, 5, 0}, {2, 0, 4, 1}}));
    out.Reset();
    s.topo.TwoPntIncidPolys(3, 0, out, true);
    EXPECT_EQ(Records(out), (std::vector<std::vector<int>>{{0, 0, 3, 0}}));
}

namespace {

// Two 2 x 2 grids over the x axis sharing the side x = 1, plus a 3 x 3 grid elsewhere.
struct SurfSet {
    Points<double> pnts;
    Container<Surf> surfs;
    SurfTopo<double, Surf, BaseSegment<double>> topo{&surfs, &pnts};

    SurfSet() {
        auto a = nsk::AddRows(pnts, 2, 2, 0, 0, 0);
        auto b = nsk::AddRows(pnts, 2, 2, 1, 0, 0);
        b[0] = a[1];
        auto c = nsk::AddRows(pnts, 3, 3, 10, 0, 0);
        for (auto const& rows : {a, b, c})
            surfs.m_items = MoveItemToCont<Surf>(surfs.m_items, surfs.m_count, surfs.m_capacity,
                                                 nsk::MakeNSurfRows(pnts, rows), 4);
    }
};

} // namespace

TEST(SurfTopoCore, IncidencesAndSharedEdges) {
    SurfSet s;
    s.topo.AllocPntSurfI();
    s.topo.AllocEdges();
    ASSERT_EQ(s.topo.m_pntSurfI.Length(), s.pnts.Length());
    ASSERT_EQ(s.topo.m_pntEdg.Length(), s.pnts.Length());
    // 4 + 3 edges of the two small grids (one shared), 4 of the large one.
    EXPECT_EQ(s.topo.m_edges.Length(), 11);
    // Each of the shared side's points starts or continues an edge of both surfaces.
    for (int p : {2, 3}) {
        std::set<int> surfsAt;
        for (int k = 0; k < s.topo.m_pntSurfI[p]->Length(); ++k)
            surfsAt.insert((*s.topo.m_pntSurfI[p])[k].m_elem);
        EXPECT_EQ(surfsAt, (std::set<int>{0, 1})) << p;
    }
    // A 3-point edge lists its first two points, not its last.
    int edgesAtCorner = 0;
    int const corner = 8; // first point of the large grid
    for (int k = 0; k < s.topo.m_pntSurfI[corner]->Length(); ++k) {
        SIEP const& r = (*s.topo.m_pntSurfI[corner])[k];
        EXPECT_EQ(r.m_elem, 2);
        EXPECT_EQ(r.m_pos, 0);
        ++edgesAtCorner;
    }
    EXPECT_EQ(edgesAtCorner, 1);

    // Every surface edge is found, shared ones once for both surfaces.
    std::set<int> found;
    for (int si = 0; si < 3; ++si)
        for (int e = 0; e < s.surfs[si]->EdgCount(0); ++e) {
            IdxItem<e_FwdRev> const f = s.topo.FindEdg(*(*s.surfs[si])[0][e]);
            ASSERT_GE(f.m_idx, 0);
            found.insert(f.m_idx);
        }
    EXPECT_EQ(found.size(), 11u);
}

TEST(SurfTopoCore, FindEdgDirectionAndInnerPoints) {
    SurfSet s;
    s.topo.AllocPntSurfI();
    s.topo.AllocEdges();
    BaseSegment<double> const& edge = *(*s.surfs[2])[0][0];
    ASSERT_EQ(edge.Count(), 3);
    IdxItem<e_FwdRev> const fwd = s.topo.FindEdg(edge);
    ASSERT_GE(fwd.m_idx, 0);
    EXPECT_EQ(fwd.m_t, e_Fwd);
    std::unique_ptr<BaseSegment<double>> rev(edge.Clone());
    rev->Reverse();
    IdxItem<e_FwdRev> const back = s.topo.FindEdg(*rev);
    EXPECT_EQ(back.m_idx, fwd.m_idx);
    EXPECT_EQ(back.m_t, e_Rev);
    // Same ends, another inner point: not the same edge.
    std::unique_ptr<BaseSegment<double>> other(edge.Clone());
    other->PM(1).m_pnt = 12;
    IdxItem<e_FwdRev> const none =
        other->Pnt(1) == 12 ? s.topo.FindEdg(*other) : IdxItem<e_FwdRev>{};
    EXPECT_EQ(none.m_idx, -1);
    EXPECT_EQ(static_cast<int>(none.m_t), -1);
    // Without built edge lists nothing is found.
    s.topo.Reset();
    EXPECT_EQ(s.topo.FindEdg(edge).m_idx, -1);
    SurfTopo<double, Surf, BaseSegment<double>> emptyTopo;
    emptyTopo.AllocPntSurfI();
    emptyTopo.AllocEdges();
    EXPECT_EQ(emptyTopo.m_edges.Length(), 0);
}

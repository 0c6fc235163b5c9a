// Reduction of flat surface regions into flat trimmed surfaces, and the subdivision driver.

#include "FSurfKit.h"
#include "NSurfKitLite.h"
#include "base/Container.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using V3 = Vec3<double>;
using fsurf_test::Arr;
using fsurf_test::Vec;

// A polygon set over an in-memory host whose element j is host polygon j; surface polygons
// are added with their element and host selection.
struct ReduceSet {
    MemElements mem;
    Polys s{mem};

    int AddPt(V3 const& p) { return s.m_pnts.AddPoint(p, 16); }

    // A flat trimmed face through the stored points (one loop), tied to a new host element.
    int Face(std::vector<int> const& loop, bool selected) {
        auto* f = new FSurf(s.m_pnts);
        DynamicArray<int> a = Arr(loop);
        f->AllocPolygon(a);
        f->RefreshBoxRecur();
        return AddSurf(f, selected);
    }
    int AddSurf(Surf* f, bool selected) {
        int const h = mem.AddPolygon(MemElements::e_NurbsSurf, {});
        mem.pols[h].selected = selected;
        f->elemI = h;
        f->matI = 10 + h;
        s.m_surfs.m_items =
            MoveItemToCont(s.m_surfs.m_items, s.m_surfs.m_count, s.m_surfs.m_capacity, f, 8);
        return s.m_surfs.Length() - 1;
    }
    void Ready() {
        mem.Load();
        s.m_surfTopo.Reset();
        s.m_surfTopo.AllocPntSurfI();
        s.m_surfTopo.AllocEdges();
    }
    std::vector<int> SelectedAll() const {
        std::vector<int> v;
        for (int k = 0; k < s.m_surfs.Length(); ++k) v.push_back(k);
        return v;
    }
};

// Stored points of a loop of a flat trimmed face, in loop order.
std::vector<int> LoopPnts(FSurf const& f, int ih) {
    DynamicArray<int> idx;
    f.ExportPnt(idx, ih);
    return Vec(idx);
}

double Area(FSurf const& f, int ih) {
    return fsurf_test::LoopArea(f, ih);
}

// Points 0..5: a 2 x 1 strip of unit squares; square A (0,1,4,3), square B (1,2,5,4).
void PolysReduceTwoSquares(ReduceSet& t, bool selA = true, bool selB = true) {
    for (V3 const& p :
         {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0)})
        t.AddPt(p);
    t.Face({0, 1, 4, 3}, selA);
    t.Face({1, 2, 5, 4}, selB);
    t.Ready();
}

TEST(PolysReduce, TwoCoplanarSquaresMergeIntoOneRectangle) {
    for (bool straighten : {false, true}) {
        ReduceSet t;
        PolysReduceTwoSquares(t);
        Polys out(t.mem);
        DynamicArray<int> replaced;
        t.s.ReduceNurbs(out, replaced, Arr(t.SelectedAll()), DynamicArray<bool>(), true, straighten,
                        0.01, 1e-6);
        EXPECT_EQ(out.m_pnts.Length(), t.s.m_pnts.Length());
        ASSERT_EQ(out.m_surfs.Length(), 1) << straighten;
        ASSERT_TRUE(out.m_surfs[0]->IsFSurf());
        FSurf const& f = *static_cast<FSurf const*>(out.m_surfs[0]);
        ASSERT_EQ(f.loops.Length(), 1);
        EXPECT_EQ(f.loops[0]->SegCount(), straighten ? 4 : 6);
        std::vector<int> const pts = LoopPnts(f, 0);
        std::set<int> const got(pts.begin(), pts.end());
        if (straighten)
            EXPECT_EQ(got, (std::set<int>{0, 2, 3, 5}));
        else
            EXPECT_EQ(got, (std::set<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_NEAR(Area(f, 0), 2.0, 1e-12); // anticlockwise, as the squares
        EXPECT_EQ(Vec(replaced), (std::vector<int>{0, 1}));
        EXPECT_EQ(f.matI, t.s.m_surfs[0]->matI); // the first surface's attributes
        EXPECT_EQ(f.elemI, t.s.m_surfs[0]->elemI);
        // This set is not changed.
        EXPECT_EQ(t.s.m_surfs.Length(), 2);
    }
}

TEST(PolysReduce, WithoutJoiningEverySquareKeepsItsCorners) {
    ReduceSet t;
    PolysReduceTwoSquares(t);
    Polys out(t.mem);
    DynamicArray<int> replaced;
    t.s.ReduceNurbs(out, replaced, Arr({0, 1}), DynamicArray<bool>(), false, true, 0.01, 1e-6);
    ASSERT_EQ(out.m_surfs.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        FSurf const& f = *static_cast<FSurf const*>(out.m_surfs[k]);
        ASSERT_EQ(f.loops.Length(), 1);
        EXPECT_EQ(f.loops[0]->SegCount(), 4);
        EXPECT_NEAR(Area(f, 0), 1.0, 1e-12);
    }
    EXPECT_EQ(Vec(replaced), (std::vector<int>{0, 1}));
}

TEST(PolysReduce, UnselectedNeighbourIsNotJoined) {
    ReduceSet t;
    PolysReduceTwoSquares(t, true, false);
    Polys out(t.mem);
    DynamicArray<int> replaced;
    t.s.ReduceNurbs(out, replaced, Arr({0}), DynamicArray<bool>(), true, false, 0.01, 1e-6);
    ASSERT_EQ(out.m_surfs.Length(), 1);
    EXPECT_EQ(static_cast<FSurf const*>(out.m_surfs[0])->loops[0]->SegCount(), 4);
    EXPECT_EQ(Vec(replaced), (std::vector<int>{0}));
}

TEST(PolysReduce, SquaresAtAnAngleStaySeparateRegions) {
    ReduceSet t;
    for (V3 const& p :
         {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(1, 0, 1), V3(1, 1, 1)})
        t.AddPt(p);
    t.Face({0, 1, 2, 3}, true);
    t.Face({2, 1, 4, 5}, true); // runs the shared edge 1-2 the other way
    t.Ready();
    Polys out(t.mem);
    DynamicArray<int> replaced;
    t.s.ReduceNurbs(out, replaced, Arr({0, 1}), DynamicArray<bool>(), true, false, 0.5, 1e-6);
    ASSERT_EQ(out.m_surfs.Length(), 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(static_cast<FSurf const*>(out.m_surfs[k])->loops[0]->SegCount(), 4);
    EXPECT_EQ(Vec(replaced), (std::vector<int>{0, 1}));
    // A wider angle joins them.
    Polys out2(t.mem);
    DynamicArray<int> replaced2;
    t.s.ReduceNurbs(out2, replaced2, Arr({0, 1}), DynamicArray<bool>(), true, false, 2.0, 1e-6);
    EXPECT_EQ(out2.m_surfs.Length(), 1);
}

TEST(PolysReduce, CurvedGridSurfaceIsNeitherMergedNorListed) {
    ReduceSet t;
    auto rows = nsk::AddRows(t.s.m_pnts, 2, 2, 0, 0, 0);
    t.s.m_pnts.m_pnts[rows[1][1]].m_pos.z = 0.5; // lift one corner: not flat
    NSurf* g = nsk::MakeNSurfRows(t.s.m_pnts, rows);
    t.AddSurf(g, true);
    t.Ready();
    Polys out(t.mem);
    DynamicArray<int> replaced;
    t.s.ReduceNurbs(out, replaced, Arr({0}), DynamicArray<bool>(), true, true, 0.01, 1e-6);
    EXPECT_EQ(out.m_surfs.Length(), 0);
    EXPECT_EQ(replaced.Length(), 0);
}

TEST(PolysReduce, FlatGridSurfaceBecomesAFlatTrimmedFace) {
    ReduceSet t;
    auto rows = nsk::AddRows(t.s.m_pnts, 3, 2, 0, 0, 0);
    t.AddSurf(nsk::MakeNSurfRows(t.s.m_pnts, rows), true);
    t.Ready();
    Polys out(t.mem);
    DynamicArray<int> replaced;
    t.s.ReduceNurbs(out, replaced, Arr({0}), DynamicArray<bool>(), true, true, 0.01, 1e-6);
    ASSERT_EQ(out.m_surfs.Length(), 1);
    ASSERT_TRUE(out.m_surfs[0]->IsFSurf());
    FSurf const& f = *static_cast<FSurf const*>(out.m_surfs[0]);
    ASSERT_EQ(f.loops.Length(), 1);
    EXPECT_NEAR(std::fabs(Area(f, 0)), 2.0, 1e-9);
    EXPECT_EQ(Vec(replaced), (std::vector<int>{0}));
}

TEST(PolysReduce, RingAroundAHoleGivesOutlineFirstThenHole) {
    for (bool straighten : {false, true}) {
        ReduceSet t;
        // A 4 x 4 grid of points, (x, y) at index 4 y + x; the eight squares around the
        // centre one.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) t.AddPt(V3(x, y, 0));
        auto P = [](int x, int y) { return 4 * y + x; };
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                if (x == 1 && y == 1) continue;
                t.Face({P(x, y), P(x + 1, y), P(x + 1, y + 1), P(x, y + 1)}, true);
            }
        t.Ready();
        Polys out(t.mem);
        DynamicArray<int> replaced;
        t.s.ReduceNurbs(out, replaced, Arr(t.SelectedAll()), DynamicArray<bool>(), true, straighten,
                        0.01, 1e-6);
        ASSERT_EQ(out.m_surfs.Length(), 1);
        FSurf const& f = *static_cast<FSurf const*>(out.m_surfs[0]);
        ASSERT_EQ(f.loops.Length(), 2);
        EXPECT_EQ(f.loops[0]->SegCount(), straighten ? 4 : 12);
        EXPECT_EQ(f.loops[1]->SegCount(), 4);
        EXPECT_NEAR(Area(f, 0), 9.0, 1e-9);  // the outline, anticlockwise
        EXPECT_NEAR(Area(f, 1), -1.0, 1e-9); // the hole runs the other way
        std::vector<int> hole = LoopPnts(f, 1);
        EXPECT_EQ(std::set<int>(hole.begin(), hole.end()),
                  (std::set<int>{P(1, 1), P(2, 1), P(2, 2), P(1, 2)}));
        EXPECT_EQ(replaced.Length(), 8);
    }
}

TEST(PolysReduce, OtherFlatFacesAreCopiedStraightened) {
    ReduceSet t;
    // An unselected square with a straight-on point 1 in its bottom side, and below it a
    // selected face that shares both halves of that side: point 1 then lies on a straight run
    // of the outline and may go from the square.
    for (V3 const& p :
         {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(1, -1, 0)})
        t.AddPt(p);
    t.Face({0, 1, 2, 3, 4}, false);
    t.Face({0, 5, 2, 1}, true);
    t.Ready();
    Polys out(t.mem);
    DynamicArray<int> replaced;
    t.s.ReduceNurbs(out, replaced, Arr({1}), DynamicArray<bool>(), true, false, 0.01, 1e-6);
    ASSERT_EQ(out.m_surfs.Length(), 2);
    EXPECT_EQ(Vec(replaced), (std::vector<int>{1, 0}));
    FSurf const& region = *static_cast<FSurf const*>(out.m_surfs[0]);
    EXPECT_EQ(region.loops[0]->SegCount(), 4); // not straightened: the flag is not set
    FSurf const& copy = *static_cast<FSurf const*>(out.m_surfs[1]);
    EXPECT_EQ(copy.loops[0]->SegCount(), 4);
    EXPECT_NEAR(Area(copy, 0), 4.0, 1e-12);
    EXPECT_EQ(copy.matI, t.s.m_surfs[0]->matI);
    std::vector<int> const pts = LoopPnts(copy, 0);
    EXPECT_EQ(std::set<int>(pts.begin(), pts.end()), (std::set<int>{0, 2, 3, 4}));
}

TEST(PolysReduce, NothingSelectedDoesNothing) {
    ReduceSet t;
    PolysReduceTwoSquares(t);
    Polys out(t.mem);
    DynamicArray<int> replaced;
    t.s.ReduceNurbs(out, replaced, DynamicArray<int>(), DynamicArray<bool>(), true, true, 0.01,
                    1e-6);
    EXPECT_EQ(out.m_pnts.Length(), 0);
    EXPECT_EQ(out.m_surfs.Length(), 0);
    EXPECT_EQ(replaced.Length(), 0);
    // Indexes that name no surface are skipped.
    t.s.ReduceNurbs(out, replaced, Arr({-1, 7}), DynamicArray<bool>(), true, true, 0.01, 1e-6);
    EXPECT_EQ(out.m_surfs.Length(), 0);
    EXPECT_EQ(replaced.Length(), 0);
}

// A flat face that records how it was asked to subdivide and adds one copy per division.
class RecordingFSurf : public FSurf {
public:
    using FSurf::FSurf;
    mutable int asked = -1;
    bool SubDivide(Container<Surf>& out, ::Points<double>& store,
                   Container<Container<NurbsSegment<double>>>& edgSegs,
                   SurfTopo<double, Surf, BaseSegment<double>> const&, int n, double,
                   int) override {
        asked = n;
        slots = edgSegs.Length();
        if (n <= 1) return false;
        for (int k = 0; k < n; ++k) {
            Surf* c = Clone(store);
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, c, 4);
        }
        return true;
    }
    int slots = -1;
};

TEST(PolysReduce, SubDivisionAsksSelectedSurfacesForTheDivisions) {
    ReduceSet t;
    for (V3 const& p :
         {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0)})
        t.AddPt(p);
    auto* a = new RecordingFSurf(t.s.m_pnts);
    auto* b = new RecordingFSurf(t.s.m_pnts);
    DynamicArray<int> la = Arr({0, 1, 4, 3}), lb = Arr({1, 2, 5, 4});
    a->AllocPolygon(la);
    b->AllocPolygon(lb);
    t.AddSurf(a, true);
    t.AddSurf(b, false);
    t.Ready();
    Polys out(t.mem);
    DynamicArray<int> divided;
    t.s.SubDivideNurbs(out, divided, 4, 1e-6);
    EXPECT_EQ(a->asked, 4);
    EXPECT_EQ(b->asked, 1);
    EXPECT_EQ(a->slots, t.s.m_surfTopo.m_edges.Length());
    EXPECT_EQ(Vec(divided), (std::vector<int>{0}));
    EXPECT_EQ(out.m_surfs.Length(), 4);

    Polys empty(t.mem), out2(t.mem);
    empty.SubDivideNurbs(out2, divided, 4, 1e-6);
    EXPECT_EQ(out2.m_surfs.Length(), 0);
    EXPECT_EQ(divided.Length(), 1);
}

// Square A divided four ways on every edge; unselected square B beside it takes A's three new
// points on their shared edge and nothing else, wherever it stands in the set.
TEST(PolysReduce, SubDivisionDividesSelectedFacesAndTheNeighbourFollowsTheSharedEdge) {
    for (bool selectedFirst : {true, false}) {
        SCOPED_TRACE(selectedFirst);
        ReduceSet t;
        for (V3 const& p :
             {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0)})
            t.AddPt(p);
        if (selectedFirst) {
            t.Face({0, 1, 4, 3}, true);
            t.Face({1, 2, 5, 4}, false);
        } else {
            t.Face({1, 2, 5, 4}, false);
            t.Face({0, 1, 4, 3}, true);
        }
        t.Ready();
        Polys out(t.mem);
        DynamicArray<int> divided;
        t.s.SubDivideNurbs(out, divided, 4, 1e-6);
        std::vector<int> d = Vec(divided);
        std::sort(d.begin(), d.end());
        EXPECT_EQ(d, (std::vector<int>{0, 1}));
        ASSERT_EQ(out.m_surfs.Length(), 2);
        FSurf const* a = nullptr;
        FSurf const* b = nullptr;
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(out.m_surfs[k] != nullptr && out.m_surfs[k]->IsFSurf());
            auto const* f = static_cast<FSurf const*>(out.m_surfs[k]);
            (LoopPnts(*f, 0).size() == 16 ? a : b) = f;
        }
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(LoopPnts(*b, 0).size(), 7u);
        EXPECT_NEAR(std::abs(Area(*a, 0)), 1.0, 1e-12);
        EXPECT_NEAR(std::abs(Area(*b, 0)), 1.0, 1e-12);
        // Every stored point of B on the shared edge x = 1 is one of A's.
        std::vector<int> const pa = LoopPnts(*a, 0);
        std::set<int> onA(pa.begin(), pa.end());
        int shared = 0;
        for (int p : LoopPnts(*b, 0)) {
            if (out.m_pnts.m_pnts[p].m_pos.x != 1.0) continue;
            ++shared;
            EXPECT_EQ(onA.count(p), 1u);
        }
        EXPECT_EQ(shared, 5);
        // A's edges are quarters.
        for (std::size_t k = 0; k < pa.size(); ++k)
            EXPECT_NEAR(
                (out.m_pnts.m_pnts[pa[k]].m_pos - out.m_pnts.m_pnts[pa[(k + 1) % pa.size()]].m_pos)
                    .Length(),
                0.25, 1e-12);
    }
}

} // namespace

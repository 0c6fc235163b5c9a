// Putting hole curves into flat trimmed faces (AddFSurfsHoles): outer curves first, faces
// inside an odd number of holes deleted when asked, each face taking the outermost free hole
// curves inside its outline.

#include "../../support/MemElements.h"
#include "FSurfKit.h"

#include "geom/curve/NurbsCurve.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Polys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V3 = Vec3<double>;

// A set over one store with squares as point rings, all in the XY plane.
struct HoleSet {
    MemElements e;
    Polys p{e};

    // The four corners of the square [lo, hi]^2, anticlockwise (cw: clockwise).
    std::vector<int> Square(double lo, double hi, bool cw = false) {
        std::vector<V3> c = {V3(lo, lo, 0), V3(hi, lo, 0), V3(hi, hi, 0), V3(lo, hi, 0)};
        if (cw) std::swap(c[1], c[3]);
        std::vector<int> idx;
        for (V3 const& q : c) idx.push_back(p.m_pnts.AddPoint(q, 32));
        return idx;
    }

    // A flat face with the square as its outline; its index in the surface list.
    int Face(double lo, double hi) {
        auto* f = new FSurf(p.m_pnts);
        DynamicArray<int> a = fsurf_test::Arr(Square(lo, hi));
        f->AllocPolygon(a);
        f->RefreshBoxRecur();
        p.m_surfs.m_items = MoveItemToCont(p.m_surfs.m_items, p.m_surfs.m_count,
                                           p.m_surfs.m_capacity, static_cast<Surf*>(f), 4);
        return p.m_surfs.Length() - 1;
    }

    // A closed hole curve (clockwise square) appended to holes; the curve.
    NurbsCurve<double>* Hole(Container<NurbsCurve<double>>& holes, double lo, double hi) {
        auto* c = new NurbsCurve<double>(p.m_pnts, fsurf_test::Arr(Square(lo, hi, true)), true);
        holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity, c, 4);
        return c;
    }

    FSurf& F(int i) { return *static_cast<FSurf*>(p.m_surfs[i]); }
};

} // namespace

// An outline face, a hole inside it and an island face inside the hole: with removeFilled
// the island (inside one hole) is deleted and the surface list closed up; the outline takes
// the hole, which leaves the hole list.
TEST(PolysTriFSurfHoles, RemoveFilledIslandAndTakeTheHole) {
    HoleSet s;
    int const outer = s.Face(0, 10);
    int const island = s.Face(4, 6);
    Container<NurbsCurve<double>> holes;
    NurbsCurve<double>* h = s.Hole(holes, 2, 8);
    DynamicArray<int> list = fsurf_test::Arr({outer, island});
    s.p.AddFSurfsHoles(list, holes, true, e_PAxisPosZ, 1e-6);
    ASSERT_EQ(s.p.m_surfs.Length(), 1);
    FSurf& f = s.F(0);
    ASSERT_EQ(f.loops.Length(), 2);
    EXPECT_EQ(f.loops[1], h);
    EXPECT_EQ(holes[0], nullptr);
}

// The same without removeFilled: the island stays (and takes nothing: the hole is not inside
// it), the outline takes the hole.
TEST(PolysTriFSurfHoles, WithoutRemoveFilledTheIslandStays) {
    HoleSet s;
    int const outer = s.Face(0, 10);
    int const island = s.Face(4, 6);
    Container<NurbsCurve<double>> holes;
    NurbsCurve<double>* h = s.Hole(holes, 2, 8);
    DynamicArray<int> list = fsurf_test::Arr({outer, island});
    s.p.AddFSurfsHoles(list, holes, false, e_PAxisPosZ, 1e-6);
    ASSERT_EQ(s.p.m_surfs.Length(), 2);
    EXPECT_EQ(s.F(0).loops.Length(), 2);
    EXPECT_EQ(s.F(0).loops[1], h);
    EXPECT_EQ(s.F(1).loops.Length(), 1);
}

// Two nested hole curves given inner first: they are ordered outer first and only the outer
// one goes into the face; the inner one stays in the list. An island inside both holes lies
// inside an even number and is kept. A second face elsewhere takes its own hole.
TEST(PolysTriFSurfHoles, NestedHolesOnlyOuterTakenAndEvenCountKeeps) {
    HoleSet s;
    int const outer = s.Face(0, 10);
    int const island = s.Face(4, 6);
    int const other = s.Face(20, 30);
    Container<NurbsCurve<double>> holes;
    NurbsCurve<double>* inner = s.Hole(holes, 3, 7);
    NurbsCurve<double>* outerHole = s.Hole(holes, 2, 8);
    NurbsCurve<double>* far = s.Hole(holes, 22, 28);
    DynamicArray<int> list = fsurf_test::Arr({outer, island, other});
    s.p.AddFSurfsHoles(list, holes, true, e_PAxisPosZ, 1e-6);
    ASSERT_EQ(s.p.m_surfs.Length(), 3);
    ASSERT_EQ(s.F(outer).loops.Length(), 2);
    EXPECT_EQ(s.F(outer).loops[1], outerHole);
    EXPECT_EQ(s.F(island).loops.Length(), 1);
    ASSERT_EQ(s.F(other).loops.Length(), 2);
    EXPECT_EQ(s.F(other).loops[1], far);
    // Ordered outer first: the outer hole moved to slot 0 (taken), the inner one to slot 1.
    EXPECT_EQ(holes[0], nullptr);
    EXPECT_EQ(holes[1], inner);
    EXPECT_EQ(holes[2], nullptr);
}

// Two holes side by side in one face are both taken, in list order.
TEST(PolysTriFSurfHoles, SideBySideHolesBothTaken) {
    HoleSet s;
    int const outer = s.Face(0, 10);
    Container<NurbsCurve<double>> holes;
    NurbsCurve<double>* a = s.Hole(holes, 1, 3);
    NurbsCurve<double>* b = s.Hole(holes, 6, 9);
    DynamicArray<int> list = fsurf_test::Arr({outer});
    s.p.AddFSurfsHoles(list, holes, false, e_PAxisPosZ, 1e-6);
    ASSERT_EQ(s.F(outer).loops.Length(), 3);
    EXPECT_EQ(s.F(outer).loops[1], a);
    EXPECT_EQ(s.F(outer).loops[2], b);
}

// Bad input: listed indexes outside the surface list, a face without loops, null and empty
// hole curves, a hole curve with the very same box as the outline. Nothing crashes and
// nothing is taken that should not be.
TEST(PolysTriFSurfHoles, BadInputIsSkipped) {
    HoleSet s;
    int const outer = s.Face(0, 10);
    auto* bare = new FSurf(s.p.m_pnts);
    s.p.m_surfs.m_items = MoveItemToCont(s.p.m_surfs.m_items, s.p.m_surfs.m_count,
                                         s.p.m_surfs.m_capacity, static_cast<Surf*>(bare), 4);
    Container<NurbsCurve<double>> holes;
    holes.ReAllocNull(1); // a null slot
    auto* empty = new NurbsCurve<double>(s.p.m_pnts);
    holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity, empty, 4);
    NurbsCurve<double>* same = s.Hole(holes, 0, 10); // the outline's own box
    DynamicArray<int> list = fsurf_test::Arr({-1, outer, 1, 57});
    s.p.AddFSurfsHoles(list, holes, true, e_PAxisPosZ, 1e-6);
    ASSERT_EQ(s.p.m_surfs.Length(), 2);
    EXPECT_EQ(s.F(outer).loops.Length(), 1);
    EXPECT_EQ(holes[1], empty);
    EXPECT_EQ(holes[2], same);
    // No holes at all.
    Container<NurbsCurve<double>> none;
    s.p.AddFSurfsHoles(list, none, true, e_PAxisPosZ, 1e-6);
    EXPECT_EQ(s.p.m_surfs.Length(), 2);
}

// The quad element buffer: grouping platform polygons into elements over hidden edges, writing
// polygons as quads and triangles, ending a write, turning the output into the next input, UVs,
// materials, and the modifier-build entry points on sources that are not quad buffers.

#include "mesh/polys/QuadElem.h"

#include "IntArrayKit.h"
#include "base/Container.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"
#include "scene/Wrap.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

using V3 = Vec3<double>;

// The platform side that the buffer leaves open: nothing is written to a host here.
class TestQuadElem : public QuadElem {
public:
    // With these overrides doing nothing, the tests read results from the buffer's own arrays,
    // such as outQuads, outPnts and outMaps.
    void WriteMat(Wrap&) override {}
    void WriteUv(Container<Pol> const&, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const&,
                 DynamicArray<int> const*) override {}
    void WriteShpInst(ShpInst&) override {}
    ShpInst* acquireShpInst(int) override { return nullptr; }
    void drawSketchColor(st_GCorePolygon*, int) override {}

    // Points are numbered in the order they are added, from 0, so the literal corner numbers in
    // the AddQuad calls depend on the order of the AddPnt calls before them.
    int AddPnt(V3 const& p) { return m_inPnts.Add(p, 16); }
    // vis[c] belongs to the edge from corner c to the next corner, wrapping at the end: {1, 1, 0}
    // on corners {0, 1, 2} hides the edge 2 -> 0. vis needs at least as many entries as pnt,
    // because both are read with the same index.
    int AddQuad(std::vector<int> const& pnt, std::vector<int> const& vis, int mat = 0,
                bool sel = false) {
        PlatfQuad q;
        q.count = static_cast<int>(pnt.size());
        for (int c = 0; c < q.count && c < 4; ++c) q.pnt[c] = pnt[c], q.edgeVis[c] = vis[c];
        q.mat = mat;
        q.sel = sel ? 1 : 0;
        return inQuads.Add(q, 16);
    }
    // The range spans all polygons and all points added so far, so call this after the last AddPnt
    // and AddQuad. Element counts, outlines and the elem field of each polygon are checked only
    // once it has run.
    void Group() { AddMeshPlatf_GroupQuads_Step3(0, inQuads.Length(), 0, InPntCount()); }
};

// Tries every start offset r in a and compares forward only, so the start corner is free but the
// direction is not: {0, 1, 2, 3} matches {2, 3, 0, 1} at r = 2 but never {0, 3, 2, 1}. Checks made
// with it therefore also fix the winding.
bool SameCycle(std::vector<int> const& a, std::vector<int> const& b) {
    if (a.size() != b.size()) return false;
    for (size_t r = 0; r < a.size(); ++r) {
        bool ok = true;
        for (size_t k = 0; k < a.size() && ok; ++k) ok = a[(k + r) % a.size()] == b[k];
        if (ok) return true;
    }
    // Two empty lists never enter the loop and count as equal; for longer lists, arriving here
    // means that no offset matched.
    return a.empty();
}

// The normal of a platform polygon's first three corners over a position list.
V3 QuadNormal(VectorArray<V3, double> const& pts, PlatfQuad const& q) {
    V3 const a = pts[q.pnt[0]], b = pts[q.pnt[1]], c = pts[q.pnt[2]];
    // The result is the cross product u x v, left unnormalised because callers look at the sign of
    // z alone. For (0,0,0), (1,0,0), (1,1,0) it gives z = 1 * 1 - 0 * 1 = 1, so anticlockwise seen
    // from +z is positive.
    V3 const u = b - a, v = c - a;
    return V3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

// A unit square 0..3 anticlockwise seen from +z.
void AddSquare(TestQuadElem& e) {
    // The corners become points 0 to 3 only when the buffer has no points yet, so call this before
    // any AddPnt.
    e.AddPnt(V3(0, 0, 0));
    e.AddPnt(V3(1, 0, 0));
    e.AddPnt(V3(1, 1, 0));
    e.AddPnt(V3(0, 1, 0));
}

TEST(QuadElem, TwoTrianglesOverAHiddenEdgeBecomeOneQuadElement) {
    TestQuadElem e;
    AddSquare(e);
    e.AddQuad({0, 1, 2}, {1, 1, 0}); // edge 2 (2 -> 0) hidden
    e.AddQuad({0, 2, 3}, {0, 1, 1}); // edge 0 (0 -> 2) hidden
    e.Group();
    ASSERT_EQ(e.ElemCount(), 1);
    // The outline is compared as a cycle, which leaves open the corner the grouping starts from
    // but still demands the direction of the two triangles.
    EXPECT_TRUE(SameCycle(Vec(*e.m_elemPnts[0]), {0, 1, 2, 3}));
    EXPECT_EQ(Vec(*e.elemQuads[0]), (std::vector<int>{0, 1}));
    EXPECT_EQ(e.inQuads[0].elem, 0);
    EXPECT_EQ(e.inQuads[1].elem, 0);
    ASSERT_GE(e.m_pntElems.Length(), 4);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Vec(*e.m_pntElems[p]), (std::vector<int>{0}));
    // The shared edge has one record naming both triangles.
    int const rec = e.quadTopo.m_quadEdg[0].z;
    // rec is used as an index below, so a missing record has to end the test here.
    ASSERT_GE(rec, 0);
    // Component c of a m_quadEdg entry is the record of edge c: z is edge 2 -> 0 of the first
    // triangle, x is edge 0 -> 2 of the second. The two run in opposite directions and must still
    // meet in one record.
    EXPECT_EQ(e.quadTopo.m_quadEdg[1].x, rec);
    std::vector<int> on = Vec(*e.quadTopo.m_edgQuads[rec]);
    // Sorted first, so the check does not depend on the order in which the triangles were entered
    // in the record.
    std::sort(on.begin(), on.end());
    EXPECT_EQ(on, (std::vector<int>{0, 1}));
}

// Same geometry as the hidden-edge case, with the shared edge visible from both sides: sharing two
// points is not enough to join polygons into one element.
TEST(QuadElem, VisibleSharedEdgeKeepsTwoElements) {
    TestQuadElem e;
    AddSquare(e);
    e.AddQuad({0, 1, 2}, {1, 1, 1});
    e.AddQuad({0, 2, 3}, {1, 1, 1});
    e.Group();
    ASSERT_EQ(e.ElemCount(), 2);
    EXPECT_TRUE(SameCycle(Vec(*e.m_elemPnts[0]), {0, 1, 2}));
    EXPECT_TRUE(SameCycle(Vec(*e.m_elemPnts[1]), {0, 2, 3}));
    // Points 0 and 2 belong to both elements, each listed once.
    EXPECT_EQ(Vec(*e.m_pntElems[0]), (std::vector<int>{0, 1}));
    EXPECT_EQ(Vec(*e.m_pntElems[2]), (std::vector<int>{0, 1}));
    EXPECT_EQ(Vec(*e.m_pntElems[1]), (std::vector<int>{0}));
}

TEST(QuadElem, GroupOutlineFollowsTheFirstPolygonsNormal) {
    // Clockwise (seen from +z) triangles: the outline must run clockwise too.
    TestQuadElem e;
    AddSquare(e);
    e.AddQuad({0, 2, 1}, {0, 1, 1}); // edge 0 (0 -> 2) hidden
    e.AddQuad({0, 3, 2}, {1, 1, 0}); // edge 2 (2 -> 0) hidden
    e.Group();
    ASSERT_EQ(e.ElemCount(), 1);
    // The first triangle 0, 2, 1 has u = (1, 1, 0) and v = (1, 0, 0), so its normal has z = 1 * 0
    // - 1 * 1 = -1. The joined outline must face the same way, which is 0 -> 3 -> 2 -> 1.
    EXPECT_TRUE(SameCycle(Vec(*e.m_elemPnts[0]), {0, 3, 2, 1}));
}

TEST(QuadElem, DamagedPlatformPolygonsAreSkippedWhenGrouping) {
    TestQuadElem e;
    AddSquare(e);
    e.AddQuad({0, 1, 2}, {1, 1, 0});
    e.AddQuad({0, 2, 3}, {0, 1, 1});
    PlatfQuad bad;
    bad.count = 7; // not a platform polygon
    e.inQuads.Add(bad, 16);
    // Only points 0 to 3 exist. All edges are hidden here, and 0 -> 1 also lies on the first
    // triangle, so this polygon would be a candidate for joining if its corner 99 did not rule it
    // out.
    e.AddQuad({0, 1, 99}, {0, 0, 0}); // a corner outside the input
    e.Group();
    // The two good triangles still form their element; the damaged entries keep their places in
    // inQuads, with elem -1 marking that they belong to none.
    ASSERT_EQ(e.ElemCount(), 1);
    EXPECT_EQ(e.inQuads[2].elem, -1);
    EXPECT_EQ(e.inQuads[3].elem, -1);
}

// A set read from the buffer with every element as a polygon.
struct ReadSet {
    // e must stay declared before s: members are built in declaration order and destroyed in
    // reverse, and s is constructed on e.
    TestQuadElem e;
    Polys s{e};
    void Read() { s.AddFromElem(false, true, false, false, false); }
};

TEST(QuadElem, WritingAPentagonGivesThreeTrianglesWithItsOuterEdgesVisible) {
    ReadSet t;
    Wrap w;
    t.e.BuildBegin(w);
    int const first = t.s.m_pnts.Length();
    std::vector<V3> const pos = {V3(0, 0, 0), V3(2, 0, 0), V3(3, 1, 0), V3(1, 2, 0), V3(-1, 1, 0)};
    for (V3 const& p : pos) t.s.m_pnts.AddPoint(p, 8);
    ASSERT_TRUE(t.s.AddPol(Arr({first, first + 1, first + 2, first + 3, first + 4}), 4));
    t.e.WritePolys(t.s.m_pols, t.s.m_maps, nullptr);
    t.e.BuildEnd();
    // A polygon of n corners splits into n - 2 triangles, here 5 - 2 = 3. The single outNgons
    // record ties them together as a run: start 0, count 3.
    ASSERT_EQ(t.e.outQuads.Length(), 3);
    ASSERT_EQ(t.e.outNgons.Length(), 1);
    EXPECT_EQ(t.e.outNgons[0].start, 0);
    EXPECT_EQ(t.e.outNgons[0].count, 3);
    ASSERT_EQ(t.e.outPnts.Length(), 5);
    // Map output points back to the pentagon's corners by position.
    auto corner = [&](int o) {
        // Works because the five positions are distinct and reach the output unchanged, so exact
        // comparison finds one corner. An unknown point gives -1, which the ASSERT_GE checks below
        // catch.
        for (int k = 0; k < 5; ++k)
            if (t.e.outPnts[o] == pos[k]) return k;
        return -1;
    };
    int visible = 0, hidden = 0;
    std::multiset<std::pair<int, int>> outer;
    for (int q = 0; q < 3; ++q) {
        PlatfQuad const& pq = t.e.outQuads[q];
        EXPECT_EQ(pq.count, 3);
        EXPECT_EQ(pq.elem, -1);
        EXPECT_EQ(pq.reserved, -1);
        // Each triangle faces as the pentagon (+z).
        EXPECT_GT(QuadNormal(t.e.outPnts, pq).z, 0.0);
        for (int c = 0; c < 3; ++c) {
            int const a = corner(pq.pnt[c]), b = corner(pq.pnt[(c + 1) % 3]);
            ASSERT_GE(a, 0);
            ASSERT_GE(b, 0);
            // Neighbours in either direction count, with wrap-around: corners 4 and 0 are
            // neighbours because (4 + 1) % 5 == 0. Any other pair is a diagonal made by the split
            // and must be hidden.
            bool const neighbours = (a + 1) % 5 == b || (b + 1) % 5 == a;
            EXPECT_EQ(pq.edgeVis[c], neighbours ? 1 : 0);
            if (pq.edgeVis[c] != 0) {
                ++visible;
                outer.insert({std::min(a, b), std::max(a, b)});
            } else {
                ++hidden;
            }
        }
    }
    // Three triangles have 9 edges between them: the 5 sides of the pentagon once each, and the 2
    // diagonals twice each, seen from both sides, which makes 4 hidden ones.
    EXPECT_EQ(visible, 5);
    EXPECT_EQ(hidden, 4);
    EXPECT_EQ(outer.size(), 5u);
    EXPECT_TRUE(t.e.IsOutBoxValid());
}

TEST(QuadElem, FourPointPolygonIsOneVisibleQuadAndPointsAreShared) {
    ReadSet t;
    Wrap w;
    // With selOnly set, the polygons written later are expected to carry sel = 1.
    t.e.selOnly = true;
    t.e.BuildBegin(w);
    int const f = t.s.m_pnts.Length();
    for (V3 const& p :
         {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)})
        t.s.m_pnts.AddPoint(p, 8);
    ASSERT_TRUE(t.s.AddPol(Arr({f, f + 1, f + 2, f + 3}), 4));
    // Runs along the first polygon's side f + 1 -> f + 2 in the opposite direction, so both
    // polygons face +z and have two points in common.
    ASSERT_TRUE(t.s.AddPol(Arr({f + 1, f + 4, f + 5, f + 2}), 4));
    t.s.m_pols[0]->m_matI = 3;
    t.e.WritePolys(t.s.m_pols, t.s.m_maps, nullptr);
    t.e.BuildEnd();
    ASSERT_EQ(t.e.outQuads.Length(), 2);
    EXPECT_EQ(t.e.outNgons.Length(), 0);
    EXPECT_EQ(t.e.outPnts.Length(), 6); // the shared edge's points are written once
    for (int q = 0; q < 2; ++q) {
        EXPECT_EQ(t.e.outQuads[q].count, 4);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t.e.outQuads[q].edgeVis[c], 1);
        EXPECT_EQ(t.e.outQuads[q].sel, 1);
    }
    EXPECT_EQ(t.e.outQuads[0].mat, 3);
    EXPECT_EQ(t.e.outQuads[1].mat, 0); // matI -1 writes material 0
    // Set point f + 1 is corner 1 of the first polygon and corner 0 of the second; f + 2 is corner
    // 2 and corner 3. Equal output indexes show that the points are really shared, not just
    // written twice at the same position.
    EXPECT_EQ(t.e.outQuads[0].pnt[1], t.e.outQuads[1].pnt[0]);
    EXPECT_EQ(t.e.outQuads[0].pnt[2], t.e.outQuads[1].pnt[3]);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(t.s.m_pnts.m_pnts[f + k].m_status, 3);
}

TEST(QuadElem, PointsOfUnnamedStatesAreWrittenAsNewPoints) {
    // A free copy from another model carries a tag into that model's store: it must not be
    // taken for an input point.
    ReadSet t;
    AddSquare(t.e);
    t.e.AddQuad({0, 1, 2, 3}, {1, 1, 1, 1});
    t.e.Group();
    Wrap w;
    t.e.BuildBegin(w);
    // The square leaves the output here, so the four points added below are the only ones that may
    // appear in it.
    t.e.Remove(0);
    int const f = t.s.m_pnts.Length();
    for (V3 const& p : {V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0), V3(5, 1, 0)}) {
        int const k = t.s.m_pnts.AddPoint(p, 8);
        t.s.m_pnts.m_pnts[k].m_status = Pnt<double>::c_free_copy;
        // Tag 0 is also a valid input index, that of the square's corner (0, 0, 0). If the tag
        // were followed for this status, all four corners would land on that one point instead of
        // their own positions.
        t.s.m_pnts.m_pnts[k].m_tag = 0;
    }
    ASSERT_TRUE(t.s.AddPol(Arr({f, f + 1, f + 2, f + 3}), 4));
    t.e.WritePolys(t.s.m_pols, t.s.m_maps, nullptr);
    t.e.BuildEnd();
    ASSERT_EQ(t.e.outQuads.Length(), 1);
    EXPECT_EQ(t.e.outPnts.Length(), 4); // the removed square's points are gone
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(t.e.outPnts[t.e.outQuads[0].pnt[c]] == t.s.m_pnts.m_pnts[f + c].m_pos);
}

TEST(QuadElem, RemovedElementKeepsPointsThatAKeptPolygonUses) {
    TestQuadElem e;
    AddSquare(e);
    e.AddPnt(V3(2, 0, 0));
    e.AddPnt(V3(2, 1, 0));
    e.AddQuad({0, 1, 2, 3}, {1, 1, 1, 1}, 1);
    e.AddQuad({1, 4, 5, 2}, {1, 1, 1, 1}, 2);
    e.Group();
    ASSERT_EQ(e.ElemCount(), 2);
    EXPECT_EQ(e.MatI(0), 1);
    EXPECT_EQ(e.MatI(1), 2);
    Wrap w;
    e.BuildBegin(w);
    // Removal names an element, not a point: which points go with it depends on whether a kept
    // polygon still uses them.
    e.Remove(1);
    e.Remove(-1); // ignored
    e.BuildEnd();
    ASSERT_EQ(e.outQuads.Length(), 1);
    // quadOut and pntOut map input indexes to output indexes, with -1 for whatever was not carried
    // over.
    EXPECT_EQ(e.quadOut[0], 0);
    EXPECT_EQ(e.quadOut[1], -1);
    // Points 1 and 2 are shared with the kept quad and stay; 4 and 5 go.
    EXPECT_EQ(e.outPnts.Length(), 4);
    EXPECT_EQ(e.pntOut[4], -1);
    EXPECT_EQ(e.pntOut[5], -1);
    PlatfQuad const& q = e.outQuads[0];
    // The kept quad was entered as {0, 1, 2, 3}, so its corner c must still lie at input point c
    // even if the points were renumbered in the output.
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(e.outPnts[q.pnt[c]] == e.m_inPnts[c]);
    EXPECT_EQ(q.mat, 1);
}

TEST(QuadElem, RemoveAllEmptiesTheOutput) {
    TestQuadElem e;
    AddSquare(e);
    e.AddQuad({0, 1, 2, 3}, {1, 1, 1, 1});
    e.Group();
    Wrap w;
    e.BuildBegin(w);
    e.RemoveAll();
    e.BuildEnd();
    EXPECT_EQ(e.outQuads.Length(), 0);
    EXPECT_EQ(e.outPnts.Length(), 0);
    // An output without points has no extent, so its box must not count as valid.
    EXPECT_FALSE(e.IsOutBoxValid());
}

TEST(QuadElem, OutBoxIsInvalidAfterResetOut) {
    TestQuadElem e;
    AddSquare(e);
    e.AddQuad({0, 1, 2, 3}, {1, 1, 1, 1});
    e.Group();
    Wrap w;
    e.BuildBegin(w);
    e.BuildEnd();
    EXPECT_TRUE(e.IsOutBoxValid());
    // The box is taken from the output points; the unit square reaches x = 1.
    EXPECT_EQ(e.outBox.max.x, 1.0);
    e.ResetOut();
    EXPECT_FALSE(e.IsOutBoxValid());
    // OutBox still returns a pointer after the reset, so a caller has to ask IsOutBoxValid; a null
    // test would not tell it that the box is empty.
    ASSERT_NE(e.OutBox(), nullptr);
}

TEST(QuadElem, CornerWithoutOutputPointDiscardsTheOutput) {
    TestQuadElem e;
    AddSquare(e);
    e.AddQuad({0, 1, 2, 3}, {1, 1, 1, 1});
    e.Group();
    Wrap w;
    // The damage has to come after Group: a polygon with a corner outside the input gets no
    // element there, and this case is about what BuildEnd does with one that was grouped while
    // still intact.
    e.BuildBegin(w);
    e.inQuads[0].pnt[2] = 42; // damaged after grouping: names no input point
    e.BuildEnd();
    // Neither quads nor points may remain, and the box must be invalid too, so no half-written
    // mesh is left to be read.
    EXPECT_EQ(e.outQuads.Length(), 0);
    EXPECT_EQ(e.outPnts.Length(), 0);
    EXPECT_FALSE(e.IsOutBoxValid());
}

TEST(QuadElem, ReadWriteAndOutputToInputRoundTrip) {
    ReadSet t;
    AddSquare(t.e);
    t.e.AddPnt(V3(3, 0, 0));
    t.e.AddPnt(V3(4, 0, 0));
    t.e.AddPnt(V3(4, 1, 0));
    t.e.AddPnt(V3(3.5, 2, 0));
    t.e.AddPnt(V3(3, 1, 0));
    t.e.AddQuad({0, 1, 2}, {1, 1, 0}, 5);
    t.e.AddQuad({0, 2, 3}, {0, 1, 1}, 5);
    // A pentagon split into three triangles.
    t.e.AddQuad({4, 5, 6}, {1, 1, 0}, 6);
    t.e.AddQuad({4, 6, 7}, {0, 1, 0}, 6);
    t.e.AddQuad({4, 7, 8}, {0, 1, 1}, 6);
    t.e.Group();
    ASSERT_EQ(t.e.ElemCount(), 2);
    t.Read();
    // Each hidden-edge group comes back as one polygon: two triangles give 4 corners, three give
    // 5.
    ASSERT_EQ(t.s.m_pols.Length(), 2);
    EXPECT_EQ(t.s.m_pols[0]->Length(), 4);
    EXPECT_EQ(t.s.m_pols[1]->Length(), 5);
    // Move one input point; its new position must reach the output.
    int const p0 = t.s.m_pols[0]->m_polPnt[0];
    // The shift is along z, where all input points have 0, so the moved position cannot be
    // mistaken for that of another point.
    V3 const moved = t.s.m_pnts.m_pnts[p0].m_pos + V3(0, 0, 1);
    t.s.m_pnts.m_pnts[p0].m_pos = moved;
    t.s.m_pnts.m_pnts[p0].m_status = Pnt<double>::c_moved;

    Wrap w;
    t.e.BuildBegin(w);
    DynamicArray<int> all = Arr({0, 1});
    // The elements were read into the set and are about to be written back from it. Without this
    // removal the originals would be kept as well and follow the written polygons in the output.
    t.e.Remove(all);
    t.e.WritePolys(t.s.m_pols, t.s.m_maps, nullptr);
    t.e.BuildEnd();
    // The four-corner polygon comes back as one quad and the pentagon as three triangles: 1 + 3 =
    // 4. The square that went in as two triangles is thus one platform polygon now.
    ASSERT_EQ(t.e.outQuads.Length(), 4);
    EXPECT_EQ(t.e.outQuads[0].mat, 5); // from the source element's first platform polygon
    EXPECT_EQ(t.e.outQuads[1].mat, 6);
    EXPECT_EQ(t.e.outPnts.Length(), 9);
    bool found = false;
    // The moved point is searched for by position, since its index in the output is not assumed.
    for (int k = 0; k < t.e.outPnts.Length(); ++k) found = found || t.e.outPnts[k] == moved;
    EXPECT_TRUE(found);

    // Turns the output into the next input in one call: the output lists are emptied and the
    // elements are already grouped afterwards, with no call to Group here.
    t.e.QuadElemOutToIn();
    EXPECT_EQ(t.e.outQuads.Length(), 0);
    EXPECT_EQ(t.e.outPnts.Length(), 0);
    ASSERT_EQ(t.e.inQuads.Length(), 4);
    // After the turn each input polygon is its own source, so quadSrc is the identity.
    EXPECT_EQ(Vec(t.e.quadSrc), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(t.e.InPntCount(), 9);
    ASSERT_EQ(t.e.ElemCount(), 2);
    // Multiplying by 1u makes the int length unsigned; an int that is not a constant would be a
    // narrowing conversion to size_t inside the braces and would not compile.
    std::vector<size_t> sizes = {t.e.m_elemPnts[0]->Length() * 1u,
                                 t.e.m_elemPnts[1]->Length() * 1u};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 5}));
    // Only the pentagon, split into several triangles, has a record; a polygon written as one quad
    // needs none.
    EXPECT_EQ(t.e.inNgons.Length(), 1);

    // The next read sees the same two polygons.
    Polys again(t.e);
    again.AddFromElem(false, true, false, false, false);
    ASSERT_EQ(again.m_pols.Length(), 2);
}

TEST(QuadElem, UvQuadsFollowTheWrittenPolygonsAndTheKeptInput) {
    ReadSet t;
    AddSquare(t.e);
    t.e.AddQuad({0, 1, 2, 3}, {1, 1, 1, 1});
    t.e.Group();
    int const im = t.e.inMaps.AddEmpty("Tex", 4);
    QuadUv in;
    // The input values (c, 10 + c) and the set's values (100 + k, 200 + k) do not overlap, so each
    // output UV shows which side it came from.
    for (int c = 0; c < 4; ++c) in.uv[c] = Vec2<double>(c, 10 + c);
    t.e.inMaps[im]->m_quads.Add(in, 4);

    Wrap w;
    t.e.BuildBegin(w);
    int const f = t.s.m_pnts.Length();
    for (V3 const& p : {V3(5, 0, 0), V3(6, 0, 0), V3(6, 1, 0), V3(5, 1, 0), V3(7, 0, 0),
                        V3(8, 0, 0), V3(8, 1, 0), V3(7.5, 2, 0), V3(7, 1, 0)})
        t.s.m_pnts.AddPoint(p, 8);
    ASSERT_TRUE(t.s.AddPol(Arr({f, f + 1, f + 2, f + 3}), 4));
    ASSERT_TRUE(t.s.AddPol(Arr({f + 4, f + 5, f + 6, f + 7, f + 8}), 4));
    // The UV polygons appended to this map below must follow the order of the polygons added
    // above, because polygon i takes its UVs from UV polygon i.
    int const gm = t.s.m_maps.AddEmptyMap("Tex", 0);
    auto& map = *t.s.m_maps[gm];
    for (int k = 0; k < 9; ++k) map.m_uv.Add(Vec2<double>(100 + k, 200 + k), 16);
    map.m_uvPol.AddEmptyM(4) = Arr({0, 1, 2, 3});
    map.m_uvPol.AddEmptyM(4) = Arr({4, 5, 6, 7, -1});
    t.s.m_maps.AddEmptyMap("Other", 2);
    t.e.WritePolys(t.s.m_pols, t.s.m_maps, nullptr);
    t.e.BuildEnd();
    // One quad, three triangles, then the kept input quad.
    ASSERT_EQ(t.e.outQuads.Length(), 5);
    int const om = t.e.outMaps.FindMap("Tex");
    ASSERT_GE(om, 0);
    ASSERT_GE(t.e.outMaps.FindMap("Other"), 0);
    // Each output map has one entry per output quad, even "Other", which has no counterpart in the
    // input. This lets one index q serve both outQuads and m_quads.
    for (int m = 0; m < t.e.outMaps.Length(); ++m) EXPECT_EQ(t.e.outMaps[m]->Length(), 5);
    QuadMap<double> const& out = *t.e.outMaps[om];
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(out.m_quads[0].uv[c] == Vec2<double>(100 + c, 200 + c));
    // Triangles: each corner's UV is that of its pentagon corner; the corner without UV takes
    // the map's first value.
    std::vector<V3> const pent = {V3(7, 0, 0), V3(8, 0, 0), V3(8, 1, 0), V3(7.5, 2, 0),
                                  V3(7, 1, 0)};
    for (int q = 1; q <= 3; ++q)
        for (int c = 0; c < 3; ++c) {
            // The triangles' corner order is not assumed: each corner is traced back to the
            // pentagon through its position, and k is the corner found there.
            V3 const p = t.e.outPnts[t.e.outQuads[q].pnt[c]];
            int k = -1;
            for (int j = 0; j < 5; ++j)
                if (pent[j] == p) k = j;
            ASSERT_GE(k, 0);
            // The pentagon's UV list starts at value 4, so corner k < 4 expects (104 + k, 204 +
            // k). Corner 4 has index -1 and expects value 0, which is (100, 200).
            Vec2<double> const want =
                k < 4 ? Vec2<double>(104 + k, 204 + k) : Vec2<double>(100, 200);
            EXPECT_TRUE(out.m_quads[q].uv[c] == want) << q << " " << c;
        }
    // The kept input quad comes after the 1 + 3 written ones, at index 4, and brings its own UVs
    // along unchanged.
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(out.m_quads[4].uv[c] == in.uv[c]);
    // The map without UV polygons gives empty quads.
    QuadMap<double> const& other = *t.e.outMaps[t.e.outMaps.FindMap("Other")];
    for (int q = 0; q < 5; ++q) EXPECT_TRUE(other.m_quads[q].uv[1] == Vec2<double>(0, 0));
}

TEST(QuadElem, ReadUvSpreadsPlatformUvsOntoTheElementsPoints) {
    ReadSet t;
    AddSquare(t.e);
    t.e.AddPnt(V3(2, 0, 0));
    t.e.AddQuad({0, 1, 2}, {1, 1, 0});
    t.e.AddQuad({0, 2, 3}, {0, 1, 1});
    t.e.AddQuad({1, 4, 2}, {1, 1, 1});
    t.e.Group();
    int const m = t.e.inMaps.AddEmpty("Tex", 4);
    auto uvq = [](std::vector<Vec2<double>> v) {
        QuadUv q;
        // Triangles pass three values; the unused fourth corner is filled with zeros so that the
        // whole entry is defined.
        for (int c = 0; c < 4; ++c) q.uv[c] = c < int(v.size()) ? v[c] : Vec2<double>(0, 0);
        return q;
    };
    // The UV entries are added in the order of inQuads, one per platform polygon. The first two
    // agree on the shared points 0 and 2, so the joined square has one clear value at each corner.
    t.e.inMaps[m]->m_quads.Add(uvq({{0, 0}, {1, 0}, {1, 1}}), 4);
    t.e.inMaps[m]->m_quads.Add(uvq({{0, 0}, {1, 1}, {0, 1}}), 4);
    t.e.inMaps[m]->m_quads.Add(uvq({{9, 9}, {8, 8}, {7, 7}}), 4);
    t.s.AddFromElem(true, true, false, false, false);
    ASSERT_EQ(t.s.m_pols.Length(), 2);
    int const j = t.s.m_maps.FindMap("Tex");
    ASSERT_GE(j, 0);
    auto const& map = *t.s.m_maps[j];
    ASSERT_EQ(map.m_uvPol.Length(), 2);
    for (int i = 0; i < 2; ++i) {
        Pol const& pol = *t.s.m_pols[i];
        DynamicArray<int> const* uvPol = map.UVPol(i);
        ASSERT_NE(uvPol, nullptr);
        ASSERT_EQ(uvPol->Length(), pol.Length());
        for (int k = 0; k < pol.Length(); ++k) {
            // The tag of a point read from the buffer is its input index, which links a polygon
            // corner back to the position or UV it was entered with.
            int const in = t.s.m_pnts.m_pnts[pol.m_polPnt[k]].m_tag;
            int const v = (*uvPol)[k];
            ASSERT_GE(v, 0);
            Vec2<double> const uv = map.m_uv[v];
            if (i == 0) { // the square: UV = its own position
                EXPECT_TRUE(uv == Vec2<double>(t.e.m_inPnts[in].x, t.e.m_inPnts[in].y));
            } else { // the lone triangle: its own values, not the square's
                // Points 1 and 2 also belong to the square, where they have (1, 0) and (1, 1).
                // Expecting (9, 9) and (7, 7) here shows that UVs are kept per polygon corner and
                // not per point.
                Vec2<double> const want = in == 1   ? Vec2<double>(9, 9)
                                          : in == 4 ? Vec2<double>(8, 8)
                                                    : Vec2<double>(7, 7);
                EXPECT_TRUE(uv == want);
            }
        }
    }
}

TEST(QuadElem, ReducedMaterialList) {
    TestQuadElem e;
    for (char const* n : {"a", "b", "c", "d"}) e.AddMatNameUniq(n, V3(0, 0, 0), 4);
    PlatfQuad q;
    q.count = 3;
    q.mat = 3;
    // outQuads is filled by hand: the reduction needs the material numbers of the output polygons
    // and no build.
    e.outQuads.Add(q, 4);
    q.mat = 1;
    e.outQuads.Add(q, 4);
    q.mat = 3;
    e.outQuads.Add(q, 4);
    q.mat = 17; // names no material
    e.outQuads.Add(q, 4);
    DynamicArray<int> map, used;
    e.CalcReducedMat(map, used);
    // used lists the materials that occur, ascending and without repeats: 3, 1, 3, 17 becomes {1,
    // 3}, since 17 is outside the four names. map goes the other way, from old number to place in
    // used, so 1 -> 0 and 3 -> 1.
    EXPECT_EQ(Vec(used), (std::vector<int>{1, 3}));
    ASSERT_EQ(map.Length(), 4);
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[3], 1);
}

TEST(QuadElem, CopyInTakesTheQuadInputOrOnlyTheBase) {
    TestQuadElem a;
    AddSquare(a);
    a.AddQuad({0, 1, 2}, {1, 1, 0}, 4, true);
    a.AddQuad({0, 2, 3}, {0, 1, 1}, 4, true);
    a.Group();
    TestQuadElem b;
    b.CopyIn(a, false);
    EXPECT_EQ(b.inQuads.Length(), 2);
    // b never calls Group, so its element must come from the copy, along with the material and
    // selection of the polygons behind it.
    EXPECT_EQ(b.ElemCount(), 1);
    EXPECT_EQ(b.MatI(0), 4);
    EXPECT_TRUE(b.IsElemSel(0));
    // The topology has to refer to b's own polygon list; left pointing at a's, it would follow
    // later changes to a and dangle once a is gone.
    EXPECT_EQ(b.quadTopo.m_quads, &b.inQuads);

    MemElements mem;
    mem.m_inPnts.Add(V3(1, 2, 3), 4);
    TestQuadElem c;
    // A source that is not a quad buffer can supply the base part alone: its point arrives, the
    // polygon list stays empty, and the element queries fall back to false and -1.
    c.CopyIn(mem, false);
    EXPECT_EQ(c.inQuads.Length(), 0);
    EXPECT_EQ(c.InPntCount(), 1);
    EXPECT_FALSE(c.IsElemSel(0));
    EXPECT_EQ(c.MatI(0), -1);
}

TEST(QuadElem, ModifierEntryPointsOnlyActOnQuadBuffers) {
    // The element source of a parent object is usually not a quad buffer: nothing may happen.
    MemElements mem;
    int const v = mem.AddVertex(V3(0, 0, 0));
    (void)v;
    mem.m_inPnts.Add(V3(0, 0, 0), 4);
    // Both entry points take any element source and answer false for this one; the point count
    // afterwards shows that its input was left alone.
    EXPECT_FALSE(QuadElem::OutToInIfQuad(mem));
    EXPECT_FALSE(QuadElem::IsOutQuadValidFor(mem));
    EXPECT_EQ(mem.InPntCount(), 1);

    TestQuadElem e;
    e.outPnts.Add(V3(0, 0, 0), 4);
    e.outPnts.Add(V3(1, 0, 0), 4);
    e.outPnts.Add(V3(0, 1, 0), 4);
    PlatfQuad q;
    q.count = 3;
    q.pnt[0] = 0, q.pnt[1] = 1, q.pnt[2] = 2;
    e.outQuads.Add(q, 4);
    // Asked before the turn below, which empties the output it judges.
    EXPECT_TRUE(QuadElem::IsOutQuadValidFor(e));
    // On a quad buffer the call does the full turn, grouping included: the single triangle is at
    // once an input polygon and an element.
    EXPECT_TRUE(QuadElem::OutToInIfQuad(e));
    EXPECT_EQ(e.inQuads.Length(), 1);
    EXPECT_EQ(e.ElemCount(), 1);
    EXPECT_EQ(e.outQuads.Length(), 0);
}

TEST(QuadElem, SlotAnswers) {
    TestQuadElem e;
    AddSquare(e);
    e.AddQuad({0, 1, 2, 3}, {1, 1, 1, 1}, 2, true);
    e.Group();
    EXPECT_TRUE(e.IsFace(0));
    EXPECT_FALSE(e.IsNurbsSurface(0));
    EXPECT_FALSE(e.IsPntSel(0));
    EXPECT_EQ(e.SketchColor(0), -1);
    EXPECT_TRUE(e.IsElemSel(0));
    // Element 0 is the only one. An index past the end answers false and a negative one gives
    // material -1, so callers may ask without checking the range first.
    EXPECT_FALSE(e.IsElemSel(5));
    EXPECT_EQ(e.MatI(-1), -1);
    e.selOnly = true;
    // Without an index the question is about the whole buffer, and it is asked here with selOnly
    // set.
    EXPECT_TRUE(e.IsElemSel());
    // Nothing has been built here, so an empty output also passes as valid.
    EXPECT_TRUE(e.IsOutQuadValid());
    // Clears points, polygons and elements together; elements left behind would name points and
    // polygons that no longer exist.
    e.ResetIn();
    EXPECT_EQ(e.inQuads.Length(), 0);
    EXPECT_EQ(e.ElemCount(), 0);
    EXPECT_EQ(e.InPntCount(), 0);
}

} // namespace

#include "LoopElem.h"

#include "base/MemBlock.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

template <class T>
class ElementTest : public ::testing::Test {
protected:
    Points<T> m_store;

    void SetUp() override {
        for (int k = 0; k < 8; ++k) m_store.AddPoint(Vec3<T>(T(k), T(k % 3), T(0)), 8);
    }
};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(ElementTest, Reals);

TYPED_TEST(ElementTest, NewElementHeader) {
    using T = TypeParam;
    LoopElem<T> e(this->m_store, {{0, 1, 2}});
    EXPECT_EQ(e.m_points, &this->m_store);
    EXPECT_EQ(e.m_host_pol, nullptr);
    EXPECT_EQ(e.m_mat, -1);
    EXPECT_EQ(e.SketchColor(), -1);
    EXPECT_FALSE(e.IsSketchColor());
    EXPECT_EQ(e.m_elem_i, -1);
    EXPECT_FALSE(e.m_box.valid);
    EXPECT_EQ(e.m_bubble.axis, -1);
    EXPECT_EQ(e.m_remap_uv.m_obj, nullptr);
    EXPECT_EQ(e.CalcElemRemapUv(2), nullptr);
    EXPECT_EQ(e.EdgSegM(EdgTopo{}), nullptr);

    // The root's Clone copies onto the element's own store.
    e.m_mat = 3;
    Element<T>* c = e.Clone();
    EXPECT_EQ(c->m_points, &this->m_store);
    EXPECT_TRUE(c->IsEqual(e));
    e.m_mat = 4;
    EXPECT_FALSE(c->IsEqual(e)); // the root compares the material
    delete c;

    e.RefreshBox();
    e.RefreshBubble(e_PAxisPosZ);
    EXPECT_TRUE(e.m_box.valid);
    EXPECT_EQ(e.m_bubble.axis, e_PAxisPosZ);
    e.Reset();
    EXPECT_FALSE(e.m_box.valid);
    EXPECT_EQ(e.m_bubble.axis, -1);
}

TYPED_TEST(ElementTest, KindCodesAndFlags) {
    EXPECT_EQ(ElemFlag(e_ElemCurve), 2u);
    EXPECT_EQ(ElemFlag(e_ElemQuad), 8u);
    EXPECT_EQ(ElemFlag(e_ElemNurbsSurface), 128u);
    LoopElem<TypeParam> e(this->m_store, {{0, 1, 2}});
    EXPECT_EQ(e.Flag(), f_ElemPolIsland);
    EXPECT_EQ(e.Flag(), 16u);
}

// Writes the header of e, then a marker int that stands for the kind's first field.
template <class T>
void WriteHeader(MemBlock& block, Element<T> const& e, int marker) {
    MemBlockW w(block);
    ASSERT_TRUE(e.Export(w));
    ASSERT_TRUE(w.WriteNextRaw(&marker, sizeof(marker)));
}

TYPED_TEST(ElementTest, HeaderRecordByDataVersion) {
    using T = TypeParam;
    LoopElem<T> src(this->m_store, {{0, 1, 2}});
    src.m_mat = 5;
    src.m_sketch_col = 9;
    MemBlock block(3); // small blocks: values cross block borders
    WriteHeader(block, src, 77);
    EXPECT_EQ(block.DataSize(), 12u);

    LoopElem<T> now(this->m_store);
    MemBlockR r(block);
    ASSERT_TRUE(now.Import(r, 2018.494));
    EXPECT_EQ(now.m_mat, 5);
    EXPECT_EQ(now.SketchColor(), 9);
    EXPECT_TRUE(now.IsSketchColor());

    // Older data holds no sketch colour: the second int is the kind's first field.
    LoopElem<T> old(this->m_store);
    MemBlockR r2(block);
    ASSERT_TRUE(old.Import(r2, 2018.493));
    EXPECT_EQ(old.m_mat, 5);
    EXPECT_EQ(old.SketchColor(), -1);
    int next = 0;
    ASSERT_TRUE(r2.ReadNext(next));
    EXPECT_EQ(next, 9);
}

TYPED_TEST(ElementTest, TruncatedHeaderFails) {
    using T = TypeParam;
    LoopElem<T> src(this->m_store, {{0, 1, 2}});
    src.m_mat = 1;
    src.m_sketch_col = 2;
    MemBlock full;
    {
        MemBlockW w(full);
        ASSERT_TRUE(src.Export(w));
    }
    for (unsigned cut = 0; cut < 8; ++cut) {
        SCOPED_TRACE(cut);
        MemBlock part;
        MemBlockW w(part);
        unsigned char bytes[8];
        MemBlockR all(full);
        ASSERT_TRUE(all.ReadNextRaw(bytes, 8));
        w.WriteNextRaw(bytes, cut);
        LoopElem<T> e(this->m_store);
        MemBlockR r(part);
        EXPECT_FALSE(e.Import(r, 2020));
        // An old record needs only the material.
        MemBlockR r2(part);
        EXPECT_EQ(e.Import(r2, 2018.0), cut >= 4);
    }
}

TYPED_TEST(ElementTest, DegenerateEdges) {
    using T = TypeParam;
    // Edge 0 joins two references to one stored point, edge 1 does not.
    LoopElem<T> e(this->m_store, {{3, 3, 4}});
    EXPECT_TRUE(e.IsEdgNone(EdgTopo{-1, 0, 0}));
    EXPECT_FALSE(e.IsEdgNone(EdgTopo{-1, 0, 1}));

    // The same stored point in another refresh state is another point.
    e.m_cps[1].m_refresh = 0;
    EXPECT_FALSE(e.IsEdgNone(EdgTopo{-1, 0, 0}));

    // A free first point makes no degenerate edge, even when both are free.
    LoopElem<T> f(this->m_store, {{-1, -1, 4}});
    EXPECT_FALSE(f.IsEdgNone(EdgTopo{-1, 0, 0}));
}

TYPED_TEST(ElementTest, EdgeErrorFlagsByRunningNumber) {
    using T = TypeParam;
    // Loops of 4 and 3 edges; running edge 5 (loop 1, edge 1: corners 6 -> 6) is degenerate.
    LoopElem<T> e(this->m_store, {{0, 1, 2, 3}, {5, 6, 6}});
    DynamicArray<bool> flags;
    EXPECT_TRUE(e.CalcElemEdgErr(flags));
    ASSERT_EQ(flags.Length(), 7);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(flags[k], k == 5) << k;

    // No degenerate edge: the array is not touched.
    LoopElem<T> clean(this->m_store, {{0, 1, 2, 3}, {5, 6, 7}});
    DynamicArray<bool> none;
    EXPECT_FALSE(clean.CalcElemEdgErr(none));
    EXPECT_EQ(none.Length(), 0);
    DynamicArray<bool> given(7);
    for (int k = 0; k < 7; ++k) given[k] = k == 2;
    EXPECT_TRUE(clean.CalcElemEdgErr(given));
    EXPECT_EQ(given.Length(), 7);
    EXPECT_TRUE(given[2]);

    // A flag array too short for the element is extended, never written past its end.
    DynamicArray<bool> shortFlags(2);
    shortFlags[0] = shortFlags[1] = false;
    EXPECT_TRUE(e.CalcElemEdgErr(shortFlags));
    ASSERT_GE(shortFlags.Length(), 6);
    EXPECT_TRUE(shortFlags[5]);
    EXPECT_FALSE(shortFlags[4]);
}

TYPED_TEST(ElementTest, RunningEdgeNumbers) {
    using T = TypeParam;
    LoopElem<T> e(this->m_store, {{0, 1, 2, 3}, {5, 6, 7}});
    e.m_elem_i = 4;
    EXPECT_EQ(e.CalcElemEdgCount(), 7);
    EXPECT_EQ(e.CalcElemEdgPntTpCount(), 14);

    EdgTopo last = e.CalcElemEdgEtp(6);
    EXPECT_TRUE(last.IsEqualEdg(EdgTopo{4, 1, 2}));
    EXPECT_TRUE(e.CalcElemEdgEtp(4).IsEqualEdg(EdgTopo{4, 1, 0}));
    EXPECT_EQ(e.CalcElemEdgEtp(7).m_elem, -1);
    EXPECT_EQ(e.CalcElemEdgEtp(-1).m_elem, -1);

    PntTopo t;
    t.m_elem = 9;
    t.m_pt = 1;
    e.CalcElemEdgPt(t, 5);
    EXPECT_TRUE(t.IsEqualPt(PntTopo{{9, 1, 1}, 0}));
    PntTopo const before = t;
    e.CalcElemEdgPt(t, 7);
    EXPECT_TRUE(t.IsEqualPt(before));
    e.CalcElemEdgPt(t, -3);
    EXPECT_TRUE(t.IsEqualPt(before));

    // Two topological points per edge: loop 0 holds 8, edge 1 of loop 1 starts at 10.
    EXPECT_EQ(e.CalcElemEdgPtI(PntTopo{{4, 1, 1}, 1}), 11);
    EXPECT_EQ(e.CalcElemEdgPtI(PntTopo{{4, 0, 0}, 0}), 0);
}

// Collects (loop, edge) pairs of a walk that visits the record, then steps while true.
template <class E, class Step>
std::vector<std::pair<int, int>> Walk(E& rec, Step step) {
    std::vector<std::pair<int, int>> seen;
    do seen.emplace_back(rec.m_ih, rec.m_edg);
    while (step(rec) && seen.size() < 100);
    return seen;
}

TYPED_TEST(ElementTest, EdgeWalksOverTwoLoops) {
    using T = TypeParam;
    LoopElem<T> e(this->m_store, {{0, 1, 2, 3}, {5, 6, 7}});
    EdgTopo rec;
    auto fwd = Walk(rec, [&e](EdgTopo& r) { return e.IterElemEdgFwd(r); });
    std::vector<std::pair<int, int>> const want = {{0, 0}, {0, 1}, {0, 2}, {0, 3},
                                                   {1, 0}, {1, 1}, {1, 2}};
    EXPECT_EQ(fwd, want);
    EXPECT_TRUE(rec.IsEqualEdg(EdgTopo{-1, 0, 0})); // wrapped back to the start

    // The default loop walks follow the whole-element walks.
    EdgTopo ih;
    EXPECT_EQ(Walk(ih, [&e](EdgTopo& r) { return e.IterIhEdgFwd(r); }), want);
}

TYPED_TEST(ElementTest, OrientedWalks) {
    using T = TypeParam;
    LoopElem<T> tri(this->m_store, {{0, 1, 2}}); // clockwise, like a triangle
    EdgTopo rec;
    std::vector<int> edges;
    std::vector<bool> results;
    for (int k = 0; k < 3; ++k) {
        results.push_back(tri.IterElemEdgAcw(rec));
        edges.push_back(rec.m_edg);
    }
    EXPECT_EQ(edges, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(results, (std::vector<bool>{false, true, true}));

    tri.m_orient = 1;
    EXPECT_TRUE(tri.IterElemEdgAcw(rec)); // anticlockwise now: forward from edge 0
    EXPECT_EQ(rec.m_edg, 1);

    // The oriented point walk runs forward only for the element's own orientation.
    tri.m_orient = 0;
    PntTopo t;
    EXPECT_TRUE(tri.IterElemEdgPnt(t, e_CwAcw(0)));
    EXPECT_EQ(t.m_pt, 1);
    EXPECT_TRUE(tri.IterElemEdgPnt(t, e_CwAcw(1)));
    EXPECT_EQ(t.m_pt, 0);
    tri.m_oriented = false;
    // Without an orientation the walk runs backward: from the first point it wraps to the last.
    EXPECT_FALSE(tri.IterElemEdgPnt(t, e_CwAcw(0)));
    EXPECT_EQ(t.m_pt, 1);
    EXPECT_EQ(t.m_edg, 2);

    PntTopo o;
    EXPECT_TRUE(tri.IterEdgPntOrder(o, e_Fwd));
    EXPECT_EQ(o.m_pt, 1);
    EXPECT_TRUE(tri.IterEdgPntOrder(o, static_cast<e_FwdRev>(5)));
    EXPECT_EQ(o.m_pt, 0);
}

TYPED_TEST(ElementTest, ReferenceValidity) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    Interval uv;
    s.AddOrChange_PntUv(uv, Vec2<T>(T(0), T(0)), 0, 4);
    s.AddOrChange_PntUv(uv, Vec2<T>(T(1), T(0)), 1, 4); // uv names entries 1 and 2

    LoopElem<T> e(s, {{0, 1, 2}});
    e.m_cps[1].m_uv = uv;
    EXPECT_TRUE(e.IsValid());

    e.m_cps[2].m_pnt = -1; // a free reference is fine
    EXPECT_TRUE(e.IsValid());
    e.m_cps[2].m_pnt = s.Length(); // a point the store does not have
    EXPECT_FALSE(e.IsValid());
    e.m_cps[2].m_pnt = 2;

    e.m_cps[0].m_uv = Interval{s.m_uvs.Length() - 1, 2}; // runs past the UV entry list
    EXPECT_FALSE(e.IsValid());
    e.m_cps[0].m_uv = Interval{-1, 5}; // no start: names nothing
    EXPECT_TRUE(e.IsValid());

    s.m_uvs[2].m_map = 0; // the range now names map 0 twice
    EXPECT_FALSE(e.IsValid());
}

TYPED_TEST(ElementTest, DefaultsWithoutTwinsOrSegments) {
    using T = TypeParam;
    LoopElem<T> e(this->m_store, {{0, 1, 2}});
    PntTopo t;
    e.CalcPT(t, 3, 0, 2, 1);
    EXPECT_TRUE(t.IsEqualPt(PntTopo{{3, 0, 2}, 1}));
    EXPECT_EQ(t.m_pnt, -1); // left as it was
    auto sha = e.ShaPC(t);
    EXPECT_EQ(sha.m_p, &e.m_cps[0]); // edge 2, point 1: back at corner 0
    EXPECT_EQ(sha.m_twin, nullptr);
    auto shaM = e.ShaPM(t);
    EXPECT_EQ(shaM.m_p, &e.m_cps[0]);

    EXPECT_EQ(e.CalcEdgLength(EdgTopo{}), T(0)); // no segment to measure
    FixedLengthSeg<T> seg;
    seg.m_len = T(2.5);
    e.m_seg = &seg;
    EXPECT_EQ(e.CalcEdgLength(EdgTopo{}), T(2.5));
    EXPECT_EQ(e.CalcEdgLengthRaw(EdgTopo{}), T(5));

    BRay<T> ray;
    EXPECT_FALSE(e.CalcEdgIsoPerpOut(ray, t));
    EXPECT_FALSE(e.IsEdgInner(EdgTopo{}));
    EXPECT_TRUE(e.IsIhClosedLocked());
    EXPECT_TRUE(e.IsValidShaP());
    EXPECT_FALSE(e.IsFlatUv());
    EXPECT_FALSE(e.IsPtOverlap(t));
}

TYPED_TEST(ElementTest, ScratchBuffersPerThread) {
    using T = TypeParam;
    auto outer = Element<T>::IntBuffScopeSL();
    DynamicArray<int>& a = outer.GetObj()->m_value;
    EXPECT_EQ(a.Length(), 0);
    a.Add(1, 16);
    int const capacity = a.Capacity();
    {
        // A nested call hands out the same buffer, emptied, with its memory kept.
        auto inner = Element<T>::IntBuffScopeSL();
        EXPECT_EQ(&inner.GetObj()->m_value, &a);
        EXPECT_EQ(a.Length(), 0);
        EXPECT_EQ(a.Capacity(), capacity);
    }
    a.Add(2, 16);
    DynamicArray<int>* other = nullptr;
    std::thread th([&other] {
        auto mine = Element<T>::IntBuffScopeSL();
        other = &mine.GetObj()->m_value;
        EXPECT_EQ(other->Length(), 0);
    });
    th.join();
    EXPECT_NE(other, &a);
    EXPECT_EQ(a.Length(), 1);

    EXPECT_EQ(Element<T>::BoolBuffScopeSL().GetObj()->m_value.Length(), 0);
    EXPECT_EQ(Element<T>::KtBuffScopeSL().GetObj()->m_value.Length(), 0);
    EXPECT_EQ(Element<T>::Vec2BuffScopeSL().GetObj()->m_value.Length(), 0);
    EXPECT_EQ(ElemRemapUv<T>::U32BuffScopeSL().GetObj()->m_value.Length(), 0);
}

} // namespace

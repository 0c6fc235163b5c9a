#include "geom/elem/PolygonIsland.h"
#include "ElemTestMakers.h"
#include "base/Container.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "geom/elem/FlatRemapUv.h"
#include "geom/elem/MergePnts.h"
#include "geom/elem/Points.h"
#include "geom/elem/Quad.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/Triangle.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

template <class T>
void PolygonIslandExpectNear(Vec3<T> const& a, Vec3<T> const& b, double tol = 1e-5) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Appends a new heap item to a container, which owns it from then on.
template <class I, class P>
void Push(Container<I>& c, P* item) {
    c.m_items = MoveItemToCont<I>(c.m_items, c.m_count, c.m_capacity, item, 8);
}

// Store: the outline square a b c d (points 0-3, side 4 in z = 0), the hole triangle e f g
// (points 4-6), a fifth outline point h (7) for pentagons, and points 8-9 off the plane.
template <class T>
class IslandTest : public ::testing::Test {
protected:
    Points<T> m_store;

    void SetUp() override {
        Vec3<T> const p[] = {V<T>(0, 0, 0), V<T>(4, 0, 0), V<T>(4, 4, 0), V<T>(0, 4, 0),
                             V<T>(1, 1, 0), V<T>(2, 3, 0), V<T>(3, 1, 0), V<T>(2, -2, 0),
                             V<T>(0, 0, 5), V<T>(9, 9, 9)};
        for (auto const& q : p) m_store.AddPoint(q, 10);
    }

    PntPos<T> Ref(int i) const {
        PntPos<T> r;
        r.AllocCpPnt(m_store.m_pnts[i].m_pos, i);
        return r;
    }

    // An island over stored points, loop after loop.
    std::unique_ptr<PolygonIsland<T>> Make(std::vector<std::vector<int>> const& loops,
                                           int orient = 0) {
        Container<Container<PRef<T>>> c;
        for (auto const& l : loops) {
            auto* inner = new Container<PRef<T>>();
            for (int i : l) Push(*inner, new PntPos<T>(Ref(i)));
            Push(c, inner);
        }
        return std::make_unique<PolygonIsland<T>>(m_store, nullptr, c, e_CwAcw(orient));
    }
    std::unique_ptr<PolygonIsland<T>> SquareWithHole() { return Make({{0, 1, 2, 3}, {4, 5, 6}}); }

    static std::vector<std::vector<int>> Loops(PolygonIsland<T> const& isl) {
        std::vector<std::vector<int>> out;
        for (int ih = 0; ih < isl.IhCount(); ++ih) {
            std::vector<int> l;
            for (int v = 0; v < isl.EdgCount(ih); ++v) {
                PntTopo t;
                t.m_ih = ih;
                t.m_edg = v;
                l.push_back(isl.Pnt(t));
            }
            out.push_back(l);
        }
        return out;
    }
};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(IslandTest, Reals);

using Loops = std::vector<std::vector<int>>;

TYPED_TEST(IslandTest, ConstructorsAndIdentity) {
    using T = TypeParam;
    auto isl = this->SquareWithHole();
    EXPECT_EQ(isl->Type(), e_ElemPolIsland);
    EXPECT_EQ(isl->Flag(), 16u);
    EXPECT_EQ(static_cast<unsigned>(isl->ElemSNapMask()), 256u);
    EXPECT_EQ(isl->Orient(), 0);
    EXPECT_TRUE(isl->IsOrient());
    EXPECT_EQ(isl->IhCount(), 2);
    EXPECT_EQ(isl->EdgCount(0), 4);
    EXPECT_EQ(isl->EdgCount(1), 3);
    EXPECT_EQ(isl->EdgCount(2), 0);
    EXPECT_EQ(isl->CalcPRefCount(), 7);
    EXPECT_EQ(isl->m_ih_ranges[1], (Interval{4, 3}));
    EXPECT_EQ(this->Loops(*isl), (Loops{{0, 1, 2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(isl->m_box.valid);
    PolygonIslandExpectNear(isl->m_box.max, V<T>(4, 4, 0));
    EXPECT_TRUE(isl->IsLinear());
    EXPECT_FALSE(isl->IsEdgClosed(EdgTopo{}));

    // The box covers the outline only.
    auto out = this->Make({{0, 1, 2, 3}, {8, 9, 4}}, -1);
    PolygonIslandExpectNear(out->m_box.min, V<T>(0, 0, 0));
    PolygonIslandExpectNear(out->m_box.max, V<T>(4, 4, 0));
    EXPECT_FALSE(out->IsOrient());

    // An empty list makes no loop.
    auto skip = this->Make({{0, 1, 2}, {}, {4, 5, 6}});
    EXPECT_EQ(skip->IhCount(), 2);

    // The single-outline form with a host polygon.
    auto* host = reinterpret_cast<st_GCorePolygon*>(0x40);
    Container<PRef<T>> refs;
    for (int i : {0, 1, 2}) Push(refs, new PntPos<T>(this->Ref(i)));
    PolygonIsland<T> one(this->m_store, host, refs, e_CwAcw(1));
    EXPECT_EQ(one.m_host_pol, host);
    EXPECT_EQ(one.Orient(), 1);
    EXPECT_EQ(this->Loops(one), (Loops{{0, 1, 2}}));

    // The position-list form works out the outline's winding in its own frame; a convex
    // outline always runs one way there, whichever way it turns in the world.
    ObjectArray<PntPos<T>> pos;
    for (int i : {0, 1, 2, 3}) pos.AddEmptyM(4) = this->Ref(i);
    PolygonIsland<T> fromPos(this->m_store, pos);
    EXPECT_EQ(fromPos.m_host_pol, nullptr);
    EXPECT_EQ(fromPos.Orient(), 0);
    ObjectArray<PntPos<T>> rev;
    for (int i : {0, 3, 2, 1}) rev.AddEmptyM(4) = this->Ref(i);
    EXPECT_EQ(PolygonIsland<T>(this->m_store, rev).Orient(), 0);
    // A collinear outline has no normal: undecided.
    ObjectArray<PntPos<T>> line;
    for (int i : {0, 1, 7}) line.AddEmptyM(3) = this->Ref(i);
    line[2].m_cp = V<T>(8, 0, 0);
    EXPECT_EQ(PolygonIsland<T>(this->m_store, line).Orient(), -1);

    // An empty island: no loops, an empty valid box, no normal.
    PolygonIsland<T> e(this->m_store);
    EXPECT_EQ(e.IhCount(), 0);
    EXPECT_EQ(e.Orient(), -1);
    EXPECT_TRUE(e.m_box.valid);
    EXPECT_GT(e.m_box.min.x, e.m_box.max.x);
    Vec3<T> n;
    EXPECT_FALSE(e.CalcSurfNorm(n));
    PntTopo t;
    EXPECT_EQ(e.Pnt(t), -1); // no vertex to read
    EXPECT_FALSE(e.IterElemP(t));
}

// A closed polyline as the curve form of the constructor sees it.
template <class T>
struct PolyCurve {
    Container<BaseSegment<T>> m_segs;
    int SegCount() const { return m_segs.Length(); }
    Container<BaseSegment<T>> const& Seg() const { return m_segs; }
    PolyCurve* Clone() const { return nullptr; }
};

TYPED_TEST(IslandTest, CurveLoops) {
    using T = TypeParam;
    Container<PolyCurve<T>> curves;
    std::vector<std::vector<int>> const loops = {{0, 1, 2, 3}, {4, 5, 6}};
    for (auto const& l : loops) {
        auto* c = new PolyCurve<T>();
        for (size_t k = 0; k < l.size(); ++k)
            Push(c->m_segs, new LineSegment<T>(this->Ref(l[k]), this->Ref(l[(k + 1) % l.size()])));
        Push(curves, c);
    }
    PolygonIsland<T> isl(this->m_store, nullptr, curves, e_CwAcw(1));
    EXPECT_EQ(this->Loops(isl), loops);
    EXPECT_EQ(isl.Orient(), 1);
    PolygonIslandExpectNear(isl.m_box.max, V<T>(4, 4, 0));
}

TYPED_TEST(IslandTest, AddressingAndWalks) {
    auto isl = this->SquareWithHole();
    PntTopo t;
    t.m_edg = 3;
    t.m_pt = 1; // the outline's last edge ends at vertex 0
    EXPECT_EQ(isl->Pnt(t), 0);
    t.m_ih = 1;
    t.m_edg = 2;
    EXPECT_EQ(isl->Pnt(t), 4);
    EXPECT_EQ(&isl->PC(t), &isl->m_positions[4]);
    t.m_ih = 5; // outside the loops: a free reference, not a read past the array
    EXPECT_EQ(isl->Pnt(t), -1);

    // Both ends of every edge: 14 records, then false with every field 0.
    PntTopo w;
    int n = 1;
    std::vector<int> pnts = {isl->Pnt(w)};
    while (isl->IterElemEdgPnt(w)) {
        ++n;
        pnts.push_back(isl->Pnt(w));
    }
    EXPECT_EQ(n, 14);
    EXPECT_EQ(pnts, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 4}));
    EXPECT_EQ(w.m_ih, 0);
    EXPECT_EQ(w.m_edg, 0);
    EXPECT_EQ(w.m_pt, 0);

    // Backwards from the start wraps to the last loop's last edge, point 1.
    EXPECT_FALSE(isl->IterElemEdgPntRev(w));
    EXPECT_EQ(w.m_ih, 1);
    EXPECT_EQ(w.m_edg, 2);
    EXPECT_EQ(w.m_pt, 1);
    int back = 1;
    while (isl->IterElemEdgPntRev(w)) ++back;
    EXPECT_EQ(back, 14);

    PntTopo p;
    int verts = 1;
    while (isl->IterElemP(p)) ++verts;
    EXPECT_EQ(verts, 7);
    EdgTopo e;
    int edges = 1;
    while (isl->IterElemEdgFwd(e)) ++edges;
    EXPECT_EQ(edges, 7);
    EXPECT_FALSE(isl->IterElemEdgRev(e));
    EXPECT_EQ(e.m_ih, 1);
    EXPECT_EQ(e.m_edg, 2);
    EXPECT_TRUE(isl->IterElemEdgRev(e));
    EXPECT_TRUE(isl->IterElemEdgRev(e));
    EXPECT_TRUE(isl->IterElemEdgRev(e));
    EXPECT_EQ(e.m_ih, 0);
    EXPECT_EQ(e.m_edg, 3);

    // Within one loop.
    EdgTopo h{-1, 1, 2};
    EXPECT_FALSE(isl->IterIhEdgFwd(h));
    EXPECT_EQ(h.m_edg, 0);
    EXPECT_EQ(h.m_ih, 1);
    EXPECT_FALSE(isl->IterIhEdgRev(h));
    EXPECT_EQ(h.m_edg, 2);
    EXPECT_TRUE(isl->IterIhEdgRev(h));
    EXPECT_EQ(h.m_edg, 1);

    PntTopo q;
    EXPECT_EQ(isl->CalcEdgIsoT(q), 0);
    q.m_pt = 1;
    EXPECT_EQ(isl->CalcEdgIsoT(q), 1);
    q.m_pt = 2;
    EXPECT_EQ(isl->CalcEdgIsoT(q), 0);
}

TYPED_TEST(IslandTest, FlipShiftNormal) {
    using T = TypeParam;
    auto isl = this->SquareWithHole();
    Vec3<T> n;
    ASSERT_TRUE(isl->CalcSurfNorm(n));
    PolygonIslandExpectNear(n, V<T>(0, 0, 1));
    isl->FlipNorm();
    EXPECT_EQ(this->Loops(*isl), (Loops{{0, 3, 2, 1}, {6, 5, 4}}));
    EXPECT_EQ(isl->Orient(), 0); // unchanged
    ASSERT_TRUE(isl->CalcSurfNorm(n));
    PolygonIslandExpectNear(n, V<T>(0, 0, -1));
    isl->FlipNorm();
    isl->ShiftEdg(0);
    EXPECT_EQ(this->Loops(*isl), (Loops{{3, 0, 1, 2}, {4, 5, 6}}));
    isl->ShiftEdg(1);
    EXPECT_EQ(this->Loops(*isl), (Loops{{3, 0, 1, 2}, {6, 4, 5}}));
    isl->ShiftEdg(7); // no such loop
    EXPECT_EQ(this->Loops(*isl), (Loops{{3, 0, 1, 2}, {6, 4, 5}}));

    BRay<T> r;
    ASSERT_TRUE(isl->CalcSurfRayI(r));
    PolygonIslandExpectNear(r.origin, V<T>(0, 4, 0));
    PolygonIslandExpectNear(r.direction, V<T>(0, -1, 0));

    // Exactly 3 outline vertices: a box and a normal, but no quad split.
    auto tri = this->Make({{0, 1, 2}});
    EXPECT_TRUE(tri->CalcSurfNorm(n));
    PolygonIslandExpectNear(tri->m_box.max, V<T>(4, 4, 0));
    Container<Element<T>> out;
    EXPECT_FALSE(tri->CalcQuad(this->m_store, out, T(0)));
    EXPECT_EQ(out.Length(), 0);

    // A degenerate first corner gives no normal; two vertices give no box.
    auto flat = this->Make({{0, 1, 7}});
    flat->m_positions[2].m_cp = V<T>(9, 0, 0);
    EXPECT_FALSE(flat->CalcSurfNorm(n));
    auto two = this->Make({{0, 1}});
    EXPECT_GT(two->m_box.min.x, two->m_box.max.x);
    EXPECT_FALSE(two->CalcSurfNorm(n));
}

TYPED_TEST(IslandTest, DegenerateEdges) {
    // (a, a, b, c) with both a the same point and state: only the edge a-a.
    auto isl = this->Make({{0, 0, 1, 2}});
    DynamicArray<bool> err;
    ASSERT_TRUE(isl->CalcElemEdgErr(err));
    ASSERT_EQ(err.Length(), 4);
    EXPECT_TRUE(err[0]);
    EXPECT_FALSE(err[1] || err[2] || err[3]);
    // (a, a, b): only 2 good edges remain, so all three are flagged.
    auto three = this->Make({{0, 0, 1}});
    DynamicArray<bool> e3;
    ASSERT_TRUE(three->CalcElemEdgErr(e3));
    ASSERT_EQ(e3.Length(), 3);
    EXPECT_TRUE(e3[0] && e3[1] && e3[2]);
    // Different refresh states are different points.
    isl->m_positions[1].m_refresh = 0;
    DynamicArray<bool> none;
    EXPECT_FALSE(isl->CalcElemEdgErr(none));
    EXPECT_EQ(none.Length(), 0);
    // A hole's degenerate edge is flagged at its running number; the hole of 3 then loses all.
    auto holes = this->Make({{0, 1, 2, 3}, {4, 4, 5}});
    DynamicArray<bool> eh;
    ASSERT_TRUE(holes->CalcElemEdgErr(eh));
    EXPECT_EQ(eh.Length(), 7);
    std::vector<bool> got;
    for (int k = 0; k < eh.Length(); ++k) got.push_back(eh[k]);
    EXPECT_EQ(got, (std::vector<bool>{false, false, false, false, true, true, true}));
    // Entries the caller passes are kept; a short array is extended.
    auto sq = this->Make({{0, 1, 2, 3}});
    DynamicArray<bool> pre;
    pre.Add(false, 2);
    pre.Add(true, 2);
    ASSERT_TRUE(sq->CalcElemEdgErr(pre));
    EXPECT_EQ(pre.Length(), 4);
    EXPECT_TRUE(pre[1]);
    EXPECT_FALSE(pre[0] || pre[2] || pre[3]);
}

TYPED_TEST(IslandTest, CloneWithoutEdges) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    auto flags = [](std::vector<bool> const& f) {
        DynamicArray<bool> a;
        for (bool b : f) a.Add(b, 8);
        return a;
    };
    // A square losing an outline edge keeps 2 vertices: none.
    auto sq = this->Make({{0, 1, 2, 3}});
    EXPECT_EQ(sq->CloneDelEdg(s, flags({true, false, false, false}), nullptr), nullptr);
    // A pentagon keeps a triangle.
    auto pent = this->Make({{0, 7, 1, 2, 3}}, 1);
    pent->m_mat = 5;
    std::unique_ptr<Element<T>> tri(
        pent->CloneDelEdg(s, flags({false, true, false, false, false}), nullptr));
    ASSERT_NE(tri, nullptr);
    auto const& ti = static_cast<PolygonIsland<T> const&>(*tri);
    EXPECT_EQ(this->Loops(ti), (Loops{{0, 2, 3}}));
    EXPECT_EQ(ti.Orient(), -1);
    EXPECT_EQ(ti.m_mat, -1);
    Vec3<T> n;
    ASSERT_TRUE(ti.CalcSurfNorm(n));
    PolygonIslandExpectNear(n, V<T>(0, 0, 1)); // aligned with the source
    // A collapsed edge loses only its end; a hole keeping 2 vertices is dropped.
    auto col = this->Make({{1, 2, 3, 0, 0}, {4, 5, 6}});
    std::unique_ptr<Element<T>> c(col->CloneDelEdg(
        s, flags({false, false, false, true, false, false, true, false}), nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(this->Loops(static_cast<PolygonIsland<T> const&>(*c)), (Loops{{1, 2, 3, 0}}));
    // A source whose first corner is degenerate has no normal: none.
    auto bad = this->Make({{0, 0, 1, 2, 3}});
    EXPECT_EQ(bad->CloneDelEdg(s, flags({true}), nullptr), nullptr);
    // Through the merge map: 7 joins 1, so the edge 7-1 of the pentagon collapses.
    MergePnts<T> merge;
    merge.Alloc(s.Length());
    DynamicArray<int> grp;
    grp.Add(1, 2);
    grp.Add(7, 2);
    merge.AddGrp(grp);
    std::unique_ptr<Element<T>> m(pent->CloneDelEdg(s, flags({false, true}), &merge));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(this->Loops(static_cast<PolygonIsland<T> const&>(*m)), (Loops{{0, 7, 2, 3}}));
    // No flag: a clone on the given store, header included.
    Points<T> other;
    std::unique_ptr<Element<T>> cl(pent->CloneDelEdg(other, flags({false}), nullptr));
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->m_points, &other);
    EXPECT_EQ(cl->m_mat, 5);
    EXPECT_TRUE(cl->IsEqual(*pent));
    // The source has no normal: none. (0, 0, 1, 7, 2) laid on one line, its collapsed first
    // edge taken out, keeps 4 vertices but cannot be aligned.
    auto flat = this->Make({{0, 0, 1, 7, 2}});
    flat->m_positions[2].m_cp = V<T>(4, 0, 0);
    flat->m_positions[3].m_cp = V<T>(8, 0, 0);
    flat->m_positions[4].m_cp = V<T>(12, 0, 0);
    EXPECT_EQ(flat->CloneDelEdg(s, flags({true}), nullptr), nullptr);
}

TYPED_TEST(IslandTest, EdgeDivision) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    Triangle<T> tri(s, nullptr, this->Ref(0), this->Ref(1), this->Ref(2));
    Container<Container<BaseSegment<T>>> chains;
    DynamicArray<ShaEtpI> sha;
    for (int e = 0; e < 3; ++e) sha.Add(ShaEtpI{}, 4);
    DynamicArray<unsigned int> divs;
    for (unsigned d : {3u, 1u, 1u}) divs.Add(d, 4);
    NewPntCnt cnt;
    std::unique_ptr<PolygonIsland<T>> isl(
        PolygonIsland<T>::CloneDivEdg(s, cnt, chains, sha, tri, divs));
    ASSERT_EQ(isl->IhCount(), 1);
    ASSERT_EQ(isl->EdgCount(0), 5);
    EXPECT_EQ(isl->Orient(), tri.Orient());
    EXPECT_EQ(isl->m_positions[0].m_pnt, 0);
    EXPECT_EQ(isl->m_positions[0].m_refresh, 0); // a stored corner becomes dirty
    for (int k : {1, 2}) {
        EXPECT_EQ(isl->m_positions[k].m_pnt, -1);
        EXPECT_EQ(isl->m_positions[k].m_refresh, -1);
        EXPECT_EQ(isl->m_positions[k].m_uv, Interval{});
        PolygonIslandExpectNear(isl->m_positions[k].m_cp, V<T>(4.0 * k / 3, 0, 0));
    }
    EXPECT_EQ(isl->m_positions[3].m_pnt, 1);
    EXPECT_EQ(cnt.m_next, 0);

    // Two triangles sharing the edge 0-2: (0, 1, 2) runs 2 -> 0 on its edge 2, (0, 2, 3) runs
    // 0 -> 2 on its edge 0. Divided with the same slot, they end with the same points,
    // whichever goes first.
    Triangle<T> other(s, nullptr, this->Ref(0), this->Ref(2), this->Ref(3));
    DynamicArray<ShaEtpI> sa, sb;
    for (int e = 0; e < 3; ++e) {
        sa.Add(ShaEtpI{}, 4);
        sb.Add(ShaEtpI{}, 4);
    }
    sa[2].m_sha = 0;
    sb[0].m_sha = 0;
    sb[0].m_rev = 1;
    DynamicArray<unsigned int> da, db;
    for (unsigned d : {1u, 1u, 4u}) da.Add(d, 4);
    for (unsigned d : {4u, 1u, 1u}) db.Add(d, 4);
    for (int order = 0; order < 2; ++order) {
        Container<Container<BaseSegment<T>>> ch;
        ch.AddEmpty(1);
        NewPntCnt c;
        std::unique_ptr<PolygonIsland<T>> a, b;
        if (order == 0) {
            a.reset(PolygonIsland<T>::CloneDivEdg(s, c, ch, sa, tri, da));
            b.reset(PolygonIsland<T>::CloneDivEdg(s, c, ch, sb, other, db));
        } else {
            b.reset(PolygonIsland<T>::CloneDivEdg(s, c, ch, sb, other, db));
            a.reset(PolygonIsland<T>::CloneDivEdg(s, c, ch, sa, tri, da));
        }
        EXPECT_EQ(c.m_next, 3);
        // a: 0, 1, 2, then the three points from 2 back to 0; b: 0, three points to 2, 2, 3.
        ASSERT_EQ(a->EdgCount(0), 6);
        ASSERT_EQ(b->EdgCount(0), 6);
        for (int k = 0; k < 3; ++k) {
            PntPos<T> const& pa = a->m_positions[3 + k];
            PntPos<T> const& pb = b->m_positions[3 - k];
            EXPECT_GE(pa.m_pnt, 0);
            EXPECT_EQ(pa.m_pnt, pb.m_pnt) << order << k;
            EXPECT_EQ(pa.m_refresh, 3);
            PolygonIslandExpectNear(pa.m_cp, pb.m_cp);
        }
    }

    // The container form copies the element index.
    auto sq = this->SquareWithHole();
    sq->m_elem_i = 4;
    DynamicArray<unsigned int> dq;
    for (unsigned d : {2u, 1u, 1u, 1u, 2u, 1u, 1u}) dq.Add(d, 8);
    DynamicArray<ShaEtpI> none;
    NewPntCnt c;
    std::unique_ptr<Container<Element<T>>> res(sq->CloneDivDirtyPnt(s, c, chains, none, dq));
    ASSERT_EQ(res->Length(), 1);
    auto const& d = static_cast<PolygonIsland<T> const&>(*(*res)[0]);
    EXPECT_EQ(d.m_elem_i, 4);
    EXPECT_EQ(d.EdgCount(0), 5);
    EXPECT_EQ(d.EdgCount(1), 4);
    PolygonIslandExpectNear(d.m_positions[6].m_cp, V<T>(1.5, 2, 0));
}

TYPED_TEST(IslandTest, RecordRoundTripAndDamage) {
    using T = TypeParam;
    auto isl = this->SquareWithHole();
    isl->m_mat = 2;
    isl->m_positions[5].m_uv = Interval{1, 2};
    isl->m_positions[5].m_refresh = 3;
    MemBlock mb;
    MemBlockW w(mb);
    ASSERT_TRUE(isl->Export(w));
    unsigned long long const full = w.GetPos();
    EXPECT_EQ(full, 8u + 4u + 4u + 2u * 8u + 4u + 7u * 12u);

    PolygonIsland<T> r(this->m_store);
    MemBlockR in(mb);
    ASSERT_TRUE(r.Import(in, 2020.0));
    EXPECT_EQ(r.m_mat, 2);
    EXPECT_EQ(r.Orient(), 0);
    EXPECT_EQ(this->Loops(r), (Loops{{0, 1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(r.m_positions[5].m_uv, (Interval{1, 2}));
    EXPECT_EQ(r.m_positions[5].m_refresh, -1);
    EXPECT_EQ(r.m_positions[5].m_cp, this->m_store.m_pnts[5].m_pos);
    PolygonIslandExpectNear(r.m_box.max, V<T>(4, 4, 0));

    auto bytes = [&](MemBlock const& src, unsigned long long n) {
        std::vector<char> b(n);
        MemBlockR rd(src);
        rd.ReadNextRaw(b.data(), n);
        return b;
    };
    std::vector<char> const rec = bytes(mb, full);
    auto import = [&](std::vector<char> const& b, double version, PolygonIsland<T>& into) {
        MemBlock m;
        MemBlockW mw(m);
        mw.WriteNextRaw(b.data(), b.size());
        MemBlockR mr(m);
        return into.Import(mr, version);
    };

    // A record older than the orientation: no orientation field, -1 kept.
    std::vector<char> old(rec.begin(), rec.begin() + 8);
    old.insert(old.end(), rec.begin() + 12, rec.end());
    PolygonIsland<T> o(this->m_store);
    ASSERT_TRUE(import(old, 2018.494, o));
    EXPECT_EQ(o.Orient(), -1);
    EXPECT_FALSE(o.IsOrient());
    EXPECT_EQ(this->Loops(o), (Loops{{0, 1, 2, 3}, {4, 5, 6}}));

    // A record without loops imports.
    PolygonIsland<T> none(this->m_store);
    std::vector<char> empty(rec.begin(), rec.begin() + 12);
    int const zero = 0;
    for (int k = 0; k < 2; ++k)
        empty.insert(empty.end(), reinterpret_cast<char const*>(&zero),
                     reinterpret_cast<char const*>(&zero) + 4);
    ASSERT_TRUE(import(empty, 2020.0, none));
    EXPECT_EQ(none.IhCount(), 0);
    EXPECT_TRUE(none.m_box.valid);
    Vec3<T> n;
    EXPECT_FALSE(none.CalcSurfNorm(n));

    // Cut records are refused.
    for (unsigned long long len : {0ull, 6ull, 10ull, 14ull, 30ull, 40ull, full - 12, full - 1}) {
        PolygonIsland<T> d(this->m_store);
        EXPECT_FALSE(import(bytes(mb, len), 2020.0, d)) << len;
    }
    // Damaged fields: loop ranges that do not tile the positions, huge counts, a stored point
    // index outside the store.
    auto patched = [&](int offset, int value) {
        std::vector<char> b = rec;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    struct Damage {
        int offset, value;
    };
    for (Damage dmg :
         {Damage{12, -1}, Damage{12, 1 << 30}, Damage{16, 1}, Damage{20, 5}, Damage{28, 2},
          Damage{28, 0}, Damage{32, 8}, Damage{32, -3}, Damage{32, 1 << 30}, Damage{36, 10},
          Damage{36, -2}, Damage{36 + 6 * 12, 1000}}) {
        PolygonIsland<T> d(this->m_store);
        EXPECT_FALSE(import(patched(dmg.offset, dmg.value), 2020.0, d))
            << dmg.offset << " " << dmg.value;
    }
}

TYPED_TEST(IslandTest, Projection) {
    using T = TypeParam;
    auto isl = this->SquareWithHole();
    DynamicArray<Vec2<T>>& buff = Surface<T>::Pnt2dBuffM();

    // Frame: origin a, i along a -> b, j = i x n with n = +z, so (x, y) maps to (x, -y).
    ASSERT_TRUE(isl->AllocPnt2dBuff(e_PolBuff2dElemPnt, nullptr));
    EXPECT_EQ(buff.Length(), this->m_store.Length());
    EXPECT_NEAR(buff[2].x, 4, 1e-5);
    EXPECT_NEAR(buff[2].y, -4, 1e-5);
    EXPECT_NEAR(isl->IslandPos2d(2).y, -4, 1e-5);
    EXPECT_NEAR(isl->HolePos2d(0, 1).x, 2, 1e-5); // hole vertex 1 is point 5 at (2, 3)
    EXPECT_NEAR(isl->HolePos2d(0, 1).y, -3, 1e-5);
    EXPECT_NEAR(isl->IhPos2d(1, 2).x, 3, 1e-5);
    EXPECT_EQ(isl->IhPos2d(4, 0).x, T(0)); // no such loop

    ASSERT_TRUE(isl->AllocPnt2dBuff(e_PolBuff2dIsland, nullptr));
    EXPECT_EQ(buff.Length(), 4);
    EXPECT_NEAR(buff[3].y, -4, 1e-5);

    // With an id list: the frame of the list's first two points, the list's normal.
    DynamicArray<int> ids;
    for (int i : {3, 2, 5}) ids.Add(i, 4);
    ASSERT_TRUE(isl->AllocPnt2dBuff(e_PolBuff2dIds, &ids));
    ASSERT_EQ(buff.Length(), 3);
    EXPECT_NEAR(buff[0].x, 0, 1e-5);
    EXPECT_NEAR(buff[1].x, 4, 1e-5);
    EXPECT_NEAR(buff[2].x, 2, 1e-5);
    EXPECT_NEAR(std::abs(buff[2].y), 1, 1e-5);
    ASSERT_TRUE(isl->AllocPnt2dBuff(e_PolBuff2dElemPnt, nullptr));
    EXPECT_NEAR(isl->IslandPos2d(1).x, 4, 1e-5);
    ASSERT_TRUE(isl->AllocPnt2dBuff(e_PolBuff2dIdsPnt, &ids));
    EXPECT_EQ(buff.Length(), this->m_store.Length());
    EXPECT_NEAR(buff[5].x, 2, 1e-5);
    // Only what the last fill wrote is held: the outline's point 1 is not in the list and
    // answers the origin, though the fill of the whole island wrote it just before.
    EXPECT_NEAR(isl->HolePos2d(0, 1).x, 2, 1e-5);
    EXPECT_EQ(isl->IslandPos2d(1).x, T(0));
    EXPECT_EQ(isl->IslandPos2d(1).y, T(0));

    // Failures keep the buffer: a list without a normal, an id outside the store, an island
    // without an outline.
    DynamicArray<int> line;
    for (int i : {0, 1, 1}) line.Add(i, 4);
    EXPECT_FALSE(isl->AllocPnt2dBuff(e_PolBuff2dIds, &line));
    DynamicArray<int> bad;
    for (int i : {0, 1, 99}) bad.Add(i, 4);
    EXPECT_FALSE(isl->AllocPnt2dBuff(e_PolBuff2dIds, &bad));
    PolygonIsland<T> e(this->m_store);
    EXPECT_FALSE(e.AllocPnt2dBuff(e_PolBuff2dIsland, nullptr));
    EXPECT_FALSE(isl->AllocPnt2dBuff(e_PolBuff2dIds, nullptr)); // a list type without a list
    EXPECT_FALSE(isl->AllocPnt2dBuff(static_cast<e_PolBuff2dType>(9), nullptr));
    EXPECT_EQ(buff.Length(), this->m_store.Length());
    EXPECT_NEAR(buff[5].x, 2, 1e-5);

    DynamicArray<int> pnts;
    pnts.Add(42, 1);
    isl->ExportPnt(pnts);
    std::vector<int> got;
    for (int k = 0; k < pnts.Length(); ++k) got.push_back(pnts[k]);
    EXPECT_EQ(got, (std::vector<int>{42, 0, 1, 2, 3, 4, 5, 6}));
}

TYPED_TEST(IslandTest, InsideTestAndRay) {
    using T = TypeParam;
    auto isl = this->SquareWithHole();
    DynamicArray<Vec2<T>> pts;
    for (int i = 0; i < 7; ++i)
        pts.Add(Vec2<T>(isl->m_positions[i].m_cp.x, isl->m_positions[i].m_cp.y), 8);
    T const tol = T(0.01);
    EXPECT_TRUE(isl->IsPntInSurface(pts, Vec2<T>(0.5, 3), tol));    // outline, not hole
    EXPECT_FALSE(isl->IsPntInSurface(pts, Vec2<T>(2, 1.5), tol));   // in the hole
    EXPECT_FALSE(isl->IsPntInSurface(pts, Vec2<T>(4, 2), tol));     // on the outline
    EXPECT_FALSE(isl->IsPntInSurface(pts, Vec2<T>(2, 1.005), tol)); // on the hole's edge
    EXPECT_FALSE(isl->IsPntInSurface(pts, Vec2<T>(5, 5), tol));
    DynamicArray<Vec2<T>> shortPts;
    shortPts.Add(Vec2<T>(0, 0), 1);
    EXPECT_FALSE(isl->IsPntInSurface(shortPts, Vec2<T>(0.5, 3), tol));
    PolygonIsland<T> e(this->m_store);
    EXPECT_FALSE(e.IsPntInSurface(pts, Vec2<T>(0.5, 3), tol));

    SurFoot<T, Vec3<T>> foot;
    foot.m_dist = T(7);
    BRay<T> ray;
    ray.origin = V<T>(1, 3, 5);
    ray.direction = V<T>(0, 0, -1);
    EXPECT_FALSE(isl->IterateRay(foot, ray, T(1)));
    EXPECT_EQ(foot.m_dist, T(7));
}

TYPED_TEST(IslandTest, QuadSplit) {
    using T = TypeParam;
    // A hexagon 0, 7, 1, 2, 5, 3 (convex): pieces of at most 4 corners covering it.
    auto hex = this->Make({{0, 7, 1, 2, 5, 3}});
    hex->m_positions[4].m_cp = V<T>(2, 5, 0);
    auto* host = reinterpret_cast<st_GCorePolygon*>(0x50);
    hex->m_host_pol = host;
    Container<Element<T>> out;
    // An element already in the container is marked dirty too.
    Push(out, new Quad<T>(this->m_store, nullptr, Vec4<int>(0, 1, 2, 3)));
    ASSERT_TRUE(hex->CalcQuad(this->m_store, out, T(0)));
    ASSERT_GE(out.Length(), 3);
    int corners = 0;
    std::set<int> seen;
    for (int k = 0; k < out.Length(); ++k) {
        Element<T> const& e = *out[k];
        PntTopo t;
        do {
            EXPECT_EQ(e.PC(t).m_refresh, 0);
            seen.insert(e.Pnt(t));
        } while (e.IterElemP(t));
        if (k == 0) continue;
        EXPECT_EQ(e.m_host_pol, host);
        EXPECT_TRUE(e.Type() == e_ElemQuad || e.Type() == e_ElemTriangle);
        corners += e.CalcPRefCount();
    }
    // n vertices cut without new vertices into p pieces use n + 2 (p - 1) corners.
    EXPECT_EQ(corners, 6 + 2 * (out.Length() - 2));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 5, 7}));

    Container<Element<T>> none;
    EXPECT_FALSE(this->SquareWithHole()->CalcQuad(this->m_store, none, T(0)));
    EXPECT_EQ(none.Length(), 0);
}

TYPED_TEST(IslandTest, CloningEqualityAndRefresh) {
    using T = TypeParam;
    auto isl = this->SquareWithHole();
    isl->m_mat = 1;
    isl->m_sketch_col = 3;
    Points<T> other;
    std::unique_ptr<Element<T>> c(isl->Clone(other));
    EXPECT_EQ(c->m_points, &other);
    EXPECT_EQ(c->m_sketch_col, 3);
    EXPECT_TRUE(c->IsEqual(*isl));
    auto& ci = static_cast<PolygonIsland<T>&>(*c);
    ci.m_orientation = e_CwAcw(1); // orientation is not compared
    EXPECT_TRUE(ci.IsEqual(*isl));
    ci.ShiftEdg(1);
    EXPECT_FALSE(ci.IsEqual(*isl));
    Quad<T> q(this->m_store, nullptr, Vec4<int>(0, 1, 2, 3));
    EXPECT_FALSE(isl->IsEqual(q));
    auto smaller = this->Make({{0, 1, 2, 3}, {4, 5}});
    EXPECT_FALSE(isl->IsEqual(*smaller));

    PolygonIsland<T> cp(this->m_store);
    cp.Copy(*isl);
    EXPECT_EQ(cp.m_mat, 1);
    EXPECT_TRUE(cp.IsEqual(*isl));
    EXPECT_EQ(cp.Orient(), 0);

    // Carried from a frame to world: the positions move and the box follows them.
    CSys<T> cs(V<T>(0, 1, 0), V<T>(-1, 0, 0), V<T>(0, 0, 1), V<T>(10, 0, 0));
    std::unique_ptr<Element<T>> w(isl->CloneCsToWorld(other, cs, e_ClonePKeep));
    auto const& wi = static_cast<PolygonIsland<T> const&>(*w);
    EXPECT_EQ(wi.m_points, &this->m_store);
    EXPECT_EQ(wi.m_mat, 1);
    EXPECT_EQ(this->Loops(wi), this->Loops(*isl));
    PolygonIslandExpectNear(wi.m_positions[2].m_cp, V<T>(6, 4, 0));
    PolygonIslandExpectNear(wi.m_box.min, V<T>(6, 0, 0));
    PolygonIslandExpectNear(wi.m_box.max, V<T>(10, 4, 0));

    // Numbering and storing the positions without stored points.
    auto f = this->SquareWithHole();
    f->m_positions[1].AllocCp(V<T>(7, 7, 7));
    f->m_positions[5].AllocCp(V<T>(8, 8, 8));
    NewPntCnt cnt;
    cnt.m_next = 20;
    f->RefreshNoPnt(cnt);
    EXPECT_EQ(f->m_positions[1].m_pnt, 20);
    EXPECT_EQ(f->m_positions[1].m_refresh, 3);
    EXPECT_EQ(f->m_positions[5].m_pnt, 21);
    EXPECT_EQ(f->m_positions[0].m_refresh, -1);
    auto g = this->SquareWithHole();
    g->m_positions[5].AllocCp(V<T>(8, 8, 8));
    Points<T> st;
    st.Copy(this->m_store);
    int const n = st.Length();
    g->RefreshNoPnt(st);
    EXPECT_EQ(st.Length(), n + 1);
    EXPECT_EQ(g->m_positions[5].m_pnt, n);
    EXPECT_EQ(st.m_pnts[n].m_pos, V<T>(8, 8, 8));

    Vec3<T> mid;
    isl->CalcMid(mid);
    PolygonIslandExpectNear(mid, V<T>(2, 2, 0));

    // Segments and tangents.
    std::unique_ptr<BaseSegment<T>> seg(isl->CalcEtpSeg(EdgTopo{-1, 1, 2}));
    EXPECT_EQ(seg->PC(0).m_pnt, 6);
    EXPECT_EQ(seg->PC(1).m_pnt, 4);
    SurfEtp se;
    se.m_ih = 1;
    se.m_edg = 2;
    se.m_orient = e_CwAcw(0);
    std::unique_ptr<BaseSegment<T>> fw(isl->CalcSEtpSeg(se));
    EXPECT_EQ(fw->PC(0).m_pnt, 6);
    se.m_orient = e_CwAcw(-1);
    std::unique_ptr<BaseSegment<T>> bw(isl->CalcSEtpSeg(se));
    EXPECT_EQ(bw->PC(0).m_pnt, 4);
    EXPECT_NEAR(isl->CalcEdgLength(EdgTopo{-1, 0, 1}), 4.0, 1e-5);
    BRay<T> r;
    PntTopo t;
    t.m_edg = 1;
    t.m_pt = 1;
    ASSERT_TRUE(isl->CalcEdgIsoTan(r, t));
    PolygonIslandExpectNear(r.origin, V<T>(4, 4, 0));
    PolygonIslandExpectNear(r.direction, V<T>(0, 1, 0));
    isl->CalcEdgTan(r, EdgTopo{-1, 0, 2}, e_TanStart);
    PolygonIslandExpectNear(r.origin, V<T>(4, 4, 0));
    PolygonIslandExpectNear(r.direction, V<T>(-1, 0, 0));
}

TYPED_TEST(IslandTest, UvRemapRecord) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    Vec2<T> const uv[4] = {Vec2<T>(0, 0), Vec2<T>(1, 0), Vec2<T>(1, 1), Vec2<T>(0, 1)};
    for (int k = 0; k < 4; ++k) s.AddOrChange_PntUv(s.m_pnts[k].m_uv, uv[k], 2, 4);
    auto isl = this->Make({{0, 1, 2, 3}});
    std::unique_ptr<ElemRemapUv<T>> rec(isl->CalcElemRemapUv(3));
    auto const* flat = dynamic_cast<FlatRemapUv<T> const*>(rec.get());
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(flat->m_uvs.Length(), 3);
    EXPECT_EQ(flat->m_uvs[0], nullptr);
    ASSERT_NE(flat->m_uvs[2], nullptr);
    ASSERT_EQ(rec->m_uv_maps.Length(), 1);
    EXPECT_EQ(rec->m_uv_maps[0], 2u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(flat->m_uvs[2]->m_corn[k].m_pt.m_edg, k);
    PntUv<T> c = rec->CalcPntUv(V<T>(2, 2, 0), 2);
    EXPECT_EQ(c.m_map, 2);
    EXPECT_NEAR(c.m_uv.x, 0.5, 1e-5);
    EXPECT_NEAR(c.m_uv.y, 0.5, 1e-5);
    c = rec->CalcPntUv(V<T>(-1, 6, 0), 2); // beyond corner 3: extrapolated
    EXPECT_NEAR(c.m_uv.x, -0.25, 1e-5);
    EXPECT_NEAR(c.m_uv.y, 1.5, 1e-5);
    EXPECT_EQ(rec->CalcPntUv(V<T>(2, 2, 0), 1).m_map, -1);
}

} // namespace

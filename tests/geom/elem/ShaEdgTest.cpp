#include "geom/elem/ShaEdg.h"

#include "LinSurfElem.h"
#include "LoopElem.h"
#include "base/Container.h"
#include "geom/elem/ShaPRef.h"
#include "geom/knot/PRef.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Reals = ::testing::Types<double, float>;

// A per-surface record of an operation that says it belongs to a grid surface.
template <class T>
class GridRec : public SrcShaElem<T> {
public:
    using SrcShaElem<T>::SrcShaElem;
    bool IsGridSur() const override { return true; }
};

template <class T>
class ShaEdgTest : public ::testing::Test {
protected:
    Points<T> m_store;
    Container<Element<T>> m_elems;
    Container<ShaEdg<T>> m_edges;
    Container<SrcShaElem<T>> m_srcs;

    ShaEdgTest() {
        for (int k = 0; k < 16; ++k) m_store.AddPoint(Vec3<T>(T(k), T(k * k % 7), T(0)), 16);
    }

    // Adds a surface over stored points with the given orientation; its element index is set.
    LinSurfElem<T>& AddSurf(std::initializer_list<std::initializer_list<int>> loops, int orient) {
        auto* e = new LinSurfElem<T>(m_store, loops);
        e->m_orient = orient;
        e->m_elem_i = m_elems.Length();
        PushItem(m_elems, e);
        return *e;
    }
    // One source record per element, each table sized to its element's edge count.
    void AllocSrcs() {
        for (int k = 0; k < m_elems.Length(); ++k)
            PushItem(m_srcs,
                     new SrcShaElem<T>(m_edges, m_elems[k], m_elems[k]->CalcElemEdgCount()));
    }
    ShaEdg<T>& AddEdge() {
        auto* e = new ShaEdg<T>();
        PushItem(m_edges, e);
        return *e;
    }
    static SurfEtp Etp(int elem, int ih, int edg, int orient) {
        SurfEtp e;
        e.m_elem = elem;
        e.m_ih = ih;
        e.m_edg = edg;
        e.m_orient = e_CwAcw(orient);
        return e;
    }
};

TYPED_TEST_SUITE(ShaEdgTest, Reals);

TYPED_TEST(ShaEdgTest, NewRecordsHoldNoSharedEdge) {
    using T = TypeParam;
    FwdEdgI const f;
    EXPECT_EQ(f.m_sha, -1);
    EXPECT_EQ(f.m_rev, -1);
    EXPECT_FALSE(f.IsSha());

    ShaEdg<T> const e;
    EXPECT_EQ(e.m_i, -1);
    EXPECT_EQ(e.m_aux0, -1);
    EXPECT_EQ(e.m_aux1, -1);
    for (SurfEtp const* s : {&e.m_left, &e.m_right}) {
        EXPECT_EQ(s->m_elem, -1);
        EXPECT_EQ(s->m_ih, 0);
        EXPECT_EQ(s->m_edg, 0);
        EXPECT_EQ(s->m_orient, e_CwAcw::c_undecided);
    }
    EXPECT_EQ(e.m_left_i, -1);
    EXPECT_EQ(e.m_right_i, -1);
    EXPECT_EQ(e.m_left_src, nullptr);
    EXPECT_EQ(e.m_right_src, nullptr);

    ShaElem<T> const s(this->m_edges, 0);
    EXPECT_EQ(s.m_sha_edgs, &this->m_edges);
    EXPECT_EQ(s.m_edgs.Length(), 0);
    EXPECT_FALSE(s.IsFlatSur());
    EXPECT_FALSE(s.IsGridSur());
}

TYPED_TEST(ShaEdgTest, AllocShaEdgNullSizesTheTable) {
    using T = TypeParam;
    struct Case {
        int count;
        int length;
    };
    for (Case const c : {Case{0, 0}, Case{3, 3}, Case{-2, 0}, Case{1, 1}}) {
        ShaElem<T> s(this->m_edges, c.count);
        EXPECT_EQ(s.m_edgs.Length(), c.length) << c.count;
        for (int k = 0; k < s.m_edgs.Length(); ++k) {
            EXPECT_EQ(s.m_edgs[k].m_sha, -1);
            EXPECT_EQ(s.m_edgs[k].m_rev, -1);
        }
    }
    // A table in use is replaced whole: shorter, then emptied.
    ShaElem<T> s(this->m_edges, 5);
    s.m_edgs[1] = FwdEdgI{4, 1};
    s.AllocShaEdgNull(3);
    ASSERT_EQ(s.m_edgs.Length(), 3);
    EXPECT_EQ(s.m_edgs[1].m_sha, -1);
    s.AllocShaEdgNull(0);
    EXPECT_EQ(s.m_edgs.Length(), 0);
}

TYPED_TEST(ShaEdgTest, RunningEdgeNumberCountsEarlierLoops) {
    // An outline of four edges and a hole of three: the hole's second edge is number 5.
    auto& surf = this->AddSurf({{0, 1, 2, 3}, {4, 5, 6}}, 1);
    SrcShaElem<TypeParam> src(this->m_edges, &surf, surf.CalcElemEdgCount());
    ASSERT_EQ(src.m_edgs.Length(), 7);
    EXPECT_EQ(src.CalcRunEdgI(EdgTopo{0, 1, 1}), 5);
    EXPECT_EQ(src.AllocSurShaEdgI(this->Etp(0, 1, 1, 1), 9), 5);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(src.m_edgs[k].m_sha, k == 5 ? 9 : -1) << k;
        EXPECT_EQ(src.m_edgs[k].m_rev, k == 5 ? 0 : -1) << k;
    }
    EXPECT_EQ(src.AllocSurShaEdgI(this->Etp(0, 0, 3, 1), 2), 3);
    EXPECT_EQ(src.m_edgs[3].m_sha, 2);
}

TYPED_TEST(ShaEdgTest, ReversedFlagFollowsTheElementOrientation) {
    auto& surf = this->AddSurf({{0, 1, 2}}, 1);
    SrcShaElem<TypeParam> src(this->m_edges, &surf, 3);
    struct Case {
        int edgeOrient;
        int elemOrient;
        bool oriented;
        int rev;
    };
    Case const cases[] = {
        {-1, 1, true, 0}, // undecided: along the stored direction
        {1, 1, true, 0},  {0, 0, true, 0},  {0, 1, true, 1},
        {1, 0, true, 1},  {0, 1, false, 0}, // an element without orientation is never reversed
        {1, 0, false, 0},
    };
    for (Case const& c : cases) {
        surf.m_orient = c.elemOrient;
        surf.m_oriented = c.oriented;
        src.AllocSurShaEdgI(this->Etp(0, 0, 2, c.edgeOrient), 4);
        EXPECT_EQ(src.m_edgs[2].m_sha, 4);
        EXPECT_EQ(src.m_edgs[2].m_rev, c.rev)
            << c.edgeOrient << " " << c.elemOrient << " " << c.oriented;
    }
}

TYPED_TEST(ShaEdgTest, PointEndOfSharedEdge) {
    auto& surf = this->AddSurf({{0, 1, 2}}, 1);
    SrcShaElem<TypeParam> src(this->m_edges, &surf, 3);
    src.m_edgs[1] = FwdEdgI{6, 1};
    src.m_edgs[2] = FwdEdgI{8, 0};
    PntTopo t;
    surf.CalcPT(t, 0, 0, 1, 0);
    FwdEdgI f = src.CalcShaEdgI(t);
    EXPECT_EQ(f.m_sha, 6);
    EXPECT_EQ(f.m_rev, 1); // a reversed edge starts at the shared edge's end
    t.m_pt = 1;
    f = src.CalcShaEdgI(t);
    EXPECT_EQ(f.m_sha, 6);
    EXPECT_EQ(f.m_rev, 0);
    surf.CalcPT(t, 0, 0, 2, 0);
    EXPECT_EQ(src.CalcShaEdgI(t).m_rev, 0);
    t.m_pt = 1;
    EXPECT_EQ(src.CalcShaEdgI(t).m_rev, 1);
    // An edge without a shared edge answers none at both ends.
    surf.CalcPT(t, 0, 0, 0, 1);
    f = src.CalcShaEdgI(t);
    EXPECT_EQ(f.m_sha, -1);
    EXPECT_EQ(f.m_rev, -1);
}

TYPED_TEST(ShaEdgTest, FillFromOneEdgeFindsTheNeighbour) {
    using T = TypeParam;
    // Two anticlockwise faces over the stored edge 1-2: a runs 1 -> 2, b runs 2 -> 1.
    this->AddSurf({{0, 1, 2}}, 1);
    this->AddSurf({{2, 1, 3}}, 1);
    this->AllocSrcs();
    ShaEdg<T>& e = this->AddEdge();
    e.AllocSrcShaSur(this->m_srcs, this->m_elems, EdgTopo{0, 0, 1}, 0);
    EXPECT_EQ(e.m_i, 0);
    EXPECT_TRUE(e.m_left.IsEqualEdg(EdgTopo{0, 0, 1}));
    EXPECT_EQ(e.m_left.m_orient, 1);
    EXPECT_TRUE(e.m_right.IsEqualEdg(EdgTopo{1, 0, 0}));
    EXPECT_EQ(e.m_right.m_orient, 0); // against its own direction: it runs 2 -> 1
    EXPECT_EQ(e.m_left_src, this->m_srcs[0]);
    EXPECT_EQ(e.m_right_src, this->m_srcs[1]);
    EXPECT_EQ(e.m_left_i, 1);
    EXPECT_EQ(e.m_right_i, 0);
    EXPECT_EQ(this->m_srcs[0]->m_edgs[1].m_sha, 0);
    EXPECT_EQ(this->m_srcs[0]->m_edgs[1].m_rev, 0);
    EXPECT_EQ(this->m_srcs[1]->m_edgs[0].m_sha, 0);
    EXPECT_EQ(this->m_srcs[1]->m_edgs[0].m_rev, 1);
    // Both sides seen from their elements run along their stored edges.
    SurfEtp out;
    EXPECT_EQ(e.template CalcLeftShaSurShaEdgSetp<SrcShaElem<T>>(out), this->m_srcs[0]);
    EXPECT_EQ(out.m_orient, 1);
    EXPECT_EQ(e.template CalcRightShaSurShaEdgSetp<SrcShaElem<T>>(out), this->m_srcs[1]);
    EXPECT_TRUE(out.IsEqualEdg(EdgTopo{1, 0, 0}));
    EXPECT_EQ(out.m_orient, 1);
}

TYPED_TEST(ShaEdgTest, ClockwiseElementIsTheRightSide) {
    using T = TypeParam;
    this->AddSurf({{0, 1, 2}}, 0);
    this->AddSurf({{1, 2, 3}}, 0); // runs 1 -> 2 like the first
    this->AllocSrcs();
    ShaEdg<T>& e = this->AddEdge();
    e.AllocSrcShaSur(this->m_srcs, this->m_elems, EdgTopo{0, 0, 1}, 0);
    EXPECT_TRUE(e.m_right.IsEqualEdg(EdgTopo{0, 0, 1}));
    EXPECT_EQ(e.m_right.m_orient, 0);
    EXPECT_TRUE(e.m_left.IsEqualEdg(EdgTopo{1, 0, 0}));
    EXPECT_EQ(e.m_left.m_orient, 0); // the same way: the element's own orientation
    EXPECT_EQ(this->m_srcs[0]->m_edgs[1].m_rev, 0);
    EXPECT_EQ(this->m_srcs[1]->m_edgs[0].m_rev, 0);
    EXPECT_EQ(e.m_left_i, 0);
    EXPECT_EQ(e.m_right_i, 1);
}

TYPED_TEST(ShaEdgTest, OpenBordersAndMissingRecords) {
    using T = TypeParam;
    this->AddSurf({{0, 1, 2}}, 1);
    this->AddSurf({{2, 1, 3}}, 1);
    this->AddSurf({{1, 2, 4}}, 1);
    this->AddSurf({{5, 6, 7}}, 1);
    this->AllocSrcs();
    // Three faces over the edge 1-2: no unique neighbour, an open side.
    ShaEdg<T>& a = this->AddEdge();
    a.AllocSrcShaSur(this->m_srcs, this->m_elems, EdgTopo{0, 0, 1}, 0);
    EXPECT_EQ(a.m_right.m_elem, -1);
    EXPECT_EQ(a.m_right_src, nullptr);
    EXPECT_EQ(a.m_right_i, -1);
    EXPECT_EQ(a.m_left_src, this->m_srcs[0]);
    // A free edge of the fourth face.
    ShaEdg<T>& b = this->AddEdge();
    b.AllocSrcShaSur(this->m_srcs, this->m_elems, EdgTopo{3, 0, 2}, 1);
    EXPECT_EQ(b.m_right.m_elem, -1);
    EXPECT_EQ(this->m_srcs[3]->m_edgs[2].m_sha, 1);
    // A null source record and a sources container too short: no table is written.
    delete this->m_srcs[3];
    this->m_srcs[3] = nullptr;
    ShaEdg<T>& c = this->AddEdge();
    c.AllocSrcShaSur(this->m_srcs, this->m_elems, EdgTopo{3, 0, 0}, 2);
    EXPECT_EQ(c.m_left_src, nullptr);
    EXPECT_EQ(c.m_left_i, -1);
    EXPECT_TRUE(c.m_left.IsEqualEdg(EdgTopo{3, 0, 0}));
    Container<SrcShaElem<T>> none;
    ShaEdg<T>& d = this->AddEdge();
    d.AllocSrcShaSur(none, this->m_elems, EdgTopo{0, 0, 0}, 3);
    EXPECT_EQ(d.m_left_src, nullptr);
    EXPECT_EQ(d.m_right_src, nullptr);
    // An edge record naming no element leaves the sides empty.
    ShaEdg<T>& f = this->AddEdge();
    f.AllocSrcShaSur(this->m_srcs, this->m_elems, EdgTopo{17, 0, 0}, 4);
    EXPECT_EQ(f.m_i, 4);
    EXPECT_EQ(f.m_left.m_elem, -1);
    EXPECT_EQ(f.m_right.m_elem, -1);
}

TYPED_TEST(ShaEdgTest, NonSurfaceElementHasNoNeighbourSearch) {
    using T = TypeParam;
    auto* curve = new LoopElem<T>(this->m_store, {{1, 2, 0}});
    curve->m_orient = 1;
    PushItem(this->m_elems, curve);
    this->AddSurf({{2, 1, 3}}, 1);
    this->AllocSrcs();
    ShaEdg<T>& e = this->AddEdge();
    e.AllocSrcShaSur(this->m_srcs, this->m_elems, EdgTopo{0, 0, 0}, 0);
    EXPECT_TRUE(e.m_left.IsEqualEdg(EdgTopo{0, 0, 0}));
    EXPECT_EQ(e.m_right.m_elem, -1);
}

TYPED_TEST(ShaEdgTest, FillFromGivenSides) {
    using T = TypeParam;
    auto& a = this->AddSurf({{0, 1, 2, 3}}, 1);
    auto& b = this->AddSurf({{4, 5, 6}}, 0);
    SrcShaElem<T> sa(this->m_edges, &a, 4);
    SrcShaElem<T> sb(this->m_edges, &b, 3);
    ShaEdg<T> e;
    e.AllocSrcShaSur(this->Etp(0, 0, 3, 1), this->Etp(1, 0, 2, 1), sa, sb, 7);
    EXPECT_EQ(e.m_i, 7);
    EXPECT_EQ(e.m_left_src, &sa);
    EXPECT_EQ(e.m_right_src, &sb);
    EXPECT_EQ(e.m_left_i, 3);
    EXPECT_EQ(e.m_right_i, 2);
    EXPECT_EQ(sa.m_edgs[3].m_sha, 7);
    EXPECT_EQ(sa.m_edgs[3].m_rev, 0);
    EXPECT_EQ(sb.m_edgs[2].m_sha, 7);
    EXPECT_EQ(sb.m_edgs[2].m_rev, 1);
    // The right side as seen from its clockwise element: orientation 1 negated.
    SurfEtp out;
    EXPECT_EQ(e.template CalcRightShaSurShaEdgSetp<SrcShaElem<T>>(out), &sb);
    EXPECT_EQ(out.m_orient, 0);
    EXPECT_EQ(out.m_edg, 2);
}

// Grid rows: surfaces with four edges each, joined edge 2 of one to edge 0 of the next, the
// next running along the joint against the first.
template <class T>
class GridRowTest : public ShaEdgTest<T> {
protected:
    // n surfaces; joints k from surface k edge 2 to surface k + 1 edge 0 (wrapping when
    // closed). The surfaces' records are grid records.
    void Build(int n, bool ring) {
        for (int k = 0; k < n; ++k) this->AddSurf({{4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3}}, 1);
        for (int k = 0; k < n; ++k)
            PushItem(this->m_srcs, new GridRec<T>(this->m_edges, this->m_elems[k], 4));
        int const joints = ring ? n : n - 1;
        for (int k = 0; k < joints; ++k) {
            int const next = (k + 1) % n;
            this->AddEdge().AllocSrcShaSur(this->Etp(k, 0, 2, 1), this->Etp(next, 0, 0, 0),
                                           *this->m_srcs[k], *this->m_srcs[next], k);
        }
    }
    static std::vector<int> Indexes(DynamicArray<FwdEdgI> const& row) {
        std::vector<int> out;
        for (int k = 0; k < row.Length(); ++k) out.push_back(row[k].m_sha);
        return out;
    }
};

TYPED_TEST_SUITE(GridRowTest, Reals);

TYPED_TEST(GridRowTest, ClosedRingGivesEveryJointOnce) {
    this->Build(4, true);
    for (int start = 0; start < 4; ++start) {
        bool closed = false;
        DynamicArray<FwdEdgI> row;
        ShaEdg<TypeParam>::CalcShaEdgGridRow(closed, row, this->m_edges, FwdEdgI{start, 0});
        EXPECT_TRUE(closed);
        std::vector<int> want;
        for (int k = 0; k < 4; ++k) want.push_back((start + k) % 4);
        EXPECT_EQ(this->Indexes(row), want) << start;
        for (int k = 0; k < row.Length(); ++k) EXPECT_EQ(row[k].m_rev, 0);
    }
}

TYPED_TEST(GridRowTest, OpenStripStopsAtItsEnds) {
    this->Build(4, false); // joints 0, 1, 2
    for (int start = 0; start < 3; ++start) {
        bool closed = true;
        DynamicArray<FwdEdgI> row;
        this->m_edges[start]->CalcShaEdgGridRow(closed, row);
        EXPECT_FALSE(closed);
        EXPECT_EQ(this->Indexes(row), (std::vector<int>{0, 1, 2})) << start;
    }
}

TYPED_TEST(GridRowTest, SingleStepsAndTheirDirection) {
    using T = TypeParam;
    this->Build(3, false);
    ShaEdg<T> const& j1 = *this->m_edges[1];
    FwdEdgI cur{1, 0};
    EXPECT_TRUE(j1.CalcOpositeEdgLeft(cur)); // across surface 1 to joint 0
    EXPECT_EQ(cur.m_sha, 0);
    EXPECT_EQ(cur.m_rev, 0);
    cur = FwdEdgI{1, 0};
    EXPECT_FALSE(j1.CalcOpositeEdgRight(cur)); // surface 2's edge 0 has no shared edge
    EXPECT_EQ(cur.m_sha, 1);
    // Walking in from the other direction swaps the sides.
    cur = FwdEdgI{1, 1};
    EXPECT_TRUE(j1.CalcOpositeEdgRight(cur));
    EXPECT_EQ(cur.m_sha, 0);
    EXPECT_EQ(cur.m_rev, 1);
    cur = FwdEdgI{0, 1};
    EXPECT_TRUE(this->m_edges[0]->CalcOpositeEdgLeft(cur));
    EXPECT_EQ(cur.m_sha, 1);
    EXPECT_EQ(cur.m_rev, 1);
    // Seen from the other direction the row is the same, each joint met reversed.
    bool closed = true;
    DynamicArray<FwdEdgI> row;
    ShaEdg<T>::CalcShaEdgGridRow(closed, row, this->m_edges, FwdEdgI{0, 1});
    EXPECT_FALSE(closed);
    EXPECT_EQ(this->Indexes(row), (std::vector<int>{1, 0}));
    for (int k = 0; k < row.Length(); ++k) EXPECT_EQ(row[k].m_rev, 1);
}

TYPED_TEST(GridRowTest, FlatSurfaceStopsTheWalk) {
    using T = TypeParam;
    this->Build(3, false);
    // Surface 1 becomes a flat surface's record: the left walk from joint 1 stops at once.
    auto* flat = new SrcShaElem<T>(this->m_edges, this->m_elems[1], 4);
    for (int k = 0; k < 4; ++k) flat->m_edgs[k] = this->m_srcs[1]->m_edgs[k];
    this->m_edges[0]->m_right_src = flat;
    this->m_edges[1]->m_left_src = flat;
    bool closed = true;
    DynamicArray<FwdEdgI> row;
    this->m_edges[1]->CalcShaEdgGridRow(closed, row);
    EXPECT_FALSE(closed);
    EXPECT_EQ(this->Indexes(row), (std::vector<int>{1}));
    delete flat;
}

TYPED_TEST(GridRowTest, RecordsWithoutSidesLeaveTheRowAlone) {
    using T = TypeParam;
    ShaEdg<T> e;
    bool closed = true;
    DynamicArray<FwdEdgI> row;
    row.Add(FwdEdgI{5, 0}, 2);
    e.CalcShaEdgGridRow(closed, row);
    EXPECT_TRUE(closed);
    EXPECT_EQ(row.Length(), 1);
    // A start outside the container gives an empty, open row.
    this->Build(2, false);
    ShaEdg<T>::CalcShaEdgGridRow(closed, row, this->m_edges, FwdEdgI{9, 0});
    EXPECT_FALSE(closed);
    EXPECT_EQ(row.Length(), 0);
}

TYPED_TEST(GridRowTest, TablesThatLoopElsewhereStillEnd) {
    using T = TypeParam;
    this->Build(4, true);
    // Damage the ring: surface 3's far edge points back to joint 1 instead of joint 3, so the
    // left walk from joint 0 cycles 3 -> 2 -> 1 -> 3 ... without reaching joint 0 again.
    this->m_srcs[0]->m_edgs[0] = FwdEdgI{2, 1};
    this->m_srcs[2]->m_edgs[0] = FwdEdgI{2, 1};
    bool closed = true;
    DynamicArray<FwdEdgI> row;
    ShaEdg<T>::CalcShaEdgGridRow(closed, row, this->m_edges, FwdEdgI{0, 0});
    EXPECT_LE(row.Length(), this->m_edges.Length());
}

TYPED_TEST(ShaEdgTest, WeldNewKeepsTwinsInStep) {
    using T = TypeParam;
    NewPntCnt cnt;
    PntPos<T> a, aTwin, b, bTwin;
    a.AllocCp(Vec3<T>(T(0), T(0), T(0)));
    aTwin.AllocCp(Vec3<T>(T(0), T(0), T(0)));
    b.AllocCp(Vec3<T>(T(2), T(0), T(0)));
    bTwin.AllocCp(Vec3<T>(T(2), T(0), T(0)));
    ShaPRef<T> sa{&a, &aTwin};
    ShaPRef<T> sb{&b, &bTwin};
    ASSERT_TRUE(ShaPRef<T>::WeldNew(cnt, sa, sb));
    EXPECT_EQ(cnt.m_next, 1);
    for (PntPos<T> const* r : {&a, &aTwin, &b, &bTwin}) {
        EXPECT_EQ(r->m_pnt, 0);
        EXPECT_EQ(r->m_refresh, 3);
        EXPECT_EQ(r->m_cp, Vec3<T>(T(1), T(0), T(0)));
    }
    // A side without a twin: only the twin that exists follows.
    PntPos<T> c;
    c.AllocCp(Vec3<T>(T(5), T(5), T(5)));
    ShaPRef<T> sc{&c, nullptr};
    ASSERT_TRUE(ShaPRef<T>::WeldNew(cnt, sc, sa));
    EXPECT_EQ(c.m_pnt, 0);
    EXPECT_EQ(c.m_refresh, 3);
    EXPECT_EQ(c.m_cp, a.m_cp);
    // Two different stored points of the element's own store are never welded; the twins
    // stay as they were.
    PntPos<T> d, dTwin, e;
    d.AllocCpPnt(Vec3<T>(T(1), T(1), T(1)), 4);
    dTwin.AllocCp(Vec3<T>(T(9), T(9), T(9)));
    e.AllocCpPnt(Vec3<T>(T(1), T(1), T(1)), 5);
    ShaPRef<T> sd{&d, &dTwin};
    ShaPRef<T> se{&e, nullptr};
    EXPECT_FALSE(ShaPRef<T>::WeldNew(cnt, sd, se));
    EXPECT_EQ(dTwin.m_pnt, -1);
    EXPECT_EQ(dTwin.m_cp, Vec3<T>(T(9), T(9), T(9)));
    EXPECT_EQ(cnt.m_next, 1);
}

} // namespace

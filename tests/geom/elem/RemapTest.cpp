#include "LoopElem.h"

#include "ElemTestMakers.h"
#include "base/ObjectGrid.h"
#include "geom/elem/ElemRemapUv.h"
#include "geom/elem/MergePnts.h"
#include "geom/elem/Remap.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

template <class T>
class RemapTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(RemapTest, Reals);

template <class A>
std::vector<int> RemapInts(A const& a) {
    std::vector<int> v;
    for (int k = 0; k < a.Length(); ++k) v.push_back(a[k]);
    return v;
}

DynamicArray<int> RemapArr(std::vector<int> const& v) {
    DynamicArray<int> a;
    for (int x : v) a.Add(x, 4);
    return a;
}

// A UV remap record that answers map m at p with (p.x + m, p.y); map 99 has no UV there.
template <class T>
class TestRemapUv : public ElemRemapUv<T> {
public:
    PntUv<T> CalcPntUv(Vec3<T> const& p, int map) const override {
        PntUv<T> e;
        e.m_map = map == 99 ? -1 : map;
        e.m_uv = Vec2<T>(p.x + T(map), p.y);
        return e;
    }
};

// The test element with what the remap looks at beyond the loop element: a twin for corner 0,
// a UV remap record made on request, a kind code, a surface point distinct from the corner
// position, and a count of RefreshClosed calls.
template <class T>
class RElem : public LoopElem<T> {
public:
    using LoopElem<T>::LoopElem;
    bool m_has_twin = false;
    PntPos<T> m_twin;
    std::vector<unsigned> m_maps; // the maps of the records this element makes
    int m_record_asks = -1;       // the argument of the last CalcElemRemapUv
    e_Elem m_type = e_ElemPolIsland;
    int m_closed_calls = 0;

    ShaPRef<T, PRef<T> const> ShaPC(PntTopo const& t) const override {
        return {&this->PC(t), m_has_twin && this->CornerI(t) == 0 ? &m_twin : nullptr};
    }
    ShaPRef<T> ShaPM(PntTopo const& t) override {
        return {&this->PM(t), m_has_twin && this->CornerI(t) == 0 ? &m_twin : nullptr};
    }
    ElemRemapUv<T>* CalcElemRemapUv(int maps) const override {
        const_cast<RElem*>(this)->m_record_asks = maps;
        if (m_maps.empty()) return nullptr;
        auto* r = new TestRemapUv<T>();
        for (unsigned m : m_maps) r->m_uv_maps.Add(m, 4);
        return r;
    }
    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override {
        out = this->PC(t).CalcCp() + V<T>(0, 0, 100);
    }
    e_Elem Type() const override { return m_type; }
    void RefreshClosed() override { ++m_closed_calls; }

    PntPos<T>& Cp(int k) { return this->m_cps[k]; }
};

template <class T>
void RemapPush(Container<Element<T>>& c, Element<T>* e) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, e, 4);
}

template <class T>
RElem<T>* AddElem(Container<Element<T>>& c, Points<T> const& store,
                  std::initializer_list<int> corners) {
    auto* e = new RElem<T>(store, {corners});
    RemapPush<T>(c, e);
    return e;
}

// A source store of n points at (k, 0, 0), new points without host links.
template <class T>
void RemapFill(Points<T>& s, int n) {
    for (int k = 0; k < n; ++k) s.AddPoint(V<T>(k, 0, 0), n);
}

template <class T>
int AddUv(Points<T>& s, int map, double u) {
    PntUv<T> e;
    e.m_map = map;
    e.m_uv = Vec2<T>(T(u), T(0));
    return s.m_uvs.Add(e, 8);
}

template <class T>
std::vector<int> Maps(Points<T> const& s, Interval const& r) {
    std::vector<int> v;
    for (int k = 0; k < r.count; ++k) v.push_back(s.m_uvs[r.start + k].m_map);
    return v;
}

// ---- Construction -------------------------------------------------------------------------

TYPED_TEST(RemapTest, ConstructionModes) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 4);
    {
        Points<T> dst;
        RemapFill(dst, 2);
        Remap<T> r(dst, src, e_RemapCopyAll);
        EXPECT_EQ(RemapInts(r.m_map), (std::vector<int>{-1, -1, -1, -1}));
        EXPECT_GE(dst.m_pnts.Capacity(), 6);
        EXPECT_EQ(r.m_source, &src);
        EXPECT_EQ(r.m_merge, nullptr);
    }
    {
        Points<T> dst;
        Remap<T> r(dst, src, e_RemapSeeded);
        EXPECT_EQ(r.m_map.Length(), 4);
        EXPECT_GE(dst.m_pnts.Capacity(), 4);
        // Unseeded entries read as "not used", never as a stray index.
        for (int s = 0; s < 4; ++s) EXPECT_EQ(r.m_map[s], INT_MAX);
    }
    {
        Points<T> dst;
        Remap<T> r(dst, &src, e_RemapFast, nullptr);
        EXPECT_EQ(RemapInts(r.m_map), (std::vector<int>(4, INT_MAX)));
        Remap<T> none(dst, nullptr, e_RemapFast, nullptr);
        EXPECT_EQ(none.m_map.Length(), 0);
        Remap<T> other(dst, &src, e_RemapCopyAll, nullptr);
        EXPECT_EQ(other.m_map.Length(), 0);
    }
}

// ---- Fast remap ---------------------------------------------------------------------------

TYPED_TEST(RemapTest, SharedPointCopiedOnce) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 6);
    src.m_pnts[2].m_uv = Interval{AddUv(src, 0, 0.5), 1};
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {1, 2, 3});
    RElem<T>* b = AddElem(elems, src, {2, 4, 3});
    for (auto* e : {a, b})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    a->m_elem_i = 7;

    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);

    // Four distinct points, each copied once, in the order they were met.
    ASSERT_EQ(dst.Length(), 4);
    EXPECT_EQ(RemapInts(r.m_map), (std::vector<int>{INT_MAX, 0, 1, 2, 3, INT_MAX}));
    EXPECT_EQ(dst.m_pnts.Capacity(), 4); // counted exactly and reserved once
    EXPECT_EQ(a->Cp(1).m_pnt, b->Cp(0).m_pnt);
    EXPECT_EQ(a->Cp(2).m_pnt, b->Cp(2).m_pnt);
    for (auto* e : {a, b})
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(e->Cp(k).m_refresh, -1);
            EXPECT_EQ(e->Cp(k).m_cp, dst.m_pnts[e->Cp(k).m_pnt].m_pos);
        }
    EXPECT_EQ(dst.m_pnts[1].m_pos, V<T>(2, 0, 0));
    EXPECT_EQ(dst.m_pnts[1].m_status, 2);
    EXPECT_EQ(dst.m_pnts[1].m_tag, -1);
    // The point's UV entry travels with it.
    ASSERT_EQ(dst.m_pnts[1].m_uv, (Interval{0, 1}));
    EXPECT_EQ(dst.m_uvs[0].m_uv.x, T(0.5));
    EXPECT_EQ(dst.m_pnts[0].m_uv, Interval{});
    // Element indexes follow the container; closed flags are refreshed.
    EXPECT_EQ(a->m_elem_i, 0);
    EXPECT_EQ(b->m_elem_i, 1);
    EXPECT_EQ(a->m_closed_calls, 1);
    EXPECT_TRUE(dst.IsValid(elems));
}

TYPED_TEST(RemapTest, FirstIndexLeavesEarlierElementsAlone) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 4);
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {0, 1, 2});
    RElem<T>* b = AddElem(elems, src, {1, 2, 3});
    for (auto* e : {a, b})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 1, nullptr, 0, f_RemapNone);
    EXPECT_EQ(dst.Length(), 3);
    EXPECT_EQ(a->Cp(0).m_refresh, 0);
    EXPECT_EQ(a->Cp(0).m_pnt, 0);
    EXPECT_EQ(a->m_closed_calls, 0);
    EXPECT_EQ(b->Cp(0).m_pnt, 0);
    EXPECT_EQ(b->Cp(2).m_pnt, 2);
}

// A moved reference and an unchanged reference at one point: the copy is made first, at the
// moved position, and the unchanged reference takes that position.
TYPED_TEST(RemapTest, MovedPointCopiedFirst) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 3);
    for (int k = 0; k < 3; ++k) {
        src.m_pnts[k].m_status = -1;
        src.m_pnts[k].m_host = 100 + k;
    }
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {0, 1, 2});
    RElem<T>* b = AddElem(elems, src, {2, 1, 0});
    for (auto* e : {a, b})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    b->Cp(1).ChangeCpOldModif(V<T>(1, 5, 0)); // point 1 moved in the second element
    ASSERT_EQ(b->Cp(1).m_refresh, 2);

    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    ASSERT_EQ(dst.Length(), 3);
    EXPECT_EQ(r.m_map[1], 0); // the moved point comes first
    EXPECT_EQ(dst.m_pnts[0].m_pos, V<T>(1, 5, 0));
    EXPECT_EQ(dst.m_pnts[0].m_status, 1);
    EXPECT_EQ(dst.m_pnts[0].m_host, 101u);
    EXPECT_EQ(a->Cp(1).m_pnt, 0);
    EXPECT_EQ(a->Cp(1).m_cp, V<T>(1, 5, 0));
    EXPECT_EQ(a->Cp(1).m_refresh, -1);
    // The unchanged host points stay unchanged host points with their handles.
    EXPECT_EQ(dst.m_pnts[a->Cp(0).m_pnt].m_status, -1);
    EXPECT_EQ(dst.m_pnts[a->Cp(0).m_pnt].m_host, 100u);
    EXPECT_EQ(a->Cp(0).m_cp, V<T>(0, 0, 0));
}

// The status a copy gets towards the host: only a host point (handle, and neither new nor a
// free copy) stays linked; a new point stays new even when moved or when it still carries the
// handle of the point it was made from.
TYPED_TEST(RemapTest, CopyStatusByHostLink) {
    using T = TypeParam;
    struct Case {
        int status;
        std::uintptr_t host;
        bool moved;
        int want;
    };
    std::vector<Case> const cases = {
        {-1, 7, false, -1}, // unchanged host point
        {-1, 7, true, 1},   // host point given a new position
        {1, 7, false, 1},   // host point moved before: stays moved
        {1, 7, true, 1},    //
        {3, 7, false, -1},  // written to the host: the host has it
        {2, 0, false, 2},   // new point
        {2, 0, true, 2},    // new point moved: still new, the host has no vertex to move
        {2, 7, false, 2},   // made new from a host point: must not reuse that vertex
        {2, 7, true, 2},    //
        {0, 0, false, 2},   // exchange-list point: the copy loses the tag
        {1, 0, true, 2},    // dragged exchange-list point
        {-1, 0, false, 2},  // no handle: nothing to link
        {4, 7, false, 2},   // free copy of another model's point
    };
    for (Case const& c : cases) {
        for (bool direct : {false, true}) {
            SCOPED_TRACE(testing::Message() << "status " << c.status << " host " << c.host
                                            << " moved " << c.moved << " direct " << direct);
            Points<T> src;
            RemapFill(src, 1);
            src.m_pnts[0].m_status = c.status;
            src.m_pnts[0].m_host = c.host;
            src.m_pnts[0].m_tag = 5;
            Points<T> dst;
            Remap<T> r(dst, &src, e_RemapFast, nullptr);
            Vec3<T> const moved = V<T>(0, 3, 0);
            int n = -1;
            if (direct) {
                r.m_map[0] = -1;
                n = r.RemapOldPntFast(0, c.moved ? &moved : nullptr);
            } else {
                Container<Element<T>> elems;
                RElem<T>* e = AddElem(elems, src, {0, 0, 0});
                for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
                if (c.moved) e->Cp(1).ChangeCpOldModif(moved);
                r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
                n = e->Cp(0).m_pnt;
                // Every corner ends on the one copy and, when it moved, at its position.
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(e->Cp(k).m_pnt, n);
                    EXPECT_EQ(e->Cp(k).m_cp, dst.m_pnts[n].m_pos);
                }
            }
            ASSERT_EQ(n, 0);
            EXPECT_EQ(dst.m_pnts[0].m_status, c.want);
            EXPECT_EQ(dst.m_pnts[0].m_host, c.host);
            EXPECT_EQ(dst.m_pnts[0].m_tag, -1);
            EXPECT_EQ(dst.m_pnts[0].m_pos, c.moved ? moved : V<T>(0, 0, 0));
            // A second request returns the copy made.
            EXPECT_EQ(r.RemapOldPntFast(0, nullptr), 0);
            EXPECT_EQ(dst.Length(), 1);
        }
    }
}

// Merge groups: both references end on the copy of the group's first point, which gets no UV
// entries of its own; each reference holds its own entries and then those of the survivor
// whose maps it lacks.
TYPED_TEST(RemapTest, MergedPointsUniteUv) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 4);
    // Survivor 1: maps 0 and 2.
    int const u1 = AddUv(src, 0, 10);
    AddUv(src, 2, 12);
    src.m_pnts[1].m_uv = Interval{u1, 2};
    // Point 3 has its own entry too; it is merged away and its entries are not copied.
    src.m_pnts[3].m_uv = Interval{AddUv(src, 5, 15), 1};
    // Reference UV ranges: a has map 0, b has map 1.
    int const ra = AddUv(src, 0, 20);
    int const rb = AddUv(src, 1, 21);

    MergePnts<T> merge;
    merge.Alloc(4);
    merge.AddGrp(RemapArr({1, 3}));

    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {0, 1, 2});
    RElem<T>* b = AddElem(elems, src, {3, 0, 2});
    for (auto* e : {a, b})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    a->Cp(1).m_refresh = 1;
    a->Cp(1).m_uv = Interval{ra, 1};
    b->Cp(0).m_refresh = 1;
    b->Cp(0).m_uv = Interval{rb, 1};

    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, &merge);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    ASSERT_EQ(dst.Length(), 3); // 0, 1 and 2; 3 is not copied
    EXPECT_EQ(r.m_map[3], INT_MAX);
    int const n = a->Cp(1).m_pnt;
    EXPECT_EQ(b->Cp(0).m_pnt, n);
    EXPECT_EQ(dst.m_pnts[n].m_pos, V<T>(1, 0, 0));
    EXPECT_EQ(dst.m_pnts[n].m_uv, Interval{});
    EXPECT_EQ(a->Cp(1).m_refresh, -1);
    EXPECT_EQ(b->Cp(0).m_refresh, -1);
    EXPECT_EQ(Maps(dst, a->Cp(1).m_uv), (std::vector<int>{0, 2}));
    EXPECT_EQ(dst.m_uvs[a->Cp(1).m_uv.start].m_uv.x, T(20)); // its own entry wins
    EXPECT_EQ(Maps(dst, b->Cp(0).m_uv), (std::vector<int>{1, 0, 2}));
    EXPECT_LE(dst.m_uvs.Length(), dst.m_uvs.Capacity());
    EXPECT_TRUE(dst.IsValid(elems));
}

// A reference in state 1 whose point is in no group (no merge list) is copied like an
// unchanged point instead of reading a survivor that does not exist.
TYPED_TEST(RemapTest, MergedStateWithoutGroup) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 3);
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {0, 1, 2});
    for (int k = 0; k < 3; ++k) a->Cp(k).m_refresh = 1;
    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    ASSERT_EQ(dst.Length(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a->Cp(k).m_pnt, k);
        EXPECT_EQ(dst.m_pnts[k].m_pos, V<T>(k, 0, 0));
    }
}

// New points: the slot of a number is filled once, from the first reference, with status 2;
// a reference's own UV entries are copied to it.
TYPED_TEST(RemapTest, NewPointsFilledOnce) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 2);
    int const ru = AddUv(src, 3, 0.25);
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {0, 1, 1});
    RElem<T>* b = AddElem(elems, src, {0, 1, 1});
    for (auto* e : {a, b})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    // New point number 1 named twice at different cached positions; number 0 once.
    a->Cp(2).m_refresh = 3;
    a->Cp(2).m_pnt = 1;
    a->Cp(2).m_cp = V<T>(7, 7, 0);
    a->Cp(2).m_uv = Interval{ru, 1};
    b->Cp(2).m_refresh = 3;
    b->Cp(2).m_pnt = 1;
    b->Cp(2).m_cp = V<T>(9, 9, 0);
    b->Cp(1).m_refresh = 3;
    b->Cp(1).m_pnt = 0;
    b->Cp(1).m_cp = V<T>(4, 4, 0);

    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    // Slots 0 and 1 are the new points; the old points follow.
    ASSERT_EQ(dst.Length(), 4);
    EXPECT_EQ(dst.m_pnts[1].m_pos, V<T>(7, 7, 0));
    EXPECT_EQ(dst.m_pnts[1].m_status, 2);
    EXPECT_EQ(dst.m_pnts[0].m_pos, V<T>(4, 4, 0));
    EXPECT_EQ(dst.m_pnts[0].m_status, 2);
    EXPECT_EQ(a->Cp(2).m_pnt, 1);
    EXPECT_EQ(b->Cp(2).m_pnt, 1);
    EXPECT_EQ(a->Cp(2).m_refresh, -1);
    EXPECT_EQ(Maps(dst, a->Cp(2).m_uv), (std::vector<int>{3}));
    EXPECT_EQ(b->Cp(2).m_uv, Interval{});
    EXPECT_EQ(a->Cp(0).m_pnt, 2);
    EXPECT_EQ(a->Cp(1).m_pnt, 3);
    EXPECT_EQ(dst.m_pnts.Capacity(), 4);
}

// New points numbered from 0 go behind the points a non-empty target already has, never over
// them.
TYPED_TEST(RemapTest, NewPointsBehindExistingTargetPoints) {
    using T = TypeParam;
    Points<T> dst;
    dst.AddPoint(V<T>(-1, 0, 0), 2);
    dst.AddPoint(V<T>(-2, 0, 0), 2);
    dst.m_pnts[0].m_status = -1; // an unchanged host point of the target
    dst.m_pnts[0].m_host = 55;
    dst.m_pnts[1].m_status = -1; // and one without a handle
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, dst, {0, 1, 0});
    for (int k = 0; k < 3; ++k) {
        a->Cp(k).m_refresh = 3;
        a->Cp(k).m_pnt = k == 2 ? 0 : k;
        a->Cp(k).m_cp = V<T>(k + 10, 0, 0);
    }
    Remap<T> r(dst, nullptr, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    ASSERT_EQ(dst.Length(), 4);
    EXPECT_EQ(dst.m_pnts[0].m_pos, V<T>(-1, 0, 0));
    EXPECT_EQ(dst.m_pnts[1].m_pos, V<T>(-2, 0, 0));
    EXPECT_EQ(dst.m_pnts[1].m_status, -1);
    EXPECT_EQ(a->Cp(0).m_pnt, 2);
    EXPECT_EQ(a->Cp(1).m_pnt, 3);
    EXPECT_EQ(a->Cp(2).m_pnt, 2);
    EXPECT_EQ(dst.m_pnts[2].m_pos, V<T>(10, 0, 0));
    EXPECT_EQ(dst.m_pnts[3].m_pos, V<T>(11, 0, 0));
}

// A free reference in an element with a UV remap record of two maps gets a stored point with
// two computed UV entries; a map the record cannot answer adds nothing. Triangles, quads and
// polygons use the reference's position, surfaces their surface point.
TYPED_TEST(RemapTest, FreeReferenceComputesUv) {
    using T = TypeParam;
    for (e_Elem type : {e_ElemTriangle, e_ElemPolIsland, e_ElemNurbsSurface}) {
        Points<T> src;
        RemapFill(src, 3);
        Container<Element<T>> source;
        RElem<T>* from = AddElem(source, src, {0, 1, 2});
        from->m_maps = {4, 99, 6};
        Container<Element<T>> elems;
        RElem<T>* e = AddElem(elems, src, {0, 1, 2});
        e->m_type = type;
        e->m_elem_i = 0; // cloned from source element 0
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
        e->Cp(2).AllocCp(V<T>(2, 3, 0));

        Points<T> dst;
        Remap<T> r(dst, &src, e_RemapFast, nullptr);
        r.AllocRemapFast(elems, 0, &source, 2, f_RemapNone);
        EXPECT_EQ(from->m_record_asks, 2);
        ASSERT_NE(e->m_remap_uv.m_obj, nullptr);
        ASSERT_EQ(dst.Length(), 3);
        int const n = e->Cp(2).m_pnt;
        EXPECT_EQ(n, 2);
        EXPECT_EQ(dst.m_pnts[n].m_pos, V<T>(2, 3, 0));
        EXPECT_EQ(dst.m_pnts[n].m_status, 2);
        EXPECT_EQ(e->Cp(2).m_uv, Interval{});
        Interval const uv = dst.m_pnts[n].m_uv;
        ASSERT_EQ(Maps(dst, uv), (std::vector<int>{4, 6}));
        EXPECT_EQ(dst.m_uvs[uv.start].m_uv, Vec2<T>(T(6), T(3)));
        EXPECT_EQ(dst.m_uvs[uv.start + 1].m_uv, Vec2<T>(T(8), T(3)));
        // The stored corners had no own entries: nothing computed for them.
        EXPECT_EQ(e->Cp(0).m_uv, Interval{});
        EXPECT_TRUE(dst.IsValid(elems));
    }
}

// The surface point, not the reference's position, feeds the record of a surface kind.
TYPED_TEST(RemapTest, NewPointUvOnSurfaceUsesSurfacePoint) {
    using T = TypeParam;
    // A record that reports the height of the point it is asked at.
    class ZRecord : public ElemRemapUv<T> {
    public:
        PntUv<T> CalcPntUv(Vec3<T> const& p, int map) const override {
            PntUv<T> e;
            e.m_map = map;
            e.m_uv = Vec2<T>(p.z, T(0));
            return e;
        }
    };
    for (e_Elem type : {e_ElemQuad, e_ElemFlatSurface, e_ElemBezierSurface}) {
        Points<T> dst;
        Container<Element<T>> elems;
        RElem<T>* e = AddElem(elems, dst, {0, 1, 2});
        e->m_type = type;
        e->m_remap_uv.m_obj = new ZRecord();
        e->m_remap_uv.m_obj->m_uv_maps.Add(1, 1);
        for (int k = 0; k < 3; ++k) {
            e->Cp(k).AllocCp(V<T>(k, 0, 0));
            e->Cp(k).m_refresh = 3;
            e->Cp(k).m_pnt = k;
        }
        Remap<T> r(dst, nullptr, e_RemapFast, nullptr);
        r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
        ASSERT_EQ(dst.Length(), 3);
        T const want = type == e_ElemQuad ? T(0) : T(100);
        ASSERT_EQ(e->Cp(1).m_uv.count, 1);
        EXPECT_EQ(dst.m_uvs[e->Cp(1).m_uv.start].m_uv.x, want);
        EXPECT_EQ(dst.m_uvs.Capacity(), 3); // one map for each of the three new points
    }
}

// Without a source the map is empty; new and free references are handled, and an old
// reference (a caller's mistake) ends as a free reference instead of reading past the map.
TYPED_TEST(RemapTest, NoSourceHandlesOnlyNewAndFree) {
    using T = TypeParam;
    Points<T> other;
    RemapFill(other, 3);
    Container<Element<T>> elems;
    RElem<T>* e = AddElem(elems, other, {0, 1, 2});
    e->Cp(0).AllocCp(V<T>(1, 1, 1));
    e->Cp(1).m_refresh = 3;
    e->Cp(1).m_pnt = 0;
    e->Cp(2).m_refresh = 0; // names point 2 of a store the remap does not know
    Points<T> dst;
    Remap<T> r(dst, nullptr, e_RemapFast, nullptr);
    EXPECT_EQ(r.m_map.Length(), 0);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    ASSERT_EQ(dst.Length(), 2);
    EXPECT_EQ(e->Cp(1).m_pnt, 0);
    EXPECT_EQ(e->Cp(0).m_pnt, 1);
    EXPECT_EQ(dst.m_pnts[1].m_pos, V<T>(1, 1, 1));
    EXPECT_EQ(e->Cp(2).m_pnt, -1);
    EXPECT_EQ(e->Cp(2).m_refresh, -1);
    EXPECT_EQ(r.RemapOldPntFast(0, nullptr), -1);
}

// A free reference keeps its own UV entries: they are copied and given to its new point, and
// the reference no longer names entries of the source list.
TYPED_TEST(RemapTest, FreeReferenceKeepsOwnUv) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 3);
    AddUv(src, 0, 1);
    int const u = AddUv(src, 8, 2);
    Container<Element<T>> elems;
    RElem<T>* e = AddElem(elems, src, {0, 1, 2});
    e->Cp(0).AllocCp(V<T>(5, 5, 5));
    e->Cp(0).m_uv = Interval{u, 1};
    e->Cp(1).m_refresh = 0;
    e->Cp(2).m_refresh = 0;
    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    int const n = e->Cp(0).m_pnt;
    ASSERT_GE(n, 0);
    EXPECT_EQ(e->Cp(0).m_uv, Interval{});
    EXPECT_EQ(Maps(dst, dst.m_pnts[n].m_uv), (std::vector<int>{8}));
    EXPECT_TRUE(dst.IsValid(elems));
}

// The twin of a reference follows it: same index, UV range, state and, for a moved copy,
// position.
TYPED_TEST(RemapTest, TwinFollowsReference) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 3);
    src.m_pnts[0].m_uv = Interval{AddUv(src, 1, 0), 1};
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {0, 1, 2});
    RElem<T>* b = AddElem(elems, src, {0, 2, 1});
    for (auto* e : {a, b})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    b->m_has_twin = true;
    b->m_twin = b->Cp(0);
    a->Cp(0).ChangeCpOldModif(V<T>(0, 0, 9));
    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    EXPECT_EQ(b->m_twin.m_pnt, b->Cp(0).m_pnt);
    EXPECT_EQ(b->m_twin.m_uv, b->Cp(0).m_uv);
    EXPECT_EQ(b->m_twin.m_refresh, -1);
    EXPECT_EQ(b->m_twin.m_cp, V<T>(0, 0, 9));
    EXPECT_EQ(b->Cp(0).m_cp, V<T>(0, 0, 9));
}

// A second moved reference to a point that already has its moved copy ends at the copy's
// position, so that cached positions agree with the store.
TYPED_TEST(RemapTest, TwoMovesOfOnePointAgreeWithCopy) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 3);
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {0, 1, 2});
    RElem<T>* b = AddElem(elems, src, {1, 0, 2});
    for (auto* e : {a, b})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    a->Cp(1).ChangeCpOldModif(V<T>(1, 1, 0));
    b->Cp(0).ChangeCpOldModif(V<T>(1, 2, 0));
    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    int const n = a->Cp(1).m_pnt;
    EXPECT_EQ(b->Cp(0).m_pnt, n);
    EXPECT_EQ(dst.m_pnts[n].m_pos, V<T>(1, 1, 0));
    EXPECT_EQ(b->Cp(0).m_cp, V<T>(1, 1, 0));
}

TYPED_TEST(RemapTest, RemapUvFast) {
    using T = TypeParam;
    Points<T> src;
    int const r0 = AddUv(src, 0, 1);
    AddUv(src, 1, 2);
    int const p0 = AddUv(src, 1, 3);
    AddUv(src, 2, 4);
    AddUv(src, 2, 5);
    Points<T> dst;
    AddUv(dst, 9, 9);
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    dst.m_uvs.ReAllocMem(20);

    EXPECT_EQ(r.RemapUvFast(Interval{}), Interval{});
    EXPECT_EQ(r.RemapUvFast(Interval{3, 0}), Interval{});
    EXPECT_EQ(dst.m_uvs.Length(), 1);

    EXPECT_EQ(r.RemapUvFast(Interval{r0, 2}), (Interval{1, 2}));
    EXPECT_EQ(Maps(dst, Interval{1, 2}), (std::vector<int>{0, 1}));

    // Union: r's maps 0 and 1, then pr's entries whose maps are not there yet, in order; a map
    // repeated inside pr is taken once.
    Interval const u = r.RemapUvFast(Interval{r0, 2}, Interval{p0, 3});
    EXPECT_EQ(u, (Interval{3, 3}));
    EXPECT_EQ(Maps(dst, u), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dst.m_uvs[5].m_uv.x, T(4));
    // Only pr.
    EXPECT_EQ(Maps(dst, r.RemapUvFast(Interval{}, Interval{p0, 2})), (std::vector<int>{1, 2}));
    // Ranges outside the source list copy nothing.
    int const before = dst.m_uvs.Length();
    EXPECT_EQ(r.RemapUvFast(Interval{4, 3}), Interval{});
    EXPECT_EQ(r.RemapUvFast(Interval{7, 1}, Interval{-3, 2}), Interval{});
    EXPECT_EQ(dst.m_uvs.Length(), before);
}

TYPED_TEST(RemapTest, RemapOldPntFastOutsideMap) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 2);
    Points<T> dst;
    Remap<T> r(dst, &src, e_RemapFast, nullptr);
    EXPECT_EQ(r.RemapOldPntFast(-1, nullptr), -1);
    EXPECT_EQ(r.RemapOldPntFast(2, nullptr), -1);
    EXPECT_EQ(dst.Length(), 0);
    // A point nobody marked is still copied rather than answered with the marker.
    EXPECT_EQ(r.RemapOldPntFast(1, nullptr), 0);
    EXPECT_EQ(r.m_map[1], 0);
}

TYPED_TEST(RemapTest, UvRemapRecordTakenFromSourceElement) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 3);
    Container<Element<T>> source;
    AddElem(source, src, {0, 1, 2});
    RElem<T>* from = AddElem(source, src, {0, 1, 2});
    from->m_maps = {1};
    Container<Element<T>> elems;
    RElem<T>* cloned = AddElem(elems, src, {0, 1, 2});
    RElem<T>* fresh = AddElem(elems, src, {0, 1, 2});
    RElem<T>* outside = AddElem(elems, src, {0, 1, 2});
    cloned->m_elem_i = 1;
    fresh->m_elem_i = -1;
    outside->m_elem_i = 5;
    for (auto* e : {cloned, fresh, outside})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    Points<T> dst;
    {
        Remap<T> r(dst, &src, e_RemapFast, nullptr);
        r.AllocRemapFast(elems, 0, &source, 0, f_RemapNone); // maps 0: no records
    }
    EXPECT_EQ(cloned->m_remap_uv.m_obj, nullptr);
    EXPECT_EQ(from->m_record_asks, -1);

    for (auto* e : {cloned, fresh, outside})
        for (int k = 0; k < 3; ++k) e->Cp(k).m_refresh = 0;
    cloned->m_elem_i = 1;
    outside->m_elem_i = 5;
    fresh->m_elem_i = -1;
    Points<T> dst2;
    Remap<T> r(dst2, &src, e_RemapFast, nullptr);
    r.AllocRemapFast(elems, 0, &source, 3, f_RemapUvMaps);
    EXPECT_EQ(from->m_record_asks, 3);
    ASSERT_NE(cloned->m_remap_uv.m_obj, nullptr);
    EXPECT_EQ(cloned->m_remap_uv.m_obj->m_uv_maps.Length(), 1);
    EXPECT_EQ(fresh->m_remap_uv.m_obj, nullptr);
    EXPECT_EQ(outside->m_remap_uv.m_obj, nullptr);
}

// ---- Legacy remap -------------------------------------------------------------------------

TYPED_TEST(RemapTest, LegacyIndexListCopiesOnce) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 5);
    src.m_pnts[3].m_status = 1;
    src.m_pnts[3].m_host = 42;
    src.m_pnts[3].m_tag = 8;
    src.m_pnts[3].m_uv = Interval{0, 1};
    src.m_pnts[3].m_topo = Interval{2, 3};
    Points<T> dst;
    dst.AddPoint(V<T>(9, 9, 9), 1);
    Remap<T> r(dst, src, e_RemapCopyAll);
    DynamicArray<int> idx = RemapArr({3, 3, -1});
    r.RemapPntLegacy(idx);
    EXPECT_EQ(RemapInts(idx), (std::vector<int>{1, 1, -1}));
    ASSERT_EQ(dst.Length(), 2);
    // The whole record, ranges and tag included.
    Pnt<T> const& c = dst.m_pnts[1];
    EXPECT_EQ(c.m_pos, V<T>(3, 0, 0));
    EXPECT_EQ(c.m_status, 1);
    EXPECT_EQ(c.m_host, 42u);
    EXPECT_EQ(c.m_tag, 8);
    EXPECT_EQ(c.m_uv, (Interval{0, 1}));
    EXPECT_EQ(c.m_topo, (Interval{2, 3}));
    EXPECT_EQ(r.m_map[3], 1);

    // Indexes outside the map become "no point"; a point of a seeded map that was not seeded
    // is copied on first use as well.
    DynamicArray<int> bad = RemapArr({7, -5});
    r.RemapPntLegacy(bad);
    EXPECT_EQ(RemapInts(bad), (std::vector<int>{-1, -1}));
    Points<T> dst2;
    Remap<T> seeded(dst2, src, e_RemapSeeded);
    seeded.m_map[2] = -1;
    DynamicArray<int> idx2 = RemapArr({2, 4, 2});
    seeded.RemapPntLegacy(idx2);
    EXPECT_EQ(RemapInts(idx2), (std::vector<int>{0, 1, 0}));
}

TYPED_TEST(RemapTest, LegacyReferences) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 4);
    Points<T> dst;
    DynamicArray<int> map(4);
    for (int s = 0; s < 4; ++s) map[s] = -1;

    ObjectArray<PntPos<T>> arr;
    for (int k : {2, -1, 2}) {
        PntPos<T>& p = arr.AddEmptyM(3);
        p.AllocCpPnt(V<T>(k, 0, 0), k);
        p.m_refresh = 0;
    }
    dst.RemapP_Leg(arr, map, src);
    EXPECT_EQ(arr[0].m_pnt, 0);
    EXPECT_EQ(arr[2].m_pnt, 0);
    EXPECT_EQ(arr[0].m_refresh, -1);
    EXPECT_EQ(arr[1].m_pnt, -1); // a free reference is left alone
    EXPECT_EQ(arr[1].m_refresh, 0);
    ASSERT_EQ(dst.Length(), 1);

    ObjectGrid<PntPw<T>> g;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 2);
    int const ids[2][2] = {{3, 1}, {2, 3}};
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            g[u][v].AllocCpPnt(V<T>(0, 0, 0), ids[u][v]);
            g[u][v].m_refresh = 2;
        }
    dst.RemapP_Leg(g, map, src);
    // Row by row: 3 and 1 are new copies, 2 has one already.
    EXPECT_EQ(g[0][0].m_pnt, 1);
    EXPECT_EQ(g[0][1].m_pnt, 2);
    EXPECT_EQ(g[1][0].m_pnt, 0);
    EXPECT_EQ(g[1][1].m_pnt, 1);
    EXPECT_EQ(g[1][1].m_refresh, -1);
    EXPECT_EQ(dst.Length(), 3);

    // Through the map object.
    Points<T> dst2;
    Remap<T> r(dst2, src, e_RemapCopyAll);
    PntPos<T> one;
    one.AllocCpPnt(V<T>(1, 0, 0), 1);
    r.RemapP_Leg(one, 1);
    EXPECT_EQ(one.m_pnt, 0);
    EXPECT_EQ(dst2.m_pnts[0].m_pos, V<T>(1, 0, 0));
}

TYPED_TEST(RemapTest, LegacyMarkingAndReservation) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 6);
    src.m_pnts[1].m_uv = Interval{AddUv(src, 0, 0), 1};
    AddUv(src, 1, 0);
    Container<Element<T>> elems;
    RElem<T>* a = AddElem(elems, src, {0, 1, 2});
    AddElem(elems, src, {3, 4, 3});
    RElem<T>* c = AddElem(elems, src, {1, 5, 2});
    a->Cp(2).m_uv = Interval{1, 1};
    c->Cp(0).m_uv = Interval{0, 2};

    {
        Points<T> dst;
        Remap<T> r(dst, &src, e_RemapFast, nullptr);
        DynamicArray<int> copies = RemapArr({1, 3, 0, 1, 1, 2});
        r.AllocRemapMemLeg(elems, RemapArr({2, 0, 9}), &copies);
        EXPECT_EQ(RemapInts(r.m_map), (std::vector<int>{-1, -1, -1, INT_MAX, INT_MAX, -1}));
        // Points: 0 (1), 1 (3), 2 (max(1, 0)), 5 (2).
        EXPECT_EQ(dst.m_pnts.Capacity(), 7);
        // UV: reference ranges 2 + 1, point 1's one entry.
        EXPECT_EQ(dst.m_uvs.Capacity(), 4);
    }
    {
        // All elements without copies, through the constructor.
        Points<T> dst;
        dst.m_pnts.ReAllocMem(2);
        Remap<T> r(dst, src, elems, DynamicArray<int>());
        EXPECT_EQ(r.m_mode, e_RemapFast);
        EXPECT_EQ(r.m_map.Length(), 6);
        for (int s = 0; s < 6; ++s) EXPECT_EQ(r.m_map[s], -1);
        EXPECT_EQ(dst.m_pnts.Capacity(), 8);
        DynamicArray<int> idx = RemapArr({5, 1});
        r.RemapPntLegacy(idx);
        EXPECT_EQ(RemapInts(idx), (std::vector<int>{0, 1}));
    }
}

// Stand-ins for the polygon set, its surfaces and the curve set with the reads the seeding
// makes.
struct TPick {
    int item;
    int ItemI() const { return item; }
    virtual ~TPick() = default;
};
struct TPol {
    std::vector<int> ids;
    int Count() const { return static_cast<int>(ids.size()); }
    int operator[](int j) const { return ids[j]; }
};
struct TSeg {
    std::vector<int> ids;
    int Count() const { return static_cast<int>(ids.size()); }
    int Pnt(int j) const { return ids[j]; }
};
struct TCurve {
    Container<TSeg> segs;
    int SegCount() const { return segs.Length(); }
    Container<TSeg> const& Seg() const { return segs; }
    void AddSeg(std::vector<int> ids) { segs.AddEmptyM(2).ids = std::move(ids); }
};
struct TSurf {
    bool flat = false;
    bool nurbs = false;
    Container<TCurve> loops;
    std::vector<std::vector<int>> grid;
    virtual ~TSurf() = default;
    bool IsFSurf() const { return flat; }
    bool IsNSurf() const { return nurbs; }
    int IhCount() const { return loops.Length(); }
    TCurve const& operator[](int j) const { return *loops[j]; }
};
struct TNSurf : TSurf {
    int CountU() const { return static_cast<int>(grid.size()); }
    int CountV() const { return static_cast<int>(grid[0].size()); }
    int GridPnt(int u, int v) const { return grid[u][v]; }
};

Container<TPick>* RemapPicks(std::vector<int> const& items) {
    auto* c = new Container<TPick>();
    for (int i : items) c->AddEmptyM(2).item = i;
    return c;
}

TYPED_TEST(RemapTest, LegacySeeding) {
    using T = TypeParam;
    Points<T> src;
    RemapFill(src, 10);
    auto unseeded = [](Remap<T> const& r) {
        std::vector<int> v;
        for (int s = 0; s < r.m_map.Length(); ++s)
            if (r.m_map[s] == -1) v.push_back(s);
        return v;
    };
    {
        Container<TPol> pols;
        pols.AddEmptyM(2).ids = {1, 2, 3};
        pols.AddEmptyM(2).ids = {7, 8};
        Points<T> dst;
        Remap<T> r(dst, src, e_RemapSeeded);
        Container<TPick>* picks = RemapPicks({1, 4, -1});
        r.IniPolysLeg(pols, *picks);
        delete picks;
        EXPECT_EQ(unseeded(r), (std::vector<int>{7, 8}));
    }
    {
        Container<TSurf> surfs;
        TSurf& f = surfs.AddEmptyM(4);
        f.flat = true;
        f.loops.AddEmptyM(2).AddSeg({0, 1});
        f.loops[0]->AddSeg({1, 2});
        f.loops.AddEmptyM(2).AddSeg({5, 5});
        auto* n = new TNSurf();
        n->nurbs = true;
        n->grid = {{3, 4}, {6, 9}};
        surfs.m_items = MoveItemToCont(surfs.m_items, surfs.m_count, surfs.m_capacity,
                                       static_cast<TSurf*>(n), 4);
        TSurf& other = surfs.AddEmptyM(4);
        other.grid = {{8}};
        Points<T> dst;
        Remap<T> r(dst, src, e_RemapSeeded);
        Container<TPick>* picks = RemapPicks({0, 1, 2});
        r.template IniNurbsLeg<TSurf, TNSurf>(surfs, *picks);
        delete picks;
        EXPECT_EQ(unseeded(r), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 9}));
    }
    {
        Container<TCurve> curs;
        curs.AddEmptyM(2).AddSeg({4, 5});
        curs[0]->AddSeg({5, 6, 7});
        curs.AddEmptyM(2).AddSeg({1});
        Points<T> dst;
        Remap<T> r(dst, src, e_RemapSeeded);
        Container<TPick>* picks = RemapPicks({0, 3});
        r.IniCursLeg(curs, *picks);
        delete picks;
        EXPECT_EQ(unseeded(r), (std::vector<int>{4, 5, 6, 7}));
    }
}

} // namespace

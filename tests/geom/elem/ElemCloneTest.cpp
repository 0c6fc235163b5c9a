/*
 * Checks, in double and in float, how surface elements copy, mark, detach, transform, weld and
 * merge their control points. A control point reference carries a position, an index into a point
 * store (-1 for none) and a refresh state, and the tests compare these around the calls. Two small
 * element subclasses override virtual functions so that the base class's copying and welding code
 * meets answers a plain surface does not give. The fixture supplies a filled store and a second
 * one, so a clone can be bound to a store other than its source's. In the welding tests one
 * counter numbers new points across several calls, so the order of those calls decides which
 * indexes appear.
 */
#include "geom/elem/Element.h"

#include "LinSurfElem.h"
#include "base/Container.h"
#include "base/ObjectArray.h"
#include "geom/elem/Quad.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/Triangle.h"
#include "geom/knot/PRef.h"
#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Reals = ::testing::Types<double, float>;

// A surface whose point cuts answer: the copy without points is a plain clone (null for an
// empty flag list), the pieces are two clones around a null slot.
template <class T>
class CutElem : public LinSurfElem<T> {
public:
    using LinSurfElem<T>::LinSurfElem;
    // Negative means SketchColor falls back to the stored colour. Any value from 0 up replaces it,
    // which lets a test tell the virtual answer from the field.
    int m_sketch_answer = -1;

    // Only the length of the flag list matters here, not its values: one flag of either value
    // gives a clone, an empty list gives null.
    Element<T>* CloneDelPnt(Points<T> const& store, DynamicArray<bool> const& del) const override {
        return del.Length() > 0 ? this->Clone(store) : nullptr;
    }
    // The caller owns the returned container. The index list is left unnamed because this override
    // neither reads nor fills it.
    Container<Element<T>>* CloneExplPnt(Points<T> const& store, DynamicArray<int>&,
                                        DynamicArray<bool> const& cut) const override {
        if (cut.Length() == 0) return nullptr;
        auto* out = new Container<Element<T>>();
        PushItem(*out, this->Clone(store));
        // The cast gives the null the same pointer type as the clones. The empty slot in the
        // middle forces code that walks the pieces to skip a null and still reach the one behind
        // it.
        PushItem(*out, static_cast<Element<T>*>(nullptr));
        PushItem(*out, this->Clone(store));
        return out;
    }
    int SketchColor() const override {
        return m_sketch_answer >= 0 ? m_sketch_answer : this->m_sketch_col;
    }
};

// One edge of n control points (a curve-like element): edge 0 of loop 0 holds every corner.
template <class T>
class PolyEdgeElem : public LinSurfElem<T> {
public:
    using LinSurfElem<T>::LinSurfElem;
    // The loop and edge parts of the topo are ignored: with a single edge, the point number alone
    // is the index into the control points.
    int CornerI(PntTopo const& t) const { return t.m_pt; }
    PRef<T> const& PC(PntTopo const& t) const override { return this->m_cps[CornerI(t)]; }
    PRef<T>& PM(PntTopo const& t) override { return this->m_cps[CornerI(t)]; }
    int EdgCount(int) const override { return 1; }
    int EdgPntCount(EdgTopo const&) const override { return this->m_cps.Length(); }
    int EdgPntTpCount(EdgTopo const&) const override { return this->m_cps.Length(); }
    // Advances before testing, so a do-while loop starting at point 0 visits each point once. With
    // 4 points it moves to 1, 2 and 3 with true, then wraps to 0 and returns false, leaving the
    // topo ready for another round.
    bool IterEdgPnt(PntTopo& t) const override {
        if (++t.m_pt < this->m_cps.Length()) return true;
        t.m_pt = 0;
        return false;
    }
    // Mirror of IterEdgPnt: stepping back from point 0 wraps to the last point and returns false,
    // so with 4 points 0 becomes 3.
    bool IterEdgPntRev(PntTopo& t) const override {
        if (--t.m_pt >= 0) return true;
        t.m_pt = this->m_cps.Length() - 1;
        return false;
    }
    // Walking the one edge already visits every corner, so the element walk is the edge walk.
    bool IterElemP(PntTopo& t) const override { return IterEdgPnt(t); }
};

// Shared set-up for both scalar types. Point k of the main store lies at (k, 2k, k % 2), so an
// expected position can be worked out from its index.
template <class T>
class ElemCloneTest : public ::testing::Test {
protected:
    Points<T> m_store;
    // Holds a single point, so indexes 1 to 3 of a mixed element name nothing in it. Tests that
    // clone into it compare the index numbers, states and cached positions.
    Points<T> m_other;

    ElemCloneTest() {
        for (int k = 0; k < 8; ++k) m_store.AddPoint(Vec3<T>(T(k), T(2 * k), T(k % 2)), 8);
        m_other.AddPoint(Vec3<T>(T(0), T(0), T(0)), 1);
    }

    // A quad over stored points 1, 2, 3 and a free corner at (9, 8, 7).
    CutElem<T>* MakeMixed() {
        // Index -1 makes the fourth corner free, so it has no stored point and needs its position
        // set by hand. The caller takes ownership of the element.
        auto* e = new CutElem<T>(m_store, {{1, 2, 3, -1}});
        e->m_cps[3].AllocCp(Vec3<T>(T(9), T(8), T(7)));
        // A state and an interval that differ from the other corners' values, so a test can see
        // whether a call overwrote, kept or copied them.
        e->m_cps[1].m_refresh = 3;
        e->m_cps[2].m_uv = Interval{4, 2};
        return e;
    }
    // Gathers the refresh states in corner order, so that one comparison covers the whole element.
    static std::vector<int> States(LinSurfElem<T> const& e) {
        std::vector<int> out;
        for (int k = 0; k < e.m_cps.Length(); ++k) out.push_back(e.m_cps[k].m_refresh);
        return out;
    }
    static std::vector<int> Indexes(LinSurfElem<T> const& e) {
        std::vector<int> out;
        for (int k = 0; k < e.m_cps.Length(); ++k) out.push_back(e.m_cps[k].m_pnt);
        return out;
    }
    // Tolerance for results that pass through trigonometry or division; plain copies are compared
    // exactly instead.
    static T Tol() { return std::is_same_v<T, float> ? T(1e-5) : T(1e-12); }
};

TYPED_TEST_SUITE(ElemCloneTest, Reals);

TYPED_TEST(ElemCloneTest, RefreshStateMarks) {
    std::unique_ptr<CutElem<TypeParam>> e(this->MakeMixed());
    EXPECT_EQ(e->DirtyPnt(), e.get());
    // The 3 on corner 1 is overwritten along with the -1 of corners 0 and 2. The free corner keeps
    // -1, because only corners with a stored point are marked.
    EXPECT_EQ(this->States(*e), (std::vector<int>{0, 0, 0, -1}));
    EXPECT_EQ(e->DirtyPntModif(), e.get());
    // The second mark replaces the 0 left by the first and again passes over the free corner.
    EXPECT_EQ(this->States(*e), (std::vector<int>{2, 2, 2, -1}));
    EXPECT_EQ(this->Indexes(*e), (std::vector<int>{1, 2, 3, -1}));
    // Detaching keeps every cached position.
    std::vector<Vec3<TypeParam>> before;
    // Taken before the detach, since afterwards there is no index left to find the positions by.
    for (int k = 0; k < 4; ++k) before.push_back(e->m_cps[k].CalcCp());
    e->ClearPnt();
    PntTopo t;
    int k = 0;
    do {
        EXPECT_EQ(e->Pnt(t), -1);
        EXPECT_EQ(e->PC(t).m_refresh, -1);
        EXPECT_EQ(e->PC(t).m_uv.start, -1);
        EXPECT_EQ(e->PC(t).m_uv.count, 0);
        // The increment is safe inside the macro because EXPECT_EQ evaluates its arguments once.
        EXPECT_EQ(e->PC(t).CalcCp(), before[k++]);
    } while (e->IterElemP(t));
    // Proves that the loop really reached all four corners; an iterator that stopped early would
    // leave the checks above mostly unrun.
    EXPECT_EQ(k, 4);
}

TYPED_TEST(ElemCloneTest, CloneVariantsLeaveTheSourceAlone) {
    using T = TypeParam;
    std::unique_ptr<CutElem<T>> e(this->MakeMixed());
    std::unique_ptr<Element<T>> d(e->CloneDirtyPnt(this->m_other));
    auto const& dc = static_cast<LinSurfElem<T> const&>(*d);
    EXPECT_EQ(d->m_points, &this->m_other);
    // The copy is marked like DirtyPnt would mark it, while its indexes and interval come over
    // unchanged.
    EXPECT_EQ(this->States(dc), (std::vector<int>{0, 0, 0, -1}));
    EXPECT_EQ(this->Indexes(dc), (std::vector<int>{1, 2, 3, -1}));
    EXPECT_EQ(dc.m_cps[2].m_uv.start, 4);
    // The marks must land on the copy alone: the source still shows the 3 set in MakeMixed.
    EXPECT_EQ(this->States(*e), (std::vector<int>{-1, 3, -1, -1}));

    std::unique_ptr<Element<T>> n(e->CloneNoPnt(this->m_other));
    auto const& nc = static_cast<LinSurfElem<T> const&>(*n);
    EXPECT_EQ(this->States(nc), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(this->Indexes(nc), (std::vector<int>{-1, -1, -1, -1}));
    // Dropping the index does not drop the position, so the detached copy keeps the source's
    // geometry.
    EXPECT_EQ(nc.m_cps[1].m_cp, e->m_cps[1].m_cp);
    EXPECT_EQ(this->Indexes(*e), (std::vector<int>{1, 2, 3, -1}));
}

TYPED_TEST(ElemCloneTest, CutClonesAreMarkedOrPassNull) {
    using T = TypeParam;
    std::unique_ptr<CutElem<T>> e(this->MakeMixed());
    DynamicArray<bool> none;
    DynamicArray<bool> flags;
    // One flag is enough, since CutElem looks only at whether the list is empty.
    flags.Add(true, 4);
    DynamicArray<int> ids;
    // The null from CloneDelPnt has to be handed on before any marking, as there is no element to
    // mark.
    EXPECT_EQ(e->CloneDelPntDirty(this->m_other, none), nullptr);
    std::unique_ptr<Element<T>> d(e->CloneDelPntDirty(this->m_other, flags));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(this->States(static_cast<LinSurfElem<T> const&>(*d)),
              (std::vector<int>{0, 0, 0, -1}));

    EXPECT_EQ(e->CloneExplPntDirty(this->m_other, ids, none), nullptr);
    std::unique_ptr<Container<Element<T>>> pieces(e->CloneExplPntDirty(this->m_other, ids, flags));
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->Length(), 3);
    EXPECT_EQ((*pieces)[1], nullptr);
    // Both real pieces are checked, since a marking loop that ended at the null slot would leave
    // piece 2 at its old states.
    for (int k : {0, 2})
        EXPECT_EQ(this->States(static_cast<LinSurfElem<T> const&>(*(*pieces)[k])),
                  (std::vector<int>{0, 0, 0, -1}));

    // A surface gives no point cuts at all.
    LinSurfElem<T> plain(this->m_store, {{0, 1, 2}});
    EXPECT_EQ(plain.CloneDelPntDirty(this->m_other, flags), nullptr);
    EXPECT_EQ(plain.CloneExplPntDirty(this->m_other, ids, flags), nullptr);
}

TYPED_TEST(ElemCloneTest, HeaderCopy) {
    using T = TypeParam;
    CutElem<T> src(this->m_store, {{0, 1, 2}});
    // Only the address matters: it serves as a recognisable pointer value and is not dereferenced
    // here.
    src.m_host_pol = reinterpret_cast<st_GCorePolygon*>(&src);
    src.m_mat = 5;
    src.m_sketch_col = 3;
    src.m_sketch_answer = 11; // what the virtual SketchColor answers
    src.m_elem_i = 9;
    src.RefreshBox();
    // Set to show that the bubble is not part of the copied header; the target's radius is
    // expected to stay 0.
    src.m_bubble.radius = T(4);

    for (bool withBox : {false, true}) {
        LinSurfElem<T> dst(this->m_other, {{0, 0, 0}});
        dst.m_box.valid = false;
        // Corners that cannot come from the source, whose box runs from (0, 0, 0) to (2, 4, 1). If
        // they survive, the box was not copied.
        dst.m_box.min = dst.m_box.max = Vec3<T>(T(-1), T(-1), T(-1));
        dst.CopyElem(src, withBox);
        EXPECT_EQ(dst.m_host_pol, src.m_host_pol);
        EXPECT_EQ(dst.m_mat, 5);
        // 11 rather than 3 shows that the copy asks the virtual SketchColor of the source instead
        // of reading its field.
        EXPECT_EQ(dst.m_sketch_col, 11);
        EXPECT_EQ(dst.m_elem_i, 9);
        // The target stays bound to its own store even though the rest of the header comes from an
        // element on another one.
        EXPECT_EQ(dst.m_points, &this->m_other);
        EXPECT_EQ(dst.m_bubble.radius, T(0));
        EXPECT_EQ(dst.m_box.valid, withBox);
        EXPECT_EQ(dst.m_box.min, withBox ? src.m_box.min : Vec3<T>(T(-1), T(-1), T(-1)));
        EXPECT_EQ(dst.m_box.max, withBox ? src.m_box.max : Vec3<T>(T(-1), T(-1), T(-1)));
    }
}

TYPED_TEST(ElemCloneTest, AddBox) {
    using T = TypeParam;
    LinSurfElem<T> e(this->m_store, {{0, 1, 2}});
    BBox<T> b;
    b.min = Vec3<T>(T(-5), T(1), T(1));
    b.max = Vec3<T>(T(-4), T(50), T(2));
    b.valid = true;
    // An invalid box takes the other's corners and flag.
    e.m_box.valid = false;
    e.AddBox(b);
    EXPECT_TRUE(e.m_box.valid);
    EXPECT_EQ(e.m_box.min, b.min);
    EXPECT_EQ(e.m_box.max, b.max);
    // A valid one grows.
    e.RefreshBox(); // (0, 0, 0) .. (2, 4, 1)
    e.AddBox(b);
    // Each axis grows by itself. The minimum takes x from the added box and y and z from the old
    // one; the maximum keeps x = 2 and takes y = 50 and z = 2 from the added box.
    EXPECT_EQ(e.m_box.min, Vec3<T>(T(-5), T(0), T(0)));
    EXPECT_EQ(e.m_box.max, Vec3<T>(T(2), T(50), T(2)));
    // Even an invalid other box is copied, flag and all, into an invalid one.
    b.valid = false;
    e.m_box.valid = false;
    e.AddBox(b);
    EXPECT_FALSE(e.m_box.valid);
    EXPECT_EQ(e.m_box.min, b.min);
}

TYPED_TEST(ElemCloneTest, ScaleAndRotate) {
    using T = TypeParam;
    std::unique_ptr<CutElem<T>> e(this->MakeMixed());
    std::vector<Vec3<T>> p0;
    for (int k = 0; k < 4; ++k) p0.push_back(e->m_cps[k].m_cp);
    // Counted from here so that refreshes made during construction do not matter. Both Scale calls
    // below must add one each, including the one with factor 1.
    int const refreshes = e->m_box_refreshes;
    e->Scale(T(1));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(e->m_cps[k].m_cp, p0[k]);
    e->Scale(T(2));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(e->m_cps[k].m_cp, p0[k] * T(2));
    EXPECT_EQ(e->m_box_refreshes, refreshes + 2);
    // Scaling is about the origin, and the free corner sets every maximum: (9, 8, 7) doubled is
    // (18, 16, 14), beyond the doubled stored points, which reach (6, 12, 2).
    EXPECT_EQ(e->m_box.max, Vec3<T>(T(18), T(16), T(14)));
    // The stored points and refresh states are untouched.
    EXPECT_EQ(this->Indexes(*e), (std::vector<int>{1, 2, 3, -1}));
    EXPECT_EQ(this->States(*e), (std::vector<int>{-1, 3, -1, -1}));

    LinSurfElem<T> r(this->m_store, {Vec3<T>(T(1), T(0), T(3)), Vec3<T>(T(0), T(2), T(-1)),
                                     Vec3<T>(T(-1), T(-1), T(0))});
    // Half of acos(-1) is a quarter turn, which maps (x, y) to (-y, x).
    T const quarter = T(std::acos(-1.0) / 2);
    r.RotateAcwXY(quarter);
    // For example (0, 2) goes to (-2, 0) and (-1, -1) to (1, -1). The z values are compared
    // exactly because the turn must not touch them.
    Vec3<T> const want[] = {Vec3<T>(T(0), T(1), T(3)), Vec3<T>(T(-2), T(0), T(-1)),
                            Vec3<T>(T(1), T(-1), T(0))};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r.m_cps[k].m_cp.x, want[k].x, this->Tol() * 10) << k;
        EXPECT_NEAR(r.m_cps[k].m_cp.y, want[k].y, this->Tol() * 10) << k;
        EXPECT_EQ(r.m_cps[k].m_cp.z, want[k].z) << k;
    }
    // The x of the second turned corner, which shows that the box was refreshed after the
    // rotation.
    EXPECT_NEAR(r.m_box.min.x, T(-2), this->Tol() * 10);
    // An independent rotation by an arbitrary angle: lengths in XY and z are kept.
    LinSurfElem<T> s(this->m_store, {Vec3<T>(T(3), T(4), T(5))});
    s.RotateAcwXY(T(0.3));
    T const c = std::cos(T(0.3));
    T const sn = std::sin(T(0.3));
    EXPECT_NEAR(s.m_cps[0].m_cp.x, T(3) * c - T(4) * sn, this->Tol() * 10);
    EXPECT_NEAR(s.m_cps[0].m_cp.y, T(3) * sn + T(4) * c, this->Tol() * 10);
}

TYPED_TEST(ElemCloneTest, EditEdgShrinksAfterEachElementsLastEdit) {
    using T = TypeParam;
    Container<Element<T>> elems;
    // Sized once and never grown, because the elements keep pointers to these entries.
    std::vector<std::vector<int>> logs(7);
    for (int k = 0; k < 7; ++k) {
        auto* e = new LinSurfElem<T>(this->m_store, {{0, 1, 2}});
        e->m_log = &logs[k];
        PushItem(elems, e);
    }
    DynamicArray<RemEdgTopo> edits;
    auto add = [&edits](int elem, int edg) {
        RemEdgTopo r;
        r.m_elem = elem;
        r.m_edg = edg;
        edits.Add(r, 4);
    };
    Element<T>::EditEdg(elems, edits); // an empty list does nothing
    for (auto const& l : logs) EXPECT_TRUE(l.empty());
    add(2, 0);
    add(2, 1);
    add(5, 2);
    add(40, 0); // names no element: skipped
    // The list holds two edits for element 2 in a row, then one for element 5, then one whose
    // index lies past the 7 elements.
    Element<T>::EditEdg(elems, edits);
    for (int k = 0; k < 7; ++k) {
        std::vector<int> want;
        // Both edges are logged before a single -1, the mark of the shrink step, so that step runs
        // once per edited element rather than after each edit. Elements without edits log nothing.
        if (k == 2) want = {0, 1, -1};
        if (k == 5) want = {2, -1};
        EXPECT_EQ(logs[k], want) << k;
    }
}

TYPED_TEST(ElemCloneTest, WeldEdgPairsPointsAlongTheEdges) {
    using T = TypeParam;
    auto make = [this](std::initializer_list<Vec3<T>> pts) {
        auto* e = new PolyEdgeElem<T>(this->m_store, pts);
        return std::unique_ptr<PolyEdgeElem<T>>(e);
    };
    auto a = make({Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(2), T(0), T(0)),
                   Vec3<T>(T(3), T(0), T(0))});
    auto b3 =
        make({Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(1), T(1), T(0)), Vec3<T>(T(3), T(1), T(0))});
    SurfEtp ea;
    ea.m_elem = 0;
    ea.m_orient = e_CwAcw(1);
    // Starts as a copy so that both records name the same loop and edge; only the element and the
    // orientation are changed below.
    SurfEtp eb = ea;
    eb.m_elem = 1;
    NewPntCnt cnt;
    // Different point counts: nothing happens.
    EXPECT_EQ(Element<T>::WeldEdg(cnt, *a, *b3, ea, eb), 0);
    EXPECT_EQ(cnt.m_next, 0);
    EXPECT_EQ(a->m_cps[0].m_pnt, -1);

    // Edges that run against each other: a's point 0 meets b's last point.
    auto b = make({Vec3<T>(T(3), T(2), T(0)), Vec3<T>(T(2), T(2), T(0)), Vec3<T>(T(1), T(2), T(0)),
                   Vec3<T>(T(0), T(2), T(0))});
    eb.m_orient = e_CwAcw(0); // b's own orientation is 1: used against it
    b->m_cps[1].AllocCpPnt(Vec3<T>(T(2), T(2), T(0)), 6); // one stored point on b
    a->m_cps[2].AllocCpPnt(Vec3<T>(T(2), T(0), T(0)), 5); // and a different one on a
    // Point k of a meets point 3 - k of b. Pair 2 and 1 holds two different stored points, 5 and
    // 6, so it is left apart and three of the four pairs are welded.
    EXPECT_EQ(Element<T>::WeldEdg(cnt, *a, *b, ea, eb), 3);
    EXPECT_EQ(cnt.m_next, 3);
    for (int k : {0, 1, 3}) {
        PntPos<T> const& pa = a->m_cps[k];
        PntPos<T> const& pb = b->m_cps[3 - k];
        EXPECT_EQ(pa.m_pnt, pb.m_pnt) << k;
        EXPECT_EQ(pa.m_refresh, pb.m_refresh) << k;
        EXPECT_EQ(pa.m_cp, pb.m_cp) << k;
        EXPECT_EQ(pa.m_cp.y, T(1)) << k; // both met at their midpoint
    }
    // State 3 marks a reference to a newly numbered point. Numbers are handed out along a: points
    // 0, 1 and 3 get 0, 1 and 2, since the skipped pair uses none.
    EXPECT_EQ(a->m_cps[0].m_refresh, 3);
    EXPECT_EQ(a->m_cps[0].m_pnt, 0);
    EXPECT_EQ(a->m_cps[3].m_pnt, 2);
    // The two stored points of the element's own store were not welded.
    EXPECT_EQ(a->m_cps[2].m_pnt, 5);
    EXPECT_EQ(b->m_cps[1].m_pnt, 6);

    // Same direction (both orientations equal to the elements'): point k meets point k; a
    // second weld finds everything joined already.
    auto c = make({Vec3<T>(T(0), T(0), T(4)), Vec3<T>(T(1), T(0), T(4)), Vec3<T>(T(2), T(0), T(4)),
                   Vec3<T>(T(3), T(0), T(4))});
    SurfEtp ec = ea;
    ec.m_elem = 2;
    EXPECT_EQ(Element<T>::WeldEdg(cnt, *a, *c, ea, ec), 3);
    // The free points of c take over the indexes a received in the first weld, so three elements
    // end up sharing them.
    for (int k : {0, 1, 3}) EXPECT_EQ(c->m_cps[k].m_pnt, a->m_cps[k].m_pnt) << k;
    // A point of the element's own store (state -1) is not handed to a free reference.
    EXPECT_EQ(c->m_cps[2].m_pnt, -1);
    EXPECT_EQ(Element<T>::WeldEdg(cnt, *a, *c, ea, ec), 0);
}

// Division of a shared edge: the first element fills the chain and numbers the new points,
// the second arrives from the other side and takes the same numbers.
TYPED_TEST(ElemCloneTest, DividedSharedEdgeGetsTheSameNewPoints) {
    using T = TypeParam;
    // Builds n + 1 evenly spaced references from a to b. The inner ones are free; the two ends are
    // stored points with the given indexes and state 0.
    auto edge = [](Vec3<T> a, Vec3<T> b, int pa, int pb, int n) {
        ObjectArray<PntPos<T>> refs;
        for (int k = 0; k <= n; ++k) {
            PntPos<T>& r = refs.AddEmptyM(n + 1);
            r.AllocCp(a + (b - a) * (T(k) / T(n)));
        }
        refs[0].AllocCpPnt(a, pa);
        refs[0].m_refresh = 0;
        refs[n].AllocCpPnt(b, pb);
        refs[n].m_refresh = 0;
        return refs;
    };
    Vec3<T> const p(T(0), T(0), T(0));
    Vec3<T> const q(T(3), T(6), T(0));
    ObjectArray<PntPos<T>> ra = edge(p, q, 4, 7, 3);
    // The same edge seen by the neighbour: ends and indexes are swapped, so its reference k lies
    // where ra's reference 3 - k does.
    ObjectArray<PntPos<T>> rb = edge(q, p, 7, 4, 3);
    Container<Container<BaseSegment<T>>> chains(3);
    DynamicArray<ShaEtpI> sa, sb;
    ShaEtpI rec;
    rec.m_sha = -1;
    sa.Add(rec, 4); // running edge 0 not shared
    rec.m_sha = 2;
    rec.m_rev = 0;
    sa.Add(rec, 4); // running edge 1 on chain 2, along it
    rec.m_rev = 1;
    sb.Add(rec, 4); // the neighbour's running edge 0, against it
    DynamicArray<unsigned int> da, db;
    // Piece counts by running edge. The 5 belongs to the unshared edge 0 and has no effect; edge 1
    // and the neighbour's edge 0 must both say 3 because they are one edge.
    da.Add(5, 2);
    da.Add(3, 2);
    db.Add(3, 2);
    NewPntCnt cnt;
    CloneDivDirtyPnt_WeldEdge(ra, cnt, chains, sa, da, 0); // not shared: nothing
    EXPECT_EQ(chains[2]->Length(), 0);
    CloneDivDirtyPnt_WeldEdge(ra, cnt, chains, sa, da, 1);
    ASSERT_EQ(chains[2]->Length(), 3);
    // Three pieces have four joints. The ends already own points 4 and 7, so only the two inner
    // joints draw new numbers, 0 and 1.
    EXPECT_EQ(cnt.m_next, 2);
    EXPECT_EQ(ra[1].m_pnt, 0);
    EXPECT_EQ(ra[2].m_pnt, 1);
    for (int k : {1, 2}) EXPECT_EQ(ra[k].m_refresh, 3);
    EXPECT_EQ(ra[0].m_pnt, 4);
    EXPECT_EQ(ra[3].m_pnt, 7);
    // The chain runs in the shared edge's direction and shares its joints.
    BaseSegment<T> const& s0 = *(*chains[2])[0];
    EXPECT_EQ(s0.PC(0).m_pnt, 4);
    EXPECT_EQ(s0.PC(s0.Count() - 1).m_pnt, 0);
    EXPECT_EQ((*chains[2])[2]->PC(1).m_pnt, 7);

    CloneDivDirtyPnt_WeldEdge(rb, cnt, chains, sb, db, 0);
    // The chain is already filled, so the second element reads its joints and draws no numbers.
    // Its references 1 and 2 therefore get 1 and 0, the reverse of ra.
    EXPECT_EQ(cnt.m_next, 2);
    for (int k = 0; k <= 3; ++k) {
        EXPECT_EQ(rb[k].m_pnt, ra[3 - k].m_pnt) << k;
        EXPECT_EQ(rb[k].m_refresh, ra[3 - k].m_refresh) << k;
        EXPECT_NEAR(rb[k].m_cp.y, ra[3 - k].m_cp.y, this->Tol()) << k;
    }
    EXPECT_EQ(chains[2]->Length(), 3);
}

TYPED_TEST(ElemCloneTest, DividedEdgeFilledFromTheReversedSide) {
    using T = TypeParam;
    ObjectArray<PntPos<T>> refs;
    for (int k = 0; k <= 2; ++k) refs.AddEmptyM(3).AllocCp(Vec3<T>(T(k), T(0), T(0)));
    Container<Container<BaseSegment<T>>> chains(1);
    DynamicArray<ShaEtpI> s;
    ShaEtpI rec;
    rec.m_sha = 0;
    // The element runs against the chain, so its reference at x = 2 becomes the chain's first
    // joint.
    rec.m_rev = 1;
    s.Add(rec, 1);
    DynamicArray<unsigned int> zero, two;
    zero.Add(0, 1);
    two.Add(2, 1);
    NewPntCnt cnt;
    CloneDivDirtyPnt_WeldEdge(refs, cnt, chains, s, zero, 0); // 0 pieces: nothing
    EXPECT_EQ(chains[0]->Length(), 0);
    EXPECT_EQ(cnt.m_next, 0);
    CloneDivDirtyPnt_WeldEdge(refs, cnt, chains, s, two, 0);
    ASSERT_EQ(chains[0]->Length(), 2);
    // The chain starts at the element's end.
    Vec3<T> p;
    (*chains[0])[0]->CalcPnt(p, T(0));
    EXPECT_EQ(p.x, T(2));
    (*chains[0])[1]->CalcPnt(p, T(1));
    EXPECT_EQ(p.x, T(0));
    // No reference had a stored point here, so the ends are numbered too: two pieces give three
    // joints and three new points.
    EXPECT_EQ(cnt.m_next, 3);
    EXPECT_EQ(refs[0].m_pnt, (*chains[0])[1]->PC(1).m_pnt);
    EXPECT_EQ(refs[2].m_pnt, (*chains[0])[0]->PC(0).m_pnt);
    // An element with fewer references than the chain's pieces is welded as far as they reach.
    ObjectArray<PntPos<T>> few;
    // Laid out from x = 2 down to x = 1, matching the chain's own direction. With two references
    // against three joints, only the first two joints are taken.
    few.AddEmptyM(2).AllocCp(Vec3<T>(T(2), T(0), T(0)));
    few.AddEmptyM(2).AllocCp(Vec3<T>(T(1), T(0), T(0)));
    rec.m_rev = 0;
    DynamicArray<ShaEtpI> s2;
    s2.Add(rec, 1);
    CloneDivDirtyPnt_WeldEdge(few, cnt, chains, s2, two, 0);
    EXPECT_EQ(few[0].m_pnt, refs[2].m_pnt);
    EXPECT_EQ(few[1].m_pnt, refs[1].m_pnt);
}

TYPED_TEST(ElemCloneTest, CreateQuadTriByCoincidentCorners) {
    using T = TypeParam;
    // One row per corner pattern. Unused entries of the corner list are -1 and are not read for a
    // triangle.
    struct Case {
        int pnt[4];
        int refresh[4];
        int type;       // 0 null, e_ElemTriangle or e_ElemQuad
        int corners[4]; // which of r1 .. r4 the result's corners are, in order
    };
    // Neighbours coincide when they share a stored index and a refresh state, the last and first
    // corner included. The earlier one of the pair is dropped: {1, 2, 2, 4} keeps 0, 2, 3 and {1,
    // 2, 3, 1} keeps 0, 1, 2. Two coinciding pairs leave too few corners and give null. Equal
    // indexes of -1 do not count as coincident.
    Case const cases[] = {
        {{1, 2, 3, 4}, {-1, -1, -1, -1}, e_ElemQuad, {0, 1, 2, 3}},
        {{1, 2, 2, 4}, {-1, -1, -1, -1}, e_ElemTriangle, {0, 2, 3, -1}},
        {{1, 1, 3, 4}, {0, 0, 0, 0}, e_ElemTriangle, {1, 2, 3, -1}},
        {{1, 2, 3, 3}, {3, 3, 3, 3}, e_ElemTriangle, {0, 1, 3, -1}},
        {{1, 2, 3, 1}, {-1, -1, -1, -1}, e_ElemTriangle, {0, 1, 2, -1}},
        {{1, 1, 3, 3}, {-1, -1, -1, -1}, 0, {}},
        {{1, 2, 2, 2}, {-1, -1, -1, -1}, 0, {}},
        {{1, 2, 1, 4}, {-1, -1, -1, -1}, e_ElemQuad, {0, 1, 2, 3}}, // a diagonal
        {{1, 2, 2, 4}, {-1, 0, -1, -1}, e_ElemQuad, {0, 1, 2, 3}},  // states differ
        {{-1, -1, -1, -1}, {-1, -1, -1, -1}, e_ElemQuad, {0, 1, 2, 3}},
    };
    auto* host = reinterpret_cast<st_GCorePolygon*>(this);
    int row = 0;
    for (Case const& c : cases) {
        PntPos<T> r[4];
        for (int k = 0; k < 4; ++k) {
            // The four positions are distinct even where indexes repeat, so comparing positions
            // shows which of two coincident references was kept.
            r[k].AllocCp(Vec3<T>(T(k), T(k * k), T(1)));
            r[k].m_pnt = c.pnt[k];
            r[k].m_refresh = c.refresh[k];
        }
        std::unique_ptr<Element<T>> e(
            Element<T>::CreateQuadTri(this->m_store, host, r[0], r[1], r[2], r[3]));
        if (c.type == 0) {
            EXPECT_EQ(e, nullptr) << row++;
            continue;
        }
        ASSERT_NE(e, nullptr) << row;
        EXPECT_EQ(e->Type(), c.type) << row;
        EXPECT_EQ(e->m_host_pol, host) << row;
        EXPECT_EQ(e->m_points, &this->m_store) << row;
        int const n = c.type == e_ElemQuad ? 4 : 3;
        for (int k = 0; k < n; ++k) {
            PntTopo t;
            e->CalcPT(t, -1, 0, k, 0);
            PntPos<T> const& want = r[c.corners[k]];
            EXPECT_EQ(e->PC(t).CalcCp(), want.m_cp) << row << " corner " << k;
            EXPECT_EQ(e->PC(t).m_pnt, want.m_pnt) << row << " corner " << k;
            EXPECT_EQ(e->PC(t).m_refresh, want.m_refresh) << row << " corner " << k;
        }
        ++row;
    }
}

TYPED_TEST(ElemCloneTest, ElementWithoutPointsIsLeftAlone) {
    using T = TypeParam;
    // Built with a store but no control points, so each call below has to cope with an empty list.
    LinSurfElem<T> e(this->m_store);
    EXPECT_EQ(e.DirtyPnt(), &e);
    EXPECT_EQ(e.DirtyPntModif(), &e);
    e.ClearPnt();
    e.Scale(T(3));
    e.RotateAcwXY(T(1));
    // One refresh each from Scale and RotateAcwXY; marking and detaching do not touch the box.
    // With no points to enclose, the box stays invalid.
    EXPECT_EQ(e.m_box_refreshes, 2);
    EXPECT_FALSE(e.m_box.valid);
}

} // namespace

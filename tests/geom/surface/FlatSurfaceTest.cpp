// The flat trimmed surface as an element: construction, copies, comparison, refresh, the
// element record (round trips, old data versions, damaged records) and the model reader.

#include "FlatSurfaceKit.h"

#include "base/Vec4.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"

#include <limits>

template <class T>
class FlatSurfaceT : public ::testing::Test {};
TYPED_TEST_SUITE(FlatSurfaceT, FlatRealTypes);

// ---- Identity and construction
// -------------------------------------------------------------------

TYPED_TEST(FlatSurfaceT, EmptySurfaceHasNoLoopsAndNoOrientation) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> s(kit.store);
    EXPECT_EQ(s.Type(), e_ElemFlatSurface);
    EXPECT_EQ(static_cast<int>(s.Type()), 5);
    EXPECT_EQ(static_cast<unsigned>(s.Flag()), 32u);
    EXPECT_EQ(static_cast<unsigned>(s.ElemSNapMask()), 8u);
    EXPECT_EQ(s.Orient().m_value, -1);
    EXPECT_FALSE(s.IsOrient());
    EXPECT_EQ(s.IhCount(), 0);
    EXPECT_EQ(s.m_host_pol, nullptr);
    EXPECT_EQ(s.m_mat, -1);
    EXPECT_EQ(s.m_sketch_col, -1);
    EXPECT_EQ(s.m_elem_i, -1);
    EXPECT_EQ(s.m_points, &kit.store);
    s.RefreshBox();
    EXPECT_TRUE(s.m_box.valid);
    EXPECT_GT(s.m_box.min.x, s.m_box.max.x); // the empty extent
}

TYPED_TEST(FlatSurfaceT, CurveConstructorTakesTheOuterLoop) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto* host = reinterpret_cast<st_GCorePolygon*>(0x10);
    NurbsCurve<T>* outer = kit.Poly({0, 1, 2, 3});
    FlatSurface<T> s(kit.store, host, outer, e_CwAcw(0));
    ASSERT_EQ(s.IhCount(), 1);
    EXPECT_EQ(s.m_loops[0], outer); // taken over, not copied
    EXPECT_EQ(s.m_host_pol, host);
    EXPECT_EQ(s.Orient().m_value, 0);
    EXPECT_TRUE(s.IsOrient());
    EXPECT_TRUE(s.m_box.valid);
    EXPECT_EQ(s.m_box.min, Vec3<T>(0, 0, 0));
    EXPECT_EQ(s.m_box.max, Vec3<T>(10, 10, 0));
}

TYPED_TEST(FlatSurfaceT, SegmentListConstructorMakesOneClosedLoopPerList) {
    using T = TypeParam;
    FlatKit<T> kit;
    Container<Container<BaseSegment<T>>> lists;
    Container<BaseSegment<T>>& outer = lists.AddEmptyM(2);
    for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}})
        outer.m_items =
            MoveItemToCont(outer.m_items, outer.m_count, outer.m_capacity,
                           static_cast<BaseSegment<T>*>(new LineSegment<T>(kit.store, a, b)), 4);
    Container<BaseSegment<T>>& hole = lists.AddEmptyM(2);
    BaseSegment<T>* round = kit.PeriodicSeg({12, 15, 14, 13});
    hole.m_items = MoveItemToCont(hole.m_items, hole.m_count, hole.m_capacity, round, 1);

    FlatSurface<T> s(kit.store, nullptr, lists, e_CwAcw(1));
    ASSERT_EQ(s.IhCount(), 2);
    EXPECT_EQ(s.EdgCount(0), 4);
    EXPECT_EQ(s.EdgCount(1), 1);
    EXPECT_TRUE(s.m_loops[0]->m_closed);
    EXPECT_TRUE(s.m_loops[1]->m_closed);
    EXPECT_EQ(s.m_loops[1]->Seg()[0], round); // taken over
    // The lists are left empty.
    EXPECT_EQ(lists[0]->Length(), 0);
    EXPECT_EQ(lists[1]->Length(), 0);
    EXPECT_EQ(s.m_box.max, Vec3<T>(10, 10, 0));
}

TYPED_TEST(FlatSurfaceT, LinearSurfaceConstructorKeepsIslandOrderAndOrientation) {
    using T = TypeParam;
    FlatKit<T> kit;
    // An island with two holes: the outer square, the hole square and the small square.
    Container<BaseCurve<T>> curves;
    for (auto const& ids : {std::vector<int>{0, 1, 2, 3}, {4, 7, 6, 5}, {8, 11, 10, 9}})
        curves.m_items = MoveItemToCont(curves.m_items, curves.m_count, curves.m_capacity,
                                        static_cast<BaseCurve<T>*>(kit.Poly(ids)), 3);
    PolygonIsland<T> island(kit.store, nullptr, curves, e_CwAcw(1));
    island.m_mat = 4;
    island.m_elem_i = 9;
    ASSERT_EQ(island.IhCount(), 3);

    FlatSurface<T> s(kit.store, island);
    ASSERT_EQ(s.IhCount(), 3);
    EXPECT_EQ(s.Orient().m_value, 1);
    EXPECT_EQ(s.m_mat, -1);
    EXPECT_EQ(s.m_elem_i, -1);
    EXPECT_EQ(s.m_host_pol, nullptr);
    std::vector<std::vector<int>> const want = {{0, 1, 2, 3}, {4, 7, 6, 5}, {8, 11, 10, 9}};
    for (int ih = 0; ih < 3; ++ih) {
        ASSERT_EQ(s.EdgCount(ih), 4);
        EXPECT_TRUE(s.m_loops[ih]->m_closed);
        for (int e = 0; e < 4; ++e) {
            // Each edge a straight segment from corner e to corner e + 1, on the stored points.
            PntTopo a;
            a.m_ih = ih;
            a.m_edg = e;
            EXPECT_EQ(s.EdgPntCount(a), 2);
            EXPECT_EQ(s.Pnt(a), want[ih][e]);
            a.m_pt = 1;
            EXPECT_EQ(s.Pnt(a), want[ih][(e + 1) % 4]);
        }
    }
    EXPECT_EQ(s.m_box.min, Vec3<T>(0, 0, 0));
    EXPECT_EQ(s.m_box.max, Vec3<T>(10, 10, 0));

    // A quad becomes one loop of four edges with the quad's corners.
    Quad<T> quad(kit.store, nullptr, Vec4<int>(4, 5, 6, 7));
    FlatSurface<T> q(kit.store, quad);
    ASSERT_EQ(q.IhCount(), 1);
    ASSERT_EQ(q.EdgCount(0), 4);
    PntTopo c;
    for (int e = 0; e < 4; ++e) {
        c.m_edg = e;
        EXPECT_EQ(q.Pnt(c), 4 + e);
    }
    EXPECT_EQ(q.Orient().m_value, quad.Orient().m_value);
}

// ---- Copies and comparison
// -----------------------------------------------------------------------

TYPED_TEST(FlatSurfaceT, CopyFSurAppendsAfterExistingLoops) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto src = kit.SquareWithHole();
    FlatSurface<T> dst(kit.store, nullptr, kit.Poly({8, 9, 10, 11}), e_CwAcw(0));
    dst.CopyFSur(*src);
    ASSERT_EQ(dst.IhCount(), 3);
    EXPECT_EQ(dst.Orient().m_value, 1); // taken over from the source
    EXPECT_TRUE(dst.m_loops[1]->IsEqual(*src->m_loops[0]));
    EXPECT_TRUE(dst.m_loops[2]->IsEqual(*src->m_loops[1]));
    EXPECT_NE(dst.m_loops[1], src->m_loops[0]); // clones
    PntTopo t;
    t.m_ih = 0;
    EXPECT_EQ(dst.Pnt(t), 8); // the loop already there stays first

    // Copying a surface onto itself doubles its loops and ends.
    dst.CopyFSur(dst);
    EXPECT_EQ(dst.IhCount(), 6);
}

TYPED_TEST(FlatSurfaceT, CloneCopiesHeaderBoxAndLoopsOntoTheGivenStore) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatKit<T> other;
    auto src = kit.SquareWithRoundHole();
    src->m_mat = 2;
    src->m_sketch_col = 7;
    src->m_elem_i = 5;
    src->m_host_pol = reinterpret_cast<st_GCorePolygon*>(0x20);
    std::unique_ptr<Element<T>> c(src->Clone(other.store));
    auto* flat = dynamic_cast<FlatSurface<T>*>(c.get());
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->m_points, &other.store);
    ASSERT_EQ(flat->IhCount(), 2);
    for (int ih = 0; ih < 2; ++ih) EXPECT_EQ(flat->m_loops[ih]->m_points, &other.store);
    EXPECT_EQ(flat->m_mat, 2);
    EXPECT_EQ(flat->m_sketch_col, 7);
    EXPECT_EQ(flat->m_elem_i, 5);
    EXPECT_EQ(flat->m_host_pol, src->m_host_pol);
    EXPECT_EQ(flat->Orient().m_value, 1);
    EXPECT_EQ(flat->m_box.min, src->m_box.min);
    EXPECT_EQ(flat->m_box.max, src->m_box.max);
    EXPECT_TRUE(flat->IsEqual(*src));

    // Copy onto an empty surface gives the same.
    FlatSurface<T> d(kit.store);
    d.Copy(*src);
    EXPECT_TRUE(d.IsEqual(*src));
    EXPECT_EQ(d.m_mat, 2);
    EXPECT_EQ(d.m_box.max, src->m_box.max);
    EXPECT_EQ(d.Orient().m_value, 1);
}

TYPED_TEST(FlatSurfaceT, IsEqualIgnoresOrientationSketchColourAndBox) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto a = kit.SquareWithHole();
    auto b = kit.SquareWithHole();
    b->m_orientation = e_CwAcw(0);
    b->m_sketch_col = 3;
    b->m_host_pol = reinterpret_cast<st_GCorePolygon*>(0x30);
    b->m_box.SetEmpty();
    EXPECT_TRUE(a->IsEqual(*b));
    EXPECT_TRUE(b->IsEqual(*a));

    b->m_mat = 1;
    EXPECT_FALSE(a->IsEqual(*b));
    b->m_mat = a->m_mat;

    auto noHole = kit.Square();
    EXPECT_FALSE(a->IsEqual(*noHole));
    EXPECT_FALSE(noHole->IsEqual(*a));

    // A moved control point of the hole makes the loops differ.
    PntTopo t;
    t.m_ih = 1;
    t.m_edg = 2;
    t.m_pt = 1;
    b->PM(t).MoveCp(Vec3<T>(0, T(0.5), 0));
    EXPECT_FALSE(a->IsEqual(*b));

    // Another kind of element is never equal.
    FlatKit<T> k2;
    NurbsCurve<T>* c = k2.Poly({0, 1, 2, 3});
    std::unique_ptr<NurbsCurve<T>> own(c);
    EXPECT_FALSE(a->IsEqual(*c));
}

// ---- Refresh
// -------------------------------------------------------------------------------------

TYPED_TEST(FlatSurfaceT, RefreshBoxIsTheUnionOfTheLoopBoxes) {
    using T = TypeParam;
    FlatKit<T> kit;
    // A hole that reaches outside the outer loop's box widens the box.
    FlatSurface<T> s(kit.store, nullptr, kit.Poly({4, 5, 6, 7}), e_CwAcw(1));
    EXPECT_EQ(s.m_box.min, Vec3<T>(3, 3, 0));
    EXPECT_EQ(s.m_box.max, Vec3<T>(7, 7, 0));
    s.AddLoop(kit.Poly({8, 9, 10, 11}), 1);
    s.RefreshBox();
    EXPECT_TRUE(s.m_box.valid);
    EXPECT_EQ(s.m_box.min, Vec3<T>(1, 1, 0));
    EXPECT_EQ(s.m_box.max, Vec3<T>(7, 7, 0));
    // RefreshBoxRecur recomputes the loops' own boxes first.
    s.m_loops[1]->m_box.SetEmpty();
    s.RefreshBox();
    EXPECT_EQ(s.m_box.min, Vec3<T>(3, 3, 0));
    s.RefreshBoxRecur();
    EXPECT_EQ(s.m_box.min, Vec3<T>(1, 1, 0));
}

TYPED_TEST(FlatSurfaceT, RefreshNoPntNumbersFreePointsOncePerJoint) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    // Every control point detached: the loops' joints are two references each.
    s->ClearPnt();
    NewPntCnt cnt(100);
    s->RefreshNoPnt(cnt);
    // Four new points per loop, each joint's two references numbered alike.
    EXPECT_EQ(cnt.m_next, 108);
    for (int ih = 0; ih < 2; ++ih) {
        for (int e = 0; e < 4; ++e) {
            PntTopo end;
            end.m_ih = ih;
            end.m_edg = e;
            end.m_pt = 1;
            PntTopo next;
            next.m_ih = ih;
            next.m_edg = (e + 1) % 4;
            EXPECT_GE(s->Pnt(end), 100);
            EXPECT_EQ(s->Pnt(end), s->Pnt(next));
        }
    }
}

TYPED_TEST(FlatSurfaceT, NormalizeKnotRescalesEverySegmentOrOne) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> s(kit.store, nullptr, kit.PeriodicLoop({0, 1, 2, 3}), e_CwAcw(1));
    s.AddLoop(kit.PeriodicLoop({12, 15, 14, 13}), 1);
    for (int ih = 0; ih < 2; ++ih) {
        BKnot<T>* k = s.m_loops[ih]->SegM()[0]->KnotM();
        ASSERT_NE(k, nullptr);
        for (int j = 0; j < k->Count(); ++j) (*k)[j] = (*k)[j] * T(4) + T(1);
        ASSERT_FALSE(s.m_loops[ih]->Seg()[0]->IsNormalizedKnot());
    }
    EdgTopo e;
    e.m_ih = 1;
    s.NormalizeKnot(e);
    EXPECT_FALSE(s.m_loops[0]->Seg()[0]->IsNormalizedKnot());
    EXPECT_TRUE(s.m_loops[1]->Seg()[0]->IsNormalizedKnot());
    s.NormalizeKnot();
    EXPECT_TRUE(s.m_loops[0]->Seg()[0]->IsNormalizedKnot());
}

// ---- Record
// --------------------------------------------------------------------------------------

namespace {

constexpr double c_ver_now = 2020.0;
constexpr double c_ver_old = 2018.494; // sketch colour, but no orientation yet

} // namespace

TYPED_TEST(FlatSurfaceT, RecordRoundTripGivesAnEqualSurface) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto src = kit.SquareWithRoundHole();
    src->m_mat = 3;
    src->m_sketch_col = 6;
    // A hole with an arc edge too.
    NurbsCurve<T>* mixed = new NurbsCurve<T>(kit.store);
    mixed->MoveSegBB(new LineSegment<T>(kit.store, 8, 9), 2);
    mixed->MoveSegBB(kit.Arc(9, 10, 8), 2);
    mixed->RefreshClosed();
    src->AddLoop(mixed, 1);
    src->RefreshBox();
    src->m_orientation = e_CwAcw(0);

    bool ok = false;
    FlatBytes const bytes = FlatExportBytes(*src, &ok);
    ASSERT_TRUE(ok);
    // Header, orientation and loop count lead; the first loop's type code is 1.
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(FlatGetInt(bytes, 0), 3);
    EXPECT_EQ(FlatGetInt(bytes, 4), 6);
    EXPECT_EQ(FlatGetInt(bytes, 8), 0);
    EXPECT_EQ(FlatGetInt(bytes, 12), 3);
    EXPECT_EQ(FlatGetInt(bytes, 16), 1);

    FlatSurface<T> back(kit.store);
    unsigned long long used = 0;
    ASSERT_TRUE(FlatImportBytes(back, bytes, c_ver_now, &used));
    EXPECT_EQ(used, bytes.size());
    EXPECT_TRUE(back.IsEqual(*src));
    EXPECT_EQ(back.Orient().m_value, 0);
    EXPECT_EQ(back.m_sketch_col, 6);
    ASSERT_EQ(back.IhCount(), 3);
    for (int ih = 0; ih < 3; ++ih) {
        EXPECT_EQ(back.EdgCount(ih), src->EdgCount(ih));
        EXPECT_EQ(back.m_loops[ih]->m_points, &kit.store);
        EXPECT_TRUE(back.m_loops[ih]->m_closed);
    }
    EXPECT_TRUE(back.m_box.valid);
    EXPECT_EQ(back.m_box.min, src->m_box.min);
    EXPECT_EQ(back.m_box.max, src->m_box.max);
    // The same bytes again.
    EXPECT_EQ(FlatExportBytes(back), bytes);
}

TYPED_TEST(FlatSurfaceT, OldRecordHasNoOrientation) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto src = kit.SquareWithHole();
    FlatBytes bytes = FlatExportBytes(*src);
    // The same record as data of version 2018.494: without the orientation field.
    bytes.erase(bytes.begin() + 8, bytes.begin() + 12);
    FlatSurface<T> back(kit.store);
    unsigned long long used = 0;
    ASSERT_TRUE(FlatImportBytes(back, bytes, c_ver_old, &used));
    EXPECT_EQ(used, bytes.size());
    EXPECT_FALSE(back.IsOrient());
    EXPECT_EQ(back.Orient().m_value, -1);
    EXPECT_TRUE(back.IsEqual(*src));

    // From version 2018.4947 on the field is read.
    FlatBytes const full = FlatExportBytes(*src);
    FlatSurface<T> now(kit.store);
    ASSERT_TRUE(FlatImportBytes(now, full, FlatSurface<T>::c_ver_orient));
    EXPECT_EQ(now.Orient().m_value, 1);
}

TYPED_TEST(FlatSurfaceT, RecordWithoutLoops) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> empty(kit.store);
    empty.m_orientation = e_CwAcw(1);
    FlatBytes const bytes = FlatExportBytes(empty);
    ASSERT_EQ(bytes.size(), 16u); // header, orientation, 0
    EXPECT_EQ(FlatGetInt(bytes, 8), 1);
    EXPECT_EQ(FlatGetInt(bytes, 12), 0);
    FlatSurface<T> back(kit.store);
    ASSERT_TRUE(FlatImportBytes(back, bytes, c_ver_now));
    EXPECT_EQ(back.IhCount(), 0);
    EXPECT_EQ(back.Orient().m_value, 1);
    EXPECT_TRUE(back.m_box.valid);
    EXPECT_GT(back.m_box.min.x, back.m_box.max.x);

    // A negative count reads no loops either.
    FlatBytes neg = bytes;
    FlatPutInt(neg, 12, -5);
    FlatSurface<T> n(kit.store);
    ASSERT_TRUE(FlatImportBytes(n, neg, c_ver_now));
    EXPECT_EQ(n.IhCount(), 0);
}

TYPED_TEST(FlatSurfaceT, DamagedRecordsFailCleanly) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto src = kit.SquareWithRoundHole();
    FlatBytes const bytes = FlatExportBytes(*src);

    // Every shortened record fails.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        FlatBytes cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        FlatSurface<T> back(kit.store);
        EXPECT_FALSE(FlatImportBytes(back, cut, c_ver_now)) << "length " << n;
    }

    // A loop type code other than 1 fails: the curve code of another kind, 0, -1 and 5.
    for (int code : {2, 0, -1, 5, 7}) {
        FlatBytes bad = bytes;
        FlatPutInt(bad, 16, code);
        FlatSurface<T> back(kit.store);
        EXPECT_FALSE(FlatImportBytes(back, bad, c_ver_now)) << "code " << code;
        EXPECT_EQ(back.IhCount(), 0);
    }

    // The second loop's type code damaged: the first loop read stays for the caller to discard.
    {
        FlatSurface<T> one(kit.store, nullptr, kit.Poly({0, 1, 2, 3}), e_CwAcw(1));
        FlatBytes const b1 = FlatExportBytes(one);
        FlatBytes bad = bytes;
        FlatPutInt(bad, b1.size(), 3);
        FlatSurface<T> back(kit.store);
        EXPECT_FALSE(FlatImportBytes(back, bad, c_ver_now));
        EXPECT_EQ(back.IhCount(), 1);
    }

    // Loop counts the record cannot hold are refused before anything is reserved for them.
    for (int count : {3, 1000, 1 << 20, std::numeric_limits<int>::max()}) {
        FlatBytes bad = bytes;
        FlatPutInt(bad, 12, count);
        FlatSurface<T> back(kit.store);
        EXPECT_FALSE(FlatImportBytes(back, bad, c_ver_now)) << "count " << count;
        EXPECT_LE(back.m_loops.Capacity(), 3);
    }

    // A damaged segment count inside a loop fails too.
    {
        FlatBytes bad = bytes;
        FlatPutInt(bad, 28, std::numeric_limits<int>::max()); // first loop's segment count
        FlatSurface<T> back(kit.store);
        EXPECT_FALSE(FlatImportBytes(back, bad, c_ver_now));
    }
}

// A loop is a closed chain of at least one segment. A loop curve with no segments is refused
// by the reader, wherever it stands, and a surface holding one in memory is not valid (the
// validity walk used to look up edge 0 of it).
TYPED_TEST(FlatSurfaceT, LoopsWithoutSegments) {
    using T = TypeParam;
    FlatKit<T> kit;
    FlatSurface<T> const outerEmpty(kit.store, nullptr, new NurbsCurve<T>(kit.store), e_CwAcw(1));
    auto holeEmpty = kit.Square();
    holeEmpty->AddLoop(new NurbsCurve<T>(kit.store), 2);
    for (FlatSurface<T> const* s :
         {&outerEmpty, static_cast<FlatSurface<T> const*>(holeEmpty.get())}) {
        SCOPED_TRACE(s->IhCount());
        EXPECT_FALSE(s->IsValid());
        FlatBytes const bytes = FlatExportBytes(*s);
        FlatSurface<T> back(kit.store);
        EXPECT_FALSE(FlatImportBytes(back, bytes, c_ver_now));
        // Only the loops before the empty one stay for the caller to discard.
        EXPECT_EQ(back.IhCount(), s->IhCount() - 1);
    }
    // The square alone is valid and reads.
    auto const square = kit.Square();
    EXPECT_TRUE(square->IsValid());
    FlatSurface<T> back(kit.store);
    EXPECT_TRUE(FlatImportBytes(back, FlatExportBytes(*square), c_ver_now));
    EXPECT_TRUE(back.IsValid());

    // Inside a model record: the reader of the model refuses it too, and keeps no element.
    ASSERT_TRUE(RegisterFlatSurfaceElem());
    Nurbs<T> model;
    model.m_elems.m_items =
        MoveItemToCont(model.m_elems.m_items, model.m_elems.m_count, model.m_elems.m_capacity,
                       outerEmpty.Clone(model.m_points), 1);
    MemBlock stream(16);
    MemBlockW w(stream);
    ASSERT_TRUE(model.Export(w));
    Nurbs<T> read;
    MemBlockR r(stream);
    EXPECT_FALSE(read.Import(r, Nurbs<T>::c_data_ver));
    EXPECT_EQ(read.m_elems.Length(), 0);
}

TYPED_TEST(FlatSurfaceT, ExportFailsOnAnEmptyLoopSlot) {
    using T = TypeParam;
    FlatKit<T> kit;
    auto s = kit.SquareWithHole();
    BaseCurve<T>* hole = s->m_loops[1];
    s->m_loops.m_items[1] = nullptr;
    std::unique_ptr<BaseCurve<T>> own(hole);
    bool ok = true;
    FlatExportBytes(*s, &ok);
    EXPECT_FALSE(ok);
}

// ---- The model reader
// ----------------------------------------------------------------------------

TYPED_TEST(FlatSurfaceT, ModelRecordHoldsFlatSurfaces) {
    using T = TypeParam;
    ASSERT_TRUE(RegisterFlatSurfaceElem());
    ASSERT_TRUE(RegisterFlatSurfaceElem()); // again: the slot holds this factory already
    ASSERT_TRUE(RegisterNurbsCurveElem());

    Nurbs<T> model;
    FlatKit<T> kit;
    for (int i = 0; i < kit.store.Length(); ++i) model.m_points.AddPoint(kit.store.m_pnts[i], 32);
    {
        std::unique_ptr<Element<T>> made(Nurbs<T>::CreateElem(5, model.m_points));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Type(), e_ElemFlatSurface);
        EXPECT_EQ(made->IhCount(), 0);
        EXPECT_EQ(made->m_points, &model.m_points);
    }
    auto add = [&model](Element<T>* e) {
        model.m_elems.m_items = MoveItemToCont(model.m_elems.m_items, model.m_elems.m_count,
                                               model.m_elems.m_capacity, e, 4);
    };
    auto a = kit.SquareWithRoundHole();
    auto b = kit.Square();
    add(a->Clone(model.m_points));
    add(b->Clone(model.m_points));

    MemBlock stream(16);
    MemBlockW w(stream);
    ASSERT_TRUE(model.Export(w));
    Nurbs<T> back;
    MemBlockR r(stream);
    ASSERT_TRUE(back.Import(r, Nurbs<T>::c_data_ver));
    ASSERT_EQ(back.m_elems.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        ASSERT_NE(back.m_elems[k], nullptr);
        EXPECT_EQ(back.m_elems[k]->Type(), e_ElemFlatSurface);
        EXPECT_EQ(back.m_elems[k]->m_points, &back.m_points);
        EXPECT_TRUE(back.m_elems[k]->IsEqual(*model.m_elems[k])) << k;
    }
    EXPECT_EQ(back.m_elems[0]->Orient().m_value, 1);

    // A surface without loops is no valid surface (the operations read its first loop): a model
    // holding one is refused.
    add(new FlatSurface<T>(model.m_points));
    MemBlock s2(16);
    MemBlockW w2(s2);
    ASSERT_TRUE(model.Export(w2));
    MemBlockR r2(s2);
    Nurbs<T> refused;
    EXPECT_FALSE(refused.Import(r2, Nurbs<T>::c_data_ver));
}

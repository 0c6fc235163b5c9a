/*
 * Checks the triangle element against a small point store, in double and in float: construction,
 * corner walks, records, geometry, cloning, remapping and edge division. Most tests fill a store
 * with the same five points, build triangles from store indices and compare exact indices, with a
 * tolerance only where arithmetic rounds. A corner carries both a store index and its own cached
 * position, and many cases make the two disagree to show which one a method reads. The division
 * tests share a counter for new point numbers and, for an edge with two owners, a chain that the
 * first triangle fills and the second reuses.
 */
#include "LoopElem.h"

#include "ElemTestMakers.h"
#include "base/MemBlock.h"
#include "base/PlanarPolygon.h"
#include "geom/elem/Remap.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/TriQuadPntFnc.h"
#include "geom/elem/Triangle.h"
#include "geom/knot/NewPntCnt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

// The fixture holds nothing, so each test builds its own store and no state passes from one test
// to the next.
template <class T>
class TriangleTest : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(TriangleTest, Reals);

template <class T>
T TriangleTol() {
    // Single precision keeps about seven digits, so with coordinates up to about ten an error near
    // 1e-6 is ordinary rounding. Checks on longer calculations multiply this value by 10.
    return std::is_same_v<T, float> ? T(1e-5) : T(1e-12);
}

// Compares each coordinate by itself, so a failure names the axis and the allowed region is a box,
// not a sphere.
template <class T>
void TriangleExpectNear(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A store holding the points (0,0,0), (4,0,0), (0,3,0), (5,5,5), (1,1,0).
template <class T>
void TriangleFill(Points<T>& s) {
    // The position in this list is the store index the tests use, so a new point belongs at the
    // end. Index 5 is the first one the store does not hold, and several tests rely on that.
    for (Vec3<T> p : {V<T>(0, 0, 0), V<T>(4, 0, 0), V<T>(0, 3, 0), V<T>(5, 5, 5), V<T>(1, 1, 0)})
        s.AddPoint(p, 5);
}

// T cannot be deduced from the two int arguments, so callers have to write TrianglePt<T>(...).
template <class T>
PntTopo TrianglePt(int edg, int pt) {
    PntTopo t;
    t.m_edg = edg;
    t.m_pt = pt;
    return t;
}

// The stored point index of each corner.
template <class T>
std::vector<int> TriangleIds(Triangle<T> const& t) {
    // A corner with no stored point shows up as -1.
    return {t.m_corners[0].m_pnt, t.m_corners[1].m_pnt, t.m_corners[2].m_pnt};
}

// ---- Construction and identity --------------------------------------------------------------

TYPED_TEST(TriangleTest, ConstructionForms) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> empty(s);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(empty.m_corners[k].m_pnt, -1);
        EXPECT_EQ(empty.m_corners[k].m_refresh, -1);
        EXPECT_EQ(empty.m_corners[k].m_uv, Interval{});
    }
    EXPECT_EQ(empty.m_host_pol, nullptr);
    EXPECT_EQ(empty.m_mat, -1);
    EXPECT_EQ(empty.m_elem_i, -1);
    EXPECT_EQ(empty.m_corners.Length(), 3);

    // A made-up address that stands for a host polygon. It may be copied and compared but never
    // dereferenced.
    auto* host = reinterpret_cast<st_GCorePolygon*>(0x40);
    Triangle<T> face(s, host, Vec3<int>(1, 2, 0));
    EXPECT_EQ(face.m_host_pol, host);
    EXPECT_EQ(TriangleIds(face), (std::vector<int>{1, 2, 0}));
    // Corner 0 names store point 1, so its cached position is that point's (4,0,0), taken over at
    // construction.
    EXPECT_EQ(face.m_corners[0].m_cp, V<T>(4, 0, 0));
    EXPECT_TRUE(face.m_box.valid);
    EXPECT_EQ(face.m_box.min, V<T>(0, 0, 0));
    EXPECT_EQ(face.m_box.max, V<T>(4, 3, 0));
    EXPECT_EQ(static_cast<int>(face.m_bubble.axis), 6);
    // An index the store does not hold leaves the corner free.
    Triangle<T> bad(s, nullptr, Vec3<int>(0, 9, -3));
    EXPECT_EQ(TriangleIds(bad), (std::vector<int>{0, -1, -1}));

    PntPos<T> a, b, c;
    // AllocCpPnt gives a corner a position and an index, AllocCp a position alone, which is why b
    // appears as -1 below. Corner c names point 2 but is placed at (0,1,0), while the store has
    // (0,3,0) there. The box maximum of (1,1,0) therefore shows that the box is built from the
    // corners' own positions.
    a.AllocCpPnt(V<T>(0, 0, 0), 0);
    a.m_refresh = 0;
    a.m_uv = Interval{2, 1};
    b.AllocCp(V<T>(1, 0, 0));
    c.AllocCpPnt(V<T>(0, 1, 0), 2);
    Triangle<T> refs(s, host, a, b, c);
    EXPECT_EQ(refs.m_corners[0].m_refresh, 0);
    EXPECT_EQ(refs.m_corners[0].m_uv, (Interval{2, 1}));
    EXPECT_EQ(TriangleIds(refs), (std::vector<int>{0, -1, 2}));
    EXPECT_EQ(refs.m_box.max, V<T>(1, 1, 0));

    // This constructor takes the host, material, sketch colour and element index from another
    // element, here one of a different type, and only the corners from a, b and c.
    LoopElem<T> header(s);
    header.m_host_pol = host;
    header.m_mat = 4;
    header.m_sketch_col = 6;
    header.m_elem_i = 11;
    Triangle<T> h(s, header, a, b, c);
    EXPECT_EQ(h.m_host_pol, host);
    EXPECT_EQ(h.m_mat, 4);
    EXPECT_EQ(h.m_sketch_col, 6);
    EXPECT_EQ(h.m_elem_i, 11);

    EXPECT_EQ(face.Type(), e_ElemTriangle);
    EXPECT_EQ(static_cast<unsigned>(face.Flag()), 4u);
    EXPECT_EQ(static_cast<unsigned>(face.ElemSNapMask()), 256u);
    EXPECT_EQ(face.Orient(), e_CwAcw(e_CwAcw::c_cw));
    EXPECT_TRUE(face.IsOrient());
    EXPECT_TRUE(face.IsLinear());
    EXPECT_EQ(face.IhCount(), 1);
    // There is one loop, yet the edge count is 3 even for loop index 5.
    EXPECT_EQ(face.EdgCount(5), 3);
    EXPECT_EQ(face.CalcPRefCount(), 3);
}

// ---- Topology -----------------------------------------------------------------------------

TYPED_TEST(TriangleTest, CornerNamingAndWalks) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> t(s, nullptr, Vec3<int>(0, 1, 2));
    // Point 1 of an edge is the corner after it, modulo 3: the end of edge 2 is corner 0. The next
    // line shows that a point number of 7 also means the end, so edge 1 gives corner 2.
    EXPECT_EQ(t.Pnt(TrianglePt<T>(2, 1)), 0);
    EXPECT_EQ(t.Pnt(TrianglePt<T>(1, 7)), 2);
    EXPECT_EQ(&t.PC(TrianglePt<T>(0, 1)), &t.m_corners[1]);
    EXPECT_EQ(t.CalcEdgIsoT(TrianglePt<T>(0, 0)), T(0));
    // Whatever is not point 0 counts as the end of the edge, -1 included.
    for (int p : {1, 2, -1}) EXPECT_EQ(t.CalcEdgIsoT(TrianglePt<T>(0, p)), T(1));

    // (edge, point) sequences of each walk from its start, with the step results.
    auto walk = [](auto step, PntTopo t0) {
        // The step changes t0 in place and returns false when it wraps, having already moved the
        // record. The loop leaves that last position out, so it is pushed separately. In the
        // expected lists the final pair is thus the wrapped record, not one more visit.
        std::vector<std::pair<int, int>> seq{{t0.m_edg, t0.m_pt}};
        while (step(t0)) seq.push_back({t0.m_edg, t0.m_pt});
        seq.push_back({t0.m_edg, t0.m_pt}); // where the wrap left the record
        return seq;
    };
    using S = std::vector<std::pair<int, int>>;
    // This walk stops at the start of each edge, so it meets each corner once.
    EXPECT_EQ(walk([&](PntTopo& x) { return t.IterElemP(x); }, TrianglePt<T>(0, 0)),
              (S{{0, 0}, {1, 0}, {2, 0}, {0, 0}}));
    // This one visits both ends of each edge, so each corner comes twice: {0,1} and {1,0} are both
    // corner 1.
    EXPECT_EQ(walk([&](PntTopo& x) { return t.IterElemEdgPnt(x); }, TrianglePt<T>(0, 0)),
              (S{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 0}}));
    EXPECT_EQ(walk([&](PntTopo& x) { return t.IterElemEdgPntRev(x); }, TrianglePt<T>(2, 1)),
              (S{{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}, {2, 1}}));
    // The edge walks stay on their edge and wrap between its two points.
    EXPECT_EQ(walk([&](PntTopo& x) { return t.IterEdgPnt(x); }, TrianglePt<T>(1, 0)),
              (S{{1, 0}, {1, 1}, {1, 0}}));
    EXPECT_EQ(walk([&](PntTopo& x) { return t.IterEdgPntRev(x); }, TrianglePt<T>(1, 1)),
              (S{{1, 1}, {1, 0}, {1, 1}}));
    // Stepping back from the first position returns false but leaves the record on the last one,
    // {2,1}, ready for another backward walk. The forward step from {2,1} mirrors this.
    PntTopo x = TrianglePt<T>(0, 0);
    EXPECT_FALSE(t.IterElemEdgPntRev(x));
    EXPECT_EQ(x.m_edg, 2);
    EXPECT_EQ(x.m_pt, 1);
    x = TrianglePt<T>(2, 1);
    EXPECT_FALSE(t.IterElemEdgPnt(x));
    EXPECT_EQ(x.m_edg, 0);
    EXPECT_EQ(x.m_pt, 0);
    EdgTopo e;
    std::vector<int> fwd{e.m_edg};
    while (t.IterElemEdgFwd(e)) fwd.push_back(e.m_edg);
    EXPECT_EQ(fwd, (std::vector<int>{0, 1, 2}));
    // The forward loop has already moved e past its last edge, so the backward walk needs its
    // start set again.
    e.m_edg = 2;
    std::vector<int> rev{e.m_edg};
    while (t.IterElemEdgRev(e)) rev.push_back(e.m_edg);
    EXPECT_EQ(rev, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(e.m_edg, 2);
}

// FlipNorm swaps corners 1 and 2 and keeps corner 0, so a second flip restores the order. ShiftEdg
// moves each corner up one place and brings the last to the front: {0,1,2} becomes {2,0,1}, then
// {1,2,0}, then {0,1,2}. An argument of 5 shifts by one place just as 0 does, or three calls would
// not close the cycle.
TYPED_TEST(TriangleTest, FlipAndShift) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> t(s, nullptr, Vec3<int>(0, 1, 2));
    Vec3<T> n0;
    ASSERT_TRUE(t.CalcSurfNorm(n0));
    // The normal follows the right-hand rule over the corner order: (4,0,0) x (0,3,0) points along
    // +z.
    EXPECT_EQ(n0, V<T>(0, 0, 1));
    t.FlipNorm();
    EXPECT_EQ(TriangleIds(t), (std::vector<int>{0, 2, 1}));
    Vec3<T> n1;
    ASSERT_TRUE(t.CalcSurfNorm(n1));
    EXPECT_EQ(n1, V<T>(0, 0, -1));
    t.FlipNorm();
    EXPECT_EQ(TriangleIds(t), (std::vector<int>{0, 1, 2}));
    t.ShiftEdg(0);
    EXPECT_EQ(TriangleIds(t), (std::vector<int>{2, 0, 1}));
    t.ShiftEdg(5);
    t.ShiftEdg(0);
    EXPECT_EQ(TriangleIds(t), (std::vector<int>{0, 1, 2}));
}

TYPED_TEST(TriangleTest, NormalAndDirectionFailures) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    s.AddPoint(V<T>(8, 0, 0), 1);     // 5: collinear with 0 and 1
    s.AddPoint(V<T>(4, 0.001, 0), 1); // 6: leg angle below 0.001 rad from 0 to 1
    // A value no normal can have, so the check after the three failures proves that the output was
    // left untouched.
    Vec3<T> n = V<T>(7, 7, 7);
    EXPECT_FALSE(Triangle<T>(s, nullptr, Vec3<int>(0, 1, 5)).CalcSurfNorm(n));
    // The legs from corner 0 differ by about 0.001 / 4 = 0.00025 radian. They are not parallel,
    // but too close for a normal.
    EXPECT_FALSE(Triangle<T>(s, nullptr, Vec3<int>(0, 1, 6)).CalcSurfNorm(n));
    EXPECT_FALSE(Triangle<T>(s, nullptr, Vec3<int>(0, 0, 2)).CalcSurfNorm(n));
    EXPECT_EQ(n, V<T>(7, 7, 7)); // not written
    BRay<T> r;
    EXPECT_FALSE(Triangle<T>(s, nullptr, Vec3<int>(0, 0, 2)).CalcSurfRayI(r));
    ASSERT_TRUE(Triangle<T>(s, nullptr, Vec3<int>(1, 2, 0)).CalcSurfRayI(r));
    // The ray starts at corner 0, here store point 1, and runs towards corner 1: (-4,3,0) / 5 =
    // (-0.8,0.6,0).
    EXPECT_EQ(r.origin, V<T>(4, 0, 0));
    TriangleExpectNear(r.direction, V<T>(-0.8, 0.6, 0), TriangleTol<T>());
}

// ---- Degenerate edges, validity and equality ----------------------------------------------

TYPED_TEST(TriangleTest, DegenerateEdges) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    // Corners 0 and 1 both name point 1, so edge 0 has no extent, while edges 1 and 2 join points
    // 1 and 2.
    Triangle<T> t(s, nullptr, Vec3<int>(1, 1, 2));
    DynamicArray<bool> flags;
    EXPECT_TRUE(t.CalcElemEdgErr(flags));
    ASSERT_EQ(flags.Length(), 3);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_FALSE(flags[2]);
    EXPECT_TRUE(t.IsEdgNone(EdgTopo{-1, 0, 0}));
    EXPECT_FALSE(t.IsValid());

    // The same index in different refresh states is not the same point.
    t.m_corners[1].m_refresh = 0;
    DynamicArray<bool> none;
    EXPECT_FALSE(t.CalcElemEdgErr(none));
    // With nothing to flag, the array is not filled, so a caller has to accept an empty one as "no
    // degenerate edge".
    EXPECT_EQ(none.Length(), 0);
    EXPECT_TRUE(t.IsValid());

    // A short array is completed before a flag is set.
    t.m_corners[1].m_refresh = -1;
    // Now all three corners name point 1 and each edge is degenerate. Corner 2 still caches
    // (0,3,0), so it is the index that decides, not the position.
    t.m_corners[2].m_pnt = 1;
    DynamicArray<bool> one;
    one.Add(false, 1);
    EXPECT_TRUE(t.CalcElemEdgErr(one));
    ASSERT_EQ(one.Length(), 3);
    EXPECT_TRUE(one[0]);
    EXPECT_TRUE(one[1]);
    EXPECT_TRUE(one[2]);

    // A corner naming a point the store does not hold is not valid.
    Triangle<T> far(s, nullptr, Vec3<int>(0, 1, 2));
    // With five points stored, 5 is the first index out of range.
    far.m_corners[2].m_pnt = 5;
    EXPECT_FALSE(far.IsValid());
}

TYPED_TEST(TriangleTest, Equality) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> t(s, nullptr, Vec3<int>(0, 1, 2));
    EXPECT_TRUE(t.IsEqual(t));
    // Clone hands back an element the caller owns.
    std::unique_ptr<Element<T>> c(t.Clone(s));
    EXPECT_TRUE(t.IsEqual(*c));
    c->m_mat = 3;
    EXPECT_FALSE(t.IsEqual(*c));
    Triangle<T> shifted(s, nullptr, Vec3<int>(1, 2, 0));
    // The same triangle started from another corner is not equal: corners are compared place by
    // place, not as a cycle.
    EXPECT_FALSE(t.IsEqual(shifted));
    LoopElem<T> other(s, {{0, 1, 2}});
    // Matches the triangle's default material, so that this field is not what makes the two
    // differ.
    other.m_mat = -1;
    EXPECT_FALSE(t.IsEqual(other));
    Triangle<T> freeCorner(s, nullptr, Vec3<int>(0, 1, 2));
    // A corner without a stored point equals nothing, so such a triangle is not even equal to
    // itself.
    freeCorner.m_corners[1].m_pnt = -1;
    EXPECT_FALSE(freeCorner.IsEqual(freeCorner));
}

// ---- Records ------------------------------------------------------------------------------

// The bytes of a stream, and a stream of the first n of them.
std::vector<unsigned char> TriangleBytes(MemBlock const& block) {
    std::vector<unsigned char> b(block.DataSize());
    MemBlockR r(block);
    // An empty vector may return a null data pointer, so the read is skipped for an empty stream.
    if (!b.empty()) r.ReadNextRaw(b.data(), b.size());
    return b;
}
void TrianglePut(MemBlock& block, void const* data, std::size_t n) {
    MemBlockW w(block);
    if (n > 0) {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(w.WriteNextRaw(data, n));
    }
}

TYPED_TEST(TriangleTest, RecordRoundTrip) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> t(s, nullptr, Vec3<int>(3, 1, 4));
    t.m_mat = 2;
    t.m_sketch_col = 9;
    t.m_corners[1].m_uv = Interval{5, 2};
    // Neither the refresh state nor the cached position is part of the record. After the import
    // the state is -1 again and the position is the store's (1,1,0), not (9,9,9).
    t.m_corners[2].m_refresh = 0;
    t.m_corners[2].m_cp = V<T>(9, 9, 9); // a cached position the store does not have
    MemBlock block;
    {
        // The writer's scope closes before the block is read back.
        MemBlockW w(block);
        ASSERT_TRUE(t.Export(w));
    }
    std::vector<unsigned char> const b = TriangleBytes(block);
    // Header (2 int32) and three corners of three int32: no reals.
    int const want[11] = {2, 9, 3, -1, 0, 1, 5, 2, 4, -1, 0};
    // The record is material 2 and colour 9, then for each corner its index and the two numbers of
    // its uv interval: 3,-1,0, then 1,5,2, then 4,-1,0. The pair -1,0 is an empty interval. Eleven
    // ints make 44 bytes, and an added or reordered field breaks this comparison.
    ASSERT_EQ(b.size(), sizeof(want));
    EXPECT_EQ(std::memcmp(b.data(), want, sizeof(want)), 0);

    MemBlockR r(block);
    Triangle<T> back(s);
    ASSERT_TRUE(back.Import(r, 2020));
    EXPECT_EQ(back.m_mat, 2);
    EXPECT_EQ(back.m_sketch_col, 9);
    EXPECT_EQ(TriangleIds(back), (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(back.m_corners[1].m_uv, (Interval{5, 2}));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(back.m_corners[k].m_refresh, -1);
        EXPECT_EQ(back.m_corners[k].m_cp, s.m_pnts[back.m_corners[k].m_pnt].m_pos);
    }
    EXPECT_EQ(back.m_box.max, V<T>(5, 5, 5));

    // Every cut fails; a cut after corner 1 keeps the two corners read.
    for (std::size_t cut = 0; cut < b.size(); ++cut) {
        MemBlock part;
        TrianglePut(part, b.data(), cut);
        MemBlockR pr(part);
        Triangle<T> p(s);
        EXPECT_FALSE(p.Import(pr, 2020)) << cut;
        // 32 bytes hold the 8-byte header and two corners of 12 bytes each. A failed import thus
        // leaves a partly filled triangle, and callers must not use it as if nothing had been
        // read.
        if (cut == 4 * (2 + 6)) {
            EXPECT_EQ(TriangleIds(p), (std::vector<int>{3, 1, -1}));
        }
    }
    // Read as an older record (no sketch colour) the colour lands in corner 0's index, which
    // the store does not hold: refused.
    MemBlockR old(block);
    Triangle<T> o(s);
    // Without the colour field each later value is read one place early: corner 0 gets index 9,
    // and the store has five points. The colour keeps its default of -1.
    EXPECT_FALSE(o.Import(old, 2018.0));
    EXPECT_EQ(o.m_sketch_col, -1);
}

TYPED_TEST(TriangleTest, ImportRefusesIndexOutsideStore) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    // The first index past the end, a negative one that is not the free marker -1, and a very
    // large one.
    for (int bad : {5, -2, 1 << 30}) {
        MemBlock block;
        // Material and colour come first, then three ints per corner, so the tested index is that
        // of corner 1.
        int const vals[11] = {0, -1, 0, -1, 0, bad, -1, 0, 2, -1, 0};
        TrianglePut(block, vals, sizeof(vals));
        MemBlockR r(block);
        Triangle<T> t(s);
        EXPECT_FALSE(t.Import(r, 2020)) << bad;
    }
    MemBlock block;
    int const vals[11] = {0, -1, 0, -1, 0, -1, -1, 0, 2, -1, 0};
    TrianglePut(block, vals, sizeof(vals));
    MemBlockR r(block);
    Triangle<T> t(s);
    // An index of -1 is accepted: it means a corner without a stored point, not a bad reference.
    EXPECT_TRUE(t.Import(r, 2020));
    EXPECT_EQ(TriangleIds(t), (std::vector<int>{0, -1, 2}));
}

// ---- Geometry -----------------------------------------------------------------------------

TYPED_TEST(TriangleTest, EdgeGeometry) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> t(s, nullptr, Vec3<int>(0, 1, 2));
    // Edge 1 runs from (4,0,0) to (0,3,0), a 3-4-5 triangle, so its length is exact in both
    // precisions.
    EXPECT_EQ(t.CalcEdgLength(EdgTopo{-1, 0, 1}), T(5));
    EXPECT_EQ(t.CalcEdgLengthRaw(EdgTopo{-1, 0, 1}), T(5));
    Vec3<T> m;
    t.CalcMid(m);
    // The middle is the mean of the three corners: (4 + 0 + 0) / 3 and (0 + 0 + 3) / 3.
    TriangleExpectNear(m, V<T>(4.0 / 3, 1, 0), TriangleTol<T>());
    Vec3<T> p;
    t.CalcIsoPnt(p, TrianglePt<T>(2, 1));
    EXPECT_EQ(p, V<T>(0, 0, 0));
    Range<T> rg = t.CalcEdgRangeT(EdgTopo{});
    EXPECT_EQ(rg.min, T(0));
    EXPECT_EQ(rg.max, T(1));

    BRay<T> r;
    ASSERT_TRUE(t.CalcEdgIsoTan(r, TrianglePt<T>(1, 1)));
    // Asked at the end of edge 1, the ray starts at corner 2 but still points in the direction of
    // travel, away from corner 1.
    EXPECT_EQ(r.origin, V<T>(0, 3, 0));
    TriangleExpectNear(r.direction, V<T>(-0.8, 0.6, 0), TriangleTol<T>());
    t.CalcEdgTan(r, EdgTopo{-1, 0, 2}, e_TanStart);
    EXPECT_EQ(r.origin, V<T>(0, 3, 0));
    TriangleExpectNear(r.direction, V<T>(0, -1, 0), TriangleTol<T>());

    std::unique_ptr<BaseSegment<T>> seg(t.CalcEtpSeg(EdgTopo{-1, 0, 1}));
    ASSERT_NE(seg, nullptr);
    Vec3<T> a, b;
    seg->CalcPnt(a, seg->StartT());
    seg->CalcPnt(b, seg->EndT());
    EXPECT_EQ(a, V<T>(4, 0, 0));
    EXPECT_EQ(b, V<T>(0, 3, 0));
    EXPECT_EQ(seg->Pnt(0), 1);
    SurfEtp se;
    se.m_edg = 1;
    // Orientation 0 follows the edge from corner 1 to corner 2. Both -1 and 1 reverse it, so the
    // segment starts at (0,3,0).
    for (int o : {-1, 0, 1}) {
        se.m_orient = e_CwAcw(o);
        std::unique_ptr<BaseSegment<T>> ss(t.CalcSEtpSeg(se));
        ss->CalcPnt(a, ss->StartT());
        EXPECT_EQ(a, o == 0 ? V<T>(4, 0, 0) : V<T>(0, 3, 0)) << o;
    }
}

TYPED_TEST(TriangleTest, InsideTest2d) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    // This triangle has no corners set: the test works on the passed array alone.
    Triangle<T> t(s);
    // A clockwise triangle in the plane.
    DynamicArray<Vec2<T>> c;
    c.Add(Vec2<T>(T(0), T(0)), 3);
    c.Add(Vec2<T>(T(0), T(4)), 3);
    c.Add(Vec2<T>(T(4), T(0)), 3);
    T const tol = T(0.01);
    EXPECT_TRUE(t.IsPntInSurface(c, Vec2<T>(T(1), T(1)), tol));
    // The point is inside, but only 0.005 from the bottom edge, with a tolerance of 0.01. A point
    // that close to an edge does not count as inside, so the tolerance shrinks the area.
    EXPECT_FALSE(t.IsPntInSurface(c, Vec2<T>(T(1), T(0.005)), tol)); // on an edge within tol
    EXPECT_FALSE(t.IsPntInSurface(c, Vec2<T>(T(3), T(3)), tol));
    EXPECT_FALSE(t.IsPntInSurface(c, Vec2<T>(T(0), T(0)), tol));
    DynamicArray<Vec2<T>> shortArr;
    // An array with fewer than three corners gives false.
    EXPECT_FALSE(t.IsPntInSurface(shortArr, Vec2<T>(T(1), T(1)), tol));
}

TYPED_TEST(TriangleTest, RayHits) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    // Seen from above (+z looking down) the order 0, 2, 1 runs clockwise.
    Triangle<T> t(s, nullptr, Vec3<int>(0, 2, 1));
    BRay<T> down(V<T>(1, 1, 10), V<T>(0, 0, -1));
    SurFoot<T, Vec3<T>> f;
    // A marker value, to show below that a hit does not write the surface parameters.
    f.m_u = T(7);
    ASSERT_TRUE(t.IterateRay(f, down, T(0.01)));
    TriangleExpectNear(f.m_pnt, V<T>(1, 1, 0), TriangleTol<T>() * 10);
    EXPECT_NEAR(f.m_dist, T(10), TriangleTol<T>() * 10);
    EXPECT_EQ(f.m_u, T(7)); // surface parameters are left alone

    // Near edge 2 (corner 1 to corner 0, on the x axis): the edge's nearest point.
    BRay<T> nearEdge(V<T>(2, -0.005, 10), V<T>(0, 0, -1));
    // The ray passes 0.005 outside the face, within the tolerance of 0.01. The check on the next
    // line allows only 1e-4, so it can tell the foot on the edge, (2,0,0), from the point where
    // the ray meets the plane, (2,-0.005,0).
    ASSERT_TRUE(t.IterateRay(f, nearEdge, T(0.01)));
    TriangleExpectNear(f.m_pnt, V<T>(2, 0, 0), T(1e-4));

    // Outside, beyond tol.
    BRay<T> miss(V<T>(3, 3, 10), V<T>(0, 0, -1));
    EXPECT_FALSE(t.IterateRay(f, miss, T(0.01)));
    // Far from the bubble.
    BRay<T> far(V<T>(100, 100, 10), V<T>(0, 0, -1));
    EXPECT_FALSE(t.IterateRay(f, far, T(0.01)));

    // Seen from the other side the interior is not hit (only the edges are).
    BRay<T> up(V<T>(1, 1, -10), V<T>(0, 0, 1));
    EXPECT_FALSE(t.IterateRay(f, up, T(0.01)));
    BRay<T> upEdge(V<T>(2, 0.005, -10), V<T>(0, 0, 1));
    EXPECT_TRUE(t.IterateRay(f, upEdge, T(0.01)));

    // Corners 0 and 1 at one position: no projection frame, no hit.
    Triangle<T> d(s, nullptr, Vec3<int>(0, 0, 1));
    // The wide tolerance of 10 rules out distance as the cause of the failure.
    EXPECT_FALSE(d.IterateRay(f, down, T(10)));
}

TYPED_TEST(TriangleTest, UvInterpolation) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    auto addUv = [&s](int map, double u, double v) {
        PntUv<T> e;
        e.m_map = map;
        e.m_uv = Vec2<T>(T(u), T(v));
        // Add returns the index of the new entry, which the callers use as the start of an
        // interval of length 1.
        return s.m_uvs.Add(e, 8);
    };
    s.m_pnts[0].m_uv = Interval{addUv(1, 0, 0), 1};
    s.m_pnts[1].m_uv = Interval{addUv(1, 1, 0), 1};
    s.m_pnts[2].m_uv = Interval{addUv(1, 0, 1), 1};
    Triangle<T> t(s, nullptr, Vec3<int>(0, 1, 2));
    // Corner 2's own entry wins over its point's.
    t.m_corners[2].m_uv = Interval{addUv(1, 0, 2), 1};
    PntUv<T> u = t.CalcInterpPntUv(V<T>(4, 0, 0), 1);
    EXPECT_EQ(u.m_map, 1);
    EXPECT_NEAR(u.m_uv.x, T(1), TriangleTol<T>());
    EXPECT_NEAR(u.m_uv.y, T(0), TriangleTol<T>());
    u = t.CalcInterpPntUv(V<T>(0, 3, 0), 1);
    // The point's own entry would give v = 1; the 2 comes from the corner.
    EXPECT_NEAR(u.m_uv.y, T(2), TriangleTol<T>());
    // Interior and outside against the barycentric weights computed independently.
    for (Vec3<T> p : {V<T>(1, 1, 0), V<T>(2, 0.5, 0), V<T>(-1, 5, 0)}) {
        // With the right angle at the origin and legs of 4 and 3, the weights of corners 1 and 2
        // are x / 4 and y / 3. For (1,1,0) this gives u = 0.25 and v = 2 * 1/3. For (-1,5,0) it
        // gives u = -0.25 and v = 10/3, so values outside the triangle are extrapolated, not
        // clamped.
        T const w1 = p.x / T(4);
        T const w2 = p.y / T(3);
        u = t.CalcInterpPntUv(p, 1);
        EXPECT_NEAR(u.m_uv.x, w1, TriangleTol<T>() * 10);
        EXPECT_NEAR(u.m_uv.y, T(2) * w2, TriangleTol<T>() * 10);
    }
    // A map one corner lacks.
    s.m_pnts[1].m_uv = Interval{addUv(2, 1, 1), 1};
    // If a corner has no entry for the requested map, the result has map -1, so callers must look
    // at m_map before they use the coordinates.
    EXPECT_EQ(t.CalcInterpPntUv(V<T>(1, 1, 0), 1).m_map, -1);

    // The remap record answers the same, for the maps of corner 0.
    std::unique_ptr<ElemRemapUv<T>> rec(t.CalcElemRemapUv(7));
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->m_uv_maps.Length(), 1);
    EXPECT_EQ(rec->m_uv_maps[0], 1u);
    // Gives point 1 its first entry back, number 1 in the list. The record was made while that
    // point lacked map 1, so equal answers here need it to look entries up when asked.
    s.m_pnts[1].m_uv = Interval{1, 1};
    PntUv<T> const a = rec->CalcPntUv(V<T>(1, 1, 0), 1);
    PntUv<T> const b = t.CalcInterpPntUv(V<T>(1, 1, 0), 1);
    EXPECT_EQ(a.m_map, b.m_map);
    EXPECT_EQ(a.m_uv, b.m_uv);
}

// ---- Cloning, new points and remapping ----------------------------------------------------

TYPED_TEST(TriangleTest, ClonesAndNewPoints) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> t(s, nullptr, Vec3<int>(0, 1, 2));
    t.m_elem_i = 4;
    t.m_mat = 1;
    DynamicArray<bool> flags;
    std::unique_ptr<Element<T>> c(t.CloneDelEdg(s, flags, nullptr));
    // An empty flag array means that no edge is to be deleted, and the result is a plain copy.
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(t.IsEqual(*c));
    EXPECT_EQ(c->m_elem_i, 4);
    // Two flags are enough for three edges. The second marks edge 1, and a triangle that loses an
    // edge yields no element.
    flags.Add(false, 3);
    flags.Add(true, 3);
    EXPECT_EQ(t.CloneDelEdg(s, flags, nullptr), nullptr);

    // The frame carries (x, y, z) to (10 - y, x, z), so corner 1 goes from (4,0,0) to (10,4,0).
    CSys<T> cs(V<T>(0, 1, 0), V<T>(-1, 0, 0), V<T>(0, 0, 1), V<T>(10, 0, 0));
    std::unique_ptr<Element<T>> keep(t.CloneCsToWorld(s, cs, e_ClonePKeep));
    auto const& k = static_cast<Triangle<T> const&>(*keep);
    // Keeping the points keeps the indices, although the cached positions have now left the stored
    // ones. With e_ClonePFree the indices are dropped to -1.
    EXPECT_EQ(TriangleIds(k), (std::vector<int>{0, 1, 2}));
    TriangleExpectNear(k.m_corners[1].m_cp, V<T>(10, 4, 0), TriangleTol<T>());
    EXPECT_EQ(k.m_mat, 1);
    EXPECT_EQ(k.m_elem_i, 4);
    EXPECT_EQ(k.m_points, &s);
    TriangleExpectNear(k.m_box.max, V<T>(10, 4, 0), TriangleTol<T>());
    std::unique_ptr<Element<T>> fr(t.CloneCsToWorld(s, cs, e_ClonePFree));
    EXPECT_EQ(TriangleIds(static_cast<Triangle<T> const&>(*fr)), (std::vector<int>{-1, -1, -1}));

    Triangle<T> n(s);
    n.m_corners[0].AllocCpPnt(V<T>(0, 0, 0), 0);
    n.m_corners[1].AllocCp(V<T>(1, 2, 3));
    n.m_corners[2].AllocCp(V<T>(4, 5, 6));
    Triangle<T> n2(s);
    // Copied before the first refresh gives n its indices, so that both forms start from the same
    // two free corners.
    n2.Copy(n);
    NewPntCnt cnt;
    cnt.m_next = 7;
    // This form only hands out numbers: 7 and 8 from the counter, with refresh state 3 for points
    // still to be stored. The form that takes the store, used on n2, adds the points at once and
    // gets 5 and 6.
    n.RefreshNoPnt(cnt);
    EXPECT_EQ(TriangleIds(n), (std::vector<int>{0, 7, 8}));
    EXPECT_EQ(n.m_corners[0].m_refresh, -1);
    EXPECT_EQ(n.m_corners[1].m_refresh, 3);
    EXPECT_EQ(cnt.m_next, 9);
    n2.RefreshNoPnt(s);
    EXPECT_EQ(TriangleIds(n2), (std::vector<int>{0, 5, 6}));
    EXPECT_EQ(s.m_pnts[6].m_pos, V<T>(4, 5, 6));
}

TYPED_TEST(TriangleTest, RemapsIntoAnotherStore) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Container<Element<T>> elems;
    auto push = [&elems](Element<T>* e) {
        // The call returns the item array to use from then on, so the result has to be stored
        // back.
        elems.m_items = MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity, e, 2);
    };
    push(new Triangle<T>(s, nullptr, Vec3<int>(0, 1, 2)));
    push(new Triangle<T>(s, nullptr, Vec3<int>(2, 1, 3)));
    // Legacy: every point of both triangles is copied once on first use.
    Points<T> dst;
    Remap<T> leg(dst, s, elems, DynamicArray<int>());
    for (int j = 0; j < 2; ++j) elems[j]->RemapPntLegacy(leg);
    // The two triangles use points 0 to 3 of the five. Point 4 is not used and is not copied.
    EXPECT_EQ(dst.Length(), 4);
    // References to the elements in the container, so they also show the indices after the second
    // remap.
    auto const& a = static_cast<Triangle<T> const&>(*elems[0]);
    auto const& b = static_cast<Triangle<T> const&>(*elems[1]);
    EXPECT_EQ(TriangleIds(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TriangleIds(b), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(dst.m_pnts[3].m_pos, V<T>(5, 5, 5));

    // Fast: the shared edge stays shared.
    for (int j = 0; j < 2; ++j) elems[j]->DirtyPnt();
    Points<T> dst2;
    // The triangles name points of dst since the first pass, so dst is the source here, not s.
    Remap<T> fast(dst2, &dst, e_RemapFast, nullptr);
    fast.AllocRemapFast(elems, 0, nullptr, 0, f_RemapNone);
    EXPECT_EQ(dst2.Length(), 4);
    // The triangles (0,1,2) and (2,1,3) share points 1 and 2 in opposite directions, hence the
    // crossed corner numbers in these two checks.
    EXPECT_EQ(a.m_corners[1].m_pnt, b.m_corners[1].m_pnt);
    EXPECT_EQ(a.m_corners[2].m_pnt, b.m_corners[0].m_pnt);
    EXPECT_EQ(b.m_elem_i, 1);
}

// ---- Edge division ------------------------------------------------------------------------

struct DivCase {
    // Pieces asked for on each edge; 1 leaves the edge whole.
    std::vector<unsigned> counts;
    int triangles;
    int quads;
    int islands;
    int shared; // corner every piece holds (-1: none required)
};

// One divided edge gives a fan of n triangles around the opposite corner, so dividing edge 0 makes
// all of them hold corner 2. Two edges divided equally beside a whole one give a strip of one
// triangle and n - 1 quads: {1,3,3} makes 1 and 2. The other cases listed give a single polygon
// island: unequal counts, three divided edges, a count of 0, and no division at all.
TYPED_TEST(TriangleTest, EdgeDivisionCases) {
    using T = TypeParam;
    std::vector<DivCase> const cases = {
        {{3, 1, 1}, 3, 0, 0, 2},
        {{1, 4, 1}, 4, 0, 0, 0},
        {{1, 1, 2}, 2, 0, 0, 1},
        {{2, 2, 1}, 1, 1, 0, -1},
        {{1, 3, 3}, 1, 2, 0, -1},
        {{3, 1, 3}, 1, 2, 0, -1},
        // No fan or strip: one polygon island.
        {{2, 2, 2}, 0, 0, 1, -1},
        {{2, 3, 1}, 0, 0, 1, -1},
        {{3, 0, 1}, 0, 0, 1, -1},
        {{1, 1, 1}, 0, 0, 1, -1},
    };
    for (DivCase const& dc : cases) {
        SCOPED_TRACE(::testing::Message() << dc.counts[0] << dc.counts[1] << dc.counts[2]);
        Points<T> s;
        TriangleFill(s);
        auto* host = reinterpret_cast<st_GCorePolygon*>(0x80);
        Triangle<T> t(s, host, Vec3<int>(0, 1, 2));
        t.m_elem_i = 6;
        NewPntCnt cnt;
        // Starts far above the store's indices 0 to 4, so the loop below can tell a new point from
        // an old one by its number alone.
        cnt.m_next = 100;
        Container<Container<BaseSegment<T>>> chains;
        DynamicArray<ShaEtpI> sha;
        DynamicArray<unsigned int> divs;
        for (unsigned c : dc.counts) divs.Add(c, 3);
        std::unique_ptr<Container<Element<T>>> out(t.CloneDivDirtyPnt(s, cnt, chains, sha, divs));
        ASSERT_NE(out, nullptr);
        // Whether p is one of the division points i / n along a divided edge.
        auto onDivision = [&](Vec3<T> const& p) {
            for (int e = 0; e < 3; ++e) {
                unsigned const n = dc.counts[e];
                Vec3<T> const a = s.m_pnts[e].m_pos;
                Vec3<T> const b = s.m_pnts[(e + 1) % 3].m_pos;
                // Starting at 1 and stopping before n leaves out the corners. For counts of 0 and
                // 1 the body does not run, so there is no division by zero.
                for (unsigned i = 1; i < n; ++i)
                    if ((a + (b - a) * (T(i) / T(n)) - p).Length() <= T(1e-5)) return true;
            }
            return false;
        };
        int tri = 0;
        int quad = 0;
        int isl = 0;
        int loose = 0;
        // Neighbouring pieces repeat a division point, and the set counts its number once.
        std::set<int> fresh;
        for (int j = 0; j < out->Length(); ++j) {
            Element<T> const& e = *(*out)[j];
            EXPECT_EQ(e.m_elem_i, 6);
            EXPECT_EQ(e.m_host_pol, host);
            tri += e.Type() == e_ElemTriangle;
            quad += e.Type() == e_ElemQuad;
            isl += e.Type() == e_ElemPolIsland;
            bool holdsShared = dc.shared < 0;
            PntTopo p;
            // IterElemP returns false once it has wrapped to the start, so running the body before
            // the step visits each corner exactly once.
            do {
                PRef<T> const& r = e.PC(p);
                if (r.m_pnt < 0) {
                    // Only the polygon island leaves its division points (off any shared edge)
                    // without a stored point, for RefreshNoPnt to number later; the fan and
                    // the strip number every division point at once.
                    EXPECT_EQ(e.Type(), e_ElemPolIsland);
                    EXPECT_EQ(r.m_pnt, -1);
                    EXPECT_EQ(r.m_refresh, -1);
                    EXPECT_EQ(r.m_uv, Interval{});
                    EXPECT_TRUE(onDivision(r.CalcCp()));
                    ++loose;
                } else if (r.m_pnt < 100) {
                    // Corner copies are dirty old points at their corners' positions.
                    EXPECT_EQ(r.m_refresh, 0);
                    EXPECT_EQ(r.CalcCp(), s.m_pnts[r.m_pnt].m_pos);
                    holdsShared = holdsShared || r.m_pnt == dc.shared;
                } else {
                    // A numbered division point: a new point still to be added to the store.
                    EXPECT_EQ(r.m_refresh, 3);
                    EXPECT_EQ(r.m_uv, Interval{});
                    EXPECT_TRUE(onDivision(r.CalcCp()));
                    fresh.insert(r.m_pnt);
                }
            } while (e.IterElemP(p));
            EXPECT_TRUE(holdsShared);
            if (e.Type() != e_ElemPolIsland) {
                Vec3<T> n;
                ASSERT_TRUE(static_cast<Surface<T> const&>(e).CalcSurfNorm(n));
                EXPECT_GT(n.z, T(0)); // every piece keeps the winding
            }
        }
        EXPECT_EQ(tri, dc.triangles);
        EXPECT_EQ(quad, dc.quads);
        EXPECT_EQ(isl, dc.islands);
        int interior = 0;
        // An edge in c pieces has c - 1 inner points. The test for c > 1 also keeps an unsigned
        // count of 0 from wrapping round.
        for (unsigned c : dc.counts) interior += c > 1 ? static_cast<int>(c) - 1 : 0;
        if (dc.islands > 0) {
            // No shared edges here: the island numbers nothing, and each division point is
            // one position of its loop.
            EXPECT_EQ(loose, interior);
            EXPECT_TRUE(fresh.empty());
            EXPECT_EQ(cnt.m_next, 100);
        } else {
            // Each new point was numbered once and every number is used.
            EXPECT_EQ(loose, 0);
            EXPECT_EQ(static_cast<int>(fresh.size()), interior);
            // With the size check above, this shows that no number was skipped and none was used
            // for two points.
            EXPECT_EQ(cnt.m_next, 100 + interior);
        }
    }
}

// Division points of the fan lie on the divided edge at equal steps.
TYPED_TEST(TriangleTest, FanPointsOnEdge) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> t(s, nullptr, Vec3<int>(0, 1, 2));
    NewPntCnt cnt;
    Container<Container<BaseSegment<T>>> chains;
    DynamicArray<ShaEtpI> sha;
    DynamicArray<unsigned int> divs;
    for (unsigned c : {4u, 1u, 1u}) divs.Add(c, 3);
    std::unique_ptr<Container<Element<T>>> out(t.CloneDivDirtyPnt(s, cnt, chains, sha, divs));
    ASSERT_EQ(out->Length(), 4);
    for (int i = 0; i < 4; ++i) {
        auto const& p = static_cast<Triangle<T> const&>(*(*out)[i]);
        // Edge 0 is 4 long and cut into 4, so the division points fall on whole numbers and can be
        // compared exactly, in float too.
        EXPECT_EQ(p.m_corners[0].m_cp, V<T>(i, 0, 0));
        EXPECT_EQ(p.m_corners[1].m_cp, V<T>(i + 1, 0, 0));
        EXPECT_EQ(p.m_corners[2].m_pnt, 2);
    }
}

// The strip: a triangle at the corner the two divided edges share, then quads in bands
// parallel to the whole edge, the first touching it; each piece keeps the source's winding.
TYPED_TEST(TriangleTest, StripLayout) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Vec3<T> const c[3] = {V<T>(0, 0, 0), V<T>(4, 0, 0), V<T>(0, 3, 0)};
    // Point i / n along edge e.
    auto at = [&c](int e, int i, int n) {
        Vec3<T> const& a = c[e % 3];
        Vec3<T> const& b = c[(e + 1) % 3];
        // For example at(1, 2, 3) is (4/3,2,0) and at(2, 1, 3) is (0,2,0). Both have y = 2, so the
        // line between them is parallel to the whole edge 0.
        return a + (b - a) * (T(i) / T(n));
    };
    struct Case {
        std::vector<unsigned> counts;
        std::vector<std::vector<Vec3<T>>> pieces;
    };
    // Pieces and corners are compared in order, so the lists also fix the order of the pieces and
    // the corner each one starts from. In the second case the triangle lies above y = 2, the first
    // quad between y = 0 and 1, and the second between y = 1 and 2.
    std::vector<Case> const cases = {
        // Edges 0 and 1 in halves.
        {{2, 2, 1}, {{at(0, 1, 2), c[1], at(1, 1, 2)}, {c[0], at(0, 1, 2), at(1, 1, 2), c[2]}}},
        // Edges 1 and 2 in thirds: A along edge 1, B along edge 2.
        {{1, 3, 3},
         {{at(1, 2, 3), c[2], at(2, 1, 3)},
          {c[1], at(1, 1, 3), at(2, 2, 3), c[0]},
          {at(1, 1, 3), at(1, 2, 3), at(2, 1, 3), at(2, 2, 3)}}},
    };
    for (Case const& cs : cases) {
        SCOPED_TRACE(::testing::Message() << cs.counts[0] << cs.counts[1] << cs.counts[2]);
        Triangle<T> t(s, nullptr, Vec3<int>(0, 1, 2));
        NewPntCnt cnt;
        Container<Container<BaseSegment<T>>> chains;
        DynamicArray<ShaEtpI> sha;
        DynamicArray<unsigned int> divs;
        for (unsigned n : cs.counts) divs.Add(n, 3);
        std::unique_ptr<Container<Element<T>>> out(t.CloneDivDirtyPnt(s, cnt, chains, sha, divs));
        ASSERT_EQ(out->Length(), static_cast<int>(cs.pieces.size()));
        for (int j = 0; j < out->Length(); ++j) {
            Element<T> const& e = *(*out)[j];
            std::vector<Vec3<T>> got;
            PntTopo p;
            do {
                got.push_back(e.PC(p).CalcCp());
            } while (e.IterElemP(p));
            ASSERT_EQ(got.size(), cs.pieces[j].size()) << j;
            for (std::size_t k = 0; k < got.size(); ++k)
                TriangleExpectNear(got[k], cs.pieces[j][k], TriangleTol<T>() * 10);
        }
    }
}

// Two triangles on either side of one edge, divided one after the other through a shared
// chain, number the division points once.
TYPED_TEST(TriangleTest, DivisionSharesPointsAcrossEdge) {
    using T = TypeParam;
    Points<T> s;
    TriangleFill(s);
    Triangle<T> a(s, nullptr, Vec3<int>(0, 1, 2)); // edge 0: 0 -> 1
    Triangle<T> b(s, nullptr, Vec3<int>(1, 0, 4)); // edge 0: 1 -> 0, against the chain
    NewPntCnt cnt;
    Container<Container<BaseSegment<T>>> chains;
    // The chain has to exist before the division, because m_sha below refers to it by its index.
    chains.AddEmptyM(1);
    DynamicArray<unsigned int> divs;
    for (unsigned c : {3u, 1u, 1u}) divs.Add(c, 3);
    DynamicArray<ShaEtpI> shaA;
    DynamicArray<ShaEtpI> shaB;
    for (int e = 0; e < 3; ++e) {
        shaA.Add(ShaEtpI{}, 3);
        shaB.Add(ShaEtpI{}, 3);
    }
    shaA[0].m_sha = 0;
    shaB[0].m_sha = 0;
    // b runs along the shared edge from 1 to 0, against the order in which a fills the chain.
    shaB[0].m_rev = 1;
    std::unique_ptr<Container<Element<T>>> outA(a.CloneDivDirtyPnt(s, cnt, chains, shaA, divs));
    std::unique_ptr<Container<Element<T>>> outB(b.CloneDivDirtyPnt(s, cnt, chains, shaB, divs));
    // Three pieces need two inner points. Had b numbered its own, the counter would stand at 4.
    EXPECT_EQ(cnt.m_next, 2);
    EXPECT_EQ(chains[0]->Length(), 3);
    auto corner = [](Container<Element<T>> const& c, int piece, int k) -> PntPos<T> const& {
        return static_cast<Triangle<T> const&>(*c[piece]).m_corners[k];
    };
    // a's piece i runs from point i to i + 1 along 0 -> 1; b's from 1 towards 0.
    EXPECT_EQ(corner(*outA, 0, 1).m_pnt, corner(*outB, 1, 1).m_pnt);
    // The end of a's middle piece and the end of b's first piece are both the point at x = 8/3.
    EXPECT_EQ(corner(*outA, 1, 1).m_pnt, corner(*outB, 0, 1).m_pnt);
    EXPECT_EQ(corner(*outA, 0, 1).m_refresh, 3);
    // Seen from b this is the second division point, two thirds of the way from (4,0,0) to the
    // origin, which is x = 4/3.
    TriangleExpectNear(corner(*outB, 1, 1).CalcCp(), V<T>(4.0 / 3, 0, 0), TriangleTol<T>() * 10);
}

} // namespace

#include "geom/elem/Quad.h"
#include "ElemTestMakers.h"
#include "base/Container.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "geom/elem/MergePnts.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/Triangle.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

template <class T>
void QuadExpectNear(Vec3<T> const& a, Vec3<T> const& b, double tol = 1e-5) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A store whose first four points form the unit square in z = 0 (corner k at stored point k);
// point 4 lies above point 2 (a non-planar quad 0, 1, 4, 3), points 5 and 6 are spare.
template <class T>
class QuadTest : public ::testing::Test {
protected:
    Points<T> m_store;

    void SetUp() override {
        Vec3<T> const p[] = {V<T>(0, 0, 0), V<T>(1, 0, 0), V<T>(1, 1, 0), V<T>(0, 1, 0),
                             V<T>(1, 1, 1), V<T>(2, 0, 0), V<T>(2, 1, 0)};
        for (auto const& q : p) m_store.AddPoint(q, 8);
    }

    Quad<T> Square() { return Quad<T>(m_store, nullptr, Vec4<int>(0, 1, 2, 3)); }

    // The corner order of a quad as stored point indexes.
    static std::vector<int> Order(Quad<T> const& q) {
        std::vector<int> o;
        for (int k = 0; k < 4; ++k) o.push_back(q.m_corners[k].m_pnt);
        return o;
    }

    static PntPos<T> Ref(Points<T> const& s, int i) {
        PntPos<T> r;
        r.AllocCpPnt(s.m_pnts[i].m_pos, i);
        return r;
    }
    static PntPos<T> Free(Vec3<T> const& p) {
        PntPos<T> r;
        r.AllocCp(p);
        return r;
    }
};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(QuadTest, Reals);

TYPED_TEST(QuadTest, ConstructorsAndIdentity) {
    using T = TypeParam;
    auto* host = reinterpret_cast<st_GCorePolygon*>(0x10);
    Quad<T> q(this->m_store, host, Vec4<int>(0, 1, 2, 3));
    EXPECT_EQ(q.m_host_pol, host);
    EXPECT_EQ(q.m_corners.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(q.m_corners[k].m_pnt, k);
        EXPECT_EQ(q.m_corners[k].m_refresh, -1);
        EXPECT_EQ(q.m_corners[k].m_cp, this->m_store.m_pnts[k].m_pos);
    }
    EXPECT_TRUE(q.m_box.valid);
    QuadExpectNear(q.m_box.min, V<T>(0, 0, 0));
    QuadExpectNear(q.m_box.max, V<T>(1, 1, 0));
    EXPECT_EQ(q.m_bubble.axis, static_cast<e_PAxis>(6));

    EXPECT_EQ(q.Type(), e_ElemQuad);
    EXPECT_EQ(q.Flag(), 8u);
    EXPECT_EQ(static_cast<unsigned>(q.ElemSNapMask()), 768u);
    EXPECT_TRUE(q.IsOrient());
    EXPECT_EQ(q.Orient(), 0);
    EXPECT_EQ(q.IhCount(), 1);
    EXPECT_EQ(q.EdgCount(0), 4);
    EXPECT_EQ(q.EdgCount(5), 4);
    EXPECT_EQ(q.CalcPRefCount(), 4);
    EXPECT_EQ(q.EdgPntCount(EdgTopo{}), 2);
    EXPECT_EQ(q.EdgPntTpCount(EdgTopo{}), 2);
    EXPECT_EQ(q.EdgDegree(EdgTopo{}), 1);
    EXPECT_FALSE(q.IsEdgClosed(EdgTopo{}));
    EXPECT_FALSE(q.IsEdgClosedLocked(EdgTopo{}));
    EXPECT_TRUE(q.IsLinear());
    Range<T> const r = q.CalcEdgRangeT(EdgTopo{});
    EXPECT_EQ(r.min, T(0));
    EXPECT_EQ(r.max, T(1));

    // The empty quad: corners without stored points.
    Quad<T> e(this->m_store);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(e.m_corners[k].m_pnt, -1);
        EXPECT_EQ(e.m_corners[k].m_refresh, -1);
        EXPECT_EQ(e.m_corners[k].m_uv, Interval{});
    }
    EXPECT_EQ(e.m_host_pol, nullptr);
    EXPECT_EQ(e.m_mat, -1);
    EXPECT_EQ(e.m_elem_i, -1);

    // From references: copies, box, no bubble.
    PntPos<T> a = this->Ref(this->m_store, 5);
    a.m_refresh = 2;
    PntPos<T> const f = this->Free(V<T>(3, 4, 5));
    Quad<T> c(this->m_store, host, a, this->Ref(this->m_store, 6), f, this->Ref(this->m_store, 2));
    EXPECT_EQ(c.m_corners[0].m_refresh, 2);
    EXPECT_EQ(c.m_corners[0].m_pnt, 5);
    EXPECT_EQ(c.m_corners[2].m_pnt, -1);
    EXPECT_EQ(c.m_corners[2].m_cp, V<T>(3, 4, 5));
    EXPECT_EQ(c.m_host_pol, host);
    QuadExpectNear(c.m_box.max, V<T>(3, 4, 5));
    EXPECT_EQ(c.m_bubble.axis, static_cast<e_PAxis>(-1));

    Quad<T> d(this->m_store, a, a, a, a);
    EXPECT_EQ(d.m_host_pol, nullptr);

    // The header form takes host polygon, material, sketch colour and element index.
    q.m_mat = 3;
    q.m_sketch_col = 7;
    q.m_elem_i = 11;
    Quad<T> h(this->m_store, q, a, a, f, f);
    EXPECT_EQ(h.m_host_pol, host);
    EXPECT_EQ(h.m_mat, 3);
    EXPECT_EQ(h.m_sketch_col, 7);
    EXPECT_EQ(h.m_elem_i, 11);
    EXPECT_EQ(h.m_corners[2].m_cp, V<T>(3, 4, 5));
}

TYPED_TEST(QuadTest, CornerAddressingAndWalks) {
    using T = TypeParam;
    Quad<T> q = this->Square();
    struct Case {
        int edg, pt, corner;
    };
    for (Case c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{3, 1, 0}, Case{1, 7, 0}, Case{2, 1, 3},
                   Case{3, 0, 3}}) {
        PntTopo t;
        t.m_edg = c.edg;
        t.m_pt = c.pt;
        EXPECT_EQ(q.Pnt(t), c.corner) << c.edg << "," << c.pt;
        EXPECT_EQ(&q.PC(t), &q.m_corners[c.corner]);
        EXPECT_EQ(&q.PM(t), &q.m_corners[c.corner]);
        Vec3<T> p;
        q.CalcIsoPnt(p, t);
        EXPECT_EQ(p, this->m_store.m_pnts[c.corner].m_pos);
    }

    // Around the element: 8 point records, then back to the first with false.
    PntTopo t;
    std::vector<std::pair<int, int>> seen;
    do {
        seen.emplace_back(t.m_edg, t.m_pt);
    } while (q.IterElemEdgPnt(t));
    std::vector<std::pair<int, int>> const want = {{0, 0}, {0, 1}, {1, 0}, {1, 1},
                                                   {2, 0}, {2, 1}, {3, 0}, {3, 1}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(t.m_edg, 0);
    EXPECT_EQ(t.m_pt, 0);

    // Backwards from (0, 0) wraps to (3, 1).
    EXPECT_FALSE(q.IterElemEdgPntRev(t));
    EXPECT_EQ(t.m_edg, 3);
    EXPECT_EQ(t.m_pt, 1);
    EXPECT_TRUE(q.IterElemEdgPntRev(t));
    EXPECT_EQ(t.m_pt, 0);
    EXPECT_TRUE(q.IterElemEdgPntRev(t));
    EXPECT_EQ(t.m_edg, 2);
    EXPECT_EQ(t.m_pt, 1);

    // Corner walk: 4 corners.
    PntTopo c;
    int corners = 1;
    while (q.IterElemP(c)) ++corners;
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(c.m_edg, 0);

    EdgTopo e;
    int edges = 1;
    while (q.IterElemEdgFwd(e)) ++edges;
    EXPECT_EQ(edges, 4);
    EXPECT_FALSE(q.IterElemEdgRev(e));
    EXPECT_EQ(e.m_edg, 3);

    // Anticlockwise steps go to the previous edge.
    EdgTopo a;
    EXPECT_TRUE(q.IterEdgAcw(a));
    EXPECT_EQ(a.m_edg, 3);
    q.IterEdgAcw(a);
    EXPECT_EQ(a.m_edg, 2);

    PntTopo p;
    EXPECT_TRUE(q.IterEdgPnt(p));
    EXPECT_FALSE(q.IterEdgPnt(p));
    EXPECT_EQ(p.m_pt, 0);
    EXPECT_FALSE(q.IterEdgPntRev(p));
    EXPECT_EQ(p.m_pt, 1);
    EXPECT_EQ(q.CalcEdgIsoT(p), T(1));
    p.m_pt = 0;
    EXPECT_EQ(q.CalcEdgIsoT(p), T(0));
}

TYPED_TEST(QuadTest, BilinearPoint) {
    using T = TypeParam;
    // A general (non-planar, non-parallelogram) quad.
    PntPos<T> const c[4] = {this->Free(V<T>(0, 0, 0)), this->Free(V<T>(2, 0, 1)),
                            this->Free(V<T>(3, 2, -1)), this->Free(V<T>(-1, 1, 2))};
    Quad<T> q(this->m_store, c[0], c[1], c[2], c[3]);
    QuadExpectNear(q.CalcPnt(T(0), T(0)), c[0].m_cp);
    QuadExpectNear(q.CalcPnt(T(0), T(1)), c[1].m_cp);
    QuadExpectNear(q.CalcPnt(T(1), T(1)), c[2].m_cp);
    QuadExpectNear(q.CalcPnt(T(1), T(0)), c[3].m_cp);
    QuadExpectNear(q.CalcPnt(T(0.5), T(0.5)),
                   (c[0].m_cp + c[1].m_cp + c[2].m_cp + c[3].m_cp) / T(4));
    // v runs along edge 0, u towards corner 3: lerp of the two rows, also outside [0, 1].
    for (double u : {-0.5, 0.25, 0.8, 1.5}) {
        for (double v : {-1.0, 0.3, 1.0, 2.0}) {
            Vec3<T> const row0 = c[0].m_cp + (c[1].m_cp - c[0].m_cp) * T(v);
            Vec3<T> const row1 = c[3].m_cp + (c[2].m_cp - c[3].m_cp) * T(v);
            QuadExpectNear(q.CalcPnt(T(u), T(v)), row0 + (row1 - row0) * T(u), 1e-4);
        }
    }
    Vec3<T> m;
    q.CalcMid(m);
    QuadExpectNear(m, (c[0].m_cp + c[1].m_cp + c[2].m_cp + c[3].m_cp) / T(4));
}

TYPED_TEST(QuadTest, FlipShiftAndNormals) {
    using T = TypeParam;
    Quad<T> q = this->Square();
    Vec3<T> n;
    ASSERT_TRUE(q.CalcSurfNorm(n));
    QuadExpectNear(n, V<T>(0, 0, 1));
    q.FlipNorm();
    EXPECT_EQ(this->Order(q), (std::vector<int>{0, 3, 2, 1}));
    ASSERT_TRUE(q.CalcSurfNorm(n));
    QuadExpectNear(n, V<T>(0, 0, -1));
    q.FlipNorm();
    EXPECT_EQ(this->Order(q), (std::vector<int>{0, 1, 2, 3}));
    q.ShiftEdg(0);
    EXPECT_EQ(this->Order(q), (std::vector<int>{3, 0, 1, 2}));
    for (int k = 0; k < 3; ++k) q.ShiftEdg(5);
    EXPECT_EQ(this->Order(q), (std::vector<int>{0, 1, 2, 3}));

    BRay<T> r;
    ASSERT_TRUE(q.CalcSurfRayI(r));
    QuadExpectNear(r.origin, V<T>(0, 0, 0));
    QuadExpectNear(r.direction, V<T>(1, 0, 0));
    Quad<T> z(this->m_store, nullptr, Vec4<int>(0, 0, 2, 3));
    EXPECT_FALSE(z.CalcSurfRayI(r));
}

TYPED_TEST(QuadTest, NonPlanarCornerNormals) {
    using T = TypeParam;
    // Corner 2 lifted off the plane of corners 0, 1, 3.
    Quad<T> q(this->m_store, nullptr, Vec4<int>(0, 1, 4, 3));
    Vec3<T> face;
    ASSERT_TRUE(q.CalcSurfNorm(face));
    QuadExpectNear(face, V<T>(0, 0, 1));
    // Moving corner 2 does not change the face normal.
    q.m_corners[2].m_cp = V<T>(5, 7, -3);
    Vec3<T> again;
    ASSERT_TRUE(q.CalcSurfNorm(again));
    QuadExpectNear(again, face);
    q.m_corners[2].m_cp = V<T>(1, 1, 1);

    for (int c = 0; c < 4; ++c) {
        PntTopo t;
        t.m_edg = c;
        Vec3<T> n;
        ASSERT_TRUE(q.CalcIsoNorm(n, t));
        // Independent: (next - corner) x (previous - corner), normalised.
        Vec3<T> const& p = q.m_corners[c].m_cp;
        Vec3<T> want = (q.m_corners[(c + 1) % 4].m_cp - p).Cross(q.m_corners[(c + 3) % 4].m_cp - p);
        want.Normalize();
        QuadExpectNear(n, want);
        BRay<T> ray;
        ASSERT_TRUE(q.CalcEdgIsoNorm(ray, t));
        EXPECT_EQ(ray.origin, p);
        QuadExpectNear(ray.direction, want);
    }
    PntTopo t0;
    Vec3<T> n0;
    q.CalcIsoNorm(n0, t0);
    QuadExpectNear(n0, face);
    PntTopo t2;
    t2.m_edg = 1;
    t2.m_pt = 1; // corner 2
    Vec3<T> n2;
    q.CalcIsoNorm(n2, t2);
    EXPECT_GT((n2 - face).Length(), T(0.1));

    // A corner whose own legs are parallel falls back to the face normal.
    q.m_corners[2].m_cp = V<T>(0.5, 0.5, 0); // on the diagonal from corner 1 to corner 3
    Vec3<T> n;
    ASSERT_TRUE(q.CalcIsoNorm(n, t2));
    QuadExpectNear(n, face);

    // Corners 0, 1, 3 collinear: no face normal, so no corner normal anywhere.
    Quad<T> flat(this->m_store, nullptr, Vec4<int>(0, 1, 2, 5));
    Vec3<T> fn;
    EXPECT_FALSE(flat.CalcSurfNorm(fn));
    BRay<T> ray;
    for (int c = 0; c < 4; ++c) {
        PntTopo t;
        t.m_edg = c;
        EXPECT_FALSE(flat.CalcIsoNorm(fn, t));
        EXPECT_FALSE(flat.CalcEdgIsoNorm(ray, t));
    }
}

TYPED_TEST(QuadTest, GridView) {
    using T = TypeParam;
    Quad<T> q = this->Square();
    int const table[4][4] = {{1, 0, 2, 3}, {2, 1, 3, 0}, {3, 2, 0, 1}, {0, 3, 1, 2}};
    int const pos[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int e = 0; e < 4; ++e) {
        EdgTopo rec{9, 0, e};
        Vec2<int> const cnt = q.CalcGridCountUV(rec);
        EXPECT_EQ(cnt.x, 2);
        EXPECT_EQ(cnt.y, 2);
        for (int p = 0; p < 4; ++p) {
            PntTopo t = q.CalcGridPT(rec, pos[p][0], pos[p][1]);
            EXPECT_EQ(t.m_elem, 9);
            EXPECT_EQ(t.m_ih, 0);
            EXPECT_EQ(t.m_pt, 0);
            EXPECT_EQ(t.m_edg, table[e][p]) << "edge " << e << " pos " << p;
            EXPECT_EQ(q.Pnt(t), table[e][p]);
        }
    }
}

TYPED_TEST(QuadTest, EdgesSegmentsAndTangents) {
    using T = TypeParam;
    Quad<T> q = this->Square();
    q.m_corners[2].m_uv = Interval{4, 1};
    for (int e = 0; e < 4; ++e) {
        std::unique_ptr<BaseSegment<T>> s(q.CalcEtpSeg(EdgTopo{-1, 0, e}));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Count(), 2);
        EXPECT_EQ(s->PC(0).m_pnt, e);
        EXPECT_EQ(s->PC(1).m_pnt, (e + 1) % 4);
        EXPECT_EQ(s->PC(0).CalcCp(), q.m_corners[e].m_cp);
        EXPECT_EQ(q.CalcEdgLength(EdgTopo{-1, 0, e}), T(1));
        SurfEtp fwd;
        fwd.m_edg = e;
        fwd.m_orient = e_CwAcw(0);
        std::unique_ptr<BaseSegment<T>> f(q.CalcSEtpSeg(fwd));
        EXPECT_EQ(f->PC(0).m_pnt, e);
        SurfEtp rev = fwd;
        rev.m_orient = e_CwAcw(-1);
        std::unique_ptr<BaseSegment<T>> b(q.CalcSEtpSeg(rev));
        EXPECT_EQ(b->PC(0).m_pnt, (e + 1) % 4);
        EXPECT_EQ(b->PC(1).m_pnt, e);
    }
    std::unique_ptr<BaseSegment<T>> s(q.CalcEtpSeg(EdgTopo{-1, 0, 1}));
    EXPECT_EQ(s->PC(1).m_uv, (Interval{4, 1}));
    // An edge pick gives its edge; a face pick names no edge and gives no segment.
    PolPick<T> const edgePick(0, 0, 2, 0, T(0), Vec3<T>());
    std::unique_ptr<BaseSegment<T>> ps(q.CalcEtpSeg(edgePick));
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->PC(0).m_pnt, 2);
    PolPick<T> const facePick(0, -1, -1, -1, T(0), Vec3<T>());
    EXPECT_EQ(std::unique_ptr<BaseSegment<T>>(q.CalcEtpSeg(facePick)), nullptr);

    BRay<T> r;
    q.CalcEdgTan(r, EdgTopo{-1, 0, 1}, e_TanStart);
    QuadExpectNear(r.origin, V<T>(1, 0, 0));
    QuadExpectNear(r.direction, V<T>(0, 1, 0));
    PntTopo t;
    t.m_edg = 2;
    t.m_pt = 1; // corner 3 on edge 2
    ASSERT_TRUE(q.CalcEdgIsoTan(r, t));
    QuadExpectNear(r.origin, V<T>(0, 1, 0));
    QuadExpectNear(r.direction, V<T>(-1, 0, 0));
}

TYPED_TEST(QuadTest, CopyCloneAndEquality) {
    using T = TypeParam;
    Quad<T> q = this->Square();
    q.m_mat = 2;
    q.m_elem_i = 5;
    Points<T> other;
    std::unique_ptr<Element<T>> c(q.Clone(other));
    ASSERT_EQ(c->Type(), e_ElemQuad);
    EXPECT_EQ(c->m_points, &other);
    EXPECT_EQ(c->m_mat, 2);
    EXPECT_EQ(c->m_elem_i, 5);
    EXPECT_TRUE(c->IsEqual(q));
    EXPECT_TRUE(q.IsEqual(*c));
    EXPECT_TRUE(c->m_box.valid);

    auto& cq = static_cast<Quad<T>&>(*c);
    cq.ShiftEdg(0);
    EXPECT_FALSE(cq.IsEqual(q)); // the order counts
    cq.ShiftEdg(0);
    cq.ShiftEdg(0);
    cq.ShiftEdg(0);
    EXPECT_TRUE(cq.IsEqual(q));
    cq.m_mat = 3;
    EXPECT_FALSE(cq.IsEqual(q));

    // A corner without a stored point makes a quad unequal even to itself.
    Quad<T> f(this->m_store, this->Free(V<T>(0, 0, 0)), this->Ref(this->m_store, 1),
              this->Ref(this->m_store, 2), this->Ref(this->m_store, 3));
    EXPECT_FALSE(f.IsEqual(f));

    // Carried from a frame to world: on this quad's store, positions transformed.
    CSys<T> cs(V<T>(0, 1, 0), V<T>(-1, 0, 0), V<T>(0, 0, 1), V<T>(10, 0, 0));
    Points<T> ignored;
    std::unique_ptr<Element<T>> w(q.CloneCsToWorld(ignored, cs, e_ClonePKeep));
    auto& wq = static_cast<Quad<T>&>(*w);
    EXPECT_EQ(wq.m_points, &this->m_store);
    EXPECT_EQ(wq.m_mat, 2);
    EXPECT_EQ(wq.m_corners[1].m_pnt, 1);
    QuadExpectNear(wq.m_corners[1].m_cp, V<T>(10, 1, 0));
    QuadExpectNear(wq.m_box.min, V<T>(9, 0, 0));
    QuadExpectNear(wq.m_box.max, V<T>(10, 1, 0));
    std::unique_ptr<Element<T>> w0(q.CloneCsToWorld(ignored, cs, e_ClonePFree));
    EXPECT_EQ(static_cast<Quad<T>&>(*w0).m_corners[1].m_pnt, -1);
}

TYPED_TEST(QuadTest, RecordRoundTripAndDamage) {
    using T = TypeParam;
    Quad<T> q = this->Square();
    q.m_mat = 4;
    q.m_sketch_col = 9;
    q.m_corners[1].m_uv = Interval{2, 3};
    q.m_corners[2].m_refresh = 2;
    MemBlock mb;
    MemBlockW w(mb);
    ASSERT_TRUE(q.Export(w));
    EXPECT_EQ(w.GetPos(), 8u + 4u * 12u);

    Quad<T> r(this->m_store);
    MemBlockR in(mb);
    ASSERT_TRUE(r.Import(in, 2020.0));
    EXPECT_EQ(r.m_mat, 4);
    EXPECT_EQ(r.m_sketch_col, 9);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.m_corners[k].m_pnt, k);
        EXPECT_EQ(r.m_corners[k].m_refresh, -1);
        EXPECT_EQ(r.m_corners[k].m_cp, this->m_store.m_pnts[k].m_pos);
    }
    EXPECT_EQ(r.m_corners[1].m_uv, (Interval{2, 3}));
    EXPECT_TRUE(r.m_box.valid);
    QuadExpectNear(r.m_box.max, V<T>(1, 1, 0));

    // Cut anywhere short of the end, the record is refused.
    unsigned long long const full = w.GetPos();
    for (unsigned long long len : {0ull, 4ull, 8ull, 20ull, 44ull, full - 1}) {
        MemBlock cut;
        MemBlockW cw(cut);
        std::vector<char> bytes(full);
        MemBlockR src(mb);
        ASSERT_TRUE(src.ReadNextRaw(bytes.data(), full));
        cw.WriteNextRaw(bytes.data(), len);
        Quad<T> d(this->m_store);
        MemBlockR din(cut);
        EXPECT_FALSE(d.Import(din, 2020.0)) << len;
    }

    // A stored point index outside the store is refused, not read.
    for (int bad : {7, 1000, -2}) {
        Quad<T> b = this->Square();
        b.m_corners[3].m_pnt = bad;
        MemBlock bm;
        MemBlockW bw(bm);
        ASSERT_TRUE(b.Export(bw));
        Quad<T> d(this->m_store);
        MemBlockR din(bm);
        EXPECT_FALSE(d.Import(din, 2020.0)) << bad;
    }
}

TYPED_TEST(QuadTest, InsideTest) {
    using T = TypeParam;
    Quad<T> q = this->Square();
    DynamicArray<Vec2<T>> c;
    for (auto p : {Vec2<T>(0, 0), Vec2<T>(2, 0), Vec2<T>(2, 2), Vec2<T>(0, 2)}) c.Add(p, 4);
    EXPECT_TRUE(q.IsPntInSurface(c, Vec2<T>(1, 1), T(0.01)));
    EXPECT_FALSE(q.IsPntInSurface(c, Vec2<T>(3, 1), T(0.01)));
    EXPECT_FALSE(q.IsPntInSurface(c, Vec2<T>(2, 1), T(0.01)));     // on the outline
    EXPECT_FALSE(q.IsPntInSurface(c, Vec2<T>(1.995, 1), T(0.01))); // within the tolerance
    // The other winding works the same.
    DynamicArray<Vec2<T>> r;
    for (int k = 3; k >= 0; --k) r.Add(c[k], 4);
    EXPECT_TRUE(q.IsPntInSurface(r, Vec2<T>(1, 1), T(0.01)));
}

TYPED_TEST(QuadTest, RayHits) {
    using T = TypeParam;
    Quad<T> q = this->Square();
    SurFoot<T, Vec3<T>> foot;
    BRay<T> ray;
    ray.direction = V<T>(0, 0, -1);

    // Through the inside: the foot on the plane.
    ray.origin = V<T>(0.3, 0.6, 5);
    ASSERT_TRUE(q.IterateRay(foot, ray, T(0.01)));
    QuadExpectNear(foot.m_pnt, V<T>(0.3, 0.6, 0));
    EXPECT_NEAR(foot.m_dist, 5.0, 1e-5);

    // Near edge 1 (x = 1): the foot on that edge.
    ray.origin = V<T>(1.005, 0.4, 2);
    ASSERT_TRUE(q.IterateRay(foot, ray, T(0.01)));
    QuadExpectNear(foot.m_pnt, V<T>(1, 0.4, 0), 1e-4);

    // Outside and not near.
    ray.origin = V<T>(1.5, 0.5, 2);
    EXPECT_FALSE(q.IterateRay(foot, ray, T(0.01)));
    // Far away from the bubble.
    ray.origin = V<T>(50, 50, 2);
    EXPECT_FALSE(q.IterateRay(foot, ray, T(0.01)));

    // A non-planar quad: the inside hit lies on the plane through corner 0.
    Quad<T> np(this->m_store, nullptr, Vec4<int>(0, 1, 4, 3));
    ray.origin = V<T>(0.4, 0.4, 5);
    ASSERT_TRUE(np.IterateRay(foot, ray, T(0.01)));
    QuadExpectNear(foot.m_pnt, V<T>(0.4, 0.4, 0));
}

TYPED_TEST(QuadTest, RefreshNoPnt) {
    using T = TypeParam;
    Quad<T> q(this->m_store, this->Ref(this->m_store, 0), this->Free(V<T>(5, 5, 5)),
              this->Ref(this->m_store, 2), this->Free(V<T>(6, 6, 6)));
    Quad<T> r(this->m_store, this->Ref(this->m_store, 0), this->Free(V<T>(5, 5, 5)),
              this->Ref(this->m_store, 2), this->Free(V<T>(6, 6, 6)));
    NewPntCnt cnt;
    cnt.m_next = 10;
    q.RefreshNoPnt(cnt);
    EXPECT_EQ(q.m_corners[1].m_pnt, 10);
    EXPECT_EQ(q.m_corners[1].m_refresh, 3);
    EXPECT_EQ(q.m_corners[3].m_pnt, 11);
    EXPECT_EQ(q.m_corners[0].m_pnt, 0);
    EXPECT_EQ(q.m_corners[0].m_refresh, -1);
    EXPECT_EQ(cnt.m_next, 12);

    Points<T> s;
    s.Copy(this->m_store);
    int const n = s.Length();
    r.RefreshNoPnt(s);
    EXPECT_EQ(s.Length(), n + 2);
    EXPECT_EQ(r.m_corners[1].m_pnt, n);
    EXPECT_EQ(s.m_pnts[n].m_pos, V<T>(5, 5, 5));
    EXPECT_EQ(r.m_corners[3].m_pnt, n + 1);
}

TYPED_TEST(QuadTest, UvInterpolation) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    // Map 0 on the stored points of the corners: uv = (x, y) * 2 at corners 0, 1, 3 and an
    // off value at corner 2, so that the two triangles interpolate differently.
    Vec2<T> const uv[4] = {Vec2<T>(0, 0), Vec2<T>(2, 0), Vec2<T>(5, 7), Vec2<T>(0, 2)};
    for (int k = 0; k < 4; ++k) s.AddOrChange_PntUv(s.m_pnts[k].m_uv, uv[k], 0, 4);
    Quad<T> q = this->Square();
    for (int k = 0; k < 4; ++k) {
        PntUv<T> const r = q.CalcInterpPntUv(q.m_corners[k].m_cp, 0);
        EXPECT_EQ(r.m_map, 0);
        EXPECT_NEAR(r.m_uv.x, uv[k].x, 1e-4) << k;
        EXPECT_NEAR(r.m_uv.y, uv[k].y, 1e-4) << k;
    }
    // In the triangle 0, 1, 2 (below the diagonal y = x): blend of those three only.
    Vec3<T> const p = V<T>(0.8, 0.3, 0);
    // Barycentric: p = a c0 + b c1 + c c2 with c = y, b = x - y, a = 1 - x.
    double const a = 1 - 0.8, b = 0.8 - 0.3, c = 0.3;
    PntUv<T> r = q.CalcInterpPntUv(p, 0);
    EXPECT_NEAR(r.m_uv.x, a * 0 + b * 2 + c * 5, 1e-4);
    EXPECT_NEAR(r.m_uv.y, a * 0 + b * 0 + c * 7, 1e-4);
    // In the triangle 2, 3, 0: blend of those.
    Vec3<T> const p2 = V<T>(0.2, 0.7, 0);
    // p = w2 c2 + w3 c3 + w0 c0: w2 = x, w3 = y - x, w0 = 1 - y.
    r = q.CalcInterpPntUv(p2, 0);
    EXPECT_NEAR(r.m_uv.x, 0.2 * 5 + 0.5 * 0 + 0.3 * 0, 1e-4);
    EXPECT_NEAR(r.m_uv.y, 0.2 * 7 + 0.5 * 2 + 0.3 * 0, 1e-4);
    // A corner without an entry for the map: a failed lookup.
    EXPECT_EQ(q.CalcInterpPntUv(p, 1).m_map, -1);
}

// ---- Reduction to a triangle ---------------------------------------------------------------

TYPED_TEST(QuadTest, ReductionToTriangle) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    auto* host = reinterpret_cast<st_GCorePolygon*>(0x20);
    DynamicArray<bool> one;
    for (bool b : {false, false, false, true}) one.Add(b, 4);

    // Corners 2 and 3 the same stored point: triangle (3, 0, 1).
    Quad<T> q(s, host, Vec4<int>(0, 1, 2, 2));
    std::unique_ptr<Element<T>> t(q.CloneDelEdg(s, one, nullptr));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->Type(), e_ElemTriangle);
    EXPECT_EQ(t->m_host_pol, host);
    PntTopo pt;
    std::vector<int> got;
    do {
        got.push_back(t->Pnt(pt));
    } while (t->IterElemP(pt));
    EXPECT_EQ(got, (std::vector<int>{2, 0, 1}));

    // Corners 1 and 2 joined by the merge map: triangle (2, 3, 0).
    MergePnts<T> merge;
    merge.Alloc(s.Length());
    DynamicArray<int> grp;
    grp.Add(5, 2);
    grp.Add(1, 2);
    grp.Add(2, 2);
    merge.AddGrp(grp);
    Quad<T> m(s, host, Vec4<int>(0, 1, 2, 3));
    std::unique_ptr<Element<T>> tm(m.CloneDelEdg(s, one, &merge));
    ASSERT_NE(tm, nullptr);
    ASSERT_EQ(tm->Type(), e_ElemTriangle);
    got.clear();
    pt = PntTopo{};
    do {
        got.push_back(tm->Pnt(pt));
    } while (tm->IterElemP(pt));
    EXPECT_EQ(got, (std::vector<int>{2, 3, 0}));

    // Nothing collapsed: none.
    EXPECT_EQ(m.CloneDelEdg(s, one, nullptr), nullptr);
    // A corner without a stored point never matches through the merge map.
    Quad<T> f(s, host, this->Ref(s, 0), this->Free(V<T>(1, 0, 0)), this->Ref(s, 2),
              this->Ref(s, 3));
    EXPECT_EQ(f.CloneDelEdg(s, one, &merge), nullptr);

    // Two flags: none; no flag or an empty array: a quad clone onto the given store.
    DynamicArray<bool> two;
    for (bool b : {true, false, true, false}) two.Add(b, 4);
    EXPECT_EQ(q.CloneDelEdg(s, two, nullptr), nullptr);
    DynamicArray<bool> none;
    Points<T> other;
    std::unique_ptr<Element<T>> c(m.CloneDelEdg(other, none, nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Type(), e_ElemQuad);
    EXPECT_EQ(c->m_points, &other);
    EXPECT_TRUE(c->IsEqual(m));
    for (bool b : {false, false, false, false}) none.Add(b, 4);
    std::unique_ptr<Element<T>> c2(m.CloneDelEdg(s, none, nullptr));
    EXPECT_TRUE(c2 != nullptr && c2->IsEqual(m));
}

// ---- Grid division -------------------------------------------------------------------------

template <class T>
struct DivResult {
    std::unique_ptr<Container<Element<T>>> elems;
    int Count(e_Elem type) const {
        int n = 0;
        for (int k = 0; k < elems->Length(); ++k)
            if ((*elems)[k]->Type() == type) ++n;
        return n;
    }
};

template <class T>
DivResult<T> Divide(Quad<T> const& q, Points<T> const& s, NewPntCnt& cnt,
                    Container<Container<BaseSegment<T>>>& chains, DynamicArray<ShaEtpI> const& sha,
                    std::vector<unsigned> const& counts) {
    DynamicArray<unsigned int> divs;
    for (unsigned c : counts) divs.Add(c, 4);
    return DivResult<T>{
        std::unique_ptr<Container<Element<T>>>(q.CloneDivDirtyPnt(s, cnt, chains, sha, divs))};
}

TYPED_TEST(QuadTest, GridDivisionShapes) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    auto* host = reinterpret_cast<st_GCorePolygon*>(0x30);
    // A 3 x 2 rectangle so that the cells have distinct sizes.
    Quad<T> q(s, host, this->Ref(s, 0), this->Free(V<T>(3, 0, 0)), this->Free(V<T>(3, 2, 0)),
              this->Ref(s, 3));
    q.m_corners[3].m_cp = V<T>(0, 2, 0);
    q.m_elem_i = 6;
    Container<Container<BaseSegment<T>>> chains;
    DynamicArray<ShaEtpI> sha;
    for (int e = 0; e < 4; ++e) sha.Add(ShaEtpI{}, 4);

    struct Case {
        std::vector<unsigned> counts;
        int quads, islands;
        std::vector<int> islandSizes; // vertex counts of the islands, in order
    };
    std::vector<Case> const cases = {
        {{3, 1, 3, 1}, 3, 0, {}},  {{2, 2, 2, 2}, 4, 0, {}},  {{3, 1, 1, 1}, 0, 1, {6}},
        {{3, 2, 3, 1}, 2, 1, {5}}, {{1, 1, 1, 1}, 1, 0, {}},  {{0, 0, 0, 0}, 1, 0, {}},
        {{1, 3, 1, 3}, 3, 0, {}},  {{2, 3, 1, 1}, 0, 1, {7}}, {{2, 3, 2, 3}, 6, 0, {}}};
    for (auto const& c : cases) {
        NewPntCnt cnt;
        DivResult<T> r = Divide(q, s, cnt, chains, sha, c.counts);
        ASSERT_NE(r.elems, nullptr);
        EXPECT_EQ(r.Count(e_ElemQuad), c.quads) << c.counts[0] << c.counts[1] << c.counts[2];
        EXPECT_EQ(r.Count(e_ElemPolIsland), c.islands);
        EXPECT_EQ(r.elems->Length(), c.quads + c.islands);
        int isl = 0;
        for (int k = 0; k < r.elems->Length(); ++k) {
            Element<T> const& e = *(*r.elems)[k];
            EXPECT_EQ(e.m_elem_i, 6);
            EXPECT_EQ(e.m_host_pol, host);
            if (e.Type() == e_ElemPolIsland) {
                ASSERT_LT(isl, static_cast<int>(c.islandSizes.size()));
                EXPECT_EQ(e.CalcPRefCount(), c.islandSizes[isl++]);
            }
            // Corner copies of stored points are dirty and every grid point got a new number;
            // the division points an island adds wait for RefreshNoPnt.
            PntTopo t;
            do {
                PRef<T> const& p = e.PC(t);
                if (p.m_pnt < 0) {
                    EXPECT_EQ(e.Type(), e_ElemPolIsland);
                    EXPECT_EQ(p.m_refresh, -1);
                } else if (p.m_refresh != 0) {
                    EXPECT_EQ(p.m_refresh, 3);
                }
            } while (e.IterElemP(t));
        }
    }

    // (3, 1, 3, 1): three cells in one row, each a third of edge 0 wide; the free corners 1
    // and 2 were numbered as new points too.
    NewPntCnt cnt;
    DivResult<T> r = Divide(q, s, cnt, chains, sha, {3, 1, 3, 1});
    EXPECT_EQ(cnt.m_next, 6); // 4 division points + corners 1 and 2
    for (int k = 0; k < 3; ++k) {
        auto const& cell = static_cast<Quad<T> const&>(*(*r.elems)[k]);
        QuadExpectNear(cell.m_corners[0].m_cp, V<T>(k, 0, 0));
        QuadExpectNear(cell.m_corners[1].m_cp, V<T>(k + 1, 0, 0));
        QuadExpectNear(cell.m_corners[2].m_cp, V<T>(k + 1, 2, 0));
        QuadExpectNear(cell.m_corners[3].m_cp, V<T>(k, 2, 0));
    }
    auto const& first = static_cast<Quad<T> const&>(*(*r.elems)[0]);
    EXPECT_EQ(first.m_corners[0].m_pnt, 0);
    EXPECT_EQ(first.m_corners[0].m_refresh, 0);
    EXPECT_EQ(first.m_corners[3].m_pnt, 3);
    // Neighbouring cells share their division points.
    auto const& second = static_cast<Quad<T> const&>(*(*r.elems)[1]);
    EXPECT_EQ(first.m_corners[1].m_pnt, second.m_corners[0].m_pnt);
    EXPECT_EQ(first.m_corners[2].m_pnt, second.m_corners[3].m_pnt);

    // (2, 2, 2, 2): two rows of two, row by row; the centre point shared by all four.
    NewPntCnt c2;
    DivResult<T> g = Divide(q, s, c2, chains, sha, {2, 2, 2, 2});
    auto corner = [&](int k, int c) {
        return static_cast<Quad<T> const&>(*(*g.elems)[k]).m_corners[c];
    };
    QuadExpectNear(corner(0, 2).m_cp, V<T>(1.5, 1, 0));
    EXPECT_EQ(corner(0, 2).m_pnt, corner(1, 3).m_pnt);
    EXPECT_EQ(corner(0, 2).m_pnt, corner(2, 1).m_pnt);
    EXPECT_EQ(corner(0, 2).m_pnt, corner(3, 0).m_pnt);
    QuadExpectNear(corner(3, 2).m_cp, V<T>(3, 2, 0));

    // (3, 1, 1, 1): the island's outline walks corner 0, the two thirds points, corners 1 .. 3.
    NewPntCnt c3;
    DivResult<T> i = Divide(q, s, c3, chains, sha, {3, 1, 1, 1});
    auto const& island = static_cast<PolygonIsland<T> const&>(*(*i.elems)[0]);
    QuadExpectNear(island.m_positions[1].m_cp, V<T>(1, 0, 0));
    QuadExpectNear(island.m_positions[2].m_cp, V<T>(2, 0, 0));
    QuadExpectNear(island.m_positions[3].m_cp, V<T>(3, 0, 0));
    QuadExpectNear(island.m_positions[5].m_cp, V<T>(0, 2, 0));

    // (3, 2, 3, 1): the island is the last cell, with two pieces on its edge 1.
    NewPntCnt c4;
    DivResult<T> m = Divide(q, s, c4, chains, sha, {3, 2, 3, 1});
    ASSERT_EQ((*m.elems)[2]->Type(), e_ElemPolIsland);
    auto const& last = static_cast<PolygonIsland<T> const&>(*(*m.elems)[2]);
    QuadExpectNear(last.m_positions[0].m_cp, V<T>(2, 0, 0));
    QuadExpectNear(last.m_positions[2].m_cp, V<T>(3, 1, 0));
    EXPECT_EQ(last.m_positions[0].m_pnt,
              static_cast<Quad<T> const&>(*(*m.elems)[1]).m_corners[1].m_pnt);
}

TYPED_TEST(QuadTest, GridDivisionWeldsSharedEdge) {
    using T = TypeParam;
    Points<T>& s = this->m_store;
    // Two unit squares side by side sharing the edge from point 1 to point 2: the left one
    // runs along it from 1 to 2 (its edge 1), the right one (1, 5, 6, 2) from 2 to 1 (edge 3).
    Quad<T> left(s, nullptr, Vec4<int>(0, 1, 2, 3));
    Quad<T> right(s, nullptr, Vec4<int>(1, 5, 6, 2));
    Container<Container<BaseSegment<T>>> chains;
    chains.AddEmpty(1);
    DynamicArray<ShaEtpI> ls, rs;
    for (int e = 0; e < 4; ++e) {
        ls.Add(ShaEtpI{}, 4);
        rs.Add(ShaEtpI{}, 4);
    }
    ls[1].m_sha = 0;
    rs[3].m_sha = 0;
    rs[3].m_rev = 1;
    NewPntCnt cnt;
    for (int order = 0; order < 2; ++order) {
        chains[0]->Reset();
        DivResult<T> a, b;
        if (order == 0) {
            a = Divide(left, s, cnt, chains, ls, {3, 3, 3, 3});
            b = Divide(right, s, cnt, chains, rs, {1, 3, 1, 3});
        } else {
            b = Divide(right, s, cnt, chains, rs, {1, 3, 1, 3});
            a = Divide(left, s, cnt, chains, ls, {3, 3, 3, 3});
        }
        ASSERT_EQ(a.elems->Length(), 9);
        ASSERT_EQ(b.elems->Length(), 3);
        EXPECT_EQ(chains[0]->Length(), 3);
        // Left: cells (row r, column 2) hold the shared edge as their edge 1; right: cells of
        // row r hold it as their edge 3.
        for (int r = 0; r < 3; ++r) {
            auto const& lc = static_cast<Quad<T> const&>(*(*a.elems)[r * 3 + 2]);
            auto const& rc = static_cast<Quad<T> const&>(*(*b.elems)[r]);
            EXPECT_EQ(lc.m_corners[1].m_pnt, rc.m_corners[0].m_pnt) << order << r;
            EXPECT_EQ(lc.m_corners[2].m_pnt, rc.m_corners[3].m_pnt) << order << r;
            QuadExpectNear(lc.m_corners[2].m_cp, rc.m_corners[3].m_cp);
        }
    }
}

} // namespace

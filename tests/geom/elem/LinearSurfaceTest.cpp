#include "geom/elem/LinearSurface.h"

#include "LinSurfElem.h"
#include "RecordingViewport.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Reals = ::testing::Types<double, float>;

// The pixel position that the recording viewport gives a world point in its default frame
// (pixel size 1, y negated).
template <class T>
Vec2<T> Pix(Vec3<T> const& p) {
    return Vec2<T>(p.x, -p.y);
}

template <class T>
class LinearSurfaceTest : public ::testing::Test {
protected:
    Points<T> m_store;

    LinearSurfaceTest() {
        Vec3<T> const pts[] = {
            {T(0), T(0), T(0)}, {T(4), T(0), T(0)}, {T(4), T(3), T(0)}, {T(0), T(3), T(0)},
            {T(1), T(1), T(0)}, {T(2), T(1), T(2)}, {T(1), T(1), T(0)}, {T(-1), T(5), T(7)},
        };
        for (Vec3<T> const& p : pts) m_store.AddPoint(p, 8);
    }
    static T Tol() { return std::is_same_v<T, float> ? T(1e-5) : T(1e-12); }
};

TYPED_TEST_SUITE(LinearSurfaceTest, Reals);

TYPED_TEST(LinearSurfaceTest, EdgeLengthIsTheStraightDistance) {
    using T = TypeParam;
    // An outline of four edges and a hole of three, whose second and third corners coincide.
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}, {4, 5, 6}});
    e.m_elem_i = 12;
    struct Case {
        int ih, edg;
        T len;
    };
    Case const cases[] = {
        {0, 0, T(4)},
        {0, 1, T(3)},
        {0, 2, T(4)},
        {0, 3, T(3)},
        {1, 0, T(std::sqrt(5.0))},
        {1, 1, T(std::sqrt(5.0))},
        {1, 2, T(0)},
    };
    for (Case const& c : cases) {
        // The element index of the record plays no part.
        for (int elem : {-1, 12, 300}) {
            EdgTopo const edge{elem, c.ih, c.edg};
            EXPECT_NEAR(e.CalcEdgLength(edge), c.len, this->Tol() * 10) << c.ih << c.edg;
            EXPECT_EQ(e.CalcEdgLength(edge), e.CalcEdgLengthRaw(edge));
            EXPECT_EQ(e.CalcEdgLength(edge), e.CalcLSurEdgLength(edge));
        }
    }
    // Free corners give the same straight lengths, through the element interface.
    LinSurfElem<T> f(this->m_store, {Vec3<T>(T(1), T(2), T(3)), Vec3<T>(T(1), T(2), T(3)),
                                     Vec3<T>(T(4), T(6), T(3))});
    Element<T> const& root = f;
    EXPECT_EQ(root.CalcEdgLength(EdgTopo{0, 0, 0}), T(0));
    EXPECT_NEAR(root.CalcEdgLength(EdgTopo{0, 0, 1}), T(5), this->Tol() * 10);
    EXPECT_NEAR(root.CalcEdgLengthRaw(EdgTopo{0, 0, 2}), T(5), this->Tol() * 10);
}

TYPED_TEST(LinearSurfaceTest, StraightEdgesHaveNoSegmentsOrKnots) {
    using T = TypeParam;
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}, {4, 5, 6}});
    PntPos<T> a, b, c;
    a.AllocCpPnt(this->m_store.m_pnts[0].m_pos, 0);
    b.AllocCpPnt(this->m_store.m_pnts[1].m_pos, 1);
    c.AllocCpPnt(this->m_store.m_pnts[2].m_pos, 2);
    Triangle<T> tri(this->m_store, nullptr, a, b, c);
    for (Surface<T> const* s :
         {static_cast<Surface<T> const*>(&e), static_cast<Surface<T> const*>(&tri)}) {
        EXPECT_TRUE(s->IsLinear());
        EdgTopo edge;
        int edges = 0;
        do {
            EXPECT_FALSE(s->IsEdgSeg(edge));
            EXPECT_FALSE(s->IsEdgKnot(edge));
            EXPECT_EQ(s->EdgSeg(edge), nullptr);
            ++edges;
        } while (s->IterElemEdgFwd(edge));
        EXPECT_EQ(edges, s->CalcElemEdgCount());
    }
    // Normalising knots changes nothing.
    std::vector<Vec3<T>> before;
    for (int k = 0; k < e.m_cps.Length(); ++k) before.push_back(e.m_cps[k].m_cp);
    e.NormalizeKnot();
    e.NormalizeKnot(EdgTopo{0, 1, 2});
    for (int k = 0; k < e.m_cps.Length(); ++k) EXPECT_EQ(e.m_cps[k].m_cp, before[k]);
    // And a triangle's edge lengths are its sides.
    EXPECT_NEAR(tri.CalcEdgLength(EdgTopo{0, 0, 1}), T(3), this->Tol() * 10);
    EXPECT_NEAR(tri.CalcEdgLengthRaw(EdgTopo{0, 0, 2}), T(5), this->Tol() * 10);
}

TYPED_TEST(LinearSurfaceTest, DottedEdgesByStyle) {
    using T = TypeParam;
    using Vpt = RecordingViewport<T>;
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}, {4, 5, 6}});
    auto const col = static_cast<e_Col>(7);
    auto near = [](Vec2<T> const& got, Vec2<T> const& want) {
        T const tol = T(1e-3);
        return std::abs(got.x - want.x) < tol && std::abs(got.y - want.y) < tol;
    };
    // Dashed (style 0), 2 for gap and dash, along the edge 1 -> 2 (3 long).
    Vpt dash;
    e.DrawEdgDots(dash, EdgTopo{0, 0, 1}, 2u, static_cast<e_DashDot>(0), col, nullptr);
    Vec2<T> const a = Pix(this->m_store.m_pnts[1].m_pos);
    Vec2<T> const b = Pix(this->m_store.m_pnts[2].m_pos);
    auto const pieces = dash.CallsOf(Vpt::LinePix);
    ASSERT_EQ(pieces.size(), 1u); // one period of 4 covers the 3 pixels
    ASSERT_EQ(dash.m_calls.size(), 1u);
    EXPECT_TRUE(near(pieces[0].pa, a));
    EXPECT_TRUE(near(pieces[0].pb, a + (b - a) * (T(2) / T(3))));
    EXPECT_EQ(pieces[0].col, col);
    // A longer edge: 0 -> 1 (4 long) with 1 and 1: dashes at 0, 2.
    Vpt dash2;
    e.DrawEdgDots(dash2, EdgTopo{0, 0, 0}, 1u, static_cast<e_DashDot>(0), col, nullptr);
    auto const p2 = dash2.CallsOf(Vpt::LinePix);
    ASSERT_EQ(p2.size(), 2u);
    EXPECT_TRUE(near(p2[1].pa, Vec2<T>(T(2), T(0))));
    EXPECT_TRUE(near(p2[1].pb, Vec2<T>(T(3), T(0))));
    // Dotted (style 1), spacing 1, brush size 0, along the closing edge 3 -> 0 (3 long).
    Vpt dot;
    e.DrawEdgDots(dot, EdgTopo{0, 0, 3}, 1u, static_cast<e_DashDot>(1), col, nullptr);
    auto const dots = dot.CallsOf(Vpt::PntPix);
    ASSERT_EQ(dots.size(), 4u);
    ASSERT_EQ(dot.m_calls.size(), 4u);
    EXPECT_TRUE(near(dots.front().pa, Pix(this->m_store.m_pnts[3].m_pos)));
    EXPECT_TRUE(near(dots.back().pa, Pix(this->m_store.m_pnts[0].m_pos)));
    for (auto const& k : dots) EXPECT_EQ(k.size, e_BrushDot);
    // Any other style draws nothing; knots never draw.
    Vpt none;
    for (int style : {2, -1, 100})
        e.DrawEdgDots(none, EdgTopo{0, 0, 0}, 3u, static_cast<e_DashDot>(style), col, nullptr);
    e.DrawKnot(none, KnotTopo<T>{}, static_cast<e_KnotDraw>(0), 3u, col, nullptr);
    EXPECT_TRUE(none.m_calls.empty());
}

TYPED_TEST(LinearSurfaceTest, DottedEdgeInAFrameMatchesTheDrawnEdge) {
    using T = TypeParam;
    using Vpt = RecordingViewport<T>;
    PntPos<T> a, b, c;
    a.AllocCp(Vec3<T>(T(1), T(0), T(0)));
    b.AllocCp(Vec3<T>(T(0), T(2), T(0)));
    c.AllocCp(Vec3<T>(T(0), T(0), T(3)));
    Triangle<T> tri(this->m_store, nullptr, a, b, c);
    CSys<T> cs(Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(-1), T(0), T(0)), Vec3<T>(T(0), T(0), T(1)),
               Vec3<T>(T(10), T(20), T(30)));
    auto const col = static_cast<e_Col>(2);
    T const tol = T(1e-3);
    for (int edg = 0; edg < 3; ++edg) {
        Vpt dots;
        Vpt lines;
        tri.DrawEdgDots(dots, EdgTopo{0, 0, edg}, 1u, static_cast<e_DashDot>(1), col, &cs);
        tri.DrawEdg(lines, EdgTopo{0, 0, edg}, col, nullptr, &cs);
        auto const d = dots.CallsOf(Vpt::PntPix);
        auto const l = lines.CallsOf(Vpt::Line);
        ASSERT_GE(d.size(), 2u);
        ASSERT_EQ(l.size(), 1u);
        Vec2<T> const la = Pix(l[0].a);
        Vec2<T> const lb = Pix(l[0].b);
        EXPECT_NEAR(d.front().pa.x, la.x, tol) << edg;
        EXPECT_NEAR(d.front().pa.y, la.y, tol) << edg;
        EXPECT_NEAR(d.back().pa.x, lb.x, tol) << edg;
        EXPECT_NEAR(d.back().pa.y, lb.y, tol) << edg;
        // Independently: the corner carried from the frame.
        PntTopo t;
        tri.CalcPT(t, 0, 0, edg, 0);
        Vec3<T> w;
        cs.CalcPntCsToWorld(w, tri.PC(t).CalcCp());
        EXPECT_NEAR(d.front().pa.x, Pix(w).x, tol) << edg;
        EXPECT_NEAR(d.front().pa.y, Pix(w).y, tol) << edg;
    }
}

// What every surface answers from the surface base (the linear kinds inherit it unchanged).
TYPED_TEST(LinearSurfaceTest, SurfaceDefaults) {
    using T = TypeParam;
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}});
    // Corners anticlockwise about the face normal, marked as the triangles and quads mark them.
    e.m_orient = 0;
    Surface<T>& s = e;
    DynamicArray<bool> flags;
    DynamicArray<int> ids;
    EXPECT_EQ(s.CloneDelPnt(this->m_store, flags), nullptr);
    EXPECT_EQ(s.CloneExplPnt(this->m_store, ids, flags), nullptr);
    // The test element logs edge edits; a triangle keeps the surface's answer.
    PntPos<T> a, b, c;
    a.AllocCp(Vec3<T>(T(0), T(0), T(0)));
    b.AllocCp(Vec3<T>(T(1), T(0), T(0)));
    c.AllocCp(Vec3<T>(T(0), T(1), T(0)));
    Triangle<T> tri(this->m_store, nullptr, a, b, c);
    EXPECT_FALSE(tri.EditEdg(RemEdgTopo{}));
    tri.ShrinkEdg();
    EXPECT_EQ(tri.PC(PntTopo{}).CalcCp(), a.m_cp);
    EXPECT_EQ(tri.CloneDelPnt(this->m_store, flags), nullptr);
    EdgTopo edge{3, 0, 2};
    EXPECT_FALSE(s.IterEdgAcw(edge));
    EXPECT_TRUE(edge.IsEqualEdg(EdgTopo{3, 0, 2}));
    Vec2<int> const uv = s.CalcGridCountUV(edge);
    EXPECT_EQ(uv.x, 0);
    EXPECT_EQ(uv.y, 0);
    PntTopo const g = s.CalcGridPT(edge, 1, 1);
    EXPECT_EQ(g.m_elem, -1);
    EXPECT_EQ(g.m_pt, 0);
    SurFoot<T, Vec3<T>> foot;
    foot.m_dist = T(7);
    EXPECT_FALSE(s.IteratePnt(foot, Vec3<T>(T(1), T(1), T(0)), Range<T>(T(0), T(10))));
    EXPECT_EQ(foot.m_dist, T(7));

    // Normals: the face normal everywhere, from the corner or the edge point.
    Vec3<T> n;
    ASSERT_TRUE(s.CalcSurfNorm(n));
    EXPECT_EQ(n, Vec3<T>(T(0), T(0), T(1)));
    PntTopo t;
    e.CalcPT(t, 0, 0, 2, 0);
    Vec3<T> m;
    ASSERT_TRUE(s.CalcIsoNorm(m, t));
    EXPECT_EQ(m, n);
    BRay<T> r;
    ASSERT_TRUE(s.CalcEdgIsoNorm(r, t));
    EXPECT_EQ(r.origin, this->m_store.m_pnts[2].m_pos);
    EXPECT_EQ(r.direction, n);
    SurfEtp se;
    se.m_elem = 0;
    se.m_edg = 1; // (4, 0) -> (4, 3)
    ASSERT_TRUE(s.CalcSEtpTNorm(r, se, T(0.5)));
    EXPECT_NEAR(r.origin.y, T(1.5), this->Tol() * 10);
    EXPECT_EQ(r.origin.x, T(4));
    EXPECT_EQ(r.direction, n);

    // Perpendiculars: inward at an edge's middle, outward at an edge point.
    ASSERT_TRUE(s.CalcEdgMidPerpIn(r, EdgTopo{0, 0, 0})); // (0, 0) -> (4, 0)
    EXPECT_NEAR(r.origin.x, T(2), this->Tol() * 10);
    EXPECT_NEAR(r.direction.y, T(1), this->Tol() * 10);
    ASSERT_TRUE(s.CalcEdgMidPerpIn(r, EdgTopo{0, 0, 1}));
    EXPECT_NEAR(r.direction.x, T(-1), this->Tol() * 10);
    e.CalcPT(t, 0, 0, 1, 1); // the end of edge 1: corner 2
    ASSERT_TRUE(s.CalcEdgIsoPerpOut(r, t));
    EXPECT_EQ(r.origin, this->m_store.m_pnts[2].m_pos);
    EXPECT_NEAR(r.direction.x, T(1), this->Tol() * 10);
    EXPECT_NEAR(r.direction.y, T(0), this->Tol() * 10);

    // A face without a normal has no perpendiculars or normal rays.
    LinSurfElem<T> flat(this->m_store, {Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(1), T(0), T(0)),
                                        Vec3<T>(T(2), T(0), T(0))});
    EXPECT_FALSE(flat.CalcEdgMidPerpIn(r, EdgTopo{0, 0, 0}));
    EXPECT_FALSE(flat.CalcEdgIsoPerpOut(r, t));
    EXPECT_FALSE(flat.CalcEdgIsoNorm(r, t));
    EXPECT_FALSE(flat.CalcSEtpTNorm(r, se, T(0)));
    EXPECT_FALSE(flat.CalcIsoNorm(m, t));
}

TYPED_TEST(LinearSurfaceTest, SurfaceValidity) {
    using T = TypeParam;
    LinSurfElem<T> good(this->m_store, {{0, 1, 2, 3}, {4, 5, 7}});
    EXPECT_TRUE(good.IsValid());
    // A hole edge collapsed to one stored point (4 and 6 are different stored points at the
    // same place: not collapsed; 4 and 4 are).
    LinSurfElem<T> sameplace(this->m_store, {{0, 1, 2, 3}, {4, 5, 6}});
    EXPECT_TRUE(sameplace.IsValid());
    LinSurfElem<T> collapsed(this->m_store, {{0, 1, 2, 3}, {4, 4, 5}});
    EXPECT_FALSE(collapsed.IsValid());
    // A reference beyond the store.
    LinSurfElem<T> beyond(this->m_store, {{0, 1, 20}});
    EXPECT_FALSE(beyond.IsValid());
}

TYPED_TEST(LinearSurfaceTest, AlignNormFlipsOrShifts) {
    using T = TypeParam;
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}}); // normal +Z
    EXPECT_TRUE(e.AlignNorm(Vec3<T>(T(0.1), T(0), T(1))));
    EXPECT_EQ(e.m_cps[1].m_pnt, 1);
    EXPECT_TRUE(e.AlignNorm(Vec3<T>(T(0), T(0.2), T(-1))));
    Vec3<T> n;
    ASSERT_TRUE(e.CalcSurfNorm(n));
    EXPECT_EQ(n, Vec3<T>(T(0), T(0), T(-1)));
    EXPECT_EQ(e.m_cps[0].m_pnt, 0); // flipped keeping the first corner
    EXPECT_EQ(e.m_cps[1].m_pnt, 3);
    // The first corner's angle is straight: the loop is shifted until a corner has a normal.
    LinSurfElem<T> s(this->m_store, {Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(2), T(0), T(0)),
                                     Vec3<T>(T(2), T(2), T(0)), Vec3<T>(T(0), T(0), T(0))});
    ASSERT_FALSE(s.CalcSurfNorm(n));
    EXPECT_TRUE(s.AlignNorm(Vec3<T>(T(0), T(0), T(1))));
    ASSERT_TRUE(s.CalcSurfNorm(n));
    EXPECT_GT(n.z, T(0));
    // No corner with a normal at all, and no loop: false.
    LinSurfElem<T> line(this->m_store, {Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(1), T(0), T(0)),
                                        Vec3<T>(T(2), T(0), T(0))});
    EXPECT_FALSE(line.AlignNorm(Vec3<T>(T(0), T(0), T(1))));
    LinSurfElem<T> none(this->m_store);
    EXPECT_FALSE(none.AlignNorm(Vec3<T>(T(0), T(0), T(1))));
}

TYPED_TEST(LinearSurfaceTest, OppositeEdgeAndFrames) {
    using T = TypeParam;
    LinSurfElem<T> quad(this->m_store, {{0, 1, 2, 3}});
    SurfEtp e;
    e.m_elem = 0;
    e.m_edg = 3;
    e.m_orient = e_CwAcw(1);
    SurfEtp o;
    ASSERT_TRUE(quad.CalcOpositeSEtp(o, e));
    EXPECT_EQ(o.m_edg, 1);
    EXPECT_EQ(o.m_orient, 0);
    LinSurfElem<T> tri(this->m_store, {{0, 1, 2}});
    EXPECT_FALSE(tri.CalcOpositeSEtp(o, e));
    LinSurfElem<T> holed(this->m_store, {{0, 1, 2, 3}, {4, 5, 7}});
    EXPECT_FALSE(holed.CalcOpositeSEtp(o, e));

    // The own frame: at corner 0 along edge 0, k the normal.
    CSys<T> f;
    ASSERT_TRUE(quad.CalcSurfRCSys(f));
    EXPECT_EQ(f.origin, Vec3<T>(T(0), T(0), T(0)));
    EXPECT_EQ(f.i, Vec3<T>(T(1), T(0), T(0)));
    EXPECT_EQ(f.k, Vec3<T>(T(0), T(0), T(1)));
    EXPECT_NEAR(std::abs(f.j.y), T(1), this->Tol());
    // Without a normal at corner 0 the frame goes through far control points.
    LinSurfElem<T> bent(this->m_store, {Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(1), T(0), T(0)),
                                        Vec3<T>(T(4), T(3), T(0)), Vec3<T>(T(-1), T(0), T(0))});
    ASSERT_TRUE(bent.CalcSurfRCSys(f));
    EXPECT_EQ(f.origin, Vec3<T>(T(0), T(0), T(0)));
    EXPECT_NEAR(f.i.x, T(0.8), this->Tol() * 10);
    EXPECT_NEAR(std::abs(f.k.z), T(1), this->Tol() * 10);
    LinSurfElem<T> line(this->m_store, {Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(1), T(1), T(1)),
                                        Vec3<T>(T(2), T(2), T(2))});
    EXPECT_FALSE(line.CalcSurfRCSys(f));

    // Projection frame: z against the ray, origin nearest the bubble centre.
    quad.RefreshBox();
    quad.RefreshBubble(static_cast<e_PAxis>(6));
    BRay<T> ray(Vec3<T>(T(0), T(0), T(10)), Vec3<T>(T(0), T(0), T(-2)));
    ASSERT_TRUE(quad.CalcProjCSys(f, ray));
    EXPECT_EQ(f.k, Vec3<T>(T(0), T(0), T(1)));
    EXPECT_NEAR(f.origin.z, quad.m_bubble.centre.z, this->Tol() * 10);
    EXPECT_NEAR(f.j.Dot(f.k), T(0), this->Tol());
    EXPECT_NEAR(f.i.Dot(f.j), T(0), this->Tol());
    BRay<T> along(Vec3<T>(T(0), T(0), T(10)), Vec3<T>(T(1), T(0), T(0)));
    EXPECT_FALSE(quad.CalcProjCSys(f, along)); // parallel to the surface direction
}

TYPED_TEST(LinearSurfaceTest, Pnt2dScratchPerThread) {
    using T = TypeParam;
    DynamicArray<Vec2<T>>& a = Surface<T>::Pnt2dBuffM_Reset();
    a.Add(Vec2<T>(T(1), T(2)), 4);
    EXPECT_EQ(&Surface<T>::Pnt2dBuffM(), &a);
    EXPECT_EQ(Surface<T>::Pnt2dBuffM().Length(), 1);
    DynamicArray<Vec2<T>>* other = nullptr;
    std::thread th([&other] { other = &Surface<T>::Pnt2dBuffM_Reset(); });
    th.join();
    EXPECT_NE(other, &a);
    EXPECT_EQ(Surface<T>::Pnt2dBuffM_Reset().Length(), 0);
}

// The triangle, the quad and an island of one loop over the same corners answer the
// operations they share through the base alike: the same walks, edge segments, tangents,
// corner positions, normal, direction and drawn lines. The island is the reference: its
// loop is plain index arithmetic over a position list.
TYPED_TEST(LinearSurfaceTest, KindsShareTheEdgeOperations) {
    using T = TypeParam;
    // A non-planar quad outline (point 5 is lifted) and a triangle.
    for (std::vector<int> const& ids : {std::vector<int>{0, 1, 2}, std::vector<int>{0, 1, 5, 3}}) {
        int const n = static_cast<int>(ids.size());
        std::unique_ptr<LinearSurface<T>> kind;
        if (n == 3)
            kind.reset(new Triangle<T>(this->m_store, nullptr, Vec3<int>(ids[0], ids[1], ids[2])));
        else
            kind.reset(
                new Quad<T>(this->m_store, nullptr, Vec4<int>(ids[0], ids[1], ids[2], ids[3])));
        Container<PRef<T>> loop;
        for (int i : ids) {
            auto* r = new PntPos<T>();
            r->AllocCpPnt(this->m_store.m_pnts[i].m_pos, i);
            PushItem(loop, r);
        }
        PolygonIsland<T> isl(this->m_store, nullptr, loop, e_CwAcw(e_CwAcw::c_cw));

        // Point walks, forward and back, over two full rounds: the same records and results.
        using Walk = bool (Element<T>::*)(PntTopo&) const;
        Walk const walks[] = {&Element<T>::IterElemP,         &Element<T>::IterEdgPnt,
                              &Element<T>::IterEdgPntRev,     &Element<T>::IterElemEdgPnt,
                              &Element<T>::IterElemEdgPntRev, &Element<T>::IterElemTpEdgPnt,
                              &Element<T>::IterElemLpEdgPnt,  &Element<T>::IterElemUV,
                              &Element<T>::IterTpEdgPnt};
        for (Walk w : walks) {
            PntTopo a;
            PntTopo b;
            for (int step = 0; step < 4 * n + 2; ++step) {
                bool const ra = ((*kind).*w)(a);
                bool const rb = (isl.*w)(b);
                ASSERT_EQ(ra, rb) << n << " step " << step;
                ASSERT_EQ(a.m_ih, b.m_ih);
                ASSERT_EQ(a.m_edg, b.m_edg);
                ASSERT_EQ(a.m_pt, b.m_pt);
            }
        }
        // Stepping back from the first point of the first edge wraps to the last edge's end.
        PntTopo first;
        EXPECT_FALSE(kind->IterElemEdgPntRev(first));
        EXPECT_EQ(first.m_edg, n - 1);
        EXPECT_EQ(first.m_pt, 1);

        for (int e = 0; e < n; ++e) {
            EdgTopo const edge{-1, 0, e};
            std::unique_ptr<BaseSegment<T>> sk(kind->CalcEtpSeg(edge));
            std::unique_ptr<BaseSegment<T>> si(isl.CalcEtpSeg(edge));
            EXPECT_EQ(sk->PC(0).m_pnt, ids[e]);
            EXPECT_EQ(sk->PC(1).m_pnt, ids[(e + 1) % n]);
            EXPECT_EQ(si->PC(0).m_pnt, sk->PC(0).m_pnt);
            EXPECT_EQ(si->PC(1).m_pnt, sk->PC(1).m_pnt);
            for (int o : {0, 1, -1}) {
                SurfEtp se;
                static_cast<EdgTopo&>(se) = edge;
                se.m_orient = e_CwAcw(o);
                std::unique_ptr<BaseSegment<T>> rk(kind->CalcSEtpSeg(se));
                // Along the edge only for the element's own direction (0).
                EXPECT_EQ(rk->PC(0).m_pnt, o == 0 ? ids[e] : ids[(e + 1) % n]) << o;
            }
            for (int pos = 0; pos < 6; ++pos) {
                BRay<T> rk;
                BRay<T> ri;
                kind->CalcEdgTan(rk, edge, static_cast<e_TanPos>(pos));
                isl.CalcEdgTan(ri, edge, static_cast<e_TanPos>(pos));
                EXPECT_EQ(rk.origin, ri.origin);
                EXPECT_EQ(rk.direction, ri.direction);
            }
            for (int pt : {0, 1}) {
                PntTopo t;
                t.m_edg = e;
                t.m_pt = pt;
                Vec3<T> pk;
                kind->CalcIsoPnt(pk, t);
                EXPECT_EQ(pk, this->m_store.m_pnts[ids[(e + pt) % n]].m_pos);
                EXPECT_EQ(kind->Pnt(t), ids[(e + pt) % n]);
                BRay<T> rk;
                BRay<T> ri;
                EXPECT_TRUE(kind->CalcEdgIsoTan(rk, t));
                EXPECT_TRUE(isl.CalcEdgIsoTan(ri, t));
                EXPECT_EQ(rk.origin, pk);
                EXPECT_EQ(rk.direction, ri.direction);
            }
        }
        // The normal from the first, second and last corner; the direction from the first two.
        Vec3<T> nk;
        Vec3<T> ni;
        ASSERT_TRUE(kind->CalcSurfNorm(nk));
        ASSERT_TRUE(isl.CalcSurfNorm(ni));
        EXPECT_EQ(nk, ni);
        EXPECT_NEAR(nk.z, T(1), this->Tol());
        BRay<T> dk;
        ASSERT_TRUE(kind->CalcSurfRayI(dk));
        EXPECT_EQ(dk.origin, this->m_store.m_pnts[ids[0]].m_pos);
        EXPECT_NEAR(dk.direction.x, T(1), this->Tol());

        // The same lines drawn, whole and edge by edge.
        RecordingViewport<T> vk;
        RecordingViewport<T> vi;
        kind->Draw(vk, static_cast<e_Col>(1), nullptr);
        isl.Draw(vi, static_cast<e_Col>(1), nullptr);
        ASSERT_EQ(vk.m_calls.size(), static_cast<size_t>(n));
        ASSERT_EQ(vi.m_calls.size(), vk.m_calls.size());
        for (int e = 0; e < n; ++e) {
            EXPECT_EQ(vk.m_calls[e].a, this->m_store.m_pnts[ids[e]].m_pos);
            EXPECT_EQ(vk.m_calls[e].b, vi.m_calls[e].b);
        }
    }
}

} // namespace

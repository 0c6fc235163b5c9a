// Snapping and drawing of the quad and the polygon island, through a top view double.

#include "ElemTestMakers.h"
#include "base/Container.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A view from above: viewport position = 10 x world (x, y); the event ray runs down from
// high above the cursor.
template <class T>
class TopEvent : public Event<T> {
public:
    Vec2<T> m_vpt;
    BRay<T> m_ray;
    BBox2D<T> m_box;
    DynamicArray<Vec2<T>> m_lasso;

    explicit TopEvent(Vec2<T> const& vpt) : m_vpt(vpt) {
        m_ray.origin = Vec3<T>(vpt.x / T(10), vpt.y / T(10), T(100));
        m_ray.direction = Vec3<T>(T(0), T(0), T(-1));
    }
    void CalcPntVpt(Vec2<T>& out, Vec3<T> const& p) const override {
        out = Vec2<T>(p.x * T(10), p.y * T(10));
    }
    BaseViewport<T> const* VptC() const override { return nullptr; }
    Vec3<T> CamPnt() const override { return m_ray.origin; }
    e_PAxis PAxis() const override { return static_cast<e_PAxis>(6); }
    T PixSize() const override { return T(0.1); }
    Vec2<T> const& EventVpt() const override { return m_vpt; }
    BBox2D<T> const& EventBoxVpt() const override { return m_box; }
    DynamicArray<Vec2<T>> const& EventLassoVpt() const override { return m_lasso; }
    BRay<T> const& EventRay() const override { return m_ray; }
    int MouseSelectMode() const override { return 0; }
};

// Records the lines and texts drawn; a top view (axis 0 to 5 would move labels aside; this
// one is perspective, so a label sits at its anchor).
template <class T>
class LineVpt : public BaseViewport<T> {
public:
    std::vector<std::pair<Vec3<T>, Vec3<T>>> m_lines;
    std::vector<Vec3<T>> m_texts;
    BRay<T> m_cam;
    CSys<T> m_frame;

    Vec2<T> CalcPntWorldToPix(Vec3<T> const& p) const override { return Vec2<T>(p.x, p.y); }
    void DRAW_LINE(Vec3<T> const& a, Vec3<T> const& b, e_Col) override {
        m_lines.emplace_back(a, b);
    }
    void DRAW_LINE_PIX(Vec2<T> const&, Vec2<T> const&, e_Col) override {}
    void DRAW_PNT(Vec3<T> const&, e_BrushSize, e_Col) override {}
    void DRAW_PNT_PIX(Vec2<T> const&, e_BrushSize, e_Col) override {}
    void DRAW_TEXT(Vec3<T> const& p, char const*, e_Col) override { m_texts.push_back(p); }
    void DRAW_TEXT_RIGHT(Vec3<T> const&, int, char const*, e_Col) override {}
    T SnapSize() const override { return T(1); }
    BRay<T> const& CamRay() const override { return m_cam; }
    T PixSize() const override { return T(1); }
    e_PAxis PAxis() const override { return static_cast<e_PAxis>(6); }
    CSys<T> const& RCSysC() const override { return m_frame; }
    int NurbsDiv() const override { return 4; }
    int WghtDigits() const override { return 3; }
    int KnotDigits() const override { return 3; }
};

template <class T>
struct Cand {
    unsigned kind;
    int ih, edg, pt;
    Vec3<T> pos;
    PolPick<T> const* pick;
};

template <class T>
std::vector<Cand<T>> Picks(Container<EventPick<T>> const& c) {
    std::vector<Cand<T>> out;
    for (int k = 0; k < c.Length(); ++k) {
        auto const* g = dynamic_cast<GeomEventPick<T> const*>(c[k]);
        auto const* p = g != nullptr ? dynamic_cast<PolPick<T> const*>(g->m_pick.get()) : nullptr;
        if (p == nullptr) {
            ADD_FAILURE() << "candidate " << k << " holds no polygon pick";
            continue;
        }
        out.push_back(
            {static_cast<unsigned>(c[k]->m_kind), p->m_ih, p->m_edg, p->m_edgPnt, c[k]->m_pnt, p});
    }
    return out;
}

template <class T>
class LinSurfSnapTest : public ::testing::Test {
protected:
    Points<T> m_store;

    void SetUp() override {
        // Square 0-3 of side 4, hole 4-6, point 7 lifts corner 2 for a non-planar quad.
        Vec3<T> const p[] = {V<T>(0, 0, 0), V<T>(4, 0, 0), V<T>(4, 4, 0), V<T>(0, 4, 0),
                             V<T>(1, 1, 0), V<T>(2, 3, 0), V<T>(3, 1, 0), V<T>(4, 4, 2)};
        for (auto const& q : p) m_store.AddPoint(q, 8);
    }

    PntPos<T> Ref(int i) const {
        PntPos<T> r;
        r.AllocCpPnt(m_store.m_pnts[i].m_pos, i);
        return r;
    }

    std::vector<Cand<T>> Snap(Element<T> const& e, double x, double y, unsigned mask, T r,
                              Container<EventPick<T>>& c) {
        TopEvent<T> ev(Vec2<T>(T(x * 10), T(y * 10)));
        e.CalcSnap(c, ev, static_cast<f_SnapMask>(mask), 9, r);
        return Picks(c);
    }
};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(LinSurfSnapTest, Reals);

constexpr unsigned c_all = 0x800 | 0x400 | 0x100 | 0x200;

TYPED_TEST(LinSurfSnapTest, QuadCandidates) {
    using T = TypeParam;
    Quad<T> q(this->m_store, nullptr, Vec4<int>(0, 1, 2, 3));
    {
        // Near corner 1: a corner pick only, with the item, loop 0, edge 1, point 0.
        Container<EventPick<T>> c;
        auto p = this->Snap(q, 4.05, 0.1, c_all, T(2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, 0x800u);
        EXPECT_EQ(p[0].pick->m_item, 9);
        EXPECT_EQ(p[0].ih, 0);
        EXPECT_EQ(p[0].edg, 1);
        EXPECT_EQ(p[0].pt, 0);
        EXPECT_EQ(p[0].pos, V<T>(4, 0, 0));
        EXPECT_FALSE(p[0].pick->IsPolEdgT());
        EXPECT_NEAR(c[0]->m_norm.z, 1.0, 1e-6);
    }
    {
        // A corner exactly at the radius counts.
        Container<EventPick<T>> c;
        auto p = this->Snap(q, 4.0, 0.5, 0x800, T(5), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].edg, 1);
    }
    {
        // Near the middle of edge 2: an edge pick with its parameter.
        Container<EventPick<T>> c;
        auto p = this->Snap(q, 1.0, 3.95, c_all, T(2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, 0x400u);
        EXPECT_EQ(p[0].edg, 2);
        EXPECT_EQ(p[0].pt, -1);
        EXPECT_NEAR(p[0].pick->m_edgT, 0.75, 1e-5);
        EXPECT_NEAR(p[0].pos.x, 1.0, 1e-5);
        EXPECT_NEAR(p[0].pos.y, 4.0, 1e-5);
    }
    {
        // Inside, far from corners and edges: one face pick on the plane.
        Container<EventPick<T>> c;
        auto p = this->Snap(q, 1.5, 2.5, c_all, T(2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, 0x100u);
        EXPECT_EQ(p[0].ih, -1);
        EXPECT_EQ(p[0].edg, -1);
        EXPECT_NEAR(p[0].pos.x, 1.5, 1e-5);
        EXPECT_NEAR(p[0].pos.z, 0.0, 1e-5);
        EXPECT_EQ(p[0].pick->m_facePnt, p[0].pos);
    }
    {
        // The quad bit alone is enough for the face; a mask without either has none.
        Container<EventPick<T>> c;
        EXPECT_EQ(this->Snap(q, 1.5, 2.5, 0x200, T(2), c).size(), 1u);
        Container<EventPick<T>> d;
        EXPECT_EQ(this->Snap(q, 1.5, 2.5, 0x800 | 0x400, T(2), d).size(), 0u);
    }
    {
        // The face bit alone on the outline: no pick; strictly inside: one.
        Container<EventPick<T>> c;
        EXPECT_EQ(this->Snap(q, 4.0, 2.0, 0x100, T(0.1), c).size(), 0u);
        EXPECT_EQ(this->Snap(q, 3.9, 2.0, 0x100, T(0.1), c).size(), 1u);
        // Outside: none.
        Container<EventPick<T>> d;
        EXPECT_EQ(this->Snap(q, 5.0, 2.0, c_all, T(0.1), d).size(), 0u);
    }
    {
        // The other winding works the same.
        Quad<T> r(this->m_store, nullptr, Vec4<int>(0, 3, 2, 1));
        Container<EventPick<T>> c;
        EXPECT_EQ(this->Snap(r, 1.5, 2.5, 0x100, T(0.1), c).size(), 1u);
    }
    {
        // A non-planar quad snaps its face on the plane through corner 0.
        Quad<T> np(this->m_store, nullptr, Vec4<int>(0, 1, 7, 3));
        Container<EventPick<T>> c;
        auto p = this->Snap(np, 3.0, 3.0, 0x100, T(0.1), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_NEAR(p[0].pos.z, 0.0, 1e-5);
    }
    {
        // No face normal (corners 0, 1, 3 collinear): nothing at all.
        Quad<T> flat(this->m_store, nullptr, Vec4<int>(0, 4, 2, 2));
        flat.m_corners[1].m_cp = V<T>(2, 0, 0);
        flat.m_corners[3].m_cp = V<T>(4, 0, 0);
        Container<EventPick<T>> c;
        EXPECT_EQ(this->Snap(flat, 0.0, 0.0, c_all, T(5), c).size(), 0u);
    }
    // Picks for the element and an edge.
    std::unique_ptr<GeomPick<T>> e(q.CalcElemPick(3));
    auto const& ep = static_cast<PolPick<T> const&>(*e);
    EXPECT_EQ(ep.m_item, 3);
    EXPECT_EQ(ep.m_ih, -1);
    EXPECT_FALSE(ep.IsPolEdgT());
    std::unique_ptr<GeomPick<T>> g(q.CalcElemEdgPick(EdgTopo{5, 0, 2}));
    EXPECT_EQ(g->ItemI(), 5);
    EXPECT_EQ(g->EdgI(), 2);
    EXPECT_EQ(static_cast<PolPick<T> const&>(*g).m_edgPnt, 0);
    // The edge of a pick, from copies of the corners.
    std::unique_ptr<BaseSegment<T>> s(q.CalcEtpSeg(*g));
    EXPECT_EQ(s->PC(0).m_pnt, 2);
    EXPECT_EQ(s->PC(1).m_pnt, 3);
}

TYPED_TEST(LinSurfSnapTest, IslandCandidates) {
    using T = TypeParam;
    Container<Container<PRef<T>>> loops;
    for (auto const& l : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{4, 5, 6}}) {
        auto* inner = new Container<PRef<T>>();
        for (int i : l) {
            inner->m_items = MoveItemToCont<PRef<T>>(
                inner->m_items, inner->m_count, inner->m_capacity, new PntPos<T>(this->Ref(i)), 4);
        }
        loops.m_items = MoveItemToCont<Container<PRef<T>>>(loops.m_items, loops.m_count,
                                                           loops.m_capacity, inner, 2);
    }
    PolygonIsland<T> isl(this->m_store, nullptr, loops, e_CwAcw(0));
    {
        // Vertex and edge bits, a vertex in reach: vertex candidates only. A hole's vertex
        // carries loop 0 and its number among all positions.
        Container<EventPick<T>> c;
        auto p = this->Snap(isl, 1.05, 1.0, 0x800 | 0x400, T(2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, 0x800u);
        EXPECT_EQ(p[0].ih, 0);
        EXPECT_EQ(p[0].edg, 4);
        EXPECT_EQ(p[0].pt, 0);
        EXPECT_EQ(p[0].pos, V<T>(1, 1, 0));
    }
    {
        // Every vertex within the threshold is a candidate.
        Container<EventPick<T>> c;
        EXPECT_EQ(this->Snap(isl, 2.0, 2.0, 0x800, T(30), c).size(), 7u);
    }
    {
        // Edges: the hole's edge 2 (from vertex 6 to vertex 4, y = 1) with loop 1.
        Container<EventPick<T>> c;
        auto p = this->Snap(isl, 2.0, 1.05, c_all, T(2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, 0x400u);
        EXPECT_EQ(p[0].ih, 1);
        EXPECT_EQ(p[0].edg, 2);
        EXPECT_EQ(p[0].pt, -1);
        EXPECT_NEAR(p[0].pick->m_edgT, 0.5, 1e-5);
    }
    {
        // The face: inside the outline and outside the hole, not inside the hole.
        Container<EventPick<T>> c;
        auto p = this->Snap(isl, 0.5, 3.0, c_all, T(2), c);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].kind, 0x100u);
        EXPECT_EQ(p[0].ih, -1);
        EXPECT_NEAR(p[0].pos.x, 0.5, 1e-5);
        Container<EventPick<T>> d;
        EXPECT_EQ(this->Snap(isl, 2.0, 1.6, c_all, T(2), d).size(), 0u);
        Container<EventPick<T>> e;
        EXPECT_EQ(this->Snap(isl, 0.5, 3.0, 0x800 | 0x400, T(2), e).size(), 0u);
    }
    {
        // No normal (no loops): nothing.
        PolygonIsland<T> empty(this->m_store);
        Container<EventPick<T>> c;
        EXPECT_EQ(this->Snap(empty, 0.0, 0.0, c_all, T(5), c).size(), 0u);
    }
    std::unique_ptr<GeomPick<T>> g(isl.CalcElemEdgPick(EdgTopo{2, 1, 1}));
    EXPECT_EQ(g->Ih(), 1);
    std::unique_ptr<BaseSegment<T>> s(isl.CalcEtpSeg(*g));
    EXPECT_EQ(s->PC(0).m_pnt, 5);
    EXPECT_EQ(s->PC(1).m_pnt, 6);
}

TYPED_TEST(LinSurfSnapTest, Drawing) {
    using T = TypeParam;
    CSys<T> cs(V<T>(0, 1, 0), V<T>(-1, 0, 0), V<T>(0, 0, 1), V<T>(10, 0, 0));
    Quad<T> q(this->m_store, nullptr, Vec4<int>(0, 1, 2, 3));
    LineVpt<T> v;
    q.Draw(v, static_cast<e_Col>(2), nullptr);
    ASSERT_EQ(v.m_lines.size(), 4u);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(v.m_lines[e].first, q.m_corners[e].m_cp);
        EXPECT_EQ(v.m_lines[e].second, q.m_corners[(e + 1) % 4].m_cp);
    }
    // With a frame, each edge drawn alone matches Draw; the label sits at the carried middle.
    LineVpt<T> all;
    q.Draw(all, static_cast<e_Col>(2), &cs);
    for (int e = 0; e < 4; ++e) {
        LineVpt<T> one;
        q.DrawEdg(one, EdgTopo{-1, 0, e}, static_cast<e_Col>(2), "x", &cs);
        ASSERT_EQ(one.m_lines.size(), 1u);
        EXPECT_EQ(one.m_lines[0], all.m_lines[e]);
        ASSERT_EQ(one.m_texts.size(), 1u);
        Vec3<T> const mid = (all.m_lines[e].first + all.m_lines[e].second) * T(0.5);
        EXPECT_NEAR(one.m_texts[0].x, mid.x, 1e-5);
        EXPECT_NEAR(one.m_texts[0].y, mid.y, 1e-5);
    }
    LineVpt<T> nolabel;
    q.DrawEdg(nolabel, EdgTopo{-1, 0, 1}, static_cast<e_Col>(2), nullptr, nullptr);
    EXPECT_TRUE(nolabel.m_texts.empty());

    // The island: every edge of every loop; DrawEdg with a frame draws what Draw draws.
    Container<PRef<T>> out;
    for (int i : {0, 1, 2}) {
        out.m_items = MoveItemToCont<PRef<T>>(out.m_items, out.m_count, out.m_capacity,
                                              new PntPos<T>(this->Ref(i)), 3);
    }
    PolygonIsland<T> isl(this->m_store, nullptr, out, e_CwAcw(0));
    LineVpt<T> il;
    isl.Draw(il, static_cast<e_Col>(2), &cs);
    ASSERT_EQ(il.m_lines.size(), 3u);
    for (int e = 0; e < 3; ++e) {
        LineVpt<T> one;
        isl.DrawEdg(one, EdgTopo{-1, 0, e}, static_cast<e_Col>(2), "y", &cs);
        ASSERT_EQ(one.m_lines.size(), 1u);
        EXPECT_EQ(one.m_lines[0], il.m_lines[e]);
    }
    // The dotted form of the linear base draws the same segment as DrawEdg with the frame.
    LineVpt<T> plain;
    isl.DrawEdg(plain, EdgTopo{-1, 0, 1}, static_cast<e_Col>(2), nullptr, nullptr);
    EXPECT_EQ(plain.m_lines[0].first, this->m_store.m_pnts[1].m_pos);
}

} // namespace

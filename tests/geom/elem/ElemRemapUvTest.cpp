#include "geom/elem/ElemRemapUv.h"

#include "LinSurfElem.h"
#include "geom/elem/FlatRemapUv.h"
#include "geom/elem/TriRemapUv.h"
#include "geom/elem/Triangle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Reals = ::testing::Types<double, float>;

template <class T>
class ElemRemapUvTest : public ::testing::Test {
protected:
    Points<T> m_store;

    // Four stored points: the corners of a 4 x 3 rectangle in the XY plane.
    ElemRemapUvTest() {
        m_store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 8);
        m_store.AddPoint(Vec3<T>(T(4), T(0), T(0)), 8);
        m_store.AddPoint(Vec3<T>(T(4), T(3), T(0)), 8);
        m_store.AddPoint(Vec3<T>(T(0), T(3), T(0)), 8);
    }
    // Appends UV entries and returns their range.
    Interval AddUvs(std::initializer_list<std::pair<int, Vec2<T>>> uvs) {
        Interval r{m_store.m_uvs.Length(), static_cast<int>(uvs.size())};
        for (auto const& [map, uv] : uvs) {
            PntUv<T> e;
            e.m_map = map;
            e.m_uv = uv;
            m_store.m_uvs.Add(e, 8);
        }
        return r;
    }
    void SetPntUv(int p, std::initializer_list<std::pair<int, Vec2<T>>> uvs) {
        m_store.m_pnts[p].m_uv = AddUvs(uvs);
    }
    static T Tol() { return std::is_same_v<T, float> ? T(1e-5) : T(1e-12); }
    static Vec2<T> V(double u, double v) { return Vec2<T>(T(u), T(v)); }

    // The UV at p in the triangle a, b, c from the corner UVs, by solving for the weights in
    // the XY plane (an independent evaluation).
    static Vec2<T> Bary(Vec3<T> const& p, Vec3<T> const& a, Vec3<T> const& b, Vec3<T> const& c,
                        Vec2<T> const& ua, Vec2<T> const& ub, Vec2<T> const& uc) {
        double const det =
            (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
        double const wb = ((double(p.x) - a.x) * (double(c.y) - a.y) -
                           (double(c.x) - a.x) * (double(p.y) - a.y)) /
                          det;
        double const wc = ((double(b.x) - a.x) * (double(p.y) - a.y) -
                           (double(p.x) - a.x) * (double(b.y) - a.y)) /
                          det;
        double const wa = 1 - wb - wc;
        return Vec2<T>(T(wa * ua.x + wb * ub.x + wc * uc.x), T(wa * ua.y + wb * ub.y + wc * uc.y));
    }
};

TYPED_TEST_SUITE(ElemRemapUvTest, Reals);

TYPED_TEST(ElemRemapUvTest, MapsWithoutUvsAreNullEntries) {
    using T = TypeParam;
    this->SetPntUv(0, {{0, this->V(0, 0)}});
    this->SetPntUv(1, {{0, this->V(1, 0)}, {2, this->V(5, 5)}});
    this->SetPntUv(2, {{2, this->V(6, 6)}, {0, this->V(1, 1)}});
    this->SetPntUv(3, {{0, this->V(0, 1)}});
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}});
    FlatRemapUv<T> r(e, 3);
    ASSERT_EQ(r.m_uvs.Length(), 3);
    EXPECT_NE(r.m_uvs[0], nullptr);
    EXPECT_EQ(r.m_uvs[1], nullptr);
    EXPECT_NE(r.m_uvs[2], nullptr);
    ASSERT_EQ(r.m_uv_maps.Length(), 2);
    EXPECT_EQ(r.m_uv_maps[0], 0u);
    EXPECT_EQ(r.m_uv_maps[1], 2u);
    // Map 2 has UVs on two points only: its box spans them.
    EXPECT_EQ(r.m_uvs[2]->m_box.min, this->V(5, 5));
    EXPECT_EQ(r.m_uvs[2]->m_box.max, this->V(6, 6));
}

TYPED_TEST(ElemRemapUvTest, SquareCornersAndBothTriangles) {
    using T = TypeParam;
    // A UV mapping that is not affine (corner 2 pulled out), so that the two triangles differ.
    Vec2<T> const uv[4] = {this->V(0, 0), this->V(1, 0), this->V(2, 2), this->V(0, 1)};
    for (int k = 0; k < 4; ++k) this->SetPntUv(k, {{0, uv[k]}});
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}});
    FlatRemapUv<T> r(e, 1);
    ASSERT_EQ(r.m_uvs.Length(), 1);
    FlatUv<T> const& f = *r.m_uvs[0];
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f.m_corn[k].m_uv, uv[k]) << k;
        EXPECT_EQ(f.m_corn[k].m_pos, this->m_store.m_pnts[k].m_pos) << k;
        EXPECT_EQ(e.PC(f.m_corn[k].m_pt).m_pnt, k) << k;
    }
    Vec3<T> pos[4];
    for (int k = 0; k < 4; ++k) pos[k] = this->m_store.m_pnts[k].m_pos;
    struct Case {
        Vec3<T> at;
        bool first; // inside the triangle of corners 0, 1, 2
    };
    Case const cases[] = {
        {Vec3<T>(T(3), T(1), T(0)), true},
        {Vec3<T>(T(2), T(1.5), T(0)), true},  // the centre lies on the diagonal
        {Vec3<T>(T(1), T(2.5), T(0)), false}, // inside the other triangle
        {Vec3<T>(T(-1), T(4), T(0)), false},  // beyond corner 3: extrapolated
        {Vec3<T>(T(4), T(0), T(0)), true},
    };
    for (Case const& c : cases) {
        PntUv<T> const got = r.CalcPntUv(c.at, 0);
        Vec2<T> const want = c.first
                                 ? this->Bary(c.at, pos[0], pos[1], pos[2], uv[0], uv[1], uv[2])
                                 : this->Bary(c.at, pos[2], pos[3], pos[0], uv[2], uv[3], uv[0]);
        EXPECT_EQ(got.m_map, 0);
        EXPECT_NEAR(got.m_uv.x, want.x, this->Tol() * 10) << c.at.x << " " << c.at.y;
        EXPECT_NEAR(got.m_uv.y, want.y, this->Tol() * 10) << c.at.x << " " << c.at.y;
    }
    // The centre of an affine square mapping is (0.5, 0.5).
    Points<T>& s = this->m_store;
    s.m_pnts[2].m_uv = this->AddUvs({{0, this->V(1, 1)}});
    LinSurfElem<T> sq(s, {{0, 1, 2, 3}});
    FlatRemapUv<T> rs(sq, 1);
    PntUv<T> const mid = rs.CalcPntUv(Vec3<T>(T(2), T(1.5), T(0)), 0);
    EXPECT_NEAR(mid.m_uv.x, T(0.5), this->Tol());
    EXPECT_NEAR(mid.m_uv.y, T(0.5), this->Tol());
}

TYPED_TEST(ElemRemapUvTest, TiesKeepTheFirstPoint) {
    using T = TypeParam;
    // Points 0 and 1 carry the same UV: the first visited is corner 0 (and corner 3).
    this->SetPntUv(0, {{0, this->V(0, 0)}});
    this->SetPntUv(1, {{0, this->V(0, 0)}});
    this->SetPntUv(2, {{0, this->V(1, 1)}});
    this->SetPntUv(3, {{0, this->V(1, 0)}});
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}});
    FlatRemapUv<T> r(e, 1);
    FlatUv<T> const& f = *r.m_uvs[0];
    EXPECT_EQ(e.PC(f.m_corn[0].m_pt).m_pnt, 0);
    EXPECT_EQ(e.PC(f.m_corn[1].m_pt).m_pnt, 3);
    EXPECT_EQ(e.PC(f.m_corn[2].m_pt).m_pnt, 2);
    EXPECT_EQ(f.m_corn[0].m_pos, this->m_store.m_pnts[0].m_pos);
}

TYPED_TEST(ElemRemapUvTest, ReferenceEntriesCountAndStrayMapsAreSkipped) {
    using T = TypeParam;
    this->SetPntUv(0, {{0, this->V(0, 0)}, {7, this->V(3, 3)}}); // map 7 of 1: skipped
    this->SetPntUv(1, {{0, this->V(1, 0)}});
    this->SetPntUv(2, {{0, this->V(1, 1)}});
    LinSurfElem<T> e(this->m_store, {{0, 1, 2, 3}});
    // Corner 3's UV is an entry of its reference, its stored point has none.
    e.m_cps[3].m_uv = this->AddUvs({{0, this->V(0, 1)}});
    FlatRemapUv<T> r(e, 1);
    ASSERT_EQ(r.m_uvs.Length(), 1);
    EXPECT_EQ(r.m_uv_maps.Length(), 1);
    FlatUv<T> const& f = *r.m_uvs[0];
    EXPECT_EQ(e.PC(f.m_corn[0].m_pt).m_pnt, 0);
    EXPECT_EQ(e.PC(f.m_corn[3].m_pt).m_pnt, 3);
    // No maps at all: the list is empty.
    Points<T> bare;
    bare.AddPoint(Vec3<T>(T(0), T(0), T(0)), 1);
    LinSurfElem<T> b(bare, {{0, 0, 0}});
    FlatRemapUv<T> rb(b, 2);
    EXPECT_EQ(rb.m_uv_maps.Length(), 0);
}

TYPED_TEST(ElemRemapUvTest, TriangleRecordListsTheFirstCornersMaps) {
    using T = TypeParam;
    this->SetPntUv(0, {{1, this->V(0, 0)}});
    this->SetPntUv(1, {{0, this->V(1, 0)}, {3, this->V(1, 0)}});
    this->SetPntUv(2, {{0, this->V(1, 1)}});
    PntPos<T> a, b, c;
    a.AllocCpPnt(this->m_store.m_pnts[0].m_pos, 0);
    b.AllocCpPnt(this->m_store.m_pnts[1].m_pos, 1);
    c.AllocCpPnt(this->m_store.m_pnts[2].m_pos, 2);
    Triangle<T> tri(this->m_store, nullptr, a, b, c);
    TriRemapUv<T> r(tri);
    ASSERT_EQ(r.m_uv_maps.Length(), 1);
    EXPECT_EQ(r.m_uv_maps[0], 1u);
    EXPECT_EQ(r.m_elem, &tri);
    std::unique_ptr<ElemRemapUv<T>> made(tri.CalcElemRemapUv(5));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TriRemapUv<T>*>(made.get()), nullptr);
    EXPECT_EQ(made->m_uv_maps.Length(), 1);
}

} // namespace

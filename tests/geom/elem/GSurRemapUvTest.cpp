// The UV remap record of the grid surfaces: over a Bezier or a NURBS surface, its UV map list,
// and its answers, which are the surface's own UV interpolation at every call, for the
// same square laid out in grids of different turn and direction.

#include "geom/elem/GSurRemapUv.h"

#include "base/DynamicGrid.h"
#include "geom/elem/Points.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/NurbsSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

template <class T>
class GSurRemapUvTest : public ::testing::Test {
protected:
    Points<T> store;
    int id[3][3] = {};

    static T Tol() { return std::is_same_v<T, float> ? T(2e-4) : T(1e-7); }

    // UV of map 0 and map 2 at a position of the square (both linear in the position).
    static Vec2<T> Uv0(T x, T y) { return Vec2<T>(x / T(2), y / T(2)); }
    static Vec2<T> Uv2(T x, T y) { return Vec2<T>(T(1) - y / T(2), x / T(2)); }

    // Nine stored points id[x][y] at (x, y, 0) over the square 0..2 x 0..2, each with UVs of
    // maps 0 and 2 (in that order).
    void SetUp() override {
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                int const p = store.AddPoint(Vec3<T>(T(x), T(y), T(0)), 16);
                id[x][y] = p;
                store.AddOrChange_PntUv(store.m_pnts[p].m_uv, Uv0(T(x), T(y)), 0, 16);
                store.AddOrChange_PntUv(store.m_pnts[p].m_uv, Uv2(T(x), T(y)), 2, 16);
            }
    }

    // A 3 x 3 grid over the points: entry (u, v) is id[at(u, v)].
    DynamicGrid<int> Ids(std::function<Vec2<int>(int, int)> const& at) const {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     3, 3);
        for (int u = 0; u < 3; ++u)
            for (int v = 0; v < 3; ++v) {
                Vec2<int> const xy = at(u, v);
                ids.m_rows[u][v] = id[xy.x][xy.y];
            }
        return ids;
    }

    std::unique_ptr<GridSurface<T>> Make(bool bezier, DynamicGrid<int> const& ids) {
        std::unique_ptr<GridSurface<T>> s;
        if (bezier) {
            auto* b = new BezierSurface<T>(store);
            b->AllocGrid(ids);
            s.reset(b);
        } else {
            auto* n = new NurbsSurface<T>(store);
            n->AllocGrid(ids, nullptr);
            s.reset(n);
        }
        s->AllocIso(1);
        s->AllocEdg();
        s->RefreshBox();
        return s;
    }

    // The record, held through its base as the fast point remap holds it.
    static std::unique_ptr<ElemRemapUv<T>> Record(GridSurface<T> const& s) {
        return std::make_unique<GSurRemapUv<T>>(s);
    }
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GSurRemapUvTest, Reals);

// The grid layouts of the square: straight, transposed, each direction reversed, turned by a
// quarter and by a half.
struct Layout {
    char const* name;
    Vec2<int> (*at)(int, int);
};
Layout const c_layouts[] = {
    {"straight", [](int u, int v) { return Vec2<int>(u, v); }},
    {"transposed", [](int u, int v) { return Vec2<int>(v, u); }},
    {"u reversed", [](int u, int v) { return Vec2<int>(2 - u, v); }},
    {"v reversed", [](int u, int v) { return Vec2<int>(u, 2 - v); }},
    {"quarter turn", [](int u, int v) { return Vec2<int>(v, 2 - u); }},
    {"half turn", [](int u, int v) { return Vec2<int>(2 - u, 2 - v); }},
};

} // namespace

TYPED_TEST(GSurRemapUvTest, RecordOverEitherGridKind) {
    using T = TypeParam;
    for (bool bezier : {false, true}) {
        SCOPED_TRACE(bezier ? "Bezier" : "NURBS");
        auto s = this->Make(bezier, this->Ids(c_layouts[0].at));
        ASSERT_EQ(s->Type(), bezier ? e_ElemBezierSurface : e_ElemNurbsSurface);
        auto rec = this->Record(*s);
        ASSERT_NE(rec, nullptr);
        auto const* g = dynamic_cast<GSurRemapUv<T> const*>(rec.get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->m_elem, s.get());
        // The maps of the first control point, in its entries' order.
        ASSERT_EQ(rec->m_uv_maps.Length(), 2);
        EXPECT_EQ(rec->m_uv_maps[0], 0u);
        EXPECT_EQ(rec->m_uv_maps[1], 2u);
        DynamicArray<unsigned int> direct;
        s->CalcElemUvMapI(direct);
        ASSERT_EQ(direct.Length(), rec->m_uv_maps.Length());
        for (int k = 0; k < direct.Length(); ++k) EXPECT_EQ(direct[k], rec->m_uv_maps[k]);
    }
}

TYPED_TEST(GSurRemapUvTest, MapListOfAFirstPointWithoutUv) {
    using T = TypeParam;
    // A copy of point (0, 0) without UVs, as the first control point of a grid.
    int const bare = this->store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 16);
    DynamicGrid<int> ids = this->Ids(c_layouts[0].at);
    ids.m_rows[0][0] = bare;
    auto s = this->Make(false, ids);
    auto rec = this->Record(*s);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->m_uv_maps.Length(), 0);
}

TYPED_TEST(GSurRemapUvTest, EveryLayoutGivesTheSquaresUvAtEveryPosition) {
    using T = TypeParam;
    // The control points (a round trip: each gives back its own UVs) and points between them.
    std::vector<Vec2<T>> samples;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) samples.emplace_back(T(x), T(y));
    for (auto const& [x, y] : std::vector<std::pair<double, double>>{
             {0.5, 0.5}, {1.5, 0.25}, {0.3, 1.7}, {1.25, 1.75}, {2.0, 0.6}, {0.1, 0.0}})
        samples.emplace_back(T(x), T(y));
    for (bool bezier : {false, true})
        for (Layout const& layout : c_layouts) {
            SCOPED_TRACE(::testing::Message() << (bezier ? "Bezier " : "NURBS ") << layout.name);
            auto s = this->Make(bezier, this->Ids(layout.at));
            auto rec = this->Record(*s);
            ASSERT_NE(rec, nullptr);
            for (Vec2<T> const& q : samples) {
                Vec3<T> const p(q.x, q.y, T(0));
                for (int map : {0, 2}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "at " << q.x << ", " << q.y << " map " << map);
                    PntUv<T> const got = rec->CalcPntUv(p, map);
                    Vec2<T> const want = map == 0 ? this->Uv0(q.x, q.y) : this->Uv2(q.x, q.y);
                    EXPECT_EQ(got.m_map, map);
                    EXPECT_NEAR(got.m_uv.x, want.x, this->Tol());
                    EXPECT_NEAR(got.m_uv.y, want.y, this->Tol());
                    // The record answers exactly what the surface answers.
                    PntUv<T> const own = s->CalcInterpPntUv(p, map);
                    EXPECT_EQ(got.m_map, own.m_map);
                    EXPECT_EQ(got.m_uv.x, own.m_uv.x);
                    EXPECT_EQ(got.m_uv.y, own.m_uv.y);
                }
            }
        }
}

TYPED_TEST(GSurRemapUvTest, RecordFollowsTheSurfacesCurrentUvs) {
    using T = TypeParam;
    auto s = this->Make(false, this->Ids(c_layouts[4].at));
    auto rec = this->Record(*s);
    ASSERT_NE(rec, nullptr);
    Vec3<T> const centre(T(1), T(1), T(0));
    PntUv<T> r = rec->CalcPntUv(centre, 0);
    EXPECT_NEAR(r.m_uv.x, T(0.5), this->Tol());
    EXPECT_NEAR(r.m_uv.y, T(0.5), this->Tol());
    // The centre point's UV of map 0 changes after the record was made.
    int const c = this->id[1][1];
    this->store.AddOrChange_PntUv(this->store.m_pnts[c].m_uv, Vec2<T>(T(0.9), T(0.8)), 0, 16);
    r = rec->CalcPntUv(centre, 0);
    EXPECT_NEAR(r.m_uv.x, T(0.9), this->Tol());
    EXPECT_NEAR(r.m_uv.y, T(0.8), this->Tol());
    // Map 2 is untouched.
    r = rec->CalcPntUv(centre, 2);
    EXPECT_NEAR(r.m_uv.x, T(0.5), this->Tol());
    EXPECT_NEAR(r.m_uv.y, T(0.5), this->Tol());
}

TYPED_TEST(GSurRemapUvTest, MissingMapAndFarPositionAnswerAsTheSurface) {
    using T = TypeParam;
    auto s = this->Make(true, this->Ids(c_layouts[2].at));
    auto rec = this->Record(*s);
    ASSERT_NE(rec, nullptr);
    // No control point carries map 1: no UV.
    PntUv<T> r = rec->CalcPntUv(Vec3<T>(T(0.5), T(0.5), T(0)), 1);
    EXPECT_EQ(r.m_map, -1);
    EXPECT_EQ(r.m_uv.x, T(0));
    EXPECT_EQ(r.m_uv.y, T(0));
    // A position far off the surface: the map with the UV (0, 0).
    r = rec->CalcPntUv(Vec3<T>(T(1), T(1), T(50)), 2);
    PntUv<T> const own = s->CalcInterpPntUv(Vec3<T>(T(1), T(1), T(50)), 2);
    EXPECT_EQ(r.m_map, own.m_map);
    EXPECT_EQ(r.m_map, 2);
    EXPECT_EQ(r.m_uv.x, T(0));
    EXPECT_EQ(r.m_uv.y, T(0));
}

TYPED_TEST(GSurRemapUvTest, EmptySurfaceGivesNoUv) {
    using T = TypeParam;
    NurbsSurface<T> empty(this->store);
    GSurRemapUv<T> rec(empty);
    EXPECT_EQ(rec.m_elem, &empty);
    PntUv<T> const r = rec.CalcPntUv(Vec3<T>(T(1), T(1), T(0)), 0);
    EXPECT_EQ(r.m_uv.x, T(0));
    EXPECT_EQ(r.m_uv.y, T(0));
}

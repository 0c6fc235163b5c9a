// Shared surface operations: shared edges through the point store's topology lists, rows of
// grid surfaces, lofts of straight edges, normal alignment, frames, loop validity and the
// per-thread scratch arrays. The grid surfaces are the test kind of GridSurfaceDouble.h inside
// a real model (Nurbs<T>), whose AllocPntTopo builds the topology lists.
#include <gtest/gtest.h>

#include "GridSurfaceDouble.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/BaseSegment.h"

#include <cmath>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// A grid kind whose loops are given by the test, for the loop validity rules.
template <class T>
class LoopShapeDouble : public GridSurfaceDouble<T> {
public:
    std::vector<int> m_edges;            // edge count per loop
    std::vector<std::vector<int>> m_deg; // degree per loop and edge
    std::vector<std::vector<bool>> m_locked;
    int m_none_edge = -1; // running edge number that IsEdgNone reports, or -1

    explicit LoopShapeDouble(Points<T> const& store) : GridSurfaceDouble<T>(store) {}
    int IhCount() const override { return static_cast<int>(m_edges.size()); }
    int EdgCount(int ih) const override {
        return ih >= 0 && ih < IhCount() ? m_edges[static_cast<size_t>(ih)] : 0;
    }
    int EdgDegree(EdgTopo const& e) const override {
        return m_deg[static_cast<size_t>(e.m_ih)][static_cast<size_t>(e.m_edg)];
    }
    bool IsEdgClosedLocked(EdgTopo const& e) const override {
        return m_locked[static_cast<size_t>(e.m_ih)][static_cast<size_t>(e.m_edg)];
    }
    bool IterElemEdgFwd(EdgTopo& e) const override {
        if (e.m_ih < 0) e.m_ih = 0;
        ++e.m_edg;
        if (e.m_edg < EdgCount(e.m_ih)) return true;
        e.m_edg = 0;
        ++e.m_ih;
        if (e.m_ih < IhCount()) return true;
        e.m_ih = 0;
        return false;
    }
    bool IsEdgNone(EdgTopo const& e) const override {
        int n = 0;
        for (int ih = 0; ih < e.m_ih; ++ih) n += EdgCount(ih);
        return n + e.m_edg == m_none_edge;
    }
};

// A grid kind with an edge tangent, for the perpendicular rays.
template <class T>
class TangentDouble : public GridSurfaceDouble<T> {
public:
    int m_orient = 1;
    explicit TangentDouble(Points<T> const& store) : GridSurfaceDouble<T>(store) {}
    e_CwAcw Orient() const override { return e_CwAcw(m_orient); }
    using GridSurfaceDouble<T>::CalcEdgTan;
    void CalcEdgTan(BRay<T>& out, EdgTopo const&, e_TanPos) const override {
        out.origin = Vec3<T>(T(2), T(0), T(0));
        out.direction = Vec3<T>(T(1), T(0), T(0));
    }
    bool CalcEdgIsoNorm(BRay<T>& out, PntTopo const&) const override {
        if (!this->m_has_norm) return false;
        out.origin = Vec3<T>(T(9), T(9), T(9));
        out.direction = this->m_norm;
        return true;
    }
    bool CalcEdgIsoTan(BRay<T>& out, PntTopo const&) const override {
        out.origin = Vec3<T>(T(4), T(1), T(0));
        out.direction = Vec3<T>(T(0), T(1), T(0));
        return true;
    }
};

template <class T>
class SurfaceTest : public ::testing::Test {
protected:
    Nurbs<T> m_model;

    static T Tol() { return std::is_same_v<T, float> ? T(1e-5) : T(1e-12); }

    void SetUp() override {
        for (int k = 0; k < 80; ++k)
            m_model.m_points.AddPoint(Vec3<T>(T(k % 9), T(k / 9), T(0)), 80);
    }

    // Adds a grid surface with the given index rows (rows along U) to the model.
    GridSurfaceDouble<T>& Add(std::initializer_list<std::initializer_list<int>> rows,
                              e_Elem type = e_ElemNurbsSurface) {
        auto* s = new GridSurfaceDouble<T>(m_model.m_points);
        s->Build(rows);
        s->m_type = type;
        Append(s);
        return *s;
    }
    void Append(Element<T>* e) {
        e->m_elem_i = m_model.m_elems.Length();
        Container<Element<T>>& c = m_model.m_elems;
        c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, e, 8);
    }
    Surface<T> const& Surf(int k) const {
        return *dynamic_cast<Surface<T> const*>(m_model.m_elems[k]);
    }
    static SurfEtp Etp(int elem, int edg, int orient) {
        SurfEtp s;
        s.m_elem = elem;
        s.m_ih = 0;
        s.m_edg = edg;
        s.m_orient = e_CwAcw(orient);
        return s;
    }
    static void ExpectEtp(SurfEtp const& s, int elem, int ih, int edg, int orient) {
        EXPECT_EQ(s.m_elem, elem);
        EXPECT_EQ(s.m_ih, ih);
        EXPECT_EQ(s.m_edg, edg);
        EXPECT_EQ(s.m_orient, e_CwAcw(orient));
    }
};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(SurfaceTest, Reals);

TYPED_TEST(SurfaceTest, SharedEdgeOfTwoGridSurfacesSideBySide) {
    // A: rows u = 0..2 of 3 points; its edge 1 is row 2 = 6, 7, 8 with v rising.
    this->Add({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    // B: row 0 is 6, 7, 8; its edge 3 runs 8, 7, 6.
    this->Add({{6, 7, 8}, {20, 21, 22}, {30, 31, 32}});
    this->m_model.AllocPntTopo();
    DynamicArray<SurfEtp> out;
    // A's edge in its own direction: B's edge 3 walked against B's direction.
    ASSERT_TRUE(this->Surf(0).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(0, 1, 1)));
    ASSERT_EQ(out.Length(), 1);
    this->ExpectEtp(out[0], 1, 0, 3, 0);
    // Direction not given: walked forward, the same answer.
    ASSERT_TRUE(this->Surf(0).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(0, 1, -1)));
    ASSERT_EQ(out.Length(), 1);
    this->ExpectEtp(out[0], 1, 0, 3, 0);
    // A's edge reversed: B's edge 3 in B's own direction.
    ASSERT_TRUE(this->Surf(0).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(0, 1, 0)));
    ASSERT_EQ(out.Length(), 1);
    this->ExpectEtp(out[0], 1, 0, 3, 1);
    // From B's side.
    ASSERT_TRUE(this->Surf(1).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(1, 3, 1)));
    ASSERT_EQ(out.Length(), 1);
    this->ExpectEtp(out[0], 0, 0, 1, 0);
    // An edge nobody shares: false and empty.
    EXPECT_FALSE(this->Surf(0).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(0, 3, 1)));
    EXPECT_EQ(out.Length(), 0);
    EXPECT_FALSE(this->Surf(0).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(0, 0, 1)));

    SurfEtp one;
    ASSERT_TRUE(this->Surf(0).CalcIncidSEtp(one, this->m_model.m_elems, this->Etp(0, 1, 1)));
    this->ExpectEtp(one, 1, 0, 3, 0);
    EXPECT_FALSE(this->Surf(0).CalcIncidSEtp(one, this->m_model.m_elems, this->Etp(0, 2, 1)));
    this->ExpectEtp(one, -1, 0, 0, -1);
}

TYPED_TEST(SurfaceTest, WithoutTopologyListsTheElementWalksGiveTheSameAnswer) {
    // The same two surfaces as above, with and without the model's topology lists.
    this->Add({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    this->Add({{6, 7, 8}, {20, 21, 22}, {30, 31, 32}});
    this->Add({{40, 41}, {42, 43}});
    DynamicArray<SurfEtp> bare;
    DynamicArray<SurfEtp> listed;
    for (int orient : {-1, 0, 1})
        for (int elem = 0; elem < 3; ++elem)
            for (int edg = 0; edg < 4; ++edg) {
                this->m_model.m_points.m_topo.Reset();
                bool const a = this->Surf(elem).CalcShaSEtp(bare, this->m_model.m_elems,
                                                            this->Etp(elem, edg, orient));
                this->m_model.AllocPntTopo();
                bool const b = this->Surf(elem).CalcShaSEtp(listed, this->m_model.m_elems,
                                                            this->Etp(elem, edg, orient));
                EXPECT_EQ(a, b) << elem << " " << edg << " " << orient;
                ASSERT_EQ(bare.Length(), listed.Length());
                for (int k = 0; k < bare.Length(); ++k) {
                    EXPECT_TRUE(bare[k].IsEqualEdg(listed[k]));
                    EXPECT_EQ(bare[k].m_orient, listed[k].m_orient);
                }
            }
}

TYPED_TEST(SurfaceTest, CollapsedOrSeamEdgeSharesNothing) {
    // Both surfaces collapse an edge onto point 9 over the same points; an absent edge is no
    // edge to share.
    this->Add({{0, 1, 9}, {2, 3, 9}, {4, 5, 9}});
    this->Add({{9, 10, 11}, {9, 12, 13}, {9, 14, 15}});
    this->m_model.AllocPntTopo();
    DynamicArray<SurfEtp> out;
    EXPECT_FALSE(this->Surf(0).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(0, 2, 1)));
    EXPECT_EQ(out.Length(), 0);
    // A stored point index beyond the store fails cleanly.
    auto& bad = this->Add({{0, 1}, {2, 3}});
    bad.m_grid[0][0].m_pnt = 5000;
    EXPECT_FALSE(bad.CalcShaSEtp(out, this->m_model.m_elems, this->Etp(2, 0, 1)));
}

TYPED_TEST(SurfaceTest, NotSharedCases) {
    // A curve over the same points is skipped; so is an edge with other point counts or one
    // sharing only its end points.
    this->Add({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    this->Add({{6, 7, 8}, {40, 41, 42}}, e_ElemCurve);                // a "curve" on 6, 7, 8
    this->Add({{6, 8}, {50, 51}});                                    // end points only, 2 points
    this->Add({{6, 60, 8}, {61, 62, 63}});                            // same ends, other middle
    this->Add({{8, 7, 6}, {70, 71, 72}, {73, 74, 75}, {76, 77, 78}}); // edge 0 forward 8 7 6
    this->m_model.AllocPntTopo();
    DynamicArray<SurfEtp> out;
    ASSERT_TRUE(this->Surf(0).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(0, 1, 1)));
    ASSERT_EQ(out.Length(), 1);
    // The last surface's edge 3 (u = 0) runs 6, 7, 8 in its own direction... its row 0 is
    // 8, 7, 6 with v rising, so edge 3 walks 6, 7, 8: along A's edge.
    this->ExpectEtp(out[0], 4, 0, 3, 1);
    // Two sharers make the incident edge fail.
    this->Add({{0, 10, 11}, {1, 12, 13}, {2, 14, 15}}); // edge 0: 0, 1, 2
    this->Add({{2, 16}, {1, 17}, {0, 18}});             // edge 0: 2, 1, 0
    this->Add({{0, 19}, {1, 23}, {2, 24}});             // edge 0: 0, 1, 2
    this->m_model.AllocPntTopo();
    // A's edge 3 runs (0,2),(0,1),(0,0) = 2, 1, 0.
    ASSERT_TRUE(this->Surf(0).CalcShaSEtp(out, this->m_model.m_elems, this->Etp(0, 3, 1)));
    EXPECT_EQ(out.Length(), 3);
    SurfEtp one;
    EXPECT_FALSE(this->Surf(0).CalcIncidSEtp(one, this->m_model.m_elems, this->Etp(0, 3, 1)));
    this->ExpectEtp(one, -1, 0, 0, -1);
}

TYPED_TEST(SurfaceTest, OppositeEdge) {
    using T = TypeParam;
    auto& s = this->Add({{0, 1}, {2, 3}});
    SurfEtp out = this->Etp(9, 9, 9);
    ASSERT_TRUE(s.CalcOpositeSEtp(out, this->Etp(0, 3, 1)));
    this->ExpectEtp(out, 0, 0, 1, 0);
    ASSERT_TRUE(s.CalcOpositeSEtp(out, this->Etp(0, 0, 0)));
    this->ExpectEtp(out, 0, 0, 2, 1);
    ASSERT_TRUE(s.CalcOpositeSEtp(out, this->Etp(0, 2, -1)));
    this->ExpectEtp(out, 0, 0, 0, 0);
    // Three edges, or a hole: no opposite edge, out untouched.
    Triangle<T> tri(this->m_model.m_points, nullptr, Vec3<int>(0, 1, 2));
    out = this->Etp(9, 9, 9);
    EXPECT_FALSE(tri.CalcOpositeSEtp(out, this->Etp(0, 0, 1)));
    this->ExpectEtp(out, 9, 0, 9, 9);
    LoopShapeDouble<T> holed(this->m_model.m_points);
    holed.m_edges = {4, 4};
    EXPECT_FALSE(holed.CalcOpositeSEtp(out, this->Etp(0, 0, 1)));
    this->ExpectEtp(out, 9, 0, 9, 9);
}

TYPED_TEST(SurfaceTest, RowOfGridSurfacesInAStrip) {
    // Lines L(j) = points 2j, 2j + 1; surface k has rows L(2k), L(2k + 1), L(2k + 2), so its
    // edge 1 is the next one's edge 3.
    for (int k = 0; k < 3; ++k) {
        int const a = 2 * (2 * k);
        this->Add({{a, a + 1}, {a + 2, a + 3}, {a + 4, a + 5}});
    }
    this->m_model.AllocPntTopo();
    DynamicArray<int> row;
    Surface<TypeParam>::CalcIncidGridSurfRow(row, this->m_model.m_elems, 1, 1);
    std::vector<int> got(row.Length());
    for (int j = 0; j < row.Length(); ++j) got[static_cast<size_t>(j)] = row[j];
    EXPECT_EQ(got, (std::vector<int>{2, 1, 0}));
    Surface<TypeParam>::CalcIncidGridSurfRow(row, this->m_model.m_elems, 0, 3);
    got.assign(row.m_buffer, row.m_buffer + row.Length());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
    // A flat surface at the end of the strip ends it and is included.
    this->Add({{12, 13}, {60, 61}}, e_ElemFlatSurface);
    this->m_model.AllocPntTopo();
    Surface<TypeParam>::CalcIncidGridSurfRow(row, this->m_model.m_elems, 0, 3);
    got.assign(row.m_buffer, row.m_buffer + row.Length());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3}));
    // Not a grid surface at the start: empty.
    Surface<TypeParam>::CalcIncidGridSurfRow(row, this->m_model.m_elems, 3, 1);
    EXPECT_EQ(row.Length(), 0);
    Surface<TypeParam>::CalcIncidGridSurfRow(row, this->m_model.m_elems, 17, 1);
    EXPECT_EQ(row.Length(), 0);
}

TYPED_TEST(SurfaceTest, RowOfGridSurfacesInARing) {
    // Four surfaces over lines L(0) .. L(7), the last one closing back to L(0).
    for (int k = 0; k < 4; ++k) {
        int const a = 2 * (2 * k);
        int const c = 2 * ((2 * k + 2) % 8);
        this->Add({{a, a + 1}, {a + 2, a + 3}, {c, c + 1}});
    }
    this->m_model.AllocPntTopo();
    DynamicArray<int> row;
    Surface<TypeParam>::CalcIncidGridSurfRow(row, this->m_model.m_elems, 0, 1);
    std::vector<int> got(row.m_buffer, row.m_buffer + row.Length());
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    Surface<TypeParam>::CalcIncidGridSurfRow(row, this->m_model.m_elems, 2, 3);
    got.assign(row.m_buffer, row.m_buffer + row.Length());
    EXPECT_EQ(got, (std::vector<int>{1, 0, 3}));
}

TYPED_TEST(SurfaceTest, LoftOfStraightEdges) {
    using T = TypeParam;
    // Three 2 x 2 grids; edge 0 of each is a two-point segment. The middle one has three points
    // on edge 0 and is skipped as a start.
    auto* a = new GridSurfaceDouble<T>(this->m_model.m_points);
    a->Build({{0, 1}, {2, 3}});
    auto* b = new GridSurfaceDouble<T>(this->m_model.m_points);
    b->Build({{10, 11}, {12, 13}});
    auto* c = new GridSurfaceDouble<T>(this->m_model.m_points);
    c->Build({{20, 21}, {22, 23}, {24, 25}});
    Container<GridSurfaceDouble<T>> list;
    for (auto* s : {a, b, c}) {
        s->AllocEdg();
        list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity, s, 3);
    }
    auto corners = [](Surface<T> const& q) {
        std::vector<int> ids;
        for (int k = 0; k < 4; ++k) {
            PntTopo t;
            q.CalcPT(t, 0, 0, k, 0);
            ids.push_back(q.PC(t).m_pnt);
        }
        return ids;
    };
    std::unique_ptr<Container<Surface<T>>> open(
        Surface<T>::CreateLoftU(this->m_model.m_points, list, EdgTopo{5, 0, 0}, false));
    // Pairs (a, b) and (b, c); (b, c) starts at b, whose edge has two points: both made.
    ASSERT_EQ(open->Length(), 2);
    // Orient 1: (t's last, t's first, s's first, s's last). s = a's edge 0 = 0, 2.
    EXPECT_EQ(corners(*(*open)[0]), (std::vector<int>{12, 10, 0, 2}));
    EXPECT_EQ(corners(*(*open)[1]), (std::vector<int>{24, 20, 10, 12}));
    std::unique_ptr<Container<Surface<T>>> closed(
        Surface<T>::CreateLoftU(this->m_model.m_points, list, EdgTopo{5, 0, 0}, true));
    // (c, a) is skipped: c's edge has three points.
    EXPECT_EQ(closed->Length(), 2);
    // A hole edge flips the corner order: (t's first, t's last, s's last, s's first).
    Container<GridSurfaceDouble<T>> two;
    auto* d = new GridSurfaceDouble<T>(this->m_model.m_points);
    d->Build({{30, 31}, {32, 33}});
    d->AllocEdg();
    auto* e = new GridSurfaceDouble<T>(this->m_model.m_points);
    e->Build({{40, 41}, {42, 43}});
    e->AllocEdg();
    two.m_items = MoveItemToCont(two.m_items, two.m_count, two.m_capacity, d, 2);
    two.m_items = MoveItemToCont(two.m_items, two.m_count, two.m_capacity, e, 2);
    std::unique_ptr<Container<Surface<T>>> twice(
        Surface<T>::CreateLoftU(this->m_model.m_points, two, EdgTopo{0, 1, 0}, true));
    EXPECT_EQ(twice->Length(), 2);
    EXPECT_EQ(corners(*(*twice)[0]), (std::vector<int>{40, 42, 32, 30}));
    EXPECT_EQ(corners(*(*twice)[1]), (std::vector<int>{30, 32, 42, 40}));
    // An empty list gives an empty container.
    Container<GridSurfaceDouble<T>> none;
    std::unique_ptr<Container<Surface<T>>> empty(
        Surface<T>::CreateLoftU(this->m_model.m_points, none, EdgTopo{0, 0, 0}, true));
    EXPECT_EQ(empty->Length(), 0);
}

TYPED_TEST(SurfaceTest, AlignNormOnAGridSurfaceCannotFlip) {
    using T = TypeParam;
    auto& s = this->Add({{0, 1}, {2, 3}});
    s.m_has_norm = true;
    s.m_norm = Vec3<T>(T(0), T(0), T(1));
    EXPECT_TRUE(s.AlignNorm(Vec3<T>(T(0.2), T(0), T(1))));
    EXPECT_FALSE(s.AlignNorm(Vec3<T>(T(0), T(0), T(-1))));
    s.m_has_norm = false;
    EXPECT_FALSE(s.AlignNorm(Vec3<T>(T(0), T(0), T(1))));
    LoopShapeDouble<T> empty(this->m_model.m_points);
    EXPECT_FALSE(empty.AlignNorm(Vec3<T>(T(0), T(0), T(1))));
}

TYPED_TEST(SurfaceTest, ReferenceFrames) {
    using T = TypeParam;
    T const tol = this->Tol() * T(10);
    // From the normal and direction ray.
    auto& s = this->Add({{0, 1, 2}, {9, 10, 11}, {18, 19, 20}});
    s.m_has_norm = true;
    s.m_norm = Vec3<T>(T(0), T(0), T(1));
    s.m_has_ray = true;
    s.m_ray.origin = Vec3<T>(T(1), T(2), T(3));
    s.m_ray.direction = Vec3<T>(T(1), T(0), T(0));
    CSys<T> f;
    ASSERT_TRUE(s.CalcSurfRCSys(f));
    EXPECT_EQ(f.origin, Vec3<T>(T(1), T(2), T(3)));
    EXPECT_EQ(f.i, Vec3<T>(T(1), T(0), T(0)));
    EXPECT_EQ(f.k, Vec3<T>(T(0), T(0), T(1)));
    EXPECT_NEAR(f.j.y, T(-1), tol); // i x k
    // From the boundary points: point 0 is (0, 0, 0); the points of the grid lie at
    // (k mod 9, k div 9); the farthest boundary point from it is point 20 = (2, 2); the
    // farthest from that diagonal are 18 = (0, 2) and 2 = (2, 0), and 18 comes first in the
    // boundary walk (0, 9, 18, 19, 20, 11, 2, 1).
    s.m_has_norm = false;
    ASSERT_TRUE(s.CalcSurfRCSys(f));
    EXPECT_EQ(f.origin, Vec3<T>(T(0), T(0), T(0)));
    T const r = T(1) / std::sqrt(T(2));
    EXPECT_NEAR(f.i.x, r, tol);
    EXPECT_NEAR(f.i.y, r, tol);
    // k = unit(j' x i) with j' towards (0, 2): (0, 1, 0) x (r, r, 0) = (0, 0, -r) -> -z.
    EXPECT_NEAR(f.k.z, T(-1), tol);
    Vec3<T> const j = f.i.Cross(f.k);
    EXPECT_NEAR(f.j.x, j.x, tol);
    EXPECT_NEAR(f.j.y, j.y, tol);
    // Mid point: the box centre projected onto the frame plane (z = 0 plane here).
    Vec3<T> mid(T(-9), T(-9), T(-9));
    s.Surface<T>::CalcMid(mid);
    EXPECT_NEAR(mid.x, T(1), tol);
    EXPECT_NEAR(mid.y, T(1), tol);
    EXPECT_NEAR(mid.z, T(0), tol);
    // Boundary points on one line: no frame, frame untouched; the centre stays.
    auto& line = this->Add({{0, 1}, {2, 3}});
    CSys<T> keep(Vec3<T>(T(7), T(0), T(0)), Vec3<T>(), Vec3<T>(), Vec3<T>());
    EXPECT_FALSE(line.CalcSurfRCSys(keep));
    EXPECT_EQ(keep.i.x, T(7));
    Vec3<T> stays(T(5), T(5), T(5));
    line.Surface<T>::CalcMid(stays);
    EXPECT_EQ(stays, Vec3<T>(T(5), T(5), T(5)));
    auto& dot = this->Add({{4, 4}, {4, 4}});
    EXPECT_FALSE(dot.CalcSurfRCSys(keep));
}

TYPED_TEST(SurfaceTest, ProjectionFrame) {
    using T = TypeParam;
    T const tol = this->Tol() * T(10);
    auto& s = this->Add({{0, 1}, {9, 10}});
    s.m_bubble.centre = Vec3<T>(T(3), T(4), T(5));
    BRay<T> ray;
    ray.origin = Vec3<T>(T(0), T(0), T(10));
    ray.direction = Vec3<T>(T(0), T(0), T(-1));
    CSys<T> f;
    EXPECT_FALSE(s.CalcProjCSys(f, ray)); // no surface direction
    s.m_has_ray = true;
    s.m_ray.origin = Vec3<T>(T(0), T(0), T(0));
    s.m_ray.direction = Vec3<T>(T(1), T(0), T(0));
    ASSERT_TRUE(s.CalcProjCSys(f, ray));
    EXPECT_NEAR(f.origin.x, T(0), tol);
    EXPECT_NEAR(f.origin.y, T(0), tol);
    EXPECT_NEAR(f.origin.z, T(5), tol);
    EXPECT_NEAR(f.k.z, T(1), tol);
    // j = unit(d x s) = (0, 0, -1) x (1, 0, 0) = (0, -1, 0); i = j x k = (-1, 0, 0).
    EXPECT_NEAR(f.j.y, T(-1), tol);
    EXPECT_NEAR(f.i.x, T(-1), tol);
    // A ray direction of any length gives unit axes.
    ray.direction = Vec3<T>(T(0), T(0), T(-4));
    ASSERT_TRUE(s.CalcProjCSys(f, ray));
    EXPECT_NEAR(f.k.z, T(1), tol);
    EXPECT_NEAR(f.k.Length(), T(1), tol);
    // A ray along the surface direction: no frame.
    ray.direction = Vec3<T>(T(2), T(0), T(0));
    EXPECT_FALSE(s.CalcProjCSys(f, ray));
}

TYPED_TEST(SurfaceTest, PerpendicularRaysFollowTheOrientation) {
    using T = TypeParam;
    T const tol = this->Tol() * T(10);
    TangentDouble<T> s(this->m_model.m_points);
    s.Build({{0, 1}, {9, 10}});
    BRay<T> r;
    EXPECT_FALSE(s.Surface<T>::CalcEdgMidPerpIn(r, EdgTopo{0, 0, 0})); // no normal
    s.m_has_norm = true;
    s.m_norm = Vec3<T>(T(0), T(0), T(-1));
    // Anticlockwise: t x n = (1, 0, 0) x (0, 0, -1) = (0, 1, 0).
    ASSERT_TRUE(s.Surface<T>::CalcEdgMidPerpIn(r, EdgTopo{0, 0, 0}));
    EXPECT_EQ(r.origin, Vec3<T>(T(2), T(0), T(0)));
    EXPECT_NEAR(r.direction.y, T(1), tol);
    // The outward ray at a point: n x t = (0, 0, -1) x (0, 1, 0) = (1, 0, 0), from the tangent
    // ray's origin.
    PntTopo p;
    ASSERT_TRUE(s.Surface<T>::CalcEdgIsoPerpOut(r, p));
    EXPECT_EQ(r.origin, Vec3<T>(T(4), T(1), T(0)));
    EXPECT_NEAR(r.direction.x, T(1), tol);
    // Clockwise: the other way round.
    s.m_orient = 0;
    ASSERT_TRUE(s.Surface<T>::CalcEdgMidPerpIn(r, EdgTopo{0, 0, 0}));
    EXPECT_NEAR(r.direction.y, T(-1), tol);
    ASSERT_TRUE(s.Surface<T>::CalcEdgIsoPerpOut(r, p));
    EXPECT_NEAR(r.direction.x, T(-1), tol);
    // A normal along the tangent gives no direction.
    s.m_norm = Vec3<T>(T(1), T(0), T(0));
    EXPECT_FALSE(s.Surface<T>::CalcEdgMidPerpIn(r, EdgTopo{0, 0, 0}));
}

TYPED_TEST(SurfaceTest, LoopValidity) {
    using T = TypeParam;
    LoopShapeDouble<T> s(this->m_model.m_points);
    s.Build({{0, 1}, {2, 3}});
    struct Case {
        std::vector<int> edges;
        std::vector<std::vector<int>> deg;
        std::vector<std::vector<bool>> locked;
        bool valid;
    };
    std::vector<Case> const cases = {
        {{}, {}, {}, false},
        {{0}, {{}}, {{}}, false},
        {{2}, {{1, 1}}, {{false, false}}, false}, // two straight edges
        {{2}, {{1, 3}}, {{false, false}}, true},  // straight and curved
        {{1}, {{3}}, {{true}}, true},             // one closed edge
        {{1}, {{3}}, {{false}}, false},           // one open edge
        {{3}, {{1, 1, 1}}, {{false, false, false}}, true},
        {{4, 2}, {{1, 1, 1, 1}, {1, 1}}, {{false, false, false, false}, {false, false}}, false},
        {{4, 1}, {{1, 1, 1, 1}, {2}}, {{false, false, false, false}, {true}}, true},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        s.m_edges = cases[k].edges;
        s.m_deg = cases[k].deg;
        s.m_locked = cases[k].locked;
        EXPECT_EQ(s.IsValidIhLoops(), cases[k].valid) << k;
    }
    // Surface validity: references valid, no absent edge, valid loops.
    s.m_edges = {4, 1};
    s.m_deg = {{1, 1, 1, 1}, {2}};
    s.m_locked = {{false, false, false, false}, {true}};
    EXPECT_TRUE(s.Surface<T>::IsValid());
    s.m_none_edge = 4; // the hole's edge
    EXPECT_FALSE(s.Surface<T>::IsValid());
    s.m_none_edge = 0;
    EXPECT_FALSE(s.Surface<T>::IsValid());
    s.m_none_edge = -1;
    s.m_grid[1][1].m_pnt = 5000; // beyond the store
    EXPECT_FALSE(s.Surface<T>::IsValid());
}

TYPED_TEST(SurfaceTest, ScratchArraysArePerThreadAndEmptied) {
    using T = TypeParam;
    DynamicArray<SurfEtp>& a = Surface<T>::SEtpBuffM_Reset();
    a.Add(SurfEtp{}, 4);
    a.Add(SurfEtp{}, 4);
    DynamicArray<SurfEtp>& b = Surface<T>::SEtpBuffM_Reset();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_GE(b.Capacity(), 2);
    DynamicArray<Vec2<T>>& p = Surface<T>::Pnt2dBuffM_Reset();
    p.Add(Vec2<T>(T(1), T(2)), 2);
    EXPECT_EQ(&Surface<T>::Pnt2dBuffM(), &p);
    EXPECT_EQ(Surface<T>::Pnt2dBuffM().Length(), 1);
    EXPECT_EQ(Surface<T>::Pnt2dBuffM_Reset().Length(), 0);
    void const* other = nullptr;
    void const* otherP = nullptr;
    std::thread t([&] {
        other = &Surface<T>::SEtpBuffM_Reset();
        otherP = &Surface<T>::Pnt2dBuffM_Reset();
    });
    t.join();
    EXPECT_NE(other, static_cast<void const*>(&a));
    EXPECT_NE(otherP, static_cast<void const*>(&p));
}

} // namespace

// The grid surface's snapping, picks, normals, frames, foot searches and UV interpolation,
// on real NURBS surfaces built from stored points: the answers are checked against direct
// evaluations of the surface (points, derivatives, dense sampling) and against geometry whose
// answer is known (planes, poles, cylinders).

#include "../../support/TestEvent.h"
#include "base/DynamicGrid.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurPick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A NURBS surface for these tests: only the operations of other parts that may still be
// missing get neutral answers; everything this suite looks at is the surface's own.
template <class T>
class SnapNurbs : public NurbsSurface<T> {
public:
    explicit SnapNurbs(Points<T> const& store) : NurbsSurface<T>(store) {}
    void DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,
                 CSys<T> const*) const override {}
    void DrawKnot(BaseViewport<T>&, KnotTopo<T> const&, e_KnotDraw const&, unsigned int, e_Col,
                  CSys<T> const*) const override {}
    Element<T>* CloneDelEdg(Points<T> const&, DynamicArray<bool> const&,
                            MergePnts<T> const*) const override {
        return nullptr;
    }
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const&, NewPntCnt&,
                                            Container<Container<BaseSegment<T>>>&,
                                            DynamicArray<ShaEtpI> const&,
                                            DynamicArray<unsigned int> const&) const override {
        return nullptr;
    }
};

// A surface over its own store: rows along U (a closed direction repeats its first row or
// column at the end, as the grid reads it), with edge segments and iso lists built.
template <class T>
struct GridSurfaceSnapSurf {
    Points<T> store;
    SnapNurbs<T> s{store};

    // pts[i][j] is the position of grid point (i, j); ids lets points share a stored point.
    void Build(std::vector<std::vector<Vec3<T>>> const& pts,
               std::vector<std::vector<int>> const* shared = nullptr) {
        int const cU = static_cast<int>(pts.size());
        int const cV = static_cast<int>(pts[0].size());
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     cU, cV);
        for (int i = 0; i < cU; ++i)
            for (int j = 0; j < cV; ++j) {
                if (shared != nullptr && (*shared)[i][j] >= 0)
                    ids.m_rows[i][j] = (*shared)[i][j];
                else
                    ids.m_rows[i][j] = store.AddPoint(pts[i][j], 16);
            }
        s.AllocGrid(ids, nullptr);
        s.AllocEdg();
        s.AllocIso(1);
    }
};

template <class T>
T GridSurfaceSnapTol() {
    return std::is_same_v<T, float> ? T(2e-3) : T(1e-6);
}

// The plane z = 0 over [0, 2] x [0, 2]: grid point (i, j) at (i, j, 0), degree 2 both ways;
// S(u, v) = (2u, 2v, 0).
template <class T>
void BuildPlane(GridSurfaceSnapSurf<T>& f) {
    std::vector<std::vector<Vec3<T>>> pts(3, std::vector<Vec3<T>>(3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) pts[i][j] = Vec3<T>(T(i), T(j), T(0));
    f.Build(pts);
}

// A 3 x 3 grid (i, j) -> (i, j, bulge) whose edge e has collapsed onto one stored point at
// apex (every grid point of that edge names it).
template <class T>
void BuildFan(GridSurfaceSnapSurf<T>& f, int e, Vec3<T> const& apex, T bulge) {
    std::vector<std::vector<Vec3<T>>> pts(3, std::vector<Vec3<T>>(3));
    std::vector<std::vector<int>> shared(3, std::vector<int>(3, -1));
    int const id = f.store.AddPoint(apex, 16);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            pts[i][j] = Vec3<T>(T(i), T(j), (i == 1 && j == 1) ? bulge : T(0));
            bool const on = (e == 0 && j == 0) || (e == 1 && i == 2) || (e == 2 && j == 2) ||
                            (e == 3 && i == 0);
            if (on) shared[i][j] = id;
        }
    f.Build(pts, &shared);
}

// A tube closed in U around the z axis: 4 distinct rows (a square control polygon of half
// width 1) plus the repeat, 3 columns in z from 0 to 2. Degree 3 in U, 2 in V.
template <class T>
void BuildTube(GridSurfaceSnapSurf<T>& f) {
    T const xs[4] = {T(1), T(-1), T(-1), T(1)};
    T const ys[4] = {T(1), T(1), T(-1), T(-1)};
    std::vector<std::vector<Vec3<T>>> pts(5, std::vector<Vec3<T>>(3));
    std::vector<std::vector<int>> shared(5, std::vector<int>(3, -1));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            pts[i][j] = Vec3<T>(xs[i], ys[i], T(j));
            shared[i][j] = f.store.AddPoint(pts[i][j], 16);
        }
    for (int j = 0; j < 3; ++j) {
        pts[4][j] = pts[0][j];
        shared[4][j] = shared[0][j];
    }
    f.Build(pts, &shared);
}

template <class T>
Vec3<T> DerNormal(GridSurface<T> const& s, T u, T v) {
    BRay<T> du, dv;
    s.CalcDer(du, dv, u, v);
    return dv.direction.Cross(du.direction).Unit();
}

template <class T>
class GridSurfaceSnapTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfaceSnapTyped, Reals);

// ---- Pick records -------------------------------------------------------------------------------

TYPED_TEST(GridSurfaceSnapTyped, ElemAndEdgePicks) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    std::unique_ptr<GeomPick<T>> whole(f.s.CalcElemPick(7));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->IsESurfPick());
    EXPECT_FALSE(whole->IsGSurfPick());
    EXPECT_EQ(whole->ItemI(), 7);
    EXPECT_EQ(whole->Ih(), -1);
    EXPECT_EQ(whole->EdgI(), -1);
    EXPECT_EQ(whole->EdgPntI(), -1);
    EXPECT_EQ(whole->EdgT(), std::numeric_limits<T>::max());
    EXPECT_FALSE(whole->IsEdgI());
    EXPECT_FALSE(whole->IsEdgT());

    std::unique_ptr<GeomPick<T>> edge(f.s.CalcElemEdgPick(EdgTopo{4, 0, 2}));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->ItemI(), 4);
    EXPECT_EQ(edge->Ih(), 0);
    EXPECT_EQ(edge->EdgI(), 2);
    EXPECT_EQ(edge->EdgPntI(), -1);
    EXPECT_EQ(edge->EdgT(), std::numeric_limits<T>::max());
    EXPECT_TRUE(edge->IsSurfEdgI());
    EXPECT_TRUE(edge->IsEdgI());
    EXPECT_FALSE(edge->IsSurfEdgT());
    edge->SetEdgT(T(0.25));
    EXPECT_TRUE(edge->IsEdgT());
    EXPECT_TRUE(edge->IsEqualItem(*whole) == false);
}

TYPED_TEST(GridSurfaceSnapTyped, GridPickPredicatesCopyAndEquality) {
    using T = TypeParam;
    T const big = std::numeric_limits<T>::max();
    GSurPick<T> cp(3, -1, -1, -1, big, 1, 2, -1, -1, big, big);
    EXPECT_TRUE(cp.IsGSurfPick());
    EXPECT_TRUE(cp.IsESurfPick());
    EXPECT_TRUE(cp.IsSurfCP());
    EXPECT_FALSE(cp.IsSurfFoot());
    EXPECT_FALSE(cp.IsSurfIsoU());
    EXPECT_FALSE(cp.IsSurfIsoV());
    EXPECT_FALSE(cp.IsSurfIh());

    GSurPick<T> isoV(3, -1, -1, -1, big, -1, -1, -1, 4, big, big);
    EXPECT_TRUE(isoV.IsSurfIsoV());
    EXPECT_FALSE(isoV.IsSurfCP());
    EXPECT_FALSE(isoV.IsSurfIsoU());
    EXPECT_FALSE(isoV.IsSurfFoot());

    GSurPick<T> foot(3, -1, -1, -1, big, -1, -1, -1, -1, T(0.5), T(0.25));
    EXPECT_TRUE(foot.IsSurfFoot());
    GSurPick<T> half(3, -1, -1, -1, big, -1, -1, -1, -1, T(0.5), big);
    EXPECT_FALSE(half.IsSurfFoot());

    // A clone keeps every field; Copy takes them over.
    std::unique_ptr<GeomPick<T>> c(foot.Clone());
    auto const* g = dynamic_cast<GSurPick<T> const*>(c.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_footU, T(0.5));
    EXPECT_EQ(g->m_footV, T(0.25));
    GSurPick<T> other;
    other.Copy(cp);
    EXPECT_EQ(other.m_cpU, 1);
    EXPECT_EQ(other.m_cpV, 2);
    EXPECT_EQ(other.ItemI(), 3);

    // Equality: same item for every surface pick; type equal from the plain side only.
    ESurPick<T> plain(3, 0, 1, -1, big);
    EXPECT_TRUE(plain.IsEqualType(cp));
    EXPECT_FALSE(cp.IsEqualType(plain));
    EXPECT_TRUE(plain.IsEqualItem(cp));
    EXPECT_TRUE(cp.IsEqualItem(plain));
    EXPECT_FALSE(plain.IsEqualItemEdg(cp));
    ESurPick<T> sameEdg(3, 0, 1, 5, T(0.1));
    EXPECT_TRUE(plain.IsEqualItemEdg(sameEdg));
    ESurPick<T> otherItem(4, 0, 1, -1, big);
    EXPECT_FALSE(plain.IsEqualItem(otherItem));
    sameEdg.SetEdgPntI(0);
    EXPECT_TRUE(sameEdg.IsEdgStartPntI());
    EXPECT_TRUE(sameEdg.IsSurfEdgPntI());
    sameEdg.SetEdgPntI(4);
    EXPECT_TRUE(sameEdg.IsEdgEndPntI(5));
}

// ---- Overlap points, reference ray, normal ----------------------------------------------------

TYPED_TEST(GridSurfaceSnapTyped, OverlapPointsOfClosedDirection) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> tube;
    BuildTube(tube);
    ASSERT_TRUE(tube.s.m_closed_u);
    int const nd = tube.s.DistinctCountU();
    ASSERT_EQ(nd, 4);
    ASSERT_GT(tube.s.CountU(), nd);
    for (int u = 0; u < tube.s.CountU(); ++u)
        for (int v = 0; v < tube.s.CountV(); ++v) {
            PntTopo p;
            p.m_u = u;
            p.m_v = v;
            EXPECT_EQ(tube.s.IsPtOverlap(p), u >= nd) << u << "," << v;
        }
    GridSurfaceSnapSurf<T> plane;
    BuildPlane(plane);
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) {
            PntTopo p;
            p.m_u = u;
            p.m_v = v;
            EXPECT_FALSE(plane.s.IsPtOverlap(p));
        }
}

TYPED_TEST(GridSurfaceSnapTyped, SurfaceRayAlongFirstControlLeg) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    std::vector<std::vector<Vec3<T>>> pts(3, std::vector<Vec3<T>>(3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) pts[i][j] = Vec3<T>(T(1) + T(3) * T(i), T(j), T(i));
    f.Build(pts);
    BRay<T> r;
    ASSERT_TRUE(f.s.CalcSurfRayI(r));
    EXPECT_EQ(r.origin, Vec3<T>(T(1), T(0), T(0)));
    T const l = std::sqrt(T(10));
    EXPECT_NEAR(r.direction.x, T(3) / l, GridSurfaceSnapTol<T>());
    EXPECT_NEAR(r.direction.y, T(0), GridSurfaceSnapTol<T>());
    EXPECT_NEAR(r.direction.z, T(1) / l, GridSurfaceSnapTol<T>());

    // Coincident first control points: no direction.
    GridSurfaceSnapSurf<T> g;
    std::vector<std::vector<int>> shared(3, std::vector<int>(3, -1));
    int const id = g.store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 4);
    shared[0][0] = id;
    shared[1][0] = id;
    g.Build(pts, &shared);
    BRay<T> r2;
    r2.origin = Vec3<T>(T(9), T(9), T(9));
    EXPECT_FALSE(g.s.CalcSurfRayI(r2));
    EXPECT_EQ(r2.origin, Vec3<T>(T(9), T(9), T(9)));
}

TYPED_TEST(GridSurfaceSnapTyped, SurfaceNormalIsDvCrossDuAtTheMiddle) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    Vec3<T> n;
    ASSERT_TRUE(f.s.CalcSurfNorm(n));
    // S(u, v) = (2u, 2v, 0): dS/dv x dS/du points along -z.
    EXPECT_NEAR(n.x, T(0), GridSurfaceSnapTol<T>());
    EXPECT_NEAR(n.y, T(0), GridSurfaceSnapTol<T>());
    EXPECT_NEAR(n.z, T(-1), GridSurfaceSnapTol<T>());

    // A curved surface: the middle normal agrees with the derivative normal there.
    GridSurfaceSnapSurf<T> c;
    BuildFan(c, -1, Vec3<T>(T(0), T(0), T(0)), T(1));
    ASSERT_TRUE(c.s.CalcSurfNorm(n));
    Vec3<T> const ref = DerNormal<T>(c.s, T(0.5), T(0.5));
    EXPECT_NEAR(n.Dot(ref), T(1), GridSurfaceSnapTol<T>());
    EXPECT_NEAR(n.Length(), T(1), GridSurfaceSnapTol<T>());
}

// ---- Normal at a collapsed edge ---------------------------------------------------------------

TYPED_TEST(GridSurfaceSnapTyped, CollapsedEdgeNormalOfEachEdge) {
    using T = TypeParam;
    // Per edge: the apex of the flat fan (on the line of the collapsed edge) and the exact
    // parameters on that edge; the grid part must answer there with the pole as origin.
    struct Case {
        int edge;
        Vec3<T> apex;
        T u, v;
        int originU, originV;
    };
    Case const cases[] = {
        {0, Vec3<T>(T(1), T(0), T(0)), T(0.3), T(0), 0, 0},
        {1, Vec3<T>(T(2), T(1), T(0)), T(1), T(0.6), 2, 0},
        {2, Vec3<T>(T(1), T(2), T(0)), T(0.7), T(1), 0, 2},
        {3, Vec3<T>(T(0), T(1), T(0)), T(0), T(0.4), 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.edge);
        GridSurfaceSnapSurf<T> f;
        BuildFan(f, c.edge, c.apex, T(0));
        ASSERT_TRUE(IsPGridEdgSingularFnc(f.s, static_cast<e_AcwEdg4>(c.edge)));
        BRay<T> r;
        ASSERT_TRUE(f.s.GridSurface<T>::CalcRayNorm(r, c.u, c.v));
        Vec3<T> o;
        f.s.Cp(o, GP{c.originU, c.originV});
        EXPECT_EQ(r.origin, o);
        EXPECT_EQ(r.origin, c.apex);
        // The fan is flat in z = 0 and runs like the plane (x along u, y along v).
        EXPECT_NEAR(r.direction.x, T(0), GridSurfaceSnapTol<T>());
        EXPECT_NEAR(r.direction.y, T(0), GridSurfaceSnapTol<T>());
        EXPECT_NEAR(r.direction.z, T(-1), GridSurfaceSnapTol<T>());
        // The kind asks the grid first: the same answer through the virtual call.
        BRay<T> k;
        ASSERT_TRUE(f.s.CalcRayNorm(k, c.u, c.v));
        EXPECT_EQ(k.origin, r.origin);
        EXPECT_EQ(k.direction, r.direction);
        // Off the edge the grid part has nothing to say.
        T const du = (c.edge % 2 == 1) ? (c.u == T(0) ? T(1e-3) : T(-1e-3)) : T(0);
        T const dv = (c.edge % 2 == 0) ? (c.v == T(0) ? T(1e-3) : T(-1e-3)) : T(0);
        EXPECT_FALSE(f.s.GridSurface<T>::CalcRayNorm(r, c.u + du, c.v + dv));
    }
}

TYPED_TEST(GridSurfaceSnapTyped, CollapsedEdgeNormalAgreesWithNearbyNormalOnACone) {
    using T = TypeParam;
    // The pole raised above a bulged net: a cone-like cap. The pole normal must point to the
    // same side as the derivative normal just inside the surface.
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        GridSurfaceSnapSurf<T> f;
        Vec3<T> const apex[4] = {Vec3<T>(T(1), T(0), T(1)), Vec3<T>(T(2), T(1), T(1)),
                                 Vec3<T>(T(1), T(2), T(1)), Vec3<T>(T(0), T(1), T(1))};
        BuildFan(f, e, apex[e], T(0.5));
        T const u = e == 3 ? T(0) : (e == 1 ? T(1) : T(0.5));
        T const v = e == 0 ? T(0) : (e == 2 ? T(1) : T(0.5));
        BRay<T> r;
        ASSERT_TRUE(f.s.CalcRayNorm(r, u, v));
        EXPECT_NEAR(r.direction.Length(), T(1), GridSurfaceSnapTol<T>());
        T const in = T(0.02);
        T const ui = e == 3 ? in : (e == 1 ? T(1) - in : u);
        T const vi = e == 0 ? in : (e == 2 ? T(1) - in : v);
        Vec3<T> const near = DerNormal<T>(f.s, ui, vi);
        EXPECT_GT(r.direction.Dot(near), T(0.5));
    }
}

TYPED_TEST(GridSurfaceSnapTyped, CollapsedEdgeNormalNotOnClosedOrUncollapsed) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> tube;
    BuildTube(tube);
    BRay<T> r;
    EXPECT_FALSE(
        tube.s.GridSurface<T>::CalcRayNorm(r, tube.s.m_knot_u.StartT(), tube.s.m_knot_v.StartT()));
    GridSurfaceSnapSurf<T> plane;
    BuildPlane(plane);
    for (T u : {T(0), T(1)})
        for (T v : {T(0), T(0.5), T(1)}) EXPECT_FALSE(plane.s.GridSurface<T>::CalcRayNorm(r, u, v));
    // The derivative normal still answers on the plane's edges.
    ASSERT_TRUE(plane.s.CalcRayNorm(r, T(0), T(0.5)));
    EXPECT_NEAR(r.direction.z, T(-1), GridSurfaceSnapTol<T>());
}

TYPED_TEST(GridSurfaceSnapTyped, CollapsedEdgeWithParallelLegsGivesNoGridNormal) {
    using T = TypeParam;
    // All of the net in one line: the legs at the pole are parallel; no plane to answer with.
    GridSurfaceSnapSurf<T> f;
    std::vector<std::vector<Vec3<T>>> pts(3, std::vector<Vec3<T>>(3));
    std::vector<std::vector<int>> shared(3, std::vector<int>(3, -1));
    int const id = f.store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) pts[i][j] = Vec3<T>(T(i), T(0), T(0));
    for (int j = 0; j < 3; ++j) shared[0][j] = id;
    f.Build(pts, &shared);
    BRay<T> r;
    EXPECT_FALSE(f.s.GridSurface<T>::CalcRayNorm(r, T(0), T(0.5)));
}

// ---- Tangents, edge parameters and inward rays --------------------------------------------------

TYPED_TEST(GridSurfaceSnapTyped, UnitTangentsFromTheSurfacePoint) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildFan(f, -1, Vec3<T>(T(0), T(0), T(0)), T(1));
    for (T u : {T(0.1), T(0.5), T(0.9)})
        for (T v : {T(0.2), T(0.7)}) {
            BRay<T> ru, rv, du, dv;
            ASSERT_TRUE(f.s.CalcTan(ru, rv, u, v));
            ASSERT_TRUE(f.s.CalcDer(du, dv, u, v));
            Vec3<T> p;
            f.s.CalcPnt(p, u, v);
            EXPECT_LT(ru.origin.Dist(p), GridSurfaceSnapTol<T>());
            EXPECT_LT(rv.origin.Dist(p), GridSurfaceSnapTol<T>());
            EXPECT_NEAR(ru.direction.Length(), T(1), GridSurfaceSnapTol<T>());
            EXPECT_NEAR(rv.direction.Length(), T(1), GridSurfaceSnapTol<T>());
            EXPECT_NEAR(ru.direction.Dot(du.direction.Unit()), T(1), GridSurfaceSnapTol<T>());
            EXPECT_NEAR(rv.direction.Dot(dv.direction.Unit()), T(1), GridSurfaceSnapTol<T>());
        }
}

TYPED_TEST(GridSurfaceSnapTyped, EdgeParameterToSurfaceParameters) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    // Ranges [1, 3] in U and [2, 6] in V.
    for (int k = 0; k < f.s.m_knot_u.Count(); ++k) f.s.m_knot_u[k] = T(1) + T(2) * f.s.m_knot_u[k];
    for (int k = 0; k < f.s.m_knot_v.Count(); ++k) f.s.m_knot_v[k] = T(2) + T(4) * f.s.m_knot_v[k];
    struct Case {
        int edge;
        T t, u, v;
    };
    Case const cases[] = {
        {0, T(1.5), T(1.5), T(2)}, {0, T(3), T(3), T(2)}, {1, T(2), T(3), T(2)},
        {1, T(5), T(3), T(5)},     {2, T(1), T(3), T(6)}, {2, T(3), T(1), T(6)},
        {2, T(1.5), T(2.5), T(6)}, {3, T(2), T(1), T(6)}, {3, T(6), T(1), T(2)},
        {3, T(5), T(1), T(3)},
    };
    for (Case const& c : cases) {
        T u = T(-7), v = T(-7);
        f.s.CalcEdgTtUV(u, v, c.edge, c.t);
        EXPECT_EQ(u, c.u) << c.edge << " " << c.t;
        EXPECT_EQ(v, c.v) << c.edge << " " << c.t;
    }
    for (int e : {-1, 4, 9}) {
        T u = T(-7), v = T(-8);
        f.s.CalcEdgTtUV(u, v, e, T(2));
        EXPECT_EQ(u, T(-7));
        EXPECT_EQ(v, T(-8));
    }
}

TYPED_TEST(GridSurfaceSnapTyped, EdgeParametersLandOnTheEdgeSegments) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildFan(f, -1, Vec3<T>(T(0), T(0), T(0)), T(1));
    for (int e = 0; e < 4; ++e) {
        BaseSegment<T> const* seg = f.s.EdgSeg(EdgTopo{-1, 0, e});
        ASSERT_NE(seg, nullptr);
        for (int k = 0; k <= 4; ++k) {
            T const t = seg->StartT() + (seg->EndT() - seg->StartT()) * T(k) / T(4);
            T u = T(0), v = T(0);
            f.s.CalcEdgTtUV(u, v, e, t);
            Vec3<T> ps, pe;
            f.s.CalcPnt(ps, u, v);
            seg->CalcPnt(pe, t);
            EXPECT_LT(ps.Dist(pe), GridSurfaceSnapTol<T>()) << e << " " << k;
        }
    }
}

TYPED_TEST(GridSurfaceSnapTyped, InwardRaysAcrossEachEdge) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    Vec3<T> const want[4] = {Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(-1), T(0), T(0)),
                             Vec3<T>(T(0), T(-1), T(0)), Vec3<T>(T(1), T(0), T(0))};
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        BRay<T> r;
        ASSERT_TRUE(f.s.CalcEdgTPerpIn(r, EdgTopo{-1, 0, e}, T(0.25)));
        EXPECT_LT(r.direction.Dist(want[e]), GridSurfaceSnapTol<T>());
        T u = T(0), v = T(0);
        f.s.CalcEdgTtUV(u, v, e, T(0.25));
        Vec3<T> p;
        f.s.CalcPnt(p, u, v);
        EXPECT_LT(r.origin.Dist(p), GridSurfaceSnapTol<T>());
        // The middle: the point halfway along the edge.
        BRay<T> m;
        ASSERT_TRUE(f.s.CalcEdgMidPerpIn(m, EdgTopo{-1, 0, e}));
        EXPECT_LT(m.direction.Dist(want[e]), GridSurfaceSnapTol<T>());
        Vec3<T> const mids[4] = {Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(2), T(1), T(0)),
                                 Vec3<T>(T(1), T(2), T(0)), Vec3<T>(T(0), T(1), T(0))};
        EXPECT_LT(m.origin.Dist(mids[e]), GridSurfaceSnapTol<T>());
    }
    BRay<T> r;
    EXPECT_FALSE(f.s.CalcEdgTPerpIn(r, EdgTopo{-1, 0, 4}, T(0.5)));
    EXPECT_FALSE(f.s.CalcEdgTPerpIn(r, EdgTopo{-1, 0, -1}, T(0.5)));
    EXPECT_FALSE(f.s.CalcEdgMidPerpIn(r, EdgTopo{-1, 0, 5}));
}

TYPED_TEST(GridSurfaceSnapTyped, EdgeTangentsAtStartMiddleEnd) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    // Edge e runs from corner e to corner e + 1.
    Vec3<T> const corner[5] = {Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(2), T(0), T(0)),
                               Vec3<T>(T(2), T(2), T(0)), Vec3<T>(T(0), T(2), T(0)),
                               Vec3<T>(T(0), T(0), T(0))};
    for (int e = 0; e < 4; ++e) {
        Vec3<T> const dir = (corner[e + 1] - corner[e]).Unit();
        e_TanPos const pos[3] = {e_TanStart, e_TanMid, e_TanEnd};
        Vec3<T> const at[3] = {corner[e], (corner[e] + corner[e + 1]) * T(0.5), corner[e + 1]};
        for (int k = 0; k < 3; ++k) {
            BRay<T> r;
            f.s.CalcEdgTan(r, EdgTopo{-1, 0, e}, pos[k]);
            EXPECT_LT(r.origin.Dist(at[k]), GridSurfaceSnapTol<T>()) << e << " " << k;
            EXPECT_NEAR(r.direction.Unit().Dot(dir), T(1), GridSurfaceSnapTol<T>())
                << e << " " << k;
        }
    }
}

// ---- Nearest point and ray hits -------------------------------------------------------------

TYPED_TEST(GridSurfaceSnapTyped, NearestPointOnPlane) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    SurFoot<T, Vec3<T>> foot;
    Vec3<T> const p(T(0.7), T(1.3), T(2));
    ASSERT_TRUE(f.s.IteratePnt(foot, p, Range<T>(T(0), T(10))));
    EXPECT_NEAR(foot.m_dist, T(2), T(10) * GridSurfaceSnapTol<T>());
    EXPECT_LT(foot.m_pnt.Dist(Vec3<T>(T(0.7), T(1.3), T(0))), T(10) * GridSurfaceSnapTol<T>());
    Vec3<T> at;
    f.s.CalcPnt(at, foot.m_u, foot.m_v);
    EXPECT_LT(at.Dist(foot.m_pnt), GridSurfaceSnapTol<T>());
    // Nothing within a range that ends short of the surface.
    SurFoot<T, Vec3<T>> none;
    EXPECT_FALSE(f.s.IteratePnt(none, p, Range<T>(T(0), T(1.5))));
    EXPECT_EQ(none.m_dist, std::numeric_limits<T>::max());
}

TYPED_TEST(GridSurfaceSnapTyped, NearestPointNeedsTwoIsoParametersInU) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    f.s.m_iso_u.Reset();
    f.s.m_iso_u.Add(T(0.5), 1);
    SurFoot<T, Vec3<T>> foot;
    foot.m_dist = T(3);
    EXPECT_FALSE(f.s.IteratePnt(foot, Vec3<T>(T(1), T(1), T(1)), Range<T>(T(0), T(10))));
    EXPECT_EQ(foot.m_dist, std::numeric_limits<T>::max());
}

// The densest sampled distance from p to the surface (a reference for the search).
template <class T>
T SampledDist(GridSurface<T> const& s, Vec3<T> const& p) {
    T const a = s.m_knot_u.StartT(), b = s.m_knot_u.EndT();
    T const c = s.m_knot_v.StartT(), d = s.m_knot_v.EndT();
    T best = std::numeric_limits<T>::max();
    int const n = 400;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= 40; ++j) {
            Vec3<T> q;
            s.CalcPnt(q, a + (b - a) * T(i) / T(n), c + (d - c) * T(j) / T(40));
            best = std::min(best, q.Dist(p));
        }
    return best;
}

TYPED_TEST(GridSurfaceSnapTyped, NearestPointAllAroundAClosedDirection) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildTube(f);
    ASSERT_TRUE(f.s.m_closed_u);
    // Points all around the tube, the seam region included: the foot is as near as the
    // densest sampling finds, and lies on the surface.
    for (int k = 0; k < 24; ++k) {
        T const a = T(2) * T(3.14159265358979) * T(k) / T(24);
        Vec3<T> const p(T(2) * std::cos(a), T(2) * std::sin(a), T(1));
        SurFoot<T, Vec3<T>> foot;
        ASSERT_TRUE(f.s.IteratePnt(foot, p, Range<T>(T(0), T(100)))) << k;
        T const ref = SampledDist<T>(f.s, p);
        EXPECT_LE(foot.m_dist, ref + T(1e-3)) << k;
        Vec3<T> at;
        f.s.CalcPnt(at, foot.m_u, foot.m_v);
        EXPECT_LT(at.Dist(foot.m_pnt), T(10) * GridSurfaceSnapTol<T>()) << k;
        EXPECT_GE(foot.m_u, f.s.m_knot_u.StartT());
        EXPECT_LE(foot.m_u, f.s.m_knot_u.EndT());
    }
}

TYPED_TEST(GridSurfaceSnapTyped, NearestPointInTheSeamCell) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildTube(f);
    // The iso parameters of a closed direction leave out the stretch from the last one round
    // the seam to the first one; a point facing that stretch must still find its foot there.
    KnotIso<T> const& iso = f.s.m_iso_u;
    ASSERT_GE(iso.Length(), 2);
    T const a = f.s.m_knot_u.StartT();
    T const b = f.s.m_knot_u.EndT();
    T const gapLo = iso[iso.Length() - 1];
    T const gapHi = iso[0] + (b - a);
    ASSERT_GT(gapHi - gapLo, T(0));
    for (int k = 1; k < 4; ++k) {
        T u = gapLo + (gapHi - gapLo) * T(k) / T(4);
        if (u >= b) u -= b - a;
        BRay<T> n;
        ASSERT_TRUE(f.s.CalcRayNorm(n, u, T(0.5)));
        // Half a unit off the surface along its normal (either side is fine for a foot).
        Vec3<T> const p = n.origin + n.direction * T(0.5);
        SurFoot<T, Vec3<T>> foot;
        ASSERT_TRUE(f.s.IteratePnt(foot, p, Range<T>(T(0), T(100)))) << k;
        EXPECT_NEAR(foot.m_dist, T(0.5), T(1e-2)) << k;
        EXPECT_LT(foot.m_pnt.Dist(n.origin), T(5e-2)) << k;
    }
}

TYPED_TEST(GridSurfaceSnapTyped, RayThroughATubeHitsTwiceNearestFirst) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildTube(f);
    BRay<T> ray;
    ray.origin = Vec3<T>(T(-5), T(0.1), T(1));
    ray.direction = Vec3<T>(T(1), T(0), T(0));
    T const tol = std::is_same_v<T, float> ? T(1e-5) : T(1e-10);
    SurFoot<T, Vec3<T>> foot;
    ASSERT_TRUE(f.s.IterateRay(foot, ray, tol));
    // The nearer side (x < 0); the foot's distance is the ray parameter of the hit.
    EXPECT_LT(foot.m_pnt.x, T(0));
    EXPECT_NEAR(foot.m_dist, foot.m_pnt.x - ray.origin.x, T(10) * GridSurfaceSnapTol<T>());
    EXPECT_NEAR(foot.m_pnt.y, T(0.1), T(10) * GridSurfaceSnapTol<T>());
    EXPECT_NEAR(foot.m_pnt.z, T(1), T(10) * GridSurfaceSnapTol<T>());
    Vec3<T> at;
    f.s.CalcPnt(at, foot.m_u, foot.m_v);
    EXPECT_LT(at.Dist(foot.m_pnt), T(10) * GridSurfaceSnapTol<T>());

    // Every hit: both sides, appended after what the array held.
    DynamicArray<SurFoot<T, Vec3<T>>> hits;
    SurFoot<T, Vec3<T>> keep;
    keep.m_u = T(-42);
    hits.Add(keep, 1);
    ASSERT_TRUE(f.s.IterateRay(hits, ray, tol));
    ASSERT_GE(hits.Length(), 3);
    EXPECT_EQ(hits[0].m_u, T(-42));
    bool left = false, right = false;
    for (int k = 1; k < hits.Length(); ++k) {
        EXPECT_LT(std::abs(hits[k].m_pnt.y - T(0.1)), T(10) * GridSurfaceSnapTol<T>());
        if (hits[k].m_pnt.x < T(0)) left = true;
        if (hits[k].m_pnt.x > T(0)) right = true;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);

    // The ray starting inside: the side behind the origin is no hit, the one ahead is, in
    // both forms.
    BRay<T> inside = ray;
    inside.origin = Vec3<T>(T(0), T(0.1), T(1));
    ASSERT_TRUE(f.s.IterateRay(foot, inside, tol));
    EXPECT_GT(foot.m_dist, T(0));
    EXPECT_GT(foot.m_pnt.x, T(0));
    EXPECT_NEAR(foot.m_dist, foot.m_pnt.x - inside.origin.x, T(10) * GridSurfaceSnapTol<T>());
    DynamicArray<SurFoot<T, Vec3<T>>> ahead;
    ASSERT_TRUE(f.s.IterateRay(ahead, inside, tol));
    for (int k = 0; k < ahead.Length(); ++k) EXPECT_GT(ahead[k].m_pnt.x, T(0)) << k;

    // A miss.
    BRay<T> miss = ray;
    miss.origin = Vec3<T>(T(-5), T(0), T(5));
    EXPECT_FALSE(f.s.IterateRay(foot, miss, tol));
    EXPECT_EQ(foot.m_dist, std::numeric_limits<T>::max());
    DynamicArray<SurFoot<T, Vec3<T>>> none;
    EXPECT_FALSE(f.s.IterateRay(none, miss, tol));
    EXPECT_EQ(none.Length(), 0);
}

// A patch lies on the ray's line but behind its origin: the search meets it at a negative
// ray parameter, which is no hit. Turned round, the same ray hits it at the distance.
TYPED_TEST(GridSurfaceSnapTyped, RayPointingAwayFromAPatchMissesIt) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    T const tol = std::is_same_v<T, float> ? T(1e-5) : T(1e-10);
    struct Case {
        Vec3<T> origin;
        Vec3<T> dir;
        T dist; // the ray parameter of the hit; negative: none
    };
    std::vector<Case> const cases = {
        {Vec3<T>(T(1), T(1), T(5)), Vec3<T>(T(0), T(0), T(1)), T(-1)},
        {Vec3<T>(T(0.5), T(1.5), T(-2)), Vec3<T>(T(0), T(0), T(-2)), T(-1)},
        {Vec3<T>(T(1), T(1), T(5)), Vec3<T>(T(0), T(0), T(-1)), T(5)},
        {Vec3<T>(T(0.5), T(1.5), T(-2)), Vec3<T>(T(0), T(0), T(2)), T(1)},
    };
    for (Case const& c : cases) {
        BRay<T> ray;
        ray.origin = c.origin;
        ray.direction = c.dir;
        SCOPED_TRACE(testing::Message() << "origin z " << c.origin.z << ", dir z " << c.dir.z);
        SurFoot<T, Vec3<T>> foot;
        DynamicArray<SurFoot<T, Vec3<T>>> hits;
        bool const hit = f.s.IterateRay(foot, ray, tol);
        bool const any = f.s.IterateRay(hits, ray, tol);
        if (c.dist < T(0)) {
            EXPECT_FALSE(hit);
            EXPECT_EQ(foot.m_dist, std::numeric_limits<T>::max());
            EXPECT_FALSE(any);
            EXPECT_EQ(hits.Length(), 0);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_NEAR(foot.m_dist, c.dist, T(10) * GridSurfaceSnapTol<T>());
        EXPECT_LT(foot.m_pnt.Dist(Vec3<T>(c.origin.x, c.origin.y, T(0))),
                  T(10) * GridSurfaceSnapTol<T>());
        ASSERT_TRUE(any);
        for (int k = 0; k < hits.Length(); ++k)
            EXPECT_NEAR(hits[k].m_pnt.z, T(0), T(10) * GridSurfaceSnapTol<T>());
    }
}

// ---- UV interpolation
// ----------------------------------------------------------------------------

// Gives every stored point of the plane a UV (10 x, 10 y) in map 2 (and a decoy in map 0).
template <class T>
void GiveUv(Points<T>& store, int skip = -1) {
    for (int k = 0; k < store.Length(); ++k) {
        if (k == skip) continue;
        Vec3<T> const p = store.m_pnts[k].m_pos;
        PntUv<T> decoy;
        decoy.m_map = 0;
        decoy.m_uv = Vec2<T>(T(-1), T(-1));
        PntUv<T> uv;
        uv.m_map = 2;
        uv.m_uv = Vec2<T>(T(10) * p.x, T(10) * p.y);
        int const start = store.m_uvs.Add(decoy, 8);
        store.m_uvs.Add(uv, 8);
        store.m_pnts[k].m_uv = Interval{start, 2};
    }
}

TYPED_TEST(GridSurfaceSnapTyped, InterpolatedUvFollowsTheControlPoints) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    GiveUv(f.store);
    T const tol = std::is_same_v<T, float> ? T(0.05) : T(1e-3);
    struct Case {
        Vec3<T> p;
        Vec2<T> uv;
    };
    // The iso points of control points off the last grid lines, points between them (the
    // plane is linear in the parameters, so distance ratios give the linear UV) and the far
    // corner (the end of both open directions).
    Case const cases[] = {
        {Vec3<T>(T(0), T(0), T(0)), Vec2<T>(T(0), T(0))},
        {Vec3<T>(T(1), T(1), T(0)), Vec2<T>(T(10), T(10))},
        {Vec3<T>(T(1), T(0), T(0)), Vec2<T>(T(10), T(0))},
        {Vec3<T>(T(0.5), T(1.5), T(0)), Vec2<T>(T(5), T(15))},
        {Vec3<T>(T(1.25), T(0.5), T(0)), Vec2<T>(T(12.5), T(5))},
        {Vec3<T>(T(2), T(2), T(0)), Vec2<T>(T(20), T(20))},
    };
    for (Case const& c : cases) {
        PntUv<T> const r = f.s.CalcInterpPntUv(c.p, 2);
        EXPECT_EQ(r.m_map, 2);
        EXPECT_NEAR(r.m_uv.x, c.uv.x, tol) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(r.m_uv.y, c.uv.y, tol) << c.p.x << "," << c.p.y;
    }
}

TYPED_TEST(GridSurfaceSnapTyped, InterpolatedUvFailures) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    // Stored point of control point (1, 1) has no UV: the cell around it fails.
    int const mid = f.s.GridPC(1, 1).m_pnt;
    GiveUv(f.store, mid);
    PntUv<T> r = f.s.CalcInterpPntUv(Vec3<T>(T(0.5), T(0.5), T(0)), 2);
    EXPECT_EQ(r.m_map, -1);
    EXPECT_EQ(r.m_uv, Vec2<T>(T(0), T(0)));
    // A map no point has.
    r = f.s.CalcInterpPntUv(Vec3<T>(T(1.5), T(1.5), T(0)), 5);
    EXPECT_EQ(r.m_map, -1);
    // No surface point near: the map index stays, uv (0, 0).
    r = f.s.CalcInterpPntUv(Vec3<T>(T(1), T(1), T(50)), 2);
    EXPECT_EQ(r.m_map, 2);
    EXPECT_EQ(r.m_uv, Vec2<T>(T(0), T(0)));
}

// ---- Snap candidates
// -------------------------------------------------------------------------------

constexpr unsigned c_pt = 0x80u;
constexpr unsigned c_edge = 0x40u;
constexpr unsigned c_surf = 0x18u;

template <class T>
struct Snaps {
    Container<EventPick<T>> picks; // owns the candidates
    GeomPick<T> const* Pick(int k) const { return picks[k]->GPick(); }
};

TYPED_TEST(GridSurfaceSnapTyped, SnapPointsBeforeEdgesAndSurface) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPosZ;
    // Edge 0 passes 0.05 from the cursor; corner (0, 0) lies 0.304 from it.
    ev.CalcPntVpt(ev.m_vpt, Vec3<T>(T(0.3), T(0.05), T(0)));
    ev.m_ray.origin = Vec3<T>(T(0.3), T(0.05), T(10));
    Snaps<T> s;
    f.s.CalcSnap(s.picks, ev, static_cast<f_SnapMask>(c_pt | c_edge | c_surf), 5, T(0.5));
    ASSERT_EQ(s.picks.Length(), 1);
    auto const* g = dynamic_cast<GSurPick<T> const*>(s.Pick(0));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ItemI(), 5);
    EXPECT_EQ(g->Ih(), -1);
    EXPECT_EQ(g->EdgI(), -1);
    EXPECT_TRUE(g->IsSurfCP());
    EXPECT_EQ(g->m_cpU, 0);
    EXPECT_EQ(g->m_cpV, 0);
    EXPECT_FALSE(g->IsSurfFoot());
    EXPECT_EQ(s.picks[0]->m_pnt, Vec3<T>(T(0), T(0), T(0)));
    EXPECT_EQ(s.picks[0]->m_norm, Vec3<T>(T(0), T(0), T(0)));
    EXPECT_NEAR(s.picks[0]->m_vptDist, std::sqrt(T(0.0925)), GridSurfaceSnapTol<T>());
}

TYPED_TEST(GridSurfaceSnapTyped, SnapEveryBoundaryPointWithinThresholdOnly) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPosZ;
    // The cursor over the world point (1, 0.5): the inner control point (1, 1) lies 0.5 from
    // it but is no boundary point.
    ev.CalcPntVpt(ev.m_vpt, Vec3<T>(T(1), T(0.5), T(0)));
    struct Case {
        T threshold;
        std::vector<std::pair<int, int>> want;
    };
    Case const cases[] = {
        {T(0.4), {}},
        {T(0.6), {{1, 0}}},
        {T(1.2), {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {2, 1}}},
        {T(1.9), {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
    };
    for (Case const& c : cases) {
        Snaps<T> s;
        f.s.CalcSnap(s.picks, ev, static_cast<f_SnapMask>(c_pt), 0, c.threshold);
        std::vector<std::pair<int, int>> got;
        for (int k = 0; k < s.picks.Length(); ++k) {
            auto const* g = dynamic_cast<GSurPick<T> const*>(s.Pick(k));
            ASSERT_NE(g, nullptr);
            got.emplace_back(g->m_cpU, g->m_cpV);
            Vec3<T> cp;
            f.s.Cp(cp, GP{g->m_cpU, g->m_cpV});
            EXPECT_EQ(s.picks[k]->m_pnt, cp);
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.want) << c.threshold;
    }
}

TYPED_TEST(GridSurfaceSnapTyped, SnapEdgeCandidatesInOrthographicView) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPosZ;
    ev.CalcPntVpt(ev.m_vpt, Vec3<T>(T(1.2), T(-0.1), T(0)));
    ev.m_ray.origin = Vec3<T>(T(1.2), T(-0.1), T(10));
    Snaps<T> s;
    // Control point (1, 0) lies 0.224 from the cursor, edge 0 only 0.1.
    f.s.CalcSnap(s.picks, ev, static_cast<f_SnapMask>(c_pt | c_edge), 3, T(0.15));
    ASSERT_EQ(s.picks.Length(), 1);
    GeomPick<T> const* p = s.Pick(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsESurfPick());
    EXPECT_FALSE(p->IsGSurfPick());
    EXPECT_EQ(p->ItemI(), 3);
    EXPECT_EQ(p->Ih(), 0);
    EXPECT_EQ(p->EdgI(), 0);
    EXPECT_EQ(p->EdgPntI(), -1);
    EXPECT_TRUE(p->IsEdgT());
    EXPECT_LT(s.picks[0]->m_pnt.Dist(Vec3<T>(T(1.2), T(0), T(0))), T(1e-2));
    // The edge parameter names the candidate's point on the surface.
    T u = T(0), v = T(0);
    f.s.CalcEdgTtUV(u, v, 0, p->EdgT());
    Vec3<T> at;
    f.s.CalcPnt(at, u, v);
    EXPECT_LT(at.Dist(s.picks[0]->m_pnt), T(10) * GridSurfaceSnapTol<T>());
    EXPECT_NEAR(s.picks[0]->m_norm.z, T(-1), GridSurfaceSnapTol<T>());
}

TYPED_TEST(GridSurfaceSnapTyped, SnapEdgeCandidatesInPerspectiveView) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPersp;
    ev.m_cam = Vec3<T>(T(1.3), T(-0.05), T(10));
    ev.m_ray.origin = Vec3<T>(T(1.3), T(-0.05), T(5));
    ev.m_ray.direction = Vec3<T>(T(0), T(0), T(-1));
    ev.CalcPntVpt(ev.m_vpt, Vec3<T>(T(1.3), T(-0.05), T(0)));
    // The threshold of 0.04 at the ray's origin doubles at the depth of the edges: edge 0
    // (0.05 off the ray) is taken, edge 1 (0.7 off) is not.
    Snaps<T> s;
    f.s.CalcSnap(s.picks, ev, static_cast<f_SnapMask>(c_edge | c_surf), 2, T(0.04));
    ASSERT_EQ(s.picks.Length(), 1);
    GeomPick<T> const* p = s.Pick(0);
    EXPECT_EQ(p->EdgI(), 0);
    EXPECT_EQ(p->ItemI(), 2);
    EXPECT_LT(s.picks[0]->m_pnt.Dist(Vec3<T>(T(1.3), T(0), T(0))), T(1e-2));
    // Half the threshold is too little.
    Snaps<T> none;
    f.s.CalcSnap(none.picks, ev, static_cast<f_SnapMask>(c_edge), 2, T(0.02));
    EXPECT_EQ(none.picks.Length(), 0);
}

TYPED_TEST(GridSurfaceSnapTyped, SnapNoSurfacePointsInOrthographicView) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPosZ;
    ev.m_vpt = Vec2<T>(T(0.7), T(1.3));
    ev.m_ray.origin = Vec3<T>(T(0.7), T(1.3), T(10));
    ev.m_ray.direction = Vec3<T>(T(0), T(0), T(-1));
    Snaps<T> s;
    f.s.CalcSnap(s.picks, ev, static_cast<f_SnapMask>(c_surf), 0, T(0.1));
    EXPECT_EQ(s.picks.Length(), 0);
    // And no kind at all: nothing.
    f.s.CalcSnap(s.picks, ev, f_SnapNone, 0, T(100));
    EXPECT_EQ(s.picks.Length(), 0);
}

TYPED_TEST(GridSurfaceSnapTyped, SnapSurfacePointsInPerspectiveView) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildPlane(f);
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPersp;
    ev.m_vpt = Vec2<T>(T(0.7), T(1.3));
    ev.m_cam = Vec3<T>(T(0.7), T(1.3), T(10));
    ev.m_ray.origin = Vec3<T>(T(0.7), T(1.3), T(5));
    ev.m_ray.direction = Vec3<T>(T(0), T(0), T(-1));
    Snaps<T> s;
    f.s.CalcSnap(s.picks, ev, static_cast<f_SnapMask>(c_pt | c_edge | c_surf), 8, T(0.1));
    ASSERT_GE(s.picks.Length(), 1);
    for (int k = 0; k < s.picks.Length(); ++k) {
        auto const* g = dynamic_cast<GSurPick<T> const*>(s.Pick(k));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->ItemI(), 8);
        EXPECT_TRUE(g->IsSurfFoot());
        EXPECT_FALSE(g->IsSurfCP());
        EXPECT_FALSE(g->IsSurfEdgI());
        Vec3<T> at;
        f.s.CalcPnt(at, g->m_footU, g->m_footV);
        EXPECT_LT(at.Dist(Vec3<T>(T(0.7), T(1.3), T(0))), T(1e-2));
        EXPECT_LT(s.picks[k]->m_pnt.Dist(at), T(10) * GridSurfaceSnapTol<T>());
        EXPECT_NEAR(s.picks[k]->m_norm.z, T(-1), GridSurfaceSnapTol<T>());
    }
}

TYPED_TEST(GridSurfaceSnapTyped, SnapNoEdgeCandidatesOnSeams) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildTube(f);
    ASSERT_TRUE(f.s.IsEdgNone(EdgTopo{-1, 0, 1}));
    ASSERT_TRUE(f.s.IsEdgNone(EdgTopo{-1, 0, 3}));
    // Seen from the side (+Y view: x right, z up), the cursor on the seam line at mid height
    // with a threshold that reaches everything.
    Vec3<T> seam;
    f.s.CalcPnt(seam, f.s.m_knot_u.StartT(), T(0.5));
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPosY;
    ev.CalcPntVpt(ev.m_vpt, seam);
    ev.m_ray.origin = Vec3<T>(seam.x, T(10), seam.z);
    ev.m_ray.direction = Vec3<T>(T(0), T(-1), T(0));
    Snaps<T> s;
    f.s.CalcSnap(s.picks, ev, static_cast<f_SnapMask>(c_edge), 0, T(100));
    EXPECT_GE(s.picks.Length(), 1);
    for (int k = 0; k < s.picks.Length(); ++k) {
        int const e = s.Pick(k)->EdgI();
        EXPECT_TRUE(e == 0 || e == 2) << e;
    }
}

TYPED_TEST(GridSurfaceSnapTyped, SnapNoEdgeCandidateOnACollapsedEdge) {
    using T = TypeParam;
    GridSurfaceSnapSurf<T> f;
    BuildFan(f, 3, Vec3<T>(T(0), T(1), T(0)), T(0));
    TestEvent<T> ev;
    ev.m_axis = e_PAxisPosZ;
    ev.CalcPntVpt(ev.m_vpt, Vec3<T>(T(0), T(1), T(0)));
    ev.m_ray.origin = Vec3<T>(T(0), T(1), T(10));
    Snaps<T> s;
    f.s.CalcSnap(s.picks, ev, static_cast<f_SnapMask>(c_edge), 0, T(100));
    EXPECT_EQ(s.picks.Length(), 3);
    for (int k = 0; k < s.picks.Length(); ++k) EXPECT_NE(s.Pick(k)->EdgI(), 3);
}

} // namespace

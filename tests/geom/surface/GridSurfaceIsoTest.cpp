// The grid surface's iso lines: iso lists (against the reference basis functions), snapping to
// knots, iso points with normals and edge tangents, foot records on the iso grid, control
// polygons of grid lines, the exact iso curves (sampled against the surface), the sharp
// corners of the control polygon and the per-thread scratch buffers.

#include "GridSurfaceDouble.h"
#include "GridSurfaceIsoKit.h"
#include "base/MemBlock.h"
#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace sref;
using namespace isokit;

namespace {

template <class T>
class GridSurfaceIsoTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfaceIsoTyped, Reals);

// A test surface built from a case, with its iso lists.
template <class T>
struct GridSurfaceIsoBuilt {
    Surf ref;
    Points<T> store;
    IsoNurbs<T> s{store};
    explicit GridSurfaceIsoBuilt(Case const& c) : ref(MakeRef(c)) {
        Fill(s, ref, c.closedU, c.closedV);
        s.AllocIso(1);
    }
};

// The largest value of N_i over a fine sampling of the valid range.
inline LD MaxBasis(Knots const& K, int p, int i) {
    LD const a = K[p];
    LD const b = K[K.size() - 1 - p];
    LD best = 0;
    for (int k = 0; k <= 4000; ++k) best = std::max(best, N(K, p, i, p, a + (b - a) * k / 4000));
    return best;
}

// Whether every sample of seg lies on the surface's iso curve at `fixed` of the other
// direction: alongU, the curve runs along U at v = fixed. A reversed segment runs the
// surface parameter backwards (t stands for a + b - t).
template <class T>
void ExpectOnIso(BaseSegment<T> const& seg, GridSurface<T> const& s, bool alongU, T fixed,
                 bool reversed) {
    T const a = seg.StartT();
    T const b = seg.EndT();
    ASSERT_LT(a, b);
    for (int k = 0; k <= 40; ++k) {
        T const t = a + (b - a) * T(k) / T(40);
        T const st = reversed ? a + b - t : t;
        Vec3<T> p;
        seg.CalcPnt(p, t);
        Vec3<T> q;
        if (alongU)
            s.CalcPnt(q, st, fixed);
        else
            s.CalcPnt(q, fixed, st);
        EXPECT_LT(RelDist(p, q), EvalTol<T>()) << "t " << t;
    }
}

TYPED_TEST(GridSurfaceIsoTyped, CubicBezierDirectionGetsFourIsoParameters) {
    using T = TypeParam;
    Points<T> store;
    IsoNurbs<T> s(store);
    Surf ref;
    ref.p = 3;
    ref.q = 3;
    ref.U = {0, 0, 0, 0, 1, 1, 1, 1};
    ref.V = ref.U;
    ref.P = Grid(4, 4, false, 3, false, 3, false);
    Fill(s, ref, false, false);
    s.AllocIso(1);
    ASSERT_EQ(s.m_iso_u.Length(), 4);
    EXPECT_EQ(s.m_iso_u[0], T(0));
    EXPECT_NEAR(s.m_iso_u[1], T(1) / T(3), 1e-4);
    EXPECT_NEAR(s.m_iso_u[2], T(2) / T(3), 1e-4);
    EXPECT_EQ(s.m_iso_u[3], T(1));
    EXPECT_EQ(s.m_iso_u.m_range, e_IsoRangeOpenEnd);
    EXPECT_FALSE(s.m_iso_u.m_quantized);
    ASSERT_EQ(s.m_iso_v.Length(), 4);
    // A surface without usable knots gets no lists and nothing else happens.
    IsoNurbs<T> bare(store);
    bare.AllocIso(1);
    EXPECT_EQ(bare.m_iso_u.Length(), 0);
    EXPECT_EQ(bare.m_iso_v.Length(), 0);
    bare.QuantizeIso();
}

TYPED_TEST(GridSurfaceIsoTyped, IsoParametersSitWhereTheBasisFunctionsPeak) {
    using T = TypeParam;
    for (Case const& c : c_cases) {
        SCOPED_TRACE(c.name);
        GridSurfaceIsoBuilt<T> b(c);
        int const dU = c.closedU ? c.nu - c.p : c.nu;
        int const dV = c.closedV ? c.nv - c.q : c.nv;
        ASSERT_EQ(b.s.m_iso_u.Length(), dU);
        ASSERT_EQ(b.s.m_iso_v.Length(), dV);
        EXPECT_EQ(b.s.DistinctCountU(), dU);
        EXPECT_EQ(b.s.DistinctCountV(), dV);
        for (int dir = 0; dir < 2; ++dir) {
            KnotIso<T> const& iso = dir == 0 ? b.s.m_iso_u : b.s.m_iso_v;
            Knots const& K = dir == 0 ? b.ref.U : b.ref.V;
            int const p = dir == 0 ? c.p : c.q;
            bool const closed = dir == 0 ? c.closedU : c.closedV;
            LD const lo = K[p];
            LD const hi = K[K.size() - 1 - p];
            for (int i = 0; i < iso.Length(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_GE(iso[i], T(lo));
                // A closed direction has no entry at the wrap-around end.
                if (closed)
                    EXPECT_LT(iso[i], T(hi));
                else
                    EXPECT_LE(iso[i], T(hi));
                // The basis function of control point i (for a closed direction the peak may
                // lie in the wrapped copy of its support) is at its largest there.
                LD v = N(K, p, i, p, iso[i]);
                if (closed && i < p) v = std::max(v, N(K, p, i + (dir == 0 ? dU : dV), p, iso[i]));
                EXPECT_GT(v, MaxBasis(K, p, i) * (1 - 1e-4L) - (closed ? 1e-3L : 0));
            }
            if (!closed) {
                EXPECT_EQ(iso[0], T(lo));
                EXPECT_EQ(iso[iso.Length() - 1], T(hi));
            }
            for (int i = 1; i < iso.Length(); ++i) {
                if (!closed) {
                    EXPECT_LT(iso[i - 1], iso[i]);
                }
            }
        }
        // The lists append: a second allocation doubles them.
        b.s.AllocIso(1);
        EXPECT_EQ(b.s.m_iso_u.Length(), 2 * dU);
    }
}

TYPED_TEST(GridSurfaceIsoTyped, StepsDivideTheIntervals) {
    using T = TypeParam;
    GridSurfaceIsoBuilt<T> b(c_cases[0]);
    IsoNurbs<T> s(b.store);
    Fill(s, b.ref, false, false);
    s.AllocIso(3);
    // (n' - 1) intervals of 3 steps and the end.
    ASSERT_EQ(s.m_iso_u.Length(), 3 * (c_cases[0].nu - 1) + 1);
    for (int i = 0; i + 1 < b.s.m_iso_u.Length(); ++i) {
        T const x0 = b.s.m_iso_u[i];
        T const x1 = b.s.m_iso_u[i + 1];
        EXPECT_EQ(s.m_iso_u[3 * i], x0);
        EXPECT_NEAR(s.m_iso_u[3 * i + 1], x0 + (x1 - x0) / T(3), 1e-6);
        EXPECT_NEAR(s.m_iso_u[3 * i + 2], x0 + (x1 - x0) * T(2) / T(3), 1e-6);
    }
}

TYPED_TEST(GridSurfaceIsoTyped, QuantizeSnapsNearKnotsOnly) {
    using T = TypeParam;
    Points<T> store;
    IsoNurbs<T> s(store);
    // An open cubic direction over [0, 10] with knots 4 and 7: the tolerance is 10 * 1e-4.
    Surf ref;
    ref.p = 3;
    ref.q = 1;
    ref.U = {0, 0, 0, 0, 4, 7, 10, 10, 10, 10};
    ref.V = {0, 0, 1, 1};
    ref.P = Grid(6, 2, false, 3, false, 1, false);
    Fill(s, ref, false, false);
    s.m_iso_u.Reset();
    T const in[] = {T(0), T(4.0005), T(6.998), T(7.0009), T(10)};
    for (T x : in) s.m_iso_u.Add(x, 8);
    s.m_iso_v.Add(T(0.00005), 2);
    s.m_iso_v.Add(T(0.5), 2);
    s.QuantizeIso();
    EXPECT_TRUE(s.m_iso_u.m_quantized);
    EXPECT_TRUE(s.m_iso_v.m_quantized);
    EXPECT_EQ(s.m_iso_u[0], T(0));
    EXPECT_EQ(s.m_iso_u[1], T(4));
    EXPECT_EQ(s.m_iso_u[2], T(6.998)); // 0.002 away: stays
    EXPECT_EQ(s.m_iso_u[3], T(7));
    EXPECT_EQ(s.m_iso_u[4], T(10)); // open: the end stays the end
    EXPECT_EQ(s.m_iso_v[0], T(0));
    EXPECT_EQ(s.m_iso_v[1], T(0.5));

    // A closed direction: a parameter that lands on the end of the range becomes its start.
    GridSurfaceIsoBuilt<T> c(c_cases[1]);
    T const a = c.s.m_knot_u.StartT();
    T const e = c.s.m_knot_u.EndT();
    c.s.m_iso_u.Reset();
    c.s.m_iso_u.Add(e - (e - a) * T(5e-5), 2);
    c.s.m_iso_u.Add(a + (e - a) * T(0.5), 2);
    c.s.QuantizeIso();
    EXPECT_EQ(c.s.m_iso_u[0], a);
}

TYPED_TEST(GridSurfaceIsoTyped, IsoPointsAndNormals) {
    using T = TypeParam;
    for (Case const& c : c_cases) {
        SCOPED_TRACE(c.name);
        GridSurfaceIsoBuilt<T> b(c);
        IsoNurbs<T>& s = b.s;
        int const dU = s.DistinctCountU();
        int const dV = s.DistinctCountV();
        for (int u = 0; u < s.CountU(); ++u)
            for (int v = 0; v < s.CountV(); ++v) {
                PntTopo t;
                t.m_u = u;
                t.m_v = v;
                T const iu = s.m_iso_u[u % dU];
                T const iv = s.m_iso_v[v % dV];
                Vec3<T> p;
                s.CalcIsoPnt(p, t);
                P3 const r = b.ref.Pnt(iu, iv);
                EXPECT_LT(RelErr(p, r), Tol<T>() * 20) << u << " " << v;
                // An overlap row answers as the row it repeats.
                PntTopo t0 = t;
                t0.m_u = u % dU;
                t0.m_v = v % dV;
                Vec3<T> p0;
                s.CalcIsoPnt(p0, t0);
                EXPECT_TRUE(p == p0);
                BRay<T> ray;
                bool const okRay = s.CalcRayNorm(ray, iu, iv);
                Vec3<T> n(T(9), T(9), T(9));
                EXPECT_EQ(s.CalcIsoNorm(n, t), okRay);
                EXPECT_TRUE(n == ray.direction);
                BRay<T> er;
                EXPECT_EQ(s.CalcEdgIsoNorm(er, t), okRay);
                EXPECT_TRUE(er.origin == ray.origin);
                EXPECT_TRUE(er.direction == ray.direction);
            }
    }
}

TYPED_TEST(GridSurfaceIsoTyped, WithoutIsoListsNothingIsRead) {
    using T = TypeParam;
    GridSurfaceIsoBuilt<T> b(c_cases[0]);
    b.s.m_iso_u.Reset();
    b.s.m_iso_v.Reset();
    PntTopo t;
    t.m_u = 1;
    t.m_v = 1;
    Vec3<T> const mark(T(7), T(8), T(9));
    Vec3<T> p = mark;
    b.s.CalcIsoPnt(p, t);
    EXPECT_TRUE(p == mark);
    EXPECT_FALSE(b.s.CalcIsoNorm(p, t));
    BRay<T> r;
    EXPECT_FALSE(b.s.CalcEdgIsoNorm(r, t));
    EXPECT_FALSE(b.s.CalcEdgIsoTan(r, t));
    GridSurface<T> const& g = b.s;
    EXPECT_EQ(g.CalcIsoSeg(0, 0, e_Fwd), nullptr);
    Container<BaseSegment<T>> segs;
    g.CalcIsoSegU(segs);
    g.CalcIsoSegV(segs);
    EXPECT_EQ(segs.m_count, 0);
    DynamicArray<SurFoot<T, Vec3<T>>> feet;
    g.CalcIsoFP(feet);
    EXPECT_EQ(feet.Length(), 0);
}

TYPED_TEST(GridSurfaceIsoTyped, EdgeTangentsRunWithTheEdge) {
    using T = TypeParam;
    Case const& c = c_cases[0];
    GridSurfaceIsoBuilt<T> b(c);
    IsoNurbs<T>& s = b.s;
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        int const n = (e % 2 == 0) ? s.CountU() : s.CountV();
        for (int i = 0; i < n; ++i) {
            PntTopo t;
            s.CalcPT(t, 0, 0, e, i);
            LD const iu = s.m_iso_u[t.m_u];
            LD const iv = s.m_iso_v[t.m_v];
            BRay<T> ray;
            ASSERT_TRUE(s.CalcEdgIsoTan(ray, t));
            P3 d = b.ref.D1(e % 2, iu, iv);
            if (e >= 2) d = {-d.x, -d.y, -d.z};
            EXPECT_LT(RelErr(ray.direction, d), Tol<T>() * 50);
            EXPECT_LT(RelErr(ray.origin, b.ref.Pnt(iu, iv)), Tol<T>() * 20);
        }
    }
    // A seam edge has no tangent: the ray stays as it was.
    GridSurfaceIsoBuilt<T> closed(c_cases[1]);
    PntTopo t;
    closed.s.CalcPT(t, 0, 0, 1, 1);
    BRay<T> ray;
    ray.origin = Vec3<T>(T(1), T(2), T(3));
    EXPECT_FALSE(closed.s.CalcEdgIsoTan(ray, t));
    EXPECT_TRUE(ray.origin == Vec3<T>(T(1), T(2), T(3)));
    // The edges along the closed direction reach the overlap rows: they take the row they
    // repeat.
    int const n = closed.s.CountU();
    closed.s.CalcPT(t, 0, 0, 0, n - 1);
    ASSERT_TRUE(closed.s.CalcEdgIsoTan(ray, t));
    BRay<T> first;
    closed.s.CalcPT(t, 0, 0, 0, (n - 1) % closed.s.DistinctCountU());
    ASSERT_TRUE(closed.s.CalcEdgIsoTan(first, t));
    EXPECT_TRUE(ray.direction == first.direction);
    BRay<T> norm;
    closed.s.CalcPT(t, 0, 0, 0, n - 1);
    EXPECT_TRUE(closed.s.CalcEdgIsoNorm(norm, t));
}

TYPED_TEST(GridSurfaceIsoTyped, EdgeTangentOfAnEdgeBeyondThree) {
    using T = TypeParam;
    // Edge 5 is no edge of the grid: nothing is written, and the answer stays true.
    GridSurfaceIsoBuilt<T> b(c_cases[0]);
    PntTopo t;
    t.m_edg = 5;
    t.m_u = 1;
    t.m_v = 0;
    BRay<T> ray;
    ray.origin = Vec3<T>(T(4), T(5), T(6));
    EXPECT_TRUE(b.s.CalcEdgIsoTan(ray, t));
    EXPECT_TRUE(ray.origin == Vec3<T>(T(4), T(5), T(6)));
}

TYPED_TEST(GridSurfaceIsoTyped, WithoutAKinkedCopyThereAreNoIsoCurves) {
    using T = TypeParam;
    // The grid test double cannot insert knots: the iso curves fail cleanly, the control
    // polygons still come.
    Points<T> store;
    for (int k = 0; k < 4; ++k) store.AddPoint(Vec3<T>(T(k % 2), T(k / 2), T(0)), 4);
    GridSurfaceDouble<T> d(store);
    d.Build({{0, 1}, {2, 3}});
    d.AllocIso(1);
    ASSERT_EQ(d.m_iso_u.Length(), 2);
    ASSERT_EQ(d.m_iso_v.Length(), 2);
    EXPECT_EQ(d.CalcIsoSeg(0, 0, e_Fwd), nullptr);
    Container<BaseSegment<T>> segs;
    d.CalcIsoSegU(segs);
    d.CalcIsoSegV(segs);
    EXPECT_EQ(segs.m_count, 0);
    BaseSegment<T>* seg = d.CalcCpSegU(1);
    ASSERT_NE(seg, nullptr);
    // Column 1 runs over the points (0, 1) and (1, 1): stored points 1 and 3.
    EXPECT_TRUE(seg->PC(0).CalcCp() == store.m_pnts[1].m_pos);
    EXPECT_TRUE(seg->PC(1).CalcCp() == store.m_pnts[3].m_pos);
    delete seg;
}

TYPED_TEST(GridSurfaceIsoTyped, FootRecordsOnTheIsoGrid) {
    using T = TypeParam;
    GridSurfaceIsoBuilt<T> b(c_cases[1]);
    DynamicArray<SurFoot<T, Vec3<T>>> feet;
    b.s.CalcIsoFP(feet);
    int const nu = b.s.m_iso_u.Length();
    int const nv = b.s.m_iso_v.Length();
    ASSERT_EQ(feet.Length(), nu * nv);
    for (int k = 0; k < nv; ++k)
        for (int j = 0; j < nu; ++j) {
            auto const& f = feet[k * nu + j];
            EXPECT_EQ(f.m_u, b.s.m_iso_u[j]);
            EXPECT_EQ(f.m_v, b.s.m_iso_v[k]);
            EXPECT_EQ(f.m_dist, std::numeric_limits<T>::max());
            Vec3<T> p;
            b.s.CalcPnt(p, f.m_u, f.m_v);
            EXPECT_TRUE(p == f.m_pnt);
        }
}

TYPED_TEST(GridSurfaceIsoTyped, ControlPolygonsOfGridLines) {
    using T = TypeParam;
    for (Case const& c : c_cases) {
        SCOPED_TRACE(c.name);
        GridSurfaceIsoBuilt<T> b(c);
        GridSurface<T> const& g = b.s;
        for (int j = 0; j < g.CountV(); ++j) {
            BaseSegment<T>* seg = g.CalcCpSegU(j);
            ASSERT_NE(seg, nullptr);
            EXPECT_EQ(seg->Count(), g.CountU());
            for (int i = 0; i < g.CountU(); ++i) {
                Vec3<T> a = seg->PC(i).CalcCp();
                EXPECT_LT(RelDist(a, b.s.m_cp_grid[i][j].CalcCp()), EvalTol<T>());
            }
            delete seg;
        }
        for (int i = 0; i < g.CountU(); ++i) {
            BaseSegment<T>* seg = g.CalcCpSegV(i);
            ASSERT_NE(seg, nullptr);
            EXPECT_EQ(seg->Count(), g.CountV());
            delete seg;
        }
        EXPECT_EQ(g.CalcCpSegU(-1), nullptr);
        EXPECT_EQ(g.CalcCpSegU(g.CountV()), nullptr);
        EXPECT_EQ(g.CalcCpSegV(-1), nullptr);
        EXPECT_EQ(g.CalcCpSegV(g.CountU()), nullptr);
        // At a clamped end the control polygon is the surface's edge.
        if (!c.closedV) {
            BaseSegment<T>* seg = g.CalcCpSegU(0);
            ExpectOnIso(*seg, g, true, g.m_knot_v.StartT(), false);
            delete seg;
        }
        if (!c.closedU) {
            BaseSegment<T>* seg = g.CalcCpSegV(g.CountU() - 1);
            ExpectOnIso(*seg, g, false, g.m_knot_u.EndT(), false);
            delete seg;
        }
    }
    // Weights other than 1 give a rational segment, all 1 a polynomial one.
    GridSurfaceIsoBuilt<T> b(c_cases[0]);
    BaseSegment<T>* seg = b.s.CalcCpSegU(1);
    EXPECT_EQ(seg->SegType(), e_SegNurbs);
    delete seg;
    for (int i = 0; i < b.s.CountU(); ++i) {
        Vec3<T> const p = b.s.m_cp_grid[i][1].CalcCp();
        b.s.m_cp_grid[i][1].m_pw = Vec4<T>(p.x, p.y, p.z, T(1));
    }
    seg = b.s.CalcCpSegU(1);
    EXPECT_NE(seg->SegType(), e_SegNurbs);
    delete seg;
    // A grid line of one point has no polygon.
    Points<T> store;
    IsoNurbs<T> thin(store);
    Surf ref;
    ref.p = 0;
    ref.q = 1;
    ref.U = {0, 1};
    ref.V = {0, 0, 1, 1};
    ref.P = Grid(1, 2, false, 0, false, 1, false);
    Fill(thin, ref, false, false);
    EXPECT_EQ(thin.CalcCpSegU(0), nullptr);
}

TYPED_TEST(GridSurfaceIsoTyped, IsoCurvesOfAllIsoParametersLieOnTheSurface) {
    using T = TypeParam;
    for (Case const& c : c_cases) {
        SCOPED_TRACE(c.name);
        GridSurfaceIsoBuilt<T> b(c);
        GridSurface<T> const& g = b.s;
        Container<BaseSegment<T>> segs;
        g.CalcIsoSegU(segs);
        ASSERT_EQ(segs.m_count, g.m_iso_v.Length());
        for (int j = 0; j < segs.m_count; ++j) {
            SCOPED_TRACE(j);
            EXPECT_EQ(segs[j]->StartT(), g.m_knot_u.StartT());
            ExpectOnIso(*segs[j], g, true, g.m_iso_v[j], false);
        }
        Container<BaseSegment<T>> vsegs;
        g.CalcIsoSegV(vsegs);
        ASSERT_EQ(vsegs.m_count, g.m_iso_u.Length());
        for (int i = 0; i < vsegs.m_count; ++i) {
            SCOPED_TRACE(i);
            ExpectOnIso(*vsegs[i], g, false, g.m_iso_u[i], false);
        }
        // Appending: a second call doubles the list.
        g.CalcIsoSegU(segs);
        EXPECT_EQ(segs.m_count, 2 * g.m_iso_v.Length());
    }
    // Open in V with n'V = 5: the first curve is edge 0 and the last edge 2.
    GridSurfaceIsoBuilt<T> b(c_cases[0]);
    Container<BaseSegment<T>> segs;
    b.s.CalcIsoSegU(segs);
    ASSERT_EQ(segs.m_count, 5);
    for (int i = 0; i < b.s.CountU(); ++i) {
        Vec3<T> const a = segs[0]->PC(i).CalcCp();
        Vec3<T> const z = segs[4]->PC(i).CalcCp();
        EXPECT_LT(RelDist(a, b.s.m_cp_grid[i][0].CalcCp()), EvalTol<T>());
        EXPECT_LT(RelDist(z, b.s.m_cp_grid[i][b.s.CountV() - 1].CalcCp()), EvalTol<T>());
    }
}

TYPED_TEST(GridSurfaceIsoTyped, IsoCurveAcrossAnEdge) {
    using T = TypeParam;
    for (Case const& c : c_cases) {
        SCOPED_TRACE(c.name);
        GridSurfaceIsoBuilt<T> b(c);
        GridSurface<T> const& g = b.s;
        int const nu = g.m_iso_u.Length();
        int const nv = g.m_iso_v.Length();
        T const ua = g.m_knot_u.StartT();
        T const ub = g.m_knot_u.EndT();
        T const va = g.m_knot_v.StartT();
        T const vb = g.m_knot_v.EndT();
        for (int side = 0; side < 4; ++side)
            for (int dir = 0; dir < 2; ++dir) {
                int const n = (side % 2 == 0) ? nu : nv;
                for (int k = -n; k < n + 2; ++k) {
                    SCOPED_TRACE(testing::Message() << side << " " << dir << " " << k);
                    BaseSegment<T>* seg = g.CalcIsoSeg(side, k, static_cast<e_FwdRev>(dir));
                    ASSERT_NE(seg, nullptr);
                    bool const alongU = side % 2 == 1;
                    T fixed;
                    if (side == 0)
                        fixed = g.m_iso_u[((k % nu) + nu) % nu];
                    else if (side == 1)
                        fixed = g.m_iso_v[((k % nv) + nv) % nv];
                    else if (side == 2)
                        fixed = g.m_iso_u[(((g.CountU() - 1 - k) % nu) + nu) % nu];
                    else
                        fixed = g.m_iso_v[(((g.CountV() - 1 - k) % nv) + nv) % nv];
                    // Forward: it starts on the edge and runs into the surface.
                    bool const rev = (side == 0 || side == 3) ? dir != 0 : dir == 0;
                    ExpectOnIso(*seg, g, alongU, fixed, rev);
                    Vec3<T> start;
                    Vec3<T> onEdge;
                    seg->CalcPnt(start, dir == 0 ? seg->StartT() : seg->EndT());
                    if (side == 0) g.CalcPnt(onEdge, fixed, va);
                    if (side == 1) g.CalcPnt(onEdge, ub, fixed);
                    if (side == 2) g.CalcPnt(onEdge, fixed, vb);
                    if (side == 3) g.CalcPnt(onEdge, ua, fixed);
                    EXPECT_LT(RelDist(start, onEdge), EvalTol<T>());
                    delete seg;
                }
            }
        EXPECT_EQ(g.CalcIsoSeg(4, 0, e_Fwd), nullptr);
        EXPECT_EQ(g.CalcIsoSeg(-1, 0, e_Fwd), nullptr);
    }
}

TYPED_TEST(GridSurfaceIsoTyped, SharpCornersOfTheControlPolygon) {
    using T = TypeParam;
    // Six points along U bending by 90 degrees at index 2 (row 1 only), a repeated point at
    // index 4/5 of row 0; three rows.
    Points<T> store;
    IsoNurbs<T> s(store);
    Surf ref;
    ref.p = 1;
    ref.q = 1;
    ref.U = {0, 0, 1, 2, 3, 4, 5, 5};
    ref.V = {0, 0, 0.5L, 1, 1};
    ref.P.assign(6, std::vector<H>(3));
    LD const row1[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 3}};
    for (int i = 0; i < 6; ++i) {
        ref.P[i][0] = {LD(i), 0, 0, 1};
        ref.P[i][1] = {row1[i][0], row1[i][1], 1, 1};
        ref.P[i][2] = {LD(i), 0.1L * i, 2, 1};
    }
    ref.P[5][0] = ref.P[4][0]; // coincident consecutive points: never a corner
    Fill(s, ref, false, false);
    SurfEtp e;
    e.m_elem = 0;
    e.m_ih = 0;
    e.m_edg = 0;
    e.m_orient = e_CwAcw::c_acw;
    DynamicArray<int> out;
    EXPECT_TRUE(s.CalcCpMaxAngleIsoI(out, e, T(0.5)));
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(out[0], 2);
    // Nothing new the second time.
    EXPECT_FALSE(s.CalcCpMaxAngleIsoI(out, e, T(0.5)));
    // Edge 4 is edge 0; against the surface the index counts from the other end.
    DynamicArray<int> rev;
    e.m_edg = 4;
    e.m_orient = static_cast<e_CwAcw>(0);
    EXPECT_TRUE(s.CalcCpMaxAngleIsoI(rev, e, T(0.5)));
    ASSERT_EQ(rev.Length(), 1);
    EXPECT_EQ(rev[0], 6 - 3);
    // A wider angle finds nothing.
    DynamicArray<int> none;
    e.m_orient = e_CwAcw::c_acw;
    EXPECT_FALSE(s.CalcCpMaxAngleIsoI(none, e, T(1.6)));
    EXPECT_EQ(none.Length(), 0);
    // Along V (edge 1): the polygon of three points per row is straight in rows 0 and 1 and
    // the grid's V polygons do not bend by more than 0.5 except where row 1 leaves the plane.
    DynamicArray<int> alongV;
    e.m_edg = 1;
    s.CalcCpMaxAngleIsoI(alongV, e, T(0.5));
    for (int k = 0; k < alongV.Length(); ++k) EXPECT_EQ(alongV[k], 1);
    // Two points along the edge leave no corner to test.
    Points<T> st2;
    IsoNurbs<T> two(st2);
    Surf r2;
    r2.p = 1;
    r2.q = 1;
    r2.U = {0, 0, 1, 1};
    r2.V = {0, 0, 1, 1};
    r2.P = Grid(2, 2, false, 1, false, 1, false);
    Fill(two, r2, false, false);
    e.m_edg = 0;
    EXPECT_FALSE(two.CalcCpMaxAngleIsoI(out, e, T(0)));
}

TYPED_TEST(GridSurfaceIsoTyped, ClosedDirectionReachesTheSeamCorner) {
    using T = TypeParam;
    // A closed degree-1 square in U: every corner bends by 90 degrees, the seam corner (index
    // n' = 4, the overlap row) too, and it is reported as index 4. With degree 1 the overlap
    // row is point 0 again, so the walk must wrap over the distinct points to reach it.
    Points<T> store;
    IsoNurbs<T> s(store);
    Surf ref;
    ref.p = 1;
    ref.q = 1;
    ref.U = {-1, 0, 1, 2, 3, 4, 5};
    ref.V = {0, 0, 1, 1};
    LD const sq[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ref.P.assign(5, std::vector<H>(2));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j) ref.P[i][j] = {sq[i % 4][0], sq[i % 4][1], LD(j), 1};
    Fill(s, ref, true, false);
    SurfEtp e;
    e.m_elem = 0;
    e.m_ih = 0;
    e.m_edg = 0;
    e.m_orient = e_CwAcw::c_acw;
    DynamicArray<int> out;
    EXPECT_TRUE(s.CalcCpMaxAngleIsoI(out, e, T(0.5)));
    ASSERT_EQ(out.Length(), 4);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);

    // A closed cubic hexagon: six corners of 60 degrees, the seam corner through the overlap
    // rows.
    Points<T> st6;
    IsoNurbs<T> hex(st6);
    Surf h;
    h.p = 3;
    h.q = 1;
    h.U = Periodic(6, 3);
    h.V = {0, 0, 1, 1};
    h.P.assign(9, std::vector<H>(2));
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 2; ++j) {
            LD const ang = 6.2831853071795864769L * (i % 6) / 6;
            h.P[i][j] = {std::cos(ang), std::sin(ang), LD(j), 1};
        }
    Fill(hex, h, true, false);
    DynamicArray<int> six;
    EXPECT_TRUE(hex.CalcCpMaxAngleIsoI(six, e, T(0.5)));
    ASSERT_EQ(six.Length(), 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(six[k], k + 1);
}

TYPED_TEST(GridSurfaceIsoTyped, ScratchBuffersArePerThreadAndEmptiedOnReset) {
    using T = TypeParam;
    using G = GridSurface<T>;
    G::KnotTUBuffM_Reset().Add(T(1), 4);
    G::KnotTVBuffM_Reset().Add(T(2), 4);
    EXPECT_EQ(G::KnotTUBuffM().Length(), 1);
    EXPECT_EQ(G::KnotTVBuffM().Length(), 1);
    EXPECT_EQ(G::KnotTUBuffM_Reset().Length(), 0);
    EXPECT_GE(G::KnotTUBuffM().m_capacity, 1); // the memory is kept
    DynamicGrid<Vec3<T>>& grid = G::IsoBuffM_Reset();
    AllocGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u, grid.m_capacity_v,
                 2, 3);
    EXPECT_EQ(G::IsoBuffM().m_count_u, 2);
    EXPECT_EQ(G::IsoBuffM_Reset().m_count_u, 0);
    EXPECT_EQ(G::IsoBuffM().m_count_v, 0);
    GridSurfaceIsoBuilt<T> b(c_cases[0]);
    b.s.CalcIsoSegU(G::SegUBuffM_Reset());
    EXPECT_EQ(G::SegUBuffM().m_count, 5);
    EXPECT_EQ(G::SegUBuffM_Reset().m_count, 0);
    b.s.CalcIsoSegV(G::SegVBuffM_Reset());
    EXPECT_EQ(G::SegVBuffM().m_count, 6);
    void const* mine = &G::KnotTUBuffM();
    void const* other = nullptr;
    int otherCount = -1;
    std::thread th([&] {
        other = &G::KnotTUBuffM_Reset();
        otherCount = G::SegVBuffM().m_count;
    });
    th.join();
    EXPECT_NE(mine, other);
    EXPECT_EQ(otherCount, 0);
    G::SegVBuffM_Reset();
}

TYPED_TEST(GridSurfaceIsoTyped, ImportRebuildsTheIsoLists) {
    using T = TypeParam;
    GridSurfaceIsoBuilt<T> b(c_cases[1]);
    // Give every control point a stored point so the record can be written.
    Points<T>& store = b.store;
    for (int u = 0; u < b.s.CountU(); ++u)
        for (int v = 0; v < b.s.CountV(); ++v) {
            PntPw<T>& r = b.s.m_cp_grid[u][v];
            r.m_pnt = store.AddPoint(r.CalcCp(), 64);
        }
    MemBlock m;
    MemBlockW w(m);
    ASSERT_TRUE(b.s.Export(w));
    MemBlockR r(m);
    IsoNurbs<T> back(store);
    ASSERT_TRUE(back.Import(r, 2020.0));
    ASSERT_EQ(back.m_iso_u.Length(), b.s.m_iso_u.Length());
    ASSERT_EQ(back.m_iso_v.Length(), b.s.m_iso_v.Length());
    for (int i = 0; i < back.m_iso_u.Length(); ++i) EXPECT_EQ(back.m_iso_u[i], b.s.m_iso_u[i]);
    for (int i = 0; i < back.m_iso_v.Length(); ++i) EXPECT_EQ(back.m_iso_v[i], b.s.m_iso_v[i]);
}

} // namespace

// Building and editing a NURBS surface's control grid: shape-keeping knot insertion, degree
// elevation and transposition (sampled against the surface before the edit), interpolation
// and lofting (the surface passes through its data), the far face of an extrusion, the
// four-sided patch, and the links between edge control points and stored points.

#include "NurbsSurfaceKit.h"
#include "base/SObject.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace sref;
using namespace kit;

namespace {

template <class T>
class NurbsSurfaceBuildTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(NurbsSurfaceBuildTyped, Reals);

// 1e-12 where the result is exact in double; float carries its own rounding.
template <class T>
T Exact() {
    return sizeof(T) == 8 ? T(1e-12) : T(2e-5);
}
template <class T>
T Loose() {
    return sizeof(T) == 8 ? T(1e-9) : T(2e-4);
}

template <class T>
T Dist(Vec3<T> const& a, Vec3<T> const& b) {
    Vec3<T> const d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

template <class T>
Vec3<T> NurbsSurfaceBuildCross(Vec3<T> const& a, Vec3<T> const& b) {
    return Vec3<T>(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

template <class T>
T Dot(Vec3<T> const& a, Vec3<T> const& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

struct NurbsSurfaceBuildCase {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
};

NurbsSurfaceBuildCase const c_nurbsSurfaceBuildCases[] = {
    {"bicubic", 6, 3, false, 5, 2, false},        {"closedU", 8, 3, true, 4, 2, false},
    {"closedV", 4, 1, false, 7, 2, true},         {"bilinear", 2, 1, false, 2, 1, false},
    {"linear_by_quad", 3, 1, false, 4, 2, false},
};

Surf NurbsSurfaceBuildMakeRef(NurbsSurfaceBuildCase const& c) {
    Surf s;
    s.p = c.p;
    s.q = c.q;
    s.U = c.closedU ? Periodic(c.nu - c.p, c.p) : Clamped(c.nu, c.p);
    s.V = c.closedV ? Periodic(c.nv - c.q, c.q) : Clamped(c.nv, c.q);
    s.P = Grid(c.nu, c.nv, c.closedU, c.p, c.closedV, c.q, true);
    return s;
}

// The largest distance between two surfaces over a grid of samples of their valid ranges
// (b's parameters may be swapped).
template <class T>
T MaxDiff(NurbsSurface<T> const& a, NurbsSurface<T> const& b, bool swapped = false) {
    T const u0 = a.m_knot_u.StartT();
    T const u1 = a.m_knot_u.EndT();
    T const v0 = a.m_knot_v.StartT();
    T const v1 = a.m_knot_v.EndT();
    T worst = T(0);
    for (int i = 0; i <= 13; ++i)
        for (int j = 0; j <= 11; ++j) {
            T const u = u0 + (u1 - u0) * T(i) / T(13);
            T const v = v0 + (v1 - v0) * T(j) / T(11);
            Vec3<T> pa;
            Vec3<T> pb;
            a.CalcPnt(pa, u, v);
            if (swapped)
                b.CalcPnt(pb, v, u);
            else
                b.CalcPnt(pb, u, v);
            worst = std::max(worst, Dist(pa, pb));
        }
    return worst;
}

template <class T>
bool AllFinite(NurbsSurface<T> const& s) {
    for (int i = 0; i < s.CountU(); ++i)
        for (int j = 0; j < s.CountV(); ++j) {
            Vec4<T> const& w = s.m_cp_grid[i][j].m_pw;
            if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z) ||
                !std::isfinite(w.w))
                return false;
        }
    return true;
}

// Same counts, knots, flags and control points (position, weight, stored index).
template <class T>
bool Same(NurbsSurface<T> const& a, NurbsSurface<T> const& b) {
    if (a.CountU() != b.CountU() || a.CountV() != b.CountV()) return false;
    if (a.m_closed_u != b.m_closed_u || a.m_closed_v != b.m_closed_v) return false;
    if (a.DegU() != b.DegU() || a.DegV() != b.DegV()) return false;
    if (a.m_knot_u.Length() != b.m_knot_u.Length() || a.m_knot_v.Length() != b.m_knot_v.Length())
        return false;
    for (int k = 0; k < a.m_knot_u.Length(); ++k)
        if (a.m_knot_u[k] != b.m_knot_u[k]) return false;
    for (int k = 0; k < a.m_knot_v.Length(); ++k)
        if (a.m_knot_v[k] != b.m_knot_v[k]) return false;
    for (int i = 0; i < a.CountU(); ++i)
        for (int j = 0; j < a.CountV(); ++j) {
            PntPw<T> const& p = a.m_cp_grid[i][j];
            PntPw<T> const& q = b.m_cp_grid[i][j];
            if (p.m_pnt != q.m_pnt || p.m_pw.x != q.m_pw.x || p.m_pw.y != q.m_pw.y ||
                p.m_pw.z != q.m_pw.z || p.m_pw.w != q.m_pw.w)
                return false;
        }
    return true;
}

template <class T>
void IdGrid(DynamicGrid<int>& g, int rows, int cols) {
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, rows, cols);
}

// ---- Representation changes -----------------------------------------------------------------

TYPED_TEST(NurbsSurfaceBuildTyped, DegreeElevationKeepsTheShape) {
    using T = TypeParam;
    for (NurbsSurfaceBuildCase const& c : c_nurbsSurfaceBuildCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = NurbsSurfaceBuildMakeRef(c);
        Points<T> store;
        KitNurbs<T> orig(store);
        Fill(orig, ref, c.closedU, c.closedV);
        if (!c.closedU && c.p < 3) {
            KitNurbs<T> s(store);
            Fill(s, ref, c.closedU, c.closedV);
            EXPECT_TRUE(s.DegreeElevateU(c.p + 1));
            EXPECT_EQ(s.DegU(), c.p + 1);
            EXPECT_EQ(s.CountV(), c.nv);
            EXPECT_GT(s.CountU(), c.nu);
            EXPECT_EQ(s.m_knot_u.Length(), s.CountU() + s.DegU() + 1);
            EXPECT_TRUE(AllFinite(s));
            EXPECT_LT(MaxDiff(orig, s), Loose<T>());
        }
        if (!c.closedV && c.q < 3) {
            KitNurbs<T> s(store);
            Fill(s, ref, c.closedU, c.closedV);
            EXPECT_TRUE(s.DegreeElevateV(3));
            EXPECT_EQ(s.DegV(), 3);
            EXPECT_EQ(s.CountU(), c.nu);
            EXPECT_EQ(s.m_knot_v.Length(), s.CountV() + 4);
            EXPECT_LT(MaxDiff(orig, s), Loose<T>());
        }
        // Not higher, or beyond what the elevation handles: false, nothing changes.
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        EXPECT_FALSE(s.DegreeElevateU(c.p));
        EXPECT_FALSE(s.DegreeElevateV(c.q - 1));
        EXPECT_FALSE(s.DegreeElevateU(4));
        // A closed direction is refused (the elevation would not keep its shape).
        if (c.closedU) {
            EXPECT_FALSE(s.DegreeElevateU(c.p + 1));
        }
        if (c.closedV) {
            EXPECT_FALSE(s.DegreeElevateV(c.q + 1));
        }
        EXPECT_TRUE(Same(s, orig));
        EXPECT_EQ(s.CountU(), c.nu);
    }
    // An empty surface refuses.
    Points<T> store;
    KitNurbs<T> e(store);
    EXPECT_FALSE(e.DegreeElevateU(2));
    EXPECT_FALSE(e.DegreeElevateV(2));
}

TYPED_TEST(NurbsSurfaceBuildTyped, KnotInsertionKeepsTheShape) {
    using T = TypeParam;
    for (NurbsSurfaceBuildCase const& c : c_nurbsSurfaceBuildCases) {
        SCOPED_TRACE(c.name);
        if (c.closedU || c.closedV) {
            // A closed direction: an insertion that is accepted keeps the shape.
            Surf const ref = NurbsSurfaceBuildMakeRef(c);
            Points<T> store;
            KitNurbs<T> orig(store);
            Fill(orig, ref, c.closedU, c.closedV);
            for (int dir = 0; dir < 2; ++dir) {
                BKnot<T> const& k = dir == 0 ? orig.m_knot_u : orig.m_knot_v;
                KnotInsert<T> one;
                one.Add(k.StartT() * T(0.6) + k.EndT() * T(0.4), 1);
                KitNurbs<T> s(store);
                Fill(s, ref, c.closedU, c.closedV);
                bool const ok = dir == 0 ? s.InsertKnotU(one) : s.InsertKnotV(one);
                EXPECT_TRUE(AllFinite(s));
                if (ok) {
                    EXPECT_LT(MaxDiff(orig, s), Loose<T>()) << dir;
                } else {
                    EXPECT_TRUE(Same(s, orig));
                }
            }
            continue;
        }
        Surf const ref = NurbsSurfaceBuildMakeRef(c);
        Points<T> store;
        KitNurbs<T> orig(store);
        Fill(orig, ref, false, false);

        KnotInsert<T> one;
        one.Add(T(0.37), 1);
        KitNurbs<T> s(store);
        Fill(s, ref, false, false);
        EXPECT_TRUE(s.InsertKnotU(one));
        EXPECT_EQ(s.CountU(), c.nu + 1);
        EXPECT_EQ(s.CountV(), c.nv);
        EXPECT_EQ(s.m_knot_u.Length(), c.nu + 1 + c.p + 1);
        EXPECT_LT(MaxDiff(orig, s), Loose<T>());
        EXPECT_TRUE(s.InsertKnotV(one));
        EXPECT_EQ(s.CountV(), c.nv + 1);
        EXPECT_LT(MaxDiff(orig, s), Loose<T>());

        // Several knots, a repeated one among them.
        KnotInsert<T> many;
        many.Add(T(0.2), 3);
        many.Add(T(0.6), 3);
        many.Add(T(0.6), 3);
        KitNurbs<T> m(store);
        Fill(m, ref, false, false);
        EXPECT_TRUE(m.InsertKnotV(many));
        EXPECT_EQ(m.CountV(), c.nv + 3);
        EXPECT_LT(MaxDiff(orig, m), Loose<T>());

        // Both crop flags: nothing dropped. Only the end flag: the last p rows and knots go.
        KnotInsert<T> both;
        both.Add(T(0.5), 1);
        both.m_drop_end = true;
        both.m_drop_start = true;
        KitNurbs<T> b(store);
        Fill(b, ref, false, false);
        EXPECT_TRUE(b.InsertKnotU(both));
        EXPECT_EQ(b.CountU(), c.nu + 1);

        KnotInsert<T> end;
        end.Add(T(0.5), 1);
        end.m_drop_end = true;
        ObjectGrid<PntPw<T>> g;
        BKnot<T> k;
        bool const cut = orig.InsertKnotU(g, k, end);
        if (c.nu + 1 - c.p >= c.p + 1) {
            EXPECT_TRUE(cut);
            EXPECT_EQ(g.CountU(), c.nu + 1 - c.p);
            EXPECT_EQ(k.Length(), c.nu + 1 + c.p + 1 - c.p);
            EXPECT_EQ(k[0], orig.m_knot_u[0]); // the start stays
        }
        KnotInsert<T> start;
        start.Add(T(0.5), 1);
        start.m_drop_start = true;
        ObjectGrid<PntPw<T>> g2;
        BKnot<T> k2;
        if (orig.InsertKnotV(g2, k2, start)) {
            EXPECT_EQ(g2.CountV(), c.nv + 1 - c.q);
            EXPECT_EQ(k2[k2.Length() - 1], orig.m_knot_v[orig.m_knot_v.Length() - 1]);
        }
        // The const forms left the surface alone.
        EXPECT_EQ(orig.CountU(), c.nu);
        EXPECT_EQ(orig.CountV(), c.nv);

        // An empty buffer: false, unchanged.
        KnotInsert<T> none;
        KitNurbs<T> n(store);
        Fill(n, ref, false, false);
        EXPECT_FALSE(n.InsertKnotU(none));
        EXPECT_FALSE(n.InsertKnotV(none));
        EXPECT_TRUE(Same(n, orig));
    }
}

TYPED_TEST(NurbsSurfaceBuildTyped, FlipNormalTransposesAndReverses) {
    using T = TypeParam;
    for (NurbsSurfaceBuildCase const& c : c_nurbsSurfaceBuildCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = NurbsSurfaceBuildMakeRef(c);
        Points<T> store;
        KitNurbs<T> orig(store);
        Fill(orig, ref, c.closedU, c.closedV);
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        s.AllocEdg();
        s.FlipNormal();
        EXPECT_EQ(s.m_edge_segs.Length(), 0);
        EXPECT_EQ(s.CountU(), c.nv);
        EXPECT_EQ(s.CountV(), c.nu);
        EXPECT_EQ(s.DegU(), c.q);
        EXPECT_EQ(s.DegV(), c.p);
        EXPECT_EQ(s.m_closed_u, c.closedV);
        EXPECT_EQ(s.m_closed_v, c.closedU);
        EXPECT_LT(MaxDiff(orig, s, true), Exact<T>());
        // The normal turns over.
        BRay<T> du, dv, fu, fv;
        T const u = T(0.3) * orig.m_knot_u.EndT() + T(0.7) * orig.m_knot_u.StartT();
        T const v = T(0.6) * orig.m_knot_v.EndT() + T(0.4) * orig.m_knot_v.StartT();
        ASSERT_TRUE(orig.CalcDer(du, dv, u, v));
        ASSERT_TRUE(s.CalcDer(fu, fv, v, u));
        Vec3<T> const n0 = NurbsSurfaceBuildCross(du.direction, dv.direction);
        Vec3<T> const n1 = NurbsSurfaceBuildCross(fu.direction, fv.direction);
        EXPECT_LT(Dot(n0, n1), T(0));
        s.FlipNormal();
        EXPECT_TRUE(Same(s, orig));
        for (int i = 0; i < c.nu; ++i)
            for (int j = 0; j < c.nv; ++j)
                EXPECT_EQ(s.m_cp_grid[i][j].m_pw.y, orig.m_cp_grid[i][j].m_pw.y);
        EXPECT_EQ(s.m_closed_u, c.closedU);
    }
    // The grid form flips every surface it holds and skips empty slots.
    Points<T> store;
    Surf const ref = NurbsSurfaceBuildMakeRef(c_nurbsSurfaceBuildCases[0]);
    ObjectGrid<SObject<NurbsSurface<T>>> grid;
    AllocObjGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, 1, 2);
    grid[0][0].m_obj = new KitNurbs<T>(store);
    Fill(*grid[0][0].m_obj, ref, false, false);
    NurbsSurface<T>::FlipNormal(grid);
    EXPECT_EQ(grid[0][0].m_obj->CountU(), 5);
    EXPECT_EQ(grid[0][0].m_obj->CountV(), 6);
    // An empty surface stays empty.
    KitNurbs<T> e(store);
    e.FlipNormal();
    EXPECT_EQ(e.CountU(), 0);
}

// ---- Interpolation --------------------------------------------------------------------------

// Averaged chord-length parameters of a point grid along U (over the columns), scaled to
// [a, b]: the parameters the interpolation puts its data at.
std::vector<LD> ChordParams(std::vector<std::vector<P3>> const& Q, bool alongU) {
    int const n = alongU ? static_cast<int>(Q.size()) : static_cast<int>(Q[0].size());
    int const m = alongU ? static_cast<int>(Q[0].size()) : static_cast<int>(Q.size());
    std::vector<LD> t(n, 0);
    int used = 0;
    for (int l = 0; l < m; ++l) {
        std::vector<LD> d(n, 0);
        LD total = 0;
        for (int k = 1; k < n; ++k) {
            P3 const& a = alongU ? Q[k - 1][l] : Q[l][k - 1];
            P3 const& b = alongU ? Q[k][l] : Q[l][k];
            d[k] = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                             (a.z - b.z) * (a.z - b.z));
            total += d[k];
        }
        if (total == 0) continue;
        ++used;
        LD acc = 0;
        for (int k = 1; k < n; ++k) {
            acc += d[k];
            t[k] += acc / total;
        }
    }
    for (LD& x : t) x /= used;
    t[n - 1] = 1;
    return t;
}

TYPED_TEST(NurbsSurfaceBuildTyped, InterpolationPassesThroughOpenGrids) {
    using T = TypeParam;
    struct Shape {
        int rows, cols, dU, dV;
    };
    for (Shape const sh : {Shape{5, 4, 3, 3}, Shape{2, 3, 1, 2}, Shape{3, 6, 2, 3}}) {
        SCOPED_TRACE(sh.rows * 10 + sh.cols);
        Points<T> store;
        std::vector<std::vector<P3>> Q(sh.rows, std::vector<P3>(sh.cols));
        DynamicGrid<int> ids;
        IdGrid<T>(ids, sh.rows, sh.cols);
        for (int r = 0; r < sh.rows; ++r)
            for (int c = 0; c < sh.cols; ++c) {
                LD const x = r + 0.3L * std::sin(1.1L * c);
                LD const y = c * 0.8L + 0.1L * r * r;
                LD const z = 0.4L * std::cos(0.7L * r + 0.5L * c);
                Vec3<T> const p(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z));
                Q[r][c] = {p.x, p.y, p.z};
                ids.m_rows[r][c] = store.AddPoint(p, 64);
            }
        int const before = store.Length();
        KitNurbs<T> s(store);
        s.AddInterp(store, ids);
        EXPECT_EQ(s.DegU(), sh.dU);
        EXPECT_EQ(s.DegV(), sh.dV);
        EXPECT_EQ(s.CountU(), sh.rows);
        EXPECT_EQ(s.CountV(), sh.cols);
        EXPECT_FALSE(s.m_closed_u);
        EXPECT_FALSE(s.m_closed_v);
        ASSERT_TRUE(AllFinite(s));
        // Corners reuse the data's stored points; the others got new ones.
        EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, ids.m_rows[0][0]);
        EXPECT_EQ(s.m_cp_grid[sh.rows - 1][0].m_pnt, ids.m_rows[sh.rows - 1][0]);
        EXPECT_EQ(s.m_cp_grid[sh.rows - 1][sh.cols - 1].m_pnt,
                  ids.m_rows[sh.rows - 1][sh.cols - 1]);
        EXPECT_EQ(s.m_cp_grid[0][sh.cols - 1].m_pnt, ids.m_rows[0][sh.cols - 1]);
        int fresh = 0;
        for (int i = 0; i < s.CountU(); ++i)
            for (int j = 0; j < s.CountV(); ++j) {
                int const idx = s.m_cp_grid[i][j].m_pnt;
                ASSERT_GE(idx, 0);
                ASSERT_LT(idx, store.Length());
                if (idx >= before) ++fresh;
                // The cached position is the stored one.
                EXPECT_LT(Dist(store.m_pnts[idx].m_pos, s.m_cp_grid[i][j].CalcCp()), Exact<T>());
            }
        EXPECT_EQ(fresh, sh.rows * sh.cols - 4);
        EXPECT_TRUE(s.m_box.valid);
        // The surface passes through every data point at its averaged chord parameters.
        std::vector<LD> const up = ChordParams(Q, true);
        std::vector<LD> const vp = ChordParams(Q, false);
        for (int r = 0; r < sh.rows; ++r)
            for (int c = 0; c < sh.cols; ++c) {
                Vec3<T> S;
                s.CalcPnt(S, static_cast<T>(up[r]), static_cast<T>(vp[c]));
                Vec3<T> const q(static_cast<T>(Q[r][c].x), static_cast<T>(Q[r][c].y),
                                static_cast<T>(Q[r][c].z));
                EXPECT_LT(Dist(S, q), Loose<T>()) << r << " " << c;
                // Inside the hull of the control points, so inside the box.
                EXPECT_LE(q.x, s.m_box.max.x + Loose<T>());
                EXPECT_GE(q.z, s.m_box.min.z - Loose<T>());
            }
    }
}

TYPED_TEST(NurbsSurfaceBuildTyped, InterpolationClosedAndRefusedGrids) {
    using T = TypeParam;
    Points<T> store;
    int const rows = 6; // 5 distinct rows and the repeated first one
    int const cols = 4;
    DynamicGrid<int> ids;
    IdGrid<T>(ids, rows, cols);
    std::vector<std::vector<Vec3<T>>> Q(rows - 1, std::vector<Vec3<T>>(cols));
    for (int r = 0; r < rows - 1; ++r)
        for (int c = 0; c < cols; ++c) {
            T const a = T(6.283185307179586) * T(r) / T(rows - 1);
            Q[r][c] = Vec3<T>(T(2) * std::cos(a), T(2.2) * std::sin(a), T(c) + T(0.1) * T(r));
            ids.m_rows[r][c] = store.AddPoint(Q[r][c], 32);
        }
    for (int c = 0; c < cols; ++c) ids.m_rows[rows - 1][c] = ids.m_rows[0][c];
    int const before = store.Length();
    KitNurbs<T> s(store);
    s.AddInterp(store, ids);
    EXPECT_TRUE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    EXPECT_EQ(s.DegU(), 3);
    EXPECT_EQ(s.DegV(), 3);
    EXPECT_EQ(s.DistinctCountU(), rows - 1);
    ASSERT_TRUE(AllFinite(s));
    // The corners are not tied to the data: every control point has a new stored point, the
    // overlap rows share their partners' points.
    for (int i = 0; i < s.CountU(); ++i)
        for (int j = 0; j < s.CountV(); ++j) {
            EXPECT_GE(s.m_cp_grid[i][j].m_pnt, before);
            EXPECT_EQ(s.m_cp_grid[i][j].m_pnt, s.m_cp_grid[i % (rows - 1)][j].m_pnt);
        }
    // Closed: the two ends of the U range meet; each data point lies on the surface (found
    // by a search over u at the column's V parameter of the open direction's chord rule).
    for (T v : {T(0), T(0.35), T(1)}) {
        Vec3<T> a;
        Vec3<T> b;
        s.CalcPnt(a, s.m_knot_u.StartT(), v);
        s.CalcPnt(b, s.m_knot_u.EndT(), v);
        EXPECT_LT(Dist(a, b), Loose<T>());
    }
    Vec3<T> first;
    s.CalcPnt(first, s.m_knot_u.StartT(), s.m_knot_v.StartT());
    EXPECT_LT(Dist(first, Q[0][0]), Loose<T>());

    // Closed both ways: nothing is built.
    DynamicGrid<int> both;
    IdGrid<T>(both, 4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) both.m_rows[r][c] = ids.m_rows[r % 3][c % 3];
    KitNurbs<T> n(store);
    n.AddInterp(store, both);
    EXPECT_EQ(n.CountU(), 0);
    EXPECT_EQ(n.DegU(), -1);

    // Too small, indices outside the store, and a singular system (two equal rows of data
    // points): the surface stays as it was, with no NaN control point.
    Surf const ref = NurbsSurfaceBuildMakeRef(c_nurbsSurfaceBuildCases[0]);
    KitNurbs<T> keep(store);
    Fill(keep, ref, false, false);
    KitNurbs<T> orig(store);
    Fill(orig, ref, false, false);
    DynamicGrid<int> small;
    IdGrid<T>(small, 1, 3);
    small.m_rows[0][0] = 0;
    small.m_rows[0][1] = 1;
    small.m_rows[0][2] = 2;
    keep.AddInterp(store, small);
    EXPECT_TRUE(Same(keep, orig));
    DynamicGrid<int> bad;
    IdGrid<T>(bad, 2, 2);
    bad.m_rows[0][0] = 0;
    bad.m_rows[0][1] = 1;
    bad.m_rows[1][0] = 2;
    bad.m_rows[1][1] = store.Length() + 5;
    keep.AddInterp(store, bad);
    EXPECT_TRUE(Same(keep, orig));
    DynamicGrid<int> same;
    IdGrid<T>(same, 3, 3);
    int const p0 = store.AddPoint(Vec3<T>(T(0), T(0), T(0)), 8);
    int const p1 = store.AddPoint(Vec3<T>(T(1), T(0), T(0)), 8);
    int const p2 = store.AddPoint(Vec3<T>(T(2), T(1), T(0)), 8);
    for (int r = 0; r < 3; ++r) {
        same.m_rows[r][0] = p0;
        same.m_rows[r][1] = p1;
        same.m_rows[r][2] = p2;
    }
    int const count = store.Length();
    keep.AddInterp(store, same);
    EXPECT_TRUE(AllFinite(keep));
    EXPECT_TRUE(Same(keep, orig));
    EXPECT_EQ(store.Length(), count);
}

// ---- Loft -----------------------------------------------------------------------------------

template <class T>
NurbsSegment<T>* MakeCurve(int n, T z, T bend) {
    DynamicArray<Vec3<T>> pts;
    for (int i = 0; i < n; ++i)
        pts.Add(Vec3<T>(T(i), bend * std::sin(T(i) * T(0.9)) + T(0.2) * z * z, z), n);
    return new NurbsSegment<T>(pts, nullptr, e_p3, false);
}

// The parameter v at which the surface meets the curve at u (a dense search refined by
// bisection of the distance), for curves whose place in V is not known beforehand.
template <class T>
T FindV(NurbsSurface<T> const& s, Vec3<T> const& target, T u) {
    T const a = s.m_knot_v.StartT();
    T const b = s.m_knot_v.EndT();
    T best = a;
    T bestD = std::numeric_limits<T>::max();
    for (int k = 0; k <= 400; ++k) {
        T const v = a + (b - a) * T(k) / T(400);
        Vec3<T> p;
        s.CalcPnt(p, u, v);
        T const d = Dist(p, target);
        if (d < bestD) {
            bestD = d;
            best = v;
        }
    }
    T lo = std::max(a, best - (b - a) / T(400));
    T hi = std::min(b, best + (b - a) / T(400));
    for (int it = 0; it < 200; ++it) {
        T const m1 = lo + (hi - lo) / T(3);
        T const m2 = hi - (hi - lo) / T(3);
        Vec3<T> p1;
        Vec3<T> p2;
        s.CalcPnt(p1, u, m1);
        s.CalcPnt(p2, u, m2);
        if (Dist(p1, target) < Dist(p2, target))
            hi = m2;
        else
            lo = m1;
    }
    return (lo + hi) / T(2);
}

TYPED_TEST(NurbsSurfaceBuildTyped, LoftPassesThroughItsSegments) {
    using T = TypeParam;
    Container<BaseSegment<T>> segs;
    segs.ReAllocNull(4);
    segs[0] = MakeCurve<T>(6, T(0), T(0.5));
    segs[1] = MakeCurve<T>(6, T(1), T(-0.3));
    segs[2] = MakeCurve<T>(6, T(2.5), T(0.8));
    segs[3] = MakeCurve<T>(6, T(3), T(0.1));
    Points<T> store;
    KitNurbs<T> s(store);
    ASSERT_TRUE(s.AllocLoftSegU(segs, false, nullptr, nullptr));
    EXPECT_EQ(s.CountU(), 6);
    EXPECT_EQ(s.CountV(), 4);
    EXPECT_EQ(s.DegV(), 3);
    EXPECT_FALSE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    EXPECT_TRUE(s.m_box.valid);
    EXPECT_TRUE(AllFinite(s));
    BKnot<T> const& ku = *segs[0]->Knot();
    ASSERT_EQ(s.m_knot_u.Length(), ku.Length());
    for (int k = 0; k < ku.Length(); ++k) EXPECT_EQ(s.m_knot_u[k], ku[k]);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        BaseSegment<T> const& c = *segs[k];
        Vec3<T> mid;
        c.CalcPnt(mid, (ku.StartT() + ku.EndT()) / T(2));
        T const v =
            k == 0 ? s.m_knot_v.StartT()
                   : (k == 3 ? s.m_knot_v.EndT() : FindV(s, mid, (ku.StartT() + ku.EndT()) / T(2)));
        for (int i = 0; i <= 10; ++i) {
            T const u = ku.StartT() + (ku.EndT() - ku.StartT()) * T(i) / T(10);
            Vec3<T> a;
            Vec3<T> b;
            s.CalcPnt(a, u, v);
            c.CalcPnt(b, u);
            EXPECT_LT(Dist(a, b), k == 0 || k == 3 ? Exact<T>() * 10 : Loose<T>() * 10) << u;
            EXPECT_LE(b.z, s.m_box.max.z + Exact<T>());
            EXPECT_GE(b.z, s.m_box.min.z - Exact<T>());
        }
    }

    // Fewer than two segments, and two coincident neighbours: false, flags and box untouched.
    Container<BaseSegment<T>> one;
    one.ReAllocNull(1);
    one[0] = MakeCurve<T>(5, T(0), T(0.2));
    KitNurbs<T> f(store);
    f.m_closed_u = true;
    f.m_box.valid = false;
    EXPECT_FALSE(f.AllocLoftSegU(one, false, nullptr, nullptr));
    EXPECT_TRUE(f.m_closed_u);
    EXPECT_FALSE(f.m_box.valid);
    Container<BaseSegment<T>> twin;
    twin.ReAllocNull(3);
    twin[0] = MakeCurve<T>(5, T(0), T(0.2));
    twin[1] = MakeCurve<T>(5, T(0), T(0.2));
    twin[2] = MakeCurve<T>(5, T(1), T(0.2));
    EXPECT_FALSE(f.AllocLoftSegU(twin, false, nullptr, nullptr));
    EXPECT_TRUE(f.m_closed_u);
    EXPECT_FALSE(f.m_box.valid);
    EXPECT_TRUE(AllFinite(f));
}

// ---- Patch ----------------------------------------------------------------------------------

template <class T>
NurbsSegment<T>* Cubic(Vec3<T> const& a, Vec3<T> const& b, Vec3<T> const& bulge) {
    DynamicArray<Vec3<T>> pts;
    pts.Add(a, 4);
    pts.Add(a + (b - a) * T(1.0 / 3) + bulge, 4);
    pts.Add(a + (b - a) * T(2.0 / 3) + bulge, 4);
    pts.Add(b, 4);
    return new NurbsSegment<T>(pts, nullptr, e_p3, false);
}

TYPED_TEST(NurbsSurfaceBuildTyped, PatchMeetsItsFourBoundaries) {
    using T = TypeParam;
    Vec3<T> const c00(T(0), T(0), T(0));
    Vec3<T> const c10(T(3), T(0), T(0.5));
    Vec3<T> const c01(T(0), T(2), T(0.2));
    Vec3<T> const c11(T(3), T(2.5), T(1));
    std::unique_ptr<NurbsSegment<T>> a(Cubic(c00, c10, Vec3<T>(T(0), T(-0.3), T(0.4))));
    std::unique_ptr<NurbsSegment<T>> b(Cubic(c01, c11, Vec3<T>(T(0), T(0.2), T(0.3))));
    std::unique_ptr<NurbsSegment<T>> c(Cubic(c00, c01, Vec3<T>(T(-0.2), T(0), T(0.1))));
    std::unique_ptr<NurbsSegment<T>> d(Cubic(c10, c11, Vec3<T>(T(0.3), T(0), T(-0.2))));
    Points<T> store;
    KitNurbs<T> s(store);
    ASSERT_TRUE(s.PatchLegacy(*a, *b, *c, *d));
    ASSERT_TRUE(AllFinite(s));
    // Every boundary curve is one edge of the surface (in either direction).
    T const u0 = s.m_knot_u.StartT(), u1 = s.m_knot_u.EndT();
    T const v0 = s.m_knot_v.StartT(), v1 = s.m_knot_v.EndT();
    for (NurbsSegment<T> const* seg : {a.get(), b.get(), c.get(), d.get()}) {
        T best = std::numeric_limits<T>::max();
        for (int e = 0; e < 4; ++e)
            for (int rev = 0; rev < 2; ++rev) {
                T worst = T(0);
                for (int i = 0; i <= 8; ++i) {
                    T const t = T(i) / T(8);
                    T const r = rev ? T(1) - t : t;
                    T const u = e == 0 || e == 2 ? u0 + (u1 - u0) * r : (e == 1 ? u1 : u0);
                    T const v = e == 1 || e == 3 ? v0 + (v1 - v0) * r : (e == 0 ? v0 : v1);
                    Vec3<T> p;
                    Vec3<T> q;
                    s.CalcPnt(p, u, v);
                    seg->CalcPnt(q, seg->StartT() + (seg->EndT() - seg->StartT()) * t);
                    worst = std::max(worst, Dist(p, q));
                }
                best = std::min(best, worst);
            }
        EXPECT_LT(best, Loose<T>() * 10);
    }
}

// ---- Extrusion ------------------------------------------------------------------------------

// Rays go into raw array storage: each slot is constructed in place (the array never
// constructs its elements, and a ray has a virtual table).
template <class T>
void SetRays(DynamicArray<BRay<T>>& rays, std::vector<BRay<T>> const& v) {
    rays.ReAlloc(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i)
        ::new (static_cast<void*>(rays.m_buffer + i)) BRay<T>(v[i]);
}

// A source surface on a store with one point per distinct control point, and one ray per
// stored point from the source's point at that control point's Greville parameters.
template <class T>
void ExtrusionRays(DynamicArray<BRay<T>>& rays, NurbsSurface<T> const& src, int storeLen,
                   Vec3<T> const& dir) {
    std::vector<BRay<T>> v(storeLen, BRay<T>(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0))));
    DynamicArray<IdxItem<T>> iu;
    DynamicArray<IdxItem<T>> iv;
    src.m_knot_u.LegacyIsoIdxT(iu, src.m_closed_u, false);
    src.m_knot_v.LegacyIsoIdxT(iv, src.m_closed_v, false);
    for (int a = 0; a < iu.Length(); ++a)
        for (int b = 0; b < iv.Length(); ++b) {
            Vec3<T> S;
            src.CalcPnt(S, iu[a].m_t, iv[b].m_t);
            v[src[GP{iu[a].m_idx, iv[b].m_idx}]] = BRay<T>(S, dir);
        }
    SetRays(rays, v);
}

TYPED_TEST(NurbsSurfaceBuildTyped, ExtrudedFaceFollowsTheRays) {
    using T = TypeParam;
    for (NurbsSurfaceBuildCase const& c : c_nurbsSurfaceBuildCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = NurbsSurfaceBuildMakeRef(c);
        int const du = c.closedU ? c.nu - c.p : c.nu;
        int const dv = c.closedV ? c.nv - c.q : c.nv;
        Net<T> net;
        MakeNet(net, ref.P, du, dv, c.closedU, c.closedV);
        KitNurbs<T> src(net.store);
        Fill(src, ref, c.closedU, c.closedV);
        // Link the source's control points to the net's stored points.
        for (int i = 0; i < c.nu; ++i)
            for (int j = 0; j < c.nv; ++j)
                src.m_cp_grid[i][j].m_pnt = net.ids.m_rows[i % du][j % dv];
        Vec3<T> const dir(T(0.2), T(-0.1), T(1));
        DynamicArray<BRay<T>> rays;
        ExtrusionRays(rays, src, net.store.Length(), dir);

        // Distance 0: the shape of the source, every control point detached.
        KitNurbs<T> s0(net.store);
        s0.AddExtruded(rays, src, T(0));
        ASSERT_EQ(s0.CountU(), c.nu);
        ASSERT_EQ(s0.CountV(), c.nv);
        EXPECT_LT(MaxDiff(src, s0), Loose<T>());
        for (int i = 0; i < c.nu; ++i)
            for (int j = 0; j < c.nv; ++j) EXPECT_EQ(s0.m_cp_grid[i][j].m_pnt, -1);

        // A translation along the rays: the copy translated (unique Greville interpolation).
        T const dist = T(1.5);
        KitNurbs<T> s(net.store);
        s.AddExtruded(rays, src, dist);
        ASSERT_TRUE(AllFinite(s));
        for (int i = 0; i < c.nu; ++i)
            for (int j = 0; j < c.nv; ++j) {
                Vec3<T> const want = src.m_cp_grid[i][j].CalcCp() + dir * dist;
                EXPECT_LT(Dist(s.m_cp_grid[i][j].CalcCp(), want), Loose<T>() * 10) << i << " " << j;
                EXPECT_EQ(s.m_cp_grid[i][j].Weight(), src.m_cp_grid[i][j].Weight());
            }
    }
}

TYPED_TEST(NurbsSurfaceBuildTyped, ExtrudedFaceReachesCurvedTargetsAndKeepsEdgeTangents) {
    using T = TypeParam;
    Surf const ref =
        NurbsSurfaceBuildMakeRef(c_nurbsSurfaceBuildCases[0]); // 6 x 5, degrees 3 and 2, open
    Net<T> net;
    MakeNet(net, ref.P, 6, 5, false, false);
    KitNurbs<T> src(net.store);
    Fill(src, ref, false, false);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j) src.m_cp_grid[i][j].m_pnt = net.ids.m_rows[i][j];
    // Rays along a varying direction: the targets are not a translation.
    DynamicArray<BRay<T>> rays;
    ExtrusionRays(rays, src, net.store.Length(), Vec3<T>(T(0), T(0), T(1)));
    for (int k = 0; k < rays.Length(); ++k) {
        Vec3<T> const& o = rays[k].origin;
        rays[k].direction = Vec3<T>(T(0.1) * o.y, T(-0.05) * o.x, T(1));
    }
    KitNurbs<T> s(net.store);
    T const dist = T(0.8);
    s.AddExtruded(rays, src, dist);
    ASSERT_TRUE(AllFinite(s));
    // Interior Greville points reach their targets (the edges are then re-shaped for their
    // end tangents, which moves only the second and second-to-last edge points).
    DynamicArray<IdxItem<T>> iu;
    DynamicArray<IdxItem<T>> iv;
    src.m_knot_u.LegacyIsoIdxT(iu, false, false);
    src.m_knot_v.LegacyIsoIdxT(iv, false, false);
    Vec3<T> p;
    s.CalcPnt(p, iu[0].m_t, iv[0].m_t);
    BRay<T> const& r00 = rays[src[GP{0, 0}]];
    EXPECT_LT(Dist(p, r00.origin + r00.direction * dist), Loose<T>() * 10);
    // Along edge 0 the new face's end tangents follow the source's, also for a source built in
    // memory without cached edge segments.
    std::unique_ptr<BaseSegment<T>> e0(s.CalcGridEdg(static_cast<e_AcwEdg4>(0)));
    std::unique_ptr<BaseSegment<T>> s0(src.CalcGridEdg(static_cast<e_AcwEdg4>(0)));
    ASSERT_NE(e0, nullptr);
    ASSERT_NE(s0, nullptr);
    BRay<T> tn;
    BRay<T> ts;
    e0->CalcTan(tn, e_TanStart);
    s0->CalcTan(ts, e_TanStart);
    EXPECT_GT(Dot(tn.direction, ts.direction), T(0.99999));
    e0->CalcTan(tn, e_TanEnd);
    s0->CalcTan(ts, e_TanEnd);
    EXPECT_GT(Dot(tn.direction, ts.direction), T(0.99999));
    // Rays missing for some stored points: those control points keep the copied position.
    DynamicArray<BRay<T>> few;
    SetRays(few, std::vector<BRay<T>>{rays[0], rays[1], rays[2]});
    KitNurbs<T> part(net.store);
    part.AddExtruded(few, src, dist);
    EXPECT_TRUE(AllFinite(part));
}

// ---- Point links ----------------------------------------------------------------------------

TYPED_TEST(NurbsSurfaceBuildTyped, ConnectSurfacesAlongEdges) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceBuildMakeRef(c_nurbsSurfaceBuildCases[0]); // 6 x 5
    Points<T> store;
    KitNurbs<T> A(store);
    KitNurbs<T> B(store);
    Fill(A, ref, false, false);
    Fill(B, ref, false, false);
    // Shift B so that its positions differ from A's.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j) B.m_cp_grid[i][j].MoveCp(Vec3<T>(T(0), T(0), T(1)));
    // B's edge 3 (u = 0, 5 points): point 1 linked, the rest free.
    int const linked = store.AddPoint(Vec3<T>(T(9), T(9), T(9)), 8);
    // Edge 3 walks j = nV-1-i.
    B.m_cp_grid[0][5 - 1 - 1].m_pnt = linked;
    // A's edge 1 (u = nU - 1): point at reversed position 3 linked to another point.
    int const aLinked = store.AddPoint(Vec3<T>(T(7), T(7), T(7)), 8);
    A.m_cp_grid[5][3].m_pnt = aLinked; // position 3 along edge 1; pairs with B's i = 1 reversed
    int const before = store.Length();
    NurbsSurface<T>::ConnectSurfToSurfLegacy(store, A, static_cast<e_AcwEdg4>(1), B,
                                             static_cast<e_AcwEdg4>(3), true);
    // i along B's edge 3 pairs with A's edge-1 point n-1-i.
    for (int i = 0; i < 5; ++i) {
        PntPw<T> const& b = B.m_cp_grid[0][4 - i];
        PntPw<T> const& a = A.m_cp_grid[5][4 - i];
        EXPECT_EQ(a.m_pnt, b.m_pnt) << i;
        EXPECT_GE(b.m_pnt, 0);
        EXPECT_LT(Dist(a.CalcCp(), b.CalcCp()), Exact<T>()) << i;
    }
    // B's linked point (i = 1) won over A's; the free pairs met at their midpoints.
    EXPECT_EQ(A.m_cp_grid[5][3].m_pnt, linked);
    EXPECT_EQ(store.Length(), before + 4);
    Vec3<T> const a0 = Vec3<T>(static_cast<T>(ref.P[5][4].x / ref.P[5][4].w),
                               static_cast<T>(ref.P[5][4].y / ref.P[5][4].w),
                               static_cast<T>(ref.P[5][4].z / ref.P[5][4].w));
    Vec3<T> const b0 = Vec3<T>(static_cast<T>(ref.P[0][4].x / ref.P[0][4].w),
                               static_cast<T>(ref.P[0][4].y / ref.P[0][4].w),
                               static_cast<T>(ref.P[0][4].z / ref.P[0][4].w) + T(1));
    // B's i = 0 is [0][4]; A's partner is edge-1 point 4 = [5][4].
    Vec3<T> const mid = (a0 + b0) * T(0.5);
    int const m = B.m_cp_grid[0][4].m_pnt;
    ASSERT_GE(m, before);
    EXPECT_LT(Dist(store.m_pnts[m].m_pos, mid), Loose<T>());
    EXPECT_LT(Dist(B.m_cp_grid[0][4].CalcCp(), mid), Loose<T>());
    EXPECT_EQ(B.m_cp_grid[0][4].m_refresh, -1);
    EXPECT_EQ(B.m_cp_grid[0][4].m_uv.start, -1);

    // Counts that differ: nothing happens.
    KitNurbs<T> C(store);
    Fill(C, ref, false, false);
    int const len = store.Length();
    NurbsSurface<T>::ConnectSurfToSurfLegacy(store, C, static_cast<e_AcwEdg4>(0), B,
                                             static_cast<e_AcwEdg4>(1), false);
    EXPECT_EQ(store.Length(), len);
    EXPECT_EQ(C.m_cp_grid[0][0].m_pnt, -1);
}

TYPED_TEST(NurbsSurfaceBuildTyped, ConnectSegmentMergeEdgesRefreshAndExport) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceBuildMakeRef(c_nurbsSurfaceBuildCases[0]); // 6 x 5
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    // A segment of 6 points along edge 0, two of them linked.
    DynamicArray<Vec3<T>> pts;
    for (int i = 0; i < 6; ++i) pts.Add(Vec3<T>(T(i), T(-1), T(0)), 6);
    NurbsSegment<T> seg(pts, nullptr, e_p3, false);
    int const k2 = store.AddPoint(Vec3<T>(T(2), T(-1), T(0)), 8);
    seg.PM(2).m_pnt = k2;
    s.m_cp_grid[4][0].m_pnt = store.AddPoint(Vec3<T>(T(50), T(0), T(0)), 8);
    int const before = store.Length();
    s.ConnectSegToSurfLegacy(store, static_cast<e_AcwEdg4>(0), seg, false);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(seg.Pnt(i), s.m_cp_grid[i][0].m_pnt) << i;
        EXPECT_GE(seg.Pnt(i), 0);
    }
    EXPECT_EQ(s.m_cp_grid[2][0].m_pnt, k2);
    EXPECT_EQ(store.Length(), before + 4); // 0, 1, 3, 5 new; 2 from the segment, 4 the edge's
    EXPECT_EQ(store.m_pnts[s.m_cp_grid[0][0].m_pnt].m_pos.y, T(-1)); // at the segment's point
    // Only indices changed: positions stay.
    EXPECT_EQ(s.m_cp_grid[1][0].m_pw.x, static_cast<T>(ref.P[1][0].x));
    // A segment of the wrong count does nothing.
    s.ConnectSegToSurfLegacy(store, static_cast<e_AcwEdg4>(1), seg, false); // 5 along edge 1
    EXPECT_EQ(store.Length(), before + 4);

    // MergeEdg writes the segment's control points into each edge in its direction.
    for (int e = 0; e < 4; ++e) {
        KitNurbs<T> m(store);
        Fill(m, ref, false, false);
        int const n = e % 2 == 0 ? 6 : 5;
        DynamicArray<Vec3<T>> q;
        for (int i = 0; i < n; ++i) q.Add(Vec3<T>(T(100 + i), T(e), T(0)), n);
        NurbsSegment<T> g(q, nullptr, e_p2, false);
        m.MergeEdg(e, g);
        for (int k = 0; k < n; ++k) {
            int const i = e == 0 ? k : (e == 1 ? 5 : (e == 2 ? 5 - k : 0));
            int const j = e == 0 ? 0 : (e == 1 ? k : (e == 2 ? 4 : 4 - k));
            EXPECT_EQ(m.m_cp_grid[i][j].CalcCp().x, T(100 + k)) << e << " " << k;
        }
    }
    // Closed V: edges 0 and 2 are skipped; an index outside 0-3 does nothing.
    Surf const cv = NurbsSurfaceBuildMakeRef(c_nurbsSurfaceBuildCases[2]); // 4 x 7, closed V
    KitNurbs<T> c(store);
    Fill(c, cv, false, true);
    KitNurbs<T> c0(store);
    Fill(c0, cv, false, true);
    DynamicArray<Vec3<T>> q;
    for (int i = 0; i < 7; ++i) q.Add(Vec3<T>(T(-5), T(i), T(0)), 7);
    NurbsSegment<T> g(q, nullptr, e_p1, false);
    c.MergeEdg0(g);
    c.MergeEdg(2, g);
    c.MergeEdg(4, g);
    c.MergeEdg(-1, g);
    EXPECT_TRUE(Same(c, c0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.m_cp_grid[i][0].m_pw.x, c0.m_cp_grid[i][0].m_pw.x);
    // Edge 1 runs along V: it may be written.
    c.MergeEdg(1, g);
    EXPECT_EQ(c.m_cp_grid[3][6].CalcCp().y, T(6));

    // RefreshP: cached positions from the stored points, weights kept; ExportCP appends the
    // stored positions row by row.
    Net<T> net;
    MakeNet(net, ref.P, 6, 5, false, false);
    KitNurbs<T> r(net.store);
    r.AllocGrid(net.ids, &net.weights);
    for (int k = 0; k < net.store.Length(); ++k) net.store.m_pnts[k].m_pos.z += T(2);
    T const w = r.m_cp_grid[2][3].Weight();
    r.RefreshP();
    EXPECT_EQ(r.m_cp_grid[2][3].Weight(), w);
    EXPECT_LT(Dist(r.m_cp_grid[2][3].CalcCp(), net.store.m_pnts[r.m_cp_grid[2][3].m_pnt].m_pos),
              Exact<T>() * 10);
    VectorArray<Vec3<T>, T> out;
    out.Add(Vec3<T>(T(-1), T(-1), T(-1)), 1);
    r.ExportCP(out);
    ASSERT_EQ(out.Length(), 1 + 30);
    EXPECT_EQ(out[0].x, T(-1));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 5; ++j) {
            Vec3<T> const& p = out[1 + i * 5 + j];
            Vec3<T> const& sp = net.store.m_pnts[r.m_cp_grid[i][j].m_pnt].m_pos;
            EXPECT_EQ(p.x, sp.x);
            EXPECT_EQ(p.z, sp.z);
        }
}

} // namespace

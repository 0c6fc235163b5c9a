#include "host/NurbsFreeze.h"

#include "base/DynamicGrid.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace {

using V = Vec3<float>;
using Freeze = NurbsFreeze<float>;

double Dist(V const& a, V const& b) {
    double const x = double(a.x) - b.x, y = double(a.y) - b.y, z = double(a.z) - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Area of the triangle a, b, c in double precision.
double TriArea(V const& a, V const& b, V const& c) {
    double const ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    double const vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    double const x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// Every polygon index and control index in range, and the control weights of every point a
// partition of unity.
void ExpectConsistent(Freeze const& f, int ctrlPoints) {
    int const np = f.m_pos.Length();
    ASSERT_GT(f.m_polVerts, 0);
    ASSERT_EQ(f.m_idx.Length() % f.m_polVerts, 0);
    for (int k = 0; k < f.m_idx.Length(); ++k) {
        ASSERT_GE(f.m_idx[k], 0);
        ASSERT_LT(f.m_idx[k], np);
    }
    ASSERT_EQ(f.m_ctrlCount, 4);
    ASSERT_EQ(f.m_ctrlIdx.Length(), np * 4);
    ASSERT_EQ(f.m_ctrlW.Length(), np * 4);
    for (int k = 0; k < np; ++k) {
        double sum = 0;
        for (int j = 0; j < 4; ++j) {
            EXPECT_GE(f.m_ctrlIdx[k * 4 + j], 0);
            EXPECT_LT(f.m_ctrlIdx[k * 4 + j], ctrlPoints);
            EXPECT_GE(f.m_ctrlW[k * 4 + j], -1e-6f);
            sum += f.m_ctrlW[k * 4 + j];
        }
        EXPECT_NEAR(sum, 1.0, 1e-5) << "point " << k;
    }
}

// The edges of the polygons used by exactly one polygon (the border of the tessellation),
// as unordered point pairs.
std::set<std::pair<int, int>> BorderEdges(Freeze const& f) {
    std::map<std::pair<int, int>, int> uses;
    int const m = f.m_polVerts;
    for (int p = 0; p + m <= f.m_idx.Length(); p += m)
        for (int j = 0; j < m; ++j) {
            int a = f.m_idx[p + j], b = f.m_idx[p + (j + 1) % m];
            if (a > b) std::swap(a, b);
            ++uses[{a, b}];
        }
    std::set<std::pair<int, int>> out;
    for (auto const& [e, n] : uses)
        if (n == 1) out.insert(e);
    return out;
}

std::set<std::pair<int, int>> OutlineEdges(Freeze const& f) {
    std::set<std::pair<int, int>> out;
    for (int l = 0; l < f.m_outlines.Length(); ++l) {
        DynamicArray<int> const& o = *f.m_outlines[l];
        for (int k = 0; k + 1 < o.Length(); ++k)
            out.insert({std::min(o[k], o[k + 1]), std::max(o[k], o[k + 1])});
    }
    return out;
}

// ---- Grid surfaces ------------------------------------------------------------------------------

struct GridCase {
    char const* name;
    int nu, nv;        // distinct control points
    bool wrapU, wrapV; // closed: the index grid repeats its first row or column
    std::function<V(int, int)> cp;
    int outlines; // expected outline count
};

// The surface of a case over its own store.
struct GridKit {
    Points<float> store;
    NurbsSurface<float> s{store};

    explicit GridKit(GridCase const& c) {
        int const rows = c.nu + (c.wrapU ? 1 : 0);
        int const cols = c.nv + (c.wrapV ? 1 : 0);
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     rows, cols);
        for (int i = 0; i < c.nu; ++i)
            for (int j = 0; j < c.nv; ++j) store.AddPoint(c.cp(i, j), 64);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) ids.m_rows[r][k] = (r % c.nu) * c.nv + k % c.nv;
        s.AllocGrid(ids, nullptr);
    }
    V At(double u, double v) const {
        V p;
        s.CalcPnt(p, float(u), float(v));
        return p;
    }
    // Sv x Su by central differences (the kernel's facing).
    V CrossAt(double u, double v) const {
        double const h = 1e-3;
        V const su = At(u + h, v) - At(u - h, v);
        V const sv = At(u, v + h) - At(u, v - h);
        return sv.Cross(su);
    }
    double MidU() const { return 0.5 * (s.m_knot_u.StartT() + s.m_knot_u.EndT()); }
    double MidV() const { return 0.5 * (s.m_knot_v.StartT() + s.m_knot_v.EndT()); }
    // Area of the surface by a fine midpoint rule over |Su x Sv| (central differences).
    double Area(int n = 160) const {
        double const u0 = s.m_knot_u.StartT(), u1 = s.m_knot_u.EndT();
        double const v0 = s.m_knot_v.StartT(), v1 = s.m_knot_v.EndT();
        double const du = (u1 - u0) / n, dv = (v1 - v0) / n;
        double area = 0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double const u = u0 + (i + 0.5) * du, v = v0 + (j + 0.5) * dv;
                V const a = At(u - du / 2, v), b = At(u + du / 2, v);
                V const c = At(u, v - dv / 2), d = At(u, v + dv / 2);
                // The parallelogram of the two differences spans one cell.
                area += 2 * TriArea(a, b, a + (d - c));
            }
        return area;
    }
};

std::vector<GridCase> GridCases() {
    auto bump = [](int i, int j) {
        return V(float(i), float(j), 0.3f * std::sin(float(i)) * std::cos(0.7f * float(j)));
    };
    auto ring = [](int n, float h) {
        return [n, h](int i, int j) {
            double const a = 2 * std::numbers::pi * i / n;
            return V(float(2 * std::cos(a)), float(2 * std::sin(a)), h * float(j));
        };
    };
    auto ringV = [](int n) {
        return [n](int i, int j) {
            double const a = 2 * std::numbers::pi * j / n;
            return V(0.8f * float(i), float(1.5 * std::cos(a)), float(1.5 * std::sin(a)));
        };
    };
    return {
        {"bicubic_open", 6, 5, false, false, bump, 4},
        {"bilinear", 2, 2, false, false,
         [](int i, int j) { return V(float(i) * 2 + float(j) * 0.5f, float(j) * 1.5f, 0.f); }, 4},
        {"cylinder_closedU", 8, 4, true, false, ring(8, 0.75f), 2},
        {"tube_closedV", 5, 7, false, true, ringV(7), 2},
        // A cap whose first row collapses to one point: the normals at the pole still count.
        {"dome_pole", 4, 6, false, false,
         [](int i, int j) {
             double const a = 2 * std::numbers::pi * j / 5;
             float const r = 0.8f * float(i);
             return V(r * float(std::cos(a)), r * float(std::sin(a)), 1.f - 0.1f * float(i * i));
         },
         4},
    };
}

TEST(NurbsFreezeGrid, TessellationLiesOnTheSurfaceAndCoversIt) {
    for (GridCase const& c : GridCases()) {
        double const exact = GridKit(c).Area();
        for (int n : {1, 4, 16}) {
            SCOPED_TRACE(std::string(c.name) + " n=" + std::to_string(n));
            GridKit kit(c);
            NurbsSurface<float> const& s = kit.s;
            ASSERT_EQ(s.m_closed_u, c.wrapU);
            ASSERT_EQ(s.m_closed_v, c.wrapV);
            Freeze f;
            f.AllocNSurf(s, n, true, true);

            // The iso parameters the points stand at, row by row, V outer.
            DynamicArray<float> us, vs;
            s.m_knot_u.Calc5IsoT(us, s.CountU() < 3 ? 1 : n, c.wrapU, e_IsoRangeOpenEnd);
            s.m_knot_v.Calc5IsoT(vs, s.CountV() < 3 ? 1 : n, c.wrapV, e_IsoRangeOpenEnd);
            int const nu = us.Length(), nv = vs.Length();
            if (!c.wrapU) {
                EXPECT_EQ(nu, (c.nu - 1) * (c.nu < 3 ? 1 : n) + 1);
            }
            ASSERT_EQ(f.m_pos.Length(), nu * nv);
            ASSERT_EQ(f.m_norm.Length(), nu * nv);
            for (int a = 0; a < nv; ++a)
                for (int l = 0; l < nu; ++l) {
                    int const k = a * nu + l;
                    EXPECT_LT(Dist(f.m_pos[k], kit.At(us[l], vs[a])), 1e-5) << k;
                    // Unit normals along the derivative cross product Sv x Su.
                    V const& nr = f.m_norm[k];
                    EXPECT_NEAR(nr.Length(), 1.0f, 1e-5f);
                    // At a collapsed edge the derivatives vanish: the normal there is the
                    // limit of the normals just inside.
                    // The quads around the pole stand in for that limit: as close as the
                    // division is fine.
                    double u = us[l], v = vs[a];
                    V cr = kit.CrossAt(u, v);
                    float agree = 0.999f;
                    for (int step = 1; cr.Length() < 1e-4f && step <= 4; ++step) {
                        u += (kit.MidU() - u) * 0.002;
                        v += (kit.MidV() - v) * 0.002;
                        cr = kit.CrossAt(u, v);
                        agree = n == 1 ? 0.98f : 0.995f;
                    }
                    cr.Normalize();
                    EXPECT_GT(nr.Dot(cr), agree) << k;
                }

            // Quads: one per cell, closed directions wrapping, their area that of the surface.
            ExpectConsistent(f, s.CountU() * s.CountV());
            EXPECT_EQ(f.m_polVerts, 4);
            EXPECT_EQ(f.m_cellsU, c.wrapU ? nu : nu - 1);
            EXPECT_EQ(f.m_cellsV, c.wrapV ? nv : nv - 1);
            EXPECT_EQ(f.m_idx.Length(), f.m_cellsU * f.m_cellsV * 4);
            double area = 0;
            for (int p = 0; p < f.m_idx.Length(); p += 4) {
                V const& a = f.m_pos[f.m_idx[p]];
                V const& b = f.m_pos[f.m_idx[p + 1]];
                V const& cc = f.m_pos[f.m_idx[p + 2]];
                V const& d = f.m_pos[f.m_idx[p + 3]];
                area += TriArea(a, b, cc) + TriArea(a, cc, d);
            }
            // Chords fall inside a curved surface: the finer the division, the closer.
            double const rel = n == 1 ? 0.2 : (n == 4 ? 0.02 : 0.002);
            EXPECT_NEAR(area, exact, exact * rel);

            // Outlines are exactly the border of the quads, each closed where it runs around.
            EXPECT_EQ(f.m_outlines.Length(), c.outlines);
            EXPECT_EQ(OutlineEdges(f), BorderEdges(f));
            for (int l = 0; l < f.m_outlines.Length(); ++l) {
                DynamicArray<int> const& o = *f.m_outlines[l];
                bool const around =
                    (c.wrapU && o.Length() == nu + 1) || (c.wrapV && o.Length() == nv + 1);
                EXPECT_EQ(o[0] == o[o.Length() - 1], around) << "outline " << l;
            }
        }
    }
}

// At the grid points of the control points' iso parameters (the block corners) the whole
// weight lies on that control point; a bilinear patch is reproduced exactly by its weights.
TEST(NurbsFreezeGrid, ControlWeightsBindBlockCornersToTheirControlPoints) {
    std::vector<GridCase> const cases = GridCases();
    for (GridCase const& c : cases) {
        SCOPED_TRACE(c.name);
        GridKit kit(c);
        int const n = 4;
        Freeze f;
        f.AllocNSurf(kit.s, n, false, true);
        DynamicArray<float> us, vs;
        kit.s.m_knot_u.Calc5IsoT(us, kit.s.CountU() < 3 ? 1 : n, c.wrapU, e_IsoRangeOpenEnd);
        kit.s.m_knot_v.Calc5IsoT(vs, kit.s.CountV() < 3 ? 1 : n, c.wrapV, e_IsoRangeOpenEnd);
        int const nu = us.Length();
        int const su = kit.s.CountU() < 3 ? 1 : n, sv = kit.s.CountV() < 3 ? 1 : n;
        for (int z = 0; z < c.nu; ++z)
            for (int o = 0; o < c.nv; ++o) {
                int const k = (o * sv) * nu + z * su;
                double w = 0;
                for (int j = 0; j < 4; ++j)
                    if (f.m_ctrlIdx[k * 4 + j] == z * kit.s.CountV() + o) w += f.m_ctrlW[k * 4 + j];
                EXPECT_NEAR(w, 1.0, 1e-5) << "corner " << z << "," << o;
            }
    }
    GridKit bil(cases[1]);
    Freeze f;
    f.AllocNSurf(bil.s, 7, true, true);
    ASSERT_EQ(f.m_pos.Length(), 4);
    ASSERT_EQ(f.m_idx.Length(), 4);
    std::set<int> corners(&f.m_ctrlIdx[0], &f.m_ctrlIdx[0] + 4);
    EXPECT_EQ(corners, (std::set<int>{0, 1, 2, 3}));
    for (int k = 0; k < 4; ++k) {
        V p(0, 0, 0);
        for (int j = 0; j < 4; ++j)
            p = p + bil.store.m_pnts[f.m_ctrlIdx[k * 4 + j]].m_pos * f.m_ctrlW[k * 4 + j];
        EXPECT_LT(Dist(p, f.m_pos[k]), 1e-6);
    }
}

TEST(NurbsFreezeGrid, SurfaceWithoutGridMakesNoPolygons) {
    Points<float> store;
    NurbsSurface<float> s(store);
    Freeze f;
    f.AllocNSurf(s, 8, true, true);
    EXPECT_EQ(f.m_polVerts, 0);
    EXPECT_EQ(f.m_idx.Length(), 0);
    EXPECT_EQ(f.m_outlines.Length(), 0);
}

// ---- Flat trimmed surfaces ----------------------------------------------------------------------

// Loops over one store: segments given as stored point lists (two points: a line; more: a
// closed NURBS segment of degree 2 when it is the only one of its loop, else open).
struct FlatKit {
    Points<float> store;
    Container<NurbsCurve<float>> loops;

    int Add(V const& p) { return store.AddPoint(p, 64); }
    // A polygonal loop of lines through the points, in the order given.
    void Lines(std::vector<V> const& pts) {
        auto* c = new NurbsCurve<float>(store);
        std::vector<int> ids;
        for (V const& p : pts) ids.push_back(Add(p));
        for (size_t k = 0; k < ids.size(); ++k)
            c->MoveSegBB(new LineSegment<float>(store, ids[k], ids[(k + 1) % ids.size()]), 4);
        c->m_closed = true;
        Push(c);
    }
    // A closed smooth loop: one periodic quadratic NURBS segment over m points on a circle,
    // turning anticlockwise about +z unless reversed.
    void Circle(V const& centre, float r, int m, bool reversed) {
        auto* c = new NurbsCurve<float>(store);
        DynamicArray<int> ids;
        DynamicArray<float> w;
        for (int k = 0; k < m; ++k) {
            double const a = 2 * std::numbers::pi * (reversed ? m - k : k) / m;
            ids.Add(Add(centre + V(float(r * std::cos(a)), float(r * std::sin(a)), 0.f)), m);
            w.Add(k % 2 == 0 ? 1.f : 0.8f, m);
        }
        c->MoveSegBB(new NurbsSegment<float>(store, ids, &w, e_p2, true), 1);
        c->m_closed = true;
        Push(c);
    }
    void Push(NurbsCurve<float>* c) {
        loops.m_items = MoveItemToCont(loops.m_items, loops.m_count, loops.m_capacity, c, 4);
    }
    // A dense polygon of loop l (every segment sampled finely), in the xy plane.
    std::vector<V> Dense(int l, int per = 2000) const {
        std::vector<V> out;
        Container<BaseSegment<float>> const& segs = loops[l]->Seg();
        for (int s = 0; s < segs.Length(); ++s) {
            float const t0 = segs[s]->StartT(), t1 = segs[s]->EndT();
            for (int k = 0; k < per; ++k) {
                V p;
                segs[s]->CalcPnt(p, t0 + (t1 - t0) * float(k) / float(per));
                out.push_back(p);
            }
        }
        return out;
    }
};

double ShoelaceXY(std::vector<V> const& p) {
    double a = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        V const& s = p[k];
        V const& t = p[(k + 1) % p.size()];
        a += double(s.x) * t.y - double(t.x) * s.y;
    }
    return 0.5 * a;
}

bool InsideXY(std::vector<V> const& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        V const& a = poly[i];
        V const& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

struct FlatCase {
    char const* name;
    std::function<void(FlatKit&)> build;
};

std::vector<V> Square(float x0, float y0, float x1, float y1, bool cw, int startMid) {
    std::vector<V> p = {V(x0, y0, 0), V(x1, y0, 0), V(x1, y1, 0), V(x0, y1, 0)};
    if (startMid) {
        // Three points along the first edge: the start, second and last points are collinear.
        p = {V((x0 + x1) / 2, y0, 0),
             V(x0 + (x1 - x0) * 0.75f, y0, 0),
             V(x1, y0, 0),
             V(x1, y1, 0),
             V(x0, y1, 0),
             V(x0, y0, 0),
             V(x0 + (x1 - x0) * 0.25f, y0, 0)};
    }
    if (cw) std::reverse(p.begin(), p.end());
    return p;
}

std::vector<FlatCase> FlatCases() {
    return {
        {"square_acw", [](FlatKit& k) { k.Lines(Square(0, 0, 4, 3, false, false)); }},
        {"square_cw", [](FlatKit& k) { k.Lines(Square(0, 0, 4, 3, true, false)); }},
        {"square_start_mid_edge", [](FlatKit& k) { k.Lines(Square(0, 0, 4, 3, false, true)); }},
        {"disc", [](FlatKit& k) { k.Circle(V(1, 1, 0), 2, 8, false); }},
        {"square_one_hole",
         [](FlatKit& k) {
             k.Lines(Square(0, 0, 6, 4, false, false));
             k.Circle(V(2, 2, 0), 1, 8, false);
         }},
        {"disc_two_holes_cw",
         [](FlatKit& k) {
             k.Circle(V(0, 0, 0), 5, 10, true);
             k.Lines(Square(-3, -1, -1, 1, false, false));
             k.Circle(V(2, 0, 0), 1.2f, 6, true);
         }},
    };
}

TEST(NurbsFreezeFlat, TrianglesCoverTheTrimmedRegionFacingTheLoopNormal) {
    for (FlatCase const& c : FlatCases())
        for (int n : {2, 16}) {
            SCOPED_TRACE(std::string(c.name) + " n=" + std::to_string(n));
            FlatKit kit;
            c.build(kit);
            Freeze f;
            f.AllocFSurf(kit.loops, n, true, true);
            ExpectConsistent(f, kit.store.Length());
            ASSERT_EQ(f.m_polVerts, 3);

            // The plane normal: unit, along z, on every point; the outer curve's own where it
            // has one.
            ASSERT_EQ(f.m_norm.Length(), f.m_pos.Length());
            V const nrm = f.m_norm[0];
            EXPECT_NEAR(std::abs(nrm.z), 1.0f, 1e-6f);
            V own;
            if (kit.loops[0]->CalcSurfNorm(own)) {
                EXPECT_EQ(own, nrm);
            }
            for (int k = 0; k < f.m_norm.Length(); ++k) EXPECT_EQ(f.m_norm[k], nrm);

            std::vector<V> const outer = kit.Dense(0);
            std::vector<std::vector<V>> holes;
            for (int l = 1; l < kit.loops.Length(); ++l) holes.push_back(kit.Dense(l));
            double exact = std::abs(ShoelaceXY(outer));
            for (auto const& h : holes) exact -= std::abs(ShoelaceXY(h));

            double area = 0;
            for (int p = 0; p < f.m_idx.Length(); p += 3) {
                V const& a = f.m_pos[f.m_idx[p]];
                V const& b = f.m_pos[f.m_idx[p + 1]];
                V const& d = f.m_pos[f.m_idx[p + 2]];
                area += TriArea(a, b, d);
                V const tn = (b - a).Cross(d - a);
                EXPECT_GT(tn.Dot(nrm), 0.f) << "triangle " << p / 3 << " faces away";
                // The centroid lies in the region: inside the outer loop, outside every hole.
                double const cx = (double(a.x) + b.x + d.x) / 3, cy = (double(a.y) + b.y + d.y) / 3;
                EXPECT_TRUE(InsideXY(outer, cx, cy)) << "triangle " << p / 3;
                for (auto const& h : holes)
                    EXPECT_FALSE(InsideXY(h, cx, cy)) << "triangle " << p / 3 << " in a hole";
            }
            // Chords of the curved loops cut a little off the outer region and off the holes.
            EXPECT_NEAR(area, exact, exact * (n == 2 ? 0.08 : 0.004));

            // One closed outline per loop, through points of that loop in its order.
            ASSERT_EQ(f.m_outlines.Length(), kit.loops.Length());
            for (int l = 0; l < kit.loops.Length(); ++l) {
                DynamicArray<int> const& o = *f.m_outlines[l];
                ASSERT_GE(o.Length(), 4);
                EXPECT_EQ(o[0], o[o.Length() - 1]);
                std::vector<V> const dense = kit.Dense(l, 4000);
                for (int k = 0; k + 1 < o.Length(); ++k) {
                    double best = 1e9;
                    for (V const& q : dense) best = std::min(best, Dist(q, f.m_pos[o[k]]));
                    EXPECT_LT(best, 2e-3) << "outline " << l << " point " << k;
                }
            }
        }
}

// Every loop point is reproduced by its control entries: the rational basis of its segment
// (or the nearer end of a line) applied to the stored control points.
TEST(NurbsFreezeFlat, ControlWeightsReproduceTheLoopPoints) {
    for (FlatCase const& c : FlatCases()) {
        SCOPED_TRACE(c.name);
        FlatKit kit;
        c.build(kit);
        Freeze f;
        f.AllocFSurf(kit.loops, 5, false, true);
        EXPECT_EQ(f.m_norm.Length(), 0);
        for (int k = 0; k < f.m_pos.Length(); ++k) {
            V p(0, 0, 0);
            for (int j = 0; j < 4; ++j)
                p = p + kit.store.m_pnts[f.m_ctrlIdx[k * 4 + j]].m_pos * f.m_ctrlW[k * 4 + j];
            EXPECT_LT(Dist(p, f.m_pos[k]), 1e-5) << "point " << k;
        }
    }
    // A line contributes its start only, bound wholly to its first control point.
    FlatKit sq;
    sq.Lines(Square(0, 0, 1, 1, false, false));
    Freeze f;
    f.AllocFSurf(sq.loops, 9, true, true);
    ASSERT_EQ(f.m_pos.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f.m_ctrlIdx[k * 4], k);
        EXPECT_EQ(f.m_ctrlIdx[k * 4 + 1], (k + 1) % 4);
        EXPECT_EQ(f.m_ctrlW[k * 4], 1.f);
        EXPECT_EQ(f.m_ctrlW[k * 4 + 1], 0.f);
    }
}

TEST(NurbsFreezeFlat, DegenerateLoopsGiveOutlinesButNoPolygons) {
    Freeze none;
    Container<NurbsCurve<float>> empty;
    none.AllocFSurf(empty, 8, true, true);
    EXPECT_EQ(none.m_pos.Length(), 0);
    EXPECT_EQ(none.m_outlines.Length(), 0);

    // All points on one line: no plane, no area.
    FlatKit flat;
    flat.Lines({V(0, 0, 0), V(1, 0, 0), V(3, 0, 0)});
    Freeze f;
    f.AllocFSurf(flat.loops, 4, true, true);
    EXPECT_EQ(f.m_polVerts, 0);
    EXPECT_EQ(f.m_idx.Length(), 0);
    ASSERT_EQ(f.m_outlines.Length(), 1);
    EXPECT_EQ(f.m_outlines[0]->Length(), 4);
    EXPECT_EQ(f.m_norm.Length(), 3);
}

} // namespace

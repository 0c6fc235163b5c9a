#include "IntArrayKit.h"
#include "base/CSys.h"
#include "geom/elem/Polygon2D.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/UVMap.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Map = UVMap<Polys, Pol, double>;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

struct PolysTriSet {
    MemElements elems;
    Polys s{elems};
    int Pts(std::vector<V3> const& p) {
        int const first = s.m_pnts.Length();
        for (V3 const& q : p) s.m_pnts.AddPoint(q, 16);
        return first;
    }
    int Add(std::vector<int> const& idx) {
        EXPECT_TRUE(s.AddPol(Arr(idx), 4));
        return s.m_pols.Length() - 1;
    }
    V3 P(int i) const { return s.m_pnts.m_pnts[i].m_pos; }
    // One map "uv" whose value at every corner is the (x, y) of the corner's point, so that
    // a UV polygon in step with its polygon satisfies UvFollows.
    void MakeUv() {
        int const m = s.m_maps.AddEmptyMap("uv", s.m_pols.Length());
        Map* map = s.m_maps[m];
        for (int i = 0; i < s.m_pols.Length(); ++i) {
            Pol const* p = s.m_pols[i];
            auto* uv = new DynamicArray<int>(p->Length());
            for (int k = 0; k < p->Length(); ++k) {
                V3 const q = P(p->m_polPnt[k]);
                (*uv)[k] = map->m_uv.Length();
                map->m_uv.Add(V2(q.x, q.y), 16);
            }
            map->m_uvPol.Replace(uv, i);
        }
    }
    // Every non-null polygon's UV polygon has one entry per corner with the corner's (x, y).
    void ExpectUvFollows() const {
        ASSERT_EQ(s.m_maps.Length(), 1);
        Map const* map = s.m_maps[0];
        ASSERT_EQ(map->m_uvPol.Length(), s.m_pols.Length());
        for (int i = 0; i < s.m_pols.Length(); ++i) {
            Pol const* p = s.m_pols[i];
            DynamicArray<int> const* uv = map->m_uvPol[i];
            if (p == nullptr) {
                EXPECT_EQ(uv, nullptr) << "polygon " << i;
                continue;
            }
            ASSERT_NE(uv, nullptr) << "polygon " << i;
            ASSERT_EQ(uv->Length(), p->Length()) << "polygon " << i;
            for (int k = 0; k < p->Length(); ++k) {
                ASSERT_GE((*uv)[k], 0);
                V2 const v = map->m_uv[(*uv)[k]];
                V3 const q = P(p->m_polPnt[k]);
                EXPECT_EQ(v.x, q.x) << "polygon " << i << " corner " << k;
                EXPECT_EQ(v.y, q.y) << "polygon " << i << " corner " << k;
            }
        }
    }
    // Signed area (along +z) of a triangle polygon.
    double TriArea(Pol const& p) const {
        V3 const a = P(p.m_polPnt[0]), b = P(p.m_polPnt[1]), c = P(p.m_polPnt[2]);
        return 0.5 * (b - a).Cross(c - a).z;
    }
};

// Signed shoelace area in XY of a point loop.
double Shoelace(std::vector<V3> const& p) {
    double a = 0;
    for (size_t k = 0; k < p.size(); ++k) {
        V3 const& u = p[k];
        V3 const& v = p[(k + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5 * a;
}

// Checks that polygons first.. are triangles with positive area whose sum is area.
void ExpectTriangleCover(PolysTriSet const& t, int first, double area) {
    double sum = 0;
    for (int i = first; i < t.s.m_pols.Length(); ++i) {
        Pol const* p = t.s.m_pols[i];
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->Length(), 3) << "piece " << i;
        double const a = t.TriArea(*p);
        EXPECT_GT(a, 1e-12) << "piece " << i << " inverted or flat";
        sum += a;
    }
    EXPECT_NEAR(sum, area, 1e-9);
}

// The unit cube's eight corners and its six faces, turned outwards.
void MakeUnitCube(PolysTriSet& t) {
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(0, 0, 1), V3(1, 0, 1),
           V3(1, 1, 1), V3(0, 1, 1)});
    for (std::vector<int> const& f : std::vector<std::vector<int>>{
             {0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}})
        t.Add(f);
}

// The signed volume the polygons enclose (divergence theorem over a fan of each polygon's
// corners), or only the triangles among them.
double FanVolume(PolysTriSet const& t, bool trianglesOnly = false) {
    double v = 0;
    for (int i = 0; i < t.s.m_pols.Length(); ++i) {
        Pol const* p = t.s.m_pols[i];
        if (p == nullptr || (trianglesOnly && p->Length() != 3)) continue;
        V3 const a = t.P(p->m_polPnt[0]);
        for (int k = 1; k + 1 < p->Length(); ++k)
            v += a.Dot(t.P(p->m_polPnt[k]).Cross(t.P(p->m_polPnt[k + 1]))) / 6;
    }
    return v;
}

double TriangleVolume(PolysTriSet const& t) {
    return FanVolume(t, true);
}

// The corners of a regular polygon of n sides and radius r about c, in the plane z = c.z,
// clockwise seen from +z.
std::vector<V3> ClockwiseRing(int n, double r, V3 const& c) {
    std::vector<V3> out;
    for (int k = 0; k < n; ++k) {
        double const a = -2 * std::numbers::pi * k / n;
        out.push_back(c + V3(r * std::cos(a), r * std::sin(a), 0));
    }
    return out;
}

// The unit normal of the whole outline of polygon i (Newell), (0, 0, 0) without one.
V3 OutlineFacing(PolysTriSet const& t, int i) {
    V3 n(0, 0, 0);
    PolNormal(t.s.m_pnts, t.s.m_pols[i]->m_polPnt, n);
    return n;
}

} // namespace

// ---- Triangulation and pieces -----------------------------------------------------------------

TEST(PolysTri, ACubeSplitIntoTrianglesAndCompactedStaysClosedInItsOwnTopology) {
    // Whichever compaction follows the split, the topology built before it answers for the
    // triangles without being reset: every edge has two faces, the solid is closed, and with a
    // face missing it is open.
    struct Case {
        char const* name;
        bool whole;
        bool (*shrink)(Polys&);
    } const cases[] = {
        {"ShrinkNull", true, [](Polys& s) { return s.ShrinkNull() >= 0; }},
        {"ShrinkPolNull", true, [](Polys& s) { return s.ShrinkPolNull(); }},
        {"ShrinkNull, no top", false, [](Polys& s) { return s.ShrinkNull() >= 0; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PolysTriSet t;
        MakeUnitCube(t);
        if (!c.whole) t.s.m_pols.Delete(Arr({1}));
        int const faces = t.s.m_pols.Length();
        t.s.m_polTopo.AllocPntPolI();
        for (int k = 0; k < faces; ++k) t.s.TriplePolygonUV(k, 1e-10);
        EXPECT_TRUE(c.shrink(t.s));
        ASSERT_EQ(t.s.m_pols.Length(), 2 * faces);
        ASSERT_TRUE(t.s.IsPolTopoBuilt());
        EXPECT_EQ(t.s.IsPolVolumeObj(), c.whole);
        int open = 0;
        for (int i = 0; i < t.s.m_pols.Length(); ++i) {
            ASSERT_EQ(t.s.m_pols[i]->Length(), 3);
            for (int e = 0; e < 3; ++e) {
                bool const isOpen = t.s.IsPolEdgOpen(i, e, false);
                open += isOpen ? 1 : 0;
                if (!isOpen) {
                    EXPECT_GE(t.s.m_polTopo.PolEdgIncidPol(PE{i, e}), 0);
                }
            }
        }
        EXPECT_EQ(open, c.whole ? 0 : 4);
        if (c.whole) {
            EXPECT_NEAR(TriangleVolume(t), 1.0, 1e-12);
        }
    }
}

TEST(PolysTri, TriplePentagonAppendsTrianglesWithAttributesAndUvs) {
    PolysTriSet t;
    std::vector<V3> const pts = {V3(0, 0, 0), V3(4, 0, 0), V3(5, 3, 0), V3(2, 5, 0), V3(-1, 3, 0)};
    t.Pts(pts);
    t.Add({0, 1, 2, 3, 4});
    t.s.m_pols[0]->SetElemSketchMat(7, 3, 2, 9);
    t.MakeUv();
    t.s.TriplePolygonUV(0, 0.0);
    ASSERT_EQ(t.s.m_pols.Length(), 4);
    EXPECT_EQ(t.s.m_pols[0], nullptr);
    for (int i = 1; i < 4; ++i) {
        Pol const* p = t.s.m_pols[i];
        EXPECT_EQ(p->m_elemI, 7);
        EXPECT_EQ(p->m_sketchColor, 3);
        EXPECT_EQ(p->m_matI, 2);
        EXPECT_EQ(p->m_extraI, 9);
    }
    ExpectTriangleCover(t, 1, Shoelace(pts));
    t.ExpectUvFollows();
    EXPECT_EQ(t.s.ShrinkNull(), 0);
    EXPECT_EQ(t.s.m_pols.Length(), 3);
    t.ExpectUvFollows();
}

TEST(PolysTri, TripleLeavesTrianglesAndEmptySlotsAlone) {
    PolysTriSet t;
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)});
    t.Add({0, 1, 2});
    t.s.m_pols.AddEmpty(4);
    t.s.m_pols.Replace(nullptr, 1);
    t.s.TriplePolygonUV(0, 0.0);
    t.s.TriplePolygonUV(1, 0.0);
    t.s.TriplePolygonUV(-1, 0.0);
    t.s.TriplePolygonUV(5, 0.0);
    ASSERT_EQ(t.s.m_pols.Length(), 2);
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(t.s.m_pols[1], nullptr);
}

TEST(PolysTri, TripleConcaveLAndClockwiseCoversExactly) {
    // An L-shaped hexagon, given once anticlockwise and once clockwise seen from +z: the
    // pieces keep the source's facing (the first-corner normal).
    std::vector<V3> const L = {V3(0, 0, 0), V3(3, 0, 0), V3(3, 1, 0),
                               V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)};
    for (bool reversed : {false, true}) {
        PolysTriSet t;
        t.Pts(L);
        t.Add(reversed ? std::vector<int>{0, 5, 4, 3, 2, 1} : std::vector<int>{0, 1, 2, 3, 4, 5});
        t.MakeUv();
        t.s.TriplePolygonUV(0, 0.0);
        ASSERT_EQ(t.s.m_pols.Length(), 5);
        double sum = 0;
        for (int i = 1; i < 5; ++i) {
            double const a = t.TriArea(*t.s.m_pols[i]);
            EXPECT_GT(reversed ? -a : a, 1e-12) << "piece " << i;
            sum += std::fabs(a);
        }
        EXPECT_NEAR(sum, 4.0, 1e-9);
        t.ExpectUvFollows();
    }
}

TEST(PolysTri, TriplePolygonWithHoleCoversOutlineMinusHole) {
    PolysTriSet t;
    t.Pts({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(1, 1, 0), V3(3, 1, 0),
           V3(3, 3, 0), V3(1, 3, 0)});
    t.Add({0, 1, 2, 3});
    t.MakeUv();
    Container<DynamicArray<int>> holes;
    holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity,
                                   new DynamicArray<int>(Arr({4, 5, 6, 7})), 4);
    DynamicArray<int> pols = Arr({0});
    CSys<double> const cs(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    t.s.AddPolysHoles(pols, holes, false, cs, 1e-9);
    ASSERT_EQ(t.s.m_pols.Length(), 1);
    Pol const* p = t.s.m_pols[0];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Length(), 10); // 4 + 4 + two bridge repeats
    // The outline corners keep their UVs; the hole corners have none.
    Map const* map = t.s.m_maps[0];
    ASSERT_EQ(map->m_uvPol[0]->Length(), 10);
    for (int k = 0; k < 10; ++k) {
        int const v = (*map->m_uvPol[0])[k];
        int const pnt = p->m_polPnt[k];
        if (pnt < 4) {
            ASSERT_GE(v, 0);
            EXPECT_EQ(map->m_uv[v].x, t.P(pnt).x);
            EXPECT_EQ(map->m_uv[v].y, t.P(pnt).y);
        } else {
            EXPECT_EQ(v, -1);
        }
    }
    t.s.TriplePolygonUV(0, 0.0);
    EXPECT_EQ(t.s.m_pols[0], nullptr);
    ExpectTriangleCover(t, 1, 12.0);
}

TEST(PolysTri, ConvertHexagonToQuadsGivesQuadsAndTrianglesOnly) {
    PolysTriSet t;
    std::vector<V3> pts;
    for (int k = 0; k < 6; ++k)
        pts.push_back(V3(std::cos(k * M_PI / 3), std::sin(k * M_PI / 3), 0));
    t.Pts(pts);
    t.Add({0, 1, 2, 3, 4, 5});
    t.MakeUv();
    DynamicArray<int> out;
    t.s._ConvertPolygonUV(out, 0, 4, 0.0, 0);
    ASSERT_GE(out.Length(), 2);
    EXPECT_EQ(t.s.m_pols[0], nullptr);
    EXPECT_EQ(out.Length(), t.s.m_pols.Length() - 1);
    double sum = 0;
    for (int q = 0; q < out.Length(); ++q) {
        EXPECT_EQ(out[q], q + 1);
        Pol const* p = t.s.m_pols[out[q]];
        EXPECT_TRUE(p->Length() == 3 || p->Length() == 4);
        std::vector<V3> loop;
        for (int k = 0; k < p->Length(); ++k) loop.push_back(t.P(p->m_polPnt[k]));
        double const a = Shoelace(loop);
        EXPECT_GT(a, 0);
        sum += a;
    }
    EXPECT_NEAR(sum, Shoelace(pts), 1e-9);
    t.ExpectUvFollows();

    // Without a corner limit a convex polygon stays in one piece.
    PolysTriSet c;
    c.Pts(pts);
    c.Add({0, 1, 2, 3, 4, 5});
    DynamicArray<int> one;
    c.s._ConvertPolygonUV(one, 0, INT_MAX, 0.0, 0);
    ASSERT_EQ(one.Length(), 1);
    EXPECT_EQ(c.s.m_pols[one[0]]->Length(), 6);
}

// ---- Orientation and flips ---------------------------------------------------------------------

TEST(PolysTri, AlignSquareFacingAwayReversesKeepingFirst) {
    PolysTriSet t;
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    t.Add({0, 1, 2, 3});
    t.MakeUv();
    t.s.m_pols[0]->Alloc2d();
    t.s.AlignPolygonUV(0, V3(0, 0, -1));
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(Vec(*t.s.m_maps[0]->m_uvPol[0]), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(t.s.m_pols[0]->m_pol2d.m_obj, nullptr);
    t.ExpectUvFollows();
    // Already facing: nothing changes.
    t.s.AlignPolygonUV(0, V3(0, 0, -1));
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 3, 2, 1}));
}

TEST(PolysTri, AlignRotatesPastDegenerateFirstCorner) {
    PolysTriSet t;
    // Corner 0 is straight (on the edge from 3 to 1).
    t.Pts({V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0), V3(0, 0, 0)});
    t.Add({0, 1, 2, 3, 4});
    t.MakeUv();
    t.s.AlignPolygonUV(0, V3(0, 0, 1));
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{4, 0, 1, 2, 3}));
    t.ExpectUvFollows();
    // No corner gives a normal: unchanged.
    PolysTriSet d;
    d.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
    d.Add({0, 1, 2});
    d.MakeUv();
    d.s.AlignPolygonUV(0, V3(0, 0, -1));
    EXPECT_EQ(Vec(d.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 1, 2}));
    d.ExpectUvFollows();
}

TEST(PolysTri, AlignTurnsFinePolygonsByTheirWholeOutline) {
    // Beyond 2 pi / 0.001 = 6283.2 sides every corner of a regular polygon is within the corner
    // tolerance of straight, so no corner gives a normal; the outline still faces a side.
    struct Case {
        int n;
        double r;
        V3 c;
    } const cases[] = {
        {8, 1.0, V3(0, 0, 0)},
        {6283, 1.0, V3(0, 0, 0)},
        {6284, 1.0, V3(0, 0, 0)},
        {10000, 50.0, V3(1e3, -2e3, 7)},
    };
    for (Case const& c : cases) {
        for (V3 const& dir : {V3(0, 0, 1), V3(0.3, -0.2, 1), V3(0, 0, -1)}) {
            SCOPED_TRACE(std::to_string(c.n) + " sides, dir z " + std::to_string(dir.z));
            PolysTriSet t;
            t.Pts(ClockwiseRing(c.n, c.r, c.c));
            std::vector<int> chain(c.n);
            for (int k = 0; k < c.n; ++k) chain[k] = k;
            t.Add(chain);
            t.MakeUv();
            t.s.m_polTopo.AllocPntPolI();
            t.s.m_pols[0]->Alloc2d();
            t.s.AlignPolygonUV(0, dir);

            V3 const facing = OutlineFacing(t, 0);
            EXPECT_NEAR(facing.x, 0.0, 1e-9);
            EXPECT_NEAR(facing.y, 0.0, 1e-9);
            EXPECT_NEAR(facing.z, dir.z > 0 ? 1.0 : -1.0, 1e-9);
            // Turned over keeping its start, or left as it was.
            std::vector<int> want = chain;
            if (dir.z > 0) std::reverse(want.begin() + 1, want.end());
            EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), want);
            t.ExpectUvFollows();
            // The topology follows the new order.
            for (int k = 0; k < c.n; k += c.n / 7) {
                DynamicArray<int> at;
                ASSERT_EQ(t.s.m_polTopo.PntInPolIncid(at, want[k], 0), 1);
                EXPECT_EQ(at[0], k);
            }
            if (dir.z > 0) {
                EXPECT_EQ(t.s.m_pols[0]->m_pol2d.m_obj, nullptr);
            }
        }
    }

    // A fine chain without area (all on one line) still gives no facing: unchanged.
    PolysTriSet d;
    std::vector<V3> line;
    std::vector<int> chain;
    for (int k = 0; k < 7000; ++k) {
        line.push_back(V3(k < 3500 ? k : 7000 - k, 0, 0));
        chain.push_back(k);
    }
    d.Pts(line);
    d.Add(chain);
    d.MakeUv();
    d.s.AlignPolygonUV(0, V3(0, 0, 1));
    EXPECT_EQ(Vec(d.s.m_pols[0]->m_polPnt), chain);
    d.ExpectUvFollows();
}

TEST(PolysTri, AlignClosesAFinelyDividedCylinder) {
    // Both caps listed the way the circle runs, clockwise seen from +z; the sides face out.
    // Turning the caps to face up and down makes the cylinder enclose its volume.
    for (int n : {64, 7000}) {
        SCOPED_TRACE(n);
        double const r = 2.0, h = 3.0;
        PolysTriSet t;
        t.Pts(ClockwiseRing(n, r, V3(0, 0, 0)));
        t.Pts(ClockwiseRing(n, r, V3(0, 0, h)));
        std::vector<int> bottom(n), top(n);
        for (int k = 0; k < n; ++k) {
            bottom[k] = k;
            top[k] = n + k;
        }
        int const b = t.Add(bottom);
        int const u = t.Add(top);
        for (int k = 0; k < n; ++k) {
            int const k1 = (k + 1) % n;
            t.Add({k1, k, n + k, n + k1});
        }
        t.s.m_polTopo.AllocPntPolI();
        t.s.AlignPolygonUV(b, V3(0, 0, -1));
        t.s.AlignPolygonUV(u, V3(0, 0, 1));
        double const prism = 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n) * h;
        EXPECT_NEAR(FanVolume(t), prism, 1e-9 * prism);
        EXPECT_TRUE(t.s.IsPolVolumeObj());
        // Every edge runs once each way: the facings agree across the rims.
        std::map<std::pair<int, int>, int> runs;
        for (int i = 0; i < t.s.m_pols.Length(); ++i) {
            DynamicArray<int> const& c = t.s.m_pols[i]->m_polPnt;
            for (int k = 0; k < c.Length(); ++k) ++runs[{c[k], c[(k + 1) % c.Length()]}];
        }
        int unpaired = 0;
        for (auto const& [e, count] : runs) {
            auto const back = runs.find({e.second, e.first});
            if (count != 1 || back == runs.end() || back->second != 1) ++unpaired;
        }
        EXPECT_EQ(unpaired, 0);
    }
}

TEST(PolysTri, FlipAllTwiceRestoresAndInvalidatesTopology) {
    PolysTriSet t;
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0)});
    t.Add({0, 1, 2, 3});
    t.Add({1, 4, 2});
    t.MakeUv();
    t.s.m_polTopo.AllocPntPolI();
    t.s.FlipPolysUV();
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(Vec(t.s.m_pols[1]->m_polPnt), (std::vector<int>{1, 2, 4}));
    EXPECT_NE(t.s.m_polTopo.m_pntPolI.Length(), t.s.m_pnts.Length());
    t.ExpectUvFollows();
    t.s.FlipPolysUV();
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Vec(t.s.m_pols[1]->m_polPnt), (std::vector<int>{1, 4, 2}));
    t.ExpectUvFollows();
}

TEST(PolysTri, FlipListedRefreshesTopologyEntries) {
    PolysTriSet t;
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0)});
    t.Add({0, 1, 2, 3});
    t.Add({1, 4, 2});
    t.MakeUv();
    t.s.m_polTopo.AllocPntPolI();
    t.s.FlipPolysUV(Arr({1}));
    EXPECT_EQ(Vec(t.s.m_pols[1]->m_polPnt), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 1, 2, 3}));
    t.ExpectUvFollows();
    // The incidence names the corners of the flipped chain.
    DynamicArray<int> at;
    EXPECT_EQ(t.s.m_polTopo.PntInPolIncid(at, 2, 1), 1);
    EXPECT_EQ(at[0], 1);
    t.s.FlipPolygonUV(0);
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 3, 2, 1}));
    DynamicArray<int> at3;
    EXPECT_EQ(t.s.m_polTopo.PntInPolIncid(at3, 3, 0), 1);
    EXPECT_EQ(at3[0], 1);
    t.ExpectUvFollows();
}

TEST(PolysTri, AlignPolysMakesNeighboursAgreeWithSeed) {
    // A strip of three squares; the middle one runs the other way.
    PolysTriSet t;
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(0, 1, 0), V3(1, 1, 0),
           V3(2, 1, 0), V3(3, 1, 0)});
    t.Add({0, 1, 5, 4});
    t.Add({1, 5, 6, 2});
    t.Add({2, 3, 7, 6});
    t.MakeUv();
    t.s.m_polTopo.AllocPntPolI();
    DynamicArray<int> seeds = Arr({0});
    t.s.AlignPolysUV(seeds);
    EXPECT_EQ(Vec(t.s.m_pols[1]->m_polPnt), (std::vector<int>{1, 2, 6, 5}));
    EXPECT_EQ(Vec(t.s.m_pols[2]->m_polPnt), (std::vector<int>{2, 3, 7, 6}));
    EXPECT_EQ(Vec(t.s.m_pols[0]->m_polPnt), (std::vector<int>{0, 1, 5, 4}));
    t.ExpectUvFollows();
}

// ---- Holes
// ---------------------------------------------------------------------------------------

TEST(PolysTri, HolesRemoveFilledIslandAndBridgeOnlyOuterNested) {
    PolysTriSet t;
    // Outline 0..3 (0..10), hole A 4..7 (2..8), hole B 8..11 (4..6) nested in A, island
    // polygon 12..15 (3..7) lying inside A (so inside one hole: deleted).
    t.Pts({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0), V3(2, 2, 0), V3(8, 2, 0),
           V3(8, 8, 0), V3(2, 8, 0), V3(4, 4, 0), V3(6, 4, 0), V3(6, 6, 0), V3(4, 6, 0),
           V3(3, 3, 0), V3(7, 3, 0), V3(7, 7, 0), V3(3, 7, 0)});
    t.Add({0, 1, 2, 3});
    t.Add({12, 13, 14, 15});
    t.MakeUv();
    Container<DynamicArray<int>> holes;
    // The inner loop first: the ordering puts the outer one first.
    holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity,
                                   new DynamicArray<int>(Arr({8, 9, 10, 11})), 4);
    holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity,
                                   new DynamicArray<int>(Arr({4, 5, 6, 7})), 4);
    DynamicArray<int> pols = Arr({0, 1});
    CSys<double> const cs(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    t.s.AddPolysHoles(pols, holes, true, cs, 1e-9);
    EXPECT_EQ(t.s.m_pols[1], nullptr);
    EXPECT_EQ(t.s.m_maps[0]->m_uvPol[1], nullptr);
    Pol const* p = t.s.m_pols[0];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Length(), 10);
    std::vector<int> const c = Vec(p->m_polPnt);
    for (int q : {4, 5, 6, 7}) EXPECT_NE(std::find(c.begin(), c.end(), q), c.end());
    for (int q : {8, 9, 10, 11}) EXPECT_EQ(std::find(c.begin(), c.end(), q), c.end());
    EXPECT_EQ(Vec(*holes[0]).size(), 4u);
    EXPECT_EQ(t.s.ShrinkNull(), 0);
    ASSERT_EQ(t.s.m_pols.Length(), 1);
    t.s.TriplePolygonUV(0, 0.0);
    ExpectTriangleCover(t, 1, 100.0 - 36.0);
}

// ---- Open edges ------------------------------------------------------------------------------

TEST(PolysTri, OpenEdgesOfQuadGrid) {
    // 2 x 2 quads over a 3 x 3 grid of points.
    PolysTriSet t;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) t.Pts({V3(x, y, 0)});
    t.Add({0, 1, 4, 3});
    t.Add({1, 2, 5, 4});
    t.Add({3, 4, 7, 6});
    t.Add({4, 5, 8, 7});
    t.s.m_polTopo.AllocPntPolI();
    t.s.m_surfTopo.AllocPntSurfI();
    EXPECT_TRUE(t.s.IsPolEdgOpen(0, 0, false));  // 0-1 border
    EXPECT_FALSE(t.s.IsPolEdgOpen(0, 1, false)); // 1-4 shared with quad 1
    EXPECT_FALSE(t.s.IsPolEdgOpen(0, 2, false)); // 4-3 shared with quad 2
    EXPECT_TRUE(t.s.IsPolEdgOpen(0, 3, false));  // 3-0 border
    EXPECT_TRUE(t.s.IsPolEdgOpen(0, 0, true));   // no surfaces
    EXPECT_FALSE(t.s.IsPolEdgOpen(0, 4, false)); // no such edge
    EXPECT_FALSE(t.s.IsPolEdgOpen(9, 0, false));
    int open = 0;
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) open += t.s.IsPolEdgOpen(i, k, false) ? 1 : 0;
    EXPECT_EQ(open, 8);
}

// ---- Free helpers ------------------------------------------------------------------------------

TEST(PolysTri, ShortestEdgeOpenClosedAndTies) {
    Points<double> pts;
    for (V3 const& q : {V3(0, 0, 0), V3(3, 0, 0), V3(3, 2, 0), V3(0, 2.5, 0)}) pts.AddPoint(q, 8);
    auto const f = Polys::FindShortestEdgFnc<Points<double>, DynamicArray<int>, V3, double>;
    // Edges 3, 2, 3.04, 2.5: the shortest is 1.
    EXPECT_EQ(f(pts, Arr({0, 1, 2, 3}), true), 1);
    // Open chain over 3, 0, 1, 2: lengths 2.5, 3, 2; the closing edge 2-3 (3.04) is ignored.
    EXPECT_EQ(f(pts, Arr({3, 0, 1, 2}), false), 2);
    // Closed, the closing edge 2 -> 3 would be short in this order: 0, 2, 1, 3 -> lengths
    // 3.6, 2, 3.9, 2.5.
    EXPECT_EQ(f(pts, Arr({0, 2, 1, 3}), true), 1);
    // Ties: the first.
    Points<double> sq;
    for (V3 const& q : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)}) sq.AddPoint(q, 8);
    EXPECT_EQ(f(sq, Arr({0, 1, 2, 3}), true), 0);
    EXPECT_EQ(f(sq, Arr({0, 1}), false), 0); // one edge
    Points<double> one;
    one.AddPoint(V3(0, 0, 0), 1);
    EXPECT_EQ(f(one, Arr({0, 0, 0}), true), -1);
}

TEST(PolysTri, NearestPoint2D) {
    VectorArray<V2, double> pts;
    EXPECT_EQ(Polys::CalculateNearestPnt2D<double>(pts, V2(0, 0)), -1);
    for (V2 const& q : {V2(5, 5), V2(1, 0), V2(0, 1), V2(-3, 0)}) pts.Add(q, 8);
    EXPECT_EQ(Polys::CalculateNearestPnt2D<double>(pts, V2(0, 0)), 1); // tie 1 and 2: first
    EXPECT_EQ(Polys::CalculateNearestPnt2D<double>(pts, V2(4, 4)), 0);
    EXPECT_EQ(Polys::CalculateNearestPnt2D<double>(pts, V2(-2, 0.5)), 3);
}

TEST(PolysTri, SegmentCrossingCountOfSquare) {
    VectorArray<V2, double> pts;
    for (V2 const& q : {V2(0, 0), V2(2, 0), V2(2, 2), V2(0, 2)}) pts.Add(q, 8);
    DynamicArray<BBox2D<double>> boxes;
    for (int j = 0; j < 4; ++j) {
        BBox2D<double> b;
        b.Set2Pnt(pts[j], pts[(j + 1) % 4]);
        boxes.Add(b, 4);
    }
    double const tol = 1e-6;
    EXPECT_EQ(IntersectPolygonOpenEdge2D(pts, boxes, V2(-1, 1), V2(3, 1), tol), 2);
    // Ending exactly on the right side: that side is not counted.
    EXPECT_EQ(IntersectPolygonOpenEdge2D(pts, boxes, V2(-1, 1), V2(2, 1), tol), 1);
    // Inside only.
    EXPECT_EQ(IntersectPolygonOpenEdge2D(pts, boxes, V2(0.5, 0.5), V2(1.5, 1.5), tol), 0);
    VectorArray<V2, double> none;
    DynamicArray<BBox2D<double>> noBoxes;
    EXPECT_EQ(IntersectPolygonOpenEdge2D(none, noBoxes, V2(-1, 1), V2(3, 1), tol), 0);
}

TEST(PolysTri, OpenEdgesWithSurfaces) {
    // Two squares sharing the edge 1-4, and a flat face over each.
    PolysTriSet t;
    t.Pts({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0)});
    t.Add({0, 1, 4, 3});
    t.Add({1, 2, 5, 4});
    t.s.PolysToFSurf(nullptr);
    ASSERT_EQ(t.s.m_surfs.Length(), 2);
    t.s.ResetTopo();
    t.s.m_polTopo.AllocPntPolI();
    t.s.m_surfTopo.AllocPntSurfI();
    // A polygon border edge runs along a face edge: not open with surfaces.
    EXPECT_TRUE(t.s.IsPolEdgOpen(0, 0, false));
    EXPECT_FALSE(t.s.IsPolEdgOpen(0, 0, true));
    Surf const* sf = t.s.m_surfs[0];
    ASSERT_EQ(sf->IhCount(), 1);
    int shared = 0, border = 0;
    for (int e = 0; e < sf->EdgCount(0); ++e) {
        BaseSegment<double> const* seg = (*sf)[0][e];
        ASSERT_NE(seg, nullptr);
        int const a = seg->Pnt(0), b = seg->Pnt(seg->Count() - 1);
        bool const isShared = (a == 1 && b == 4) || (a == 4 && b == 1);
        EXPECT_EQ(t.s.IsSurfEdgOpen(0, 0, e, false), !isShared) << "edge " << e;
        // Every face edge also runs along a polygon edge.
        EXPECT_FALSE(t.s.IsSurfEdgOpen(0, 0, e, true)) << "edge " << e;
        (isShared ? shared : border) += 1;
    }
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(border, 3);
    EXPECT_FALSE(t.s.IsSurfEdgOpen(0, 1, 0, false));
    EXPECT_FALSE(t.s.IsSurfEdgOpen(7, 0, 0, false));
}

// Many outlines, each with a hole, a hole nested in it and an island polygon inside the hole,
// the loops listed inner first over the whole set: every island goes, every outline gets its
// own outer hole bridged in and not the nested one, in a set far above the few loops a pairwise
// pass handles at once.
TEST(PolysTri, HolesOfManyOutlinesGoToTheirOwnOutline) {
    PolysTriSet t;
    int const side = 12;
    auto square = [&t](double x0, double y0, double a, double b) {
        return t.Pts({V3(x0 + a, y0 + a, 0), V3(x0 + b, y0 + a, 0), V3(x0 + b, y0 + b, 0),
                      V3(x0 + a, y0 + b, 0)});
    };
    std::vector<int> outlines, outer, nested;
    for (int c = 0; c < side * side; ++c) {
        double const x0 = 12.0 * (c % side), y0 = 12.0 * (c / side);
        int const o = square(x0, y0, 0, 10);
        t.Add({o, o + 1, o + 2, o + 3});
        int const island = square(x0, y0, 3, 7);
        t.Add({island, island + 1, island + 2, island + 3});
        outlines.push_back(o);
        outer.push_back(square(x0, y0, 2, 8));
        nested.push_back(square(x0, y0, 4, 6));
    }
    t.MakeUv();
    Container<DynamicArray<int>> holes;
    auto addLoop = [&holes](int f) {
        holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity,
                                       new DynamicArray<int>(Arr({f, f + 1, f + 2, f + 3})), 16);
    };
    for (int f : nested) addLoop(f);
    for (int c = int(outer.size()) - 1; c >= 0; --c) addLoop(outer[std::size_t(c)]);
    DynamicArray<int> pols;
    for (int i = 0; i < t.s.m_pols.Length(); ++i) pols.Add(i, 16);
    CSys<double> const cs(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
    t.s.AddPolysHoles(pols, holes, true, cs, 1e-9);
    for (int c = 0; c < side * side; ++c) {
        SCOPED_TRACE("cell " + std::to_string(c));
        EXPECT_EQ(t.s.m_pols[2 * c + 1], nullptr); // the island lay in one hole
        Pol const* p = t.s.m_pols[2 * c];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Length(), 10);
        std::vector<int> const chain = Vec(p->m_polPnt);
        for (int q = 0; q < 4; ++q) {
            int const a = outer[std::size_t(c)] + q, b = nested[std::size_t(c)] + q;
            EXPECT_NE(std::find(chain.begin(), chain.end(), a), chain.end());
            EXPECT_EQ(std::find(chain.begin(), chain.end(), b), chain.end());
        }
    }
    t.s.ShrinkNull();
    int const kept = t.s.m_pols.Length();
    EXPECT_EQ(kept, side * side);
    for (int i = 0; i < kept; ++i) t.s.TriplePolygonUV(i, 0.0);
    t.s.ShrinkNull();
    ExpectTriangleCover(t, 0, 64.0 * side * side);
}

// The pieces the split would give, asked for without splitting, on polygons of every kind the
// quick cut of a quad must tell apart from the rest: convex quads at every size and place, quads
// with a corner almost straight, concave and warped ones, quads naming a point twice, and
// pentagons and hexagons. They are the split's own pieces, corner for corner, and none where the
// split leaves the polygon whole.
TEST(PolysTri, PiecesAskedForAreTheSplitsPieces) {
    std::mt19937 gen(55);
    std::uniform_real_distribution<double> unit(0, 1);
    auto turned = [&](std::vector<V3> pts) {
        // A random turn about a random axis, a random size and a random place.
        V3 axis(unit(gen) - 0.5, unit(gen) - 0.5, unit(gen) - 0.5);
        axis = axis * (1 / std::max(axis.Length(), 1e-9));
        double const a = 2 * std::numbers::pi * unit(gen);
        double const size = std::pow(10.0, 8 * unit(gen) - 4);
        V3 const at(1e3 * (unit(gen) - 0.5), 1e3 * (unit(gen) - 0.5), 1e3 * (unit(gen) - 0.5));
        for (V3& p : pts) {
            V3 const r = p * std::cos(a) + axis.Cross(p) * std::sin(a) +
                         axis * (axis.Dot(p) * (1 - std::cos(a)));
            p = r * size + at;
        }
        return pts;
    };
    // n corners on an ellipse at angles in order, each pulled by the kind's rule.
    auto ring = [&](int n, int kind) {
        std::vector<double> t(static_cast<std::size_t>(n));
        for (double& x : t) x = 2 * std::numbers::pi * unit(gen);
        std::sort(t.begin(), t.end());
        double const e = 0.2 + unit(gen);
        std::vector<V3> pts;
        for (double x : t) pts.push_back(V3(std::cos(x), e * std::sin(x), 0));
        if (kind == 1) // a corner almost on the line of its neighbours
            pts[1] = (pts[0] + pts[2]) * 0.5 +
                     (pts[1] - (pts[0] + pts[2]) * 0.5) * std::pow(10.0, -1 - 12 * unit(gen));
        if (kind == 2) pts[1] = pts[1] * (0.5 * unit(gen));        // concave (or straight through)
        if (kind == 3) pts[2].z = std::pow(10.0, -12 * unit(gen)); // warped
        return pts;
    };
    int quick = 0, whole = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        int const kind = trial % 6;
        int const n = kind == 5 ? 5 + int(gen() % 2) : 4;
        std::vector<V3> const pts = turned(ring(n, kind == 5 ? 0 : kind == 4 ? 0 : kind));
        std::vector<int> chain(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) chain[std::size_t(k)] = k;
        if (kind == 4) chain = {0, 1, 0, 2}; // a point named twice
        if (trial % 2 == 1) std::reverse(chain.begin(), chain.end());
        SCOPED_TRACE("trial " + std::to_string(trial));
        PolysTriSet split, asked;
        split.Pts(pts);
        asked.Pts(pts);
        split.Add(chain);
        asked.Add(chain);
        split.s.TriplePolygonUV(0, 0.0);
        split.s.ShrinkNull();
        DynamicArray<Vec3<int>> pieces;
        bool const cut = asked.s.TriplePolygonPieces(0, pieces);
        EXPECT_EQ(asked.s.m_pols.Length(), 1);
        EXPECT_EQ(asked.s.m_pols[0]->m_pol2d.m_obj, nullptr); // no projection kept
        bool const left = split.s.m_pols.Length() == 1 &&
                          split.s.m_pols[0]->m_polPnt.Length() == int(chain.size());
        ASSERT_EQ(cut, !left);
        whole += left ? 1 : 0;
        if (left) continue;
        ASSERT_EQ(pieces.Length(), split.s.m_pols.Length());
        for (int t = 0; t < pieces.Length(); ++t) {
            Pol const* p = split.s.m_pols[t];
            ASSERT_EQ(p->Length(), 3);
            EXPECT_EQ(pieces[t].x, p->m_polPnt[0]) << "piece " << t;
            EXPECT_EQ(pieces[t].y, p->m_polPnt[1]) << "piece " << t;
            EXPECT_EQ(pieces[t].z, p->m_polPnt[2]) << "piece " << t;
        }
        quick += kind == 0 ? 1 : 0;
    }
    // Both ends were asked for: quads cut and polygons left whole.
    EXPECT_GT(quick, 100);
    EXPECT_GT(whole, 0);
}

// The patch and loft builders: four-sided patches, lofts along rails, moving grids of NURBS
// surfaces into surface polygons, and the NURBS patch from boundary edges (with a small edge
// type of the tests).

#include "SurfBuildKit.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/Edg4.h"
#include "base/ObjectGrid.h"
#include "base/SObject.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/BEdge.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace surfbuild_test;

namespace {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Sides = Edg4<Container<Seg>>;

int SurfBuildPatchAdd(Points<double>& s, V3 const& p) {
    return s.AddPoint(p, 16);
}

void Append(Container<Seg>& c, Seg* s) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, s, 4);
}

// Straight segments over stored points through the positions, appended to side.
void Lines(Points<double>& s, Container<Seg>& side, std::vector<V3> const& pos) {
    int prev = SurfBuildPatchAdd(s, pos[0]);
    for (size_t k = 1; k < pos.size(); ++k) {
        int const next = SurfBuildPatchAdd(s, pos[k]);
        Append(side, new LineSegment<double>(s, prev, next));
        prev = next;
    }
}

// A degree-2 NURBS segment over new stored points at the positions.
NurbsSegment<double>* Curve(Points<double>& s, std::vector<V3> const& pos) {
    DynamicArray<int> ids;
    for (V3 const& p : pos) ids.Add(SurfBuildPatchAdd(s, p), 8);
    return new NurbsSegment<double>(s, ids, nullptr, e_p2, false);
}

double DistToLine(V3 const& p, V3 const& a, V3 const& b) {
    V3 const d = (b - a).Unit();
    V3 const v = p - a;
    return (v - d * v.Dot(d)).Length();
}

bool SurfBuildPatchNear(V3 const& a, V3 const& b, double tol = 1e-9) {
    return (a - b).Length() < tol;
}

NurbsSurface<double> const& N(Surf const* s) {
    return static_cast<NSurf const*>(s)->Nurbs();
}

// The four corner control points of a grid surface, in e_AcwCorn4 order.
std::vector<V3> SurfBuildPatchCorners(NurbsSurface<double> const& f) {
    int const u = f.CountU() - 1, v = f.CountV() - 1;
    return {f.m_cp_grid[0][0].CalcCp(), f.m_cp_grid[u][0].CalcCp(), f.m_cp_grid[u][v].CalcCp(),
            f.m_cp_grid[0][v].CalcCp()};
}

TEST(SurfBuildPatch, FlatBoundaryGivesOneFlatFace) {
    Points<double> s;
    Sides e;
    Lines(s, e[0], {{0, 0, 0}, {2, 0, 0}});
    Lines(s, e[1], {{2, 0, 0}, {2, 1, 0}});
    Lines(s, e[2], {{2, 1, 0}, {0, 1, 0}});
    Lines(s, e[3], {{0, 1, 0}, {0, 0, 0}});
    Container<Surf> out;
    DynamicArray<int> added;
    added.Add(7, 4); // indexes are appended
    Surf::CreatePatch(out, s, added, e, 1e-6);
    ASSERT_EQ(out.Length(), 1);
    ASSERT_TRUE(out[0]->IsFSurf());
    EXPECT_EQ(out[0]->EdgCount(0), 4);
    ASSERT_EQ(added.Length(), 2);
    EXPECT_EQ(added[1], 0);
    EXPECT_EQ(out[0]->matI, -1);

    // Side 3 collapsed into one point: a triangle of three segments.
    Sides t;
    Lines(s, t[0], {{0, 0, 0}, {2, 0, 0}});
    Lines(s, t[1], {{2, 0, 0}, {2, 1, 0}});
    Lines(s, t[2], {{2, 1, 0}, {0, 0, 0}});
    int const p = SurfBuildPatchAdd(s, {0, 0, 0});
    Append(t[3], new LineSegment<double>(s, p, p));
    Surf::CreatePatch(out, s, added, t, 1e-6);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[1]->EdgCount(0), 3);
    EXPECT_EQ(added[2], 1);
}

// Long sides of three segments, straight caps: each patch is twisted.
void Twisted(Points<double>& s, Sides& e) {
    Lines(s, e[0], {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    Lines(s, e[1], {{3, 0, 0}, {3, 1, 1}});
    Lines(s, e[2], {{3, 1, 1}, {2, 1, 0}, {1, 1, 1}, {0, 1, 0}});
    Lines(s, e[3], {{0, 1, 0}, {0, 0, 0}});
}

TEST(SurfBuildPatch, TwistedBoundaryGivesAStripOfGridPatches) {
    Points<double> s;
    Sides e;
    Twisted(s, e);
    Container<Surf> out;
    DynamicArray<int> added;
    Surf::CreatePatch(out, s, added, e, 1e-6);
    ASSERT_EQ(out.Length(), 3);
    ASSERT_EQ(added.Length(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(added[k], k);
        ASSERT_TRUE(out[k]->IsNSurf());
    }
    // Patch i spans x from i to i + 1; its corners are the boundary points there.
    std::vector<double> const topZ = {0, 1, 0, 1}; // z of (x, 1) for x = 0 .. 3
    for (int i = 0; i < 3; ++i) {
        std::vector<V3> const c = SurfBuildPatchCorners(N(out[i]));
        std::vector<V3> const want = {V3(i, 0, 0), V3(i + 1, 0, 0), V3(i + 1, 1, topZ[i + 1]),
                                      V3(i, 1, topZ[i])};
        for (V3 const& w : want) {
            bool found = false;
            for (V3 const& g : c) found = found || SurfBuildPatchNear(g, w);
            EXPECT_TRUE(found) << "patch " << i << " corner " << w.x << " " << w.y << " " << w.z;
        }
    }
    // The inner cross sections are straight lines between the joints of the long sides: every
    // edge of patch 0 and 1 that touches x = 1 (or x = 2) at both ends lies on that line.
    for (int i = 0; i < 2; ++i) {
        V3 const a(i + 1, 0, 0), b(i + 1, 1, topZ[i + 1]);
        int lines = 0;
        for (int side = 0; side < 2; ++side) {
            Surf const& f = *out[i + side];
            for (int k = 0; k < f.EdgCount(0); ++k) {
                Seg const* seg = f[0][k];
                if (seg == nullptr) continue;
                V3 const p0 = seg->PC(0).CalcCp(), p1 = seg->PC(seg->Count() - 1).CalcCp();
                if (!((SurfBuildPatchNear(p0, a) && SurfBuildPatchNear(p1, b)) ||
                      (SurfBuildPatchNear(p0, b) && SurfBuildPatchNear(p1, a))))
                    continue;
                ++lines;
                for (int c = 0; c < seg->Count(); ++c)
                    EXPECT_LT(DistToLine(seg->PC(c).CalcCp(), a, b), 1e-9);
            }
        }
        EXPECT_EQ(lines, 2) << "cross section " << i;
    }
}

TEST(SurfBuildPatch, UnfitBoundariesBuildNothing) {
    // Long sides of two segments and caps of two segments too.
    Points<double> s;
    Sides e;
    Lines(s, e[0], {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    Lines(s, e[1], {{2, 0, 0}, {2, 1, 1}, {2, 2, 0}});
    Lines(s, e[2], {{2, 2, 0}, {1, 2, 1}, {0, 2, 0}});
    Lines(s, e[3], {{0, 2, 0}, {0, 1, 1}, {0, 0, 0}});
    Container<Surf> out;
    DynamicArray<int> added;
    Surf::CreatePatch(out, s, added, e, 1e-6);
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(added.Length(), 0);
    // Long sides of different lengths.
    Sides f;
    Lines(s, f[0], {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    Lines(s, f[1], {{3, 0, 0}, {3, 1, 1}});
    Lines(s, f[2], {{3, 1, 1}, {1, 1, 0}, {0, 1, 0}});
    Lines(s, f[3], {{0, 1, 0}, {0, 0, 0}});
    Surf::CreatePatch(out, s, added, f, 1e-6);
    EXPECT_EQ(out.Length(), 0);
    // Two empty sides: neither pair of sides is a pair of single segments.
    Sides g;
    Append(g[0], Curve(s, {{0, 0, 0}, {0.5, -0.5, 1}, {1, 0, 0}}));
    Lines(s, g[1], {{1, 0, 0}, {0.5, 2, 0}});
    Surf::CreatePatch(out, s, added, g, 1e-6);
    EXPECT_EQ(out.Length(), 0);
}

TEST(SurfBuildPatch, CollapsedLongSideGivesTriangularGridPatches) {
    Points<double> s;
    Sides e;
    Append(e[0], Curve(s, {{0, 0, 0}, {0.5, -0.5, 1}, {1, 0, 0}}));
    Append(e[0], Curve(s, {{1, 0, 0}, {1.5, -0.5, 1}, {2, 0, 0}}));
    Lines(s, e[1], {{2, 0, 0}, {1, 2, 0}});
    Lines(s, e[3], {{1, 2, 0}, {0, 0, 0}});
    Container<Surf> out;
    DynamicArray<int> added;
    Surf::CreatePatch(out, s, added, e, 1e-6);
    ASSERT_EQ(out.Length(), 2);
    V3 const apex(1, 2, 0);
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(out[k]->IsNSurf());
        NurbsSurface<double> const& f = N(out[k]);
        // One side of the grid lies entirely at the apex.
        bool collapsed = false;
        int const U = f.CountU(), V = f.CountV();
        bool allV0 = true, allV1 = true;
        for (int i = 0; i < U; ++i) {
            allV0 = allV0 && SurfBuildPatchNear(f.m_cp_grid[i][0].CalcCp(), apex);
            allV1 = allV1 && SurfBuildPatchNear(f.m_cp_grid[i][V - 1].CalcCp(), apex);
        }
        collapsed = allV0 || allV1;
        EXPECT_TRUE(collapsed) << k;
    }
}

// A frame at height z looking up the world z axis.
CSys<double> FrameAt(V3 const& o) {
    CSys<double> cs;
    cs.Alloc2PntIK(o, o + V3(1, 0, 0), V3(0, 0, 1));
    return cs;
}

// A closed square profile of four lines around the frame's origin (anticlockwise in x, y).
void SquareProfile(Container<Seg>& p) {
    std::vector<V3> const c = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int k = 0; k < 4; ++k) Append(p, new LineSegment<double>(c[k], c[(k + 1) % 4]));
}

TEST(SurfBuildLoft, ClosedProfileAlongOpenRailGivesTubeAndCaps) {
    Points<double> s;
    Container<DynamicArray<CSys<double>>> rail;
    DynamicArray<CSys<double>>& span = rail.AddEmptyM(1);
    for (int t = 0; t < 5; ++t) span.Add(FrameAt(V3(0, 0, t)), 5);
    Container<Seg> profile;
    SquareProfile(profile);
    VectorArray<Vec2<double>, double> none;
    Container<Surf> out;
    Surf::CreateRailLoft(out, s, rail, none, false, profile, true, 1.0, Vec2<double>(0, 0));
    ASSERT_EQ(out.Length(), 6);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(out[k]->IsNSurf()) << k;
    ASSERT_TRUE(out[4]->IsFSurf());
    ASSERT_TRUE(out[5]->IsFSurf());
    V3 n0, n1;
    ASSERT_TRUE(out[4]->CalcNorm(n0));
    ASSERT_TRUE(out[5]->CalcNorm(n1));
    EXPECT_GT(n0.z, 0.9); // the start cap faces the first frame's k axis
    EXPECT_LT(n1.z, -0.9);
    // The tube with its caps is closed: every edge lies on two surfaces.
    EXPECT_GT(ExpectClosed(All(out)), 0);
    // The shell is oriented one way: the start cap faces along the first frame's k axis,
    // into the tube, and so do the sides.
    for (int k = 0; k < 4; ++k) {
        NurbsSurface<double> const& f = N(out[k]);
        V3 p, n;
        double const u = 0.5 * (f.m_knot_u.StartT() + f.m_knot_u.EndT());
        double const v = 0.5 * (f.m_knot_v.StartT() + f.m_knot_v.EndT());
        f.CalcPnt(p, u, v);
        ASSERT_TRUE(out[k]->CalcNorm(n)) << k;
        EXPECT_LT(n.x * p.x + n.y * p.y, 0.0) << k;
    }
}

TEST(SurfBuildLoft, ClosedRailHasNoCapsAndEndsOnTheFirstInstance) {
    Points<double> s;
    Container<DynamicArray<CSys<double>>> rail;
    DynamicArray<CSys<double>>& span = rail.AddEmptyM(1);
    // Frames around a circle of radius 5 in the x, z plane, the last one again the first.
    int const m = 9;
    for (int t = 0; t < m; ++t) {
        double const a = 2.0 * 3.141592653589793 * t / (m - 1);
        V3 const o(5 * std::cos(a), 0, 5 * std::sin(a));
        V3 const tan(-std::sin(a), 0, std::cos(a));
        CSys<double> cs;
        cs.Alloc2PntIK(o, o + V3(std::cos(a), 0, std::sin(a)), tan);
        span.Add(cs, m);
    }
    Container<Seg> profile;
    SquareProfile(profile);
    VectorArray<Vec2<double>, double> none;
    Container<Surf> out;
    Surf::CreateRailLoft(out, s, rail, none, true, profile, true, 1.0, Vec2<double>(0, 0));
    ASSERT_EQ(out.Length(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(out[k]->IsNSurf());
    // The ring closes on itself: the lofts' first and last sections coincide (the sections
    // run along either grid direction, as the profile's orientation may have flipped them).
    for (int k = 0; k < 4; ++k) {
        NurbsSurface<double> const& f = N(out[k]);
        int const U = f.CountU(), V = f.CountV();
        bool alongV = true, alongU = true;
        for (int i = 0; i < U; ++i)
            alongV = alongV &&
                     SurfBuildPatchNear(f.m_cp_grid[i][0].CalcCp(), f.m_cp_grid[i][V - 1].CalcCp());
        for (int j = 0; j < V; ++j)
            alongU = alongU &&
                     SurfBuildPatchNear(f.m_cp_grid[0][j].CalcCp(), f.m_cp_grid[U - 1][j].CalcCp());
        EXPECT_TRUE(alongV || alongU) << k;
    }
    EXPECT_GT(ExpectClosed(All(out)), 0);
}

TEST(SurfBuildLoft, ScaleAndAngleValuesShapeTheInstances) {
    Points<double> s;
    Container<DynamicArray<CSys<double>>> rail;
    DynamicArray<CSys<double>>& span = rail.AddEmptyM(1);
    for (int t = 0; t < 3; ++t) span.Add(FrameAt(V3(0, 0, t)), 3);
    Container<Seg> profile;
    SquareProfile(profile);
    VectorArray<Vec2<double>, double> sa;
    sa.Add(Vec2<double>(1.0, 0.0), 2);
    sa.Add(Vec2<double>(3.0, 0.0), 2);
    Container<Surf> out;
    Surf::CreateRailLoft(out, s, rail, sa, false, profile, true, 1.0, Vec2<double>(0, 0));
    ASSERT_EQ(out.Length(), 6);
    // The end cap is the last instance: scaled by 3.
    BBox<double> const& box = out[5]->Box();
    ASSERT_TRUE(box.valid);
    EXPECT_NEAR(box.max.x, 3.0, 1e-9);
    EXPECT_NEAR(box.max.z, 2.0, 1e-9);
    BBox<double> const& start = out[4]->Box();
    EXPECT_NEAR(start.max.x, 1.0, 1e-9);
}

TEST(SurfBuildLoft, EmptyRailBuildsNothing) {
    Points<double> s;
    Container<DynamicArray<CSys<double>>> rail;
    Container<Seg> profile;
    SquareProfile(profile);
    VectorArray<Vec2<double>, double> none;
    Container<Surf> out;
    Surf::CreateRailLoft(out, s, rail, none, false, profile, true, 1.0, Vec2<double>(0, 0));
    EXPECT_EQ(out.Length(), 0);
    rail.AddEmptyM(1);
    Surf::CreateRailLoft(out, s, rail, none, false, profile, true, 1.0, Vec2<double>(0, 0));
    EXPECT_EQ(out.Length(), 0);
}

TEST(SurfBuildMoveGrid, TwoByThreeGridBecomesSixSurfacesInRowOrder) {
    Points<double> s;
    ObjectGrid<SObject<NurbsSurface<double>>> grid;
    ReAllocObjGridU(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, 2);
    ReAllocObjGridV(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, 3);
    std::vector<NurbsSurface<double>*> made;
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 3; ++v) {
            grid[u][v].m_obj = new NurbsSurface<double>(s);
            made.push_back(grid[u][v].m_obj);
        }
    Container<Surf> out;
    NSurf::MoveNSurfGrid(out, grid);
    ASSERT_EQ(out.Length(), 6);
    for (int k = 0; k < 6; ++k) {
        ASSERT_TRUE(out[k]->IsNSurf());
        EXPECT_EQ(&N(out[k]), made[k]);
        EXPECT_EQ(out[k]->elemI, -1);
        EXPECT_EQ(out[k]->sketchColor, -1);
        EXPECT_EQ(out[k]->matI, -1);
    }
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 3; ++v) EXPECT_EQ(grid[u][v].m_obj, nullptr);
}

// A boundary edge of the tests: it owns its segment, answers rays along a fixed direction and
// keeps the surface edge it is given.
class TestEdge : public BEdge {
public:
    std::unique_ptr<Seg> seg;
    bool detach = false;
    V3 dir{0, 0, 1};
    std::unique_ptr<Seg> became;

    TestEdge(Seg* s, bool d) : seg(s), detach(d) {}
    Seg const& EdgSeg() const override { return *seg; }
    void EdgRayT(BRay<double>& out, double t) const override {
        seg->CalcPnt(out.origin, t);
        out.direction = dir;
    }
    bool IsDetach() const override { return detach; }
    void SetSurfEdg(Seg const& s) override { became.reset(s.Clone()); }
};

void AddEdge(Container<BEdge>& c, TestEdge* e) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, static_cast<BEdge*>(e), 4);
}

TestEdge const& SurfBuildPatchEdge(Container<BEdge> const& c, int k) {
    return static_cast<TestEdge const&>(*c[k]);
}

// Same control-point positions, read forwards or backwards.
bool SameCurve(Seg const& a, Seg const& b) {
    if (a.Count() < 1 || b.Count() < 1) return false;
    V3 const a0 = a.PC(0).CalcCp(), a1 = a.PC(a.Count() - 1).CalcCp();
    V3 const b0 = b.PC(0).CalcCp(), b1 = b.PC(b.Count() - 1).CalcCp();
    if (!((SurfBuildPatchNear(a0, b0) && SurfBuildPatchNear(a1, b1)) ||
          (SurfBuildPatchNear(a0, b1) && SurfBuildPatchNear(a1, b0))))
        return false;
    // Sampled along both.
    for (int k = 0; k <= 8; ++k) {
        double const u = k / 8.0;
        V3 pa, pb, pr;
        a.CalcPnt(pa, a.StartT() + u * (a.EndT() - a.StartT()));
        b.CalcPnt(pb, b.StartT() + u * (b.EndT() - b.StartT()));
        b.CalcPnt(pr, b.EndT() - u * (b.EndT() - b.StartT()));
        if (!SurfBuildPatchNear(pa, pb, 1e-7) && !SurfBuildPatchNear(pa, pr, 1e-7)) return false;
    }
    return true;
}

TEST(NSurfPatch, FourEdgesFillTheBoundary) {
    Points<double> src, dst;
    std::vector<V3> const c = {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}};
    std::vector<int> ids;
    for (V3 const& p : c) ids.push_back(SurfBuildPatchAdd(src, p));
    Container<BEdge> edges;
    // Edges given in loop order but with the third one running backwards.
    AddEdge(edges, new TestEdge(new LineSegment<double>(src, ids[0], ids[1]), false));
    AddEdge(edges, new TestEdge(new LineSegment<double>(src, ids[1], ids[2]), false));
    AddEdge(edges, new TestEdge(new LineSegment<double>(src, ids[3], ids[2]), true));
    AddEdge(edges, new TestEdge(new LineSegment<double>(src, ids[3], ids[0]), false));
    Remap<double> map(dst, src, e_RemapCopyAll);
    NSurf ns(dst);
    ASSERT_TRUE(ns.Patch(map, edges));
    std::vector<V3> const got = SurfBuildPatchCorners(ns.Nurbs());
    for (V3 const& w : c) {
        bool found = false;
        for (V3 const& g : got) found = found || SurfBuildPatchNear(g, w);
        EXPECT_TRUE(found);
    }
    // The surface's points live in the target store.
    for (int i = 0; i < ns.Nurbs().CountU(); ++i)
        for (int j = 0; j < ns.Nurbs().CountV(); ++j) {
            int const p = ns.Nurbs().m_cp_grid[i][j].m_pnt;
            EXPECT_GE(p, 0);
            EXPECT_LT(p, dst.Length());
        }
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(SurfBuildPatchEdge(edges, k).became, nullptr) << k;
        EXPECT_TRUE(
            SameCurve(*SurfBuildPatchEdge(edges, k).became, SurfBuildPatchEdge(edges, k).EdgSeg()))
            << k;
    }
}

TEST(NSurfPatch, TwoAndThreeEdges) {
    Points<double> src, dst;
    // Two curves from A to B and back, bulging apart: a lens.
    {
        Container<BEdge> edges;
        AddEdge(edges, new TestEdge(Curve(src, {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}}), false));
        AddEdge(edges, new TestEdge(Curve(src, {{2, 0, 0}, {1, -1, 1}, {0, 0, 0}}), false));
        Remap<double> map(dst, src, e_RemapCopyAll);
        NSurf ns(dst);
        ASSERT_TRUE(ns.Patch(map, edges));
        for (int k = 0; k < 2; ++k) {
            ASSERT_NE(SurfBuildPatchEdge(edges, k).became, nullptr);
            EXPECT_TRUE(SameCurve(*SurfBuildPatchEdge(edges, k).became,
                                  SurfBuildPatchEdge(edges, k).EdgSeg()))
                << k;
        }
    }
    // Three lines of a triangle that is not flat with its curved first side.
    {
        Points<double> src3, dst3;
        Container<BEdge> edges;
        AddEdge(edges, new TestEdge(Curve(src3, {{0, 0, 0}, {1, -1, 1}, {2, 0, 0}}), true));
        AddEdge(edges, new TestEdge(new LineSegment<double>(V3(2, 0, 0), V3(1, 2, 0)), true));
        AddEdge(edges, new TestEdge(new LineSegment<double>(V3(1, 2, 0), V3(0, 0, 0)), true));
        Remap<double> map(dst3, src3, e_RemapCopyAll);
        NSurf ns(dst3);
        ASSERT_TRUE(ns.Patch(map, edges));
        for (int k = 0; k < 3; ++k) {
            ASSERT_NE(SurfBuildPatchEdge(edges, k).became, nullptr);
            EXPECT_TRUE(SameCurve(*SurfBuildPatchEdge(edges, k).became,
                                  SurfBuildPatchEdge(edges, k).EdgSeg()))
                << k;
        }
    }
}

TEST(NSurfPatch, EdgesThatDoNotFitFail) {
    Points<double> src, dst;
    Remap<double> map(dst, src, e_RemapCopyAll);
    {
        Container<BEdge> edges;
        AddEdge(edges, new TestEdge(new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0)), true));
        NSurf ns(dst);
        EXPECT_FALSE(ns.Patch(map, edges)); // one straight edge
    }
    {
        Container<BEdge> edges;
        AddEdge(edges, new TestEdge(new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0)), true));
        AddEdge(edges, new TestEdge(new LineSegment<double>(V3(5, 5, 0), V3(6, 5, 0)), true));
        NSurf ns(dst);
        EXPECT_FALSE(ns.Patch(map, edges)); // not joined
    }
    {
        Container<BEdge> edges;
        std::vector<V3> const c = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 1}, {0, 1, 0}};
        for (int k = 0; k < 5; ++k)
            AddEdge(edges, new TestEdge(new LineSegment<double>(c[k], c[(k + 1) % 5]), true));
        NSurf ns(dst);
        EXPECT_FALSE(ns.Patch(map, edges)); // five sides
    }
    {
        Container<BEdge> edges;
        NSurf ns(dst);
        EXPECT_FALSE(ns.Patch(map, edges)); // none
    }
}

} // namespace

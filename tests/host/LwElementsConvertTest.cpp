// The host mesh view's conversions and queries over the stand-in host: grid surfaces written by
// the view and read back (knots, weights, closedness, shared points), malformed grid and loop
// records, the materials of the surfaces, host curve sampling, and the dimension queries.

#include "host/LwElements.h"

#include "base/DynamicGrid.h"
#include "geom/knot/BKnot.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwGlobal.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/NSurf.h"

#include "NurbsPolHost.h"
#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ConvV = Vec3<double>;

// Owns an item appended to a container.
template <class T>
void ConvOwn(Container<T>& c, T* item) {
    // The helper returns the item array to use from now on, so the result goes back into the
    // container; dropping it could leave the container on the array from before the append.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

// The view over a fresh edit of the host's primary layer.
struct ConvRead {
    // Declared before the view because members are built in this order and destroyed in reverse:
    // the view is filled from this edit's operations and must not outlive them.
    SimEdit edit;
    LwElements view;
    // The elements are loaded here, once, so polygons must be in the mesh before a ConvRead is
    // made; the tests build a new one after adding more.
    explicit ConvRead(SimMesh& mesh) : edit(mesh) {
        view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    }
    // Every host point starts at -1, meaning it has no index in the store yet. The map is fresh
    // for each call, so points are shared within one surface but not between two calls on the same
    // store. A null result means the record was refused.
    std::unique_ptr<Surf> Surface(Points<double>& store, int elem) {
        DynamicArray<int> remap(view.InPntCount());
        for (int i = 0; i < remap.Length(); ++i) remap[i] = -1;
        return std::unique_ptr<Surf>(view.AcquireSurf(store, elem, remap));
    }
    // Same mapping as Surface, but through the reader for curve polygons.
    std::unique_ptr<Cur> Curve(Points<double>& store, int elem) {
        DynamicArray<int> remap(view.InPntCount());
        for (int i = 0; i < remap.Length(); ++i) remap[i] = -1;
        return std::unique_ptr<Cur>(view.AcquireNCur2(store, elem, remap));
    }
};

// A rational tube about the Z axis, closed in U: six distinct rows on a hexagon (the index
// grid repeats the first), two columns at z = 0 and 2, weights 1 and 2 alternating by row.
NSurf* ConvTube(Points<double>& store) {
    // Points go in row by row, so row i, column j lands at store index i * 2 + j. The index grid
    // below relies on this order.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 2; ++j) {
            double const a = i * M_PI / 3;
            store.AddPoint(ConvV(3 * std::cos(a), 3 * std::sin(a), 2.0 * j), 12);
        }
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 7,
                 2);
    DynamicGrid<double> w;
    AllocGridFnc(w.m_rows, w.m_count_u, w.m_count_v, w.m_capacity_u, w.m_capacity_v, 7, 2);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 2; ++c) {
            // Row 6 wraps to row 0: (6 % 6) * 2 + c gives indices 0 and 1, while row 5 gives 10
            // and 11. Repeating indices, not just coordinates, is what ties the seam to shared
            // points. The weight wraps the same way, so row 6 gets 1 like row 0.
            ids.m_rows[r][c] = (r % 6) * 2 + c;
            w.m_rows[r][c] = (r % 6) % 2 == 0 ? 1.0 : 2.0;
        }
    // The caller receives a raw pointer and has to take ownership; the round-trip test does so
    // with ConvOwn.
    auto* s = new NSurf(store);
    s->Nurbs().AllocGrid(ids, &w);
    return s;
}

// Writes the tube through one edit and reads it through another, then compares structure first
// (counts, knots, control points) and the evaluated shape last.
TEST(LwElementsConvert, GridSurfaceReadsBackAsWritten) {
    NurbsPolHost h;
    Points<double> store;
    Container<Surf> surfs;
    NSurf* tube = ConvTube(store);
    ConvOwn<Surf>(surfs, tube);
    NurbsSurface<double> const& src = tube->Nurbs();
    ASSERT_TRUE(src.m_closed_u);
    ASSERT_GT(src.CountU(), 6) << "a closed direction stores its overlap rows";
    {
        // The writing edit lives in its own scope and is committed after BuildEnd, so the read
        // below works from what reached the mesh and not from an edit still open.
        SimEdit edit(h.mesh);
        LwElements view;
        view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        view.BuildBegin();
        view.WriteSurfaces(surfs, store);
        view.BuildEnd();
        edit.Commit();
    }
    ConvRead r(h.mesh);
    ASSERT_EQ(r.view.ElemCount(), 1);
    Points<double> back;
    std::unique_ptr<Surf> s = r.Surface(back, 0);
    ASSERT_NE(s, nullptr);
    auto const* ns = dynamic_cast<NSurf const*>(s.get());
    ASSERT_NE(ns, nullptr);
    NurbsSurface<double> const& got = ns->Nurbs();
    ASSERT_EQ(got.CountU(), src.CountU());
    ASSERT_EQ(got.CountV(), src.CountV());
    EXPECT_TRUE(got.m_closed_u);
    EXPECT_FALSE(got.m_closed_v);
    // Equal knots also make the shape comparison further down valid, since it uses parameters from
    // the read surface to evaluate the source.
    EXPECT_TRUE(got.m_knot_u.IsEqualKnot(src.m_knot_u));
    EXPECT_TRUE(got.m_knot_v.IsEqualKnot(src.m_knot_v));
    for (int u = 0; u < got.CountU(); ++u)
        for (int v = 0; v < got.CountV(); ++v) {
            EXPECT_DOUBLE_EQ(got.m_cp_grid[u][v].Weight(), src.m_cp_grid[u][v].Weight());
            ConvV const a = got.m_cp_grid[u][v].CalcCp(), b = src.m_cp_grid[u][v].CalcCp();
            EXPECT_NEAR((a - b).Length(), 0.0, 1e-12);
            // The overlap rows name the same host points as the rows they repeat.
            if (u >= 6) {
                // Row 6 must refer to the same point as row 0, row 7 (if stored) to that of row 1.
                // With copies at equal positions the distance check above would still pass, but
                // moving one would open the seam.
                EXPECT_EQ(got.m_cp_grid[u][v].m_pnt, got.m_cp_grid[u - 6][v].m_pnt);
            }
        }
    // Six rows of two columns give 12, although the grid holds at least 7 * 2 = 14 control points;
    // the overlap must not add points.
    EXPECT_EQ(back.Length(), 12) << "each host point stored once";
    // The same surface: equal points across the parameter domain.
    for (double fu : {0.0, 0.3, 0.77})
        for (double fv : {0.0, 0.5, 1.0}) {
            // Maps a fraction to the knot domain, so the samples do not depend on the range the
            // knots use. In V the fractions include both ends of the domain.
            double const u =
                got.m_knot_u.StartT() + fu * (got.m_knot_u.EndT() - got.m_knot_u.StartT());
            double const v =
                got.m_knot_v.StartT() + fv * (got.m_knot_v.EndT() - got.m_knot_v.StartT());
            ConvV a, b;
            got.CalcPnt(a, u, v);
            src.CalcPnt(b, u, v);
            EXPECT_NEAR((a - b).Length(), 0.0, 1e-9);
        }
    // Four segments are expected even though the surface is closed in U.
    EXPECT_EQ(got.m_edge_segs.Length(), 4) << "edges are built";
}

// Each record breaks one rule of the text format, and the reader must answer with null instead of
// a partly filled surface.
TEST(LwElementsConvert, MalformedGridAndLoopRecordsGiveNothing) {
    using T = NurbsPolText;
    // Three control points of degree 2 need 3 + 2 + 1 = 6 knots. The grid cases reuse this valid
    // vector so that only the part named in the case is off.
    std::vector<double> const k33{0, 0, 0, 1, 1, 1};
    // One weight for each of the 3 * 3 control points.
    std::string const ones9 = T().D(1).D(1).D(1).D(1).D(1).D(1).D(1).D(1).D(1).Str();
    struct Case {
        char const* name;
        int verts;
        // In order: the counts, the knots with their degree, and the weights. The counts start
        // with 0 in the grid cases and 1 in the loop cases.
        NurbsPolTexts3 texts;
        // When true, the real vertex count is stored as the check value, so a refusal comes from
        // the texts and not from a count mismatch.
        bool check;
    };
    // The sizes are picked against the vertex count: 3 * 4 = 12 exceeds 9, and 0x10000 * 0x10000
    // is 2^32, which becomes 0 in unsigned 32-bit arithmetic, so comparing a product of that width
    // would not catch it. 0x7FFFFFFF is the largest 32-bit int, where adding one already
    // overflows. Four equal knots exceed the order 3 of a degree 2 direction, and the zero weight
    // sits at the centre point.
    std::vector<Case> const cases = {
        {"grid larger than the vertices",
         9,
         {T().I(0).I(3).I(4).Str(), T().I(2).Ds(k33).I(2).Ds({0, 0, 0, 0.5, 1, 1, 1}).Str(), ones9},
         true},
        {"grid huge",
         9,
         {T().I(0).I(0x10000).I(0x10000).Str(), T().I(2).Ds(k33).Str(), ones9},
         false},
        {"grid counts negative",
         9,
         {T().I(0).I(-3).I(3).Str(), T().I(2).Ds(k33).Str(), ones9},
         true},
        {"grid knots cut",
         9,
         {T().I(0).I(3).I(3).Str(), T().I(2).Ds(k33).I(2).D(0).Str(), ones9},
         true},
        {"grid falling knots",
         9,
         {T().I(0).I(3).I(3).Str(), T().I(2).Ds({1, 1, 1, 0, 0, 0}).I(2).Ds(k33).Str(), ones9},
         true},
        {"grid knot repeated past the order",
         9,
         {T().I(0).I(3).I(3).Str(), T().I(2).Ds({0, 0, 0, 0, 1, 1}).I(2).Ds(k33).Str(), ones9},
         true},
        {"grid weights cut",
         9,
         {T().I(0).I(3).I(3).Str(), T().I(2).Ds(k33).I(2).Ds(k33).Str(), T().D(1).D(1).Str()},
         true},
        {"grid zero weight",
         9,
         {T().I(0).I(3).I(3).Str(), T().I(2).Ds(k33).I(2).Ds(k33).Str(),
          T().D(1).D(1).D(1).D(1).D(0).D(1).D(1).D(1).D(1).Str()},
         true},
        {"huge loop count",
         8,
         {T().I(1).I(0x7FFFFFFF).I(4).I(2).Str(), T().I(1).Ds({0, 0, 1, 1}).Str(),
          T().D(1).D(1).Str()},
         true},
        {"huge segment count",
         8,
         {T().I(1).I(1).I(0x7FFFFFFF).I(2).Str(), T().I(1).Ds({0, 0, 1, 1}).Str(),
          T().D(1).D(1).Str()},
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host for each case keeps the polygon under test at element 0.
        NurbsPolHost h;
        std::vector<NurbsPolP3> verts;
        for (int i = 0; i < c.verts; ++i) verts.push_back({double(i % 3), double(i / 3), 0});
        HostPolygonId pol = h.Polygon(VH_TYPE_WSUR, verts);
        h.Texts(pol, c.texts);
        if (c.check) h.Check(pol, c.verts);
        ConvRead r(h.mesh);
        Points<double> back;
        EXPECT_EQ(r.Surface(back, 0), nullptr);
    }
    // A curve whose segment count is far beyond its vertices.
    NurbsPolHost h;
    // The curve reader gets the same treatment: two vertices cannot back 0x7FFFFFFF segments.
    HostPolygonId pol = h.Polygon(VH_TYPE_CUR2, {{0, 0, 0}, {1, 0, 0}});
    h.Texts(pol,
            {T().I(0x7FFFFFFF).I(2).Str(), T().I(1).Ds({0, 0, 1, 1}).Str(), T().D(1).D(1).Str()});
    ConvRead r(h.mesh);
    Points<double> back;
    EXPECT_EQ(r.Curve(back, 0), nullptr);
}

// The check value is optional, but once present it has to match the number of vertices.
TEST(LwElementsConvert, GridWithoutCheckIsReadAndWithWrongCheckIsNot) {
    using T = NurbsPolText;
    NurbsPolHost h;
    std::vector<NurbsPolP3> verts;
    // The first grid index runs along x and the second along y, each from 0 to 2.
    for (int i = 0; i < 9; ++i) verts.push_back({double(i / 3), double(i % 3), 0});
    HostPolygonId pol = h.Polygon(VH_TYPE_WSUR, verts);
    std::vector<double> const k33{0, 0, 0, 1, 1, 1};
    h.Texts(pol, {T().I(0).I(3).I(3).Str(), T().I(2).Ds(k33).I(2).Ds(k33).Str(),
                  T().D(1).D(1).D(1).D(1).D(1).D(1).D(1).D(1).D(1).Str()});
    {
        ConvRead r(h.mesh);
        Points<double> back;
        std::unique_ptr<Surf> s = r.Surface(back, 0);
        ASSERT_NE(s, nullptr);
        // The reference cast throws if the surface is of another type, which fails the test
        // without a separate null check.
        auto const& g = dynamic_cast<NSurf const&>(*s).Nurbs();
        EXPECT_EQ(g.CountU(), 3);
        EXPECT_FALSE(g.m_closed_u);
        ConvV p;
        // At the middle of a degree 2 span the basis is 1/4, 1/2, 1/4, so x = 0 / 4 + 1 / 2 + 2 /
        // 4 = 1, and y likewise.
        g.CalcPnt(p, 0.5, 0.5);
        EXPECT_NEAR(p.x, 1.0, 1e-12);
        EXPECT_NEAR(p.y, 1.0, 1e-12);
    }
    // One less than the nine vertices; the texts are still the ones that were read successfully
    // above.
    h.Check(pol, 8);
    ConvRead r(h.mesh);
    Points<double> back;
    EXPECT_EQ(r.Surface(back, 0), nullptr);
}

// ---- Host curves --------------------------------------------------------------------------------

TEST(LwElementsConvert, HermitePointBetweenTheMiddlePoints) {
    // The curve runs from the second point at t = 0 to the third at t = 1; the outer two only
    // shape the tangents. Hence t = 0.25 gives x = 1.25.
    ConvV const line[4] = {ConvV(0, 0, 0), ConvV(1, 0, 0), ConvV(2, 0, 0), ConvV(3, 0, 0)};
    ConvV out;
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        LwElements::CalculateLWCurvePnt(out, line, t);
        // Evenly spaced points on a line are interpolated linearly.
        EXPECT_NEAR((out - ConvV(1 + t, 0, 0)).Length(), 0.0, 1e-15) << t;
    }
    // The tangent at B blends the chords weighted by the other's length: with chords of
    // length 2 (A to B) and 1 (B to C), both along X, it is (2 * 1 + 1 * 2) / 3 = 4/3.
    ConvV const uneven[4] = {ConvV(-2, 0, 0), ConvV(0, 0, 0), ConvV(1, 0, 0), ConvV(2, 0, 0)};
    double const t = 0.5;
    LwElements::CalculateLWCurvePnt(out, uneven, t);
    // B lies at the origin, so its own term drops out. At C both chords have length 1, so the
    // tangent is 1. With t = 0.5 the factors are h10 = 0.125, h11 = -0.125 and h01 = 0.5, giving x
    // of about 0.5417.
    double const h10 = t * t * t - 2 * t * t + t, h11 = t * t * t - t * t;
    double const h01 = 3 * t * t - 2 * t * t * t;
    EXPECT_NEAR(out.x, h01 * 1 + h10 * (4.0 / 3.0) + h11 * 1.0, 1e-15);
    // No chord length anywhere: no tangent, no NaN.
    ConvV const same[4] = {ConvV(5, 5, 5), ConvV(5, 5, 5), ConvV(5, 5, 5), ConvV(5, 5, 5)};
    // All chord lengths are zero, so weighting by them would divide zero by zero. The comparison
    // below is exact, and a NaN would fail it.
    LwElements::CalculateLWCurvePnt(out, same, 0.3);
    EXPECT_EQ(out, ConvV(5, 5, 5));
}

TEST(LwElementsConvert, HostCurveSamples) {
    NurbsPolHost h;
    std::vector<NurbsPolP3> const pts{{0, 0, 0}, {2, 1, 0}, {4, 0, 1}};
    h.Polygon(VH_TYPE_CURV, pts);
    h.Polygon(VH_TYPE_CURV, {{0, 0, 0}, {1, 1, 1}});
    h.Polygon(VH_TYPE_CURV, {{7, 7, 7}});
    ConvRead r(h.mesh);
    ASSERT_EQ(r.view.ElemCount(), 3);
    VectorArray<Vec3<double>, double> out;
    r.view.CalculateLWCurvePoints(out, 0, 4);
    // Two segments of 4 steps plus the final point: 2 * 4 + 1 = 9.
    ASSERT_EQ(out.Length(), 9);
    for (int k : {0, 4, 8}) {
        // Every fourth sample falls on a host point, which must be reproduced exactly: k = 8 is
        // point 2.
        NurbsPolP3 const& p = pts[std::size_t(k / 4)];
        EXPECT_EQ(out[k], ConvV(p[0], p[1], p[2])) << k;
    }
    // Samples between the points, near the chords.
    for (int k = 1; k < 4; ++k) EXPECT_GT(out[k].x, out[k - 1].x);
    // Steps below 1 count as 1: the points themselves.
    VectorArray<Vec3<double>, double> plain;
    r.view.CalculateLWCurvePoints(plain, 0, 0);
    EXPECT_EQ(plain.Length(), 3);
    VectorArray<Vec3<double>, double> two;
    r.view.CalculateLWCurvePoints(two, 1, 4);
    // A two-point curve gives just its ends whatever the step count; subdividing would have given
    // 1 * 4 + 1 = 5.
    EXPECT_EQ(two.Length(), 2);
    VectorArray<Vec3<double>, double> none;
    // Element 2 has a single point and element 7 does not exist; neither adds a sample.
    r.view.CalculateLWCurvePoints(none, 2, 4);
    r.view.CalculateLWCurvePoints(none, 7, 4);
    EXPECT_EQ(none.Length(), 0);
}

// ---- Materials ----------------------------------------------------------------------------------

TEST(LwElementsConvert, EveryMaterialIndexNamesItsPolygonsSurfaceInTheList) {
    // Polygons on named surfaces ("" takes the object's current surface) and the surfaces'
    // colours. A current surface whose name holds a NUL reaches the module as the text before
    // it: another surface with the same text, which the host tells apart by its name handle.
    struct Case {
        char const* what;
        std::string current;
        std::vector<char const*> surfaces; // one polygon each, in read order
    } const cases[] = {
        {"two surfaces, one used twice", "Default", {"Wood", "Steel", "Wood"}},
        {"the current surface and a named one", "Default", {"", "Wood", ""}},
        {"the current surface's name cut short by a NUL", std::string("G\0", 2), {"", "G"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SimMesh mesh;
        SimGlobals globals{mesh};
        globals.Install();
        // Clears the global accessor on every way out, including the early return of a failed
        // ASSERT. It is declared after the mesh and globals, so it is destroyed before them and
        // the accessor never outlasts what it reaches.
        struct Installed {
            Installed() { lwGlobalFunc = &SimGlobals::Access; }
            ~Installed() { lwGlobalFunc = nullptr; }
        } const installed;
        // Has to be set before the polygons are made, as some of them take their surface from it.
        mesh.Current().currentSurface = c.current;
        double const corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        for (char const* surface : c.surfaces) {
            std::vector<HostPointId> pts;
            for (auto const& q : corners) pts.push_back(mesh.NewPoint(0, 0, q));
            mesh.NewPolygon(0, 0, VH_TYPE_FACE, pts, surface);
        }
        // Colours each surface by its full name length: "Wood" gets 0.4 and "Steel" 0.5. The name
        // with the NUL counts 2 characters and gets 0.2, while plain "G" gets 0.1, so the two can
        // be told apart by colour.
        for (auto& s : mesh.Current().surfaces) s->baseColor[0] = double(s->name.size()) / 10;
        ConvRead r(mesh);
        ASSERT_EQ(r.view.ElemCount(), int(c.surfaces.size()));
        DynamicArray<int> materials, second;
        r.view.ReadMat(materials, second);
        ASSERT_EQ(materials.Length(), r.view.ElemCount());
        ASSERT_EQ(second.Length(), r.view.ElemCount());
        // A set of char pointers compares addresses, not text, so two surfaces that both read "G"
        // count as two handles.
        std::set<char const*> handles;
        for (int e = 0; e < r.view.ElemCount(); ++e) {
            handles.insert(r.view.m_polSurf[e]);
            EXPECT_EQ(second[e], -1);
            int const m = materials[e];
            ASSERT_GE(m, 0) << e;
            ASSERT_LT(m, r.view.m_materials.Length()) << e << ": past the material list";
            ASSERT_NE(r.view.m_materials[m], nullptr);
            EXPECT_STREQ(r.view.m_materials[m]->Name().Str(), r.view.m_polSurf[e]) << e;
            // The colour of the surface the host finds by that name.
            double const want = double(std::strlen(r.view.m_polSurf[e])) / 10;
            EXPECT_DOUBLE_EQ(r.view.m_materials[m]->m_color.x, want) << e;
            // Compares with every earlier polygon in both directions: equal handles must share a
            // material, and different handles must not, even when their text is equal.
            for (int f = 0; f < e; ++f)
                EXPECT_EQ(materials[f] == m, r.view.m_polSurf[f] == r.view.m_polSurf[e])
                    << "one material a surface handle: " << f << " and " << e;
        }
        // Rules out unused or repeated entries: three polygons on "Wood", "Steel", "Wood" leave
        // two materials.
        EXPECT_EQ(r.view.m_materials.Length(), int(handles.size()));
    }
}

// ---- Dimensions ---------------------------------------------------------------------------------

TEST(LwElementsConvert, DimensionAssignedWhenAllItsPointsAreOnTheListedPolygons) {
    NurbsPolHost h;
    // Two unit squares side by side; points 1 and 2 form their common edge.
    double const c[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    std::vector<HostPointId> p;
    for (auto const& q : c) p.push_back(h.mesh.NewPoint(0, 0, q));
    h.mesh.NewPolygon(0, 0, VH_TYPE_FACE, {p[0], p[1], p[2], p[3]}, nullptr);            // 0
    h.mesh.NewPolygon(0, 0, VH_TYPE_FACE, {p[1], p[4], p[5], p[2]}, nullptr);            // 1
    HostPolygonId inside = h.mesh.NewPolygon(0, 0, VH_TYPE_WDIM, {p[0], p[2]}, nullptr); // 2
    HostPolygonId across = h.mesh.NewPolygon(0, 0, VH_TYPE_WDIM, {p[0], p[4]}, nullptr); // 3
    // Only the dimension from point 0 to point 4 is tagged at first. Point 0 belongs to face 0
    // alone and point 4 to face 1 alone, so it takes both faces to cover it.
    SimMesh::SetTag(*h.mesh.FindPolygon(across), VH_TAG_WARE, "");
    ConvRead r(h.mesh);
    DynamicArray<int> first;
    first.Add(0, 1);
    // The dimension over face 0's points is not tagged; the tagged one reaches face 1's point.
    EXPECT_FALSE(r.view.isDimensionAssignedOnPolygons(first, nullptr, VH_TAG_WARE));
    DynamicArray<int> both;
    both.Add(0, 2);
    both.Add(1, 2);
    // The answer is the same kind with the edit's operations or with null, so callers may pass
    // either.
    EXPECT_TRUE(r.view.isDimensionAssignedOnPolygons(both, r.edit.Op(), VH_TAG_WARE));
    EXPECT_FALSE(r.view.isDimensionAssignedOnPolygons(both, r.edit.Op(), VH_TAG_WVOL));
    // The tag is set after the view was loaded and the next query must still see it, so tags
    // cannot be answered from a copy made at load time.
    SimMesh::SetTag(*h.mesh.FindPolygon(inside), VH_TAG_WARE, "");
    EXPECT_TRUE(r.view.isDimensionAssignedOnPolygons(first, nullptr, VH_TAG_WARE));
    DynamicArray<int> empty;
    EXPECT_FALSE(r.view.isDimensionAssignedOnPolygons(empty, nullptr, VH_TAG_WARE));
    DynamicArray<int> bad;
    // The layer has four elements, so 99 is out of range and must be answered with false, not
    // looked up.
    bad.Add(99, 1);
    EXPECT_FALSE(r.view.isDimensionAssignedOnPolygons(bad, nullptr, VH_TAG_WARE));
}

TEST(LwElementsConvert, TotalDistanceOfSelectedTwoPointDimensions) {
    NurbsPolHost h;
    // The flags are set explicitly either way, so an unselected dimension does not depend on how a
    // new polygon starts out.
    auto dim = [&](std::vector<NurbsPolP3> const& pts, bool selected) {
        HostPolygonId pol = h.Polygon(VH_TYPE_WDIM, pts);
        h.mesh.SetFlags(*h.mesh.FindPolygon(pol), selected ? VH_FLAG_SELECTED : 0);
    };
    {
        // With nothing on the layer the sum is zero. This view is gone before the polygons are
        // added, and a new one is made to see them.
        ConvRead r(h.mesh);
        EXPECT_EQ(r.view.CalculateTotalDistance(), 0.0);
    }
    dim({{0, 0, 0}, {3, 0, 0}}, true);
    dim({{1, 1, 1}, {1, 5, 1}}, true);
    dim({{0, 0, 0}, {0, 0, 10}}, false);
    dim({{0, 0, 0}, {0, 0, 10}, {0, 10, 10}}, true);
    HostPolygonId face = h.Polygon(VH_TYPE_FACE, {{0, 0, 0}, {100, 0, 0}});
    h.mesh.SetFlags(*h.mesh.FindPolygon(face), VH_FLAG_SELECTED);
    ConvRead r(h.mesh);
    // Only the first two count. The third is not selected, the fourth has three points, and the
    // selected face of length 100 is not a dimension.
    EXPECT_DOUBLE_EQ(r.view.CalculateTotalDistance(), 3.0 + 4.0);
}

} // namespace

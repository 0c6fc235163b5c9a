/*
 * Exercises a polygon type that places library shapes by the vertices and tags of host polygons.
 * The fixture writes shape files into a temporary library, builds polygons in a simulated mesh and
 * activates the type in a simulated host. Tests then go either through the handlers, as a host
 * would, or straight to an InstancesContainer when they need to look inside the cache. Rendered
 * triangles are judged by measured area, volume and bounds rather than by a stored copy of the
 * expected mesh. The option objects and lwGlobalFunc are process-wide, so they are set before each
 * test and cleared after it.
 */
#include "host/ShapePolygonType.h"

#include "host/LwGlobal.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

#include "S3dFixture.h"

#include "SimGlobals.h"
#include "SimMesh.h"
#include "SimPolygonHandlers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using ShpTestVec = std::array<double, 3>;

// A stand-in host with the polygon type activated, the option globals set up and a shape
// library holding a unit cube ("boxes/cube.s3d"), a second cube-shaped file ("boxes/other.s3d",
// the cube stretched to twice its depth) and a window.
class ShapePolygonTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        globals.Install();
        // Building a mesh depends on this block: once it is reset, a request returns null and does
        // not even add a key, as MissingShapeDrawsNothingAndIsRetried checks.
        options.m_obj = new OptLeg;
        g_opt.m_obj = new Opt;
        g_opt.m_obj->Global().SetPresetPath(lib.Root().c_str());
        lib.Write("ShapeLib3D/boxes/cube.s3d", S3dFixtureText(S3dFixtureCube()));
        S3dFixtureShape tall;
        // This box is half a unit deep, so a mesh loaded from it can be told from the cube by its
        // largest z, 0.5 instead of 1.
        S3dFixtureAddBox(tall, {0, 0, 0}, {1, 1, 0.5});
        lib.Write("ShapeLib3D/boxes/other.s3d", S3dFixtureText(tall));
        // A file outside the library that an escaping name would reach.
        lib.Write("outside/cube.s3d", S3dFixtureText(S3dFixtureCube()));
        // A cube directly in the library root lets an empty folder name succeed. It also gives
        // folder names such as "/" a real file to find if they were reduced to the root, so their
        // refusal is not just a missing file.
        lib.Write("ShapeLib3D/cube.s3d", S3dFixtureText(S3dFixtureCube()));
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against a
        // type that failed to activate.
        ASSERT_EQ(handlers.Activate(Activate_w_InstanceType, &SimGlobals::Access), 0);
        ASSERT_TRUE(handlers.Handles(VH_TYPE_SHP3));
    }
    // Runs before the fixture's members are destroyed, so the global pointers are cleared while
    // the mesh and globals still exist.
    void TearDown() override {
        options.ResetObj();
        g_opt.ResetObj();
        lwGlobalFunc = nullptr;
    }

    // An instance polygon at origin o with axis sizes s (world axes) and the given pivots.
    HostPolygonId AddInstance(ShpTestVec o, ShpTestVec s, std::vector<ShpTestVec> pivots = {},
                              char const* dir = "boxes", char const* part = "cube.s3d",
                              char const* slib = "2") {
        // Vertex order is the contract with the polygon type: origin, end of X, end of Y, end of
        // Z. With o = (1,2,3) and s = (2,3,4) the points are (1,2,3), (3,2,3), (1,5,3) and
        // (1,2,7).
        std::vector<ShpTestVec> pts = {
            o, {o[0] + s[0], o[1], o[2]}, {o[0], o[1] + s[1], o[2]}, {o[0], o[1], o[2] + s[2]}};
        // Pivots start at vertex index 4, right after the frame.
        pts.insert(pts.end(), pivots.begin(), pivots.end());
        return AddPolygon(pts, dir, part, slib);
    }
    // Takes the points as given, so a test can pass too few vertices or a rotated frame. A null
    // dir, part or slib leaves that tag off the polygon.
    HostPolygonId AddPolygon(std::vector<ShpTestVec> const& pts, char const* dir, char const* part,
                             char const* slib) {
        std::vector<HostPointId> ids;
        // New points are created for each polygon, so moving a vertex of one instance leaves the
        // others where they are.
        for (auto const& p : pts) ids.push_back(mesh.NewPoint(0, 0, p.data()));
        HostPolygonId pol = mesh.NewPolygon(0, 0, VH_TYPE_SHP3, ids, nullptr);
        SetTag(pol, VH_TAG_SDIR, dir);
        SetTag(pol, VH_TAG_PART, part);
        SetTag(pol, VH_TAG_SLIB, slib);
        return pol;
    }
    // Sets (text) or removes (null) a tag.
    void SetTag(HostPolygonId pol, HostId id, char const* text) {
        // Any old entry is removed before the new one is appended, so tags set through here never
        // hold the same id twice. A replaced tag moves to the end of the list.
        auto& tags = mesh.FindPolygon(pol)->tags;
        for (std::size_t t = 0; t < tags.size(); ++t)
            if (tags[t].first == id) {
                tags.erase(tags.begin() + std::ptrdiff_t(t));
                // Erasing shifts the later entries down, so the loop has to stop here instead of
                // going on with the same index.
                break;
            }
        if (text) tags.emplace_back(id, text);
    }
    // Shifts the stored point by d without telling the handlers or a cache, so a later request has
    // to discover the change from the vertices themselves.
    void MoveVertex(HostPolygonId pol, int v, ShpTestVec d) {
        SimPoint* p = mesh.FindPoint(mesh.FindPolygon(pol)->points[std::size_t(v)]);
        for (int k = 0; k < 3; ++k) p->info.position[k] += d[std::size_t(k)];
    }

    S3dFixtureLibrary lib{"shp3"};
    // Declared ahead of globals and handlers because both are constructed from it; members are
    // built in declaration order and destroyed in reverse.
    SimMesh mesh;
    SimGlobals globals{mesh};
    SimPolygonHandlers handlers{mesh};
};

// Oracles over a render mesh: area and the volume it encloses (divergence theorem).
struct ShpTestMeasure {
    double area = 0;
    // Signed by the winding of the triangles, which is why the tests compare its absolute value.
    double volume = 0;
    // The bounds start inside out so that the first vertex replaces both. A mesh without triangles
    // leaves them at these extremes.
    ShpTestVec lo{1e300, 1e300, 1e300};
    ShpTestVec hi{-1e300, -1e300, -1e300};
};

// Walks the triangles through the index list, adding up area and signed volume and widening the
// bounds. It also checks the normals, so each test that measures a mesh verifies those too.
ShpTestMeasure ShpTestMeasureMesh(st_LWGPolMeshInfo const& m) {
    ShpTestMeasure r;
    for (int t = 0; t < m.polygonCount; ++t) {
        double p[3][3];
        for (int k = 0; k < 3; ++k) {
            int const i = m.indices[3 * t + k];
            for (int c = 0; c < 3; ++c) {
                p[k][c] = m.positions[3 * i + c];
                r.lo[std::size_t(c)] = std::min(r.lo[std::size_t(c)], p[k][c]);
                r.hi[std::size_t(c)] = std::max(r.hi[std::size_t(c)], p[k][c]);
            }
        }
        double const a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        double const b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // The cross product of two edges is perpendicular to the face and its length is twice the
        // triangle's area, hence the division by 2 below.
        double const n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                             a[0] * b[1] - a[1] * b[0]};
        double const len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        r.area += len / 2;
        // This is the signed volume of the tetrahedron between the triangle and the world origin;
        // over a closed, evenly wound surface the sum is the enclosed volume. For a unit cube at
        // the origin, the three faces touching the origin add 0 and the three far faces add 2 *
        // 1/6 each, giving 1.
        r.volume += (p[0][0] * n[0] + p[0][1] * n[1] + p[0][2] * n[2]) / 6;
        // The stored normal is the unit face normal, the same for the three points.
        for (int k = 0; k < 3; ++k) {
            int const i = m.indices[3 * t + k];
            // Dividing by len leaves the cosine between the stored and computed normals, and the
            // absolute value below accepts either facing. A triangle without area would give NaN
            // here, which fails the check.
            double const dot = (m.normals[3 * i] * n[0] + m.normals[3 * i + 1] * n[1] +
                                m.normals[3 * i + 2] * n[2]) /
                               len;
            EXPECT_NEAR(std::fabs(dot), 1.0, 1e-5);
        }
    }
    return r;
}

} // namespace

TEST_F(ShapePolygonTypeTest, RecordAndInstanceFunctions) {
    st_HostInstanceFuncs funcs{};
    funcs.classData = &funcs;
    EXPECT_EQ(Activate_w_InstanceType(4, &SimGlobals::Access, &funcs, nullptr), 1);
    EXPECT_EQ(funcs.createInstance, nullptr); // a refused version leaves the table alone
    EXPECT_EQ(Activate_w_InstanceType(5, &SimGlobals::Access, &funcs, nullptr), 0);
    EXPECT_EQ(lwGlobalFunc, &SimGlobals::Access);
    // Activation without a table to fill is accepted as well; the table filled by the call before
    // keeps its functions for the checks below.
    EXPECT_EQ(Activate_w_InstanceType(5, &SimGlobals::Access, nullptr, nullptr), 0);
    ASSERT_NE(funcs.createInstance, nullptr);
    // The record belongs to the test from here until destroyInstance takes it back below.
    auto* rec = static_cast<st_HostPolygonType*>(funcs.createInstance(nullptr, nullptr, nullptr));
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->typeId, VH_TYPE_SHP3);
    EXPECT_EQ(rec->flags, 1u);
    EXPECT_EQ(rec->drawWire, &Instance_Display);
    EXPECT_EQ(rec->renderMesh, &Instance_GenMesh);
    EXPECT_EQ(rec->meshValid, &Instance_TstMesh);
    for (void* u : rec->unused) EXPECT_EQ(u, nullptr);
    EXPECT_EQ(rec->allocate, &Instance_Alloc);
    EXPECT_EQ(rec->release, &Instance_Free);
    EXPECT_EQ(rec->changed, &Instance_Update);
    unsigned char copy[sizeof(st_HostPolygonType)];
    // The filler pattern makes any byte that copyInstance fails to write show up in the memcmp.
    std::memset(copy, 0xAB, sizeof copy);
    EXPECT_EQ(funcs.copyInstance(copy, rec), nullptr);
    EXPECT_EQ(std::memcmp(copy, rec, sizeof copy), 0);
    // A null target is tolerated and also returns null, so the return value does not tell a
    // finished copy from a skipped one.
    EXPECT_EQ(funcs.copyInstance(nullptr, rec), nullptr);
    EXPECT_STREQ(funcs.describeInstance(rec), "Instance entity definition Plugin");
    EXPECT_EQ(funcs.loadInstance(rec, nullptr), nullptr);
    EXPECT_EQ(funcs.saveInstance(rec, nullptr), nullptr);
    funcs.destroyInstance(rec);
    // Destroying or freeing null has to be harmless, both through the table and through the
    // function itself.
    funcs.destroyInstance(nullptr);
    Instance_Free(nullptr);

    EXPECT_STREQ(c_instanceTypeServer.serverClass, "PolygonHandler");
    EXPECT_STREQ(c_instanceTypeServer.name, "MENU_VEMRO2023_InstanceType");
    EXPECT_STREQ(c_instanceTypeServer.tags[0].text, "InstanceType");
    EXPECT_EQ(c_instanceTypeServer.tags[0].id, VH_SERVER_USER_NAME);
    EXPECT_EQ(c_instanceTypeServer.activate, &Activate_w_InstanceType);
    // The entry activates from a server table like the host's.
    st_HostServer const table[] = {c_instanceTypeServer, {nullptr, nullptr, nullptr, nullptr}};
    // A second set of handlers is used because the fixture's own set already handles the type and
    // would pass without the table.
    SimPolygonHandlers other(mesh);
    EXPECT_EQ(other.ActivateAll(table, &SimGlobals::Access), 1);
    EXPECT_TRUE(other.Handles(VH_TYPE_SHP3));
}

// The size comes from the file here, not from the frame: dim is 2 while the frame's axes are 1
// long, so the volume is 2 * 2 * 2 = 8. The pivot at half the width and height lies 1 unit in from
// the sides, and putting it at (10,20,30) gives x from 9 to 11, y from 19 to 21 and z from 30 to
// 32.
TEST_F(ShapePolygonTypeTest, PivotVerticesPlaceAnElement) {
    S3dFixtureShape e = S3dFixtureCube();
    e.dim = {2, 2, 2};
    e.pivots = {{0.5, 0.5, 0}};
    lib.Write("ShapeLibElement/el/e.s3d", S3dFixtureText(e));
    // The frame gives the axes; the fifth vertex is where the element's pivot lands.
    HostPolygonId pol = AddInstance({0, 0, 0}, {1, 1, 1}, {{10, 20, 30}}, "el", "e.s3d", "8");
    ShpTestMeasure const r = ShpTestMeasureMesh(handlers.RenderMesh(pol));
    EXPECT_NEAR(std::fabs(r.volume), 8, 1e-4);
    EXPECT_NEAR(r.lo[0], 9, 1e-5);
    EXPECT_NEAR(r.hi[0], 11, 1e-5);
    EXPECT_NEAR(r.lo[1], 19, 1e-5);
    EXPECT_NEAR(r.hi[1], 21, 1e-5);
    EXPECT_NEAR(r.lo[2], 30, 1e-5);
    EXPECT_NEAR(r.hi[2], 32, 1e-5);
    // Moving only the pivot does not rebuild: the cache checks the frame and the part.
    SimPoint* p = mesh.FindPoint(mesh.FindPolygon(pol)->points[4]);
    p->info.position[0] += 5;
    ShpTestMeasure const same = ShpTestMeasureMesh(handlers.RenderMesh(pol));
    // A rebuild would have moved the lower x bound from 9 to 14.
    EXPECT_NEAR(same.lo[0], 9, 1e-5);
}

TEST_F(ShapePolygonTypeTest, DrawsAndTessellatesThePlacedShape) {
    // The placed box spans x 1 to 3, y 2 to 5 and z 3 to 7. These small whole numbers are exact in
    // floating point, so the stroke checks can use ==.
    HostPolygonId pol = AddInstance({1, 2, 3}, {2, 3, 4});
    EXPECT_EQ(handlers.MeshValid(pol), 1);
    SimWire const wire = handlers.DrawWire(pol);
    // Six quads, four edges each: a move and a line per edge, all on the placed box's corners.
    ASSERT_EQ(wire.strokes.size(), 48u);
    for (std::size_t s = 0; s < wire.strokes.size(); ++s) {
        EXPECT_EQ(wire.strokes[s].move, s % 2 == 0);
        auto const& p = wire.strokes[s].position;
        EXPECT_TRUE(p[0] == 1 || p[0] == 3) << p[0];
        EXPECT_TRUE(p[1] == 2 || p[1] == 5) << p[1];
        EXPECT_TRUE(p[2] == 3 || p[2] == 7) << p[2];
    }
    st_LWGPolMeshInfo const m = handlers.RenderMesh(pol);
    EXPECT_EQ(m.hostData, &handlers);
    ASSERT_EQ(m.verticesPerPolygon, 3);
    ASSERT_EQ(m.polygonCount, 12);
    // Points are not shared between triangles, so 12 triangles need 36 points and the index list
    // simply counts up from 0.
    ASSERT_EQ(m.pointCount, 36);
    EXPECT_EQ(m.controlsPerPoint, 0);
    EXPECT_EQ(m.controlIndices, nullptr);
    EXPECT_EQ(m.controlWeights, nullptr);
    for (int i = 0; i < m.pointCount; ++i) EXPECT_EQ(m.indices[i], i);
    ShpTestMeasure const r = ShpTestMeasureMesh(m);
    // The box measures 2 by 3 by 4, so its area is 2 * (6 + 8 + 12) = 52 and its volume is 24.
    EXPECT_NEAR(r.area, 2 * (2 * 3 + 2 * 4 + 3 * 4), 1e-4);
    EXPECT_NEAR(std::fabs(r.volume), 24, 1e-4);
    EXPECT_NEAR(r.lo[0], 1, 1e-6);
    EXPECT_NEAR(r.hi[0], 3, 1e-6);
    EXPECT_NEAR(r.lo[1], 2, 1e-6);
    EXPECT_NEAR(r.hi[1], 5, 1e-6);
    EXPECT_NEAR(r.lo[2], 3, 1e-6);
    EXPECT_NEAR(r.hi[2], 7, 1e-6);
}

TEST_F(ShapePolygonTypeTest, RotatedFrameAndSizeFromTheVertices) {
    // X axis along world y (size 2), Y axis along -x (size 1), Z along z (size 0.5).
    HostPolygonId pol =
        AddPolygon({{0, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {0, 0, 0.5}}, "boxes", "cube.s3d", "2");
    st_LWGPolMeshInfo const m = handlers.RenderMesh(pol);
    ASSERT_EQ(m.polygonCount, 12);
    ShpTestMeasure const r = ShpTestMeasureMesh(m);
    // The sides 2, 1 and 0.5 multiply to 1. Swapped or mirrored axes would keep this volume, so
    // the bounds below are what prove the orientation.
    EXPECT_NEAR(std::fabs(r.volume), 1.0, 1e-5);
    EXPECT_NEAR(r.lo[0], -1, 1e-6);
    EXPECT_NEAR(r.hi[0], 0, 1e-6);
    EXPECT_NEAR(r.lo[1], 0, 1e-6);
    EXPECT_NEAR(r.hi[1], 2, 1e-6);
    EXPECT_NEAR(r.hi[2], 0.5, 1e-6);
}

TEST_F(ShapePolygonTypeTest, CacheIsReusedAndRebuiltAsTheFrameAndPartChange) {
    HostPolygonId pol = AddInstance({0, 0, 0}, {1, 1, 1}, {{0.5, 0.5, 0.5}});
    // A cache owned by the test, separate from the one behind the handlers, so that its keys and
    // meshes can be inspected.
    InstancesContainer cache;
    st_LWPolygonTypeAccess* access = handlers.Access();
    LWMesh* first = cache.GetBufferedInstMesh(pol, access);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.m_keys.Length(), 1);
    EXPECT_STREQ(first->partName.Str(), "cube.s3d");
    EXPECT_EQ(first->frameCheck[3], 1.0f);
    // Getting the same pointer back shows that the mesh was reused and not loaded again.
    EXPECT_EQ(cache.GetBufferedInstMesh(pol, access), first);
    // Tags other than "PART" and the pivots do not rebuild.
    SetTag(pol, VH_TAG_SLIB, "13");
    // The library has no such folder, so the mesh can only stay valid because the check does not
    // look at this tag.
    SetTag(pol, VH_TAG_SDIR, "elsewhere");
    SetTag(pol, VH_TAG_SCOR, "1 2 3 4");
    SetTag(pol, VH_TAG_SCOT, "1 2.0");
    MoveVertex(pol, 4, {1, 1, 1});
    EXPECT_TRUE(cache.CheckMeshValidity(pol, access, first));
    EXPECT_EQ(cache.GetBufferedInstMesh(pol, access), first);
    // The folder and type must be put back before the frame changes, because the rebuild reads
    // them again to find the file.
    SetTag(pol, VH_TAG_SDIR, "boxes");
    SetTag(pol, VH_TAG_SLIB, "2");
    // Moving the whole instance rebuilds; the new mesh follows.
    for (int v = 0; v < 5; ++v) MoveVertex(pol, v, {10, 0, 0});
    EXPECT_FALSE(cache.CheckMeshValidity(pol, access, first));
    LWMesh* moved = cache.GetBufferedInstMesh(pol, access);
    ASSERT_NE(moved, nullptr);
    // The rebuilt mesh takes over the polygon's existing entry instead of adding a second one. The
    // old pointer is not used after this.
    EXPECT_EQ(cache.m_keys.Length(), 1);
    EXPECT_EQ(moved->frameCheck[0], 10.0f);
    for (int i = 0; i < moved->pntCount; ++i) EXPECT_GE(moved->positions[3 * i], 10.0f - 1e-6f);
    // Renaming the part rebuilds with the other file (half as deep).
    SetTag(pol, VH_TAG_PART, "other.s3d");
    LWMesh* other = cache.GetBufferedInstMesh(pol, access);
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->partName.Str(), "other.s3d");
    float zmax = 0;
    for (int i = 0; i < other->pntCount; ++i) zmax = std::max(zmax, other->positions[3 * i + 2]);
    EXPECT_NEAR(zmax, 0.5f, 1e-6f);
    // A vanished "PART" invalidates; the rebuild finds nothing to load.
    SetTag(pol, VH_TAG_PART, nullptr);
    EXPECT_EQ(cache.GetBufferedInstMesh(pol, access), nullptr);
    // The entry stays behind with no mesh, which lets a later request try to load again.
    EXPECT_EQ(cache.m_keys.Length(), 1);
}

TEST_F(ShapePolygonTypeTest, UpdateKeepsOnlyWhatWasAskedFor) {
    InstancesContainer cache;
    st_LWPolygonTypeAccess* access = handlers.Access();
    std::vector<HostPolygonId> pols;
    for (int k = 0; k < 5; ++k) pols.push_back(AddInstance({double(3 * k), 0, 0}, {1, 1, 1}));
    for (auto p : pols) ASSERT_NE(cache.GetBufferedInstMesh(p, access), nullptr);
    // Drops the entries not requested since the last refresh and clears the marks of the rest. All
    // five were just requested, so all stay, but each now needs a new request to survive the next
    // refresh.
    cache.RefreshBuffer();
    EXPECT_EQ(cache.m_keys.Length(), 5);
    for (int e = 0; e < 5; ++e) EXPECT_FALSE(cache.m_used[e]);
    // Only polygons 1 and 3 are asked for before the next update.
    LWMesh* kept1 = cache.GetBufferedInstMesh(pols[1], access);
    LWMesh* kept3 = cache.GetBufferedInstMesh(pols[3], access);
    EXPECT_EQ(Instance_Update(&cache, 0, 0, access), 0); // other kinds change nothing
    EXPECT_EQ(cache.m_keys.Length(), 5);
    EXPECT_EQ(Instance_Update(&cache, 0, VH_CHANGED_MESH, access), 0);
    ASSERT_EQ(cache.m_keys.Length(), 2);
    ASSERT_EQ(cache.m_meshes.Length(), 2);
    ASSERT_EQ(cache.m_used.Length(), 2);
    for (int e = 0; e < 2; ++e) {
        EXPECT_FALSE(cache.m_used[e]);
        EXPECT_TRUE(cache.m_keys[e] == pols[1] || cache.m_keys[e] == pols[3]);
        // The order of the surviving entries is left open, but each key must still sit beside its
        // own mesh. Equal pointers show that the meshes were kept, not rebuilt.
        EXPECT_EQ(cache.m_meshes[e], cache.m_keys[e] == pols[1] ? kept1 : kept3);
    }
    // Nothing asked for: the next update empties the cache.
    cache.RefreshBuffer();
    EXPECT_EQ(cache.m_keys.Length(), 0);
    EXPECT_EQ(cache.m_meshes.Length(), 0);

    // The same through the host: after an update the next draw loads again and still draws.
    handlers.DrawWire(pols[0]);
    handlers.Update(VH_CHANGED_MESH);
    // The first update only clears the mark left by the draw; the second finds the entry
    // unrequested and drops it, so the draw below has to load from the file.
    handlers.Update(VH_CHANGED_MESH);
    EXPECT_EQ(handlers.DrawWire(pols[0]).strokes.size(), 48u);
}

TEST_F(ShapePolygonTypeTest, MissingShapeDrawsNothingAndIsRetried) {
    // A null folder leaves the "SDIR" tag off the polygon.
    HostPolygonId pol = AddInstance({0, 0, 0}, {1, 1, 1}, {}, nullptr);
    InstancesContainer cache;
    st_LWPolygonTypeAccess* access = handlers.Access();
    EXPECT_EQ(cache.GetBufferedInstMesh(pol, access), nullptr);
    EXPECT_EQ(cache.GetBufferedInstMesh(pol, access), nullptr);
    // Two failed requests share one entry, so repeated failures do not make the cache grow.
    EXPECT_EQ(cache.m_keys.Length(), 1);
    EXPECT_TRUE(handlers.DrawWire(pol).strokes.empty());
    st_LWGPolMeshInfo const m = handlers.RenderMesh(pol);
    EXPECT_EQ(m.polygonCount, 0);
    EXPECT_EQ(m.pointCount, 0);
    EXPECT_EQ(m.verticesPerPolygon, 0);
    EXPECT_EQ(m.positions, nullptr);
    // Once the tag is there the very next request loads it.
    SetTag(pol, VH_TAG_SDIR, "boxes");
    EXPECT_NE(cache.GetBufferedInstMesh(pol, access), nullptr);
    // The handlers' own cache failed on this polygon earlier, so this shows that it retries too.
    EXPECT_EQ(handlers.DrawWire(pol).strokes.size(), 48u);
    // Without the legacy option block there is no mesh at all.
    options.ResetObj();
    InstancesContainer fresh;
    EXPECT_EQ(fresh.GetBufferedInstMesh(pol, access), nullptr);
    // Here not even a key is stored, unlike a shape that merely fails to load.
    EXPECT_EQ(fresh.m_keys.Length(), 0);
}

// The names with ".." lead to outside/cube.s3d, which SetUp really writes, so an empty result
// means the name was refused and not that the file was absent. For instance, "boxes/../../outside"
// climbs from boxes past ShapeLib3D and down into outside. Both slash styles are tried, in the
// folder and in the part name.
TEST_F(ShapePolygonTypeTest, NamesLeavingTheLibraryAreRefused) {
    struct Case {
        char const* dir;
        char const* part;
    } const cases[] = {
        {"../outside", "cube.s3d"},
        {"..\\outside", "cube.s3d"},
        {"boxes/../../outside", "cube.s3d"},
        {"", "../outside/cube.s3d"},
        {"boxes", "../../outside/cube.s3d"},
        {"boxes", "..\\..\\outside\\cube.s3d"},
        {"/", "cube.s3d"},
        {"\\", "cube.s3d"},
        {"C:\\", "cube.s3d"},
        {"boxes", "/cube.s3d"},
    };
    for (auto const& c : cases) {
        HostPolygonId pol = AddInstance({0, 0, 0}, {1, 1, 1}, {}, c.dir, c.part);
        EXPECT_TRUE(handlers.DrawWire(pol).strokes.empty()) << c.dir << " " << c.part;
        // Drawing and tessellation are separate entry points, so the refusal is checked on both.
        EXPECT_EQ(handlers.RenderMesh(pol).polygonCount, 0) << c.dir << " " << c.part;
    }
    // The same shape named inside the library draws.
    HostPolygonId ok = AddInstance({0, 0, 0}, {1, 1, 1}, {}, "", "cube.s3d");
    EXPECT_EQ(handlers.RenderMesh(ok).polygonCount, 12);
}

// Library types outside the table wrap around with a period of 11: 13 - 11 = 2 and -9 + 11 = 2
// both reach the cube's library, while -1 + 11 = 10 reaches one that holds no such file.
TEST_F(ShapePolygonTypeTest, MalformedPolygonsNeverCrash) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const* what;
        std::vector<ShpTestVec> pts;
        // Null removes the "SLIB" tag altogether, which is a different case from text that holds
        // no number.
        char const* slib;
        char const* scor;
        bool draws;
    } const cases[] = {
        {"three vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "2", nullptr, false},
        {"no SLIB number", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "abc", nullptr, false},
        {"missing SLIB", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, nullptr, nullptr, false},
        {"profile type", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "0", nullptr, false},
        {"type -1 wraps to roof presets",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         "-1",
         nullptr,
         false},
        {"type 13 wraps to 2", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "13", nullptr, true},
        {"type -9 wraps to 2", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "-9", nullptr, true},
        {"huge type",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         "99999999999999",
         nullptr,
         false},
        {"bad corners", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "2", "x y", true},
        {"all points equal", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, "2", nullptr, false},
        {"flat", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}}, "2", nullptr, false},
        {"NaN vertex", {{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "2", nullptr, false},
        {"infinite vertex", {{0, 0, 0}, {inf, 0, 0}, {0, 1, 0}, {0, 0, 1}}, "2", nullptr, false},
        {"many pivots",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, 2, 2}},
         "2",
         nullptr,
         true},
    };
    for (auto const& c : cases) {
        HostPolygonId pol = AddPolygon(c.pts, "boxes", "cube.s3d", "2");
        // AddPolygon gave the polygon a valid "2"; the case's own value now replaces or removes
        // it.
        SetTag(pol, VH_TAG_SLIB, c.slib);
        SetTag(pol, VH_TAG_SCOR, c.scor);
        SimWire const w = handlers.DrawWire(pol);
        st_LWGPolMeshInfo const m = handlers.RenderMesh(pol);
        // This has to hold for refused polygons as well, where both counts are 0.
        EXPECT_EQ(m.pointCount, 3 * m.polygonCount) << c.what;
        if (c.draws) {
            EXPECT_EQ(w.strokes.size(), 48u) << c.what;
            EXPECT_EQ(m.polygonCount, 12) << c.what;
        } else {
            // Degenerate frames may still place a flattened shape; what matters is that every
            // drawn point is finite.
            for (auto const& s : w.strokes)
                for (float v : s.position) EXPECT_TRUE(std::isfinite(v)) << c.what;
            for (int i = 0; i < 3 * m.pointCount; ++i)
                EXPECT_TRUE(std::isfinite(m.positions[i])) << c.what;
        }
        // Refreshing after each case lets entries of earlier polygons drop out, so the cache is
        // also cleaned up while it holds failed and degenerate instances.
        handlers.Update(VH_CHANGED_MESH);
    }
}

TEST_F(ShapePolygonTypeTest, ShapePolygonThatCannotBeTriangulatedOnlyDraws) {
    // A cube plus a quad whose four points lie on one line.
    S3dFixtureShape s = S3dFixtureCube();
    // Index of the first added point, taken before the points are appended, so the new quad can
    // refer to b through b + 3.
    int const b = int(s.points.size());
    for (double x : {0.0, 0.25, 0.5, 0.75}) s.points.push_back({x, 0.5, 0.5});
    s.polygons.push_back({b, b + 1, b + 2, b + 3});
    lib.Write("ShapeLib3D/boxes/line.s3d", S3dFixtureText(s));
    HostPolygonId pol = AddInstance({0, 0, 0}, {1, 1, 1}, {}, "boxes", "line.s3d");
    // The cube's 48 strokes plus a move and a line for each of the quad's four edges: 48 + 8 = 56.
    EXPECT_EQ(handlers.DrawWire(pol).strokes.size(), 56u);
    st_LWGPolMeshInfo const m = handlers.RenderMesh(pol);
    // The quad encloses no area and adds no triangles, but the cube's 12 must survive beside it.
    EXPECT_EQ(m.polygonCount, 12);
}

TEST_F(ShapePolygonTypeTest, WindowCornersAreMitred) {
    S3dFixtureShape w;
    // The box runs from z = -1 to 0, so scaling it to a depth of 0.2 puts the placed window
    // between -0.2 and 0.
    S3dFixtureAddBox(w, {0, 0, -1}, {1, 1, 0});
    lib.Write("ShapeLibWindow/win/w.s3d", S3dFixtureText(w));
    HostPolygonId plain = AddInstance({0, 0, 0}, {2, 1, 0.2}, {}, "win", "w.s3d", "3");
    // Same size and file as the plain window, only shifted by 5 in x, so a difference in volume
    // can come only from the corner tag.
    HostPolygonId mitred = AddInstance({5, 0, 0}, {2, 1, 0.2}, {}, "win", "w.s3d", "3");
    SetTag(mitred, VH_TAG_SCOR, "1.570796 0 0 0");
    ShpTestMeasure const a = ShpTestMeasureMesh(handlers.RenderMesh(plain));
    ShpTestMeasure const b = ShpTestMeasureMesh(handlers.RenderMesh(mitred));
    // The window's depth lies behind the frame's origin.
    EXPECT_NEAR(a.lo[2], -0.2, 1e-6);
    EXPECT_NEAR(a.hi[2], 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(a.volume), 0.4, 1e-5);
    // A mitred corner changes the placed volume but keeps the window in place.
    EXPECT_GT(std::fabs(std::fabs(b.volume) - 0.4), 1e-4);
    // The frame ends at x = 5 + 2 = 7; the wide tolerance leaves room for the mitred corner to
    // shift that edge.
    EXPECT_NEAR(b.hi[0], 7, 0.25);
}

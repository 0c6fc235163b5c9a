// The "WSUR" polygon type in the stand-in host: activation and handler record, the described
// render meshes checked for their geometry (areas of flat trimmed and grid surfaces, normals,
// a surface closed in one direction tessellated without a slit), the wire outlines, the cache
// across mesh tests ("CHCK", control points, knot-only changes) and malformed records, each
// shown as nothing.

#include "host/NurbSurfaceType.h"
#include "cell/RegisterAllCells.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/OptionCells.h"

#include "host/LwGlobal.h"
#include "host/NurbsPolRead.h"

#include "NurbsPolHost.h"
#include "SimPolygonHandlers.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The stand-in host with the surface type activated.
struct SurfTypeHost : NurbsPolHost {
    SimPolygonHandlers handlers{mesh};
    SurfTypeHost() {
        EXPECT_EQ(handlers.Activate(Activate_w_NurbSurfaceType, nullptr), VH_ACTIVATE_OK);
    }
    ~SurfTypeHost() { options.ResetObj(); }
    // The host's redraw: the mesh test, then the render mesh.
    st_LWGPolMeshInfo Render(HostPolygonId pol, void** result = nullptr) {
        EXPECT_EQ(handlers.MeshValid(pol), 1);
        return handlers.RenderMesh(pol, result);
    }
    SimWire Wire(HostPolygonId pol) {
        EXPECT_EQ(handlers.MeshValid(pol), 1);
        return handlers.DrawWire(pol);
    }
};

struct SurfTypeV {
    double x, y, z;
};

SurfTypeV SurfTypePos(st_LWGPolMeshInfo const& m, int i) {
    return {m.positions[3 * i], m.positions[3 * i + 1], m.positions[3 * i + 2]};
}
SurfTypeV SurfTypeNorm(st_LWGPolMeshInfo const& m, int i) {
    return {m.normals[3 * i], m.normals[3 * i + 1], m.normals[3 * i + 2]};
}
SurfTypeV SurfTypeSub(SurfTypeV a, SurfTypeV b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
SurfTypeV SurfTypeCross(SurfTypeV a, SurfTypeV b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double SurfTypeLen(SurfTypeV a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

// Area of the described polygons (triangles, or quads as two triangles).
double SurfTypeArea(st_LWGPolMeshInfo const& m) {
    double area = 0;
    int const k = m.verticesPerPolygon;
    for (int p = 0; p < m.polygonCount; ++p) {
        int const* q = m.indices + p * k;
        for (int j = 1; j + 1 < k; ++j)
            area += 0.5 * SurfTypeLen(SurfTypeCross(
                              SurfTypeSub(SurfTypePos(m, q[j]), SurfTypePos(m, q[0])),
                              SurfTypeSub(SurfTypePos(m, q[j + 1]), SurfTypePos(m, q[0]))));
    }
    return area;
}

// Indices, control indices and weights of a described mesh in range; weights of each point a
// partition of unity; normals of unit length.
void ExpectSurfTypeMeshSound(st_LWGPolMeshInfo const& m, int controlPoints) {
    ASSERT_GT(m.polygonCount, 0);
    ASSERT_TRUE(m.verticesPerPolygon == 3 || m.verticesPerPolygon == 4);
    for (int i = 0; i < m.polygonCount * m.verticesPerPolygon; ++i) {
        ASSERT_GE(m.indices[i], 0);
        ASSERT_LT(m.indices[i], m.pointCount);
    }
    ASSERT_EQ(m.controlsPerPoint, 4);
    for (int i = 0; i < m.pointCount; ++i) {
        double sum = 0;
        for (int j = 0; j < 4; ++j) {
            EXPECT_GE(m.controlIndices[4 * i + j], 0);
            EXPECT_LT(m.controlIndices[4 * i + j], controlPoints);
            sum += m.controlWeights[4 * i + j];
        }
        EXPECT_NEAR(sum, 1.0, 1e-5);
        EXPECT_NEAR(SurfTypeLen(SurfTypeNorm(m, i)), 1.0, 1e-4);
    }
}

// Polygon edges used by one polygon only, as point pairs.
std::vector<std::pair<int, int>> SurfTypeBorder(st_LWGPolMeshInfo const& m) {
    std::map<std::pair<int, int>, int> uses;
    int const k = m.verticesPerPolygon;
    for (int p = 0; p < m.polygonCount; ++p)
        for (int j = 0; j < k; ++j) {
            int a = m.indices[p * k + j], b = m.indices[p * k + (j + 1) % k];
            if (a > b) std::swap(a, b);
            ++uses[{a, b}];
        }
    std::vector<std::pair<int, int>> out;
    for (auto const& [e, n] : uses)
        if (n == 1) out.push_back(e);
    return out;
}

// A square loop of four lines through the corners in order.
std::vector<NurbsPolSeg> SurfTypeSquare(double x0, double y0, double x1, double y1, bool reverse) {
    std::vector<NurbsPolP3> c{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    if (reverse) std::swap(c[1], c[3]);
    std::vector<NurbsPolSeg> loop;
    for (int i = 0; i < 4; ++i) loop.push_back(NurbsPolLine(c[i], c[(i + 1) % 4]));
    return loop;
}

// A plane grid of nu × nv points at x = i, y = j, with degrees pu, pv and clamped knots.
NurbsPolGrid SurfTypePlane(int nu, int nv, int pu, int pv) {
    auto clamped = [](int n, int p) {
        std::vector<double> k;
        for (int i = 0; i <= p; ++i) k.push_back(0);
        for (int i = 1; i < n - p; ++i) k.push_back(double(i) / (n - p));
        for (int i = 0; i <= p; ++i) k.push_back(1);
        return k;
    };
    NurbsPolGrid g;
    g.nu = nu;
    g.nv = nv;
    g.degU = pu;
    g.degV = pv;
    g.knotsU = clamped(nu, pu);
    g.knotsV = clamped(nv, pv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) g.pts.push_back({double(i), double(j), 0});
    return g;
}

// A tube about the Z axis: closed in U (six distinct rows on a hexagon, the degree's two
// rows repeated, uniform knots), two columns at z = 0 and 1 (degree 1). With clampedU the
// same grid gets a clamped U knot vector and is open.
NurbsPolGrid SurfTypeTube(bool clampedU) {
    NurbsPolGrid g;
    g.nu = 8;
    g.nv = 2;
    g.degU = 2;
    g.degV = 1;
    for (int i = 0; i < 11; ++i) g.knotsU.push_back(i);
    if (clampedU) g.knotsU = {0, 0, 0, 1, 2, 3, 4, 5, 6, 6, 6};
    g.knotsV = {0, 0, 1, 1};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 2; ++j) {
            double const a = (i % 6) * M_PI / 3;
            g.pts.push_back({2 * std::cos(a), 2 * std::sin(a), double(j)});
        }
    return g;
}

TEST(NurbSurfaceType, ActivationAndRecord) {
    st_HostInstanceFuncs funcs{};
    EXPECT_EQ(Activate_w_NurbSurfaceType(4, nullptr, &funcs, nullptr), VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(funcs.createInstance, nullptr);
    EXPECT_EQ(Activate_w_NurbSurfaceType(5, nullptr, &funcs, nullptr), VH_ACTIVATE_OK);
    EXPECT_EQ(funcs.createInstance, NurbSurfaceCreate);
    EXPECT_EQ(funcs.destroyInstance, NurbSurfaceDestroy);
    EXPECT_EQ(funcs.copyInstance, NurbSurfaceCopy);
    EXPECT_EQ(funcs.loadInstance, NurbSurfaceLoad);
    EXPECT_EQ(funcs.saveInstance, NurbSurfaceSave);
    EXPECT_EQ(funcs.describeInstance, NurbSurfaceDescribe);
    EXPECT_STREQ(NurbSurfaceDescribe(nullptr), "Nurbs surface definition Plugin");
    auto* r = static_cast<st_HostPolygonType*>(NurbSurfaceCreate(nullptr, nullptr, nullptr));
    std::uint64_t word = 0;
    std::memcpy(&word, r, 8);
    EXPECT_EQ(word, 0x57535552ull | (1ull << 32));
    EXPECT_EQ(r->drawWire, NurbSurface_Display);
    EXPECT_EQ(r->renderMesh, NurbSurface_GenMesh);
    EXPECT_EQ(r->meshValid, NurbSurface_TstMesh);
    for (void* u : r->unused) EXPECT_EQ(u, nullptr);
    EXPECT_EQ(r->allocate, NurbSurface_Alloc);
    EXPECT_EQ(r->release, NurbSurface_Free);
    EXPECT_EQ(r->changed, NurbSurface_Update);
    st_HostPolygonType copy{};
    NurbSurfaceCopy(&copy, r);
    EXPECT_EQ(std::memcmp(&copy, r, sizeof copy), 0);
    NurbSurfaceDestroy(r);
}

TEST(NurbSurfaceType, FlatSurfaceWithHoleHasItsArea) {
    SurfTypeHost h;
    HostPolygonId pol =
        h.Flat({SurfTypeSquare(0, 0, 4, 4, false), SurfTypeSquare(1, 1, 2, 2, true)});
    void* result = nullptr;
    st_LWGPolMeshInfo const m = h.Render(pol, &result);
    ExpectSurfTypeMeshSound(m, 16);
    EXPECT_EQ(m.verticesPerPolygon, 3);
    EXPECT_EQ(result, m.controlWeights);
    EXPECT_NEAR(SurfTypeArea(m), 16.0 - 1.0, 1e-4);
    for (int i = 0; i < m.pointCount; ++i) {
        EXPECT_FLOAT_EQ(SurfTypePos(m, i).z, 0.0f);
        EXPECT_NEAR(std::abs(SurfTypeNorm(m, i).z), 1.0, 1e-6);
    }
    // The triangles face along the normals.
    for (int p = 0; p < m.polygonCount; ++p) {
        int const* q = m.indices + 3 * p;
        SurfTypeV const n = SurfTypeCross(SurfTypeSub(SurfTypePos(m, q[1]), SurfTypePos(m, q[0])),
                                          SurfTypeSub(SurfTypePos(m, q[2]), SurfTypePos(m, q[0])));
        EXPECT_GT(n.z * SurfTypeNorm(m, q[0]).z, 0.0);
    }
    // The wire: the two loops, each closed.
    SimWire const w = h.Wire(pol);
    std::vector<std::size_t> moves;
    for (std::size_t k = 0; k < w.strokes.size(); ++k)
        if (w.strokes[k].move) moves.push_back(k);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], 0u);
    EXPECT_EQ(w.strokes[moves[1] - 1].position, w.strokes[0].position);
    EXPECT_EQ(w.strokes.back().position, w.strokes[moves[1]].position);
}

TEST(NurbSurfaceType, PlaneGridCoversItsRectangle) {
    SurfTypeHost h;
    HostPolygonId pol = h.Grid(SurfTypePlane(3, 4, 2, 3));
    void* result = nullptr;
    st_LWGPolMeshInfo const m = h.Render(pol, &result);
    ExpectSurfTypeMeshSound(m, 12);
    EXPECT_EQ(m.verticesPerPolygon, 4);
    EXPECT_EQ(result, m.controlWeights);
    EXPECT_NEAR(SurfTypeArea(m), 2.0 * 3.0, 1e-4);
    double nz = 0;
    for (int i = 0; i < m.pointCount; ++i) {
        SurfTypeV const p = SurfTypePos(m, i);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        EXPECT_GE(p.x, -1e-6);
        EXPECT_LE(p.x, 2 + 1e-6);
        EXPECT_GE(p.y, -1e-6);
        EXPECT_LE(p.y, 3 + 1e-6);
        SurfTypeV const n = SurfTypeNorm(m, i);
        EXPECT_NEAR(std::abs(n.z), 1.0, 1e-5);
        if (i == 0) nz = n.z;
        EXPECT_EQ(n.z > 0, nz > 0) << "one side";
    }
    // Open in both directions: four border outlines drawn, and the border of the quads runs
    // around the rectangle.
    SimWire const w = h.Wire(pol);
    int moves = 0;
    for (SimWire::Stroke const& s : w.strokes) moves += s.move ? 1 : 0;
    EXPECT_EQ(moves, 4);
    double border = 0;
    for (auto const& [a, b] : SurfTypeBorder(m))
        border += SurfTypeLen(SurfTypeSub(SurfTypePos(m, a), SurfTypePos(m, b)));
    EXPECT_NEAR(border, 2 * (2.0 + 3.0), 1e-4);
}

TEST(NurbSurfaceType, SurfaceClosedInUHasNoSlit) {
    SurfTypeHost h;
    HostPolygonId pol = h.Grid(SurfTypeTube(false));
    st_LWGPolMeshInfo const m = h.Render(pol);
    ExpectSurfTypeMeshSound(m, 16);
    // Every border edge lies on one of the two rims: around U the quads close up.
    auto const border = SurfTypeBorder(m);
    ASSERT_FALSE(border.empty());
    for (auto const& [a, b] : border) {
        double const za = SurfTypePos(m, a).z, zb = SurfTypePos(m, b).z;
        EXPECT_NEAR(za, zb, 1e-6);
        EXPECT_TRUE(std::abs(za) < 1e-6 || std::abs(za - 1) < 1e-6);
    }
    // Normals are radial, all to one side.
    int out = 0;
    for (int i = 0; i < m.pointCount; ++i) {
        SurfTypeV const p = SurfTypePos(m, i), n = SurfTypeNorm(m, i);
        double const r = std::hypot(p.x, p.y);
        double const radial = (n.x * p.x + n.y * p.y) / r;
        EXPECT_GT(std::abs(radial), 0.99);
        EXPECT_NEAR(n.z, 0.0, 1e-4);
        out += radial > 0 ? 1 : 0;
    }
    EXPECT_TRUE(out == 0 || out == m.pointCount);
    // Only the open direction's borders are outlines: the two rims.
    SimWire const w = h.Wire(pol);
    int moves = 0;
    for (SimWire::Stroke const& s : w.strokes) moves += s.move ? 1 : 0;
    EXPECT_EQ(moves, 2);

    // The same grid with a clamped U knot vector is open in U: it has borders across the rims.
    HostPolygonId open = h.Grid(SurfTypeTube(true));
    st_LWGPolMeshInfo const o = h.Render(open);
    ExpectSurfTypeMeshSound(o, 16);
    int across = 0;
    for (auto const& [a, b] : SurfTypeBorder(o))
        across += std::abs(SurfTypePos(o, a).z - SurfTypePos(o, b).z) > 1e-6 ? 1 : 0;
    EXPECT_GT(across, 0);
}

TEST(NurbSurfaceType, KnotOnlyChangeKeepsTheCachedMesh) {
    SurfTypeHost h;
    NurbsPolGrid g = SurfTypePlane(5, 5, 3, 3);
    g.pts[6][2] = 1.5; // a bump, so that the knots shape the surface
    HostPolygonId pol = h.Grid(g);
    st_NurbSurfaceInstance inst;
    st_LWPolygonTypeAccess* access = h.handlers.Access();
    NurbsFreeze<float> const* before = &inst.GetMesh(access, pol);
    std::vector<Vec3<float>> const pos(before->m_pos.m_buffer,
                                       before->m_pos.m_buffer + before->m_pos.Length());
    NurbsPolGrid reknotted = g;
    reknotted.knotsU = {0, 0, 0, 0, 0.2, 1, 1, 1, 1};
    h.Texts(pol, NurbsPolGridTexts(reknotted));
    EXPECT_FALSE(inst.CheckAndMarkForRefresh(access, pol));
    EXPECT_EQ(&inst.GetMesh(access, pol), before);
    // The new knots do shape another surface: a fresh instance tessellates it differently.
    st_NurbSurfaceInstance fresh;
    NurbsFreeze<float> const& other = fresh.GetMesh(access, pol);
    ASSERT_EQ(other.m_pos.Length(), int(pos.size()));
    double moved = 0;
    for (int i = 0; i < other.m_pos.Length(); ++i)
        moved = std::max(moved, double((other.m_pos[i] - pos[std::size_t(i)]).Length()));
    EXPECT_GT(moved, 1e-3);
    // A moved control point drops the mesh; the next request builds one that shows it.
    h.Move(pol, 6, {1, 1, -1.5});
    EXPECT_TRUE(inst.CheckAndMarkForRefresh(access, pol));
    NurbsFreeze<float> const& rebuilt = inst.GetMesh(access, pol);
    float low = 0;
    for (int i = 0; i < rebuilt.m_pos.Length(); ++i) low = std::min(low, rebuilt.m_pos[i].z);
    EXPECT_LT(low, -0.1f);
    EXPECT_FALSE(inst.CheckAndMarkForRefresh(access, pol));
}

TEST(NurbSurfaceType, WithoutCheckTagTheMeshIsRebuiltOnEveryRequest) {
    SurfTypeHost h;
    HostPolygonId pol = h.Grid(SurfTypePlane(3, 3, 2, 2), false);
    st_NurbSurfaceInstance inst;
    st_LWPolygonTypeAccess* access = h.handlers.Access();
    EXPECT_GT(inst.GetMesh(access, pol).m_idx.Length(), 0) << "read anyway";
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(inst.CheckAndMarkForRefresh(access, pol));
        EXPECT_EQ(inst.m_table.Find({pol})->m_mesh.m_obj, nullptr);
        EXPECT_GT(inst.GetMesh(access, pol).m_idx.Length(), 0);
    }
    // Through the host: a mesh on every request.
    EXPECT_GT(h.Render(pol).polygonCount, 0);
    EXPECT_GT(h.Render(pol).polygonCount, 0);
}

TEST(NurbSurfaceType, DeletedVertexMakesTheSurfaceShowNothing) {
    SurfTypeHost h;
    HostPolygonId grid = h.Grid(SurfTypePlane(3, 3, 2, 2));
    HostPolygonId flat = h.Flat({SurfTypeSquare(0, 0, 1, 1, false)});
    for (HostPolygonId pol : {grid, flat}) {
        ASSERT_GT(h.Render(pol).polygonCount, 0);
        ASSERT_FALSE(h.Wire(pol).strokes.empty());
        h.DropLastVertex(pol);
        void* result = &h;
        st_LWGPolMeshInfo const m = h.Render(pol, &result);
        EXPECT_EQ(m.polygonCount, 0);
        EXPECT_EQ(m.pointCount, 0);
        EXPECT_EQ(m.verticesPerPolygon, 0);
        EXPECT_EQ(m.positions, nullptr);
        EXPECT_EQ(m.controlWeights, nullptr);
        EXPECT_EQ(result, nullptr);
        EXPECT_TRUE(h.Wire(pol).strokes.empty());
    }
}

// ---- Malformed records ------------------------------------------------------------------------

struct SurfTypeBadCase {
    char const* name;
    int verts;
    std::string nurb, knots, weights;
    bool missingNurb = false;
    std::string check = "@"; // "@": the vertex count; "": no "CHCK"; else the text
};

std::string SurfTypeOnes(int n) {
    NurbsPolText t;
    for (int i = 0; i < n; ++i) t.D(1);
    return t.Str();
}

std::vector<SurfTypeBadCase> SurfTypeBadCases() {
    using T = NurbsPolText;
    std::vector<double> const k2{0, 0, 1, 1};
    std::vector<double> const k33{0, 0, 0, 1, 1, 1};
    std::string const line = T().I(1).Ds(k2).Str();
    // A square of four lines: "NURB" after the kind and loop count, "NKNT", "NWGT".
    std::string const sqN = T().I(1).I(1).I(4).I(2).I(2).I(2).I(2).Str();
    std::string const sqK = line + line + line + line;
    std::vector<SurfTypeBadCase> c;
    c.push_back({"CHCK disagrees", 8, sqN, sqK, SurfTypeOnes(8), false, T().I(9).Str()});
    c.push_back({"CHCK not a number", 8, sqN, sqK, SurfTypeOnes(8), false, "\x01"});
    c.push_back({"CHCK empty", 8, sqN, sqK, SurfTypeOnes(8), false, " "});
    c.push_back({"no NURB", 8, "", sqK, SurfTypeOnes(8), true});
    c.push_back({"kind unreadable", 8, "\x25", sqK, SurfTypeOnes(8)});
    c.push_back({"loop count cut", 8, T().I(1).Str(), sqK, SurfTypeOnes(8)});
    c.push_back(
        {"huge loop count", 8, T().I(1).I(0x7FFFFFFF).I(4).I(2).Str(), sqK, SurfTypeOnes(8)});
    c.push_back({"loop degree not below count", 8, T().I(1).I(1).I(4).I(2).I(2).I(2).I(2).Str(),
                 T().I(2).Ds({0, 0, 0, 1, 1}).Str() + line + line + line, SurfTypeOnes(8)});
    c.push_back(
        {"loop degree 3 with 3 points", 6, T().I(1).I(1).I(2).I(3).I(3).Str(),
         T().I(3).Ds({0, 0, 0, 0, 1, 1, 1}).Str() + T().I(3).Ds({0, 0, 0, 0, 1, 1, 1}).Str(),
         SurfTypeOnes(6)});
    c.push_back({"loop runs past the vertices", 6, sqN, sqK, SurfTypeOnes(8)});
    c.push_back(
        {"loop knots cut", 8, sqN, line + line + line + T().I(1).D(0).Str(), SurfTypeOnes(8)});
    c.push_back({"loop weights cut", 8, sqN, sqK, SurfTypeOnes(7)});
    c.push_back({"loop zero weight", 8, sqN, sqK, SurfTypeOnes(7) + T().D(0).Str()});
    c.push_back({"grid rows cut", 9, T().I(0).I(3).Str(), T().I(2).Ds(k33).Str(), SurfTypeOnes(9)});
    c.push_back({"grid larger than the vertices", 9, T().I(0).I(3).I(4).Str(),
                 T().I(2).Ds(k33).I(2).Ds({0, 0, 0, 0.5, 1, 1, 1}).Str(), SurfTypeOnes(12)});
    c.push_back({"grid huge", 9, T().I(0).I(0x10000).I(0x10000).Str(), T().I(2).Ds(k33).Str(),
                 SurfTypeOnes(9)});
    c.push_back({"grid negative count", 9, T().I(0).I(-3).I(-3).Str(), T().I(2).Ds(k33).Str(),
                 SurfTypeOnes(9)});
    c.push_back({"grid V knots cut", 9, T().I(0).I(3).I(3).Str(),
                 T().I(2).Ds(k33).I(2).Ds({0, 0, 0}).Str(), SurfTypeOnes(9)});
    c.push_back({"grid weights cut", 9, T().I(0).I(3).I(3).Str(),
                 T().I(2).Ds(k33).I(2).Ds(k33).Str(), SurfTypeOnes(8)});
    c.push_back({"grid falling knots", 9, T().I(0).I(3).I(3).Str(),
                 T().I(2).Ds({1, 1, 1, 0, 0, 0}).I(2).Ds(k33).Str(), SurfTypeOnes(9)});
    c.push_back({"grid knot repeated past the order", 9, T().I(0).I(3).I(3).Str(),
                 T().I(2).Ds({0, 0, 0, 0, 1, 1}).I(2).Ds(k33).Str(), SurfTypeOnes(9)});
    c.push_back({"grid NaN knot", 9, T().I(0).I(3).I(3).Str(),
                 T().I(2).Ds({0, 0, 0, NAN, 1, 1}).I(2).Ds(k33).Str(), SurfTypeOnes(9)});
    c.push_back({"grid knot beyond float", 9, T().I(0).I(3).I(3).Str(),
                 T().I(2).Ds({0, 0, 0, 1e300, 1e300, 1e300}).I(2).Ds(k33).Str(), SurfTypeOnes(9)});
    c.push_back({"grid negative weight", 9, T().I(0).I(3).I(3).Str(),
                 T().I(2).Ds(k33).I(2).Ds(k33).Str(),
                 SurfTypeOnes(4) + T().D(-1).Str() + SurfTypeOnes(4)});
    c.push_back({"empty texts", 4, "", "", ""});
    return c;
}

TEST(NurbSurfaceType, MalformedRecordsShowNothing) {
    for (SurfTypeBadCase const& c : SurfTypeBadCases()) {
        SCOPED_TRACE(c.name);
        SurfTypeHost h;
        std::vector<NurbsPolP3> verts;
        for (int i = 0; i < c.verts; ++i) verts.push_back({double(i % 3), double(i / 3), 0.25 * i});
        HostPolygonId pol = h.Polygon(VH_TYPE_WSUR, verts);
        h.Tag(pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN, c.missingNurb ? nullptr : c.nurb.c_str());
        h.Tag(pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN, c.knots.c_str());
        h.Tag(pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, c.weights.c_str());
        if (c.check == "@")
            h.Check(pol, c.verts);
        else if (!c.check.empty())
            h.Tag(pol, VH_TAG_CHCK, 0, c.check.c_str());
        for (int round = 0; round < 2; ++round) {
            void* result = &h;
            st_LWGPolMeshInfo const m = h.Render(pol, &result);
            EXPECT_EQ(m.polygonCount, 0);
            EXPECT_EQ(m.pointCount, 0);
            EXPECT_EQ(result, nullptr);
            EXPECT_TRUE(h.Wire(pol).strokes.empty());
        }
    }
}

} // namespace

// A surface shown before any tool or command has run is tessellated at the division of the
// saved options: the first mesh request loads them.
TEST(NurbSurfaceType, ASurfaceShownBeforeAnyToolUsesTheSavedDivision) {
    SysTempFolder home;
    SysEnvGuard env{"HOME", home.Path().c_str()};
    SysScriptedServices services;
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterOptionCells();
    options.m_obj = new OptLeg();
    g_opt.m_obj = new Opt();
    options.m_obj->SetNurbsDiv(4);
    ASSERT_TRUE(SaveOptions(options, g_opt));
    // The points of a grid surface's mesh with the block at div (0: as constructed) and the
    // tree loaded or not.
    auto points = [](int div, bool loaded) {
        options.ResetObj();
        g_opt.ResetObj();
        options.m_obj = new OptLeg();
        if (div > 0) options.m_obj->SetNurbsDiv(div);
        g_opt.m_obj = new Opt();
        if (loaded) g_opt.m_obj->MarkLoaded();
        SurfTypeHost h;
        HostPolygonId pol = h.Grid(SurfTypePlane(4, 4, 3, 3));
        return h.Render(pol).pointCount;
    };
    int const at4 = points(4, true);
    int const at16 = points(16, true);
    ASSERT_GT(at4, 0);
    ASSERT_NE(at4, at16);
    // A fresh start: the block at its default, the tree never loaded.
    EXPECT_EQ(points(0, false), at4);
    EXPECT_TRUE(g_opt.m_obj->IsLoaded());
    options.ResetObj();
    g_opt.ResetObj();
    Cell::FreeCellTable();
}

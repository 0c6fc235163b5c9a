// Feeds arbitrary shape-instance polygons ("SHP3") to the polygon type through the stand-in
// host: vertex counts and positions, any subset of the five tags with any text, and optionally
// a shape file of any content that the tags can name. Properties that hold for every input:
//  - drawing, tessellating and updating never fail;
//  - a render mesh is three unshared points per triangle, indexed 0, 1, 2, ... with finite
//    positions and normals of length 1 or 0; the wire alternates moves and lines;
//  - asking again without a change hands out the same buffered mesh, and an update of kind 1
//    after it keeps that polygon drawable the same way.
//
// Input: byte 0: bits 0-2 the vertex count minus 3, bit 3 a shape file follows, bits 4-7 which
// of "SDIR", "PART", "SLIB", "SCOR" are set; byte 1: bit 0 "SCOT" set. Then one signed byte per
// coordinate (a quarter unit each), then the five tag texts, each ended by a NUL, then the shape
// file text. The library always holds "boxes/cube.s3d" in every solid type folder, a cube with
// fixed intervals, a pattern range and two pivots; a given shape file is "fz/custom.s3d" there.
// The seeds in fuzz/corpus_shp3 are written by hand.

#include "host/ShapePolygonType.h"

#include "host/LwGlobal.h"
#include "library/OldLibFile.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

#include "../tests/support/S3dFixture.h"
#include "FuzzCheck.h"

#include "SimGlobals.h"
#include "SimMesh.h"
#include "SimPolygonHandlers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

S3dFixtureLibrary& Shp3FuzzLibrary() {
    static S3dFixtureLibrary lib("fuzz");
    static bool const made = [] {
        S3dFixtureShape s = S3dFixtureCube();
        s.pattern = {0.2, 0.8};
        s.intervals[0] = {{0.0, 0.1}, {0.9, 1.0}};
        s.pivots = {{0.0, 0.5, 0.0}, {1.0, 0.5, 0.0}};
        S3dFixtureAddBox(s, {0.3, 0.2, 0.2}, {0.7, 0.8, 0.8});
        std::string const text = S3dFixtureText(s);
        for (int t = e_LibType3D; t <= e_LibTypeFurniture; ++t)
            lib.Write(std::string(LibTypeFolder(e_LibType(t)) + 1) + "/boxes/cube.s3d", text);
        return true;
    }();
    (void)made;
    return lib;
}

struct Shp3FuzzInput {
    std::uint8_t const* data;
    std::size_t size;
    std::size_t at = 0;

    int Byte() { return at < size ? data[at++] : 0; }
    std::string Text() {
        std::string s;
        while (at < size && data[at] != 0) s.push_back(char(data[at++]));
        if (at < size) ++at;
        return s;
    }
    std::string Rest() {
        std::string s(reinterpret_cast<char const*>(data + at), size - at);
        at = size;
        return s;
    }
};

void Shp3FuzzCheckMesh(st_LWGPolMeshInfo const& m) {
    Require(m.pointCount == 3 * m.polygonCount);
    // A placed shape whose polygons all collapsed still has a mesh (its wire), with no
    // triangles.
    if (m.polygonCount == 0) return;
    Require(m.verticesPerPolygon == 3 && m.positions && m.indices && m.normals);
    for (int i = 0; i < m.pointCount; ++i) {
        Require(m.indices[i] == i);
        double len = 0;
        for (int c = 0; c < 3; ++c) {
            Require(std::isfinite(m.positions[3 * i + c]));
            len += double(m.normals[3 * i + c]) * m.normals[3 * i + c];
        }
        Require(len < 1e-12 || std::fabs(len - 1.0) < 1e-3);
    }
}

void Shp3FuzzCheckWire(SimWire const& w) {
    Require(w.strokes.size() % 2 == 0);
    for (std::size_t s = 0; s < w.strokes.size(); ++s) {
        Require(w.strokes[s].move == (s % 2 == 0));
        for (float v : w.strokes[s].position) Require(std::isfinite(v));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 2) return 0;
    S3dFixtureLibrary& lib = Shp3FuzzLibrary();
    Shp3FuzzInput in{data, size};
    int const flags = in.Byte();
    int const more = in.Byte();
    int const vertices = 3 + (flags & 7);
    std::vector<double> coords;
    for (int k = 0; k < 3 * vertices; ++k) coords.push_back(double(std::int8_t(in.Byte())) / 4.0);
    HostId const ids[5] = {VH_TAG_SDIR, VH_TAG_PART, VH_TAG_SLIB, VH_TAG_SCOR, VH_TAG_SCOT};
    bool const present[5] = {(flags & 0x10) != 0, (flags & 0x20) != 0, (flags & 0x40) != 0,
                             (flags & 0x80) != 0, (more & 1) != 0};
    std::string texts[5];
    for (auto& t : texts) t = in.Text();
    if (flags & 8) {
        std::string const file = in.Rest();
        for (int t = e_LibType3D; t <= e_LibTypeFurniture; ++t)
            lib.Write(std::string(LibTypeFolder(e_LibType(t)) + 1) + "/fz/custom.s3d", file);
    }

    if (!options.m_obj) options.m_obj = new OptLeg;
    if (!g_opt.m_obj) g_opt.m_obj = new Opt;
    g_opt.m_obj->Global().SetPresetPath(lib.Root().c_str());

    SimMesh mesh;
    SimGlobals globals(mesh);
    globals.Install();
    {
        SimPolygonHandlers handlers(mesh);
        Require(handlers.Activate(Activate_w_InstanceType, &SimGlobals::Access) == 0);
        std::vector<HostPointId> pts;
        for (int v = 0; v < vertices; ++v) pts.push_back(mesh.NewPoint(0, 0, &coords[3 * v]));
        HostPolygonId pol = mesh.NewPolygon(0, 0, VH_TYPE_SHP3, pts, nullptr);
        for (int t = 0; t < 5; ++t)
            if (present[t]) mesh.FindPolygon(pol)->tags.emplace_back(ids[t], texts[t]);

        Require(handlers.MeshValid(pol) == 1);
        Shp3FuzzCheckWire(handlers.DrawWire(pol));
        st_LWGPolMeshInfo const a = handlers.RenderMesh(pol);
        Shp3FuzzCheckMesh(a);
        st_LWGPolMeshInfo const b = handlers.RenderMesh(pol);
        Require(b.positions == a.positions && b.polygonCount == a.polygonCount);
        handlers.Update(VH_CHANGED_MESH);
        st_LWGPolMeshInfo const c = handlers.RenderMesh(pol);
        Require(c.polygonCount == a.polygonCount);
        handlers.Update(VH_CHANGED_MESH);
        handlers.Update(VH_CHANGED_MESH);
    }
    lwGlobalFunc = nullptr;
    return 0;
}

#pragma once

// What the ArchViz library, instance manager and instance command tests share: a furniture
// library in a temporary root made the options' preset path, shape instances written into the
// host as a tool writes them, and the instances read back. Include after ServerHostKit.h.

#include "LibShapeKit.h"

#include "S3dFixture.h"

#include "host/LwElements.h"
#include "mesh/polys/ShpInst.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// A box shape of real size dim (its polygons fill the unit cube), with pivots given.
inline std::string LibInstBox(std::array<double, 3> dim, int pivots = 0) {
    S3dFixtureShape s = S3dFixtureCube();
    s.dim = dim;
    for (int k = 0; k < pivots; ++k) s.pivots.push_back({0.5, 0.5, double(k)});
    return S3dFixtureText(s);
}

// One instance as written: library type, folder, file, frame axes, origin and size.
struct LibInst {
    int type = 9;
    std::string folder = "F";
    std::string file;
    SrvVec origin{0, 0, 0};
    SrvVec i{1, 0, 0}, j{0, 0, 1}, k{0, 1, 0};
    SrvVec size{1, 1, 1};
    int pivots = 0;
};

inline Vec3<double> LibInstV(SrvVec const& v) {
    return Vec3<double>(v[0], v[1], v[2]);
}
inline SrvVec LibInstS(Vec3<double> const& v) {
    return {v.x, v.y, v.z};
}

// Writes the instances into the current object's first layer, selected (H: a host kit with
// Mesh and SelectAll).
template <class H>
void LibInstWrite(H& h, std::vector<LibInst> const& insts) {
    {
        SimEdit edit(h.Mesh());
        LwElements w;
        w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        w.BuildBegin();
        for (LibInst const& in : insts) {
            CSys<double> cs(LibInstV(in.i), LibInstV(in.j), LibInstV(in.k), LibInstV(in.origin));
            VectorArray<Vec3<double>, double> piv;
            for (int p = 0; p < in.pivots; ++p) piv.Add(LibInstV(in.origin), 4);
            ShpInst s(cs, LibInstV(in.size), in.pivots > 0 ? &piv : nullptr, nullptr,
                      e_LibType(in.type), in.folder.c_str(), in.file.c_str());
            w.WriteShpInst(s);
        }
        w.BuildEnd();
        edit.Commit();
    }
    h.SelectAll();
}

// The instances of the current object's first layer, as the module reads them.
template <class H>
std::vector<LibInst> LibInstRead(H& h) {
    SimEdit edit(h.Mesh());
    LwElements r;
    r.AddLwMesh(0, VH_TYPE_SHP3, VH_LAYERS_PRIMARY, edit.Op());
    GObj g(r);
    g.AllocObjectTopo(true);
    std::vector<LibInst> out;
    for (int n = 0; n < g.m_polys.m_shpInsts.Length(); ++n) {
        ShpInst const* s = g.m_polys.m_shpInsts[n];
        if (s == nullptr) continue;
        LibInst in;
        in.type = int(s->libType);
        in.folder = s->dir.Str();
        in.file = s->part.Str();
        in.origin = LibInstS(s->cs.origin);
        in.i = LibInstS(s->cs.i);
        in.j = LibInstS(s->cs.j);
        in.k = LibInstS(s->cs.k);
        in.size = LibInstS(s->size);
        in.pivots = s->pivots.Length();
        out.push_back(in);
    }
    return out;
}

inline void LibInstExpectNear(SrvVec const& a, SrvVec const& b, double tol = 1e-9) {
    EXPECT_LT(SrvDist(a, b), tol) << a[0] << " " << a[1] << " " << a[2] << " vs " << b[0] << " "
                                  << b[1] << " " << b[2];
}

// The ArchViz library type stored before a tool starts (0 "Window" .. 6 "Furniture").
inline void LibInstArchType(int type) {
    options.m_obj->SetInt32(976, type);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

inline bool LibInstReported(ServerHost const& h, std::string const& text) {
    for (std::string const& r : h.host.Reports())
        if (r.find(text) != std::string::npos) return true;
    return false;
}

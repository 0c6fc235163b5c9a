#pragma once

// What the conversion servers' end-to-end tests share: curves written into the stand-in host's
// mesh as a drawing tool writes them (polylines, circles, NURBS curves through points), the
// geometry of the host polygons measured by their corners alone (Newell's area vector, so that a
// polygon with bridged holes measures its outline less its holes), and the surfaces the module
// wrote read back and frozen finely, so that their areas can be compared with the figures the
// curves enclose. Include after ServerHostKit.h.

#include "ServerHostKit.h"

#include "SimEdit.h"
#include "SimTool.h"

#include "base/Vec3.h"
#include "host/LwElements.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// Writes the curves the filler adds to a set through the module's own host mesh writer, as a
// tool would, unselected.
inline void ConvWriteCurs(ServerHost& h, std::function<void(Curs&)> const& fill) {
    SimEdit edit(h.Mesh());
    LwElements w;
    w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    w.BuildBegin();
    Curs curs;
    fill(curs);
    w.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
    w.BuildEnd();
    edit.Commit();
}

// Writes the surfaces (and polygons) the filler adds to a set likewise.
inline void ConvWritePolys(ServerHost& h, std::function<void(Polys&)> const& fill) {
    SimEdit edit(h.Mesh());
    LwElements w;
    w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    w.BuildBegin();
    Polys ps(w);
    fill(ps);
    w.WritePolys(ps.m_pols, ps.m_maps, nullptr);
    w.WriteSurfaces(ps.m_surfs, ps.m_pnts);
    w.BuildEnd();
    edit.Commit();
}

// A closed polyline through the corners, in the order given.
inline void ConvPolyLine(Curs& curs, std::vector<SrvVec> const& corners, bool closed = true) {
    VectorArray<Vec3<double>, double> pts;
    for (SrvVec const& c : corners) pts.Add(Vec3<double>(c[0], c[1], c[2]), 8);
    curs.AddPolyLine(pts, closed, -1, 1);
}

// The square [x0, x0 + s] x [z0, z0 + s] of the ground plane (y = 0), anticlockwise seen from
// above.
inline std::vector<SrvVec> ConvSquare(double x0, double z0, double s) {
    return {{x0, 0, z0}, {x0, 0, z0 + s}, {x0 + s, 0, z0 + s}, {x0 + s, 0, z0}};
}

// The circle of radius r about (cx, 0, cz) in the ground plane (rational quadratic pieces: the
// exact circle).
inline void ConvCircle(Curs& curs, double cx, double cz, double r) {
    int const first = curs.m_pnts.Length();
    curs.AddCircle(r, -1, 1);
    for (int i = first; i < curs.m_pnts.Length(); ++i) {
        Vec3<double>& p = curs.m_pnts.m_pnts[i].m_pos;
        p = Vec3<double>(cx + p.x, 0.0, cz + p.y);
    }
    curs.RefreshP();
}

// The area vector of a closed corner chain: its length the area enclosed, its direction the
// facing.
inline SrvVec ConvAreaVector(std::vector<SrvVec> const& c) {
    SrvVec const n = SrvNewell(c);
    return {n[0] / 2, n[1] / 2, n[2] / 2};
}

inline double ConvArea(std::vector<SrvVec> const& c) {
    SrvVec const n = ConvAreaVector(c);
    return std::hypot(n[0], n[1], n[2]);
}

// The summed area of polygons.
inline double ConvAreaSum(std::vector<SrvPolygon> const& pols) {
    double a = 0;
    for (SrvPolygon const& p : pols) a += ConvArea(p.corners);
    return a;
}

// Whether every corner of a polygon turns the same way about its facing (no reflex corner).
inline bool ConvConvex(std::vector<SrvVec> const& c) {
    return SrvConvex(c, ConvAreaVector(c));
}

// The surfaces of the current object's first layer read back through the module's reader and
// frozen into polygons at the divisions per span: each surface's area (the triangles' sum) and
// the mean facing of its pieces.
struct ConvSurface {
    double area = 0;
    SrvVec facing{0, 0, 0};
    int holes = 0; // inner loops of a flat trimmed face
};
inline std::vector<ConvSurface> ConvReadSurfaces(ServerHost& h, int divisions) {
    SimEdit edit(h.Mesh());
    LwElements r;
    r.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    Polys ps(r, false, true, false);
    // The freeze walks the surfaces' edges through the topology.
    for (int s = 0; s < ps.m_surfs.Length(); ++s)
        if (Surf* surf = ps.m_surfs[s]) surf->ReAllocEdgSeg();
    ps.ResetTopo();
    ps.m_surfTopo.m_surfs = &ps.m_surfs;
    ps.m_surfTopo.m_pnts = &ps.m_pnts;
    ps.m_surfTopo.AllocPntSurfI();
    ps.m_surfTopo.AllocEdges();
    std::vector<ConvSurface> out;
    for (int s = 0; s < ps.m_surfs.Length(); ++s) {
        Surf const* surf = ps.m_surfs[s];
        if (surf == nullptr) continue;
        Container<Pol> pieces;
        Container<DynamicArray<int>> edges;
        surf->Freeze(pieces, ps.m_pnts, edges, ps.m_surfTopo, divisions);
        ConvSurface c;
        c.holes = surf->IhCount() - 1;
        for (int i = 0; i < pieces.Length(); ++i) {
            Pol const* p = pieces[i];
            if (p == nullptr) continue;
            std::vector<SrvVec> corners;
            for (int k = 0; k < p->m_polPnt.Length(); ++k) {
                Vec3<double> const& v = ps.m_pnts.m_pnts[p->m_polPnt[k]].m_pos;
                corners.push_back({v.x, v.y, v.z});
            }
            SrvVec const n = ConvAreaVector(corners);
            c.area += ConvArea(corners);
            for (int k = 0; k < 3; ++k) c.facing[std::size_t(k)] += n[std::size_t(k)];
        }
        out.push_back(c);
    }
    return out;
}

// The legacy option block's int at the offset set to value and saved, as a panel change would,
// so that the next activation reads it.
inline void ConvLegInt(std::size_t offset, int value) {
    ASSERT_NE(options.m_obj, nullptr);
    options.m_obj->SetInt32(offset, value);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}
// The options tree's integer tag set likewise.
inline void ConvOptInt(int tag, int value) {
    if (int* v = ServerTagInt(ServerOptTag(tag))) *v = value;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

#pragma once

// Checks shared by the primitive tests: the solid check over a polygon set or over what a sink
// holds, face areas, the UV value at a polygon corner, and a host box to combine with.

#include "tests/objbase/SolidCheck.h"
#include "MemElements.h"

#include "base/Container.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

// The area of all faces of a check (each face planar).
inline double PrimArea(SolidCheck const& s) {
    double a = 0;
    for (auto const& f : s.faces) a += SolidCheck::VectorArea(f).Length();
    return a;
}

// The z range of a polygon set's points used by its polygons.
inline void PrimZRange(Polys const& ps, double& lo, double& hi) {
    lo = 1e300;
    hi = -1e300;
    for (int i = 0; i < ps.m_pols.Length(); ++i)
        if (Pol const* p = ps.m_pols[i])
            for (int k = 0; k < p->m_polPnt.Length(); ++k) {
                double const z = ps.m_pnts.m_pnts[p->m_polPnt[k]].m_pos.z;
                lo = std::fmin(lo, z);
                hi = std::fmax(hi, z);
            }
}

// The live faces of the sink as one polygon set (positions copied).
inline void PrimReadBack(MemElements const& mem, Polys& out) {
    for (auto const& p : mem.pols) {
        if (!p.alive || p.kind != MemElements::e_Face) continue;
        DynamicArray<int> idx;
        for (int v : p.verts) idx.Add(out.m_pnts.AddPoint(mem.verts[v].pos, 8), 8);
        out.AddPol(idx, 8);
    }
}

// What an object writes through its Write inside one build of sink, read back as one polygon set.
inline void PrimWriteBack(GObj& o, MemElements& sink, Polys& back) {
    Wrap node;
    sink.BuildBegin(node);
    o.Write();
    sink.BuildEnd();
    PrimReadBack(sink, back);
}

// A host box from lo to hi, its right-hand normals pointing out.
inline void PrimHostBox(MemElements& mem, Vec3<double> const& lo, Vec3<double> const& hi) {
    static int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                    {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    int v[8];
    for (int c = 0; c < 8; ++c)
        v[c] = mem.AddVertex(Vec3<double>((c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1],
                                          (c & 4) ? hi[2] : lo[2]));
    for (auto const& f : faces)
        mem.AddPolygon(MemElements::e_Face, {v[f[0]], v[f[1]], v[f[2]], v[f[3]]});
}

// The UV of corner k of polygon pol in map m; false when it has none.
inline bool PrimUV(Polys const& ps, int m, int pol, int k, Vec2<double>& out) {
    if (m >= ps.m_maps.Length()) return false;
    auto const* uvPol = ps.m_maps[m]->UVPol(pol);
    if (uvPol == nullptr || k >= uvPol->Length() || (*uvPol)[k] < 0) return false;
    out = ps.m_maps[m]->m_uv[(*uvPol)[k]];
    return true;
}

// The UV at stored point pnt in polygon pol of map 0 (the polygon must hold it).
inline bool PrimUVAt(Polys const& ps, int pol, int pnt, Vec2<double>& out) {
    Pol const* p = ps.m_pols[pol];
    for (int k = 0; k < p->m_polPnt.Length(); ++k)
        if (p->m_polPnt[k] == pnt) return PrimUV(ps, 0, pol, k, out);
    return false;
}

// The boundary edges of the surface polygons (collapsed ones left out), compared by the
// positions of their control points: every edge is met by exactly one other run the other way.
// A flat trimmed face runs its outline anticlockwise about its normal, a NURBS grid (normal
// Sv x Su) clockwise: the grids' runs are reversed so that both turn the same way.
inline bool PrimSurfEdgesClosed(Polys const& ps) {
    std::map<std::vector<SolidCheck::PntKey>, int> runs;
    for (int s = 0; s < ps.m_surfs.Length(); ++s) {
        if (ps.m_surfs[s] == nullptr) continue;
        Container<BaseSegment<double>> edges;
        ps.m_surfs[s]->ExportEdges(edges, false);
        for (int e = 0; e < edges.Length(); ++e) {
            std::vector<SolidCheck::PntKey> key;
            for (int k = 0; k < edges[e]->Count(); ++k)
                key.push_back(SolidCheck::Key(ps.m_pnts.m_pnts[edges[e]->Pnt(k)].m_pos));
            if (dynamic_cast<NSurf const*>(ps.m_surfs[s]) != nullptr)
                std::reverse(key.begin(), key.end());
            ++runs[key];
        }
    }
    for (auto const& [key, count] : runs) {
        std::vector<SolidCheck::PntKey> back(key.rbegin(), key.rend());
        auto it = runs.find(back);
        if (count != 1 || it == runs.end() || it->second != 1) return false;
    }
    return !runs.empty();
}

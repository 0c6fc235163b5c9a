#pragma once

// The rounding pipeline for the rounded-edge tests, step by step as the round driver runs it:
// the smart mesh around picked edges with their radii, the setbacks of the picked edges, an
// offset polygon per smart polygon (flat or NURBS), the shared-edge cuts, the chunks of every
// shared edge moved into an output set, the division of every polygon, then the rounded edges.
// Also a box of flat faces and measures on the results.

#include "OPolKit.h"
#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Remap.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/NSurf.h"
#include "mesh/smesh/OFlat.h"
#include "mesh/smesh/ONurb.h"
#include "mesh/smesh/RoundEdg.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace redgkit {

using opolkit::Faces;
using opolkit::V3;
using BSeg = BaseSegment<double>;
using Patch = NurbsSurface<double>;

// A box [0, sx] x [0, sy] x [0, sz] of six flat faces, anticlockwise seen from outside. Point
// (x, y, z), each 0 or 1, is x + 2y + 4z.
struct Box : Faces {
    enum { Bottom, Top, Front, Back, Left, Right };
    explicit Box(double sx = 1.0, double sy = 1.0, double sz = 1.0) {
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) Pnt(V3(x * sx, y * sy, z * sz));
        Face({0, 2, 3, 1}); // bottom, z = 0
        Face({4, 5, 7, 6}); // top
        Face({0, 1, 5, 4}); // front, y = 0
        Face({2, 6, 7, 3}); // back
        Face({0, 4, 6, 2}); // left, x = 0
        Face({1, 3, 7, 5}); // right
        Topo();
    }
    static int P(int x, int y, int z) { return x + 2 * y + 4 * z; }
};

using opolkit::PickEdge;

// One rounding run over a source set.
struct RoundRun {
    Faces& src;
    Faces out;
    opolkit::Mesh mesh;
    std::unique_ptr<Remap<double>> remap;
    int mode;
    double tol = 1e-6;

    RoundRun(Faces& s, std::vector<ESurPick<double>> const& picks, double radius, int m)
        : src(s), mesh(s.polys, picks, radius), mode(m) {}

    SMesh& M() { return mesh.mesh; }

    // Everything before the rounded edges.
    void Prepare() {
        ec_RoundMode const rm(mode);
        for (int e = 0; e < M().sedgs.Length(); ++e)
            if (M().sedgs[e]->selected) M().sedgs[e]->InitializeOffsetParams(rm, tol);
        for (int k = 0; k < M().spols.Length(); ++k) {
            SPol& pol = *M().spols[k];
            if (pol.surf->IsFSurf())
                pol.opol.m_obj = new OFlat(pol, false, tol);
            else
                pol.opol.m_obj = new ONurb(pol, tol);
        }
        for (int k = 0; k < M().spols.Length(); ++k) M().spols[k]->opol.m_obj->CutSharedEdges(tol);
        remap = std::make_unique<Remap<double>>(out.polys.m_pnts, src.polys.m_pnts, e_RemapCopyAll);
        for (int e = 0; e < M().sedgs.Length(); ++e)
            if (ShaEdgLeg* leg = M().sedgs[e]->shaEdgLeg.m_obj)
                leg->SplitToChunkAndRemapPnts(*remap, tol);
        for (int k = 0; k < M().spols.Length(); ++k) M().spols[k]->opol.m_obj->Divide(*remap, tol);
    }
    // The rounded edges of every selected edge with a record and a radius.
    void Round() {
        ec_RoundMode const rm(mode);
        int const srcCount = src.polys.m_pnts.Length();
        for (int e = 0; e < M().sedgs.Length(); ++e) {
            SEdg& ed = *M().sedgs[e];
            if (ed.selected && ed.shaEdgLeg.m_obj != nullptr && ed.hnd.m_obj != nullptr &&
                ed.hnd.m_obj->value > 1e-10)
                ed.roundEdg.m_obj = new RoundEdg(ed, out.polys.m_pnts, rm, tol, srcCount);
        }
        for (int k = 0; k < M().spols.Length(); ++k)
            if (auto* f = dynamic_cast<OFlat*>(M().spols[k]->opol.m_obj)) f->sideCurs.Reset();
    }
    void All() {
        Prepare();
        Round();
    }
    SEdg* Edge(int a, int b) { return mesh.EdgeOf(a, b); }
    RoundEdg* Rounded(int a, int b) {
        SEdg* e = Edge(a, b);
        return e != nullptr ? e->roundEdg.m_obj : nullptr;
    }
    // The offset polygon of source surface s.
    OPol* OPolOf(int s) {
        for (int k = 0; k < M().spols.Length(); ++k)
            if (M().spols[k]->surf == src.polys.m_surfs[s]) return M().spols[k]->opol.m_obj;
        return nullptr;
    }
    V3 Out(int i) const { return out.polys.m_pnts.m_pnts[i].m_pos; }
};

inline V3 REdgAt(BSeg const& s, double r) {
    V3 p;
    s.CalcPnt(p, s.StartT() + r * (s.EndT() - s.StartT()));
    return p;
}
inline V3 FirstPos(BSeg const& s) {
    return s.PC(0).CalcCp();
}
inline V3 LastPos(BSeg const& s) {
    return s.PC(s.Count() - 1).CalcCp();
}

// The largest deviation of the surface, sampled on an n x n grid of its valid ranges, from the
// cylinder of the given radius around the line through a along d (unit).
inline double CylinderDev(Patch const& p, V3 const& a, V3 const& d, double radius, int n = 12) {
    double const u0 = p.m_knot_u[p.DegU()];
    double const u1 = p.m_knot_u[p.m_knot_u.Length() - 1 - p.DegU()];
    double const v0 = p.m_knot_v[p.DegV()];
    double const v1 = p.m_knot_v[p.m_knot_v.Length() - 1 - p.DegV()];
    double worst = 0.0;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            V3 q;
            p.CalcPnt(q, u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n);
            V3 const w = q - a;
            double const dist = (w - d * w.Dot(d)).Length();
            worst = std::max(worst, std::fabs(dist - radius));
        }
    return worst;
}

// The stored point indices along edge e of a patch (in the edge's direction).
inline std::vector<int> EdgePnts(Patch const& p, e_AcwEdg4 e) {
    std::vector<int> out;
    int const n = (e % 2 == 0) ? p.m_cp_grid.CountU() : p.m_cp_grid.CountV();
    for (int i = 0; i < n; ++i) out.push_back(p.m_cp_grid.EdgUVPnt(e, i, 0)->m_pnt);
    return out;
}

inline std::vector<int> SegPnts(BSeg const& s) {
    std::vector<int> out;
    for (int i = 0; i < s.Count(); ++i) out.push_back(s.Pnt(i));
    return out;
}

} // namespace redgkit

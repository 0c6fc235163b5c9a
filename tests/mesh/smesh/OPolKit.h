#pragma once

// Small smart meshes for the offset-polygon tests: flat faces and grid surface patches over
// one point store, the smart mesh around picked edges, and an offset polygon that does nothing
// in its four stages (only its constructor and the cut propagation are under test).

#include "../polys/NSurfKitLite.h"
#include "MemElements.h"
#include "base/ContainerAlgo.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Polys.h"
#include "mesh/smesh/OPol.h"
#include "mesh/smesh/SMesh.h"
#include "mesh/smesh/ShaEdgLeg.h"
#include "mesh/smesh/SrcObj.h"
#include "mesh/smesh/UniCut.h"

#include <vector>

namespace opolkit {

using V3 = Vec3<double>;

// An offset polygon whose stages do nothing.
class TestOPol : public OPol {
public:
    using OPol::OPol;
    void CutSharedEdges(double) override {}
    void Divide(Remap<double>&, double) override {}
    bool RoundCorner(Remap<double>&, Container<NurbsCurve<double>>&, int,
                     BaseSegment<double> const&) override {
        return false;
    }
    void DrawExclude(Polys&) override {}
};

// A polygon set of faces over one store, with its topology once Topo() ran.
struct Faces {
    MemElements elems;
    Polys polys{elems};

    int Pnt(V3 p) { return polys.m_pnts.AddPoint(p, 64); }
    void Face(std::vector<int> const& loop) {
        DynamicArray<int> a;
        for (int i : loop) a.Add(i, 8);
        auto* f = new FSurf(polys.m_pnts);
        f->AllocPolygon(a);
        f->RefreshBoxRecur();
        Add(f);
    }
    // A bilinear grid patch from rows of stored points (rows along u, each along v).
    void Patch(std::vector<std::vector<int>> const& rows) {
        Add(nsk::MakeNSurfRows(polys.m_pnts, rows));
    }
    void Add(Surf* s) {
        polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                               polys.m_surfs.m_capacity, s, 16);
    }
    void Topo() {
        polys.m_surfTopo.AllocPntSurfI();
        polys.m_surfTopo.AllocEdges();
    }
};

// An n x m grid of unit flat quads in the XY plane: point (x, y) is y * (n + 1) + x, quad
// (x, y) is surface y * n + x, edges 0 bottom, 1 right, 2 top, 3 left.
struct Grid : Faces {
    int n;
    int m;
    Grid(int nx, int ny) : n(nx), m(ny) {
        for (int y = 0; y <= m; ++y)
            for (int x = 0; x <= n; ++x) Pnt(V3(x, y, 0));
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < n; ++x) Face({P(x, y), P(x + 1, y), P(x + 1, y + 1), P(x, y + 1)});
        Topo();
    }
    int P(int x, int y) const { return y * (n + 1) + x; }
};

inline ESurPick<double> Edge(int surf, int e) {
    return ESurPick<double>(surf, 0, e, -1, 0.5);
}

// The pick of the edge of surface surf (loop 0) that joins stored points a and b, either way
// round; edge -1 when there is none.
inline ESurPick<double> PickEdge(Polys const& polys, int surf, int a, int b) {
    Surf const& s = *polys.m_surfs[surf];
    for (int e = 0; e < s.EdgCount(0); ++e) {
        BaseSegment<double> const* g = s[0][e];
        if (g == nullptr) continue;
        int const p = g->Pnt(0);
        int const q = g->Pnt(g->Count() - 1);
        if ((p == a && q == b) || (p == b && q == a)) return Edge(surf, e);
    }
    return Edge(surf, -1);
}

// The smart mesh around picks; opols() gives every polygon its (do-nothing) offset polygon.
struct Mesh {
    SMesh mesh;
    Container<HndParam> params;
    DynamicArray<int> replaced;

    Mesh(Polys& polys, std::vector<ESurPick<double>> const& picks, double value = 0.25) {
        mesh.polys = &polys;
        for (auto const& p : picks)
            params.m_items = MoveItemToCont(params.m_items, params.m_count, params.m_capacity,
                                            new HndParam(p.Clone(), value), 4);
        mesh.AllocFromEdges(replaced, params);
    }
    void MakeOPols() {
        for (int k = 0; k < mesh.spols.Length(); ++k)
            if (mesh.spols[k]->opol.m_obj == nullptr)
                mesh.spols[k]->opol.m_obj = new TestOPol(*mesh.spols[k]);
    }
    // The edge between stored points a and b, either way round.
    SEdg* EdgeOf(int a, int b) {
        for (int e = 0; e < mesh.sedgs.Length(); ++e) {
            BaseSegment<double> const* s = mesh.sedgs[e]->seg.m_obj;
            int const p = s->Pnt(0);
            int const q = s->Pnt(s->Count() - 1);
            if ((p == a && q == b) || (p == b && q == a)) return mesh.sedgs[e];
        }
        return nullptr;
    }
    // The point of polygon pol whose segment runs from stored point a to b.
    static SPnt* PntOf(SPol& pol, int a, int b) {
        for (int k = 0; k < pol.pnts.Length(); ++k)
            for (int i = 0; i < pol.pnts[k]->Length(); ++i) {
                SPnt* p = (*pol.pnts[k])[i];
                BaseSegment<double> const* s = p->Seg();
                if (s != nullptr && s->Pnt(0) == a && s->Pnt(s->Count() - 1) == b) return p;
            }
        return nullptr;
    }
    // The point, in any polygon, whose segment runs from a to b.
    SPnt* PntOf(int a, int b) {
        for (int k = 0; k < mesh.spols.Length(); ++k)
            if (SPnt* p = PntOf(*mesh.spols[k], a, b)) return p;
        return nullptr;
    }
};

// Position of t along p's segment.
inline V3 At(SPnt const* p, double t) {
    V3 out;
    p->Seg()->CalcPnt(out, t);
    return out;
}
// Parameter at fraction r of p's segment.
inline double TAt(SPnt const* p, double r) {
    BaseSegment<double> const* s = p->Seg();
    return s->StartT() + r * (s->EndT() - s->StartT());
}
// Position of a leg's cut.
inline V3 CutPos(ShaEdgLeg const& leg, UniCut<double> const& c) {
    BaseSegment<double> const& s = *leg.seg.m_obj;
    V3 out;
    s.CalcPnt(out, s.StartT() + c.t * (s.EndT() - s.StartT()));
    return out;
}

} // namespace opolkit

// The grid surface polygon's operations that take the surface topology of the polygon set.
// Kept apart from NSurf.cpp: they see the topology's records, the grid work does not.

#include "base/BRay.h"
#include "base/Container.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/SurfTopo.h"

namespace {

// The surface topology of a polygon set seen through the questions of freezing and extruding.
// The surfaces sharing an edge come from the topology's per-point incidence, which its owner
// keeps current (without it no edge is shared and every edge is open).
class SurfTopoQuery : public NSurfTopoQuery {
public:
    explicit SurfTopoQuery(SurfTopo<double, Surf, BaseSegment<double>> const& topo)
        : m_topo(topo) {}

    int EdgCount() const override { return m_topo.m_edges.Length(); }
    IdxItem<e_FwdRev> FindEdg(BaseSegment<double> const& seg) const override {
        return m_topo.FindEdg(seg);
    }
    void EdgSurfs(DynamicArray<int>& out, BaseSegment<double> const& seg) const override {
        DynamicArray<SIEO> on;
        m_topo.EdgPntIncidNurbs(on, seg);
        for (int k = 0; k < on.Length(); ++k) out.Add(on[k].m_surf, 4);
    }
    bool IsOpenEdg(BaseSegment<double> const& seg) const override { return m_topo.IsOpenEdg(seg); }

private:
    SurfTopo<double, Surf, BaseSegment<double>> const& m_topo;
};

} // namespace

void NSurf::MergeEdg(BaseSegment<double> const& seg, SIEO const& at) {
    MergeEdgI(seg, at.m_ih, at.m_edg);
}

void NSurf::Freeze(Container<Pol>& out, ::Points<double>& store,
                   Container<DynamicArray<int>>& edgPnts,
                   SurfTopo<double, Surf, BaseSegment<double>> const& topo, int n) const {
    SurfTopoQuery const q(topo);
    FreezeQ(out, store, edgPnts, &q, n);
}

bool NSurf::SubDivide(Container<Surf>& out, ::Points<double>& store,
                      Container<Container<NurbsSegment<double>>>& edgSegs,
                      SurfTopo<double, Surf, BaseSegment<double>> const& topo, int n, double tol,
                      int grow) {
    SurfTopoQuery const q(topo);
    return SubDivideQ(out, store, edgSegs, &q, n, grow, tol);
}

bool NSurf::Extrude(Container<Surf>& out, Remap<double>& map,
                    Container<BaseSegment<double>>& farEdg,
                    SurfTopo<double, Surf, BaseSegment<double>> const& topo,
                    DynamicArray<bool> const& extruded, DynamicArray<BRay<double>> const& rays,
                    double thick, int grow) const {
    SurfTopoQuery const q(topo);
    Container<BaseSegment<double>> walls;
    bool const result = ExtrudeQ(out, map, farEdg, &q, extruded, rays, thick, grow, &walls);
    if (map.m_target == nullptr) return result;
    // A side wall between every (near edge, far edge) pair, carrying this surface's
    // attributes. (Aligning it would flip a fresh grid surface, which frees edge segments
    // still in use: left until that is mended.)
    for (int w = 0; w + 1 < walls.Length(); w += 2) {
        BaseSegment<double> const* near = walls[w];
        BaseSegment<double> const* far = walls[w + 1];
        if (near == nullptr || far == nullptr) continue;
        int const i = Surf::CreateExtrude2Seg(out, *map.m_target, *near, *far);
        if (i < 0) continue;
        out[i]->CopyAttributes(*this);
    }
    return result;
}

// The shared steps of the primitive builders.

#include "objects/prim/PrimBuild.h"

#include "base/Container.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/CalculateDistancesFromPntGrid.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/PlanarUVCS.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/st_UV_OPTIONS.h"

// Entries start at -1 so that a cell not yet filled cannot be mistaken for point 0.
void PrimGrid(DynamicGrid<int>& g, int nU, int nV) {
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) g[u][v] = -1;
}

int PrimAddPol(Polys& ps, int const* idx, int n, int face, int grow) {
    // The face code is written only once AddPol has succeeded, to the polygon that is then last in
    // the list.
    if (!ps.AddPol(idx, n, grow)) return -1;
    int const i = ps.m_pols.Length() - 1;
    ps.m_pols[i]->m_extraI = face;
    return i;
}

int PrimAddPol(Polys& ps, DynamicArray<int> const& idx, int face, int grow) {
    return PrimAddPol(ps, idx.m_buffer, idx.Length(), face, grow);
}

int PrimBeginUV(Polys& ps, char const* uvName, st_UV_OPTIONS& uv, int stretch) {
    ps.ResetTopo();
    // Built before the UV test, so the incidence exists even without UVs. Call this after the last
    // polygon is added, since the map gets its empty UV polygons here.
    ps.m_polTopo.AllocPntPolI();
    if (uv.Active == 0) return -1;
    uv.StretchMode = stretch;
    int const m = ps.m_maps.AddEmptyMap(uvName != nullptr ? uvName : "1", 0);
    ps.m_maps[m]->AddEmptyUVPolys(ps);
    return m;
}

void PrimMapGrid(Polys& ps, int map, DynamicGrid<int> const& grid, st_UV_OPTIONS const& uv) {
    // A flat box leaves its top and band grids empty, and they stop here, as does the -1 from
    // PrimBeginUV.
    if (map < 0 || grid.CountU() < 2 || grid.CountV() < 2) return;
    DynamicGrid<Vec2<double>> dist;
    CalculateDistancesFromPntGrid(dist, ps.m_pnts, grid);
    ps.m_maps[map]->MapQuadGrid(grid, dist, nullptr, ps, uv);
}

void PrimMapPlanar(Polys& ps, int map, int pol, Vec3<double> const& origin, Vec3<double> const& u,
                   Vec3<double> const& v, st_UV_OPTIONS const& uv) {
    // A cone has no top cap, so PrimCylPolys passes -1 for it.
    if (map < 0 || pol < 0) return;
    PlanarUVCS<double> frame;
    frame.m_origin = origin;
    frame.m_u = u;
    frame.m_v = v;
    frame.m_polI = pol;
    ps.m_maps[map]->MapPlanar(frame, ps, uv);
}

int PrimAddNSurf(Polys& ps, DynamicGrid<int> const& ids, DynamicGrid<double> const* weights,
                 int grow) {
    // The surface is bound to the points of ps, so ids must index that set.
    auto* ns = new NSurf(ps.m_pnts);
    ns->Nurbs().AllocGrid(ids, weights);
    // No surface came of the grid; it is not yet in ps and has to be deleted here.
    if (ns->Nurbs().CountU() <= 0 || ns->Nurbs().CountV() <= 0) {
        delete ns;
        return -1;
    }
    ns->ReAllocEdgSeg();
    ns->RefreshBoxRecur();
    ps.m_surfs.m_items =
        MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count, ps.m_surfs.m_capacity,
                       static_cast<Surf*>(ns), grow < 1 ? 1 : grow);
    return ps.m_surfs.Length() - 1;
}

#pragma once

// Grid surface polygons for the tests: a point store with a grid of points, and NSurf objects
// built over it from grids of stored point indices (degrees from the counts: 1 for 2 rows, 2
// for 3, 3 for more), plus a small surface topology double answering by point lists.

#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/NSurf.h"

#include <functional>
#include <vector>

namespace nsk {

// A grid of stored point indices, U rows by V columns.
inline DynamicGrid<int> Ids(std::vector<std::vector<int>> const& rows) {
    DynamicGrid<int> g;
    int const nU = static_cast<int>(rows.size());
    int const nV = nU > 0 ? static_cast<int>(rows[0].size()) : 0;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) g[u][v] = rows[u][v];
    return g;
}

// Adds nU x nV points at (x0 + u*dx, y0 + v*dy, f(u, v)) and returns their index grid.
inline DynamicGrid<int> AddGridPoints(Points<double>& store, int nU, int nV, double x0 = 0.0,
                                      double y0 = 0.0, double dx = 1.0, double dy = 1.0,
                                      std::function<double(int, int)> f = nullptr) {
    DynamicGrid<int> g;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v)
            g[u][v] = store.AddPoint(Vec3<double>(x0 + u * dx, y0 + v * dy, f ? f(u, v) : 0.0), 16);
    return g;
}

// A grid surface polygon over store from the index grid, with its edges allocated.
inline NSurf* MakeNSurf(Points<double>& store, DynamicGrid<int> const& ids) {
    auto* s = new NSurf(store);
    s->Nurbs().AllocGrid(ids, nullptr);
    s->Nurbs().RefreshBox();
    s->ReAllocEdgSeg();
    return s;
}

// The stored point indices of a grid, U rows by V columns.
inline std::vector<std::vector<int>> PntIds(NSurf const& s) {
    std::vector<std::vector<int>> out;
    auto const& g = s.Nurbs().m_cp_grid;
    for (int u = 0; u < g.CountU(); ++u) {
        out.emplace_back();
        for (int v = 0; v < g.CountV(); ++v) out.back().push_back(g[u][v].m_pnt);
    }
    return out;
}

inline std::vector<int> SegPnts(BaseSegment<double> const& seg) {
    std::vector<int> out;
    for (int k = 0; k < seg.Count(); ++k) out.push_back(seg.Pnt(k));
    return out;
}

// A surface topology double: topology edges as point lists, and the surfaces (by index) that
// use each edge. Edges are matched by their point lists, forward or reversed.
class ListTopo : public NSurfTopoQuery {
public:
    std::vector<std::vector<int>> edges;
    std::vector<std::vector<int>> users; // per edge: the surfaces that have it

    int EdgCount() const override { return static_cast<int>(edges.size()); }
    IdxItem<e_FwdRev> FindEdg(BaseSegment<double> const& seg) const override {
        std::vector<int> const p = SegPnts(seg);
        for (int k = 0; k < EdgCount(); ++k) {
            if (edges[k] == p) return IdxItem<e_FwdRev>{k, e_Fwd};
            if (std::vector<int>(edges[k].rbegin(), edges[k].rend()) == p)
                return IdxItem<e_FwdRev>{k, e_Rev};
        }
        return IdxItem<e_FwdRev>{-1, static_cast<e_FwdRev>(-1)};
    }
    void EdgSurfs(DynamicArray<int>& out, BaseSegment<double> const& seg) const override {
        IdxItem<e_FwdRev> const f = FindEdg(seg);
        if (f.m_idx < 0 || f.m_idx >= static_cast<int>(users.size())) return;
        for (int s : users[f.m_idx]) out.Add(s, 4);
    }
    bool IsOpenEdg(BaseSegment<double> const& seg) const override {
        DynamicArray<int> s;
        EdgSurfs(s, seg);
        return s.Length() < 2;
    }
};

} // namespace nsk

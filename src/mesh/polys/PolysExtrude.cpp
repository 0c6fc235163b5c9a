// Thickening of a polygon set: offset copies of polygons, shells of polygons with their side
// quads, and extrusions of surface polygons into a second set.

#include "mesh/polys/Polys.h"

#include "base/BRay.h"
#include "base/DynamicGrid.h"
#include "base/HashContainer.h"
#include "base/VectorArray.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurFoot.h"
#include "mesh/polys/CalculateDistancesFromPntGrid.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"

#include <cmath>
#include <new>

namespace {

template <class T>
void ExtrudeAppend(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

// The polygons an operation works on: the listed ones, or all.
void SourceList(DynamicArray<int>& out, DynamicArray<int> const* list, int count) {
    if (list != nullptr) {
        out = *list;
        return;
    }
    out.ReAllocMem(count);
    for (int k = 0; k < count; ++k) out.Add(k, count);
}

// A side grid: two lines of n + 1 point indexes (the source polygon's points and their offset
// copies, the first repeated at the end), laid out as 2 rows or as 2 columns.
void AllocSideGrid(DynamicGrid<int>& g, int n, bool rows) {
    int const nU = rows ? 2 : n + 1;
    int const nV = rows ? n + 1 : 2;
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
    g.Set(-1);
}

void SetSideGrid(DynamicGrid<int>& g, bool rows, int line, int pos, int pnt) {
    if (rows)
        g[line][pos] = pnt;
    else
        g[pos][line] = pnt;
}

} // namespace

void Polys::OffsetPolysUV(DynamicArray<int>& newPols, DynamicArray<int> const* srcPols, double dist,
                          VectorArray<Vec3<double>, double> const& dirs) {
    int const n = m_pnts.Length();
    // Point j's copy must be n + j: without a direction for every point there is no copy.
    if (dirs.Length() < n) return;
    bool const topo = IsPolTopoBuilt() && n > 0;
    if (topo) m_polTopo.m_pntPolI.ReAlloc(2 * n);

    m_pnts.ReAllocMem(2 * n);
    for (int j = 0; j < n; ++j) m_pnts.AddPoint(m_pnts.m_pnts[j].m_pos + dirs[j] * dist, n);

    DynamicArray<int> list;
    SourceList(list, srcPols, m_pols.Length());
    int const grow = list.Length();
    for (int l = 0; l < list.Length(); ++l) {
        int const b = list[l];
        if (b < 0 || b >= m_pols.Length() || m_pols[b] == nullptr) continue;
        Pol const& src = *m_pols[b];
        DynamicArray<int> idx(src.m_polPnt);
        bool valid = true;
        for (int k = 0; k < idx.Length(); ++k) {
            valid = valid && idx[k] >= 0 && idx[k] < n;
            idx[k] += n;
        }
        // A polygon over points outside the store has no copy to stand on.
        if (!valid || idx.Length() < 2) continue;
        auto* pol = new Pol(m_pnts, idx);
        pol->SetElemSketchMat(src);
        ExtrudeAppend(m_pols, pol, grow);
        int const i = m_pols.Length() - 1;
        m_maps.AddUvPol(b, grow);
        if (topo) m_polTopo.AddPolPntPolI(i);
        newPols.Add(i, grow);
    }
}

void Polys::ExtrudePolysUV(DynamicArray<int>* caps, DynamicArray<int>* sides, double dist,
                           DynamicArray<int> const* srcPols,
                           VectorArray<Vec3<double>, double> const* dirs, bool removeSrc,
                           st_UV_OPTIONS* uv, int gridRows) {
    // The open-edge test and the point normals read the polygon topology.
    if (!IsPolTopoBuilt()) {
        m_polTopo.Reset();
        m_polTopo.AllocPntPolI();
    }
    DynamicArray<int> src;
    SourceList(src, srcPols, m_pols.Length());
    VectorArray<Vec3<double>, double> normals;
    if (dirs == nullptr) CalculatePointsNormals(normals);
    VectorArray<Vec3<double>, double> const& along = dirs != nullptr ? *dirs : normals;
    int const nPnt = m_pnts.Length();
    if (along.Length() < nPnt) return;

    DynamicArray<int> localCaps;
    DynamicArray<int>& capList = caps != nullptr ? *caps : localCaps;
    int const firstCap = capList.Length();
    OffsetPolysUV(capList, &src, dist, along);
    DynamicArray<int> offset; // the offset copies of this call, in source order
    for (int k = firstCap; k < capList.Length(); ++k) offset.Add(capList[k], src.Length());

    bool const rows = gridRows != 0;
    Container<DynamicGrid<int>> grids;
    DynamicArray<int> sideList;
    DynamicArray<bool> jumpers;
    for (int l = 0; l < src.Length(); ++l) {
        int const k = src[l];
        if (k < 0 || k >= m_pols.Length() || m_pols[k] == nullptr) continue;
        int const n = m_pols[k]->Length();
        if (n < 3) continue;
        m_pols[k]->CalcJumperEdgs(jumpers);
        auto* g = new DynamicGrid<int>();
        AllocSideGrid(*g, n, rows);
        ExtrudeAppend(grids, g, src.Length());
        for (int e = 0; e < n; ++e) {
            // The chain may be reallocated by the appends below: read it afresh.
            Pol const& p = *m_pols[k];
            int const s0 = p.m_polPnt[e];
            int const s1 = p.m_polPnt[(e + 1) % n];
            int const o0 = s0 + nPnt;
            int const o1 = s1 + nPnt;
            // A bridge to a hole joins the same two points twice in the one polygon: it bounds
            // nothing and gets no side.
            if (IsPolEdgOpen(k, e, false) && !jumpers[e]) {
                // The side runs the source edge against the source polygon and the offset edge
                // along it, so that the flips below leave every edge of the shell run once each
                // way. (Choosing the order by the orientation of the polygon's projection would
                // reverse the sides of a polygon whose first corner is a reflex one.)
                int const quad[4] = {s1, s0, o0, o1};
                auto* side = new Pol(m_pnts, quad, 4);
                side->SetElemSketchMat(p);
                ExtrudeAppend(m_pols, side, src.Length());
                int const i = m_pols.Length() - 1;
                if (IsPolTopoBuilt()) m_polTopo.AddPolPntPolI(i);
                for (int m = 0; m < m_maps.Length(); ++m)
                    if (m_maps[m] != nullptr) m_maps[m]->AddEmptyUVPol(4, src.Length());
                sideList.Add(i, src.Length());
            }
            SetSideGrid(*g, rows, 0, e, s0);
            SetSideGrid(*g, rows, 1, e, o0);
        }
        SetSideGrid(*g, rows, 0, n, m_pols[k]->m_polPnt[0]);
        SetSideGrid(*g, rows, 1, n, m_pols[k]->m_polPnt[0] + nPnt);
    }
    if (sides != nullptr)
        for (int k = 0; k < sideList.Length(); ++k) sides->Add(sideList[k], sideList.Length());

    // UVs on the sides.
    if (uv != nullptr && uv->Active != 0 && m_maps.Length() > 0) {
        for (int m = 0; m < m_maps.Length(); ++m) {
            if (m_maps[m] == nullptr) continue;
            uv->StretchMode = 1;
            for (int g = 0; g < grids.Length(); ++g) {
                DynamicGrid<Vec2<double>> distances;
                CalculateDistancesFromPntGrid(distances, m_pnts, *grids[g]);
                m_maps[m]->MapQuadGrid(*grids[g], distances, nullptr, *this, *uv);
            }
        }
    }

    // Orientation of the shell.
    if (removeSrc) {
        if (IsPolTopoBuilt())
            for (int l = 0; l < src.Length(); ++l)
                if (src[l] >= 0 && src[l] < m_pols.Length() && m_pols[src[l]] != nullptr)
                    m_polTopo.RemovePol(src[l]);
        SetPolNull(src);
        FlipPolysUV(sideList);
    } else if (dist > 0.0) {
        FlipPolysUV(src);
        FlipPolysUV(sideList);
    } else {
        FlipPolysUV(offset);
    }
}

template <class Map>
bool Polys::ExtrudeNurbs(Polys& out, Map& remap, DynamicArray<int>& surfIdx, e_ThicknessMode mode,
                         double thickness) const {
    if (!(std::fabs(thickness) >= 1e-10)) return false;
    int const nSurf = m_surfs.Length();
    int const nPnt = m_pnts.Length();
    // Shared edges and point normals come from the surface topology; without it nothing can
    // be extruded consistently.
    if (nPnt == 0 || m_surfTopo.m_pntSurfI.Length() != nPnt) return false;
    if (surfIdx.Length() == 0) {
        surfIdx.ReAllocMem(nSurf);
        for (int s = 0; s < nSurf; ++s) surfIdx.Add(s, nSurf);
    }
    DynamicArray<int> list; // the listed surfaces that exist, in list order
    for (int l = 0; l < surfIdx.Length(); ++l) {
        int const s = surfIdx[l];
        if (s >= 0 && s < nSurf && m_surfs[s] != nullptr) list.Add(s, surfIdx.Length());
    }

    DynamicArray<bool> selected(nSurf);
    for (int s = 0; s < nSurf; ++s) selected[s] = false;
    for (int l = 0; l < list.Length(); ++l) selected[list[l]] = true;

    // Per stored point its (place, position and normal) pairs, then its object normal.
    Container<Container<Pair<SIEP, BRay<double>>>> pairs;
    pairs.ReAllocNull(nPnt);
    for (int l = 0; l < list.Length(); ++l) m_surfs[list[l]]->CalcIsoPntNorm(pairs, list[l]);
    DynamicArray<BRay<double>> rays;
    rays.ReAlloc(nPnt);
    for (int p = 0; p < nPnt; ++p) {
        // The array does not construct its items, and a ray has a virtual table.
        ::new (static_cast<void*>(rays.m_buffer + p))
            BRay<double>(m_pnts.m_pnts[p].m_pos, Vec3<double>(0, 0, 0));
        if (pairs[p] != nullptr) m_surfTopo.CalcPntObjNorm(rays[p], *pairs[p], 0);
    }

    Container<BaseSegment<double>> farEdg;
    farEdg.ReAllocNull(m_surfTopo.m_edges.Length());

    DynamicArray<int> made;
    bool all = true;
    for (int l = 0; l < list.Length(); ++l) {
        int const before = out.m_surfs.Length();
        bool const ok = m_surfs[list[l]]->Extrude(out.m_surfs, remap, farEdg, m_surfTopo, selected,
                                                  rays, thickness, list.Length());
        all = all && ok;
        for (int k = before; k < out.m_surfs.Length(); ++k) made.Add(k, list.Length());
    }

    if (mode == e_ThickOppositeAlways) all = true;
    if (mode == e_ThickOppositeNever || !all) return false;
    if (thickness < 0.0)
        for (int k = 0; k < made.Length(); ++k)
            if (out.m_surfs[made[k]] != nullptr) out.m_surfs[made[k]]->FlipSurf();
    for (int l = 0; l < list.Length(); ++l) {
        Surf* copy = m_surfs[list[l]]->Clone(out.m_pnts);
        if (copy == nullptr) continue;
        copy->DirtyPnt();
        copy->RemapPntLegacy(remap);
        // A grid's edge segments are not re-pointed by the remap: rebuilt from the grid.
        copy->ReAllocEdgSeg();
        // Flipped only once its control points name points of out's store, which a flip may
        // read when it rebuilds edges.
        if (thickness > 0.0) copy->FlipSurf();
        ExtrudeAppend(out.m_surfs, copy, list.Length());
    }
    return true;
}

template bool Polys::ExtrudeNurbs<Remap<double>>(Polys&, Remap<double>&, DynamicArray<int>&,
                                                 e_ThicknessMode, double) const;

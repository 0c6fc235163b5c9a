// Extrusion of the working object's polygons and surfaces along a vector into solids: the
// sources as bottom caps, translated copies as top caps, walls on the open edges, and UVs on
// the walls that follow the perimeter and the height.

#include "base/DynamicGrid.h"
#include "base/PlanarPolygon.h"
#include "base/VectorArray.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/CalculateDistancesFromPntGrid.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"

namespace {

template <class T>
void GObjExtrudeAppend(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

// Whether a flat trimmed surface's outer loop runs anticlockwise in the surface's own frame;
// every other surface counts as anticlockwise.
bool GObjExtrudeSurfAcw(Surf const& s) {
    if (!s.IsFSurf()) return true;
    CSys<double> frame;
    if (!s.CalcCSys(frame)) return true;
    DynamicArray<int> idx;
    s.ExportPnt(idx, 0);
    ::Points<double> const& store = s.Points();
    VectorArray<Vec3<double>, double> pts;
    for (int k = 0; k < idx.Length(); ++k)
        if (idx[k] >= 0 && idx[k] < store.Length()) pts.Add(store.m_pnts[idx[k]].m_pos, 8);
    if (pts.Length() < 3) return true;
    VectorArray<Vec3<double>, double> local;
    frame.CalcPntsWorldToCs(local, pts);
    VectorArray<Vec2<double>, double> flat;
    for (int k = 0; k < local.Length(); ++k)
        flat.Add(Vec2<double>(local[k][0], local[k][1]), local.Length());
    return CalcAcwOrient2dFnc<double, VectorArray<Vec2<double>, double>>(flat);
}

} // namespace

void GObj::ExtrudeUV(Polys* extra, Vec3<double> const& v, int extend, double minLen,
                     st_UV_OPTIONS* uv) {
    double const len = v.Length();
    // A vector exactly as long as the minimum extrudes; a NaN length never does.
    if (!(len >= minLen)) return;
    Vec3<double> const n = len > 0.0 ? v * (1.0 / len) : Vec3<double>(0, 0, 0);
    Polys& ps = m_polys;
    if (extra != nullptr) ps.AddPolysNurbsUV(*extra, true, true, false);
    // The walks below pair polygon i with its top copy N + i: no empty slots.
    ps.ShrinkNull();

    int const nPol = ps.m_pols.Length();
    int const nSurf = ps.m_surfs.Length();
    int const nPnt = ps.m_pnts.Length();
    if (nPol == 0 && nSurf == 0) return;

    // The sources become bottom caps facing away from the sweep.
    Vec3<double> const down = -n;
    for (int i = 0; i < nPol; ++i) {
        ps.FixPolygonCracksUV(i);
        ps.AlignPolygonUV(i, down);
    }
    for (int s = 0; s < nSurf; ++s) ps.m_surfs[s]->AlignSurf(down);

    ps.m_pnts.ReAllocMem(2 * nPnt);
    for (int j = 0; j < nPnt; ++j) ps.m_pnts.AddPoint(ps.m_pnts.m_pnts[j].m_pos + v, nPnt);

    for (int s = 0; s < nSurf; ++s) ps.m_surfs[s]->ReAllocEdgSeg();
    ps.ResetTopo();
    ps.m_polTopo.AllocPntPolI();
    ps.m_surfTopo.AllocPntSurfI();

    // Top caps.
    for (int i = 0; i < nPol; ++i) {
        Pol const& src = *ps.m_pols[i];
        DynamicArray<int> idx(src.m_polPnt);
        for (int k = 0; k < idx.Length(); ++k) idx[k] += nPnt;
        auto* top = new Pol(ps.m_pnts, idx);
        top->SetElemSketchMat(src);
        GObjExtrudeAppend(ps.m_pols, top, nPol);
        ps.m_maps.AddUvPol(i, nPol);
    }
    // Top surfaces.
    for (int s = 0; s < nSurf; ++s) {
        Surf* top = ps.m_surfs[s]->Clone(ps.m_pnts);
        top->PntAddLegacy(nPnt);
        top->RefreshP();
        top->RefreshBoxRecur();
        GObjExtrudeAppend(ps.m_surfs, top, nSurf);
    }

    // Walls on the open polygon edges. Each wall runs its bottom edge against the bottom cap
    // (which faces away from the sweep), so that every edge of the solid is used once each way.
    DynamicArray<bool> jumpers;
    for (int i = 0; i < nPol; ++i) {
        int const c = ps.m_pols[i]->Length();
        int const ct = ps.m_pols[nPol + i]->Length();
        int const m = c < ct ? c : ct;
        ps.m_pols[i]->CalcJumperEdgs(jumpers);
        for (int k = 0; k < m; ++k) {
            Pol const& bottom = *ps.m_pols[i];
            if (!ps.IsPolEdgOpen(i, k, true) || jumpers[k]) continue;
            int const b0 = bottom.m_polPnt[k];
            int const b1 = bottom.m_polPnt[(k + 1) % m];
            int const quad[4] = {b1, b0, b0 + nPnt, b1 + nPnt};
            auto* wall = new Pol(ps.m_pnts, quad, 4);
            wall->SetElemSketchMat(bottom);
            GObjExtrudeAppend(ps.m_pols, wall, nPol);
            for (int mp = 0; mp < ps.m_maps.Length(); ++mp)
                if (ps.m_maps[mp] != nullptr) ps.m_maps[mp]->AddEmptyUVPol(4, nPol);
        }
    }

    // Ruled walls on the open outer surface edges.
    for (int s = 0; s < nSurf; ++s) {
        Surf& bottom = *ps.m_surfs[s];
        Surf& top = *ps.m_surfs[nSurf + s];
        top.ReAllocEdgSeg();
        bool const acw = GObjExtrudeSurfAcw(bottom);
        for (int ih = 0; ih < bottom.IhCount(); ++ih) {
            int const edges = bottom.EdgCount(ih);
            for (int e = 0; e < edges; ++e) {
                if (!ps.IsSurfEdgOpen(s, ih, e, true) || !bottom.IsEdgOuterNotSing(ih, e)) continue;
                if (ih >= top.IhCount() || e >= top[ih].Length() || e >= bottom[ih].Length())
                    continue;
                BaseSegment<double> const* b = bottom[ih][e];
                BaseSegment<double> const* t = top[ih][e];
                if (b == nullptr || t == nullptr) continue;
                auto* wall = new NSurf(ps.m_pnts);
                wall->CopyAttributes(bottom);
                if (acw)
                    wall->Nurbs().Alloc2SegU(*t, *b);
                else
                    wall->Nurbs().Alloc2SegU(*b, *t);
                wall->ReAllocEdgSeg();
                wall->RefreshBoxRecur();
                GObjExtrudeAppend(ps.m_surfs, static_cast<Surf*>(wall), nSurf);
            }
        }
    }

    if (extend != 0) {
        for (int i = 0; i < nPol; ++i) {
            ps.m_maps.SetPolNull(i);
            ps.m_pols.Replace(nullptr, i);
        }
        for (int s = 0; s < nSurf; ++s) ps.m_surfs.Replace(nullptr, s);
    }

    if (extra == nullptr) {
        for (int i = 0; i < 2 * nPol; ++i) {
            if (ps.m_pols[i] == nullptr) continue;
            ps.MergePolyPointsUV(i, 1e-10);
            ps.FixPolygonCracksUV(i);
            bool unfixable = false;
            ps.FixDegeneratePolyUV(i, unfixable);
        }
    }

    for (int i = nPol; i < 2 * nPol; ++i) ps.AlignPolygonUV(i, n);
    for (int s = nSurf; s < 2 * nSurf; ++s)
        if (ps.m_surfs[s] != nullptr) ps.m_surfs[s]->AlignSurf(n);

    if (uv != nullptr && uv->Active != 0) {
        ps.ResetTopo();
        ps.m_polTopo.AllocPntPolI();
        for (int mp = 0; mp < ps.m_maps.Length(); ++mp) {
            if (ps.m_maps[mp] == nullptr) continue;
            uv->StretchMode = 1;
            for (int i = 0; i < nPol; ++i) {
                Pol const* src = ps.m_pols[i];
                if (src == nullptr || src->Length() <= 0) continue;
                int const c = src->Length();
                DynamicGrid<int> grid;
                AllocGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                             grid.m_capacity_v, c + 1, 2);
                for (int r = 0; r <= c; ++r) {
                    int const b = src->m_polPnt[r % c];
                    grid[r][0] = b;
                    grid[r][1] = b + nPnt;
                }
                DynamicGrid<Vec2<double>> dist;
                CalculateDistancesFromPntGrid(dist, ps.m_pnts, grid);
                ps.m_maps[mp]->MapQuadGrid(grid, dist, nullptr, ps, *uv);
            }
        }
    }
    ps.ResetTopo();
}

/*
 * Prepares UV maps, lays picked quads out as a turned and flipped grid, maps that grid by its
 * measured lengths, and writes polygons back as elements. UVMapQuadGrid needs a valid map index,
 * such as the one UVFreshMap returns, and fills the kind of index list that UVWriteListed takes.
 * The polygons' m_elemI links them to their elements and decides what is removed and reselected.
 */
#include "tool/construct/UVToolKit.h"

#include "base/DynamicGrid.h"
#include "base/RawArray.h"
#include "base/Vec4.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "tool/construct/QuadUVUtil.h"

int UVFreshMap(Polys& ps, char const* name) {
    UVMap<Polys, Pol, double>& m = ps.m_maps.AddEmptyMapDefer(name, 0);
    // Both arrays are emptied because the name may belong to a map that already holds UVs.
    m.m_uv.Reset();
    m.m_uvPol.Reset();
    m.AddEmptyUVPolys(ps);
    return ps.m_maps.FindMap(name);
}

void UVWriteListed(Elements& e, Polys& ps, DynamicArray<int> const& list, int mat) {
    DynamicArray<int> elems;
    // A selected polygon written again with its UVs stays selected: the next edit of the
    // selection still finds it.
    DynamicArray<bool> wasSelected;
    for (int j = 0; j < list.Length(); ++j) {
        Pol* p = ps.m_pols[list[j]];
        // Added before the null test, so that wasSelected keeps one entry per list entry and the
        // last loop can use the same index j.
        wasSelected.Add(p != nullptr && p->m_elemI >= 0 && e.IsElemSel(p->m_elemI), 16);
        if (p == nullptr) continue;
        // The old element index is collected before the material case overwrites it with -1;
        // otherwise the old element would not be removed.
        if (p->m_elemI >= 0) elems.Add(p->m_elemI, 16);
        if (mat >= 0) {
            p->m_elemI = -1;
            p->m_matI = mat;
        }
    }
    e.Remove(elems);
    e.WritePolys(ps.m_pols, ps.m_maps, &list);
    for (int j = 0; j < list.Length(); ++j)
        if (Pol const* p = ps.m_pols[list[j]]; wasSelected[j] && p != nullptr && p->m_elemI >= 0)
            e.SetElemSelection(p->m_elemI, 1);
}

int QuadUVStretchMode(bool stretchU, bool stretchV) {
    return stretchU && stretchV ? 5 : stretchU ? 3 : stretchV ? 4 : 0;
}

void UVMapQuadGrid(Polys& ps, int map, Container2D<QuadPolygon<double>> const& picked,
                   QuadUVTurn turn, st_UV_OPTIONS const& opt, int mode, DynamicArray<int>& list) {
    if (map < 0 || map >= ps.m_maps.Length() || ps.m_maps[map] == nullptr) return;
    Container2D<QuadPolygon<double>> grid(picked);
    auto const each = [&grid](auto const& f) {
        for (int u = 0; u < grid.m_count_u; ++u)
            for (int v = 0; v < grid.m_count_v; ++v)
                if (QuadPolygon<double>* q = grid.m_items[u][v]) f(*q);
    };
    // The corner order shifts together with the cells. The turn comes first, so flipU and flipV
    // act on the directions of the turned grid.
    if (turn.vertical) {
        each([](QuadPolygon<double>& q) { ArrayShiftFnc<int>(q.cornI, 4, -1); });
        grid.m_items = rotateContainer2D_90(grid.m_items, grid.m_count_u, grid.m_count_v, true);
    }
    auto const reorder = [&each](int a, int b, int c, int d) {
        each([=](QuadPolygon<double>& q) {
            // The four corners are copied out first, since writing in place would overwrite values
            // still to be read. With both flips, 0 1 2 3 becomes 1 0 3 2 and then 2 3 0 1.
            int const r[4] = {q.cornI[a], q.cornI[b], q.cornI[c], q.cornI[d]};
            for (int k = 0; k < 4; ++k) q.cornI[k] = r[k];
        });
    };
    if (turn.flipU) {
        reorder(1, 0, 3, 2);
        grid.ReverseMaster();
    }
    if (turn.flipV) {
        reorder(3, 2, 1, 0);
        ReverseSlaveArray2D(grid.m_items, grid.m_count_u, grid.m_count_v);
    }
    DynamicGrid<int> pnts;
    CalculatePntGridFromQuadGrid(pnts, grid);
    DynamicGrid<Vec2<double>> dist;
    Container<DynamicArray<double>> edgDist;
    DynamicGrid<Vec4<int>> edgRefs;
    CalculateDistancesFromQuadGrid(dist, edgDist, edgRefs, ps.m_pnts, grid, mode, 0, 0);
    ps.m_maps[map]->MapQuadGrid(pnts, dist, &grid, ps, opt);
    ps.m_maps[map]->InterpolateQuadGrid(edgDist, edgRefs, grid, ps, mode);
    ExportPolIfromQuadGrid(list, grid);
}

#pragma once

// Mixed rows of flat quads and bilinear NURBS grid surfaces for the offset-surface tests.

#include "../surface/NurbsSurfaceKit.h"
#include "OSurKit.h"
#include "base/DynamicGrid.h"

#include <set>

// A row of unit cells along x in the XY plane (points as QuadRow): cells listed in grid are
// bilinear NURBS surfaces (U along x, V along y), the others flat quads.
template <class T>
void MixedRow(SolidKit<T>& kit, int cells, std::set<int> const& grid) {
    std::vector<Vec3<T>> p;
    for (int i = 0; i <= cells; ++i) p.push_back(Vec3<T>(T(i), T(0), T(0)));
    for (int i = 0; i <= cells; ++i) p.push_back(Vec3<T>(T(i), T(1), T(0)));
    kit.AddPoints(p);
    int const up = cells + 1;
    for (int i = 0; i < cells; ++i) {
        if (grid.count(i) == 0) {
            kit.AddFace({i, i + 1, up + i + 1, up + i});
            continue;
        }
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     2, 2);
        ids.m_rows[0][0] = i;
        ids.m_rows[1][0] = i + 1;
        ids.m_rows[0][1] = up + i;
        ids.m_rows[1][1] = up + i + 1;
        auto* s = new KitNurbs<T>(kit.model.m_points);
        s->AllocGrid(ids, nullptr);
        int const at = kit.model.m_elems.Length();
        s->m_elem_i = at;
        kit.model.m_elems.m_items =
            MoveItemToCont(kit.model.m_elems.m_items, kit.model.m_elems.m_count,
                           kit.model.m_elems.m_capacity, static_cast<Element<T>*>(s), 8);
    }
    kit.Done();
}

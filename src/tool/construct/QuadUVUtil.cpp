#include "tool/construct/QuadUVUtil.h"

namespace {

template <class T>
bool QuadUVGridUsable(Container2D<QuadPolygon<T>> const& grid) {
    if (grid.m_count_u <= 0 || grid.m_count_v <= 0) return false;
    for (int u = 0; u < grid.m_count_u; ++u)
        for (int v = 0; v < grid.m_count_v; ++v)
            if (grid.m_items[u][v] == nullptr || !grid.m_items[u][v]->IsValid()) return false;
    return true;
}

// The point index at corner c of a cell.
template <class T>
int QuadUVCorner(QuadPolygon<T> const& cell, int c) {
    return cell.pntI[cell.cornI[c]];
}

template <class T>
void QuadUVAllocGrid(DynamicGrid<T>& g, int nU, int nV) {
    AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
}

// Component k (0 to 3) of an edge reference: the array of the cell's side k.
inline int& QuadUVRef(Vec4<int>& r, int k) {
    return k == 0 ? r.x : k == 1 ? r.y : k == 2 ? r.z : r.w;
}

// The last running length of an edge array; 0 for an empty one.
template <class T>
T QuadUVLast(Container<DynamicArray<T>> const& arrays, int k) {
    DynamicArray<T> const* a = k >= 0 && k < arrays.Length() ? arrays[k] : nullptr;
    return a != nullptr && a->Length() > 0 ? (*a)[a->Length() - 1] : T(0);
}

// Measures side s of a cell into a new array of edgDist; its index.
template <class T>
int QuadUVAddSide(Container<DynamicArray<T>>& edgDist, QuadPolygon<T> const& cell,
                  Points<T> const& points, int s) {
    DynamicArray<T>* d = cell.CalcEdgDist(points, s, true);
    edgDist.m_items = MoveItemToCont(edgDist.m_items, edgDist.m_count, edgDist.m_capacity, d, 16);
    return edgDist.Length() - 1;
}

} // namespace

template <class T>
void CalculatePntGridFromQuadGrid(DynamicGrid<int>& pnts, Container2D<QuadPolygon<T>> const& grid) {
    if (!QuadUVGridUsable(grid)) return;
    int const U = grid.m_count_u, V = grid.m_count_v;
    QuadUVAllocGrid(pnts, U + 1, V + 1);
    for (int u = 0; u < U; ++u)
        for (int v = 0; v < V; ++v) pnts[u][v] = QuadUVCorner(*grid.m_items[u][v], 0);
    for (int u = 0; u < U; ++u) pnts[u][V] = QuadUVCorner(*grid.m_items[u][V - 1], 3);
    for (int v = 0; v < V; ++v) pnts[U][v] = QuadUVCorner(*grid.m_items[U - 1][v], 1);
    pnts[U][V] = QuadUVCorner(*grid.m_items[U - 1][V - 1], 2);
}

template <class T>
void CalculateDistancesFromQuadGrid(DynamicGrid<Vec2<T>>& uv, Container<DynamicArray<T>>& edgDist,
                                    DynamicGrid<Vec4<int>>& edgRefs, Points<T> const& points,
                                    Container2D<QuadPolygon<T>> const& grid, int mode, int, int) {
    if (!QuadUVGridUsable(grid)) return;
    int const U = grid.m_count_u, V = grid.m_count_v;
    // Every side is measured once: a side shared with the cell before is taken from it.
    QuadUVAllocGrid(edgRefs, U, V);
    for (int u = 0; u < U; ++u)
        for (int v = 0; v < V; ++v) {
            QuadPolygon<T> const& c = *grid.m_items[u][v];
            Vec4<int>& r = edgRefs[u][v];
            QuadUVRef(r, 0) =
                v > 0 ? QuadUVRef(edgRefs[u][v - 1], 2) : QuadUVAddSide(edgDist, c, points, 0);
            QuadUVRef(r, 2) = QuadUVAddSide(edgDist, c, points, 2);
            QuadUVRef(r, 3) =
                u > 0 ? QuadUVRef(edgRefs[u - 1][v], 1) : QuadUVAddSide(edgDist, c, points, 3);
            QuadUVRef(r, 1) = QuadUVAddSide(edgDist, c, points, 1);
        }
    auto dist = [&](int a, int b) { return points.m_pnts[a].m_pos.Dist(points.m_pnts[b].m_pos); };
    QuadUVAllocGrid(uv, U + 1, V + 1);
    for (int u = 0; u <= U; ++u)
        for (int v = 0; v <= V; ++v) {
            T x = T(0), y = T(0);
            if (u > 0) {
                // Grid line v from point (u - 1, v) to (u, v): side 0 of the first cell of the
                // row, side 2 of the cell below otherwise.
                int const cv = v > 0 ? v - 1 : 0;
                QuadPolygon<T> const& c = *grid.m_items[u - 1][cv];
                T const len =
                    mode != 0 ? QuadUVLast(edgDist, QuadUVRef(edgRefs[u - 1][cv], v > 0 ? 2 : 0))
                    : v > 0   ? dist(QuadUVCorner(c, 3), QuadUVCorner(c, 2))
                              : dist(QuadUVCorner(c, 0), QuadUVCorner(c, 1));
                x = uv[u - 1][v].x + len;
            }
            if (v > 0) {
                // Grid line u from point (u, v - 1) to (u, v): side 1 of the cell to the left,
                // side 3 of the first cell of the column.
                int const cu = u > 0 ? u - 1 : 0;
                QuadPolygon<T> const& c = *grid.m_items[cu][v - 1];
                T const len =
                    mode != 0 ? QuadUVLast(edgDist, QuadUVRef(edgRefs[cu][v - 1], u > 0 ? 1 : 3))
                    : u > 0   ? dist(QuadUVCorner(c, 1), QuadUVCorner(c, 2))
                              : dist(QuadUVCorner(c, 0), QuadUVCorner(c, 3));
                y = uv[u][v - 1].y + len;
            }
            uv[u][v] = Vec2<T>(x, y);
        }
}

template <class T>
void ExportPolIfromQuadGrid(DynamicArray<int>& polI, Container2D<QuadPolygon<T>> const& grid) {
    for (int u = 0; u < grid.m_count_u; ++u)
        for (int v = 0; v < grid.m_count_v; ++v)
            if (QuadPolygon<T> const* c = grid.m_items[u][v]) polI.Add(c->polI, grid.m_count_v);
}

template void CalculatePntGridFromQuadGrid<double>(DynamicGrid<int>&,
                                                   Container2D<QuadPolygon<double>> const&);
template void CalculateDistancesFromQuadGrid<double>(DynamicGrid<Vec2<double>>&,
                                                     Container<DynamicArray<double>>&,
                                                     DynamicGrid<Vec4<int>>&, Points<double> const&,
                                                     Container2D<QuadPolygon<double>> const&, int,
                                                     int, int);
template void ExportPolIfromQuadGrid<double>(DynamicArray<int>&,
                                             Container2D<QuadPolygon<double>> const&);

#pragma once

// Rectangular U x V grids kept as a table of row arrays: item (u, v) is item v of the row in
// slot u. u grows to the right and v upward; a line along u at a fixed v (one item from each
// row) is a master or major line, a line along v at a fixed u (one row) a slave or minor line.
//
// Storage (shared by DynamicGrid and ObjectGrid and used directly by solvers and knot
// routines, which pass the five fields by reference):
// - rows: a table of capacityU row slots, each owning a row storage of capacityV items; null
//   while the grid has never had storage. While capacityV is 0 the slots own no storage (null).
// - countU <= capacityU rows and countV <= capacityV items per row are in use; spare rows and
//   spare items stay allocated for reuse.
// - Capacities grow to exactly the requested count, never shrink, and return to 0 only when
//   the storage is released. Growth moves items as bytes: T must not point into itself.
// Indexes and counts are trusted throughout; no operation reports a failure.

#include "base/DynamicArray.h"
#include "base/GridBorder.h"
#include "base/RawArray.h"
#include "base/Vec3.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

// ---- Raw storage --------------------------------------------------------------------------

// Releases every row storage and the row table; rows = null, all four counts 0. Storage that
// was never allocated (capacity 0) is not touched, whatever the pointers say.
template <class T>
void FreeGridMem(T**& rows, int& cntU, int& cntV, int& capU, int& capV) {
    if (capU > 0) {
        if (capV > 0)
            for (int u = 0; u < capU; ++u) std::free(static_cast<void*>(rows[u]));
        std::free(static_cast<void*>(rows));
    }
    rows = nullptr;
    cntU = cntV = capU = capV = 0;
}

// New storage of exactly nU x nV items, all in use and uninitialised. Storage the grid held
// before is released first (its items are not destroyed), so a grid that is allocated again
// does not leak its old rows.
template <class T>
void AllocGridFnc(T**& rows, int& cntU, int& cntV, int& capU, int& capV, int nU, int nV) {
    FreeGridMem(rows, cntU, cntV, capU, capV);
    if (nV > 0) capV = nV;
    if (nU > 0) {
        rows = raw_array_detail::Resize<T*>(nullptr, 0, nU);
        // capU counts the slots that own their storage, so a failed allocation leaves a grid
        // that can still be released.
        for (; capU < nU; ++capU)
            rows[capU] = capV > 0 ? raw_array_detail::Resize<T>(nullptr, 0, capV) : nullptr;
    }
    cntU = nU > 0 ? nU : 0;
    cntV = capV;
}

// Grows the row table to n slots when capacityU < n; every new slot gets a row storage of
// capacityV items. The existing slots, spare rows included, stay. countU is unchanged.
template <class T>
void ReAllocGridMemU(T**& rows, int& /*cntU*/, int& /*cntV*/, int& capU, int& capV, int n) {
    if (n <= 0 || capU >= n) return;
    rows = raw_array_detail::Resize<T*>(rows, capU, n);
    for (; capU < n; ++capU)
        rows[capU] = capV > 0 ? raw_array_detail::Resize<T>(nullptr, 0, capV) : nullptr;
}

// Grows every row storage, spare rows included, to n items when capacityV < n, keeping the
// items (a slot without storage gets new storage). countV is unchanged.
template <class T>
void ReAllocGridMemV(T**& rows, int& /*cntU*/, int& /*cntV*/, int& capU, int& capV, int n) {
    if (capV >= n) return;
    for (int u = 0; u < capU; ++u) rows[u] = raw_array_detail::Resize<T>(rows[u], capV, n);
    capV = n;
}

// ---- Whole-grid functions (G: DynamicGrid or ObjectGrid) ------------------------------------

// Removes row u of a value grid (object grids refuse it: see ObjectGrid.h). Only row pointers move:
// the removed row's storage becomes the first spare row. Removing the only row empties the grid
// (both counts 0; storage kept).
template <class G>
void GridDeleteU(G& grid, int u) {
    if (grid.m_count_u <= 1) {
        grid.m_count_u = grid.m_count_v = 0;
        return;
    }
    auto* removed = grid.m_rows[u];
    for (int k = u + 1; k < grid.m_count_u; ++k) grid.m_rows[k - 1] = grid.m_rows[k];
    grid.m_rows[--grid.m_count_u] = removed;
}

// Removes item v from every row of a value grid. Removing the only column empties the grid.
template <class G>
void GridDeleteV(G& grid, int v) {
    if (grid.m_count_v <= 1) {
        grid.m_count_u = grid.m_count_v = 0;
        return;
    }
    for (int u = 0; u < grid.m_count_u; ++u) {
        auto* row = grid.m_rows[u];
        for (int k = v + 1; k < grid.m_count_v; ++k) row[k - 1] = row[k];
    }
    --grid.m_count_v;
}

// Moves the rows from start on k places toward the end of U by assigning items: rows
// start+k .. U-1 receive the former rows start .. U-1-k, rows start .. start+k-1 keep their
// items and the former last k rows are overwritten. Nothing when V < 1 or start+k >= U. The
// caller grows U by k first and writes the k freed rows afterwards (knot insertion).
template <class G>
void ShiftGridRightEndU(G& grid, int start, int k) {
    if (grid.m_count_v < 1 || start + k >= grid.m_count_u) return;
    for (int v = 0; v < grid.m_count_v; ++v)
        for (int t = grid.m_count_u - 1 - k - start; t >= 0; --t)
            grid.m_rows[start + k + t][v] = grid.m_rows[start + t][v];
}

// The same along v, in every row: items start+k .. V-1 receive the former items
// start .. V-1-k. Nothing when U < 1 or start+k >= V.
template <class G>
void ShiftGridUpEndV(G& grid, int start, int k) {
    if (grid.m_count_u < 1 || start + k >= grid.m_count_v) return;
    for (int u = 0; u < grid.m_count_u; ++u) {
        auto* row = grid.m_rows[u];
        for (int t = grid.m_count_v - 1 - k - start; t >= 0; --t)
            row[start + k + t] = row[start + t];
    }
}

// True when both grids have the same counts and their live items are equal pair by pair
// (T::IsEqual), row by row. Capacities play no part.
template <class G>
bool IsEqualGrid(G const& a, G const& b) {
    if (a.m_count_u != b.m_count_u || a.m_count_v != b.m_count_v) return false;
    for (int u = 0; u < a.m_count_u; ++u)
        for (int v = 0; v < a.m_count_v; ++v)
            if (!a.m_rows[u][v].IsEqual(b.m_rows[u][v])) return false;
    return true;
}

// ---- Line views -----------------------------------------------------------------------------
// One line of a grid presented as an array, so that array algorithms (rotation, parameter
// computation) work on it in place. A view reads the grid's row table on every access, so it
// stays valid while the grid is resized.

// The master line at index v: item i is grid item (i, v); U items.
template <class T, class G>
struct GridArrayU {
    G const& m_grid;
    int m_index;
    T const& operator[](int i) const { return m_grid.m_rows[i][m_index]; }
    int Length() const { return m_grid.m_count_u; }
};

// The slave line at index u: item i is grid item (u, i); V items.
template <class T, class G>
struct GridArrayV {
    G const& m_grid;
    int m_index;
    T const& operator[](int i) const { return m_grid.m_rows[m_index][i]; }
    int Length() const { return m_grid.m_count_v; }
};

// Modifiable form of GridArrayU.
template <class T, class G>
struct GridMArrayU {
    G& m_grid;
    int m_index;
    T& operator[](int i) const { return m_grid.m_rows[i][m_index]; }
    int Length() const { return m_grid.m_count_u; }
};

// Modifiable form of GridArrayV.
template <class T, class G>
struct GridMArrayV {
    G& m_grid;
    int m_index;
    T& operator[](int i) const { return m_grid.m_rows[m_index][i]; }
    int Length() const { return m_grid.m_count_v; }
};

// ---- DynamicGrid ----------------------------------------------------------------------------

// A grid of plain values: control-point work nets, solver matrices, index grids. Items are
// never constructed or destroyed; items that enter the live range by growth are uninitialised,
// and assignment copies items as bytes.
template <class T>
class DynamicGrid {
public:
    T** m_rows = nullptr;
    int m_count_u = 0;    // U, rows in use
    int m_count_v = 0;    // V, items in use in every row
    int m_capacity_u = 0; // row slots that own a row storage
    int m_capacity_v = 0; // items every row storage holds

    DynamicGrid() = default;
    DynamicGrid(DynamicGrid const& src) { *this = src; }
    virtual ~DynamicGrid() {
        FreeGridMem(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v);
    }

    // Copies the counts and the live items (as bytes). A source with no items leaves both
    // counts 0; capacities and storage stay and are reused by later assignments.
    DynamicGrid& operator=(DynamicGrid const& src) {
        if (this == &src) return *this;
        if (src.m_count_u == 0 || src.m_count_v == 0) {
            m_count_u = m_count_v = 0;
            return *this;
        }
        ReAllocGridMemU(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v, src.m_count_u);
        m_count_u = src.m_count_u;
        ReAllocGridMemV(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v, src.m_count_v);
        m_count_v = src.m_count_v;
        for (int u = 0; u < m_count_u; ++u)
            std::memcpy(static_cast<void*>(m_rows[u]), static_cast<void const*>(src.m_rows[u]),
                        static_cast<std::size_t>(m_count_v) * sizeof(T));
        return *this;
    }

    int CountU() const { return m_count_u; }
    int CountV() const { return m_count_v; }
    // Row u; item (u, v) is grid[u][v].
    T* operator[](int u) { return m_rows[u]; }
    T const* operator[](int u) const { return m_rows[u]; }

    // Empties the grid: both counts 0, storage kept for reuse.
    void Reset() { m_count_u = m_count_v = 0; }

    // Sets every live item to value.
    void Set(T const& value) {
        for (int u = 0; u < m_count_u; ++u)
            for (int v = 0; v < m_count_v; ++v) m_rows[u][v] = value;
    }

    // Sets every live item to the position of the stored point whose number is the item at the
    // same place of index (which covers this grid's counts). Indexes are not range-checked.
    template <class P>
    void Set(P const& points, DynamicGrid<int> const& index) {
        for (int u = 0; u < m_count_u; ++u)
            for (int v = 0; v < m_count_v; ++v)
                m_rows[u][v] = points.m_pnts[index.m_rows[u][v]].m_pos;
    }

    // Reverses the order of the rows; only row pointers move.
    void ReverseMaster() { ReverseArray(m_rows, m_count_u); }

    // Copies the master line at v (item (u, v) for every u) into out, resized to U.
    template <class A>
    void CalcMajorArr(A& out, int v) const {
        out.ReAlloc(m_count_u);
        for (int u = 0; u < m_count_u; ++u) out[u] = m_rows[u][v];
    }

    // Copies the slave line at u (row u) into out, resized to V.
    template <class A>
    void CalcMinorArr(A& out, int u) const {
        out.ReAlloc(m_count_v);
        for (int v = 0; v < m_count_v; ++v) out[v] = m_rows[u][v];
    }

    // This grid becomes the matrix product a x b: countU(a) x countV(b) items, item (u, v) the
    // sum of a(u, l) x b(l, v) over l in increasing order. b has at least countV(a) rows.
    // Earlier storage of this grid is released; a or b may be this grid itself.
    void DotAB(DynamicGrid<double>& a, DynamicGrid<double>& b) requires std::is_same_v<T, double> {
        DynamicGrid<double> product;
        AllocGridFnc(product.m_rows, product.m_count_u, product.m_count_v, product.m_capacity_u,
                     product.m_capacity_v, a.m_count_u, b.m_count_v);
        for (int u = 0; u < a.m_count_u; ++u)
            for (int v = 0; v < b.m_count_v; ++v) {
                double sum = 0.0;
                for (int l = 0; l < a.m_count_v; ++l) sum += a.m_rows[u][l] * b.m_rows[l][v];
                product.m_rows[u][v] = sum;
            }
        TakeStorage(product);
    }

    // Allocates an evenly spaced net of nU x nV points: item (u, v) = origin + du x u / (nU-1)
    // + dv x v / (nV-1), so item (nU-1, 0) is origin + du and item (0, nV-1) origin + dv. A
    // single row (nU = 1) or column (nV = 1) has no spacing in that direction and lies on the
    // origin's line.
    void AllocScale(int nU, int nV, Vec3<double> const& origin, Vec3<double> const& du,
                    Vec3<double> const& dv) requires std::is_same_v<T, Vec3<double>> {
        AllocGridFnc(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v, nU, nV);
        Vec3<double> const zero(0.0, 0.0, 0.0);
        Vec3<double> const stepU = nU > 1 ? du / static_cast<double>(nU - 1) : zero;
        Vec3<double> const stepV = nV > 1 ? dv / static_cast<double>(nV - 1) : zero;
        for (int u = 0; u < m_count_u; ++u)
            for (int v = 0; v < m_count_v; ++v)
                m_rows[u][v] =
                    (origin + stepU * static_cast<double>(u)) + stepV * static_cast<double>(v);
    }

    // ---- Sides and corners (numbering in base/GridBorder.h) ---------------------------------

    // The item at place i, depth j of anticlockwise side e; item (0, 0) for another e.
    T const* EdgUVPnt(e_AcwEdg4 e, int i, int j) const {
        Vec2<int> const p = GridAcwEdgUV(m_count_u, m_count_v, e, i, j);
        return &m_rows[p.x][p.y];
    }

    // The item where side e starts (corner e); item (0, 0) for another e.
    T const* AcwEdgStartPnt(e_AcwEdg4 e) const { return EdgUVPnt(e, 0, 0); }

    // Fills out with the items of side e in walking order; out is not touched for another e.
    void CalculateEdgPnt(DynamicArray<T>& out, e_AcwEdg4 e) const {
        int const n = GridAcwEdgLength(m_count_u, m_count_v, e);
        if (n < 0) return;
        out.ReAlloc(n);
        for (int i = 0; i < n; ++i) out[i] = *EdgUVPnt(e, i, 0);
    }

private:
    // Releases this grid's storage and takes over other's, leaving other empty.
    void TakeStorage(DynamicGrid& other) {
        FreeGridMem(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v);
        m_rows = other.m_rows;
        m_count_u = other.m_count_u;
        m_count_v = other.m_count_v;
        m_capacity_u = other.m_capacity_u;
        m_capacity_v = other.m_capacity_v;
        other.m_rows = nullptr;
        other.m_count_u = other.m_count_v = other.m_capacity_u = other.m_capacity_v = 0;
    }
};

// Compiled once in DynamicGrid.cpp for the element types used everywhere.
extern template class DynamicGrid<int>;
extern template class DynamicGrid<unsigned int>;
extern template class DynamicGrid<float>;
extern template class DynamicGrid<double>;
extern template class DynamicGrid<Vec3<double>>;

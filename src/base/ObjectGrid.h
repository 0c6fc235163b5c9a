#pragma once

// A grid of objects constructed and destroyed in place: the control nets of surfaces (point
// references), grids of owning surface holders, grids of topology records. Storage is that of
// DynamicGrid (base/DynamicGrid.h); exactly the live items (u < U, v < V) are constructed
// objects, spare items are raw storage. Every operation that brings items into the live range
// default-constructs them, every one that takes them out destroys them. Growth moves objects
// as bytes, so T must not point into itself; copies go through T's copy assignment.

#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"

#include <new>
#include <type_traits>

// ---- Raw storage for objects ----------------------------------------------------------------

template <class T>
void ReAllocObjGridU(T**& rows, int& cntU, int& cntV, int& capU, int& capV, int n);

// As AllocGridFnc, then default-constructs every item, u in the outer loop and v in the inner.
// Objects the grid held before are destroyed first, with their storage.
template <class T>
void AllocObjGridFnc(T**& rows, int& cntU, int& cntV, int& capU, int& capV, int nU, int nV) {
    ReAllocObjGridU(rows, cntU, cntV, capU, capV, 0);
    AllocGridFnc(rows, cntU, cntV, capU, capV, nU, nV);
    for (int u = 0; u < cntU; ++u)
        for (int v = 0; v < cntV; ++v) ::new (static_cast<void*>(rows[u] + v)) T();
}

// Sets countU to n: the objects of the rows that leave are destroyed, those of the rows that
// enter default-constructed (v outer, u inner). Rows that leave stay allocated as spare rows.
template <class T>
void ReAllocObjGridU(T**& rows, int& cntU, int& cntV, int& capU, int& capV, int n) {
    ReAllocGridMemU(rows, cntU, cntV, capU, capV, n);
    if (n <= cntU) {
        for (int v = 0; v < cntV; ++v)
            for (int u = n; u < cntU; ++u) rows[u][v].~T();
    } else {
        for (int v = 0; v < cntV; ++v)
            for (int u = cntU; u < n; ++u) ::new (static_cast<void*>(rows[u] + v)) T();
    }
    cntU = n;
}

// Sets countV to n: the objects that leave are destroyed, those that enter default-constructed
// (u outer, v inner).
template <class T>
void ReAllocObjGridV(T**& rows, int& cntU, int& cntV, int& capU, int& capV, int n) {
    ReAllocGridMemV(rows, cntU, cntV, capU, capV, n);
    if (n <= cntV) {
        for (int u = 0; u < cntU; ++u)
            for (int v = n; v < cntV; ++v) rows[u][v].~T();
    } else {
        for (int u = 0; u < cntU; ++u)
            for (int v = cntV; v < n; ++v) ::new (static_cast<void*>(rows[u] + v)) T();
    }
    cntV = n;
}

// ---- ObjectGrid -----------------------------------------------------------------------------

template <class T>
class ObjectGrid {
public:
    T** m_rows = nullptr;
    int m_count_u = 0;    // U, rows in use
    int m_count_v = 0;    // V, objects in use in every row
    int m_capacity_u = 0; // row slots that own a row storage
    int m_capacity_v = 0; // items every row storage holds

    ObjectGrid() = default;
    ObjectGrid(ObjectGrid const& src) { *this = src; }
    virtual ~ObjectGrid() {
        ReAllocObjGridU(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v, 0);
        FreeGridMem(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v);
    }

    // Resizes to src's counts (destroying or constructing objects as they leave or enter),
    // then assigns src's objects with T's copy assignment: a byte copy would give objects that
    // own or count something two owners. The result has exactly src's two counts.
    ObjectGrid& operator=(ObjectGrid const& src) {
        if (this == &src) return *this;
        ReAllocObjGridU(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v, src.m_count_u);
        ReAllocObjGridV(m_rows, m_count_u, m_count_v, m_capacity_u, m_capacity_v, src.m_count_v);
        for (int u = 0; u < m_count_u; ++u)
            for (int v = 0; v < m_count_v; ++v) m_rows[u][v] = src.m_rows[u][v];
        return *this;
    }

    int CountU() const { return m_count_u; }
    int CountV() const { return m_count_v; }
    // Row u; item (u, v) is grid[u][v].
    T* operator[](int u) { return m_rows[u]; }
    T const* operator[](int u) const { return m_rows[u]; }

    // Copies the master line at v (item (u, v) for every u) into out, resized to U. The items
    // are assigned, so out must hold live objects after its resize: an ObjectArray does, a
    // value array does only for plain copyable items.
    template <class A>
    void CalcMajorArr(A& out, int v) const {
        static_assert(ConstructsItems<A> || std::is_trivially_copyable_v<T>,
                      "objects can only be assigned into an array that constructs its items");
        out.ReAlloc(m_count_u);
        for (int u = 0; u < m_count_u; ++u) out[u] = m_rows[u][v];
    }

    // Copies the slave line at u (row u) into out, resized to V; the same rule as CalcMajorArr.
    template <class A>
    void CalcMinorArr(A& out, int u) const {
        static_assert(ConstructsItems<A> || std::is_trivially_copyable_v<T>,
                      "objects can only be assigned into an array that constructs its items");
        out.ReAlloc(m_count_v);
        for (int v = 0; v < m_count_v; ++v) out[v] = m_rows[u][v];
    }

    // Assigns in[u] to item (u, v) for every u < U.
    template <class A>
    void SetMaster(A const& in, int v) {
        for (int u = 0; u < m_count_u; ++u) m_rows[u][v] = in[u];
    }

    // Assigns in[v] to item (u, v) for every v < V.
    template <class A>
    void SetSlave(A const& in, int u) {
        for (int v = 0; v < m_count_v; ++v) m_rows[u][v] = in[v];
    }

    // For a net of point references: true when every live reference names the stored point
    // that item (0, 0) names. A grid without items is singular.
    bool IsSingular() const {
        if (m_count_u <= 0 || m_count_v <= 0) return true;
        int const pnt = m_rows[0][0].m_pnt;
        for (int u = 0; u < m_count_u; ++u)
            for (int v = 0; v < m_count_v; ++v)
                if (m_rows[u][v].m_pnt != pnt) return false;
        return true;
    }

    // ---- Sides and corners (numbering in base/GridBorder.h) ---------------------------------

    // The item at place i, depth j of anticlockwise side e; item (0, 0) for another e.
    T const* EdgUVPnt(e_AcwEdg4 e, int i, int j) const {
        Vec2<int> const p = GridAcwEdgUV(m_count_u, m_count_v, e, i, j);
        return &m_rows[p.x][p.y];
    }
    T* EdgUVPntM(e_AcwEdg4 e, int i, int j) {
        Vec2<int> const p = GridAcwEdgUV(m_count_u, m_count_v, e, i, j);
        return &m_rows[p.x][p.y];
    }

    // Corner c; null for a value outside 0 to 3.
    T const* Corn(e_AcwCorn4 c) const {
        if (c < 0 || c > 3) return nullptr;
        return EdgUVPnt(static_cast<e_AcwEdg4>(c), 0, 0);
    }
    T* CornM(e_AcwCorn4 c) {
        if (c < 0 || c > 3) return nullptr;
        return EdgUVPntM(static_cast<e_AcwEdg4>(c), 0, 0);
    }

    // The item at place i of clockwise side e, counted from the far end when dir is non-zero
    // (reverse). A side of odd number runs along U, one of even number along V.
    T* CwEdgPntM(e_CwEdg4 e, e_FwdRev dir, int i) {
        if (dir != e_Fwd) i = ((e & 1) != 0 ? m_count_u : m_count_v) - 1 - i;
        Vec2<int> const p = GridEdgCwPntI(*this, e, i);
        return &m_rows[p.x][p.y];
    }

    // The item at (a, b) of the frame whose origin is corner c: a runs along anticlockwise side
    // c away from the corner, b inward. Nets turned against each other compare through it.
    // Item (0, 0) for a value of c outside 0 to 3.
    T const* ExGridIndexed(e_AcwCorn4 c, int a, int b) const {
        return EdgUVPnt(static_cast<e_AcwEdg4>(c), a, b);
    }
};

// Removing a row or a column of an object grid would take objects out of the live range
// without destroying them; these removals serve value grids only.
template <class T>
void GridDeleteU(ObjectGrid<T>& grid, int u) = delete;
template <class T>
void GridDeleteV(ObjectGrid<T>& grid, int v) = delete;

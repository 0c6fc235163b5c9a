#pragma once

// A U x V table of owned item pointers (the quad cells of a quad grid), and the free
// functions that allocate, free, turn, mirror and grow such a table. A table is a row table
// of U rows, each an array of V pointers; item (u, v) is entry v of row u, u to the right and
// v upward. The table owns every non-null item. Turning or growing a table moves item
// pointers only; items are never copied.
//
// Rows and row tables live in the system heap. A table of 0 rows has no row table (null),
// and a row of 0 entries no storage.

#include "base/RawArray.h"

#include <cstdlib>

// A row table of nU rows of nV entries, the entries not initialised; U = nU, V = nV. The
// caller fills every entry.
template <class T>
T*** AllocRAWContainer2D(int& U, int& V, int nU, int nV) {
    U = nU > 0 ? nU : 0;
    V = nV > 0 ? nV : 0;
    if (U == 0) return nullptr;
    T*** table = raw_array_detail::Resize<T**>(nullptr, 0, U);
    for (int u = 0; u < U; ++u)
        table[u] = V > 0 ? raw_array_detail::Resize<T*>(nullptr, 0, V) : nullptr;
    return table;
}

// A table of nU x nV null items.
template <class T>
T*** AllocNULLContainer2D(int& U, int& V, int nU, int nV) {
    T*** table = AllocRAWContainer2D<T>(U, V, nU, nV);
    for (int u = 0; u < U; ++u)
        for (int v = 0; v < V; ++v) table[u][v] = nullptr;
    return table;
}

// A table of nU x nV new default-constructed items.
template <class T>
T*** AllocContainer2D(int& U, int& V, int nU, int nV) {
    T*** table = AllocNULLContainer2D<T>(U, V, nU, nV);
    for (int u = 0; u < U; ++u)
        for (int v = 0; v < V; ++v) table[u][v] = new T();
    return table;
}

// Releases the nU rows and the row table (when nU is not 0); the items are not touched (they
// belong to another table now, or to nobody).
template <class T>
void FreeRAWContainer2D(T*** table, int nU) {
    if (nU == 0) return;
    for (int u = 0; u < nU; ++u) std::free(static_cast<void*>(table[u]));
    std::free(static_cast<void*>(table));
}

// Deletes every non-null item, row by row, releases the rows and the row table, and sets both
// counts to 0. The caller's table pointer is not changed: the counts of 0 mark the table as
// gone, so freeing it again releases nothing.
template <class T>
void FreeContainer2D(T*** table, int& U, int& V) {
    for (int u = 0; u < U; ++u)
        for (int v = 0; v < V; ++v) delete table[u][v];
    FreeRAWContainer2D(table, U);
    U = 0;
    V = 0;
}

// Returns the table turned a quarter: clockwise, old item (u, v) goes to (v, U-1-u); otherwise
// to (V-1-v, u). U and V are swapped and the old table is released (not its items).
template <class T>
T*** rotateContainer2D_90(T*** table, int& U, int& V, bool clockwise) {
    int const oldU = U;
    int const oldV = V;
    int nU = 0, nV = 0;
    T*** turned = AllocRAWContainer2D<T>(nU, nV, oldV, oldU);
    for (int u = 0; u < oldU; ++u)
        for (int v = 0; v < oldV; ++v) {
            if (clockwise)
                turned[v][oldU - 1 - u] = table[u][v];
            else
                turned[oldV - 1 - v][u] = table[u][v];
        }
    FreeRAWContainer2D(table, oldU);
    U = oldV;
    V = oldU;
    return turned;
}

// Returns a table with one more entry per row: newItems[u] (U pointers) goes to (u, at), and
// the entries from at on move one place up. The table takes the new items over: their entries
// in newItems become null. at lies in [0, V].
template <class T>
T*** InsertContainer2D_V_row(T*** table, int& U, int& V, T** newItems, int at) {
    int nU = 0, nV = 0;
    T*** grown = AllocRAWContainer2D<T>(nU, nV, U, V + 1);
    for (int u = 0; u < U; ++u) {
        for (int v = 0; v < at; ++v) grown[u][v] = table[u][v];
        grown[u][at] = newItems[u];
        newItems[u] = nullptr;
        for (int v = at; v < V; ++v) grown[u][v + 1] = table[u][v];
    }
    FreeRAWContainer2D(table, U);
    ++V;
    return grown;
}

// Returns a table with one more row: newItems (V pointers) form row at, and the rows from at
// on move one place to the right. The table takes the new items over: their entries in
// newItems become null. at lies in [0, U].
template <class T>
T*** InsertContainer2D_U_column(T*** table, int& U, int& V, T** newItems, int at) {
    int nU = 0, nV = 0;
    T*** grown = AllocRAWContainer2D<T>(nU, nV, U + 1, V);
    for (int u = 0; u <= U; ++u) {
        for (int v = 0; v < V; ++v) {
            if (u == at) {
                grown[u][v] = newItems[v];
                newItems[v] = nullptr;
            } else {
                grown[u][v] = table[u < at ? u : u - 1][v];
            }
        }
    }
    FreeRAWContainer2D(table, U);
    ++U;
    return grown;
}

// Reverses the order of the V entries of each of the U rows.
template <class T>
void ReverseSlaveArray2D(T** table, int U, int V) {
    for (int u = 0; u < U; ++u) ReverseArray(table[u], V);
}

// A U x V table of owned items. T has a default constructor, Clone() returning a new heap
// copy, and a virtual destructor.
template <class T>
class Container2D {
public:
    T*** m_items = nullptr; // not used while m_count_u is 0
    int m_count_u = 0;      // rows
    int m_count_v = 0;      // entries per row

    Container2D() = default;

    // A table of other's counts holding a clone of every item; null entries stay null.
    Container2D(Container2D const& other) {
        m_items = AllocNULLContainer2D<T>(m_count_u, m_count_v, other.m_count_u, other.m_count_v);
        for (int u = 0; u < m_count_u; ++u)
            for (int v = 0; v < m_count_v; ++v)
                if (other.m_items[u][v] != nullptr)
                    m_items[u][v] = static_cast<T*>(other.m_items[u][v]->Clone());
    }

    // Items are owned through their pointers; assigning would need a policy for both tables.
    Container2D& operator=(Container2D const&) = delete;

    virtual ~Container2D() { FreeContainer2D(m_items, m_count_u, m_count_v); }

    // Reverses the order of the rows; only row pointers move.
    void ReverseMaster() { ReverseArray(m_items, m_count_u); }
};

#pragma once

// A fixed handful of items held inline with a count of those in use: the corners of a
// triangle, quad or box, a point's few topology records. No heap memory and no virtual table.
// All C items exist for the array's whole life (constructed in index order, destroyed last
// first); N is the count a new array starts with. Users keep the count within 0 .. C.
template <class T, int N, int C>
struct StaticArray {
    static_assert(C > 0 && N >= 0 && N <= C, "the starting count lies within the items held");

    int m_count = N;
    T m_items[C];

    StaticArray() = default;
    StaticArray(StaticArray const&) = default;

    // Takes other's count and assigns its items in use; the items beyond the count keep their
    // values.
    StaticArray& operator=(StaticArray const& other) {
        if (this == &other) return *this;
        m_count = other.m_count;
        for (int k = 0; k < m_count; ++k) m_items[k] = other.m_items[k];
        return *this;
    }

    int Length() const { return m_count; }
    T& operator[](int i) { return m_items[i]; }
    T const& operator[](int i) const { return m_items[i]; }
};

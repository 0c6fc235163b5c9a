#pragma once

// A ragged array: a growable table of rows, each row a growable array of plain items with its
// own length. Items are appended to any row by row number, and rows come into being as they
// are addressed (vertex lists of host polygons, triangles around each point, one row per hole).
//
// Items are plain data: copied and moved as bytes, never constructed or destroyed. Each row's
// storage is its own block of the system heap, so growing one row never moves another, and
// growing the table moves only its three tables (rows, lengths, capacities).

#include "base/RawArray.h"

#include <cstdlib>
#include <cstring>

// Fills a plain array with n copies of value and returns the storage pointer to keep. Storage
// too small for n is released (when there was any) and replaced by new storage of exactly n
// items, the old items not kept; otherwise it is reused. The count becomes n; a negative n
// counts as 0.
template <class T>
T* setArray(T* buffer, int& count, int& capacity, T const& value, int n) {
    if (n < 0) n = 0;
    if (capacity < n) {
        if (capacity != 0) std::free(static_cast<void*>(buffer));
        buffer = raw_array_detail::Resize<T>(nullptr, 0, n);
        capacity = n;
    }
    count = n;
    for (int k = 0; k < n; ++k) buffer[k] = value;
    return buffer;
}

// The two integer arguments only tell instances apart; Add receives its row step and table
// reserve as arguments.
template <class T, int S, int R>
class DynamicArray2D {
public:
    T** m_rows = nullptr;            // row r's item storage; not read while its capacity is 0
    int m_row_count = 0;             // rows in use
    int m_row_capacity = 0;          // entries of each of the three tables
    int* m_row_lengths = nullptr;    // items in use in row r
    int* m_row_capacities = nullptr; // items row r's storage holds; 0: no storage

    DynamicArray2D() = default;
    virtual ~DynamicArray2D() { Free(); }

    // The tables own their rows; a copy is made explicitly with CopyToNew.
    DynamicArray2D(DynamicArray2D const&) = delete;
    DynamicArray2D& operator=(DynamicArray2D const&) = delete;

    // New tables of n entries, every row empty and without storage; no row in use. Tables the
    // array held before are released first.
    void AllocMem(int n) {
        Free();
        if (n <= 0) return;
        m_rows = raw_array_detail::Resize<T*>(nullptr, 0, n);
        m_row_lengths = raw_array_detail::Resize<int>(nullptr, 0, n);
        m_row_capacities = raw_array_detail::Resize<int>(nullptr, 0, n);
        ClearEntries(0, n);
        m_row_capacity = n;
    }

    // Grows the three tables to exactly n entries when they hold fewer, keeping their entries;
    // the new rows are empty and without storage. The row count stays.
    void ReAllocMem(int n) {
        if (m_row_capacity >= n) return;
        if (m_row_capacity == 0) {
            AllocMem(n);
            return;
        }
        m_rows = raw_array_detail::Resize(m_rows, m_row_capacity, n);
        m_row_lengths = raw_array_detail::Resize(m_row_lengths, m_row_capacity, n);
        m_row_capacities = raw_array_detail::Resize(m_row_capacities, m_row_capacity, n);
        ClearEntries(m_row_capacity, n);
        m_row_capacity = n;
    }

    // Releases every row storage and the three tables; no rows, no tables. Harmless twice.
    void Free() {
        if (m_row_capacity != 0) {
            for (int r = 0; r < m_row_capacity; ++r)
                if (m_row_capacities[r] != 0) std::free(static_cast<void*>(m_rows[r]));
            std::free(static_cast<void*>(m_rows));
            std::free(static_cast<void*>(m_row_lengths));
            std::free(static_cast<void*>(m_row_capacities));
        }
        m_rows = nullptr;
        m_row_lengths = nullptr;
        m_row_capacities = nullptr;
        m_row_count = 0;
        m_row_capacity = 0;
    }

    // Appends value to row r; a full row grows by step items (a row without storage gets
    // storage for step). A row beyond the tables grows them to r + reserve + 1 entries; the
    // rows between the old row count and r stay empty.
    void Add(int r, T value, int step, int reserve) {
        Reach(r, reserve);
        m_rows[r] =
            addItemRefToArray(m_rows[r], m_row_lengths[r], m_row_capacities[r], value, step);
    }

    // Appends the n items of src to row r, growing the row to exactly the length it needs
    // (step is not used). n <= 0 appends nothing but still makes row r one in use.
    void AddArray(int r, T const* src, int n, int step, int reserve) {
        Reach(r, reserve);
        m_rows[r] = addArrayToArray(m_rows[r], m_row_lengths[r], m_row_capacities[r], src, n, step);
    }

    // Appends a new row of n items, each equal to value (storage that row slot already has is
    // reused when large enough). step is not used.
    void SetArray(T const& value, int n, int /*step*/, int reserve) {
        if (m_row_count == m_row_capacity) ReAllocMem(m_row_count + reserve + 1);
        int const r = m_row_count;
        m_rows[r] = setArray(m_rows[r], m_row_lengths[r], m_row_capacities[r], value, n);
        ++m_row_count;
    }

    // Gives row r new storage of n items and length n, for the caller to write. Storage the
    // row had is released first.
    void AllocSlave(int r, int n) {
        if (r >= m_row_capacity) ReAllocMem(r + 1);
        if (m_row_capacities[r] != 0) std::free(static_cast<void*>(m_rows[r]));
        m_rows[r] = n > 0 ? raw_array_detail::Resize<T>(nullptr, 0, n) : nullptr;
        m_row_lengths[r] = m_row_capacities[r] = n > 0 ? n : 0;
        if (r >= m_row_count) m_row_count = r + 1;
    }

    // Makes this array a deep copy of src: the same table size, counts and row capacities;
    // rows without storage stay without. What this array held before is released.
    void CopyToNew(DynamicArray2D const& src) {
        if (&src == this) return;
        AllocMem(src.m_row_capacity);
        m_row_count = src.m_row_count;
        for (int r = 0; r < src.m_row_capacity; ++r) {
            int const capacity = src.m_row_capacities[r];
            m_row_lengths[r] = src.m_row_lengths[r];
            m_row_capacities[r] = capacity;
            if (capacity == 0) continue;
            m_rows[r] = raw_array_detail::Resize<T>(nullptr, 0, capacity);
            std::memcpy(static_cast<void*>(m_rows[r]), static_cast<void const*>(src.m_rows[r]),
                        static_cast<std::size_t>(src.m_row_lengths[r]) * sizeof(T));
        }
    }

private:
    // Rows [from, to) become empty rows without storage.
    void ClearEntries(int from, int to) {
        for (int r = from; r < to; ++r) {
            m_rows[r] = nullptr;
            m_row_lengths[r] = 0;
            m_row_capacities[r] = 0;
        }
    }

    // Makes row r addressable and in use: the tables grow to r + reserve + 1 when r lies
    // beyond them.
    void Reach(int r, int reserve) {
        if (r >= m_row_capacity) ReAllocMem(r + reserve + 1);
        if (r >= m_row_count) m_row_count = r + 1;
    }
};

// Compiled once in DynamicArray2D.cpp for the integer tables used everywhere.
extern template class DynamicArray2D<int, 1, 1>;
extern template class DynamicArray2D<int, 1, 2>;
extern template class DynamicArray2D<int, 1, 16>;

#pragma once

// A growable array of objects that have a constructor and a destructor of their own (point
// references, offset records, counted references). Objects live by value in one block of the
// system heap, like DynamicArray, but each object is constructed in place when it enters the
// array and destroyed when it leaves it, always in ascending index order.
//
// Growth reallocates the block and so moves the objects as bytes: T must hold no pointer into
// itself. Memory grows to exactly the size asked for (or by the caller's step in AddEmptyM) and
// is never given back before destruction. The raw-array routines work on m_buffer, m_length and
// m_capacity; objects 0 .. m_length-1 are constructed, the slots after them are raw memory.

#include "base/RawArray.h"

#include <cstdlib>
#include <new>
#include <type_traits>

template <class T>
class ObjectArray {
public:
    T* m_buffer = nullptr;
    int m_length = 0;
    int m_capacity = 0; // 0: no block is held

    ObjectArray() = default;

    // A copy holds copies of the source's objects (copy-constructed, never byte copies: a byte
    // copy of an object that owns or counts something would give it two owners). The capacity
    // equals the source's length; an empty source gives no block.
    ObjectArray(ObjectArray const& src) { AppendCopies(src); }

    virtual ~ObjectArray() {
        ReAlloc(0);
        if (m_capacity > 0) std::free(static_cast<void*>(m_buffer));
        m_buffer = nullptr;
        m_capacity = 0;
    }

    // Destroys this array's objects, then copy-constructs src's objects in their place. The
    // capacity stays when it already holds src's length and otherwise grows to exactly that.
    // Assigning an array to itself leaves it as it is.
    ObjectArray& operator=(ObjectArray const& src) {
        if (this == &src) return *this;
        ReAlloc(0);
        AppendCopies(src);
        return *this;
    }

    int Length() const { return m_length; }
    int Capacity() const { return m_capacity; }
    T& operator[](int i) { return m_buffer[i]; }
    T const& operator[](int i) const { return m_buffer[i]; }

    // Gives the array exactly n default-constructed objects in a block of exactly n (none for
    // n <= 0). Meant for a new array; objects and memory it held before are released first.
    void Alloc(int n) {
        ReAlloc(0);
        if (m_capacity > 0) std::free(static_cast<void*>(m_buffer));
        m_buffer = nullptr;
        m_capacity = 0;
        ReAllocMem(n);
        ReAlloc(n);
    }

    // Room for n objects; the length stays. Grows to exactly n, never shrinks.
    void ReAllocMem(int n) { raw_array_detail::GrowExact(m_buffer, m_capacity, n); }

    // Makes the length n: room for n first, then default-constructs the objects that enter or
    // destroys those that leave, in index order. The block never shrinks.
    void ReAlloc(int n) {
        ReAllocMem(n);
        // The length counts constructed objects at every step, so a constructor that fails
        // leaves no half-built object inside the counted range.
        for (; m_length < n; ++m_length) ::new (static_cast<void*>(m_buffer + m_length)) T();
        if (m_length > n) {
            for (int k = n; k < m_length; ++k) m_buffer[k].~T();
            m_length = n;
        }
    }

    // Destroys every object; the block stays for reuse.
    void Reset() { ReAlloc(0); }

    // Appends one default object and returns it; a full array grows by step (a first block
    // holds exactly step objects). The reference is valid until the next growth.
    T& AddEmptyM(int step) {
        raw_array_detail::GrowStep(m_buffer, m_length, m_capacity, step);
        ::new (static_cast<void*>(m_buffer + m_length)) T();
        return m_buffer[m_length++];
    }

    // Appends one default object without looking at the capacity (the caller has reserved the
    // room) and returns its index.
    int AddFastEmpty() {
        ::new (static_cast<void*>(m_buffer + m_length)) T();
        return m_length++;
    }

private:
    void AppendCopies(ObjectArray const& src) {
        ReAllocMem(m_length + src.m_length);
        for (int k = 0; k < src.m_length; ++k, ++m_length)
            ::new (static_cast<void*>(m_buffer + m_length)) T(src.m_buffer[k]);
    }
};

// Whether an array type constructs its items itself (an object array does, a value array
// leaves its slots raw). Code that writes items of non-trivial types into an array it sized
// uses this to refuse value arrays, whose raw slots cannot be assigned to.
template <class A>
inline constexpr bool ConstructsItems = false;
template <class T>
inline constexpr bool ConstructsItems<ObjectArray<T>> = true;

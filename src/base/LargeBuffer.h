#pragma once

// Memory for the buffers a tool fills by the million once per click over a large object (a
// mark's corners, the working room of its split): a block from c_largeBufferBlock up is aligned
// to it and asked to be backed by large pages, since a fresh page costs a fault and a cleared
// page per four kilobytes, several times what filling it costs, where a large page costs one
// fault for two megabytes. Smaller blocks come from the heap as any other.
//
// LargeBufferAllocator makes the items a vector grows by default-initialised (a vector of ints
// or pointers is not cleared first: the caller writes what it reads), and may serve any vector;
// the advice is only advice, and a system without large pages serves the blocks as any other.
// Thread-safe as the heap is.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

inline constexpr std::size_t c_largeBufferBlock = std::size_t(2) << 20;

// Raw memory of at least alignof(std::max_align_t); bad_alloc when there is none.
void* LargeBufferAlloc(std::size_t bytes);
// Gives back what LargeBufferAlloc gave for the same number of bytes.
void LargeBufferFree(void* p, std::size_t bytes) noexcept;

template <class T>
struct LargeBufferAllocator {
    using value_type = T;
    LargeBufferAllocator() = default;
    template <class U>
    LargeBufferAllocator(LargeBufferAllocator<U> const&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(LargeBufferAlloc(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { LargeBufferFree(p, n * sizeof(T)); }
    // Growth without arguments default-initialises; anything else is made as given.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(LargeBufferAllocator<U> const&) const noexcept {
        return true;
    }
};

// A vector over such memory: resize leaves new ints and pointers unset.
template <class T>
using LargeVector = std::vector<T, LargeBufferAllocator<T>>;

// The bytes apart at which writes reach every page of a block, whatever its pages' size.
inline constexpr std::size_t c_largeBufferPageStep = 4096;

// Gives v room for n items, every page of it written once, where its room is smaller (its items
// are kept; the new room's items stay unset): a caller that knows ahead of a large fill how much
// it will need takes the fresh memory's faults and cleared pages where it chooses, and the fill
// then finds the memory in use.
template <class T>
void LargeBufferReady(LargeVector<T>& v, std::size_t n) {
    if (v.capacity() >= n) return;
    std::size_t const size = v.size();
    v.resize(n);
    std::size_t const step =
        c_largeBufferPageStep / sizeof(T) > 0 ? c_largeBufferPageStep / sizeof(T) : 1;
    for (std::size_t k = size; k < n; k += step) v[k] = T();
    v.resize(size);
}

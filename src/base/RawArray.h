#pragma once

// Free routines over "raw arrays": a heap buffer, a signed 32-bit length and a signed 32-bit
// capacity that the caller keeps (the storage fields of DynamicArray, ObjectArray, the rows of
// ragged tables, or three local variables). One routine thus serves every container.
//
// Storage rules shared by every routine here:
// - The buffer is a block of the system heap. Capacity 0 means no block is held; any pointer
//   left in the buffer variable then is ignored and a first allocation uses malloc. Later
//   growth uses realloc, so elements are moved as bytes and must not point into themselves.
// - Growth never doubles. Three policies: by a step when full (capacity + step), exact
//   (to length + n) and by the added count (capacity + n).
// - Nothing here shrinks or frees a buffer, except RepositionArrayFnc, which replaces it.
// - Indexes, counts and steps are trusted; no routine reports a failure. A heap that cannot
//   satisfy an allocation raises std::bad_alloc (the caller's buffer is left as it was).
//
// Two calling forms: the by-reference form updates the caller's buffer pointer in place; the
// returning form takes the buffer by value and returns it, moved or not, for the caller to
// store back. Each routine's form is fixed.
//
// Routines that take a whole array object A use only: A[i] (a modifiable element),
// A.Length(), A.Capacity(), A.ReAllocMem(n), A.ReAlloc(n), and where they hand the storage to a
// raw routine, the public storage fields A.m_buffer, A.m_length and A.m_capacity.

#include "base/Rand.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// Low-level block handling, shared by every growth policy.
namespace raw_array_detail {

// Resizes the block so that it holds exactly newCapacity (at least 1) elements, keeping the
// first elements' bytes. capacity 0 means there is no block yet (whatever the pointer says).
template <class T>
T* Resize(T* buffer, int capacity, int newCapacity) {
    std::size_t const bytes = static_cast<std::size_t>(newCapacity) * sizeof(T);
    void* block =
        capacity == 0 ? std::malloc(bytes) : std::realloc(static_cast<void*>(buffer), bytes);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
}

// Growth by a step, when full. A step below 1 could not make room (a zero-sized first block,
// or a write past the end of a full one), so it grows by one element instead.
template <class T>
void GrowStep(T*& buffer, int length, int& capacity, int step) {
    if (length != capacity) return;
    int const newCapacity = capacity + (step > 0 ? step : 1);
    buffer = Resize(buffer, capacity, newCapacity);
    capacity = newCapacity;
}

// Exact growth: to exactly `needed` elements when the capacity is below it.
template <class T>
void GrowExact(T*& buffer, int& capacity, int needed) {
    if (needed <= 0 || capacity >= needed) return;
    buffer = Resize(buffer, capacity, needed);
    capacity = needed;
}

// Growth by the added count: capacity + n when the capacity is below length + n.
template <class T>
void GrowByCount(T*& buffer, int length, int& capacity, int n) {
    if (n <= 0 || capacity >= length + n) return;
    int const newCapacity = capacity + n;
    buffer = Resize(buffer, capacity, newCapacity);
    capacity = newCapacity;
}

} // namespace raw_array_detail

// ---- Appending one element -------------------------------------------------------------------

// Takes the slot at index `length` (uninitialised), growing by `step` when full.
// Returns the slot's index (the old length).
template <class T>
int AddEmptyItemToArray(T*& buffer, int& length, int& capacity, int step) {
    raw_array_detail::GrowStep(buffer, length, capacity, step);
    return length++;
}

// As AddEmptyItemToArray, then assigns value into the raw slot (no constructor runs).
// value may be an element of the same array (a.Add(a[0])): growth moves the block, so the
// value is copied out first whenever the array is about to grow.
template <class T>
int AddItemToArray(T*& buffer, int& length, int& capacity, T const& value, int step) {
    if (length == capacity) {
        T const kept = value;
        int const i = AddEmptyItemToArray(buffer, length, capacity, step);
        buffer[i] = kept;
        return i;
    }
    buffer[length] = value;
    return length++;
}

// Returning form of AddItemToArray.
template <class T>
T* addItemRefToArray(T* buffer, int& length, int& capacity, T const& value, int step) {
    AddItemToArray(buffer, length, capacity, value, step);
    return buffer;
}

// As AddEmptyItemToArray, then constructs a default T in the slot and assigns value to it:
// for element types whose assignment needs a live object on the left.
// As AddItemToArray, value may be an element of the same array.
template <class T>
int AddItemToObjArray(T*& buffer, int& length, int& capacity, T const& value, int step) {
    if (length == capacity) {
        T const kept = value;
        int const i = AddEmptyItemToArray(buffer, length, capacity, step);
        ::new (static_cast<void*>(buffer + i)) T();
        buffer[i] = kept;
        return i;
    }
    ::new (static_cast<void*>(buffer + length)) T();
    buffer[length] = value;
    return length++;
}

// Inserts value at index i; the elements from i on move one place toward the end.
// A full array grows by step; a step below 1 on a full array grows by exactly one element
// rather than writing past the block.
// value may be an element of the same array: both growth and the shift would change it under
// the reference, so it is copied out first.
template <class T>
T* InsertItemToArray(T* buffer, int& length, int& capacity, int i, T const& value, int step) {
    T const kept = value;
    raw_array_detail::GrowStep(buffer, length, capacity, step);
    for (int k = length; k > i; --k) buffer[k] = buffer[k - 1];
    buffer[i] = kept;
    ++length;
    return buffer;
}

// ---- Appending and inserting several elements ------------------------------------------------

// Appends n elements of source as one byte copy; exact growth (step is not used).
template <class T>
void AddArrayToArray(T*& buffer, int& length, int& capacity, T const* source, int n, int /*step*/) {
    if (n <= 0) return;
    raw_array_detail::GrowExact(buffer, capacity, length + n);
    std::memcpy(static_cast<void*>(buffer + length), static_cast<void const*>(source),
                static_cast<std::size_t>(n) * sizeof(T));
    length += n;
}

// Appends n elements of source one assignment at a time; exact growth (step is not used).
template <class T>
T* addArrayToArray(T* buffer, int& length, int& capacity, T const* source, int n, int /*step*/) {
    if (n <= 0) return buffer;
    raw_array_detail::GrowExact(buffer, capacity, length + n);
    for (int k = 0; k < n; ++k) buffer[length++] = source[k];
    return buffer;
}

// Appends n copies of value; growth by the added count.
template <class T>
T* AddArrayItemToArray(T* buffer, int& length, int& capacity, T const& value, int n) {
    if (n <= 0) return buffer;
    raw_array_detail::GrowByCount(buffer, length, capacity, n);
    for (int k = 0; k < n; ++k) buffer[length++] = value;
    return buffer;
}

// Appends source[n-1], ..., source[0]; growth by the added count (step is not used).
template <class T>
T* AddArrayToArrayRev(T* buffer, int& length, int& capacity, T const* source, int n, int /*step*/) {
    if (n <= 0) return buffer;
    raw_array_detail::GrowByCount(buffer, length, capacity, n);
    for (int k = n - 1; k >= 0; --k) buffer[length++] = source[k];
    return buffer;
}

// Appends first + k * step for k = 0 .. n-1; growth by the added count. Floating-point values
// are computed from k each time, never accumulated, so rounding does not build up.
template <class T>
T* AddArrayStepToArray(T* buffer, int& length, int& capacity, T first, T step, int n) {
    if (n <= 0) return buffer;
    raw_array_detail::GrowByCount(buffer, length, capacity, n);
    if constexpr (std::is_floating_point_v<T>) {
        for (int k = 0; k < n; ++k) buffer[length++] = first + static_cast<T>(k) * step;
    } else {
        T value = first;
        for (int k = 0; k < n; ++k) {
            buffer[length++] = value;
            if (k + 1 < n) value = value + step;
        }
    }
    return buffer;
}

// Inserts source[0 .. n-1] at index i; exact growth. The later elements move n places toward
// the end, the last one first.
template <class T>
T* InsertArrayToArray(T* buffer, int& length, int& capacity, int i, T const* source, int n) {
    if (n <= 0) return buffer;
    raw_array_detail::GrowExact(buffer, capacity, length + n);
    for (int k = length + n - 1; k >= i + n; --k) buffer[k] = buffer[k - n];
    for (int k = 0; k < n; ++k) buffer[i + k] = source[k];
    length += n;
    return buffer;
}

// ---- Deleting and cleaning -------------------------------------------------------------------

// Removes element i, keeping the order of the rest.
template <class T>
void DeleteItemInArray(T* buffer, int& length, int i) {
    for (int k = i + 1; k < length; ++k) buffer[k - 1] = buffer[k];
    --length;
}

// Removes the stretch i .. j inclusive. j < i is a stretch of a closed sequence that wraps past
// the end: i .. length-1 and 0 .. j go, and the elements strictly between j and i move to the
// front.
template <class T>
void DeleteArrayInterval(T* buffer, int& length, int i, int j) {
    int const oldLength = length;
    if (i <= j) {
        length = i;
        for (int k = j + 1; k < oldLength; ++k) buffer[length++] = buffer[k];
    } else {
        length = 0;
        for (int k = j + 1; k < i; ++k) buffer[length++] = buffer[k];
    }
}

// Removes consecutive equal elements (by T's ==), then the last one when it repeats the first
// (a closed sequence that repeats its start). NaN equals nothing and always stays.
template <class T>
void ShrinkArray(T* buffer, int& length) {
    if (length < 2) return;
    int kept = 1;
    for (int k = 1; k < length; ++k) {
        if (buffer[k] == buffer[kept - 1]) continue;
        buffer[kept++] = buffer[k];
    }
    if (kept > 1 && buffer[kept - 1] == buffer[0]) --kept;
    length = kept;
}

// Cleans a closed loop of 2-D points held in a DynamicArray of points: repeated neighbours
// are removed, and so are spikes (a point, a detour and back to the same point). Points are
// compared exactly on both coordinates (x and y). A loop that degenerates completely ends
// empty: two distinct points form a spike, one point equals its own successor.
template <class A>
void ShrinkArrayScratchLoop(A& loop) {
    auto same = [&loop](int p, int q) { return loop[p].x == loop[q].x && loop[p].y == loop[q].y; };
    if (loop.Length() < 2) return;
    int j = 0;
    while (j < loop.Length()) {
        int const m = loop.Length();
        int const a = (j + 1) % m;
        int const b = (j + 2) % m;
        if (same(j, a)) {
            loop.Delete(j);
            j -= 1;
        } else if (same(j, b)) {
            DeleteArrayInterval(loop.m_buffer, loop.m_length, a, b);
            j -= 2;
        }
        j = (j > -1 ? j : -1) + 1;
    }
}

// ---- Reordering ------------------------------------------------------------------------------

// Swaps two values through a temporary copy of a. For counted references the copy and the two
// assignments leave every reference count as it was.
template <class T>
void WSwap(T& a, T& b) {
    T temp(a);
    a = b;
    b = temp;
}

// Rotates the first n items of any indexable array (or view) in place so that the item at
// index k moves to (k + shift) mod n; a negative shift rotates toward the front. Works by
// cycles with one temporary: every item is assigned exactly once, so views that re-read their
// storage on each access (grid lines, interval views) work too.
template <class T, class A>
void ArrayShiftFnc(A& array, int n, int shift) {
    if (n < 2 || shift == 0) return;
    int const r = shift % n;          // the sign of shift
    int const d = r > 0 ? n - r : -r; // item k receives item (k + d) mod n
    if (d == 0) return;
    int placed = 0;
    for (int s = 0; placed < n; ++s) {
        T temp = array[s];
        int f = s;
        for (;;) {
            int const next = (f + d) % n;
            ++placed;
            if (next == s) break;
            array[f] = array[next];
            f = next;
        }
        array[f] = temp;
    }
}

// Rotates a raw array by one place toward the end: the last element becomes the first.
template <class T>
void ArrayShiftFnc(T* buffer, int n) {
    ArrayShiftFnc<T>(buffer, n, 1);
}

// Moves items i .. length-n-1 n places toward the end, the last one first. The last n items
// are overwritten, items i .. i+n-1 keep their old values and the length stays.
template <class A>
void ArrayShiftRightEnd(A& array, int i, int n) {
    int const length = array.Length();
    if (i + n >= length) return;
    for (int k = length - 1; k >= i + n; --k) array[k] = array[k - n];
}

// Reverses the first n elements in place.
template <class T>
void ReverseArray(T* buffer, int n) {
    int const half = n / 2;
    for (int j = 0; j < half; ++j) {
        T temp = buffer[j];
        buffer[j] = buffer[n - 1 - j];
        buffer[n - 1 - j] = temp;
    }
}

// Reverses the order of n object pointers, then reverses each object itself, in index order.
template <class T>
void ReverseArrayRecur(T** buffer, int n) {
    ReverseArray(buffer, n);
    for (int k = 0; k < n; ++k) buffer[k]->Reverse();
}

// Fisher-Yates shuffle from the end with the module's generator. It does not seed the
// generator, so repeated calls give different orders; it advances it n - 1 times.
template <class T>
void RandomizeArray(T* buffer, int n) {
    for (int k = n; k >= 2; --k) {
        std::uint32_t const r = Rand::Step() % static_cast<std::uint32_t>(k);
        WSwap(buffer[k - 1], buffer[r]);
    }
}

// ---- Building from other arrays --------------------------------------------------------------

// Appends the stretch i .. j of source (count = the source's length), one element at a time
// with the source's length as growth step. j < i wraps: source[i .. count-1], then
// source[0 .. j] when j >= 0.
template <class T>
T* getIntervalFromArray(T* buffer, int& length, int& capacity, T const* source, int& count, int i,
                        int j) {
    int const end = i <= j ? j : count - 1;
    for (int k = i; k <= end; ++k)
        buffer = addItemRefToArray(buffer, length, capacity, source[k], count);
    if (j < i)
        for (int k = 0; k <= j; ++k)
            buffer = addItemRefToArray(buffer, length, capacity, source[k], count);
    return buffer;
}

// Appends the stretch i .. j of a closed sequence to target (byte copies). j < i wraps:
// loop[i .. length-1], then loop[0 .. j].
template <class A>
void AddArrayFromLoop(A& target, A const& loop, int i, int j) {
    if (i <= j) {
        AddArrayToArray(target.m_buffer, target.m_length, target.m_capacity, loop.m_buffer + i,
                        j - i + 1, 1);
        return;
    }
    AddArrayToArray(target.m_buffer, target.m_length, target.m_capacity, loop.m_buffer + i,
                    loop.m_length - i, 1);
    AddArrayToArray(target.m_buffer, target.m_length, target.m_capacity, loop.m_buffer, j + 1, 1);
}

// Appends L + n values evenly spaced from the source's first value to its last (L = the
// source's length, at least 1). The last value is set to the source's last exactly so that
// rounding never moves the end point. A single value (L = 1, n = 0) appends source[0]; that
// case has no spacing to divide by.
template <class A>
void AddArrayUniform(A& target, A const& source, int n) {
    using T = std::remove_cvref_t<decltype(source[0])>;
    int const L = source.Length();
    int const total = L + n;
    if (L < 1 || total < 1) return;
    T const first = source[0];
    T const last = source[L - 1];
    T step{};
    if (total > 1) step = (last - first) / (total - 1);
    target.m_buffer = AddArrayStepToArray(target.m_buffer, target.m_length, target.m_capacity,
                                          first, step, total);
    target.m_buffer[target.m_length - 1] = last;
}

// Lengthens target by the source's length with target's ReAlloc, then writes source[k] + add
// into the new slots, in order. buffer and length are target's own storage fields, read after
// the ReAlloc (which may move the buffer).
template <class A, class T>
void AddArrayAritmeticAdd(A& target, T*& buffer, int& length, A const& source, T const& add) {
    int const n = source.Length();
    int const old = length;
    target.ReAlloc(old + n);
    for (int k = 0; k < n; ++k) buffer[old + k] = source[k] + add;
}

// Replaces the buffer by a new one of exactly n elements, element k being the old element
// indexes[k] (indexes may repeat or leave elements out); frees the old block. n <= 0 leaves no
// block at all (capacity 0, null buffer).
template <class T>
T* RepositionArrayFnc(T* buffer, int& length, int& capacity, int const* indexes, int n) {
    T* fresh = nullptr;
    if (n > 0) {
        fresh = raw_array_detail::Resize<T>(nullptr, 0, n);
        for (int k = 0; k < n; ++k) fresh[k] = buffer[indexes[k]];
    } else {
        n = 0;
    }
    if (capacity > 0) std::free(static_cast<void*>(buffer));
    length = n;
    capacity = n;
    return fresh;
}

// ---- Reserving -------------------------------------------------------------------------------

// Makes index i valid: when it is past the capacity, room for i + step elements is made first;
// then the length becomes i + 1 (an object array constructs the new elements).
template <class A>
void EnlargeArray(A& array, int i, int step) {
    if (i < array.Length()) return;
    if (i >= array.Capacity()) array.ReAllocMem(i + step);
    array.ReAlloc(i + 1);
}

// Before adding n items in pass i of a build in c passes (b = the expected count per pass),
// reserves the extrapolated final size at once instead of growing a little in every pass:
// a weighted mean of b and of the mean count so far, times the passes still to come.
// Returns false when the free room already takes n items. Without passes to come (i >= c - 1,
// or no pass count) it reserves exactly what this pass needs.
template <class A>
bool EnlargeItemArrayMem(A& array, int i, int n, int b, int c) {
    if (array.Capacity() - array.Length() >= n) return false;
    int const L = array.Length() + n;
    int extra = 0;
    if (c > 0 && i + 1 < c) {
        float const x = static_cast<float>(i + 1);
        float const r = static_cast<float>(c - i - 1);
        float const fc = static_cast<float>(c);
        float const fl = static_cast<float>(L);
        float const bracket =
            (static_cast<float>(b) + fl / x) * 0.5f * (r / fc) + (x / fc) * (fl / x);
        float const e = bracket * r;
        if (e > 0.0f) {
            extra = static_cast<int>(e); // truncation, then up to the ceiling
            if (static_cast<float>(extra) < e) ++extra;
        }
    }
    array.ReAllocMem(L + extra);
    return true;
}

#pragma once

// Free routines over owning pointer arrays: an items pointer (a heap block of T*), a signed
// 32-bit count and a signed 32-bit capacity kept by the caller, normally the storage fields of a
// Container<T> (m_items, m_count, m_capacity) or of a class derived from one.
//
// Ownership rules shared by every routine here:
// - Slots 0 .. count-1 each hold an item the array owns (allocated alone with new) or null.
//   Slots from count on hold nothing defined and are never read as items.
// - Deleting an item means `delete` through T*; null slots are skipped.
// - Every deleting routine first takes the pointer out of its slot and brings the array into
//   its final state, and only then deletes the item. An item's destructor therefore never sees
//   itself (or an already freed neighbour) in a live slot, and no slot is read after the item
//   it held was freed.
//
// Growth never doubles: by the caller's step when full (MoveItemToCont, InsertItemToCont), or
// exactly to count + n (AddContToCont, MoveCont, InsertCont). Capacity 0 means no block is held;
// a first block comes from malloc, later growth from realloc. Nothing here frees a block except
// the one InsertItemToCont replaces. A heap that cannot satisfy an allocation raises
// std::bad_alloc and leaves the caller's block as it was.
//
// Three calling forms, fixed per routine: the returning form takes the items pointer by value
// and returns it, moved or not; the container form takes the container objects; the fixed form
// never reallocates and returns nothing.

#include "base/RawArray.h"

// ---- Growing and filling ---------------------------------------------------------------------

// Appends item (null makes a null slot); the array owns it from now on. When full, the block
// grows by step slots first (a first block of exactly step slots).
template <class T>
T** MoveItemToCont(T** items, int& count, int& capacity, T* item, int step) {
    raw_array_detail::GrowStep(items, count, capacity, step);
    items[count++] = item;
    return items;
}

// Inserts item at index i (0 <= i <= count); slots i .. count-1 move one place up. A full array
// gets a new block of capacity + step slots into which the old pointers are copied around the
// new one, and the old block is freed.
template <class T>
T** InsertItemToCont(T** items, int& count, int& capacity, T* item, int i, int step) {
    if (count < capacity) {
        for (int j = count; j > i; --j) items[j] = items[j - 1];
        items[i] = item;
        ++count;
        return items;
    }
    int const newCapacity = capacity + (step > 0 ? step : 1);
    T** fresh = raw_array_detail::Resize<T*>(nullptr, 0, newCapacity);
    for (int j = 0; j < i; ++j) fresh[j] = items[j];
    fresh[i] = item;
    for (int j = i; j < count; ++j) fresh[j + 1] = items[j];
    if (capacity > 0) std::free(static_cast<void*>(items));
    capacity = newCapacity;
    ++count;
    return fresh;
}

// Appends clones of src[0 .. n-1] in order (null stays null); the source is not changed and is
// not this array's own block. The block first grows to exactly count + n when too small.
// The clones are made before the block grows, in a scratch block of their own: a routine of the
// returning form cannot hand back a block it has already moved, so a Clone that fails (an
// exhausted heap) must find the caller's array untouched. The clones made so far are then
// deleted and the failure propagates.
template <class T>
T** AddContToCont(T** items, int& count, int& capacity, T* const* src, int n) {
    if (n <= 0) return items;
    T** const clones = raw_array_detail::Resize<T*>(nullptr, 0, n);
    int made = 0;
    try {
        for (; made < n; ++made)
            clones[made] = src[made] != nullptr ? static_cast<T*>(src[made]->Clone()) : nullptr;
        raw_array_detail::GrowExact(items, capacity, count + n);
    } catch (...) {
        for (int k = 0; k < made; ++k) delete clones[k];
        std::free(static_cast<void*>(clones));
        throw;
    }
    for (int k = 0; k < n; ++k) items[count++] = clones[k];
    std::free(static_cast<void*>(clones));
    return items;
}

// Moves every item of src to the end of dst without copying or deleting any; items and count
// are dst's own storage fields. src keeps its block and ends empty.
template <class C, class T>
void MoveCont(C& dst, T**& items, int& count, C& src) {
    InsertCont(dst, items, count, src, count);
}

// Moves every item of src into dst at index i (0 <= i <= count); dst's slots from i on move up
// by src's count. src keeps its block and ends empty.
template <class C, class T>
void InsertCont(C& dst, T**& items, int& count, C& src, int i) {
    int const m = src.m_count;
    dst.ReAllocMem(count + m);
    for (int j = count; j > i; --j) items[j + m - 1] = items[j - 1];
    for (int j = 0; j < m; ++j) {
        items[i + j] = src.m_items[j];
        src.m_items[j] = nullptr;
    }
    count += m;
    src.Reset();
}

// ---- Removing and replacing ------------------------------------------------------------------

// Removes slot i keeping the order of the others, then deletes its item.
template <class T>
void DeleteItemInCont(T** items, int& count, int i) {
    T* const gone = items[i];
    DeleteItemInArray(items, count, i);
    delete gone;
}

// Removes slot i by moving the last slot's pointer into it, then deletes its item.
template <class T>
void DeleteItemInContFast(T** items, int& count, int i) {
    T* const gone = items[i];
    items[i] = items[count - 1];
    --count;
    delete gone;
}

// Deletes slots from .. to (both included) and closes the gap; to < from is a stretch that
// wraps past the end (from .. count-1, then 0 .. to). The kept items keep their order. The
// removed pointers are first rotated behind the kept ones (past the new count) and deleted
// from there, in the order: straight stretch from .. to; wrapping stretch 0 .. to, then
// from .. count-1.
template <class T>
void DeleteContInterval(T** items, int& count, int from, int to) {
    int const old = count;
    if (to >= from) {
        // [kept head][removed][kept tail] -> [kept head][kept tail][removed]
        ReverseArray(items + from, to + 1 - from);
        ReverseArray(items + to + 1, old - to - 1);
        ReverseArray(items + from, old - from);
        count = old - (to + 1 - from);
    } else {
        // [removed 0..to][kept][removed from..] -> [kept][removed 0..to][removed from..]
        ReverseArray(items, to + 1);
        ReverseArray(items + to + 1, from - to - 1);
        ReverseArray(items, from);
        count = from - to - 1;
    }
    for (int j = count; j < old; ++j) delete items[j];
}

// Deletes the item of slot i and leaves null there; the count is unchanged.
template <class T>
void SetNullInCont(T** items, int /*count*/, int i) {
    T* const gone = items[i];
    items[i] = nullptr;
    delete gone;
}

// Stores item in slot i (the slot owns it now) and deletes the item it held; the count is
// unchanged. item is not the one it replaces.
template <class T>
void ReplaceInCont(T** items, int /*count*/, T* item, int i) {
    T* const gone = items[i];
    items[i] = item;
    delete gone;
}

// Removes from a value array (DynamicArray<E>) every element equal to value, filling each hole
// with the last element. Walking from the end means the element moved in has already been
// looked at, so one pass removes every occurrence. The order of the rest is not kept.
template <class A, class K>
void DeleteItemOccurCont(A& array, K const& value) {
    for (int i = array.Length() - 1; i >= 0; --i)
        if (array[i] == value) array.DeleteFast(i);
}

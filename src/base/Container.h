#pragma once

// Container<T>: the owning array of heap objects. One pointer per slot; every item was
// allocated alone with new and belongs to the container, which deletes it when it is removed,
// replaced, or when the container is emptied or destroyed. A slot may hold null: null slots are
// kept, copied and stored like items, and every deleting operation skips them.
//
// The pointer block lives on the system heap (malloc/realloc/free). It grows to an exact size
// or by the caller's step, never doubles, and is kept for reuse until ResetMem or destruction.
// Capacity 0 alone means that no block is held.
//
// The storage fields are public: the routines of base/ContainerAlgo.h take the items pointer,
// count and capacity of a container (or of a class derived from one) and work on them directly.
// Indexes, counts and steps are trusted; callers keep them within the container.
//
// Requirements on T, each only where the operations named use it: deletion through T*
// (virtual destructor where derived classes are stored); a default constructor (Container(n),
// AllocNew, ReAlloc, AddEmpty, AddEmptyM, GetDeferM); Clone() returning a new heap copy (copy
// constructor, Clone, AddClones, _CopyRevRecur); Reverse() (_CopyRevRecur); ThisSLC() (FindSL);
// Import(MemBlockR&, double) and Export(MemBlockW&) const (the stored form).

#include "base/ArrayCompare.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/MemBlock.h"
#include "base/SMaster.h"

template <class T>
class Container {
public:
    using Item = T;

    T** m_items = nullptr; // block of slots; not read while m_capacity is 0
    int m_capacity = 0;    // slots the block has room for; 0: no block held
    int m_count = 0;       // slots in use, at the front of the block

    Container() = default;

    // n > 0: exactly n slots, each with a new default item; n <= 0: empty, no block.
    // Both filling constructors delegate to the default one, so that when an allocation fails
    // part-way the destructor runs and frees what was already made.
    explicit Container(int n) : Container() { AllocNew(n); }

    // Clones of src's items (null stays null) in a block of exactly src's count.
    Container(Container const& src) : Container() {
        m_items = AddContToCont(m_items, m_count, m_capacity, src.m_items, src.m_count);
    }

    // Assignment between containers would have to choose between sharing items (two owners)
    // and cloning them silently; neither is wanted, so copies go through the constructor.
    Container& operator=(Container const&) = delete;

    virtual ~Container() { ResetMem(); }

    // A new heap copy made by the copy constructor; the caller owns it.
    Container* Clone() const { return new Container(*this); }

    // ---- Access ------------------------------------------------------------------------------
    T*& operator[](int i) { return m_items[i]; }
    T* operator[](int i) const { return m_items[i]; }
    int Length() const { return m_count; }
    int Capacity() const { return m_capacity; }

    // ---- Sizing and emptying -----------------------------------------------------------------

    // Deletes the items in index order (null skipped); count 0, the block stays. The count drops
    // first, so an item's destructor never finds itself or a deleted neighbour among the items.
    void Reset() {
        int const old = m_count;
        m_count = 0;
        for (int j = 0; j < old; ++j) delete m_items[j];
    }

    // Reset, then the block is given back; the container holds no block afterwards.
    void ResetMem() {
        if (m_capacity <= 0) return;
        Reset();
        std::free(static_cast<void*>(m_items));
        m_items = nullptr;
        m_capacity = 0;
    }

    // Deletes every item and leaves null in its slot; the count stays.
    void ResetItemsNULL() {
        for (int j = 0; j < m_count; ++j) SetNullInCont(m_items, m_count, j);
    }

    // Room for exactly n slots when the capacity is below n; count and items stay.
    void ReAllocMem(int n) { raw_array_detail::GrowExact(m_items, m_capacity, n); }

    // Makes the count n: items past n are deleted, new slots get new default items.
    void ReAlloc(int n) {
        ReAllocMem(n);
        if (n <= m_count) {
            Shrink(n);
            return;
        }
        // Room is there; the count follows each new item, so nothing built is ever unowned.
        while (m_count < n) {
            m_items[m_count] = new T();
            ++m_count;
        }
    }

    // As ReAlloc, but new slots hold null.
    void ReAllocNull(int n) {
        ReAllocMem(n);
        if (n <= m_count) {
            Shrink(n);
            return;
        }
        while (m_count < n) m_items[m_count++] = nullptr;
    }

    // First sizing: exactly n slots with new default items (n <= 0: no block). Meant for a
    // container without block and items; anything it still held is released first rather than
    // lost.
    void AllocNew(int n) {
        ResetMem();
        m_items = nullptr;
        if (n > 0) ReAlloc(n);
    }

    // ---- Adding ------------------------------------------------------------------------------

    // Appends a new default item (growing by step when full); returns its index.
    int AddEmpty(int step) {
        AppendOwned(step, [] { return new T(); });
        return m_count - 1;
    }

    // As AddEmpty, returning the new item.
    T& AddEmptyM(int step) {
        AppendOwned(step, [] { return new T(); });
        return *m_items[m_count - 1];
    }

    // Appends n clones of item, growing by n when full, so one growth makes room for all.
    void AddClones(T const& item, int n) {
        for (int k = 0; k < n; ++k) AppendOwned(n, [&item] { return CloneOf(item); });
    }

    // Item i; a null slot first receives a new default item. The count stays.
    T& GetDeferM(int i) {
        if (m_items[i] == nullptr) m_items[i] = new T();
        return *m_items[i];
    }

    // Stores item in slot i (the container owns it now) and deletes what the slot held.
    void Replace(T* item, int i) { ReplaceInCont(m_items, m_count, item, i); }

    // ---- Removing ----------------------------------------------------------------------------

    // Deletes item i and moves the last slot's pointer into its place (order changes).
    void DeleteFast(int i) { DeleteItemInContFast(m_items, m_count, i); }

    // Deletes the last item.
    void DeleteLast() { DeleteItemInContFast(m_items, m_count, m_count - 1); }

    // Deletes the listed items (each at most once), then removes every null slot, also those
    // that were null before; the rest keep their order.
    void Delete(DynamicArray<int> const& indexes) {
        SetNull(indexes);
        int kept = 0;
        for (int j = 0; j < m_count; ++j)
            if (m_items[j] != nullptr) m_items[kept++] = m_items[j];
        m_count = kept;
    }

    // Deletes the listed items and leaves null in their slots; the count stays.
    void SetNull(DynamicArray<int> const& indexes) {
        for (int k = 0; k < indexes.Length(); ++k) SetNullInCont(m_items, m_count, indexes[k]);
    }

    // Keeps only the items of the cyclic stretch iv (iv.count items from iv.start, wrapping
    // from the last slot to slot 0) and deletes the others. The kept items keep their index
    // order. iv.count at or above the count keeps everything.
    void Crop(Interval const& iv) {
        int const n = m_count;
        if (n <= 0 || iv.count >= n) return;
        DeleteContInterval(m_items, m_count, Wrap(iv.start + iv.count, n), Wrap(iv.start - 1, n));
    }

    // Moves the items of the cyclic stretch iv, in that order, to the end of dst (growing dst by
    // iv.count when full) and leaves null in their slots; this count stays.
    void ExcludeIntr(Container& dst, Interval const& iv) {
        int const n = m_count;
        if (n <= 0) return;
        for (int j = 0; j < iv.count; ++j) {
            int const s = Wrap(iv.start + j, n);
            T* const item = m_items[s];
            m_items[s] = nullptr;
            dst.m_items = MoveItemToCont(dst.m_items, dst.m_count, dst.m_capacity, item, iv.count);
        }
    }

    // ---- Reordering and searching ------------------------------------------------------------

    void Reverse() { ReverseArray(m_items, m_count); }

    // Reverses the iv.count slots from iv.start among themselves (no wrap-around).
    void Reverse(Interval const& iv) { ReverseArray(m_items + iv.start, iv.count); }

    // Replaces this container's items with reversed clones of src's items in reverse order: a
    // chain run backwards. A null slot of src stays null. src is another container.
    void _CopyRevRecur(Container const& src) {
        Reset();
        if (src.m_count <= 0) return;
        ReAllocMem(src.m_count + m_count);
        for (int j = src.m_count - 1; j >= 0; --j) {
            T* const item = src.m_items[j];
            T* const copy = item != nullptr ? CloneOf(*item) : nullptr;
            if (copy != nullptr) copy->Reverse();
            m_items = MoveItemToCont(m_items, m_count, m_capacity, copy, 1);
        }
    }

    // Index of the first item that ref refers to (by shared control block), or -1.
    int FindSL(SSlave<T> ref) const { return ArrayFindSL(*this, ref); }

    // ---- Stored form -------------------------------------------------------------------------
    bool Import(MemBlockR& reader, double version);
    bool Export(MemBlockW& writer) const;

private:
    // x mod n in [0, n), also for x below 0.
    static int Wrap(int x, int n) { return ((x % n) + n) % n; }

    static T* CloneOf(T const& item) { return static_cast<T*>(item.Clone()); }

    // Count n (n <= count): the items past n are deleted after the count dropped.
    void Shrink(int n) {
        int const old = m_count;
        m_count = n;
        for (int j = n; j < old; ++j) delete m_items[j];
    }

    // Appends make()'s new item. The room is made before the item exists, so a failing growth
    // leaves nothing unowned.
    template <class Make>
    void AppendOwned(int step, Make make) {
        raw_array_detail::GrowStep(m_items, m_count, m_capacity, step);
        m_items = MoveItemToCont(m_items, m_count, m_capacity, make(), step);
    }
};

// ---- Stored form of owning containers ----------------------------------------------------------
//
// Layout: count (int32, little-endian, null slots included), then per slot one presence byte,
// 1 for an item followed by the item's own Export, 0 for a null slot. No class is recorded:
// every item is read back as a new T.

// Writes the container form; false as soon as an item's Export fails (the stream then holds the
// form up to that item's partial output).
template <class C>
bool ContExport(C const& c, MemBlockW& writer) {
    int const count = c.m_count;
    if (!writer.WriteNextRaw(&count, sizeof(count))) return false;
    for (int j = 0; j < count; ++j) {
        auto const* item = c.m_items[j];
        unsigned char const present = item != nullptr ? 1 : 0;
        if (!writer.WriteNextRaw(&present, 1)) return false;
        if (item != nullptr && !item->Export(writer)) return false;
    }
    return true;
}

// Replaces the container's items with a container form read from the stream; the data version
// goes to each item's Import. Each slot takes at least its presence byte, so a count above the
// bytes left cannot be right and is refused before anything is reserved. On any failure the
// container ends empty (block kept): a half-read item or a partial list never looks like data.
template <class C, class T = typename C::Item>
bool ContImport(C& c, MemBlockR& reader, double version) {
    c.Reset();
    int count = 0;
    if (!reader.ReadNext(count)) return false;
    if (count < 0) return false;
    if (static_cast<unsigned long long>(count) > reader.BytesLeft()) return false;
    c.ReAllocMem(count);
    for (int j = 0; j < count; ++j) {
        unsigned char present = 0;
        bool ok = reader.ReadNext(present);
        if (ok && present != 0) {
            // Owned by its slot before it reads, so nothing leaks if the read throws.
            c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, new T(), 1);
            ok = c.m_items[c.m_count - 1]->Import(reader, version);
        } else if (ok) {
            c.m_items = MoveItemToCont<T>(c.m_items, c.m_count, c.m_capacity, nullptr, 1);
        }
        if (!ok) {
            c.Reset();
            return false;
        }
    }
    return true;
}

template <class T>
bool Container<T>::Import(MemBlockR& reader, double version) {
    return ContImport(*this, reader, version);
}

template <class T>
bool Container<T>::Export(MemBlockW& writer) const {
    return ContExport(*this, writer);
}

// Compiled once in Container.cpp.
extern template class Container<DynamicArray<int>>;

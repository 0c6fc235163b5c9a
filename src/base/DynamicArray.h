#pragma once

// DynamicArray<T>: the growable array of plain values (indexes, positions, knots, flags, small
// records). Elements live by value in one block of the system heap and are raw storage: the
// array never constructs or destroys a T, growth moves elements as bytes, and whole-array copies
// are byte copies. Single-element writes assign with T's copy assignment.
//
// Growth is either exact (to the size asked for) or by a step that the caller passes when the
// array is full; it never doubles. Capacity never shrinks: Reset, Delete and DeleteFast keep
// the block, and only the destructor releases it.
//
// The storage fields are public: the raw-array routines of base/RawArray.h and other
// containers take the buffer, length and capacity by reference and work on them directly.

#include "base/Cond.h"
#include "base/Interval.h"
#include "base/MemBlock.h"
#include "base/RawArray.h"
#include "base/Sort.h"

#include <utility>

template <class T>
class SMaster;
template <class T>
class SSlave;

// Tag that selects the reserving constructor: DynamicArray<int> a(100, ReserveMem{}) has
// room for 100 elements and length 0, while DynamicArray<int> a(100) holds 100 elements.
struct ReserveMem {};

template <class T>
class DynamicArray {
public:
    T* m_buffer = nullptr; // null while nothing is allocated (capacity 0)
    int m_length = 0;      // elements in use, at the front of the buffer
    int m_capacity = 0;    // elements the buffer has room for; 0: no buffer held

    DynamicArray() = default;
    // Length and capacity n; the n elements are uninitialised.
    explicit DynamicArray(int n) { ReAlloc(n); }
    // Length 0 and room for n elements.
    DynamicArray(int n, ReserveMem) { ReAllocMem(n); }
    // Capacity exactly the source's length (no buffer for an empty source).
    DynamicArray(DynamicArray const& src) { AppendBytes(src); }

    // Managed-object hooks: an array does not embed its own master, so counted references
    // cannot be made to it (wrap it in SMBuff for that).
    virtual bool IsThisSM() const { return false; }
    virtual SMaster<DynamicArray<T>> const* ThisSMC() const { return nullptr; }
    virtual SSlave<DynamicArray<T>> const* ThisSLC() const { return nullptr; }
    virtual SMaster<DynamicArray<T>>* ThisSM() { return nullptr; }
    virtual SSlave<DynamicArray<T>>* ThisSL() { return nullptr; }

    virtual ~DynamicArray() {
        if (m_capacity > 0) std::free(static_cast<void*>(m_buffer));
        m_buffer = nullptr;
        m_length = 0;
        m_capacity = 0;
    }

    // Length 0; the buffer stays for reuse.
    virtual void Reset() { m_length = 0; }

    // Exchanges the storage (buffer, length and capacity) with o, copying no element: an array
    // built aside is taken over whole.
    void SwapStorage(DynamicArray& o) noexcept {
        std::swap(m_buffer, o.m_buffer);
        std::swap(m_length, o.m_length);
        std::swap(m_capacity, o.m_capacity);
    }

    // Empties this array through the virtual Reset (so derived classes take part), then appends
    // the source's elements as bytes: the capacity stays when it already holds them, otherwise
    // it grows to exactly the source's length. Assigning an array to itself changes nothing.
    virtual DynamicArray& operator=(DynamicArray const& src) {
        if (&src == this) return *this;
        Reset();
        AppendBytes(src);
        return *this;
    }

    // Stored form: the count (int32) then the elements' bytes. See ArrayImport below for what
    // a failed read leaves behind. The data version is not used.
    virtual bool Import(MemBlockR& reader, double version);
    virtual bool Export(MemBlockW& writer) const;

    // ---- Access ------------------------------------------------------------------------------
    T& operator[](int i) { return m_buffer[i]; }
    T const& operator[](int i) const { return m_buffer[i]; }
    int Length() const { return m_length; }
    int Capacity() const { return m_capacity; }

    // ---- Sizing ------------------------------------------------------------------------------

    // Makes the length n, growing to exactly n when the capacity is below it (contents kept;
    // new elements uninitialised). A smaller n truncates without freeing. On an array without
    // a buffer, n <= 0 changes nothing.
    void ReAlloc(int n) {
        raw_array_detail::GrowExact(m_buffer, m_capacity, n);
        if (m_capacity > 0) m_length = n;
    }
    // Room for exactly n elements when the capacity is below n; the length stays.
    void ReAllocMem(int n) { raw_array_detail::GrowExact(m_buffer, m_capacity, n); }

    // A new heap copy (a plain DynamicArray even when called on a derived class), capacity
    // equal to the length. The caller owns it.
    DynamicArray* Clone() const { return new DynamicArray(*this); }

    // ---- Appending (the value may be an element of this array) ---------------------------------

    // Appends v, growing by step when full (a first allocation makes room for exactly step).
    // Returns the new element's index.
    int Add(T const& v, int step) {
        return AddItemToArray(m_buffer, m_length, m_capacity, v, step);
    }

    // Appends v without looking at the capacity: the caller has reserved the room.
    int AddFast(T const& v) {
        m_buffer[m_length] = v;
        return m_length++;
    }

    // Appends v as Add does unless an equal element (by ==) is present; false then.
    bool AddUnique(T const& v, int step) {
        for (int k = 0; k < m_length; ++k)
            if (m_buffer[k] == v) return false;
        Add(v, step);
        return true;
    }

    // Appends every element of src (a DynamicArray of any element type, or derived from one),
    // assigning each through T's assignment from the source's type; exact growth.
    template <class S>
    void AddArray(S const& src) {
        int const n = src.m_length;
        if (n == 0) return;
        int const old = m_length;
        ReAlloc(old + n);
        for (int k = 0; k < n; ++k) m_buffer[old + k] = src.m_buffer[k];
    }

    // Appends values[indexes[k]] for each k in order, growing by the number of indexes.
    void AddArray(DynamicArray const& values, DynamicArray<int> const& indexes) {
        int const n = indexes.m_length;
        for (int k = 0; k < n; ++k) Add(values.m_buffer[indexes.m_buffer[k]], n);
    }

    // ---- Removing and reordering (indexes are trusted) ---------------------------------------

    // Removes element i, keeping the order.
    void Delete(int i) { DeleteItemInArray(m_buffer, m_length, i); }

    // Removes element i by moving the last element into its place (order not kept).
    void DeleteFast(int i) {
        m_buffer[i] = m_buffer[m_length - 1];
        --m_length;
    }

    void Reverse() { ReverseArray(m_buffer, m_length); }
    // Reverses the iv.count elements that begin at iv.start among themselves.
    void Reverse(Interval const& iv) { ReverseArray(m_buffer + iv.start, iv.count); }

    // Sorts the elements at the listed positions among themselves (ascending by T's <); the
    // k-th smallest goes to the position of the k-th entry of the list. Others stay.
    void Sort(DynamicArray<int> const& indexes) {
        DynamicArray gathered;
        gathered.AddArray(*this, indexes);
        if (gathered.m_length >= 2) SortArray<T>(gathered.m_buffer, 0, gathered.m_length - 1);
        for (int k = 0; k < indexes.m_length; ++k)
            m_buffer[indexes.m_buffer[k]] = gathered.m_buffer[k];
    }

    // ---- Searches (read-only; none found is -1 or {-1, 0}) ----------------------------------

    // Bisection on an ascending array: the index of an element equal to v, or -1. With equal
    // neighbours it is the first probe that meets v, not necessarily the first copy.
    int FindBinTree(T const& v) const {
        return BinarySearch([&v](T const& e) { return e == v; }, [&v](T const& e) { return e > v; },
                            [&v](T const& e) { return v > e; });
    }

    // The same search by a key: the element type exposes its key through a Key() member
    // (compared with ==, > against key).
    template <class K>
    int FindBinTreeU(K const& key) const {
        return BinarySearch([&key](T const& e) { return e.Key() == key; },
                            [&key](T const& e) { return e.Key() > key; },
                            [&key](T const& e) { return key > e.Key(); });
    }

    // Bisection on an ascending array: the span [a[i], a[i+1]] that holds v. -1 below the
    // first element, n-1 above the last. A stored value gives its first copy, but never beyond
    // n-2, so the last value belongs to the span that ends at it.
    int FindBinTreeSpan(T const& v) const {
        T const* const a = m_buffer;
        int const n = m_length;
        if (n <= 0) return -1;
        if (v > a[n - 1]) return n - 1;
        if (a[0] > v) return -1;
        if (n < 3) return 0;
        int lo = 0;
        int hi = n - 1;
        do {
            int const m = (lo + hi) / 2;
            if (a[m] > v)
                hi = m;
            else
                lo = m;
        } while (lo + 1 < hi);
        int i = lo;
        while (i > 0 && a[i - 1] >= v) --i;
        return i;
    }

    // The index of the first element greater than x on an ascending array. When none is
    // greater: n-1 for two or more elements, -1 for one (or none).
    int FindBinTreeFloatHigh_legacy(double x) const {
        T const* const a = m_buffer;
        int const n = m_length;
        if (n < 2) return n == 1 && a[0] > x ? 0 : -1;
        int lo = 0;
        int hi = n - 1;
        do {
            int const m = (lo + hi) / 2;
            if (a[m] > x)
                hi = m;
            else
                lo = m + 1;
        } while (lo < hi);
        return hi;
    }

    // Appends to out the index of every element equal to v (out is not emptied first; it grows
    // by this array's length when full). True when out holds any index afterwards.
    bool Find(DynamicArray<int>& out, T const& v) const {
        for (int j = 0; j < m_length; ++j)
            if (m_buffer[j] == v) out.Add(j, m_length);
        return out.m_length > 0;
    }

    // From the first element equal to v at or after index first, the first run of at least
    // minRun equal consecutive elements, as {start, whole count of the run}; the run need not
    // consist of v. {-1, 0} when v is not found or no run is long enough.
    // The run search itself is ArrayFindChunkEqualItem of base/ArrayCompare.h, found when this
    // template is instantiated: the double and float forms are compiled in DynamicArray.cpp;
    // a caller with another element type includes base/ArrayCompare.h.
    template <class K>
    Interval FindChunkEqualItem(K const& v, int minRun, int first) const;

    // Appends to out the runs of elements satisfying inRun, reading the array as a cycle
    // (element n-1 precedes element 0). The walk starts at the first element that satisfies
    // inRun and whose cyclic predecessor satisfies before (at 0 when there is none), so a run
    // that spans the end is reported once, with start + count possibly beyond n.
    // out is not emptied first; it grows by this array's length when full.
    void FindConditionIntervals(DynamicArray<Interval>& out, Cond<T> const& inRun,
                                Cond<T> const& before) const {
        int const n = m_length;
        if (n <= 0) return;
        int start = 0;
        for (int j = 0; j < n; ++j) {
            if (before.IsCondition(m_buffer[(j + n - 1) % n]) && inRun.IsCondition(m_buffer[j])) {
                start = j;
                break;
            }
        }
        Interval run;
        for (int k = 0; k < n; ++k) {
            int const p = (start + k) % n;
            if (inRun.IsCondition(m_buffer[p])) {
                if (run.count == 0) run.start = p;
                ++run.count;
            } else if (run.count > 0) {
                out.Add(run, n);
                run = Interval{};
            }
        }
        if (run.count > 0) out.Add(run, n);
    }

private:
    void AppendBytes(DynamicArray const& src) {
        AddArrayToArray(m_buffer, m_length, m_capacity, src.m_buffer, src.m_length, 1);
    }

    // The bisection shared by FindBinTree and FindBinTreeU: hi = m (not m - 1) when the probe
    // is above, lo = m + 1 when below; it always stops, also on unsorted data or NaN.
    template <class Equal, class Above, class Below>
    int BinarySearch(Equal equal, Above above, Below below) const {
        T const* const a = m_buffer;
        int const n = m_length;
        if (n <= 0) return -1;
        if (below(a[n - 1]) || above(a[0])) return -1;
        int lo = 0;
        int hi = n - 1;
        int m = hi / 2;
        for (;;) {
            if (equal(a[m])) return m;
            if (m == hi) return -1;
            if (above(a[m]))
                hi = m;
            else
                lo = m + 1;
            m = (lo + hi) / 2;
        }
    }
};

// ---- Stored form of value arrays ---------------------------------------------------------------
//
// Layout: count (int32, little-endian, never negative), then count elements, each the bytes it
// occupies in memory. No type name, no version: the reader must know the element type.

// Writes the array form of a; true unless the writer reports a failed write.
template <class A>
bool ArrayExport(A const& a, MemBlockW& writer) {
    using T = std::remove_cvref_t<decltype(*a.m_buffer)>;
    int const count = a.m_length;
    if (!writer.WriteNextRaw(&count, sizeof(count))) return false;
    if (count == 0) return true;
    return writer.WriteNextRaw(static_cast<void const*>(a.m_buffer),
                               static_cast<unsigned long long>(count) * sizeof(T));
}

// Replaces the contents of a (items being a's own element pointer) with an array form read
// from the stream. The count is checked against the bytes actually left (count * element
// size), so a damaged count never reserves more than the stream can fill. On any failure the
// array ends empty (length 0, storage kept): a partly read array never looks like data.
template <class A, class T>
bool ArrayImport(A& a, T*& items, MemBlockR& reader) {
    a.Reset();
    int count = 0;
    if (!reader.ReadNext(count)) return false;
    if (count < 0) return false;
    unsigned long long const bytes = static_cast<unsigned long long>(count) * sizeof(T);
    if (bytes > reader.BytesLeft()) return false;
    a.ReAlloc(count);
    if (count == 0) return true;
    if (!reader.ReadNextRaw(static_cast<void*>(items), bytes)) {
        a.Reset();
        return false;
    }
    return true;
}

template <class T>
template <class K>
Interval DynamicArray<T>::FindChunkEqualItem(K const& v, int minRun, int first) const {
    int i = first;
    while (i < m_length && !(m_buffer[i] == v)) ++i;
    if (i >= m_length) return Interval{};
    return ArrayFindChunkEqualItem(*this, minRun, i);
}

template <class T>
bool DynamicArray<T>::Import(MemBlockR& reader, double /*version*/) {
    return ArrayImport(*this, m_buffer, reader);
}

template <class T>
bool DynamicArray<T>::Export(MemBlockW& writer) const {
    return ArrayExport(*this, writer);
}

// Compiled once in DynamicArray.cpp for the element types used everywhere.
extern template class DynamicArray<int>;
extern template class DynamicArray<unsigned int>;
extern template class DynamicArray<float>;
extern template class DynamicArray<double>;
extern template class DynamicArray<bool>;
extern template class DynamicArray<char>;
extern template Interval DynamicArray<double>::FindChunkEqualItem(double const&, int, int) const;
extern template Interval DynamicArray<float>::FindChunkEqualItem(float const&, int, int) const;

#pragma once

// Comparisons and searches over arrays, read-only on their inputs.
//
// An array argument is any array object with Length() and operator[]: DynamicArray,
// ObjectArray, Container, or a raw buffer with a count where a routine says so. For an owning
// pointer array (a Container, recognised by its m_items field) an item is the object a slot
// points at; two null slots are equal and a null slot differs from an item. Items that are
// arrays themselves and have no == of their own (a Container of DynamicArray<int>) are equal
// when their lengths and all their items are equal. Floating-point items compare exactly; a
// NaN equals nothing.
//
// Searches that find nothing return -1 or the Interval {-1, 0}. Routines that collect results
// append them to output arrays (DynamicArray) that they do not empty first, growing them by
// the searched array's length when full.

#include "base/Interval.h"
#include "base/SMaster.h"

// Owning pointer arrays hold their items behind pointers; value arrays hold them in place.
template <class A>
concept OwningPointerArray = requires(A const& a) {
    a.m_items;
};

template <class A, class B>
bool IsEqualOpArray(A const& a, B const& b);

namespace array_compare_detail {

struct OpEqual {
    template <class X, class Y>
    bool operator()(X const& x, Y const& y) const {
        if constexpr (requires { x == y; })
            return x == y;
        else
            return IsEqualOpArray(x, y);
    }
};

struct IsEqualMember {
    template <class X, class Y>
    bool operator()(X const& x, Y const& y) const {
        return x.IsEqual(y);
    }
};

// Applies eq to item k of a and item m of b: to the objects for owning pointer arrays, to the
// elements themselves otherwise.
template <class A, class B, class Eq>
bool ItemsEqual(A const& a, int k, B const& b, int m, Eq eq) {
    if constexpr (OwningPointerArray<A> && OwningPointerArray<B>) {
        auto const* x = a[k];
        auto const* y = b[m];
        if (x == nullptr || y == nullptr) return x == y;
        return eq(*x, *y);
    } else {
        return eq(a[k], b[m]);
    }
}

// The frame of every comparison: equal lengths first (n <= 0 is then equal), then the item
// pairs (at(k) of a, bt(k) of b) for k = 0 .. n-1, stopping at the first unequal pair.
template <class A, class B, class Eq, class IndexA, class IndexB>
bool ArraysEqual(A const& a, B const& b, Eq eq, IndexA at, IndexB bt) {
    int const n = a.Length();
    if (n != b.Length()) return false;
    for (int k = 0; k < n; ++k)
        if (!ItemsEqual(a, at(k, n), b, bt(k, n), eq)) return false;
    return true;
}

inline int Same(int k, int /*n*/) {
    return k;
}

// Where a run of equal items (by ==) that holds index i begins and how long it is; i is within
// [0, n).
template <class A>
Interval RunAround(A const& a, int i) {
    int const n = a.Length();
    int c = 1;
    while (i + c < n && a[i + c] == a[i]) ++c;
    int s = i;
    while (s > 0 && a[s - 1] == a[i]) {
        --s;
        ++c;
    }
    return Interval{s, c};
}

// Index of item k steps ahead of i in a loop of n (k may be negative down to -n).
inline int LoopIndex(int i, int k, int n) {
    return (i + k + n) % n;
}

} // namespace array_compare_detail

// ---- Comparisons -----------------------------------------------------------------------------

// a[k].IsEqual(b[k]) for every k (the objects' own, possibly virtual, IsEqual for containers).
template <class A, class B>
bool IsEqualArray(A const& a, B const& b) {
    using namespace array_compare_detail;
    return ArraysEqual(a, b, IsEqualMember{}, Same, Same);
}

// a[k] == b[k] for every k (the objects' == for containers).
template <class A, class B>
bool IsEqualOpArray(A const& a, B const& b) {
    using namespace array_compare_detail;
    return ArraysEqual(a, b, OpEqual{}, Same, Same);
}

// a[k] == b[n-1-k]: b read backwards.
template <class A, class B>
bool IsEqualOpArrayRev(A const& a, B const& b) {
    using namespace array_compare_detail;
    return ArraysEqual(a, b, OpEqual{}, Same, [](int k, int n) { return n - 1 - k; });
}

// Both read forwards as closed loops, a from i and b from j: a[(i + k) mod n] ==
// b[(j + k) mod n]. The start indexes are trusted to lie in [0, n).
template <class A, class B>
bool IsEqualOpArrayFwdLoop(A const& a, B const& b, int i, int j) {
    using namespace array_compare_detail;
    return ArraysEqual(
        a, b, OpEqual{}, [i](int k, int n) { return LoopIndex(i, k, n); },
        [j](int k, int n) { return LoopIndex(j, k, n); });
}

// a read forwards from i, b backwards from j, as closed loops: a[(i + k) mod n] ==
// b[(j + n - k) mod n].
template <class A, class B>
bool IsEqualOpArrayRevLoop(A const& a, B const& b, int i, int j) {
    using namespace array_compare_detail;
    return ArraysEqual(
        a, b, OpEqual{}, [i](int k, int n) { return LoopIndex(i, k, n); },
        [j](int k, int n) { return LoopIndex(j, -k, n); });
}

// ---- Searches over values --------------------------------------------------------------------

// Index of the item nearest to x: the smallest |a[k] - x|, the earlier one on ties. An item at
// a NaN distance never wins over one at a real distance, also when it comes first; when every
// distance is NaN the result is 0. -1 for an empty array.
template <class A, class T>
int ArrayFindNearest(A const& a, T const& x) {
    int const n = a.Length();
    if (n <= 0) return -1;
    auto distance = [&x](auto const& v) {
        auto const d = v - x;
        return d > 0 ? d : -d;
    };
    int best = 0;
    auto bestDistance = distance(a[0]);
    for (int k = 1; k < n; ++k) {
        auto const d = distance(a[k]);
        bool const bestIsNaN = !(bestDistance == bestDistance);
        if (d < bestDistance || (bestIsNaN && d == d)) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

// Length of the run of equal consecutive items that holds index i; 0 when i is outside [0, n).
template <class A>
int ArrayFindNeighbourRedundantCount(A const& a, int i) {
    if (i < 0 || i >= a.Length()) return 0;
    return array_compare_detail::RunAround(a, i).count;
}

// That run as {first index, count}; {-1, 0} when i is outside [0, n).
template <class A>
Interval ArrayFindNeighbourRedundantIntr(A const& a, int i) {
    if (i < 0 || i >= a.Length()) return Interval{};
    return array_compare_detail::RunAround(a, i);
}

// The first run of at least k equal consecutive items that starts at or after first, with the
// run's whole count; a run that began before first is counted from first only. {-1, 0} when
// there is none or first is outside [0, n).
template <class A>
Interval ArrayFindChunkEqualItem(A const& a, int k, int first) {
    int const n = a.Length();
    if (first < 0 || first >= n) return Interval{};
    Interval run{first, 1};
    for (int j = first + 1; j < n; ++j) {
        if (a[j] == a[run.start]) {
            ++run.count;
            continue;
        }
        if (run.count >= k) return run;
        run = Interval{j, 1};
    }
    return run.count >= k ? run : Interval{};
}

// On an array whose equal values are adjacent (a knot vector), appends to out the start of
// every group of k equal consecutive items (k >= 2): a run of 2k equal values gives two starts
// k apart, a run shorter than k none.
template <class A, class B>
void ArrayFindChunksSorted(A const& a, B& out, int k) {
    int const n = a.Length();
    int start = -1; // no group open
    int count = 0;
    for (int j = 0; j < n; ++j) {
        if (start < 0 || !(a[j] == a[start])) {
            start = j;
            count = 1;
            continue;
        }
        if (++count == k) {
            out.Add(start, n);
            start = -1;
        }
    }
}

// On an ascending array, appends each distinct value to values and its number of occurrences
// to counts.
template <class A, class B>
void ArrayFindOccurenceSorted(A const& a, B& values, B& counts) {
    int const n = a.Length();
    if (n <= 0) return;
    values.Add(a[0], n);
    counts.Add(1, n);
    for (int j = 1; j < n; ++j) {
        if (a[j] == values[values.Length() - 1])
            ++counts[counts.Length() - 1];
        else {
            values.Add(a[j], n);
            counts.Add(1, n);
        }
    }
}

// The most frequent value of a sorted array into out (the first one on ties); false and out
// untouched for an empty array. B is the temporary array type for the values and counts.
template <class A, class B = A, class T>
bool ArrayFindCommonItemSorted(A const& a, T& out) {
    int const n = a.Length();
    if (n <= 0) return false;
    if (n == 1) {
        out = a[0];
        return true;
    }
    B values;
    B counts;
    ArrayFindOccurenceSorted(a, values, counts);
    int best = 0;
    for (int j = 1; j < counts.Length(); ++j)
        if (counts[j] > counts[best]) best = j;
    out = values[best];
    return true;
}

// ---- Searches in closed loops ----------------------------------------------------------------

// In the loop a[0 .. n-1], the index of the first item of two neighbours holding x and y in
// either order (loop order decides which is first; the forward neighbour of each x is tried
// before the backward one); -1 when there is none or n < 2.
template <class T>
int ArrayFindTwoNeighbourItemsLoop(T const* a, int n, T const& x, T const& y) {
    if (n < 2) return -1;
    for (int j = 0; j < n; ++j) {
        if (!(a[j] == x)) continue;
        if (a[(j + 1) % n] == y) return j;
        int const before = (j - 1 + n) % n;
        if (a[before] == y) return before;
    }
    return -1;
}

// Start index of the first run of at least k items equal to v in a closed loop (k >= 1). A run
// starts where the item before it in the loop is not v, so a loop made only of v has no run
// and gives -1, as does a loop shorter than k.
template <class A, class T>
int ArrayFindItemsSequenceLoop(A const& a, T const& v, int k) {
    int const n = a.Length();
    if (n < k || n <= 0) return -1;
    int s = 0;
    while (s < n) {
        if (!(a[s] == v) || a[(s - 1 + n) % n] == v) {
            ++s;
            continue;
        }
        int c = 1;
        while (c < k && a[(s + c) % n] == v) ++c;
        if (c == k) return s;
        s += c;
    }
    return -1;
}

// Chunks of a loop of marks: an entry of exactly -1 separates chunks; a chunk starts at an
// entry >= 0 whose predecessor in the loop is -1.

// The first chunk; {0, n} when the loop holds no separator that starts a chunk (no -1 at all,
// or only -1); {-1, 0} for an empty loop. The count stops at the next -1 (0 when the loop
// holds none after the start).
template <class A>
Interval ArrayFindFirstChunkLoop(A const& a) {
    int const n = a.Length();
    if (n <= 0) return Interval{};
    int start = -1;
    for (int j = 0; j < n && start < 0; ++j)
        if (a[j] >= 0 && a[(j - 1 + n) % n] == -1) start = j;
    if (start < 0) return Interval{0, n};
    for (int c = 1; c < n; ++c)
        if (a[(start + c) % n] == -1) return Interval{start, c};
    return Interval{start, 0};
}

// The chunk that follows previous in the loop; {-1, 0} when previous is the whole loop, when
// fewer than three entries lie outside it, or when no entry >= 0 follows within the loop.
template <class A>
Interval ArrayFindNextChunkLoop(A const& a, Interval previous) {
    int const n = a.Length();
    int const p = previous.count;
    if (p == n || n - p - 1 < 2) return Interval{};
    int const from = (previous.start + p - 1) % n + 2;
    int s = -1;
    for (int m = 0; m < n - p - 2; ++m) {
        int const j = (from + m) % n;
        if (a[j] >= 0) {
            s = j;
            break;
        }
    }
    if (s < 0) return Interval{};
    for (int c = 1; c < n - p - 1; ++c)
        if (a[(s + c) % n] == -1) return Interval{s, c};
    return Interval{s, 0};
}

// Appends every chunk of the loop to out (growing it by the number of marks) and returns the
// first chunk. The walk ends when no further chunk is found or when it comes back to the first.
template <class A, class B>
Interval ArrayCalcChunks(B& out, A const& a) {
    Interval const first = ArrayFindFirstChunkLoop(a);
    if (first.start < 0 || first.count <= 0) return first;
    int const n = a.Length();
    Interval current = first;
    for (;;) {
        out.Add(current, n);
        Interval const next = ArrayFindNextChunkLoop(a, current);
        if (next.start < 0 || next.count <= 0 || next.IsEqual(first)) break;
        current = next;
    }
    return first;
}

// ---- Searches by reference -------------------------------------------------------------------

// Index of the first non-null item of a pointer array whose own reference (ThisSLC()) holds
// the same control block as reference; -1 when none does. An unset reference designates no
// object and finds nothing; items that do not manage themselves are never matched.
template <class A, class T>
int ArrayFindSL(A const& container, SSlave<T> reference) {
    SBlockBase const* const block = reference.Block();
    if (block == nullptr) return -1;
    int const n = container.Length();
    for (int k = 0; k < n; ++k) {
        auto const* item = container[k];
        if (item == nullptr) continue;
        auto const* own = item->ThisSLC();
        if (own != nullptr && own->Block() == block) return k;
    }
    return -1;
}

#pragma once

// General-purpose in-place sort. Ranges of 2 to 15 items go through fixed sorting networks,
// longer ranges through smoothsort; both work on a[lo..hi] (hi inclusive), ascending, without
// allocation and without recursion. The sort is not stable.
//
// Two forms exist: the value form (SortArray, sort) moves the elements themselves, the pointer
// form (SortCont) sorts an array of non-null pointers by the objects they point to and moves
// only the pointers.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The order used for an element type: strict less-than, plus the non-strict less-or-equal that
// smoothsort uses for its stop tests. The default takes T's own operators; an element type
// whose order is not its operator< specialises this template beside its own definition.
template <class T>
struct SortOrder {
    static bool Less(T const& a, T const& b) { return a < b; }
    static bool LessEq(T const& a, T const& b) {
        if constexpr (requires { a <= b; }) {
            return a <= b;
        } else {
            return !(b < a);
        }
    }
};

// Pointers sorted as values are ordered by their numeric address, unsigned. The language only
// orders pointers into one array, so the addresses are compared as integers.
template <class T>
struct SortOrder<T*> {
    static bool Less(T* a, T* b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    }
    static bool LessEq(T* a, T* b) {
        return reinterpret_cast<std::uintptr_t>(a) <= reinterpret_cast<std::uintptr_t>(b);
    }
};

// Order of an array of pointers: the pointed-to objects decide.
template <class T>
struct SortOrderDeref {
    static bool Less(T const* a, T const* b) { return SortOrder<T>::Less(*a, *b); }
    static bool LessEq(T const* a, T const* b) { return SortOrder<T>::LessEq(*a, *b); }
};

// Leonardo numbers L(0)..L(45), L(k) = L(k-1) + L(k-2) + 1, then two zero entries. Ranges are
// int-indexed, so no tree is larger than order 43.
inline constexpr unsigned int SmoothSortLEONARDO[48] = {
    1u,         1u,          3u,          5u,          9u,         15u,        25u,
    41u,        67u,         109u,        177u,        287u,       465u,       753u,
    1219u,      1973u,       3193u,       5167u,       8361u,      13529u,     21891u,
    35421u,     57313u,      92735u,      150049u,     242785u,    392835u,    635621u,
    1028457u,   1664079u,    2692537u,    4356617u,    7049155u,   11405773u,  18454929u,
    29860703u,  48315633u,   78176337u,   126491971u,  204668309u, 331160281u, 535828591u,
    866988873u, 1402817465u, 2269806339u, 3672623805u, 0u,         0u};

// One compare-exchange of a sorting network: positions relative to the start of the range.
struct SortNetPair {
    signed char i;
    signed char j;
};

// The compare-exchange lists, one per item count, in the order they run. Equal keys are never
// exchanged by a comparator, so the order of the list decides where equal items end up; it must
// not be changed.
inline constexpr SortNetPair SortNet2[] = {{0, 1}};
inline constexpr SortNetPair SortNet3[] = {{1, 2}, {0, 2}, {0, 1}};
inline constexpr SortNetPair SortNet4[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
inline constexpr SortNetPair SortNet5[] = {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {0, 3},
                                           {0, 2}, {1, 4}, {1, 3}, {1, 2}};
inline constexpr SortNetPair SortNet6[] = {{1, 2}, {0, 2}, {0, 1}, {4, 5}, {3, 5}, {3, 4},
                                           {0, 3}, {1, 4}, {2, 5}, {2, 4}, {1, 3}, {2, 3}};
inline constexpr SortNetPair SortNet7[] = {{1, 2}, {0, 2}, {0, 1}, {3, 4}, {5, 6}, {3, 5},
                                           {4, 6}, {4, 5}, {0, 4}, {0, 3}, {1, 5}, {2, 6},
                                           {2, 5}, {1, 3}, {2, 4}, {2, 3}};
inline constexpr SortNetPair SortNet8[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}, {4, 5}, {6, 7},
                                           {4, 6}, {5, 7}, {5, 6}, {0, 4}, {1, 5}, {1, 4}, {2, 6},
                                           {3, 7}, {3, 6}, {2, 4}, {3, 5}, {3, 4}};
inline constexpr SortNetPair SortNet9[] = {{0, 1}, {3, 4}, {6, 7}, {1, 2}, {4, 5}, {7, 8}, {0, 1},
                                           {3, 4}, {6, 7}, {0, 3}, {3, 6}, {0, 3}, {1, 4}, {4, 7},
                                           {1, 4}, {2, 5}, {5, 8}, {2, 5}, {1, 3}, {5, 7}, {2, 6},
                                           {4, 6}, {2, 4}, {2, 3}, {5, 6}};
inline constexpr SortNetPair SortNet10[] = {
    {4, 9}, {3, 8}, {2, 7}, {1, 6}, {0, 5}, {1, 4}, {6, 9}, {0, 3}, {5, 8}, {0, 2},
    {3, 6}, {7, 9}, {0, 1}, {2, 4}, {5, 7}, {8, 9}, {1, 2}, {4, 6}, {7, 8}, {3, 5},
    {2, 5}, {6, 8}, {1, 3}, {4, 7}, {2, 3}, {6, 7}, {3, 4}, {5, 6}, {4, 5}};
inline constexpr SortNetPair SortNet11[] = {
    {0, 1},  {2, 3}, {4, 5}, {6, 7},  {8, 9}, {1, 3},  {5, 7},  {0, 2}, {4, 6},
    {8, 10}, {1, 2}, {5, 6}, {9, 10}, {1, 5}, {6, 10}, {5, 9},  {2, 6}, {1, 5},
    {6, 10}, {0, 4}, {3, 7}, {4, 8},  {0, 4}, {1, 4},  {7, 10}, {3, 8}, {2, 3},
    {8, 9},  {2, 4}, {7, 9}, {3, 5},  {6, 8}, {3, 4},  {5, 6},  {7, 8}};
inline constexpr SortNetPair SortNet12[] = {
    {0, 1},  {2, 3},  {4, 5},  {6, 7}, {8, 9},  {10, 11}, {1, 3},  {5, 7}, {9, 11}, {0, 2},
    {4, 6},  {8, 10}, {1, 2},  {5, 6}, {9, 10}, {1, 5},   {6, 10}, {5, 9}, {2, 6},  {1, 5},
    {6, 10}, {0, 4},  {7, 11}, {3, 7}, {4, 8},  {0, 4},   {7, 11}, {1, 4}, {7, 10}, {3, 8},
    {2, 3},  {8, 9},  {2, 4},  {7, 9}, {3, 5},  {6, 8},   {3, 4},  {5, 6}, {7, 8}};
inline constexpr SortNetPair SortNet13[] = {
    {1, 7},   {9, 11}, {3, 4},  {5, 8},  {0, 12}, {2, 6},   {0, 1},   {2, 3},  {4, 6},
    {8, 11},  {7, 12}, {5, 9},  {0, 2},  {3, 7},  {10, 11}, {1, 4},   {6, 12}, {7, 8},
    {11, 12}, {4, 9},  {6, 10}, {3, 4},  {5, 6},  {8, 9},   {10, 11}, {1, 7},  {2, 6},
    {9, 11},  {1, 3},  {4, 7},  {8, 10}, {0, 5},  {2, 5},   {6, 8},   {9, 10}, {1, 2},
    {3, 5},   {7, 8},  {4, 6},  {2, 3},  {4, 5},  {6, 7},   {8, 9},   {3, 4},  {5, 6}};
inline constexpr SortNetPair SortNet14[] = {
    {0, 1},  {2, 3},   {4, 5},  {6, 7},   {8, 9},  {10, 11}, {12, 13}, {0, 2},  {4, 6},
    {8, 10}, {1, 3},   {5, 7},  {9, 11},  {0, 4},  {8, 12},  {1, 5},   {9, 13}, {2, 6},
    {3, 7},  {0, 8},   {1, 9},  {2, 10},  {3, 11}, {4, 12},  {5, 13},  {5, 10}, {6, 9},
    {3, 12}, {7, 11},  {1, 2},  {4, 8},   {1, 4},  {7, 13},  {2, 8},   {2, 4},  {5, 6},
    {9, 10}, {11, 13}, {3, 8},  {7, 12},  {6, 8},  {10, 12}, {3, 5},   {7, 9},  {3, 4},
    {5, 6},  {7, 8},   {9, 10}, {11, 12}, {6, 7},  {8, 9}};
inline constexpr SortNetPair SortNet15[] = {
    {0, 1},  {2, 3},  {4, 5},   {6, 7},   {8, 9},  {10, 11}, {12, 13}, {0, 2},
    {4, 6},  {8, 10}, {12, 14}, {1, 3},   {5, 7},  {9, 11},  {0, 4},   {8, 12},
    {1, 5},  {9, 13}, {2, 6},   {10, 14}, {3, 7},  {0, 8},   {1, 9},   {2, 10},
    {3, 11}, {4, 12}, {5, 13},  {6, 14},  {5, 10}, {6, 9},   {3, 12},  {13, 14},
    {7, 11}, {1, 2},  {4, 8},   {1, 4},   {7, 13}, {2, 8},   {11, 14}, {2, 4},
    {5, 6},  {9, 10}, {11, 13}, {3, 8},   {7, 12}, {6, 8},   {10, 12}, {3, 5},
    {7, 9},  {3, 4},  {5, 6},   {7, 8},   {9, 10}, {11, 12}, {6, 7},   {8, 9}};

// Orders for which the sort may take shortcuts on presorted and strictly descending input:
// those whose less-than is a strict weak order and whose less-or-equal is its complement with
// the arguments exchanged, for every pair of items that a run of less-or-equal (or of
// less-than) neighbours can hold. That holds for integers, addresses and floating-point values
// (a NaN breaks every run). An order with a tolerance (neighbours within it compared by a
// second key) does not have it: neighbours in order do not make a range in order, and for
// such an order every comparison of the algorithm has to be made.
template <class Ord>
struct SortOrderChains : std::false_type {};
template <class T>
requires std::is_arithmetic_v<T>
struct SortOrderChains<SortOrder<T>> : std::true_type {
};
template <class T>
struct SortOrderChains<SortOrder<T*>> : std::true_type {};
template <class T>
requires std::is_arithmetic_v<T>
struct SortOrderChains<SortOrderDeref<T>> : std::true_type {
};

// The sorting machinery for one stored item type E (an element, or a pointer to one) and one
// order Ord over E. The value form and the pointer form are the same code with a different E
// and Ord; only E is ever copied or assigned.
template <class E, class Ord>
struct SortKernel {
    // Items small enough to live in registers: the networks load them all, exchange them by
    // selection instead of by branches, and store them back once.
    static constexpr bool c_scalar = std::is_scalar_v<E>;
    static constexpr bool c_chains = SortOrderChains<Ord>::value;
    // Items compared by their own value, where two equal keys are the same value (floating
    // point: up to the sign of zero): placing equal items differently changes nothing.
    static constexpr bool c_identicalEquals = c_chains && std::is_same_v<Ord, SortOrder<E>> &&
                                              (std::is_arithmetic_v<E> || std::is_pointer_v<E>);
    // The sift fetches the next level ahead from subtrees of this order on. A subtree that a
    // long sift reaches has usually not been used for a while and is out of the first-level
    // cache whatever its size; below 25 items (order 6) it spans a few lines next to its
    // root, which the level before has already brought in.
    static constexpr int c_prefetchOrder = 6;
    // The value being sifted: a register copy for scalars, a reference to the one temporary
    // otherwise.
    using Held = std::conditional_t<c_scalar, E, E const&>;

    static void CmpSwap(E* a, int i, int j) {
        if (Ord::Less(a[j], a[i])) {
            E t = a[i];
            a[i] = a[j];
            a[j] = t;
        }
    }

    // The same compare-exchange on two registers. The test is the comparator's own (y < x), so
    // equal keys, -0.0 against +0.0 and NaN stay where they are, as with the branch.
    static void CmpSwapSelect(E& x, E& y) {
        E const a = x;
        E const b = y;
        bool const swap = Ord::Less(b, a);
        x = swap ? b : a;
        y = swap ? a : b;
    }

#if defined(__SSE2__)
    // The compare-exchange on the low lanes of two vector registers, for double and float (the
    // compiler turns a floating-point selection back into a branch). The minimum and maximum
    // instructions select exactly as the comparator does: min(b, a) is b only when b < a,
    // max(a, b) is a only when a > b, so on equal keys (-0.0 against +0.0 too) and on NaN both
    // items stay.
    static void MinMaxLow(__m128d& x, __m128d& y) {
        __m128d const a = x;
        __m128d const b = y;
        x = _mm_min_sd(b, a);
        y = _mm_max_sd(a, b);
    }
    static void MinMaxLow(__m128& x, __m128& y) {
        __m128 const a = x;
        __m128 const b = y;
        x = _mm_min_ss(b, a);
        y = _mm_max_ss(a, b);
    }
#endif

    // Expands one comparator list into straight-line code: the positions are constants, so
    // no table is read at run time once the calls are inlined.
    template <SortNetPair const* Net, std::size_t... K>
    static void RunNet(E* a, std::index_sequence<K...>) {
#if defined(__SSE2__)
        // double and float stay in vector registers from load to store: converting to scalars
        // after every minimum would put a lane-clearing move on the critical path.
        if constexpr (std::is_same_v<Ord, SortOrder<double>>) {
            constexpr std::size_t n = SortNetSize<Net, K...>();
            __m128d v[n];
            for (std::size_t i = 0; i < n; ++i) v[i] = _mm_load_sd(a + i);
            (MinMaxLow(v[Net[K].i], v[Net[K].j]), ...);
            for (std::size_t i = 0; i < n; ++i) _mm_store_sd(a + i, v[i]);
            return;
        } else if constexpr (std::is_same_v<Ord, SortOrder<float>>) {
            constexpr std::size_t n = SortNetSize<Net, K...>();
            __m128 v[n];
            for (std::size_t i = 0; i < n; ++i) v[i] = _mm_load_ss(a + i);
            (MinMaxLow(v[Net[K].i], v[Net[K].j]), ...);
            for (std::size_t i = 0; i < n; ++i) _mm_store_ss(a + i, v[i]);
            return;
        }
#endif
        if constexpr (c_scalar) {
            constexpr std::size_t n = SortNetSize<Net, K...>();
            E v[n];
            for (std::size_t i = 0; i < n; ++i) v[i] = a[i];
            (CmpSwapSelect(v[Net[K].i], v[Net[K].j]), ...);
            for (std::size_t i = 0; i < n; ++i) a[i] = v[i];
        } else {
            (CmpSwap(a, Net[K].i, Net[K].j), ...);
        }
    }

    // The item count of a comparator list: one more than its highest position.
    template <SortNetPair const* Net, std::size_t... K>
    static constexpr std::size_t SortNetSize() {
        int top = 0;
        ((top = Net[K].j > top ? Net[K].j : top), ...);
        return static_cast<std::size_t>(top) + 1;
    }

    template <SortNetPair const* Net, std::size_t N>
    static void RunNet(E* a, SortNetPair const (&)[N]) {
        RunNet<Net>(a, std::make_index_sequence<N>{});
    }

    static void Network(E* a, int lo, int hi) {
        if (hi < lo) return;
        E* p = a + lo;
        switch (hi - lo + 1) {
        case 2:
            RunNet<SortNet2>(p, SortNet2);
            break;
        case 3:
            RunNet<SortNet3>(p, SortNet3);
            break;
        case 4:
            RunNet<SortNet4>(p, SortNet4);
            break;
        case 5:
            RunNet<SortNet5>(p, SortNet5);
            break;
        case 6:
            RunNet<SortNet6>(p, SortNet6);
            break;
        case 7:
            RunNet<SortNet7>(p, SortNet7);
            break;
        case 8:
            RunNet<SortNet8>(p, SortNet8);
            break;
        case 9:
            RunNet<SortNet9>(p, SortNet9);
            break;
        case 10:
            RunNet<SortNet10>(p, SortNet10);
            break;
        case 11:
            RunNet<SortNet11>(p, SortNet11);
            break;
        case 12:
            RunNet<SortNet12>(p, SortNet12);
            break;
        case 13:
            RunNet<SortNet13>(p, SortNet13);
            break;
        case 14:
            RunNet<SortNet14>(p, SortNet14);
            break;
        case 15:
            RunNet<SortNet15>(p, SortNet15);
            break;
        default:
            break;
        }
    }

    // Sifts x down the Leonardo tree of order k whose root (the hole) is at r.
    static void Sift(E* r, int k, Held x) {
        while (k >= 2) {
            E* const right = r - 1;
            E* const left = right - SmoothSortLEONARDO[k - 2];
            // In a large tree the next level is far away: fetch both places the sift can
            // go next while this level is compared.
            if (k >= c_prefetchOrder) {
                __builtin_prefetch(left - 1 - SmoothSortLEONARDO[k - 3]);
                __builtin_prefetch(right - 1 - SmoothSortLEONARDO[k - 4]);
            }
            E* child = right;
            int childOrder = k - 2;
            if (Ord::Less(*right, *left)) {
                child = left;
                childOrder = k - 1;
            }
            if (Ord::LessEq(*child, x)) break;
            *r = *child;
            r = child;
            k = childOrder;
        }
        *r = x;
    }

    // Drops the trees of the forest up to the next one: the mask loses its low bits up to the
    // next set bit, the order grows by as many. The mask holds a set bit above bit 0.
    static void NextTree(unsigned long long& mask, int& k) {
        int const step = std::countr_zero(mask >> 1) + 1;
        mask >>= step;
        k += step;
    }

    // The larger of x and the two children of the root at r (order k >= 2); ties keep x, then
    // the left child.
    static E const* LargestOfThree(E* r, int k, E const* x) {
        E* const right = r - 1;
        E* const left = right - SmoothSortLEONARDO[k - 2];
        E const* largest = x;
        if (Ord::Less(*largest, *left)) largest = left;
        if (Ord::Less(*largest, *right)) largest = right;
        return largest;
    }

    // Moves the root at r left along the roots of the forest until the roots are in order,
    // then sifts it into the tree where it stopped.
    //
    // heaped: the tree at r is in heap order under an order that chains, and no item is
    // unordered (NaN). Then x is at least both its children, so the largest of three is x
    // without comparing, and when x stays at r the sift into its own tree would stop at once.
    static void InterheapSift(E* r, unsigned long long mask, int k, bool heaped = false) {
        E const x = *r;
        if (heaped && mask != 1) {
            E* const s = r - SmoothSortLEONARDO[k];
            if (Ord::LessEq(*s, x)) return;
            *r = *s;
            r = s;
            NextTree(mask, k);
        }
        while (mask != 1) {
            E const* const largest = k >= 2 ? LargestOfThree(r, k, &x) : &x;
            E* const s = r - SmoothSortLEONARDO[k];
            if (Ord::LessEq(*s, *largest)) break;
            *r = *s;
            r = s;
            NextTree(mask, k);
        }
        if (k >= 2) {
            Sift(r, k, x);
        } else {
            *r = x;
        }
    }

    // Adds the item at head to the forest described by mask and order.
    static void Grow(unsigned long long& mask, int& order) {
        if (mask & 2) {
            mask >>= 2;
            order += 2;
        } else if (order == 1) {
            mask <<= 1;
            order = 0;
        } else {
            mask <<= (order - 1);
            order = 1;
        }
        mask |= 1;
    }

    // Whether neighbours a <= b, for a run of 8 at once: no early exit inside a block, so the
    // compiler can compare a whole block in vector registers.
    static bool AscendingBlock(E const* p) {
        bool all = true;
        for (int i = 0; i < 8; ++i) all &= Ord::LessEq(p[i], p[i + 1]);
        return all;
    }

    // Whether b comes before a in a run that may be reversed as a whole: b < a, or, for items
    // whose equal keys are the same value bit for bit, b equal to a. Reversing such a run
    // exchanges equal keys only among identical items, so nobody can tell it from the order
    // smoothsort would give them. -0.0 and +0.0 are equal keys but not the same value.
    static bool DescendingPair(E const& a, E const& b) {
        if constexpr (c_identicalEquals) {
            if constexpr (std::is_floating_point_v<E>) {
                return Ord::Less(b, a) ||
                       (Ord::LessEq(b, a) && __builtin_signbit(a) == __builtin_signbit(b));
            } else {
                return Ord::LessEq(b, a);
            }
        } else {
            return Ord::Less(b, a);
        }
    }

    // For orders that chain: the number of leading items in ascending order (each less than
    // or equal to the next). When the whole range is descending in a way that only one order
    // can be the result of sorting it (see DescendingPair), it is reversed, and the result is
    // n.
    static long long PresortedLead(E* p, long long n) {
        long long a = 1;
        while (a + 8 < n && AscendingBlock(p + a - 1)) a += 8;
        while (a < n && Ord::LessEq(p[a - 1], p[a])) ++a;
        if (a == n) return n;
        if (a == 1 || c_identicalEquals) {
            long long d = 1;
            while (d < n && DescendingPair(p[d - 1], p[d])) ++d;
            if (d == n) {
                Reverse(p, n);
                return n;
            }
        }
        if (a < c_nearlyLead && NearlyDescending(p, n)) {
            Reverse(p, n);
            a = 1;
            while (a < n && Ord::LessEq(p[a - 1], p[a])) ++a;
        }
        return a;
    }

    static void Reverse(E* p, long long n) {
        for (long long i = 0, j = n - 1; i < j; ++i, --j) {
            E t = p[i];
            p[i] = p[j];
            p[j] = t;
        }
    }

    // A range is taken as nearly descending when at most one neighbour pair in this many is
    // not descending; only ranges whose ascending lead is shorter than c_nearlyLead are
    // checked.
    static constexpr long long c_nearlyPairs = 32;
    static constexpr long long c_nearlyLead = 16;

    // For items whose equal keys are the same value bit for bit: whether the range is nearly
    // descending, holds no unordered item (NaN) and not both a -0.0 and a +0.0. Every
    // ascending order of such a range is the same sequence of values, whichever algorithm made
    // it, so the range may be reversed first: smoothsort then meets a nearly ascending range,
    // where its sifts stop at once, instead of the nearly descending one, its slowest case.
    static bool NearlyDescending(E const* p, long long n) {
        if constexpr (!c_identicalEquals) {
            return false;
        } else {
            long long const allowed = n / c_nearlyPairs;
            long long ascents = 0;
            for (long long i = 1; i < n; ++i)
                if (!DescendingPair(p[i - 1], p[i]) && ++ascents > allowed) return false;
            if (!AllOrdered(p, n)) return false;
            if constexpr (std::is_floating_point_v<E>) {
                bool positive = false;
                bool negative = false;
                for (long long i = 0; i < n; ++i)
                    if (p[i] == E(0)) (__builtin_signbit(p[i]) ? negative : positive) = true;
                if (positive && negative) return false;
            }
            return true;
        }
    }

    // Whether every item is ordered against itself: false only when a NaN is among them.
    static bool AllOrdered(E const* p, long long n) {
        if constexpr (std::is_integral_v<E> ||
                      (std::is_pointer_v<E> && std::is_same_v<Ord, SortOrder<E>>)) {
            return true;
        } else {
            bool all = true;
            for (long long i = 0; i < n; ++i) all &= Ord::LessEq(p[i], p[i]);
            return all;
        }
    }

    static void Smooth(E* a, int lo, int hi) {
        if (lo >= hi) return;
        E* p = a + lo;
        // Index arithmetic in 64 bits: a Leonardo number added to a head index can pass INT_MAX.
        long long const n = static_cast<long long>(hi) - lo + 1;
        unsigned long long mask = 1;
        int order = 1;
        long long head = 1;

        if constexpr (c_chains) {
            // Over an ascending lead every sift of the building phase stops at once and moves
            // nothing (each item is at least every item before it), and over a wholly
            // ascending range the dequeue phase does the same: only the forest's shape needs
            // following there.
            long long const lead = PresortedLead(p, n);
            if (lead == n) return;
            for (; head < lead; ++head) Grow(mask, order);
        }
        // Only for the value form: for the pointer form the check would read every pointee
        // once more, in random order, for fewer savings than it costs.
        bool const heaped = c_chains && std::is_same_v<Ord, SortOrder<E>> && AllOrdered(p, n);

        for (; head < n; ++head) {
            Grow(mask, order);
            bool const becomesSubtree =
                (head < n - 1 && (mask & 2)) ||
                (order >= 1 && head + 1 + SmoothSortLEONARDO[order - 1] < n);
            if (becomesSubtree) {
                if (order >= 2) {
                    E const x = p[head];
                    Sift(p + head, order, x);
                }
            } else {
                InterheapSift(p + head, mask, order);
            }
        }

        for (head = n - 1; head >= 2; --head) {
            if (order <= 1) {
                NextTree(mask, order);
            } else {
                int const k = order;
                mask &= ~1ull;
                mask = (mask << 1) | 1;
                order = k - 1;
                InterheapSift(p + head - 1 - SmoothSortLEONARDO[k - 2], mask, order, heaped);
                mask = (mask << 1) | 1;
                order = k - 2;
                InterheapSift(p + head - 1, mask, order, heaped);
            }
        }
    }
};

template <class T>
using SortValues = SortKernel<T, SortOrder<T>>;
template <class T>
using SortPointers = SortKernel<T*, SortOrderDeref<T>>;

// One compare-exchange on absolute indexes i < j: exchanges a[i] and a[j] when a[j] < a[i].
template <class T>
inline void SortNetworkCmpSwap(T* a, int i, int j) {
    SortValues<T>::CmpSwap(a, i, j);
}

// Runs the network for 2 to 15 items; any other count leaves the range unchanged.
template <class T>
inline void SortNetwork(T* a, int lo, int hi) {
    SortValues<T>::Network(a, lo, hi);
}

template <class T>
inline void SortNetworkP(T** a, int lo, int hi) {
    SortPointers<T>::Network(a, lo, hi);
}

template <class T>
inline void SortSmooth(T* a, int lo, int hi) {
    SortValues<T>::Smooth(a, lo, hi);
}

template <class T>
inline void sortSmoothP(T** a, int lo, int hi) {
    SortPointers<T>::Smooth(a, lo, hi);
}

// root is the root of the last tree of a forest lying at lower addresses, described by mask
// and order.
template <class T>
inline void sortSmoothInterheapSift(T* root, unsigned long long mask, int order) {
    SortValues<T>::InterheapSift(root, mask, order);
}

template <class T>
inline void sortSmoothInterheapSiftP(T** root, unsigned long long mask, int order) {
    SortPointers<T>::InterheapSift(root, mask, order);
}

// Sorts a[lo..hi] (hi inclusive) ascending.
template <class T>
inline void SortArray(T* a, int lo, int hi) {
    if (hi - lo > 14) {
        SortValues<T>::Smooth(a, lo, hi);
    } else {
        SortValues<T>::Network(a, lo, hi);
    }
}

// The same entry point under a second name.
template <class T>
inline void sort(T* a, int lo, int hi) {
    SortArray<T>(a, lo, hi);
}

// Sorts the pointers a[lo..hi] (hi inclusive) ascending by the objects they point to; the
// objects stay where they are.
template <class T>
inline void SortCont(T** a, int lo, int hi) {
    if (hi - lo > 14) {
        SortPointers<T>::Smooth(a, lo, hi);
    } else {
        SortPointers<T>::Network(a, lo, hi);
    }
}

extern template struct SortKernel<int, SortOrder<int>>;
extern template struct SortKernel<float, SortOrder<float>>;
extern template struct SortKernel<double, SortOrder<double>>;
extern template struct SortKernel<void*, SortOrder<void*>>;
extern template struct SortKernel<int*, SortOrderDeref<int>>;
extern template struct SortKernel<double*, SortOrderDeref<double>>;

// Where items with equal keys end up is part of the sort's contract: callers order ranges by
// their lower end only, branch ends by an angle with a tolerance, and so on, and their results
// depend on where the sort leaves equal items. These tests pin that placement for every fast
// path the sort takes by comparing it with a plain, unoptimised transcription of the sorting
// networks and of smoothsort, item by item (and bit by bit for floating-point values, so that
// -0.0/+0.0 and NaN are included).

#include "base/Sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The reference: each comparator list run through a table, smoothsort exactly as the algorithm
// is written (every comparison made, the Leonardo table read at each step, one move per step).
template <class E, class Ord>
struct SortPinReference {
    static void CmpSwap(E* a, int i, int j) {
        if (Ord::Less(a[j], a[i])) {
            E t = a[i];
            a[i] = a[j];
            a[j] = t;
        }
    }

    template <std::size_t N>
    static void Run(E* a, SortNetPair const (&net)[N]) {
        for (SortNetPair const& c : net) CmpSwap(a, c.i, c.j);
    }

    static void Network(E* a, int lo, int hi) {
        if (hi < lo) return;
        E* p = a + lo;
        switch (hi - lo + 1) {
        case 2:
            Run(p, SortNet2);
            break;
        case 3:
            Run(p, SortNet3);
            break;
        case 4:
            Run(p, SortNet4);
            break;
        case 5:
            Run(p, SortNet5);
            break;
        case 6:
            Run(p, SortNet6);
            break;
        case 7:
            Run(p, SortNet7);
            break;
        case 8:
            Run(p, SortNet8);
            break;
        case 9:
            Run(p, SortNet9);
            break;
        case 10:
            Run(p, SortNet10);
            break;
        case 11:
            Run(p, SortNet11);
            break;
        case 12:
            Run(p, SortNet12);
            break;
        case 13:
            Run(p, SortNet13);
            break;
        case 14:
            Run(p, SortNet14);
            break;
        case 15:
            Run(p, SortNet15);
            break;
        default:
            break;
        }
    }

    static void Sift(E* r, int k, E const& x) {
        while (k >= 2) {
            E* right = r - 1;
            E* left = right - SmoothSortLEONARDO[k - 2];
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

    static void InterheapSift(E* r, unsigned long long mask, int k) {
        E const x = *r;
        while (mask != 1) {
            E const* largest = &x;
            if (k >= 2) {
                E* right = r - 1;
                E* left = right - SmoothSortLEONARDO[k - 2];
                if (Ord::Less(*largest, *left)) largest = left;
                if (Ord::Less(*largest, *right)) largest = right;
            }
            E* s = r - SmoothSortLEONARDO[k];
            if (Ord::LessEq(*s, *largest)) break;
            *r = *s;
            r = s;
            do {
                mask >>= 1;
                ++k;
            } while ((mask & 1) == 0);
        }
        if (k >= 2) {
            Sift(r, k, x);
        } else {
            *r = x;
        }
    }

    static void Smooth(E* a, int lo, int hi) {
        if (lo >= hi) return;
        E* p = a + lo;
        long long const n = static_cast<long long>(hi) - lo + 1;
        unsigned long long mask = 1;
        int order = 1;
        for (long long head = 1; head < n; ++head) {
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
        for (long long head = n - 1; head >= 2; --head) {
            if (order <= 1) {
                do {
                    mask >>= 1;
                    ++order;
                } while ((mask & 1) == 0);
            } else {
                int const k = order;
                mask &= ~1ull;
                mask = (mask << 1) | 1;
                order = k - 1;
                InterheapSift(p + head - 1 - SmoothSortLEONARDO[k - 2], mask, order);
                mask = (mask << 1) | 1;
                order = k - 2;
                InterheapSift(p + head - 1, mask, order);
            }
        }
    }

    static void Sort(E* a, int lo, int hi) {
        if (hi - lo > 14) {
            Smooth(a, lo, hi);
        } else {
            Network(a, lo, hi);
        }
    }
};

// An item ordered by its key only; the id tells where it came from.
struct SortPinItem {
    int key;
    int id;
    bool operator<(SortPinItem const& o) const { return key < o.key; }
    bool operator<=(SortPinItem const& o) const { return key <= o.key; }
    bool operator==(SortPinItem const& o) const { return key == o.key && id == o.id; }
};

// An order that is not transitive, like the branch ends' angle rule: keys within a tolerance
// of each other are ordered by a second key instead.
struct SortPinNear {
    double angle;
    int second;
    int id;
    bool operator==(SortPinNear const& o) const {
        return angle == o.angle && second == o.second && id == o.id;
    }
};

} // namespace

template <>
struct SortOrder<SortPinNear> {
    static constexpr double c_tol = 0.5;
    static bool Less(SortPinNear const& a, SortPinNear const& b) {
        if (a.angle > b.angle + c_tol || b.angle - c_tol > a.angle) return a.angle < b.angle;
        return a.second < b.second;
    }
    static bool LessEq(SortPinNear const& a, SortPinNear const& b) {
        if (a.angle > b.angle + c_tol || b.angle - c_tol > a.angle) return a.angle < b.angle;
        return a.second <= b.second;
    }
};

namespace {

// The shapes of input that the sort's shortcuts look for, and their near misses.
enum class SortPinShape {
    Random,
    Ascending,
    Descending,
    AscendingThenRandom,
    RandomThenAscending,
    DescendingRuns,
    AscendingWithOneOutlier,
    DescendingWithOneTie,
};

constexpr SortPinShape c_sortPinShapes[] = {
    SortPinShape::Random,
    SortPinShape::Ascending,
    SortPinShape::Descending,
    SortPinShape::AscendingThenRandom,
    SortPinShape::RandomThenAscending,
    SortPinShape::DescendingRuns,
    SortPinShape::AscendingWithOneOutlier,
    SortPinShape::DescendingWithOneTie,
};

// Keys with the given shape; duplicates are frequent when spread is small.
std::vector<int> SortPinKeys(std::mt19937& rng, SortPinShape shape, int n, int spread) {
    std::uniform_int_distribution<int> d(0, spread);
    std::vector<int> k(static_cast<std::size_t>(n));
    for (int& x : k) x = d(rng);
    std::size_t const half = k.size() / 2;
    switch (shape) {
    case SortPinShape::Random:
        break;
    case SortPinShape::Ascending:
        std::sort(k.begin(), k.end());
        break;
    case SortPinShape::Descending:
        std::sort(k.begin(), k.end(), std::greater<int>());
        break;
    case SortPinShape::AscendingThenRandom:
        std::sort(k.begin(), k.begin() + half);
        break;
    case SortPinShape::RandomThenAscending:
        std::sort(k.begin() + half, k.end());
        break;
    case SortPinShape::DescendingRuns:
        for (std::size_t s = 0; s < k.size(); s += 37)
            std::sort(k.begin() + s, k.begin() + std::min(k.size(), s + 37), std::greater<int>());
        break;
    case SortPinShape::AscendingWithOneOutlier:
        std::sort(k.begin(), k.end());
        if (!k.empty()) k[k.size() / 3] = -1;
        break;
    case SortPinShape::DescendingWithOneTie:
        for (int i = 0; i < n; ++i) k[static_cast<std::size_t>(i)] = 2 * (n - i);
        if (n >= 3) k[half] = k[half - 1];
        break;
    }
    return k;
}

std::vector<int> SortPinSizes() {
    std::vector<int> sizes;
    for (int n = 0; n <= 140; ++n) sizes.push_back(n);
    for (int n : {255, 256, 257, 1000, 4181, 5000}) sizes.push_back(n);
    return sizes;
}

// The bits of each value, so that -0.0 differs from +0.0 and NaNs compare equal to themselves.
template <class F>
std::vector<std::uint64_t> SortPinBits(std::vector<F> const& v) {
    std::vector<std::uint64_t> bits;
    for (F x : v) {
        if constexpr (sizeof(F) == 8) {
            bits.push_back(std::bit_cast<std::uint64_t>(x));
        } else {
            bits.push_back(std::bit_cast<std::uint32_t>(x));
        }
    }
    return bits;
}

// Floating-point values from a few keys, with both zeros and NaNs among them.
template <class F>
std::vector<F> SortPinFloats(std::mt19937& rng, SortPinShape shape, int n, bool withNaN) {
    std::vector<int> const keys = SortPinKeys(rng, shape, n, 6);
    F const nan = std::numeric_limits<F>::quiet_NaN();
    std::vector<F> v;
    for (int k : keys) {
        switch (k) {
        case 0:
            v.push_back(F(-0.0));
            break;
        case 1:
            v.push_back(F(0.0));
            break;
        case 6:
            v.push_back(withNaN && rng() % 8 == 0 ? nan : F(6));
            break;
        default:
            v.push_back(F(k - 1));
            break;
        }
    }
    return v;
}

} // namespace

TEST(SortEqualKeys, ValueFormMatchesReferenceItemByItem) {
    std::mt19937 rng(20261217);
    using Ref = SortPinReference<SortPinItem, SortOrder<SortPinItem>>;
    for (SortPinShape shape : c_sortPinShapes) {
        for (int n : SortPinSizes()) {
            for (int spread : {2, 9, 1000000}) {
                std::vector<int> const keys = SortPinKeys(rng, shape, n, spread);
                std::vector<SortPinItem> v;
                for (int i = 0; i < n; ++i) v.push_back({keys[static_cast<std::size_t>(i)], i});
                std::vector<SortPinItem> ref = v;
                std::vector<SortPinItem> smooth = v;
                Ref::Sort(ref.data(), 0, n - 1);
                SortArray(v.data(), 0, n - 1);
                ASSERT_EQ(v, ref) << "shape " << int(shape) << " n=" << n << " spread=" << spread;
                if (n >= 2) {
                    std::vector<SortPinItem> smoothRef = smooth;
                    Ref::Smooth(smoothRef.data(), 0, n - 1);
                    SortSmooth(smooth.data(), 0, n - 1);
                    ASSERT_EQ(smooth, smoothRef) << "shape " << int(shape) << " n=" << n;
                }
            }
        }
    }
}

TEST(SortEqualKeys, DoublesAndFloatsMatchReferenceBitByBit) {
    std::mt19937 rng(4242);
    using RefD = SortPinReference<double, SortOrder<double>>;
    using RefF = SortPinReference<float, SortOrder<float>>;
    for (SortPinShape shape : c_sortPinShapes) {
        for (int n : SortPinSizes()) {
            for (bool withNaN : {false, true}) {
                std::vector<double> d = SortPinFloats<double>(rng, shape, n, withNaN);
                std::vector<double> dRef = d;
                RefD::Sort(dRef.data(), 0, n - 1);
                SortArray(d.data(), 0, n - 1);
                ASSERT_EQ(SortPinBits(d), SortPinBits(dRef))
                    << "double, shape " << int(shape) << " n=" << n << " NaN " << withNaN;

                std::vector<float> f = SortPinFloats<float>(rng, shape, n, withNaN);
                std::vector<float> fRef = f;
                RefF::Sort(fRef.data(), 0, n - 1);
                sort(f.data(), 0, n - 1);
                ASSERT_EQ(SortPinBits(f), SortPinBits(fRef))
                    << "float, shape " << int(shape) << " n=" << n << " NaN " << withNaN;
            }
        }
    }
}

TEST(SortEqualKeys, StrictlyMonotoneDoublesAroundZero) {
    // -0.0 and +0.0 are equal keys: a descending range holding both is not strictly descending.
    using Ref = SortPinReference<double, SortOrder<double>>;
    for (int n : {16, 17, 40, 300}) {
        for (int zeroAt = 0; zeroAt + 1 < n; zeroAt += 7) {
            std::vector<double> v;
            for (int i = 0; i < n; ++i) v.push_back(double(n / 2 - i));
            v[static_cast<std::size_t>(zeroAt)] = 0.0;
            v[static_cast<std::size_t>(zeroAt) + 1] = -0.0;
            std::vector<double> asc(v.rbegin(), v.rend());
            for (std::vector<double>* in : {&v, &asc}) {
                std::vector<double> ref = *in;
                Ref::Sort(ref.data(), 0, n - 1);
                SortArray(in->data(), 0, n - 1);
                ASSERT_EQ(SortPinBits(*in), SortPinBits(ref)) << "n=" << n << " at " << zeroAt;
            }
        }
    }
}

TEST(SortEqualKeys, PointerFormMatchesReference) {
    std::mt19937 rng(99);
    using Ref = SortPinReference<SortPinItem*, SortOrderDeref<SortPinItem>>;
    using RefD = SortPinReference<double*, SortOrderDeref<double>>;
    for (SortPinShape shape : c_sortPinShapes) {
        for (int n : SortPinSizes()) {
            std::vector<int> const keys = SortPinKeys(rng, shape, n, 5);
            std::vector<SortPinItem> objects;
            for (int i = 0; i < n; ++i) objects.push_back({keys[static_cast<std::size_t>(i)], i});
            std::vector<SortPinItem*> p;
            for (SortPinItem& o : objects) p.push_back(&o);
            std::vector<SortPinItem*> ref = p;
            Ref::Sort(ref.data(), 0, n - 1);
            SortCont(p.data(), 0, n - 1);
            ASSERT_EQ(p, ref) << "shape " << int(shape) << " n=" << n;

            std::vector<double> values = SortPinFloats<double>(rng, shape, n, true);
            std::vector<double*> pd;
            for (double& x : values) pd.push_back(&x);
            std::vector<double*> refD = pd;
            RefD::Sort(refD.data(), 0, n - 1);
            SortCont(pd.data(), 0, n - 1);
            ASSERT_EQ(pd, refD) << "double pointees, shape " << int(shape) << " n=" << n;
        }
    }
}

TEST(SortEqualKeys, IntAndAddressValuesMatchReference) {
    std::mt19937 rng(5);
    using RefI = SortPinReference<int, SortOrder<int>>;
    for (SortPinShape shape : c_sortPinShapes) {
        for (int n : SortPinSizes()) {
            std::vector<int> v = SortPinKeys(rng, shape, n, 20);
            std::vector<int> ref = v;
            RefI::Sort(ref.data(), 0, n - 1);
            SortArray(v.data(), 0, n - 1);
            ASSERT_EQ(v, ref) << "shape " << int(shape) << " n=" << n;

            // Addresses in the order of the keys: one slot per key from -1 (the outlier of one
            // shape) up to the largest.
            std::vector<int> const addressKeys = SortPinKeys(rng, shape, n, 63);
            int const top =
                addressKeys.empty() ? 0 : *std::max_element(addressKeys.begin(), addressKeys.end());
            std::vector<int> store(static_cast<std::size_t>(top) + 2);
            std::vector<int*> a;
            for (int k : addressKeys) a.push_back(&store[static_cast<std::size_t>(k + 1)]);
            std::vector<int*> aRef = a;
            SortPinReference<int*, SortOrder<int*>>::Sort(aRef.data(), 0, n - 1);
            SortArray(a.data(), 0, n - 1);
            ASSERT_EQ(a, aRef) << "addresses, shape " << int(shape) << " n=" << n;
        }
    }
}

TEST(SortEqualKeys, NonTransitiveOrderMatchesReference) {
    // With a tolerance, "ascending" neighbours do not make an ascending range, so the sort may
    // take no shortcut on such an order: every comparison the algorithm makes has to be made.
    std::mt19937 rng(31);
    using Ref = SortPinReference<SortPinNear, SortOrder<SortPinNear>>;
    std::uniform_real_distribution<double> angle(0.0, 4.0);
    for (SortPinShape shape : c_sortPinShapes) {
        for (int n : SortPinSizes()) {
            std::vector<int> const keys = SortPinKeys(rng, shape, n, 3);
            std::vector<SortPinNear> v;
            for (int i = 0; i < n; ++i) {
                if (shape == SortPinShape::Ascending) {
                    // Angles that fall by less than the tolerance from one item to the next,
                    // under rising second keys: every neighbour is less-or-equal to the next,
                    // yet items two apart are in descending order.
                    v.push_back({-0.3 * i, i, i});
                } else {
                    v.push_back({angle(rng), keys[static_cast<std::size_t>(i)], i});
                }
            }
            std::vector<SortPinNear> ref = v;
            Ref::Sort(ref.data(), 0, n - 1);
            SortArray(v.data(), 0, n - 1);
            ASSERT_EQ(v, ref) << "shape " << int(shape) << " n=" << n;
        }
    }
}

TEST(SortEqualKeys, SubRangesMatchReference) {
    std::mt19937 rng(8);
    using Ref = SortPinReference<SortPinItem, SortOrder<SortPinItem>>;
    for (SortPinShape shape : c_sortPinShapes) {
        for (int n : {2, 15, 16, 17, 64, 300}) {
            std::vector<int> const keys = SortPinKeys(rng, shape, n + 10, 4);
            std::vector<SortPinItem> v;
            for (int i = 0; i < n + 10; ++i) v.push_back({keys[static_cast<std::size_t>(i)], i});
            std::vector<SortPinItem> ref = v;
            Ref::Sort(ref.data(), 4, 4 + n - 1);
            SortArray(v.data(), 4, 4 + n - 1);
            ASSERT_EQ(v, ref) << "shape " << int(shape) << " n=" << n;
        }
    }
}

namespace {

// Descending keys, each repeated `repeat` times, with one change (at position `at` where it
// has one) that decides whether the range can be reversed as a whole.
enum class SortPinDescent {
    Plain,          // descending, equal keys side by side
    LeadingTie,     // starts with an equal pair, so the ascending lead is two items long
    LastOutOfPlace, // the last item is larger than the one before it
    ZerosTouching,  // +0.0 then -0.0: equal keys that are different values
    OneNaN,         // a NaN
};

template <class F>
std::vector<F> SortPinDescending(int n, int repeat, SortPinDescent change, int at = 0) {
    std::vector<F> v;
    for (int i = 0; i < n; ++i) v.push_back(F(1000000 - 3 * (i / repeat)));
    std::size_t const i = static_cast<std::size_t>(at);
    switch (change) {
    case SortPinDescent::Plain:
        break;
    case SortPinDescent::LeadingTie:
        v[1] = v[0];
        break;
    case SortPinDescent::LastOutOfPlace:
        v.back() = v[v.size() - 2] + F(1);
        break;
    case SortPinDescent::ZerosTouching: {
        // Shifted so that the pair lands among the keys around zero.
        F const shift = v[i];
        for (F& x : v) x -= shift;
        v[i] = F(0.0);
        v[i + 1] = F(-0.0);
        if (i + 2 < v.size()) v[i + 2] = std::min(v[i + 2], F(-1));
        break;
    }
    case SortPinDescent::OneNaN:
        v[i] = std::numeric_limits<F>::quiet_NaN();
        break;
    }
    return v;
}

template <class F>
void SortPinCheckDescending(int n, int repeat, SortPinDescent change, int at) {
    std::vector<F> v = SortPinDescending<F>(n, repeat, change, at);
    std::vector<F> ref = v;
    SortPinReference<F, SortOrder<F>>::Sort(ref.data(), 0, n - 1);
    SortArray(v.data(), 0, n - 1);
    ASSERT_EQ(SortPinBits(v), SortPinBits(ref))
        << "n=" << n << " repeat " << repeat << " change " << int(change) << " at " << at;
}

} // namespace

TEST(SortEqualKeys, DescendingWithDuplicatesMatchesReference) {
    // A descending range whose equal keys are identical values can only sort one way, however
    // equal items are placed; a range with +0.0 beside -0.0, a NaN or one item out of place
    // has to come out as smoothsort leaves it.
    SortPinDescent const changes[] = {SortPinDescent::Plain, SortPinDescent::LeadingTie,
                                      SortPinDescent::LastOutOfPlace, SortPinDescent::ZerosTouching,
                                      SortPinDescent::OneNaN};
    for (SortPinDescent change : changes) {
        for (int n : {16, 17, 18, 100, 1000, 4181}) {
            for (int repeat : {1, 2, 3, 7}) {
                for (int at : {0, 1, n / 3, n / 2, n - 3}) {
                    SortPinCheckDescending<double>(n, repeat, change, at);
                    SortPinCheckDescending<float>(n, repeat, change, at);
                }
                if (change == SortPinDescent::ZerosTouching || change == SortPinDescent::OneNaN)
                    continue;
                std::vector<double> const keys = SortPinDescending<double>(n, repeat, change);
                std::vector<int> iv;
                for (double k : keys) iv.push_back(static_cast<int>(k));
                std::vector<int> iRef = iv;
                SortPinReference<int, SortOrder<int>>::Sort(iRef.data(), 0, n - 1);
                SortArray(iv.data(), 0, n - 1);
                ASSERT_EQ(iv, iRef) << "int, n=" << n << " repeat " << repeat;
                ASSERT_TRUE(std::is_sorted(iv.begin(), iv.end()));
            }
        }
    }
}

TEST(SortEqualKeys, DescendingObjectsWithEqualKeysMatchReference) {
    // Items with equal keys that differ otherwise, and pointers to equal keys, must not be
    // reversed as a run: each keeps the place smoothsort gives it.
    using Ref = SortPinReference<SortPinItem, SortOrder<SortPinItem>>;
    using RefP = SortPinReference<double*, SortOrderDeref<double>>;
    for (int n : {16, 40, 1000}) {
        for (int repeat : {1, 2, 5}) {
            std::vector<double> keys = SortPinDescending<double>(n, repeat, SortPinDescent::Plain);
            std::vector<SortPinItem> items;
            for (int i = 0; i < n; ++i)
                items.push_back({static_cast<int>(keys[static_cast<std::size_t>(i)]), i});
            std::vector<SortPinItem> ref = items;
            Ref::Sort(ref.data(), 0, n - 1);
            SortArray(items.data(), 0, n - 1);
            ASSERT_EQ(items, ref) << "n=" << n << " repeat " << repeat;

            std::vector<double*> ptrs;
            for (double& k : keys) ptrs.push_back(&k);
            std::vector<double*> pRef = ptrs;
            RefP::Sort(pRef.data(), 0, n - 1);
            SortCont(ptrs.data(), 0, n - 1);
            ASSERT_EQ(ptrs, pRef) << "pointers, n=" << n << " repeat " << repeat;
        }
    }
}

TEST(SortEqualKeys, LargeRandomDoublesMatchReferenceBitByBit) {
    // Deep trees, where the sift fetches ahead: few distinct keys, both zeros among them, and
    // in one round a sprinkling of NaNs.
    std::mt19937 rng(77);
    for (int n : {70000, 250000}) {
        for (bool withNaN : {false, true}) {
            std::vector<double> v = SortPinFloats<double>(rng, SortPinShape::Random, n, withNaN);
            std::uniform_int_distribution<int> spread(0, 500);
            for (double& x : v)
                if (x > 1.0) x += spread(rng);
            std::vector<double> ref = v;
            SortPinReference<double, SortOrder<double>>::Sort(ref.data(), 0, n - 1);
            SortArray(v.data(), 0, n - 1);
            ASSERT_EQ(SortPinBits(v), SortPinBits(ref)) << "n=" << n << " NaN " << withNaN;
        }
    }
}

namespace {

// Descending keys, each repeated `repeat` times, with `moves` random pairs exchanged; with
// zeros, the keys straddle zero and hold a +0.0 and a -0.0 far apart; with a NaN, one item is
// replaced by it.
template <class F>
std::vector<F> SortPinNearlyDescending(std::mt19937& rng, int n, int repeat, int moves, bool zeros,
                                       bool nan) {
    std::vector<F> v;
    for (int i = 0; i < n; ++i) v.push_back(F(3 * (n / 2 - i / repeat)));
    std::uniform_int_distribution<int> at(0, n - 1);
    for (int m = 0; m < moves; ++m) std::swap(v[std::size_t(at(rng))], v[std::size_t(at(rng))]);
    if (zeros) {
        for (F& x : v)
            if (x == F(0)) x = F(0.0);
        v[std::size_t(n / 5)] = F(-0.0);
    }
    if (nan) v[std::size_t(at(rng))] = std::numeric_limits<F>::quiet_NaN();
    return v;
}

template <class F>
void SortPinCheckNearlyDescending(std::mt19937& rng, int n, int repeat, int moves, bool zeros,
                                  bool nan) {
    std::vector<F> v = SortPinNearlyDescending<F>(rng, n, repeat, moves, zeros, nan);
    std::vector<F> ref = v;
    SortPinReference<F, SortOrder<F>>::Sort(ref.data(), 0, n - 1);
    SortArray(v.data(), 0, n - 1);
    ASSERT_EQ(SortPinBits(v), SortPinBits(ref)) << "n=" << n << " repeat " << repeat << " moves "
                                                << moves << " zeros " << zeros << " NaN " << nan;
}

} // namespace

TEST(SortEqualKeys, NearlyDescendingMatchesReference) {
    // A nearly descending range of values whose equal keys are identical may be reversed
    // before it is sorted; one that holds both zeros or a NaN may not, and ranges too far from
    // descending are sorted as they stand. Every one must come out as smoothsort leaves it.
    std::mt19937 rng(4242);
    for (int n : {16, 40, 1000, 5000}) {
        for (int repeat : {1, 2, 5}) {
            for (int moves : {1, 2, n / 100 + 1, n / 20, n / 4}) {
                for (bool zeros : {false, true}) {
                    for (bool nan : {false, true}) {
                        SortPinCheckNearlyDescending<double>(rng, n, repeat, moves, zeros, nan);
                        SortPinCheckNearlyDescending<float>(rng, n, repeat, moves, zeros, nan);
                    }
                }
                std::vector<double> const keys =
                    SortPinNearlyDescending<double>(rng, n, repeat, moves, false, false);
                std::vector<int> iv(keys.begin(), keys.end());
                std::vector<int> iRef = iv;
                SortPinReference<int, SortOrder<int>>::Sort(iRef.data(), 0, n - 1);
                SortArray(iv.data(), 0, n - 1);
                ASSERT_EQ(iv, iRef) << "int, n=" << n << " repeat " << repeat;
            }
        }
    }
}

#pragma once

// Small helpers of the polygon tests: a point store in the XY plane, index lists, cyclic
// comparison of loops and an independent check of bridged chains.

#include "IntArrayKit.h"
#include "PntListKit.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/elem/Points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace pol_test {

using V3 = Vec3<double>;

using ::Arr;
using ::Vec;

using ::AddPts;

// Whether b is a rotation of a (same cycle read forwards).
inline bool SameCycle(std::vector<int> const& a, std::vector<int> const& b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    for (size_t r = 0; r < a.size(); ++r) {
        bool ok = true;
        for (size_t k = 0; k < a.size() && ok; ++k) ok = a[(k + r) % a.size()] == b[k];
        if (ok) return true;
    }
    return false;
}

inline std::vector<int> Reversed(std::vector<int> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

// Loops as vectors.
inline std::vector<std::vector<int>> Loops(Container<DynamicArray<int>> const& c) {
    std::vector<std::vector<int>> r;
    for (int k = 0; k < c.Length(); ++k) r.push_back(Vec(*c[k]));
    return r;
}

// Independent check of a bridged chain: every edge of every loop appears exactly once, in the
// loop's direction or (for the holes, which may run either way) reversed consistently; every
// other edge is a bridge edge whose reverse edge is also in the chain.
inline void ExpectBridgedChain(std::vector<int> const& chain, std::vector<int> const& outline,
                               std::vector<std::vector<int>> const& holes) {
    std::map<std::pair<int, int>, int> edges;
    int const n = int(chain.size());
    for (int k = 0; k < n; ++k) ++edges[{chain[k], chain[(k + 1) % n]}];
    auto const take = [&](int a, int b) {
        auto it = edges.find({a, b});
        if (it == edges.end() || it->second == 0) return false;
        --it->second;
        return true;
    };
    for (size_t k = 0; k < outline.size(); ++k)
        EXPECT_TRUE(take(outline[k], outline[(k + 1) % outline.size()]))
            << "outline edge " << k << " missing";
    for (auto const& h : holes) {
        // Holes run one way or the other; all their edges in the same way.
        int const m = int(h.size());
        bool fwd = edges.count({h[0], h[1 % m]}) > 0;
        for (int k = 0; k < m; ++k) {
            int const a = h[k], b = h[(k + 1) % m];
            EXPECT_TRUE(fwd ? take(a, b) : take(b, a)) << "hole edge " << k << " missing";
        }
    }
    // What is left: bridge edges, each with its reverse.
    int bridges = 0;
    for (auto const& [e, c] : edges) {
        if (c == 0) continue;
        auto rev = edges.find({e.second, e.first});
        EXPECT_TRUE(rev != edges.end() && rev->second == c) << "one-way extra edge";
        bridges += c;
    }
    EXPECT_EQ(bridges, 2 * int(holes.size()));
    EXPECT_EQ(
        n, int(outline.size()) + 2 * int(holes.size()) + [&] {
            int s = 0;
            for (auto const& h : holes) s += int(h.size());
            return s;
        }());
}

} // namespace pol_test

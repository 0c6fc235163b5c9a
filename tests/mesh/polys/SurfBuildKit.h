#pragma once

// Helpers of the surface builder tests: closedness of a set of surfaces judged from the
// control-point positions of their usable edges.

#include "base/Container.h"
#include "base/Vec3.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Surf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace surfbuild_test {

using Key = std::vector<long long>;

// An edge as its control-point positions rounded to 1e-7, read in the direction whose first
// differing coordinate is smaller, so that both orientations give one key.
inline Key EdgeKey(BaseSegment<double> const& seg) {
    std::vector<long long> f;
    for (int k = 0; k < seg.Count(); ++k) {
        Vec3<double> const p = seg.PC(k).CalcCp();
        f.push_back(std::llround(p.x * 1e7));
        f.push_back(std::llround(p.y * 1e7));
        f.push_back(std::llround(p.z * 1e7));
    }
    std::vector<long long> r;
    for (int k = seg.Count() - 1; k >= 0; --k)
        for (int c = 0; c < 3; ++c) r.push_back(f[3 * k + c]);
    return r < f ? r : f;
}

// How many surfaces use each edge; surfaces given by pointer.
inline std::map<Key, int> EdgeUse(std::vector<Surf const*> const& surfs) {
    std::map<Key, int> use;
    for (Surf const* s : surfs) {
        for (int ih = 0; ih < s->IhCount(); ++ih)
            for (int e = 0; e < s->EdgCount(ih); ++e) {
                if (!s->IsEdgOuterNotSing(ih, e)) continue;
                BaseSegment<double> const* seg = (*s)[ih][e];
                if (seg != nullptr) ++use[EdgeKey(*seg)];
            }
    }
    return use;
}

// Every edge of the set is used by exactly two surfaces; the count of edges checked.
inline int ExpectClosed(std::vector<Surf const*> const& surfs) {
    auto const use = EdgeUse(surfs);
    for (auto const& [key, n] : use) EXPECT_EQ(n, 2) << "an edge used by " << n << " surfaces";
    return int(use.size());
}

inline std::vector<Surf const*> All(Container<Surf> const& c) {
    std::vector<Surf const*> v;
    for (int k = 0; k < c.Length(); ++k) v.push_back(c[k]);
    return v;
}

} // namespace surfbuild_test

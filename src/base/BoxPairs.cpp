#include "base/BoxPairs.h"

#include <algorithm>
#include <cmath>

void LaterOverlappingBoxes(std::vector<BBox<double>> const& boxes, std::vector<char> const& has,
                           double margin, bool pairMissing, std::vector<std::vector<int>>& later) {
    int const n = static_cast<int>(boxes.size());
    later.assign(n, {});
    std::vector<int> order;
    std::vector<int> unknown;
    for (int k = 0; k < n; ++k) {
        if (k >= static_cast<int>(has.size()) || !has[k]) continue;
        bool ok = true;
        // An inverted or NaN extent overlaps nothing.
        for (int a = 0; a < 3 && ok; ++a) ok = boxes[k].min[a] <= boxes[k].max[a];
        (ok ? order : unknown).push_back(k);
    }
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return boxes[a].min.x < boxes[b].min.x; });
    // The sweep stops a little late, so that rounding never hides a pair the exact test takes.
    double const slack = 2 * std::fabs(margin);
    for (size_t u = 0; u < order.size(); ++u) {
        BBox<double> const& a = boxes[order[u]];
        double const stop = a.max.x + slack + 1e-12 * std::fabs(a.max.x);
        for (size_t w = u + 1; w < order.size(); ++w) {
            BBox<double> const& b = boxes[order[w]];
            if (b.min.x > stop) break;
            if (!a.IsBoxOverlap(b, margin)) continue;
            later[std::min(order[u], order[w])].push_back(std::max(order[u], order[w]));
        }
    }
    if (pairMissing)
        for (int w : unknown)
            for (int k = 0; k < n; ++k)
                if (k != w && k < static_cast<int>(has.size()) && has[k])
                    later[std::min(k, w)].push_back(std::max(k, w));
    for (auto& l : later) {
        std::sort(l.begin(), l.end());
        l.erase(std::unique(l.begin(), l.end()), l.end());
    }
}

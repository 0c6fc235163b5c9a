#include "geom/loop/RingRegion.h"

#include <algorithm>
#include <iterator>

// Adds the open span (lo, hi) to spans, merging it with those it overlaps.
void AddSpan(RingSpans& spans, double lo, double hi) {
    auto it =
        std::upper_bound(spans.begin(), spans.end(), lo,
                         [](double x, std::pair<double, double> const& s) { return x < s.first; });
    if (it != spans.begin() && std::prev(it)->second > lo) --it;
    auto last = it;
    for (; last != spans.end() && last->first < hi; ++last) {
        lo = std::min(lo, last->first);
        hi = std::max(hi, last->second);
    }
    if (it == last) {
        spans.insert(it, {lo, hi});
        return;
    }
    *it = {lo, hi};
    spans.erase(it + 1, last);
}

// Whether u lies inside one of the spans.
bool InSpans(RingSpans const& spans, double u) {
    auto it =
        std::upper_bound(spans.begin(), spans.end(), u,
                         [](double x, std::pair<double, double> const& s) { return x < s.first; });
    return it != spans.begin() && u < std::prev(it)->second;
}

// Whether the closed span [lo, hi] lies inside one of the spans.
bool CoveredBySpans(RingSpans const& spans, double lo, double hi) {
    auto it =
        std::upper_bound(spans.begin(), spans.end(), lo,
                         [](double x, std::pair<double, double> const& s) { return x < s.first; });
    return it != spans.begin() && std::prev(it)->first < lo && hi < std::prev(it)->second;
}

void AddLiveBoxes(RingPnt const& p0, RingPnt const& p1, RingSpans const& dead, int item,
                  std::vector<SegBoxGrid::Box>& boxes, std::vector<int>& items) {
    auto live = [&](double from, double to) {
        RingPnt const pa{p0.x + from * (p1.x - p0.x), p0.y + from * (p1.y - p0.y)};
        RingPnt const pb{p0.x + to * (p1.x - p0.x), p0.y + to * (p1.y - p0.y)};
        boxes.push_back(RingLineBox(pa, pb));
        items.push_back(item);
    };
    double from = 0;
    for (auto const& [lo, hi] : dead) {
        if (from > 1) break;
        if (hi <= from) continue;
        if (lo >= from) live(from, std::min(lo, 1.0));
        from = hi;
    }
    if (from <= 1) live(from, 1.0);
}

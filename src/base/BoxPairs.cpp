#include "base/BoxPairs.h"

#include "base/BoxCandidates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// A sweep that tries at most this many boxes per box on the first axis needs no other.
constexpr std::size_t kCheapTries = 128;
// Beyond this many per box on the best axis the box tree is quicker: a question costs it about
// as much as this many tries of the sweep.
constexpr std::size_t kTreeTries = 256;

bool IsOrdered(BBox<double> const& b) {
    for (int a = 0; a < 3; ++a)
        if (!(b.min[a] <= b.max[a])) return false;
    return true;
}

// A box as the sweep reads it, in the sweep's order: contiguous, so that the inner loop runs
// over one array.
struct SweepBox {
    double min[3];
    double max[3];
    double low[3]; // min less the margin, as the exact test computes it
    int index;
};

// The boxes sorted by their lower end on axis a (ties by index): the keys are sorted first,
// then the records gathered once in that order.
void SortForSweep(std::vector<BBox<double>> const& boxes, std::vector<int> const& order, int a,
                  double margin, std::vector<SweepBox>& out) {
    std::vector<std::pair<double, int>> keys(order.size());
    for (std::size_t u = 0; u < order.size(); ++u)
        keys[u] = {boxes[std::size_t(order[u])].min[a], order[u]};
    std::sort(keys.begin(), keys.end());
    out.resize(order.size());
    for (std::size_t u = 0; u < keys.size(); ++u) {
        BBox<double> const& b = boxes[std::size_t(keys[u].second)];
        SweepBox& s = out[u];
        for (int c = 0; c < 3; ++c) {
            s.min[c] = b.min[c];
            s.max[c] = b.max[c];
            s.low[c] = b.min[c] - margin;
        }
        s.index = keys[u].second;
    }
}

// The sweep stops a little late, so that rounding never hides a pair the exact test takes.
double SweepStop(SweepBox const& s, int a, double margin) {
    return s.max[a] + 2 * std::fabs(margin) + 1e-12 * std::fabs(s.max[a]);
}

// How many boxes the sweep along a would try: for each box, those whose lower end on a lies
// between its own and its stop.
std::size_t SweepTries(std::vector<SweepBox> const& sorted, int a, double margin) {
    std::size_t tries = 0;
    auto const lower = [a](SweepBox const& s, double v) { return s.min[a] <= v; };
    for (std::size_t u = 0; u < sorted.size(); ++u) {
        double const stop = SweepStop(sorted[u], a, margin);
        // The first box past the stop: every box before it (from u on) starts at or below it.
        auto const end = std::partition_point(sorted.begin() + std::ptrdiff_t(u), sorted.end(),
                                              [&](SweepBox const& s) { return lower(s, stop); });
        tries += std::size_t(end - sorted.begin()) - u - 1;
    }
    return tries;
}

// The exact test of IsBoxOverlap on two sweep records, the axes across the sweep first (the
// sweep's own axis seldom separates the boxes it tries).
bool SweepOverlap(SweepBox const& p, SweepBox const& q, int a) {
    for (int k = 1; k <= 3; ++k) {
        int const c = (a + k) % 3;
        if (!(q.low[c] <= p.max[c] && p.low[c] <= q.max[c])) return false;
    }
    return true;
}

// The overlapping pairs (lower index first) by a sweep along a, appended to pairs; false, with
// pairs as they were, once the sweep has tried more than budget boxes.
bool SweepPairs(std::vector<SweepBox> const& sorted, int a, double margin, std::size_t budget,
                std::vector<std::pair<int, int>>& pairs) {
    std::size_t const before = pairs.size();
    std::size_t tries = 0;
    for (std::size_t u = 0; u < sorted.size(); ++u) {
        SweepBox const& p = sorted[u];
        double const stop = SweepStop(p, a, margin);
        std::size_t w = u + 1;
        for (; w < sorted.size(); ++w) {
            SweepBox const& q = sorted[w];
            if (q.min[a] > stop) break;
            if (!SweepOverlap(p, q, a)) continue;
            pairs.push_back({std::min(p.index, q.index), std::max(p.index, q.index)});
        }
        tries += w - u - 1;
        if (tries > budget) {
            pairs.resize(before);
            return false;
        }
    }
    return true;
}

// The overlapping pairs (lower index first) through the box tree of BoxCandidates, which offers
// the boxes with an infinite end to every query; the exact test keeps the later ones.
void TreePairs(std::vector<BBox<double>> const& boxes, std::vector<int> const& ordered,
               double margin, std::vector<std::pair<int, int>>& pairs) {
    std::vector<char> has(boxes.size(), 0);
    for (int k : ordered) has[std::size_t(k)] = 1;
    BoxCandidates const near(boxes, has);
    std::vector<int> hits;
    for (int i : ordered) {
        BBox<double> const& q = boxes[std::size_t(i)];
        near.Near(hits, q, margin);
        for (int k : hits)
            if (k > i && q.IsBoxOverlap(boxes[std::size_t(k)], margin)) pairs.push_back({i, k});
    }
}

} // namespace

void LaterOverlappingBoxes(std::vector<BBox<double>> const& boxes, std::vector<char> const& has,
                           double margin, bool pairMissing, LaterBoxLists& later) {
    int const n = static_cast<int>(boxes.size());
    std::vector<int> ordered; // take part, every extent ordered (infinite ends allowed)
    std::vector<int> unknown; // take part, some extent inverted or NaN
    for (int k = 0; k < n && k < static_cast<int>(has.size()); ++k) {
        if (!has[std::size_t(k)]) continue;
        (IsOrdered(boxes[std::size_t(k)]) ? ordered : unknown).push_back(k);
    }
    std::vector<std::pair<int, int>> pairs;

    // A sweep along the axis on which it tries fewest boxes, while that is few per box; the box
    // tree where every axis would try many (long boxes side by side, or two clusters each bad
    // on another axis).
    std::size_t const m = ordered.size();
    std::vector<SweepBox> sorted;
    SortForSweep(boxes, ordered, 0, margin, sorted);
    if (!SweepPairs(sorted, 0, margin, kCheapTries * m, pairs)) {
        int axis = 0;
        std::size_t tries = SweepTries(sorted, 0, margin);
        std::vector<SweepBox> other;
        for (int a = 1; a < 3; ++a) {
            SortForSweep(boxes, ordered, a, margin, other);
            std::size_t const t = SweepTries(other, a, margin);
            if (t < tries) {
                tries = t;
                axis = a;
                sorted.swap(other);
            }
        }
        if (tries <= kTreeTries * m)
            SweepPairs(sorted, axis, margin, std::numeric_limits<std::size_t>::max(), pairs);
        else
            TreePairs(boxes, ordered, margin, pairs);
    }
    if (pairMissing)
        for (int w : unknown)
            for (int k = 0; k < n && k < static_cast<int>(has.size()); ++k)
                if (k != w && has[std::size_t(k)])
                    pairs.push_back({std::min(k, w), std::max(k, w)});

    // Into the lists by the lower index, each list ascending and without repeats (two boxes of
    // unknown extent list each other twice).
    later.m_start.assign(std::size_t(n) + 1, 0);
    for (auto const& pr : pairs) ++later.m_start[std::size_t(pr.first) + 1];
    for (int i = 0; i < n; ++i) later.m_start[std::size_t(i) + 1] += later.m_start[std::size_t(i)];
    later.m_later.resize(pairs.size());
    {
        std::vector<int> fill(later.m_start.begin(), later.m_start.end() - 1);
        for (auto const& pr : pairs)
            later.m_later[std::size_t(fill[std::size_t(pr.first)]++)] = pr.second;
    }
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        auto const from = later.m_later.begin() + later.m_start[std::size_t(i)];
        auto const to = later.m_later.begin() + later.m_start[std::size_t(i) + 1];
        std::sort(from, to);
        auto const last = std::unique(from, to);
        later.m_start[std::size_t(i)] = kept;
        kept = int(std::copy(from, last, later.m_later.begin() + kept) - later.m_later.begin());
    }
    later.m_start[std::size_t(n)] = kept;
    later.m_later.resize(std::size_t(kept));
}

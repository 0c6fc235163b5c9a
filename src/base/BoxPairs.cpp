#include "base/BoxPairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Boxes per leaf: a leaf's boxes are tried one by one, cheaper than more levels below a few.
constexpr int kLeafBoxes = 6;

// A sweep that tries at most this many boxes per box on the first axis needs no other.
constexpr std::size_t kCheapTries = 128;
// Beyond this many per box on the best axis the box tree is quicker: a question costs it about
// as much as this many tries of the sweep.
constexpr std::size_t kTreeTries = 256;

// A node of the box tree: the union of its boxes, its range of the tree's order, its children
// (-1 for a leaf) and the greatest box index below it (a box asks only for later boxes).
struct Node {
    double min[3];
    double max[3];
    int lo;
    int hi;
    int left = -1;
    int right = -1;
    int lastIndex = -1;
};

bool IsOrdered(BBox<double> const& b) {
    for (int a = 0; a < 3; ++a)
        if (!(b.min[a] <= b.max[a])) return false;
    return true;
}

bool IsFinite(BBox<double> const& b) {
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(b.min[a]) || !std::isfinite(b.max[a])) return false;
    return true;
}

class BoxTree {
public:
    BoxTree(std::vector<BBox<double>> const& boxes, std::vector<int> order)
        : m_boxes(boxes), m_order(std::move(order)) {
        if (m_order.empty()) return;
        m_nodes.reserve(2 * m_order.size() / kLeafBoxes + 2);
        Build(0, int(m_order.size()));
    }

    // The boxes after i in the tree that overlap box i widened by margin, appended to out in no
    // particular order.
    void LaterOverlapping(int i, double margin, std::vector<int>& out) {
        if (m_nodes.empty()) return;
        BBox<double> const& q = m_boxes[std::size_t(i)];
        m_stack.clear();
        m_stack.push_back(0);
        while (!m_stack.empty()) {
            Node const& nd = m_nodes[std::size_t(m_stack.back())];
            m_stack.pop_back();
            if (nd.lastIndex <= i || !Overlaps(nd, q, margin)) continue;
            if (nd.left < 0) {
                for (int u = nd.lo; u < nd.hi; ++u) {
                    int const k = m_order[std::size_t(u)];
                    if (k > i && q.IsBoxOverlap(m_boxes[std::size_t(k)], margin)) out.push_back(k);
                }
                continue;
            }
            m_stack.push_back(nd.right);
            m_stack.push_back(nd.left);
        }
    }

private:
    // The exact test's two conditions per axis against the union: a box below that passes them
    // makes the union pass too (a smaller lower end minus margin is never larger, rounded), so
    // no pair is lost.
    static bool Overlaps(Node const& nd, BBox<double> const& q, double margin) {
        for (int a = 0; a < 3; ++a)
            if (!(nd.min[a] - margin <= q.max[a] && q.min[a] - margin <= nd.max[a])) return false;
        return true;
    }

    // Halving midpoints (no sum that could overflow) order the boxes for the split.
    double Centre(int k, int a) const {
        BBox<double> const& b = m_boxes[std::size_t(k)];
        return 0.5 * b.min[a] + 0.5 * b.max[a];
    }

    int Build(int lo, int hi) {
        int const at = int(m_nodes.size());
        m_nodes.push_back(Node{});
        Node nd;
        nd.lo = lo;
        nd.hi = hi;
        double clo[3];
        double chi[3];
        for (int a = 0; a < 3; ++a) {
            nd.min[a] = clo[a] = std::numeric_limits<double>::infinity();
            nd.max[a] = chi[a] = -std::numeric_limits<double>::infinity();
        }
        for (int u = lo; u < hi; ++u) {
            int const k = m_order[std::size_t(u)];
            BBox<double> const& b = m_boxes[std::size_t(k)];
            nd.lastIndex = std::max(nd.lastIndex, k);
            for (int a = 0; a < 3; ++a) {
                nd.min[a] = std::min(nd.min[a], b.min[a]);
                nd.max[a] = std::max(nd.max[a], b.max[a]);
                double const c = Centre(k, a);
                clo[a] = std::min(clo[a], c);
                chi[a] = std::max(chi[a], c);
            }
        }
        if (hi - lo > kLeafBoxes) {
            // Split across the widest spread of the centres, so that boxes in a plane do not
            // leave an axis that separates nothing.
            int axis = 0;
            for (int a = 1; a < 3; ++a)
                if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
            int const mid = lo + (hi - lo) / 2;
            std::nth_element(
                m_order.begin() + lo, m_order.begin() + mid, m_order.begin() + hi,
                [this, axis](int a, int b) { return Centre(a, axis) < Centre(b, axis); });
            nd.left = Build(lo, mid);
            nd.right = Build(mid, hi);
        }
        m_nodes[std::size_t(at)] = nd;
        return at;
    }

    std::vector<BBox<double>> const& m_boxes;
    std::vector<int> m_order; // the boxes of the tree, each node's a range of it
    std::vector<Node> m_nodes;
    std::vector<int> m_stack;
};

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

// The overlapping pairs (lower index first) through the box tree; boxes with an infinite end
// (no centre to sort by) are tried against every other.
void TreePairs(std::vector<BBox<double>> const& boxes, std::vector<int> const& ordered,
               double margin, std::vector<std::pair<int, int>>& pairs) {
    std::vector<int> inTree;
    std::vector<int> wide;
    for (int k : ordered) (IsFinite(boxes[std::size_t(k)]) ? inTree : wide).push_back(k);
    BoxTree tree(boxes, inTree);
    std::vector<int> hits;
    for (int i : inTree) {
        hits.clear();
        tree.LaterOverlapping(i, margin, hits);
        for (int k : hits) pairs.push_back({i, k});
    }
    for (int w : wide)
        for (int k : ordered) {
            // A pair of two such boxes is taken once, from the lower.
            bool const once = IsFinite(boxes[std::size_t(k)]) || k > w;
            if (k != w && once && boxes[std::size_t(w)].IsBoxOverlap(boxes[std::size_t(k)], margin))
                pairs.push_back({std::min(w, k), std::max(w, k)});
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

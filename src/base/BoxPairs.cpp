#include "base/BoxPairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// Boxes per leaf: a leaf's boxes are tried one by one, cheaper than more levels below a few.
constexpr int kLeafBoxes = 6;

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

} // namespace

void LaterOverlappingBoxes(std::vector<BBox<double>> const& boxes, std::vector<char> const& has,
                           double margin, bool pairMissing, LaterBoxLists& later) {
    int const n = static_cast<int>(boxes.size());
    std::vector<int> inTree;  // ordered and finite
    std::vector<int> wide;    // ordered, some end infinite: no centre to sort by
    std::vector<int> unknown; // inverted or NaN
    for (int k = 0; k < n; ++k) {
        if (k >= static_cast<int>(has.size()) || !has[k]) continue;
        BBox<double> const& b = boxes[std::size_t(k)];
        if (!IsOrdered(b))
            unknown.push_back(k);
        else if (!IsFinite(b))
            wide.push_back(k);
        else
            inTree.push_back(k);
    }
    BoxTree tree(boxes, inTree);

    later.m_start.assign(std::size_t(n) + 1, 0);
    later.m_later.clear();
    std::vector<int> hits;
    for (int i = 0; i < n; ++i) {
        later.m_start[std::size_t(i)] = int(later.m_later.size());
        if (i >= static_cast<int>(has.size()) || !has[i] || !IsOrdered(boxes[std::size_t(i)]))
            continue;
        hits.clear();
        tree.LaterOverlapping(i, margin, hits);
        std::sort(hits.begin(), hits.end());
        later.m_later.insert(later.m_later.end(), hits.begin(), hits.end());
    }
    later.m_start[std::size_t(n)] = int(later.m_later.size());

    // The few boxes outside the tree: every pair they make is tried, then all lists are merged.
    std::vector<std::pair<int, int>> extra;
    for (int w : wide) {
        for (int k : inTree)
            if (boxes[std::size_t(w)].IsBoxOverlap(boxes[std::size_t(k)], margin))
                extra.push_back({std::min(w, k), std::max(w, k)});
        for (int k : wide)
            if (k > w && boxes[std::size_t(w)].IsBoxOverlap(boxes[std::size_t(k)], margin))
                extra.push_back({w, k});
    }
    if (pairMissing)
        for (int w : unknown)
            for (int k = 0; k < n; ++k)
                if (k != w && k < static_cast<int>(has.size()) && has[k])
                    extra.push_back({std::min(k, w), std::max(k, w)});
    if (extra.empty()) return;
    for (int i = 0; i < n; ++i)
        for (int u = later.m_start[std::size_t(i)]; u < later.m_start[std::size_t(i) + 1]; ++u)
            extra.push_back({i, later.m_later[std::size_t(u)]});
    std::sort(extra.begin(), extra.end());
    extra.erase(std::unique(extra.begin(), extra.end()), extra.end());
    later.m_later.clear();
    std::size_t e = 0;
    for (int i = 0; i < n; ++i) {
        later.m_start[std::size_t(i)] = int(later.m_later.size());
        for (; e < extra.size() && extra[e].first == i; ++e)
            later.m_later.push_back(extra[e].second);
    }
    later.m_start[std::size_t(n)] = int(later.m_later.size());
}

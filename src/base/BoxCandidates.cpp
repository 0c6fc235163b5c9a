/*
 * Splits the boxes once, at construction, between a tree and a plain list of loose indexes, and
 * answers every query from both. Near2D and Near each hand Collect a tree search, and NearInView
 * picks one of the two. Tree hits and loose entries are both the caller's own indexes, so they
 * merge without translation.
 */
#include "base/BoxCandidates.h"

#include "base/BBtree.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"

#include <algorithm>
#include <cmath>

namespace {

// One box as the box tree reads it.
struct CandidateBox {
    BBox<double> m_box;
};

// Every node of the tree holds the boxes below it only for these.
bool OrderedBox(BBox<double> const& b) {
    // A NaN corner makes min > max false, so the order test alone would let it pass. A flat box
    // (min equal to max) is accepted.
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(b.min[a]) || !std::isfinite(b.max[a]) || b.min[a] > b.max[a])
            return false;
    return true;
}

} // namespace

struct BoxCandidates::Impl {
    Container<CandidateBox> boxes;
    BBtree<CandidateBox> tree;
    std::vector<int> loose;
    // Scratch that const queries overwrite, so one object must not serve two threads at once.
    mutable DynamicArray<int> hits;

    template <class Query>
    void Collect(std::vector<int>& out, Query const& query) const {
        hits.Reset();
        query(tree, hits);
        // Replaces what out held; tree hits 7, 2 with loose 4 end as 2, 4, 7.
        out.assign(hits.m_buffer, hits.m_buffer + hits.Length());
        out.insert(out.end(), loose.begin(), loose.end());
        std::sort(out.begin(), out.end());
    }
};

BoxCandidates::BoxCandidates(std::vector<BBox<double>> const& boxes, std::vector<char> const& has)
    : m_impl(std::make_unique<Impl>()) {
    int const n = int(std::min(boxes.size(), has.size()));
    // Slot k stands for input box k, so skipped boxes leave gaps rather than shift later ones.
    m_impl->boxes.ReAllocNull(n);
    for (int k = 0; k < n; ++k) {
        if (has[std::size_t(k)] == 0) continue;
        BBox<double> const& b = boxes[std::size_t(k)];
        if (OrderedBox(b))
            m_impl->boxes[k] = new CandidateBox{b};
        else
            m_impl->loose.push_back(k);
    }
    m_impl->tree.InitializeBBtree(m_impl->boxes);
}

// Defaulted here because unique_ptr needs Impl complete to delete it.
BoxCandidates::~BoxCandidates() = default;

void BoxCandidates::Near2D(std::vector<int>& out, BBox<double> const& q, int i, int j,
                           double tol) const {
    m_impl->Collect(out, [&](BBtree<CandidateBox> const& t, DynamicArray<int>& hits) {
        t.CalculateOverlapedBBox2D(hits, q, i, j, tol);
    });
}

void BoxCandidates::Near(std::vector<int>& out, BBox<double> const& q, double tol) const {
    m_impl->Collect(out, [&](BBtree<CandidateBox> const& t, DynamicArray<int>& hits) {
        t.CalculateOverlapedBBox(hits, q, tol);
    });
}

void BoxCandidates::NearInView(std::vector<int>& out, BBox<double> const& q, int axis,
                               double tol) const {
    // The axis indexes the two tables only after this test accepts it.
    if (IsOrthoPAxis(axis))
        Near2D(out, q, s_xpaxis[axis], s_ypaxis[axis], tol);
    else
        Near(out, q, tol);
}

#pragma once

// The pairs of boxes that may overlap, without trying every pair. For each box i, the later
// boxes k (k > i) that overlap it widened by margin (IsBoxOverlap), ascending, so that a caller
// that used to visit every pair i < k in order visits the same overlapping pairs in the same
// order.
//
// The boxes are swept along the axis of their lower ends on which the sweep tries fewest boxes
// (x first, the others only when x tries many); where every axis would try many (long boxes
// side by side across the sweep, or clusters each bad on another axis) a box tree, asked once
// per box, finds them in about n log n plus the pairs. The lists are held in two flat arrays,
// so that a call allocates a few blocks, not one per box.

#include "base/BBox.h"

#include <cstddef>
#include <vector>

// For every box, the later boxes that may overlap it, ascending.
class LaterBoxLists {
public:
    // The boxes after i; an empty range for an index outside the lists.
    struct Range {
        int const* from;
        int const* to;
        int const* begin() const { return from; }
        int const* end() const { return to; }
        std::size_t size() const { return std::size_t(to - from); }
        bool empty() const { return from == to; }
    };

    int Count() const { return m_start.empty() ? 0 : int(m_start.size()) - 1; }
    Range operator[](int i) const {
        if (i < 0 || i >= Count()) return {nullptr, nullptr};
        int const* base = m_later.data();
        return {base + m_start[std::size_t(i)], base + m_start[std::size_t(i) + 1]};
    }
    // All pairs found.
    std::size_t PairCount() const { return m_later.size(); }

private:
    friend void LaterOverlappingBoxes(std::vector<BBox<double>> const& boxes,
                                      std::vector<char> const& has, double margin, bool pairMissing,
                                      LaterBoxLists& later);
    std::vector<int> m_start; // per box: its first entry in m_later; then the total
    std::vector<int> m_later;
};

// later[i]: the boxes after i overlapping it. Boxes whose flag in has is 0 take no part. A box
// whose extent is inverted (or NaN) overlaps nothing by the exact test; with pairMissing it
// stands for an extent not known and is paired with every other box that takes part.
void LaterOverlappingBoxes(std::vector<BBox<double>> const& boxes, std::vector<char> const& has,
                           double margin, bool pairMissing, LaterBoxLists& later);

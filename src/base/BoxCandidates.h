#pragma once

// The boxes of a set that may lie within a distance of a query box, without trying every box:
// a box tree over the boxes whose corners are finite and ordered, the others (a box never
// set, NaN or infinite corners, which a caller's comparison may still let through) listed
// apart and always offered. The candidates are a superset of the boxes that no coordinate
// compared keeps more than tol apart from the query (a.min - tol > b.max or b.min - tol >
// a.max), ascending by index: a caller that tried every box in order and keeps its own exact
// test visits the same boxes in the same order.

#include "base/BBox.h"

#include <cstddef>
#include <memory>
#include <vector>

class BoxCandidates {
public:
    // Over boxes[k] for every k whose has[k] is not 0 (k beyond has takes no part).
    BoxCandidates(std::vector<BBox<double>> const& boxes, std::vector<char> const& has);
    ~BoxCandidates();
    BoxCandidates(BoxCandidates const&) = delete;
    BoxCandidates& operator=(BoxCandidates const&) = delete;

    // Over the boxes (m_box) of the first n items of a container of pointers; a null item
    // takes no part.
    template <class C>
    static BoxCandidates OfItems(C const& items, int n) {
        std::vector<BBox<double>> boxes(static_cast<std::size_t>(n > 0 ? n : 0));
        std::vector<char> has(boxes.size(), 0);
        for (int k = 0; k < n; ++k)
            if (auto const* item = items[k]) {
                boxes[std::size_t(k)] = item->m_box;
                has[std::size_t(k)] = 1;
            }
        return BoxCandidates(boxes, has);
    }

    // The candidates near q in coordinates i and j (0 x, 1 y, 2 z), into out (emptied first).
    void Near2D(std::vector<int>& out, BBox<double> const& q, int i, int j, double tol) const;
    // The same in all three coordinates.
    void Near(std::vector<int>& out, BBox<double> const& q, double tol) const;
    // In a view: the two coordinates that view axis 0 to 5 shows, all three for the
    // perspective axes.
    void NearInView(std::vector<int>& out, BBox<double> const& q, int axis, double tol) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

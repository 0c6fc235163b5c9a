#pragma once

// SegBoxGrid: a uniform grid over the XY boxes of a set of segments, so that the offsets find
// the pairs of segments that may cross, and the segments near a point, without looking at every
// pair. Who uses it: the offset engine (crossings of a loop's offsets, distance of a piece to
// its source loop) and the legacy joiner (crossings of its chunks).
//
// The cell size follows the boxes: about as many cells as boxes over their common extent, and
// never smaller than a quarter of the median box, so that a box lands in a handful of cells
// and a cell holds a handful of boxes for the inputs the offsets meet (polygons and curves
// whose pieces are of comparable size). Each box is padded by pad on every side before it is
// entered.
//
// Allocation: three arrays per Build, sized by the boxes and the cells they cover; the number
// of cells is bounded by 4 n + 16. Queries allocate nothing. Threading: a grid belongs to one
// thread while it is built, and may be read by several afterwards.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class SegBoxGrid {
public:
    struct Box {
        double x0 = 0;
        double y0 = 0;
        double x1 = 0;
        double y1 = 0;
    };

    // Enters the boxes (item i = boxes[i]); an inverted or non-finite box is left out.
    void Build(std::vector<Box> const& boxes, double pad);

    // Whether the boxes a and b, each padded by pad, overlap as ForEachPair finds them: false
    // where either is inverted once padded.
    static bool PaddedOverlap(Box const& a, Box const& b, double pad) {
        Box const A{a.x0 - pad, a.y0 - pad, a.x1 + pad, a.y1 + pad};
        Box const B{b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
        if (!(A.x0 <= A.x1 && A.y0 <= A.y1 && B.x0 <= B.x1 && B.y0 <= B.y1)) return false;
        return std::max(A.x0, B.x0) <= std::min(A.x1, B.x1) &&
               std::max(A.y0, B.y0) <= std::min(A.y1, B.y1);
    }

    // Calls f(i, j), i < j, once for every pair of entered items whose padded boxes overlap.
    template <class F>
    void ForEachPair(F&& f) const {
        ForEachPairUntil([&f](int i, int j) {
            f(i, j);
            return false;
        });
    }

    // As ForEachPair until f returns true; whether it did.
    template <class F>
    bool ForEachPairUntil(F&& f) const {
        for (int c = 0; c < m_nx * m_ny; ++c) {
            int const b = m_cellStart[c];
            int const e = m_cellStart[c + 1];
            for (int u = b; u < e; ++u) {
                for (int v = u + 1; v < e; ++v) {
                    int i = m_items[u];
                    int j = m_items[v];
                    Box const& A = m_boxes[i];
                    Box const& B = m_boxes[j];
                    double const ox = std::max(A.x0, B.x0);
                    double const oy = std::max(A.y0, B.y0);
                    if (ox > std::min(A.x1, B.x1) || oy > std::min(A.y1, B.y1)) continue;
                    // The pair is handled in the cell of the overlap's lower corner only.
                    if (CellOf(ox, oy) != c) continue;
                    if (i > j) std::swap(i, j);
                    if (f(i, j)) return true;
                }
            }
        }
        return false;
    }

    // The number of pairs ForEachPair looks at (those sharing a cell): at least the pairs it
    // calls f for, and what its cost grows with.
    double CellPairs() const {
        double pairs = 0;
        for (int c = 0; c < m_nx * m_ny; ++c) {
            double const k = m_cellStart[c + 1] - m_cellStart[c];
            pairs += k * (k - 1) / 2;
        }
        return pairs;
    }

    // Calls f(i) once for every entered item whose padded box holds (x, y).
    template <class F>
    void ForEachAt(double x, double y, F&& f) const {
        if (m_nx <= 0 ||
            !(x >= m_x0 - m_h && x <= m_x1 + m_h && y >= m_y0 - m_h && y <= m_y1 + m_h))
            return;
        int const c = CellOf(x, y);
        for (int u = m_cellStart[c]; u < m_cellStart[c + 1]; ++u) {
            Box const& B = m_boxes[m_items[u]];
            if (x >= B.x0 && x <= B.x1 && y >= B.y0 && y <= B.y1) f(m_items[u]);
        }
    }

    // Calls f(i) once for every entered item whose padded box overlaps the box q.
    template <class F>
    void ForEachIn(Box const& q, F&& f) const {
        ForEachInUntil(q, [&f](int i) {
            f(i);
            return false;
        });
    }

    // The same, stopping once f returns true; whether it did.
    template <class F>
    bool ForEachInUntil(Box const& q, F&& f) const {
        if (m_nx <= 0 || !(q.x0 <= q.x1 && q.y0 <= q.y1)) return false;
        if (q.x1 < m_x0 || q.x0 > m_x1 || q.y1 < m_y0 || q.y0 > m_y1) return false;
        int const c0 = CellOf(q.x0, q.y0);
        int const c1 = CellOf(q.x1, q.y1);
        for (int cy = c0 / m_nx; cy <= c1 / m_nx; ++cy) {
            for (int cx = c0 % m_nx; cx <= c1 % m_nx; ++cx) {
                int const c = cy * m_nx + cx;
                for (int u = m_cellStart[c]; u < m_cellStart[c + 1]; ++u) {
                    Box const& B = m_boxes[m_items[u]];
                    double const ox = std::max(q.x0, B.x0);
                    double const oy = std::max(q.y0, B.y0);
                    if (ox > std::min(q.x1, B.x1) || oy > std::min(q.y1, B.y1)) continue;
                    if (CellOf(ox, oy) != c) continue;
                    if (f(m_items[u])) return true;
                }
            }
        }
        return false;
    }

    // The cell column (or row) of a coordinate offset v from the grid's start in cells, of n:
    // clamped before it becomes an integer, so that an offset beyond the int range, infinite
    // or not a number (a box of overflowed coordinates) names an end cell.
    static int CellIndex(double v, int n) {
        if (!(v > 0)) return 0;
        return v < static_cast<double>(n - 1) ? static_cast<int>(v) : n - 1;
    }

private:
    int CellOf(double x, double y) const {
        return CellIndex((y - m_y0) / m_h, m_ny) * m_nx + CellIndex((x - m_x0) / m_h, m_nx);
    }

    std::vector<Box> m_boxes; // padded
    std::vector<int> m_cellStart;
    std::vector<int> m_items;
    double m_x0 = 0;
    double m_y0 = 0;
    double m_x1 = 0;
    double m_y1 = 0;
    double m_h = 1;
    int m_nx = 0;
    int m_ny = 0;
};

// SegBoxHash: the same look-up of the boxes holding a point as SegBoxGrid::ForEachAt (the same
// padding, the same boxes left out, items in ascending order), over cells as small as the
// median box and stored by key, so that boxes strung along a curve (the corners of a dense
// outline) share a cell with a handful of others instead of with about the square root of their
// number, as in the grid whose cells cover the boxes' common extent.
//
// Allocation: two arrays per Build, of at most 16 n + 64 entries. Queries allocate nothing.
class SegBoxHash {
public:
    using Box = SegBoxGrid::Box;

    void Build(std::vector<Box> const& boxes, double pad);

    // Calls f(i) once for every entered item whose padded box holds (x, y), in ascending i.
    template <class F>
    void ForEachAt(double x, double y, F&& f) const {
        if (m_entries.empty() || !(x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1)) return;
        std::uint64_t const key = Key(Cell(x - m_x0), Cell(y - m_y0));
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), Entry{key, -1});
        for (; it != m_entries.end() && it->key == key; ++it) {
            Box const& B = m_boxes[static_cast<size_t>(it->item)];
            if (x >= B.x0 && x <= B.x1 && y >= B.y0 && y <= B.y1) f(it->item);
        }
    }

private:
    struct Entry {
        std::uint64_t key;
        int item;
        bool operator<(Entry const& o) const { return key != o.key ? key < o.key : item < o.item; }
    };
    // Clamped before it becomes an integer, as SegBoxGrid::CellIndex.
    std::int64_t Cell(double offset) const {
        double const v = offset / m_h;
        if (!(v > 0)) return 0;
        return v < static_cast<double>(c_maxCell) ? static_cast<std::int64_t>(v) : c_maxCell;
    }
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cy) << 32) | static_cast<std::uint64_t>(cx);
    }
    static constexpr std::int64_t c_maxCell = (std::int64_t(1) << 31) - 1;

    std::vector<Box> m_boxes; // padded
    std::vector<Entry> m_entries;
    double m_x0 = 0;
    double m_y0 = 0;
    double m_x1 = 0;
    double m_y1 = 0;
    double m_h = 1;
};

/*
 * Enters padded boxes into square cells so that boxes near each other can be found through the
 * cells they share. Both Build methods copy the caller's boxes, let PadSegBoxes pad them and blank
 * the unusable ones, and start from a cell size that they double until the entries number at most
 * 16 n + 64. SegBoxGrid then lays out an array over every cell of the extent, while SegBoxHash
 * stores keyed entries for occupied cells only and sorts them. Box numbers stay those of the
 * caller's vector throughout, and a new Build replaces the boxes and entries of the last.
 */
#include "geom/loop/SegBoxGrid.h"

#include <limits>

namespace {

// Pads the boxes, empties the ones left out (inverted or not finite: an empty box overlaps
// nothing and holds no point), and gives the extent of the others and their sizes.
void PadSegBoxes(std::vector<SegBoxGrid::Box>& boxes, double pad, SegBoxGrid::Box& extent,
                 std::vector<double>& sizes) {
    // Starts inverted so that the first box kept sets all four sides. If none is kept it stays
    // inverted, and the callers tell this by sizes being empty.
    extent =
        SegBoxGrid::Box{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                        -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    sizes.clear();
    sizes.reserve(boxes.size());
    for (SegBoxGrid::Box& b : boxes) {
        b.x0 -= pad;
        b.y0 -= pad;
        b.x1 += pad;
        b.y1 += pad;
        // Written as a negation so that NaN, which fails every comparison, is caught too. A
        // negative pad can also invert a small box.
        if (!(b.x0 <= b.x1 && b.y0 <= b.y1) || !std::isfinite(b.x0) || !std::isfinite(b.x1) ||
            !std::isfinite(b.y0) || !std::isfinite(b.y1)) {
            // The slot is kept, not erased, so that later boxes keep their numbers. The inverted x
            // range is what the loops in both Build methods skip by.
            b = SegBoxGrid::Box{1, 1, 0, 0};
            continue;
        }
        extent.x0 = std::min(extent.x0, b.x0);
        extent.y0 = std::min(extent.y0, b.y0);
        extent.x1 = std::max(extent.x1, b.x1);
        extent.y1 = std::max(extent.y1, b.y1);
        sizes.push_back(std::max(b.x1 - b.x0, b.y1 - b.y0));
    }
}

} // namespace

void SegBoxGrid::Build(std::vector<Box> const& boxes, double pad) {
    int const n = static_cast<int>(boxes.size());
    m_boxes.assign(boxes.begin(), boxes.end());
    Box extent;
    std::vector<double> sizes;
    PadSegBoxes(m_boxes, pad, extent, sizes);
    double const x0 = extent.x0, y0 = extent.y0, x1 = extent.x1, y1 = extent.y1;
    // Reset before the early return, so that a grid built from no usable box has no cells and no
    // items, even when it held some before.
    m_nx = 0;
    m_ny = 0;
    m_cellStart.assign(1, 0);
    m_items.clear();
    if (sizes.empty()) return;
    m_x0 = x0;
    m_y0 = y0;
    m_x1 = x1;
    m_y1 = y1;
    // Boxes all on one vertical or horizontal line give an extent of zero width or height; the
    // floor keeps h above zero and the divisions by it finite.
    double const w = std::max(x1 - x0, 1e-300);
    double const hgt = std::max(y1 - y0, 1e-300);
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    double const median = sizes[sizes.size() / 2];
    // Aims at about one cell per box, but not finer than a quarter of the median size. For 100
    // boxes of size 2 over 50 by 50 this is max(5, 0.5) = 5, which gives 10 by 10 cells.
    double h = std::max(std::sqrt(w * hgt / static_cast<double>(n)), 0.25 * median);
    // Thin extents (a band along one axis) get cells of their thickness at the least, and no
    // more cells than boxes along the long axis.
    h = std::max(h, std::max(w, hgt) / static_cast<double>(4 * n + 16));
    // Doubling must end: once h exceeds the extent there is one cell and one entry per box, within
    // both limits. The counts are doubles and are checked before the casts, as a fine h could give
    // more cells than an int holds.
    for (;;) {
        double const nxD = std::ceil(w / h);
        double const nyD = std::ceil(hgt / h);
        if (nxD * nyD <= 4.0 * n + 16) {
            m_nx = std::max(1, static_cast<int>(nxD));
            m_ny = std::max(1, static_cast<int>(nyD));
            // Too many entries (many boxes spanning many cells): coarser cells.
            double entries = 0;
            for (Box const& b : m_boxes) {
                if (!(b.x0 <= b.x1)) continue;
                entries += (std::floor((b.x1 - x0) / h) - std::floor((b.x0 - x0) / h) + 1) *
                           (std::floor((b.y1 - y0) / h) - std::floor((b.y0 - y0) / h) + 1);
            }
            if (entries <= 16.0 * n + 64) break;
        }
        h *= 2;
    }
    m_h = h;
    // One element more than the cells. Counts go in one place further on, so the running sum turns
    // them into starts: cells with 2, 0 and 1 entries give 0, 2, 0, 1 and then 0, 2, 2, 3.
    std::vector<int> count(static_cast<size_t>(m_nx) * m_ny + 1, 0);
    auto range = [&](Box const& b, int& cx0, int& cy0, int& cx1, int& cy1) {
        cx0 = CellIndex((b.x0 - x0) / h, m_nx);
        cy0 = CellIndex((b.y0 - y0) / h, m_ny);
        cx1 = CellIndex((b.x1 - x0) / h, m_nx);
        cy1 = CellIndex((b.y1 - y0) / h, m_ny);
    };
    for (Box const& b : m_boxes) {
        if (!(b.x0 <= b.x1)) continue;
        int cx0, cy0, cx1, cy1;
        range(b, cx0, cy0, cx1, cy1);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) ++count[static_cast<size_t>(cy) * m_nx + cx + 1];
    }
    for (size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    // Copied now because the fill below uses count as write positions and moves each start on to
    // its cell's end.
    m_cellStart = count;
    m_items.assign(static_cast<size_t>(count.back()), -1);
    // Must visit the same boxes and cells as the counting loop, or entries would spill into the
    // next cell. Going by ascending i leaves each cell's items ascending.
    for (int i = 0; i < n; ++i) {
        Box const& b = m_boxes[i];
        if (!(b.x0 <= b.x1)) continue;
        int cx0, cy0, cx1, cy1;
        range(b, cx0, cy0, cx1, cy1);
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx)
                m_items[count[static_cast<size_t>(cy) * m_nx + cx]++] = i;
    }
}

void SegBoxHash::Build(std::vector<Box> const& boxes, double pad) {
    int const n = static_cast<int>(boxes.size());
    m_boxes.assign(boxes.begin(), boxes.end());
    m_entries.clear();
    Box extent;
    std::vector<double> sizes;
    PadSegBoxes(m_boxes, pad, extent, sizes);
    double const x0 = extent.x0, y0 = extent.y0, x1 = extent.x1, y1 = extent.y1;
    if (sizes.empty()) return;
    m_x0 = x0;
    m_y0 = y0;
    m_x1 = x1;
    m_y1 = y1;
    double const span = std::max(x1 - x0, y1 - y0);
    // No term for the area here, unlike in the grid: empty cells take no room, so only the entries
    // need a limit.
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    // Cell indexes stay below 2^30, so that keys never collide, whatever the boxes' sizes.
    double h = std::max({sizes[sizes.size() / 2], span * 0x1p-30, 1e-300});
    // Counts cells with both ends included: from 0 to 10 with a size of 5 is 2 - 0 + 1 = 3
    // columns.
    auto cells = [&](Box const& b, double hh) {
        return (std::floor((b.x1 - x0) / hh) - std::floor((b.x0 - x0) / hh) + 1) *
               (std::floor((b.y1 - y0) / hh) - std::floor((b.y0 - y0) / hh) + 1);
    };
    for (;;) {
        double entries = 0;
        for (Box const& b : m_boxes)
            if (b.x0 <= b.x1) entries += cells(b, h);
        if (entries <= 16.0 * n + 64) break;
        h *= 2;
    }
    // Set before the loop below, where Cell is handed an offset but no cell size.
    m_h = h;
    for (int i = 0; i < n; ++i) {
        Box const& b = m_boxes[static_cast<size_t>(i)];
        if (!(b.x0 <= b.x1)) continue;
        std::int64_t const cx0 = Cell(b.x0 - x0), cx1 = Cell(b.x1 - x0);
        std::int64_t const cy0 = Cell(b.y0 - y0), cy1 = Cell(b.y1 - y0);
        for (std::int64_t cy = cy0; cy <= cy1; ++cy)
            for (std::int64_t cx = cx0; cx <= cx1; ++cx) m_entries.push_back(Entry{Key(cx, cy), i});
    }
    // Entries were added box by box, which scatters those of one cell; a box over several cells
    // has one in each.
    std::sort(m_entries.begin(), m_entries.end());
}

/*
 * Gathers the dead parameter spans of a ring line, turns what they leave over into boxes for the
 * crossing pass, and finds wedges by their meeting points. AddSpan keeps a list ascending and
 * apart; AddLiveBoxes walks that list and boxes the gaps. RingLiveStretches records one stretch
 * for each box, so its vectors run index for index with the caller's boxes: enter them all, then
 * call SetReach, then test pairs with Apart or SweptPairs. RingWedgeMeets stands apart from this
 * and answers exact point lookups.
 */
#include "geom/loop/RingRegion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

// Adds the open span (lo, hi) to spans, merging it with those it overlaps.
void AddSpan(RingSpans& spans, double lo, double hi) {
    auto it =
        std::upper_bound(spans.begin(), spans.end(), lo,
                         [](double x, std::pair<double, double> const& s) { return x < s.first; });
    // Only the span before can still reach past lo, since the spans are apart. Adding (0.1, 0.5)
    // to (0, 0.2), (0.4, 0.6) steps back to the first, widens to (0, 0.6) and erases the second.
    // The strict comparisons leave spans that merely touch unmerged: the shared end lies in
    // neither.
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
    // Touching spans do not cover jointly: (0, 0.5) and (0.5, 1) leave [0.4, 0.6] uncovered
    // because of 0.5.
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
    // from is where the part not yet dealt with begins. With dead spans (-1, 0.2) and (0.5, 2),
    // the first moves it to 0.2, the second yields the box of 0.2 to 0.5 and moves it to 2, so
    // nothing follows.
    double from = 0;
    for (auto const& [lo, hi] : dead) {
        if (from > 1) break;
        if (hi <= from) continue;
        // Equality counts: the point between two touching open spans is live and gets a box of its
        // own.
        if (lo >= from) live(from, std::min(lo, 1.0));
        from = hi;
    }
    if (from <= 1) live(from, 1.0);
}

void RingLiveStretches::AddLine(RingPnt const& p0, RingPnt const& p1, RingSpans const& dead,
                                int item, std::vector<SegBoxGrid::Box>& boxes,
                                std::vector<int>& items) {
    size_t const first = boxes.size();
    AddLiveBoxes(p0, p1, dead, item, boxes, items);
    // Each stretch runs along a diagonal of its box: which one, the line's way tells.
    bool const rising = (p1.x - p0.x) * (p1.y - p0.y) >= 0;
    // Only the boxes just appended get a stretch, which keeps m_ends and m_isLine in step with
    // boxes. A line from (0, 0) to (2, -1) has product -2 and takes the falling diagonal, (x0, y1)
    // to (x1, y0). Stretches run from x0 to x1, whichever way the line went.
    for (size_t b = first; b < boxes.size(); ++b) {
        SegBoxGrid::Box const& q = boxes[b];
        m_ends.push_back(rising ? RingSource{{q.x0, q.y0}, {q.x1, q.y1}}
                                : RingSource{{q.x0, q.y1}, {q.x1, q.y0}});
        m_isLine.push_back(1);
    }
}

void RingLiveStretches::SetReach(double tol) {
    double scale = 0;
    for (size_t k = 0; k < m_ends.size(); ++k) {
        if (!m_isLine[k]) continue;
        RingSource const& l = m_ends[k];
        scale =
            std::max({scale, std::abs(l.a.x), std::abs(l.a.y), std::abs(l.b.x), std::abs(l.b.y)});
    }
    // The second term grows with the largest coordinate, as rounding does: at 1000 it adds about
    // 2.2e-8.
    m_reach = 4 * tol + 1e5 * std::numeric_limits<double>::epsilon() * scale;
}

RingWedgeMeets::RingWedgeMeets(std::vector<RingWedge> const& wedges) {
    m_sorted.reserve(wedges.size());
    for (size_t k = 0; k < wedges.size(); ++k) {
        RingPnt const& m = wedges[k].m;
        // A NaN would break the strict ordering that std::sort requires.
        if (std::isfinite(m.x) && std::isfinite(m.y))
            m_sorted.push_back(Meet{m.x, m.y, static_cast<int>(k)});
    }
    std::sort(m_sorted.begin(), m_sorted.end(),
              [](Meet const& a, Meet const& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // At least eight bits for each point, so at most about one in eight is set; the added word
    // keeps the modulus above zero when there are no points.
    m_bits.assign(m_sorted.size() / 8 + 1, 0);
    size_t const nBits = 64 * m_bits.size();
    for (Meet const& m : m_sorted) {
        std::uint64_t const h = Hash(m.x, m.y) % nBits;
        m_bits[h / 64] |= std::uint64_t(1) << (h % 64);
    }
}

std::uint64_t RingWedgeMeets::Hash(double x, double y) {
    // Equal coordinates hash alike: both zeros as one.
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v); };
    std::uint64_t h = bits(x) * 0x9E3779B97F4A7C15ull;
    h ^= bits(y) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return h ^ (h >> 29);
}

int RingWedgeMeets::EndingAt(RingPnt const& p) const {
    if (m_sorted.empty()) return -1;
    std::uint64_t const h = Hash(p.x, p.y) % (64 * m_bits.size());
    // A clear bit proves that no meeting point equals p. A set one may come from another point's
    // hash, so the search below decides.
    if (!(m_bits[h / 64] >> (h % 64) & 1)) return -1;
    auto const it =
        std::lower_bound(m_sorted.begin(), m_sorted.end(), p, [](Meet const& a, RingPnt const& q) {
            return a.x < q.x || (a.x == q.x && a.y < q.y);
        });
    return it != m_sorted.end() && it->x == p.x && it->y == p.y ? it->wedge : -1;
}

bool RingLiveStretches::SweptPairs(std::vector<SegBoxGrid::Box> const& boxes,
                                   SegBoxGrid const& grid, double pad,
                                   std::vector<std::pair<int, int>>& pairs) const {
    pairs.clear();
    size_t const n = boxes.size();
    // The stretches must match the boxes one for one. For 1000 boxes the sweep starts above
    // 256,000 cell pairs.
    if (n <= 64 || n != m_ends.size() || !(grid.CellPairs() > 256.0 * static_cast<double>(n)))
        return false;
    std::vector<SegNearLine> lines;
    lines.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        if (!m_isLine[k]) return false;
        RingSource const& l = m_ends[k];
        lines.push_back(SegNearLine{l.a.x, l.a.y, l.b.x, l.b.y});
    }
    std::vector<std::pair<int, int>> near;
    // The sweep looks four times as far as Apart does; the two tests below then narrow its pairs.
    if (!SegNearOrCrossingPairs(lines, 4 * m_reach, near)) return false;
    // Kept as the grid keeps them: padded boxes that overlap.
    for (auto const& [i, j] : near) {
        if (!SegBoxGrid::PaddedOverlap(boxes[static_cast<size_t>(i)], boxes[static_cast<size_t>(j)],
                                       pad))
            continue;
        if (!Apart(i, j)) pairs.emplace_back(i, j);
    }
    return true;
}

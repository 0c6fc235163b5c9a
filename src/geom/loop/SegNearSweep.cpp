#include "geom/loop/SegNearSweep.h"

#include "geom/loop/OrderedBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace {

// Sorts items by key(item), an unsigned integer below 2^bits (at most 64), keeping the order
// of items with one key: up to 12 bits at a time from the lowest, each pass a count and a
// move. The events and pairs of a sweep number a few per line, far beyond the cache at a
// hundred thousand lines, where a comparison sort's passes over them cost a miss at nearly
// every step; these passes read them in order and write them to a few thousand places, and
// digits that all items share are passed over.
template <class T, class Key>
void SweepRadixSort(std::vector<T>& items, int bits, Key&& key) {
    constexpr int c_maxDigit = 12;
    int const passes = (bits + c_maxDigit - 1) / c_maxDigit;
    if (passes == 0 || items.size() < 2) return;
    int const digit = (bits + passes - 1) / passes;
    std::uint64_t const mask = (std::uint64_t(1) << digit) - 1;
    size_t const buckets = size_t(1) << digit;
    std::vector<std::uint32_t> counts(static_cast<size_t>(passes) * buckets, 0);
    for (T const& t : items) {
        std::uint64_t const k = key(t);
        for (int p = 0; p < passes; ++p)
            ++counts[static_cast<size_t>(p) * buckets + ((k >> (digit * p)) & mask)];
    }
    std::vector<T> moved;
    for (int p = 0; p < passes; ++p) {
        auto const c =
            counts.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(p) * buckets);
        auto const ce = c + static_cast<std::ptrdiff_t>(buckets);
        if (std::find(c, ce, items.size()) != ce) continue;
        std::uint32_t at = 0;
        for (auto it = c; it != ce; ++it) at += std::exchange(*it, at);
        moved.resize(items.size());
        for (T const& t : items)
            moved[c[static_cast<std::ptrdiff_t>((key(t) >> (digit * p)) & mask)]++] = t;
        items.swap(moved);
    }
}

// Sorts items by less, where key(item) is an unsigned integer below 2^bits that less orders
// the items by first: by the key's upper 36 bits at most (SweepRadixSort), then each run of
// one such value by less. The runs are short where the keys spread (a sweep's events, a few
// of them at each end, among thousands of ends), and one comparison sort where they do not.
template <class T, class Key, class Less>
void SweepSort(std::vector<T>& items, int bits, Key&& key, Less&& less) {
    int const shift = std::max(0, bits - 36);
    auto const upper = [&key, shift](T const& t) -> std::uint64_t { return key(t) >> shift; };
    SweepRadixSort(items, bits - shift, upper);
    for (size_t i = 0; i < items.size();) {
        std::uint64_t const k = upper(items[i]);
        size_t j = i + 1;
        while (j < items.size() && upper(items[j]) == k) ++j;
        if (j - i > 1)
            std::sort(items.begin() + static_cast<std::ptrdiff_t>(i),
                      items.begin() + static_cast<std::ptrdiff_t>(j), less);
        i = j;
    }
}

// A double's bits as an unsigned integer ordered as the doubles are (but for not-a-number),
// both zeros as one.
std::uint64_t SweepOrderedBits(double v) {
    std::uint64_t const b = std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v);
    return b >> 63 != 0 ? ~b : b | (std::uint64_t(1) << 63);
}

// A segment in the sweep's frame (u along the sweep, v across it), u0 < u1.
struct SweepSeg {
    double u0;
    double v0;
    double u1;
    double v1;
    double slope;
    int line;
};

struct SweepPnt {
    double u;
    double v;
};

double SweepOrient(SweepPnt const& a, SweepPnt const& b, SweepPnt const& c) {
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// Whether two segments of the list meet other than at an end they share (and there only when
// they run on along one line): beyond such a point their order across the sweep may change.
bool SweepMeet(SweepSeg const& a, SweepSeg const& b) {
    SweepPnt const a0{a.u0, a.v0}, a1{a.u1, a.v1}, b0{b.u0, b.v0}, b1{b.u1, b.v1};
    auto same = [](SweepPnt const& p, SweepPnt const& q) { return p.u == q.u && p.v == q.v; };
    SweepPnt const* shared = nullptr;
    SweepPnt const* pa = nullptr;
    SweepPnt const* pb = nullptr;
    if (same(a0, b0))
        shared = &a0, pa = &a1, pb = &b1;
    else if (same(a0, b1))
        shared = &a0, pa = &a1, pb = &b0;
    else if (same(a1, b0))
        shared = &a1, pa = &a0, pb = &b1;
    else if (same(a1, b1))
        shared = &a1, pa = &a0, pb = &b0;
    if (shared != nullptr) {
        double const dot =
            (pa->u - shared->u) * (pb->u - shared->u) + (pa->v - shared->v) * (pb->v - shared->v);
        return SweepOrient(*shared, *pa, *pb) == 0 && dot > 0;
    }
    double const o1 = SweepOrient(a0, a1, b0);
    double const o2 = SweepOrient(a0, a1, b1);
    if ((o1 > 0 && o2 > 0) || (o1 < 0 && o2 < 0)) return false;
    double const o3 = SweepOrient(b0, b1, a0);
    double const o4 = SweepOrient(b0, b1, a1);
    if ((o3 > 0 && o4 > 0) || (o3 < 0 && o4 < 0)) return false;
    if (o1 == 0 && o2 == 0 && o3 == 0 && o4 == 0) // on one line: whether they overlap
        return std::max(a.u0, b.u0) <= std::min(a.u1, b.u1) &&
               std::max(std::min(a.v0, a.v1), std::min(b.v0, b.v1)) <=
                   std::min(std::max(a.v0, a.v1), std::max(b.v0, b.v1));
    return true;
}

// The list of segments the sweep line meets, ordered across it at the sweep's position.
class SweepList {
public:
    // Blocks of a few dozen segments: nearly every place is looked for from a segment next to
    // it, found in its block id by id, and an insertion moves the rest of the block.
    explicit SweepList(std::vector<SweepSeg> const& segs) : m_segs(segs), m_order(Less{this}, 64) {}

    void At(double u) { m_u = u; }

    // Where segment k meets the sweep line; its ends exactly at its ends.
    double V(int k) const {
        SweepSeg const& s = m_segs[static_cast<size_t>(k)];
        if (m_u == s.u0) return s.v0;
        if (m_u == s.u1) return s.v1;
        return s.v0 + (m_u - s.u0) * s.slope;
    }

    // False when k meets a neighbour in the list and met(a, b), told of the two, returns false.
    // hint: a segment that may lie near k's place in the list, or -1.
    template <class Met>
    bool Insert(int k, int hint, Met&& met) {
        auto const [prev, next] = m_order.Insert(k, hint);
        if (prev >= 0 && Meet(prev, k) && !met(prev, k)) return false;
        return next < 0 || !Meet(k, next) || met(k, next);
    }

    // False when the two segments it parted meet and met(a, b) returns false. beside: a
    // segment that was next to k, or -1 for none.
    template <class Met>
    bool Erase(int k, int& beside, Met&& met) {
        auto const [prev, next] = m_order.Erase(k);
        beside = next >= 0 ? next : prev;
        if (prev < 0 || next < 0) return true;
        return !Meet(prev, next) || met(prev, next);
    }

    // f(k) for the segments meeting the sweep line from lo to hi; the first segment of the list
    // at lo or above (-1 for none). hint: a segment that may lie near lo in the list, or -1.
    template <class F>
    int Stab(double lo, double hi, int hint, F&& f) const {
        return m_order.From([this, lo](int k) { return V(k) < lo; },
                            [this, hi, &f](int k) {
                                if (V(k) > hi) return false;
                                f(k);
                                return true;
                            },
                            hint);
    }

    void Reserve(size_t n) { m_order.Reserve(n); }

    double At() const { return m_u; }

private:
    bool Meet(int a, int b) const {
        return SweepMeet(m_segs[static_cast<size_t>(a)], m_segs[static_cast<size_t>(b)]);
    }

    struct Less {
        SweepList const* list;
        bool operator()(int a, int b) const {
            double const va = list->V(a);
            double const vb = list->V(b);
            if (va != vb) return va < vb;
            // Meeting at the sweep line (starting at one point): in their order beyond it.
            double const sa = list->m_segs[static_cast<size_t>(a)].slope;
            double const sb = list->m_segs[static_cast<size_t>(b)].slope;
            if (sa != sb) return sa < sb;
            return a < b;
        }
    };

    std::vector<SweepSeg> const& m_segs;
    double m_u = 0;
    OrderedBlocks<Less> m_order;
};

// The ends of the lines (2 k and 2 k + 1 those of line k) sorted into square cells of one
// size, column by column, for the pairs of ends near each other: the snapping of ends computed
// apart and the ends near ends take them from the same cells, the snapping's moves put right
// where they leave one.
class SweepEnds {
public:
    // False when the cells would not fit the ends.
    bool Sort(std::vector<SegNearLine> const& lines, double cell) {
        m_cell = cell;
        m_ends.clear();
        m_ends.reserve(2 * lines.size());
        std::int64_t minX = 0;
        std::int64_t maxX = 0;
        for (int e = 0; e < 2 * static_cast<int>(lines.size()); ++e) {
            std::int64_t cx = 0;
            std::int64_t cy = 0;
            if (!CellOf(At(lines, e), cx, cy)) return false;
            m_ends.push_back(End{cx, cy, e});
            minX = e == 0 ? cx : std::min(minX, cx);
            maxX = e == 0 ? cx : std::max(maxX, cx);
        }
        // By cell: by column first, the column's place in the ends' extent the key.
        SweepSort(
            m_ends, m_ends.empty() ? 0 : std::bit_width(static_cast<std::uint64_t>(maxX - minX)),
            [minX](End const& e) { return static_cast<std::uint64_t>(e.cx - minX); },
            std::less<End>());
        // The ends' points in that order, read one after another by Near rather than all over
        // the lines.
        m_pts.resize(m_ends.size());
        for (size_t k = 0; k < m_ends.size(); ++k) m_pts[k] = At(lines, m_ends[k].end);
        return true;
    }

    // The ends listed moved in lines: their points taken again, and the ends sorted again
    // where one left its cell. False as Sort.
    bool Moved(std::vector<SegNearLine> const& lines, std::vector<int> const& moved) {
        if (moved.empty()) return true;
        std::vector<int> place(m_ends.size());
        for (size_t k = 0; k < m_ends.size(); ++k)
            place[static_cast<size_t>(m_ends[k].end)] = static_cast<int>(k);
        for (int e : moved) {
            size_t const k = static_cast<size_t>(place[static_cast<size_t>(e)]);
            std::int64_t cx = 0;
            std::int64_t cy = 0;
            if (!CellOf(At(lines, e), cx, cy) || cx != m_ends[k].cx || cy != m_ends[k].cy)
                return Sort(lines, m_cell);
            m_pts[k] = At(lines, e);
        }
        return true;
    }

    // f(i, j) for the ends i, j that lie in one square of half-size r (at most the cells' size),
    // each pair twice.
    template <class F>
    void Near(double r, F&& f) const {
        // The three cells of a column next to an end's lie side by side in that order, and
        // where they start moves on with the ends: one pointer per column walks the ends once.
        std::array<size_t, 3> from = {0, 0, 0};
        for (size_t i = 0; i < m_ends.size(); ++i) {
            End const& e = m_ends[i];
            SweepPnt const p = m_pts[i];
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                size_t& it = from[static_cast<size_t>(dx + 1)];
                End const key{e.cx + dx, e.cy - 1, 0};
                while (it < m_ends.size() && m_ends[it] < key) ++it;
                for (size_t k = it;
                     k < m_ends.size() && m_ends[k].cx == key.cx && m_ends[k].cy <= e.cy + 1; ++k) {
                    SweepPnt const q = m_pts[k];
                    if (m_ends[k].end != e.end && std::abs(q.u - p.u) <= r &&
                        std::abs(q.v - p.v) <= r)
                        f(e.end, m_ends[k].end);
                }
            }
        }
    }

    static SweepPnt At(std::vector<SegNearLine> const& lines, int e) {
        SegNearLine const& l = lines[static_cast<size_t>(e / 2)];
        return e % 2 == 0 ? SweepPnt{l.x0, l.y0} : SweepPnt{l.x1, l.y1};
    }

private:
    struct End {
        std::int64_t cx;
        std::int64_t cy;
        int end;
        bool operator<(End const& o) const { return cx != o.cx ? cx < o.cx : cy < o.cy; }
    };

    bool CellOf(SweepPnt const& p, std::int64_t& cx, std::int64_t& cy) const {
        double const x = std::floor(p.u / m_cell);
        double const y = std::floor(p.v / m_cell);
        if (!(std::abs(x) < 0x1p60 && std::abs(y) < 0x1p60)) return false;
        cx = static_cast<std::int64_t>(x);
        cy = static_cast<std::int64_t>(y);
        return true;
    }

    double m_cell = 1;
    std::vector<End> m_ends;
    std::vector<SweepPnt> m_pts; // of m_ends
};

// The lines with ends within join of each other moved onto one point (the ends of a ring's
// pieces meet at stored points, but are computed one by one and may differ by a rounding): the
// order along the sweep of two lines leaving one point is then that of their slopes, which it
// could not be for two lines a rounding apart that cross right there. The ends, in cells at
// least join wide, are told of the moves.
bool SweepSnapEnds(std::vector<SegNearLine>& lines, double join, SweepEnds& ends) {
    std::vector<int> root(2 * lines.size());
    for (size_t e = 0; e < root.size(); ++e) root[e] = static_cast<int>(e);
    auto find = [&root](int e) {
        while (root[static_cast<size_t>(e)] != e)
            e = root[static_cast<size_t>(e)] =
                root[static_cast<size_t>(root[static_cast<size_t>(e)])];
        return e;
    };
    ends.Near(join, [&](int i, int j) {
        int const a = find(i);
        int const b = find(j);
        if (a != b) root[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    });
    std::vector<int> moved;
    for (int e = 0; e < static_cast<int>(root.size()); ++e)
        if (find(e) != e) moved.push_back(e);
    if (moved.empty()) return true;
    std::vector<SegNearLine> const was = lines;
    for (int e : moved) {
        int const r = find(e);
        SegNearLine const& from = was[static_cast<size_t>(r / 2)];
        SegNearLine& to = lines[static_cast<size_t>(e / 2)];
        (e % 2 == 0 ? to.x0 : to.x1) = r % 2 == 0 ? from.x0 : from.x1;
        (e % 2 == 0 ? to.y0 : to.y1) = r % 2 == 0 ? from.y0 : from.y1;
    }
    return ends.Moved(lines, moved);
}

// Where the segments a and b of the list meet, ahead of the sweep at u and inside both (not at
// an end of either): p. False where they meet otherwise (at or behind the sweep, at an end, or
// along one line).
bool SweepCrossing(SweepSeg const& a, SweepSeg const& b, double u, SweepPnt& p) {
    double const ux = a.u1 - a.u0, uy = a.v1 - a.v0;
    double const vx = b.u1 - b.u0, vy = b.v1 - b.v0;
    double const den = ux * vy - uy * vx;
    if (den == 0) return false;
    double const wx = b.u0 - a.u0, wy = b.v0 - a.v0;
    double const s = (wx * vy - wy * vx) / den;
    p = SweepPnt{a.u0 + s * ux, a.v0 + s * uy};
    return std::isfinite(p.u) && std::isfinite(p.v) && p.u > u && p.u > a.u0 && p.u > b.u0 &&
           p.u < a.u1 && p.u < b.u1;
}

// One sweep along u (x, or y when across): the lines passing through the sides of the
// squares around the ends that lie across the sweep, and those meeting a line that lies
// across the sweep itself. Two lines that meet end the sweep (false), unless split: then two
// lines crossing inside both are a pair, and each is cut in two at the crossing, so that the
// list keeps its order beyond it (false where they meet otherwise).
bool SweepSides(std::vector<SegNearLine> const& lines, double r, bool across, bool split,
                std::vector<std::pair<int, int>>& pairs) {
    std::vector<SweepSeg> segs;
    segs.reserve(lines.size());
    enum Kind { e_remove = 0, e_stab = 1, e_across = 2, e_insert = 3 };
    struct Event {
        double u;
        int kind;
        int item; // a segment, or a stab
        bool operator<(Event const& o) const {
            if (u != o.u) return u < o.u;
            if (kind != o.kind) return kind < o.kind;
            return item < o.item;
        }
    };
    struct Stab {
        double lo;
        double hi;
        int line;
        int also;  // a second line with an end at the point, or -1
        int point; // the point stabbed around, as numbered in near
    };
    std::vector<Event> events;
    std::vector<Stab> stabs;
    events.reserve(6 * lines.size());
    stabs.reserve(4 * lines.size());
    // For each end stabbed around (and each crossing), a segment of the list last seen next to
    // it: one ending there, what the stab before found, one next to a segment that left the
    // list there, one starting there. Each search for the point's place in the list starts
    // from it, and nearly always finds it a step or two away.
    std::vector<int> near;
    near.reserve(lines.size() + 1);
    std::vector<std::array<int, 2>> points; // of each segment's ends, or -1
    points.reserve(lines.size());
    int prevEnd = -1; // the first of the stabs around the last line's second end
    for (size_t k = 0; k < lines.size(); ++k) {
        SegNearLine const& l = lines[k];
        SweepPnt a = across ? SweepPnt{l.y0, l.x0} : SweepPnt{l.x0, l.y0};
        SweepPnt b = across ? SweepPnt{l.y1, l.x1} : SweepPnt{l.x1, l.y1};
        int const line = static_cast<int>(k);
        std::array<int, 2> point = {-1, -1}; // of each end
        for (int end = 0; end < 2; ++end) {
            // A line starting where the one before it ends (the pieces of a ring): the stabs
            // around that end serve both, and the sweep stabs there once.
            if (end == 0 && prevEnd >= 0 && l.x0 == lines[k - 1].x1 && l.y0 == lines[k - 1].y1) {
                stabs[static_cast<size_t>(prevEnd)].also = line;
                stabs[static_cast<size_t>(prevEnd) + 1].also = line;
                point[0] = stabs[static_cast<size_t>(prevEnd)].point;
                continue;
            }
            if (end == 1) prevEnd = static_cast<int>(stabs.size());
            point[static_cast<size_t>(end)] = static_cast<int>(near.size());
            near.push_back(-1);
            SweepPnt const& p = end == 0 ? a : b;
            for (double const u : {p.u - r, p.u + r}) {
                events.push_back(Event{u, e_stab, static_cast<int>(stabs.size())});
                stabs.push_back(
                    Stab{p.v - 2 * r, p.v + 2 * r, line, -1, point[static_cast<size_t>(end)]});
            }
        }
        if (a.u == b.u) {
            // Across the sweep: what the list holds there meets it or passes near.
            if (a.v == b.v) continue;
            events.push_back(Event{a.u, e_across, static_cast<int>(stabs.size())});
            stabs.push_back(Stab{std::min(a.v, b.v) - 2 * r, std::max(a.v, b.v) + 2 * r, line, -1,
                                 point[a.v < b.v ? 0 : 1]});
            continue;
        }
        if (b.u < a.u) {
            std::swap(a, b);
            std::swap(point[0], point[1]);
        }
        int const s = static_cast<int>(segs.size());
        segs.push_back(SweepSeg{a.u, a.v, b.u, b.v, (b.v - a.v) / (b.u - a.u), line});
        points.push_back(point);
        near[static_cast<size_t>(point[1])] = s; // in the list just before its end
        events.push_back(Event{a.u, e_insert, s});
        events.push_back(Event{b.u, e_remove, s});
    }
    // The events in order: those made before the sweep sorted once, those of the pieces of cut
    // segments, fewer and each ahead of the sweep, in a queue merged into them. A queue of all
    // of them costs a cache miss at every level of its heap once they outgrow the cache.
    SweepSort(
        events, 64, [](Event const& e) { return SweepOrderedBits(e.u); }, std::less<Event>());
    // The stabs in the order the sweep comes to them, so that it reads them one after another
    // and not all over an array far larger than the cache (only the sorted events stab, and
    // numbered in their order they keep it).
    {
        std::vector<Stab> inOrder;
        inOrder.reserve(stabs.size());
        for (Event& e : events) {
            if (e.kind != e_stab && e.kind != e_across) continue;
            inOrder.push_back(stabs[static_cast<size_t>(e.item)]);
            e.item = static_cast<int>(inOrder.size()) - 1;
        }
        stabs.swap(inOrder);
    }
    auto later = [](Event const& a, Event const& b) { return b < a; };
    std::priority_queue<Event, std::vector<Event>, decltype(later)> queue(later);
    size_t sorted = 0;
    // The pieces a segment made before the sweep is cut into: the last one, which ends where
    // the segment did, leaves the list at the segment's own event, which puts its leaving into
    // the queue just then (where it falls right after that event, as it would have from the
    // start), so that the queue holds only what lies just ahead instead of every piece's end.
    int const made = static_cast<int>(segs.size());
    std::vector<int> last(segs.size()); // of each segment made before the sweep
    for (size_t k = 0; k < last.size(); ++k) last[k] = static_cast<int>(k);
    std::vector<int> from; // of each piece: the segment made before the sweep it is a piece of
    SweepList list(segs);
    list.Reserve(segs.size());
    // Segments a and b of the list meet: cut both at their crossing. Each keeps its part up
    // to the crossing (its end moved there, so that the list's order is kept up to it) and
    // its part beyond becomes a segment of its own, entered at the crossing, where the order
    // of the two is that of their slopes.
    auto met = [&](int a, int b) {
        SweepPnt p;
        if (!split || !SweepCrossing(segs[static_cast<size_t>(a)], segs[static_cast<size_t>(b)],
                                     list.At(), p))
            return false;
        pairs.emplace_back(segs[static_cast<size_t>(a)].line, segs[static_cast<size_t>(b)].line);
        int const at = static_cast<int>(near.size());
        near.push_back(-1);
        for (int k : {a, b}) {
            SweepSeg const s = segs[static_cast<size_t>(k)];
            segs[static_cast<size_t>(k)].u1 = p.u;
            segs[static_cast<size_t>(k)].v1 = p.v;
            queue.push(Event{p.u, e_remove, k});
            int const rest = static_cast<int>(segs.size());
            segs.push_back(SweepSeg{p.u, p.v, s.u1, s.v1, s.slope, s.line});
            int const end = points[static_cast<size_t>(k)][1];
            points.push_back({at, end});
            points[static_cast<size_t>(k)][1] = at;
            if (end >= 0) near[static_cast<size_t>(end)] = rest; // in the list before its end
            queue.push(Event{p.u, e_insert, rest});
            int const whole = k < made ? k : from[static_cast<size_t>(k - made)];
            from.push_back(whole);
            if (last[static_cast<size_t>(whole)] == k)
                last[static_cast<size_t>(whole)] = rest;
            else
                queue.push(Event{s.u1, e_remove, rest});
        }
        list.Reserve(segs.size());
        // Two lines cross once at most: more pieces than that (rounding making crossings of
        // the pieces without end) give up.
        double const n = static_cast<double>(lines.size());
        return static_cast<double>(segs.size()) <= n * n + 1024;
    };
    while (sorted < events.size() || !queue.empty()) {
        Event e;
        if (queue.empty() || (sorted < events.size() && events[sorted] < queue.top())) {
            e = events[sorted++];
        } else {
            e = queue.top();
            queue.pop();
        }
        list.At(e.u);
        switch (e.kind) {
        case e_insert: {
            int const at = points[static_cast<size_t>(e.item)][0];
            if (!list.Insert(e.item, at >= 0 ? near[static_cast<size_t>(at)] : -1, met))
                return false;
            if (at >= 0) near[static_cast<size_t>(at)] = e.item;
            break;
        }
        case e_remove: {
            // A segment cut short leaves the list at its crossing, not at its end; its last
            // piece leaves instead.
            if (segs[static_cast<size_t>(e.item)].u1 != e.u) {
                if (e.item < made && last[static_cast<size_t>(e.item)] != e.item)
                    queue.push(Event{e.u, e_remove, last[static_cast<size_t>(e.item)]});
                break;
            }
            int beside = -1;
            if (!list.Erase(e.item, beside, met)) return false;
            int const at = points[static_cast<size_t>(e.item)][1];
            if (at >= 0) near[static_cast<size_t>(at)] = beside;
            break;
        }
        default: {
            Stab const& s = stabs[static_cast<size_t>(e.item)];
            int& hint = near[static_cast<size_t>(s.point)];
            int const first = list.Stab(s.lo, s.hi, hint, [&](int k) {
                int const seg = segs[static_cast<size_t>(k)].line;
                // A line is not its own pair.
                if (seg != s.line) pairs.emplace_back(s.line, seg);
                if (s.also >= 0 && seg != s.also) pairs.emplace_back(s.also, seg);
            });
            if (first >= 0) hint = first;
        }
        }
    }
    return true;
}

} // namespace

namespace {

bool SweepNearPairs(std::vector<SegNearLine> const& lines, double reach, bool split,
                    std::vector<std::pair<int, int>>& pairs) {
    pairs.clear();
    if (!(reach >= 0) || !std::isfinite(reach)) return false;
    double scale = 0;
    for (SegNearLine const& l : lines) {
        if (!std::isfinite(l.x0) || !std::isfinite(l.y0) || !std::isfinite(l.x1) ||
            !std::isfinite(l.y1))
            return false;
        scale = std::max({scale, std::abs(l.x0), std::abs(l.y0), std::abs(l.x1), std::abs(l.y1)});
    }
    // The rounding of ends computed apart, far below any reach the offsets ask for; the lines
    // moved by up to that much come up to twice as much nearer or farther.
    double const join = 256 * std::numeric_limits<double>::epsilon() * scale;
    if (!(std::max(2 * join, scale * 0x1p-50) > 0)) return false; // all ends at the origin
    double const r = reach + 2 * join;
    // Cells as wide as the reach, which serve the snapping of ends a join apart as well.
    std::vector<SegNearLine> snapped = lines;
    SweepEnds ends;
    if (!ends.Sort(snapped, std::max(2 * r, scale * 0x1p-50)) ||
        !SweepSnapEnds(snapped, join, ends))
        return false;
    ends.Near(r, [&pairs](int i, int j) {
        // Each pair of ends comes twice, once from each.
        if (i < j && i / 2 != j / 2) pairs.emplace_back(i / 2, j / 2);
    });
    if (!SweepSides(snapped, r, false, split, pairs) || !SweepSides(snapped, r, true, split, pairs))
        return false;
    for (auto& p : pairs)
        if (p.first > p.second) std::swap(p.first, p.second);
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [](std::pair<int, int> const& p) { return p.first == p.second; }),
                pairs.end());
    int const idBits = std::max(1, static_cast<int>(std::bit_width(lines.size())));
    SweepRadixSort(pairs, 2 * idBits, [idBits](std::pair<int, int> const& p) {
        return static_cast<std::uint64_t>(p.first) << idBits | static_cast<std::uint64_t>(p.second);
    });
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    return true;
}

} // namespace

bool SegNearPairs(std::vector<SegNearLine> const& lines, double reach,
                  std::vector<std::pair<int, int>>& pairs) {
    return SweepNearPairs(lines, reach, false, pairs);
}

bool SegNearOrCrossingPairs(std::vector<SegNearLine> const& lines, double reach,
                            std::vector<std::pair<int, int>>& pairs) {
    return SweepNearPairs(lines, reach, true, pairs);
}

#pragma once

// The region a ring offset by one distance sweeps over next to its source, and the spans of a
// ring line lying deep inside it, which no trimming keeps: a ring's crossings there need not be
// looked for.

#include "geom/loop/LineRingTrim.h"
#include "geom/loop/SegBoxGrid.h"
#include "geom/loop/SegNearSweep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// Open parameter spans of a line, ascending and apart.
using RingSpans = std::vector<std::pair<double, double>>;

// Adds the open span (lo, hi) to spans, merging it with those it overlaps.
void AddSpan(RingSpans& spans, double lo, double hi);

// Whether u lies inside one of the spans.
bool InSpans(RingSpans const& spans, double u);

// Whether the closed span [lo, hi] lies inside one of the spans.
bool CoveredBySpans(RingSpans const& spans, double lo, double hi);

// The boxes of the parts of the line p0-p1 outside the spans (ascending and apart, as DeadSpans
// gives them): between them and at the ends. Appended to boxes, with item for each.
void AddLiveBoxes(RingPnt const& p0, RingPnt const& p1, RingSpans const& dead, int item,
                  std::vector<SegBoxGrid::Box>& boxes, std::vector<int>& items);

// A straight source segment's ends.
struct RingSource {
    RingPnt a;
    RingPnt b;
};

// The convex polygon of 16 sides around points: along each of 8 directions evenly spread over a
// half-turn, the slab of the points' extent. A point beyond one slab lies outside the points'
// hull, and so outside any polygon on them. Empty (holding nothing) until a point is taken.
class RingSlabHull {
public:
    static constexpr int c_directions = 8;

    void Take(RingPnt const& p) {
        for (int j = 0; j < c_directions; ++j) {
            double const s = Along(j, p);
            m_lo[j] = std::min(m_lo[j], s);
            m_hi[j] = std::max(m_hi[j], s);
        }
    }
    bool Empty() const { return !(m_lo[0] <= m_hi[0]); }

    // The parameters (lo, hi) of the line p0 + u (p1 - p0) within the polygon grown by margin
    // (beyond it by more than about margin before lo and after hi); false when it passes
    // beyond the polygon throughout (or the polygon is empty).
    bool Clip(RingPnt const& p0, RingPnt const& p1, double margin, double& lo, double& hi) const {
        lo = -std::numeric_limits<double>::infinity();
        hi = -lo;
        for (int j = 0; j < c_directions; ++j) {
            double const s = Along(j, p0);
            double const d = Along(j, p1) - s;
            double const from = m_lo[j] - margin;
            double const to = m_hi[j] + margin;
            if (d == 0) {
                if (!(s >= from && s <= to)) return false;
                continue;
            }
            double a = (from - s) / d;
            double b = (to - s) / d;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, a);
            hi = std::min(hi, b);
        }
        return lo < hi;
    }

private:
    // The direction j pi / 8 as (cos, sin).
    static constexpr double c_dir[c_directions][2] = {
        {1, 0},
        {0.92387953251128674, 0.38268343236508978},
        {0.70710678118654757, 0.70710678118654757},
        {0.38268343236508978, 0.92387953251128674},
        {0, 1},
        {-0.38268343236508978, 0.92387953251128674},
        {-0.70710678118654757, 0.70710678118654757},
        {-0.92387953251128674, 0.38268343236508978},
    };
    static double Along(int j, RingPnt const& p) { return c_dir[j][0] * p.x + c_dir[j][1] * p.y; }

    static constexpr double c_inf = std::numeric_limits<double>::infinity();
    double m_lo[c_directions] = {c_inf, c_inf, c_inf, c_inf, c_inf, c_inf, c_inf, c_inf};
    double m_hi[c_directions] = {-c_inf, -c_inf, -c_inf, -c_inf, -c_inf, -c_inf, -c_inf, -c_inf};
};

// The stretches boxes were made for, for the pairs of boxes a crossing pass hands on. The
// stretches of two lines outside the swept region may share a box though they do not meet:
// the lines then cross, if at all, where one of them is deep inside the region, or in other
// stretches of theirs. Two stretches farther apart than the rounding of their ends and of the
// crossing's position give no cut.
class RingLiveStretches {
public:
    // The parts of the straight line p0-p1 outside the spans, as AddLiveBoxes enters them (with
    // item for each), and their stretches.
    void AddLine(RingPnt const& p0, RingPnt const& p1, RingSpans const& dead, int item,
                 std::vector<SegBoxGrid::Box>& boxes, std::vector<int>& items);

    // A box of no straight stretch, never found apart from another.
    void AddOther() {
        m_ends.emplace_back();
        m_isLine.push_back(0);
    }

    // How near two stretches must come to cross: beyond tol, the reach of the crossing test, by
    // the rounding of the stretches' ends and of nearly parallel lines' crossing. Set once all
    // boxes are entered.
    void SetReach(double tol);

    // Whether the stretches of the boxes i and j lie apart: false where either is not straight.
    bool Apart(int i, int j) const {
        size_t const a = static_cast<size_t>(i);
        size_t const b = static_cast<size_t>(j);
        if (!m_isLine[a] || !m_isLine[b]) return false;
        return RingLinesApart(m_ends[a].a, m_ends[a].b, m_ends[b].a, m_ends[b].b, m_reach);
    }

    // The pairs (i, j), i < j, of the boxes (those entered, in grid, padded by pad) that the
    // grid hands on and that are not apart, as far as their stretches cross or come within the
    // reach: those left out give no cut. The live stretches of a spiky outline's ring are long
    // lines in every direction, nearly all apart, whose boxes overlap about n^2 / 50 times: where
    // the boxes share the grid's cells more than 256 times per box, the pairs come from a sweep
    // across the stretches (SegNearOrCrossingPairs) instead. False, pairs empty, where the grid
    // serves (few boxes sharing cells) or the sweep cannot (a box of no straight stretch,
    // stretches meeting other than crossing): the caller then walks the grid's pairs.
    bool SweptPairs(std::vector<SegBoxGrid::Box> const& boxes, SegBoxGrid const& grid, double pad,
                    std::vector<std::pair<int, int>>& pairs) const;

private:
    std::vector<RingSource> m_ends; // of each box's stretch
    std::vector<char> m_isLine;     // whether the box was made for a straight stretch
    double m_reach = 0;
};

// What a ring offset by one distance sweeps over next to its source: the band of points nearer
// than the distance to a source segment, and the miter wedges. The trimming keeps only the
// stretches of the ring outside both; the crossing pass leaves out crossings deep inside them.
template <class T>
struct RingRegion {
    T limit = T(0);       // a piece nearer than this to a straight source is inside the band
    T curvedLimit = T(0); // the same for curved pieces and sources
    T inset = T(0);       // a point farther than this inside a wedge is inside it
    std::vector<int> sources;
    SegBoxGrid grid; // the sources' boxes, padded by limit
    std::vector<RingWedge> wedges;
    std::vector<RingWedgeSides> sides; // of each wedge
    RingWedgeIndex wcells;             // the wedges by the cells they meet
    // Where the offsets go inward from straight sources only, a convex polygon around the
    // sources: a straight piece that reaches beyond it lies outside the source or crosses it,
    // and falls away. A spiky outline's long miters run out far beyond its far side, where the
    // wedges' cells held most of the walk along them. Empty otherwise.
    RingSlabHull within;
    RingSideIndex sourceSides; // for the engine's trimming: which side of the source a point is on
    int offsetSide = 0;        // the side the offsets lie on (RingSideIndex::OffsetSide)
};

// The wedges' meeting points, for looking up the wedge a ring line ends at.
class RingWedgeMeets {
public:
    explicit RingWedgeMeets(std::vector<RingWedge> const& wedges);

    // The wedge whose meeting point is p; -1 for none.
    int EndingAt(RingPnt const& p) const;

private:
    struct Meet {
        double x = 0;
        double y = 0;
        int wedge = -1;
    };
    static std::uint64_t Hash(double x, double y);

    std::vector<Meet> m_sorted;        // the finite meeting points, by x, then y
    std::vector<std::uint64_t> m_bits; // a bit for each meeting point's hash: most points that
                                       // are none are told at once
};

// For each line of a ring (with ends a and b, in ring order) a wedge made at its place on the
// ring: one whose meeting point ends the line or, for a line that ends at none, the last one
// found before it along the ring; -1 for every line when no meeting point ends one. The
// builders of the wedges end the lines of a miter at its meeting point exactly.
template <class Line>
void RingWedgesAlong(std::vector<Line> const& lines, std::vector<RingWedge> const& wedges,
                     std::vector<int>& out) {
    RingWedgeMeets const meets(wedges);
    int const nw = static_cast<int>(wedges.size());
    out.assign(lines.size(), -1);
    int last = -1;
    // The builders make the wedges in ring order: a line ends at the last wedge's meeting
    // point or at the next one's, if at any.
    auto endingAt = [&](RingPnt const& p) {
        for (int j = last; j >= 0 && j <= last + 1; ++j) {
            RingPnt const& m = wedges[static_cast<size_t>(j % nw)].m;
            if (p.x == m.x && p.y == m.y) return j % nw;
        }
        return meets.EndingAt(p);
    };
    for (size_t k = 0; k < lines.size(); ++k) {
        int at = endingAt(lines[k].b);
        if (at < 0) at = endingAt(lines[k].a);
        if (at >= 0) last = at;
        out[k] = last;
    }
    // The lines before the first that ends at a meeting point follow the ring's last wedge.
    for (size_t k = 0; k < lines.size() && out[k] < 0; ++k) out[k] = last;
}

// How many steps farther out along the ring DeadSpans looks for neighbours' wedges once they
// stop finding more of a line.
constexpr int c_ringNeighbourIdle = 4;

// The most wedges the trimmings let DeadSpans test in one cell along a line without finding the
// line's part there covered. Where a line leaves the region inside a cell, its part there is
// never covered and every wedge of the cell is tested: near a spiky outline's rim a cell holds
// hundreds of long miters, and those meeting one line grow with the outline's points (about
// 3 000 per line at 10 000 points), so the walk's cost per line grew with them. The spans left
// unfound are crossed and judged as any live stretch is.
constexpr int c_deadCellWedges = 16;

// Spans of the straight ring line p0-p1 deep inside the region the ring sweeps over: nearer
// than the band's limit less margin to one of the straight sources near, or farther than the
// inset plus margin inside a wedge; and beyond the polygon around the sources by more than the
// margin, where the region has one (RingRegion::within). Every point there is judged too near
// (or on the wrong side) by the trimming, whatever straight piece holds it, so a crossing there
// only parts two pieces that both fall away. Not every such span need be found: the sources are
// only those of the line's neighbours on the ring, which cover it where spikes or teeth are
// narrower than the distance, while all sources within the distance of a dense smooth outline
// would be thousands; and in each cell along the line the walk tests at most cellWedges wedges
// that leave the line's part there uncovered.
// around: a wedge made at the line's place on the ring (RingWedgesAlong), or -1. carried, when
// given: a wedge tried with its neighbours along the ring after the line's own (-1: none), and
// set to the one the walk through the cells found holding the longest part of the line, if it
// found any: a spiky star's lines are left with slivers that only the miters of its far side
// cover, found among hundreds in the cells, and the next line along the ring takes the next of
// those miters. Merged and ascending; within the line, with no bound on the wedges of a cell,
// the same spans whatever around and carried are, and with one, a part of them.
template <class T>
void DeadSpans(RingRegion<T> const& region, RingPnt const& p0, RingPnt const& p1, double margin,
               std::vector<RingSource> const& near, int around, RingSpans& out,
               int cellWedges = std::numeric_limits<int>::max(), int* carried = nullptr) {
    out.clear();
    // The parts beyond the polygon the region keeps pieces within, by more than the margin:
    // before keepLo and after keepHi. They are taken in after the neighbours' wedges, which go
    // on along the ring as long as they find more of the line.
    double keepLo = -std::numeric_limits<double>::infinity();
    double keepHi = -keepLo;
    if (!region.within.Empty() &&
        (!region.within.Clip(p0, p1, margin, keepLo, keepHi) || keepLo >= 1 || keepHi <= 0)) {
        AddSpan(out, -1, 2);
        return;
    }
    SegBoxGrid::Box const q = RingLineBox(p0, p1);
    double const r = double(region.limit) - margin;
    double u0 = 0;
    double u1 = 0;
    for (RingSource const& src : near) {
        SegBoxGrid::Box const sb = RingLineBox(src.a, src.b);
        if (sb.x0 - r > q.x1 || sb.x1 + r < q.x0 || sb.y0 - r > q.y1 || sb.y1 + r < q.y0) continue;
        // Most sources of a smooth outline lie wholly to one side of the line, or it of them.
        if (RingLinesApart(p0, p1, src.a, src.b, r)) continue;
        if (RingSpanNearSeg(p0, p1, src.a, src.b, r, u0, u1)) AddSpan(out, u0, u1);
    }
    // Spiky outlines' miter wedges overlap each other many times over: a line found inside
    // them whole looks no further, and the wedges of a cell where the line's part is found
    // inside them are passed over.
    auto whole = [&out] { return out.size() == 1 && out[0].first < 0 && out[0].second > 1; };
    if (whole()) return;
    double const inset = double(region.inset) + margin;
    RingWedgeIndex const& cells = region.wcells;
    int const nw = static_cast<int>(region.sides.size());
    // The span of the line inside wedge k, in u0 and u1; false for none.
    auto inside = [&](int k) {
        // The miters of slight corners hold no point that deep.
        RingWedgeSides const& w = region.sides[static_cast<size_t>(k)];
        return w.depth > inset && RingSpanInSides(p0, p1, w, inset, u0, u1);
    };
    cells.BeginVisit();
    // A spiky outline's miters run across it in every direction, and a line through a wedge
    // at an angle lies inside it for a sliver only: found through the cells along it, a line
    // takes hundreds of wedges before it is covered. The miters of the line's neighbours on
    // the ring are nearly parallel to it, and each covers a long part of it: they are tried
    // first, farther out along the ring while they still find more of the line.
    // The wedges around one along the ring; true when the line is found covered whole.
    auto along = [&](int at) {
        if (at < 0 || at >= nw) return false;
        int idle = 0;
        for (int d = 0; 2 * d < nw && idle < c_ringNeighbourIdle; ++d) {
            bool grew = false;
            for (int k : {at - d, at + d}) {
                k = k < 0 ? k + nw : (k >= nw ? k - nw : k);
                if (!cells.MarkVisited(k) || !inside(k)) continue;
                grew = grew || !CoveredBySpans(out, std::max(u0, 0.0), std::min(u1, 1.0));
                AddSpan(out, u0, u1);
            }
            if (whole()) return true;
            idle = grew ? 0 : idle + 1;
        }
        return false;
    };
    if (along(around)) return;
    if (keepLo > 0) AddSpan(out, -1, keepLo);
    if (keepHi < 1) AddSpan(out, keepHi, 2);
    if (whole() || (carried != nullptr && along(*carried))) return;
    double partLo = 0;
    double partHi = 1;
    int tested = 0;   // in the cell
    int longest = -1; // the wedge found holding the longest part of the line
    double longestLength = 0;
    cells.WalkOnAlongCells(
        p0, p1,
        [&](double lo, double hi) {
            partLo = lo;
            partHi = hi;
            tested = 0;
            return !CoveredBySpans(out, lo, hi);
        },
        [&](int k) {
            if (++tested > cellWedges) return RingWedgeIndex::c_leaveCell;
            if (!inside(k)) return RingWedgeIndex::c_goOn;
            if (double const length = std::min(u1, 1.0) - std::max(u0, 0.0);
                length > longestLength) {
                longest = k;
                longestLength = length;
            }
            AddSpan(out, u0, u1);
            if (whole()) return RingWedgeIndex::c_stop;
            return CoveredBySpans(out, partLo, partHi) ? RingWedgeIndex::c_leaveCell
                                                       : RingWedgeIndex::c_goOn;
        });
    if (carried != nullptr && longest >= 0) *carried = longest;
}

// Whether the straight piece a-b passes farther than the inset plus margin inside one of the
// region's wedges: a trimming that left out the crossings deep inside the region may hand on a
// stretch that runs through a wedge between two of its points that lie outside.
template <class T>
bool EntersWedge(RingRegion<T> const& region, RingPnt const& a, RingPnt const& b, double margin) {
    double const inset = double(region.inset) + margin;
    double u0 = 0;
    double u1 = 0;
    return region.wcells.ForEachAlongUntil(a, b, [&](int k) {
        return RingSpanInSides(a, b, region.sides[static_cast<size_t>(k)], inset, u0, u1);
    });
}

#pragma once

// The trimming of a closed ring of straight offset pieces made by offsetting a closed polygon
// by one distance with mitered corners, in the XY plane: the ring is cut at every crossing of
// its pieces, the stretches between crossings that come nearer to the polygon than the
// distance, lie inside a miter wedge (the triangle of two offsets' ends and the meeting point
// of their lines) or on the polygon's other side, fall away, and what is left is chained into
// closed loops. The result is the boundary of the polygon grown (or shrunk) by the distance
// with mitered corners, however often the ring folds over itself (spikes, teeth narrower than
// twice the distance).
//
// Who calls it: the legacy joiner (OffsetSegLegacy::ConnectOSeg) for a closed chain of lines
// offset by one distance. Cost: the crossings through a grid of the pieces' boxes; where those
// meet in more pairs than a few per piece (spikes or teeth narrower than the distance, whose
// offsets cross each other far more often than the ring has pieces, nearly always deep inside
// the region the ring sweeps over), through a grid of the boxes of the pieces' parts outside
// that region only (DeadSpans), or a sweep across those parts where their boxes crowd the
// grid's cells (the long live miter lines of a spiky outline, RingLiveStretches::SweptPairs);
// then one distance judgement per stretch between the crossings found: about linear in the
// pieces for inputs whose pieces are of comparable size.
// Allocation: a few arrays per call, and the spans of each piece of a folded ring.
// Failure: stretches that do not chain into a closed loop come back as open chains, never
// silently dropped.

#include "geom/loop/SegBoxGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

struct RingPnt {
    double x = 0;
    double y = 0;
};

struct RingLine {
    RingPnt a;
    RingPnt b;
    int src = -1;  // the caller's number of the piece this line is (part of)
    int base = -1; // for TrimLineRing: the polygon's edge (in base) this line is an offset of
};

struct RingWedge {
    RingPnt a; // end of the first offset
    RingPnt m; // the meeting point of the two offsets' lines
    RingPnt b; // start of the second offset
};

// The distance in the plane of p from the segment a-b.
inline double RingPntToSeg(double px, double py, double ax, double ay, double bx, double by) {
    double const dx = bx - ax;
    double const dy = by - ay;
    double const dd = dx * dx + dy * dy;
    double u = dd > 0 ? ((px - ax) * dx + (py - ay) * dy) / dd : 0.0;
    u = u < 0 ? 0.0 : (u > 1 ? 1.0 : u);
    double const ex = ax + u * dx - px;
    double const ey = ay + u * dy - py;
    return std::sqrt(ex * ex + ey * ey); // hypot's care for overflow costs more than it saves
}

// Where the lines of a0-a1 and b0-b1 meet: a0 + u (a1 - a0) = b0 + v (b1 - b0). False, u and v
// unchanged, when they are parallel.
inline bool RingMeet(RingPnt const& a0, RingPnt const& a1, RingPnt const& b0, RingPnt const& b1,
                     double& u, double& v) {
    double const ux = a1.x - a0.x, uy = a1.y - a0.y;
    double const vx = b1.x - b0.x, vy = b1.y - b0.y;
    double const wx = b0.x - a0.x, wy = b0.y - a0.y;
    double const den = ux * vy - uy * vx;
    if (den == 0) return false;
    u = (wx * vy - wy * vx) / den;
    v = (wx * uy - wy * ux) / den;
    return true;
}

// Where the straight offset a0-a1 and the one following it on a ring, b0-b1, overlap at a
// concave corner and cross within both: x, their crossing (with a1's z), where both are cut
// back so that the corner needs no trimming later. V is a point type with x, y and z and a
// constructor from them; x is computed in its precision. False, x unchanged, when the two do not
// cross within both or cross at a0 or at b1 (a piece shorter than its back-step).
template <class V>
bool RingCutPoint(V const& a0, V const& a1, V const& b0, V const& b1, V& x) {
    using S = decltype(a0.x);
    double u = 0;
    double v = 0;
    if (!RingMeet(RingPnt{double(a0.x), double(a0.y)}, RingPnt{double(a1.x), double(a1.y)},
                  RingPnt{double(b0.x), double(b0.y)}, RingPnt{double(b1.x), double(b1.y)}, u, v))
        return false;
    if (!(u > 0 && u <= 1 && v >= 0 && v < 1)) return false;
    V const c(a0.x + S(u) * (a1.x - a0.x), a0.y + S(u) * (a1.y - a0.y), a1.z);
    if ((c.x == a0.x && c.y == a0.y) || (c.x == b1.x && c.y == b1.y)) return false;
    x = c;
    return true;
}

// Whether one of the segments a0-a1 and b0-b1 lies wholly on one side of the other's line,
// farther than reach from it: then the two lie farther than reach apart. Cheaper than their
// distance, and true for most pairs of long lines that only share a box.
inline bool RingLinesApart(RingPnt const& a0, RingPnt const& a1, RingPnt const& b0,
                           RingPnt const& b1, double reach) {
    auto beside = [reach](RingPnt const& l0, RingPnt const& l1, RingPnt const& o0,
                          RingPnt const& o1) {
        double const dx = l1.x - l0.x, dy = l1.y - l0.y;
        double const r2 = reach * reach * (dx * dx + dy * dy);
        double const s0 = dx * (o0.y - l0.y) - dy * (o0.x - l0.x);
        double const s1 = dx * (o1.y - l0.y) - dy * (o1.x - l0.x);
        return s0 * s1 > 0 && s0 * s0 > r2 && s1 * s1 > r2;
    };
    return beside(a0, a1, b0, b1) || beside(b0, b1, a0, a1);
}

// The distance of the segments p0-p1 and s0-s1 (0 when they cross).
double RingSegDist(RingPnt const& p0, RingPnt const& p1, RingPnt const& s0, RingPnt const& s1);

// Whether p lies inside the triangle of w, farther than inset from each of its sides.
bool RingInWedge(RingWedge const& w, RingPnt const& p, double inset);

// The open span (u0, u1) of parameters where p0 + u (p1 - p0) lies nearer than r to the segment
// s0-s1, not cut to the piece; false when it misses the piece (u from 0 to 1). The capsule
// around the segment is convex, so the span is one interval.
bool RingSpanNearSeg(RingPnt const& p0, RingPnt const& p1, RingPnt const& s0, RingPnt const& s1,
                     double r, double& u0, double& u1);

// The sides of a wedge as lines with unit normals pointing inwards, for many tests against one
// wedge: n[i] . p + c[i] is the distance of p inside side i. valid is false for a wedge of no
// area or with a side of no length. depth: the radius of the triangle's inscribed circle, the
// farthest any point lies inside all three sides (the miters of a smooth outline's slight
// corners lie far within a rounding of their sides).
struct RingWedgeSides {
    double nx[3] = {0, 0, 0};
    double ny[3] = {0, 0, 0};
    double c[3] = {0, 0, 0};
    double depth = 0;
    bool valid = false;
};
RingWedgeSides RingSidesOf(RingWedge const& w);

// The open span (u0, u1) where p0 + u (p1 - p0) lies inside w farther than inset from each of
// its sides (RingInWedge), not cut to the piece; false when it misses the piece.
bool RingSpanInWedge(RingPnt const& p0, RingPnt const& p1, RingWedge const& w, double inset,
                     double& u0, double& u1);
bool RingSpanInSides(RingPnt const& p0, RingPnt const& p1, RingWedgeSides const& w, double inset,
                     double& u0, double& u1);

inline SegBoxGrid::Box RingLineBox(RingPnt const& a, RingPnt const& b) {
    return SegBoxGrid::Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                           std::max(a.y, b.y)};
}

// The miter wedges of a ring, each entered only in the cells of a uniform grid that its
// triangle meets, and looked up along a line through the cells the line meets. The miters of
// spiky outlines are long thin triangles in every direction: their boxes, and the boxes of the
// long ring lines along them, cover cells by the hundred that neither reaches, and a grid of
// boxes handed every line most of the wedges. Near a spiky star's middle nearly all its miters
// cross each cell: a line there is found inside them piece by piece, and each piece tested
// against thousands of them, so a crowded cell has a finer grid of its own, and a line's
// pieces are looked up in its finer cells.
//
// Allocation: two arrays per Build, sized by the cells the triangles meet (coarser cells where
// that would pass about 32 entries per wedge), two more for the finer grids (within 128 entries
// per wedge), and one stamp per wedge. Queries allocate nothing; they mark the wedges they
// visit, so an index serves one thread at a time.
class RingWedgeIndex {
public:
    void Build(std::vector<RingWedge> const& wedges);

    // Calls f(k) once for every wedge k whose triangle may meet the segment p0-p1 (every one
    // that does, and some near it), until f returns true; whether it did.
    template <class F>
    bool ForEachAlongUntil(RingPnt const& p0, RingPnt const& p1, F&& f) const {
        return ForEachAlongCells(
                   p0, p1, [](double, double) { return true; },
                   [&f](int k) { return f(k) ? c_stop : c_goOn; }) == c_stop;
    }

    // What f tells the walk along a line after each wedge.
    static constexpr int c_goOn = 0;
    static constexpr int c_leaveCell = 1; // pass over the rest of this cell's wedges
    static constexpr int c_stop = 2;

    // The walk of ForEachAlongUntil, cell by cell: enter(u0, u1) is called at each cell the
    // segment meets with the parameters (within 0 to 1) of the segment's part in the cell,
    // padded by a rounding's width, and says whether to visit the cell's wedges (in a crowded
    // cell, whether to walk on through its finer cells, each entered the same way); f(k) is then
    // called for each not yet visited. A caller whose answer for the part is settled (the
    // part lies inside wedges already found) passes over the wedges there: any other part of
    // the segment they meet lies in another cell. Returns the last answer of f (c_stop when it
    // stopped the walk).
    template <class Enter, class F>
    int ForEachAlongCells(RingPnt const& p0, RingPnt const& p1, Enter&& enter, F&& f) const {
        if (m_f.nx <= 0) return c_goOn;
        BeginVisit();
        return WalkOnAlongCells(p0, p1, enter, f);
    }

    // A visit of wedges picked by the caller before a walk along a line: BeginVisit unmarks
    // all wedges, MarkVisited(k) marks wedge k and says whether it was not marked yet, and
    // WalkOnAlongCells walks as ForEachAlongCells does, passing over the wedges marked.
    void BeginVisit() const {
        if (++m_visit == 0) {
            std::fill(m_stamp.begin(), m_stamp.end(), 0u);
            m_visit = 1;
        }
    }
    bool MarkVisited(int k) const {
        unsigned& s = m_stamp[static_cast<size_t>(k)];
        if (s == m_visit) return false;
        s = m_visit;
        return true;
    }
    template <class Enter, class F>
    int WalkOnAlongCells(RingPnt const& p0, RingPnt const& p1, Enter&& enter, F&& f) const {
        if (m_f.nx <= 0) return c_goOn;
        int last = c_goOn;
        // The wedges of one cell (of the coarse grid or of a crowded cell's finer one).
        auto visit = [&](int const* first, int const* end) {
            for (int const* it = first; it != end; ++it) {
                int const k = *it;
                if (!MarkVisited(k)) continue;
                last = f(k);
                if (last != c_goOn) return;
            }
        };
        bool stopped = false;
        WalkCells(m_f, p0, p1, 0.0, 1.0, [&](int cell, double u0, double u1) {
            if (m_cellStart[cell] == m_cellStart[cell + 1] || !enter(u0, u1)) return false;
            int const sub = m_subOf.empty() ? -1 : m_subOf[cell];
            if (sub < 0) {
                visit(m_items.data() + m_cellStart[cell], m_items.data() + m_cellStart[cell + 1]);
                return stopped = last == c_stop;
            }
            // A crowded cell: the walk goes on through its finer cells, along the segment's part
            // in the cell.
            Sub const& sc = m_subs[static_cast<size_t>(sub)];
            WalkCells(sc.f, p0, p1, u0, u1, [&](int fine, double v0, double v1) {
                int const* starts = m_subStart.data() + sc.start + fine;
                if (starts[0] == starts[1] || !enter(v0, v1)) return false;
                visit(m_subItems.data() + starts[0], m_subItems.data() + starts[1]);
                return stopped = last == c_stop;
            });
            return stopped;
        });
        return stopped ? c_stop : last;
    }

    // The entries of all cells together, and of all finer grids over crowded cells.
    size_t Entries() const { return m_items.size(); }
    size_t FineEntries() const { return m_subItems.size(); }

    // Whether p lies in one of wedges, the wedges the index was built from, as RingInWedge
    // tells it: strictly inside, farther than inset from each side. Stops at the first.
    // hint, when given: a wedge tried first (-1 for none), set to the one found holding p. The
    // pieces of a spiky outline's ring judged one after another lie mostly in one long miter,
    // found among hundreds in the cell.
    bool AnyHolds(std::vector<RingWedge> const& wedges, RingPnt const& p, double inset,
                  int* hint = nullptr) const;

    // Calls f(k) for every wedge k whose triangle may hold p (every one that does).
    template <class F>
    void ForEachAt(RingPnt const& p, F&& f) const {
        int const* first = nullptr;
        int const* end = nullptr;
        if (!ItemsAt(p, first, end)) return;
        for (int const* it = first; it != end; ++it) f(*it);
    }

private:
    // A uniform grid: cells of side h from (x0, y0), the first and last rows and columns taking
    // in whatever lies beyond them; xlo .. yhi: the extent outside which no wedge lies.
    struct Frame {
        double x0 = 0;
        double y0 = 0;
        double h = 1;
        int nx = 0;
        int ny = 0;
        double xlo = 0;
        double ylo = 0;
        double xhi = 0;
        double yhi = 0;
    };
    // The finer grid of a crowded cell: its cells' entries start at m_subStart[start].
    struct Sub {
        Frame f;
        int start = 0;
    };

    // The cell that holds p; -1 outside the wedges' extent, where no wedge holds it.
    int CellAt(RingPnt const& p) const {
        if (m_f.nx <= 0 || !(p.x >= m_f.xlo && p.x <= m_f.xhi && p.y >= m_f.ylo && p.y <= m_f.yhi))
            return -1;
        return Cell(p.y - m_f.y0, m_f.ny, m_f.h) * m_f.nx + Cell(p.x - m_f.x0, m_f.nx, m_f.h);
    }
    static int Cell(double offset, int n, double h) {
        double const c = std::floor(offset / h);
        return c < 0 ? 0 : (c >= n - 1 ? n - 1 : static_cast<int>(c));
    }
    // The rows of g the convex polygon pts (a segment for two points) meets; false for none.
    bool Rows(Frame const& g, RingPnt const* pts, int n, int& r0, int& r1) const;
    // The columns it meets within row r, padded by a rounding's width; false for none.
    bool Cols(Frame const& g, RingPnt const* pts, int n, int r, int& c0, int& c1) const;
    // The cells first .. last (numbered by rows) of one row of a grid that a wedge meets.
    struct CellRun {
        int first;
        int last;
        int wedge;
    };
    // Appends the runs of the cells of g that the triangle pts of wedge k meets (as Rows and
    // Cols pad it), rows ascending.
    void AddRuns(Frame const& g, RingPnt const* pts, int k, std::vector<CellRun>& runs) const;
    // Appends the entries of cells cells given by runs to items, each cell's in the order of
    // runs, and where each cell's start in items to starts (cells + 1 of them). Entering the
    // runs found once instead of finding the cells again to place them spares a pass over the
    // wedges' geometry.
    static void PlaceRuns(std::vector<CellRun> const& runs, int cells, std::vector<int>& starts,
                          std::vector<int>& items);
    // Narrows (u0, u1) to the parameters of the segment p0-p1 within the cell of row r and
    // column c of g, padded by a rounding's width (the first and last rows and columns reaching
    // on without end, as Cell takes in whatever lies beyond them).
    void PartIn(Frame const& g, RingPnt const& p0, RingPnt const& p1, int r, int c, double& u0,
                double& u1) const;
    // Calls cell(k, v0, v1) for each cell k of g that the part u0 .. u1 of the segment p0-p1
    // meets, in the segment's way by rows, with the parameters of the part within it (PartIn),
    // until it returns true.
    template <class Cell>
    void WalkCells(Frame const& g, RingPnt const& p0, RingPnt const& p1, double u0, double u1,
                   Cell&& cell) const {
        auto at = [&](double u) {
            return u == 0 ? p0
                          : (u == 1 ? p1
                                    : RingPnt{p0.x + u * (p1.x - p0.x), p0.y + u * (p1.y - p0.y)});
        };
        RingPnt const pts[2] = {at(u0), at(u1)};
        int r0 = 0, r1 = 0;
        if (!Rows(g, pts, 2, r0, r1)) return;
        bool const down = p1.y < p0.y;
        for (int step = 0; step <= r1 - r0; ++step) {
            int const r = down ? r1 - step : r0 + step;
            int c0 = 0, c1 = 0;
            if (!Cols(g, pts, 2, r, c0, c1)) continue;
            for (int c = c0; c <= c1; ++c) {
                double v0 = u0;
                double v1 = u1;
                PartIn(g, p0, p1, r, c, v0, v1);
                if (cell(r * g.nx + c, v0, v1)) return;
            }
        }
    }
    // The entries of the cell (or finer cell) that holds p; false outside the wedges' extent.
    bool ItemsAt(RingPnt const& p, int const*& first, int const*& end) const;
    // Enters the wedges of each crowded cell again in a finer grid over it.
    void BuildFine(std::vector<RingWedge> const& wedges);
    static constexpr int c_crowded = 128;       // wedges in a cell that has a finer grid over it
    static constexpr int c_fineMax = 32;        // the most rows and columns of a finer grid
    static constexpr size_t c_fineBudget = 128; // entries of all finer grids per wedge, at most

    Frame m_f;
    std::vector<int> m_cellStart;
    std::vector<int> m_items;
    std::vector<int> m_subOf; // of each cell, its finer grid in m_subs, or -1
    std::vector<Sub> m_subs;
    std::vector<int> m_subStart;
    std::vector<int> m_subItems;
    // Whether wedge k holds p, as AnyHolds tells it.
    bool Holds(RingWedge const& w, size_t k, RingPnt const& p, double inset) const;
    // The lengths of each wedge's sides a-m, m-b and b-a, as RingInWedge measures them: a point
    // tested against the many wedges of a cell costs no root.
    std::vector<std::array<double, 3>> m_sides;
    mutable std::vector<unsigned> m_stamp;
    mutable unsigned m_visit = 0;
    double m_pad = 0;
};

// The polygon's edges in a tree of runs of consecutive edges, for the judgement whether a
// stretch comes nearer to the polygon than the distance. A run is bounded by its box and by the
// capsule around the chord from its first point to its last (the radius is the farthest of its
// end points from the chord: every edge of the run lies in that capsule). A grid padded by the
// distance hands every edge within the distance to the exact test, and their number grows with
// the edges' density, so dense outlines grew quadratically; a smooth source bends away from a
// run's chord by little, so here only the runs at the stretch's foot reach the exact test, about
// log n of them. The edges tested exactly are those the padded grid would test, less runs
// farther than the distance by far more than rounding: the answer is the grid's. The tree keeps
// a reference to base, which must outlive it.
class RingNearTree {
public:
    RingNearTree(std::vector<RingLine> const& base, double pad);

    // Whether an edge whose box, padded by pad, meets the box of a-b lies nearer than limit to
    // a-b (RingSegDist).
    bool AnyNearer(RingPnt const& a, RingPnt const& b, double limit) const;

private:
    struct Node {
        SegBoxGrid::Box box;
        RingPnt c0;
        RingPnt c1;
        double r = 0;
        bool flat = false; // r well below the box's size
        int lo = -1;       // the edges lo .. hi - 1; lo < 0: none of them valid
        int hi = -1;
        int left = -1; // -1: a leaf
        int right = -1;
    };
    static constexpr int c_leafEdges = 4;

    int BuildNode(int lo, int hi);

    std::vector<RingLine> const& m_base;
    std::vector<SegBoxGrid::Box> m_padded; // as the grid pads them
    std::vector<char> m_valid;             // the grid leaves out inverted or non-finite boxes
    std::vector<Node> m_nodes;
    double m_margin = 0;
};

// Which side of a closed polygon a point lies on. A stretch of the ring that keeps its distance
// from the polygon is boundary only on the side the offsets go to: inward, the miters of sharp
// notches run across the polygon and out beyond its far side, where they stay as far from it as
// any boundary does. The polygon's edges need no order or direction; the point must not lie on
// one. Cost: a ray along x or y through the cells of a grid of the edges' boxes, to the nearest
// side of their extent: across a long thin band, not along it.
class RingSideIndex {
public:
    RingSideIndex() = default; // of no edges: every point outside
    explicit RingSideIndex(std::vector<RingLine> base);

    // Whether p lies inside the polygon (an odd number of its edges cross the ray from p).
    bool Inside(RingPnt const& p) const;

    // Whether p lies beyond the edges' extent, outside the polygon: told without a ray.
    bool BeyondExtent(RingPnt const& p) const {
        return !(p.x >= m_x0 && p.x <= m_x1 && p.y >= m_y0 && p.y <= m_y1);
    }

    // The side the offsets by dist of the ring's lines lie on: +1 inside, -1 outside, 0 when no
    // line tells. A line parallel to an edge at the distance, its middle over the edge's middle
    // part, is that edge's offset: its side of the edge is the offset side. The majority of the
    // edges so found for up to 33 lines spread over the ring decides.
    int OffsetSide(std::vector<RingLine> const& ring, double dist) const;

private:
    std::vector<RingLine> m_base;
    SegBoxGrid m_grid; // the edges' boxes, unpadded
    // The edges' extent.
    double m_x0 = std::numeric_limits<double>::infinity();
    double m_y0 = std::numeric_limits<double>::infinity();
    double m_x1 = -std::numeric_limits<double>::infinity();
    double m_y1 = -std::numeric_limits<double>::infinity();
};

// Judges the stretches of a ring run by run: a run goes from one crossing to the next
// (P::crossingEnd marks a stretch that ends at a crossing), the ring stays on one side of the
// boundary along it, so its first, middle and last stretch vote through near(k) (true: the
// stretch comes too near the source) and the majority sets P::keep of the whole run (a crossing
// hidden by rounding makes at most one of them disagree). A ring without crossings takes one
// judgement. After the vote, drop(first, count) may still reject a kept run.
template <class P, class Near, class Drop>
void JudgeRingRuns(std::vector<P>& parts, Near&& near, Drop&& drop) {
    int const np = static_cast<int>(parts.size());
    int runStart = 0;
    for (int k = 0; k < np; ++k)
        if (parts[static_cast<size_t>((k + np - 1) % np)].crossingEnd) {
            runStart = k;
            break;
        }
    for (int done = 0; done < np;) {
        int len = 0;
        while (len < np - done) {
            bool const end = parts[static_cast<size_t>((runStart + len) % np)].crossingEnd;
            ++len;
            if (end) break;
        }
        auto at = [&](int k) { return (runStart + k) % np; };
        int votes = 0;
        int const nProbes = len >= 3 ? 3 : 1;
        int const probes[3] = {0, len / 2, len - 1};
        for (int q = 0; q < nProbes; ++q)
            if (!near(at(nProbes == 3 ? probes[q] : len / 2))) ++votes;
        bool const keep = 2 * votes > nProbes && !drop(runStart, len);
        for (int k = 0; k < len; ++k) parts[static_cast<size_t>(at(k))].keep = keep;
        done += len;
        runStart = at(len);
    }
}

// ring: the pieces in ring order, each starting where the one before ends (the last ending at
// the first's start), each naming the edge of base it is an offset of (RingLine::base, or -1: the
// edges its neighbours on the ring name serve it all the same); base: the polygon's edges; wedges:
// the miter wedges; dist: the distance (its magnitude is used); tol: the caller's tolerance. loops
// receives the closed loops, each in ring direction, and open the chains of kept stretches that
// would not close (rounding beyond tol), so that the caller can hand them on as open curves.
// Returns false (both empty) when the ring is empty.
bool TrimLineRing(std::vector<RingLine> const& ring, std::vector<RingLine> const& base,
                  std::vector<RingWedge> const& wedges, double dist, double tol,
                  std::vector<std::vector<RingLine>>& loops,
                  std::vector<std::vector<RingLine>>& open);

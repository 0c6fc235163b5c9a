// The wavefront behind the automatic roof: edge, split and ridge events in height order.

#include "objects/roof/AutoRoofWavefront.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using WV2 = Vec2<double>;

// Directions closer to parallel than this (cross product of unit vectors) count as parallel.
constexpr double kWaveParallel = 1e-12;
// Nodes closer than this share one, relative to the size of the outline.
constexpr double kWaveRelTol = 1e-9;
// A change of speed below this does not make an edge shrink or a corner approach an edge.
constexpr double kWaveRate = 1e-12;
// A swept box or path of more cells than this goes to the grid's list of wide entries, which
// every look reads whole.
constexpr long long kWaveWideCells = 64;
// A shape whose box spans at most this many cells takes them all; a larger one only the cells
// its hull meets.
constexpr int kWaveBoxCells = 6;
// The most points of a shape put into cells: an edge's swept quadrilateral.
constexpr int kWaveShapeMax = 4;
// The window is this many cells' run at the speed this share of the corners stays below:
// fewer windows (each fills the grids afresh) against wider sweeps (more cells per entry).
constexpr double kWaveWindowCells = 3.0;
constexpr double kWaveSpeedShare = 0.9;

// One outline edge's line as the wavefront moves it: at time t it holds the points x with
// n·x = c + t (n the unit inward normal, dir the unit direction along the outline).
struct WaveLine {
    WV2 n{0.0, 0.0};
    WV2 dir{0.0, 0.0};
    double c = 0.0;
};

// A corner of a wavefront polygon between its in line (the edge arriving) and its out line
// (the edge leaving, towards next). Lines, start and speed never change; a changed corner is
// a new one.
struct WaveVert {
    int prev = -1;
    int next = -1;
    int in = -1;
    int out = -1;
    WV2 p0{0.0, 0.0};
    double t0 = 0.0;
    WV2 vel{0.0, 0.0};
    int node = -1;
    int poly = 0; // the piece of the wavefront's inside it bounds, with its holes
    int loop = 0; // the cycle of corners it lies on: a piece has one outer cycle and its holes'
    // Flags in one byte: the corners are many and walked often, and the cycle number took the
    // room the flags had.
    bool alive : 1 = true;
    bool spike : 1 = false;   // in and out run back to back on one line
    bool reflex : 1 = false;  // turns clockwise: may split its polygon
    bool pending : 1 = false; // waits for a later time window to look for its edge again
    bool flushed : 1 = false; // looked at its whole polygon once no event was left
};

enum WaveKind : int { c_waveCollapse = 0, c_waveFold = 1, c_waveSplit = 2 };

// A segment of the face of outline edge line, as the events leave them.
struct WaveSeg {
    int line;
    int a;
    int b;
};

// Entries by cell of the search grid: each cell's entries chain through one array in the order
// they came, so that a window's grid costs a few arrays however many cells it fills, and
// emptying it costs the cells it used.
template <class E>
struct WaveCells {
    struct Item {
        E e;
        int next;
    };
    std::vector<int> first; // per cell: its first entry, -1 when it has none
    std::vector<int> last;  // per cell holding entries: its last
    std::vector<Item> items;
    std::vector<int> used; // cells holding entries, to be emptied at the next window
    std::vector<E> wide;   // entries of too many cells, which every look reads whole

    void Init(size_t cells, size_t expect) {
        first.assign(cells, -1);
        last.assign(cells, -1);
        items.reserve(expect);
    }
    void Clear() {
        for (int c : used) first[c] = -1;
        used.clear();
        items.clear();
        wide.clear();
    }
    void Add(int c, E const& e) {
        int const k = static_cast<int>(items.size());
        items.push_back(Item{e, -1});
        if (first[c] < 0) {
            first[c] = k;
            used.push_back(c);
        } else {
            items[last[c]].next = k;
        }
        last[c] = k;
    }
    template <class F>
    void ForEach(int c, F&& f) const {
        for (int k = first[c]; k >= 0; k = items[k].next) f(items[k].e);
    }
    void Empty() {
        first.clear();
        last.clear();
        Clear();
    }
};

// A slot of the nodes' cell table (see Wavefront::m_nodeCells).
struct WaveNodeCell {
    std::int64_t key;
    int first; // -1: an empty slot
    int last;
};

struct WaveEvent {
    double t;
    int kind;
    int v;
    int w;
    bool operator>(WaveEvent const& o) const {
        if (t != o.t) return t > o.t;
        if (kind != o.kind) return kind > o.kind;
        return v > o.v;
    }
};

// The largest working arrays of a call, kept per thread between calls, emptied but not freed:
// a roof rebuilt again and again takes them back instead of asking the allocator afresh, which
// hands such arrays back to the system at the end of a call and faults their pages in again at
// the next. Only those of outlines up to kWaveKeptCorners corners are kept.
constexpr std::size_t kWaveKeptCorners = 16384;
struct WaveArrays {
    std::vector<WaveLine> lines;
    std::vector<WaveVert> verts;
    std::vector<WaveEvent> queue;
    std::vector<WaveSeg> segs;
    std::vector<WaveNodeCell> nodeCells;
    std::vector<int> nodeNext;
    std::vector<int> seen;
    WaveCells<std::pair<int, int>> edgeCells;
    WaveCells<int> cornerCells;
    bool lent = false; // to a call now running on the thread

    // Empties every array, keeping its room.
    void Empty() {
        lines.clear();
        verts.clear();
        queue.clear();
        segs.clear();
        nodeCells.clear();
        nodeNext.clear();
        seen.clear();
        edgeCells.Empty();
        cornerCells.Empty();
    }
    // The thread's kept arrays, lent to the call, or its own when they are lent already.
    static WaveArrays& Borrow(WaveArrays& own) {
        thread_local WaveArrays kept;
        if (kept.lent) return own;
        kept.lent = true;
        return kept;
    }
};

class Wavefront {
public:
    Wavefront(double tol, RoofWaveSkeleton& out, bool grid)
        : m_tol(tol), m_out(out), m_arrays(WaveArrays::Borrow(m_own)), m_lines(m_arrays.lines),
          m_verts(m_arrays.verts), m_queue(m_arrays.queue), m_segs(m_arrays.segs),
          m_nodeCells(m_arrays.nodeCells), m_nodeNext(m_arrays.nodeNext), m_indexed(grid),
          m_edgeCells(m_arrays.edgeCells), m_cornerCells(m_arrays.cornerCells),
          m_seen(m_arrays.seen) {
        m_arrays.Empty();
    }
    ~Wavefront() {
        if (&m_arrays == &m_own) return;
        // A huge outline's arrays are not kept.
        if (m_lines.capacity() > kWaveKeptCorners) m_arrays = WaveArrays{};
        m_arrays.lent = false;
    }
    Wavefront(Wavefront const&) = delete;
    Wavefront& operator=(Wavefront const&) = delete;

    // The corners of every loop one after the other, loop k ending before loopEnds[k].
    void Run(std::vector<WV2> const& corners, std::vector<int> const& loopEnds, int maxSteps);

private:
    double m_tol;
    RoofWaveSkeleton& m_out;
    // The working arrays: the thread's kept ones, or m_own when a call on the thread holds
    // those already.
    WaveArrays m_own;
    WaveArrays& m_arrays;
    std::vector<WaveLine>& m_lines;
    std::vector<WaveVert>& m_verts;
    // The events as a heap, earliest on top (a vector of its own, so that it can be reserved).
    std::vector<WaveEvent>& m_queue;
    // The faces' segments in the order the events leave them, sorted out by face at the end.
    std::vector<WaveSeg>& m_segs;
    // Nodes by plane cell, for NodeAt: an open-addressing table of cell keys (a power of two
    // of slots, at most half of them used), each slot holding the first and last node of its
    // key, which chain through m_nodeNext in the order they were made.
    using NodeCell = WaveNodeCell;
    std::vector<NodeCell>& m_nodeCells;
    std::vector<int>& m_nodeNext;
    int m_nodeCellsUsed = 0;
    int m_nodeShift = 64;
    double m_cell = 1.0;
    double m_now = 0.0;
    // Live reflex corners: while there are none (a convex outline, or once its reflex corners
    // have split it), no new edge can stand in a corner's way and none need be looked for.
    int m_reflexLive = 0;
    int m_maxSteps = 0;

    // The grid search. Two grids of m_gn x m_gn cells over the outline's box (points outside
    // go to the border cells): live edges, each by its start corner with the end corner it had
    // when entered, in the cells of the box it sweeps from then until m_winEnd; and live reflex
    // corners in the cells of the path they run in that time. An edge a reflex corner reaches
    // by m_winEnd meets its path in some cell, so looking there finds every hit up to that
    // time; a corner that finds none waits (pending) for the next window, which starts when
    // the next event lies beyond m_winEnd.
    bool m_indexed = false;
    bool m_gridValid = false;
    double m_gx = 0.0;
    double m_gy = 0.0;
    double m_gh = 1.0;
    int m_gn = 1;
    double m_margin = 0.0;
    double m_winLen = 0.0;
    double m_winEnd = 0.0;
    int m_polyCount = 1;
    int m_loopCount = 1;
    // Per piece of the inside: the cycles that bound it (its outer cycle and its holes'). A piece
    // of one cycle, as every piece of an outline without holes is, needs no look beyond it.
    std::vector<int> m_polyCycles;
    // The cycles that run clockwise round a hole, by number, each with a live corner on it: a
    // split of a piece with holes sorts only these (its outer cycle stays), without looking at
    // every corner. A corner made or renumbered on a cycle becomes its corner of record.
    std::vector<int> m_holeLoops;
    std::vector<char> m_loopHole; // per cycle number: runs round a hole
    // Per cycle number: an outer cycle that joined a hole's (it may give one back when split).
    std::vector<char> m_loopJoined;
    std::vector<int> m_loopRep; // per cycle number: a corner on it
    WaveCells<std::pair<int, int>>& m_edgeCells;
    WaveCells<int>& m_cornerCells;
    std::vector<double> m_speeds;
    std::vector<int> m_cells;
    // The corner whose path over the window m_cells holds, as EnterCorner took it (-1: none),
    // and whether it fitted the cells: the look for its edge that follows takes them as they are.
    int m_cellsOf = -1;
    bool m_cellsFit = false;
    std::vector<int> m_pending;
    std::vector<int>& m_seen; // per corner: the last look that met it
    int m_look = 0;
    std::vector<int> m_ties;
    // Scratch of the steps that are never nested, kept to spare an allocation per step.
    std::vector<int> m_waiting;
    std::vector<int> m_ring;
    std::vector<int> m_ringNodes;
    std::vector<int> m_holes;
    std::vector<int> m_seenLoops;

    WV2 Pos(int v, double t) const { return m_verts[v].p0 + m_verts[v].vel * (t - m_verts[v].t0); }
    std::int64_t CellKey(long long ix, long long iy) const {
        return static_cast<std::int64_t>(ix) * 73856093LL ^
               static_cast<std::int64_t>(iy) * 19349663LL;
    }
    int NodeAt(WV2 const& p, double t);
    // The slot of the key in m_nodeCells, or the empty slot where it would go.
    int NodeCellSlot(std::int64_t key) const {
        std::size_t const mask = m_nodeCells.size() - 1;
        std::size_t s = static_cast<std::size_t>(
            static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ULL >> m_nodeShift);
        while (m_nodeCells[s].first >= 0 && m_nodeCells[s].key != key) s = (s + 1) & mask;
        return static_cast<int>(s);
    }
    // An empty table of at least 2 * cells slots.
    void InitNodeCells(std::size_t cells);
    void AddSeg(int line, int a, int b);
    int MakeVert(int in, int out, int node, double t);
    void EndVert(int v, int node);
    int CycleSize(int v, int limit) const;
    void QueueEdge(int a);
    void QueueVert(int v);
    // The first edge of v's polygon that v reaches, and when and where.
    bool SplitTarget(int v, double& t, int& edge, WV2& at);
    // By looking at every edge of the polygon.
    bool FullSplitTarget(int v, double& t, int& edge, WV2& at) const;
    // Through the grid, up to the window's end; v waits for the next window when it finds none.
    bool GridSplitTarget(int v, double& t, int& edge, WV2& at);
    // The cells that the convex hull of the n points meets (grown by the margin) into m_cells;
    // false when they are too many (or the points not finite) for the cell lists.
    bool ShapeCells(WV2 const* pts, int n);
    // The edge from a as it sweeps from now to the window's end: its ends then and there.
    void SweptShape(int a, WV2* pts) const;
    // Enters the edge from a into the grid; true when it went into cells, which m_cells then
    // holds (false too when the grid does not follow the edges).
    bool EnterEdge(int a);
    void EnterCorner(int v);
    // Puts e into the cells of the shape (true), or into the wide list when they are too many.
    template <class E>
    bool EnterCells(WaveCells<E>& cells, E const& e, WV2 const* pts, int n) {
        if (!ShapeCells(pts, n)) {
            cells.wide.push_back(e);
            return false;
        }
        for (int c : m_cells) cells.Add(c, e);
        return true;
    }
    // A new window from now to end: the grids filled afresh, the waiting corners look again.
    void Rebuild(double end);
    void EnsureGrid();
    void Wait(int v);
    // Once no event is left, the waiting corners look at every edge of their polygons.
    void FlushPending();
    // After a split into the cycles of y and x: the smaller one gets a new number, and the
    // piece that falls off gets one with the holes it encloses.
    void SeparatePolys(int y, int x);
    // Before reflex corner v joins the cycle of edge a (a hole's, or the outer cycle of v's
    // hole): the smaller of the two takes the other's number.
    void JoinLoops(int v, int a);
    // Whether c's cycle now runs clockwise round an area wider than the rounding (a hole's).
    bool RunsRoundAHole(int c) const;
    // Twice the signed area of c's cycle now (positive for an outer cycle, negative for a hole's).
    double CycleArea(int c) const;
    // Where the point lies against c's cycle now: 1 inside, 0 outside, -1 on it (within a few
    // tolerances of one of its edges).
    int SideOfCycle(WV2 const& p, int c) const;
    // Whether the hole's cycle of corner h lies inside c's cycle now, judged by the first point
    // off c's cycle just inside the hole beside the middle of one of its edges: the hole's own
    // corners and edges can lie on c's cycle where the strip between them closed at this time.
    bool CycleInside(int h, int c) const;
    // Sets the piece (and, when loop >= 0, the cycle number) of every corner on c's cycle.
    void Relabel(int c, int poly, int loop);
    // Puts corner k on cycle loop, as the cycle's corner of record.
    void SetLoop(int k, int loop) {
        m_verts[k].loop = loop;
        if (loop >= static_cast<int>(m_loopRep.size())) {
            m_loopRep.resize(loop + 1, -1);
            m_loopHole.resize(loop + 1, 0);
            m_loopJoined.resize(loop + 1, 0);
        }
        m_loopRep[loop] = k;
    }
    // Whether cycle number loop still runs round a hole (and takes that from now on).
    void SetLoopHole(int loop, bool hole) {
        m_loopHole[loop] = hole;
        auto const at = std::find(m_holeLoops.begin(), m_holeLoops.end(), loop);
        if (hole && at == m_holeLoops.end()) m_holeLoops.push_back(loop);
        if (!hole && at != m_holeLoops.end()) m_holeLoops.erase(at);
    }
    // One corner of each hole's cycle of the piece poly other than the cycles of y and x, into
    // out; false when a record is stale (then every corner is looked at).
    bool HoleCycles(std::vector<int>& out, int poly, int y, int x) const;
    // Whether v's piece of the inside has cycles beside v's own (a hole in it).
    bool HasOtherCycles(int v) const { return m_polyCycles[m_verts[v].poly] > 1; }
    // The live edges of v's piece that lie on cycles other than v's, by their start corner.
    template <class F>
    void ForOtherCycles(int v, F&& f) const {
        int const poly = m_verts[v].poly;
        int const loop = m_verts[v].loop;
        for (int k = 0; k < static_cast<int>(m_verts.size()); ++k)
            if (WaveVert const& x = m_verts[k]; x.alive && x.poly == poly && x.loop != loop) f(k);
    }
    // (m_seen grows with the corners, in MakeVert.)
    bool NewSeen(int v) {
        if (m_seen[v] == m_look) return false;
        m_seen[v] = m_look;
        return true;
    }
    bool IsReflex(int v) const { return m_verts[v].reflex; }
    void Push(WaveEvent const& e) {
        m_queue.push_back(e);
        std::push_heap(m_queue.begin(), m_queue.end(), std::greater<>());
    }
    WaveEvent Pop() {
        std::pop_heap(m_queue.begin(), m_queue.end(), std::greater<>());
        WaveEvent const e = m_queue.back();
        m_queue.pop_back();
        return e;
    }
    void Kill(int v) {
        if (m_verts[v].alive && m_verts[v].reflex) --m_reflexLive;
        m_verts[v].alive = false;
    }
    // When reflex corner v reaches the edge from corner a, if it does while the edge is there.
    bool HitTime(int v, int a, double& t, WV2& at) const;
    // A new edge from corner a may stand in the way of reflex corners of its polygon earlier
    // than what they wait for: each such corner gets an event at that time too.
    void QueueHitsOn(int a);
    void Link(int a, int b) {
        m_verts[a].next = b;
        m_verts[b].prev = a;
    }
    // The number of corners of c's polygon when every one stands where c does now, else 0: a
    // polygon shrunk to a point, as a regular outline does at its centre, where rounding would
    // leave corners that look reflex and search the whole polygon for an edge to split.
    int ShrunkToPoint(int c) const;
    // Puts corner c (already linked) into play: merged away when its lines are one, the
    // polygon finished when it has fewer than three corners, else its events queued.
    void Settle(int c);
    void Finish(int v);
    bool Collapse(int a, int b);
    bool Split(int v);
    bool Fold(int v);
    // A ridge left by one event may pass a node that a later event of the same time made on
    // it (a ridge meeting another ridge in its middle): such ridges are cut at those nodes, so
    // that neighbouring faces share their boundary node for node.
    void CutRidgesAtNodes();
};

void Wavefront::CutRidgesAtNodes() {
    std::vector<int> byTime(m_out.nodes.size());
    for (size_t k = 0; k < byTime.size(); ++k) byTime[k] = static_cast<int>(k);
    std::sort(byTime.begin(), byTime.end(),
              [&](int a, int b) { return m_out.nodes[a].time < m_out.nodes[b].time; });
    // The segments by face, each face's in the order they came.
    size_t const faces = m_out.faceSegs.size();
    std::vector<int> from(faces + 1, 0);
    for (WaveSeg const& g : m_segs) ++from[g.line + 1];
    for (size_t j = 0; j < faces; ++j) from[j + 1] += from[j];
    std::vector<std::pair<int, int>> byFace(m_segs.size());
    {
        std::vector<int> at(from.begin(), from.end() - 1);
        for (WaveSeg const& g : m_segs) byFace[at[g.line]++] = {g.a, g.b};
    }
    std::vector<std::pair<double, int>> on;
    std::vector<std::pair<int, int>> cut;
    std::vector<std::pair<int, int>> kept;
    for (size_t j = 0; j < faces; ++j) {
        cut.clear();
        for (int g = from[j]; g < from[j + 1]; ++g) {
            auto const [a, b] = byFace[g];
            RoofWaveNode const& na = m_out.nodes[a];
            RoofWaveNode const& nb = m_out.nodes[b];
            if (std::fabs(na.time - nb.time) > m_tol) {
                cut.emplace_back(a, b);
                continue;
            }
            WV2 const d = nb.pos - na.pos;
            double const len = std::sqrt(d.Dot(d));
            on.clear();
            auto lo = std::lower_bound(byTime.begin(), byTime.end(), na.time - m_tol,
                                       [&](int k, double t) { return m_out.nodes[k].time < t; });
            for (auto it = lo; it != byTime.end() && m_out.nodes[*it].time <= na.time + m_tol;
                 ++it) {
                if (*it == a || *it == b || len <= 0.0) continue;
                WV2 const q = m_out.nodes[*it].pos - na.pos;
                double const s = q.Dot(d) / len;
                if (s <= m_tol || s >= len - m_tol || std::fabs(q.Cross(d)) / len > m_tol) continue;
                on.emplace_back(s, *it);
            }
            std::sort(on.begin(), on.end());
            int from = a;
            for (auto const& [s, k] : on) {
                cut.emplace_back(from, k);
                from = k;
            }
            cut.emplace_back(from, b);
        }
        // A stretch a face holds twice (out along a ridge and back) is a spike of no width,
        // which rounding can leave where events nearly coincide: both copies go.
        std::sort(cut.begin(), cut.end(), [](auto const& x, auto const& y) {
            return std::minmax(x.first, x.second) < std::minmax(y.first, y.second);
        });
        kept.clear();
        for (size_t k = 0; k < cut.size();) {
            size_t e = k + 1;
            while (e < cut.size() && std::minmax(cut[e].first, cut[e].second) ==
                                         std::minmax(cut[k].first, cut[k].second))
                ++e;
            if ((e - k) % 2 == 1) kept.push_back(cut[k]);
            k = e;
        }
        m_out.faceSegs[j].assign(kept.begin(), kept.end());
    }
}

int Wavefront::NodeAt(WV2 const& p, double t) {
    double const fx = std::floor(p.x / m_cell);
    double const fy = std::floor(p.y / m_cell);
    long long const ix = static_cast<long long>(fx);
    long long const iy = static_cast<long long>(fy);
    // The cells before and after p's own (-1 and 1) that a node within tol of it can lie in:
    // a node at most tol before p lies at or after p - w, whose cell is p's own when p stands
    // farther than w from the cell's border (w is tol grown past the rounding of p - w and of
    // the division).
    auto reach = [&](double v, double f, int& lo, int& hi) {
        lo = -1;
        hi = 1;
        if (!std::isfinite(v) || !(std::fabs(f) < 0x1p52)) return;
        double const w = 2.0 * m_tol + 1e-12 * std::fabs(v);
        if ((v - w) / m_cell >= f) lo = 0;
        if ((v + w) / m_cell < f + 1.0) hi = 0;
    };
    int xlo = -1, xhi = 1, ylo = -1, yhi = 1;
    reach(p.x, fx, xlo, xhi);
    reach(p.y, fy, ylo, yhi);
    // The cells are looked at in a fixed order and the first node close enough is taken. A cell
    // no such node can lie in is passed over, unless its key is that of one that is looked at:
    // then both are one list, met first at the earlier of the two.
    std::int64_t keys[9];
    bool within[9];
    for (int dx = -1, c = 0; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy, ++c) {
            keys[c] = CellKey(ix + dx, iy + dy);
            within[c] = dx >= xlo && dx <= xhi && dy >= ylo && dy <= yhi;
        }
    for (int c = 0; c < 9; ++c) {
        bool look = within[c];
        for (int e = 0; e < 9 && !look; ++e) look = within[e] && keys[e] == keys[c];
        if (!look) continue;
        NodeCell const& cell = m_nodeCells[NodeCellSlot(keys[c])];
        if (cell.first < 0) continue;
        for (int k = cell.first; k >= 0; k = m_nodeNext[k]) {
            RoofWaveNode const& q = m_out.nodes[k];
            if (std::fabs(q.pos.x - p.x) <= m_tol && std::fabs(q.pos.y - p.y) <= m_tol &&
                std::fabs(q.time - t) <= m_tol)
                return k;
        }
    }
    int const k = static_cast<int>(m_out.nodes.size());
    m_out.nodes.push_back(RoofWaveNode{p, t});
    m_nodeNext.push_back(-1);
    if (2 * (m_nodeCellsUsed + 1) > static_cast<int>(m_nodeCells.size())) {
        // Grown to twice the slots: the chains stay, only the keys move.
        std::vector<NodeCell> old;
        old.swap(m_nodeCells);
        InitNodeCells(old.size());
        for (NodeCell const& c : old)
            if (c.first >= 0) m_nodeCells[NodeCellSlot(c.key)] = c;
    }
    std::int64_t const key = CellKey(ix, iy);
    NodeCell& cell = m_nodeCells[NodeCellSlot(key)];
    if (cell.first < 0) {
        cell = NodeCell{key, k, k};
        ++m_nodeCellsUsed;
    } else {
        m_nodeNext[cell.last] = k;
        cell.last = k;
    }
    return k;
}

void Wavefront::InitNodeCells(std::size_t cells) {
    std::size_t size = 16;
    int shift = 60;
    while (size < 2 * cells) {
        size *= 2;
        --shift;
    }
    m_nodeCells.assign(size, NodeCell{0, -1, -1});
    m_nodeShift = shift;
}

void Wavefront::AddSeg(int line, int a, int b) {
    if (a == b || line < 0) return;
    m_segs.push_back(WaveSeg{line, a, b});
}

int Wavefront::MakeVert(int in, int out, int node, double t) {
    WaveVert v;
    v.in = in;
    v.out = out;
    v.node = node;
    v.p0 = m_out.nodes[node].pos;
    v.t0 = t;
    WV2 const na = m_lines[in].n;
    WV2 const nb = m_lines[out].n;
    double const det = na.Cross(nb);
    if (std::fabs(det) > kWaveParallel) {
        // The speed that keeps the corner on both moving lines: na·v = nb·v = 1.
        v.vel = WV2((nb.y - na.y) / det, (na.x - nb.x) / det);
    } else if (na.Dot(nb) > 0.0) {
        v.vel = na;
    } else {
        v.spike = true;
    }
    v.reflex = !v.spike && m_lines[in].dir.Cross(m_lines[out].dir) < -kWaveParallel;
    m_reflexLive += v.reflex;
    m_verts.push_back(v);
    if (m_seen.size() < m_verts.size()) m_seen.resize(m_verts.capacity(), 0);
    return static_cast<int>(m_verts.size()) - 1;
}

void Wavefront::EndVert(int v, int node) {
    if (!m_verts[v].alive) return;
    Kill(v);
    WaveVert const& x = m_verts[v];
    if (x.in != x.out) {
        AddSeg(x.in, x.node, node);
        AddSeg(x.out, x.node, node);
    }
}

int Wavefront::CycleSize(int v, int limit) const {
    int n = 1;
    for (int k = m_verts[v].next; k != v && n < limit; k = m_verts[k].next) ++n;
    return n;
}

void Wavefront::QueueEdge(int a) {
    int const b = m_verts[a].next;
    WaveLine const& l = m_lines[m_verts[a].out];
    double const len = l.dir.Dot(Pos(b, m_now) - Pos(a, m_now));
    double const rate = l.dir.Dot(m_verts[b].vel - m_verts[a].vel);
    if (len <= m_tol) {
        Push(WaveEvent{m_now, c_waveCollapse, a, b});
    } else if (rate < -kWaveRate) {
        Push(WaveEvent{m_now + len / -rate, c_waveCollapse, a, b});
    }
}

bool Wavefront::HitTime(int v, int a, double& t, WV2& at) const {
    WaveVert const& x = m_verts[v];
    int const b = m_verts[a].next;
    if (a == v || b == v) return false;
    WaveLine const& l = m_lines[m_verts[a].out];
    double const dist = l.n.Dot(Pos(v, m_now)) - (l.c + m_now);
    double const rate = l.n.Dot(x.vel) - 1.0;
    if (dist < -m_tol || rate >= -kWaveRate) return false;
    double const th = m_now + std::max(0.0, dist) / -rate;
    WV2 const q = Pos(v, th);
    WV2 const pa = Pos(a, th);
    double const len = l.dir.Dot(Pos(b, th) - pa);
    double const s = l.dir.Dot(q - pa);
    if (len < -m_tol || s < -m_tol || s > len + m_tol) return false;
    t = th;
    at = q;
    return true;
}

bool Wavefront::SplitTarget(int v, double& t, int& edge, WV2& at) {
    // Only a reflex corner (turning clockwise) can reach another edge of its polygon.
    if (!IsReflex(v)) return false;
    return m_indexed ? GridSplitTarget(v, t, edge, at) : FullSplitTarget(v, t, edge, at);
}

bool Wavefront::FullSplitTarget(int v, double& t, int& edge, WV2& at) const {
    bool found = false;
    // The earliest hit; equal times keep the first edge looked at.
    auto look = [&](int a) {
        double th = 0.0;
        WV2 q;
        if (!HitTime(v, a, th, q) || (found && th >= t)) return;
        found = true;
        t = th;
        edge = a;
        at = q;
    };
    int const stop = m_verts[v].prev;
    for (int a = m_verts[v].next; a != stop && a != v; a = m_verts[a].next) look(a);
    // The other cycles of its piece (the holes, or the outer cycle round a hole's corner): a
    // corner that reaches one of them joins the two. Equal times keep the corner's own cycle,
    // then the edge of the lowest number.
    if (HasOtherCycles(v)) ForOtherCycles(v, look);
    return found;
}

void Wavefront::QueueHitsOn(int a) {
    if (m_reflexLive == 0) {
        // The grids no longer follow the edges: filled afresh if a reflex corner comes back.
        m_gridValid = false;
        return;
    }
    if (m_indexed) {
        EnsureGrid();
        // The cells the edge sweeps, as it was entered, are where the corners run that reach it.
        if (EnterEdge(a)) {
            ++m_look;
            int const poly = m_verts[a].poly;
            auto look = [&](int r) {
                WaveVert const& x = m_verts[r];
                if (!x.alive || x.poly != poly || r == a || !NewSeen(r)) return;
                double th = 0.0;
                WV2 q;
                if (HitTime(r, a, th, q)) Push(WaveEvent{th, c_waveSplit, r, -1});
            };
            for (int c : m_cells) m_cornerCells.ForEach(c, look);
            for (int r : m_cornerCells.wide) look(r);
            return;
        }
        // An edge sweeping too wide for the cells looks at its whole polygon.
    }
    auto hit = [&](int r) {
        if (!IsReflex(r)) return;
        double th = 0.0;
        WV2 q;
        if (HitTime(r, a, th, q)) Push(WaveEvent{th, c_waveSplit, r, -1});
    };
    for (int r = m_verts[a].next; r != a; r = m_verts[r].next) hit(r);
    if (HasOtherCycles(a)) ForOtherCycles(a, hit);
}

void Wavefront::QueueVert(int v) {
    if (m_verts[v].spike) {
        Push(WaveEvent{m_now, c_waveFold, v, -1});
        return;
    }
    if (m_indexed && IsReflex(v)) {
        EnsureGrid();
        EnterCorner(v);
    }
    double t = 0.0;
    int edge = -1;
    WV2 at;
    if (SplitTarget(v, t, edge, at)) Push(WaveEvent{t, c_waveSplit, v, -1});
}

bool Wavefront::ShapeCells(WV2 const* pts, int n) {
    m_cellsOf = -1;
    m_cells.clear();
    if (n < 1 || n > kWaveShapeMax) return false;
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(pts[k].x) || !std::isfinite(pts[k].y)) return false;
        x0 = std::min(x0, pts[k].x);
        x1 = std::max(x1, pts[k].x);
        y0 = std::min(y0, pts[k].y);
        y1 = std::max(y1, pts[k].y);
    }
    // Points outside the grid go to its border cells.
    // (The cell is the floor of x, taken by comparisons and a truncation: floor is a call.)
    auto cell = [&](double v, double o) {
        double const x = (v - o) / m_gh;
        return x < 1.0 ? 0 : x >= m_gn - 1 ? m_gn - 1 : static_cast<int>(x);
    };
    int const j0 = cell(y0 - m_margin, m_gy), j1 = cell(y1 + m_margin, m_gy);
    int const bi0 = cell(x0 - m_margin, m_gx), bi1 = cell(x1 + m_margin, m_gx);
    // A shape within a few cells takes its box's cells, as most do.
    if ((bi1 - bi0 + 1) * (j1 - j0 + 1) <= kWaveBoxCells) {
        for (int j = j0; j <= j1; ++j)
            for (int i = bi0; i <= bi1; ++i) m_cells.push_back(j * m_gn + i);
        return true;
    }
    long long const wide = std::max<long long>(kWaveWideCells, 4LL * m_gn);
    // Every pair of points spans a segment inside the hull, and the hull's edges are among them
    // (a point with itself stands for the point): what a pair's segment needs for every row is
    // taken once.
    struct Span {
        int a;
        double dy;
        double dx;
    };
    Span spans[kWaveShapeMax * (kWaveShapeMax + 1) / 2];
    int spanCount = 0;
    for (int a = 0; a < n; ++a)
        for (int b = a; b < n; ++b)
            spans[spanCount++] = Span{a, pts[b].y - pts[a].y, pts[b].x - pts[a].x};
    for (int j = j0; j <= j1; ++j) {
        // The row's slab, open to the outside at the border rows, and the hull's reach in x
        // within it.
        double const lo = j == 0 ? -HUGE_VAL : m_gy + j * m_gh - m_margin;
        double const hi = j == m_gn - 1 ? HUGE_VAL : m_gy + (j + 1) * m_gh + m_margin;
        double rx0 = HUGE_VAL, rx1 = -HUGE_VAL;
        double below[kWaveShapeMax], above[kWaveShapeMax];
        for (int a = 0; a < n; ++a) {
            below[a] = lo - pts[a].y;
            above[a] = hi - pts[a].y;
        }
        for (int k = 0; k < spanCount; ++k) {
            Span const& g = spans[k];
            WV2 const& p = pts[g.a];
            double const dy = g.dy;
            // The segment's stretch in the slab, t0 to t1 of the way from p. A share clamped to
            // 0 or 1, or past 1, follows from comparing the distances with dy, which spares the
            // division; where it does not, the same division is taken.
            double t0 = 0.0, t1 = 1.0;
            if (dy == 0.0) {
                if (p.y < lo || p.y > hi) continue;
            } else {
                // From p the slab begins at share near / dy and ends at far / dy.
                bool const up = dy > 0.0;
                double const near = up ? below[g.a] : above[g.a];
                double const far = up ? above[g.a] : below[g.a];
                if (up ? near > 0.0 : near < 0.0) {
                    if (up ? near > dy : near < dy) continue; // begins past the far point
                    t0 = std::max(t0, near / dy);
                }
                if (up ? far < dy : far > dy) t1 = std::min(t1, far / dy);
                if (t0 > t1) continue;
            }
            double const xa = p.x + g.dx * t0, xb = p.x + g.dx * t1;
            rx0 = std::min({rx0, xa, xb});
            rx1 = std::max({rx1, xa, xb});
        }
        if (rx0 > rx1) continue;
        int const i0 = cell(rx0 - m_margin, m_gx), i1 = cell(rx1 + m_margin, m_gx);
        for (int i = i0; i <= i1; ++i) m_cells.push_back(j * m_gn + i);
        if (static_cast<long long>(m_cells.size()) > wide) return false;
    }
    return true;
}

void Wavefront::SweptShape(int a, WV2* pts) const {
    int const b = m_verts[a].next;
    // A shrinking edge is reached only until it has shrunk past nothing (see HitTime): its
    // shape ends there, which keeps the edges at fast spikes small.
    double end = m_winEnd;
    WaveLine const& l = m_lines[m_verts[a].out];
    double const len = l.dir.Dot(Pos(b, m_now) - Pos(a, m_now));
    double const rate = l.dir.Dot(m_verts[b].vel - m_verts[a].vel);
    if (rate < -kWaveRate)
        end = std::clamp(m_now + (std::max(len, 0.0) + 2.0 * m_tol) / -rate * (1.0 + 1e-9), m_now,
                         m_winEnd);
    pts[0] = Pos(a, m_now);
    pts[1] = Pos(b, m_now);
    pts[2] = Pos(b, end);
    pts[3] = Pos(a, end);
}

bool Wavefront::EnterEdge(int a) {
    if (!m_gridValid) return false;
    WV2 pts[4];
    SweptShape(a, pts);
    return EnterCells(m_edgeCells, std::pair<int, int>{a, m_verts[a].next}, pts, 4);
}

void Wavefront::EnterCorner(int v) {
    if (!m_gridValid || !m_verts[v].alive || !IsReflex(v)) return;
    WV2 const pts[2] = {Pos(v, m_now), Pos(v, m_winEnd)};
    m_cellsFit = EnterCells(m_cornerCells, v, pts, 2);
    m_cellsOf = v;
}

void Wavefront::Rebuild(double end) {
    m_edgeCells.Clear();
    m_cornerCells.Clear();
    // Corner speeds vary by orders of magnitude on spiky outlines: the window is sized to the
    // speeds of most corners, the fastest few go to the wide lists.
    m_speeds.clear();
    for (WaveVert const& x : m_verts)
        if (x.alive) m_speeds.push_back(std::sqrt(x.vel.Dot(x.vel)));
    double fast = 1.0;
    if (!m_speeds.empty()) {
        size_t const k = static_cast<size_t>(kWaveSpeedShare * double(m_speeds.size() - 1));
        std::nth_element(m_speeds.begin(), m_speeds.begin() + k, m_speeds.end());
        fast = std::max(fast, m_speeds[k]);
    }
    m_winLen = kWaveWindowCells * m_gh / fast;
    m_winEnd = std::max(end, m_now + m_winLen);
    m_gridValid = true;
    m_cellsOf = -1;
    for (int v = 0; v < static_cast<int>(m_verts.size()); ++v) {
        if (!m_verts[v].alive) continue;
        EnterEdge(v);
        EnterCorner(v);
    }
    m_waiting.clear();
    m_waiting.swap(m_pending);
    for (int v : m_waiting) {
        m_verts[v].pending = false;
        if (!m_verts[v].alive) continue;
        double t = 0.0;
        int edge = -1;
        WV2 at;
        if (GridSplitTarget(v, t, edge, at)) Push(WaveEvent{t, c_waveSplit, v, -1});
    }
}

void Wavefront::EnsureGrid() {
    if (!m_gridValid || m_now > m_winEnd) Rebuild(m_now);
}

void Wavefront::Wait(int v) {
    if (m_verts[v].pending) return;
    m_verts[v].pending = true;
    m_pending.push_back(v);
}

void Wavefront::FlushPending() {
    m_waiting.clear();
    m_waiting.swap(m_pending);
    for (int v : m_waiting) {
        m_verts[v].pending = false;
        if (!m_verts[v].alive || !IsReflex(v)) continue;
        double t = 0.0;
        int edge = -1;
        WV2 at;
        if (!FullSplitTarget(v, t, edge, at)) continue;
        m_verts[v].flushed = true;
        Push(WaveEvent{t, c_waveSplit, v, -1});
    }
}

bool Wavefront::GridSplitTarget(int v, double& t, int& edge, WV2& at) {
    EnsureGrid();
    WV2 const path[2] = {Pos(v, m_now), Pos(v, m_winEnd)};
    // A corner too fast for the cells looks at its whole polygon.
    if (!(m_cellsOf == v ? m_cellsFit : ShapeCells(path, 2)))
        return FullSplitTarget(v, t, edge, at);
    ++m_look;
    int const poly = m_verts[v].poly;
    bool found = false;
    m_ties.clear();
    auto look = [&](int a, int b) {
        WaveVert const& x = m_verts[a];
        if (!x.alive || x.next != b || x.poly != poly || !NewSeen(a)) return;
        double th = 0.0;
        WV2 q;
        // A later hit may be beaten by an edge not entered for that time.
        if (!HitTime(v, a, th, q) || th > m_winEnd) return;
        if (found && th > t) return;
        if (!found || th < t) m_ties.clear();
        m_ties.push_back(a);
        found = true;
        t = th;
        edge = a;
        at = q;
    };
    auto lookAt = [&](std::pair<int, int> const& e) { look(e.first, e.second); };
    for (int c : m_cells) m_edgeCells.ForEach(c, lookAt);
    for (auto const& e : m_edgeCells.wide) lookAt(e);
    if (!found) {
        // Sent by the whole polygon's answer, a corner takes that answer again rather than
        // wait for events that will not come.
        if (m_verts[v].flushed) return FullSplitTarget(v, t, edge, at);
        Wait(v);
        return false;
    }
    if (m_ties.size() > 1) {
        // The full search keeps the first of equal times in the cycle's order after v, then,
        // on the other cycles of the piece, the edge of the lowest number.
        int steps = static_cast<int>(m_verts.size());
        int pick = -1;
        for (int a = m_verts[v].next; a != v && steps-- > 0 && pick < 0; a = m_verts[a].next)
            if (std::find(m_ties.begin(), m_ties.end(), a) != m_ties.end()) pick = a;
        if (pick < 0) pick = *std::min_element(m_ties.begin(), m_ties.end());
        double th = 0.0;
        WV2 q;
        if (HitTime(v, pick, th, q)) {
            edge = pick;
            at = q;
        }
    }
    return true;
}

void Wavefront::Relabel(int c, int poly, int loop) {
    int k = c;
    do {
        m_verts[k].poly = poly;
        if (loop >= 0) m_verts[k].loop = loop;
        k = m_verts[k].next;
    } while (k != c);
    if (loop >= 0) SetLoop(c, loop);
}

bool Wavefront::HoleCycles(std::vector<int>& out, int poly, int y, int x) const {
    out.clear();
    for (int id : m_holeLoops) {
        int const r = m_loopRep[id];
        if (r < 0 || !m_verts[r].alive || m_verts[r].loop != id) return false;
        if (m_verts[r].poly == poly && id != m_verts[y].loop && id != m_verts[x].loop)
            out.push_back(r);
    }
    return true;
}

bool Wavefront::RunsRoundAHole(int c) const {
    double a = 0.0, around = 0.0;
    int k = c;
    do {
        WV2 const p = Pos(k, m_now);
        WV2 const q = Pos(m_verts[k].next, m_now);
        a += p.Cross(q);
        around += p.Dist(q);
        k = m_verts[k].next;
    } while (k != c);
    // Twice the area against its length: wider than the rounding, not a sliver about to end.
    return a < -8.0 * m_tol * around;
}

double Wavefront::CycleArea(int c) const {
    double a = 0.0;
    int k = c;
    do {
        a += Pos(k, m_now).Cross(Pos(m_verts[k].next, m_now));
        k = m_verts[k].next;
    } while (k != c);
    return a;
}

int Wavefront::SideOfCycle(WV2 const& p, int c) const {
    double const near = 4.0 * m_tol;
    bool in = false;
    int k = c;
    do {
        WV2 const a = Pos(k, m_now);
        WV2 const b = Pos(m_verts[k].next, m_now);
        WV2 const d = b - a;
        double const dd = d.Dot(d);
        double const s = dd > 0.0 ? std::clamp((p - a).Dot(d) / dd, 0.0, 1.0) : 0.0;
        WV2 const q = p - (a + d * s);
        if (q.Dot(q) <= near * near) return -1;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
            in = !in;
        k = m_verts[k].next;
    } while (k != c);
    return in ? 1 : 0;
}

bool Wavefront::CycleInside(int h, int c) const {
    int k = h;
    do {
        // The hole lies on the right of its edges, against the line's inward normal.
        WV2 const mid = (Pos(k, m_now) + Pos(m_verts[k].next, m_now)) * 0.5;
        WV2 const p = mid - m_lines[m_verts[k].out].n * (16.0 * m_tol);
        if (int const side = SideOfCycle(p, c); side >= 0) return side == 1;
        k = m_verts[k].next;
    } while (k != h);
    return false;
}

void Wavefront::SeparatePolys(int y, int x) {
    // Walked side by side, the smaller cycle closes first: relabelling it costs its size,
    // which keeps all the relabelling within n log n.
    int ky = m_verts[y].next;
    int kx = m_verts[x].next;
    int start = -1;
    for (int guard = static_cast<int>(m_verts.size()); guard-- > 0;) {
        if (ky == y) {
            start = y;
            break;
        }
        if (kx == x) {
            start = x;
            break;
        }
        ky = m_verts[ky].next;
        kx = m_verts[kx].next;
    }
    if (start < 0) return;
    int const poly = m_verts[y].poly;
    int const was = m_verts[y].loop;
    int const loop = m_loopCount++;
    // The other part keeps the cycle's number and stands for it; the part cut off takes the
    // new one (every way on below relabels it so).
    SetLoop(start == y ? x : y, was);
    SetLoop(start, loop);
    m_loopJoined[loop] = m_loopJoined[was];
    if (!m_loopHole[was] && m_loopJoined[was]) {
        // An outer cycle that had joined a hole's (along a strip that closed) gives it back
        // where the strip's other side closes: the part that runs clockwise is a hole of the
        // same piece, not a piece of its own (which nothing would ever reach).
        int const other = start == y ? x : y;
        int const hole = RunsRoundAHole(start) ? start : RunsRoundAHole(other) ? other : -1;
        if (hole >= 0) {
            Relabel(start, poly, loop);
            SetLoopHole(m_verts[hole].loop, true);
            ++m_polyCycles[poly];
            return;
        }
    }
    if (m_polyCycles[poly] == 1) {
        // A piece without holes falls into two pieces without holes.
        Relabel(start, m_polyCount++, loop);
        m_polyCycles.push_back(1);
        return;
    }
    Relabel(start, poly, loop);
    // A piece with holes: an outer cycle split falls into two outer cycles, of which the smaller
    // becomes a piece of its own; a hole's cycle split leaves a hole and an island of the inside
    // (the cycle of the larger signed area: anticlockwise, or a sliver of no area that is about
    // to end), which becomes one. Each hole goes with the piece whose outer cycle holds it.
    int island = start;
    if (m_loopHole[was] && RunsRoundAHole(y) && RunsRoundAHole(x)) {
        // Holes that had joined part again: two holes of the piece, no island.
        SetLoopHole(loop, true);
        ++m_polyCycles[poly];
        return;
    }
    if (m_loopHole[was]) {
        double const ay = CycleArea(y);
        double const ax = CycleArea(x);
        island = ay >= ax ? y : x;
        SetLoopHole(m_verts[island].loop, false);
        SetLoopHole(m_verts[island == y ? x : y].loop, true);
    }
    int const id = m_polyCount++;
    Relabel(island, id, -1);
    m_polyCycles.push_back(1);
    std::vector<int>& holes = m_holes; // one corner of each other cycle of the piece
    if (!HoleCycles(holes, poly, y, x)) {
        std::vector<int>& seenLoops = m_seenLoops;
        seenLoops.clear();
        for (int k = 0; k < static_cast<int>(m_verts.size()); ++k) {
            WaveVert const& c = m_verts[k];
            if (!c.alive || c.poly != poly || c.loop == m_verts[y].loop ||
                c.loop == m_verts[x].loop ||
                std::find(seenLoops.begin(), seenLoops.end(), c.loop) != seenLoops.end())
                continue;
            seenLoops.push_back(c.loop);
            holes.push_back(k);
        }
    }
    for (int h : holes)
        if (CycleInside(h, island)) {
            Relabel(h, id, -1);
            ++m_polyCycles[id];
            --m_polyCycles[poly];
        }
}

void Wavefront::JoinLoops(int v, int a) {
    // The joined cycle runs round a hole only when both did (two holes joined).
    bool const hole = m_loopHole[m_verts[v].loop] && m_loopHole[m_verts[a].loop];
    SetLoopHole(m_verts[v].loop, false);
    SetLoopHole(m_verts[a].loop, false);
    int kv = m_verts[v].next;
    int ka = m_verts[a].next;
    for (int guard = static_cast<int>(m_verts.size()); guard-- > 0;) {
        if (kv == v) {
            Relabel(v, m_verts[v].poly, m_verts[a].loop);
            break;
        }
        if (ka == a) {
            Relabel(a, m_verts[a].poly, m_verts[v].loop);
            break;
        }
        kv = m_verts[kv].next;
        ka = m_verts[ka].next;
    }
    if (hole) SetLoopHole(m_verts[v].loop, true);
    if (!hole) m_loopJoined[m_verts[v].loop] = 1;
    --m_polyCycles[m_verts[v].poly];
}

void Wavefront::Finish(int v) {
    --m_polyCycles[m_verts[v].poly];
    SetLoopHole(m_verts[v].loop, false);
    std::vector<int>& ring = m_ring;
    ring.assign(1, v);
    for (int k = m_verts[v].next; k != v; k = m_verts[k].next) ring.push_back(k);
    std::vector<int>& nodes = m_ringNodes;
    nodes.clear();
    for (int k : ring) nodes.push_back(NodeAt(Pos(k, m_now), m_now));
    for (size_t i = 0; i < ring.size(); ++i) EndVert(ring[i], nodes[i]);
    // What is left of each edge is a ridge of its face.
    for (size_t i = 0; i < ring.size(); ++i)
        AddSeg(m_verts[ring[i]].out, nodes[i], nodes[(i + 1) % ring.size()]);
}

int Wavefront::ShrunkToPoint(int c) const {
    WV2 const at = Pos(c, m_now);
    auto here = [&](int k) {
        WV2 const d = Pos(k, m_now) - at;
        return std::fabs(d.x) <= m_tol && std::fabs(d.y) <= m_tol;
    };
    // The neighbours first: a polygon that still has extent almost always shows it there.
    if (!here(m_verts[c].prev) || !here(m_verts[c].next)) return 0;
    int n = 1;
    for (int k = m_verts[c].next; k != c; k = m_verts[k].next, ++n)
        if (!here(k)) return 0;
    return n;
}

void Wavefront::Settle(int c) {
    WaveVert const& x = m_verts[c];
    if (x.in == x.out) {
        // Two pieces of one face meet again on their common line: one edge.
        int const p = x.prev;
        int const n = x.next;
        Kill(c);
        if (p == c) return;
        Link(p, n);
        SetLoop(p, m_verts[p].loop);
        if (CycleSize(p, 3) < 3) {
            Finish(p);
        } else {
            QueueEdge(p);
            QueueHitsOn(p);
        }
        return;
    }
    if (CycleSize(c, 3) < 3) {
        Finish(c);
        return;
    }
    // Ended at once, it counts the collapses it would have taken one by one (down to two
    // corners), as long as they fit in the steps allowed.
    if (int const k = ShrunkToPoint(c); k > 0 && m_out.steps + k - 1 <= m_maxSteps) {
        m_out.steps += k - 2;
        Finish(c);
        return;
    }
    QueueEdge(x.prev);
    QueueEdge(c);
    QueueVert(c);
    QueueHitsOn(x.prev);
    QueueHitsOn(c);
}

bool Wavefront::Collapse(int a, int b) {
    int const p = m_verts[a].prev;
    int const n = m_verts[b].next;
    int const node = NodeAt((Pos(a, m_now) + Pos(b, m_now)) * 0.5, m_now);
    int const in = m_verts[a].in;
    int const out = m_verts[b].out;
    EndVert(a, node);
    EndVert(b, node);
    if (p == b) return true; // a polygon of two corners: both ended at the node
    int const c = MakeVert(in, out, node, m_now);
    m_verts[c].poly = m_verts[a].poly;
    SetLoop(c, m_verts[a].loop);
    Link(p, c);
    Link(c, n);
    Settle(c);
    return true;
}

bool Wavefront::Split(int v) {
    double t = 0.0;
    int a = -1;
    WV2 at;
    if (!SplitTarget(v, t, a, at)) return false;
    if (t > m_now + m_tol) {
        Push(WaveEvent{t, c_waveSplit, v, -1});
        return false;
    }
    int const u = m_verts[v].prev;
    int const w = m_verts[v].next;
    int const b = m_verts[a].next;
    int const e = m_verts[a].out;
    int const node = NodeAt(at, m_now);
    int const vin = m_verts[v].in;
    int const vout = m_verts[v].out;
    // The same relinking splits a cycle in two, or joins v's cycle to another of its piece.
    bool const join = m_verts[v].loop != m_verts[a].loop;
    if (join) JoinLoops(v, a);
    EndVert(v, node);
    int const y = MakeVert(vin, e, node, m_now);
    int const x = MakeVert(e, vout, node, m_now);
    m_verts[y].poly = m_verts[x].poly = m_verts[v].poly;
    SetLoop(x, m_verts[v].loop);
    SetLoop(y, m_verts[v].loop);
    Link(u, y);
    Link(y, b);
    Link(a, x);
    Link(x, w);
    if (!join) SeparatePolys(y, x);
    Settle(y);
    Settle(x);
    return true;
}

bool Wavefront::Fold(int v) {
    int const u = m_verts[v].prev;
    int const w = m_verts[v].next;
    if (CycleSize(v, 4) < 4) {
        Finish(v);
        return true;
    }
    WV2 const pu = Pos(u, m_now);
    WV2 const pv = Pos(v, m_now);
    WV2 const pw = Pos(w, m_now);
    double const la = pu.Dist(pv);
    double const lb = pv.Dist(pw);
    int const nv = NodeAt(pv, m_now);
    int const lineA = m_verts[v].in;
    int const lineB = m_verts[v].out;
    // The shorter edge folds onto the longer entirely (both when they are equal); the
    // folded stretch is a ridge of both faces, and one corner goes on from its far end.
    bool const foldA = la <= lb + m_tol;
    bool const foldB = lb <= la + m_tol;
    int const nu = foldA ? NodeAt(pu, m_now) : -1;
    int const nw = foldB ? NodeAt(pw, m_now) : -1;
    int const from = foldA ? m_verts[u].prev : u;
    int const to = foldB ? m_verts[w].next : w;
    int const in = foldA ? m_verts[u].in : lineA;
    int const out = foldB ? m_verts[w].out : lineB;
    if (foldA) EndVert(u, nu);
    EndVert(v, nv);
    if (foldB) EndVert(w, nw);
    AddSeg(lineA, foldA ? nu : nw, nv);
    AddSeg(lineB, nv, foldB ? nw : nu);
    int const c = MakeVert(in, out, foldA ? nu : nw, m_now);
    m_verts[c].poly = m_verts[v].poly;
    SetLoop(c, m_verts[v].loop);
    Link(from, c);
    Link(c, to);
    Settle(c);
    return true;
}

void Wavefront::Run(std::vector<WV2> const& loop, std::vector<int> const& loopEnds, int maxSteps) {
    int const n = static_cast<int>(loop.size());
    m_out.nodes.clear();
    m_out.faceSegs.assign(n, {});
    m_out.loopEnds = loopEnds;
    m_out.steps = 0;
    m_maxSteps = maxSteps;
    // The corners before and after each corner on its own loop.
    std::vector<int> before(n), after(n);
    bool loopsValid = !loopEnds.empty() && loopEnds.back() == n;
    for (size_t k = 0, from = 0; loopsValid && k < loopEnds.size(); ++k) {
        int const s = static_cast<int>(from), e = loopEnds[k];
        loopsValid = e - s >= 3;
        for (int j = s; loopsValid && j < e; ++j) {
            before[j] = j == s ? e - 1 : j - 1;
            after[j] = j + 1 == e ? s : j + 1;
        }
        from = static_cast<size_t>(e);
    }
    double extent = 0.0;
    for (WV2 const& p : loop) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    // Events meet exactly in theory and within rounding in practice: points are one node when
    // they agree to the rounding of the outline's size, or to tol when that is finer. A coarser
    // merge would start new corners off their lines and tilt the faces.
    m_tol = std::min(m_tol, std::max(extent, 1e-300) * kWaveRelTol);
    m_cell = std::max(4.0 * m_tol, extent * 1e-6);
    // Every event makes at most two corners and a few nodes and segments.
    m_lines.reserve(n);
    m_verts.reserve(3 * static_cast<size_t>(n) + 16);
    m_seen.assign(m_verts.capacity(), 0);
    m_queue.reserve(4 * static_cast<size_t>(n) + 16);
    m_segs.reserve(6 * static_cast<size_t>(n));
    m_out.nodes.reserve(3 * static_cast<size_t>(n) + 16);
    m_nodeNext.reserve(m_out.nodes.capacity());
    InitNodeCells(m_out.nodes.capacity());
    for (int j = 0; j < n; ++j) {
        WaveLine l;
        WV2 const d = loop[loopsValid ? after[j] : (j + 1) % n] - loop[j];
        double const len = std::sqrt(d.Dot(d));
        l.dir = len > 0.0 ? d / len : WV2(0.0, 0.0);
        l.n = WV2(-l.dir.y, l.dir.x);
        l.c = l.n.Dot(loop[j]);
        m_lines.push_back(l);
        NodeAt(loop[j], 0.0);
    }
    // A loop of fewer than three corners encloses nothing: no face can close.
    if (!loopsValid || maxSteps <= 0) return;
    if (m_indexed) {
        double x0 = loop[0].x, y0 = loop[0].y, x1 = x0, y1 = y0;
        for (WV2 const& p : loop) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // About as many cells as corners.
        m_gn = std::clamp(static_cast<int>(std::sqrt(double(n))), 1, 2048);
        m_gh = std::max(std::max(x1 - x0, y1 - y0) / m_gn, 1e-300);
        m_gx = x0;
        m_gy = y0;
        m_margin = 4.0 * m_tol + 1e-12 * extent;
        m_winLen = 0.5 * m_gh;
        m_edgeCells.Init(static_cast<size_t>(m_gn) * m_gn, 16 * static_cast<size_t>(n));
        m_cornerCells.Init(static_cast<size_t>(m_gn) * m_gn, 4 * static_cast<size_t>(n));
    }
    for (int j = 0; j < n; ++j) MakeVert(before[j], j, j, 0.0);
    for (int j = 0, k = 0; j < n; ++j) {
        if (j == loopEnds[k]) ++k;
        m_verts[j].prev = before[j];
        m_verts[j].next = after[j];
        SetLoop(j, k);
    }
    for (int k = 1; k < static_cast<int>(loopEnds.size()); ++k) SetLoopHole(k, true);
    // One piece of the inside, bounded by every loop.
    m_loopCount = static_cast<int>(loopEnds.size());
    m_polyCycles.assign(1, m_loopCount);
    for (int j = 0; j < n; ++j) {
        QueueEdge(j);
        QueueVert(j);
    }
    // Every event either ends corners or splits a polygon at a reflex corner; the guard only
    // stops a wavefront that tolerances keep from shrinking.
    long long guard = 64LL * (n + 16) * (n + 16);
    while (m_out.steps < maxSteps && guard-- > 0) {
        // Corners that found no edge wait for the window that holds the next event, or, with
        // no event left, look at the whole polygon.
        if (!m_pending.empty() && (m_queue.empty() || m_queue.front().t > m_winEnd)) {
            if (m_queue.empty())
                FlushPending();
            else
                Rebuild(m_queue.front().t);
            continue;
        }
        if (m_queue.empty()) break;
        WaveEvent const ev = Pop();
        WaveVert const& x = m_verts[ev.v];
        if (!x.alive) continue;
        if (ev.kind == c_waveCollapse && (!m_verts[ev.w].alive || x.next != ev.w)) continue;
        if (ev.kind == c_waveFold && !x.spike) continue;
        if (ev.t > m_now) m_cellsOf = -1; // the paths in m_cells start at m_now
        m_now = std::max(m_now, ev.t);
        bool done = false;
        if (ev.kind == c_waveCollapse)
            done = Collapse(ev.v, ev.w);
        else if (ev.kind == c_waveFold)
            done = Fold(ev.v);
        else
            done = Split(ev.v);
        if (done) ++m_out.steps;
    }
    CutRidgesAtNodes();
}

} // namespace

bool RoofWaveSkeleton::FaceChain(int j, std::vector<int>& chain) const {
    chain.clear();
    int const n = static_cast<int>(faceSegs.size());
    if (j < 0 || j >= n) return false;
    // The edge's end corner: the next on its loop.
    auto const end = std::upper_bound(loopEnds.begin(), loopEnds.end(), j);
    int start = (j + 1) % n;
    if (end != loopEnds.end() && j + 1 == *end) start = end == loopEnds.begin() ? 0 : *(end - 1);
    int const goal = j; // its start corner
    std::vector<std::pair<int, int>> const& segs = faceSegs[j];
    // Which segments the chain took: on the stack for a face of ordinary size (the roof's export
    // asks for the chain of every face, round courtyards twice).
    constexpr size_t kOnStack = 64;
    unsigned char usedHere[kOnStack] = {};
    std::vector<unsigned char> usedMore(segs.size() > kOnStack ? segs.size() : 0, 0);
    unsigned char* const used = segs.size() > kOnStack ? usedMore.data() : usedHere;
    chain.push_back(start);
    int at = start;
    for (size_t k = 0; k <= segs.size(); ++k) {
        if (at == goal && k > 0) return true;
        int found = -1;
        for (size_t s = 0; s < segs.size() && found < 0; ++s)
            if (!used[s] && (segs[s].first == at || segs[s].second == at))
                found = static_cast<int>(s);
        if (found < 0) return false;
        used[found] = 1;
        at = segs[found].first == at ? segs[found].second : segs[found].first;
        chain.push_back(at);
    }
    return at == goal;
}

void RoofWavefront(std::vector<Vec2<double>> const& corners, std::vector<int> const& loopEnds,
                   int maxSteps, double tol, RoofWaveSkeleton& out, e_RoofWaveSearch search) {
    Wavefront w(tol, out, search == c_roofWaveGrid);
    w.Run(corners, loopEnds, maxSteps);
}

void RoofWavefront(std::vector<Vec2<double>> const& loop, int maxSteps, double tol,
                   RoofWaveSkeleton& out, e_RoofWaveSearch search) {
    RoofWavefront(loop, {static_cast<int>(loop.size())}, maxSteps, tol, out, search);
}

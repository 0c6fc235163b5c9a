// Hole bridging over polygon islands and wrapped projected polygons, compiled for its four
// instances.

#include "geom/elem/IhToLwPolFnc.h"

#include "base/Container.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/Points.h"
#include "geom/elem/Polygon2D.h"
#include "geom/elem/PolygonIsland.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

// ---- Reading the loops of a source
// ----------------------------------------------------------------

namespace {

// Loop access of a loop source: loop count, vertex count of loop l, the point index and 2-D
// position of vertex k of loop l, the normal and point store for the alignment, and whether
// the source can be read at all.
template <class S>
struct IhLoops;

template <class T>
struct IhLoops<PolygonIsland<T>> {
    using Src = PolygonIsland<T>;
    static bool Readable(Src const& s) {
        int const loops = s.m_ih_ranges.Length();
        int const m = s.m_positions.Length();
        if (loops < 1) return false;
        for (int l = 0; l < loops; ++l) {
            Interval const& r = s.m_ih_ranges[l];
            if (r.start < 0 || r.count < 0 || r.start > m || r.count > m - r.start) return false;
        }
        return true;
    }
    static int LoopCount(Src const& s) { return s.m_ih_ranges.Length(); }
    static int VertCount(Src const& s, int l) { return s.m_ih_ranges[l].count; }
    static int Pnt(Src const& s, int l, int k) {
        return s.m_positions[s.m_ih_ranges[l].start + k].m_pnt;
    }
    static Vec2<T> const& Pos(Src const& s, int l, int k) { return s.IhPos2d(l, k); }
    static Points<T> const* Store(Src const& s) { return s.m_points; }
    static Vec3<T> Normal(Src const& s) {
        Vec3<T> n(T(0), T(0), T(0));
        if (!s.CalcSurfNorm(n)) n = Vec3<T>(T(0), T(0), T(0));
        return n;
    }
};

template <class T, class P>
struct IhLoops<Pol2DIHWrap<T, P>> {
    using Src = Pol2DIHWrap<T, P>;
    static Polygon2D<P, T> const* Loop(Src const& s, int l) {
        return l == 0 ? s.outline : (*s.holes)[l - 1];
    }
    static bool Readable(Src const& s) {
        if (s.outline == nullptr) return false;
        int const loops = LoopCount(s);
        for (int l = 0; l < loops; ++l) {
            Polygon2D<P, T> const* p = Loop(s, l);
            if (p == nullptr || p->indexes == nullptr || p->indexes->Length() != p->points.Length())
                return false;
        }
        return true;
    }
    static int LoopCount(Src const& s) { return 1 + (s.holes == nullptr ? 0 : s.holes->Length()); }
    static int VertCount(Src const& s, int l) { return Loop(s, l)->points.Length(); }
    static int Pnt(Src const& s, int l, int k) { return (*Loop(s, l)->indexes)[k]; }
    static Vec2<T> const& Pos(Src const& s, int l, int k) { return Loop(s, l)->points[k]; }
    static P const* Store(Src const& s) { return s.pnts; }
    static Vec3<T> Normal(Src const& s) { return s.normal; }
};

// The item of vertex k of loop l.
template <class I, class S>
I MakeItem(S const& loops, int l, int k) {
    int const p = IhLoops<S>::Pnt(loops, l, k);
    if constexpr (std::is_same_v<I, PntIhPntI>)
        return PntIhPntI{p, l, k};
    else
        return p;
}

// ---- A grid of the loop edges for the crossing test
// -----------------------------------------------

// The loop edges registered in the cells of a uniform grid over the polygon. A candidate
// bridge can only touch an edge (Vec2<T>::IntEdges within tol of both) that comes within
// 2 tol of it, so the crossing test looks only at the edges in the cells along the candidate,
// widened by 2 tol and a rounding margin; the answer is the one of the full scan.
template <class T>
class BridgeGrid {
public:
    // False when the grid could not be built (positions not finite, edges spanning too many
    // cells); the crossing test then scans every edge.
    bool Ready() const { return m_ready; }

    template <class S>
    void Build(S const& loops) {
        using L = IhLoops<S>;
        m_ready = false;
        m_bridgeSeg.clear();
        m_bridgeSet.clear();
        m_bridgePnt.clear();
        m_recentBlock.fill(-1);
        m_recentEdge.fill({-1, -1});
        int const n = L::LoopCount(loops);
        int edges = 0;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (int l = 0; l < n; ++l) {
            int const h = L::VertCount(loops, l);
            for (int k = 0; k < h; ++k) {
                Vec2<T> const& p = L::Pos(loops, l, k);
                double const x = p.x, y = p.y;
                if (!std::isfinite(x) || !std::isfinite(y)) return;
                if (edges == 0 || x < x0) x0 = x;
                if (edges == 0 || y < y0) y0 = y;
                if (edges == 0 || x > x1) x1 = x;
                if (edges == 0 || y > y1) y1 = y;
                ++edges;
            }
        }
        if (edges == 0) return;
        double const w = x1 - x0, h = y1 - y0;
        double const scale = std::fmax(std::fmax(std::fabs(x0), std::fabs(x1)),
                                       std::fmax(std::fabs(y0), std::fabs(y1)));
        m_margin = (sizeof(T) == sizeof(float) ? 1e-4 : 1e-8) * (scale + std::fmax(w, h));
        double cell = w * h > 0 ? std::sqrt(w * h / edges) : std::fmax(w, h) / edges;
        if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
        double const gx = std::floor(w / cell) + 1, gy = std::floor(h / cell) + 1;
        if (!(gx * gy <= 4.0 * edges + 16)) return;
        m_x0 = x0;
        m_y0 = y0;
        m_cell = cell;
        m_gx = int(gx);
        m_gy = int(gy);
        int const cells = m_gx * m_gy;

        m_edgeLoop.ReAlloc(edges);
        m_edgeVert.ReAlloc(edges);
        m_cellFirst.ReAlloc(cells + 1);
        for (int c = 0; c <= cells; ++c) m_cellFirst[c] = 0;
        // Two passes over the edges' cell ranges: count, then fill.
        double const limit = 64.0 * edges + 1e6;
        double registered = 0;
        for (int pass = 0; pass < 2; ++pass) {
            int e = 0;
            for (int l = 0; l < n; ++l) {
                int const hv = L::VertCount(loops, l);
                for (int k = 0; k < hv; ++k, ++e) {
                    Vec2<T> const& a = L::Pos(loops, l, k);
                    Vec2<T> const& b = L::Pos(loops, l, k + 1 < hv ? k + 1 : 0);
                    int const cx0 = CellX(std::fmin(a.x, b.x)), cx1 = CellX(std::fmax(a.x, b.x));
                    int const cy0 = CellY(std::fmin(a.y, b.y)), cy1 = CellY(std::fmax(a.y, b.y));
                    if (pass == 0) {
                        m_edgeLoop[e] = l;
                        m_edgeVert[e] = k;
                        registered += double(cx1 - cx0 + 1) * double(cy1 - cy0 + 1);
                        if (registered > limit) return;
                        for (int cy = cy0; cy <= cy1; ++cy)
                            for (int cx = cx0; cx <= cx1; ++cx) ++m_cellFirst[cy * m_gx + cx + 1];
                    } else {
                        for (int cy = cy0; cy <= cy1; ++cy)
                            for (int cx = cx0; cx <= cx1; ++cx)
                                m_cellEdges[m_fill[cy * m_gx + cx]++] = e;
                    }
                }
            }
            if (pass == 0) {
                for (int c = 0; c < cells; ++c) m_cellFirst[c + 1] += m_cellFirst[c];
                m_cellEdges.ReAlloc(m_cellFirst[cells]);
                m_fill.ReAlloc(cells);
                for (int c = 0; c < cells; ++c) m_fill[c] = m_cellFirst[c];
            }
        }
        m_stamp.ReAlloc(edges);
        for (int e = 0; e < edges; ++e) m_stamp[e] = 0;
        m_now = 0;
        m_ready = true;
    }

    // How near a segment must come to a candidate to be touched by it: 2 tol and the rounding
    // margin; -1 (no culling) while the grid is not ready.
    double Reach(T tol) const {
        return m_ready ? 2.0 * std::fmax(double(tol), 0.0) + m_margin : -1.0;
    }

    // Calls f(loop, vertex) once for every edge that may come within 2 tol of the segment
    // p0-p1 (and for some others), until f returns true; returns whether it did.
    template <class F>
    bool ForEdgesNear(Vec2<T> const& p0, Vec2<T> const& p1, T tol, F const& f) {
        if (++m_now == 0) { // the stamps wrapped: start them afresh
            for (int e = 0; e < m_stamp.Length(); ++e) m_stamp[e] = 0;
            m_now = 1;
        }
        double const wid = Reach(tol);
        double const ax = p0.x, ay = p0.y, bx = p1.x, by = p1.y;
        double const dx = bx - ax, dy = by - ay;
        // Columns and rows are walked from p0's end, so that a candidate blocked near its start
        // (as most rejected ones are) is given up after a few cells.
        int const sx = bx < ax ? -1 : 1, sy = by < ay ? -1 : 1;
        int const cxA = CellX(ax - sx * wid), cxB = CellX(bx + sx * wid);
        for (int cx = cxA;; cx += sx) {
            // The part of the segment over this column (widened), and its y range.
            double ylo = std::fmin(ay, by), yhi = std::fmax(ay, by);
            if (dx != 0) {
                double const colL = m_x0 + cx * m_cell - wid, colR = m_x0 + (cx + 1) * m_cell + wid;
                double ta = (colL - ax) / dx, tb = (colR - ax) / dx;
                if (ta > tb) std::swap(ta, tb);
                ta = std::fmax(ta, 0.0);
                tb = std::fmin(tb, 1.0);
                if (ta <= tb) {
                    double const ya = ay + dy * ta, yb = ay + dy * tb;
                    ylo = std::fmin(ya, yb);
                    yhi = std::fmax(ya, yb);
                }
            }
            int const cyA = CellY(sy > 0 ? ylo - wid : yhi + wid);
            int const cyB = CellY(sy > 0 ? yhi + wid : ylo - wid);
            for (int cy = cyA;; cy += sy) {
                int const c = cy * m_gx + cx;
                for (int i = m_cellFirst[c]; i < m_cellFirst[c + 1]; ++i) {
                    int const e = m_cellEdges[i];
                    if (m_stamp[e] == m_now) continue;
                    m_stamp[e] = m_now;
                    if (f(m_edgeLoop[e], m_edgeVert[e])) return true;
                }
                if (cy == cyB) break;
            }
            if (cx == cxB) break;
        }
        return false;
    }

private:
    bool m_ready = false;
    double m_x0 = 0, m_y0 = 0, m_cell = 1, m_margin = 0;
    int m_gx = 1, m_gy = 1;
    DynamicArray<int> m_edgeLoop; // edge e runs from vertex m_edgeVert[e] of loop m_edgeLoop[e]
    DynamicArray<int> m_edgeVert;
    DynamicArray<int> m_cellFirst; // edges of cell c: m_cellEdges[m_cellFirst[c] ..]
    DynamicArray<int> m_cellEdges;
    DynamicArray<int> m_fill;
    DynamicArray<unsigned> m_stamp; // the query that last met edge e
    unsigned m_now = 0;

public:
    // The current bridge of each record as plain numbers (ax, ay, bx, by), and whether it has
    // one: the crossing test reads them in one run instead of through the loops.
    std::vector<std::array<double, 4>> m_bridgeSeg;
    std::vector<unsigned char> m_bridgeSet;
    std::vector<std::array<int, 2>> m_bridgePnt;      // the point indexes of its ends
    std::array<int, 4> m_recentBlock{-1, -1, -1, -1}; // records whose bridges blocked lately
    std::array<std::array<int, 2>, 4> m_recentEdge{}; // (loop, vertex): edges that blocked lately
    void SetBridge(int j, Vec2<T> const& a, Vec2<T> const& b, int pa, int pb) {
        if (size_t(j) >= m_bridgeSeg.size()) {
            m_bridgeSeg.resize(j + 1);
            m_bridgeSet.resize(j + 1, 0);
            m_bridgePnt.resize(j + 1);
        }
        m_bridgeSeg[j] = {double(a.x), double(a.y), double(b.x), double(b.y)};
        m_bridgePnt[j] = {pa, pb};
        m_bridgeSet[j] = 1;
    }

private:
    int CellX(double x) const {
        double const f = std::floor((x - m_x0) / m_cell);
        return f < 0 ? 0 : (f >= m_gx ? m_gx - 1 : int(f));
    }
    int CellY(double y) const {
        double const f = std::floor((y - m_y0) / m_cell);
        return f < 0 ? 0 : (f >= m_gy ? m_gy - 1 : int(f));
    }
};

// The bridges, then the loop edges, of the crossing test (over the grid when ready).
template <class T, class S, class BH, class EH>
bool BridgeScan(S const& loops, DynamicArray<HConnect<T>> const& list, BridgeGrid<T>* grid,
                Vec2<T> const& p0, Vec2<T> const& p1, double dx, double dy, double dl, bool cull,
                T tol, double wid, double lx, double hx, double ly, double hy, BH const& bridgeHit,
                EH const& edgeHit) {
    using L = IhLoops<S>;
    if (grid != nullptr && grid->Ready()) {
        // The bridges' ends as plain numbers, kept by the grid as the bridges are made.
        auto const& seg = grid->m_bridgeSeg;
        auto const& set = grid->m_bridgeSet;
        int const count = std::min(int(seg.size()), list.Length());
        // The bridges that blocked the latest candidates are asked first: the candidates from
        // one start run to neighbouring holes and are mostly blocked by the same few bridges.
        for (int& b : grid->m_recentBlock)
            if (b >= 0 && b < count && set[b] && bridgeHit(b)) {
                std::swap(b, grid->m_recentBlock[0]);
                return true;
            }
        double const ox = p0.x, oy = p0.y;
        for (int i = 0; i < count; ++i) {
            if (!set[i]) continue;
            auto const& q = seg[i];
            if (std::max(q[0], q[2]) < lx || std::min(q[0], q[2]) > hx ||
                std::max(q[1], q[3]) < ly || std::min(q[1], q[3]) > hy)
                continue;
            if (cull) {
                double const s0 = (dx * (q[1] - oy) - dy * (q[0] - ox)) / dl;
                double const s1 = (dx * (q[3] - oy) - dy * (q[2] - ox)) / dl;
                if ((s0 > wid && s1 > wid) || (s0 < -wid && s1 < -wid)) continue;
            }
            if (bridgeHit(i)) {
                auto& recent = grid->m_recentBlock;
                std::move_backward(recent.begin(), recent.end() - 1, recent.end());
                recent[0] = i;
                return true;
            }
        }
        return grid->ForEdgesNear(p0, p1, tol, edgeHit);
    }
    for (int i = 0; i < list.Length(); ++i) {
        HConnect<T> const& rec = list[i];
        if (!rec.HasBridge()) continue;
        Vec2<T> const& a = L::Pos(loops, rec.endA.loop, rec.endA.position);
        Vec2<T> const& b = L::Pos(loops, rec.endB.loop, rec.endB.position);
        if (wid >= 0.0 && (std::fmax(a.x, b.x) < lx || std::fmin(a.x, b.x) > hx ||
                           std::fmax(a.y, b.y) < ly || std::fmin(a.y, b.y) > hy))
            continue;
        if (bridgeHit(i)) return true;
    }
    if (grid != nullptr && grid->Ready()) return grid->ForEdgesNear(p0, p1, tol, edgeHit);
    {
        int const n = L::LoopCount(loops);
        for (int l = 0; l < n; ++l) {
            int const h = L::VertCount(loops, l);
            for (int j = 0; j < h; ++j)
                if (edgeHit(l, j)) return true;
        }
    }
    return false;
}

// What blocked a candidate bridge: a loop edge (its loop and first vertex) or another bridge
// (its record), or nothing (all -1). The search keeps one per hole and asks it first next
// time: the candidates from neighbouring starts to one hole are mostly blocked by the same
// thing, and the answer of the crossing test does not depend on the order of its tests.
struct BridgeBlocker {
    int loop = -1;
    int vert = -1;
    int bridge = -1;
};

// p.Dist(q) <= tol, with the root taken only where the squared distance lies near tol²: the
// rounded root grows with its argument, so far from there the squares answer alike.
template <class T>
inline bool BridgeWithin(Vec2<T> const& p, Vec2<T> const& q, T tol) {
    T const sq = (p - q).LengthSq();
    double const t2 = double(tol) * double(tol);
    if (tol > T(0) && t2 > 1e-200 && t2 < 1e200) {
        if (double(sq) <= 0.25 * t2) return true;
        if (double(sq) >= 4.0 * t2) return false;
    }
    return std::sqrt(sq) <= tol;
}

// Vec2<T>::IntEdges, inline, but parallel by the angle: the segments count as parallel when the
// sine of their angle (|det| over the product of their lengths) is below 1e-10. det itself is an
// area, which for edges a few 1e-5 m long lies below any fixed bound.
template <class T>
inline bool BridgeIntEdges(Vec2<T> const& a0, Vec2<T> const& a1, Vec2<T> const& b0,
                           Vec2<T> const& b1, T tol) {
    Vec2<T> const d0 = a1 - a0, d1 = b1 - b0;
    T const det = d0.y * d1.x - d0.x * d1.y;
    double const det_d = det;
    double const l0 = std::hypot(double(d0.x), double(d0.y));
    double const l1 = std::hypot(double(d1.x), double(d1.y));
    if (!(std::fabs(det_d) > 1e-10 * l0 * l1)) return false;
    T const t = -(a0.y * d1.x + b0.x * d1.y - d1.y * a0.x - d1.x * b0.y) / det;
    Vec2<T> const cross = a0 + (a1 - a0) * t;
    Vec2<T> onA;
    Vec2<T> onB;
    cross.ProjEdge(onA, a0, a1);
    cross.ProjEdge(onB, b0, b1);
    return BridgeWithin(cross, onA, tol) && BridgeWithin(cross, onB, tol);
}

// Whether the candidate p0-p1 from point startPnt to point endPnt touches the bridge a-b
// between points pa and pb. One from a point the candidate starts or ends at (only a ray's
// candidate can share one) meets it there, and touches it only when one runs along the other
// from that point.
template <class T>
inline bool BridgeTouch(Vec2<T> const& p0, Vec2<T> const& p1, int startPnt, int endPnt,
                        Vec2<T> const& a, Vec2<T> const& b, int pa, int pb, T tol) {
    bool const sharedA = pa == startPnt || pa == endPnt;
    bool const sharedB = pb == startPnt || pb == endPnt;
    if (sharedA && sharedB) return true;
    if (sharedA || sharedB) {
        bool const fromStart = (sharedA ? pa : pb) == startPnt;
        Vec2<T> const& other = sharedA ? b : a;
        Vec2<T> const& own = sharedA ? a : b;
        Vec2<T> const& far = fromStart ? p1 : p0;
        Vec2<T> foot;
        other.ProjEdge(foot, p0, p1);
        if (other.Dist(foot) <= tol) return true;
        far.ProjEdge(foot, own, other);
        return far.Dist(foot) <= tol;
    }
    return BridgeIntEdges(p0, p1, a, b, tol);
}

// The crossing test, over the edge grid when given and ready. With a blocker given, it is
// tested first and, when the candidate is blocked, replaced by what blocked it.
template <class T, class S>
bool EdgeABIntersect(S const& loops, DynamicArray<HConnect<T>> const& list, int startPnt,
                     int endPnt, Vec2<T> const& p0, Vec2<T> const& p1, T len, T tol,
                     BridgeGrid<T>* grid, BridgeBlocker* blocker = nullptr) {
    using L = IhLoops<S>;
    // A bridge that blocked this hole's last candidate, read from the grid's plain copy: most
    // candidates end here.
    if (blocker != nullptr && grid != nullptr && grid->Ready()) {
        int const i = blocker->bridge;
        if (i >= 0 && size_t(i) < grid->m_bridgeSeg.size() && i < list.Length() &&
            grid->m_bridgeSet[i] != 0) {
            auto const& q = grid->m_bridgeSeg[i];
            auto const& pq = grid->m_bridgePnt[i];
            if (BridgeTouch(p0, p1, startPnt, endPnt, Vec2<T>(T(q[0]), T(q[1])),
                            Vec2<T>(T(q[2]), T(q[3])), pq[0], pq[1], tol))
                return true;
        }
    }
    double const wid = grid != nullptr ? grid->Reach(tol) : -1.0;
    // An edge lying wholly on one side of the candidate's line, farther from it than the
    // touching distance (with the grid's rounding margin), cannot be touched: most edges met
    // along a candidate are dismissed by this, before the projections.
    double const dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
    double const dl = std::sqrt(dx * dx + dy * dy);
    bool const cull = wid >= 0.0 && dl > 0.0 && std::isfinite(dl);
    auto const side = [&](Vec2<T> const& v) {
        return (dx * (double(v.y) - p0.y) - dy * (double(v.x) - p0.x)) / dl;
    };
    // One loop edge: skipped when it has a vertex at either end's point or lies farther than
    // the candidate's length from either end.
    auto const edgeHit = [&](int l, int j) {
        int const h = L::VertCount(loops, l);
        int const k = j + 1 < h ? j + 1 : 0;
        int const a = L::Pnt(loops, l, j);
        int const b = L::Pnt(loops, l, k);
        if (a == startPnt || a == endPnt || b == startPnt || b == endPnt) return false;
        Vec2<T> const& es = L::Pos(loops, l, j);
        Vec2<T> const& ee = L::Pos(loops, l, k);
        if (cull) {
            double const s0 = side(es), s1 = side(ee);
            if ((s0 > wid && s1 > wid) || (s0 < -wid && s1 < -wid)) return false;
        }
        Vec2<T> foot;
        p0.ProjEdge(foot, es, ee);
        if (p0.Dist(foot) > len) return false;
        p1.ProjEdge(foot, es, ee);
        if (p1.Dist(foot) > len) return false;
        return BridgeIntEdges(p0, p1, es, ee, tol);
    };
    // One bridge: one from a point the candidate starts or ends at (only a ray's candidate can
    // share one) meets it there, and touches it only when one runs along the other from that
    // point.
    auto const bridgeHit = [&](int i) {
        HConnect<T> const& rec = list[i];
        return BridgeTouch(p0, p1, startPnt, endPnt,
                           L::Pos(loops, rec.endA.loop, rec.endA.position),
                           L::Pos(loops, rec.endB.loop, rec.endB.position),
                           L::Pnt(loops, rec.endA.loop, rec.endA.position),
                           L::Pnt(loops, rec.endB.loop, rec.endB.position), tol);
    };
    // Bridges first: they are few, and a candidate they block would otherwise have walked all
    // its cells. One can only be touched when it comes within 2 tol of the candidate, so those
    // whose box lies farther from the candidate's box, or which lie wholly on one side of the
    // candidate's line farther than that, are passed over.
    double const lx = std::fmin(p0.x, p1.x) - wid, hx = std::fmax(p0.x, p1.x) + wid;
    double const ly = std::fmin(p0.y, p1.y) - wid, hy = std::fmax(p0.y, p1.y) + wid;
    if (blocker != nullptr) {
        BridgeBlocker& hint = *blocker;
        if (!(grid != nullptr && grid->Ready()) && hint.bridge >= 0 &&
            hint.bridge < list.Length() && list[hint.bridge].HasBridge() && bridgeHit(hint.bridge))
            return true;
        if (hint.loop >= 0 && hint.loop < L::LoopCount(loops) && hint.vert >= 0 &&
            hint.vert < L::VertCount(loops, hint.loop) && edgeHit(hint.loop, hint.vert))
            return true;
        // Then the edges that blocked the latest candidates of any hole: those from one start
        // are mostly blocked by the same edges around it.
        if (grid != nullptr)
            for (auto& r : grid->m_recentEdge)
                if (r[0] >= 0 && r[0] < L::LoopCount(loops) && r[1] >= 0 &&
                    r[1] < L::VertCount(loops, r[0]) && edgeHit(r[0], r[1])) {
                    hint = BridgeBlocker{r[0], r[1], -1};
                    std::swap(r, grid->m_recentEdge[0]);
                    return true;
                }
        hint = BridgeBlocker{};
        // Whatever blocks from here on is kept as the next hint.
        auto const keepBridge = [&](int i) {
            if (!bridgeHit(i)) return false;
            hint.bridge = i;
            return true;
        };
        auto const keepEdge = [&](int l, int j) {
            if (!edgeHit(l, j)) return false;
            hint.loop = l;
            hint.vert = j;
            if (grid != nullptr) {
                auto& recent = grid->m_recentEdge;
                std::move_backward(recent.begin(), recent.end() - 1, recent.end());
                recent[0] = {l, j};
            }
            return true;
        };
        return BridgeScan(loops, list, grid, p0, p1, dx, dy, dl, cull, tol, wid, lx, hx, ly, hy,
                          keepBridge, keepEdge);
    }
    return BridgeScan(loops, list, grid, p0, p1, dx, dy, dl, cull, tol, wid, lx, hx, ly, hy,
                      bridgeHit, edgeHit);
}

} // namespace

// ---- Bridge records
// ---------------------------------------------------------------------------------

template <class T>
void HConnect<T>::Reset() {
    flags = 0;
    endA = IhPntI{-1, -1};
    endB = IhPntI{-1, -1};
    length = NoBridge();
}

template <class T>
int HConnect<T>::FindNearestUncheckedHoleBB(DynamicArray<HConnect> const& list, int skip,
                                            Vec2<T> const& pos) {
    int best = -1;
    T bestBound = T(0);
    for (int j = 0; j < list.Length(); ++j) {
        HConnect const& rec = list[j];
        if (j + 1 == skip || (rec.flags & c_tried) != 0) continue;
        bool const bridged = rec.HasBridge();
        if (bridged && (rec.flags & c_expanded) != 0) continue;
        T const bound = pos.Dist(rec.centre) - rec.radius;
        if (bridged && !(bound < rec.length)) continue;
        if (best < 0 || bound < bestBound) {
            best = j;
            bestBound = bound;
        }
    }
    return best;
}

template <class T>
template <class S>
int HConnect<T>::FindNext(DynamicArray<HConnect> const& list, IhPntI const& place, S const& loops) {
    int const h = IhLoops<S>::VertCount(loops, place.loop);
    if (h <= 0) return -1;
    int best = -1;
    int bestKey = 0;
    for (int j = 0; j < list.Length(); ++j) {
        HConnect const& rec = list[j];
        if (!rec.HasBridge() || (rec.flags & c_walkedTwice) != 0) continue;
        IhPntI const& end = (rec.flags & c_walkedOnce) == 0 ? rec.endA : rec.endB;
        if (end.loop != place.loop) continue;
        int const key = (end.position + h - place.position - 1) % h;
        if (best < 0 || key < bestKey) {
            best = j;
            bestKey = key;
        }
    }
    return best;
}

template <class T>
template <class S, class I>
bool HConnect<T>::IsConnectedPnt(DynamicArray<HConnect> const& list, I item, S const& loops) {
    using L = IhLoops<S>;
    int const p = ItemPnt(item);
    for (int j = 0; j < list.Length(); ++j) {
        HConnect const& rec = list[j];
        if (!rec.HasBridge()) continue;
        if (L::Pnt(loops, rec.endA.loop, rec.endA.position) == p ||
            L::Pnt(loops, rec.endB.loop, rec.endB.position) == p)
            return true;
    }
    return false;
}

template <class T>
template <class S>
bool HConnect<T>::IsSingular(S const& loops) const {
    using L = IhLoops<S>;
    return L::Pnt(loops, endA.loop, endA.position) == L::Pnt(loops, endB.loop, endB.position);
}

// ---- The crossing test
// ------------------------------------------------------------------------------

template <class T, class I, class S>
bool IhToLwPol_IsEdgeABIntersectPolFnc(S const& loops, DynamicArray<HConnect<T>>& list,
                                       I const& start, I const& end, Vec2<T> const& p0,
                                       Vec2<T> const& p1, T len, T tol) {
    if (!IhLoops<S>::Readable(loops)) return false;
    return EdgeABIntersect<T, S>(loops, list, ItemPnt(start), ItemPnt(end), p0, p1, len, tol,
                                 nullptr);
}

// ---- Bridging
// ---------------------------------------------------------------------------------------

namespace {

// A region of start positions from which a hole's candidate bridge, to whichever of its vertices,
// meets one blocker (a loop edge or a bridge) for certain: the crossing test would answer true,
// so the hole is passed over without it. Every candidate from such a start to a point of the
// hole's box crosses the blocker well inside both, at an angle and with margins that the
// rounding of the crossing test cannot undo. The region is the intersection of three
// half-planes a x + b y + c >= 0: beyond the blocker's line, and on the inner side of the two
// lines from the box corners through the ends of the blocker (shortened at both ends) that
// narrow it most: beyond the blocker they hold the cones from every corner over it.
struct BridgeShadow {
    bool cast = false;
    int bridge = -1; // the record whose bridge casts it, else -1
    int loop = -1;   // else the loop edge from vertex vert of loop loop
    int vert = -1;
    unsigned version = 0; // the bridge's version when the shadow was made
    int pa = -1;          // the compact points of the blocker's ends: a start there is not
    int pb = -1;          // tested against it
    std::array<std::array<double, 3>, 3> plane;
};

// The per-call tables that let the search skip the plain scans of the records and of each
// hole's vertices while choosing exactly what those scans choose: compact point numbers with a
// count of the bridge ends at each point, one kd-tree per hole for its nearest vertex, the
// holes to try from one start vertex, nearest bound first, and each hole's shadow.
template <class T>
struct BridgeIndex {
    DynamicArray<int> first; // loop l's vertices are flat vertices first[l] ..
    DynamicArray<int> point; // the compact point number of each flat vertex
    DynamicArray<int> ends;  // how many bridge ends each compact point carries
    DynamicArray<int> tree;  // each hole's vertex positions, laid out as its kd-tree
    // The box of each kd-tree node (lo x, lo y, hi x, hi y), kept at its middle slot (at its
    // first slot for a leaf): no slot serves two nodes.
    DynamicArray<std::array<double, 4>> box;
    DynamicArray<unsigned char> treeUsable;   // per hole: its positions are finite
    DynamicArray<std::pair<T, int>> queue;    // the holes to try: (lower bound, hole)
    DynamicArray<std::pair<int, int>> sorted; // (point index, flat vertex), for numbering
    DynamicArray<unsigned char> used;         // per flat vertex: a bridge ends there (rays)
    DynamicArray<BridgeBlocker> blocker;      // per hole: what blocked its latest candidate
    DynamicArray<int> lastNearest;     // per loop: the vertex its latest nearest search found
    DynamicArray<BridgeShadow> shadow; // per hole
    DynamicArray<std::array<double, 4>> holeBox; // per hole: lo x, lo y, hi x, hi y
    DynamicArray<unsigned> version;              // per record: counts its bridge's changes
    DynamicArray<int> holeOf; // per compact point: the one hole with a vertex there, -1 none,
                              // -2 more than one
    double scale = 0;         // the largest coordinate magnitude
    bool shadows = false;     // whether shadows may be used at all
    // The starts of one loop, walked in order: the length of the walk up to each start, and
    // per hole the walk length up to which the start stays inside the hole's shadow (cast by
    // a bridge; no bridge may change meanwhile). The start can move no farther than the walk.
    DynamicArray<double> walk;
    DynamicArray<double> until;
    double walkError = 0;
};

// Holes up to this many vertices are scanned, larger ones searched through their kd-tree.
constexpr int kTreeMinVerts = 16;
// A kd-tree range up to this size is scanned as it stands.
constexpr int kTreeLeaf = 8;

// One call's state: the loops, the records, the edge grid and the search tables.
template <class T, class I, class S>
struct Bridger {
    using L = IhLoops<S>;
    using Rec = HConnect<T>;
    S const& loops;
    DynamicArray<Rec>& list;
    BridgeGrid<T>& grid;
    BridgeIndex<T>& ix;
    T tol;

    int Flat(int l, int k) const { return ix.first[l] + k; }
    bool Connected(int l, int k) const { return ix.ends[ix.point[Flat(l, k)]] > 0; }

    void Build() {
        int const n = L::LoopCount(loops);
        ix.first.ReAlloc(n + 1);
        ix.first[0] = 0;
        for (int l = 0; l < n; ++l) ix.first[l + 1] = ix.first[l] + L::VertCount(loops, l);
        int const total = ix.first[n];
        // Equal point indexes get one compact number.
        ix.sorted.ReAlloc(total);
        for (int l = 0; l < n; ++l)
            for (int k = 0, h = L::VertCount(loops, l); k < h; ++k)
                ix.sorted[Flat(l, k)] = {L::Pnt(loops, l, k), Flat(l, k)};
        std::sort(ix.sorted.m_buffer, ix.sorted.m_buffer + total);
        ix.point.ReAlloc(total);
        int points = 0;
        for (int i = 0; i < total; ++i) {
            if (i > 0 && ix.sorted[i].first != ix.sorted[i - 1].first) ++points;
            ix.point[ix.sorted[i].second] = points;
        }
        ix.ends.ReAlloc(points + 1);
        for (int p = 0; p <= points; ++p) ix.ends[p] = 0;
        ix.blocker.ReAlloc(n - 1 > 0 ? n - 1 : 0);
        for (int d = 0; d < n - 1; ++d) ix.blocker[d] = BridgeBlocker{};
        ix.lastNearest.ReAlloc(n);
        for (int l = 0; l < n; ++l) ix.lastNearest[l] = -1;
        BuildShadows();
        // The kd-trees of the holes.
        ix.tree.ReAlloc(total);
        ix.box.ReAlloc(total);
        ix.treeUsable.ReAlloc(n);
        for (int l = 1; l < n; ++l) {
            int const h = L::VertCount(loops, l);
            bool finite = true;
            for (int k = 0; k < h; ++k) {
                ix.tree[Flat(l, k)] = k;
                Vec2<T> const& p = L::Pos(loops, l, k);
                finite = finite && std::isfinite(double(p.x)) && std::isfinite(double(p.y));
            }
            ix.treeUsable[l] = finite && h > kTreeMinVerts;
            if (ix.treeUsable[l]) BuildTree(l, Flat(l, 0), Flat(l, h), 0);
        }
    }

    // The tables of the shadows. They are used only where every position is finite and far
    // from overflow and tol is well above the rounding of the crossing test at this scale.
    void BuildShadows() {
        int const n = L::LoopCount(loops);
        int const holes = n - 1;
        ix.shadow.ReAlloc(holes);
        ix.holeBox.ReAlloc(holes);
        ix.version.ReAlloc(holes);
        ix.holeOf.ReAlloc(ix.ends.Length());
        for (int p = 0; p < ix.holeOf.Length(); ++p) ix.holeOf[p] = -1;
        for (int l = 1; l < n; ++l)
            for (int k = 0, h = L::VertCount(loops, l); k < h; ++k) {
                int& o = ix.holeOf[ix.point[Flat(l, k)]];
                o = o == -1 || o == l - 1 ? l - 1 : -2;
            }
        double scale = 0;
        bool finite = true;
        for (int l = 0; l < n; ++l) {
            int const h = L::VertCount(loops, l);
            double lx = 0, ly = 0, hx = 0, hy = 0;
            for (int k = 0; k < h; ++k) {
                Vec2<T> const& p = L::Pos(loops, l, k);
                double const x = p.x, y = p.y;
                finite = finite && std::isfinite(x) && std::isfinite(y);
                scale = std::fmax(scale, std::fmax(std::fabs(x), std::fabs(y)));
                lx = k == 0 ? x : std::fmin(lx, x);
                ly = k == 0 ? y : std::fmin(ly, y);
                hx = k == 0 ? x : std::fmax(hx, x);
                hy = k == 0 ? y : std::fmax(hy, y);
            }
            if (l > 0) {
                ix.holeBox[l - 1] = {lx, ly, hx, hy};
                ix.shadow[l - 1] = BridgeShadow{};
                ix.version[l - 1] = 0;
            }
        }
        double const eps = std::numeric_limits<T>::epsilon();
        ix.scale = scale;
        ix.shadows = std::is_floating_point_v<T> && finite && scale > 0 && scale < 1e100 &&
                     std::isfinite(double(tol)) && double(tol) >= 512.0 * eps * scale;
    }

    // Whether the start p0 (compact point startPoint) lies in hole d's shadow.
    // Where it does, how far the start lies inside (the least of the three half-plane
    // values, each a distance); else a negative number.
    double Shadowed(int d, Vec2<T> const& p0, int startPoint) const {
        BridgeShadow const& s = ix.shadow[d];
        if (!s.cast || startPoint == s.pa || startPoint == s.pb) return -1;
        if (s.bridge >= 0 && ix.version[s.bridge] != s.version) return -1;
        double const x = p0.x, y = p0.y;
        auto const& h = s.plane;
        double const v0 = h[0][0] * x + h[0][1] * y + h[0][2];
        if (!(v0 >= 0.0)) return -1;
        double const v1 = h[1][0] * x + h[1][1] * y + h[1][2];
        if (!(v1 >= 0.0)) return -1;
        double const v2 = h[2][0] * x + h[2][1] * y + h[2][2];
        if (!(v2 >= 0.0)) return -1;
        return std::fmin(v0, std::fmin(v1, v2));
    }

    // Before the starts of loop sl are walked: the walk lengths, no hole skipped yet.
    void BeginStarts(int sl) {
        int const h = L::VertCount(loops, sl);
        ix.walk.ReAlloc(h);
        double len = 0;
        for (int k = 0; k < h; ++k) {
            if (k > 0) {
                Vec2<T> const& a = L::Pos(loops, sl, k - 1);
                Vec2<T> const& b = L::Pos(loops, sl, k);
                double const dx = double(b.x) - a.x, dy = double(b.y) - a.y;
                len += std::sqrt(dx * dx + dy * dy);
            }
            ix.walk[k] = len;
        }
        // The rounding of the walk lengths and of the half-plane values; a walk of fewer
        // than a billion steps is short by less than a millionth of its length.
        double const eps = std::numeric_limits<double>::epsilon();
        ix.walkError = 64.0 * eps * ix.scale + 8.0 * eps * len;
        ClearSkips();
    }
    void ClearSkips() {
        ix.until.ReAlloc(list.Length());
        for (int j = 0; j < list.Length(); ++j)
            ix.until[j] = -std::numeric_limits<double>::infinity();
    }

    // After the crossing test turned down a candidate to hole d: the shadow of what blocked
    // it, unless the hole has that one already.
    void NoteBlocker(int d) {
        if (!ix.shadows) return;
        BridgeBlocker const& b = ix.blocker[d];
        BridgeShadow const& s = ix.shadow[d];
        if (b.bridge >= 0 && b.bridge < list.Length() && list[b.bridge].HasBridge()) {
            unsigned const v = ix.version[b.bridge];
            if (s.bridge == b.bridge && s.version == v) return;
            Rec const& r = list[b.bridge];
            MakeShadow(d, L::Pos(loops, r.endA.loop, r.endA.position),
                       L::Pos(loops, r.endB.loop, r.endB.position),
                       ix.point[Flat(r.endA.loop, r.endA.position)],
                       ix.point[Flat(r.endB.loop, r.endB.position)], b.bridge, -1, -1, v);
        } else if (b.loop >= 0 && b.bridge < 0) {
            if (s.bridge < 0 && s.loop == b.loop && s.vert == b.vert) return;
            int const h = L::VertCount(loops, b.loop);
            int const k2 = b.vert + 1 < h ? b.vert + 1 : 0;
            MakeShadow(d, L::Pos(loops, b.loop, b.vert), L::Pos(loops, b.loop, k2),
                       ix.point[Flat(b.loop, b.vert)], ix.point[Flat(b.loop, k2)], -1, b.loop,
                       b.vert, 0);
        }
    }

    // The shadow that the segment P-Q (compact end points pa, pb) casts for hole d, or none
    // where the margins cannot be met. Margins, in units of the rounding (eps times the
    // scale), grow as the blocker gets short against the scale and as the hole's box comes
    // near its line: that is where the crossing test's rounding grows.
    void MakeShadow(int d, Vec2<T> const& P, Vec2<T> const& Q, int pa, int pb, int bridge, int loop,
                    int vert, unsigned version) {
        BridgeShadow& s = ix.shadow[d];
        s = BridgeShadow{};
        s.bridge = bridge;
        s.loop = loop;
        s.vert = vert;
        s.version = version;
        s.pa = pa;
        s.pb = pb;
        if (L::VertCount(loops, d + 1) <= 0) return;
        // The crossing test leaves out a blocker with an end at the candidate's end: neither
        // end may be a vertex of the hole (a point of several holes is not looked into).
        int const oa = ix.holeOf[pa], ob = ix.holeOf[pb];
        if (oa == d || oa == -2 || ob == d || ob == -2) return;
        double const px = P.x, py = P.y, qx = Q.x, qy = Q.y;
        double const ex = qx - px, ey = qy - py;
        double const len = std::sqrt(ex * ex + ey * ey);
        if (!(len > 0) || !std::isfinite(len)) return;
        double const ux = ex / len, uy = ey / len;
        double const nx = -uy, ny = ux;
        auto const& box = ix.holeBox[d];
        double const cx[4] = {box[0], box[2], box[2], box[0]};
        double const cy[4] = {box[1], box[1], box[3], box[3]};
        // The box lies wholly on one side of the blocker's line, at least dc from it.
        double const side = nx * (cx[0] - px) + ny * (cy[0] - py) > 0 ? 1.0 : -1.0;
        double dc = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 4; ++i)
            dc = std::fmin(dc, side * (nx * (cx[i] - px) + ny * (cy[i] - py)));
        if (!(dc > 0)) return;
        double const scale = ix.scale;
        double const g =
            std::numeric_limits<T>::epsilon() * scale * (1.0 + scale / dc) * (1.0 + scale / len);
        // The candidate and the blocker must not count as parallel in the crossing test (the
        // sine of their angle below 1e-10): the candidate runs at least dc across the
        // blocker's line and is no longer than the loops' extent, less than 3 times scale.
        if (!(dc >= 256.0 * g) || !(dc >= 1.2e-9 * scale) || !std::isfinite(g)) return;
        double const cut = 4096.0 * g; // kept from each end of the blocker
        double const mu = 256.0 * g;   // kept from every boundary of the region
        if (!(len > 4.0 * cut)) return;
        double const ax = px + ux * cut, ay = py + uy * cut;
        double const bx = qx - ux * cut, by = qy - uy * cut;
        // Away from the box: (wx, wy). A line from a corner through the near end (ax, ay)
        // leaves, beyond the blocker, the side towards the far end; the one tilted most towards
        // the far end leaves the least (and the same for the far end). A tie decided wrongly by
        // rounding shifts the line by far less than mu.
        double const wx = -side * nx, wy = -side * ny;
        int ia = 0, ib = 0;
        double ta = 0, tb = 0;
        for (int i = 0; i < 4; ++i) {
            double const dax = ax - cx[i], day = ay - cy[i];
            double const dbx = bx - cx[i], dby = by - cy[i];
            double const fa = (dax * ux + day * uy) / (dax * wx + day * wy);
            double const fb = (dbx * ux + dby * uy) / (dbx * wx + dby * wy);
            if (!std::isfinite(fa) || !std::isfinite(fb)) return;
            if (i == 0 || fa > ta) {
                ta = fa;
                ia = i;
            }
            if (i == 0 || fb < tb) {
                tb = fb;
                ib = i;
            }
        }
        s.plane[0] = {wx, wy, -(wx * px + wy * py) - mu};
        // The inner side of the line from corner c through end e: towards the other end o.
        auto const inner = [&](std::array<double, 3>& h, double ccx, double ccy, double ex0,
                               double ey0, double ox, double oy) {
            double const dx = ex0 - ccx, dy = ey0 - ccy;
            double const dl = std::sqrt(dx * dx + dy * dy);
            double const o = dx * (oy - ccy) - dy * (ox - ccx);
            if (!(dl > 0) || o == 0) return false;
            double const sg = o > 0 ? 1.0 : -1.0;
            h = {-sg * dy / dl, sg * dx / dl, sg * (dy * ccx - dx * ccy) / dl - mu};
            return true;
        };
        if (!inner(s.plane[1], cx[ia], cy[ia], ax, ay, bx, by) ||
            !inner(s.plane[2], cx[ib], cy[ib], bx, by, ax, ay))
            return;
        s.cast = true;
    }

    // Splits the range at its median along x on even depths and y on odd ones.
    void BuildTree(int l, int lo, int hi, int depth) {
        int const mid = lo + (hi - lo) / 2;
        std::array<double, 4>& box = ix.box[hi - lo <= kTreeLeaf ? lo : mid];
        Vec2<T> const& p = L::Pos(loops, l, ix.tree[lo]);
        box = {p.x, p.y, p.x, p.y};
        for (int i = lo + 1; i < hi; ++i) {
            Vec2<T> const& q = L::Pos(loops, l, ix.tree[i]);
            box = {std::fmin(box[0], q.x), std::fmin(box[1], q.y), std::fmax(box[2], q.x),
                   std::fmax(box[3], q.y)};
        }
        if (hi - lo <= kTreeLeaf) return;
        int* const b = ix.tree.m_buffer;
        std::nth_element(b + lo, b + mid, b + hi, [&](int u, int v) {
            Vec2<T> const& pu = L::Pos(loops, l, u);
            Vec2<T> const& pv = L::Pos(loops, l, v);
            return depth % 2 == 0 ? pu.x < pv.x : pu.y < pv.y;
        });
        BuildTree(l, lo, mid, depth + 1);
        BuildTree(l, mid + 1, hi, depth + 1);
    }

    // The nearest vertex found so far: its distance, then its position (the first of equals).
    struct Nearest {
        T dist = std::numeric_limits<T>::infinity();
        T distSq = std::numeric_limits<T>::infinity();
        int vert = -1;
        void Offer(Vec2<T> const& p0, Vec2<T> const& p, int v) {
            T const sq = (p0 - p).LengthSq();
            // A square clearly above the best one has a root above it too: no root needed.
            if (vert >= 0 && double(sq) > double(distSq) * kAboveSq) return;
            T const d = std::sqrt(sq);
            if (vert < 0 || d < dist || (d == dist && v < vert)) {
                dist = d;
                distSq = sq;
                vert = v;
            }
        }
        static constexpr double kAboveSq = 1.0 + 8.0 * std::numeric_limits<T>::epsilon();
    };

    void SearchTree(int l, int lo, int hi, int depth, Vec2<T> const& p0, double cap,
                    Nearest& best) const {
        if (hi <= lo) return;
        int const mid = lo + (hi - lo) / 2;
        // Every vertex of the node lies at least as far as its box. The margin covers the
        // rounding of the distances in T, so that no vertex as near as the best one (an earlier
        // one on a tie) is passed over.
        std::array<double, 4> const& box = ix.box[hi - lo <= kTreeLeaf ? lo : mid];
        double const px = p0.x, py = p0.y;
        double const gx = px < box[0] ? box[0] - px : (px > box[2] ? px - box[2] : 0.0);
        double const gy = py < box[1] ? box[1] - py : (py > box[3] ? py - box[3] : 0.0);
        double const reach = std::fmin(double(best.dist), cap) * (1.0 + kTreeMargin) + 1e-300;
        if (gx * gx + gy * gy > reach * reach) return;
        if (hi - lo <= kTreeLeaf) {
            for (int i = lo; i < hi; ++i) best.Offer(p0, L::Pos(loops, l, ix.tree[i]), ix.tree[i]);
            return;
        }
        int const v = ix.tree[mid];
        Vec2<T> const& pv = L::Pos(loops, l, v);
        best.Offer(p0, pv, v);
        double const diff = depth % 2 == 0 ? double(p0.x) - pv.x : double(p0.y) - pv.y;
        bool const lowFirst = diff <= 0;
        SearchTree(l, lowFirst ? lo : mid + 1, lowFirst ? mid : hi, depth + 1, p0, cap, best);
        SearchTree(l, lowFirst ? mid + 1 : lo, lowFirst ? hi : mid, depth + 1, p0, cap, best);
    }
    static constexpr double kTreeMargin = sizeof(T) == sizeof(float) ? 1e-4 : 1e-12;

    // The first vertex of hole loop hl nearest to p0 and its distance. Where that distance
    // would not be below cap, the kd-tree search may give up early and answer any vertex at
    // least as far, or none.
    Nearest NearestVert(int hl, Vec2<T> const& p0, double cap) const {
        Nearest best;
        int const h = L::VertCount(loops, hl);
        bool const finite = std::isfinite(double(p0.x)) && std::isfinite(double(p0.y));
        if (ix.treeUsable[hl] && finite) {
            // The hole's nearest vertex to the previous start is mostly near this one too: as
            // a first answer it prunes the tree from the root on. The search still visits every
            // node that may hold a vertex as near (an earlier one on a tie).
            int& seed = ix.lastNearest[hl];
            if (seed >= 0 && seed < h) best.Offer(p0, L::Pos(loops, hl, seed), seed);
            SearchTree(hl, Flat(hl, 0), Flat(hl, h), 0, p0, cap, best);
            if (best.vert >= 0) seed = best.vert;
        } else
            for (int v = 0; v < h; ++v) best.Offer(p0, L::Pos(loops, hl, v), v);
        return best;
    }

    void CountEnds(Rec const& rec, int by) {
        ix.ends[ix.point[Flat(rec.endA.loop, rec.endA.position)]] += by;
        ix.ends[ix.point[Flat(rec.endB.loop, rec.endB.position)]] += by;
    }

    // The candidate from vertex k of loop sl at p0 to hole d, to its nearest vertex only: that
    // vertex when the bridge would be accepted, else -1. dist receives the bridge's length.
    int TestHole(int d, int sl, int k, Vec2<T> const& p0, T& dist) {
        Rec const& rec = list[d];
        int const hl = d + 1;
        if (L::VertCount(loops, hl) <= 0) return -1;
        // Only a vertex nearer than the hole's bridge can replace it: the search stops short of
        // that length.
        double const cap =
            rec.HasBridge() ? double(rec.length) : std::numeric_limits<double>::infinity();
        Nearest const e = NearestVert(hl, p0, cap);
        if (e.vert < 0 || (rec.HasBridge() && !(e.dist < rec.length))) return -1;
        if (Connected(hl, e.vert)) return -1;
        if (EdgeABIntersect<T, S>(loops, list, L::Pnt(loops, sl, k), L::Pnt(loops, hl, e.vert), p0,
                                  L::Pos(loops, hl, e.vert), e.dist, tol, &grid, &ix.blocker[d])) {
            NoteBlocker(d);
            return -1;
        }
        dist = e.dist;
        return e.vert;
    }

    // Records the bridge from vertex k of loop sl at p0 to vertex v of hole d, replacing any
    // bridge the hole had.
    void Accept(int d, int sl, int k, Vec2<T> const& p0, int v, T dist) {
        Rec& rec = list[d];
        int const hl = d + 1;
        if (rec.HasBridge()) CountEnds(rec, -1);
        rec.length = dist;
        rec.endA = IhPntI{sl, k};
        rec.endB = IhPntI{hl, v};
        CountEnds(rec, 1);
        ++ix.version[d];
        ClearSkips();
        grid.SetBridge(d, p0, L::Pos(loops, hl, v), L::Pnt(loops, sl, k), L::Pnt(loops, hl, v));
    }

    // Tries hole d from vertex k of loop sl at p0 and records the bridge when it is accepted.
    bool TryHole(int d, int sl, int k, Vec2<T> const& p0) {
        T dist = T(0);
        int const v = TestHole(d, sl, k, p0, dist);
        if (v < 0) return false;
        Accept(d, sl, k, p0, v, dist);
        return true;
    }

    // Tries to start one bridge at vertex k of loop sl (0 the outline, m + 1 an expanded hole
    // m): the untried holes by their bounding circles' lower bound, nearest first (the lowest
    // index on a tie), as FindNearestUncheckedHoleBB picks them one by one, until one is
    // accepted.
    void BridgeFrom(int sl, int k) {
        if (Connected(sl, k)) return;
        Vec2<T> const p0 = L::Pos(loops, sl, k);
        auto& q = ix.queue;
        q.Reset();
        bool ordered = true;
        // A hole whose shadow holds the start would turn its candidate down: it is left out
        // of the order (its bound is finite, so the order's kind does not change).
        // Its start stays inside as far along the walk as it lies inside, less the rounding:
        // a shadow cast by a bridge is not looked at again until then (the start is no bridge
        // end, being unconnected, so only the bridge's change could end it sooner).
        bool const shadows = ix.shadows;
        int const startPoint = ix.point[Flat(sl, k)];
        double const walked = ix.walk[k];
        double const* const until = ix.until.m_buffer;
        for (int j = 0; j < list.Length(); ++j) {
            if (walked < until[j]) continue;
            Rec const& rec = list[j];
            bool const bridged = rec.HasBridge();
            if (j + 1 == sl || (bridged && (rec.flags & Rec::c_expanded) != 0)) continue;
            if (shadows) {
                double const inside = Shadowed(j, p0, startPoint);
                if (inside >= 0.0) {
                    double const reach = (inside - ix.walkError) / (1.0 + 1e-6);
                    if (ix.shadow[j].bridge >= 0 && reach > 0) ix.until[j] = walked + reach;
                    continue;
                }
            }
            T const bound = p0.Dist(rec.centre) - rec.radius;
            if (bridged && !(bound < rec.length)) {
                // The bound moves no faster than the start (its rounding aside), so the hole
                // stays out until the walk has made up the difference; a change of any bridge
                // (this hole's too) ends the skip.
                double const eps = std::numeric_limits<T>::epsilon();
                double const d0 = double(bound) + double(rec.radius);
                double const room = double(bound) - double(rec.length) -
                                    16.0 * eps *
                                        (std::fabs(d0) + std::fabs(double(rec.radius)) +
                                         std::fabs(double(rec.length))) -
                                    ix.walkError;
                if (room > 0 && std::isfinite(room)) ix.until[j] = walked + room / (1.0 + 1e-6);
                continue;
            }
            ordered = ordered && !std::isnan(bound);
            q.Add({bound, j}, list.Length());
        }
        if (!ordered) { // bounds that do not compare: the plain picking, with the tried flags
            for (int j = 0; j < list.Length(); ++j) list[j].flags &= ~Rec::c_tried;
            for (;;) {
                int const d = Rec::FindNearestUncheckedHoleBB(list, sl, p0);
                if (d < 0) return;
                list[d].flags |= Rec::c_tried;
                if (TryHole(d, sl, k, p0)) return;
            }
        }
        int const count = q.Length();
        if (count == 0) return;
        // No bridge changes while one start is searched, so whether a hole accepts its
        // candidate does not depend on which holes were asked before it: the hole picked one by
        // one is the accepted one first in (bound, index) order, and that is found without
        // ordering the holes. The first in that order is asked first (mostly it is the one, or
        // none is), then each other hole that comes before the best accepted so far.
        int first = 0;
        for (int i = 1; i < count; ++i)
            if (q[i] < q[first]) first = i;
        if (TryHole(q[first].second, sl, k, p0)) return;
        int best = -1, bestVert = -1;
        T bestDist = T(0);
        for (int i = 0; i < count; ++i) {
            if (i == first || (best >= 0 && !(q[i] < q[best]))) continue;
            T dist = T(0);
            int const v = TestHole(q[i].second, sl, k, p0, dist);
            if (v < 0) continue;
            best = i;
            bestVert = v;
            bestDist = dist;
        }
        if (best >= 0) Accept(q[best].second, sl, k, p0, bestVert, bestDist);
    }

    // ---- Holes the search leaves without a bridge

    // The loop of flat vertex f.
    int LoopOf(int f) const {
        int const* const b = ix.first.m_buffer;
        return int(std::upper_bound(b, b + ix.first.Length(), f) - b) - 1;
    }

    // Gives a bridge to each hole the search could not bridge (every vertex it offered was
    // already a bridge end, or every candidate touched something), by a ray from the hole: the
    // classic single ray. Holes are taken with the rightmost first, so that a hole whose ray
    // meets another unbridged hole finds that one bridged on a later round.
    void BridgeByRays(int holes) {
        int const total = ix.first[holes + 1];
        ix.used.ReAlloc(total);
        for (int f = 0; f < total; ++f) ix.used[f] = 0;
        std::vector<std::pair<double, int>> left;
        for (int j = 0; j < holes; ++j) {
            Rec const& rec = list[j];
            if (rec.HasBridge()) {
                ix.used[Flat(rec.endA.loop, rec.endA.position)] = 1;
                ix.used[Flat(rec.endB.loop, rec.endB.position)] = 1;
            } else if (L::VertCount(loops, j + 1) > 0) {
                double x = -std::numeric_limits<double>::infinity();
                for (int k = 0, h = L::VertCount(loops, j + 1); k < h; ++k)
                    x = std::fmax(x, double(L::Pos(loops, j + 1, k).x));
                left.push_back({-x, j});
            }
        }
        std::sort(left.begin(), left.end());
        for (bool progress = !left.empty(); progress;) {
            progress = false;
            for (auto& [key, j] : left)
                if (j >= 0 && RayBridge(j)) {
                    j = -1;
                    progress = true;
                }
        }
    }

    bool LoopConnected(int l) const { return l == 0 || list[l - 1].HasBridge(); }

    // Records the bridge from flat vertex fa (on a connected loop) to vertex m of hole j.
    void Record(int j, int fa, int m, T len) {
        Rec& rec = list[j];
        int const la = LoopOf(fa);
        rec.length = len;
        rec.endA = IhPntI{la, fa - ix.first[la]};
        rec.endB = IhPntI{j + 1, m};
        CountEnds(rec, 1);
        ++ix.version[j];
        ClearSkips();
        grid.SetBridge(j, L::Pos(loops, la, rec.endA.position), L::Pos(loops, j + 1, m),
                       L::Pnt(loops, la, rec.endA.position), L::Pnt(loops, j + 1, m));
        ix.used[fa] = 1;
        ix.used[Flat(j + 1, m)] = 1;
    }

    // The share of a ray bridge's length at each end that the crossing test leaves out.
    static constexpr double kRayEndShare = sizeof(T) == sizeof(float) ? 1e-3 : 1e-6;

    // A position seen with the ray turned from +x to direction dir: 0 +x, 1 -x, 2 +y, 3 -y
    // (turns, so that the loops keep their sense).
    static Vec2<T> Turned(Vec2<T> const& p, int dir) {
        switch (dir) {
        case 1:
            return Vec2<T>(-p.x, -p.y);
        case 2:
            return Vec2<T>(p.y, -p.x);
        case 3:
            return Vec2<T>(-p.y, p.x);
        default:
            return p;
        }
    }
    Vec2<T> Seen(int l, int k, int dir) const { return Turned(L::Pos(loops, l, k), dir); }

    // Tries the hole's vertices from the rightmost on (the first one nearly always serves),
    // then, for a hole boxed in on that side (by holes sharing its edges), the rays to -x, +y
    // and -y the same way. False when none gives a bridge, or when the rays meet holes not yet
    // bridged first.
    bool RayBridge(int j) {
        int const hl = j + 1;
        int const h = L::VertCount(loops, hl);
        std::vector<int> order(h);
        for (int dir = 0; dir < 4; ++dir) {
            for (int k = 0; k < h; ++k) order[k] = k;
            std::stable_sort(order.begin(), order.end(),
                             [&](int u, int v) { return Seen(hl, u, dir).x > Seen(hl, v, dir).x; });
            for (int m : order)
                if (RayBridgeFrom(j, m, dir)) return true;
        }
        return NearestFreeBridge(j);
    }

    // The last resort for a hole whose rays all end at vertices that already carry a bridge
    // (a hole boxed in by holes that share their corners): the shortest bridge from one of its
    // vertices to a free place of a connected loop that touches nothing. Such a bridge crosses
    // no edge, so it runs inside the polygon.
    bool NearestFreeBridge(int j) {
        int const hl = j + 1;
        int const h = L::VertCount(loops, hl);
        int const loopsN = L::LoopCount(loops);
        std::vector<int> free;
        for (int l = 0; l < loopsN; ++l) {
            if (l == hl || !LoopConnected(l)) continue;
            for (int k = 0, n = L::VertCount(loops, l); k < n; ++k)
                if (!ix.used[Flat(l, k)]) free.push_back(Flat(l, k));
        }
        if (free.empty() || h <= 0) return false;
        int const starts =
            int(std::min<long long>(h, std::max<long long>(1, kFreePairs / free.size())));
        std::vector<std::pair<double, std::pair<int, int>>> pairs;
        for (int m = 0; m < starts; ++m) {
            Vec2<T> const& a = L::Pos(loops, hl, m);
            int const pm = ix.point[Flat(hl, m)];
            for (int f : free) {
                if (ix.point[f] == pm) continue;
                int const l = LoopOf(f);
                Vec2<T> const& b = L::Pos(loops, l, f - ix.first[l]);
                pairs.push_back({(double(b.x) - a.x) * (double(b.x) - a.x) +
                                     (double(b.y) - a.y) * (double(b.y) - a.y),
                                 {m, f}});
            }
        }
        std::sort(pairs.begin(), pairs.end());
        if (pairs.size() > size_t(kFreeTries)) pairs.resize(kFreeTries);
        for (auto const& [d, mf] : pairs) {
            auto const [m, f] = mf;
            int const l = LoopOf(f), k = f - ix.first[l];
            Vec2<T> const& p0 = L::Pos(loops, hl, m);
            Vec2<T> const& p1 = L::Pos(loops, l, k);
            T const len = p0.Dist(p1);
            Vec2<T> const step = (p1 - p0) * T(kRayEndShare);
            if (!std::isfinite(double(len)) ||
                EdgeABIntersect<T, S>(loops, list, L::Pnt(loops, hl, m), L::Pnt(loops, l, k),
                                      p0 + step, p1 - step, len, tol, &grid))
                continue;
            Record(j, f, m, len);
            return true;
        }
        return false;
    }
    // Pairs of hole vertex and free place the last resort forms, and tries.
    static constexpr long long kFreePairs = 4'000'000;
    static constexpr int kFreeTries = 4096;

    bool RayBridgeFrom(int j, int m, int dir) {
        int const hl = j + 1;
        int const fm = Flat(hl, m);
        int const pm = ix.point[fm];
        Vec2<T> const M = Seen(hl, m, dir);
        double const mx = M.x, my = M.y;
        int const loopsN = L::LoopCount(loops);
        // The hole touches a connected loop at this point: a bridge of no length.
        for (int l = 0; l < loopsN; ++l) {
            if (l == hl || !LoopConnected(l)) continue;
            for (int k = 0, n = L::VertCount(loops, l); k < n; ++k) {
                int const f = Flat(l, k);
                if (ix.point[f] == pm && !ix.used[f]) {
                    Record(j, f, m, T(0));
                    return true;
                }
            }
        }
        // The nearest edge the ray to +x meets, not counting the edges at the hole's vertex.
        double hitX = std::numeric_limits<double>::infinity();
        int hitLoop = -1, hitA = -1, hitB = -1;
        for (int l = 0; l < loopsN; ++l) {
            if (l == hl) continue;
            for (int k = 0, n = L::VertCount(loops, l); k < n; ++k) {
                int const k2 = k + 1 < n ? k + 1 : 0;
                if (ix.point[Flat(l, k)] == pm || ix.point[Flat(l, k2)] == pm) continue;
                Vec2<T> const a = Seen(l, k, dir);
                Vec2<T> const b = Seen(l, k2, dir);
                double const ay = a.y, by = b.y;
                if (ay == by || my < std::fmin(ay, by) || my > std::fmax(ay, by)) continue;
                double const x =
                    ay == my ? double(a.x)
                             : (by == my ? double(b.x)
                                         : a.x + (my - ay) * (double(b.x) - a.x) / (by - ay));
                if (x < mx || x >= hitX) continue;
                hitX = x;
                hitLoop = l;
                hitA = k;
                hitB = k2;
            }
        }
        if (hitLoop < 0 || !LoopConnected(hitLoop)) return false;
        // The visible vertex: the hit edge's end farther along the ray, unless vertices of the
        // connected loops lie in the triangle of the hole's vertex, the hit and that end; then
        // the one of them nearest in angle to the ray. Candidates are tried in that order
        // until one is a free place whose bridge touches nothing.
        Vec2<T> const ea = Seen(hitLoop, hitA, dir);
        Vec2<T> const eb = Seen(hitLoop, hitB, dir);
        int const pEnd = double(ea.x) >= double(eb.x) ? hitA : hitB;
        Vec2<T> const P = Seen(hitLoop, pEnd, dir);
        double const px = P.x, py = P.y;
        auto const inTriangle = [&](double x, double y) {
            // The triangle M, (hitX, my), P, boundary included.
            double const d1 = (hitX - mx) * (y - my);
            double const d2 = (px - hitX) * (y - my) - (py - my) * (x - hitX);
            double const d3 = (mx - px) * (y - py) - (my - py) * (x - px);
            bool const neg = d1 < 0 || d2 < 0 || d3 < 0;
            bool const pos = d1 > 0 || d2 > 0 || d3 > 0;
            return !(neg && pos);
        };
        std::vector<std::pair<std::pair<double, double>, int>> cands;
        auto const offer = [&](int f, double x, double y) {
            double const dx = x - mx, dy = y - my;
            double const ang = std::atan2(std::fabs(dy), dx);
            cands.push_back({{ang, dx * dx + dy * dy}, f});
        };
        offer(Flat(hitLoop, pEnd), px, py);
        double const lo = std::fmin(my, py), hi = std::fmax(my, py);
        for (int l = 0; l < loopsN; ++l) {
            if (l == hl || !LoopConnected(l)) continue;
            for (int k = 0, n = L::VertCount(loops, l); k < n; ++k) {
                if (l == hitLoop && k == pEnd) continue;
                Vec2<T> const v = Seen(l, k, dir);
                double const x = v.x, y = v.y;
                if (x < mx || x > std::fmax(hitX, px) || y < lo || y > hi) continue;
                if (inTriangle(x, y)) offer(Flat(l, k), x, y);
            }
        }
        std::stable_sort(cands.begin(), cands.end(),
                         [](auto const& u, auto const& v) { return u.first < v.first; });
        for (auto const& c : cands) {
            int const f = c.second;
            if (ix.used[f] || ix.point[f] == pm) continue;
            int const l = LoopOf(f), k = f - ix.first[l];
            Vec2<T> const& p0 = L::Pos(loops, hl, m);
            Vec2<T> const& p1 = L::Pos(loops, l, k);
            T const len = p0.Dist(p1);
            // An end may lie on an edge of another loop (holes meeting where one has a vertex
            // and the other none): only what the bridge meets between its ends counts.
            Vec2<T> const step = (p1 - p0) * T(kRayEndShare);
            if (EdgeABIntersect<T, S>(loops, list, L::Pnt(loops, hl, m), L::Pnt(loops, l, k),
                                      p0 + step, p1 - step, len, tol, &grid))
                continue;
            Record(j, f, m, len);
            return true;
        }
        return false;
    }

    // Emits the vertices of loop l from position from onward, up to but not including stop
    // (the whole loop when they are equal).
    void EmitRun(DynamicArray<I>& out, int l, int from, int stop, int step) {
        int const h = L::VertCount(loops, l);
        int k = from;
        do {
            out.Add(MakeItem<I>(loops, l, k), step);
            k = k + 1 < h ? k + 1 : 0;
        } while (k != stop);
    }

    bool Walk(DynamicArray<I>& out, int holes, int step) {
        IhPntI place{0, 0};
        bool outlineStopMet = false;
        for (int s = 0; s < 2 * holes; ++s) {
            int const r = Rec::FindNext(list, place, loops);
            if (r < 0) return false;
            Rec& rec = list[r];
            int stop;
            IhPntI next;
            if ((rec.flags & Rec::c_walkedOnce) == 0) {
                stop = rec.endA.position;
                next = rec.endB;
                rec.flags |= Rec::c_walkedOnce;
            } else {
                stop = rec.endB.position;
                next = rec.endA;
                rec.flags |= Rec::c_walkedTwice;
            }
            bool emit = true;
            if (place.loop == 0 && stop == place.position) {
                // Only the first such step goes around the whole outline.
                emit = !outlineStopMet;
                outlineStopMet = true;
            }
            if (emit) {
                EmitRun(out, place.loop, place.position, stop, step);
                if (!rec.IsSingular(loops)) out.Add(MakeItem<I>(loops, place.loop, stop), step);
            }
            place = next;
        }
        // Back on the outline: its remaining vertices up to its end, where the list began (a
        // walk back at the outline's first vertex has nothing left). The outline may pass its
        // first point again on the way (a spike back to it, a piece touching it there): those
        // visits stay; only a last vertex repeating the first point, an edge of no length, goes.
        int const h = L::VertCount(loops, 0);
        int const first = out.Length() > 0 ? ItemPnt(out[0]) : -1;
        for (int k = place.position; k < h && place.position != 0; ++k) {
            if (k == h - 1 && L::Pnt(loops, 0, k) == first) break;
            out.Add(MakeItem<I>(loops, 0, k), step);
        }
        return true;
    }
};

// Whether every item names a point of the store (the alignment reads their positions).
template <class I, class P>
bool PointsInStore(DynamicArray<I> const& items, P const& store) {
    int const n = store.Length();
    for (int k = 0; k < items.Length(); ++k) {
        int const p = ItemPnt(items[k]);
        if (p < 0 || p >= n) return false;
    }
    return true;
}

} // namespace

template <class T, class I, class S>
bool IhToLwPolFnc(DynamicArray<I>& out, S const& loops, bool align, T tol) {
    using L = IhLoops<S>;
    using Rec = HConnect<T>;
    // Reused from call to call on each thread, so that repeated calls do not allocate.
    thread_local DynamicArray<Rec> h_connect;
    thread_local BridgeGrid<T> grid;
    thread_local BridgeIndex<T> index;

    if (!L::Readable(loops)) return false;
    int const holes = L::LoopCount(loops) - 1;
    int const outline = L::VertCount(loops, 0);

    // 1. No holes: the outline as it stands, never aligned.
    if (holes == 0) {
        out.ReAllocMem(out.Length() + outline);
        for (int k = 0; k < outline; ++k) out.AddFast(MakeItem<I>(loops, 0, k));
        return true;
    }

    // 2. Fresh records with each hole's bounding circle.
    h_connect.ReAlloc(holes);
    int total = outline;
    for (int i = 0; i < holes; ++i) {
        Rec& rec = h_connect[i];
        rec.Reset();
        T const big = std::numeric_limits<T>::max();
        Vec2<T> lo(big, big);
        Vec2<T> hi(-big, -big);
        int const hh = L::VertCount(loops, i + 1);
        total += hh;
        for (int k = 0; k < hh; ++k) {
            Vec2<T> const& p = L::Pos(loops, i + 1, k);
            if (p.x < lo.x) lo.x = p.x;
            if (p.y < lo.y) lo.y = p.y;
            if (p.x > hi.x) hi.x = p.x;
            if (p.y > hi.y) hi.y = p.y;
        }
        rec.centre = Vec2<T>((hi.x + lo.x) / T(2), (hi.y + lo.y) / T(2));
        T const dx = rec.centre.x - lo.x;
        T const dy = rec.centre.y - lo.y;
        rec.radius = std::sqrt(dx * dx + dy * dy);
    }
    grid.Build(loops);
    Bridger<T, I, S> b{loops, h_connect, grid, index, tol};
    b.Build();

    // 3. Bridges from the outline.
    b.BeginStarts(0);
    for (int k = 0; k < outline; ++k) b.BridgeFrom(0, k);

    // 4. Bridges from holes already connected, each hole expanded once.
    for (int rep = 0; rep < holes; ++rep) {
        int m = -1;
        for (int j = 0; j < holes && m < 0; ++j)
            if (h_connect[j].HasBridge() && (h_connect[j].flags & Rec::c_expanded) == 0) m = j;
        if (m < 0) break;
        h_connect[m].flags |= Rec::c_expanded;
        int const hh = L::VertCount(loops, m + 1);
        b.BeginStarts(m + 1);
        for (int c = 0; c < hh; ++c) b.BridgeFrom(m + 1, c);
    }

    // Holes the search could not bridge: a ray each.
    b.BridgeByRays(holes);

    // 5. The walk, into room reserved once.
    int const first = out.Length();
    int const room = 2 * holes + total;
    out.ReAllocMem(first + room);
    if (!b.Walk(out, holes, room)) return false;

    // 6. Orientation towards the polygon's normal.
    if (align) {
        auto const* store = L::Store(loops);
        if (store == nullptr || !PointsInStore(out, *store)) return false;
        AlignPolNormFnc(*store, out, L::Normal(loops));
    }
    return true;
}

// ---- Instances
// --------------------------------------------------------------------------------------

template struct HConnect<double>;
template struct HConnect<float>;

#define VEMRO_IH_TO_LW_POL(T, I, S)                                                                \
    template bool IhToLwPolFnc<T, I, S>(DynamicArray<I>&, S const&, bool, T);                      \
    template bool IhToLwPol_IsEdgeABIntersectPolFnc<T, I, S>(S const&, DynamicArray<HConnect<T>>&, \
                                                             I const&, I const&, Vec2<T> const&,   \
                                                             Vec2<T> const&, T, T);                \
    template int HConnect<T>::FindNext<S>(DynamicArray<HConnect<T>> const&, IhPntI const&,         \
                                          S const&);                                               \
    template bool HConnect<T>::IsConnectedPnt<S, I>(DynamicArray<HConnect<T>> const&, I,           \
                                                    S const&);                                     \
    template bool HConnect<T>::IsSingular<S>(S const&) const;

using IslandD = PolygonIsland<double>;
using IslandF = PolygonIsland<float>;
using WrapD = Pol2DIHWrap<double, Points<double>>;
using WrapF = Pol2DIHWrap<float, VectorArray<Vec3<float>, float>>;
using WrapDV = Pol2DIHWrap<double, VectorArray<Vec3<double>, double>>;
VEMRO_IH_TO_LW_POL(double, PntIhPntI, IslandD)
VEMRO_IH_TO_LW_POL(float, PntIhPntI, IslandF)
VEMRO_IH_TO_LW_POL(double, int, WrapD)
VEMRO_IH_TO_LW_POL(float, int, WrapF)
VEMRO_IH_TO_LW_POL(double, int, WrapDV)

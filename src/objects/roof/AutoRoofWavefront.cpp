// The wavefront behind the automatic roof: edge, split and ridge events in height order.

#include "objects/roof/AutoRoofWavefront.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>

namespace {

using WV2 = Vec2<double>;

// Directions closer to parallel than this (cross product of unit vectors) count as parallel.
constexpr double kWaveParallel = 1e-12;
// Nodes closer than this share one, relative to the size of the outline.
constexpr double kWaveRelTol = 1e-9;
// A change of speed below this does not make an edge shrink or a corner approach an edge.
constexpr double kWaveRate = 1e-12;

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
    bool alive = true;
    bool spike = false;  // in and out run back to back on one line
    bool reflex = false; // turns clockwise: may split its polygon
};

enum WaveKind : int { c_waveCollapse = 0, c_waveFold = 1, c_waveSplit = 2 };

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

class Wavefront {
public:
    Wavefront(double tol, RoofWaveSkeleton& out) : m_tol(tol), m_out(out) {}

    void Run(std::vector<WV2> const& loop, int maxSteps);

private:
    double m_tol;
    RoofWaveSkeleton& m_out;
    std::vector<WaveLine> m_lines;
    std::vector<WaveVert> m_verts;
    std::priority_queue<WaveEvent, std::vector<WaveEvent>, std::greater<>> m_queue;
    std::unordered_map<std::int64_t, std::vector<int>> m_grid; // nodes by plane cell
    double m_cell = 1.0;
    double m_now = 0.0;
    // Live reflex corners: while there are none (a convex outline, or once its reflex corners
    // have split it), no new edge can stand in a corner's way and none need be looked for.
    int m_reflexLive = 0;
    int m_maxSteps = 0;

    WV2 Pos(int v, double t) const { return m_verts[v].p0 + m_verts[v].vel * (t - m_verts[v].t0); }
    std::int64_t CellKey(long long ix, long long iy) const {
        return static_cast<std::int64_t>(ix) * 73856093LL ^
               static_cast<std::int64_t>(iy) * 19349663LL;
    }
    int NodeAt(WV2 const& p, double t);
    void AddSeg(int line, int a, int b);
    int MakeVert(int in, int out, int node, double t);
    void EndVert(int v, int node);
    int CycleSize(int v, int limit) const;
    void QueueEdge(int a);
    void QueueVert(int v);
    bool SplitTarget(int v, double& t, int& edge, WV2& at) const;
    bool IsReflex(int v) const { return m_verts[v].reflex; }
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
    std::vector<std::pair<double, int>> on;
    for (auto& segs : m_out.faceSegs) {
        std::vector<std::pair<int, int>> cut;
        for (auto const& [a, b] : segs) {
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
        segs.clear();
        for (size_t k = 0; k < cut.size();) {
            size_t e = k + 1;
            while (e < cut.size() && std::minmax(cut[e].first, cut[e].second) ==
                                         std::minmax(cut[k].first, cut[k].second))
                ++e;
            if ((e - k) % 2 == 1) segs.push_back(cut[k]);
            k = e;
        }
    }
}

int Wavefront::NodeAt(WV2 const& p, double t) {
    long long const ix = static_cast<long long>(std::floor(p.x / m_cell));
    long long const iy = static_cast<long long>(std::floor(p.y / m_cell));
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy) {
            auto it = m_grid.find(CellKey(ix + dx, iy + dy));
            if (it == m_grid.end()) continue;
            for (int k : it->second) {
                RoofWaveNode const& q = m_out.nodes[k];
                if (std::fabs(q.pos.x - p.x) <= m_tol && std::fabs(q.pos.y - p.y) <= m_tol &&
                    std::fabs(q.time - t) <= m_tol)
                    return k;
            }
        }
    int const k = static_cast<int>(m_out.nodes.size());
    m_out.nodes.push_back(RoofWaveNode{p, t});
    m_grid[CellKey(ix, iy)].push_back(k);
    return k;
}

void Wavefront::AddSeg(int line, int a, int b) {
    if (a == b || line < 0) return;
    m_out.faceSegs[line].emplace_back(a, b);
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
        m_queue.push(WaveEvent{m_now, c_waveCollapse, a, b});
    } else if (rate < -kWaveRate) {
        m_queue.push(WaveEvent{m_now + len / -rate, c_waveCollapse, a, b});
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

bool Wavefront::SplitTarget(int v, double& t, int& edge, WV2& at) const {
    // Only a reflex corner (turning clockwise) can reach another edge of its polygon.
    if (!IsReflex(v)) return false;
    bool found = false;
    int const stop = m_verts[v].prev;
    for (int a = m_verts[v].next; a != stop && a != v; a = m_verts[a].next) {
        double th = 0.0;
        WV2 q;
        if (!HitTime(v, a, th, q) || (found && th >= t)) continue;
        found = true;
        t = th;
        edge = a;
        at = q;
    }
    return found;
}

void Wavefront::QueueHitsOn(int a) {
    if (m_reflexLive == 0) return;
    for (int r = m_verts[a].next; r != a; r = m_verts[r].next) {
        if (!IsReflex(r)) continue;
        double th = 0.0;
        WV2 q;
        if (HitTime(r, a, th, q)) m_queue.push(WaveEvent{th, c_waveSplit, r, -1});
    }
}

void Wavefront::QueueVert(int v) {
    if (m_verts[v].spike) {
        m_queue.push(WaveEvent{m_now, c_waveFold, v, -1});
        return;
    }
    double t = 0.0;
    int edge = -1;
    WV2 at;
    if (SplitTarget(v, t, edge, at)) m_queue.push(WaveEvent{t, c_waveSplit, v, -1});
}

void Wavefront::Finish(int v) {
    std::vector<int> ring{v};
    for (int k = m_verts[v].next; k != v; k = m_verts[k].next) ring.push_back(k);
    std::vector<int> nodes;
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
        m_queue.push(WaveEvent{t, c_waveSplit, v, -1});
        return false;
    }
    int const u = m_verts[v].prev;
    int const w = m_verts[v].next;
    int const b = m_verts[a].next;
    int const e = m_verts[a].out;
    int const node = NodeAt(at, m_now);
    int const vin = m_verts[v].in;
    int const vout = m_verts[v].out;
    EndVert(v, node);
    int const y = MakeVert(vin, e, node, m_now);
    int const x = MakeVert(e, vout, node, m_now);
    Link(u, y);
    Link(y, b);
    Link(a, x);
    Link(x, w);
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
    Link(from, c);
    Link(c, to);
    Settle(c);
    return true;
}

void Wavefront::Run(std::vector<WV2> const& loop, int maxSteps) {
    int const n = static_cast<int>(loop.size());
    m_out.nodes.clear();
    m_out.faceSegs.assign(n, {});
    m_out.steps = 0;
    m_maxSteps = maxSteps;
    double extent = 0.0;
    for (WV2 const& p : loop) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    // Events meet exactly in theory and within rounding in practice: points are one node when
    // they agree to the rounding of the outline's size, or to tol when that is finer. A coarser
    // merge would start new corners off their lines and tilt the faces.
    m_tol = std::min(m_tol, std::max(extent, 1e-300) * kWaveRelTol);
    m_cell = std::max(4.0 * m_tol, extent * 1e-6);
    for (int j = 0; j < n; ++j) {
        WaveLine l;
        WV2 const d = loop[(j + 1) % n] - loop[j];
        double const len = std::sqrt(d.Dot(d));
        l.dir = len > 0.0 ? d / len : WV2(0.0, 0.0);
        l.n = WV2(-l.dir.y, l.dir.x);
        l.c = l.n.Dot(loop[j]);
        m_lines.push_back(l);
        NodeAt(loop[j], 0.0);
    }
    if (n < 3 || maxSteps <= 0) return;
    for (int j = 0; j < n; ++j) MakeVert((j + n - 1) % n, j, j, 0.0);
    for (int j = 0; j < n; ++j) {
        m_verts[j].prev = (j + n - 1) % n;
        m_verts[j].next = (j + 1) % n;
    }
    for (int j = 0; j < n; ++j) {
        QueueEdge(j);
        QueueVert(j);
    }
    // Every event either ends corners or splits a polygon at a reflex corner; the guard only
    // stops a wavefront that tolerances keep from shrinking.
    long long guard = 64LL * (n + 16) * (n + 16);
    while (!m_queue.empty() && m_out.steps < maxSteps && guard-- > 0) {
        WaveEvent const ev = m_queue.top();
        m_queue.pop();
        WaveVert const& x = m_verts[ev.v];
        if (!x.alive) continue;
        if (ev.kind == c_waveCollapse && (!m_verts[ev.w].alive || x.next != ev.w)) continue;
        if (ev.kind == c_waveFold && !x.spike) continue;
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
    int const start = (j + 1) % n; // the edge's end corner
    int const goal = j;            // its start corner
    std::vector<std::pair<int, int>> const& segs = faceSegs[j];
    std::vector<bool> used(segs.size(), false);
    chain.push_back(start);
    int at = start;
    for (size_t k = 0; k <= segs.size(); ++k) {
        if (at == goal && k > 0) return true;
        int found = -1;
        for (size_t s = 0; s < segs.size() && found < 0; ++s)
            if (!used[s] && (segs[s].first == at || segs[s].second == at))
                found = static_cast<int>(s);
        if (found < 0) return false;
        used[found] = true;
        at = segs[found].first == at ? segs[found].second : segs[found].first;
        chain.push_back(at);
    }
    return at == goal;
}

void RoofWavefront(std::vector<Vec2<double>> const& loop, int maxSteps, double tol,
                   RoofWaveSkeleton& out) {
    Wavefront w(tol, out);
    w.Run(loop, maxSteps);
}

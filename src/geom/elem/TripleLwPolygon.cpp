// Ear clipping and its ear test, compiled for their four instances.

#include "geom/elem/TripleLwPolygon.h"

#include "base/Line.h"
#include "base/PlanarPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The last retrace of a polygon no exact cut covers takes points closer than this times the
// polygon's size for touching.
constexpr double kSnapRelative = 1e-6;

// The slack by which the ear's box is widened.
template <class T>
constexpr T EarSlack() {
    return sizeof(T) == sizeof(float) ? T(1e-5) : T(1e-10);
}

// The box of the ear's corners, widened by the slack.
template <class T>
struct EarBox {
    Vec2<T> lo;
    Vec2<T> hi;
    EarBox(Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c) {
        lo = Vec2<T>(std::min({a.x, b.x, c.x}) - EarSlack<T>(),
                     std::min({a.y, b.y, c.y}) - EarSlack<T>());
        hi = Vec2<T>(std::max({a.x, b.x, c.x}) + EarSlack<T>(),
                     std::max({a.y, b.y, c.y}) + EarSlack<T>());
    }
    bool Holds(Vec2<T> const& p) const {
        return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y;
    }
};

// Whether a ring neighbour of x (a second occurrence of the tip's point) points strictly into
// the ear's angle at b, between u = a - b and w = c - b. Neighbours of the same point as the
// ear's previous or next corner do not count.
template <class T, class I>
bool NeighbourIntoEar(BStack<I> const* x, DynamicArray<Vec2<T>> const& pos, int pntP, int pntN,
                      Vec2<T> const& b, Vec2<T> const& u, Vec2<T> const& w, bool acw) {
    BStack<I> const* const ys[2] = {x->m_next, x->m_prev};
    for (BStack<I> const* y : ys) {
        int const py = ItemPnt(y->m_value);
        if (py == pntP || py == pntN) continue;
        Vec2<T> const v = pos[y->m_index] - b;
        T const c1 = u.Cross(v);
        T const c2 = v.Cross(w);
        if (acw ? (c1 < T(0) && c2 < T(0)) : (c1 > T(0) && c2 > T(0))) return true;
    }
    return false;
}

// Whether the ear's triangle lies outside the polygon: asked only when the ring walks back
// along both of the ear's edges at other occurrences of the tip's point (the shared edge of two
// touching holes, a slit), so that the corner cannot tell on which side the polygon lies. No
// node lies in the triangle and no edge enters it, so the winding number of the ring around
// its centroid is the triangle's.
template <class T, class I>
bool EarOutside(BStack<I> const* tip, DynamicArray<Vec2<T>> const& pos, bool acw) {
    Vec2<T> const& a = pos[tip->m_prev->m_index];
    Vec2<T> const& b = pos[tip->m_index];
    Vec2<T> const& c = pos[tip->m_next->m_index];
    double const gx = (double(a.x) + b.x + c.x) / 3, gy = (double(a.y) + b.y + c.y) / 3;
    int winding = 0;
    BStack<I> const* x = tip;
    do {
        Vec2<T> const& u = pos[x->m_index];
        Vec2<T> const& v = pos[x->m_next->m_index];
        double const side = (double(v.x) - u.x) * (gy - u.y) - (double(v.y) - u.y) * (gx - u.x);
        if (u.y <= gy) {
            if (v.y > gy && side > 0) ++winding;
        } else if (v.y <= gy && side < 0) {
            --winding;
        }
        x = x->m_next;
    } while (x != tip);
    return acw ? winding <= 0 : winding >= 0;
}

// Notes which of the ear's edges the occurrence x of the tip's point walks back: P-R when the
// node after x is at P's point, R-N when the node before it is at N's point.
template <class I>
void NoteWalkedBack(BStack<I> const* x, int pntP, int pntN, bool& backP, bool& backN) {
    backP = backP || ItemPnt(x->m_next->m_value) == pntP;
    backN = backN || ItemPnt(x->m_prev->m_value) == pntN;
}

// The ear test of the clipping loop, answering as TriangleIntersectWithRestPolygon without a
// list does, but looking only at the nodes whose positions can lie in the ear's box (through
// a grid of the positions) and at the other occurrences of the tip's point (through a cycle
// of the items of each point). Nodes keep their grid cell when they leave the ring and are
// passed over from then on.
template <class T, class I>
class EarIndex {
public:
    EarIndex(BStack<I>* ring, DynamicArray<Vec2<T>> const& pos, DynamicArray<I> const& items)
        : m_pos(pos) {
        int const n = items.Length();
        m_node.ReAlloc(n);
        m_alive.ReAlloc(n);
        BStack<I>* node = ring;
        for (int k = 0; k < n; ++k, node = node->m_next) {
            m_node[node->m_index] = node;
            m_alive[node->m_index] = 1;
        }
        BuildSameCycles(items);
        BuildGrid(n);
    }

    // Takes node out of the ring; returns the node that followed it, or null.
    BStack<I>* Remove(BStack<I>* node) {
        m_alive[node->m_index] = 0;
        return BStack<I>::DeleteItem(node);
    }

    bool Blocked(BStack<I>* tip, bool acw) const {
        if (!m_grid) return TriangleIntersectWithRestPolygon<T, I>(tip, m_pos, nullptr, acw);
        BStack<I> const* const P = tip->m_prev;
        BStack<I> const* const N = tip->m_next;
        Vec2<T> const& a = m_pos[P->m_index];
        Vec2<T> const& b = m_pos[tip->m_index];
        Vec2<T> const& c = m_pos[N->m_index];
        int const pntP = ItemPnt(P->m_value);
        int const pntR = ItemPnt(tip->m_value);
        int const pntN = ItemPnt(N->m_value);
        int const kP = P->m_index;
        int const kR = tip->m_index;
        int const kN = N->m_index;

        // Other occurrences of the tip's point.
        bool backP = false, backN = false;
        if (pntR != pntP && pntR != pntN) {
            Vec2<T> const u = a - b;
            Vec2<T> const w = c - b;
            for (int k = m_same[kR]; k != kR; k = m_same[k]) {
                if (!m_alive[k] || k == kP || k == kN) continue;
                if (NeighbourIntoEar(m_node[k], m_pos, pntP, pntN, b, u, w, acw)) return true;
                NoteWalkedBack(m_node[k], pntP, pntN, backP, backN);
            }
        }

        // Other nodes in the ear.
        EarBox<T> const box(a, b, c);
        int const x0 = CellX(box.lo.x), x1 = CellX(box.hi.x);
        int const y0 = CellY(box.lo.y), y1 = CellY(box.hi.y);
        // Row by row, only the cells the triangle (widened by the slack) reaches: a long thin
        // ear across the polygon covers few of the cells of its box. Narrow boxes are scanned
        // whole, which costs less than finding the triangle's span.
        bool const wide = x1 - x0 >= kWideBox;
        double reach = 0;
        if (wide) {
            double const far =
                std::max(std::max(std::fabs(double(box.lo.x)), std::fabs(double(box.hi.x))),
                         std::max(std::fabs(double(box.lo.y)), std::fabs(double(box.hi.y))));
            reach = 2 * double(EarSlack<T>()) + 1e-9 * (1 + far);
        }
        for (int cy = y0; cy <= y1; ++cy) {
            int cxA = x0, cxB = x1;
            if (wide) {
                double const bandLo = m_y0 + cy * m_cell - reach;
                double const bandHi = m_y0 + (cy + 1) * m_cell + reach;
                double lo = 0, hi = 0;
                if (!TriangleSpan(a, b, c, bandLo, bandHi, lo, hi)) continue;
                cxA = std::max(x0, CellX(lo - reach));
                cxB = std::min(x1, CellX(hi + reach));
            }
            for (int cx = cxA; cx <= cxB; ++cx) {
                int const cell = cy * m_gx + cx;
                for (int e = m_cellFirst[cell]; e < m_cellFirst[cell + 1]; ++e) {
                    int const k = m_cellItems[e];
                    if (!m_alive[k] || k == kP || k == kR || k == kN) continue;
                    int const pntX = ItemPnt(m_node[k]->m_value);
                    if (pntX == pntP || pntX == pntN || pntX == pntR) continue;
                    Vec2<T> const& x = m_pos[k];
                    if (box.Holds(x) && IsPntInTriangleFnc<T>(x, a, b, c, acw)) return true;
                }
            }
        }
        return backP && backN && EarOutside(tip, m_pos, acw);
    }

private:
    // Boxes spanning at least this many more columns are scanned by the triangle's span.
    static constexpr int kWideBox = 4;

    DynamicArray<Vec2<T>> const& m_pos;
    DynamicArray<BStack<I>*> m_node;     // node of item k
    DynamicArray<unsigned char> m_alive; // whether item k's node is still in the ring
    DynamicArray<int> m_same;            // the next item of the same point, cyclically
    bool m_grid = false;                 // false: positions not finite, no grid
    double m_x0 = 0, m_y0 = 0, m_cell = 1;
    int m_gx = 1, m_gy = 1;
    DynamicArray<int> m_cellFirst; // items of cell c: m_cellItems[m_cellFirst[c] ..]
    DynamicArray<int> m_cellItems;

    void BuildSameCycles(DynamicArray<I> const& items) {
        int const n = items.Length();
        DynamicArray<std::pair<int, int>> byPnt(n);
        for (int k = 0; k < n; ++k) byPnt[k] = {ItemPnt(items[k]), k};
        std::sort(byPnt.m_buffer, byPnt.m_buffer + n);
        m_same.ReAlloc(n);
        for (int s = 0; s < n;) {
            int e = s + 1;
            while (e < n && byPnt[e].first == byPnt[s].first) ++e;
            for (int j = s; j < e; ++j)
                m_same[byPnt[j].second] = byPnt[j + 1 < e ? j + 1 : s].second;
            s = e;
        }
    }

    // The x range of the triangle a, b, c over the band of y from lo to hi; false when it does
    // not reach the band.
    static bool TriangleSpan(Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c, double lo,
                             double hi, double& xlo, double& xhi) {
        xlo = std::numeric_limits<double>::infinity();
        xhi = -xlo;
        Vec2<T> const* const v[4] = {&a, &b, &c, &a};
        for (int k = 0; k < 3; ++k) {
            double const ux = v[k]->x, uy = v[k]->y, wx = v[k + 1]->x, wy = v[k + 1]->y;
            if (uy >= lo && uy <= hi) {
                xlo = std::fmin(xlo, ux);
                xhi = std::fmax(xhi, ux);
            }
            for (double const line : {lo, hi}) {
                if ((uy - line) * (wy - line) >= 0) continue;
                double const x = ux + (line - uy) * (wx - ux) / (wy - uy);
                xlo = std::fmin(xlo, x);
                xhi = std::fmax(xhi, x);
            }
        }
        return xlo <= xhi;
    }

    int CellX(double x) const {
        double const f = std::floor((x - m_x0) / m_cell);
        return f < 0 ? 0 : (f >= m_gx ? m_gx - 1 : int(f));
    }
    int CellY(double y) const {
        double const f = std::floor((y - m_y0) / m_cell);
        return f < 0 ? 0 : (f >= m_gy ? m_gy - 1 : int(f));
    }

    // About one item per cell over the box of the positions.
    void BuildGrid(int n) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (int k = 0; k < n; ++k) {
            double const x = m_pos[k].x, y = m_pos[k].y;
            if (!std::isfinite(x) || !std::isfinite(y)) return;
            if (k == 0 || x < x0) x0 = x;
            if (k == 0 || y < y0) y0 = y;
            if (k == 0 || x > x1) x1 = x;
            if (k == 0 || y > y1) y1 = y;
        }
        double const w = x1 - x0, h = y1 - y0;
        if (!std::isfinite(w) || !std::isfinite(h)) return;
        double cell = w * h > 0 ? std::sqrt(w * h / n) : std::max(w, h) / n;
        if (!(cell > 0)) cell = 1;
        double const gx = std::floor(w / cell) + 1, gy = std::floor(h / cell) + 1;
        if (!(gx * gy <= 4.0 * n + 16)) return; // cannot happen; guards the sizes below
        m_x0 = x0;
        m_y0 = y0;
        m_cell = cell;
        m_gx = int(gx);
        m_gy = int(gy);
        int const cells = m_gx * m_gy;
        m_cellFirst.ReAlloc(cells + 1);
        for (int c = 0; c <= cells; ++c) m_cellFirst[c] = 0;
        DynamicArray<int> cellOf(n);
        for (int k = 0; k < n; ++k) {
            cellOf[k] = CellY(m_pos[k].y) * m_gx + CellX(m_pos[k].x);
            ++m_cellFirst[cellOf[k] + 1];
        }
        for (int c = 0; c < cells; ++c) m_cellFirst[c + 1] += m_cellFirst[c];
        m_cellItems.ReAlloc(n);
        DynamicArray<int> fill(cells);
        for (int c = 0; c < cells; ++c) fill[c] = m_cellFirst[c];
        for (int k = 0; k < n; ++k) m_cellItems[fill[cellOf[k]]++] = k;
        m_grid = true;
    }
};

} // namespace

template <class T, class I>
bool TriangleIntersectWithRestPolygon(BStack<I>* tip, DynamicArray<Vec2<T>> const& positions,
                                      DynamicArray<I>* list, bool acw) {
    BStack<I> const* const P = tip->m_prev;
    BStack<I> const* const N = tip->m_next;
    Vec2<T> const& a = positions[P->m_index];
    Vec2<T> const& b = positions[tip->m_index];
    Vec2<T> const& c = positions[N->m_index];
    EarBox<T> const box(a, b, c);
    int const pntP = ItemPnt(P->m_value);
    int const pntR = ItemPnt(tip->m_value);
    int const pntN = ItemPnt(N->m_value);
    Vec2<T> const u = a - b;
    Vec2<T> const w = c - b;
    bool backP = false, backN = false;
    for (BStack<I> const* x = N->m_next; x != P; x = x->m_next) {
        int const pntX = ItemPnt(x->m_value);
        if (pntX == pntP || pntX == pntN) continue;
        if (pntX == pntR) {
            if (NeighbourIntoEar(x, positions, pntP, pntN, b, u, w, acw)) return true;
            NoteWalkedBack(x, pntP, pntN, backP, backN);
            continue;
        }
        Vec2<T> const& p = positions[x->m_index];
        if (!box.Holds(p) || !IsPntInTriangleFnc<T>(p, a, b, c, acw)) continue;
        if (list == nullptr) return true;
        bool known = false;
        for (int j = 0; j < list->Length() && !known; ++j) known = ItemPnt((*list)[j]) == pntX;
        if (!known) list->Add(x->m_value, 4);
    }
    if (backP && backN && EarOutside(tip, positions, acw)) return true;
    return list != nullptr && list->Length() > 0;
}

namespace {

// The ear test of the fallback passes: the plain walk over the ring, since the rings they
// clip are pieces of one another and small.
template <class T, class I>
struct RingEars {
    DynamicArray<Vec2<T>> const& pos;
    BStack<I>* Remove(BStack<I>* node) { return BStack<I>::DeleteItem(node); }
    bool Blocked(BStack<I>* tip, bool acw) const {
        return TriangleIntersectWithRestPolygon<T, I>(tip, pos, nullptr, acw);
    }
};

// Appends one triangle to the outputs; both grow by the polygon's item count at a time. Keeps
// the sum of the triangles' areas (twice, signed as the positions run), so that a cut can be
// checked against the polygon it came from.
template <class T, class I>
struct EmitTriangle {
    DynamicArray<Vec3<I>>& triangles;
    DynamicArray<Vec3<int>>* indexes;
    DynamicArray<Vec2<T>> const& pos;
    int grow;
    int count = 0;
    double area = 0;
    void operator()(BStack<I> const* p, BStack<I> const* r, BStack<I> const* q) {
        triangles.Add(Vec3<I>(p->m_value, r->m_value, q->m_value), grow);
        if (indexes != nullptr) indexes->Add(Vec3<int>(p->m_index, r->m_index, q->m_index), grow);
        ++count;
        Vec2<T> const& a = pos[p->m_index];
        Vec2<T> const& b = pos[r->m_index];
        Vec2<T> const& c = pos[q->m_index];
        area +=
            (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    }
};

// Whether a corner whose angle came out as 0 is a spike that adds no area. The angle is taken
// from its cosine, which rounds to 1 below about 1.5e-8 radians; a corner that turned past the
// straight tolerance can still be such a thin ear with real area (a hole 1e-7 beside the
// outline leaves one), and dropping it would lose that sliver. Only a turn within the rounding
// of the edges' lengths is taken for a spike.
template <class T>
bool IsSpike(Vec2<T> const& p, Vec2<T> const& r, Vec2<T> const& q, double cross) {
    double const u = std::hypot(double(r.x) - p.x, double(r.y) - p.y);
    double const v = std::hypot(double(q.x) - r.x, double(q.y) - r.y);
    constexpr double kSineRounding = 16.0 * std::numeric_limits<T>::epsilon();
    return std::fabs(cross) <= kSineRounding * u * v;
}

// How far the cross product of a corner's edges may stray from 0 for the corner to count as
// straight: 1e-10, or a sine of 1e-12 where the edges are short. The fixed bound alone took
// every corner with an edge shorter than about 1e-11 of the other for straight, so that a point
// 1e-12 beside a corner left both its corners uncut for good.
template <class T>
double StraightCross(Vec2<T> const& p, Vec2<T> const& r, Vec2<T> const& q) {
    double const u = std::hypot(double(r.x) - p.x, double(r.y) - p.y);
    double const v = std::hypot(double(q.x) - r.x, double(q.y) - r.y);
    return std::min(1e-10, 1e-12 * u * v);
}

// The clipping rules over the ring at cursor, n being its node count. Returns null when the
// ring has been cut up entirely, otherwise a node of what is left once no ear could be cut
// for n + 1 steps in a row.
template <class T, class I, class Ears>
BStack<I>* ClipEars(BStack<I>* cursor, int n, Ears& ears, DynamicArray<Vec2<T>> const& positions,
                    int turnWanted, EmitTriangle<T, I>& emit) {
    bool const acw = turnWanted == e_CwAcw::c_acw;
    int idle = 0;
    while (cursor != nullptr) {
        if (idle > n) return cursor;
        ++idle;
        BStack<I>* const R = cursor;
        BStack<I>* const P = R->m_prev;
        BStack<I>* const N = R->m_next;
        Vec2<T> const& p = positions[P->m_index];
        Vec2<T> const& r = positions[R->m_index];
        Vec2<T> const& q = positions[N->m_index];
        double const cross = (r.x - p.x) * (q.y - r.y) - (r.y - p.y) * (q.x - r.x);
        double const straight = StraightCross(p, r, q);
        int turn;
        if (cross > straight)
            turn = e_CwAcw::c_acw;
        else if (cross < -straight)
            turn = e_CwAcw::c_cw;
        else if (ItemPnt(R->m_value) == ItemPnt(N->m_value) || (r.x == q.x && r.y == q.y)) {
            // A zero-length edge (a point repeated in a row): the tip adds no area. Left in
            // the ring it would count as straight for good and, at a convex corner, keep the
            // polygon from ever being finished.
            cursor = ears.Remove(R);
            idle = 0;
            continue;
        } else {
            cursor = N; // a straight corner is never an ear tip
            continue;
        }
        if (turn != turnWanted || ears.Blocked(R, acw)) {
            cursor = N;
            continue;
        }
        BStack<I>* const NN = N->m_next;
        if (ItemPnt(P->m_value) == ItemPnt(NN->m_value)) {
            // The last triangle, or a pinch: the point before the tip stands again two nodes
            // after it. Cut the ear and drop that second occurrence with it.
            emit(P, R, N);
            ears.Remove(R);
            ears.Remove(N);
            cursor = ears.Remove(NN);
            idle = 0;
            continue;
        }
        double const angle = Angle3pnt2D<T>(p, r, q);
        if (angle == 0.0 && IsSpike(p, r, q, cross)) {
            cursor = ears.Remove(R); // a spike: dropped without a triangle
        } else if (angle > 3.1405926535897932) {
            cursor = N; // nearly straight: not cut
        } else {
            emit(P, R, N);
            ears.Remove(R);
            cursor = P;
            idle = 0;
        }
    }
    return nullptr;
}

// What is done with a ring the clipping left: the input that lands here touches itself (a
// vertex on another edge or on another vertex, a slit walked both ways, holes touching the
// outline) or has corners the rules never cut. Each repair keeps the covered area and leaves
// smaller or fewer nodes, so the passes end; a ring none of them applies to cannot be cut.
template <class T, class I>
class RingRepair {
public:
    using Node = BStack<I>;

    RingRepair(DynamicArray<Vec2<T>> const& pos, bool acw) : m_pos(pos), m_sign(acw ? 1 : -1) {}

    // The scale of the ring's lengths: the size of its box, at least 1.
    double Scale(Node const* ring) const {
        double lx = P(ring).x, hx = lx, ly = P(ring).y, hy = ly;
        for (Node const* x = ring->m_next; x != ring; x = x->m_next) {
            Vec2<double> const v = P(x);
            lx = std::min(lx, v.x);
            hx = std::max(hx, v.x);
            ly = std::min(ly, v.y);
            hy = std::max(hy, v.y);
        }
        double const s = std::max(hx - lx, hy - ly);
        return std::isfinite(s) ? std::max(s, 1.0) : 1.0;
    }

    // Whether the ring covers no area at all: every fan triangle from its first node is flat
    // (a slit walked both ways, points in a row), so dropping it loses nothing.
    bool Empty(Node const* ring) const {
        double const eps = AreaSlack(ring);
        Vec2<double> const o = P(ring);
        double sum = 0;
        for (Node const* x = ring->m_next; x->m_next != ring; x = x->m_next)
            sum += std::fabs((P(x) - o).Cross(P(x->m_next) - o));
        // Slits only: no area in all, every edge walked back (sorted only when the area is 0).
        return !(sum > eps) ||
               (!(std::fabs(Area(ring, ring->m_prev, nullptr)) > eps) && AllWalkedBack(ring));
    }

    // Whether every edge of the ring is walked the other way as often (by points): the ring is
    // made of slits only and its winding number is 0 everywhere, although its loops may have
    // area. The shared edges of a block of touching holes leave such a ring.
    static bool AllWalkedBack(Node const* ring) {
        std::vector<std::pair<int, int>> edges;
        Node const* x = ring;
        do {
            edges.push_back({ItemPnt(x->m_value), ItemPnt(x->m_next->m_value)});
            x = x->m_next;
        } while (x != ring);
        std::vector<std::pair<int, int>> back(edges.size());
        for (size_t i = 0; i < edges.size(); ++i) back[i] = {edges[i].second, edges[i].first};
        std::sort(edges.begin(), edges.end());
        std::sort(back.begin(), back.end());
        return edges == back;
    }

    // Takes out the nodes that add no area: the second of two at one place, and the tip of a
    // spike (a corner whose neighbours both lie on the same side of it along one line). Returns
    // whether any went; ring then names a node still in the ring (null: none left).
    bool DropDegenerate(Node*& ring) {
        bool dropped = false;
        Node* x = ring;
        int unchanged = 0;
        int count = Count(ring);
        while (count >= 3 && unchanged < count) {
            Vec2<double> const p = P(x->m_prev), r = P(x), q = P(x->m_next);
            bool const same = ItemPnt(x->m_value) == ItemPnt(x->m_next->m_value) || r == q;
            double const cross = (r - p).Cross(q - r);
            bool const spike = std::fabs(cross) <= kStraight && (p - r).Dot(q - r) > 0;
            if (same || spike) {
                Node* const prev = x->m_prev;
                Node::DeleteItem(x);
                x = prev; // its corner has changed
                --count;
                unchanged = 0;
                dropped = true;
            } else {
                x = x->m_next;
                ++unchanged;
            }
        }
        ring = x;
        return dropped;
    }

    // Splits the ring where it touches itself: a vertex v on an edge c-d that does not end at
    // it (at one of its ends, or at the same point, being the pinch that hole bridging leaves).
    // The ring becomes v .. c and d .. v; the split is taken only when both pieces run with
    // the polygon, so a touching hole is never filled. Returns the two rings through a and b.
    bool SplitAtTouch(Node* ring, Node*& a, Node*& b) {
        double const slack = double(EarSlack<T>());
        double const eps = AreaSlack(ring);
        Node* v = ring;
        do {
            Vec2<double> const pv = P(v);
            int const pntV = ItemPnt(v->m_value);
            for (Node* c = v->m_next->m_next; c->m_next != v; c = c->m_next) {
                Node* const d = c->m_next;
                Vec2<double> const pc = P(c), pd = P(d);
                bool const onEnd = ItemPnt(d->m_value) == pntV || pd == pv;
                if (!onEnd && !NearSegment(pv, pc, pd, slack)) continue;
                // Pieces v .. c and d .. v (closing over v's copy, or over d itself when v
                // stands on d).
                double const a1 = Area(v, c, nullptr);
                double const a2 = Area(d, v->m_prev, onEnd ? nullptr : v);
                if (a1 < -eps || a2 < -eps) continue;
                Cut(c, v, false, !onEnd);
                a = v;
                b = d;
                return true;
            }
            v = v->m_next;
        } while (v != ring);
        return false;
    }

    // Splits the ring along a diagonal a-b that runs inside it: not along or across any edge,
    // into the inner side of both corners, leaving two pieces that both run with the polygon.
    // The search gives up after a bounded amount of work on huge rings. Returns the two rings
    // through a and b.
    bool SplitAtDiagonal(Node* ring, Node*& a, Node*& b) {
        double const eps = AreaSlack(ring);
        long long budget = kDiagonalBudget;
        long long const cost = Count(ring) / 8 + 1;
        Node* x = ring;
        do {
            for (Node* y = x->m_next->m_next; y != x->m_prev && budget > 0; y = y->m_next) {
                budget -= cost;
                if (!ValidDiagonal(x, y)) continue;
                if (Area(x, y, nullptr) < eps || Area(y, x, nullptr) < eps) continue;
                a = x;
                b = Cut(x, y, true, true);
                return true;
            }
            x = x->m_next;
        } while (x != ring && budget > 0);
        return false;
    }

    static int Count(Node const* ring) {
        int n = 1;
        for (Node const* x = ring->m_next; x != ring; x = x->m_next) ++n;
        return n;
    }

private:
    // The corner test of the clipping: a cross product within this of 0 is straight.
    static constexpr double kStraight = 1e-10;
    // Candidate diagonals times the ring's size / 8 that a search may look at.
    static constexpr long long kDiagonalBudget = 20'000'000;

    DynamicArray<Vec2<T>> const& m_pos;
    double m_sign; // +1 anticlockwise, -1 clockwise: areas and turns as the polygon runs

    Vec2<double> P(Node const* x) const {
        Vec2<T> const& v = m_pos[x->m_index];
        return Vec2<double>(double(v.x), double(v.y));
    }

    Node* Copy(Node const* x) const {
        Node* const c = new Node(&x->m_value, 1);
        c->m_index = x->m_index;
        return c;
    }

    static void Link(Node* a, Node* b) {
        a->m_next = b;
        b->m_prev = a;
    }

    // Cuts the ring along x-y: x, then y and the nodes after it up to x, make one ring; the
    // nodes after x up to y's predecessor make the other, closed over the copies of y and of x
    // where asked for (without a copy of y the other ring closes straight back to the node
    // after x). Returns the copy of y, if made.
    Node* Cut(Node* x, Node* y, bool copyX, bool copyY) const {
        Node* const xn = x->m_next;
        Node* const yp = y->m_prev;
        Link(x, y);
        Node* const x2 = copyX ? Copy(x) : nullptr;
        Node* const y2 = copyY ? Copy(y) : nullptr;
        Node* const head = x2 != nullptr ? x2 : xn;
        if (x2 != nullptr) Link(x2, xn);
        if (y2 != nullptr) {
            Link(yp, y2);
            Link(y2, head);
        } else {
            Link(yp, head);
        }
        return y2;
    }

    // Areas below this are rounding: relative to the ring's size, in the positions' precision.
    double AreaSlack(Node const* ring) const {
        double const s = Scale(ring);
        return (sizeof(T) == sizeof(float) ? 1e-6 : 1e-12) * s * s;
    }

    // Twice the area, signed as the polygon runs, of the ring from .. to (then through extra,
    // when given) closed back to from.
    double Area(Node const* from, Node const* to, Node const* extra) const {
        Vec2<double> const o = P(from);
        double sum = 0;
        Vec2<double> prev = o;
        for (Node const* x = from; x != to;) {
            x = x->m_next;
            Vec2<double> const v = P(x);
            sum += (prev - o).Cross(v - o);
            prev = v;
        }
        if (extra != nullptr) sum += (prev - o).Cross(P(extra) - o);
        return m_sign * sum;
    }

    static bool NearSegment(Vec2<double> const& v, Vec2<double> const& c, Vec2<double> const& d,
                            double slack) {
        Vec2<double> const e = d - c;
        double const ee = e.Dot(e);
        if (!(ee > 0)) return false;
        double const t = (v - c).Dot(e) / ee;
        if (t <= 0 || t >= 1) return false;
        Vec2<double> const f = c + e * t;
        return (v - f).LengthSq() <= slack * slack;
    }

    // Whether direction dir from node x points strictly into the polygon at x's corner.
    bool LocallyInside(Node const* x, Vec2<double> const& dir) const {
        Vec2<double> const at = P(x);
        Vec2<double> const u = P(x->m_next) - at;
        Vec2<double> const v = P(x->m_prev) - at;
        double const turn = m_sign * (at - P(x->m_prev)).Cross(P(x->m_next) - at);
        if (turn >= 0) return m_sign * u.Cross(dir) > 0 && m_sign * dir.Cross(v) > 0;
        return !(m_sign * v.Cross(dir) >= 0 && m_sign * dir.Cross(u) >= 0);
    }

    static int Side(Vec2<double> const& a, Vec2<double> const& b, Vec2<double> const& c) {
        double const s = (b - a).Cross(c - a);
        return s > 0 ? 1 : (s < 0 ? -1 : 0);
    }

    // Whether the closed segments a-b and c-d meet (touching counts).
    static bool Meet(Vec2<double> const& a, Vec2<double> const& b, Vec2<double> const& c,
                     Vec2<double> const& d) {
        int const s1 = Side(a, b, c), s2 = Side(a, b, d);
        int const s3 = Side(c, d, a), s4 = Side(c, d, b);
        if (s1 * s2 < 0 && s3 * s4 < 0) return true;
        auto const within = [](Vec2<double> const& p, Vec2<double> const& q,
                               Vec2<double> const& r) {
            return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
                   std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
        };
        return (s1 == 0 && within(a, b, c)) || (s2 == 0 && within(a, b, d)) ||
               (s3 == 0 && within(c, d, a)) || (s4 == 0 && within(c, d, b));
    }

    bool ValidDiagonal(Node const* x, Node const* y) const {
        Vec2<double> const a = P(x), b = P(y);
        if (a == b || ItemPnt(x->m_value) == ItemPnt(y->m_value)) return false;
        if (!LocallyInside(x, b - a) || !LocallyInside(y, a - b)) return false;
        Node const* e = x;
        do {
            Node const* const f = e->m_next;
            if (e != x && e != y && f != x && f != y && Meet(a, b, P(e), P(f))) return false;
            e = f;
        } while (e != x);
        return true;
    }
};

// The area a ring covers, traced anew. Input that defeats the clipping (holes sharing edges
// with each other and with the outline, vertices lying on other edges, slits, holes closing
// pieces of the polygon off) is mostly made of edges walked both ways and of edges that other
// vertices split. Here edges are split at the vertices lying on them, edges walked both ways
// cancel, and what remains is traced into loops that keep each corner of covered area to
// itself: outlines of the covered pieces (touching themselves only where two covered corners
// meet at a point) and holes, each hole then bridged to the outline around it by a ray from its
// rightmost vertex. The rings come out as new node rings over the same items and positions.
//
// With a snap distance, vertices closer than it are taken for one (the first of them stands for
// all) and edges are split at the vertices within it: a hole vertex a hair outside the outline,
// two corners of a sponge's walls that meet 3e-8 apart, a hole starting 1e-7 beside an outline
// corner then touch as they were meant to, instead of crossing.
template <class T, class I>
class RingRetrace {
public:
    using Node = BStack<I>;

    RingRetrace(DynamicArray<Vec2<T>> const& pos, DynamicArray<I> const& items, bool acw,
                double snap = 0)
        : m_pos(pos), m_items(items), m_sign(acw ? 1.0 : -1.0), m_snap(snap) {}

    // False when the edges do not form such loops (edges crossing, area covered twice, a hole
    // outside every outline) or the work would be too large; rings then holds nothing.
    bool Build(std::vector<Node*>& rings) {
        rings.clear();
        if (!Vertices() || !Edges()) return false;
        std::vector<std::vector<int>> outlines, holes;
        if (!Trace(outlines, holes) || outlines.empty()) return false;
        // Holes go into the smallest outline around them, rightmost holes first.
        std::vector<std::pair<double, int>> order;
        for (size_t h = 0; h < holes.size(); ++h) {
            double x = -std::numeric_limits<double>::infinity();
            for (int v : holes[h]) x = std::max(x, m_verts[v].p.x);
            order.push_back({-x, int(h)});
        }
        std::sort(order.begin(), order.end());
        std::vector<double> areas;
        for (auto const& o : outlines) areas.push_back(LoopArea(o));
        for (auto const& [key, h] : order) {
            int best = -1;
            for (size_t o = 0; o < outlines.size(); ++o)
                if (Winding(outlines[o], m_verts[holes[h][0]].p) != 0 &&
                    (best < 0 || areas[o] < areas[best]))
                    best = int(o);
            if (best < 0 || !BridgeHole(outlines[best], holes[h])) return false;
        }
        for (auto const& o : outlines) rings.push_back(MakeRing(o));
        return true;
    }

private:
    struct Vert {
        Vec2<double> p;
        int item; // an occurrence of the point in the item list
    };

    DynamicArray<Vec2<T>> const& m_pos;
    DynamicArray<I> const& m_items;
    double m_sign; // +1 anticlockwise, -1 clockwise
    double m_snap; // 0: points are one only where they are equal
    std::vector<Vert> m_verts;
    std::vector<int> m_key; // the vertex of each item
    std::vector<std::pair<int, int>> m_edges;
    double m_slack = 0, m_eps = 0;

    // Split tests (edges times vertices) a rebuild may take.
    static constexpr double kSplitBudget = 4e7;

    // One vertex per point: items of one point, or of one position, share it.
    bool Vertices() {
        int const n = m_items.Length();
        std::map<int, int> byPnt;
        std::map<std::pair<double, double>, int> byPos;
        m_key.assign(n, -1);
        double lx = 0, hx = 0, ly = 0, hy = 0;
        for (int k = 0; k < n; ++k) {
            Vec2<double> const p(double(m_pos[k].x), double(m_pos[k].y));
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
            int const pnt = ItemPnt(m_items[k]);
            int key = -1;
            if (auto it = byPnt.find(pnt); it != byPnt.end()) key = it->second;
            if (auto it = byPos.find({p.x, p.y}); key < 0 && it != byPos.end()) key = it->second;
            if (key < 0) {
                key = int(m_verts.size());
                m_verts.push_back({p, k});
            }
            byPnt.emplace(pnt, key);
            byPos.emplace(std::make_pair(p.x, p.y), key);
            m_key[k] = key;
            lx = k == 0 ? p.x : std::min(lx, p.x);
            hx = k == 0 ? p.x : std::max(hx, p.x);
            ly = k == 0 ? p.y : std::min(ly, p.y);
            hy = k == 0 ? p.y : std::max(hy, p.y);
        }
        double const scale = std::max({hx - lx, hy - ly, 1.0});
        bool const single = sizeof(T) == sizeof(float);
        m_slack = std::max((single ? 1e-6 : 1e-10) * scale, m_snap);
        m_eps = (single ? 1e-6 : 1e-12) * scale * scale;
        return m_snap > 0 ? MergeNear() : true;
    }

    // Vertices within the snap distance of one another become one, through chains of such
    // pairs; false when the sweep would cost too much.
    bool MergeNear() {
        int const m = int(m_verts.size());
        std::vector<int> order(m), root(m);
        for (int v = 0; v < m; ++v) order[v] = root[v] = v;
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return m_verts[a].p.x < m_verts[b].p.x; });
        auto const find = [&](int v) {
            while (root[v] != v) v = root[v] = root[root[v]];
            return v;
        };
        double budget = kSplitBudget;
        for (int i = 0; i < m; ++i) {
            Vec2<double> const p = m_verts[order[i]].p;
            for (int j = i - 1; j >= 0 && p.x - m_verts[order[j]].p.x <= m_snap; --j) {
                if (--budget < 0) return false;
                if ((m_verts[order[j]].p - p).LengthSq() > m_snap * m_snap) continue;
                int const a = find(order[i]), b = find(order[j]);
                if (a != b) root[std::max(a, b)] = std::min(a, b);
            }
        }
        std::vector<int> renumber(m, -1);
        std::vector<Vert> kept;
        for (int v = 0; v < m; ++v) {
            if (find(v) != v) continue;
            renumber[v] = int(kept.size());
            kept.push_back(m_verts[v]);
        }
        for (int& key : m_key) key = renumber[find(key)];
        m_verts = std::move(kept);
        return true;
    }

public:
    // Whether the edges cancelled out altogether in the last Build: the ring covers nothing.
    bool CoversNothing() const { return m_nothing; }

private:
    bool m_nothing = false;

    // The ring's edges split at the vertices on them; pairs walked both ways cancel.
    bool Edges() {
        int const n = m_items.Length();
        std::vector<std::pair<int, int>> raw;
        for (int k = 0; k < n; ++k) {
            int const a = m_key[k], b = m_key[(k + 1) % n];
            if (a != b) raw.push_back({a, b});
        }
        if (double(raw.size()) * double(m_verts.size()) > kSplitBudget) return false;
        std::map<std::pair<int, int>, int> net;
        std::vector<std::pair<double, int>> on;
        for (auto const& [a, b] : raw) {
            Vec2<double> const pa = m_verts[a].p, pb = m_verts[b].p;
            Vec2<double> const e = pb - pa;
            double const ee = e.Dot(e);
            on.clear();
            double const lx = std::min(pa.x, pb.x) - m_slack, hx = std::max(pa.x, pb.x) + m_slack;
            double const ly = std::min(pa.y, pb.y) - m_slack, hy = std::max(pa.y, pb.y) + m_slack;
            for (int v = 0; v < int(m_verts.size()) && ee > 0; ++v) {
                Vec2<double> const pv = m_verts[v].p;
                if (v == a || v == b || pv.x < lx || pv.x > hx || pv.y < ly || pv.y > hy) continue;
                double const t = (pv - pa).Dot(e) / ee;
                if (t <= 0 || t >= 1) continue;
                if ((pv - (pa + e * t)).LengthSq() <= m_slack * m_slack) on.push_back({t, v});
            }
            std::sort(on.begin(), on.end());
            int from = a;
            on.push_back({1.0, b});
            for (auto const& [t, v] : on) {
                if (from < v)
                    ++net[{from, v}];
                else
                    --net[{v, from}];
                from = v;
            }
        }
        m_edges.clear();
        for (auto const& [e, c] : net)
            for (int k = 0; k < std::abs(c); ++k)
                m_edges.push_back(c > 0 ? e : std::make_pair(e.second, e.first));
        m_nothing = m_edges.empty();
        return !m_nothing;
    }

    // Twice the area of a loop of vertices, signed as the polygon runs.
    double LoopArea(std::vector<int> const& loop) const {
        double sum = 0;
        Vec2<double> const o = m_verts[loop[0]].p;
        for (size_t k = 1; k + 1 < loop.size(); ++k)
            sum += (m_verts[loop[k]].p - o).Cross(m_verts[loop[k + 1]].p - o);
        return m_sign * sum;
    }

    int Winding(std::vector<int> const& loop, Vec2<double> const& p) const {
        int w = 0;
        for (size_t i = 0; i < loop.size(); ++i) {
            Vec2<double> const a = m_verts[loop[i]].p;
            Vec2<double> const b = m_verts[loop[(i + 1) % loop.size()]].p;
            double const side = (b - a).Cross(p - a);
            if (a.y <= p.y) {
                if (b.y > p.y && side > 0) ++w;
            } else if (b.y <= p.y && side < 0) {
                --w;
            }
        }
        return w;
    }

    // Follows the edges into loops: from each edge on to the edge out of its end that turns
    // first against the polygon's direction from the way back, which keeps to the corner of
    // covered area the edge came along.
    bool Trace(std::vector<std::vector<int>>& outlines, std::vector<std::vector<int>>& holes) {
        int const m = int(m_edges.size());
        std::vector<std::vector<int>> out(m_verts.size());
        for (int e = 0; e < m; ++e) out[m_edges[e].first].push_back(e);
        std::vector<unsigned char> used(m, 0);
        for (int e0 = 0; e0 < m; ++e0) {
            if (used[e0]) continue;
            std::vector<int> loop;
            int cur = e0;
            for (int steps = 0;; ++steps) {
                if (steps > m) return false;
                used[cur] = 1;
                loop.push_back(m_edges[cur].first);
                int const u = m_edges[cur].first, v = m_edges[cur].second;
                Vec2<double> const back = m_verts[u].p - m_verts[v].p;
                int best = -1;
                double bestTurn = 0;
                for (int e : out[v]) {
                    if (used[e] && e != e0) continue;
                    Vec2<double> const dir = m_verts[m_edges[e].second].p - m_verts[v].p;
                    double turn = -m_sign * std::atan2(back.Cross(dir), back.Dot(dir));
                    if (turn <= 0) turn += 2 * std::numbers::pi;
                    if (best < 0 || turn < bestTurn) {
                        best = e;
                        bestTurn = turn;
                    }
                }
                if (best < 0) return false;
                if (best == e0) break;
                cur = best;
            }
            if (loop.size() < 3) continue;
            double const area = LoopArea(loop);
            if (area > m_eps)
                outlines.push_back(std::move(loop));
            else if (area < -m_eps)
                holes.push_back(std::move(loop));
        }
        return true;
    }

    static int Side(Vec2<double> const& a, Vec2<double> const& b, Vec2<double> const& c) {
        double const s = (b - a).Cross(c - a);
        return s > 0 ? 1 : (s < 0 ? -1 : 0);
    }

    // Whether direction dir from the corner prev, at, next points into the covered side.
    bool LocallyInside(Vec2<double> const& prev, Vec2<double> const& at, Vec2<double> const& next,
                       Vec2<double> const& dir) const {
        Vec2<double> const u = next - at;
        Vec2<double> const v = prev - at;
        double const turn = m_sign * (at - prev).Cross(next - at);
        if (turn >= 0) return m_sign * u.Cross(dir) > 0 && m_sign * dir.Cross(v) > 0;
        return !(m_sign * v.Cross(dir) >= 0 && m_sign * dir.Cross(u) >= 0);
    }

    // Whether segment a-b crosses an edge of the loop at a point inside both.
    bool Crosses(std::vector<int> const& loop, Vec2<double> const& a, Vec2<double> const& b) const {
        for (size_t i = 0; i < loop.size(); ++i) {
            Vec2<double> const c = m_verts[loop[i]].p;
            Vec2<double> const d = m_verts[loop[(i + 1) % loop.size()]].p;
            if (Side(a, b, c) * Side(a, b, d) < 0 && Side(c, d, a) * Side(c, d, b) < 0) return true;
        }
        return false;
    }

    // Splices the hole into the outline over a bridge from its rightmost vertex: to the vertex
    // the ray to +x sees (the hit edge's farther end, or the outline vertex inside the triangle
    // of the ray and that end nearest in angle to the ray).
    bool BridgeHole(std::vector<int>& outline, std::vector<int> const& hole) {
        int const hn = int(hole.size());
        int hm = 0;
        for (int k = 1; k < hn; ++k)
            if (m_verts[hole[k]].p.x > m_verts[hole[hm]].p.x) hm = k;
        Vec2<double> const M = m_verts[hole[hm]].p;
        int const on = int(outline.size());
        double hitX = std::numeric_limits<double>::infinity();
        int hit = -1;
        for (int i = 0; i < on; ++i) {
            Vec2<double> const a = m_verts[outline[i]].p;
            Vec2<double> const b = m_verts[outline[(i + 1) % on]].p;
            if (a.y == b.y || M.y < std::min(a.y, b.y) || M.y > std::max(a.y, b.y)) continue;
            double const x = a.x + (M.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x < M.x || x >= hitX) continue;
            hitX = x;
            hit = i;
        }
        if (hit < 0) return false;
        Vec2<double> const ea = m_verts[outline[hit]].p;
        Vec2<double> const eb = m_verts[outline[(hit + 1) % on]].p;
        Vec2<double> const P = ea.x >= eb.x ? ea : eb;
        Vec2<double> const H(hitX, M.y);
        // Candidates: every occurrence in the triangle M, I, P (P's own included), nearest in
        // angle to the ray first, then nearest.
        std::vector<std::pair<std::pair<double, double>, int>> cands;
        for (int i = 0; i < on; ++i) {
            Vec2<double> const q = m_verts[outline[i]].p;
            int const s1 = Side(M, H, q), s2 = Side(H, P, q), s3 = Side(P, M, q);
            bool const in = !((s1 < 0 || s2 < 0 || s3 < 0) && (s1 > 0 || s2 > 0 || s3 > 0));
            if (!in && !(q == P)) continue;
            Vec2<double> const d = q - M;
            cands.push_back({{std::atan2(std::fabs(d.y), d.x), d.LengthSq()}, i});
        }
        std::sort(cands.begin(), cands.end());
        for (auto const& c : cands) {
            int const i = c.second;
            Vec2<double> const q = m_verts[outline[i]].p;
            if (q == M) continue;
            Vec2<double> const prev = m_verts[outline[(i + on - 1) % on]].p;
            Vec2<double> const next = m_verts[outline[(i + 1) % on]].p;
            if (!LocallyInside(prev, q, next, M - q)) continue;
            if (Crosses(outline, M, q) || Crosses(hole, M, q)) continue;
            std::vector<int> spliced(outline.begin(), outline.begin() + i + 1);
            for (int k = 0; k <= hn; ++k) spliced.push_back(hole[(hm + k) % hn]);
            spliced.insert(spliced.end(), outline.begin() + i, outline.end());
            outline = std::move(spliced);
            return true;
        }
        return false;
    }

    Node* MakeRing(std::vector<int> const& loop) const {
        Node* first = nullptr;
        Node* last = nullptr;
        for (int v : loop) {
            int const k = m_verts[v].item;
            Node* const x = new Node(&m_items[k], 1);
            x->m_index = k;
            if (first == nullptr) {
                first = x;
            } else {
                last->m_next = x;
                x->m_prev = last;
            }
            last = x;
        }
        last->m_next = first;
        first->m_prev = last;
        return first;
    }
};

// The larger side of the box of the first n positions.
template <class T>
double PositionsSize(DynamicArray<Vec2<T>> const& positions, int n) {
    double lx = 0, hx = 0, ly = 0, hy = 0;
    for (int k = 0; k < n; ++k) {
        Vec2<T> const& a = positions[k];
        lx = k == 0 ? a.x : std::min(lx, double(a.x));
        hx = k == 0 ? a.x : std::max(hx, double(a.x));
        ly = k == 0 ? a.y : std::min(ly, double(a.y));
        hy = k == 0 ? a.y : std::max(hy, double(a.y));
    }
    return std::max(hx - lx, hy - ly);
}

// The snap distance of the last retrace: a millionth of the polygon's size. Points that close
// are one point to a modeller working at its usual tolerances.
template <class T, class I>
double SnapDistance(DynamicArray<Vec2<T>> const& positions, DynamicArray<I> const& items) {
    double const size = PositionsSize(positions, items.Length());
    return std::isfinite(size) ? kSnapRelative * size : 0.0;
}

// The cut of a polygon whose clipping stalled (left: what is left of the ring, null when the
// rules cut it all) or whose triangles do not cover it; kept out of the clipping loop's
// function, so that the loop keeps its ear test inline.
template <class T, class I>
[[gnu::noinline]] bool
FinishCut(BStack<I>* left, DynamicArray<Vec3<I>>& triangles, DynamicArray<Vec3<int>>* indexes,
          DynamicArray<Vec2<T>> const& positions, DynamicArray<I> const& items, int turnWanted,
          EmitTriangle<T, I>& emit, double want, double slack, int firstTriangle, int firstIndex) {
    int const n = items.Length();
    bool const acw = turnWanted == e_CwAcw::c_acw;
    auto const covers = [&](EmitTriangle<T, I> const& e) {
        return e.count > 0 && std::fabs(e.area - want) <= slack;
    };
    // The rules stalled: repair what is left and clip the pieces, until each piece is cut up
    // or none of the repairs applies to it.
    RingEars<T, I> plain{positions};
    RingRepair<T, I> repair(positions, acw);
    auto const clipPieces = [&](BStack<I>* first, bool clipFirst, EmitTriangle<T, I>& out) {
        bool whole = true;
        std::vector<std::pair<BStack<I>*, bool>> work{{first, clipFirst}}; // ring, to be clipped
        while (!work.empty()) {
            auto [r, clip] = work.back();
            work.pop_back();
            if (clip) r = ClipEars<T, I>(r, repair.Count(r), plain, positions, turnWanted, out);
            if (r == nullptr) continue;
            if (repair.Count(r) < 3 || repair.Empty(r)) {
                delete r;
                continue;
            }
            BStack<I>* a = nullptr;
            BStack<I>* b = nullptr;
            if (repair.DropDegenerate(r)) {
                if (r != nullptr) work.push_back({r, true});
            } else if (repair.SplitAtTouch(r, a, b) || repair.SplitAtDiagonal(r, a, b)) {
                work.push_back({a, true});
                work.push_back({b, true});
            } else {
                delete r;
                whole = false;
            }
        }
        return whole;
    };
    if (left != nullptr && clipPieces(left, false, emit) && covers(emit)) return true;

    // The pieces do not cover the polygon (an ear was cut across touching holes, or a piece
    // could not be cut): cut again from the area the ring covers, traced anew. That cut
    // replaces the first one when it covers the polygon; otherwise the first one stays.
    int const retraced = triangles.Length();
    int const retracedIndex = indexes != nullptr ? indexes->Length() : 0;
    auto const forget = [&] {
        triangles.ReAlloc(retraced);
        if (indexes != nullptr) indexes->ReAlloc(retracedIndex);
    };
    // Traced exactly first, then, when that fails too, with the points within the snap
    // distance taken for touching; the snapped cut may miss the polygon's area by what moving
    // its points and edges by that distance changes.
    double const snapped = SnapDistance(positions, items);
    double snapSlack = 0;
    for (int k = 0; k < n; ++k) {
        Vec2<T> const& a = positions[k];
        Vec2<T> const& b = positions[k + 1 < n ? k + 1 : 0];
        snapSlack += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    }
    snapSlack *= 4 * snapped;
    bool whole = false;
    for (double const snap : {0.0, snapped}) {
        EmitTriangle<T, I> again{triangles, indexes, positions, n};
        std::vector<BStack<I>*> rings;
        RingRetrace<T, I> retrace(positions, items, acw, snap);
        whole = retrace.Build(rings);
        for (BStack<I>* r : rings) whole = clipPieces(r, true, again) && whole;
        double const allowed = slack + (snap > 0 ? snapSlack : 0.0);
        if (whole && again.count > 0 && std::fabs(again.area - want) <= allowed) break;
        forget();
        whole = false;
        if (snap > 0 && retrace.CoversNothing() && std::fabs(want) <= allowed) {
            // Within the snap distance the polygon covers nothing (a sliver folded back on
            // itself): no triangle is right, and the first cut's go too.
            triangles.ReAlloc(firstTriangle);
            if (indexes != nullptr) indexes->ReAlloc(firstIndex);
            return false;
        }
    }
    if (!whole) return false;
    int const added = triangles.Length() - retraced;
    std::copy(triangles.m_buffer + retraced, triangles.m_buffer + retraced + added,
              triangles.m_buffer + firstTriangle);
    triangles.ReAlloc(firstTriangle + added);
    if (indexes != nullptr) {
        std::copy(indexes->m_buffer + retracedIndex, indexes->m_buffer + retracedIndex + added,
                  indexes->m_buffer + firstIndex);
        indexes->ReAlloc(firstIndex + added);
    }
    return true;
}

// The cut of TripleLwPolygon once its arguments have been checked and its positions scaled.
template <class T, class I>
bool CutPolygon(DynamicArray<Vec3<I>>& triangles, DynamicArray<Vec3<int>>* indexes,
                DynamicArray<Vec2<T>> const& positions, DynamicArray<I> const& items,
                int turnWanted) {
    int const n = items.Length();
    EmitTriangle<T, I> emit{triangles, indexes, positions, n};

    // The cut must cover what the polygon encloses: twice its area, with a slack for rounding
    // relative to its size.
    // Summed about the first position: products of coordinates far from the origin (a polygon
    // moved 100 away, then scaled up) cancel to rounding larger than the slack.
    double want = 0, lx = 0, hx = 0, ly = 0, hy = 0;
    double const ox = positions[0].x, oy = positions[0].y;
    for (int k = 0; k < n; ++k) {
        Vec2<T> const& a = positions[k];
        Vec2<T> const& b = positions[k + 1 < n ? k + 1 : 0];
        want += (double(a.x) - ox) * (double(b.y) - oy) - (double(a.y) - oy) * (double(b.x) - ox);
        lx = k == 0 ? a.x : std::min(lx, double(a.x));
        hx = k == 0 ? a.x : std::max(hx, double(a.x));
        ly = k == 0 ? a.y : std::min(ly, double(a.y));
        hy = k == 0 ? a.y : std::max(hy, double(a.y));
    }
    double const size = std::max(hx - lx, hy - ly);
    double const slack = 1e-9 * std::fabs(want) + 1e-12 * size * size;
    auto const covers = [&](EmitTriangle<T, I> const& e) {
        return e.count > 0 && std::fabs(e.area - want) <= slack;
    };
    int const firstTriangle = triangles.Length();
    int const firstIndex = indexes != nullptr ? indexes->Length() : 0;

    BStack<I>* const ring = new BStack<I>(items.m_buffer, n);
    BStack<I>* left = nullptr;
    {
        EarIndex<T, I> ears(ring, positions, items);
        left = ClipEars<T, I>(ring, n, ears, positions, turnWanted, emit);
    }
    if (left == nullptr && covers(emit)) return true;

    return FinishCut<T, I>(left, triangles, indexes, positions, items, turnWanted, emit, want,
                           slack, firstTriangle, firstIndex);
}

} // namespace

template <class T, class I>
bool TripleLwPolygon(DynamicArray<Vec3<I>>& triangles, DynamicArray<Vec3<int>>* indexes,
                     DynamicArray<Vec2<T>> const& positions, DynamicArray<I> const& items,
                     e_CwAcw orientation) {
    int const n = items.Length();
    if (positions.Length() < 3 || n < 3 || positions.Length() < n) return false;
    // Without an orientation no corner qualifies as an ear.
    if (orientation.m_value != e_CwAcw::c_acw && orientation.m_value != e_CwAcw::c_cw) return false;
    // The rules' bounds on straight corners, slacks and empty pieces are lengths and areas for
    // polygons of about unit size and more: a polygon smaller than 1 (a 1e-6 square had every
    // corner taken for straight and was not cut) is cut from its positions scaled by a power of
    // two, which is exact, up to a size between 1 and 2.
    double const size = PositionsSize(positions, n);
    if (size > 0 && size < 1 && std::isfinite(size)) {
        int exponent = 0;
        std::frexp(size, &exponent); // size = f 2^exponent, f in [0.5, 1)
        DynamicArray<Vec2<T>> scaled(positions.Length());
        for (int k = 0; k < positions.Length(); ++k)
            scaled[k] = Vec2<T>(std::ldexp(positions[k].x, 1 - exponent),
                                std::ldexp(positions[k].y, 1 - exponent));
        return CutPolygon<T, I>(triangles, indexes, scaled, items, orientation.m_value);
    }
    return CutPolygon<T, I>(triangles, indexes, positions, items, orientation.m_value);
}

#define VEMRO_TRIPLE_LW_POLYGON(T, I)                                                              \
    template bool TripleLwPolygon<T, I>(DynamicArray<Vec3<I>>&, DynamicArray<Vec3<int>>*,          \
                                        DynamicArray<Vec2<T>> const&, DynamicArray<I> const&,      \
                                        e_CwAcw);                                                  \
    template bool TriangleIntersectWithRestPolygon<T, I>(BStack<I>*, DynamicArray<Vec2<T>> const&, \
                                                         DynamicArray<I>*, bool);
VEMRO_TRIPLE_LW_POLYGON(double, int)
VEMRO_TRIPLE_LW_POLYGON(float, int)
VEMRO_TRIPLE_LW_POLYGON(double, PntIhPntI)
VEMRO_TRIPLE_LW_POLYGON(float, PntIhPntI)

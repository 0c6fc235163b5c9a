// Ear clipping and its ear test, compiled for their four instances.

#include "geom/elem/TripleLwPolygon.h"

#include "base/Line.h"
#include "base/PlanarPolygon.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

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
        if (pntR != pntP && pntR != pntN) {
            Vec2<T> const u = a - b;
            Vec2<T> const w = c - b;
            for (int k = m_same[kR]; k != kR; k = m_same[k]) {
                if (!m_alive[k] || k == kP || k == kN) continue;
                if (NeighbourIntoEar(m_node[k], m_pos, pntP, pntN, b, u, w, acw)) return true;
            }
        }

        // Other nodes in the ear.
        EarBox<T> const box(a, b, c);
        int const x0 = CellX(box.lo.x), x1 = CellX(box.hi.x);
        int const y0 = CellY(box.lo.y), y1 = CellY(box.hi.y);
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx) {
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
        return false;
    }

private:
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

    int CellX(T x) const {
        double const f = std::floor((double(x) - m_x0) / m_cell);
        return f < 0 ? 0 : (f >= m_gx ? m_gx - 1 : int(f));
    }
    int CellY(T y) const {
        double const f = std::floor((double(y) - m_y0) / m_cell);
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
    for (BStack<I> const* x = N->m_next; x != P; x = x->m_next) {
        int const pntX = ItemPnt(x->m_value);
        if (pntX == pntP || pntX == pntN) continue;
        if (pntX == pntR) {
            if (NeighbourIntoEar(x, positions, pntP, pntN, b, u, w, acw)) return true;
            continue;
        }
        Vec2<T> const& p = positions[x->m_index];
        if (!box.Holds(p) || !IsPntInTriangleFnc<T>(p, a, b, c, acw)) continue;
        if (list == nullptr) return true;
        bool known = false;
        for (int j = 0; j < list->Length() && !known; ++j) known = ItemPnt((*list)[j]) == pntX;
        if (!known) list->Add(x->m_value, 4);
    }
    return list != nullptr && list->Length() > 0;
}

template <class T, class I>
void TripleLwPolygon(DynamicArray<Vec3<I>>& triangles, DynamicArray<Vec3<int>>* indexes,
                     DynamicArray<Vec2<T>> const& positions, DynamicArray<I> const& items,
                     e_CwAcw orientation) {
    int const n = items.Length();
    if (positions.Length() < 3 || n < 3 || positions.Length() < n) return;
    // Without an orientation no corner qualifies as an ear.
    if (orientation.m_value != e_CwAcw::c_acw && orientation.m_value != e_CwAcw::c_cw) return;
    int const turnWanted = orientation.m_value;
    bool const acw = turnWanted == e_CwAcw::c_acw;

    BStack<I>* cursor = new BStack<I>(items.m_buffer, n);
    EarIndex<T, I> ears(cursor, positions, items);
    auto const emit = [&](BStack<I> const* p, BStack<I> const* r, BStack<I> const* q) {
        triangles.Add(Vec3<I>(p->m_value, r->m_value, q->m_value), n);
        if (indexes != nullptr) indexes->Add(Vec3<int>(p->m_index, r->m_index, q->m_index), n);
    };

    int idle = 0;
    while (cursor != nullptr) {
        if (idle > n) break;
        ++idle;
        BStack<I>* const R = cursor;
        BStack<I>* const P = R->m_prev;
        BStack<I>* const N = R->m_next;
        Vec2<T> const& p = positions[P->m_index];
        Vec2<T> const& r = positions[R->m_index];
        Vec2<T> const& q = positions[N->m_index];
        double const cross = (r.x - p.x) * (q.y - r.y) - (r.y - p.y) * (q.x - r.x);
        int turn;
        if (cross > 1e-10)
            turn = e_CwAcw::c_acw;
        else if (cross < -1e-10)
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
        if (angle == 0.0) {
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
    delete cursor; // whatever is left of the ring
}

#define VEMRO_TRIPLE_LW_POLYGON(T, I)                                                              \
    template void TripleLwPolygon<T, I>(DynamicArray<Vec3<I>>&, DynamicArray<Vec3<int>>*,          \
                                        DynamicArray<Vec2<T>> const&, DynamicArray<I> const&,      \
                                        e_CwAcw);                                                  \
    template bool TriangleIntersectWithRestPolygon<T, I>(BStack<I>*, DynamicArray<Vec2<T>> const&, \
                                                         DynamicArray<I>*, bool);
VEMRO_TRIPLE_LW_POLYGON(double, int)
VEMRO_TRIPLE_LW_POLYGON(float, int)
VEMRO_TRIPLE_LW_POLYGON(double, PntIhPntI)
VEMRO_TRIPLE_LW_POLYGON(float, PntIhPntI)

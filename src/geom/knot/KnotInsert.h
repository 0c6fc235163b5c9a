#pragma once

// Knot insertion without changing the shape (Boehm's insertion, The NURBS Book A5.1 with
// r = 1): one knot at a time into a curve's control points or into one direction of a surface
// control grid, and KnotInsert<T>, the list of knots one knot vector lacks to contain another.
// Periodic curves and surfaces stay consistent: the repeated control points remain copies of
// the first p, and the outer knots keep repeating the spacing at the other end.
//
// Control points are any kind of geom/knot/NurbsPnt.h: references (PntPos<T>, PntPw<T>) in an
// ObjectArray or ObjectGrid, plain points (Vec3<T>, Vec4<T>) in a DynamicArray or DynamicGrid.
// Blended points become free references; the others keep their references.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NurbsPnt.h"

#include <cmath>

// Direction tags of the surface insertion: GP inserts along U (a new row), GPR along V (a new
// entry in every row).
// [grid position]
// GP is also the grid position of a control grid: row u (along U) and column v (along V);
// grids are indexed [u][v]. As a tag its fields are not read.
struct GP {
    int m_u = 0; // row, along U
    int m_v = 0; // column, along V
};
// [end grid position]
struct GPR {};

namespace knot_insert_detail {

// The last index k with U[k] <= u (U ascending, u not below U[0]).
template <class T>
int LastKnotAtOrBelow(BKnot<T> const& U, T u) {
    int lo = 0;
    int hi = U.m_length; // U[lo] <= u < U[hi], U[K] counting as infinite
    while (hi - lo > 1) {
        int const mid = (lo + hi) / 2;
        if (U[mid] <= u)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Whether u may be inserted: inside [U[p], U[m - p]) (a NaN never is).
template <class T>
bool IsInsertable(BKnot<T> const& U, T u) {
    int const p = U.m_p;
    int const m = U.m_length - 1;
    return p >= 0 && m - p > p && u >= U[p] && u < U[m - p];
}

// Step 3 of the insertion on one line of control points (at(i) is point i, already moved up
// from k + 1 on): the p blended points at k - p + 1 .. k, computed from the old points.
template <class P, class T, class At>
void BlendLine(At at, BKnot<T> const& U, int k, T u) {
    using V = typename NurbsPnt<P>::V;
    int const p = U.m_p;
    V Q[3];
    for (int j = 0; j < p; ++j) {
        T const a = (u - U[k - p + 1 + j]) / (U[k + 1 + j] - U[k - p + 1 + j]);
        Q[j] =
            NurbsPnt<P>::Get(at(k - p + j)) * (T(1) - a) + NurbsPnt<P>::Get(at(k - p + 1 + j)) * a;
    }
    for (int j = 0; j < p; ++j) NurbsPnt<P>::SetFree(at(k - p + 1 + j), Q[j]);
}

// Step 5 for a closed line of C points: the changed points k - p + 1 .. k copied whole onto
// their repeats.
template <class At>
void CopyRepeats(At at, int p, int k, int C) {
    int const S = C - p;
    for (int c = k - p + 1; c <= k; ++c) {
        if (c < p) at(c + S) = at(c);
        if (c >= S) at(c % S) = at(c);
    }
}

// Steps 4 and 6: u into the knots at index k + 1, and for a closed vector the outer knots
// rebuilt from the interior when the insertion lies within the first or last p spans.
template <class T>
void InsertIntoKnots(BKnot<T>& U, bool closed, int k, T u, int step) {
    U.m_buffer = InsertItemToArray(U.m_buffer, U.m_length, U.m_capacity, k + 1, u, step);
    int const p = U.m_p;
    int const K = U.m_length;
    if (!closed || !(k - p < p || K - (k - p) - 2 * p - 3 < p)) return;
    T const a = U[p];
    T const b = U[K - p - 1];
    for (int i = 0; i < p; ++i) {
        U[K - p + i] = U[p + 1 + i] - a + b;
        U[i] = a - (b - U[K - 2 * p - 1 + i]);
    }
}

// Grows a grid by one row (GP) or one entry per row (GPR), a full capacity by step.
template <class Dir, class G>
void GridAddLine(G& g, int step) {
    using Item = NurbsGridItem<G>;
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    int& count = alongU ? g.m_count_u : g.m_count_v;
    int const capacity = alongU ? g.m_capacity_u : g.m_capacity_v;
    int const n = count + 1;
    auto* const grow = alongU ? &ReAllocGridMemU<Item> : &ReAllocGridMemV<Item>;
    if (count == capacity)
        grow(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v,
             capacity + (step < 1 ? 1 : step));
    if constexpr (std::is_same_v<G, ObjectGrid<Item>>) {
        auto* const enter = alongU ? &ReAllocObjGridU<Item> : &ReAllocObjGridV<Item>;
        enter(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, n);
    } else {
        count = n;
    }
}

} // namespace knot_insert_detail

// Inserts u once into a curve: one more control point, p of them blended (free references),
// u added to the knots (storage growing by step when full). Nothing happens unless u lies in
// [U[p], U[m - p]): the end of the range, parameters outside it and NaN are refused.
template <class T, class P, class V, class Arr>
void InsertCurKnotFnc(Arr& cp, BKnot<T>& U, bool closed, T const& knot, int step) {
    namespace d = knot_insert_detail;
    T const u = knot; // knot may be an element of U, which the insertion moves
    if (!d::IsInsertable(U, u)) return;
    int const k = d::LastKnotAtOrBelow(U, u);
    int const C = cp.m_length;
    NurbsAddItem(cp, step);
    for (int j = C - 1; j >= k; --j) cp[j + 1] = cp[j];
    auto at = [&cp](int i) -> P& { return cp[i]; };
    d::BlendLine<P>(at, U, k, u);
    if (closed) d::CopyRepeats(at, U.m_p, k, C + 1);
    d::InsertIntoKnots(U, closed, k, u, step);
}

// Inserts u once into every line of a control grid along one direction: Dir = GP along U (a
// new row; U is the U knot vector), GPR along V (a new entry in every row; U is the V knot
// vector). A knot outside [U[p], U[m - p]) changes nothing.
template <class T, class V, class P, class Dir, class Grid>
void InsertSurKnotFnc(Grid& grid, BKnot<T>& U, bool closed, T const& knot, int step) {
    namespace d = knot_insert_detail;
    T const u = knot;
    if (!d::IsInsertable(U, u)) return;
    int const k = d::LastKnotAtOrBelow(U, u);
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    int const C = alongU ? grid.m_count_u : grid.m_count_v;
    int const lines = alongU ? grid.m_count_v : grid.m_count_u;
    d::GridAddLine<Dir>(grid, step);
    if constexpr (alongU)
        ShiftGridRightEndU(grid, k, 1);
    else
        ShiftGridUpEndV(grid, k, 1);
    for (int line = 0; line < lines; ++line) {
        auto at = [&grid, line](int i) -> P& {
            if constexpr (alongU)
                return grid[i][line];
            else
                return grid[line][i];
        };
        d::BlendLine<P>(at, U, k, u);
        if (closed) d::CopyRepeats(at, U.m_p, k, C + 1);
    }
    d::InsertIntoKnots(U, closed, k, u, step);
}

// A list of knots waiting to be inserted into one knot vector, ascending when built by
// AddKnot. The two flags tell the surface insertion what to drop afterwards: m_drop_end the
// last p control rows and knots, m_drop_start the first p (with both set, nothing).
template <class T>
class KnotInsert : public DynamicArray<T> {
public:
    bool m_drop_end = false;
    bool m_drop_start = false;

    ~KnotInsert() override = default;

    void Reset() override {
        DynamicArray<T>::Reset();
        m_drop_end = false;
        m_drop_start = false;
    }

    // Extends the list so that a together with the listed knots holds every interior knot of
    // b with at least b's multiplicity (knots already listed count). Both vectors cover the
    // same range; knots of b outside a's range and NaN knots are skipped. Returns the number
    // of knots added.
    template <class K>
    int AddKnot(K const& a, K const& b);

    // The older merge: walks a and b up to their last control-point indexes and appends
    // (unsorted, not merged with the list) the knots of b that a lacks. Returns the number
    // appended. Unordered (NaN) knots of b are skipped.
    template <class K>
    int AddKnotLegacy(K const& a, K const& b);
};

template <class T>
template <class K>
int KnotInsert<T>::AddKnot(K const& a, K const& b) {
    this->ReAllocMem(this->m_length + b.m_length);
    int const nB = b.m_length - b.m_p - 2;
    if (b.m_p >= nB) return 0;
    int count = 0;
    int l = b.m_p + 1;
    int j = a.m_p + 1;
    int k = 0;
    while (l <= nB) {
        T const d = b[l];
        if (k < this->m_length && (*this)[k] == d) {
            ++k;
            ++l;
        } else if (k < this->m_length && d > (*this)[k]) {
            ++k;
        } else if (std::isnan(d) || j >= a.m_length) {
            ++l; // a NaN, or a knot beyond a's range: nothing to insert
        } else if (a[j] == d) {
            ++j;
            ++l;
        } else if (a[j] > d) {
            this->m_buffer =
                InsertItemToArray(this->m_buffer, this->m_length, this->m_capacity, k, d, 1);
            ++count;
            ++k;
            ++l;
        } else {
            ++j; // a[j] < d, or a NaN in a
        }
    }
    return count;
}

template <class T>
template <class K>
int KnotInsert<T>::AddKnotLegacy(K const& a, K const& b) {
    int const lastA = a.m_length - a.m_p - 2;
    int const lastB = b.m_length - b.m_p - 2;
    int count = 0;
    int j = a.m_p;
    int l = b.m_p;
    while (j <= lastA && l <= lastB) {
        if (a[j] == b[l]) {
            ++j;
            ++l;
        } else if (a[j] > b[l]) {
            this->Add(b[l++], b.m_length);
            ++count;
        } else if (a[j] < b[l]) {
            ++j;
        } else {
            ++l; // unordered: a NaN on either side
        }
    }
    for (; j > lastA && l <= lastB; ++l) {
        if (std::isnan(b[l])) continue;
        this->Add(b[l], b.m_length);
        ++count;
    }
    return count;
}

extern template class KnotInsert<double>;
extern template class KnotInsert<float>;
extern template int KnotInsert<double>::AddKnot(BKnot<double> const&, BKnot<double> const&);
extern template int KnotInsert<float>::AddKnot(BKnot<float> const&, BKnot<float> const&);
extern template int KnotInsert<double>::AddKnotLegacy(BKnot<double> const&, BKnot<double> const&);
extern template int KnotInsert<float>::AddKnotLegacy(BKnot<float> const&, BKnot<float> const&);

// ---- Compiled once in KnotInsert.cpp for double and float ---------------------------------------

// X is `extern` here and empty in KnotInsert.cpp.
#define VEMRO_KNOT_INSERT_INSTANCES(X, T)                                                          \
    X template void InsertCurKnotFnc<T, PntPos<T>, Vec3<T>, ObjectArray<PntPos<T>>>(               \
        ObjectArray<PntPos<T>>&, BKnot<T>&, bool, T const&, int);                                  \
    X template void InsertCurKnotFnc<T, PntPw<T>, Vec4<T>, ObjectArray<PntPw<T>>>(                 \
        ObjectArray<PntPw<T>>&, BKnot<T>&, bool, T const&, int);                                   \
    X template void InsertCurKnotFnc<T, Vec3<T>, Vec3<T>, DynamicArray<Vec3<T>>>(                  \
        DynamicArray<Vec3<T>>&, BKnot<T>&, bool, T const&, int);                                   \
    X template void InsertCurKnotFnc<T, Vec4<T>, Vec4<T>, DynamicArray<Vec4<T>>>(                  \
        DynamicArray<Vec4<T>>&, BKnot<T>&, bool, T const&, int);                                   \
    X template void InsertSurKnotFnc<T, Vec3<T>, PntPos<T>, GP, ObjectGrid<PntPos<T>>>(            \
        ObjectGrid<PntPos<T>>&, BKnot<T>&, bool, T const&, int);                                   \
    X template void InsertSurKnotFnc<T, Vec3<T>, PntPos<T>, GPR, ObjectGrid<PntPos<T>>>(           \
        ObjectGrid<PntPos<T>>&, BKnot<T>&, bool, T const&, int);                                   \
    X template void InsertSurKnotFnc<T, Vec4<T>, PntPw<T>, GP, ObjectGrid<PntPw<T>>>(              \
        ObjectGrid<PntPw<T>>&, BKnot<T>&, bool, T const&, int);                                    \
    X template void InsertSurKnotFnc<T, Vec4<T>, PntPw<T>, GPR, ObjectGrid<PntPw<T>>>(             \
        ObjectGrid<PntPw<T>>&, BKnot<T>&, bool, T const&, int);

VEMRO_KNOT_INSERT_INSTANCES(extern, double)
VEMRO_KNOT_INSERT_INSTANCES(extern, float)

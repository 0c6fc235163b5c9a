#pragma once

// Knot removal from a curve or from one direction of a surface grid (The NURBS Book A5.8).
// The routine itself does not judge: it carries out the removals asked for and reports the
// largest deviation it met; RemoveCurvKnotTol keeps a removal only when that deviation is
// within a tolerance. Periodic vectors (U[0] != U[p]) are handled: control points are read
// modulo the distinct count, the outer knots and the repeated points are kept consistent.
//
// Containers: an ObjectArray or DynamicArray of control points (it shrinks by the points
// removed), or a grid line view GridMArrayU / GridMArrayV (only rewritten; the caller shrinks
// the grid). Written points become free references.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NurbsPnt.h"

#include <type_traits>

// What a removal updates: 1 the control points (dropping those freed), 2 the knot vector.
enum f_RemKnotFlag : int {
    f_RemKnotCp = 1,
    f_RemKnotKnot = 2,
    f_RemKnotAll = 3,
};

namespace knot_remove_detail {

template <class A>
inline constexpr bool IsGridView = false;
template <class P, class G>
inline constexpr bool IsGridView<GridMArrayU<P, G>> = true;
template <class P, class G>
inline constexpr bool IsGridView<GridMArrayV<P, G>> = true;

// Where the two walks of a removal pass stopped: the next indexes from each end and their
// places among the working points.
struct RemovalWalk {
    int i;
    int ii;
    int j;
    int jj;
};

// One pass of the removal of knot u (t passes of the same knot done before it) over the points
// first .. last: the working points are solved from both ends inwards, each from its outer
// neighbour, temp[0] and temp[last + 2 - first] being the points beside the run. U reads the
// knot vector by index, pnt(i) the point blended at index i (wrapping it as the vector needs).
// Every removal goes through here, so a local one and a copying one blend alike to the bit.
template <class T, class V, class Knots, class Pnt>
RemovalWalk WalkRemoval(V* temp, Knots const& U, Pnt const& pnt, T u, int p, int first, int last,
                        int t) {
    int const off = first - 1;
    temp[0] = pnt(off);
    temp[last + 1 - off] = pnt(last + 1);
    int i = first;
    int j = last;
    int ii = 1;
    int jj = last - off;
    while (j - i > t) {
        T const alfi = (u - U[i]) / (U[i + p + 1 + t] - U[i]);
        T const alfj = (u - U[j - t]) / (U[j + p + 1] - U[j - t]);
        temp[ii] = (pnt(i) - temp[ii - 1] * (T(1) - alfi)) / alfi;
        temp[jj] = (pnt(j) - temp[jj + 1] * alfj) / (T(1) - alfj);
        ++i;
        ++ii;
        --j;
        --jj;
    }
    return RemovalWalk{i, ii, j, jj};
}

// Writes the working points of the pass that WalkRemoval solved back over first .. last.
template <class Pnt, class Arr, class V>
void WriteRemoval(Arr& cp, V const* temp, int first, int last, int t) {
    int const off = first - 1;
    for (int i = first, j = last; j - i > t; ++i, --j) {
        Pnt::SetFree(cp[i], temp[i - off]);
        Pnt::SetFree(cp[j], temp[j - off]);
    }
}

} // namespace knot_remove_detail

// Removes the knot at index r (of multiplicity s) num times. Returns num, or 0 with nothing
// changed when num <= 0 or the request cannot be carried out: num above s, s outside 1 .. p+1,
// or a run r - s + 1 .. r that is not inside the interior of the valid range. With err given,
// *err becomes the larger of its value and the largest deviation met (Euclidean over all
// coordinates of the point kind).
template <class T, class Arr, class V>
int RemoveCurvKnotFnc(Arr& cp, BKnot<T>& U, int r, int s, int num, int flags, T* err) {
    using P = NurbsItem<Arr>;
    using Pnt = NurbsPnt<P>;
    static_assert(std::is_same_v<typename Pnt::V, V>, "V is the vector type the points blend");
    int const p = U.m_p;
    int const K = U.m_length;
    int const m = K - 1;
    int const C = K - p - 1;
    if (num <= 0 || p < 0 || num > s || s < 1 || s > p + 1) return 0;
    if (r - s + 1 < p + 1 || r > m - p - 1 || cp.Length() != C) return 0;
    bool const closed = U[0] != U[p];
    int const v = closed ? C - p : C;
    if (v < 1 || (closed && C - num - p < 1)) return 0;
    T const u = U[r];
    int const fout = (2 * r - s - p) / 2;
    int first = r - p;
    int last = r - s;
    // A run of multiplicity p + 1 reaches index 2p + 1 of the working points.
    V temp[8];
    auto const pnt = [&cp, v](int i) { return Pnt::Get(cp[i % v]); };
    for (int t = 0; t < num; ++t) {
        auto const [i, ii, j, jj] =
            knot_remove_detail::WalkRemoval<T, V>(temp, U, pnt, u, p, first, last, t);
        if (err != nullptr) {
            T dist = T(0);
            if (j - i < t) {
                dist = PntDist(temp[ii - 1], temp[jj + 1]);
            } else {
                T const alfi = (u - U[i]) / (U[i + p + 1 + t] - U[i]);
                dist = PntDist(pnt(i), temp[ii + t + 1] * alfi + temp[ii - 1] * (T(1) - alfi));
            }
            // A NaN deviation must not pass for a small one.
            if (!(dist <= *err)) *err = dist;
        }
        if ((flags & f_RemKnotCp) != 0)
            knot_remove_detail::WriteRemoval<Pnt>(cp, temp, first, last, t);
        --first;
        ++last;
    }
    if ((flags & f_RemKnotKnot) != 0) {
        for (int k = r + 1; k <= m; ++k) U[k - num] = U[k];
        U.m_length -= num;
        if (closed && p > 0) {
            int const mm = U.m_length - 1;
            for (int q = 0; q < p; ++q) {
                U[mm - p + 1 + q] = U[mm - p + q] + (U[p + 1 + q] - U[p + q]);
                U[p - 1 - q] = U[p - q] - (U[mm - p - q] - U[mm - p - q - 1]);
            }
        }
    }
    if ((flags & f_RemKnotCp) != 0) {
        int j = fout;
        int i = j;
        for (int k = 1; k < num; ++k) {
            if (k % 2 == 1)
                ++i;
            else
                --j;
        }
        for (int k = i + 1; k <= C - 1; ++k) cp[j++] = cp[k];
        if constexpr (!knot_remove_detail::IsGridView<Arr>) cp.ReAlloc(C - num);
        if (closed) {
            // The rewritten points (r - p - num + 1 .. r - s - 1 after the shift) onto their
            // repeats, so that the last p points stay copies of the first p.
            int const S = C - num - p;
            for (int e = r - p - num + 1; e <= r - s - 1; ++e) {
                if (e < p) cp[e + S] = cp[e];
                if (e >= S) cp[e % S] = cp[e];
            }
        }
    }
    return num;
}

// Removes the knot at index r (of multiplicity s) num times only when the deviation stays
// within tol: the removal runs on copies, which replace the inputs on success. Returns the
// number removed (num or 0); *err, when given, receives the deviation met.
template <class T, class Arr, class V>
int RemoveCurvKnotTol(Arr& cp, BKnot<T>& U, int r, int s, int num, T tol, T* err) {
    Arr c(cp);
    BKnot<T> k(U);
    T dev = T(0);
    int const done = RemoveCurvKnotFnc<T, Arr, V>(c, k, r, s, num, f_RemKnotAll, &dev);
    if (err != nullptr) *err = dev;
    if (done == 0 || !(dev <= tol)) return 0;
    cp = c;
    U = k;
    return done;
}

// Removes the knot at index r once from every line of a grid in one direction (inV non-zero:
// along V, each row; zero: along U, each column) and drops the last line. Tests nothing: the
// caller has decided that the knot may go. The knot vector changes with the last line.
template <class T, class V, class P>
void RemoveSurKnotFnc(ObjectGrid<P>& grid, BKnot<T>& U, int inV, int r) {
    // Every line through its view; the knots change with the last one. True when removed.
    auto removeLines = [&U, r](auto line, int lines) {
        int done = 0;
        for (int j = 0; j < lines; ++j) {
            line.m_index = j;
            done = RemoveCurvKnotFnc<T, decltype(line), V>(
                line, U, r, 1, 1, j == lines - 1 ? f_RemKnotAll : f_RemKnotCp, nullptr);
        }
        return done > 0;
    };
    if (inV != 0) {
        if (removeLines(GridMArrayV<P, ObjectGrid<P>>{grid, 0}, grid.m_count_u))
            ReAllocObjGridV<P>(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                               grid.m_capacity_v, grid.m_count_v - 1);
    } else if (removeLines(GridMArrayU<P, ObjectGrid<P>>{grid, 0}, grid.m_count_v)) {
        ReAllocObjGridU<P>(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                           grid.m_capacity_v, grid.m_count_u - 1);
    }
}

// ---- Compiled once in KnotRemove.cpp for double and float ---------------------------------------

// X is `extern` here and empty in KnotRemove.cpp.
#define VEMRO_KNOT_REMOVE_INSTANCES(X, T)                                                          \
    X template int RemoveCurvKnotFnc<T, ObjectArray<PntPos<T>>, Vec3<T>>(                          \
        ObjectArray<PntPos<T>>&, BKnot<T>&, int, int, int, int, T*);                               \
    X template int RemoveCurvKnotTol<T, ObjectArray<PntPos<T>>, Vec3<T>>(                          \
        ObjectArray<PntPos<T>>&, BKnot<T>&, int, int, int, T, T*);                                 \
    X template void RemoveSurKnotFnc<T, Vec3<T>, PntPos<T>>(ObjectGrid<PntPos<T>>&, BKnot<T>&,     \
                                                            int, int);                             \
    X template int RemoveCurvKnotFnc<T, ObjectArray<PntPw<T>>, Vec4<T>>(                           \
        ObjectArray<PntPw<T>>&, BKnot<T>&, int, int, int, int, T*);                                \
    X template int RemoveCurvKnotTol<T, ObjectArray<PntPw<T>>, Vec4<T>>(                           \
        ObjectArray<PntPw<T>>&, BKnot<T>&, int, int, int, T, T*);                                  \
    X template void RemoveSurKnotFnc<T, Vec4<T>, PntPw<T>>(ObjectGrid<PntPw<T>>&, BKnot<T>&, int,  \
                                                           int);

VEMRO_KNOT_REMOVE_INSTANCES(extern, double)
VEMRO_KNOT_REMOVE_INSTANCES(extern, float)

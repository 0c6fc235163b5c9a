#pragma once

// Degree elevation of a curve or of one direction of a surface grid without changing its
// shape (The NURBS Book A5.9: split into Bezier pieces, elevate each, remove the superfluous
// knots again). The target degree, not the increment, is given; it is above the current degree
// and at most 3, so every working table is sized for degree 3.
//
// Control points: any kind of geom/knot/NurbsPnt.h in an ObjectArray or DynamicArray (grids:
// ObjectGrid or DynamicGrid). The first output point, and for a vector clamped at its start the
// last one too, are whole copies of the input's (references kept); the others are free.
//
// The routine assumes a clamped vector. On a vector that is not clamped (unclamped or
// periodic) it still runs, clamping the ends of the output, so the result agrees with the
// input only where the input's first and last p spans do not reach.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/KnotRefine.h"
#include "geom/knot/NurbsPnt.h"

#include <type_traits>

template <class T, class P, class V, class Arr>
void DegreeElevateSeg(Arr& Qw, BKnot<T>& Uh, Arr const& Pw, BKnot<T> const& U, int phIn) {
    using Pnt = NurbsPnt<P>;
    int const p = U.m_p;
    int const ph = NormDegree(phIn);
    int const t = ph - p;
    int const m = U.m_length - 1;
    int const C = Pw.Length();
    if (t <= 0 || p < 0 || C < p + 1 || m != C + p) {
        // Nothing to raise (or no curve): the output is the input.
        Qw = Pw;
        Uh = U;
        return;
    }
    if (p == 0) {
        // A piecewise constant curve: every piece becomes ph + 1 equal points between knots of
        // multiplicity ph + 1.
        BKnot<T> H;
        H.m_p = static_cast<e_p>(ph);
        Qw.ReAlloc(0);
        for (int i = 0; i <= m; ++i)
            for (int c = 0; c <= ph; ++c) H.Add(U[i], (m + 1) * (ph + 1));
        for (int i = 0; i < C; ++i)
            for (int c = 0; c <= ph; ++c) {
                NurbsAddItem(Qw, C * (ph + 1));
                int const last = Qw.Length() - 1;
                if (i == 0 && c == 0)
                    Qw[last] = Pw[0];
                else if (i == C - 1 && c == ph)
                    Qw[last] = Pw[C - 1];
                else
                    Pnt::SetFree(Qw[last], Pnt::Get(Pw[i]));
            }
        Uh = H;
        return;
    }
    int const ph2 = ph / 2;
    T bezalfs[4][4] = {};
    bezalfs[0][0] = T(1);
    bezalfs[ph][p] = T(1);
    for (int i = 1; i <= ph2; ++i) {
        T const inv = T(1) / static_cast<T>(Bin[ph][i]);
        int const mpi = p < i ? p : i;
        for (int j = i - t > 0 ? i - t : 0; j <= mpi; ++j)
            bezalfs[i][j] = inv * static_cast<T>(Bin[p][j] * Bin[t][i - j]);
    }
    for (int i = ph2 + 1; i <= ph - 1; ++i) {
        int const mpi = p < i ? p : i;
        for (int j = i - t > 0 ? i - t : 0; j <= mpi; ++j) bezalfs[i][j] = bezalfs[ph - i][p - j];
    }

    // Room for the worst case: every knot a distinct break.
    DynamicArray<typename Pnt::V> Q(C + t * (m + 1) + 1);
    BKnot<T> H;
    H.ReAlloc((m + 1) * (t + 1) + ph + 2);
    H.m_p = static_cast<e_p>(ph);

    typename Pnt::V bpts[4];
    typename Pnt::V ebpts[4];
    typename Pnt::V Nextbpts[4];
    T alfs[4];
    int kind = ph + 1;
    int r = -1;
    int a = p;
    int b = p + 1;
    int cind = 1;
    T ua = U[0];
    Q[0] = Pnt::Get(Pw[0]);
    for (int i = 0; i <= ph; ++i) H[i] = ua;
    for (int i = 0; i <= p; ++i) bpts[i] = Pnt::Get(Pw[i]);
    while (b < m) {
        int const i0 = b;
        while (b < m && U[b] == U[b + 1]) ++b;
        int const mul = b - i0 + 1;
        T const ub = U[b];
        int const oldr = r;
        r = p - mul;
        // After a break of multiplicity p + 1 (oldr = -1 past the first piece) the pieces do
        // not share their end points, so the new piece keeps its first point.
        int const lbz = oldr > 0 ? (oldr + 2) / 2 : (oldr < 0 && a != p ? 0 : 1);
        int const rbz = r > 0 ? ph - (r + 1) / 2 : ph;
        if (r > 0) {
            T const numer = ub - ua;
            for (int k = p; k > mul; --k) alfs[k - mul - 1] = numer / (U[a + k] - ua);
            for (int j = 1; j <= r; ++j) {
                int const save = r - j;
                int const s = mul + j;
                for (int k = p; k >= s; --k)
                    bpts[k] = bpts[k] * alfs[k - s] + bpts[k - 1] * (T(1) - alfs[k - s]);
                Nextbpts[save] = bpts[p];
            }
        }
        for (int i = lbz; i <= ph; ++i) {
            ebpts[i] = PntZero<typename Pnt::V>();
            int const mpi = p < i ? p : i;
            for (int j = i - t > 0 ? i - t : 0; j <= mpi; ++j)
                ebpts[i] = ebpts[i] + bpts[j] * bezalfs[i][j];
        }
        if (oldr > 1) {
            int first = kind - 2;
            int last = kind;
            T const den = ub - ua;
            T const bet = (ub - H[kind - 1]) / den;
            for (int tr = 1; tr < oldr; ++tr) {
                int i = first;
                int j = last;
                int kj = j - kind + 1;
                while (j - i > tr) {
                    if (i < cind) {
                        T const alf = (ub - H[i]) / (ua - H[i]);
                        Q[i] = Q[i] * alf + Q[i - 1] * (T(1) - alf);
                    }
                    if (j >= lbz) {
                        if (j - tr <= kind - ph + oldr) {
                            T const gam = (ub - H[j - tr]) / den;
                            ebpts[kj] = ebpts[kj] * gam + ebpts[kj + 1] * (T(1) - gam);
                        } else {
                            ebpts[kj] = ebpts[kj] * bet + ebpts[kj + 1] * (T(1) - bet);
                        }
                    }
                    ++i;
                    --j;
                    --kj;
                }
                --first;
                ++last;
            }
        }
        if (a != p)
            for (int i = 0; i < ph - oldr; ++i) H[kind++] = ua;
        for (int j = lbz; j <= rbz; ++j) Q[cind++] = ebpts[j];
        if (b < m) {
            for (int j = 0; j < r; ++j) bpts[j] = Nextbpts[j];
            for (int j = r > 0 ? r : 0; j <= p; ++j) bpts[j] = Pnt::Get(Pw[b - p + j]);
            a = b;
            ++b;
            ua = ub;
        } else {
            for (int i = 0; i <= ph; ++i) H[kind + i] = ub;
        }
    }
    int const nq = cind;
    H.ReAlloc(nq + ph + 1);
    Uh = H;

    Qw.ReAlloc(0);
    Qw.ReAlloc(nq);
    Qw[0] = Pw[0];
    for (int i = 1; i < nq; ++i) Pnt::SetFree(Qw[i], Q[i]);
    if (U[0] == U[p] && nq > 1) Qw[nq - 1] = Pw[C - 1];
}

namespace degree_elevate_detail {

// The array type that holds one line of a grid: an object array for an object grid.
template <class G>
using LineArr = std::conditional_t<std::is_same_v<G, ObjectGrid<NurbsGridItem<G>>>,
                                   ObjectArray<NurbsGridItem<G>>, DynamicArray<NurbsGridItem<G>>>;

template <class T, class Dir, class Grid>
void DegreeElevateSurface(Grid& out, BKnot<T>& Uh, Grid const& in, BKnot<T> const& U, int ph) {
    using Item = NurbsGridItem<Grid>;
    constexpr bool alongU = std::is_same_v<Dir, GP>;
    int const lines = alongU ? in.m_count_v : in.m_count_u;
    int const n = alongU ? in.m_count_u : in.m_count_v;
    LineArr<Grid> line;
    LineArr<Grid> up;
    for (int l = 0; l < lines; ++l) {
        line.ReAlloc(n);
        for (int i = 0; i < n; ++i) line[i] = alongU ? in[i][l] : in[l][i];
        DegreeElevateSeg<T, Item, typename NurbsPnt<Item>::V>(up, Uh, line, U, ph);
        int const c = up.Length();
        if (l == 0) {
            if constexpr (alongU)
                knot_refine_detail::GridAlloc(out, c, lines);
            else
                knot_refine_detail::GridAlloc(out, lines, c);
        }
        for (int i = 0; i < c; ++i) {
            if constexpr (alongU)
                out[i][l] = up[i];
            else
                out[l][i] = up[i];
        }
    }
}

} // namespace degree_elevate_detail

// Every column (the entries of all U rows at one V index) raised to degree ph along U; the
// output grid is sized at the first column. Uh is the raised U knot vector.
template <class T, class V, class P, class Grid>
void DegreeElevateSurfaceU(Grid& out, BKnot<T>& Uh, Grid const& in, BKnot<T> const& U, int ph) {
    degree_elevate_detail::DegreeElevateSurface<T, GP>(out, Uh, in, U, ph);
}

// Every row raised to degree ph along V.
template <class T, class V, class P, class Grid>
void DegreeElevateSurfaceV(Grid& out, BKnot<T>& Vh, Grid const& in, BKnot<T> const& Vk, int ph) {
    degree_elevate_detail::DegreeElevateSurface<T, GPR>(out, Vh, in, Vk, ph);
}

// ---- Compiled once in DegreeElevate.cpp for double and float
// ---------------------------------------

// X is `extern` here and empty in DegreeElevate.cpp.
#define VEMRO_DEGREE_ELEVATE_INSTANCES(X, T)                                                       \
    X template void DegreeElevateSeg<T, PntPos<T>, Vec3<T>, ObjectArray<PntPos<T>>>(               \
        ObjectArray<PntPos<T>>&, BKnot<T>&, ObjectArray<PntPos<T>> const&, BKnot<T> const&, int);  \
    X template void DegreeElevateSeg<T, PntPw<T>, Vec4<T>, ObjectArray<PntPw<T>>>(                 \
        ObjectArray<PntPw<T>>&, BKnot<T>&, ObjectArray<PntPw<T>> const&, BKnot<T> const&, int);    \
    X template void DegreeElevateSeg<T, Vec3<T>, Vec3<T>, DynamicArray<Vec3<T>>>(                  \
        DynamicArray<Vec3<T>>&, BKnot<T>&, DynamicArray<Vec3<T>> const&, BKnot<T> const&, int);    \
    X template void DegreeElevateSeg<T, Vec4<T>, Vec4<T>, DynamicArray<Vec4<T>>>(                  \
        DynamicArray<Vec4<T>>&, BKnot<T>&, DynamicArray<Vec4<T>> const&, BKnot<T> const&, int);    \
    X template void DegreeElevateSurfaceU<T, Vec3<T>, PntPos<T>, ObjectGrid<PntPos<T>>>(           \
        ObjectGrid<PntPos<T>>&, BKnot<T>&, ObjectGrid<PntPos<T>> const&, BKnot<T> const&, int);    \
    X template void DegreeElevateSurfaceV<T, Vec3<T>, PntPos<T>, ObjectGrid<PntPos<T>>>(           \
        ObjectGrid<PntPos<T>>&, BKnot<T>&, ObjectGrid<PntPos<T>> const&, BKnot<T> const&, int);    \
    X template void DegreeElevateSurfaceU<T, Vec4<T>, PntPw<T>, ObjectGrid<PntPw<T>>>(             \
        ObjectGrid<PntPw<T>>&, BKnot<T>&, ObjectGrid<PntPw<T>> const&, BKnot<T> const&, int);      \
    X template void DegreeElevateSurfaceV<T, Vec4<T>, PntPw<T>, ObjectGrid<PntPw<T>>>(             \
        ObjectGrid<PntPw<T>>&, BKnot<T>&, ObjectGrid<PntPw<T>> const&, BKnot<T> const&, int);      \
    X template void DegreeElevateSurfaceU<T, Vec3<T>, Vec3<T>, DynamicGrid<Vec3<T>>>(              \
        DynamicGrid<Vec3<T>>&, BKnot<T>&, DynamicGrid<Vec3<T>> const&, BKnot<T> const&, int);      \
    X template void DegreeElevateSurfaceV<T, Vec3<T>, Vec3<T>, DynamicGrid<Vec3<T>>>(              \
        DynamicGrid<Vec3<T>>&, BKnot<T>&, DynamicGrid<Vec3<T>> const&, BKnot<T> const&, int);      \
    X template void DegreeElevateSurfaceU<T, Vec4<T>, Vec4<T>, DynamicGrid<Vec4<T>>>(              \
        DynamicGrid<Vec4<T>>&, BKnot<T>&, DynamicGrid<Vec4<T>> const&, BKnot<T> const&, int);      \
    X template void DegreeElevateSurfaceV<T, Vec4<T>, Vec4<T>, DynamicGrid<Vec4<T>>>(              \
        DynamicGrid<Vec4<T>>&, BKnot<T>&, DynamicGrid<Vec4<T>> const&, BKnot<T> const&, int);

VEMRO_DEGREE_ELEVATE_INSTANCES(extern, double)
VEMRO_DEGREE_ELEVATE_INSTANCES(extern, float)

#pragma once

// The definitions of IterPnt<T>'s searches for the surface, rounding and smart-mesh kernels,
// which instance them on functor classes of their own (declared in IterPnt.h):
//
// - IterateGrid25PntMin: the two-dimensional minimiser that finds the foot of a point or a ray
//   on a surface over a rectangle of surface parameters (u, v), by sampling a 5 by 5 grid and
//   zooming in on the best sample. It drives functors derived from IterPosDistFunctor2<T>.
// - IterateValidBounday: a bisection for the boundary between the parameters where a functor's
//   value is valid and those where it is not.
// - Iterate3Value: a bisection for the parameter where a functor's value reaches a target,
//   after trimming the interval to its valid part.
//
// The value searches drive IterVal<T> functors through Refresh and Copy only, and read t, valid
// and value. Like the one-dimensional minimiser, every search holds no data, allocates nothing
// and leaves its answer in the functors it was given; each is capped at s_maxSteps steps.

#include "base/Container.h"
#include "base/Vec2.h"
#include "geom/segment/IterPnt.h"
#include "geom/surface/IterPosDistFunctor2.h"

#include <cmath>
#include <limits>
#include <type_traits>

template <class T>
template <class F>
bool IterPnt<T>::IterateGrid25PntMin(F* f, Vec2<T> const& lo, Vec2<T> const& hi) {
    static_assert(std::is_base_of_v<IterPosDistFunctor2<T>, F>,
                  "the grid functors derive from IterPosDistFunctor2<T>");
    T U[5];
    T V[5];
    QuarterPoints(U, lo.x, hi.x);
    QuarterPoints(V, lo.y, hi.y);
    for (int k = 0; k < 25; ++k) f[k].Calculate(U[k % 5], V[k / 5]);
    for (int c = 0;;) {
        // The edge of the grid nearest to the target. Strict comparisons: of equal distances
        // the edge met first wins, and edges along u come before edges along v. A distance
        // that is not a number never wins.
        T best = std::numeric_limits<T>::max();
        int bi = -1;
        int bj = -1;
        bool alongU = true;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 5; ++j) {
                T const e = f[5 * j + i].CalculateEdgDist(f[5 * j + i + 1]);
                if (e < best) {
                    best = e;
                    bi = i;
                    bj = j;
                    alongU = true;
                }
            }
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i) {
                T const e = f[5 * j + i].CalculateEdgDist(f[5 * j + i + 5]);
                if (e < best) {
                    best = e;
                    bi = i;
                    bj = j;
                    alongU = false;
                }
            }
        if (bi < 0) return false;
        // The nearer end of that edge; ties and distances that are not numbers go to the
        // second end.
        int const k = 5 * bj + bi;
        if (alongU) {
            if (!(f[k + 1].dist > f[k].dist)) ++bi;
        } else {
            if (!(f[k + 5].dist > f[k].dist)) ++bj;
        }
        Zoom(U, bi);
        Zoom(V, bj);
        // Every sample afresh: the new grid shares no parameters with the old one in general.
        for (int n = 0; n < 25; ++n) f[n].Calculate(U[n % 5], V[n / 5]);
        if (!f[0].IsInRange(f[0], f[4], f[20], f[24])) return false;
        ++c;
        if (c >= s_maxSteps) return true;
        if (!(U[3] - U[1] > T(0)) && !(V[3] - V[1] > T(0))) return true;
    }
}

template <class T>
template <class F>
bool IterPnt<T>::IterateValidBounday(F& a, F& b, Container<F>& w, T tol) {
    static_assert(std::is_base_of_v<IterVal<T>, F>, "the functors derive from IterVal<T>");
    if (a.valid == b.valid) return a.valid;
    if (w.Length() < 3 || !w[0] || !w[1] || !w[2]) return false;
    // a and b may be w[0] and w[2] themselves, so which end was valid is read before they move.
    bool const aValid = a.valid;
    F& w0 = *w[0];
    F& w1 = *w[1];
    F& w2 = *w[2];
    w0.Copy(a);
    w2.Copy(b);
    // A signed difference: a bracket with a above b is never bisected. w0 keeps a's validity,
    // w2 b's.
    for (int k = 0; w2.t - w0.t > tol; ++k) {
        w1.Refresh((w0.t + w2.t) * T(0.5));
        if (w1.valid == w0.valid)
            w0.Copy(w1);
        else
            w2.Copy(w1);
        if (k >= s_maxSteps - 1) break;
    }
    if (aValid)
        b.Copy(w0);
    else
        a.Copy(w2);
    return true;
}

template <class T>
template <class F>
F const& IterPnt<T>::Iterate3Value(Container<F>& w, T t0, T t1, T target, T tolValue, T tolParam) {
    static_assert(std::is_base_of_v<IterVal<T>, F>, "the functors derive from IterVal<T>");
    F& lo = *w[0];
    F& m = *w[1];
    F& hi = *w[2];
    T const c = target;
    auto const reached = [&](F const& s) { return s.valid && tolValue > std::abs(s.value - c); };
    lo.Refresh(t0);
    hi.Refresh(t1);
    // Trims the bracket to its valid part. With exactly one valid end both ends come back as
    // the valid sample next to the boundary, and the search below ends with it at once.
    IterateValidBounday(lo, hi, w, tolParam);
    if (reached(lo)) return lo;
    if (reached(hi)) return hi;
    m.Refresh((lo.t + hi.t) * T(0.5));
    for (int k = 0;; ++k) {
        if (reached(m)) return m;
        if (tolParam > std::abs(m.t - lo.t)) return m;
        if (k >= s_maxSteps) return m;
        if (tolParam > std::abs(m.t - hi.t)) return m;
        if (!lo.valid) {
            if (!m.valid || !hi.valid) return m;
            lo.Copy(m);
        } else if (!m.valid) {
            return m;
        } else if (!hi.valid) {
            hi.Copy(m);
        } else {
            // All three valid: keep the half in which the value crosses the target, rising or
            // falling. "Above" is c > value; a value that is not a number is never below c.
            bool const aLo = c > lo.value;
            bool const aM = c > m.value;
            bool const aHi = c > hi.value;
            if (aLo == aM && aM == aHi) return aLo ? hi : lo; // the target lies beyond all three
            if (aLo != aM && aM != aHi) return m;             // crossings on both sides of m
            if (aLo == aM)
                lo.Copy(m);
            else
                hi.Copy(m);
        }
        m.Refresh((lo.t + hi.t) * T(0.5));
    }
}

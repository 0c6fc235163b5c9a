#pragma once

// IterPnt<T>: the one-dimensional five-sample minimiser that every parameter search of the
// curve kernel runs on its distance functors (nearest point to a point, ray or plane, tangent
// points, perpendicular feet, feet on surface iso-curves). It holds no data; it drives functors
// derived from IterVal<T> and leaves its answer in them.
//
// A bracket is sampled at its ends and three quarter points; each shrink step keeps the quarter
// (best sample at an end) or half (best sample inside) of the bracket around the best sample,
// moving the samples it keeps and evaluating only the new quarter points. After every step the
// first sample is asked, with IsInRange, whether the bracket can still hold a better answer.
//
// The many-bracket form (compiled once for double and float in IterPnt.cpp) searches several
// candidate brackets at once whose functors share a distance bound, dropping candidates as the
// bound excludes them.

#include "base/DynamicArray.h"
#include "geom/segment/IterVal.h"

#include <cmath>

#include <type_traits>

template <class T>
class Container;
template <class T>
struct Vec2;

template <class T>
class IterPnt {
public:
    // The most shrink steps of the one-bracket form and sweeps of the many-bracket form.
    static constexpr int s_maxSteps = 64;

    // One bracket: f points to five functors of one type, prepared by the caller (problem fields
    // set). Searches [a, b] (a above b is sampled the same way, downwards). True: the bracket
    // collapsed or the step limit was reached; f[0], f[2], f[4] hold the start, middle and end
    // samples of the final bracket and f[2] is the answer. False: IsInRange rejected the bracket
    // and the samples are no answer.
    template <class F>
    static bool Iterate5PntMin(F* f, T a, T b);

    // Many brackets: cands holds n candidates of five functors each (one dynamic type per
    // candidate); candidate k brackets [ts[k], ts[k + 1]]. tol is the value tolerance of the early
    // stop of a lone candidate. True: exactly one candidate remains, and its functor 2 holds the
    // answer. False: none remains. Dropped candidates are destroyed; the others are reordered.
    // A candidate that does not hold exactly five functors, or has no bracket in ts, is dropped
    // without evaluation.
    static bool Iterate5PntMin(Container<Container<IterPos<T>>>& cands, DynamicArray<T> const& ts,
                               T tol);

    // The body of the many-bracket form over candidates held in any store, so that a search
    // with one functor type can keep its candidates in one reused array instead of allocating
    // them. The store gives Length(), WellFormed(k), At(k, i) (functor i of candidate k, an
    // IterPos<T>), DeleteFast(k) (the last candidate takes slot k) and DeleteLast(), with the
    // meaning of the Container form; ts and tol as there.
    template <class Cands>
    static bool Iterate5PntMinOf(Cands& cands, DynamicArray<T> const& ts, T tol);

    // The grid and value searches of the surface, rounding and smart-mesh kernels; member
    // templates on their functor types, defined in IterPntExt.h.
    //
    // f points to 25 functors of one type, prepared by the caller (problem fields set); sample
    // k = 5j + i holds column i (u) and row j (v). Searches [lo.x, hi.x] x [lo.y, hi.y]. True:
    // the rectangle collapsed or the step limit was reached, the functors hold the final
    // samples and f[12] is the answer. False: no edge of the grid gave a usable distance, or
    // IsInRange rejected the rectangle after a zoom step; the functors hold the last samples.
    template <class F>
    static bool IterateGrid25PntMin(F* f, Vec2<T> const& lo, Vec2<T> const& hi);

    // a and b are two evaluated samples; w a workspace of three functors. Both valid or both
    // invalid: nothing changes and the result is a.valid. Otherwise the bracket [a.t, b.t] is
    // bisected (while b.t - a.t > tol, at most 64 steps) and the invalid end is replaced by the
    // last valid sample found next to the validity boundary; true. a and b may be w[0] and w[2].
    // A workspace without three functors gives false and changes nothing.
    template <class F>
    static bool IterateValidBounday(F& a, F& b, Container<F>& w, T tol);

    // Searches [t0, t1] for a parameter whose value lies within tolValue of target, in the
    // workspace w of exactly three functors (w[0] low end, w[1] midpoint, w[2] high end),
    // created by the caller with their problem fields set. Returns one of them; the search never
    // fails outright, so the caller tests the result's valid and how near its value is to the
    // target. When only one end of [t0, t1] is valid, the result is the valid sample next to
    // the validity boundary, not a crossing of the target.
    template <class F>
    static F const& Iterate3Value(Container<F>& w, T t0, T t1, T target, T tolValue, T tolParam);

private:
    // The five parameters a, a + q, a + 2q, a + 3q, b with q = (b - a) / 4, each formed from
    // the one before, the last being the bracket's end itself.
    static void QuarterPoints(T* s, T a, T b) {
        T const q = (b - a) * T(0.25);
        s[0] = a;
        s[1] = s[0] + q;
        s[2] = s[1] + q;
        s[3] = s[2] + q;
        s[4] = b;
    }
    // The new bracket around sample k of the quarter points s: the border quarter for a
    // border sample, the two quarters around an inner one.
    static void Zoom(T* s, int k) {
        T const a = k == 0 ? s[0] : s[k == 4 ? 3 : k - 1];
        T const b = k == 4 ? s[4] : s[k == 0 ? 1 : k + 1];
        QuarterPoints(s, a, b);
    }
};

template <class T>
template <class F>
bool IterPnt<T>::Iterate5PntMin(F* f, T a, T b) {
    static_assert(std::is_base_of_v<IterVal<T>, F>, "the functors derive from IterVal<T>");
    T q = (b - a) * T(0.25);
    T t1 = a + q;
    T t2 = t1 + q;
    T t3 = t2 + q;
    f[0].Refresh(a);
    f[1].Refresh(t1);
    f[2].Refresh(t2);
    f[3].Refresh(t3);
    f[4].Refresh(b);
    if (!f[0].IsInRange(f[4])) return false;
    for (int j = 0;; ++j) {
        // The best sample; ties keep the lower index, and a NaN value never wins a comparison.
        int r = 0;
        for (int k = 1; k < 5; ++k)
            if (f[r].value > f[k].value) r = k;
        T na;
        T nb;
        switch (r) {
        case 0:
            na = a;
            nb = t1;
            f[4].Copy(f[1]);
            break;
        case 1:
            na = a;
            nb = t2;
            f[4].Copy(f[2]);
            f[2].Copy(f[1]);
            break;
        case 2:
            na = t1;
            nb = t3;
            f[0].Copy(f[1]);
            f[4].Copy(f[3]);
            break;
        case 3:
            na = t2;
            nb = b;
            f[0].Copy(f[2]);
            f[2].Copy(f[3]);
            break;
        default:
            na = t3;
            nb = b;
            f[0].Copy(f[3]);
            break;
        }
        a = na;
        b = nb;
        q = (b - a) * T(0.25);
        t1 = a + q;
        t2 = t1 + q;
        t3 = t2 + q;
        f[1].Refresh(t1);
        if (r == 0 || r == 4) f[2].Refresh(t2);
        f[3].Refresh(t3);
        if (!f[0].IsInRange(f[4])) return false;
        if (j >= s_maxSteps - 1) return true;
        if (!(t3 - t1 > T(0))) return true;
    }
}

// A candidate's moved sample: its result and, always, its point.
template <class T, class F>
void IterPntTakeSample(F& dst, F const& src) {
    dst.Copy(src);
    dst.pos = src.pos;
}

template <class T>
template <class Cands>
bool IterPnt<T>::Iterate5PntMinOf(Cands& cands, DynamicArray<T> const& ts, T tol) {
    // Initial sampling, from the last candidate down, so that a candidate moved into a freed
    // slot has already been sampled. The inner samples of a bracket are evaluated only when its
    // ends leave it in range: an excluded bracket costs two evaluations.
    for (int k = cands.Length() - 1; k >= 0; --k) {
        if (!cands.WellFormed(k) || k + 1 >= ts.Length()) {
            cands.DeleteFast(k);
            continue;
        }
        T const a = ts[k];
        T const b = ts[k + 1];
        T const q = (b - a) * T(0.25);
        cands.At(k, 0).Refresh(a);
        cands.At(k, 4).Refresh(b);
        if (!cands.At(k, 0).IsInRange(cands.At(k, 4))) {
            cands.DeleteFast(k);
            continue;
        }
        T const t1 = a + q;
        T const t2 = t1 + q;
        T const t3 = t2 + q;
        cands.At(k, 1).Refresh(t1);
        cands.At(k, 2).Refresh(t2);
        cands.At(k, 3).Refresh(t3);
    }
    if (cands.Length() == 0) return false;

    for (int sweep = 0; sweep < s_maxSteps; ++sweep) {
        for (int k = cands.Length() - 1; k >= 0; --k) {
            auto& f0 = cands.At(k, 0);
            auto& f1 = cands.At(k, 1);
            auto& f2 = cands.At(k, 2);
            auto& f3 = cands.At(k, 3);
            auto& f4 = cands.At(k, 4);
            int r = 0;
            for (int i = 1; i < 5; ++i)
                if (cands.At(k, r).value > cands.At(k, i).value) r = i;
            // The new bracket is read from the samples' own parameters before any is moved.
            T a;
            T b;
            switch (r) {
            case 0:
                a = f0.t;
                b = f1.t;
                IterPntTakeSample<T>(f4, f1);
                break;
            case 1:
                a = f0.t;
                b = f2.t;
                IterPntTakeSample<T>(f4, f2);
                IterPntTakeSample<T>(f2, f1);
                break;
            case 2:
                a = f1.t;
                b = f3.t;
                IterPntTakeSample<T>(f0, f1);
                IterPntTakeSample<T>(f4, f3);
                break;
            case 3:
                a = f2.t;
                b = f4.t;
                IterPntTakeSample<T>(f0, f2);
                IterPntTakeSample<T>(f2, f3);
                break;
            default:
                a = f3.t;
                b = f4.t;
                IterPntTakeSample<T>(f0, f3);
                break;
            }
            T const q = (b - a) * T(0.25);
            T const t1 = a + q;
            T const t2 = t1 + q;
            T const t3 = t2 + q;
            f1.Refresh(t1);
            if (r == 0 || r == 4) f2.Refresh(t2);
            f3.Refresh(t3);
            // A collapsed bracket ends the pass: it cannot shrink further, and it is not
            // tested again.
            if (t1 == t3) break;
            if (!f0.IsInRange(f4)) {
                cands.DeleteFast(k);
                if (cands.Length() == 0) return false;
            }
        }
        if (cands.Length() == 1) {
            if (std::abs(cands.At(0, 3).value - cands.At(0, 1).value) <= tol) return true;
        }
    }

    // Out of sweeps with several survivors: keep the better middle sample, first against last.
    while (cands.Length() > 1) {
        if (cands.At(0, 2).IsThisBetter(cands.At(cands.Length() - 1, 2)))
            cands.DeleteLast();
        else
            cands.DeleteFast(0);
    }
    return cands.Length() == 1;
}

extern template class IterPnt<double>;
extern template class IterPnt<float>;

#pragma once

// Knot reduction that works where it removes: a run of single knot removals from the last
// interior knot down to the first, each kept or taken back by the deviation it makes, in time
// linear in the knots. The control points and the knots are held in gap buffers whose gap
// follows the removal point down the vector: a removal rewrites at most p points beside the
// gap and widens it, taking a removal back narrows it again, so no point behind the working
// place is moved more than once over the whole run. Copying the control array for every knot
// tried (and shifting its tail for every knot removed) made the same run quadratic.
//
// The removal is The NURBS Book's A5.8 for one knot removed once, as RemoveCurvKnotFnc does it
// (same blends, same refusals, same results). A removal changes the curve only within p + 1
// knots of it; on a periodic vector (U[0] != U[p]) that neighbourhood wraps round the seam, and
// the removal also rewrites the p outer knots at each end and the p repeated points, all of
// which the gap buffers reach without moving the gap.
//
// Item is a control point kind of NurbsPnt.h: the references PntPos<T> / PntPw<T> (points
// that are not rewritten keep their references, rewritten ones become free points) or the
// plain Vec3<T> / Vec4<T>.

#include <algorithm>
#include <type_traits>
#include <vector>

#include "base/ObjectArray.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/KnotRemove.h"
#include "geom/knot/NurbsPnt.h"

namespace knot_reduce_detail {

// A sequence with a gap: the items [0, m_at) and [m_at + m_gap, size) in order. Moving the
// gap costs one copy per item it passes.
template <class X>
class GapBuffer {
public:
    void Assign(X const* items, int n) {
        m_buf.assign(items, items + n);
        m_at = n;
        m_gap = 0;
    }
    int Length() const { return static_cast<int>(m_buf.size()) - m_gap; }
    X const& operator[](int i) const { return m_buf[i < m_at ? i : i + m_gap]; }
    X& operator[](int i) { return m_buf[i < m_at ? i : i + m_gap]; }
    void Erase(int i) {
        MoveGap(i + 1);
        --m_at;
        ++m_gap;
    }
    // Puts x back at i, where the last Erase took an item.
    void Restore(int i, X const& x) {
        MoveGap(i);
        m_buf[m_at] = x;
        ++m_at;
        --m_gap;
    }

private:
    void MoveGap(int at) {
        while (m_at > at) {
            --m_at;
            m_buf[m_at + m_gap] = m_buf[m_at];
        }
        while (m_at < at) {
            m_buf[m_at] = m_buf[m_at + m_gap];
            ++m_at;
        }
    }

    std::vector<X> m_buf;
    int m_at = 0;
    int m_gap = 0;
};

// The knots of a gap buffer as the basis routines read a vector.
template <class T>
struct GapKnots {
    GapBuffer<T> const& m_k;
    int m_p;
    T operator[](int i) const { return m_k[i]; }
};

} // namespace knot_reduce_detail

template <class T, class Item>
class KnotReducer {
    using Pt = NurbsPnt<Item>;
    using V = typename Pt::V;

public:
    // The segment of n control points cp and K knots of degree p. divide: homogeneous points
    // are evaluated as rational ones (false for a polynomial curve carried in Vec4 points).
    KnotReducer(Item const* cp, int n, T const* knots, int K, int p, bool divide = true)
        : m_p(p), m_divide(divide), m_closed(p >= 0 && K > p && knots[0] != knots[p]) {
        m_cp.Assign(cp, n);
        m_k.Assign(knots, K);
    }

    int KnotCount() const { return m_k.Length(); }
    int CpCount() const { return m_cp.Length(); }
    T Knot(int i) const { return m_k[i]; }
    Item const& Cp(int i) const { return m_cp[i]; }

    // Removes knot r once, as RemoveCurvKnotFnc(cp, U, r, 1, 1, f_RemKnotAll) does; false,
    // with nothing changed, where that routine refuses.
    bool Remove(int r) {
        int const p = m_p;
        int const K = m_k.Length();
        int const C = K - p - 1;
        if (p < 0 || p > 3 || r < p + 1 || r > K - p - 2 || m_cp.Length() != C) return false;
        // A periodic vector's last p points repeat its first p: points are read modulo the
        // distinct count.
        int const v = m_closed ? C - p : C;
        if (v < 1 || (m_closed && C - 1 - p < 1)) return false;
        T const u = m_k[r];
        int const first = r - p;
        int const last = r - 1;
        V temp[6];
        knot_remove_detail::WalkRemoval<T, V>(
            temp, m_k, [this, v](int i) { return Pt::Get(m_cp[i % v]); }, u, p, first, last, 0);
        m_fout = (2 * r - 1 - p) / 2;
        m_lo = std::min(first, m_fout);
        m_hi = std::max(last, m_fout);
        for (int k = m_lo; k <= m_hi; ++k) m_saved[k - m_lo] = m_cp[k];
        m_savedKnot = u;
        m_r = r;
        knot_remove_detail::WriteRemoval<Pt>(m_cp, temp, first, last, 0);
        m_cp.Erase(m_fout);
        m_k.Erase(r);
        m_endKnots = 0;
        m_repeats = 0;
        if (m_closed) ClosePeriodic(r);
        return true;
    }

    // Takes the last Remove back.
    void Undo() {
        // The seam's rewrites first: they name places after the removal.
        for (int k = m_repeats - 1; k >= 0; --k) m_cp[m_repeatAt[k]] = m_repeatWas[k];
        for (int k = m_endKnots - 1; k >= 0; --k) m_k[m_endKnotAt[k]] = m_endKnotWas[k];
        m_k.Restore(m_r, m_savedKnot);
        m_cp.Restore(m_fout, m_saved[m_fout - m_lo]);
        for (int k = m_lo; k <= m_hi; ++k) m_cp[k] = m_saved[k - m_lo];
    }

    // The point of the reduced curve at u (clamped into the valid range as FindSpan does).
    Vec3<T> CalcPnt(T u) const {
        int const span = FindKnotSpan(m_k, m_p, m_k.Length(), u);
        knot_reduce_detail::GapKnots<T> const U{m_k, m_p};
        int const base = span - m_p;
        auto const s = SpanPnt(span, u, U, [&](int j) { return Pt::Get(m_cp[base + j]); });
        if constexpr (std::is_same_v<V, Vec4<T>>) {
            if (m_divide) return Vec3<T>(s.x / s.w, s.y / s.w, s.z / s.w);
            return Vec3<T>(s.x, s.y, s.z);
        } else {
            return s;
        }
    }

    // The deviation from seg (a segment with the unreduced knots k, closed when it closes on
    // itself) after the removal of its knot i, read as CalcRemoveKnotDev reads it: at the knot
    // values i - 1, i and i + 1 and at 17 parameters over every span of seg within p + 1 knots
    // of the removal on the reduced vector.
    template <class Seg>
    T Deviation(Seg const& seg, BKnot<T> const& k, bool closed, int i) const {
        T err = T(0);
        int const L = k.Count();
        int const p = m_p;
        if (seg.Count() <= 2 || p < 0 || L <= 0) return err;
        auto take = [&](T u) {
            Vec3<T> a;
            seg.CalcPnt(a, u);
            T const d = (a - CalcPnt(u)).Length();
            // A NaN deviation must not pass for a small one.
            if (!(d <= err)) err = d;
        };
        int const S = L - 2 * p - 1;
        if (closed && S <= 0) return err;
        for (int q = i - 1; q <= i + 1; ++q)
            take(k[closed ? p + (((q - p) % S) + S) % S : std::clamp(q, 0, L - 1)]);
        int const oL = m_k.Length();
        if (L < 2 * p + 2 || oL < 2) return err;
        T const lo = k[p];
        T const hi = k[L - p - 1];
        T const a = m_k[std::clamp(i - p - 1, 0, oL - 1)];
        T const b = m_k[std::clamp(i + p + 1, 0, oL - 1)];
        // Every span of seg that meets [a, b] within the valid range, read at 17 parameters.
        auto spans = [&](T a0, T b0) {
            constexpr int c_per_span = 16;
            // The first span that ends at or after a0.
            int s =
                static_cast<int>(std::lower_bound(&k[0] + p + 1, &k[0] + L - p - 1, a0) - &k[0]) -
                1;
            for (; s < L - p - 1 && !(k[s] > b0); ++s) {
                T const u0 = k[s];
                T const u1 = k[s + 1];
                if (!(u1 > u0) || u1 < a0) continue;
                for (int j = 0; j <= c_per_span; ++j) take(u0 + (u1 - u0) * T(j) / T(c_per_span));
            }
        };
        spans(std::max(lo, a), std::min(hi, b));
        if (!closed) return err;
        // A periodic neighbourhood that leaves the valid range comes back in at its other end
        // (the removal there rewrites the outer knots and the repeated points).
        T const period = hi - lo;
        if (a < lo) spans(std::max(lo, a + period), hi);
        if (b > hi) spans(lo, std::min(hi, b - period));
        return err;
    }

    // The reduced control points and knots into a segment's arrays.
    void Export(ObjectArray<Item>& cp, BKnot<T>& k) const {
        cp.ReAlloc(m_cp.Length());
        for (int i = 0; i < m_cp.Length(); ++i) cp[i] = m_cp[i];
        k.ReAlloc(m_k.Length());
        for (int i = 0; i < m_k.Length(); ++i) k[i] = m_k[i];
    }

private:
    // After removal r on a periodic vector: the outer knots follow the spacing of the
    // interior ones at the other end, and the rewritten points their repeats, as
    // RemoveCurvKnotFnc keeps them; every overwritten value is kept for Undo.
    void ClosePeriodic(int r) {
        int const p = m_p;
        if (p <= 0) return;
        int const mm = m_k.Length() - 1;
        auto setKnot = [&](int at, T x) {
            m_endKnotAt[m_endKnots] = at;
            m_endKnotWas[m_endKnots++] = m_k[at];
            m_k[at] = x;
        };
        for (int q = 0; q < p; ++q) {
            setKnot(mm - p + 1 + q, m_k[mm - p + q] + (m_k[p + 1 + q] - m_k[p + q]));
            setKnot(p - 1 - q, m_k[p - q] - (m_k[mm - p - q] - m_k[mm - p - q - 1]));
        }
        int const S = m_cp.Length() - p;
        auto setCp = [&](int at, int from) {
            m_repeatAt[m_repeats] = at;
            m_repeatWas[m_repeats++] = m_cp[at];
            m_cp[at] = m_cp[from];
        };
        for (int e = r - p; e <= r - 2; ++e) {
            if (e < p) setCp(e + S, e);
            if (e >= S) setCp(e % S, e);
        }
    }

    knot_reduce_detail::GapBuffer<Item> m_cp;
    knot_reduce_detail::GapBuffer<T> m_k;
    int m_p;
    bool m_divide;
    bool m_closed;
    // What the last Remove changed: knot r, the point taken at m_fout and the points
    // m_lo .. m_hi as they were.
    int m_r = -1;
    int m_fout = -1;
    int m_lo = 0;
    int m_hi = -1;
    T m_savedKnot = T(0);
    Item m_saved[5];
    // What the last Remove rewrote at the seam of a periodic vector, in order.
    int m_endKnots = 0;
    int m_endKnotAt[6] = {};
    T m_endKnotWas[6] = {};
    int m_repeats = 0;
    int m_repeatAt[4] = {};
    Item m_repeatWas[4];
};

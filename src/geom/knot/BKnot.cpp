/*
 * Builds, rescales, reverses, compares and stores B-spline knot vectors, and derives parameter
 * lists from them. Nearly every index is counted from the degree p, so the builders fix m_p first
 * and size the array from it; StartT and EndT then read U[p] and U[K - p - 1] without a check. For
 * iso lists, a peak finder (Iter5IsoT or IterNewtonIsoT) is handed to CalcIsoList, which
 * subdivides between peaks and folds the results through CalcValidT. KnotIso keeps such a
 * five-point list and can snap it onto the knots.
 */
#include "geom/knot/BKnot.h"

#include "base/Range.h"
#include "geom/knot/BasisFuns.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- Assignment and stored form ---------------------------------------------------------------

template <class T>
BKnot<T>& BKnot<T>::operator=(DynamicArray<T> const& src) {
    if (&src == this) return *this;
    DynamicArray<T>::operator=(src);
    // The parameter type is the base array, so the degree has to be recovered at run time. A
    // source that is a plain array carries none, and this line then leaves m_p alone.
    if (auto const* k = dynamic_cast<BKnot const*>(&src)) m_p = k->m_p;
    return *this;
}

template <class T>
bool BKnot<T>::Import(MemBlockR& reader, double /*version*/) {
    int stored = 0;
    if (!reader.ReadNext(stored)) return false;
    e_p const old = m_p; // the array's import empties through Reset, which sets degree 0
    bool const ok = ArrayImport(*this, this->m_buffer, reader);
    // Put back before the result is tested, so that a failed array read also leaves the caller's
    // degree in place.
    m_p = old;
    if (!ok) return false;
    e_p const p = NormDegree(stored);
    // A damaged record could otherwise hand the span search a vector too short for its degree,
    // or one that does not ascend (or holds a value that is no number), on which the span
    // search and knot insertion index outside the control points.
    bool ascends = true;
    for (int i = 0; i < this->m_length && ascends; ++i)
        ascends = std::isfinite((*this)[i]) && (i == 0 || (*this)[i - 1] <= (*this)[i]);
    // 2p + 2 values are what one span needs: degree 3 takes at least 8, for which SpanCount gives
    // 8 - 6 - 1 = 1. An empty vector passes and still takes the stored degree.
    if (!ascends || (this->m_length > 0 && this->m_length < 2 * p + 2)) {
        // The qualified call bypasses this class's own Reset, which would set the degree to 0; the
        // values go but m_p stays as it was.
        DynamicArray<T>::Reset();
        return false;
    }
    m_p = p;
    return true;
}

template <class T>
bool BKnot<T>::Export(MemBlockW& writer) const {
    int const p = m_p;
    if (!writer.WriteNextRaw(&p, sizeof(p))) return false;
    return ArrayExport(*this, writer);
}

// ---- Builders ---------------------------------------------------------------------------------

template <class T>
e_p BKnot<T>::AllocEmpty(e_p p, bool closed, int n) {
    if (n < 0) n = 0;
    int q = p;
    // The degree is lowered, never the point count. Closed with n = 5 and p = 3: 3 >= 3, so q = 6
    // % 4 = 2 and 5 + 2 + 1 = 8 values. Open with n = 3 and p = 3: q = 6 % 4 = 2 and 6 values.
    if (closed) {
        // Below three points the modulo rule would give a degree above the point count and a
        // negative span count.
        if (q >= n - 2) q = n >= 3 ? (n + 1) % 4 : 0;
    } else {
        if (q >= n) q = n >= 1 ? (n + 3) % 4 : 0;
    }
    // Catches a requested degree of -1 (e_pNone), which passes both tests above when there are
    // enough points.
    if (q < 0) q = 0;
    m_p = static_cast<e_p>(q);
    this->ReAlloc(n + q + 1);
    return m_p;
}

// Writes whole-number knots first and lets ScaleParamRange map them onto [0, 1]. Open, n = 5, p =
// 3: K = 9 and the knots 0 0 0 0 1 2 2 2 2 become 0 0 0 0 0.5 1 1 1 1. Closed, n = 6, p = 3: -3 ..
// 6 with valid range 0 .. 3, so the spacing becomes 1/3. The degree used is the one AllocEmpty
// returns, which may be lower than p0.
template <class T>
void BKnot<T>::AllocDefKnot(e_p p0, bool closed, int n) {
    int const p = AllocEmpty(p0, closed, n);
    int const K = this->m_length;
    T* U = this->m_buffer;
    if (closed) {
        for (int j = 0; j < K; ++j) U[j] = static_cast<T>(j - p);
    } else {
        for (int j = 0; j < p; ++j) U[j] = T(0);
        for (int j = 0; j <= K - 2 * p - 2; ++j) U[p + j] = static_cast<T>(j);
        T const last = static_cast<T>(K - 2 * p - 1);
        for (int j = K - p - 1; j < K; ++j) U[j] = last;
    }
    ScaleParamRange(T(0), T(1), closed);
}

template <class T>
void BKnot<T>::AllocKnotEq98(DynamicArray<T> const& u, int n, int q, bool closed, bool start,
                             bool end) {
    // N is the number of control points: one per data point and one more for each end derivative.
    // As the degree chosen below stays under N whenever N is at least 1, the index ranges that
    // follow cannot run past the parameters.
    int const N = n + (start ? 1 : 0) + (end ? 1 : 0);
    int const def = N <= 1 ? 0 : (N == 2 ? 1 : (N == 3 ? 2 : 3));
    int const p = q >= 2 && q < def ? q : def;
    m_p = static_cast<e_p>(p);
    int const c = closed ? p : 0;
    this->ReAlloc(N + p + c + 1);
    T* U = this->m_buffer;
    if (closed) {
        // Reads u[0] to u[N], so u needs one value more than there are points. The outer knots
        // below use U[N + p] itself as the period, which requires u to start at 0.
        for (int i = 0; i <= N; ++i) U[p + i] = u[i];
        for (int s = 0; s < p; ++s) {
            // Both sources are parameters copied just before. With N = 4, p = 3 and u = 0, 0.25,
            // 0.5, 0.75, 1, U[0] = 0.25 - 1 = -0.75 and U[8] = 1 + 0.25 = 1.25.
            U[s] = U[N + s] - U[N + p];
            U[N + p + 1 + s] = U[N + p] + U[p + 1 + s];
        }
        return;
    }
    int const st = start ? 1 : 0;
    // The bounds make j fill exactly U[p + 1] to U[N - 1]. A start derivative lets the averaging
    // begin at u[0], an end derivative lets it reach u[n - 1]. With n = 5, p = 3 and no
    // derivatives only j = 1 runs: U[4] = (u[1] + u[2] + u[3]) / 3.
    int const last = n - 1 - p + (end ? 1 : 0);
    for (int j = start ? 0 : 1; j <= last; ++j) {
        T sum = T(0);
        for (int i = j; i < j + p; ++i) sum += u[i];
        U[p + j + st] = sum / static_cast<T>(p);
    }
    // The ends are written as 0 and 1 whatever u holds, so the parameters must already run over
    // [0, 1] for the knots to ascend.
    for (int j = 0; j <= p; ++j) U[j] = T(0);
    for (int j = N; j <= N + p; ++j) U[j] = T(1);
}

template <class T>
void BKnot<T>::AllocKnotEq969(DynamicArray<T> const& u, int n, int p0) {
    // The degree wraps modulo 4 instead of being limited to 3: 5 becomes 1.
    int const p = NormDegree(p0);
    m_p = static_cast<e_p>(p);
    this->ReAlloc(n + p + 2);
    T* U = this->m_buffer;
    for (int j = 0; j <= p; ++j) U[j] = T(0);
    for (int j = n + 1; j <= n + p + 1; ++j) U[j] = T(1);
    // With n equal to p the two clamped ends already fill the vector and no interior knot remains.
    if (p >= n) return;
    int const M = u.m_length;
    // d is the number of parameters per span. With M = 10, n = 5 and p = 3, d = 10 / 3; for j = 1
    // that gives i = 3 and alpha = 1/3, so U[4] = 2/3 u[2] + 1/3 u[3].
    T const d = static_cast<T>(M) / static_cast<T>(n - p + 1);
    for (int j = 1; j <= n - p; ++j) {
        if (M < 2) {
            // Too few parameters to blend: evenly spaced knots.
            U[p + j] = static_cast<T>(j) / static_cast<T>(n - p + 1);
            continue;
        }
        T const jd = static_cast<T>(j) * d;
        int i = static_cast<int>(jd);
        T alpha = jd - static_cast<T>(i);
        // With fewer parameters than the rule needs, i could fall before the first parameter.
        if (i < 1) {
            i = 1;
            alpha = T(0);
        } else if (i > M - 1) {
            i = M - 1;
            alpha = T(1);
        }
        U[p + j] = (T(1) - alpha) * u[i - 1] + alpha * u[i];
    }
}

// ---- Parameter range --------------------------------------------------------------------------

template <class T>
T BKnot<T>::CalcValidT(T t, bool closed) const {
    // On a closed range [0, 1], -0.25 gives 0.75 and 1.25 gives 0.25. Just one period is added or
    // taken away, so -1.5 gives -0.5, still outside. A t equal to the end stays the end and is not
    // folded to the start.
    T const a = StartT();
    T const b = EndT();
    if (t < a) return closed ? b - (a - t) : a;
    if (t > b) return closed ? a + (t - b) : b;
    return t;
}

template <class T>
void BKnot<T>::ScaleParamRange(T a, T b, bool closed) {
    int const K = this->m_length;
    int const p = m_p;
    int const m = K - 1;
    if (p < 0 || m - p < p) return;
    T* U = this->m_buffer;
    T const c = U[p];
    T const d = U[m - p];
    // Returns before the outer knots are touched as well, so a vector already on [a, b] keeps its
    // values bit for bit.
    if (c == a && d == b) return;
    if (!(d != c)) return;
    T const s = (b - a) / (d - c);
    T const shift = c + (a - c);
    for (int k = 0; k < K; ++k) U[k] -= c;
    for (int k = 0; k < K; ++k) U[k] *= s;
    for (int k = 0; k < K; ++k) U[k] += shift;
    // The outer knots are derived again from the scaled inner ones, so that both ends repeat the
    // same spacing despite rounding. For p = 3, m = 9 and spacing 1/3 on [0, 1], U[0] = 0 - (1 -
    // 0) = -1 and U[7] = 1 + 1/3.
    if (closed) {
        for (int k = 0; k < p; ++k) {
            U[k] = a - (U[m - p] - U[m - 2 * p + k]);
            U[m - p + 1 + k] = b + (U[p + 1 + k] - U[p]);
        }
    } else {
        // Rounding in the three passes above could leave the repeated end knots slightly off a and
        // b; they are set exactly because other routines compare knots with ==.
        for (int k = 0; k <= p; ++k) U[k] = a;
        for (int k = m - p; k <= m; ++k) U[k] = b;
    }
}

template <class T>
void BKnot<T>::Reverse() {
    int const K = this->m_length;
    if (K < 2) return;
    T* U = this->m_buffer;
    int const p = m_p >= 0 && m_p < K ? static_cast<int>(m_p) : 0;
    T const a = U[p];
    DynamicArray<T>::Reverse();
    // Read after the array is turned round, so U[p] now holds the former U[m - p]. Mirroring about
    // a + b keeps the valid range: 0 0 1 3 3 with p = 1 turns into 3 3 1 0 0 and then 0 0 2 3 3.
    T const b = U[p];
    for (int j = 0; j < K; ++j) U[j] = a + b - U[j];
}

template <class T>
T BKnot<T>::CalcOverlapT(int i) const {
    int const p = m_p;
    int const S = SpanCount();
    T const* U = this->m_buffer;
    if (S < 1) return U[i < 0 ? 0 : (i >= this->m_length ? this->m_length - 1 : i)];
    // Counting starts at p + 1, so the remainders 0 to S - 1 cover the knots after the range start
    // up to and including its end. With p = 3, S = 3 and spacing 1/3 on [0, 1], i = 10 gives c =
    // 6, q = 2, r = 0 and the value 2 + U[4] = 2.333.
    int const c = i - p - 1;
    int const q = c / S;
    // Division truncates toward zero, so small negative values of c land here too and i is used as
    // a plain index; it must therefore not be negative.
    if (q == 0) return U[i];
    int const r = c % S;
    return static_cast<T>(q) * (EndT() - StartT()) + U[p + 1 + r];
}

template <class T>
void BKnot<T>::ShiftClosed(int k) {
    if (k <= 0) return;
    // CalcOverlapT reads the vector being replaced, so the new values are gathered separately
    // before any is written back. One scratch array per thread keeps concurrent calls apart.
    thread_local DynamicArray<T> s_scratch;
    int const K = this->m_length;
    s_scratch.ReAlloc(K);
    // The valid range moves along with the knots: rotating a vector of spacing 1/3 on [0, 1] by
    // one index leaves it on [1/3, 4/3]. A caller that needs the old range must rescale.
    for (int j = 0; j < K; ++j) s_scratch[j] = CalcOverlapT(j + k);
    for (int j = 0; j < K; ++j) this->m_buffer[j] = s_scratch[j];
}

// ---- Comparing --------------------------------------------------------------------------------

template <class T>
bool BKnot<T>::RoundNumErr(BKnot const& other, T tol) {
    // One merge pass over two vectors that must both ascend. A match advances both sides, so each
    // knot of other takes at most one knot here and multiplicities are not merged: with other = 0,
    // 0.5, 1 and tol = 0.001, the knots 0.5001 and 0.5002 become 0.5 and 0.5002.
    T* U = this->m_buffer;
    T const* O = other.m_buffer;
    int const K = this->m_length;
    int const KO = other.m_length;
    bool changed = false;
    int j = 0;
    int k = 0;
    while (j < KO && k < K) {
        if (O[j] - tol < U[k] && U[k] < O[j] + tol) {
            if (U[k] != O[j]) changed = true;
            U[k] = O[j];
            ++j;
            ++k;
        } else if (U[k] > O[j]) {
            ++j;
        } else {
            // Also taken for a NaN on either side, which no comparison orders.
            ++k;
        }
    }
    return changed;
}

template <class T>
bool BKnot<T>::IsEqualKnot(BKnot const& other) const {
    if (this->m_length != other.m_length) return false;
    for (int k = 0; k < this->m_length; ++k)
        if (!(this->m_buffer[k] == other.m_buffer[k])) return false;
    return m_p == other.m_p;
}

// ---- Knot lists -------------------------------------------------------------------------------

namespace {

// Adds only the copies still lacking: at degree 3 a knot present twice gets 4 - 2 = 2 more, and
// one present four times gets none. The comparison is exact, so a parameter just beside a knot
// counts as new.
template <class T>
void AppendKinks(DynamicArray<T>& out, BKnot<T> const& knot, T t) {
    int r = 0;
    for (int k = 0; k < knot.m_length; ++k)
        if (knot.m_buffer[k] == t) ++r;
    for (int c = knot.m_p + 1 - r; c > 0; --c) out.Add(t, knot.m_p + 1);
}

} // namespace

template <class T>
void BKnot<T>::CalcKinksKnots(DynamicArray<T>& out, DynamicArray<T> const& params) const {
    out.Reset();
    out.ReAllocMem((m_p + 1) * params.m_length);
    // Multiplicities are counted in this vector, not in the growing list, so a parameter given
    // twice has its copies added twice.
    for (int k = 0; k < params.m_length; ++k) AppendKinks(out, *this, params[k]);
}

template <class T>
void BKnot<T>::CalcKinksKnots(DynamicArray<T>& out, Vec2<T> const& params) const {
    out.Reset();
    out.ReAllocMem(2 * m_p + 2);
    AppendKinks(out, *this, params.x);
    AppendKinks(out, *this, params.y);
}

template <class T>
void BKnot<T>::CalcCpSpans(StaticArray<int, 4, 4>& out, int i) const {
    out.m_count = 0;
    int const p = m_p;
    int const K = this->m_length;
    int const S = SpanCount();
    if (p < 0 || S < 1) return;
    T const* U = this->m_buffer;
    // N_i is non-zero over spans i to i + p. Empty ones are skipped, which also drops the clamped
    // ends of an open vector.
    for (int j = 0; j <= p; ++j) {
        int const x = i + j;
        if (x < 0 || x + 1 >= K || U[x] == U[x + 1]) continue;
        int s = x;
        // Spans outside the valid range are moved by whole periods. With p = 3, S = 3 and K = 10,
        // span 0 maps to 3 and span 6 also to 3; when there are few spans two of them can meet
        // this way, hence the duplicate check below.
        if (x < p)
            s = p + ((x + 2 * S - p) % S);
        else if (x > K - p - 2)
            s = p + ((x - (K - p - 1)) % S);
        bool present = false;
        for (int k = 0; k < out.m_count; ++k) present = present || out[k] == s;
        if (!present && out.m_count < 4) out[out.m_count++] = s;
    }
}

template <class T>
void BKnot<T>::CalcReverseRemKnotI(DynamicArray<int>& list) const {
    // Knot k becomes K - 1 - k, which turns the order round, so the list is reversed first to come
    // out ascending: with K = 9, {4, 5} gives {3, 4}.
    list.Reverse();
    for (int k = 0; k < list.m_length; ++k) list[k] = this->m_length - 1 - list[k];
}

// ---- Iso parameters ---------------------------------------------------------------------------

template <class T>
T BKnot<T>::Iter5IsoT(int i, bool closed) const {
    if (!closed) {
        if (i == 0) return StartT();
        if (i == CpCount() - 1) return EndT();
    }
    // The search covers the knots strictly inside the support of N_i. At degree 1 both bounds are
    // U[i + 1], so the loop is not entered and that knot is the answer.
    T const a = this->m_buffer[i + 1];
    T const b = this->m_buffer[i + m_p];
    T x[5];
    T f[5];
    auto place = [&](T lo, T hi) {
        T const q = (hi - lo) * T(0.25);
        x[0] = lo;
        x[1] = lo + q;
        x[2] = lo + 2 * q;
        x[3] = lo + 3 * q;
        x[4] = hi;
    };
    auto best = [&]() {
        int k = 0;
        for (int j = 1; j < 5; ++j)
            if (f[j] > f[k]) k = j;
        return k;
    };
    place(a, b);
    for (int j = 0; j < 5; ++j) BasisFun(i, x[j], *this, f[j]);
    int k = best();
    // Each round keeps the intervals beside the best point, half the width, or a quarter when the
    // best is an end point. The end values are carried over, so three evaluations are enough. It
    // stops once the inner points coincide in T's precision.
    for (int round = 0; round < 65 && x[3] - x[1] > T(0); ++round) {
        // The new interval around x[k], from point lo to point lo + width (indexes).
        int const lo = k == 0 ? 0 : (k == 4 ? 3 : k - 1);
        int const hi = k == 0 ? 1 : (k == 4 ? 4 : k + 1);
        T const flo = f[lo];
        T const fhi = f[hi];
        place(x[lo], x[hi]);
        f[0] = flo;
        f[4] = fhi;
        for (int j = 1; j < 4; ++j) BasisFun(i, x[j], *this, f[j]);
        k = best();
    }
    return x[k];
}

template <class T>
T BKnot<T>::IterNewtonIsoT(int i, bool closed) const {
    if (!closed) {
        if (i == 0) return StartT();
        if (i == CpCount() - 1) return EndT();
    }
    // Passes false even for a closed vector, so that the start lies in the support of N_i itself
    // and not in that of its copy one period later.
    T t = CalcFastIsoT(i, false);
    T prev = std::numeric_limits<T>::max();
    DynamicArray<T> ders(3);
    // The step shrinks strictly, which ends the iteration; the cap only bounds the work.
    for (int round = 0; round < 100; ++round) {
        DersBasisFun(i, t, *this, ders);
        if (ders[2] == T(0)) return t;
        T const value = ders[0];
        T const next = t - ders[1] / ders[2];
        T const step = std::fabs(next - t);
        // Newton seeks any stationary point of N_i: started at a kink (a knot of multiplicity
        // p, where the peak is) it runs away from the peak, even out of the support. A step
        // that loses value is therefore not taken.
        T v = T(0);
        BasisFun(i, next, *this, v);
        if (v < value) return t;
        // A step that no longer shrinks, or no longer moves t, is as far as the precision goes;
        // next is returned because the test above has not found it lower.
        if (!(next != t && step < prev)) return next;
        prev = step;
        t = next;
    }
    return t;
}

template <class T>
T BKnot<T>::CalcFastIsoT(int i, bool closed) const {
    if (closed) return CalcFastIsoClosedT(i);
    if (m_p < 1) return this->m_buffer[i];
    T sum = T(0);
    // At degree 3 on 0 0 0 0 0.5 1 1 1 1, point 1 gives (0 + 0 + 0.5) / 3 = 1/6.
    for (int j = i + 1; j <= i + m_p; ++j) sum += this->m_buffer[j];
    return sum / static_cast<T>(m_p);
}

template <class T>
T BKnot<T>::CalcFastIsoClosedT(int i) const {
    // Control points 0 and S are the same point one period apart. Passing false avoids coming
    // straight back here.
    return CalcFastIsoT(i == 0 ? SpanCount() : i, false);
}

template <class T>
template <class F>
void BKnot<T>::CalcIsoList(DynamicArray<T>& out, int n, bool closed, e_IsoRange range,
                           F iso) const {
    out.Reset();
    int const s = n >= 1 ? n - 1 : 0;
    int const c = closed ? SpanCount() : CpCount() - 1;
    if (c < 0) return;
    out.ReAllocMem((s + 1) * c + 1);
    // The first peak is skipped only when there is no interval and no end to append, as nothing
    // would use it.
    T x = c > 0 || range != e_IsoRangeNoEnd ? iso(0) : T(0);
    for (int j = 0; j < c; ++j) {
        T const next = iso(j + 1);
        // Only the stored value is folded; x and next stay unfolded so that the steps between them
        // run the short way across the period's seam.
        out.Add(CalcValidT(x, closed), 1);
        for (int f = 1; f < n; ++f)
            out.Add(CalcValidT(x + (next - x) * static_cast<T>(f) / static_cast<T>(n), closed), 1);
        x = next;
    }
    if (range == e_IsoRangeAll || (range == e_IsoRangeOpenEnd && !closed))
        out.Add(CalcValidT(x, closed), 1);
}

template <class T>
void BKnot<T>::Calc5IsoT(DynamicArray<T>& out, int n, bool closed, e_IsoRange const& range) const {
    CalcIsoList(out, n, closed, range, [&](int j) { return Iter5IsoT(j, closed); });
}

template <class T>
long double BKnot<T>::CalcIsoCount(int n, bool closed, e_IsoRange const& range) const {
    // The same counts as CalcIsoList: n per interval (at least one), then the end.
    long double const per = n >= 1 ? n : 1;
    int const c = closed ? SpanCount() : CpCount() - 1;
    if (c < 0) return 0;
    // This test and the choice of c have to stay in step with CalcIsoList. For 5 open points, n =
    // 2 and the end included, both give 2 * 4 + 1 = 9.
    bool const end = range == e_IsoRangeAll || (range == e_IsoRangeOpenEnd && !closed);
    return per * c + (end ? 1 : 0);
}

template <class T>
void BKnot<T>::CalcNewtonIsoT(DynamicArray<T>& out, int n, bool closed,
                              e_IsoRange const& range) const {
    CalcIsoList(out, n, closed, range, [&](int j) { return IterNewtonIsoT(j, closed); });
}

template <class T>
void BKnot<T>::CalcIsoRange(Vec2<T>& out, DynamicArray<T> const& iso, int i) const {
    int const L = iso.m_length;
    out = Vec2<T>(iso[i], iso[(i + 1) % L]);
    // With entries 0.1, 0.4, 0.8 and period 1, i = 2 gives (0.8, 0.1), moved to (-0.2, 0.1). The
    // list must not be empty, as its length is the divisor above.
    if (out.x > out.y) out.x = iso[i] - (EndT() - StartT());
}

template <class T>
int BKnot<T>::CalcIsoSpan(DynamicArray<T> const& iso, bool closed, T const& t) const {
    int const L = iso.m_length;
    int const count = closed ? L : L - 1;
    if (count < 1) return -1;
    for (int j = 0; j < count; ++j) {
        T const a = iso[j];
        T const b = iso[(j + 1) % L];
        // Intervals are half open, so the last entry of an open list belongs to none and gives -1.
        // When b is below a the interval wraps, and t may lie on either side of the seam.
        if (b >= a ? (a <= t && t < b) : (t >= a || t < b)) return j;
    }
    return -1;
}

template <class T>
void BKnot<T>::CalcSpanDivT(DynamicArray<T>& out, int n, bool closed) const {
    out.Reset();
    int const p = m_p;
    int const K = this->m_length;
    T const* U = this->m_buffer;
    out.ReAllocMem((n > 0 ? n : 0) * SpanCount() + 1);
    for (int j = p; j <= K - p - 2; ++j)
        for (int f = 0; f < n; ++f)
            out.Add(n == 1 ? U[j]
                           : U[j] + (U[j + 1] - U[j]) / static_cast<T>(n) * static_cast<T>(f),
                    1);
    if (!closed) out.Add(U[K - p - 1], 1);
}

template <class T>
void BKnot<T>::CalcSpanDivT(DynamicArray<T>& out, T t0, T t1, int n) const {
    DynamicArray<T> div;
    CalcSpanDivT(div, n, false);
    out.Reset();
    out.ReAllocMem(div.m_length + 2);
    out.Add(t0, 1);
    // The strict comparisons keep t0 and t1 from appearing twice when they fall on a division
    // value.
    for (int k = 0; k < div.m_length; ++k)
        if (div[k] > t0 && div[k] < t1) out.Add(div[k], 1);
    out.Add(t1, 1);
}

template <class T>
void BKnot<T>::CalcUniformRangeRefineT(DynamicArray<T>& params, T f) const {
    if (!(f > T(0))) f = T(0);
    if (f > T(1)) f = T(1);
    T const* U = this->m_buffer;
    int const n = params.m_length;
    int k = 0;
    while (k < n) {
        int const s = FindSpan(params[k]);
        int e = k + 1;
        while (e < n && FindSpan(params[e]) == s) ++e;
        int const r = e - k;
        // The r parameters sharing a span are drawn toward the inner points of r + 1 equal parts.
        // In span [0, 1] with f = 0.5, the values 0.1, 0.2, 0.3 and h = 0.25 give 0.175, 0.35,
        // 0.525.
        T const h = (U[s + 1] - U[s]) / static_cast<T>(r + 1);
        for (int j = 0; j < r; ++j)
            params[k + j] = f * (U[s] + static_cast<T>(j + 1) * h) + (T(1) - f) * params[k + j];
        k = e;
    }
}

template <class T>
void BKnot<T>::LegacyIsoIdxT(DynamicArray<IdxItem<T>>& out, bool closed, bool /*second*/) const {
    int const C = CpCount();
    int const S = SpanCount();
    int const n = closed ? S : C;
    if (n <= 0) {
        out.Reset();
        return;
    }
    out.ReAlloc(n);
    if (closed) {
        for (int j = n - 1; j >= 0; --j) out[j] = IdxItem<T>{j, CalcFastIsoClosedT(j)};
        return;
    }
    for (int j = 1; j < C - 1; ++j) out[j] = IdxItem<T>{j, CalcFastIsoT(j, false)};
    out[0] = IdxItem<T>{0, StartT()};
    out[C - 1] = IdxItem<T>{C - 1, EndT()};
}

template <class T>
void BKnot<T>::LegacyIsoRangesT(DynamicArray<Range<T>>& out, bool rev) const {
    int const K = this->m_length;
    int const p = m_p;
    if (K <= p) return;
    bool const closed = this->m_buffer[0] != this->m_buffer[p];
    // Requires two spans when closed, or two control points when open. With fewer, out is left as
    // the caller passed it, unlike in LegacyIsoIdxT, which empties it.
    if (K - 1 - p * (closed ? 2 : 1) < 2) return;
    int const C = CpCount();
    int const S = SpanCount();
    int const c = closed ? S : C - 1;
    out.ReAlloc(c);
    auto G = [&](int i) { return CalcFastIsoT(i, closed); };
    for (int j = 0; j < c; ++j) {
        int a = 0;
        if (!rev)
            a = closed ? j + 1 : j;
        else
            a = closed ? S - 1 - j : C - 2 - j;
        out[j] = Range<T>(G(a), G(a + 1));
    }
}

template <class T>
void KnotIso<T>::Alloc(BKnot<T> const& knot, int n, bool closed, e_IsoRange const& range) {
    m_range = range;
    // Calc5IsoT empties its output, so a separate list is needed to append to the parameters
    // already held.
    DynamicArray<T> list;
    knot.Calc5IsoT(list, n, closed, range);
    this->ReAllocMem(this->m_length + list.m_length);
    this->AddArray(list);
}

template <class T>
void KnotIso<T>::AllocQuantize(BKnot<T> const& knot, bool closed, e_IsoRange const& range) {
    Alloc(knot, 1, closed, range);
    QuantizeIso(knot, closed, T(1e-4) * (knot.EndT() - knot.StartT()));
}

template <class T>
void KnotIso<T>::QuantizeIso(BKnot<T> const& knot, bool closed, T tol) {
    T const* const K = knot.m_buffer;
    int const L = knot.m_length;
    // On a non-decreasing vector the knots with K[k] - tol < q are a prefix and those with
    // q < K[k] + tol a suffix, so the first knot of both is found by two binary searches; a
    // scan of every knot per parameter made long vectors quadratic. Any other vector (a NaN
    // in it) is scanned.
    bool sorted = true;
    for (int k = 0; k + 1 < L && sorted; ++k) sorted = K[k] <= K[k + 1];
    for (int j = 0; j < this->m_length; ++j) {
        T& q = this->m_buffer[j];
        int at = -1;
        if (sorted) {
            auto const below = std::partition_point(K, K + L, [&](T x) { return x - tol < q; });
            auto const above = std::partition_point(K, K + L, [&](T x) { return !(q < x + tol); });
            // The two sets overlap exactly when the suffix starts before the prefix ends. For
            // knots 0 0 0.5 1 1, tol = 1e-4 and q = 0.50005, the suffix starts at 2 and the prefix
            // ends at 3, so q becomes 0.5.
            if (above < below) at = static_cast<int>(above - K);
        } else {
            for (int k = 0; k < L && at < 0; ++k)
                if (K[k] - tol < q && q < K[k] + tol) at = k;
        }
        if (at >= 0) q = K[at];
        // Done after snapping, when a parameter near the end is an exact copy of the end knot and
        // == can find it.
        if (closed && q == knot.EndT()) q = knot.StartT();
    }
    m_quantized = true;
}

// The member bodies live in this source file and the header declares these instances extern, so
// another value type needs its own line here to link.
template class BKnot<double>;
template class BKnot<float>;
template class KnotIso<double>;
template class KnotIso<float>;

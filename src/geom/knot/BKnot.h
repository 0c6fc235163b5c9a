#pragma once

// BKnot<T>: the knot vector of a B-spline or NURBS curve segment and of each parameter
// direction of a grid surface: the knot values (ascending) and the degree p.
//
// Notation used throughout the knot routines: K values U[0] .. U[m], m = K - 1; degree p;
// C = K - p - 1 control points; S = K - 2p - 1 spans in the valid range [U[p], U[m - p]].
// An open (clamped) vector repeats its end values p + 1 times. A closed (periodic) vector
// continues the knot spacing by p knots beyond each end of the valid range; its control
// points are the S distinct ones followed by copies of the first p (C = S + p). Callers that
// derive the closed flag from a vector test U[0] != U[p]; the members below take it as an
// argument where they need it.
//
// No direction has a degree above 3: basis tables hold four functions, and every place that
// brings a stored degree into range does so modulo 4.
//
// Instanced for double and float (compiled once in BKnot.cpp); the float form stores and
// computes everything in single precision and its stored form holds 4-byte values.

#include "base/DynamicArray.h"
#include "base/StaticArray.h"
#include "base/Vec2.h"

#include <atomic>

template <class T>
struct Range;

// A degree: 0 to 3 in every routine; -1 in a vector that was never given one.
enum e_p : int {
    e_pNone = -1,
    e_p0 = 0,
    e_p1 = 1,
    e_p2 = 2,
    e_p3 = 3,
};

// A degree brought into 0 .. 3: the remainder modulo 4, taken upward for negative values, so
// -1 gives 3, -4 gives 0 and -5 gives 3 again.
constexpr e_p NormDegree(int p) {
    return static_cast<e_p>(((p % 4) + 4) % 4);
}

// Whether a list of iso parameters ends with the parameter of the point after the last
// interval: 0 always, 1 never, 2 only for a vector treated as open.
enum e_IsoRange : int {
    e_IsoRangeAll = 0,
    e_IsoRangeNoEnd = 1,
    e_IsoRangeOpenEnd = 2,
};

// A control-point index with a parameter (one per control point of a Greville list).
template <class T>
struct IdxItem {
    int m_idx = -1;
    T m_t = T(0);
};

// The span an evaluator found last, kept beside a knot vector for the next FindSpanNear.
// Segments are read from several threads at once (drawing, snapping workers), so the value is
// a relaxed atomic: each reader may overwrite another's hint, which costs at most one binary
// search, and FindSpanNear checks every hint against the knots before using it. A copy starts
// without a hint, as its knot vector may be another's.
class SpanHint {
public:
    SpanHint() = default;
    SpanHint(SpanHint const&) noexcept {}
    SpanHint& operator=(SpanHint const&) noexcept { return *this; }

    int Get() const { return m_span.load(std::memory_order_relaxed); }
    // Writes only a changed span, so that readers walking one span share its cache line.
    void Set(int span) const {
        if (Get() != span) m_span.store(span, std::memory_order_relaxed);
    }

private:
    mutable std::atomic<int> m_span{0};
};

// BKnot<T>::FindSpan over any sequence of K knots of degree p that reads as U[i]: the span i
// with U[i] <= u < U[i + 1] within the valid range; p below or at the start, K - p - 2 at or
// beyond the end (the end parameter belongs to the last span).
template <class K, class T>
int FindKnotSpan(K const& U, int p, int length, T u) {
    int const n = length - p - 1;
    // At and beyond the ends: the first or last span that is not empty. A periodic vector
    // whose range starts or ends on a repeated knot has empty spans there, which would
    // evaluate to 0/0.
    if (u >= U[n]) {
        int i = n - 1;
        while (i > p && U[i] == U[n]) --i;
        return i;
    }
    if (u <= U[p]) {
        int i = p;
        while (i < n - 1 && U[i + 1] == U[p]) ++i;
        return i;
    }
    int low = p;
    int high = n;
    int mid = (low + high) / 2;
    // U[low] <= u < U[high] holds throughout, so the loop ends on a non-empty span.
    while (u < U[mid] || u >= U[mid + 1]) {
        if (u < U[mid])
            high = mid;
        else
            low = mid;
        mid = (low + high) / 2;
    }
    return mid;
}

template <class T>
class BKnot : public DynamicArray<T> {
public:
    e_p m_p = e_pNone;

    BKnot() = default;
    BKnot(BKnot const& src) : DynamicArray<T>(src), m_p(src.m_p) {}
    // A copy, reversed (Reverse) when rev is set.
    BKnot(BKnot const& src, bool rev) : BKnot(src) {
        if (rev) Reverse();
    }
    BKnot& operator=(BKnot const& src) {
        operator=(static_cast<DynamicArray<T> const&>(src));
        return *this;
    }

    ~BKnot() override = default;

    // Degree 0, no values; the storage stays.
    void Reset() override {
        DynamicArray<T>::Reset();
        m_p = e_p0;
    }
    // Copies the values, and the degree when src is a knot vector (as it always is when the
    // owners assign knot vectors through their base).
    BKnot& operator=(DynamicArray<T> const& src) override;

    // Stored form: degree (int32), count (int32), the values raw (8 or 4 bytes each). Import
    // brings the degree into 0 .. 3 (NormDegree) and refuses a non-empty vector that has fewer
    // than 2p + 2 values, which no curve could use, and one whose values are not finite and
    // ascending (equal values allowed); on a failed read the values may be gone,
    // and the degree is left as it was.
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;

    int Degree() const { return m_p; }
    int Count() const { return this->m_length; }
    // Number of control points the vector describes (K - p - 1).
    int CpCount() const { return this->m_length - m_p - 1; }
    // Number of spans in the valid range, empty ones included (K - 2p - 1).
    int SpanCount() const { return this->m_length - 2 * m_p - 1; }
    T StartT() const { return this->m_buffer[m_p]; }
    T EndT() const { return this->m_buffer[this->m_length - 1 - m_p]; }

    // ---- Builders ------------------------------------------------------------------------------

    // Stores a degree that n control points can carry and sizes the vector to n + p + 1
    // values, left undefined. Open: p >= n gives (n + 3) mod 4, i.e. n - 1 for n = 1 .. 4.
    // Closed: p >= n - 2 gives n - 3 for n = 3 .. 5, and 0 for n <= 2 (a closed vector of so
    // few points has no room for a higher degree). A negative n counts as 0. Returns p.
    e_p AllocEmpty(e_p p, bool closed, int n);
    // The default vector for n control points on [0, 1]: open, clamped with n - p equal
    // spans; closed, uniform with spacing 1 / (n - p) (n counts the p repeated points).
    void AllocDefKnot(e_p p, bool closed, int n);
    // Knots for interpolating n data points at parameters u by averaging (p consecutive
    // parameters per interior knot), with one extra knot for each given end derivative, or the
    // periodic form of the parameters (u then holds n + 1 values, the last closing the loop).
    // Degree: 1 for two control points, 2 for three, else min(3, q) when q >= 2, otherwise 3.
    void AllocKnotEq98(DynamicArray<T> const& u, int n, int q, bool closed, bool start, bool end);
    // Clamped knots for least-squares approximation with n + 1 control points from the
    // parameters u, interior knots blended from neighbouring parameters. With fewer parameters
    // than the rule needs (n - p + 1) the indexes are held inside the list.
    void AllocKnotEq969(DynamicArray<T> const& u, int n, int p);

    // ---- Searching and the parameter range -----------------------------------------------------

    // The span i with U[i] <= u < U[i + 1] within the valid range; p below or at the start,
    // K - p - 2 at or beyond the end (the end parameter belongs to the last span).
    int FindSpan(T u) const { return FindKnotSpan(this->m_buffer, m_p, this->m_length, u); }
    // FindSpan(u), trying the span hint and its two neighbours before the binary search, so
    // that parameters met in order (drawing, sampling, marching) cost two comparisons. Any
    // hint gives the same answer as FindSpan: one out of range is ignored.
    int FindSpanNear(T u, int hint) const {
        T const* U = this->m_buffer;
        int const n = this->m_length - m_p - 1;
        // A span of the valid range holds u when U[i] <= u < U[i + 1]; that span is unique and
        // is what the binary search finds. The ends and empty spans are left to FindSpan.
        // Both comparisons are made: either alone decides nothing, and with random parameters
        // a branch on the first would be mispredicted half the time.
        auto holds = [&](int i) {
            return static_cast<unsigned>(i - m_p) < static_cast<unsigned>(n - m_p) &&
                   ((U[i] <= u) & (u < U[i + 1]));
        };
        if (holds(hint)) return hint;
        if (holds(hint + 1)) return hint + 1;
        if (holds(hint - 1)) return hint - 1;
        return FindSpan(u);
    }
    // t clamped into the valid range (open) or wrapped by one period (closed).
    T CalcValidT(T t, bool closed) const;
    // Maps the valid range linearly onto [a, b]; the outer knots of a closed vector repeat
    // the spacing at the other end, those of an open one become a and b. Nothing changes when
    // the range already is [a, b], or when the valid range is empty (there is no map).
    void ScaleParamRange(T a, T b, bool closed);
    // The knot vector of the reversed curve: U'[j] = U[p] + U[m - p] - U[m - j].
    void Reverse();
    // Rotates a periodic vector by k knot indexes (k <= 0: nothing), to match control points
    // that start k places later.
    void ShiftClosed(int k);
    // The value at index i of the vector continued periodically with S knots per period.
    T CalcOverlapT(int i) const;

    // ---- Comparing -----------------------------------------------------------------------------

    // Snaps knots lying strictly within tol of a knot of other onto it; true when any moved.
    // tol must be positive.
    bool RoundNumErr(BKnot const& other, T tol);
    // Same degree, count and values (exact; a NaN equals nothing).
    bool IsEqualKnot(BKnot const& other) const;

    // ---- Knot lists ----------------------------------------------------------------------------

    // Knots to insert so that every parameter becomes a break of multiplicity p + 1.
    void CalcKinksKnots(DynamicArray<T>& out, DynamicArray<T> const& params) const;
    void CalcKinksKnots(DynamicArray<T>& out, Vec2<T> const& params) const;
    // The distinct non-empty spans that control point i influences (at most 4), mapped into
    // the valid range for a closed vector.
    void CalcCpSpans(StaticArray<int, 4, 4>& out, int i) const;
    // Turns a list of knot indexes into the indexes of the same knots of the reversed vector,
    // ascending.
    void CalcReverseRemKnotI(DynamicArray<int>& list) const;

    // A diagnostic hook; it has no effect.
    void Log(char const* /*a*/, char const* /*b*/) const {}

    // ---- Iso parameters ------------------------------------------------------------------------
    // The iso parameter of a control point is where its basis function peaks.

    // The peak of N_i by a shrinking five-point search (the end points of an open vector give
    // the ends of the valid range).
    T Iter5IsoT(int i, bool closed) const;
    // The peak of N_i by Newton's method on its first derivative, from the Greville average.
    T IterNewtonIsoT(int i, bool closed) const;
    // The Greville average of control point i; CalcFastIsoClosedT for a closed vector.
    T CalcFastIsoT(int i, bool closed) const;
    // The Greville average, point 0 taken one period later so that it lies in the valid range.
    T CalcFastIsoClosedT(int i) const;
    // The iso parameters of all control points (one per distinct point of a closed vector),
    // every interval between neighbours divided into n steps; range says whether the final
    // parameter is appended.
    void Calc5IsoT(DynamicArray<T>& out, int n, bool closed, e_IsoRange const& range) const;
    void CalcNewtonIsoT(DynamicArray<T>& out, int n, bool closed, e_IsoRange const& range) const;
    // How many parameters Calc5IsoT (and CalcNewtonIsoT) give for n, counted without building
    // the list, in long double so that no n overflows it: what a build estimates before it
    // allocates (base/BuildBudget.h).
    long double CalcIsoCount(int n, bool closed, e_IsoRange const& range) const;
    // The interval from entry i of an iso list to the next one (the next of the last is the
    // first); a start above the end (a wrapping interval) is moved back by one period.
    void CalcIsoRange(Vec2<T>& out, DynamicArray<T> const& iso, int i) const;
    // The interval of an iso list that holds t, or -1.
    int CalcIsoSpan(DynamicArray<T> const& iso, bool closed, T const& t) const;
    // Every span divided into n equal parts (the end appended for an open vector).
    void CalcSpanDivT(DynamicArray<T>& out, int n, bool closed) const;
    // The open division restricted to [t0, t1]: t0, the division values strictly between, t1.
    void CalcSpanDivT(DynamicArray<T>& out, T t0, T t1, int n) const;
    // Pulls ascending parameters toward even positions in their spans by the factor f.
    void CalcUniformRangeRefineT(DynamicArray<T>& params, T f) const;
    // One (index, Greville parameter) pair per control point (per distinct one when closed).
    void LegacyIsoIdxT(DynamicArray<IdxItem<T>>& out, bool closed, bool second) const;
    // The ranges between consecutive Greville parameters, in reverse order when rev is set.
    void LegacyIsoRangesT(DynamicArray<Range<T>>& out, bool rev) const;

private:
    // Shared by Calc5IsoT and CalcNewtonIsoT: the list of iso parameters from iso(i).
    template <class F>
    void CalcIsoList(DynamicArray<T>& out, int n, bool closed, e_IsoRange range, F iso) const;
};

// A stored list of iso parameters of one knot vector, with the range value it was built with
// (-1 while empty) and whether it has been snapped onto the knots.
template <class T>
class KnotIso : public DynamicArray<T> {
public:
    int m_range = -1;
    bool m_quantized = false;

    ~KnotIso() override = default;

    void Reset() override {
        DynamicArray<T>::Reset();
        m_range = -1;
        m_quantized = false;
    }

    // Appends the five-point iso list of knot (n steps per interval) and records range.
    void Alloc(BKnot<T> const& knot, int n, bool closed, e_IsoRange const& range);
    // Alloc with one step, then QuantizeIso with 1e-4 of the valid range.
    void AllocQuantize(BKnot<T> const& knot, bool closed, e_IsoRange const& range);
    // Snaps every parameter lying strictly within tol of a knot onto the first such knot; on
    // a closed vector the end of the valid range then becomes its start.
    void QuantizeIso(BKnot<T> const& knot, bool closed, T tol);
};

extern template class BKnot<double>;
extern template class BKnot<float>;
extern template class KnotIso<double>;
extern template class KnotIso<float>;

// The sampling members of BaseSegment<T>: parameters of control points and iso points, span and
// iso divisions of segments and chains, equal arc-length subdivision and chain lengths. They are
// written once for every kind on top of the virtual interface; straight pieces are recognised
// either by kind (a line) or by point count (two points), each operation by its own rule.

#include "geom/segment/SegSample.h"

#include "base/ObjectArray.h"
#include "base/Range.h"
#include "base/Vec5.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/knot/BKnot.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

// The segment's knot vector when it has one that can be read: a degree and at least one span.
// Without it the knot services would read outside the vector.
template <class T>
BKnot<T> const* ReadableKnot(BaseSegment<T> const& seg) {
    // Degree p needs 2p + 2 knots before there is one span: a cubic needs 8, so 7 knots count as
    // unreadable. Callers must handle null, and the members below then return 0 or add no points.
    BKnot<T> const* k = seg.Knot();
    if (k == nullptr || k->m_p < 0 || k->Count() < 2 * k->m_p + 2) return nullptr;
    return k;
}

// Whether i names a control point of the knot vector (the knot services read knots i + 1 ..
// i + p).
template <class T>
bool IsCpIndex(BKnot<T> const& k, int i) {
    return i >= 0 && i < k.CpCount();
}

// One sampled point in the form the output list holds. A plain position drops the segment index
// and the parameter; any other item type must offer m_seg, m_t and m_pos. The choice is made at
// compile time, so the field assignments are not instantiated for Vec3.
template <class V, class T>
V MakeIsoItem(int seg, T t, Vec3<T> const& p) {
    if constexpr (std::is_same_v<V, Vec3<T>>) {
        (void)seg;
        (void)t;
        return p;
    } else {
        V v;
        v.m_seg = seg;
        v.m_t = t;
        v.m_pos = p;
        return v;
    }
}

// Sets parameter and position only; the other fields stay as AddEmptyM leaves them, since no
// distance is measured here.
template <class T>
void AppendCut(ObjectArray<SegCut<T, Vec3<T>>>& out, T t, Vec3<T> const& p, int step) {
    SegCut<T, Vec3<T>>& c = out.AddEmptyM(step);
    c.t = t;
    c.pos = p;
}

// The overload for the other record type. Its Set also takes a distance, and the largest T stands
// for none.
template <class T>
void AppendCut(Container<SegCutLeg<T>>& out, T t, Vec3<T> const& p, int step) {
    out.AddEmptyM(step).Set(p, t, std::numeric_limits<T>::max());
}

} // namespace

template <class T>
T BaseSegment<T>::FastIsoT(int i) const {
    // The test is by kind, so a curve that happens to have two points still goes through its knot
    // vector. A line's two control points sit at parameters 0 and 1, hence the index itself; it is
    // not range-checked here.
    if (SegType() == e_SegLine) return static_cast<T>(i);
    BKnot<T> const* k = ReadableKnot(*this);
    // The 0 given for an unreadable knot vector or a bad index looks the same as a genuine
    // parameter 0, so callers that need to tell them apart must check the index first.
    if (k == nullptr || !IsCpIndex(*k, i)) return T(0);
    return k->CalcFastIsoT(i, m_closed);
}

// Iterates for the parameter of control point i. Here the straight test is by point count, so it
// covers every two-point segment whatever its kind, and any index other than 0 answers 1.
template <class T>
T BaseSegment<T>::Calc5IsoT(int i) const {
    if (Count() == 2) return i == 0 ? T(0) : T(1);
    BKnot<T> const* k = ReadableKnot(*this);
    if (k == nullptr || !IsCpIndex(*k, i)) return T(0);
    // The iteration's raw result goes through CalcValidT before it is handed out, with the closed
    // flag given to both steps.
    return k->CalcValidT(k->Iter5IsoT(i, m_closed), m_closed);
}

// Same cases and same fallbacks as Calc5IsoT; only the iteration on the knot vector differs.
template <class T>
T BaseSegment<T>::CalcNewtonIsoT(int i) const {
    if (Count() == 2) return i == 0 ? T(0) : T(1);
    BKnot<T> const* k = ReadableKnot(*this);
    if (k == nullptr || !IsCpIndex(*k, i)) return T(0);
    return k->CalcValidT(k->IterNewtonIsoT(i, m_closed), m_closed);
}

template <class T>
void BaseSegment<T>::CalcIsoRangesT(DynamicArray<Range<T>>& out, bool reverse) const {
    // A line has the single range 0 to 1, whatever reverse says, and it is added behind what the
    // list already holds.
    if (SegType() == e_SegLine) {
        out.Add(Range<T>(T(0), T(1)), 1);
        return;
    }
    // The list is replaced even where the knot vector yields no range.
    out.Reset();
    BKnot<T> const* k = ReadableKnot(*this);
    if (k != nullptr) k->LegacyIsoRangesT(out, reverse);
}

// Adds to the list without clearing it, which lets the chain overload below collect all its
// segments in one list. For a line n plays no part: the start point is added, and the end point
// unless omitEnd is set.
template <class T>
void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, int n, bool omitEnd) const {
    Vec3<T> p;
    if (SegType() == e_SegLine) {
        CalcCp(p, 0);
        out.Add(p, 2);
        if (!omitEnd) {
            CalcCp(p, 1);
            out.Add(p, 2);
        }
        return;
    }
    BKnot<T> const* k = ReadableKnot(*this);
    if (k == nullptr) return;
    DynamicArray<T> ts;
    k->CalcSpanDivT(ts, n, omitEnd);
    // The parameters are computed first so that their number can serve as the growth step, giving
    // room for the whole segment when the list first has to grow.
    int const m = ts.Length();
    for (int j = 0; j < m; ++j) {
        CalcPnt(p, ts[j]);
        out.Add(p, m);
    }
}

// The same between two given parameters. There is no omitEnd here: a line adds both points even
// when t0 equals t1, and neither parameter is clamped before use.
template <class T>
void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, T t0, T t1, int n) const {
    Vec3<T> p;
    if (SegType() == e_SegLine) {
        CalcPnt(p, t0);
        out.Add(p, 2);
        CalcPnt(p, t1);
        out.Add(p, 2);
        return;
    }
    BKnot<T> const* k = ReadableKnot(*this);
    if (k == nullptr) return;
    DynamicArray<T> ts;
    k->CalcSpanDivT(ts, t0, t1, n);
    int const m = ts.Length();
    for (int j = 0; j < m; ++j) {
        CalcPnt(p, ts[j]);
        out.Add(p, m);
    }
}

template <class T>
void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>& out,
                                       Container<BaseSegment> const& chain, int n, bool closed,
                                       bool joinsOnce) {
    int const c = chain.Length();
    // Room for a chain of lines at once: each line grows the list by two points only, so a
    // long chain would have its points copied over again for every line.
    out.ReAllocMem(out.Length() + (joinsOnce ? c + 1 : 2 * c));
    for (int k = 0; k < c; ++k) {
        BaseSegment const* s = chain[k];
        if (s == nullptr) continue;
        // With joinsOnce a segment leaves out its end because the next one's start supplies it.
        // The last segment keeps its end only in an open chain: four lines give 5 points when
        // open, 4 when closed, and 8 without joinsOnce.
        s->CalcSpanDivPoints(out, n, joinsOnce && (k != c - 1 || closed));
    }
}

template <class T>
template <class V>
void BaseSegment<T>::Calc5IsoDivPoints(DynamicArray<V>& out, int segIndex, int n,
                                       e_IsoRange const& range, int step) const {
    Vec3<T> p;
    if (Count() == 2) {
        // A two-point segment is not subdivided, so n is ignored. Its start is added for every
        // range value; the range decides only about the end. Calc5IsoDivCount repeats this rule
        // and must change together with it.
        bool const end = range == e_IsoRangeAll || range == e_IsoRangeOpenEnd;
        int const grow = step > 2 ? step : 2;
        CalcCp(p, 0);
        out.Add(MakeIsoItem<V>(segIndex, T(0), p), grow);
        if (end) {
            CalcCp(p, 1);
            out.Add(MakeIsoItem<V>(segIndex, T(1), p), grow);
        }
        return;
    }
    BKnot<T> const* k = ReadableKnot(*this);
    if (k == nullptr) return;
    DynamicArray<T> ts;
    k->Calc5IsoT(ts, n, m_closed, range);
    int const m = ts.Length();
    // The caller's step wins when it is larger, so a chain can ask for room for all its segments
    // at once. The step never falls below 1.
    int const grow = step > m ? step : (m > 0 ? m : 1);
    for (int j = 0; j < m; ++j) {
        CalcPnt(p, ts[j]);
        out.Add(MakeIsoItem<V>(segIndex, ts[j], p), grow);
    }
}

// Number of division points without computing them. A two-point segment counts 2 with its end and
// 1 without, matching what Calc5IsoDivPoints adds; a curve without a readable knot vector counts
// 0.
template <class T>
long double BaseSegment<T>::Calc5IsoDivCount(int n, e_IsoRange const& range) const {
    if (Count() == 2) return range == e_IsoRangeAll || range == e_IsoRangeOpenEnd ? 2 : 1;
    BKnot<T> const* k = ReadableKnot(*this);
    return k != nullptr ? k->CalcIsoCount(n, m_closed, range) : 0;
}

template <class T>
template <class V>
int BaseSegment<T>::Calc5IsoDivPoints(DynamicArray<V>& out, Container<BaseSegment> const& chain,
                                      int n, bool closed, bool joinsOnce) {
    // Raised before the growth step is formed from it, so that a zero or negative count cannot
    // shrink the product.
    if (n < 1) n = 1;
    int const c = chain.Length();
    int tp = 0;
    for (int k = 0; k < c; ++k)
        if (chain[k] != nullptr) tp += chain[k]->TpCount();
    // The growth step, in a wider type: a division count near the largest int times the
    // points of the chain overflows an int.
    long long const all = static_cast<long long>(tp) * n;
    int const step =
        all > 0 ? static_cast<int>(std::min<long long>(all, std::numeric_limits<int>::max())) : 1;
    // The list may already hold points; they stay, and only the number added here is returned.
    int const before = out.Length();
    for (int k = 0; k < c; ++k) {
        BaseSegment const* s = chain[k];
        if (s == nullptr) continue;
        e_IsoRange const range =
            joinsOnce && (k != c - 1 || closed) ? e_IsoRangeNoEnd : e_IsoRangeAll;
        // The slot index k goes into the items, so empty slots still count: with slots A, null, B
        // the points carry indices 0 and 2.
        s->Calc5IsoDivPoints(out, k, n, range, step);
    }
    return out.Length() - before;
}

// The caller provides room for five positions at out.
template <class T>
void BaseSegment<T>::Calc5Pnt(Vec3<T>* out, Vec5<T> const& t) const {
    for (int j = 0; j < 5; ++j) CalcPnt(out[j], t[j]);
}

// Unlike CalcSpanDivPoints this replaces the contents of out, for lines and curves alike.
template <class T>
void BaseSegment<T>::CalcNewtonDivPos(DynamicArray<Vec3<T>>& out, int n, bool omitEnd) const {
    Vec3<T> p;
    if (SegType() == e_SegLine) {
        out.Reset();
        CalcCp(p, 0);
        out.Add(p, 2);
        if (!omitEnd) {
            CalcCp(p, 1);
            out.Add(p, 2);
        }
        return;
    }
    // The parameters go into a buffer borrowed through ref, and ts refers into it, so ref must
    // stay alive until the last read of ts.
    auto ref = KnotTBuffScopeSL();
    DynamicArray<T>& ts = ref.GetObj()->m_value;
    CalcNewtonIsoDivT(ts, n, omitEnd);
    int const m = ts.Length();
    out.Reset();
    // Sizes the list to m entries up front, because the loop writes by index instead of adding.
    out.ReAlloc(m);
    for (int j = 0; j < m; ++j) CalcPnt(out[j], ts[j]);
}

// Adds the parameters of the n - 1 inner cuts; the segment's own ends are not included. For length
// 10 and n = 4 the cuts lie at lengths 2.5, 5 and 7.5. Each target is taken from the full length,
// so rounding does not build up from cut to cut.
template <class T>
void BaseSegment<T>::CalcSegLengthSubDivT(DynamicArray<T>& out, int n) const {
    if (n < 2) return;
    T const len = CalcLength();
    for (int j = 1; j < n; ++j)
        out.Add(CalcLengthT(len * static_cast<T>(j) / static_cast<T>(n)), n - 1);
}

// Like CalcSegLengthSubDivT, but each inner cut is stored with its position, in either record type
// that AppendCut accepts.
template <class T>
template <class A>
void BaseSegment<T>::CalcSegLengthSubDivCut(A& out, int n) const {
    if (n < 2) return;
    T const len = CalcLength();
    T const step = len / static_cast<T>(n);
    // Fallback steps for a segment of length 0, where arc length cannot tell the cuts apart. With
    // parameters 0 to 1 and n = 4 they give 0.25, 0.5 and 0.75, all still n - 1 records.
    T const t0 = StartT();
    T const dt = (EndT() - t0) / static_cast<T>(n);
    Vec3<T> p;
    for (int j = 1; j < n; ++j) {
        // A segment of no length is cut at equal parameter steps instead.
        T const t =
            step > T(0) ? CalcLengthT(step * static_cast<T>(j)) : t0 + dt * static_cast<T>(j);
        CalcPnt(p, t);
        AppendCut(out, t, p, n - 1);
    }
}

// Arc length from the chain's start to parameter t on segment n. With lengths 3, 4 and 5, n = 2
// and a t that lies 2 along the third segment, the result is 3 + 4 + 2 = 9. CalcLengthSegISegT
// goes the other way, from a length to segment and parameter.
template <class T>
T BaseSegment<T>::CalcLength(Container<BaseSegment> const& chain, int n, T t) {
    // Callers name an existing segment; any other index measures nothing.
    if (n < 0 || n >= chain.Length() || chain[n] == nullptr) return T(0);
    T len = T(0);
    // Empty slots before n add nothing, just as that walk counts them as length 0.
    for (int k = 0; k < n; ++k)
        if (chain[k] != nullptr) len += chain[k]->CalcLength();
    return len + chain[n]->CalcLength(t);
}

// The definitions live in this source file, so other files can link only to the instances listed
// here. The member templates are listed once per item or record type; a new one needs its own
// line, and a matching MakeIsoItem or AppendCut form if the present ones do not fit.
#define VEMRO_SEG_SAMPLE_INST(T)                                                                   \
    template T BaseSegment<T>::FastIsoT(int) const;                                                \
    template T BaseSegment<T>::Calc5IsoT(int) const;                                               \
    template T BaseSegment<T>::CalcNewtonIsoT(int) const;                                          \
    template long double BaseSegment<T>::Calc5IsoDivCount(int, e_IsoRange const&) const;           \
    template void BaseSegment<T>::CalcIsoRangesT(DynamicArray<Range<T>>&, bool) const;             \
    template void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>&, int, bool) const;      \
    template void BaseSegment<T>::CalcSpanDivPoints(DynamicArray<Vec3<T>>&, T, T, int) const;      \
    template void BaseSegment<T>::CalcSpanDivPoints(                                               \
        DynamicArray<Vec3<T>>&, Container<BaseSegment<T>> const&, int, bool, bool);                \
    template void BaseSegment<T>::Calc5IsoDivPoints<Vec3<T>>(DynamicArray<Vec3<T>>&, int, int,     \
                                                             e_IsoRange const&, int) const;        \
    template void BaseSegment<T>::Calc5IsoDivPoints<SegIsoDivFootPos<T>>(                          \
        DynamicArray<SegIsoDivFootPos<T>>&, int, int, e_IsoRange const&, int) const;               \
    template int BaseSegment<T>::Calc5IsoDivPoints<Vec3<T>>(                                       \
        DynamicArray<Vec3<T>>&, Container<BaseSegment<T>> const&, int, bool, bool);                \
    template int BaseSegment<T>::Calc5IsoDivPoints<SegIsoDivFootPos<T>>(                           \
        DynamicArray<SegIsoDivFootPos<T>>&, Container<BaseSegment<T>> const&, int, bool, bool);    \
    template void BaseSegment<T>::Calc5Pnt(Vec3<T>*, Vec5<T> const&) const;                        \
    template void BaseSegment<T>::CalcNewtonDivPos(DynamicArray<Vec3<T>>&, int, bool) const;       \
    template void BaseSegment<T>::CalcSegLengthSubDivT(DynamicArray<T>&, int) const;               \
    template void BaseSegment<T>::CalcSegLengthSubDivCut<ObjectArray<SegCut<T, Vec3<T>>>>(         \
        ObjectArray<SegCut<T, Vec3<T>>>&, int) const;                                              \
    template void BaseSegment<T>::CalcSegLengthSubDivCut<Container<SegCutLeg<T>>>(                 \
        Container<SegCutLeg<T>>&, int) const;                                                      \
    template T BaseSegment<T>::CalcLength(Container<BaseSegment<T>> const&, int, T);

VEMRO_SEG_SAMPLE_INST(double)
VEMRO_SEG_SAMPLE_INST(float)

#undef VEMRO_SEG_SAMPLE_INST

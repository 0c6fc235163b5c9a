// Division of a segment into pieces appended to a caller's container: at the cut records of the
// segment cutter, at parameters or into pieces of equal length with numbered joints, at legacy
// cut records, and the crop of a curved segment to a parameter range. Everything rests on the
// knot-level tools at the top: a copy with full-multiplicity knots ("kinks") inserted, the
// split of a copy at its kinks and the extraction of the part between two kinks.
//
// The segment divided is never changed; every result is new and owned by the caller or by the
// output container. Parameters are compared exactly, as the cutter hands them over.

#include "base/Container.h"
#include "base/ObjectArray.h"
#include "base/StaticArray.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include "base/BRay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

// The first index of the run of knots exactly equal to v and its length (length 0 when no
// knot equals v), by bisection over the ascending values.
template <class T>
Interval FindKnotRun(BKnot<T> const& knot, T v) {
    T const* U = knot.m_buffer;
    int const n = knot.Count();
    int lo = 0;
    int hi = n;
    while (lo < hi) {
        int const mid = lo + (hi - lo) / 2;
        if (U[mid] < v)
            lo = mid + 1;
        else
            hi = mid;
    }
    Interval run{lo, 0};
    while (lo + run.count < n && U[lo + run.count] == v) ++run.count;
    return run;
}

// The knot vector of the segment when its degree and length can be read together with its
// control points; none for a line or a damaged vector.
template <class T>
BKnot<T> const* UsableKnot(BaseSegment<T> const& seg) {
    BKnot<T> const* k = seg.Knot();
    if (k == nullptr || k->m_p < 0 || k->m_p > 3 || k->Count() < 2 * k->m_p + 2) return nullptr;
    return k;
}

// The first index of every run of p + 1 equal knots (a longer run counts once per full p + 1
// values, the remainder starting a new run).
template <class T>
void FindKinkStarts(BKnot<T> const& knot, DynamicArray<int>& out) {
    int const k = knot.m_p + 1;
    if (k >= 2) {
        ArrayFindChunksSorted(knot, out, k);
        return;
    }
    // Degree 0: every knot is a kink on its own.
    for (int j = 0; j < knot.Count(); ++j) out.Add(j, knot.Count());
}

template <class T>
void Append(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int step) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg, std::max(step, 1));
}

// A new empty segment of seg's kind holding seg's control points first .. first + count - 1 and
// its knots first .. first + count + p (degree p); none when the kind gives no empty segment or
// no writable knot vector.
template <class T>
BaseSegment<T>* MakeKnotPiece(BaseSegment<T> const& seg, BKnot<T> const& knot, int first,
                              int count) {
    BaseSegment<T>* piece = seg.CloneEmpty();
    if (piece == nullptr) return nullptr;
    BKnot<T>* k = piece->KnotM();
    if (k == nullptr) {
        delete piece;
        return nullptr;
    }
    int const p = knot.m_p;
    int const n = count + p + 1;
    k->DynamicArray<T>::Reset();
    k->ReAllocMem(n);
    for (int j = 0; j < n; ++j) k->Add(knot[first + j], n);
    k->m_p = knot.m_p;
    piece->AllocPIntr(seg, Interval{first, count});
    return piece;
}

// Reference forms set by the division.
template <class T>
void MakeDetached(PRef<T>& r) {
    r.m_refresh = -1;
    r.m_pnt = -1;
    r.m_uv = Interval{};
}

template <class T>
void MakeNewPnt(PRef<T>& r, int i) {
    r.m_refresh = 3;
    r.m_pnt = i;
}

template <class T>
void Inherit(PRef<T>& r, PRef<T> const& src) {
    r.m_refresh = src.m_refresh;
    r.m_pnt = src.m_pnt;
    r.m_uv = src.m_uv;
}

template <class T>
void MakeLegacyJoint(PRef<T>& r, int index) {
    r.m_refresh = -1;
    r.m_pnt = index;
    r.m_uv = Interval{};
}

// A joint numbered from the counter: a negative number is stored without making a new point.
template <class T>
void MakeJoint(PRef<T>& r, int i) {
    if (i >= 0) r.m_refresh = 3;
    r.m_pnt = i;
}

// The stored-point index a legacy cut carries: -1 without a shared record, and any value below
// -1 read as -1.
template <class T>
int LegacyIndex(SegCutLeg<T> const& cut) {
    Index const* idx = cut.index.GetObj();
    if (idx == nullptr) return -1;
    return idx->m_val < -1 ? -1 : idx->m_val;
}

template <class T>
bool IsNum(T v) {
    return v == v;
}

// The index of the value equal to v in an ascending array, or -1 (exact bisection).
template <class T>
int FindExact(DynamicArray<T> const& a, T v) {
    int lo = 0;
    int hi = a.Length();
    while (lo < hi) {
        int const mid = lo + (hi - lo) / 2;
        if (a[mid] < v)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < a.Length() && a[lo] == v ? lo : -1;
}

// The control point that stands for the segment's start or end on the curve, or none. On an open
// segment these are its first and last control points. A closed segment ends where it starts,
// and only when its knot vector starts with a kink (as the kink insertion leaves a closed copy)
// does its first control point lie on the curve there; its last control point is an overlap
// copy of an interior point and never stands for the end.
template <class T>
PRef<T> const* EndOnCurve(BaseSegment<T> const& seg, bool atEnd) {
    if (seg.Count() < 1) return nullptr;
    if (!seg.m_closed) return &seg.PC(atEnd ? seg.Count() - 1 : 0);
    BKnot<T> const* k = UsableKnot(seg);
    if (k == nullptr) return nullptr;
    Interval const run = FindKnotRun(*k, seg.StartT());
    if (run.start != 0 || run.count < k->m_p + 1) return nullptr;
    return &seg.PC(0);
}

// The crop shared by the B-spline and NURBS kinds.
template <class T>
BaseSegment<T>* CropCurved(BaseSegment<T> const& seg, T t0, T t1, int i0, int i1) {
    if (!IsNum(t0) || !IsNum(t1)) return nullptr;
    if (t0 < seg.StartT()) t0 = seg.StartT();
    if (t1 > seg.EndT()) t1 = seg.EndT();
    if (!(t0 < t1)) return nullptr;
    BaseSegment<T>* kinked = seg.CloneInsertKinks(Vec2<T>(t0, t1));
    if (kinked == nullptr) return nullptr;
    BaseSegment<T>* piece = kinked->CloneCropKinks(t0, t1, i0, i1);
    delete kinked;
    if (piece != nullptr) piece->m_id = seg.m_id;
    return piece;
}

} // namespace

// ---- Knot-level tools --------------------------------------------------------------------------

template <class T>
template <class V>
BaseSegment<T>* BaseSegment<T>::CloneInsertKinks(V const& params) const {
    BKnot<T> const* knot = UsableKnot(*this);
    if (knot == nullptr) return nullptr;
    // A parameter that is not a number, or one outside the range, would put a knot out of
    // order: no copy is made for it.
    T const* v = nullptr;
    int n = 0;
    if constexpr (std::is_same_v<V, Vec2<T>>) {
        v = &params.x;
        n = 2;
    } else {
        v = params.m_buffer;
        n = params.Length();
    }
    for (int j = 0; j < n; ++j)
        if (!IsNum(v[j]) || v[j] < StartT() || v[j] > EndT()) return nullptr;

    // On a closed segment the end is the start once more: a kink asked there is made at the
    // start (knot insertion works within the period), once.
    DynamicArray<T> wrapped;
    bool wrap = false;
    bool hasStart = false;
    for (int j = 0; m_closed && j < n; ++j) {
        wrap = wrap || v[j] == EndT();
        hasStart = hasStart || v[j] == StartT();
    }
    if (wrap) {
        wrapped.ReAllocMem(n);
        for (int j = 0; j < n; ++j) {
            if (v[j] != EndT())
                wrapped.Add(v[j], n);
            else if (!hasStart)
                wrapped.Add(StartT(), n);
        }
    }

    BaseSegment* result = nullptr;
    {
        auto ref = KnotTBuffScopeSL();
        DynamicArray<T>& ks = ref.GetObj()->m_value;
        if (wrap)
            knot->CalcKinksKnots(ks, wrapped);
        else
            knot->CalcKinksKnots(ks, params);
        result = ks.Length() > 0 ? CloneInsertKnot(ks) : Clone();
    }
    if (result == nullptr) return nullptr;
    if (m_closed) {
        // A closed copy starts at its first kink, so that its pieces run from kink to kink.
        BKnot<T> const* rk = UsableKnot(*result);
        int first = -1;
        if (rk != nullptr) {
            int const p = rk->m_p;
            for (int j = 0; j < rk->Count() && first < 0;) {
                int run = 1;
                while (j + run < rk->Count() && (*rk)[j + run] == (*rk)[j]) ++run;
                if (run >= p + 1) first = j;
                j += run;
            }
        }
        if (first > 0) result->ShiftClosed(first);
    }
    return result;
}

template <class T>
int BaseSegment<T>::CloneExplodeKinks(Container<BaseSegment>& out) const {
    BKnot<T> const* knot = UsableKnot(*this);
    if (knot == nullptr) return 0;
    DynamicArray<int> starts;
    FindKinkStarts(*knot, starts);
    int const runs = starts.Length();
    if (runs < 2) return 0;
    int const p = knot->m_p;
    int made = 0;
    for (int j = 0; j + 1 < runs; ++j) {
        int const s0 = starts[j];
        int const s1 = starts[j + 1];
        // A piece needs its control points; a vector that describes more than the segment holds
        // is damaged and gives no piece there.
        if (s1 > Count() || s1 + p >= knot->Count()) break;
        BaseSegment* piece = MakeKnotPiece(*this, *knot, s0, s1 - s0);
        if (piece == nullptr) break;
        if (m_id >= 0) piece->m_id = m_id;
        piece->RefreshBox();
        Append(out, piece, runs);
        ++made;
    }
    return made;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneCropKinks(T t0, T t1, int i0, int i1) const {
    if (t0 == t1) return nullptr;
    BKnot<T> const* knot = UsableKnot(*this);
    if (knot == nullptr || !IsNum(t0) || !IsNum(t1)) return nullptr;
    int const p = knot->m_p;
    Interval const r0 = FindKnotRun(*knot, t0);
    Interval const r1 = FindKnotRun(*knot, t1);
    // Both ends must be kinks; anything else would cut through a span.
    if (r0.count < p + 1 || r1.count < p + 1) return nullptr;
    int const a = r0.start + r0.count - (p + 1);
    int const b = r1.start;
    if (b <= a || b > Count() || b + p >= knot->Count()) return nullptr;
    BaseSegment* piece = MakeKnotPiece(*this, *knot, a, b - a);
    if (piece == nullptr) return nullptr;
    piece->m_id = m_id;
    int const last = piece->Count() - 1;
    if (last < 0) {
        delete piece;
        return nullptr;
    }

    // An end reached exactly keeps the reference of the control point that stands there (none
    // on a closed segment whose start is not a kink).
    PRefT const* ownStart = EndOnCurve(*this, false);
    PRefT const* ownEnd = EndOnCurve(*this, true);
    PRefT& first = piece->PM(0);
    if (first.m_pnt >= 0) MakeDetached(first);
    if (i0 >= 0)
        MakeNewPnt(first, i0);
    else if (t0 == StartT() && ownStart != nullptr)
        Inherit(first, *ownStart);

    PRefT& end = piece->PM(last);
    if (end.m_pnt >= 0) MakeDetached(end);
    if (i1 >= 0)
        MakeNewPnt(end, i1);
    else if (t1 == EndT() && ownEnd != nullptr)
        Inherit(end, *ownEnd);

    piece->RefreshBox();
    return piece;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneCrop(T t, int i, e_FwdRev const& side) const {
    if (side == 1) return CloneCrop(StartT(), t, -1, i);
    return CloneCrop(t, EndT(), i, -1);
}

template <class T>
BaseSegment<T>* BSplineSegment<T>::CloneCrop(T t0, T t1, int startIndex, int endIndex) const {
    return CropCurved<T>(*this, t0, t1, startIndex, endIndex);
}

template <class T>
BaseSegment<T>* NurbsSegment<T>::CloneCrop(T t0, T t1, int startIndex, int endIndex) const {
    return CropCurved<T>(*this, t0, t1, startIndex, endIndex);
}

// ---- Division at cut records -------------------------------------------------------------------

template <class T>
Interval BaseSegment<T>::DivideCutsView(Container<BaseSegment>& out, SegDivCutList<T> const& cuts,
                                        e_SegDivMode mode) const {
    int const entry = out.Length();
    if (mode != e_SegDivAll && mode != e_SegDivInOut && mode != e_SegDivKeepAll)
        return Interval{entry, 0};
    int const n = cuts.count;
    if (n < 0 || (n > 0 && cuts.at == nullptr)) return Interval{};

    // Every check comes before anything is appended.
    SegDivCutRead<T> prev{};
    for (int j = 0; j < n; ++j) {
        SegDivCutRead<T> c{};
        if (!cuts.at(cuts.list, j, c) || !IsNum(c.t)) return Interval{};
        if (j > 0 && prev.t > c.t) return Interval{};
        if (mode == e_SegDivInOut && c.side == -1) return Interval{};
        // No cut is shared by so many pieces; a count like this is a damaged record.
        if (mode == e_SegDivKeepAll && c.hits > (1 << 16)) return Interval{};
        prev = c;
    }

    if (n == 0) {
        BaseSegment* whole = Clone();
        if (whole != nullptr) Append(out, whole, 1);
        return Interval{entry, out.Length() - entry};
    }

    auto cut = [&](int j) {
        SegDivCutRead<T> c{};
        cuts.at(cuts.list, j, c);
        return c;
    };
    int const step = n + 1;
    bool const keepAll = mode == e_SegDivKeepAll;
    auto place = [&](BaseSegment* piece) {
        if (piece != nullptr || keepAll) Append(out, piece, step);
    };
    auto placeholders = [&](SegDivCutRead<T> const& c) {
        for (int k = 1; k < c.hits; ++k) Append<T>(out, nullptr, step);
    };

    T const s = StartT();
    T const e = EndT();
    // The segment's own ends; a closed segment's end is its start, and it has a control point
    // there only when it starts at a kink.
    PRefT const* ownStart = EndOnCurve(*this, false);
    PRefT const* ownEnd = EndOnCurve(*this, true);
    int const startPnt = ownStart != nullptr && ownStart->m_refresh == 3 ? ownStart->m_pnt : -1;
    int const endPnt = ownEnd != nullptr && ownEnd->m_refresh == 3 ? ownEnd->m_pnt : -1;

    SegDivCutRead<T> const c0 = cut(0);
    bool make = keepAll || (c0.t > s && (mode == e_SegDivAll || c0.side == 1));
    if (make) place(CloneCrop(s, c0.t, startPnt, c0.newPnt));
    if (keepAll) placeholders(c0);

    SegDivCutRead<T> a = c0;
    for (int j = 0; j + 1 < n; ++j) {
        SegDivCutRead<T> const b = cut(j + 1);
        make =
            keepAll || (b.t - a.t > T(0) && (mode == e_SegDivAll || (a.side == 0 && b.side == 1)));
        if (make) place(CloneCrop(a.t, b.t, a.newPnt, b.newPnt));
        if (keepAll) placeholders(b);
        a = b;
    }

    make = keepAll || (e > a.t && (mode == e_SegDivAll || a.side == 0));
    if (make) place(CloneCrop(a.t, e, a.newPnt, endPnt));

    if (keepAll) {
        // Empty entries become degenerate pieces at the point where they stand, so that every
        // segment divided with the same cut counts gives the same number of entries.
        // A closed segment without a control point at its start gets a detached point there.
        PntPos<T> closing;
        if (ownStart == nullptr || ownEnd == nullptr) {
            Vec3<T> at;
            CalcPnt(at, s);
            closing.AllocCp(at);
        }
        int const end = out.Length();
        for (int k = entry; k < end; ++k) {
            if (out[k] != nullptr) continue;
            PRefT const* p = nullptr;
            if (k == entry)
                p = ownStart != nullptr ? ownStart : &closing;
            else if (k == end - 1)
                p = ownEnd != nullptr ? ownEnd : &closing;
            else if (out[k - 1] != nullptr && out[k - 1]->Count() > 0)
                p = &out[k - 1]->PC(out[k - 1]->Count() - 1);
            if (p == nullptr) continue;
            BaseSegment* dot = CloneEmpty();
            if (dot == nullptr) continue;
            dot->AllocLine(*p, *p);
            out[k] = dot;
        }
    }
    return Interval{entry, out.Length() - entry};
}

// ---- Division at parameters with numbered joints -----------------------------------------------

template <class T>
Interval BaseSegment<T>::CloneDivTDirtyPnt(Container<BaseSegment>& out, NewPntCnt& counter,
                                           DynamicArray<T> const& params, unsigned step) const {
    int const entry = out.Length();
    int const grow = static_cast<int>(std::min<unsigned>(std::max(step, 1u), 1u << 20));
    int const len = params.Length();
    // Parameters must be numbers, ascending and within the range: anything else would give
    // pieces out of order or knots out of order.
    for (int j = 0; j < len; ++j) {
        if (!IsNum(params[j]) || params[j] < StartT() || params[j] > EndT()) return Interval{};
        if (j > 0 && params[j - 1] > params[j]) return Interval{};
    }

    if (len == 0) {
        BaseSegment* whole = Clone();
        if (whole == nullptr) return Interval{};
        whole->DirtyPnt();
        Append(out, whole, grow);
        return Interval{entry, 1};
    }

    if (Count() == 2) {
        PntPos<T> from;
        from.Copy(PC(0));
        for (int j = 0; j <= len; ++j) {
            PntPos<T> to;
            if (j == len) {
                to.Copy(PC(1));
            } else {
                Vec3<T> p;
                CalcPnt(p, params[j]);
                to.AllocCp(p);
            }
            Append<T>(out, new LineSegment<T>(from, to), grow);
            from.Copy(to);
        }
    } else {
        BaseSegment* kinked = CloneInsertKinks(params);
        if (kinked == nullptr) return Interval{};
        kinked->CloneExplodeKinks(out);
        delete kinked;
    }

    int const end = out.Length();
    for (int k = entry; k + 1 < end; ++k) {
        int const i = counter.Next();
        MakeJoint(out[k]->PM(out[k]->Count() - 1), i);
        MakeJoint(out[k + 1]->PM(0), i);
    }
    if (end > entry && (m_closed || IsLocked())) {
        int const i = counter.Next();
        MakeJoint(out[end - 1]->PM(out[end - 1]->Count() - 1), i);
        MakeJoint(out[entry]->PM(0), i);
    }
    for (int k = entry; k < end; ++k) out[k]->DirtyNonRemapPnt();
    return Interval{entry, end - entry};
}

namespace {

// The arc length of a curved segment by Gauss-Legendre quadrature of its speed: a table of the
// length up to the ends of equal parts of each knot span, and the parameter at a length by a
// Newton iteration kept inside the part that holds it. Equal pieces measured so agree to far
// below 1e-9 of their length, which the arc-length cache (circle arcs through three points,
// a bounded number per span) does not reach.
template <class T>
class SegDivArcLen {
public:
    explicit SegDivArcLen(BaseSegment<T> const& seg) : m_seg(seg) {
        T const s = seg.StartT();
        T const e = seg.EndT();
        if (!(e > s)) return;
        BKnot<T> own;
        BKnot<T> const* knot = seg.Knot();
        if (knot == nullptr) {
            seg.CalcKnot(own);
            knot = &own;
        }
        // The span ends inside the range, ascending, each once.
        std::vector<T> ends{s};
        for (int k = 0; k < knot->Count(); ++k) {
            T const v = (*knot)[k];
            if (v > ends.back() && v < e) ends.push_back(v);
        }
        ends.push_back(e);
        m_t.push_back(s);
        m_len.push_back(T(0));
        for (std::size_t k = 0; k + 1 < ends.size(); ++k)
            for (int j = 1; j <= c_parts; ++j) {
                T const a = m_t.back();
                T const b = j == c_parts ? ends[k + 1]
                                         : ends[k] + (ends[k + 1] - ends[k]) * T(j) / T(c_parts);
                m_len.push_back(m_len.back() + Gauss(a, b));
                m_t.push_back(b);
            }
    }

    T Total() const { return m_len.empty() ? T(0) : m_len.back(); }

    // The parameter at arc length l from the start (0 < l < Total()).
    T ParamAt(T l) const {
        std::size_t const k = static_cast<std::size_t>(
            std::upper_bound(m_len.begin(), m_len.end(), l) - m_len.begin());
        if (k == 0) return m_t.front();
        if (k >= m_len.size()) return m_t.back();
        T lo = m_t[k - 1];
        T hi = m_t[k];
        T const want = l - m_len[k - 1];
        T const part = m_len[k] - m_len[k - 1];
        T t = part > T(0) ? lo + (hi - lo) * want / part : lo;
        for (int round = 0; round < 40; ++round) {
            T const f = Gauss(m_t[k - 1], t) - want;
            if (std::abs(f) <= std::numeric_limits<T>::epsilon() * Total()) break;
            if (f > T(0))
                hi = t;
            else
                lo = t;
            T const v = Speed(t);
            T next = v > T(0) ? t - f / v : (lo + hi) / 2;
            // A step that leaves the bracket halves it instead.
            if (!(next > lo && next < hi)) next = (lo + hi) / 2;
            if (next == t) break;
            t = next;
        }
        return t;
    }

private:
    static constexpr int c_parts = 16;

    T Speed(T t) const {
        StaticArray<Vec3<T>, 3, 3> d;
        d.m_count = 3;
        m_seg.CalcDer3(d, t);
        return d[1].Length();
    }

    // The 8-point rule over [a, b].
    T Gauss(T a, T b) const {
        static constexpr double x[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                        0.9602898564975363};
        static constexpr double w[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745,
                                        0.1012285362903763};
        T const h = (b - a) / T(2);
        T const m = (a + b) / T(2);
        T sum = T(0);
        for (int i = 0; i < 4; ++i)
            sum += T(w[i]) * (Speed(m - h * T(x[i])) + Speed(m + h * T(x[i])));
        return sum * h;
    }

    BaseSegment<T> const& m_seg;
    std::vector<T> m_t;   // part ends, ascending
    std::vector<T> m_len; // length up to each part end
};

} // namespace

template <class T>
T SegArcLength(BaseSegment<T> const& seg) {
    return SegDivArcLen<T>(seg).Total();
}

template <class T>
Interval BaseSegment<T>::CloneDivCntDirtyPnt(Container<BaseSegment>& out, NewPntCnt& counter,
                                             unsigned n, unsigned step) const {
    auto ref = InsertTBuffScopeSL();
    DynamicArray<T>& ts = ref.GetObj()->m_value;
    T const s = StartT();
    T const e = EndT();
    unsigned const first = m_closed ? 0u : 1u;
    // A curved segment measures itself; a straight one by its cache-free CalcLength.
    std::unique_ptr<SegDivArcLen<T>> arc;
    if (Count() > 2 && n > 1) arc = std::make_unique<SegDivArcLen<T>>(*this);
    T const len = arc ? arc->Total() : CalcLength();
    // Control points all at one place make a segment of no length, whatever rounding leaves.
    T polygon = T(0);
    for (int k = 1; arc && k < Count(); ++k)
        polygon += (PC(k).CalcCp() - PC(k - 1).CalcCp()).Length();
    bool const measured = arc && polygon > T(0) && len > T(0) && std::isfinite(len);
    if (n > first) ts.ReAllocMem(static_cast<int>(n - first));
    for (unsigned j = first; j < n; ++j) {
        T t = s;
        if (j > 0) {
            T const at = len / static_cast<T>(n) * static_cast<T>(j);
            if (measured)
                t = arc->ParamAt(at);
            else if (!arc && len > T(0))
                t = CalcLengthT(at);
            else
                t = s + static_cast<T>(j) * (e - s) / static_cast<T>(n);
        }
        // Rounding may carry a parameter a hair out of order or out of the range.
        if (!(t >= s)) t = s;
        if (t > e) t = e;
        if (ts.Length() > 0 && t < ts[ts.Length() - 1]) t = ts[ts.Length() - 1];
        ts.Add(t, static_cast<int>(n));
    }
    return CloneDivTDirtyPnt(out, counter, ts, step);
}

// ---- Legacy division ---------------------------------------------------------------------------

template <class T>
template <class C>
void BaseSegment<T>::DivideLegacy(Container<BaseSegment>& out, Container<C> const& cuts,
                                  e_SegDivLeg mode) const {
    if (Count() == 2)
        DivideLine(out, cuts);
    else
        DivideCurve(out, cuts, mode);
}

namespace {

// The parameters of a legacy cut list into out; false for an empty slot, a parameter that is not
// a number, or a list out of order.
template <class C, class T>
bool LegacyParams(Container<C> const& cuts, DynamicArray<T>& out) {
    int const n = cuts.Length();
    out.ReAllocMem(n);
    for (int j = 0; j < n; ++j) {
        if (cuts[j] == nullptr || !IsNum(cuts[j]->t)) return false;
        if (j > 0 && out[j - 1] > cuts[j]->t) return false;
        out.Add(cuts[j]->t, n);
    }
    return true;
}

// The joints of the appended pieces entry .. end - 1: each pair whose joint lies at a cut
// carries the cut's stored-point index; a closed segment divided into one piece joins that
// piece to itself. cutOf(k) names the cut at joint k (between pieces k and k + 1) or is -1.
template <class T, class C, class F>
void LegacyJoints(Container<BaseSegment<T>>& out, int entry, Container<C> const& cuts, bool closed,
                  F cutOf) {
    int const end = out.Length();
    auto join = [&](int k, BaseSegment<T>& a, BaseSegment<T>& b) {
        int const c = cutOf(k, a, b);
        if (c < 0) return;
        int const idx = LegacyIndex(*cuts[c]);
        MakeLegacyJoint(a.PM(a.Count() - 1), idx);
        MakeLegacyJoint(b.PM(0), idx);
    };
    for (int k = entry; k + 1 < end; ++k)
        if (out[k] != nullptr && out[k + 1] != nullptr) join(k - entry, *out[k], *out[k + 1]);
    if (closed && end - entry == 1 && out[entry] != nullptr) join(0, *out[entry], *out[entry]);
}

} // namespace

template <class T>
template <class C>
void BaseSegment<T>::DivideCurve(Container<BaseSegment>& out, Container<C> const& cuts,
                                 e_SegDivLeg mode) const {
    if (mode != e_SegDivLegExact && mode != e_SegDivLegCubic) return;
    int const entry = out.Length();
    int const n = cuts.Length();
    if (n == 0) {
        if (BaseSegment* whole = Clone()) Append(out, whole, 1);
        return;
    }
    DynamicArray<T> ts;
    if (!LegacyParams(cuts, ts)) return;

    // The joint at a cut is found by its parameter: the end of the piece before it or the start
    // of the piece after it.
    auto byParam = [&](int, BaseSegment& a, BaseSegment& b) {
        int c = FindExact(ts, a.EndT());
        if (c < 0) c = FindExact(ts, b.StartT());
        return c;
    };

    bool cubic = mode == e_SegDivLegCubic;
    if constexpr (!std::is_same_v<T, double>) cubic = false; // the cubic builder is double only
    if (!cubic) {
        BaseSegment* kinked = CloneInsertKinks(ts);
        if (kinked == nullptr) {
            if (BaseSegment* whole = Clone()) Append(out, whole, 1);
            return;
        }
        kinked->CloneExplodeKinks(out);
        delete kinked;
        LegacyJoints(out, entry, cuts, m_closed, byParam);
        return;
    }

    if constexpr (std::is_same_v<T, double>) {
        DynamicArray<T> q;
        q.ReAllocMem(n + 2);
        q.Add(StartT(), n + 2);
        for (int j = 0; j < n; ++j) q.Add(ts[j], n + 2);
        q.Add(EndT(), n + 2);
        BRay<T> ra;
        CalcTan(ra, q[0]);
        for (int k = 0; k <= n; ++k) {
            BRay<T> rb;
            CalcTan(rb, q[k + 1]);
            T const d = (q[k + 1] - q[k]) / T(3);
            Vec3<T> p1;
            Vec3<T> p2;
            CalcPnt(p1, q[k] + d);
            CalcPnt(p2, q[k] + T(2) * d);
            BaseSegment* piece = CloneEmpty();
            if (piece == nullptr) return;
            piece->AllocIsoBezier(ra, p1, p2, rb);
            Append(out, piece, 1);
            ra = rb;
        }
        // Each cubic runs over a parameter range of its own, so the joints cannot be found by
        // parameter: joint k lies at cut k by construction.
        LegacyJoints(out, entry, cuts, m_closed, [&](int k, BaseSegment& a, BaseSegment& b) {
            return k < n ? k : byParam(k, a, b);
        });
    }
}

template <class T>
template <class C>
void BaseSegment<T>::DivideLine(Container<BaseSegment>& out, Container<C> const& cuts) const {
    int const entry = out.Length();
    int const n = cuts.Length();
    if (n == 0) {
        if (BaseSegment* whole = Clone()) Append(out, whole, 1);
        return;
    }
    DynamicArray<T> ts;
    if (!LegacyParams(cuts, ts)) return;
    T const s = StartT();
    T const e = EndT();
    int const last = Count() - 1;

    // The reference for a piece end at cut j (-1: the start, n: the end).
    auto refAt = [&](int j, PntPos<T>& own) -> PRefT const& {
        T const t = j < 0 ? s : (j >= n ? e : ts[j]);
        if (t <= s) return PC(0);
        if (t >= e) return PC(last);
        Vec3<T> p;
        CalcPnt(p, t);
        own.AllocCp(p);
        MakeLegacyJoint(own, LegacyIndex(*cuts[j]));
        return own;
    };
    // The parameters each piece was cut at: a line keeps the range 0 .. 1 whatever it is cut
    // from, so the joints are found by these rather than by the pieces' own ranges.
    DynamicArray<T> from;
    DynamicArray<T> to;
    auto piece = [&](int ja, int jb) {
        T const ta = ja < 0 ? s : ts[ja];
        T const tb = jb >= n ? e : ts[jb];
        BaseSegment* seg = CloneEmpty();
        if (seg == nullptr) return;
        from.Add(ta, n + 1);
        to.Add(tb, n + 1);
        PntPos<T> ra;
        PntPos<T> rb;
        PRefT const& a = refAt(ja, ra);
        PRefT const& b = refAt(jb, rb);
        seg->AllocLine(a, b, ta, tb);
        if (m_id >= 0) seg->m_id = m_id;
        Append(out, seg, n + 1);
    };

    if (ts[0] > s) piece(-1, 0);
    for (int j = 1; j < n; ++j)
        if (ts[j] > ts[j - 1]) piece(j - 1, j);
    if (e > ts[n - 1]) piece(n - 1, n);

    LegacyJoints(out, entry, cuts, m_closed, [&](int k, BaseSegment&, BaseSegment&) {
        int const kb = (k + 1) % from.Length();
        int c = FindExact(ts, to[k]);
        if (c < 0) c = FindExact(ts, from[kb]);
        return c;
    });
}

template <class T>
void BaseSegment<T>::SubDivide(Container<BaseSegment>& out, int n, e_SegDivLeg mode) const {
    Container<SegCutLeg<T>> cuts;
    if (n > 1) CalcSegLengthSubDivCut(cuts, n);
    DivideLegacy(out, cuts, mode);
}

#define VEMRO_SEG_DIVIDE_INST(T)                                                                   \
    template BaseSegment<T>* BaseSegment<T>::CloneInsertKinks<Vec2<T>>(Vec2<T> const&) const;      \
    template BaseSegment<T>* BaseSegment<T>::CloneInsertKinks<DynamicArray<T>>(                    \
        DynamicArray<T> const&) const;                                                             \
    template int BaseSegment<T>::CloneExplodeKinks(Container<BaseSegment<T>>&) const;              \
    template BaseSegment<T>* BaseSegment<T>::CloneCropKinks(T, T, int, int) const;                 \
    template BaseSegment<T>* BaseSegment<T>::CloneCrop(T, int, e_FwdRev const&) const;             \
    template BaseSegment<T>* BSplineSegment<T>::CloneCrop(T, T, int, int) const;                   \
    template BaseSegment<T>* NurbsSegment<T>::CloneCrop(T, T, int, int) const;                     \
    template Interval BaseSegment<T>::DivideCutsView(Container<BaseSegment<T>>&,                   \
                                                     SegDivCutList<T> const&, e_SegDivMode) const; \
    template Interval BaseSegment<T>::CloneDivTDirtyPnt(Container<BaseSegment<T>>&, NewPntCnt&,    \
                                                        DynamicArray<T> const&, unsigned) const;   \
    template Interval BaseSegment<T>::CloneDivCntDirtyPnt(Container<BaseSegment<T>>&, NewPntCnt&,  \
                                                          unsigned, unsigned) const;               \
    template void BaseSegment<T>::DivideLegacy<SegCutLeg<T>>(                                      \
        Container<BaseSegment<T>>&, Container<SegCutLeg<T>> const&, e_SegDivLeg) const;            \
    template void BaseSegment<T>::DivideCurve<SegCutLeg<T>>(                                       \
        Container<BaseSegment<T>>&, Container<SegCutLeg<T>> const&, e_SegDivLeg) const;            \
    template void BaseSegment<T>::DivideLine<SegCutLeg<T>>(Container<BaseSegment<T>>&,             \
                                                           Container<SegCutLeg<T>> const&) const;  \
    template void BaseSegment<T>::SubDivide(Container<BaseSegment<T>>&, int, e_SegDivLeg) const;   \
    template T SegArcLength(BaseSegment<T> const&);

VEMRO_SEG_DIVIDE_INST(double)
VEMRO_SEG_DIVIDE_INST(float)

#undef VEMRO_SEG_DIVIDE_INST

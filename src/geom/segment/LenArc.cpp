#include "geom/segment/LenArc.h"

#include "base/Container.h"
#include "base/Line.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

template <class T, class S>
Vec3<T> PntAt(S const& seg, T t) {
    Vec3<T> p;
    seg.CalcPnt(p, t);
    return p;
}

// Appends an entry that the cache takes over (growing by step when full).
template <class C, class E>
void Own(C& cache, E* e, int step) {
    cache.m_items = MoveItemToCont(cache.m_items, cache.m_count, cache.m_capacity, e, step);
}

// The arc length from the point p0 at t0 to the point at u, through the point at the middle
// parameter: on a rational arc that point lies off the arc's middle, so the circle is the one
// through the three points wherever the middle one lies.
template <class T, class S>
T ArcTo(S const& seg, Vec3<T> const& p0, T t0, T u) {
    return ArcThrough3PntLength(p0, PntAt(seg, (t0 + u) * T(0.5)), PntAt(seg, u));
}

// Both list searches: the entry whose key (start parameter or cumulative length) holds x.
template <class L, class Key, class T>
int FindSpanBy(L const& cache, T x, Key key) {
    int const n = cache.Length();
    if (n == 0) return -1;
    if (x > key(*cache[n - 1])) return n - 1;
    if (x < key(*cache[0])) return -1;
    int k = 0;
    if (n >= 3) {
        int lo = 0;
        int hi = n - 1;
        while (lo + 1 < hi) {
            int const mid = (lo + hi) / 2;
            if (x < key(*cache[mid]))
                hi = mid;
            else
                lo = mid;
        }
        k = lo;
    }
    // Equal keys (entries of repeated knots) resolve to the first of them.
    while (k > 0 && x <= key(*cache[k - 1])) --k;
    return k;
}

} // namespace

template <class T, class S>
LenArc<T, S>::LenArc(Vec3<T> const& p0, Vec3<T> const& pm, Vec3<T> const& p1, T t0, T tm, T t1)
    : m_p0(p0), m_pm(pm), m_p1(p1), m_t0(t0), m_tm(tm), m_t1(t1),
      m_len(ArcThrough3PntLength(p0, pm, p1)) {}

template <class T, class S>
void LenArc<T, S>::AllocLen(Container<LenArc>& cache, S const& seg, BKnot<T> const& knot, T tol) {
    if (seg.Count() == 2) return;
    if (seg.IsSingularP(tol)) {
        Vec3<T> const p = seg.Count() > 0 ? seg.PC(0).CalcCp() : Vec3<T>(T(0), T(0), T(0));
        // The entry covers the segment's own range: one placed at 0 would send every length
        // query of a segment over [2, 3] to the parameter 0, outside that range.
        T const t0 = seg.StartT();
        T const t1 = seg.EndT();
        auto* e = new LenArc(p, p, p, t0, (t0 + t1) * T(0.5), t1);
        e->m_len = T(0);
        e->m_conv = true;
        e->m_key = ShapeKey(seg);
        Own(cache, e, 1);
        return;
    }
    int const p = knot.Degree();
    int const n = knot.Count();
    if (p < 0 || n - 2 * p - 1 <= 0) return;
    int const spans = n - 2 * p - 1;
    int const limit = 16 * p * spans;
    cache.ReAllocMem(limit > spans ? limit : spans);
    for (int j = p; j <= n - p - 2; ++j) {
        T const t0 = knot[j];
        T const t1 = knot[j + 1];
        T const tm = (t0 + t1) * T(0.5);
        Own(cache, new LenArc(PntAt(seg, t0), PntAt(seg, tm), PntAt(seg, t1), t0, tm, t1), spans);
    }

    // The new list of each pass is built in a per-thread scratch list and then swapped in.
    thread_local Container<LenArc> s_next;
    while (cache.Length() < limit) {
        bool open = false;
        for (int i = 0; i < cache.Length() && !open; ++i) open = !cache[i]->m_conv;
        if (!open) break;
        s_next.Reset();
        s_next.ReAllocMem(2 * cache.Length());
        for (int i = 0; i < cache.Length(); ++i) {
            LenArc* e = cache[i];
            if (e->m_conv) {
                // Carried over: the slot gives its item up to the new list.
                cache[i] = nullptr;
                Own(s_next, e, 1);
                continue;
            }
            T const ta = (e->m_t0 + e->m_tm) * T(0.5);
            T const tb = (e->m_tm + e->m_t1) * T(0.5);
            auto* a = new LenArc(e->m_p0, PntAt(seg, ta), e->m_pm, e->m_t0, ta, e->m_tm);
            Own(s_next, a, 1);
            auto* b = new LenArc(e->m_pm, PntAt(seg, tb), e->m_p1, e->m_tm, tb, e->m_t1);
            Own(s_next, b, 1);
            if (std::abs(e->m_len - (a->m_len + b->m_len)) < tol) a->m_conv = b->m_conv = true;
        }
        // The replaced entries are deleted (carried slots hold null); then the lists swap
        // their blocks.
        cache.Reset();
        std::swap(cache.m_items, s_next.m_items);
        std::swap(cache.m_count, s_next.m_count);
        std::swap(cache.m_capacity, s_next.m_capacity);
    }
    s_next.Reset();

    T cum = T(0);
    for (int i = 0; i < cache.Length(); ++i) {
        cache[i]->m_cum = cum;
        cum += cache[i]->m_len;
    }
    if (cache.Length() > 0) cache[0]->m_key = ShapeKey(seg);
}

template <class T, class S>
std::uint64_t LenArc<T, S>::ShapeKey(S const& seg) {
    // FNV-1a over the bytes of everything the shape depends on.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](void const* data, std::size_t size) {
        unsigned char const* b = static_cast<unsigned char const*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    };
    int const n = seg.Count();
    mix(&n, sizeof n);
    bool const closed = seg.m_closed;
    mix(&closed, sizeof closed);
    for (int i = 0; i < n; ++i) {
        Vec3<T> const p = seg.PC(i).CalcCp();
        T const w = seg.Weight(i);
        T const v[4] = {p.x, p.y, p.z, w};
        mix(v, sizeof v);
    }
    if (BKnot<T> const* knot = seg.Knot()) {
        int const k = knot->Count();
        int const d = knot->Degree();
        mix(&k, sizeof k);
        mix(&d, sizeof d);
        if (k > 0) mix(&(*knot)[0], sizeof(T) * static_cast<std::size_t>(k));
    }
    return h;
}

template <class T, class S>
bool LenArc<T, S>::IsFresh(Container<LenArc> const& cache, S const& seg) {
    return cache.Length() > 0 && cache[0] != nullptr && cache[0]->m_key == ShapeKey(seg);
}

template <class T, class S>
T LenArc<T, S>::CalcLength(Container<LenArc> const& cache, S const& seg) {
    if (seg.Count() == 2) return (PntAt(seg, seg.EndT()) - PntAt(seg, seg.StartT())).Length();
    int const n = cache.Length();
    if (n == 0 || !IsFresh(cache, seg)) return T(0);
    return cache[n - 1]->m_cum + cache[n - 1]->m_len;
}

template <class T, class S>
T LenArc<T, S>::CalcLength(Container<LenArc> const& cache, S const& seg, T t) {
    if (seg.Count() == 2) return (PntAt(seg, t) - PntAt(seg, seg.StartT())).Length();
    if (!IsFresh(cache, seg)) return T(0);
    int const k = FindArcSpanT(cache, t);
    if (k < 0) return T(0);
    LenArc const& e = *cache[k];
    return e.m_cum + ArcTo(seg, PntAt(seg, e.m_t0), e.m_t0, t);
}

template <class T, class S>
T LenArc<T, S>::CalcLengthT(Container<LenArc> const& cache, S const& seg, T s) {
    if (s <= T(0)) return seg.StartT();
    if (seg.Count() == 2) {
        T const L = seg.CalcLength();
        // A line of no length has its whole length at its start.
        if (!(L > T(0))) return seg.StartT();
        return seg.StartT() + (seg.EndT() - seg.StartT()) * s / L;
    }
    if (!IsFresh(cache, seg)) return T(-1);
    // A segment of no length has its whole length at its start, as a line of no length does;
    // the search below would wander over its range, every parameter fitting equally well.
    if (!(CalcLength(cache, seg) > T(0))) return seg.StartT();
    int const k = FindArcSpanLength(cache, s);
    if (k < 0) return T(-1);
    LenArc const& e = *cache[k];
    T const c = e.m_cum;
    auto err = [&](T u) { return std::abs(s - (c + ArcTo(seg, e.m_p0, e.m_t0, u))); };

    T u[5];
    T er[5];
    u[0] = e.m_t0;
    u[4] = e.m_t1;
    er[0] = std::abs(s - c);
    er[4] = std::abs(s - (c + e.m_len));
    auto quarters = [&] {
        T const step = (u[4] - u[0]) * T(0.25);
        u[1] = u[0] + step;
        u[2] = u[1] + step;
        u[3] = u[2] + step;
        for (int j = 1; j <= 3; ++j) er[j] = err(u[j]);
    };
    auto best = [&] {
        int b = 0;
        for (int j = 1; j <= 4; ++j)
            if (er[j] < er[b]) b = j;
        return b;
    };
    quarters();
    int b = best();
    for (int round = 0; round < 65; ++round) {
        if (u[b] - u[0] <= T(0) && u[4] - u[b] <= T(0)) return u[b];
        // The range narrows around the best sample; kept ends keep their errors.
        static constexpr int c_lo[5] = {0, 0, 1, 2, 3};
        static constexpr int c_hi[5] = {1, 2, 3, 4, 4};
        T const nu0 = u[c_lo[b]];
        T const ne0 = er[c_lo[b]];
        T const nu4 = u[c_hi[b]];
        T const ne4 = er[c_hi[b]];
        u[0] = nu0;
        er[0] = ne0;
        u[4] = nu4;
        er[4] = ne4;
        quarters();
        b = best();
    }
    return u[b];
}

template <class T, class S>
T LenArc<T, S>::CalcLengthRaw(S const& seg, BKnot<T> const& knot) {
    int const p = knot.Degree();
    if (p < 0) return T(0);
    bool const closed = seg.m_closed;
    int const m = knot.Count() - (p << (closed ? 1 : 0)) - 1;
    if (m <= 1) return T(0);
    T len = T(0);
    Vec3<T> prev = PntAt(seg, knot.CalcFastIsoT(0, closed));
    for (int i = 1; i < m; ++i) {
        Vec3<T> const cur = PntAt(seg, knot.CalcFastIsoT(i, closed));
        len += (cur - prev).Length();
        prev = cur;
    }
    return len;
}

template <class T, class S>
int LenArc<T, S>::FindArcSpanT(Container<LenArc> const& cache, T t) {
    return FindSpanBy(cache, t, [](LenArc const& e) { return e.m_t0; });
}

template <class T, class S>
int LenArc<T, S>::FindArcSpanLength(Container<LenArc> const& cache, T s) {
    return FindSpanBy(cache, s, [](LenArc const& e) { return e.m_cum; });
}

template class LenArc<double, BaseSegment<double>>;
template class LenArc<float, BaseSegment<float>>;

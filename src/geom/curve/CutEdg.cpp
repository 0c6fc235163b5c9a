// The cut list rules shared by every cut edge: snapping a cut to the edge's ends (shared with
// the neighbour's end record), merging duplicates, and insertion in parameter order.

#include "geom/curve/CutEdg.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lists shorter than this are scanned whole: the index costs more than it saves there.
constexpr int c_nearFrom = 32;

// Growth steps of the record list: an end record grows it by 16 slots, an inner one by 4.
constexpr int c_endStep = 16;
constexpr int c_innerStep = 4;

} // namespace

template <class T>
bool CutEdg<T>::IsNear(Vec3<T> const& a, Vec3<T> const& b, T d) {
    return std::fabs(a.x - b.x) < d && std::fabs(a.y - b.y) < d && std::fabs(a.z - b.z) < d;
}

template <class T>
typename CutEdg<T>::Cut* CutEdg<T>::InsertCut(Cut const& cut, int i, int step) {
    Cut* const rec = new Cut(cut);
    bool const indexed = m_nearCount >= 0 && m_nearCount == cuts.Length();
    cuts.m_items = InsertItemToCont(cuts.m_items, cuts.m_count, cuts.m_capacity, rec, i, step);
    if (indexed) AddNear(rec);
    return rec;
}

template <class T>
bool CutEdg<T>::BuildNear() const {
    m_near.clear();
    m_nearCount = -1;
    int const n = cuts.Length();
    // The index stands on a list ascending by parameter without empty slots.
    for (int i = 0; i < n; ++i)
        if (cuts[i] == nullptr || (i > 0 && !(cuts[i - 1]->t <= cuts[i]->t))) return false;
    Vec3<T> lo = cuts[0]->pos, hi = lo;
    for (int i = 1; i < n; ++i) {
        Vec3<T> const& q = cuts[i]->pos;
        lo = Vec3<T>(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
        hi = Vec3<T>(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
    }
    T const ext[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
    m_nearAxis = ext[1] > ext[0] ? 1 : 0;
    if (ext[2] > ext[m_nearAxis]) m_nearAxis = 2;
    m_near.reserve(std::size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        Cut const* const c = cuts[i];
        m_near.push_back({c->pos[m_nearAxis], c->t, c->pos, c});
    }
    std::sort(m_near.begin(), m_near.end(),
              [](Near const& a, Near const& b) { return a.key < b.key; });
    m_nearCount = n;
    return true;
}

template <class T>
void CutEdg<T>::AddNear(Cut const* rec) const {
    Near const e{rec->pos[m_nearAxis], rec->t, rec->pos, rec};
    auto const at = std::upper_bound(m_near.begin(), m_near.end(), e.key,
                                     [](T k, Near const& x) { return k < x.key; });
    m_near.insert(at, e);
    m_nearCount = cuts.Length();
}

template <class T>
int CutEdg<T>::LowerBoundT(T t) const {
    int lo = 0, hi = cuts.Length();
    while (lo < hi) {
        int const mid = lo + (hi - lo) / 2;
        Cut const* const c = cuts[mid];
        if (c == nullptr) return -1;
        if (c->t < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

template <class T>
int CutEdg<T>::FindRec(Cut const* rec, T t) const {
    int i = LowerBoundT(t);
    if (i < 0) return -1;
    for (; i < cuts.Length() && cuts[i] != nullptr && !(t < cuts[i]->t); ++i)
        if (cuts[i] == rec) return i;
    return -1;
}

template <class T>
int CutEdg<T>::CheckDuplicated(int& insertAt, Vec3<T> const& p, T t, T thresh) const {
    insertAt = 0;
    bool const merge = thresh > T(0);
    int const n = cuts.Length();
    if (n >= c_nearFrom && !merge) {
        // Only the place: by bisection, unless an empty slot stands in its way.
        int const at = LowerBoundT(t);
        if (at >= 0) {
            insertAt = at;
            return -1;
        }
    }
    if (n >= c_nearFrom && merge && (m_nearCount == n || BuildNear())) {
        // The records within thresh along the index's axis, then on all three; the first of
        // them in the list is the answer, as the scan below gives it.
        // The slab is widened by two steps of rounding each way: IsNear decides.
        T const key = p[m_nearAxis];
        T const inf = std::numeric_limits<T>::infinity();
        T const lowKey = std::nextafter(std::nextafter(key - thresh, -inf), -inf);
        T const highKey = std::nextafter(std::nextafter(key + thresh, inf), inf);
        auto it = std::lower_bound(m_near.begin(), m_near.end(), lowKey,
                                   [](Near const& x, T k) { return x.key < k; });
        int first = -1;
        bool stale = false;
        for (; it != m_near.end() && it->key <= highKey; ++it) {
            if (!IsNear(it->pos, p, thresh)) continue;
            int const i = FindRec(it->rec, it->t);
            if (i < 0) {
                stale = true;
                break;
            }
            if (first < 0 || i < first) first = i;
        }
        int const at = stale ? -1 : LowerBoundT(t);
        if (!stale && at >= 0) {
            insertAt = at;
            return first;
        }
        m_nearCount = -1; // changed behind the index: scanned below, built anew next time
    }
    for (int i = 0; i < n; ++i) {
        Cut const* const c = cuts[i];
        if (c == nullptr) continue;
        if (merge && IsNear(c->pos, p, thresh)) return i;
        if (c->t < t) insertAt = i + 1;
    }
    return -1;
}

template <class T>
typename CutEdg<T>::Cut* CutEdg<T>::AddFootCutThresh(Cut const& cut, T thresh) {
    if (thresh > T(0) && !IsClosed()) {
        Vec3<T> const s = StartPos();
        if (IsNear(cut.pos, s, thresh)) {
            T const st = StartT();
            int const n = cuts.Length();
            if (n > 0 && cuts[0] != nullptr && cuts[0]->t == st) return cuts[0];
            CutEdg* const prevEdg = PrevMP();
            if (prevEdg != nullptr && prevEdg->cuts.Length() > 0) {
                Cut* const last = prevEdg->cuts[prevEdg->cuts.Length() - 1];
                if (last != nullptr && last->t == prevEdg->EndT()) return last;
            }
            Cut rec;
            rec.t = st;
            rec.pos = s;
            return InsertCut(rec, 0, c_endStep);
        }
        Vec3<T> const e = EndPos();
        if (IsNear(cut.pos, e, thresh)) {
            T const et = EndT();
            int const n = cuts.Length();
            if (n > 0 && cuts[n - 1] != nullptr && cuts[n - 1]->t == et) return cuts[n - 1];
            CutEdg* const nextEdg = NextMP();
            if (nextEdg != nullptr && nextEdg->cuts.Length() > 0) {
                Cut* const first = nextEdg->cuts[0];
                if (first != nullptr && first->t == nextEdg->StartT()) return first;
            }
            Cut rec;
            rec.t = et;
            rec.pos = e;
            return InsertCut(rec, n, c_endStep);
        }
    }
    int insertAt = 0;
    int const dup = CheckDuplicated(insertAt, cut.pos, cut.t, thresh);
    if (dup >= 0) {
        Cut* const rec = cuts[dup];
        ++rec->hits;
        return rec;
    }
    return InsertCut(cut, insertAt, c_innerStep);
}

template class CutEdg<double>;
template class CutEdg<float>;

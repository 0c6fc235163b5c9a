// Whole-curve edits and queries: moves, mirrors and flattening of every control point, the
// drag of one stored point, index shifts, segment ids, point merging, degenerate-segment
// removal, repetition along the chord, arc-length tables, and the questions asked of a whole
// chain (equality, NaN, counts, the stored points passed through, the change-detection sum).

#include "base/BoxPairs.h"
#include "base/Container.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// The store slot a reference names, or null when the index is outside the store.
template <class T>
bool IsStoreIndex(Points<T> const& store, int i) {
    return i >= 0 && i < store.Length();
}

// Box overlap with margin; a box that was never set carries no extent to exclude anything, so
// the pair is compared.
template <class T>
bool BoxesMayTouch(BaseSegment<T> const& a, BaseSegment<T> const& b, T tol) {
    if (!a.m_box.valid || !b.m_box.valid) return true;
    return a.m_box.IsBoxOverlap(b.m_box, tol);
}

// A weld changes which stored point a control point refers to, never the shape of its segment:
// a reference taken over from another segment brings that segment's weight along, which bends a
// rational piece whose own weight there differs (a piece cut out of an arc keeps the arc's
// inner weights at its ends). The weights are read before the weld and put back after it.
// Most segments are lines and arcs of a few points: their weights stay on the stack, since a
// merge is tried for every pair of segments that come near and most tries merge nothing.
template <class T>
class KeptWeights {
public:
    explicit KeptWeights(BaseSegment<T> const& s) : m_n(s.Count() > 0 ? s.Count() : 0) {
        if (m_n > c_inline) m_heap.ReAlloc(m_n);
        T* const w = Data();
        for (int i = 0; i < m_n; ++i) w[i] = s.Weight(i);
    }
    KeptWeights(KeptWeights const&) = delete;
    KeptWeights& operator=(KeptWeights const&) = delete;
    void Restore(BaseSegment<T>& s) const {
        int const n = s.Count() < m_n ? s.Count() : m_n;
        T const* const w = Data();
        for (int i = 0; i < n; ++i)
            if (s.Weight(i) != w[i]) s.ChangeWeight(i, w[i]);
    }

private:
    static constexpr int c_inline = 8;
    T* Data() { return m_n > c_inline ? m_heap.m_buffer : m_inline; }
    T const* Data() const { return m_n > c_inline ? m_heap.m_buffer : m_inline; }
    int m_n;
    T m_inline[c_inline];
    DynamicArray<T> m_heap;
};

// For every segment j, the later segments k whose boxes may touch it (margin given), ascending.
// A segment without a valid box is paired with every other, as BoxesMayTouch compares it.
template <class T>
void LaterNearSegments(Container<BaseSegment<T>> const& segs, T margin, LaterBoxLists& later) {
    int const n = segs.Length();
    std::vector<BBox<double>> boxes(n);
    std::vector<char> has(n, 0);
    for (int k = 0; k < n; ++k) {
        BaseSegment<T> const* s = segs[k];
        if (s == nullptr) continue;
        has[k] = 1;
        if (!s->m_box.valid) continue; // left inverted: compared with all
        for (int a = 0; a < 3; ++a) {
            boxes[k].min[a] = double(s->m_box.min[a]);
            boxes[k].max[a] = double(s->m_box.max[a]);
        }
        boxes[k].valid = true;
    }
    LaterOverlappingBoxes(boxes, has, double(margin), true, later);
}

// Every control point's Cartesian coordinate c becomes 2m - c, written back with its weight.
template <class T>
void MirrorCoord(Container<BaseSegment<T>>& segs, int c, T m) {
    for (int k = 0; k < segs.Length(); ++k) {
        BaseSegment<T>* const s = segs[k];
        if (s == nullptr) continue;
        for (int j = 0; j < s->Count(); ++j) {
            Vec3<T> P;
            s->CalcCp(P, j);
            P[c] = T(2) * m - P[c];
            s->PM(j).ChangeCp(P);
        }
    }
}

} // namespace

// ---- Edits of every control point ---------------------------------------------------------------

template <class T>
void NurbsCurve<T>::MoveCp(Vec3<T> const& v) {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) m_segs[k]->MoveCpBB(v);
    if (this->m_box.valid) this->RefreshBox();
}

template <class T>
void NurbsCurve<T>::MirrorX(T c) {
    MirrorCoord(m_segs, 0, c);
    if (this->m_box.valid) RefreshBoxRecur();
}

template <class T>
void NurbsCurve<T>::MirrorY(T c) {
    MirrorCoord(m_segs, 1, c);
    if (this->m_box.valid) RefreshBoxRecur();
}

template <class T>
void NurbsCurve<T>::Flatten2D() {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) m_segs[k]->Flatten2D();
    if (this->m_box.valid) this->RefreshBox();
}

template <class T>
bool NurbsCurve<T>::DragCP(Points<T>& store, int seg, int k, Vec3<T> const& p, e_PAxis axis) {
    // Indexes that name no stored point of the store change nothing.
    if (seg < 0 || seg >= m_segs.Length() || m_segs[seg] == nullptr) return false;
    BaseSegment<T>& s = *m_segs[seg];
    if (k < 0 || k >= s.Count()) return false;
    int const m = s.Pnt(k);
    if (!IsStoreIndex(store, m)) return false;
    ::Pnt<T>& rec = store.m_pnts[m];
    // A host point moves only on its first drag (it then counts as moved); a new point moves
    // freely; every other point stays where it is.
    if (rec.m_status != ::Pnt<T>::c_elem && rec.m_status != ::Pnt<T>::c_new) return false;
    rec.Drag(p, axis);
    s.RefreshP(store, k);
    return true;
}

// ---- Indexes and ids ----------------------------------------------------------------------------

template <class T>
void NurbsCurve<T>::PntAddLegacy(int d) {
    for (int k = 0; k < m_segs.Length(); ++k) {
        BaseSegment<T>* const s = m_segs[k];
        if (s == nullptr) continue;
        for (int j = 0; j < s->Count(); ++j) s->PM(j).m_pnt += d;
    }
}

template <class T>
void NurbsCurve<T>::SetSegId123(int first) {
    for (int j = 0; j < m_segs.Length(); ++j) {
        // Computed wide so that a first id near the int limits cannot overflow.
        long long const id = static_cast<long long>(first) + j;
        if (id < 0 || m_segs[j] == nullptr) continue;
        m_segs[j]->m_id = static_cast<int>(id);
    }
}

// ---- Merging and removing -----------------------------------------------------------------------

template <class T>
bool NurbsCurve<T>::MergeCurPnts(T tol) {
    if (this->m_points == nullptr) return false;
    Points<T> const& store = *this->m_points;
    int const n = m_segs.Length();
    bool merged = false;
    for (int k = 0; k < n; ++k) {
        if (m_segs[k] == nullptr) continue;
        KeptWeights<T> const kept(*m_segs[k]);
        if (m_segs[k]->MergeSelfP(store, tol) > 0) {
            kept.Restore(*m_segs[k]);
            merged = true;
        }
    }
    // Long chains look only at the pairs whose boxes come near (the margin covers points moved
    // by earlier merges); the order of the pairs stays that of the full double loop.
    LaterBoxLists later;
    bool const sweep = n > 32;
    if (sweep) LaterNearSegments(m_segs, T(4) * std::abs(tol), later);
    auto mergeInto = [&](int j, int k) {
        if (m_segs[k] == nullptr || !BoxesMayTouch(*m_segs[k], *m_segs[j], tol)) return;
        KeptWeights<T> const kept(*m_segs[k]);
        if (BaseSegment<T>::Merge(store, *m_segs[k], *m_segs[j], tol) > 0) {
            kept.Restore(*m_segs[k]);
            merged = true;
        }
    };
    for (int j = 0; j + 1 < n; ++j) {
        if (m_segs[j] == nullptr) continue;
        if (sweep) {
            for (int k : later[j]) mergeInto(j, k);
        } else {
            for (int k = j + 1; k < n; ++k) mergeInto(j, k);
        }
    }
    if (merged) {
        if (this->m_box.valid) this->RefreshBox();
        this->m_closed = CalcClosedLocked();
    }
    return merged;
}

template <class T>
bool NurbsCurve<T>::MergeCurPnts(NurbsCurve const& other, T tol) {
    if (this->m_points == nullptr) return false;
    Points<T> const& store = *this->m_points;
    bool merged = false;
    for (int j = 0; j < other.m_segs.Length(); ++j) {
        BaseSegment<T> const* const src = other.m_segs[j];
        if (src == nullptr) continue;
        for (int k = 0; k < m_segs.Length(); ++k) {
            if (m_segs[k] == nullptr || !BoxesMayTouch(*m_segs[k], *src, tol)) continue;
            KeptWeights<T> const kept(*m_segs[k]);
            if (BaseSegment<T>::Merge(store, *m_segs[k], *src, tol) > 0) {
                kept.Restore(*m_segs[k]);
                merged = true;
            }
        }
    }
    if (merged && this->m_box.valid) this->RefreshBox();
    return merged;
}

template <class T>
bool NurbsCurve<T>::DelSingularSegLeg() {
    int const n = m_segs.Length();
    int kept = 0;
    for (int k = 0; k < n; ++k) {
        BaseSegment<T>* const s = m_segs.m_items[k];
        if (s != nullptr && s->IsSingularPnt()) {
            delete s;
            m_segs.m_items[k] = nullptr;
            continue;
        }
        m_segs.m_items[kept++] = s;
    }
    for (int k = kept; k < n; ++k) m_segs.m_items[k] = nullptr;
    m_segs.m_count = kept;
    return kept < n;
}

// ---- Repetition along the chord -----------------------------------------------------------------

template <class T>
bool NurbsCurve<T>::MultiplyLeg(int n) {
    if (n < 2 || this->m_closed) return false;
    int const count = m_segs.Length();
    // Without segments there is no chord to lay copies along.
    if (count <= 0) return false;
    for (int k = 0; k < count; ++k)
        if (m_segs[k] == nullptr) return false;
    Vec3<T> S;
    Vec3<T> E;
    m_segs[0]->CalcPnt(S, m_segs[0]->StartT());
    m_segs[count - 1]->CalcPnt(E, m_segs[count - 1]->EndT());
    Vec3<T> const D = E - S;
    Vec3<T> const step = D * (T(1) / T(n));
    T const L = D.Dot(D);

    // The whole new list is built first, so that a failed clone leaves the curve as it was.
    Container<BaseSegment<T>> list;
    long long const total = static_cast<long long>(count) * n;
    if (total > (1LL << 30)) return false;
    list.ReAllocMem(static_cast<int>(total));
    for (int i = 0; i < n; ++i) {
        Vec3<T> const shift = step * T(i);
        for (int k = 0; k < count; ++k) {
            BaseSegment<T>* const c = m_segs[k]->Clone();
            if (c == nullptr) return false; // list deletes what it holds
            list.m_items[list.m_count++] = c;
            // Every control point of the result is free.
            c->ClearPnt();
            for (int j = 0; j < c->Count(); ++j) {
                Vec3<T> P;
                c->CalcCp(P, j);
                T const t = L == T(0) ? T(0) : (P - S).Dot(D) / L;
                c->PM(j).ChangeCp(P - D * t + step * t + shift);
            }
        }
    }
    std::swap(m_segs.m_items, list.m_items);
    std::swap(m_segs.m_count, list.m_count);
    std::swap(m_segs.m_capacity, list.m_capacity);
    return true;
}

template <class T>
void NurbsCurve<T>::ReAllocLength() {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr && !m_segs[k]->IsLength()) m_segs[k]->AllocLength(T(1e-10));
}

// ---- Queries ------------------------------------------------------------------------------------

template <class T>
bool NurbsCurve<T>::IsCurveEqual(NurbsCurve const& other, T tol) const {
    int const n = m_segs.Length();
    if (n != other.m_segs.Length()) return false;
    if (n == 0) return true;
    auto same = [](BaseSegment<T> const* a, BaseSegment<T> const* b, T t, bool fwd) {
        if (a == nullptr || b == nullptr) return a == b;
        return fwd ? BaseSegment<T>::IsEqualCpFwd(*a, *b, t)
                   : BaseSegment<T>::IsEqualCpRev(*a, *b, t);
    };
    bool fwd = true;
    for (int j = 0; j < n && fwd; ++j) fwd = same(m_segs[j], other.m_segs[j], tol, true);
    if (fwd) return true;
    for (int k = 0; k < n; ++k)
        if (!same(m_segs[k], other.m_segs[n - 1 - k], tol, false)) return false;
    return true;
}

template <class T>
bool NurbsCurve<T>::IsNaN() const {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr && m_segs[k]->IsNaN()) return true;
    return false;
}

template <class T>
bool NurbsCurve<T>::IsValidCount() const {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] == nullptr || m_segs[k]->Count() < 2) return false;
    return m_segs.Length() > 0;
}

template <class T>
bool BaseCurve<T>::IsPolyLine() const {
    Container<BaseSegment<T>> const& segs = Seg();
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] == nullptr || segs[k]->Count() != 2) return false;
    return true;
}

template <class T>
int NurbsCurve<T>::CalculateMaxPntCount() const {
    int sum = 0;
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) sum += m_segs[k]->Count();
    return sum;
}

template <class T>
void NurbsCurve<T>::ExportPnt(DynamicArray<int>& indices) const {
    if (indices.Capacity() == 0) indices.ReAllocMem(CalculateMaxPntCount());
    int const n = m_segs.Length();
    for (int k = 0; k < n; ++k) {
        BaseSegment<T> const* const s = m_segs[k];
        if (s == nullptr) continue;
        int const c = s->Count();
        for (int j = 0; j + 1 < c; ++j) indices.Add(s->Pnt(j), c - 1);
    }
    if (n <= 0 || this->m_closed || indices.Length() == 0) return;
    BaseSegment<T> const* const last = m_segs[n - 1];
    if (last == nullptr || last->Count() < 1) return;
    indices.Add(last->Pnt(last->Count() - 1), 1);
}

template <class T>
void NurbsCurve<T>::WangSumF32_Pw(unsigned& sum) const {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) m_segs[k]->WangSumF32_Pw(sum);
}

#define VEMRO_CURVE_EDIT(T)                                                                        \
    template void NurbsCurve<T>::MoveCp(Vec3<T> const&);                                           \
    template void NurbsCurve<T>::MirrorX(T);                                                       \
    template void NurbsCurve<T>::MirrorY(T);                                                       \
    template void NurbsCurve<T>::Flatten2D();                                                      \
    template bool NurbsCurve<T>::DragCP(Points<T>&, int, int, Vec3<T> const&, e_PAxis);            \
    template void NurbsCurve<T>::PntAddLegacy(int);                                                \
    template void NurbsCurve<T>::SetSegId123(int);                                                 \
    template bool NurbsCurve<T>::MergeCurPnts(T);                                                  \
    template bool NurbsCurve<T>::MergeCurPnts(NurbsCurve<T> const&, T);                            \
    template bool NurbsCurve<T>::DelSingularSegLeg();                                              \
    template bool NurbsCurve<T>::MultiplyLeg(int);                                                 \
    template void NurbsCurve<T>::ReAllocLength();                                                  \
    template bool NurbsCurve<T>::IsCurveEqual(NurbsCurve<T> const&, T) const;                      \
    template bool NurbsCurve<T>::IsNaN() const;                                                    \
    template bool NurbsCurve<T>::IsValidCount() const;                                             \
    template bool BaseCurve<T>::IsPolyLine() const;                                                \
    template int NurbsCurve<T>::CalculateMaxPntCount() const;                                      \
    template void NurbsCurve<T>::ExportPnt(DynamicArray<int>&) const;                              \
    template void NurbsCurve<T>::WangSumF32_Pw(unsigned&) const;

VEMRO_CURVE_EDIT(double)
VEMRO_CURVE_EDIT(float)

#undef VEMRO_CURVE_EDIT

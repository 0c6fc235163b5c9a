#include "geom/elem/MergePnts.h"

#include <algorithm>
#include <vector>

#include "geom/elem/Element.h"
#include "geom/elem/Points.h"
#include "geom/elem/ShaEtpI.h"

template <class T>
void CalcLaterBoxOverlaps(DynamicArray<int>& first, DynamicArray<int>& later,
                          DynamicArray<BBox<T>> const& boxes, T tol) {
    int const n = boxes.Length();
    std::vector<int> order;
    order.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        if (boxes[k].valid) order.push_back(k);
    std::sort(order.begin(), order.end(), [&boxes](int a, int b) {
        return boxes[a].min.x < boxes[b].min.x || (boxes[a].min.x == boxes[b].min.x && a < b);
    });
    // Pairs (earlier position, later position) of every overlap, found by one sweep along x.
    std::vector<std::pair<int, int>> pairs;
    std::vector<int> active;
    for (int a : order) {
        BBox<T> const& ba = boxes[a];
        size_t keep = 0;
        for (size_t q = 0; q < active.size(); ++q) {
            int const b = active[q];
            if (boxes[b].max.x + tol < ba.min.x) continue; // left behind for good
            active[keep++] = b;
            if (ba.IsBoxOverlap(boxes[b], tol)) pairs.emplace_back(a < b ? a : b, a < b ? b : a);
        }
        active.resize(keep);
        active.push_back(a);
    }
    std::sort(pairs.begin(), pairs.end());
    first.Reset();
    first.ReAllocMem(n + 1);
    later.Reset();
    later.ReAllocMem(static_cast<int>(pairs.size()));
    size_t p = 0;
    for (int k = 0; k < n; ++k) {
        first.Add(later.Length(), n + 1);
        for (; p < pairs.size() && pairs[p].first == k; ++p)
            later.Add(pairs[p].second, static_cast<int>(pairs.size()));
    }
    first.Add(later.Length(), n + 1);
}

template <class T>
BBox<T> CalcElemBoxDefer(Element<T> const& elem) {
    if (elem.m_box.valid) return elem.m_box;
    BBox<T> box;
    PntTopo t;
    do {
        if (!box.valid)
            box.Set2Pnt(elem.PC(t).CalcCp(), elem.PC(t).CalcCp());
        else
            box.AddPnt(elem.PC(t).CalcCp());
    } while (elem.IterElemP(t));
    return box;
}

namespace {

template <class T>
bool IsMergePntPair(Points<T> const& pnts, int a, int b, T thresh) {
    Vec3<T> const d = pnts.m_pnts[a].m_pos - pnts.m_pnts[b].m_pos;
    auto abs = [](T v) { return v < T(0) ? -v : v; };
    return abs(d.x) < thresh && abs(d.y) < thresh && abs(d.z) < thresh;
}

} // namespace

template <class T>
bool MergePnts<T>::Merge2Pnt(Points<T> const& pnts, int a, int b, T thresh) {
    if (a == b || a < 0 || b < 0 || a >= pnts.Length() || b >= pnts.Length()) return false;
    if (PntGrp(b) >= 0 || !IsMergePntPair(pnts, a, b, thresh)) return false;
    int const g = PntGrp(a);
    if (g < 0) {
        DynamicArray<int> pair;
        pair.Add(a, 2);
        pair.Add(b, 2);
        AddGrp(pair);
        return true;
    }
    if (g != m_grps.Length() - 1) return false;
    m_grps[g]->Add(b, 4);
    if (b < m_pnt_grp.Length()) m_pnt_grp[b] = g;
    return true;
}

template <class T>
void MergePnts<T>::AllocMPnts(Points<T> const& pnts, Container<Element<T>> const& elems,
                              DynamicArray<int> const& rem,
                              Container<DynamicArray<ShaEtpI>> const& etps, T thresh) {
    int const np = pnts.Length();
    for (int s = 0; s < np; ++s) m_pnt_grp.Add(-1, np);
    auto elemAt = [&](int i) -> Element<T> const* {
        return i >= 0 && i < elems.Length() ? elems[i] : nullptr;
    };
    int const n = rem.Length();
    DynamicArray<BBox<T>> boxes(n);
    for (int k = 0; k < n; ++k) {
        Element<T> const* e = elemAt(rem[k]);
        boxes[k] = e ? CalcElemBoxDefer(*e) : BBox<T>();
    }
    DynamicArray<int> first;
    DynamicArray<int> later;
    CalcLaterBoxOverlaps(first, later, boxes, thresh);

    DynamicArray<bool> taken(np);
    for (int s = 0; s < np; ++s) taken[s] = false;
    DynamicArray<int> cands;
    auto collect = [&](int i) {
        Element<T> const* e = elemAt(i);
        if (!e || i >= etps.Length() || !etps[i]) return;
        DynamicArray<ShaEtpI> const& table = *etps[i];
        for (int k = 0; k < table.Length(); ++k) {
            if (table[k].m_aux1 != 1) continue;
            EdgTopo const edg = e->CalcElemEdgEtp(k);
            if (edg.m_elem < 0) continue;
            int const m = e->EdgPntTpCount(edg);
            PntTopo t;
            e->CalcPT(t, i, edg.m_ih, edg.m_edg, 0);
            for (int q = 0; q < m; ++q) {
                int const p = e->Pnt(t);
                if (p >= 0 && p < np && !taken[p] && PntGrp(p) < 0) {
                    taken[p] = true;
                    cands.Add(p, 16);
                }
                if (!e->IterTpEdgPnt(t)) break;
            }
        }
    };
    for (int k = 0; k < n; ++k) {
        cands.Reset();
        collect(rem[k]);
        int const own = cands.Length();
        if (own == 0) continue;
        for (int q = first[k]; q < first[k + 1]; ++q) collect(rem[later[q]]);
        for (int c = 0; c < cands.Length(); ++c) taken[cands[c]] = false;
        for (int a = 0; a < own; ++a) {
            if (PntGrp(cands[a]) >= 0) continue;
            for (int b = a + 1; b < cands.Length(); ++b)
                Merge2Pnt(pnts, cands[a], cands[b], thresh);
        }
    }
}

template <class T>
bool MergePnts<T>::IsEdgSingular(Container<Element<T>> const& elems, EdgTopo const& e) const {
    if (e.m_elem < 0 || e.m_elem >= elems.Length() || !elems[e.m_elem]) return false;
    Element<T> const& elem = *elems[e.m_elem];
    int const n = elem.EdgPntTpCount(e);
    if (n <= 0) return false;
    PntTopo t;
    elem.CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    int const p0 = elem.Pnt(t);
    int const g0 = PntGrp(p0);
    for (int k = 1; k < n; ++k) {
        if (!elem.IterTpEdgPnt(t)) break;
        int const p = elem.Pnt(t);
        if (g0 < 0 ? p != p0 : PntGrp(p) != g0) return false;
    }
    return true;
}

#define VEMRO_MERGEPNTS_INST(T)                                                                    \
    template void CalcLaterBoxOverlaps<T>(DynamicArray<int>&, DynamicArray<int>&,                  \
                                          DynamicArray<BBox<T>> const&, T);                        \
    template BBox<T> CalcElemBoxDefer<T>(Element<T> const&);                                       \
    template class MergePnts<T>;
VEMRO_MERGEPNTS_INST(double)
VEMRO_MERGEPNTS_INST(float)
#undef VEMRO_MERGEPNTS_INST

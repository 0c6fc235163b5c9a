#include "geom/elem/MergePnts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geom/elem/Element.h"
#include "geom/elem/Points.h"
#include "geom/elem/ShaEtpI.h"

namespace {

// A box's cells of the overlap grid: from the cell of its corner lowered by the tolerance to the
// cell of its corner raised by it, on each axis.
struct OverlapCells {
    long long lo[3];
    long long hi[3];
};

// Cell coordinates beyond this are not made: such a box is compared with every other one.
constexpr double c_overlap_cell_max = 1e15;
// A box spanning more cells than this is compared with every other one instead of being
// entered into each: a few long boxes among many short ones stay cheap.
constexpr long long c_overlap_cells_per_box = 64;
// The grid's offset from the lowest corner, in cells: far from simple fractions.
constexpr double c_overlap_grid_shift = 0.3819660112501051;

// The side of the grid's cells: the median of the boxes' longest sides, raised by the
// tolerance, so that a typical box spans a few cells and a cell holds a few boxes.
template <class T>
double OverlapCellSide(DynamicArray<BBox<T>> const& boxes, std::vector<int> const& valid, T tol) {
    std::vector<double> sides;
    sides.reserve(valid.size());
    for (int k : valid) {
        BBox<T> const& b = boxes[k];
        double s = 0;
        for (int a = 0; a < 3; ++a) s = std::max(s, double(b.max[a]) - double(b.min[a]));
        sides.push_back(s);
    }
    if (sides.empty()) return 1.0;
    std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
    double const side = sides[sides.size() / 2] + 2.0 * std::fabs(double(tol));
    return side > 0 && std::isfinite(side) ? side : 1.0;
}

template <class T>
bool OverlapCellsOf(OverlapCells& c, BBox<T> const& b, double const (&origin)[3], double side,
                    T tol) {
    long long count = 1;
    for (int a = 0; a < 3; ++a) {
        double const lo = (double(b.min[a]) - std::fabs(double(tol)) - origin[a]) / side;
        double const hi = (double(b.max[a]) + std::fabs(double(tol)) - origin[a]) / side;
        if (!(std::fabs(lo) < c_overlap_cell_max && std::fabs(hi) < c_overlap_cell_max))
            return false;
        c.lo[a] = static_cast<long long>(std::floor(lo));
        c.hi[a] = static_cast<long long>(std::floor(hi));
        count *= c.hi[a] - c.lo[a] + 1;
        if (count > c_overlap_cells_per_box) return false;
    }
    return true;
}

unsigned long long OverlapCellKey(long long x, long long y, long long z) {
    // One 64-bit key a cell; cells of equal keys are told apart by nothing, so a rare collision
    // only adds candidates, which the exact box test then rejects.
    auto const h = [](long long v) {
        unsigned long long u = static_cast<unsigned long long>(v);
        u ^= u >> 33;
        u *= 0xff51afd7ed558ccdull;
        u ^= u >> 33;
        return u;
    };
    return h(x) * 0x9e3779b97f4a7c15ull ^ h(y) * 0xc2b2ae3d27d4eb4full ^ h(z);
}

} // namespace

template <class T>
void CalcLaterBoxOverlaps(DynamicArray<int>& first, DynamicArray<int>& later,
                          DynamicArray<BBox<T>> const& boxes, T tol) {
    int const n = boxes.Length();
    std::vector<int> valid;
    valid.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        if (boxes[k].valid) valid.push_back(k);
    // Candidates by a grid of cells: each box is entered into the cells it spans (grown by the
    // tolerance), and only boxes sharing a cell are compared; boxes too long for the grid are
    // compared with all. Sorting the entries by cell keeps the whole near n log n for boxes of
    // similar size, however they lie in space (a sweep along one axis is not, for boxes
    // spread over a plane).
    double const side = OverlapCellSide(boxes, valid, tol);
    // The grid starts off the boxes' lowest corner by an odd share of a cell: boxes on round
    // coordinates then do not straddle cell borders only by the tolerance.
    double origin[3] = {0, 0, 0};
    for (int a = 0; a < 3; ++a) {
        double lo = 0;
        bool any = false;
        for (int k : valid)
            if (std::isfinite(double(boxes[k].min[a])) && (!any || double(boxes[k].min[a]) < lo)) {
                lo = double(boxes[k].min[a]);
                any = true;
            }
        origin[a] = std::fabs(lo) < c_overlap_cell_max ? lo - c_overlap_grid_shift * side : 0.0;
    }
    std::vector<std::pair<unsigned long long, int>> entries;
    entries.reserve(valid.size() * 2);
    std::vector<int> wide;
    for (int k : valid) {
        OverlapCells c;
        if (!OverlapCellsOf(c, boxes[k], origin, side, tol)) {
            wide.push_back(k);
            continue;
        }
        for (long long x = c.lo[0]; x <= c.hi[0]; ++x)
            for (long long y = c.lo[1]; y <= c.hi[1]; ++y)
                for (long long z = c.lo[2]; z <= c.hi[2]; ++z)
                    entries.emplace_back(OverlapCellKey(x, y, z), k);
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::pair<int, int>> pairs;
    auto test = [&](int a, int b) {
        if (a == b || !boxes[a].IsBoxOverlap(boxes[b], tol)) return;
        pairs.emplace_back(a < b ? a : b, a < b ? b : a);
    };
    for (size_t s = 0; s < entries.size();) {
        size_t e = s + 1;
        while (e < entries.size() && entries[e].first == entries[s].first) ++e;
        for (size_t i = s; i < e; ++i)
            for (size_t j = i + 1; j < e; ++j) test(entries[i].second, entries[j].second);
        s = e;
    }
    for (int w : wide)
        for (int k : valid)
            if (k != w) test(w, k);
    // The pairs by their earlier position (counted, then placed), each run sorted and its
    // repeats (a pair sharing several cells) dropped.
    std::vector<int> start(static_cast<size_t>(n) + 1, 0);
    for (auto const& pr : pairs) ++start[static_cast<size_t>(pr.first) + 1];
    for (int k = 0; k < n; ++k) start[size_t(k) + 1] += start[size_t(k)];
    std::vector<int> placed(pairs.size());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (auto const& pr : pairs) placed[size_t(fill[size_t(pr.first)]++)] = pr.second;
    first.Reset();
    first.ReAllocMem(n + 1);
    later.Reset();
    later.ReAllocMem(static_cast<int>(pairs.size()));
    for (int k = 0; k < n; ++k) {
        first.Add(later.Length(), n + 1);
        auto const b = placed.begin() + start[size_t(k)];
        auto const e = placed.begin() + start[size_t(k) + 1];
        std::sort(b, e);
        for (auto it = b; it != e; ++it)
            if (it == b || *it != *(it - 1)) later.AddFast(*it);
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

namespace {

// Above this many candidate points of one element and its neighbours the pairs within the
// threshold are found through cells of the threshold's size rather than by trying every pair:
// one long curve (thousands of points) would otherwise cost the square of its points.
constexpr int c_merge_cell_min = 48;

// For candidates 0 .. own - 1: the later candidates within the threshold on every axis,
// ascending, run by run (first has own + 1 entries).
struct NearPairs {
    std::vector<int> first;
    std::vector<int> later;
};

// Fills near from cells of side thresh (a pair within the threshold lies in neighbouring
// cells). False, leaving the caller to try every pair, when the threshold cannot make cells:
// not positive, or so small against the coordinates that the cell numbers would overflow.
template <class T>
bool AllocNearPairs(NearPairs& near, DynamicArray<int> const& cands, int own, Points<T> const& pnts,
                    T thresh) {
    if (!(thresh > T(0))) return false;
    int const n = cands.Length();
    struct Entry {
        long long cell[3];
        int idx;
    };
    std::vector<Entry> cells(static_cast<std::size_t>(n));
    constexpr double c_max_cell = 1e15;
    for (int c = 0; c < n; ++c) {
        Vec3<T> const& p = pnts.m_pnts[cands[c]].m_pos;
        for (int a = 0; a < 3; ++a) {
            double const v = std::floor(static_cast<double>(p[a]) / static_cast<double>(thresh));
            if (!(std::fabs(v) < c_max_cell)) return false;
            cells[c].cell[a] = static_cast<long long>(v);
        }
        cells[c].idx = c;
    }
    auto less = [](Entry const& x, Entry const& y) {
        for (int a = 0; a < 3; ++a)
            if (x.cell[a] != y.cell[a]) return x.cell[a] < y.cell[a];
        return x.idx < y.idx;
    };
    std::vector<Entry> sorted = cells;
    std::sort(sorted.begin(), sorted.end(), less);
    near.first.assign(static_cast<std::size_t>(own) + 1, 0);
    near.later.clear();
    std::vector<int> found;
    for (int a = 0; a < own; ++a) {
        near.first[a] = static_cast<int>(near.later.size());
        found.clear();
        Entry const& e = cells[a];
        Vec3<T> const& pa = pnts.m_pnts[cands[a]].m_pos;
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    Entry key{{e.cell[0] + dx, e.cell[1] + dy, e.cell[2] + dz}, -1};
                    auto it = std::lower_bound(sorted.begin(), sorted.end(), key, less);
                    for (; it != sorted.end() && it->cell[0] == key.cell[0] &&
                           it->cell[1] == key.cell[1] && it->cell[2] == key.cell[2];
                         ++it) {
                        if (it->idx <= a) continue;
                        Vec3<T> const d = pa - pnts.m_pnts[cands[it->idx]].m_pos;
                        auto abs = [](T v) { return v < T(0) ? -v : v; };
                        if (abs(d.x) < thresh && abs(d.y) < thresh && abs(d.z) < thresh)
                            found.push_back(it->idx);
                    }
                }
        std::sort(found.begin(), found.end());
        near.later.insert(near.later.end(), found.begin(), found.end());
    }
    near.first[own] = static_cast<int>(near.later.size());
    return true;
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
    NearPairs near;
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
        if (cands.Length() > c_merge_cell_min && AllocNearPairs(near, cands, own, pnts, thresh)) {
            // Only the pairs within the threshold can merge, and they are tried in the order
            // of the loop over every pair below, so the groups come out the same.
            for (int a = 0; a < own; ++a) {
                if (PntGrp(cands[a]) >= 0) continue;
                for (int q = near.first[a]; q < near.first[a + 1]; ++q)
                    Merge2Pnt(pnts, cands[a], cands[near.later[q]], thresh);
            }
            continue;
        }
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

/*
 * Carries divided surface edges between surfaces that meet along them. Control points are first
 * tested against the source store, and edge pieces then pass through a slot as clones, so neither
 * side hands over its own segments.
 */
#include "mesh/polys/SurfDivide.h"

#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/NurbsSegment.h"

void SurfKeepOrFree(PRef<double>& cp, Vec3<double> const& at, Points<double> const& source) {
    int const p = cp.m_pnt;
    // The comparison is exact, with no tolerance: a point moved by the smallest amount counts as
    // moved and loses its number.
    bool const kept = p >= 0 && p < source.Length() && source.m_pnts[p].m_pos == at;
    if (!kept) cp.m_pnt = -1;
    cp.m_refresh = -1;
    cp.m_uv = Interval{-1, 0};
}

void SurfKeepOrFree(BaseSegment<double>& seg, Points<double> const& source) {
    for (int i = 0; i < seg.Count(); ++i) {
        Vec3<double> at;
        seg.CalcCp(at, i);
        SurfKeepOrFree(seg.PM(i), at, source);
    }
}

namespace {

template <class X>
void SlotAppend(Container<X>& cont, X* item, int step) {
    if (item == nullptr) return;
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, item, step);
}

} // namespace

void SurfSlotPut(Container<NurbsSegment<double>>& slot,
                 Container<BaseSegment<double>> const& pieces, e_FwdRev dir) {
    int const n = pieces.Length();
    for (int k = 0; k < n; ++k) {
        // Reversing takes two steps: the list is read from its end, and Clone gets dir for each
        // piece. Pieces 4-5, 5-6 put with e_Rev become 6-5, 5-4.
        BaseSegment<double> const* s = pieces[dir == e_Rev ? n - 1 - k : k];
        if (s == nullptr) continue;
        auto* c =
            static_cast<NurbsSegment<double>*>(BaseSegment<double>::Clone(*s, e_SegNurbs, dir));
        SlotAppend(slot, c, n);
    }
}

void SurfSlotTake(Container<BaseSegment<double>>& out, Container<NurbsSegment<double>> const& slot,
                  e_FwdRev dir) {
    int const n = slot.Length();
    for (int k = 0; k < n; ++k) {
        NurbsSegment<double> const* s = slot[dir == e_Rev ? n - 1 - k : k];
        if (s == nullptr) continue;
        SlotAppend(out, BaseSegment<double>::Clone(*s, e_SegNurbs, dir), n);
    }
}

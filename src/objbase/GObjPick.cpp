// Picks of the working object: the selected curves' segments and surfaces' outer edges, and the
// comparisons and point look-ups that the tools make on picks.

#include "geom/elem/GeomPick.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"

namespace {

// The segments name the same stored points in the same order (forwards) or reversed.
bool GObjPickSegEqual(BaseSegment<double> const& a, BaseSegment<double> const& b, bool reversed) {
    int const n = a.Count();
    if (n != b.Count()) return false;
    // Indices are compared, not positions, so both segments must refer to the same point list, and
    // two points at one place under different indices do not match. Reversed, 4, 7, 9 equals 9, 7,
    // 4.
    for (int k = 0; k < n; ++k)
        if (a.Pnt(k) != b.Pnt(reversed ? n - 1 - k : k)) return false;
    return true;
}

bool GObjPickSegEqualAnyWay(BaseSegment<double> const* a, BaseSegment<double> const* b) {
    // Two failed look-ups do not count as the same edge.
    if (a == nullptr || b == nullptr) return false;
    return GObjPickSegEqual(*a, *b, false) || GObjPickSegEqual(*a, *b, true);
}

// Without a selection no picks are made. A selection of every element is a selection all the
// same: the user who selects the only face of a layer (or all of them) means those.
bool GObjPickAnySelected(int selected) {
    return selected > 0;
}

} // namespace

// Appends one pick for each segment of each selected curve and keeps what out already holds. The
// -1 and c_pick_unset leave the point and the parameter open, so a pick stands for its whole
// segment.
void GObj::CalcSelCurSegPics(Container<GeomPick<double>>& out) const {
    int const n = m_curs.CurCount();
    int selected = 0;
    for (int c = 0; c < n; ++c) {
        Cur const* cur = m_curs.m_curs[c];
        if (cur != nullptr && m_elems->IsElemSel(cur->m_srcElem)) ++selected;
    }
    if (!GObjPickAnySelected(selected)) return;
    for (int c = 0; c < n; ++c) {
        Cur const* cur = m_curs.m_curs[c];
        if (cur == nullptr || !m_elems->IsElemSel(cur->m_srcElem)) continue;
        for (int s = 0; s < cur->SegCount(); ++s)
            out.m_items = MoveItemToCont<GeomPick<double>>(
                out.m_items, out.m_count, out.m_capacity,
                new CurPick<double>(c, s, -1, c_pick_unset<double>), 16);
    }
}

// Needs m_surfTopo to be built for the current surfaces: with no edges in it, edgeCount is 0 and
// no pick is made.
void GObj::CalcSelSurfEdgPics(Container<GeomPick<double>>& out) const {
    Container<Surf> const& surfs = m_polys.m_surfs;
    int const n = surfs.Length();
    int selected = 0;
    for (int s = 0; s < n; ++s)
        if (surfs[s] != nullptr && m_elems->IsElemSel(surfs[s]->elemI)) ++selected;
    if (!GObjPickAnySelected(selected)) return;
    int const edgeCount = m_polys.m_surfTopo.m_edges.Length();
    // One flag for each topological edge keeps a shared edge from being picked twice. If selected
    // surfaces 2 and 5 meet in edge 7, surface 2 makes the pick and surface 5 finds met[7] set.
    DynamicArray<bool> met;
    met.ReAlloc(edgeCount);
    for (int e = 0; e < edgeCount; ++e) met[e] = false;
    for (int s = 0; s < n; ++s) {
        Surf const* surf = surfs[s];
        if (surf == nullptr || !m_elems->IsElemSel(surf->elemI)) continue;
        for (int ih = 0; ih < surf->IhCount(); ++ih) {
            Container<BaseSegment<double>> const& loop = (*surf)[ih];
            for (int e = 0; e < surf->EdgCount(ih) && e < loop.Length(); ++e) {
                // The null test has to come before the look-up below, which dereferences the
                // segment.
                if (!surf->IsEdgOuterNotSing(ih, e) || loop[e] == nullptr) continue;
                int const topo = m_polys.m_surfTopo.FindEdg(*loop[e]).m_idx;
                if (topo < 0 || topo >= edgeCount || met[topo]) continue;
                met[topo] = true;
                out.m_items = MoveItemToCont<GeomPick<double>>(
                    out.m_items, out.m_count, out.m_capacity,
                    new ESurPick<double>(s, ih, e, -1, c_pick_unset<double>), 16);
            }
        }
    }
}

// Resolves a pick to the segment it names, checking each index on the way, since a pick may
// outlast the geometry it was made on. The segment still belongs to the curve or surface; other
// kinds of pick and indices out of range give null.
BaseSegment<double> const* GObj::PickSeg(GeomPick<double> const& pick) const {
    if (pick.IsCurPick()) {
        int const c = pick.ItemI();
        if (c < 0 || c >= m_curs.CurCount() || m_curs.m_curs[c] == nullptr) return nullptr;
        Cur const& cur = *m_curs.m_curs[c];
        int const s = pick.EdgI();
        if (s < 0 || s >= cur.SegCount()) return nullptr;
        return cur.Seg()[s];
    }
    if (pick.IsESurfPick()) {
        int const i = pick.ItemI();
        if (i < 0 || i >= m_polys.m_surfs.Length() || m_polys.m_surfs[i] == nullptr) return nullptr;
        Surf const& surf = *m_polys.m_surfs[i];
        int const ih = pick.Ih();
        if (ih < 0 || ih >= surf.IhCount()) return nullptr;
        Container<BaseSegment<double>> const& loop = surf[ih];
        int const e = pick.EdgI();
        if (e < 0 || e >= loop.Length()) return nullptr;
        return loop[e];
    }
    return nullptr;
}

// The pick is changed in place. A curve pick is handled by its own segment and fails if that is
// gone; a surface edge pick is handed to m_polys, and true then says only that it was passed on.
// Other kinds are left unchanged.
bool GObj::FlipEndSegPntI(GeomPick<double>& pick) const {
    if (pick.IsCurPick()) {
        BaseSegment<double> const* seg = PickSeg(pick);
        if (seg == nullptr) return false;
        seg->CalcPickFlipEnd(pick);
        return true;
    }
    if (pick.IsESurfPick()) {
        m_polys.FlipEndSegPntI(pick);
        return true;
    }
    return false;
}

// Chooses by kind just as FlipEndSegPntI does, with the same meaning of the result.
bool GObj::AlignToEndSegPntI(GeomPick<double>& pick) const {
    if (pick.IsCurPick()) {
        BaseSegment<double> const* seg = PickSeg(pick);
        if (seg == nullptr) return false;
        seg->CalcPickAlignToEnd(pick);
        return true;
    }
    if (pick.IsESurfPick()) {
        m_polys.AlignToEndSegPntI(pick);
        return true;
    }
    return false;
}

bool GObj::IsEqualPick(GeomPick<double> const& a, GeomPick<double> const& b) const {
    // On the same item the indices decide, and which ones count depends on the kind of pick; there
    // is no fall-back to comparing segments.
    if (a.IsEqualItem(b)) {
        if (a.IsCurPick()) return a.EdgI() == b.EdgI() && a.EdgPntI() == b.EdgPntI();
        if (a.IsESurfPick())
            return a.Ih() == b.Ih() && a.EdgI() == b.EdgI() && a.EdgPntI() == b.EdgPntI();
        if (a.IsPolPick()) return a.EdgPntI() == b.EdgPntI();
        return false;
    }
    // Two surfaces that meet each hold a segment for the common edge, perhaps running opposite
    // ways, so picks on different surfaces can still be equal. The picked end is not compared
    // here.
    if (a.IsESurfPick() && b.IsESurfPick()) return GObjPickSegEqualAnyWay(PickSeg(a), PickSeg(b));
    return false;
}

// Compares edges alone, without regard to the picked end. Surface edges go straight to their
// points, so two edges of one surface over the same points match here, though IsEqualPick tells
// them apart by index.
bool GObj::IsEqualPickEdg(GeomPick<double> const& a, GeomPick<double> const& b) const {
    if (a.IsCurPick() && b.IsCurPick()) return a.IsEqualItemEdg(b);
    if (a.IsESurfPick() && b.IsESurfPick()) return GObjPickSegEqualAnyWay(PickSeg(a), PickSeg(b));
    return false;
}

// The index belongs to the point list of the picked kind, m_curs.m_pnts for a curve, so it means
// nothing without the pick. -1 stands for no point.
int GObj::PickPnt(GeomPick<double> const& pick) const {
    if (pick.IsCurPick()) {
        BaseSegment<double> const* seg = PickSeg(pick);
        int const k = pick.EdgPntI();
        if (seg == nullptr || k < 0 || k >= seg->Count()) return -1;
        return seg->Pnt(k);
    }
    if (pick.IsGSurfPick() && pick.IsSurfCP()) {
        int const i = pick.ItemI();
        if (i < 0 || i >= m_polys.m_surfs.Length() || m_polys.m_surfs[i] == nullptr) return -1;
        return m_polys.m_surfs[i]->PickPnt(pick);
    }
    return -1;
}

// The pointer leads into the object's own point array and must not be kept across a change that
// may reallocate it.
Pnt<double> const* GObj::PickPntPos(GeomPick<double> const& pick) const {
    if (pick.IsCurPick() || pick.IsPntCurPick()) {
        // A point pick carries the point index itself as its item, whereas a curve pick has to go
        // through its segment.
        int const p = pick.IsCurPick() ? PickPnt(pick) : pick.ItemI();
        if (p < 0 || p >= m_curs.m_pnts.Length()) return nullptr;
        return &m_curs.m_pnts.m_pnts[p];
    }
    if (pick.IsESurfPick() || pick.IsPntSurfPick()) {
        // Starting at -1 lets a surface index that is out of range, or a null surface, end in the
        // range check below and return null.
        int p = -1;
        if (pick.IsPntSurfPick()) {
            p = pick.ItemI();
        } else {
            int const i = pick.ItemI();
            if (i >= 0 && i < m_polys.m_surfs.Length() && m_polys.m_surfs[i] != nullptr)
                p = m_polys.m_surfs[i]->PickPnt(pick);
        }
        if (p < 0 || p >= m_polys.m_pnts.Length()) return nullptr;
        return &m_polys.m_pnts.m_pnts[p];
    }
    return nullptr;
}

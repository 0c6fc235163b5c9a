#include "tool/ViewportPickSeg.h"

#include "geom/elem/GeomPick.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "scene/Viewport.h"

namespace {

// Item k of a container, or null outside it.
template <class T>
T const* PickSegItem(Container<T> const& items, int k) {
    return k >= 0 && k < items.Length() ? items[k] : nullptr;
}

} // namespace

void DRAW_PICKSEG(Viewport& vp, GObj const& obj, GeomPick<double> const& pick, e_Col c) {
    if (pick.IsCurPick()) {
        Cur const* const cur = PickSegItem(obj.m_curs.m_curs, pick.ItemI());
        if (cur == nullptr) return;
        if (BaseSegment<double> const* seg = PickSegItem(cur->Seg(), pick.EdgI()))
            vp.DRAW_NSEG(*seg, c);
        return;
    }
    if (pick.IsPolPick()) {
        Pol const* const pol = PickSegItem(obj.m_polys.m_pols, pick.ItemI());
        if (pol == nullptr || pol->m_points == nullptr) return;
        int const n = pol->m_polPnt.Length();
        int const k = pick.EdgI();
        if (k < 0 || k >= n) return;
        auto const& pnts = pol->m_points->m_pnts;
        int const a = pol->m_polPnt[k];
        int const b = pol->m_polPnt[(k + 1) % n];
        if (a < 0 || b < 0 || a >= pnts.Length() || b >= pnts.Length()) return;
        vp.DRAW_LINE(pnts[a].m_pos, pnts[b].m_pos, c);
        return;
    }
    if (pick.IsSurfEdgI()) {
        Surf const* const surf = PickSegItem(obj.m_polys.m_surfs, pick.ItemI());
        int const ih = pick.Ih();
        if (surf == nullptr || ih < 0 || ih >= surf->IhCount()) return;
        if (BaseSegment<double> const* seg = PickSegItem((*surf)[ih], pick.EdgI()))
            vp.DRAW_NSEG(*seg, c);
    }
}

// The legacy primitive builder's frame: its output step and the copy of drawn curves.

#include "objects/prim/_PrimObj.h"

#include "base/CSys.h"
#include "geom/elem/Remap.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Surf.h"

#include <utility>

bool _PrimObj::CalcObjRCSys(CSys<double>& /*cs*/) {
    return false;
}

void _PrimObj::AllocSliceCurve(Curs const& src, int cur) {
    if (cur < 0 || cur >= src.CurCount() || src.m_curs[cur] == nullptr) return;
    // Every source point starts as not yet copied, so the curve's points are copied once each.
    Remap<double> remap(m_curs.m_pnts, src.m_pnts, e_RemapCopyAll);
    m_curs.AddCurEx(remap, *src.m_curs[cur], 1);
}

bool _PrimObj::Draw(bool boolOn, e_RTBOOL mode, double freezeErr, int reduce, GObj* target,
                    CSys<double> const& ucs, bool onObject, double tol, st_UV_OPTIONS* uv) {
    e_RTBOOL const use = boolOn ? mode : e_RTBoolOff;
    bool const combined = use != e_RTBoolOff && target != nullptr;
    if (!combined || flat || m_polys.m_surfs.Length() == 0) {
        // A flat primitive is swept through the target's volumes first (or slices the
        // target); a solid one goes into the volume boolean as it is.
        return WriteLegacy(use, flat, freezeErr, reduce, target, ucs, onObject, tol, uv);
    }
    // The volume boolean combines plain polygons only. The NURBS surfaces of a solid
    // primitive (NURBS arc sections, pipes, spheres) would vanish in it, with or without
    // reduce; they are written as they are beside the combined polygons.
    Container<Surf> surfs;
    std::swap(surfs.m_items, m_polys.m_surfs.m_items);
    std::swap(surfs.m_count, m_polys.m_surfs.m_count);
    std::swap(surfs.m_capacity, m_polys.m_surfs.m_capacity);
    m_polys.ClearElem();
    bool const changed = WriteLegacy(use, false, freezeErr, reduce, target, ucs, onObject, tol, uv);
    target->m_elems->WriteSurfaces(surfs, m_polys.m_pnts);
    std::swap(surfs.m_items, m_polys.m_surfs.m_items);
    std::swap(surfs.m_count, m_polys.m_surfs.m_count);
    std::swap(surfs.m_capacity, m_polys.m_surfs.m_capacity);
    return changed || m_polys.m_surfs.Length() > 0;
}

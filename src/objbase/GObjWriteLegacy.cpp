// The legacy write of a finished shape: as new geometry, or combined with, subtracted from,
// intersected with or sliced into the object under it through the real-time volume boolean.

#include "base/CSys.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"

bool GObj::WriteLegacy(e_RTBOOL mode, bool extrude, double freezeErr, int reduce, GObj* target,
                       CSys<double> const& ucs, bool slice, double tol, st_UV_OPTIONS* uv) {
    if (mode == e_RTBoolOff || target == nullptr) {
        // Everything is written as new geometry, even points read from the host.
        m_polys.ClearElem();
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
        return m_polys.m_pols.Length() > 0 || m_polys.m_surfs.Length() > 0;
    }
    Elements& out = *target->m_elems;
    Polys result(out);
    DynamicArray<int> replaced;

    if (extrude) {
        GObj work(out);
        if (mode == e_RTBoolAdd && slice) {
            return target->SlicePolyLine(m_curs, 1, freezeErr, tol) > 0;
        }
        // The closed curves of the shape; an open curve is closed with a straight segment
        // first, and a curve that cannot be closed (a single line) is left out.
        Curs closed;
        for (int c = 0; c < m_curs.CurCount(); ++c) {
            Cur* cur = m_curs.m_curs[c];
            if (cur == nullptr || cur->SegCount() == 0) continue;
            if (!cur->m_closed && !cur->CloseCurve()) continue;
            closed.AddCurEx(closed.m_pnts, *cur, m_curs.CurCount());
        }
        Polys shape(out);
        shape.AddPolysNurbsUV(m_polys, true, true, false);
        work.extrudeCursPolysOnUCStoFitVolumes(&shape, &closed, freezeErr, ucs, *target, tol, uv);
        if (mode == e_RTBoolAdd) {
            return target->SliceWithPolygons(work.m_polys, tol) > 0;
        }
        BooleanRT_UV(target->m_volumes, result, &replaced, work.m_polys, nullptr, mode, tol);
    } else {
        BooleanRT_UV(target->m_volumes, result, &replaced, m_polys, nullptr, mode, tol);
    }

    result.ResetTopo();
    result.m_polTopo.AllocPntPolI();
    out.Remove(replaced);
    bool const changed =
        replaced.Length() > 0 || result.m_pols.Length() > 0 || result.m_surfs.Length() > 0;

    if (reduce != 0) {
        // Adjacent coplanar polygons merged, their UVs and materials kept.
        result.ReducePolysUV(true, true, 0.001);
        out.WritePolys(result.m_pols, result.m_maps, nullptr);
        // Merging touches plain polygons only; the surfaces are written as they are.
        out.WriteSurfaces(result.m_surfs, result.m_pnts);
        return changed;
    }
    out.WritePolys(result.m_pols, result.m_maps, nullptr);
    out.WriteSurfaces(result.m_surfs, result.m_pnts);
    return changed;
}

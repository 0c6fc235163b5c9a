// The area of a clone object: picked polygons extruded into closed volumes, and copies cut to
// them ("Area Cut").

#include "objects/clone/CloneObj.h"

#include "library/OldLibFile.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/WrapPick.h"
#include "objects/clone/CloneOpt.h"
#include "scene/Ucs.h"
#include "tool/EditTool.h"
#include "tool/construct/CsTool.h"

#include <cmath>

namespace {

// The positions of a polygon's points, in the order of the polygon.
void CloneAreaPolPts(Pol const& pol, Points<double> const& store,
                     VectorArray<Vec3<double>, double>& out) {
    for (int k = 0; k < pol.m_polPnt.Length(); ++k) {
        int const i = pol.m_polPnt[k];
        if (i >= 0 && i < store.Length()) out.Add(store.m_pnts[i].m_pos, 8);
    }
}

// The unit normal of a closed point ring (Newell's method); zero for a degenerate ring.
Vec3<double> CloneAreaNormal(VectorArray<Vec3<double>, double> const& pts) {
    Vec3<double> n(0, 0, 0);
    int const m = pts.Length();
    for (int k = 0; k < m; ++k) {
        Vec3<double> const& a = pts[k];
        Vec3<double> const& b = pts[(k + 1) % m];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    double const len = n.Length();
    return len > 0.0 && std::isfinite(len) ? n * (1.0 / len) : Vec3<double>(0, 0, 0);
}

} // namespace

void CloneObj::AllocArea(GObj const* scene) {
    if (m_elems == nullptr) return;
    // The picked polygons, one ring of world points each.
    Container<VectorArray<Vec3<double>, double>> rings;
    BTool const* tool = ToolC();
    if (auto const* cs = dynamic_cast<CsTool const*>(tool)) {
        Ucs const* w = cs->WorkUcsC();
        Pol const* pol = w != nullptr ? w->PickPolC() : nullptr;
        if (pol != nullptr && pol->m_points != nullptr) {
            VectorArray<Vec3<double>, double>& ring = rings.AddEmptyM(1);
            CloneAreaPolPts(*pol, *pol->m_points, ring);
            if (CSys<double> const* pcs = w->m_pick.m_obj->m_cs.m_obj) pcs->CalcPntsCsToWorld(ring);
        }
    } else if (auto const* et = dynamic_cast<EditTool const*>(tool); et != nullptr && scene) {
        Container<GeomPick<double>> picks;
        et->ExportPicks(picks);
        Polys const& ps = scene->m_polys;
        for (int k = 0; k < picks.Length(); ++k) {
            GeomPick<double> const* p = picks[k];
            if (p == nullptr || !p->IsPolPick()) continue;
            int const item = p->ItemI();
            if (item < 0 || item >= ps.m_pols.Length() || ps.m_pols[item] == nullptr) continue;
            CloneAreaPolPts(*ps.m_pols[item], ps.m_pnts, rings.AddEmptyM(4));
        }
    }
    if (rings.Length() == 0) return;

    // The thickness: twice the height of a library shape, the diagonal of a scene source.
    double d = 0.0;
    CloneSrcOpt const* src = SrcM();
    double const scale = src != nullptr ? src->Scale() : 1.0;
    if (src != nullptr && src->Type() != 0) {
        if (Shape const* shape = LibShapeM()) d = shape->m_dim.z * scale * 2.0;
    } else if (m_elems->InPntCount() > 0) {
        BBox<double> box;
        for (int k = 0; k < m_elems->InPntCount(); ++k) {
            Vec3<double> const& p = m_elems->m_inPnts[k];
            if (k == 0) {
                box.min = box.max = p;
            } else {
                box.min = Vec3<double>(std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y),
                                       std::fmin(box.min.z, p.z));
                box.max = Vec3<double>(std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y),
                                       std::fmax(box.max.z, p.z));
            }
        }
        d = (box.max - box.min).Length() * scale;
    }
    if (!(d > 0.0) || !std::isfinite(d)) return;

    m_area.ResetObj();
    m_area.m_obj = new GObj(*m_elems);
    for (int r = 0; r < rings.Length(); ++r) {
        VectorArray<Vec3<double>, double> const& ring = *rings[r];
        Vec3<double> const n = CloneAreaNormal(ring);
        if (ring.Length() < 3 || n == Vec3<double>(0, 0, 0)) continue;
        // Each picked polygon becomes one closed prism, standing on the polygon along its
        // normal, the side on which the copies stand.
        GObj prism(*m_elems);
        DynamicArray<int> idx;
        for (int k = 0; k < ring.Length(); ++k)
            idx.Add(prism.m_polys.m_pnts.AddPoint(ring[k], ring.Length()), ring.Length());
        prism.m_polys.AddPol(idx, 1);
        prism.ExtrudeUV(nullptr, n * d, 0, 0.0, nullptr);
        prism.m_polys.ShrinkNull();
        prism.m_polys.RefreshBB();
        m_area.m_obj->m_volumes.AddObject(prism.m_polys, true, rings.Length(), nullptr);
    }
}

void CloneObj::AddAreaCut(Polys& copy, double tol) {
    GObj* area = m_area.m_obj;
    // Without an area volume no part of a copy lies inside one.
    if (area == nullptr || area->m_volumes.objects.Length() == 0) return;
    CSys<double> object;
    bool const toWorld = dynamic_cast<CsTool const*>(ToolC()) != nullptr && CalcObjRCSys(object);
    if (toWorld)
        copy.TransfRightCStoPlatfCS(object);
    else
        copy.RefreshBB();
    Polys result(*m_elems);
    BooleanRT_UV(area->m_volumes, result, nullptr, copy, nullptr, e_RTBoolInt, tol);
    result.ShrinkNull();
    if (toWorld) result.TransfWORLDtoCS(object);
    m_polys.AddPolysNurbsUV(result, true, false, false);
}

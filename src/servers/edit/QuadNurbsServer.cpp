#include "servers/edit/QuadNurbsServer.h"

#include "base/ContainerAlgo.h"
#include "base/DynamicGrid.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwScene.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objbase/GObj.h"

namespace {

ServerToolFuncs s_quad_nurbs_tool = {{&DoneQuadNurbs, &DrawQuadNurbs, &HelpQuadNurbs,
                                      &DirtyQuadNurbs, nullptr, nullptr, nullptr, nullptr,
                                      &DownQuadNurbs, nullptr, nullptr, nullptr, &PanelQuadNurbs},
                                     &TestQuadNurbs,
                                     &BuildQuadNurbs,
                                     &EndQuadNurbs};

constexpr auto& QuadNurbsData = ServerCalls<st_QuadNurbsData>::Data;

// The surface of one grid over the store: the grid points as its control net, or a surface
// through them; null when the grid gives none (an interpolation closed both ways, a singular
// system).
NSurf* QuadNurbsSurface(Points<double>& store, DynamicGrid<int> const& points, bool interpolate) {
    auto* ns = new NSurf(store);
    if (interpolate)
        ns->Nurbs().AddInterp(store, points);
    else
        ns->Nurbs().AllocGrid(points, nullptr);
    if (ns->Nurbs().CountU() <= 0 || ns->Nurbs().CountV() <= 0) {
        delete ns;
        return nullptr;
    }
    // Interpolated control points away from the corners are new points.
    ns->RefreshNoPnt(store);
    ns->ReAllocEdgSeg();
    ns->RefreshBoxRecur();
    return ns;
}

// The grid's points on its border, in no order.
void QuadNurbsBorder(DynamicArray<int>& out, DynamicGrid<int> const& points) {
    int const nu = points.m_count_u;
    int const nv = points.m_count_v;
    for (int u = 0; u < nu; ++u)
        for (int v = 0; v < nv; ++v)
            if (u == 0 || v == 0 || u == nu - 1 || v == nv - 1) out.Add(points.m_rows[u][v], 16);
}

// An interpolated border control point that lands on one of the grid's border points (a
// straight, evenly spaced border) is tied to that point, so that a neighbour of the patch that
// keeps it does not get a second point on the same spot.
void QuadNurbsTieBorder(NSurf& ns, Points<double>& store, DynamicGrid<int> const& points,
                        double tol) {
    DynamicArray<int> border;
    QuadNurbsBorder(border, points);
    NurbsSurface<double>& n = ns.Nurbs();
    int const cu = n.CountU();
    int const cv = n.CountV();
    for (int u = 0; u < cu; ++u)
        for (int v = 0; v < cv; ++v) {
            if (u != 0 && v != 0 && u != cu - 1 && v != cv - 1) continue;
            PRef<double>& cp = n.GridPM(u, v);
            Vec3<double> const at = cp.CalcCp();
            for (int k = 0; k < border.Length(); ++k) {
                int const p = border[k];
                if (cp.m_pnt == p) break;
                if ((store.m_pnts[p].m_pos - at).Length() > tol) continue;
                cp.ChangeCpPnt(store.m_pnts[p].m_pos, p);
                break;
            }
        }
}

} // namespace

int Activate_w_QuadNurbsTool(int version, HostGlobalFunc* global, void* local,
                             void* /*serverData*/) {
    return ConvertBegin<st_QuadNurbsData>(version, global, local, s_quad_nurbs_tool).result;
}

void DrawQuadNurbs(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    ConvertDraw(vp, access, nullptr);
    QuadNurbsData(inst).codes.dirty = 0;
}

char const* BuildQuadNurbs(void* inst, st_MeshEditOp* op) {
    st_QuadNurbsData& d = QuadNurbsData(inst);
    Polys& src = d.work->m_polys;
    if (ConvertRead(*d.primary, VH_TYPE_FACE, op)) {
        d.work->ResetGeom();
        src.AddFromElem(false, true, false, false, true);
        src.m_polTopo.AllocPntPolI();
    }
    if (!ConvertHasEdit(op) || d.convert == 0) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    DynamicArray<int> quads;
    Container<DynamicGrid<int>> polGrids;
    Container<DynamicGrid<int>> pntGrids;
    src.CalculateQuadGrids(quads, polGrids, pntGrids);
    // A copy of the store that keeps every point's host identity: the surfaces refer to the
    // quads' own points, and the points interpolation adds stay out of the working object.
    Polys out(*d.primary);
    out.m_pnts.Copy(src.m_pnts);
    bool const interpolate = ServerPrimLegInt(c_quad_nurbs_leg_mode, 0) != 0;
    for (int g = 0; g < pntGrids.Length() && g < polGrids.Length(); ++g) {
        DynamicGrid<int> const* points = pntGrids[g];
        DynamicGrid<int> const* pols = polGrids[g];
        if (points == nullptr || pols == nullptr || pols->m_count_u <= 0 || pols->m_count_v <= 0)
            continue;
        NSurf* ns = QuadNurbsSurface(out.m_pnts, *points, interpolate);
        if (ns == nullptr) continue; // the quads stay
        if (interpolate) {
            QuadNurbsTieBorder(*ns, out.m_pnts, *points, ServerViewThresh());
            ns->ReAllocEdgSeg();
        }
        Pol const* first = src.m_pols[pols->m_rows[0][0]];
        ns->sketchColor = first != nullptr ? first->m_sketchColor : -1;
        out.m_surfs.m_items =
            MoveItemToCont(out.m_surfs.m_items, out.m_surfs.m_count, out.m_surfs.m_capacity,
                           static_cast<Surf*>(ns), pntGrids.Length());
        for (int r = 0; r < pols->m_count_u; ++r)
            for (int c = 0; c < pols->m_count_v; ++c)
                if (Pol const* q = src.m_pols[pols->m_rows[r][c]]) d.primary->Remove(q->m_elemI);
    }
    d.primary->WriteSurfaces(out.m_surfs, out.m_pnts);
    return ServerBuildEnd(d.codes);
}

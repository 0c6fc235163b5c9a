#include "servers/edit/FreezeNurbsServer.h"

#include "base/BuildBudget.h"
#include "host/LwScene.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"

#include <string>

namespace {

ServerToolFuncs s_freeze_nurbs_tool = {{&DoneFreezeNurbsLeg, &DrawFreezeNurbsLeg,
                                        &HelpFreezeNurbsLeg, &DirtyFreezeNurbsLeg, nullptr, nullptr,
                                        nullptr, nullptr, &DownFreezeNurbsLeg, nullptr, nullptr,
                                        nullptr, &PanelFreezeNurbsLeg},
                                       &TestFreezeNurbsLeg,
                                       &BuildFreezeNurbsLeg,
                                       &EndFreezeNurbsLeg};

constexpr auto& FreezeNurbsData = ServerCalls<st_FreezeNurbsData>::Data;

// Every surface frozen into polygons over the topology of the whole selection, so that the
// edges two surfaces share get one row of points; the surfaces give way to the polygons. False,
// nothing removed or written, for a freeze past the build budget.
bool FreezeNurbsSurfaces(LwElements& m, int divisions) {
    Polys ps(m);
    ps.AddFromElem(false, false, true, false, false);
    if (ps.m_surfs.Length() == 0) return true;
    for (int s = 0; s < ps.m_surfs.Length(); ++s)
        if (Surf* surf = ps.m_surfs[s]) surf->ReAllocEdgSeg();
    ps.ResetTopo();
    ps.m_surfTopo.m_surfs = &ps.m_surfs;
    ps.m_surfTopo.m_pnts = &ps.m_pnts;
    ps.m_surfTopo.AllocPntSurfI();
    ps.m_surfTopo.AllocEdges();
    if (!ps.SurfToPolys(divisions)) return false;
    for (int s = 0; s < ps.m_surfs.Length(); ++s)
        if (Surf const* surf = ps.m_surfs[s]) m.Remove(surf->elemI);
    m.WritePolys(ps.m_pols, ps.m_maps, nullptr);
    return true;
}

// Every curve that is not a polyline yet becomes one.
void FreezeNurbsCurves(LwElements& m, int divisions) {
    Curs curs;
    curs.AllocCurs(m);
    Curs out;
    DynamicArray<int> replaced;
    curs.FreezeCurs(out, replaced, divisions);
    for (int i = 0; i < replaced.Length(); ++i)
        if (Cur const* c = curs.m_curs[replaced[i]]) m.Remove(c->m_srcElem);
    m.WriteCurs(out.m_curs, out.m_pnts, nullptr);
}

} // namespace

int Activate_w_FreezeNurbsTool(int version, HostGlobalFunc* global, void* local,
                               void* /*serverData*/) {
    return ConvertBegin<st_FreezeNurbsData>(version, global, local, s_freeze_nurbs_tool).result;
}

void DrawFreezeNurbsLeg(void* inst, st_LWWireDrawAccess* /*access*/) {
    setSketchSurfacesColor();
    FreezeNurbsData(inst).codes.dirty = 0;
}

char const* BuildFreezeNurbsLeg(void* inst, st_MeshEditOp* op) {
    st_FreezeNurbsData& d = FreezeNurbsData(inst);
    ConvertRead(*d.primary, 0, op);
    if (!ConvertHasEdit(op) || d.convert == 0) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    int const divisions = OptLeg::ClampDivisions(ServerPrimLegInt(c_freeze_nurbs_leg_divisions, 8));
    if (!FreezeNurbsSurfaces(*d.primary, divisions)) {
        static std::string const refusal =
            BuildBudgetRefusal({"Nurbs Divisions"}, {"the spans of the surfaces"});
        ServerJudgeResult(refusal.c_str(), false, false);
        return ServerBuildEnd(d.codes);
    }
    FreezeNurbsCurves(*d.primary, divisions);
    return ServerBuildEnd(d.codes);
}

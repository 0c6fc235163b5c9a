#include "servers/draw/ArcSectionServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/BoolObj.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "scene/Ucs.h"
#include "servers/frame/PrimServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/ArcTool.h"

namespace {

ServerToolFuncs s_arcsec_tool{{&DoneArcSection, &DrawArcSection, &HelpArcSection, &DirtyArcSection,
                               &CountArcSection, &HandleArcSection, nullptr, &AdjustArcSection,
                               &DownArcSection, nullptr, nullptr, &EventArcSection,
                               &PanelArcSection},
                              &TestArcSection,
                              &BuildArcSection,
                              &EndArcSection};

constexpr auto& ArcSecData = ServerCalls<st_ArcSectionData>::Data;

} // namespace

int Activate_w_ArcSectionTool(int version, HostGlobalFunc* global, void* local,
                              void* /*serverData*/) {
    ServerToolRecord<st_ArcSectionData> d(version, global, local, s_arcsec_tool);
    if (!d) return d.result;
    ServerPrimMakeModels(*d);
    d->work->IniObj();
    ArcTool* t = d->tool = new ArcTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Mode))
        t->IniMode(*mode, false, false);
    Tag& depth = ServerPrimLinkDepth(*t);
    ServerPrimBindBool(*d, depth);
    return ServerToolReady(*t, d->codes);
}

void DoneArcSection(void* inst) {
    ServerPrimDone<st_ArcSectionData>(inst);
}

void DrawArcSection(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_ArcSectionData>(inst, access, [](st_ArcSectionData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, ServerPrimOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_ShowDim) != 0,
                            ServerPrimOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_ShowAng) != 0);
    });
}

char const* BuildArcSection(void* inst, st_MeshEditOp* op) {
    st_ArcSectionData& d = ArcSecData(inst);
    bool const polygons = ServerPrimBuildBegin(d, op);

    ArcTool& t = *d.tool;
    CSys<double> cs;
    if (op == nullptr || op->editState == nullptr || !t.IsValidArc() || !t.CalcToolRCSys(cs))
        return ServerBuildEnd(d.codes);

    double const tol = ServerViewThresh();
    st_UV_OPTIONS uv;
    ServerPrimUVOptions(uv);
    // The offset copy of the arc bounds the band; without it the section reaches the centre.
    double const band = ServerPrimOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_Invert) != 0
                            ? ServerPrimOptDouble(Opt::e_Arcsec, ArcsecObjOpt::e_InvRad)
                            : 0.0;
    double const depth = t.DepthType() == 1 ? t.Depth() : 0.0;

    d.primary->BuildBegin(*lw_wrap.m_obj);
    _PrimObj sec(*d.primary);
    sec.AllocArcSection(polygons ? 0 : 1, t.Radius(), t.Angle(), band, depth,
                        ServerPrimOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_Sides), ServerPrimSketch(),
                        get_active_UVmap_name(), uv);
    // The builder's faces point outward in its own frame; the left-handed tool frame mirrors
    // them inward, and the reversal turns them out again.
    sec.m_polys.TransfRightCStoPlatfCS(cs);
    sec.m_polys.Flip();
    CSys<double> const plane = ServerWorkPlane(t, cs);
    sec.Draw(true, e_RTBOOL(d.autobool.Mode()), ServerPrimFreezeErr(),
             ServerPrimOptInt(Opt::e_BoolOpt, BoolObjOpt::e_Reduce), d.work, plane, false, tol,
             &uv);
    return ServerBuildEnd(d.codes);
}

void EndArcSection(void* inst, int /*keep*/) {
    st_ArcSectionData& d = ArcSecData(inst);
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}

#include "servers/draw/ArcSectionServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/BoolObj.h"
#include "objects/GObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "scene/Ucs.h"
#include "servers/draw/BoxServer.h"
#include "snap/CSnap.h"
#include "tool/construct/ArcTool.h"

namespace {

st_HostToolCallbacks s_arcsec_callbacks = {
    &DoneArcSection,   &DrawArcSection,  &HelpArcSection,   &DirtyArcSection, &CountArcSection,
    &HandleArcSection, nullptr,          &AdjustArcSection, &DownArcSection,  nullptr,
    nullptr,           &EventArcSection, &PanelArcSection};

st_ArcSectionData& ArcSecData(void* inst) {
    return *static_cast<st_ArcSectionData*>(inst);
}

int ArcSecOptInt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0;
}

double ArcSecOptDouble(int set, int tag) {
    double const* v = ServerTagDouble(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0.0;
}

} // namespace

int Activate_w_ArcSectionTool(int version, HostGlobalFunc* global, void* local,
                              void* /*serverData*/) {
    int result = VH_ACTIVATE_OK;
    if (!ServerToolBegin(version, global, local, result)) return result;
    auto* d = new st_ArcSectionData{};
    ServerToolInstall(local, d, &s_arcsec_callbacks, &TestArcSection, &BuildArcSection,
                      &EndArcSection);
    d->primary = new LwElements();
    d->snapMesh = new LwElements();
    d->work = new GObj(*d->primary);
    d->work->IniObj();
    d->snap = new CSnap(*d->snapMesh, options.m_obj->Snap(), lw_scene.m_obj);
    ServerSetSceneSnap(d->snap);
    ArcTool* t = d->tool = new ArcTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Mode))
        t->IniMode(*mode, false, false);
    Tag& depthType = static_cast<Tag&>(t->TagM(CsTool::e_DepthType));
    Tag& depth = static_cast<Tag&>(t->TagM(CsTool::e_Depth));
    if (Tag* o = ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType)) depthType.ConnectOptRecur(*o);
    if (Tag* o = ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth)) depth.ConnectOptRecur(*o);
    if (Tag* mode = ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
        d->autobool._Initialize(*t, *mode, SSlave<Cell>(static_cast<Cell&>(depth)));
    t->FocusOptTags();
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneArcSection(void* inst) {
    st_ArcSectionData* d = static_cast<st_ArcSectionData*>(inst);
    if (d == nullptr) return;
    delete d->tool;
    delete d->snap;
    delete d->work;
    delete d->snapMesh;
    delete d->primary;
    delete d;
}

void DrawArcSection(void* inst, st_LWWireDrawAccess* access) {
    st_ArcSectionData& d = ArcSecData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    d.tool->Draw(vp, true, false, true);
    d.tool->DrawHelpers(vp, ArcSecOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_ShowDim) != 0,
                        ArcSecOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_ShowAng) != 0);
    d.codes.dirty = 0;
}

char const* BuildArcSection(void* inst, st_MeshEditOp* op) {
    st_ArcSectionData& d = ArcSecData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ServerReadCurveOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, false, op);
    int const* form = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    bool const polygons = form == nullptr || *form == 0;
    d.autobool.RefreshButtons(*d.work, polygons);

    ArcTool& t = *d.tool;
    CSys<double> cs;
    if (op == nullptr || op->editState == nullptr || !t.IsValidArc() || !t.CalcToolRCSys(cs))
        return ServerBuildEnd(d.codes);

    LwEvent* ev = ServerEvent();
    double const tol = ev != nullptr ? ev->ViewThresh() : 1e-10;
    Opt const* opt = g_opt.m_obj;
    int const sketch = opt != nullptr ? int(opt->Number(Opt::e_SketchColor)) : -1;
    double const freezeErr = opt != nullptr ? opt->Number(Opt::e_FreezeErr) : 0.0;
    st_UV_OPTIONS uv;
    ServerPrimUVOptions(uv);
    // The offset copy of the arc bounds the band; without it the section reaches the centre.
    double const band = ArcSecOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_Invert) != 0
                            ? ArcSecOptDouble(Opt::e_Arcsec, ArcsecObjOpt::e_InvRad)
                            : 0.0;
    double const depth = t.DepthType() == 1 ? t.Depth() : 0.0;

    d.primary->BuildBegin(*lw_wrap.m_obj);
    _PrimObj sec(*d.primary);
    sec.AllocArcSection(polygons ? 0 : 1, t.Radius(), t.Angle(), band, depth,
                        ArcSecOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_Sides), sketch,
                        get_active_UVmap_name(), uv);
    // The builder's faces point outward in its own frame; the left-handed tool frame mirrors
    // them inward, and the reversal turns them out again.
    sec.m_polys.TransfRightCStoPlatfCS(cs);
    sec.m_polys.Flip();
    Ucs const* w = t.WorkUcsC();
    CSys<double> const plane = w != nullptr ? w->m_cs : cs;
    sec.Draw(true, e_RTBOOL(d.autobool.Mode()), freezeErr,
             ArcSecOptInt(Opt::e_BoolOpt, BoolObjOpt::e_Reduce), d.work, plane, false, tol, &uv);
    return ServerBuildEnd(d.codes);
}

void EndArcSection(void* inst, int /*keep*/) {
    st_ArcSectionData& d = ArcSecData(inst);
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}

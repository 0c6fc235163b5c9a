/*
 * Runs the n-gon roof tool from activation to the end of an edit. Activation creates the layer
 * models and the circle tool, and links the tool to the option tags. Each build then reads the
 * layers if needed, checks that circle, options and slope are usable, and only then makes and
 * draws the roof. The warning state in the instance lasts across builds until EndRoofCircle clears
 * it.
 */
#include "servers/arch/RoofCircleServer.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/roof/Roof.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/construct/CircTool.h"

namespace {

// Entries are matched by position, so a handler must stay in its slot and an unused slot needs its
// nullptr.
ServerToolFuncs s_roof_circle_tool{{&DoneRoofCircle, &DrawRoofCircle, &HelpRoofCircle,
                                    &DirtyRoofCircle, &CountRoofCircle, &HandleRoofCircle, nullptr,
                                    &AdjustRoofCircle, &DownRoofCircle, nullptr, nullptr,
                                    &EventRoofCircle, &PanelRoofCircle},
                                   &TestRoofCircle,
                                   &BuildRoofCircle,
                                   &EndRoofCircle};

constexpr auto& RoofCircleData = ServerCalls<st_RoofCircleData>::Data;

} // namespace

int Activate_w_RoofCircleTool(int version, HostGlobalFunc* global, void* local,
                              void* /*serverData*/) {
    ServerToolRecord<st_RoofCircleData> d(version, global, local, s_roof_circle_tool);
    // A record that tests false carries the code to return, and nothing has been allocated for the
    // tool yet.
    if (!d) return d.result;
    ArchMakeModels(d->primary, d->snapMesh, d->work, d->snap);
    CircTool* t = d->tool = new CircTool();
    // Either tag may be null. The tool then still starts, without the mode link or without the
    // "add" button.
    if (Tag* mode = ServerOptSetTag(Opt::e_NGonRoof, NGonRoofObjOpt::e_Mode))
        t->IniMode(*mode, false);
    if (Tag* unify = ServerOptSetTag(Opt::e_Roof, RoofOpt::e_Unify))
        t->AddBToolButton(0, 0, e_ButSize25, e_ButToggle, 0, "add", *unify);
    return ServerToolReady(*t, d->codes);
}

void DoneRoofCircle(void* inst) {
    ArchDone<st_RoofCircleData>(inst);
}

void DrawRoofCircle(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_RoofCircleData>(inst, access, [](st_RoofCircleData& d, LwViewport& vp) {
        // The flag is read at every draw, so a change to "Show Dimension" shows at the next
        // redraw. It lives in the cylinder's option set, which makes it common to both tools.
        d.tool->DrawHelpers(vp, ServerPrimOptInt(Opt::e_Cyl, CylObjOpt::e_ShowDim) != 0);
    });
}

char const* BuildRoofCircle(void* inst, st_MeshEditOp* op) {
    st_RoofCircleData& d = RoofCircleData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ServerReadCurveOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, false, op);
    CircTool& t = *d.tool;
    RoofOpt* opt = ArchRoofOpt();
    CSys<double> cs;
    // The order matters: op is tested before its editState and opt before its slope is read, while
    // CalcToolRCSys fills cs, used further down. The slope check comes last, so it can touch
    // d.warned only when all else is ready to build.
    if (op == nullptr || op->editState == nullptr || opt == nullptr || !t.IsPhased() ||
        !t.CalcToolRCSys(cs) || !ArchRoofSlopeTaken(opt->Dbl(RoofOpt::e_SideSlope), d.warned))
        return ServerBuildEnd(d.codes);
    Roof roof(*d.primary);
    // Begun only after the checks above, so a refused build leaves the primary layer's build
    // unopened.
    d.primary->BuildBegin(*lw_wrap.m_obj);
    t.Refresh();
    double const tol = ServerViewThresh();
    int const sketch = ServerPrimSketch();
    st_UV_OPTIONS uv;
    ArchUVOptions(c_arch_uv_roof, uv);
    // Held in a local because the builder takes the second radius by pointer.
    double const radiusB = t.RadiusB();
    roof.AllocCircRoofUV(*opt, ServerPrimOptInt(Opt::e_NGonRoof, NGonRoofObjOpt::e_Mode),
                         ServerPrimOptInt(Opt::e_NGonRoof, NGonRoofObjOpt::e_TipEdge), t.RadiusA(),
                         &radiusB, ServerPrimOptInt(Opt::e_NGonRoof, NGonRoofObjOpt::e_Sides),
                         sketch, get_active_UVmap_name(), uv);
    // The roof is made in the circle tool's own frame. It must be moved to host coordinates by the
    // same cs before it is drawn.
    roof.m_polys.TransfRightCStoPlatfCS(cs);
    CSys<double> const plane = ServerWorkPlane(t, cs);
    roof.Draw(true, e_RTBOOL(ArchRoofBoolMode()), 1.0, 1, d.work, plane, false, tol, nullptr);
    return ServerBuildEnd(d.codes);
}

void EndRoofCircle(void* inst, int /*keep*/) {
    st_RoofCircleData& d = RoofCircleData(inst);
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
    // Lets the next edit report a refused slope again.
    d.warned = 0;
}

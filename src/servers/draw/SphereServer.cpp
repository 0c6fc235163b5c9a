/*
 * Runs the sphere tool from activation to release. Activation makes the models and a circle tool
 * and connects both the tool and the polygon boolean to their options. Each build reads radii,
 * depth and frame from the tool, has a primitive object make the body in its own frame, takes it
 * into the tool frame and draws it into the primary layer with the current boolean mode.
 */
#include "servers/draw/SphereServer.h"
#include "servers/frame/PrimServerKit.h"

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
#include "snap/CSnap.h"
#include "tool/construct/CircTool.h"

namespace {

// Matched by position: the nullptr entries hold the places of callbacks that this tool does not
// supply.
ServerToolFuncs s_sph_tool{{&DoneSphere, &DrawSphere, &HelpSphere, &DirtySphere, &CountSphere,
                            &HandleSphere, nullptr, &AdjustSphere, &DownSphere, nullptr, nullptr,
                            &EventSphere, &PanelSphere},
                           &TestSphere,
                           &BuildSphere,
                           &EndSphere};

constexpr auto& SphData = ServerCalls<st_SphereData>::Data;

} // namespace

int Activate_w_SphereTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    // On failure the record itself carries the code to return, and nothing has been made yet.
    ServerToolRecord<st_SphereData> d(version, global, local, s_sph_tool);
    if (!d) return d.result;
    ServerPrimMakeModels(*d);
    CircTool* t = d->tool = new CircTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_Mode)) t->IniMode(*mode, false);
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    // No flatness tag: a sphere is never flat, so the buttons offer "ADD" rather than "SLC".
    if (Tag* mode = ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
        d->autobool._Initialize(*t, *mode, SSlave<Cell>());
    return ServerToolReady(*t, d->codes);
}

void DoneSphere(void* inst) {
    ServerPrimDone<st_SphereData>(inst);
}

void DrawSphere(void* inst, st_LWWireDrawAccess* access) {
    // The "show radius" option is read at each draw, so a change shows without a new build.
    ServerDrawTool<st_SphereData>(inst, access, [](st_SphereData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, ServerPrimOptInt(Opt::e_Sph, SphObjOpt::e_ShowRad) != 0);
    });
}

char const* BuildSphere(void* inst, st_MeshEditOp* op) {
    st_SphereData& d = SphData(inst);
    bool const polygons = ServerPrimBuildBegin(d, op);

    CircTool& t = *d.tool;
    ServerPrimCircBuild b;
    // Fills b with the frame, tolerance, sketch colour and UV settings used below. When it fails,
    // the build ends before the layer is opened for editing.
    if (!ServerPrimCircBuildBegin(t, op, b)) return ServerBuildEnd(d.codes);

    d.primary->BuildBegin(*lw_wrap.m_obj);
    t.Refresh();
    // An array of one, because AllocSphere takes the second radius as a list.
    double const radii[1] = {t.RadiusB()};
    _PrimObj sph(*d.primary);
    // The first argument is 0 for polygons and 1 for NURBS. Depth goes in unchanged, 0 included:
    // for radii 2 and 1, a depth of 0 stands for a third semi-axis of 1, a depth of 3 for one of
    // 3.
    sph.AllocSphere(polygons ? 0 : 1, ServerPrimOptInt(Opt::e_Sph, SphObjOpt::e_Mode), t.RadiusA(),
                    radii, t.Depth(), ServerPrimOptInt(Opt::e_Sph, SphObjOpt::e_Sides), b.sketch,
                    get_active_UVmap_name(), b.uv);
    // The builder's faces point inward in its own frame; taken into the left-handed tool frame
    // they turn outward.
    sph.m_polys.TransfRightCStoPlatfCS(b.cs);
    CSys<double> const plane = ServerWorkPlane(t, b.cs);
    // Comes last, since it writes the body as it now stands: the points must already be in the
    // tool frame. The cast relies on Mode() and e_RTBOOL numbering the operations alike.
    sph.Draw(true, e_RTBOOL(d.autobool.Mode()), 1.0, 0, d.work, plane, false, b.tol, nullptr);
    return ServerBuildEnd(d.codes);
}

// keep is not used, so a kept and a dropped result end in the same way.
void EndSphere(void* inst, int /*keep*/) {
    st_SphereData& d = SphData(inst);
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}

/*
 * Connects the circle tool to the host's tool calls and turns the drawn circle or ellipse into a
 * cylinder, a cone or a tube. Activation creates the tool and ties it to the option tags, so a
 * build takes the radii and depth from the tool and the primitive, sides and offset from the
 * option set. The build makes the primitive in its own frame, moves it into the tool's frame and
 * only then writes it through the boolean.
 */
#include "servers/draw/CylinderServer.h"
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
#include "objects/prim/PrimObjForms.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/construct/CircTool.h"

namespace {

ServerToolFuncs s_cyl_tool{{&DoneCylinder, &DrawCylinder, &HelpCylinder, &DirtyCylinder,
                            &CountCylinder, &HandleCylinder, nullptr, &AdjustCylinder,
                            &DownCylinder, nullptr, nullptr, &EventCylinder, &PanelCylinder},
                           &TestCylinder,
                           &BuildCylinder,
                           &EndCylinder};

constexpr auto& CylData = ServerCalls<st_CylinderData>::Data;

} // namespace

int Activate_w_CylinderTool(int version, HostGlobalFunc* global, void* local,
                            void* /*serverData*/) {
    ServerToolRecord<st_CylinderData> d(version, global, local, s_cyl_tool);
    if (!d) return d.result;
    ServerPrimMakeModels(*d);
    CircTool* t = d->tool = new CircTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Mode)) t->IniMode(*mode, false);
    // The depth tag comes from the tool just created and is handed to the boolean binding below,
    // so these steps must keep their order.
    Tag& depth = ServerPrimLinkDepth(*t);
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    ServerPrimBindBool(*d, depth);
    return ServerToolReady(*t, d->codes);
}

void DoneCylinder(void* inst) {
    ServerPrimDone<st_CylinderData>(inst);
}

void DrawCylinder(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_CylinderData>(inst, access, [](st_CylinderData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, ServerPrimOptInt(Opt::e_Cyl, CylObjOpt::e_ShowDim) != 0);
    });
}

char const* BuildCylinder(void* inst, st_MeshEditOp* op) {
    st_CylinderData& d = CylData(inst);
    bool const polygons = ServerPrimBuildBegin(d, op);

    CircTool& t = *d.tool;
    ServerPrimCircBuild b;
    // This exit comes before BuildBegin on the primary layer, so a circle that gives no build
    // writes nothing here, while the codes still pass through ServerBuildEnd.
    if (!ServerPrimCircBuildBegin(t, op, b)) return ServerBuildEnd(d.codes);
    // The tool's depth counts only in depth type 1: with a depth of 5.0 and another type, the
    // primitive gets 0.0.
    double const depth = t.DepthType() == 1 ? t.Depth() : 0.0;
    double const radii[1] = {t.RadiusB()};

    d.primary->BuildBegin(*lw_wrap.m_obj);
    _PrimObj cyl(*d.primary);
    // The object form builds the cylinder below its base for a positive depth, faces outward:
    // with the left-handed tool frame's third axis turned, it rises along the work plane's
    // normal, on the side the box, the pyramid and the arc section take for the same depth.
    PrimCylObjAlloc(
        cyl, polygons ? 0 : 1, ServerPrimOptInt(Opt::e_Cyl, CylObjOpt::e_Prim), t.Mode(),
        t.RadiusA(), radii, depth, ServerPrimOptDouble(Opt::e_Cyl, CylObjOpt::e_Offset),
        ServerPrimOptInt(Opt::e_Cyl, CylObjOpt::e_Sides), b.sketch, get_active_UVmap_name(), b.uv);
    if (t.CalcToolRCSys(b.cs)) {
        b.cs.k = -b.cs.k;
        cyl.m_polys.TransfAuto(b.cs);
    }
    // The sign of the depth plays no part: -2.0 in depth type 1 is not flat, while 0.0, or another
    // depth type, is.
    bool const flat = !(t.DepthType() == 1 && t.Depth() != 0.0);
    // Taken after the third axis was turned, so ServerWorkPlane receives the turned frame.
    CSys<double> const plane = ServerWorkPlane(t, b.cs);
    cyl.WriteLegacy(e_RTBOOL(d.autobool.Mode()), flat, 1.0,
                    ServerPrimOptInt(Opt::e_BoolOpt, BoolObjOpt::e_Reduce), d.work, plane, false,
                    b.tol, &b.uv);
    return ServerBuildEnd(d.codes);
}

void EndCylinder(void* inst, int /*keep*/) {
    st_CylinderData& d = CylData(inst);
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}

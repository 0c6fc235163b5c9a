/*
 * Takes the rectangle roof tool from activation to teardown through one table of callbacks given
 * to the host. Activation fills an instance record with the models, the snapping and a rectangle
 * tool, and the later callbacks work on that record. A build turns the current rectangle into a
 * roof in the primary layer, and closes with ServerBuildEnd even when it draws nothing. End clears
 * the edit, while Done takes down the whole instance.
 */
#include "servers/arch/RoofRectServer.h"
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
#include "objects/roof/Roof.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/RectObjOpt.h"
#include "scene/Ucs.h"
#include "servers/arch/ArchServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/RectTool.h"

namespace {

// The slots are positional, so a callback must keep its place; nullptr marks one this tool does
// not supply.
ServerToolFuncs s_roof_rect_tool{{&DoneRoofRectangle, &DrawRoofRectangle, &HelpRoofRectangle,
                                  &DirtyRoofRectangle, &CountRoofRectangle, &HandleRoofRectangle,
                                  nullptr, &AdjustRoofRectangle, &DownRoofRectangle, nullptr,
                                  nullptr, &EventRoofRectangle, &PanelRoofRectangle},
                                 &TestRoofRectangle,
                                 &BuildRoofRectangle,
                                 &EndRoofRectangle};

constexpr auto& RoofRectData = ServerCalls<st_RoofRectangleData>::Data;

} // namespace

int Activate_w_RoofRectangleTool(int version, HostGlobalFunc* global, void* local,
                                 void* /*serverData*/) {
    ServerToolRecord<st_RoofRectangleData> d(version, global, local, s_roof_rect_tool);
    if (!d) return d.result;
    ArchMakeModels(d->primary, d->snapMesh, d->work, d->snap);
    RectTool* t = d->tool = new RectTool();
    // An option tag that is not found is skipped, and the tool then keeps the setting it was
    // constructed with.
    if (Tag* mode = ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode)) t->IniModeSize(*mode, false);
    if (Tag* size = ServerOptTag(Opt::e_RectSize)) t->SetSize(*size);
    ArchAddRoofButtons(*t);
    if (Tag* o = ServerOptSetTag(Opt::e_RectRoof, RectRoofObjOpt::e_OrientHV))
        static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
    return ServerToolReady(*t, d->codes);
}

void DoneRoofRectangle(void* inst) {
    ArchDone<st_RoofRectangleData>(inst);
}

void DrawRoofRectangle(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_RoofRectangleData>(inst, access, [](st_RoofRectangleData& d, LwViewport& vp) {
        // The dimension flag is read at each draw, so a change in the panel shows at the next
        // redraw without a new tool.
        d.tool->DrawHelpers(vp, ArchRoofInt(RoofOpt::e_RectShowDim) != 0);
    });
}

char const* BuildRoofRectangle(void* inst, st_MeshEditOp* op) {
    st_RoofRectangleData& d = RoofRectData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ServerReadCurveOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, false, op);
    double const tol = ServerViewThresh();
    RectTool& t = *d.tool;
    RoofOpt* opt = ArchRoofOpt();
    CSys<double> cs;
    // Null tests come before the uses of op and opt. Writing !(size > tol) also turns away NaN,
    // which size <= tol would let through; with tol 0.001, a 2 by 0.0005 rectangle stops at its
    // height. CalcToolRCSys fills cs here, so cs is usable only past this condition.
    if (op == nullptr || op->editState == nullptr || opt == nullptr || !(t.SizeX() > tol) ||
        !(t.SizeY() > tol) || !t.IsPhased() || !t.CalcToolRCSys(cs) ||
        !ArchRoofSlopeTaken(opt->Dbl(RoofOpt::e_SideSlope), d.warned))
        return ServerBuildEnd(d.codes);
    Roof roof(*d.primary);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    t.Refresh();
    int const sketch = ServerPrimSketch();
    st_UV_OPTIONS uv;
    ArchUVOptions(c_arch_uv_roof, uv);
    roof.AllocRectRoofUV(*opt, t.TagC(RectTool::e_Mode).Int(), t.TagC(CsTool::e_OrientHV).Int(),
                         t.SizeOrientX(), t.SizeOrientY(), sketch, get_active_UVmap_name(), uv);
    // The roof is made in the rectangle's own frame, so this move must come after the allocation
    // and before Draw, whose work plane derives from the same cs.
    roof.m_polys.TransfRightCStoPlatfCS(cs);
    CSys<double> const plane = ServerWorkPlane(t, cs);
    roof.Draw(true, e_RTBOOL(ArchRoofBoolMode()), 1.0, 1, d.work, plane, false, tol, nullptr);
    return ServerBuildEnd(d.codes);
}

void EndRoofRectangle(void* inst, int /*keep*/) {
    st_RoofRectangleData& d = RoofRectData(inst);
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
    // Builds hand this to the slope check, so clearing it starts the next edit with no warning
    // recorded.
    d.warned = 0;
}

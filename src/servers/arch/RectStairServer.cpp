/*
 * Lays one straight stair flight in the drawn rectangle on each build.
 * Activate_w_RectangleStairTool ties the RectTool to the options for its mode, size, depth,
 * orientation and fixing, so the build can read them back from the tool. BuildRectangleStair
 * brings the layer up to date, checks the rectangle, and passes its oriented sizes, depth and
 * frame to Stair, which is built and then written. The drawing, ending and release callbacks are
 * thin calls into the shared server code.
 */
#include "servers/arch/RectStairServer.h"

#include "servers/arch/StairServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "snap/CSnap.h"

namespace {

// Positional like the other servers' tables; the nulls stand for callbacks this tool leaves out.
ServerToolFuncs s_rect_stair_tool{
    {&DoneRectangleStair, &DrawRectangleStair, &HelpRectangleStair, &DirtyRectangleStair,
     &CountRectangleStair, &HandleRectangleStair, nullptr, &AdjustRectangleStair,
     &DownRectangleStair, nullptr, nullptr, &EventRectangleStair, &PanelRectangleStair},
    &TestRectangleStair,
    &BuildRectangleStair,
    &EndRectangleStair};

// A rectangle has no drawn direction to take a winding from, so the builder is given this
// constant.
constexpr int c_rect_stair_winding = 1;

constexpr auto& RectStairData = ServerCalls<st_RectangleStairData>::Data;

} // namespace

int Activate_w_RectangleStairTool(int version, HostGlobalFunc* global, void* local,
                                  void* /*serverData*/) {
    ServerToolRecord<st_RectangleStairData> d(version, global, local, s_rect_stair_tool);
    if (!d) return d.result;
    ServerMakeSnapModel(d->primary, d->snap);
    RectTool* t = d->tool = new RectTool();
    // Each option tag is tested on its own: a missing one leaves that part of the tool as it was
    // constructed, and the rest is still connected.
    if (Tag* mode = StairStairsTag(StairsOpt::e_RectMode)) t->IniModeSize(*mode, false);
    if (Tag* size = ServerOptTag(Opt::e_RectSize)) t->SetSize(*size);
    StairConnectDepth(*t);
    if (Tag* o = StairStairsTag(StairsOpt::e_OrientHV))
        static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
    StairStepSnap(*t, 4, 1);
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    StairLinkTool(*t);
    return ServerToolReady(*t, d->codes);
}

void DoneRectangleStair(void* inst) {
    StairToolDone<st_RectangleStairData>(inst);
}

void DrawRectangleStair(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_RectangleStairData>(
        inst, access, [](st_RectangleStairData& d, LwViewport& vp) {
            d.tool->DrawHelpers(vp, StairStairsInt(StairsOpt::e_RectShowDim) != 0);
        });
}

char const* BuildRectangleStair(void* inst, st_MeshEditOp* op) {
    st_RectangleStairData& d = RectStairData(inst);
    // Comes ahead of the checks below, so the layer is read when needed even if no stair can be
    // laid.
    if (StairBuildBegin(*d.primary, op)) StairReadLayers(*d.primary, *d.snap, op);
    RectTool& t = *d.tool;
    double const tol = ServerViewThresh();
    Tag* steps = StairStepsOptTag();
    CSys<double> cs;
    // Written as "not greater", so a size equal to the threshold is refused, and so is one that is
    // not a number. The frame is computed last, only for a rectangle that has passed the other
    // tests.
    if (op == nullptr || op->editState == nullptr || steps == nullptr || !(t.SizeX() > tol) ||
        !(t.SizeY() > tol) || !t.IsPhased() || !t.CalcToolRCSys(cs))
        return ServerBuildEnd(d.codes);
    // Reached only when a stair will be laid, and done before the sizes and depth are read for it.
    t.Refresh();
    Stair stair(*d.primary, *steps);
    stair.AllocRectangle(t.TagC(RectTool::e_Mode).Int(), t.TagC(CsTool::e_OrientHV).Int(),
                         t.SizeOrientX(), t.SizeOrientY(), t.Depth(), &cs);
    // The depth tag itself is passed, not just its value, so the height can be written back when
    // the step height leads. Nothing is written to the mesh unless the build succeeds.
    if (StairBuildShown(stair, StairDepthActive(t), *t.DepthTag(), e_CwAcw(c_rect_stair_winding),
                        tol, d.warned, xpanfRectangleStair, panelRectangleStair))
        StairWrite(stair, *d.primary, {true, false, false, c_stair_reduce_tol, true, false},
                   d.warned);
    return ServerBuildEnd(d.codes);
}

void EndRectangleStair(void* inst, int /*keep*/) {
    st_RectangleStairData& d = RectStairData(inst);
    // The edit ends the same way whether it is kept or dropped.
    StairToolEnd(d);
}

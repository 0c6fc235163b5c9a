/*
 * Connects the spiral stair tool to the host: activation fills a record with a snap model and an
 * angle tool, and the callbacks get that record back through inst. A build reads the tool's angle,
 * radius, scale and depth, lays out a temporary Stair and writes it through the primary model.
 * Height travels both ways through the tool's depth tag.
 */
#include "servers/arch/SpiralStairServer.h"

#include "servers/arch/StairServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "snap/CSnap.h"

namespace {

ServerToolFuncs s_spiral_stair_tool{{&DoneSpiralStair, &DrawSpiralStair, &HelpSpiralStair,
                                     &DirtySpiralStair, &CountSpiralStair, &HandleSpiralStair,
                                     nullptr, &AdjustSpiralStair, &DownSpiralStair, nullptr,
                                     nullptr, &EventSpiralStair, &PanelSpiralStair},
                                    &TestSpiralStair,
                                    &BuildSpiralStair,
                                    &EndSpiralStair};

constexpr auto& SpiralStairData = ServerCalls<st_SpiralStairData>::Data;

} // namespace

int Activate_w_SpiralStairTool(int version, HostGlobalFunc* global, void* local,
                               void* /*serverData*/) {
    ServerToolRecord<st_SpiralStairData> d(version, global, local, s_spiral_stair_tool);
    if (!d) return d.result;
    ServerMakeSnapModel(d->primary, d->snap);
    AngleTool* t = d->tool = new AngleTool();
    if (int* mode = t->TagM(AngleTool::e_Mode).IntDirt()) *mode = AngleTool::c_mode_scale;
    StairConnectDepth(*t);
    StairStepSnap(*t, 2, 2);
    // The panel block decides 2D or 3D from this link, so it has to point at the tool just made.
    StairLinkTool(*t);
    return ServerToolReady(*t, d->codes);
}

void DoneSpiralStair(void* inst) {
    StairToolDone<st_SpiralStairData>(inst);
}

void DrawSpiralStair(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_SpiralStairData>(inst, access, [](st_SpiralStairData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, StairStairsInt(StairsOpt::e_SpiralShowDim) != 0,
                            StairStairsInt(StairsOpt::e_SpiralShowAng) != 0);
    });
}

char const* BuildSpiralStair(void* inst, st_MeshEditOp* op) {
    st_SpiralStairData& d = SpiralStairData(inst);
    // Runs ahead of the early return below, so a changed layer is read even while no stair can be
    // laid.
    if (StairBuildBegin(*d.primary, op)) StairReadLayers(*d.primary, *d.snap, op);
    AngleTool& t = *d.tool;
    Tag* steps = StairStepsOptTag();
    double const a = t.Angle();
    CSys<double> cs;
    if (op == nullptr || op->editState == nullptr || steps == nullptr || !t.IsPhased() ||
        a == 0.0 || !t.CalcToolRCSys(cs))
        return ServerBuildEnd(d.codes);
    double const tol = ServerViewThresh();
    t.Refresh();
    Stair stair(*d.primary, *steps);
    double const r = t.Radius();
    // The scale is a fraction of the outer radius: radius 2 with scale 0.25 gives an inner radius
    // of 0.5.
    stair.AllocSpiral(r, t.Scale() * r, a, t.Depth(), &cs, tol);
    bool const keepHeight = StairDepthActive(t);
    // Zero has already returned, so 1 stands for a positive angle and 0 for a negative one.
    if (!StairBuildShown(stair, keepHeight, *t.DepthTag(), e_CwAcw(a > 0 ? 1 : 0), tol, d.warned,
                         xpanfSpiralStair, panelSpiralStair))
        return ServerBuildEnd(d.codes);
    // The height the steps gave went into the depth: the tool's handles follow it.
    if (!keepHeight) t.Refresh();
    // Curves go out before polygons, and surfaces are frozen only when the geometry type is
    // polygons.
    StairWrite(stair, *d.primary, {false, true, false, c_stair_reduce_tol_fine, true, false},
               d.warned);
    return ServerBuildEnd(d.codes);
}

// Clears the warned flag too, so the next edit can report a refused stair again.
void EndSpiralStair(void* inst, int /*keep*/) {
    st_SpiralStairData& d = SpiralStairData(inst);
    StairToolEnd(d);
}

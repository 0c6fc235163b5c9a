/*
 * Turns the arc the user draws into a curved stair on each host build. Activation makes the
 * record, the snap model and the arc tool; a build reads the layers if they changed, checks the
 * arc, lays the stair along it and writes the result. The callbacks share only the record they
 * find behind inst.
 */
#include "servers/arch/ArcStairServer.h"

#include "servers/arch/StairServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "snap/CSnap.h"

#include <cmath>

namespace {

// The entries go by position: a null holds the place of a callback this tool does not serve.
ServerToolFuncs s_arc_stair_tool{{&DoneArcStair, &DrawArcStair, &HelpArcStair, &DirtyArcStair,
                                  &CountArcStair, &HandleArcStair, nullptr, &AdjustArcStair,
                                  &DownArcStair, nullptr, nullptr, &EventArcStair, &PanelArcStair},
                                 &TestArcStair,
                                 &BuildArcStair,
                                 &EndArcStair};

// The sweep of the arc is one an arc stair takes; when not, the user is told once an edit.
bool ArcStairSweepTaken(st_ArcStairData& d, double a) {
    // Only the magnitude counts, so a sweep of -1.5 passes as 1.5 does. A sweep that is not a
    // number fails both comparisons and is refused.
    if (std::fabs(a) > c_arc_stair_min && std::fabs(a) < c_arc_stair_max) return true;
    if (d.sweepTold == 0)
        ServerErrorMessage("An arc stair sweeps more than 0.001 and less than a full turn less "
                           "0.001 (\"Angle\" either way; a full turn or more is the spiral "
                           "stair's): nothing is built.");
    d.sweepTold = 1;
    return false;
}

constexpr auto& ArcStairData = ServerCalls<st_ArcStairData>::Data;

} // namespace

int Activate_w_ArcStairTool(int version, HostGlobalFunc* global, void* local,
                            void* /*serverData*/) {
    ServerToolRecord<st_ArcStairData> d(version, global, local, s_arc_stair_tool);
    // A failed record answers the code it holds before any model or tool is made.
    if (!d) return d.result;
    ServerMakeSnapModel(d->primary, d->snap);
    ArcTool* t = d->tool = new ArcTool();
    if (Tag* mode = StairStairsTag(StairsOpt::e_ArcMode)) t->IniMode(*mode, false, false);
    StairConnectDepth(*t);
    StairStepSnap(*t, 2, 2);
    StairLinkTool(*t);
    return ServerToolReady(*t, d->codes);
}

void DoneArcStair(void* inst) {
    StairToolDone<st_ArcStairData>(inst);
}

void DrawArcStair(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_ArcStairData>(inst, access, [](st_ArcStairData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, StairStairsInt(StairsOpt::e_ArcShowDim) != 0,
                            StairStairsInt(StairsOpt::e_ArcShowAng) != 0);
    });
}

char const* BuildArcStair(void* inst, st_MeshEditOp* op) {
    st_ArcStairData& d = ArcStairData(inst);
    // A false answer skips only the reading. The stair is still laid below, since the arc can
    // change while the layers do not.
    if (StairBuildBegin(*d.primary, op)) StairReadLayers(*d.primary, *d.snap, op);
    ArcTool& t = *d.tool;
    Tag* steps = StairStepsOptTag();
    double const a = t.Angle();
    CSys<double> cs;
    // The order matters: IsValidArc stands before ArcStairSweepTaken so that an invalid arc is not
    // reported as a wrong sweep, and CalcToolRCSys fills the frame that AllocArc needs.
    if (op == nullptr || op->editState == nullptr || steps == nullptr || !t.IsValidArc() ||
        !ArcStairSweepTaken(d, a) || !t.CalcToolRCSys(cs))
        return ServerBuildEnd(d.codes);
    double const tol = ServerViewThresh();
    t.Refresh();
    Stair stair(*d.primary, *steps);
    stair.AllocArc(t.Radius(), a, t.Depth(), &cs, tol);
    // The turn comes from the sign of the sweep: 1.5 gives e_CwAcw(1), -1.5 gives e_CwAcw(0).
    // StairWrite runs only on a true answer.
    if (StairBuildShown(stair, StairDepthActive(t), *t.DepthTag(), e_CwAcw(a > 0 ? 1 : 0), tol,
                        d.warned, xpanfArcStair, panelArcStair))
        StairWrite(stair, *d.primary, {false, true, false, c_stair_reduce_tol_fine, false, true},
                   d.warned);
    return ServerBuildEnd(d.codes);
}

void EndArcStair(void* inst, int /*keep*/) {
    st_ArcStairData& d = ArcStairData(inst);
    d.sweepTold = 0;
    StairToolEnd(d);
}

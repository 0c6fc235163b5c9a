/*
 * Builds a stair along a chain of points drawn with the net tool. Activation ties the tool's side,
 * width, depth and platform to the stair options. Each build refreshes the tool, exports its
 * chain, lays the stair out along it and writes the result into the primary model. Reading layers,
 * writing and ending go through the shared stair helpers, while the record's marks keep messages
 * from being repeated at every build.
 */
#include "servers/arch/LineStairServer.h"

#include "servers/arch/StairServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwViewport.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "snap/CSnap.h"
#include "tool/construct/NetTool.h"

namespace {

// Start, move and up are the null entries among the host's positional callbacks.
ServerToolFuncs s_line_stair_tool{{&DoneLineStair, &DrawLineStair, &HelpLineStair, &DirtyLineStair,
                                   &CountLineStair, &HandleLineStair, nullptr, &AdjustLineStair,
                                   &DownLineStair, nullptr, nullptr, &EventLineStair,
                                   &PanelLineStair},
                                  &TestLineStair,
                                  &BuildLineStair,
                                  &EndLineStair};

// The side buttons on the screen: row 1, value buttons bound to the chain side.
struct LineStairSideButton {
    int column;
    int value;
    char const* label;
};
constexpr LineStairSideButton c_line_stair_side_buttons[] = {{0, NetTool::e_SideLeft, "left"},
                                                             {1, NetTool::e_SideRight, "right"},
                                                             {2, NetTool::e_SideCentre, "cent"}};

// Chain stairs are built with the winding the builder takes for a walk that turns left.
constexpr int c_line_stair_winding = 1;

// A side of the stair offset past a segment's end by the bends at its ends folds the flights
// over one another: refused, as the road's width is.
constexpr char const* c_line_stair_too_wide =
    "The stair is wider than a bend of its chain allows (\"Width\" must leave each side of the "
    "stair some length along every segment): a side would turn back; nothing is built.";

constexpr auto& LineStairData = ServerCalls<st_LineStairData>::Data;

} // namespace

int Activate_w_LineStairTool(int version, HostGlobalFunc* global, void* local,
                             void* /*serverData*/) {
    ServerToolRecord<st_LineStairData> d(version, global, local, s_line_stair_tool);
    if (!d) return d.result;
    ServerMakeSnapModel(d->primary, d->snap);
    NetTool* t = d->tool = new NetTool();
    // The stored line type is overwritten at each activation, before the tool's mode is set up, so
    // a type left by earlier use does not carry over.
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Line, LineObjOpt::e_LineType))) *v = 0;
    t->IniMode(NetTool::e_ModeWorkPlane);
    StairConnectDepth(*t);
    // The tag is kept in a local because both the tool and the side buttons need it; without it
    // the buttons are left out.
    Tag* side = StairStairsTag(StairsOpt::e_ChainSide);
    if (side != nullptr) t->SetSide(*side);
    if (Tag* width = StairStairsTag(StairsOpt::e_ChainWidth)) t->SetWidth(*width);
    StairStepSnap(*t, 2, 2);
    if (Tag* platf = StairStepsTag(StepsOpt::e_Platf)) t->SetPlatform(*platf);
    StairLinkTool(*t);
    if (side != nullptr)
        for (LineStairSideButton const& b : c_line_stair_side_buttons)
            t->AddBToolButton(1, b.column, e_ButSize25, e_ButValue, b.value, b.label, *side);
    return ServerToolReady(*t, d->codes);
}

void DoneLineStair(void* inst) {
    StairToolDone<st_LineStairData>(inst);
}

void DrawLineStair(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_LineStairData>(inst, access, [](st_LineStairData& d, LwViewport& vp) {
        LwEvent const* ev = ServerEvent();
        // Only the lowest flag bit counts: flags of 5 turn adjust on, flags of 4 do not. With no
        // current event it stays off.
        bool const adjust = ev != nullptr && (ev->m_flags & 1) != 0;
        d.tool->DrawHelpers(vp, adjust, StairStairsInt(StairsOpt::e_ChainShowDist) != 0,
                            StairStairsInt(StairsOpt::e_ChainShowAng) != 0, false,
                            StairStairsInt(StairsOpt::e_ChainShowId) != 0, true);
    });
}

char const* BuildLineStair(void* inst, st_MeshEditOp* op) {
    st_LineStairData& d = LineStairData(inst);
    // The layers are read again only when the begin step asks for it; otherwise the build works
    // with the model and snapping data already held.
    if (StairBuildBegin(*d.primary, op)) StairReadLayers(*d.primary, *d.snap, op);
    NetTool& t = *d.tool;
    // The refresh comes before the phase, lock and chain are asked for, so that all of them
    // describe the same state of the tool.
    t.Refresh();
    Tag* steps = StairStepsOptTag();
    NetTool::Pts3 chain;
    // The export stands last in the condition, so it runs only once the edit, the step options and
    // the tool's phase allow a build.
    if (op == nullptr || op->editState == nullptr || steps == nullptr || !t.IsPhased() ||
        !t.ExportChain(chain, nullptr, nullptr, nullptr))
        return ServerBuildEnd(d.codes);
    // A locked chain is closed by repeating its first point: A, B, C becomes A, B, C, A, which
    // adds the segment from C back to A. The point is copied first because adding to the array may
    // move the storage that chain[0] refers to.
    if (t.IsLocked() && chain.Length() > 0) {
        Vec3<double> const first = chain[0];
        chain.Add(first, 1);
    }
    double const tol = ServerViewThresh();
    Stair stair(*d.primary, *steps);
    // Held in a local because AllocChain takes the plane by address.
    CSys<double> const plane = t.WorkCSys();
    if (stair.AllocChain(chain, t.TagC(NetTool::e_Side).Int(), t.WidthVal(), t.Depth(), &plane,
                         tol)) {
        // Allocation alone does not write anything: StairWrite runs only if this step agrees.
        if (StairBuildShown(stair, StairDepthActive(t), *t.DepthTag(),
                            e_CwAcw(c_line_stair_winding), tol, d.warned, xpanfLineStair,
                            panelLineStair))
            StairWrite(stair, *d.primary, {false, false, false, c_stair_reduce_tol, true, false},
                       d.warned);
    } else if (stair.Turned > 0) {
        // Only a failure with turned sides gets this message; other failed allocations end the
        // build without one. The mark in the record limits it to once per edit.
        ServerErrorOnce(d.tooWide, c_line_stair_too_wide);
    }
    return ServerBuildEnd(d.codes);
}

void EndLineStair(void* inst, int /*keep*/) {
    st_LineStairData& d = LineStairData(inst);
    // Clearing the mark lets the next edit report a too wide stair again. This happens whether the
    // edit was kept or not.
    d.tooWide = 0;
    StairToolEnd(d);
}

/*
 * Turns the clicked chain into a railing on each build and sets up, draws and ends the tool around
 * it. Activate_w_Railing makes the snap model and the NetTool and binds the path-kind buttons to
 * the "LineRailing" mode option. BuildRailing reads that same option, exports the chain's points
 * and weights, makes them into one path and lets RailingObj lay the railing along it in the tool's
 * frame. Nothing is passed from one build to the next but the instance's models, tool, codes and
 * warned flag. Each way out of BuildRailing goes through ServerBuildEnd.
 */
#include "servers/arch/RailingServer.h"
#include "servers/frame/PrimServerKit.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "host/NurbsPolRead.h"
#include "objects/railing/LineRailingObj.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "scene/HVal.h"
#include "snap/CSnap.h"
#include "tool/construct/NetTool.h"

namespace {

// The entries are positional, so the nulls must stay: they hold the places of callbacks this tool
// does not supply.
ServerToolFuncs s_railing_tool{{&DoneRailing, &DrawRailing, &HelpRailing, &DirtyRailing,
                                &CountRailing, &HandleRailing, nullptr, &AdjustRailing,
                                &DownRailing, nullptr, nullptr, &EventRailing, &PanelRailing},
                               &TestRailing,
                               &BuildRailing,
                               &EndRailing};

// The path-kind buttons (row 2, value buttons bound to "LineRailing" "Mode").
struct RailingModeButton {
    int position;
    int value;
    char const* label;
};
constexpr RailingModeButton c_railing_mode_buttons[] = {{1, NetTool::e_LinePoly, "Line"},
                                                        {2, NetTool::e_LineCurve, "Cur"},
                                                        {3, NetTool::e_LineSpline, "Spl"}};

constexpr auto& RailingData = ServerCalls<st_RailingData>::Data;

int RailingLineInt(int tag) {
    return ServerPrimOptInt(Opt::e_LineRailing, tag);
}

// The options tree's railing set; null before start-up.
RailingOpt const* RailingOptions() {
    // The class is checked before the cast, so a missing tag, an empty one and one holding another
    // class all give null, on which BuildRailing writes no railing.
    Tag* t = ServerOptTag(Opt::e_Railing);
    Cell const* v = t != nullptr ? t->GetM() : nullptr;
    return v != nullptr && v->IsInherited(RailingOpt::c_skey) ? static_cast<RailingOpt const*>(v)
                                                              : nullptr;
}

// What a point handle's value edits: the weight of a curve's control point (type 0, adjusted,
// kept positive) in the curve mode, nothing in the others.
void RailingRefreshValType(NetTool& t) {
    // In the curve mode the three wanted values are 0, 1, 1; in the line and spline modes they are
    // -1, -1, -1.
    int const curve = RailingLineInt(LineRailingOpt::e_Mode) == NetTool::e_LineCurve;
    int const want[3] = {curve ? 0 : -1, curve ? 1 : -1, curve ? 1 : -1};
    auto* vt = dynamic_cast<ValType*>(t.ToolValTypeTag().GetM());
    if (vt == nullptr) return;
    // Only a tag that holds an integer with another value counts as a difference; a tag without an
    // integer is passed over here and in the writing loop below.
    bool same = true;
    for (int i = 0; i < 3 && i < vt->TagCount(); ++i)
        if (int const* v = vt->TagM(i).IntM(); v != nullptr && *v != want[i]) same = false;
    // Marking the tags dirty on every build would refresh the chain's handles for nothing.
    if (same) return;
    t.ToolValTypeTag().GetDirt();
    for (int i = 0; i < 3 && i < vt->TagCount(); ++i)
        if (int* v = vt->TagM(i).IntDirt()) *v = want[i];
}

} // namespace

int Activate_w_Railing(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_RailingData> d(version, global, local, s_railing_tool);
    // A record that tests false ends the activation with its own result, before any model or tool
    // is made.
    if (!d) return d.result;
    ServerMakeSnapModel(d->primary, d->snap);
    NetTool* t = d->tool = new NetTool();
    t->IniMode(NetTool::e_ModeFree);
    // The buttons write straight to the option tag, so the tool, the panel and the build share one
    // mode. Without the tag the tool simply has no mode buttons.
    if (Tag* mode = ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_Mode))
        for (RailingModeButton const& b : c_railing_mode_buttons)
            t->AddBToolButton(2, b.position, e_ButSize25, e_ButValue, b.value, b.label, *mode);
    return ServerToolReady(*t, d->codes);
}

void DoneRailing(void* inst) {
    // Names the three members made on activation, with the snapping engine ahead of the model it
    // works over.
    ServerDone<st_RailingData>(inst, &st_RailingData::snap, &st_RailingData::primary,
                               &st_RailingData::tool);
}

void DrawRailing(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_RailingData>(inst, access, [](st_RailingData& d, LwViewport& vp) {
        // There may be no current event; the flag passed on is then false. The display switches
        // are read on each draw, so a change shows at the next one.
        LwEvent const* ev = ServerEvent();
        d.tool->DrawHelpers(vp, ev != nullptr && (ev->m_flags & 1) != 0,
                            RailingLineInt(LineRailingOpt::e_ShowDist) != 0,
                            RailingLineInt(LineRailingOpt::e_ShowAng) != 0,
                            RailingLineInt(LineRailingOpt::e_ShowWght) != 0, false, true);
    });
}

char const* BuildRailing(void* inst, st_MeshEditOp* op) {
    st_RailingData& d = RailingData(inst);
    // The one model is passed for both model arguments. The snapping topology is allocated after
    // the mesh has been added, since it is made from that mesh.
    if (ServerBuildBegin(*d.primary, *d.primary, op)) {
        d.primary->AddLwMesh(0, 0, ServerSnapLayer(), op);
        d.snap->AllocObjectTopo(false);
    }
    NetTool& t = *d.tool;
    // Value types are settled before the refresh, and both happen before the test of the
    // operation, so the chain's handles are kept up to date even when no railing can be written.
    RailingRefreshValType(t);
    t.Refresh();
    RailingOpt const* opt = RailingOptions();
    if (op == nullptr || op->editState == nullptr || opt == nullptr) return ServerBuildEnd(d.codes);
    NetTool::Pts3 pts;
    DynamicArray<double> weights;
    // One point gives no segment, so a path starts at two points.
    if (!t.ExportChain(pts, &weights, nullptr, nullptr) || pts.Length() < 2)
        return ServerBuildEnd(d.codes);
    Container<Container<BaseSegment<double>>> rails;
    // Owned by this function until it is moved into rails, hence the delete when the path is
    // refused.
    auto* path = new Container<BaseSegment<double>>();
    if (!LineRailingPath(*path, pts, weights, RailingLineInt(LineRailingOpt::e_Mode),
                         t.IsLocked())) {
        delete path;
        return ServerBuildEnd(d.codes);
    }
    // From here rails holds the path, so the later returns must not delete it.
    rails.m_items = MoveItemToCont(rails.m_items, rails.m_count, rails.m_capacity, path, 1);
    CSys<double> cs;
    if (!t.CalcToolRCSys(cs)) return ServerBuildEnd(d.codes);
    LwElements sink;
    sink.m_op = op;
    RailingObj railing(sink);
    railing.AllocRailing(rails, *opt, cs, ServerViewThresh(), NurbsDisplayDiv());
    // The flag lives in the instance, not in this call, so a refusal told in one build is still
    // known in the next.
    ArchWriteRailing(railing, *opt, d.warned);
    return ServerBuildEnd(d.codes);
}

void EndRailing(void* inst, int /*keep*/) {
    st_RailingData& d = RailingData(inst);
    // Cleared at the end of an edit, kept or not, so that a refusal can be told again in the next
    // one.
    d.warned = 0;
    ServerEndCurveOrder(nullptr, d.snap, nullptr, d.primary, d.tool, d.codes);
}

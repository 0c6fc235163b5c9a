/*
 * Scales the selection about a drawn pivot with a VectorTool. A build reads the layer into the
 * working object, refreshes the tool and then passes a chain of checks on handles, factor and
 * range before it opens the write; a check that fails ends the build through ServerBuildEnd with
 * nothing scaled. The type comes from one option, which the panel and the work-plane buttons both
 * set.
 */
#include "servers/edit/ScaleServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "objbase/GObj.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/VectorTool.h"

#include <array>
#include <cmath>
#include <string>

namespace {

ServerToolFuncs s_scale_tool{{&DoneScale, &DrawScale, &HelpScale, &DirtyScale, &CountScale,
                              &HandleScale, nullptr, &AdjustScale, &DownScale, nullptr, nullptr,
                              &EventScale, &PanelScale},
                             &TestScale,
                             &BuildScale,
                             &EndScale};

constexpr auto& ScaleData = ServerCalls<st_ScaleData>::Data;

constexpr char const* c_scale_collapses =
    "A factor of 0 would collapse the selection onto the pivot: nothing is scaled.";

// The work-plane buttons that pick the type, in their cage positions.
struct ScaleTypeButton {
    int position;
    int value;
    char const* label;
};
// Position and value agree here but serve different ends: the first places the button in the cage,
// the second is what the button gives the type option, so 2 picks "3D".
constexpr std::array<ScaleTypeButton, 3> c_scale_type_buttons{
    {{0, 0, "1D"}, {1, 1, "2D"}, {2, 2, "3D"}}};

} // namespace

int Activate_w_ScaleTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    auto d = XformBegin<st_ScaleData>(version, global, local, s_scale_tool);
    if (!d) return d.result;
    VectorTool* t = d->tool = new VectorTool();
    if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt()) *mode = VectorTool::e_ModeScale;
    t->IniDefBut();
    if (Tag* type = ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_ScaleType))
        for (ScaleTypeButton const& b : c_scale_type_buttons)
            t->AddBToolButton(0, b.position, e_ButSize25, e_ButValue, b.value, b.label, *type);
    return XformBegun(*d);
}

void DoneScale(void* inst) {
    ServerPrimDone<st_ScaleData>(inst);
}

void DrawScale(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_ScaleData>(inst, access, [](st_ScaleData& d, LwViewport& vp) {
        // A missing option counts as shown.
        int const* show = ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_ScaleShowDist));
        d.tool->DrawHelpers(vp, show == nullptr || *show != 0);
    });
}

char const* BuildScale(void* inst, st_MeshEditOp* op) {
    st_ScaleData& d = ScaleData(inst);
    if (XformRead(*d.primary, *d.snapMesh, *d.snap, *d.work, op)) d.work->AllocObjectTopo(true);
    if (!XformHasEdit(op)) return ServerBuildEnd(d.codes);
    VectorTool& t = *d.tool;
    CSys<double> cs;
    if (!t.IsPhased() || t.m_dirHnd.m_obj == nullptr || !t.CalcToolRCSys(cs))
        return ServerBuildEnd(d.codes);
    t.Refresh();
    // Taken after Refresh, with the frame computed once more, so that pivot, direction and frame
    // all belong to the refreshed tool.
    Hnd const* p = t.m_pivotHnd.m_obj;
    Hnd const* q = t.m_dirHnd.m_obj;
    if (p == nullptr || q == nullptr || !t.CalcToolRCSys(cs)) return ServerBuildEnd(d.codes);
    int const type = ServerPrimOptInt(Opt::e_Modify, ModifyOpt::e_ScaleType);
    // An exact 0 has its own message, and a factor that is NaN or infinite stops here too, before
    // it reaches a point.
    if (t.Scale() == 0.0 || !std::isfinite(t.Scale())) {
        XformWarn(d.warned, c_scale_collapses);
        return ServerBuildEnd(d.codes);
    }
    // "Distance" takes a length of its own least size, which against a long reference vector
    // gives a factor nearer 0 than "Factor" takes, and the selection would be pressed flat.
    if (std::string const refused = ScaleFactorRefusal(t.Scale()); !refused.empty()) {
        XformWarn(d.warned, refused.c_str());
        return ServerBuildEnd(d.codes);
    }
    // Tries the scaling out with the same pivot, direction, type, factor and frame as the real
    // one, while no write is open yet. With a factor of 3, a point 2 units from the pivot along
    // the reference vector is measured at 6 units.
    double const reach = XformReach(*d.primary, 1, [&](long long, Vec3<double>& at) {
        at = GObj::ScaledPnt(at, p->m_pos, q->m_pos, type, t.Scale(), cs);
    });
    if (XformBeyondRange(reach, "scaled", nullptr, 0, "\"Factor\" or \"Distance\""))
        return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    // A mirror writes the faces and the NURBS surfaces again, turned round, in place of the
    // selected ones: they stay selected. Nothing selected, the whole layer was read, and what is
    // written stays unselected with the rest.
    bool selected = false;
    // One selected face is enough, so the loop stops at the first.
    for (int e = 0; e < d.primary->ElemCount() && !selected; ++e)
        selected = d.primary->IsElemSel(e);
    d.primary->m_selectWritten = selected;
    d.work->Scale(p->m_pos, q->m_pos, type, t.Scale(), cs);
    // Cleared straight away, so that the flag covers the writes of this scaling alone.
    d.primary->m_selectWritten = false;
    return ServerBuildEnd(d.codes);
}

void EndScale(void* inst, int /*keep*/) {
    st_ScaleData& d = ScaleData(inst);
    // A collapsing factor may be told again in the next run.
    d.warned = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}

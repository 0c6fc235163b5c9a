#include "servers/arch/WindowServer.h"
#include "servers/frame/PrimServerKit.h"

#include "servers/arch/ArchServerKit.h"

#include "base/BuildBudget.h"
#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Polys.h"
#include "objbase/GObj.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WindowObj.h"
#include "objects/arch/WindowOpt.h"
#include "objects/arch/WindowShape.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptSetTags.h"
#include "snap/CSnap.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

#include <string>

namespace {

ServerToolFuncs s_window_tool{{&DoneWindow, &DrawWindow, &HelpWindow, &DirtyWindow, &CountWindow,
                               &HandleWindow, nullptr, &AdjustWindow, &DownWindow, nullptr, nullptr,
                               &EventWindow, &PanelWindow},
                              &TestWindow,
                              &BuildWindow,
                              &EndWindow};

constexpr auto& WindowData = ServerCalls<st_WindowData>::Data;

WindowObjOpt* WindowSet() {
    Tag* t = ServerOptTag(Opt::e_Window);
    Cell* v = t != nullptr ? t->GetM() : nullptr;
    return v != nullptr && v->IsInherited(WindowObjOpt::c_skey) ? static_cast<WindowObjOpt*>(v)
                                                                : nullptr;
}

// The corner cell's edge switches follow the preset's outer-frame sides.
void WindowBindCorners(RectCorn& corn, WindowOpt& preset) {
    auto tag = [&preset](int i) -> Tag* {
        BTag& t = preset.TagM(i);
        return t.IsTag() ? static_cast<Tag*>(&t) : nullptr;
    };
    if (Tag* t = tag(WindowOpt::e_OutFrame)) corn.SetEdg(*t);
    if (Tag* t = tag(WindowOpt::e_OutFrameLeft)) corn.SetLeftEdg(*t);
    if (Tag* t = tag(WindowOpt::e_OutFrameRight)) corn.SetRightEdg(*t);
    if (Tag* t = tag(WindowOpt::e_OutFrameDown)) corn.SetDownEdg(*t);
    if (Tag* t = tag(WindowOpt::e_OutFrameUp)) corn.SetUpEdg(*t);
}

// What a build has told, as bits of st_WindowData::told.
constexpr int c_window_told_room = 1;
constexpr int c_window_told_budget = 2;

// The outer frame's sides and the sill are laid inside the dragged rectangle: where they take
// all of its width or height the window has no room, and nothing is built. Said once an edit,
// naming the controls that take it.
bool WindowHasRoom(st_WindowData& d, WindowOpt const& preset, RectToolSize const& size) {
    Vec2<double> const proper = WindowShape::ProperSize(size, preset.CalcDrifts());
    bool const wide = proper.x >= WindowShape::c_sizeMin;
    bool const high = proper.y >= WindowShape::c_sizeMin;
    if (wide && high) return true;
    ServerErrorOnce(d.told, c_window_told_room,
                    !wide ? "The outer frame leaves the window no width: its \"Size\" (Outer "
                            "Frame) on the left and right takes all of the window's \"Width\"; "
                            "nothing is built."
                          : "The outer frame and the sill leave the window no height: the outer "
                            "frame's \"Size\" above and below and the sill's \"Height\" take all "
                            "of the window's \"Height\"; nothing is built.");
    return false;
}

// Past the budget the window is not written and the wall not drilled, told once until a window
// is built. Frozen into polygons (geometry 1), every edge of every pane, bar and frame is divided
// "Sides per Seg" times, and the panes are "H Count" by "V Count"; kept as surfaces (2), the host
// shows each edge divided at the NURBS display division.
bool WindowWithinBudget(st_WindowData& d, Polys& ps, int geom, int divisions) {
    bool within = true;
    char const* refusal = nullptr;
    if (geom == 1) {
        static std::string const frozen = BuildBudgetRefusal(
            {"Sides per Seg", "H Count", "V Count"}, {"the edges of the window's parts"});
        within = WindowObjFreeze(ps, divisions);
        refusal = frozen.c_str();
    } else if (geom == 2) {
        static std::string const shown = BuildBudgetRefusal(
            {"H Count", "V Count"}, {"the edges of the window's parts", c_server_nurbs_division});
        within = !BuildOverBudget(ps.FrozenCount(divisions));
        refusal = shown.c_str();
    }
    if (within) {
        d.told &= ~c_window_told_budget;
        return true;
    }
    ServerErrorOnce(d.told, c_window_told_budget, refusal);
    return false;
}

} // namespace

int Activate_w_WindowTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_WindowData> d(version, global, local, s_window_tool);
    if (!d) return d.result;
    ArchMakeModels(d->primary, d->snapMesh, d->work, d->snap);
    WindowHoldShapeCounts();
    RectTool* t = d->tool = new RectTool();
    if (Tag* size = ServerOptSetTag(Opt::e_Window, WindowObjOpt::e_Size)) t->SetSize(*size);
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    if (RectCorn* corn = t->CornM()) {
        OptSetSetInt(*corn, RectCorn::e_Enabled, 1);
        WindowObjOpt* set = WindowSet();
        auto* preset = set != nullptr ? const_cast<WindowOpt*>(set->Preset()) : nullptr;
        if (preset != nullptr) WindowBindCorners(*corn, *preset);
    }
    return ServerToolReady(*t, d->codes);
}

void DoneWindow(void* inst) {
    ArchDone<st_WindowData>(inst);
}

void DrawWindow(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_WindowData>(inst, access, [](st_WindowData& d, LwViewport& vp) {
        WindowObjOpt const* set = WindowSet();
        d.tool->DrawHelpers(vp, set != nullptr && OptSetInt(*set, WindowObjOpt::e_ShowDim, 0) != 0);
        // The glass and frame materials of the last build: their colours go to the host.
        if (d.tool->IsPhased() && lw_wrap.m_obj != nullptr) d.primary->WriteMat(*lw_wrap.m_obj);
    });
}

char const* BuildWindow(void* inst, st_MeshEditOp* op) {
    st_WindowData& d = WindowData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ArchReadFaceOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, op);
    RectTool& t = *d.tool;
    double const tol = ServerViewThresh();
    WindowObjOpt* set = WindowSet();
    RectToolSize const* size = set != nullptr ? set->Size() : nullptr;
    auto const* preset =
        set != nullptr ? dynamic_cast<PopupWindowOpt const*>(set->Preset()) : nullptr;
    if (op == nullptr || op->editState == nullptr || size == nullptr || preset == nullptr ||
        !(t.SizeX() > tol) || !(t.SizeY() > tol) || !t.IsPhased())
        return ServerBuildEnd(d.codes);
    CSys<double> f;
    if (!t.CalcToolRCSys(f) || !WindowHasRoom(d, *preset, *size)) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    int const geom = preset->Int(WindowOpt::e_GeomType);
    OptLeg const* leg = options.m_obj;
    int const divisions =
        geom == 2 && leg != nullptr ? leg->NurbsDiv() : preset->Int(WindowOpt::e_Sides);
    f.i.Normalize();
    f.j.Normalize();
    f.k.Normalize();
    // The window frame: the tool's axes with the third turned into the wall.
    CSys<double> const win(f.i, f.j, f.k * -1.0, f.origin);

    WallDepthEdge const measure(d.work->m_volumes, f, *set, *size, tol);
    RectCorn* corn = t.CornM();
    if (corn != nullptr) {
        corn->m_leftCornFound = measure.leftEdge;
        corn->m_rightCornFound = measure.rightEdge;
    }
    WindowObj window(*d.primary);
    window.AllocWindow(*preset, *size, set->Offset(), measure, tol);
    if (corn != nullptr && corn->IsLeftCorn())
        measure.BuildCorners(window.m_polys, size->X(), WallDepthEdge::e_left);
    if (corn != nullptr && corn->IsRightCorn())
        measure.BuildCorners(window.m_polys, size->X(), WallDepthEdge::e_right);

    // Into host space; a mirroring frame turns the solids' faces, which must point out.
    window.m_polys.TransfCStoWORLD(win);
    if (ArchIsReflection(win)) {
        window.m_polys.Flip();
        window.m_polys.m_polTopo.AllocPntPolI();
    }
    window.m_curs.TransfPointsCsToWorld(win);
    if (!WindowWithinBudget(d, window.m_polys, geom, divisions)) return ServerBuildEnd(d.codes);

    int const sketch = ServerPrimSketch();
    window.m_polys.SetSketchColor(sketch);
    for (int i = 0; i < window.m_curs.CurCount(); ++i)
        if (Cur* c = window.m_curs.m_curs[i]) c->m_sketch = sketch;
    window.Write();

    ArchResetCage(t);
    if (window.AllocDrillPolys(measure, t, divisions, win) && window.DrillPolys() != nullptr) {
        Polys const& body = *window.DrillPolys();
        if (measure.frontObject >= 0 && measure.depth > c_window_min_depth)
            ArchDrillWall(*d.primary, *d.work, measure.frontObject, body, tol);
        t.AddGizmoCage(body);
    }
    return ServerBuildEnd(d.codes);
}

void EndWindow(void* inst, int /*keep*/) {
    st_WindowData& d = WindowData(inst);
    d.told = 0;
    ArchEndOpening(*d.work, *d.snap, *d.snapMesh, *d.primary, *d.tool, d.codes);
}

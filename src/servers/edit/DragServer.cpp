#include "servers/edit/DragServer.h"

#include "geom/elem/Points.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/DragCurs.h"
#include "mesh/polys/DragPolys.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "scene/Hnd.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "snap/CSnap.h"
#include "tool/DragTool.h"

#include <memory>

namespace {

ServerToolFuncs s_drag_tool = {{&DoneDrag, &DrawDrag, &HelpDrag, &DirtyDrag, nullptr, &HandleDrag,
                                nullptr, &AdjustDrag, &DownDrag, nullptr, &UpDrag, &EventDrag,
                                &PanelDrag},
                               &TestDrag,
                               &BuildDrag,
                               &EndDrag};

constexpr auto& DragData = ServerCalls<st_DragData>::Data;

// The previews of the drag in progress: the store of the dragged curves' points, the dragged
// curves and the dragged polygons and surfaces. Empty between drags.
std::unique_ptr<Points<double>> drag_points;
std::unique_ptr<DragCurs> drag_curs;
std::unique_ptr<DragPolys> drag_polys;

void DragFreePreviews() {
    drag_curs.reset();
    drag_polys.reset();
    drag_points.reset();
}

// The picks of the press in progress: the last list the tool made (each press makes one).
Container<GeomPick<double>> const&
DragLastPicks(Container<Container<GeomPick<double>>> const& lists) {
    static Container<GeomPick<double>> const none;
    int const n = lists.Length();
    return n > 0 && lists[n - 1] != nullptr ? *lists[n - 1] : none;
}

// Whether Shift was held at the last press: a weight drag.
bool DragShift() {
    LwEvent const* e = ServerEvent();
    return e != nullptr && e->IsShift();
}

// Writes the dragged curves in place of their sources and removes the sources (each once), as
// DragCurs::WriteRemove does, but each written curve keeps the surface its source had, as the
// dragged polygons and surfaces do; the curve writer alone gives every curve the curve surface.
void DragWriteCurs(LwElements& out, DragCurs& curs) {
    DynamicArray<int> removed;
    for (int k = 0; k < curs.m_curs.Length(); ++k) {
        DragCur const* d = curs.DragCurAt(k);
        if (d == nullptr) continue;
        int const src = d->m_src != nullptr ? d->m_src->m_srcElem : -1;
        // The copies first: they reuse the host points of their sources (moved in place where
        // dragged), which the host keeps only while a live polygon still uses them.
        st_GCorePolygon* pol = out.DrawNCur2(curs.m_pnts, *curs.m_curs[k]);
        if (src < 0) continue;
        if (pol != nullptr) out.drawPolElemMaterial(pol, src);
        removed.AddUnique(src, 4);
    }
    out.Remove(removed);
}

} // namespace

int Activate_Drag(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_DragData> d(version, global, local, s_drag_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->snapMesh = new LwElements();
    d->work = new CSnap(*d->primary, options.m_obj->Snap(), lw_scene.m_obj);
    d->snap = new CSnap(*d->snapMesh, options.m_obj->Snap(), lw_scene.m_obj);
    ServerSetSceneSnap(d->snap);
    d->tool = new DragTool(*d->work);
    return XformBegun(*d);
}

void DoneDrag(void* inst) {
    DragFreePreviews();
    ServerPrimDone<st_DragData>(inst);
}

int DownDrag(void* inst, st_LWToolEvent* ev) {
    st_DragData& d = DragData(inst);
    if (ServerLoadDown(ev, ServerCalls<st_DragData>::DownViewport()))
        d.tool->MouseDown(*ServerEvent(), *ServerScene());
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

void UpDrag(void* inst, st_LWToolEvent* /*ev*/) {
    st_DragData& d = DragData(inst);
    if (ServerEvent() != nullptr) d.tool->MouseUp(*ServerEvent(), *ServerScene());
    d.tool->Reset();
    DragFreePreviews();
    d.codes.Set(VH_TEST_KEEP_AND_NEW, 1);
}

void EventDrag(void* inst, int code) {
    st_DragData& d = DragData(inst);
    bool const reset = code == VH_TOOL_RESET ||
                       ((code == VH_TOOL_ACTIVATE || code == VH_TOOL_DROP) && d.tool->IsPhased());
    if (!reset) return;
    d.tool->Reset();
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

void DrawDrag(void* inst, st_LWWireDrawAccess* access) {
    st_DragData& d = DragData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    d.tool->Draw(vp, true, true, true);
    d.tool->DrawHelpers(vp, DragShift(), -1);
    if (drag_curs != nullptr) drag_curs->Draw(vp);
    if (drag_polys != nullptr) drag_polys->Draw(vp);
    d.codes.dirty = 0;
}

char const* BuildDrag(void* inst, st_MeshEditOp* op) {
    st_DragData& d = DragData(inst);
    // The drag sources are read with their UV maps, so that a dragged polygon keeps the vertex
    // map values of its points when it is written anew.
    if (XformRead(*d.primary, *d.snapMesh, *d.snap, *d.work, op))
        d.work->Alloc(e_AllocCurs | e_AllocPolys | e_AllocTopo | e_AllocUV);
    DragFreePreviews();
    DragTool const& t = *d.tool;
    Hnd const* h = t.m_own.m_obj;
    if (!XformHasEdit(op) || h == nullptr) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    drag_points = std::make_unique<Points<double>>();
    double const v = h->m_val.Val();
    LwEvent const* e = ServerEvent();
    e_PAxis const axis = e != nullptr ? e->PAxis() : e_PAxisPosZ;
    bool const dual = ServerPrimOptInt(Opt::e_Modify, ModifyOpt::e_DragRefine) == 1;
    bool const shift = DragShift();
    drag_curs = std::make_unique<DragCurs>(
        *drag_points, d.work->m_curs, DragLastPicks(t.m_curPicks), h->m_pos, v, axis, dual, shift);
    drag_polys =
        std::make_unique<DragPolys>(*d.primary, d.work->m_polys, DragLastPicks(t.m_polPicks),
                                    DragLastPicks(t.m_nurbPicks), h->m_pos, v, axis, dual, shift);
    // The dragged curves and polygons, as the previews hold them, are refused before they are
    // written when they would reach beyond the module's range.
    double const reach = XformReachOf(drag_polys->m_pnts, XformReachOf(*drag_points));
    if (XformBeyondRange(reach, "dragged", nullptr, 0, "how far the handle goes"))
        return ServerBuildEnd(d.codes);
    // What is written anew stands in place of selected elements: it stays selected.
    d.primary->m_selectWritten = true;
    DragWriteCurs(*d.primary, *drag_curs);
    drag_polys->WriteRemove(*d.primary);
    d.primary->m_selectWritten = false;
    return ServerBuildEnd(d.codes);
}

void EndDrag(void* inst, int /*keep*/) {
    st_DragData& d = DragData(inst);
    DragFreePreviews();
    d.work->FreeSnapObj();
    ServerEndReset(nullptr, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}

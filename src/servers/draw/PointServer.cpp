#include "servers/draw/PointServer.h"
#include "servers/frame/PrimServerKit.h"

#include "geom/elem/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "options/OptLeg.h"
#include "scene/Hnd.h"
#include "snap/CSnap.h"
#include "tool/PointTool.h"

namespace {

// What the built point looks for under itself: curves, polygon edges and surface edges.
constexpr unsigned c_point_pick_mask = f_SnapPickCur | f_SnapPickPolEdg | f_SnapPickSurfEdg;
// The cross that marks the point: its half size in pixels.
constexpr int c_point_cross_pixels = 6;

ServerToolFuncs s_point_tool{{&DonePoint, &DrawPoint, &HelpPoint, &DirtyPoint, &CountPoint,
                              &HandlePoint, nullptr, &AdjustPoint, &DownPoint, nullptr, nullptr,
                              &EventPoint, &PanelPoint},
                             &TestPoint,
                             &BuildPoint,
                             &EndPoint};

constexpr auto& PointData = ServerCalls<st_PointData>::Data;

Hnd* PointHnd(st_PointData const& d) {
    return d.tool != nullptr ? d.tool->m_hnd.GetObj() : nullptr;
}

} // namespace

int Activate_w_Point(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_PointData> d(version, global, local, s_point_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->snapMesh = new LwElements();
    SNAP_OPTIONS& so = options.m_obj->Snap();
    d->work = new CSnap(*d->primary, so, lw_scene.m_obj);
    d->snap = new CSnap(*d->snapMesh, so, lw_scene.m_obj);
    ServerSetSceneSnap(d->snap);
    d->tool = new PointTool();
    return ServerToolReady(*d->tool, d->codes);
}

void DonePoint(void* inst) {
    ServerPrimDone<st_PointData>(inst);
}

void DrawPoint(void* inst, st_LWWireDrawAccess* access) {
    st_PointData& d = PointData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    if (Hnd const* h = PointHnd(d))
        vp.DRAW_CROSS(h->m_pos, c_point_cross_pixels, vp.RCSysC(), e_ColTool);
    d.codes.dirty = 0;
}

int DownPoint(void* inst, st_LWToolEvent* ev) {
    st_PointData& d = PointData(inst);
    static LwViewport down_viewport;
    // A click places the point where a drag would: snapped by the scene's engine, so that a
    // click near a curve end or an edge lands on it.
    if (ServerLoadDown(ev, down_viewport) && d.snap != nullptr && d.tool != nullptr)
        d.snap->SnapPoint(*ServerEvent(), d.tool->m_hnd, nullptr);
    if (d.tool != nullptr && ServerEvent() != nullptr)
        d.tool->MouseDown(*ServerEvent(), *ServerScene());
    bool const alternate = ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0;
    d.codes.Set(alternate ? VH_TEST_KEEP_AND_NEW : VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

char const* BuildPoint(void* inst, st_MeshEditOp* op) {
    st_PointData& d = PointData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op)) {
        ServerReadPointOrder(*d.primary, *d.snapMesh, op);
        d.work->AllocObjectTopo(true);
        d.snap->AllocObjectTopo(true);
    }
    LwEvent* ev = ServerEvent();
    Hnd const* h = PointHnd(d);
    if (h != nullptr && ev != nullptr && op != nullptr && op->editState != nullptr) {
        d.primary->BuildBegin(*lw_wrap.m_obj);
        // The picks are made where the point is, along the direction of the last event.
        ev->m_eventRay.origin = h->m_pos;
        ev->SetEventPnt(h->m_pos);
        Container<GeomPick<double>> picks;
        d.work->PickGeom(picks, f_SnapMask(c_point_pick_mask), *ev);
        d.work->AddPoint(ev->EventRay().origin, picks, ev->ViewThresh());
    }
    return ServerBuildEnd(d.codes);
}

void EndPoint(void* inst, int /*keep*/) {
    st_PointData& d = PointData(inst);
    ServerEndReset(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}

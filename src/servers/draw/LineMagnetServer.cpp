#include "servers/draw/LineMagnetServer.h"
#include "servers/frame/PrimServerKit.h"

#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "servers/draw/UcsServerKit.h"
#include "snap/CSnap.h"

// The viewport Draw loads from the host's draw access, and the points the last build moved;
// both live as long as the module.
LwViewport magnet_draw_viewport;
VectorArray<Vec3<double>, double> magnet_movedPntPos;

namespace {

ServerToolFuncs s_linemagnet_tool{{&DoneLineMagnet, &DrawLineMagnet, &HelpLineMagnet,
                                   &DirtyLineMagnet, &CountLineMagnet, &HandleLineMagnet, nullptr,
                                   &AdjustLineMagnet, &DownLineMagnet, nullptr, nullptr,
                                   &EventLineMagnet, &PanelLineMagnet},
                                  &TestLineMagnet,
                                  &BuildLineMagnet,
                                  &EndLineMagnet};

constexpr auto& LineMagnetData = ServerCalls<st_LineMagnetData>::Data;

// The drawn line (pivot p0, direction handle p1), when there is one of some length.
bool LineMagnetLine(VectorTool const& t, Vec3<double>& p0, Vec3<double>& p1) {
    Hnd const* a = t.m_pivotHnd.m_obj;
    Hnd const* b = t.m_dirHnd.m_obj;
    if (a == nullptr || b == nullptr || !(t.Dist() > 0.0)) return false;
    p0 = a->m_pos;
    p1 = b->m_pos;
    return true;
}

// The work plane the line lies on: the tool's once placed (it is, once there is a line), else
// the scene's, else the ground plane.
CSys<double> LineMagnetPlane(VectorTool const& t) {
    if (Ucs const* w = t.WorkUcsC(); w != nullptr && w->m_pAxis != Ucs::c_axisNone) return w->m_cs;
    if (Ucs const* f = UcsFocusPlane(); f != nullptr && f->m_pAxis != Ucs::c_axisNone)
        return f->m_cs;
    return Ucs::GroundCSys();
}

} // namespace

int Activate_w_LineMagnetTool(int version, HostGlobalFunc* global, void* local,
                              void* /*serverData*/) {
    ServerToolRecord<st_LineMagnetData> d(version, global, local, s_linemagnet_tool);
    if (!d) return d.result;
    ServerPrimMakeModels(*d);
    d->tool = new VectorTool();
    if (int* mode = d->tool->TagM(VectorTool::e_Mode).IntDirt()) *mode = c_linemagnet_vector_mode;
    d->tool->IniDefBut();
    return ServerToolReady(*d->tool, d->codes);
}

void DoneLineMagnet(void* inst) {
    ServerPrimDone<st_LineMagnetData>(inst);
}

int DownLineMagnet(void* inst, st_LWToolEvent* ev) {
    st_LineMagnetData& d = LineMagnetData(inst);
    int const r = ServerDown(d.tool, ev, ServerCalls<st_LineMagnetData>::DownViewport(), d.codes);
    // The kept edit moved points the models still hold where they were: the next build reads
    // the layer as it is now.
    if (d.codes.test == VH_TEST_KEEP_AND_NEW) d.primary->Reset(true);
    return r;
}

void DrawLineMagnet(void* inst, st_LWWireDrawAccess* access) {
    st_LineMagnetData& d = LineMagnetData(inst);
    LwViewport& vp = magnet_draw_viewport;
    ServerDrawBegin(vp, access, d.snap);
    d.tool->Draw(vp, true, false, true);
    d.tool->DrawHelpers(vp, false);
    Vec3<double> p0, p1;
    if (LineMagnetLine(*d.tool, p0, p1)) {
        Vec3<double> const s = (p1 - p0).Cross(LineMagnetPlane(*d.tool).k);
        double const len = s.Length();
        // A line along the normal spans no plane: there is no band to show.
        if (len > 0.0) {
            Vec3<double> const off = s * (ServerPrimLegDouble(c_off_line_magnet_dist) / len);
            vp.DRAW_AXIS(p0 + off, p1 + off, e_ColHelper);
            vp.DRAW_AXIS(p0 - off, p1 - off, e_ColHelper);
        }
    }
    for (int i = 0; i < magnet_movedPntPos.Length(); ++i)
        vp.DRAW_PNT(magnet_movedPntPos[i], e_BrushDot, e_ColTool);
    d.codes.dirty = 0;
}

char const* BuildLineMagnet(void* inst, st_MeshEditOp* op) {
    st_LineMagnetData& d = LineMagnetData(inst);
    if (op != nullptr && op->editState != nullptr) {
        if (d.primary->CheckDirty(op)) {
            d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
            d.primary->AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, op);
            d.snap->AllocObjectTopo(false);
            d.work->AllocObjectTopo(false);
        } else {
            d.primary->m_op = op;
            d.snapMesh->m_op = op;
        }
        Vec3<double> p0, p1;
        if (LineMagnetLine(*d.tool, p0, p1)) {
            d.primary->BuildBegin();
            d.work->Magnet(magnet_movedPntPos, p0, p1, ServerPrimLegDouble(c_off_line_magnet_dist),
                           LineMagnetPlane(*d.tool));
        }
    }
    return ServerBuildEnd(d.codes);
}

void EndLineMagnet(void* inst, int /*keep*/) {
    st_LineMagnetData& d = LineMagnetData(inst);
    ServerEndReset(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}

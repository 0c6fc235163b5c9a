#include "servers/draw/UcsMagnetServer.h"

#include "geom/elem/GeomPick.h"
#include "geom/elem/Points.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "servers/draw/UcsServerKit.h"
#include "snap/CSnap.h"

// The viewport Draw loads from the host's draw access, and the points the last build moved;
// both live as long as the module.
LwViewport ucsmagnet_draw_viewport;
VectorArray<Vec3<double>, double> ucsmagnet_movedPntPos;

namespace {

ServerToolFuncs s_ucsmagnet_tool = {
    {&DoneUCSMagnet, &DrawUCSMagnet, &HelpUCSMagnet, &DirtyUCSMagnet, nullptr, nullptr, nullptr,
     &AdjustUCSMagnet, &DownUCSMagnet, nullptr, nullptr, &EventUCSMagnet, &PanelUCSMagnet},
    &TestUCSMagnet,
    &BuildUCSMagnet,
    &EndUCSMagnet};

constexpr auto& UcsMagnetData = ServerCalls<st_UCSMagnetData>::Data;

CSys<double> UcsMagnetPlane() {
    Ucs const* u = UcsFocusPlane();
    return u != nullptr && u->m_pAxis != Ucs::c_axisNone ? u->m_cs : Ucs::GroundCSys();
}

// The work plane on the polygon the engine picked: origin at its first point, normal from its
// first corner. False, out unchanged, when the pick names no polygon with a normal.
bool UcsMagnetPolPlane(CSnap const& snap, CSys<double>& out) {
    SnapPnt const* best = snap.SnapResult().Best();
    if (best == nullptr || !best->pick || !best->pick->IsPolPick()) return false;
    int const p = best->pick->ItemI();
    Container<Pol> const& pols = snap.m_polys.m_pols;
    if (p < 0 || p >= pols.Length() || pols[p] == nullptr) return false;
    Pol const& pol = *pols[p];
    Vec3<double> n;
    if (pol.m_points == nullptr || pol.Length() < 3 ||
        !CalcSurfNormFnc(*pol.m_points, pol.m_polPnt, n, c_ucsmagnet_norm_tol))
        return false;
    Vec3<double> r(1, 0, 0);
    double const a = r.Angle(n);
    if (a < c_ucsmagnet_ref_angle || a > c_ucsmagnet_ref_angle_hi) r = Vec3<double>(0, 1, 0);
    CSys<double> cs;
    if (!cs.AllocK(pol.m_points->m_pnts[pol.m_polPnt[0]].m_pos, n, r)) return false;
    out = cs;
    return true;
}

} // namespace

int Activate_w_UCSMagnetTool(int version, HostGlobalFunc* global, void* local,
                             void* /*serverData*/) {
    ServerToolRecord<st_UCSMagnetData> d(version, global, local, s_ucsmagnet_tool);
    if (!d) return d.result;
    d->mesh = new LwElements();
    d->snap = new CSnap(*d->mesh, options.m_obj->Snap(), lw_scene.m_obj);
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneUCSMagnet(void* inst) {
    ServerDone<st_UCSMagnetData>(inst, &st_UCSMagnetData::snap, &st_UCSMagnetData::mesh);
}

char const* HelpUCSMagnet(void* /*inst*/, st_LWToolEvent* /*ev*/) {
    return nullptr;
}

int DirtyUCSMagnet(void* inst) {
    return ServerDirty(UcsMagnetData(inst).codes);
}

int TestUCSMagnet(void* inst) {
    return UcsMagnetData(inst).codes.test;
}

int DownUCSMagnet(void* inst, st_LWToolEvent* ev) {
    st_UCSMagnetData& d = UcsMagnetData(inst);
    static LwViewport down_viewport;
    bool const loaded = ServerLoadDown(ev, down_viewport);
    d.pressed = 1;
    d.pressDist = ServerPrimLegDouble(c_off_ucs_magnet_dist);
    CSys<double> cs;
    if (loaded && UcsModeGet() == Ucs::e_ModeAuto && d.snap->PickPolygon(*ServerEvent()) &&
        UcsMagnetPolPlane(*d.snap, cs)) {
        // A frame of its own, no longer that of a view.
        UcsFocusPlaneSet(cs);
        ServerSaveOptions();
    }
    if (ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0) {
        d.codes.test = VH_TEST_KEEP_AND_NEW;
        // The kept edit moved points the model still holds where they were: the next build
        // reads the layer as it is now.
        d.mesh->Reset(true);
    } else {
        d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
    }
    return 1;
}

int AdjustUCSMagnet(void* inst, st_LWToolEvent* ev, int index) {
    st_UCSMagnetData& d = UcsMagnetData(inst);
    if (d.pressed == 0 || ev == nullptr) return index;
    // The drag up from the press, in the units of the view (pixel rows grow downwards); the
    // pixel size is the press's.
    LwEvent const* e = ServerEvent();
    double const pix = e != nullptr ? e->PixSize() : 0.0;
    ServerPrimLegSetDouble(c_off_ucs_magnet_dist, d.pressDist - double(ev->pixelDy) * pix);
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
    return index;
}

void DrawUCSMagnet(void* inst, st_LWWireDrawAccess* access) {
    st_UCSMagnetData& d = UcsMagnetData(inst);
    if (d.pressed != 0) {
        LwViewport& vp = ucsmagnet_draw_viewport;
        ServerDrawBegin(vp, access, d.snap);
        CSys<double> const cs = UcsMagnetPlane();
        Vec3<double> const o = cs.origin;
        Vec3<double> const n = cs.k.Unit() * ServerPrimLegDouble(c_off_ucs_magnet_dist);
        vp.DRAW_AXIS(o + cs.i + n, o + n, e_ColHelper);
        vp.DRAW_AXIS(o + cs.j + n, o + n, e_ColHelper);
        vp.DRAW_AXIS(o + cs.i - n, o - n, e_ColHelper);
        vp.DRAW_AXIS(o + cs.j - n, o - n, e_ColHelper);
        if (access != nullptr && access->movePen != nullptr && access->drawCircle != nullptr) {
            for (int i = 0; i < ucsmagnet_movedPntPos.Length(); ++i) {
                Vec3<double> const& p = ucsmagnet_movedPntPos[i];
                float const f[3] = {float(p.x), float(p.y), float(p.z)};
                access->movePen(access->hostData, f, 0);
                access->drawCircle(access->hostData, 0.0, c_ucsmagnet_mark_mode);
            }
        }
    }
    d.codes.dirty = 0;
}

void EventUCSMagnet(void* inst, int code) {
    if (code != VH_TOOL_DROP && code != VH_TOOL_RESET && code != VH_TOOL_ACTIVATE) return;
    st_UCSMagnetData& d = UcsMagnetData(inst);
    d.pressed = 0;
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

char const* BuildUCSMagnet(void* inst, st_MeshEditOp* op) {
    st_UCSMagnetData& d = UcsMagnetData(inst);
    if (op != nullptr && op->editState != nullptr) {
        if (d.mesh->CheckDirty(op)) {
            d.mesh->AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, op);
            d.snap->AllocObjectTopo(false);
        } else {
            d.mesh->m_op = op;
        }
        if (d.pressed != 0) {
            double dist = ServerPrimLegDouble(c_off_ucs_magnet_dist);
            if (dist < 0.0) {
                dist = 0.0;
                ServerPrimLegSetDouble(c_off_ucs_magnet_dist, dist);
            }
            d.mesh->BuildBegin();
            d.snap->Magnet(ucsmagnet_movedPntPos, dist, UcsMagnetPlane());
        }
    }
    // Also when not pressed: a build that left the test code at "build again" would be asked
    // for again and again.
    return ServerBuildEnd(d.codes);
}

void EndUCSMagnet(void* inst, int /*keep*/) {
    st_UCSMagnetData& d = UcsMagnetData(inst);
    d.pressed = 0;
    ServerEndReset(nullptr, d.snap, nullptr, d.mesh, nullptr, d.codes, ServerEndSnap::Geometry);
}

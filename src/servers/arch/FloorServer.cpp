/*
 * Builds floor slabs from the selected polygons and curves. The first press starts the work and
 * fixes the ground axis; each press also records the current offset and thickness, and a drag sets
 * new ones from those records. The values themselves live in the floor's option set, where drags
 * write them and each build reads them, so the instance holds only the state of the session. The
 * started flag gates drags, the drawn curves and the builds, and ResetFloor clears it when the
 * tool is dropped, reset, activated or ended.
 */
#include "servers/arch/FloorServer.h"
#include "servers/frame/PrimServerKit.h"

#include "servers/arch/ArchServerKit.h"

#include "base/CSys.h"
#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "objects/arch/FloorObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

ServerToolFuncs s_floor_tool = {{&DoneFloor, &DrawFloor, &HelpFloor, &DirtyFloor, nullptr, nullptr,
                                 nullptr, &AdjustFloor, &DownFloor, &MoveFloor, nullptr,
                                 &EventFloor, &PanelFloor},
                                &TestFloor,
                                &BuildFloor,
                                &EndFloor};

constexpr auto& FloorData = ServerCalls<st_FloorData>::Data;

Tag* FloorSetTag(int tag) {
    return ServerOptSetTag(Opt::e_Floor, tag);
}

int FloorInt(int tag) {
    return ServerPrimOptInt(Opt::e_Floor, tag);
}

double FloorDbl(int tag) {
    return ServerPrimOptDouble(Opt::e_Floor, tag);
}

double FloorVecLength(double const v[3]) {
    return std::hypot(v[0], v[1], v[2]);
}

// One drag step: the motion since the press, in world units at the view's pixel size.
void FloorDrag(st_FloorData& d, st_LWToolEvent const& ev) {
    // Without a press there are no recorded values to start from.
    if (d.started == 0) return;
    // The length of the screen vector is the world size of a pixel: 10 pixels at 0.02 give 0.2, so
    // an offset of 0.5 at the press becomes 0.7. Counting from the press and not from the last
    // event keeps repeated events from adding up.
    double const dx = ev.pixelDx * FloorVecLength(ev.screenX);
    double const dyUp = -ev.pixelDy * FloorVecLength(ev.screenY);
    // A drag held to one axis must leave the other value alone: held to Y it skips the offset,
    // held to X the thickness.
    if ((ev.flags & VH_EVENT_CONSTRAIN_Y) == 0)
        ArchStoreDistance(FloorSetTag(FloorObjOpt::e_Offset), d.offsetAtClick + dx);
    // The two minus signs cancel out, so the thickness grows with pixelDy: 10 pixels at 0.02 make
    // dyUp -0.2 and turn 0.1 into 0.3.
    if ((ev.flags & VH_EVENT_CONSTRAIN_X) == 0)
        ArchStoreDistance(FloorSetTag(FloorObjOpt::e_Thickness), d.thicknessAtClick - dyUp);
    // Storing the values changes no geometry by itself; this asks the host for the build that
    // reads them.
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

} // namespace

int Activate_w_FloorTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_FloorData> d(version, global, local, s_floor_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    d->floor = new FloorObj(*d->primary);
    // Holds until the first press chooses an axis. ResetFloor does not touch it.
    d->groundAxis = 1;
    ResetFloor(*d);
    return ServerToolReady(*d->floor, d->codes);
}

void ResetFloor(st_FloorData& d) {
    d.started = 0;
    // The message about flat outlines may be given again after a reset. toldOffset is left as it
    // is, so the offset message stays silent for the value last named.
    d.flatTold = 0;
    d.primary->Reset(true);
    d.work->ResetGeom();
    d.floor->ResetGeom();
}

void DoneFloor(void* inst) {
    // The two objects were made on the primary model and are therefore listed ahead of it.
    ServerDone<st_FloorData>(inst, &st_FloorData::floor, &st_FloorData::work,
                             &st_FloorData::primary);
}

char const* HelpFloor(void* /*inst*/, st_LWToolEvent* /*ev*/) {
    return nullptr;
}

int DirtyFloor(void* inst) {
    return ServerDirty(FloorData(inst).codes);
}

int TestFloor(void* inst) {
    return FloorData(inst).codes.test;
}

int DownFloor(void* inst, st_LWToolEvent* ev) {
    st_FloorData& d = FloorData(inst);
    static LwViewport down_viewport;
    ServerLoadDown(ev, down_viewport);
    // Only the press that starts the work picks the axis. Later presses in another view keep it,
    // until a reset clears the flag.
    if (d.started == 0) {
        d.started = 1;
        LwEvent const* e = ServerEvent();
        int const axis = e != nullptr ? int(e->PAxis()) : -1;
        // Without an event, or with an axis outside the table's range, the axis falls back to 1,
        // so later code can count on a valid index.
        d.groundAxis = axis >= 0 && axis < c_floor_axis_count ? axis : 1;
    }
    // Taken at every press, not just the first, so that each drag goes on from the values the last
    // one left.
    d.offsetAtClick = FloorDbl(FloorObjOpt::e_Offset);
    d.thicknessAtClick = FloorDbl(FloorObjOpt::e_Thickness);
    // With the Alt button the host is told to keep the present result and begin a new one,
    // otherwise to rebuild the current one.
    int const test = ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0 ? VH_TEST_KEEP_AND_NEW
                                                                             : VH_TEST_REBUILD;
    d.codes.Set(test, c_server_dirty_all);
    return 1;
}

void MoveFloor(void* inst, st_LWToolEvent* ev) {
    // A move without motion since the press (the pointer hovering) leaves the slabs as they are.
    if (ev == nullptr || (ev->pixelDx == 0 && ev->pixelDy == 0)) return;
    FloorDrag(FloorData(inst), *ev);
}

// The handle index goes back unchanged, as a drag never switches to another handle.
int AdjustFloor(void* inst, st_LWToolEvent* ev, int index) {
    if (ev != nullptr) FloorDrag(FloorData(inst), *ev);
    return index;
}

void EventFloor(void* inst, int code) {
    st_FloorData& d = FloorData(inst);
    // A drop matters only once the work has started, while a reset or an activation clears in
    // either case.
    bool const reset = (code == VH_TOOL_DROP && d.started != 0) || code == VH_TOOL_RESET ||
                       code == VH_TOOL_ACTIVATE;
    if (!reset) return;
    // The rebuild asked for here finds started at 0 and ends at BuildFloor's first check, so no
    // slabs are written until the next press.
    d.codes.test = VH_TEST_REBUILD;
    ResetFloor(d);
    d.codes.dirty = c_server_dirty_all;
}

void DrawFloor(void* inst, st_LWWireDrawAccess* access) {
    st_FloorData& d = FloorData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    if (d.started != 0) {
        Curs const& curs = d.floor->m_curs;
        // These are the curves the last build left in the floor object; empty entries are skipped.
        for (int i = 0; i < curs.CurCount(); ++i)
            if (Cur const* c = curs.m_curs[i]) vp.DRAW_CUR(c->Seg(), true, e_ColTool);
    }
    d.codes.dirty = 0;
}

char const* BuildFloor(void* inst, st_MeshEditOp* op) {
    st_FloorData& d = FloorData(inst);
    // Every way out of this function goes through ServerBuildEnd, also when there is nothing to
    // build, so that the request for a build is settled.
    if (d.started == 0) return ServerBuildEnd(d.codes);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    if (d.primary->CheckDirty(op)) {
        // Only the selected elements are read, and the working object's topology must be rebuilt
        // from them before the floor can use it.
        d.primary->AddLwMesh(LwElements::c_selSelected, 0, ServerSnapLayer(), op);
        d.work->AllocObjectTopo(true);
    } else {
        // The geometry read earlier still holds, but the writes must go to this build's edit and
        // not to the previous one.
        d.primary->m_op = op;
    }
    GObj& parent = *d.work;
    // An empty selection ends here quietly, before either of the messages below.
    if (parent.m_curs.CurCount() == 0 && parent.m_polys.m_pols.Length() == 0)
        return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    CSys<double> ground;
    ground.AllocRCSysInLeft(d.groundAxis);
    FloorObj& floor = *d.floor;
    // The floor object is kept between builds, so the slabs of the last one have to go first or
    // they would be written again.
    floor.ResetGeom();
    Opt const* opt = g_opt.m_obj;
    int const type = opt != nullptr ? int(opt->Number(Opt::e_PolygonsNurbs)) : 0;
    double const freeze = opt != nullptr ? opt->Number(Opt::e_FreezeErr) : 0.0;
    int const sketch = ServerPrimSketch();
    OptLeg const* leg = options.m_obj;
    double const offsetTol = leg != nullptr ? leg->Double(c_floor_off_offset_tol) : c_floor_limit;
    double const tol = ServerViewThresh();
    st_UV_OPTIONS uv;
    ArchUVOptions(c_arch_uv_floor, uv);
    // The offset tolerance is raised to c_floor_limit if the option block holds less, so a stored
    // 0 never reaches the floor object.
    floor.AllocFloor(parent, type, FloorInt(FloorObjOpt::e_Mode), FloorInt(FloorObjOpt::e_Reduce),
                     FloorInt(FloorObjOpt::e_Count), FloorDbl(FloorObjOpt::e_Offset),
                     FloorInt(FloorObjOpt::e_Mode2D3D), FloorDbl(FloorObjOpt::e_Thickness), freeze,
                     std::fmax(offsetTol, c_floor_limit), tol, ground, get_active_UVmap_name(), uv);
    // An inward offset deeper than the outline is wide leaves nothing to build: said once for
    // the value, naming the control.
    double const offset = FloorDbl(FloorObjOpt::e_Offset);
    bool const none = floor.m_polys.m_pols.Length() == 0 && floor.m_polys.m_surfs.Length() == 0;
    // Only the last value named is remembered: a failure at 2 is told once however often it is
    // rebuilt, one at 3 is told anew, and going back to 2 tells that again.
    if (none && offset != 0.0 && !(offset == d.toldOffset)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "\"Offset\" at %g leaves no outline to build a floor on: the offset eats it",
                      offset);
        ServerErrorMessage(text);
        d.toldOffset = offset;
    }
    // The slabs lie under the polygons and curves lying flat across the ground axis: a
    // selection with none (a solid turned off every axis) would build nothing without a word.
    if (none && offset == 0.0) {
        // Kept in range once more because it indexes the table of view names.
        int const axis = d.groundAxis >= 0 && d.groundAxis < c_floor_axis_count ? d.groundAxis : 1;
        std::string const text =
            std::string("No polygon or closed curve of the selection lies flat across the axis "
                        "of the ") +
            c_arch_paxis_names[axis] +
            " view (a solid turned off that plane has none): no floor is built. Select an "
            "outline lying flat in that view, or click in the view it lies flat in.";
        ServerErrorOnce(d.flatTold, text.c_str());
    }
    // The colour has to be on the polygons before they are written.
    floor.m_polys.SetSketchColor(sketch);
    d.primary->WritePolys(floor.m_polys.m_pols, floor.m_polys.m_maps, nullptr);
    d.primary->WriteSurfaces(floor.m_polys.m_surfs, floor.m_polys.m_pnts);
    return ServerBuildEnd(d.codes);
}

// Ends the session in the same way whether the edit is kept or not. The dragged offset and
// thickness survive the reset because they are in the option set, not in the instance, and the
// options are saved after it. A new press is needed before anything is built again.
void EndFloor(void* inst, int /*keep*/) {
    st_FloorData& d = FloorData(inst);
    ResetFloor(d);
    ServerSaveOptions();
    d.codes.test = VH_TEST_REBUILD;
}

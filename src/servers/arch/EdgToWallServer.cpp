/*
 * Collects edge picks and a ground axis, while its build does no more than refresh the geometry
 * those picks snap to. Activation makes the mesh model, the snapping engine over it and the
 * segment tool on that engine, each needing the one before. Mouse callbacks change the tool and
 * set the codes the host reads; the panel callbacks work on the shared options rather than on the
 * instance.
 */
#include "servers/arch/EdgToWallServer.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "snap/CSnap.h"

namespace {

ServerToolFuncs s_edgtowall_tool{{&DoneEdgToWall, &DrawEdgToWall, &HelpEdgToWall, &DirtyEdgToWall,
                                  &CountEdgToWall, &HandleEdgToWall, nullptr, &AdjustEdgToWall,
                                  &DownEdgToWall, nullptr, &UpEdgToWall, &EventEdgToWall,
                                  &PanelEdgToWall},
                                 &TestEdgToWall,
                                 &BuildEdgToWall,
                                 &EndEdgToWall};

constexpr auto& EdgToWallData = ServerCalls<st_EdgToWallData>::Data;

constexpr auto c_edgtowall_rows =
    ServerRowsOf(c_server_row_sketch, c_server_row_surface, c_arch_row_viewport.EndsGroup());

// The id is not examined here: whatever the form passes on is answered as the ground viewport.
void* EdgToWallGetOwn(st_EdgToWallData& /*d*/, unsigned long id) {
    return ArchGetGround(id);
}

bool EdgToWallSetOwn(st_EdgToWallData& /*d*/, unsigned long id, void* value) {
    return ArchSetGround(id, value);
}

constexpr ServerForm<st_EdgToWallData> c_edgtowall_form{c_edgtowall_rows, &EdgToWallGetOwn,
                                                        &EdgToWallSetOwn};

} // namespace

// Both start null. The panel callback hands this table to ServerPanel and stores the panel it
// returns, one pair for all instances.
st_XPanelFuncs* xpanfEdgToWall = nullptr;
XPanelId panelEdgToWall = nullptr;

int Activate_w_EdgToWall(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_EdgToWallData> d(version, global, local, s_edgtowall_tool);
    if (!d) return d.result;
    ServerMakeSnapModel(d->snapMesh, d->snap);
    d->tool = new SegTool(*d->snap);
    d->tool->IniPAxisBut();
    return ServerToolReady(*d->tool, d->codes);
}

void DoneEdgToWall(void* inst) {
    // Members are named in the reverse of their creation: the tool refers to the engine, and the
    // engine to the mesh model.
    ServerDone<st_EdgToWallData>(inst, &st_EdgToWallData::tool, &st_EdgToWallData::snap,
                                 &st_EdgToWallData::snapMesh);
}

int AdjustEdgToWall(void* inst, st_LWToolEvent* ev, int index) {
    // A drag with the alternate button moves nothing.
    if (ev == nullptr || (ev->flags & VH_EVENT_ALT_BUTTON) != 0) return index;
    // The instance is looked up only after the test above; a refused drag hands back the index it
    // came with.
    st_EdgToWallData& d = EdgToWallData(inst);
    return ServerAdjust(d.tool, ev, index, d.codes);
}

int DownEdgToWall(void* inst, st_LWToolEvent* ev) {
    st_EdgToWallData& d = EdgToWallData(inst);
    // The alternate button keeps the picks and starts a new edit; it picks nothing.
    if (ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0) {
        ServerLoadDown(ev, ServerCalls<st_EdgToWallData>::DownViewport());
        // Only the test code is set. The dirty flags stay as they were, because no pick has
        // changed.
        d.codes.test = VH_TEST_KEEP_AND_NEW;
        return 1;
    }
    ServerDown(d.tool, ev, ServerCalls<st_EdgToWallData>::DownViewport(), d.codes);
    return 1;
}

void UpEdgToWall(void* inst, st_LWToolEvent* ev) {
    st_EdgToWallData& d = EdgToWallData(inst);
    ServerUp(d.tool, ev, d.codes);
}

void DrawEdgToWall(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawToolUnsnapped<st_EdgToWallData>(inst, access);
}

char const* BuildEdgToWall(void* inst, st_MeshEditOp* op) {
    st_EdgToWallData& d = EdgToWallData(inst);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    // When the layers are unchanged the engine keeps its curves and faces. Only the operation
    // pointer is renewed, so that the model does not go on holding the one from an earlier build.
    if (!d.snapMesh->CheckDirty(op)) {
        d.snapMesh->m_op = op;
        return ServerBuildEnd(d.codes);
    }
    d.snapMesh->AddLwMesh(0, 0, VH_LAYERS_ALL, op);
    CSnap& s = *d.snap;
    // Follows AddLwMesh, since the engine takes its geometry from the model just read.
    s.Alloc(true, false, true, false, false, false);
    // Picks meet the curves and the edges of flat faces only, not the polygons themselves.
    s.m_polys.PolysToFSurf(nullptr);
    // Only after the conversion may the polygons go. A cube's six polygons have become six flat
    // faces by now, and clearing the polygons, their topology and their maps leaves those faces to
    // be picked.
    s.m_polys.m_pols.Reset();
    s.m_polys.m_polTopo.Reset();
    s.m_polys.m_maps.Reset();
    return ServerBuildEnd(d.codes);
}

// The keep argument is ignored: a kept edit and a dropped one reset the tool, the engine's
// geometry and the model alike.
void EndEdgToWall(void* inst, int /*keep*/) {
    st_EdgToWallData& d = EdgToWallData(inst);
    ServerEndReset(nullptr, d.snap, d.snapMesh, nullptr, d.tool, d.codes, ServerEndSnap::Geometry);
}

void* PanelEdgToWall(void* inst) {
    // Built at the first call and used for every later panel, so the rows and the two callbacks
    // are the same for all instances.
    static ServerRowTables const tables(c_edgtowall_rows, {});
    panelEdgToWall = static_cast<XPanelId>(
        ServerPanel(xpanfEdgToWall, tables.Desc(&GetEdgToWall, &SetEdgToWall, 0), inst));
    return panelEdgToWall;
}

void* GetEdgToWall(void* inst, unsigned long id) {
    return c_edgtowall_form.Get(inst, id);
}

int SetEdgToWall(void* inst, unsigned long id, void* value) {
    int const taken = c_edgtowall_form.Set(inst, id, value);
    // A value can be set before a panel exists, so the table, its refresh entry and the panel are
    // each tested before the call. The host gets the form's answer either way.
    if (taken == VH_XPSET_REFRESH && xpanfEdgToWall != nullptr &&
        xpanfEdgToWall->refresh != nullptr && panelEdgToWall != nullptr)
        xpanfEdgToWall->refresh(panelEdgToWall);
    return taken;
}

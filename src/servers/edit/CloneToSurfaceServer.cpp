/*
 * Plugs a SurfaceCloneObj into the shared clone-to frame, so that copies are laid out from faces
 * picked in the snapping engine's geometry. Activation makes the object and then hands its tool
 * the record's engine. Each build refreshes that same engine when a re-read is due, and goes on to
 * lay out and write copies only if the tool exports at least one pick.
 */
#include "servers/edit/CloneToSurfaceServer.h"

#include "host/LwElements.h"
#include "host/LwScene.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/clone/SurfaceClone.h"
#include "snap/CSnap.h"
#include "tool/EditTool.h"

namespace {

ServerToolFuncs s_clone_to_surface_tool{
    {&DoneSpray, &DrawSpray, &HelpSpray, &DirtySpray, &CountSpray, &HandleSpray, nullptr,
     &AdjustSpray, &DownSpray, nullptr, &UpClone, &EventSpray, &PanelCloneToSurface},
    &TestSpray,
    &BuildSpray,
    &EndSpray};

// Flat NURBS surfaces within this of their plane are picked as flat faces too.
constexpr double c_clone_sur_flat_tol = 1e-10;

CloneObj* MakeCloneToSurface(Elements& sink, BShapeLibrary* lib) {
    return new SurfaceCloneObj(sink, lib);
}

// The tool picks its faces in the snapping engine's geometry.
void CloneSurIni(st_CloneToData& d) {
    // A tool that is null or no EditTool is left without pick geometry; CloneSurPicked then
    // answers false for it, so nothing is built.
    if (auto* t = dynamic_cast<EditTool*>(d.cstool)) t->IniExSceneObj(*d.snap);
}

// The picking geometry: every polygon (and every flat NURBS surface) as a flat face only.
void CloneSurReadPicks(CSnap& snap) {
    snap.Alloc(true, false, true, false, false, false);
    Polys& ps = snap.m_polys;
    ps.PolysToFSurf(nullptr);
    ps.NSurfToFSurf(c_clone_sur_flat_tol);
    ps.RefreshBB();
    // Emptied only after both conversions, leaving the flat faces as the polygons' one form here.
    ps.m_pols.Reset();
    ps.m_polTopo.Reset();
    ps.m_maps.Reset();
}

bool CloneSurPicked(st_CloneToData const& d) {
    auto const* t = dynamic_cast<EditTool const*>(d.cstool);
    if (t == nullptr) return false;
    Container<GeomPick<double>> picks;
    t->ExportPicks(picks);
    return picks.Length() > 0;
}

} // namespace

int Activate_CloneToSurface(int version, HostGlobalFunc* global, void* local,
                            void* /*serverData*/) {
    return CloneToActivate(version, global, local, s_clone_to_surface_tool, &MakeCloneToSurface,
                           &CloneSurIni);
}

char const* BuildSpray(void* inst, st_MeshEditOp* op) {
    st_CloneToData& d = CloneToData(inst);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op)) {
        d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
        CloneSurReadPicks(*d.snap);
        CloneToReadSource(d, op);
    }
    // Tested after the re-read, so the snap and source models are current even when nothing is
    // picked yet.
    if (!CloneSurPicked(d) || lw_wrap.m_obj == nullptr) return ServerBuildEnd(d.codes);
    CloneObj& c = *d.clone;
    if (CloneToStoredRefused(d)) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    c.ResetGeom();
    c.Refresh();
    c.AllocClone(d.snap, ServerViewThresh());
    CloneToTellTooMany(d, "\"Count\"");
    // The copies are placed in world coordinates already.
    CSys<double> cs;
    // Needs the copies AllocClone made; a refusal returns before Write, so none of them reach the
    // mesh.
    if (CloneToBeyondRange(c, "\"Count\"")) return ServerBuildEnd(d.codes);
    // Only the answer counts: false skips the write, and cs itself is not applied to the copies.
    if (c.CalcObjRCSys(cs)) c.Write();
    return ServerBuildEnd(d.codes);
}

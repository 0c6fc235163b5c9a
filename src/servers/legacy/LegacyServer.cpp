#include "servers/legacy/LegacyServer.h"

#include "base/ObjectArray.h"
#include "geom/elem/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/HndParam.h"
#include "mesh/smesh/SMesh.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "scene/BTool.h"
#include "snap/CSnap.h"
#include "tool/Zone.h"

#include "tool/EditTool.h"
#include <cmath>
#include <utility>

namespace {

// NURBS surfaces flatter than this are taken as flat faces, so that their edges round and
// extrude as the polygons' do.
constexpr double kFlatNurbsTol = 1e-10;

} // namespace

// ---- Activation ---------------------------------------------------------------------------------

void LegacyMakeTwoShape(LwElements*& primary, LwElements*& snapMesh, GObj*& work, CSnap*& snap) {
    primary = new LwElements();
    work = new GObj(*primary);
    ServerMakeSnapModel(snapMesh, snap);
}

void LegacyMakePickShape(LwElements*& mesh, CSnap*& snap) {
    mesh = new LwElements();
    snap = new CSnap(*mesh, options.m_obj->Snap(), lw_scene.m_obj);
}

// ---- Mouse --------------------------------------------------------------------------------------

bool LegacyAlternate(st_LWToolEvent const* ev) {
    return ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0;
}

int LegacyDownSnap(BTool* tool, st_LWToolEvent* ev, LwViewport& downVpt, st_ServerCodes& c) {
    bool const loaded = ServerLoadDown(ev, downVpt);
    if (LegacyAlternate(ev)) {
        c.Set(VH_TEST_KEEP_AND_NEW, c_server_dirty_all);
        return 1;
    }
    if (loaded && tool != nullptr) tool->MouseDown(*ServerEvent(), *ServerScene());
    c.Set(VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

int LegacyAdjustSnap(BTool* tool, st_LWToolEvent* ev, int index, st_ServerCodes& c) {
    // A drag of the alternate button belongs to the kept result: it moves nothing.
    if (LegacyAlternate(ev)) return index;
    return ServerAdjust(tool, ev, index, c);
}

int LegacyDownPick(st_LWToolEvent* ev, LwViewport& downVpt, int& clicked, int test,
                   st_ServerCodes& c) {
    ServerLoadDown(ev, downVpt);
    clicked = 1;
    c.Set(test, c_server_dirty_all);
    return 1;
}

// ---- Panels -------------------------------------------------------------------------------------

void* LegacyToolValue(EditTool* tool) {
    return tool != nullptr ? tool->ValueP() : nullptr;
}

bool LegacySetToolValue(EditTool* tool, ServerRow const& row, void* value) {
    if (tool == nullptr || value == nullptr) return false;
    auto* v = static_cast<double*>(value);
    if (!ServerFoldLength(*v, row.fold)) return false;
    tool->SetValues(*v);
    return true;
}

void LegacyLegAtLeastTenthPixel(std::size_t offset) {
    OptLeg* leg = options.m_obj;
    LwEvent const* ev = ServerEvent();
    if (leg == nullptr || ev == nullptr) return;
    double const least = 0.1 * ev->PixSize();
    if (!(leg->Double(offset) >= least)) leg->SetDouble(offset, least);
}

// ---- Build --------------------------------------------------------------------------------------

bool LegacyBuildBegin(LwElements& mesh, st_MeshEditOp* op) {
    if (op == nullptr || op->editState == nullptr) return false;
    if (mesh.CheckDirty(op)) {
        mesh.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, op);
        return true;
    }
    mesh.m_op = op;
    return false;
}

namespace {

// One pick of each selected face: the first of its edge picks.
void LegacyOnePickPerSurface(Container<GeomPick<double>>& picks) {
    Container<GeomPick<double>> kept;
    int last = -1;
    for (int i = 0; i < picks.Length(); ++i) {
        GeomPick<double>* p = picks[i];
        if (p == nullptr || p->ItemI() == last) continue;
        last = p->ItemI();
        picks.m_items[i] = nullptr;
        ZoneContAdd(kept, p);
    }
    std::swap(picks.m_items, kept.m_items);
    std::swap(picks.m_count, kept.m_count);
    std::swap(picks.m_capacity, kept.m_capacity);
}

} // namespace

void LegacyZonesFromSelection(CSnap& snap, EditTool& tool, LegacyPicks what, bool flattenNurbs) {
    snap.Alloc(true, false, true, false, true, false);
    Polys& ps = snap.m_polys;
    ps.PolysToFSurf(nullptr);
    if (flattenNurbs) ps.NSurfToFSurf(kFlatNurbsTol);
    ps.m_pols.Reset();
    ps.m_polTopo.m_pntPolI.Reset();
    ps.m_maps.Reset();

    Container<GeomPick<double>> picks;
    if (what == LegacyPicks::SegmentsAndEdges) snap.CalcSelCurSegPics(picks);
    snap.CalcSelSurfEdgPics(picks);
    // The edge picks of a face come one after the other.
    if (what == LegacyPicks::Surfaces) LegacyOnePickPerSurface(picks);
    tool.Reset();
    if (picks.Length() == 0) return;
    ObjectArray<Interval> ranges;
    ranges.Alloc(1);
    ranges.m_buffer[0] = Interval{0, picks.Length()};
    tool.SetPickMode(EditTool::e_PickAdd);
    tool.ProcessingPicksToZones(picks, ranges, 0, true);
}

bool LegacyEdgeMeshBegin(SMesh& mesh, CSnap& snap, LwElements& primary, Container<HndParam>& edges,
                         double tol) {
    Container<HndParam> moving;
    for (int i = 0; i < edges.Length(); ++i) {
        HndParam* p = edges[i];
        if (p == nullptr || !(std::abs(p->value) >= tol)) continue;
        edges.m_items[i] = nullptr;
        ZoneContAdd(moving, p);
    }
    if (moving.Length() == 0) return false;
    Polys& src = snap.m_polys;
    mesh.curs = &snap.m_curs;
    mesh.polys = &src;
    DynamicArray<int> replaced;
    mesh.AllocFromEdges(replaced, moving);
    for (int i = 0; i < replaced.Length(); ++i) {
        int const s = replaced[i];
        if (s >= 0 && s < src.m_surfs.Length() && src.m_surfs[s] != nullptr)
            primary.Remove(src.m_surfs[s]->elemI);
    }
    return true;
}

void LegacyCloseEdit(st_MeshEditOp* op) {
    if (op != nullptr && op->editState != nullptr && op->done != nullptr)
        op->done(op->editState, VH_OK, VH_SELECT_CLEAR_OLD);
}

// ---- End ----------------------------------------------------------------------------------------

void LegacyEnd(CSnap* snap, LwElements* mesh, BTool* tool, st_ServerCodes& c, int test) {
    if (snap != nullptr) snap->ResetGeom();
    if (mesh != nullptr) mesh->Reset(true);
    if (tool != nullptr) tool->Reset();
    ServerSaveOptions();
    c.test = test;
}

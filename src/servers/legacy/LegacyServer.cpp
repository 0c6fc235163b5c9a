#include "servers/legacy/LegacyServer.h"

#include "base/ObjectArray.h"
#include "geom/elem/GeomPick.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/HndParam.h"
#include "mesh/smesh/SMesh.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "scene/BTool.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "snap/CSnap.h"
#include "snap/SnapRes.h"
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
    // What a click writes in place of selected elements stays selected, so that the next click
    // of the same tool finds it.
    mesh->m_selectWritten = true;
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

void LegacyDrawPlain(st_LWWireDrawAccess* access, st_ServerCodes& c) {
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    c.dirty = 0;
}

void LegacyEventPick(int code, int& clicked, st_ServerCodes& c) {
    if (code < 0 || code > 2) return;
    clicked = 0;
    c.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

// ---- Panels -------------------------------------------------------------------------------------

void* LegacyToolValue(EditTool* tool) {
    return tool != nullptr ? tool->ValueP() : nullptr;
}

bool LegacySetToolValue(EditTool* tool, ServerRow const& row, void* value) {
    if (tool == nullptr || value == nullptr) return false;
    auto* v = static_cast<double*>(value);
    double const typed = *v;
    if (!ServerFoldLength(*v, row.fold)) return false;
    if (ServerRowRefused(row, *v, typed)) {
        // Served all the same (told, nothing written): the panel shows the zones' value again.
        if (double const* now = tool->ValueP()) *v = *now;
        return true;
    }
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

bool LegacyBuildBegin(LwElements& mesh, st_MeshEditOp* op, int selMode) {
    if (op == nullptr || op->editState == nullptr) return false;
    if (mesh.CheckDirty(op)) {
        mesh.AddLwMesh(selMode, 0, VH_LAYERS_PRIMARY, op);
        return true;
    }
    mesh.m_op = op;
    return false;
}

CSys<double> LegacyCutPlane() {
    CSys<double> plane;
    plane.AllocRCSysInLeft(2);
    Scene* s = ServerScene();
    LwEvent const* ev = ServerEvent();
    if (s == nullptr || ev == nullptr) return plane;
    int const axis = int(ev->PAxis());
    if (axis != BEvent::c_axis_persp && axis != BEvent::c_axis_iso) return s->m_focus.m_ucs.m_cs;
    // A view that is not an axis view has no work plane to cut in: the view's own frame is.
    if (Viewport const* vp = s->m_focus.VptM()) return vp->RCSysC();
    return plane;
}

namespace {

// One pick per selected face, on its first outer edge. The edge picks of the selection go to the
// first face of each shared edge, so a face whose every edge an earlier face took (the last
// face of a closed solid) would get none and be left out without a word. None, as for the
// edge picks, when no face is selected.
void LegacySurfacePicks(GObj const& g, Container<GeomPick<double>>& out) {
    Container<Surf> const& surfs = g.m_polys.m_surfs;
    int const n = surfs.Length();
    int selected = 0;
    for (int s = 0; s < n; ++s)
        if (surfs[s] != nullptr && g.m_elems->IsElemSel(surfs[s]->elemI)) ++selected;
    if (selected == 0) return;
    for (int s = 0; s < n; ++s) {
        Surf const* surf = surfs[s];
        if (surf == nullptr || !g.m_elems->IsElemSel(surf->elemI)) continue;
        bool picked = false;
        for (int ih = 0; ih < surf->IhCount() && !picked; ++ih) {
            Container<BaseSegment<double>> const& loop = (*surf)[ih];
            for (int e = 0; e < surf->EdgCount(ih) && e < loop.Length() && !picked; ++e) {
                if (!surf->IsEdgOuterNotSing(ih, e) || loop[e] == nullptr) continue;
                ZoneContAdd(out, static_cast<GeomPick<double>*>(
                                     new ESurPick<double>(s, ih, e, -1, c_pick_unset<double>)));
                picked = true;
            }
        }
    }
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
    if (what == LegacyPicks::Surfaces)
        LegacySurfacePicks(snap, picks);
    else
        snap.CalcSelSurfEdgPics(picks);
    tool.Reset();
    if (picks.Length() == 0) return;
    ObjectArray<Interval> ranges;
    ranges.Alloc(1);
    ranges.m_buffer[0] = Interval{0, picks.Length()};
    tool.SetPickMode(EditTool::e_PickAdd);
    tool.ProcessingPicksToZones(picks, ranges, 0, true);
}

bool LegacyEdgeMeshBegin(SMesh& mesh, CSnap& snap, LwElements& primary, Container<HndParam>& edges,
                         double tol, DynamicArray<int>* replaced) {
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
    DynamicArray<int> surfs;
    mesh.AllocFromEdges(surfs, moving);
    for (int i = 0; i < surfs.Length(); ++i) {
        int const s = surfs[i];
        if (s < 0 || s >= src.m_surfs.Length() || src.m_surfs[s] == nullptr) continue;
        if (replaced != nullptr)
            replaced->Add(src.m_surfs[s]->elemI, surfs.Length());
        else
            primary.Remove(src.m_surfs[s]->elemI);
    }
    return true;
}

void LegacyCloseEdit(st_MeshEditOp* op) {
    ServerEditDone(op, VH_SELECT_CLEAR_OLD);
}

LwEvent* LegacyPickPress(LegacyPickData const& d, st_MeshEditOp* op) {
    if (d.clicked == 0 || op == nullptr || op->editState == nullptr) return nullptr;
    return ServerEvent();
}

CurPick<double> const* LegacyBestCurve(CSnap const& snap) {
    SnapPnt const* b = snap.SnapResult().Best();
    if (b == nullptr || !b->pick || !b->pick->IsCurPick()) return nullptr;
    return static_cast<CurPick<double> const*>(b->pick.get());
}

bool LegacyLegOn(std::size_t offset) {
    return options.m_obj != nullptr && options.m_obj->Int32(offset) != 0;
}

// ---- End ----------------------------------------------------------------------------------------

void LegacyEnd(CSnap* snap, LwElements* mesh, BTool* tool, st_ServerCodes& c, int test) {
    // The engine is the working object: only its geometry goes, as in the frame's End.
    ServerEndReset(nullptr, snap, nullptr, mesh, tool, c, ServerEndSnap::Geometry);
    c.test = test;
}

#include "servers/draw/PolygonServer.h"
#include "servers/frame/PrimServerKit.h"

#include "base/BBox.h"
#include "base/ContainerAlgo.h"
#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PolObjOpt.h"
#include "snap/CSnap.h"
#include "tool/construct/NetTool.h"

VectorArray<Vec3<double>, double> chain;

namespace {

ServerToolFuncs s_polygon_tool{{&DonePolygon, &DrawPolygon, &HelpPolygon, &DirtyPolygon,
                                &CountPolygon, &HandlePolygon, nullptr, &AdjustPolygon,
                                &DownPolygon, nullptr, nullptr, &EventPolygon, &PanelPolygon},
                               &TestPolygon,
                               &BuildPolygon,
                               &EndPolygon};

constexpr auto& PolygonData = ServerCalls<st_PolygonData>::Data;

int PolygonOpt(int tag) {
    return ServerPrimOptInt(Opt::e_Pol, tag);
}

// Re-reads the layers: the snap model, the primary model with its selected elements, the
// engine's topology and the working set's faces with their UV maps.
void PolygonRead(st_PolygonData& d, st_MeshEditOp* op) {
    d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
    d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
    d.snap->AllocObjectTopo(false);
    d.polys->Reset();
    d.polys->AddFromElem(true, true, false, false, false);
}

// The third axis of the viewport frame of the last press: the direction towards the viewer.
bool PolygonViewDir(Vec3<double>& dir) {
    LwEvent const* ev = ServerEvent();
    BaseViewport<double> const* vp = ev != nullptr ? ev->VptC() : nullptr;
    if (vp == nullptr) return false;
    dir = vp->RCSysC().k;
    return true;
}

// Whether every chain point lies within tol of the line through the two points farthest
// apart: such a chain bounds no area and makes no polygon.
bool PolygonOnOneLine(VectorArray<Vec3<double>, double> const& pts, double tol) {
    int a = 0, b = 0;
    double best = -1;
    for (int i = 0; i < pts.Length(); ++i)
        for (int j = i + 1; j < pts.Length(); ++j)
            if (double const d = pts[i].Dist(pts[j]); d > best) {
                best = d;
                a = i;
                b = j;
            }
    if (best <= tol) return true;
    Vec3<double> const dir = (pts[b] - pts[a]) * (1.0 / best);
    for (int i = 0; i < pts.Length(); ++i) {
        Vec3<double> const v = pts[i] - pts[a];
        if ((v - dir * v.Dot(dir)).Length() > tol) return false;
    }
    return true;
}

// The new polygon of the result set: the one no layer element stands behind.
Pol* PolygonFindNew(Polys& result) {
    for (int i = result.m_pols.Length() - 1; i >= 0; --i)
        if (Pol* p = result.m_pols[i]; p != nullptr && p->m_elemI < 0) return p;
    return nullptr;
}

} // namespace

int Activate_w_Polygon(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_PolygonData> d(version, global, local, s_polygon_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->polys = new Polys(*d->primary);
    ServerMakeSnapModel(d->snapMesh, d->snap);
    d->tool = new NetTool();
    // The chain reads the line tool's type while unbound: straight lines for a polygon.
    if (Tag* lineType = ServerOptSetTag(Opt::e_Line, LineObjOpt::e_LineType))
        if (int* v = lineType->IntDirt()) *v = NetTool::e_LinePoly;
    d->tool->IniMode(NetTool::e_ModeFree);
    return ServerToolReady(*d->tool, d->codes);
}

void DonePolygon(void* inst) {
    ServerDone<st_PolygonData>(inst, &st_PolygonData::tool, &st_PolygonData::snap,
                               &st_PolygonData::polys, &st_PolygonData::snapMesh,
                               &st_PolygonData::primary);
}

void DrawPolygon(void* inst, st_LWWireDrawAccess* access) {
    st_PolygonData& d = PolygonData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    if (chain.Length() == 2) vp.DRAW_LINE(chain[0], chain[1], e_ColHelper);
    d.tool->Draw(vp, true, false, true);
    LwEvent const* ev = ServerEvent();
    d.tool->DrawHelpers(vp, ev != nullptr && ev->IsShift(), PolygonOpt(PolObjOpt::e_ShowDist) != 0,
                        PolygonOpt(PolObjOpt::e_ShowAng) != 0, false,
                        PolygonOpt(PolObjOpt::e_ShowId) != 0, false);
    d.codes.dirty = 0;
}

char const* BuildPolygon(void* inst, st_MeshEditOp* op) {
    st_PolygonData& d = PolygonData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op)) PolygonRead(d, op);
    chain.Reset();
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    NetTool& t = *d.tool;
    if (!t.IsPhased() || !t.ExportChain(chain, nullptr, nullptr, nullptr) || chain.Length() <= 2)
        return ServerBuildEnd(d.codes);

    double const tol = ServerViewThresh();
    // Points on one line bound nothing: no face without area is written (welding would delete
    // it anyway).
    if (PolygonOnOneLine(chain, tol)) return ServerBuildEnd(d.codes);
    BBox<double> box;
    box.Set(chain.m_buffer, chain.Length());
    DynamicArray<int> overlap;
    d.polys->CalculateOverlapPolI(overlap, box, tol);

    Polys result(*d.primary);
    result.m_pnts.Copy(d.polys->m_pnts);
    result.m_maps.Unify(d.polys->m_maps, 0);
    result.AddPolysEqualPntsUV(*d.polys, overlap);
    auto* fresh = new Pol(result.m_pnts, chain);
    fresh->m_sketchColor = ServerPrimSketch();
    Container<Pol>& pols = result.m_pols;
    pols.m_items = MoveItemToCont(pols.m_items, pols.m_count, pols.m_capacity, fresh, 1);
    // The new polygon carries no UVs in any map.
    for (int m = 0; m < result.m_maps.Length(); ++m)
        if (auto* map = result.m_maps[m]) map->AddEmptyUVPol(0, 1);
    if (PolygonOpt(PolObjOpt::e_Join) != 0) result.Join(tol);
    Vec3<double> view;
    if (PolygonOpt(PolObjOpt::e_Align) != 0 && PolygonViewDir(view))
        if (Pol* p = PolygonFindNew(result)) p->AlignPol(view);

    d.primary->BuildBegin(*lw_wrap.m_obj);
    DynamicArray<int> removed;
    d.polys->ExportElemPolys(removed, overlap);
    // The selected polygons written again beside the new one stay selected, so that the next
    // edit of the selection still finds them.
    DynamicArray<bool> wasSelected;
    for (int k = 0; k < pols.Length(); ++k) {
        Pol const* p = pols[k];
        wasSelected.Add(p != nullptr && p->m_elemI >= 0 && d.primary->IsElemSel(p->m_elemI), 16);
    }
    d.primary->Remove(removed);
    d.primary->WritePolys(result.m_pols, result.m_maps, nullptr);
    for (int k = 0; k < pols.Length() && k < wasSelected.Length(); ++k)
        if (wasSelected[k] && pols[k] != nullptr && pols[k]->m_elemI >= 0)
            d.primary->SetElemSelection(pols[k]->m_elemI, 1);
    return ServerBuildEnd(d.codes);
}

void EndPolygon(void* inst, int /*keep*/) {
    st_PolygonData& d = PolygonData(inst);
    d.polys->Reset();
    ServerEndReset(nullptr, d.snap, d.snapMesh, d.primary, d.tool, d.codes,
                   ServerEndSnap::Geometry);
}

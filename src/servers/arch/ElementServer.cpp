#include "servers/arch/ElementServer.h"

#include "servers/arch/ArchServerKit.h"

#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/Shape3D.h"
#include "mesh/polys/Polys.h"
#include "options/OptLeg.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/construct/VectorTool.h"

namespace {

ServerToolFuncs s_element_tool{{&DoneElement, &DrawElement, &HelpElement, &DirtyElement,
                                &CountElement, &HandleElement, nullptr, &AdjustElement,
                                &DownElement, nullptr, nullptr, &EventElement, &PanelElement},
                               &TestElement,
                               &BuildElement,
                               &EndElement};

constexpr auto& ElementData = ServerCalls<st_ElementData>::Data;

// The work plane's frame of the tool; the default frame without one.
CSys<double> ElementPlane(VectorTool const& t) {
    Ucs const* w = t.WorkUcsC();
    return w != nullptr ? w->m_cs : CSys<double>();
}

// Puts the tool into the two-point mode. A tool left in the one-point mode (by a one-point shape
// placed before, or picked while placing) holds its pivot alone: the switch lays the direction
// point onto it and ends the placing, so that the element, of no length, is never placed and the
// next click carries both points along. The pivot stays where it was set instead, and the next
// click sets the direction point.
void ElementToTwoPoints(VectorTool& t) {
    Hnd const* pivot = t.m_pivotHnd.m_obj;
    bool const pivotOnly = pivot != nullptr && t.m_dirHnd.m_obj == nullptr;
    Vec3<double> const at = pivotOnly ? pivot->m_pos : Vec3<double>();
    if (!t.ChangeMode(VectorTool::e_ModeCenter) || !pivotOnly) return;
    t.ResetHnds();
    if (int* phase = t.TagM(CsTool::e_Phase).IntM()) *phase = 1;
    t.IniHnds(at);
}

} // namespace

int Activate_w_ElementTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ElementData> d(version, global, local, s_element_tool);
    if (!d) return d.result;
    ServerMakeSnapModel(d->mesh, d->snap);
    VectorTool* t = d->tool = new VectorTool();
    if (int* m = t->TagM(VectorTool::e_Mode).IntDirt()) *m = VectorTool::e_ModeCenter;
    t->IniDefBut();
    d->lib = ArchMakeLibrary(*d->mesh, OptLeg::c_off_lib_elem);
    return ServerToolReady(*t, d->codes);
}

void DoneElement(void* inst) {
    ServerDone<st_ElementData>(inst, &st_ElementData::lib, &st_ElementData::tool,
                               &st_ElementData::snap, &st_ElementData::mesh);
}

void DrawElement(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_ElementData>(inst, access, [](st_ElementData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, false);
        // The shape's materials went to the sink with it: their colours go to the host.
        if (d.lib->GetPresetMP() != nullptr && lw_wrap.m_obj != nullptr)
            d.mesh->WriteMat(*lw_wrap.m_obj);
    });
}

char const* BuildElement(void* inst, st_MeshEditOp* op) {
    st_ElementData& d = ElementData(inst);
    if (ServerBuildBegin(*d.mesh, *d.mesh, op)) {
        d.mesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
        d.snap->AllocObjectTopo(false);
    }
    VectorTool& t = *d.tool;
    if (op == nullptr || op->editState == nullptr || !t.IsPhased()) return ServerBuildEnd(d.codes);
    auto* shape = dynamic_cast<Shape3D*>(d.lib->GetPresetMP());
    if (shape == nullptr || !shape->IsPresetValid()) return ServerBuildEnd(d.codes);
    t.Refresh();
    d.mesh->BuildBegin();
    Polys placed(*d.mesh);
    int const mode = ArchShapeInstances() == 1 ? 1 : 0;
    CSys<double> const plane = ElementPlane(t);
    switch (shape->pivots.Length()) {
    case 0:
    case 1:
        t.ChangeMode(VectorTool::e_ModePoint);
        if (t.IsPhased() && t.m_pivotHnd.m_obj != nullptr)
            shape->_TransfElement1P(placed, t.m_pivotHnd.m_obj->m_pos, plane, mode);
        break;
    case 2:
        ElementToTwoPoints(t);
        if (t.IsPhased() && t.m_pivotHnd.m_obj != nullptr && t.m_dirHnd.m_obj != nullptr &&
            t.Dist() > 0.0)
            shape->_TransfElement2P(placed, t.m_pivotHnd.m_obj->m_pos, t.m_dirHnd.m_obj->m_pos,
                                    plane, mode);
        break;
    default:
        break;
    }
    d.mesh->WritePolys(placed.m_pols, placed.m_maps, nullptr);
    for (int i = 0; i < placed.m_shpInsts.Length(); ++i)
        if (ShpInst* s = placed.m_shpInsts[i]) d.mesh->WriteShpInst(*s);
    return ServerBuildEnd(d.codes);
}

void EndElement(void* inst, int /*keep*/) {
    st_ElementData& d = ElementData(inst);
    d.snap->FreeSnapObj();
    d.mesh->Reset(false);
    ServerEndCurveOrder(nullptr, nullptr, nullptr, nullptr, d.tool, d.codes);
}

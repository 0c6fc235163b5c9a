#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/GObj.h"
#include "objects/ObjCells.h"
#include "objects/railing/RailingObj.h"
#include "objects/roof/RoofObjs.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "scene/sys/PopupCellManager.h"
#include "snap/CSnap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t c_arch_uv_real_world = 4;
constexpr std::size_t c_arch_uv_size_u = 24;
constexpr std::size_t c_arch_uv_size_v = 32;

// The panel shows copies of the record's fields.
int s_arch_uv_flags[2] = {0, 0};
double s_arch_uv_sizes[2] = {1.0, 1.0};

std::size_t ArchUVField(ArchUVRecord r, int k) {
    constexpr std::size_t c_fields[4] = {0, c_arch_uv_real_world, c_arch_uv_size_u,
                                         c_arch_uv_size_v};
    return r.offset + c_fields[k];
}

} // namespace

void ArchMakeModels(LwElements*& primary, LwElements*& snapMesh, GObj*& work, CSnap*& snap) {
    primary = new LwElements();
    snapMesh = new LwElements();
    work = new GObj(*primary);
    snap = new CSnap(*snapMesh, options.m_obj->Snap(), lw_scene.m_obj);
    ServerSetSceneSnap(snap);
}

void ArchDeleteModels(LwElements* primary, LwElements* snapMesh, GObj* work, CSnap* snap) {
    delete snap;
    delete work;
    delete snapMesh;
    delete primary;
}

void ArchUVOptions(ArchUVRecord r, st_UV_OPTIONS& out) {
    out = st_UV_OPTIONS{};
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return;
    out.Active = leg->Int32(ArchUVField(r, 0));
    out.RealWorld = leg->Int32(ArchUVField(r, 1));
    out.StretchMode = leg->UVStretchCell(r.cell).Int();
    out.SizeU = leg->Double(ArchUVField(r, 2));
    out.SizeV = leg->Double(ArchUVField(r, 3));
}

bool ArchIsUVCtl(unsigned long id) {
    return id >= e_CtlMakeUV && id <= e_CtlVSize;
}

void* ArchGetUV(ArchUVRecord r, unsigned long id) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || !ArchIsUVCtl(id)) return nullptr;
    int const k = int(id - e_CtlMakeUV);
    s_arch_uv_flags[0] = leg->Int32(ArchUVField(r, 0));
    s_arch_uv_flags[1] = leg->Int32(ArchUVField(r, 1));
    if (k == 0) return &s_arch_uv_flags[0];
    if (s_arch_uv_flags[0] == 0) return nullptr;
    if (k == 1) return &s_arch_uv_flags[1];
    if (s_arch_uv_flags[1] == 0) return nullptr;
    s_arch_uv_sizes[k - 2] = leg->Double(ArchUVField(r, k));
    return &s_arch_uv_sizes[k - 2];
}

bool ArchSetUV(ArchUVRecord r, unsigned long id, void* value) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || value == nullptr || ArchGetUV(r, id) == nullptr) return false;
    int const k = int(id - e_CtlMakeUV);
    if (k < 2) {
        leg->SetInt32(ArchUVField(r, k), *static_cast<int const*>(value) != 0 ? 1 : 0);
        return true;
    }
    double& v = *static_cast<double*>(value);
    double const size = std::isfinite(v) ? std::max(v, 0.0) : 0.0;
    leg->SetDouble(ArchUVField(r, k), size);
    v = size;
    return true;
}

int ArchPopupCount(PopupCellManager* m) {
    if (m == nullptr) return 0;
    m->PopupRefreshName();
    return m->PopupCount();
}

char const* ArchPopupName(PopupCellManager* m, int i) {
    if (m == nullptr || i < 0 || i >= m->PopupCount()) return nullptr;
    char const* name = m->PopupName(i);
    return name != nullptr ? name : "";
}

// ---- Railing options ---------------------------------------------------------------------------

int railing_popup_index = -1;

PresetPopupCellManager* ArchRailingPresets() {
    Tag* t = ServerOptTag(Opt::e_Railing);
    Cell* v = t != nullptr ? t->GetM() : nullptr;
    if (v == nullptr || !v->IsInherited(PopupRailingObjOpt::c_skey)) return nullptr;
    return &static_cast<PopupRailingObjOpt*>(v)->m_preset;
}

int railing_popupcount(void* /*data*/) {
    return ArchPopupCount(ArchRailingPresets());
}

char const* railing_popupname(void* /*data*/, int index) {
    return ArchPopupName(ArchRailingPresets(), index);
}

Tag* ArchPortAxisTag() {
    Tag* set = ServerOptSetTag(Opt::e_Global, GlobalOpt::e_PickPortAxis);
    Cell* v = set != nullptr ? set->GetM() : nullptr;
    if (v == nullptr || !v->IsInherited(HCell::c_skey)) return nullptr;
    HCell* h = static_cast<HCell*>(v);
    int const i = PortAxisOpt::FindTagName("PortAxis");
    if (i < 0 || i >= h->TagCount() || !h->TagM(i).IsTag()) return nullptr;
    return static_cast<Tag*>(&h->TagM(i));
}

char const* const c_arch_paxis_names[7] = {"Right",  "Top",  "Front", "Left",
                                           "Bottom", "Back", nullptr};

void ArchSetGroundAxis(int v) {
    if (Tag* t = ArchPortAxisTag())
        if (int* p = t->IntDirt()) *p = RoofAxisIndex(v);
}

int ArchGroundAxis() {
    int const* v = ServerTagInt(ArchPortAxisTag());
    return RoofAxisIndex(v != nullptr ? *v : PortAxisOpt::c_port_axis_default);
}

void ArchWriteRailing(RailingObj& railing) {
    railing.m_polys.FSurfToPolys();
    Opt const* o = g_opt.m_obj;
    int const sketch = o != nullptr ? int(o->Number(Opt::e_SketchColor)) : -1;
    railing.m_polys.SetSketchColor(sketch);
    for (int i = 0; i < railing.m_curs.CurCount(); ++i)
        if (Cur* c = railing.m_curs.m_curs[i]) c->m_sketch = sketch;
    Elements* sink = railing.m_elems;
    if (sink == nullptr) return;
    sink->WriteCurs(railing.m_curs.m_curs, railing.m_curs.m_pnts, nullptr);
    sink->WritePolys(railing.m_polys.m_pols, railing.m_polys.m_maps, nullptr);
    sink->WriteSurfaces(railing.m_polys.m_surfs, railing.m_polys.m_pnts);
}

/*
 * Reads the surface name of one clicked polygon and writes it onto others, as the mode in the
 * record selects. Activation makes the model, the engine over it and a surface-picking tool over
 * the engine. Each build first refreshes the model if it changed, then turns the tool's zones back
 * into host polygons and either takes a name or applies the one held. That name lives in the
 * record's `picked`, which the draw callback also reads for its label, so a pick must succeed
 * before applying has any effect.
 */
#include "servers/legacy/MaterialServer.h"

#include "cell/Tag.h"
#include "geom/elem/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "snap/CSnap.h"
#include "tool/Zone.h"

#include <cstdio>

namespace {

ServerToolFuncs s_material_funcs{
    {&DoneMaterial, &DrawMaterial, &HelpMaterial, &DirtyMaterial, &CountMaterial, &HandleMaterial,
     nullptr, &AdjustMaterial, &DownMaterial, nullptr, &UpMaterial, &EventMaterial, &PanelMaterial},
    &TestMaterial,
    &BuildMaterial,
    &EndMaterial};

constexpr auto& MaterialData = ServerCalls<st_MaterialData>::Data;

// The label's colour.
constexpr e_Col c_material_label_col = e_Col(2);
// Each part of the label is cut at this many characters.
constexpr int c_material_label_part = 128;

// The limit covers the format's own text too, and each part is cut separately: a 200-character
// name in pick mode gives the 8 characters of "Picked: " plus 128 of the name.
std::string MaterialPart(char const* format, char const* text) {
    char buf[c_material_label_part + 1];
    std::snprintf(buf, sizeof buf, format, text);
    return buf;
}

// The host polygon a pick of the engine's flat surfaces stands for; null for another pick.
HostPolygonId MaterialPolygon(st_MaterialData const& d, GeomPick<double> const* pick) {
    // Two index steps lead to the host: the pick's item is a place in the engine's surfaces, and
    // that surface's elemI is a place in the model's polygon ids. Both are range-checked, and a
    // miss gives null, which callers skip.
    if (pick == nullptr || !pick->IsESurfPick()) return nullptr;
    Polys const& ps = d.snap->m_polys;
    int const s = pick->ItemI();
    if (s < 0 || s >= ps.m_surfs.Length() || ps.m_surfs[s] == nullptr) return nullptr;
    int const e = ps.m_surfs[s]->elemI;
    LwElements const& m = *d.primary;
    return e >= 0 && e < m.m_polIds.Length() ? m.m_polIds[e] : nullptr;
}

// Pick mode: the surface name of the one polygon of the one zone.
void MaterialTake(st_MaterialData& d, st_MeshEditOp* op) {
    // Cleared before any test, so a build that finds no single polygon also forgets the earlier
    // name.
    d.picked.clear();
    if (d.tool->ZoneListCount() == 0 || d.tool->ZonesC(0).Length() != 1) return;
    Zone const* z = d.tool->ZonesC(0)[0];
    Container<GeomPick<double>> picks;
    if (z == nullptr || !z->ExportPicks(picks) || picks.Length() != 1) return;
    HostPolygonId pol = MaterialPolygon(d, picks[0]);
    if (pol == nullptr || op->describePolygon == nullptr) return;
    st_EDPolygonInfo const* info = op->describePolygon(op->editState, pol);
    if (info == nullptr) return;
    // A null name still adds an entry, so `picked` being empty means only that nothing was picked.
    d.picked.push_back(info->surfaceName != nullptr ? info->surfaceName : "");
}

// Apply mode: every clicked polygon gets the picked name.
void MaterialApply(st_MaterialData& d, st_MeshEditOp* op) {
    if (d.picked.empty() || op->setSurface == nullptr) return;
    Container<GeomPick<double>> picks;
    d.tool->ExportPicks(picks);
    for (int i = 0; i < picks.Length(); ++i)
        if (HostPolygonId pol = MaterialPolygon(d, picks[i]))
            op->setSurface(op->editState, pol, d.picked.front().c_str());
}

} // namespace

// The panel of the active material picker.
void* panelMaterial = nullptr;

std::string MaterialLabel(int mode, std::string const& name) {
    return MaterialPart("%s: ", mode == e_MaterialApply ? "Apply" : "Picked") +
           MaterialPart("%s", name.c_str());
}

int Activate_w_Material(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_MaterialData> d(version, global, local, s_material_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    PickSurfTool* t = d->tool = new PickSurfTool(*d->snap);
    d->mode = e_MaterialPick;
    // In pick mode a click keeps only the polygon last clicked.
    if (int* keepLast = t->TagM(PickSurfTool::c_tag_pick_mode).IntDirt()) *keepLast = 1;
    return ServerToolReady(*t, d->codes);
}

void DoneMaterial(void* inst) {
    ServerDone<st_MaterialData>(inst, &st_MaterialData::tool, &st_MaterialData::snap,
                                &st_MaterialData::primary);
}

void DrawMaterial(void* inst, st_LWWireDrawAccess* access) {
    st_MaterialData& d = MaterialData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    if (!d.picked.empty() && d.tool->ZoneListCount() > 0 && d.tool->ZonesC(0).Length() > 0) {
        BBox<double> const& box = d.tool->ZonesBoxDefer();
        if (box.valid)
            vp.DRAW_TEXT((box.min + box.max) * 0.5, MaterialLabel(d.mode, d.picked.front()).c_str(),
                         c_material_label_col);
    }
    // Drawn whether or not there was a label.
    d.tool->Draw(vp, true, false, true);
    d.codes.dirty = 0;
}

char const* BuildMaterial(void* inst, st_MeshEditOp* op) {
    st_MaterialData& d = MaterialData(inst);
    if (LegacyBuildBegin(*d.primary, op)) {
        // The tool picks flat surfaces, so the polygons must be converted before their set is
        // emptied.
        d.snap->Alloc(false, false, true, false, false, false);
        Polys& ps = d.snap->m_polys;
        ps.PolysToFSurf(nullptr);
        ps.m_pols.Reset();
        ps.m_polTopo.m_pntPolI.Reset();
        ps.m_maps.Reset();
    }
    // LegacyBuildBegin also answers false for an unchanged model, so its result cannot stand in
    // for this test; both modes below use op unchecked.
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    if (d.mode == e_MaterialPick)
        MaterialTake(d, op);
    else
        MaterialApply(d, op);
    return ServerBuildEnd(d.codes);
}

void EndMaterial(void* inst, int /*keep*/) {
    st_MaterialData& d = MaterialData(inst);
    // The mode stays as it was, so applying after this writes nothing until a new name is picked.
    d.picked.clear();
    LegacyEnd(d.snap, d.primary, d.tool, d.codes);
}

#include "servers/nurbs/TerrainPatchServer.h"

#include "ntools/edit/TerrainPatchNurbs.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/TerPatchOpt.h"

TerrainPatchLwPlugin TerrainPatch_lw_plugin;

namespace {

// The layer with its background layers, each element's iso data made for the ray casts.
constexpr NurbsRead c_terrain_read{VH_LAYERS_SELECTED, true, NurbsRead::Uv};

// The plain edit tool, whose press also asks for a build: the first press starts the terrain
// (the adapter builds only for a tool that changed).
class TerrainPatchTool : public EditTool {
public:
    explicit TerrainPatchTool(Nurbs<double>& model) : EditTool(model) {}
    int MouseDown(BEvent& ev, Scene& scene) override {
        Dirty();
        return EditTool::MouseDown(ev, scene);
    }
};

} // namespace

Tag* TerrainPatchViewTag() {
    Tag* axes = ServerOptSetTag(Opt::e_Global, GlobalOpt::e_PickPortAxis);
    Cell* set = axes != nullptr ? axes->GetM() : nullptr;
    if (set == nullptr || !set->IsInherited(HCell::c_skey)) return nullptr;
    auto* h = static_cast<HCell*>(set);
    return h->TagCount() > 0 && h->TagM(0).IsTag() ? &static_cast<Tag&>(h->TagM(0)) : nullptr;
}

void TerrainPatchLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    if (m_model.m_obj == nullptr) {
        LwNurbs& m = NurbsServerModel(*this, op, c_terrain_read);
        for (int k = 0; k < m.m_elems.Length(); ++k)
            if (m.m_elems[k] != nullptr) m.m_elems[k]->AllocIso(1);
    }
    // The tool is made at once, so that the adapter has nothing left to build for; the surface
    // waits for the user's first press or engagement.
    if (m_tool.m_obj == nullptr) {
        m_tool.m_obj = new TerrainPatchTool(*m_model.m_obj);
        m_tool.m_obj->IniPAxisBut();
        m_tool.m_obj->FocusOptTags();
    }
    if (!m_engaged) return;
    TerPatchOpt const* opt = NurbsServerOptSet<TerPatchOpt>(Opt::e_TerPatch);
    Tag* view = TerrainPatchViewTag();
    LwNurbs const& model = *m_model.m_obj;
    bool const empty = model.m_elems.Length() == 0 && model.m_points.m_pnts.Length() == 0;
    if (empty || opt == nullptr || view == nullptr) {
        NurbsServerDrop(*this, "Nothing to fit: draw or select the points, curves or surfaces");
        return;
    }
    auto* cell = new TerrainPatchNurbs<double>(model, view->Int(), *opt, c_nurbs_server_tol);
    NurbsServerRemoveWrite(op, model, DynamicArray<int>(), *cell);
    NurbsServerKeep(*this, cell);
}

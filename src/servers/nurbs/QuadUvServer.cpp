#include "servers/nurbs/QuadsPatchServer.h"

#include "host/LegacyPlatfLw.h"
#include "ntools/edit/QuadNurbs.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/QuadUVOpt.h"
#include "options/RectToolSize.h"
#include "options/RectUVOpt.h"
#include "options/UVUtilOpt.h"

#include <cstring>

QuadUvLwPlugin QuadUv_lw_plugin;

namespace {

// The UV map the build writes: the host's current one, else "1"; appended to the model's names
// when the model has none of that name, so that later builds find it.
int QuadUvMapIndex(LwNurbs& model) {
    char const* active = get_active_UVmap_name();
    char const* const name = active != nullptr && active[0] != 0 ? active : "1";
    for (int k = 0; k < model.m_uv_names.Length(); ++k) {
        DynamicString<char> const* n = model.m_uv_names[k];
        if (n != nullptr && std::strcmp(n->Str(), name) == 0) return k;
    }
    model.m_uv_names.m_items =
        MoveItemToCont(model.m_uv_names.m_items, model.m_uv_names.m_count,
                       model.m_uv_names.m_capacity, new DynamicString<char>(name), 1);
    return model.m_uv_names.Length() - 1;
}

// The texture size: tags "X" (U) and "Y" (V) of the rectangle UV set's "Size".
Vec2<double> QuadUvSize() {
    Tag* t = ServerOptSetTag(Opt::e_RectUV, RectUVOpt::e_Size);
    Cell const* c = t != nullptr ? t->Get() : nullptr;
    if (c == nullptr || !c->IsInherited(HCell::c_skey)) return {1.0, 1.0};
    auto const& s = static_cast<HCell const&>(*c);
    return {OptSetDbl(s, RectToolSize::e_X, 1.0), OptSetDbl(s, RectToolSize::e_Y, 1.0)};
}

// With "Apply Surface" on and a current surface, every new element takes it.
void QuadUvApplySurface(QuadUvNurbs<double>& cell) {
    UVUtilOpt const* util = NurbsServerOptSet<UVUtilOpt>(Opt::e_UtilUV);
    char const* name = get_active_surface_name();
    if (util == nullptr || OptSetInt(*util, UVUtilOpt::e_Apply, 0) == 0 || name == nullptr ||
        name[0] == 0)
        return;
    cell.m_mat_names.m_items =
        MoveItemToCont(cell.m_mat_names.m_items, cell.m_mat_names.m_count,
                       cell.m_mat_names.m_capacity, new DynamicString<char>(name), 1);
    int const mat = cell.m_mat_names.Length() - 1;
    for (int k = 0; k < cell.m_elems.Length(); ++k)
        if (cell.m_elems[k] != nullptr) cell.m_elems[k]->m_mat = mat;
}

} // namespace

void QuadUvLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    QuadSurfTool& tool = NurbsServerTool(*this);
    QuadUVOpt const* opt = NurbsServerOptSet<QuadUVOpt>(Opt::e_QuadUV);
    DynamicGrid<SurfEtp> picks;
    if (opt == nullptr || !QuadServerPicks(tool, picks)) {
        NurbsServerDropUnpicked(*this, "Nothing picked: pick the quads or surfaces to map");
        return;
    }
    int const map = QuadUvMapIndex(model);
    auto const flag = [opt](int tag) { return OptSetInt(*opt, tag, 0) != 0; };
    auto* cell = new QuadUvNurbs<double>(
        model, picks, map, OptSetInt(*opt, QuadUVOpt::e_OrientHV, 0) == 1, QuadUvSize(),
        Vec2<bool>(flag(QuadUVOpt::e_StretchU), flag(QuadUVOpt::e_StretchV)),
        Vec2<bool>(flag(QuadUVOpt::e_FlipU), flag(QuadUVOpt::e_FlipV)));
    QuadUvApplySurface(*cell);
    NurbsServerRemoveWrite(op, model, cell->m_edit_elems, *cell);
    NurbsServerKeep(*this, cell);
}

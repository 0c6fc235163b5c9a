/*
 * Makes picked surface edges tangent. A build gathers the tool's zones into a plain list of edges,
 * hands it with the kept model and the option set to a SoftNurbs, then removes the elements that
 * object names, writes its result and keeps it on the plugin. The panel's rows are bound to the
 * same option set, and the two free functions read and store them through one form on the single
 * plugin object.
 */
#include "servers/nurbs/SoftEdgeServer.h"

#include "ntools/edit/SoftNurbs.h"
#include "options/Opt.h"
#include "options/SoftOpt.h"

EdgeSoftHardLwPlugin EdgeSoftHard_lw_plugin;

namespace {

constexpr ServerAt SoftAt(int tag) {
    return AtOptSet(Opt::e_SoftEdg, tag);
}

// clang-format off
constexpr auto c_soft_rows = ServerRowsOf(
    RowFlag(e_SoftEdgeCtlResetWght, "Reset Weights", SoftAt(SoftOpt::e_ResetWght)),
    RowFlag(e_SoftEdgeCtlShowNorm, "Show Normals", SoftAt(SoftOpt::e_ShowNorm)),
    RowFlag(e_SoftEdgeCtlShowTan, "Show Tangents", SoftAt(SoftOpt::e_ShowTan)),
    RowFlag(e_SoftEdgeCtlShowWght, "Show Weights", SoftAt(SoftOpt::e_ShowWght)));
// clang-format on

constexpr NurbsForm<EdgeSoftHardLwPlugin> c_soft_form{c_soft_rows};

} // namespace

void EdgeSoftHardLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, NurbsRead{0, false, NurbsRead::Uv});
    SoftTool& tool = NurbsServerTool(*this);
    SoftOpt const* opt = NurbsServerOptSet<SoftOpt>(Opt::e_SoftEdg);
    if (opt == nullptr) {
        NurbsServerDrop(*this, nullptr);
        return;
    }
    DynamicArray<ShEdg<double>> edges;
    if (tool.ZoneListCount() > 0)
        for (int k = 0; k < tool.ZonesC(0).Length(); ++k) {
            Zone const* z = tool.ZonesC(0)[k];
            // The key test is what makes the unchecked cast below valid, so it must stay ahead of
            // it.
            if (z == nullptr || z->CellSKey() != SoftZone::c_skey) continue;
            auto const& s = static_cast<SoftZone const&>(*z);
            ShEdg<double> r;
            for (int side = 0; side < 2; ++side) {
                r.m_adj[side] = s.m_adj[side] ? 1 : 0;
                r.m_edg[side] = s.m_edg[side];
            }
            edges.Add(r, 8);
        }
    // Reached with no zone list, an empty one, or one holding no soft zone.
    if (edges.Length() == 0) {
        NurbsServerDropUnpicked(
            *this, "Nothing picked: pick the edges two surfaces share to make tangent");
        return;
    }
    auto* cell = new SoftNurbs<double>(model, edges, *opt);
    // The object must exist before this call, since the list of elements to remove comes from it.
    NurbsServerRemoveWrite(op, model, cell->m_edit_elems, *cell);
    NurbsServerKeep(*this, cell);
}

void* EdgeSoftHardLwPlugin::Panel() {
    static ServerRowTables const tables(c_soft_rows, {});
    return NurbsServerPanel(*this, tables, &GetEdgeSoftHard, &SetEdgeSoftHard);
}

void* GetEdgeSoftHard(void*, unsigned long id) {
    return c_soft_form.Get(EdgeSoftHard_lw_plugin, id);
}
int SetEdgeSoftHard(void*, unsigned long id, void* value) {
    return c_soft_form.Set(EdgeSoftHard_lw_plugin, id, value);
}

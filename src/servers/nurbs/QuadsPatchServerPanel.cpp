/*
 * Describes the Quads Patch panel as one constant row table, which both the panel and the host's
 * value callbacks use. GetQuadsToPatch and SetQuadsToPatch ignore the instance pointer and work on
 * the single global plugin.
 */
#include "servers/nurbs/QuadsPatchServer.h"

#include "options/Opt.h"
#include "options/QuadsPatchOpt.h"
#include "servers/nurbs/NurbsServerKit.h"

namespace {

// clang-format off
constexpr auto c_quads_patch_rows = ServerRowsOf(
    c_nurbs_row_select_all.Click(&QuadsPatchSelectAllEditToolFnc).EndsGroup(),
    RowFlag(e_QuadsPatchCtlShow, "Show Quads-Patch",
            AtOptSet(Opt::e_QuadPatch, QuadsPatchOpt::e_ShowQuadGSur)));
// clang-format on

constexpr NurbsForm<QuadsPatchLwPlugin> c_quads_patch_form{c_quads_patch_rows};

} // namespace

void* QuadsPatchLwPlugin::Panel() {
    // Built on the first call and kept, so later openings reuse the same tables.
    static ServerRowTables const tables(c_quads_patch_rows, {});
    return NurbsServerPanel(*this, tables, &GetQuadsToPatch, &SetQuadsToPatch);
}

void* GetQuadsToPatch(void*, unsigned long id) {
    return c_quads_patch_form.Get(QuadsPatch_lw_plugin, id);
}
int SetQuadsToPatch(void*, unsigned long id, void* value) {
    return c_quads_patch_form.Set(QuadsPatch_lw_plugin, id, value);
}

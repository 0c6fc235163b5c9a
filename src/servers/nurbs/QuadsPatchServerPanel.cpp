#include "servers/nurbs/QuadsPatchServer.h"

#include "options/Opt.h"
#include "options/QuadsPatchOpt.h"
#include "servers/nurbs/NurbsServerKit.h"

namespace {

// clang-format off
constexpr auto c_quads_patch_rows = ServerRowsOf(
    c_nurbs_row_select_all,
    RowFlag(e_QuadsPatchCtlShow, "Show Quads-Patch",
            AtOptSet(Opt::e_QuadPatch, QuadsPatchOpt::e_ShowQuadGSur)));
// clang-format on

constexpr NurbsForm<QuadsPatchLwPlugin> c_quads_patch_form{c_quads_patch_rows};

void* const c_quads_patch_hints[] = {ServerHintWord(VH_XPHINT_BUTTON),
                                     ServerHintWord(e_QuadsPatchCtlSelectAll),
                                     ServerHintFunc(&QuadsPatchSelectAllEditToolFnc),
                                     ServerHintWord(VH_XPHINT_GROUP_END),
                                     ServerHintWord(e_QuadsPatchCtlSelectAll),
                                     nullptr};

} // namespace

void* QuadsPatchLwPlugin::Panel() {
    static ServerRowTables const tables(c_quads_patch_rows, c_quads_patch_hints);
    return NurbsServerPanel(*this, tables, &GetQuadsToPatch, &SetQuadsToPatch);
}

void* GetQuadsToPatch(void*, unsigned long id) {
    return c_quads_patch_form.Get(QuadsPatch_lw_plugin, id);
}
int SetQuadsToPatch(void*, unsigned long id, void* value) {
    return c_quads_patch_form.Set(QuadsPatch_lw_plugin, id, value);
}

/*
 * Serves the mirror panel, whose single row is bound straight to the clone option that BuildMirror
 * reads, so get and set need no code of their own.
 */
#include "servers/edit/MirrorServer.h"

#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "tool/construct/VectorTool.h"

// The panel function table of the mirror tool's panel.
st_XPanelFuncs* xpanfMirror = nullptr;

namespace {

constexpr auto c_mirror_rows = ServerRowsOf(
    RowFlag(e_MirrorCtlCloned, "Cloned", AtOptSet(Opt::e_Modify, ModifyOpt::e_MirrorClone)));

constexpr ServerForm<st_MirrorData> c_mirror_form{c_mirror_rows};

} // namespace

void* PanelMirror(void* inst) {
    // Built on the first call and kept for later ones, so the tables outlive each panel opened.
    static ServerRowTables const tables(c_mirror_rows, {});
    return ServerPanel(xpanfMirror, tables.Desc(&GetMirror, &SetMirror, 0), inst);
}

void* GetMirror(void* inst, unsigned long id) {
    return c_mirror_form.Get(inst, id);
}

int SetMirror(void* inst, unsigned long id, void* value) {
    return c_mirror_form.Set(inst, id, value);
}

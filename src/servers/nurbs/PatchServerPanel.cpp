/*
 * Lays out the Patch panel and decides which rows apply at the moment. Mode and direction are tags
 * of the live tool, while the other rows are tags of the patch option set. The row conditions read
 * the tool's current zone and mode, and each row refreshes the tool after a change. Get and set go
 * through one form to the global plugin.
 */
#include "servers/nurbs/PatchServer.h"

#include "options/Opt.h"
#include "options/PatchOpt.h"
#include "servers/nurbs/NurbsServerKit.h"

namespace {

// The null entry ends the list; the order matters, as the position of a name is the value of the
// choice.
constexpr char const* const c_patch_mode_names[] = {"Manual", "Automatic", nullptr};
constexpr char const* const c_patch_dir_names[] = {"U", "V", nullptr};

// Null until a mesh update has made the tool, so callers must test it.
PatchTool* PatchToolM() {
    return Patch_lw_plugin.m_tool.m_obj;
}
// The foreground layer's zone.
PatchZone const* PatchPanelZone() {
    PatchTool* t = PatchToolM();
    return t != nullptr ? t->ZoneM(0) : nullptr;
}
bool PatchHasTool(void*) {
    return PatchToolM() != nullptr;
}
// Direction applies in mode 0 with a zone present; in the other mode the user does not steer the
// sorting.
bool PatchShowsDir(void*) {
    PatchTool* t = PatchToolM();
    return t != nullptr && t->Mode() == 0 && PatchPanelZone() != nullptr;
}
// Closing across the U curves applies to a loft of three curves or more.
bool PatchShowsClosed(void*) {
    // Exactly one zone is required, as in the build.
    PatchTool* t = PatchToolM();
    if (t == nullptr || t->ZoneListCount() < 1 || t->ZonesC(0).Length() != 1) return false;
    PatchZone const* z = PatchPanelZone();
    // With three U curves and no V the row applies; one V curve makes it a network, and two U
    // curves have nothing to close around.
    return z != nullptr && z->CountU() >= 3 && z->CountV() == 0;
}
bool PatchShowsOpenEdg(void*) {
    PatchOpt const* o = NurbsServerOptSet<PatchOpt>(Opt::e_Patch);
    // Open edges narrow the picking of surface edges, so this follows that switch; a missing set
    // or tag counts as off.
    return o != nullptr && OptSetInt(*o, PatchOpt::e_SurfEdg, 0) != 0;
}
// The tool sees its changed options at once: the on-screen buttons follow the mode.
void PatchRefreshTool(void*) {
    // Without a tool there is nothing to refresh, and the changed option stays in its set.
    if (PatchTool* t = PatchToolM()) t->Refresh();
}

// Must stay constexpr, since the row table is built at compile time.
constexpr ServerAt PatchAt(int tag) {
    return AtOptSet(Opt::e_Patch, tag);
}

// clang-format off
constexpr auto c_patch_rows = ServerRowsOf(
    RowChoice(e_PatchCtlMode, "UV Selection", AtTool(PatchTool::e_TagMode))
        .Names(c_patch_mode_names).When(&PatchHasTool).Then(&PatchRefreshTool),
    RowChoice(e_PatchCtlDir, "Direction", AtTool(PatchTool::e_TagDir))
        .Names(c_patch_dir_names).When(&PatchShowsDir).Then(&PatchRefreshTool),
    RowFlag(e_PatchCtlClosed, "Closed U", PatchAt(PatchOpt::e_Closed)).When(&PatchShowsClosed)
        .Then(&PatchRefreshTool).EndsGroup(),
    RowFlag(e_PatchCtlCurSeg, "Curve Segments", PatchAt(PatchOpt::e_CurSeg))
        .Then(&PatchRefreshTool),
    RowFlag(e_PatchCtlSurfEdg, "Surface Edges", PatchAt(PatchOpt::e_SurfEdg))
        .Then(&PatchRefreshTool),
    RowFlag(e_PatchCtlOpenEdg, "Open Edges Only", PatchAt(PatchOpt::e_OpenEdg))
        .When(&PatchShowsOpenEdg).Then(&PatchRefreshTool).EndsGroup(),
    RowFlag(e_PatchCtlRemCur, "Remove Curves", PatchAt(PatchOpt::e_RemCur))
        .Then(&PatchRefreshTool).EndsGroup(),
    RowFlag(e_PatchCtlShowIndex, "Show Index", PatchAt(PatchOpt::e_ShowIndex))
        .Then(&PatchRefreshTool),
    RowFlag(e_PatchCtlShowOrient, "Show Orientation", PatchAt(PatchOpt::e_ShowOrient))
        .Then(&PatchRefreshTool));
// clang-format on

constexpr NurbsForm<PatchLwPlugin> c_patch_form{c_patch_rows};

} // namespace

void* PatchLwPlugin::Panel() {
    // Built once and shared by later panels.
    static ServerRowTables const tables(c_patch_rows, {});
    return NurbsServerPanel(*this, tables, &GetPatch, &SetPatch);
}

void* GetPatch(void*, unsigned long id) {
    return c_patch_form.Get(Patch_lw_plugin, id);
}
int SetPatch(void*, unsigned long id, void* value) {
    return c_patch_form.Set(Patch_lw_plugin, id, value);
}

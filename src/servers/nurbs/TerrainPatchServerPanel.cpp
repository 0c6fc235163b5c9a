/*
 * Lays out the Terrain Patch panel and routes its values. The fitting mode, counts and display
 * flags name tags of the terrain option set, while the viewport row names none and is served by
 * the own get and set handlers below. Both handlers go through TerrainPatchViewTag, so the panel
 * works on the same stored value that a build reads as its view.
 */
#include "servers/nurbs/TerrainPatchServer.h"

#include "ntools/edit/TerrainPatchNurbs.h"
#include "options/Opt.h"
#include "options/TerPatchOpt.h"
#include "servers/nurbs/NurbsServerKit.h"

namespace {

constexpr char const* const c_terrain_mode_names[] = {"Points", "Objects", nullptr};
constexpr char const* const c_terrain_view_names[] = {"Right",  "Top",  "Front", "Left",
                                                      "Bottom", "Back", nullptr};

constexpr ServerAt TerrainAt(int tag) {
    return AtOptSet(Opt::e_TerPatch, tag);
}

// clang-format off
constexpr auto c_terrain_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface,
    RowPop(e_CtlViewport, "Ground Viewport").Names(c_terrain_view_names).EndsGroup(),
    RowChoice(e_TerrainPatchCtlMode, "Fitting To", TerrainAt(TerPatchOpt::e_Mode))
        .Names(c_terrain_mode_names),
    // A grid needs two points a direction; the patch's degree bounds it above.
    RowCount(e_TerrainPatchCtlCountU, "Count X", TerrainAt(TerPatchOpt::e_CountU)).Range(2, TerrainPatchNurbs<double>::c_max_count),
    RowCount(e_TerrainPatchCtlCountV, "Count Y", TerrainAt(TerPatchOpt::e_CountV)).Range(2, TerrainPatchNurbs<double>::c_max_count).EndsGroup(),
    RowFlag(e_TerrainPatchCtlShowPnt, "Show Points", TerrainAt(TerPatchOpt::e_ShowPnt)),
    RowFlag(e_TerrainPatchCtlShowIso, "Show Iso Curves", TerrainAt(TerPatchOpt::e_ShowIso)));
// clang-format on

// The ground viewport, which is the global working axis the on-screen button sets too.
void* TerrainOwnGet(TerrainPatchLwPlugin&, unsigned long id) {
    // The tag is looked up at each call and may be null before start-up; it is passed on as it is.
    if (id == e_CtlViewport) return ServerRowValue(c_terrain_rows, id, TerrainPatchViewTag());
    return nullptr;
}
bool TerrainOwnSet(TerrainPatchLwPlugin&, unsigned long id, void* value) {
    // The test of the id comes first, so for another id nothing is stored and the answer is false.
    return id == e_CtlViewport && ServerRowStore(c_terrain_rows, id, TerrainPatchViewTag(), value);
}

constexpr NurbsForm<TerrainPatchLwPlugin> c_terrain_form{c_terrain_rows, &TerrainOwnGet,
                                                         &TerrainOwnSet};

} // namespace

void* TerrainPatchLwPlugin::Panel() {
    // Built at the first call and shared by later ones, which is possible because the rows are
    // constant.
    static ServerRowTables const tables(c_terrain_rows, {});
    return NurbsServerPanel(*this, tables, &GetTerrainPatch, &SetTerrainPatch);
}

void* GetTerrainPatch(void*, unsigned long id) {
    return c_terrain_form.Get(TerrainPatch_lw_plugin, id);
}
int SetTerrainPatch(void*, unsigned long id, void* value) {
    return c_terrain_form.Set(TerrainPatch_lw_plugin, id, value);
}

/*
 * Builds flat patches from picked boundary edges and supplies the tool's panel. A build reads the
 * model, readies the edge tool with its viewport button, and commits a patch operation fed with
 * the picks, the model and the options; without picks or options it stops with a message. The
 * panel and the viewport button work on the same axis option, so the ground viewport can be set
 * from either.
 */
#include "servers/nurbs/FlatPatchServer.h"

#include "cell/ContainerCells.h"
#include "ntools/edit/FlatPatchNurbs.h"
#include "options/FlatPatchOpt.h"
#include "options/Opt.h"
#include "scene/Buttons.h"

FlatPatchLwPlugin FlatPatch_lw_plugin;

namespace {

// Names its own layers and UV reading, where the explode and join builds pass no read settings and
// take the kit's.
constexpr NurbsRead c_flat_patch_read{VH_LAYERS_SELECTED, true, NurbsRead::Uv};

// Six views and the ending null. Opposite views lie three places apart: Right 0 and Left 3, Top 1
// and Bottom 4, Front 2 and Back 5.
constexpr char const* const c_flat_patch_axis_names[] = {"Right",  "Top",  "Front", "Left",
                                                         "Bottom", "Back", nullptr};

// The on-screen button of the ground viewport, bound to the option "Axis".
void FlatPatchBind(EdgTool& t) {
    Tag* axis = ServerOptSetTag(Opt::e_FlatPatch, FlatPatchOpt::e_Axis);
    // Leaving before the group is added means that no empty button group stays on the screen when
    // the option is missing.
    if (axis == nullptr) return;
    ButGroup<double>& g =
        t.ButScrM().AddGrpM(e_ButGrpTool, e_Cage9MidMinY, e_Cage9MidMaxY, Vec2<int>(0, -30));
    // The button gets the option's tag itself rather than a number read from it, which ties it to
    // the option that the "Ground Viewport" row shows.
    g.AddBut(new PAxisBut<double>(*axis, Vec2<int>(0, 0)));
}

constexpr ServerAt FlatPatchAt(int tag) {
    return AtOptSet(Opt::e_FlatPatch, tag);
}

// clang-format off
constexpr auto c_flat_patch_rows = ServerRowsOf(
    c_nurbs_row_select_all.Click(&FlatPatchSelectAllEditToolFnc),
    RowPop(e_FlatPatchCtlAxis, "Ground Viewport", FlatPatchAt(FlatPatchOpt::e_Axis))
        .Names(c_flat_patch_axis_names),
    RowFlag(e_FlatPatchCtlHoles, "Make Holes", FlatPatchAt(FlatPatchOpt::e_Holes)).EndsGroup(),
    RowFlag(e_FlatPatchCtlRemCur, "Remove Curves", FlatPatchAt(FlatPatchOpt::e_RemCur)).EndsGroup());
// clang-format on

constexpr NurbsForm<FlatPatchLwPlugin> c_flat_patch_form{c_flat_patch_rows};

} // namespace

void FlatPatchLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_flat_patch_read);
    EdgTool& tool = NurbsServerTool(*this, &FlatPatchBind);
    FlatPatchOpt const* opt = NurbsServerOptSet<FlatPatchOpt>(Opt::e_FlatPatch);
    DynamicArray<SurfEtp> const* edges = NurbsServerOneZoneEdges(tool);
    if (edges == nullptr || opt == nullptr) {
        NurbsServerDropUnpicked(*this,
                                "Nothing picked: pick the closed boundary of the flat patch");
        return;
    }
    // The operation takes its inputs as cells, so the picked edges are put in one first.
    EtpsCell sel;
    sel.ValM() = *edges;
    // The operation starts empty here; the commit is given the inputs to feed it, picks first,
    // then model and options.
    NurbsServerCommit(*this, op, new FlatPatchNurbs<double>(), sel, model, *opt);
}

void* FlatPatchLwPlugin::Panel() {
    static ServerRowTables const tables(c_flat_patch_rows, {});
    return NurbsServerPanel(*this, tables, &GetFlatPatch, &SetFlatPatch);
}

void* GetFlatPatch(void*, unsigned long id) {
    return c_flat_patch_form.Get(FlatPatch_lw_plugin, id);
}
int SetFlatPatch(void*, unsigned long id, void* value) {
    return c_flat_patch_form.Set(FlatPatch_lw_plugin, id, value);
}

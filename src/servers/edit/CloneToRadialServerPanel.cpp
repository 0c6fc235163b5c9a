/*
 * Describes the radial clone's panel, whose rows are spread over three sets of tags: the angle
 * tool's, the rail's and the clone's data. The tests beside the table read the live clone to
 * decide which rows are shown. The kit asks the same tests at build, so a hidden row is neither
 * checked for a refused value nor named in a message about copies that do not fit.
 * PanelCloneToRadial hands the rows to the kit, and GetRadial and SetRadial use a form made from
 * the same table.
 */
#include "servers/edit/CloneToRadialServer.h"

#include "objects/clone/RadialClone.h"
#include "tool/construct/AngleTool.h"

// The clone-to-radial panel.
XPanelId panelRadial = nullptr;

namespace {

st_XPanelFuncs* s_clone_to_radial_funcs = nullptr;

// Gives a reference without any test, so the instance and its clone must exist and the clone must
// be a RadialCloneObj.
RadialCloneObj& CloneRad(void* inst) {
    return *static_cast<RadialCloneObj*>(CloneToData(inst).clone);
}

bool CloneRadIsBound(void* inst) {
    return CloneRad(inst).IsBoundX();
}
bool CloneRadIsGap(void* inst) {
    return CloneRad(inst).IsGap();
}
bool CloneRadIsCounts(void* inst) {
    return CloneRad(inst).IsCounts();
}
// The segment angle means something while the count binds the arc's segments.
bool CloneRadIsSegmented(void* inst) {
    // SegCount reports through n whether a count is bound. A count of 1 hides the row, as does a
    // missing tool; a count of 6 shows it.
    AngleTool const* t = CloneRad(inst).AngM();
    int n = 0;
    return t != nullptr && t->SegCount(n) && n > 1;
}
bool CloneRadIsSpiral(void* inst) {
    // The last argument is the value taken when the option has none, so the spiral then counts as
    // off. This also keeps "Scale End" out of the fit message while the spiral is off.
    HCell const* d = CloneRad(inst).DataM();
    return d != nullptr && OptSetInt(*d, RadialCloneOpt::e_Spiral, 0) != 0;
}
// A typed radius makes the tool compute its angle again.
void CloneRadRadiusTaken(void* inst) {
    // Runs as the follow-up of the "Radius" row. Marking the angle's tag, not the radius's, is
    // what leaves the typed radius standing.
    if (AngleTool* t = CloneRad(inst).AngM()) t->TagM(AngleTool::e_Angle).Dirty();
}

// Radius, angles and depth are the drawn arc's own values, so the check of stored options at build
// leaves them out.
constexpr ServerAt CloneRadTool(int tag) {
    return AtOwnTag(CloneObj::e_TagTool, tag);
}
constexpr ServerAt CloneRadRail(int tag) {
    return AtOwnTag(CloneObj::e_TagRail, tag);
}
constexpr ServerAt CloneRadData(int tag) {
    return AtOwnTag(CloneObj::e_TagData, tag);
}

// clang-format off
constexpr auto c_clone_to_radial_rows = ServerRowsOf(
    c_clone_to_source_rows,
    c_clone_to_lib_rows,
    RowLength(e_CloneRadCtlRadius, "Radius", CloneRadTool(AngleTool::e_Radius)).Sized()
        .Then(&CloneRadRadiusTaken),
    RowAngle(e_CloneRadCtlAngle, "Angle", CloneRadTool(AngleTool::e_Angle)),
    RowAngle(e_CloneRadCtlAngleSeg, "Angle Segment", CloneRadTool(AngleTool::e_AngleSeg))
        .When(&CloneRadIsSegmented),
    RowChoice(e_CloneRadCtlDepthType, "", CloneRadTool(CsTool::e_DepthType))
        .Names(c_server_dim_names),
    // The depth's sign picks the side of the work plane the arc rises to.
    RowLength(e_CloneRadCtlDepth, "Depth", CloneRadTool(CsTool::e_Depth)).Fold(ServerFold::Signed),
    RowFlag(e_CloneRadCtlSpiral, "Spiral", CloneRadData(RadialCloneOpt::e_Spiral)),
    RowPercent(e_CloneRadCtlRadiusEnd, "Radius End", CloneRadData(RadialCloneOpt::e_RadiusEnd))
        .When(&CloneRadIsSpiral),
    RowPercent(e_CloneRadCtlScaleEnd, "Scale End", CloneRadData(RadialCloneOpt::e_ScaleEnd))
        .Sized().When(&CloneRadIsSpiral).EndsGroup(),
    RowChoice(e_CloneRadCtlSpacing, "Spacing", CloneRadRail(CloneRailOpt::e_Spacing))
        .Names(c_clone_to_spacing_names),
    RowChoice(e_CloneRadCtlPriority, "Priority", CloneRadRail(CloneRailOpt::e_Priority))
        .Names(c_clone_to_priority_names).When(&CloneRadIsBound),
    RowFlag(e_CloneRadCtlScaling, "Clone Scaling", CloneRadRail(CloneRailOpt::e_Scaling))
        .When(&CloneRadIsGap),
    RowCount(e_CloneRadCtlCount, "Count", CloneRadRail(CloneRailOpt::e_Count)).Range(1, c_row_copies_as_typed)
        .When(&CloneRadIsCounts),
    RowLength(e_CloneRadCtlGap, "Gap", CloneRadRail(CloneRailOpt::e_Gap)).Fold(ServerFold::Signed)
        .When(&CloneRadIsGap),
    RowChoice(e_CloneRadCtlAlign, "Align", CloneRadRail(CloneRailOpt::e_Align))
        .Names(c_clone_to_align_names).EndsGroup(),
    c_clone_to_rand_rows,
    c_clone_to_coll_rows);
// clang-format on

constexpr auto const& c_clone_to_radial_form = c_clone_to_form<c_clone_to_radial_rows>;

} // namespace

void* PanelCloneToRadial(void* inst) {
    static ServerRowTables const tables(c_clone_to_radial_rows, {});
    return CloneToPanel(s_clone_to_radial_funcs, panelRadial, tables, c_clone_to_radial_rows,
                        &GetRadial, &SetRadial, 0, inst);
}

void* GetRadial(void* inst, unsigned long id) {
    return c_clone_to_radial_form.Get(inst, id);
}

int SetRadial(void* inst, unsigned long id, void* value) {
    return c_clone_to_radial_form.Set(inst, id, value);
}

/*
 * Describes the array clone's panel as one constant table of rows and connects it to the host's
 * read and write callbacks. A row ties a control id and a label to a tag of the clone's tool or of
 * its option data, and may carry a test that decides whether it is shown. PanelCloneToArray gives
 * the table to CloneToPanel, which makes the panel and keeps the rows on the instance for the
 * checks made at build. GetCloneToArray and SetCloneToArray go through a form made from the same
 * table, so a changed row reaches the panel and both callbacks together.
 */
#include "servers/edit/CloneToArrayServer.h"

#include "objects/clone/ArrayClone.h"
#include "tool/construct/ArrayTool.h"

// The clone-to-array panel.
XPanelId panelArray = nullptr;

namespace {

// Passed by reference to CloneToPanel, which has it filled when the panel is made; null until
// then.
st_XPanelFuncs* s_clone_to_array_funcs = nullptr;

// Whether the counts or the gaps decide, by the object's spacing settings.
bool CloneArrIsBound(void* inst) {
    // The cast is unchecked: the instance must hold a clone, and that clone must be an
    // ArrayCloneObj.
    auto const* a = static_cast<ArrayCloneObj const*>(CloneToData(inst).clone);
    return a->IsBound();
}
bool CloneArrIsGap(void* inst) {
    auto const* a = static_cast<ArrayCloneObj const*>(CloneToData(inst).clone);
    return a->IsGap();
}
bool CloneArrIsCount(void* inst) {
    auto const* a = static_cast<ArrayCloneObj const*>(CloneToData(inst).clone);
    return a->IsCount();
}

// Rows placed here live on the drawn tool, and CloneToStoredRefused passes them over when it
// checks the stored options.
constexpr ServerAt CloneArrTool(int tag) {
    return AtOwnTag(CloneObj::e_TagTool, tag);
}
constexpr ServerAt CloneArrData(int tag) {
    return AtOwnTag(CloneObj::e_TagData, tag);
}

// clang-format off
constexpr auto c_clone_to_array_rows = ServerRowsOf(
    c_clone_to_source_rows,
    c_clone_to_lib_rows,
    RowLength(e_CloneArrCtlSizeX, "Size X", CloneArrTool(ArrayTool::e_SizeX)),
    RowLength(e_CloneArrCtlSizeY, "Size Y", CloneArrTool(ArrayTool::e_SizeY)),
    RowLength(e_CloneArrCtlSizeZ, "Size Z", CloneArrTool(CsTool::e_Depth)).EndsGroup(),
    RowChoice(e_CloneArrCtlSpacing, "Spacing", CloneArrData(ArrayCloneOpt::e_Spacing))
        .Names(c_clone_to_spacing_names),
    RowChoice(e_CloneArrCtlPriority, "Priority", CloneArrData(ArrayCloneOpt::e_Priority))
        .Names(c_clone_to_priority_names).When(&CloneArrIsBound),
    RowFlag(e_CloneArrCtlScaling, "Clone Scaling", CloneArrData(ArrayCloneOpt::e_Scaling))
        .When(&CloneArrIsGap),
    RowCount(e_CloneArrCtlCountX, "Count X", CloneArrData(ArrayCloneOpt::e_CountX)).Range(1, c_row_copies_as_typed)
        .When(&CloneArrIsCount),
    RowCount(e_CloneArrCtlCountY, "Count Y", CloneArrData(ArrayCloneOpt::e_CountY)).Range(1, c_row_copies_as_typed)
        .When(&CloneArrIsCount),
    RowCount(e_CloneArrCtlCountZ, "Count Z", CloneArrData(ArrayCloneOpt::e_CountZ)).Range(1, c_row_copies_as_typed)
        .When(&CloneArrIsCount),
    RowLength(e_CloneArrCtlGapX, "Gap X", CloneArrData(ArrayCloneOpt::e_GapX)).Fold(ServerFold::Signed)
        .When(&CloneArrIsGap),
    RowLength(e_CloneArrCtlGapY, "Gap Y", CloneArrData(ArrayCloneOpt::e_GapY)).Fold(ServerFold::Signed)
        .When(&CloneArrIsGap),
    RowLength(e_CloneArrCtlGapZ, "Gap Z", CloneArrData(ArrayCloneOpt::e_GapZ)).Fold(ServerFold::Signed)
        .When(&CloneArrIsGap),
    RowPercent(e_CloneArrCtlDriftX, "Drift X", CloneArrData(ArrayCloneOpt::e_DriftX))
        .Fold(ServerFold::Signed),
    RowFlag(e_CloneArrCtlZipper, "Zipper", CloneArrData(ArrayCloneOpt::e_Zipper)).EndsGroup(),
    c_clone_to_rand_rows,
    c_clone_to_coll_rows);
// clang-format on

constexpr auto const& c_clone_to_array_form = c_clone_to_form<c_clone_to_array_rows>;

} // namespace

// The static tables are built on the first call and shared by later ones, which works because the
// rows are constant and hold nothing of an instance.
void* PanelCloneToArray(void* inst) {
    static ServerRowTables const tables(c_clone_to_array_rows, {});
    return CloneToPanel(s_clone_to_array_funcs, panelArray, tables, c_clone_to_array_rows,
                        &GetCloneToArray, &SetCloneToArray, 0, inst);
}

void* GetCloneToArray(void* inst, unsigned long id) {
    return c_clone_to_array_form.Get(inst, id);
}

int SetCloneToArray(void* inst, unsigned long id, void* value) {
    return c_clone_to_array_form.Set(inst, id, value);
}

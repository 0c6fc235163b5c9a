/*
 * Describes the line clone's panel and routes its controls to the rail options, the clone's data
 * or the drawn chain. Most values follow the row table through CloneToGetOwn and CloneToSetOwn.
 * "Locked", "Close" and "Delete" have no tag in the table, so CloneLinGetOwn and CloneLinSetOwn
 * deal with them before the kit sees the id. The two buttons act through CloneLinButtons, which
 * needs the function table that PanelCloneToLine has filled and the record carried by the "Delete"
 * control.
 */
#include "servers/edit/CloneToLineServer.h"

#include "objects/clone/LineClone.h"
#include "tool/construct/NetTool.h"

// The clone-to-line panel.
XPanelId panelClone = nullptr;

namespace {

st_XPanelFuncs* s_clone_to_line_funcs = nullptr;

// The trailing null ends the list, as no count goes with it.
inline constexpr char const* c_clone_lin_mode_names[] = {"Line", "Curve", "Spline", nullptr};

// The result can be null, and the callers here test it before use.
NetTool* CloneLinChain(st_CloneToData& d) {
    return static_cast<LineCloneObj*>(d.clone)->NetM();
}

bool CloneLinIsBound(void* inst) {
    return CloneToData(inst).clone->IsBoundX();
}
bool CloneLinIsGap(void* inst) {
    return static_cast<LineCloneObj const*>(CloneToData(inst).clone)->IsGap();
}
bool CloneLinIsCounts(void* inst) {
    return static_cast<LineCloneObj const*>(CloneToData(inst).clone)->IsCounts();
}
// CloneLinSetOwn repeats this test, so a set that arrives while the row is hidden leaves the lock
// as it is.
bool CloneLinIsLockable(void* inst) {
    NetTool* t = CloneLinChain(CloneToData(inst));
    return t != nullptr && t->IsLockable();
}

// Spacing, count, gap and alignment belong to the rail's set; "Mode" and "Scale End" belong to the
// clone's data set below.
constexpr ServerAt CloneLinRail(int tag) {
    return AtOwnTag(CloneObj::e_TagRail, tag);
}
constexpr ServerAt CloneLinData(int tag) {
    return AtOwnTag(CloneObj::e_TagData, tag);
}

// clang-format off
constexpr auto c_clone_to_line_rows = ServerRowsOf(
    c_clone_to_source_rows,
    c_clone_to_lib_rows,
    RowChoice(e_CloneLinCtlMode, "Mode", CloneLinData(LineCloneOpt::e_Mode))
        .Names(c_clone_lin_mode_names),
    RowFlag(e_CloneLinCtlLocked, "Locked").When(&CloneLinIsLockable),
    RowButton(e_CloneLinCtlClose, "Close").Click(&BtnLineCloneCloseClickFunc),
    RowButton(e_CloneLinCtlDelete, "Delete").Click(&BtnLineCloneUndoClickFunc),
    RowPercent(e_CloneLinCtlScaleEnd, "Scale End", CloneLinData(LineCloneOpt::e_ScaleEnd)).Sized().EndsGroup(),
    RowChoice(e_CloneLinCtlSpacing, "Spacing", CloneLinRail(CloneRailOpt::e_Spacing))
        .Names(c_clone_to_spacing_names),
    RowChoice(e_CloneLinCtlPriority, "Priority", CloneLinRail(CloneRailOpt::e_Priority))
        .Names(c_clone_to_priority_names).When(&CloneLinIsBound),
    RowFlag(e_CloneLinCtlScaling, "Clone Scaling", CloneLinRail(CloneRailOpt::e_Scaling))
        .When(&CloneLinIsGap),
    RowCount(e_CloneLinCtlCount, "Count", CloneLinRail(CloneRailOpt::e_Count)).Range(1, c_row_copies_as_typed)
        .When(&CloneLinIsCounts),
    RowLength(e_CloneLinCtlGap, "Gap", CloneLinRail(CloneRailOpt::e_Gap)).Fold(ServerFold::Signed)
        .When(&CloneLinIsGap),
    RowChoice(e_CloneLinCtlAlign, "Align", CloneLinRail(CloneRailOpt::e_Align))
        .Names(c_clone_to_align_names).EndsGroup(),
    c_clone_to_rand_rows,
    c_clone_to_coll_rows);
// clang-format on

// "Locked" shows the chain's lock; a set toggles it, whatever the value.
void* CloneLinGetOwn(st_CloneToData& d, unsigned long id) {
    // The row names no tag, so the table could not find the value. The pointer leads to the
    // chain's own number, and without a chain the result is null.
    if (id == e_CloneLinCtlLocked) {
        NetTool* t = CloneLinChain(d);
        return t != nullptr ? t->TagM(NetTool::e_Locked).IntM() : nullptr;
    }
    return CloneToGetOwn(c_clone_to_line_rows, d, id);
}
bool CloneLinSetOwn(st_CloneToData& d, unsigned long id, void* value) {
    if (id == e_CloneLinCtlLocked) {
        // Two sets of 1 in a row lock the chain and then unlock it again, so a caller must not
        // repeat a set to make sure of it.
        if (NetTool* t = CloneLinChain(d); t != nullptr && t->IsLockable()) t->LockUnLock();
        return true;
    }
    // Buttons hold no value. Accepting them here keeps them from CloneToSetOwn, which would try to
    // store the value and refresh the clone.
    if (id == e_CloneLinCtlClose || id == e_CloneLinCtlDelete) return true;
    return CloneToSetOwn(c_clone_to_line_rows, d, id, value);
}

constexpr ServerForm<st_CloneToData> c_clone_to_line_form{c_clone_to_line_rows, &CloneLinGetOwn,
                                                          &CloneLinSetOwn};

// The record rides on "Delete"; the chain is the clone's.
using CloneLinButtons =
    ServerChainButtons<st_CloneToData, &s_clone_to_line_funcs, e_CloneLinCtlDelete, &CloneLinChain>;

} // namespace

void BtnLineCloneCloseClickFunc(XPanelId panel, int controlId) {
    CloneLinButtons::Close(panel, controlId);
}

void BtnLineCloneUndoClickFunc(XPanelId panel, int controlId) {
    CloneLinButtons::Delete(panel, controlId);
}

void* PanelCloneToLine(void* inst) {
    static ServerRowTables const tables(c_clone_to_line_rows, {});
    // The control named here must be the one given to CloneLinButtons, or a click would look for
    // the record on a control that does not carry it.
    return CloneToPanel(s_clone_to_line_funcs, panelClone, tables, c_clone_to_line_rows,
                        &GetCloneToLine, &SetCloneToLine, e_CloneLinCtlDelete, inst);
}

void* GetCloneToLine(void* inst, unsigned long id) {
    return c_clone_to_line_form.Get(inst, id);
}

int SetCloneToLine(void* inst, unsigned long id, void* value) {
    return c_clone_to_line_form.Set(inst, id, value);
}

/*
 * Serves the offset tool's panel: one constant row table drives both the layout and the form that
 * reads and stores values. Rows bound to an option tag are handled by the form itself, while the
 * offset distance and the two mode-dependent switches go through the own get and set functions
 * here. The host enters by GetOffsetTR and SetOffsetTR, which Panel hands over with the tables.
 */
#include "servers/nurbs/OffsetCurveServer.h"

#include "options/OCurOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/OffsetServerKit.h"

namespace {

constexpr char const* const c_offset_tr_axis_names[] = {"Right",  "Top",  "Front", "Left",
                                                        "Bottom", "Back", nullptr};
// The order matters: OffsetTRModeTag reads side 0 as Single and any other value as Double.
constexpr char const* const c_offset_tr_mode_names[] = {"Single", "Double", nullptr};

OCurOpt const* OffsetTROpt() {
    return NurbsServerOptSet<OCurOpt>(Opt::e_OffsetCur);
}
// While this is false the form's Get answers null for the dimension row.
bool OffsetTRShowsHnd(void*) {
    OCurOpt const* o = OffsetTROpt();
    return o != nullptr && OptSetInt(*o, OCurOpt::e_ShowHnd, 1) != 0;
}

constexpr ServerAt OffsetTRAt(int tag) {
    return AtOptSet(Opt::e_OffsetCur, tag);
}

// clang-format off
constexpr auto c_offset_tr_rows = ServerRowsOf(
    c_nurbs_row_select_all.Click(&OffsetTRSelectAllEditToolFnc),
    RowPop(e_OffsetTRCtlAxis, "Ground Viewport", OffsetTRAt(OCurOpt::e_Axis))
        .Names(c_offset_tr_axis_names).EndsGroup(),
    RowChoice(e_OffsetTRCtlMode, "Mode", OffsetTRAt(OCurOpt::e_Side))
        .Names(c_offset_tr_mode_names),
    // The zones' distances: the sign picks the side.
    // Its sign picks the side of the curve; 0 offsets nothing, so it is refused.
    RowLength(e_OffsetTRCtlOffset, "Offset <shift>").Fold(ServerFold::Signed).NotZero(),
    // One switch per mode: the current mode's.
    RowFlag(e_OffsetTRCtlConnect, "Connect Open Ends"),
    RowFlag(e_OffsetTRCtlDelete, "Remove Base Curves"),
    RowFlag(e_OffsetTRCtlFixTan, "Fix End Tangents", OffsetTRAt(OCurOpt::e_FixTan)).EndsGroup(),
    RowFlag(e_OffsetTRCtlShowHnd, "Show Handles", OffsetTRAt(OCurOpt::e_ShowHnd)),
    RowFlag(e_OffsetTRCtlShowDim, "Show Dimension", OffsetTRAt(OCurOpt::e_ShowDim))
        .When(&OffsetTRShowsHnd),
    RowFlag(e_OffsetTRCtlShowIso, "Show Iso Offsets", OffsetTRAt(OCurOpt::e_ShowIso)));
// clang-format on

// The tag of the mode-dependent pair a control stands for, in the current mode.
BTag* OffsetTRModeTag(unsigned long id) {
    OCurOpt const* o = OffsetTROpt();
    if (o == nullptr) return nullptr;
    // With side 1, the connect control resolves to e_ConnectDouble; with side 0, to
    // e_ConnectSingle. Changing the mode therefore switches which stored flag the same control
    // shows, and the other mode's flag keeps its value.
    bool const dbl = OptSetInt(*o, OCurOpt::e_Side, 0) != 0;
    if (id == e_OffsetTRCtlConnect)
        return ServerOptSetTag(Opt::e_OffsetCur,
                               dbl ? OCurOpt::e_ConnectDouble : OCurOpt::e_ConnectSingle);
    if (id == e_OffsetTRCtlDelete)
        return ServerOptSetTag(Opt::e_OffsetCur,
                               dbl ? OCurOpt::e_DeleteDouble : OCurOpt::e_DeleteSingle);
    return nullptr;
}

// The distance comes from the tool's zones rather than the option set, so it is taken out before
// the tag lookup.
void* OffsetTROwnGet(OffsetTRLwPlugin& p, unsigned long id) {
    if (id == e_OffsetTRCtlOffset) return OffsetServerValueGet(p);
    return ServerRowValue(c_offset_tr_rows, id, OffsetTRModeTag(id));
}

// False makes the form answer VH_XPSET_IGNORED, with no redraw or build asked for.
bool OffsetTROwnSet(OffsetTRLwPlugin& p, unsigned long id, void* value) {
    if (id == e_OffsetTRCtlOffset) {
        ServerRow const* r = ServerFindRow(c_offset_tr_rows, id);
        return r != nullptr && OffsetServerValueSet(p, *r, value);
    }
    return ServerRowStore(c_offset_tr_rows, id, OffsetTRModeTag(id), value);
}

constexpr NurbsForm<OffsetTRLwPlugin> c_offset_tr_form{c_offset_tr_rows, &OffsetTROwnGet,
                                                       &OffsetTROwnSet};

} // namespace

void* OffsetTRLwPlugin::Panel() {
    // Built at the first call and kept for later ones.
    static ServerRowTables const tables(c_offset_tr_rows, {});
    return NurbsServerPanel(*this, tables, &GetOffsetTR, &SetOffsetTR);
}

// The instance argument is ignored, since the one static adapter serves every call.
void* GetOffsetTR(void*, unsigned long id) {
    return c_offset_tr_form.Get(OffsetTR_lw_plugin, id);
}
int SetOffsetTR(void*, unsigned long id, void* value) {
    return c_offset_tr_form.Set(OffsetTR_lw_plugin, id, value);
}

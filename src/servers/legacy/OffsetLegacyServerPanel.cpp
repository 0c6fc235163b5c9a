/*
 * Describes the panel of the legacy offset tool as a table of rows and answers the host's reads
 * and writes of its controls. Rows bound with AtLeg name their place in the legacy options, while
 * the offset value belongs to the tool and passes through the form's own get and set functions.
 * Show conditions and the tolerance's lower limit hang on the rows as callbacks.
 */
#include "servers/legacy/OffsetLegacyServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "options/OptLeg.h"

// The panel function table of the legacy offset panel.
st_XPanelFuncs* xpanfOffset = nullptr;

namespace {

constexpr char const* const c_offset_mode_names[] = {"single", "double", nullptr};

// Without an option record each flag reads as off, which also hides the rows that depend on it.
bool OffsetLegOn(std::size_t offset) {
    return options.m_obj != nullptr && options.m_obj->Int32(offset) != 0;
}
bool OffsetApproximates(void*) {
    return OffsetLegOn(LegacyLeg::c_offset_approx);
}
bool OffsetShowsHandles(void*) {
    return OffsetLegOn(LegacyLeg::c_offset_show_hnd);
}
void OffsetTolTaken(void*) {
    LegacyLegAtLeastTenthPixel(LegacyLeg::c_offset_tol);
}

// clang-format off
constexpr auto c_offset_rows = ServerRowsOf(
    RowChoice(e_OffsetCtlMode, "Mode", AtLeg(LegacyLeg::c_offset_mode)).Names(c_offset_mode_names),
    // The zones' distances: the sign picks the side.
    RowLength(e_OffsetCtlValue, "Offset <shift>").Fold(ServerFold::Signed),
    RowFlag(e_OffsetCtlApprox, "Approximation", AtLeg(LegacyLeg::c_offset_approx)),
    RowLength(e_OffsetCtlTol, "Offset Tolerance", AtLeg(LegacyLeg::c_offset_tol))
        .When(&OffsetApproximates).Then(&OffsetTolTaken).EndsGroup(),
    RowFlag(e_OffsetCtlShowHnd, "Show Handles", AtLeg(LegacyLeg::c_offset_show_hnd)),
    RowFlag(e_OffsetCtlShowDist, "Show Distance", AtLeg(LegacyLeg::c_offset_show_dist))
        .When(&OffsetShowsHandles));
// clang-format on

void* OffsetOwnGet(st_OffsetData& d, unsigned long id) {
    // The one value kept in the tool; null for another id means that this function has no value
    // for it.
    return id == e_OffsetCtlValue ? LegacyToolValue(d.tool) : nullptr;
}

bool OffsetOwnSet(st_OffsetData& d, unsigned long id, void* value) {
    // The row goes along with the value because it declares the signed folding, and the sign picks
    // the side of the offset.
    ServerRow const* r = ServerFindRow(c_offset_rows, id);
    return id == e_OffsetCtlValue && r != nullptr && LegacySetToolValue(d.tool, *r, value);
}

constexpr ServerForm<st_OffsetData> c_offset_form{c_offset_rows, &OffsetOwnGet, &OffsetOwnSet};

} // namespace

void* PanelOffset(void* inst) {
    // Built on the first call and shared by later ones; the tables depend on the rows alone, and
    // the instance is passed separately.
    static ServerRowTables const tables(c_offset_rows, {});
    return ServerPanel(xpanfOffset, tables.Desc(&GetOffset, &SetOffset, 0), inst);
}

void* GetOffset(void* inst, unsigned long id) {
    return c_offset_form.Get(inst, id);
}

int SetOffset(void* inst, unsigned long id, void* value) {
    return c_offset_form.Set(inst, id, value);
}

/*
 * Serves the railing tool's panel and the parts of it that the edge-to-railing panel shares. The
 * tool's table is the shared c_railing_rows followed by its own mode and display rows, and
 * c_railing_form answers GetRailing and SetRailing from it. RailingGetOwn and RailingSetOwn handle
 * the ground viewport and the preset without an instance, which lets both servers use them. The
 * name lists and visibility tests declared in the header are defined here.
 */
#include "servers/arch/RailingServer.h"
#include "servers/frame/PrimServerKit.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <iterator>

// The panel function table of the railing tool's panel.
st_XPanelFuncs* xpanfRailing = nullptr;

// The order is fixed by the tests in the header: 0, "None", hides a part's rows through
// RailingShownOn, and 2 and 3, "Rect" and "Circ", show its size through RailingShownSized. "Curve"
// is 1, so it shows the part's rows but no size.
char const* const c_rail_profile_names[5] = {"None", "Curve", "Rect", "Circ", nullptr};
char const* const c_rail_post_place_names[4] = {"Segment Ends", "Corner Ends", "Rail Ends",
                                                nullptr};
// The declared length counts the closing null: six names make seven entries. A new name changes
// the length in the header too.
char const* const c_rail_subpost_place_names[7] = {
    "Inside Segments", "Inside Corners", "Inside Rail", "Along Segments",
    "Along Corners",   "Along Rail",     nullptr};
// RailingShownDivide relies on this order: 0, "Absolute", shows the distance row and 1,
// "Relative", the count row.
char const* const c_rail_divide_names[3] = {"Absolute", "Relative", nullptr};
char const* const c_rail_fill_h_names[6] = {"Along Segment",
                                            "Along Rail",
                                            "Between Posts",
                                            "Between Sub-Posts",
                                            "Between Posts & Sub-Posts",
                                            nullptr};
char const* const c_rail_fill_v_names[3] = {"Low To High", "Between Sub-Rail", nullptr};

namespace {

// Names for the same mode option that the tool's buttons write.
char const* const c_rail_mode_names[] = {"Line", "Curve", "Spline", nullptr};

// Weights belong to the curve mode alone; a missing mode tag hides the row as well.
bool RailingShowsWeight(void* /*inst*/) {
    int const* mode = ServerTagInt(ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_Mode));
    return mode != nullptr && *mode == NetTool::e_LineCurve;
}

// clang-format off
constexpr auto c_railing_line_rows = ServerRowsOf(
    c_railing_rows,
    OnRow(e_RailCtlFillStartEndDrift).EndsGroup(),
    RowChoice(e_RailCtlMode, "Mode", AtOptSet(Opt::e_LineRailing, LineRailingOpt::e_Mode)).Names(c_rail_mode_names),
    RowFlag(e_RailCtlShowDist, "Show Distance", AtOptSet(Opt::e_LineRailing, LineRailingOpt::e_ShowDist)),
    RowFlag(e_RailCtlShowAng, "Show Angle", AtOptSet(Opt::e_LineRailing, LineRailingOpt::e_ShowAng)),
    RowFlag(e_RailCtlShowWght, "Show Weight", AtOptSet(Opt::e_LineRailing, LineRailingOpt::e_ShowWght)).When(&RailingShowsWeight));
// clang-format on

void* RailingLineGetOwn(st_RailingData& /*d*/, unsigned long id) {
    return RailingGetOwn(id);
}

bool RailingLineSetOwn(st_RailingData& /*d*/, unsigned long id, void* value) {
    return RailingSetOwn(id, value);
}

constexpr ServerForm<st_RailingData> c_railing_form{c_railing_line_rows, &RailingLineGetOwn,
                                                    &RailingLineSetOwn};

} // namespace

int RailingInt(int tag) {
    return ServerPrimOptInt(Opt::e_Railing, tag);
}

// Offsets are signed, so the test is for anything but zero: -0.1 shows the L-shape rows just as
// 0.1 does.
bool RailingShownOffset(void* /*inst*/) {
    return ServerPrimOptDouble(Opt::e_Railing, RailingOpt::e_Offset) != 0.0;
}

void* RailingGetOwn(unsigned long id) {
    switch (id) {
    case e_CtlViewport:
        return ServerTagInt(ArchPortAxisTag());
    case e_RailCtlPreset:
        // Reset on each read, so the popup never shows a preset as current: choosing one is an
        // action, not a stored state.
        railing_popup_index = -1;
        return &railing_popup_index;
    default:
        return nullptr;
    }
}

// True means that the id is served here, not that something changed: a null value for either id is
// accepted and leaves the setting alone.
bool RailingSetOwn(unsigned long id, void* value) {
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_CtlViewport:
        if (value != nullptr) ArchSetGroundAxis(in);
        return true;
    case e_RailCtlPreset:
        if (value != nullptr) ArchRailingPresetChoose(in);
        return true;
    default:
        return false;
    }
}

void* PanelRailing(void* inst) {
    // Made once, on the first panel, and kept for the later ones.
    static ServerRowTables const tables(c_railing_line_rows, {});
    return ServerPanel(xpanfRailing, tables.Desc(&GetRailing, &SetRailing, 0), inst);
}

void* GetRailing(void* inst, unsigned long id) {
    return c_railing_form.Get(inst, id);
}

int SetRailing(void* inst, unsigned long id, void* value) {
    return c_railing_form.Set(inst, id, value);
}

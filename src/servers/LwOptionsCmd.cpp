/*
 * Runs a modal form over the options held in memory: activation loads them from their files,
 * Paneloptions builds and posts the form, and a confirmed form is copied back and saved. One row
 * table feeds the control list, the data table and the hints, and the change callback looks up its
 * ranges there too. The callbacks reach the form through two module globals, which must be set
 * before SetOptionsPanel can fill anything. The values are read back after posting but before the
 * panel is destroyed, because until then they exist only in the panel.
 */
#include "servers/LwOptionsCmd.h"

#include "base/WrapIndex.h"
#include "host/LwGlobal.h"
#include "hostsdk/Globals.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptCommands.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/SnapOpt.h"
#include "servers/WebCmds.h"
#include "servers/frame/ServerRows.h"
#include "sys/SysIO.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

st_XPanelFuncs* xpanfoptions = nullptr;
XPanelId paneloptions = nullptr;

namespace {

// The number of distance unit modes; a unit choice is taken modulo it.
constexpr int c_optcmd_unit_modes = 13;
// Entries of the two step choices.
constexpr int c_optcmd_weight_steps = 4;
constexpr int c_optcmd_angle_steps = 3;

char const* const c_optcmd_units[] = {"SI", "English", nullptr};
// The position in a list is the stored value: weight index 2 means 0.01, angle index 0 means
// 1[deg]. The step counts leave out the closing null, so an added entry needs its count raised
// too; otherwise the copy back clamps the new choice to the entry before it.
char const* const c_optcmd_weights[] = {"1", "0.1", "0.01", "0.001", nullptr};
char const* const c_optcmd_angles[] = {"1[deg]", "0.1[deg]", "0.01[deg]", nullptr};

// The panel's controls. The counts' ranges are the ones the change callback keeps the fields in
// (until confirmed the values are the panel's own, read and written by code).
// clang-format off
constexpr auto c_optcmd_rows = ServerRowsOf(
    RowButton(e_OptAbout, "about").Click(&BtnAboutFunc),
    RowButton(e_OptHelp, "online help").Click(&BtnHelpFunc),
    RowOf(ServerKind::Info, e_OptVersion, "", {}).EndsGroup(),
    RowOf(ServerKind::FileName, e_OptPresetPath, "preset path", {})
        .FileRequest(2, "Choose preset directory.").EndsGroup(),
    RowChoice(e_OptUnits, "Dimension Unit").Names(c_optcmd_units),
    RowCount(e_OptDigits, "Distance Precision [digit]").Range(0, 9),
    RowCount(e_OptKnotDigits, "Knot Precision [digit]").Range(2, 9),
    RowChoice(e_OptWeightStep, "Mouse Weight Step").Names(c_optcmd_weights),
    RowChoice(e_OptAngleStep, "Mouse Angle Step").Names(c_optcmd_angles),
    RowCount(e_OptSnapPix, "Snap Threshold [pix]").Range(1, 30),
    RowCount(e_OptNurbsDiv, "Nurbs Divisions").Range(1, 256).EndsGroup(),
    RowButton(e_OptDefaults, "Default Settings").Click(&BtnDefaultFunc));
// clang-format on

// The data table of the form: the buttons, choices and counts hold an integer, the path a
// string, the version line its text.
std::vector<st_XPanelData> OptCmdData() {
    std::vector<st_XPanelData> out;
    for (ServerRow const& r : c_optcmd_rows) {
        char const* type = r.kind == ServerKind::Info       ? "sInfo"
                           : r.kind == ServerKind::FileName ? "string"
                                                            : "integer";
        out.push_back({r.id, r.label, type});
    }
    // The closing entry has id 0, which no control uses, since their ids start at 0x8000.
    out.push_back({0, nullptr, nullptr});
    return out;
}

// The unit mode shown as the choice: the modes of the metric family read as "SI", the others
// as "English". The mode itself is kept when the user leaves the choice as shown.
int s_optcmd_shown_units = 0;

// A missing service, reader or value gives 0, which a caller cannot tell from a real 0. The copy
// back therefore still clamps: a snap threshold that could not be read becomes 1, not 0.
int OptCmdInt(unsigned long id) {
    if (xpanfoptions == nullptr || xpanfoptions->readValue == nullptr) return 0;
    auto const* v = static_cast<int const*>(xpanfoptions->readValue(paneloptions, id));
    return v != nullptr ? *v : 0;
}

// The host receives the address of this parameter, which is valid only until the call returns.
void OptCmdSetInt(unsigned long id, int value) {
    if (xpanfoptions != nullptr && xpanfoptions->writeValue != nullptr)
        xpanfoptions->writeValue(paneloptions, id, &value);
}

void OptCmdSetText(unsigned long id, char const* text) {
    if (xpanfoptions != nullptr && xpanfoptions->writeValue != nullptr)
        xpanfoptions->writeValue(paneloptions, id, const_cast<char*>(text));
}

// Null when the cell is missing or has too few tags. OptCmdStore then drops the value without a
// message; OptCmdRead makes the same test and answers its fallback.
int* OptCmdTagInt(HCell* cell, int tag) {
    return cell != nullptr && tag < cell->TagCount() ? cell->TagM(tag).IntDirt() : nullptr;
}

void OptCmdStore(HCell* cell, int tag, int value) {
    if (int* slot = OptCmdTagInt(cell, tag)) *slot = value;
}

int OptCmdRead(HCell const* cell, int tag, int fallback) {
    return cell != nullptr && tag < cell->TagCount() ? cell->TagC(tag).Int() : fallback;
}

// Null without an options tree. Callers pass the result on unchecked, because the store and read
// helpers accept a null cell.
SnapOpt* OptCmdSnap() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
}

// The values of the panel into the options, each brought into its range.
void OptCmdCopyBack() {
    Opt* opt = g_opt.m_obj;
    OptLeg* leg = options.m_obj;
    if (opt == nullptr || leg == nullptr) return;
    GlobalOpt& global = opt->Global();
    auto const* path =
        xpanfoptions->readValue
            ? static_cast<char const*>(xpanfoptions->readValue(paneloptions, e_OptPresetPath))
            : nullptr;
    if (path != nullptr) {
        // A folder of 259 characters is taken, one of 260 is refused. After a refusal the folder
        // kept so far stays as it is and only its type goes to 0; the remaining values are still
        // copied.
        if (std::strlen(path) > std::size_t(c_options_preset_path_max)) {
            if (SysIO* io = SysIOAccess()) io->MessageError("Preset path too long!", nullptr);
            OptCmdStore(&global, GlobalOpt::e_PresetPathType, 0);
        } else {
            global.SetPresetPath(path);
            OptCmdStore(&global, GlobalOpt::e_PresetPathType, 1);
        }
    }
    int const units = OptCmdInt(e_OptUnits);
    // Compared with the choice as shown, not with the stored mode. With mode 5 stored the panel
    // shows entry 0; leaving it there keeps 5, while picking entry 1 stores 1.
    if (units != s_optcmd_shown_units) global.SetUnitsSystem(WrapIndex(units, c_optcmd_unit_modes));
    // These limits repeat the ranges of the table rows, so a changed range has to be changed in
    // both places.
    global.SetUnitsDigits(std::clamp(OptCmdInt(e_OptDigits), 0, 9));
    OptCmdStore(global.Units(), UnitsData::e_KnotDigits,
                std::clamp(OptCmdInt(e_OptKnotDigits), 2, 9));
    // The step choices index tables of four and three entries.
    SnapOpt* snap = OptCmdSnap();
    OptCmdStore(snap, SnapOpt::e_DeltaWeightPrec,
                std::clamp(OptCmdInt(e_OptWeightStep), 0, c_optcmd_weight_steps - 1));
    OptCmdStore(snap, SnapOpt::e_DeltaAnglePrec,
                std::clamp(OptCmdInt(e_OptAngleStep), 0, c_optcmd_angle_steps - 1));
    leg->Snap().snap_pixels = std::clamp(OptCmdInt(e_OptSnapPix), 1, 30);
    leg->SetNurbsDiv(std::clamp(OptCmdInt(e_OptNurbsDiv), 1, 256));
}

} // namespace

void SetOptionsPanel() {
    if (xpanfoptions == nullptr || paneloptions == nullptr) return;
    Opt* opt = g_opt.m_obj;
    OptLeg* leg = options.m_obj;
    if (opt == nullptr || leg == nullptr) return;
    GlobalOpt& global = opt->Global();
    OptCmdSetText(e_OptVersion, c_options_version_line);
    char const* path = global.PresetPath();
    char const* shown = "";
    // The search covers 261 bytes. A folder without a terminator in that stretch is shown as empty
    // text, so the panel never gets an unterminated string from here.
    if (path != nullptr &&
        std::memchr(path, 0, std::size_t(c_options_preset_path_max) + 2) != nullptr)
        shown = path;
    OptCmdSetText(e_OptPresetPath, shown);
    int const system = global.UnitsSystem();
    // The choice has two entries but there are more modes, so a mode other than 0 and 1 is shown
    // as entry 0. The shown entry is remembered for the comparison in OptCmdCopyBack.
    s_optcmd_shown_units = (system == 0 || system == 1) ? system : 0;
    OptCmdSetInt(e_OptUnits, s_optcmd_shown_units);
    OptCmdSetInt(e_OptDigits, global.UnitsDigits());
    OptCmdSetInt(e_OptKnotDigits, global.KnotDigits());
    SnapOpt const* snap = OptCmdSnap();
    // Without the snap cell the panel shows weight entry 2 (0.01) and angle entry 0 (1[deg]).
    OptCmdSetInt(e_OptWeightStep, OptCmdRead(snap, SnapOpt::e_DeltaWeightPrec, 2));
    OptCmdSetInt(e_OptAngleStep, OptCmdRead(snap, SnapOpt::e_DeltaAnglePrec, 0));
    OptCmdSetInt(e_OptSnapPix, leg->Snap().snap_pixels);
    OptCmdSetInt(e_OptNurbsDiv, leg->NurbsDiv());
}

void ChgFunc(XPanelId panel, unsigned long controlId, unsigned long /*valueId*/, int event) {
    if (event != VH_XPEVENT_TRACK && event != VH_XPEVENT_VALUE) return;
    if (panel != paneloptions) return;
    // Only count rows carry a range to enforce; choices, buttons and the path pass through
    // untouched.
    ServerRow const* r = ServerFindRow(c_optcmd_rows, controlId);
    if (r == nullptr || r->kind != ServerKind::Count) return;
    int const v = OptCmdInt(controlId);
    int const clamped = ServerFoldCount(v, r->lo, r->hi);
    // Writes only a value that really changed, so a number already in range causes no further
    // write to the field.
    if (clamped != v) OptCmdSetInt(controlId, clamped);
}

void BtnAboutFunc(XPanelId /*panel*/, int /*controlId*/) {
    st_HostMessages* m = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES);
    if (m != nullptr && m->askOkCancel != nullptr)
        m->askOkCancel("About Domivex-VEMRO.", c_options_version_line,
                       "Domivex, https://www.domivex.com");
}

void BtnHelpFunc(XPanelId /*panel*/, int /*controlId*/) {
    LwOpenWebPage(c_options_help_page);
}

void BtnDefaultFunc(XPanelId /*panel*/, int /*controlId*/) {
    if (options.m_obj == nullptr || g_opt.m_obj == nullptr) return;
    // Changes the options in memory at once, not just the fields, so the panel has to be refilled
    // from them afterwards.
    RestoreDefaultOptions(*options.m_obj, *g_opt.m_obj);
    SetOptionsPanel();
}

int Paneloptions() {
    xpanfoptions = LwGlobal<st_XPanelFuncs>(VH_GLOBAL_FORM_PANELS);
    if (xpanfoptions == nullptr || xpanfoptions->create == nullptr) return 0;
    // Built on the first call and reused by later ones. Being static, the tables outlive the panel
    // whose host calls receive pointers into them.
    static std::vector<st_XPanelControl> const controls = ServerRowControls(c_optcmd_rows);
    static std::vector<st_XPanelData> const data = OptCmdData();
    static std::vector<void*> const hints = ServerRowHints(c_optcmd_rows, {nullptr, &ChgFunc});
    paneloptions = xpanfoptions->create(VH_XPANEL_FORM, controls.data());
    if (paneloptions == nullptr) return 0;
    if (xpanfoptions->describe) xpanfoptions->describe(paneloptions, data.data(), nullptr, nullptr);
    if (xpanfoptions->hint) xpanfoptions->hint(paneloptions, 0, hints.data());
    // Has to follow the creation, as it returns early while paneloptions is null, and has to
    // precede posting so that the user sees the current values.
    SetOptionsPanel();
    // A service without a post function counts as cancelled: nothing is copied back, but the panel
    // is still destroyed.
    int const confirmed = xpanfoptions->post != nullptr ? xpanfoptions->post(paneloptions) : 0;
    if (confirmed != 0) OptCmdCopyBack();
    if (xpanfoptions->destroy) xpanfoptions->destroy(paneloptions);
    // From here on SetOptionsPanel does nothing, and change events naming the old handle are
    // ignored.
    paneloptions = nullptr;
    return confirmed;
}

int Activate_w_VEMROOptions(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (version != VH_COMMAND_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    lwGlobalFunc = global;
    localm = local;
    // Loading comes before the panel, so each run starts from the files and not from values left
    // in memory by an earlier run.
    LoadOptions(options, g_opt);
    if (Paneloptions() == 0) return VH_ACTIVATE_OK;
    bool const saved = SaveOptions(options, g_opt);
    if (SysIO* io = SysIOAccess()) {
        if (saved)
            io->MessageInfo("VEMRO options saved.", nullptr);
        else
            io->MessageError("Cannot write to cfg file!", nullptr);
    }
    return saved ? VH_ACTIVATE_OK : c_options_not_saved;
}

/*
 * Holds the model behind the snap panel: which controls are enabled and what each shows, worked
 * out from the snap record and the option cell. A user's change enters through Event, which writes
 * it to one of those stores, calls Refresh to rebuild the enabled and value arrays, and then has
 * the host save. The arrays are a derived copy, so a store changed from elsewhere shows up only
 * after the next Refresh. The chosen angle entry is the exception: it lives in the panel alone and
 * is not saved with the options.
 */
#include "snap/SnapPanel.h"

#include "base/WrapIndex.h"
#include "options/SnapOpt.h"
#include "options/SnapOptions.h"

#include <cmath>
#include <numbers>

namespace {

// In these lists the position of a text is the value that is stored, so reordering one changes
// what saved options mean. Refresh relies on this too: "auto" is mode 1, "relative" is ruler mode
// 1 and "UCS" is grid mode 2.
char const* const s_snap_panel_ucs[3] = {"off", "auto", "fixed"};
char const* const s_snap_panel_corner[4] = {"Left Down", "Right Down", "Right Up", "Left Up"};
char const* const s_snap_panel_ruler_mode[2] = {"absolute", "relative"};
char const* const s_snap_panel_angles[6] = {"na", "90", "45", "30", "15", "5"};
char const* const s_snap_panel_grid[3] = {"OFF", "LW", "UCS"};

// The switch of the record that a toggle or integer control stores; null for the others.
int* SnapPanelField(SNAP_OPTIONS& o, int ctl) {
    // The pointer leads into the caller's record, and both Refresh and Event go through it. An
    // integer control missing here would show no stored value, and Event would drop its changes
    // without saving.
    switch (ctl) {
    case e_SnapCtlSnap:
        return &o.snap;
    case e_SnapCtlSnapBg:
        return &o.snap_bg;
    case e_SnapCtlNear:
        return &o.snap_near;
    case e_SnapCtlEnd:
        return &o.snap_end;
    case e_SnapCtlPnt:
        return &o.snap_pnt;
    case e_SnapCtlPerp:
        return &o.snap_perp;
    case e_SnapCtlTan:
        return &o.snap_tan;
    case e_SnapCtlCent:
        return &o.snap_cent;
    case e_SnapCtlInt:
        return &o.snap_int;
    case e_SnapCtlAxis:
        return &o.snap_axis;
    case e_SnapCtlInst:
        return &o.snap_inst;
    case e_SnapCtlRuler:
        return &o.snap_ruler;
    case e_SnapCtlRulerMode:
        return &o.snap_ruler_mode;
    case e_SnapCtlRulerRel:
        return &o.snap_ruler_rel;
    case e_SnapCtlProj:
        return &o.snap_proj;
    case e_SnapCtlProjCount:
        return &o.snap_proj_count;
    case e_SnapCtlProjPerp:
        return &o.snap_proj_perp;
    case e_SnapCtlProjTan:
        return &o.snap_proj_tan;
    case e_SnapCtlProjOrtho:
        return &o.snap_proj_ortho;
    case e_SnapCtlAngleBool:
        return &o.snap_angle;
    case e_SnapCtlGridMode:
        return &o.snap_grid_mode;
    default:
        return nullptr;
    }
}

// The controls that "SNAP" switches off, and that show 0 while it is off.
bool SnapPanelIsGated(int ctl) {
    // The ruler mode and the projection details are left out on purpose of this list's second
    // effect: they are greyed by further conditions in Refresh but go on showing their stored
    // values while "SNAP" is off.
    switch (ctl) {
    case e_SnapCtlSnapBg:
    case e_SnapCtlNear:
    case e_SnapCtlEnd:
    case e_SnapCtlPnt:
    case e_SnapCtlPerp:
    case e_SnapCtlTan:
    case e_SnapCtlCent:
    case e_SnapCtlInt:
    case e_SnapCtlAxis:
    case e_SnapCtlInst:
    case e_SnapCtlRuler:
    case e_SnapCtlProj:
    case e_SnapCtlAngleBool:
        return true;
    default:
        return false;
    }
}

// A control value as an integer, rounded; values that are not numbers give 0.
int SnapPanelInt(double v) {
    // Infinities end here as well, so plus infinity gives 0 and not the largest integer.
    if (!std::isfinite(v)) return 0;
    // The limits are applied before rounding because lround and the cast have no dependable result
    // outside the integer range. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(std::lround(v));
}

} // namespace

char const* const SnapPanel::s_title = "Snap Panel";
char const* const SnapPanel::s_restart_msg = "Tool must be restarted for taking the effect!";

// Runs parallel to s_snap_panel_angles: index 3 is "30" there and pi/6 here. Both must keep the
// same order and length.
double const SnapPanel::s_angle_choice[6] = {0.0,
                                             std::numbers::pi / 2.0,
                                             std::numbers::pi / 4.0,
                                             std::numbers::pi / 6.0,
                                             std::numbers::pi / 12.0,
                                             std::numbers::pi / 36.0};

// clang-format off
SnapCtlDesc const SnapPanel::s_ctls[e_SnapCtlCount] = {
    {e_SnapCtlChoice, "UCS", 0, s_snap_panel_ucs, 3, -1, false, 0, 0, 0, false},
    {e_SnapCtlToggle, "Ucs Ruler", 72, nullptr, 0, -1, false, 0, 0, 0, false},
    {e_SnapCtlPopup, nullptr, 0, s_snap_panel_corner, 4, e_SnapCtlUcsRuler, false, 75, 0, 0, false},
    {e_SnapCtlToggle, "SNAP", 72, nullptr, 0, -1, false, 0, 0, 0, true},
    {e_SnapCtlToggle, "BG LAYERS", 72, nullptr, 0, e_SnapCtlSnap, false, 82, 0, 0, false},
    {e_SnapCtlToggle, "NEAR", 48, nullptr, 0, -1, false, 0, 0, 0, true},
    {e_SnapCtlToggle, "END", 48, nullptr, 0, e_SnapCtlNear, false, 55, 0, 0, false},
    {e_SnapCtlToggle, "PNT", 48, nullptr, 0, e_SnapCtlNear, false, 106, 0, 0, false},
    {e_SnapCtlToggle, "PERP", 48, nullptr, 0, e_SnapCtlNear, true, 4, 0, 0, false},
    {e_SnapCtlToggle, "TAN", 48, nullptr, 0, e_SnapCtlNear, true, 55, 0, 0, false},
    {e_SnapCtlToggle, "CENT", 48, nullptr, 0, e_SnapCtlNear, true, 106, 0, 0, false},
    {e_SnapCtlToggle, "INT", 48, nullptr, 0, e_SnapCtlPerp, true, 4, 0, 0, false},
    {e_SnapCtlToggle, "AXIS", 48, nullptr, 0, e_SnapCtlPerp, true, 55, 0, 0, false},
    {e_SnapCtlToggle, "INST", 48, nullptr, 0, e_SnapCtlPerp, true, 106, 0, 0, false},
    {e_SnapCtlToggle, "RULER SNAP", 154, nullptr, 0, -1, false, 0, 0, 0, true},
    {e_SnapCtlChoice, "Mode", 0, s_snap_panel_ruler_mode, 2, -1, false, 0, 0, 0, false},
    {e_SnapCtlFloat, "Value", 0, nullptr, 0, e_SnapCtlRulerMode, true, 4, 0, 0, false},
    {e_SnapCtlMiniSlider, "division", 0, nullptr, 0, e_SnapCtlRulerAbs, true, 4, 1, 100, false},
    {e_SnapCtlToggle, "PROJECTION SNAP", 154, nullptr, 0, -1, false, 0, 0, 0, true},
    {e_SnapCtlMiniSlider, "Max", 0, nullptr, 0, -1, false, 0, 1, 100, false},
    {e_SnapCtlToggle, "PERP", 48, nullptr, 0, e_SnapCtlProjCount, true, 4, 0, 0, false},
    {e_SnapCtlToggle, "TAN", 48, nullptr, 0, e_SnapCtlProjCount, true, 55, 0, 0, false},
    {e_SnapCtlToggle, "ORTHO", 48, nullptr, 0, e_SnapCtlProjCount, true, 106, 0, 0, false},
    {e_SnapCtlToggle, "ANGLE SNAP <ctrl>", 154, nullptr, 0, -1, false, 0, 0, 0, true},
    {e_SnapCtlChoice, nullptr, 0, s_snap_panel_angles, 6, -1, false, 0, 0, 0, false},
    {e_SnapCtlAngleField, "angle", 0, nullptr, 0, -1, false, 0, 0, 360, false},
    {e_SnapCtlChoice, "GRID", 0, s_snap_panel_grid, 3, -1, false, 0, 0, 0, true},
    {e_SnapCtlFloat, "Value", 0, nullptr, 0, e_SnapCtlGridMode, true, 4, 0, 0, false},
    {e_SnapCtlButton, "clear all", 154, nullptr, 0, -1, false, 0, 0, 0, true},
};
// clang-format on

SnapPanel::SnapPanel(SNAP_OPTIONS& opts, SnapOpt* data, SnapPanelHost& host)
    : m_opts(opts), m_data(data), m_host(host) {}

// Without an option cell the result is 0, which Refresh then shows as the first entry of a choice.
int SnapPanel::DataInt(int tag) const {
    return m_data != nullptr ? m_data->IntAt(tag) : 0;
}

void SnapPanel::SetDataInt(int tag, int v) {
    // The tag is checked before TagM is asked for it, and a tag that yields no integer slot is
    // left alone. The caller gets no sign that nothing was written.
    if (m_data == nullptr || tag < 0 || tag >= m_data->TagCount()) return;
    int* slot = m_data->TagM(tag).IntDirt();
    if (slot != nullptr) *slot = v;
}

int SnapPanel::Activate(int version) {
    if (version != c_version) return 1;
    // Loading comes before Show, so that the Refresh inside Show works on the loaded options. It
    // also happens when this call ends up closing the panel.
    m_host.LoadOptions();
    Show(true);
    return 0;
}

void SnapPanel::Show(bool toggle) {
    if (m_open) {
        if (!toggle) return;
        m_host.DestroyPanel();
        m_open = false;
        return;
    }
    // If the host cannot open the panel, m_open stays false and the next call tries again.
    if (!m_host.OpenPanel(s_title, *this)) return;
    // Must be set before Refresh, which passes the values to the host only while the panel counts
    // as open.
    m_open = true;
    Refresh();
}

// Not a pure read: it can switch off snap_ruler and reset the angle in the record. The enabled
// states are settled first because the values shown below depend on those corrections.
void SnapPanel::Refresh() {
    SNAP_OPTIONS& o = m_opts;
    bool const snap = o.snap != 0;
    // Everything starts enabled and the rules below take away, so a control without a rule, such
    // as "clear all", stays usable.
    for (bool& e : m_enabled) e = true;

    m_enabled[e_SnapCtlUcsCorn] = DataInt(SnapOpt::e_Mode) == 1;
    for (int c = 0; c < e_SnapCtlCount; ++c)
        if (SnapPanelIsGated(c)) m_enabled[c] = snap;
    // The projection details need two switches, "SNAP" and "PROJECTION SNAP"; either one off greys
    // all four.
    bool const projOn = snap && o.snap_proj != 0;
    m_enabled[e_SnapCtlProjCount] = projOn;
    m_enabled[e_SnapCtlProjPerp] = projOn;
    m_enabled[e_SnapCtlProjTan] = projOn;
    m_enabled[e_SnapCtlProjOrtho] = projOn;
    bool rulerOn = false;
    // With "SNAP" off the stored ruler switch is left as it is and returns with "SNAP". With it
    // on, a record with near 0, projection 0 and ruler 1 has its ruler set to 0, and switching
    // near on later does not bring it back.
    if (snap) {
        m_enabled[e_SnapCtlRuler] = o.snap_near != 0 || o.snap_proj != 0;
        // A ruler needs something to measure along: the nearest point or a projection ray.
        if (!m_enabled[e_SnapCtlRuler]) o.snap_ruler = 0;
        rulerOn = m_enabled[e_SnapCtlRuler] && o.snap_ruler != 0;
    }
    m_enabled[e_SnapCtlRulerMode] = rulerOn;
    // At most one of the two ruler fields is enabled, the absolute step for mode 0 and the
    // division for mode 1.
    m_enabled[e_SnapCtlRulerAbs] = rulerOn && o.snap_ruler_mode == 0;
    m_enabled[e_SnapCtlRulerRel] = rulerOn && o.snap_ruler_mode == 1;
    m_enabled[e_SnapCtlGridValue] = o.snap_grid_mode == 2;

    m_value[e_SnapCtlUcsMode] = DataInt(SnapOpt::e_Mode);
    m_value[e_SnapCtlUcsRuler] = DataInt(SnapOpt::e_UcsRul);
    m_value[e_SnapCtlUcsCorn] = DataInt(SnapOpt::e_Corner);
    for (int c = 0; c < e_SnapCtlCount; ++c) {
        int const* f = SnapPanelField(o, c);
        if (f == nullptr) continue;
        // Only the display is zeroed. With snap 0 and snap_end 1, "END" shows 0 while the record
        // keeps 1, so switching "SNAP" on shows it again.
        m_value[c] = SnapPanelIsGated(c) && !snap ? 0.0 : double(*f);
    }
    // Replaces the raw number from the loop, so that a stored 5 shows as a plain 1.
    m_value[e_SnapCtlSnap] = snap ? 1.0 : 0.0;
    m_value[e_SnapCtlRulerAbs] = o.snap_ruler_abs;
    m_value[e_SnapCtlGridValue] = o.snap_grid_value;
    // Written as a negated comparison so that a value that is not a number is caught along with
    // the negative ones.
    if (!(o.snap_angle_value >= 0.0)) o.snap_angle_value = 0.0;
    m_value[e_SnapCtlAngle] = o.snap_angle_value;
    m_value[e_SnapCtlAngleChoice] = m_angleChoice;
    m_value[e_SnapCtlClear] = 0.0;
    if (m_open) m_host.ShowValues(*this);
}

// Each handled control falls through to the Refresh and save at the end, even if its value was
// rejected. A control that no case and no record field knows returns early and does neither.
void SnapPanel::Event(int ctl, double value) {
    SNAP_OPTIONS& o = m_opts;
    switch (ctl) {
    case e_SnapCtlUcsMode:
        SetDataInt(SnapOpt::e_Mode, SnapPanelInt(value));
        break;
    case e_SnapCtlUcsRuler:
        SetDataInt(SnapOpt::e_UcsRul, SnapPanelInt(value));
        break;
    case e_SnapCtlUcsCorn: {
        // Must match the number of entries in s_snap_panel_corner.
        int const n = 4;
        SetDataInt(SnapOpt::e_Corner, WrapIndex(SnapPanelInt(value), n));
        break;
    }
    case e_SnapCtlSnapBg:
        o.snap_bg = SnapPanelInt(value);
        m_host.Info(s_restart_msg);
        break;
    // A step that is not a number would reach the stored options; the snaps treat 0 as off.
    case e_SnapCtlRulerAbs:
        if (std::isfinite(value)) o.snap_ruler_abs = value;
        break;
    case e_SnapCtlGridValue:
        if (std::isfinite(value)) o.snap_grid_value = value;
        break;
    case e_SnapCtlAngleChoice: {
        int const i = SnapPanelInt(value);
        // An index outside 0 to 5 counts as "na".
        m_angleChoice = i >= 0 && i < 6 ? i : 0;
        // "na" keeps the angle last set: choosing 2 stores pi/4, and choosing 0 afterwards leaves
        // pi/4 in place.
        if (m_angleChoice > 0) o.snap_angle_value = s_angle_choice[m_angleChoice];
        break;
    }
    case e_SnapCtlAngle:
        if (std::isfinite(value)) o.snap_angle_value = value;
        // An angle entered directly puts the choice back to "na", even when it equals one of the
        // listed angles.
        m_angleChoice = 0;
        break;
    case e_SnapCtlClear:
        // Clears the single snaps but not "SNAP" itself, the background layers, the grid or the
        // detail settings such as the ruler mode and projection count.
        o.snap_near = o.snap_end = o.snap_pnt = o.snap_perp = o.snap_tan = 0;
        o.snap_proj = o.snap_int = o.snap_cent = o.snap_axis = o.snap_inst = 0;
        o.snap_ruler = o.snap_angle = 0;
        break;
    default: {
        int* f = SnapPanelField(o, ctl);
        if (f == nullptr) return;
        *f = SnapPanelInt(value);
        break;
    }
    }
    // Refresh runs before the save so that its corrections to the record are written out too.
    Refresh();
    m_host.SaveOptions();
}

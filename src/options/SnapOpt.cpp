/*
 * Manages the snapping options: it creates the tags, resets them, reads them with range and class
 * checks, and keeps dependent state in step. Names and integer defaults sit in two parallel arrays
 * indexed by tag, while the grid unit and the angle are doubles with constants of their own.
 * Refresh is where changes take effect: it tells the linked buttons whether they are enabled,
 * reconciles the angle mode with the angle value, and then runs the base refresh. That order
 * matters because the reconciliation reads the tags' dirty marks.
 */
#include "options/SnapOpt.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"

#include <cstring>
#include <numbers>

namespace {

struct SnapOptIntDefault {
    char const* name;
    int value;
};

// The names in tag order; the enumerations and numbers are made by AllocTags.
constexpr char const* c_snapopt_names[SnapOpt::e_TagCount] = {"SnapPix",
                                                              "GripPix",
                                                              "SelPix",
                                                              "DeltaSens",
                                                              "DeltaWeightPrec",
                                                              "DeltaAnglePrec",
                                                              "Hover",
                                                              "Mode",
                                                              "Corner",
                                                              "UcsRul",
                                                              "Grid",
                                                              "GridUnit",
                                                              "ShowGrid",
                                                              "AngleCtrl",
                                                              "AngleVal",
                                                              "AngleMode",
                                                              "Surf",
                                                              "Edg",
                                                              "Pnt",
                                                              "Perp",
                                                              "Tan",
                                                              "Int",
                                                              "Pivot",
                                                              "Cent",
                                                              "Rul",
                                                              "RulDiv",
                                                              "OGLButt"};

// The integer defaults in tag order (the two doubles' slots unused).
constexpr int c_snapopt_int_defaults[SnapOpt::e_TagCount] = {
    8, 10, 5, 1, 2, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 2, 1};
constexpr double c_snapopt_grid_unit = 0.2;
// This is 45 degrees and has to agree with the default angle mode 1, whose label is " 45 ".
constexpr double c_snapopt_angle = std::numbers::pi / 4.0;

// Picks the cell class by tag index; a tag without a case of its own becomes an IntCell. A new tag
// holding a double or an enumeration needs a case here, and a double needs one in DefaultTags as
// well.
Cell* SnapOptMakeValue(int i) {
    switch (i) {
    case SnapOpt::e_Mode:
        return new ec_UcsMode(c_snapopt_int_defaults[i]);
    case SnapOpt::e_Corner:
        return new ec_Corn4(c_snapopt_int_defaults[i]);
    case SnapOpt::e_AngleMode:
        return new ec_SnapAngle(c_snapopt_int_defaults[i]);
    case SnapOpt::e_GridUnit:
        return new DistCell(c_snapopt_grid_unit);
    case SnapOpt::e_AngleVal:
        return new AngleCell(c_snapopt_angle);
    default:
        return new IntCell(c_snapopt_int_defaults[i]);
    }
}

void SnapOptSendEnable(SSlave<Cell> const& link, bool enabled) {
    Cell* const button = link.GetObj();
    // A button that is not linked is skipped, so the options also work with no panel attached.
    if (button == nullptr) return;
    SnapOpt_ButtonEnable message;
    message.m_enabled = enabled;
    button->Processing(message);
}

} // namespace

char const* const SnapOpt::s_ucs_mode[3] = {"Off", "Auto<A>", "Fix<F>"};
char const* const SnapOpt::s_ucs_corner[4] = {"left down", "right down", "right up", "left up"};
// The position is the stored angle mode. The first four labels have to match the angles listed in
// RefreshAngle, and position 4 means a freely entered angle.
char const* const SnapOpt::s_snap_angle_mode[5] = {" 90 ", " 45 ", " 30 ", " 10 ", "user"};

SnapOpt::SnapOpt() {
    AllocTags();
}

SnapOpt::~SnapOpt() = default;

void SnapOpt::AllocTags() {
    if (TagCount() >= e_TagCount) return;
    // Starts at the current count, so a set that already holds 20 tags gains only those from index
    // 20 on and keeps its existing values. This assumes that the tags present are the first ones,
    // in order.
    for (int i = TagCount(); i < e_TagCount; ++i) {
        Tag& tag = AddTag(c_snapopt_names[i], SnapOptMakeValue(i));
        // The automatic corner is an option of every tool that shows the work plane.
        if (i == e_Corner) tag.SetOptFlagRecur();
    }
}

void SnapOpt::DefaultTags() {
    // Takes the smaller count, so a short set is reset as far as it goes and tags beyond the known
    // ones are not touched.
    int const n = TagCount() < e_TagCount ? TagCount() : e_TagCount;
    for (int i = 0; i < n; ++i) {
        BTag& tag = TagM(i);
        // These two hold doubles, so they cannot take their default from the integer array, where
        // their slots are mere placeholders.
        if (i == e_GridUnit || i == e_AngleVal) {
            Cell* const value = tag.GetDirt();
            // The class test accepts cells derived from DblCell; a value of another class keeps
            // its content.
            if (value != nullptr && value->IsInherited(DblCell::c_skey))
                static_cast<DblCell*>(value)->Ini(i == e_GridUnit ? c_snapopt_grid_unit
                                                                  : c_snapopt_angle);
        } else if (int* const slot = tag.IntDirt()) {
            *slot = c_snapopt_int_defaults[i];
        }
    }
}

char const* SnapOpt::TagName(int i) {
    return i >= 0 && i < e_TagCount ? c_snapopt_names[i] : nullptr;
}

int SnapOpt::FindTagName(char const* name) {
    if (name == nullptr) return -1;
    // The names are all different, so searching from the end finds the same index as searching
    // from the start.
    for (int i = e_TagCount - 1; i >= 0; --i)
        if (std::strcmp(c_snapopt_names[i], name) == 0) return i;
    return -1;
}

int SnapOpt::IntAt(int i) const {
    // An index outside the set reads as 0, which the button tests below treat as switched off.
    return i >= 0 && i < TagCount() ? TagC(i).Int() : 0;
}

double SnapOpt::DblAt(int i) const {
    if (i < 0 || i >= TagCount()) return 0.0;
    Cell const* const value = TagC(i).Get();
    return value != nullptr && value->IsInherited(DblCell::c_skey)
               ? static_cast<DblCell const*>(value)->Val()
               : 0.0;
}

bool SnapOpt::IsUcs() const {
    int const mode = IntAt(e_Mode);
    // Modes 1 and 2 are "Auto<A>" and "Fix<F>"; 0 ("Off") and any unknown value count as no work
    // plane.
    return mode == 1 || mode == 2;
}

bool SnapOpt::IsPerpBut() const {
    // Either edge or surface snapping is enough, and both start at 1, so a default set answers
    // true.
    return IntAt(e_Edg) == 1 || IntAt(e_Surf) == 1;
}
bool SnapOpt::IsIntBut() const {
    return IsPerpBut();
}
bool SnapOpt::IsCentBut() const {
    return IsPerpBut();
}

// Keeps the angle mode and the angle value consistent, whichever of them was changed. A changed
// mode wins: mode 2 writes pi/6 (30 degrees) into the value. If only the value changed, the mode
// becomes 4 ("user"), so that the label no longer promises a fixed angle.
void SnapOpt::RefreshAngle() {
    // "AngleMode" comes after "AngleVal" in tag order, so this one test covers both tags.
    if (TagCount() <= e_AngleMode) return;
    BTag& modeTag = TagM(e_AngleMode);
    BTag& valTag = TagM(e_AngleVal);
    if (modeTag.IsDirty()) {
        static constexpr double c_angles[4] = {std::numbers::pi / 2.0, std::numbers::pi / 4.0,
                                               std::numbers::pi / 6.0, std::numbers::pi / 18.0};
        int const mode = modeTag.Int();
        // Mode 4 has no fixed angle and leaves the value as entered; the test also keeps an
        // unknown mode from indexing past the array.
        if (mode >= 0 && mode < 4) {
            Cell* const value = valTag.GetDirt();
            if (value != nullptr && value->IsInherited(DblCell::c_skey))
                static_cast<DblCell*>(value)->Ini(c_angles[mode]);
        }
    } else if (valTag.IsDirty()) {
        if (int* const slot = modeTag.IntDirt()) *slot = 4;
    }
    // Both refreshes come last, since the branches above decide by the dirty marks.
    modeTag.Refresh();
    valTag.Refresh();
}

void SnapOpt::Refresh() {
    if (IsDirty()) {
        // With "Surf" 1 and "Edg" 0, the first three buttons are enabled and the edge button is
        // disabled, because that one depends on "Edg" alone.
        SnapOptSendEnable(m_buttons[e_PerpBut], IsPerpBut());
        SnapOptSendEnable(m_buttons[e_IntBut], IsIntBut());
        SnapOptSendEnable(m_buttons[e_CentBut], IsCentBut());
        SnapOptSendEnable(m_buttons[e_EdgBut], IntAt(e_Edg) == 1);
        // Has to precede the base refresh, which handles all tags alike and would leave no mark to
        // show which of the two angle tags had changed.
        RefreshAngle();
    }
    // The generic pass runs on the first refresh and whenever the set is dirty: a tag left
    // marked would stop its later changes from marking the tree, and the save would not see them.
    if (!m_refreshed_once || IsDirty()) {
        m_refreshed_once = true;
        HCell::Refresh();
    }
}

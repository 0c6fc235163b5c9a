#pragma once

// ControlRows: the parameter panels of the registered tools, each control declared once as a
// row that says what it shows and stores and when it is enabled. The description handed to a
// user interface (Controls), the values shown, the values stored and the enabled state all
// read the same rows, so a control cannot be described with one tag and stored into another.
//
// A row's value is a tag reached through the choice (an option of the options tree, a tag of
// the choice's core tool); a row whose value needs more than a plain store (a mode change that
// refreshes the tool, a length typed onto the last chain segment) names its own show and store
// operations. Host user-interface thread only.

#include <limits>
#include <span>

class BTag;
class Choice;
class Controls;

enum e_RowKind : int {
    e_RowGroup,
    e_RowSeparator,
    e_RowButton,
    e_RowCheck,
    e_RowInt,
    e_RowEnum,
    e_RowPopup,
    e_RowNumber,
};

// The open end of a number row's range.
inline constexpr double c_row_max = std::numeric_limits<double>::max();

// The unit kinds of number rows, as the user interface formats them.
enum e_RowUnit : int { e_UnitPlain = 1, e_UnitAngle = 2, e_UnitDist = 3 };

struct ControlRow;
using RowTagFn = BTag* (*)(Choice&);
using RowTestFn = bool (*)(Choice&);
// Shows the row's value; false when there is none to show.
using RowShowFn = bool (*)(Choice&, Controls&, ControlRow const&);
// Stores the control's value; false when nothing could be stored.
using RowStoreFn = bool (*)(Choice&, Controls&, ControlRow const&);

struct ControlRow {
    int id;
    int parent; // 0 for a top-level group
    e_RowKind kind;
    char const* label;
    // Groups: the layout (1 to 3); numbers: the unit kind (e_RowUnit).
    int form = 0;
    // Enumerations and pop-ups: the value names, null-terminated.
    char const* const* items = nullptr;
    // Integer and number rows: the range; integer rows also their last flag.
    double min = 0;
    double max = 0;
    int flag = 0;
    RowTagFn tag = nullptr;      // the value; null for groups, separators and buttons
    RowTestFn enabled = nullptr; // null: always enabled
    RowShowFn show = nullptr;    // null: the tag's value
    RowStoreFn store = nullptr;  // null: into the tag
    // Numbers: a value above the range is refused and said (nothing stored), instead of
    // lowered to its top: the top is a length no geometry beyond it could bear. Below the
    // range a value is still raised to its bottom.
    bool refuses = false;
};

using ControlRows = std::span<ControlRow const>;

// Describes every row, in order.
void DescribeRows(Controls& c, ControlRows rows);
// The row of that id, or null.
ControlRow const* FindRow(ControlRows rows, int id);
// Shows the row's value (SetInt for check boxes, integers, enumerations and pop-ups; SetNumber
// for numbers); false for a row without a value or whose tag is missing.
bool ShowRow(Choice& ch, Controls& c, ControlRow const& row);
// Stores the control's value through the tag's dirtying access: integers and check boxes as
// read (a bool tag as whether it is not 0), enumerations and pop-ups wrapped into their values
// (-1 is the last), numbers clamped into the row's range (or refused, RowNumber). False for a
// row without a value, a missing tag or a number that is not finite (nothing is stored).
bool StoreRow(Choice& ch, Controls& c, ControlRow const& row);
// The control's number for a number row: false for one that is not finite; clamped into the
// row's range otherwise, unless the row refuses: then false for a number above it, and an
// error names the control and the range's top.
bool RowNumber(Controls& c, ControlRow const& row, double& out);
// The row's enabled state.
bool RowEnabled(Choice& ch, ControlRow const& row);

// The integer a tag holds: an enumeration, an integer or a bool (0 or 1); 0 otherwise.
int RowTagInt(BTag const* t);
// Writes an integer, marking the tag; false when the tag holds no integer, enumeration or bool.
bool RowTagSetInt(BTag* t, int v);
// The number a tag holds (a plain number, a distance or an angle); 0 otherwise.
double RowTagDbl(BTag const* t);
bool RowTagSetDbl(BTag* t, double v);
// The number of names in a null-terminated list.
int RowItemCount(char const* const* items);

#pragma once

// The tag declarations of an option set as a table: one row per tag, in tag order, with the
// value cell's kind, its initial value and whether the tag is an option tag. The sets of the
// options model create and reset their tags through it, so the stored layout (names, order,
// value classes) and the defaults live in one place per set.
//
// A row of kind ByKey names a class that a higher layer (or a later build) registers: its cell
// is made through the class registry, and a class that is not registered gives an OptPending
// placeholder, whose stored record is empty and never matches a record of the real class.

#include "cell/HCell.h"

enum class e_OptKind : int {
    Int,   // IntCell
    Bool,  // BoolCell
    Dbl,   // DblCell
    Dist,  // DistCell
    Angle, // AngleCell
    Str,   // StringCell, empty
    Enum,  // an enumeration cell made by `make`, its value the row's number
    Set,   // an option set made by `make` with its own defaults
    ByKey, // a cell made by class key from `className` (a set, or an enumeration with a value)
};

struct s_OptTagDef {
    char const* name;
    e_OptKind kind;
    double value = 0.0;
    Cell* (*make)() = nullptr;
    char const* className = nullptr;
    // Carries the option-tag flag (passed down into a nested set's tags).
    bool opt = false;
    // The reset leaves the value as it is.
    bool noReset = false;
};

// A new value cell for the row, holding the row's initial value.
Cell* OptMakeTagValue(s_OptTagDef const& def);

// Creates the rows from the cell's current tag count on (a cell holding all of them gets none).
void OptAllocTags(HCell& cell, s_OptTagDef const* defs, int count);

// Resets tag index by its row: a scalar gets the row's initial value and is marked dirty, unless
// the row keeps it (noReset: value and mark stay); a nested tagged cell runs its own
// DefaultTags, kept row or not. A tag whose value is not of the row's kind is left.
void OptDefaultTag(HCell& cell, s_OptTagDef const& def, int index);
// Resets every tag as OptDefaultTag, from the last to the first.
void OptDefaultTags(HCell& cell, s_OptTagDef const* defs, int count);
// The index of the row called name exactly; -1 for any other name and for null.
int OptFindTagName(s_OptTagDef const* defs, int count, char const* name);

// Sets a number into the value of a tag (an integer, enumeration, bool or double cell),
// marking it dirty; false for any other value.
bool OptSetTagNumber(BTag& tag, double value);

// The number a tag holds (integer, enumeration, bool or double cell); 0 for other values.
double OptTagNumber(BTag const& tag);

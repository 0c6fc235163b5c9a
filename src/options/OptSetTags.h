#pragma once

// The tag tables of the option sets. An option set is a tagged cell whose tags are fixed: each
// has a name, a value class and an initial value, in an order that is also the stored order.
// Every set describes its tags once, in a constant table, and builds, resets and looks up its
// tags through the routines here, so that the order, the initial values and the resets cannot
// drift apart.
//
// Reset of one tag: a scalar gets its reset value (the initial value unless the row declares
// its own, c_optTagOwnReset) and the tag is marked dirty; a kept scalar (c_optTagKept) is left
// exactly as it is, value and dirty mark. A nested option set is reset by its own resets,
// recursively, whether or not the tag is kept: what it keeps is its own rows' business. A
// value whose class is not the table's (which no stored data can cause, since reading never
// replaces a value cell) is not touched.
//
// Host user-interface thread only, like the options tree.

class Cell;
class HCell;

// The kind of value cell a tag owns.
enum class OptTagKind : unsigned char {
    Int,    // IntCell; switches hold 0 or 1
    Dbl,    // DblCell
    Dist,   // DistCell
    Angle,  // AngleCell
    Bool,   // BoolCell
    Str,    // StringCell, initially empty
    Vec2D,  // Vec2DCell (value, value2)
    Enum,   // an enumeration cell made by `make`, holding `value`
    Nested, // a tagged cell made by `make` with its own initial values; reset runs its resets
    Other   // a cell made by `make` with its own initial value; reset only marks it dirty
};

// The tag's reset leaves it as it is: no value step, no dirty mark.
inline constexpr unsigned c_optTagKept = 1;
// The tag (and every tag below a tagged value) carries the option flag from its creation on.
inline constexpr unsigned c_optTagFlag = 2;
// The reset writes the row's `reset` rather than its initial value.
inline constexpr unsigned c_optTagOwnReset = 4;

// The factory of a table row whose cell class has no `Create` of its own (the cell model's
// CreateCellOf serves the classes that have one): a new cell of class C with its defaults.
template <class C>
Cell* OptTagNew() {
    return new C();
}

struct OptTagDesc {
    char const* name;
    OptTagKind kind;
    // Initial value of the number kinds and of an enumeration; x of a Vec2D.
    double value;
    // y of a Vec2D.
    double value2;
    // Factory of the enumeration, nested and other kinds.
    Cell* (*make)();
    // Class key of the cell that `make` gives.
    unsigned long long key;
    unsigned flags;
    // The value the reset writes when the row has c_optTagOwnReset.
    double reset = 0.0;
};

struct OptTagTable {
    OptTagDesc const* tags;
    int count;
};

// Appends the table's tags from the set's current tag count on, each with a new value cell
// holding its initial value: a set that already holds some of them (a derived class's set
// holding its base's tags, a set read part-way) gets only the missing ones, never a second
// tag of a name it has.
void OptSetAllocTags(HCell& set, OptTagTable const& table);
// Resets tag `index` as described above; an index outside the table or the set does nothing.
void OptSetTagDefault(HCell& set, OptTagTable const& table, int index);
// Resets every tag, from the last to the first.
void OptSetDefaultTags(HCell& set, OptTagTable const& table);
// The index of the tag whose name equals name exactly (case counts); -1 for any other name and
// for null.
int OptSetFindTagName(OptTagTable const& table, char const* name);

// Brings every enumeration value beneath cell (its tags' values and, recursively, the tags of
// nested tagged cells) into its range 0 to Cnt - 1 or to the initial value of its tag: a value
// outside the range takes the value of the same tag of a freshly made cell of the owner's
// class, or 0 when there is none. An initial value outside the range (a library choice's type
// -1, none) is a value the readers take, and stays. Returns the number of values mended.
int OptMendEnums(HCell& cell);

// Typed reads of a tag's value for the sets' own operations: the integer of an IntCell or an
// enumeration, the number of a DblCell (or a distance or angle); fallback when the set has no
// such tag or the value is of another class.
int OptSetInt(HCell const& set, int index, int fallback);
double OptSetDbl(HCell const& set, int index, double fallback);
// The integer of tag index used as an index into a table of count entries: the stored value
// when it lies in 0 to count - 1, otherwise fallback (a stored file may hold any number).
int OptSetIndex(HCell const& set, int index, int count, int fallback);
// Writes through the tag so that the tag and the set are marked dirty; false, nothing written
// or marked, when the tag is missing or holds another class.
bool OptSetSetInt(HCell& set, int index, int value);
bool OptSetSetDbl(HCell& set, int index, double value);

/*
 * Builds and maintains the tags of an option set from a table in which row i describes tag i.
 * OptSetAllocTags creates the values, and the reset functions later return them to the row's
 * values after checking that each value still has the class its row asks for. The getters and
 * setters work by the same index and answer a missing tag or wrong class with the fallback or
 * false. OptMendEnums needs no table: it repairs out-of-range enumeration values by comparing with
 * a newly created set of the same class.
 */
#include "options/OptSetTags.h"

#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"

#include <cstring>

namespace {

Cell* OptTagMakeValue(OptTagDesc const& d) {
    switch (d.kind) {
    case OptTagKind::Int:
        return new IntCell(static_cast<int>(d.value));
    case OptTagKind::Dbl:
        return new DblCell(d.value);
    case OptTagKind::Dist:
        return new DistCell(d.value);
    case OptTagKind::Angle:
        return new AngleCell(d.value);
    case OptTagKind::Bool:
        return new BoolCell(d.value != 0.0);
    case OptTagKind::Str:
        return new StringCell();
    case OptTagKind::Vec2D:
        return new Vec2DCell(Vec2<double>(d.value, d.value2));
    case OptTagKind::Enum: {
        Cell* const c = d.make != nullptr ? d.make() : nullptr;
        // The initial value is written only if the factory made the class the row names, since the
        // cast to EnumICell relies on that key. A cell of another class is returned with its own
        // value.
        if (c != nullptr && c->CellSKey() == d.key)
            static_cast<EnumICell*>(c)->IntM() = static_cast<int>(d.value);
        return c;
    }
    case OptTagKind::Nested:
    case OptTagKind::Other:
        return d.make != nullptr ? d.make() : nullptr;
    }
    return nullptr;
}

// The key the value of a tag of this kind must have.
unsigned long long OptTagKey(OptTagDesc const& d) {
    switch (d.kind) {
    case OptTagKind::Int:
        return IntCell::c_skey;
    case OptTagKind::Dbl:
        return DblCell::c_skey;
    case OptTagKind::Dist:
        return DistCell::c_skey;
    case OptTagKind::Angle:
        return AngleCell::c_skey;
    case OptTagKind::Bool:
        return BoolCell::c_skey;
    case OptTagKind::Str:
        return StringCell::c_skey;
    case OptTagKind::Vec2D:
        return Vec2DCell::c_skey;
    default:
        return d.key;
    }
}

// Stores the row's reset value into value, a scalar cell of the tag's own class.
void OptTagStoreReset(OptTagDesc const& d, Cell& value) {
    // A row has a separate reset value only when c_optTagOwnReset is set; otherwise it resets to
    // the value it was created with. For value 5 and reset 8, the result is 8 with the flag and 5
    // without.
    double const v = (d.flags & c_optTagOwnReset) != 0 ? d.reset : d.value;
    switch (d.kind) {
    case OptTagKind::Int:
        static_cast<IntCell&>(value).Ini(static_cast<int>(v));
        break;
    case OptTagKind::Dbl:
    case OptTagKind::Dist:
    case OptTagKind::Angle:
        static_cast<DblCell&>(value).Ini(v);
        break;
    case OptTagKind::Bool:
        static_cast<BoolCell&>(value).Ini(v != 0.0);
        break;
    case OptTagKind::Str:
        static_cast<StringCell&>(value).Reset();
        break;
    case OptTagKind::Vec2D:
        // Only x can take the separate reset value; y goes back to value2 in both cases.
        static_cast<Vec2DCell&>(value).Ini(Vec2<double>(v, d.value2));
        break;
    case OptTagKind::Enum:
        static_cast<EnumICell&>(value).IntM() = static_cast<int>(v);
        break;
    case OptTagKind::Nested:
    case OptTagKind::Other:
        break;
    }
}

Cell const* OptSetValue(HCell const& set, int index) {
    if (index < 0 || index >= set.TagCount()) return nullptr;
    BTag const& tag = set.TagC(index);
    return tag.IsTag() ? tag.Get() : nullptr;
}

} // namespace

void OptSetAllocTags(HCell& set, OptTagTable const& table) {
    // Starting at the current count makes a repeated call harmless: a set with 3 tags and a table
    // of 5 rows gains rows 3 and 4, and a second call adds nothing. Tags already present must
    // match the table's first rows, because everything else here pairs them by index.
    for (int i = set.TagCount(); i < table.count; ++i) {
        OptTagDesc const& d = table.tags[i];
        Tag& tag = set.AddTag(d.name, OptTagMakeValue(d));
        if ((d.flags & c_optTagFlag) != 0) tag.SetOptFlagRecur();
    }
}

void OptSetTagDefault(HCell& set, OptTagTable const& table, int index) {
    if (index < 0 || index >= table.count || index >= set.TagCount()) return;
    OptTagDesc const& d = table.tags[index];
    BTag& tag = set.TagM(index);
    if (!tag.IsTag()) return;
    Cell* const value = tag.GetM();
    // This key check is what makes the unchecked casts in OptTagStoreReset valid. A value of
    // another class is left untouched.
    if (value == nullptr || value->CellSKey() != OptTagKey(d)) return;
    // Nested sets are handled before the c_optTagKept test, so that flag does not stop a nested
    // set from resetting its own tags.
    if (d.kind == OptTagKind::Nested) {
        // The nested set's own resets mark what they change, and its dirt rises from there.
        if (value->IsInherited(HCell::c_skey)) static_cast<HCell*>(value)->DefaultTags();
        return;
    }
    if ((d.flags & c_optTagKept) != 0) return;
    OptTagStoreReset(d, *value);
    tag.Dirty();
}

void OptSetDefaultTags(HCell& set, OptTagTable const& table) {
    for (int i = table.count - 1; i >= 0; --i) OptSetTagDefault(set, table, i);
}

int OptSetFindTagName(OptTagTable const& table, char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < table.count; ++i)
        if (std::strcmp(table.tags[i].name, name) == 0) return i;
    return -1;
}

int OptSetInt(HCell const& set, int index, int fallback) {
    Cell const* const value = OptSetValue(set, index);
    if (value == nullptr) return fallback;
    if (value->CellSKey() == IntCell::c_skey) return static_cast<IntCell const*>(value)->Val();
    // Enumerations are matched by inheritance, because each has its own key, while a plain integer
    // must be exactly an IntCell.
    if (value->IsInherited(EnumICell::c_skey)) return static_cast<EnumICell const*>(value)->Int();
    return fallback;
}

int OptSetIndex(HCell const& set, int index, int count, int fallback) {
    int const v = OptSetInt(set, index, fallback);
    // The fallback itself is not checked against count. With count 6 and fallback -1, a stored 6
    // gives -1, so a caller that indexes an array must pass a fallback within range.
    return v >= 0 && v < count ? v : fallback;
}

double OptSetDbl(HCell const& set, int index, double fallback) {
    Cell const* const value = OptSetValue(set, index);
    if (value == nullptr) return fallback;
    unsigned long long const key = value->CellSKey();
    // Distances and angles are read as the DblCell they derive from. An integer cell is not
    // converted but gives the fallback.
    if (key == DblCell::c_skey || key == DistCell::c_skey || key == AngleCell::c_skey)
        return static_cast<DblCell const*>(value)->Val();
    return fallback;
}

bool OptSetSetInt(HCell& set, int index, int value) {
    if (index < 0 || index >= set.TagCount()) return false;
    BTag& tag = set.TagM(index);
    if (!tag.IsTag()) return false;
    int* const slot = tag.IntDirt();
    if (slot == nullptr) return false;
    *slot = value;
    return true;
}

bool OptSetSetDbl(HCell& set, int index, double value) {
    if (OptSetValue(set, index) == nullptr) return false;
    BTag& tag = set.TagM(index);
    unsigned long long const key = tag.Get()->CellSKey();
    // The class is tested through Get before GetDirt is called, so a refused write returns without
    // requesting the value for change.
    if (key != DblCell::c_skey && key != DistCell::c_skey && key != AngleCell::c_skey) return false;
    static_cast<DblCell*>(tag.GetDirt())->Ini(value);
    return true;
}

// Returns the number of values changed, nested sets included. A nested set is mended by its own
// call, which compares with a new object of that nested set's class.
int OptMendEnums(HCell& cell) {
    int mended = 0;
    // Made only when a value needs it: the owner's class with its initial values.
    Cell* fresh = nullptr;
    bool triedFresh = false;
    for (int i = 0; i < cell.TagCount(); ++i) {
        BTag& tag = cell.TagM(i);
        if (!tag.IsTag()) continue;
        Cell* const value = tag.GetM();
        if (value == nullptr) continue;
        if (value->IsInherited(HCell::c_skey)) {
            mended += OptMendEnums(*static_cast<HCell*>(value));
            continue;
        }
        if (!value->IsInherited(EnumICell::c_skey)) continue;
        EnumICell& e = *static_cast<EnumICell*>(value);
        if (e.Int() >= 0 && e.Int() < e.Cnt()) continue;
        // Creation is tried at most once per call, even when it fails or yields something other
        // than an HCell; replacements then fall back to 0.
        if (!triedFresh) {
            triedFresh = true;
            fresh = Cell::CreateBySKey(cell.CellSKey());
            if (fresh != nullptr && !fresh->IsInherited(HCell::c_skey)) {
                delete fresh;
                fresh = nullptr;
            }
        }
        // The owner's initial value is one its readers take, even outside the range (a library
        // choice's type -1, none): it stays, so that a load and a save give back what was
        // stored; any other value takes it.
        int repl = 0;
        if (fresh != nullptr && i < static_cast<HCell*>(fresh)->TagCount()) {
            BTag const& ft = static_cast<HCell*>(fresh)->TagC(i);
            Cell const* const fv = ft.IsTag() ? ft.Get() : nullptr;
            // The new set's tag counts as the counterpart only if index, class and name all agree,
            // so a set whose tags are ordered differently does not lend a value from an unrelated
            // tag.
            if (fv != nullptr && fv->CellSKey() == value->CellSKey() &&
                ft.m_name.IsEqual(tag.m_name))
                repl = static_cast<EnumICell const*>(fv)->Int();
        }
        // With 6 choices and an initial value of 2, a stored 9 becomes 2 and is counted. A stored
        // -1 whose initial value is also -1 stops here, neither marked dirty nor counted.
        if (e.Int() == repl) continue;
        e.IntM() = repl;
        tag.Dirty();
        ++mended;
    }
    delete fresh;
    return mended;
}

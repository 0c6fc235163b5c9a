/*
 * Rows of a constant table become value cells, and the same rows later drive resets and name
 * lookup. OptAllocTags makes each missing cell through OptMakeTagValue, while OptDefaultTags walks
 * the rows backwards through OptDefaultTag, which writes numbers with OptSetTagNumber. Cells are
 * checked by class key before a cast, so a value of an unexpected class is left alone.
 */
#include "options/OptTagTable.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "options/GlobalOpt.h"

#include <cstring>

Cell* OptMakeTagValue(s_OptTagDef const& def) {
    switch (def.kind) {
    case e_OptKind::Int:
        return new IntCell(static_cast<int>(def.value));
    case e_OptKind::Bool:
        return new BoolCell(def.value != 0.0);
    case e_OptKind::Dbl:
        return new DblCell(def.value);
    case e_OptKind::Dist:
        return new DistCell(def.value);
    case e_OptKind::Angle:
        return new AngleCell(def.value);
    case e_OptKind::Str:
        return new StringCell();
    case e_OptKind::Enum:
    case e_OptKind::Set: {
        Cell* const made = def.make != nullptr ? def.make() : nullptr;
        // A placeholder still fills the tag's place, so the rows after it keep their indexes.
        if (made == nullptr) return new OptPending();
        if (def.kind == e_OptKind::Enum && made->IsInherited(EnumICell::c_skey))
            static_cast<EnumICell*>(made)->IntM() = static_cast<int>(def.value);
        return made;
    }
    case e_OptKind::ByKey: {
        // Key 0 stands for a row without a class name and skips the registry; a key that yields no
        // cell is handed on to the placeholder.
        unsigned long long const key = def.className != nullptr ? Crc64(def.className) : 0ull;
        Cell* const made = key != 0 ? Cell::CreateBySKey(key) : nullptr;
        if (made == nullptr) return new OptPending(key);
        if (made->IsInherited(EnumICell::c_skey))
            static_cast<EnumICell*>(made)->IntM() = static_cast<int>(def.value);
        return made;
    }
    }
    return new OptPending();
}

void OptAllocTags(HCell& cell, s_OptTagDef const* defs, int count) {
    // Starting at the current count makes a repeated call harmless: with 5 tags present and 8
    // rows, only rows 5 to 7 are added.
    for (int i = cell.TagCount(); i < count; ++i) {
        Tag& tag = cell.AddTag(defs[i].name, OptMakeTagValue(defs[i]));
        // The flag is set once the value is in the tag, so that the recursion can reach a nested
        // set's tags.
        if (defs[i].opt) tag.SetOptFlagRecur();
    }
}

bool OptSetTagNumber(BTag& tag, double value) {
    Cell* const v = tag.GetM();
    if (v == nullptr) return false;
    // The cast drops the fraction, so 2.9 is stored as 2.
    if (v->IsInherited(EnumICell::c_skey) || v->CellSKey() == IntCell::c_skey) {
        *tag.IntDirt() = static_cast<int>(value);
        return true;
    }
    if (v->CellSKey() == BoolCell::c_skey) {
        static_cast<BoolCell*>(tag.GetDirt())->Ini(value != 0.0);
        return true;
    }
    if (v->IsInherited(DblCell::c_skey)) {
        static_cast<DblCell*>(tag.GetDirt())->Ini(value);
        return true;
    }
    return false;
}

double OptTagNumber(BTag const& tag) {
    Cell const* const v = tag.Get();
    if (v == nullptr) return 0.0;
    if (v->IsInherited(EnumICell::c_skey)) return static_cast<EnumICell const*>(v)->Int();
    if (v->CellSKey() == IntCell::c_skey) return static_cast<IntCell const*>(v)->Val();
    if (v->CellSKey() == BoolCell::c_skey) return static_cast<BoolCell const*>(v)->Val() ? 1 : 0;
    if (v->IsInherited(DblCell::c_skey)) return static_cast<DblCell const*>(v)->Val();
    return 0.0;
}

void OptDefaultTag(HCell& cell, s_OptTagDef const& def, int index) {
    if (index < 0 || index >= cell.TagCount()) return;
    BTag& tag = cell.TagM(index);
    if (!tag.IsTag()) return;
    Cell* const v = tag.GetM();
    if (v == nullptr) return;
    // A nested set is reset by its own resets, which mark what they change.
    if (v->IsInherited(HCell::c_skey)) {
        // This runs before the noReset test, so a kept row does not shield a nested set. A nested
        // set under a row of any other kind is left as it is.
        if (def.kind == e_OptKind::Set || def.kind == e_OptKind::ByKey)
            static_cast<HCell*>(v)->DefaultTags();
        return;
    }
    if (def.noReset) return;
    switch (def.kind) {
    case e_OptKind::Str:
        if (v->CellSKey() == StringCell::c_skey) static_cast<StringCell*>(tag.GetDirt())->Reset();
        break;
    case e_OptKind::Set:
        break;
    case e_OptKind::ByKey:
        // Only an enumeration takes the row's number; a placeholder stays untouched.
        if (v->IsInherited(EnumICell::c_skey)) OptSetTagNumber(tag, def.value);
        break;
    default:
        OptSetTagNumber(tag, def.value);
        break;
    }
}

void OptDefaultTags(HCell& cell, s_OptTagDef const* defs, int count) {
    // The smaller count bounds both the tags and the rows: 10 tags with 8 rows resets 7 down to 0
    // and leaves tags 8 and 9.
    int const n = cell.TagCount() < count ? cell.TagCount() : count;
    for (int i = n - 1; i >= 0; --i) OptDefaultTag(cell, defs[i], i);
}

int OptFindTagName(s_OptTagDef const* defs, int count, char const* name) {
    if (name == nullptr) return -1;
    // The search runs from the end, so of two rows with the same name the later one would be
    // found.
    for (int i = count - 1; i >= 0; --i)
        if (std::strcmp(defs[i].name, name) == 0) return i;
    return -1;
}

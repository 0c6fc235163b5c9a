#include "options/OptTagTable.h"

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "options/GlobalOpt.h"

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
        if (made == nullptr) return new OptPending();
        if (def.kind == e_OptKind::Enum && made->IsInherited(EnumICell::c_skey))
            static_cast<EnumICell*>(made)->IntM() = static_cast<int>(def.value);
        return made;
    }
    case e_OptKind::ByKey: {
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
    for (int i = cell.TagCount(); i < count; ++i) {
        Tag& tag = cell.AddTag(defs[i].name, OptMakeTagValue(defs[i]));
        if (defs[i].opt) tag.SetOptFlagRecur();
    }
}

bool OptSetTagNumber(BTag& tag, double value) {
    Cell* const v = tag.GetM();
    if (v == nullptr) return false;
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

void OptDefaultTags(HCell& cell, s_OptTagDef const* defs, int count) {
    int const n = cell.TagCount() < count ? cell.TagCount() : count;
    for (int i = 0; i < n; ++i) {
        s_OptTagDef const& def = defs[i];
        if (def.noReset) continue;
        BTag& tag = cell.TagM(i);
        switch (def.kind) {
        case e_OptKind::Str: {
            Cell* const v = tag.GetM();
            if (v != nullptr && v->CellSKey() == StringCell::c_skey)
                static_cast<StringCell*>(tag.GetDirt())->Reset();
            break;
        }
        case e_OptKind::Set:
        case e_OptKind::ByKey: {
            Cell* const v = tag.GetM();
            if (v != nullptr && v->IsInherited(HCell::c_skey))
                static_cast<HCell*>(tag.GetDirt())->DefaultTags();
            else if (v != nullptr && v->IsInherited(EnumICell::c_skey))
                OptSetTagNumber(tag, def.value);
            break;
        }
        default:
            OptSetTagNumber(tag, def.value);
            break;
        }
    }
}

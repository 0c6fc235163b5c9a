/*
 * Walks tables of control rows to describe a panel, and moves single values between the controls
 * and the tags behind them. ShowRow and StoreRow mirror each other: both try the row's own
 * operation first, then resolve its tag and switch on the kind, using the RowTag helpers, which
 * check the type of the held cell before they cast it. Numbers take one more step on the way in:
 * RowNumber decides between clamping and refusing before a tag is touched.
 */
#include "ntools/ControlRows.h"

#include "base/ClampNumber.h"
#include "base/WrapIndex.h"
#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "scene/Choice.h"
#include "scene/Controls.h"
#include "sys/SysIO.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

// A null list counts as 0 names, which StoreRow takes as nothing to choose from.
int RowItemCount(char const* const* items) {
    int n = 0;
    if (items != nullptr)
        while (items[n] != nullptr) ++n;
    return n;
}

void DescribeRows(Controls& c, ControlRows rows) {
    for (ControlRow const& r : rows) {
        switch (r.kind) {
        case e_RowGroup:
            c.AddGroup(r.id, r.parent, r.label, r.form);
            break;
        case e_RowSeparator:
            c.AddSeparator(r.id, r.parent);
            break;
        case e_RowButton:
            c.AddButton(r.id, r.parent, r.label);
            break;
        case e_RowCheck:
            c.AddCheck(r.id, r.parent, r.label);
            break;
        case e_RowInt:
            // The range is held as doubles. A 32-bit int is exact in a double, so even an upper
            // end of 2147483647 survives the cast back.
            c.AddInt(r.id, r.parent, r.label, static_cast<int>(r.min), static_cast<int>(r.max), 1,
                     r.flag);
            break;
        case e_RowEnum:
            c.AddEnum(r.id, r.parent, r.label, r.items);
            break;
        case e_RowPopup:
            c.AddPopup(r.id, r.parent, r.label, r.items);
            break;
        case e_RowNumber:
            c.AddNumber(r.id, r.parent, r.label, r.form, 0.0, r.min, r.max);
            break;
        }
    }
}

// The first match wins, so an id must be unique within its table. The pointer goes into the
// caller's table and is good only as long as that table lives.
ControlRow const* FindRow(ControlRows rows, int id) {
    for (ControlRow const& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}

int RowTagInt(BTag const* t) {
    if (t == nullptr) return 0;
    Cell const* v = t->Get();
    if (v != nullptr && v->CellSKey() == BoolCell::c_skey)
        return static_cast<BoolCell const*>(v)->Val() ? 1 : 0;
    return t->Int();
}

bool RowTagSetInt(BTag* t, int v) {
    if (t == nullptr || t->Get() == nullptr) return false;
    if (t->Get()->CellSKey() == BoolCell::c_skey) {
        static_cast<BoolCell*>(t->GetDirt())->Ini(v != 0);
        return true;
    }
    int* slot = t->IntDirt();
    if (slot == nullptr) return false;
    *slot = v;
    return true;
}

double RowTagDbl(BTag const* t) {
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    if (v == nullptr || !v->IsInherited(DblCell::c_skey)) return 0.0;
    return static_cast<DblCell const*>(v)->Val();
}

bool RowTagSetDbl(BTag* t, double v) {
    // The type is checked through the reading access, so a refused write never reaches GetDirt and
    // leaves the tag unmarked.
    Cell const* c = t != nullptr ? t->Get() : nullptr;
    if (c == nullptr || !c->IsInherited(DblCell::c_skey)) return false;
    static_cast<DblCell*>(t->GetDirt())->Ini(v);
    return true;
}

bool ShowRow(Choice& ch, Controls& c, ControlRow const& row) {
    // The row's own operation runs before the tag is looked up, so a row without a tag can still
    // show a value.
    if (row.show != nullptr) return row.show(ch, c, row);
    BTag* t = row.tag != nullptr ? row.tag(ch) : nullptr;
    if (t == nullptr || t->Get() == nullptr) return false;
    switch (row.kind) {
    case e_RowCheck:
    case e_RowInt:
    case e_RowEnum:
    case e_RowPopup:
        c.SetInt(row.id, RowTagInt(t));
        return true;
    case e_RowNumber:
        c.SetNumber(row.id, RowTagDbl(t));
        return true;
    default:
        return false;
    }
}

bool StoreRow(Choice& ch, Controls& c, ControlRow const& row) {
    if (row.store != nullptr) return row.store(ch, c, row);
    BTag* t = row.tag != nullptr ? row.tag(ch) : nullptr;
    if (t == nullptr) return false;
    switch (row.kind) {
    case e_RowCheck:
    case e_RowInt:
        return RowTagSetInt(t, c.GetInt(row.id));
    case e_RowEnum:
    case e_RowPopup: {
        int const n = RowItemCount(row.items);
        // Without names there is no range to wrap the number into.
        if (n == 0) return false;
        // Any stored or typed number names a value: -1 is the last one.
        return RowTagSetInt(t, WrapIndex(c.GetInt(row.id), n));
    }
    case e_RowNumber: {
        double v = 0;
        // The order matters: v reaches the tag only once RowNumber has accepted it, so a refused
        // number leaves the stored value as it was.
        return RowNumber(c, row, v) && RowTagSetDbl(t, v);
    }
    default:
        return false;
    }
}

namespace {

// A bound of a number row as its unit shows it.
std::string RowBoundText(ControlRow const& row, double v) {
    // Angles are stored in radians but said in degrees: a bound of pi reads "180 degrees".
    char buf[48];
    if (row.form == e_UnitAngle)
        std::snprintf(buf, sizeof buf, "%.10g degrees", v * 180.0 / std::numbers::pi);
    else if (row.form == e_UnitDist)
        std::snprintf(buf, sizeof buf, "%.10g m", v);
    else
        std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

void RowSayRefused(ControlRow const& row) {
    SysIO* io = SysIOAccess();
    if (io == nullptr) return;
    std::string const text = std::string("\"") + (row.label != nullptr ? row.label : "") +
                             "\" is at most " + RowBoundText(row, row.max) +
                             ": the value typed is not taken.";
    io->MessageError(text.c_str(), nullptr);
}

} // namespace

bool RowNumber(Controls& c, ControlRow const& row, double& out) {
    double v = c.GetNumber(row.id);
    // The finite test keeps an infinite number away from the message; ClampNumber turns it down
    // below. With a top of 100, a refusing row takes 100 and rejects 100.5, while any other row
    // stores 100 for both. out is written only on success.
    if (row.refuses && std::isfinite(v) && v > row.max) {
        RowSayRefused(row);
        return false;
    }
    if (!ClampNumber(v, row.min, row.max)) return false;
    out = v;
    return true;
}

bool RowEnabled(Choice& ch, ControlRow const& row) {
    return row.enabled == nullptr || row.enabled(ch);
}

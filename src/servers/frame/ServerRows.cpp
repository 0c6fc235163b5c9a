/*
 * Turns tables of control rows into the lists a host panel needs, and passes typed values through
 * the row's rules before they are stored. A read goes from ServerRowGet to the legacy option block
 * or, through ServerRowTag, to a tag of the options or the tool. A store takes the same route,
 * with ServerRowEntry for whole numbers and ServerRowFold for single doubles. Shared state
 * includes the rows being served, which lets messages number rows with equal labels, and a refusal
 * counter, which tells a refused value from one that is merely not finite.
 */
#include "servers/frame/ServerRows.h"

#include "base/ClampNumber.h"
#include "cell/HCell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"
#include "sys/SysIO.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>

// The host knows control types by these words, so they must match its names exactly. RowIsInt has
// to agree with them on which kinds hold an int, or a value would be read through a pointer of the
// wrong type.
char const* ServerKindClass(ServerKind k) {
    switch (k) {
    case ServerKind::Flag:
        return "iBoolean";
    case ServerKind::Choice:
        return "iChoice";
    case ServerKind::PopChoice:
        return "iPopChoice";
    case ServerKind::Count:
        return "integer";
    case ServerKind::Length:
        return "distance";
    case ServerKind::Angle:
        return "angle";
    case ServerKind::Number:
        return "float";
    case ServerKind::Percent:
        return "percent";
    case ServerKind::Position:
        return "distance3";
    case ServerKind::Angles:
        return "angle3";
    case ServerKind::Button:
        return "vButton";
    case ServerKind::Thumbnail:
        return "dThumbnail";
    case ServerKind::Color:
        return "color";
    case ServerKind::Info:
        return "sInfo";
    case ServerKind::FileName:
        return "sFileName";
    }
    return "float";
}

// The entry with id 0 and null pointers ends the list for the host. Labels are passed as pointers,
// so the rows' strings must outlive the returned controls.
std::vector<st_XPanelControl> ServerRowControls(ServerRows rows) {
    std::vector<st_XPanelControl> out;
    out.reserve(rows.size() + 1);
    for (ServerRow const& r : rows) out.push_back({r.id, r.label, ServerKindClass(r.kind)});
    out.push_back({0, nullptr, nullptr});
    return out;
}

// Builds one flat run of pointer-sized words: a hint code, the control's id, then the arguments of
// that code. The host steps through it by the length or the closing null that belongs to the code,
// so one word too few or too many shifts everything after it.
std::vector<void*> ServerRowHints(ServerRows rows, ServerPanelHints const& panel) {
    std::vector<void*> out;
    for (ServerRow const& r : rows) {
        void* const id = ServerHintWord(r.id);
        if (r.names != nullptr)
            out.insert(out.end(),
                       {ServerHintWord(VH_XPHINT_NAMES), id, ServerHintPtr(r.names), nullptr});
        if (r.popCount != nullptr && r.popName != nullptr)
            out.insert(out.end(), {ServerHintWord(VH_XPHINT_POPUP_FUNCS), id,
                                   ServerHintFunc(r.popCount), ServerHintFunc(r.popName)});
        if (r.click != nullptr)
            out.insert(out.end(), {ServerHintWord(VH_XPHINT_BUTTON), id, ServerHintFunc(r.click)});
        if (r.draw != nullptr)
            out.insert(out.end(), {ServerHintWord(VH_XPHINT_DRAW_FUNC), id, ServerHintFunc(r.draw),
                                   ServerHintWord(VH_XPHINT_CLICK_FUNC), id,
                                   ServerHintFunc(r.areaClick), nullptr});
        if (r.areaStyle != 0)
            out.insert(out.end(), {ServerHintWord(VH_XPHINT_AREA_STYLE), id, nullptr,
                                   ServerHintWord(static_cast<unsigned long>(r.areaStyle))});
        if (r.buttons)
            out.insert(out.end(), {ServerHintWord(VH_XPHINT_CHOICE_STYLE), id, ServerHintWord(1)});
        // The host raises a smaller entry to the least before the row sees it: where the row
        // refuses the least itself (a size at least 1e-5 hinted at 0), the refusal would quote
        // the raised value, not the typed one, so the row's own rule is left to tell it.
        if (r.hasLeast && !ServerRowRefuses(r, r.least))
            out.insert(out.end(), {ServerHintWord(VH_XPHINT_MINIMUM), id,
                                   ServerHintWord(static_cast<unsigned long>(r.least))});
        if (r.fileTitle != nullptr)
            out.insert(out.end(), {ServerHintWord(VH_XPHINT_FILE_REQUEST), id,
                                   ServerHintWord(static_cast<unsigned long>(r.fileKind)),
                                   ServerHintPtr(r.fileTitle), nullptr, nullptr});
    }
    // The group ends form a single hint: one code, the ids of the rows that end a group, and a
    // null. The first pass finds out whether there are any, so that no empty list is written.
    bool ends = false;
    for (ServerRow const& r : rows) ends = ends || r.endsGroup;
    if (ends) {
        out.push_back(ServerHintWord(VH_XPHINT_GROUP_END));
        for (ServerRow const& r : rows)
            if (r.endsGroup) out.push_back(ServerHintWord(r.id));
        out.push_back(nullptr);
    }
    if (panel.title != nullptr)
        out.insert(out.end(), {ServerHintWord(VH_XPHINT_TITLE), ServerHintPtr(panel.title)});
    if (panel.change != nullptr)
        out.insert(out.end(),
                   {ServerHintWord(VH_XPHINT_CHANGE_FUNC), ServerHintFunc(panel.change)});
    // Ends the whole run, after the panel's own title and change function.
    out.push_back(nullptr);
    return out;
}

// The first match wins, so ids must be unique within one panel's rows. The pointer leads into the
// caller's rows and lives as long as they do.
ServerRow const* ServerFindRow(ServerRows rows, unsigned long id) {
    for (ServerRow const& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}

// A store is turned away in one case: the row has storesShown set and its shown function answers
// no for this instance. An unknown row is let through, which leaves the decision to the caller.
bool ServerRowTakes(ServerRow const* r, void* inst) {
    return r == nullptr || !r->storesShown || r->shown == nullptr || r->shown(inst);
}

// Null stands for a place that does not exist now, such as a tool not yet made or an index outside
// the tag count. Rows kept in the legacy block have no tag and also end in null, which is why
// ServerRowGet and ServerRowSet deal with them first.
BTag* ServerRowTag(ServerRow const& r, HCell* tool) {
    switch (r.at.where) {
    case ServerAt::Opt:
        return ServerOptTag(r.at.tag);
    case ServerAt::OptSet:
        return ServerOptSetTag(r.at.set, r.at.tag);
    case ServerAt::Tool: {
        if (tool == nullptr || r.at.tag < 0 || r.at.tag >= tool->TagCount()) return nullptr;
        return &tool->TagM(r.at.tag);
    }
    case ServerAt::Size:
    case ServerAt::Clone: {
        // A missing tool gives -1 just like a missing "Size" or "Clone" tag, so the test of i
        // below also guards the use of tool.
        int const i =
            tool != nullptr ? tool->FindTag(r.at.where == ServerAt::Size ? "Size" : "Clone") : -1;
        Cell* v = i >= 0 ? tool->TagM(i).GetM() : nullptr;
        // The cell's type is checked before the cast, since the tag could hold something other
        // than a set of tags.
        if (v == nullptr || !v->IsInherited(HCell::c_skey)) return nullptr;
        auto* set = static_cast<HCell*>(v);
        if (r.at.tag < 0 || r.at.tag >= set->TagCount()) return nullptr;
        return &set->TagM(r.at.tag);
    }
    default:
        return nullptr;
    }
}

namespace {

// Gives the address of the number inside the cell, or null when the tag holds another type.
// Writing through it alone does not go through GetDirt; ServerRowStore calls that first.
double* RowDouble(BTag* tag) {
    Cell* v = tag != nullptr ? tag->GetM() : nullptr;
    if (v == nullptr || !v->IsInherited(DblCell::c_skey)) return nullptr;
    return &static_cast<DblCell*>(v)->ValM();
}

// These kinds travel as int, the others handled here as double. Every cast of a host value in this
// code rests on that split.
bool RowIsInt(ServerKind k) {
    return k == ServerKind::Flag || k == ServerKind::Choice || k == ServerKind::PopChoice ||
           k == ServerKind::Count;
}

// The number of values a choice row stores: its Stores, else the count of its names, else
// what its pop-up's count function answers for inst; -1 for a pop-up counted by its function
// without an instance.
int RowChoiceCount(ServerRow const& r, void* inst) {
    // An explicit count beats the names, because a row may store more modes than it names:
    // "Polygon Boolean" names four and stores five, so the answer is 5.
    if (r.stores > 0) return r.stores;
    int n = 0;
    if (r.names != nullptr)
        while (r.names[n] != nullptr) ++n;
    if (n == 0 && r.popCount != nullptr) return inst != nullptr ? r.popCount(inst) : -1;
    return n;
}

} // namespace

namespace {

// The shown copies of the legacy block's fields (the host reads a value before it asks for the
// next one).
int s_row_leg_int = 0;
// A single copy serves all legacy rows, so its address is good only until the next legacy read of
// a double.
double s_row_leg_double = 0.0;

// No bound on that side of a number's range.
constexpr double c_row_unbounded = std::numeric_limits<double>::max();

// The rows the frame serves now (ServerRowsServed).
ServerRows s_rows_served;

// Compares the text, not the pointers, so equal labels from different string literals match. Two
// rows without a label do not count as equal.
bool RowSameLabel(ServerRow const& a, ServerRow const& b) {
    return a.label != nullptr && b.label != nullptr && std::string_view(a.label) == b.label;
}

// A value of the row's kind as the user reads it: a length in metres, an angle in degrees, a
// share in per cent, a count whole.
std::string RowShown(ServerRow const& r, double v) {
    // Ten significant digits keep a limit and a value close to it distinct in the message. An
    // angle of pi/2 reads "90 degrees", and a share of 0.25 reads "25 %".
    char text[64];
    switch (r.kind) {
    case ServerKind::Length:
    case ServerKind::Position:
        std::snprintf(text, sizeof text, "%.10g m", v);
        break;
    case ServerKind::Angle:
    case ServerKind::Angles:
        std::snprintf(text, sizeof text, "%.10g degrees", v * 180.0 / std::numbers::pi);
        break;
    case ServerKind::Percent:
        std::snprintf(text, sizeof text, "%.10g %%", v * 100.0);
        break;
    default:
        std::snprintf(text, sizeof text, "%.10g", v);
        break;
    }
    return text;
}

// How many typed values the rows have refused so far (ServerRowRefusals).
int s_row_refusals = 0;

// Counts the refusal as well as telling it, since ServerRowFoldTyped recognises a refusal by the
// counter and not by the answer of ServerRowFold.
void RowSayRefused(ServerRow const& r) {
    ++s_row_refusals;
    std::string const text = ServerRowQuoted(r) + " must lie between " + RowShown(r, r.withinLo) +
                             " and " + RowShown(r, r.withinHi) + ": the value typed is not taken.";
    ServerErrorMessage(text.c_str());
}

// A finite value that a row did not take was refused: the panel's value shows the stored one
// again (one that is not finite stays as typed).
void RowPutBack(double& in, double stored) {
    // Without this the panel would go on showing a number that was never stored.
    if (std::isfinite(in)) in = stored;
}

// The kind decides the width of the read, so a row's kind must match the field at its offset.
void* RowLegGet(ServerRow const& r) {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr) return nullptr;
    auto const at = static_cast<std::size_t>(r.at.tag);
    if (RowIsInt(r.kind)) {
        s_row_leg_int = leg->Int32(at);
        return &s_row_leg_int;
    }
    s_row_leg_double = leg->Double(at);
    return &s_row_leg_double;
}

// Answers whether something was stored. On success the caller's double receives the folded value,
// so panel and block agree.
bool RowLegSet(ServerRow const& r, void* value) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || value == nullptr) return false;
    auto const at = static_cast<std::size_t>(r.at.tag);
    if (RowIsInt(r.kind)) {
        int& in = *static_cast<int*>(value);
        int const v = ServerRowEntry(r, in);
        leg->SetInt32(at, v);
        // Only a count is written back. With a least of 3 a typed 1 becomes 3 in both places,
        // while a flag typed as 7 is stored as 1 and the caller's 7 stays.
        if (r.kind == ServerKind::Count) in = v;
        return true;
    }
    double& in = *static_cast<double*>(value);
    // Worked on as a copy, because ServerRowFold may change its argument and still answer false.
    double folded = in;
    if (!ServerRowFold(r, folded)) {
        RowPutBack(in, leg->Double(at));
        return false;
    }
    leg->SetDouble(at, folded);
    in = folded;
    return true;
}

} // namespace

void* ServerRowGet(ServerRow const& r, HCell* tool) {
    if (r.at.where == ServerAt::Leg) return RowLegGet(r);
    return ServerRowValue(r, ServerRowTag(r, tool));
}

// Unlike the overload that takes rows and an id, this does not set the served rows. For numbered
// names in messages the caller needs a ServerRowsServed alive around the call.
bool ServerRowSet(ServerRow const& r, HCell* tool, void* value) {
    if (r.at.where == ServerAt::Leg) return RowLegSet(r, value);
    return ServerRowStore(r, ServerRowTag(r, tool), value);
}

// For a double the address leads into the live cell, not to a copy as for the legacy block, so it
// must not be kept beyond the cell's life.
void* ServerRowValue(ServerRow const& r, BTag* tag) {
    if (RowIsInt(r.kind)) return tag != nullptr ? tag->IntM() : nullptr;
    return RowDouble(tag);
}

// False covers a missing tag, a cell of another type, a refused value and one that is not finite.
// Nothing is stored in these cases.
bool ServerRowStore(ServerRow const& r, BTag* tag, void* value) {
    if (tag == nullptr || value == nullptr) return false;
    if (RowIsInt(r.kind)) {
        int& in = *static_cast<int*>(value);
        int* v = tag->IntDirt();
        if (v == nullptr) return false;
        *v = ServerRowEntry(r, in);
        if (r.kind == ServerKind::Count) in = *v;
        return true;
    }
    double& in = *static_cast<double*>(value);
    double folded = in;
    if (!ServerRowFold(r, folded)) {
        // Reads the stored number without GetDirt, since a refused entry changes nothing.
        if (double const* stored = RowDouble(tag)) RowPutBack(in, *stored);
        return false;
    }
    // The type is tested before GetDirt, so a tag that holds no double is left alone. The number
    // is then looked up afresh, so the write does not rely on an address taken before GetDirt.
    if (RowDouble(tag) == nullptr || tag->GetDirt() == nullptr) return false;
    *RowDouble(tag) = folded;
    in = folded;
    return true;
}

void* ServerRowValue(ServerRows rows, unsigned long id, BTag* tag) {
    ServerRow const* r = ServerFindRow(rows, id);
    return r != nullptr ? ServerRowValue(*r, tag) : nullptr;
}

bool ServerRowStore(ServerRows rows, unsigned long id, BTag* tag, void* value) {
    // Has to be alive during the store, because a refusal or range message formed there looks up
    // the row's place among these rows.
    ServerRowsServed const served(rows);
    ServerRow const* r = ServerFindRow(rows, id);
    return r != nullptr && ServerRowStore(*r, tag, value);
}

// Maps a typed whole number to the one to store, without touching the caller's variable. A flag of
// 5 becomes 1, a choice is wrapped into its number of values, and a count is brought between its
// ends.
int ServerRowEntry(ServerRow const& r, int v, void* inst) {
    switch (r.kind) {
    case ServerKind::Flag:
        return v != 0 ? 1 : 0;
    case ServerKind::Choice:
    case ServerKind::PopChoice: {
        // Such a row takes the number as it stands, with no wrapping.
        if (r.fold == ServerFold::Entry) return v;
        int const n = RowChoiceCount(r, inst);
        // A negative n means that the pop-up could not be counted without an instance, so there is
        // nothing to wrap by and v passes through.
        return n < 0 ? v : ServerWrapChoice(v, n);
    }
    default: {
        int const folded = ServerFoldCount(v, r.lo, r.hi);
        ServerRowTellEnd(r, v, folded);
        return folded;
    }
    }
}

// Returns the pointer the caller should read from. For flags and choices that is entry, which must
// outlive the use of the result, and the host's own value is untouched. Other kinds are folded in
// place, and a null row or value comes back as it was.
void* ServerRowOwnValue(ServerRow const* r, void* value, int& entry, void* inst) {
    if (r == nullptr || value == nullptr) return value;
    if (r->kind != ServerKind::Flag && r->kind != ServerKind::Choice &&
        r->kind != ServerKind::PopChoice) {
        ServerRowFoldTyped(r, value);
        return value;
    }
    entry = ServerRowEntry(*r, *static_cast<int*>(value), inst);
    return &entry;
}

// An upper end not above the lower one means no upper end of its own, and the common ceiling
// applies. With lo = 3 and hi = 0 a typed 1 gives 3, and the top is the larger of 3 and
// c_row_count_ceiling.
int ServerFoldCount(int v, int lo, int hi) {
    int const top = hi > lo ? hi : std::max(lo, c_row_count_ceiling);
    if (v < lo) return lo;
    if (v > top) return top;
    return v;
}

std::string ServerRowShown(ServerRow const& r, double v) {
    char text[48];
    if (r.kind == ServerKind::Angle)
        std::snprintf(text, sizeof text, "%g degrees", v * 180.0 / std::numbers::pi);
    else if (r.kind == ServerKind::Percent)
        std::snprintf(text, sizeof text, "%g%%", v * 100.0);
    else
        std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Folds a length without a row and without telling the user. From -0.3, Kind makes 0, Abs makes
// 0.3 and Signed keeps -0.3. On false v is not to be stored.
bool ServerFoldLength(double& v, ServerFold fold) {
    // By the kind's rule a length is at least 0; Signed and Abs take any finite value within
    // the kind's range.
    double const lo = fold == ServerFold::Kind ? 0.0 : -c_typedLengthMax;
    if (!ClampNumber(v, lo, c_typedLengthMax)) return false;
    if (fold == ServerFold::Abs) v = std::fabs(v);
    return true;
}

// Brings v to what the row stores, or answers false. Since v may already have been changed by the
// sign rule when the answer is false, the callers here pass a copy. A value that is not finite is
// turned down silently, without counting as a refusal.
bool ServerRowFold(ServerRow const& r, double& v) {
    if (!std::isfinite(v)) return false;
    double const typed = v;
    // The kind's rule first (an absolute value; a share or a length at least 0), then what the
    // row refuses, then the range.
    bool const size = r.kind == ServerKind::Length || r.kind == ServerKind::Percent;
    // The sign rule comes before the refusals so that they judge the value that would be stored:
    // -2 in an absolute row is tested as 2. Angles and plain numbers keep their sign.
    if (size && r.fold == ServerFold::Abs) v = std::fabs(v);
    if (size && r.fold == ServerFold::Kind && v < 0) v = 0;
    if (r.within && !(v >= r.withinLo && v <= r.withinHi)) {
        RowSayRefused(r);
        return false;
    }
    // Given both numbers: the folded one decides, the typed one is quoted to the user.
    if (ServerRowRefused(r, v, typed)) return false;
    ServerRowRange const range = ServerRowRangeOf(r);
    // Taken after the sign rule, so a negative length folded to 0 is not reported as out of range;
    // only a change made by the clamp is.
    double const folded = v;
    v = std::clamp(v, range.lo, range.hi);
    ServerRowTellEnd(r, folded, v);
    return true;
}

namespace {

// An end a row's clamp names, or the kind's end where the clamp leaves that side open.
double RowEnd(double named, double kind) {
    // Infinity and the largest double both mean an open side. A clamp from 0 to c_row_unbounded
    // thus has 0 as its low end and the kind's own limit as its high end.
    return std::isfinite(named) && std::fabs(named) < c_row_unbounded ? named : kind;
}

} // namespace

// The one source of a row's ends for both clamping and messages, so the two cannot disagree. A
// clamp's named end replaces the kind's end and is not combined with it.
ServerRowRange ServerRowRangeOf(ServerRow const& r) {
    ServerRowRange kind;
    switch (r.kind) {
    case ServerKind::Count:
        // Must follow the same rule as ServerFoldCount, otherwise ServerRowTellEnd would compare a
        // folded count with the wrong end. Clamps play no part for counts.
        return {double(r.lo), double(r.hi > r.lo ? r.hi : std::max(r.lo, c_row_count_ceiling))};
    case ServerKind::Length:
        kind = {r.fold == ServerFold::Signed ? -c_typedLengthMax : 0.0, c_typedLengthMax};
        break;
    case ServerKind::Percent:
        kind = {r.fold == ServerFold::Signed ? -c_row_share_limit : 0.0, c_row_share_limit};
        break;
    case ServerKind::Number:
        kind = {-c_row_number_limit, c_row_number_limit};
        break;
    case ServerKind::Angle:
    case ServerKind::Angles:
        kind = {-c_row_angle_limit, c_row_angle_limit};
        break;
    case ServerKind::Position:
        kind = {-c_typedLengthMax, c_typedLengthMax};
        break;
    default:
        return {};
    }
    if (!r.clamps) return kind;
    return {RowEnd(r.clampLo, kind.lo), RowEnd(r.clampHi, kind.hi)};
}

// Tells the user that a value was moved to an end of the range. The answer is true when such an
// end was met, even if there is no SysIO to show the message.
bool ServerRowTellEnd(ServerRow const& r, double typed, double taken) {
    if (taken == typed) return false;
    ServerRowRange const range = ServerRowRangeOf(r);
    bool const top = taken >= range.hi && typed > range.hi;
    // The low end is told only when it is negative. Raising a value to a low end of 0 or more
    // stays silent: a count with a least of 3 turns a typed 1 into 3 without a word.
    bool const far = range.lo < 0 && taken <= range.lo && typed < range.lo;
    if (!top && !far) return false;
    std::string const text = ServerRowName(r) + " takes " + (top ? "at most " : "at least ") +
                             RowShown(r, taken) + ": " + RowShown(r, taken) + " is set.";
    if (SysIO* io = SysIOAccess()) io->MessageWarning("Value out of range!", text.c_str());
    return true;
}

// Folds a typed value in place, for callers that store it themselves. False means that the row
// refused it and the user has been told; v then still holds what was typed.
bool ServerRowFoldTyped(ServerRow const* r, void* value) {
    if (r == nullptr || value == nullptr) return true;
    switch (r->kind) {
    case ServerKind::Count: {
        int& v = *static_cast<int*>(value);
        v = ServerRowEntry(*r, v);
        return true;
    }
    case ServerKind::Length:
    case ServerKind::Angle:
    case ServerKind::Number:
    case ServerKind::Percent: {
        double& v = *static_cast<double*>(value);
        double folded = v;
        int const refusals = s_row_refusals;
        if (ServerRowFold(*r, folded)) v = folded;
        // The counter is compared because ServerRowFold also answers false for a value that is not
        // finite. That case answers true here and leaves v as typed.
        return s_row_refusals == refusals;
    }
    case ServerKind::Position:
    case ServerKind::Angles: {
        // Told once for the three: at the first component brought to an end.
        auto* v = static_cast<double*>(value);
        ServerRowRange const range = ServerRowRangeOf(*r);
        bool told = false;
        for (int i = 0; i < 3; ++i) {
            // A component that is not finite stays as typed, while the other two are still
            // clamped.
            if (!std::isfinite(v[i])) continue;
            double const folded = std::clamp(v[i], range.lo, range.hi);
            // Once told is true the call is skipped, which holds the message to one for three
            // components. The clamp itself stays outside the condition, so later components are
            // still folded.
            told = told || ServerRowTellEnd(*r, v[i], folded);
            v[i] = folded;
        }
        return true;
    }
    default:
        return true;
    }
}

// ---- Refused values -----------------------------------------------------------------------------

std::string ServerRowQuoted(ServerRow const& r) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict, a false report) on a literal prepended
    // to a string in an optimised build.
    std::string q(1, '"');
    q.append(r.label != nullptr && r.label[0] != '\0' ? ServerRowName(r) : "");
    q.push_back('"');
    return q;
}

// Names the row for a message and adds its place when several served rows share the label: the
// second of three rows labelled "Radius" becomes "Radius#2". Outside a ServerRowsServed scope
// there are no rows to compare with, and the bare label is used.
std::string ServerRowName(ServerRow const& r) {
    if (r.label == nullptr || r.label[0] == '\0') return "The value";
    std::string name = r.label;
    // The row among those served: the same row (a kit may hand a copy of it, found by its id).
    ServerRow const* at = nullptr;
    for (ServerRow const& o : s_rows_served)
        if (&o == &r) at = &o;
    // For a copy the address cannot match, so id and label together find its counterpart. Both are
    // asked for, and the last match is kept.
    if (at == nullptr)
        for (ServerRow const& o : s_rows_served)
            if (o.id == r.id && RowSameLabel(o, r)) at = &o;
    if (at == nullptr) return name;
    int place = 0, shared = 0;
    for (ServerRow const& o : s_rows_served) {
        if (!RowSameLabel(o, r)) continue;
        ++shared;
        // Place is counted by address, which works because at points into the same sequence that o
        // runs through.
        if (&o <= at) ++place;
    }
    if (shared > 1) {
        // Appended in two steps: GCC 12 warns of a false overlap in "#" + a temporary string.
        name += '#';
        name += std::to_string(place);
    }
    return name;
}

// Saves the rows served so far and puts in its own, so scopes may nest: an inner store numbers by
// its rows, and the destructor hands the outer ones back.
ServerRowsServed::ServerRowsServed(ServerRows rows) : m_outer(s_rows_served) {
    s_rows_served = rows;
}

ServerRowsServed::~ServerRowsServed() {
    s_rows_served = m_outer;
}

// Tests without telling or counting, so it can also be asked about a value nobody typed, as
// ServerRowHints does with the least. The bits are independent and one match is enough. With only
// c_refuse_below a value equal to soundLo passes; c_refuse_at_low shuts that end too.
bool ServerRowRefuses(ServerRow const& r, double v) {
    unsigned const bits = r.refuses;
    if ((bits & ServerRow::c_refuse_below) != 0 && v < r.soundLo) return true;
    if ((bits & ServerRow::c_refuse_at_low) != 0 && v == r.soundLo) return true;
    if ((bits & ServerRow::c_refuse_above) != 0 && v > r.soundHi) return true;
    if ((bits & ServerRow::c_refuse_at_high) != 0 && v == r.soundHi) return true;
    if ((bits & ServerRow::c_refuse_near_zero) != 0 && std::fabs(v) < c_row_least_size) return true;
    return (bits & ServerRow::c_refuse_zero) != 0 && v == 0.0;
}

// For callers that turn a value down themselves. Kinds held as an int or as three doubles are
// passed over, since the casts below fit a single double.
void ServerRowPutBack(ServerRow const& r, void* value, void const* stored) {
    if (value == nullptr || stored == nullptr) return;
    if (r.kind != ServerKind::Length && r.kind != ServerKind::Angle &&
        r.kind != ServerKind::Number && r.kind != ServerKind::Percent)
        return;
    RowPutBack(*static_cast<double*>(value), *static_cast<double const*>(stored));
}

// The number itself has no meaning; callers compare it before and after a step to learn whether a
// refusal was told in between.
int ServerRowRefusals() {
    return s_row_refusals;
}

// Asks, counts and tells in one step, and true means that the caller must not store.
bool ServerRowRefused(ServerRow const& r, double folded, double typed) {
    if (!ServerRowRefuses(r, folded)) return false;
    ++s_row_refusals;
    ServerErrorMessage(ServerRowRefusal(r, typed).c_str());
    return true;
}

// For a refusal whose rule the row cannot express: the caller brings the text, and the counter
// still moves, so ServerRowRefusals notices it.
void ServerRowRefusedAs(char const* text) {
    ++s_row_refusals;
    ServerErrorMessage(text);
}

// Puts the row's rule into words and quotes what was typed, not the folded value, which the user
// never entered. A row that refuses nothing gives an empty text.
std::string ServerRowRefusal(ServerRow const& r, double typed) {
    unsigned const bits = r.refuses;
    if (bits == 0) return {};
    std::string rule;
    // Joins the parts with "and". A row that refuses 0 and below, and anything above 5, reads
    // "must be more than 0 and at most 5".
    auto const add = [&rule, &r](char const* what, double end) {
        if (!rule.empty()) rule += " and ";
        rule += what;
        rule += ServerRowShown(r, end);
    };
    if ((bits & ServerRow::c_refuse_below) != 0)
        add((bits & ServerRow::c_refuse_at_low) != 0 ? "more than " : "at least ", r.soundLo);
    if ((bits & ServerRow::c_refuse_above) != 0)
        add((bits & ServerRow::c_refuse_at_high) != 0 ? "less than " : "at most ", r.soundHi);
    // The forbidden band lies around 0, so the rule has two sides: a size is accepted from
    // c_row_least_size upwards or from its negative downwards.
    if ((bits & ServerRow::c_refuse_near_zero) != 0) {
        add("at least ", c_row_least_size);
        rule += " or at most " + ServerRowShown(r, -c_row_least_size);
    }
    bool const zero = (bits & ServerRow::c_refuse_zero) != 0;
    // With no other rule the sentence is just "must not be 0"; otherwise the ban on 0 is added to
    // the end of the rule.
    std::string const must = rule.empty() ? " must not be 0"
                             : zero       ? " must be " + rule + " and not 0"
                                          : " must be " + rule;
    return ServerRowName(r) + must + ": " + ServerRowShown(r, typed) + " is not taken.";
}

#pragma once

// The control rows of a tool server's panel: each control declared once, in one row that says
// what it is (id, label, kind), where its value lives (an option, an option set's tag, a tag of
// the core tool, or the server's own code), its choices or range and how a typed value is
// folded in. The panel's control table, its data table and its names hints are made from the
// rows, and so are most of the server's Get and Set (ServerForm); what is special (a value that
// refreshes another, a control hidden in a mode) is a small function beside its row, named in
// the row. See the contract of ToolServer.h ("Panel rows").
//
// Typed values, one rule per kind (the row's fold names the few exceptions a server's
// description gives):
//   Flag      0 or 1: any value other than 0 is stored as 1.
//   Choice,
//   PopChoice wrapped into 0 .. n - 1 with a non-negative remainder (n the row's Stores, else
//             the number of its names, else what its pop-up's count function answers for the
//             instance), so that no entry, however negative, leaves the range. Fold Entry: the
//             entry handed on as chosen, to a function that takes an index and checks it itself
//             (a preset manager, whose last entries save a preset or open its folder).
//   Count     raised to the row's lowest and lowered to its highest; the panel's value is
//             corrected to what was stored, and a value lowered to the highest is said (an
//             information naming the control): a count's highest is its ceiling.
//   Length    a negative value is stored as 0, and the panel's value corrected; not finite, not
//             taken. Fold Signed: stored as typed (a depth or offset whose sign picks a side);
//             fold Abs: stored as its absolute value. A size that builds nothing at 0 says so on
//             its row (.Sized(): at least c_row_least_size), so that a negative value brought to
//             0 is refused with the rule's message rather than stored.
//   Percent   a share: a negative value is stored as 0, as a length.
//   Angle,
//   Number    stored as typed; not finite, not taken.
// Then every numeric value is brought into its row's range (see "Ranges" below).
// A row served by code (AtOwn) follows the same rule: the frame folds a flag's or a choice's
// entry, and a number, a count, a position or three angles, by its row before the server's own
// set sees it (ServerForm::Set; own code that stores one from elsewhere folds it by
// ServerRowEntry or ServerRowFold).
// A row's .Clamp(lo, hi) names a number's range: after its kind's rule the typed value is
// clamped into it (ServerRowFold, for every store of the row, by the frame or by own code).
// A row's .Within(lo, hi) names the range a number must lie in to be taken at all: after its
// kind's rule a value outside it is refused, the stored value stays as it was, and an error
// names the control and the range (a value that would build geometry no number holds, or that
// no model needs and the geometry cannot bear).
// A row's .MoreThan(lo), .AtLeast(lo), .LessThan(hi), .AtMost(hi) and .NotZero() name the values
// that give no sound result (a radius of 0, a scale of 0, a slab of no thickness): a value that
// the kind's rule brings outside them is refused rather than folded (ServerRowRefuses, checked
// after the kind's rule and before the clamp): nothing is stored, the panel's value is put back
// to the stored one and the user is told the rule, naming the control and the typed value
// ("Radius B must be more than 0: -1 is not taken."). A size whose builder writes faces of no
// area below a least size (a width, a scale) takes .Sized(): at least c_row_least_size, the
// primitives' size tolerance, rather than more than 0 (1e-300 is more than 0); a signed size
// .SizedEitherWay(): that far from 0 on either side.
//
// Names: every message names a control as its panel shows it and a script sets it: its full
// label ("Width <shift>"), and where the label repeats on the panel its place among those that
// share it ("Size#2"), known while the frame serves the panel's rows (ServerRowsServed).
//
// Ranges: every numeric row has one that a real model reaches and the machine holds. A row
// names its own where its tool needs one (.Range(lo, hi) for a count, .Clamp(lo, hi) for a
// number; an end that is not finite or is the largest double is open, and the kind's end is
// taken there); else it takes its kind's (ServerRowRangeOf):
//   Count     its .Range's lowest (0 without one) .. a million: the most copies one edit writes,
//             and more of anything than a panel's count is meant for;
//   Length    0 .. 1e6 m (c_typedLengthMax, the one bound of a typed length); Signed and Abs
//             -1e6 .. 1e6 m: any building or site model stays inside a thousand kilometres,
//             and the products of such lengths with the counts (a million copies a million
//             metres apart) stay far below the result check's 1e100;
//   Percent   0 .. 1e6 (a share: a hundred million per cent); Signed -1e6 .. 1e6;
//   Number    -1e6 .. 1e6 (a factor or a weight, as a length);
//   Angle     -10 .. 10 turns (radians): a stair of ten storeys round one newel turns by less,
//             a rotation beyond a turn repeats one within it, and a sweep of ten turns is
//             sampled into few enough pieces to build at once;
//   Position  each coordinate as a signed length; Angles: each as an angle.
// A typed value beyond its range is brought to the range's end, the panel's value is corrected
// to what was stored, and the user is told once, by a warning naming the control and the end
// taken (ServerRowTellEnd), where the end is a limit of size: the range's top, or its bottom
// when that lies below 0. A value raised to a floor of 0 or more (a length or a share below 0,
// a count below its lowest, a row's least tolerance) is corrected without a word, as the
// kinds' rules always had it.
// A row's .When(f) hides it (its Get answers null) while f is false; a hidden row still stores
// what it is handed, unless it says .StoresWhenShown() (then the form takes nothing and answers
// VH_XPSET_IGNORED).
// Every store goes through the tag's dirtying access, so that the tool and the linked options
// see the change when the tool refreshes (ServerSetTaken).
//
// Hints: what the panel shows of a control beyond its kind is on its row too: its names
// (.Names), the functions of a pop-up (.Popup) or of a button (.Click), a choice shown as a row of
// buttons (.Buttons), the least integer the user may enter (.Least) and a divider after it
// (.EndsGroup), a drawn area's functions (.Area), a path's file dialog (.FileRequest).
// ServerRowHints writes them. A panel adds its
// own hints to a row of a kit's block by the row's id (OnRow); what belongs to the panel and to
// no row (its title, its change function) is a ServerPanelHints beside the rows.
//
// Host user-interface thread only; the tables are constant and the made panel tables are made
// once per server.

#include "base/ClampNumber.h"
#include "hostsdk/XPanel.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

class HCell;
class BTag;

// What a control's value is; it gives the control class and the rule a typed value follows.
enum class ServerKind : unsigned char {
    Flag,      // "iBoolean"
    Choice,    // "iChoice"
    PopChoice, // "iPopChoice"
    Count,     // "integer"
    Length,    // "distance"
    Angle,     // "angle"
    Number,    // "float"
    Percent,   // "percent" (a number)
    Position,  // "distance3" (served by code)
    Angles,    // "angle3": three angles (served by code)
    Button,    // "vButton" (served by its button function)
    Thumbnail, // "dThumbnail" (served by the library)
    Color,     // "color" (three doubles, served by code)
    Info,      // "sInfo" (a text shown, served by code)
    FileName,  // "sFileName" (a path the user types or picks, served by code)
};

// The exceptions to a kind's rule (see above); Kind follows the kind's rule.
enum class ServerFold : unsigned char { Kind, Signed, Abs, Entry };

// Where a row's value lives.
struct ServerAt {
    enum Where : unsigned char {
        Own,    // the server's own code (or a kit it hands the id to) serves it
        Common, // ServerGetCommon / ServerSetCommon
        Opt,    // the options tree's tag `tag`
        OptSet, // tag `tag` of the option set `set`
        Tool,   // tag `tag` of the core tool
        Size,   // tag `tag` of the core tool's "Size" set (the construction tools' sizes)
        Clone,  // tag `tag` of the core tool's "Clone" module (cloning while constructing)
        Leg,    // the legacy option block's field at byte offset `tag` (an int32 or a double)
    };
    Where where = Own;
    int set = 0;
    int tag = 0;
};

constexpr ServerAt AtOwn() {
    return {};
}
// A value the server's own code reaches, with the set and tag that code looks it up by (a
// cell of its working object or of a nested option set).
constexpr ServerAt AtOwnTag(int set, int tag) {
    return {ServerAt::Own, set, tag};
}
constexpr ServerAt AtCommon() {
    return {ServerAt::Common, 0, 0};
}
constexpr ServerAt AtOpt(int tag) {
    return {ServerAt::Opt, 0, tag};
}
constexpr ServerAt AtOptSet(int set, int tag) {
    return {ServerAt::OptSet, set, tag};
}
constexpr ServerAt AtTool(int tag) {
    return {ServerAt::Tool, 0, tag};
}
constexpr ServerAt AtToolSize(int tag) {
    return {ServerAt::Size, 0, tag};
}
constexpr ServerAt AtToolClone(int tag) {
    return {ServerAt::Clone, 0, tag};
}
// The block's fields have no live cell: Get shows a copy of the field, read at each Get.
constexpr ServerAt AtLeg(std::size_t offset) {
    return {ServerAt::Leg, 0, static_cast<int>(offset)};
}

// One panel control. Made by the row makers below and refined by the chained setters:
//   RowChoice(e_WallCtlSide, "Side", AtTool(NetTool::e_Side)).Names(c_wall_side_names)
//       .Then(&WallSideTaken)
struct ServerRow {
    unsigned long id = 0;
    char const* label = nullptr;
    ServerKind kind = ServerKind::Number;
    ServerAt at = {};
    char const* const* names = nullptr; // a choice's names, null-ended (the names hint)
    int stores = 0;                     // a choice's stored values; 0: as many as its names
    int lo = 0, hi = 0;                 // a count's range; hi 0: the kind's ceiling
    ServerFold fold = ServerFold::Kind;
    bool (*shown)(void* inst) = nullptr;    // null: always shown; false: Get answers null
    void (*taken)(void* inst) = nullptr;    // after the row stored a value
    XPanelPopCountFunc* popCount = nullptr; // a pop-up's entries, from functions
    XPanelPopNameFunc* popName = nullptr;
    XPanelButtonFunc* click = nullptr; // a button's function
    XPanelDrawFunc* draw = nullptr;    // a drawn area's (a thumbnail's) functions and style
    XPanelClickFunc* areaClick = nullptr;
    long areaStyle = 0;
    double clampLo = 0.0, clampHi = 0.0; // with clamps: a number's range, both ends taken
    bool clamps = false;
    double withinLo = 0.0, withinHi = 0.0; // with within: a number outside is refused
    bool within = false;
    int least = 0; // with hasLeast: the least integer the user may enter
    bool hasLeast = false;
    bool buttons = false;     // a choice shown as a row of buttons
    bool endsGroup = false;   // a divider after the control
    bool storesShown = false; // a value entered while the row is hidden is not taken
    int fileKind = 0;         // with a fileTitle: the kind of the path's file dialog
    char const* fileTitle = nullptr;

    constexpr ServerRow Names(char const* const* n) const {
        ServerRow r = *this;
        r.names = n;
        return r;
    }
    constexpr ServerRow Stores(int n) const {
        ServerRow r = *this;
        r.stores = n;
        return r;
    }
    constexpr ServerRow Range(int low, int high = 0) const {
        ServerRow r = *this;
        r.lo = low;
        r.hi = high;
        return r;
    }
    // A number stored clamped into low .. high, after its kind's rule.
    constexpr ServerRow Clamp(double low, double high) const {
        ServerRow r = *this;
        r.clampLo = low;
        r.clampHi = high;
        r.clamps = true;
        return r;
    }
    // A number taken only within low .. high (both ends taken), after its kind's rule; any
    // other is refused and said.
    constexpr ServerRow Within(double low, double high) const {
        ServerRow r = *this;
        r.withinLo = low;
        r.withinHi = high;
        r.within = true;
        return r;
    }
    constexpr ServerRow Fold(ServerFold f) const {
        ServerRow r = *this;
        r.fold = f;
        return r;
    }
    constexpr ServerRow When(bool (*f)(void*)) const {
        ServerRow r = *this;
        r.shown = f;
        return r;
    }
    // A row whose value is taken only while it is shown (by default a hidden row stores too).
    constexpr ServerRow StoresWhenShown() const {
        ServerRow r = *this;
        r.storesShown = true;
        return r;
    }
    constexpr ServerRow Then(void (*f)(void*)) const {
        ServerRow r = *this;
        r.taken = f;
        return r;
    }
    constexpr ServerRow Popup(XPanelPopCountFunc* count, XPanelPopNameFunc* name) const {
        ServerRow r = *this;
        r.popCount = count;
        r.popName = name;
        return r;
    }
    constexpr ServerRow Click(XPanelButtonFunc* f) const {
        ServerRow r = *this;
        r.click = f;
        return r;
    }
    // A drawn area: its draw and click functions and its style's second word (0: the host's).
    constexpr ServerRow Area(XPanelDrawFunc* d, XPanelClickFunc* c, long style) const {
        ServerRow r = *this;
        r.draw = d;
        r.areaClick = c;
        r.areaStyle = style;
        return r;
    }
    constexpr ServerRow Least(int v) const {
        ServerRow r = *this;
        r.least = v;
        r.hasLeast = true;
        return r;
    }
    constexpr ServerRow Buttons() const {
        ServerRow r = *this;
        r.buttons = true;
        return r;
    }
    // A path's file dialog: its kind (the host's file request codes) and title.
    constexpr ServerRow FileRequest(int kind, char const* title) const {
        ServerRow r = *this;
        r.fileKind = kind;
        r.fileTitle = title;
        return r;
    }
    constexpr ServerRow EndsGroup() const {
        ServerRow r = *this;
        r.endsGroup = true;
        return r;
    }

    // ---- Refused values: the numbers that give no sound result ------------------------------
    double soundLo = 0.0, soundHi = 0.0; // the ends of the values the row refuses
    unsigned char refuses = 0;           // ServerRefuse bits: which values are refused

    // A number refused, not folded, at or below low / below low / at or above high / above high
    // / at 0 (after its kind's rule).
    constexpr ServerRow MoreThan(double low) const {
        return Refusing(c_refuse_below | c_refuse_at_low, low, soundHi);
    }
    constexpr ServerRow AtLeast(double low) const { return Refusing(c_refuse_below, low, soundHi); }
    constexpr ServerRow LessThan(double high) const {
        return Refusing(c_refuse_above | c_refuse_at_high, soundLo, high);
    }
    constexpr ServerRow AtMost(double high) const {
        return Refusing(c_refuse_above, soundLo, high);
    }
    constexpr ServerRow NotZero() const { return Refusing(c_refuse_zero, soundLo, soundHi); }
    // A size of a builder: refused below the least size it builds (c_row_least_size).
    constexpr ServerRow Sized() const;
    // A signed size (a height or depth whose sign picks a side): refused nearer 0 than the
    // least size either way.
    constexpr ServerRow SizedEitherWay() const {
        return Refusing(c_refuse_near_zero, soundLo, soundHi);
    }

    // The bits of `refuses`.
    enum ServerRefuse : unsigned char {
        c_refuse_below = 1,      // a value below soundLo
        c_refuse_at_low = 2,     // soundLo itself
        c_refuse_above = 4,      // a value above soundHi
        c_refuse_at_high = 8,    // soundHi itself
        c_refuse_zero = 16,      // 0 (a signed value whose sign picks a side, but not its size)
        c_refuse_near_zero = 32, // nearer 0 than c_row_least_size, either way
    };
    constexpr ServerRow Refusing(unsigned char bits, double low, double high) const {
        ServerRow r = *this;
        r.refuses = static_cast<unsigned char>(r.refuses | bits);
        r.soundLo = low;
        r.soundHi = high;
        return r;
    }
};

using ServerRows = std::span<ServerRow const>;

// The least size a builder builds soundly (the primitives' size tolerance, a hundredth of a
// millimetre): below it the faces of a building or a part have no area within the digits of
// their coordinates.
inline constexpr double c_row_least_size = 1e-5;
constexpr ServerRow ServerRow::Sized() const {
    return AtLeast(c_row_least_size);
}

// Hints a panel adds to a row of a kit's block it includes, named by the row's id and written
// after the block in the panel's table (ServerRowsOf folds them into that row; an id no earlier
// row has does not compile):
//   c_server_chain_head_rows, OnRow(e_CtlChainClose).Click(&BtnWallCloseClickFunc),
struct ServerRowOn {
    // What the panel sets: a function's address cannot be tested against null while the table
    // is made, so each setter marks its hint.
    enum : unsigned {
        c_names = 1,
        c_popup = 2,
        c_click = 4,
        c_least = 8,
        c_buttons = 16,
        c_ends = 32
    };
    ServerRow hints;
    unsigned set = 0;

    constexpr ServerRowOn Names(char const* const* n) const {
        return {hints.Names(n), set | c_names};
    }
    constexpr ServerRowOn Popup(XPanelPopCountFunc* count, XPanelPopNameFunc* name) const {
        return {hints.Popup(count, name), set | c_popup};
    }
    constexpr ServerRowOn Click(XPanelButtonFunc* f) const {
        return {hints.Click(f), set | c_click};
    }
    constexpr ServerRowOn Least(int v) const { return {hints.Least(v), set | c_least}; }
    constexpr ServerRowOn Buttons() const { return {hints.Buttons(), set | c_buttons}; }
    constexpr ServerRowOn EndsGroup() const { return {hints.EndsGroup(), set | c_ends}; }
};
constexpr ServerRowOn OnRow(unsigned long id) {
    ServerRowOn on;
    on.hints.id = id;
    return on;
}
// The hints `on` sets written onto the row r (what `on` leaves unset, r keeps).
constexpr void ServerRowAddHints(ServerRow& r, ServerRowOn const& on) {
    ServerRow const& h = on.hints;
    if (on.set & ServerRowOn::c_names) r.names = h.names;
    if (on.set & ServerRowOn::c_popup) {
        r.popCount = h.popCount;
        r.popName = h.popName;
    }
    if (on.set & ServerRowOn::c_click) r.click = h.click;
    if (on.set & ServerRowOn::c_least) {
        r.least = h.least;
        r.hasLeast = true;
    }
    if (on.set & ServerRowOn::c_buttons) r.buttons = true;
    if (on.set & ServerRowOn::c_ends) r.endsGroup = true;
}

// A row of each kind, so that a table reads one control a line:
//   RowLength(e_WallCtlWidth, "Width", AtTool(NetTool::e_Width)).Fold(ServerFold::Abs),
constexpr ServerRow RowOf(ServerKind k, unsigned long id, char const* label, ServerAt at) {
    ServerRow r;
    r.id = id;
    r.label = label;
    r.kind = k;
    r.at = at;
    return r;
}
constexpr ServerRow RowFlag(unsigned long id, char const* label, ServerAt at = {}) {
    return RowOf(ServerKind::Flag, id, label, at);
}
constexpr ServerRow RowChoice(unsigned long id, char const* label, ServerAt at = {}) {
    return RowOf(ServerKind::Choice, id, label, at);
}
constexpr ServerRow RowPop(unsigned long id, char const* label, ServerAt at = {}) {
    return RowOf(ServerKind::PopChoice, id, label, at);
}
constexpr ServerRow RowCount(unsigned long id, char const* label, ServerAt at = {}) {
    return RowOf(ServerKind::Count, id, label, at);
}
constexpr ServerRow RowLength(unsigned long id, char const* label, ServerAt at = {}) {
    return RowOf(ServerKind::Length, id, label, at);
}
constexpr ServerRow RowAngle(unsigned long id, char const* label, ServerAt at = {}) {
    return RowOf(ServerKind::Angle, id, label, at);
}
constexpr ServerRow RowNumber(unsigned long id, char const* label, ServerAt at = {}) {
    return RowOf(ServerKind::Number, id, label, at);
}
constexpr ServerRow RowPercent(unsigned long id, char const* label, ServerAt at = {}) {
    return RowOf(ServerKind::Percent, id, label, at);
}
constexpr ServerRow RowPosition(unsigned long id, char const* label) {
    return RowOf(ServerKind::Position, id, label, {});
}
constexpr ServerRow RowButton(unsigned long id, char const* label) {
    return RowOf(ServerKind::Button, id, label, {});
}

// A panel's table joined from single rows and blocks of rows (std::array) of the kits, in order:
//   constexpr auto c_wall_rows = ServerRowsOf(c_server_row_sketch, ..., c_server_uv_rows);
template <class P>
constexpr std::size_t ServerRowCount() {
    if constexpr (std::is_same_v<P, ServerRow>)
        return 1;
    else if constexpr (std::is_same_v<P, ServerRowOn>)
        return 0;
    else
        return std::tuple_size_v<P>;
}
template <class... P>
constexpr auto ServerRowsOf(P const&... parts) {
    std::array<ServerRow, (ServerRowCount<P>() + ...)> out{};
    std::size_t i = 0;
    auto const put = [&out, &i](auto const& part) {
        using Part = std::decay_t<decltype(part)>;
        if constexpr (std::is_same_v<Part, ServerRow>) {
            out[i++] = part;
        } else if constexpr (std::is_same_v<Part, ServerRowOn>) {
            std::size_t k = 0;
            while (k < i && out[k].id != part.hints.id) ++k;
            if (k == i) throw "OnRow: no earlier row has the id";
            ServerRowAddHints(out[k], part);
        } else {
            for (ServerRow const& r : part) out[i++] = r;
        }
    };
    (put(parts), ...);
    return out;
}

// ---- Panel tables -------------------------------------------------------------------------------

// The control class of a kind.
char const* ServerKindClass(ServerKind k);
// The control table of the rows (id, label, class), ended by an all-zero entry.
std::vector<st_XPanelControl> ServerRowControls(ServerRows rows);
// What a panel's hints hold beside its rows' (a form panel's, as the random commands' are): its
// title and the function told of every change of a value; null for none.
struct ServerPanelHints {
    char const* title = nullptr;
    XPanelChangeFunc* change = nullptr;
};
// The hints of the rows in row order (names, pop-up and button functions, drawn areas, button
// rows, least values), one list of the rows that end a group, then the panel's title and change
// function, ended by the 0 that ends a hint list.
std::vector<void*> ServerRowHints(ServerRows rows, ServerPanelHints const& panel = {});

// ---- Values -------------------------------------------------------------------------------------

// The row with the id, or null.
ServerRow const* ServerFindRow(ServerRows rows, unsigned long id);
// Whether a form takes a value for the row now: false for a row that stores only while shown
// and is hidden for the instance.
bool ServerRowTakes(ServerRow const* r, void* inst);
// The tag a stored row (Opt, OptSet, Tool, Size, Clone) reads and writes; null for other rows,
// a missing tag or, for a row of the tool, without a tool.
BTag* ServerRowTag(ServerRow const& r, HCell* tool);
// The live value of a stored row (an int for the integer kinds, a double otherwise); null
// without its tag. A Leg row answers a copy of its field, null before start-up.
void* ServerRowGet(ServerRow const& r, HCell* tool);
// Folds the typed value by the row's kind and fold, writes the folded value back into the
// panel's value where the rule corrects it, and stores it through the tag's dirtying access.
// False, storing nothing, for a null or non-finite value or a missing tag.
bool ServerRowSet(ServerRow const& r, HCell* tool, void* value);

// The same for a tag the server reaches by its own code (a cell of its working object, of a
// pick, of an option set that is not the options tree's), read and stored by the row's kind
// and fold: null or false for a null tag.
void* ServerRowValue(ServerRow const& r, BTag* tag);
bool ServerRowStore(ServerRow const& r, BTag* tag, void* value);
// The same by the row with the id among the rows: null or false without one.
void* ServerRowValue(ServerRows rows, unsigned long id, BTag* tag);
bool ServerRowStore(ServerRows rows, unsigned long id, BTag* tag, void* value);

// The folds themselves, for a value a server stores by its own code. A count: hi not above
// lo means the kind's ceiling (c_row_count_ceiling).
int ServerFoldCount(int v, int lo, int hi);
// An entry of an integer row (a flag, a choice, a pop-up, a count) folded by its row's rule;
// inst is what a pop-up's count function is handed (null: a pop-up counted by its function
// keeps the entry, as the frame folded it already). A count lowered to its row's highest is
// said (the typed value is what the user asked for).
int ServerRowEntry(ServerRow const& r, int v, void* inst = nullptr);
// What a server's own set is handed for the row r (null: an id outside the rows): for a flag or
// a choice, its entry folded by the row into `entry` and &entry; otherwise value itself.
void* ServerRowOwnValue(ServerRow const* r, void* value, int& entry, void* inst);
// False for a value that is not finite (then not taken); a length is brought within the
// kind's range (c_typedLengthMax).
bool ServerFoldLength(double& v, ServerFold fold);
// A typed number folded by its row: its kind's rule and fold, then its range (told when the
// range's end is taken). False for a value that is not finite (then not taken); a value outside
// the row's Within range, or one the row refuses, is refused too, and said (ServerRowRefused).
bool ServerRowFold(ServerRow const& r, double& v);
// The panel's value of a number the row refused shown again as stored (a value that is not
// finite stays as typed); nothing for other kinds or a null value or stored value.
void ServerRowPutBack(ServerRow const& r, void* value, void const* stored);
// How many typed values rows have refused and told so far: a panel's Set that sees it grow
// has stored nothing, so it asks for no build (the refusal is all there is to tell).
int ServerRowRefusals();
// Whether the row refuses v, a value already folded by its kind's rule.
bool ServerRowRefuses(ServerRow const& r, double v);
// The same, and when it does the user is told so as an error (ServerRowRefusal of the typed
// value), for own code that folds a value by other means (ServerFoldLength).
bool ServerRowRefused(ServerRow const& r, double folded, double typed);
// A refusal the rows do not decide (ServerRefuseTyped), told as an error of the text and counted
// as theirs.
void ServerRowRefusedAs(char const* text);
// What the user is told when the row refuses the typed value: the control, its rule and the
// value ("Scale must be more than 0%: -100% is not taken."; an angle in degrees, a share in
// percent); empty for a row that refuses nothing.
std::string ServerRowRefusal(ServerRow const& r, double typed);
// The row's label in quotes, as the messages that name a control by its full label give it
// ("\"Offset <shift>\""; "\"Size#2\"" for the second of two "Size" rows, see ServerRowName).
// A number as a refusal shows it: an angle in degrees, a share in per cent, others as they are.
std::string ServerRowShown(ServerRow const& r, double v);
std::string ServerRowQuoted(ServerRow const& r);
// What the messages call the row: its full label as the panel shows it, with its place among
// the rows of the same label where the label repeats among the rows being served ("Count#2",
// as a script names it); "The value" for a row without a label.
std::string ServerRowName(ServerRow const& r);
// The rows of the panel the frame serves while the object lives (a panel's Set), so that a
// message names a row whose label repeats by its place; nested, the innermost holds.
class ServerRowsServed {
public:
    explicit ServerRowsServed(ServerRows rows);
    ~ServerRowsServed();
    ServerRowsServed(ServerRowsServed const&) = delete;
    ServerRowsServed& operator=(ServerRowsServed const&) = delete;

private:
    ServerRows m_outer;
};

// ---- Ranges -------------------------------------------------------------------------------------

// The kinds' ranges (see "Ranges" above).
inline constexpr int c_row_count_ceiling = 1000000;

inline constexpr double c_row_share_limit = 1e6;
inline constexpr double c_row_number_limit = 1e6;
inline constexpr double c_row_angle_limit = 20 * 3.14159265358979323846; // ten turns
// The range's top of a random seed: it picks a sequence and makes nothing larger, so any
// integer of at least 0 is taken.
inline constexpr int c_row_any_seed = 2147483647;
// The range's top of a count of copies whose tool refuses more than a million copies in all
// and says so (Elements::c_maxCopies): the count is kept as typed, so that the refusal is what
// the user asked for and not a million copies built from a count cut to the ceiling.
inline constexpr int c_row_copies_as_typed = 2147483647;

// A numeric row's range, both ends taken: a count's and a number's by its row, else its
// kind's; a position's and three angles' for each component. Other kinds: 0 .. 0.
struct ServerRowRange {
    double lo = 0.0, hi = 0.0;
};
ServerRowRange ServerRowRangeOf(ServerRow const& r);
// Tells the user, by a warning through the module's message service naming the control, the
// end and its unit, that the row took the end `taken` of its range instead of `typed`, where
// that end is one of size (see above); true when told.
bool ServerRowTellEnd(ServerRow const& r, double typed, double taken);
// Folds, in place, a value handed to a row served by code (or to ServerSetCommon) by its row: a
// count by ServerRowEntry, a number by ServerRowFold (one that is not finite is left to the
// code, which refuses it), each component of a position or three angles into its range; told
// when an end is taken. Other kinds and a null row or value: nothing. False for a value the
// row refuses (told, the value left as typed): the code must not store it.
bool ServerRowFoldTyped(ServerRow const* r, void* value);

/*
 * Gives a module a C function table for building panels, describing their values, attaching hints
 * and posting them, and lets the host act as the user on those panels. The table functions find
 * the service through g_xpanels and the panel by its id, then pass the work to SimXPanels, which
 * collects errors and notes. A view panel's values live in the module and travel through its get
 * and set functions, while a form panel keeps them in its controls. User actions such as Enter()
 * and Press() call back into the module, which may close the panel meanwhile, so m_dead is tested
 * again after such calls. Post() plays a queued answer on a panel through the same user actions.
 */
#include "SimXPanel.h"

#include "SimCallLog.h"
#include "SimGlobals.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <variant>

namespace {

// The table functions carry no context, so they find the service here. While it is null they do
// nothing and answer null or 0.
SimXPanels* g_xpanels = nullptr;

struct XpKindOf {
    char const* name;
    SimValueKind kind;
};

// Control classes and data types the host knows, with the C form of their values.
constexpr XpKindOf kXpKinds[] = {
    {"integer", SimValueKind::Int},       {"iChoice", SimValueKind::Int},
    {"iPopChoice", SimValueKind::Int},    {"iBoolean", SimValueKind::Int},
    {"vButton", SimValueKind::Int},       {"dThumbnail", SimValueKind::Int},
    {"float", SimValueKind::Double},      {"distance", SimValueKind::Double},
    {"angle", SimValueKind::Double},      {"percent", SimValueKind::Double},
    {"distance3", SimValueKind::Double3}, {"color", SimValueKind::Double3},
    {"angle3", SimValueKind::Double3},
    {"string", SimValueKind::Text},       {"sFileName", SimValueKind::Text},
    {"sInfo", SimValueKind::Text},
};

// Control classes and data types share one table, so Describe() can compare them by kind: an
// "iBoolean" control accepts "integer" data because both are Int. A null or unknown name gives no
// kind.
std::optional<SimValueKind> XpKind(char const* name) {
    if (!name) return std::nullopt;
    for (auto const& k : kXpKinds)
        if (std::strcmp(k.name, name) == 0) return k.kind;
    return std::nullopt;
}

bool XpIsChoice(SimXControl const& c) {
    return c.controlClass == "iChoice" || c.controlClass == "iPopChoice";
}

// Hint tags with their argument counts. A group end takes control ids up to a 0 word.
struct XpHintForm {
    std::uintptr_t tag;
    char const* name;
    // Words that follow the tag, the tag itself not counted.
    int args;
    // For these the length is found by scanning for the 0 word, and args is not used.
    bool idList;
};

// Hint() steps from tag to tag by these counts, so a wrong count would make it take an argument
// for a tag. The counts include words that Hint() does not read. Apart from the change function,
// title and group end, the first argument is a control id.
constexpr XpHintForm kXpHints[] = {
    {VH_XPHINT_CHANGE_FUNC, "change function", 1, false},
    {VH_XPHINT_TITLE, "title", 1, false},
    {VH_XPHINT_MINIMUM, "minimum", 2, false},
    {VH_XPHINT_NAMES, "names", 3, false},
    {VH_XPHINT_CHOICE_STYLE, "choice style", 2, false},
    {VH_XPHINT_BUTTON, "button function", 2, false},
    {VH_XPHINT_POPUP_FUNCS, "pop-up functions", 3, false},
    {VH_XPHINT_DRAW_FUNC, "draw function", 2, false},
    {VH_XPHINT_CLICK_FUNC, "click function", 3, false},
    {VH_XPHINT_AREA_STYLE, "draw-area style", 3, false},
    {VH_XPHINT_FILE_REQUEST, "file request", 5, false},
    {VH_XPHINT_GROUP_END, "group end", 1, true},
};

XpHintForm const* XpHint(std::uintptr_t tag) {
    for (auto const& h : kXpHints)
        if (h.tag == tag) return &h;
    return nullptr;
}

// The longest text is "0x", 16 digits and the terminating zero, 19 bytes in all.
std::string XpHex(std::uintptr_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
    return buf;
}

std::uintptr_t XpWord(void* const* hints, int i) {
    return reinterpret_cast<std::uintptr_t>(hints[i]);
}

// A zero word becomes a null function pointer, so a button, draw, click or change hint with 0 in
// the function's place takes that function away again.
template <class F>
F* XpFunc(std::uintptr_t word) {
    return reinterpret_cast<F*>(word);
}

// The areas whose draw or click event is running; drawing calls outside them are refused.
std::vector<SimXControl*> g_openAreas;

// The id a module gets is the control's address. It is only compared with the open areas, never
// followed, so an id kept after its event is refused without touching the control.
XPanelDrawAreaId XpArea(SimXControl* c) {
    return reinterpret_cast<XPanelDrawAreaId>(c);
}

// Events can nest, since a draw or click function may lead to another one, so the whole list is
// searched and not just its last entry.
SimXControl* XpOpenArea(XPanelDrawAreaId area, char const* call) {
    for (SimXControl* c : g_openAreas)
        if (XpArea(c) == area) return c;
    if (g_xpanels)
        g_xpanels->Error(std::string(call) + ": the draw area is not in a draw or click event");
    return nullptr;
}

void XpRecord(XPanelDrawAreaId area, char const* call, SimDrawCall const& d) {
    if (SimXControl* c = XpOpenArea(area, call)) c->drawing.push_back(d);
}

using XpDrawKind = SimDrawCall::Kind;

void XpDrawFill(XPanelDrawAreaId area, int r, int g, int b, int x, int y, int w, int h) {
    XpRecord(area, "drawFuncs.fill",
             {.kind = XpDrawKind::Fill,
              .x = x,
              .y = y,
              .width = w,
              .height = h,
              .r = r,
              .g = g,
              .b = b});
}
void XpDrawBorder(XPanelDrawAreaId area, int indent, int x, int y, int w, int h) {
    XpRecord(
        area, "drawFuncs.border",
        {.kind = XpDrawKind::Border, .x = x, .y = y, .width = w, .height = h, .indent = indent});
}
void XpDrawLine(XPanelDrawAreaId area, int colour, int x1, int y1, int x2, int y2) {
    XpRecord(area, "drawFuncs.line",
             {.kind = XpDrawKind::Line, .x = x1, .y = y1, .x2 = x2, .y2 = y2, .colour = colour});
}
void XpDrawText(XPanelDrawAreaId area, char const* text, int colour, int x, int y) {
    if (!text) {
        // If the area is not open, XpOpenArea() has already reported that, and the null text is
        // not reported as well.
        if (XpOpenArea(area, "drawFuncs.text"))
            g_xpanels->Error("drawFuncs.text: the text is null");
        return;
    }
    XpRecord(area, "drawFuncs.text",
             {.kind = XpDrawKind::Text, .x = x, .y = y, .colour = colour, .text = text});
}

// Filled by position, so the order must match the members of st_XPanelDrawFuncs.
st_XPanelDrawFuncs const g_xpDrawFuncs = {XpDrawFill, XpDrawBorder, XpDrawLine, XpDrawText};

// The host functions: each finds the installed service and the panel, and refuses what it
// does not know.
SimXPanels* XpService(char const* call) {
    // The call is logged before the panel is looked up, so a call with an unknown id is in the log
    // too.
    if (g_xpanels && g_xpanels->Log()) g_xpanels->Log()->Add(std::string("xpanel.") + call);
    return g_xpanels;
}

// Null means either no installed service, which is silent, or an unknown id, which is reported. A
// panel in return implies that g_xpanels is set, so the callers use it without a test of their
// own.
SimXPanel* XpPanel(XPanelId id, char const* call) {
    SimXPanels* s = XpService(call);
    if (!s) return nullptr;
    SimXPanel* p = s->Find(id);
    if (!p)
        s->Error(std::string(call) + ": " + XpHex(reinterpret_cast<std::uintptr_t>(id)) +
                 " is no panel of this host");
    return p;
}

XPanelId XpCreate(int kind, st_XPanelControl const* controls) {
    SimXPanels* s = XpService("create");
    if (!s) return nullptr;
    SimXCallScope scope(*s);
    return s->Create(kind, controls);
}

void XpDestroy(XPanelId id) {
    if (SimXPanel* p = XpPanel(id, "destroy")) g_xpanels->DestroyPanel(*p);
}

void XpDescribe(XPanelId id, st_XPanelData const* data, XPanelGetFunc* get, XPanelSetFunc* set) {
    if (SimXPanel* p = XpPanel(id, "describe")) {
        SimXCallScope scope(*g_xpanels);
        g_xpanels->Describe(*p, data, get, set);
    }
}

void XpHintCall(XPanelId id, unsigned long cid, void* const* hints) {
    if (SimXPanel* p = XpPanel(id, "hint")) {
        SimXCallScope scope(*g_xpanels);
        g_xpanels->Hint(*p, cid, hints);
    }
}

void* XpGetData(XPanelId id, unsigned long cid) {
    SimXPanel* p = XpPanel(id, "getData");
    return p ? g_xpanels->GetData(*p, cid) : nullptr;
}

void XpSetData(XPanelId id, unsigned long cid, void* data) {
    if (SimXPanel* p = XpPanel(id, "setData")) g_xpanels->SetData(*p, cid, data);
}

void* XpReadValue(XPanelId id, unsigned long cid) {
    SimXPanel* p = XpPanel(id, "readValue");
    if (!p) return nullptr;
    SimXCallScope scope(*g_xpanels);
    return g_xpanels->ReadValue(*p, cid);
}

void XpWriteValue(XPanelId id, unsigned long cid, void* value) {
    SimXPanel* p = XpPanel(id, "writeValue");
    if (!p) return;
    SimXCallScope scope(*g_xpanels);
    g_xpanels->WriteValue(*p, cid, value);
}

void XpRefresh(XPanelId id) {
    if (SimXPanel* p = XpPanel(id, "refresh")) p->Refresh();
}

// Answers 1 only when the queued answer confirms the panel and its steps succeeded; a cancelled or
// unknown panel gives 0.
int XpPost(XPanelId id) {
    SimXPanel* p = XpPanel(id, "post");
    if (!p) return 0;
    SimXCallScope scope(*g_xpanels);
    return g_xpanels->Post(*p);
}

// Where a value of the kind lies in what the host keeps (null: no value).
void* XpValuePointer(SimPanelValue& value) {
    // The pointer leads into the given value and ends with it or with its next assignment. The C
    // forms are int, double, three doubles in a row and zero-terminated text, the same that
    // FromPointer() reads.
    return std::visit(
        [](auto& v) -> void* {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, std::string>)
                return v.data();
            else if constexpr (std::is_same_v<V, std::array<double, 3>>)
                return v.data();
            else
                return &v;
        },
        value);
}

// One static table serves whichever service is installed, so a module's pointer to it outlives any
// single service.
st_XPanelFuncs g_xpFuncs = {XpCreate,  XpDestroy, XpDescribe,    XpHintCall,
                            XpGetData, XpSetData, XpReadValue,   XpWriteValue,
                            XpRefresh, XpPost,    &g_xpDrawFuncs};

} // namespace

// SimXPanel

std::string SimXPanel::Name() const {
    // Until a title is set, messages use the running number, as in "panel 3". AnswerPost() counts
    // on messages that start with this name and a colon.
    return m_title.empty() ? "panel " + std::to_string(m_number) : "panel \"" + m_title + "\"";
}

// Create() refuses a table with a repeated id, so the first match is the only one.
SimXControl const* SimXPanel::Control(unsigned long id) const {
    for (auto const& c : m_controls)
        if (c.id == id) return &c;
    return nullptr;
}

SimXControl* SimXPanel::MutableControl(unsigned long id) {
    return const_cast<SimXControl*>(Control(id));
}

SimXControl const* SimXPanel::ControlNamed(std::string_view name, std::string* why) const {
    std::vector<std::string> labels;
    labels.reserve(m_controls.size());
    // Labels are collected in control order, so the index found among them is also the index in
    // m_controls.
    for (auto const& c : m_controls) labels.push_back(c.label);
    int const i = FindPanelLabel(labels, name, why);
    if (i < 0) {
        if (why) *why = Name() + ": " + *why;
        return nullptr;
    }
    return &m_controls[std::size_t(i)];
}

// The kind alone decides how the memory is read: Double3 takes three doubles, and Text copies up
// to the first zero byte. A null pointer means no value, not zero.
SimPanelValue SimXPanel::FromPointer(SimValueKind kind, void const* value) {
    if (!value) return std::monostate();
    switch (kind) {
    case SimValueKind::Int:
        return *static_cast<int const*>(value);
    case SimValueKind::Double:
        return *static_cast<double const*>(value);
    case SimValueKind::Double3: {
        auto const* d = static_cast<double const*>(value);
        return std::array<double, 3>{d[0], d[1], d[2]};
    }
    case SimValueKind::Text:
        return std::string(static_cast<char const*>(value));
    case SimValueKind::None:
        break;
    }
    return std::monostate();
}

// The value is copied as soon as get returns, so a module may answer for several controls from one
// buffer. Without a get function there is no value.
SimPanelValue SimXPanel::ReadFromModule(SimXControl const& c) {
    if (!m_get) return std::monostate();
    void const* v = nullptr;
    {
        SimXCallScope scope(m_owner);
        v = m_get(m_instance, c.id);
    }
    return FromPointer(c.kind, v);
}

// Both the user's entries and the module's own writeValue calls on a view panel reach set through
// here. A missing set function or too deep nesting is an error and counts as ignored.
int SimXPanel::CallSet(SimXControl& c, void* value) {
    if (!m_set) {
        m_owner.Error(Name() + ": a value for \"" + c.label + "\" but the panel has no set");
        return m_lastSet = VH_XPSET_IGNORED;
    }
    // A set function may call writeValue, which leads back here. The limit ends such a chain with
    // an error before it can use up the stack.
    if (m_nesting >= kMaxNesting) {
        m_owner.Error(Name() + ": value writes nest deeper than " + std::to_string(kMaxNesting) +
                      " at \"" + c.label + "\"; refused");
        return m_lastSet = VH_XPSET_IGNORED;
    }
    SimXCallScope scope(m_owner);
    ++m_nesting;
    int const r = m_set(m_instance, c.id, value);
    --m_nesting;
    // Stored after the call because nested writes also store their result; the outer result has to
    // be the one that remains.
    m_lastSet = r;
    // One value may change others, so a refresh reads them all again. The set function may also
    // have closed the panel, and then nothing more is read.
    if (r == VH_XPSET_REFRESH && !m_dead) Refresh();
    return r;
}

// The pointer handed over leads to a local copy and is good only during the set call. A missing
// value is passed as null.
int SimXPanel::SendToModule(SimXControl& c, SimPanelValue const& value) {
    SimPanelValue copy = value; // the module may write into what it is handed
    return CallSet(c, XpValuePointer(copy));
}

// A view panel asks the module on each call, so the answer is current even if no refresh was
// requested. A form panel answers what it holds, and a control without a data entry has no value.
SimPanelValue SimXPanel::Value(unsigned long id) {
    SimXControl* c = MutableControl(id);
    if (!c || !c->described) return std::monostate();
    if (IsView()) c->value = ReadFromModule(*c);
    return c->value;
}

std::vector<std::string> SimXPanel::Entries(unsigned long id) {
    SimXControl const* c = Control(id);
    if (!c) return {};
    // Pop-up functions win over a fixed name list, and they are asked anew each time because their
    // entries may change.
    if (!c->popCount || !c->popName) return c->names;
    SimXCallScope scope(m_owner);
    // A negative count gives an empty list, and a huge one is cut to kMaxNames.
    int const n = std::clamp(c->popCount(m_instance), 0, SimXPanels::kMaxNames);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        char const* name = c->popName(m_instance, i);
        // A null name still takes its place as an empty entry; leaving it out would shift the
        // later entries against the module's indices.
        out.emplace_back(name ? name : "");
    }
    return out;
}

// The null test must come before the last one, which reads the control and its label.
bool SimXPanel::Usable(SimXControl const* c, std::string* why) const {
    auto fail = [&](std::string m) {
        if (why) *why = Name() + ": " + m;
        return false;
    };
    if (m_dead) return fail("the panel is closed");
    if (!c) return fail("no such control");
    if (!c->described) return fail("\"" + c->label + "\" has no value in the data table");
    return true;
}

// For a choice the value is an index: three entries allow 0 to 2, and an empty list gives the
// empty range 0 to -1.
SimEntryRules SimXPanel::RulesFor(SimXControl const& c) {
    SimEntryRules r;
    r.kind = c.kind;
    r.percent = c.controlClass == "percent";
    r.angle = c.controlClass == "angle";
    if (XpIsChoice(c)) {
        r.entries = Entries(c.id);
        r.bounded = true;
        r.minimum = 0;
        r.maximum = int(r.entries.size()) - 1;
    }
    return r;
}

// Plays a user's entry: check the control and the value, adjust it, store it or send it to the
// module, then call the change function. A refusal fills why and comes before anything is stored
// or sent.
bool SimXPanel::Enter(unsigned long id, SimPanelValue value, std::string* why, int event) {
    SimXCallScope scope(m_owner);
    SimXControl* c = MutableControl(id);
    if (!Usable(c, why)) return false;
    auto fail = [&](std::string m) {
        if (why) *why = Name() + ": \"" + c->label + "\" " + m;
        return false;
    };
    // These three classes have kinds that carry values (Int, Int and Text), so the kind test below
    // would let them through; the class has to be tested first.
    if (c->controlClass == "vButton") return fail("is a button: press it");
    if (c->controlClass == "dThumbnail") return fail("is a draw area: click it");
    if (c->controlClass == "sInfo") return fail("only shows a text");
    // No conversion takes place: an int for a "distance" control is refused, though a double with
    // the same number would pass.
    if (PanelValueKind(value) != c->kind) return fail("takes no value of that kind");
    if (auto* i = std::get_if<int>(&value)) {
        if (XpIsChoice(*c)) {
            int const n = int(Entries(id).size());
            if (*i < 0 || *i >= n)
                return fail("has " + std::to_string(n) + " entries; " + std::to_string(*i) +
                            " is none of them");
        }
        // A boolean is stored as 0 or 1, so an entry of 5 becomes 1.
        if (c->controlClass == "iBoolean") *i = *i != 0;
        if (c->minimum) *i = std::max(*i, *c->minimum);
    } else if (auto* d = std::get_if<double>(&value)) {
        // A value below the minimum is raised and not refused: with a minimum of 2, an entry of
        // 1.5 is stored as 2.0.
        if (c->minimum) *d = std::max(*d, double(*c->minimum));
    }
    if (IsView()) {
        if (!m_set) return fail("cannot be entered: the view panel has no set function");
        // What the module answered is kept in m_lastSet; an ignored value does not make the entry
        // fail.
        SendToModule(*c, value);
    } else {
        c->value = value;
    }
    // The set function may have closed the panel, in which case its change function must not run.
    if (!m_dead && m_change) {
        SimXCallScope inner(m_owner);
        m_change(Id(), id, id, event);
    }
    m_owner.UserActed(*this);
    return true;
}

bool SimXPanel::EnterText(std::string_view controlName, std::string_view text, std::string* why) {
    SimXCallScope scope(m_owner);
    SimXControl const* c = ControlNamed(controlName, why);
    if (!c) return false;
    // Tested before RulesFor(), which may call the module's pop-up functions; those must not be
    // asked for a closed panel.
    if (!Usable(c, why)) return false;
    std::string reason;
    std::optional<SimPanelValue> v = ParsePanelEntry(RulesFor(*c), text, &reason);
    if (!v) {
        if (why) *why = Name() + ": \"" + c->label + "\": " + reason;
        return false;
    }
    return Enter(c->id, *v, why);
}

// Unlike Usable(), this asks for no data entry: buttons and draw areas work through their
// functions alone. The order of the conditions ensures that the label is read only when there is a
// control.
bool SimXPanel::Reachable(SimXControl const* c, bool served, char const* function,
                          std::string* why) const {
    std::string const problem = m_dead   ? "the panel is closed"
                                : !c     ? "no such control"
                                : served ? ""
                                         : "\"" + c->label + "\" has no " + function;
    if (problem.empty()) return true;
    if (why) *why = Name() + ": " + problem;
    return false;
}

bool SimXPanel::Press(unsigned long id, std::string* why) {
    SimXCallScope scope(m_owner);
    SimXControl const* c = Control(id);
    if (!Reachable(c, c && c->button, "button function", why)) return false;
    c->button(Id(), int(id));
    m_owner.UserActed(*this);
    return true;
}

// Runs the module's draw function with the area open, so the calls it makes are recorded in the
// control. It is no user action, so UserActed() is not called.
bool SimXPanel::Draw(unsigned long id, int width, int height, std::string* why) {
    SimXCallScope scope(m_owner);
    SimXControl* c = MutableControl(id);
    if (!Reachable(c, c && c->draw, "draw function", why)) return false;
    constexpr int kMaxArea = 4096; // pixels a side; larger is a caller's mistake
    if (width <= 0 || height <= 0 || width > kMaxArea || height > kMaxArea) {
        if (why) *why = Name() + ": a draw area is 1 to 4096 pixels a side";
        return false;
    }
    // Emptied before each draw, so the record holds this draw and what later clicks add to it, not
    // earlier draws.
    c->drawing.clear();
    c->drawnWidth = width;
    c->drawnHeight = height;
    // Opened just for the call and used as a stack: a nested event closes its own area and leaves
    // the outer one open.
    g_openAreas.push_back(c);
    c->draw(Id(), id, XpArea(c), width, height);
    g_openAreas.pop_back();
    return true;
}

bool SimXPanel::ClickArea(unsigned long id, int x, int y, int clickCount, std::string* why) {
    SimXCallScope scope(m_owner);
    SimXControl* c = MutableControl(id);
    if (!Reachable(c, c && c->click, "click function", why)) return false;
    if (clickCount < 1) {
        if (why) *why = Name() + ": a click counts at least 1";
        return false;
    }
    // A click may draw too. The record is not cleared here, so its calls are added after those of
    // the last draw.
    g_openAreas.push_back(c);
    c->click(Id(), id, x, y, XpArea(c), clickCount);
    g_openAreas.pop_back();
    m_owner.UserActed(*this);
    return true;
}

// The call is counted for both kinds of panel, but only a view panel has something to read again,
// as a form's values are already held here.
void SimXPanel::Refresh() {
    SimXCallScope scope(m_owner);
    ++m_refreshes;
    if (!IsView()) return;
    for (auto& c : m_controls) {
        // The get function of an earlier control may have closed the panel; the remaining ones are
        // then not asked.
        if (m_dead) return;
        if (c.described) c.value = ReadFromModule(c);
    }
}

// SimXPanels

SimXPanels::SimXPanels(SimCallLog* log) : m_log(log) {}

// The global is cleared only if it still names this service, so one installed later stays in use.
SimXPanels::~SimXPanels() {
    // Globals may still answer the table: its functions then find no service and answer null.
    if (g_xpanels == this) g_xpanels = nullptr;
}

// The service installed last takes the calls. Globals may be null; then the service is set but no
// table is published there.
void SimXPanels::Install(SimGlobals* globals) {
    g_xpanels = this;
    if (globals) globals->formPanels = &g_xpFuncs;
}

SimXPanels* SimXPanels::Installed() {
    return g_xpanels;
}

st_XPanelFuncs* SimXPanels::Funcs() {
    return &g_xpFuncs;
}

// For what the host refuses; Note() is for what it accepts or skips as merely odd. The log line is
// written first because the message is moved away afterwards.
void SimXPanels::Error(std::string message) {
    if (m_log) m_log->Add("xpanel.error " + message);
    errors.push_back(std::move(message));
}

void SimXPanels::Note(std::string message) {
    if (m_log) m_log->Add("xpanel.note " + message);
    notes.push_back(std::move(message));
}

SimXPanel* SimXPanels::Show(XPanelId id, void* instance) {
    SimXPanel* p = Find(id);
    if (!p) {
        Error("the tool's panel " + XpHex(reinterpret_cast<std::uintptr_t>(id)) +
              " is no panel of this host");
        return nullptr;
    }
    // Set before the refresh, as the get function receives this instance.
    p->SetInstance(instance);
    m_shown = p;
    p->Refresh();
    return p->m_dead ? nullptr : p;
}

SimXPanel* SimXPanels::Shown() {
    return m_shown && !m_shown->m_dead ? m_shown : nullptr;
}

void SimXPanels::Destroy(XPanelId id) {
    if (SimXPanel* p = Find(id)) DestroyPanel(*p);
}

void SimXPanels::DestroyPanel(SimXPanel& p) {
    // Marked first, so that panel methods still on the stack see it when the module returns to
    // them.
    p.m_dead = true;
    if (m_shown == &p) m_shown = nullptr;
    Release(p);
}

// Checks the whole table and reports each fault in it before refusing, so a module's author sees
// them together. Only a table without faults becomes a panel; a refused one is freed on return.
XPanelId SimXPanels::Create(int kind, st_XPanelControl const* controls) {
    // The number the panel would get. It is used up only on success, so after a refused "panel 3"
    // the next attempt is panel 3 again.
    std::string const where = "create (panel " + std::to_string(m_created + 1) + ")";
    if (kind != VH_XPANEL_VIEW && kind != VH_XPANEL_FORM) {
        Error(where + ": kind " + std::to_string(kind) + " is neither view (1) nor form (2)");
        return nullptr;
    }
    if (!controls) {
        Error(where + ": the control table is null");
        return nullptr;
    }
    std::unique_ptr<SimXPanel> p(new SimXPanel(*this, kind));
    bool ok = true;
    int i = 0;
    // An entry with id 0 ends the table, so 0 can never be a control's id; the data calls use it
    // for the panel itself.
    for (; i < kMaxTableEntries && controls[i].id != 0; ++i) {
        st_XPanelControl const& e = controls[i];
        std::string const entry =
            where + ": control " + std::to_string(i) + " (" + XpHex(e.id) + ")";
        std::optional<SimValueKind> k = XpKind(e.controlClass);
        if (!k) {
            Error(entry + ": unknown control class " +
                  (e.controlClass ? "\"" + std::string(e.controlClass) + "\"" : "null"));
            ok = false;
        }
        if (p->Control(e.id)) {
            Error(entry + ": the id is used twice");
            ok = false;
        }
        SimXControl c;
        c.id = e.id;
        c.label = e.label ? e.label : "";
        c.controlClass = e.controlClass ? e.controlClass : "";
        c.kind = k.value_or(SimValueKind::None);
        // A faulty entry is added too, so that a later repetition of its id is still noticed. The
        // panel is dropped at the end in any case.
        p->m_controls.push_back(std::move(c));
    }
    // The loop stops here without having seen an end, so the largest accepted table has
    // kMaxTableEntries - 1 controls.
    if (i == kMaxTableEntries) {
        Error(where + ": the control table has no end entry within " +
              std::to_string(kMaxTableEntries) + " entries");
        ok = false;
    }
    if (!ok) return nullptr;
    p->m_number = ++m_created;
    if (p->m_controls.empty()) Note(p->Name() + " has no controls");
    return Adopt(std::move(p));
}

// Replaces an earlier description with its get and set functions. Unlike in Create(), a faulty
// entry is reported and passed over while the others still apply; its control stays without a
// value.
void SimXPanels::Describe(SimXPanel& p, st_XPanelData const* data, XPanelGetFunc* get,
                          XPanelSetFunc* set) {
    std::string const where = "describe " + p.Name();
    if (!data) {
        Error(where + ": the data table is null");
        return;
    }
    // Cleared first, so a control absent from the new table loses its value access, and a repeated
    // id is recognised within this table alone.
    for (auto& c : p.m_controls) c.described = false;
    p.m_get = get;
    p.m_set = set;
    int i = 0;
    for (; i < kMaxTableEntries && data[i].id != 0; ++i) {
        st_XPanelData const& e = data[i];
        std::string const entry = where + ": entry " + std::to_string(i) + " (" + XpHex(e.id) + ")";
        SimXControl* c = p.MutableControl(e.id);
        std::optional<SimValueKind> k = XpKind(e.dataType);
        if (!c) {
            Error(entry + ": no control has the id");
        } else if (!k) {
            Error(entry + ": unknown data type " +
                  (e.dataType ? "\"" + std::string(e.dataType) + "\"" : "null"));
        } else if (*k != c->kind) {
            Error(entry + ": data type \"" + e.dataType + "\" does not fit the control class \"" +
                  c->controlClass + "\"");
        } else if (c->described) {
            Error(entry + ": the id is described twice");
        } else {
            c->described = true;
            c->dataName = e.name ? e.name : "";
            c->dataType = e.dataType;
            // Only a control without a value is filled, so what a form already holds survives a
            // second description. A view control stays empty until it is read from the module.
            if (!p.IsView() && c->value.index() == 0) {
                // A form control holds a value from the start, zero of its kind.
                switch (c->kind) {
                case SimValueKind::Int:
                    c->value = 0;
                    break;
                case SimValueKind::Double:
                    c->value = 0.0;
                    break;
                case SimValueKind::Double3:
                    c->value = std::array<double, 3>{};
                    break;
                case SimValueKind::Text:
                    c->value = std::string();
                    break;
                case SimValueKind::None:
                    break;
                }
            }
        }
    }
    if (i == kMaxTableEntries)
        Error(where + ": the data table has no end entry within " +
              std::to_string(kMaxTableEntries) + " entries");
    // Allowed, but without get its values read as missing, and without set an entry is refused.
    if (p.IsView() && (!get || !set)) Note(where + ": a view panel without get or set");
}

// Works in two passes: the first measures each hint and finds the end word, the second applies
// them in order. The tags decide what a hint does, and each carries its own control ids; the id
// parameter serves only for the note below.
void SimXPanels::Hint(SimXPanel& p, unsigned long id, void* const* hints) {
    std::string const where = "hint " + p.Name();
    if (!hints) {
        Error(where + ": the hint list is null");
        return;
    }
    if (id != 0 && !p.Control(id)) Note(where + ": hint call for " + XpHex(id) + ", no control");
    // First read the whole list's shape, so that a list this host cannot read changes nothing.
    struct Item {
        XpHintForm const* form;
        int at;    // word index of the tag
        int count; // argument words
    };
    std::vector<Item> items;
    int w = 0;
    while (true) {
        // Arguments that run past the limit are caught here on the next round, before the second
        // pass reads any of them.
        if (w >= kMaxHintWords) {
            Error(where + ": no end word within " + std::to_string(kMaxHintWords) +
                  " words; the list is refused");
            return;
        }
        std::uintptr_t const tag = XpWord(hints, w);
        if (tag == VH_XPHINT_END) break;
        XpHintForm const* form = XpHint(tag);
        if (!form) {
            Error(where + ": unknown hint tag " + XpHex(tag) + " at word " + std::to_string(w) +
                  "; the list is refused");
            return;
        }
        int count = form->args;
        if (form->idList) {
            // Ids are counted up to the 0 and the 0 is added. A group end at word 5 with ids 7 and
            // 8 has a count of 3, so the next tag is at 5 + 1 + 3 = 9.
            count = 0;
            while (w + 1 + count < kMaxHintWords && XpWord(hints, w + 1 + count) != 0) ++count;
            ++count; // the ending 0
        }
        items.push_back({form, w, count});
        w += 1 + count;
    }
    for (Item const& it : items) {
        // The k-th argument, counted from 0, in the word after the tag.
        auto arg = [&](int k) { return XpWord(hints, it.at + 1 + k); };
        std::string const at =
            where + ": " + it.form->name + " hint at word " + std::to_string(it.at);
        std::uintptr_t const tag = it.form->tag;
        // The change function, title and group end are handled ahead of the lookup below, as their
        // first word is not the id of one control to be changed.
        if (tag == VH_XPHINT_CHANGE_FUNC) {
            p.m_change = XpFunc<XPanelChangeFunc>(arg(0));
            continue;
        }
        if (tag == VH_XPHINT_TITLE) {
            if (char const* t = reinterpret_cast<char const*>(arg(0)))
                p.m_title = t;
            else
                Error(at + ": the title is null");
            continue;
        }
        if (tag == VH_XPHINT_GROUP_END) {
            // The last counted word is the ending 0, which is no id and is left out.
            for (int k = 0; k + 1 < it.count; ++k) {
                if (SimXControl* c = p.MutableControl(arg(k)))
                    c->groupEnd = true;
                else
                    Note(at + ": no control " + XpHex(arg(k)) + "; skipped");
            }
            continue;
        }
        SimXControl* c = p.MutableControl(arg(0));
        if (!c) {
            // An unknown control costs only this hint; the rest of the list is still applied.
            Note(at + ": no control " + XpHex(arg(0)) + "; skipped");
            continue;
        }
        switch (tag) {
        case VH_XPHINT_MINIMUM:
            // Read through the signed type, so a minimum of -5 passed as a pointer-sized word
            // comes out as -5.
            c->minimum = int(static_cast<std::intptr_t>(arg(1)));
            break;
        case VH_XPHINT_NAMES: {
            auto const* list = reinterpret_cast<char const* const*>(arg(1));
            if (!list) {
                Error(at + ": the name list is null");
                break;
            }
            std::vector<std::string> names;
            int n = 0;
            // The names are copied, so the module's list is not needed afterwards. They replace
            // the old ones only if the null end was found; otherwise the control keeps what it
            // had.
            for (; n < kMaxNames && list[n]; ++n) names.emplace_back(list[n]);
            if (n == kMaxNames)
                Error(at + ": the name list has no end within " + std::to_string(kMaxNames) +
                      " names");
            else
                c->names = std::move(names);
            break;
        }
        case VH_XPHINT_CHOICE_STYLE:
            c->choiceStyle = int(arg(1));
            break;
        case VH_XPHINT_BUTTON:
            c->button = XpFunc<XPanelButtonFunc>(arg(1));
            break;
        case VH_XPHINT_POPUP_FUNCS:
            // Entries() uses the two functions only as a pair, so half a pair is refused and an
            // earlier pair stays.
            if (!arg(1) || !arg(2)) {
                Error(at + ": a pop-up needs both a count and a name function");
                break;
            }
            c->popCount = XpFunc<XPanelPopCountFunc>(arg(1));
            c->popName = XpFunc<XPanelPopNameFunc>(arg(2));
            break;
        case VH_XPHINT_DRAW_FUNC:
            c->draw = XpFunc<XPanelDrawFunc>(arg(1));
            break;
        case VH_XPHINT_CLICK_FUNC:
            c->click = XpFunc<XPanelClickFunc>(arg(1));
            break;
        case VH_XPHINT_AREA_STYLE:
            c->areaStyle = {static_cast<long long>(static_cast<std::intptr_t>(arg(1))),
                            static_cast<long long>(static_cast<std::intptr_t>(arg(2)))};
            break;
        case VH_XPHINT_FILE_REQUEST: {
            c->fileRequestKind = int(arg(1));
            auto const* title = reinterpret_cast<char const*>(arg(2));
            // A null title is accepted and kept as an empty one.
            c->fileRequestTitle = title ? title : "";
            break;
        }
        default:
            break;
        }
    }
}

// Id 0 stands for the panel's own pointer. These pointers belong to the module: the host keeps
// them and hands them back without following them.
void* SimXPanels::GetData(SimXPanel& p, unsigned long cid) {
    if (cid == 0) return p.m_panelData;
    if (SimXControl* c = p.MutableControl(cid)) return c->data;
    Error("getData: " + p.Name() + " has no control " + XpHex(cid));
    return nullptr;
}

void SimXPanels::SetData(SimXPanel& p, unsigned long cid, void* data) {
    if (cid == 0)
        p.m_panelData = data;
    else if (SimXControl* c = p.MutableControl(cid))
        c->data = data;
    else
        Error("setData: " + p.Name() + " has no control " + XpHex(cid));
}

// For a view panel the module's own pointer is passed on as it is. For a form it leads into the
// control's stored value, so it holds until that value is replaced, and a write through it changes
// the form directly.
void* SimXPanels::ReadValue(SimXPanel& p, unsigned long cid) {
    SimXControl* c = p.MutableControl(cid);
    if (!c || !c->described) {
        Error("readValue: " + p.Name() + " has no value " + XpHex(cid));
        return nullptr;
    }
    if (p.IsView()) return p.m_get ? p.m_get(p.m_instance, cid) : nullptr;
    return XpValuePointer(c->value);
}

void SimXPanels::WriteValue(SimXPanel& p, unsigned long cid, void* value) {
    SimXControl* c = p.MutableControl(cid);
    if (!c || !c->described) {
        Error("writeValue: " + p.Name() + " has no value " + XpHex(cid));
        return;
    }
    // FromPointer() builds the new value before the old one is replaced, so a pointer obtained
    // from ReadValue() may be passed back in. In a view panel a null drops just the host's copy,
    // without calling set. The change function is not called for either kind, since this is no
    // user entry.
    if (!p.IsView())
        c->value = SimXPanel::FromPointer(c->kind, value);
    else if (value)
        p.CallSet(*c, value);
    else
        c->value = std::monostate();
}

void SimXPanels::UserActed(SimXPanel& p) {
    // Steps played for a modal panel do not trigger the hook, nor does an action that closed its
    // panel.
    if (afterUserAction && m_posting == 0 && p.IsAlive()) afterUserAction(p);
}

int SimXPanels::Post(SimXPanel& p) {
    // A counter and not a flag, because a button pressed in one posted panel may post another; the
    // end of the inner one must not end the outer.
    ++m_posting;
    int const r = AnswerPost(p);
    --m_posting;
    return r;
}

// Plays the part of the user in a modal panel with the next queued answer. Anything that goes
// wrong cancels with 0 and an error, but the steps done before it stay in effect.
int SimXPanels::AnswerPost(SimXPanel& p) {
    // Recorded first, so a post that finds no answer is listed too.
    postedTitles.push_back(p.Title());
    if (answers.empty()) {
        Error("post " + p.Name() + ": no answer is queued for the modal panel; cancelled");
        return 0;
    }
    SimXPanelAnswer const a = answers.front();
    // Copied and removed before the steps run, since a step may post another panel, which must
    // then find the next answer in front.
    answers.pop_front();
    // An answer without a title fits any panel. One for another panel is already taken from the
    // queue and is not offered again.
    if (!a.title.empty() && a.title != p.Title()) {
        Error("post " + p.Name() + ": the queued answer is for the panel \"" + a.title +
              "\"; cancelled");
        return 0;
    }
    for (std::size_t i = 0; i < a.steps.size(); ++i) {
        SimXPanelAnswer::Step const& s = a.steps[i];
        std::string why;
        bool done = false;
        if (s.action == SimXPanelAnswer::Step::Action::Enter) {
            done = p.EnterText(s.control, s.text, &why);
        } else if (SimXControl const* c = p.ControlNamed(s.control, &why)) {
            done = p.Press(c->id, &why);
        }
        if (!done) {
            // The reason names the panel, which this message names already.
            std::string const own = p.Name() + ": ";
            // For example, 'panel "Box": no such control' is cut to "no such control".
            if (why.compare(0, own.size(), own) == 0) why.erase(0, own.size());
            Error("post " + p.Name() + ": step " + std::to_string(i + 1) + ": " + why +
                  "; cancelled");
            return 0;
        }
    }
    // The last step may have closed the panel, and a closed panel counts as cancelled even if the
    // answer confirms.
    if (p.m_dead) return 0;
    return a.confirm ? 1 : 0;
}

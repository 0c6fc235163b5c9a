/*
 * Answers a module's classic panel calls and plays the user's part on those panels from queued
 * answers. The functions of one static table reach the installed SimClassicPanels through
 * g_cpanels, log the call, resolve the handle and report a bad one as an error instead of failing
 * hard. User actions take another path: EnterText parses a text and passes it to Enter, which
 * checks and stores the value before it runs the module's event function, while Press goes to the
 * event function directly. A blocking Open drives both from the next queued answer. Callbacks may
 * destroy the panel in the middle of all this, so the dead mark is tested again after they ran.
 */
#include "SimClassicPanel.h"

#include "SimCallLog.h"
#include "SimGlobals.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace {

// The table's functions get no service argument, so they find the service here; null while none is
// installed.
SimClassicPanels* g_cpanels = nullptr;

using CpScope = SimCallScope<SimClassicPanels>;

// Indexed directly by control kind, so the order must follow the VH_CCTL_* values. Add refuses
// kinds outside the range before one can be used as an index.
char const* const kCpKindNames[] = {"",       "choice", "toggle",      "pop-up", "canvas",
                                    "number", "slider", "angle field", "button"};

// For these kinds the value is a zero-based index into items.
bool CpHasItems(int kind) {
    return kind == VH_CCTL_CHOICE || kind == VH_CCTL_POPUP;
}
// Together with CpIsFloat this decides which alternative of the value variant a control holds.
// Canvas and button are in neither group and take no value.
bool CpIsInt(int kind) {
    return kind == VH_CCTL_CHOICE || kind == VH_CCTL_TOGGLE || kind == VH_CCTL_POPUP ||
           kind == VH_CCTL_SLIDER;
}
bool CpIsFloat(int kind) {
    return kind == VH_CCTL_FLOAT || kind == VH_CCTL_ANGLE;
}

// Formatted by hand because the output of %p differs between platforms; a null handle reads 0x0.
std::string CpHex(void const* p) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return buf;
}

// Gives, for example, slider "Width", or "an unlabelled slider" when the label is empty.
std::string CpControlName(SimClassicControl const& c) {
    std::string const what = kCpKindNames[c.kind];
    return c.label.empty() ? "an unlabelled " + what : what + " \"" + c.label + "\"";
}

// Logs before any handle is looked up, so calls with a bad handle appear in the log too.
SimClassicPanels* CpService(char const* call) {
    if (g_cpanels && g_cpanels->Log()) g_cpanels->Log()->Add(std::string("cpanel.") + call);
    return g_cpanels;
}

SimClassicPanel* CpPanel(ClassicPanelId id, char const* call) {
    SimClassicPanels* s = CpService(call);
    if (!s) return nullptr;
    SimClassicPanel* p = s->Find(id);
    if (!p) s->Error(std::string(call) + ": " + CpHex(id) + " is no panel of this host");
    return p;
}

// The control counterpart of CpPanel: null means that the call must do nothing, and the error, if
// a service is there, is already recorded.
SimClassicControl* CpControl(ClassicControlId id, char const* call) {
    SimClassicPanels* s = CpService(call);
    if (!s) return nullptr;
    SimClassicControl* c = s->FindControl(id);
    if (!c) s->Error(std::string(call) + ": " + CpHex(id) + " is no control of this host");
    return c;
}

// A value call on a control of another kind: refused with a message.
bool CpFits(SimClassicControl const& c, bool wantInt, char const* call) {
    // Callers test this before they touch the variant. g_cpanels cannot be null here, since the
    // control was just found through it.
    if (wantInt ? CpIsInt(c.kind) : CpIsFloat(c.kind)) return true;
    g_cpanels->Error(std::string(call) + ": " + c.panel->Name() + ": " + CpControlName(c) +
                     " holds no " + (wantInt ? "integer" : "number"));
    return false;
}

ClassicPanelId CpCreate(char const* title) {
    SimClassicPanels* s = CpService("create");
    return s ? s->Create(title) : nullptr;
}

void CpDestroy(ClassicPanelId id) {
    if (SimClassicPanel* p = CpPanel(id, "destroy")) g_cpanels->DestroyPanel(*p);
}

ClassicControlId CpAdd(ClassicPanelId id, st_ClassicControlDesc const* desc) {
    SimClassicPanel* p = CpPanel(id, "addControl");
    return p ? g_cpanels->Add(*p, desc) : nullptr;
}

void CpSetEvent(ClassicControlId id, ClassicEventFunc* f, void* data) {
    if (SimClassicControl* c = CpControl(id, "setEventFunc")) c->event = f, c->userData = data;
}

void CpSetClose(ClassicPanelId id, ClassicCloseFunc* f, void* data) {
    if (SimClassicPanel* p = CpPanel(id, "setCloseFunc")) {
        SimClassicPanels::SetCloseFunc(*p, f, data);
    }
}

void CpPlace(ClassicControlId id, int x, int y) {
    if (SimClassicControl* c = CpControl(id, "place")) c->x = x, c->y = y;
}

int CpGetX(ClassicControlId id) {
    SimClassicControl* c = CpControl(id, "getX");
    return c ? c->x : 0;
}

int CpGetY(ClassicControlId id) {
    SimClassicControl* c = CpControl(id, "getY");
    return c ? c->y : 0;
}

// Sets the value for the module, not the user: no event function runs and a disabled control
// accepts it.
void CpSetInt(ClassicControlId id, int v) {
    if (SimClassicControl* c = CpControl(id, "setInt"); c && CpFits(*c, true, "setInt"))
        c->value = v;
}

// A failed call answers 0, which is also a valid value; only the error list tells the two apart.
int CpGetInt(ClassicControlId id) {
    SimClassicControl* c = CpControl(id, "getInt");
    if (!c || !CpFits(*c, true, "getInt")) return 0;
    // The get cannot throw: Add gives integer kinds an int to start with, and setInt, Enter and
    // Press store nothing but ints in them.
    return std::get<int>(c->value);
}

void CpSetFloat(ClassicControlId id, double v) {
    if (SimClassicControl* c = CpControl(id, "setFloat"); c && CpFits(*c, false, "setFloat"))
        c->value = v;
}

double CpGetFloat(ClassicControlId id) {
    SimClassicControl* c = CpControl(id, "getFloat");
    if (!c || !CpFits(*c, false, "getFloat")) return 0;
    return std::get<double>(c->value);
}

// Blocks only the user's actions, through Changeable; the module can still set and read the value.
void CpEnable(ClassicControlId id, int enabled) {
    if (SimClassicControl* c = CpControl(id, "enable")) c->enabled = enabled != 0;
}

int CpOpen(ClassicPanelId id, int flags) {
    SimClassicPanel* p = CpPanel(id, "open");
    if (!p) return 0;
    // Held across the whole open, because an event function run by a step may destroy this very
    // panel while Open goes on to read its name and dead mark.
    CpScope scope(*g_cpanels);
    return g_cpanels->Open(*p, flags);
}

void CpClose(ClassicPanelId id) {
    if (SimClassicPanel* p = CpPanel(id, "close")) SimClassicPanels::CloseQuietly(*p);
}

// Filled by position, so the order must match the members of st_ClassicPanelFuncs. One table
// serves every SimClassicPanels; g_cpanels decides which of them answers.
st_ClassicPanelFuncs g_cpFuncs = {CpCreate,   CpDestroy,  CpAdd,    CpSetEvent, CpSetClose,
                                  CpPlace,    CpGetX,     CpGetY,   CpSetInt,   CpGetInt,
                                  CpSetFloat, CpGetFloat, CpEnable, CpOpen,     CpClose};

} // namespace

// SimClassicPanel

std::string SimClassicPanel::Name() const {
    return m_title.empty() ? "classic panel " + std::to_string(m_number)
                           : "classic panel \"" + m_title + "\"";
}

// Needs a non-empty name; an empty one never reaches the label search. The reason is prefixed with
// the panel's name, a form that Open relies on when it shortens messages.
SimClassicControl* SimClassicPanel::ControlNamed(std::string_view name, std::string* why) {
    std::vector<std::string> labels;
    labels.reserve(m_controls.size());
    for (auto const& c : m_controls) labels.push_back(c->label);
    int const i = name.empty() ? -1 : FindPanelLabel(labels, name, why);
    if (i < 0) {
        if (why) *why = Name() + ": " + (name.empty() ? "a control has to be named" : *why);
        return nullptr;
    }
    return m_controls[std::size_t(i)].get();
}

bool SimClassicPanel::Changeable(SimClassicControl const& c, std::string* why) const {
    // Dead is tested first: a destroyed panel is also marked closed and would otherwise be
    // reported as merely not open.
    char const* problem = m_dead       ? "the panel is gone"
                          : !m_open    ? "the panel is not open"
                          : !c.enabled ? "is disabled"
                                       : nullptr;
    if (!problem) return true;
    if (why) *why = Name() + ": " + CpControlName(c) + ": " + problem;
    return false;
}

// The event function may destroy the panel that owns c, so Enter and Press do not touch c after
// this call.
void SimClassicPanel::RunEvent(SimClassicControl& c) {
    if (!c.event) return;
    CpScope scope(m_owner);
    c.event(c.Id(), c.userData);
}

bool SimClassicPanel::Enter(SimClassicControl& c, SimPanelValue value, std::string* why) {
    CpScope scope(m_owner);
    if (!Changeable(c, why)) return false;
    auto fail = [&](std::string m) {
        if (why) *why = Name() + ": " + CpControlName(c) + " " + m;
        return false;
    };
    // The value must arrive in the control's own type; an int for a number or angle field is
    // refused, not converted.
    if (int* i = std::get_if<int>(&value); i && CpIsInt(c.kind)) {
        // An index out of range is refused, whereas sliders and angles are clamped: with three
        // entries 0 to 2 pass and 3 fails.
        if (CpHasItems(c.kind) && (*i < 0 || *i >= int(c.items.size())))
            return fail("has " + std::to_string(c.items.size()) + " entries; " +
                        std::to_string(*i) + " is none of them");
        // Any non-zero entry becomes 1, so 5 switches the toggle on.
        if (c.kind == VH_CCTL_TOGGLE) *i = *i != 0;
        // A range of 0 to 10 turns 14 into 10. std::clamp needs minimum <= maximum, which Add has
        // checked.
        if (c.kind == VH_CCTL_SLIDER) *i = std::clamp(*i, c.minimum, c.maximum);
    } else if (double* d = std::get_if<double>(&value); d && CpIsFloat(c.kind)) {
        // Angles are radians within one full turn, so 7.0 is stored as about 6.283.
        if (c.kind == VH_CCTL_ANGLE) *d = std::clamp(*d, 0.0, 2 * std::numbers::pi);
    } else {
        return fail("takes no value of that kind");
    }
    // Stored before the event runs, so that an event function calling getInt or getFloat reads the
    // new value.
    c.value = value;
    RunEvent(c);
    return true;
}

bool SimClassicPanel::EnterText(std::string_view controlName, std::string_view text,
                                std::string* why) {
    CpScope scope(m_owner);
    SimClassicControl* c = ControlNamed(controlName, why);
    if (!c) return false;
    SimEntryRules rules;
    rules.kind = CpIsInt(c->kind)     ? SimValueKind::Int
                 : CpIsFloat(c->kind) ? SimValueKind::Double
                                      : SimValueKind::None;
    rules.angle = c->kind == VH_CCTL_ANGLE;
    rules.entries = c->items;
    // A choice's number is one of its entries: a wrong one is answered with the list.
    if (CpHasItems(c->kind)) {
        rules.bounded = true;
        rules.minimum = 0;
        rules.maximum = int(c->items.size()) - 1;
    }
    // A local reason lets the parser report even when the caller passed no why.
    std::string reason;
    std::optional<SimPanelValue> v = ParsePanelEntry(rules, text, &reason);
    if (!v) {
        if (why) *why = Name() + ": " + CpControlName(*c) + ": " + reason;
        return false;
    }
    return Enter(*c, *v, why);
}

bool SimClassicPanel::Press(std::string_view controlName, std::string* why) {
    CpScope scope(m_owner);
    SimClassicControl* c = ControlNamed(controlName, why);
    if (!c || !Changeable(*c, why)) return false;
    if (c->kind != VH_CCTL_BUTTON && c->kind != VH_CCTL_TOGGLE) {
        if (why) *why = Name() + ": " + CpControlName(*c) + " cannot be pressed";
        return false;
    }
    // Flipped before the event, so the event function sees the new state.
    if (c->kind == VH_CCTL_TOGGLE) c->value = std::get<int>(c->value) ? 0 : 1;
    RunEvent(*c);
    return true;
}

bool SimClassicPanel::UserClose(std::string* why) {
    CpScope scope(m_owner);
    if (m_dead || !m_open) {
        if (why) *why = Name() + ": the panel is not open";
        return false;
    }
    // Marked closed first, so the close function finds the panel already closed and may open it
    // again without this call undoing that.
    m_open = false;
    if (m_close) m_close(Id(), m_closeData);
    return true;
}

// SimClassicPanels

SimClassicPanels::SimClassicPanels(SimCallLog* log) : m_log(log) {}

SimClassicPanels::~SimClassicPanels() {
    // Globals may still answer the table: its functions then find no service and answer null.
    if (g_cpanels == this) g_cpanels = nullptr;
}

void SimClassicPanels::Install(SimGlobals* globals) {
    g_cpanels = this;
    if (globals) globals->classicPanels = &g_cpFuncs;
}

SimClassicPanels* SimClassicPanels::Installed() {
    return g_cpanels;
}

st_ClassicPanelFuncs* SimClassicPanels::Funcs() {
    return &g_cpFuncs;
}

void SimClassicPanels::Error(std::string message) {
    if (m_log) m_log->Add("cpanel.error " + message);
    errors.push_back(std::move(message));
}

// Compares handles with those of living controls and never dereferences the module's pointer.
// Controls of a dead panel no longer resolve, even while its object still exists.
SimClassicControl* SimClassicPanels::FindControl(ClassicControlId id) {
    for (auto const& p : m_panels) {
        if (p->m_dead) continue;
        for (auto const& c : p->m_controls)
            if (c->Id() == id) return c.get();
    }
    return nullptr;
}

void SimClassicPanels::SetCloseFunc(SimClassicPanel& p, ClassicCloseFunc* f, void* data) {
    p.m_close = f;
    p.m_closeData = data;
}

// The module's own close: unlike UserClose it does not run the close function.
void SimClassicPanels::CloseQuietly(SimClassicPanel& p) {
    p.m_open = false;
}

void SimClassicPanels::DestroyPanel(SimClassicPanel& p) {
    p.m_dead = true;
    p.m_open = false;
    // Comes last, after the panel is marked dead and closed; p is not used again here.
    Release(p);
}

ClassicPanelId SimClassicPanels::Create(char const* title) {
    std::unique_ptr<SimClassicPanel> p(new SimClassicPanel(*this));
    p->m_number = ++m_created;
    p->m_title = title ? title : "";
    return Adopt(std::move(p));
}

ClassicControlId SimClassicPanels::Add(SimClassicPanel& p, st_ClassicControlDesc const* d) {
    std::string const where =
        "addControl " + p.Name() + ": control " + std::to_string(p.m_controls.size());
    if (!d) {
        Error(where + ": the description is null");
        return nullptr;
    }
    if (d->kind < VH_CCTL_CHOICE || d->kind > VH_CCTL_BUTTON) {
        Error(where + ": unknown control kind " + std::to_string(d->kind));
        return nullptr;
    }
    auto c = std::make_unique<SimClassicControl>();
    c->kind = d->kind;
    c->label = d->label ? d->label : "";
    if (CpHasItems(d->kind)) {
        int n = 0;
        for (; d->items && n < kMaxItems && d->items[n]; ++n) c->items.emplace_back(d->items[n]);
        // Reaching kMaxItems means that no ending null was seen within the limit, so such a list
        // is refused like an empty one.
        if (n == 0 || n == kMaxItems) {
            Error(where + ": a " + kCpKindNames[d->kind] + " needs 1 to " +
                  std::to_string(kMaxItems - 1) + " entries ended by null");
            return nullptr;
        }
    }
    if (d->kind == VH_CCTL_SLIDER && d->minimum > d->maximum) {
        Error(where + ": the slider's range " + std::to_string(d->minimum) + " to " +
              std::to_string(d->maximum) + " is empty");
        return nullptr;
    }
    if (d->width < 0 || d->height < 0) {
        Error(where + ": a negative size");
        return nullptr;
    }
    c->width = d->width;
    c->height = d->height;
    c->minimum = d->minimum;
    c->maximum = d->maximum;
    // Below the lowest control so far, wherever the module placed the others.
    c->x = kLeft;
    c->y = kTop;
    // A control at y 100 with height 60 puts the next one at 162 or lower, unless kRowStep exceeds
    // 62. Without controls the start is kTop.
    for (auto const& q : p.m_controls)
        c->y = std::max(c->y, q->y + std::max(kRowStep, q->height + 2));
    // Fixes the variant's alternative for the control's lifetime. A choice starts on its first
    // entry, a slider at its minimum, since 0 may lie outside its range.
    if (CpIsInt(c->kind)) c->value = c->kind == VH_CCTL_SLIDER ? c->minimum : 0;
    if (CpIsFloat(c->kind)) c->value = 0.0;
    c->panel = &p;
    p.m_controls.push_back(std::move(c));
    return p.m_controls.back()->Id();
}

// Answers 1 for opened or confirmed and 0 for cancelled. The flags are stored even when the panel
// is open already.
int SimClassicPanels::Open(SimClassicPanel& p, int flags) {
    p.m_flags = flags;
    if (p.m_open) {
        notes.push_back("open " + p.Name() + ": the panel is open already");
        return 1;
    }
    p.m_open = true;
    if (flags & VH_CPANEL_NOBLOCK) return 1;
    // A blocking open: the user is asked now.
    auto cancel = [&](std::string m) {
        Error("open " + p.Name() + ": " + m + "; cancelled");
        if (!p.m_dead) p.m_open = false;
        return 0;
    };
    // With nothing to ask, the panel counts as confirmed and no queued answer is used up.
    if (p.m_controls.empty()) {
        p.m_open = false;
        return 1;
    }
    if (answers.empty()) return cancel("no answer is queued for the blocking panel");
    // Copied and removed before any step runs, because an event function may open another blocking
    // panel, which then takes the next answer. An answer with the wrong title is used up as well.
    SimClassicAnswer const a = answers.front();
    answers.pop_front();
    if (!a.title.empty() && a.title != p.m_title)
        return cancel("the queued answer is for the panel \"" + a.title + "\"");
    for (std::size_t i = 0; i < a.steps.size(); ++i) {
        SimClassicAnswer::Step const& s = a.steps[i];
        std::string why;
        bool const done = s.action == SimClassicAnswer::Step::Action::Enter
                              ? p.EnterText(s.control, s.text, &why)
                              : p.Press(s.control, &why);
        // The first failing step cancels the panel, but values already entered and events already
        // run are not undone.
        if (!done) {
            // The reason names the panel, which the message names already.
            std::string const own = p.Name() + ": ";
            if (why.compare(0, own.size(), own) == 0) why.erase(0, own.size());
            return cancel("step " + std::to_string(i + 1) + ": " + why);
        }
    }
    // A panel destroyed by one of the steps counts as cancelled, whatever the answer's confirm
    // says.
    if (p.m_dead) return 0;
    p.m_open = false;
    return a.confirm ? 1 : 0;
}

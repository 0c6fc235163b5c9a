// The stand-in host's "LWXPanel" service: panels recorded from the module's tables and hints,
// with what a user does to them (enter a value, press a button, click a draw area) driven by
// tests and scripts.
//
// One SimXPanels at a time is the installed service (the host functions are plain C without
// context); Install(&globals) also makes the globals' "LWXPanel" answer its table.
//
// The module's mistakes never crash the host. A malformed control table (unknown control
// class, repeated id, no end within kMaxTableEntries entries, a kind other than view or form)
// makes create answer null; a data entry for no control or of an unknown or unfitting data type
// is skipped; a hint list with an unknown tag is refused whole, because without the tag's
// argument count the rest of the list cannot be read; a call with a panel id the host did not
// make, or made and destroyed, does nothing and answers null. Each such mistake is kept in
// `errors` as a message naming the panel, the control and the word. A hint naming a control
// the panel lacks is skipped and kept in `notes` (the module does so on purpose in places).
//
// Choices of this host:
// - Controls are named by label ("Label#2" for the second of a repeated label).
// - A choice takes only its entries (from a names hint or the pop-up functions); a boolean is
//   stored as 0 or 1; a value below a minimum hint is raised to the minimum, as a host field
//   would do while the user types.
// - A user's entry on a view panel goes to the module's set; when set answers
//   VH_XPSET_REFRESH the host reads every value again through get. Then the change function
//   hears of it. The module's own writeValue does not call the change function (the module
//   knows what it wrote, and a change function that writes back would otherwise loop).
// - The module's writeValue on a view panel goes to set like an entry, nested at most
//   kMaxNesting deep.
// - A modal post takes the first queued answer: its steps are done in order, then the panel
//   is confirmed or cancelled. No queued answer, an answer meant for another title or a step
//   that cannot be done cancels the post and is kept in `errors`: a script that did not
//   foresee a panel fails clearly instead of waiting for a user.
// - A panel destroyed while one of its callbacks runs is freed when the callback returns.
// - The data handed to pop-up count and name functions is the panel's instance.
#pragma once

#include "SimPanelValue.h"
#include "hostsdk/XPanel.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SimCallLog;
class SimGlobals;
class SimXPanels;

// One drawing call of a draw area, in the area's pixels.
struct SimDrawCall {
    enum class Kind { Fill, Border, Line, Text } kind = Kind::Fill;
    int x = 0, y = 0;          // fill, border: corner; line: start; text: position
    int width = 0, height = 0; // fill, border
    int x2 = 0, y2 = 0;        // line: end
    int r = 0, g = 0, b = 0;   // fill
    int indent = 0;            // border
    int colour = 0;            // line, text: palette index
    std::string text{};
};

struct SimXControl {
    unsigned long id = 0;
    std::string label;
    std::string controlClass;
    SimValueKind kind = SimValueKind::None; // from the control class

    // From the data table.
    bool described = false;
    std::string dataName;
    std::string dataType;

    // From the hints.
    std::vector<std::string> names;
    XPanelPopCountFunc* popCount = nullptr;
    XPanelPopNameFunc* popName = nullptr;
    XPanelButtonFunc* button = nullptr;
    XPanelDrawFunc* draw = nullptr;
    XPanelClickFunc* click = nullptr;
    std::optional<int> minimum;
    bool groupEnd = false;
    int choiceStyle = 0;
    std::array<long long, 2> areaStyle{};
    int fileRequestKind = 0; // 0: none
    std::string fileRequestTitle;

    void* data = nullptr;             // setData
    SimPanelValue value;              // a form panel's value; a view panel's value as last read
    std::vector<SimDrawCall> drawing; // the last drawing of a draw area
    int drawnWidth = 0, drawnHeight = 0;
};

class SimXPanel {
public:
    static constexpr int kMaxNesting = 8;

    XPanelId Id() { return reinterpret_cast<XPanelId>(this); }
    std::string Name() const; // for messages: the title, or the panel's number
    int Kind() const { return m_kind; }
    bool IsView() const { return m_kind == VH_XPANEL_VIEW; }
    std::string const& Title() const { return m_title; }
    void* Instance() const { return m_instance; }
    void SetInstance(void* instance) { m_instance = instance; }
    bool IsAlive() const { return !m_dead; }
    int RefreshCount() const { return m_refreshes; }
    int LastSetResult() const { return m_lastSet; }
    XPanelChangeFunc* ChangeFunc() const { return m_change; }
    bool HasGetter() const { return m_get != nullptr; }
    bool HasSetter() const { return m_set != nullptr; }

    std::vector<SimXControl> const& Controls() const { return m_controls; }
    SimXControl const* Control(unsigned long id) const;
    // The control the name picks, or null with the reason.
    SimXControl const* ControlNamed(std::string_view name, std::string* why) const;

    // What the panel shows now: a view panel asks the module's get.
    SimPanelValue Value(unsigned long id);
    // The entries of a choice: its names, or what the pop-up functions answer.
    std::vector<std::string> Entries(unsigned long id);

    // What a user does. Each answers false with the reason when the host would not let it
    // happen (no such control, no value, wrong kind, a choice outside its entries).
    bool Enter(unsigned long id, SimPanelValue value, std::string* why,
               int event = VH_XPEVENT_VALUE);
    bool EnterText(std::string_view controlName, std::string_view text, std::string* why);
    bool Press(unsigned long id, std::string* why);
    bool Draw(unsigned long id, int width, int height, std::string* why);
    bool ClickArea(unsigned long id, int x, int y, int clickCount, std::string* why);

    // The host reading every value again, as after a set that asked for it.
    void Refresh();

    // A value as the host keeps it, from the C form of the kind (null: no value).
    static SimPanelValue FromPointer(SimValueKind kind, void const* value);

private:
    friend class SimXPanels;
    SimXPanel(SimXPanels& owner, int kind) : m_owner(owner), m_kind(kind) {}

    SimXControl* MutableControl(unsigned long id);
    SimPanelValue ReadFromModule(SimXControl const& c);
    int SendToModule(SimXControl& c, SimPanelValue const& value);
    int CallSet(SimXControl& c, void* value);
    SimEntryRules RulesFor(SimXControl const& c);
    bool Usable(SimXControl const* c, std::string* why) const;
    // Whether a user can reach the control's function (served: the function is there).
    bool Reachable(SimXControl const* c, bool served, char const* function, std::string* why) const;

    SimXPanels& m_owner;
    int m_kind;
    int m_number = 0; // in creation order, from 1
    std::string m_title;
    void* m_panelData = nullptr; // setData with control id 0
    void* m_instance = nullptr;
    std::vector<SimXControl> m_controls;
    XPanelGetFunc* m_get = nullptr;
    XPanelSetFunc* m_set = nullptr;
    XPanelChangeFunc* m_change = nullptr;
    int m_refreshes = 0;
    int m_lastSet = -1;
    int m_nesting = 0;
    bool m_dead = false;
};

// What the user does with a modally posted panel, in order, before confirming or cancelling.
struct SimXPanelAnswer {
    struct Step {
        enum class Action { Enter, Press } action = Action::Enter;
        std::string control; // label, as ControlNamed takes it
        std::string text;    // the entry, as EnterText takes it
    };
    std::string title; // empty: whatever panel is posted
    std::vector<Step> steps;
    bool confirm = true;
};

class SimXPanels : public SimPanelList<SimXPanel, XPanelId> {
public:
    static constexpr int kMaxTableEntries = 4096;
    static constexpr int kMaxHintWords = 65536;
    static constexpr int kMaxNames = 1024;

    explicit SimXPanels(SimCallLog* log = nullptr);
    ~SimXPanels();
    SimXPanels(SimXPanels const&) = delete;
    SimXPanels& operator=(SimXPanels const&) = delete;

    // Makes this the service the host functions reach; with globals, also their "LWXPanel".
    void Install(SimGlobals* globals = nullptr);
    static SimXPanels* Installed();
    static st_XPanelFuncs* Funcs();

    // The tool driver: the panel a tool's panel callback answered, shown for the instance (its
    // values read at once). Null, with an error kept, for an id the host does not know.
    SimXPanel* Show(XPanelId id, void* instance);
    SimXPanel* Shown();
    // The tool the shown panel served is gone: no panel is shown until the next Show, so that no
    // entry reaches the instance it was shown for.
    void Hide() { m_shown = nullptr; }
    void Destroy(XPanelId id);

    std::deque<SimXPanelAnswer> answers;
    std::vector<std::string> errors;
    std::vector<std::string> notes;
    std::vector<std::string> postedTitles; // every modal post, answered or not
    // The host's reaction to a user's entry, press or click on a panel that is not posted
    // modally: the tool driver settles the tool (test, build, redraw). The steps of a modal
    // answer do not call it: the module is waiting in post and acts on the result itself.
    std::function<void(SimXPanel&)> afterUserAction;

    // Used by the host functions.
    void Error(std::string message);
    void Note(std::string message);
    SimCallLog* Log() { return m_log; }
    XPanelId Create(int kind, st_XPanelControl const* controls);
    void Describe(SimXPanel& p, st_XPanelData const* data, XPanelGetFunc* get, XPanelSetFunc* set);
    void Hint(SimXPanel& p, unsigned long id, void* const* hints);
    int Post(SimXPanel& p);
    void UserActed(SimXPanel& p);
    void DestroyPanel(SimXPanel& p);
    void* GetData(SimXPanel& p, unsigned long controlId);
    void SetData(SimXPanel& p, unsigned long controlId, void* data);
    void* ReadValue(SimXPanel& p, unsigned long id);
    void WriteValue(SimXPanel& p, unsigned long id, void* value);

private:
    SimCallLog* m_log;
    SimXPanel* m_shown = nullptr;
    int m_created = 0;
    int m_posting = 0; // modal posts under way
    int AnswerPost(SimXPanel& p);
};

using SimXCallScope = SimCallScope<SimXPanels>;

// The stand-in host's "LWPanelServices" service: classic panels recorded control by control,
// with what a user does to them (enter a value, press a button, close the panel) driven by
// tests and scripts.
//
// One SimClassicPanels at a time is the installed service; Install(&globals) also makes the
// globals' "LWPanelServices" answer its table.
//
// The module's mistakes never crash the host: an unknown control kind, a choice without
// entries, a slider whose range is empty, a panel or control id this host did not make (or
// made and destroyed), a float read of an integer control and the like are refused, kept in
// `errors` as a message naming the panel and the control, and answered with null or 0.
//
// Choices of this host:
// - Controls are named by label ("Label#2" for the second of a repeated label); unlabelled
//   controls cannot be named.
// - A user can change only an enabled control of an open panel. Entries outside a choice's or
//   pop-up's entries are refused; a slider's entry is kept within its range and an angle's
//   within 0 to 2 pi, as the host's controls would.
// - A blocking open takes the first queued answer, does its steps, and confirms or cancels; no
//   queued answer, an answer meant for another title, or a step that cannot be done cancels it
//   and is kept in `errors`. A panel without controls asks the user nothing: its blocking open
//   is confirmed at once.
// - The close function runs when the user closes the panel, not when the module closes or
//   destroys it (the module knows it did).
// - A panel destroyed while one of its functions runs is freed when the function returns.
#pragma once

#include "SimPanelValue.h"
#include "hostsdk/ClassicPanel.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SimCallLog;
class SimGlobals;
class SimClassicPanel;
class SimClassicPanels;

struct SimClassicControl {
    int kind = 0;
    std::string label;
    std::vector<std::string> items;
    int width = 0, height = 0;
    int minimum = 0, maximum = 0;
    int x = 0, y = 0;
    bool enabled = true;
    SimPanelValue value; // int or double by kind; none for canvases and buttons
    ClassicEventFunc* event = nullptr;
    void* userData = nullptr;

    SimClassicPanel* panel = nullptr;
    bool dead = false;
    ClassicControlId Id() { return reinterpret_cast<ClassicControlId>(this); }
};

class SimClassicPanel {
public:
    ClassicPanelId Id() { return reinterpret_cast<ClassicPanelId>(this); }
    std::string Name() const; // for messages
    std::string const& Title() const { return m_title; }
    bool IsOpen() const { return m_open; }
    bool IsAlive() const { return !m_dead; }
    int OpenFlags() const { return m_flags; }
    std::vector<std::unique_ptr<SimClassicControl>> const& Controls() const { return m_controls; }
    // The control the name picks, or null with the reason.
    SimClassicControl* ControlNamed(std::string_view name, std::string* why);

    // What a user does; false with the reason when the host would not let it happen.
    bool Enter(SimClassicControl& c, SimPanelValue value, std::string* why);
    bool EnterText(std::string_view controlName, std::string_view text, std::string* why);
    bool Press(std::string_view controlName, std::string* why);
    bool UserClose(std::string* why);

private:
    friend class SimClassicPanels;
    explicit SimClassicPanel(SimClassicPanels& owner) : m_owner(owner) {}
    bool Changeable(SimClassicControl const& c, std::string* why) const;
    void RunEvent(SimClassicControl& c);

    SimClassicPanels& m_owner;
    int m_number = 0;
    std::string m_title;
    std::vector<std::unique_ptr<SimClassicControl>> m_controls;
    ClassicCloseFunc* m_close = nullptr;
    void* m_closeData = nullptr;
    int m_flags = 0;
    bool m_open = false;
    bool m_dead = false;
};

struct SimClassicAnswer {
    struct Step {
        enum class Action { Enter, Press } action = Action::Enter;
        std::string control;
        std::string text;
    };
    std::string title; // empty: whatever panel is opened
    std::vector<Step> steps;
    bool confirm = true;
};

class SimClassicPanels : public SimPanelList<SimClassicPanel, ClassicPanelId> {
public:
    static constexpr int kMaxItems = 1024;
    static constexpr int kRowStep = 21; // pixels from one control to the next below it
    static constexpr int kLeft = 4;
    static constexpr int kTop = 4;

    explicit SimClassicPanels(SimCallLog* log = nullptr);
    ~SimClassicPanels();
    SimClassicPanels(SimClassicPanels const&) = delete;
    SimClassicPanels& operator=(SimClassicPanels const&) = delete;

    void Install(SimGlobals* globals = nullptr);
    static SimClassicPanels* Installed();
    static st_ClassicPanelFuncs* Funcs();

    SimClassicControl* FindControl(ClassicControlId id);

    std::deque<SimClassicAnswer> answers;
    std::vector<std::string> errors;
    std::vector<std::string> notes;

    // Used by the host functions.
    void Error(std::string message);
    SimCallLog* Log() { return m_log; }
    ClassicPanelId Create(char const* title);
    ClassicControlId Add(SimClassicPanel& p, st_ClassicControlDesc const* desc);
    int Open(SimClassicPanel& p, int flags);
    void DestroyPanel(SimClassicPanel& p);
    static void SetCloseFunc(SimClassicPanel& p, ClassicCloseFunc* f, void* data);
    static void CloseQuietly(SimClassicPanel& p); // the module closes: no close function

private:
    SimCallLog* m_log;
    int m_created = 0;
};

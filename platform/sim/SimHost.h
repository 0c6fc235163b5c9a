// The stand-in host as a whole: a module, the in-memory mesh, the globals, the panels, the four
// views and the tool driver, run step by step from a script (SimScript.h). `simhost` is its
// command line; the end-to-end tests drive it directly.
//
// Run executes the steps in order and stops at the first that fails; Error() then reads
// "line N: what failed". A step fails when the host could not do what it says: an unknown
// server or control (the message names the nearest name), a file that cannot be read or
// written, a command the host refuses, a tool step without an active tool, a module that
// refuses an activation. What the module reports through its messages, and what the host
// noticed about it (a tool stopped after too many rebuilds, a build error, a malformed panel,
// a modal panel, question or file request the script did not answer), goes to Reports() and
// the messages stream, each "line N: KIND: text" once. Errors among them stop the run as a
// failing step in a strict run (simhost's), unless an `expect error` step before the step
// expected one of them; a step that an `expect error` named and that reported no such error
// fails in every run. A strict run also warns of an `accept` that kept no change.
//
// Choices of this host:
// - `activate` names a server by its full name, or by the part after the module's "MENU_..._"
//   prefix when exactly one server ends in "_" and that part. Activating a tool ends the active
//   one keeping its result, as a host does when the user picks another tool. A command server
//   runs at once and ends the mesh edits it opens itself; one it returns from with an edit
//   still open fails its step, naming the command.
// - Mouse steps need an active tool. `click` is a press and a release at one place; `drag`
//   presses at the start, moves in equal steps and releases at the end; `move` while the
//   button is down drags, else it is a move without a button. A world position goes to the
//   view's pixel first, so the tool sees the event a user's click there would make.
// - `key` passes the tool an event: enter VH_TOOL_ACTIVATE, escape VH_TOOL_RESET, space
//   VH_TOOL_DROP. `accept` and `cancel` end the current edit keeping or dropping what the tool
//   built (the tool's end callback with keep 1 or 0); the tool stays active for the next one.
//   `new` and `load` first drop the active tool, keeping its result.
// - `set` and `button` act on the shown panel (the active tool's). A `modal` block's answer
//   goes to both panel services' queues, since a script cannot know which one the module posts
//   with; once either service takes it, the other's copy is dropped at the end of the step.
//   `answer` queues for the next question or file request.
// - Files: `load` reads from the script's folder (a relative path) and at most
//   c_simHostMaxLoadBytes; `save NAME` writes NAME.obj, NAME.txt and NAME-VIEW.svg for the four
//   views into the output folder, which is created when missing. A name that is not a plain
//   file name is refused, so no script and no module text decides where the host writes. A
//   relative `answer file` path is taken from the output folder too. The pictures show the
//   tool's own drawing only while the user works with the tool (after a mouse, key or panel
//   step, until the next accept or cancel).
// - With a trace stream every host call is printed in order, each step's calls after a line
//   "# line N: KIND" naming the step.
//
// Lifetime: Load opens the module, installs the globals and starts the module; the destructor
// ends an active tool (keeping its result), releases the polygon handlers and unloads the
// module. One SimHost at a time: the host globals are process-wide.
#pragma once

#include "SimCallLog.h"
#include "SimMesh.h"
#include "SimPanelValue.h"
#include "SimScript.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct SimServerInfo;
class SimTool;

constexpr std::uintmax_t c_simHostMaxLoadBytes = 256u << 20;

struct SimHostSettings {
    std::filesystem::path outDir = "."; // where `save` writes, and relative `answer file` paths
    std::filesystem::path scriptDir;    // where `load` reads relative paths
    std::ostream* trace = nullptr;      // every host call, when set
    std::ostream* messages = nullptr;   // the module's messages, when set
    // Whether every host call is kept in Log() (a trace needs it); off, a long script's run
    // keeps no record of its calls.
    bool logCalls = true;
    // As a user's run (simhost): an error the module reports stops the run as a failing step
    // does, and an `accept` that kept no change is warned about. Tests that look at Reports()
    // themselves leave it off.
    bool strict = false;
};

class SimHost {
public:
    explicit SimHost(SimHostSettings settings);
    ~SimHost();
    SimHost(SimHost const&) = delete;
    SimHost& operator=(SimHost const&) = delete;

    // Opens a built module and starts it; false with Error() set when it is refused.
    bool Load(std::string const& modulePath);
    // Takes a descriptor linked into the program (tests).
    bool Attach(struct st_HostModuleDescriptor const* descriptor);

    // The module's servers by command group, groups in name order, servers in table order: name,
    // class, user name, then the button name and the enable condition where the list has them.
    void ListServers(std::ostream& out) const;

    bool Run(SimScript const& script);

    // Answers the module's question for its shape library folder once, before a script: the
    // server (a tool that reads the library when it starts) is started with the folder queued
    // as the answer of a folder request and ended again, as a user sets a module up on its
    // first start. Nothing of it is reported; a module that already knows its library (a
    // persistent settings folder) does not ask, and the answer is dropped. False, with Error(),
    // when the module has no such server.
    bool ChooseLibrary(std::filesystem::path const& folder, std::string const& server);

    // The controls of the panel a tool shows when it starts: label, kind, value, choices and
    // the least value where the panel gives them, one control a line. False, with Error()
    // naming the nearest server, when there is no such tool.
    bool ListPanel(std::string const& server, std::ostream& out);

    // What the shown panel (the active tool's) shows now for the control a script names
    // ("Depth#2"), read from the module as the panel reads it; none without a shown panel or
    // such a control, or for a control that shows no value.
    SimPanelValue ShownValue(std::string const& control);

    std::string const& Error() const { return m_error; }
    std::vector<std::filesystem::path> const& Written() const { return m_written; }
    // What the module said and what the host noticed, each "line N: ..." of the step.
    std::vector<std::string> const& Reports() const { return m_reports; }
    SimMesh& Mesh();
    // The four views, whose centres, scales, grids and camera a test may place.
    SimViews& Views();
    SimTool const& Tool() const;
    SimCallLog& Log() { return m_log; }

private:
    struct Parts;

    bool Started();
    SimServerInfo const* FindServer(std::string const& name, std::string& why) const;
    bool Step(SimStep const& s);
    bool Fail(SimStep const& s, std::string const& message);
    void FlushTrace();
    // Prints what the step made the module say and answers its first error ("" for none);
    // fails is set when that error ends the run (a user's run, or an expected error that did
    // not come).
    std::string ShowReports(SimStep const& s, bool& fails);
    bool ExpectError(SimStep const& s);

    bool DoLoad(SimStep const& s);
    bool DoLayers(SimStep const& s);
    bool DoActivate(SimStep const& s);
    bool DoPanel(SimStep const& s);
    bool DoAnswer(SimStep const& s);
    bool DoMouse(SimStep const& s);
    bool DoEnd(SimStep const& s, bool keep);
    bool DoCommand(SimStep const& s);
    bool DoSave(SimStep const& s);
    // Whether the step left every live polygon over points the mesh keeps; a step that did not
    // fails, naming the polygon, so that the step that broke the mesh is the one reported rather
    // than a later save.
    bool MeshHolds(SimStep const& s);
    // The active tool is dropped, and its panel goes with it: a later entry finds no panel
    // instead of reaching the instance the tool's end deleted.
    void DropTool();
    bool WriteFile(SimStep const& s, std::string const& name, std::string const& content);

    SimHostSettings m_settings;
    SimCallLog m_log;
    std::unique_ptr<Parts> m_parts;
    std::string m_error;
    std::vector<std::filesystem::path> m_written;
    std::vector<std::string> m_reports;
    std::size_t m_traced = 0; // log entries already printed
    struct Shown {
        std::size_t messages = 0, tool = 0, command = 0, xpanel = 0, classic = 0, files = 0;
    } m_shown;
    // Changes kept when the current tool operation began (activate, accept, cancel).
    int m_keptAtStart = 0;
    // Whether the user did something with the active tool since it started or last ended an
    // edit: only then is its own drawing part of a picture.
    bool m_toolBusy = false;
    // An `expect error` waiting for its error: the text and the step's line (0: none).
    std::string m_expected;
    int m_expectedLine = 0;
};

// Reads a whole file of at most maxBytes; false with why ("no such file", "larger than N MiB")
// otherwise.
bool SimReadFile(std::filesystem::path const& path, std::uintmax_t maxBytes, std::string& text,
                 std::string& why);

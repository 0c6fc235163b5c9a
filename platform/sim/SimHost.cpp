/*
 * Runs a script against a loaded module, playing the part of the modelling program around it. Load
 * or Attach brings the module in and starts its polygon handlers; Run then hands each step to
 * Step, which passes it to the matching Do method. After each step the mesh is checked, the panel
 * answer queues are levelled, and ShowReports turns what the module said into notes or errors.
 * Parts holds the mesh, history, tool, panels and globals that the steps share. The tool and the
 * handlers use the module's code, so the destructor lets go of both before unloading it.
 */
#include "SimHost.h"

#include "SimClassicPanel.h"
#include "SimCommand.h"
#include "SimDimension.h"
#include "SimDumpSvg.h"
#include "SimGlobals.h"
#include "SimHistory.h"
#include "SimMeshText.h"
#include "SimModule.h"
#include "SimPolygonHandlers.h"
#include "SimTool.h"
#include "SimView.h"
#include "SimXPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

struct SimHost::Parts {
    explicit Parts(SimCallLog& log)
        : globals(mesh, &log), history(mesh, &log), command(mesh, history, &log),
          handlers(std::make_unique<SimPolygonHandlers>(mesh, &log)), xpanels(&log), classic(&log),
          tool(history, views, &log) {}

    // Members are built in the order declared here and destroyed in reverse. The mesh comes first
    // because the globals, history, command and handlers are given it, and the tool comes after
    // the history and views it is built on.
    SimMesh mesh;
    SimGlobals globals;
    SimHistory history;
    SimCommand command;
    SimModule module;
    std::unique_ptr<SimPolygonHandlers> handlers; // released before the module is unloaded
    SimXPanels xpanels;
    SimClassicPanels classic;
    SimViews views;
    SimTool tool;
    // A modal panel answer the script is putting together (between `modal` and `end`).
    SimXPanelAnswer pending;
    // The dimension polygons whose value the log has shown, by serial.
    std::set<std::uint32_t> dimensionsShown;
};

namespace {

// Maps script modifiers to the flags of a mouse event. The keys held are reported separately by
// HostModifierKeys, and DoMouse passes both, so a constrained click with Ctrl sets one bit in each
// value.
int HostModifierFlags(unsigned modifiers) {
    int flags = 0;
    if (modifiers & c_simModConstrain) flags |= VH_EVENT_CONSTRAIN;
    if (modifiers & c_simModConstrainX) flags |= VH_EVENT_CONSTRAIN_X;
    if (modifiers & c_simModConstrainY) flags |= VH_EVENT_CONSTRAIN_Y;
    if (modifiers & c_simModAlternate) flags |= VH_EVENT_ALT_BUTTON;
    return flags;
}

int HostModifierKeys(unsigned modifiers) {
    int keys = 0;
    if (modifiers & c_simModShift) keys |= VH_KEY_SHIFT;
    if (modifiers & c_simModCtrl) keys |= VH_KEY_CONTROL;
    if (modifiers & c_simModAlt) keys |= VH_KEY_ALT;
    return keys;
}

int HostEventCode(SimKey key) {
    switch (key) {
    case SimKey::Enter:
        return VH_TOOL_ACTIVATE;
    case SimKey::Escape:
        return VH_TOOL_RESET;
    case SimKey::Space:
        return VH_TOOL_DROP;
    }
    // Reached only by a value outside the named keys; it is treated as a reset.
    return VH_TOOL_RESET;
}

char const* HostMessageKind(SimMessage::Kind k) {
    switch (k) {
    case SimMessage::Kind::Info:
        return "info";
    case SimMessage::Kind::Error:
        return "error";
    case SimMessage::Kind::Warning:
        return "warning";
    case SimMessage::Kind::OkCancel:
        return "ok/cancel";
    case SimMessage::Kind::YesNo:
        return "yes/no";
    }
    return "message";
}

// Joins words with single blanks: {"1", "2", "3"} becomes "1 2 3", and an empty list becomes "".
std::string HostJoin(std::vector<std::string> const& words) {
    std::string out;
    for (std::string const& w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

// Two answer queues fed with the same script answers, one per panel service: a script does not
// know which service a module posts with. After a step, an answer one service took is dropped
// from the other as well.
template <class A, class B>
void HostKeepAnswersInStep(std::deque<A>& a, std::deque<B>& b) {
    while (a.size() > b.size()) a.pop_front();
    while (b.size() > a.size()) b.pop_front();
}

} // namespace

SimHost::SimHost(SimHostSettings settings)
    : m_settings(std::move(settings)), m_parts(std::make_unique<Parts>(m_log)) {
    Parts& p = *m_parts;
    // A trace is printed from the recorded calls, so asking for one turns recording on even when
    // call logging was not requested.
    m_log.enabled = m_settings.logCalls || m_settings.trace;
    // The globals are installed before the panel services, which attach themselves to them, and
    // before any module is loaded, since a module asks for globals through the static Access.
    p.globals.Install();
    p.xpanels.Install(&p.globals);
    p.classic.Install(&p.globals);
    p.command.outputFolder = m_settings.outDir;
    p.command.handlers = p.handlers.get();
    // The host starts with one empty object, as a modeller opens with an empty scene.
    if (p.mesh.ObjectCount() == 0) p.mesh.SetCurrentObject(p.mesh.AddObject("Unnamed"));
}

SimHost::~SimHost() {
    Parts& p = *m_parts;
    // The tool's callbacks live in the module, so the tool is dropped while the module is still
    // loaded.
    p.tool.Drop();
    FlushTrace();
    // The polygon handlers are the module's: they go before the module is unloaded.
    p.command.handlers = nullptr;
    // The command's pointer was cleared just above because it does not own the handlers; resetting
    // them first would leave it dangling.
    p.handlers.reset();
    if (p.module.IsLoaded()) m_log.Add("module.unload");
    p.module.Unload();
    FlushTrace();
}

SimMesh& SimHost::Mesh() {
    return m_parts->mesh;
}

SimViews& SimHost::Views() {
    return m_parts->views;
}

SimTool const& SimHost::Tool() const {
    return m_parts->tool;
}

// The common end of Load and Attach. On failure the module's own message becomes the host's error;
// on success the polygon handlers in the server table are activated, so they are ready before the
// first step.
bool SimHost::Started() {
    Parts& p = *m_parts;
    if (!p.module.IsLoaded()) {
        m_error = p.module.Error();
        return false;
    }
    p.handlers->ActivateAll(p.module.Descriptor()->serverTable, &SimGlobals::Access);
    FlushTrace();
    return true;
}

bool SimHost::Load(std::string const& modulePath) {
    // The loader's own calls (start-up, the server table) are not logged one by one.
    m_log.Add("module.open " + modulePath);
    m_parts->module.Open(modulePath);
    return Started();
}

bool SimHost::Attach(st_HostModuleDescriptor const* descriptor) {
    m_log.Add("module.attach");
    m_parts->module.Attach(descriptor);
    return Started();
}

void SimHost::ListServers(std::ostream& out) const {
    // The map sorts the groups by name, which puts servers without a group first. Inside a group
    // the servers keep the module's order.
    std::map<std::string, std::vector<SimServerInfo const*>> groups;
    for (SimServerInfo const& s : m_parts->module.Servers()) groups[s.group].push_back(&s);
    for (auto const& [group, servers] : groups) {
        out << (group.empty() ? "(no group)" : group) << "\n";
        for (SimServerInfo const* s : servers) {
            out << "  " << s->name << "  " << s->serverClass << "  \"" << s->userName << "\"";
            if (!s->buttonName.empty()) out << "  button \"" << s->buttonName << "\"";
            if (s->hasEnable) out << "  enable \"" << s->enable << "\"";
            out << "\n";
        }
    }
}

// Prints the calls logged since the last flush. m_traced is the index of the first call not yet
// printed; without a trace it simply moves to the end.
void SimHost::FlushTrace() {
    if (m_settings.trace)
        for (; m_traced < m_log.calls.size(); ++m_traced)
            *m_settings.trace << m_log.calls[m_traced] << "\n";
    else
        m_traced = m_log.calls.size();
}

// Stores the message with the step's line number and returns false, so a caller can report and
// leave in one statement.
bool SimHost::Fail(SimStep const& s, std::string const& message) {
    m_error = "line " + std::to_string(s.line) + ": " + message;
    return false;
}

bool SimHost::Run(SimScript const& script) {
    if (!m_parts->module.IsLoaded()) {
        m_error = "no module is loaded";
        return false;
    }
    if (!script.ok) {
        m_error = script.message;
        return false;
    }
    // The module's SAVE writes into the output folder too, so it exists before the first step.
    std::error_code ec;
    std::filesystem::create_directories(m_settings.outDir, ec);
    if (ec) {
        m_error = "cannot make the output folder " + m_settings.outDir.string();
        return false;
    }
    for (SimStep const& s : script.steps) {
        if (m_settings.trace)
            *m_settings.trace << "# line " << s.line << ": " << SimStepKindText(s.kind) << "\n";
        // A step that returns false ends the run even after an `expect error`, which covers
        // reported errors only. The mesh check is skipped then, so that it cannot replace the
        // step's own message.
        bool ok = Step(s);
        Parts& p = *m_parts;
        if (ok) ok = MeshHolds(s);
        // This runs after each step, so the next modal panel meets the same answer whichever
        // service posts it. If both queues hold two answers and one service takes its first, the
        // other drops its first too.
        HostKeepAnswersInStep(p.xpanels.answers, p.classic.answers);
        bool fails = false;
        // The reports are shown even when the step failed, since they often hold the reason. The
        // step's own error still wins: a reported error is stored only if the step and the mesh
        // check passed.
        std::string const error = ShowReports(s, fails);
        FlushTrace();
        if (ok && fails) ok = Fail(s, "error: " + error);
        if (!ok) return false;
    }
    // A line still set here means that no step able to meet the expectation followed it, for
    // example when the script ends with `expect error`.
    if (m_expectedLine != 0) {
        m_error = "line " + std::to_string(m_expectedLine) + ": the expected error \"" +
                  m_expected + "\" did not come";
        return false;
    }
    return true;
}

// Ends the active tool and hides its panel together, so a later panel step cannot reach controls
// of a tool that is gone.
void SimHost::DropTool() {
    Parts& p = *m_parts;
    p.tool.Drop();
    p.xpanels.Hide();
}

bool SimHost::MeshHolds(SimStep const& s) {
    std::string const fault = SimCornerFault(m_parts->mesh);
    return fault.empty() || Fail(s, "the host's mesh is left unsound: " + fault);
}

// Answers the module's request for its library folder before the script starts: the folder is
// queued as a file answer, the tool is activated so that it can ask, and then it is dropped. The
// server must be a tool; any other class is refused.
bool SimHost::ChooseLibrary(std::filesystem::path const& folder, std::string const& server) {
    Parts& p = *m_parts;
    std::string why;
    SimServerInfo const* info = FindServer(server, why);
    if (!info || info->serverClass != VH_CLASS_TOOL) {
        m_error = info ? "the server " + info->name + " is no tool" : why;
        return false;
    }
    if (m_settings.trace)
        *m_settings.trace << "# before the script: the shape library folder " << folder.string()
                          << "\n";
    p.globals.fileAnswers.push_back(folder.string());
    p.tool.Activate(info->activate, &SimGlobals::Access);
    p.tool.Drop();
    // If the tool did not ask, the folder is still queued and would answer the script's first file
    // request, so the queue is emptied.
    p.globals.fileAnswers.clear();
    // What the module said while it was set up is no part of the script's run.
    m_shown.messages = p.globals.messages.size();
    m_shown.tool = p.tool.reports.size();
    m_shown.command = p.command.messages.size();
    m_shown.xpanel = p.xpanels.errors.size();
    m_shown.classic = p.classic.errors.size();
    m_shown.files = p.globals.unansweredFiles.size();
    m_keptAtStart = p.history.UndoableCount();
    FlushTrace();
    return true;
}

bool SimHost::ListPanel(std::string const& server, std::ostream& out) {
    Parts& p = *m_parts;
    std::string why;
    SimServerInfo const* info = FindServer(server, why);
    if (!info) {
        m_error = why;
        return false;
    }
    if (info->serverClass != VH_CLASS_TOOL) {
        m_error = "the server " + info->name + " is a " + info->serverClass + ", not a tool";
        return false;
    }
    // The controls exist only once the tool has started and its panel is shown, so listing them
    // means really activating the tool.
    int const r = p.tool.Activate(info->activate, &SimGlobals::Access);
    if (r != VH_ACTIVATE_OK || !p.tool.IsActive()) {
        m_error = "the tool " + info->name + " did not start (result " + std::to_string(r) + ")";
        return false;
    }
    SimXPanel* panel = p.tool.PanelId() ? p.xpanels.Show(static_cast<XPanelId>(p.tool.PanelId()),
                                                         p.tool.Record().instance)
                                        : nullptr;
    out << info->name << "  \"" << info->userName << "\"\n";
    if (!panel) {
        out << "  (no panel)\n";
        return true;
    }
    // Each control by the name a script gives it: a label several controls share gets its
    // number ("Depth#2").
    std::map<std::string, int> shared, seen;
    // A first pass counts each label so that the second knows which ones need a number. The labels
    // Depth, Width, Depth print as "Depth#1", "Width", "Depth#2"; controls without a label stay
    // unnumbered.
    for (SimXControl const& c : panel->Controls()) ++shared[c.label];
    for (SimXControl const& c : panel->Controls()) {
        std::string name = c.label;
        if (int const n = ++seen[c.label]; shared[c.label] > 1 && !c.label.empty())
            name += "#" + std::to_string(n);
        out << "  \"" << name << "\"  " << c.controlClass;
        if (c.kind != SimValueKind::None) out << "  = " << PanelValueText(panel->Value(c.id));
        if (c.minimum) out << "  at least " << *c.minimum;
        std::vector<std::string> const entries = panel->Entries(c.id);
        if (!entries.empty()) {
            out << "  choices:";
            // Choices are numbered from zero, so the first entry prints as 0.
            for (std::size_t i = 0; i < entries.size(); ++i)
                out << (i ? ", " : " ") << i << " \"" << entries[i] << "\"";
        }
        out << "\n";
    }
    return true;
}

// Looks the control up by its script name on the panel now shown. Without a panel or such a
// control the result is a default-made value, not an error.
SimPanelValue SimHost::ShownValue(std::string const& control) {
    SimXPanel* panel = m_parts->xpanels.Shown();
    SimXControl const* c = panel != nullptr ? panel->ControlNamed(control, nullptr) : nullptr;
    return c != nullptr ? panel->Value(c->id) : SimPanelValue();
}

// Collects what each source reported since the last call and sorts it into notes and errors. It
// sets fails when the run must stop and returns the text of the error that stops it. The counters
// in m_shown move past everything read, so no report is shown twice.
std::string SimHost::ShowReports(SimStep const& s, bool& fails) {
    fails = false;
    Parts& p = *m_parts;
    std::string const line = "line " + std::to_string(s.line) + ": ";
    // Keeps the line in m_reports whether or not a message stream is set, so the reports can be
    // read afterwards as well.
    auto say = [&](std::string const& text) {
        m_reports.push_back(line + text);
        if (m_settings.messages) *m_settings.messages << m_reports.back() << "\n";
    };
    // Notes are said at once; errors are gathered, since an expected one makes the others of
    // its step its consequences.
    std::vector<std::string> errors;
    for (; m_shown.messages < p.globals.messages.size(); ++m_shown.messages) {
        SimMessage const& m = p.globals.messages[m_shown.messages];
        std::string const text = (m.title.empty() ? "" : m.title + ": ") + m.text +
                                 (m.second.empty() ? "" : " / " + m.second);
        // An error message is an error by its kind, while a question becomes one only if no answer
        // was queued. An answered question is a plain note, as are information and warnings.
        if (m.kind == SimMessage::Kind::Error)
            errors.push_back(text);
        else if (m.unanswered)
            errors.push_back("the question \"" + text +
                             "\" had no answer (answer ok, cancel, yes or no)");
        else
            say(std::string(HostMessageKind(m.kind)) + ": " + text);
    }
    for (; m_shown.files < p.globals.unansweredFiles.size(); ++m_shown.files)
        errors.push_back("the file request \"" + p.globals.unansweredFiles[m_shown.files] +
                         "\" had no answer (answer file PATH or answer file cancel)");
    // Tool reports and panel errors count as errors, but command messages are notes: a refused
    // command already fails through DoCommand.
    for (; m_shown.tool < p.tool.reports.size(); ++m_shown.tool)
        errors.push_back("tool: " + p.tool.reports[m_shown.tool]);
    for (; m_shown.command < p.command.messages.size(); ++m_shown.command)
        say("command: " + p.command.messages[m_shown.command]);
    for (; m_shown.xpanel < p.xpanels.errors.size(); ++m_shown.xpanel)
        errors.push_back(p.xpanels.errors[m_shown.xpanel]);
    for (; m_shown.classic < p.classic.errors.size(); ++m_shown.classic)
        errors.push_back(p.classic.errors[m_shown.classic]);
    // A kept dimension is shown with its value, as a host labels it; a tool's edit still being
    // worked is not kept yet.
    if (s.kind == SimStepKind::Accept || s.kind == SimStepKind::Command ||
        s.kind == SimStepKind::Activate)
        p.mesh.ForEachPolygon([&](SimPolygon const& q) {
            std::optional<SimDimension> const dim = SimDimensionOf(p.mesh, q);
            // insert reports true only for a serial not seen before, so each dimension is
            // announced once, however many later steps find it again.
            if (dim && p.dimensionsShown.insert(p.mesh.Serial(q.info.id)).second)
                say("dimension: " + dim->text);
        });

    // The step after an `expect error` must report an error holding the text; an answer in
    // between is only queued for that step.
    if (m_expectedLine != 0 && s.kind != SimStepKind::Expect && s.kind != SimStepKind::Answer) {
        // It is enough that one error contains the expected text as a part, case included.
        bool const met = std::any_of(errors.begin(), errors.end(), [&](std::string const& e) {
            return e.find(m_expected) != std::string::npos;
        });
        std::string const expected = m_expected;
        int const expectedLine = m_expectedLine;
        // Cleared before the outcome is known, so an expectation applies to one step only, met or
        // not.
        m_expectedLine = 0;
        if (met) {
            // With the expected error present, the step's other errors are taken as its
            // consequences and noted too. fails is still false, so the run goes on.
            for (std::string const& e : errors) say("expected error: " + e);
            return {};
        }
        for (std::string const& e : errors) say("error: " + e);
        std::string const why = "the error \"" + expected + "\" expected by line " +
                                std::to_string(expectedLine) + " did not come";
        // Recorded but not written to the message stream, because Run puts the same text into
        // m_error for the caller to print. A missed expectation stops the run in non-strict use
        // too.
        m_reports.push_back(line + "error: " + why);
        fails = true;
        return why;
    }
    // In a user's run the first error is the run's failure, which the caller prints; the
    // others are said here.
    for (std::size_t i = 0; i < errors.size(); ++i) {
        if (i == 0 && m_settings.strict)
            m_reports.push_back(line + "error: " + errors[i]);
        else
            say("error: " + errors[i]);
    }
    fails = m_settings.strict && !errors.empty();
    return errors.empty() ? std::string() : errors.front();
}

// Stores the text and line that ShowReports tests after the next step. A line of 0 means nothing
// is expected, so only one expectation can wait at a time, and a second one is refused even with
// `answer` steps in between.
bool SimHost::ExpectError(SimStep const& s) {
    if (m_expectedLine != 0)
        return Fail(s, "an expect step follows the expect step of line " +
                           std::to_string(m_expectedLine) + ": each expects the next step's error");
    m_expected = s.text;
    m_expectedLine = s.line;
    return true;
}

// Sends the step to its handler and does the short ones itself. False means the step could not be
// carried out and m_error is set; errors the module reports in passing are found later by
// ShowReports.
bool SimHost::Step(SimStep const& s) {
    Parts& p = *m_parts;
    switch (s.kind) {
    case SimStepKind::New:
        // The tool works on the current object, so it goes before another object takes that place.
        // DoLoad keeps the same order.
        DropTool();
        p.mesh.SetCurrentObject(p.mesh.AddNewObject());
        return true;
    case SimStepKind::Load:
        return DoLoad(s);
    case SimStepKind::Layers:
        return DoLayers(s);
    case SimStepKind::Activate:
        return DoActivate(s);
    case SimStepKind::Set:
    case SimStepKind::Button:
    case SimStepKind::Modal:
    case SimStepKind::End:
        return DoPanel(s);
    case SimStepKind::Answer:
        return DoAnswer(s);
    case SimStepKind::Down:
    case SimStepKind::Move:
    case SimStepKind::Up:
    case SimStepKind::Click:
    case SimStepKind::Drag:
        return DoMouse(s);
    case SimStepKind::Key:
        if (!p.tool.IsActive()) return Fail(s, "no tool is active");
        p.tool.Event(HostEventCode(s.key));
        // Marks that the active tool has been worked since it started or was last accepted or
        // cancelled. DoSave passes this on to the drawings.
        m_toolBusy = true;
        return true;
    case SimStepKind::Accept:
    case SimStepKind::Cancel: {
        if (!p.tool.IsActive()) return Fail(s, "no tool is active");
        if (s.kind == SimStepKind::Accept)
            p.tool.Accept();
        else
            p.tool.Cancel();
        // Compares the number of undoable edits with the count taken at activation or at the last
        // accept or cancel. If it was 2 and is still 2 after an accept, nothing was kept, and a
        // strict run gets a warning, which does not stop it.
        int const kept = p.history.UndoableCount();
        if (s.kind == SimStepKind::Accept && kept == m_keptAtStart && m_settings.strict) {
            m_reports.push_back("line " + std::to_string(s.line) +
                                ": warning: accept kept no change to the object");
            if (m_settings.messages) *m_settings.messages << m_reports.back() << "\n";
        }
        m_keptAtStart = kept;
        m_toolBusy = false;
        return true;
    }
    case SimStepKind::Expect:
        return ExpectError(s);
    case SimStepKind::Command:
        return DoCommand(s);
    case SimStepKind::Save:
        return DoSave(s);
    }
    // Reached only by a step kind that none of the cases above names.
    return Fail(s, "unknown step");
}

bool SimHost::DoLoad(SimStep const& s) {
    Parts& p = *m_parts;
    std::filesystem::path path(s.text);
    // Relative paths start at the script's folder, not the working directory, so a script and its
    // meshes can be moved together.
    if (path.is_relative()) path = m_settings.scriptDir / path;
    std::string text, why;
    // The file is read before the tool is dropped, so a missing or oversized file leaves the tool
    // as it was. A file that cannot be parsed is noticed only after the drop.
    if (!SimReadFile(path, c_simHostMaxLoadBytes, text, why))
        return Fail(s, "cannot load " + path.string() + ": " + why);
    std::string ext = path.extension().string();
    // The extension is compared in lower case, so "Chair.OBJ" is read as OBJ; any other extension,
    // or none, goes to the text reader. The unsigned char matters because tolower is undefined for
    // negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    DropTool();
    SimLoadResult const r = ext == ".obj" ? SimLoadObj(p.mesh, text) : SimLoadText(p.mesh, text);
    if (!r.ok) return Fail(s, "cannot load " + path.string() + ": " + r.message);
    p.mesh.SetCurrentObject(r.object);
    return true;
}

bool SimHost::DoLayers(SimStep const& s) {
    SimObject& o = m_parts->mesh.Current();
    auto zeroBased = [](std::vector<int> const& layers) {
        std::vector<int> out;
        for (int l : layers) out.push_back(l - 1);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Scripts count layers from one and the mesh from zero, so layers 3 and 1 are stored as {0,
    // 2}. Both lists are replaced as a whole, so a step without background layers clears the old
    // ones.
    o.foreground = zeroBased(s.layers);
    o.background = zeroBased(s.background);
    return true;
}

// Finds a server by the names a script may use, from strict to loose: the full name, the part
// after the module's prefix, then the button label or user name. When all fail, why gets a
// message, with the nearest known name if there is one. The pointer refers to the module's own
// server list.
SimServerInfo const* SimHost::FindServer(std::string const& name, std::string& why) const {
    Parts const& p = *m_parts;
    if (SimServerInfo const* server = p.module.Find(name)) return server;
    // The short name: the part after the module's prefix ("MENU_VEMRO2023_PointTool").
    std::string const tail = "_" + name;
    SimServerInfo const* server = nullptr;
    for (SimServerInfo const& info : p.module.Servers()) {
        // The underscore in tail makes the match start at a word: "PointTool" finds a name ending
        // in "_PointTool" but not one ending in "_MyPointTool". Something must also stand before
        // the underscore.
        if (info.name.size() <= tail.size() ||
            info.name.compare(info.name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        // Two servers with the same short name end the search at once; labels are not tried to
        // settle it.
        if (server) {
            why = "the server name \"" + name + "\" is ambiguous";
            return nullptr;
        }
        server = &info;
    }
    if (server) return server;
    // The words a user sees: the label on the server's button, or its user name.
    std::vector<SimServerInfo const*> labelled;
    for (SimServerInfo const& info : p.module.Servers())
        if (info.buttonName == name || info.userName == name) labelled.push_back(&info);
    // A server whose label and user name are both equal to the name is collected once, so it does
    // not count as ambiguous with itself.
    if (labelled.size() == 1) return labelled[0];
    if (labelled.size() > 1) {
        why = "the label \"" + name + "\" names " + std::to_string(labelled.size()) + " servers:";
        for (std::size_t i = 0; i < labelled.size(); ++i)
            why += (i ? ", " : " ") + labelled[i]->name;
        return nullptr;
    }
    // The nearest of every name and label a server goes by; a label is answered with the
    // short name of its server, which a script can always use.
    std::vector<std::string> names, answers;
    for (SimServerInfo const& info : p.module.Servers()) {
        // The short name starts after the last underscore, so "MENU_VEMRO2023_PointTool" gives
        // "PointTool". A name without an underscore, or with one at its very end, is kept whole.
        std::size_t const cut = info.name.rfind('_');
        std::string const shortName = cut != std::string::npos && cut + 1 < info.name.size()
                                          ? info.name.substr(cut + 1)
                                          : info.name;
        names.insert(names.end(), {info.name, shortName, info.buttonName, info.userName});
        answers.insert(answers.end(), {info.name, shortName, shortName, shortName});
    }
    std::string near = SimNearestName(names, name);
    for (std::size_t i = 0; i < names.size() && !near.empty(); ++i)
        if (names[i] == near) {
            near = answers[i];
            break;
        }
    why = "the module has no server \"" + name + "\"" +
          (near.empty() ? "" : " (the nearest is \"" + near + "\")");
    return nullptr;
}

bool SimHost::DoActivate(SimStep const& s) {
    Parts& p = *m_parts;
    std::string why;
    SimServerInfo const* server = FindServer(s.text, why);
    if (!server) return Fail(s, why);
    m_toolBusy = false;
    // Taken before the server runs, as the base against which the next accept is judged.
    m_keptAtStart = p.history.UndoableCount();
    if (server->serverClass == VH_CLASS_TOOL) {
        DropTool();
        int const r = p.tool.Activate(server->activate, &SimGlobals::Access);
        // The result code alone is not enough: activation can return OK without leaving a tool
        // active, and the following mouse steps would then have nothing to work on.
        if (r != VH_ACTIVATE_OK || !p.tool.IsActive())
            return Fail(s, "the tool " + server->name + " did not start (result " +
                               std::to_string(r) + ")");
        if (p.tool.PanelId())
            p.xpanels.Show(static_cast<XPanelId>(p.tool.PanelId()), p.tool.Record().instance);
        return true;
    }
    if (server->serverClass == VH_CLASS_COMMAND) {
        DropTool();
        // The edit count is noted before the command runs, so that OpenSince below looks only at
        // edits this command opened.
        int const opened = p.command.editCount;
        int const r = p.module.Activate(server->name, p.command.Local(), &SimGlobals::Access);
        if (r != VH_ACTIVATE_OK)
            return Fail(s, "the command " + server->name + " failed (result " + std::to_string(r) +
                               ")");
        // An edit the command left open is never kept and stays under every later edit, which
        // could then be taken back in an order no host allows: the command's fault, told here
        // rather than as a later step's lost work.
        if (int const open = p.command.OpenSince(opened); open > 0)
            return Fail(s, "the command " + server->name + " returned with " +
                               std::to_string(open) + (open == 1 ? " edit" : " edits") +
                               " it opened still open (neither done nor reverted)");
        return true;
    }
    return Fail(s, "the server " + server->name + " is a " + server->serverClass +
                       ", which the host starts by itself");
}

// Serves both live panels and scripted answers to modal ones. Set and button steps inside a modal
// block are gathered in pending until `end` queues them, because the module's modal call will run
// during a later step. Outside a block they act at once on the panel shown.
bool SimHost::DoPanel(SimStep const& s) {
    Parts& p = *m_parts;
    using Step = SimXPanelAnswer::Step;
    if (s.kind == SimStepKind::Modal) {
        p.pending = SimXPanelAnswer{};
        p.pending.title = s.text;
        return true;
    }
    if (s.kind == SimStepKind::End) {
        p.pending.confirm = s.answer == SimAnswer::Ok;
        SimClassicAnswer classic;
        classic.title = p.pending.title;
        classic.confirm = p.pending.confirm;
        // The classic answer is copied step by step before pending is moved into the other queue;
        // after the move its contents could no longer be relied on. Both queues get one entry
        // each, which keeps them the same length.
        for (Step const& st : p.pending.steps)
            classic.steps.push_back({st.action == Step::Action::Press
                                         ? SimClassicAnswer::Step::Action::Press
                                         : SimClassicAnswer::Step::Action::Enter,
                                     st.control, st.text});
        p.xpanels.answers.push_back(std::move(p.pending));
        p.classic.answers.push_back(std::move(classic));
        // A moved-from object holds unspecified contents, so pending is started afresh.
        p.pending = SimXPanelAnswer{};
        return true;
    }
    // A text value is used as it stands and needs at least one entry in values. Otherwise the
    // values are joined, so three numbers reach the control as "1 2 3", and a button without
    // values gives an empty text.
    std::string const text = s.valueIsText ? s.values.front() : HostJoin(s.values);
    if (s.modal) {
        p.pending.steps.push_back(
            {s.kind == SimStepKind::Button ? Step::Action::Press : Step::Action::Enter, s.text,
             text});
        return true;
    }
    SimXPanel* panel = p.xpanels.Shown();
    if (!panel) return Fail(s, "no panel is shown");
    std::string why;
    bool ok = false;
    if (s.kind == SimStepKind::Set) {
        ok = panel->EnterText(s.text, text, &why);
    } else if (SimXControl const* c = panel->ControlNamed(s.text, &why)) {
        ok = panel->Press(c->id, &why);
    }
    // The reason names the panel already.
    if (!ok) return Fail(s, why);
    // A panel can be used without an active tool, so the tool is settled and marked as worked only
    // when there is one.
    if (p.tool.IsActive()) {
        p.tool.Settle("panel");
        m_toolBusy = true;
    }
    return true;
}

bool SimHost::DoAnswer(SimStep const& s) {
    SimGlobals& g = m_parts->globals;
    switch (s.answer) {
    case SimAnswer::Ok:
    case SimAnswer::Yes:
        // OK and Yes share one value and one queue, as Cancel and No do, so `answer yes` also
        // answers an OK/Cancel question. What counts is the order in which the module asks.
        g.okCancelAnswers.push_back(1);
        break;
    case SimAnswer::Cancel:
    case SimAnswer::No:
        g.okCancelAnswers.push_back(0);
        break;
    case SimAnswer::File: {
        // The module may write where the answer points: a relative path stays in the output
        // folder, as every file the host writes does.
        std::filesystem::path path(s.text);
        if (path.is_relative()) path = m_settings.outDir / path;
        g.fileAnswers.push_back(path.string());
        break;
    }
    case SimAnswer::FileCancel:
        // An explicit cancel is queued as an empty optional. Unlike an empty queue, it is not
        // listed as unanswered, so it causes no error in ShowReports.
        g.fileAnswers.push_back(std::nullopt);
        break;
    }
    return true;
}

// Turns a mouse step into tool events. Positions are resolved to pixels first, and a world point
// the view cannot project fails the step before any event is sent. The lambdas landed and took
// only write trace lines and change nothing in the script's outcome.
bool SimHost::DoMouse(SimStep const& s) {
    Parts& p = *m_parts;
    if (!p.tool.IsActive()) return Fail(s, "no tool is active");
    SimView& view = p.views.Get(s.view);
    // Pixel positions pass through unchanged; world positions are projected by the step's view,
    // which can fail.
    auto pixel = [&](SimScriptPos const& pos, double& x, double& y) {
        if (!pos.world) {
            x = pos.v[0];
            y = pos.v[1];
            return true;
        }
        return view.WorldToPixel({pos.v[0], pos.v[1], pos.v[2]}, x, y);
    };
    double x = 0, y = 0;
    if (!pixel(s.from, x, y)) return Fail(s, "the position is behind the camera");
    m_toolBusy = true;
    // Where the press lands: the host's point on the view plane and that point on the grid,
    // which is what the module's own snapping starts from in an orthographic view.
    auto landed = [&](char const* what, double px, double py) {
        if (!m_settings.trace) return;
        st_LWToolEvent const e = view.Event(px, py, 0, 0);
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "#   %s %s %.2f %.2f lands at %.6g %.6g %.6g, on the grid %.6g %.6g %.6g\n",
                      what, view.Name(), px, py, e.rawPosition[0], e.rawPosition[1],
                      e.rawPosition[2], e.snappedPosition[0], e.snappedPosition[1],
                      e.snappedPosition[2]);
        *m_settings.trace << buf;
    };
    landed(s.kind == SimStepKind::Drag ? "from" : "at", x, y);
    // Where the tool put the point after its own snapping, asked of the handles it shows (only
    // for the trace: the handle calls are queries the host may make at any time). While the
    // button is down, the handle under it; after the release, the handle the release left
    // nearest the button, however far the tool's snapping moved it (a door snapped onto a
    // fence shows there, not at the grid point).
    auto took = [&](double px, double py, bool released) {
        st_HostEditTool const& r = p.tool.Record();
        if (!m_settings.trace || !p.tool.IsActive() || !r.callbacks || !r.callbacks->count ||
            !r.callbacks->handle)
            return;
        st_LWToolEvent e = view.Event(px, py, 0, 0);
        // The count comes from the module, so it is capped before the loop asks for that many
        // handles.
        int const n = std::min(r.callbacks->count(r.instance, &e), SimTool::c_maxHandles);
        // With the button down only a handle within the pick radius counts. After the release the
        // search starts from infinity, so the nearest projectable handle is found at any distance.
        double best = released ? std::numeric_limits<double>::infinity() : SimTool::c_pickPixels;
        double at[3] = {0, 0, 0};
        bool found = false;
        for (int i = 0; i < n; ++i) {
            double pos[3] = {0, 0, 0}, hx = 0, hy = 0;
            if (r.callbacks->handle(r.instance, &e, i, pos) <= 0 ||
                !view.WorldToPixel({pos[0], pos[1], pos[2]}, hx, hy))
                continue;
            // best shrinks with each hit, so the loop ends with the nearest handle. On equal
            // distances the later one wins.
            if (double const d = std::hypot(hx - px, hy - py); d <= best) {
                best = d;
                std::copy(pos, pos + 3, at);
                found = true;
            }
        }
        char buf[200];
        if (found && released)
            std::snprintf(buf, sizeof buf,
                          "#   the tool's point after the release: %.6g %.6g %.6g, %.1f pixels "
                          "from the button\n",
                          at[0], at[1], at[2], best);
        else if (found)
            std::snprintf(buf, sizeof buf,
                          "#   the tool's point under the button: %.6g %.6g %.6g\n", at[0], at[1],
                          at[2]);
        else
            std::snprintf(buf, sizeof buf, "#   the tool shows no point %s the button\n",
                          released ? "after the release of" : "under");
        *m_settings.trace << buf;
    };
    int const flags = HostModifierFlags(s.modifiers);
    int const keys = HostModifierKeys(s.modifiers);
    // Read once before any event is sent. It decides whether a step fits the button's state: a
    // press needs it up and a release needs it down.
    bool const pressed = p.tool.IsPressed();
    switch (s.kind) {
    case SimStepKind::Down:
        if (pressed) return Fail(s, "the mouse button is already down");
        p.tool.Down(view, x, y, flags, keys);
        took(x, y, false);
        return true;
    case SimStepKind::Move:
        // With the button held, a move is a drag, which takes no view because Down was already
        // given one.
        if (pressed)
            p.tool.Drag(x, y, flags, keys);
        else
            p.tool.Move(view, x, y, flags, keys);
        return true;
    case SimStepKind::Up:
        if (!pressed) return Fail(s, "the mouse button is not down");
        // Asked both before and after the release, so the trace shows what the tool's release
        // handling did to the point.
        took(x, y, false);
        p.tool.Up(x, y, flags, keys);
        took(x, y, true);
        return true;
    case SimStepKind::Click:
        if (pressed) return Fail(s, "the mouse button is already down");
        p.tool.Down(view, x, y, flags, keys);
        took(x, y, false);
        p.tool.Up(x, y, flags, keys);
        took(x, y, true);
        return true;
    case SimStepKind::Drag: {
        if (pressed) return Fail(s, "the mouse button is already down");
        double x1 = 0, y1 = 0;
        // The end is resolved before the button goes down, so an unusable end position does not
        // leave the tool pressed.
        if (!pixel(s.to, x1, y1)) return Fail(s, "the end position is behind the camera");
        landed("to", x1, y1);
        p.tool.Down(view, x, y, flags, keys);
        took(x, y, false);
        for (int i = 1; i <= s.moves; ++i) {
            // The moves are spread evenly and the last one reaches the end. From x = 100 to 200 in
            // 4 moves the tool sees 125, 150, 175 and 200. With 0 moves the loop does not run, so
            // there is no division by zero.
            double const t = double(i) / s.moves;
            p.tool.Drag(x + t * (x1 - x), y + t * (y1 - y), flags, keys);
        }
        took(x1, y1, false);
        p.tool.Up(x1, y1, flags, keys);
        took(x1, y1, true);
        return true;
    }
    default:
        return Fail(s, "not a mouse step");
    }
}

bool SimHost::DoCommand(SimStep const& s) {
    Parts& p = *m_parts;
    // Any result but zero is a refusal. The last command message gives the reason, and the
    // command's own text stands in when there is none.
    if (p.command.Run(s.text.c_str()) != 0)
        return Fail(s, "the host refused the command: " +
                           (p.command.messages.empty() ? s.text : p.command.messages.back()));
    return true;
}

// Writes one file into the output folder, replacing a file of the same name. Refusing anything but
// a plain file name keeps a script from choosing another folder through the name.
bool SimHost::WriteFile(SimStep const& s, std::string const& name, std::string const& content) {
    if (!SimIsPlainFileName(name)) return Fail(s, "\"" + name + "\" is not a plain file name");
    std::error_code ec;
    std::filesystem::path const path = m_settings.outDir / name;
    // A folder or a symbolic link of that name is not written through.
    if (std::filesystem::is_symlink(path, ec) || std::filesystem::is_directory(path, ec))
        return Fail(s, "cannot write " + path.string() + ": it is a folder or a link");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing flushes what is still buffered, so a full disk shows up in the test that follows.
    // The path joins m_written only after that test.
    out.close();
    if (!out) return Fail(s, "cannot write " + path.string());
    m_written.push_back(path);
    return true;
}

// Writes the current object as an OBJ file, a text dump and one drawing per view: saving "chair"
// gives chair.obj, chair.txt and a chair-VIEW.svg for each view.
bool SimHost::DoSave(SimStep const& s) {
    Parts& p = *m_parts;
    int const object = p.mesh.CurrentObject();
    std::string fault;
    std::string const obj = SimDumpObj(p.mesh, object, p.handlers.get(), &fault);
    // The OBJ text is built and checked before anything is written, so a fault found there leaves
    // no files. If a later write fails, the files already written stay.
    if (!fault.empty()) return Fail(s, "cannot save: " + fault);
    if (!WriteFile(s, s.text + ".obj", obj) ||
        !WriteFile(s, s.text + ".txt", SimDumpText(p.mesh, object)))
        return false;
    for (SimView const& v : p.views.All())
        if (!WriteFile(s, s.text + "-" + SimViewKindText(v.Kind()) + ".svg",
                       SimDumpSvg(p.mesh, object, v, p.handlers.get(),
                                  {true, p.tool.IsActive() && m_toolBusy})))
            return false;
    return true;
}

// Reads a whole file of limited size. text is assigned only on success, and why holds the reason
// otherwise. A folder is refused with the same words as a missing file, since neither is a regular
// file.
bool SimReadFile(std::filesystem::path const& path, std::uintmax_t maxBytes, std::string& text,
                 std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "no such file";
        return false;
    }
    std::uintmax_t const size = std::filesystem::file_size(path, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    // The size is tested before reading, so an oversized file costs no memory. The shift turns
    // bytes into whole MiB, rounding down: 67108864 >> 20 is 64.
    if (size > maxBytes) {
        why = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    if (!in.good() && !in.eof()) {
        why = "cannot read it";
        return false;
    }
    text = all.str();
    return true;
}

// The stand-in host's globals: what the global-function accessor answers by name.
//
// The accessor is a plain C function without context, so one SimGlobals at a time is the
// installed host (Install; the destructor uninstalls). Answers come from settings a test can
// set: "System ID", "Product Info" (build number in bits 4 to 15), "Locale Info" (1033 by
// default). Every message is kept in `messages`; OK/Cancel questions and file requests take
// their answers from scripted queues, and an empty queue answers Cancel. "LWXPanel" and
// "LWPanelServices" answer the tables of the panel services installed with these globals
// (SimXPanels, SimClassicPanels); without them they answer null: the host refuses panels, and
// tools work without one. Every lookup and call is logged.
#pragma once

#include "SimMesh.h"
#include "hostsdk/Globals.h"
#include "hostsdk/ModuleDescriptor.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class SimCallLog;

struct SimMessage {
    enum class Kind { Info, Error, Warning, OkCancel, YesNo } kind;
    std::string text;
    std::string second; // empty when the module passed null
    std::string title;
    bool unanswered = false; // a question the script queued no answer for (answered Cancel)
};

class SimGlobals {
public:
    explicit SimGlobals(SimMesh& mesh, SimCallLog* log = nullptr);
    ~SimGlobals();
    SimGlobals(SimGlobals const&) = delete;
    SimGlobals& operator=(SimGlobals const&) = delete;

    void Install();
    static SimGlobals* Installed();
    static void* Access(char const* name, int useMode); // the HostGlobalFunc handed to modules

    SimMesh& Mesh() { return m_mesh; }
    SimCallLog* Log() { return m_log; }

    std::uint32_t systemId = 0x0ABCDEF1;
    std::uint32_t productInfo = 3300u << 4; // build 3300
    std::uint32_t locale = 1033;
    std::vector<SimMessage> messages;
    std::deque<int> okCancelAnswers;                    // 1 OK, 0 Cancel
    std::deque<std::optional<std::string>> fileAnswers; // a path, or nullopt for Cancel
    // File requests that found no queued answer (and were cancelled), by their caption.
    std::vector<std::string> unansweredFiles;
    void* formPanels = nullptr;    // "LWXPanel": set by SimXPanels
    void* classicPanels = nullptr; // "LWPanelServices": set by SimClassicPanels

    // The per-user settings folder: $HOME/.vemro (tests point HOME at a temporary folder).
    static std::filesystem::path UserSettingsFolder();

    // Scratch the answers point into; valid until the next call of the same function.
    std::string text;
    std::vector<HostSurfaceId> surfaceList;

private:
    SimMesh& m_mesh;
    SimCallLog* m_log;
};

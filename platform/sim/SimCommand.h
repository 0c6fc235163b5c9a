// The stand-in host's command record (st_HostCommand) for command servers: it evaluates the
// few command texts the module sends and opens mesh edits on the current object.
//
// Commands (every one is logged in `commands`, accepted or not; runCommand answers 0 when it
// was carried out and 1 when it was refused):
//   NEW                 a new, empty object becomes the current one (layer 1 in the foreground);
//   SETALAYER "n m .."  the foreground layers become the listed one-based numbers (1 to 1024);
//   SETLAYERNAME "text" the primary layer is named text.
// A quoted argument runs to the next double quote, and nothing may follow it: a quote inside a
// name would end the argument early and leave text behind, so the command is refused. Control
// characters in an argument refuse it as well.
//
// editBegin opens one SimEdit on the current object; the record owns it until the next
// editBegin or its destruction (an edit the module never ends is reverted then).
#pragma once

#include "SimMesh.h"
#include "hostsdk/MeshEditOp.h"

#include <memory>
#include <string>
#include <vector>

class SimCallLog;
class SimEdit;

class SimCommand {
public:
    explicit SimCommand(SimMesh& mesh, SimCallLog* log = nullptr);
    ~SimCommand();
    SimCommand(SimCommand const&) = delete;
    SimCommand& operator=(SimCommand const&) = delete;

    // The record handed to a command's activation as its local data.
    st_HostCommand* Local() { return &m_local; }

    std::vector<std::string> commands; // every command text in order
    std::vector<std::string> refused;  // the ones refused
    int editCount = 0;                 // edits opened
    SimEdit* LastEdit() { return m_edits.empty() ? nullptr : m_edits.back().get(); }

    int Run(char const* command);

private:
    static int RunThunk(void* hostData, char const* command);
    static st_MeshEditOp* EditThunk(int pointBuffer, int polygonBuffer, int selection);

    SimMesh& m_mesh;
    SimCallLog* m_log;
    st_HostCommand m_local{};
    std::vector<std::unique_ptr<SimEdit>> m_edits;
};

// The stand-in host's command record (st_HostCommand) for command servers: it evaluates the
// command texts the module sends and opens mesh edits on the current object.
//
// Commands (every one is logged in `commands`, accepted or not; runCommand answers 0 when it
// was carried out and 1 when it was refused, and each refusal adds its reason to `messages`):
//   NEW                 a new, empty object becomes the current one (layer 1 in the foreground);
//   SETALAYER "n m .."  the foreground layers become the listed one-based numbers (1 to 1024);
//   SETLAYERNAME "text" the primary layer is named text;
//   SEL_POINT CLEAR     no point of the current object stays selected;
//   SEL_POLYGON CLEAR   no polygon of the current object stays selected;
//   SEL_POINT ALL       every point of the current object is selected (a user's select-all);
//   SEL_POLYGON ALL     every polygon of the current object is selected;
//   UNDO                takes back the last committed edit (SimHistory); refused when there is
//                       none or while an edit is open;
//   SAVE "name"         writes the current object into the output folder: as OBJ when the name
//                       ends in ".obj" (any case), otherwise in the full text form.
// A quoted argument may follow its word directly or after one blank (the module formats
// SAVE"%s"); it runs to the next double quote, and nothing may follow it: a quote inside a name
// would end the argument early and leave text behind, so the command is refused. Control
// characters in an argument refuse it as well.
//
// SAVE and the file system: the module's text must not choose where the host writes. The host
// writes only into `outputFolder` (none set: every SAVE is refused). The name is a plain file
// name; a path is taken only when its folder is the output folder itself (the module builds its
// paths from a folder the host's folder request answered), and never with a ".." part. An
// existing folder or symbolic link of that name is not written over. Written paths go to `saved`.
//
// editBegin opens an edit through the host's history on the current object, in one of the
// selection modes the module uses (0 everything, 1 the user's selection, 0x8002 the whole layer
// whose selection the command rewrites); the mode is kept with the edit. Another mode is refused
// with a message and answered by an operation without edit state, on which every call answers
// VH_ERR_NO_EDIT: the module sees nothing to edit. An edit the module never ends is reverted when
// the history goes; a command that returns with its edit still open is a fault of the module
// (what it wrote is never kept, and the open edit stays under every later one), which the host
// tells by OpenSince.
#pragma once

#include "SimMesh.h"
#include "hostsdk/MeshEditOp.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SimCallLog;
class SimEdit;
class SimHistory;

class SimPolygonHandlers;

class SimCommand {
public:
    static constexpr int c_selectEverything = 0;
    static constexpr int c_selectUser = 1;
    static constexpr int c_selectRewrite = 0x8002;

    // With a history of its own.
    explicit SimCommand(SimMesh& mesh, SimCallLog* log = nullptr);
    // With the host's history, shared with the tool driver.
    SimCommand(SimMesh& mesh, SimHistory& history, SimCallLog* log = nullptr);
    ~SimCommand();
    SimCommand(SimCommand const&) = delete;
    SimCommand& operator=(SimCommand const&) = delete;

    // The record handed to a command's activation as its local data.
    st_HostCommand* Local() { return &m_local; }

    std::vector<std::string> commands; // every command text in order
    std::vector<std::string> refused;  // the ones refused
    std::vector<std::string> messages; // why, one line per refusal
    std::vector<std::filesystem::path> saved;
    std::filesystem::path outputFolder; // where SAVE may write; empty: nowhere
    // The polygon handlers an OBJ is written with (curves and NURBS surfaces); none: faces only.
    SimPolygonHandlers* handlers = nullptr;
    int editCount = 0; // edits opened
    SimEdit* LastEdit() { return m_edits.empty() ? nullptr : m_edits.back(); }
    // The edits opened since editCount was first (a count read before a command ran) that are
    // still open: neither done by the module nor ended by the host.
    int OpenSince(int first) const;

    int Run(char const* command);

private:
    void Bind();
    static int RunThunk(void* hostData, char const* command);
    static st_MeshEditOp* EditThunk(int pointBuffer, int polygonBuffer, int selection);
    int Refuse(std::string const& text, std::string const& why); // answers 1
    bool SetLayers(std::string const& arg);
    int Save(std::string const& text, std::string const& name);
    void SetSelection(bool points, bool selected);

    SimMesh& m_mesh;
    std::unique_ptr<SimHistory> m_ownHistory;
    SimHistory& m_history;
    SimCallLog* m_log;
    st_HostCommand m_local{};
    std::vector<SimEdit*> m_edits;
};

// The stand-in host's edits and their undo.
//
// Every edit the host opens, for a tool's builds or a command's editBegin, is made and kept here
// until the history goes. A committed edit keeps its journal, so that Undo can take it back:
// always the most recently committed edit not yet taken back, that is in the reverse order of
// the commits (a later edit may use what an earlier one made). Edits that changed nothing, edits
// ended with an error and reverted edits are no undo steps. While any edit is still open Undo
// refuses: taking back an older edit under an open one would pull items from under its journal.
// There is no redo. Edits never ended are reverted when the history goes, newest first.
#pragma once

#include "SimEdit.h"

#include <memory>
#include <vector>

class SimCallLog;

class SimHistory {
public:
    explicit SimHistory(SimMesh& mesh, SimCallLog* log = nullptr);
    ~SimHistory();
    SimHistory(SimHistory const&) = delete;
    SimHistory& operator=(SimHistory const&) = delete;

    // A new edit on the mesh's current object.
    SimEdit& Open();

    enum class UndoResult { Undone, NothingToUndo, EditOpen };
    UndoResult Undo();

    int OpenCount() const;
    int UndoableCount() const;
    SimMesh& Mesh() { return m_mesh; }

private:
    SimEdit* LastUndoable() const;

    SimMesh& m_mesh;
    SimCallLog* m_log;
    std::vector<std::unique_ptr<SimEdit>> m_edits;
};

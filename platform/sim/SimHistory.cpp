/*
 * Owns the edits made on one mesh and undoes committed ones. Open appends an edit, and Undo asks
 * LastUndoable for the latest commit and takes it back, provided no edit is still open.
 */
#include "SimHistory.h"

#include "SimCallLog.h"

SimHistory::SimHistory(SimMesh& mesh, SimCallLog* log) : m_mesh(mesh), m_log(log) {}

SimHistory::~SimHistory() {
    for (auto it = m_edits.rbegin(); it != m_edits.rend(); ++it) (*it)->Revert();
}

SimEdit& SimHistory::Open() {
    m_edits.push_back(std::make_unique<SimEdit>(m_mesh, m_log));
    return *m_edits.back();
}

SimEdit* SimHistory::LastUndoable() const {
    // Edits are stored in the order they were opened, which need not be the order of their
    // commits, so the commit serial decides.
    SimEdit* last = nullptr;
    for (auto const& e : m_edits)
        if (e->IsCommitted() && e->Changed() && !e->IsTakenBack() &&
            (!last || e->CommitSerial() > last->CommitSerial()))
            last = e.get();
    return last;
}

SimHistory::UndoResult SimHistory::Undo() {
    if (OpenCount() > 0) return UndoResult::EditOpen;
    SimEdit* e = LastUndoable();
    if (!e) return UndoResult::NothingToUndo;
    if (m_log) m_log->Add("undo");
    e->TakeBack();
    return UndoResult::Undone;
}

int SimHistory::OpenCount() const {
    int n = 0;
    for (auto const& e : m_edits) n += !e->IsDone();
    return n;
}

int SimHistory::UndoableCount() const {
    int n = 0;
    for (auto const& e : m_edits) n += e->IsCommitted() && e->Changed() && !e->IsTakenBack();
    return n;
}

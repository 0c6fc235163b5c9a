// One mesh-edit operation of the stand-in host: a journal over the mesh.
//
// Every change goes into the mesh at once and into the journal, so that queries see the edit's
// own changes and the edit can be taken back. A tool edit is one SimEdit across all its builds:
// the driver calls BeginBuild before each build, which undoes what the previous build wrote;
// removed items come back under their old handles and items the previous build made stay dead:
// their handles answer null from every query, and the mesh uses their records again
// (SimMesh::Unmake). done (from the module) or Commit/Revert (from the driver) end the operation;
// afterwards every call answers VH_ERR_NO_EDIT or null, and the driver hands the next build a fresh
// SimEdit. A committed edit keeps its journal, so that the host's undo can take it back (TakeBack)
// as long as the edits committed after it were taken back first (SimHistory sees to the order).
//
// Removing a point that polygons may still use: the point is detached at once (no scan lists
// it, its info answers null), revived if a later polygon of the same edit names it, and at
// commit deleted only when no live polygon uses it; otherwise it stays. So a module may remove
// all points of a polygon without cutting holes into the neighbours, and may reuse removed
// points in the polygons it writes afterwards.
//
// An edit works on its own object (the current one when it opened): another object's items
// answer to it as gone ones do, and its polygons take corners of its object only, since each
// object's saves number their own points. Edits may be open at once (a tool's edit stays open
// across its builds while a command's is opened and committed, say); whatever the order of their
// ends and undos, a live polygon keeps its corners: taking an edit back leaves a point it made
// that a live polygon of another edit uses, and a polygon put back brings back the corners
// another edit removed meanwhile (a polygon over a corner gone for good stays gone itself).
//
// Scans deliver the items that exist when the scan starts, in creation order. Info records are
// the mesh's own and keep their addresses while the mesh lives; a record describes its item
// until the item is gone for good (made by an edit that took it back before it was committed,
// by a later build or a revert), and then a later item. That is what the host's interface
// promises (a record is readable until its item changes or the operation ends), and it lets a
// tool that rebuilds on every drag work in the memory of the build before. A template polygon
// may be one this edit removed: it still lends its surface and tags.
#pragma once

#include "SimMesh.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class SimCallLog;

class SimEdit {
public:
    explicit SimEdit(SimMesh& mesh, SimCallLog* log = nullptr);
    ~SimEdit(); // an operation dropped without done is reverted
    SimEdit(SimEdit const&) = delete;
    SimEdit& operator=(SimEdit const&) = delete;

    st_MeshEditOp* Op() { return &m_op; }
    SimMesh& Mesh() { return m_mesh; }

    void BeginBuild();
    void Commit();
    void Revert();
    // Takes back a committed edit once; false for any other.
    bool TakeBack();

    // The operation the host answers when it opens no edit: its edit state is null, so every
    // call answers VH_ERR_NO_EDIT or null.
    static st_MeshEditOp* NullOp();

    bool IsDone() const { return m_done; }
    HostResult DoneError() const { return m_doneError; }
    int DoneSelection() const { return m_doneSelection; }
    std::size_t JournalSize() const { return m_journal.size(); }
    bool IsCommitted() const { return m_committed; }
    bool Changed() const { return m_changed; } // whether the committed edit changed anything
    bool IsTakenBack() const { return m_takenBack; }
    std::uint64_t CommitSerial() const { return m_commitSerial; } // later commits are larger
    int selectionMode = 0; // the selection mode a command's editBegin asked for

    // Used by the host functions of the operation.
    enum class Kind : std::uint8_t {
        Created,
        PointState,
        PolyState,
        Move,
        Surface,
        Tag,
        PointFlags,
        PolyFlags,
        PointValue,
        PolyValue
    };
    struct Entry {
        Kind kind;
        SimItemState state;
        std::uint32_t serial;
        std::uint32_t a;
        std::uint32_t b;
        std::int32_t side;
    };
    void Record(Entry e) { m_journal.push_back(e); }
    std::int32_t Keep(double const p[3]);
    std::int32_t Keep(std::string const* text);
    std::int32_t Keep(std::vector<float> const* values);
    SimCallLog* Log() { return m_log; }
    int ObjectIndex() const { return m_object; }
    SimVMap* selectedMap = nullptr;
    void Finish(HostResult error, int selm);

private:
    // Takes the journal back; forGood: nothing can bring the items it made back (the edit is not
    // committed), so the mesh drops them.
    void Undo(bool forGood);
    // Sets a polygon's state back as the journal holds it, bringing back the corners it needs.
    void PutBack(SimPolygon& q, SimItemState state);
    // Whether the journal set the state of the point of that serial (removed it, or brought it
    // back for a polygon).
    bool TouchesPoint(std::uint32_t serial) const;

    SimMesh& m_mesh;
    SimCallLog* m_log;
    int m_object;
    st_MeshEditOp m_op{};
    std::vector<Entry, SimBlockAllocator<Entry>> m_journal;
    std::vector<std::array<double, 3>> m_positions;
    std::vector<std::optional<std::string>> m_texts;
    std::vector<std::optional<std::vector<float>>> m_values;
    bool m_done = false;
    bool m_committed = false;
    bool m_changed = false;
    bool m_takenBack = false;
    std::uint64_t m_commitSerial = 0;
    HostResult m_doneError = VH_OK;
    int m_doneSelection = 0;
};

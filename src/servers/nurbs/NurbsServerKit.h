#pragma once

// The frame of the NURBS edit-tool servers (join, explode, divide, refine, minimize, patch,
// offset, round, ...). Every tool is one static object `<Tool>_lw_plugin` of a class
// `<Tool>LwPlugin` derived from LwPlugin<T> (servers/frame/LwPlugin.h: activation, callbacks, the
// adapter's life), T the core edit tool; its activation is `<Tool>Activate`, the adapter's
// host side (LwPluginHost) on that object. A tool adds its panel and its build, UpdateMesh,
// written from the steps below:
//
//   1. model   NurbsServerModel: the layer is read once, at the first build after the
//              activation (or a reset, or an edit kept with the alternate button), with the
//              point topology and UV maps (or sketch colours, or nothing), each element
//              prepared as the tool needs; every later build of the edit computes from that
//              same model, so it reads the layer as it was then.
//   2. tool    NurbsServerTool: the core tool made on the model when missing, its tags bound
//              to the tool's option set by the server's binder, and its option tags focused.
//   3. gate    whether there is anything to compute (an element in the model, exactly one
//              zone, ...); when not, NurbsServerDrop with the reason: no result, nothing
//              written, the reason told once and no further build asked for.
//   4. cell    a fresh edit-operation cell, built from the kept model, the zones and the
//              option set with the tolerance c_nurbs_server_tol.
//   5. commit  NurbsServerWriteRemove (the replaced input elements removed, the output
//              written) or NurbsServerRemoveWrite (a removal list and an output of their own).
//   6. result  NurbsServerKeep: the cell becomes the result the adapter draws until the next
//              build, and the previous one is deleted.
// NurbsServerCommit does steps 4 to 6 for a cell committed by NurbsServerWriteRemove.
// Since every build starts again from the kept model and the current zones, two builds without
// new input commit the same result.
//
// Panels: one constant table of control rows (servers/frame/ServerRows.h) per panel; NurbsForm
// makes the panel's Get and Set from it, storing each typed value by its kind's rule, and a
// value taken asks for a redraw and a build and refreshes the panel view. Rows at an option
// set's tags (AtOptSet) and the common rows (AtCommon: the sketch colour, the surface) are
// served by the form; an AtOwn row is served by the form's own get/set. The two buttons every
// tool has (select all, save to vault) are NurbsButtons.
//
// Commands: NurbsCommandBegin is the entry of the one-shot commands (version 3, accessor
// stored, options loaded, exactly one foreground layer or the message).
//
// Host user-interface thread only.

#include "base/DynamicArray.h"
#include "host/LwNurbs.h"
#include "hostsdk/XPanel.h"
#include "servers/frame/LwPlugin.h"
#include "servers/frame/ServerRows.h"
#include "servers/frame/ToolServer.h"

#include <cstdio>
#include <span>
#include <string>
#include <vector>

class EdgTool;
struct SurfEtp;
template <class T>
class EditNurbs;

// The tolerance every tool builds its operations with: 1e-5 in single precision, widened.
inline constexpr double c_nurbs_server_tol = static_cast<double>(1e-5f);

// How a tool reads the layer at its first build.
struct NurbsRead {
    enum Attr : unsigned char {
        None,   // neither point topology nor attributes
        Uv,     // point topology and UV maps (most tools)
        Sketch, // point topology and sketch colours (the road)
    };
    int layer = 0;       // the layer code handed to the reader
    bool selOnly = true; // only the selected polygons, unless none or all are
    Attr attr = Uv;
    bool quantize = false; // QuantizeIso on every element
    bool length = false;   // AllocLength on every element, after quantizing
};

// A new model of the layer, read and prepared as asked; the caller owns it.
LwNurbs* NurbsServerRead(st_MeshEditOp* op, HostGlobalFunc* global, NurbsRead const& how);

// Step 1: the adapter's model, read at the first build.
template <class T>
LwNurbs& NurbsServerModel(LwPlugin<T>& p, st_MeshEditOp* op, NurbsRead const& how = {}) {
    if (p.m_model.m_obj == nullptr) p.m_model.m_obj = NurbsServerRead(op, p.m_global, how);
    return *p.m_model.m_obj;
}

// Step 2: the adapter's core tool, made on the model when missing; bind(tool) binds its tags
// to the option set before they are focused.
template <class T, class Bind>
T& NurbsServerTool(LwPlugin<T>& p, Bind bind) {
    if (p.m_tool.m_obj == nullptr) {
        p.m_tool.m_obj = new T(*p.m_model.m_obj);
        bind(*p.m_tool.m_obj);
        p.m_tool.m_obj->FocusOptTags();
    }
    return *p.m_tool.m_obj;
}
template <class T>
T& NurbsServerTool(LwPlugin<T>& p) {
    return NurbsServerTool(p, [](T&) {});
}

// Tells why (an information, or a warning), unless it is what told names already; whether it
// told.
bool NurbsServerTellIdle(char const* told, char const* why, bool warning = false);
// Step 3, failed: no result, nothing written, and no further build asked for. `why` says what
// to pick or select (an information message); it is told once for each state: the repeated
// builds and redraws of the same state say nothing more, and after a build that computed, a
// reset or an activation it is told again. Null tells nothing.
template <class T>
void NurbsServerDrop(LwPlugin<T>& p, char const* why) {
    p.m_result.ResetObj();
    p.m_testCode = e_LwTestNone;
    p.m_idleWaits = false;
    if (NurbsServerTellIdle(p.m_idleTold, why)) p.m_idleTold = why;
}

// The same for a tool that waits for picks: the reason is told only once the user pressed or
// engaged the tool, so that starting it with nothing picked yet is no cause for a message; the
// first press builds again to tell it, even when it picks nothing.
template <class T>
void NurbsServerDropUnpicked(LwPlugin<T>& p, char const* why) {
    NurbsServerDrop(p, p.m_engaged ? why : nullptr);
    p.m_idleWaits = !p.m_engaged;
}

// The same as NurbsServerDrop for a build that a value the user set leaves with nothing to do
// (an angle threshold above the angle of every pick, which took the picks away): `why` names
// the value, what it leaves out and which way to change it, and is told as a warning, once for
// each state, as NurbsServerDrop tells its information.
template <class T>
void NurbsServerDropWarned(LwPlugin<T>& p, char const* why) {
    // What was told, kept for the comparison with the next state's reason.
    static char kept[320];
    NurbsServerDrop(p, nullptr);
    if (!NurbsServerTellIdle(p.m_idleTold, why, true)) return;
    std::snprintf(kept, sizeof kept, "%s", why);
    p.m_idleTold = kept;
}
// The reason a round tool gives when its angle threshold left it no pick (`what`: "corner" or
// "edge"), the threshold quoted in degrees.
std::string NurbsServerAboveThresh(double thresh, char const* what);

// Step 6: the committed cell (owned from now on) replaces the result.
template <class T>
void NurbsServerKeep(LwPlugin<T>& p, BaseNurbs<double>* cell) {
    p.m_result.ResetObj();
    p.m_result.m_obj = cell;
    p.m_idleTold = nullptr;
    p.m_idleWaits = false;
}

// Step 5, the two commits. The first removes the cell's replaced input elements and writes
// its output; the second the elements of a removal list of its own and the given output. An
// output that LwNurbs::Unsound refuses, or an empty one that would replace input elements, is
// not committed at all (nothing is removed either), and the reason is told once
// (ServerJudgeResult).
void NurbsServerWriteRemove(st_MeshEditOp* op, EditNurbs<double> const& cell);
void NurbsServerRemoveWrite(st_MeshEditOp* op, Nurbs<double> const& in,
                            DynamicArray<int> const& elems, Nurbs<double> const& out);

// Steps 4 to 6 for an edit operation cell (owned from now on). Given inputs, the cell is fed:
// it takes the tolerance c_nurbs_server_tol and each input in turn (the selection, the model,
// the option set, ... in the order the operation reads them), then computes (Alloc); given
// none, it has computed already (in its constructor, or fed by the caller). Either way it is
// committed by NurbsServerWriteRemove and becomes the result.
// NurbsServerCommitJudged does the same, but first asks judge(cell) why the computed operation
// must not be committed (a value that gives no sound result on this scene, named in the
// reason): a reason is told as the build's refusal (ServerJudgeResult) and nothing is removed
// or written; the cell still becomes the result.
template <class T, class Cell, class... In>
void NurbsServerCommitJudged(LwPlugin<T>& p, st_MeshEditOp* op, Cell* cell,
                             char const* (*judge)(Cell const&), In const&... in) {
    if constexpr (sizeof...(In) > 0) {
        cell->m_tolerance = c_nurbs_server_tol;
        (static_cast<void>(cell->Processing(in)), ...);
        cell->Alloc();
    }
    if (char const* why = judge != nullptr ? judge(*cell) : nullptr)
        ServerJudgeResult(why, true);
    else
        NurbsServerWriteRemove(op, *cell);
    NurbsServerKeep(p, cell);
}
template <class T, class Cell, class... In>
void NurbsServerCommit(LwPlugin<T>& p, st_MeshEditOp* op, Cell* cell, In const&... in) {
    NurbsServerCommitJudged(p, op, cell, static_cast<char const* (*)(Cell const&)>(nullptr), in...);
}

// A build with nothing new to compute (the zones of the last result being edited, say): the
// last result, when it is an edit operation, is committed again as it stays drawn, for this
// build's edit started from the layer as it was; without one nothing is written.
void NurbsServerRecommit(st_MeshEditOp* op, BaseNurbs<double> const* last);
template <class T>
void NurbsServerRecommit(LwPlugin<T>& p, st_MeshEditOp* op) {
    NurbsServerRecommit(op, p.m_result.m_obj);
}

// The option set at tag `set` of the options tree; null before start-up or for another class.
template <class S>
S const* NurbsServerOptSet(int set) {
    Tag* t = ServerOptTag(set);
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    return v != nullptr && v->CellSKey() == S::c_skey ? static_cast<S const*>(v) : nullptr;
}
// (The tag of such a set that a tool switch binds to: ServerOptSetTag.)

// The tag `tag` of the rounding set ("Round") held by tag `round` of option set `set`; null
// when either is missing or of another class.
BTag* NurbsServerRoundTag(int set, int round, int tag);

// The panel row of the zones' value ("Offset <shift>", "Radius-Distance <shift>", ...): Get
// answers the value of the first zone with a handle (null without tool or such a zone); Set
// folds the typed value by the row's rule and writes it into every zone (false, nothing
// written, without a tool or for a value the rule does not take; a value the row refuses is
// told, nothing is written and the panel's value is put back to the zones').
template <class T>
void* NurbsServerValueGet(LwPlugin<T>& p) {
    return p.m_tool.m_obj != nullptr ? p.m_tool.m_obj->ValueP() : nullptr;
}
template <class T>
bool NurbsServerValueSet(LwPlugin<T>& p, ServerRow const& row, void* value) {
    if (p.m_tool.m_obj == nullptr || value == nullptr) return false;
    auto* v = static_cast<double*>(value);
    double const typed = *v;
    if (!ServerFoldLength(*v, row.fold)) return false;
    if (ServerRowRefused(row, *v, typed)) {
        // Served all the same (told, nothing written): the panel shows the zones' value again.
        if (double const* now = p.m_tool.m_obj->ValueP()) *v = *now;
        return true;
    }
    p.m_tool.m_obj->SetValues(*v);
    return true;
}

// ---- Edge tools ---------------------------------------------------------------------------------

// The edge tools (Join Edge, Explode Edge, ...) act on the curve segments and surface edges the
// user picks. Their binder: the core tool's edge selection takes curve segments while the tag
// `cur` of option set `set` is on and surface edges while `sur` is (a missing tag leaves its
// switch unbound; nothing without a selection).
void NurbsServerBindEdges(EdgTool& t, int set, int cur, int sur);
// Step 3 of an edge tool that acts on one zone: the picked edges of the zone, null (nothing to
// compute) unless the layer's object holds exactly one zone of picks.
DynamicArray<SurfEtp> const* NurbsServerOneZoneEdges(EdgTool const& t);

// ---- Panels -------------------------------------------------------------------------------------

// The end of a Set that took a value: a redraw and a build asked for, the panel view refreshed.
void NurbsServerTaken(int& redraw, int& testCode, st_XPanelFuncs* xpanf, void* panel);
// Asks for a case name through the system text-entry dialog ("Case"); the answer is not used.
void NurbsServerAskCase();

// Made from a tool's rows and served on its adapter P. get and set serve the AtOwn rows and
// ids outside the rows: get answers the value or null, set whether it served the id.
template <class P>
struct NurbsForm {
    ServerRows rows;
    void* (*get)(P& p, unsigned long id) = nullptr;
    bool (*set)(P& p, unsigned long id, void* value) = nullptr;

    // The row's value; null where it is hidden now or the id is nobody's.
    void* Get(P& p, unsigned long id) const {
        ServerRow const* r = ServerFindRow(rows, id);
        if (r != nullptr && r->shown != nullptr && !r->shown(&p)) return nullptr;
        if (r != nullptr && r->at.where == ServerAt::Common) return ServerGetCommon(id);
        if (r != nullptr && r->at.where != ServerAt::Own && r->kind != ServerKind::Button)
            return ServerRowGet(*r, p.m_tool.m_obj);
        return get != nullptr ? get(p, id) : nullptr;
    }
    // The value stored by the row's rule (a hidden row stores as well, unless it stores only
    // while shown; a choice served by code is handed its entry folded by its row; AtCommon rows
    // by ServerSetCommon), what the row refreshes, then a redraw and a build asked for and the
    // panel view refreshed: VH_XPSET_REFRESH. VH_XPSET_IGNORED, changing nothing, for a button,
    // an id nobody serves or a hidden row that stores only while shown.
    int Set(P& p, unsigned long id, void* value) const {
        ServerRow const* r = ServerFindRow(rows, id);
        if (r != nullptr && r->kind == ServerKind::Button) return VH_XPSET_IGNORED;
        if (!ServerRowTakes(r, &p)) return VH_XPSET_IGNORED;
        int const refusals = ServerRowRefusals();
        if (r != nullptr && r->at.where == ServerAt::Common) {
            if (ServerRowFoldTyped(r, value) && !ServerSetCommon(id, value))
                return VH_XPSET_IGNORED;
        } else if (r != nullptr && r->at.where != ServerAt::Own) {
            if (!ServerRowSet(*r, p.m_tool.m_obj, value)) return VH_XPSET_IGNORED;
        } else {
            // A value the row refuses was told as the frame folded it: the code is not handed it.
            int entry = 0;
            void* const own = ServerRowOwnValue(r, value, entry, &p);
            if (ServerRowRefusals() == refusals && (set == nullptr || !set(p, id, own)))
                return VH_XPSET_IGNORED;
        }
        // A refused value was told and stored nothing: the panel shows the stored value again.
        if (ServerRowRefusals() != refusals) {
            if (r != nullptr) ServerRowPutBack(*r, value, Get(p, id));
            return VH_XPSET_REFRESH;
        }
        if (r != nullptr) ServerNoteTyped(*r, value);
        if (r != nullptr && r->taken != nullptr) r->taken(&p);
        NurbsServerTaken(p.m_redraw, p.m_testCode, p.m_panelFuncs, p.m_panelId);
        return VH_XPSET_REFRESH;
    }
};

// The panel of a tool made from its tables (ServerRowTables over its rows and extra hints); the
// panel services are kept in the adapter. Null when the host has none or refuses the panel.
template <class T>
void* NurbsServerPanel(LwPlugin<T>& p, ServerRowTables const& tables, XPanelGetFunc* get,
                       XPanelSetFunc* set) {
    p.m_panelId = ServerPanel(p.m_panelFuncs, tables.Desc(get, set, 0), &p);
    return p.m_panelId;
}

// The two panel buttons of every tool over its adapter object. SelectAll selects everything
// the core tool can pick (ProcessingAll) when there is a core tool; SaveToVault asks for a case
// name ("Case") and saves nothing. No panel has a control for the vault action (its hint would
// name a control no panel declares, which a host skips), so no panel hands it.
template <class P, P* Instance>
struct NurbsButtons {
    static void SelectAll(XPanelId /*panel*/, int /*ctl*/) {
        if (Instance->m_tool.m_obj != nullptr) Instance->m_tool.m_obj->ProcessingAll();
    }
    static void SaveToVault(XPanelId /*panel*/, int /*ctl*/) { NurbsServerAskCase(); }
};

// The panel row of the button that selects everything, and its hint.
inline constexpr unsigned long c_nurbs_ctl_select_all = 0x8000;
inline constexpr ServerRow c_nurbs_row_select_all =
    RowButton(c_nurbs_ctl_select_all, "Select All <ctrl-LMB>");
// An edge tool's panel is its tool's with that button first (its rows: c_nurbs_row_select_all
// with the tool's select-all function, then the tool's).

// ---- Commands -----------------------------------------------------------------------------------

// The entry of a command: false (result in `result`) for a version other than 3, and false with
// the message "Select only one foreground layer!" (result 0) unless exactly one foreground
// layer is active; true when the command may run. The accessor is stored and the options
// loaded either way once the version is right.
bool NurbsCommandBegin(int version, HostGlobalFunc* global, int& result);
// An information message of two lines "<n> <text>", each formatted into 64 characters.
void NurbsCommandReport(int n1, char const* text1, int n2, char const* text2);

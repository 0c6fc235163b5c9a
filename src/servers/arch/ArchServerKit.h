#pragma once

// What the architecture tool servers do alike beyond the tool server frame: the working models
// every one of them makes and deletes, the UV record each reads from the legacy option block
// and serves in its panel ("Make UV Map", "Real-World Size", "U Size", "V Size"), and the preset
// pop-ups of a size cell; and what the line, rectangle and n-gon roof tools share: the options
// tree's "Roof" set, its on-screen type buttons and its panel controls.
//
// Host user-interface thread only.

#include "servers/frame/LibServerKit.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ServerUV.h"
#include "servers/frame/ToolServer.h"

#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

class BTool;
class CShapeLibrary;
template <class T>
class CSys;
class Polys;
class Elements;
class RailingObj;
class RailingOpt;
class Tag;
class PopupCellManager;
class RectTool;
class RoofOpt;
struct st_UV_OPTIONS;

// Makes the two mesh models, the working object over the primary one and the snapping engine
// over the snap model, and puts the engine into the scene's slot.
void ArchMakeModels(LwElements*& primary, LwElements*& snapMesh, GObj*& work, CSnap*& snap);
// Deletes what ArchMakeModels made (null members skipped).
void ArchDeleteModels(LwElements* primary, LwElements* snapMesh, GObj* work, CSnap* snap);
// The Done of a tool whose record D holds those models and its core tool in `tool`: all of them
// deleted, then the record.
template <class D>
void ArchDone(void* inst) {
    ServerDone<D>(inst, &D::tool, &D::snap, &D::work, &D::snapMesh, &D::primary);
}

// The opening tools' order of reading the layers (window, window and door): the snap model
// first, then the primary model with the selected FACE polygons of the primary layer; the
// engine's topology and the working object's closed volumes.
void ArchReadFaceOrder(LwElements& primary, LwElements& snapMesh, CSnap& snap, GObj& work,
                       st_MeshEditOp* op);
// Their End: the working object's geometry reset, the snap objects freed, the snap model reset
// with its materials, the primary model reset keeping its materials, the core tool reset, the
// options saved, test 1. No work plane is carried over.
void ArchEndOpening(GObj& work, CSnap& snap, LwElements& snapMesh, LwElements& primary, BTool& tool,
                    st_ServerCodes& c);

// The UV records of the architecture tools (ServerUV.h): the wall's, shared with the window-and-
// door tool, the floor's own, and the roof tools' record.
using ArchUVRecord = ServerUVRecord;
inline constexpr ArchUVRecord c_arch_uv_wall{1840, 2};
inline constexpr ArchUVRecord c_arch_uv_floor{1888, 3};
inline constexpr ArchUVRecord c_arch_uv_roof{1936, 4};
inline constexpr auto& ArchUVOptions = ServerUVOptions;
inline constexpr auto& ArchGetUV = ServerGetUV;
inline constexpr auto& ArchIsUVCtl = ServerIsUVCtl;
inline constexpr auto& ArchSetUV = ServerSetUV;

class HCell;
// Tag i of an option set that is not the options tree's (an object's own cells); null for none.
Tag* ArchSetTag(HCell& set, int i);

// Stores into an option tag through its dirty access (so that its listeners see the change):
// a choice brought into 0 .. n - 1 by ServerWrapChoice, a flag as 0 or 1, an integer, a finite
// distance. False, nothing stored, for a tag of another kind or a non-finite distance.
bool ArchStoreChoice(Tag* tag, int v, int n);
bool ArchStoreFlag(Tag* tag, int v);
bool ArchStoreInt(Tag* tag, int v);
bool ArchStoreDistance(Tag* tag, double v);
// The value a panel passed: an int for choices, flags and integers, a double for distances
// (read only as what it is).
int ArchValueInt(void const* value);
double ArchValueDouble(void const* value);

// Empties the tool's gizmo cage (the drill body drawn last).
void ArchResetCage(BTool& t);

// Drills body (world coordinates, a closed solid) out of the wall: the volume object `object`
// of work (read over primary) taken as one object, the body subtracted from it by the volume
// boolean, the wall's replaced polygons removed from primary and the cut ones written through
// it. False, nothing changed, for an object that does not exist.
bool ArchDrillWall(LwElements& primary, GObj& work, int object, Polys const& body, double tol);

// The shape-library block of a panel on one library (null: none shown): 0x8510 the
// thumbnails (no value; a set is taken and does nothing), 0x8512 "Shape" (the current shape
// index; a set within the folder's shapes makes that shape current, and the value is kept in
// the library's "FileIndex" tag in range or not), 0x8520 "Library" (the current folder; a set
// changes to that folder), 0x8530 "preview rows" (none while no shape is current; at least 1).
// Get answers the live value or null; Set whether the id is one of the block's.
inline constexpr unsigned long c_arch_lib_thumbs = c_server_lib_thumbs;
inline constexpr unsigned long c_arch_lib_shape = c_server_lib_shape;
inline constexpr unsigned long c_arch_lib_folder = c_server_lib_folder;
inline constexpr unsigned long c_arch_lib_rows = c_server_lib_rows;
bool ArchIsLibCtl(unsigned long id);
void* ArchGetLib(CShapeLibrary* lib, unsigned long id);
bool ArchSetLib(CShapeLibrary* lib, unsigned long id, void const* value);

// The preset pop-up of a size cell: the count after the names are refreshed, and entry i's name
// (null outside the list, "" for an entry without a name). A null manager has no entries.
int ArchPopupCount(PopupCellManager* m);
char const* ArchPopupName(PopupCellManager* m, int i);

// The railing-preset pop-up that the railing, edge-to-railing and stair panels share: the
// presets of the options tree's "Railing" set. The count after the names are refreshed; entry
// i's name (null outside the list, "" for an entry without a name); and the index every
// "Railing Preset" control shows, always -1 (no entry shown as chosen).
int railing_popupcount(void* data);
char const* railing_popupname(void* data, int index);
extern int railing_popup_index;
// Applies preset entry i (or the manager's save and folder entries) to the "Railing" set.
void ArchRailingPresetChoose(int i);

// ---- Roofs --------------------------------------------------------------------------------------

// The roof controls of the roof tools' panels ("Slope" of the n-gon roof is the side slope).
enum e_ArchRoofCtl : unsigned long {
    e_RoofCtlType = 0x8652,
    e_RoofCtlSideSlope = 0x8653,
    e_RoofCtlCustFrontBack = 0x8654,
    e_RoofCtlFrontSlope = 0x8655,
    e_RoofCtlBackSlope = 0x8656,
};

// A roof slope's row: stored clamped into 0 .. 90 degrees.
constexpr ServerRow ArchRowSlope(unsigned long id, char const* label) {
    return RowAngle(id, label).Clamp(0.0, std::numbers::pi / 2);
}
// The side slope's row: a roof of no slope lies flat on its eaves (its faces have no height and
// its ends no area), so a slope of 0 or less is refused.
constexpr ServerRow ArchRowSideSlope(unsigned long id, char const* label) {
    return ArchRowSlope(id, label).Sized();
}
// The roof type's names and the roof rows of a roof tool's panel, served by ArchGetRoof and
// ArchSetRoof, a divider after them.
extern char const* const c_arch_roof_type_names[4];
inline constexpr std::array<ServerRow, 5> c_arch_roof_rows{{
    RowChoice(e_RoofCtlType, "Roof Type").Names(c_arch_roof_type_names),
    ArchRowSideSlope(e_RoofCtlSideSlope, "Side Slope"),
    RowFlag(e_RoofCtlCustFrontBack, "Custom Front-Back"),
    ArchRowSlope(e_RoofCtlFrontSlope, "Front Slope"),
    ArchRowSlope(e_RoofCtlBackSlope, "Back Slope").EndsGroup(),
}};

// The options tree's "Roof" set; null before start-up.
RoofOpt* ArchRoofOpt();
// An int tag of the "Roof" set; 0 before start-up.
int ArchRoofInt(int tag);
// The on-screen buttons of the line and rectangle roofs: "gab", "hip" and "side" (row 1, value
// buttons bound to "Type") and the "add" switch bound to "Unify".
void ArchAddRoofButtons(BTool& tool);
// The boolean mode a roof is written with: add while "Unify" is on, else off.
int ArchRoofBoolMode();
// Whether a roof can be built with side slope a (radians); when it cannot, the roof tools
// build nothing and say why, once until warned is cleared again at the edit's end.
bool ArchRoofSlopeTaken(double a, int& warned);
// Whether a solid of height h has a sound shape: a height of 0 has no extent, and one beyond
// 1e12 (or not finite) gives areas and volumes no number holds. When it has none, says message
// as an error, once until warned is cleared again at the edit's end.
bool ArchHeightSound(double h, char const* message, int& warned);

// The roof controls 0x8652 to 0x8656: the live value, or null for another id or where the
// control does not apply (the end slopes only for a roof with custom ends, "Custom Front-Back"
// not for a gabled roof).
void* ArchGetRoof(unsigned long id);
bool ArchIsRoofCtl(unsigned long id);
// Stores a roof control's value: the type brought into 0 .. 2, slopes by their rows among rows
// (within 0 .. pi/2; a non-finite slope is not taken, a side slope of 0 or less is refused).
// False for another id.
bool ArchSetRoof(unsigned long id, void const* value, ServerRows rows = c_arch_roof_rows);

// The record of the roof tools the user draws (line, rectangle and n-gon roofs), over the tool's
// own core tool T; a server's record derives from it.
template <class T>
struct ArchRoofData : ServerToolData<T> {
    int warned; // 1 once the edit has told that its slope builds no roof
};

// The six view names of a "Ground Viewport" pop-up, by axis, null-ended (for a names hint).
extern char const* const c_arch_paxis_names[7];

// ---- Tools a click starts (the automatic and the extend roof) -----------------------------------

// The "Ground Viewport" choices: the six principal view axes (e_PAxis 0 .. 5: "Right", "Top",
// "Front", "Left", "Bottom", "Back"), the values the view frames are made for.
inline constexpr int c_arch_view_axis_count = 6;
// The axis a press fixes when its viewport shows none of the six (a perspective view): "Top".
inline constexpr int c_arch_view_axis_default = 1;

// The press of such a tool: the scene event loaded from the host event; the first press of an
// inactive tool makes it active and fixes the axis (the event's projection axis, or "Top");
// test 4 with the alternate button, else 1; dirty 3. Answers 1.
int ArchClickDown(st_LWToolEvent* ev, LwViewport& downVpt, int& active, int& axis,
                  st_ServerCodes& c);
// The view frame of a stored axis; an axis outside 0 .. 5 is taken as "Top".
void ArchViewFrame(int axis, CSys<double>& out);
// Stores a "Ground Viewport" choice: the non-negative remainder modulo 6 (a negative value
// counted from the end), so that only the six view axes are ever stored.
void ArchSetViewAxis(int& axis, int v);
// The frame's "Surface" row and the "Ground Viewport" row of such a tool's panel (the axis is
// the record's), a divider after the viewport.
inline constexpr std::array<ServerRow, 2> c_arch_view_rows{{
    c_server_row_surface,
    RowPop(e_CtlViewport, "Ground Viewport").Names(c_arch_paxis_names).EndsGroup(),
}};
// The "Ground Viewport" control of such a tool: the live value or null for another id; the
// store, false for another id.
void* ArchGetViewCtl(int& axis, unsigned long id);
bool ArchSetViewCtl(int& axis, unsigned long id, int v);

// The record of such a tool over its roof object R (the members ArchClickCalls serves); a
// server's record derives from it and adds what is its own.
template <class R>
struct ArchClickData {
    LwElements* primary; // the selection of the primary layer; the sink of Build
    GObj* work;          // over the primary model: the selected elements
    R* roof;             // over the primary model
    int axis;            // the view axis (0 .. 5) of the first press
    int active;          // 1 from the first press to the next reset
    st_ServerCodes codes;
};

// The callbacks such a tool serves alike, over its record D: the primary model `primary`, the
// working object `work`, the roof object `roof`, the view axis `axis`, the flag `active` and the
// codes `codes`.
template <class D>
struct ArchClickCalls {
    static D& Data(void* inst) { return *static_cast<D*>(inst); }
    // Back to inactive: the model and the working object emptied.
    static void Reset(D& d) {
        d.active = 0;
        d.primary->Reset(true);
        d.work->ResetGeom();
    }
    static void Done(void* inst) {
        D* d = static_cast<D*>(inst);
        if (d == nullptr) return;
        delete d->roof;
        delete d->work;
        delete d->primary;
        delete d;
    }
    static int Down(void* inst, st_LWToolEvent* ev) {
        D& d = Data(inst);
        return ArchClickDown(ev, ServerCalls<D>::DownViewport(), d.active, d.axis, d.codes);
    }
    static void Move(void* inst, st_LWToolEvent* /*ev*/) {
        Data(inst).codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
    }
    // Reset and activate, and a drop while active, start again.
    static void Event(void* inst, int code) {
        D& d = Data(inst);
        if (code == VH_TOOL_RESET || code == VH_TOOL_ACTIVATE ||
            (code == VH_TOOL_DROP && d.active != 0)) {
            d.codes.test = VH_TEST_REBUILD;
            Reset(d);
            d.codes.dirty = c_server_dirty_all;
        }
    }
    static void End(void* inst, int /*keep*/) {
        D& d = Data(inst);
        Reset(d);
        ServerSaveOptions();
        d.codes.test = VH_TEST_REBUILD;
    }
};

// The first step of the Build of a tool with one mesh model (the primary layer's selection,
// also the background layers with the snap master switch and background snapping on): true
// when the model reports a change and must be read again; otherwise it is handed the current
// operation and false. False as well, with nothing done, without an edit.
bool ArchBuildBeginOne(LwElements& primary, st_MeshEditOp* op);
// Reads that model again: the selected elements of the type (0: every type) of its layers.
void ArchReadSelected(LwElements& primary, HostId type, st_MeshEditOp* op);

// ---- Railings ----------------------------------------------------------------------------------

// The working view axis of the global options ("PickPortAxis" "PortAxis") as a frame axis for
// CSys::AllocRCSysInLeft (0 to 5). The stored value is taken (v + 8) mod 8 as the panels store
// it; the two remainders that name no view (6 and 7) fold to 1, the top view.
int ArchGroundAxis();
// Stores a "Ground Viewport" entry into "PortAxis", folded as ArchGroundAxis folds it.
void ArchSetGroundAxis(int v);
// The "PortAxis" tag itself (the "Ground Viewport" control's value); null before start-up.
Tag* ArchPortAxisTag();

// The "Ground Viewport" row of the tools that pick on the options' axis (the edge tools), beside
// the frame's "Surface" row: "PortAxis" stored by the choice rule (0 .. 5). Get answers the live
// value or null for another id; Set whether the id was one of them.
inline constexpr ServerRow c_arch_row_viewport =
    RowPop(e_CtlViewport, "Ground Viewport").Names(c_arch_paxis_names);
// The railing's: the entry handed on as chosen to ArchSetGroundAxis, which stores it as the
// axis readers fold it (ArchGroundAxis).
inline constexpr ServerRow c_arch_row_railing_viewport =
    c_arch_row_viewport.Fold(ServerFold::Entry);
void* ArchGetGround(unsigned long id);
bool ArchSetGround(unsigned long id, void* value);

// The common step that writes a railing the builder made: flat faces with straight edges become
// plain polygons, everything gets the options' "SketchColor", then the curves, the polygons with
// their UV maps and the surfaces go through the object's sink. A railing with a part the
// builder could not sweep (RailingObj::m_unswept) or whose negative extension took a rail's
// whole path (RailingObj::m_cropped) is not written, and the build says why; nor is
// a railing whose points and the faces the host shows of its surfaces (at the NURBS display
// division) would be more than one build writes (base/BuildBudget.h): told once (warned), naming
// the counts of the parts opt repeats along the path. Either answers false. A railing written
// clears that, so that a later refusal is told again, and says once a run (until warned is
// cleared at End) that a sub-post distance gave more sub-posts a segment than the builder makes
// (RailingObj::m_subPostsCapped).
bool ArchWriteRailing(RailingObj& railing, RailingOpt const& opt, int& warned);
// Whether a railing built with the cropped bits (RailingObj::m_cropped) has all its rails; when
// a negative extension took a rail's whole path, the build says why through ServerJudgeResult
// (once an edit), naming "Extend#1" or "Extend#2": false. ArchWriteRailing asks it, and so do
// the stairs for their preset railing.
bool ArchRailingUncropped(int cropped);

// ---- Library shapes ----------------------------------------------------------------------------

// A library store over the sink on the legacy block's library record at offset (its descriptor),
// rooted at the global "PresetPath", with its first descriptor current and read.
CShapeLibrary* ArchMakeLibrary(Elements& sink, std::size_t recordOffset);

// "Shape Instances" (0x8647): the legacy block's choice that the element, furniture, fence and
// window-and-door tools share (0 polygons, 1 instances), at its byte offset.
inline constexpr unsigned long c_arch_ctl_instances = 0x8647;
inline constexpr std::size_t c_arch_off_instances = 2040;
int ArchShapeInstances();
// The names of its choice, null-ended.
extern char const* const c_arch_instances_names[3];
// Its row: the frame reads and stores the field by the choice rule.
inline constexpr ServerRow c_arch_row_instances =
    RowChoice(c_arch_ctl_instances, "Shape Instances", AtLeg(c_arch_off_instances))
        .Names(c_arch_instances_names);

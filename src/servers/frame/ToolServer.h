#pragma once

// The frame every tool server and command of the drawing, architecture and editing servers
// follows. A server is a set of plain functions over its own instance record; the pieces below
// are what all of them do alike, so that a server's own file holds only its record, its set-up,
// its Build and its panel controls.
//
// Instance record. A tool's record `st_<Tool>Data` is allocated value-initialised (zero-filled)
// by its activation, handed to the host as the tool instance and freed by its Done. Its fields,
// in order: the primary mesh model (`LwElements*`, owned: the primary layer, as a rule only its
// selected elements, and the sink Build writes through), the snap mesh model (`LwElements*`,
// owned: what the snapping engine searches), the server's own members (working object, curve
// sets, snapping engine, core tool, embedded helpers), and last the test code and dirty flag,
// kept together in `st_ServerCodes`.
//
// Host codes (VH_* of hostsdk/ToolInterface.h):
//   - test code: 0 nothing pending (set by Build); 1 build again (activation, Adjust, Down, Up,
//     Event, panel Set, End, buttons); 4 keep the current result and build into a new edit (a
//     press with the alternate button, event flag VH_EVENT_ALT_BUTTON).
//   - Dirty answers VH_REDRAW_WIRE | VH_REDRAW_HELP (3) while the dirty flag is set, else 0.
//   - Event codes 0 (drop), 1 (reset) and 2 (activate) reset the core tool; others do nothing.
//   - Panel Set answers VH_XPSET_REFRESH (2) when it took a value, VH_XPSET_IGNORED (0) for an
//     id it does not serve (and then changes nothing: no save, no test code).
//
// The life of a tool instance:
//   activation  ServerToolBegin (version 4 and a record, accessor stored, options loaded);
//               the record allocated; ServerToolInstall fills the host's record; mesh models,
//               working object and snapping engine made, the engine put into the scene's slot
//               (ServerSetSceneSnap); the core tool made and FocusOptTags called on it; test 1.
//   mouse       ServerDown / ServerAdjust / ServerUp load the scene event from the host event and
//               call the core tool; Count and Handle through ServerCount / ServerHandle.
//   draw        ServerDrawBegin loads a fresh viewport from the host's draw access and draws the
//               snap result; the server draws its tool and previews; the dirty flag is cleared.
//   build       the frame begins the build (LwBuild::Begin) and calls the server's Build;
//               ServerBuildBegin: when the snap model's CheckDirty fires the server re-reads both
//               models in its order (ServerReadPointOrder or ServerReadCurveOrder), otherwise
//               both models are handed the current operation and nothing is read; the server
//               then writes between the primary model's BuildBegin and the end of the call;
//               ServerBuildEnd judges what the build wrote and removed (LwBuild: an unsound
//               result is taken back whole and told; NURBS surfaces too small for the host's
//               single-precision display so far out are told once an activation) and sets
//               test 0. Build never reports an error to the host (answers null).
//   end         the geometry, models, snap objects and core tool are reset, the curve and
//               primitive tools copy their work plane into the scene focus's (ServerEndCurveOrder),
//               the options saved, test 1. End deletes nothing: the instance stays usable.
//   done        every owned member deleted, the record freed.
//
// Mesh-edit operations: the frame does not rely on the host keeping one operation across the
// builds of an edit. Each model keeps the operation it was last read or handed through; every
// Build hands both models the current one (ServerBuildBegin), so writes always go through the
// operation of the running build, without re-reading when nothing changed.
//
// Panels (ServerPanel): a view panel (kind 1) whose values the host reads and writes through the
// server's Get and Set on the tool instance. Get answers a pointer to the live value (an `int`
// for integer, choice and boolean controls, a `double` for float, distance, angle and percent,
// three `double`s for "distance3"), or null where the control does not apply now; Set stores the
// value and ends with ServerSetTaken. Control ids 0x8000 to 0x80ff are each server's own,
// 0x8100 to 0x81ff family blocks, and ids from 0x8400 up (e_ServerCtl) mean the same in every
// panel; the common ones with a shared meaning are served by the ServerGet/Set helpers here.
//
// Panel rows (ServerRows.h). A panel is written as one constant table of control rows, one row
// per control in panel order, saying all there is about it:
//   {e_WallCtlWidth, "Width", ServerKind::Length, AtTool(NetTool::e_Width)}.Fold(ServerFold::Abs)
// (id, label, kind, where the value lives, then its choices `.Names(..)` / `.Stores(n)`, its
// range `.Range(lo, hi)`, the exception to its kind's rule `.Fold(..)`, when it shows `.When(f)`
// (and `.StoresWhenShown()` when it takes nothing while hidden) and what it refreshes
// `.Then(f)`, what the panel shows of it `.Popup(..)`, `.Click(f)`, `.EndsGroup()` ...). The
// control table, the data table and the hints come from the rows (ServerRowControls,
// ServerPanelData, ServerRowHints); a panel adds its own hints to a row of a kit's block by the
// row's id (OnRow). The server's Get and Set hand the id to its ServerForm: rows at an option,
// an option set or a tool tag are read and stored by the form with the kind's rule
// (ServerRows.h), rows at AtCommon by ServerGetCommon/SetCommon, and every other id (AtOwn
// rows: the chain, UV, library blocks and values of the server's record) goes to the form's own
// get/set, a short switch over those ids only. Shared rows (the
// primitive tools' "Polygon Boolean", "Reduce", "Geometry Type") are constants of the kits,
// used by value in the tables. A new server declares its rows this way and writes code only for
// what its rows cannot say.
//
// Declaring a server. Its header declares or binds every callback by the name the host knows it
// by, one plain line each: `void DoneBox(void* inst);` for the ones it defines, `inline constexpr
// auto& HelpBox = ServerCalls<st_BoxData>::Help;` for the ones the frame serves. Its .cpp keeps
// its host functions in one ServerToolFuncs filled with those names, begins the activation with a
// ServerToolRecord, hands Done to ServerDone with its owned members in order, and its panel's Get
// and Set to its form, each a plain function of one line under its host name.
//
// All of this runs on the host's user-interface thread, one callback at a time; the module
// globals and the function-local statics of the servers assume one active instance per server.

#include "base/CSys.h"
#include "base/WrapIndex.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwViewport.h"
#include "hostsdk/MeshEditOp.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/ToolInterface.h"
#include "hostsdk/XPanel.h"
#include "servers/frame/ServerRows.h"

#include <string>
#include <vector>

class BTool;
class CSnap;
class CsTool;
class UcsTool;
class GObj;
class LwElements;
class LwEvent;
class LwViewport;
class NetTool;
class RectTool;
class Scene;
class Tag;
struct LwSurfaceReach;

// The test code and dirty flag that end every instance record: adjacent, written together where
// both change.
struct st_ServerCodes {
    int test = 0;
    int dirty = 0;

    void Set(int t, int d) {
        test = t;
        dirty = d;
    }
};

// The dirty-flag value that asks for the wireframe and the help text.
inline constexpr int c_server_dirty_all = VH_REDRAW_WIRE | VH_REDRAW_HELP;

// Control ids that mean the same in every panel that has them.
enum e_ServerCtl : unsigned long {
    e_CtlSketchColor = 0x8400,   // "Sketch Color" (iPopChoice): the options' "SketchColor"
    e_CtlSurface = 0x8402,       // "Surface" (iPopChoice)
    e_CtlViewport = 0x8403,      // "Ground Viewport" / "Source Viewport" (iPopChoice)
    e_CtlGeometryType = 0x8404,  // "Geometry Type" (iChoice): "PolygonsNurbs"
    e_CtlSidesPerSeg = 0x8405,   // "Sides per Seg" / "Nurbs Divisions" (integer)
    e_CtlBoolGeometry = 0x8406,  // "Boolean Geometry" (iChoice): the "Prim" set's "CurPolBoolean"
    e_CtlBoolMode = 0x8407,      // "Polygon Boolean" / "Boolean Mode" (iChoice)
    e_CtlReduce = 0x8408,        // "Reduce" (iBoolean)
    e_CtlFreezeErr = 0x8409,     // "max freeze error" ... (distance): the options' "FreezeErr"
    e_CtlMakeUV = 0x8410,        // "Make UV Map" (iBoolean)
    e_CtlRealWorld = 0x8411,     // "Real-World Size" (iBoolean)
    e_CtlUSize = 0x8412,         // "U Size" (distance)
    e_CtlVSize = 0x8413,         // "V Size" (distance)
    e_CtlChainLocked = 0x8800,   // "Locked" (iBoolean): toggles the chain's lock
    e_CtlChainAutoLock = 0x8801, // "Auto Lock" (iBoolean): the options' "AutoLock"
    e_CtlChainClose = 0x8802,    // "Close" (vButton)
    e_CtlChainDelete = 0x8803,   // "Delete" (vButton)
    e_CtlChainIndex = 0x8804,    // "Point Index" (integer)
    e_CtlChainPos = 0x8805,      // "Position" (distance3), in work-plane coordinates
    e_CtlChainDist = 0x8806,     // "Distance" (distance)
    e_CtlChainAngle = 0x8807,    // "Angle" (angle)
    e_CtlChainWeight = 0x8808,   // "Weight" (float)
    e_CtlChainRadius = 0x8809,   // "Radius" (distance)
    e_CtlSizePreset = 0x8900,    // "Size Preset" (iPopChoice)
};

// The 13 sketch-colour names of the "Sketch Color" control, null-ended (for a names hint).
extern char const* const c_server_sketch_color_names[14];
// The names of the choices the construction tools' panels share, null-ended: "2D" and "3D" (a
// tool's depth type, a floor's or a wall's geometry), and the arc tools' modes ("3point",
// "tangent", "angle").
extern char const* const c_server_dim_names[3];
extern char const* const c_server_arc_mode_names[4];

// ---- Activation ---------------------------------------------------------------------------------

// The first steps of a tool activation: false, with result set to VH_ACTIVATE_WRONG_VERSION, for
// a version other than 4 (nothing is stored or made); false with VH_ACTIVATE_NO_SERVICE when the
// host handed no record to fill. Otherwise the accessor is stored and both options files are
// read, and true.
bool ServerToolBegin(int version, HostGlobalFunc* global, void* local, int& result);
// Fills the host's tool record: the instance, the callback table, and test, build and end. The
// host calls build through the frame, which begins the frame's build (LwBuild::Begin) before the
// server's own.
void ServerToolInstall(void* local, void* instance, st_HostToolCallbacks* callbacks,
                       int (*test)(void*), char const* (*build)(void*, st_MeshEditOp*),
                       void (*end)(void*, int));
// The server's own build that the frame's calls for an installed instance (null: none), and
// the instance's going (its Done), after which its address may be installed anew.
using ServerBuildFunc = char const* (*)(void*, st_MeshEditOp*);
ServerBuildFunc ServerToolBuild(void const* instance);
void ServerToolGone(void const* instance);
// The first step of every activation: ServerToolBegin, then a new record D, installed with
// its callbacks. Null, with result set, when the host's call is refused.
template <class D>
D* ServerToolNew(int version, HostGlobalFunc* global, void* local, int& result,
                 st_HostToolCallbacks* callbacks, int (*test)(void*),
                 char const* (*build)(void*, st_MeshEditOp*), void (*end)(void*, int)) {
    if (!ServerToolBegin(version, global, local, result)) return nullptr;
    auto* d = new D{};
    ServerToolInstall(local, d, callbacks, test, build, end);
    return d;
}
// What a tool server hands the host at activation: its callback table and its test, build and
// end, kept for the life of the module (the host holds on to the table).
struct ServerToolFuncs {
    st_HostToolCallbacks callbacks;
    int (*test)(void*);
    char const* (*build)(void*, st_MeshEditOp*);
    void (*end)(void*, int);
};
// The first step of an activation as one object: ServerToolNew with the server's functions. It
// converts to the new record (null when the host's call is refused, with the answer in result)
// and reaches its members:
//   ServerToolRecord<st_PointData> d(version, global, local, s_point_funcs);
//   if (!d) return d.result;
//   d->primary = new LwElements();
template <class D>
struct ServerToolRecord {
    int result = VH_ACTIVATE_OK;
    D* record;

    ServerToolRecord(int version, HostGlobalFunc* global, void* local, ServerToolFuncs& funcs)
        : record(ServerToolNew<D>(version, global, local, result, &funcs.callbacks, funcs.test,
                                  funcs.build, funcs.end)) {}
    operator D*() const { return record; }
    D* operator->() const { return record; }
};
// Done over a record D: the owned members named, in the order given (one that refers to another
// goes before it), deleted, then the record; nothing for a null instance. A server hands on:
//   void DonePoint(void* inst) { ServerDone<st_PointData>(inst, &st_PointData::tool, ...); }
template <class D, class... Owned>
void ServerDone(void* inst, Owned... owned) {
    D* d = static_cast<D*>(inst);
    if (d == nullptr) return;
    ServerToolGone(inst);
    (delete (d->*owned), ...);
    delete d;
}
// The last step of an activation: FocusOptTags on the core tool (or the object the tool
// edits), test 1. Answers VH_ACTIVATE_OK.
int ServerToolReady(HCell& tool, st_ServerCodes& c);
// The host's information and error lines ("Info Messages 2"), with an optional second line;
// nothing without the service.
void ServerInfoMessage(char const* text, char const* second = nullptr);
void ServerErrorMessage(char const* text, char const* second = nullptr);
// The error said once until told is cleared (a refusal said once an edit, told cleared when a
// build succeeds or the tool ends): told is set to 1.
void ServerErrorOnce(int& told, char const* text);
// How a budget refusal names the host's NURBS display division, which no tool's panel holds.
inline constexpr char const* c_server_nurbs_division =
    "the NURBS display division (\"Nurbs Divisions\" of the \"VEMRO Options\" command)";
// The same for one bit of told, for a tool that tells several refusals once each: said while
// the bit is clear, which it then sets.
void ServerErrorOnce(int& told, int bit, char const* text);
// Puts the engine into the scene's snapping-engine slot, releasing the reference held before
// (null empties the slot). The slot reads empty once the engine is deleted.
void ServerSetSceneSnap(CSnap* snap);
// A new host mesh model and a snapping engine over it (the legacy block's snap options, the
// module's scene), put into the scene's slot.
void ServerMakeSnapModel(LwElements*& mesh, CSnap*& snap);
// The tool's work plane, or fallback while it has none: the plane a build writes through.
CSys<double> ServerWorkPlane(UcsTool const& t, CSys<double> const& fallback);

// The module's scene and its event; null before start-up and after shutdown.
Scene* ServerScene();
LwEvent* ServerEvent();
// The view threshold of the scene event: the length below which two points are one in the view
// the user works in; before any event a tiny length, so that only coincident points merge.
double ServerViewThresh();

// ---- Callbacks ----------------------------------------------------------------------------------

// Dirty: 3 while the dirty flag is set, else 0.
int ServerDirty(st_ServerCodes const& c);
// Count: the core tool's handle count (BTool::HndCount); 0 without a tool.
int ServerCount(BTool* tool);
// Handle: the active handle's number plus 1 with the event ray's origin in pos, else 0.
int ServerHandle(BTool* tool, double pos[3]);
// Down: the press viewport and the scene event loaded from the host event, the core tool's
// MouseDown; test 4 for the alternate button or a rectangle begun over a finished one, else 1
// (dirty 3); answers 1.
int ServerDown(BTool* tool, st_LWToolEvent* ev, LwViewport& downVpt, st_ServerCodes& c);
// The same without calling the tool: the scene event loaded for a press (servers that snap or
// pick before the tool sees the press).
bool ServerLoadDown(st_LWToolEvent* ev, LwViewport& downVpt);
// Adjust: the drag loaded into the scene event, the core tool's MouseMove and Refresh; test 1,
// dirty 3; answers the index.
int ServerAdjust(BTool* tool, st_LWToolEvent* ev, int index, st_ServerCodes& c);
// Up: the core tool's MouseUp; test 1, dirty 3.
void ServerUp(BTool* tool, st_LWToolEvent* ev, st_ServerCodes& c);
// Event: codes 0, 1 and 2 reset the core tool (test 1, dirty 3); others do nothing.
void ServerEventCode(BTool* tool, int code, st_ServerCodes& c);
// Draw: loads the viewport from the host's draw access and draws the snapping engine's result.
void ServerDrawBegin(LwViewport& vp, st_LWWireDrawAccess* access, CSnap const* snap);

// The callbacks that every tool server serves alike, over its record D, which has the core tool
// in `tool` and the codes in `codes`. A server names them after itself:
//   inline constexpr auto& DirtyBox = ServerCalls<st_BoxData>::Dirty;
template <class D>
struct ServerCalls {
    static D& Data(void* inst) { return *static_cast<D*>(inst); }
    static char const* Help(void* /*inst*/, st_LWToolEvent* /*ev*/) { return nullptr; }
    static int Dirty(void* inst) { return ServerDirty(Data(inst).codes); }
    static int Count(void* inst, st_LWToolEvent* /*ev*/) { return ServerCount(Data(inst).tool); }
    static int Handle(void* inst, st_LWToolEvent* /*ev*/, int /*index*/, double pos[3]) {
        return ServerHandle(Data(inst).tool, pos);
    }
    static int Adjust(void* inst, st_LWToolEvent* ev, int index) {
        return ServerAdjust(Data(inst).tool, ev, index, Data(inst).codes);
    }
    // The press viewport is one per server (per record type).
    static int Down(void* inst, st_LWToolEvent* ev) {
        return ServerDown(Data(inst).tool, ev, DownViewport(), Data(inst).codes);
    }
    // Down, then the core tool refreshed at once (the tools whose other handles follow the
    // pressed one).
    static int DownRefresh(void* inst, st_LWToolEvent* ev) {
        int const r = Down(inst, ev);
        Data(inst).tool->Refresh();
        return r;
    }
    static void Event(void* inst, int code) {
        ServerEventCode(Data(inst).tool, code, Data(inst).codes);
    }
    static int Test(void* inst) { return Data(inst).codes.test; }
    static LwViewport& DownViewport() {
        static LwViewport down_viewport;
        return down_viewport;
    }
};

// The names a tool server gives its callbacks are the ones the host knows it by (HelpBox,
// DoneBox, ...); its header declares or binds each of them in one plain line, so that a search
// for a name finds it:
//   void DoneBox(void* inst);                                       (the server defines it)
//   inline constexpr auto& HelpBox = ServerCalls<st_BoxData>::Help;  (bound to the frame's)
//   inline constexpr auto& DoneRadial = DoneClone;                   (bound to a kit's)
// and its .cpp fills its ServerToolFuncs with them, slot by slot in the host's order (done,
// draw, help, dirty, count, handle, start, adjust, down, move, up, event, panel; then test,
// build and end), null where the server serves no such callback.

// The Draw of a tool server over its record D (snapping engine `snap`, core tool `tool`, codes
// `codes`): the snap result, the tool with its handles, then what helpers(d, viewport) draws
// (the tool's dimensions and labels), and the dirty flag cleared. A server hands on:
//   ServerDrawTool<st_BoxData>(inst, access, [](st_BoxData& d, LwViewport& vp) { ... });
// ServerDrawToolOver draws the snap result it is given (none for null) instead of the record's.
template <class D, class F>
void ServerDrawToolOver(void* inst, st_LWWireDrawAccess* access, CSnap const* snap,
                        F const& helpers) {
    D& d = *static_cast<D*>(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, snap);
    d.tool->Draw(vp, true, false, true);
    helpers(d, vp);
    d.codes.dirty = 0;
}
template <class D, class F>
void ServerDrawTool(void* inst, st_LWWireDrawAccess* access, F const& helpers) {
    ServerDrawToolOver<D>(inst, access, static_cast<D*>(inst)->snap, helpers);
}
// The tool alone, without a snap result (the tools that pick edges rather than snap).
template <class D>
void ServerDrawToolUnsnapped(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawToolOver<D>(inst, access, nullptr, [](D&, LwViewport&) {});
}

// ---- Build --------------------------------------------------------------------------------------

// The layer selector of the snap mesh model: 4 (foreground and background layers) while both
// the snap master switch and the background-layers switch are on, else 0 (the primary layer).
int ServerSnapLayer();
// The first step of every Build: true when the snap model reports a change (CheckDirty through
// the current operation) and the server must read both models again; otherwise both models are
// handed the current operation and false. False as well, with nothing done, without an edit.
bool ServerBuildBegin(LwElements& primary, LwElements& snapMesh, st_MeshEditOp* op);
// The point tool's order: primary model with all elements of the primary layer, then the snap
// model with all elements of its layers.
void ServerReadPointOrder(LwElements& primary, LwElements& snapMesh, st_MeshEditOp* op);
// The order of the curve and primitive tools: the snap model first, then the primary model with
// the selected elements only; the engine's topology (AllocObjectTopo(false)) and the working
// object's curves, polygons and volumes (AllocVolumesUV(true, readCurs)).
void ServerReadCurveOrder(LwElements& primary, LwElements& snapMesh, CSnap& snap, GObj& work,
                          bool readCurs, st_MeshEditOp* op);
// The last step of every Build: test 0, then ServerJudgeBuild. Answers the host's "no error".
char const* ServerBuildEnd(st_ServerCodes& c);
// Ends the running build (LwBuild::End): an unsound result is taken back whole, removals
// included, and told (ServerJudgeResult); a sound one has its removals carried out. Every
// build ends with it, and so does every edit before it is closed (ServerEditDone).
// A sound build whose NURBS surfaces the host cannot draw as they are, so far from the origin
// (ServerSurfaceDisplayNote), says so as an info, once an activation (ServerNewActivation).
void ServerJudgeBuild();
// The note that the host draws the surfaces of reach too coarsely: its display, in single
// precision, steps by more than c_server_display_step of the smallest surface's breadth at
// the farthest control point. Empty when it draws them well enough. A thousandth: rounds of
// 0.1 m drawn 1e4 m out (a step of 4.9e-3 of them) show hundreds of faces of no area, a 1 mm
// piece 1.4 m out (1.2e-4) and a 5 mm one 50 m out (7.6e-4) are drawn as they are.
inline constexpr double c_server_display_step = 1e-3;
std::string ServerSurfaceDisplayNote(LwSurfaceReach const& reach);
// A tool is activated or a command begins: the display's note is told again, once.
void ServerNewActivation();
// The end of an edit a tool closes itself within its build: the build judged, then the host's
// done with no error and the selection mode.
void ServerEditDone(st_MeshEditOp* op, int selection);
// A command's edit opens through its command record (null: none, or the host opens none) with
// the selection mode, and the frame's build through it begins, so that the whole command is
// judged once, by ServerCommandDone, whatever views write into it. Answers the host's
// operation (null without a command record).
st_MeshEditOp* ServerCommandEdit(st_HostCommand const* cmd, int selection);
// The same end for a command, an edit of its own: its refusal is told whatever an earlier
// edit's was.
void ServerCommandDone(st_MeshEditOp* op, int selection);
// Tells the user why a result was refused (why: LwResultCheck's reason, null for a sound
// result), once for an edit however often it is rebuilt, naming the control typed just before
// ("Offset" at 1e+308) when there is one, unless the reason lies elsewhere (nameTyped false); a
// sound result that wrote something lets the next refusal be told again.
void ServerJudgeResult(char const* why, bool wrote, bool nameTyped = true);
// The module's range: a point of a result farther than c_typedLengthMax (1e6 m) from the origin
// in an axis, or not a number, is beyond it, and such a result is refused before it is written
// (the arc's circle through three nearly collinear points, a transform's copies).
bool ServerWithinRange(Vec3<double> const& p);
// The farthest a point reaches from the origin in an axis (a NaN for one that is not a number).
double ServerReach(Vec3<double> const& p);
// Refuses a result that would reach `reach` m from the origin, beyond the range: told once an
// edit as ServerJudgeResult tells a refusal, naming the control typed just before, as
// "<what> would reach <reach> m from the origin, beyond 1e+06 m<carried>: nothing is <done>.
// Lower <lower>." (carried: what carries it there, as ", \"Clone Count\" at 100 carries them
// there", or empty; lower: the controls, as a script sets them).
void ServerRefuseBeyondRange(char const* what, double reach, std::string const& carried,
                             char const* done, char const* lower);
// A new edit begins (an activation, an End, a press that keeps the result and starts anew): its
// refusal is told even if the last edit's was.
void ServerNewEdit();
// The control and the value typed into it, as the messages name them ("Offset" at 1e+308, a
// position by its three coordinates).
std::string ServerTypedText(ServerRow const& row, void const* value);
// The control whose value was just typed, for the judgement of the build it asks for.
void ServerNoteTyped(ServerRow const& row, void const* value);
// A value its row takes that the tool's state cannot be built by (a chain point typed back onto
// the segment before it) is refused: told as an error naming the control, the value and why,
// and counted as the rows' refusals are, so the panel stores nothing more and asks for no build.
// The caller has put back what the value changed.
void ServerRefuseTyped(ServerRow const& row, void const* value, char const* why);
// Whether a control was typed since the last judgement.
bool ServerTyped();
// Says once (until told is cleared, at the tool's End) why a build has nothing to do: a value
// the user typed that moves, turns or copies nothing ("Nothing is moved: the \"Offset\" is 0.").
// Only for a build that follows a typed value (ServerTyped): a gesture passes through such
// states (an arm placed before the sweep's end), which are not told. A warning, not an error:
// the value is a state the user passes through while working, and a script goes on after it.
// It keeps its own bit of told (c_server_told_idle), so that the errors a kit says once by the
// same flag (a degenerate axis, too many copies) are still said after it.
inline constexpr int c_server_told_idle = 2;
void ServerSayNothingToDo(int& told, char const* text);

// ---- End ----------------------------------------------------------------------------------------

// The curve and primitive tools' End: snap objects freed, snap model reset, primary model
// reset, working object's geometry reset, core tool reset, its work plane ("WorkUcs") copied
// into the scene focus's work plane, options saved, test 1. Null members are skipped.
void ServerEndCurveOrder(GObj* work, CSnap* snap, LwElements* snapMesh, LwElements* primary,
                         UcsTool* tool, st_ServerCodes& c);
// What an End does to the snapping engine: Free frees its snap objects (CSnap::FreeSnapObj: its
// projection points, its result and its geometry); Geometry resets only its geometry and keeps
// its last result and projection points.
enum class ServerEndSnap : unsigned char { Free, Geometry };
// The same End for the tools whose work plane is the scene's own (it is not copied back).
void ServerEndReset(GObj* work, CSnap* snap, LwElements* snapMesh, LwElements* primary, BTool* tool,
                    st_ServerCodes& c, ServerEndSnap how = ServerEndSnap::Free);
// What those Ends reset and no more: the engine (how), the snap model, the primary model, the
// working object's geometry and the core tool; null members are skipped. The options are not
// saved and the test code is left as it is, for the tools whose End asks for neither a save nor
// a build, or asks for another test code.
void ServerEndClear(GObj* work, CSnap* snap, LwElements* snapMesh, LwElements* primary, BTool* tool,
                    ServerEndSnap how = ServerEndSnap::Free);
// Saves both options files (every End and every panel change a server accepts).
void ServerSaveOptions();

// ---- Panels -------------------------------------------------------------------------------------

struct ServerPanelDesc {
    st_XPanelControl const* ctl; // control table, ended by an all-zero entry
    st_XPanelData const* cdata;  // data table, ended likewise
    XPanelGetFunc* get;
    XPanelSetFunc* set;
    void* const* hints;        // hint list ended by 0 (a list holding only 0 for none)
    unsigned long instanceCtl; // the button control that carries the instance; 0 for none
};

// The words of a hint list: a tag or number, a pointer (names, texts), a function.
inline void* ServerHintWord(unsigned long v) {
    return reinterpret_cast<void*>(v);
}
inline void* ServerHintPtr(void const* p) {
    return const_cast<void*>(p);
}
template <class F>
void* ServerHintFunc(F* f) {
    return reinterpret_cast<void*>(f);
}

// The data table of a panel made from its control table: each control's id and label, with the
// data type its control class carries ("iPopChoice", "iChoice" and "iBoolean" hold an
// "integer", every other class its own type), ended by an all-zero entry.
std::vector<st_XPanelData> ServerPanelData(st_XPanelControl const* ctl);

// Panel: fetches "LWXPanel" into xpanf, creates the view panel from the tables, attaches the
// instance to desc.instanceCtl, describes the data with Get and Set and applies the hints. Null
// (the tool works without a panel) when the host has no panel service or refuses the panel.
void* ServerPanel(st_XPanelFuncs*& xpanf, ServerPanelDesc const& desc, void* instance);
// The instance a button function reaches through the panel (the data of the instance control).
void* ServerPanelInstance(st_XPanelFuncs const* xpanf, XPanelId panel, unsigned long ctl);
// The common end of a Set that took a value: the core tool refreshed (it takes the typed values
// while they are still marked), options saved, test 1, dirty 1. Answers VH_XPSET_REFRESH.
int ServerSetTaken(HCell* tool, st_ServerCodes& c);

// A choice index wrapped into 0 ... n - 1 with a non-negative remainder, so that no entry,
// however negative, leaves the range.
// No choices (n of 0 or less) gives 0.
inline int ServerWrapChoice(int v, int n) {
    return WrapIndex(v, n);
}

// Stores a typed side of a rectangle tool (axis 0 "X", 1 "Y" of its size, through the tool's
// size synapse) and marks it, so that the tool moves its handles for that side at its next
// refresh. False, storing nothing, for a value that is not finite or a tool without a size.
bool ServerSetRectSize(RectTool& t, int axis, double v);
// The same for a typed length folded by fold (ServerRows.h: by the kind's rule a negative side
// is stored as 0 and the panel's value corrected); false for a null value.
bool ServerSetRectLength(RectTool& t, int axis, void* value, ServerFold fold = ServerFold::Kind);
// The live side (axis 0 the width, 1 the height) of a rectangle tool; null without a size.
double* ServerRectSize(RectTool& t, int axis);

// The live integer or double of an option tag (an integer, enumeration or double value); null
// for another value or no tag.
int* ServerTagInt(Tag* tag);
double* ServerTagDouble(Tag* tag);
// The options tree's tag i, or null before start-up.
Tag* ServerOptTag(int i);
// The ground view of the tools that build on the ground (the options' "Global" set's
// "PickPortAxis", its "PortAxis"); null before start-up.
Tag* ServerPortAxisTag();
// The tag i of option set `set` (a tag of the options tree holding a tagged set), or null.
Tag* ServerOptSetTag(int set, int i);

// The common controls every panel serves alike ("Sketch Color", "max freeze error" with the
// scene event's pixel size, "Auto Lock", "Surface"): Get answers the live value or null for an
// id it does not serve; Set stores it (the freeze error, a length, raised to a tenth of the
// pixel size and not taken when it is not finite) and answers whether the id was served.
// "Surface" follows the surface rule below on the current surface that new geometry receives.
void* ServerGetCommon(unsigned long id);
bool ServerSetCommon(unsigned long id, void const* value);

// The "Surface" rule: the control is a pop-up of the current object's surfaces; it shows the
// position of a surface name among them (0 when absent: the host's first entry) and a chosen
// entry names that surface, while an entry outside the list names none and changes nothing. As
// a rule the name is the current surface (c_server_row_surface, served by ServerGetCommon); a
// tool that gives what it adds a surface of its own, kept by its own code (the cap-hole tool's
// faces), takes the row at its own id (ServerRowSurface) and serves it with these two.
int* ServerSurfaceShown(char const* name);
// The chosen entry's surface name; null for a null value or an entry outside the list.
char const* ServerSurfaceChosen(void const* value);

// The chain of a chain tool's record: its core tool.
template <class D>
auto* ServerChainTool(D& d) {
    return d.tool;
}

// The work of the chain buttons "Close" and "Delete" of a chain tool's panel whose function table
// is *X and whose instance (a record D with the codes in `codes`) rides on the control Ctl
// ("Delete" as a rule): the chain Chain(d) (the core tool unless another is given) closed, or
// its hovered (else last) point deleted; test 1. Nothing without an instance or a chain. A
// server's button functions hand their calls on:
//   void BtnPipeCloseClickFunc(XPanelId p, int c) { ServerChainButtons<..>::Close(p, c); }
template <class D, st_XPanelFuncs** X, unsigned long Ctl = e_CtlChainDelete,
          auto Chain = &ServerChainTool<D>>
struct ServerChainButtons {
    static D* Of(XPanelId panel) { return static_cast<D*>(ServerPanelInstance(*X, panel, Ctl)); }
    static void Close(XPanelId panel, int /*controlId*/) {
        D* d = Of(panel);
        if (auto* chain = d != nullptr ? Chain(*d) : nullptr) {
            chain->Close();
            d->codes.test = VH_TEST_REBUILD;
        }
    }
    static void Delete(XPanelId panel, int /*controlId*/) {
        D* d = Of(panel);
        if (auto* chain = d != nullptr ? Chain(*d) : nullptr) {
            chain->DeletePnt();
            d->codes.test = VH_TEST_REBUILD;
        }
    }
};

// The chain controls 0x8800 to 0x8808 of a chain tool: Get answers the live value or null (no
// hovered point, no active point, and the weight only for curves through weighted control
// points); Set changes the chain and answers whether the id was served. Positions are shown in
// work-plane coordinates and converted back to world coordinates.
void* ServerGetChain(NetTool& chain, unsigned long id);
// The live weight or corner radius (NetPnt::e_Weight or NetPnt::e_Radius) of the chain's
// active point, for tools that decide themselves when it is shown; null without one.
double* ServerChainPntValue(NetTool& chain, int tag);
bool ServerSetChain(NetTool& chain, unsigned long id, void const* value);
// The same for a tool that cannot be built by every chain: a typed position, distance or angle
// that makes judge(chain) give a reason where it gave none is refused (ServerRefuseTyped, naming
// its row of `rows`) and the chain's points are put back where they stood.
// rowId names the row when the panel's own control stands for the chain's (0: the row of id).
bool ServerSetChainJudged(NetTool& chain, ServerRows rows, unsigned long id, void const* value,
                          char const* (*judge)(NetTool const& chain), unsigned long rowId = 0);
// The judge of every chain: why the chain would fold back onto itself (a segment laid on the one
// before it, as an angle of 0 or a point typed back onto the segment before it gives), or null.
// A leg of no length (two clicks in one place) folds nothing. Measured against the chain's own
// extent, so that it judges alike wherever the chain lies and however large it is.
char const* ServerChainFolded(NetTool const& chain);

// The "Center" control of a construction tool (the arc, circle and rectangle families): Get
// answers the pivot handle's position in work-plane coordinates, null without a pivot; Set
// marks the tool dirty and moves the tool frame's origin to the typed position (work plane to
// world); a position that is not finite is not taken.
void* ServerGetToolCentre(CsTool& tool);
void ServerSetToolCentre(CsTool& tool, void const* value);
// ---- Panel rows ---------------------------------------------------------------------------------

// The rows every panel that has them declares alike; the ids with their own meaning are served
// by ServerGetCommon, the chain and UV blocks by the server's own get and set (ServerGetChain,
// and the UV record of its kit).
inline constexpr ServerRow c_server_row_sketch =
    ServerRow{e_CtlSketchColor, "Sketch Color", ServerKind::PopChoice, AtCommon()}.Names(
        c_server_sketch_color_names);
// The "Surface" pop-up at the id (the surface rule above), its value where `at` says.
constexpr ServerRow ServerRowSurface(unsigned long id, ServerAt at = AtOwn()) {
    return RowPop(id, "Surface", at).Popup(&get_surfcount, &get_surfname);
}
inline constexpr ServerRow c_server_row_surface = ServerRowSurface(e_CtlSurface, AtCommon());
inline constexpr std::array<ServerRow, 6> c_server_chain_head_rows{{
    {e_CtlChainLocked, "Locked", ServerKind::Flag},
    {e_CtlChainAutoLock, "Auto Lock", ServerKind::Flag, AtCommon()},
    {e_CtlChainClose, "Close", ServerKind::Button},
    ServerRow{e_CtlChainDelete, "Delete", ServerKind::Button}.EndsGroup(),
    {e_CtlChainIndex, "Point Index", ServerKind::Count},
    {e_CtlChainPos, "Position", ServerKind::Position},
}};
// A point's weight pulls its curve towards it: at 1e4 the curve passes within a ten-thousandth
// of its span of the point already, and heavier weights only shrink the stretch about it towards
// nothing (a pipe swept along it gets faces of no area from about 1e12). Only the ratio of
// neighbouring weights shapes a curve, so a light weight is a heavy one seen from its
// neighbours: below 1e-4 the curve only moves less than a ten-thousandth of its span further off
// the point, while its denominators fall towards nothing (at 1e-300 the curve can no longer be
// evaluated, and a file writes its weight as 0).
inline constexpr double c_server_max_weight = 1e4;
inline constexpr double c_server_min_weight = 1 / c_server_max_weight;
inline constexpr ServerRow c_server_row_chain_weight =
    ServerRow{e_CtlChainWeight, "Weight", ServerKind::Number}
        .AtLeast(c_server_min_weight)
        .AtMost(c_server_max_weight);
inline constexpr ServerRow c_server_row_chain_radius{e_CtlChainRadius, "Radius",
                                                     ServerKind::Length};
inline constexpr std::array<ServerRow, 2> c_server_chain_tail_rows{{
    // A segment of no length builds nothing of its chain.
    ServerRow{e_CtlChainDist, "Distance", ServerKind::Length}.Sized(),
    ServerRow{e_CtlChainAngle, "Angle", ServerKind::Angle}.EndsGroup(),
}};
inline constexpr std::array<ServerRow, 4> c_server_uv_rows{{
    {e_CtlMakeUV, "Make UV Map", ServerKind::Flag},
    {e_CtlRealWorld, "Real-World Size", ServerKind::Flag},
    {e_CtlUSize, "U Size", ServerKind::Length},
    // Every panel with the UV block ends a group after it.
    ServerRow{e_CtlVSize, "V Size", ServerKind::Length}.EndsGroup(),
}};

// A server's panel made from its rows (see "Panel rows" above), over its record D with the core
// tool in `tool` and the codes in `codes`. get and set serve the ids the rows do not store
// (AtOwn rows and ids outside the rows): get answers the value or null, set answers whether it
// served the id. A server's Get and Set, under the names the host knows them by, hand on:
//   void* GetWall(void* inst, unsigned long id) { return c_wall_form.Get(inst, id); }
//   int SetWall(void* inst, unsigned long id, void* value) { return c_wall_form.Set(...); }
// The core tool of a record, the tag owner of its Tool rows: null for a record without one (a
// tool that a click starts, whose panel stores options only).
template <class D>
HCell* ServerFormTool(D& d) {
    if constexpr (requires { d.tool; })
        return d.tool;
    else
        return nullptr;
}

template <class D>
struct ServerForm {
    ServerRows rows;
    void* (*get)(D& d, unsigned long id) = nullptr;
    bool (*set)(D& d, unsigned long id, void* value) = nullptr;

    // The row's value, null where it is hidden now; ids the rows do not store go to get.
    void* Get(void* inst, unsigned long id) const {
        D* d = static_cast<D*>(inst);
        if (d == nullptr) return nullptr;
        ServerRow const* r = ServerFindRow(rows, id);
        if (r != nullptr && r->shown != nullptr && !r->shown(inst)) return nullptr;
        if (r != nullptr && r->at.where == ServerAt::Common) return ServerGetCommon(id);
        if (r != nullptr && r->at.where != ServerAt::Own)
            return ServerRowGet(*r, ServerFormTool(*d));
        return get != nullptr ? get(*d, id) : nullptr;
    }
    // The value stored by the row's rule (a hidden row stores as well, unless it stores only
    // while shown; a flag or a choice served by code is handed its entry folded by its row), then
    // what the row refreshes, then the common end (ServerSetTaken); VH_XPSET_IGNORED for an id
    // nobody serves, for a hidden row that stores only while shown and for a row that stores a
    // value but was handed none.
    int Set(void* inst, unsigned long id, void* value) const {
        D* d = static_cast<D*>(inst);
        if (d == nullptr) return VH_XPSET_IGNORED;
        ServerRow const* r = ServerFindRow(rows, id);
        if (r != nullptr && r->at.where != ServerAt::Own && value == nullptr)
            return VH_XPSET_IGNORED;
        if (!ServerRowTakes(r, inst)) return VH_XPSET_IGNORED;
        ServerRowsServed const served(rows);
        int const refusals = ServerRowRefusals();
        if (r != nullptr && r->at.where == ServerAt::Common) {
            if (ServerRowFoldTyped(r, value)) ServerSetCommon(id, value);
        } else if (r != nullptr && r->at.where != ServerAt::Own) {
            ServerRowSet(*r, ServerFormTool(*d), value);
        } else {
            // A value the row refuses was told as the frame folded it: the code is not handed it.
            int entry = 0;
            void* const own = ServerRowOwnValue(r, value, entry, inst);
            if (ServerRowRefusals() == refusals && (set == nullptr || !set(*d, id, own)))
                return VH_XPSET_IGNORED;
        }
        // A refused value was told and stored nothing: the panel shows the stored value again.
        if (ServerRowRefusals() != refusals) {
            if (r != nullptr) ServerRowPutBack(*r, value, Get(inst, id));
            return VH_XPSET_REFRESH;
        }
        if (r != nullptr) ServerNoteTyped(*r, value);
        if (r != nullptr && r->taken != nullptr) r->taken(inst);
        return ServerSetTaken(ServerFormTool(*d), d->codes);
    }
};

// The tables a panel is made of, made once from its rows: the control table, the data table and
// the hints (the rows', then the panel's own: a title, a change function).
struct ServerRowTables {
    std::vector<st_XPanelControl> ctl;
    std::vector<st_XPanelData> cdata;
    std::vector<void*> hints;

    ServerRowTables(ServerRows rows, ServerPanelHints const& panel)
        : ctl(ServerRowControls(rows)), cdata(ServerPanelData(ctl.data())),
          hints(ServerRowHints(rows, panel)) {}
    ServerPanelDesc Desc(XPanelGetFunc* get, XPanelSetFunc* set, unsigned long instanceCtl) const {
        return {ctl.data(), cdata.data(), get, set, hints.data(), instanceCtl};
    }
};

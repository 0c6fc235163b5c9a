#pragma once

// The frame of the older edit tools (offset, extrude, round, profile, knife, extrude along a
// vector, trim, extend, boolean, curve divide, material picker and the random, road-mark, UV and
// engraver tools). They follow the tool-server frame of servers/frame/ToolServer.h (its contract
// holds here: records, host codes, the life of an instance, panels as rows); this file holds
// only what these tools do alike and differently from the drawing servers.
//
// Shapes. Every older tool has one of four record shapes, and its callbacks follow its shape:
//
//   Snap     one model; a snapping engine over it that is also the working object, put into
//            the scene's slot; a core tool (LegacySnapData: offset, extrude, round, profile,
//            material picker). A press with the alternate button does not reach the tool and
//            keeps the result (test 4); a drag with it moves nothing.
//   Two      a working model of the selected elements, a snap model, a working object over the
//            first, an engine over the second in the scene's slot, a core tool (LegacyTwoData:
//            knife, extrude along a vector). Every press and drag reaches the tool; the
//            alternate button keeps the result as well. No up callback.
//   Pick     one model and an engine over it that stays out of the scene's slot; no core tool;
//            a press loads the event and raises the clicked flag, which the build consumes
//            (LegacyPickData: boolean, trim, extend).
//   Immediate one model and a working object; no engine, no tool, no mouse (curve divide).
//
// Build. The model is read again only when it reports a change (LegacyBuildBegin: empty, or an
// element it holds gone from the host): all elements of the primary layer, the selection kept
// in the model. The tools that edit the selection turn it into their tool's zones at that moment
// (LegacyZonesFromSelection), so that a handle keeps its value while the layer stays as it was.
// The offset, extrude and profile tools end the host's edit themselves (LegacyCloseEdit: no
// error, the old selection cleared); the others leave it to the host. A build that has nothing
// to write writes nothing and leaves the test code at 0: no build asks for another.
//
// Options. The older tools keep their settings in the legacy option block at fixed byte offsets
// (LegacyLeg.h, checked against the block's layout when compiling); their panel rows store there
// (AtLeg) by the rule of their kind, and every accepted set saves both options files.
//
// Host user-interface thread only; one active instance per server.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

class CSnap;
class EditTool;
class SMesh;
struct HndParam;
template <class T>
class Container;
template <class T>
class DynamicArray;
class GObj;
class LwElements;
template <class T>
class CurPick;

// The snap shape: the model, the engine over it (the working object, in the scene's slot), the
// core tool.
template <class T>
using LegacySnapData = ServerSnapToolData<T>;

// The two-model shape: the selected elements of the primary layer, the snap model, the working
// object over the first, the engine over the second (in the scene's slot), the core tool.
template <class T>
using LegacyTwoData = ServerToolData<T>;

// The pick shape: the model and the engine over it (its working object; never the scene's), the
// press not yet built.
struct LegacyPickData {
    LwElements* primary;
    CSnap* snap;
    int clicked;
    st_ServerCodes codes;
};

// The immediate shape: the model and the working object over it.
struct LegacyImmediateData {
    LwElements* primary;
    GObj* work;
    st_ServerCodes codes;
};

// ---- Activation ---------------------------------------------------------------------------------

// The snap shape's members: a new model and an engine over it (the legacy block's snap options,
// the module's scene), put into the scene's slot.
inline void LegacyMakeSnapShape(LwElements*& mesh, CSnap*& snap) {
    ServerMakeSnapModel(mesh, snap);
}
// The two-model shape's members: the working model and the working object over it, the snap
// model and the engine over it, put into the scene's slot.
void LegacyMakeTwoShape(LwElements*& primary, LwElements*& snapMesh, GObj*& work, CSnap*& snap);
// The pick shape's: the model (what it writes selected) and an engine over it, out of the
// scene's slot (which keeps the engine it held).
void LegacyMakePickShape(LwElements*& mesh, CSnap*& snap);

// ---- Mouse --------------------------------------------------------------------------------------

// Whether the host event is a press or drag of the alternate button.
bool LegacyAlternate(st_LWToolEvent const* ev);
// Down of the snap shape: the event loaded; the tool's MouseDown and test 1, or with the
// alternate button no MouseDown and test 4; dirty. Answers 1.
int LegacyDownSnap(BTool* tool, st_LWToolEvent* ev, LwViewport& downVpt, st_ServerCodes& c);
// Adjust of the snap shape: nothing with the alternate button; otherwise the frame's Adjust
// (event, MouseMove, Refresh, test 1, dirty). Answers the index.
int LegacyAdjustSnap(BTool* tool, st_LWToolEvent* ev, int index, st_ServerCodes& c);
// Down of the pick shape: the event loaded (snapped), the clicked flag raised, test `test` (4
// for the tools that keep each click's result, 1 for extend) and dirty. Answers 1.
int LegacyDownPick(st_LWToolEvent* ev, LwViewport& downVpt, int& clicked, int test,
                   st_ServerCodes& c);

// The callbacks of the snap and two-model shapes over a record D (core tool `tool`, codes
// `codes`), bound by name in each server's header:
//   inline constexpr auto& DownOffset = LegacyCalls<st_OffsetData>::DownSnap;
template <class D>
struct LegacyCalls : ServerCalls<D> {
    using ServerCalls<D>::Data;
    static int DownSnap(void* inst, st_LWToolEvent* ev) {
        return LegacyDownSnap(Data(inst).tool, ev, ServerCalls<D>::DownViewport(),
                              Data(inst).codes);
    }
    static int AdjustSnap(void* inst, st_LWToolEvent* ev, int index) {
        return LegacyAdjustSnap(Data(inst).tool, ev, index, Data(inst).codes);
    }
    static void Up(void* inst, st_LWToolEvent* ev) {
        ServerUp(Data(inst).tool, ev, Data(inst).codes);
    }
};

// Draw of the pick and immediate shapes: the viewport loaded, nothing of their own drawn (they
// show no preview: each click is its own edit), the dirty flag cleared.
void LegacyDrawPlain(st_LWWireDrawAccess* access, st_ServerCodes& c);
// Event of the pick shape: codes 0 (drop), 1 (reset) and 2 (activate) forget a press not yet
// built, so that no later build acts at a stale click; test 1, dirty 3. Others do nothing.
void LegacyEventPick(int code, int& clicked, st_ServerCodes& c);

// The callbacks of the pick shape over a record D (a LegacyPickData), a press answering test
// DownTest, bound by name in each server's header:
//   inline constexpr auto& DownTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::Down;
template <class D, int DownTest>
struct LegacyPickCalls : ServerCalls<D> {
    using ServerCalls<D>::Data;
    static void Done(void* inst) { ServerDone<D>(inst, &D::snap, &D::primary); }
    static void Draw(void* inst, st_LWWireDrawAccess* access) {
        LegacyDrawPlain(access, Data(inst).codes);
    }
    static int Down(void* inst, st_LWToolEvent* ev) {
        D& d = Data(inst);
        return LegacyDownPick(ev, ServerCalls<D>::DownViewport(), d.clicked, DownTest, d.codes);
    }
    static void Event(void* inst, int code) {
        LegacyEventPick(code, Data(inst).clicked, Data(inst).codes);
    }
    static void End(void* inst, int /*keep*/) {
        D& d = Data(inst);
        d.clicked = 0;
        LegacyEnd(d.snap, d.primary, nullptr, d.codes);
    }
};

// ---- Panels -------------------------------------------------------------------------------------

// The core tool's edit value (its zones' handle values): the first zone's with a value, null
// without one. Set folds a typed value by the row's rule and writes it into every zone; false,
// nothing written, without a tool or for a value the rule does not take (one the row refuses is
// told, nothing is written and the panel's value is put back to the zones': true).
void* LegacyToolValue(EditTool* tool);
bool LegacySetToolValue(EditTool* tool, ServerRow const& row, void* value);
// Raises the double at `offset` of the legacy block to a tenth of the scene event's pixel size,
// the finest tolerance a view can show (the tolerance rows' lower limit).
void LegacyLegAtLeastTenthPixel(std::size_t offset);

// ---- Build --------------------------------------------------------------------------------------

// The first step of a build over one model: false without an edit. When the model reports a
// change it is read again (the elements of the primary layer that selMode keeps: all, or with
// LwElements::c_selSelected the selected ones) and true; otherwise it is handed the current
// operation and false.
bool LegacyBuildBegin(LwElements& mesh, st_MeshEditOp* op, int selMode = 0);
// The plane the click tools (trim, extend, boolean) cut in: the work plane, or in a perspective
// or isometric view (axis 6 or 7) the view's own frame; before start-up the frame of view axis
// 2. Its normal is its k axis.
CSys<double> LegacyCutPlane();
// What a click tool shows when the picked element cannot be cut in that plane.
inline constexpr char const* c_legacy_no_cut_plane = "Cannot recognize cut plane!";
// What of the selection becomes the zones of a selection-editing tool.
enum class LegacyPicks {
    SegmentsAndEdges, // the selected curves' segments and the selected faces' edges
    Surfaces,         // the selected faces, one pick each
};
// What the selection-editing tools do after a new read: the engine's curves and polygons read
// from its model, the polygons turned into flat surfaces (with flattenNurbs also the NURBS
// surfaces flat within 1e-10) and the polygon set emptied; the tool's zones emptied and made
// anew from the picks of the selection, in pick order, in add mode.
void LegacyZonesFromSelection(CSnap& snap, EditTool& tool, LegacyPicks what, bool flattenNurbs);
// The smart mesh of the offset and round tools over the engine's curves and faces, around the
// edges whose value reaches tol (the others stay where they are: a pull-back or round of
// nothing would leave pieces of no width); the faces it will replace removed from the host, or,
// with `replaced`, their elements handed there for the caller to remove once it writes. False,
// nothing removed, when no edge reaches tol. The caller's output polygon set is declared before
// the mesh, so that the mesh's leftovers go first.
bool LegacyEdgeMeshBegin(SMesh& mesh, CSnap& snap, LwElements& primary, Container<HndParam>& edges,
                         double tol, DynamicArray<int>* replaced = nullptr);
// Ends the host's edit from the build: no error, the old selection cleared. Nothing without an
// open edit.
void LegacyCloseEdit(st_MeshEditOp* op);

// The pick shape's step after reading: the scene event of the press the build is to act on,
// null without a press or an edit.
LwEvent* LegacyPickPress(LegacyPickData const& d, st_MeshEditOp* op);
// The curve the engine's last pick found: its best candidate's pick when that is a curve pick;
// null otherwise.
CurPick<double> const* LegacyBestCurve(CSnap const& snap);
// A switch of the legacy block is on; off before start-up.
bool LegacyLegOn(std::size_t offset);

// ---- End ----------------------------------------------------------------------------------------

// The End of the snap and pick shapes: the engine's geometry reset (it is the working object),
// the model reset with its materials, the core tool reset, both options files saved, test `test`
// (1 as a rule). Null members are skipped.
void LegacyEnd(CSnap* snap, LwElements* mesh, BTool* tool, st_ServerCodes& c,
               int test = VH_TEST_REBUILD);

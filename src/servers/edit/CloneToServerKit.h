#pragma once

// What the five clone-to servers (to point, line, array, radial and surface) share beyond the
// tool server frame (ToolServer.h). Unlike the plain clone and transform servers they do not copy
// the selection themselves: each drives a parametric clone object (objects/clone) that owns its
// construction tool, its option cells (bound to the options' "CloneSrc", "CloneRand",
// "CloneColl", "CloneBoolean", "CloneRail" and the kind's own set) and its shape library, and
// that computes, jitters, tests for collision and writes the copies. The mouse goes to the
// object (CloneObj::Mouse), never straight to its tool.
//
// Record (st_CloneToData, one named type per server): the primary model (the selection of the
// foreground layer, read once: the "Scene" source, and the sink), the snap model (all the
// geometry snapping, collision and surface picks see), the working object, the snapping engine,
// the clone object with its library and tool, the codes.
//
// Activation (CloneToActivate): the frame's first steps, the models and the engine; a library
// offering the legacy block's clone entries (1D, 2D, 3D and the empty page) over the primary
// model; the kind's object over the primary model and the library, IniObj, attached to the
// scene; the entry of "Lib Type" made current while the source is "Lib", else the empty one;
// FocusOptTags; test 1.
//
// Build (CloneToBuild): the snap model re-read when the host mesh changed, the primary model
// read only while it is still empty (the source stays what was selected first); then, while the
// tool is phased, the object rebuilt from scratch (ResetGeom, Refresh, AllocClone with the engine
// as the scene geometry and the view threshold), its copies taken from the tool's frame to world
// and written. Build reports one error only: options that ask for more copies than one layout
// makes (a count typed with digits too many) make none, and the user is told once a run.
//
// End: the engine's snap objects freed and the snap model emptied (the primary model keeps its
// source), the tool reset, its work plane kept in force for the next tool (not for the surface
// clone, whose tool has none), options saved, test 1.
//
// Panels: every clone-to panel is made of rows (ServerRows.h); the shared blocks are here. The
// rows at AtOwnTag(set, tag) hold a value of the clone object: `set` is the object's tag (its
// "Src", "Rand", "Coll", "Rail", "Data" or tool tag) and `tag` the tag within that cell; they are
// read and stored by their kind's rule (CloneToGetOwn, CloneToSetOwn), then the object refreshes.
//
// Host user-interface thread only; one active instance per server.

#include "objects/clone/CloneObj.h"
#include "objects/clone/CloneOpt.h"
#include "servers/frame/LibServerKit.h"
#include "servers/frame/ToolServer.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

class BShapeLibrary;
class BTag;
class BTool;
class CShapeLibrary;
class Elements;

// The record of every clone-to server; each names it after itself (st_CloneToArrayData ...).
struct st_CloneToData {
    LwElements* primary;  // the "Scene" source (selected elements, read once) and the sink
    LwElements* snapMesh; // what snapping, collision and surface picks see
    GObj* work;           // over the primary model
    CSnap* snap;          // over the snap model, in the scene's slot
    CloneObj* clone;      // owns its construction tool and its library
    CShapeLibrary* lib;   // the clone's library (owned by the clone)
    BTool* cstool;        // the clone's construction tool (owned by the clone)
    st_ServerCodes codes;
    int warned; // a layout refused for too many copies has been told this run
    // The rows of the panel made for the instance (empty before): the build refuses a value
    // they refuse that the options kept from an earlier activation.
    ServerRows rows;
};

// The legacy block's clone library settings: "Lib Type" (0 1D, 1 2D, 2 3D) and the four library
// entries the clone-to servers offer, in order (the third is 3D; the fourth the empty page shown
// for the "Scene" source).
inline constexpr std::size_t c_clone_to_off_lib_type = 1424;
inline constexpr std::size_t c_clone_to_lib_entries[] = {1460, 1492, 1524, 1428};
inline constexpr int c_clone_to_lib_empty = 3;

// The clone object of a kind over the sink and the library (which it takes over).
using CloneToMake = CloneObj* (*)(Elements& sink, BShapeLibrary* lib);

// The activation (see the top): the record allocated and installed with the server's functions,
// the kind's object made by make, which ini (null: none) completes once it is attached to the
// scene. Answers the activation's result (the record is not made when the host's call is
// refused).
int CloneToActivate(int version, HostGlobalFunc* global, void* local, ServerToolFuncs& funcs,
                    CloneToMake make, void (*ini)(st_CloneToData&) = nullptr);

// The record of an instance the host hands back.
inline st_CloneToData& CloneToData(void* inst) {
    return *static_cast<st_CloneToData*>(inst);
}

// ---- Callbacks ----------------------------------------------------------------------------------

// Done: the clone object (with its library and tool), the working object, the primary model, the
// engine and the snap model deleted, in this order, then the record.
void DoneClone(void* inst);
char const* HelpClone(void* inst, st_LWToolEvent* ev);
int DirtyClone(void* inst);
int TestClone(void* inst);
// The tool's handle count and active handle.
int CountClone(void* inst, st_LWToolEvent* ev);
int HandleClone(void* inst, st_LWToolEvent* ev, int index, double pos[3]);
// The drag loaded into the scene event and handed to the object; test 1, dirty 3.
int AdjustClone(void* inst, st_LWToolEvent* ev, int index);
// The press loaded and handed to the object; test 4 with the alternate button (the host keeps
// what was built and the next build starts a new edit), else 1.
int DownClone(void* inst, st_LWToolEvent* ev);
// The release loaded as a press at the release point, marked a release and handed to the
// object, so that the tool sees its gesture end; test 1, dirty 3.
void UpClone(void* inst, st_LWToolEvent* ev);
// The snap result, the current library shape's material colours to the host, the object.
void DrawClone(void* inst, st_LWWireDrawAccess* access);
// Host codes 0 to 2 reset the tool; test 1, dirty 3.
void EventClone(void* inst, int code);
// Codes 0 to 3 (the surface clone's tool also drops its picks on code 3).
void CloneToEventUpTo3(void* inst, int code);
// End with the tool's work plane copied into the scene's; CloneToEndNoUcs without.
void EndClone(void* inst, int keep);
void CloneToEndNoUcs(void* inst, int keep);

// These are the point and line clones' callbacks under the names the host knows them by, and
// UpClone every clone-to tool's; the radial and surface clones' headers bind their own names
// (DoneRadial, DoneSpray, ...) to them, one line each, and the array clone's header binds names
// after the server, since the host gives its callbacks the names of the array clone tool's.

// ---- Build --------------------------------------------------------------------------------------

// The re-read step (see the top): true when there is an edit to write into.
bool CloneToRead(st_CloneToData& d, st_MeshEditOp* op);
// Its source step, after the snap model was read again: the primary model read with the
// selected elements while it is still empty, else handed the current operation.
void CloneToReadSource(st_CloneToData& d, st_MeshEditOp* op);
// Build for the point, line, array and radial kinds: CloneToRead, then while the tool is phased
// the primary model's BuildBegin, prepare (null: nothing), the rebuild, the copies to world from
// the object's frame, Write; test 0.
// After the clone's AllocClone: a layout that made nothing for too many copies is told once a
// run, naming the counts (XformTooManyText; null: no control counts the copies).
void CloneToTellTooMany(st_CloneToData& d, char const* counts);
// Before the copies are written: copies that would reach beyond the module's range (their
// curves, polygons and reference copies in world coordinates) are refused, told once an edit
// (ServerRefuseBeyondRange) naming the counts (null: none) and where the copies go to lower.
bool CloneToBeyondRange(CloneObj const& c, char const* counts);
// Whether a shown row of the panel holds a stored value its rule refuses (a scale of 1e-300
// the options kept from before the rule): then the build makes nothing and says so once a
// run, naming the control and its rule, until the value is typed anew.
bool CloneToStoredRefused(st_CloneToData& d);
// After the rebuild's Refresh, idle (null: none) answers why the values leave nothing to copy
// (an angle of 0 stacks every copy on the source), else null: then nothing is written, and
// that is said once a run (ServerSayNothingToDo).
// The controls of a layout by the copies' bounds, which a layout that laid out no copy names
// (CloneUnfit): per axis of the array the size's and the gap's (a rail: its gap on X, and its
// size the radius the arc is drawn by, else 0: a rail drawn), and the end scale's (0: none).
struct CloneToFitRows {
    unsigned long size[3];
    unsigned long gap[3];
    unsigned long scaleEnd;
};
// fit (null: no layout by the bounds) names the controls of a layout that laid out no copy:
// then nothing is written, and why is told once a run (CloneToUnfitText).
char const* CloneToBuild(st_CloneToData& d, st_MeshEditOp* op,
                         void (*prepare)(st_CloneToData&) = nullptr, char const* counts = nullptr,
                         char const* (*idle)(st_CloneToData&) = nullptr,
                         CloneToFitRows const* fit = nullptr);
// Why the clone's last layout laid out no copy by the copies' bounds (CloneObj::m_unfit),
// naming the controls of fit as their labels read with their values, and which way to change
// them; empty when it laid copies out.
std::string CloneToUnfitText(st_CloneToData& d, CloneToFitRows const& fit);

// ---- Panels -------------------------------------------------------------------------------------

// The control ids of the shared blocks.
enum e_CloneToCtl : unsigned long {
    e_CloneToCtlSource = 0x8100,
    e_CloneToCtlPivotX = 0x8102,
    e_CloneToCtlPivotY = 0x8103,
    e_CloneToCtlPivotZ = 0x8104,
    e_CloneToCtlScale = 0x8105,
    e_CloneToCtlLibType = 0x8106,
    e_CloneToCtlInstances = 0x8107,
    e_CloneToCtlRandom = 0x8502,
    e_CloneToCtlRandPos = 0x8503,
    e_CloneToCtlRandRot = 0x8504,
    e_CloneToCtlRandScale = 0x8505,
    e_CloneToCtlCollision = 0x8600,
    e_CloneToCtlRatio = 0x8601,
    e_CloneToCtlSelf = 0x8602,
    e_CloneToCtlScene = 0x8603,
};

// The panel's shows of the shared blocks, on the instance's clone object.
bool CloneToIsScene(void* inst);  // the source is "Scene"
bool CloneToIsLib(void* inst);    // the source is "Lib"
bool CloneToHasLib(void* inst);   // the source is "Lib" and the library has a current entry
bool CloneToIsLib3D(void* inst);  // a valid 3D library preset (CloneObj::IsLib3D)
bool CloneToIsInst(void* inst);   // placed as shape instances (CloneObj::IsInst)
bool CloneToIsColl(void* inst);   // instances with a collision type (CloneObj::IsColl)
bool CloneToIsRandOn(void* inst); // the random block is on
bool CloneToIsFreeX(void* inst);  // the object does not lay the source out by its bounds on X
bool CloneToIsFreeY(void* inst);
bool CloneToIsFreeZ(void* inst);

// What "Source" and "Lib Type" refresh: the library entry of the source ("Lib Type" for "Lib",
// else the empty page) made current and its lists read.
void CloneToSourceTaken(void* inst);
// "Lib Type" also refreshes the whole panel, so that the library block shows the new library.
void CloneToLibTypeTaken(void* inst);

inline constexpr char const* c_clone_to_source_names[] = {"Scene", "Lib", nullptr};
inline constexpr char const* c_clone_to_axis_names[] = {"Right",  "Top",  "Front", "Left",
                                                        "Bottom", "Back", nullptr};
inline constexpr char const* c_clone_to_lib_type_names[] = {"1D", "2D", "3D", nullptr};
inline constexpr char const* c_clone_to_coll_type_names[] = {"Off", "Bubb", "Box", "Cyl", nullptr};
inline constexpr char const* c_clone_to_coll_names[] = {"None", "Del", nullptr};
inline constexpr char const* c_clone_to_spacing_names[] = {"Pivot", "Bound", nullptr};
inline constexpr char const* c_clone_to_priority_names[] = {"Count", "Spacing", nullptr};
inline constexpr char const* c_clone_to_align_names[] = {"Rail", "Ucs", nullptr};

// A row at AtOwnTag(c_clone_to_self, 0) holds the object's own integer "Boolean" (a cell, not
// a set of tags); every other own row names one of the object's tags (CloneObj::e_TagSrc ...).
inline constexpr int c_clone_to_self = -1;

// The source block: "Source", "Source Viewport", "Pivot X/Y/Z", "Scale", "Lib Type",
// "Instances". The pivot rows hide while the object lays that axis out by its bounds; a pivot
// is stored as typed, outside the source's box where it is below 0 or above 1. A copy scaled
// by 0 or less has no extent (or is turned inside out): such a scale is refused.
// clang-format off
inline constexpr std::array<ServerRow, 8> c_clone_to_source_rows{{
    RowChoice(e_CloneToCtlSource, "Source", AtOwnTag(CloneObj::e_TagSrc, CloneSrcOpt::e_Type))
        .Names(c_clone_to_source_names).Then(&CloneToSourceTaken),
    RowPop(e_CtlViewport, "Source Viewport", AtOwnTag(CloneObj::e_TagSrc, CloneSrcOpt::e_Axis))
        .Names(c_clone_to_axis_names).When(&CloneToIsScene),
    RowPercent(e_CloneToCtlPivotX, "Pivot X", AtOwnTag(CloneObj::e_TagSrc, CloneSrcOpt::e_Pivot))
        .Fold(ServerFold::Signed).When(&CloneToIsFreeX),
    RowPercent(e_CloneToCtlPivotY, "Pivot Y", AtOwnTag(CloneObj::e_TagSrc, CloneSrcOpt::e_Pivot))
        .Fold(ServerFold::Signed).When(&CloneToIsFreeY),
    RowPercent(e_CloneToCtlPivotZ, "Pivot Z", AtOwnTag(CloneObj::e_TagSrc, CloneSrcOpt::e_Pivot))
        .Fold(ServerFold::Signed).When(&CloneToIsFreeZ),
    RowPercent(e_CloneToCtlScale, "Scale", AtOwnTag(CloneObj::e_TagSrc, CloneSrcOpt::e_Scale))
        .Sized(),
    RowChoice(e_CloneToCtlLibType, "Lib Type", AtLeg(c_clone_to_off_lib_type))
        .Names(c_clone_to_lib_type_names).When(&CloneToIsLib).Then(&CloneToLibTypeTaken),
    RowFlag(e_CloneToCtlInstances, "Instances",
            AtOwnTag(CloneObj::e_TagSrc, CloneSrcOpt::e_Instance)).When(&CloneToIsLib3D),
}};

// The library block: the frame's library rows, answering only while the source is "Lib" and the
// library has a current entry.
inline constexpr std::array<ServerRow, 4> c_clone_to_lib_rows{{
    c_server_lib_block_rows[0].When(&CloneToHasLib),
    c_server_lib_block_rows[1].When(&CloneToHasLib),
    c_server_lib_block_rows[2].When(&CloneToHasLib),
    c_server_lib_block_rows[3].When(&CloneToHasLib),
}};

// A random scale: each copy is scaled by a factor drawn from 1 - s .. 1 + s, so that from 100%
// on a copy may be drawn at a scale of 0 or less (no extent, or inside out): refused there.
constexpr ServerRow CloneToRowRandScale(unsigned long id, char const* label, ServerAt at) {
    return RowPercent(id, label, at).AtMost(1.0 - c_row_least_size);
}

// The random block: "Random", "Pos", "Rotate", "Scale" (the last three while it is on), a divider
// after it.
inline constexpr std::array<ServerRow, 4> c_clone_to_rand_rows{{
    RowFlag(e_CloneToCtlRandom, "Random", AtOwnTag(CloneObj::e_TagRand, CloneRandOpt::e_Enabled)),
    RowOf(ServerKind::Position, e_CloneToCtlRandPos, "Pos",
          AtOwnTag(CloneObj::e_TagRand, CloneRandOpt::e_Pos)).When(&CloneToIsRandOn),
    RowAngle(e_CloneToCtlRandRot, "Rotate", AtOwnTag(CloneObj::e_TagRand, CloneRandOpt::e_Rot))
        .When(&CloneToIsRandOn),
    CloneToRowRandScale(e_CloneToCtlRandScale, "Scale",
                        AtOwnTag(CloneObj::e_TagRand, CloneRandOpt::e_Scale))
        .When(&CloneToIsRandOn).EndsGroup(),
}};

// The collision block.
inline constexpr ServerRow c_clone_to_row_collision =
    RowChoice(e_CloneToCtlCollision, "Collision", AtOwnTag(CloneObj::e_TagColl, CloneCollOpt::e_Type))
        .Names(c_clone_to_coll_type_names).When(&CloneToIsInst);
inline constexpr ServerRow c_clone_to_row_ratio =
    RowPercent(e_CloneToCtlRatio, "Ratio", AtOwnTag(CloneObj::e_TagColl, CloneCollOpt::e_Ratio))
        .When(&CloneToIsColl);
inline constexpr ServerRow c_clone_to_row_self =
    RowChoice(e_CloneToCtlSelf, "Self", AtOwnTag(CloneObj::e_TagColl, CloneCollOpt::e_Self))
        .Names(c_clone_to_coll_names).When(&CloneToIsColl);
inline constexpr ServerRow c_clone_to_row_scene =
    RowChoice(e_CloneToCtlScene, "Scene", AtOwnTag(CloneObj::e_TagColl, CloneCollOpt::e_Scene))
        .Names(c_clone_to_coll_names).When(&CloneToIsColl);
inline constexpr std::array<ServerRow, 4> c_clone_to_coll_rows{
    {c_clone_to_row_collision, c_clone_to_row_ratio, c_clone_to_row_self, c_clone_to_row_scene}};
// The point clone places one copy at a time: nothing to test a copy against but the scene.
inline constexpr std::array<ServerRow, 3> c_clone_to_coll_rows_no_self{
    {c_clone_to_row_collision, c_clone_to_row_ratio, c_clone_to_row_scene}};
// clang-format on

// The tag of the clone object a row at AtOwnTag(set, tag) stands for; null without it.
BTag* CloneToRowTag(st_CloneToData& d, ServerRow const& r);
// The own rows' get and set (the library block, the pivot and position components, the
// object's tags); a server's form hands its rows and the id on. Set refreshes the object.
void* CloneToGetOwn(ServerRows rows, st_CloneToData& d, unsigned long id);
bool CloneToSetOwn(ServerRows rows, st_CloneToData& d, unsigned long id, void* value);
// The form of a panel whose rows Rows (a constant table) need nothing of their own beyond those:
//   constexpr auto const& c_clone_to_array_form = c_clone_to_form<c_clone_to_array_rows>;
template <auto const& Rows>
struct CloneToOwnOf {
    static void* Get(st_CloneToData& d, unsigned long id) { return CloneToGetOwn(Rows, d, id); }
    static bool Set(st_CloneToData& d, unsigned long id, void* value) {
        return CloneToSetOwn(Rows, d, id, value);
    }
};
template <auto const& Rows>
inline constexpr ServerForm<st_CloneToData> c_clone_to_form{Rows, &CloneToOwnOf<Rows>::Get,
                                                            &CloneToOwnOf<Rows>::Set};

// Panel: "LWXPanel" fetched, the library callbacks bound to this instance's library, the panel
// made from the tables and kept in *panel; instanceCtl carries the instance (0: none).
// The instance keeps the panel's rows (st_CloneToData::rows).
void* CloneToPanel(st_XPanelFuncs*& funcs, XPanelId& panel, ServerRowTables const& tables,
                   ServerRows rows, XPanelGetFunc* get, XPanelSetFunc* set,
                   unsigned long instanceCtl, void* inst);

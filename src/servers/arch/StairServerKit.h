#pragma once

// What the five stair tool servers (line, rectangle, arc, spiral and edge to stair) share beyond
// the tool server frame.
//
// One mesh model. Unlike the other tools a stair server keeps a single host mesh model: the
// primary layer (with the background layers when snapping to them is on, and always for the
// edge tool), which its snapping engine searches and which its builds write through. The engine
// over it is the one in the scene's slot. A build reads the layers again only when the model's
// change check fires; otherwise it is handed the running build's operation.
//
// The panel block. Every stair panel shows one block of controls for the steps, the railing and
// the beams ("Steps", "Stairs" and "Railing" option sets), with the common sketch-colour,
// surface, geometry-type and sides-per-segment controls; StairGetBlock and StairSetBlock serve
// them alike for the five panels. A stair drawn without depth ("2D" on the linked tool) shows
// none of the controls that only a solid stair has. Each panel serves only the ids of its own
// control table (StairPanelHas). A taken value ends with StairSetTail: options saved, the core
// tool refreshed, the panel redrawn, test 1, dirty 1.
//
// Choices stored into the options tree are folded into their enumeration as (n + v mod n) mod n,
// so that -1 selects the last value and any value gives a valid one.
//
// Host user-interface thread only.

#include "servers/draw/ToolServer.h"

#include <cstddef>
#include <vector>

class BTag;
class CsTool;
class RailingOpt;
class Stair;
class StepsOpt;

// ---- The block's control ids --------------------------------------------------------------------

enum e_StairCtl : unsigned long {
    e_StairCtlType = 0x8001,       // "Type" (iChoice): box, slab, steps
    e_StairCtlReduce = 0x8002,     // "Reduce" (iBoolean)
    e_StairCtlPlatf = 0x8004,      // "Platforms" (iChoice), line stair only
    e_StairCtlStepDepth = 0x8008,  // "Step Depth (aprox)" (distance)
    e_StairCtlStepSnap = 0x8009,   // "Step Snap" (iBoolean)
    e_StairCtlStepHeight = 0x8010, // "Step Height" (distance)
    e_StairCtlThickness = 0x8011,  // "Step Thickness" (distance)
    e_StairCtlStepOffset = 0x8012, // "Step Depth Offset" (distance)
    e_StairCtlRail = 0x8013,       // "Railing" (iPopChoice)
    e_StairCtlRailPreset = 0x8014, // "Railing Preset" (iPopChoice)
    e_StairCtlRailHigh = 0x8015,   // "High" (distance)
    e_StairCtlRailLow = 0x8016,    // "Low" (distance)
    e_StairCtlRailOffset = 0x8017, // "Offset" (distance)
    e_StairCtlBeam = 0x8018,       // "Beams" (iChoice)
    e_StairCtlBeamCount = 0x8019,  // "Count" (integer)
    e_StairCtlBeamOffset = 0x8020, // "Offset" (distance)
};

// The row of a control of the block or of the common ids 0x8400 .. 0x8405 (id, label, class);
// an all-zero row for another id. A panel's table lists these rows with its own.
st_XPanelControl StairRow(unsigned long id);
// A control table from rows, ended by an all-zero entry.
std::vector<st_XPanelControl> StairPanelTable(std::vector<st_XPanelControl> const& rows);
// A control table of every stair panel's layout: the panel's leading rows, then the step,
// railing and beam rows every stair panel shows in one order ("Step Height" to the beams'
// "Offset"), then the panel's own rows; ended by an all-zero entry.
std::vector<st_XPanelControl> StairPanelTable(std::vector<st_XPanelControl> const& head,
                                              std::vector<st_XPanelControl> const& own);
// Whether id is a control of the table.
bool StairPanelHas(st_XPanelControl const* ctl, unsigned long id);

// The choice lists of the panels, null-ended.
extern char const* const c_stair_type_names[4];
extern char const* const c_stair_rail_names[5];
extern char const* const c_stair_beam_names[4];
extern char const* const c_stair_platf_names[5];
extern char const* const c_stair_geometry_names[3];
extern char const* const c_stair_dim_names[3];

// The hints every stair panel has: the surface and railing-preset pop-ups, the names of
// "Sketch Color", "Type", "Railing" and "Beams", the minimum of "Count". The server appends its
// own and ends the list with StairHintsEnd, which adds the dividers after the given ids (after
// the block's dividers) and the ending 0.
std::vector<void*> StairHintsBegin();
void StairHintsEnd(std::vector<void*>& hints, std::vector<unsigned long> const& dividers);
void StairHintNames(std::vector<void*>& hints, unsigned long id, char const* const* names);

// ---- Options ------------------------------------------------------------------------------------

// The options tree's step and stair sets and one of their tags; null before start-up.
StepsOpt* StairSteps();
Tag* StairStepsTag(int tag);
Tag* StairStairsTag(int tag);
// The options tree's "Steps" tag itself (the builder's step options).
Tag* StairStepsOptTag();
// The railing parameters the stairs build their rails with; a default set before start-up.
RailingOpt const& StairRailing();
// A flag or choice of the "Stairs" set; 0 when missing.
int StairStairsInt(int tag);
// The legacy block's sides-per-segment count shared by the stair tools, within 2 .. 512.
int StairSidesPerSeg();
// The ground axis of the edge tool: the options' "PortAxis", folded into the six axes 0 .. 5.
int StairGroundAxis();

// Whether the stair is drawn without depth: the linked stair tool's "2D".
bool StairIs2d();

// ---- Models, activation, end --------------------------------------------------------------------

// The mesh model and the engine over it, the engine put into the scene's slot.
void StairMakeModel(LwElements*& primary, CSnap*& snap);
void StairDeleteModel(LwElements* primary, CSnap* snap);
// The Done of a stair server over its record D: the core tool, the model and the engine
// deleted, the record freed. The tool's class is the server's own to include.
template <class D>
void StairToolDone(void* inst) {
    auto* d = static_cast<D*>(inst);
    if (d == nullptr) return;
    delete d->tool;
    StairDeleteModel(d->primary, d->snap);
    delete d;
}
// Links the tool's "DepthType" and "Depth" with the options' "HeightType" and "Height".
void StairConnectDepth(CsTool& tool);
// Step snapping on the options' "Snap" by "StepDepth", its toggle at the grid place (x, y).
void StairStepSnap(CsTool& tool, int x, int y);
// The steps' tool link: the stair tool the panel block answers for.
void StairLinkTool(CsTool& tool);
// The construction tools' End: snap objects freed, the model reset, the tool reset, its work
// plane copied into the scene's, the options saved, test 1.
void StairEnd(CSnap* snap, LwElements* primary, CsTool* tool, st_ServerCodes& c);

// ---- Build --------------------------------------------------------------------------------------

// The first step of a stair build: true when the model must be read again (its change check
// fired through op); otherwise the model is handed op. False, nothing done, without an edit.
bool StairBuildBegin(LwElements& primary, st_MeshEditOp* op);
// Reads the primary layer (and the background ones when the snap options say so) into the
// model and rebuilds the engine's topology.
void StairReadLayers(LwElements& primary, CSnap& snap, st_MeshEditOp* op);
// Whether the build keeps the total height: the tool's depth handle is its active handle, or
// the height was typed before the clicks (until a step height is typed).
bool StairDepthActive(CsTool const& tool);

// How a server's build turns the builder's result into host geometry.
struct StairWriteForm {
    bool nsurfToFSurf; // flat NURBS surfaces to flat faces first (by the view threshold)
    bool freeze;       // with "Geometry Type" "polygons": surfaces frozen into polygons
    bool shrink;       // after the freeze: null entries and the topology dropped
    double reduceTol;  // the angle within which "Reduce" merges coplanar neighbours
    bool cursFirst;    // the curves before the polygons, else after the surfaces
    bool refreshCurs;  // the curves' joints refreshed before they are written
};
inline constexpr double c_stair_reduce_tol = 0.001;
inline constexpr double c_stair_reduce_tol_fine = static_cast<double>(1e-5f);
// Writes what the builder holds through the primary model (opened for writing here).
void StairWrite(Stair& stair, LwElements& primary, StairWriteForm const& form);

// ---- The panel block ----------------------------------------------------------------------------

// Get of the block's ids and the common ones (0x8400, 0x8402, 0x8404, 0x8405): the live value,
// or null where the control does not apply now or the id is none of them.
void* StairGetBlock(unsigned long id);
// Set of the same ids; false for an id the block does not serve (nothing stored). tool is the
// server's core tool (only read for the link checks).
bool StairSetBlock(unsigned long id, void* value);
// The common end of a taken Set: options saved, the tool refreshed (before the save when
// refreshFirst), the panel redrawn, test 1, dirty 1. Answers VH_XPSET_REFRESH.
int StairSetTail(BTool* tool, st_ServerCodes& c, st_XPanelFuncs* xpanf, void* panel,
                 bool refreshFirst);

// Helpers of the servers' own controls.
// A choice stored through the tag's GetDirt, folded into n values.
void StairStoreChoice(BTag& tag, int v, int n);
// A distance stored through GetDirt; a value that is not finite is not stored.
void StairStoreDouble(BTag& tag, double v);
// A flag stored through GetDirt (a boolean or an integer flag).
void StairStoreFlagTag(Tag* t, bool on);
// The live double of a tag (distance or number); null otherwise.
double* StairTagDouble(BTag& tag);

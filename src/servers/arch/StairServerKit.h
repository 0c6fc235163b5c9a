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
// The panel block. Every stair panel shows one block of control rows for the steps, the railing
// and the beams ("Steps", "Stairs" and "Railing" option sets), with the common sketch-colour,
// surface, geometry-type and sides-per-segment rows; a panel's row table joins the rows it has
// with its own (ServerRows.h), so that it serves only those ids. A stair drawn without depth
// ("2D" on the linked tool) shows none of the controls that only a solid stair has. A taken
// value ends as every panel's does (ServerSetTaken), and the panel is drawn again.
//
// Host user-interface thread only.

#include "base/CwAcw.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include <cstddef>
#include <vector>

class CsTool;
class Stair;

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

// The choice lists of the panels, null-ended.
extern char const* const c_stair_type_names[4];
extern char const* const c_stair_rail_names[5];
extern char const* const c_stair_beam_names[4];
extern char const* const c_stair_platf_names[5];

// When the block's controls show (the instance is not read: the block's values live in the
// options): only a solid stair shows its solid's controls, only treads their thickness, offset
// and beams, and the railing and beam values only for a railing or beams that have them.
bool StairShownSolid(void* inst);
bool StairShownTreads(void* inst);
bool StairShownRailHigh(void* inst);
bool StairShownRailLow(void* inst);
bool StairShownBeamCount(void* inst);
bool StairShownBeamOffset(void* inst);
// Whether the stair is drawn with depth (the linked tool's "3D"): the "Height" rows.
bool StairShownHeight(void* inst);
// A typed step height drives the next build: the total height follows from it.
void StairStepHeightTaken(void* inst);
// A typed total height makes the depth handle the active one, so that the build keeps it
// (the record D has its construction tool in `tool`).
template <class D>
void StairDepthTaken(void* inst) {
    static_cast<D*>(inst)->tool->SetDepthHndActive();
}

// The rows of the block. "Surface" is the frame's; the "Sides per Seg" and "Railing Preset" rows
// are served by StairGetOwn and StairSetOwn; every other row by its option. Steps and railing
// lengths that pick a side or a level are stored as typed; the step depth and thickness follow the
// lengths' rule. The enumeration of "Railing" has five values, one more than the panel names.
// clang-format off
inline constexpr ServerRow c_stair_row_geometry =
    c_server_prim_row_geometry.When(&StairShownSolid);
inline constexpr ServerRow c_stair_row_sides = RowCount(e_CtlSidesPerSeg, "Sides per Seg").Range(2, 512);
inline constexpr ServerRow c_stair_row_type =
    RowChoice(e_StairCtlType, "Type", AtOptSet(Opt::e_Steps, StepsOpt::e_Type)).Names(c_stair_type_names).When(&StairShownSolid);
inline constexpr ServerRow c_stair_row_reduce =
    RowFlag(e_StairCtlReduce, "Reduce", AtOptSet(Opt::e_Steps, StepsOpt::e_Reduce)).When(&StairShownSolid);
inline constexpr ServerRow c_stair_row_platf =
    RowChoice(e_StairCtlPlatf, "Platforms", AtOptSet(Opt::e_Steps, StepsOpt::e_Platf)).Names(c_stair_platf_names);
inline constexpr ServerRow c_stair_row_step_depth =
    RowLength(e_StairCtlStepDepth, "Step Depth (aprox)", AtOptSet(Opt::e_Steps, StepsOpt::e_StepDepth)).Sized();
inline constexpr ServerRow c_stair_row_step_snap =
    RowFlag(e_StairCtlStepSnap, "Step Snap", AtOptSet(Opt::e_Stairs, StairsOpt::e_Snap));
// The step, railing and beam rows every stair panel shows, in this order, after its own head.
inline constexpr std::array<ServerRow, 11> c_stair_block_rows{{
    RowLength(e_StairCtlStepHeight, "Step Height", AtOptSet(Opt::e_Steps, StepsOpt::e_StepHeight)).Fold(ServerFold::Signed).When(&StairShownSolid).Then(&StairStepHeightTaken),
    RowLength(e_StairCtlThickness, "Step Thickness", AtOptSet(Opt::e_Steps, StepsOpt::e_Thickness)).When(&StairShownTreads),
    RowLength(e_StairCtlStepOffset, "Step Depth Offset", AtOptSet(Opt::e_Steps, StepsOpt::e_StepOffset)).Fold(ServerFold::Signed).When(&StairShownTreads).EndsGroup(),
    RowPop(e_StairCtlRail, "Railing", AtOptSet(Opt::e_Steps, StepsOpt::e_Rail)).Names(c_stair_rail_names).Stores(5).When(&StairShownSolid),
    RowPop(e_StairCtlRailPreset, "Railing Preset").Popup(&railing_popupcount, &railing_popupname).Fold(ServerFold::Entry),
    RowLength(e_StairCtlRailHigh, "High", AtOptSet(Opt::e_Railing, RailingOpt::e_High)).Fold(ServerFold::Signed).SizedEitherWay().When(&StairShownRailHigh),
    RowLength(e_StairCtlRailLow, "Low", AtOptSet(Opt::e_Railing, RailingOpt::e_Low)).Fold(ServerFold::Signed).When(&StairShownRailLow),
    RowLength(e_StairCtlRailOffset, "Offset", AtOptSet(Opt::e_Railing, RailingOpt::e_Offset)).Fold(ServerFold::Signed).When(&StairShownRailHigh).EndsGroup(),
    RowChoice(e_StairCtlBeam, "Beams", AtOptSet(Opt::e_Steps, StepsOpt::e_Beam)).Names(c_stair_beam_names).When(&StairShownTreads),
    RowCount(e_StairCtlBeamCount, "Count", AtOptSet(Opt::e_Steps, StepsOpt::e_BeamCount)).Range(1).Least(1).When(&StairShownBeamCount),
    RowLength(e_StairCtlBeamOffset, "Offset", AtOptSet(Opt::e_Steps, StepsOpt::e_BeamOffset)).Fold(ServerFold::Signed).When(&StairShownBeamOffset).EndsGroup(),
}};
// The rows the arc and the spiral stair show ahead of their own: the common head, the curved
// sides' resolution, the steps and the block.
inline constexpr auto c_stair_swept_rows = ServerRowsOf(
    c_server_row_sketch, c_server_row_surface.EndsGroup(), c_stair_row_geometry, c_stair_row_reduce,
    c_stair_row_sides.EndsGroup(), c_stair_row_type, c_stair_row_step_depth, c_stair_row_step_snap,
    c_stair_block_rows);
// clang-format on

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
// Whether "Geometry Type" asks for polygons (also before start-up).
bool StairPolygons();
// The NURBS division the stair's preset railing is counted at before it is built (Stair::RailDiv):
// with "polygons" the smaller of "Sides per Seg" and the display division, else the display one.
int StairRailDiv();

// ---- Models, activation, end --------------------------------------------------------------------

// The mesh model and the engine over it are made by ServerMakeSnapModel.
// The Done of a stair server over its record D: the core tool, the model and the engine
// deleted, the record freed. The tool's class is the server's own to include.
template <class D>
void StairToolDone(void* inst) {
    ServerDone<D>(inst, &D::tool, &D::snap, &D::primary);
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
// A stair tool's instance record: the snap tool's, and whether this edit has told that its
// heights build no sound stair (cleared at the edit's end).
template <class T>
struct StairToolData : ServerSnapToolData<T> {
    int warned;
};
// The construction tools' End as StairEnd, the told height forgotten.
template <class D>
void StairToolEnd(D& d) {
    d.warned = 0;
    StairEnd(d.snap, d.primary, d.tool, d.codes);
}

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

// What a stair panel shows that a build may change: the total height the height tag holds (the
// tool's depth, or the edge tool's last pick; NaN for none) and the options' step height.
struct StairShown {
    double height;
    double stepHeight;
};
StairShown StairShownNow(Tag const* height);
// What a build kept is shown at once. The height it wrote into the height tag reaches the option
// tags linked to that tag only when they are refreshed, otherwise not before the next save:
// they are refreshed here, so that the options hold the height of the stair just built. When
// the build changed a shown value from before, the panel (xpanf, panel; none when null) is read
// again, since the host last read it before the build.
void StairShowBuilt(Tag& height, StairShown const& before, st_XPanelFuncs* xpanf, void* panel);
// Whether a build that keeps the total height (force) or lays its steps by their step height
// gets steps of a sound height; when not, the user is told once an edit (warned), and nothing
// may be written. Outlines without depth always are.
bool StairHeightSound(bool force, Tag& height, int& warned);
// The second half of a construction tool's build: Stair::BuildStair over the laid-out stair with
// the options' railing and the tools' sides-per-segment count, the curved walls of the steps kept
// as surfaces unless "Geometry Type" asks for polygons, then StairShowBuilt. False, and nothing
// built, when StairHeightSound refuses the heights, StairStepsTooFine the step depth or
// StairBeyondRange the stair's reach (naming "Height").
bool StairBuildShown(Stair& stair, bool force, Tag& height, e_CwAcw acw, double tol, int& warned,
                     st_XPanelFuncs* xpanf, void* panel);
// Whether the stair's BuildStair left steps out for its step depth (Stair::StepsTooFine: finer
// than the build's tolerance tol, or cutting a flight into more steps than one takes): then it
// is refused, told once an edit (warned) as an error naming "Step Depth (aprox)", its value and
// which way to change it, since the stair would stand without those flights.
bool StairStepsTooFine(Stair const& stair, double tol, int& warned);

// Whether the height of the stair BuildStair made lifts it beyond the module's range (a point
// farther than c_typedLengthMax from the origin in an axis, whose foot across the stair's up
// axis lies within the range): then it is refused, told once an edit (warned) as
// an error naming the control whose value makes it so high ("Step Height", or heightLabel where
// the build keeps the total height), its value and that it must be smaller (nearer 0 when
// negative).
bool StairBeyondRange(Stair const& stair, bool force, Tag const& height, char const* heightLabel,
                      int& warned);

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
// Writes what the builder holds through the primary model (opened for writing here). A stair
// whose preset railing lost a rail to a negative extension (Stair::RailCropped) writes nothing,
// and the build says why (ArchRailingUncropped): false. A freeze
// that would make more than the build budget (base/BuildBudget.h: "Sides per Seg" times the
// spans of the steps' and the railing's surfaces) writes nothing and is told once (warned):
// false. So does a stair written as surfaces whose points and the faces the host shows of its
// surfaces (at the NURBS display division) would be more than the budget: the parts its preset
// railing repeats along each rail segment, naming "Railing".
bool StairWrite(Stair& stair, LwElements& primary, StairWriteForm const& form, int& warned);

// ---- The panel block ----------------------------------------------------------------------------

// The block's rows that no option holds ("Sides per Seg", "Railing Preset"), for the
// panel of the rows: the live value or null (also for an id the rows lack); the store, false
// for an id the rows lack.
void* StairGetOwn(ServerRows rows, unsigned long id);
bool StairSetOwn(ServerRows rows, unsigned long id, void* value);
// A stair panel's Set: a null value is not taken; a taken value ends as every form's Set does
// (ServerSetTaken), then the panel is drawn again, since what shows follows the values.
template <class D>
int StairPanelSet(ServerForm<D> const& form, void* inst, unsigned long id, void* value,
                  st_XPanelFuncs* xpanf, void* panel) {
    if (value == nullptr) return VH_XPSET_IGNORED;
    int const r = form.Set(inst, id, value);
    if (r == VH_XPSET_REFRESH && xpanf != nullptr && xpanf->refresh != nullptr && panel != nullptr)
        xpanf->refresh(static_cast<XPanelId>(panel));
    return r;
}

// A flag of the options stored through GetDirt (a boolean or an integer flag).
void StairStoreFlagTag(Tag* t, bool on);

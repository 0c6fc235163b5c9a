#pragma once

// The engraver tool server ("MENU_VEMRO2023_EngraverTool"): a 1D library profile is swept across
// the selected quads of the primary layer, grouped into plates (grids of quads joined edge to
// edge), sunk or raised by each plate's offset, and the plates' own faces are replaced. It
// follows the older tools' frame (LegacyServer.h) with no snapping engine and no core tool: the
// server keeps the plates itself, as handles.
//
// Handles. The first build that reads quads only makes the plates (allocPLATES) with their
// offsets at 0, each laid with the profile across its shorter side; they stay until the tool is
// reset, ended, or the layer read again. A press activates the tool: on a plate's offset grid
// (with "show helpers") it selects that plate, elsewhere all plates; a drag sets the selected
// offsets to their value at the press plus the horizontal drag distance. A press of the
// alternate button accepts the result (test 2) and clears the handles; the host's drop and
// reset discard it.
//
// Build, while active: every plate whose offset is not 0 gets the current shape's first curve
// (mirrored by the plate's flip, frozen within "max freeze error", repeated "count" times)
// swept across it at its offset, with end caps by "closed ends"; the plate's faces are removed
// ("remove") or written back reversed ("align"). The engraving keeps the plate's own points, so
// that it stays joined to the mesh around it. The build leaves the edit to the host, so that
// every drag step replaces the engraving of the step before.
//
// A build with nothing to do writes nothing and asks for no further build; a layer without
// polygons or with polygons other than quads is said once ("No polygons in primary layer!",
// "Only polygons with four points!") until a read finds quads.
//
// Panel: 0x8000 "closed ends", 0x8001 "base polygons" (align, remove), 0x8002 "max freeze
// error" (at least a tenth of a pixel), 0x8003 "count" (at least 1), the library block 0x8510 to
// 0x8530 over the legacy block's engraver record, 0x8004 "Mode" (single, all), 0x8005 "Offset"
// (signed; none without plates), the buttons 0x8006 "Rotate 90" and 0x8007 "set original ratio"
// (both find the instance on "Rotate 90"), 0x8008 "show helpers", 0x8009 "Show Dimensions".
// The options are stored at any time; "Mode" and "Offset" need plates and are not taken without.
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "base/Vec3.h"
#include "host/LegacyPlatfLw.h"
#include "mesh/legacy/Engraver.h"

#include <vector>

class CShapeLibrary;
class GObj;
class LwElements;
class LwViewport;

// The plates and what the tool keeps per plate; empty (made false) without plates.
struct EngraverHandles {
    bool made = false;
    std::vector<Vec3<double>> corners; // four per region
    std::vector<st_HREGION> regions;   // one per plate cell, over corners
    std::vector<int> regionPlate;      // the plate that owns each region
    std::vector<double> offsets;       // per plate: the engraving depth now
    std::vector<double> pressOffsets;  // per plate: the depth at the last press
    std::vector<int> orient;           // per plate: 1 the profile runs along point columns
    std::vector<int> flip;             // per plate: the profile mirrored and reversed
    int selected = -1;                 // a plate, or -1 for all
    st_PLATE* plates = nullptr;
    int plateCount = 0;

    EngraverHandles() = default;
    EngraverHandles(EngraverHandles const&) = delete;
    EngraverHandles& operator=(EngraverHandles const&) = delete;
    ~EngraverHandles();

    int Count() const { return made ? plateCount : 0; }
};

struct st_EngraverData {
    LwElements* primary; // the selected faces of the primary layer; the sink of Build
    GObj* work;          // over the model: the faces read
    CShapeLibrary* lib;  // over the model and the engraver's library record
    EngraverHandles handles;
    int repeat; // "count": the profile repeated across each plate, at least 1
    int active; // an engraving is being edited
    int told;   // the reason of a build without plates has been said
    st_ServerCodes codes;
};

enum e_EngraverCtl : unsigned long {
    e_EngraverCtlClosedEnds = 0x8000,
    e_EngraverCtlBase = 0x8001,
    e_EngraverCtlFreezeErr = 0x8002,
    e_EngraverCtlCount = 0x8003,
    e_EngraverCtlMode = 0x8004,
    e_EngraverCtlOffset = 0x8005,
    e_EngraverCtlRot90 = 0x8006,
    e_EngraverCtlRatio = 0x8007,
    e_EngraverCtlShowHelpers = 0x8008,
    e_EngraverCtlShowDim = 0x8009,
};

int Activate_w_EngraverTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneEngraver(void* inst);
void DrawEngraver(void* inst, st_LWWireDrawAccess* access);
int CountEngraver(void* inst, st_LWToolEvent* ev);
int DownEngraver(void* inst, st_LWToolEvent* ev);
// The drag: the host delivers a move with the button down to the adjust slot.
void MoveEngraver(void* inst, st_LWToolEvent* ev);
int AdjustEngraver(void* inst, st_LWToolEvent* ev, int index);
void EventEngraver(void* inst, int code);
char const* BuildEngraver(void* inst, st_MeshEditOp* op);
void EndEngraver(void* inst, int keep);
void* PanelEngraver(void* inst);
void* GetEngraver(void* inst, unsigned long id);
int SetEngraver(void* inst, unsigned long id, void* value);
void BtnEngraverRotate90(XPanelId panel, int control);
void BtnEngraverRatio(XPanelId panel, int control);
extern st_XPanelFuncs* xpanfEngraver;
inline constexpr auto& HelpEngraver = ServerCalls<st_EngraverData>::Help;
inline constexpr auto& DirtyEngraver = ServerCalls<st_EngraverData>::Dirty;
inline constexpr auto& TestEngraver = ServerCalls<st_EngraverData>::Test;

// The plates of the working object's faces with their offsets 0, no flip and the profile across
// each plate's shorter side; the regions sized. Whatever was made before goes first.
void allocEngraverHandles(st_EngraverData& d);
void freeEngraverHandles(EngraverHandles& h);
// Every region at its plate's current offset.
void refreshProfileHREGION(EngraverHandles& h);
// "set original ratio": the selected plates' offsets from the shape's height over its width.
void refreshOffsetWithFixedShape(st_EngraverData& d);
// The offset grid of a plate (every row and column segment between its points moved along their
// directions by offset), solid or dashed.
void DRAW_PROFILE_SOLID(LwViewport& vp, st_PLATE const& plate, double offset);
void DRAW_PROFILE_DASH(LwViewport& vp, st_PLATE const& plate, double offset);

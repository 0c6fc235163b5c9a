#pragma once

// The floor tool server ("MENU_VEMRO2023_FloorTool"): floor or ceiling slabs under or over the
// selected polygons and curves of the primary layer (walls, a room). The first click fixes the
// viewport's axis as the floor's up direction; dragging then changes the slabs' offset
// (horizontally) and thickness (vertically) from their values at the click, and every build
// writes the slabs that the floor object (FloorObj) computes. It follows the tool server frame
// (ToolServer.h) without a core tool, snapping engine or handles; what is its own is told here.
//
// Axis. The first click after a reset takes the press's viewport axis when it names one of the
// six views, else "Top" (the perspective view has none). The "Ground Viewport" control stores
// its choice among the six views counted from the end for a negative entry, so that the floor
// frame is always one of the six view frames.
//
// Drags. This host hands drags with the button held to the adjust slot, others to move; both
// go through one drag step, and a move without motion since the press (a hover) changes
// nothing. The horizontal and vertical motion since the press is taken in world units at the
// viewport's pixel size (vertical counted upwards); the host's X constraint keeps the
// thickness, its Y constraint the offset.
//
// Build: nothing before the first click (and nothing pending then, so that the host does not
// keep asking). The primary model (the selected polygons, of the
// foreground and background layers while snapping to background layers is on) is read again
// only when it reports a change; with any polygon or curve read, the slabs are built in the
// axis frame and written with their UV maps and surfaces.
//
// Panel controls of its own: 0x8000 "Floor Mode", 0x8001 "Reduce", 0x8002 "Geom Mode", 0x8003
// "Count", 0x8004 "Thickness", 0x8005 "Offset", 0x8008 "Show Dimension", 0x840a "Offset
// Tolerance"; the ground viewport, geometry type, freeze tolerance, UV controls (the floor's
// own record) and the common ones.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

#include <cstddef>

class FloorObj;

struct st_FloorData {
    LwElements* primary; // the selected parent geometry; the sink of Build
    GObj* work;          // over the primary model: the parent of the slabs
    FloorObj* floor;     // over the primary model: the slabs and their outline curves
    double offsetAtClick;
    double thicknessAtClick;
    int groundAxis;    // 0 "Right", 1 "Top", 2 "Front", 3 "Left", 4 "Bottom", 5 "Back"
    int started;       // 0 until the first click after a reset
    double toldOffset; // the offset last said to leave no outline (0: none said)
    int flatTold;      // 1 once the edit has told that no outline of the selection lies flat
    st_ServerCodes codes;
};

// The panel's own controls.
enum e_FloorCtl : unsigned long {
    e_FloorCtlMode = 0x8000,
    e_FloorCtlReduce = 0x8001,
    e_FloorCtl2D3D = 0x8002,
    e_FloorCtlCount = 0x8003,
    e_FloorCtlThickness = 0x8004,
    e_FloorCtlOffset = 0x8005,
    e_FloorCtlShowDim = 0x8008,
    e_FloorCtlOffsetTol = 0x840a,
};

// The six ground viewports a floor is built in.
inline constexpr int c_floor_axis_count = 6;
// The floor's offset tolerance in the legacy option block (shared with the legacy offset tool's
// "Offset Tolerance") and the smallest value it takes.
inline constexpr std::size_t c_floor_off_offset_tol = 480;
inline constexpr double c_floor_scale = 1.0 / 6300.0;
inline constexpr double c_floor_limit = c_floor_scale / 10.0;

int Activate_w_FloorTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void ResetFloor(st_FloorData& d);
void DoneFloor(void* inst);
char const* HelpFloor(void* inst, st_LWToolEvent* ev);
int DirtyFloor(void* inst);
int DownFloor(void* inst, st_LWToolEvent* ev);
void MoveFloor(void* inst, st_LWToolEvent* ev);
int AdjustFloor(void* inst, st_LWToolEvent* ev, int index);
void EventFloor(void* inst, int code);
int TestFloor(void* inst);
void DrawFloor(void* inst, st_LWWireDrawAccess* access);
void* PanelFloor(void* inst);
char const* BuildFloor(void* inst, st_MeshEditOp* op);
void EndFloor(void* inst, int keep);
void* GetFloor(void* inst, unsigned long id);
int SetFloor(void* inst, unsigned long id, void* value);

#pragma once

// The move tool server ("MENU_VEMRO2023_MoveTool"): the user draws a vector with snapping (the
// pivot, then the end point, VectorTool in its arrow mode) and every build moves the selected
// points and polygons of the primary layer by it, or, while cloning ("Cloned <ShiftKey>" or a
// click with Shift held), leaves the selection in place and writes "Clone Count" copies of it:
// copy k at k times the vector ("Segment") or k times the vector divided by the count ("Full",
// the last copy at the end point). It follows the tool server frame (ToolServer.h) and is the
// pattern of the transform servers; what is its own is told here.
//
// Build: the layers are read again only when the snap model changed: the snap model with all
// elements of its layers, the primary model with the selected points and polygons (with the
// points of those polygons), the engine's topology and the working object's. Nothing is written
// without both handles or with a distance of 0 or less. The moved and copied elements keep their
// polygon types, tags, surfaces and vertex-map values, so curves, NURBS surfaces and shape
// instances go with the selection.
//
// End leaves cloning off ("Cloned" 0, "Count" 1), so every run starts without copies, and keeps
// a work plane set while the tool ran.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/VectorTool.h"

// The tool is the vector.
struct st_MoveData : ServerToolData<VectorTool> {
    int warned; // too many copies have been told this run
};

// The panel's controls.
enum e_MoveCtl : unsigned long {
    e_MoveCtlOffset = 0x8000,
    e_MoveCtlStart = 0x8001,
    e_MoveCtlEnd = 0x8002,
    e_MoveCtlDist = 0x8003,
    e_MoveCtlCloned = 0x8004,
    e_MoveCtlCount = 0x8005,
    e_MoveCtlMode = 0x8006,
    e_MoveCtlShowDist = 0x8007,
};

int Activate_w_MoveTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneMove(void* inst);
void DrawMove(void* inst, st_LWWireDrawAccess* access);
void EndMove(void* inst, int keep);
char const* BuildMove(void* inst, st_MeshEditOp* op);
void* PanelMove(void* inst);
void* GetMove(void* inst, unsigned long id);
int SetMove(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpMove = ServerCalls<st_MoveData>::Help;
inline constexpr auto& DirtyMove = ServerCalls<st_MoveData>::Dirty;
inline constexpr auto& CountMove = ServerCalls<st_MoveData>::Count;
inline constexpr auto& HandleMove = ServerCalls<st_MoveData>::Handle;
inline constexpr auto& AdjustMove = ServerCalls<st_MoveData>::Adjust;
inline constexpr auto& EventMove = ServerCalls<st_MoveData>::Event;
inline constexpr auto& TestMove = ServerCalls<st_MoveData>::Test;
inline constexpr auto& DownMove = ServerCalls<st_MoveData>::DownRefresh;

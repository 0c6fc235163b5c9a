#pragma once

// The vector clone tool server ("MENU_VEMRO2023_VectorClone"): the move tool with cloning always
// on. The user draws a vector with snapping (the pivot, then the end point; VectorTool in its
// arrow mode) and every build leaves the selected points and polygons of the primary layer in
// place and writes "Clone Count" translated copies of them: copy k at k times the vector
// ("Segment") or k times the vector divided by the count ("Full", the last copy at the end
// point). It follows the transform servers' pattern of the move tool (MoveServer.h,
// XformServerKit.h).
//
// The count is the options' "VectorCloneCount" (the clone module's count is bound to it), the
// spacing the "ModifySegFull" the move, rotate and array clone share. Nothing is written before
// both handles exist or with a distance of 0. The copies keep the polygon types, tags, surfaces
// and vertex-map values of their sources, so curves, NURBS surfaces and shape instances are
// copied with the rest. End keeps the clone module as it is and a work plane set while the tool
// ran.
//
// The callbacks are named after the server, not after the move tool whose pattern they follow,
// so that the two servers' functions stay apart in the module.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/VectorTool.h"

// The tool is the vector; the selection is the source and the sink, the copies do not use the
// working object.
struct st_VectorCloneData : ServerToolData<VectorTool> {
    int warned; // too many copies have been told this run
};

// The panel's controls.
enum e_VectorCloneCtl : unsigned long {
    e_VectorCloneCtlOffset = 0x8000,
    e_VectorCloneCtlStart = 0x8001,
    e_VectorCloneCtlEnd = 0x8002,
    e_VectorCloneCtlDist = 0x8003,
    e_VectorCloneCtlCount = 0x8005,
    e_VectorCloneCtlMode = 0x8006,
    e_VectorCloneCtlShowDist = 0x8007,
};

int Activate_VectorClone(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneVectorClone(void* inst);
void DrawVectorClone(void* inst, st_LWWireDrawAccess* access);
void EndVectorClone(void* inst, int keep);
char const* BuildVectorClone(void* inst, st_MeshEditOp* op);
void* PanelVectorClone(void* inst);
void* GetVectorClone(void* inst, unsigned long id);
int SetVectorClone(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpVectorClone = ServerCalls<st_VectorCloneData>::Help;
inline constexpr auto& DirtyVectorClone = ServerCalls<st_VectorCloneData>::Dirty;
inline constexpr auto& CountVectorClone = ServerCalls<st_VectorCloneData>::Count;
inline constexpr auto& HandleVectorClone = ServerCalls<st_VectorCloneData>::Handle;
inline constexpr auto& AdjustVectorClone = ServerCalls<st_VectorCloneData>::Adjust;
inline constexpr auto& EventVectorClone = ServerCalls<st_VectorCloneData>::Event;
inline constexpr auto& TestVectorClone = ServerCalls<st_VectorCloneData>::Test;
inline constexpr auto& DownVectorClone = ServerCalls<st_VectorCloneData>::DownRefresh;

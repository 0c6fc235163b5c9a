#pragma once

// The rotate tool server ("MENU_VEMRO2023_RotTool"): the user draws an angle with snapping (the
// centre, the start direction, then the end of the sweep; AngleTool) or types it, and every
// build turns the selected points and polygons of the primary layer about the axis through the
// centre along the work plane's normal, anticlockwise by the angle; while cloning ("Cloned
// <ShiftKey>" or a click with Shift held) the selection stays and "Clone Count" turned copies
// are written: copy k at k times the angle ("Segment") or k times the angle divided by the count
// ("Full", the last copy at the full angle). It follows the transform servers' pattern of the
// move tool (MoveServer.h, XformServerKit.h).
//
// Nothing is written before the centre is placed, with an angle of 0 or without the tool's
// frame; an axis without a length (a frame whose normal is zero or not finite) writes nothing
// and says why once. The turned and copied elements keep their polygon types, tags, surfaces
// and vertex-map values. Unlike the move tool, End keeps cloning as it was.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/AngleTool.h"

// The tool is the centre and the sweep.
struct st_RotData : ServerToolData<AngleTool> {
    int warned; // a degenerate axis has been told this run
};

// The panel's controls.
enum e_RotCtl : unsigned long {
    e_RotCtlAngle = 0x8001,
    e_RotCtlCloned = 0x8002,
    e_RotCtlCount = 0x8003,
    e_RotCtlMode = 0x8004,
    e_RotCtlShowAngle = 0x8005,
};

int Activate_w_RotTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRot(void* inst);
void DrawRot(void* inst, st_LWWireDrawAccess* access);
void EndRot(void* inst, int keep);
char const* BuildRot(void* inst, st_MeshEditOp* op);
void* PanelRot(void* inst);
void* GetRot(void* inst, unsigned long id);
int SetRot(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpRot = ServerCalls<st_RotData>::Help;
inline constexpr auto& DirtyRot = ServerCalls<st_RotData>::Dirty;
inline constexpr auto& CountRot = ServerCalls<st_RotData>::Count;
inline constexpr auto& HandleRot = ServerCalls<st_RotData>::Handle;
inline constexpr auto& AdjustRot = ServerCalls<st_RotData>::Adjust;
inline constexpr auto& EventRot = ServerCalls<st_RotData>::Event;
inline constexpr auto& TestRot = ServerCalls<st_RotData>::Test;
inline constexpr auto& DownRot = ServerCalls<st_RotData>::DownRefresh;

#pragma once

// The point tool server ("MENU_VEMRO2023_PointTool"): places one point where the user clicks,
// snapped by the scene's snapping engine, and writes it into the primary layer on every build: a
// point on a curve splits the curve there, a point on polygon edges is inserted into them, and
// elsewhere it is a free point. It follows the tool server frame (ToolServer.h); what is its own
// is told here.
//
// The point being placed is the point tool's handle; its world position is the panel's
// "Position" (0x8000). A click with the alternate button keeps the point the next build writes
// and starts a new edit.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

class LwElements;
#include "tool/PointTool.h"

// The selection is the primary layer's elements, all of them; the working object is an engine
// over it; the tool owns the point's handle, none until the first click.
struct st_PointData : ServerToolData<PointTool, CSnap> {};

// The panel's own control.
inline constexpr unsigned long c_point_ctl_position = 0x8000;

int Activate_w_Point(int version, HostGlobalFunc* global, void* local, void* serverData);

void DonePoint(void* inst);
void DrawPoint(void* inst, st_LWWireDrawAccess* access);
void EndPoint(void* inst, int keep);
char const* BuildPoint(void* inst, st_MeshEditOp* op);
void* PanelPoint(void* inst);
void* GetPoint(void* inst, unsigned long id);
int SetPoint(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpPoint = ServerCalls<st_PointData>::Help;
inline constexpr auto& DirtyPoint = ServerCalls<st_PointData>::Dirty;
inline constexpr auto& CountPoint = ServerCalls<st_PointData>::Count;
inline constexpr auto& HandlePoint = ServerCalls<st_PointData>::Handle;
inline constexpr auto& AdjustPoint = ServerCalls<st_PointData>::Adjust;
inline constexpr auto& EventPoint = ServerCalls<st_PointData>::Event;
inline constexpr auto& TestPoint = ServerCalls<st_PointData>::Test;
int DownPoint(void* inst, st_LWToolEvent* ev);

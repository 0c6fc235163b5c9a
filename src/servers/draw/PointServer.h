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

SERVER_OWN_CALLS(Point);
SERVER_SHARED_CALLS(Point, st_PointData);
int DownPoint(void* inst, st_LWToolEvent* ev);

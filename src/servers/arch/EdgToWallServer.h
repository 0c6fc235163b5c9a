#pragma once

// The edge-to-wall tool server: the user picks curve segments and polygon edges of the
// foreground and background layers with the segment edit tool (SegTool) and its offset
// handles. It builds no walls and writes no geometry; no row of the server table names it, so
// a host reaches it only through its activation. It follows the tool server frame
// (ToolServer.h) with one mesh model, the snap model, and no working object.
//
// Build: the snap model is read again (all layers) only when it reports a change; the snapping
// engine then holds the curves and a flat trimmed face for every polygon, so that picks meet
// curve segments and face edges only.
//
// Panel: "Sketch Color", "Surface" and "Ground Viewport" (the options' picking axis, one of
// the six views, a negative choice counted from the end).
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/SegTool.h"

// The snap model is the foreground and background layers the picks meet; the tool holds the
// picks.
struct st_EdgToWallData : ServerPickToolData<SegTool> {};

int Activate_w_EdgToWall(int version, HostGlobalFunc* global, void* local, void* serverData);

SERVER_OWN_CALLS(EdgToWall);
SERVER_BIND_CALLS(EdgToWall, ServerCalls<st_EdgToWallData>, Help, Dirty, Count, Handle, Event,
                  Test);
int AdjustEdgToWall(void* inst, st_LWToolEvent* ev, int index);
int DownEdgToWall(void* inst, st_LWToolEvent* ev);
void UpEdgToWall(void* inst, st_LWToolEvent* ev);

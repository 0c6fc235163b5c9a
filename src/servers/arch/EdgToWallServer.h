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

void DoneEdgToWall(void* inst);
void DrawEdgToWall(void* inst, st_LWWireDrawAccess* access);
void EndEdgToWall(void* inst, int keep);
char const* BuildEdgToWall(void* inst, st_MeshEditOp* op);
void* PanelEdgToWall(void* inst);
void* GetEdgToWall(void* inst, unsigned long id);
int SetEdgToWall(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpEdgToWall = ServerCalls<st_EdgToWallData>::Help;
inline constexpr auto& DirtyEdgToWall = ServerCalls<st_EdgToWallData>::Dirty;
inline constexpr auto& CountEdgToWall = ServerCalls<st_EdgToWallData>::Count;
inline constexpr auto& HandleEdgToWall = ServerCalls<st_EdgToWallData>::Handle;
inline constexpr auto& EventEdgToWall = ServerCalls<st_EdgToWallData>::Event;
inline constexpr auto& TestEdgToWall = ServerCalls<st_EdgToWallData>::Test;
int AdjustEdgToWall(void* inst, st_LWToolEvent* ev, int index);
int DownEdgToWall(void* inst, st_LWToolEvent* ev);
void UpEdgToWall(void* inst, st_LWToolEvent* ev);

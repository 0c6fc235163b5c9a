#pragma once

// The line magnet tool server ("MENU_VEMRO2023_LineMagnetTool"): pulls points of the primary
// layer onto a line. The user draws the line on the work plane with the vector tool (two free
// points and a centre handle that moves the whole line); every build then moves each point of
// the layer's selected face polygons that lies nearer than the "Threshold" to the line's
// vertical plane (the plane through the line that holds the work plane's normal) onto that
// plane, in place. Draw shows the capture band around the line and marks the points moved by
// the last build (where they were before the move). It follows the tool server frame
// (ToolServer.h); unlike the other servers, it re-reads the layers when the primary model
// reports a change, since the points it moves are those of the primary model.
//
// A press with the alternate button keeps the result and starts a new edit over the layer as it
// now is (the models are read again at the next build).
//
// Host user-interface thread only.

#include "base/VectorArray.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/VectorTool.h"

// The selection is the faces whose points are moved; the tool is in vector mode 4.
struct st_LineMagnetData : ServerToolData<VectorTool> {};

inline constexpr unsigned long c_linemagnet_ctl_threshold = 0x8000; // "Threshold" (distance)
inline constexpr int c_linemagnet_vector_mode = VectorTool::e_ModeCenter;

// The positions the last build moved, as Draw marks them.
extern VectorArray<Vec3<double>, double> magnet_movedPntPos;

int Activate_w_LineMagnetTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneLineMagnet(void* inst);
void DrawLineMagnet(void* inst, st_LWWireDrawAccess* access);
void EndLineMagnet(void* inst, int keep);
char const* BuildLineMagnet(void* inst, st_MeshEditOp* op);
void* PanelLineMagnet(void* inst);
void* GetLineMagnet(void* inst, unsigned long id);
int SetLineMagnet(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpLineMagnet = ServerCalls<st_LineMagnetData>::Help;
inline constexpr auto& DirtyLineMagnet = ServerCalls<st_LineMagnetData>::Dirty;
inline constexpr auto& CountLineMagnet = ServerCalls<st_LineMagnetData>::Count;
inline constexpr auto& HandleLineMagnet = ServerCalls<st_LineMagnetData>::Handle;
inline constexpr auto& AdjustLineMagnet = ServerCalls<st_LineMagnetData>::Adjust;
inline constexpr auto& EventLineMagnet = ServerCalls<st_LineMagnetData>::Event;
inline constexpr auto& TestLineMagnet = ServerCalls<st_LineMagnetData>::Test;
int DownLineMagnet(void* inst, st_LWToolEvent* ev);

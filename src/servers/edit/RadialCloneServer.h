#pragma once

// The radial clone tool server ("MENU_VEMRO2023_RadialClone"): the rotate tool with cloning
// always on and a depth. The user draws an angle with snapping (the centre, the start direction,
// then the end of the sweep; AngleTool) or types it, and every build leaves the selected points
// and polygons of the primary layer in place and writes "Clone Count" copies turned about the
// axis through the centre along the work plane's normal: copy k turned by k times the angle
// ("Segment") or k times the angle divided by the count ("Full"), and, in 3D, moved along the
// axis by k times the depth (or k times the depth divided by the count), a helix of copies. It
// follows the transform servers' pattern (RotateServer.h, XformServerKit.h).
//
// The count, the depth type and the depth are the "RadialClone" options (the set the clone-to-
// radial tool binds too, so the depth carries over between the two), the spacing the shared
// "ModifySegFull". Nothing is written before the centre is placed or with an angle of 0; an
// axis without a length writes nothing and says why once. The copies keep the polygon types,
// tags, surfaces and vertex-map values of their sources. End keeps the clone module as it is
// and a work plane set while the tool ran.
//
// The callbacks are named after the server, not after the rotate tool whose pattern they
// follow, so that the two servers' functions stay apart in the module.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/AngleTool.h"

// The tool is the centre and the sweep; the selection is the source and the sink, the copies do
// not use the working object.
struct st_RadialCloneData : ServerToolData<AngleTool> {
    int warned; // a degenerate axis has been told this run
};

// The panel's controls.
enum e_RadialCloneCtl : unsigned long {
    e_RadialCloneCtlAngle = 0x8001,
    e_RadialCloneCtlDepthType = 0x8002,
    e_RadialCloneCtlDepth = 0x8003,
    e_RadialCloneCtlCount = 0x8005,
    e_RadialCloneCtlMode = 0x8006,
    e_RadialCloneCtlShowAngle = 0x8007,
};

int Activate_RadialClone(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRadialClone(void* inst);
void DrawRadialClone(void* inst, st_LWWireDrawAccess* access);
void EndRadialClone(void* inst, int keep);
char const* BuildRadialClone(void* inst, st_MeshEditOp* op);
void* PanelRadialClone(void* inst);
void* GetRadialClone(void* inst, unsigned long id);
int SetRadialClone(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpRadialClone = ServerCalls<st_RadialCloneData>::Help;
inline constexpr auto& DirtyRadialClone = ServerCalls<st_RadialCloneData>::Dirty;
inline constexpr auto& CountRadialClone = ServerCalls<st_RadialCloneData>::Count;
inline constexpr auto& HandleRadialClone = ServerCalls<st_RadialCloneData>::Handle;
inline constexpr auto& AdjustRadialClone = ServerCalls<st_RadialCloneData>::Adjust;
inline constexpr auto& EventRadialClone = ServerCalls<st_RadialCloneData>::Event;
inline constexpr auto& TestRadialClone = ServerCalls<st_RadialCloneData>::Test;
inline constexpr auto& DownRadialClone = ServerCalls<st_RadialCloneData>::DownRefresh;

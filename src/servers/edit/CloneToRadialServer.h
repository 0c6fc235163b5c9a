#pragma once

// The clone-to-radial tool server ("MENU_VEMRO2023_CloneToRadial"): the user draws an arc with
// the angle tool (centre, radius, swept angle) and every build places copies of the source (the
// selection or a library shape) along it, in 2D on the work plane or rising along its normal by
// the depth ("3D"), optionally as a spiral whose radius and copy scale change towards the end:
// by a count or by gaps, from pivot to pivot or bound to bound, aligned to the arc or the work
// plane, with random jitter and collision (objects/clone/RadialClone.h). The arc's depth type
// and depth are the radial clone tool's as well. It follows the clone-to servers' shape
// (CloneToServerKit.h).
//
// Host user-interface thread only.

#include "servers/edit/CloneToServerKit.h"

using st_CloneToRadialData = st_CloneToData;

// The panel's own controls.
enum e_CloneToRadialCtl : unsigned long {
    e_CloneRadCtlRadius = 0x8014,
    e_CloneRadCtlAngle = 0x8015,
    e_CloneRadCtlAngleSeg = 0x8016,
    e_CloneRadCtlDepthType = 0x8017,
    e_CloneRadCtlDepth = 0x8019,
    e_CloneRadCtlSpiral = 0x801a,
    e_CloneRadCtlRadiusEnd = 0x801b,
    e_CloneRadCtlScaleEnd = 0x801c,
    e_CloneRadCtlSpacing = 0x8020,
    e_CloneRadCtlPriority = 0x8021,
    e_CloneRadCtlScaling = 0x8022,
    e_CloneRadCtlCount = 0x8023,
    e_CloneRadCtlGap = 0x8024,
    e_CloneRadCtlAlign = 0x8025,
};

int Activate_CloneToRadial(int version, HostGlobalFunc* global, void* local, void* serverData);

inline constexpr auto& DoneRadial = DoneClone;
inline constexpr auto& HelpRadial = HelpClone;
inline constexpr auto& CountRadial = CountClone;
inline constexpr auto& HandleRadial = HandleClone;
inline constexpr auto& AdjustRadial = AdjustClone;
inline constexpr auto& DrawRadial = DrawClone;
inline constexpr auto& DirtyRadial = DirtyClone;
inline constexpr auto& EventRadial = EventClone;
inline constexpr auto& TestRadial = TestClone;
inline constexpr auto& EndRadial = EndClone;
inline constexpr auto& DownRadial = DownClone;
char const* BuildRadial(void* inst, st_MeshEditOp* op);
void* PanelCloneToRadial(void* inst);
void* GetRadial(void* inst, unsigned long id);
int SetRadial(void* inst, unsigned long id, void* value);

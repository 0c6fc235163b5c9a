#pragma once

// The clone-to-surface tool server ("MENU_VEMRO2023_CloneToSurface"): the user picks faces of the
// scene with the extrude-surface edit tool (its selection zones) and every build scatters copies
// of the source (the selection or a library shape) at random points of the picked faces, by area:
// "Count" in all or per square unit of picked area, each standing on its face along the face's
// normal, optionally turned and scaled at random, with collision and an optional cut to the
// picked area ("Area Cut"); objects/clone/SurfaceClone.h. The random points come from the
// module's generator (objects/clone/BRand.h). It follows the clone-to servers' shape
// (CloneToServerKit.h), with these differences: the snapping engine's polygons become flat faces
// for picking, nothing is built before a face is picked, the copies are made in world
// coordinates, host code 3 resets the tool as well and End leaves the scene's work plane alone.
//
// Host user-interface thread only.

#include "servers/edit/CloneToServerKit.h"

using st_CloneToSurfaceData = st_CloneToData;

// The panel's own controls.
enum e_CloneToSurfaceCtl : unsigned long {
    e_CloneSurCtlAreaCut = 0x8000,
    e_CloneSurCtlCountMode = 0x8001,
    e_CloneSurCtlCount = 0x8002,
    e_CloneSurCtlRandRot = 0x8003,
    e_CloneSurCtlRandScale = 0x8004,
};

int Activate_CloneToSurface(int version, HostGlobalFunc* global, void* local, void* serverData);

inline constexpr auto& DoneSpray = DoneClone;
inline constexpr auto& HelpSpray = HelpClone;
inline constexpr auto& CountSpray = CountClone;
inline constexpr auto& HandleSpray = HandleClone;
inline constexpr auto& AdjustSpray = AdjustClone;
inline constexpr auto& DrawSpray = DrawClone;
inline constexpr auto& DirtySpray = DirtyClone;
inline constexpr auto& TestSpray = TestClone;
inline constexpr auto& DownSpray = DownClone;
// The surface clone's tool drops its picks on code 3 and keeps the scene's work plane.
inline constexpr auto& EventSpray = CloneToEventUpTo3;
inline constexpr auto& EndSpray = CloneToEndNoUcs;
char const* BuildSpray(void* inst, st_MeshEditOp* op);
void* PanelCloneToSurface(void* inst);
// Named after the server: the host calls the UV random tool's get and set GetSpray and SetSpray
// as well.
void* GetCloneToSurface(void* inst, unsigned long id);
int SetCloneToSurface(void* inst, unsigned long id, void* value);

#pragma once

// The clone-to-array tool server ("MENU_VEMRO2023_CloneToArray"): the user places a box with the
// array construction tool (a frame on the work plane, "SizeX" and "SizeY" by its handles, the
// tool's depth) and every build fills it with copies of the source (the selection or a library
// shape) in rows along X, Y and Z: by counts or by gaps, from pivot to pivot or from bound to
// bound, optionally scaled to fit, with a drift along X, a zipper pattern, random jitter and
// collision (objects/clone/ArrayClone.h). The first click sets the sizes still 0 to the counts
// times the source's extent. It follows the clone-to servers' shape (CloneToServerKit.h).
//
// Host user-interface thread only.

#include "servers/edit/CloneToServerKit.h"

using st_CloneToArrayData = st_CloneToData;

// The panel's own controls.
enum e_CloneToArrayCtl : unsigned long {
    e_CloneArrCtlSizeX = 0x8013,
    e_CloneArrCtlSizeY = 0x8014,
    e_CloneArrCtlSizeZ = 0x8015,
    e_CloneArrCtlSpacing = 0x8020,
    e_CloneArrCtlPriority = 0x8021,
    e_CloneArrCtlScaling = 0x8022,
    e_CloneArrCtlCountX = 0x8023,
    e_CloneArrCtlCountY = 0x8024,
    e_CloneArrCtlCountZ = 0x8025,
    e_CloneArrCtlGapX = 0x8028,
    e_CloneArrCtlGapY = 0x8029,
    e_CloneArrCtlGapZ = 0x802a,
    e_CloneArrCtlDriftX = 0x802b,
    e_CloneArrCtlZipper = 0x802c,
};

int Activate_CloneToArray(int version, HostGlobalFunc* global, void* local, void* serverData);

inline constexpr auto& DoneCloneToArray = CloneToDone;
inline constexpr auto& HelpCloneToArray = CloneToHelp;
inline constexpr auto& CountCloneToArray = CloneToCount;
inline constexpr auto& HandleCloneToArray = CloneToHandle;
inline constexpr auto& AdjustCloneToArray = CloneToAdjust;
inline constexpr auto& DrawCloneToArray = CloneToDraw;
inline constexpr auto& DirtyCloneToArray = CloneToDirty;
inline constexpr auto& EventCloneToArray = CloneToEvent;
inline constexpr auto& TestCloneToArray = CloneToTest;
inline constexpr auto& EndCloneToArray = CloneToEnd;
inline constexpr auto& DownCloneToArray = CloneToDown;
inline constexpr auto& UpCloneToArray = CloneToUp;
char const* BuildCloneToArray(void* inst, st_MeshEditOp* op);
void* PanelCloneToArray(void* inst);
void* GetCloneToArray(void* inst, unsigned long id);
int SetCloneToArray(void* inst, unsigned long id, void* value);

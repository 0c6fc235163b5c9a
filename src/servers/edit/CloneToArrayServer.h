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

// The host's names for these (DoneArray, HelpArray, ..., BuildArray, GetArray, SetArray) are the
// array clone tool's as well (ArrayCloneServer.h): they are named after the server, so that the
// two stay apart; Up is the kit's UpClone.
inline constexpr auto& DoneCloneToArray = DoneClone;
inline constexpr auto& HelpCloneToArray = HelpClone;
inline constexpr auto& CountCloneToArray = CountClone;
inline constexpr auto& HandleCloneToArray = HandleClone;
inline constexpr auto& AdjustCloneToArray = AdjustClone;
inline constexpr auto& DrawCloneToArray = DrawClone;
inline constexpr auto& DirtyCloneToArray = DirtyClone;
inline constexpr auto& EventCloneToArray = EventClone;
inline constexpr auto& TestCloneToArray = TestClone;
inline constexpr auto& EndCloneToArray = EndClone;
inline constexpr auto& DownCloneToArray = DownClone;
char const* BuildCloneToArray(void* inst, st_MeshEditOp* op);
void* PanelCloneToArray(void* inst);
void* GetCloneToArray(void* inst, unsigned long id);
int SetCloneToArray(void* inst, unsigned long id, void* value);

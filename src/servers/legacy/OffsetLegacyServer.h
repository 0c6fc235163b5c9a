#pragma once

// The legacy offset tool server ("MENU_VEMRO2023_Offset legacy"): the selected curves and the
// selected polygon edges of the primary layer are offset by distances the user drags on one
// handle per curve segment or edge (the segment tool SegTool), to one side (the sign picks it)
// or to both. It follows the older tools' frame (LegacyServer.h) in the snap shape.
//
// Build: when the layer changed, the selection becomes the tool's zones (curve segments and the
// edges of the selected polygons, taken as flat faces). The zones' values then offset:
//   curves   grouped by plane (CGroups) from the segments whose value lies outside the view
//            threshold, offset into new curves; in "double" mode the offset curves replace
//            their sources;
//   edges    the faces around the edges whose value lies outside the view threshold are
//            pulled back on the smart mesh and replace the faces they came from.
// With "Approximation" the offsets of curved pieces are approximated within "Offset
// Tolerance", else exact. The build ends the host's edit itself, clearing the old selection.
//
// Panel: 0x8001 "Mode" (single, double), 0x8004 "Offset <shift>" (the zones' value: the first
// zone's shown, a typed one written into every zone; its sign kept), 0x8002 "Approximation",
// 0x840a "Offset Tolerance" (shown with Approximation; at least a tenth of a pixel), 0x8005
// "Show Handles", 0x8006 "Show Distance" (shown with Show Handles).
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "tool/SegTool.h"

struct st_OffsetData : LegacySnapData<SegTool> {};

enum e_OffsetCtl : unsigned long {
    e_OffsetCtlMode = 0x8001,
    e_OffsetCtlApprox = 0x8002,
    e_OffsetCtlValue = 0x8004,
    e_OffsetCtlShowHnd = 0x8005,
    e_OffsetCtlShowDist = 0x8006,
    e_OffsetCtlTol = 0x840a,
};

int Activate_OffsetLegacy(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneOffset(void* inst);
void DrawOffset(void* inst, st_LWWireDrawAccess* access);
char const* BuildOffset(void* inst, st_MeshEditOp* op);
void EndOffset(void* inst, int keep);
void* PanelOffset(void* inst);
void* GetOffset(void* inst, unsigned long id);
int SetOffset(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfOffset;
inline constexpr auto& HelpOffset = LegacyCalls<st_OffsetData>::Help;
inline constexpr auto& DirtyOffset = LegacyCalls<st_OffsetData>::Dirty;
inline constexpr auto& CountOffset = LegacyCalls<st_OffsetData>::Count;
inline constexpr auto& HandleOffset = LegacyCalls<st_OffsetData>::Handle;
inline constexpr auto& AdjustOffset = LegacyCalls<st_OffsetData>::AdjustSnap;
inline constexpr auto& DownOffset = LegacyCalls<st_OffsetData>::DownSnap;
inline constexpr auto& UpOffset = LegacyCalls<st_OffsetData>::Up;
inline constexpr auto& EventOffset = LegacyCalls<st_OffsetData>::Event;
inline constexpr auto& TestOffset = LegacyCalls<st_OffsetData>::Test;

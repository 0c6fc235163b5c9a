#pragma once

// The extrude-along-a-vector tool server ("MENU_VEMRO2023_ExtrudeTool"): the selected curves and
// polygons of the primary layer are swept along a vector the user draws (the vector tool in
// its line mode), into polygons or NURBS surfaces ("Geometry Type"), with optional UVs. It
// follows the older tools' frame (LegacyServer.h) in the two-model shape: the snap model holds
// the background layers too while snapping reads them, the working model only the selection.
//
// Build: when the snap model reports a change, both models are read again (the snap model with
// its topology, the working model with the selected elements of the primary layer). Once the
// vector has both ends and a length ("Dist") above 0, the working object's curves and polygons
// are swept along it (GObj::Extrude): open curves into walls, closed curves and polygons into
// capped solids; with "Extend Mode" the sources give no bottom caps. A vector shorter than the
// view threshold writes nothing. The edit is left to the host.
//
// Panel: 0x8404 "Geometry Type", 0x8002 "Extend Mode", 0x8409 "max freeze error" (shown for
// polygons; at least the pixel-size minimum), 0x8004 "Offset" (the vector's length), the UV
// block 0x8410 to 0x8413 over the record at 656, 0x8005 "Show Dimension".
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "tool/construct/VectorTool.h"

struct st_ExtrudeToolData : LegacyTwoData<VectorTool> {};

enum e_ExtrudeToolCtl : unsigned long {
    e_ExtrudeToolCtlExtend = 0x8002,
    e_ExtrudeToolCtlDist = 0x8004,
    e_ExtrudeToolCtlShowDim = 0x8005,
};

int Activate_w_ExtrudeTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneExtrude(void* inst);
void DrawExtrude(void* inst, st_LWWireDrawAccess* access);
char const* BuildExtrude(void* inst, st_MeshEditOp* op);
void EndExtrude(void* inst, int keep);
void* PanelExtrude(void* inst);
void* GetExtrude(void* inst, unsigned long id);
int SetExtrude(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfExtrude;
inline constexpr auto& HelpExtrude = LegacyCalls<st_ExtrudeToolData>::Help;
inline constexpr auto& DirtyExtrude = LegacyCalls<st_ExtrudeToolData>::Dirty;
inline constexpr auto& CountExtrude = LegacyCalls<st_ExtrudeToolData>::Count;
inline constexpr auto& HandleExtrude = LegacyCalls<st_ExtrudeToolData>::Handle;
inline constexpr auto& AdjustExtrude = LegacyCalls<st_ExtrudeToolData>::Adjust;
inline constexpr auto& DownExtrude = LegacyCalls<st_ExtrudeToolData>::Down;
inline constexpr auto& EventExtrude = LegacyCalls<st_ExtrudeToolData>::Event;
inline constexpr auto& TestExtrude = LegacyCalls<st_ExtrudeToolData>::Test;

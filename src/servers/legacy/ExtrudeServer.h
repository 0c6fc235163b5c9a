#pragma once

// The extrude tool server ("MENU_VEMRO2023_Extrude"): the selected faces and surfaces of the
// primary layer are pushed out along their normals by distances the user drags on one handle
// per zone (the surface tool ExtrSurfTool: with "Grouping" adjacent faces move as one), and the
// result replaces the faces it extrudes. It follows the older tools' frame (LegacyServer.h) in
// the snap shape.
//
// Build: when the layer changed, the selected faces (polygons taken as flat faces, near-flat
// NURBS surfaces as well) become the tool's zones. Every zone whose distance is not 0 extrudes
// its faces into walls and a moved copy, with the sources as the opposite face by "Thickness"
// (0 only when every face extruded, 1 always, 2 never); the extruded faces leave the host. A
// zone without its opposite face takes its faces' place in the solid they bound: pushed as deep
// as the solid is behind them, or deeper, it would leave the solid flat or inside out, and the
// build is refused, naming the Offset, with nothing written. The build ends the host's edit
// itself, clearing the old selection, zones or not.
//
// Panel: 0x8000 "Grouping" (the tool's, linked to the "Extrude" option set; a change regroups the
// zones at once), 0x8001 "Offset" (the zones' value, its sign kept), 0x8002 "Thickness" (auto,
// yes, no), 0x8006 "Show Handles", 0x8007 "Show Dimension" (shown with Show Handles).
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "tool/SegTool.h"

struct st_ExtrudeData : LegacySnapData<ExtrSurfTool> {};

enum e_ExtrudeCtl : unsigned long {
    e_ExtrudeCtlGrouping = 0x8000,
    e_ExtrudeCtlValue = 0x8001,
    e_ExtrudeCtlThickness = 0x8002,
    e_ExtrudeCtlShowHnd = 0x8006,
    e_ExtrudeCtlShowDim = 0x8007,
};

int Activate_Extrude(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneMassExtrude(void* inst);
void DrawMassExtrude(void* inst, st_LWWireDrawAccess* access);
char const* BuildMassExtrude(void* inst, st_MeshEditOp* op);
void EndMassExtrude(void* inst, int keep);
void* PanelMassExtrude(void* inst);
void* GetMassExtrude(void* inst, unsigned long id);
int SetMassExtrude(void* inst, unsigned long id, void* value);
// The panel function table and the panel the panel callback made.
extern st_XPanelFuncs* xpanfMassExtrude;
extern void* panelExtrude;
inline constexpr auto& HelpMassExtrude = LegacyCalls<st_ExtrudeData>::Help;
inline constexpr auto& DirtyMassExtrude = LegacyCalls<st_ExtrudeData>::Dirty;
inline constexpr auto& CountMassExtrude = LegacyCalls<st_ExtrudeData>::Count;
inline constexpr auto& HandleMassExtrude = LegacyCalls<st_ExtrudeData>::Handle;
inline constexpr auto& AdjustMassExtrude = LegacyCalls<st_ExtrudeData>::AdjustSnap;
inline constexpr auto& DownMassExtrude = LegacyCalls<st_ExtrudeData>::DownSnap;
inline constexpr auto& UpMassExtrude = LegacyCalls<st_ExtrudeData>::Up;
inline constexpr auto& EventMassExtrude = LegacyCalls<st_ExtrudeData>::Event;
inline constexpr auto& TestMassExtrude = LegacyCalls<st_ExtrudeData>::Test;

// The "Extrude" option set of the options tree; null before start-up.
class ExtrudeOpt;
ExtrudeOpt* ExtrudeOptSet();

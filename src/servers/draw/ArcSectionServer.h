#pragma once

// The arc section tool server ("MENU_VEMRO2023_ArcSectionTool"): the user draws an arc on the
// work plane with the arc tool (ArcTool), and each build writes the region the arc bounds into
// the primary layer: the sector between the arc and its centre or, with "Inverted Mode" on, the
// band between the arc and a copy of it offset by "Inverted Radius"; as polygons or NURBS
// surfaces, flat or with the depth of the "Prim" set, combined with the closed volumes of the
// layer by the automatic polygon boolean (AutoBool_pol). It follows the tool server frame
// (ToolServer.h); what is its own is told here.
//
// Build: the layers are read again only when the snap model changed; the boolean buttons are
// refreshed; then, for a valid arc (phased, radius and sweep magnitude above the single-precision
// 1e-5 of ArcTool::IsValidArc) whose tool frame is set, the section is built in its own frame
// (centre on the origin, the arc starting on +X), taken into the tool frame and reversed (the
// builder's faces point outward and the left-handed tool frame mirrors them), and written
// through the boolean with the working object's volumes. A depth of 0, or "2D", writes it flat.
//
// Host user-interface thread only.

#include "servers/frame/AutoBoolPol.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/ArcTool.h"

// The core tool is the arc.
struct st_ArcSectionData : ServerSolidData<ArcTool> {};

// The panel's own controls.
enum e_ArcSecCtl : unsigned long {
    e_ArcSecCtlSides = 0x800F,
    e_ArcSecCtlInvert = 0x8010,
    e_ArcSecCtlInvRad = 0x8011,
    e_ArcSecCtlMode = 0x8012,
    e_ArcSecCtlCenter = 0x8015,
    e_ArcSecCtlRadius = 0x8016,
    e_ArcSecCtlAngle = 0x8017,
    e_ArcSecCtl2D3D = 0x8018,
    e_ArcSecCtlDepth = 0x8019,
    e_ArcSecCtlShowDim = 0x8020,
    e_ArcSecCtlShowAng = 0x8021,
};

int Activate_w_ArcSectionTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneArcSection(void* inst);
void DrawArcSection(void* inst, st_LWWireDrawAccess* access);
void EndArcSection(void* inst, int keep);
char const* BuildArcSection(void* inst, st_MeshEditOp* op);
void* PanelArcSection(void* inst);
void* GetArcSection(void* inst, unsigned long id);
int SetArcSection(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpArcSection = ServerCalls<st_ArcSectionData>::Help;
inline constexpr auto& DirtyArcSection = ServerCalls<st_ArcSectionData>::Dirty;
inline constexpr auto& CountArcSection = ServerCalls<st_ArcSectionData>::Count;
inline constexpr auto& HandleArcSection = ServerCalls<st_ArcSectionData>::Handle;
inline constexpr auto& AdjustArcSection = ServerCalls<st_ArcSectionData>::Adjust;
inline constexpr auto& EventArcSection = ServerCalls<st_ArcSectionData>::Event;
inline constexpr auto& TestArcSection = ServerCalls<st_ArcSectionData>::Test;
inline constexpr auto& DownArcSection = ServerCalls<st_ArcSectionData>::Down;

#pragma once

// The sphere tool server ("MENU_VEMRO2023_SphereTool"): the user draws a circle or an ellipse
// on the work plane with the circle tool (CircTool), and each build writes a sphere or an
// ellipsoid centred on it into the primary layer, as polygons or NURBS surfaces, combined with
// the closed volumes of the layer by the automatic polygon boolean (AutoBool_pol, never reduced).
// The third semi-axis is the tool's depth when it is not 0, else the circle's radius (the second
// radius of an ellipse). It follows the tool server frame (ToolServer.h); what is its own is
// told here. A sphere is never flat.
//
// Host user-interface thread only.

#include "servers/frame/AutoBoolPol.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/CircTool.h"

// The core tool is the equator circle or ellipse.
struct st_SphereData : ServerSolidData<CircTool> {};

// The panel's own controls.
enum e_SphCtl : unsigned long {
    e_SphCtlSides = 0x8001,
    e_SphCtlBaseMode = 0x8010,
    e_SphCtlCenter = 0x8011,
    e_SphCtlRadiusA = 0x8012,
    e_SphCtlRadiusB = 0x8013,
    e_SphCtlDepth = 0x8014,
    e_SphCtlShowRad = 0x8015,
};

int Activate_w_SphereTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneSphere(void* inst);
void DrawSphere(void* inst, st_LWWireDrawAccess* access);
void EndSphere(void* inst, int keep);
char const* BuildSphere(void* inst, st_MeshEditOp* op);
void* PanelSphere(void* inst);
void* GetSphere(void* inst, unsigned long id);
int SetSphere(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpSphere = ServerCalls<st_SphereData>::Help;
inline constexpr auto& DirtySphere = ServerCalls<st_SphereData>::Dirty;
inline constexpr auto& CountSphere = ServerCalls<st_SphereData>::Count;
inline constexpr auto& HandleSphere = ServerCalls<st_SphereData>::Handle;
inline constexpr auto& AdjustSphere = ServerCalls<st_SphereData>::Adjust;
inline constexpr auto& EventSphere = ServerCalls<st_SphereData>::Event;
inline constexpr auto& TestSphere = ServerCalls<st_SphereData>::Test;
inline constexpr auto& DownSphere = ServerCalls<st_SphereData>::Down;

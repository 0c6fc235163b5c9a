#pragma once

// The cylinder tool server ("MENU_VEMRO2023_CylinderTool"): the user draws a circle or an
// ellipse on the work plane with the circle tool (CircTool), and each build writes a cylinder, a
// cone or a tube into the primary layer, as polygons or NURBS surfaces, with the depth of the
// "Prim" set (or flat in "2D"), combined with the closed volumes of the layer by the automatic
// polygon boolean (AutoBool_pol). It follows the tool server frame (ToolServer.h); what is its
// own is told here.
//
// Build: the layers are read again only when the snap model changed; the boolean buttons are
// refreshed; then, for a phased tool whose frame is set, the primitive is built in its own frame
// (base centred on the origin, height along +Z), moved into the tool frame with its third axis
// turned (the builder's faces point outward, and the turned frame keeps them so), and written
// through the boolean with the working object's volumes. A radius below the builders' size
// threshold builds nothing.
//
// Host user-interface thread only.

#include "servers/frame/AutoBoolPol.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/CircTool.h"

// The core tool is the base circle or ellipse.
struct st_CylinderData : ServerSolidData<CircTool> {};

// The panel's own controls.
enum e_CylCtl : unsigned long {
    e_CylCtlPrimitive = 0x8000,
    e_CylCtlSides = 0x8001,
    e_CylCtlOffset = 0x8002,
    e_CylCtlBaseMode = 0x8010,
    e_CylCtlCenter = 0x8011,
    e_CylCtlRadiusA = 0x8012,
    e_CylCtlRadiusB = 0x8013,
    e_CylCtl2D3D = 0x8014,
    e_CylCtlDepth = 0x8015,
    e_CylCtlShowDim = 0x8016,
};

int Activate_w_CylinderTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneCylinder(void* inst);
void DrawCylinder(void* inst, st_LWWireDrawAccess* access);
void EndCylinder(void* inst, int keep);
char const* BuildCylinder(void* inst, st_MeshEditOp* op);
void* PanelCylinder(void* inst);
void* GetCylinder(void* inst, unsigned long id);
int SetCylinder(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpCylinder = ServerCalls<st_CylinderData>::Help;
inline constexpr auto& DirtyCylinder = ServerCalls<st_CylinderData>::Dirty;
inline constexpr auto& CountCylinder = ServerCalls<st_CylinderData>::Count;
inline constexpr auto& HandleCylinder = ServerCalls<st_CylinderData>::Handle;
inline constexpr auto& AdjustCylinder = ServerCalls<st_CylinderData>::Adjust;
inline constexpr auto& EventCylinder = ServerCalls<st_CylinderData>::Event;
inline constexpr auto& TestCylinder = ServerCalls<st_CylinderData>::Test;
inline constexpr auto& DownCylinder = ServerCalls<st_CylinderData>::Down;

#pragma once

// The n-gon roof tool server ("MENU_VEMRO2023_RoofCircleTool"): the user places a circle or an
// ellipse on the work plane with the circle tool (CircTool: by radius, diameter, three points or
// as an ellipse), and every build writes a pointed roof over the regular polygon of the "NGonRoof"
// set's edge count inscribed in it (a corner on the first direction, or with "Edge" an edge
// touching it there), its apex at the "Roof" set's side slope over the radius, with an optional
// UV map, merged into the selected polygons when "Unify" is on. It follows the tool server frame
// (ToolServer.h) and shares the side slope, "Unify" and the UV record with the line and rectangle
// roofs (ArchServerKit.h).
//
// Build: the layers are read again (curve-tool order) only when the snap model changed; a phased
// circle with its tool frame is built by the legacy roof builder (Roof) in that frame, taken into
// host coordinates and written through the primitive output step with boolean mode 1 ("Unify") or
// 0. A radius the builder cannot build from writes nothing.
//
// Panel controls of its own: 0x8009 "Mode" (tip or edge), 0x8010 "Base Mode", 0x8011 "Center",
// 0x8012 "Radius A", 0x8013 "Radius B", 0x8015 "Show Dimension" (the cylinder tool's), 0x8651
// "Edge Count", 0x8653 "Slope" (the roofs' side slope); the UV controls (the roof tools' record)
// and the common ones as in every panel.
//
// Host user-interface thread only.

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/CircTool.h"

struct st_RoofCircleData : ArchRoofData<CircTool> {};

// The panel's own controls.
enum e_RoofCircleCtl : unsigned long {
    e_RoofCircleCtlTipEdge = 0x8009,
    e_RoofCircleCtlBaseMode = 0x8010,
    e_RoofCircleCtlCenter = 0x8011,
    e_RoofCircleCtlRadiusA = 0x8012,
    e_RoofCircleCtlRadiusB = 0x8013,
    e_RoofCircleCtlShowDim = 0x8015,
    e_RoofCircleCtlSides = 0x8651,
};

int Activate_w_RoofCircleTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRoofCircle(void* inst);
void DrawRoofCircle(void* inst, st_LWWireDrawAccess* access);
void EndRoofCircle(void* inst, int keep);
char const* BuildRoofCircle(void* inst, st_MeshEditOp* op);
void* PanelRoofCircle(void* inst);
void* GetRoofCircle(void* inst, unsigned long id);
int SetRoofCircle(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpRoofCircle = ServerCalls<st_RoofCircleData>::Help;
inline constexpr auto& DirtyRoofCircle = ServerCalls<st_RoofCircleData>::Dirty;
inline constexpr auto& CountRoofCircle = ServerCalls<st_RoofCircleData>::Count;
inline constexpr auto& HandleRoofCircle = ServerCalls<st_RoofCircleData>::Handle;
inline constexpr auto& AdjustRoofCircle = ServerCalls<st_RoofCircleData>::Adjust;
inline constexpr auto& EventRoofCircle = ServerCalls<st_RoofCircleData>::Event;
inline constexpr auto& TestRoofCircle = ServerCalls<st_RoofCircleData>::Test;
inline constexpr auto& DownRoofCircle = ServerCalls<st_RoofCircleData>::Down;

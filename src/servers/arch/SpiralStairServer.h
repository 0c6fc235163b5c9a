#pragma once

// The spiral stair tool server ("MENU_VEMRO2023_SpiralStairTool"): the user sets a centre, an
// outer radius and a turning angle with the angle construction tool (AngleTool in its mode with
// the inner-radius handle) and every build lays a stair winding about the centre between the
// inner radius (a fraction of the outer one) and the outer radius, rising by the tool's depth,
// turning the way the angle was drawn. It follows the tool server frame (ToolServer.h) in the
// stair servers' one-model form (StairServerKit.h); what is its own is told here.
//
// Build: the layer is read again only when it changed; a phased tool with a turning angle other
// than 0 and its tool frame is laid by the stair builder (Stair). While the depth handle is
// active the height is kept and the steps share it; otherwise the steps' height gives the
// height, which goes back into the tool (refreshed once more). Faces are frozen into polygons
// for "Geometry Type" "polygons". No message is shown.
//
// Panel controls of its own: 0x8033 "Angle", 0x8034 "Outer Radius", 0x8035 "Inner Radius" (a
// fraction of the outer one), 0x8036 the 2D/3D switch, 0x8037 "Height", 0x8039 "Show
// Dimension", 0x8040 "Show Angle"; the stair block with "Geometry Type", "Sides per Seg" and
// "Step Snap".
//
// Host user-interface thread only.

#include "servers/arch/StairServerKit.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/AngleTool.h"

// The tool is the centre, the radius and the turning angle.
struct st_SpiralStairData : StairToolData<AngleTool> {};

enum e_SpiralStairCtl : unsigned long {
    e_SpiralStairCtlAngle = 0x8033,
    e_SpiralStairCtlOuter = 0x8034,
    e_SpiralStairCtlInner = 0x8035,
    e_SpiralStairCtl2D3D = 0x8036,
    e_SpiralStairCtlHeight = 0x8037,
    e_SpiralStairCtlShowDim = 0x8039,
    e_SpiralStairCtlShowAng = 0x8040,
};

int Activate_w_SpiralStairTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneSpiralStair(void* inst);
void DrawSpiralStair(void* inst, st_LWWireDrawAccess* access);
void EndSpiralStair(void* inst, int keep);
char const* BuildSpiralStair(void* inst, st_MeshEditOp* op);
void* PanelSpiralStair(void* inst);
void* GetSpiralStair(void* inst, unsigned long id);
int SetSpiralStair(void* inst, unsigned long id, void* value);
// The panel function table and the panel the panel callback made: a build that changes a value
// the panel shows has the host read it again.
extern st_XPanelFuncs* xpanfSpiralStair;
extern void* panelSpiralStair;
inline constexpr auto& HelpSpiralStair = ServerCalls<st_SpiralStairData>::Help;
inline constexpr auto& DirtySpiralStair = ServerCalls<st_SpiralStairData>::Dirty;
inline constexpr auto& CountSpiralStair = ServerCalls<st_SpiralStairData>::Count;
inline constexpr auto& HandleSpiralStair = ServerCalls<st_SpiralStairData>::Handle;
inline constexpr auto& AdjustSpiralStair = ServerCalls<st_SpiralStairData>::Adjust;
inline constexpr auto& EventSpiralStair = ServerCalls<st_SpiralStairData>::Event;
inline constexpr auto& TestSpiralStair = ServerCalls<st_SpiralStairData>::Test;
inline constexpr auto& DownSpiralStair = ServerCalls<st_SpiralStairData>::Down;

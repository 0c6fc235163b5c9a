#pragma once

// The arc stair tool server ("MENU_VEMRO2023_ArcStairTool"): the user draws an arc with the arc
// construction tool (ArcTool: by three points, tangent or angle) and every build lays a curved
// stair along it: the steps fan out between the arc and its centre over the arc's sweep, rising
// by the tool's depth, turning the way the arc was drawn. It follows the tool server frame
// (ToolServer.h) in the stair servers' one-model form (StairServerKit.h); what is its own is
// told here.
//
// Build: the layer is read again only when it changed; a valid arc whose sweep lies strictly
// between 0.001 and a full turn less 0.001, with its tool frame, is laid by the stair builder
// (Stair); with "Geometry Type" "polygons" its curved faces are frozen into polygons with the
// "Sides per Seg" count, with "nurbs" they stay surfaces; the curves are written last. A sweep
// outside those bounds (a full turn or more is the spiral stair's) builds nothing: typed into
// "Angle" it is refused there, naming the bound; reached otherwise (a handle dragged round) it
// is told once an edit.
//
// Panel controls of its own: 0x8032 "Mode", 0x8036 "Radius", 0x8037 "Angle", 0x8038 the 2D/3D
// switch, 0x8039 "Height", 0x8040 "Show Dimension", 0x8041 "Show Angle"; the stair block with
// "Geometry Type", "Sides per Seg" and "Step Snap".
//
// Host user-interface thread only.

#include "servers/arch/StairServerKit.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/ArcTool.h"

// The sweeps an arc stair takes lie strictly between these magnitudes: a full turn has no start
// and end edge.
inline constexpr double c_arc_stair_min = 0.001;
inline constexpr double c_arc_stair_max = 2.0 * 3.141592653589793 - 0.001;

// The tool is the arc.
struct st_ArcStairData : StairToolData<ArcTool> {
    int sweepTold; // a sweep outside the bounds has been told this edit
};

enum e_ArcStairCtl : unsigned long {
    e_ArcStairCtlMode = 0x8032,
    e_ArcStairCtlRadius = 0x8036,
    e_ArcStairCtlAngle = 0x8037,
    e_ArcStairCtl2D3D = 0x8038,
    e_ArcStairCtlHeight = 0x8039,
    e_ArcStairCtlShowDim = 0x8040,
    e_ArcStairCtlShowAng = 0x8041,
};

int Activate_w_ArcStairTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneArcStair(void* inst);
void DrawArcStair(void* inst, st_LWWireDrawAccess* access);
void EndArcStair(void* inst, int keep);
char const* BuildArcStair(void* inst, st_MeshEditOp* op);
void* PanelArcStair(void* inst);
void* GetArcStair(void* inst, unsigned long id);
int SetArcStair(void* inst, unsigned long id, void* value);
// The panel function table and the panel the panel callback made: a build that changes a value
// the panel shows has the host read it again.
extern st_XPanelFuncs* xpanfArcStair;
extern void* panelArcStair;
inline constexpr auto& HelpArcStair = ServerCalls<st_ArcStairData>::Help;
inline constexpr auto& DirtyArcStair = ServerCalls<st_ArcStairData>::Dirty;
inline constexpr auto& CountArcStair = ServerCalls<st_ArcStairData>::Count;
inline constexpr auto& HandleArcStair = ServerCalls<st_ArcStairData>::Handle;
inline constexpr auto& AdjustArcStair = ServerCalls<st_ArcStairData>::Adjust;
inline constexpr auto& EventArcStair = ServerCalls<st_ArcStairData>::Event;
inline constexpr auto& TestArcStair = ServerCalls<st_ArcStairData>::Test;
inline constexpr auto& DownArcStair = ServerCalls<st_ArcStairData>::Down;

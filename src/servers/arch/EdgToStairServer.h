#pragma once

// The edge-to-stair tool server ("MENU_VEMRO2023_EdgToStair"): the user picks edges of the
// existing geometry (curve segments and polygon or surface edges, with the segment tool
// SegTool) and every build lays a stair through the picked edges in their order, the first
// edge at its foot and the last at its top. The stair's total height is the last pick's value:
// typed, dragged on its handle, or measured along the ground axis ("Auto Edge Height"). It
// follows the tool server frame (ToolServer.h) in the stair servers' one-model form
// (StairServerKit.h), reading the foreground and the background layers; what is its own is told
// here.
//
// Build: the layers are read again only when they changed, into the picking object as curves
// and flat faces. With "Auto Edge Height" the height is measured and kept ("ForceHeight" on);
// with "ForceHeight" on the steps share the height, otherwise their height gives it and it is
// written into the last pick's value. Two or more picks are laid by the stair builder (Stair)
// on the ground axis and written as in the other stair tools. The result stays in the host's
// edit like every tool's, until the user keeps or drops it: a build does not end the edit
// itself, so each rebuild replaces the last one and a dropped edit leaves nothing.
//
// Ground axis: the options' "PortAxis" may hold any of eight view axes; the stair is built on
// one of the six named ones ("Right", "Top", "Front", "Left", "Bottom", "Back"), the stored value
// folded into 0 .. 5.
//
// Panel controls of its own: 0x8403 "Ground Viewport", 0x8031 "Total Height", 0x8032 "Auto Edge
// Height", 0x8033 "Show Dimension"; the stair block with "Geometry Type" and "Sides per Seg",
// without "Step Snap" and "Platforms".
//
// Host user-interface thread only.

#include "servers/arch/StairServerKit.h"
#include "servers/frame/ToolServer.h"

#include "tool/SegTool.h"

// The layers are read when they changed; the snapping engine is the picking object, the tool
// holds the picked edges, one zone each.
struct st_EdgToStairData : StairToolData<SegTool> {};

enum e_EdgToStairCtl : unsigned long {
    e_EdgToStairCtlHeight = 0x8031,
    e_EdgToStairCtlAuto = 0x8032,
    e_EdgToStairCtlShowDim = 0x8033,
};

int Activate_w_EdgToStairTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneEdgToStair(void* inst);
void DrawEdgToStair(void* inst, st_LWWireDrawAccess* access);
void EndEdgToStair(void* inst, int keep);
char const* BuildEdgToStair(void* inst, st_MeshEditOp* op);
void* PanelEdgToStair(void* inst);
void* GetEdgToStair(void* inst, unsigned long id);
int SetEdgToStair(void* inst, unsigned long id, void* value);
// The panel function table and the panel the panel callback made: a build that changes a value
// the panel shows has the host read it again.
extern st_XPanelFuncs* xpanfEdgToStair;
extern void* panelEdgToStair;
inline constexpr auto& HelpEdgToStair = ServerCalls<st_EdgToStairData>::Help;
inline constexpr auto& DirtyEdgToStair = ServerCalls<st_EdgToStairData>::Dirty;
inline constexpr auto& CountEdgToStair = ServerCalls<st_EdgToStairData>::Count;
inline constexpr auto& HandleEdgToStair = ServerCalls<st_EdgToStairData>::Handle;
inline constexpr auto& EventEdgToStair = ServerCalls<st_EdgToStairData>::Event;
inline constexpr auto& TestEdgToStair = ServerCalls<st_EdgToStairData>::Test;
int AdjustEdgToStair(void* inst, st_LWToolEvent* ev, int index);
int DownEdgToStair(void* inst, st_LWToolEvent* ev);
void UpEdgToStair(void* inst, st_LWToolEvent* ev);

// The picks' zones (the segment tool's first list); null before the first pick.
class Zone;
template <class T>
class Container;
Container<Zone>* EdgToStairZones(st_EdgToStairData& d);

// Said once an edit when the first pick's edge gives the stair no edge on the ground to start
// from (the edge of a NURBS surface): nothing is built and the picks are kept.
inline constexpr char const* c_edg_stair_no_first_edge =
    "The first picked edge gives no edge on the ground (a NURBS surface's edge): nothing is "
    "built. Pick a curve or polygon edge first.";

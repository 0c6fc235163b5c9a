#pragma once

// The line stair tool server ("MENU_VEMRO2023_LineStairTool"): the user clicks a chain of points
// on the work plane (the chain tool NetTool) and every build lays a stair along it: the chain is
// the walking line, the stair lies to its left, to its right or centred on it by the "Stairs"
// set's chain width, with steps of the "Steps" set and, under this tool only, landings at the
// corners or on every other flight. It follows the tool server frame (ToolServer.h) in the
// stair servers' one-model form (StairServerKit.h); what is its own is told here.
//
// Build: the layer is read again only when it changed; a phased chain of two or more points (a
// locked chain gets its first point again at its end) is laid by the stair builder (Stair) in
// the tool's work plane, built with the total height of the tool's depth while its depth handle
// is the active one and with the step height otherwise (the other written back), and written
// as closed step solids, rails and beams. A chain the builder refuses builds nothing; when the
// cause is a width too large for a bend of the chain (Stair::Turned), the user is told once an
// edit, naming "Width".
//
// Panel controls of its own: 0x8030 "Side", 0x8031 "Width", 0x8032 the 2D/3D switch, 0x8033
// "Height", the chain controls 0x8800 to 0x8807 and the display switches 0x8041 to 0x8043;
// the stair block (StairServerKit.h) with "Platforms" and "Step Snap".
//
// Host user-interface thread only.

#include "servers/arch/StairServerKit.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/NetTool.h"

// The tool is the chain.
struct st_LineStairData : StairToolData<NetTool> {
    int tooWide; // a width too large for a bend of the chain has been told this edit
};

enum e_LineStairCtl : unsigned long {
    e_LineStairCtlSide = 0x8030,
    e_LineStairCtlWidth = 0x8031,
    e_LineStairCtl2D3D = 0x8032,
    e_LineStairCtlHeight = 0x8033,
    e_LineStairCtlShowId = 0x8041,
    e_LineStairCtlShowDist = 0x8042,
    e_LineStairCtlShowAng = 0x8043,
};

int Activate_w_LineStairTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneLineStair(void* inst);
void DrawLineStair(void* inst, st_LWWireDrawAccess* access);
void EndLineStair(void* inst, int keep);
char const* BuildLineStair(void* inst, st_MeshEditOp* op);
void* PanelLineStair(void* inst);
void* GetLineStair(void* inst, unsigned long id);
int SetLineStair(void* inst, unsigned long id, void* value);
// The panel function table and the panel the panel callback made: a build that changes a value
// the panel shows has the host read it again.
extern st_XPanelFuncs* xpanfLineStair;
extern void* panelLineStair;
inline constexpr auto& HelpLineStair = ServerCalls<st_LineStairData>::Help;
inline constexpr auto& DirtyLineStair = ServerCalls<st_LineStairData>::Dirty;
inline constexpr auto& CountLineStair = ServerCalls<st_LineStairData>::Count;
inline constexpr auto& HandleLineStair = ServerCalls<st_LineStairData>::Handle;
inline constexpr auto& AdjustLineStair = ServerCalls<st_LineStairData>::Adjust;
inline constexpr auto& EventLineStair = ServerCalls<st_LineStairData>::Event;
inline constexpr auto& TestLineStair = ServerCalls<st_LineStairData>::Test;
inline constexpr auto& DownLineStair = ServerCalls<st_LineStairData>::Down;
void BtnLineStairCloseClickFunc(XPanelId panel, int controlId);
void BtnLineStairUndoClickFunc(XPanelId panel, int controlId);

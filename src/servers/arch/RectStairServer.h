#pragma once

// The rectangle stair tool server ("MENU_VEMRO2023_RectangleStairTool"): the user draws a
// rectangle on the work plane with the rectangle tool (RectTool: by centre, by corner or
// rotated) and every build lays one straight flight inside it, from the rectangle's front to its
// back, rising by the tool's depth. It follows the tool server frame (ToolServer.h) in the stair
// servers' one-model form (StairServerKit.h); what is its own is told here.
//
// Build: the layer is read again only when it changed; a phased rectangle wider and longer than
// the view threshold, with its tool frame, is laid by the stair builder (Stair) and built with
// the total height of the tool's depth while its depth handle is active, with the step height
// otherwise; flat NURBS faces become flat faces and those polygons. No message is shown.
//
// Panel controls of its own: 0x8030 "Rect Mode", 0x8900 "Size Preset", 0x8033 "Width", 0x8034
// "Length", 0x8035 the 2D/3D switch, 0x8036 "Height", 0x8037 "Show Dimension"; the stair
// block (StairServerKit.h) with "Step Snap" and without "Platforms".
//
// Host user-interface thread only.

#include "servers/arch/StairServerKit.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/RectTool.h"

// The tool is the rectangle.
struct st_RectangleStairData : StairToolData<RectTool> {};

enum e_RectStairCtl : unsigned long {
    e_RectStairCtlMode = 0x8030,
    e_RectStairCtlWidth = 0x8033,
    e_RectStairCtlLength = 0x8034,
    e_RectStairCtl2D3D = 0x8035,
    e_RectStairCtlHeight = 0x8036,
    e_RectStairCtlShowDim = 0x8037,
};

int Activate_w_RectangleStairTool(int version, HostGlobalFunc* global, void* local,
                                  void* serverData);

void DoneRectangleStair(void* inst);
void DrawRectangleStair(void* inst, st_LWWireDrawAccess* access);
void EndRectangleStair(void* inst, int keep);
char const* BuildRectangleStair(void* inst, st_MeshEditOp* op);
void* PanelRectangleStair(void* inst);
void* GetRectangleStair(void* inst, unsigned long id);
int SetRectangleStair(void* inst, unsigned long id, void* value);
// The panel function table and the panel the panel callback made: a build that changes a value
// the panel shows has the host read it again.
extern st_XPanelFuncs* xpanfRectangleStair;
extern void* panelRectangleStair;
inline constexpr auto& HelpRectangleStair = ServerCalls<st_RectangleStairData>::Help;
inline constexpr auto& DirtyRectangleStair = ServerCalls<st_RectangleStairData>::Dirty;
inline constexpr auto& CountRectangleStair = ServerCalls<st_RectangleStairData>::Count;
inline constexpr auto& HandleRectangleStair = ServerCalls<st_RectangleStairData>::Handle;
inline constexpr auto& AdjustRectangleStair = ServerCalls<st_RectangleStairData>::Adjust;
inline constexpr auto& EventRectangleStair = ServerCalls<st_RectangleStairData>::Event;
inline constexpr auto& TestRectangleStair = ServerCalls<st_RectangleStairData>::Test;
inline constexpr auto& DownRectangleStair = ServerCalls<st_RectangleStairData>::Down;
int rectstarsize_popupcount(void* data);
char const* rectstarsize_popupname(void* data, int index);

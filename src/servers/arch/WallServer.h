#pragma once

// The wall tool server ("MENU_VEMRO2023_WallTool"): the user clicks a chain of points on the work
// plane (the chain tool NetTool) and every build writes a wall along it into the primary layer:
// offset to the left, to the right or to both sides of the chain by the wall width, extruded to
// the height (flat in "2D"), with an optional UV map and optional "Left Wall" / "Right Wall"
// surfaces on its long faces, combined with the closed volumes of the selected polygons by the
// polygon boolean. It follows the tool server frame (ToolServer.h); what is its own is told here.
//
// Build: the layers are read again (curve-tool order, the working object's volumes) only when the
// snap model changed. A chain of two or more points and a width other than 0 are built by the
// legacy wall builder (Wall); a locked chain gets its first point again at its end. A width too
// large for a bend of the chain (Wall::m_turned) writes nothing and is told once an edit. The
// boolean mode is the "BoolOpt" set's "BoolMode" with the five values of the primitive tools (0
// off, 1 add, 2 subtract, 3 intersect, 4 taken like 2 and 3), brought into 0..4 by (mode + 5) mod
// 5; the panel names the four a user picks. With nothing selected to combine with
// (AutoBool_pol::HasTarget), the wall is written as it is, whatever the mode.
//
// Panel controls of its own: 0x8000 "Side Surfaces", 0x8004 "Width", 0x8005 "Width preset",
// 0x8006 "Side", 0x8007 the 2D/3D switch, 0x8008 "Height", 0x8020 to 0x8022 the helper texts;
// the chain controls 0x8800 to 0x8807, the UV controls and the common ones as in every panel.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/NetTool.h"

// The tool is the chain; the working object holds the selected polygons' closed volumes, the
// boolean's target.
struct st_WallPanData : ServerToolData<NetTool> {
    int warned;  // a height that gives no sound wall has been told this run
    int tooWide; // a width too large for a bend of the chain has been told this run
};

// The panel's own controls.
enum e_WallCtl : unsigned long {
    e_WallCtlSideSurf = 0x8000,
    e_WallCtlWidth = 0x8004,
    e_WallCtlWidthPreset = 0x8005,
    e_WallCtlSide = 0x8006,
    e_WallCtl2D3D = 0x8007,
    e_WallCtlHeight = 0x8008,
    e_WallCtlShowDist = 0x8020,
    e_WallCtlShowAng = 0x8021,
    e_WallCtlShowId = 0x8022,
};

class HCell;
// The options' "Width" cell of the wall set (its tag 0 is the distance "Dist"); null before
// start-up.
HCell* ServerWallWidthCell();

int Activate_w_WallTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneWall(void* inst);
void DrawWall(void* inst, st_LWWireDrawAccess* access);
void EndWall(void* inst, int keep);
char const* BuildWall(void* inst, st_MeshEditOp* op);
void* PanelWall(void* inst);
void* GetWall(void* inst, unsigned long id);
int SetWall(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpWall = ServerCalls<st_WallPanData>::Help;
inline constexpr auto& DirtyWall = ServerCalls<st_WallPanData>::Dirty;
inline constexpr auto& CountWall = ServerCalls<st_WallPanData>::Count;
inline constexpr auto& HandleWall = ServerCalls<st_WallPanData>::Handle;
inline constexpr auto& AdjustWall = ServerCalls<st_WallPanData>::Adjust;
inline constexpr auto& EventWall = ServerCalls<st_WallPanData>::Event;
inline constexpr auto& TestWall = ServerCalls<st_WallPanData>::Test;
inline constexpr auto& DownWall = ServerCalls<st_WallPanData>::Down;
int wallsize_popupcount(void* data);
char const* wallsize_popupname(void* data, int index);
void BtnWallCloseClickFunc(XPanelId panel, int controlId);
void BtnWallUndoClickFunc(XPanelId panel, int controlId);

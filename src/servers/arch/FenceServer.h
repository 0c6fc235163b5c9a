#pragma once

// The fence tool server ("MENU_VEMRO2023_FenceTool"): the user clicks the path of a fence as a
// chain of points on the work plane (the chain tool NetTool, work-plane mode, with step snapping,
// start and end columns and end tangents), and every build places the fence library's shape
// along the path's segments and the column library's shape at its points (FenceObj::AllocFence),
// optionally after dropping the path onto the terrain below, as polygons or shape instances
// ("Shape Instances"). It follows the tool server frame (ToolServer.h), with the frame's chain
// controls and two shape-library panel blocks; what is its own is told here.
//
// Models: a primary model that is only the sink (never read), and the snap model (the primary
// layer, plus the background layers while snapping to them), read again only when it reports a
// change; the snapping engine over it also holds the terrain (its polygons).
//
// Terrain: each path point is cast along the tool frame's third axis against the terrain; with a
// hit it moves to the highest one, without it keeps its height.
//
// Panel controls of its own: 0x8000 "Last segment only", 0x8001 "Project to terrain", 0x8002
// "Fence" and 0x8003 its "Depth", 0x8004 "Column" and 0x8005 its "Depth", 0x8020 "Show
// Distance", 0x8021 "Show Angle"; 0x8647 "Shape Instances"; the fence library's block (0x8510
// ...) and the column library's (0x8511, 0x8513, 0x8521, 0x8531), each without values while its
// shape is switched off; the chain controls 0x8800 to 0x8807.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

#include "tool/construct/NetTool.h"

class CShapeLibrary;

struct st_FenceData {
    LwElements* primary;  // the sink; never read
    LwElements* snapMesh; // what the snapping engine searches; the terrain
    CSnap* snap;          // over the snap model, in the scene's slot
    NetTool* tool;        // the path
    CShapeLibrary* fenceLib;
    CShapeLibrary* columnLib;
    st_ServerCodes codes;
};

enum e_FenceCtl : unsigned long {
    e_FenceCtlLastSeg = 0x8000,
    e_FenceCtlTerrain = 0x8001,
    e_FenceCtlFence = 0x8002,
    e_FenceCtlFenceDepth = 0x8003,
    e_FenceCtlColumn = 0x8004,
    e_FenceCtlColumnDepth = 0x8005,
    e_FenceCtlShowDist = 0x8020,
    e_FenceCtlShowAng = 0x8021,
    // The column library's block: the fence block's ids plus one.
    e_FenceCtlColThumbs = 0x8511,
    e_FenceCtlColShape = 0x8513,
    e_FenceCtlColFolder = 0x8521,
    e_FenceCtlColRows = 0x8531,
};

// The fence's settings in the legacy option block.
enum e_FenceSetting : int {
    e_FenceLastSeg = 0,
    e_FenceTerrain,
    e_FenceOn,
    e_FenceColumnOn,
    e_FenceShowDist,
    e_FenceShowAng,
    e_FenceSettingCount
};
int FenceSetting(e_FenceSetting s);
void FenceSetSetting(e_FenceSetting s, int v);
// The fence's and the column's depth (their height; 0 keeps the shape's own).
double FenceDepth(bool column);
void FenceSetDepth(bool column, double v);

int Activate_w_FenceTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneFence(void* inst);
void DrawFence(void* inst, st_LWWireDrawAccess* access);
void EndFence(void* inst, int keep);
char const* BuildFence(void* inst, st_MeshEditOp* op);
void* PanelFence(void* inst);
void* GetFence(void* inst, unsigned long id);
int SetFence(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpFence = ServerCalls<st_FenceData>::Help;
inline constexpr auto& DirtyFence = ServerCalls<st_FenceData>::Dirty;
inline constexpr auto& CountFence = ServerCalls<st_FenceData>::Count;
inline constexpr auto& HandleFence = ServerCalls<st_FenceData>::Handle;
inline constexpr auto& AdjustFence = ServerCalls<st_FenceData>::Adjust;
inline constexpr auto& EventFence = ServerCalls<st_FenceData>::Event;
inline constexpr auto& TestFence = ServerCalls<st_FenceData>::Test;
int DownFence(void* inst, st_LWToolEvent* ev);
void BtnFenceCloseClickFunc(XPanelId panel, int controlId);
void BtnFenceUndoClickFunc(XPanelId panel, int controlId);

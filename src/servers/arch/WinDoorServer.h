#pragma once

// The window-and-door tool server ("MENU_VEMRO2023_WinDoorTool"): the user draws the opening
// as a rectangle on a wall (the rectangle tool RectTool) and every build fits up to three
// library window or door shapes (three layers, such as a frame, a sash and a leaf) into it with
// the legacy builder WinDoor, writes them as polygons or as shape instances and drills the
// opening through the wall's polygons. It follows the tool server frame (ToolServer.h); what is
// its own is told here.
//
// Settings. The tool keeps them in the legacy option block (the offsets below): per layer its
// active flag, library type (window or door), offset and quarter turns, and the library
// selection records its libraries work on; the drill mode and depth; the grid; the shape
// instances switch. Layer 0 is always active. While "Enable Layers" is off only layer 0 is
// built (the other layers keep their settings for when the layers are enabled again).
//
// Build: the layers are read again (the snap model, then the selected FACE polygons of the
// primary layer with their closed volumes) only when the snap model changed. A phased
// rectangle wider and higher than the view threshold gets the current shape of each built
// layer whose library holds one that loads (a current index beyond the folder is wrapped and
// stored), the placement frame of the rectangle, the drill body cut out of the wall found
// behind it and drawn as the tool's cage, then the shapes' polygons and instances. The shapes
// stand upright in the opening as it was drawn (the frame from the rectangle's lower left
// corner, across its width and up its height); "OrientHV" turns them all by a quarter turn.
//
// Panel controls of its own: 0x8001 to 0x8010 (library type, centre, width, height, offset,
// grid and value, drill mode and depth, layers, rotation, show dimension), the shape-library
// block 0x8510 to 0x8530 on the current layer's library, 0x8647 "Shape Instances", the size
// presets 0x8900 and the UV controls (the wall's record).
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/RectTool.h"

#include "base/Container.h"

#include <cstddef>

class CShapeLibrary;

// The selection is the primary layer's FACE polygons; the working object's closed volumes hold
// the wall; the tool is the opening.
struct st_WinDoorData : ServerToolData<RectTool> {
    Container<CShapeLibrary> libs; // one library per layer; owned
    // An opening of no size was said (ServerSayNothingToDo): once, until a build writes one or
    // the tool ends.
    int told = 0;
};

// The panel's own controls.
enum e_WinDoorCtl : unsigned long {
    e_WinDoorCtlLibType = 0x8001,
    e_WinDoorCtlCenter = 0x8002,
    e_WinDoorCtlWidth = 0x8003,
    e_WinDoorCtlHeight = 0x8004,
    e_WinDoorCtlOffset = 0x8005,
    e_WinDoorCtlGrid = 0x8006,
    e_WinDoorCtlGridValue = 0x8008,
    e_WinDoorCtlDrillMode = 0x800a,
    e_WinDoorCtlDrillDepth = 0x800b,
    e_WinDoorCtlEnableLayers = 0x800c,
    e_WinDoorCtlLayer = 0x800d,
    e_WinDoorCtlLayerActive = 0x800e,
    e_WinDoorCtlRotate = 0x800f,
    e_WinDoorCtlShowDim = 0x8010,
    e_WinDoorCtlThumbs = 0x8510,
    e_WinDoorCtlShape = 0x8512,
    e_WinDoorCtlLibrary = 0x8520,
    e_WinDoorCtlRows = 0x8530,
    e_WinDoorCtlInstances = 0x8647,
};

// The tool's fields in the legacy option block.
struct WinDoorLeg {
    static constexpr std::size_t c_gridMode = 432;
    static constexpr std::size_t c_gridValue = 440;
    static constexpr std::size_t c_instances = 2040;
    static constexpr std::size_t c_enableLayers = 2044;
    static constexpr std::size_t c_layer = 2048;
    static constexpr std::size_t c_active = 2052;  // int[3]
    static constexpr std::size_t c_libType = 2064; // int[3]
    static constexpr std::size_t c_offset = 2080;  // double[3]
    static constexpr std::size_t c_turns = 2104;   // int[3]
    static constexpr std::size_t c_window = 2116;  // 3 window selection records
    static constexpr std::size_t c_door = 2212;    // 3 door selection records
    static constexpr std::size_t c_record = 32;
    static constexpr std::size_t c_drillMode = 2316;
    static constexpr std::size_t c_drillDepth = 2320;
    static constexpr std::size_t c_showDim = 2328;
    static constexpr int c_layers = 3;
};

int Activate_w_WinDoorTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneWinDoor(void* inst);
inline constexpr auto& HelpWinDoor = ServerCalls<st_WinDoorData>::Help;
inline constexpr auto& DirtyWinDoor = ServerCalls<st_WinDoorData>::Dirty;
inline constexpr auto& CountWinDoor = ServerCalls<st_WinDoorData>::Count;
inline constexpr auto& HandleWinDoor = ServerCalls<st_WinDoorData>::Handle;
inline constexpr auto& AdjustWinDoor = ServerCalls<st_WinDoorData>::Adjust;
inline constexpr auto& EventWinDoor = ServerCalls<st_WinDoorData>::Event;
inline constexpr auto& TestWinDoor = ServerCalls<st_WinDoorData>::Test;
inline constexpr auto& DownWinDoor = ServerCalls<st_WinDoorData>::Down;
void DrawWinDoor(void* inst, st_LWWireDrawAccess* access);
void* PanelWinDoor(void* inst);
char const* BuildWinDoor(void* inst, st_MeshEditOp* op);
void EndWinDoor(void* inst, int keep);
void* GetWinDoorPanel(void* inst, unsigned long id);
int SetWinDoorPanel(void* inst, unsigned long id, void* value);
void BtnWinDoorRot90(XPanelId panel, int controlId);
int windoorsize_popupcount(void* data);
char const* windoorsize_popupname(void* data, int index);
// Layer 0 made active; the panel's library block shows the current layer's library while that
// layer is active (and layers are enabled, for layers other than 0), else none.
void RefreshWindoorPanelShapeLibrary(st_WinDoorData& d);

// The current layer (0 to 2) and a layer's settings as the tool uses them.
int WinDoorLayer();
bool WinDoorLayerBuilt(int layer);

#pragma once

// The furniture tool server ("MENU_VEMRO2023_FurnitureTool"): the user draws a rectangle on the
// work plane with the rectangle tool (RectTool: by centre, by corner or rotated); the rectangle
// gives the position, orientation, width and height, the tool's depth (the primitive tools'
// "Depth") the third size, and every build scales the furniture library's current shape into
// that box, as polygons or as a shape instance ("Shape Instances"). It follows the tool server
// frame (ToolServer.h) and its shape-library panel block; what is its own is told here.
//
// Models: one mesh model (the primary layer, plus the background layers while snapping to them),
// which is also the sink, read again only when it reports a change; the snapping engine over it.
// The library is the legacy block's furniture record, rooted at the global "PresetPath".
//
// A rectangle whose width or height (its two sides on the work plane) is not above the view
// threshold places nothing.
//
// Panel controls of its own: 0x8011 "Base Mode", 0x8012 "Center", 0x8013 "Width", 0x8014
// "Height", 0x8017 "Show Dimension"; 0x8647 "Shape Instances"; the library block.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

#include "tool/construct/RectTool.h"

class CShapeLibrary;

struct st_FurnitureData {
    LwElements* mesh;   // what the snapping engine searches; the sink
    CSnap* snap;        // over the mesh model, in the scene's slot
    RectTool* tool;     // the box's base
    CShapeLibrary* lib; // the furniture library
    st_ServerCodes codes;
};

enum e_FurnitureCtl : unsigned long {
    e_FurnCtlBaseMode = 0x8011,
    e_FurnCtlCenter = 0x8012,
    e_FurnCtlWidth = 0x8013,
    e_FurnCtlHeight = 0x8014,
    e_FurnCtlShowDim = 0x8017,
};

int Activate_w_FurnitureTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneFurniture(void* inst);
void DrawFurniture(void* inst, st_LWWireDrawAccess* access);
void EndFurniture(void* inst, int keep);
char const* BuildFurniture(void* inst, st_MeshEditOp* op);
void* PanelFurniture(void* inst);
void* GetFurniture(void* inst, unsigned long id);
int SetFurniture(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpFurniture = ServerCalls<st_FurnitureData>::Help;
inline constexpr auto& DirtyFurniture = ServerCalls<st_FurnitureData>::Dirty;
inline constexpr auto& CountFurniture = ServerCalls<st_FurnitureData>::Count;
inline constexpr auto& HandleFurniture = ServerCalls<st_FurnitureData>::Handle;
inline constexpr auto& AdjustFurniture = ServerCalls<st_FurnitureData>::Adjust;
inline constexpr auto& EventFurniture = ServerCalls<st_FurnitureData>::Event;
inline constexpr auto& TestFurniture = ServerCalls<st_FurnitureData>::Test;
inline constexpr auto& DownFurniture = ServerCalls<st_FurnitureData>::Down;
// The legacy block's "Show Dimension" switch of the furniture.
int FurnitureShowDim();
void FurnitureSetShowDim(int v);

#pragma once

// The element tool server ("MENU_VEMRO2023_ElementTool"): the user sets a pivot point, and for a
// two-point shape also a direction point, with the vector tool (VectorTool), and every build
// places the element library's current shape there, unstretched at one point or stretched
// between two, as polygons or as a shape instance ("Shape Instances"). It follows the tool
// server frame (ToolServer.h) and its shape-library panel block; what is its own is told here.
//
// Models: one mesh model (the primary layer, plus the background layers while snapping to them),
// which is also the sink, read again only when it reports a change; the snapping engine over it.
// The library is the legacy block's element record, rooted at the global "PresetPath".
//
// A shape with more than two placement points is not placed.
//
// Panel controls of its own: 0x8001 "Start Point" and 0x8002 "End Point" (the pivot and the
// direction point in work-plane coordinates); 0x8647 "Shape Instances"; the library block.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

#include "tool/construct/VectorTool.h"

class CShapeLibrary;

struct st_ElementData {
    LwElements* mesh;   // what the snapping engine searches; the sink
    CSnap* snap;        // over the mesh model, in the scene's slot
    VectorTool* tool;   // the pivot and direction points
    CShapeLibrary* lib; // the element library
    st_ServerCodes codes;
};

enum e_ElementCtl : unsigned long {
    e_ElementCtlStart = 0x8001,
    e_ElementCtlEnd = 0x8002,
};

int Activate_w_ElementTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneElement(void* inst);
void DrawElement(void* inst, st_LWWireDrawAccess* access);
void EndElement(void* inst, int keep);
char const* BuildElement(void* inst, st_MeshEditOp* op);
void* PanelElement(void* inst);
void* GetElement(void* inst, unsigned long id);
int SetElement(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpElement = ServerCalls<st_ElementData>::Help;
inline constexpr auto& DirtyElement = ServerCalls<st_ElementData>::Dirty;
inline constexpr auto& CountElement = ServerCalls<st_ElementData>::Count;
inline constexpr auto& HandleElement = ServerCalls<st_ElementData>::Handle;
inline constexpr auto& AdjustElement = ServerCalls<st_ElementData>::Adjust;
inline constexpr auto& EventElement = ServerCalls<st_ElementData>::Event;
inline constexpr auto& TestElement = ServerCalls<st_ElementData>::Test;
inline constexpr auto& DownElement = ServerCalls<st_ElementData>::Down;

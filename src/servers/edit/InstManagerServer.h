#pragma once

// The instance manager ("MENU_VEMRO2023_InstManager"): edits the selected shape instances (SHP3
// polygons) of the primary layer. "Rotate 90" turns them by quarter turns about their own k axis,
// "Flip Horizontal" and "Flip Vertical" mirror them along their own i and j axes (each within
// its box, so that an instance stays where it stood), and the library pop-ups swap the shape they
// show for another of the ArchViz libraries. The turns and flips are settings, not steps: every
// build rewrites the instances from what they were when the tool started. There is no mouse
// work.
//
// Reading a new selection shows the first selected instance's shape in the panel; a shape
// that is not in the libraries leaves the chosen library type as it was. An empty folder or a
// shape that does not load writes nothing (the instances stay); a chosen shape whose pivot count
// differs from an instance's leaves that instance its own shape, turned and flipped.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

class CShapeLibrary;

struct st_InstManagerData {
    LwElements* primary; // the selected shape instances of the primary layer; the sink
    GObj* work;          // the instances read
    CShapeLibrary* lib;  // the ArchViz libraries
    int quarterTurns;    // 0 .. 3
    int flipH;           // 0 or 1
    int flipV;           // 0 or 1
    void* panel;         // the open panel
    st_ServerCodes codes;
};

enum e_InstManagerCtl : unsigned long {
    e_InstManagerCtlRotate = 0x8000,
    e_InstManagerCtlFlipH = 0x8001,
    e_InstManagerCtlFlipV = 0x8002,
    e_InstManagerCtlType = 0x8010,
};

int Activate_InstManager(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneInstManager(void* inst);
void DrawInstManager(void* inst, st_LWWireDrawAccess* access);
void EndInstManager(void* inst, int keep);
char const* BuildInstManager(void* inst, st_MeshEditOp* op);
void* PanelInstManager(void* inst);
void* GetInstManager(void* inst, unsigned long id);
int SetInstManager(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpInstManager = ServerCalls<st_InstManagerData>::Help;
inline constexpr auto& DirtyInstManager = ServerCalls<st_InstManagerData>::Dirty;
inline constexpr auto& TestInstManager = ServerCalls<st_InstManagerData>::Test;
void Btn_Rotat90_InstanceManager(XPanelId panel, int controlId);
void Btn_FlipH_InstanceManager(XPanelId panel, int controlId);
void Btn_FlipV_InstanceManager(XPanelId panel, int controlId);

// One instance's placement after the turns and flips (see the top): quarter turns about k
// through the box (origin += i * size.x, (i, j) = (j, -i), size.x and size.y exchanged), then
// the flips (origin += i * size.x, i = -i; origin += j * size.y, j = -j).
void InstManagerTransform(CSys<double>& cs, Vec3<double>& size, int quarterTurns, int flipH,
                          int flipV);

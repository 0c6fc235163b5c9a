#pragma once

// The cap hole tool ("MENU_VEMRO2023_CapHoleTool", "Cap Hole Tool 2", "VEMRO2020_FixAnalyze"):
// each build finds the next hole of the selected polygons of the primary layer (a loop of border
// edges), merges its border points closer than the merge distance (with "Merge Hole" on) and
// fills it with new faces (with "Cap Hole" on), by the legacy mesh algorithms (CapHole.h). A
// click builds the current edit again (a typed setting takes effect); a click with the alternate
// button keeps the result and starts a new edit, whose build caps the next hole. Draw shows the
// hole, the merged loops with their edge normals and, as "Show Open Edges" says, the open edges.
//
// What a build finds wrong ("Merge points is possible!", corrupted polygons, no hole to cap) is
// told once, not at every rebuild and redraw, nor again by the rebuild the host starts when an
// edit ends: it is told anew only once a kept cap changed the mesh or the alternate button asks
// for the next hole. "No more holes!" after the tool capped a hole says the work is done: an
// info, not an error; before any cap (a closed mesh) it stays an error. The merge distances and the
// surface live in the tool's hole state and go at Done; the other settings persist in the legacy
// option block. The relative merge distance is a share of the hole's longest edge; before a hole is
// found there is no edge to take a share of, and a typed absolute distance leaves the relative
// one as it was.
//
// Host user-interface thread only; one instance at a time (the legacy algorithms keep their
// tables in module globals).

#include "servers/frame/ToolServer.h"

#include <string>
#include <vector>

struct st_CAPHOLETOOLDATA;

struct st_CapHoleData {
    int test;                       // test code
    int active;                     // 1 while the tool may build
    int dirty;                      // dirty flag
    double pixelScale;              // of the last wire drawing
    int notBuilt;                   // 1 after activation and End, 0 once Build ran
    int clickMode;                  // 1, or 2 with the constrain flag at the click
    double clickMaxAngle;           // "Maximum Angle" at the click
    st_CAPHOLETOOLDATA* hole;       // the hole state of the legacy algorithms
    std::vector<std::string>* told; // the messages told since the mesh last changed
    int capped;                     // 1 once a build of this activation capped a hole
    int lastCapped;                 // 1 when the last build capped a hole
};

enum e_CapHoleCtl : unsigned long {
    e_CapHoleCtlMerge = 0x8000,
    e_CapHoleCtlRelDist = 0x8001,
    e_CapHoleCtlAbsDist = 0x8002,
    e_CapHoleCtlCap = 0x8003,
    e_CapHoleCtlMaxAngle = 0x8005,
    e_CapHoleCtlPrefAngle = 0x8006,
    e_CapHoleCtlSurface = 0x8008,
    e_CapHoleCtlHolePoints = 0x8009,
    e_CapHoleCtlMergedHoles = 0x8010,
    e_CapHoleCtlMergedPoints = 0x8011,
    e_CapHoleCtlAutoSurface = 0x8017,
    e_CapHoleCtlType = 0x8018,
    e_CapHoleCtlPlanarity = 0x8019,
    e_CapHoleCtlTime = 0x8020,
    e_CapHoleCtlDefault = 0x8021,
    e_CapHoleCtlShowEdges = 0x8022,
    e_CapHoleCtlEdgeCount = 0x8023,
};

int Activate_w_CapHoleTool(int version, HostGlobalFunc* global, void* local, void* serverData);
void CapHoleDone(void* inst);
char const* CapHoleHelp(void* inst, st_LWToolEvent* ev);
void CapHoleWrite(void* inst, st_LWWireDrawAccess* access);
int CapHoleDirty(void* inst);
void CapHoleEvent(void* inst, int code);
void* PanelCHT(void* inst);
char const* CapHoleBuild(void* inst, st_MeshEditOp* op);
int CapHoleTest(void* inst);
void CapHoleEnd(void* inst, int keep);
int CapHoleDown(void* inst, st_LWToolEvent* ev);
// The panel's values. The Part's plain names Get and Set would collide with every other
// server's in the one module: the cap hole tool's carry its name.
void* GetCapHole(void* inst, unsigned long id);
int SetCapHole(void* inst, unsigned long id, void* value);
void BtnCHTdefault(XPanelId panel, int controlId);

#pragma once

// Reduce: the older reduction of the primary layer as a tool of the older callback style. It
// merges the selected flat faces that lie side by side and face the same way into one face
// each ("Reduce Surfaces"), straightens their outlines ("Reduce Points"), and merges nearly
// collinear lines of every curve, all within "Angle Threshold". The faces are read as flat
// trimmed faces (plain polygons and flat NURBS grids alike) and the merged ones written back as
// plain polygons where they are straight.
//
// The server table lists no record for it, so a host never offers it; its activation
// (Activate_w_Reduce) is complete and takes the tool interface version 4.
//
// The layer is read at the first build and again whenever the host reports it changed; every
// build while the tool runs reduces again from the layer as last read, and a press or a panel
// change asks for one. The settings live in the legacy option block and are saved on every
// change.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

class GObj;
class LwElements;

struct st_ReduceData {
    LwElements* elems; // the host mesh as the tool read it
    GObj* obj;         // the working object over it
    int run;           // 1 while the tool is active
    int update;        // 1 when a build is wanted: what TestReduce answers
    int dirty;         // 1 after a panel change, until the next draw
    int told;          // 1 once a build found nothing to reduce, until one reduces
};

enum e_ReduceCtl : unsigned long {
    e_ReduceCtlAngle = 0x8000,
    e_ReduceCtlPoints = 0x8003,
    e_ReduceCtlSurfaces = 0x8004,
};

int Activate_w_Reduce(int version, HostGlobalFunc* global, void* local, void* serverData);
void DoneReduce(void* inst);
inline constexpr auto& HelpReduce = ServerCalls<st_ReduceData>::Help;
void DrawReduce(void* inst, st_LWWireDrawAccess* access);
int DirtyReduce(void* inst);
void EventReduce(void* inst, int code);
int DownReduce(void* inst, st_LWToolEvent* ev);
int TestReduce(void* inst);
char const* BuildReduce(void* inst, st_MeshEditOp* op);
void EndReduce(void* inst, int keep);
void* PanelReduce(void* inst);
void* GetReduce(void* inst, unsigned long id);
int SetReduce(void* inst, unsigned long id, void* value);

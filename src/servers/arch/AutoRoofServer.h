#pragma once

// The auto roof tool server ("MENU_VEMRO2023_AutoRoof"): the user selects the outline polygons or
// curves of a building, activates the tool and clicks once in a viewport; from then on every build
// writes a hip roof over the footprint of the selection seen along that viewport's axis, every
// outline edge the eave of a face at the slope (the automatic roof object AutoRoofObj). It follows
// the tool server frame (ToolServer.h) in a reduced form: one mesh model, no core tool, no
// snapping engine; the click only starts the roof and fixes the axis.
//
// State: inactive after activation, End and the host's resetting events; the first press makes
// it active and fixes the axis (that of its viewport, "Top" for a perspective view); the axis
// stays until the next reset and further presses only ask for a build. While active each build
// recomputes the roof from the current selection, reading the layer again only when it changed.
//
// The roof object keeps its own slope (pi/4) and cycle limit (10000): they start again from
// these at every activation.
//
// Panel controls: 0x8001 "Slope" (within 0 .. pi/2), 0x8002 "Max. Cycles" (at least 1), 0x8402
// "Surface" and 0x8403 "Ground Viewport" (one of the six view axes).
//
// Host user-interface thread only.

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/ToolServer.h"

class AutoRoofObj;

struct st_AutoRoofData : ArchClickData<AutoRoofObj> {
    int warned;   // 1 once the edit has told that its slope builds no roof
    int yardTold; // 1 once the edit has told that a roof round a courtyard would not close
    int cutTold;  // 1 once the edit has told that "Max. Cycles" stopped a roof before it closed
    int flatTold; // 1 once the edit has told that no outline of the selection lies flat
};

// The panel's own controls.
enum e_AutoRoofCtl : unsigned long {
    e_AutoRoofCtlSlope = 0x8001,
    e_AutoRoofCtlMaxIter = 0x8002,
};

int Activate_w_AutoRoof(int version, HostGlobalFunc* global, void* local, void* serverData);

// Back to inactive: the model and the working object emptied.
void ResetAutoRoof(st_AutoRoofData& d);

inline constexpr auto& HelpAutoRoof = ServerCalls<st_AutoRoofData>::Help;
inline constexpr auto& DirtyAutoRoof = ServerCalls<st_AutoRoofData>::Dirty;
inline constexpr auto& TestAutoRoof = ServerCalls<st_AutoRoofData>::Test;
void DoneAutoRoof(void* inst);
void DrawAutoRoof(void* inst, st_LWWireDrawAccess* access);
void EndAutoRoof(void* inst, int keep);
char const* BuildAutoRoof(void* inst, st_MeshEditOp* op);
void* PanelAutoRoof(void* inst);
void* GetAutoRoof(void* inst, unsigned long id);
int SetAutoRoof(void* inst, unsigned long id, void* value);
int DownAutoRoof(void* inst, st_LWToolEvent* ev);
void MoveAutoRoof(void* inst, st_LWToolEvent* ev);
void EventAutoRoof(void* inst, int code);

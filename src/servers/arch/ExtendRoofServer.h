#pragma once

// The extend roof tool server ("MENU_VEMRO2023_ExtendRoof"): the user selects the faces of a roof,
// activates the tool and clicks once in a viewport; from then on every build turns the faces that
// look up along that viewport's axis into a roof plate (the extended roof object ExtendRoofObj):
// thickened, pushed out at the eaves, ridges and verges by the overhang, coplanar pieces merged
// with "Reduce", and written in place of the faces it was made from. It follows the tool server
// frame (ToolServer.h) in the reduced form of the auto roof tool (ArchClickCalls): one mesh model,
// no core tool, no snapping engine; the click only starts the work and fixes the axis.
//
// Build: while active, the layer is read again only when it changed; the roof object builds the
// plate from the selected polygons, and only when it built one are the faces it lists removed and
// the plate written. The host keeps or discards both in the edit.
//
// The roof object keeps its own "Extend" (0.5), "Thickness" (0.1) and "Reduce" (on), its option
// set's defaults: they start again from these at every activation.
//
// Panel controls: 0x8001 "Thickness", 0x8002 "Extend" (distances, stored as typed), 0x8003
// "Reduce", 0x8402 "Surface" and 0x8403 "Ground Viewport" (one of the six view axes).
//
// Host user-interface thread only.

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/ToolServer.h"

class ExtendRoofObj;

struct st_ExtendRoofData : ArchClickData<ExtendRoofObj> {};

// The panel's own controls.
enum e_ExtendRoofCtl : unsigned long {
    e_ExtendRoofCtlThickness = 0x8001,
    e_ExtendRoofCtlExtend = 0x8002,
    e_ExtendRoofCtlReduce = 0x8003,
};

int Activate_w_ExtendRoof(int version, HostGlobalFunc* global, void* local, void* serverData);

// Back to inactive: the model and the working object emptied.
void ResetExtendRoof(st_ExtendRoofData& d);

inline constexpr auto& HelpExtendRoof = ServerCalls<st_ExtendRoofData>::Help;
inline constexpr auto& DirtyExtendRoof = ServerCalls<st_ExtendRoofData>::Dirty;
inline constexpr auto& TestExtendRoof = ServerCalls<st_ExtendRoofData>::Test;
void DoneExtendRoof(void* inst);
void DrawExtendRoof(void* inst, st_LWWireDrawAccess* access);
void EndExtendRoof(void* inst, int keep);
char const* BuildExtendRoof(void* inst, st_MeshEditOp* op);
void* PanelExtendRoof(void* inst);
void* GetExtendRoof(void* inst, unsigned long id);
int SetExtendRoof(void* inst, unsigned long id, void* value);
int DownExtendRoof(void* inst, st_LWToolEvent* ev);
void MoveExtendRoof(void* inst, st_LWToolEvent* ev);
void EventExtendRoof(void* inst, int code);

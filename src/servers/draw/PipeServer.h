#pragma once

// The pipe tool server ("MENU_VEMRO2023_PipeTool"): the user clicks a chain of snapped points
// (the rail, drawn with the chain tool NetTool), and each build sweeps a square or circular
// cross-section of the "Pipe" set's width along it into the primary layer, as polygons or NURBS
// surfaces, combined with the closed volumes of the layer by the automatic polygon boolean
// (AutoBool_pol). The rail is a polyline ("Line"), a curve through weighted points ("Curve") or
// a polyline with rounded corners ("Round"), closed while the chain is locked, and may be
// offset along the points' normals. It follows the tool server frame (ToolServer.h); what is
// its own is told here.
//
// What a chain point's value means follows the rail mode (PipeRefreshToolVal): nothing on a
// polyline, a weight on a curve, a corner radius on a rounded polyline; the three on-screen
// buttons "Line", "Cur" and "Rnd" choose the mode.
//
// Build: the layers are read again only when the snap model changed; the boolean buttons are
// refreshed (they offer "SLC" while the offset is 0); then a rail of two or more points is
// exported in world coordinates and swept, and the pipe is written through the boolean with the
// working object's volumes. A width below the builders' size threshold builds nothing; a pipe
// is never flat. A rail whose bends leave a leg's side of the pipe no length (the width too large
// for a bend of the rail as it is swept, PrimPipeRailTurned) builds nothing either, and is told
// once an edit.
//
// Host user-interface thread only.

#include "servers/frame/AutoBoolPol.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/NetTool.h"

#include <cstddef>

// The core tool is the rail.
struct st_PipeData : ServerSolidData<NetTool> {
    int warned;  // the build-budget refusal was told (until a pipe is built again)
    int tooWide; // a width too large for a bend of the rail has been told this edit
};

// The panel's own controls.
enum e_PipeCtl : unsigned long {
    e_PipeCtlShape = 0x8001,
    e_PipeCtlWidth = 0x8002,
    e_PipeCtlSides = 0x8003,
    e_PipeCtlRailMode = 0x8004,
    e_PipeCtlRailDiv = 0x8006,
    e_PipeCtlOfsMode = 0x8007,
    e_PipeCtlOffset = 0x8008,
    e_PipeCtlRadius = 0x8009,
    e_PipeCtlShowId = 0x8020,
    e_PipeCtlShowDist = 0x8021,
    e_PipeCtlShowAng = 0x8022,
    e_PipeCtlShowWght = 0x8023,
    e_PipeCtlShowRad = 0x8024,
};

// The rail division count's field in the legacy option block, and the count ("Rail
// Divisions"): read and stored within 1 .. c_primMaxRailDiv, what the builder takes; the tool's
// activation brings a stored count past it into the range.
inline constexpr std::size_t c_pipe_rail_div = 2876;
int ServerPipeRailDiv();
void ServerPipeSetRailDiv(int div);

// When the "Pipe" set's rail mode changed: what the chain points' handles edit (nothing, a
// weight, a corner radius); in every case the core tool is refreshed.
void PipeRefreshToolVal(st_PipeData& d);

int Activate_w_PipeTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DonePipe(void* inst);
void DrawPipe(void* inst, st_LWWireDrawAccess* access);
void EndPipe(void* inst, int keep);
char const* BuildPipe(void* inst, st_MeshEditOp* op);
void* PanelPipe(void* inst);
void* GetPipe(void* inst, unsigned long id);
int SetPipe(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpPipe = ServerCalls<st_PipeData>::Help;
inline constexpr auto& DirtyPipe = ServerCalls<st_PipeData>::Dirty;
inline constexpr auto& CountPipe = ServerCalls<st_PipeData>::Count;
inline constexpr auto& HandlePipe = ServerCalls<st_PipeData>::Handle;
inline constexpr auto& AdjustPipe = ServerCalls<st_PipeData>::Adjust;
inline constexpr auto& EventPipe = ServerCalls<st_PipeData>::Event;
inline constexpr auto& TestPipe = ServerCalls<st_PipeData>::Test;
inline constexpr auto& DownPipe = ServerCalls<st_PipeData>::Down;
void BtnPipeCloseClickFunc(XPanelId panel, int controlId);
void BtnPipeUndoClickFunc(XPanelId panel, int controlId);

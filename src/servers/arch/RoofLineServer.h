#pragma once

// The line roof tool server ("MENU_VEMRO2023_RoofLineTool"): the user clicks the eave or ridge
// line of a roof as a chain of points on the work plane (the chain tool NetTool), and every build
// writes a roof along it into the primary layer: "gabled", "hipped" or "side" (one slope over the
// whole width), lying to the left of, to the right of or centred on the chain over the roof
// width, with the "Roof" set's slopes and an optional UV map, merged into the selected polygons
// when "Unify" is on. It follows the tool server frame (ToolServer.h) and shares the roof options,
// their panel controls and on-screen buttons with the rectangle and n-gon roofs (ArchServerKit.h).
//
// Build: the layers are read again (curve-tool order) only when the snap model changed; a chain of
// two or more points (a locked chain with its first point again at its end) is built by the
// legacy roof builder (Roof) in the chain's work-plane frame and written through the primitive
// output step with boolean mode 1 ("Unify") or 0.
//
// Slopes: as for the rectangle roof, the panel keeps them within 0 .. pi/2 and the builder uses
// them within the range a roof can have, so that a vertical side or a flat end slope build a
// steep or long roof of finite size.
//
// Panel controls of its own: 0x8005 "Width", 0x8006 "Side", 0x8020 to 0x8022 the helper texts
// (kept in the legacy option block with the roof chain's show-weight flag, which has no
// control); the roof controls, the chain controls 0x8800 to 0x8807, the UV controls (the roof
// tools' record) and the common ones as in every panel.
//
// Host user-interface thread only.

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/NetTool.h"

struct st_RoofLineData : ArchRoofData<NetTool> {
    int tooWide; // a width too large for a bend of the chain has been told this edit
};

// The panel's own controls.
enum e_RoofLineCtl : unsigned long {
    e_RoofLineCtlWidth = 0x8005,
    e_RoofLineCtlSide = 0x8006,
    e_RoofLineCtlShowId = 0x8020,
    e_RoofLineCtlShowDist = 0x8021,
    e_RoofLineCtlShowAng = 0x8022,
};

// The chain display flags of the line roof in the legacy option block (ints 0/1).
enum e_RoofLineFlag : int {
    e_RoofLineShowDist = 0,
    e_RoofLineShowAng,
    e_RoofLineShowWeight,
    e_RoofLineShowId,
    c_roofLineFlagCount
};
// The flag's value (0 before start-up), and its store (as 0 or 1).
// The roof's outline: the chain's points, the first again at the end when the chain is closed;
// false for a chain of fewer than two points.
bool RoofLineOutline(NetTool const& t, NetTool::Pts3& pnts);
// Why the chain's outline gives no sound roof (two points in one, a point off the work plane, a
// fold straight back, a segment too short for what the bends at its ends take from the roof's
// width); null for a sound one or a chain too short for a roof.
char const* RoofLineChainUnsound(NetTool const& t);

int RoofLineFlag(int flag);
void RoofLineSetFlag(int flag, int value);

int Activate_w_RoofLineTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRoofLine(void* inst);
void DrawRoofLine(void* inst, st_LWWireDrawAccess* access);
void EndRoofLine(void* inst, int keep);
char const* BuildRoofLine(void* inst, st_MeshEditOp* op);
void* PanelRoofLine(void* inst);
void* GetRoofLine(void* inst, unsigned long id);
int SetRoofLine(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpRoofLine = ServerCalls<st_RoofLineData>::Help;
inline constexpr auto& DirtyRoofLine = ServerCalls<st_RoofLineData>::Dirty;
inline constexpr auto& CountRoofLine = ServerCalls<st_RoofLineData>::Count;
inline constexpr auto& HandleRoofLine = ServerCalls<st_RoofLineData>::Handle;
inline constexpr auto& AdjustRoofLine = ServerCalls<st_RoofLineData>::Adjust;
inline constexpr auto& EventRoofLine = ServerCalls<st_RoofLineData>::Event;
inline constexpr auto& TestRoofLine = ServerCalls<st_RoofLineData>::Test;
inline constexpr auto& DownRoofLine = ServerCalls<st_RoofLineData>::Down;
void BtnRoofLineCloseClickFunc(XPanelId panel, int controlId);
void BtnRoofLineUndoClickFunc(XPanelId panel, int controlId);

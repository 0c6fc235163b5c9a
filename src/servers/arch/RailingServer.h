#pragma once

// The railing tool server ("MENU_VEMRO2023_Railing"): the user clicks the path of a railing as a
// chain of points (the chain tool NetTool, free mode) and every build writes a railing along it:
// the top rail, sub-rails, posts, sub-posts and filling as the options' "Railing" set describes
// them, built by the railing builder (RailingObj::AllocRailing) along the chain as straight
// segments, a weighted NURBS curve or a B-spline ("LineRailing" "Mode"). It follows the tool
// server frame (ToolServer.h); what is its own is told here.
//
// Models: one mesh model (all elements of the primary layer, plus the background layers while
// snapping to them), read again only when it reports a change, with the snapping engine over it.
// The railing is written through a fresh sink bound to the running build's operation.
//
// The railing controls (0x8400 to 0x8156) are the edge-to-railing panel's as well: the two
// servers serve them through RailingGetCtl and RailingSetCtl, which read and write the one
// "Railing" option set every railing and stair tool shares.
//
// Host user-interface thread only.

#include "servers/draw/ToolServer.h"
#include "tool/construct/NetTool.h"

#include <vector>

struct st_RailingData {
    LwElements* primary; // every element of the primary layer (and background layers when
                         // snapped to): what the snapping engine searches
    CSnap* snap;         // over the primary model, in the scene's slot
    NetTool* tool;       // the path
    st_ServerCodes codes;
};

// The railing family's controls (0x8100 block) and the railing tool's own.
enum e_RailingCtl : unsigned long {
    e_RailCtlPreset = 0x8101,
    e_RailCtlHigh = 0x8102,
    e_RailCtlLow = 0x8103,
    e_RailCtlOffset = 0x8104,
    e_RailCtlRail = 0x8110,
    e_RailCtlRailSize = 0x8111,
    e_RailCtlRailExtend = 0x8113,
    e_RailCtlSubRail = 0x8120,
    e_RailCtlSubRailSize = 0x8121,
    e_RailCtlSubRailExtend = 0x8122,
    e_RailCtlSubRailHighDrift = 0x8123,
    e_RailCtlSubRailLowDrift = 0x8124,
    e_RailCtlSubRailCount = 0x8125,
    e_RailCtlPost = 0x8130,
    e_RailCtlPostLShape = 0x8131,
    e_RailCtlPostSize = 0x8132,
    e_RailCtlPostPlace = 0x8133,
    e_RailCtlSubPost = 0x8140,
    e_RailCtlSubPostLShape = 0x8141,
    e_RailCtlSubPostStep = 0x8142,
    e_RailCtlSubPostSize = 0x8143,
    e_RailCtlSubPostPlace = 0x8144,
    e_RailCtlSubPostHighDrift = 0x8145,
    e_RailCtlSubPostLowDrift = 0x8146,
    e_RailCtlSubPostStartEndDrift = 0x8147,
    e_RailCtlSubPostDivide = 0x8148,
    e_RailCtlSubPostDistance = 0x8149,
    e_RailCtlSubPostCount = 0x814a,
    e_RailCtlFill = 0x8150,
    e_RailCtlFillThickness = 0x8151,
    e_RailCtlFillH = 0x8152,
    e_RailCtlFillV = 0x8153,
    e_RailCtlFillHighDrift = 0x8154,
    e_RailCtlFillLowDrift = 0x8155,
    e_RailCtlFillStartEndDrift = 0x8156,
    e_RailCtlMode = 0x8001,
    e_RailCtlShowDist = 0x8003,
    e_RailCtlShowAng = 0x8004,
    e_RailCtlShowWght = 0x8006,
};

// The controls both railing panels show, from "Sketch Color" to the filling's "Start-End Drift"
// (not ended); the railing tool adds its chain controls after them.
std::vector<st_XPanelControl> RailingPanelControls();
// The hints both railing panels give those controls (not ended by 0).
std::vector<void*> RailingPanelHints();
// Get and Set of those controls: the live value or null (another id, or a control that does not
// apply in the current settings); Set answers whether the id was served (a served id with an
// unusable value, such as a distance that is not finite, stores nothing).
void* RailingGetCtl(unsigned long id);
bool RailingSetCtl(unsigned long id, void* value);

int Activate_w_Railing(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRailing(void* inst);
inline constexpr auto& HelpRailing = ServerCalls<st_RailingData>::Help;
inline constexpr auto& DirtyRailing = ServerCalls<st_RailingData>::Dirty;
inline constexpr auto& CountRailing = ServerCalls<st_RailingData>::Count;
inline constexpr auto& HandleRailing = ServerCalls<st_RailingData>::Handle;
inline constexpr auto& AdjustRailing = ServerCalls<st_RailingData>::Adjust;
inline constexpr auto& EventRailing = ServerCalls<st_RailingData>::Event;
inline constexpr auto& TestRailing = ServerCalls<st_RailingData>::Test;
inline constexpr auto& DownRailing = ServerCalls<st_RailingData>::Down;
void DrawRailing(void* inst, st_LWWireDrawAccess* access);
void* PanelRailing(void* inst);
char const* BuildRailing(void* inst, st_MeshEditOp* op);
void EndRailing(void* inst, int keep);
void* GetRailing(void* inst, unsigned long id);
int SetRailing(void* inst, unsigned long id, void* value);

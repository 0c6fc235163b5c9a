#pragma once

// The edge-to-railing tool server ("MENU_VEMRO2023_EdgToRailing"): the user picks chains of
// curve pieces and polygon or surface edges of the foreground and background layers with the
// profile edit tool (ProfileTool), and every build lays a railing along each picked chain, seen
// along the chosen ground viewport's axis, with the railing options the railing tool shares. It
// follows the tool server frame (ToolServer.h) in the form of the edge-picking servers; what is
// its own is told here.
//
// Models: one mesh model, every element of all foreground and background layers whatever the
// snap options say (the railing follows picked edges of background layers too), read again only
// when it reports a change; the snapping engine over it holds the picking geometry: the curves,
// and the polygons turned into flat surfaces (the polygons themselves are dropped). The railing
// is written through the mesh model.
//
// The host's operation stays the host's: Build writes into it and leaves it open, so that the
// next build (a drag, a panel change) replaces the railing rather than adding another, and a
// cancel drops it. The ground viewport ("PickPortAxis" "PortAxis") is folded into the six views
// before it gives the railing's frame.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

#include "tool/ProfileTool.h"

struct st_EdgToRailingData {
    LwElements* mesh; // every element of the foreground and background layers; the sink
    CSnap* snap;      // over the mesh model, in the scene's slot; the picking geometry
    ProfileTool* tool;
    st_ServerCodes codes;
    int warned; // the build-budget refusal was told (until a railing is written again)
};

int Activate_w_EdgToRailing(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneEdgToRailing(void* inst);
void DrawEdgToRailing(void* inst, st_LWWireDrawAccess* access);
void EndEdgToRailing(void* inst, int keep);
char const* BuildEdgToRailing(void* inst, st_MeshEditOp* op);
void* PanelEdgToRailing(void* inst);
void* GetEdgToRailing(void* inst, unsigned long id);
int SetEdgToRailing(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpEdgToRailing = ServerCalls<st_EdgToRailingData>::Help;
inline constexpr auto& DirtyEdgToRailing = ServerCalls<st_EdgToRailingData>::Dirty;
inline constexpr auto& CountEdgToRailing = ServerCalls<st_EdgToRailingData>::Count;
inline constexpr auto& HandleEdgToRailing = ServerCalls<st_EdgToRailingData>::Handle;
inline constexpr auto& EventEdgToRailing = ServerCalls<st_EdgToRailingData>::Event;
inline constexpr auto& TestEdgToRailing = ServerCalls<st_EdgToRailingData>::Test;
int AdjustEdgToRailing(void* inst, st_LWToolEvent* ev, int index);
int DownEdgToRailing(void* inst, st_LWToolEvent* ev);
void UpEdgToRailing(void* inst, st_LWToolEvent* ev);

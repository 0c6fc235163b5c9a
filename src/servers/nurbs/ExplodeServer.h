#pragma once

// The explode servers: the Explode tool ("MENU_VEMRO2023_Explode") explodes every curve and/or
// surface of the foreground layer's NURBS model, the Explode Edge tool
// ("MENU_VEMRO2023_EdgeExplode") along the curve segments and surface edges the user picks,
// both with the explode operation (ntools/edit/ExplodeNurbs.h) and the shared explode option set
// ("Explode"): curves into segments or into curves at the picked joints, surfaces apart so that
// each piece moves on its own. The Explode Cmd command ("MENU_VEMRO2023_Explode Cmd") splits the
// curves and surfaces of the layer's selection once, with the older curve-set and polygon-set
// explodes.
//
// The tools follow the frame of NurbsServerKit.h and commit with WriteRemove. Explode Edge
// explodes only while the layer's object holds exactly one zone of picks; its switches are
// bound to "Curves" and "Surfaces".
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/EdgTool.h"
#include "tool/EditTool.h"

class ExplodeLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

class EdgeExplodeLwPlugin : public LwPlugin<EdgTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern ExplodeLwPlugin Explode_lw_plugin;
extern EdgeExplodeLwPlugin EdgeExplode_lw_plugin;

// The panels' controls.
enum e_ExplodeCtl : unsigned long {
    e_ExplodeCtlSelectAll = 0x8000, // Explode Edge only
    e_ExplodeCtlCur = 0x8001,
    e_ExplodeCtlCurTo = 0x8002,
    e_ExplodeCtlSur = 0x8003,
};

// The activations and the panels' buttons are the adapter's (LwPluginHost, NurbsButtons) on
// the tools' objects.
inline constexpr auto& ExplodeActivate =
    LwPluginHost<ExplodeLwPlugin, &Explode_lw_plugin>::Activate;
inline constexpr auto& EdgeExplodeActivate =
    LwPluginHost<EdgeExplodeLwPlugin, &EdgeExplode_lw_plugin>::Activate;
int Activate_ExplodeCmd(int version, HostGlobalFunc* global, void* local, void* serverData);

void* GetExplode(void* inst, unsigned long id);
int SetExplode(void* inst, unsigned long id, void* value);
void* GetEdgeExplode(void* inst, unsigned long id);
int SetEdgeExplode(void* inst, unsigned long id, void* value);

inline constexpr auto& ExplodeSelectAllEditToolFnc =
    NurbsButtons<ExplodeLwPlugin, &Explode_lw_plugin>::SelectAll;
inline constexpr auto& ExplodeSaveToValutFnc =
    NurbsButtons<ExplodeLwPlugin, &Explode_lw_plugin>::SaveToVault;
inline constexpr auto& EdgeExplodeSelectAllEditToolFnc =
    NurbsButtons<EdgeExplodeLwPlugin, &EdgeExplode_lw_plugin>::SelectAll;
inline constexpr auto& EdgeExplodeSaveToValutFnc =
    NurbsButtons<EdgeExplodeLwPlugin, &EdgeExplode_lw_plugin>::SaveToVault;

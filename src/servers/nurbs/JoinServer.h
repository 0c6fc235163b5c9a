#pragma once

// The join servers: the Join tool ("MENU_VEMRO2023_Join") joins every curve and surface edge of
// the foreground layer's NURBS model, the Join Edge tool ("MENU_VEMRO2023_EdgeJoin") only the
// edges the user picks, both with the join operation (intersect, merge and chain stages,
// ntools/edit/JoinNurbs.h) and the shared join option set ("Join"); the Join Cmd command
// ("MENU_VEMRO2023_Join Cmd") joins the curves and welds the polygons and surfaces of the
// layer's selection once, with the older curve-set and polygon-set joins.
//
// The tools follow the frame of NurbsServerKit.h. A build commits the first stage's replaced
// elements and the last stage's output; a join without stages writes nothing. Join Edge joins
// only while the layer's object holds exactly one zone of picks, and keeps curve edges only
// while "Curves" is on and surface edges only while "Surfaces" is (its switches are bound to
// those options).
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/EdgTool.h"
#include "tool/EditTool.h"

class JoinLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

class EdgeJoinLwPlugin : public LwPlugin<EdgTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern JoinLwPlugin Join_lw_plugin;
extern EdgeJoinLwPlugin EdgeJoin_lw_plugin;

// The panels' controls.
enum e_JoinCtl : unsigned long {
    e_JoinCtlSelectAll = 0x8000, // Join Edge only
    e_JoinCtlMergePnt = 0x8001,
    e_JoinCtlThreshType = 0x8002,
    e_JoinCtlThreshVal = 0x8003,
    e_JoinCtlJoinCur = 0x8011,
    e_JoinCtlMergeCurSeg = 0x8013,
    e_JoinCtlIntCur = 0x8014,
    e_JoinCtlJoinSur = 0x8015,
    e_JoinCtlMergeSur = 0x8016,
};

// The activations and the panels' buttons are the adapter's (LwPluginHost, NurbsButtons) on
// the tools' objects.
inline constexpr auto& JoinActivate = LwPluginHost<JoinLwPlugin, &Join_lw_plugin>::Activate;
inline constexpr auto& EdgeJoinActivate =
    LwPluginHost<EdgeJoinLwPlugin, &EdgeJoin_lw_plugin>::Activate;
int Activate_JoinCmd(int version, HostGlobalFunc* global, void* local, void* serverData);

void* GetJoin(void* inst, unsigned long id);
int SetJoin(void* inst, unsigned long id, void* value);
void* GetEdgeJoin(void* inst, unsigned long id);
int SetEdgeJoin(void* inst, unsigned long id, void* value);

inline constexpr auto& JoinSelectAllEditToolFnc =
    NurbsButtons<JoinLwPlugin, &Join_lw_plugin>::SelectAll;
inline constexpr auto& JoinSaveToValutFnc =
    NurbsButtons<JoinLwPlugin, &Join_lw_plugin>::SaveToVault;
inline constexpr auto& EdgeJoinSelectAllEditToolFnc =
    NurbsButtons<EdgeJoinLwPlugin, &EdgeJoin_lw_plugin>::SelectAll;
inline constexpr auto& EdgeJoinSaveToValutFnc =
    NurbsButtons<EdgeJoinLwPlugin, &EdgeJoin_lw_plugin>::SaveToVault;

#pragma once

// The Flat Patch server ("MENU_VEMRO2023_Flat Patch"): the user picks edges (curve segments and
// surface edges) with the edge tool; every build fills the closed loops they form, seen from
// the ground viewport, with trimmed flat surfaces (FlatPatchNurbs, ntools/edit/FlatPatchNurbs.h)
// and commits them. The layer is read with its background layers. A build computes only while
// the layer's object holds exactly one zone of picks.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/EdgTool.h"

class FlatPatchLwPlugin : public LwPlugin<EdgTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern FlatPatchLwPlugin FlatPatch_lw_plugin;

enum e_FlatPatchCtl : unsigned long {
    e_FlatPatchCtlSelectAll = 0x8000,
    e_FlatPatchCtlAxis = 0x8001,
    e_FlatPatchCtlHoles = 0x8002,
    e_FlatPatchCtlRemCur = 0x8003,
};

inline constexpr auto& FlatPatchActivate =
    LwPluginHost<FlatPatchLwPlugin, &FlatPatch_lw_plugin>::Activate;

void* GetFlatPatch(void* inst, unsigned long id);
int SetFlatPatch(void* inst, unsigned long id, void* value);

inline constexpr auto& FlatPatchSelectAllEditToolFnc =
    NurbsButtons<FlatPatchLwPlugin, &FlatPatch_lw_plugin>::SelectAll;

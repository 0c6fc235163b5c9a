#pragma once

// The Terrain Patch server ("MENU_VEMRO2023_Terrain Patch"): one Bezier surface draped over the
// layer as seen from the ground viewport (the global "PickPortAxis"), fitted through the
// layer's points or onto its surfaces (TerrainPatchNurbs, ntools/edit/TerrainPatchNurbs.h). The
// tool needs no picks: a plain edit tool with its on-screen viewport button; every build
// rebuilds the surface from the layer (read with its background layers) and the options, and
// writes it beside what is there (nothing is removed). Nothing is built before the user first
// presses in a viewport or engages the tool.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/EditTool.h"

class TerrainPatchLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern TerrainPatchLwPlugin TerrainPatch_lw_plugin;

enum e_TerrainPatchCtl : unsigned long {
    e_TerrainPatchCtlMode = 0x8010,
    e_TerrainPatchCtlCountU = 0x8011,
    e_TerrainPatchCtlCountV = 0x8012,
    e_TerrainPatchCtlShowPnt = 0x8013,
    e_TerrainPatchCtlShowIso = 0x8014,
    // "Sketch Color", "Surface" and "Ground Viewport" are the common ids 0x8400, 0x8402, 0x8403.
};

inline constexpr auto& TerrainPatchActivate =
    LwPluginHost<TerrainPatchLwPlugin, &TerrainPatch_lw_plugin>::Activate;

void* GetTerrainPatch(void* inst, unsigned long id);
int SetTerrainPatch(void* inst, unsigned long id, void* value);
// The ground viewport's stored value (the first tag of the global "PickPortAxis"); null before
// start-up.
Tag* TerrainPatchViewTag();

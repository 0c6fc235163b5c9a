#pragma once

// The Patch server ("MENU_VEMRO2023_Patch"): the user picks boundary curves (curve segments and
// surface edges, as the patch options allow) and the tool builds one NURBS surface through
// them: a loft through two or more U curves, or a network patch through U curves and the V
// curves that cross them (the zone completes the network's missing boundaries). The core tool
// is the PatchTool (tool/PatchTool.h), whose one zone per layer sorts the picks; the operation
// is PatchNurbs (ntools/edit/PatchNurbs.h).
//
// The tool follows the frame of NurbsServerKit.h; the layer is read with the background layers
// (so that their curves can bound a patch). A build computes only while the foreground layer
// holds exactly one zone; with "Remove Curves" on, the picked curves leave the layer (their
// unpicked edges come back as curves) and picked surfaces stay.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/PatchTool.h"

class PatchLwPlugin : public LwPlugin<PatchTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern PatchLwPlugin Patch_lw_plugin;

// The panel's controls.
enum e_PatchCtl : unsigned long {
    e_PatchCtlClosed = 0x8000,
    e_PatchCtlMode = 0x8001,
    e_PatchCtlDir = 0x8002,
    e_PatchCtlCurSeg = 0x8010,
    e_PatchCtlSurfEdg = 0x8011,
    e_PatchCtlOpenEdg = 0x8012,
    e_PatchCtlRemCur = 0x8013,
    e_PatchCtlShowIndex = 0x8021,
    e_PatchCtlShowOrient = 0x8022,
};

inline constexpr auto& PatchActivate = LwPluginHost<PatchLwPlugin, &Patch_lw_plugin>::Activate;

// The commands "MENU_VEMRO2023_Quad To Patch" and "MENU_VEMRO2023_Patch To Quad".
int QuadToPatchActivate(int version, HostGlobalFunc* global, void* local, void* serverData);
int PatchToQuadActivate(int version, HostGlobalFunc* global, void* local, void* serverData);

void* GetPatch(void* inst, unsigned long id);
int SetPatch(void* inst, unsigned long id, void* value);

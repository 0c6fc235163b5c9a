#pragma once

// The Soft Edge server ("MENU_VEMRO2023_Edge Tangents"): the user picks edges shared by two
// surfaces (and, on a picked edge's surfaces, which sides to adjust); every build makes the
// adjusted Bezier and NURBS surfaces meet tangentially along the picked edges (SoftNurbs,
// ntools/edit/SoftNurbs.h) and commits it: the elements touching the picked edges removed and
// their copies written. The core tool is SoftTool (tool/SoftTool.h), one zone per picked edge.
//
// The tool follows the frame of NurbsServerKit.h. A build with no zone replaces nothing.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/SoftTool.h"

class EdgeSoftHardLwPlugin : public LwPlugin<SoftTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern EdgeSoftHardLwPlugin EdgeSoftHard_lw_plugin;

enum e_SoftEdgeCtl : unsigned long {
    e_SoftEdgeCtlResetWght = 0x8000,
    e_SoftEdgeCtlShowNorm = 0x8001,
    e_SoftEdgeCtlShowTan = 0x8002,
    e_SoftEdgeCtlShowWght = 0x8003,
};

inline constexpr auto& EdgeSoftHardActivate =
    LwPluginHost<EdgeSoftHardLwPlugin, &EdgeSoftHard_lw_plugin>::Activate;

void* GetEdgeSoftHard(void* inst, unsigned long id);
int SetEdgeSoftHard(void* inst, unsigned long id, void* value);

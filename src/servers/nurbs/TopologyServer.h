#pragma once

// The Topology server ("MENU_VEMRO2023_Topology TR"): shows how the NURBS elements of the
// foreground layer connect: its open or shared surface edges, or the ends of its open curves
// (all, the disconnected or the connected ones), and on request the indexes of its elements,
// edges and stored points. It picks nothing and writes nothing: every build analyses the kept
// model with the option set "Topology" (ntools/edit/TopologyNurbs.h) and the adapter draws the
// analysis until the next build.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/EditTool.h"

class TopologyTRLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern TopologyTRLwPlugin TopologyTR_lw_plugin;

// The panel's controls.
enum e_TopologyTRCtl : unsigned long {
    e_TopologyTRCtlMode = 0x8000,
    e_TopologyTRCtlShowElemI = 0x8002,
    e_TopologyTRCtlShowEdgI = 0x8003,
    e_TopologyTRCtlShowPntI = 0x8004,
    e_TopologyTRCtlShowCuv = 0x8005,
    e_TopologyTRCtlShowDuv = 0x8006,
};

inline constexpr auto& TopologyTRActivate =
    LwPluginHost<TopologyTRLwPlugin, &TopologyTR_lw_plugin>::Activate;

void* GetTopologyTR(void* inst, unsigned long id);
int SetTopologyTR(void* inst, unsigned long id, void* value);

#pragma once

// The Offset Edge server ("MENU_VEMRO2023_Offset Edge TR"): the user picks surface and polygon
// edges (whole surfaces and polygons with the control key), each with its own signed distance
// (its zone handle), and every build moves the surfaces' boundary at those edges across them
// by that distance, on one side ("Single") or both ("Double"); the rebuilt surfaces replace the
// originals, and only those. The operation is ntools/edit/OffsetEdgNurbs.h with the option set
// "OffsetEdg".
//
// The tool follows the frame of NurbsServerKit.h and OffsetServerKit.h; the layer's elements
// are quantized when it is read. A build commits with the replaced elements removed
// (WriteRemove); without zones nothing is written and no result is kept. Curve segments are
// not picked.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/OffsetTool.h"

class OffsetEdgeTRLwPlugin : public LwPlugin<OffsetTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern OffsetEdgeTRLwPlugin OffsetEdgeTR_lw_plugin;

// The panel's controls.
enum e_OffsetEdgeTRCtl : unsigned long {
    e_OffsetEdgeTRCtlMode = 0x8002,
    e_OffsetEdgeTRCtlOffset = 0x8003,
    e_OffsetEdgeTRCtlNurbTopo = 0x8004,
    e_OffsetEdgeTRCtlShowHnd = 0x8007,
    e_OffsetEdgeTRCtlShowDim = 0x8008,
    e_OffsetEdgeTRCtlShowIso = 0x8009,
};

inline constexpr auto& OffsetEdgeTRActivate =
    LwPluginHost<OffsetEdgeTRLwPlugin, &OffsetEdgeTR_lw_plugin>::Activate;

void* GetOffsetEdgeTR(void* inst, unsigned long id);
int SetOffsetEdgeTR(void* inst, unsigned long id, void* value);

#pragma once

// The Round Edge server ("MENU_VEMRO2023_Round Edge TR"): the user picks shared edges of flat
// surfaces, grid surfaces and polygons whose faces meet at least at "Angle Threshold" (whole
// surfaces and polygons with the control key), each with its own radius or distance (its zone
// handle, never below 0), and every build rounds them: fillet, chamfer or blend ("Mode"), the
// faces cut back and joined by the rounding surfaces, corner patches where rounded edges meet.
// The operation is ntools/edit/RoundEdgNurbs.h with the option set "RoundEdg".
//
// The tool follows the frame of NurbsServerKit.h and OffsetServerKit.h; the layer's elements
// are quantized when it is read. A build commits with the replaced faces removed
// (WriteRemove); without zones nothing is written and no result is kept. Where the host's
// single-precision display is too coarse for the rounds (far from the origin) a build that
// rounds says so once a tool; what it writes is the same as nearer the origin.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/OffsetTool.h"

class RoundEdgeTRLwPlugin : public LwPlugin<OffsetTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;

    // The note that the host's display cannot show the rounds so far from the origin was told
    // (once a tool).
    bool m_farTold = false;
};

extern RoundEdgeTRLwPlugin RoundEdgeTR_lw_plugin;

// The panel's controls.
enum e_RoundEdgeTRCtl : unsigned long {
    e_RoundEdgeTRCtlSelectAll = 0x8000,
    e_RoundEdgeTRCtlAngle = 0x8001,
    e_RoundEdgeTRCtlMode = 0x8002,
    e_RoundEdgeTRCtlValue = 0x8003,
    e_RoundEdgeTRCtlBlend = 0x8004,
    e_RoundEdgeTRCtlNurbTopo = 0x8005,
    e_RoundEdgeTRCtlShowHnd = 0x8008,
    e_RoundEdgeTRCtlShowDim = 0x8009,
    e_RoundEdgeTRCtlShowIso = 0x8010,
};

inline constexpr auto& RoundEdgeTRActivate =
    LwPluginHost<RoundEdgeTRLwPlugin, &RoundEdgeTR_lw_plugin>::Activate;

void* GetRoundEdgeTR(void* inst, unsigned long id);
int SetRoundEdgeTR(void* inst, unsigned long id, void* value);

inline constexpr auto& RoundEdgeTRSelectAllEditToolFnc =
    NurbsButtons<RoundEdgeTRLwPlugin, &RoundEdgeTR_lw_plugin>::SelectAll;

#pragma once

// The Offset Curve server ("MENU_VEMRO2023_Offset TR"): the user picks curve segments, polygon
// edges and surface edges, each with its own signed distance (its zone handle), and every
// build writes their offsets in the plane of the chosen view ("Ground Viewport") as new curves:
// one side ("Single") or both sides of open chains ("Double"), joined at open ends when
// "Connect Open Ends" is on. With "Remove Base Curves" on the picked curves are replaced by
// their unpicked pieces. Both switches have one value per mode. The operation is
// ntools/edit/OffsetCurNurbs.h with the option set "OffsetCur".
//
// The tool follows the frame of NurbsServerKit.h and OffsetServerKit.h; the layer is read with
// every layer's elements (layer code 3). A build commits the operation with its replaced
// elements removed (WriteRemove); without zones nothing is written and no result is kept.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/OffsetTool.h"

class OffsetTRLwPlugin : public LwPlugin<OffsetTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern OffsetTRLwPlugin OffsetTR_lw_plugin;

// The panel's controls.
enum e_OffsetTRCtl : unsigned long {
    e_OffsetTRCtlSelectAll = 0x8000,
    e_OffsetTRCtlAxis = 0x8001,
    e_OffsetTRCtlMode = 0x8002,
    e_OffsetTRCtlOffset = 0x8003,
    e_OffsetTRCtlConnect = 0x8004,
    e_OffsetTRCtlDelete = 0x8005,
    e_OffsetTRCtlFixTan = 0x8006,
    e_OffsetTRCtlShowHnd = 0x8007,
    e_OffsetTRCtlShowDim = 0x8008,
    e_OffsetTRCtlShowIso = 0x8009,
};

inline constexpr auto& OffsetTRActivate =
    LwPluginHost<OffsetTRLwPlugin, &OffsetTR_lw_plugin>::Activate;

void* GetOffsetTR(void* inst, unsigned long id);
int SetOffsetTR(void* inst, unsigned long id, void* value);

inline constexpr auto& OffsetTRSelectAllEditToolFnc =
    NurbsButtons<OffsetTRLwPlugin, &OffsetTR_lw_plugin>::SelectAll;

#pragma once

// The Round Corner server ("MENU_VEMRO2023_Round Corner TR"): the user clicks next to corners
// of curves and of the loops of triangles, quads, polygon islands and flat surfaces sharper
// than "Angle Threshold" (all of them with the control key), each corner with its own radius
// or distance (its zone handle, never below 0), and every build rounds them: fillet, chamfer
// or blend ("Mode"), the rounded curves and faces replacing their sources. The operation is
// ntools/edit/RoundCornNurbs.h with the option set "RoundCorn".
//
// The tool follows the frame of NurbsServerKit.h. A build commits with the replaced curves and
// faces removed (WriteRemove); without zones nothing is written and no result is kept.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/CornTool.h"

template <class T>
class Pt0ParamSel;

class RoundCornTRLwPlugin : public LwPlugin<CornTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern RoundCornTRLwPlugin RoundCornTR_lw_plugin;

// The panel's controls.
enum e_RoundCornTRCtl : unsigned long {
    e_RoundCornTRCtlSelectAll = 0x8000,
    e_RoundCornTRCtlAngle = 0x8001,
    e_RoundCornTRCtlMode = 0x8002,
    e_RoundCornTRCtlBlend = 0x8003,
    e_RoundCornTRCtlLimits = 0x8004,
    e_RoundCornTRCtlValue = 0x8005,
    e_RoundCornTRCtlShowHnd = 0x8006,
    e_RoundCornTRCtlShowDim = 0x8007,
};

inline constexpr auto& RoundCornTRActivate =
    LwPluginHost<RoundCornTRLwPlugin, &RoundCornTR_lw_plugin>::Activate;

void* GetRoundCornTR(void* inst, unsigned long id);
int SetRoundCornTR(void* inst, unsigned long id, void* value);

inline constexpr auto& RoundCornTRSelectAllEditToolFnc =
    NurbsButtons<RoundCornTRLwPlugin, &RoundCornTR_lw_plugin>::SelectAll;

// The zones of the tool's first list as a corner selection, sorted by element, loop and edge;
// false (nothing to round) without zones.
bool RoundCornZones(CornTool const& tool, Pt0ParamSel<double>& sel);

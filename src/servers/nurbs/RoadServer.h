#pragma once

// The Road server ("MENU_VEMRO2023_Road TR"): the user picks curve segments, polygon edges and
// surface edges as a road's centre path, each carrying the road's full width (its zone
// handle, never below 0), and every build writes the road in the plane of the chosen view
// ("Ground Viewport"): its outline as curves or flat surfaces ("Road Geometry"), the lane
// lines that divide it into equal lanes ("Road Lanes", "Count") and one line on each side at
// a distance inside its edge ("Road Side Lane", "Width"). The lane settings are kept per
// sketch colour of the path; "Edit Mode" "Sketch Color" changes only those of the colour
// chosen in the pop-up below it, "All" those of every colour. The operation is
// ntools/edit/RoadNurbs.h with the option set "Road".
//
// The tool follows the frame of NurbsServerKit.h and OffsetServerKit.h; the layer is read with
// every layer's elements and their sketch colours. A build commits the road with the picked
// curves it replaces removed (WriteRemove); without zones nothing is written and no result is
// kept.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/OffsetTool.h"

class RoadTRLwPlugin : public LwPlugin<OffsetTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern RoadTRLwPlugin RoadTR_lw_plugin;

// The panel's controls.
enum e_RoadTRCtl : unsigned long {
    e_RoadTRCtlSelectAll = 0x8000,
    e_RoadTRCtlAxis = 0x8001,
    e_RoadTRCtlEditMode = 0x8002,
    e_RoadTRCtlSketch = 0x8003,
    e_RoadTRCtlGeom = 0x8004,
    e_RoadTRCtlWidth = 0x8005,
    e_RoadTRCtlLanes = 0x8006,
    e_RoadTRCtlCount = 0x8007,
    e_RoadTRCtlSLanes = 0x8008,
    e_RoadTRCtlSWidth = 0x8009,
    e_RoadTRCtlShowZone = 0x800a,
    e_RoadTRCtlShowHnd = 0x800b,
    e_RoadTRCtlShowDim = 0x800c,
};

inline constexpr auto& RoadTRActivate = LwPluginHost<RoadTRLwPlugin, &RoadTR_lw_plugin>::Activate;

void* GetRoadTR(void* inst, unsigned long id);
int SetRoadTR(void* inst, unsigned long id, void* value);

// The sketch-colour pop-up: the number of colours among the tool's zones (0 without a tool),
// and the name of the i-th of them in colour order (null past them or without a tool).
int RoadTR_SketchColorCount(void* data);
char const* RoadTR_SketchColorName(void* data, int index);

inline constexpr auto& RoadTRSelectAllEditToolFnc =
    NurbsButtons<RoadTRLwPlugin, &RoadTR_lw_plugin>::SelectAll;

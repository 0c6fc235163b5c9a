#pragma once

// The quad-grid servers over the quad-surface tool (tool/SegTool.h, QuadSurfTool), whose one
// zone holds a rectangle of picked quads or grid surfaces:
//   Quads Patch ("MENU_VEMRO2023_Quads Patch"): a grid of quads becomes one Bezier patch on the
//   quads' points, a grid of grid surfaces the quads of their control points (QuadsPatchNurbs);
//   once the first pick decides the kind, only that kind can be picked.
//   Quad UV TR ("MENU_VEMRO2023_QuadUv"): the picked grid receives chord-length UVs in the
//   current UV map, continuous over the whole grid (QuadUvNurbs); quads and grid surfaces may
//   be picked together.
//
// The tools follow the frame of NurbsServerKit.h; a build computes only while the layer holds
// exactly one zone.
//
// Host user-interface thread only.

#include "base/DynamicGrid.h"
#include "cell/PntTopo.h"
#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/SegTool.h"

class QuadsPatchLwPlugin : public LwPlugin<QuadSurfTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

class QuadUvLwPlugin : public LwPlugin<QuadSurfTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern QuadsPatchLwPlugin QuadsPatch_lw_plugin;
extern QuadUvLwPlugin QuadUv_lw_plugin;

enum e_QuadsPatchCtl : unsigned long {
    e_QuadsPatchCtlSelectAll = 0x8000,
    e_QuadsPatchCtlShow = 0x8002,
};

enum e_QuadUvCtl : unsigned long {
    e_QuadUvCtlAlign = 0x8011,
    e_QuadUvCtlFlipU = 0x8012,
    e_QuadUvCtlFlipV = 0x8013,
    e_QuadUvCtlApply = 0x8401,
    e_QuadUvCtlSurface = 0x8402,
    e_QuadUvCtlUSize = 0x8412,
    e_QuadUvCtlVSize = 0x8413,
    e_QuadUvCtlPreset = 0x8417,
    e_QuadUvCtlStretchU = 0x8418,
    e_QuadUvCtlStretchV = 0x8419,
};

inline constexpr auto& QuadsPatchActivate =
    LwPluginHost<QuadsPatchLwPlugin, &QuadsPatch_lw_plugin>::Activate;
inline constexpr auto& QuadUvActivate = LwPluginHost<QuadUvLwPlugin, &QuadUv_lw_plugin>::Activate;

void* GetQuadsToPatch(void* inst, unsigned long id);
int SetQuadsToPatch(void* inst, unsigned long id, void* value);
void* GetQuadUv(void* inst, unsigned long id);
int SetQuadUv(void* inst, unsigned long id, void* value);

inline constexpr auto& QuadsPatchSelectAllEditToolFnc =
    NurbsButtons<QuadsPatchLwPlugin, &QuadsPatch_lw_plugin>::SelectAll;

// The picked grid of the layer's one zone (each cell's down edge); false unless the layer holds
// exactly one zone with a grid.
bool QuadServerPicks(QuadSurfTool const& tool, DynamicGrid<SurfEtp>& out);

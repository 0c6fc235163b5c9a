#pragma once

// The refine, freeze and minimize servers:
//   Refine ("MENU_VEMRO2023_Refine") refines every curve and surface of the foreground layer's
//     NURBS model adaptively by the "Refine" option set's angle and ratio (RefineNurbs);
//   Refine Edge ("MENU_VEMRO2023_Refine Edge") refines the picked curve segments and rows of
//     surface edges: adaptively, or in manual mode by exactly the knots the user queued and
//     marked for removal on them (RefineTool, the same option set);
//   Freeze Nurbs ("MENU_VEMRO2023_FreezeNurbs") turns the model into lines and polygons at a
//     fixed or an adaptive density (FreezeNurbs, the "Freeze" set);
//   Minimize ("MENU_VEMRO2023_Minimize") and Minimize Edge ("MENU_VEMRO2023_Minimize Edge")
//     remove redundant corners and knots and merge coplanar faces, on the whole layer or on
//     the picked edges (OptimizeNurbs, the "ReduceEdg" set shared by both panels).
//
// The tools follow the frame of NurbsServerKit.h; each build commits a fresh operation with its
// replaced elements removed (WriteRemove). Refine, Freeze Nurbs and Minimize pick nothing: their
// core tool is the plain edit tool. Minimize Edge minimizes the first zone's edges, and only
// while the layer's tool works on one object with a zone: with no zone (nothing picked, or the
// last pick taken out) nothing is minimized and the layer stays as it was; with more than one,
// its last result stays.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/EdgTool.h"
#include "tool/EditTool.h"
#include "tool/RefineTool.h"

class RefineLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

class EdgeRefineLwPlugin : public LwPlugin<RefineTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

class FreezeNurbsLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;

    // A freeze refused past the budget was told (ServerErrorOnce): cleared by a freeze that
    // computes and by the first build after an activation or reset.
    int m_budgetTold = 0;
};

class MinimizeLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

class MinimizeEdgeLwPlugin : public LwPlugin<EdgTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
};

extern RefineLwPlugin Refine_lw_plugin;
extern EdgeRefineLwPlugin EdgeRefine_lw_plugin;
extern FreezeNurbsLwPlugin FreezeNurbs_lw_plugin;
extern MinimizeLwPlugin Minimize_lw_plugin;
extern MinimizeEdgeLwPlugin MinimizeEdge_lw_plugin;

// The panels' controls.
enum e_RefineCtl : unsigned long {
    e_RefineCtlAngle = 0x8000,
    e_RefineCtlRatio = 0x8001,
    e_RefineCtlLow = 0x8002,
    e_RefineCtlMedium = 0x8003,
    e_RefineCtlHigh = 0x8004,
    e_RefineCtlNormalize = 0x8005,
    e_RefineCtlShowKnots = 0x8010,
    e_RefineCtlShowKnotsVal = 0x8011,
};
enum e_EdgeRefineCtl : unsigned long {
    e_EdgeRefineCtlSelectAll = 0x8000,
    e_EdgeRefineCtlMode = 0x8001,
    e_EdgeRefineCtlManual = 0x8002,
    e_EdgeRefineCtlAngle = 0x8003,
    e_EdgeRefineCtlRatio = 0x8004,
    e_EdgeRefineCtlLow = 0x8005,
    e_EdgeRefineCtlMedium = 0x8006,
    e_EdgeRefineCtlHigh = 0x8007,
    e_EdgeRefineCtlShowKnots = 0x8012,
    e_EdgeRefineCtlShowKnotsVal = 0x8013,
};
enum e_FreezeCtl : unsigned long {
    e_FreezeCtlMode = 0x8001,
    e_FreezeCtlDiv = 0x8002,
    e_FreezeCtlAngle = 0x8003,
    e_FreezeCtlLow = 0x8011,
    e_FreezeCtlMedium = 0x8012,
    e_FreezeCtlHigh = 0x8013,
    e_FreezeCtlRatio = 0x8014,
    e_FreezeCtlShowIso = 0x8020,
};
enum e_MinimizeCtl : unsigned long {
    e_MinimizeCtlSelectAll = 0x8000, // Minimize Edge only
    e_MinimizeCtlCorn = 0x8001,
    e_MinimizeCtlAngle = 0x8002,
    e_MinimizeCtlKnot = 0x8003,
    e_MinimizeCtlThresh = 0x8004,
    e_MinimizeCtlShowCorn = 0x8010,
    e_MinimizeCtlShowKnot = 0x8011,
};

inline constexpr auto& RefineActivate = LwPluginHost<RefineLwPlugin, &Refine_lw_plugin>::Activate;
inline constexpr auto& EdgeRefineActivate =
    LwPluginHost<EdgeRefineLwPlugin, &EdgeRefine_lw_plugin>::Activate;
inline constexpr auto& FreezeNurbsActivate =
    LwPluginHost<FreezeNurbsLwPlugin, &FreezeNurbs_lw_plugin>::Activate;
inline constexpr auto& MinimizeActivate =
    LwPluginHost<MinimizeLwPlugin, &Minimize_lw_plugin>::Activate;
inline constexpr auto& MinimizeEdgeActivate =
    LwPluginHost<MinimizeEdgeLwPlugin, &MinimizeEdge_lw_plugin>::Activate;

void* GetRefine(void* inst, unsigned long id);
int SetRefine(void* inst, unsigned long id, void* value);
void* GetEdgeRefine(void* inst, unsigned long id);
int SetEdgeRefine(void* inst, unsigned long id, void* value);
void* GetFreezeNurbs(void* inst, unsigned long id);
int SetFreezeNurbs(void* inst, unsigned long id, void* value);
void* GetMinimize(void* inst, unsigned long id);
int SetMinimize(void* inst, unsigned long id, void* value);
void* GetMinimizeEdge(void* inst, unsigned long id);
int SetMinimizeEdge(void* inst, unsigned long id, void* value);

// The level buttons: the refine angle to 45, 15 or 10 degrees; the freeze presets of the
// current mode.
void Btn_RefineSetLevelLow(XPanelId panel, int ctl);
void Btn_RefineSetLevelMedium(XPanelId panel, int ctl);
void Btn_RefineSetLevelHigh(XPanelId panel, int ctl);
void Btn_EdgRefineSetLevelLow(XPanelId panel, int ctl);
void Btn_EdgRefineSetLevelMedium(XPanelId panel, int ctl);
void Btn_EdgRefineSetLevelHigh(XPanelId panel, int ctl);
void Btn_FreezeSetLevelLow(XPanelId panel, int ctl);
void Btn_FreezeSetLevelMedium(XPanelId panel, int ctl);
void Btn_FreezeSetLevelHigh(XPanelId panel, int ctl);

inline constexpr auto& RefineSaveToValutFnc =
    NurbsButtons<RefineLwPlugin, &Refine_lw_plugin>::SaveToVault;
inline constexpr auto& EdgeRefineSaveToValutFnc =
    NurbsButtons<EdgeRefineLwPlugin, &EdgeRefine_lw_plugin>::SaveToVault;
inline constexpr auto& EdgeRefineSelectAllEditToolFnc =
    NurbsButtons<EdgeRefineLwPlugin, &EdgeRefine_lw_plugin>::SelectAll;
inline constexpr auto& MinimizeSaveToValutFnc =
    NurbsButtons<MinimizeLwPlugin, &Minimize_lw_plugin>::SaveToVault;
inline constexpr auto& MinimizeEdgeSaveToValutFnc =
    NurbsButtons<MinimizeEdgeLwPlugin, &MinimizeEdge_lw_plugin>::SaveToVault;
inline constexpr auto& MinimizeEdgeSelectAllEditToolFnc =
    NurbsButtons<MinimizeEdgeLwPlugin, &MinimizeEdge_lw_plugin>::SelectAll;

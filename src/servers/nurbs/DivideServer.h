#pragma once

// The divide servers: the Divide tool ("MENU_VEMRO2023_Divide") cuts every edge of every
// element of the foreground layer's NURBS model into equal pieces, the Divide Edge tool
// ("MENU_VEMRO2023_DivideEdge") only the edges the user picks, both with the divide operation
// (ntools/edit/DivEdgNurbs.h) and the shared divide option set ("DivEdg"): by "Count" pieces
// an edge, or by pieces of about "Distance (aprox)"; the selected edges show their count and
// piece length, and the division points are marked.
//
// The tools follow the frame of NurbsServerKit.h; the layer's elements are quantized and their
// arc lengths cached once, when the layer is read. A build commits the operation with its
// replaced elements removed (WriteRemove). Divide Edge divides only the first zone's edges, and
// only while the layer's tool works on one object; with zones on several objects it commits its
// last division again. An edge asking for more than 4096 pieces is left as it was, and a
// division of more than a million pieces in all divides nothing; either is told once.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/EdgTool.h"
#include "tool/EditTool.h"

class DivideLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
    int m_told = 0; // the refusal last told (DivEdgNurbs::Refused)
};

class DivideEdgeLwPlugin : public LwPlugin<EdgTool> {
public:
    void* Panel() override;
    void UpdateMesh(st_MeshEditOp* op) override;
    int m_told = 0; // the refusal last told (DivEdgNurbs::Refused)
};

extern DivideLwPlugin Divide_lw_plugin;
extern DivideEdgeLwPlugin DivideEdge_lw_plugin;

// The panels' controls.
enum e_DivideCtl : unsigned long {
    e_DivideCtlSelectAll = 0x8000, // Divide Edge only
    e_DivideCtlMode = 0x8001,
    e_DivideCtlCount = 0x8002,
    e_DivideCtlDistance = 0x8004,
    e_DivideCtlShowCount = 0x8010,
    e_DivideCtlShowDist = 0x8011,
};

// The activations and the panels' buttons are the adapter's (LwPluginHost, NurbsButtons) on
// the tools' objects.
inline constexpr auto& DivideActivate = LwPluginHost<DivideLwPlugin, &Divide_lw_plugin>::Activate;
inline constexpr auto& DivideEdgeActivate =
    LwPluginHost<DivideEdgeLwPlugin, &DivideEdge_lw_plugin>::Activate;

void* GetDivide(void* inst, unsigned long id);
int SetDivide(void* inst, unsigned long id, void* value);
void* GetDivideEdge(void* inst, unsigned long id);
int SetDivideEdge(void* inst, unsigned long id, void* value);

inline constexpr auto& DivideSaveToValutFnc =
    NurbsButtons<DivideLwPlugin, &Divide_lw_plugin>::SaveToVault;
inline constexpr auto& DivideEdgeSelectAllEditToolFnc =
    NurbsButtons<DivideEdgeLwPlugin, &DivideEdge_lw_plugin>::SelectAll;

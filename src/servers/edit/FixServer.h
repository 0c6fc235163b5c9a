#pragma once

// The fix and analyse servers:
//
//   "MENU_VEMRO2023_FixPolygons" ("Fix Polygons", "VEMRO2020_FixAnalyze"), a command: repairs the
//       selected faces of the primary layer (coincident consecutive points merged, A-B-A spikes
//       removed, the start corner moved off a degenerate one; faces left with fewer than three
//       points, or with no corner that gives a normal, deleted), writes the changed faces back
//       and reports every counter in the host's information message. It refuses with "Select
//       only one foreground layer!" unless the host reports exactly one foreground layer.
//   "MENU_VEMRO2023_AnalyzeTool" ("Analyze", "VEMRO2020_Analyze"), a tool that writes nothing:
//       it marks problems of the curves of the whole primary layer in the viewports with rays,
//       by "Show Problem": 0 "Open Curve Ends" (both end tangents of every open curve), 1 "Loop
//       Disconnections" (every curve end that meets no other within the view threshold).
//
// Host user-interface thread only.

#include "base/BRay.h"
#include "base/DynamicString.h"
#include "mesh/polys/Polys.h"
#include "servers/frame/ToolServer.h"

#include <vector>

class GObj;

int Activate_w_FixPolygons(int version, HostGlobalFunc* global, void* local, void* serverData);

// The report of a run from the seven counters, in the order of the repair (see the source).
void FixPolygonsReport(DynamicString<char>& out, int const (&counts)[7]);

// The command's repair of the selected faces of the object's elements: the faces that may need
// it read into its polygons and repaired; bad and fixed list the polygons to delete and to
// write again.
void FixPolygonsRepair(GObj& obj, DynamicArray<int>& bad, DynamicArray<int>& fixed,
                       Polys::st_FIXPOLYS& counts);

struct st_AnalyzeData {
    LwElements* mesh; // every element of the primary layer
    CSnap* work;      // over it, for its curves; not the scene's engine
    st_ServerCodes codes;
};

enum e_AnalyzeCtl : unsigned long { e_AnalyzeCtlShow = 0x8000 };

int Activate_w_AnalyzeTool(int version, HostGlobalFunc* global, void* local, void* serverData);
void DoneAnalyze(void* inst);
void DrawAnalyze(void* inst, st_LWWireDrawAccess* access);
void EndAnalyze(void* inst, int keep);
char const* BuildAnalyze(void* inst, st_MeshEditOp* op);
void* PanelAnalyze(void* inst);
void* GetAnalyze(void* inst, unsigned long id);
int SetAnalyze(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpAnalyze = ServerCalls<st_AnalyzeData>::Help;
inline constexpr auto& DirtyAnalyze = ServerCalls<st_AnalyzeData>::Dirty;
inline constexpr auto& TestAnalyze = ServerCalls<st_AnalyzeData>::Test;
int DownAnalyze(void* inst, st_LWToolEvent* ev);
// The rays Draw shows now (for the viewports and the tests).
void AnalyzeRays(st_AnalyzeData& d, std::vector<BRay<double>>& out);

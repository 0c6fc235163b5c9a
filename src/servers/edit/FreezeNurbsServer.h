#pragma once

// The legacy freeze-NURBS tool server ("MENU_VEMRO2023_FreezeNurbsTool"): the selected NURBS
// geometry of the primary layer becomes plain geometry, each span cut into "Nurbs Divisions"
// pieces (1 to 512): every NURBS or flat trimmed surface becomes polygons (surfaces that share
// an edge give polygons that share the points along it), every NURBS curve that is not a
// polyline already becomes a polyline through its division points, with its sketch colour.
// Unselected geometry and selected polylines stay as they are.
//
// It converts at activation, on every click and on every panel change, and not after End until
// the next click (ConvertServerKit.h). It holds the primary model only and draws nothing.
//
// Host user-interface thread only.

#include "servers/edit/ConvertServerKit.h"

struct st_FreezeNurbsData {
    LwElements* primary; // the selected elements of the primary layer; the sink of Build
    int convert;         // 1: the next build converts
    st_ServerCodes codes;
};

// "Nurbs Divisions" in the legacy option block (an int, kept within 1 .. 512).
inline constexpr std::size_t c_freeze_nurbs_leg_divisions = 1400;

int Activate_w_FreezeNurbsTool(int version, HostGlobalFunc* global, void* local, void* serverData);

inline constexpr auto& DoneFreezeNurbsLeg = ConvertCalls<st_FreezeNurbsData>::Done;
inline constexpr auto& HelpFreezeNurbsLeg = ConvertCalls<st_FreezeNurbsData>::Help;
inline constexpr auto& DirtyFreezeNurbsLeg = ConvertCalls<st_FreezeNurbsData>::Dirty;
inline constexpr auto& TestFreezeNurbsLeg = ConvertCalls<st_FreezeNurbsData>::Test;
inline constexpr auto& DownFreezeNurbsLeg = ConvertCalls<st_FreezeNurbsData>::Down;
inline constexpr auto& EndFreezeNurbsLeg = ConvertCalls<st_FreezeNurbsData>::End;
void DrawFreezeNurbsLeg(void* inst, st_LWWireDrawAccess* access);
void* PanelFreezeNurbsLeg(void* inst);
char const* BuildFreezeNurbsLeg(void* inst, st_MeshEditOp* op);
void* GetFreezeNurbsLeg(void* inst, unsigned long id);
int SetFreezeNurbsLeg(void* inst, unsigned long id, void* value);

#pragma once

// The quad-to-NURBS tool server ("MENU_VEMRO2023_QuadNurbsTool"): patches of selected
// four-sided faces of the primary layer that form rectangular grids (edge-connected and
// consistently oriented) are replaced by one NURBS surface each: with "Conversion Mode"
// "Control Points" the grid's points are the surface's control net, with "Interpolated" the
// surface passes through them. Each surface keeps the sketch colour of its grid's first quad
// and faces as its quads did. Faces of other point counts stay as they are; a selection
// without quads writes nothing and removes nothing.
//
// The surfaces are written over the quads' own points: a grid point the surface uses is the
// host point the quads used, not a copy of it, so that nothing is left doubled where a quad
// stood; the quads' points no surface uses go with the quads. An interpolated surface's border
// control point that lands on a border point of its grid (a straight, evenly spaced border) is
// that point, so that an unselected neighbour keeps sharing it.
//
// It converts at activation, on every click and on every panel change, and not after End until
// the next click (ConvertServerKit.h).
//
// Host user-interface thread only.

#include "servers/edit/ConvertServerKit.h"

struct st_QuadNurbsData {
    LwElements* primary; // the selected faces of the primary layer; the sink of Build
    CSnap* work;         // over the primary model: its polygon set
    int convert;         // 1: the next build converts
    st_ServerCodes codes;
};

enum e_QuadNurbsCtl : unsigned long {
    e_QuadNurbsCtlMode = 0x8000,
};

// "Conversion Mode" in the legacy option block (an int): 0 "Control Points", 1 "Interpolated".
inline constexpr std::size_t c_quad_nurbs_leg_mode = 1396;

int Activate_w_QuadNurbsTool(int version, HostGlobalFunc* global, void* local, void* serverData);

inline constexpr auto& DoneQuadNurbs = ConvertCalls<st_QuadNurbsData>::Done;
inline constexpr auto& HelpQuadNurbs = ConvertCalls<st_QuadNurbsData>::Help;
inline constexpr auto& DirtyQuadNurbs = ConvertCalls<st_QuadNurbsData>::Dirty;
inline constexpr auto& TestQuadNurbs = ConvertCalls<st_QuadNurbsData>::Test;
inline constexpr auto& DownQuadNurbs = ConvertCalls<st_QuadNurbsData>::Down;
inline constexpr auto& EndQuadNurbs = ConvertCalls<st_QuadNurbsData>::End;
void DrawQuadNurbs(void* inst, st_LWWireDrawAccess* access);
void* PanelQuadNurbs(void* inst);
char const* BuildQuadNurbs(void* inst, st_MeshEditOp* op);
void* GetQuadNurbs(void* inst, unsigned long id);
int SetQuadNurbs(void* inst, unsigned long id, void* value);

#pragma once

// The curves-to-surface tool server ("MENU_VEMRO2023_CursToSurfTool"): the selected curves of
// the primary layer become filled planar faces. The curves are cut at their crossings in the
// plane across the axis along which their box is thinnest, grouped into connected groups with
// their outline and hole loops, and every bounded region becomes a polygon ("Geometry Type"
// "polygons": edges frozen to "max freeze error", split into convex pieces with "Convex
// Polygons") or a flat trimmed NURBS surface ("nurbs"), facing down that axis (up with "Flip
// Polygons"). With "Make Holes" a region inside another's outline is cut out of it and not
// filled; without, both are filled and the outer one keeps the inner as its hole, so the faces
// never overlap. With "Remove Curves" every selected curve is deleted, also one that bounds no
// region. New faces get the options' "SketchColor".
//
// It converts at activation, on every click and on every panel change, and not after End until
// the next click (ConvertServerKit.h). Nothing is written without a selected curve.
//
// Host user-interface thread only.

#include "servers/edit/ConvertServerKit.h"

struct st_CursToSurfData {
    LwElements* primary; // the selected curves of the primary layer; the sink of Build
    CSnap* work;         // over the primary model: its curves
    int convert;         // 1: the next build converts
    st_ServerCodes codes;
};

// The panel's own controls ("Geometry Type" and "max freeze error" are the common ids).
enum e_CursToSurfCtl : unsigned long {
    e_CursToSurfCtlConvex = 0x8000,
    e_CursToSurfCtlHoles = 0x8001,
    e_CursToSurfCtlRemove = 0x8002,
    e_CursToSurfCtlFlip = 0x8003,
};

// Where the switches live in the legacy option block (ints).
struct CursToSurfLeg {
    static constexpr std::size_t c_convex = 1380;
    static constexpr std::size_t c_holes = 1384;
    static constexpr std::size_t c_remove = 1388;
    static constexpr std::size_t c_flip = 1392;
};

int Activate_w_CursToSurfTool(int version, HostGlobalFunc* global, void* local, void* serverData);

inline constexpr auto& DoneCursToSurf = ConvertCalls<st_CursToSurfData>::Done;
inline constexpr auto& HelpCursToSurf = ConvertCalls<st_CursToSurfData>::Help;
inline constexpr auto& DirtyCursToSurf = ConvertCalls<st_CursToSurfData>::Dirty;
inline constexpr auto& TestCursToSurf = ConvertCalls<st_CursToSurfData>::Test;
inline constexpr auto& DownCursToSurf = ConvertCalls<st_CursToSurfData>::Down;
inline constexpr auto& EndCursToSurf = ConvertCalls<st_CursToSurfData>::End;
void DrawCursToSurf(void* inst, st_LWWireDrawAccess* access);
void* PanelCursToSurf(void* inst);
char const* BuildCursToSurf(void* inst, st_MeshEditOp* op);
void* GetCursToSurf(void* inst, unsigned long id);
int SetCursToSurf(void* inst, unsigned long id, void* value);

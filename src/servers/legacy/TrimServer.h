#pragma once

// The trim and extend tool servers ("MENU_VEMRO2023_TrimTool", "MENU_VEMRO2023_ExtendTool"):
// click tools on the selected curves of the primary layer. Trim cuts away the piece of the
// clicked curve that lies between its crossings with the other curves; extend lengthens the
// clicked end of a curve to the next curve it meets. Both follow the older tools' frame
// (LegacyServer.h) in the pick shape and cut in the click tools' plane (LegacyCutPlane).
//
// Build: when the layer changed, the selected elements are read again and the engine's
// topology rebuilt (trim with UVs). A press not yet built is then acted on at the stored event:
//   trim    with "trim curves", the curve under the click loses its picked piece (the host
//           element replaced by the pieces left); otherwise, with "trim polygons", the polygon
//           under the click is only picked. The host keeps each trim by the press's test 4.
//   extend  the curve under the click is prolonged from its nearer end to its first crossing
//           with the set; with "Reduce" the curve itself is moved to end there (its element
//           replaced), without it the connecting line is added. Each extend is accepted at once
//           (test 2).
// A click beside every curve writes nothing.
//
// Panels: trim 0x8000 "trim curves", 0x8001 "trim polygons"; extend 0x8000 "Reduce".
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

struct st_TrimData : LegacyPickData {};
struct st_ExtendData : LegacyPickData {};

enum e_TrimCtl : unsigned long {
    e_TrimCtlCurves = 0x8000,
    e_TrimCtlPolygons = 0x8001,
};
enum e_ExtendCtl : unsigned long {
    e_ExtendCtlReduce = 0x8000,
};

int Activate_w_TrimTool(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_ExtendTool(int version, HostGlobalFunc* global, void* local, void* serverData);

char const* BuildTrim(void* inst, st_MeshEditOp* op);
void* PanelTrim(void* inst);
void* GetTrim(void* inst, unsigned long id);
int SetTrim(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfTrim;
inline constexpr auto& DoneTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::Done;
inline constexpr auto& DrawTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::Draw;
inline constexpr auto& HelpTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::Help;
inline constexpr auto& DirtyTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::Dirty;
inline constexpr auto& DownTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::Down;
inline constexpr auto& EventTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::Event;
inline constexpr auto& TestTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::Test;
inline constexpr auto& EndTrim = LegacyPickCalls<st_TrimData, VH_TEST_KEEP_AND_NEW>::End;

char const* BuildExtend(void* inst, st_MeshEditOp* op);
void* PanelExtend(void* inst);
void* GetExtend(void* inst, unsigned long id);
int SetExtend(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfExtend;
inline constexpr auto& DoneExtend = LegacyPickCalls<st_ExtendData, VH_TEST_REBUILD>::Done;
inline constexpr auto& DrawExtend = LegacyPickCalls<st_ExtendData, VH_TEST_REBUILD>::Draw;
inline constexpr auto& HelpExtend = LegacyPickCalls<st_ExtendData, VH_TEST_REBUILD>::Help;
inline constexpr auto& DirtyExtend = LegacyPickCalls<st_ExtendData, VH_TEST_REBUILD>::Dirty;
inline constexpr auto& DownExtend = LegacyPickCalls<st_ExtendData, VH_TEST_REBUILD>::Down;
inline constexpr auto& EventExtend = LegacyPickCalls<st_ExtendData, VH_TEST_REBUILD>::Event;
inline constexpr auto& TestExtend = LegacyPickCalls<st_ExtendData, VH_TEST_REBUILD>::Test;
inline constexpr auto& EndExtend = LegacyPickCalls<st_ExtendData, VH_TEST_REBUILD>::End;

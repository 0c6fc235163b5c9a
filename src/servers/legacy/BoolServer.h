#pragma once

// The boolean click tool server ("MENU_VEMRO2023_BoolTool"): the clicked element is combined
// with the other selected elements of the primary layer. A clicked closed curve is added to,
// subtracted from or intersected with the other curves of the click tools' plane
// (LegacyCutPlane); a clicked polygon volume likewise with the other volumes. It follows the
// older tools' frame (LegacyServer.h) in the pick shape, like trim.
//
// Build: when the layer changed, the selected elements are read again and the engine's curves
// and volumes (with UVs) rebuilt. A press not yet built is then acted on at the stored event:
// with "bool_tool curves" a curve under the click is the cutter of the curve boolean (a click
// on a curve never reaches the volumes, even with one under the cursor too); otherwise, with
// "bool_tool polygons", the closed volume under the click is the cutter of the volume boolean
// (tolerance 1e-6 of the largest side of the box of the clicked volume and of the volumes whose
// boxes meet it, and no less than 16 units of rounding of their largest coordinate; volumes
// farther off do not widen it), and after a subtraction with "keep cut object" it is written
// back as new polygons; an intersection that leaves nothing (volumes that only touch or lie
// apart) writes and removes nothing and says so (c_bool_empty_int). A click
// beside every element writes nothing. The host keeps each click's result by the press's test 4;
// the edit is left to the host.
//
// Panel: 0x8407 "boolean" (add, sub, int), 0x8002 "keep cut object" (shown with sub; a divider
// after it), 0x8003 "bool_tool curves", 0x8004 "bool_tool polygons".
//
// Host user-interface thread only.

#include "mesh/boolean/RTBool.h"
#include "servers/legacy/LegacyServer.h"

struct st_BoolData : LegacyPickData {};

// What an intersection that leaves nothing says.
inline constexpr char const* c_bool_empty_int =
    "The clicked volume and the others have no volume in common (they only touch or lie "
    "apart): the intersection is empty and nothing is changed.";

enum e_BoolCtl : unsigned long {
    e_BoolCtlMode = e_CtlBoolMode,
    e_BoolCtlKeep = 0x8002,
    e_BoolCtlCurves = 0x8003,
    e_BoolCtlPolygons = 0x8004,
};

// The real-time boolean of a stored "boolean" choice (0 add, 1 sub, 2 int): (c + 6) mod 5, with
// a non-negative remainder, so that a damaged choice gives no mode beyond the operations'.
e_RTBOOL BoolModeOf(int choice);

int Activate_w_BoolTool(int version, HostGlobalFunc* global, void* local, void* serverData);

char const* BuildBool(void* inst, st_MeshEditOp* op);
void* PanelBool(void* inst);
void* GetBool(void* inst, unsigned long id);
int SetBool(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfBool;
inline constexpr auto& DoneBool = LegacyPickCalls<st_BoolData, VH_TEST_KEEP_AND_NEW>::Done;
inline constexpr auto& DrawBool = LegacyPickCalls<st_BoolData, VH_TEST_KEEP_AND_NEW>::Draw;
inline constexpr auto& HelpBool = LegacyPickCalls<st_BoolData, VH_TEST_KEEP_AND_NEW>::Help;
inline constexpr auto& DirtyBool = LegacyPickCalls<st_BoolData, VH_TEST_KEEP_AND_NEW>::Dirty;
inline constexpr auto& DownBool = LegacyPickCalls<st_BoolData, VH_TEST_KEEP_AND_NEW>::Down;
inline constexpr auto& EventBool = LegacyPickCalls<st_BoolData, VH_TEST_KEEP_AND_NEW>::Event;
inline constexpr auto& TestBool = LegacyPickCalls<st_BoolData, VH_TEST_KEEP_AND_NEW>::Test;
inline constexpr auto& EndBool = LegacyPickCalls<st_BoolData, VH_TEST_KEEP_AND_NEW>::End;

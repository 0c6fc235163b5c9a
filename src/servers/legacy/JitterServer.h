#pragma once

// The jitter tool server ("MENU_VEMRO2023_JitterTool"): the points of the selection, or each of
// its connected parts, are moved (and the parts turned about their pivots and scaled) by random
// amounts drawn from the module's generator, seeded with "Seed" at every build, within ranges
// given in the frame the user places with the array tool (its size handles off). The same seed
// and settings give the same result on every build and every platform. It follows the older
// tools' frame (LegacyServer.h) in the two-model shape.
//
// Build: when the snap model reports a change both models are read again (the working model
// with the selected polygons of the primary layer) and the working object's parts rebuilt. Once
// the frame is placed, the jitter runs in it (GObj::Jitter); the new pivots of the parts are
// kept for drawing ("Show Object pivot") until the end. Ranges that move nothing (in Points
// mode the move's ends at 0; in Objects mode the rotations too, the scales at 100%) write
// nothing and say so once a run, naming the controls.
//
// Panel: 0x8001 "Geometry Mode", 0x8002 "Random Mode", 0x8000 "Seed" (at least 0), the button
// 0x8003 "Clear All" (which carries the record), 0x8005 "Move Min", 0x8004 "Move Max", 0x8007
// "Rotate Min", 0x8006 "Rotate Max", 0x8009 "Scale Min", 0x8008 "Scale Max", 0x800a "Pivot",
// 0x800b "Scale Restrict", 0x800c "Axis", 0x800d "Show Object pivot". The minima are shown in
// random mode only, the rotations, scales, pivot and its display in Objects mode only, the axis
// only while Scale Restrict is on. In random mode a maximum is raised to at least its minimum and
// a minimum lowered to at most its maximum (a maximum below 0 is folded so, not refused: a move
// of a negative amount along an axis is sound, as every one typed in uniform mode is); the
// scales stay at 0 or above.
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "tool/construct/ArrayTool.h"

struct st_JitterData : LegacyTwoData<ArrayTool> {
    int warned = 0; // a jitter of no move has been told this run
};

enum e_JitterCtl : unsigned long {
    e_JitterCtlSeed = 0x8000,
    e_JitterCtlGeom = 0x8001,
    e_JitterCtlRandom = 0x8002,
    e_JitterCtlClear = 0x8003,
    e_JitterCtlMoveMax = 0x8004,
    e_JitterCtlMoveMin = 0x8005,
    e_JitterCtlRotMax = 0x8006,
    e_JitterCtlRotMin = 0x8007,
    e_JitterCtlScaleMax = 0x8008,
    e_JitterCtlScaleMin = 0x8009,
    e_JitterCtlPivot = 0x800a,
    e_JitterCtlRestrict = 0x800b,
    e_JitterCtlAxis = 0x800c,
    e_JitterCtlShowPivot = 0x800d,
};

int Activate_w_JitterTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneJitter(void* inst);
void DrawJitter(void* inst, st_LWWireDrawAccess* access);
char const* BuildJitter(void* inst, st_MeshEditOp* op);
void EndJitter(void* inst, int keep);
void* PanelJitter(void* inst);
void* GetJitter(void* inst, unsigned long id);
int SetJitter(void* inst, unsigned long id, void* value);
void BtnClearJitterFunc(XPanelId panel, int control);
extern st_XPanelFuncs* xpanfJitter;
inline constexpr auto& HelpJitter = LegacyCalls<st_JitterData>::Help;
inline constexpr auto& DirtyJitter = LegacyCalls<st_JitterData>::Dirty;
inline constexpr auto& CountJitter = LegacyCalls<st_JitterData>::Count;
inline constexpr auto& HandleJitter = LegacyCalls<st_JitterData>::Handle;
inline constexpr auto& AdjustJitter = LegacyCalls<st_JitterData>::Adjust;
inline constexpr auto& DownJitter = LegacyCalls<st_JitterData>::Down;
inline constexpr auto& EventJitter = LegacyCalls<st_JitterData>::Event;
inline constexpr auto& TestJitter = LegacyCalls<st_JitterData>::Test;

// The new pivots of the parts of the last jitter, drawn with "Show Object pivot"; emptied by
// every jitter and by the end.
extern VectorArray<Vec3<double>, double> jitter_pivots;

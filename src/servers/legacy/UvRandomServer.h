#pragma once

// The UV random tool server ("MENU_VEMRO2023_UvRandom"): the UVs of each connected part of the
// selected faces, in the host's current UV map, are moved by up to "Pos U" and "Pos V" of the
// UV unit, turned about the UV origin by up to "Rotate" and scaled by up to "Scale" either way,
// each amount drawn from the module's generator (not seeded here: the sequence goes on from
// where the last seeded command or tool left it). It follows the older tools' frame
// (LegacyServer.h) in the immediate shape: no snapping engine, no core tool, no mouse.
//
// Build: when the model reports a change, the selected faces are read again (from all layers
// while the snap master switch and the background-layers switch are on, else from the primary
// layer), and the working object's parts with their UVs rebuilt. A part without the current map
// is left as it is; the scale never goes below 0.
//
// Panel: 0x8000 "Pos U", 0x8001 "Pos V" (percent), 0x8002 "Rotate" (angle), 0x8003 "Scale"
// (percent), the options tree's "RandUV" set.
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

struct st_UvRandData : LegacyImmediateData {};

enum e_UvRandCtl : unsigned long {
    e_UvRandCtlPosU = 0x8000,
    e_UvRandCtlPosV = 0x8001,
    e_UvRandCtlRotate = 0x8002,
    e_UvRandCtlScale = 0x8003,
};

int Activate_UvRandom(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRand(void* inst);
void DrawRand(void* inst, st_LWWireDrawAccess* access);
int CountRand(void* inst, st_LWToolEvent* ev);
int HandleRand(void* inst, st_LWToolEvent* ev, int index, double pos[3]);
int AdjustRand(void* inst, st_LWToolEvent* ev, int index);
int DownRand(void* inst, st_LWToolEvent* ev);
void EventRand(void* inst, int code);
char const* BuildRand(void* inst, st_MeshEditOp* op);
void EndRand(void* inst, int keep);
void* PanelUvRand(void* inst);
void* GetSpray(void* inst, unsigned long id);
int SetSpray(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfUvRand;
inline constexpr auto& HelpRand = ServerCalls<st_UvRandData>::Help;
inline constexpr auto& DirtyRand = ServerCalls<st_UvRandData>::Dirty;
inline constexpr auto& TestRand = ServerCalls<st_UvRandData>::Test;

// The amounts of one part: the offsets (fractions of the UV unit), the turn (radians) and the
// scale factor, from four draws r1 .. r4 in [0, 1] and the ranges.
struct UvRandAmounts {
    double du, dv, angle, scale;
};
UvRandAmounts UvRandFrom(double const r[4], double posU, double posV, double rotate, double scale);

#pragma once

// The knife tool server ("MENU_VEMRO2023_KnifeTool"): the selected curves and polygon volumes of
// the primary layer are cut along a line the user draws on the work plane (the vector tool: its
// pivot the knife's start, its direction handle the end), optionally with "Count" parallel side
// blades "Distance" apart on each side. It follows the older tools' frame (LegacyServer.h) in
// the two-model shape.
//
// Build: when the snap model reports a change both models are read again, the working object's
// volumes with UVs rebuilt and the inner loops of its curve groups kept (scene_iloops). Once the
// end point is placed, the curves are split by the knife lines and every volume they cross is
// split by the lines swept along the work plane's normal (GObj::Knife); side blades closer than
// the view threshold are left out. The edit is left to the host.
//
// Panel: 0x8000 "Side Blades", 0x8001 "Count" and 0x8002 "Distance" (shown with Side Blades;
// neither below 0).
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "tool/construct/VectorTool.h"

class Curs;

struct st_KnifeData : LegacyTwoData<VectorTool> {};

enum e_KnifeCtl : unsigned long {
    e_KnifeCtlBlades = 0x8000,
    e_KnifeCtlCount = 0x8001,
    e_KnifeCtlDist = 0x8002,
};

int Activate_w_KnifeTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneKnife(void* inst);
void DrawKnife(void* inst, st_LWWireDrawAccess* access);
char const* BuildKnife(void* inst, st_MeshEditOp* op);
void EndKnife(void* inst, int keep);
void* PanelKnife(void* inst);
void* GetKnife(void* inst, unsigned long id);
int SetKnife(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfKnife;
inline constexpr auto& HelpKnife = LegacyCalls<st_KnifeData>::Help;
inline constexpr auto& DirtyKnife = LegacyCalls<st_KnifeData>::Dirty;
inline constexpr auto& CountKnife = LegacyCalls<st_KnifeData>::Count;
inline constexpr auto& HandleKnife = LegacyCalls<st_KnifeData>::Handle;
inline constexpr auto& AdjustKnife = LegacyCalls<st_KnifeData>::Adjust;
inline constexpr auto& DownKnife = LegacyCalls<st_KnifeData>::Down;
inline constexpr auto& EventKnife = LegacyCalls<st_KnifeData>::Event;
inline constexpr auto& TestKnife = LegacyCalls<st_KnifeData>::Test;

// The inner loops of the working object's curve groups, read with the layer.
extern Curs scene_iloops;

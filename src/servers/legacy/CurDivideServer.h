#pragma once

// The curve divide tool server ("MENU_VEMRO2023_CurDivide"): every segment of every selected
// curve of the primary layer is divided into "Count" pieces of equal arc length (the curve stays
// one curve, the pieces its segments), and every selected surface is handed to the surfaces'
// subdivision "Count" times, as soon as the tool is activated and again whenever the count
// changes. It follows the older tools' frame
// (LegacyServer.h) in the immediate shape: no engine, no core tool, no mouse.
//
// Build (at activation and after each change of the panel): when the layer changed, the
// selected elements are read again, the working object's topology rebuilt and its polygons
// turned into flat surfaces. The curves are cut at Count equal lengths of each segment and
// written anew in place of the cut curves; the surfaces the subdivision divides are replaced by
// its polygons and surfaces. With nothing selected the build
// writes nothing. The edit is left to the host.
//
// Panel: 0x8000 "Count" (2 to 100).
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

struct st_CurDivideData : LegacyImmediateData {};

enum e_CurDivideCtl : unsigned long {
    e_CurDivideCtlCount = 0x8000,
};

// The least number of pieces, and the most: a surface's pieces grow with the square of the
// count, so that a hundred pieces a curve already make some ten thousand of a surface.
inline constexpr int c_cur_divide_least = 2;
inline constexpr int c_cur_divide_most = 100;

int Activate_w_CurDivide(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneCurDivide(void* inst);
void DrawCurDivide(void* inst, st_LWWireDrawAccess* access);
void EventCurDivide(void* inst, int code);
char const* BuildCurDivide(void* inst, st_MeshEditOp* op);
void EndCurDivide(void* inst, int keep);
void* PanelCurDivide(void* inst);
void* GetCurDivide(void* inst, unsigned long id);
int SetCurDivide(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfCurDivide;
inline constexpr auto& HelpCurDivide = ServerCalls<st_CurDivideData>::Help;
inline constexpr auto& DirtyCurDivide = ServerCalls<st_CurDivideData>::Dirty;
inline constexpr auto& TestCurDivide = ServerCalls<st_CurDivideData>::Test;

#pragma once

// The road lines tool server ("MENU_VEMRO2023_RoadLines"): the selected NURBS curves of the
// primary layer become road lines: one line ("single") or two side by side ("double", "Lines
// Space" apart), each solid, dashed, dotted or dash-dotted, painted "Width" wide as closed
// outline curves in the sketch colour (GObj::buildRoadLines). No core tool and no mouse: the
// tool builds as soon as it starts and again after every panel change. It follows the older
// tools' frame (LegacyServer.h); its engine over the model is its working object and stays out
// of the scene's slot.
//
// A curve is replaced by its road line only when the line has a piece: a curve too short for
// one dash, or a double line too narrow for the view, stays as it was. A build that paints no
// curve says so once until one paints again, naming the controls that set the marks' lengths. After
// the end (the user kept or dropped the lines) nothing is painted until the panel changes again, so
// that the build the host makes after the end does not paint the kept lines over.
//
// Panel: 0x8400 "Sketch Color", 0x8000 "Mode", 0x8001 "Lines Space" (double mode), 0x840a "max
// offset error" (at least a tenth of a pixel; it takes no part in the paint), 0x8002 "Line 1",
// 0x8003 "Line 2" (double mode), 0x8004 "Width", 0x8005 "Length" (a used line dashed or
// dash-dotted), 0x8006 "Dash Space" (a used line dashed), 0x8007 "DotSpace" (dotted), 0x8008
// "Dash-Dot Space" (dash-dotted). Lengths are not below 0; a width of 0 or less is refused (a
// line of no width paints nothing).
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

struct st_RoadLinesData {
    LwElements* primary; // the selected curves of the primary layer
    CSnap* snap;         // over the model: the working object, never the scene's engine
    int built;           // set by the build, cleared by the end
    int idle;            // set by the end: the builds read the layer but paint nothing until
                         // the next panel change (the road lines just kept are not painted
                         // over again)
    int told;            // a build that painted nothing has said so since the last that did
    st_ServerCodes codes;
};

enum e_RoadLinesCtl : unsigned long {
    e_RoadCtlMode = 0x8000,
    e_RoadCtlSpace = 0x8001,
    e_RoadCtlLine1 = 0x8002,
    e_RoadCtlLine2 = 0x8003,
    e_RoadCtlWidth = 0x8004,
    e_RoadCtlLength = 0x8005,
    e_RoadCtlDash = 0x8006,
    e_RoadCtlDot = 0x8007,
    e_RoadCtlDashDot = 0x8008,
    e_RoadCtlOffsetErr = 0x840a,
};

int Activate_w_RoadLines(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRoadLines(void* inst);
void DrawRoadLines(void* inst, st_LWWireDrawAccess* access);
char const* BuildRoadLines(void* inst, st_MeshEditOp* op);
void EndRoadLines(void* inst, int keep);
void* PanelRoadLines(void* inst);
void* GetRoadLines(void* inst, unsigned long id);
int SetRoadLines(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfRoadLines;
inline constexpr auto& HelpRoadLines = ServerCalls<st_RoadLinesData>::Help;
inline constexpr auto& DirtyRoadLines = ServerCalls<st_RoadLinesData>::Dirty;
inline constexpr auto& TestRoadLines = ServerCalls<st_RoadLinesData>::Test;

#pragma once

// The line tool server ("MENU_VEMRO2023_LineTool"): the user clicks a chain of snapped points
// (the chain tool NetTool) and the server writes it into the primary layer as a polyline, a
// NURBS curve through weighted control points or an interpolating spline, open or closed, on
// every build, optionally combined with the selected curves or polygons by the automatic curve
// boolean (AutoBool_cur). It follows the tool server frame (ToolServer.h); what is its own is
// told here.
//
// Build: the layers are read again (curve-tool order) only when the snap model changed; the
// selection's curves are grouped into planar groups whose closed curves are the boolean's
// existing loops. A chain of two or more points becomes one new curve: closed when the chain is
// locked, or closed automatically (three or more points) when the boolean needs an outline (add
// with curves, subtract, intersect with polygons); an automatically closed polyline gets its
// first point again at the end. Then it is written through the boolean.
//
// Panel controls of its own: 0x8000 "Polygon" (the area's "Pol"), 0x8001 "Mode" (line type),
// 0x8002 "Smooth Ends" (splines), 0x8003 "max curve degree" (curves; 2 or 3), 0x8021 to 0x8024
// the helper texts; the chain controls 0x8800 to 0x8808 and the common ones as in every panel.
//
// Host user-interface thread only.

#include "base/VectorArray.h"
#include "servers/frame/AutoBoolCur.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

class Curs;
#include "tool/construct/NetTool.h"

// The core tool is the chain.
struct st_LineData : ServerCurveData<NetTool> {};

// The panel's own controls.
enum e_LineCtl : unsigned long {
    e_LineCtlPolygon = c_autobool_ctl_polygon, // the boolean's row (c_autobool_rows)
    e_LineCtlMode = 0x8001,
    e_LineCtlSmoothEnds = 0x8002,
    e_LineCtlDegree = 0x8003,
    e_LineCtlShowId = 0x8021,
    e_LineCtlShowDist = 0x8022,
    e_LineCtlShowAng = 0x8023,
    e_LineCtlShowWi = 0x8024,
};

// The crossings of the last build's curve boolean, and the points drawn on a single-segment
// NURBS curve.
extern VectorArray<Vec3<double>, double> line_cuts;
extern VectorArray<Vec3<double>, double> newton_iso;

int Activate_w_Line(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneLine(void* inst);
void DrawLine(void* inst, st_LWWireDrawAccess* access);
void EndLine(void* inst, int keep);
char const* BuildLine(void* inst, st_MeshEditOp* op);
void* PanelLine(void* inst);
void* GetLine(void* inst, unsigned long id);
int SetLine(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpLine = ServerCalls<st_LineData>::Help;
inline constexpr auto& DirtyLine = ServerCalls<st_LineData>::Dirty;
inline constexpr auto& CountLine = ServerCalls<st_LineData>::Count;
inline constexpr auto& HandleLine = ServerCalls<st_LineData>::Handle;
inline constexpr auto& AdjustLine = ServerCalls<st_LineData>::Adjust;
inline constexpr auto& EventLine = ServerCalls<st_LineData>::Event;
inline constexpr auto& TestLine = ServerCalls<st_LineData>::Test;
inline constexpr auto& DownLine = ServerCalls<st_LineData>::Down;
void BtnLineCloseClickFunc(XPanelId panel, int controlId);
void BtnLineUndoClickFunc(XPanelId panel, int controlId);

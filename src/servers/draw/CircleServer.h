#pragma once

// The circle tool server ("MENU_VEMRO2023_CircleTool"): the user draws a circle or an ellipse on
// the work plane with the circle tool (CircTool: by radius, by diameter, through three points, or
// elliptic with two radii), and each build writes it into the primary layer as one closed curve,
// optionally combined with the selected curves or polygons by the automatic curve boolean
// (AutoBool_cur). It follows the tool server frame (ToolServer.h); what is its own is told here.
//
// Build: the layers are read again (curve-tool order) only when the snap model changed, and the
// selection's curves are grouped as the line tool does; then, once the tool is phased and its
// frame known, the circle (or, elliptic, the ellipse once both radii are above 0) is made in the
// tool frame, moved into the world and written through the boolean. A circle is closed as it
// is, so every boolean mode takes it without a closing step.
//
// The dimension display ("show radius (diameter)") is the cylinder tool's: switching it in one
// panel switches it in the other.
//
// Panel controls of its own: 0x8000 "Polygon", 0x8010 "Base Mode", 0x8011 "Center" (the centre
// in work-plane coordinates), 0x8012 "Radius A", 0x8013 "Radius B" (elliptic only), 0x8015 "show
// radius (diameter)"; the common ones as in every panel.
//
// Host user-interface thread only.

#include "base/VectorArray.h"
#include "servers/frame/AutoBoolCur.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/CircTool.h"

class Curs;

// The core tool is the circle or ellipse.
struct st_CircleData : ServerCurveData<CircTool> {};

// The panel's own controls.
enum e_CircleCtl : unsigned long {
    e_CircleCtlPolygon = c_autobool_ctl_polygon, // the boolean's row (c_autobool_rows)
    e_CircleCtlBaseMode = 0x8010,
    e_CircleCtlCenter = 0x8011,
    e_CircleCtlRadiusA = 0x8012,
    e_CircleCtlRadiusB = 0x8013,
    e_CircleCtlShowDim = 0x8015,
};

// The crossings of the last build's curve boolean.
extern VectorArray<Vec3<double>, double> circ_cuts;

int Activate_w_Circle(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneCircle(void* inst);
void DrawCircle(void* inst, st_LWWireDrawAccess* access);
void EndCircle(void* inst, int keep);
char const* BuildCircle(void* inst, st_MeshEditOp* op);
void* PanelCircle(void* inst);
void* GetCircle(void* inst, unsigned long id);
int SetCircle(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpCircle = ServerCalls<st_CircleData>::Help;
inline constexpr auto& DirtyCircle = ServerCalls<st_CircleData>::Dirty;
inline constexpr auto& CountCircle = ServerCalls<st_CircleData>::Count;
inline constexpr auto& HandleCircle = ServerCalls<st_CircleData>::Handle;
inline constexpr auto& AdjustCircle = ServerCalls<st_CircleData>::Adjust;
inline constexpr auto& EventCircle = ServerCalls<st_CircleData>::Event;
inline constexpr auto& TestCircle = ServerCalls<st_CircleData>::Test;
inline constexpr auto& DownCircle = ServerCalls<st_CircleData>::Down;

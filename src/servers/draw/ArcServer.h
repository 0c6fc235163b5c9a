#pragma once

// The arc tool server ("MENU_VEMRO2023_ArcTool"): the user draws a circular arc on the work plane
// with the arc tool (ArcTool: through three points, by two ends and a tangent, or by centre and
// angle), or a spiral or a helix built from the same construction, and each build writes it into
// the primary layer as one curve, optionally combined with the selected curves or polygons by the
// automatic curve boolean (AutoBool_cur). It follows the tool server frame (ToolServer.h); what
// is its own is told here.
//
// Build: the layers are read again (curve-tool order) only when the snap model changed, and the
// selection's curves are grouped as the line tool does; then, for a valid arc (the tool phased,
// radius and sweep above the tool's single-precision 1e-5) with a known tool frame, one curve is
// made in the tool frame: a spiral from "Radius" to "Radius" x "RadiusEnd" when "Spiral" is on
// (rising by "Depth" in 3D), a helix of constant radius in 3D with a depth, else the plain arc.
// It is moved into the world, closed into a sector through the centre when the boolean needs an
// outline (add with curves, subtract, intersect with polygons), and written through the boolean.
//
// Panel controls of its own: 0x8000 "Polygon", 0x8014 "Mode", 0x8015 "Center" (in work-plane
// coordinates), 0x8016 "Radius", 0x8017 "Angle", 0x8018 (2D/3D), 0x801a "Depth" (3D only), 0x801b
// "Spiral", 0x801c "Radius End" (spirals only), 0x8021 "Show Dimension", 0x8022 "Show Angle"; the
// common ones as in every panel.
//
// Host user-interface thread only.

#include "base/VectorArray.h"
#include "servers/frame/AutoBoolCur.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/ArcTool.h"

class Curs;

// The core tool is the arc.
struct st_ArcData : ServerCurveData<ArcTool> {};

// The panel's own controls.
enum e_ArcCtl : unsigned long {
    e_ArcCtlPolygon = c_autobool_ctl_polygon, // the boolean's row (c_autobool_rows)
    e_ArcCtlMode = 0x8014,
    e_ArcCtlCenter = 0x8015,
    e_ArcCtlRadius = 0x8016,
    e_ArcCtlAngle = 0x8017,
    e_ArcCtlDepthType = 0x8018,
    e_ArcCtlDepth = 0x801a,
    e_ArcCtlSpiral = 0x801b,
    e_ArcCtlRadiusEnd = 0x801c,
    e_ArcCtlShowDim = 0x8021,
    e_ArcCtlShowAng = 0x8022,
};

// The crossings of the last build's curve boolean.
extern VectorArray<Vec3<double>, double> arc_cuts;

int Activate_w_Arc(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneArc(void* inst);
void DrawArc(void* inst, st_LWWireDrawAccess* access);
void EndArc(void* inst, int keep);
char const* BuildArc(void* inst, st_MeshEditOp* op);
void* PanelArc(void* inst);
void* GetArc(void* inst, unsigned long id);
int SetArc(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpArc = ServerCalls<st_ArcData>::Help;
inline constexpr auto& DirtyArc = ServerCalls<st_ArcData>::Dirty;
inline constexpr auto& CountArc = ServerCalls<st_ArcData>::Count;
inline constexpr auto& HandleArc = ServerCalls<st_ArcData>::Handle;
inline constexpr auto& AdjustArc = ServerCalls<st_ArcData>::Adjust;
inline constexpr auto& EventArc = ServerCalls<st_ArcData>::Event;
inline constexpr auto& TestArc = ServerCalls<st_ArcData>::Test;
inline constexpr auto& DownArc = ServerCalls<st_ArcData>::Down;

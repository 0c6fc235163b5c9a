#pragma once

// The window tool server ("MENU_VEMRO2023_WindowTool"): the user draws the window rectangle on
// the work plane (the rectangle tool RectTool), usually on a wall face, and every build writes
// a parametric window (WindowObj: glass, inner and outer frames, sill and the panes of its
// shape, as curves, polygons or NURBS) into the primary layer; it measures the wall behind the
// rectangle (WallDepthEdge) and, by the drill mode, cuts the opening through the wall's
// polygons. It follows the tool server frame (ToolServer.h); what is its own is told here.
//
// Build: the layers are read again (the snap model, then the selected FACE polygons of the
// primary layer with their closed volumes) only when the snap model changed. A phased
// rectangle wider and higher than the view threshold is built in the window frame (the tool
// frame with its third axis turned into the wall), its sides sheared along wall ends where the
// corner options ask, taken into host space and written with the sketch colour; the drill body
// (the opening through the wall) is subtracted from the wall found behind the rectangle when
// the measured depth is above 1e-10, and drawn as the tool's cage. An outer frame and a sill
// that take all of the rectangle's width or height leave no window: nothing is built, and the
// user is told once an edit which controls take it. Polygons that frozen at "Sides per Seg", or
// surfaces that shown at the NURBS display division, would be more than one build writes
// (base/BuildBudget.h) are not written either, nor is the wall drilled: told once until a window
// is built, naming the controls that multiply.
//
// Panel controls of its own: 0x8000 to 0x8008 drill mode and depth, offset, width, height and
// fixed size, 0x8010 to 0x8015 the preset, geometry type, divisions and materials, 0x8020 to
// 0x8023 the window shape, 0x8025 to 0x8029 the sill, 0x8030 to 0x8036 the frames, 0x8043 and
// 0x8044 the glass, 0x8004 "Show Dimension"; "Size Preset" and "Sketch Color" as in every
// panel.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/RectTool.h"

// The selection is the primary layer's FACE polygons; the working object's closed volumes hold
// the wall; the tool is the window rectangle.
struct st_WindowData : ServerToolData<RectTool> {
    int told; // bits: parts that leave no window told this edit, a window past the budget told
};

// The panel's own controls.
enum e_WindowCtl : unsigned long {
    e_WindowCtlDrillMode = 0x8000,
    e_WindowCtlDrillDepth = 0x8001,
    e_WindowCtlOffset = 0x8002,
    e_WindowCtlShowDim = 0x8004,
    e_WindowCtlWidth = 0x8006,
    e_WindowCtlHeight = 0x8007,
    e_WindowCtlFix = 0x8008,
    e_WindowCtlPreset = 0x8010,
    e_WindowCtlGeomType = 0x8011,
    e_WindowCtlSides = 0x8012,
    e_WindowCtlMaterials = 0x8013,
    e_WindowCtlGlassColor = 0x8014,
    e_WindowCtlFrameColor = 0x8015,
    e_WindowCtlHCount = 0x8020,
    e_WindowCtlVCount = 0x8021,
    e_WindowCtlTop = 0x8022,
    e_WindowCtlTopSlope = 0x8023,
    e_WindowCtlSill = 0x8025,
    e_WindowCtlSillHeight = 0x8026,
    e_WindowCtlSillDepth = 0x8027,
    e_WindowCtlSillExtend = 0x8028,
    e_WindowCtlSillDepthFrom = 0x8029,
    e_WindowCtlOutFrame = 0x8030,
    e_WindowCtlOutFrameSize = 0x8031,
    e_WindowCtlOutFrameDepth = 0x8032,
    e_WindowCtlOutFrameDepthFrom = 0x8033,
    e_WindowCtlInFrame = 0x8034,
    e_WindowCtlInFrameSize = 0x8035,
    e_WindowCtlInFrameDepth = 0x8036,
    e_WindowCtlGlass = 0x8043,
    e_WindowCtlGlassThick = 0x8044,
};

// The last host build number whose panels show the two colour controls.
inline constexpr int c_window_color_build_max = 2847;
// The wall depth below which nothing is drilled.
inline constexpr double c_window_min_depth = 1e-10;

int Activate_w_WindowTool(int version, HostGlobalFunc* global, void* local, void* serverData);
// A row or column count of the current preset's shape stored past what the window's builder takes
// (WindowShape::c_maxDivisions, by an older version or a hand-edited file) is brought to it: the
// panel shows, and the options keep, the count the window is built with. Counts below 1 are left,
// since the builder reads them as 1 as the shape's options say.
void WindowHoldShapeCounts();

void DoneWindow(void* inst);
void DrawWindow(void* inst, st_LWWireDrawAccess* access);
void EndWindow(void* inst, int keep);
char const* BuildWindow(void* inst, st_MeshEditOp* op);
void* PanelWindow(void* inst);
void* GetWindow(void* inst, unsigned long id);
int SetWindow(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpWindow = ServerCalls<st_WindowData>::Help;
inline constexpr auto& DirtyWindow = ServerCalls<st_WindowData>::Dirty;
inline constexpr auto& CountWindow = ServerCalls<st_WindowData>::Count;
inline constexpr auto& HandleWindow = ServerCalls<st_WindowData>::Handle;
inline constexpr auto& AdjustWindow = ServerCalls<st_WindowData>::Adjust;
inline constexpr auto& EventWindow = ServerCalls<st_WindowData>::Event;
inline constexpr auto& TestWindow = ServerCalls<st_WindowData>::Test;
inline constexpr auto& DownWindow = ServerCalls<st_WindowData>::Down;
int windowsize_popupcount(void* data);
char const* windowsize_popupname(void* data, int index);
int window_popupcount(void* data);
char const* window_popupname(void* data, int index);

#pragma once

// The rectangle tool server ("MENU_VEMRO2023_RectangleTool"): the user draws a rectangle on the
// work plane with the rectangle tool (RectTool), and each build writes it into the primary layer
// as one closed polyline through its four corners, or a shape of the 1D or 2D shape library
// scaled into the rectangle, optionally combined with the selected curves or polygons by the
// automatic curve boolean (AutoBool_cur). It follows the tool server frame
// (ToolServer.h); what is its own is told here.
//
// Build: the layers are read again (curve-tool order) only when the snap model changed, and the
// selection's curves are grouped as the line tool does; then, when the rectangle's corners and
// the tool frame are both known, the outline is written through the boolean. With polygon
// geometry the outline is cut into the polygons with a freeze tolerance of 1.0: a polyline has
// nothing to freeze, so "max freeze error" does not apply to it.
//
// The library primitives ("LIB1D", "LIB2D") take the current shape of the library the primitive
// selects (the legacy block's three records: the rectangle page, the 1D and the 2D shapes); its
// curves, stored in the unit square, are mapped onto the rectangle (turned with "OrientHV") and
// written as the new curves, cut into polygons with "FreezeErr". With an empty library folder,
// or a file that does not load, nothing is written.
//
// Panel controls of its own: 0x8000 "Polygon", 0x8010 "Primitive", 0x8011 "Base Mode", 0x8012
// "Center" (the pivot in work-plane coordinates), 0x8900 "Size Preset" (the presets of the size
// cell; always shown with no entry chosen), 0x8013 "Width", 0x8014 "Height", 0x8017 "Show
// Dimension"; the library block (thumbnails, "Shape", "Library", "preview rows"); the common
// ones as in every panel.
//
// Host user-interface thread only.

#include "base/VectorArray.h"
#include "servers/frame/AutoBoolCur.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/RectTool.h"

class CShapeLibrary;
class Curs;

// The core tool is the rectangle.
struct st_RectangleData : ServerCurveData<RectTool> {
    CShapeLibrary* lib; // the library shapes, one record per primitive
};

// The panel's own controls.
enum e_RectangleCtl : unsigned long {
    e_RectangleCtlPolygon = c_autobool_ctl_polygon, // the boolean's row (c_autobool_rows)
    e_RectangleCtlPrimitive = 0x8010,
    e_RectangleCtlBaseMode = 0x8011,
    e_RectangleCtlCenter = 0x8012,
    e_RectangleCtlWidth = 0x8013,
    e_RectangleCtlHeight = 0x8014,
    e_RectangleCtlShowDim = 0x8017,
};

// The crossings of the last build's curve boolean.
extern VectorArray<Vec3<double>, double> rect_cuts;

int Activate_w_Rectangle(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRectangle(void* inst);
void DrawRectangle(void* inst, st_LWWireDrawAccess* access);
void EndRectangle(void* inst, int keep);
char const* BuildRectangle(void* inst, st_MeshEditOp* op);
void* PanelRectangle(void* inst);
void* GetRectangle(void* inst, unsigned long id);
int SetRectangle(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpRectangle = ServerCalls<st_RectangleData>::Help;
inline constexpr auto& DirtyRectangle = ServerCalls<st_RectangleData>::Dirty;
inline constexpr auto& CountRectangle = ServerCalls<st_RectangleData>::Count;
inline constexpr auto& HandleRectangle = ServerCalls<st_RectangleData>::Handle;
inline constexpr auto& AdjustRectangle = ServerCalls<st_RectangleData>::Adjust;
inline constexpr auto& EventRectangle = ServerCalls<st_RectangleData>::Event;
inline constexpr auto& TestRectangle = ServerCalls<st_RectangleData>::Test;
inline constexpr auto& DownRectangle = ServerCalls<st_RectangleData>::Down;
// The "Size Preset" pop-up: the presets of the size cell the panel was made for.
int rectsize_popupcount(void* data);
char const* rectsize_popupname(void* data, int index);

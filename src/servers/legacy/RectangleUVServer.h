#pragma once

// The rectangle UV tool server ("MENU_VEMRO2023_RectangleUVTool"): a rectangle drawn on the work
// plane (RectTool) and the tile size define a planar projection, which maps the selected
// polygons of the primary layer into the current UV map (or "1"): the polygon the work plane
// was picked on (mode 0 "Polygon", and 3), the polygons lying in the rectangle's plane (mode 1
// "Plane", within "Plane Thresh" of the picked polygon's size) or the polygons facing the
// projection (mode 2 "Proj", within "Project Angle", with "Back Projection" also those facing
// away). The tiles are laid from the rectangle's anchor corner: a polygon that is the
// rectangle, with the tile of the rectangle's size, gets the UVs 0 and 1 at its corners. With
// "Apply Surface" the mapped polygons take the current surface. It follows the older tools'
// frame (LegacyServer.h) in the snap shape.
//
// The tile size is the rectangle UV set's "Size"; "Rect UV Linked" makes it the size the
// rectangle is drawn with too, else the rectangle takes the global rectangle-tool size.
//
// Panel: 0x8401 "Apply Surface", 0x8402 "Surface", 0x8010 "Mapping Mode", 0x8011 "Plane
// Thresh" (mode 1), 0x8012 "Project Angle" and 0x8013 "Back Projection" (mode 2), 0x8014 "Rect
// Mode", 0x8015 "Rect UV Linked", 0x8417 "Size Preset", 0x8016 "Size U", 0x8017 "Size V",
// 0x8018 "Fix", 0x8019 "Show Dimension".
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "tool/construct/RectTool.h"

struct st_RectangleUVData : LegacySnapData<RectTool> {
    // A projection that maps nothing was said (ServerSayNothingToDo): once, until a build maps
    // again or the tool ends.
    int told = 0;
};

enum e_RectangleUVCtl : unsigned long {
    e_RectangleUVCtlMode = 0x8010,
    e_RectangleUVCtlThresh = 0x8011,
    e_RectangleUVCtlAngle = 0x8012,
    e_RectangleUVCtlBack = 0x8013,
    e_RectangleUVCtlRectMode = 0x8014,
    e_RectangleUVCtlLinked = 0x8015,
    e_RectangleUVCtlSizeU = 0x8016,
    e_RectangleUVCtlSizeV = 0x8017,
    e_RectangleUVCtlFix = 0x8018,
    e_RectangleUVCtlShowDim = 0x8019,
};

// The mapping modes ("_UvMode").
enum e_RectangleUVMode : int {
    e_RectangleUVPolygon = 0,
    e_RectangleUVPlane = 1,
    e_RectangleUVProj = 2,
    e_RectangleUVPicked = 3,
    c_rectangle_uv_modes = 4
};

int Activate_w_RectangleUVTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRectangleUV(void* inst);
void DrawRectangleUV(void* inst, st_LWWireDrawAccess* access);
char const* BuildRectangleUV(void* inst, st_MeshEditOp* op);
void EndRectangleUV(void* inst, int keep);
void* PanelRectangleUV(void* inst);
void* GetRectangleUV(void* inst, unsigned long id);
int SetRectangleUV(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfRectangleUV;
inline constexpr auto& HelpRectangleUV = LegacyCalls<st_RectangleUVData>::Help;
inline constexpr auto& DirtyRectangleUV = LegacyCalls<st_RectangleUVData>::Dirty;
inline constexpr auto& CountRectangleUV = LegacyCalls<st_RectangleUVData>::Count;
inline constexpr auto& HandleRectangleUV = LegacyCalls<st_RectangleUVData>::Handle;
inline constexpr auto& AdjustRectangleUV = LegacyCalls<st_RectangleUVData>::Adjust;
inline constexpr auto& DownRectangleUV = LegacyCalls<st_RectangleUVData>::DownRefresh;
inline constexpr auto& EventRectangleUV = LegacyCalls<st_RectangleUVData>::Event;
inline constexpr auto& TestRectangleUV = LegacyCalls<st_RectangleUVData>::Test;

// The outlines of the polygons the last build mapped, drawn while the rectangle is drawn;
// emptied by every build and by End.
extern Container<VectorArray<Vec3<double>, double>> rectuv_outlines;

// Gives the tool the tile size when linked, else the global rectangle-tool size.
void RectangleUVBindSize(RectTool& t);

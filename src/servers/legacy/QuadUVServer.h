#pragma once

// The legacy quad UV tool server ("MENU_VEMRO2023_QuadUVTool", "Quad UV Legacy"): a grid of
// four-sided polygons picked with the quad tool (QuadTool: a click on a polygon, then its side
// buttons grow the grid) gets UVs laid along the grid, from the accumulated lengths of its grid
// lines over the tile size, or stretched to one tile along U, V or both; "Align UV" turns the
// grid by a quarter, "Flip U" and "Flip V" reverse it. With "Apply Surface" the mapped polygons
// take the current surface. It follows the older tools' frame (LegacyServer.h) in the snap
// shape; the tile size is the rectangle UV set's "Size".
//
// The build maps the grid the tool holds and asks for no further build; a new read of the layer
// keeps the grid only while the work plane stands on a picked polygon.
//
// Panel: 0x8401 "Apply Surface", 0x8402 "Surface", 0x8417 "Size Preset", 0x8412 "U Size" (none
// while "Stretch U"), 0x8413 "V Size" (none while "Stretch V"), 0x8418 "Stretch U", 0x8419
// "Stretch V", 0x8011 "Align UV" (Horizontal, Vertical), 0x8012 "Flip U", 0x8013 "Flip V".
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "tool/construct/QuadTool.h"

struct st_QuadUVData : LegacySnapData<QuadTool> {};

enum e_QuadUVCtl : unsigned long {
    e_QuadUVCtlAlign = 0x8011,
    e_QuadUVCtlFlipU = 0x8012,
    e_QuadUVCtlFlipV = 0x8013,
    e_QuadUVCtlUSize = 0x8412,
    e_QuadUVCtlVSize = 0x8413,
    e_QuadUVCtlStretchU = 0x8418,
    e_QuadUVCtlStretchV = 0x8419,
};

int Activate_w_QuadUVTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneQuadUV(void* inst);
void DrawQuadUV(void* inst, st_LWWireDrawAccess* access);
void EventQuadUV(void* inst, int code);
char const* BuildQuadUV(void* inst, st_MeshEditOp* op);
void EndQuadUV(void* inst, int keep);
void* PanelQuadUV(void* inst);
void* GetQuadUV(void* inst, unsigned long id);
int SetQuadUV(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfQuadUV;
inline constexpr auto& HelpQuadUV = LegacyCalls<st_QuadUVData>::Help;
inline constexpr auto& DirtyQuadUV = LegacyCalls<st_QuadUVData>::Dirty;
inline constexpr auto& CountQuadUV = LegacyCalls<st_QuadUVData>::Count;
inline constexpr auto& HandleQuadUV = LegacyCalls<st_QuadUVData>::Handle;
inline constexpr auto& AdjustQuadUV = LegacyCalls<st_QuadUVData>::Adjust;
inline constexpr auto& DownQuadUV = LegacyCalls<st_QuadUVData>::DownRefresh;
inline constexpr auto& TestQuadUV = LegacyCalls<st_QuadUVData>::Test;

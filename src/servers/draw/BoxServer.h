#pragma once

// The box tool server ("MENU_VEMRO2023_BoxTool"): the user draws a rectangle on the work plane
// with the rectangle tool (RectTool), and each build writes a box or a four-sided pyramid, or a
// shape of the shape library fitted into the rectangle, into the primary layer, as polygons or
// NURBS surfaces, with the depth of the "Prim" set (or flat in "2D"), combined with the closed
// volumes of the layer by the automatic polygon boolean (AutoBool_pol). It follows the tool
// server frame (ToolServer.h); what is its own is told here.
//
// Build: the layers are read again (curve-tool order, the working object's volumes) only when
// the snap model changed; the boolean buttons are refreshed; then, for a phased tool whose
// rectangle is wider and higher than the view threshold and whose frame is set, the primitive
// is built in its own frame (base |X| by |Y|, height the depth), moved into the tool frame with
// its third axis turned towards the depth, and written through the boolean with the working
// object's volumes (a flat primitive is swept across them).
//
// The library primitives take the current shape of the library the primitive selects (the
// legacy block's four records, one per primitive: the box and pyramid pages, the 2D and the 3D
// shapes). "LIB2D": the shape's closed curves, grouped into outlines and holes, become faces
// filling the rectangle (frozen with "FreezeErr" as polygons), extruded by the depth into a
// solid with both caps. "LIB3D": the shape's polygons and surfaces stretched into the box of the
// rectangle and the depth. With an empty library folder, or a file that does not load, nothing
// is written.
//
// "Size Preset" lists the presets of the rectangle size cell; it always shows no entry chosen.
//
// Host user-interface thread only.

#include "servers/frame/AutoBoolPol.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/RectTool.h"

class CShapeLibrary;

// The core tool is the rectangle.
struct st_BoxData : ServerSolidData<RectTool> {
    CShapeLibrary* lib; // the library shapes, one record per primitive
};

// The panel's own controls.
enum e_BoxCtl : unsigned long {
    e_BoxCtlPrimitive = 0x8010,
    e_BoxCtlBaseMode = 0x8011,
    e_BoxCtlCenter = 0x8012,
    e_BoxCtlWidth = 0x8013,
    e_BoxCtlHeight = 0x8014,
    e_BoxCtl2D3D = 0x8015,
    e_BoxCtlDepth = 0x8016,
    e_BoxCtlShowDim = 0x8017,
};

int Activate_w_BoxTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneBox(void* inst);
void DrawBox(void* inst, st_LWWireDrawAccess* access);
void EndBox(void* inst, int keep);
char const* BuildBox(void* inst, st_MeshEditOp* op);
void* PanelBox(void* inst);
void* GetBox(void* inst, unsigned long id);
int SetBox(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpBox = ServerCalls<st_BoxData>::Help;
inline constexpr auto& DirtyBox = ServerCalls<st_BoxData>::Dirty;
inline constexpr auto& CountBox = ServerCalls<st_BoxData>::Count;
inline constexpr auto& HandleBox = ServerCalls<st_BoxData>::Handle;
inline constexpr auto& AdjustBox = ServerCalls<st_BoxData>::Adjust;
inline constexpr auto& EventBox = ServerCalls<st_BoxData>::Event;
inline constexpr auto& TestBox = ServerCalls<st_BoxData>::Test;
inline constexpr auto& DownBox = ServerCalls<st_BoxData>::Down;
// The "Size Preset" pop-up: the presets of the size cell the panel was made for.
int boxsize_popupcount(void* data);
char const* boxsize_popupname(void* data, int index);

#pragma once

// The rectangle roof tool server ("MENU_VEMRO2023_RoofRectangleTool"): the user draws a rectangle
// on the work plane with the rectangle tool (RectTool: by centre, by corner or rotated), and every
// build writes a roof over it into the primary layer: "gabled", "hipped" or "side" (one slope over
// the whole span), with the "Roof" set's slopes and an optional UV map, merged into the selected
// polygons when "Unify" is on. It follows the tool server frame (ToolServer.h); what is its own
// is told here.
//
// Build: the layers are read again (curve-tool order) only when the snap model changed; a phased
// rectangle wider and higher than the view threshold, with its tool frame, is built by the legacy
// roof builder (Roof) in that frame, taken into host coordinates and written through the
// primitive output step with boolean mode 1 ("Unify") or 0.
//
// Slopes: the panel keeps them within 0 .. pi/2; the builder uses them within the range a roof
// can have (no vertical side, no flat end), so that a slope of pi/2 or an end slope of 0 build a
// steep or long roof of finite size rather than one of infinite height or length.
//
// Panel controls of its own: 0x8011 "Base Mode", 0x8013 "Width", 0x8014 "Height", 0x8017 "Show
// Dimension", 0x8652 to 0x8656 the roof type and slopes, 0x8900 "Size Preset"; the UV controls
// (the roof tools' record) and the common ones as in every panel.
//
// Host user-interface thread only.

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/RectTool.h"

struct st_RoofRectangleData : ArchRoofData<RectTool> {};

// The panel's own controls; the roof controls (ArchServerKit.h) are shared with the other roof
// tools.
enum e_RoofRectCtl : unsigned long {
    e_RoofRectCtlBaseMode = 0x8011,
    e_RoofRectCtlWidth = 0x8013,
    e_RoofRectCtlHeight = 0x8014,
    e_RoofRectCtlShowDim = 0x8017,
};

int Activate_w_RoofRectangleTool(int version, HostGlobalFunc* global, void* local,
                                 void* serverData);

void DoneRoofRectangle(void* inst);
void DrawRoofRectangle(void* inst, st_LWWireDrawAccess* access);
void EndRoofRectangle(void* inst, int keep);
char const* BuildRoofRectangle(void* inst, st_MeshEditOp* op);
void* PanelRoofRectangle(void* inst);
void* GetRoofRectangle(void* inst, unsigned long id);
int SetRoofRectangle(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpRoofRectangle = ServerCalls<st_RoofRectangleData>::Help;
inline constexpr auto& DirtyRoofRectangle = ServerCalls<st_RoofRectangleData>::Dirty;
inline constexpr auto& CountRoofRectangle = ServerCalls<st_RoofRectangleData>::Count;
inline constexpr auto& HandleRoofRectangle = ServerCalls<st_RoofRectangleData>::Handle;
inline constexpr auto& AdjustRoofRectangle = ServerCalls<st_RoofRectangleData>::Adjust;
inline constexpr auto& EventRoofRectangle = ServerCalls<st_RoofRectangleData>::Event;
inline constexpr auto& TestRoofRectangle = ServerCalls<st_RoofRectangleData>::Test;
inline constexpr auto& DownRoofRectangle = ServerCalls<st_RoofRectangleData>::Down;
int rectroofsize_popupcount(void* data);
char const* rectroofsize_popupname(void* data, int index);

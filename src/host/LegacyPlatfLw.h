#pragma once

// Host helpers shared by the older tool servers: questions to the host about the current
// object, its layers, surfaces and UV map ("LWM: State Query 3", "Surface Functions 3"), the
// sketch-colour surfaces, and the pick of a region under the cursor with the point-in-polygon
// test it rests on. Every host service is fetched through the stored accessor at each call;
// without it the questions answer their "nothing" value. Host user-interface thread only.

#include "base/Vec3.h"
#include "hostsdk/ToolInterface.h"

// A region: a closed outline of points.
struct st_HREGION {
    Vec3<double>* pnts;
    int count;
};

// One sketch colour: the surface name the host uses and its red, green and blue.
struct LwSketchColor {
    char const* name;
    double rgb[3];
};
inline constexpr int c_sketch_color_count = 13;
extern LwSketchColor const c_sketch_colors[c_sketch_color_count];

// The current surface name new geometry receives: the one chosen last through
// set_active_surface_name while the host's own current surface has not changed since, else the
// host's; null when neither tells one.
char const* get_active_surface_name();
// Chooses the current surface name for new geometry (the host offers no call to set its own);
// null or "" drops the choice. A later change of the host's current surface wins over it.
void set_active_surface_name(char const* name);
// The name of the active UV map; null when there is none.
char const* get_active_UVmap_name();
// Exactly one foreground layer is active (the host's list holds one layer number).
bool isPrimaryLyrOnlySelcted();
// The cap-hole tool's layer check: 1 unless the host's list names more than one foreground
// layer (no list, or an empty one, counts as one layer).
int isPrimaryLyrOnlySelcted_LEGACY();
// The number of surfaces of the current object, at least 1 (a popup always has an entry).
int get_surfcount(void* data);
// The name of surface index of the current object; "Default" for none.
char const* get_surfname(void* data, int index);
// A module-static int holding the index of the current object's first surface of that name
// (compared over at most 1024 characters), or 0; every call overwrites it.
int* get_surfindex(char const* name);
// Gives the current object's surfaces named after a sketch colour that colour.
void setSketchSurfacesColor();

// ---- Tool-list popup of the shingles panel ---------------------------------------------------
// The tool list is that of the preset the panel edits (glv.presetOwner); new entries come from
// the file chosen in the panel's library (glv.thumbLib). After a change the popup (control
// c_tool_list_popup_id) shows the preset's list index and the panel is refreshed.

class LibPanelHost;
inline constexpr int c_tool_list_popup_id = 0x8640;

// The number of tool-list entries; 0 without a preset.
int PopCnt_ToolList(void* data);
// The file name of entry index; null outside the list or for an entry without a name.
char const* PopFnc_ToolList(void* data, int index);
// Appends the library's current file (when there is one) to the tool list.
void Btn_ToolList_Add(LibPanelHost& panel);
// The same after switching the library to its first (fences) or second (columns) library.
void Btn_ToolList_AddFence(LibPanelHost& panel);
void Btn_ToolList_AddColumn(LibPanelHost& panel);
// Replaces the current tool-list entry by the library's current file.
void Btn_ToolList_Replace(LibPanelHost& panel);
// Removes the current tool-list entry; the others keep their order.
void Btn_ToolList_Remove(LibPanelHost& panel);

// 1 when the point lies inside the polygon of n vertices (x and y only), else 0. A point equal
// to a vertex is outside.
int isPntInsidePoly2DLite(Vec3<double> const& p, Vec3<double> const* c, int n);
// The index of the region under the cursor of the host event, or -1.
int isSnapHREGION(st_HREGION const* regions, int count, st_LWToolEvent const& ev);

#pragma once

// The ArchViz library server ("MENU_VEMRO2023_ArchLib"): stores the selected polygons as an
// architectural library shape (window, door, fence, column, shingle, element or furniture). The
// user frames the selection with the add-to-library construction tool (AddLibTool: a click
// places its box, fitted to the selection, and its buttons mark bases, pivots, intervals and
// outlines for the chosen library type); "add shape" captures the selection in the tool's frame
// with those marks and stores it in the current folder of the chosen type's library, under the
// name the user types. The panel is the shape-library block (LibAddServerKit.h) with "Lib Type"
// and the type's subtypes ("Shape Type") in place of the profile servers' shape type.
//
// "add shape" before the tool's box is placed, or before any click into a view, says "Tool is
// not active!"; the preview never reports.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"
#include "tool/construct/AddLibTool.h"

#include <cstddef>

class CShapeLibrary;

struct st_ARCHLIB {
    LwElements* primary;  // the selected faces of the primary layer
    LwElements* snapMesh; // what the snapping engine searches
    GObj* work;           // the selection as polygons and connected parts
    CSnap* snap;          // over the snap model, in the scene's slot
    AddLibTool* tool;     // the frame and the marks
    CShapeLibrary* lib;   // the seven ArchViz libraries
    void* panel;          // the open panel, for the buttons
    st_ServerCodes codes;
};

// The panel's own controls.
enum e_ArchLibCtl : unsigned long {
    e_ArchLibCtlType = 0x8010,
    e_ArchLibCtlSubtype = 0x8011,
};

// The ArchViz library type (0 "Window" to 6 "Furniture") and its seven library records in the
// legacy block, shared with the instance manager.
inline constexpr std::size_t c_archlib_type_offset = 976;
inline constexpr int c_archlib_type_count = 7;
extern std::size_t const c_archlib_records[c_archlib_type_count];
// The names of "Lib Type", null-ended.
extern char const* const c_archlib_type_names[c_archlib_type_count + 1];
// The stored ArchViz library type, brought into 0 .. 6.
int ArchLibType();

int Activate_w_ArchLib(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneArchLib(void* inst);
inline constexpr auto& HelpArchLib = ServerCalls<st_ARCHLIB>::Help;
inline constexpr auto& DirtyArchLib = ServerCalls<st_ARCHLIB>::Dirty;
inline constexpr auto& HandleArchLib = ServerCalls<st_ARCHLIB>::Handle;
inline constexpr auto& TestArchLib = ServerCalls<st_ARCHLIB>::Test;
int AdjustArchLib(void* inst, st_LWToolEvent* ev, int index);
int DownArchLib(void* inst, st_LWToolEvent* ev);
void UpArchLib(void* inst, st_LWToolEvent* ev);
void EventArchLib(void* inst, int code);
void DrawArchLib(void* inst, st_LWWireDrawAccess* access);
char const* BuildArchLib(void* inst, st_MeshEditOp* op);
void EndArchLib(void* inst, int keep);
void* PanelArchLib(void* inst);
void* GetARCHLIBPanel(void* inst, unsigned long id);
int SetARCHLIBPanel(void* inst, unsigned long id, void* value);
void Btn_addARCHLIB(XPanelId panel, int controlId);
void Btn_delARCHLIB(XPanelId panel, int controlId);
void Btn_newlibARCHLIB(XPanelId panel, int controlId);
void Btn_dellibARCHLIB(XPanelId panel, int controlId);
// The "Shape Type" pop-up: the subtypes of the panel library's current type, and their names
// (null for none: the two element subtypes have no names).
int get_subtype_count(void* data);
char const* get_subtype_name(void* data, int index);

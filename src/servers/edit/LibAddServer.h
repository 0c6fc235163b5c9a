#pragma once

// The add-to-library servers of profiles and solids: "MENU_VEMRO2023_lib1d" turns an open curve
// of the selection into a 1D shape (".s1d"), "MENU_VEMRO2023_lib2d" closed curves into a 2D
// shape (".s2d"), "MENU_VEMRO2023_lib3d" the selected polygons into a 3D shape (".s3d"), each
// stored in the current folder of its library when the user presses "add shape" and names it.
// The panel is the shape-library block (LibAddServerKit.h), which also browses, creates and
// deletes folders and shapes. The servers write nothing into the mesh.
//
// What the next "add shape" takes is drawn in the views: 1D "Aligned" the chord of the curve,
// "Freeform" the bottom of its box; 2D "Single" the box of the curve, "Multiple" the box of all;
// 3D the shape as it would be captured in the frame of the view the user last clicked into.
// "Single" (2D and 3D) and every 1D press take one curve or connected part at a time, the next
// press the next one (a 2D curve that is not closed stays the next one until the selection
// changes); "Multiple" takes all.
//
// Messages: the shape builders report what keeps a shape from being made ("No curve in
// scene!", "1D shape must be opened curve", "2D shape must be closed curve!", "No polygons in
// scene!") at each press; the 3D preview says "No polygons in scene!" once an edit, not at every
// redraw.
//
// Host user-interface thread only.

#include "servers/frame/ToolServer.h"

class CShapeLibrary;

// The record of the three servers.
struct st_LibAddData {
    LwElements* primary; // the selection of the primary layer, read by Build
    GObj* work;          // the curves, polygons and connected parts read
    int index;           // the curve or part the next press takes (modulo their count)
    CShapeLibrary* lib;  // the server's library
    void* panel;         // the open panel, for the buttons
    int warned;          // the 3D preview has told this edit why it shows nothing
    st_ServerCodes codes;
};
using st_LIB1D = st_LibAddData;
using st_LIB2D = st_LibAddData;
using st_LIB3D = st_LibAddData;

int Activate_w_lib1d(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_lib2d(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_lib3d(int version, HostGlobalFunc* global, void* local, void* serverData);

void Donelib1d(void* inst);
inline constexpr auto& Helplib1d = ServerCalls<st_LIB1D>::Help;
inline constexpr auto& Dirtylib1d = ServerCalls<st_LIB1D>::Dirty;
inline constexpr auto& Testlib1d = ServerCalls<st_LIB1D>::Test;
int Downlib1d(void* inst, st_LWToolEvent* ev);
void Drawlib1d(void* inst, st_LWWireDrawAccess* access);
char const* Buildlib1d(void* inst, st_MeshEditOp* op);
void Endlib1d(void* inst, int keep);
void* Panel1dlib(void* inst);
void* GetLIB1DPanel(void* inst, unsigned long id);
int SetLIB1DPanel(void* inst, unsigned long id, void* value);
void Btn_addLIB1D(XPanelId panel, int controlId);
void Btn_delLIB1D(XPanelId panel, int controlId);
void Btn_newlibLIB1D(XPanelId panel, int controlId);
void Btn_dellibLIB1D(XPanelId panel, int controlId);

inline constexpr auto& Donelib2d = Donelib1d;
inline constexpr auto& Helplib2d = Helplib1d;
inline constexpr auto& Dirtylib2d = Dirtylib1d;
inline constexpr auto& Testlib2d = Testlib1d;
inline constexpr auto& Downlib2d = Downlib1d;
inline constexpr auto& Endlib2d = Endlib1d;
void Drawlib2d(void* inst, st_LWWireDrawAccess* access);
char const* Buildlib2d(void* inst, st_MeshEditOp* op);
void* Panel2dlib(void* inst);
void* GetLIB2DPanel(void* inst, unsigned long id);
int SetLIB2DPanel(void* inst, unsigned long id, void* value);
void Btn_addLIB2D(XPanelId panel, int controlId);
void Btn_delLIB2D(XPanelId panel, int controlId);
void Btn_newlibLIB2D(XPanelId panel, int controlId);
void Btn_dellibLIB2D(XPanelId panel, int controlId);

inline constexpr auto& Donelib3d = Donelib1d;
inline constexpr auto& Helplib3d = Helplib1d;
inline constexpr auto& Dirtylib3d = Dirtylib1d;
inline constexpr auto& Testlib3d = Testlib1d;
int Downlib3d(void* inst, st_LWToolEvent* ev);
void Drawlib3d(void* inst, st_LWWireDrawAccess* access);
char const* Buildlib3d(void* inst, st_MeshEditOp* op);
void Endlib3d(void* inst, int keep);
void* Panel3dlib(void* inst);
void* GetLIB3DPanel(void* inst, unsigned long id);
int SetLIB3DPanel(void* inst, unsigned long id, void* value);
void Btn_addLIB3D(XPanelId panel, int controlId);
void Btn_delLIB3D(XPanelId panel, int controlId);
void Btn_newlibLIB3D(XPanelId panel, int controlId);
void Btn_dellibLIB3D(XPanelId panel, int controlId);

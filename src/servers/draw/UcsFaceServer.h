#pragma once

// The UCS face tool server ("MENU_VEMRO2023_UCSface"): sets the user work plane from geometry.
// A click on a face (or a point on geometry) puts the point-construction tool's frame there; the
// frame is drawn while the tool runs, and ending the tool makes it the scene's work plane in the
// fixed mode. It follows the tool server frame (ToolServer.h) with one mesh model (the snap
// model, read with the background layers when snapping to them is on), no working object, and
// a Build that writes nothing.
//
// Every press switches the work-plane mode to automatic; End switches it to fixed at the tool's
// frame (the ground plane through the origin when nothing was clicked), saves the options so
// that the fixed mode stays in force for the next tool, and redraws an open snap panel.
//
// Panel: "Origin Position" (the tool frame's origin while it has one, else the work plane's),
// "Set Origin" (moves the tool frame's origin to the world origin and makes the moved frame the
// work plane), "Angle" (the rotation step, kept in the legacy block) and "Rotate" (turns the
// tool's work plane by the step about its normal). The buttons act only once the tool has been
// clicked.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/PointCsTool.h"

// The snap model is the only mesh model; the tool is in point mode 0: origin and direction
// handles.
struct st_UCSfaceData : ServerPickToolData<PointCsTool> {};

enum e_UcsFaceCtl : unsigned long {
    e_UcsFaceCtlOrigin = 0x8000,    // "Origin Position" (distance3)
    e_UcsFaceCtlSetOrigin = 0x8001, // "Set Origin" (vButton); carries the instance
    e_UcsFaceCtlRotate = 0x8002,    // "Rotate" (vButton)
    e_UcsFaceCtlAngle = 0x8003,     // "Angle" (angle)
};

// The help line while the work plane is off.
inline constexpr char const* c_ucsface_help_off = "UCS disabled!";
// The size in pixels of the drawn tool frame.
inline constexpr unsigned c_ucsface_csys_pixels = 50;

int Activate_w_UCSface(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneUCSface(void* inst);
void DrawUCSface(void* inst, st_LWWireDrawAccess* access);
void EndUCSface(void* inst, int keep);
char const* BuildUCSface(void* inst, st_MeshEditOp* op);
void* PanelUCSface(void* inst);
void* GetUCSface(void* inst, unsigned long id);
int SetUCSface(void* inst, unsigned long id, void* value);
char const* HelpUCSface(void* inst, st_LWToolEvent* ev);
inline constexpr auto& DirtyUCSface = ServerCalls<st_UCSfaceData>::Dirty;
inline constexpr auto& CountUCSface = ServerCalls<st_UCSfaceData>::Count;
inline constexpr auto& HandleUCSface = ServerCalls<st_UCSfaceData>::Handle;
inline constexpr auto& EventUCSface = ServerCalls<st_UCSfaceData>::Event;
inline constexpr auto& TestUCSface = ServerCalls<st_UCSfaceData>::Test;
int AdjustUCSface(void* inst, st_LWToolEvent* ev, int index);
int DownUCSface(void* inst, st_LWToolEvent* ev);
void BtnUCSOriginFunc(XPanelId panel, int controlId);
void BtnUCSRotateFunc(XPanelId panel, int controlId);

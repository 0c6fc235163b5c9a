#pragma once

// The scale tool server ("MENU_VEMRO2023_ScaleTool"): the user draws a reference vector from a
// snapped pivot (VectorTool in its scale mode: pivot, direction, then the scale handle on the
// line between them) or types a factor or the length the reference vector is to get, and every
// build scales the selected points of the primary layer about the pivot in place: "1D" along the
// reference vector only, "2D" in the work plane (the height above it unchanged), "3D" in space
// (the height by the factor's absolute value, so that a negative factor, dragged behind the
// pivot, mirrors within the plane only). It writes no copies. It follows the transform servers'
// pattern of the move tool (MoveServer.h, XformServerKit.h); the buttons "1D", "2D", "3D" in
// the work plane pick the type as "Mode" does.
//
// A typed factor is stored as typed (a negative one mirrors, as a dragged one does); a length
// follows its kind's rule, and cannot be typed while the reference vector has no length (the
// factor it would give is undefined), and is not taken then. A factor of 0 would collapse the
// selection onto the pivot (or its plane or line): such a build writes nothing and says why,
// once an edit.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/VectorTool.h"

#include <string>

// The tool is the reference vector and the scale handle; the working object scales its points.
struct st_ScaleData : ServerToolData<VectorTool> {
    int warned; // a collapsing factor has been told this run
};

// The panel's controls (0x8004 is none).
enum e_ScaleCtl : unsigned long {
    e_ScaleCtlFactor = 0x8001,
    e_ScaleCtlDist = 0x8002,
    e_ScaleCtlMode = 0x8003,
    e_ScaleCtlShowDist = 0x8005,
};

int Activate_w_ScaleTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneScale(void* inst);
void DrawScale(void* inst, st_LWWireDrawAccess* access);
void EndScale(void* inst, int keep);
char const* BuildScale(void* inst, st_MeshEditOp* op);
void* PanelScale(void* inst);
void* GetScale(void* inst, unsigned long id);
int SetScale(void* inst, unsigned long id, void* value);
// Why "Factor" does not take the factor (its row's refusal, naming the control), or empty when
// it does: a factor that reaches the build by another way than the row (a "Distance" typed
// against a long reference vector, a dragged handle) is held to the row's rule there.
std::string ScaleFactorRefusal(double factor);
inline constexpr auto& HelpScale = ServerCalls<st_ScaleData>::Help;
inline constexpr auto& DirtyScale = ServerCalls<st_ScaleData>::Dirty;
inline constexpr auto& CountScale = ServerCalls<st_ScaleData>::Count;
inline constexpr auto& HandleScale = ServerCalls<st_ScaleData>::Handle;
inline constexpr auto& AdjustScale = ServerCalls<st_ScaleData>::Adjust;
inline constexpr auto& EventScale = ServerCalls<st_ScaleData>::Event;
inline constexpr auto& TestScale = ServerCalls<st_ScaleData>::Test;
inline constexpr auto& DownScale = ServerCalls<st_ScaleData>::DownRefresh;

#pragma once

// The drag-and-weight tool server ("MENU_VEMRO2023_Drag"): the user presses on a point, an edge
// or a face of the selected curves, polygons and NURBS surfaces of the primary layer and drags
// it to a snapped position (DragTool picks and holds the handle, along the "Constraint"
// direction); every build writes the dragged copies in place of their sources, so the curves,
// polygons and surfaces that use the point follow it. With Shift held as the drag starts, a
// picked NURBS control point keeps its place and the drag changes its weight instead. Every
// release commits the drag (the host keeps the result and starts a new edit), so the next drag
// starts from the result of the last. It follows the tool server frame (ToolServer.h) and the
// re-read step of the transform servers (XformServerKit.h), but keeps the work plane to itself.
//
// The record keeps a second snapping engine over the primary model: the pick engine, which is
// also the working object whose curves and polygons are the drag sources. The previews (the
// dragged copies and their point store) live from a build to the next, or to the release or End.
// The vertex-map values of the dragged polygons' points go with them.
//
// Host user-interface thread only; one drag at a time.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/DragTool.h"

// The selection is the drag sources and the sink; the working object is the pick engine over
// it; the tool is the picks and the drag handle.
struct st_DragData : ServerToolData<DragTool, CSnap> {};

// The panel's controls.
enum e_DragCtl : unsigned long {
    e_DragCtlEdgePoints = 0x8001,
    e_DragCtlConstraint = 0x8002,
};

int Activate_Drag(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneDrag(void* inst);
void DrawDrag(void* inst, st_LWWireDrawAccess* access);
void EndDrag(void* inst, int keep);
char const* BuildDrag(void* inst, st_MeshEditOp* op);
void* PanelDrag(void* inst);
void* GetDrag(void* inst, unsigned long id);
int SetDrag(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpDrag = ServerCalls<st_DragData>::Help;
inline constexpr auto& DirtyDrag = ServerCalls<st_DragData>::Dirty;
inline constexpr auto& HandleDrag = ServerCalls<st_DragData>::Handle;
inline constexpr auto& AdjustDrag = ServerCalls<st_DragData>::Adjust;
inline constexpr auto& TestDrag = ServerCalls<st_DragData>::Test;
// The frame's press, always into the running edit (the alternate button starts none).
int DownDrag(void* inst, st_LWToolEvent* ev);
// The release commits the drag: the tool reset, the previews emptied, the result kept and a
// new edit begun.
void UpDrag(void* inst, st_LWToolEvent* ev);
// Reset (1) resets the tool; activate (2) and drop (0) only while a drag is held.
void EventDrag(void* inst, int code);

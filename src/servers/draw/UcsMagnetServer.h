#pragma once

// The UCS magnet tool server ("MENU_VEMRO2023_UCSMagnetTool"): flattens points onto the work
// plane. While the mouse is held, every build moves each point of the primary layer's selected
// face polygons that lies nearer to the work plane than the "Threshold" onto the plane, in
// place; dragging up widens the threshold and dragging down narrows it (by the drag's length in
// the view's units, from the value at the press). A press on a polygon while the work plane is
// automatic first puts the work plane on that polygon (origin at its first point, normal from
// its first corner); a polygon without a normal leaves the work plane as it is.
//
// It keeps the tool server frame's host shape only: one mesh model, one snapping engine over it
// that is not the scene's (it serves the polygon pick and is the geometry that is moved), and
// no core tool. The host hands a drag with the button held to the adjust callback, which
// changes the threshold; a mouse move without the button (the move callback) is not served, so
// that moving the mouse after the release keeps the threshold the drag left. A press with the
// alternate button keeps the result and starts a new edit over the layer as it now is.
//
// Host user-interface thread only.

#include "base/VectorArray.h"
#include "servers/frame/ToolServer.h"

struct st_UCSMagnetData {
    LwElements* mesh; // the selected faces of the primary layer
    CSnap* snap;      // over mesh; also the geometry that is moved
    double pressDist; // the threshold when the button went down
    int pressed;      // 1 from a press to the next host event or the end of the tool
    st_ServerCodes codes;
};

inline constexpr unsigned long c_ucsmagnet_ctl_threshold = 0x8000; // "Threshold" (distance)
// The normal of a picked polygon: the tolerance of its first corner, and the least angle from
// the reference X axis below which (or above pi less which) the Y axis is the reference.
inline constexpr double c_ucsmagnet_norm_tol = 0.001;
inline constexpr double c_ucsmagnet_ref_angle = 0.001;
inline constexpr double c_ucsmagnet_ref_angle_hi = 3.1405926535897932;
// The host's circle mode of the marks of the moved points.
inline constexpr int c_ucsmagnet_mark_mode = 0x65;

// The positions the last build moved points to, as Draw marks them.
extern VectorArray<Vec3<double>, double> ucsmagnet_movedPntPos;

int Activate_w_UCSMagnetTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneUCSMagnet(void* inst);
void DrawUCSMagnet(void* inst, st_LWWireDrawAccess* access);
char const* HelpUCSMagnet(void* inst, st_LWToolEvent* ev);
int DirtyUCSMagnet(void* inst);
int DownUCSMagnet(void* inst, st_LWToolEvent* ev);
// A drag with the button held: while pressed, the threshold follows it; answers the index. The
// drag is served here rather than by a move callback (MoveUCSMagnet), since the host calls a
// tool's move only while no button is held.
int AdjustUCSMagnet(void* inst, st_LWToolEvent* ev, int index);
void EventUCSMagnet(void* inst, int code);
void* PanelUCSMagnet(void* inst);
int TestUCSMagnet(void* inst);
char const* BuildUCSMagnet(void* inst, st_MeshEditOp* op);
void EndUCSMagnet(void* inst, int keep);
void* GetUCSMagnet(void* inst, unsigned long id);
int SetUCSMagnet(void* inst, unsigned long id, void* value);

#pragma once

// The clone-to-line tool server ("MENU_VEMRO2023_CloneToLine"): the user draws a chain with
// snapping (the chain tool) or picks an existing curve with the first click, and every build
// places copies of the source (the selection or a library shape) along that rail, used as
// straight segments, a NURBS curve or a spline ("Mode"): by a count or by gaps, from pivot to
// pivot or bound to bound, aligned to the rail or the work plane, scaled towards the end ("Scale
// End"), with random jitter and collision (objects/clone/LineClone.h). The chain's "Close" and
// "Delete" buttons reach the record through the "Delete" control. It follows the clone-to
// servers' shape (CloneToServerKit.h).
//
// Host user-interface thread only.

#include "servers/edit/CloneToServerKit.h"

using st_CloneToLineData = st_CloneToData;

// The panel's own controls.
enum e_CloneToLineCtl : unsigned long {
    e_CloneLinCtlLocked = 0x8000,
    e_CloneLinCtlClose = 0x8001,
    e_CloneLinCtlDelete = 0x8002,
    e_CloneLinCtlScaleEnd = 0x8003,
    e_CloneLinCtlMode = 0x8010,
    e_CloneLinCtlSpacing = 0x8011,
    e_CloneLinCtlPriority = 0x8012,
    e_CloneLinCtlScaling = 0x8013,
    e_CloneLinCtlCount = 0x8014,
    e_CloneLinCtlGap = 0x8015,
    e_CloneLinCtlAlign = 0x8016,
};

int Activate_CloneToLine(int version, HostGlobalFunc* global, void* local, void* serverData);

// Done, Help, Count, Handle, Adjust, Draw, Dirty, Event, Test, End, Down and Up are the kit's
// (DoneClone ... UpClone), the names the host knows them by. The build, get and set are named
// after the server: the host calls the point clone's BuildClone, GetClone and SetClone as well.
char const* BuildCloneToLine(void* inst, st_MeshEditOp* op);
void* PanelCloneToLine(void* inst);
void* GetCloneToLine(void* inst, unsigned long id);
int SetCloneToLine(void* inst, unsigned long id, void* value);
// "Close" closes a chain of more than two points; "Delete" deletes its hovered, else its last,
// point. Both ask for a build.
void BtnLineCloneCloseClickFunc(XPanelId panel, int controlId);
void BtnLineCloneUndoClickFunc(XPanelId panel, int controlId);

#pragma once

// The clone-to-point tool server ("MENU_VEMRO2023_CloneToPoint"): the user clicks a point with
// snapping and every build places one copy of the source (the selection or a library shape)
// there, in the work plane's orientation or, with "Rotate Handle", turned by the vector tool's
// direction handle, optionally turned and scaled at random ("Rand Rotate", "Rand Scale"; the
// module's generator, objects/clone/BRand.h). A click with the alternate button keeps the copy
// and the next click places a new one, so that copies are dropped one by one. It follows the
// clone-to servers' shape (CloneToServerKit.h).
//
// Host user-interface thread only.

#include "servers/edit/CloneToServerKit.h"

using st_CloneToPointData = st_CloneToData;

// The panel's own controls.
enum e_CloneToPointCtl : unsigned long {
    e_ClonePntCtlRotHnd = 0x8000,
    e_ClonePntCtlRandRot = 0x8504,
    e_ClonePntCtlRandScale = 0x8505,
};

int Activate_CloneToPoint(int version, HostGlobalFunc* global, void* local, void* serverData);

// Done, Help, Count, Handle, Adjust, Draw, Dirty, Event, Test, End, Down and Up are the kit's
// (DoneClone ... UpClone), the names the host knows them by. The build, get and set are named
// after the server: the host calls the line clone's BuildClone, GetClone and SetClone as well.
char const* BuildCloneToPoint(void* inst, st_MeshEditOp* op);
void* PanelCloneToPoint(void* inst);
void* GetCloneToPoint(void* inst, unsigned long id);
int SetCloneToPoint(void* inst, unsigned long id, void* value);

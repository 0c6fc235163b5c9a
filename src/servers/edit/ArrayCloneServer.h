#pragma once

// The array clone tool server ("MENU_VEMRO2023_ArrayClone"): the selected points and polygons
// of the primary layer copied into a one-, two- or three-dimensional array. The first click
// places the array's frame on the work plane (ArrayTool); the X and Y size handles and the depth
// give the spacing along the frame's axes, the counts along X, Y and Z are the options
// "ArrayCloneCountX", "ArrayCloneCountY" and "ArrayCloneCountZ" (copies besides the source's
// own place, stepped by the tool's on-screen buttons or typed). Every build writes, for every
// index triple (i, j, k) with 0 <= i <= count X, 0 <= j <= count Y, 0 <= k <= count Z but the
// source's own (0, 0, 0), one copy moved by i, j and k steps along the frame's axes: the step is
// the spacing ("Segment") or the spacing divided by that axis's count ("Full"); counts that ask
// for more than a million copies (Elements::c_maxCopies) write none, and the user is told once
// a run. It follows the tool server frame (ToolServer.h) with the transform servers' kit
// (XformServerKit.h).
//
// The first click fills the sizes still at 0 from the selection: 1.5 times its extent along
// each axis of the frame. A count Z of 0 switches the depth off. The primary model keeps the
// selection read first until End, so the copies a build wrote are never copied again; the snap
// model follows the host. The copies keep the polygon types, tags, surfaces and vertex-map
// values of their sources. End keeps a work plane set while the tool ran.
//
// The callbacks are named after the server, so that they stay apart from the clone-to-array
// tool's, to which the host gives the same names (DoneArray, HelpArray, CountArray, HandleArray,
// AdjustArray, DrawArray, DirtyArray, EventArray, BuildArray, TestArray, EndArray, DownArray,
// GetArray, SetArray).
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/ArrayTool.h"

// The selection read first is the source and the sink, the copies do not use the working
// object; the tool is the array's frame and sizes.
struct st_ArrayCloneData : ServerToolData<ArrayTool> {
    int warned; // too many copies have been told this run
};

// The panel's controls.
enum e_ArrayCloneCtl : unsigned long {
    e_ArrayCloneCtlOffsetX = 0x8013,
    e_ArrayCloneCtlOffsetY = 0x8014,
    e_ArrayCloneCtlOffsetZ = 0x8015,
    e_ArrayCloneCtlCountX = 0x8023,
    e_ArrayCloneCtlCountY = 0x8024,
    e_ArrayCloneCtlCountZ = 0x8025,
    e_ArrayCloneCtlMode = 0x8026,
    e_ArrayCloneCtlShowDist = 0x8030,
};

int Activate_ArrayClone(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneArrayClone(void* inst);
void DrawArrayClone(void* inst, st_LWWireDrawAccess* access);
void EndArrayClone(void* inst, int keep);
char const* BuildArrayClone(void* inst, st_MeshEditOp* op);
void* PanelArrayClone(void* inst);
void* GetArrayClone(void* inst, unsigned long id);
int SetArrayClone(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpArrayClone = ServerCalls<st_ArrayCloneData>::Help;
inline constexpr auto& DirtyArrayClone = ServerCalls<st_ArrayCloneData>::Dirty;
inline constexpr auto& CountArrayClone = ServerCalls<st_ArrayCloneData>::Count;
inline constexpr auto& HandleArrayClone = ServerCalls<st_ArrayCloneData>::Handle;
inline constexpr auto& AdjustArrayClone = ServerCalls<st_ArrayCloneData>::Adjust;
inline constexpr auto& EventArrayClone = ServerCalls<st_ArrayCloneData>::Event;
inline constexpr auto& TestArrayClone = ServerCalls<st_ArrayCloneData>::Test;
// The frame's press; the click that places the array's frame gives the sizes still at 0 their
// default from the selection.
int DownArrayClone(void* inst, st_LWToolEvent* ev);
// A release only loads the scene event (its phase "up"); the tool is not called.
void UpArrayClone(void* inst, st_LWToolEvent* ev);

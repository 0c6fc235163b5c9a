#pragma once

// The mirror tool server ("MENU_VEMRO2023_MirrorTool"): the user draws a line with snapping
// (pivot, then end point; VectorTool in its centre mode, whose middle handle moves the whole
// line), and every build writes the selected geometry of the primary layer mirrored about the
// plane through the line that holds the work plane's normal: new points, every element again
// over them with its type, surface and tags (faces and patches with their order reversed, so
// that they face outwards again and closed parts keep a positive volume; curves in their
// order), the NURBS surfaces mirrored and flipped, and the vertex-map values copied. With
// "Cloned" on (the default) the selection stays beside its image; off, the selection is
// removed, so that only the image remains. It follows the transform servers' pattern of the
// move tool (MoveServer.h, XformServerKit.h), with a legacy Clone object as working object.
//
// A line without a length (both points on one spot) or one along the work plane's normal
// defines no plane, and a foreground layer with nothing selected gives nothing to mirror:
// nothing is written, and the user is told why once a run.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/VectorTool.h"

class Clone;

// The tool is the mirror line; the working object writes the image.
struct st_MirrorData : ServerToolData<VectorTool, Clone> {
    int warned; // a degenerate line has been told this run
};

// The panel's control.
enum e_MirrorCtl : unsigned long {
    e_MirrorCtlCloned = 0x8000,
};

int Activate_w_MirrorTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneMirror(void* inst);
void DrawMirror(void* inst, st_LWWireDrawAccess* access);
void EndMirror(void* inst, int keep);
char const* BuildMirror(void* inst, st_MeshEditOp* op);
void* PanelMirror(void* inst);
void* GetMirror(void* inst, unsigned long id);
int SetMirror(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpMirror = ServerCalls<st_MirrorData>::Help;
inline constexpr auto& DirtyMirror = ServerCalls<st_MirrorData>::Dirty;
inline constexpr auto& CountMirror = ServerCalls<st_MirrorData>::Count;
inline constexpr auto& HandleMirror = ServerCalls<st_MirrorData>::Handle;
inline constexpr auto& AdjustMirror = ServerCalls<st_MirrorData>::Adjust;
inline constexpr auto& EventMirror = ServerCalls<st_MirrorData>::Event;
inline constexpr auto& TestMirror = ServerCalls<st_MirrorData>::Test;
inline constexpr auto& DownMirror = ServerCalls<st_MirrorData>::Down;
// The press is the frame's own: the next drag refreshes the line.

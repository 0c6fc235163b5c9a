#pragma once

// The area and volume measuring tools of "VEMRO2020_Dimensions": a click on a selected polygon
// of the primary layer marks it ("MENU_VEMRO2023_AreaTool" in the "polygon" mode), or the whole
// object it belongs to (the area tool's "object" mode, and "MENU_VEMRO2023_VolumeTool": every
// polygon reached through shared points), with a dimension polygon (MeasureServerKit.h) built on
// the triangles of the measured polygons over their own points, three points a triangle, tagged
// 'WARE' or 'WVOL' "true", 'COLR' (the sketch colour, or a colour at random in the "random"
// colour mode) and 'UNIT'. The numbers are not computed here: the AreaVolume command measures a
// selection. Each click gives one mark, kept (the press asks the host to keep the result and
// build into a new edit); the tools keep no measurement of their own and have no core tool.
//
// Nothing is written for a click that hits no selected polygon, for polygons that already carry
// a mark of the same kind ("Area dimension is already assigned!" / "Volume dimension is already
// assigned!"), or, for the volume tool, for an object that is not closed ("NOT valid volume
// object!"). The "permanent dimension" switches are kept for the panel only.
//
// Host user-interface thread only.

#include "base/LargeBuffer.h"
#include "servers/frame/ToolServer.h"

#include <vector>

class Polys;
class PolysFlat;
struct AreaRoom;
template <class T>
class DynamicArray;

// The triangles a click marks over the polygons list of from: the polygons split as the polygon
// set splits them into triangles (TriplePolygonUV), written to out as point indexes of from,
// three a triangle: those that were triangles already, in the list's order, then the pieces of
// the split ones in the same order (a polygon that cannot be split stays whole and gives none).
// With closedTest, false (out empty) when they are not closed, that is when an edge of the
// triangles and of the polygons left whole has no second one; else true.
bool AreaTriangles(Polys const& from, DynamicArray<int> const& list, std::vector<int>& out,
                   bool closedTest);
// The same read through flat, a copy of from (PolysFlat), as the tools read a whole object.
// walked: the list is flat's walk from one of its polygons (PolysFlat::Connected), as the
// tools' is, which lets the closed test take what the copy knows of shared quad sides.
bool AreaTriangles(Polys const& from, PolysFlat const& flat, DynamicArray<int> const& list,
                   std::vector<int>& out, bool closedTest, bool walked = false);

struct st_AreaData {
    LwElements* primary; // the selected elements of the primary layer
    CSnap* work;         // over the primary model: picks polygons; not the scene's engine
    PolysFlat* flat;     // a flat copy of work's polygons as read, for the walk over an object
    AreaRoom* room;      // the working room of a click's split, kept for the next click
    bool picked;         // a click waits for the next build
    st_ServerCodes codes;
    // The corners of the last mark, handed to the host in one call: its room is kept for the
    // next click until the tool ends (fresh memory for a large mark costs as much as filling it).
    LargeVector<HostPointId> mark;
};

struct st_VolumeData {
    LwElements* primary;
    CSnap* work;
    PolysFlat* flat;
    AreaRoom* room;
    bool picked;
    st_ServerCodes codes;
    LargeVector<HostPointId> mark; // as st_AreaData's
};

enum e_AreaCtl : unsigned long {
    e_AreaCtlColorMode = 0x8001,
    e_AreaCtlMode = 0x8002,
    e_AreaCtlUnit = 0x8003,
    e_AreaCtlPermanent = 0x8004,
};

enum e_VolumeCtl : unsigned long {
    e_VolumeCtlColorMode = 0x8001,
    e_VolumeCtlUnit = 0x8002,
    e_VolumeCtlPermanent = 0x8003,
};

int Activate_w_AreaTool(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_VolumeTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneArea(void* inst);
void DrawArea(void* inst, st_LWWireDrawAccess* access);
void EndArea(void* inst, int keep);
char const* BuildArea(void* inst, st_MeshEditOp* op);
void* PanelArea(void* inst);
void* GetArea(void* inst, unsigned long id);
int SetArea(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpArea = ServerCalls<st_AreaData>::Help;
inline constexpr auto& DirtyArea = ServerCalls<st_AreaData>::Dirty;
inline constexpr auto& TestArea = ServerCalls<st_AreaData>::Test;
int DownArea(void* inst, st_LWToolEvent* ev);
void EventArea(void* inst, int code);

void DoneVolume(void* inst);
void DrawVolume(void* inst, st_LWWireDrawAccess* access);
void EndVolume(void* inst, int keep);
char const* BuildVolume(void* inst, st_MeshEditOp* op);
void* PanelVolume(void* inst);
void* GetVolume(void* inst, unsigned long id);
int SetVolume(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpVolume = ServerCalls<st_VolumeData>::Help;
inline constexpr auto& DirtyVolume = ServerCalls<st_VolumeData>::Dirty;
inline constexpr auto& TestVolume = ServerCalls<st_VolumeData>::Test;
int DownVolume(void* inst, st_LWToolEvent* ev);
void EventVolume(void* inst, int code);

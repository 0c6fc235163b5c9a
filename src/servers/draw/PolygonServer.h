#pragma once

// The polygon tool server ("MENU_VEMRO2023_PolygonTool"): the user clicks a chain of snapped
// points (the chain tool NetTool, as straight lines) and each build writes it into the primary
// layer as one new polygon. The new polygon can be welded to the selected polygons it overlaps
// ("Join") and turned to face the viewer ("Align to view"). It follows the tool server frame
// (ToolServer.h); what is its own is told here.
//
// Build: the layers are read again only when the snap model changed: the snap model, the
// primary model with its selected elements, and the working polygon set with the selected faces
// and their UV maps. A chain of more than two points becomes a polygon: the selected polygons
// whose boxes overlap the chain's box (widened by the view threshold) are copied with their UV
// polygons into a result set beside the new polygon; with "Join" the result is welded within
// the view threshold (close points merged, cracks and duplicates removed); with "Align to view"
// the new polygon is turned so that its normal agrees with the viewer's direction (the third
// axis of the viewport frame of the last press). The overlapping polygons are then removed from
// the layer and the result written in their place. A chain of two points is drawn as a line and
// builds nothing; so does a chain whose points all lie on one line (within the view threshold),
// which bounds no area, with or without "Join".
//
// The chain tool draws straight lines: the activation sets the "Line" set's "LineType" (which
// an unbound chain tool reads) to 0.
//
// Panel controls of its own: 0x8001 "Join", 0x8002 "Align to view", 0x8004 "Delete" (the
// hovered or last point), 0x8006 "Point" (the hovered point's index), 0x8005 "Position" (the
// active point in work-plane coordinates), 0x8010 to 0x8012 the helper texts; "Sketch Color" as
// in every panel.
//
// Host user-interface thread only.

#include "base/VectorArray.h"
#include "servers/frame/ToolServer.h"

#include "tool/construct/NetTool.h"

class Polys;

struct st_PolygonData {
    LwElements* primary;  // the selected elements of the primary layer; the sink of Build
    LwElements* snapMesh; // what the snapping engine searches
    Polys* polys;         // the selected faces of the primary layer with their UV maps
    CSnap* snap;          // over the snap model, in the scene's slot
    NetTool* tool;        // the chain
    st_ServerCodes codes;
};

// The panel's own controls.
enum e_PolygonCtl : unsigned long {
    e_PolygonCtlJoin = 0x8001,
    e_PolygonCtlAlign = 0x8002,
    e_PolygonCtlDelete = 0x8004,
    e_PolygonCtlPosition = 0x8005,
    e_PolygonCtlPoint = 0x8006,
    e_PolygonCtlShowDist = 0x8010,
    e_PolygonCtlShowAng = 0x8011,
    e_PolygonCtlShowId = 0x8012,
};

// The chain points exported by the last build (world coordinates).
extern VectorArray<Vec3<double>, double> chain;

int Activate_w_Polygon(int version, HostGlobalFunc* global, void* local, void* serverData);

void DonePolygon(void* inst);
inline constexpr auto& HelpPolygon = ServerCalls<st_PolygonData>::Help;
inline constexpr auto& DirtyPolygon = ServerCalls<st_PolygonData>::Dirty;
inline constexpr auto& CountPolygon = ServerCalls<st_PolygonData>::Count;
inline constexpr auto& HandlePolygon = ServerCalls<st_PolygonData>::Handle;
inline constexpr auto& AdjustPolygon = ServerCalls<st_PolygonData>::Adjust;
inline constexpr auto& EventPolygon = ServerCalls<st_PolygonData>::Event;
inline constexpr auto& TestPolygon = ServerCalls<st_PolygonData>::Test;
inline constexpr auto& DownPolygon = ServerCalls<st_PolygonData>::Down;
void DrawPolygon(void* inst, st_LWWireDrawAccess* access);
void* PanelPolygon(void* inst);
char const* BuildPolygon(void* inst, st_MeshEditOp* op);
void EndPolygon(void* inst, int keep);
void* GetPolP(void* inst, unsigned long id);
int SetPolygon(void* inst, unsigned long id, void* value);
void BtnPolygonUndoClickFunc(XPanelId panel, int controlId);

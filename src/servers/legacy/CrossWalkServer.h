#pragma once

// The cross walk tool server ("MENU_VEMRO2023_CrossWalk"): the user drags a vector from one
// curb to the other (the vector tool in its line mode) and a pedestrian crossing of the chosen
// style is painted along it: closed outlines in the sketch colour, or polygons of the material
// "CrossWalk" facing the work plane's normal. It follows the older tools' frame
// (LegacyServer.h) in the snap shape.
//
// Sides: with "Align To Sidewalk" (not in zebra mode) each end of the crossing runs along the
// curb its handle snapped to (the snapped edge's direction, taken while that handle is dragged);
// an end without one, or one along the crossing itself, runs square to it in the work plane.
//
// Build: when the layer changed it is read again (all polygons, of all layers while the snap
// master switch and the background-layers switch are on) and the engine's topology rebuilt; once
// both ends are placed the crossing is painted (GObj::buildCrossWalk). Marks of one kind that
// would be more than the painter paints are left out, and said once until they are painted
// again, naming the controls that set their number; a crossing too short for one mark of its
// pattern is said the same way, naming the controls that set the mark's length.
//
// Panel: 0x8400 "Sketch Color", 0x8000 "Geometry Type", 0x8003 "Mode" (solid, standard,
// continental, dashed, zebra, ladder), 0x8001 "Fit to Length", 0x8002 "Align To Sidewalk" (not
// in zebra mode), 0x8004 "Length" (the vector's length), 0x8005 "Width", 0x8006 "Cross Line
// Width" and 0x8007 "Cross Line Space" (continental, zebra, ladder), 0x8008 "Zebra Offset"
// (zebra), 0x8011 "Side Line Length" and 0x8010 "Side Line Space" (dashed), 0x8009 "Side Line
// Width" (all but solid and continental), 0x8012 "Show Dimensions". Lengths are not below 0;
// the zebra offset is at most c_typedLengthMax.
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "base/Vec3.h"
#include "tool/construct/VectorTool.h"

struct st_CrossWalkData : LegacySnapData<VectorTool> {
    Vec3<double> sideStart; // the curb direction at the start; zero for none
    Vec3<double> sideEnd;   // at the end
    int told = 0; // what was said of marks left out since the last full build (1 too many, 2 none)
};

enum e_CrossWalkCtl : unsigned long {
    e_CrossCtlGeom = 0x8000,
    e_CrossCtlFit = 0x8001,
    e_CrossCtlAlign = 0x8002,
    e_CrossCtlMode = 0x8003,
    e_CrossCtlLength = 0x8004,
    e_CrossCtlWidth = 0x8005,
    e_CrossCtlLineW = 0x8006,
    e_CrossCtlLineS = 0x8007,
    e_CrossCtlZebra = 0x8008,
    e_CrossCtlSideW = 0x8009,
    e_CrossCtlSideS = 0x8010,
    e_CrossCtlSideL = 0x8011,
    e_CrossCtlShowDim = 0x8012,
};

int Activate_w_CrossWalk(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneCrossWalk(void* inst);
void DrawCrossWalk(void* inst, st_LWWireDrawAccess* access);
int AdjustCrossWalk(void* inst, st_LWToolEvent* ev, int index);
char const* BuildCrossWalk(void* inst, st_MeshEditOp* op);
void EndCrossWalk(void* inst, int keep);
void* PanelCrossWalk(void* inst);
void* GetCrossWalk(void* inst, unsigned long id);
int SetCrossWalk(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfCrossWalk;
inline constexpr auto& HelpCrossWalk = LegacyCalls<st_CrossWalkData>::Help;
inline constexpr auto& DirtyCrossWalk = LegacyCalls<st_CrossWalkData>::Dirty;
inline constexpr auto& CountCrossWalk = LegacyCalls<st_CrossWalkData>::Count;
inline constexpr auto& CrossWalkHandle = LegacyCalls<st_CrossWalkData>::Handle;
inline constexpr auto& DownCrossWalk = LegacyCalls<st_CrossWalkData>::DownSnap;
inline constexpr auto& EventCrossWalk = LegacyCalls<st_CrossWalkData>::Event;
inline constexpr auto& TestCrossWalk = LegacyCalls<st_CrossWalkData>::Test;

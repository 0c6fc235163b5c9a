#pragma once

// The distance and angle measuring tools of "VEMRO2020_Dimensions":
// "MENU_VEMRO2023_DistanceTool" measures the distance between two snapped points (VectorTool in
// its line mode: a press sets the pivot, the drag the second point); "MENU_VEMRO2023_AngleTool"
// an angle (AngleTool: the centre, the first arm, the second arm). While the tool works the
// measurement is drawn with its value in the global units; with "permanent dimension" on, the
// tool draws no value itself and each build writes the measurement as a dimension polygon
// (MeasureServerKit.h): the distance's two points tagged 'COLR' and 'UNIT', the angle's first
// arm, centre and second arm tagged 'COLR'. The host undoes the previous build at each update,
// so one dimension stands for the current measurement; a press with the alternate button keeps
// it and starts the next. Nothing is written before the second point, for a distance of 0, or
// for an angle not placed or of 0.
//
// Each keeps a snap model (the layers snapped to) and no primary model; the snapping engine is
// the scene's. The distance panel totals the selected two-point distance dimensions of the
// snapped layers with the current distance ("Total Distance"); typing a total sets the current
// distance to what is missing (never below 0). End keeps a work plane set while the tool ran.
//
// Host user-interface thread only.

#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/VectorTool.h"

// The tool is the two points.
struct st_DistanceData : ServerPickToolData<VectorTool> {};

// The tool is the centre and the two arms.
struct st_AngleData : ServerPickToolData<AngleTool> {};

enum e_DistanceCtl : unsigned long {
    e_DistanceCtlFlip = 0x8001,
    e_DistanceCtlOffset = 0x8002,
    e_DistanceCtlDist = 0x8003,
    e_DistanceCtlTotal = 0x8004,
    e_DistanceCtlUnit = 0x8005,
    e_DistanceCtlPermanent = 0x8006,
};

enum e_AngleCtl : unsigned long {
    e_AngleCtlAngle = 0x8002,
    e_AngleCtlPermanent = 0x8003,
};

int Activate_w_DistanceTool(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_AngleTool(int version, HostGlobalFunc* global, void* local, void* serverData);

SERVER_OWN_CALLS(Distance);
SERVER_STANDARD_CALLS(Distance, st_DistanceData);
// "flip side": the two points exchange places.
void BtnDistaceFlip(XPanelId panel, int controlId);

SERVER_OWN_CALLS(Angle);
SERVER_STANDARD_CALLS(Angle, st_AngleData);

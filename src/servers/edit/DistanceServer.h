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

void DoneDistance(void* inst);
void DrawDistance(void* inst, st_LWWireDrawAccess* access);
void EndDistance(void* inst, int keep);
char const* BuildDistance(void* inst, st_MeshEditOp* op);
void* PanelDistance(void* inst);
void* GetDistance(void* inst, unsigned long id);
int SetDistance(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpDistance = ServerCalls<st_DistanceData>::Help;
inline constexpr auto& DirtyDistance = ServerCalls<st_DistanceData>::Dirty;
inline constexpr auto& CountDistance = ServerCalls<st_DistanceData>::Count;
inline constexpr auto& HandleDistance = ServerCalls<st_DistanceData>::Handle;
inline constexpr auto& AdjustDistance = ServerCalls<st_DistanceData>::Adjust;
inline constexpr auto& EventDistance = ServerCalls<st_DistanceData>::Event;
inline constexpr auto& TestDistance = ServerCalls<st_DistanceData>::Test;
inline constexpr auto& DownDistance = ServerCalls<st_DistanceData>::Down;
// "flip side": the two points exchange places.
void BtnDistaceFlip(XPanelId panel, int controlId);

void DoneAngle(void* inst);
void DrawAngle(void* inst, st_LWWireDrawAccess* access);
void EndAngle(void* inst, int keep);
char const* BuildAngle(void* inst, st_MeshEditOp* op);
void* PanelAngle(void* inst);
void* GetAngle(void* inst, unsigned long id);
int SetAngle(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpAngle = ServerCalls<st_AngleData>::Help;
inline constexpr auto& DirtyAngle = ServerCalls<st_AngleData>::Dirty;
inline constexpr auto& CountAngle = ServerCalls<st_AngleData>::Count;
inline constexpr auto& HandleAngle = ServerCalls<st_AngleData>::Handle;
inline constexpr auto& AdjustAngle = ServerCalls<st_AngleData>::Adjust;
inline constexpr auto& EventAngle = ServerCalls<st_AngleData>::Event;
inline constexpr auto& TestAngle = ServerCalls<st_AngleData>::Test;
inline constexpr auto& DownAngle = ServerCalls<st_AngleData>::Down;

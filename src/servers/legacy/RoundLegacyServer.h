#pragma once

// The legacy round tool server ("MENU_VEMRO2023_RoundTool"): the user picks corners of curves
// and pairs of free curve ends (the round tool RoundTool), and the selected polygon edges become
// zones as well; each zone carries a radius (or chamfer distance) handle. Every build fillets,
// chamfers or blends ("Mode" of the "Round" option set, linked to the tool's "Data") the curve
// corners and end pairs and rounds the polygon edges, written as polygons ("Nurbs Divisions"
// per span) or as NURBS surfaces ("Geometry Type"). It follows the older tools' frame
// (LegacyServer.h) in the snap shape.
//
// Build: when the layer changed, the selection's polygon edges (the polygons taken as flat faces,
// near-flat NURBS surfaces as well) become zones. Then, with zones:
//   curves   a corner zone with a radius above 0 rounds its corner; an end pair is joined by a
//            fillet or chamfer of its radius (its handle moved to where the two tangents meet,
//            its two length handles limited to the distances from the ends to the round) or by
//            a blend through its two length handles; an end pair that cannot be rounded loses
//            its zone. The rounded curves replace their sources.
//   edges    the faces around the edges with a radius are pulled back on the smart mesh and the
//            rounds written between them; the rounded edges' rails are drawn until the next
//            build.
// Without zones nothing is written. The edit is left to the host.
//
// Panel: 0x8404 "Geometry Type", 0x8405 "Nurbs Divisions" (2 .. 512, shown for polygons),
// 0x8000 "Mode" (Fillet, Chamfer, Blend), 0x8001 "Radius-Distance <shift>" (the zones' value,
// not below 0), 0x8002 "Angle Threshold" (not below 0; zones below it are dropped at once),
// 0x8003 "Show Handles", 0x8004 "Show Dimension" (shown with Show Handles).
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "base/Container.h"
#include "geom/segment/NurbsSegment.h"
#include "tool/RoundTool.h"

struct st_FilletData : LegacySnapData<RoundTool> {
    Container<NurbsSegment<double>> rounds; // the rails of the last build's rounded edges
    double toldThresh = -1.0; // the angle threshold last said to round nothing (-1: none said)
};

enum e_FilletCtl : unsigned long {
    e_FilletCtlMode = 0x8000,
    e_FilletCtlValue = 0x8001,
    e_FilletCtlAngle = 0x8002,
    e_FilletCtlShowHnd = 0x8003,
    e_FilletCtlShowDim = 0x8004,
};

int Activate_w_RoundTool(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneFillet(void* inst);
void DrawFillet(void* inst, st_LWWireDrawAccess* access);
char const* BuildFillet(void* inst, st_MeshEditOp* op);
void EndFillet(void* inst, int keep);
void* PanelFillet(void* inst);
void* GetFillet(void* inst, unsigned long id);
int SetFillet(void* inst, unsigned long id, void* value);
extern st_XPanelFuncs* xpanfFillet;
inline constexpr auto& HelpFillet = LegacyCalls<st_FilletData>::Help;
inline constexpr auto& DirtyFillet = LegacyCalls<st_FilletData>::Dirty;
inline constexpr auto& CountFillet = LegacyCalls<st_FilletData>::Count;
inline constexpr auto& HandleFillet = LegacyCalls<st_FilletData>::Handle;
inline constexpr auto& AdjustFillet = LegacyCalls<st_FilletData>::AdjustSnap;
inline constexpr auto& DownFillet = LegacyCalls<st_FilletData>::DownSnap;
inline constexpr auto& UpFillet = LegacyCalls<st_FilletData>::Up;
inline constexpr auto& EventFillet = LegacyCalls<st_FilletData>::Event;
inline constexpr auto& TestFillet = LegacyCalls<st_FilletData>::Test;

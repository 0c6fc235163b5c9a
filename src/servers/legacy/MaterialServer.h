#pragma once

// The material picker tool server ("MENU_VEMRO2023_Material"): copies a surface name from one
// polygon to others. In pick mode a click on a polygon takes its surface name; in apply mode
// the clicked polygons receive that name. It follows the older tools' frame (LegacyServer.h) in
// the snap shape, with the core tool PickSurfTool, whose zones hold the clicked polygons (in
// pick mode only the last one).
//
// Build: when the layer changed, its polygons are read again as flat surfaces of the engine. In
// pick mode the name is taken from the one polygon of the one zone (no name without exactly
// one); in apply mode every clicked polygon is given the picked name, in one build. The edit is
// left to the host. The picked name lives until the next build in pick mode or the tool's end;
// the mode is not stored and starts at pick.
//
// Draw: the zones, and at their centre "Picked: <name>" or "Apply: <name>" while a name is
// picked.
//
// Panel: 0x8000 "Mode" (Pick, Apply), 0x8001 "Material" (a pop-up of the picked name, 0 while
// one is picked, no value otherwise; the record rides on it).
//
// Host user-interface thread only.

#include "servers/legacy/LegacyServer.h"

#include "tool/SegTool.h"

#include <string>
#include <vector>

struct st_MaterialData : LegacySnapData<PickSurfTool> {
    int mode;                        // 0 pick, 1 apply
    std::vector<std::string> picked; // the picked surface name: none or one
};

enum e_MaterialCtl : unsigned long {
    e_MaterialCtlMode = 0x8000,
    e_MaterialCtlName = 0x8001,
};

enum e_MaterialMode : int { e_MaterialPick = 0, e_MaterialApply = 1 };

int Activate_w_Material(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneMaterial(void* inst);
void DrawMaterial(void* inst, st_LWWireDrawAccess* access);
char const* BuildMaterial(void* inst, st_MeshEditOp* op);
void EndMaterial(void* inst, int keep);
void* PanelMaterial(void* inst);
void* GetMaterial(void* inst, unsigned long id);
int SetMaterial(void* inst, unsigned long id, void* value);
// The "Material" pop-up: the number of picked names (0 or 1) and the name at index (an empty
// name for a picked empty one, null outside the range), read from the instance.
int get_matpick_surfcount(void* data);
char const* get_matpick_surfname(void* data, int index);
extern st_XPanelFuncs* xpanfMaterial;
extern void* panelMaterial;
inline constexpr auto& HelpMaterial = LegacyCalls<st_MaterialData>::Help;
inline constexpr auto& DirtyMaterial = LegacyCalls<st_MaterialData>::Dirty;
inline constexpr auto& CountMaterial = LegacyCalls<st_MaterialData>::Count;
inline constexpr auto& HandleMaterial = LegacyCalls<st_MaterialData>::Handle;
inline constexpr auto& AdjustMaterial = LegacyCalls<st_MaterialData>::AdjustSnap;
inline constexpr auto& DownMaterial = LegacyCalls<st_MaterialData>::DownSnap;
inline constexpr auto& UpMaterial = LegacyCalls<st_MaterialData>::Up;
inline constexpr auto& EventMaterial = LegacyCalls<st_MaterialData>::Event;
inline constexpr auto& TestMaterial = LegacyCalls<st_MaterialData>::Test;

// The label drawn at the zones: "Picked: <name>" in pick mode, "Apply: <name>" in apply mode,
// each part limited to 128 characters.
std::string MaterialLabel(int mode, std::string const& name);

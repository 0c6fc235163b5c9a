#pragma once

// What the rectangle UV and legacy quad UV servers share: the UV map the mapped polygons go into,
// the surface they are given, the UV record they map by and the tile size with its presets.
// Both keep their tile size in the rectangle UV set's "Size" and the UV options in the legacy
// block's UV record at 832, which every mapping writes before it maps, so that the last
// values persist.
//
// Host user-interface thread only.

#include "servers/frame/ServerRows.h"
#include "servers/frame/ToolServer.h"
#include "servers/legacy/LegacyLeg.h"

#include "options/Opt.h"
#include "options/UVUtilOpt.h"

#include <array>

class Cell;
class LwElements;
class PopupUvSize;
struct st_UV_OPTIONS;

// The UV record of both tools.
inline constexpr std::size_t c_uvlegacy_record = LegacyLeg::c_uvmap_uv;
inline constexpr int c_uvlegacy_record_cell = LegacyLeg::c_uvmap_uv_cell;

// The map the polygons are mapped into: the host's current UV map, "1" without one.
char const* UVLegacyMapName();
// The material the mapped polygons take: the current surface while "Apply Surface" (the UV
// utility set's "Apply") is on; -1 (they keep theirs) otherwise or without a current surface.
int UVLegacyMaterial(LwElements& e);
// The tile size cell (the rectangle UV set's "Size"); null before start-up.
PopupUvSize* UVLegacySize();
// The record written (mapping flag 1, the use-sizes flag and the stretch mode where they are not
// negative, the tile sizes) and read back as the mapping takes it.
void UVLegacyOptions(int useSizes, int stretch, st_UV_OPTIONS& out);

// The panel rows both tools have first: 0x8401 "Apply Surface" and 0x8402 "Surface" (shown only
// while Apply Surface is on, a divider after it).
bool UVLegacyApplies(void* inst);
inline constexpr unsigned long c_uvlegacy_ctl_apply = 0x8401;
inline constexpr unsigned long c_uvlegacy_ctl_preset = 0x8417;
inline constexpr std::array<ServerRow, 2> c_uvlegacy_surface_rows{
    {RowFlag(c_uvlegacy_ctl_apply, "Apply Surface", AtOptSet(Opt::e_UtilUV, UVUtilOpt::e_Apply)),
     c_server_row_surface.When(&UVLegacyApplies).EndsGroup()}};
// "Size Preset" of both panels: the value shown (always no entry), and an entry chosen: a
// preset loaded into the tile size, the size saved as a preset, or the preset folder opened.
int* UVLegacyPresetShown();
void UVLegacyPresetChoose(int i);
// The pop-up's count and names over the tile size's presets.
int uvlegacy_sizepopupcount(void* data);
char const* uvlegacy_sizepopupname(void* data, int index);
// The "Size Preset" row of both panels.
inline constexpr ServerRow c_uvlegacy_row_preset =
    RowPop(c_uvlegacy_ctl_preset, "Size Preset")
        .Popup(&uvlegacy_sizepopupcount, &uvlegacy_sizepopupname)
        .Fold(ServerFold::Entry);

#pragma once

// What the architecture tool servers do alike beyond the tool server frame: the working models
// every one of them makes and deletes, the UV record each reads from the legacy option block
// and serves in its panel ("Make UV Map", "Real-World Size", "U Size", "V Size"), and the preset
// pop-ups of a size cell.
//
// Host user-interface thread only.

#include "servers/draw/ToolServer.h"

#include <cstddef>

class PopupCellManager;
class PresetPopupCellManager;
class RailingObj;
struct st_UV_OPTIONS;

// Makes the two mesh models, the working object over the primary one and the snapping engine
// over the snap model, and puts the engine into the scene's slot.
void ArchMakeModels(LwElements*& primary, LwElements*& snapMesh, GObj*& work, CSnap*& snap);
// Deletes what ArchMakeModels made (null members skipped).
void ArchDeleteModels(LwElements* primary, LwElements* snapMesh, GObj* work, CSnap* snap);

// A UV record of the legacy option block: its byte offset (make UV map at +0, real-world size at
// +4, U size at +24, V size at +32) and the index of its embedded stretch-mode cell.
struct ArchUVRecord {
    std::size_t offset;
    int cell;
};
// The wall's record, shared with the window-and-door tool, and the roof tools' record.
inline constexpr ArchUVRecord c_arch_uv_wall{1840, 2};
inline constexpr ArchUVRecord c_arch_uv_roof{1936, 4};

// The record as the builders take it; all zero before start-up.
void ArchUVOptions(ArchUVRecord r, st_UV_OPTIONS& out);
// The panel's UV controls 0x8410 to 0x8413: the live value, or null for another id or where the
// control does not apply (the flags before it off).
void* ArchGetUV(ArchUVRecord r, unsigned long id);
// Whether id is one of the UV controls.
bool ArchIsUVCtl(unsigned long id);
// Stores a UV control's value: false (nothing stored) when the control does not apply now. A
// negative or non-finite size is stored as 0, and written back as 0 into the panel's value.
bool ArchSetUV(ArchUVRecord r, unsigned long id, void* value);

// The preset pop-up of a size cell: the count after the names are refreshed, and entry i's name
// (null outside the list, "" for an entry without a name). A null manager has no entries.
int ArchPopupCount(PopupCellManager* m);
char const* ArchPopupName(PopupCellManager* m, int i);

// ---- The railing options shared by the railing, edge-to-railing and stair panels -------------

// The preset manager of the options tree's "Railing" set; null before start-up.
PresetPopupCellManager* ArchRailingPresets();
// The index every "Railing Preset" control shows: always -1 (no entry chosen), so that picking
// any entry, the one picked last too, applies it.
extern int railing_popup_index;
// The railing presets' pop-up: the count after the names are refreshed, and entry i's name (null
// outside the list, "" for an entry without a name). The panel data is not used.
int railing_popupcount(void* data);
char const* railing_popupname(void* data, int index);

// The working view axis of the global options ("PickPortAxis" "PortAxis") as a frame axis for
// CSys::AllocRCSysInLeft (0 to 5). The stored value is taken (v + 8) mod 8 as the panels store
// it; the two remainders that name no view (6 and 7) fold to 1, the top view.
int ArchGroundAxis();
// Stores a "Ground Viewport" choice into "PortAxis", folded as ArchGroundAxis folds it.
void ArchSetGroundAxis(int v);
// The six view names of a "Ground Viewport" pop-up, by axis, null-ended (for a names hint).
extern char const* const c_arch_paxis_names[7];
// The "PortAxis" tag itself (the "Ground Viewport" control's value); null before start-up.
Tag* ArchPortAxisTag();

// The common step that writes a railing the builder made: flat faces with straight edges become
// plain polygons, everything gets the options' "SketchColor", then the curves, the polygons with
// their UV maps and the surfaces go through the object's sink.
void ArchWriteRailing(RailingObj& railing);

#pragma once

// What the tool servers that take their shapes from the shape library share (the drawing
// servers' library primitives and the architecture servers' library tools): the library store
// over a tool's sink and the legacy block's library records, its current shape, the panel block
// that shows it (thumbnails, "Shape", "Library", "preview rows") with its hints on its rows, and
// the preset pop-up of a rectangle tool's size cell ("Size Preset").
//
// Host user-interface thread only.

#include "base/SMaster.h"
#include "host/LwShapeLibrary.h"
#include "servers/frame/ToolServer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BShapeLibrary;
class Cell;
class CShapeLibrary;
class Elements;
class PopupCellManager;
class RectTool;
class Shape;

// ---- The store
// -----------------------------------------------------------------------------------

// A library store over the sink, rooted at the global "PresetPath" (an empty root when it is
// unset), offering the legacy block's library records at the offsets in that order; the record
// at position `index` (wrapped into the list) is made current and its lists are read.
CShapeLibrary* ServerMakeLibrary(Elements& sink, std::size_t const* recordOffsets, int count,
                                 int index);
// The current shape of the store: the current file index wrapped into the folder's files and
// its shape loaded on first use. Null for no store, an empty folder, a library of built-in
// primitives or a file that did not load as a shape.
Shape* ServerLibShape(BShapeLibrary* lib);

// ---- The panel block
// -----------------------------------------------------------------------------

// 0x8510 the thumbnails (no value; a set is taken and does nothing), 0x8512 "Shape" (the current
// shape index; a set within the folder's shapes makes that shape current, and the value is kept
// in the library's "FileIndex" tag in range or not), 0x8520 "Library" (the current folder; a set
// changes to that folder), 0x8530 "preview rows" (none while no shape is current; at least 1).
inline constexpr unsigned long c_server_lib_thumbs = 0x8510;
inline constexpr unsigned long c_server_lib_shape = 0x8512;
inline constexpr unsigned long c_server_lib_folder = 0x8520;
inline constexpr unsigned long c_server_lib_rows = 0x8530;
// The thumbnails' area style (its second word): 0x80000008 as a signed 32-bit value, widened.
inline constexpr long c_server_lib_area_style =
    static_cast<long>(static_cast<std::int32_t>(0x80000008u));
// The block's rows, served by ServerGetLib and ServerSetLib, on the panel's first library
// (glv.thumbLib), a divider after it.
inline constexpr std::array<ServerRow, 4> c_server_lib_block_rows{{
    ServerRow{c_server_lib_thumbs, "dThumbnail", ServerKind::Thumbnail}.Area(
        &DrawFunc_libthumb_F, &ZoomFunc_libthumb_F, c_server_lib_area_style),
    ServerRow{c_server_lib_shape, "Shape", ServerKind::PopChoice}
        .Popup(&PopCnt_preset_F, &PopFnc_preset_F)
        .Fold(ServerFold::Entry),
    ServerRow{c_server_lib_folder, "Library", ServerKind::PopChoice}
        .Popup(&PopCnt_dir_F, &PopFnc_dir_F)
        .Fold(ServerFold::Entry),
    ServerRow{c_server_lib_rows, "preview rows", ServerKind::Count}.Range(1).EndsGroup(),
}};
// The same block on the panel's second library (glv.thumbLib2), at the ids plus one.
inline constexpr std::array<ServerRow, 4> c_server_lib_second_block_rows{{
    ServerRow{c_server_lib_thumbs + 1, "dThumbnail", ServerKind::Thumbnail}.Area(
        &DrawFunc_libthumb_F2, &ZoomFunc_libthumb_F2, c_server_lib_area_style),
    ServerRow{c_server_lib_shape + 1, "Shape", ServerKind::PopChoice}
        .Popup(&PopCnt_preset_F2, &PopFnc_preset_F2)
        .Fold(ServerFold::Entry),
    ServerRow{c_server_lib_folder + 1, "Library", ServerKind::PopChoice}
        .Popup(&PopCnt_dir_F2, &PopFnc_dir_F2)
        .Fold(ServerFold::Entry),
    ServerRow{c_server_lib_rows + 1, "preview rows", ServerKind::Count}.Range(1).EndsGroup(),
}};
bool ServerIsLibCtl(unsigned long id);
// The live value, or null (no store, no current descriptor, another id).
void* ServerGetLib(CShapeLibrary* lib, unsigned long id);
// Whether the id is one of the block's; the value stored as told above.
bool ServerSetLib(CShapeLibrary* lib, unsigned long id, void const* value);

// ---- Preset pop-ups
// ------------------------------------------------------------------------------

// The preset pop-up of a cell's manager: the count after the names are refreshed, and entry
// i's name (null outside the list, "" for an entry without a name). A null manager has none.
int ServerPopupCount(PopupCellManager* m);
char const* ServerPopupName(PopupCellManager* m, int i);

// "Size Preset" of a rectangle tool: the size cell the panel last showed (a counted reference,
// so that a cell gone with its options reads as none), its preset manager, and the value the
// control always shows (-1: no entry chosen).
PopupCellManager* ServerSizePresets(SSlave<Cell> const& size);
int* ServerSizePresetShown();
// Entry i of the size cell's presets chosen (below count - 2 that preset loaded, count - 2 the
// current size saved as a preset, count - 1 the preset folder opened); the tool's size then
// marked changed. Nothing without a manager.
void ServerSizePresetChoose(RectTool& t, SSlave<Cell> const& size, int i);

// ---- The rectangle-tool controls ----------------------------------------------------------------

// The rectangle tools' base modes ("Center", "Corner", "Rotate"), null-ended.
extern char const* const c_server_rect_mode_names[4];
// The ids of a panel's rectangle-tool controls (0 for one the panel lacks); "Size Preset" is
// e_CtlSizePreset in every panel.
struct ServerRectIds {
    unsigned long mode, centre, width, height;
};
// Base mode: the tool's mode; set wrapped into its modes through RectTool::ChangeMode. Centre:
// as ServerGetToolCentre. Width and height: the size cell's sides, set as lengths with the fold
// of their rows among rows (ServerSetRectLength). Size preset: always no entry; set chooses the
// entry of the size cell's presets. Get answers whether the id is one of them, with its value in
// out; Set whether it served the id.
bool ServerRectGet(RectTool& t, ServerRectIds const& ids, unsigned long id, void*& out);
bool ServerRectSet(RectTool& t, SSlave<Cell> const& size, ServerRectIds const& ids, ServerRows rows,
                   unsigned long id, void* value);

#pragma once

// What the add-to-library servers (1D, 2D, 3D and ArchViz) and the instance manager share: the
// shape-library panel block with its rows and hints, the work of its buttons ("add shape" storing
// a shape, "delete shape", "create library", "delete library") and the store made over a
// server's primary model and the legacy block's library records.
//
// The block's rows, in the add-to-library panels' order: 0x8501 "add shape", 0x8502 "Shape Type"
// (the current record's shape type, a choice), 0x8510 the thumbnails, 0x8512 "shape", 0x8514
// "rename shape" (2D and 3D; it does nothing), 0x8515 "delete shape", 0x8520 "library", 0x8522
// "create library", 0x8523 "delete library", 0x8530 "preview rows" (LibServerKit.h serves the
// thumbnails, shape, library and rows values).
//
// A shape is stored under the name the user types into "Enter Name"; the store checks it as
// every other library name ("Invalid file name!" for one that would leave the folder).
//
// Host user-interface thread only.

#include "options/LibOptions.h"
#include "servers/frame/LibServerKit.h"
#include "servers/frame/ToolServer.h"

#include <array>
#include <cstddef>
#include <vector>

class CShapeLibrary;
class OldLibFile;
class GObj;
class LwElements;

enum e_LibAddCtl : unsigned long {
    e_LibAddCtlAdd = 0x8501,
    e_LibAddCtlShapeType = 0x8502,
    e_LibAddCtlRename = 0x8514,
    e_LibAddCtlDelete = 0x8515,
    e_LibAddCtlCreateLib = 0x8522,
    e_LibAddCtlDeleteLib = 0x8523,
};

// The names of "Shape Type": 1D "Aligned", "Freeform"; 2D and 3D "Single", "Multiple".
inline constexpr char const* c_libadd_1d_type_names[] = {"Aligned", "Freeform", nullptr};
inline constexpr char const* c_libadd_multi_type_names[] = {"Single", "Multiple", nullptr};

// "Shape Type" over the shape type of the legacy block's record at recordOffset.
constexpr ServerRow LibAddShapeTypeRow(std::size_t recordOffset, char const* const* names) {
    return RowChoice(e_LibAddCtlShapeType, "Shape Type",
                     AtLeg(recordOffset + offsetof(st_LIB_OPTIONS, shapeType)))
        .Names(names);
}

// The thumbnails and pop-ups show the panel's first library, as the library block's do; a panel
// names its own functions of the four buttons (OnRow).
inline constexpr ServerRow c_libadd_row_add = RowButton(e_LibAddCtlAdd, "add shape");
inline constexpr ServerRow c_libadd_row_thumbs = c_server_lib_block_rows[0];
inline constexpr ServerRow c_libadd_row_shape = RowPop(c_server_lib_shape, "shape")
                                                    .Popup(&PopCnt_preset_F, &PopFnc_preset_F)
                                                    .Fold(ServerFold::Entry);
inline constexpr ServerRow c_libadd_row_rename = RowButton(e_LibAddCtlRename, "rename shape");
inline constexpr ServerRow c_libadd_row_delete =
    RowButton(e_LibAddCtlDelete, "delete shape").EndsGroup();
inline constexpr ServerRow c_libadd_row_folder = RowPop(c_server_lib_folder, "library")
                                                     .Popup(&PopCnt_dir_F, &PopFnc_dir_F)
                                                     .Fold(ServerFold::Entry);
inline constexpr ServerRow c_libadd_row_create = RowButton(e_LibAddCtlCreateLib, "create library");
inline constexpr ServerRow c_libadd_row_dellib =
    RowButton(e_LibAddCtlDeleteLib, "delete library").EndsGroup();
inline constexpr ServerRow c_libadd_row_rows =
    RowCount(c_server_lib_rows, "preview rows").Range(1).EndsGroup();

// The block after "Shape Type": the thumbnails to the preview rows, with or without "rename".
inline constexpr std::array<ServerRow, 7> c_libadd_tail_rows{
    {c_libadd_row_thumbs, c_libadd_row_shape, c_libadd_row_delete, c_libadd_row_folder,
     c_libadd_row_create, c_libadd_row_dellib, c_libadd_row_rows}};
inline constexpr std::array<ServerRow, 8> c_libadd_tail_rename_rows{
    {c_libadd_row_thumbs, c_libadd_row_shape, c_libadd_row_rename, c_libadd_row_delete,
     c_libadd_row_folder, c_libadd_row_create, c_libadd_row_dellib, c_libadd_row_rows}};

// The panel's "shape" pop-up shown at the current file (no value when the index is not below
// the folder's file count), the library pop-up at the current folder when withFolder, and the
// panel's view refreshed. Nothing without a panel.
void LibAddShowLists(st_XPanelFuncs const* xpanf, XPanelId panel, CShapeLibrary* lib,
                     bool withFolder);

// Stores a built shape as a new file of the current folder under the name the user types (the
// store owns it then); a shape not taken is deleted. True when it was stored.
bool LibAddStore(CShapeLibrary& lib, OldLibFile* shape);

// The block's other buttons: the current file removed, a folder asked for and created, the
// current folder removed when empty; then the lists shown again.
void LibAddDeleteShape(st_XPanelFuncs const* xpanf, XPanelId panel, CShapeLibrary* lib);
void LibAddNewFolder(st_XPanelFuncs const* xpanf, XPanelId panel, CShapeLibrary* lib);
void LibAddDeleteFolder(st_XPanelFuncs const* xpanf, XPanelId panel, CShapeLibrary* lib);

// Reads the model's materials and maps them onto the polygons of the working object and of its
// connected parts that come from a host element and have no material yet (each takes its
// element's material and second index), so that a polygon is mapped once however often a build
// runs.
void LibAddMapMaterials(LwElements& model, GObj& work);

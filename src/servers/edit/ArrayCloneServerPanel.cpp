#include "servers/edit/ArrayCloneServer.h"

#include "options/Opt.h"
#include "servers/edit/XformServerKit.h"
#include "tool/construct/ArrayTool.h"

// The panel function table of the array clone tool's panel.
st_XPanelFuncs* xpanfArrayClone = nullptr;

namespace {

// The offsets are signed: the size handles give a negative size on the far side of the
// array's origin, and so may a typed one. The counts are copies besides the source's own
// place: none is less than 0.
// clang-format off
constexpr auto c_array_clone_rows = ServerRowsOf(
    RowLength(e_ArrayCloneCtlOffsetX, "Offset X", AtTool(ArrayTool::e_SizeX)).Fold(ServerFold::Signed),
    RowLength(e_ArrayCloneCtlOffsetY, "Offset Y", AtTool(ArrayTool::e_SizeY)).Fold(ServerFold::Signed),
    RowLength(e_ArrayCloneCtlOffsetZ, "Offset Z", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).EndsGroup(),
    RowChoice(e_ArrayCloneCtlMode, "Clone Mode", AtOpt(Opt::e_ModifySegFull)).Names(c_xform_segfull_names),
    RowCount(e_ArrayCloneCtlCountX, "Clone Count X", AtOpt(Opt::e_ArrayCloneCountX)).Range(0, c_row_copies_as_typed),
    RowCount(e_ArrayCloneCtlCountY, "Clone Count Y", AtOpt(Opt::e_ArrayCloneCountY)).Range(0, c_row_copies_as_typed),
    RowCount(e_ArrayCloneCtlCountZ, "Clone Count Z", AtOpt(Opt::e_ArrayCloneCountZ)).Range(0, c_row_copies_as_typed).EndsGroup(),
    RowFlag(e_ArrayCloneCtlShowDist, "Show Distance", AtOpt(Opt::e_ArrayCloneShowDist)));
// clang-format on

// Every control is a row: nothing of the record's own.
constexpr ServerForm<st_ArrayCloneData> c_array_clone_form{c_array_clone_rows};

} // namespace

void* PanelArrayClone(void* inst) {
    static ServerRowTables const tables(c_array_clone_rows, {});
    return ServerPanel(xpanfArrayClone, tables.Desc(&GetArrayClone, &SetArrayClone, 0), inst);
}

void* GetArrayClone(void* inst, unsigned long id) {
    return c_array_clone_form.Get(inst, id);
}

int SetArrayClone(void* inst, unsigned long id, void* value) {
    return c_array_clone_form.Set(inst, id, value);
}

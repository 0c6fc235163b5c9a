#include "servers/edit/RadialCloneServer.h"

#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "servers/edit/XformServerKit.h"
#include "tool/construct/AngleTool.h"

// The panel function table of the radial clone tool's panel.
st_XPanelFuncs* xpanfRadialClone = nullptr;

namespace {

// The depth means something in 3D only.
bool RadialCloneIn3D(void* inst) {
    return static_cast<st_RadialCloneData*>(inst)->tool->DepthType() == 1;
}

// The depth's sign picks the side of the work plane the copies rise to.
// clang-format off
constexpr auto c_radial_clone_rows = ServerRowsOf(
    RowAngle(e_RadialCloneCtlAngle, "Angle", AtTool(AngleTool::e_Angle)),
    RowChoice(e_RadialCloneCtlDepthType, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_RadialCloneCtlDepth, "Depth", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&RadialCloneIn3D).EndsGroup(),
    XformCountRows<st_RadialCloneData>(e_RadialCloneCtlCount, e_RadialCloneCtlMode),
    RowFlag(e_RadialCloneCtlShowAngle, "Show Angle", AtOptSet(Opt::e_Modify, ModifyOpt::e_RotShowAng)));
// clang-format on

// Every control is a row: nothing of the record's own.
constexpr ServerForm<st_RadialCloneData> c_radial_clone_form{c_radial_clone_rows};

} // namespace

void* PanelRadialClone(void* inst) {
    static ServerRowTables const tables(c_radial_clone_rows, {});
    return ServerPanel(xpanfRadialClone, tables.Desc(&GetRadialClone, &SetRadialClone, 0), inst);
}

void* GetRadialClone(void* inst, unsigned long id) {
    return c_radial_clone_form.Get(inst, id);
}

int SetRadialClone(void* inst, unsigned long id, void* value) {
    return c_radial_clone_form.Set(inst, id, value);
}

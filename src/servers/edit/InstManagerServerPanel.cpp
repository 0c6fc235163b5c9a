#include "servers/edit/InstManagerServer.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "servers/edit/ArchLibServer.h"
#include "servers/frame/LibServerKit.h"

// The panel function table of the instance manager's panel.
st_XPanelFuncs* xpanfInstManager = nullptr;

namespace {

void InstManagerTypeTaken(void* inst) {
    auto& d = *static_cast<st_InstManagerData*>(inst);
    if (d.lib != nullptr) d.lib->ChangeLibIndex_LOCK(ArchLibType(), true);
}

// clang-format off
constexpr auto c_instmanager_rows = ServerRowsOf(
    RowButton(e_InstManagerCtlRotate, "Rotate 90").Click(&Btn_Rotat90_InstanceManager),
    RowButton(e_InstManagerCtlFlipH, "Flip Horizontal").Click(&Btn_FlipH_InstanceManager),
    RowButton(e_InstManagerCtlFlipV, "Flip Vertical").Click(&Btn_FlipV_InstanceManager).EndsGroup(),
    RowChoice(e_InstManagerCtlType, "Lib Type", AtLeg(c_archlib_type_offset)).Names(c_archlib_type_names).Then(&InstManagerTypeTaken).Buttons().EndsGroup(),
    c_server_lib_block_rows);
// clang-format on

void* InstManagerGetOwn(st_InstManagerData& d, unsigned long id) {
    return ServerGetLib(d.lib, id);
}
bool InstManagerSetOwn(st_InstManagerData& d, unsigned long id, void* value) {
    return ServerSetLib(d.lib, id, value);
}

constexpr ServerForm<st_InstManagerData> c_instmanager_form{c_instmanager_rows, &InstManagerGetOwn,
                                                            &InstManagerSetOwn};

// A button's setting stepped within its values; the instances are rewritten with it.
void InstManagerStep(XPanelId panel, int st_InstManagerData::*setting, int values) {
    auto* d = static_cast<st_InstManagerData*>(
        ServerPanelInstance(xpanfInstManager, panel, e_InstManagerCtlRotate));
    if (d == nullptr) return;
    d->*setting = (d->*setting + 1) % values;
    d->codes.Set(VH_TEST_REBUILD, 1);
}

} // namespace

void* PanelInstManager(void* inst) {
    static ServerRowTables const tables(c_instmanager_rows, {});
    auto* d = static_cast<st_InstManagerData*>(inst);
    void* panel =
        ServerPanel(xpanfInstManager,
                    tables.Desc(&GetInstManager, &SetInstManager, e_InstManagerCtlRotate), inst);
    LwLibPanelBind(xpanfInstManager, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    if (d != nullptr) d->panel = panel;
    return panel;
}

void* GetInstManager(void* inst, unsigned long id) {
    return c_instmanager_form.Get(inst, id);
}

int SetInstManager(void* inst, unsigned long id, void* value) {
    return c_instmanager_form.Set(inst, id, value);
}

void Btn_Rotat90_InstanceManager(XPanelId panel, int /*controlId*/) {
    InstManagerStep(panel, &st_InstManagerData::quarterTurns, 4);
}

void Btn_FlipH_InstanceManager(XPanelId panel, int /*controlId*/) {
    InstManagerStep(panel, &st_InstManagerData::flipH, 2);
}

void Btn_FlipV_InstanceManager(XPanelId panel, int /*controlId*/) {
    InstManagerStep(panel, &st_InstManagerData::flipV, 2);
}

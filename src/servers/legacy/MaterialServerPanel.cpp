#include "servers/legacy/MaterialServer.h"

// The panel function table of the material picker's panel.
st_XPanelFuncs* xpanfMaterial = nullptr;

namespace {

constexpr char const* const c_material_mode_names[] = {"Pick", "Apply", nullptr};

// The index the "Material" pop-up shows while a name is picked: its only entry.
int s_material_picked_index = 0;

// clang-format off
constexpr auto c_material_rows = ServerRowsOf(
    RowChoice(e_MaterialCtlMode, "Mode").Names(c_material_mode_names),
    // The picked name's pop-up shows it and stores nothing: an entry is passed to nobody.
    RowPop(e_MaterialCtlName, "Material").Popup(&get_matpick_surfcount, &get_matpick_surfname).Fold(ServerFold::Entry));
// clang-format on

void* MaterialOwnGet(st_MaterialData& d, unsigned long id) {
    if (id == e_MaterialCtlMode) return &d.mode;
    if (id == e_MaterialCtlName) return d.picked.empty() ? nullptr : &s_material_picked_index;
    return nullptr;
}

// "Mode" only: a new mode keeps only the last click (pick) or gathers the clicks (apply), and
// the clicks made so far are dropped. The pop-up's value is not set.
bool MaterialOwnSet(st_MaterialData& d, unsigned long id, void* value) {
    if (id != e_MaterialCtlMode) return false;
    int const v = *static_cast<int*>(value); // 0 or 1 by the row
    if (v != d.mode) {
        d.mode = (d.mode + 1) % 2;
        if (int* keepLast = d.tool->TagM(PickSurfTool::c_tag_pick_mode).IntDirt())
            *keepLast = d.mode == e_MaterialPick ? 1 : 0;
        d.tool->Reset();
    }
    return true;
}

constexpr ServerForm<st_MaterialData> c_material_form{c_material_rows, &MaterialOwnGet,
                                                      &MaterialOwnSet};

} // namespace

int get_matpick_surfcount(void* data) {
    auto const* d = static_cast<st_MaterialData const*>(data);
    return d != nullptr ? int(d->picked.size()) : 0;
}

char const* get_matpick_surfname(void* data, int index) {
    auto const* d = static_cast<st_MaterialData const*>(data);
    if (d == nullptr || index < 0 || index >= int(d->picked.size())) return nullptr;
    return d->picked[std::size_t(index)].c_str();
}

void* PanelMaterial(void* inst) {
    static ServerRowTables const tables(c_material_rows, {});
    panelMaterial = ServerPanel(xpanfMaterial,
                                tables.Desc(&GetMaterial, &SetMaterial, e_MaterialCtlName), inst);
    return panelMaterial;
}

void* GetMaterial(void* inst, unsigned long id) {
    return c_material_form.Get(inst, id);
}

int SetMaterial(void* inst, unsigned long id, void* value) {
    return c_material_form.Set(inst, id, value);
}

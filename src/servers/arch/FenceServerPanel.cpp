/*
 * Serves the fence tool's panel from one row table. Each id is tried in a fixed order: the
 * switches, the two depths, the fence library's block, the column library's block, and whatever is
 * left goes to the chain tool. Option values are handed to the panel as addresses of file-level
 * copies, which all instances share and the next read of the same control overwrites. Changing the
 * Fence or Column switch also refreshes the panel, because other rows depend on them.
 */
#include "servers/arch/FenceServer.h"

#include "servers/arch/ArchServerKit.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"

// The fence panel, whose view is refreshed after the fence and column switches change.
XPanelId panelFence = nullptr;

namespace {

// Row condition. It needs no instance, since the switch lives in the option block.
bool FenceOn(void* /*inst*/) {
    return FenceSetting(e_FenceOn) != 0;
}
bool FenceColumnOn(void* /*inst*/) {
    return FenceSetting(e_FenceColumnOn) != 0;
}

// The column library's block on the panel's second library.
constexpr std::array<ServerRow, 4> FenceColumnLibRows() {
    // The condition is put on a copy of the shared rows, so the constant stays unconditional for
    // other users.
    std::array<ServerRow, 4> rows = c_server_lib_second_block_rows;
    for (ServerRow& r : rows) r = r.When(&FenceColumnOn);
    return rows;
}
constexpr std::array<ServerRow, 4> FenceLibRows() {
    std::array<ServerRow, 4> rows = c_server_lib_block_rows;
    for (ServerRow& r : rows) r = r.When(&FenceOn);
    return rows;
}

// The depths may be typed either way: the sign picks the side the shapes stand out to.
// clang-format off
constexpr auto c_fence_rows = ServerRowsOf(
    c_arch_row_instances.EndsGroup(),
    RowFlag(e_FenceCtlFence, "Fence"),
    RowLength(e_FenceCtlFenceDepth, "Depth").Fold(ServerFold::Signed).SizedEitherWay().When(&FenceOn),
    FenceLibRows(),
    RowFlag(e_FenceCtlColumn, "Column"),
    RowLength(e_FenceCtlColumnDepth, "Depth").Fold(ServerFold::Signed).SizedEitherWay().When(&FenceColumnOn),
    FenceColumnLibRows(),
    c_server_chain_head_rows,
    OnRow(e_CtlChainClose).Click(&BtnFenceCloseClickFunc),
    OnRow(e_CtlChainDelete).Click(&BtnFenceUndoClickFunc),
    OnRow(e_CtlChainPos).EndsGroup(),
    c_server_chain_tail_rows,
    RowFlag(e_FenceCtlLastSeg, "Last segment only"),
    RowFlag(e_FenceCtlTerrain, "Project to terrain").EndsGroup(),
    RowFlag(e_FenceCtlShowDist, "Show Distance"),
    RowFlag(e_FenceCtlShowAng, "Show Angle"));
// clang-format on

st_XPanelFuncs* s_fence_funcs = nullptr;
// The panel shows copies of the legacy block's values.
int s_fence_ints[e_FenceSettingCount] = {};
// Slot 0 is the fence's and slot 1 the column's, so reading one depth does not overwrite the other
// while the panel still holds its address.
double s_fence_depths[2] = {};

// The legacy switch a control shows; e_FenceSettingCount for another id.
e_FenceSetting FenceSwitchOf(unsigned long id) {
    switch (id) {
    case e_FenceCtlLastSeg:
        return e_FenceLastSeg;
    case e_FenceCtlTerrain:
        return e_FenceTerrain;
    case e_FenceCtlFence:
        return e_FenceOn;
    case e_FenceCtlColumn:
        return e_FenceColumnOn;
    case e_FenceCtlShowDist:
        return e_FenceShowDist;
    case e_FenceCtlShowAng:
        return e_FenceShowAng;
    default:
        return e_FenceSettingCount;
    }
}

// Does nothing until PanelFence has run, which is where the function table and the panel id are
// filled in.
void FenceRefreshView() {
    if (s_fence_funcs != nullptr && s_fence_funcs->refresh != nullptr && panelFence != nullptr)
        s_fence_funcs->refresh(panelFence);
}

// Every value but the chain's is the legacy block's: the panel shows copies of them.
void* FenceGetOwn(st_FenceData& d, unsigned long id) {
    if (e_FenceSetting const s = FenceSwitchOf(id); s != e_FenceSettingCount) {
        // Copied anew at each read. The caller gets an address, which must stay good after this
        // function returns, so a local variable would not do.
        s_fence_ints[s] = FenceSetting(s);
        return &s_fence_ints[s];
    }
    switch (id) {
    case e_FenceCtlFenceDepth:
    case e_FenceCtlColumnDepth: {
        bool const column = id == e_FenceCtlColumnDepth;
        s_fence_depths[column ? 1 : 0] = FenceDepth(column);
        return &s_fence_depths[column ? 1 : 0];
    }
    default:
        break;
    }
    if (ServerIsLibCtl(id)) return ServerGetLib(d.fenceLib, id);
    // The column block's ids are the fence block's plus one, so taking one off gives the id the
    // library functions know: 0x8513 becomes 0x8512 and is answered by the column library.
    if (ServerIsLibCtl(id - 1)) return ServerGetLib(d.columnLib, id - 1);
    return ServerGetChain(*d.tool, id);
}

bool FenceSetOwn(st_FenceData& d, unsigned long id, void* value) {
    if (e_FenceSetting const s = FenceSwitchOf(id); s != e_FenceSettingCount) {
        // Stored as 0 or 1 only: a value of 5 is written as 1.
        FenceSetSetting(s, ArchValueInt(value) != 0 ? 1 : 0);
        // The switches decide which controls show values.
        if (s == e_FenceOn || s == e_FenceColumnOn) FenceRefreshView();
        return true;
    }
    switch (id) {
    case e_FenceCtlFenceDepth:
    case e_FenceCtlColumnDepth: {
        // The row's own fold rule works on this local copy, and the depth is stored only if the
        // rule accepts it; otherwise the old one stays, though the control still counts as
        // handled. The row is used without a null check because both depth ids are in
        // c_fence_rows, so a depth taken out of the table must leave this case too.
        double v = ArchValueDouble(value);
        if (ServerFoldLength(v, ServerFindRow(c_fence_rows, id)->fold))
            FenceSetDepth(id == e_FenceCtlColumnDepth, v);
        return true;
    }
    default:
        break;
    }
    if (ServerIsLibCtl(id)) return ServerSetLib(d.fenceLib, id, value);
    if (ServerIsLibCtl(id - 1)) return ServerSetLib(d.columnLib, id - 1, value);
    // Last stop for an id not claimed above; the chain's answer is passed back as it is.
    return ServerSetChainJudged(*d.tool, c_fence_rows, id, value, &ServerChainFolded);
}

constexpr ServerForm<st_FenceData> c_fence_form{c_fence_rows, &FenceGetOwn, &FenceSetOwn};

using FenceButtons = ServerChainButtons<st_FenceData, &s_fence_funcs>;

} // namespace

void* PanelFence(void* inst) {
    auto* d = static_cast<st_FenceData*>(inst);
    static ServerRowTables const tables(c_fence_rows, {});
    // Kept at file level so that a later switch change can refresh this panel. Opening the panel
    // again replaces the id.
    panelFence = static_cast<XPanelId>(
        ServerPanel(s_fence_funcs, tables.Desc(&GetFence, &SetFence, e_CtlChainDelete), inst));
    // The thumbnail callbacks act on this server's two libraries.
    LwLibPanelBind(s_fence_funcs, d != nullptr ? d->fenceLib : nullptr,
                   d != nullptr ? d->columnLib : nullptr, nullptr, nullptr);
    return panelFence;
}

// The helper is tied at compile time to the fence's data type and function table. This wrapper and
// the next give it the plain function form that the rows' Click takes.
void BtnFenceCloseClickFunc(XPanelId panel, int controlId) {
    FenceButtons::Close(panel, controlId);
}

void BtnFenceUndoClickFunc(XPanelId panel, int controlId) {
    FenceButtons::Delete(panel, controlId);
}

void* GetFence(void* inst, unsigned long id) {
    return c_fence_form.Get(inst, id);
}

int SetFence(void* inst, unsigned long id, void* value) {
    return c_fence_form.Set(inst, id, value);
}

#include "servers/arch/FenceServer.h"

#include "servers/arch/ArchServerKit.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"

#include <cmath>

// The fence panel, whose view is refreshed after the fence and column switches change.
XPanelId panelFence = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_fence_ctl[] = {
    {c_arch_ctl_instances, "Shape Instances", "iChoice"},
    {e_FenceCtlFence, "Fence", "iBoolean"},
    {e_FenceCtlFenceDepth, "Depth", "distance"},
    {c_arch_lib_thumbs, "dThumbnail", "dThumbnail"},
    {c_arch_lib_shape, "Shape", "iPopChoice"},
    {c_arch_lib_folder, "Library", "iPopChoice"},
    {c_arch_lib_rows, "preview rows", "integer"},
    {e_FenceCtlColumn, "Column", "iBoolean"},
    {e_FenceCtlColumnDepth, "Depth", "distance"},
    {e_FenceCtlColThumbs, "dThumbnail", "dThumbnail"},
    {e_FenceCtlColShape, "Shape", "iPopChoice"},
    {e_FenceCtlColFolder, "Library", "iPopChoice"},
    {e_FenceCtlColRows, "preview rows", "integer"},
    {e_CtlChainLocked, "Locked", "iBoolean"},
    {e_CtlChainAutoLock, "Auto Lock", "iBoolean"},
    {e_CtlChainClose, "Close", "vButton"},
    {e_CtlChainDelete, "Delete", "vButton"},
    {e_CtlChainIndex, "Point Index", "integer"},
    {e_CtlChainPos, "Position", "distance3"},
    {e_CtlChainDist, "Distance", "distance"},
    {e_CtlChainAngle, "Angle", "angle"},
    {e_FenceCtlLastSeg, "Last segment only", "iBoolean"},
    {e_FenceCtlTerrain, "Project to terrain", "iBoolean"},
    {e_FenceCtlShowDist, "Show Distance", "iBoolean"},
    {e_FenceCtlShowAng, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

st_XPanelFuncs* s_fence_funcs = nullptr;
// The panel shows copies of the legacy block's values.
int s_fence_ints[e_FenceSettingCount] = {};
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

bool FenceIsColumnBlock(unsigned long id) {
    return id == e_FenceCtlColThumbs || id == e_FenceCtlColShape || id == e_FenceCtlColFolder ||
           id == e_FenceCtlColRows;
}

void FenceRefreshView() {
    if (s_fence_funcs != nullptr && s_fence_funcs->refresh != nullptr && panelFence != nullptr)
        s_fence_funcs->refresh(panelFence);
}

} // namespace

void* PanelFence(void* inst) {
    auto* d = static_cast<st_FenceData*>(inst);
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_fence_ctl);
    static std::vector<void*> hints;
    hints.clear();
    ArchInstancesLibHints(hints);
    hints.insert(hints.end(),
                 {ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(c_arch_lib_rows), nullptr});
    ArchLibHints(hints, e_FenceCtlColThumbs, true);
    hints.insert(hints.end(),
                 {ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(e_FenceCtlColRows), nullptr,
                  ServerHintWord(VH_XPHINT_BUTTON), ServerHintWord(e_CtlChainClose),
                  ServerHintFunc(&BtnFenceCloseClickFunc), ServerHintWord(VH_XPHINT_BUTTON),
                  ServerHintWord(e_CtlChainDelete), ServerHintFunc(&BtnFenceUndoClickFunc),
                  ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(c_arch_ctl_instances),
                  ServerHintWord(e_FenceCtlTerrain), ServerHintWord(e_CtlChainDelete),
                  ServerHintWord(e_CtlChainPos), ServerHintWord(e_CtlChainAngle), nullptr,
                  nullptr});
    ServerPanelDesc const desc{c_fence_ctl, cdata.data(), &GetFence,
                               &SetFence,   hints.data(), e_CtlChainDelete};
    panelFence = static_cast<XPanelId>(ServerPanel(s_fence_funcs, desc, inst));
    // The thumbnail callbacks act on this server's two libraries.
    LwLibPanelBind(s_fence_funcs, d != nullptr ? d->fenceLib : nullptr,
                   d != nullptr ? d->columnLib : nullptr, nullptr, nullptr);
    return panelFence;
}

void BtnFenceCloseClickFunc(XPanelId panel, int /*controlId*/) {
    ServerChainButtons<st_FenceData, &s_fence_funcs>::Close(panel, 0);
}

void BtnFenceUndoClickFunc(XPanelId panel, int /*controlId*/) {
    ServerChainButtons<st_FenceData, &s_fence_funcs>::Delete(panel, 0);
}

void* GetFence(void* inst, unsigned long id) {
    auto* d = static_cast<st_FenceData*>(inst);
    if (d == nullptr) return nullptr;
    bool const fenceOn = FenceSetting(e_FenceOn) != 0;
    bool const columnOn = FenceSetting(e_FenceColumnOn) != 0;
    if (e_FenceSetting const s = FenceSwitchOf(id); s != e_FenceSettingCount) {
        s_fence_ints[s] = FenceSetting(s);
        return &s_fence_ints[s];
    }
    switch (id) {
    case c_arch_ctl_instances:
        return ArchGetInstances();
    case e_CtlChainAutoLock:
        return ServerGetCommon(id);
    case e_FenceCtlFenceDepth:
    case e_FenceCtlColumnDepth: {
        bool const column = id == e_FenceCtlColumnDepth;
        if (!(column ? columnOn : fenceOn)) return nullptr;
        s_fence_depths[column ? 1 : 0] = FenceDepth(column);
        return &s_fence_depths[column ? 1 : 0];
    }
    default:
        break;
    }
    if (ArchIsLibCtl(id)) return fenceOn ? ArchGetLib(d->fenceLib, id) : nullptr;
    if (FenceIsColumnBlock(id)) return columnOn ? ArchGetLib(d->columnLib, id - 1) : nullptr;
    return ServerGetChain(*d->tool, id);
}

int SetFence(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_FenceData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    if (e_FenceSetting const s = FenceSwitchOf(id); s != e_FenceSettingCount) {
        FenceSetSetting(s, ArchValueInt(value) != 0 ? 1 : 0);
        // The switches decide which controls show values.
        if (s == e_FenceOn || s == e_FenceColumnOn) FenceRefreshView();
        return ServerSetTaken(d->tool, d->codes);
    }
    switch (id) {
    case c_arch_ctl_instances:
        ArchSetInstances(value);
        break;
    case e_CtlChainAutoLock:
        ServerSetCommon(id, value);
        break;
    case e_FenceCtlFenceDepth:
    case e_FenceCtlColumnDepth: {
        double const v = ArchValueDouble(value);
        // A depth that is not a finite number is not taken.
        if (std::isfinite(v)) FenceSetDepth(id == e_FenceCtlColumnDepth, v);
        break;
    }
    default:
        if (ArchIsLibCtl(id)) {
            ArchSetLib(d->fenceLib, id, value);
        } else if (FenceIsColumnBlock(id)) {
            ArchSetLib(d->columnLib, id - 1, value);
        } else if (!ServerSetChain(*d->tool, id, value)) {
            return VH_XPSET_IGNORED;
        }
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}

#include "servers/draw/UcsMagnetServer.h"

#include "servers/draw/UcsServerKit.h"

#include <vector>

// The panel function table of the UCS magnet's panel.
st_XPanelFuncs* xpanfUCSMagnet = nullptr;

namespace {

st_XPanelControl const c_ucsmagnet_ctl[] = {{c_ucsmagnet_ctl_threshold, "Threshold", "distance"},
                                            {0, nullptr, nullptr}};
void* const c_ucsmagnet_hints[] = {nullptr};

} // namespace

void* PanelUCSMagnet(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_ucsmagnet_ctl);
    ServerPanelDesc const desc{c_ucsmagnet_ctl, cdata.data(),      &GetUCSMagnet,
                               &SetUCSMagnet,   c_ucsmagnet_hints, 0};
    return ServerPanel(xpanfUCSMagnet, desc, inst);
}

void* GetUCSMagnet(void* inst, unsigned long id) {
    if (inst == nullptr || id != c_ucsmagnet_ctl_threshold) return nullptr;
    return UcsLegPanelGet(c_off_ucs_magnet_dist);
}

int SetUCSMagnet(void* inst, unsigned long id, void* value) {
    if (inst == nullptr || id != c_ucsmagnet_ctl_threshold) return VH_XPSET_IGNORED;
    return UcsLegPanelSet(c_off_ucs_magnet_dist, value,
                          static_cast<st_UCSMagnetData*>(inst)->codes);
}

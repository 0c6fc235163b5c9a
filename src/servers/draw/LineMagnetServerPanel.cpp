#include "servers/draw/LineMagnetServer.h"

#include "servers/draw/UcsServerKit.h"

#include <vector>

// The panel function table of the line magnet's panel.
st_XPanelFuncs* xpanfLineMagnet = nullptr;

namespace {

st_XPanelControl const c_linemagnet_ctl[] = {{c_linemagnet_ctl_threshold, "Threshold", "distance"},
                                             {0, nullptr, nullptr}};
void* const c_linemagnet_hints[] = {nullptr};

} // namespace

void* PanelLineMagnet(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_linemagnet_ctl);
    ServerPanelDesc const desc{c_linemagnet_ctl, cdata.data(),       &GetLineMagnet,
                               &SetLineMagnet,   c_linemagnet_hints, 0};
    return ServerPanel(xpanfLineMagnet, desc, inst);
}

void* GetLineMagnet(void* inst, unsigned long id) {
    if (inst == nullptr || id != c_linemagnet_ctl_threshold) return nullptr;
    return UcsLegPanelGet(c_off_line_magnet_dist);
}

int SetLineMagnet(void* inst, unsigned long id, void* value) {
    if (inst == nullptr || id != c_linemagnet_ctl_threshold) return VH_XPSET_IGNORED;
    return UcsLegPanelSet(c_off_line_magnet_dist, value,
                          static_cast<st_LineMagnetData*>(inst)->codes);
}

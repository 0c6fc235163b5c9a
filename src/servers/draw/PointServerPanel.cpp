#include "servers/draw/PointServer.h"

#include "scene/Hnd.h"
#include "tool/PointTool.h"

// The panel function table of the point tool's panel.
st_XPanelFuncs* xpanfPoint = nullptr;

namespace {

st_XPanelControl const c_point_ctl[] = {{c_point_ctl_position, "Position", "distance3"},
                                        {0, nullptr, nullptr}};
st_XPanelData const c_point_cdata[] = {{c_point_ctl_position, "Position", "distance3"},
                                       {0, nullptr, nullptr}};
void* const c_point_hints[] = {nullptr};

Hnd* PointPanelHnd(void* inst) {
    auto* d = static_cast<st_PointData*>(inst);
    return d != nullptr && d->tool != nullptr ? d->tool->m_hnd.GetObj() : nullptr;
}

} // namespace

void* PanelPoint(void* inst) {
    ServerPanelDesc const desc{c_point_ctl, c_point_cdata, &GetPoint, &SetPoint, c_point_hints, 0};
    return ServerPanel(xpanfPoint, desc, inst);
}

void* GetPoint(void* inst, unsigned long id) {
    if (id != c_point_ctl_position) return nullptr;
    Hnd* h = PointPanelHnd(inst);
    return h != nullptr ? &h->m_pos.x : nullptr;
}

int SetPoint(void* inst, unsigned long id, void* value) {
    if (id != c_point_ctl_position || inst == nullptr) return VH_XPSET_IGNORED;
    auto* d = static_cast<st_PointData*>(inst);
    if (Hnd* h = PointPanelHnd(inst); h != nullptr && value != nullptr) {
        double const* v = static_cast<double const*>(value);
        h->m_pos = Vec3<double>(v[0], v[1], v[2]);
    }
    return ServerSetTaken(d->tool, d->codes);
}

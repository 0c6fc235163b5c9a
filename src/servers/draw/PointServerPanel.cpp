/*
 * Gives the point tool's panel its one control, the position of the handle being placed. GetPoint
 * and SetPoint pass through c_point_form to functions that work on the handle in place, and
 * BuildPoint later writes the point where the handle stands.
 */
#include "servers/draw/PointServer.h"

#include "scene/Hnd.h"
#include "tool/PointTool.h"

// The panel function table of the point tool's panel.
st_XPanelFuncs* xpanfPoint = nullptr;

namespace {

constexpr auto c_point_rows = ServerRowsOf(RowPosition(c_point_ctl_position, "Position"));

Hnd* PointPanelHnd(st_PointData& d) {
    return d.tool != nullptr ? d.tool->m_hnd.GetObj() : nullptr;
}

// The position is the world position of the point's handle, none before the first click.
void* PointGetOwn(st_PointData& d, unsigned long id) {
    Hnd* h = id == c_point_ctl_position ? PointPanelHnd(d) : nullptr;
    // The address of x stands for all three coordinates, so y and z must follow it directly.
    return h != nullptr ? &h->m_pos.x : nullptr;
}

bool PointSetOwn(st_PointData& d, unsigned long id, void* value) {
    if (id != c_point_ctl_position) return false;
    // Before the first click the value is dropped, yet the id still counts as taken.
    if (Hnd* h = PointPanelHnd(d); h != nullptr && value != nullptr) {
        double const* v = static_cast<double const*>(value);
        h->m_pos = Vec3<double>(v[0], v[1], v[2]);
    }
    return true;
}

constexpr ServerForm<st_PointData> c_point_form{c_point_rows, &PointGetOwn, &PointSetOwn};

} // namespace

void* PanelPoint(void* inst) {
    static ServerRowTables const tables(c_point_rows, {});
    return ServerPanel(xpanfPoint, tables.Desc(&GetPoint, &SetPoint, 0), inst);
}

void* GetPoint(void* inst, unsigned long id) {
    return c_point_form.Get(inst, id);
}

int SetPoint(void* inst, unsigned long id, void* value) {
    return c_point_form.Set(inst, id, value);
}

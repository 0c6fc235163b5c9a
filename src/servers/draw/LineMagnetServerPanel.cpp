/*
 * Offers the line magnet's single setting, the threshold, as a row tied directly to the stored
 * distance that the build and the capture band both read.
 */
#include "servers/draw/LineMagnetServer.h"

#include "servers/draw/UcsServerKit.h"

// The panel function table of the line magnet's panel.
st_XPanelFuncs* xpanfLineMagnet = nullptr;

namespace {

constexpr auto c_linemagnet_rows =
    ServerRowsOf(RowLength(c_linemagnet_ctl_threshold, "Threshold", AtLeg(c_off_line_magnet_dist)));

constexpr ServerForm<st_LineMagnetData> c_linemagnet_form{c_linemagnet_rows};

} // namespace

void* PanelLineMagnet(void* inst) {
    // The tables are static, so they are built once and outlive the call.
    static ServerRowTables const tables(c_linemagnet_rows, {});
    return ServerPanel(xpanfLineMagnet, tables.Desc(&GetLineMagnet, &SetLineMagnet, 0), inst);
}

void* GetLineMagnet(void* inst, unsigned long id) {
    return c_linemagnet_form.Get(inst, id);
}

int SetLineMagnet(void* inst, unsigned long id, void* value) {
    return c_linemagnet_form.Set(inst, id, value);
}

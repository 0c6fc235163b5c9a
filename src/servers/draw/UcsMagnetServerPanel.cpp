/*
 * Shows the magnet's one setting, bound to the legacy option field that a drag changes and a build
 * reads, so panel and mouse work on the same threshold.
 */
#include "servers/draw/UcsMagnetServer.h"

#include "servers/draw/UcsServerKit.h"

// The panel function table of the UCS magnet's panel.
st_XPanelFuncs* xpanfUCSMagnet = nullptr;

namespace {

constexpr auto c_ucsmagnet_rows =
    ServerRowsOf(RowLength(c_ucsmagnet_ctl_threshold, "Threshold", AtLeg(c_off_ucs_magnet_dist)));

// Needs no getter or setter of its own, as the row names its storage.
constexpr ServerForm<st_UCSMagnetData> c_ucsmagnet_form{c_ucsmagnet_rows};

} // namespace

void* PanelUCSMagnet(void* inst) {
    static ServerRowTables const tables(c_ucsmagnet_rows, {});
    return ServerPanel(xpanfUCSMagnet, tables.Desc(&GetUCSMagnet, &SetUCSMagnet, 0), inst);
}

void* GetUCSMagnet(void* inst, unsigned long id) {
    return c_ucsmagnet_form.Get(inst, id);
}

int SetUCSMagnet(void* inst, unsigned long id, void* value) {
    return c_ucsmagnet_form.Set(inst, id, value);
}

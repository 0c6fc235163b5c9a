/*
 * Describes the knife panel as a table of rows bound to the cut option set and serves the host's
 * reads and writes through one form over it. The tool's drawing and build read the same options,
 * so no values pass between them and the panel directly.
 */
#include "servers/legacy/KnifeServer.h"

#include "cell/Tag.h"
#include "objbase/GObj.h"
#include "options/CutUtilOpt.h"
#include "options/Opt.h"

// The panel function table of the knife panel.
st_XPanelFuncs* xpanfKnife = nullptr;

namespace {

constexpr ServerAt KnifeAt(int tag) {
    return AtOptSet(Opt::e_Cut, tag);
}

// A missing tag counts as off, which hides both the count and the distance.
bool KnifeHasBlades(void*) {
    Tag* t = ServerOptSetTag(Opt::e_Cut, CutUtilOpt::e_KnifeBlades);
    return t != nullptr && t->Int() != 0;
}

// clang-format off
constexpr auto c_knife_rows = ServerRowsOf(
    RowFlag(e_KnifeCtlBlades, "Side Blades", KnifeAt(CutUtilOpt::e_KnifeBlades)),
    RowCount(e_KnifeCtlCount, "Count", KnifeAt(CutUtilOpt::e_KnifeBladeCount))
        .Range(0, GObj::c_knifeMaxBlades).When(&KnifeHasBlades),
    RowLength(e_KnifeCtlDist, "Distance", KnifeAt(CutUtilOpt::e_KnifeBladeDist))
        .Sized().When(&KnifeHasBlades));
// clang-format on

constexpr ServerForm<st_KnifeData> c_knife_form{c_knife_rows};

} // namespace

void* PanelKnife(void* inst) {
    static ServerRowTables const tables(c_knife_rows, {});
    // The 0 stands where a panel with a button names the control carrying the record; this one has
    // no button.
    return ServerPanel(xpanfKnife, tables.Desc(&GetKnife, &SetKnife, 0), inst);
}

void* GetKnife(void* inst, unsigned long id) {
    return c_knife_form.Get(inst, id);
}

int SetKnife(void* inst, unsigned long id, void* value) {
    return c_knife_form.Set(inst, id, value);
}

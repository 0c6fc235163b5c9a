/*
 * Serves the polygon tool's panel from one row table: the table says which controls exist and
 * which option each flag edits, and the host's get and set calls arrive by control id. Only
 * "Point" and "Position" have no option behind them; their ids are translated to those of the
 * common chain block and act on the NetTool of the instance. GetPolP and SetPolygon hand each call
 * to the form, which joins the table with these two special cases.
 */
#include "servers/draw/PolygonServer.h"

#include "cell/Tag.h"
#include "options/Opt.h"
#include "options/PolObjOpt.h"
#include "tool/construct/NetTool.h"

// The panel function table of the polygon tool's panel.
st_XPanelFuncs* xpanfPolygon = nullptr;

namespace {

constexpr ServerAt PolygonAt(int tag) {
    return AtOptSet(Opt::e_Pol, tag);
}

// clang-format off
constexpr auto c_polygon_rows = ServerRowsOf(
    c_server_row_sketch.EndsGroup(),
    RowFlag(e_PolygonCtlJoin, "Join", PolygonAt(PolObjOpt::e_Join)),
    RowFlag(e_PolygonCtlAlign, "Align to view", PolygonAt(PolObjOpt::e_Align)),
    RowButton(e_PolygonCtlDelete, "Delete").Click(&BtnPolygonUndoClickFunc).EndsGroup(),
    RowCount(e_PolygonCtlPoint, "Point"),
    RowPosition(e_PolygonCtlPosition, "Position").EndsGroup(),
    RowFlag(e_PolygonCtlShowDist, "Show Distance", PolygonAt(PolObjOpt::e_ShowDist)),
    RowFlag(e_PolygonCtlShowAng, "Show Angle", PolygonAt(PolObjOpt::e_ShowAng)),
    RowFlag(e_PolygonCtlShowId, "show point indexes", PolygonAt(PolObjOpt::e_ShowId)));
// clang-format on

// The chain control of the common block that a control of this panel stands for.
unsigned long PolygonChainCtl(unsigned long id) {
    // 0 means "no chain control", and both callers below test for it.
    switch (id) {
    case e_PolygonCtlPoint:
        return e_CtlChainIndex;
    case e_PolygonCtlPosition:
        return e_CtlChainPos;
    default:
        return 0;
    }
}

void* PolygonGetOwn(st_PolygonData& d, unsigned long id) {
    unsigned long const chainCtl = PolygonChainCtl(id);
    return chainCtl != 0 ? ServerGetChain(*d.tool, chainCtl) : nullptr;
}

// The result says only whether the id was a chain control: true comes back whatever the value was.
bool PolygonSetOwn(st_PolygonData& d, unsigned long id, void* value) {
    unsigned long const chainCtl = PolygonChainCtl(id);
    if (chainCtl == 0) return false;
    // Two ids go in: chainCtl names the value in the common block, id the row in c_polygon_rows.
    ServerSetChainJudged(*d.tool, c_polygon_rows, chainCtl, value, &ServerChainFolded, id);
    return true;
}

constexpr ServerForm<st_PolygonData> c_polygon_form{c_polygon_rows, &PolygonGetOwn, &PolygonSetOwn};

using PolygonButtons = ServerChainButtons<st_PolygonData, &xpanfPolygon, e_PolygonCtlDelete>;

} // namespace

void* PanelPolygon(void* inst) {
    // Built on the first call and shared by later panels, so nothing of inst may go into it.
    static ServerRowTables const tables(c_polygon_rows, {});
    return ServerPanel(xpanfPolygon, tables.Desc(&GetPolP, &SetPolygon, e_PolygonCtlDelete), inst);
}

void BtnPolygonUndoClickFunc(XPanelId panel, int controlId) {
    PolygonButtons::Delete(panel, controlId);
}

void* GetPolP(void* inst, unsigned long id) {
    return c_polygon_form.Get(inst, id);
}

int SetPolygon(void* inst, unsigned long id, void* value) {
    return c_polygon_form.Set(inst, id, value);
}

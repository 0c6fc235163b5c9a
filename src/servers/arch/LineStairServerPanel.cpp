/*
 * Describes the line stair's panel as one table of rows and answers the host's reads and writes of
 * it. c_line_stair_form ties the table to LineStairGetOwn and LineStairSetOwn, and GetLineStair
 * and SetLineStair both go through that form. The chain's values come from the NetTool of the
 * instance, while the remaining ids go to the shared stair functions together with the same table.
 * PanelLineStair keeps the panel it makes in panelLineStair, which SetLineStair then passes on
 * with xpanfLineStair.
 */
#include "servers/arch/LineStairServer.h"

#include "servers/arch/StairServerKit.h"

#include "tool/construct/NetTool.h"

// The panel function table of the line stair's panel and the panel it made.
st_XPanelFuncs* xpanfLineStair = nullptr;
// Null until PanelLineStair has run, and replaced by each later call of it.
void* panelLineStair = nullptr;

namespace {

char const* const c_line_stair_side_names[] = {"left", "right", "center", nullptr};

// The width handle follows the side the stair grows to.
void LineStairSideTaken(void* inst) {
    static_cast<st_LineStairData*>(inst)->tool->RefreshWidthHnd();
}
// The "Width" row hangs on this test, so it shows only while the tool's width tag holds data.
bool LineStairHasWidth(void* inst) {
    return static_cast<st_LineStairData*>(inst)->tool->TagC(NetTool::e_Width).IsData();
}

// clang-format off
constexpr auto c_line_stair_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    c_stair_row_type,
    c_stair_row_reduce.EndsGroup(),
    c_stair_row_platf,
    c_stair_row_step_depth,
    c_stair_row_step_snap,
    c_stair_block_rows,
    RowChoice(e_LineStairCtlSide, "Side", AtTool(NetTool::e_Side)).Names(c_line_stair_side_names).Then(&LineStairSideTaken),
    RowLength(e_LineStairCtlWidth, "Width", AtTool(NetTool::e_Width)).Fold(ServerFold::Abs).When(&LineStairHasWidth),
    RowChoice(e_LineStairCtl2D3D, "", AtTool(CsTool::e_DepthType)).Names(c_server_dim_names),
    RowLength(e_LineStairCtlHeight, "Height", AtTool(CsTool::e_Depth)).Fold(ServerFold::Signed).When(&StairShownHeight).Then(&StairDepthTaken<st_LineStairData>).EndsGroup(),
    RowFlag(e_CtlChainLocked, "Locked"),
    RowFlag(e_CtlChainAutoLock, "Auto Lock", AtCommon()),
    RowButton(e_CtlChainClose, "Close").Click(&BtnLineStairCloseClickFunc),
    RowButton(e_CtlChainDelete, "Delete").Click(&BtnLineStairUndoClickFunc).EndsGroup(),
    RowCount(e_CtlChainIndex, "Point"),
    RowPosition(e_CtlChainPos, "Position"),
    c_server_chain_tail_rows,
    RowFlag(e_LineStairCtlShowDist, "Show Distance", AtOptSet(Opt::e_Stairs, StairsOpt::e_ChainShowDist)),
    RowFlag(e_LineStairCtlShowAng, "Show Angle", AtOptSet(Opt::e_Stairs, StairsOpt::e_ChainShowAng)),
    RowFlag(e_LineStairCtlShowId, "show point indexes", AtOptSet(Opt::e_Stairs, StairsOpt::e_ChainShowId)));
// clang-format on

// The chain values the panel shows are copies: the tool computes them on demand, and shows
// none before the chain has the points they need.
int s_line_stair_point = -1;
double s_line_stair_dist = 0;
double s_line_stair_angle = 0;

// The caller gets a pointer, not a value, so computed numbers are put in the statics above, which
// outlive the call. The next read of the same id overwrites them, whichever instance it is for.
// Null means there is no value to show.
void* LineStairGetOwn(st_LineStairData& d, unsigned long id) {
    NetTool& t = *d.tool;
    switch (id) {
    case e_CtlChainIndex:
        // A negative index means that no point was found, and the row then gets null instead of
        // -1.
        s_line_stair_point = t.FindPntI();
        return s_line_stair_point >= 0 ? &s_line_stair_point : nullptr;
    case e_CtlChainPos: {
        Hnd* h = t.m_hnd.GetObj();
        return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
    }
    // A distance needs two points and an angle three: a phased chain of two points shows
    // "Distance" but no "Angle".
    case e_CtlChainDist:
        if (!t.IsPhased() || t.PntCount() < 2) return nullptr;
        s_line_stair_dist = t.DistanceLast();
        return &s_line_stair_dist;
    case e_CtlChainAngle:
        if (!t.IsPhased() || t.PntCount() < 3) return nullptr;
        s_line_stair_angle = t.AngleLast();
        return &s_line_stair_angle;
    case e_CtlChainLocked:
        return ServerGetChain(t, id);
    default:
        return StairGetOwn(c_line_stair_rows, id);
    }
}

// Takes the same five chain ids as LineStairGetOwn, so an id added to one switch belongs in the
// other too. "Auto Lock" is absent from both because its row is bound with AtCommon().
bool LineStairSetOwn(st_LineStairData& d, unsigned long id, void* value) {
    switch (id) {
    case e_CtlChainLocked:
    case e_CtlChainIndex:
    case e_CtlChainPos:
    case e_CtlChainDist:
    case e_CtlChainAngle:
        return ServerSetChainJudged(*d.tool, c_line_stair_rows, id, value, &ServerChainFolded);
    default:
        return StairSetOwn(c_line_stair_rows, id, value);
    }
}

constexpr ServerForm<st_LineStairData> c_line_stair_form{c_line_stair_rows, &LineStairGetOwn,
                                                         &LineStairSetOwn};

using LineStairButtons = ServerChainButtons<st_LineStairData, &xpanfLineStair>;

} // namespace

void* PanelLineStair(void* inst) {
    // Built on the first call and shared by all later panels; being static, the tables outlive
    // this call.
    static ServerRowTables const tables(c_line_stair_rows, {});
    panelLineStair = ServerPanel(xpanfLineStair,
                                 tables.Desc(&GetLineStair, &SetLineStair, e_CtlChainDelete), inst);
    return panelLineStair;
}

// The row table takes this function's address before LineStairButtons is declared, so it has to be
// a plain function declared in the header.
void BtnLineStairCloseClickFunc(XPanelId panel, int controlId) {
    LineStairButtons::Close(panel, controlId);
}

// Named for undo, but it runs the chain's Delete action, as its button's label says.
void BtnLineStairUndoClickFunc(XPanelId panel, int controlId) {
    LineStairButtons::Delete(panel, controlId);
}

void* GetLineStair(void* inst, unsigned long id) {
    return c_line_stair_form.Get(inst, id);
}

int SetLineStair(void* inst, unsigned long id, void* value) {
    // The function table and the panel go along with the write, so StairPanelSet has what it needs
    // to reach the panel as well as the value.
    return StairPanelSet(c_line_stair_form, inst, id, value, xpanfLineStair, panelLineStair);
}

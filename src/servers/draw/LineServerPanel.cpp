/*
 * Lays out the line tool's panel and routes each control to its store. Rows tied to the line
 * option set name their place in the table, while the boolean's controls go to the boolean object
 * and what remains goes to the chain tool. Some rows are shown only when a condition holds, judged
 * from the current line type and the state of the boolean or the chain. The close and undo buttons
 * call back through plain functions that forward to the shared chain buttons.
 */
#include "servers/draw/LineServer.h"

#include "cell/Tag.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/NetTool.h"

// The panel function table of the line tool's panel.
st_XPanelFuncs* xpanfLine = nullptr;

namespace {

// The position is the stored line type, so "Line" is 0, the value LineFreezes tests for; the null
// ends the list.
char const* const c_line_type_names[] = {"Line", "Curve", "Spline", nullptr};
// The smallest and largest curve degree a user may choose.
constexpr int c_line_degree_min = 2;
// These limits bound the panel's row; the build also passes the stored degree through NormDegree.
constexpr int c_line_degree_max = 3;

constexpr auto& LineOf = ServerCalls<st_LineData>::Data;
int LineTypeNow() {
    return ServerPrimOptInt(Opt::e_Line, LineObjOpt::e_LineType);
}
// Curves become polygons only for a polygon boolean; the tolerance is shown for curves and
// splines then.
bool LineFreezes(void* inst) {
    AutoBool_cur const& b = LineOf(inst).autobool;
    // All three must be nonzero: a curve (1) with boolean mode 2 and geometry 1 shows the
    // tolerance, while geometry 0 or a plain line hides it.
    return LineTypeNow() != 0 && b.CurBoolean() != 0 && b.CurPolBoolean() != 0;
}
bool LineIsOpenSpline(void* inst) {
    // A locked chain is built closed and has no free ends to smooth, so the row goes away.
    return LineTypeNow() == NetTool::e_LineSpline && !LineOf(inst).tool->IsLocked();
}
bool LineIsCurve(void* /*inst*/) {
    return LineTypeNow() == NetTool::e_LineCurve;
}

constexpr ServerAt LineAt(int tag) {
    return AtOptSet(Opt::e_Line, tag);
}

// clang-format off
constexpr auto c_line_rows = ServerRowsOf(
    c_server_row_sketch,
    c_autobool_rows,
    RowChoice(e_LineCtlMode, "Mode", LineAt(LineObjOpt::e_LineType)).Names(c_line_type_names),
    RowFlag(e_LineCtlSmoothEnds, "Smooth Ends", LineAt(LineObjOpt::e_SmoothEnds)).When(&LineIsOpenSpline),
    RowLength(e_CtlFreezeErr, "max freeze error", AtCommon()).When(&LineFreezes),
    RowCount(e_LineCtlDegree, "max curve degree", LineAt(LineObjOpt::e_Degree)).Range(c_line_degree_min, c_line_degree_max).When(&LineIsCurve).EndsGroup(),
    c_server_chain_head_rows,
    OnRow(e_CtlChainClose).Click(&BtnLineCloseClickFunc),
    OnRow(e_CtlChainDelete).Click(&BtnLineUndoClickFunc),
    c_server_row_chain_weight.EndsGroup(),
    c_server_chain_tail_rows,
    RowFlag(e_LineCtlShowId, "Show Point Index", LineAt(LineObjOpt::e_ShowId)),
    RowFlag(e_LineCtlShowDist, "Show Distance", LineAt(LineObjOpt::e_ShowDist)),
    RowFlag(e_LineCtlShowAng, "Show Angle", LineAt(LineObjOpt::e_ShowAng)),
    RowFlag(e_LineCtlShowWi, "Show Weight", LineAt(LineObjOpt::e_ShowWi)).When(&LineIsCurve));
// clang-format on

// The automatic boolean's controls and the chain.
void* LineGetOwn(st_LineData& d, unsigned long id) {
    // These three ids must match the ones in LineSetOwn, or a control would be read from one
    // object and written to another.
    switch (id) {
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case e_LineCtlPolygon:
        return d.autobool.PanelGet(*d.work, id);
    default:
        return ServerGetChain(*d.tool, id);
    }
}

bool LineSetOwn(st_LineData& d, unsigned long id, void* value) {
    switch (id) {
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case e_LineCtlPolygon:
        d.autobool.PanelSet(id, value);
        // Reported as handled whatever the value, since PanelSet's outcome isn't looked at here.
        return true;
    default:
        // The rows are passed along so that the chain's setter can judge the value against this
        // panel's own table.
        return ServerSetChainJudged(*d.tool, c_line_rows, id, value, &ServerChainFolded);
    }
}

constexpr ServerForm<st_LineData> c_line_form{c_line_rows, &LineGetOwn, &LineSetOwn};

using LineButtons = ServerChainButtons<st_LineData, &xpanfLine>;

} // namespace

void* PanelLine(void* inst) {
    // Built once, on the first call, and shared by later panels of this tool.
    static ServerRowTables const tables(c_line_rows, {});
    return ServerPanel(xpanfLine, tables.Desc(&GetLine, &SetLine, e_CtlChainDelete), inst);
}

void BtnLineCloseClickFunc(XPanelId panel, int controlId) {
    // The panel id and control id are all the callback gets, so LineButtons is instantiated with
    // the panel function table and the data type it needs.
    LineButtons::Close(panel, controlId);
}

void BtnLineUndoClickFunc(XPanelId panel, int controlId) {
    LineButtons::Delete(panel, controlId);
}

void* GetLine(void* inst, unsigned long id) {
    return c_line_form.Get(inst, id);
}

int SetLine(void* inst, unsigned long id, void* value) {
    return c_line_form.Set(inst, id, value);
}

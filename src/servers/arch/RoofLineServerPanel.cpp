#include "servers/arch/RoofLineServer.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the line roof's panel.
st_XPanelFuncs* xpanfRoofLine = nullptr;

namespace {

char const* const c_roof_line_side_names[] = {"left", "right", "center", nullptr};

// The helper flags are shown as copies of the block's.
int s_roof_line_flags[c_roofLineFlagCount] = {0, 0, 0, 0};

// The width handle follows the side the roof grows to.
void RoofLineSideTaken(void* inst) {
    static_cast<st_RoofLineData*>(inst)->tool->RefreshWidthHnd();
}

// clang-format off
constexpr auto c_roof_line_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    RowChoice(e_RoofLineCtlSide, "Side", AtTool(NetTool::e_Side)).Names(c_roof_line_side_names).Then(&RoofLineSideTaken),
    RowLength(e_RoofLineCtlWidth, "Width", AtTool(NetTool::e_Width)).Fold(ServerFold::Abs).Sized().EndsGroup(),
    c_arch_roof_rows,
    c_server_chain_head_rows,
    OnRow(e_CtlChainClose).Click(&BtnRoofLineCloseClickFunc),
    OnRow(e_CtlChainDelete).Click(&BtnRoofLineUndoClickFunc),
    c_server_chain_tail_rows,
    c_server_uv_rows,
    RowFlag(e_RoofLineCtlShowId, "Show Point Index"),
    RowFlag(e_RoofLineCtlShowDist, "Show Distance"),
    RowFlag(e_RoofLineCtlShowAng, "Show Angle"));
// clang-format on

// The helper control's flag; -1 for another id.
int RoofLineFlagOf(unsigned long id) {
    switch (id) {
    case e_RoofLineCtlShowId:
        return e_RoofLineShowId;
    case e_RoofLineCtlShowDist:
        return e_RoofLineShowDist;
    case e_RoofLineCtlShowAng:
        return e_RoofLineShowAng;
    default:
        return -1;
    }
}

// The chain controls this panel shows (the weight and radius are not among them).
bool RoofLineIsChainCtl(unsigned long id) {
    return id >= e_CtlChainLocked && id <= e_CtlChainAngle && id != e_CtlChainClose &&
           id != e_CtlChainDelete;
}

// The helper flags (kept in the legacy block), the roof block, the UV record and the chain.
void* RoofLineGetOwn(st_RoofLineData& d, unsigned long id) {
    if (int const f = RoofLineFlagOf(id); f >= 0) {
        s_roof_line_flags[f] = RoofLineFlag(f);
        return &s_roof_line_flags[f];
    }
    if (ArchIsRoofCtl(id)) return ArchGetRoof(id);
    if (ArchIsUVCtl(id)) return ArchGetUV(c_arch_uv_roof, id);
    if (RoofLineIsChainCtl(id)) return ServerGetChain(*d.tool, id);
    return nullptr;
}

bool RoofLineSetOwn(st_RoofLineData& d, unsigned long id, void* value) {
    if (value == nullptr) return false;
    int const in = *static_cast<int const*>(value);
    if (int const f = RoofLineFlagOf(id); f >= 0) {
        RoofLineSetFlag(f, in);
        return true;
    }
    if (ArchSetRoof(id, value)) return true;
    if (ArchIsUVCtl(id)) return ArchSetUV(c_arch_uv_roof, id, value);
    return RoofLineIsChainCtl(id) &&
           ServerSetChainJudged(*d.tool, c_roof_line_rows, id, value, &RoofLineChainUnsound);
}

constexpr ServerForm<st_RoofLineData> c_roof_line_form{c_roof_line_rows, &RoofLineGetOwn,
                                                       &RoofLineSetOwn};

using RoofLineButtons = ServerChainButtons<st_RoofLineData, &xpanfRoofLine>;

} // namespace

void* PanelRoofLine(void* inst) {
    static ServerRowTables const tables(c_roof_line_rows, {});
    return ServerPanel(xpanfRoofLine, tables.Desc(&GetRoofLine, &SetRoofLine, e_CtlChainDelete),
                       inst);
}

void BtnRoofLineCloseClickFunc(XPanelId panel, int controlId) {
    RoofLineButtons::Close(panel, controlId);
}

void BtnRoofLineUndoClickFunc(XPanelId panel, int controlId) {
    RoofLineButtons::Delete(panel, controlId);
}

void* GetRoofLine(void* inst, unsigned long id) {
    return c_roof_line_form.Get(inst, id);
}

int SetRoofLine(void* inst, unsigned long id, void* value) {
    return c_roof_line_form.Set(inst, id, value);
}

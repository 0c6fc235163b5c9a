/*
 * Lays out the pipe tool's panel as one constant table of rows and answers the reads and writes of
 * its controls. PanelPipe makes the panel from the table and hands over GetPipe and SetPipe, which
 * pass on to c_pipe_form. Rows made with PipeAt name the option they edit, while PipeGetOwn and
 * PipeSetOwn reach the values kept in the chain tool and the UV options. The conditions given to
 * When read the current options, so they follow the shape, rail and offset modes.
 */
#include "servers/draw/PipeServer.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/PrimPipe.h"
#include "options/Opt.h"
#include "tool/construct/NetPnt.h"
#include "tool/construct/NetTool.h"

#include <cmath>

// The panel function table of the pipe tool's panel.
st_XPanelFuncs* xpanfPipe = nullptr;

namespace {

// A name's place in the list is the value stored: "off" is 0, which PipeOffsets tests, and
// "Handle" is 2, which BuildPipe compares with. Reordering the names would change what stored
// options mean.
char const* const c_pipe_offset_names[] = {"off", "Offset", "Handle", nullptr};
char const* const c_pipe_shape_names[] = {"Square", "Circle", nullptr};
char const* const c_pipe_rail_names[] = {"Line", "Curve", "Round", nullptr};
// Must agree with the places in c_pipe_rail_names and with the values of the on-screen buttons
// "Cur" (1) and "Rnd" (2).
constexpr int c_pipe_rail_curve = 1;
constexpr int c_pipe_rail_round = 2;
constexpr int c_pipe_shape_circle = 1;

int PipePanelOpt(int tag) {
    return ServerPrimOptInt(Opt::e_Pipe, tag);
}
bool PipeRailIs(int mode) {
    return PipePanelOpt(PipeObjOpt::e_Mode) == mode;
}
bool PipeRailCurve(void* /*inst*/) {
    return PipeRailIs(c_pipe_rail_curve);
}
bool PipeRailRound(void* /*inst*/) {
    return PipeRailIs(c_pipe_rail_round);
}
bool PipeRailDivides(void* /*inst*/) {
    return PipeRailIs(c_pipe_rail_curve) || PipeRailIs(c_pipe_rail_round);
}
// The sides divide a circle only, and only the polygon form.
bool PipeShowsSides(void* /*inst*/) {
    // A width of 0 hides the row as well, since there is no circle to divide.
    return ServerPrimPolygons() && PipePanelOpt(PipeObjOpt::e_ShapeType) == c_pipe_shape_circle &&
           ServerPrimOptDouble(Opt::e_Pipe, PipeObjOpt::e_Width) > 0.0;
}
// In mode 0 BuildPipe takes the offset as 0.0 whatever length is stored, so the field would have
// no effect.
bool PipeOffsets(void* /*inst*/) {
    return PipePanelOpt(PipeObjOpt::e_OfsMode) != 0;
}
// Follows a choice of rail mode, so that the points' handles take their new meaning at once and
// not only at the next build. Choosing "Round", for example, stores 2 and makes each point's value
// a corner radius.
void PipeRailTaken(void* inst) {
    PipeRefreshToolVal(*static_cast<st_PipeData*>(inst));
}

constexpr ServerAt PipeAt(int tag) {
    return AtOptSet(Opt::e_Pipe, tag);
}

// clang-format off
constexpr auto c_pipe_rows = ServerRowsOf(
    c_server_row_sketch,
    c_server_row_surface.EndsGroup(),
    c_server_prim_row_geometry,
    c_server_prim_row_bool,
    c_server_prim_row_reduce.EndsGroup(),
    RowChoice(e_PipeCtlShape, "Shape Type", PipeAt(PipeObjOpt::e_ShapeType)).Names(c_pipe_shape_names),
    ServerPrimRowSize(e_PipeCtlWidth, "Width/Diameter", PipeAt(PipeObjOpt::e_Width)),
    RowCount(e_PipeCtlSides, "Sides per Seg", PipeAt(PipeObjOpt::e_Sides)).Range(1, c_primMaxSides).When(&PipeShowsSides).EndsGroup(),
    RowChoice(e_PipeCtlRailMode, "Rail Mode", PipeAt(PipeObjOpt::e_Mode)).Names(c_pipe_rail_names).Then(&PipeRailTaken),
    RowCount(e_PipeCtlRailDiv, "Rail Divisions", AtLeg(c_pipe_rail_div)).Range(1, c_primMaxRailDiv).When(&PipeRailDivides),
    RowLength(e_PipeCtlRadius, "Radius").When(&PipeRailRound),
    RowChoice(e_PipeCtlOfsMode, "Offset Mode", PipeAt(PipeObjOpt::e_OfsMode)).Names(c_pipe_offset_names),
    RowLength(e_PipeCtlOffset, "Offset", PipeAt(PipeObjOpt::e_Offset)).Sized().When(&PipeOffsets).EndsGroup(),
    c_server_chain_head_rows,
    OnRow(e_CtlChainClose).Click(&BtnPipeCloseClickFunc),
    OnRow(e_CtlChainDelete).Click(&BtnPipeUndoClickFunc),
    c_server_row_chain_weight.When(&PipeRailCurve),
    c_server_row_chain_radius.When(&PipeRailRound).EndsGroup(),
    c_server_chain_tail_rows,
    c_server_uv_rows,
    RowFlag(e_PipeCtlShowId, "Show Point Index", PipeAt(PipeObjOpt::e_ShowId)),
    RowFlag(e_PipeCtlShowDist, "Show Distance", PipeAt(PipeObjOpt::e_ShowDist)),
    RowFlag(e_PipeCtlShowAng, "Show Angle", PipeAt(PipeObjOpt::e_ShowAng)),
    RowFlag(e_PipeCtlShowWght, "Show Weight", PipeAt(PipeObjOpt::e_ShowWght)).When(&PipeRailCurve),
    RowFlag(e_PipeCtlShowRad, "Show Radius", PipeAt(PipeObjOpt::e_ShowRad)).When(&PipeRailRound));
// clang-format on

// The rail's corner radius (given to new points), the chain's weight and corner radius, the
// chain and the UV controls.
void* PipeGetOwn(st_PipeData& d, unsigned long id) {
    switch (id) {
    case e_PipeCtlRadius:
        return ServerTagDouble(&d.tool->RadiusTag());
    case e_CtlChainWeight:
        return ServerChainPntValue(*d.tool, NetPnt::e_Weight);
    case e_CtlChainRadius:
        return ServerChainPntValue(*d.tool, NetPnt::e_Radius);
    default:
        // A null from the UV lookup passes the id on to the chain.
        if (void* v = ServerPrimGetUV(id)) return v;
        return ServerGetChain(*d.tool, id);
    }
}

bool PipeSetOwn(st_PipeData& d, unsigned long id, void* value) {
    if (id == e_PipeCtlRadius) {
        double* v = static_cast<double*>(value);
        // The limits come from the radius row itself, so that row must stay in c_pipe_rows: the
        // result of the search is used unchecked. A null value or a length that is not accepted
        // leaves the radius as it was.
        if (v != nullptr && ServerFoldLength(*v, ServerFindRow(c_pipe_rows, id)->fold))
            if (DblCell* c = d.tool->RadiusDirtSynap()) c->ValM() = *v;
        // The id is taken even when nothing was stored, which keeps it from the UV and chain
        // setters below.
        return true;
    }
    return ServerPrimSetUV(id, value) ||
           ServerSetChainJudged(*d.tool, c_pipe_rows, id, value, &ServerChainFolded);
}

constexpr ServerForm<st_PipeData> c_pipe_form{c_pipe_rows, &PipeGetOwn, &PipeSetOwn};

using PipeButtons = ServerChainButtons<st_PipeData, &xpanfPipe>;

} // namespace

void* PanelPipe(void* inst) {
    // Built on the first call and shared by later ones; only inst differs between calls.
    static ServerRowTables const tables(c_pipe_rows, {});
    return ServerPanel(xpanfPipe, tables.Desc(&GetPipe, &SetPipe, e_CtlChainDelete), inst);
}

// The rows take this function's address from its declaration in the header, ahead of PipeButtons.
void BtnPipeCloseClickFunc(XPanelId panel, int controlId) {
    PipeButtons::Close(panel, controlId);
}

void BtnPipeUndoClickFunc(XPanelId panel, int controlId) {
    PipeButtons::Delete(panel, controlId);
}

void* GetPipe(void* inst, unsigned long id) {
    return c_pipe_form.Get(inst, id);
}

int SetPipe(void* inst, unsigned long id, void* value) {
    return c_pipe_form.Set(inst, id, value);
}

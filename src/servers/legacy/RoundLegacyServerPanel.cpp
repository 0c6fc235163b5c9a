#include "servers/legacy/RoundLegacyServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "cell/Tag.h"
#include "options/Opt.h"
#include "options/RoundObjOpt.h"
#include "servers/frame/PrimServerKit.h"

#include <numbers>

// The panel function table of the legacy round panel.
st_XPanelFuncs* xpanfFillet = nullptr;

namespace {

constexpr char const* const c_fillet_mode_names[] = {"Fillet", "Chamfer", "Blend", nullptr};

// The round options live in the tool's "Data", linked both ways with the options tree's
// "Round" set: the panel edits the tool's, which the options follow.
constexpr ServerAt FilletAt(int tag) {
    return AtOwnTag(Opt::e_Round, tag);
}

Tag* FilletDataTag(void* inst, int tag) {
    auto* d = static_cast<st_FilletData*>(inst);
    RoundObjOpt* o = d != nullptr && d->tool != nullptr ? d->tool->DataM() : nullptr;
    if (o == nullptr || tag < 0 || tag >= o->TagCount() || !o->TagM(tag).IsTag()) return nullptr;
    return static_cast<Tag*>(&o->TagM(tag));
}

bool FilletPolygons(void*) {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}

bool FilletShowsHandles(void* inst) {
    Tag* t = FilletDataTag(inst, RoundObjOpt::e_ShowHnd);
    return t == nullptr || t->Int() != 0;
}

// A negative threshold means nothing: its row raises it to 0. Once taken, the corners and
// edges below the new threshold lose their zones at once.
void FilletAngleTaken(void* inst);

// clang-format off
constexpr auto c_fillet_rows = ServerRowsOf(
    c_server_prim_row_geometry,
    RowCount(e_CtlSidesPerSeg, "Nurbs Divisions", AtLeg(LegacyLeg::c_round_divisions))
        .Range(2, OptLeg::c_nurbs_div_max).When(&FilletPolygons).EndsGroup(),
    RowChoice(e_FilletCtlMode, "Mode", FilletAt(RoundObjOpt::e_Mode)).Names(c_fillet_mode_names),
    // The zones' radii: a radius below the least size rounds nothing, so it is refused.
    RowLength(e_FilletCtlValue, "Radius-Distance <shift>").Sized().EndsGroup(),
    // The angle between two faces or two segments lies within a half turn: a threshold beyond
    // it leaves out every edge.
    RowAngle(e_FilletCtlAngle, "Angle Threshold", FilletAt(RoundObjOpt::e_AngleThresh))
        .Clamp(0.0, std::numbers::pi).Then(&FilletAngleTaken),
    RowFlag(e_FilletCtlShowHnd, "Show Handles", FilletAt(RoundObjOpt::e_ShowHnd)),
    RowFlag(e_FilletCtlShowDim, "Show Dimension", FilletAt(RoundObjOpt::e_ShowRadius))
        .When(&FilletShowsHandles));
// clang-format on

void FilletAngleTaken(void* inst) {
    auto* d = static_cast<st_FilletData*>(inst);
    if (d->tool != nullptr) d->tool->ReduceAngleThresh();
}

void* FilletOwnGet(st_FilletData& d, unsigned long id) {
    if (id == e_FilletCtlValue) return LegacyToolValue(d.tool);
    ServerRow const* r = ServerFindRow(c_fillet_rows, id);
    return r != nullptr ? ServerRowValue(*r, FilletDataTag(&d, r->at.tag)) : nullptr;
}

bool FilletOwnSet(st_FilletData& d, unsigned long id, void* value) {
    ServerRow const* r = ServerFindRow(c_fillet_rows, id);
    if (r == nullptr) return false;
    if (id == e_FilletCtlValue) return LegacySetToolValue(d.tool, *r, value);
    return ServerRowStore(*r, FilletDataTag(&d, r->at.tag), value);
}

constexpr ServerForm<st_FilletData> c_fillet_form{c_fillet_rows, &FilletOwnGet, &FilletOwnSet};

} // namespace

void* PanelFillet(void* inst) {
    static ServerRowTables const tables(c_fillet_rows, {});
    return ServerPanel(xpanfFillet, tables.Desc(&GetFillet, &SetFillet, 0), inst);
}

void* GetFillet(void* inst, unsigned long id) {
    return c_fillet_form.Get(inst, id);
}

int SetFillet(void* inst, unsigned long id, void* value) {
    return c_fillet_form.Set(inst, id, value);
}

#include "servers/nurbs/RoundEdgeServer.h"

#include "geom/offset/RoundOpt.h"
#include "options/Opt.h"
#include "options/REdgOpt.h"
#include "options/RoundOptCell.h"
#include "servers/nurbs/OffsetServerKit.h"

#include <numbers>

namespace {

constexpr char const* const c_round_edge_mode_names[] = {"Fillet", "Chamfer", "Blend", nullptr};

REdgOpt const* RoundEdgeOpt() {
    return NurbsServerOptSet<REdgOpt>(Opt::e_RoundEdg);
}
bool RoundEdgeShowsHnd(void*) {
    REdgOpt const* o = RoundEdgeOpt();
    return o != nullptr && OptSetInt(*o, REdgOpt::e_ShowHnd, 1) != 0;
}
bool RoundEdgeBlends(void*) {
    REdgOpt const* o = RoundEdgeOpt();
    RoundOptCell const* r = o != nullptr ? o->RoundC() : nullptr;
    return r != nullptr && OptSetInt(*r, RoundOptCell::e_Mode, -1) == RoundOpt::c_mode_blend;
}

constexpr ServerAt RoundEdgeAt(int tag) {
    return AtOptSet(Opt::e_RoundEdg, tag);
}
// A tag of the nested "Round" set.
constexpr ServerAt RoundEdgeRoundAt(int tag) {
    return AtOwnTag(Opt::e_RoundEdg, tag);
}

// A new threshold lets the tool drop the zones no longer sharper than it at once, so that the
// build it asks for rounds only the picks the threshold keeps.
void RoundEdgeThreshTaken(void* inst) {
    if (auto* tool = static_cast<RoundEdgeTRLwPlugin*>(inst)->m_tool.m_obj) tool->Refresh();
}

// clang-format off
constexpr auto c_round_edge_rows = ServerRowsOf(
    c_nurbs_row_select_all.Click(&RoundEdgeTRSelectAllEditToolFnc),
    // Not below 0: a negative threshold would let every edge through; not beyond a half turn,
    // the largest angle between two faces, beyond which it leaves out every edge.
    RowAngle(e_RoundEdgeTRCtlAngle, "Angle Threshold").Clamp(0.0, std::numbers::pi).Then(&RoundEdgeThreshTaken).EndsGroup(),
    RowChoice(e_RoundEdgeTRCtlMode, "Mode", RoundEdgeRoundAt(RoundOptCell::e_Mode))
        .Names(c_round_edge_mode_names),
    RowLength(e_RoundEdgeTRCtlValue, "Radius-Distance <shift>").MoreThan(0.0),
    RowPercent(e_RoundEdgeTRCtlBlend, "Blend Scale", RoundEdgeRoundAt(RoundOptCell::e_BlendScale))
        .When(&RoundEdgeBlends),
    RowFlag(e_RoundEdgeTRCtlNurbTopo, "Nurbs Topology", RoundEdgeAt(REdgOpt::e_NurbTopo)).EndsGroup(),
    RowFlag(e_RoundEdgeTRCtlShowHnd, "Show Handles", RoundEdgeAt(REdgOpt::e_ShowHnd)),
    RowFlag(e_RoundEdgeTRCtlShowDim, "Show Dimension", RoundEdgeAt(REdgOpt::e_ShowDim))
        .When(&RoundEdgeShowsHnd),
    RowFlag(e_RoundEdgeTRCtlShowIso, "Show Iso Rounds", RoundEdgeAt(REdgOpt::e_ShowIso)));
// clang-format on

// The tag an own row stands for: the threshold, or a tag of the nested "Round" set.
BTag* RoundEdgeOwnTag(unsigned long id) {
    if (id == e_RoundEdgeTRCtlAngle)
        return ServerOptSetTag(Opt::e_RoundEdg, REdgOpt::e_AngleThresh);
    ServerRow const* r = ServerFindRow(c_round_edge_rows, id);
    if (r == nullptr || r->at.where != ServerAt::Own || r->at.set != Opt::e_RoundEdg)
        return nullptr;
    return NurbsServerRoundTag(Opt::e_RoundEdg, REdgOpt::e_Round, r->at.tag);
}

void* RoundEdgeOwnGet(RoundEdgeTRLwPlugin& p, unsigned long id) {
    if (id == e_RoundEdgeTRCtlValue) return OffsetServerValueGet(p);
    return ServerRowValue(c_round_edge_rows, id, RoundEdgeOwnTag(id));
}

bool RoundEdgeOwnSet(RoundEdgeTRLwPlugin& p, unsigned long id, void* value) {
    ServerRow const* r = ServerFindRow(c_round_edge_rows, id);
    if (r == nullptr) return false;
    if (id == e_RoundEdgeTRCtlValue) return OffsetServerValueSet(p, *r, value);
    return ServerRowStore(*r, RoundEdgeOwnTag(id), value);
}

constexpr NurbsForm<RoundEdgeTRLwPlugin> c_round_edge_form{c_round_edge_rows, &RoundEdgeOwnGet,
                                                           &RoundEdgeOwnSet};

} // namespace

void* RoundEdgeTRLwPlugin::Panel() {
    static ServerRowTables const tables(c_round_edge_rows, {});
    return NurbsServerPanel(*this, tables, &GetRoundEdgeTR, &SetRoundEdgeTR);
}

void* GetRoundEdgeTR(void*, unsigned long id) {
    return c_round_edge_form.Get(RoundEdgeTR_lw_plugin, id);
}
int SetRoundEdgeTR(void*, unsigned long id, void* value) {
    return c_round_edge_form.Set(RoundEdgeTR_lw_plugin, id, value);
}

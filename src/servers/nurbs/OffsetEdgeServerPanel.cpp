/*
 * Describes the Offset Edge panel as a constexpr row table and serves its values through a form
 * over that table. Five rows name tags of the edge offset option set; the distance row lives in
 * the tool's zones, so the two own-value functions carry it. Get and set act on the one global
 * plugin, whatever instance pointer they are passed.
 */
#include "servers/nurbs/OffsetEdgeServer.h"

#include "options/OEdgOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/OffsetServerKit.h"

namespace {

constexpr char const* const c_offset_edge_mode_names[] = {"Single", "Double", nullptr};

bool OffsetEdgeShowsHnd(void*) {
    OEdgOpt const* o = NurbsServerOptSet<OEdgOpt>(Opt::e_OffsetEdg);
    // A missing tag counts as handles shown (default 1), but a missing option set counts as
    // hidden.
    return o != nullptr && OptSetInt(*o, OEdgOpt::e_ShowHnd, 1) != 0;
}

constexpr ServerAt OffsetEdgeAt(int tag) {
    return AtOptSet(Opt::e_OffsetEdg, tag);
}

// clang-format off
constexpr auto c_offset_edge_rows = ServerRowsOf(
    RowChoice(e_OffsetEdgeTRCtlMode, "Mode", OffsetEdgeAt(OEdgOpt::e_Side))
        .Names(c_offset_edge_mode_names),
    // The zones' distances: the sign picks the side.
    RowLength(e_OffsetEdgeTRCtlOffset, "Offset <shift>").Fold(ServerFold::Signed),
    RowFlag(e_OffsetEdgeTRCtlNurbTopo, "Nurbs Topology", OffsetEdgeAt(OEdgOpt::e_NurbTopo)).EndsGroup(),
    RowFlag(e_OffsetEdgeTRCtlShowHnd, "Show Handles", OffsetEdgeAt(OEdgOpt::e_ShowHnd)),
    RowFlag(e_OffsetEdgeTRCtlShowDim, "Show Dimension", OffsetEdgeAt(OEdgOpt::e_ShowDim))
        .When(&OffsetEdgeShowsHnd),
    RowFlag(e_OffsetEdgeTRCtlShowIso, "Show Iso Offsets", OffsetEdgeAt(OEdgOpt::e_ShowIso)));
// clang-format on

void* OffsetEdgeOwnGet(OffsetEdgeTRLwPlugin& p, unsigned long id) {
    // Null for the other ids means that this hook holds no value for them.
    return id == e_OffsetEdgeTRCtlOffset ? OffsetServerValueGet(p) : nullptr;
}

// The store needs the row itself, so an id absent from the table is refused just like an id other
// than the distance.
bool OffsetEdgeOwnSet(OffsetEdgeTRLwPlugin& p, unsigned long id, void* value) {
    ServerRow const* r = ServerFindRow(c_offset_edge_rows, id);
    return id == e_OffsetEdgeTRCtlOffset && r != nullptr && OffsetServerValueSet(p, *r, value);
}

constexpr NurbsForm<OffsetEdgeTRLwPlugin> c_offset_edge_form{c_offset_edge_rows, &OffsetEdgeOwnGet,
                                                             &OffsetEdgeOwnSet};

} // namespace

void* OffsetEdgeTRLwPlugin::Panel() {
    // Static, so the tables are built on the first call and outlive each panel made from them.
    static ServerRowTables const tables(c_offset_edge_rows, {});
    return NurbsServerPanel(*this, tables, &GetOffsetEdgeTR, &SetOffsetEdgeTR);
}

void* GetOffsetEdgeTR(void*, unsigned long id) {
    return c_offset_edge_form.Get(OffsetEdgeTR_lw_plugin, id);
}
int SetOffsetEdgeTR(void*, unsigned long id, void* value) {
    return c_offset_edge_form.Set(OffsetEdgeTR_lw_plugin, id, value);
}

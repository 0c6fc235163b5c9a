/*
 * Connects the Road panel's rows to three places: the "Road" option set, the lane table kept per
 * sketch colour, and the tool's zones. Rows that name an option tag are bound through RoadTRAt;
 * the others go through RoadTROwnGet and RoadTROwnSet, which need both a live tool and the option
 * set. RoadTRLaneTool tells the lane table which colour is being edited. The sketch pop-up is
 * filled from the tool's colour mask, so its entries change with the zones.
 */
#include "servers/nurbs/RoadServer.h"

#include "ntools/edit/RoadNurbs.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"
#include "servers/nurbs/OffsetServerKit.h"

namespace {

constexpr char const* const c_road_tr_axis_names[] = {"Right",  "Top",  "Front", "Left",
                                                      "Bottom", "Back", nullptr};
constexpr char const* const c_road_tr_edit_names[] = {"All", "Sketch Color", nullptr};
constexpr char const* const c_road_tr_geom_names[] = {"None", "Curves", "Surface", nullptr};

RoadOpt* RoadTROpt() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<RoadOpt>(Opt::e_Road) : nullptr;
}
// Null while the plugin has no tool, so callers test the result before using it.
OffsetTool* RoadTRTool() {
    return RoadTR_lw_plugin.m_tool.m_obj;
}

// The tool as the lane table sees it: the current sketch colour of its zones. Zones whose
// path has no sketch colour use the first colour's lanes, as the road does (RoadNurbs).
class RoadTRLaneTool final : public RoadLaneEditor {
public:
    // Keeps a reference, so it must not outlive the tool; the functions below create one on the
    // stack for each call.
    explicit RoadTRLaneTool(OffsetTool const& t) : m_tool(t) {}
    bool IsLaneEdit() const override { return true; }
    int SketchColor() const override {
        // A colour of 0 or more is used as it is. A negative one goes through LaneColour if there
        // are zones, and becomes c_lane_count if there are none.
        int const c = m_tool.CalcSketchColorI();
        if (c >= 0) return c;
        bool const zones = m_tool.ZoneListCount() > 0 && m_tool.ZonesC(0).Length() > 0;
        return zones ? RoadNurbs<double>::LaneColour(c) : RoadLanesCell::c_lane_count;
    }

private:
    OffsetTool const& m_tool;
};

bool RoadTRShowsHnd(void*) {
    RoadOpt const* o = RoadTROpt();
    return o != nullptr && OptSetInt(*o, RoadOpt::e_ShowHnd, 1) != 0;
}
// The choice of mode changes which zones the width row shows and sets.
void RoadTRDirtyTool(void*) {
    if (OffsetTool* t = RoadTRTool()) t->Dirty();
}

constexpr ServerAt RoadTRAt(int tag) {
    return AtOptSet(Opt::e_Road, tag);
}

// clang-format off
constexpr auto c_road_tr_rows = ServerRowsOf(
    c_nurbs_row_select_all.Click(&RoadTRSelectAllEditToolFnc),
    RowPop(e_RoadTRCtlAxis, "Ground Viewport", RoadTRAt(RoadOpt::e_Axis))
        .Names(c_road_tr_axis_names).EndsGroup(),
    RowChoice(e_RoadTRCtlEditMode, "Edit Mode", RoadTRAt(RoadOpt::e_EditAllSketch))
        .Names(c_road_tr_edit_names).Then(&RoadTRDirtyTool),
    // The colours of the zones, from the pop-up functions.
    RowPop(e_RoadTRCtlSketch, "").Popup(&RoadTR_SketchColorCount, &RoadTR_SketchColorName).EndsGroup(),
    RowChoice(e_RoadTRCtlGeom, "Road Geometry", RoadTRAt(RoadOpt::e_GeomType))
        .Names(c_road_tr_geom_names),
    RowLength(e_RoadTRCtlWidth, "Width <shift>").MoreThan(0.0).EndsGroup(),
    RowFlag(e_RoadTRCtlLanes, "Road Lanes", RoadTRAt(RoadOpt::e_LanesBool)),
    RowCount(e_RoadTRCtlCount, "Count").Range(0).EndsGroup(),
    RowFlag(e_RoadTRCtlSLanes, "Road Side Lane", RoadTRAt(RoadOpt::e_SLanesBool)),
    RowLength(e_RoadTRCtlSWidth, "Width").EndsGroup(),
    RowFlag(e_RoadTRCtlShowZone, "Show Edges", RoadTRAt(RoadOpt::e_ShowZone)),
    RowFlag(e_RoadTRCtlShowHnd, "Show Handles", RoadTRAt(RoadOpt::e_ShowHnd)),
    RowFlag(e_RoadTRCtlShowDim, "Show Dimension", RoadTRAt(RoadOpt::e_ShowDim))
        .When(&RoadTRShowsHnd));
// clang-format on

// The sketch-colour index the pop-up shows; the tool keeps it unsigned.
int road_tr_sketch_index = 0;

// Returns the address of the value to show, or null where there is none, as for an unknown control
// or before a tool exists.
void* RoadTROwnGet(RoadTRLwPlugin& p, unsigned long id) {
    OffsetTool* t = p.m_tool.m_obj;
    RoadOpt* o = RoadTROpt();
    if (t == nullptr || o == nullptr) return nullptr;
    RoadTRLaneTool const lanes(*t);
    switch (id) {
    case e_RoadTRCtlSketch:
        // Mode 0 edits the lanes of all colours, so the pop-up has no single colour to show.
        if (OptSetInt(*o, RoadOpt::e_EditAllSketch, 0) == 0) return nullptr;
        // The host receives an address, so the signed copy has to outlive this call; a local
        // variable would not.
        road_tr_sketch_index = static_cast<int>(t->m_sketchIndex);
        return &road_tr_sketch_index;
    case e_RoadTRCtlWidth:
        return OffsetServerValueGet(p);
    case e_RoadTRCtlCount:
        // Count and side-lane width are looked up through the lane tool, so the same row shows
        // another value when the current colour changes.
        return o->GetLaneMP(lanes);
    case e_RoadTRCtlSWidth:
        return o->GetSLaneMP(lanes);
    default:
        return nullptr;
    }
}

bool RoadTROwnSet(RoadTRLwPlugin& p, unsigned long id, void* value) {
    OffsetTool* t = p.m_tool.m_obj;
    RoadOpt* o = RoadTROpt();
    ServerRow const* r = ServerFindRow(c_road_tr_rows, id);
    // Tested once for all cases, which then use the tool, the options, the row's limits and the
    // value without further checks.
    if (t == nullptr || o == nullptr || r == nullptr || value == nullptr) return false;
    RoadTRLaneTool const lanes(*t);
    switch (id) {
    case e_RoadTRCtlSketch:
        // Wrapped into the colours present by the row (the pop-up's count).
        t->m_sketchIndex = static_cast<unsigned>(*static_cast<int*>(value));
        return true;
    case e_RoadTRCtlWidth:
        return OffsetServerValueSet(p, *r, value);
    case e_RoadTRCtlCount: {
        // The folded count is written back through value as well as stored, so the caller's
        // variable and the lane table agree.
        int* v = static_cast<int*>(value);
        *v = ServerFoldCount(*v, r->lo, r->hi);
        o->SetLane(lanes, *v);
        return true;
    }
    case e_RoadTRCtlSWidth: {
        auto* v = static_cast<double*>(value);
        // A length that the fold refuses returns before SetSLane, which leaves the stored width as
        // it was.
        if (!ServerFoldLength(*v, r->fold)) return false;
        o->SetSLane(lanes, *v);
        return true;
    }
    default:
        return false;
    }
}

constexpr NurbsForm<RoadTRLwPlugin> c_road_tr_form{c_road_tr_rows, &RoadTROwnGet, &RoadTROwnSet};

} // namespace

void* RoadTRLwPlugin::Panel() {
    static ServerRowTables const tables(c_road_tr_rows, {});
    return NurbsServerPanel(*this, tables, &GetRoadTR, &SetRoadTR);
}

void* GetRoadTR(void*, unsigned long id) {
    return c_road_tr_form.Get(RoadTR_lw_plugin, id);
}

// Every value taken refreshes the tool, so that its zones and colours follow at once.
int SetRoadTR(void*, unsigned long id, void* value) {
    int const r = c_road_tr_form.Set(RoadTR_lw_plugin, id, value);
    // Only an accepted change refreshes the tool; a refused or ignored value leaves it alone.
    if (r == VH_XPSET_REFRESH)
        if (OffsetTool* t = RoadTRTool()) t->Refresh();
    return r;
}

int RoadTR_SketchColorCount(void*) {
    OffsetTool const* t = RoadTRTool();
    if (t == nullptr) return 0;
    int n = 0;
    // Must cover the same 13 bits as RoadTR_SketchColorName, or the count and the names would
    // disagree. A mask of 0x25 has bits 0, 2 and 5 set and gives 3.
    for (int b = 0; b < 13; ++b)
        if ((t->m_sketchMask & (1u << b)) != 0) ++n;
    return n;
}

char const* RoadTR_SketchColorName(void*, int index) {
    OffsetTool const* t = RoadTRTool();
    if (t == nullptr || index < 0) return nullptr;
    int seen = 0;
    for (int b = 0; b < 13; ++b) {
        if ((t->m_sketchMask & (1u << b)) == 0) continue;
        // Counts set bits only, so index is a position among the colours present. With mask 0x25,
        // index 1 passes bit 0, skips bit 1 and returns the name at 2; index 3 runs out of bits
        // and gives null.
        if (seen++ == index) return c_server_sketch_color_names[b];
    }
    return nullptr;
}

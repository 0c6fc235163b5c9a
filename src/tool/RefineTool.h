#pragma once

// RefineTool: the edit tool of Refine Edge. Every picked curve segment becomes one RefineZone,
// and so does every picked surface edge together with the row of grid-surface edges it
// belongs to (all of them get the same knots, so that the row's shared edges stay compatible).
// In the tool's manual modes ("Mode" 1 add knots, 2 remove knots, switched on the panel or
// by the on-screen button) a press on an edge of a zone queues a knot at the pressed position,
// or marks the existing knot there for removal (a press on a queued knot takes it back). The
// server hands the zones to the refine operation as refine data (ExportRefData).
//
// Host user-interface thread only.

#include "base/DynamicArray.h"
#include "tool/EdgTool.h"
#include "tool/EditTool.h"

#include <type_traits>

#include <vector>

class RefineZone;

class RefineTool : public EditTool {
    CELL_IDENTITY(EditTool, "RefineTool")

    static constexpr int c_tag_mode = e_TagCount; // "Mode"
    // The tool's modes: select edges, add knots, remove knots.
    enum e_Mode : int { e_ModeEdg = 0, e_ModeAdd = 1, e_ModeRem = 2 };

    // Over a model: its tags, and the on-screen group with the mode button.
    explicit RefineTool(Nurbs<double>& model);

    // The base's tags first when there are none; "Mode" when exactly the base's are there; a
    // tool with more tags is left alone.
    void AllocTags() override;
    // "Mode" back to selecting edges, then the base's defaults.
    void DefaultTags() override;
    // Curve segments and surface edges; whole surfaces with the control key.
    f_SnapMask PickMask() const override { return f_SnapMask(0x2040u); }
    f_SnapMask PickMaskCtrl() const override { return f_SnapMask(0x8u); }
    // In the manual modes a press on an edge of a zone edits that zone.
    bool EditZoneMode() const override;
    // On the press only: "Mode" 1 queues a knot, 2 marks one for removal; whether the zone
    // changed.
    bool EditPickInZone(int obj, GeomPick<double> const& pick, int zone, int phase) override;
    // The first zone of list obj that takes the pick, else a new zone with it; -1 when the pick
    // names no edge.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;

    int Mode() const;
    // The mode, wrapped into its three values.
    void SetMode(int mode);
    // The on-screen buttons shown or hidden.
    void ShowButtons(bool on);
    // The zones of list obj as refine data (RefineDataCell): per zone one group with its
    // edges, its queued parameters and its queued removals. A template only so that the tools
    // need not link the operations.
    template <class Data>
    void ExportRefData(int obj, Data& data) const;

    // The refine zones of list obj, in order.
    std::vector<RefineZone const*> RefineZonesC(int obj) const;
};

class RefineZone : public EdgZone {
    CELL_IDENTITY(EdgZone, "RefineZone")

    RefineZone(EditTool& tool, int listIndex);
    ~RefineZone() override;

    Zone* Clone() const override;
    // -1 once the zone holds edges, or for a pick that is no edge pick; else the segment, or
    // the row of surface edges through the picked edge, becomes the zone's: 0.
    int AddPick(GeomPick<double> const& p) override;
    // 0 (the zone goes, the whole row with it) when one of its edges is the pick's; else -1.
    int RemPick(GeomPick<double> const& p) override;

    // Where a pick lies on the zone: the edge's position j in the zone, whether the edge
    // reference runs against its segment (rev) and the parameter t counted along the
    // reference. False without an edge parameter or on no edge of the zone.
    bool CalcPickEtpIOrderKnotT(int& j, bool& rev, double& t, GeomPick<double> const& p) const;
    // Queues a knot at the pick, unless it lies within the selection distance of an existing
    // knot (the segment's ends included) or of a queued one; whether one was queued.
    bool InsertKnot(GeomPick<double> const& p);
    // Takes back the queued knot at the pick, or else marks the first interior knot there for
    // removal; whether the zone changed.
    bool RemoveKnot(GeomPick<double> const& p);

    DynamicArray<double> m_insert; // parameters along the edge references
    DynamicArray<int> m_remove;    // knot indexes counted along the edge references

private:
    // The segment of edge j of the zone; null when it names none.
    BaseSegment<double> const* EdgSegC(int j) const;
    // The selection distance of the tool's event; 0 without one.
    double SelThresh() const;
};

void RegisterRefineToolCells();

template <class Data>
void RefineTool::ExportRefData(int obj, Data& data) const {
    std::vector<RefineZone const*> const zones = RefineZonesC(obj);
    int const groups = static_cast<int>(zones.size());
    int edges = 0, params = 0, knots = 0;
    for (RefineZone const* z : zones) {
        edges += z->Edges().Length();
        params += z->m_insert.Length();
        knots += z->m_remove.Length();
    }
    data.AllocMem(groups, edges, params, knots);
    for (RefineZone const* z : zones) {
        std::remove_reference_t<decltype(data.m_grps[0])> g;
        g.m_edgs = Interval{data.m_edgs.Length(), z->Edges().Length()};
        g.m_params = Interval{data.m_params.Length(), z->m_insert.Length()};
        g.m_knots = Interval{data.m_knots.Length(), z->m_remove.Length()};
        for (int k = 0; k < z->Edges().Length(); ++k) data.m_edgs.Add(z->Edges()[k], edges);
        for (int k = 0; k < z->m_insert.Length(); ++k) data.m_params.Add(z->m_insert[k], params);
        for (int k = 0; k < z->m_remove.Length(); ++k) data.m_knots.Add(z->m_remove[k], knots);
        data.m_grps.Add(g, groups);
    }
}

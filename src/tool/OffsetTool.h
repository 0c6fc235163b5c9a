#pragma once

// OffsetTool: the edit tool of the smart offset and round tools (Offset Curve, Offset Edge,
// Round Edge, Road). Every accepted edge pick (a curve segment, a polygon edge or a surface
// edge) becomes one OffsetZone that carries one value (an offset distance, a road width, a
// radius) with a draggable handle at the middle of the edge. A surface edge shared by two
// surfaces is one edge: a pick of either side finds the same zone.
//
// While the tool's "AngleThresh" is bound (Round Edge), only shared edges whose surfaces meet
// at least at the threshold angle are accepted, and when the bound threshold changes the zones
// below it are dropped at the next refresh.
//
// The server hands the zones to its operation as an edge parameter selection
// (ExportParamSel): every edge carries its zone's value once per sampling point of the edge.
//
// Host user-interface thread only.

#include "base/SMaster.h"
#include "base/Vec2.h"
#include "cell/PntTopo.h"
#include "tool/EditTool.h"
#include "tool/Zone.h"

#include <memory>
#include <type_traits>

class ValType;

class OffsetTool : public EditTool {
    CELL_IDENTITY(EditTool, "OffsetTool")

    static constexpr int c_tag_dist_val_type = e_TagCount; // "DistValType"

    // Over a model: the masks of a plain click and of a control-key click, and the range that
    // limits the zone values (a ValType "Range": 0 none, 1 not below 0, 2 not above 0).
    OffsetTool(Nurbs<double>& model, f_SnapMask mask, f_SnapMask ctrlMask, int range);

    // The base's tags first when there are none; "DistValType" when exactly the base's are
    // there; a tool with more tags is left alone.
    void AllocTags() override;
    // The value type's defaults, then the base's.
    void DefaultTags() override;
    // With a bound threshold that changed: the zones below it go (the last zone of the list
    // takes the place of each); then the edit tool's refresh.
    void Refresh() override;
    f_SnapMask PickMask() const override { return m_mask; }
    f_SnapMask PickMaskCtrl() const override { return m_ctrlMask; }
    // Decides the rejection when it is undecided (flag -1), stores it in flag (1 rejected);
    // -1 for a rejected pick, else the index of a new zone for it in list obj.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;

    // Whether the tool refuses the pick: with a bound threshold unless the pick is a usable
    // shared edge (IsShaEdgPickUsable), otherwise unless it is an edge pick of an edge that is
    // not degenerate. The model is the tool's, or the list's wrapped object's.
    bool IsPickRejected(int obj, GeomPick<double> const& pick) const;
    // The bound threshold (radians), and whether one is bound.
    bool IsAngleThresh() const;
    double AngleThresh() const;
    // The picks refused and the zones dropped for an angle below the threshold since the last
    // Reset: a build left with no zone says why when the threshold took them all.
    int BelowThreshCount() const { return m_belowThresh; }
    void Reset() override;

    // The zones of list obj into an empty edge parameter selection (EtpParamSel): per zone its
    // edge, its value once per sampling point of its edge, and the record {zone, -1, first
    // value, count}. A template only so that the tools need not link the operations.
    template <class Sel>
    void ExportParamSel(int obj, Sel& sel) const {
        DynamicArray<SurfEtp> edges;
        DynamicArray<int> counts;
        DynamicArray<double> values;
        ExportZoneValues(obj, edges, counts, values);
        int const n = edges.Length();
        int m = 0;
        for (int i = 0; i < n; ++i) m += counts[i];
        sel.AllocEtpMem(n, n, m);
        for (int i = 0; i < n; ++i) {
            std::remove_reference_t<decltype(sel.m_intrs[0])> r;
            r.m_edge = i;
            r.m_reserved = -1;
            r.m_start = sel.m_values.Length();
            r.m_count = counts[i];
            sel.m_edges.Add(edges[i], n);
            for (int k = 0; k < counts[i]; ++k) sel.m_values.Add(values[i], m);
            sel.m_intrs.Add(r, n);
        }
    }
    // Per zone of list obj with an edge, in order: the edge, the sampling point count of its
    // segment and the value of its handle (0 without one).
    void ExportZoneValues(int obj, DynamicArray<SurfEtp>& edges, DynamicArray<int>& counts,
                          DynamicArray<double>& values) const;

    ValType* DistValTypeM();

    f_SnapMask m_mask;
    f_SnapMask m_ctrlMask;
    double m_lastThresh; // the threshold the zones were last checked against
    mutable int m_belowThresh = 0;
};

class OffsetZone : public Zone {
    CELL_IDENTITY(Zone, "OffsetZone")

    enum e_Tag : int { e_TagOffset = 0 };

    // The zone of one picked edge of list listIndex; typeTag (the tool's "DistValType") types
    // the handle's value. A pick that names no edge leaves the zone empty: no edge, no segment,
    // no handle.
    OffsetZone(EditTool& tool, int listIndex, GeomPick<double> const& pick, Tag& typeTag);
    ~OffsetZone() override;

    // A copy with its own segment and handle (not registered in the tool), so that a gesture
    // can restore the zones it started from.
    Zone* Clone() const override;
    void AllocTags() override;
    void DefaultTags() override;
    // 0 (the zone goes) when the pick names the zone's edge or its shared twin; else -1.
    int RemPick(GeomPick<double> const& p) override;
    // 0 for the zone's edge or its twin; otherwise, with the rejection decided, 2; else it is
    // decided here and stored in flag: 2 accepted, 3 rejected.
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    int CalcSketchColor() const override;
    // The edge segment at its sampling parameters; false without a NURBS model.
    bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;
    // The elements of the edge and of its twin: a pick of another element never concerns the
    // zone.
    bool ExportItemKeys(DynamicArray<int>& out) const override;

    // An edge pick of a shared (not open) edge that is not degenerate, whose coinciding edge of
    // another element meets it at a largest angle of at least thresh.
    static bool IsShaEdgPickUsable(Nurbs<double> const& model, double thresh,
                                   GeomPick<double> const& pick);

    double Offset() const;
    bool IsEmpty() const { return m_edge.m_elem < 0; }
    BaseSegment<double> const* SegC() const { return m_seg.get(); }

    SurfEtp m_edge;       // the picked edge; element -1 for an empty zone
    SurfEtp m_sha;        // its coinciding edge of another surface; element -1 for none
    Vec2<double> m_angle; // smallest and largest angle between the surfaces (radians)
    std::unique_ptr<BaseSegment<double>> m_seg; // the edge's geometry
    SSlave<Tag> m_typeTag;

private:
    OffsetZone(EditTool& tool, int listIndex, Tag* typeTag);
    bool IsZoneEdg(GeomPick<double> const& p) const;
    void MakeHnd();
};

void RegisterOffsetToolCells();

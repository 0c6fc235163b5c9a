#pragma once

// CornTool: the edit tool of Round Corner. A click next to a corner of a curve (of two or more
// segments) or of a loop of a triangle, quad, polygon island or flat surface makes one
// CornZone: the corner, with its own radius or distance ("CornVal") and a handle at the corner
// point. A click on an edge denotes the corner at the edge's start when it lies in the edge's
// first half (its midpoint included), the corner at its end otherwise; on an open curve the
// first and last segments have only their inner corner. Corners not sharper than the bound
// "AngleThresh" (the angle between the tangents of the two edges) are refused, and raising
// the threshold drops the zones that fall below it at the next refresh.
//
// Host user-interface thread only.

#include "base/Range.h"
#include "base/SMaster.h"
#include "cell/PntTopo.h"
#include "tool/EditTool.h"
#include "tool/Zone.h"

class ValType;

class CornTool : public EditTool {
    CELL_IDENTITY(EditTool, "CornTool")

    static constexpr int c_tag_dist_val_type = e_TagCount; // "DistValType"

    // Over a model; the zone values are distances not below 0.
    explicit CornTool(Nurbs<double>& model);

    // The base's tags first when there are none; "DistValType" when exactly the base's are
    // there; a tool with more tags is left alone.
    void AllocTags() override;
    // The value type's defaults, then the base's.
    void DefaultTags() override;
    // With a threshold that changed: the zones whose corner is no longer sharper than it go
    // (the last zone of the list takes the place of each); then the edit tool's refresh.
    void Refresh() override;
    // Curve segments, surface edges and polygon edges; whole flat surfaces and polygons with
    // the control key.
    f_SnapMask PickMask() const override { return f_SnapMask(9280u); }
    f_SnapMask PickMaskCtrl() const override { return f_SnapMask(264u); }
    // The index of a new zone for the pick's corner in list obj; -1 when the pick denotes no
    // corner or one not sharper than the threshold.
    int AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& flag, int hint) override;

    // The bound threshold (radians); 0 while none is bound.
    double AngleThresh() const;
    // The corners picked that were not sharper than the threshold and the zones it dropped since
    // the last Reset: a build left with no zone says why when the threshold took them all.
    int BelowThreshCount() const { return m_belowThresh; }
    void Reset() override;
    // Whether the corner between the two edges of the model is sharper than the threshold.
    bool IsSharp(Nurbs<double> const& model, EdgTopo const& in, EdgTopo const& out) const;
    ValType* DistValTypeM();

    double m_lastThresh; // the threshold the zones were last checked against
    int m_belowThresh = 0;
};

class CornZone : public Zone {
    CELL_IDENTITY(Zone, "CornZone")

    enum e_Tag : int { e_TagCornVal = 0 };

    // The zone of the corner the pick denotes, in list listIndex; typeTag (the tool's
    // "DistValType") types the handle's value. A pick that denotes no corner leaves the zone
    // empty: no edges, no handle.
    CornZone(EditTool& tool, int listIndex, GeomPick<double> const& pick, Tag& typeTag);
    ~CornZone() override;

    Zone* Clone() const override;
    void AllocTags() override;
    void DefaultTags() override;
    // 0 (the zone goes) when the pick denotes this zone's corner; else -1.
    int RemPick(GeomPick<double> const& p) override;
    // 0 for this zone's corner; else 3 when the pick denotes no corner or one too flat to
    // round, 2 otherwise.
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    // Exports nothing: false.
    bool ExportCP(VectorArray<Vec3<double>, double>&) const override { return false; }
    // Two strokes of 10 pixels along both edges away from the corner.
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;
    bool ExportItemKeys(DynamicArray<int>& out) const override;

    // The corner a pick denotes: the edge ending at it, the edge starting at it, and the
    // parameter ranges of both in which a pick counts as this corner. False when the pick
    // denotes none (not an edge of a curve of two or more segments or of a flat face, or a
    // parameter outside its edge).
    static bool CalcEtpRangeT(Nurbs<double> const& model, EdgTopo& in, EdgTopo& out,
                              Range<double>& inRange, Range<double>& outRange,
                              GeomPick<double> const& pick);
    // The angle between the tangents of the two edges at the corner (radians, 0 for a smooth
    // corner; not a number when a tangent is missing).
    static double CalcCornAngle(Nurbs<double> const& model, EdgTopo const& in, EdgTopo const& out);
    // Whether the pick names one of the zone's edges within its range.
    bool IsUsedPick(GeomPick<double> const& p) const;

    double CornVal() const;
    bool IsEmpty() const { return m_out.m_elem < 0; }

    EdgTopo m_in;  // the edge that ends at the corner
    EdgTopo m_out; // the edge that starts at the corner
    Range<double> m_inRange;
    Range<double> m_outRange;
    SSlave<Tag> m_typeTag;

private:
    CornZone(EditTool& tool, int listIndex, Tag* typeTag);
    void MakeHnd();
};

void RegisterCornToolCells();

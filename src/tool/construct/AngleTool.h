#pragma once

// AngleTool: the construction tool for a centre, a radius and a swept angle (angle measuring,
// rotate, radial clone, spiral stairs). Click 1 places the centre and the tool frame, click 2
// the radius and the start direction (the tool's X axis), click 3 the end of the sweep; in
// mode 2 an inner radius ("Scale" x "Radius" on the first arm) comes with the third click.
// The result lives in the tags: "Radius", "Angle" (radians, anticlockwise about the tool's Z
// axis, may exceed a full turn), "AngleSeg" and "Scale" (0 to 1). An owner may bind a segment
// count n ("SegCount"): then "Angle" = (n - 1) x "AngleSeg" and a segment handle shows the
// first segment's arm.
//
// With step snapping on ("Step" of the base) the sweep is rounded so that the arc on the
// middle radius is a whole number of steps; a step of 0 or a middle radius of 0 rounds
// nothing.
//
// Host user-interface thread only.

#include "tool/construct/CsTool.h"

class AngleTool : public CsTool {
    CELL_IDENTITY(CsTool, "AngleTool")
    static AngleTool* Create() { return new AngleTool(); }

    enum e_Tag : int {
        e_Mode = CsTool::e_TagCount,
        e_Radius,
        e_Angle,
        e_AngleSeg,
        e_Scale,
        e_SegCount,
        e_TagCount
    };
    // "Mode" 2 adds the inner-radius (scale) handle.
    static constexpr int c_mode_scale = 2;
    // The handle slots.
    enum e_Slot : int { e_SlotCenter = 0, e_SlotRadius, e_SlotAngle, e_SlotSeg, e_SlotScale };
    static constexpr int c_slot_count = 5;
    // Ids and kind words of the handles, by slot.
    static constexpr int c_ids[c_slot_count] = {1, 2, 3, 2, 3};
    static constexpr int c_kinds[c_slot_count] = {CsHnd::f_Pivot | CsHnd::f_Cross, 0x80, 0, 0,
                                                  CsHnd::f_BarJ};
    // The step label's distance from the angle point, in pixels.
    static constexpr int c_label_pix = 14;

    SObject<Hnd> m_hnds5[c_slot_count]; // the handle slots; empty until made

    AngleTool();
    ~AngleTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    void AllocTags() override;
    // "Scale", "AngleSeg", "Angle", "Radius" 0, "Mode" 0, then the base's; "SegCount" stays.
    void DefaultTags() override;
    void Refresh() override;

    // ---- Tool operations -----------------------------------------------------------------------
    void Reset() override;
    // The base's move, then the moved handle turned into values; 8.
    int MouseMove(BEvent& event, Scene& scene) override;
    bool IsPivotHnd() const override { return m_hnds5[e_SlotCenter].m_obj != nullptr; }
    Hnd* PivotHnd() const override { return m_hnds5[e_SlotCenter].m_obj; }
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    void NextMouseClick(BEvent& event, Scene& scene) override;

    // ---- Refreshes -----------------------------------------------------------------------------
    void RefreshRadius();
    void RefreshAngle();
    void RefreshAngleSeg();
    void RefreshScale();

    // ---- For the owners ------------------------------------------------------------------------
    // The guides: arms, step label, distance and angle dimensions.
    void DrawHelpers(BaseViewport<double>& vp, bool showDist, bool showAngle);
    // Binds "SegCount" to an integer tag (releasing an earlier binding first).
    void SetSegCount(Tag& tag);
    // Unbinds "SegCount".
    void ReleaseSegCount();

    Hnd* SlotM(int slot) const { return m_hnds5[slot].m_obj; }
    int Mode() const { return TagC(e_Mode).Int(); }
    double Radius() const { return Dbl(e_Radius); }
    double Angle() const { return Dbl(e_Angle); }
    double AngleSeg() const { return Dbl(e_AngleSeg); }
    double Scale() const { return Dbl(e_Scale); }
    // The bound segment count; false when "SegCount" is unbound.
    bool SegCount(int& n) const;
    // The radius half-way between the inner radius and the radius.
    double MiddleRadius() const;

private:
    double Dbl(int tag) const;
    // The value of a real tag: plain access, or through the dirtying access.
    double& DblM(int tag);
    double& DblDirt(int tag);
    // A new handle of a slot at p bound to this tool, appended to the handle list.
    Hnd* MakeSlot(int slot, Vec3<double> const& p);
    // The radius point's position turned by a about the tool's Z axis (unturned without a
    // tool frame).
    Vec3<double> TurnedRadiusPnt(double a) const;
    // The handle update after a drag.
    void ChangeActiveHnd();
    // Rounds the sweep to whole steps on the middle radius when step snapping is on.
    void SnapAngleToStep(CSys<double> const& cs);
};

void RegisterAngleToolCells();

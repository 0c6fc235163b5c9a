#pragma once

// ArcTool: the construction tool for circular arcs, owned by the arc, arc-section and arc-stair
// servers, the NURBS arc tool and the arc cut utility. The first click places the tool frame on
// the work plane; further clicks and drags move handles; after each move the tool computes the
// centre, radius and signed sweep from its handles, keeps them in its "Size" set (linked both
// ways with the options' "ArcSize") and turns the tool frame so that its origin is the centre
// and its X axis points at the start. The servers read IsValidArc, the frame and "Size"; the
// tool builds nothing.
//
// Three modes ("Mode"): three points (start, end, a point the arc passes), tangent (start, end
// and the tangent at the end, with editable tangent handles at both ends) and angle (centre,
// start, end direction; the sweep may exceed a full turn).
//
// Where the handles give no centre (coinciding handles, three handles on one line, a tangent
// corner on an end point) the centre handle is disabled and keeps its place; where the tangent
// handles give no corner (a handle on its end point, parallel tangents) the tangents and the
// centre stay as they were. A step distance of 0 rounds nothing.
//
// The geometry of the handle updates is in ArcGeom.h. Host user-interface thread only.

#include "base/SObject.h"
#include "cell/EnumICell.h"
#include "options/ArcToolSize.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/ArcGeom.h"
#include "tool/construct/CsTool.h"

class NumPanel;
struct s_PanGenHelper;

class ArcTool : public ArcCircModeSize<ArcToolSize, ec_TArcMode> {
    CELL_IDENTITY(CsTool, "ArcTool")
    static ArcTool* Create() { return new ArcTool(); }

    enum e_Mode : int { e_Mode3Pnt = 0, e_ModeTan = 1, e_ModeAngle = 2, c_modeCount = 3 };
    // The handle slots; each holds its handle while the current mode uses it.
    enum e_Slot : int {
        e_SlotCentre = 0,
        e_SlotStart,
        e_SlotEnd,
        e_SlotMiddle,
        e_SlotStartBehind,
        e_SlotStartAhead,
        e_SlotEndAhead,
        e_SlotEndBehind,
        c_slotCount
    };

    // A radius or sweep at or below this (single-precision 1e-5) makes no arc.
    static constexpr double c_min_size = 9.999999747378752e-6;

    ArcCircSlots<c_slotCount> m_slot;

    // The base, the tags, and "Size" linked both ways with the options' "ArcSize".
    ArcTool();
    ~ArcTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    // Mode, radius and sweep refreshes when dirty and phased; then the base's refresh.
    void Refresh() override;
    // The legacy rows: the base's "But2d" (0), then the arc's older size names (1 to 4).
    static LegacyTagTable const s_legacyArcTool;
    LEGACY_TAG_TABLE(s_legacyArcTool)

    // ---- Tool operations -----------------------------------------------------------------------
    // Deletes the handles, then the base reset.
    void Reset() override;
    // The base's drag, then the arc update from the moved handle; 8.
    int MouseMove(BEvent& event, Scene& scene) override;
    bool IsPivotHnd() const override { return m_slot.Get(e_SlotCentre) != nullptr; }
    Hnd* PivotHnd() const override { return m_slot.Get(e_SlotCentre); }
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    void NextMouseClick(BEvent& event, Scene& scene) override;

    // ---- Set-up by the owning server -----------------------------------------------------------
    // Links "Mode" with the option tag; with modeButtons the "3pnt", "tan" and "angle" screen
    // buttons, and with spiralButton as well the "Spiral" switch.
    void IniMode(Tag& option, bool modeButtons, bool spiralButton);
    // Selects mode (m + 3) remainder 3 when it differs (so -1 is the angle mode); refreshes.
    void ChangeMode(int m);

    // ---- Result --------------------------------------------------------------------------------
    // Phased, with a radius and a sweep magnitude above 1e-5.
    bool IsValidArc() const;
    double Radius() const;
    double Angle() const;

    // ---- Refreshes -----------------------------------------------------------------------------
    void RefreshMode();
    void RefreshRadius();
    void RefreshAngle();
    // Turns the moved handle into centre, radius and sweep by mode; always re-bases the frame.
    void ChangeActiveHnd();

    // ---- Geometry (ArcGeom.h over the tool's handles and frames) --------------------------------
    // The signed sweep from A through M to B about C in the work plane.
    double AngleFrom3Pnt(Vec3<double> const& C, Vec3<double> const& A, Vec3<double> const& M,
                         Vec3<double> const& B) const;
    // Places and enables the centre handle, or disables it when there is no centre. X is the
    // tangent corner (tangent mode only).
    void CenterFromHandles(Vec3<double> const& X);
    // The tangent handles from start, end and "Angle".
    void RefreshTangents();
    // The tangent handles other than the dragged slot's from the corner X; the middle
    // direction into middleOut when given.
    void RefreshTangents(SObject<Hnd> const& dragged, Vec3<double> const& X,
                         Vec3<double>* middleOut);

    // ---- Drawing -------------------------------------------------------------------------------
    // The arc in colour c, dotted (a dot every 5 pixels) or as lines.
    void DrawArc(BaseViewport<double>& vp, e_Col c, bool dotted);
    // The guide lines and dimensions (distances, angles) of the mode.
    void DrawHelpers(BaseViewport<double>& vp, bool showDist, bool showAngle);

    // ---- Panel ---------------------------------------------------------------------------------
    // Mode, radius and sweep controls; with depth also the 2D/3D choice and the depth.
    static void AddArcPanel(NumPanel& pan, s_PanGenHelper& gen, bool depth);

private:
    void ChangeTangentHnd(int active);
    void ChangeAngleHnd(int active);
};

// Registers the arc and circle tools with the cell registry.
void RegisterArcCircToolCells();

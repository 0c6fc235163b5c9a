#pragma once

// CircTool: the construction tool for circles and ellipses, owned by the circle, cylinder, sphere
// and n-gon roof servers, the objects built from them, the NURBS circle tool and the circle cut
// utility. The first click places the tool frame on the work plane; further clicks and drags
// move handles; after each move the tool writes "RadiusA" (and, elliptic, "RadiusB") into its
// "Size" set (linked both ways with the options' "CircSize"), moves the frame's origin to the
// centre where other handles decide it and turns its X axis towards the handle of the first
// radius. The servers read the frame, "Mode", the radii and the base's depth; the tool builds
// nothing.
//
// Four modes ("Mode"): radius (centre, a point on the circle), diameter (its two ends), three
// points on the circle, and elliptic (centre, end of the first radius, second radius along Y).
//
// Three points on one line have no circle through them: the centre then stays where it was.
//
// Host user-interface thread only.

#include "base/SObject.h"
#include "cell/EnumICell.h"
#include "options/CircToolSize.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/CsTool.h"

class NumPanel;
struct s_PanGenHelper;

class CircTool : public ArcCircModeSize<CircToolSize, ec_TCirMode> {
    CELL_IDENTITY(CsTool, "CircTool")
    static CircTool* Create() { return new CircTool(); }

    enum e_Mode : int {
        e_ModeRadius = 0,
        e_ModeDiam = 1,
        e_Mode3Pnt = 2,
        e_ModeElps = 3,
        c_modeCount = 4
    };
    // The handle slots; each holds its handle while the current mode uses it.
    enum e_Slot : int {
        e_SlotCentre = 0,
        e_SlotRadA,   // radius point (radius mode), first-radius point (elliptic)
        e_SlotRadB,   // second-radius point (elliptic)
        e_SlotFirst,  // first diameter end, first point
        e_SlotSecond, // second diameter end, second point
        e_SlotThird,  // third point
        c_slotCount
    };

    // The id that wins the pick among coinciding handles: the largest 32-bit value (the host
    // index reported for it stays at that value, BTool::Handle).
    static constexpr int c_top_id = 2147483647;
    // The second-radius point's marker flag.
    static constexpr int c_flag_marker = 0x4;

    ArcCircSlots<c_slotCount> m_slot;

    // The base, the tags, and "Size" linked both ways with the options' "CircSize".
    CircTool();
    ~CircTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    // Mode and radius refreshes when dirty and phased, a moved frame taken up; the base's refresh.
    void Refresh() override;
    // The legacy rows: the base's "But2d" (0), then the circle's older radius and depth names
    // (1 to 4).
    static LegacyTagTable const s_legacyCircTool;
    LEGACY_TAG_TABLE(s_legacyCircTool)

    // ---- Tool operations -----------------------------------------------------------------------
    void Reset() override;
    // The base's drag; unless a screen button holds the pointer, the shape update; 8.
    int MouseMove(BEvent& event, Scene& scene) override;
    bool IsPivotHnd() const override { return m_slot.Get(e_SlotCentre) != nullptr; }
    Hnd* PivotHnd() const override { return m_slot.Get(e_SlotCentre); }
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    void NextMouseClick(BEvent& event, Scene& scene) override;

    // ---- Set-up by the owning server -----------------------------------------------------------
    // Links "Mode" with the option tag; with modeButtons the "Rad", "Diam", "3pnt" and "Elps"
    // screen buttons.
    void IniMode(Tag& option, bool modeButtons);
    // Selects mode (m + 4) remainder 4 when it differs (-1 is elliptic), starting "RadiusB" as
    // "RadiusA" when it is 0; refreshes.
    void ChangeMode(int m);

    // ---- Result --------------------------------------------------------------------------------
    double RadiusA() const;
    double RadiusB() const;
    // The values for the host panels, null where they do not apply: "RadiusA" while phased,
    // "RadiusB" while phased and elliptic, the depth while phased, 3D and not 0.
    double* RadiusA_MP();
    double* RadiusB_MP();
    double* RadiusC_MP();

    // ---- Refreshes -----------------------------------------------------------------------------
    void RefreshMode();
    void RefreshRadiusA();
    void RefreshRadiusB();
    void RefreshBHnd();
    void RefreshDiamCenter();
    void Refresh3PntCenter();
    void ChangeActiveHnd();

    // ---- Drawing -------------------------------------------------------------------------------
    // The circle or ellipse in colour c, dotted (a dot every 5 pixels) or as lines.
    void DrawCirc(BaseViewport<double>& vp, e_Col c, bool dotted);
    // The guide lines and, with showDist, distances of the mode.
    void DrawHelpers(BaseViewport<double>& vp, bool showDist);

    // ---- Panel ---------------------------------------------------------------------------------
    // Mode and the two radii; with depth also the 2D/3D choice and the depth.
    static void AddCircPanel(NumPanel& pan, s_PanGenHelper& gen, bool depth);

private:
    // The centre moved to c, and the tool origin with it.
    void MoveCentre(Vec3<double> const& c);
};

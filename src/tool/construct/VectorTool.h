#pragma once

// VectorTool: the construction tool for a vector between a pivot point and a direction point,
// with their distance ("Dist") and, in the scale mode, a scale factor along the vector
// ("Scale", and "ScaleDist" = "Scale" x "Dist"). The owning server sets the mode once and
// reads the handles, the tags and the offset vector when it builds:
//
//   0 a single point (the pivot only)
//   1 a vector from the pivot along the tool's X axis, drawn as an arrow; the direction
//     handle follows the tool direction at "Dist" (move, vector clone)
//   2 two free points joined by a line; "Dist" is their distance (distance, extrude)
//   3 as 2, with a scale handle on the line at "Scale" x "Dist" from the pivot (scale)
//   4 as 2, with a centre handle at the midpoint that moves the whole segment (mirror, knife)
//
// With the work plane on (the snap options' user-plane mode) the handles are construction
// handles placed from the tool frame; otherwise plain handles placed from each other.
//
// Host user-interface thread only; CalcOffsetVecMP answers a module-wide buffer.

#include "tool/construct/CsTool.h"

class VectorTool : public CsTool {
    CELL_IDENTITY(CsTool, "VectorTool")
    static VectorTool* Create() { return new VectorTool(); }

    enum e_Tag : int { e_Mode = CsTool::e_TagCount, e_Dist, e_Scale, e_ScaleDist, e_TagCount };
    enum e_VecMode : int {
        e_ModePoint = 0,
        e_ModeVector = 1,
        e_ModeLine = 2,
        e_ModeScale = 3,
        e_ModeCenter = 4,
        e_ModeCount = 5
    };
    // Handle ids (pick priorities).
    static constexpr int c_id_pivot = 1;
    static constexpr int c_id_dir = 2;
    static constexpr int c_id_extra = 3;
    // Kind words of the construction handles.
    static constexpr int c_kind_pivot = 0;
    static constexpr int c_kind_dir = 0;
    static constexpr int c_kind_center = CsHnd::f_Pivot | CsHnd::f_Cross;
    static constexpr int c_kind_scale = CsHnd::f_BarJ;
    // The arrow of mode 1, in pixels.
    static constexpr unsigned c_arrow_head_pix = 10;
    static constexpr unsigned c_arrow_width_pix = 12;

    SObject<Hnd> m_pivotHnd; // id 1
    SObject<Hnd> m_dirHnd;   // id 2
    SObject<Hnd> m_scaleHnd; // id 3, mode 3
    SObject<Hnd> m_centHnd;  // id 3, mode 4

    VectorTool();
    ~VectorTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    void AllocTags() override;
    // "ScaleDist" 0, "Scale" 1, "Dist" 0, "Mode" 1, then the base's.
    void DefaultTags() override;
    void Refresh() override;

    // ---- Tool operations -----------------------------------------------------------------------
    void Reset() override;
    // The base's move, then the moved handle applied to the others and the tags; 8.
    int MouseMove(BEvent& event, Scene& scene) override;
    bool IsPivotHnd() const override { return m_pivotHnd.m_obj != nullptr; }
    Hnd* PivotHnd() const override { return m_pivotHnd.m_obj; }
    // Resets "Dist", "Scale" and "ScaleDist", places the tool and the pivot (phase 1).
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    // Phase 1: makes the direction (and the mode's third) handle at the click; then the active
    // handle goes to the click point.
    void NextMouseClick(BEvent& event, Scene& scene) override;

    // ---- Handles -------------------------------------------------------------------------------
    // Makes the handles that phase and mode call for and that are missing, all at p.
    void IniHnds(Vec3<double> const& p);
    // Deletes the four handles and drops their references.
    void ResetHnds();
    void RefreshMode();
    void RefreshDist();
    void RefreshScale();
    void RefreshPivotHnd();
    void RefreshDirHnd();
    void RefreshCenterHnd();
    void RefreshScaleHnd();
    void ChangeActiveHnd();
    void ChangePivotHnd(Vec3<double> const& q);
    void ChangeDirHnd(Vec3<double> const& q);
    void ChangeCentHnd(Vec3<double> const& c);
    // The scale handle's projection parameter on pivot -> direction; 0 for coinciding points
    // or a missing handle.
    double CalcScale() const;

    // The links of "Dist", "Scale" and "ScaleDist" marked dirty; the value for writing.
    DistCell* DistDirtSynap();
    DblCell* ScaleDirtSynap();
    DistCell* ScaleDistDirtSynap();

    // ---- For the servers -----------------------------------------------------------------------
    // The guides: the line or arrow, the scale guide and, with full, the dimensions.
    void DrawHelpers(BaseViewport<double>& vp, bool full);
    // Direction minus pivot in a module-wide buffer; null without both handles or with "Dist"
    // not above 0.
    double* CalcOffsetVecMP() const;
    // Swaps pivot and direction.
    void FlipOrientation();
    // Switches the mode (taken modulo 5) and makes the handles anew at the tool origin in
    // phase 2; false when it already is the mode.
    bool ChangeMode(int mode);

    int Mode() const { return TagC(e_Mode).Int(); }
    double Dist() const;
    double Scale() const;
    double ScaleDist() const;

private:
    // The placing frame of a plain handle: the pivot and the unit vector towards the direction
    // handle (zero when they coincide); false without a pivot.
    bool PlainAxis(Vec3<double>& p, Vec3<double>& u) const;
    // Puts a handle at t along the tool's X axis (construction handle) or along pivot ->
    // direction (plain handle, only with need_dist when "Dist" is above 0).
    void PlaceAlong(Hnd* h, double t, bool needDist);
    // A new handle of the kind the snap options call for.
    Hnd* NewHnd(Vec3<double> const& p, int id, int kind);
    void SetDist(double d);
};

void RegisterVectorToolCells();

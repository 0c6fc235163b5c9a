#pragma once

// DepthHnd: the depth handle of a construction tool. It stands above the tool's pivot along
// the tool frame's normal and edits the tool's depth value: dragged, the depth is taken from
// where the cursor comes closest to the normal line through the pivot (in perspective and
// free parallel views) or from the snapped point's height along the normal (in axis views),
// rounded by the length grid unless the point was snapped onto geometry.
//
// It cannot be grabbed in a top view of the tool frame, can be taken as the nearest handle in
// a side view and only by its grip in other views.
//
// Host user-interface thread only.

#include "scene/Hnd.h"

class DepthHnd : public Hnd {
public:
    // Beyond this many pixels between the cursor ray and the normal line, the depth comes from
    // the snapped point instead: the ray then passes the line far off and its closest point
    // means little.
    static constexpr double c_far_pix = 80.0;

    // At pos with priority 1, bound to the tool's depth tag (no value type).
    DepthHnd(Vec3<double> const& pos, CsHndOwner& tool);

    bool IsDisabledVpt(e_Alignment al) const override { return al == e_AlignTop || !m_enabled; }
    bool IsGripONLY(e_Alignment al) const override {
        return !IsDisabledVpt(al) && al != e_AlignSide;
    }
    bool IsDepthHnd() const override { return true; }
    bool CanBeMoveByPivot() const override { return true; }
    // A diamond in the frame's plane with a line down to it (free views), the raised trace of
    // the tool's box (side views); nothing in top views.
    void Draw(BaseViewport<double>& vp) override;
    // Sets the depth from the drag, then re-places the handle.
    void MoveHnd(BEvent const& ev) override;

    // Pivot position + depth x the frame's normal; press position too. Nothing without a frame
    // or a pivot.
    void RefreshPos();
    // The depth as a distance dimension from the pivot to the handle.
    void DrawDim(BaseViewport<double>& vp) const;

    CsHndOwner* Owner() const { return m_owner; }

    // The parameters s on p + s d and t on q + t e of the closest points of two lines. False
    // (outputs unchanged) only when the lines are parallel (or a direction is zero).
    static bool ClosestLineLine(double& s, double& t, Vec3<double> const& p, Vec3<double> const& d,
                                Vec3<double> const& q, Vec3<double> const& e);

private:
    CsHndOwner* m_owner; // not owned; outlives the handle
};

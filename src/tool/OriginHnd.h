#pragma once

// OriginHnd: the work-plane height handle of a construction tool. Seen in a side view of the
// work plane it is drawn as the trace of the tool's box; dragged there it lifts the plane
// along its normal by the snapped height (rounded by the length grid) and carries the tool's
// handles along, its depth handle keeping its place by giving up the height.
//
// It can be reached only in a side view, where it can also be taken as the nearest handle.
//
// Host user-interface thread only.

#include "scene/Hnd.h"

class OriginHnd : public Hnd {
public:
    // Priority 0, no value.
    explicit OriginHnd(CsHndOwner& tool) : m_owner(&tool) {}

    bool IsDisabledVpt(e_Alignment al) const override { return al != e_AlignSide || !m_enabled; }
    bool IsGripONLY(e_Alignment /*al*/) const override { return false; }
    bool IsOriginHnd() const override { return true; }
    bool CanBeMoveByPivot() const override { return true; }
    // The line between the tool's box corners on the work plane, in side views only.
    void Draw(BaseViewport<double>& vp) override;
    // Lifts the work plane and the tool's handles by the snapped height.
    void MoveHnd(BEvent const& ev) override;

    CsHndOwner* Owner() const { return m_owner; }

private:
    CsHndOwner* m_owner; // not owned; outlives the handle
};

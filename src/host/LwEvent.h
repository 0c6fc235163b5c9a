#pragma once

// LwEvent: the host's form of the scene event. One exists per scene, owned by the focus of the
// host scene. The host's mouse callbacks load it from the host tool event: a press through
// Down, a drag through Adjust; the core's snapping and the tools then read it as a BEvent (ray,
// viewport position, press data, projection axis, modifier flags, snap-out point).
//
// Between a press and the next one the event keeps the press's viewport, flags and projection
// axis; each drag overwrites the ray, the snap-out point and the viewport position. The
// projection axis is -1 until the first press. Host user-interface thread only.

#include "hostsdk/ToolInterface.h"
#include "mesh/polys/BEvent.h"

class LwViewport;

class LwEvent : public BEvent {
public:
    // A view vector component within this of +1 or -1 names a principal axis.
    static constexpr double c_axis_tol = 1e-10;
    // Flag bit of a press with the host's constrain flag.
    static constexpr int c_flag_constrain = 2;

    e_PAxis m_pAxis = static_cast<e_PAxis>(-1);

    LwEvent() = default;
    ~LwEvent() override;

    // Loads a press from the host event in the given viewport (which is refreshed first).
    void Down(st_LWToolEvent const& ev, LwViewport& vpt);
    // Loads a drag from the host event, in the viewport of the last press.
    void Adjust(st_LWToolEvent const& ev);

    e_PAxis PAxis() const override { return m_pAxis; }
    // The length to the nearest multiple of "GridUnit" (halves away from zero) while the snap
    // options' "Grid" is on; true when it was rounded. A step that is not a positive finite
    // number, or a length too large to round, leaves the length unchanged.
    bool SnapPlatfLenght(double& len) const override;
    // The host snaps points itself: the snap-out point already holds its choice.
    BEvent* SnapPlatfPnt() override { return this; }

    // The rounding of SnapPlatfLenght with a given step.
    static bool RoundLengthToStep(double& len, double step);

private:
    // Ray origin and direction, and the snap-out point, from the host event.
    void LoadRay(st_LWToolEvent const& ev);
};

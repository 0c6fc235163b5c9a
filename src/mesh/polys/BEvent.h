#pragma once

// BEvent: the scene event as the snap routines of the models see it: the view it happened in,
// the cursor's viewport position and ray, the projections of world points into the viewport,
// the pick-bubble tests and the candidate list (AddSnapPnt). Header-only least form: the tool
// framework implements it; models only call it.

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/BRay.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/SnapMask.h"

class Hnd;
class WrapPick;

class BEvent {
public:
    BEvent() = default;
    BEvent(BEvent const&) = delete;
    BEvent& operator=(BEvent const&) = delete;
    virtual ~BEvent() = default;

    // The view axis: 0 to 5 orthographic views, 6 perspective, 7 isometric.
    virtual e_PAxis PAxis() const = 0;
    // The event's viewport; null when it has none.
    virtual BaseViewport<double> const* VptC() const = 0;
    // The cursor position in viewport coordinates.
    virtual Vec2<double> const& EventVpt() const = 0;
    // The cursor ray in world.
    virtual BRay<double> const& EventRay() const = 0;

    // Viewport coordinates of a world point in a perspective, isometric or orthographic view
    // (of the given axis), or in the event's own view.
    virtual void CalcPerspPntVpt(Vec2<double>& out, Vec3<double> const& p) const = 0;
    virtual void CalcIsoPntVpt(Vec2<double>& out, Vec3<double> const& p) const = 0;
    virtual void CalcOrthoPntVpt(Vec2<double>& out, Vec3<double> const& p, e_PAxis axis) const = 0;
    virtual void CalcPntVpt(Vec2<double>& out, Vec3<double> const& p) const = 0;

    // True when the ray's origin, in the two view-plane coordinates of the view axis, lies in
    // box widened by r on every side.
    virtual bool IsIntersectBox2D(BBox2D<double> const& box, double r) const = 0;
    // The perspective and isometric form of the same test for a pick bubble (box may be null).
    virtual bool IsIntersectInPersp(BBubble<double> const& bubble, BBox<double> const* box,
                                    double r) const = 0;

    // Offers a snap candidate (handle, kind, pick, world point, world normal). Takes the pick
    // over whatever the answer; true when the candidate was added to the list.
    virtual bool AddSnapPnt(SSlave<Hnd> const& hnd, f_SnapMask kind, WrapPick* pick,
                            Vec3<double> const& pnt, Vec3<double> const& norm) = 0;
};

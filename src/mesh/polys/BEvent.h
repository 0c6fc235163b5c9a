#pragma once

// BEvent: the scene event as the snap routines of the models and the scene see it: the mouse
// phase, the view it happened in, the cursor's viewport and pixel positions and ray, the
// projections of world points into the viewport, the pick-bubble tests, the candidate list
// (AddSnapPnt, ResetSnap, CalcBestEPick) and the points it marks while snapping. Header-only
// least form: the tool framework implements it; models and the scene only call it.

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/BRay.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/SnapMask.h"

#include <vector>

class Hnd;
class Snap;
class WrapPick;
class WrapEventPick;

class BEvent {
public:
    // The snapping engine that last snapped this event; not owned, null when none.
    Snap* m_snap = nullptr;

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

    // ---- The scene's side of the event -----------------------------------------------------

    // The mouse phase: -1 before the first mouse call, 0 press, 1 release, 2 move, 3 hover.
    virtual int Phase() const { return -1; }
    // The cursor in pixels of the event's viewport; an event that knows no pixels answers its
    // viewport position.
    virtual Vec2<double> EventPix() const { return EventVpt(); }
    // The event as the geometric elements' snap routines read it; null when it has none.
    virtual Event<double> const* GeomEventC() const { return nullptr; }
    // Drops every snap candidate.
    virtual void ResetSnap() {}
    // The best candidate, still owned by the event; null when there is none.
    virtual WrapEventPick const* CalcBestEPick() const { return nullptr; }

    // True when the cursor's viewport position lies in the viewport box of the eight corners
    // of box, widened by r on every side. An invalid box is never hit.
    virtual bool IsIntersectInOrtho(BBox<double> const& box, double r) const {
        if (!box.valid) return false;
        BBox2D<double> vb;
        for (int c = 0; c < 8; ++c) {
            Vec3<double> const p((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                 (c & 4) ? box.max.z : box.min.z);
            Vec2<double> v;
            CalcPntVpt(v, p);
            vb.AddPnt(v);
        }
        Vec2<double> const& e = EventVpt();
        return vb.min.x - r <= e.x && e.x <= vb.max.x + r && vb.min.y - r <= e.y &&
               e.y <= vb.max.y + r;
    }

    // Draws what the event marks: its marked points as small dots in the guide colour.
    virtual void Draw(BaseViewport<double>& vp) const {
        for (Vec3<double> const& p : m_marked) vp.DRAW_PNT(p, e_BrushSmall, e_ColGuide);
    }

    // ---- What the snapping engine reads and writes --------------------------------------------

    // World length of one pixel: the viewport's; 1 without a viewport.
    virtual double PixSize() const {
        BaseViewport<double> const* v = VptC();
        return v != nullptr ? v->PixSize() : 1.0;
    }
    // The view-dependent distance within which a point counts as lying on the work plane: the
    // viewport's snap size; 8 pixels without a viewport.
    virtual double ViewThresh() const {
        BaseViewport<double> const* v = VptC();
        return v != nullptr ? v->SnapSize() : PixSize() * 8.0;
    }
    // The event's 3-D point: read by the snapping, replaced by the snapped point.
    Vec3<double> const& EventPnt() const { return m_eventPnt; }
    void SetEventPnt(Vec3<double> const& p) { m_eventPnt = p; }
    // The host's constrain modifier (Ctrl) was held: flag value 2.
    bool IsCtrl() const { return (m_flags & 2) != 0; }

    // The snap distance of n pixels carried to the depth of p in a perspective view: the pixel
    // size times n, scaled by p's distance from the camera over the event point's. Without a
    // viewport, or with the event point on the camera, the unscaled distance.
    double CalcSnapThreshPersp(double n, Vec3<double> const& p) const {
        double const base = PixSize() * n;
        BaseViewport<double> const* v = VptC();
        if (v == nullptr) return base;
        Vec3<double> const& cam = v->CamRay().origin;
        double const d0 = m_eventPnt.Dist(cam);
        if (!(d0 > 0.0)) return base;
        return base * (p.Dist(cam) / d0);
    }

    // ---- Least forms the handles read (hnd); the event's own build replaces them ------------
    // The viewport position of the last press.
    virtual Vec2<double> const& DownVpt() const { return m_downVpt; }
    // The point tools consume: the event point, as the snapping left it.
    virtual Vec3<double> CalcSnapOut() const { return m_eventPnt; }
    Vec2<double> m_downVpt{0.0, 0.0};
    // ---- End of the handles' least forms -------------------------------------------------------

    // Points marked while snapping (a pivot the cursor passed near, for example), drawn by Draw.
    std::vector<Vec3<double>> m_marked;
    Vec3<double> m_eventPnt{0.0, 0.0, 0.0}; // the event's 3-D point (see EventPnt)
    int m_flags = 0;                        // 2: constrain modifier held
};

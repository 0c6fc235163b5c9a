#pragma once

// Event<T>: the mouse event as geometry code sees it. Elements, curves and surfaces ask their
// view questions through it (where the cursor is, the pick ray, the selection gesture, the
// viewport position of a world point) without knowing the tool framework, and make their snap
// candidates with CalcGeomEventPick.

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/SnapMask.h"

template <class T>
class Event {
public:
    Event() = default;
    Event(Event const&) = default;
    Event& operator=(Event const&) = delete;
    virtual ~Event() = default;

    // ---- View questions (in the order of their slots)
    // --------------------------------------------

    // Viewport position of a world point.
    virtual void CalcPntVpt(Vec2<T>& out, Vec3<T> const& p) const = 0;
    // The event's viewport; null when the event has none.
    virtual BaseViewport<T> const* VptC() const = 0;
    // The camera point.
    virtual Vec3<T> CamPnt() const = 0;
    // The projection axis of the view.
    virtual e_PAxis PAxis() const = 0;
    // Size of one pixel in viewport units.
    virtual T PixSize() const = 0;
    // Cursor position in the viewport plane.
    virtual Vec2<T> const& EventVpt() const = 0;
    // Gesture rectangle in the viewport plane (with its valid flag).
    virtual BBox2D<T> const& EventBoxVpt() const = 0;
    // Lasso polygon in the viewport plane.
    virtual DynamicArray<Vec2<T>> const& EventLassoVpt() const = 0;
    // The cursor ray.
    virtual BRay<T> const& EventRay() const = 0;
    // The mouse-select mode: 0 plain click, 1 rectangle gesture, 2 lasso gesture.
    virtual int MouseSelectMode() const = 0;

    // ---- Snap candidates
    // ---------------------------------------------------------------------------

    // A new candidate for an element's snap routine, owning pick: the kind, the point, the
    // normal, the distance of vpt from the cursor's viewport position, the distance of the point
    // from the camera point and the viewport's snap size. The caller owns the result.
    GeomEventPick<T>* CalcGeomEventPick(GeomPick<T>* pick, f_SnapMask kind, Vec3<T> const& pnt,
                                        Vec2<T> const& vpt, Vec3<T> const& norm) const;
    // A distance threshold given at the depth of the event ray's origin carried to the depth of
    // p: thresh * |p - camera point| / |ray origin - camera point|. When the ray starts at the
    // camera point there is no depth to scale by and thresh comes back unchanged.
    T CalcScenePointThresh(T thresh, Vec3<T> const& p) const;
};

template <class T>
GeomEventPick<T>* Event<T>::CalcGeomEventPick(GeomPick<T>* pick, f_SnapMask kind,
                                              Vec3<T> const& pnt, Vec2<T> const& vpt,
                                              Vec3<T> const& norm) const {
    // Without a viewport the tolerance falls back to the default snap radius of 8 pixels.
    BaseViewport<T> const* view = VptC();
    T const tol = view != nullptr ? view->SnapSize() : PixSize() * T(8);
    return new GeomEventPick<T>(pick, kind, pnt, norm, vpt.Dist(EventVpt()), pnt.Dist(CamPnt()),
                                tol);
}

template <class T>
T Event<T>::CalcScenePointThresh(T thresh, Vec3<T> const& p) const {
    Vec3<T> const cam = CamPnt();
    T const base = EventRay().origin.Dist(cam);
    if (!(base > T(0))) return thresh;
    return thresh * (p.Dist(cam) / base);
}

#pragma once

// RoundOpt: the rounding settings shared by the round-edge and round-corner tools (the "Round"
// tag of their option sets), and the rounding segment between two rays built from them.
//
// Least form, header-only: the four values in tag order as plain fields, without the cell and
// tag machinery of the options tree. The geometry code reads them through the accessors, so the
// full option set can take their place later without changing its callers.
//
// CalcRoundSeg is a member template instanced for double and float with one code; it builds its
// segment through the corner cross-section RCorn<T> (geom/offset), whose library a user links.

#include "base/BRay.h"
#include "base/Container.h"
#include "base/Vec3.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"

#include <cmath>

template <class T>
class RCorn;

class RoundOpt {
public:
    // The round modes (values of ec_RoundMode).
    static constexpr int c_mode_fillet = 0;
    static constexpr int c_mode_chamfer = 1;
    static constexpr int c_mode_blend = 2;
    // The limit modes (values of ec_RoundLimit).
    static constexpr int c_limit_center = 0;
    static constexpr int c_limit_weighted = 1;

    // Tag "Mode": fillet (circular arc), chamfer (straight line) or blend (Bezier curve).
    int m_mode = c_mode_blend;
    // Tag "Val": the radius or chamfer distance.
    double m_val = 0.0;
    // Tag "BlendScale": how far the inner control points of a blend reach towards the corner.
    double m_blend_scale = 0.7;
    // Tag "Limits": how the cuts of two rounds that overlap on one segment are limited.
    int m_limits = c_limit_weighted;

    int Mode() const { return m_mode; }
    double Val() const { return m_val; }
    double BlendScale() const { return m_blend_scale; }
    int Limits() const { return m_limits; }

    // A new segment of kind type (the caller owns it) that rounds the corner formed by the two
    // rays: it starts at a's origin and ends at b's origin, tangent there to the legs towards
    // the corner point (the midpoint of the rays' mutually closest points), shaped by the mode.
    // Null when the corner is not finite, a leg has no length, or the corner record gives none.
    // Not re-entrant: the legs live in one process-wide scratch container per number type, and
    // the next call deletes them.
    template <class T>
    BaseSegment<T>* CalcRoundSeg(BRay<T> const& a, BRay<T> const& b, e_SegType const& type) const;
};

// The corner record is complete here (its header may itself include this one first).
#include "geom/offset/RCorn.h"

template <class T>
BaseSegment<T>* RoundOpt::CalcRoundSeg(BRay<T> const& a, BRay<T> const& b,
                                       e_SegType const& type) const {
    Vec3<T> const corner = BRay<T>::ProjectRayToRay(a, b);
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y) || !std::isfinite(corner.z))
        return nullptr;
    // Two legs that have no length make no corner to round.
    if ((corner - a.origin).Length() <= T(0) || (b.origin - corner).Length() <= T(0))
        return nullptr;
    static Container<BaseSegment<T>> s_legs;
    s_legs.Reset();
    RCorn<T> corn(s_legs);
    corn.AllocSeg(new LineSegment<T>(a.origin, corner), new LineSegment<T>(corner, b.origin));
    corn.AllocCuts();
    return corn.CalcRoundSeg(*this, type);
}

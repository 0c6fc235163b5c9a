#pragma once

// Constr: the constraint of a handle being moved. It may hold a pivot (the fixed point the
// handle turns or measures from) and may restrict the moved point to a ray (a line through the
// pivot, an axis of the work plane, an angle step). The snapping engine asks it for that ray
// and, when nothing was snapped, for the constrained point itself. Least form of the tool
// framework's constraint: the base has no pivot and restricts nothing; the handle kinds derive
// their own.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Vec3.h"

class Constr {
public:
    Constr() = default;
    Constr(Constr const&) = default;
    Constr& operator=(Constr const&) = default;
    virtual ~Constr() = default;

    // A new constraint of the same kind and values; the caller owns it.
    virtual Constr* Clone() const { return new Constr(*this); }
    // Whether the constraint has a pivot.
    virtual bool IsPivot() const { return false; }
    // The pivot; only meaningful when IsPivot.
    virtual Vec3<double> const& Pivot() const { return m_pivot; }
    // The ray along which the constraint moves the point for the event ray (ctrl: the
    // constrain modifier is held; ucs: the work-plane frame, null without one). False when the
    // constraint gives no ray (out unchanged).
    virtual bool CalcRay(BRay<double>& /*out*/, BRay<double> const& /*eventRay*/, bool /*ctrl*/,
                         CSys<double> const* /*ucs*/) const {
        return false;
    }
    // The constrained point for the event ray; false when the constraint gives none (out
    // unchanged).
    virtual bool CalcPoint(Vec3<double>& /*out*/, BRay<double> const& /*eventRay*/, bool /*ctrl*/,
                           CSys<double> const& /*ucs*/) const {
        return false;
    }

protected:
    Vec3<double> m_pivot{0.0, 0.0, 0.0};
};

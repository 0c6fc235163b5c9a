#pragma once

// RayHnd: a value handle that slides along a fixed ray; its value is the distance along the
// ray from its origin. The ray comes from a pick: the outward tangent at an open curve end, or
// the outward perpendicular at the middle of a surface or polygon edge. The edge-value zones
// and the round tool's ray handle use it.
//
// A cursor ray parallel to the handle's ray has no closest point on it: the value then stays
// as it was (rather than jumping to the range's end).
//
// Like a plain handle it is reached only by its grip, in every view. Host user-interface
// thread only.

#include "base/BRay.h"
#include "scene/Hnd.h"

class GObj;
template <class T>
class GeomPick;

class RayHnd : public Hnd {
public:
    BRay<double> m_ray{Vec3<double>(0.0, 0.0, 0.0), Vec3<double>(0.0, 0.0, 0.0)};
    bool m_rayOk = false; // the pick gave a ray; a subclass may set one itself

    // Bound to val and type; the ray from the pick on obj; the position at the current value
    // along it.
    RayHnd(GeomPick<double> const& pick, GObj const& obj, Tag& val, Tag& type);

    bool IsRayHnd() const override { return true; }
    // A line (colour 1) from the position to the ray's origin and a point (brush 3, colour 2)
    // at the position, when enabled.
    void Draw(BaseViewport<double>& vp) override;
    // The value := the parameter of the ray's point closest to the cursor ray, limited; the
    // position follows the stored value.
    void MoveHnd(BEvent const& ev) override;
    // The value's adjusting, then the position (and press position) from the stored value.
    bool AdjustValue(BEvent const& ev) override;

    // The ray of a pick on obj: see the header comment. False (out unchanged) for a pick that
    // fits no case or refers to nothing.
    static bool CalcPickRay(BRay<double>& out, GeomPick<double> const& pick, GObj const& obj);
    // Position := origin + value x direction.
    void RefreshPosFromVal();
};

#pragma once

// The distance functors of the foot searches on one iso curve of a grid surface. Each functor is an
// IterPos<T> that the five-sample minimiser (IterPnt<T>::Iterate5PntMin) drives along the
// running parameter of the iso curve:
//
// - NSurfIsoURayDistF / NSurfIsoVRayDistF: distance of the iso-curve point from a ray's line;
// - NSurfIsoUPntDistAxisF / NSurfIsoVPntDistAxisF: distance between the iso-curve point and a
//   cursor point in the two view-plane coordinates of an orthographic view axis.
//
// The U forms evaluate S(fixed, x) (the iso curve at fixed u, running along v), the V forms
// S(x, fixed). The functors point at the caller's surface, ray and point and own nothing.
//
// Header-only: the surface is reached through its virtual CalcPnt, so the bodies compile
// wherever the grid surface is complete. They live with the grid surface because its foot
// searches are their lowest user; the projections of the same searches (the 3-D fraction
// ProjectionPntToLine2PntORTHO and the clamped view-plane ProjectionPntToEdgAxis) are in
// base/Line.h, beside the other projections, since segments and snapping use them too.

#include "base/BBubble.h"
#include "base/BRay.h"
#include "base/Vec3.h"
#include "geom/segment/IterVal.h"

#include <cmath>
#include <utility>

template <class T>
class GridSurface;

// Distance of an iso-curve point from a ray's line. IsInRange: the sphere of the two end
// samples (centre their midpoint, radius half their distance) comes within tol of the line.
template <class T, bool IsoU>
class NSurfIsoRayDistF : public IterPos<T> {
public:
    GridSurface<T> const* surface = nullptr; // the surface evaluated
    BRay<T> const* ray = nullptr;            // the ray
    T fixed = T(0);                          // the fixed parameter of the iso curve
    T tol = T(0);                            // the largest accepted distance

    std::pair<bool, T> CalcVal(T x) override {
        if (IsoU)
            surface->CalcPnt(this->pos, fixed, x);
        else
            surface->CalcPnt(this->pos, x, fixed);
        return {true, ray->Dist(this->pos)};
    }
    bool IsInRange(IterVal<T> const& other) const override {
        Vec3<T> const& b = static_cast<IterPos<T> const&>(other).pos;
        Vec3<T> const& a = this->pos;
        Vec3<T> const c((a.x + b.x) * T(0.5), (a.y + b.y) * T(0.5), (a.z + b.z) * T(0.5));
        T const dx = b.x - a.x;
        T const dy = b.y - a.y;
        T const dz = b.z - a.z;
        T const r = std::sqrt(dx * dx + dy * dy + dz * dz) * T(0.5);
        return ray->Dist(c) - r <= tol;
    }
};

template <class T>
using NSurfIsoURayDistF = NSurfIsoRayDistF<T, true>;
template <class T>
using NSurfIsoVRayDistF = NSurfIsoRayDistF<T, false>;

// Distance between an iso-curve point and a cursor point in the view-plane coordinates ix, iy
// of an orthographic view axis. IsInRange: the view-plane circle of the two end samples
// (BBubble<T>::Set2PntAxis) comes within tol of the point.
template <class T, bool IsoU>
class NSurfIsoPntDistAxisF : public IterPos<T> {
public:
    GridSurface<T> const* surface = nullptr; // the surface evaluated
    Vec3<T> const* point = nullptr;          // the cursor point
    e_PAxis axis = e_PAxisPosZ;              // the view axis (0 to 5)
    int ix = 0;                              // s_xpaxis[axis]
    int iy = 1;                              // s_ypaxis[axis]
    T fixed = T(0);                          // the fixed parameter of the iso curve
    T tol = T(0);                            // the largest accepted distance

    // Sets axis and its view-plane coordinate indices; an axis that names no orthographic view
    // measures in x and y.
    void SetAxis(e_PAxis a) {
        axis = a;
        bool const ortho = a >= 0 && a < 6;
        ix = ortho ? s_xpaxis[a] : 0;
        iy = ortho ? s_ypaxis[a] : 1;
    }
    // Distance of q from the cursor point in the two view-plane coordinates.
    T PlaneDist(Vec3<T> const& q) const {
        T const dx = q[ix] - (*point)[ix];
        T const dy = q[iy] - (*point)[iy];
        return std::sqrt(dx * dx + dy * dy);
    }
    std::pair<bool, T> CalcVal(T x) override {
        if (IsoU)
            surface->CalcPnt(this->pos, fixed, x);
        else
            surface->CalcPnt(this->pos, x, fixed);
        return {true, PlaneDist(this->pos)};
    }
    bool IsInRange(IterVal<T> const& other) const override {
        BBubble<T> bub;
        bub.Set2PntAxis(this->pos, static_cast<IterPos<T> const&>(other).pos, axis);
        return PlaneDist(bub.centre) - bub.radius <= tol;
    }
};

template <class T>
using NSurfIsoUPntDistAxisF = NSurfIsoPntDistAxisF<T, true>;
template <class T>
using NSurfIsoVPntDistAxisF = NSurfIsoPntDistAxisF<T, false>;

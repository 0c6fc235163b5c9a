#pragma once

// BCyl<T>: collision tests of cylinders, each given by a base point, a unit axis, a height and
// a radius. A cylinder is taken as the set of points within its radius of its axis segment
// (from the base along the axis by the height), so its ends are rounded: the tests are meant
// for a quick collision answer between placed shapes, not for exact solids.
//
// Header-only; the volume and boolean code of this folder builds on it.

#include "base/Vec3.h"

#include <cmath>

template <class T>
class BCyl {
public:
    // The point of the segment a-b (a + t·(b - a), t in [0, 1]) nearest to p.
    static Vec3<T> NearestOnSeg(Vec3<T> const& p, Vec3<T> const& a, Vec3<T> const& b) {
        Vec3<T> const d = b - a;
        T const dd = d.Dot(d);
        if (!(dd > T(0))) return a;
        T t = (p - a).Dot(d) / dd;
        if (t < T(0)) t = T(0);
        if (t > T(1)) t = T(1);
        return a + d * t;
    }

    // The shortest distance between the segments p0-p1 and q0-q1 (parallel and degenerate
    // segments included).
    static T DistSegSeg(Vec3<T> const& p0, Vec3<T> const& p1, Vec3<T> const& q0,
                        Vec3<T> const& q1) {
        Vec3<T> const d1 = p1 - p0;
        Vec3<T> const d2 = q1 - q0;
        Vec3<T> const r = p0 - q0;
        T const a = d1.Dot(d1);
        T const e = d2.Dot(d2);
        T const f = d2.Dot(r);
        T s = T(0);
        T t = T(0);
        if (!(a > T(0)) && !(e > T(0))) return p0.Dist(q0);
        if (!(a > T(0))) {
            t = Clamp01(f / e);
        } else {
            T const c = d1.Dot(r);
            if (!(e > T(0))) {
                s = Clamp01(-c / a);
            } else {
                T const b = d1.Dot(d2);
                T const den = a * e - b * b;
                // Parallel segments: any s does; start from p0 and let the clamps below settle.
                s = den > T(0) ? Clamp01((b * f - c * e) / den) : T(0);
                t = (b * s + f) / e;
                if (t < T(0)) {
                    t = T(0);
                    s = Clamp01(-c / a);
                } else if (t > T(1)) {
                    t = T(1);
                    s = Clamp01((b - c) / a);
                }
            }
        }
        return (p0 + d1 * s).Dist(q0 + d2 * t);
    }

    // The distance from p to the axis-aligned box [mn, mx] (0 inside).
    static T DistPntBox(Vec3<T> const& p, Vec3<T> const& mn, Vec3<T> const& mx) {
        T sq = T(0);
        for (int a = 0; a < 3; ++a) {
            T d = T(0);
            if (p[a] < mn[a])
                d = mn[a] - p[a];
            else if (p[a] > mx[a])
                d = p[a] - mx[a];
            sq += d * d;
        }
        return std::sqrt(sq);
    }

    // Cylinder (base, axis, height, radius) against the sphere (c, r): false for a height
    // <= 0; else whether the sphere centre lies within radius + r of the axis segment.
    static bool IsBubColl(Vec3<T> const& base, Vec3<T> const& axis, T const& height,
                          T const& radius, Vec3<T> const& c, T r) {
        if (!(height > T(0))) return false;
        Vec3<T> const top = base + axis * height;
        return !(c.Dist(NearestOnSeg(c, base, top)) > radius + r);
    }

    // Two cylinders: whether their axis segments come within radius1 + radius2.
    static bool IsCylColl(Vec3<T> const& base1, Vec3<T> const& axis1, T const& height1,
                          T const& radius1, Vec3<T> const& base2, Vec3<T> const& axis2,
                          T const& height2, T const& radius2) {
        T const d = DistSegSeg(base1, base1 + axis1 * height1, base2, base2 + axis2 * height2);
        return !(d > radius1 + radius2);
    }

    // Cylinder against the axis-aligned box [mn, mx] of the same coordinates: whether the axis
    // segment comes within the radius of the box.
    static bool IsBoxColl(Vec3<T> const& base, Vec3<T> const& axis, T const& height,
                          T const& radius, Vec3<T> const& mn, Vec3<T> const& mx) {
        Vec3<T> const top = base + axis * height;
        if (SegHitsBox(base, top, mn, mx)) return true;
        // The distance from a point moving along the segment to a convex box is a convex
        // function of the parameter: a fixed number of golden-section steps finds its minimum.
        T lo = T(0);
        T hi = T(1);
        T const g = T(0.6180339887498949);
        T x1 = hi - g * (hi - lo);
        T x2 = lo + g * (hi - lo);
        Vec3<T> const d = top - base;
        T f1 = DistPntBox(base + d * x1, mn, mx);
        T f2 = DistPntBox(base + d * x2, mn, mx);
        for (int it = 0; it < 200; ++it) {
            if (f1 > f2) {
                lo = x1;
                x1 = x2;
                f1 = f2;
                x2 = lo + g * (hi - lo);
                f2 = DistPntBox(base + d * x2, mn, mx);
            } else {
                hi = x2;
                x2 = x1;
                f2 = f1;
                x1 = hi - g * (hi - lo);
                f1 = DistPntBox(base + d * x1, mn, mx);
            }
        }
        T best = f1 < f2 ? f1 : f2;
        T const e0 = DistPntBox(base, mn, mx);
        T const e1 = DistPntBox(top, mn, mx);
        if (e0 < best) best = e0;
        if (e1 < best) best = e1;
        return !(best > radius);
    }

private:
    static T Clamp01(T v) { return v < T(0) ? T(0) : (v > T(1) ? T(1) : v); }

    // Whether the segment a-b meets the box [mn, mx] (slab test; touching counts).
    static bool SegHitsBox(Vec3<T> const& a, Vec3<T> const& b, Vec3<T> const& mn,
                           Vec3<T> const& mx) {
        T t0 = T(0);
        T t1 = T(1);
        Vec3<T> const d = b - a;
        for (int ax = 0; ax < 3; ++ax) {
            if (d[ax] == T(0)) {
                if (a[ax] < mn[ax] || a[ax] > mx[ax]) return false;
                continue;
            }
            T u0 = (mn[ax] - a[ax]) / d[ax];
            T u1 = (mx[ax] - a[ax]) / d[ax];
            if (u0 > u1) {
                T const s = u0;
                u0 = u1;
                u1 = s;
            }
            if (u0 > t0) t0 = u0;
            if (u1 < t1) t1 = u1;
            if (t0 > t1) return false;
        }
        return true;
    }
};

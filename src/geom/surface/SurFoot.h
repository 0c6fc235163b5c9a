#pragma once

// The foot of a point or a ray on a surface, and the searches that find it.
//
// - SurFoot<T, V>: the foot record the searches write.
// - NSurfPntDistF<T, S> / NSurfRayDistF<T, S>: the distance functors that the grid minimiser
//   (IterPnt<T>::IterateGrid25PntMin) drives over a rectangle of surface parameters; S is
//   GridSurface<T> (any grid surface, through its virtual CalcPnt) or NurbsSurface<T>.
// - IterateSurfPntFnc / IterateSurfRayFnc: one search over one parameter window (a cell the
//   caller chooses), leaving the centre sample of the last window in the foot.
// - SIEP: a control point of a grid surface addressed by its place on the grid border.
// - IsPntInsideCurLoopsFnc: whether a point lies inside an outline curve and outside its holes.
//
// The functors and searches are compiled in SurfaceFoot.cpp for T = double and float and for
// S = GridSurface<T> and NurbsSurface<T>. Template arguments are deduced from the surface
// argument, so a caller holding a surface of a derived kind names S explicitly, e.g.
// IterateSurfPntFnc<double, NurbsSurface<double>>(...).

#include "geom/surface/IterPosDistFunctor2.h"

#include <cstdint>

template <class T>
class BRay;
template <class T>
struct Range;
template <class T>
struct Vec2;
template <class T>
class Container;
template <class T>
class BaseCurve;
template <class T>
class SegCutLeg;
template <class T>
class GridSurface;
template <class T>
class NurbsSurface;

// The foot of a point or ray on a surface: the surface parameters there, the distance and the
// foot point. A plain record; which fields a search writes is told by the search.
template <class T, class V>
struct SurFoot {
    T m_u = T(0);    // first surface parameter
    T m_v = T(0);    // second surface parameter
    T m_dist = T(0); // distance from the point or ray
    V m_pnt{};       // the foot point
};

// A grid control point by its place on the border of the grid: the element, a zero, the border
// (0 to 3 in the anticlockwise edge order, -1 for an inner point) and the position along that
// border (-1 for an inner point).
struct SIEP {
    std::int32_t m_elem = -1;
    std::int32_t m_zero = 0;
    std::int32_t m_border = -1;
    std::int32_t m_pos = -1;
};

// Distance from a target point. The surface, target and range are the caller's (not owned).
template <class T, class S>
class NSurfPntDistF : public IterPosDistFunctor2<T> {
public:
    S const* surface = nullptr;      // the surface evaluated
    Vec3<T> const* target = nullptr; // the point whose foot is searched
    Range<T> const* range = nullptr; // the accepted distances (minimum, maximum)

    NSurfPntDistF() = default;
    NSurfPntDistF(S const& s, Vec3<T> const& p, Range<T> const& r)
        : surface(&s), target(&p), range(&r) {}

    // pos = the surface point at (u, v); dist = |target - pos|.
    void Calculate(T u_, T v_) override;
    // Distance from the target to the straight edge pos - other.pos (foot clamped to the ends).
    T CalculateEdgDist(IterPosDistFunctor2<T> const& other) const override;
    // The sphere about the centre of the four corners' box (radius half its diagonal) can
    // still hold a point whose distance lies in the range.
    bool IsInRange(IterPosDistFunctor2<T> const& c00, IterPosDistFunctor2<T> const& c40,
                   IterPosDistFunctor2<T> const& c04,
                   IterPosDistFunctor2<T> const& c44) const override;
};

// Distance from the infinite line of a ray. The surface and ray are the caller's (not owned).
template <class T, class S>
class NSurfRayDistF : public IterPosDistFunctor2<T> {
public:
    S const* surface = nullptr;   // the surface evaluated
    BRay<T> const* ray = nullptr; // the ray whose hit is searched
    T tol = T(0);                 // the largest accepted distance of a window from the ray

    NSurfRayDistF() = default;
    NSurfRayDistF(S const& s, BRay<T> const& r, T tol_) : surface(&s), ray(&r), tol(tol_) {}

    // pos = the surface point at (u, v); dist = its distance from the ray's line.
    void Calculate(T u_, T v_) override;
    // Distance between the ray's line and the edge pos - other.pos (clamped to the ends).
    T CalculateEdgDist(IterPosDistFunctor2<T> const& other) const override;
    // The sphere about the centre of the four corners' box (radius half its diagonal) comes
    // within tol of the ray's line.
    bool IsInRange(IterPosDistFunctor2<T> const& c00, IterPosDistFunctor2<T> const& c40,
                   IterPosDistFunctor2<T> const& c04,
                   IterPosDistFunctor2<T> const& c44) const override;
};

// The surface point nearest to p over the window [lo.x, hi.x] x [lo.y, hi.y] (u, v), with a
// distance in range. The foot takes the centre sample of the last window whatever the result;
// false when the window cannot hold a point of the range (the foot is then no answer).
template <class T, class S>
bool IterateSurfPntFnc(SurFoot<T, Vec3<T>>& out, Vec3<T> const& p, S const& surface,
                       Vec2<T> const& lo, Vec2<T> const& hi, Range<T> const& range);

// The surface point nearest to the ray's line over the window; false when no point of the
// window can lie within tol of the line (the foot is then no answer).
template <class T, class S>
bool IterateSurfRayFnc(SurFoot<T, Vec3<T>>& out, BRay<T> const& ray, S const& surface,
                       Vec2<T> const& lo, Vec2<T> const& hi, T tol);

// Whether p lies inside the first closed curve of loops and outside every further one (the
// holes), seen along axis (0 to 5) with tolerance tol. False for an empty container, for a
// point outside the first loop's box widened by tol, and for a missing (null) outline.
// C is NurbsCurve<T> or BaseCurve<T>.
template <class T, class C>
bool IsPntInsideCurLoopsFnc(Vec3<T> const& p, Container<C> const& loops, e_PAxis axis, T tol);

extern template class NSurfPntDistF<double, GridSurface<double>>;
extern template class NSurfPntDistF<float, GridSurface<float>>;
extern template class NSurfPntDistF<double, NurbsSurface<double>>;
extern template class NSurfPntDistF<float, NurbsSurface<float>>;
extern template class NSurfRayDistF<double, GridSurface<double>>;
extern template class NSurfRayDistF<float, GridSurface<float>>;
extern template class NSurfRayDistF<double, NurbsSurface<double>>;
extern template class NSurfRayDistF<float, NurbsSurface<float>>;

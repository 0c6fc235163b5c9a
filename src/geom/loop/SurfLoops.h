#pragma once

// SurfLoops<T>: regions of a plane-mode loop finder. Each anticlockwise loop is the outer
// boundary of a region; the clockwise loops lying directly inside it are its holes. From a
// region it makes a trimmed flat surface whose loops are curves cloned from the region's
// edges; from any loop one closed curve.
//
// The loop copies in surfLoops still refer to the finder's loopBranches and pos2d, so they are
// only good while this object lives. Built once (constructor), then read, on one thread.
//
// Instanced for double and float (compiled once in SurfLoops.cpp).

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "geom/loop/Loops.h"

template <class T>
class FlatSurface;
template <class T>
class NurbsCurve;

template <class T>
class SurfLoops {
public:
    Loops<T> finder;                 // the loop finder (plane mode)
    CSys<T> const* cs;               // the plane of the loops; null: world XY; not owned
    DynamicArray<Interval> surfIntr; // per region: first index and count of its loops in surfLoops
    DynamicArray<Loop<T>> surfLoops; // per region its outer loop, then its holes

    // Runs the finder over the elements (edges and cs may be null: every edge; world XY),
    // then AllocSurf(tol, evenOdd).
    SurfLoops(Container<Element<T>> const& elements, DynamicArray<EdgTopo> const* edges,
              CSys<T> const* cs, bool evenOdd, e_LoopsMode mode, T tol);
    SurfLoops(SurfLoops const&) = delete;
    SurfLoops& operator=(SurfLoops const&) = delete;

    // Fills surfIntr and surfLoops from the finder's lists. With evenOdd an anticlockwise loop
    // inside an odd number of clockwise loops makes no region. Orders the finder's cwLoops so
    // that a loop comes before the loops inside it.
    void AllocSurf(T tol, bool evenOdd);

    // A new flat surface over points for region (0 to surfIntr.Length() - 1; anything else
    // gives null): one loop curve per loop of the region, the normal turned towards cs's k
    // (-Z without cs), the orientation from the outer loop's winding. Caller owns it.
    template <class C = NurbsCurve<T>, class S = FlatSurface<T>>
    S* CalcFlatSur(Points<T> const& points, bool dirtyPnt, int region) const;

    // A new closed curve over points along loop (of the finder or a copy in surfLoops): one
    // cloned segment per branch copy (reversed when walked backwards; with dirtyPnt marked
    // for new storage), each joint welded to one stored point. Caller owns it.
    template <class C = NurbsCurve<T>>
    C* CalcLoopCur(Points<T> const& points, bool dirtyPnt, Loop<T> const& loop) const;

    // The number of regions.
    int SurfCount() const { return surfIntr.Length(); }
};

extern template class SurfLoops<double>;
extern template class SurfLoops<float>;

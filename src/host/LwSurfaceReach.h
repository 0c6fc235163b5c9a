#pragma once

// How far out and how broad a NURBS surface is, from its control points, as the host bridge's
// surface writers record it for the build (LwBuild::Surface, LwSurfaceReach).
//
// The breadth is a size of the surface that a flat surface lying in an axis plane still has
// and that does not change when the surface is turned: the bounding box's sides would vanish
// for such a surface or grow when it is turned (a round 0.1 m across along a 1 m edge would be
// 0.5 m across turned 30 degrees). So it is measured along the surface's own directions:
//   - a grid surface: the lesser of its two sizes, each the longest control polygon of its rows
//     along that direction (a quarter round of radius r along an edge: its legs, 2 r; a
//     cylinder's wall: the lesser of its height and its girth);
//   - a flat trimmed surface: four times its area over its perimeter, both from the control
//     polygons of its loops (the largest loop the outline, the others holes in it): the side
//     of a square, twice the width of a long strip, the diameter of a disk.
// Control polygons bound the surface within a small factor and cost one pass over the points.
// A surface of no breadth answers 0.

#include "base/Container.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "host/LwBuild.h"

template <class T>
class GridSurface;

// A grid surface's reach; its control points index store.
LwSurfaceReach LwGridReach(GridSurface<double> const& surf, Points<double> const& store);

// The sums of a flat trimmed surface's loops, one loop after the other.
class LwFlatReach {
public:
    explicit LwFlatReach(Points<double> const& store) : m_store(store) {}
    // A loop of the surface: its segments' control points in order.
    void Loop(Container<BaseSegment<double>> const& segs);
    LwSurfaceReach Reach() const;

private:
    Points<double> const& m_store;
    double m_far = 0;
    double m_perimeter = 0;
    double m_largest = 0; // the largest loop's area
    double m_areas = 0;   // the sum of every loop's area
};

// A flat trimmed surface's reach, over its loops (each a curve with Seg()).
template <class Curve>
LwSurfaceReach LwFlatLoopsReach(Container<Curve> const& loops, Points<double> const& store) {
    LwFlatReach sum(store);
    for (int l = 0; l < loops.Length(); ++l)
        if (loops[l]) sum.Loop(loops[l]->Seg());
    return sum.Reach();
}

#pragma once

// Dragging a straight edge by one of its points: the edge's point at parameter t (from a at 0
// to b at 1) is pulled towards a target, either by moving the whole edge or by turning it
// about one end. In a principal view (e_PAxis 0 to 5) the drag stays in the view plane.

#include "base/Vec3.h"

// Moves both ends by d = target - (a + t (b - a)), so that the point at t lands on the target;
// in a principal view only d's two view-plane coordinates are added.
template <class T>
void DragEdgDualPnt(Vec3<T>& a, Vec3<T>& b, T t, Vec3<T> const& target, e_PAxis axis) {
    Vec3<T> const d = target - (a + (b - a) * t);
    if (axis >= e_PAxisPosX && axis <= e_PAxisNegZ) {
        int const x = s_xpaxis[axis];
        int const y = s_ypaxis[axis];
        a[x] += d[x];
        a[y] += d[y];
        b[x] += d[x];
        b[y] += d[y];
        return;
    }
    a += d;
    b += d;
}

// Turns the edge about one end towards the target, keeping its length: for t above 0.5 b moves
// about a (result 1), otherwise a moves about b (result 0). In a principal view the direction
// to the target first takes, along the view axis, the component of the edge's old unit
// direction from the fixed end to the moving end, so the edge keeps its slope out of the view
// plane. When that direction comes out zero (the target lies on the fixed end) the moving end
// lands on the fixed end: the user pulled it there, and an edge left unmoved would ignore the
// drag.
template <class T>
int DragEdgSinglePnt(Vec3<T>& a, Vec3<T>& b, T t, Vec3<T> const& target, e_PAxis axis) {
    bool const moveB = t > T(0.5);
    Vec3<T> const fixed = moveB ? a : b;
    Vec3<T>& moving = moveB ? b : a;
    T const len = (a - b).Length();
    Vec3<T> dir = target - fixed;
    if (axis >= e_PAxisPosX && axis <= e_PAxisNegZ) {
        int const z = 3 - s_xpaxis[axis] - s_ypaxis[axis];
        dir[z] = (moving - fixed).Unit()[z];
    }
    moving = fixed + dir.Unit() * len;
    return moveB ? 1 : 0;
}

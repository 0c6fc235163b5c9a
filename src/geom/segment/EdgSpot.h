#pragma once

// EdgSpot<T>: one local frame on a rail of an edge rounding: the spot's parameter and point, a
// unit tangent along the rail (i), a unit direction in the face across the rail (j) and the
// face normal (k), plus two optional values that the rail builder sets: an end tangent that
// replaces j in the cross-section at a rail end, and the spot's position along the shared
// edge's end tangent line.
//
// A plain record (no virtual operations); a new spot has every vector zero, both flags false
// and both parameters 0. Header-only for the curve segments and surfaces that fill spots for
// their rails; CalcProjPoints, which only the edge rounding calls, is compiled for double in
// EdgSpot.cpp.

#include "base/Vec3.h"

template <class T>
struct EdgSpot {
    T t = T(0);                       // parameter of the spot on its rail or surface edge
    Vec3<T> origin{T(0), T(0), T(0)}; // the spot's point
    Vec3<T> i{T(0), T(0), T(0)};      // unit tangent along the rail
    Vec3<T> j{T(0), T(0), T(0)};      // unit direction in the face, across the rail
    Vec3<T> k{T(0), T(0), T(0)};      // unit face normal
    bool hasEndTan = false;           // whether endTan replaces j at a rail end
    Vec3<T> endTan{T(0), T(0), T(0)}; // that direction
    bool hasProj = false;             // whether projT is set
    T projT = T(0);                   // position along the shared edge's end tangent line

    // A new heap copy of every field; the caller owns it.
    EdgSpot* Clone() const { return new EdgSpot(*this); }

    // The two corner points a and b of the cross-section between spot s1 (on one face) and
    // spot s2 (on the other): where the line across the rail at one spot meets the plane of the
    // other face (or, parallel to it, comes nearest to the other spot's line). A spot's line
    // runs along j, or along its end tangent when it has one and no projection; projections
    // decide which single point stands for both at a rail end shared with a neighbouring
    // rounding. Returns the parameter of a along s1's line (callers ignore it). Double only.
    static T CalcProjPoints(Vec3<T>& a, Vec3<T>& b, EdgSpot const& s1, EdgSpot const& s2);
};
